// A host built with the same toolchain loads daderud_component.dll through its import library
// and asks VisInstance, across the DLL's boundary, for Visio's bitness in the system's registry
// (this program's own Wine prefix) and from the system's GetBinaryTypeW.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"
#include "src/host/vis_instance.h"
#include "tests/support/pe_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char16_t* kClassKey = u"Visio.Application";
constexpr const char16_t* kServerKey = u"CLSID\\{00021A20-0000-0000-C000-000000000046}";

// Opens the key or creates it with its missing parents, then writes a string value; a null name
// writes the key's default value. A failed assertion leaves this helper only, and the calling test
// goes on.
void SetText(const CString& key, const char16_t* name, const CString& text) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key.GetString(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &k, nullptr));
    // The size is in bytes and includes the terminating null: a text of 2 units is stored as (2 +
    // 1) * 2 = 6 bytes.
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                             static_cast<DWORD>((text.GetLength() + 1) * 2)));
    RegCloseKey(k);
}

// Visio's class, registered for the test and removed after it.
class RegisteredVisio {
public:
    // Removing on construction as well clears what an interrupted run left behind, so the "not
    // registered" case starts from an empty registration.
    RegisteredVisio() { Remove(); }
    // The keys go before folder_ is destroyed, so the registry does not name a deleted program.
    ~RegisteredVisio() { Remove(); }
    RegisteredVisio(const RegisteredVisio&) = delete;
    RegisteredVisio& operator=(const RegisteredVisio&) = delete;

    // Writes the image as a program file, then links the two keys a lookup follows: the class name
    // leads to the CLSID, and its LocalServer32 to the program's path. The path is quoted so that
    // a space in it does not end it before /Automation.
    void Register(const std::string& image) {
        const std::filesystem::path program = folder_.path() / "VISIO.EXE";
        daderud_test::WriteFileBytes(program, image);
        const std::wstring native = program.native();
        // wchar_t is a 16-bit UTF-16 unit on Windows, so copying unit by unit keeps the path
        // intact.
        const CString path(std::u16string(native.begin(), native.end()));
        SetText(CString(kClassKey) + u"\\CLSID", nullptr,
                u"{00021A20-0000-0000-C000-000000000046}");
        SetText(CString(kServerKey) + u"\\LocalServer32", nullptr,
                u"\"" + path + u"\" /Automation");
    }

private:
    static void Remove() {
        // The results are ignored because a missing key is normal here, as on the first
        // construction.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kServerKey);
    }
    daderud_test::TempDir folder_;
};

TEST(DllHost, AsksTheDllForVisiosBitness) {
    const struct {
        const char* name;
        std::string image;  // empty: Visio is not registered
        int expected;
    } cases[] = {
        {"not registered", "", 0},
        {"a 64-bit Visio", daderud_test::PeImage(daderud_test::Pe32PlusSpec()), 64},
        {"a 32-bit Visio", daderud_test::PeImage(daderud_test::Pe32Spec()), 32},
        {"a file that is no program", "not a program", 0},
    };
    for (const auto& c : cases) {
        // Made anew for each case and destroyed at the end of its turn, so the 64-bit registration
        // is gone before the 32-bit one is written.
        RegisteredVisio visio;
        if (!c.image.empty()) {
            visio.Register(c.image);
        }
        VisInstance vis;
        // The last case shows that a registration alone is not enough: the path is found, but its
        // file is no executable, so the answer is 0, as with no registration.
        EXPECT_EQ(c.expected, vis.getVisiolBitness()) << c.name;
    }
}

TEST(DllHost, CopiesAnInstanceAcrossTheBoundary) {
    VisInstance vis;
    vis.SetLayoutDBTemplate(u"C:\\Daderud\\Template.VDB");
    // The copy must give back the path set on the original, and both are destroyed at the end of
    // the test, so each has to be releasable on its own.
    VisInstance copy(vis);
    EXPECT_EQ(CString(u"C:\\Daderud\\Template.VDB"), copy.GetLayoutDBTemplate());
}

}  // namespace
