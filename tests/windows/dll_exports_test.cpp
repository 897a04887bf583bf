// What daderud_component.dll puts in its export and import tables: the members of VisInstance
// (with the class's virtual table and type information) and VisioLibMain, nothing else; and no
// DLL of the compiler's run-time libraries, which are linked in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "tests/windows/pe_tables.h"

namespace {

using daderud_test::PeTables;
using testing::Contains;

// The mangled prefixes of the members of VisInstance and of its virtual table and type
// information, as GCC's C++ ABI spells them.
bool IsVisInstanceSymbol(const std::string& name) {
    for (const char* prefix : {"_ZN11VisInstance", "_ZNK11VisInstance", "_ZTV11VisInstance",
                               "_ZTI11VisInstance", "_ZTS11VisInstance"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ComponentDll, ExportsVisInstanceAndVisioLibMainOnly) {
    const std::vector<std::string> names = PeTables(DADERUD_COMPONENT_DLL).Exports();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(name == "VisioLibMain" || IsVisInstanceSymbol(name)) << name;
    }
    EXPECT_THAT(names, Contains("VisioLibMain"));
    // What a host calls: construction, destruction, the bitness and the three entries.
    for (const char* member :
         {"_ZN11VisInstanceC1Ev", "_ZN11VisInstanceD1Ev", "_ZN11VisInstance16getVisiolBitnessEv"}) {
        EXPECT_THAT(names, Contains(member));
    }
    const auto starting = [&](const std::string& prefix) {
        return std::count_if(names.begin(), names.end(),
                             [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(1, starting("_ZN11VisInstance24InitEquipmentPreferences"));
    EXPECT_EQ(1, starting("_ZN11VisInstance20InitEquipmentDiagram"));
    EXPECT_EQ(1, starting("_ZN11VisInstance16InitBlockDiagram"));
}

TEST(ComponentDll, NeedsNoRunTimeDllOfTheCompiler) {
    const std::vector<std::string> dlls = PeTables(DADERUD_COMPONENT_DLL).ImportedDlls();
    EXPECT_THAT(dlls, Contains("daderud_platform.dll"));
    for (const std::string& dll : dlls) {
        const std::string name = Lower(dll);
        EXPECT_EQ(std::string::npos, name.find("libstdc++")) << dll;
        EXPECT_EQ(std::string::npos, name.find("libgcc")) << dll;
        EXPECT_EQ(std::string::npos, name.find("winpthread")) << dll;
    }
}

TEST(PlatformDll, ExportsWhatTheComponentAndTheHostCall) {
    const std::vector<std::string> names = PeTables(DADERUD_PLATFORM_DLL).Exports();
    for (const std::string function : {"_Z13RegOpenKeyExW", "_Z14GetBinaryTypeW"}) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return n.rfind(function, 0) == 0;
        })) << function;
    }
    // The static run-time libraries stay inside.
    EXPECT_THAT(names, testing::Not(Contains("_Unwind_Resume")));
}

TEST(PeTables, RefusesAFileThatIsNoProgram) {
    EXPECT_THROW(PeTables(DADERUD_SCHEMA_DIR "/layout.sql"), std::runtime_error);
}

}  // namespace
