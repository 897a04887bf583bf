#include "standins/daderud/printing_ui.h"

int PrintingUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    m_out << "\n--- " << caption.ToUtf8() << " ---\n" << text.ToUtf8() << "\n";
    const int answer = m_inner.MessageBox(text, caption, type);
    const char* names[] = {"", "OK", "Cancel", "", "", "", "Yes", "No"};
    m_out << "[" << (answer >= 0 && answer <= 7 ? names[answer] : "?") << "]\n";
    m_out.flush();
    return answer;
}
