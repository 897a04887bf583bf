#include "platform/ui/headless_ui.h"

#include <utility>

HeadlessUi::HeadlessUi(FailureReporter reporter) : m_reporter(std::move(reporter)) {}

HeadlessUi::~HeadlessUi() {
    Verify();
}

void HeadlessUi::ExpectMessage(int answer) {
    m_expected.push_back({std::nullopt, answer});
}

void HeadlessUi::ExpectMessage(const CString& text, int answer) {
    m_expected.push_back({text, answer});
}

int HeadlessUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    m_boxes.push_back({text, caption, type});
    const UINT buttons = type & MB_TYPEMASK;
    const int safe = buttons == MB_YESNO ? IDNO : (buttons == MB_OK ? IDOK : IDCANCEL);
    if (m_expected.empty()) {
        ReportFailure(u"Unexpected message box: \"" + text + u"\"");
        return safe;
    }
    Expectation e = std::move(m_expected.front());
    m_expected.pop_front();
    if (e.text && *e.text != text) {
        ReportFailure(u"Message box shows \"" + text + u"\" where \"" + *e.text +
                      u"\" was expected");
    }
    return e.answer;
}

void HeadlessUi::Verify() {
    for (const auto& e : m_expected) {
        ReportFailure(u"Expected message box was not shown" +
                      (e.text ? u": \"" + *e.text + u"\"" : CString()));
    }
    m_expected.clear();
}
