// Texts measured on Windows as on Linux: the figures of the Linux build (its fontconfig lookup
// and FreeType, measured while this build was made) against this build's, whose fonts are those
// of the system's Fonts folder and of the folder "fonts" beside the program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standins/support/font_files_winapi.h"
#include "standins/support/text_metrics.h"

namespace {

namespace fs = std::filesystem;
using text_metrics::TextMetrics;

// One line of text_widths_main.cpp's output.
struct Figure {
    std::string family;
    double size = 0;
    std::string measured;
    double width = 0;
    fs::path file;
    std::string text;
};

fs::path PathOf(const std::u16string& text) {
    return fs::path(std::wstring(text.begin(), text.end()));
}

fs::path Utf8Path(const std::string& text) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::vector<Figure> ParseFigures(const std::string& output) {
    std::vector<Figure> figures;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (int k = 0; k < 5; ++k) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos) {
                break;
            }
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        fields.push_back(line.substr(start));
        if (fields.size() != 6) {
            ADD_FAILURE() << "not a figure: " << line;
            continue;
        }
        figures.push_back({fields[0], std::stod(fields[1]), fields[2], std::stod(fields[3]),
                           Utf8Path(fields[4]), fields[5]});
    }
    return figures;
}

std::vector<Figure> LinuxFigures(const std::string& family) {
    std::ifstream in(DADERUD_LINUX_TEXT_WIDTHS, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<Figure> figures;
    for (Figure& f : ParseFigures(all.str())) {
        if (f.family == family) {
            figures.push_back(std::move(f));
        }
    }
    return figures;
}

// Runs text_widths.exe for one family: its exit status and what it printed. The command
// interpreter takes off the outer pair of quotes.
int MeasureInAnotherProcess(const std::string& family, std::string& output) {
    const std::wstring command = L"\"\"" +
                                 fs::path(DADERUD_TEXT_WIDTHS_PROGRAM).make_preferred().wstring() +
                                 L"\" \"" + fs::path(family).wstring() + L"\"\"";
    FILE* pipe = ::_wpopen(command.c_str(), L"rb");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    return ::_pclose(pipe);
}

TEST(TextMetricsWindowsTest, TwinsBesideTheProgramMeasureAsOnLinux) {
    const fs::path besideProgram = PathOf(font_winapi::ProgramFolder()) / "fonts";
    for (const char* family : {"Calibri", "Arial"}) {
        SCOPED_TRACE(family);
        const std::vector<Figure> onLinux = LinuxFigures(family);
        ASSERT_FALSE(onLinux.empty());
        const TextMetrics& m = TextMetrics::For(family);
        for (const Figure& f : onLinux) {
            SCOPED_TRACE(f.text);
            EXPECT_EQ(m.measuredFamily(), f.measured);
            // The same file as the Linux build's, from the folder beside the program.
            const fs::path file = Utf8Path(m.file());
            EXPECT_EQ(file.filename(), f.file.filename());
            EXPECT_TRUE(fs::equivalent(file.parent_path(), besideProgram)) << m.file();
            EXPECT_NEAR(m.LineWidth(f.text, f.size), f.width, 1e-9 * f.width);
        }
    }
}

TEST(TextMetricsWindowsTest, AFontOfTheSystemsFontsFolderIsMeasuredWithItself) {
    // DejaVu Sans is neither beside the program nor one with a twin: until it is in the system's
    // Fonts folder it cannot be measured.
    const std::vector<Figure> onLinux = LinuxFigures("DejaVu Sans");
    ASSERT_FALSE(onLinux.empty());
    std::string output;
    EXPECT_EQ(MeasureInAnotherProcess("DejaVu Sans", output), 1);
    EXPECT_EQ(output.rfind("error\t", 0), 0u) << output;
    EXPECT_NE(output.find("DejaVu Sans"), std::string::npos) << output;

    const fs::path fonts = PathOf(font_winapi::SystemFontsFolder());
    ASSERT_FALSE(fonts.empty());
    fs::create_directories(fonts);
    const fs::path installed = fonts / "DejaVuSans.ttf";
    fs::copy_file(DADERUD_DEJAVU_SANS, installed, fs::copy_options::overwrite_existing);
    output.clear();
    EXPECT_EQ(MeasureInAnotherProcess("DejaVu Sans", output), 0) << output;
    const std::vector<Figure> onWindows = ParseFigures(output);
    ASSERT_EQ(onWindows.size(), onLinux.size()) << output;
    for (std::size_t i = 0; i < onWindows.size(); ++i) {
        SCOPED_TRACE(onLinux[i].text);
        EXPECT_EQ(onWindows[i].measured, "DejaVu Sans");
        EXPECT_EQ(onWindows[i].text, onLinux[i].text);
        EXPECT_TRUE(fs::equivalent(onWindows[i].file, installed)) << onWindows[i].file;
        EXPECT_NEAR(onWindows[i].width, onLinux[i].width, 1e-9 * onLinux[i].width);
    }
    fs::remove(installed);
}

}  // namespace
