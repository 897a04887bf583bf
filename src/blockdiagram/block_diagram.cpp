#include "src/blockdiagram/block_diagram.h"

#include <utility>

#include "platform/afx/wait_cursor.h"
#include "platform/dao/dao.h"
#include "platform/ui/message_box.h"
#include "src/blockdiagram/project_database.h"
#include "src/blockdiagram/step_set.h"
#include "src/blockdiagram/text_recipe_set.h"
#include "src/host/vis_instance.h"

namespace {

constexpr int kCaptionLength = 30;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void CloseIfOpen(CDaoDatabase& database) {
    if (database.IsOpen()) {
        database.Close();
    }
}

}  // namespace

void CBlockDiagram::SetPaths(CString projectsDB, CString projectPath, CString homePath,
                             CString stepDB, CString languageDB) {
    m_projectsDB = std::move(projectsDB);
    m_projectPath = std::move(projectPath);
    m_homePath = std::move(homePath);
    m_stepDB = std::move(stepDB);
    m_languageDB = std::move(languageDB);
}

CString CBlockDiagram::CutCaption(const CString& text) {
    if (text.GetLength() <= kCaptionLength) {
        return text;
    }
    int length = kCaptionLength;
    if (IsHighSurrogate(text[length - 1]) && IsLowSurrogate(text[length])) {
        --length;
    }
    return text.Left(length);
}

bool CBlockDiagram::PrepareGenerate(int diagramType, long id, long unitProcedureId,
                                    const CString& processName, CString& argument) {
    CWaitCursor wait;
    CString subjectDatabase;
    CString stepDatabaseName;
    CString caption;

    if (IsProcessDiagram(diagramType)) {
        subjectDatabase = m_projectsDB;
        argument.Format(u"Process?%d", id);
    } else {
        subjectDatabase = m_stepDB;
        stepDatabaseName.Format(u"%sZEDIZU_%d.mdb", m_projectPath, id);
        argument.Format(u"Step?%d", id);

        // A step database that does not open has said so; the caption read below then finds
        // it closed.
        CDaoDatabase stepDatabase;
        OpenDatabase(m_stepDB, &stepDatabase);
        const bool read = ReadStepCaption(stepDatabase, diagramType, id, unitProcedureId, caption);
        CloseIfOpen(stepDatabase);
        if (!read) {
            return false;
        }
    }

    VisInstance::createRegistryKey(u"User.BlockDiagramArg", argument);
    WriteParameters(subjectDatabase, diagramType, processName, caption, stepDatabaseName);
    return true;
}

bool CBlockDiagram::ReadStepCaption(CDaoDatabase& stepDatabase, int diagramType, long id,
                                    long unitProcedureId, CString& caption) {
    if (diagramType == 7 || diagramType == 3) {
        CStepSet step;
        if (!step.OpenOn(&stepDatabase)) {
            CString which;
            which.Format(u"processOrStepID = %d", id);
            AfxMessageBox(u"Failed to open stepSet: " + which, MB_OK);
            return false;
        }
        CString text;
        text.Format(u"%s (%s)", step.m_StepName, step.m_StepVersionName);
        caption = CutCaption(text);
        step.Close();
        return true;
    }

    CTextRecipeSet unitProcedure;
    unitProcedure.m_strFilter.Format(u"Type = 'Unit Procedure' AND ID = %d", unitProcedureId);
    // A set that cannot be opened leaves both texts empty.
    unitProcedure.OpenOn(&stepDatabase);
    CString text;
    text.Format(u"%s %s", unitProcedure.m_Label, unitProcedure.m_UnitProcedureName);
    caption = CutCaption(text);
    if (unitProcedure.IsOpen()) {
        unitProcedure.Close();
    }
    return true;
}

void CBlockDiagram::PrepareOpen(int diagramType, long id, CString& documentPath) {
    CWaitCursor wait;
    if (IsProcessDiagram(diagramType)) {
        documentPath.Format(u"%sProcess_%d_Block_Diagram.vsd", m_projectPath, id);
    } else {
        documentPath.Format(u"%sStep_%d_Block_Diagram.vsd", m_projectPath, id);
    }
}
