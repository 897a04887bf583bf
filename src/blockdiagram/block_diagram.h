#pragma once
// CBlockDiagram: one request for the block diagram of a process or of a step, alive for one
// call of VisInstance::InitBlockDiagram. It holds the five paths of the request and prepares it
// in one of two ways:
//
// - PrepareGenerate builds the add-on argument ("Process?<id>" or "Step?<id>"), reads the page
//   caption from the step database (the step's name and version, or a unit procedure's label)
//   and hands the request to the block-diagram add-on as registry parameters;
// - PrepareOpen builds the path of the drawing saved earlier in the project folder
//   ("<folder>Process_<id>_Block_Diagram.vsd" or "<folder>Step_<id>_Block_Diagram.vsd").
//
// Diagram types 2 and 6 are processes; every other type is a step. Steps of types 3 and 7 take
// their caption from the Step table, the others from the TextRecipe table. Both preparations
// show the wait cursor until they return, and close every database they opened.

#include "platform/afx/cstring.h"

class CDaoDatabase;

class CBlockDiagram {
public:
    CBlockDiagram() = default;

    void SetPaths(CString projectsDB, CString projectPath, CString homePath, CString stepDB,
                  CString languageDB);

    // Fills argument and writes the block-diagram parameters; true. False when the step record
    // of a type 3 or 7 step cannot be read: the user has been told, argument is set, and no
    // parameter has been written.
    bool PrepareGenerate(int diagramType, long id, long unitProcedureId, const CString& processName,
                         CString& argument);

    // Fills documentPath with the saved drawing of the process or step. Whether the file exists
    // is for the launch to find out.
    void PrepareOpen(int diagramType, long id, CString& documentPath);

    // The parameters after "User.BlockDiagramArg", in the add-on's order: five for every
    // diagram type, then, except for types 5 and 6, the installation folder, the page caption,
    // the step database name and the three report versions of the projects database (each one
    // only when its report has a record). A value not written keeps what an earlier run left.
    void WriteParameters(const CString& subjectDatabase, int diagramType,
                         const CString& processName, const CString& pageCaption,
                         const CString& stepDatabaseName);

    // The page caption as the add-on shows it: the first 30 characters of text. A character
    // made of two UTF-16 units is never cut in half; it goes as a whole when it would not fit.
    static CString CutCaption(const CString& text);

    const CString& ProjectsDB() const { return m_projectsDB; }
    const CString& ProjectPath() const { return m_projectPath; }
    const CString& HomePath() const { return m_homePath; }
    const CString& StepDB() const { return m_stepDB; }
    const CString& LanguageDB() const { return m_languageDB; }

private:
    // Reads the caption of a step's page from the open (or failed) step database; false when
    // the step record cannot be read (types 3 and 7), after the message.
    bool ReadStepCaption(CDaoDatabase& stepDatabase, int diagramType, long id, long unitProcedureId,
                         CString& caption);

    // The three report versions of the projects database, as far as their records exist.
    void WriteReportPrompts();

    CString m_projectsDB;
    CString m_projectPath;
    CString m_homePath;
    CString m_stepDB;
    CString m_languageDB;
};

// A process diagram (types 2 and 6) rather than a step diagram.
inline bool IsProcessDiagram(int diagramType) {
    return diagramType == 6 || diagramType == 2;
}
