// The component's dialog templates: registration, captions, fonts and styles, every control the
// dialogs bind (id, class, style, text, list entries), frames holding their controls, labels
// beside their fields, and the launch dialog's exact layout.

#include "src/ui/templates/component_templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/dialogs.h"
#include "tests/support/test_ui.h"

namespace {

using ::testing::ElementsAre;

enum class Kind { AutoCheck, Edit, Static, Combo, Push, DefPush, Frame };

const DialogTemplate& Template(UINT id) {
    RegisterComponentTemplates();
    const DialogTemplate* t = FindDialogTemplate(id);
    EXPECT_NE(t, nullptr) << id;
    return *t;
}

std::string Describe(const DialogControl& c) {
    if (c.cls == ControlClass::Edit) {
        return "edit";
    }
    if (c.cls == ControlClass::Static) {
        return "static";
    }
    if (c.cls == ControlClass::ComboBox) {
        return (c.style & 0xF) == CBS_DROPDOWNLIST ? "droplist" : "combo";
    }
    switch (c.style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            return "autocheck";
        case BS_PUSHBUTTON:
            return "push";
        case BS_DEFPUSHBUTTON:
            return "defpush";
        case BS_GROUPBOX:
            return "frame";
        default:
            return "button";
    }
}

std::string Expected(Kind k) {
    switch (k) {
        case Kind::AutoCheck:
            return "autocheck";
        case Kind::Edit:
            return "edit";
        case Kind::Static:
            return "static";
        case Kind::Combo:
            return "droplist";
        case Kind::Push:
            return "push";
        case Kind::DefPush:
            return "defpush";
        case Kind::Frame:
            return "frame";
    }
    return "";
}

TEST(ComponentTemplates, AreRegisteredUnderTheirIdsWithTheirCaptions) {
    RegisterComponentTemplates();
    RegisterComponentTemplates();  // a second call changes nothing
    struct Case {
        UINT id;
        const char16_t* caption;
    };
    const Case cases[] = {{108, u"Page Layout"},
                          {109, u"Equipment"},
                          {110, u"Streams"},
                          {21129, u"Launch Visio"},
                          {21130, u"Dialog"}};
    for (const Case& c : cases) {
        const DialogTemplate* t = FindDialogTemplate(c.id);
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(CString(t->caption), CString(c.caption));
        EXPECT_EQ(CString(t->fontName), CString(u"MS Sans Serif"));
        EXPECT_EQ(t->pointSize, 8);
        EXPECT_NE(t->style & DS_SETFONT, 0u);
        const bool page = c.id < 1000;
        EXPECT_EQ((t->style & WS_CHILD) != 0, page) << c.id;
        EXPECT_EQ((t->style & (WS_POPUP | DS_MODALFRAME | WS_SYSMENU)) != 0, !page) << c.id;
    }
}

TEST(ComponentTemplates, EveryBoundControlHasItsIdKindAndText) {
    struct Case {
        UINT dialog;
        int id;
        Kind kind;
        const char16_t* text;  // null: not checked (edit fields, lists)
    };
    const Case cases[] = {
        // Page Layout.
        {108, 1008, Kind::AutoCheck, u"and by unit procedure, placing at most"},
        {108, 1006, Kind::AutoCheck, u"By step, placing at most"},
        {108, 1015, Kind::AutoCheck, u"Include page header at the top of each page"},
        {108, 1014, Kind::Edit, nullptr},
        {108, 1013, Kind::Edit, nullptr},
        {108, 1011, Kind::Edit, nullptr},
        {108, 1012, Kind::Edit, nullptr},
        {108, 1010, Kind::Edit, nullptr},
        {108, 1007, Kind::Edit, nullptr},
        {108, 1049, Kind::AutoCheck, u"Use previous layout if available"},
        {108, 1055, Kind::AutoCheck, u"Invoke for each page with more than "},
        {108, 1058, Kind::Edit, nullptr},
        {108, 1050, Kind::AutoCheck, u"Show this dialog each time equipment diagram is generated"},
        {108, 1051, Kind::AutoCheck,
         u"Check this box if you are encountering problems generating a diagram"},
        {108, 1016, Kind::AutoCheck, u"Include title box at the bottom of each page"},
        {108, 1052, Kind::AutoCheck, u"Use 3D animation spatial configuration if available"},
        {108, 1053, Kind::AutoCheck, u"Resize to fit contents and center drawing"},
        {108, 1041, Kind::Static, u" steps per page"},
        {108, 1009, Kind::Static, u" unit procedures per page"},
        {108, IDC_LAYOUT_FRAME_GENERAL, Kind::Frame, u"General"},
        {108, IDC_LAYOUT_FRAME_SEPARATE, Kind::Frame, u"Separate Pages..."},
        {108, IDC_LAYOUT_FRAME_ALGORITHM, Kind::Frame,
         u"Use the following values for the Visio layout algorithm (in inches)"},
        {108, IDC_LAYOUT_FRAME_ADVANCED, Kind::Frame, u"Advanced layout dialog options"},
        {108, IDC_LAYOUT_FRAME_HEADER, Kind::Frame, u"Page Header"},
        {108, IDC_LAYOUT_LABEL_BLOCK_SPACING, Kind::Static, u"Block to Block Spacing"},
        {108, IDC_LAYOUT_LABEL_BLOCK_SIZE, Kind::Static, u"Block Size"},
        {108, IDC_LAYOUT_LABEL_LINE_SPACING, Kind::Static, u"Line to Line Spacing"},
        {108, IDC_LAYOUT_LABEL_LINE_BLOCK, Kind::Static, u"Line to Block Spacing"},
        {108, IDC_LAYOUT_LABEL_SHAPES, Kind::Static, u"shapes"},
        // Equipment.
        {109, 1019, Kind::AutoCheck, u"Show capacity"},
        {109, 1018, Kind::AutoCheck, u"Show equipment class"},
        {109, 1017, Kind::AutoCheck, u"Show Name"},
        {109, 1016, Kind::AutoCheck, u"Scale size relative to actual capacity"},
        {109, 1039, Kind::Edit, nullptr},
        {109, 1043, Kind::AutoCheck, u"Show Unconnected Equipment"},
        {109, 1054, Kind::Combo, nullptr},
        {109, 1020, Kind::AutoCheck, u"Show area for heat exchangers and filters"},
        {109, 1021, Kind::AutoCheck, u"Show material of construction"},
        {109, 1022, Kind::AutoCheck, u"Show lining material"},
        {109, IDC_EQUIPMENT_FRAME_SIZE, Kind::Frame, u"Size"},
        {109, IDC_EQUIPMENT_FRAME_LABELS, Kind::Frame, u"Labels"},
        {109, IDC_EQUIPMENT_LABEL_FONT, Kind::Static, u"Font Size (pt.):"},
        {109, IDC_EQUIPMENT_LABEL_PLACE, Kind::Static, u"Place label"},
        {109, IDC_EQUIPMENT_LABEL_SHAPE, Kind::Static, u" the shape."},
        // Streams.
        {110, 1020, Kind::AutoCheck, u"Show input (or from inventory)"},
        {110, 1022, Kind::AutoCheck, u"Show intermediate "},
        {110, 1021, Kind::AutoCheck, u"Show output (or to inventory)"},
        {110, 1023, Kind::AutoCheck, u"Show utilities"},
        {110, 1042, Kind::AutoCheck, u"Attach output streams to bottom of icon (default is top)"},
        {110, 1059, Kind::AutoCheck, u"Preserve previously saved stream and vessel positions"},
        {110, 1060, Kind::AutoCheck, u"Show stream table at each page"},
        {110, 1025, Kind::Push, u"Options..."},
        {110, 1026, Kind::Push, u"Options..."},
        {110, 1027, Kind::Push, u"Options..."},
        {110, 1028, Kind::Push, u"Options..."},
        // Stream options.
        {21130, 1026, Kind::AutoCheck, u"Combine multiple streams and batches into one stream"},
        {21130, 1030, Kind::AutoCheck, u"Primary material"},
        {21130, 1032, Kind::AutoCheck, u"Volumetric Flow Rate"},
        {21130, 1028, Kind::AutoCheck, u"User label or operation name"},
        {21130, 1029, Kind::AutoCheck, u"Stream ID (synchronize \nw/ Excel stream table)"},
        {21130, 1036, Kind::Combo, nullptr},
        {21130, 1040, Kind::Edit, nullptr},
        {21130, 1037, Kind::Edit, nullptr},
        {21130, 1038, Kind::Edit, nullptr},
        {21130, 1065, Kind::AutoCheck, u"Heat Duty"},
        {21130, 1062, Kind::AutoCheck, u"Mass"},
        {21130, 1064, Kind::AutoCheck, u"Moles"},
        {21130, 1061, Kind::AutoCheck, u"Show phases"},
        {21130, 1066, Kind::AutoCheck, u"Flow rates"},
        {21130, 1060, Kind::AutoCheck, u"List components separately"},
        {21130, 1067, Kind::AutoCheck, u"Temp/Press"},
        {21130, 1068, Kind::AutoCheck, u"Times"},
        {21130, 1063, Kind::AutoCheck, u"Volume"},
        {21130, 1070, Kind::AutoCheck, u"Totals"},
        {21130, 1051, Kind::Static, u""},
        {21130, 1050, Kind::Push, u"Color..."},
        {21130, IDOK, Kind::DefPush, u"OK"},
        {21130, IDCANCEL, Kind::Push, u"Cancel"},
        {21130, IDC_STREAM_FRAME_CLUTTER, Kind::Frame, u"Clutter Reduction"},
        {21130, IDC_STREAM_FRAME_SIMPLE, Kind::Frame, u"Default Simple Labels"},
        {21130, IDC_STREAM_FRAME_DETAILED, Kind::Frame, u"Detailed Composition Labels"},
        {21130, IDC_STREAM_FRAME_LINE, Kind::Frame, u"Line Properties"},
        {21130, IDC_STREAM_LABEL_FONT, Kind::Static, u"Font Size (pt.):"},
        {21130, IDC_STREAM_LABEL_PATTERN, Kind::Static, u"Pattern"},
        {21130, IDC_STREAM_LABEL_WEIGHT, Kind::Static, u"Weight (pt)"},
        {21130, IDC_STREAM_LABEL_ROUNDING, Kind::Static, u"Rounding (in.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.id));
        const DialogControl* control = Template(c.dialog).FindControl(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Describe(*control), Expected(c.kind));
        if (c.text != nullptr) {
            EXPECT_EQ(CString(control->text), CString(c.text));
        }
        EXPECT_NE(control->style & WS_VISIBLE, 0u);
        EXPECT_EQ(control->style & WS_DISABLED, 0u);
    }
}

TEST(ComponentTemplates, ListsHoldTheirEntriesInOrderUnsorted) {
    const DialogControl* labels = Template(109).FindControl(1054);
    const DialogControl* patterns = Template(21130).FindControl(1036);
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(patterns, nullptr);
    auto entries = [](const DialogControl& c) {
        std::vector<CString> v;
        for (const char16_t* e : c.items) {
            v.emplace_back(e);
        }
        return v;
    };
    EXPECT_THAT(entries(*labels),
                ElementsAre(u"below", u"above", u"left of", u"right of", u"over"));
    EXPECT_THAT(entries(*patterns), ElementsAre(u"Solid", u"Dash", u"Dot", u"Dash/Dot",
                                                u"Dash/Dot/Dot", u"Dash/Dash/Dot"));
    EXPECT_EQ(labels->style & CBS_SORT, 0u);
    EXPECT_EQ(patterns->style & CBS_SORT, 0u);
}

TEST(ComponentTemplates, TheColourSwatchIsAnEmptyStaticWithASunkenEdge) {
    const DialogControl* swatch = Template(21130).FindControl(1051);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->cls, ControlClass::Static);
    EXPECT_NE(swatch->style & SS_SUNKEN, 0u);
}

TEST(ComponentTemplates, IdsAreUniqueAndControlsLieInsideTheirDialog) {
    for (UINT id : {108u, 109u, 110u, 21129u, 21130u}) {
        SCOPED_TRACE(id);
        const DialogTemplate& t = Template(id);
        std::set<int> ids;
        for (const DialogControl& c : t.controls) {
            // Only the launch dialog's text goes without an id; everything else has its own.
            if (id == IDD_LAUNCH && c.cls == ControlClass::Static) {
                EXPECT_EQ(c.id, IDC_STATIC);
            } else {
                EXPECT_NE(c.id, IDC_STATIC);
                EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
            }
            // A drop-down list's height includes its dropped list; its field is one line.
            const int height = c.cls == ControlClass::ComboBox ? 12 : c.cy;
            EXPECT_GE(c.x, 0) << c.id;
            EXPECT_GE(c.y, 0) << c.id;
            EXPECT_LE(c.x + c.cx, t.cx) << c.id;
            EXPECT_LE(c.y + height, t.cy) << c.id;
        }
    }
}

TEST(ComponentTemplates, FramesHoldTheirControls) {
    struct Case {
        UINT dialog;
        int frame;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {108, IDC_LAYOUT_FRAME_GENERAL, {1049, 1050, 1051, 1052, 1053}},
        {108, IDC_LAYOUT_FRAME_SEPARATE, {1006, 1007, 1041, 1008, 1010, 1009}},
        {108,
         IDC_LAYOUT_FRAME_ALGORITHM,
         {1014, 1013, 1011, 1012, IDC_LAYOUT_LABEL_BLOCK_SPACING, IDC_LAYOUT_LABEL_LINE_BLOCK}},
        {108, IDC_LAYOUT_FRAME_ADVANCED, {1055, 1058, IDC_LAYOUT_LABEL_SHAPES}},
        {108, IDC_LAYOUT_FRAME_HEADER, {1015, 1016}},
        {109, IDC_EQUIPMENT_FRAME_SIZE, {1016, 1043}},
        {109, IDC_EQUIPMENT_FRAME_LABELS, {1017, 1018, 1019, 1020, 1021, 1022, 1039, 1054}},
        {21130, IDC_STREAM_FRAME_CLUTTER, {1026}},
        {21130, IDC_STREAM_FRAME_SIMPLE, {1030, 1032, 1028, 1029, 1040}},
        {21130,
         IDC_STREAM_FRAME_DETAILED,
         {1070, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068}},
        {21130, IDC_STREAM_FRAME_LINE, {1036, 1037, 1038, 1051, 1050}},
    };
    for (const Case& c : cases) {
        const DialogTemplate& t = Template(c.dialog);
        const DialogControl* frame = t.FindControl(c.frame);
        ASSERT_NE(frame, nullptr);
        for (int id : c.controls) {
            SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(id));
            const DialogControl* control = t.FindControl(id);
            ASSERT_NE(control, nullptr);
            const int height = control->cls == ControlClass::ComboBox ? 12 : control->cy;
            EXPECT_GT(control->x, frame->x);
            EXPECT_GT(control->y, frame->y);
            EXPECT_LT(control->x + control->cx, frame->x + frame->cx);
            EXPECT_LT(control->y + height, frame->y + frame->cy);
        }
    }
}

