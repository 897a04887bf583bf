/*
 * Turns a font name into a font file through fontconfig and measures text with FreeType in the
 * font's own units. Width looks for an opened face under the name it was given. On a miss it asks
 * FileOf, which takes the family from MetricFamily and accepts a match only of that family. Files
 * and faces, and failures too, stay cached in Faces for the life of the object, so a font
 * installed later is not noticed for a name already tried. Both methods change these caches, so
 * calls on one object from several threads need a lock outside.
 */
#include "tests/drawing_check/font_metrics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cctype>
#include <map>

namespace drawing_check {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        // tolower takes only values of unsigned char or EOF; a plain char above 0x7F may be
        // negative, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The next code point of UTF-8 text; a byte that starts no character counts as itself.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        extra = 0;  // cut short: the lead byte alone
    }
    // The mask drops the length marker of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        code = (code << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    }
    // Moves on by at least one byte, even for a malformed one, so the loop in Width ends.
    at += 1 + static_cast<std::size_t>(extra);
    return code;
}

}  // namespace

std::string MetricFamily(const std::string& font) {
    static const std::map<std::string, std::string> kSameWidths = {
        {"calibri", "Carlito"},
        {"cambria", "Caladea"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    };
    // The keys are lower case and the name is lowered to meet them; a name without an entry comes
    // back as it was written.
    const auto found = kSameWidths.find(Lower(font));
    return found == kSameWidths.end() ? font : found->second;
}

struct FontMetrics::Faces {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;  // by the name asked for; null: none found
    std::map<std::string, std::string> files;

    ~Faces() {
        // Faces go before the library: FT_Done_FreeType frees the faces still open in it, so
        // closing them afterwards would touch freed memory.
        for (auto& [name, face] : faces) {
            if (face != nullptr) {
                FT_Done_Face(face);
            }
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

FontMetrics::FontMetrics() : m_faces(std::make_unique<Faces>()) {
    FT_Init_FreeType(&m_faces->library);
}

// Defined here because unique_ptr can delete Faces only where the type is complete.
FontMetrics::~FontMetrics() = default;

std::string FontMetrics::FileOf(const std::string& font) {
    if (const auto found = m_faces->files.find(font); found != m_faces->files.end()) {
        return found->second;
    }
    std::string file;
    const std::string family = MetricFamily(font);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig expects both substitutions to be made on the pattern before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* matched = nullptr;
        FcChar8* path = nullptr;
        // Only the family asked for counts: a substitute of other widths would measure wrong.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
            Lower(reinterpret_cast<const char*>(matched)) == Lower(family) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to the match, so it is copied before the match is destroyed.
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    m_faces->files[font] = file;
    return file;
}

bool FontMetrics::Width(const std::string& font, std::string_view text, double size, double& width,
                        std::string& why) {
    auto found = m_faces->faces.find(font);
    if (found == m_faces->faces.end()) {
        FT_Face face = nullptr;
        const std::string file = FileOf(font);
        // A null library, no file and a failed open all end as a null face, which is stored so
        // that later calls fail without trying again.
        if (m_faces->library == nullptr || file.empty() ||
            FT_New_Face(m_faces->library, file.c_str(), 0, &face) != 0) {
            face = nullptr;
        }
        found = m_faces->faces.emplace(font, face).first;
    }
    FT_Face face = found->second;
    if (face == nullptr) {
        why = "no font \"" + font + "\" (nor \"" + MetricFamily(font) +
              "\", drawn to its widths) is on this machine";
        return false;
    }
    double units = 0;
    FT_UInt previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const FT_UInt glyph = FT_Get_Char_Index(face, NextCodePoint(text, at));
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
            units += static_cast<double>(advance);
        }
        // Glyph 0 is the missing glyph and also the state before the first character; neither
        // kerns with what follows.
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kerning) == 0) {
                units += static_cast<double>(kerning.x);
            }
        }
        previous = glyph;
    }
    // Font units become a share of the em, then inches: 1024 units of a 2048-unit em at size 0.5
    // give 0.25.
    width = units / face->units_per_EM * size;
    return true;
}

}  // namespace drawing_check
