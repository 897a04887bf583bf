// The stand-in as a real program: activation and Quit, the add-ons path across restarts, add-on
// runs with callbacks, formulas across the bus, every failure setting, and attachVisio.

#include "platform/registry/registry.h"
#include "src/host/vis_instance.h"
#include "src/host/visio_attach.h"
#include "tests/standins/visio/visio_process_fixture.h"
#include "tests/support/test_ui.h"

namespace {

using daderud_test::InstallTestAddon;
using daderud_test::ReadAddonArguments;
using daderud_test::Text;

// Any message box nobody expects fails the test.
class VisioProcessTest : public daderud_test::VisioProcessTest {
protected:
    daderud_test::TestUi m_ui;
};

TEST_F(VisioProcessTest, ActivationStartsTheRegisteredProgramAndQuitTakesItOffTheBus) {
    EXPECT_FALSE(Running());
    Register();
    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    ASSERT_EQ(1u, Starts());
    EXPECT_EQ(1u, Log("start \"/Automation\" \"-Embedding\"").size()) << Log("start")[0];
    const pid_t pid = ProcessOf(app);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Running());

    // The next request finds the running one.
    CVisioApplication again;
    ASSERT_EQ(S_OK, GetVisioApplication(again));
    EXPECT_EQ(pid, ProcessOf(again));
    EXPECT_EQ(1u, Starts());

    EXPECT_EQ(S_OK, app.Quit());
    // Quit gave up the running object before it answered.
    EXPECT_FALSE(Running());
    EXPECT_TRUE(WaitGone(pid)) << "the program goes on running after Quit";
    CComBSTR paths;
    EXPECT_EQ(RPC_E_DISCONNECTED, again.getAddonPaths(paths));
}

TEST_F(VisioProcessTest, RegisteredItNamesItselfAndIsNoWindowsProgram) {
    Register();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_CLASSES_ROOT,
                            u"CLSID\\{00021A20-0000-0000-C000-000000000046}\\LocalServer32", 0,
                            KEY_READ, &key));
    char16_t text[2048] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, nullptr, nullptr, nullptr,
                                              reinterpret_cast<BYTE*>(text), &size));
    RegCloseKey(key);
    const CString server(text);
    ASSERT_TRUE(server.GetLength() > 2 && server[0] == u'"') << server.ToUtf8();
    const int close = server.Find(u'"', 1);
    EXPECT_EQ(CString(u" /Automation"), server.Mid(close + 1));
    EXPECT_EQ(std::filesystem::canonical(DADERUD_VISIO_PATH),
              std::filesystem::canonical(MapWindowsPath(server.Mid(1, close - 1))));
    // An ELF program: Visio's bitness is 0.
    EXPECT_EQ(0, VisInstance().getVisiolBitness());

    daderud_test::ChildProcess unreg =
        m_bus.Start(DADERUD_VISIO_PATH, {"daderud-visio", "/UnregServer"});
    ASSERT_EQ(0, m_bus.WaitExit(unreg));
    CVisioApplication app;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, GetVisioApplication(app));
}

TEST_F(VisioProcessTest, TheAddonsPathIsKeptAndTakesEffectWhenVisioStartsAgain) {
    Register();
    const auto root = Folder() / "product";
    InstallTestAddon(DADERUD_TEST_ADDON, root / "bin" / "Daderud 38.0 EquipmentDiagrams.exe");
    InstallTestAddon(DADERUD_TEST_ADDON, root / "bin" / "block" / "Daderud 38.0 BlockDiagrams");
    const std::u16string path = u"d:\\other;" + Windows(root / "bin") + u"\\;";

    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    ASSERT_EQ(S_OK, app.putAddonPaths(CComBSTR(path)));
    CComBSTR read;
    EXPECT_EQ(S_OK, app.getAddonPaths(read));
    EXPECT_EQ(path, Text(read));
    CVisioAddons addons;
    ASSERT_EQ(S_OK, app.Addons(addons));
    short count = -1;
    EXPECT_EQ(S_OK, addons.getCount(count));
    EXPECT_EQ(0, count) << "a new path takes effect only when Visio starts again";
    addons.Release();
    ASSERT_EQ(S_OK, app.Quit());
    ASSERT_FALSE(Running());

    ASSERT_EQ(S_OK, GetVisioApplication(app));
    EXPECT_EQ(2u, Starts());
    EXPECT_EQ(S_OK, app.getAddonPaths(read));
    EXPECT_EQ(path, Text(read));
    ASSERT_EQ(S_OK, app.Addons(addons));
    EXPECT_EQ(S_OK, addons.getCount(count));
    EXPECT_EQ(2, count);
    for (const char16_t* name :
         {u"Daderud 38.0 EquipmentDiagrams", u"Daderud 38.0 BlockDiagrams"}) {
        CVisioAddon addon;
        ASSERT_EQ(S_OK, addons.Item(CComVariant(name), addon)) << CString(name).ToUtf8();
        CComBSTR got;
        EXPECT_EQ(S_OK, addon.getName(got));
        EXPECT_EQ(name, Text(got));
    }
    EXPECT_EQ(S_OK, app.Quit());
}

