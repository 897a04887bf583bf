#include "standins/addons/layout/equipment_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "standins/addons/layout/equipment_pages.h"
#include "standins/addons/layout/graph_layout.h"
#include "standins/addons/layout/label_placement.h"
#include "standins/addons/layout/spatial_layout.h"
#include "standins/addons/model/composition_label.h"

namespace {

constexpr double kMargin = 0.75;
constexpr double kHeaderRoom = 0.9;
constexpr double kColumnPitch = 3.6;  // plus the block-to-block spacing
constexpr double kRowPitch = 2.1;     // plus the block-to-block spacing
constexpr double kBoxWidth = 1.2;
constexpr double kBoxHeight = 0.9;
constexpr double kInventoryWidth = 1.3;
constexpr double kInventoryHeight = 0.45;
constexpr double kInventoryOffset = 1.7;  // from the item's centre to the inventory's

std::string NumberText(double value) {
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e9) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.4g", value);
    }
    return text;
}

bool HasArea(const std::string& cls) {
    static const std::set<std::string> classes = {"Condenser", "Heat exchanger", "Reboiler",
                                                  "Filter",    "Nutsche filter", "Filter press"};
    return classes.count(cls) != 0;
}

std::string ClassFill(const std::string& cls) {
    static const std::map<std::string, std::string> fills = {
        {"Reactor", "RGB(198,219,239)"},        {"Receiver", "RGB(222,235,247)"},
        {"Storage tank", "RGB(229,229,229)"},   {"Condenser", "RGB(253,208,162)"},
        {"Heat exchanger", "RGB(253,208,162)"}, {"Reboiler", "RGB(253,174,107)"},
        {"Nutsche filter", "RGB(199,233,192)"}, {"Filter press", "RGB(199,233,192)"},
        {"Filter", "RGB(199,233,192)"},         {"Dryer", "RGB(254,230,206)"},
        {"Centrifuge", "RGB(218,218,235)"},     {"Distillation column", "RGB(188,189,220)"},
        {"Crystallizer", "RGB(158,202,225)"},   {"Scrubber", "RGB(217,217,217)"},
        {"Mixer", "RGB(204,235,197)"},          {"Pump", "RGB(255,255,204)"},
    };
    auto it = fills.find(cls);
    return it == fills.end() ? "RGB(240,240,240)" : it->second;
}

// How much larger than the usual item an item is drawn, from its capacity.
double SizeFactor(const PlantEquipment& e, bool scale) {
    if (!scale || e.capacity <= 0) {
        return 1;
    }
    static const std::map<std::string, double> usual = {
        {"L", 2500}, {"m2", 6}, {"kg/h", 500}, {"m3/h", 10}};
    auto it = usual.find(e.capacityUnit);
    if (it == usual.end()) {
        return 1;
    }
    return std::clamp(std::pow(e.capacity / it->second, 0.25), 0.7, 1.45);
}

std::string EquipmentLabel(const PlantEquipment& e, const COptions& o) {
    std::vector<std::string> lines;
    if (o.m_show_name) {
        lines.push_back(e.name);
    }
    if (o.m_show_class) {
        lines.push_back(e.equipmentClass);
    }
    if (o.m_show_capacity && e.capacity > 0) {
        lines.push_back(NumberText(e.capacity) + " " + e.capacityUnit);
    }
    if (o.m_show_area_he && HasArea(e.equipmentClass) && e.area > 0) {
        lines.push_back(NumberText(e.area) + " m\u00b2");
    }
    if (o.m_show_material && !e.material.empty()) {
        lines.push_back(e.material);
    }
    if (o.m_show_lining_material && !e.lining.empty()) {
        lines.push_back(e.lining + " lining");
    }
    std::string text;
    for (const std::string& l : lines) {
        text += (text.empty() ? "" : "\n") + l;
    }
    return text;
}

std::string FlowText(double litresPerHour, int unit) {
    if (unit == 2) {
        return NumberText(litresPerHour / 1000) + " m\u00b3/h";
    }
    return NumberText(litresPerHour) + " L/h";
}

std::string StreamLabel(const PlantStream& s, const CStreamOptions& o) {
    std::vector<std::string> parts;
    if (o.m_label_opnum) {
        parts.push_back("S" + std::to_string(s.id));
    }
    if (o.m_label_opname && !s.name.empty()) {
        parts.push_back(s.name);
    }
    if (o.m_label_conts && !s.material.empty()) {
        parts.push_back(s.material);
    }
    if (o.m_flow_rate && s.flowRate > 0) {
        parts.push_back(FlowText(s.flowRate, o.m_flow_unit));
    }
    std::string text;
    for (const std::string& p : parts) {
        text += (text.empty() ? "" : " ") + p;
    }
    return text;
}

