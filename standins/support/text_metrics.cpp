#include "standins/support/text_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "standins/support/font_files.h"

namespace text_metrics {

namespace {

struct Twin {
    std::string_view family;
    std::string_view twin;
};

constexpr std::array<Twin, 6> kTwins = {{
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

// The next code point of UTF-8 text; a byte that starts no valid sequence counts as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace

struct TextMetrics::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_Byte> bytes;  // the font file, which FreeType reads in place
    double unitsPerEm = 1000;
    std::mutex mutex;  // FreeType's face is not to be used by two threads at once
    // Per code point: the glyph and its advance in font units.
    mutable std::unordered_map<char32_t, std::pair<FT_UInt, FT_Pos>> glyphs;

    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    std::pair<FT_UInt, FT_Pos> Glyph(char32_t cp) {
        if (auto it = glyphs.find(cp); it != glyphs.end()) {
            return it->second;
        }
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        FT_Pos advance = 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            advance = face->glyph->metrics.horiAdvance;
        }
        return glyphs[cp] = {index, advance};
    }
};

bool SameFamily(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string MetricTwin(std::string_view family) {
    for (const Twin& t : kTwins) {
        if (SameFamily(t.family, family)) {
            return std::string(t.twin);
        }
    }
    return std::string(family);
}

const TextMetrics& TextMetrics::For(std::string_view family) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TextMetrics>, std::less<>> loaded;
    const std::lock_guard lock(mutex);
    if (auto it = loaded.find(family); it != loaded.end()) {
        return *it->second;
    }
    std::string measured(family);
    FontFace found = FindFontFace(measured);
    if (found.file.empty()) {
        measured = MetricTwin(family);
        found = FindFontFace(measured);
    }
    if (found.file.empty()) {
        throw TextMetricsError(
            "No font on this machine has the metrics of \"" + std::string(family) + "\"" +
            (measured != family ? " (its twin \"" + measured + "\" is not installed)" : ""));
    }
    const std::string& file = found.file;
    auto face = std::make_unique<Face>();
    // Read whole, by a path that keeps every character of the name on any system.
    std::ifstream in(std::filesystem::path(std::u8string_view(
                         reinterpret_cast<const char8_t*>(file.data()), file.size())),
                     std::ios::binary);
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || face->bytes.empty() || FT_Init_FreeType(&face->library) != 0 ||
        FT_New_Memory_Face(face->library, face->bytes.data(),
                           static_cast<FT_Long>(face->bytes.size()), found.index,
                           &face->face) != 0 ||
        face->face->units_per_EM == 0) {
        throw TextMetricsError("The font file " + file + " of \"" + measured + "\" cannot be read");
    }
    face->unitsPerEm = face->face->units_per_EM;
    auto metrics = std::unique_ptr<TextMetrics>(
        new TextMetrics(std::string(family), measured, file, std::move(face)));
    const TextMetrics& result = *metrics;
    loaded.emplace(std::string(family), std::move(metrics));
    return result;
}

TextMetrics::TextMetrics(std::string family, std::string measuredFamily, std::string file,
                         std::unique_ptr<Face> face)
    : m_family(std::move(family)),
      m_measuredFamily(std::move(measuredFamily)),
      m_file(std::move(file)),
      m_face(std::move(face)) {}

TextMetrics::~TextMetrics() = default;

double TextMetrics::LineWidth(std::string_view line, double sizePoints) const {
    const std::lock_guard lock(m_face->mutex);
    const bool kerning = FT_HAS_KERNING(m_face->face);
    FT_Pos units = 0;
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t cp = NextCodePoint(line, i);
        if (cp == U'\r' || cp == U'\n') {
            previous = 0;
            continue;
        }
        const auto [glyph, advance] = m_face->Glyph(cp);
        units += advance;
        if (kerning && previous != 0 && glyph != 0) {
            FT_Vector delta{};
            if (FT_Get_Kerning(m_face->face, previous, glyph, FT_KERNING_UNSCALED, &delta) == 0) {
                units += delta.x;
            }
        }
        previous = glyph;
    }
    return static_cast<double>(units) * sizePoints / m_face->unitsPerEm;
}

TextExtent TextMetrics::Measure(std::string_view text, double sizePoints) const {
    TextExtent extent;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        extent.width = std::max(extent.width, LineWidth(line, sizePoints));
        ++extent.lines;
        if (end == std::string_view::npos) {
            break;
        }
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    extent.height = extent.lines * LineHeight(sizePoints);
    return extent;
}

double TextMetrics::Ascent(double sizePoints) const {
    return static_cast<double>(m_face->face->ascender) * sizePoints / m_face->unitsPerEm;
}

double TextMetrics::Descent(double sizePoints) const {
    return -static_cast<double>(m_face->face->descender) * sizePoints / m_face->unitsPerEm;
}

}  // namespace text_metrics

// fontconfig keeps its configuration and caches, and Graphviz its context, plugins and some of
// a graph's data, for the life of the process, in ways the leak checker cannot follow; every
// program that measures texts (the add-ons, their tests) tells the leak checker of sanitizing
// builds not to report them. Without the leak checker the function is never called.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libgvc.so\n"
           "leak:libcgraph.so\n"
           "leak:libcdt.so\n"
           "leak:libpathplan.so\n"
           "leak:libgvplugin_\n";
}

// ... and not to list them when a program ends, so that a program's standard error holds only
// what it says itself.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
