// VisInstance::InitBlockDiagram: the host's entry for the block diagram of one process or step.
// To generate it, the request is prepared (argument, caption, registry parameters) and the
// block-diagram add-on runs with the argument; to open it, the drawing saved in the project
// folder is opened. Failures are told to the user on the way; the host is told nothing.

#include "src/blockdiagram/block_diagram.h"
#include "src/host/version.h"
#include "src/host/vis_instance.h"

void VisInstance::InitBlockDiagram(CString projectsDB, CString projectPath, CString homePath,
                                   long id, CString processName, long unitProcedureId,
                                   int diagramType, int generate, CString languageDB,
                                   CString stepDB) {
    CBlockDiagram request;
    request.SetPaths(projectsDB, projectPath, homePath, stepDB, languageDB);
    m_projectPath = projectPath;
    const CString addonName = CString(u"Daderud ") + kVersionText + u" BlockDiagrams";

    if (generate != 0) {
        CString argument;
        if (request.PrepareGenerate(diagramType, id, unitProcedureId, processName, argument)) {
            launchVisio(addonName, argument, homePath, false);
        }
    } else {
        CString documentPath;
        request.PrepareOpen(diagramType, id, documentPath);
        launchVisio(addonName, documentPath, homePath, true);
    }
}