// Places a box beside an item in a lane (the inventories left or right of a column), below the
// boxes already in that lane where it would overlap them.
double FreeSlot(std::vector<double>& lane, double wanted) {
    constexpr double kPitch = kInventoryHeight + 0.15;
    double y = wanted;
    // Each move goes a whole pitch below a box in the way, so y only falls and the loop ends
    // below the lowest box at the latest.
    bool moved = true;
    while (moved) {
        moved = false;
        for (double taken : lane) {
            if (std::fabs(taken - y) < kPitch - 1e-6) {
                y = taken - kPitch;
                moved = true;
            }
        }
    }
    lane.push_back(y);
    return y;
}

// Sets the page's size around its boxes, lines and labels and places its texts (FitPage, once
// its composition labels are placed).
void SizePage(PlanPage& page, const PlantModel& model, int pageNumber, int pageCount,
              const COptions& o);

}  // namespace

void ShiftRoutes(PlanPage& page, double dx, double dy) {
    for (PlanConnector& c : page.connectors) {
        for (PlanPoint& p : c.route) {
            p.x += dx;
            p.y += dy;
        }
        c.labelAt.x += dx;
        c.labelAt.y += dy;
    }
}

EngineSettings EngineSettingsFromEnvironment() {
    EngineSettings settings;
    if (const char* clusters = std::getenv("DADERUD_LAYOUT_CLUSTERS")) {
        settings.clusters = std::string(clusters) == "1";
    }
    if (const char* deadline = std::getenv("DADERUD_LAYOUT_DEADLINE")) {
        const double seconds = std::atof(deadline);
        if (seconds > 0) {
            settings.deadlineSeconds = seconds;
        }
    }
    if (const char* orders = std::getenv("DADERUD_LAYOUT_ORDERS")) {
        const std::string o = orders;
        settings.orders = o == "listed"     ? EngineSettings::Orders::Listed
                          : o == "reversed" ? EngineSettings::Orders::Reversed
                                            : EngineSettings::Orders::Both;
    }
    return settings;
}

void LayOutWithEngine(PlanPage& page, const COptions& o, bool keepPlaces) {
    std::vector<PlanPage> pages(1);
    pages[0] = std::move(page);
    LayOutPagesWithEngine(pages, o, [&](std::size_t) { return keepPlaces; });
    page = std::move(pages[0]);
}

void LayOutPagesWithEngine(std::vector<PlanPage>& pages, const COptions& o,
                           const std::function<bool(std::size_t)>& make,
                           const std::function<void(PlanPage&)>& dress) {
    const EngineSettings settings = EngineSettingsFromEnvironment();
    std::vector<PlanPage*> all;
    for (PlanPage& page : pages) {
        all.push_back(&page);
    }
    // The pages the engine lays out are dressed as they are laid out; the others once they are
    // routed below.
    std::vector<bool> keepPlaces(pages.size(), false);
    const std::vector<EngineRun> byPage = LayOutPages(all, o, settings, dress, [&](std::size_t i) {
        keepPlaces[i] = make(i);
        return !keepPlaces[i] && !pages[i].boxes.empty();
    });
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PlanPage& page = pages[i];
        EngineRun run = byPage[i];
        if (run.ok) {
            continue;
        }
        if (!page.boxes.empty()) {
            if (!keepPlaces[i]) {
                std::fprintf(stderr, "Equipment diagram, page \"%s\": %s; its columns are kept\n",
                             page.name.c_str(), run.message.c_str());
            }
            run = RoutePage(page, o, settings);
            if (!run.ok) {
                std::fprintf(stderr,
                             "Equipment diagram, page \"%s\": %s; its streams are drawn straight\n",
                             page.name.c_str(), run.message.c_str());
                for (PlanConnector& c : page.connectors) {
                    c.route.clear();
                    c.labelWidth = 0;
                }
            }
        }
        if (dress) {
            dress(page);
        }
    }
}

short StreamShapeType(int kind) {
    switch (kind) {
        case 0:
            return 2;
        case 1:
            return 3;
        case 3:
            return 4;
        default:
            return 1;
    }
}

