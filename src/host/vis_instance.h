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

    // Lets the user edit the equipment-diagram preferences of a project: the layout database
    // of the project file (argument 2) in the project folder (argument 1) is read into the
    // options sheet, and written back when the user accepts it. The third argument is accepted
    // and not used. Every outcome is told to the user in a message box.
    void InitEquipmentPreferences(const CString& projectFolder, const CString& projectFileName,
                                  const CString& unused);

    // A copy of the layout database template path; empty until the host sets it.
    CString GetLayoutDBTemplate();
    // The host names the template file from which a project's layout database is created when
    // the project has none yet. The component itself never assigns it.
    void SetLayoutDBTemplate(const CString& templatePath);

private:
    friend class VisInstanceTestAccess;
    // A block-diagram request writes its parameters through createRegistryKey.
    friend class CBlockDiagram;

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
