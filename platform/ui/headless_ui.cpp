#include "platform/ui/headless_ui.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/ui/user_input.h"
#include "platform/ui/wnd.h"

HeadlessUi::HeadlessUi(FailureReporter reporter) : m_reporter(std::move(reporter)) {}

HeadlessUi::~HeadlessUi() {
    Verify();
}

CString HeadlessUi::TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return CString::FromUtf8(status == 0 && name ? name.get() : type.name());
}

CString HeadlessUi::Describe(const Expectation& e) {
    switch (e.kind) {
        case Expectation::Kind::Message:
            return e.checkText ? u"message box \"" + e.text + u"\"" : CString(u"a message box");
        case Expectation::Kind::Modal:
            return e.what;
        case Expectation::Kind::Color:
            return u"the colour dialog";
    }
    return CString();
}

void HeadlessUi::ExpectMessage(int answer) {
    Expectation e;
    e.kind = Expectation::Kind::Message;
    e.answer = answer;
    m_expected.push_back(std::move(e));
}

void HeadlessUi::ExpectMessage(const CString& text, int answer) {
    Expectation e;
    e.kind = Expectation::Kind::Message;
    e.checkText = true;
    e.text = text;
    e.answer = answer;
    m_expected.push_back(std::move(e));
}

void HeadlessUi::AddModal(const CString& what, std::function<bool(CWnd&)> matches,
                          DialogPlay play) {
    Expectation e;
    e.kind = Expectation::Kind::Modal;
    e.what = u"dialog of class " + what;
    e.matches = [matches = std::move(matches)](ModalRequest& r) { return matches(r.Window()); };
    e.play = std::move(play);
    m_expected.push_back(std::move(e));
}

void HeadlessUi::ExpectModal(DialogPlay play) {
    Expectation e;
    e.kind = Expectation::Kind::Modal;
    e.what = u"a dialog";
    e.matches = [](ModalRequest&) { return true; };
    e.play = std::move(play);
    m_expected.push_back(std::move(e));
}

void HeadlessUi::ExpectModal(UINT templateId, DialogPlay play) {
    Expectation e;
    e.kind = Expectation::Kind::Modal;
    e.what.Format(u"dialog %u", templateId);
    e.matches = [templateId](ModalRequest& r) { return r.TemplateId() == templateId; };
    e.play = std::move(play);
    m_expected.push_back(std::move(e));
}

void HeadlessUi::ExpectColorDialog(ColorPlay play) {
    Expectation e;
    e.kind = Expectation::Kind::Color;
    e.colorPlay = std::move(play);
    m_expected.push_back(std::move(e));
}

int HeadlessUi::MessageBox(const CString& text, const CString& caption, UINT type) {
    m_boxes.push_back({text, caption, type});
    const UINT buttons = type & MB_TYPEMASK;
    const int safe = buttons == MB_YESNO ? IDNO : (buttons == MB_OK ? IDOK : IDCANCEL);
    if (m_expected.empty() || m_expected.front().kind != Expectation::Kind::Message) {
        ReportFailure(u"Unexpected message box: \"" + text + u"\"" +
                      (m_expected.empty()
                           ? CString()
                           : u" where " + Describe(m_expected.front()) + u" was expected"));
        return safe;
    }
    Expectation e = std::move(m_expected.front());
    m_expected.pop_front();
    if (e.checkText && e.text != text) {
        ReportFailure(u"Message box shows \"" + text + u"\" where \"" + e.text +
                      u"\" was expected");
    }
    return e.answer;
}

int HeadlessUi::Decline(ModalRequest& request) {
    if (!request.Create()) {
        return -1;
    }
    if (request.IsOpen()) {
        PressEscape(request.Root());
    }
    if (request.IsOpen()) {
        request.ForceEnd(IDCANCEL);
    }
    return request.Result();
}

int HeadlessUi::RunModal(ModalRequest& request) {
    const CString shown = u"dialog \"" + request.Caption() + u"\"";
    if (m_expected.empty() || m_expected.front().kind != Expectation::Kind::Modal) {
        ReportFailure(u"Unexpected " + shown +
                      (m_expected.empty()
                           ? CString()
                           : u" where " + Describe(m_expected.front()) + u" was expected"));
        return Decline(request);
    }
    Expectation e = std::move(m_expected.front());
    m_expected.pop_front();
    if (!e.matches(request)) {
        ReportFailure(shown + u" was shown where " + e.what + u" was expected");
        return Decline(request);
    }
    if (!request.Create()) {
        ReportFailure(shown + u" could not be created");
        return -1;
    }
    const auto reporter = [this](const CString& problem) { ReportFailure(problem); };
    DialogDriver driver(request, reporter);
    if (request.IsOpen()) {
        PaintPendingWindows(request.Root());
    }
    const int answer = e.play(driver);
    if (request.IsOpen()) {
        if (answer == IDOK) {
            driver.PressOk();
        } else if (answer == IDCANCEL) {
            driver.PressCancel();
        } else if (answer != 0) {
            CString problem;
            problem.Format(u"The play of %s answered %d, which is neither IDOK, IDCANCEL nor 0",
                           shown, answer);
            ReportFailure(problem);
        }
    }
    if (request.IsOpen()) {
        ReportFailure(shown + u" was left open by its play; it is cancelled");
        PressEscape(request.Root());
        if (request.IsOpen()) {
            request.ForceEnd(IDCANCEL);
        }
    }
    return request.Result();
}

bool HeadlessUi::ChooseColor(ColorRequest& request) {
    if (m_expected.empty() || m_expected.front().kind != Expectation::Kind::Color) {
        ReportFailure(u"Unexpected colour dialog" +
                      (m_expected.empty()
                           ? CString()
                           : u" where " + Describe(m_expected.front()) + u" was expected"));
        return false;
    }
    Expectation e = std::move(m_expected.front());
    m_expected.pop_front();
    const auto reporter = [this](const CString& problem) { ReportFailure(problem); };
    const COLORREF initial = request.color;
    ColorDialogDriver driver(request, reporter);
    const int answer = e.colorPlay(driver);
    if (answer == IDOK) {
        return true;
    }
    if (answer != IDCANCEL) {
        CString problem;
        problem.Format(
            u"The play of the colour dialog answered %d, which is neither IDOK nor "
            u"IDCANCEL; it is cancelled",
            answer);
        ReportFailure(problem);
    }
    request.color = initial;
    return false;
}

void HeadlessUi::DisplayHelp(const CString& helpFile, long contextId) {
    m_help.push_back({helpFile, contextId});
}

void HeadlessUi::OnUiEvent(const UiEvent& event) {
    m_events.push_back(event);
}

std::vector<std::string> HeadlessUi::EventLog() const {
    std::vector<std::string> log;
    log.reserve(m_events.size());
    for (const UiEvent& e : m_events) {
        log.push_back(e.Describe());
    }
    return log;
}

void HeadlessUi::Verify() {
    for (const auto& e : m_expected) {
        if (e.kind == Expectation::Kind::Message) {
            ReportFailure(u"Expected message box was not shown" +
                          (e.checkText ? u": \"" + e.text + u"\"" : CString()));
        } else {
            ReportFailure(u"Expected " + Describe(e) + u" was not shown");
        }
    }
    m_expected.clear();
}
