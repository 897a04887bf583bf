// daderud-reg export and import (reg_command.h).

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/registry/file_registry.h"
#include "platform/registry/reg_command_parts.h"
#include "platform/registry/reg_file.h"

namespace reg_command {

void RunExport(const Arguments& a, std::ostream& out) {
    const KeyName name = ParseKey(a.positional[0]);
    const std::filesystem::path file = a.positional[1];
    std::string bytes;
    std::string refusal;
    bool missing = false;
    // One reading of the hive, so the file shows the key as it was at one moment.
    const LONG status = GetRegistryBackend().Read(name.hive, [&](const RegTree& tree) -> LONG {
        std::u16string spelled;
        if (!tree.Spell(name.path, spelled)) {
            missing = true;
            return ERROR_FILE_NOT_FOUND;
        }
        return FormatRegFile(name.hive, *tree.Find(name.path), spelled, bytes, refusal)
                   ? ERROR_SUCCESS
                   : ERROR_INVALID_PARAMETER;
    });
    if (missing) {
        throw Failure("the key " + Utf8(name.Full()) + " was not found");
    }
    if (!refusal.empty()) {
        throw Failure("cannot export the key " + Utf8(name.Full()) + ": " + refusal);
    }
    if (status != ERROR_SUCCESS) {
        throw Failure::FromCode(status, "the key " + Utf8(name.Full()));
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        throw Failure("cannot export to " + file.string() + ": it is a folder");
    }
    if (!a.overwrite && std::filesystem::exists(file, ec) &&
        !Confirm(a, "File " + file.string() + " exists, overwrite?")) {
        throw Failure("the operation was cancelled; nothing was changed");
    }
    const LONG written = ReplaceFileAtomically(file, bytes);
    if (written != ERROR_SUCCESS) {
        throw Failure(GetRegistryErrorText());
    }
    out << "The operation completed successfully.\n";
}

void RunImport(const Arguments& a, std::ostream& out) {
    const std::string file = a.positional[0];
    std::string bytes;
    if (!reg_files::ReadWholeFile(file, bytes)) {
        const int error = errno;
        if (error == EISDIR) {
            throw Failure("cannot import " + file + ": it is a folder, not a registry file");
        }
        throw Failure((error == ENOENT || error == EACCES ? "cannot open the file "
                                                          : "cannot read the file ") +
                      file + ": " + reg_files::Describe(error));
    }
    std::vector<RegFileSection> sections;
    RegFileError error;
    if (!ParseRegFile(bytes, file, sections, error)) {
        throw Failure(error.Text());
    }
    // Every hive the file names takes its sections in one change of them all, so that the
    // import is kept whole or not at all.
    std::vector<RegHive> hives;
    for (const RegFileSection& section : sections) {
        if (std::find(hives.begin(), hives.end(), section.hive) == hives.end()) {
            hives.push_back(section.hive);
        }
    }
    const LONG status = GetRegistryBackend().UpdateHives(
        hives, RegWriteKind::Import, [&](const RegHiveTrees& trees, bool& changed) -> LONG {
            for (const RegHive hive : hives) {
                ApplyRegSections(*trees[static_cast<int>(hive)], hive, sections);
            }
            changed = true;
            return ERROR_SUCCESS;
        });
    if (status != ERROR_SUCCESS) {
        throw Failure::FromCode(status, "the registry");
    }
    out << "The operation completed successfully.\n";
}

}  // namespace reg_command
