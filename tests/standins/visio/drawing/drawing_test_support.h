#pragma once
// What the drawing tests share: a drawing that uses every feature of the file, the parts of a
// saved package, packages changed part by part (to damage them), and other programs run as
// real processes.

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standins/visio/drawing/drawing.h"

namespace drawing_test {

// Two pages: boxes with colours given every way a formula gives them, glued lines with a
// weight, a colour and a pattern, a text-only label, texts with line breaks and non-ASCII
// characters, a cell without a name of its own, an empty formula.
drawing::Drawing SampleDrawing();

// The parts of a package by name.
std::map<std::string, std::string> ReadParts(const std::string& packageBytes);

// A package with the same parts, less those removed, with those replaced or added.
struct PackageEdit {
    std::vector<std::string> remove;
    std::map<std::string, std::string> put;  // replaced or added, by name
};
std::string EditPackage(const std::string& packageBytes, const PackageEdit& edit);

// The Cell element named name among the children of node.
pugi::xml_node CellNamed(const pugi::xml_node& node, const char* name);

struct ToolRun {
    int status = -1;  // the exit status; -1 when the program could not run or was killed
    std::string out;
    std::string err;
};

// Runs program with args, no standard input, its output caught, in a process group of its own
// that is ended when the program returns, so that nothing it started is left running.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch);

}  // namespace drawing_test
