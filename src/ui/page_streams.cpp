#include "src/ui/page_streams.h"

#include "src/ui/templates/component_templates.h"

IMPLEMENT_DYNAMIC(CPageStreams, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageStreams, CPropertyPage)
ON_BN_CLICKED(1025, &CPageStreams::OnInputOptions)
ON_BN_CLICKED(1026, &CPageStreams::OnOutputOptions)
ON_BN_CLICKED(1027, &CPageStreams::OnIntermediateOptions)
ON_BN_CLICKED(1028, &CPageStreams::OnUtilityOptions)
ON_BN_CLICKED(1020, &CPageStreams::OnShowStreams)
ON_BN_CLICKED(1021, &CPageStreams::OnShowStreams)
ON_BN_CLICKED(1022, &CPageStreams::OnShowStreams)
ON_BN_CLICKED(1023, &CPageStreams::OnShowStreams)
ON_BN_CLICKED(1059, &CPageStreams::OnPreservePositions)
END_MESSAGE_MAP()

CPageStreams::CPageStreams() : CPropertyPage(IDD_STREAMS) {
    for (int kind = 0; kind < kStreamKindCount; ++kind) {
        m_stream_dialogs[kind].m_kind = kind;
    }
}

CPageStreams::~CPageStreams() = default;

void CPageStreams::TransferIn(const COptions& options) {
    m_show_input = options.m_show_streams[Input] ? 1 : 0;
    m_show_output = options.m_show_streams[Output] ? 1 : 0;
    m_show_intermediate = options.m_show_streams[Intermediate] ? 1 : 0;
    m_show_utilities = options.m_show_streams[Utility] ? 1 : 0;
    m_output_bottom = options.m_output_bottom ? 1 : 0;
    m_show_stream_table = options.m_show_stream_table ? 1 : 0;
    m_preserve_positions = options.m_preserve_positions ? 1 : 0;
    for (int kind = 0; kind < kStreamKindCount; ++kind) {
        m_stream_dialogs[kind].TransferIn(options.m_streams[kind]);
        m_streams_present[kind] = options.m_streams_present[kind];
    }
}

void CPageStreams::TransferOut(COptions& options) const {
    options.m_show_streams[Input] = m_show_input != 0;
    options.m_show_streams[Output] = m_show_output != 0;
    options.m_show_streams[Intermediate] = m_show_intermediate != 0;
    options.m_show_streams[Utility] = m_show_utilities != 0;
    options.m_output_bottom = m_output_bottom != 0;
    options.m_show_stream_table = m_show_stream_table != 0;
    options.m_preserve_positions = m_preserve_positions != 0;
    for (int kind = 0; kind < kStreamKindCount; ++kind) {
        m_stream_dialogs[kind].TransferOut(options.m_streams[kind]);
    }
}

void CPageStreams::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1023, m_ctl_show_utilities);
    DDX_Control(pDX, 1021, m_ctl_show_output);
    DDX_Control(pDX, 1022, m_ctl_show_intermediate);
    DDX_Control(pDX, 1020, m_ctl_show_input);
    DDX_Control(pDX, 1059, m_ctl_preserve_positions);
    DDX_Check(pDX, 1020, m_show_input);
    DDX_Check(pDX, 1022, m_show_intermediate);
    DDX_Check(pDX, 1021, m_show_output);
    DDX_Check(pDX, 1023, m_show_utilities);
    DDX_Check(pDX, 1042, m_output_bottom);
    DDX_Check(pDX, 1059, m_preserve_positions);
    DDX_Check(pDX, 1060, m_show_stream_table);
}

BOOL CPageStreams::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ApplyPreserveRule();
    return TRUE;
}

// The dialogs' results need no look: after OK their values are the new ones, after Cancel the
// old ones.
void CPageStreams::OnInputOptions() {
    m_stream_dialogs[Input].DoModal();
}

void CPageStreams::OnOutputOptions() {
    m_stream_dialogs[Output].DoModal();
}

void CPageStreams::OnIntermediateOptions() {
    m_stream_dialogs[Intermediate].DoModal();
}

void CPageStreams::OnUtilityOptions() {
    m_stream_dialogs[Utility].DoModal();
}

void CPageStreams::OnShowStreams() {
    ApplyPreserveRule();
}

void CPageStreams::OnPreservePositions() {
    // Nothing to do: the box is read back with the page.
}

void CPageStreams::ApplyPreserveRule() {
    const CButton* showBoxes[kStreamKindCount] = {&m_ctl_show_input, &m_ctl_show_output,
                                                  &m_ctl_show_intermediate, &m_ctl_show_utilities};
    BOOL enable = FALSE;
    for (int kind = 0; kind < kStreamKindCount; ++kind) {
        // Any state other than clear (checked, or indeterminate) counts as shown.
        if (m_streams_present[kind] && showBoxes[kind]->GetCheck() == BST_UNCHECKED) {
            enable = TRUE;
            break;
        }
    }
    m_ctl_preserve_positions.EnableWindow(enable);
}
