#include "standins/daderud/drawing_report.h"

#include <chrono>

#include "standins/visio/drawing/svg.h"
#include "standins/visio/drawing/vsdx.h"

std::vector<std::filesystem::path> WriteDrawingPreviews(const std::filesystem::path& drawing,
                                                        std::string& error) {
    drawing::Drawing saved;
    const drawing::FileResult read = drawing::LoadVsdx(drawing.string(), saved);
    if (!read.ok()) {
        error = read.message;
        return {};
    }
    std::vector<std::filesystem::path> previews;
    const std::string stem = (drawing.parent_path() / drawing.stem()).string();
    for (std::size_t i = 0; i < saved.pages.size(); ++i) {
        const std::filesystem::path svg =
            saved.pages.size() == 1 ? stem + ".svg" : stem + "-" + std::to_string(i + 1) + ".svg";
        const drawing::FileResult written =
            drawing::ExportSvg(saved.pages[i], saved.fonts, svg.string());
        if (!written.ok()) {
            error = written.message;
            return previews;
        }
        previews.push_back(svg);
    }
    return previews;
}

bool WrittenSince(const std::filesystem::path& drawing, std::filesystem::file_time_type since) {
#ifdef _WIN32
    // On Windows std::filesystem reads a file's times in whole seconds (the C runtime's stat),
    // while the clock has a finer grain: a drawing saved in the second its action started
    // would read as older than the start.
    since = std::chrono::floor<std::chrono::seconds>(since);
#endif
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(drawing, ec);
    return !ec && written >= since;
}

void ReportDrawing(const char* what, const std::filesystem::path& drawing, bool saved,
                   std::ostream& out) {
    if (!saved) {
        out << what << ": none saved (expected " << drawing.string() << ")\n";
        return;
    }
    out << what << ": " << drawing.string() << "\n";
    std::string error;
    const std::vector<std::filesystem::path> previews = WriteDrawingPreviews(drawing, error);
    for (const std::filesystem::path& p : previews) {
        out << "SVG preview: " << p.string() << "\n";
    }
    if (!error.empty()) {
        out << "No preview: " << error << "\n";
    }
}