TEST_F(VisioProcessTest, FormulasCrossIntactOneByOneAndInBulk) {
    Register();
    CVisioApplication app;
    ASSERT_EQ(S_OK, GetVisioApplication(app));
    CVisioDocuments docs;
    ASSERT_EQ(S_OK, app.Documents(docs));
    CVisioDocument doc;
    ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
    CVisioPage page;
    ASSERT_EQ(S_OK, app.ActivePage(page));
    CVisioShape shape;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 2, 1, shape));

    // One cell: texts with zeros, quotes, line breaks and 32 KB go and come back as they were.
    const std::u16string texts[] = {std::u16string(u"a\0b\"c\";\r\nd", 10),
                                    std::u16string(32 * 1024, u'\u6c34'), u""};
    for (const std::u16string& text : texts) {
        CVisioCell cell;
        ASSERT_EQ(S_OK, shape.CellsSRC(1, 2, 1, cell));
        ASSERT_EQ(S_OK, cell.putFormula(CComBSTR(text)));
        CComBSTR back;
        ASSERT_EQ(S_OK, cell.getFormula(back));
        EXPECT_TRUE(text == Text(back)) << text.size();
    }

    // A thousand cells of forty shapes in one call each way.
    std::vector<VisioShapeCellAddress> cells;
    std::vector<CComBSTR> formulas;
    for (short s = 0; static_cast<int>(cells.size()) < 1000; ++s) {
        CVisioShape drawn;
        ASSERT_EQ(S_OK, page.DrawRectangle(s, 0, s + 1, 1, drawn));
        short id = 0;
        ASSERT_EQ(S_OK, drawn.getID(id));
        for (short row : {1, 2, 3, 12}) {
            for (short column = 0; column < 5 && cells.size() < 1000; ++column) {
                cells.push_back({id, 1, row, column});
                formulas.emplace_back(CString::FromUtf8("Sheet." + std::to_string(id) + "!" +
                                                        std::to_string(row * 10 + column))
                                          .str());
            }
        }
    }
    ASSERT_EQ(S_OK, page.SetFormulas(cells, formulas));
    std::vector<CComBSTR> read;
    ASSERT_EQ(S_OK, page.GetFormulas(cells, read));
    ASSERT_EQ(formulas.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(formulas[i].view(), read[i].view()) << i;
    }
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));
    CVisioShape last;
    ASSERT_EQ(S_OK, shapes.ItemFromID(cells.back().shapeId, last));
    CVisioCell one;
    ASSERT_EQ(S_OK,
              last.CellsSRC(cells.back().section, cells.back().row, cells.back().column, one));
    CComBSTR formula;
    ASSERT_EQ(S_OK, one.getFormula(formula));
    EXPECT_EQ(formulas.back().view(), formula.view());
    EXPECT_EQ(S_OK, app.Quit());
}

class VisioProcessRunTest : public VisioProcessTest {
protected:
    // A started stand-in whose add-ons path holds the test add-on.
    CVisioAddon Addon() {
        Register();
        InstallTestAddon(DADERUD_TEST_ADDON,
                         Folder() / "addons" / "sub" / "Daderud 38.0 BlockDiagrams.exe");
        CVisioApplication app;
        EXPECT_EQ(S_OK, GetVisioApplication(app));
        EXPECT_EQ(S_OK, app.putAddonPaths(CComBSTR(Windows(Folder() / "addons"))));
        EXPECT_EQ(S_OK, app.Quit());
        EXPECT_EQ(S_OK, GetVisioApplication(m_app));
        CVisioAddons addons;
        EXPECT_EQ(S_OK, m_app.Addons(addons));
        CVisioAddon addon;
        EXPECT_EQ(S_OK, addons.Item(CComVariant(u"Daderud 38.0 BlockDiagrams"), addon));
        return addon;
    }
    void TearDown() override {
        if (m_app.IsSet()) {
            m_app.Quit();
            m_app.Release();
        }
        VisioProcessTest::TearDown();
    }

