/*
 * Loads a whole program file into memory, checks its signatures, and keeps the addresses of two
 * directories along with the section table. The two queries walk those directories in the loaded
 * bytes on each call. The tables refer to each other by address in the loaded image (RVA), so each
 * such address goes through Offset to become a position in the file before it is read. A directory
 * address of 0 gives an empty list, while a table that runs past the file's end throws.
 */
#pragma once
// The names a Windows DLL exports and the DLLs it imports, read from its file's export and
// import directories (the PE32+ layout), so that tests can check what a build put there.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace daderud_test {

class PeTables {
public:
    explicit PeTables(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (m_bytes.size() < 0x40 || m_bytes.compare(0, 2, "MZ") != 0) {
            throw std::runtime_error("not a program file: " + file.string());
        }
        const std::uint32_t pe = U32(0x3C);
        // The length is given because a plain C string would end at the first of the two zero
        // bytes.
        if (m_bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
            throw std::runtime_error("no PE header: " + file.string());
        }
        const std::uint32_t coff = pe + 4;
        const std::uint16_t sections = U16(coff + 2);
        const std::uint16_t optionalSize = U16(coff + 16);
        const std::uint32_t optional = coff + 20;
        if (U16(optional) != 0x20B) {
            throw std::runtime_error("not a PE32+ file: " + file.string());
        }
        // PE32+: the data directories start 112 bytes into the optional header.
        m_exportRva = U32(optional + 112);
        m_importRva = U32(optional + 112 + 8);
        // The section table follows the optional header, whose size varies: with pe 0x80 and
        // optionalSize 0xF0, optional is 0x98 and the table starts at 0x188.
        const std::uint32_t table = optional + optionalSize;
        for (std::uint16_t i = 0; i < sections; ++i) {
            const std::uint32_t s = table + 40u * i;
            // The header stores size before address, so the offsets are out of order here to match
            // the fields of Section.
            m_sections.push_back({U32(s + 12), U32(s + 8), U32(s + 20), U32(s + 16)});
        }
    }

    std::vector<std::string> Exports() const {
        std::vector<std::string> names;
        if (m_exportRva == 0) {
            return names;
        }
        const std::uint32_t dir = Offset(m_exportRva);
        // This counts names, not functions, so exports by ordinal alone are not listed.
        const std::uint32_t count = U32(dir + 24);
        const std::uint32_t nameTable = Offset(U32(dir + 32));
        for (std::uint32_t i = 0; i < count; ++i) {
            names.push_back(Text(Offset(U32(nameTable + 4 * i))));
        }
        return names;
    }

    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> dlls;
        if (m_importRva == 0) {
            return dlls;
        }
        // One 20-byte descriptor a DLL, its name at offset 12; an all-zero one ends the list.
        for (std::uint32_t d = Offset(m_importRva); U32(d + 12) != 0; d += 20) {
            dlls.push_back(Text(Offset(U32(d + 12))));
        }
        return dlls;
    }

private:
    struct Section {
        std::uint32_t rva, virtualSize, fileOffset, rawSize;
    };

    // The first section holding the address decides: with rva 0x2000 and fileOffset 0x600, address
    // 0x2010 becomes 0x610.
    std::uint32_t Offset(std::uint32_t rva) const {
        for (const Section& s : m_sections) {
            if (rva >= s.rva && rva < s.rva + std::max(s.virtualSize, s.rawSize)) {
                return rva - s.rva + s.fileOffset;
            }
        }
        throw std::runtime_error("an address outside every section");
    }
    void Check(std::uint32_t at, std::uint32_t n) const {
        // The sum is made in 64 bits so that a position near 0xFFFFFFFF cannot wrap round and
        // pass.
        if (static_cast<std::uint64_t>(at) + n > m_bytes.size()) {
            throw std::runtime_error("the file ends inside a table");
        }
    }
    std::uint16_t U16(std::uint32_t at) const {
        Check(at, 2);
        // Low byte first, so 0B 02 reads as 0x20B; the unsigned casts keep bytes from 0x80 up from
        // extending their sign.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(m_bytes[at]) |
                                          static_cast<unsigned char>(m_bytes[at + 1]) << 8);
    }
    std::uint32_t U32(std::uint32_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::string Text(std::uint32_t at) const {
        Check(at, 1);
        // A text with no terminator runs to the end of the file.
        const auto end = m_bytes.find('\0', at);
        return m_bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    std::string m_bytes;
    std::uint32_t m_exportRva = 0;
    std::uint32_t m_importRva = 0;
    std::vector<Section> m_sections;
};

}  // namespace daderud_test
