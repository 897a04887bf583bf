#pragma once
// Small program files for tests and benchmarks: a DOS header, and after it the newer header a
// Windows program (PE), a 16-bit program (NE) or anything else would carry. The PE files are
// complete enough for a loader to accept: a DOS header naming the PE header at 0x40, the file
// header, the optional header, one section header and one 512-byte section of code, 1 KB in
// all. Header-only, so that benchmarks can use it without the test support library.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace daderud_test {

struct PeImageSpec {
    std::uint16_t machine = 0x014C;          // i386
    std::uint16_t magic = 0x010B;            // PE32
    std::uint16_t characteristics = 0x0102;  // an executable image for a 32-bit machine
    std::uint16_t sections = 1;
    std::uint32_t sizeOfImage = 0x2000;
    std::optional<std::uint16_t> optionalHeaderSize;  // the size of the magic's header if unset
    std::uint32_t peOffset = 0x40;                    // e_lfanew
};

inline PeImageSpec Pe32Spec() {
    return {};
}

inline PeImageSpec Pe32PlusSpec() {
    PeImageSpec s;
    s.machine = 0x8664;  // x86-64
    s.magic = 0x020B;    // PE32+
    s.characteristics = 0x0022;
    return s;
}

namespace pe_image_detail {

inline void Put(std::string& b, std::size_t at, std::uint64_t value, int bytes) {
    if (b.size() < at + bytes) {
        b.resize(at + bytes, '\0');
    }
    for (int i = 0; i < bytes; ++i) {
        b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace pe_image_detail

// A 64-byte DOS header whose e_lfanew is peOffset.
inline std::string DosHeader(std::uint32_t peOffset) {
    using pe_image_detail::Put;
    std::string b(64, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put(b, 0x02, 0x90, 2);  // bytes on the last page
    Put(b, 0x04, 3, 2);     // pages
    Put(b, 0x08, 4, 2);     // header paragraphs
    Put(b, 0x18, 0x40, 2);  // relocation table
    Put(b, 0x3C, peOffset, 4);
    return b;
}

inline std::string PeImage(const PeImageSpec& spec = {}) {
    using pe_image_detail::Put;
    const bool plus = spec.magic == 0x020B;
    const std::uint16_t optionalSize =
        spec.optionalHeaderSize.value_or(static_cast<std::uint16_t>(plus ? 0xF0 : 0xE0));
    std::string b = DosHeader(spec.peOffset);
    b.resize(spec.peOffset, '\0');
    const std::size_t pe = spec.peOffset;
    b.append("PE\0\0", 4);
    Put(b, pe + 4, spec.machine, 2);
    Put(b, pe + 6, spec.sections, 2);
    Put(b, pe + 20, optionalSize, 2);
    Put(b, pe + 22, spec.characteristics, 2);
    const std::size_t opt = pe + 24;
    std::string optional(plus ? 0xF0 : 0xE0, '\0');
    Put(optional, 0, spec.magic, 2);
    Put(optional, 16, 0x1000, 4);  // entry point
    if (plus) {
        Put(optional, 24, 0x140000000ull, 8);
    } else {
        Put(optional, 28, 0x400000, 4);
    }
    Put(optional, 32, 0x1000, 4);  // section alignment
    Put(optional, 36, 0x200, 4);   // file alignment
    Put(optional, 40, 6, 2);       // operating system version
    Put(optional, 48, 6, 2);       // subsystem version
    Put(optional, 56, spec.sizeOfImage, 4);
    Put(optional, 60, 0x200, 4);            // size of headers
    Put(optional, 68, 3, 2);                // console subsystem
    Put(optional, plus ? 108 : 92, 16, 4);  // data directories
    optional.resize(optionalSize, '\0');
    b.resize(opt);
    b += optional;
    for (int i = 0; i < spec.sections; ++i) {
        std::string section(40, '\0');
        section.replace(0, 5, ".text");
        Put(section, 8, 0x10, 4);         // virtual size
        Put(section, 12, 0x1000, 4);      // virtual address
        Put(section, 16, 0x200, 4);       // size of raw data
        Put(section, 20, 0x200, 4);       // pointer to raw data
        Put(section, 36, 0x60000020, 4);  // code, executable, readable
        b += section;
    }
    b.resize(std::max<std::size_t>(b.size(), 0x200), '\0');
    b += '\xC3';  // ret
    b.resize(b.size() + 0x1FF, '\0');
    return b;
}

// A DOS header followed at 0x40 by a 64-byte 16-bit header with the given target system byte.
inline std::string NeImage(std::uint8_t targetSystem) {
    std::string b = DosHeader(0x40);
    std::string ne(64, '\0');
    ne[0] = 'N';
    ne[1] = 'E';
    ne[0x36] = static_cast<char>(targetSystem);
    return b + ne;
}

}  // namespace daderud_test