short PlanBox::ShapeType() const {
    switch (kind) {
        case BoxKind::InputInventory:
            return kShapeTypeInputInventory;
        case BoxKind::OutputInventory:
            return kShapeTypeOutputInventory;
        default:
            return kShapeTypeEquipment;
    }
}

std::string PlanBox::Name() const {
    return (kind == BoxKind::Equipment ? "Equipment." : "Inventory.") + std::to_string(id);
}

std::string PlanConnector::Name() const {
    return "Stream." + std::to_string(streams.empty() ? 0 : streams.front());
}

std::string PlanLabel::Name() const {
    return "Composition." + std::to_string(stream);
}

EquipmentPlan PlanEquipmentDiagram(const PlantModel& model, const COptions& o) {
    EquipmentPlan plan;
    const std::vector<PageScope> groups = PlanPageScopes(model, o);
    std::set<long> joined;  // equipment some stream joins
    for (const PlantStream& s : model.streams) {
        joined.insert(s.source);
        joined.insert(s.destination);
    }
    const double columnPitch = kColumnPitch + o.m_alg_as;
    const double rowPitch = kRowPitch + o.m_alg_as;

    plan.pages.resize(groups.size());
    // Makes page g, its boxes in their planned columns (or the plant's layout's places), its
    // connectors and their labels; answers whether it keeps the places of the plant's layout.
    const auto makePage = [&](std::size_t g) {
        const PageScope& scope = groups[g];
        PlanPage page;
        page.name = scope.name;
        const int columns = static_cast<int>(scope.columns.size());
        // The page's streams, of the kinds shown, each with its column (on the whole plant's
        // page, streams of steps the model does not list stand in a column after the others).
        std::vector<const PlantStream*> streams;
        std::map<long, int> column;  // stream id -> column
        for (const PlantStream& s : model.streams) {
            int col = StreamColumn(scope, s, model);
            if (col < 0 && scope.wholePlant) {
                col = columns;
            }
            if (col >= 0 && o.m_show_streams[s.kind]) {
                streams.push_back(&s);
                column[s.id] = col;
            }
        }
        // Equipment in the column of the first step that uses it, in the order streams name it.
        std::map<long, int> boxOf;
        std::vector<int> rowsInColumn(static_cast<std::size_t>(columns) + 1, 0);
        auto place = [&](long id, int col) {
            if (id == 0 || boxOf.count(id) != 0) {
                return;
            }
            const PlantEquipment* e = model.FindEquipment(id);
            if (e == nullptr) {
                return;
            }
            PlanBox box;
            box.kind = BoxKind::Equipment;
            box.id = id;
            const double f = SizeFactor(*e, o.m_scale_size);
            box.width = kBoxWidth * f;
            box.height = kBoxHeight * f;
            box.x = col * columnPitch;
            box.y = -rowsInColumn[static_cast<std::size_t>(col)]++ * rowPitch;
            box.text = EquipmentLabel(*e, o);
            box.fill = ClassFill(e->equipmentClass);
            box.labelPos = o.m_label_pos;
            box.fontSize = o.m_font_size;
            box.column = col;
            boxOf[id] = static_cast<int>(page.boxes.size());
            page.boxes.push_back(std::move(box));
        };
        for (const PlantStream* s : streams) {
            const int col = column.at(s->id);
            place(s->source, col);
            place(s->destination, col);
        }
        if (o.m_show_orphans && g + 1 == groups.size()) {
            const int col = columns;
            for (const PlantEquipment& e : model.equipment) {
                if (joined.count(e.id) == 0) {
                    place(e.id, col);
                }
            }
        }
        const bool spatial = o.m_show_3D && PlaceBySpatialLayout(page.boxes, model, o);
        // Connectors, combined by kind and ends where the kind's options ask for it, with the
        // inventories their free ends stand for.
        std::map<std::tuple<int, long, long>, int> combined;
        std::map<int, std::vector<double>> leftLanes, rightLanes;  // by column
        for (const PlantStream* s : streams) {
            const CStreamOptions& so = o.m_streams[s->kind];
            const std::string label = StreamLabel(*s, so);
            const auto key = std::make_tuple(s->kind, s->source, s->destination);
            if (so.m_combine_streams && s->source != 0 && s->destination != 0) {
                if (auto it = combined.find(key); it != combined.end()) {
                    PlanConnector& c = page.connectors[static_cast<std::size_t>(it->second)];
                    c.streams.push_back(s->id);
                    if (!label.empty()) {
                        c.label += (c.label.empty() ? "" : "\n") + label;
                    }
                    continue;
                }
            }
            PlanConnector c;
            c.kind = s->kind;
            c.streams.push_back(s->id);
            c.label = label;
            c.from = s->source != 0 ? boxOf.at(s->source) : -1;
            c.to = s->destination != 0 ? boxOf.at(s->destination) : -1;
            const bool inventory = o.m_show_inventory && s->kind != 3;
            if (inventory && c.from < 0 && c.to >= 0) {
                const PlanBox& to = page.boxes[static_cast<std::size_t>(c.to)];
                PlanBox box;
                box.kind = BoxKind::InputInventory;
                box.id = s->id;
                box.width = kInventoryWidth;
                box.height = kInventoryHeight;
                box.x = to.x - kInventoryOffset - to.width / 2 + kBoxWidth / 2;
                box.y = FreeSlot(leftLanes[static_cast<int>(std::lround(to.x / columnPitch))],
                                 to.y + 0.3);
                box.text = s->material.empty() ? s->name : s->material;
                box.fill = "RGB(255,255,255)";
                box.labelPos = 4;
                box.fontSize = std::min(o.m_font_size, 8.0);
                box.column = to.column;
                c.from = static_cast<int>(page.boxes.size());
                page.boxes.push_back(std::move(box));
            } else if (inventory && c.to < 0 && c.from >= 0) {
                const PlanBox& from = page.boxes[static_cast<std::size_t>(c.from)];
                PlanBox box;
                box.kind = BoxKind::OutputInventory;
                box.id = s->id;
                box.width = kInventoryWidth;
                box.height = kInventoryHeight;
                box.x = from.x + kInventoryOffset + from.width / 2 - kBoxWidth / 2;
                box.y = FreeSlot(rightLanes[static_cast<int>(std::lround(from.x / columnPitch))],
                                 from.y + 0.3);
                box.text = s->material.empty() ? s->name : s->material;
                box.fill = "RGB(255,255,255)";
                box.labelPos = 4;
                box.fontSize = std::min(o.m_font_size, 8.0);
                box.column = from.column;
                c.to = static_cast<int>(page.boxes.size());
                page.boxes.push_back(std::move(box));
            }
            if (c.from < 0 && c.to < 0) {
                continue;  // a stream between two inventories has nothing to show here
            }
            combined[key] = static_cast<int>(page.connectors.size());
            page.connectors.push_back(std::move(c));
        }
        // The detailed composition label of each connector, of all the streams it stands for.
        for (PlanConnector& c : page.connectors) {
            std::vector<const PlantStream*> of;
            for (long id : c.streams) {
                if (const PlantStream* s = model.FindStream(id)) {
                    of.push_back(s);
                }
            }
            c.composition = CompositionLabel(of, o.m_streams[c.kind]);
        }
        plan.pages[g] = std::move(page);
        return spatial;
    };
    // The engine places the boxes and routes the streams, keeping room for every label; a page
    // in the plant's layout keeps its places and is routed over them. A page the engine cannot
    // lay out in time keeps the columns planned above (routed over them if the router can, else
    // drawn with straight lines). Each page is made as the engine comes to it, and moved into
    // page coordinates and its composition labels placed as soon as it is laid out, while the
    // engine is at the next pages (or at the page's other order).
    LayOutPagesWithEngine(plan.pages, o, makePage, [&](PlanPage& page) {
        // Into page coordinates: the content's top left corner at the margins.
        double minX = 0;
        for (const PlanBox& b : page.boxes) {
            minX = std::min(minX, b.Left() - (b.labelPos == 2 ? b.width * 1.2 : 0));
        }
        double contentBottom = 0;
        for (const PlanBox& b : page.boxes) {
            contentBottom = std::min(contentBottom, b.Bottom() - (b.labelPos == 0 ? 0.8 : 0));
        }
        for (const PlanConnector& c : page.connectors) {
            for (const PlanPoint& p : c.route) {
                minX = std::min(minX, p.x - 0.1);
                contentBottom = std::min(contentBottom, p.y - 0.1);
            }
            if (c.labelWidth > 0) {
                minX = std::min(minX, c.labelAt.x - c.labelWidth / 2);
                contentBottom = std::min(contentBottom, c.labelAt.y - c.labelHeight / 2);
            }
        }
        const double bottomRoom = 1.6;  // the title box and the stream table stand below
        const double dx = kMargin + 0.4 - minX;
        const double dy = bottomRoom + kMargin - contentBottom;
        for (PlanBox& b : page.boxes) {
            b.x += dx;
            b.y += dy;
        }
        ShiftRoutes(page, dx, dy);
        PlaceCompositionLabels(page, o);
    });
    for (std::size_t i = 0; i < plan.pages.size(); ++i) {
        SizePage(plan.pages[i], model, static_cast<int>(i + 1), static_cast<int>(plan.pages.size()),
                 o);
    }
    return plan;
}

