#include "platform/registry/reg_question.h"

#include <cctype>
#include <optional>

#include "platform/afx/settings.h"

namespace {

// Yes, No, or nothing for a word that is neither.
std::optional<bool> ParseYesNo(const std::string& word) {
    std::string w;
    for (char c : word) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (w == "y" || w == "yes") {
        return true;
    }
    if (w == "n" || w == "no") {
        return false;
    }
    return std::nullopt;
}

}  // namespace

bool TerminalQuestion::operator()(const std::string& question) const {
    std::ostream& out = *m_out;
    if (!m_interactive) {
        std::optional<bool> answer;
        if (auto setting = GetSetting("DADERUD_ANSWER")) {
            answer = ParseYesNo(*setting);
        }
        const bool yes = answer.value_or(false);
        out << question << " [Yes/No] " << (yes ? "Yes" : "No") << " (no terminal)\n";
        return yes;
    }
    for (;;) {
        out << question << " [Yes/No] " << std::flush;
        std::string line;
        if (!std::getline(*m_in, line)) {
            out << "\n";
            return false;
        }
        if (const std::optional<bool> answer = ParseYesNo(line)) {
            return *answer;
        }
    }
}
