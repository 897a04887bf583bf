#include "src/ui/dialog_launch.h"

#include "src/ui/templates/component_templates.h"

CDialogLaunch::CDialogLaunch(CWnd* pParent) : CDialog(IDD_LAUNCH, pParent), m_reset_addons(0) {}

CDialogLaunch::~CDialogLaunch() = default;

INT_PTR CDialogLaunch::DoModal() {
    RegisterComponentTemplates();
    return CDialog::DoModal();
}

void CDialogLaunch::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 21000, m_reset_addons);
}

void CDialogLaunch::OnOK() {
    CDialog::OnOK();
}
