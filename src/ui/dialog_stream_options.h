#pragma once
// CDialogStreamOptions: the modal dialog (template 21130) in which the user sets how the
// streams of one kind are drawn and labelled. The Streams page owns four of them, one per
// stream kind (m_kind, set by the owner after construction), and opens one from its kind's
// "Options..." button.
//
// The dialog keeps its own copies of the values of one CStreamOptions record: check boxes as 0
// or 1, the line pattern as a list position (pattern - 1), the three numbers as the texts
// FormatOptionNumber makes of them, and the flow unit and line colour as they are. TransferIn
// fills the copies from a record and TransferOut writes them back; the owner does both, before
// and after the sheet is shown. OK in the dialog reads the controls into the copies, Cancel
// leaves them as they were, so each showing starts from what the previous OK left. The line
// colour, which "Color..." stores as soon as the colour dialog confirms it, follows the same
// rule: a showing that ends otherwise than with OK restores the colour it started with.
//
// When the dialog opens its caption becomes "Options for <kind> streams"; "Primary material"
// can be changed only for Input streams and "Heat Duty" only for Utility streams; "List
// components separately" is enabled only while "Totals" is not clear. "Color..." shows the
// colour dialog, which all stream options dialogs of the process share: one request and one
// table of 16 custom colours, so that custom colours defined in one dialog are offered again in
// every later one while the component stays loaded.

#include "platform/ui/dialogs.h"
#include "src/options/stream_options.h"
#include "src/ui/color_box.h"

class CDialogStreamOptions : public CDialog {
public:
    explicit CDialogStreamOptions(CWnd* pParent = nullptr);
    ~CDialogStreamOptions() override;

    // Registers the component's templates, then shows the dialog as the platform's dialog does;
    // the line colour comes back to its value before the showing unless it ended with OK.
    INT_PTR DoModal() override;

    // Copies a record into the dialog's values, and the values back into a record.
    void TransferIn(const CStreamOptions& options);
    void TransferOut(CStreamOptions& options) const;

    // Control objects, bound in the data exchange.
    CButton m_ctl_comp_totals;      // 1070 "Totals"
    CButton m_ctl_comp_sep;         // 1060 "List components separately"
    CButton m_ctl_comp_heat;        // 1065 "Heat Duty"
    CButton m_ctl_label_conts;      // 1030 "Primary material"
    CColorBox m_color_box;          // 1051, the colour swatch
    CButton m_ctl_color;            // 1050 "Color..."
    CButton m_ctl_combine_streams;  // 1026 "Combine multiple streams and batches into one stream"

    // The values shown and edited: check boxes 0 or 1, edit fields as text.
    int m_combine_streams = 0;
    int m_label_conts = 0;
    int m_flow_rate = 0;
    int m_label_opname = 0;
    int m_label_opnum = 0;
    // List position of the line pattern: pattern 1 ("Solid") is position 0; -1 shows nothing.
    int m_line_pattern_index = -1;
    CString m_font_size;
    CString m_line_weight;
    CString m_line_round;
    int m_comp_heat = 0;
    int m_comp_mass = 0;
    int m_comp_moles = 0;
    int m_comp_phases = 0;
    int m_comp_rates = 0;
    int m_comp_sep = 0;
    int m_comp_temp = 0;
    int m_comp_times = 0;
    int m_comp_vol = 0;
    int m_comp_totals = 0;
    // Carried through unchanged: no control edits it.
    int m_flow_unit = -1;
    // The line colour (0x00BBGGRR), shown by the swatch and changed by "Color...".
    COLORREF m_line_color = 0;
    // The stream kind, 0 to 3, which names the dialog and decides which boxes can be changed.
    int m_kind = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnColor();
    afx_msg void OnTotals();

    DECLARE_MESSAGE_MAP()

private:
    // "List components separately" follows "Totals": enabled unless "Totals" is clear.
    void ApplyTotalsRule();
    // Hands m_line_color to the swatch and has it repainted, background included.
    void ShowLineColor();
};
