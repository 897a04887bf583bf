// getVisiolBitness over a registry of the test's own and small program files on drive C:, which
// maps to a temporary folder.

#include "src/host/visio_bitness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/registry/memory_registry.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_handles.h"
#include "src/host/vis_instance.h"
#include "tests/support/pe_image.h"
#include "tests/support/temp_dir.h"

namespace {

using daderud_test::NeImage;
using daderud_test::Pe32PlusSpec;
using daderud_test::Pe32Spec;
using daderud_test::PeImage;

constexpr const char16_t* kVisioClsid = u"{00021A20-0000-0000-C000-000000000046}";
constexpr const char16_t* kOffice16 = u"C:\\Program Files\\Microsoft Office\\root\\Office16\\";

void SetValue(HKEY root, const CString& key, const char16_t* name, DWORD type,
              const std::vector<BYTE>& data) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &k, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(k, name, 0, type, data.data(), static_cast<DWORD>(data.size())));
    RegCloseKey(k);
}

std::vector<BYTE> Text(const CString& text) {
    const auto* p = reinterpret_cast<const BYTE*>(text.GetString());
    return std::vector<BYTE>(p, p + (text.GetLength() + 1) * 2);
}

// A registry and a drive C: of their own, with what Visio's installation leaves in them.
class VisioRig {
public:
    MemoryRegistry memory_;
    ScopedRegistryOverride reg_{memory_};
    daderud_test::TempDir drive_;
    ScopedSetting driveC_{"DADERUD_DRIVE_C", drive_.path().string()};

    // Registers Visio's programmatic identifier with a class identifier text.
    void RegisterClass(const CString& clsid = kVisioClsid) {
        SetValue(HKEY_CLASSES_ROOT, u"Visio.Application\\CLSID", nullptr, REG_SZ, Text(clsid));
    }
    void SetLocalServer(const CString& text, DWORD type = REG_SZ,
                        const CString& clsid = kVisioClsid) {
        SetValue(HKEY_CLASSES_ROOT, CString(u"CLSID\\") + clsid + u"\\LocalServer32", nullptr, type,
                 Text(text));
    }
    void SetAppPath(const CString& folder, DWORD type = REG_SZ) {
        SetValue(HKEY_LOCAL_MACHINE, kVisioAppPathsKey, kVisioAppPathsValue, type, Text(folder));
    }
    // Writes a file at a path on drive C:.
    void Place(const CString& windowsPath, const std::string& bytes) {
        CString rest = windowsPath.Mid(3);
        rest.Replace(u'\\', u'/');
        const std::filesystem::path file = drive_.path() / rest.ToUtf8();
        std::filesystem::create_directories(file.parent_path());
        daderud_test::WriteFileBytes(file, bytes);
    }

    int Bitness() {
        const std::size_t openBefore = OpenRegistryHandleCount();
        VisInstance vis;
        const int answer = vis.getVisiolBitness();
        EXPECT_EQ(openBefore, OpenRegistryHandleCount()) << "a key was left open";
        return answer;
    }
};

