// Measures a table of texts in their fonts and prints one line a text:
//     family TAB size TAB measured family TAB width TAB file TAB text
// (the width in points with every digit). Built for Linux while the Windows build is made, to
// give the figures the Windows measurements are held to, and for Windows, to measure in a process
// of its own after a test has put fonts in place. With arguments, only the texts of those
// families. A family that cannot be measured prints "error" TAB the message, and the program
// exits with 1.

#include <cstdio>
#include <string>
#include <vector>

#include "standins/support/text_metrics.h"

namespace {

struct Case {
    const char* family;
    double size;
    const char* text;
};

// Kerned pairs, digits, wide and narrow letters, characters beyond ASCII, several sizes.
constexpr Case kCases[] = {
    {"Calibri", 9, "S1 Charge SM-1"},
    {"Calibri", 9, "Water 1200.0 kg"},
    {"Calibri", 100, "AV Wa To Ty"},
    {"Calibri", 10, "iiii WWWW"},
    {"Calibri", 12.5,
     "\xC3\x84thanol \xE2\x82\xAC 25 \xC2\xB0"
     "C"},
    {"Arial", 9, "Nitrogen 12.5 kg"},
    {"Arial", 100, "AV Wa To Ty"},
    {"DejaVu Sans", 9, "H-301 Condenser"},
    {"DejaVu Sans", 100, "AV Wa To Ty"},
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> families(argv + 1, argv + argc);
    for (const Case& c : kCases) {
        bool wanted = families.empty();
        for (const std::string& f : families) {
            wanted = wanted || f == c.family;
        }
        if (!wanted) {
            continue;
        }
        try {
            const text_metrics::TextMetrics& m = text_metrics::TextMetrics::For(c.family);
            std::printf("%s\t%.17g\t%s\t%.17g\t%s\t%s\n", c.family, c.size,
                        m.measuredFamily().c_str(), m.LineWidth(c.text, c.size), m.file().c_str(),
                        c.text);
        } catch (const text_metrics::TextMetricsError& e) {
            std::printf("error\t%s\n", e.what());
            return 1;
        }
    }
    return 0;
}
