#pragma once
// How wide a text is in the font a drawing names, as the readers of the drawing set it: a font
// found on this machine by its name, or by the name of a font drawn to the same widths (Carlito
// for Calibri, Caladea for Cambria, the Liberation fonts for Arial, Times New Roman and Courier
// New), measured from its advance widths.

#include <memory>
#include <string>
#include <string_view>

namespace drawing_check {

class FontMetrics {
public:
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The width of a line of UTF-8 text, in inches, at size inches, in the font of this name;
    // false with the reason when no such font, nor one of the same widths, is on this machine.
    bool Width(const std::string& font, std::string_view text, double size, double& width,
               std::string& why);
    // The file that stands for the font of this name, empty when there is none.
    std::string FileOf(const std::string& font);

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

// The font measured for a name: a font of the same widths where this machine is unlikely to
// have the named one.
std::string MetricFamily(const std::string& font);

}  // namespace drawing_check
