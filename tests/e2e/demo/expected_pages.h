#pragma once
// What the demo's equipment diagram must show, page by page, worked out from the project file
// alone, and what a page of a drawing shows, counted the same way.

#include <string>
#include <vector>

#include "standins/visio/drawing/drawing.h"
#include "tests/e2e/demo/demo_machine.h"

namespace demo_test {

// What a page of the equipment diagram must show.
struct ExpectedPage {
    std::string name;
    long boxes = 0;       // items, inventories and the title box
    long connectors = 0;  // streams, combined per kind and ends
    long freeBegins = 0;  // utilities, which come from no box
    long texts = 0;       // every box and line has one, and the header
};

// One page per process of the project file, in process order.
std::vector<ExpectedPage> ExpectedPages(const DemoMachine& m);

// What a page of a drawing holds: boxes (the header left out), lines, and the line ends glued
// to a box.
struct DrawnPage {
    long boxes = 0;
    long lines = 0;
    long gluedBegins = 0;
    long gluedEnds = 0;
};
DrawnPage CountDrawn(const drawing::DrawingPage& page);

}  // namespace demo_test
