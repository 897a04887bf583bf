#pragma once
// The current application object and the host's application class.
//
// As in the class library, constructing a CWinApp makes it the process's current application
// object and destroying it clears that; AfxGetApp answers it, or null when there is none. The
// component is loaded into the host's process and reads the host's CDaderudApp through it.

#include "platform/afx/cstring.h"

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
};

CWinApp* AfxGetApp();

// The host's application class: the contract the host fulfils towards the component. The host
// keeps these texts current; the component only reads them.
class CDaderudApp : public CWinApp {
public:
    CDaderudApp() = default;

    // Full path of the installation folder, ending in a backslash.
    CString m_strHomeDir;
    // Full path of the project file the host has open.
    CString m_strProjectFile;
    // Folder of the product's help files, ending in a backslash.
    CString m_strHelpDir;
};

// The host's application object, or null when the current application is of another class or
// there is none.
CDaderudApp* GetDaderudApp();
