#pragma once
// Small dialog templates of the framework's own tests, and a fixture that registers them and
// installs the headless user.

#include <gtest/gtest.h>

#include "platform/ui/dialog_template.h"
#include "tests/support/test_ui.h"

namespace ui_test {

using namespace rc;

constexpr UINT kTestDialogId = 900;
constexpr UINT kPageAId = 901;
constexpr UINT kPageBId = 902;
constexpr UINT kPageCId = 903;
constexpr UINT kBareDialogId = 904;
constexpr UINT kUnknownId = 999;

constexpr int kAutoBox = 101;
constexpr int kThreeStateBox = 102;
constexpr int kEdit = 103;
constexpr int kCombo = 104;
constexpr int kLabel = 105;
constexpr int kSwatch = 106;
constexpr int kAction = 107;
constexpr int kManualBox = 108;
constexpr int kSortedCombo = 109;

constexpr int kPageBox = 201;
constexpr int kPageEdit = 202;
constexpr int kPageButton = 203;

constexpr DWORD kModalStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION;

constexpr const char16_t* kColors[] = {u"Red", u"Green", u"Blue"};
constexpr const char16_t* kUnsorted[] = {u"pear", u"Apple", u"fig"};

constexpr DialogControl kTestControls[] = {
    AutoCheckBox(kAutoBox, u"Auto", 7, 7, 80, 10),
    Auto3State(kThreeStateBox, u"Three", 7, 20, 80, 10),
    EditText(kEdit, 7, 33, 80, 12),
    ComboBox(kCombo, 7, 48, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL, kColors),
    LText(kLabel, u"Label", 100, 7, 60, 8),
    LText(kSwatch, u"", 100, 20, 40, 20, SS_SUNKEN),
    PushButton(kAction, u"Action", 100, 48, 50, 14),
    CheckBox(kManualBox, u"Manual", 7, 64, 80, 10),
    ComboBox(kSortedCombo, 100, 64, 60, 60, CBS_DROPDOWNLIST | CBS_SORT, kUnsorted),
    DefPushButton(IDOK, u"OK", 60, 80, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 115, 80, 50, 14),
};
constexpr DialogTemplate kTestDialog{
    kTestDialogId, u"Test Dialog", kModalStyle, 0, 0, 0, 170, 100, u"MS Sans Serif", 8,
    kTestControls};

constexpr DialogControl kPageControls[] = {
    AutoCheckBox(kPageBox, u"Box", 7, 7, 80, 10),
    EditText(kPageEdit, 7, 20, 80, 12),
    PushButton(kPageButton, u"More...", 7, 36, 50, 14),
};
constexpr DialogTemplate kPageA{kPageAId,         u"Alpha", kPageStyle,   0, 0, 0, 150, 80,
                                u"MS Sans Serif", 8,        kPageControls};
constexpr DialogTemplate kPageB{kPageBId,         u"Beta", kPageStyle,   0, 0, 0, 160, 90,
                                u"MS Sans Serif", 8,       kPageControls};
constexpr DialogTemplate kPageC{kPageCId,         u"Gamma", kPageStyle,   0, 0, 0, 150, 80,
                                u"MS Sans Serif", 8,        kPageControls};

// No system menu, so no close box; the Cancel button is disabled from the start.
constexpr DialogControl kBareControls[] = {
    DefPushButton(IDOK, u"OK", 7, 7, 50, 14),
    PushButton(IDCANCEL, u"Cancel", 60, 7, 50, 14, WS_DISABLED),
};
constexpr DialogTemplate kBareDialog{kBareDialogId,
                                     u"Bare",
                                     DS_SETFONT | WS_POPUP | WS_CAPTION,
                                     0,
                                     0,
                                     0,
                                     120,
                                     30,
                                     u"MS Sans Serif",
                                     8,
                                     kBareControls};

// Registers the test templates and installs the headless user for one test.
class UiTest : public ::testing::Test {
protected:
    daderud_test::TestUi ui;
    ScopedDialogTemplate m_dialog{kTestDialog};
    ScopedDialogTemplate m_pageA{kPageA};
    ScopedDialogTemplate m_pageB{kPageB};
    ScopedDialogTemplate m_pageC{kPageC};
    ScopedDialogTemplate m_bare{kBareDialog};
};

// A headless user whose failures are collected instead of failing the test.
class RecordingUi : public HeadlessUi {
public:
    RecordingUi() : HeadlessUi([this](const CString& p) { problems.push_back(p.ToUtf8()); }) {}
    ~RecordingUi() override { Verify(); }
    std::vector<std::string> problems;
};

}  // namespace ui_test
