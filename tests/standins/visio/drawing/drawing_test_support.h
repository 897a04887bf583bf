#pragma once
// What the drawing tests share: a drawing that uses every feature of the file, the parts of a
// saved package, and packages changed part by part (to damage them).

#include <pugixml.hpp>

#include <map>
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

}  // namespace drawing_test
