// "Daderud 38.0 BlockDiagrams": the block-diagram add-on. Visio runs it with the argument
// "Process?<id>" or "Step?<id>". It reads the "User." parameters: the subject's database
// ("User.Database": the projects database for a process, the step database for a step), the
// page caption ("User.SelectedPage"), the project folder ("User.ProjectPath") and the report
// options ("User.Streams.Prompt", "User.Utilities.Prompt", "User.VaporEmissions.Prompt");
// draws the diagram in a new drawing in Visio and saves it in the project folder as
// "Process_<id>_Block_Diagram.vsd" or "Step_<id>_Block_Diagram.vsd", where the host opens it
// again.

#include <cstdlib>

#include "platform/registry/deployment.h"
#include "standins/addons/addon_support.h"
#include "standins/addons/drawing/block_drawing.h"
#include "standins/addons/model/block_model.h"

namespace {

constexpr const char* kAddonName = "Daderud 38.0 BlockDiagrams";

struct Subject {
    bool process = false;
    long id = 0;
};

Subject ParseSubject(const CString& argument) {
    const std::string text = argument.ToUtf8();
    Subject subject;
    std::string number;
    if (text.rfind("Process?", 0) == 0) {
        subject.process = true;
        number = text.substr(8);
    } else if (text.rfind("Step?", 0) == 0) {
        number = text.substr(5);
    } else {
        throw AddonError("the argument \"" + text + "\" names neither Process?<id> nor Step?<id>");
    }
    char* end = nullptr;
    subject.id = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0') {
        throw AddonError("the argument \"" + text + "\" has no identifier");
    }
    return subject;
}

long ReportVersion(const char16_t* name) {
    const std::optional<CString> value = OptionalParameter(name);
    return value ? std::strtol(value->ToUtf8().c_str(), nullptr, 10) : 0;
}

void DrawBlockDiagram(const AddonStart& start) {
    const Subject subject = ParseSubject(start.argument);
    const CString database = RequireParameter(u"User.Database");
    const CString projectPath = RequireParameter(u"User.ProjectPath");
    const std::string caption = OptionalParameter(u"User.SelectedPage").value_or(u"").ToUtf8();

    CString drawingPath;
    drawingPath.Format(
        subject.process ? u"%sProcess_%ld_Block_Diagram.vsd" : u"%sStep_%ld_Block_Diagram.vsd",
        projectPath, subject.id);
    // Read the model first: a database that cannot be read fails before Visio is touched.
    ProcessBlocks process;
    StepBlocks step;
    if (subject.process) {
        process = ReadProcessBlocks(NativePath(database), ConfiguredProjectsPassword(), subject.id);
    } else {
        step = ReadStepBlocks(NativePath(database), subject.id);
    }
    BlockReports reports;
    reports.streams = ReportVersion(u"User.Streams.Prompt");
    reports.utilities = ReportVersion(u"User.Utilities.Prompt");
    reports.vaporEmissions = ReportVersion(u"User.VaporEmissions.Prompt");

    VisioConnection visio(start.visioProcess);
    CVisioDocuments documents;
    CheckVisio(visio.App().Documents(documents), "reaching the open drawings");
    // A drawing of the same subject open from an earlier run is closed first.
    short count = 0;
    CheckVisio(documents.getCount(count), "counting the open drawings");
    for (short i = count; i >= 1; --i) {
        CVisioDocument open;
        CComBSTR name;
        if (SUCCEEDED(documents.Item(CComVariant(i), open)) && SUCCEEDED(open.getFullName(name)) &&
            CString(name.view()).CompareNoCase(drawingPath) == 0) {
            CheckVisio(open.Close(), "closing the earlier block diagram");
        }
    }
    CVisioDocument document;
    CheckVisio(documents.Add(CComBSTR(u""), document), "making a new drawing");
    if (subject.process) {
        DrawProcessBlocks(document, process, caption, reports);
    } else {
        DrawStepBlocks(document, step, caption);
    }
    CheckVisio(document.SaveAs(CComBSTR(drawingPath.str())),
               "saving the diagram as " + drawingPath.ToUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    return RunAddon(kAddonName, argc, argv, DrawBlockDiagram);
}
