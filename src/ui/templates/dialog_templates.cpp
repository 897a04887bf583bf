// Templates of the component's own dialogs: stream options (21130) and launch (21129).

#include "src/ui/templates/component_templates.h"

namespace {

using namespace rc;

constexpr DWORD kModalDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr const char16_t* kLinePatterns[] = {u"Solid",    u"Dash",         u"Dot",
                                             u"Dash/Dot", u"Dash/Dot/Dot", u"Dash/Dash/Dot"};

constexpr DialogControl kStreamOptionsControls[] = {
    GroupBox(IDC_STREAM_FRAME_CLUTTER, u"Clutter Reduction", 7, 7, 286, 24),
    AutoCheckBox(1026, u"Combine multiple streams and batches into one stream", 14, 17, 272, 10),

    GroupBox(IDC_STREAM_FRAME_SIMPLE, u"Default Simple Labels", 7, 35, 140, 90),
    AutoCheckBox(1030, u"Primary material", 14, 46, 126, 10),
    AutoCheckBox(1032, u"Volumetric Flow Rate", 14, 58, 126, 10),
    AutoCheckBox(1028, u"User label or operation name", 14, 70, 126, 10),
    AutoCheckBox(1029, u"Stream ID (synchronize \nw/ Excel stream table)", 14, 82, 126, 18,
                 BS_MULTILINE),
    LText(IDC_STREAM_LABEL_FONT, u"Font Size (pt.):", 14, 106, 56, 8),
    EditText(1040, 72, 104, 30, 12),

    GroupBox(IDC_STREAM_FRAME_DETAILED, u"Detailed Composition Labels", 153, 35, 140, 90),
    AutoCheckBox(1070, u"Totals", 160, 46, 60, 10),
    AutoCheckBox(1060, u"List components separately", 170, 58, 118, 10),
    AutoCheckBox(1061, u"Show phases", 160, 70, 60, 10),
    AutoCheckBox(1066, u"Flow rates", 226, 70, 60, 10),
    AutoCheckBox(1062, u"Mass", 160, 82, 60, 10),
    AutoCheckBox(1063, u"Volume", 226, 82, 60, 10),
    AutoCheckBox(1064, u"Moles", 160, 94, 60, 10),
    AutoCheckBox(1067, u"Temp/Press", 226, 94, 60, 10),
    AutoCheckBox(1065, u"Heat Duty", 160, 106, 60, 10),
    AutoCheckBox(1068, u"Times", 226, 106, 60, 10),

    GroupBox(IDC_STREAM_FRAME_LINE, u"Line Properties", 7, 129, 286, 50),
    LText(IDC_STREAM_LABEL_PATTERN, u"Pattern", 14, 142, 30, 8),
    ComboBox(1036, 46, 140, 80, 80, CBS_DROPDOWNLIST | WS_VSCROLL, kLinePatterns),
    LText(IDC_STREAM_LABEL_WEIGHT, u"Weight (pt)", 140, 142, 50, 8),
    EditText(1037, 192, 140, 30, 12),
    LText(IDC_STREAM_LABEL_ROUNDING, u"Rounding (in.)", 140, 160, 50, 8),
    EditText(1038, 192, 158, 30, 12),
    LText(1051, u"", 14, 158, 40, 14, SS_SUNKEN),
    PushButton(1050, u"Color...", 60, 158, 50, 14),

    DefPushButton(IDOK, u"OK", 180, 186, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 240, 186, 50, 14),
};

constexpr DialogControl kLaunchControls[] = {
    CText(IDC_STATIC, u"Preparing to launch Visio...", 7, 7, 191, 21, SS_CENTERIMAGE),
    AutoCheckBox(21000,
                 u"Check this box if you are encountering problems generating a diagram. This "
                 u"may be necessary if you have just upgraded to a new version of Daderud.",
                 7, 28, 191, 33, BS_MULTILINE | BS_CENTER | BS_TOP),
    DefPushButton(IDOK, u"Continue", 41, 67, 50, 16),
    PushButton(IDCANCEL, u"Cancel", 115, 67, 50, 16),
};

constexpr DialogTemplate kStreamOptions{
    IDD_STREAM_OPTIONS, u"Dialog", kModalDialogStyle,     0, 0, 0, 300, 207,
    u"MS Sans Serif",   8,         kStreamOptionsControls};
constexpr DialogTemplate kLaunch{
    IDD_LAUNCH, u"Launch Visio", kModalDialogStyle, 0, 0, 0, 205, 90, u"MS Sans Serif",
    8,          kLaunchControls};

}  // namespace

const DialogTemplate& StreamOptionsTemplate() {
    return kStreamOptions;
}

const DialogTemplate& LaunchTemplate() {
    return kLaunch;
}
