// The journal of a change to several hives (file_journal.h).

#include "platform/registry/file_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/registry/registry_backend.h"

namespace fs = std::filesystem;

namespace reg_files {

namespace {

constexpr std::string_view kFirstLine = "daderud registry journal 1\n";
constexpr std::string_view kEnd = "end ";

// FNV-1a, 64 bits.
std::string Checksum(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace

fs::path JournalOf(const fs::path& folder) {
    return folder / "registry.journal";
}

LONG WriteJournal(const fs::path& folder, const std::vector<std::string>& files,
                  WriteSteps& steps) {
    std::string body(kFirstLine);
    for (const std::string& file : files) {
        body += file;
        body += '\n';
    }
    const std::string bytes = body + std::string(kEnd) + Checksum(body) + "\n";
    // The journal is written as the hive files are (aside, then renamed), so that it appears
    // whole or not at all when the system works; the checksum covers the case where it does not.
    const fs::path journal = JournalOf(folder);
    LONG result = WriteAside(journal, bytes, steps);
    if (result == ERROR_SUCCESS) {
        result = RenameAside(journal, steps, true);
    }
    if (result == ERROR_SUCCESS) {
        FlushFolder(folder);
    }
    return result;
}

bool ParseJournal(const std::string& bytes, const std::vector<std::string>& allowed,
                  std::vector<std::string>& files) {
    files.clear();
    if (bytes.size() < kFirstLine.size() || bytes.compare(0, kFirstLine.size(), kFirstLine) != 0 ||
        bytes.back() != '\n') {
        return false;
    }
    const std::size_t endLine = bytes.rfind('\n', bytes.size() - 2);
    if (endLine == std::string::npos) {
        return false;
    }
    const std::string_view body(bytes.data(), endLine + 1);
    const std::string_view last(bytes.data() + endLine + 1, bytes.size() - endLine - 2);
    if (last != std::string(kEnd) + Checksum(body)) {
        return false;
    }
    std::size_t start = kFirstLine.size();
    while (start < body.size()) {
        const std::size_t cut = body.find('\n', start);
        const std::string name(body.substr(start, cut - start));
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            return false;
        }
        files.push_back(name);
        start = cut + 1;
    }
    return true;
}

}  // namespace reg_files
