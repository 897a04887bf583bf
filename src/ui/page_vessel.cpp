#include "src/ui/page_vessel.h"

#include "src/options/option_number.h"
#include "src/ui/templates/component_templates.h"

IMPLEMENT_DYNAMIC(CPageVessel, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageVessel, CPropertyPage)
END_MESSAGE_MAP()

CPageVessel::CPageVessel() : CPropertyPage(IDD_EQUIPMENT) {}

CPageVessel::~CPageVessel() = default;

void CPageVessel::TransferIn(const COptions& options) {
    m_show_capacity = options.m_show_capacity ? 1 : 0;
    m_show_class = options.m_show_class ? 1 : 0;
    m_show_name = options.m_show_name ? 1 : 0;
    m_scale_size = options.m_scale_size ? 1 : 0;
    m_font_size = FormatOptionNumber(options.m_font_size);
    m_show_orphans = options.m_show_orphans ? 1 : 0;
    m_label_pos = options.m_label_pos;
    m_show_area_he = options.m_show_area_he ? 1 : 0;
    m_show_material = options.m_show_material ? 1 : 0;
    m_show_lining_material = options.m_show_lining_material ? 1 : 0;
}

void CPageVessel::TransferOut(COptions& options) const {
    options.m_show_area_he = m_show_area_he != 0;
    options.m_show_material = m_show_material != 0;
    options.m_show_lining_material = m_show_lining_material != 0;
    options.m_show_capacity = m_show_capacity != 0;
    options.m_show_class = m_show_class != 0;
    options.m_show_name = m_show_name != 0;
    options.m_scale_size = m_scale_size != 0;
    options.m_font_size = ParseOptionNumber(m_font_size);
    options.m_label_pos = m_label_pos;
    options.m_show_orphans = m_show_orphans != 0;
}

void CPageVessel::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, 1019, m_show_capacity);
    DDX_Check(pDX, 1018, m_show_class);
    DDX_Check(pDX, 1017, m_show_name);
    DDX_Check(pDX, 1016, m_scale_size);
    DDX_Text(pDX, 1039, m_font_size);
    DDX_Check(pDX, 1043, m_show_orphans);
    DDX_CBIndex(pDX, 1054, m_label_pos);
    DDX_Check(pDX, 1020, m_show_area_he);
    DDX_Check(pDX, 1021, m_show_material);
    DDX_Check(pDX, 1022, m_show_lining_material);
}
