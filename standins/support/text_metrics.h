#pragma once
// How wide and how tall a text is in a named font, measured with that font's real metrics: the
// advance width of each character and the kerning between pairs, read from the font's file with
// FreeType. A drawing names the fonts of an office suite; this machine has their metric twins,
// free fonts drawn to the same widths (Carlito for Calibri, Liberation Sans for Arial, ...), and
// every reader of the drawing that lacks the named font shows the twin. A font is measured with
// the font itself where fontconfig finds it, else with its twin; a font that has neither is an
// error, never measured with some other font.
//
//     const TextMetrics& calibri = TextMetrics::For("Calibri");  // throws TextMetricsError
//     const TextExtent size = calibri.Measure("S1\nCharge", 9.0);  // points

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace text_metrics {

class TextMetricsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A block of text lines, in points.
struct TextExtent {
    double width = 0;   // the widest line
    double height = 0;  // the lines, each one line height
    int lines = 0;
};

// The free font with the metrics of a named one ("Calibri" -> "Carlito"); the name itself for a
// font without a known twin.
std::string MetricTwin(std::string_view family);

class TextMetrics {
public:
    // The metrics of a font family, loaded once for the process and kept; thread-safe.
    static const TextMetrics& For(std::string_view family);

    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The family asked for, and the family and file measured with.
    const std::string& family() const { return m_family; }
    const std::string& measuredFamily() const { return m_measuredFamily; }
    const std::string& file() const { return m_file; }

    // The advance width of one line of UTF-8 text (line breaks count as nothing), in points at
    // the size given in points.
    double LineWidth(std::string_view line, double sizePoints) const;
    // The lines of a text (broken at CR, LF and CR LF), each line height apart.
    TextExtent Measure(std::string_view text, double sizePoints) const;
    // The distance from one line's baseline to the next's: Visio's single spacing, 1.2 times
    // the size.
    static double LineHeight(double sizePoints) { return 1.2 * sizePoints; }
    // How far the font rises above the baseline and falls below it, in points at the size.
    double Ascent(double sizePoints) const;
    double Descent(double sizePoints) const;

private:
    struct Face;
    TextMetrics(std::string family, std::string measuredFamily, std::string file,
                std::unique_ptr<Face> face);

    std::string m_family;
    std::string m_measuredFamily;
    std::string m_file;
    std::unique_ptr<Face> m_face;
};

}  // namespace text_metrics
