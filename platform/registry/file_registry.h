#pragma once
// The file store: one file per hive (HKEY_CURRENT_USER.reg, HKEY_CLASSES_ROOT.reg,
// HKEY_LOCAL_MACHINE.reg) in the registry folder, each in the registry editor's export format
// (reg_file.h), so that a person can read it and the registry editor can import it.
//
// Every read and change reads the hive's file; a missing file is an empty hive. The store keeps
// the last content it parsed or wrote with the exact bytes of that file and parses again only
// when the bytes differ, so a file changed by anyone else is always seen. Every change takes an
// exclusive lock on a lock file beside the hive's file (HKEY_CURRENT_USER.reg.lock), reads the
// file again, applies the change, writes the result aside (HKEY_CURRENT_USER.reg.new), flushes
// it to the disk and renames it over the old file. So any number of threads and processes may
// change one hive at once and none loses another's change, and a crash leaves either the old or
// the new file. A file that cannot be read is never replaced: the call answers ERROR_BADDB and
// GetRegistryErrorText names the file and the line.
//
// The folder is the one given to the constructor, or else the one the settings name at the time
// of each call: DADERUD_REGISTRY_DIR, by default $XDG_CONFIG_HOME/daderud/registry, else
// ~/.config/daderud/registry.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/registry/registry_backend.h"

// The registry folder the settings name now.
std::filesystem::path DefaultRegistryFolder();

class FileRegistry : public RegistryBackend {
public:
    FileRegistry() = default;
    explicit FileRegistry(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    LONG Read(RegHive hive, const RegReadFn& read) override;
    LONG Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) override;

    std::filesystem::path Folder() const;
    std::filesystem::path HiveFile(RegHive hive) const;

    // Fault injection for tests: the n-th step (counting from 1) of the writes from now fails as
    // a full disk would. The steps of one write are: create the file aside, write it, flush it,
    // close it, rename it over the old file. 0 switches the fault off.
    void FailNthWriteStep(int n);

private:
    // The content of one hive as last parsed or written, with the file's bytes at that time.
    struct HiveCache {
        std::mutex mutex;
        bool valid = false;
        std::filesystem::path file;
        bool missing = false;  // there was no file
        std::string bytes;
        std::string scratch;  // the bytes read now, compared with bytes
        RegTree tree;
    };

    // Reads the hive's file and brings cache.tree up to it (cache.mutex held).
    LONG Refresh(RegHive hive, HiveCache& cache) const;
    // Counts one step of a write; false when the step is to fail.
    bool Step();

    std::optional<std::filesystem::path> m_folder;
    std::atomic<int> m_failAt{0};
    std::atomic<int> m_steps{0};
    HiveCache m_cache[kRegHiveCount];
};

// Writes bytes to file as the file store does: aside, flushed, renamed over the old file (whose
// permissions the new file keeps; a new file is readable by its owner only). Answers
// ERROR_SUCCESS, or ERROR_CANTWRITE / ERROR_ACCESS_DENIED with the reason in
// GetRegistryErrorText; the old file is then untouched.
LONG ReplaceFileAtomically(const std::filesystem::path& file, const std::string& bytes);
