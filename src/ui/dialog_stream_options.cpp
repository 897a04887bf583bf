#include "src/ui/dialog_stream_options.h"

#include "src/options/option_number.h"
#include "src/options/stream_kind.h"
#include "src/ui/templates/component_templates.h"

namespace {

// The colour dialog of every stream options dialog of the process: one request, prepared on
// first use with the starting colour as the only option, and one table of 16 custom colours,
// all black until the user defines some. Both live as long as the component is loaded.
struct SharedColorDialog {
    CHOOSECOLOR request;
    COLORREF customColors[kCustomColorCount] = {};

    SharedColorDialog() {
        request.lStructSize = sizeof(CHOOSECOLOR);
        request.hInstance = nullptr;
        request.Flags = CC_RGBINIT;
        request.lpfnHook = nullptr;
        request.lpTemplateName = nullptr;
    }
};

SharedColorDialog& ColorDialogState() {
    static SharedColorDialog state;
    return state;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialogStreamOptions, CDialog)
ON_BN_CLICKED(1050, &CDialogStreamOptions::OnColor)
ON_BN_CLICKED(1070, &CDialogStreamOptions::OnTotals)
END_MESSAGE_MAP()

CDialogStreamOptions::CDialogStreamOptions(CWnd* pParent) : CDialog(IDD_STREAM_OPTIONS, pParent) {}

CDialogStreamOptions::~CDialogStreamOptions() = default;

INT_PTR CDialogStreamOptions::DoModal() {
    RegisterComponentTemplates();
    // "Color..." stores the colour as soon as the colour dialog confirms it, outside the data
    // exchange; a showing that does not end with OK gives it up again, as it gives up the
    // controls' values.
    const COLORREF colorBefore = m_line_color;
    const INT_PTR result = CDialog::DoModal();
    if (result != IDOK) {
        m_line_color = colorBefore;
    }
    return result;
}

void CDialogStreamOptions::TransferIn(const CStreamOptions& options) {
    m_combine_streams = options.m_combine_streams ? 1 : 0;
    m_label_conts = options.m_label_conts ? 1 : 0;
    m_flow_rate = options.m_flow_rate ? 1 : 0;
    m_label_opname = options.m_label_opname ? 1 : 0;
    m_label_opnum = options.m_label_opnum ? 1 : 0;
    m_line_pattern_index = options.m_line_pattern - 1;
    m_font_size = FormatOptionNumber(options.m_font_size);
    m_line_weight = FormatOptionNumber(options.m_line_weight);
    m_line_round = FormatOptionNumber(options.m_line_round);
    m_comp_heat = options.m_comp_heat ? 1 : 0;
    m_comp_mass = options.m_comp_mass ? 1 : 0;
    m_comp_moles = options.m_comp_moles ? 1 : 0;
    m_comp_phases = options.m_comp_phases ? 1 : 0;
    m_comp_rates = options.m_comp_rates ? 1 : 0;
    m_comp_sep = options.m_comp_sep ? 1 : 0;
    m_comp_temp = options.m_comp_temp ? 1 : 0;
    m_comp_times = options.m_comp_times ? 1 : 0;
    m_comp_vol = options.m_comp_vol ? 1 : 0;
    m_comp_totals = options.m_comp_totals ? 1 : 0;
    m_flow_unit = options.m_flow_unit;
    m_line_color = static_cast<COLORREF>(options.m_line_color);
}

void CDialogStreamOptions::TransferOut(CStreamOptions& options) const {
    options.m_combine_streams = m_combine_streams != 0;
    options.m_label_conts = m_label_conts != 0;
    options.m_flow_rate = m_flow_rate != 0;
    options.m_label_opname = m_label_opname != 0;
    options.m_label_opnum = m_label_opnum != 0;
    options.m_line_pattern = m_line_pattern_index + 1;
    options.m_font_size = ParseOptionNumber(m_font_size);
    options.m_line_weight = ParseOptionNumber(m_line_weight);
    options.m_line_round = ParseOptionNumber(m_line_round);
    options.m_comp_heat = m_comp_heat != 0;
    options.m_comp_mass = m_comp_mass != 0;
    options.m_comp_moles = m_comp_moles != 0;
    options.m_comp_phases = m_comp_phases != 0;
    options.m_comp_rates = m_comp_rates != 0;
    options.m_comp_sep = m_comp_sep != 0;
    options.m_comp_temp = m_comp_temp != 0;
    options.m_comp_times = m_comp_times != 0;
    options.m_comp_vol = m_comp_vol != 0;
    options.m_comp_totals = m_comp_totals != 0;
    options.m_flow_unit = m_flow_unit;
    options.m_line_color = static_cast<int>(m_line_color);
}

void CDialogStreamOptions::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1070, m_ctl_comp_totals);
    DDX_Control(pDX, 1060, m_ctl_comp_sep);
    DDX_Control(pDX, 1065, m_ctl_comp_heat);
    DDX_Control(pDX, 1030, m_ctl_label_conts);
    DDX_Control(pDX, 1051, m_color_box);
    DDX_Control(pDX, 1050, m_ctl_color);
    DDX_Control(pDX, 1026, m_ctl_combine_streams);
    DDX_Check(pDX, 1026, m_combine_streams);
    DDX_Check(pDX, 1030, m_label_conts);
    DDX_Check(pDX, 1032, m_flow_rate);
    DDX_Check(pDX, 1028, m_label_opname);
    DDX_Check(pDX, 1029, m_label_opnum);
    DDX_CBIndex(pDX, 1036, m_line_pattern_index);
    DDX_Text(pDX, 1040, m_font_size);
    DDX_Text(pDX, 1037, m_line_weight);
    DDX_Text(pDX, 1038, m_line_round);
    DDX_Check(pDX, 1065, m_comp_heat);
    DDX_Check(pDX, 1062, m_comp_mass);
    DDX_Check(pDX, 1064, m_comp_moles);
    DDX_Check(pDX, 1061, m_comp_phases);
    DDX_Check(pDX, 1066, m_comp_rates);
    DDX_Check(pDX, 1060, m_comp_sep);
    DDX_Check(pDX, 1067, m_comp_temp);
    DDX_Check(pDX, 1068, m_comp_times);
    DDX_Check(pDX, 1063, m_comp_vol);
    DDX_Check(pDX, 1070, m_comp_totals);
}

