#include "tests/support_gui/gui_user.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/ui/color_dialog_wx.h"
#include "platform/ui/message_box_wx.h"
#include "platform/ui/windowing_wx.h"

namespace daderud_test {

namespace {

const char* KindName(GuiUi::Shown::Kind kind) {
    switch (kind) {
        case GuiUi::Shown::Kind::Dialog:
            return "a dialog";
        case GuiUi::Shown::Kind::MessageBox:
            return "a message box";
        case GuiUi::Shown::Kind::Color:
            return "the colour dialog";
    }
    return "";
}

// Closes a window that no play closes, with the answer that changes nothing.
void Dismiss(const GuiUi::Shown& shown) {
    switch (shown.kind) {
        case GuiUi::Shown::Kind::Dialog:
            shown.dialog->Route([&] { return PressEscape(shown.dialog->Root()); });
            if (shown.dialog->Request().IsOpen()) {
                shown.dialog->Request().ForceEnd(IDCANCEL);
                shown.dialog->EndModal(IDCANCEL);
            }
            break;
        case GuiUi::Shown::Kind::MessageBox: {
            auto* box = static_cast<MessageBoxWindow*>(shown.window);
            box->EndModal(box->EscapeAnswer() != 0 ? box->EscapeAnswer() : box->Answers().back());
            break;
        }
        case GuiUi::Shown::Kind::Color:
            shown.window->EndModal(wxID_CANCEL);
            break;
    }
}

bool StillOpen(const GuiUi::Shown& shown) {
    if (shown.kind == GuiUi::Shown::Kind::Dialog) {
        return shown.dialog->Request().IsOpen();
    }
    return shown.window->IsShown();
}

}  // namespace

GuiUser::GuiUser() : m_ui(GuiSession::Get().Ui()), m_override(m_ui) {
    m_ui.Clear();
    m_ui.SetShowHook([this](const GuiUi::Shown& shown) { OnShown(shown); });
}

GuiUser::~GuiUser() {
    m_ui.SetShowHook(nullptr);
    Verify();
}

void GuiUser::ExpectDialog(DialogPlay play) {
    m_expected.push_back({GuiUi::Shown::Kind::Dialog, std::move(play), nullptr, nullptr});
}

void GuiUser::ExpectMessage(MessagePlay play) {
    m_expected.push_back({GuiUi::Shown::Kind::MessageBox, nullptr, std::move(play), nullptr});
}

void GuiUser::ExpectColorDialog(ColorPlay play) {
    m_expected.push_back({GuiUi::Shown::Kind::Color, nullptr, nullptr, std::move(play)});
}

void GuiUser::Verify() {
    for (const Expectation& e : m_expected) {
        ADD_FAILURE() << "Expected " << KindName(e.kind) << " was not shown";
    }
    m_expected.clear();
}

void GuiUser::OnShown(const GuiUi::Shown& shown) {
    WaitUntilDrawn(*shown.window);
    if (m_expected.empty() || m_expected.front().kind != shown.kind) {
        ADD_FAILURE() << "Unexpected " << KindName(shown.kind) << " \""
                      << FromWx(shown.window->GetTitle()).ToUtf8() << "\""
                      << (m_expected.empty()
                              ? std::string()
                              : std::string(" where ") + KindName(m_expected.front().kind) +
                                    " was expected");
        Dismiss(shown);
        return;
    }
    Expectation e = std::move(m_expected.front());
    m_expected.pop_front();
    switch (shown.kind) {
        case GuiUi::Shown::Kind::Dialog:
            PlayDialog(*shown.dialog, e.dialog);
            break;
        case GuiUi::Shown::Kind::MessageBox: {
            GuiMessageDriver driver(*static_cast<MessageBoxWindow*>(shown.window));
            const int answer = e.message(driver);
            if (answer != 0 && driver.IsOpen()) {
                driver.Click(answer);
            }
            break;
        }
        case GuiUi::Shown::Kind::Color: {
            GuiColorDriver driver(*static_cast<ColorDialogWindow*>(shown.window), *shown.color);
            const int answer = e.color(driver);
            if (answer == IDOK) {
                driver.PressOk();
            } else if (answer == IDCANCEL) {
                driver.PressCancel();
            }
            break;
        }
    }
    if (StillOpen(shown)) {
        ADD_FAILURE() << KindName(shown.kind) << " \"" << FromWx(shown.window->GetTitle()).ToUtf8()
                      << "\" was left open by its play; it is cancelled";
        Dismiss(shown);
    }
}

void GuiUser::PlayDialog(DialogWindow& window, const DialogPlay& play) {
    GuiDriver driver(window);
    const int answer = play(driver);
    if (!driver.IsOpen()) {
        return;
    }
    if (answer == IDOK) {
        driver.PressOk();
    } else if (answer == IDCANCEL) {
        driver.PressCancel();
    } else if (answer != 0) {
        ADD_FAILURE() << "The play answered " << answer
                      << ", which is neither IDOK, IDCANCEL nor 0";
    }
}

}  // namespace daderud_test
