#include "tests/support/console_user.h"

#include <gtest/gtest.h>

#include <sstream>

namespace daderud_test {

ConsoleUser::ConsoleUser()
    : m_in(std::tmpfile()), m_out(std::tmpfile()), m_ui(m_in, m_out, false), m_override(m_ui) {}

ConsoleUser::~ConsoleUser() {
    std::fclose(m_in);
    std::fclose(m_out);
}

void ConsoleUser::Script(const std::string& text) {
    std::istringstream script(text);
    if (const auto error = m_ui.SetDialogScript(script, "script")) {
        ADD_FAILURE() << *error;
    }
}

std::string ConsoleUser::Printed() const {
    std::fflush(m_out);
    const long end = std::ftell(m_out);
    std::string text(static_cast<std::size_t>(end), '\0');
    std::rewind(m_out);
    const std::size_t read = std::fread(text.data(), 1, text.size(), m_out);
    text.resize(read);
    std::fseek(m_out, 0, SEEK_END);
    return text;
}

}  // namespace daderud_test
