// daderud-drawing-check: reads saved drawings and prints, per page, how many pairs of shapes
// show each defect (drawing_check.h), as a table; with --list, each finding as well. Exits 0
// when it read every file, 1 when --zero was given and a defect was found, 2 when a file could
// not be read. With --dot, a last row gives the crossings of dot's layout of each page's graph
// (dot_baseline.h), run in a temporary folder.
//
//     daderud-drawing-check [--list] [--zero] [--dot] [--label-prefix PREFIX] FILE...

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/drawing_check/dot_baseline.h"
#include "tests/drawing_check/drawing_check.h"

int main(int argc, char** argv) {
    bool list = false;
    bool zero = false;
    bool dot = false;
    drawing_check::CheckOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--dot") {
            dot = true;
        } else if (arg == "--zero") {
            zero = true;
        } else if (arg == "--label-prefix" && i + 1 < argc) {
            options.labelPrefix = argv[++i];
        } else if (arg == "--help" || arg == "-h" || arg.starts_with("--")) {
            std::fprintf(arg.starts_with("--h") || arg == "-h" ? stdout : stderr,
                         "usage: %s [--list] [--zero] [--dot] [--label-prefix PREFIX] FILE...\n",
                         argv[0]);
            return arg.starts_with("--h") || arg == "-h" ? 0 : 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--list] [--zero] [--dot] [--label-prefix PREFIX] FILE...\n",
                     argv[0]);
        return 2;
    }
    bool found = false;
    for (const std::string& file : files) {
        std::vector<drawing_check::CheckedPage> pages;
        std::string why;
        if (!drawing_check::ReadCheckedDrawing(file, pages, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        std::vector<drawing_check::PageReport> reports;
        for (const drawing_check::CheckedPage& page : pages) {
            reports.push_back(drawing_check::CheckPage(page, options));
            for (int count : reports.back().counts) {
                found = found || count != 0;
            }
        }
        std::printf("%s\n\n", file.c_str());
        for (std::size_t p = 0; p < reports.size(); ++p) {
            std::printf("page %zu: %s\n", p + 1, reports[p].name.c_str());
        }
        std::printf("\n%s", drawing_check::DefectTable(reports).c_str());
        if (dot) {
            std::error_code ec;
            const std::filesystem::path scratch =
                std::filesystem::temp_directory_path() /
                ("daderud-drawing-check-" + std::to_string(getpid()));
            std::filesystem::create_directories(scratch, ec);
            std::printf("| line crossings in dot's layout of the same graph |");
            for (const drawing_check::CheckedPage& page : pages) {
                int crossings = 0;
                if (!drawing_check::DotCrossings(page, "dot", scratch.string(), crossings, why,
                                                 options)) {
                    std::fprintf(stderr, "%s\n", why.c_str());
                    std::filesystem::remove_all(scratch, ec);
                    return 2;
                }
                std::printf(" %d |", crossings);
            }
            std::printf("\n");
            std::filesystem::remove_all(scratch, ec);
        }
        if (list) {
            std::printf("\n%s", drawing_check::FindingList(pages, reports).c_str());
        }
        std::printf("\n");
    }
    return zero && found ? 1 : 0;
}
