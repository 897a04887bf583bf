// daderud-vis.exe as a person runs it on Windows: bitness from the system's registry and
// GetBinaryTypeW, preferences played from a dialog script into the project's layout database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"
#include "tests/support/pe_image.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/vis_run.h"

namespace {

using testing::HasSubstr;

using daderud_test::RunVis;
using daderud_test::VisRun;

std::u16string Wide(const std::filesystem::path& path) {
    return daderud_test::Argument(path);
}

// A null name writes the key's default value. The ASSERT macros need a void function, and a
// failure returns from this helper only, so the calling test runs on.
void SetText(HKEY root, const CString& key, const char16_t* name, const CString& text) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k, nullptr));
    // REG_SZ data is sized in bytes with its terminating null: a text of 4 characters gives (4 +
    // 1) * 2 = 10.
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                             static_cast<DWORD>((text.GetLength() + 1) * 2)));
    RegCloseKey(k);
}

// On Windows a path's native text is UTF-16 in wchar_t, so copying it unit by unit loses nothing.
CString WindowsPath(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return CString(std::u16string(native.begin(), native.end()));
}

TEST(DaderudVisExe, BitnessAnswersFromTheSystemsRegistry) {
    constexpr const char16_t* kClsid = u"{00021A20-0000-0000-C000-000000000046}";
    const CString serverKey = CString(u"CLSID\\") + kClsid;
    // Entries already in the registry would answer in place of the empty case, so both keys go
    // first. The results are ignored because a missing key is fine here.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Visio.Application");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, serverKey.GetString());
    const VisRun none = RunVis({u"bitness"});
    EXPECT_EQ(0, none.status) << none.output;
    EXPECT_EQ("0\r\n", none.output);

    daderud_test::TempDir office;
    const std::filesystem::path program = office.path() / "VISIO.EXE";
    // PE32+ is the 64-bit image format, on which the answer of 64 below rests.
    daderud_test::WriteFileBytes(program, daderud_test::PeImage(daderud_test::Pe32PlusSpec()));
    // The lookup is a chain: the program's name gives the class, and the class gives the server's
    // command line. The quotes keep the path apart from the switch after it.
    SetText(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID", nullptr, kClsid);
    SetText(HKEY_CLASSES_ROOT, serverKey + u"\\LocalServer32", nullptr,
            u"\"" + WindowsPath(program) + u"\" /Automation");
    const VisRun registered = RunVis({u"bitness"});
    EXPECT_EQ(0, registered.status) << registered.output;
    EXPECT_EQ("64\r\n", registered.output);
    // The checks above are EXPECTs, which don't return, so this cleanup runs even when they fail.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Visio.Application");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, serverKey.GetString());
}

// An installation and a project whose layout database holds one option.
class VisProject : public testing::Test {
protected:
    // The folder must exist before the copy, since copy_file creates no directories. Googletest
    // builds a new fixture for each test, so neither test sees the other's changes.
    VisProject() {
        std::filesystem::create_directories(home());
        std::filesystem::copy_file(DADERUD_LAYOUT_TEMPLATE, home() / "LayoutTemplate.VDB");
        daderud_test::WriteFileBytes(project() / "plant.dpr", "");
        daderud_test::MakeSchemaDatabase(
            layout(), "layout", CString(),
            daderud_test::OptionRowsScript({{u"m_max_shapes", u"12"}}));
    }
    std::filesystem::path home() const { return dir_.path() / "install"; }
    std::filesystem::path project() const { return dir_.path(); }
    std::filesystem::path layout() const { return dir_.path() / "plant.VDB"; }

    VisRun Preferences(const std::string& script) {
        const std::filesystem::path file = dir_.path() / "prefs.txt";
        daderud_test::WriteFileBytes(file, script);
        return RunVis({u"preferences", u"--home", Wide(home()), u"--project",
                       Wide(project() / "plant.dpr"), u"--dialog-script", Wide(file)});
    }

    // Unless exactly one row matches, the answer is the row count, such as "(0 rows)", so a failed
    // comparison shows what was found.
    std::string Stored(const std::string& property) const {
        const auto rows = daderud_test::RawQuery(
            layout(), "SELECT [Value] FROM [VisOptions] WHERE [Property] = '" + property + "'");
        return rows.size() == 1 ? rows[0].at(0) : "(" + std::to_string(rows.size()) + " rows)";
    }

    daderud_test::TempDir dir_;
};

TEST_F(VisProject, PreferencesFromADialogScriptAreStored) {
    // The fixture stores 12, so a 13 read back can only come from this run.
    const VisRun run = Preferences("type 1058 13\npress OK\n");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ("13", Stored("m_max_shapes")) << run.output;
}

TEST_F(VisProject, AScriptThatGoesWrongFailsAndWritesNothing) {
    // Comparing the whole file also catches a write that leaves the option at 12. The typing step
    // comes before the bad one, so a value stored too early would show.
    const std::string before = daderud_test::ReadFileBytes(layout());
    const VisRun run = Preferences("type 1058 13\npress NoSuchButton\n");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr("NoSuchButton"));
    EXPECT_EQ(before, daderud_test::ReadFileBytes(layout()));
}

}  // namespace
