// The registry files against Wine's registry editor, both ways: Wine's regedit imports the file
// store's hive file (regedit /S), exports the key again (regedit /E) in its own form (line
// breaks written as \n and \r in quoted texts), and daderud-reg imports that export, every value
// coming back exactly. The live test runs Wine (Debian's wine64) when it is installed, each in a
// prefix of its own that it ends with "wineserver -k"; the fixture test reads an export that
// Wine 8.0's regedit made of the same values, so the suite checks Wine's form without Wine.
//
// To make the fixture again: DADERUD_WINE_EXPORT_COPY=<file> test_platform_registry
// --gtest_filter='WineRegedit.*' copies the live test's export of Wine to <file>.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>

#include "platform/afx/settings.h"
#include "platform/registry/reg_file.h"
#include "tests/platform/registry/reg_tool_support.h"

namespace {

using namespace reg_test;
namespace fs = std::filesystem;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

constexpr const char16_t* kKey = u"Software\\Daderud\\Wine Grüße";

// The values carried through Wine, in the key and a sub-key of it.
void SetValues(HKEY root) {
    std::vector<BYTE> binary;
    for (int i = 0; i < 100; ++i) {
        binary.push_back(static_cast<BYTE>(i * 37));
    }
    const struct {
        const char16_t* name;
        Value value;
    } values[] = {
        {u"quotes", Sz(u"say \"hi\" and \"bye\"")},
        {u"backslashes", Sz(u"C:\\Daderud\\\\share\\")},
        {u"non-ASCII", Sz(u"Grüße, Ελλάδα, 水 \U0001F600")},
        {u"empty", Sz(u"")},
        {u"line break", Sz(u"one\ntwo")},
        {u"CRLF", Sz(u"one\r\ntwo\r\n")},
        {u"CR", Sz(u"a\rb")},
        {u"all at once", Sz(u"\\\"\n\\n")},
        {u"dword", Dword(0xDEADBEEF)},
        {u"multi", Value{REG_MULTI_SZ, Utf16Bytes(std::u16string(u"one\0two\0\0", 9), false)}},
        {u"expand", Value{REG_EXPAND_SZ, Utf16Bytes(u"%SystemRoot%\\system32")}},
        {u"binary", Value{REG_BINARY, binary}},
        {u"empty binary", Value{REG_BINARY, {}}},
        {u"qword", Value{REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}}},
        {u"a \"quoted\" \\ name", Sz(u"x")},
        {nullptr, Sz(u"the default")},
    };
    Key key;
    ASSERT_EQ(Create(root, kKey, key), ERROR_SUCCESS);
    for (const auto& v : values) {
        ASSERT_EQ(Set(key.get(), v.name, v.value), ERROR_SUCCESS);
    }
    Key sub;
    ASSERT_EQ(Create(key.get(), u"Sub \"key\"", sub), ERROR_SUCCESS);
    ASSERT_EQ(Set(sub.get(), u"n", Dword(7)), ERROR_SUCCESS);
}

// A key and everything below it as "path|name" -> "type:bytes", so that two trees compare
// without regard to the order of their values and the failure shows the difference.
using Flat = std::map<std::string, std::string>;

void Flatten(const RegKeyNode& node, const std::string& path, Flat& flat) {
    flat[path] = "(key)";
    for (const RegValue& value : node.Values()) {
        std::string shown = std::to_string(value.type) + ":";
        for (BYTE b : value.data) {
            static const char digits[] = "0123456789abcdef";
            shown += digits[b >> 4];
            shown += digits[b & 0xF];
        }
        flat[path + "|" + CString(value.name).ToUtf8()] = shown;
    }
    for (const auto& entry : node.SubKeys()) {
        Flatten(*entry.second, path + "\\" + CString(entry.second->Name()).ToUtf8(), flat);
    }
}

// The key of this test in a hive as the store holds it.
Flat StoredKey(RegistryBackend& store) {
    Flat flat;
    store.Read(RegHive::CurrentUser, [&](const RegTree& tree) -> LONG {
        if (const RegKeyNode* key = tree.Find(kKey)) {
            Flatten(*key, "", flat);
        }
        return ERROR_SUCCESS;
    });
    return flat;
}

// The key of this test in a registry file.
Flat KeyInFile(const fs::path& file) {
    std::vector<RegFileSection> sections;
    RegFileError error;
    EXPECT_TRUE(ParseRegFile(ReadFileBytes(file), file.string(), sections, error)) << error.Text();
    RegTree tree;
    ApplyRegSections(tree, RegHive::CurrentUser, sections);
    Flat flat;
    if (const RegKeyNode* key = tree.Find(kKey)) {
        Flatten(*key, "", flat);
    }
    return flat;
}

