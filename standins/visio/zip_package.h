#pragma once
// The zip archive under a drawing file: parts written together into a new archive that
// replaces the file whole, and parts read by name.

#include <filesystem>
#include <map>
#include <string>

#include "platform/com/com_types.h"

struct zip;

namespace visio_standin {

// Writes the parts (name -> bytes) as a new archive at file: into a temporary file beside it,
// then renamed over it. Answers a failure code and says why in error.
HRESULT WriteZipPackage(const std::filesystem::path& file,
                        const std::map<std::string, std::string>& parts, std::string& error);

// An archive opened for reading.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // A missing file answers 0x80070002, a file that is not an archive E_FAIL.
    HRESULT Open(const std::filesystem::path& file, std::string& error);
    // The bytes of a part; false when the archive has no such part or it cannot be read.
    bool Read(const std::string& name, std::string& bytes) const;

private:
    ::zip* m_archive = nullptr;
};

}  // namespace visio_standin
