#include "standins/support/font_files.h"

#include <fontconfig/fontconfig.h>

#include "standins/support/text_metrics.h"

namespace text_metrics {

// fontconfig's best match for the family's regular face, kept only when it is that family.
FontFace FindFontFace(const std::string& family) {
    if (FcInit() == FcFalse) {
        throw TextMetricsError("fontconfig could not be started to find the font \"" + family +
                               "\"");
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FontFace face;
    if (match != nullptr) {
        FcChar8* found = nullptr;
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            SameFamily(reinterpret_cast<const char*>(found), family)) {
            face.file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                face.index = index;
            }
        }
        FcPatternDestroy(match);
    }
    return face;
}

}  // namespace text_metrics