    CVisioApplication m_app;
    ScopedSetting m_out{"DADERUD_TEST_ADDON_OUT", (Folder() / "argv.txt").string()};
};

TEST_F(VisioProcessRunTest, RunPassesTheArgumentIntactAndReportsTheExitStatus) {
    const CVisioAddon addon = Addon();
    const pid_t visio = ProcessOf(m_app);
    std::string big(32 * 1024, 'x');
    big[100] = ';';
    big[200] = '"';
    big[300] = '\n';
    const std::string cases[] = {
        "\"C:\\Program Files\\Daderud\\\" ; /p=\"1 2\"",
        "-Embedding\nsecond line\r\n",
        "",
        big,
    };
    for (const std::string& argument : cases) {
        ASSERT_EQ(S_OK, addon.Run(CComBSTR(CString::FromUtf8(argument).str())));
        EXPECT_EQ(std::vector<std::string>({argument, "/visio=" + std::to_string(visio)}),
                  ReadAddonArguments(Folder() / "argv.txt"))
            << argument.substr(0, 40);
    }
    // The add-on exits with the status its argument names.
    for (const char* status : {"1", "42", "255"}) {
        const HRESULT hr =
            addon.Run(CComBSTR(CString::FromUtf8(std::string("exit:") + status).str()));
        EXPECT_EQ(E_FAIL, hr) << status;
        EXPECT_EQ(1u, Log(std::string("-> exit ") + status).size()) << status;
    }
    EXPECT_EQ(S_OK, addon.Run(CComBSTR(u"exit:0")));
}

TEST_F(VisioProcessRunTest, TheAddonCallsBackIntoVisioWhileItRuns) {
    // The add-on gets the stand-in's environment, which the stand-in got from the test.
    ScopedSetting callback("DADERUD_TEST_ADDON_CALLBACK", "1");
    const CVisioAddon addon = Addon();
    ASSERT_EQ(S_OK, addon.Run(CComBSTR(u"draw")));
    const auto args = ReadAddonArguments(Folder() / "argv.txt");
    ASSERT_EQ(3u, args.size());
    EXPECT_EQ("callback " + CString(Windows(Folder() / "addons")).ToUtf8(), args[2]);
}

