#pragma once
// CPageStreams: the "Streams" page of the options sheet (template 110). It chooses which of the
// four stream kinds the diagram shows, opens the detailed options of each kind in a stream
// options dialog, and holds three further stream choices.
//
// The page owns the four stream options dialogs (one per kind, without a parent window), so
// that what the user changes in one of them survives until the sheet is read back: TransferIn
// fills the page and the dialogs from the record, TransferOut writes both back after the
// sheet's OK. It also keeps its copy of which kinds have saved shapes in the layout, and offers
// "Preserve previously saved stream and vessel positions" only while such a kind is about to be
// hidden (its Show box is clear).

#include "platform/ui/dialogs.h"
#include "src/options/options.h"
#include "src/ui/dialog_stream_options.h"

class CPageStreams : public CPropertyPage {
public:
    DECLARE_DYNAMIC(CPageStreams)

    CPageStreams();
    ~CPageStreams() override;

    void TransferIn(const COptions& options);
    void TransferOut(COptions& options) const;

    // The stream options dialogs, indexed by stream kind.
    CDialogStreamOptions m_stream_dialogs[kStreamKindCount];
    // Streams of the kind occur in the saved layout.
    bool m_streams_present[kStreamKindCount] = {false, false, false, false};

    // Control objects, bound in the data exchange.
    CButton m_ctl_show_utilities;      // 1023
    CButton m_ctl_show_output;         // 1021
    CButton m_ctl_show_intermediate;   // 1022
    CButton m_ctl_show_input;          // 1020
    CButton m_ctl_preserve_positions;  // 1059

    // The values shown and edited: check boxes, 0 or 1.
    int m_show_input = 0;
    int m_show_intermediate = 0;
    int m_show_output = 0;
    int m_show_utilities = 0;
    int m_output_bottom = 0;
    int m_preserve_positions = 0;
    int m_show_stream_table = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnInputOptions();
    afx_msg void OnOutputOptions();
    afx_msg void OnIntermediateOptions();
    afx_msg void OnUtilityOptions();
    afx_msg void OnShowStreams();
    afx_msg void OnPreservePositions();

    DECLARE_MESSAGE_MAP()

private:
    // Enables 1059 when a kind with saved shapes has its Show box clear; disables it otherwise.
    void ApplyPreserveRule();
};
