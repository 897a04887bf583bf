#pragma once
// Screenshot comparison against reference images kept with the tests. Two images match when
// they have the same size and at most a small share of their pixels differ by more than a
// small amount in any channel (font rasterisation may move a few pixels). On a mismatch, or
// when the reference is missing, the actual image (and a difference image) is written into the
// build's test output folder and its path printed. With DADERUD_UPDATE_REFERENCES set, the
// actual image replaces the reference instead.

#include <string>

#include <wx/image.h>

class wxWindow;

namespace daderud_test {

struct ImageTolerance {
    // The largest difference in one channel that still counts as the same pixel.
    int channel = 40;
    // The share of pixels that may differ by more.
    double share = 0.005;
};

// The client area of a top-level window as the screen shows it, once it has been drawn.
wxImage ScreenshotOf(wxWindow& window);

// Adds a test failure when the image does not match the reference of this name (name.png in
// the folder).
void ExpectMatchesReference(const wxImage& actual, const std::string& folder,
                            const std::string& name, ImageTolerance tolerance = {});

}  // namespace daderud_test
