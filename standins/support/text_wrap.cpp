/*
 * Breaks a text into lines that fit a block's width. WrapText takes the paragraphs that TextLines
 * yields, packs words onto a line for as long as the measured width allows, and lets FittingPart
 * cut a word that is too wide by itself. When the font cannot be measured, the paragraphs come
 * back as they are.
 */
#include "standins/support/text_wrap.h"

#include "standins/support/text_metrics.h"

namespace text_metrics {

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF is one break: the LF is stepped over here, or it would add an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    // Added even when empty, so an empty text gives one empty line and "a\n" gives "a" and "".
    lines.push_back(current);
    return lines;
}

namespace {

// The longest start of word, one character at least, that fits the width.
std::size_t FittingPart(const TextMetrics& metrics, const std::string& word, double size,
                        double width) {
    // The first character's bytes: a cut never falls inside a character.
    std::size_t first = 1;
    while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80) {
        ++first;
    }
    std::size_t cut = word.size();
    // Dropping one byte may land on a UTF-8 continuation byte (10xxxxxx), so the inner loop goes
    // on back to the start of that character.
    while (cut > first && metrics.LineWidth(std::string_view(word).substr(0, cut), size) > width) {
        --cut;
        while (cut > first && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    return cut;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, const std::string& font,
                                  double sizePoints, double widthPoints) {
    const TextMetrics* metrics = nullptr;
    try {
        metrics = &TextMetrics::For(font.empty() ? "Calibri" : font);
    } catch (const TextMetricsError&) {
        return TextLines(text);
    }
    // The small tolerance keeps a line exactly as wide as the block from being broken by rounding.
    const auto fits = [&](const std::string& line) {
        return metrics->LineWidth(line, sizePoints) <= widthPoints + 1e-9;
    };
    std::vector<std::string> lines;
    for (const std::string& paragraph : TextLines(text)) {
        std::string line;
        bool started = false;
        std::size_t at = 0;
        // With "ab cd" at goes 0, 3, 6 and stops. The <= gives an empty paragraph its one pass and
        // so its one empty line.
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
            while (!fits(line) &&
                   FittingPart(*metrics, line, sizePoints, widthPoints) < line.size()) {
                // The cut is at least one character, so the line shrinks on each pass; a single
                // character wider than the block stays whole and ends the loop. What is left over
                // may still take the next word.
                const std::size_t cut = FittingPart(*metrics, line, sizePoints, widthPoints);
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace text_metrics