// Runs a program with its input from /dev/null and its output to a file; answers its exit
// status, or -1 when it did not run or did not exit.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    int result = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// A program by name on the PATH, else at one of the places given.
std::optional<fs::path> FindProgram(const std::vector<std::string>& names,
                                    const std::vector<fs::path>& places) {
    std::vector<fs::path> candidates;
    if (const auto path = GetSetting("PATH")) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t cut = path->find(':', start);
            const fs::path dir = path->substr(start, cut - start);
            for (const std::string& name : names) {
                candidates.push_back(dir / name);
            }
            if (cut == std::string::npos) {
                break;
            }
            start = cut + 1;
        }
    }
    candidates.insert(candidates.end(), places.begin(), places.end());
    for (const fs::path& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Wine in a prefix of its own under folder; its wineserver, and with it every Wine process of
// the prefix, ends with the object.
class WinePrefix {
public:
    WinePrefix(fs::path wine, fs::path server, const fs::path& folder)
        : m_wine(std::move(wine)), m_server(std::move(server)), m_log(folder / "wine.log") {
        // The environment of the test without Wine's own settings and without a display.
        const auto dropped = [](const std::string& entry) {
            for (const char* prefix : {"WINE", "DISPLAY=", "WAYLAND_DISPLAY="}) {
                if (entry.rfind(prefix, 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        for (char** e = environ; *e != nullptr; ++e) {
            if (!dropped(*e)) {
                m_env.emplace_back(*e);
            }
        }
        m_env.push_back("WINEPREFIX=" + (folder / "prefix").string());
        m_env.push_back("WINEDEBUG=-all");
        // No Mono or Gecko installer and no menu entries in the user's home.
        m_env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d");
    }
    ~WinePrefix() {
        RunProgram({m_server.string(), "-k"}, m_env, m_log);
        RunProgram({m_server.string(), "-w"}, m_env, m_log);
    }

    void Regedit(const std::vector<std::string>& args) {
        std::vector<std::string> all = {m_wine.string(), "regedit"};
        all.insert(all.end(), args.begin(), args.end());
        // Wine's regedit answers 0 even when it could not do the work; the caller checks what
        // it made.
        EXPECT_EQ(RunProgram(all, m_env, m_log), 0) << Log();
    }
    std::string Log() const { return ReadFileBytes(m_log); }

private:
    fs::path m_wine;
    fs::path m_server;
    fs::path m_log;
    std::vector<std::string> m_env;
};

class WineRegedit : public FileStoreTest {};

TEST_F(WineRegedit, ValuesGoThroughWinesRegeditAndBackExactly) {
    const auto wine = FindProgram({"wine64"}, {"/usr/lib/wine/wine64", "/usr/lib64/wine/wine64"})
                          .value_or(FindProgram({"wine"}, {}).value_or(fs::path()));
    const auto server = FindProgram(
        {"wineserver"}, {wine.parent_path() / "wineserver64", wine.parent_path() / "wineserver"});
    if (wine.empty() || !server) {
        GTEST_SKIP() << "Wine's regedit is not installed (Debian: apt-get install wine64, as "
                        "scripts/install-deps.sh does); the fixture test reads its export";
    }
    SetValues(HKEY_CURRENT_USER);
    const Flat original = StoredKey(m_store);
    ASSERT_GT(original.size(), 10u);

    // Wine imports the hive file itself and exports the key in its own form.
    const fs::path exported = m_dir / "wine-export.reg";
    {
        WinePrefix prefix(wine, *server, m_dir.path());
        prefix.Regedit({"/S", HiveFile().string()});
        prefix.Regedit({"/E", exported.string(), "HKEY_CURRENT_USER\\" + CString(kKey).ToUtf8()});
        ASSERT_TRUE(fs::exists(exported)) << prefix.Log();
    }
    const std::u16string text = FileText(exported);
    EXPECT_NE(text.find(u"\"line break\"=\"one\\ntwo\""), std::u16string::npos)
        << "Wine no longer writes line breaks as \\n";
    EXPECT_EQ(KeyInFile(exported), original);
    if (const auto copy = GetSetting("DADERUD_WINE_EXPORT_COPY")) {
        fs::copy_file(exported, *copy, fs::copy_options::overwrite_existing);
    }

    // daderud-reg imports Wine's export into another registry.
    const fs::path other = m_dir / "other";
    ScopedSetting folder("DADERUD_REGISTRY_DIR", other.string());
    const ToolRun imported = RunReg({"import", exported.string()}, m_dir.path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    FileRegistry otherStore(other);
    EXPECT_EQ(StoredKey(otherStore), original);
}

// Wine 8.0's export of the values above, read by daderud-reg, gives them back exactly.
TEST_F(WineRegedit, WinesExportIsImportedExactly) {
    const fs::path fixture = fs::path(DADERUD_REG_TEST_DATA) / "wine-8.0-regedit-export.reg";
    ASSERT_TRUE(fs::exists(fixture));
    EXPECT_NE(FileText(fixture).find(u"\"CRLF\"=\"one\\r\\ntwo\\r\\n\""), std::u16string::npos);
    SetValues(HKEY_CURRENT_USER);
    const Flat original = StoredKey(m_store);

    const fs::path other = m_dir / "other";
    ScopedSetting folder("DADERUD_REGISTRY_DIR", other.string());
    const ToolRun imported = RunReg({"import", fixture.string()}, m_dir.path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    FileRegistry otherStore(other);
    EXPECT_EQ(StoredKey(otherStore), original);
}

}  // namespace
