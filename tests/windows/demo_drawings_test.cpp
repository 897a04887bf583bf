// The drawings daderud-vis.exe's diagrams leave under Wine, with Visio started through ole32 and
// the add-ons run by it as Windows programs, held part for part to the drawings the Linux build
// draws from the same demo (linux_demo_drawings.sh, run before this program).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/windows/windows_demo.h"

namespace {

using daderud_test::VisRun;
using daderud_test::WindowsDemo;

// The parts of a drawing package by name; fails the test when it cannot be read.
std::map<std::string, std::string> PackageParts(const std::filesystem::path& file) {
    std::map<std::string, std::string> parts;
    int error = 0;
    const std::string name = file.string();
    zip_t* archive = zip_open(name.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << name << " (libzip error " << error << ")";
        return parts;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_file_t* part = nullptr;
        if (zip_stat_index(archive, i, 0, &stat) != 0 ||
            (part = zip_fopen_index(archive, i, 0)) == nullptr) {
            ADD_FAILURE() << name << ": part " << i << " cannot be read";
            continue;
        }
        std::string bytes(stat.size, '\0');
        const zip_int64_t read = zip_fread(part, bytes.data(), stat.size);
        zip_fclose(part);
        EXPECT_EQ(static_cast<zip_int64_t>(stat.size), read) << name << ": " << stat.name;
        parts[stat.name] = bytes;
    }
    zip_close(archive);
    return parts;
}

// The number that starts at a digit, or at a minus before one, of a text: its length, 0 when
// none starts there.
std::size_t NumberAt(const std::string& text, std::size_t at) {
    const auto digit = [&](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    std::size_t end = at;
    if (end < text.size() && text[end] == '-') {
        ++end;
    }
    if (!digit(end)) {
        return 0;
    }
    while (digit(end)) {
        ++end;
    }
    if (end < text.size() && text[end] == '.' && digit(end + 1)) {
        for (++end; digit(end);) {
            ++end;
        }
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) {
            ++exponent;
        }
        if (digit(exponent)) {
            for (end = exponent; digit(end);) {
                ++end;
            }
        }
    }
    return end - at;
}

// Where two parts differ, with what stands around it in each; empty when they are alike. The
// parts are alike when they are the same bytes but for numbers with a fraction or an exponent
// that differ in their last places only (by no more than 1e-12 of their size, at least 1e-12):
// the layout engine, built for each system over that system's C runtime, answers some numbers
// one unit in the last place apart (a node 0.83333333333333337 inch wide under Wine,
// 0.83333333333333326 on Linux), the places worked out from them differ by a few units in the
// last place, and the drawing writes the shortest text that reads back as each (0 for one,
// 1.7763568394002505e-15 for the other). Numbers whole on both sides (identifiers, counts,
// names) must be the same text.
std::string Difference(const std::string& windows, const std::string& linux) {
    std::size_t a = 0, b = 0;
    while (a < windows.size() || b < linux.size()) {
        const std::size_t na = NumberAt(windows, a), nb = NumberAt(linux, b);
        const bool before = a > 0 && std::isalnum(static_cast<unsigned char>(windows[a - 1]));
        if (na > 0 && nb > 0 && !before) {
            const std::string x = windows.substr(a, na), y = linux.substr(b, nb);
            const bool fraction = (x + y).find_first_of(".eE") != std::string::npos;
            const double u = std::strtod(x.c_str(), nullptr), v = std::strtod(y.c_str(), nullptr);
            if (x == y || (fraction && std::fabs(u - v) <= 1e-12 * std::max(1.0, std::fabs(v)))) {
                a += na;
                b += nb;
                continue;
            }
        } else if (a < windows.size() && b < linux.size() && windows[a] == linux[b]) {
            ++a;
            ++b;
            continue;
        }
        const std::size_t from = std::min(a, b) > 80 ? 80 : std::min(a, b);
        return "at byte " + std::to_string(a) + ":\n  Windows: " + windows.substr(a - from, 200) +
               "\n  Linux:   " + linux.substr(b - from, 200);
    }
    return "";
}

// What a drawing holds: its pages (visio/pages/), their masters, themes and the document's
// sheet, every part but the package's own properties (docProps/: when and by what program it
// was written).
std::map<std::string, std::string> DrawingParts(const std::filesystem::path& file) {
    std::map<std::string, std::string> parts = PackageParts(file);
    std::erase_if(parts, [](const auto& part) { return part.first.rfind("docProps/", 0) == 0; });
    return parts;
}

// The diagrams drawn under Wine, part for part the drawings the Linux build draws from the same
// demo.
TEST_F(WindowsDemo, TheDiagramsAreTheDrawingsOfTheLinuxBuild) {
    MakeDemo();
    const struct {
        std::vector<std::u16string> args;
        std::filesystem::path drawing;  // in the project folder
    } diagrams[] = {
        {{u"equipment", u"--answer", u"yes"}, "work/Riverside_Equipment_Diagram.vsd"},
        {{u"block", u"--process", u"1"}, "Process_1_Block_Diagram.vsd"},
        {{u"block", u"--step", u"101"}, "Step_101_Block_Diagram.vsd"},
    };
    for (const auto& d : diagrams) {
        const VisRun run = Vis(d.args);
        ASSERT_EQ(0, run.status) << d.drawing << "\n" << run.output << Logs();
        const auto windows = DrawingParts(Project() / d.drawing);
        const auto linux =
            DrawingParts(std::filesystem::path(DADERUD_LINUX_DRAWINGS) / d.drawing.filename());
        ASSERT_FALSE(linux.empty()) << d.drawing;
        std::vector<std::string> names, linuxNames;
        for (const auto& [name, bytes] : windows) {
            names.push_back(name);
        }
        for (const auto& [name, bytes] : linux) {
            linuxNames.push_back(name);
        }
        ASSERT_EQ(linuxNames, names) << d.drawing;
        EXPECT_THAT(names, testing::Contains("visio/pages/page1.xml")) << d.drawing;
        for (const auto& [name, bytes] : windows) {
            const std::string& expected = linux.at(name);
            EXPECT_EQ("", Difference(bytes, expected)) << d.drawing << " " << name;
        }
    }
}

}  // namespace