BOOL CDialogStreamOptions::OnInitDialog() {
    CDialog::OnInitDialog();

    SetWindowText(CString(u"Options for ") + StreamKindName(m_kind) + u" streams");

    // "Primary material" only for Input streams, "Heat Duty" only for Utility streams; on the
    // other kinds the boxes keep their stored states.
    m_ctl_label_conts.EnableWindow(FALSE);
    m_ctl_comp_heat.EnableWindow(FALSE);
    if (m_kind == Input) {
        m_ctl_label_conts.EnableWindow(TRUE);
    } else if (m_kind == Utility) {
        m_ctl_comp_heat.EnableWindow(TRUE);
    }

    ApplyTotalsRule();
    ShowLineColor();
    return TRUE;
}

void CDialogStreamOptions::OnTotals() {
    ApplyTotalsRule();
}

void CDialogStreamOptions::OnColor() {
    SharedColorDialog& shared = ColorDialogState();
    shared.request.hwndOwner = m_hWnd;
    shared.request.lpCustColors = shared.customColors;
    shared.request.rgbResult = m_line_color;
    if (ChooseColor(&shared.request)) {
        m_line_color = shared.request.rgbResult;
    }
    ShowLineColor();
}

void CDialogStreamOptions::ApplyTotalsRule() {
    m_ctl_comp_sep.EnableWindow(m_ctl_comp_totals.GetCheck() != BST_UNCHECKED ? TRUE : FALSE);
}

void CDialogStreamOptions::ShowLineColor() {
    m_color_box.m_color = m_line_color;
    m_color_box.Invalidate(TRUE);
}