TEST(LocalServerProgramPath, KeepsTheProgramOfTheRegisteredText) {
    const struct {
        const char16_t* text;
        const char16_t* path;
    } cases[] = {
        {u"\"C:\\Program Files\\Microsoft Office\\root\\Office16\\VISIO.EXE\" /Automation",
         u"C:\\Program Files\\Microsoft Office\\root\\Office16\\VISIO.EXE"},
        {u"C:\\Office16\\VISIO.EXE /Automation", u"C:\\Office16\\VISIO.EXE"},
        {u"  \t\"C:\\Office16\\VISIO.EXE\"  /Automation", u"C:\\Office16\\VISIO.EXE"},
        // No "/" at all: nothing, the switch is what marks the end of the program.
        {u"C:\\Office16\\VISIO.EXE", u""},
        {u"\"C:\\Office16\\VISIO.EXE\"", u""},
        // Only the last "/" counts: a second switch stays in the text.
        {u"\"C:\\Office16\\VISIO.EXE\" /Automation /Embedding",
         u"C:\\Office16\\VISIO.EXE\" /Automation"},
        // Forward slashes in the path cut it short unless a switch follows.
        {u"C:/Office16/VISIO.EXE /Automation", u"C:/Office16/VISIO.EXE"},
        {u"\"C:/Office16/VISIO.EXE\"", u"C:/Office16"},
        {u"/Automation", u""},
        {u"   /Automation", u""},
        {u"\" /Automation", u""},
        {u"\"\" /Automation", u""},
        {u"", u""},
        // A quote is dropped only at either end.
        {u"C:\\Off\"ice\\VISIO.EXE\" /x", u"C:\\Off\"ice\\VISIO.EXE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.path), LocalServerProgramPath(c.text)) << CString(c.text).ToUtf8();
    }
}

TEST(NamesVisioProgram, WantsVisioExeAfterTheFirstCharacter) {
    EXPECT_TRUE(NamesVisioProgram(u"C:\\Office16\\VISIO.EXE"));
    EXPECT_TRUE(NamesVisioProgram(u"C:\\Office16\\Visio.exe"));
    EXPECT_TRUE(NamesVisioProgram(u"xvisio.exe"));
    EXPECT_FALSE(NamesVisioProgram(u"visio.exe"));
    EXPECT_FALSE(NamesVisioProgram(u"VISIO.EXE"));
    EXPECT_FALSE(NamesVisioProgram(u"C:\\Office16\\VISIO32.EXE"));
    EXPECT_FALSE(NamesVisioProgram(u""));
}

// One registry and file layout, and the answer it must give.
struct Layout {
    const char* name;
    std::function<void(VisioRig&)> arrange;
    int expected;
};

TEST(VisioBitness, AnswersEachLayout) {
    const CString program = CString(kOffice16) + u"VISIO.EXE";
    const CString quoted = u"\"" + program + u"\" /Automation";
    const std::string pe64 = PeImage(Pe32PlusSpec());
    const std::string pe32 = PeImage(Pe32Spec());
    const std::vector<Layout> layouts = {
        {"not registered, even with an App Paths entry",
         [&](VisioRig& t) {
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         0},
        {"class text that is no identifier, even with an App Paths entry",
         [&](VisioRig& t) {
             t.RegisterClass(u"Visio");
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         0},
        {"a quoted 64-bit local server with its switch",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe64);
             t.SetLocalServer(quoted);
         },
         64},
        {"a quoted 32-bit local server with its switch",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe32);
             t.SetLocalServer(quoted);
         },
         32},
        {"a local server under the class the identifier names",
         [&](VisioRig& t) {
             t.RegisterClass(u"{11111111-2222-3333-4444-555555555555}");
             t.Place(program, pe64);
             t.SetLocalServer(quoted, REG_SZ, u"{11111111-2222-3333-4444-555555555555}");
         },
         64},
        {"an expandable string value is taken as it stands",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe32);
             t.SetLocalServer(quoted, REG_EXPAND_SZ);
         },
         32},
        {"the local server wins over the App Paths entry",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe32);
             t.SetLocalServer(quoted);
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         32},
        {"no switch: the App Paths entry answers",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe64);
             t.SetLocalServer(program);
             t.Place(u"C:\\Office\\VISIO.EXE", pe32);
             t.SetAppPath(u"C:\\Office\\");
         },
         32},
        {"a program that is exactly visio.exe is not examined",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.SetLocalServer(u"visio.exe /Automation");
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         64},
        {"a program of another name is not examined",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\Office16\\VISIO32.EXE", pe64);
             t.SetLocalServer(u"C:\\Office16\\VISIO32.EXE /Automation");
         },
         0},
        {"a 16-bit local server: the App Paths entry answers",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, NeImage(2));
             t.SetLocalServer(quoted);
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         64},
        // Windows finds files whatever the case of their names.
        {"a local server program whose names on disk are in another case",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\program files\\MICROSOFT OFFICE\\Root\\office16\\visio.exe", pe32);
             t.SetLocalServer(quoted);
         },
         32},
        {"an App Paths program that is visio.exe on disk",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\AP\\visio.exe", pe64);
             t.SetAppPath(u"C:\\AP\\");
         },
         64},
        {"a missing local server program and no App Paths entry",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.SetLocalServer(quoted);
         },
         0},
        {"a local server value that is not a string",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe64);
             t.SetLocalServer(quoted, REG_BINARY);
             t.Place(u"C:\\Office\\VISIO.EXE", pe32);
             t.SetAppPath(u"C:\\Office\\");
         },
         32},
        {"a local server text of 4095 characters and its zero",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe64);
             t.SetLocalServer(CString(u' ', 4095 - quoted.GetLength()) + quoted);
             t.Place(u"C:\\Office\\VISIO.EXE", pe32);
             t.SetAppPath(u"C:\\Office\\");
         },
         64},
        {"a local server text of 4096 characters does not fit",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(program, pe64);
             t.SetLocalServer(CString(u' ', 4096 - quoted.GetLength()) + quoted);
             t.Place(u"C:\\Office\\VISIO.EXE", pe32);
             t.SetAppPath(u"C:\\Office\\");
         },
         32},
        {"a registered class without a local server key",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\");
         },
         64},
        {"an App Paths folder without a trailing backslash is joined as it stands",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\OfficeVISIO.EXE", pe64);
             t.Place(u"C:\\Office\\VISIO.EXE", pe32);
             t.SetAppPath(u"C:\\Office");
         },
         64},
        {"an empty App Paths folder",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.SetAppPath(u"");
         },
         0},
        {"an App Paths folder that is not a string",
         [&](VisioRig& t) {
             t.RegisterClass();
             t.Place(u"C:\\Office\\VISIO.EXE", pe64);
             t.SetAppPath(u"C:\\Office\\", REG_BINARY);
         },
         0},
        {"an App Paths program that is a library",
         [&](VisioRig& t) {
             t.RegisterClass();
             daderud_test::PeImageSpec dll = Pe32PlusSpec();
             dll.characteristics |= 0x2000;
             t.Place(u"C:\\Office\\VISIO.EXE", PeImage(dll));
             t.SetAppPath(u"C:\\Office\\");
         },
         0},
    };
    for (const Layout& layout : layouts) {
        VisioRig rig;
        layout.arrange(rig);
        EXPECT_EQ(layout.expected, rig.Bitness()) << layout.name;
    }
}

}  // namespace
