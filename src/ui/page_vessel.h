#pragma once
// CPageVessel: the "Equipment" page of the options sheet (template 109). It edits how equipment
// shapes are sized and labelled and whether unconnected equipment is drawn. Like the other
// pages it keeps its own copies of the values (check boxes 0 or 1, the font size as the text
// FormatOptionNumber makes of it, the label placement as a list position), which the sheet
// fills with TransferIn and reads back with TransferOut after OK. It has no enabling rules and
// no handlers of its own. The options without a control (show inventory, the font identifier)
// never pass through it.

#include "platform/ui/dialogs.h"
#include "src/options/options.h"

class CPageVessel : public CPropertyPage {
public:
    DECLARE_DYNAMIC(CPageVessel)

    CPageVessel();
    ~CPageVessel() override;

    void TransferIn(const COptions& options);
    void TransferOut(COptions& options) const;

    // The values shown and edited, in the order of the data exchange.
    int m_show_capacity = 0;
    int m_show_class = 0;
    int m_show_name = 0;
    int m_scale_size = 0;
    CString m_font_size;
    int m_show_orphans = 0;
    // List position: 0 "below", 1 "above", 2 "left of", 3 "right of", 4 "over"; a position
    // outside the list shows no selection, and no selection reads back as -1.
    int m_label_pos = -1;
    int m_show_area_he = 0;
    int m_show_material = 0;
    int m_show_lining_material = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
