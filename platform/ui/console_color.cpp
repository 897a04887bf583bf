#include "platform/ui/console_color.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

ConsoleColorSession::ConsoleColorSession(ColorRequest& request, ConsoleCommandSource& commands,
                                         std::FILE* out)
    : ConsoleSession(commands, out),
      m_request(request),
      m_driver(request, [this](const CString& problem) { m_problem = problem.ToUtf8(); }) {}

bool ConsoleColorSession::Run() {
    Print("\n--- Color ---\n" + Listing());
    if (Interactive()) {
        Print(
            "Pick a colour with color R G B or color #RRGGBB (help lists the commands); ok or "
            "cancel closes the dialog.");
    }
    Play();
    Print(m_confirmed ? "\"Color\" closed: OK, " + FormatColor(m_driver.Picked()) + "."
                      : std::string("\"Color\" closed: Cancel."));
    return m_confirmed;
}

void ConsoleColorSession::End(bool confirmed) {
    m_done = true;
    m_confirmed = confirmed;
    if (!confirmed) {
        m_request.color = m_driver.InitialColor();
    }
}

std::string ConsoleColorSession::Listing() const {
    std::string text = "Colour dialog:\n  colour  " + FormatColor(m_driver.Picked()) +
                       "  (started from " + FormatColor(m_driver.InitialColor()) + ")\n";
    for (int row = 0; row < 2; ++row) {
        text += row == 0 ? "  custom " : "         ";
        for (int slot = row * 8; slot < row * 8 + 8; ++slot) {
            text += (slot < 9 ? "  " : " ") + std::to_string(slot + 1) + " " +
                    FormatColor(m_request.customColors[slot]);
        }
        text += "\n";
    }
    if ((m_request.flags & CC_PREVENTFULLOPEN) != 0) {
        text += "  (custom colours cannot be defined here)\n";
    }
    return text;
}

std::string ConsoleColorSession::Execute(const ConsoleCommand& command) {
    const std::string& name = command.name;
    const std::string first = command.args.empty() ? std::string() : Lower(command.args[0].text);
    if (name == "list") {
        Print(Listing());
    } else if (name == "ok" || (name == "press" && first == "ok") ||
               (name == "key" && first == "enter")) {
        End(true);
    } else if (name == "cancel" || name == "close" || (name == "press" && first == "cancel") ||
               (name == "key" && first == "escape")) {
        End(false);
    } else if (name == "press") {
        return "The colour dialog's buttons are OK and Cancel";
    } else if (name == "key") {
        return "The colour dialog offers no help";
    } else if (name == "color") {
        std::string error;
        COLORREF color = 0;
        if (first == "custom") {
            color = m_driver.CustomColor(*ParseNumberWord(command.args[1].text, 1, 16) - 1);
        } else if (const auto parsed = ParseColorWords(command.args, &error)) {
            color = *parsed;
        } else {
            return error;
        }
        m_driver.Pick(color);
        Print("  colour  " + FormatColor(m_driver.Picked()));
    } else if (name == "custom") {
        std::string error;
        const int slot = *ParseNumberWord(command.args[0].text, 1, 16) - 1;
        const auto color = ParseColorWords(std::span(command.args).subspan(1), &error);
        if (!color) {
            return error;
        }
        m_problem.clear();
        m_driver.DefineCustomColor(slot, *color);
        if (!m_problem.empty()) {
            return m_problem;
        }
        Print("  custom  " + std::to_string(slot + 1) + " " +
              FormatColor(m_driver.CustomColor(slot)));
    } else {
        return "\"" + name + "\" is not a command of the colour dialog";
    }
    return std::string();
}