TEST_F(VisioProcessTest, EachFailureSetting) {
    Register();
    {
        ScopedSetting fail("DADERUD_VISIO_FAIL_START", "1");
        CVisioApplication app;
        EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, GetVisioApplication(app));
        EXPECT_FALSE(app.IsSet());
        EXPECT_EQ(1u, Starts());
    }
    {
        ScopedSetting busy("DADERUD_VISIO_BUSY_CALLS", "3");
        AfxOleInit();
        AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CComBSTR paths;
        EXPECT_EQ(S_OK, app.getAddonPaths(paths));
        EXPECT_EQ(3u, Log("-> busy 0x8001010A").size());
        EXPECT_EQ(S_OK, app.Quit());
        AfxOleTerm();
    }
    {
        ScopedSetting busy("DADERUD_VISIO_BUSY_CALLS", "1000000");
        ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CComBSTR paths;
        EXPECT_EQ(RPC_E_CALL_REJECTED, app.getAddonPaths(paths));
        const pid_t pid = m_bus.ProcessOf(com_internal::ActiveBusName(CLSID_VisioApplication));
        ASSERT_GT(pid, 0);
        kill(pid, SIGKILL);
        ASSERT_TRUE(m_bus.WaitForName(com_internal::ActiveBusName(CLSID_VisioApplication), false));
    }
    {
        ScopedSetting documents("DADERUD_VISIO_FAIL_DOCUMENTS", "1");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CVisioDocuments docs;
        EXPECT_EQ(E_FAIL, app.Documents(docs));
        EXPECT_FALSE(docs.IsSet());
        EXPECT_EQ(S_OK, app.Quit());
    }
    {
        ScopedSetting open("DADERUD_VISIO_FAIL_OPEN", "1");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CVisioDocuments docs;
        ASSERT_EQ(S_OK, app.Documents(docs));
        CVisioDocument doc;
        ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(Folder() / "a.vsd"))));
        CVisioDocument opened;
        EXPECT_EQ(E_FAIL, docs.Open(CComBSTR(Windows(Folder() / "a.vsd")), opened));
        EXPECT_FALSE(opened.IsSet());
        EXPECT_EQ(S_OK, app.Quit());
    }
    {
        InstallTestAddon(DADERUD_TEST_ADDON, Folder() / "addons" / "Daderud 38.0 BlockDiagrams");
        ScopedSetting missing("DADERUD_VISIO_MISSING_ADDON", "Daderud 38.0 BlockDiagrams");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        ASSERT_EQ(S_OK, app.putAddonPaths(CComBSTR(Windows(Folder() / "addons"))));
        ASSERT_EQ(S_OK, app.Quit());
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CVisioAddons addons;
        ASSERT_EQ(S_OK, app.Addons(addons));
        CVisioAddon addon;
        EXPECT_EQ(DISP_E_BADINDEX, addons.Item(CComVariant(u"Daderud 38.0 BlockDiagrams"), addon));
        EXPECT_EQ(S_OK, app.Quit());
    }
    {
        ScopedSetting crash("DADERUD_VISIO_CRASH_IN", "application.addons");
        CVisioApplication app;
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CComBSTR paths;
        EXPECT_EQ(S_OK, app.getAddonPaths(paths));
        CVisioAddons addons;
        EXPECT_EQ(RPC_E_DISCONNECTED, app.Addons(addons));
        EXPECT_FALSE(addons.IsSet());
        EXPECT_EQ(1u, Log("call Application.Addons get -> crash").size());
        EXPECT_TRUE(m_bus.WaitForName(com_internal::ActiveBusName(CLSID_VisioApplication), false));
        EXPECT_FALSE(Running());
        EXPECT_EQ(RPC_E_DISCONNECTED, app.getAddonPaths(paths));
    }
}

TEST_F(VisioProcessTest, AttachFindsTheRunningVisio) {
    Register();
    CVisioApplication running;
    ASSERT_EQ(S_OK, GetVisioApplication(running));
    CVisioApplication app;
    EXPECT_TRUE(attachVisio(app));
    EXPECT_EQ(ProcessOf(running), ProcessOf(app));
    EXPECT_EQ(1u, Starts());
    EXPECT_EQ(S_OK, app.Quit());
}

TEST_F(VisioProcessTest, AttachStartsARegisteredVisio) {
    Register();
    CVisioApplication app;
    EXPECT_TRUE(attachVisio(app));
    EXPECT_TRUE(app.IsSet());
    EXPECT_EQ(1u, Starts());
    EXPECT_TRUE(Running());
    EXPECT_EQ(S_OK, app.Quit());
}

TEST_F(VisioProcessTest, FourFailedStartsGiveOneMessage) {
    Register();
    ScopedSetting fail("DADERUD_VISIO_FAIL_START", "1");
    // The holder starts out holding something, and is emptied.
    CVisioApplication app;
    {
        ScopedSetting pass("DADERUD_VISIO_FAIL_START", std::nullopt);
        ASSERT_EQ(S_OK, GetVisioApplication(app));
        CVisioApplication other;
        ASSERT_EQ(S_OK, GetVisioApplication(other));
        ASSERT_EQ(S_OK, other.Quit());
    }
    m_ui.ExpectMessage(CString(u"Failed to find an instance of Visio.\n\nPlease check Visio is "
                               u"installed\nor if you have visio installed, please reboot."),
                       IDOK);
    EXPECT_FALSE(attachVisio(app));
    EXPECT_FALSE(app.IsSet());
    EXPECT_EQ(5u, Starts()) << "one good start before, then four failed ones";
    EXPECT_EQ(4u, Log("start fails").size());
}

TEST_F(VisioProcessTest, AttachWithoutARegisteredVisioStartsNothingAndTellsTheUser) {
    m_ui.ExpectMessage(CString(u"Failed to find an instance of Visio.\n\nPlease check Visio is "
                               u"installed\nor if you have visio installed, please reboot."),
                       IDOK);
    CVisioApplication app;
    EXPECT_FALSE(attachVisio(app));
    EXPECT_EQ(0u, Starts());
}

}  // namespace
