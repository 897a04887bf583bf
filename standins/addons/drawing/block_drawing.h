#pragma once
// Draws a block diagram on the first page of a drawing open in Visio, captioned with the page
// caption: a process as one block per step in the order they run, joined by arrows (labelled
// with what each step hands on when the streams report is on), with the materials each step
// takes in from inventory above it, when the vapour emissions report is on, what it releases
// to air above and right of it (a dashed arrow up to them), and, when the utilities report is
// on, the utilities it uses below it; a step as one lane per unit procedure, holding one block
// per operation in order, the operations joined by arrows through all lanes.

#include <string>

#include "src/visio/visio_wrappers.h"
#include "standins/addons/model/block_model.h"

struct BlockReports {
    long streams = 0;  // the ReportOptions versions the host handed over; 0: off
    long utilities = 0;
    long vaporEmissions = 0;
};

// What was drawn, for the program to tell: boxes (closed outlines) and lines.
struct BlockDrawingCount {
    int boxes = 0;
    int lines = 0;
};

BlockDrawingCount DrawProcessBlocks(const CVisioDocument& document, const ProcessBlocks& process,
                                    const std::string& caption, const BlockReports& reports);
BlockDrawingCount DrawStepBlocks(const CVisioDocument& document, const StepBlocks& step,
                                 const std::string& caption);
