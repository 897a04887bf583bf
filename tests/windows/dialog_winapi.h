#pragma once
// Finding and working the system's dialog boxes from another thread, for the tests of message
// boxes (dialog_winapi.cpp alone includes <windows.h>).

#include <cstdint>
#include <string>
#include <vector>

namespace daderud_test {

// What a dialog box shows: its caption, its text (the static control a message box puts its text
// in), the ids of its push buttons in the order of its child windows, the id of its default
// button (drawn as such, BS_DEFPUSHBUTTON) and of the control that has the focus (0 when none),
// and which of the system's icons it shows (IDI_ERROR..., a resource number, 0 when none).
struct DialogFacts {
    std::u16string caption;
    std::u16string text;
    std::vector<int> buttons;
    int defaultButton = 0;
    int focused = 0;
    int icon = 0;
};

// Watches for a dialog box of the thread that makes the watch (a CBT hook on that thread): the
// first one activated there is signalled to Wait, from any thread.
class DialogWatch {
public:
    DialogWatch();
    ~DialogWatch();
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // The dialog box (a window of the class "#32770"), once activated; null when none is within
    // timeoutMs.
    void* Wait(std::uint32_t timeoutMs);

private:
    void* m_hook;
};

DialogFacts ReadDialog(void* dialog);
// Clicks the dialog's button with this id (BM_CLICK).
void ClickButton(void* dialog, int id);

// The system's icon numbers (IDI_ERROR is IDI_HAND, IDI_WARNING IDI_EXCLAMATION...).
constexpr int kIconError = 32513;
constexpr int kIconQuestion = 32514;
constexpr int kIconWarning = 32515;
constexpr int kIconInformation = 32516;

}  // namespace daderud_test
