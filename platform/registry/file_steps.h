#pragma once
// The file operations the file store (file_registry.h) is built of: reading a whole file,
// writing a file aside and flushing it, renaming it over the old one, flushing the folder, and
// the lock of a hive. Each step of a write first asks a WriteSteps object, through which a test
// makes the step fail as on a full disk or stop the write there as a crash would.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/registry/reg_tree.h"

// What a test makes of one step of a write: run it, make it fail as on a full disk, or stop the
// whole write there as if the process had died (a "write" step that is stopped writes the first
// half of its bytes first, as a write cut by a crash does).
enum class RegWriteFault { None, Fail, Crash };
// Called before each step with what the step does, such as "rename HKEY_CURRENT_USER.reg.new".
using RegWriteStepHook = std::function<RegWriteFault(std::string_view step)>;

namespace reg_files {

// The hives in the order their locks are taken.
inline constexpr RegHive kAllHives[] = {RegHive::ClassesRoot, RegHive::CurrentUser,
                                        RegHive::LocalMachine};
// The name of a hive's file in the registry folder, such as "HKEY_CURRENT_USER.reg".
std::string HiveFileName(RegHive hive);
std::filesystem::path HiveFileIn(const std::filesystem::path& folder, RegHive hive);
// The lock file beside a hive's file: its name with ".lock" after it.
std::filesystem::path LockFileOf(const std::filesystem::path& file);
// Removes a file when it is there; false with errno set when it is there and cannot go.
bool RemoveIfThere(const std::filesystem::path& file);

std::string Describe(int error);
// ERROR_ACCESS_DENIED for a refused access, else otherwise.
LONG CodeFor(int error, LONG otherwise);

// The steps of one write, asked before each step.
class WriteSteps {
public:
    explicit WriteSteps(const RegWriteStepHook* hook = nullptr) : m_hook(hook) {}
    // Whether to run the step; false with errno set to ENOSPC when it is to fail, or with
    // Crashed() true when the write is to stop there.
    bool Allow(std::string_view step);
    // Whether a step stopped the write as a crash; then nothing may be cleaned up.
    bool Crashed() const { return m_crashed; }

private:
    const RegWriteStepHook* m_hook;
    bool m_crashed = false;
};

// The file written aside of file: file with ".new" after its name.
std::filesystem::path AsideOf(const std::filesystem::path& file);

// Reads a whole file; false with errno set when it cannot (EISDIR for a folder).
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Writes bytes to AsideOf(file), flushed to the disk and closed, with the permissions of file
// when it exists (a new file is readable by its owner only). On a failure the aside file is
// removed and the reason is in GetRegistryErrorText (naming file): ERROR_CANTWRITE or
// ERROR_ACCESS_DENIED.
LONG WriteAside(const std::filesystem::path& file, const std::string& bytes, WriteSteps& steps);
// Renames AsideOf(file) over file; on a failure as WriteAside, and the aside file stays unless
// removeOnFailure.
LONG RenameAside(const std::filesystem::path& file, WriteSteps& steps, bool removeOnFailure);
// Flushes a folder's entries (renames, new and removed files) to the disk. Failures are not
// reported: the entries are in place whatever the flush answers.
void FlushFolder(const std::filesystem::path& folder);

// The exclusive lock on a lock file, held until the object goes or Release. The lock belongs to
// the open file, so it excludes other threads of this process as well as other processes, and
// the system releases it when its process dies.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the folder and the lock file as needed and waits for the lock.
    LONG Take(const std::filesystem::path& lockFile);
    void Release();

private:
    int m_fd = -1;
};

}  // namespace reg_files
