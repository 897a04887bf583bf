#pragma once
// The journal of a change to several hives of the file store (file_registry.h). Such a change
// writes every hive's new file aside and flushes it, then writes this journal, naming those
// files, and flushes it and the folder: from then on the change is decided. It then renames the
// files over the old ones, flushes the folder and removes the journal. Whoever opens the store
// next and finds a journal completes the change (a whole journal: the files it names that are
// still aside are renamed) or discards it (a journal cut short by a crash names nothing that
// was renamed yet), under the locks of every hive.
//
// The file is text: a first line "daderud registry journal 1", one line per hive file (its name
// in the folder), and a last line "end " with a checksum of the lines before it, so a journal
// cut short is known.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/file_steps.h"

namespace reg_files {

// The journal's file in a registry folder.
std::filesystem::path JournalOf(const std::filesystem::path& folder);

// Writes the journal naming files (names in folder) and flushes it and the folder; on a failure
// nothing is left of it (unless the write stopped as a crash) and GetRegistryErrorText says why.
LONG WriteJournal(const std::filesystem::path& folder, const std::vector<std::string>& files,
                  WriteSteps& steps);

// Reads a journal's bytes: true, with the files it names, when it is whole and names only
// files among allowed (no journal can make the store rename any other file).
bool ParseJournal(const std::string& bytes, const std::vector<std::string>& allowed,
                  std::vector<std::string>& files);

}  // namespace reg_files
