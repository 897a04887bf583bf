// The stand-in's drawings in files: what SaveAs writes Open reads back whole; a file it cannot
// read fails with a code and opens nothing. Also the window title, the registration keys, the
// failure settings served in-process and the call log.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "platform/win/path_map.h"
#include "standins/visio/drawing/cells.h"
#include "standins/visio/drawing/vsdx.h"
#include "standins/visio/visio_registration.h"
#include "tests/support/visio_model_fixture.h"

extern char** environ;

namespace {

using daderud_test::ReadFileBytes;
using daderud_test::VisioModelTest;
using daderud_test::WriteFileBytes;

std::u16string Text(const CComBSTR& b) {
    return std::u16string(b.view());
}

class VisioDrawingsTest : public VisioModelTest {
protected:
    CVisioDocuments Documents() {
        CVisioDocuments docs;
        EXPECT_EQ(S_OK, m_app.Documents(docs));
        return docs;
    }
    std::u16string Windows(const std::filesystem::path& p) { return WindowsPathOf(p).str(); }
};

TEST_F(VisioDrawingsTest, ADrawingSavedIsOpenedAgainWithItsPagesShapesTextsAndFormulas) {
    Start();
    CVisioDocument doc;
    ASSERT_EQ(S_OK, Documents().Add(CComBSTR(u""), doc));
    CVisioPages pages;
    ASSERT_EQ(S_OK, doc.Pages(pages));
    CVisioPage page;
    ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
    ASSERT_EQ(S_OK, page.putName(CComBSTR(u"Process \"1\"")));
    CVisioShape box;
    ASSERT_EQ(S_OK, page.DrawRectangle(1, 1, 3, 2, box));
    ASSERT_EQ(S_OK, box.putText(CComBSTR(u"Line one\r\nline \\two\t\u6c34 <&>")));
    ASSERT_EQ(S_OK, box.putName(CComBSTR(u"R-101")));
    // Line colour, fill, text pin, text angle, the heads' sizes.
    const VisioCellAddress cells[] = {{1, 2, 1}, {1, 3, 0}, {1, 12, 1}, {1, 12, 6}, {1, 2, 8}};
    const std::vector<CComBSTR> formulas = {
        CComBSTR(u"RGB(1,2,3)"), CComBSTR(u""), CComBSTR(u"Height*\"0.5\"\r\n\t&<>'"),
        CComBSTR(u"ABS(INT((90 deg-Angle)/(180 deg)))*180 deg"), CComBSTR(u"3")};
    ASSERT_EQ(S_OK, box.SetFormulas(cells, formulas));
    CVisioShape sheet;
    ASSERT_EQ(S_OK, page.PageSheet(sheet));
    CVisioCell cell;
    ASSERT_EQ(S_OK, sheet.CellsSRC(1, 10, 0, cell));
    ASSERT_EQ(S_OK, cell.putFormula(CComBSTR(u"420 mm")));
    CVisioPage second;
    ASSERT_EQ(S_OK, pages.Add(second));
    CVisioShape line;
    ASSERT_EQ(S_OK, second.DrawLine(0, 0, 1, 0, line));

    const std::u16string path = Windows(m_dir / "Process_1_Block_Diagram.vsd");
    ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(path)));
    CComBSTR name;
    EXPECT_EQ(S_OK, doc.getFullName(name));
    EXPECT_EQ(path, Text(name));
    EXPECT_EQ(u"Process_1_Block_Diagram.vsd - Visio", m_titles.back());

    Start();
    CVisioDocument opened;
    ASSERT_EQ(S_OK, Documents().Open(CComBSTR(path), opened));
    EXPECT_EQ(S_OK, opened.getName(name));
    EXPECT_EQ(u"Process_1_Block_Diagram.vsd", Text(name));
    EXPECT_EQ(u"Process_1_Block_Diagram.vsd - Visio", m_titles.back());
    ASSERT_EQ(S_OK, opened.Pages(pages));
    short count = 0;
    EXPECT_EQ(S_OK, pages.getCount(count));
    EXPECT_EQ(2, count);
    // A drawing opened shows its first page, whichever page was shown when it was saved.
    CVisioPage shown;
    ASSERT_EQ(S_OK, m_app.ActivePage(shown));
    EXPECT_EQ(S_OK, shown.getName(name));
    EXPECT_EQ(u"Process \"1\"", Text(name));
    ASSERT_EQ(S_OK, pages.Item(CComVariant(u"Process \"1\""), page));
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));
    ASSERT_EQ(S_OK, shapes.Item(CComVariant(u"R-101"), box));
    EXPECT_EQ(S_OK, box.getText(name));
    EXPECT_EQ(u"Line one\r\nline \\two\t\u6c34 <&>", Text(name));
    std::vector<CComBSTR> read;
    ASSERT_EQ(S_OK, box.GetFormulas(cells, read));
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(formulas[i].view(), read[i].view()) << i;
    }
    const VisioCellAddress pin[] = {{1, 1, 0}};
    ASSERT_EQ(S_OK, box.GetFormulas(pin, read));
    EXPECT_EQ(u"2", Text(read[0]));
    ASSERT_EQ(S_OK, page.PageSheet(sheet));
    ASSERT_EQ(S_OK, sheet.CellsSRC(1, 10, 0, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"420 mm", Text(name));
    // New shapes take numbers after the ones read back.
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, box));
    short id = 0;
    EXPECT_EQ(S_OK, box.getID(id));
    EXPECT_EQ(2, id);
}

