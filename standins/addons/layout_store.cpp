#include "standins/addons/layout_store.h"

#include <cstdlib>

#include "platform/win/file_api.h"
#include "src/layout/dao_vis_equipment.h"
#include "src/layout/shape_serializer.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/options/visoptions_table.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/equipment_plan.h"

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
    std::map<long, CVisioShapes> shapesOf;  // by page number
    int captured = 0;
    CEquipSerialSave save;
    for (Row& row : m_rows) {
        // Only what a restore places is captured: items and inventories.
        if ((row.shapeType != kShapeTypeEquipment && row.shapeType != kShapeTypeInputInventory &&
             row.shapeType != kShapeTypeOutputInventory) ||
            row.page < 1 || row.page > pageCount) {
            continue;
        }
        auto found = shapesOf.find(row.page);
        if (found == shapesOf.end()) {
            CVisioPage page;
            CVisioShapes shapes;
            if (FAILED(pages.Item(CComVariant(static_cast<std::int16_t>(row.page)), page)) ||
                FAILED(page.Shapes(shapes))) {
                continue;
            }
            found = shapesOf.emplace(row.page, std::move(shapes)).first;
        }
        CVisioShape shape;
        if (row.shapeIndex <= 0 || row.shapeIndex > 32767 ||
            FAILED(found->second.ItemFromID(static_cast<short>(row.shapeIndex), shape))) {
            continue;
        }
        CComBSTR name;
        if (FAILED(shape.getName(name)) ||
            CString(name.view()).ToUtf8() != LayoutShapeName(row.shapeType, row.equipmentId)) {
            continue;
        }
        CDaoVisEquipment record;
        SerializeShape(shape, record, save);
        for (int i = 0; i < 11; ++i) {
            row.texts[i] = *Texts(record, i);
        }
        ++captured;
    }
    return captured;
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
            if (s.cells.size() == 11) {
                for (int i = 0; i < 11; ++i) {
                    *Texts(set, i) = s.cells[static_cast<std::size_t>(i)];
                }
            } else if (s.shapeType == 0) {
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