void FitPage(PlanPage& page, const PlantModel& model, int pageNumber, int pageCount,
             const COptions& o) {
    PlaceCompositionLabels(page, o);
    SizePage(page, model, pageNumber, pageCount, o);
}

namespace {

void SizePage(PlanPage& page, const PlantModel& model, int pageNumber, int pageCount,
              const COptions& o) {
    double maxX = 0, maxY = 0;
    for (const PlanBox& b : page.boxes) {
        maxX = std::max(maxX, b.Right() + (b.labelPos == 3 ? b.width * 1.2 : 0.3));
        maxY = std::max(maxY, b.Top() + (b.labelPos == 1 ? 0.6 : 0));
    }
    for (const PlanLabel& l : page.labels) {
        maxX = std::max(maxX, l.x + l.width / 2);
        maxY = std::max(maxY, l.y + l.height / 2);
    }
    for (const PlanConnector& c : page.connectors) {
        for (const PlanPoint& p : c.route) {
            maxX = std::max(maxX, p.x + 0.2);
            maxY = std::max(maxY, p.y + 0.2);
        }
        if (c.labelWidth > 0) {
            maxX = std::max(maxX, c.labelAt.x + c.labelWidth / 2);
            maxY = std::max(maxY, c.labelAt.y + c.labelHeight / 2);
        }
    }
    // The stream table lists the page's connectors, one line per stream.
    page.streamTable = PlanText{};
    if (o.m_show_stream_table && !page.connectors.empty()) {
        std::string text = "Streams";
        int lines = 1;
        for (const PlanConnector& c : page.connectors) {
            for (long id : c.streams) {
                if (const PlantStream* it = model.FindStream(id)) {
                    text += "\nS" + std::to_string(id) + "  " + it->name + "  " +
                            FlowText(it->flowRate, o.m_streams[it->kind].m_flow_unit);
                    ++lines;
                }
            }
        }
        page.streamTable.text = text;
        page.streamTable.framed = true;
        page.streamTable.width = 3.4;
        page.streamTable.height = 0.2 * lines + 0.2;
    }
    double width = maxX + kMargin;
    double height = maxY + kMargin + (o.m_show_header ? kHeaderRoom : 0);
    const double titleWidth = 4.2, titleHeight = 1.1;
    if (o.m_show_title_box) {
        width = std::max(width, titleWidth + 2 * kMargin +
                                    (page.streamTable.text.empty() ? 0 : page.streamTable.width));
    }
    const std::string project = model.projectName.empty() ? "Project" : model.projectName;
    const std::string header = project + " \u2013 Equipment diagram \u2013 " + page.name;
    if (o.m_show_header) {
        // The header, in 16 points, fits across the page.
        width = std::max(width, EstimateTextExtent(header, 16).width + 2 * kMargin);
    }
    if (!o.m_show_resize) {
        width = std::max(width, 17.0);
        height = std::max(height, 11.0);
    }
    page.width = std::ceil(width * 4) / 4;
    page.height = std::ceil(height * 4) / 4;

    page.header = PlanText{};
    if (o.m_show_header) {
        page.header.text = header;
        page.header.width = page.width - 2 * kMargin;
        page.header.height = 0.5;
        page.header.x = page.width / 2;
        page.header.y = page.height - kMargin / 2 - 0.25;
    }
    page.titleBox = PlanText{};
    if (o.m_show_title_box) {
        page.titleBox.text = "Project: " + model.projectName + "\nSite: " + model.site + "\nPage " +
                             std::to_string(pageNumber) + " of " + std::to_string(pageCount) +
                             ": " + page.name + "\nEquipment diagram, Daderud 38.0";
        page.titleBox.framed = true;
        page.titleBox.width = titleWidth;
        page.titleBox.height = titleHeight;
        page.titleBox.x = page.width - kMargin - titleWidth / 2;
        page.titleBox.y = kMargin / 2 + titleHeight / 2;
    }
    if (!page.streamTable.text.empty()) {
        page.streamTable.x = kMargin + page.streamTable.width / 2;
        page.streamTable.y = kMargin / 2 + page.streamTable.height / 2;
    }
}

}  // namespace
