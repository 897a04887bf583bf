// daderud-vis.exe as a person runs it on Windows: bitness from the system's registry and
// GetBinaryTypeW, preferences played from a dialog script into the project's layout database,
// and the actions this build cannot run yet refused with a clear message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"
#include "tests/support/pe_image.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

struct VisRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

std::wstring Wide(const std::filesystem::path& path) {
    return path.native();
}

// Runs daderud-vis.exe with these arguments (none may hold a space or a quote) through the
// command interpreter, its two outputs in one.
VisRun RunVis(const std::vector<std::wstring>& arguments) {
    std::wstring command = L"\"" + Wide(std::filesystem::path(DADERUD_VIS_PROGRAM));
    for (const std::wstring& argument : arguments) {
        command += L" " + argument;
    }
    command += L" 2>&1\"";
    VisRun run;
    FILE* pipe = ::_wpopen(command.c_str(), L"rb");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start daderud-vis.exe";
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    run.status = ::_pclose(pipe);
    return run;
}

void SetText(HKEY root, const CString& key, const char16_t* name, const CString& text) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                             static_cast<DWORD>((text.GetLength() + 1) * 2)));
    RegCloseKey(k);
}

CString WindowsPath(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return CString(std::u16string(native.begin(), native.end()));
}

TEST(DaderudVisExe, BitnessAnswersFromTheSystemsRegistry) {
    constexpr const char16_t* kClsid = u"{00021A20-0000-0000-C000-000000000046}";
    const CString serverKey = CString(u"CLSID\\") + kClsid;
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Visio.Application");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, serverKey.GetString());
    const VisRun none = RunVis({L"bitness"});
    EXPECT_EQ(0, none.status) << none.output;
    EXPECT_EQ("0\r\n", none.output);

    daderud_test::TempDir office;
    const std::filesystem::path program = office.path() / "VISIO.EXE";
    daderud_test::WriteFileBytes(program, daderud_test::PeImage(daderud_test::Pe32PlusSpec()));
    SetText(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID", nullptr, kClsid);
    SetText(HKEY_CLASSES_ROOT, serverKey + u"\\LocalServer32", nullptr,
            u"\"" + WindowsPath(program) + u"\" /Automation");
    const VisRun registered = RunVis({L"bitness"});
    EXPECT_EQ(0, registered.status) << registered.output;
    EXPECT_EQ("64\r\n", registered.output);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Visio.Application");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, serverKey.GetString());
}

TEST(DaderudVisExe, ActionsThatNeedVisioSayThisBuildCannotRunThem) {
    for (const wchar_t* action : {L"demo", L"equipment", L"block --process 1"}) {
        const VisRun run = RunVis({action});
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_THAT(run.output, HasSubstr("this build for Windows cannot run")) << run.output;
    }
}

// An installation and a project whose layout database holds one option.
class VisProject : public testing::Test {
protected:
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
        return RunVis({L"preferences", L"--home", Wide(home()), L"--project",
                       Wide(project() / "plant.dpr"), L"--dialog-script", Wide(file)});
    }

    std::string Stored(const std::string& property) const {
        const auto rows = daderud_test::RawQuery(
            layout(), "SELECT [Value] FROM [VisOptions] WHERE [Property] = '" + property + "'");
        return rows.size() == 1 ? rows[0].at(0) : "(" + std::to_string(rows.size()) + " rows)";
    }

    daderud_test::TempDir dir_;
};

TEST_F(VisProject, PreferencesFromADialogScriptAreStored) {
    const VisRun run = Preferences("type 1058 13\npress OK\n");
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ("13", Stored("m_max_shapes")) << run.output;
}

TEST_F(VisProject, AScriptThatGoesWrongFailsAndWritesNothing) {
    const std::string before = daderud_test::ReadFileBytes(layout());
    const VisRun run = Preferences("type 1058 13\npress NoSuchButton\n");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr("NoSuchButton"));
    EXPECT_EQ(before, daderud_test::ReadFileBytes(layout()));
}

}  // namespace
