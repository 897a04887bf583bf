#pragma once
// COptionsDialog: the tabbed dialog in which the user edits the equipment-diagram preferences:
// "Page Layout", "Streams" and "Equipment", in that order, under the caption "Daderud
// Equipment Diagrams for MS Visio".
//
// The sheet owns the record being edited (m_options) and keeps it apart from the pages: DoModal
// copies the record into the pages before the sheet is shown and copies the pages back only
// when the user leaves with OK, so Cancel leaves the record as it was. A page the user never
// opened gives back what it was given, except that its numbers pass through their text form
// (at most two decimals; a negative number comes back as 0). The sheet never touches the
// database: its owner loads the record before DoModal and stores it afterwards.
//
// The Help button and F1 ask the host's help for the topic of the page on top (483 Page
// Layout, 489 Streams, 493 Equipment) in USERMANUAL.CHM in the host's help folder.

#include "platform/afx/cmap.h"
#include "platform/ui/dialogs.h"
#include "src/options/options.h"
#include "src/ui/page_page.h"
#include "src/ui/page_streams.h"
#include "src/ui/page_vessel.h"

class COptionsDialog : public CPropertySheet {
public:
    DECLARE_DYNAMIC(COptionsDialog)

    COptionsDialog();
    explicit COptionsDialog(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit COptionsDialog(const CString& caption, CWnd* pParentWnd = nullptr,
                            UINT iSelectPage = 0);
    ~COptionsDialog() override;

    // Fills the pages, shows the sheet and, after OK, reads the pages back into m_options.
    // Answers IDOK, IDCANCEL, or -1 when the sheet cannot be created.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CPagePage m_page_layout;
    CPageStreams m_page_streams;
    CPageVessel m_page_equipment;
    COptions m_options;
    // Help context identifier by page position; filled when the sheet window is initialised.
    CMap<int, int, int, int> m_help_ids;

protected:
    afx_msg void OnHelp();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    DECLARE_MESSAGE_MAP()

private:
    // Shows the help topic of the active page; answers whether help was shown.
    BOOL ShowActivePageHelp();
};
