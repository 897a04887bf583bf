// daderud-reg export and import (reg_command.h).

#include <filesystem>
#include <fstream>
#include <iterator>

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
    if (!a.overwrite && std::filesystem::exists(file, ec) &&
        !Confirm("File " + file.string() + " exists, overwrite?")) {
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw Failure("cannot open the file " + file);
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw Failure("cannot read the file " + file);
    }
    std::vector<RegFileSection> sections;
    RegFileError error;
    if (!ParseRegFile(bytes, file, sections, error)) {
        throw Failure(error.Text());
    }
    // Each hive takes the file's sections for it as one change.
    for (int h = 0; h < kRegHiveCount; ++h) {
        const RegHive hive = static_cast<RegHive>(h);
        bool any = false;
        for (const RegFileSection& section : sections) {
            any = any || section.hive == hive;
        }
        if (!any) {
            continue;
        }
        const LONG status = GetRegistryBackend().Update(hive, RegWriteKind::Import,
                                                        [&](RegTree& tree, bool& changed) -> LONG {
                                                            ApplyRegSections(tree, hive, sections);
                                                            changed = true;
                                                            return ERROR_SUCCESS;
                                                        });
        if (status != ERROR_SUCCESS) {
            throw Failure::FromCode(status, Utf8(RegHiveName(hive)));
        }
    }
    out << "The operation completed successfully.\n";
}

}  // namespace reg_command
