#include "standins/visio/drawing/text_wrap.h"

#include "standins/support/text_metrics.h"
#include "standins/visio/drawing/page_picture.h"

namespace drawing {

namespace {

// The longest start of word, one character at least, that fits the width.
std::size_t FittingPart(const text_metrics::TextMetrics& metrics, const std::string& word,
                        double size, double width) {
    std::size_t cut = word.size();
    while (cut > 1 && metrics.LineWidth(std::string_view(word).substr(0, cut), size) > width) {
        --cut;
        while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
            --cut;  // never inside a character
        }
    }
    return cut;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, const std::string& font,
                                  double sizePoints, double widthPoints) {
    const text_metrics::TextMetrics* metrics = nullptr;
    try {
        metrics = &text_metrics::TextMetrics::For(font.empty() ? "Calibri" : font);
    } catch (const text_metrics::TextMetricsError&) {
        return TextLines(text);
    }
    const auto fits = [&](const std::string& line) {
        return metrics->LineWidth(line, sizePoints) <= widthPoints + 1e-9;
    };
    std::vector<std::string> lines;
    for (const std::string& paragraph : TextLines(text)) {
        std::string line;
        bool started = false;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) {
                end = paragraph.size();
            }
            std::string word = paragraph.substr(at, end - at);
            at = end + 1;
            if (!started) {
                line = word;
                started = true;
            } else if (fits(line + " " + word)) {
                line += " " + word;
                continue;
            } else {
                lines.push_back(line);
                line = word;
            }
            // A word that is wider than the block on a line of its own is cut.
            while (!fits(line) && line.size() > 1) {
                const std::size_t cut = FittingPart(*metrics, line, sizePoints, widthPoints);
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace drawing
