#pragma once
// The stand-in's log: one line for each thing it does (start, each call it serves with its
// arguments and answer, each add-on run with its argument and exit status, quit), appended to
// the file named by the setting DADERUD_VISIO_LOG. Every line starts with the process number,
// so the starts and calls of several runs can be told apart in one file:
//
//     4711 start /Automation -Embedding
//     4711 call Application.AddonPaths get -> 0x00000000
//     4711 run "Daderud 38.0 EquipmentDiagrams" "C:\\Program Files\\Daderud\\" -> exit 0
//
// Texts are quoted with \\, \", \n, \r, \t and \xHH / \uHHHH escapes, so one line stays one
// line. Without the setting nothing is written.

#include <optional>
#include <string>
#include <string_view>

namespace visio_standin {

class CallLog {
public:
    // The log file named by DADERUD_VISIO_LOG, if any.
    static CallLog FromSettings();
    explicit CallLog(std::optional<std::string> file);

    // Appends one line (the process number is put in front).
    void Write(std::string_view line) const;

private:
    std::optional<std::string> m_file;
};

// A text quoted as the log writes it.
std::string QuoteForLog(std::u16string_view text);

}  // namespace visio_standin
