#include "platform/afx/app.h"

#include "platform/afx/module_state.h"

CWinApp::CWinApp() {
    AfxGetModuleState()->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

CDaderudApp* GetDaderudApp() {
    return dynamic_cast<CDaderudApp*>(AfxGetApp());
}