TEST(ComponentTemplates, LabelsStandBesideTheirFields) {
    // "after": the field follows its label on the same line; "before": the label follows it.
    struct Case {
        UINT dialog;
        int label;
        int field;
        bool fieldAfterLabel;
    };
    const Case cases[] = {
        {108, IDC_LAYOUT_LABEL_BLOCK_SPACING, 1014, true},
        {108, IDC_LAYOUT_LABEL_BLOCK_SIZE, 1013, true},
        {108, IDC_LAYOUT_LABEL_LINE_SPACING, 1011, true},
        {108, IDC_LAYOUT_LABEL_LINE_BLOCK, 1012, true},
        {108, 1009, 1010, false},
        {108, 1041, 1007, false},
        {108, IDC_LAYOUT_LABEL_SHAPES, 1058, false},
        {108, 1055, 1058, true},
        {108, 1006, 1007, true},
        {108, 1008, 1010, true},
        {109, IDC_EQUIPMENT_LABEL_FONT, 1039, true},
        {109, IDC_EQUIPMENT_LABEL_PLACE, 1054, true},
        {109, IDC_EQUIPMENT_LABEL_SHAPE, 1054, false},
        {110, 1020, 1025, true},
        {110, 1021, 1026, true},
        {110, 1022, 1027, true},
        {110, 1023, 1028, true},
        {21130, IDC_STREAM_LABEL_FONT, 1040, true},
        {21130, IDC_STREAM_LABEL_PATTERN, 1036, true},
        {21130, IDC_STREAM_LABEL_WEIGHT, 1037, true},
        {21130, IDC_STREAM_LABEL_ROUNDING, 1038, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.label));
        const DialogTemplate& t = Template(c.dialog);
        const DialogControl* label = t.FindControl(c.label);
        const DialogControl* field = t.FindControl(c.field);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(field, nullptr);
        const DialogControl* left = c.fieldAfterLabel ? label : field;
        const DialogControl* right = c.fieldAfterLabel ? field : label;
        EXPECT_LE(left->x + left->cx, right->x);
        // Same line: their vertical extents overlap.
        const int fieldHeight = field->cls == ControlClass::ComboBox ? 12 : field->cy;
        EXPECT_LT(label->y, field->y + fieldHeight);
        EXPECT_LT(field->y, label->y + label->cy);
    }
}

