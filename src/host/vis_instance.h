#pragma once
// VisInstance: the one class the host sees of the diagram component. The host creates it, calls
// one operation at a time on its user-interface thread, and destroys it; each public operation
// is one complete user action. The object holds only two texts: the path of the layout database
// template (set by the host) and the project folder last handed to a diagram entry. No Visio
// connection, database or dialog survives between calls.
//
// The whole class is exported from the shared library, private members included, because the
// host links against it.

#include "platform/afx/cstring.h"
#include "src/host/vis_export.h"

class DADERUD_VIS_API VisInstance {
public:
    VisInstance();
    VisInstance(const VisInstance& other);
    VisInstance& operator=(const VisInstance& other);
    virtual ~VisInstance();

    // Generates the equipment diagram of the host's current project: the folders (normalised to
    // end in one backslash) and files are written as the add-on's registry parameters, the
    // equipment-diagram add-on runs in Visio with the installation folder as its argument, and
    // Visio's window is brought to the front. A folder that is empty or only backslashes raises
    // CInvalidArgException before anything is written.
    void InitEquipmentDiagram(const CString& projectFolder, const CString& workingProjectFolder,
                              const CString& fileName, const CString& homeFolder);

    // Generates (generate non-zero) or opens the block diagram of the process (diagram types 2
    // and 6) or step (any other type) with identifier id. Generating writes the block-diagram
    // parameters and runs the block-diagram add-on; opening opens the drawing saved in the
    // project folder and writes nothing.
    void InitBlockDiagram(CString projectsDB, CString projectPath, CString homePath, long id,
                          CString processName, long unitProcedureId, int diagramType, int generate,
                          CString languageDB, CString stepDB);

    // Lets the user edit the equipment-diagram preferences of a project: the layout database
    // of the project file (argument 2) in the project folder (argument 1) is read into the
    // options sheet, and written back when the user accepts it. The third argument is accepted
    // and not used. Every outcome is told to the user in a message box.
    void InitEquipmentPreferences(const CString& projectFolder, const CString& projectFileName,
                                  const CString& unused);

    // Whether the installed Visio is a 64-bit (64) or a 32-bit (32) program; 0 when Visio is not
    // registered, its program cannot be found or is neither. Reads the registry and the headers
    // of Visio's program file (visio_bitness.h), shows nothing and never fails.
    int getVisiolBitness();

    // A copy of the layout database template path; empty until the host sets it.
    CString GetLayoutDBTemplate();
    // The host names the template file from which a project's layout database is created when
    // the project has none yet. The component itself never assigns it.
    void SetLayoutDBTemplate(const CString& templatePath);

private:
    friend class VisInstanceTestAccess;
    // A block-diagram request writes its parameters through createRegistryKey.
    friend class CBlockDiagram;

    // Runs the add-on addonName with argument (openDrawing false), or opens the drawing at the
    // path argument (openDrawing true), in Visio, after putting Visio's add-ons path right for
    // the add-on folders under baseFolder. True when the add-on answered exactly zero or the
    // drawing opened; every failure has been told to the user.
    bool launchVisio(CString addonName, CString argument, CString baseFolder, bool openDrawing);

    // The layout database of a project file: the folder, the file name up to its first ".",
    // then ".VDB", joined without a separator. Empty when the file name has no ".".
    static CString GetLayoutDBName(const CString& projectFileName, const CString& projectFolder);

    // Writes one text value into the add-ons' parameter key under the current user. A failure
    // shows "Failed to create registry key" and is not reported to the caller.
    static void createRegistryKey(const CString& valueName, const CString& value);
    // Writes a number as its "%d" text through the text form.
    static void createRegistryKey(const CString& valueName, long value);

    CString m_layoutDBTemplate;
    CString m_projectPath;
};
