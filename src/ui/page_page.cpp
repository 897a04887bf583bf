#include "src/ui/page_page.h"

#include "src/options/option_number.h"
#include "src/ui/option_page_numbers.h"
#include "src/ui/templates/component_templates.h"

namespace {

bool IsChecked(const CButton& box) {
    return box.GetCheck() == BST_CHECKED;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPagePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPagePage, CPropertyPage)
ON_BN_CLICKED(1006, &CPagePage::OnSepByStep)
ON_BN_CLICKED(1008, &CPagePage::OnSepByUp)
ON_BN_CLICKED(1049, &CPagePage::OnUseSaved)
ON_BN_CLICKED(1055, &CPagePage::OnAdvancedLayout)
END_MESSAGE_MAP()

CPagePage::CPagePage() : CPropertyPage(IDD_PAGE_LAYOUT) {}

CPagePage::~CPagePage() = default;

void CPagePage::TransferIn(const COptions& options) {
    m_sep_byup = options.m_sep_byup ? 1 : 0;
    m_sep_bystep = options.m_sep_bystep ? 1 : 0;
    m_show_header = options.m_show_header ? 1 : 0;
    m_alg_as = FormatOptionNumber(options.m_alg_as);
    m_alg_bs = FormatOptionNumber(options.m_alg_bs);
    m_alg_ll = FormatOptionNumber(options.m_alg_ll);
    m_alg_ln = FormatOptionNumber(options.m_alg_ln);
    m_max_ups = FormatOptionNumber(static_cast<double>(options.m_max_ups));
    m_max_steps = FormatOptionNumber(static_cast<double>(options.m_max_steps));
    m_use_saved = options.m_use_saved ? 1 : 0;
    m_advanced_layout = options.m_advanced_layout ? 1 : 0;
    m_max_shapes = FormatOptionNumber(static_cast<double>(options.m_max_shapes));
    m_show_dialog = options.m_show_dialog ? 1 : 0;
    m_show_launch = options.m_show_launch ? 1 : 0;
    m_show_title_box = options.m_show_title_box ? 1 : 0;
    m_show_3D = options.m_show_3D ? 1 : 0;
    m_show_resize = options.m_show_resize ? 1 : 0;
}

void CPagePage::TransferOut(COptions& options) const {
    options.m_use_saved = m_use_saved != 0;
    // With a previous layout in use, its stored separation stays as it was.
    if (m_use_saved == 0 || !m_saved_layout_available) {
        options.m_sep_byup = m_sep_byup != 0;
        options.m_sep_bystep = m_sep_bystep != 0;
        options.m_max_steps = OptionTextToCount(m_max_steps);
        options.m_max_ups = OptionTextToCount(m_max_ups);
    }
    options.m_max_shapes = OptionTextToCount(m_max_shapes);
    options.m_advanced_layout = m_advanced_layout != 0;
    options.m_show_header = m_show_header != 0;
    options.m_show_3D = m_show_3D != 0;
    options.m_show_resize = m_show_resize != 0;
    options.m_show_dialog = m_show_dialog != 0;
    options.m_show_launch = m_show_launch != 0;
    options.m_show_title_box = m_show_title_box != 0;
    options.m_alg_as = ParseOptionNumber(m_alg_as);
    options.m_alg_bs = ParseOptionNumber(m_alg_bs);
    options.m_alg_ll = ParseOptionNumber(m_alg_ll);
    options.m_alg_ln = ParseOptionNumber(m_alg_ln);
}

void CPagePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1058, m_ctl_max_shapes);
    DDX_Control(pDX, 1055, m_ctl_advanced_layout);
    DDX_Control(pDX, 1012, m_ctl_alg_ln);
    DDX_Control(pDX, 1011, m_ctl_alg_ll);
    DDX_Control(pDX, 1013, m_ctl_alg_bs);
    DDX_Control(pDX, 1014, m_ctl_alg_as);
    DDX_Control(pDX, 1049, m_ctl_use_saved);
    DDX_Control(pDX, 1007, m_ctl_max_steps);
    DDX_Control(pDX, 1041, m_ctl_steps_label);
    DDX_Control(pDX, 1006, m_ctl_sep_bystep);
    DDX_Control(pDX, 1010, m_ctl_max_ups);
    DDX_Control(pDX, 1009, m_ctl_ups_label);
    DDX_Control(pDX, 1008, m_ctl_sep_byup);
    DDX_Check(pDX, 1008, m_sep_byup);
    DDX_Check(pDX, 1006, m_sep_bystep);
    DDX_Check(pDX, 1015, m_show_header);
    DDX_Text(pDX, 1014, m_alg_as);
    DDX_Text(pDX, 1013, m_alg_bs);
    DDX_Text(pDX, 1011, m_alg_ll);
    DDX_Text(pDX, 1012, m_alg_ln);
    DDX_Text(pDX, 1010, m_max_ups);
    DDX_Text(pDX, 1007, m_max_steps);
    DDX_Check(pDX, 1049, m_use_saved);
    DDX_Check(pDX, 1055, m_advanced_layout);
    DDX_Text(pDX, 1058, m_max_shapes);
    DDX_Check(pDX, 1050, m_show_dialog);
    DDX_Check(pDX, 1051, m_show_launch);
    DDX_Check(pDX, 1016, m_show_title_box);
    DDX_Check(pDX, 1052, m_show_3D);
    DDX_Check(pDX, 1053, m_show_resize);
}

