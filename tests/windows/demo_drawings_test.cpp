// The drawings daderud-vis.exe's diagrams leave under Wine, with Visio started through ole32 and
// the add-ons run by it as Windows programs, held part for part to the drawings the Linux build
// draws from the same demo (linux_demo_drawings.sh, run before this program).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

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

// Where two texts first differ, with what stands around it in each.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at byte " + std::to_string(at) + ":\n  Windows: " + a.substr(from, 200) +
           "\n  Linux:   " + b.substr(from, 200);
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
        ASSERT_EQ(0, run.status) << d.drawing << "\n" << run.output;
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
            EXPECT_TRUE(bytes == expected)
                << d.drawing << " " << name << " " << FirstDifference(bytes, expected);
        }
    }
}

}  // namespace
