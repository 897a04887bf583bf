#include "tests/e2e/demo/expected_pages.h"

namespace demo_test {

std::vector<ExpectedPage> ExpectedPages(const DemoMachine& m) {
    const auto file = m.ProjectFile();
    std::vector<ExpectedPage> pages;
    const auto processes =
        m.Query(file, "SELECT DISTINCT ProcessID, ProcessName FROM ProjectStep ORDER BY ProcessID");
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const std::string streams =
            "FROM Stream WHERE StepID IN (SELECT StepID FROM ProjectStep "
            "WHERE ProcessID = " +
            processes[i][0] + ")";
        ExpectedPage page;
        page.name = processes[i][1];
        const long items =
            m.Count(file, "SELECT COUNT(*) FROM (SELECT SourceEquipmentID " + streams +
                              " AND SourceEquipmentID <> 0 UNION SELECT DestinationEquipmentID " +
                              streams + " AND DestinationEquipmentID <> 0)");
        const long inventories =
            m.Count(file, "SELECT COUNT(*) " + streams +
                              " AND ((StreamKind = 0 AND SourceEquipmentID = 0) OR "
                              "(StreamKind = 1 AND DestinationEquipmentID = 0))");
        const long orphans =
            i + 1 < processes.size()
                ? 0
                : m.Count(file,
                          "SELECT COUNT(*) FROM Equipment WHERE EquipmentID NOT IN "
                          "(SELECT SourceEquipmentID FROM Stream UNION "
                          "SELECT DestinationEquipmentID FROM Stream)");
        // The lines the streams of a selection are drawn as: one per kind and pair of items
        // joined, one per stream with an open end.
        const auto lines = [&](const std::string& selection) {
            return m.Count(file,
                           "SELECT COUNT(*) FROM (SELECT DISTINCT StreamKind, SourceEquipmentID, "
                           "DestinationEquipmentID " +
                               selection +
                               " AND SourceEquipmentID <> 0 AND DestinationEquipmentID <> 0)") +
                   m.Count(file, "SELECT COUNT(*) " + selection +
                                     " AND (SourceEquipmentID = 0 OR DestinationEquipmentID = 0)");
        };
        page.connectors = lines(streams);
        page.freeBegins = m.Count(file, "SELECT COUNT(*) " + streams +
                                            " AND SourceEquipmentID = 0 AND "
                                            "StreamKind = 3");
        // A composition label per line whose streams carry components.
        page.labels = lines(streams + " AND StreamID IN (SELECT StreamID FROM StreamComponent)");
        page.boxes = items + inventories + orphans + 1 + page.labels;
        page.texts = page.boxes + page.connectors + 1;
        pages.push_back(page);
    }
    return pages;
}

DrawnPage CountDrawn(const drawing::DrawingPage& page) {
    DrawnPage drawn;
    for (const drawing::DrawingShape& s : page.shapes) {
        if (s.name.rfind("Leader.", 0) == 0) {
            ++drawn.leaders;
        } else if (s.kind == drawing::ShapeKind::Line) {
            ++drawn.lines;
            drawn.gluedBegins += s.beginConnectedTo != 0 ? 1 : 0;
            drawn.gluedEnds += s.endConnectedTo != 0 ? 1 : 0;
        } else if (s.name != "Header") {
            ++drawn.boxes;
            drawn.labels += s.name.rfind("Composition.", 0) == 0 ? 1 : 0;
        }
    }
    return drawn;
}

}  // namespace demo_test
