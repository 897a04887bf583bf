#pragma once
// The file store: one file per hive (HKEY_CURRENT_USER.reg, HKEY_CLASSES_ROOT.reg,
// HKEY_LOCAL_MACHINE.reg) in the registry folder, each in the registry editor's export format
// (reg_file.h), so that a person can read it and the registry editor can import it.
//
// Every read and change reads the hive's file; a missing or empty (0-byte) file is an empty
// hive. The store keeps the last content it parsed or wrote with the exact bytes of that file
// and parses again only when the bytes differ, so a file changed by anyone else is always seen.
// Every change takes an exclusive lock on a lock file beside the hive's file
// (HKEY_CURRENT_USER.reg.lock), removes a file left aside by a writer that died, reads the file
// again, applies the change, writes the result aside (HKEY_CURRENT_USER.reg.new), flushes it to
// the disk, renames it over the old file and flushes the folder. So any number of threads and
// processes may change one hive at once and none loses another's change, and a crash or a power
// cut leaves either the old or the new file. A file that cannot be read is never replaced: the
// call answers ERROR_BADDB and GetRegistryErrorText names the file and the line.
//
// A change of several hives (an import) takes the locks of all of them, writes and flushes
// every new file aside and then commits them with the journal of file_journal.h, so it is kept
// for every hive or for none, even when the process dies between the renames: the next reader
// or writer of the store completes or discards it. While such a change commits, a reader may see
// one hive's new content before another's; after a crash it never does.
//
// The folder is the one given to the constructor, or else the one the settings name at the time
// of each call: DADERUD_REGISTRY_DIR, by default $XDG_CONFIG_HOME/daderud/registry, else
// ~/.config/daderud/registry.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/registry/file_steps.h"
#include "platform/registry/registry_backend.h"

// The registry folder the settings name now.
std::filesystem::path DefaultRegistryFolder();

class FileRegistry : public RegistryBackend {
public:
    FileRegistry() = default;
    explicit FileRegistry(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    LONG Read(RegHive hive, const RegReadFn& read) override;
    LONG Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) override;
    LONG UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                     const RegHivesUpdateFn& change) override;

    std::filesystem::path Folder() const;
    std::filesystem::path HiveFile(RegHive hive) const;
    std::filesystem::path JournalFile() const;

    // Fault injection for tests, set while no write runs: hook is asked before every step of
    // every write from now (see RegWriteStepHook); an empty hook switches it off. The steps of
    // writing one file are: create it aside, write it, flush it, close it, rename it over the
    // old file; a change of several hives writes each hive's file aside, then the journal, then
    // renames each hive's file.
    void SetWriteStepHook(RegWriteStepHook hook);
    // The n-th step from now (counting from 1) fails as on a full disk; 0 switches it off.
    void FailNthWriteStep(int n);
    // The write stops at the n-th step from now as if the process died there: nothing it left
    // is cleaned up, and its locks are released as the system releases a dead process's.
    void CrashAtWriteStep(int n);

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
    LONG Refresh(RegHive hive, const std::filesystem::path& file, HiveCache& cache) const;
    // Completes or discards a change of several hives that a dead writer left in the folder;
    // called with no lock or cache mutex held.
    LONG Recover(const std::filesystem::path& folder) const;
    // Takes the locks of the hives (in the order of RegHive) once no journal is left, and
    // removes what dead writers left aside of them.
    LONG LockHives(const std::filesystem::path& folder, std::span<const RegHive> hives,
                   reg_files::FileLock (&locks)[kRegHiveCount]) const;

    std::optional<std::filesystem::path> m_folder;
    RegWriteStepHook m_hook;
    HiveCache m_cache[kRegHiveCount];
};

// Writes bytes to file as the file store does: aside, flushed, renamed over the old file (whose
// permissions the new file keeps; a new file is readable by its owner only), the folder flushed.
// Answers ERROR_SUCCESS, or ERROR_CANTWRITE / ERROR_ACCESS_DENIED with the reason in
// GetRegistryErrorText; the old file is then untouched.
LONG ReplaceFileAtomically(const std::filesystem::path& file, const std::string& bytes);
