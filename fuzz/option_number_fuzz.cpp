// The number texts of the option pages' edit fields over any input: the input read as text
// (UTF-8) is parsed, and its first eight bytes read as a double are formatted. Parsing accepts
// only ASCII digits with at most one point, as the C library reads them; and a number shown,
// accepted and shown again reads the same from then on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "src/options/option_number.h"

namespace {

bool DigitsWithOnePointAtMost(std::u16string_view text) {
    int points = 0;
    for (const char16_t ch : text) {
        if (ch == u'.') {
            ++points;
        } else if (ch < u'0' || ch > u'9') {
            return false;
        }
    }
    return !text.empty() && points <= 1;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Shown text t, accepted and shown again, is t from its second showing on.
void CheckSettles(const CString& shown) {
    const CString once = FormatOptionNumber(ParseOptionNumber(shown));
    const CString twice = FormatOptionNumber(ParseOptionNumber(once));
    FuzzRequire(once == twice, "a number shown, accepted and shown again settles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const CString text = CString::FromUtf8(raw);
    const double parsed = ParseOptionNumber(text);
    if (DigitsWithOnePointAtMost(text.view())) {
        const std::string ascii = text.ToUtf8();
        FuzzRequire(SameBits(parsed, std::strtod(ascii.c_str(), nullptr)),
                    "digits with one point at most read as the C library reads them");
    } else {
        FuzzRequire(SameBits(parsed, 0.0), "any other text reads as 0");
    }
    CheckSettles(FormatOptionNumber(parsed));

    if (size >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        const CString shown = FormatOptionNumber(value);
        FuzzRequire(!shown.IsEmpty(), "every value shows as some text");
        CheckSettles(shown);
    }
    return 0;
}
