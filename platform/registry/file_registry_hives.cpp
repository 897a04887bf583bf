// The file store's changes of several hives, and the completion of one a dead writer left
// (file_registry.h, file_journal.h).

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/registry/file_journal.h"
#include "platform/registry/file_registry.h"
#include "platform/registry/reg_file.h"

namespace fs = std::filesystem;
using namespace reg_files;

LONG FileRegistry::Recover(const fs::path& folder) const {
    const fs::path journal = JournalOf(folder);
    if (::access(journal.c_str(), F_OK) != 0) {
        return ERROR_SUCCESS;  // the usual case: nothing was left unfinished
    }
    // A writer that is still at work holds the locks of its hives; once every lock is ours,
    // whatever the folder holds was left by a writer that died.
    FileLock locks[kRegHiveCount];
    for (const RegHive hive : kAllHives) {
        const LONG taken = locks[static_cast<int>(hive)].Take(LockFileOf(HiveFileIn(folder, hive)));
        if (taken != ERROR_SUCCESS) {
            return taken;
        }
    }
    std::string bytes;
    if (!ReadWholeFile(journal, bytes)) {
        const int error = errno;
        if (error == ENOENT) {
            return ERROR_SUCCESS;  // completed meanwhile by another reader or writer
        }
        SetRegistryErrorText("Cannot read the registry journal " + journal.string() + ": " +
                             Describe(error));
        return CodeFor(error, ERROR_CANTREAD);
    }
    std::vector<std::string> allowed;
    for (const RegHive hive : kAllHives) {
        allowed.push_back(HiveFileName(hive));
    }
    std::vector<std::string> files;
    if (ParseJournal(bytes, allowed, files)) {
        // The change was decided: every file it names was flushed aside before the journal was
        // written. Those still aside go in place.
        for (const std::string& name : files) {
            const fs::path file = folder / name;
            const fs::path aside = AsideOf(file);
            if (::rename(aside.c_str(), file.c_str()) != 0 && errno != ENOENT) {
                const int error = errno;
                SetRegistryErrorText("Cannot complete the change of several hives recorded in " +
                                     journal.string() + " (renaming " + aside.filename().string() +
                                     "): " + Describe(error));
                return CodeFor(error, ERROR_CANTWRITE);
            }
        }
        FlushFolder(folder);
    }
    // A journal that is not whole was never complete, so nothing it names was renamed: the
    // change is discarded with whatever was left aside.
    for (const RegHive hive : kAllHives) {
        RemoveIfThere(AsideOf(HiveFileIn(folder, hive)));
    }
    RemoveIfThere(AsideOf(journal));
    if (!RemoveIfThere(journal)) {
        const int error = errno;
        SetRegistryErrorText("Cannot remove the registry journal " + journal.string() + ": " +
                             Describe(error));
        return CodeFor(error, ERROR_CANTWRITE);
    }
    FlushFolder(folder);
    return ERROR_SUCCESS;
}

LONG FileRegistry::LockHives(const fs::path& folder, std::span<const RegHive> hives,
                             FileLock (&locks)[kRegHiveCount]) const {
    const fs::path journal = JournalOf(folder);
    for (;;) {
        LONG result = Recover(folder);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        for (const RegHive hive : kAllHives) {
            if (std::find(hives.begin(), hives.end(), hive) == hives.end()) {
                continue;
            }
            result = locks[static_cast<int>(hive)].Take(LockFileOf(HiveFileIn(folder, hive)));
            if (result != ERROR_SUCCESS) {
                return result;
            }
        }
        if (::access(journal.c_str(), F_OK) != 0) {
            break;
        }
        // A writer died after its journal while this one waited for a lock: finish its change
        // first, with every lock.
        for (FileLock& lock : locks) {
            lock.Release();
        }
    }
    // Anything aside of these hives now was left by a writer that died before its rename.
    for (const RegHive hive : hives) {
        RemoveIfThere(AsideOf(HiveFileIn(folder, hive)));
    }
    return ERROR_SUCCESS;
}

