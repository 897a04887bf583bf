#pragma once
// Judges a saved drawing as a plant engineer looking at it would: per page, how many pairs of
// shapes show each defect that keeps a drawing from being handed on as drawn. The drawing is
// read from its file (checked_drawing.h), texts measured in the fonts they name.
//
// What the checker takes each shape for: a box is a shape with a closed outline that shows; a
// line a shape of one dimension; a leader a line without text, glued to nothing and without
// arrowheads, which ties the box at one of its ends (a label) to the line at its other end. A
// label is a box tied to a line: by the file's callout relationship, by a leader, or, for a box
// whose name starts with the label prefix, to the line nearest it. A box holds another when the
// other's outline lies within its own (a lane holds its operations); a box is no obstacle to
// what it holds, nor to the lines that start or end in what it holds.

#include <array>
#include <string>
#include <vector>

#include "tests/drawing_check/checked_drawing.h"

namespace drawing_check {

enum class Defect {
    TextOnText,           // two texts on each other
    TextOnBox,            // a text on a box it does not belong to
    LineThroughBox,       // a line through a box that is not one of its ends
    LineThroughOwnEnd,    // a line running inside a box it ends at
    LineCrossing,         // two lines crossing
    LabelFarFromLine,     // a label farther than 2 cm from its line
    LabelLongerThanLine,  // a line's own text longer than the line
    LeaderThroughBox,     // a leader through a box other than its label
    OffPage,              // a shape or its text past the page's edge
    LinesOnTop,           // two lines on top of each other for more than 5 pt
    TextCut,              // a text its block cuts: a word broken, or a box's text taller than it
    LineThroughText,      // a line through a text (its own, where that has no background)
    TextWithoutFont,      // a text that names no font
};
inline constexpr std::size_t kDefectCount = 13;

// The row title of a defect in the table.
const char* DefectTitle(Defect defect);

struct Finding {
    Defect defect = Defect::TextOnText;
    int first = 0;  // the shapes concerned (second 0 where there is one)
    int second = 0;
};

struct PageReport {
    std::string name;
    std::array<int, kDefectCount> counts{};
    std::vector<Finding> findings;

    int Count(Defect defect) const { return counts[static_cast<std::size_t>(defect)]; }
};

struct CheckOptions {
    std::string labelPrefix = "Composition.";
    double labelDistance = 2.0 / 2.54;  // inches
    double onTopLength = 5.0 / 72.0;
    double tolerance = 0.5 / 72.0;  // what the eye does not see: half a point
};

PageReport CheckPage(const CheckedPage& page, const CheckOptions& options = {});

// The labels of a page and the lines they belong to: (label, line) pairs of shape ids.
std::vector<std::pair<int, int>> Labels(const CheckedPage& page, const CheckOptions& options = {});

// Reads a drawing file and checks every page; false with the reason when it cannot be read.
bool CheckDrawingFile(const std::string& path, std::vector<PageReport>& reports, std::string& why,
                      const CheckOptions& options = {});

// The reports as a table: a row per defect, a column per page.
std::string DefectTable(const std::vector<PageReport>& reports);
// Each finding, one a line, naming the page and the shapes by number and name.
std::string FindingList(const std::vector<CheckedPage>& pages,
                        const std::vector<PageReport>& reports);

}  // namespace drawing_check
