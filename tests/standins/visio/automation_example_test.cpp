// The Python example of the automation surface (examples/automation/visio_client.py), written
// from docs/automation.md alone, drives the stand-in as a real process over the test's bus: it
// attaches, lists drawings and pages, adds a page, draws, reads cells and saves. What it did is
// read back through the component's own wrappers and from the file it saved.

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"
#include "platform/registry/registry.h"
#include "tests/standins/visio/visio_process_fixture.h"

namespace {

using daderud_test::Text;
using daderud_test::VisioProcessTest;

class AutomationExampleTest : public VisioProcessTest {
protected:
    // What the programs the test started wrote on their standard error.
    std::string Errors() const {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            if (entry.path().extension() == ".err") {
                all += daderud_test::ReadFileBytes(entry.path());
            }
        }
        return all;
    }
    // The objects the running stand-in serves now, as its introspection lists them.
    std::vector<std::string> ServedObjects() {
        const std::string owner =
            m_bus.OwnerOf(com_internal::ActiveBusName(CLSID_VisioApplication));
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::vector<std::string> nodes;
        const char* xml = nullptr;
        if (sd_bus_call_method(com_internal::Apartment::Current()->Bus(), owner.c_str(),
                               com_internal::kServerPath, "org.freedesktop.DBus.Introspectable",
                               "Introspect", &error, &reply, "") >= 0 &&
            sd_bus_message_read_basic(reply, 's', &xml) > 0) {
            pugi::xml_document doc;
            doc.load_string(xml);
            for (const pugi::xml_node& node : doc.child("node").children("node")) {
                nodes.push_back(node.attribute("name").value());
            }
        } else {
            ADD_FAILURE() << "Introspect: " << error.message;
        }
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        return nodes;
    }
};

TEST_F(AutomationExampleTest, ThePythonClientDrawsAndSavesThroughTheBus) {
    Register();
    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    CVisioDocuments documents;
    ASSERT_EQ(S_OK, app.Documents(documents));
    CVisioDocument drawing;
    ASSERT_EQ(S_OK, documents.Add(CComBSTR(u""), drawing));

    const std::vector<std::string> servedBefore = ServedObjects();
    const std::filesystem::path saved = Folder() / "from python.vsdx";
    daderud_test::ChildProcess client = m_bus.Start(
        DADERUD_PYTHON3, {"python3", DADERUD_AUTOMATION_EXAMPLE, WindowsPathOf(saved).ToUtf8()});
    std::vector<std::string> lines;
    for (std::string line = m_bus.ReadLine(client); !line.empty(); line = m_bus.ReadLine(client)) {
        lines.push_back(line);
    }
    const int status = m_bus.WaitExit(client);
    ASSERT_EQ(0, status) << Errors();
    ASSERT_FALSE(lines.empty());
    const std::string connected = "connected as ";
    ASSERT_EQ(0u, lines[0].rfind(connected, 0)) << lines[0];
    const std::string connection = lines[0].substr(connected.size());
    lines.erase(lines.begin());
    // Every reference the client got served it for as long as its connection lasted (it used
    // each after many other calls); with the connection they are gone.
    ASSERT_TRUE(m_bus.WaitForName(connection, false));
    EXPECT_EQ(servedBefore, ServedObjects());

    const std::vector<std::string> expected = {
        "Visio 16.0 process " + std::to_string(ProcessOf(app)),
        "drawing Drawing1: pages Page-1",
        "added page Automation",
        "shape Sheet.1 (id 1): Reactor R-101",
        "  PinX = 2",
        "  PinY = 1.5",
        "  Width = 2.5 in",
        "  Height = 1",
        "saved " + WindowsPathOf(saved).ToUtf8(),
    };
    EXPECT_EQ(expected, lines);

    // The drawing as the component sees it, and as the file holds it.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "the file opened again" : "the drawing in Visio");
        CVisioDocument document;
        if (reopened) {
            ASSERT_EQ(S_OK, documents.Open(CComBSTR(Windows(saved).c_str()), document));
        } else {
            ASSERT_EQ(S_OK, app.ActiveDocument(document));
        }
        CVisioPages pages;
        ASSERT_EQ(S_OK, document.Pages(pages));
        short count = 0;
        ASSERT_EQ(S_OK, pages.getCount(count));
        ASSERT_EQ(2, count);
        CVisioPage page;
        ASSERT_EQ(S_OK, pages.Item(CComVariant(LONG{2}), page));
        CComBSTR name;
        ASSERT_EQ(S_OK, page.getName(name));
        EXPECT_EQ(u"Automation", Text(name));
        CVisioShapes shapes;
        ASSERT_EQ(S_OK, page.Shapes(shapes));
        CVisioShape box;
        ASSERT_EQ(S_OK, shapes.ItemFromID(1, box));
        CComBSTR text;
        ASSERT_EQ(S_OK, box.getText(text));
        EXPECT_EQ(u"Reactor R-101", Text(text));
        CVisioCell width;
        ASSERT_EQ(S_OK, box.CellsSRC(1, 1, 2, width));
        CComBSTR formula;
        ASSERT_EQ(S_OK, width.getFormula(formula));
        EXPECT_EQ(u"2.5 in", Text(formula));
    }
    EXPECT_EQ(S_OK, app.Quit());
}

