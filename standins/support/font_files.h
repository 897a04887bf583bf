#pragma once
// Where the regular face of a font family is on this machine: on Linux as fontconfig has it, on
// Windows among the fonts of the system's Fonts folder and of a folder "fonts" beside the
// program (font_files_win.cpp).

#include <string>
#include <string_view>

namespace text_metrics {

struct FontFace {
    std::string file;  // UTF-8; empty when the family is not on this machine
    long index = 0;    // the face's place in its file (a collection holds several)
};

// The regular face of exactly that family (its name matched without letter case), never another
// family's; throws TextMetricsError when fonts cannot be looked up at all.
FontFace FindFontFace(const std::string& family);

// Whether two family names are the same family.
bool SameFamily(std::string_view a, std::string_view b);

}  // namespace text_metrics
