#include "tests/support_gui/screenshot.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support_gui/x_input.h"

namespace daderud_test {

wxImage ScreenshotOf(wxWindow& window) {
    WaitUntilDrawn(window);
    GdkWindow* gdk = gtk_widget_get_window(window.GetHandle());
    const wxSize size = window.GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y);
    if (pixbuf == nullptr) {
        ADD_FAILURE() << "The screen could not be read";
        return wxImage();
    }
    wxImage image(size.x, size.y, false);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

namespace {

std::filesystem::path OutputPath(const std::string& name, const char* suffix) {
    const std::filesystem::path dir = DADERUD_GUI_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    return dir / (name + suffix + ".png");
}

void Save(const wxImage& image, const std::filesystem::path& path) {
    if (!image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG)) {
        ADD_FAILURE() << "Could not write " << path;
    }
}

}  // namespace

void ExpectMatchesReference(const wxImage& actual, const std::string& folder,
                            const std::string& name, ImageTolerance tolerance) {
    ASSERT_TRUE(actual.IsOk()) << "No image for " << name;
    const std::filesystem::path reference = std::filesystem::path(folder) / (name + ".png");
    if (const char* update = std::getenv("DADERUD_UPDATE_REFERENCES");
        update != nullptr && *update != '\0') {
        std::filesystem::create_directories(reference.parent_path());
        Save(actual, reference);
        return;
    }
    wxImage expected;
    if (!std::filesystem::exists(reference) ||
        !expected.LoadFile(wxString::FromUTF8(reference.string()), wxBITMAP_TYPE_PNG)) {
        const auto out = OutputPath(name, ".actual");
        Save(actual, out);
        ADD_FAILURE() << "No reference image " << reference << "; the actual image is " << out
                      << " (run with DADERUD_UPDATE_REFERENCES=1 to accept it)";
        return;
    }
    if (expected.GetSize() != actual.GetSize()) {
        const auto out = OutputPath(name, ".actual");
        Save(actual, out);
        ADD_FAILURE() << name << ": the image is " << actual.GetWidth() << "x" << actual.GetHeight()
                      << ", the reference " << expected.GetWidth() << "x" << expected.GetHeight()
                      << "; the actual image is " << out;
        return;
    }
    wxImage diff(actual.GetWidth(), actual.GetHeight());
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.GetHeight(); ++y) {
        for (int x = 0; x < actual.GetWidth(); ++x) {
            const int d = std::max({std::abs(actual.GetRed(x, y) - expected.GetRed(x, y)),
                                    std::abs(actual.GetGreen(x, y) - expected.GetGreen(x, y)),
                                    std::abs(actual.GetBlue(x, y) - expected.GetBlue(x, y))});
            worst = std::max(worst, d);
            const bool differs = d > tolerance.channel;
            differing += differs ? 1 : 0;
            const unsigned char grey = static_cast<unsigned char>(
                (actual.GetRed(x, y) + actual.GetGreen(x, y) + actual.GetBlue(x, y)) / 6 + 128);
            if (differs) {
                diff.SetRGB(x, y, 255, 0, 0);
            } else {
                diff.SetRGB(x, y, grey, grey, grey);
            }
        }
    }
    const double share = static_cast<double>(differing) /
                         (static_cast<double>(actual.GetWidth()) * actual.GetHeight());
    if (share > tolerance.share) {
        const auto out = OutputPath(name, ".actual");
        const auto marked = OutputPath(name, ".diff");
        Save(actual, out);
        Save(diff, marked);
        ADD_FAILURE() << name << ": " << differing << " pixels (" << share * 100
                      << "%) differ from the reference by more than " << tolerance.channel
                      << " (worst " << worst << "); the actual image is " << out
                      << ", the differences are marked in " << marked;
    }
}

}  // namespace daderud_test
