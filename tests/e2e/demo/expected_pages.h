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
    long boxes = 0;       // items, inventories, the title box and the composition labels
    long connectors = 0;  // streams, combined per kind and ends
    long labels = 0;      // connectors whose streams carry components: all kinds show them
    long freeBegins = 0;  // utilities, which come from no box
    long texts = 0;       // every box and line has one, and the header
};

// One page per process of the project file, in process order.
std::vector<ExpectedPage> ExpectedPages(const DemoMachine& m);

// What a page of a drawing holds: boxes (the header left out; composition labels among them),
// lines (leaders left out), the line ends glued to a box, and the leaders that tie composition
// labels to their lines.
struct DrawnPage {
    long boxes = 0;
    long labels = 0;
    long lines = 0;
    long leaders = 0;
    long gluedBegins = 0;
    long gluedEnds = 0;
};
DrawnPage CountDrawn(const drawing::DrawingPage& page);

}  // namespace demo_test