BOOL CPagePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();

    // The unit-procedure count starts disabled, whatever the stored separation.
    m_ctl_max_ups.EnableWindow(FALSE);
    m_ctl_ups_label.EnableWindow(FALSE);

    if (!m_saved_layout_available) {
        m_ctl_use_saved.EnableWindow(FALSE);
        return TRUE;
    }
    if (m_use_saved != 0) {
        OnUseSaved();
    }
    return TRUE;
}

BOOL CPagePage::OnSetActive() {
    return CPropertyPage::OnSetActive();
}

void CPagePage::OnUseSaved() {
    if (IsChecked(m_ctl_use_saved)) {
        m_ctl_max_steps.EnableWindow(FALSE);
        m_ctl_steps_label.EnableWindow(FALSE);
        m_ctl_max_ups.EnableWindow(FALSE);
        m_ctl_ups_label.EnableWindow(FALSE);
        m_ctl_sep_byup.EnableWindow(FALSE);
        m_ctl_sep_bystep.EnableWindow(FALSE);
        return;
    }
    m_ctl_sep_bystep.EnableWindow(TRUE);
    OnSepByStep();
}

void CPagePage::OnSepByStep() {
    if (!IsChecked(m_ctl_sep_bystep)) {
        m_ctl_max_ups.EnableWindow(FALSE);
        m_ctl_ups_label.EnableWindow(FALSE);
        m_ctl_sep_byup.EnableWindow(FALSE);
        m_ctl_max_steps.EnableWindow(FALSE);
        m_ctl_steps_label.EnableWindow(FALSE);
        return;
    }
    m_ctl_sep_byup.EnableWindow(TRUE);
    if (IsChecked(m_ctl_sep_byup)) {
        m_ctl_max_ups.EnableWindow(TRUE);
        m_ctl_ups_label.EnableWindow(TRUE);
    } else {
        m_ctl_max_steps.EnableWindow(TRUE);
        m_ctl_steps_label.EnableWindow(TRUE);
    }
}

void CPagePage::OnSepByUp() {
    if (IsChecked(m_ctl_sep_byup)) {
        m_ctl_max_steps.EnableWindow(FALSE);
        m_ctl_steps_label.EnableWindow(FALSE);
        m_ctl_max_ups.EnableWindow(TRUE);
        m_ctl_ups_label.EnableWindow(TRUE);
    } else {
        m_ctl_max_steps.EnableWindow(TRUE);
        m_ctl_steps_label.EnableWindow(TRUE);
        m_ctl_max_ups.EnableWindow(FALSE);
        m_ctl_ups_label.EnableWindow(FALSE);
    }
}

void CPagePage::OnAdvancedLayout() {
    // The shape count stays editable whatever the box says.
}