// A line is glued by its end points' formulas, as in Visio: the saved file connects it to the
// shapes its BeginX and EndX name, and a formula naming no other shape unglues the end. The
// text cells of a drawn shape (colour and size, in the character section) are kept too.
TEST_F(VisioDrawingsTest, LinesAreGluedByTheShapesTheirEndFormulasName) {
    Start();
    CVisioDocument doc;
    ASSERT_EQ(S_OK, Documents().Add(CComBSTR(u""), doc));
    CVisioPages pages;
    ASSERT_EQ(S_OK, doc.Pages(pages));
    CVisioPage page;
    ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
    CVisioShape a, b, line, loose;
    ASSERT_EQ(S_OK, page.DrawRectangle(1, 1, 2, 2, a));
    ASSERT_EQ(S_OK, page.DrawRectangle(4, 1, 5, 2, b));
    ASSERT_EQ(S_OK, page.DrawLine(2, 1.5, 4, 1.5, line));
    ASSERT_EQ(S_OK, page.DrawLine(0, 0, 1, 1, loose));
    const VisioShapeCellAddress cells[] = {{3, 1, 4, 0}, {3, 1, 4, 1}, {3, 1, 4, 2},
                                           {3, 1, 4, 3}, {3, 1, 2, 6}, {4, 1, 4, 0},
                                           {4, 1, 4, 2}, {1, 3, 0, 7}, {1, 3, 0, 1}};
    const std::vector<CComBSTR> formulas = {CComBSTR(u"Sheet.1!PinX+Sheet.1!Width*0.5"),
                                            CComBSTR(u"Sheet.1!PinY"),
                                            CComBSTR(u"Sheet.2!PinX-Sheet.2!Width*0.5"),
                                            CComBSTR(u"Sheet.2!PinY"),
                                            CComBSTR(u"13"),
                                            CComBSTR(u"Sheet.9!PinX"),
                                            CComBSTR(u"MySheet.1!PinX"),
                                            CComBSTR(u"9 pt"),
                                            CComBSTR(u"RGB(0,0,255)")};
    ASSERT_EQ(S_OK, page.SetFormulas(cells, formulas));

    const std::filesystem::path file = m_dir / "glued.vsdx";
    ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(file))));
    drawing::Drawing saved;
    const drawing::FileResult read = drawing::LoadVsdx(file.string(), saved);
    ASSERT_TRUE(read.ok()) << read.message;
    const drawing::DrawingPage& p = saved.pages.at(0);
    EXPECT_EQ(1, p.FindShape(3)->beginConnectedTo);
    EXPECT_EQ(2, p.FindShape(3)->endConnectedTo);
    EXPECT_EQ(0, p.FindShape(4)->beginConnectedTo);
    EXPECT_EQ(0, p.FindShape(4)->endConnectedTo);
    EXPECT_EQ("13", *p.FindShape(3)->Formula(drawing::CellAddress{1, 2, 6}));
    EXPECT_EQ("9 pt", *p.FindShape(1)->Formula(drawing::kCharSize));
    EXPECT_EQ("RGB(0,0,255)", *p.FindShape(1)->Formula(drawing::kCharColor));

    // Rewriting an end point with a plain number unglues it.
    const VisioShapeCellAddress begin[] = {{3, 1, 4, 0}};
    ASSERT_EQ(S_OK, page.SetFormulas(begin, std::vector<CComBSTR>{CComBSTR(u"2.5")}));
    ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(file))));
    ASSERT_TRUE(drawing::LoadVsdx(file.string(), saved).ok());
    EXPECT_EQ(0, saved.pages.at(0).FindShape(3)->beginConnectedTo);
    EXPECT_EQ(2, saved.pages.at(0).FindShape(3)->endConnectedTo);
}

