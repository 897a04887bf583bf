#include "standins/visio/zip_package.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace visio_standin {

namespace {

HRESULT FromErrno(int error) {
    return static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu));
}

std::string ArchiveError(zip_t* archive) {
    return zip_strerror(archive);
}

}  // namespace

HRESULT WriteZipPackage(const std::filesystem::path& file,
                        const std::map<std::string, std::string>& parts, std::string& error) {
    std::filesystem::path temporary = file;
    temporary += ".saving";
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "cannot create " + temporary.string() + ": " + zip_error_strerror(&e);
        const int sys = zip_error_code_system(&e);
        zip_error_fini(&e);
        return FromErrno(sys != 0 ? sys : EIO);
    }
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (source == nullptr ||
            zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            error = "cannot add " + name + ": " + ArchiveError(archive);
            zip_source_free(source);
            zip_discard(archive);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return E_FAIL;
        }
    }
    if (zip_close(archive) != 0) {
        error = "cannot write " + temporary.string() + ": " + ArchiveError(archive);
        zip_discard(archive);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return FromErrno(EIO);
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return FromErrno(EIO);
    }
    return S_OK;
}

ZipReader::~ZipReader() {
    if (m_archive != nullptr) {
        zip_discard(m_archive);
    }
}

HRESULT ZipReader::Open(const std::filesystem::path& file, std::string& error) {
    int code = 0;
    m_archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (m_archive != nullptr) {
        return S_OK;
    }
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    error = "cannot open " + file.string() + ": " + zip_error_strerror(&e);
    const int sys = zip_error_code_system(&e);
    zip_error_fini(&e);
    if (code == ZIP_ER_NOENT) {
        return FromErrno(ENOENT);
    }
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
        return FromErrno(sys != 0 ? sys : EIO);
    }
    return E_FAIL;
}

bool ZipReader::Read(const std::string& name, std::string& bytes) const {
    bytes.clear();
    if (m_archive == nullptr) {
        return false;
    }
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat(m_archive, name.c_str(), 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0 ||
        info.size > (64u << 20)) {
        return false;
    }
    zip_file_t* part = zip_fopen(m_archive, name.c_str(), 0);
    if (part == nullptr) {
        return false;
    }
    bytes.resize(info.size);
    const zip_int64_t n = zip_fread(part, bytes.data(), info.size);
    zip_fclose(part);
    return n == static_cast<zip_int64_t>(info.size);
}

}  // namespace visio_standin
