// "Daderud 38.0 EquipmentDiagrams": the equipment-diagram add-on. Visio runs it with the
// installation folder as its argument. It reads its registry parameters ("mwhome",
// "projpath", "workingprojpath", "file", "projfile"), the plant model from the project file and
// the preferences and the last layout from the project's layout database; captures where the
// user left the shapes of the last diagram, draws the diagram anew in Visio with the shapes
// in those places, saves it in the working project folder as
// "<project>_Equipment_Diagram.vsd" and stores the layout it drew.

#include <cstdio>

#include "platform/win/path_map.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/equipment_drawing.h"
#include "standins/addons/layout/equipment_plan.h"
#include "standins/addons/model/plant_model.h"
#include "standins/addons/store/layout_store.h"

namespace {

constexpr const char* kAddonName = "Daderud 38.0 EquipmentDiagrams";

// The project's name: the project file's name up to its first ".".
CString ProjectStem(const CString& fileName) {
    CString name = fileName;
    const int slash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
    if (slash >= 0) {
        name = name.Mid(slash + 1);
    }
    const int dot = name.Find(u'.');
    return dot < 0 ? name : name.Left(dot);
}

// The drawing of an earlier run, open in Visio or else opened from its file; empty when there
// is none.
CVisioDocument LastDiagram(const CVisioApplication& app, const CString& path, bool& opened) {
    opened = false;
    CVisioDocuments documents;
    CheckVisio(app.Documents(documents), "reaching the open drawings");
    short count = 0;
    CheckVisio(documents.getCount(count), "counting the open drawings");
    for (short i = 1; i <= count; ++i) {
        CVisioDocument document;
        CComBSTR name;
        if (SUCCEEDED(documents.Item(CComVariant(i), document)) &&
            SUCCEEDED(document.getFullName(name)) &&
            CString(name.view()).CompareNoCase(path) == 0) {
            return document;
        }
    }
    CVisioDocument document;
    if (std::filesystem::is_regular_file(MapWindowsPath(path)) &&
        SUCCEEDED(documents.Open(CComBSTR(path.str()), document))) {
        opened = true;
        return document;
    }
    return CVisioDocument();
}

void RunEquipmentAddon(const AddonStart& start) {
    PhaseTimes times;
    const CString home = RequireParameter(u"mwhome");
    const CString projectFolder = RequireParameter(u"projpath");
    const CString workingFolder = RequireParameter(u"workingprojpath");
    const CString projectFile = RequireParameter(u"projfile");
    CString fileName = RequireParameter(u"file");
    if (fileName.IsEmpty()) {
        fileName = projectFile;
    }
    if (projectFile.IsEmpty()) {
        throw AddonError("the host has no current project (\"projfile\" is empty)");
    }
    const CString stem = ProjectStem(fileName);
    const PlantModel model = ReadPlantModel(NativePath(projectFile));
    LayoutStore layout(NativePath(projectFolder + stem + u".VDB"),
                       NativePath(home + u"LayoutTemplate.VDB"));
    const COptions options = layout.ReadOptions();
    times.Mark("read");

    VisioConnection visio(start.visioProcess);
    times.Mark("connect");
    const CString drawingPath = workingFolder + stem + u"_Equipment_Diagram.vsd";
    bool opened = false;
    CVisioDocument last = LastDiagram(visio.App(), drawingPath, opened);
    if (last.IsSet()) {
        layout.Capture(last);
        CheckVisio(last.Close(), "closing the last diagram");
    }
    times.Mark("capture");

    std::filesystem::create_directories(NativePath(workingFolder));
    CVisioDocuments documents;
    CheckVisio(visio.App().Documents(documents), "reaching the open drawings");
    CVisioDocument document;
    CheckVisio(documents.Add(CComBSTR(u""), document), "making a new drawing");
    EquipmentPlan plan = PlanEquipmentDiagram(model, options);
    std::vector<LayoutShape> shapes = DrawEquipmentDiagram(document, plan, model, options, &layout);
    times.Mark("draw");
    CheckVisio(document.SaveAs(CComBSTR(drawingPath.str())),
               "saving the diagram as " + drawingPath.ToUtf8());
    times.Mark("save");
    layout.Store(shapes);
    times.Mark("store");
    times.Write();
}

}  // namespace

int main(int argc, char** argv) {
    return RunAddon(kAddonName, argc, argv, RunEquipmentAddon);
}
