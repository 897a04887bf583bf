// daderud-vis, run as the real program against a registry folder and a drive C: of the test's
// own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/file_registry.h"
#include "platform/registry/registry.h"
#include "tests/support/pe_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using daderud_test::ProgramRun;
using daderud_test::TempDir;

constexpr const char16_t* kVisioClsid = u"{00021A20-0000-0000-C000-000000000046}";
constexpr const char16_t* kVisioProgram =
    u"C:\\Program Files\\Microsoft Office\\root\\Office16\\VISIO.EXE";

// A registry folder, a drive C: and a scratch folder for the runs of daderud-vis.
class VisRig {
public:
    TempDir registry_;
    TempDir drive_;
    TempDir scratch_;

    ProgramRun Run(const std::vector<std::string>& args) {
        daderud_test::ProgramOptions options;
        options.environment = {{"DADERUD_REGISTRY_DIR", registry_.path().string()},
                               {"DADERUD_DRIVE_C", drive_.path().string()}};
        return daderud_test::RunProgram(DADERUD_VIS_PATH, args, scratch_.path(), options);
    }

    // Registers a program as Visio's local server, as Visio's installation does, in the
    // registry folder the program will read.
    void RegisterVisio(const std::string& programBytes) {
        const std::filesystem::path file =
            drive_ / "Program Files/Microsoft Office/root/Office16/VISIO.EXE";
        std::filesystem::create_directories(file.parent_path());
        daderud_test::WriteFileBytes(file, programBytes);

        FileRegistry files(registry_.path());
        ScopedRegistryOverride reg(files);
        SetDefault(u"Visio.Application\\CLSID", kVisioClsid);
        SetDefault(CString(u"CLSID\\") + kVisioClsid + u"\\LocalServer32",
                   u"\"" + CString(kVisioProgram) + u"\" /Automation");
    }

private:
    static void SetDefault(const CString& key, const CString& text) {
        HKEY k = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key.GetString(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &k, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, nullptr, 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(text.GetString()),
                                                static_cast<DWORD>((text.GetLength() + 1) * 2)));
        RegCloseKey(k);
    }
};

TEST(DaderudVis, BitnessPrintsThatOfTheRegisteredVisio) {
    const struct {
        const char* name;
        std::string program;  // empty: Visio is not registered
        const char* expected;
    } cases[] = {
        {"64-bit", daderud_test::PeImage(daderud_test::Pe32PlusSpec()), "64\n"},
        {"32-bit", daderud_test::PeImage(daderud_test::Pe32Spec()), "32\n"},
        {"not registered", "", "0\n"},
    };
    for (const auto& c : cases) {
        VisRig rig;
        if (!c.program.empty()) {
            rig.RegisterVisio(c.program);
        }
        const ProgramRun run = rig.Run({"bitness"});
        EXPECT_EQ(0, run.status) << c.name << ": " << run.err;
        EXPECT_EQ(c.expected, run.out) << c.name;
        EXPECT_EQ("", run.err) << c.name;
    }
}

TEST(DaderudVis, HelpNamesTheCommands) {
    VisRig rig;
    const ProgramRun top = rig.Run({"--help"});
    EXPECT_EQ(0, top.status);
    EXPECT_NE(std::string::npos, top.out.find("bitness"));
    const ProgramRun bitness = rig.Run({"bitness", "--help"});
    EXPECT_EQ(0, bitness.status);
    EXPECT_NE(std::string::npos, bitness.out.find("64"));
}

TEST(DaderudVis, AWrongCommandLineIsAUsageError) {
    VisRig rig;
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"bitnes"}, {"bitness", "extra"}, {"--frobnicate", "bitness"}};
    for (const auto& args : wrong) {
        const ProgramRun run = rig.Run(args);
        EXPECT_EQ(2, run.status) << (args.empty() ? "" : args[0]);
        EXPECT_EQ("", run.out);
        EXPECT_NE("", run.err);
    }
}

}  // namespace