TEST_F(VisioDrawingsTest, AFileItCannotReadFailsWithItsCodeAndOpensNothing) {
    Start();
    CVisioDocument doc;
    ASSERT_EQ(S_OK, Documents().Add(CComBSTR(u""), doc));
    CVisioPage page;
    ASSERT_EQ(S_OK, m_app.ActivePage(page));
    CVisioShape box;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, box));
    ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(m_dir / "good.vsd"))));
    const std::string good = ReadFileBytes(m_dir / "good.vsd");
    std::filesystem::create_directories(m_dir / "folder.vsd");
    ASSERT_EQ(0, ::mkfifo((m_dir / "fifo.vsd").c_str(), 0600));
    const struct {
        const char* what;
        const char* file;
        std::optional<std::string> bytes;
        HRESULT expected;
    } cases[] = {
        {"empty", "bad.vsd", "", E_FAIL},
        {"a text file", "bad.vsd", "daderud-visio drawing 1\nend\n", E_FAIL},
        {"cut short", "bad.vsd", good.substr(0, good.size() - 30), E_FAIL},
        {"missing", "none.vsd", std::nullopt, MakeHResult(0x80070002)},
        {"a folder", "folder.vsd", std::nullopt, MakeHResult(0x8007001E)},
        // Opened without waiting for a writer, and refused: not a regular file.
        {"a FIFO", "fifo.vsd", std::nullopt, MakeHResult(0x8007001E)},
        {"a device", "/dev/zero", std::nullopt, MakeHResult(0x8007001E)},
    };
    for (const auto& c : cases) {
        if (c.bytes) {
            WriteFileBytes(m_dir / c.file, *c.bytes);
        }
        CVisioDocument opened;
        opened.Set(doc.GetUnknown());
        EXPECT_EQ(c.expected, Documents().Open(CComBSTR(Windows(m_dir / c.file)), opened))
            << c.what;
        EXPECT_FALSE(opened.IsSet()) << c.what;
    }
    // A path with a zero in it names no file: refused, never cut at the zero.
    const std::u16string cut = Windows(m_dir / "good.vsd") + std::u16string(1, u'\0') + u".x";
    CVisioDocument opened;
    EXPECT_EQ(E_INVALIDARG, Documents().Open(CComBSTR(cut), opened));
    EXPECT_FALSE(opened.IsSet());
    const std::u16string cutSave = Windows(m_dir / "cut.vsd") + std::u16string(1, u'\0') + u".x";
    EXPECT_EQ(E_INVALIDARG, doc.SaveAs(CComBSTR(cutSave)));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "cut.vsd"));
    short count = 0;
    EXPECT_EQ(S_OK, Documents().getCount(count));
    EXPECT_EQ(1, count);

    // Saving into a folder that does not exist, or a text a drawing file cannot hold, fails and
    // keeps the drawing's name and its file.
    EXPECT_TRUE(FAILED(doc.SaveAs(CComBSTR(Windows(m_dir / "no" / "such" / "x.vsd")))));
    ASSERT_EQ(S_OK, box.putText(CComBSTR(std::u16string(u"bell \a", 6))));
    EXPECT_EQ(E_INVALIDARG, doc.SaveAs(CComBSTR(Windows(m_dir / "good.vsd"))));
    EXPECT_EQ(good, ReadFileBytes(m_dir / "good.vsd"));
    CComBSTR name;
    EXPECT_EQ(S_OK, doc.getName(name));
    EXPECT_EQ(u"good.vsd", Text(name));
}

