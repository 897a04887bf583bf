#include "platform/registry/file_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/settings.h"
#include "platform/registry/file_journal.h"
#include "platform/registry/reg_file.h"

namespace fs = std::filesystem;
using namespace reg_files;

fs::path DefaultRegistryFolder() {
    if (auto folder = GetSetting("DADERUD_REGISTRY_DIR")) {
        return fs::path(*folder);
    }
    if (auto config = GetSetting("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute()) {
        return fs::path(*config) / "daderud" / "registry";
    }
    fs::path home;
    if (auto value = GetSetting("HOME")) {
        home = *value;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    return home / ".config" / "daderud" / "registry";
}

fs::path FileRegistry::Folder() const {
    return m_folder ? *m_folder : DefaultRegistryFolder();
}

fs::path FileRegistry::HiveFile(RegHive hive) const {
    return HiveFileIn(Folder(), hive);
}

fs::path FileRegistry::JournalFile() const {
    return JournalOf(Folder());
}

void FileRegistry::SetWriteStepHook(RegWriteStepHook hook) {
    m_hook = std::move(hook);
}

void FileRegistry::FailNthWriteStep(int n) {
    if (n <= 0) {
        m_hook = nullptr;
        return;
    }
    auto left = std::make_shared<std::atomic<int>>(n);
    m_hook = [left](std::string_view) {
        return --*left == 0 ? RegWriteFault::Fail : RegWriteFault::None;
    };
}

void FileRegistry::CrashAtWriteStep(int n) {
    if (n <= 0) {
        m_hook = nullptr;
        return;
    }
    auto left = std::make_shared<std::atomic<int>>(n);
    m_hook = [left](std::string_view) {
        return --*left == 0 ? RegWriteFault::Crash : RegWriteFault::None;
    };
}

LONG FileRegistry::Refresh(RegHive hive, const fs::path& file, HiveCache& cache) const {
    bool missing = false;
    if (!ReadWholeFile(file, cache.scratch)) {
        const int error = errno;
        if (error != ENOENT) {
            SetRegistryErrorText("Cannot read the registry file " + file.string() + ": " +
                                 Describe(error));
            return CodeFor(error, ERROR_CANTREAD);
        }
        missing = true;  // no file yet: an empty hive
        cache.scratch.clear();
    }
    if (cache.valid && cache.file == file && cache.missing == missing &&
        cache.bytes == cache.scratch) {
        return ERROR_SUCCESS;
    }
    cache.valid = false;
    cache.tree.Clear();
    // A file of no bytes holds nothing, as a file system may leave a file that was being
    // created when the power went: an empty hive, as a missing file is.
    if (!cache.scratch.empty()) {
        std::vector<RegFileSection> sections;
        RegFileError error;
        if (!ParseRegFile(cache.scratch, file.string(), sections, error)) {
            SetRegistryErrorText(error.Text());
            return ERROR_BADDB;
        }
        for (const RegFileSection& section : sections) {
            if (section.hive != hive) {
                error = RegFileError{file.string(), section.line,
                                     "the key belongs to " +
                                         CString(RegHiveName(section.hive)).ToUtf8() +
                                         ", not to this hive"};
                SetRegistryErrorText(error.Text());
                return ERROR_BADDB;
            }
        }
        ApplyRegSections(cache.tree, hive, std::move(sections));
    }
    cache.file = file;
    cache.missing = missing;
    cache.bytes.swap(cache.scratch);
    cache.valid = true;
    return ERROR_SUCCESS;
}

LONG FileRegistry::Read(RegHive hive, const RegReadFn& read) {
    const fs::path folder = Folder();
    LONG result = Recover(folder);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    HiveCache& cache = m_cache[static_cast<int>(hive)];
    std::lock_guard guard(cache.mutex);
    result = Refresh(hive, HiveFileIn(folder, hive), cache);
    return result != ERROR_SUCCESS ? result : read(cache.tree);
}

LONG FileRegistry::Update(RegHive hive, RegWriteKind kind, const RegUpdateFn& change) {
    const fs::path folder = Folder();
    const fs::path file = HiveFileIn(folder, hive);
    HiveCache& cache = m_cache[static_cast<int>(hive)];
    if (kind == RegWriteKind::CreateKey) {
        // Opening a key that exists changes nothing; it needs neither the lock nor a write.
        LONG result = Recover(folder);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        std::lock_guard guard(cache.mutex);
        result = Refresh(hive, file, cache);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        bool changed = false;
        result = change(cache.tree, changed);
        if (result != ERROR_SUCCESS || changed) {
            cache.valid = false;  // the tree is no longer the file's
        }
        if (result != ERROR_SUCCESS || !changed) {
            return result;
        }
    }
    FileLock locks[kRegHiveCount];
    const RegHive only[] = {hive};
    LONG result = LockHives(folder, only, locks);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    std::lock_guard guard(cache.mutex);
    result = Refresh(hive, file, cache);
    if (result != ERROR_SUCCESS) {
        return result;  // never replace a file that cannot be read
    }
    bool changed = false;
    result = change(cache.tree, changed);
    if (result != ERROR_SUCCESS || !changed) {
        if (result != ERROR_SUCCESS) {
            cache.valid = false;
        }
        return result;
    }
    cache.valid = false;
    std::string bytes;
    std::string error;
    if (!FormatRegFile(hive, cache.tree, u"", bytes, error)) {
        SetRegistryErrorText("Cannot store in " + file.string() + ": " + error);
        return ERROR_INVALID_PARAMETER;
    }
    WriteSteps steps(&m_hook);
    result = WriteAside(file, bytes, steps);
    if (result == ERROR_SUCCESS) {
        result = RenameAside(file, steps, true);
    }
    if (result != ERROR_SUCCESS) {
        return result;
    }
    FlushFolder(folder);
    cache.bytes = std::move(bytes);
    cache.missing = false;
    cache.valid = true;
    return ERROR_SUCCESS;
}

LONG ReplaceFileAtomically(const fs::path& file, const std::string& bytes) {
    WriteSteps steps;
    LONG result = WriteAside(file, bytes, steps);
    if (result == ERROR_SUCCESS) {
        result = RenameAside(file, steps, true);
    }
    if (result == ERROR_SUCCESS) {
        FlushFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
    }
    return result;
}
