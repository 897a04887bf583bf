// One RegSetValueExW on the file store, with a hive of a few hundred values, against the floor
// it stands on: writing the same file once aside, flushing it and renaming it over the old one.
// The set takes the lock, reads and parses the file, changes one value, writes the whole file
// and replaces it the same way; the goal is to stay within 1.5 times the plain replacement.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/registry/file_registry.h"
#include "platform/registry/registry.h"

namespace {

namespace fs = std::filesystem;

std::vector<BYTE> Text(const std::u16string& text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// A registry folder whose current user's hive holds 20 keys of 15 values each (paths, numbers
// as text, dwords and some binary data) beside the component's parameter key.
class BenchRegistry {
public:
    BenchRegistry() {
        std::string pattern = (fs::temp_directory_path() / "daderud-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        m_store = std::make_unique<FileRegistry>(m_folder);
        m_store->Update(RegHive::CurrentUser, RegWriteKind::Import,
                        [](RegTree& tree, bool& changed) -> LONG {
                            Fill(tree);
                            changed = true;
                            return ERROR_SUCCESS;
                        });
    }
    ~BenchRegistry() {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    FileRegistry& Store() { return *m_store; }
    fs::path HiveFile() const { return m_store->HiveFile(RegHive::CurrentUser); }
    int ValueCount() const { return m_values; }

private:
    static void Fill(RegTree& tree) {
        bool created = false;
        for (int k = 0; k < 20; ++k) {
            const std::u16string path = u"Software\\Verovevu\\Daderud\\38.0\\Settings\\Group" +
                                        CString::FromUtf8(std::to_string(k)).str();
            RegKeyNode& key = tree.Create(path, created);
            for (int v = 0; v < 15; ++v) {
                const std::u16string name = u"Setting" + CString::FromUtf8(std::to_string(v)).str();
                if (v % 5 == 3) {
                    const DWORD n = static_cast<DWORD>(k * 100 + v);
                    key.SetValue(name, REG_DWORD,
                                 {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), 0, 0});
                } else if (v % 5 == 4) {
                    key.SetValue(name, REG_BINARY, std::vector<BYTE>(40, static_cast<BYTE>(v)));
                } else {
                    key.SetValue(
                        name, REG_SZ,
                        Text(u"C:\\Projects\\Plant " + CString::FromUtf8(std::to_string(k)).str() +
                             u"\\Working folder\\step_" +
                             CString::FromUtf8(std::to_string(v)).str() + u".VDB"));
                }
            }
        }
        RegKeyNode& visio =
            tree.Create(u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio", created);
        for (const char16_t* name : {u"mwhome", u"projpath", u"workingprojpath", u"file",
                                     u"projfile", u"User.BlockDiagramArg", u"User.ProjectPath",
                                     u"User.Database", u"User.ProcessName", u"User.LanguageDB"}) {
            visio.SetValue(name, REG_SZ, Text(u"C:\\Daderud\\Projects\\Plant\\"));
        }
    }

    fs::path m_folder;
    std::unique_ptr<FileRegistry> m_store;
    int m_values = 20 * 15 + 10;
};

BenchRegistry& Registry() {
    static BenchRegistry registry;
    return registry;
}

void BM_RegSetValueExW(benchmark::State& state) {
    BenchRegistry& registry = Registry();
    ScopedRegistryOverride use(registry.Store());
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Verovevu\\Daderud\\38.0\\DADERUD\\Visio", 0,
                        nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        state.SkipWithError("cannot create the key");
        return;
    }
    const std::vector<BYTE> values[2] = {Text(u"C:\\Daderud\\"), Text(u"D:\\Daderud 38\\")};
    int i = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& data = values[i++ % 2];
        if (RegSetValueExW(key, u"mwhome", 0, REG_SZ, data.data(),
                           static_cast<DWORD>(data.size())) != ERROR_SUCCESS) {
            state.SkipWithError("RegSetValueExW failed");
            break;
        }
    }
    RegCloseKey(key);
    state.counters["values"] = registry.ValueCount();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(registry.HiveFile()));
}

void BM_WriteAsideFlushRename(benchmark::State& state) {
    BenchRegistry& registry = Registry();
    std::ifstream in(registry.HiveFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        if (ReplaceFileAtomically(registry.HiveFile(), bytes) != ERROR_SUCCESS) {
            state.SkipWithError("the replacement failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_RegSetValueExW)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteAsideFlushRename)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
