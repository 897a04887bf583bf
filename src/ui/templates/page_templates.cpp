// Templates of the options sheet's pages: "Page Layout" (108), "Equipment" (109), "Streams" (110).

#include "src/ui/templates/component_templates.h"

namespace {

using namespace rc;

constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION;
constexpr DWORD kDropDownList = CBS_DROPDOWNLIST | WS_VSCROLL;

constexpr DialogControl kPageLayoutControls[] = {
    GroupBox(IDC_LAYOUT_FRAME_GENERAL, u"General", 7, 7, 276, 68),
    AutoCheckBox(1049, u"Use previous layout if available", 14, 18, 262, 10),
    AutoCheckBox(1050, u"Show this dialog each time equipment diagram is generated", 14, 29, 262,
                 10),
    AutoCheckBox(1051, u"Check this box if you are encountering problems generating a diagram", 14,
                 40, 262, 10),
    AutoCheckBox(1052, u"Use 3D animation spatial configuration if available", 14, 51, 262, 10),
    AutoCheckBox(1053, u"Resize to fit contents and center drawing", 14, 62, 262, 10),

    GroupBox(IDC_LAYOUT_FRAME_SEPARATE, u"Separate Pages...", 7, 79, 276, 42),
    AutoCheckBox(1006, u"By step, placing at most", 14, 91, 150, 10),
    EditText(1007, 166, 89, 30, 12),
    LText(1041, u" steps per page", 198, 91, 80, 8),
    AutoCheckBox(1008, u"and by unit procedure, placing at most", 24, 105, 140, 10),
    EditText(1010, 166, 103, 30, 12),
    LText(1009, u" unit procedures per page", 198, 105, 82, 8),

    GroupBox(IDC_LAYOUT_FRAME_ALGORITHM,
             u"Use the following values for the Visio layout algorithm (in inches)", 7, 125, 276,
             44),
    LText(IDC_LAYOUT_LABEL_BLOCK_SPACING, u"Block to Block Spacing", 14, 138, 80, 8),
    EditText(1014, 96, 136, 40, 12),
    LText(IDC_LAYOUT_LABEL_BLOCK_SIZE, u"Block Size", 150, 138, 80, 8),
    EditText(1013, 234, 136, 40, 12),
    LText(IDC_LAYOUT_LABEL_LINE_SPACING, u"Line to Line Spacing", 14, 154, 80, 8),
    EditText(1011, 96, 152, 40, 12),
    LText(IDC_LAYOUT_LABEL_LINE_BLOCK, u"Line to Block Spacing", 150, 154, 80, 8),
    EditText(1012, 234, 152, 40, 12),

    GroupBox(IDC_LAYOUT_FRAME_ADVANCED, u"Advanced layout dialog options", 7, 173, 276, 26),
    AutoCheckBox(1055, u"Invoke for each page with more than ", 14, 184, 140, 10),
    EditText(1058, 156, 182, 30, 12),
    LText(IDC_LAYOUT_LABEL_SHAPES, u"shapes", 190, 184, 40, 8),

    GroupBox(IDC_LAYOUT_FRAME_HEADER, u"Page Header", 7, 203, 276, 34),
    AutoCheckBox(1015, u"Include page header at the top of each page", 14, 213, 262, 10),
    AutoCheckBox(1016, u"Include title box at the bottom of each page", 14, 224, 262, 10),
};

constexpr const char16_t* kLabelPositions[] = {u"below", u"above", u"left of", u"right of",
                                               u"over"};

constexpr DialogControl kEquipmentControls[] = {
    GroupBox(IDC_EQUIPMENT_FRAME_SIZE, u"Size", 7, 7, 276, 40),
    AutoCheckBox(1016, u"Scale size relative to actual capacity", 14, 19, 262, 10),
    AutoCheckBox(1043, u"Show Unconnected Equipment", 14, 31, 262, 10),

    GroupBox(IDC_EQUIPMENT_FRAME_LABELS, u"Labels", 7, 51, 276, 104),
    AutoCheckBox(1017, u"Show Name", 14, 63, 120, 10),
    AutoCheckBox(1018, u"Show equipment class", 14, 75, 120, 10),
    AutoCheckBox(1019, u"Show capacity", 14, 87, 120, 10),
    AutoCheckBox(1020, u"Show area for heat exchangers and filters", 140, 63, 138, 10),
    AutoCheckBox(1021, u"Show material of construction", 140, 75, 138, 10),
    AutoCheckBox(1022, u"Show lining material", 140, 87, 138, 10),
    LText(IDC_EQUIPMENT_LABEL_FONT, u"Font Size (pt.):", 14, 105, 60, 8),
    EditText(1039, 76, 103, 30, 12),
    LText(IDC_EQUIPMENT_LABEL_PLACE, u"Place label", 14, 123, 40, 8),
    ComboBox(1054, 56, 121, 60, 80, kDropDownList, kLabelPositions),
    LText(IDC_EQUIPMENT_LABEL_SHAPE, u" the shape.", 120, 123, 60, 8),
};

constexpr DialogControl kStreamsControls[] = {
    AutoCheckBox(1020, u"Show input (or from inventory)", 14, 14, 180, 10),
    PushButton(1025, u"Options...", 210, 12, 60, 14),
    AutoCheckBox(1021, u"Show output (or to inventory)", 14, 32, 180, 10),
    PushButton(1026, u"Options...", 210, 30, 60, 14),
    AutoCheckBox(1022, u"Show intermediate ", 14, 50, 180, 10),
    PushButton(1027, u"Options...", 210, 48, 60, 14),
    AutoCheckBox(1023, u"Show utilities", 14, 68, 180, 10),
    PushButton(1028, u"Options...", 210, 66, 60, 14),
    AutoCheckBox(1042, u"Attach output streams to bottom of icon (default is top)", 14, 90, 262,
                 10),
    AutoCheckBox(1059, u"Preserve previously saved stream and vessel positions", 14, 104, 262, 10),
    AutoCheckBox(1060, u"Show stream table at each page", 14, 118, 262, 10),
};

constexpr DialogTemplate kPageLayout{
    IDD_PAGE_LAYOUT,    u"Page Layout", kPageStyle, 0, 0, 0, 290, 244, u"MS Sans Serif", 8,
    kPageLayoutControls};
constexpr DialogTemplate kEquipment{
    IDD_EQUIPMENT,     u"Equipment", kPageStyle, 0, 0, 0, 290, 162, u"MS Sans Serif", 8,
    kEquipmentControls};
constexpr DialogTemplate kStreams{IDD_STREAMS,      u"Streams", kPageStyle,      0, 0, 0, 290, 136,
                                  u"MS Sans Serif", 8,          kStreamsControls};

}  // namespace

const DialogTemplate& PageLayoutTemplate() {
    return kPageLayout;
}

const DialogTemplate& EquipmentTemplate() {
    return kEquipment;
}

const DialogTemplate& StreamsTemplate() {
    return kStreams;
}
