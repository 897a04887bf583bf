#pragma once
// The equipment diagram's side of a project's layout database: the preferences it draws with
// (VisOptions, as the options sheet stores them) and the layout it drew last (VisEquipment, one
// row per shape: equipment items, inventories, streams, and each page's own sheet).
//
// A layout moves through three steps in one run of the add-on:
// 1. Capture: the shapes of the diagram drawn last, as they stand now in Visio (the user may
//    have moved them), are stored into the saved rows with SerializeShape and CEquipSerialSave;
//    only shapes that still carry the name they were drawn with count.
// 2. Restore: a new shape takes the cells of its saved row with SerializeShape and
//    CEquipSerialLoad, so it stands where the user left it.
// 3. Store: the table is rewritten, in one transaction, with the rows of the shapes just drawn,
//    each filled with SerializeShape and CEquipSerialSave.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dao/dao.h"
#include "src/options/options.h"
#include "src/visio/visio_wrappers.h"

// A shape of a drawn diagram, as the layout names it.
struct LayoutShape {
    CVisioShape shape;
    long equipmentId = 0;  // the equipment item, or the stream of an inventory or a line
    long page = 0;         // from 1
    short shapeType = 0;   // VisEquipment's codes; 0 for a page's own sheet
    long shapeIndex = 0;   // the shape's number on its page
    std::string name;      // the name it was drawn with; lines keep Visio's
};

// The eleven cells a VisEquipment row keeps of a shape, in the order of its text columns
// (Fill_visFillBkgnd to Text_visXFormPinY), as SerializeShape addresses them; and the four of a
// page's own sheet, as SerializePage addresses them. A shape that holds these cells (held_shapes.h)
// serializes as the live shape would.
const std::vector<VisioCellAddress>& LayoutCells();
const std::vector<VisioCellAddress>& PageSheetCells();

// A shape's place as its saved row gives it, in inches, where the row's formulas are numbers.
struct SavedPlace {
    std::optional<double> pinX, pinY, width, height;
};

class LayoutStore {
public:
    // Opens the layout database, made first from the template when it does not exist yet.
    // A database that cannot be opened or made is an AddonError.
    LayoutStore(const std::filesystem::path& database, const std::filesystem::path& templateFile);
    ~LayoutStore();
    LayoutStore(const LayoutStore&) = delete;
    LayoutStore& operator=(const LayoutStore&) = delete;

    // The preferences: the defaults, with every option the table holds.
    COptions ReadOptions();

    // Step 1 from a drawing open in Visio (shapes found by page position and number), each
    // page's names and cells read in one call each where every shape is still there, shape by
    // shape where not. Answers how many shapes were captured.
    int Capture(const CVisioDocument& drawing);
    // Step 2: answers the place the row gave, or nothing when the shape has no saved row.
    std::optional<SavedPlace> Restore(CVisioShape& shape, long page, short shapeType,
                                      long equipmentId);
    // Step 3: page sheets through SerializePage, every other shape through SerializeShape.
    void Store(std::vector<LayoutShape>& shapes);

    std::size_t SavedRows() const;

private:
    struct Row;
    using Key = std::tuple<long, short, long>;  // page, shape type, equipment id

    // Captures the rows of one page; false when a shape of a row is missing or its cells
    // cannot be read, and nothing was captured.
    bool CapturePage(const CVisioPage& page, const std::vector<Row*>& rows, int& captured);
    // The same one shape at a time, each row on its own.
    void CapturePageByShape(const CVisioPage& page, const std::vector<Row*>& rows, int& captured);

    CDaoDatabase m_db;
    std::filesystem::path m_path;
    std::vector<Row> m_rows;
    std::map<Key, std::size_t> m_byKey;
};

// The name a shape of the layout is drawn with, from its row: "Equipment.<id>" for an item,
// "Inventory.<id>" for an inventory, "Stream.<id>" for a stream's line.
std::string LayoutShapeName(short shapeType, long equipmentId);
