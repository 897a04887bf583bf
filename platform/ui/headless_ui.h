#pragma once
// The headless backend, for tests: it records every message box with its text and buttons and
// answers from a queue that the test fills in advance. A box that no expectation was queued for,
// or whose text differs from the one expected, is reported through the failure reporter (a test
// run fails on it) and answered with the choice that changes nothing. Expectations left unmet
// when the backend is verified are reported too.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/ui_backend.h"

class HeadlessUi : public UiBackend {
public:
    struct Box {
        CString text;
        CString caption;
        UINT type = MB_OK;
    };

    using FailureReporter = std::function<void(const CString& problem)>;

    explicit HeadlessUi(FailureReporter reporter);
    // Verifies on destruction (see Verify).
    ~HeadlessUi() override;

    // The next box gets this answer; with a text, the box must also show exactly that text.
    void ExpectMessage(int answer);
    void ExpectMessage(const CString& text, int answer = IDOK);

    int MessageBox(const CString& text, const CString& caption, UINT type) override;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void ClearBoxes() { m_boxes.clear(); }
    // Reports every expectation that no box met, and forgets them.
    void Verify();

protected:
    void ReportFailure(const CString& problem) { m_reporter(problem); }

private:
    struct Expectation {
        std::optional<CString> text;
        int answer = IDOK;
    };

    FailureReporter m_reporter;
    std::deque<Expectation> m_expected;
    std::vector<Box> m_boxes;
};