TEST(ComponentTemplates, TheLaunchDialogIsLaidOutExactly) {
    const DialogTemplate& t = Template(21129);
    EXPECT_EQ(t.cx, 205);
    EXPECT_EQ(t.cy, 90);
    EXPECT_EQ(t.style & (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU),
              DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    struct Case {
        int id;
        ControlClass cls;
        DWORD style;  // bits that must be set
        const char16_t* text;
        int x, y, cx, cy;
    };
    const Case cases[] = {
        {IDC_STATIC, ControlClass::Static, SS_CENTER | SS_CENTERIMAGE,
         u"Preparing to launch Visio...", 7, 7, 191, 21},
        {21000, ControlClass::Button,
         BS_AUTOCHECKBOX | BS_MULTILINE | BS_CENTER | BS_TOP | WS_TABSTOP,
         u"Check this box if you are encountering problems generating a diagram. This may be "
         u"necessary if you have just upgraded to a new version of Daderud.",
         7, 28, 191, 33},
        {IDOK, ControlClass::Button, BS_DEFPUSHBUTTON, u"Continue", 41, 67, 50, 16},
        {IDCANCEL, ControlClass::Button, BS_PUSHBUTTON, u"Cancel", 115, 67, 50, 16},
    };
    ASSERT_EQ(t.controls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const DialogControl& control = t.controls[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(control.id, c.id);
        EXPECT_EQ(control.cls, c.cls);
        EXPECT_EQ(control.style & c.style, c.style);
        EXPECT_EQ(control.style & BS_TYPEMASK, c.style & BS_TYPEMASK);
        EXPECT_EQ(CString(control.text), CString(c.text));
        EXPECT_EQ(control.x, c.x);
        EXPECT_EQ(control.y, c.y);
        EXPECT_EQ(control.cx, c.cx);
        EXPECT_EQ(control.cy, c.cy);
    }
}

TEST(ComponentTemplates, ADialogOnTheLaunchTemplateRunsThroughTheFramework) {
    daderud_test::TestUi ui;
    RegisterComponentTemplates();
    struct CLaunch : CDialog {
        CLaunch() : CDialog(IDD_LAUNCH) {}
        int m_reset = 0;
        void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 21000, m_reset); }
    } dlg;
    ui.ExpectModal(IDD_LAUNCH, [](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString(u"Launch Visio"));
        EXPECT_EQ(d.Text(IDOK), CString(u"Continue"));
        d.Click(21000);
        d.PressEnter();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_reset, 1);
}

}  // namespace
