#include "standins/addons/store/layout_store.h"

#include <cstdlib>

#include "platform/win/file_api.h"
#include "src/layout/dao_vis_equipment.h"
#include "src/layout/shape_serializer.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/options/visoptions_table.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/held_shapes.h"
#include "standins/addons/layout/equipment_plan.h"

// One saved row, kept whole: the texts go into and out of a CDaoVisEquipment for the
// serializers.
struct LayoutStore::Row {
    long equipmentId = 0;
    long page = 0;
    short shapeType = 0;
    long shapeIndex = 0;
    CString texts[11];
};

namespace {

// The eleven text columns of a record, in one order.
CString* Texts(CDaoVisEquipment& r, int i) {
    CString* columns[11] = {
        &r.m_Fill_visFillBkgnd,  &r.m_Fill_visFillForegnd, &r.m_Fill_visFillPattern,
        &r.m_Line_visLineColor,  &r.m_Line_visLineWeight,  &r.m_Shape_visXFormHeight,
        &r.m_Shape_visXFormPinX, &r.m_Shape_visXFormPinY,  &r.m_Shape_visXFormWidth,
        &r.m_Text_visXFormPinX,  &r.m_Text_visXFormPinY};
    return columns[i];
}

// A length formula's inches, when it is a plain number, with " in" or without.
std::optional<double> Inches(const CString& formula) {
    const std::string text = formula.ToUtf8();
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    std::string rest = end;
    while (!rest.empty() && rest.front() == ' ') {
        rest.erase(rest.begin());
    }
    if (end == text.c_str() || !(rest.empty() || rest == "in")) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const std::vector<VisioCellAddress>& LayoutCells() {
    static const std::vector<VisioCellAddress> cells = {{1, 3, 1}, {1, 3, 0},  {1, 3, 2}, {1, 2, 1},
                                                        {1, 2, 0}, {1, 1, 3},  {1, 1, 0}, {1, 1, 1},
                                                        {1, 1, 2}, {1, 12, 0}, {1, 12, 1}};
    return cells;
}

const std::vector<VisioCellAddress>& PageSheetCells() {
    static const std::vector<VisioCellAddress> cells = {
        {1, 10, 0}, {1, 10, 1}, {1, 10, 4}, {1, 10, 5}};
    return cells;
}

std::string LayoutShapeName(short shapeType, long equipmentId) {
    const std::string id = std::to_string(equipmentId);
    if (shapeType == kShapeTypeEquipment) {
        return "Equipment." + id;
    }
    if (shapeType == kShapeTypeInputInventory || shapeType == kShapeTypeOutputInventory) {
        return "Inventory." + id;
    }
    return shapeType == 0 ? std::string() : "Stream." + id;
}

LayoutStore::LayoutStore(const std::filesystem::path& database,
                         const std::filesystem::path& templateFile)
    : m_path(database) {
    if (!std::filesystem::exists(database)) {
        if (!std::filesystem::is_regular_file(templateFile)) {
            throw AddonError("the layout database " + database.string() +
                             " does not exist, nor its template " + templateFile.string());
        }
        const CString from = CString::FromUtf8(templateFile.string());
        const CString to = CString::FromUtf8(database.string());
        if (!CopyFileW(from.GetString(), to.GetString(), TRUE)) {
            throw AddonError("cannot make the layout database " + database.string() +
                             " from its template");
        }
    }
    try {
        m_db.Open(CString::FromUtf8(database.string()));
    } catch (CDaoException& e) {
        throw AddonError("cannot open the layout database " + database.string() + ": " +
                         e.m_pErrorInfo->m_strDescription.ToUtf8());
    }
    CDaoVisEquipment set;
    if (!set.OpenOn(&m_db)) {
        throw AddonError("the layout database " + database.string() +
                         " has no VisEquipment table that can be read");
    }
    for (; !set.IsEOF(); set.MoveNext()) {
        Row row;
        row.equipmentId = set.m_EquipmentID;
        row.page = set.m_VisPageNumber;
        row.shapeType = set.m_ShapeType;
        row.shapeIndex = set.m_ShapeIndex;
        for (int i = 0; i < 11; ++i) {
            row.texts[i] = *Texts(set, i);
        }
        m_byKey[{row.page, row.shapeType, row.equipmentId}] = m_rows.size();
        m_rows.push_back(std::move(row));
    }
    set.Close();
}

LayoutStore::~LayoutStore() {
    if (m_db.IsOpen()) {
        m_db.Close();
    }
}

COptions LayoutStore::ReadOptions() {
    COptions options;
    StringHash map;
    if (LoadVisOptions(m_db, map)) {
        CEquipSerialLoad load;
        options.Exchange(map, load);
    }
    return options;
}

int LayoutStore::Capture(const CVisioDocument& drawing) {
    CVisioPages pages;
    CheckVisio(drawing.Pages(pages), "reaching the pages of the last diagram");
    short pageCount = 0;
    CheckVisio(pages.getCount(pageCount), "counting the pages of the last diagram");
    // Only what a restore places is captured: items and inventories, of pages still there.
    std::map<long, std::vector<Row*>> rowsOf;  // by page number
    for (Row& row : m_rows) {
        if ((row.shapeType == kShapeTypeEquipment || row.shapeType == kShapeTypeInputInventory ||
             row.shapeType == kShapeTypeOutputInventory) &&
            row.page >= 1 && row.page <= pageCount && row.shapeIndex > 0 &&
            row.shapeIndex <= 32767) {
            rowsOf[row.page].push_back(&row);
        }
    }
    int captured = 0;
    for (const auto& [number, rows] : rowsOf) {
        CVisioPage page;
        if (FAILED(pages.Item(CComVariant(static_cast<std::int16_t>(number)), page))) {
            continue;
        }
        if (!CapturePage(page, rows, captured)) {
            CapturePageByShape(page, rows, captured);
        }
    }
    return captured;
}

bool LayoutStore::CapturePage(const CVisioPage& page, const std::vector<Row*>& rows,
                              int& captured) {
    std::vector<short> ids;
    for (const Row* row : rows) {
        ids.push_back(static_cast<short>(row->shapeIndex));
    }
    std::vector<CComBSTR> names;
    if (FAILED(page.GetNames(ids, names))) {
        return false;
    }
    std::vector<Row*> kept;
    PageCellsRead cells;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (CString(names[i].view()).ToUtf8() ==
            LayoutShapeName(rows[i]->shapeType, rows[i]->equipmentId)) {
            kept.push_back(rows[i]);
            cells.Add(ids[i], LayoutCells());
        }
    }
    if (FAILED(cells.Read(page))) {
        return false;
    }
    CEquipSerialSave save;
    for (Row* row : kept) {
        CVisioShape shape = cells.Shape(static_cast<short>(row->shapeIndex));
        CDaoVisEquipment record;
        SerializeShape(shape, record, save);
        for (int i = 0; i < 11; ++i) {
            row->texts[i] = *Texts(record, i);
        }
        ++captured;
    }
    return true;
}

void LayoutStore::CapturePageByShape(const CVisioPage& page, const std::vector<Row*>& rows,
                                     int& captured) {
    CVisioShapes shapes;
    if (FAILED(page.Shapes(shapes))) {
        return;
    }
    CEquipSerialSave save;
    for (Row* row : rows) {
        CVisioShape shape;
        CComBSTR name;
        if (FAILED(shapes.ItemFromID(static_cast<short>(row->shapeIndex), shape)) ||
            FAILED(shape.getName(name)) ||
            CString(name.view()).ToUtf8() != LayoutShapeName(row->shapeType, row->equipmentId)) {
            continue;
        }
        CDaoVisEquipment record;
        SerializeShape(shape, record, save);
        for (int i = 0; i < 11; ++i) {
            row->texts[i] = *Texts(record, i);
        }
        ++captured;
    }
}

std::optional<SavedPlace> LayoutStore::Restore(CVisioShape& shape, long page, short shapeType,
                                               long equipmentId) {
    auto it = m_byKey.find({page, shapeType, equipmentId});
    if (it == m_byKey.end()) {
        return std::nullopt;
    }
    const Row& row = m_rows[it->second];
    CDaoVisEquipment record;
    for (int i = 0; i < 11; ++i) {
        *Texts(record, i) = row.texts[i];
    }
    CEquipSerialLoad load;
    SerializeShape(shape, record, load);
    SavedPlace place;
    place.pinX = Inches(record.m_Shape_visXFormPinX);
    place.pinY = Inches(record.m_Shape_visXFormPinY);
    place.width = Inches(record.m_Shape_visXFormWidth);
    place.height = Inches(record.m_Shape_visXFormHeight);
    return place;
}

void LayoutStore::Store(std::vector<LayoutShape>& shapes) {
    m_db.BeginTrans();
    try {
        CDaoVisEquipment set;
        if (!set.OpenOn(&m_db)) {
            throw AddonError("the VisEquipment table of " + m_path.string() +
                             " cannot be opened to store the layout");
        }
        while (!set.IsEOF()) {
            set.Delete();
            set.MoveNext();
        }
        CEquipSerialSave save;
        for (LayoutShape& s : shapes) {
            set.AddNew();
            set.m_EquipmentID = s.equipmentId;
            set.m_VisPageNumber = s.page;
            set.m_ShapeType = s.shapeType;
            set.m_ShapeIndex = s.shapeIndex;
            if (s.shapeType == 0) {
                SerializePage(s.shape, set, save);
            } else {
                SerializeShape(s.shape, set, save);
            }
            set.Update();
        }
        set.Close();
        m_db.CommitTrans();
    } catch (...) {
        m_db.Rollback();
        throw;
    }
}

std::size_t LayoutStore::SavedRows() const {
    return m_rows.size();
}