LONG FileRegistry::UpdateHives(std::span<const RegHive> hives, RegWriteKind kind,
                               const RegHivesUpdateFn& change) {
    std::vector<RegHive> order;
    for (const RegHive hive : kAllHives) {
        if (std::find(hives.begin(), hives.end(), hive) != hives.end()) {
            order.push_back(hive);
        }
    }
    if (order.size() == 1) {  // one file is replaced at once: no journal is needed
        return Update(order[0], kind, [&](RegTree& tree, bool& changed) {
            RegHiveTrees trees{};
            trees[static_cast<int>(order[0])] = &tree;
            return change(trees, changed);
        });
    }
    if (order.empty()) {
        return ERROR_SUCCESS;
    }
    const fs::path folder = Folder();
    FileLock locks[kRegHiveCount];
    LONG result = LockHives(folder, order, locks);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    std::unique_lock<std::mutex> guards[kRegHiveCount];
    RegHiveTrees trees{};
    for (const RegHive hive : order) {
        HiveCache& cache = m_cache[static_cast<int>(hive)];
        guards[static_cast<int>(hive)] = std::unique_lock(cache.mutex);
        result = Refresh(hive, HiveFileIn(folder, hive), cache);
        if (result != ERROR_SUCCESS) {
            return result;  // never replace a file that cannot be read
        }
        trees[static_cast<int>(hive)] = &cache.tree;
    }
    bool changed = false;
    result = change(trees, changed);
    if (result != ERROR_SUCCESS || changed) {
        for (const RegHive hive : order) {
            m_cache[static_cast<int>(hive)].valid = false;
        }
    }
    if (result != ERROR_SUCCESS || !changed) {
        return result;
    }
    std::string bytes[kRegHiveCount];
    std::vector<std::string> names;
    for (const RegHive hive : order) {
        std::string error;
        if (!FormatRegFile(hive, *trees[static_cast<int>(hive)], u"", bytes[static_cast<int>(hive)],
                           error)) {
            SetRegistryErrorText("Cannot store in " + HiveFileIn(folder, hive).string() + ": " +
                                 error);
            return ERROR_INVALID_PARAMETER;
        }
        names.push_back(HiveFileName(hive));
    }
    // Every new file aside and flushed, then the journal: until it is in place, a failure or a
    // crash leaves every old file as it was.
    WriteSteps steps(&m_hook);
    const auto discard = [&] {
        if (!steps.Crashed()) {
            for (const RegHive hive : order) {
                RemoveIfThere(AsideOf(HiveFileIn(folder, hive)));
            }
        }
    };
    for (const RegHive hive : order) {
        result = WriteAside(HiveFileIn(folder, hive), bytes[static_cast<int>(hive)], steps);
        if (result != ERROR_SUCCESS) {
            discard();
            return result;
        }
    }
    result = WriteJournal(folder, names, steps);
    if (result != ERROR_SUCCESS) {
        discard();
        return result;
    }
    // Decided: the renames are completed by this call or else by the next open of the store.
    for (const RegHive hive : order) {
        result = RenameAside(HiveFileIn(folder, hive), steps, false);
        if (result != ERROR_SUCCESS) {
            if (!steps.Crashed()) {
                SetRegistryErrorText(GetRegistryErrorText() + "; the change is recorded in " +
                                     JournalOf(folder).string() +
                                     " and is completed the next time the registry is opened");
            }
            return result;
        }
    }
    FlushFolder(folder);
    RemoveIfThere(JournalOf(folder));  // a journal left behind completes to the same files
    FlushFolder(folder);
    for (const RegHive hive : order) {
        HiveCache& cache = m_cache[static_cast<int>(hive)];
        cache.bytes = std::move(bytes[static_cast<int>(hive)]);
        cache.file = HiveFileIn(folder, hive);
        cache.missing = false;
        cache.valid = true;
    }
    return ERROR_SUCCESS;
}
