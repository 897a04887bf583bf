#pragma once
// The zip package of a drawing file, in memory. Writing collects parts and makes the package's
// bytes; reading opens a package's bytes, checks every part name (no absolute paths, no "..",
// no backslashes, no two parts that differ only in case) and the declared sizes against the
// limits, and then reads parts by name, never more bytes than a part declares.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standins/visio/drawing/file_result.h"

struct zip;
struct zip_source;

namespace drawing {

// How much of a package is read at most.
struct ReadLimits {
    std::size_t maxFileBytes = 64u << 20;
    std::size_t maxPartBytes = 32u << 20;
    std::size_t maxTotalBytes = 128u << 20;
    std::size_t maxParts = 4096;
};

class PackageWriter {
public:
    // Adds a part (a name without a leading slash: "visio/document.xml").
    void Add(std::string name, std::string content);
    FileResult Finish(std::string& bytes) const;

private:
    std::vector<std::pair<std::string, std::string>> m_parts;
};

class PackageReader {
public:
    PackageReader();
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // Opens the package held in bytes, which must outlive the reader.
    FileResult Open(std::string_view bytes, const ReadLimits& limits);
    // Whether there is a part by this name (part names compare without regard to case).
    bool Has(std::string_view name) const;
    FileResult Read(std::string_view name, std::string& content);

private:
    long long Find(std::string_view name) const;

    zip* m_archive = nullptr;
    ReadLimits m_limits;
    std::size_t m_totalRead = 0;
    std::vector<std::string> m_names;
};

}  // namespace drawing
