#pragma once
// The console backend for one test, without a terminal: installed on construction, removed on
// destruction; what it prints goes to a temporary file that the test reads back, and the dialog
// script and the answers come from the test.

#include <cstdio>
#include <string>

#include "platform/ui/console_ui.h"

namespace daderud_test {

class ConsoleUser {
public:
    ConsoleUser();
    ~ConsoleUser();
    ConsoleUser(const ConsoleUser&) = delete;
    ConsoleUser& operator=(const ConsoleUser&) = delete;

    ConsoleUi& Ui() { return m_ui; }
    // Sets the dialog script from this text (named "script" in messages); fails the test when
    // the console refuses it.
    void Script(const std::string& text);
    // Everything the console has printed so far.
    std::string Printed() const;

private:
    std::FILE* m_in;
    std::FILE* m_out;
    ConsoleUi m_ui;
    ScopedUiOverride m_override;
};

}  // namespace daderud_test