// Asked to, the client starts Visio from the registry as COM's activation does (the program of
// the class's LocalServer32, with -Embedding), then draws in it. The program is registered as
// Windows would have it: quoted, with blanks, on drive C:, its names in another letter case.
TEST_F(AutomationExampleTest, TheClientStartsVisioFromTheRegistry) {
    Register();
    const std::filesystem::path drive = Folder() / "c";
    std::filesystem::create_directories(drive / "Program Files" / "Visio Folder");
    std::filesystem::create_symlink(DADERUD_VISIO_PATH,
                                    drive / "Program Files" / "Visio Folder" / "visio.exe");
    ScopedSetting driveC("DADERUD_DRIVE_C", drive.string());
    const std::u16string command = uR"("C:\PROGRAM FILES\visio folder\VISIO.EXE" /Automation)";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_CLASSES_ROOT,
                            u"CLSID\\{00021A20-0000-0000-C000-000000000046}\\LocalServer32", 0,
                            KEY_WRITE, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(command.c_str()),
                                            static_cast<DWORD>((command.size() + 1) * 2)));
    RegCloseKey(key);

    daderud_test::ChildProcess client = m_bus.Start(
        DADERUD_PYTHON3, {"python3", DADERUD_AUTOMATION_EXAMPLE, "--start", "--reg",
                          DADERUD_REG_PATH, WindowsPathOf(Folder() / "x.vsdx").ToUtf8()});
    std::vector<std::string> lines;
    for (std::string line = m_bus.ReadLine(client); !line.empty(); line = m_bus.ReadLine(client)) {
        lines.push_back(line);
    }
    ASSERT_EQ(0, m_bus.WaitExit(client)) << Errors();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("started Visio {00021A20-0000-0000-C000-000000000046}", lines[1]);
    EXPECT_EQ(1u, Starts());
    EXPECT_EQ(1u, Log("start \"/Automation\" \"-Embedding\"").size());
    EXPECT_TRUE(std::filesystem::exists(Folder() / "x.vsdx"));

    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    EXPECT_EQ(1u, Starts()) << "the started Visio serves the next client";
    // The program the registry names, found whatever the case of its names.
    const std::string cmdline =
        daderud_test::ReadFileBytes("/proc/" + std::to_string(ProcessOf(app)) + "/cmdline");
    EXPECT_EQ((drive / "Program Files" / "Visio Folder" / "visio.exe").string(),
              cmdline.substr(0, cmdline.find('\0')));
    EXPECT_EQ(S_OK, app.Quit());
}

// Without a running Visio the client says so and fails, without starting anything.
TEST_F(AutomationExampleTest, WithoutVisioTheClientSaysItIsNotRunning) {
    Register();
    daderud_test::ChildProcess client = m_bus.Start(
        DADERUD_PYTHON3,
        {"python3", DADERUD_AUTOMATION_EXAMPLE, WindowsPathOf(Folder() / "x.vsdx").ToUtf8()});
    EXPECT_EQ(1, m_bus.WaitExit(client));
    const std::string error = Errors();
    EXPECT_NE(std::string::npos, error.find("Visio is not running")) << error;
    EXPECT_FALSE(Running());
    EXPECT_EQ(0u, Starts());
}

}  // namespace
