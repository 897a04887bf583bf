#pragma once
// CPagePage: the "Page Layout" page of the options sheet (template 108). It edits the general
// behaviour of diagram generation, how the diagram is split into pages, the spacing values of
// Visio's layout algorithm, the advanced layout threshold and the page decorations.
//
// The page keeps its own copies of the values (check boxes 0 or 1, numbers as the texts
// FormatOptionNumber makes of them); the sheet fills them with TransferIn before it is shown
// and writes them back with TransferOut after OK. While "Use previous layout if available" is
// checked and a previous layout is available, the stored separation choices are kept.
//
// Enabling rules: the unit-procedure count and its label start disabled; "By step" switches
// the whole separation row, "and by unit procedure" chooses which of the two counts can be
// edited, and "Use previous layout if available" switches every separation control off. A box
// counts as checked only in the checked state; enabling never changes a state or a text.

#include "platform/ui/dialogs.h"
#include "src/options/options.h"

class CPagePage : public CPropertyPage {
public:
    DECLARE_DYNAMIC(CPagePage)

    CPagePage();
    ~CPagePage() override;

    void TransferIn(const COptions& options);
    void TransferOut(COptions& options) const;

    // The layout database may hold a previous layout. The preferences entry clears it when it
    // had to create the database from the template; while it is false "Use previous layout if
    // available" cannot be changed.
    bool m_saved_layout_available = true;

    // Control objects, bound in the data exchange.
    CEdit m_ctl_max_shapes;         // 1058
    CButton m_ctl_advanced_layout;  // 1055
    CEdit m_ctl_alg_ln;             // 1012
    CEdit m_ctl_alg_ll;             // 1011
    CEdit m_ctl_alg_bs;             // 1013
    CEdit m_ctl_alg_as;             // 1014
    CButton m_ctl_use_saved;        // 1049
    CEdit m_ctl_max_steps;          // 1007
    CStatic m_ctl_steps_label;      // 1041
    CButton m_ctl_sep_bystep;       // 1006
    CEdit m_ctl_max_ups;            // 1010
    CStatic m_ctl_ups_label;        // 1009
    CButton m_ctl_sep_byup;         // 1008

    // The values shown and edited, in the order of the data exchange.
    int m_sep_byup = 0;
    int m_sep_bystep = 0;
    int m_show_header = 0;
    CString m_alg_as;
    CString m_alg_bs;
    CString m_alg_ll;
    CString m_alg_ln;
    CString m_max_ups;
    CString m_max_steps;
    int m_use_saved = 0;
    int m_advanced_layout = 0;
    CString m_max_shapes;
    int m_show_dialog = 1;
    int m_show_launch = 0;
    int m_show_title_box = 0;
    int m_show_3D = 0;
    int m_show_resize = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    afx_msg void OnUseSaved();
    afx_msg void OnSepByStep();
    afx_msg void OnSepByUp();
    afx_msg void OnAdvancedLayout();

    DECLARE_MESSAGE_MAP()
};
