#include "src/ui/options_dialog.h"

#include "platform/afx/app.h"
#include "src/host/component_module.h"
#include "src/ui/templates/component_templates.h"

IMPLEMENT_DYNAMIC(COptionsDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(COptionsDialog, CPropertySheet)
ON_COMMAND(IDHELP, &COptionsDialog::OnHelp)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

COptionsDialog::COptionsDialog() = default;

COptionsDialog::COptionsDialog(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

COptionsDialog::COptionsDialog(const CString& caption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(caption, pParentWnd, iSelectPage) {}

COptionsDialog::~COptionsDialog() = default;

INT_PTR COptionsDialog::DoModal() {
    RegisterComponentTemplates();

    m_page_layout.TransferIn(m_options);
    m_page_streams.TransferIn(m_options);
    m_page_equipment.TransferIn(m_options);

    AddPage(&m_page_layout);
    AddPage(&m_page_streams);
    AddPage(&m_page_equipment);

    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK) {
        m_page_layout.TransferOut(m_options);
        m_page_streams.TransferOut(m_options);
        m_page_equipment.TransferOut(m_options);
    }
    return result;
}

BOOL COptionsDialog::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    SetWindowText(u"Daderud Equipment Diagrams for MS Visio");
    m_help_ids.SetAt(0, 483);
    m_help_ids.SetAt(1, 489);
    m_help_ids.SetAt(2, 493);
    return result;
}

void COptionsDialog::OnHelp() {
    ShowActivePageHelp();
}

BOOL COptionsDialog::OnHelpInfo(HELPINFO*) {
    return ShowActivePageHelp();
}

BOOL COptionsDialog::ShowActivePageHelp() {
    int contextId = 0;
    if (!m_help_ids.Lookup(GetActiveIndex(), contextId)) {
        return FALSE;
    }
    CDaderudApp* app = GetDaderudApp();
    if (app == nullptr) {
        return FALSE;
    }
    HelpWrapper::displayHelp(app->m_strHelpDir + kUserManualHelpFile, contextId);
    return TRUE;
}