TEST_F(VisioDrawingsTest, FailureSettingsServedInProcess) {
    {
        ScopedSetting busy("DADERUD_VISIO_BUSY_CALLS", "2");
        Start();
        CComBSTR paths;
        EXPECT_EQ(RPC_E_SERVERCALL_RETRYLATER, m_app.getAddonPaths(paths));
        EXPECT_EQ(RPC_E_SERVERCALL_RETRYLATER, m_app.getAddonPaths(paths));
        EXPECT_EQ(S_OK, m_app.getAddonPaths(paths));
        EXPECT_EQ(2u, LogLines("call Application.AddonPaths get -> busy 0x8001010A").size());
    }
    {
        ScopedSetting documents("DADERUD_VISIO_FAIL_DOCUMENTS", "1");
        Start();
        CVisioDocuments docs;
        EXPECT_EQ(E_FAIL, m_app.Documents(docs));
        EXPECT_FALSE(docs.IsSet());
    }
    {
        ScopedSetting open("DADERUD_VISIO_FAIL_OPEN", "1");
        Start();
        CVisioDocument doc;
        ASSERT_EQ(S_OK, Documents().Add(CComBSTR(u""), doc));
        ASSERT_EQ(S_OK, doc.SaveAs(CComBSTR(Windows(m_dir / "a.vsd"))));
        CVisioDocument opened;
        EXPECT_EQ(E_FAIL, Documents().Open(CComBSTR(Windows(m_dir / "a.vsd")), opened));
    }
}

TEST_F(VisioDrawingsTest, EveryCallServedIsLoggedWithItsArgumentsAndAnswer) {
    Start();
    m_app.putAddonPaths(CComBSTR(u"c:\\a \"b\";\nx"));
    CVisioAddons addons;
    m_app.Addons(addons);
    CVisioAddon addon;
    addons.Item(CComVariant(u"none"), addon);
    const auto lines = LogLines(" call ");
    ASSERT_EQ(3u, lines.size());
    const std::string pid = std::to_string(getpid()) + " ";
    EXPECT_EQ(pid + "call Application.AddonPaths put \"c:\\\\a \\\"b\\\";\\nx\" -> 0x00000000",
              lines[0]);
    EXPECT_EQ(pid + "call Application.Addons get -> 0x00000000", lines[1]);
    EXPECT_EQ(pid +
                  "call Addons.Item call \"none\" -> 0x80020009 0x8002000B \"No add-on of that "
                  "name or number\"",
              lines[2]);
}

TEST(VisioRegistration, WritesTheKeysVisioWritesAndRemovesThem) {
    daderud_test::TempDir dir;
    ScopedSetting registry("DADERUD_REGISTRY_DIR", (dir / "registry").string());
    ScopedSetting c("DADERUD_DRIVE_C", (dir / "c").string());
    const auto program = dir / "c" / "Program Files" / "Visio" / "daderud-visio";
    ASSERT_EQ(ERROR_SUCCESS, visio_standin::RegisterVisioServer(program));

    auto read = [](HKEY root, const char16_t* subKey, const char16_t* value) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return std::u16string(u"(no key)");
        }
        char16_t text[1024] = {};
        DWORD size = sizeof text;
        const LONG error =
            RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS ? std::u16string(text) : std::u16string(u"(no value)");
    };
    const char16_t* server = u"CLSID\\{00021A20-0000-0000-C000-000000000046}\\LocalServer32";
    const char16_t* appPaths =
        u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\visio.exe";
    EXPECT_EQ(u"\"C:\\Program Files\\Visio\\daderud-visio\" /Automation",
              read(HKEY_CLASSES_ROOT, server, nullptr));
    EXPECT_EQ(u"C:\\Program Files\\Visio\\", read(HKEY_LOCAL_MACHINE, appPaths, u"Path"));
    EXPECT_EQ(u"C:\\Program Files\\Visio\\daderud-visio",
              read(HKEY_LOCAL_MACHINE, appPaths, nullptr));
    CLSID clsid{};
    EXPECT_EQ(S_OK, CLSIDFromProgID(u"Visio.Application", &clsid));
    EXPECT_EQ(CLSID_VisioApplication, clsid);

    ASSERT_EQ(ERROR_SUCCESS, visio_standin::UnregisterVisioServer());
    EXPECT_EQ(u"(no key)", read(HKEY_CLASSES_ROOT, server, nullptr));
    EXPECT_EQ(u"(no key)", read(HKEY_LOCAL_MACHINE, appPaths, u"Path"));
    EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"Visio.Application", &clsid));
    // Removing what is not there is no error.
    EXPECT_EQ(ERROR_SUCCESS, visio_standin::UnregisterVisioServer());
}

}  // namespace
