#include "standins/visio/drawing/package.h"

#include <zip.h>

#include <algorithm>
#include <set>

namespace drawing {

namespace {

// Every part carries the same time, so that the same drawing always gives the same bytes.
constexpr time_t kPartTime = 946684800;  // 2000-01-01

// Parts are deflated at zlib's level 2: on a large drawing's XML it takes about 40% of the
// default level's time (as fast as level 1, whose files are larger still) for files about a
// quarter larger, and readers inflate either alike.
constexpr zip_uint32_t kDeflateLevel = 2;

std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

std::string ZipMessage(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text != nullptr ? text : "unknown error";
}

// Why a part name cannot be in a package, or empty when it can.
std::string NameProblem(std::string_view name) {
    if (name.empty()) {
        return "an empty part name";
    }
    if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
        (name.size() >= 2 && name[1] == ':')) {
        return "the part name \"" + std::string(name) + "\" is not a path inside the package";
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view segment = name.substr(start, end - start);
        if (segment == ".." || segment == ".") {
            return "the part name \"" + std::string(name) + "\" leads outside its folder";
        }
        if (segment.empty() && end != name.size()) {
            return "the part name \"" + std::string(name) + "\" has an empty folder";
        }
        start = end + 1;
    }
    for (unsigned char c : name) {
        if (c < 0x20) {
            return "a part name holds a control character";
        }
    }
    return {};
}

}  // namespace

void PackageWriter::Add(std::string name, std::string content) {
    m_parts.emplace_back(std::move(name), std::move(content));
}

FileResult PackageWriter::Finish(std::string& bytes) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        FileResult result = FileResult::Fail(FileError::WriteFailed,
                                             "Cannot make a package: " + ZipMessage(&error));
        zip_error_fini(&error);
        return result;
    }
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        FileResult result = FileResult::Fail(FileError::WriteFailed,
                                             "Cannot make a package: " + ZipMessage(&error));
        zip_error_fini(&error);
        zip_source_free(buffer);
        return result;
    }
    const auto fail = [&](const std::string& what) {
        FileResult result =
            FileResult::Fail(FileError::WriteFailed, what + ": " + zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        zip_error_fini(&error);
        return result;
    };
    for (const auto& [name, content] : m_parts) {
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (part == nullptr) {
            return fail("Cannot add " + name + " to the package");
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(part);
            return fail("Cannot add " + name + " to the package");
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
            zip_file_set_mtime(archive, at, kPartTime, 0) != 0) {
            return fail("Cannot add " + name + " to the package");
        }
    }
    if (zip_close(archive) != 0) {
        return fail("Cannot make the package");
    }
    // The package's bytes are now in the buffer source.
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::string out;
    bool read = zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0;
    if (read) {
        out.resize(static_cast<size_t>(stat.size));
        read =
            zip_source_read(buffer, out.data(), out.size()) == static_cast<zip_int64_t>(out.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    if (!read) {
        return FileResult::Fail(FileError::WriteFailed, "Cannot read back the package made.");
    }
    bytes = std::move(out);
    return FileResult::Ok();
}

PackageReader::PackageReader() = default;

PackageReader::~PackageReader() {
    if (m_archive != nullptr) {
        zip_discard(m_archive);
    }
}

FileResult PackageReader::Open(std::string_view bytes, const ReadLimits& limits) {
    m_limits = limits;
    if (bytes.empty()) {
        return FileResult::Fail(FileError::NotAPackage,
                                "The file is empty, not a drawing package.");
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return FileResult::Fail(FileError::NotAPackage, "The file cannot be read as a package.");
    }
    m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (m_archive == nullptr) {
        const std::string why = ZipMessage(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return FileResult::Fail(FileError::NotAPackage,
                                "The file is not a drawing package (" + why + ").");
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    if (count < 0 || static_cast<zip_uint64_t>(count) > m_limits.maxParts) {
        return FileResult::Fail(
            FileError::TooLarge,
            "The package holds more than " + std::to_string(m_limits.maxParts) + " parts.");
    }
    std::set<std::string> seen;
    zip_uint64_t declaredTotal = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, i, ZIP_FL_ENC_GUESS, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            return FileResult::Fail(FileError::NotAPackage,
                                    "The package's table of parts is damaged.");
        }
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/') {
            m_names.emplace_back();  // a folder entry, not a part
            continue;
        }
        if (std::string problem = NameProblem(name); !problem.empty()) {
            return FileResult::Fail(FileError::BadPartName,
                                    "The package cannot be read: " + problem + ".");
        }
        if (!seen.insert(Lowered(name)).second) {
            return FileResult::Fail(FileError::BadPartName,
                                    "The package holds the part " + name + " twice.");
        }
        if (stat.size > m_limits.maxPartBytes) {
            return FileResult::Fail(FileError::TooLarge,
                                    "The part " + name + " would unpack to " +
                                        std::to_string(stat.size) + " bytes, more than " +
                                        std::to_string(m_limits.maxPartBytes) + ".");
        }
        declaredTotal += stat.size;
        if (declaredTotal > m_limits.maxTotalBytes) {
            return FileResult::Fail(FileError::TooLarge,
                                    "The package would unpack to more than " +
                                        std::to_string(m_limits.maxTotalBytes) + " bytes.");
        }
        m_names.push_back(std::move(name));
    }
    return FileResult::Ok();
}

long long PackageReader::Find(std::string_view name) const {
    const std::string wanted = Lowered(name);
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!m_names[i].empty() && Lowered(m_names[i]) == wanted) {
            return static_cast<long long>(i);
        }
    }
    return -1;
}

bool PackageReader::Has(std::string_view name) const {
    return Find(name) >= 0;
}

FileResult PackageReader::Read(std::string_view name, std::string& content) {
    const long long index = Find(name);
    if (index < 0) {
        return FileResult::Fail(FileError::MissingPart,
                                "The package has no part " + std::string(name) + ".");
    }
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, at, 0, &stat) != 0) {
        return FileResult::Fail(FileError::NotAPackage,
                                "The part " + std::string(name) + " cannot be read.");
    }
    if (m_totalRead + stat.size > m_limits.maxTotalBytes) {
        return FileResult::Fail(FileError::TooLarge, "The package unpacks to more than " +
                                                         std::to_string(m_limits.maxTotalBytes) +
                                                         " bytes.");
    }
    zip_file_t* file = zip_fopen_index(m_archive, at, 0);
    if (file == nullptr) {
        return FileResult::Fail(
            FileError::NotAPackage,
            "The part " + std::string(name) + " cannot be read: " + zip_strerror(m_archive) + ".");
    }
    // One byte more than declared is asked for: a part that unpacks to more is refused.
    std::string out(static_cast<size_t>(stat.size) + 1, '\0');
    size_t done = 0;
    bool failed = false;
    while (done < out.size()) {
        const zip_int64_t n = zip_fread(file, out.data() + done, out.size() - done);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    const std::string why = failed ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (failed) {
        return FileResult::Fail(FileError::NotAPackage,
                                "The part " + std::string(name) + " is damaged (" + why + ").");
    }
    if (done != stat.size) {
        return FileResult::Fail(
            FileError::NotAPackage,
            "The part " + std::string(name) + " does not unpack to the size the package declares.");
    }
    out.resize(done);
    m_totalRead += done;
    content = std::move(out);
    return FileResult::Ok();
}

}  // namespace drawing
