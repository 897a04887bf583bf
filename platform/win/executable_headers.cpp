#include "platform/win/executable_headers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The DOS header and where it names the newer header.
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffsetField = 0x3C;

// The newer header as far as it is read: the signature (4 bytes), the file header (20) and the
// larger of the two optional headers (240).
constexpr std::size_t kNtWindowSize = 4 + 20 + 240;
// Fewer bytes than the signature and the file header at e_lfanew leave a DOS program.
constexpr std::size_t kNtMinimumSize = 4 + 20;

// Fields of the newer header, counted from e_lfanew.
constexpr std::size_t kMachine = 4;
constexpr std::size_t kNumberOfSections = 6;
constexpr std::size_t kSizeOfOptionalHeader = 20;
constexpr std::size_t kCharacteristics = 22;
constexpr std::size_t kOptionalMagic = 24;
constexpr std::size_t kSizeOfImage = 24 + 56;  // the same place in both optional headers
constexpr std::size_t kNeTargetSystem = 0x36;  // ne_exetyp of a 16-bit header

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMagicPe32 = 0x010B;
constexpr std::uint16_t kMagicPe32Plus = 0x020B;
constexpr std::uint16_t kFileIsLibrary = 0x2000;  // IMAGE_FILE_DLL
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint32_t kPageMask = 0xFFF;

std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Dword(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

ExecutableHeaders Program(DWORD type) {
    return {ExecutableHeaders::Verdict::Program, type};
}

ExecutableHeaders NotProgram() {
    return {ExecutableHeaders::Verdict::NotProgram, 0};
}

// The type of a file whose newer header holds a "PE\0\0" signature.
ExecutableHeaders WindowsProgram(const std::uint8_t* nt, std::uint64_t ntOffset,
                                 const HeaderReader& read) {
    const std::uint16_t machine = Word(nt + kMachine);
    const std::uint16_t magic = Word(nt + kOptionalMagic);
    DWORD type = 0;
    if (magic == kMagicPe32 && machine == kMachineI386) {
        type = SCS_32BIT_BINARY;
    } else if (magic == kMagicPe32Plus && machine == kMachineAmd64) {
        type = SCS_64BIT_BINARY;
    } else {
        return NotProgram();
    }
    // The section table must lie within the image as it would be mapped, whose size is
    // SizeOfImage rounded up to a page in 32 bits, and whole within the file.
    const std::uint32_t mappedSize =
        static_cast<std::uint32_t>(Dword(nt + kSizeOfImage) + kPageMask) & ~kPageMask;
    const std::uint64_t tableStart = ntOffset + kNtMinimumSize + Word(nt + kSizeOfOptionalHeader);
    const std::uint64_t tableEnd = tableStart + kSectionHeaderSize * Word(nt + kNumberOfSections);
    if (tableEnd > mappedSize) {
        return NotProgram();
    }
    std::uint8_t last = 0;
    if (tableEnd > tableStart && read(tableEnd - 1, &last, 1) != 1) {
        return NotProgram();
    }
    if ((Word(nt + kCharacteristics) & kFileIsLibrary) != 0) {
        return NotProgram();
    }
    return Program(type);
}

}  // namespace

ExecutableHeaders ReadExecutableHeaders(const HeaderReader& read) {
    std::array<std::uint8_t, kDosHeaderSize> dos{};
    const std::size_t front = read(0, dos.data(), dos.size());
    if (front == 0) {
        return NotProgram();  // an empty file
    }
    if (front < dos.size() || dos[0] != 'M' || dos[1] != 'Z') {
        return {ExecutableHeaders::Verdict::NoDosHeader, 0};
    }
    // e_lfanew is a signed field: a negative offset names nothing that can be read.
    const std::uint32_t ntOffset = Dword(dos.data() + kNewHeaderOffsetField);
    std::array<std::uint8_t, kNtWindowSize> nt{};
    const std::size_t got = ntOffset >= 0x80000000u ? 0 : read(ntOffset, nt.data(), nt.size());
    if (got < kNtMinimumSize) {
        return Program(SCS_DOS_BINARY);
    }
    std::fill(nt.begin() + static_cast<std::ptrdiff_t>(got), nt.end(), 0);
    if (std::memcmp(nt.data(), "PE\0\0", 4) == 0) {
        return WindowsProgram(nt.data(), ntOffset, read);
    }
    if (nt[0] == 'N' && nt[1] == 'E') {
        switch (nt[kNeTargetSystem]) {
            case 2:
                return Program(SCS_WOW_BINARY);
            case 5:
                return Program(SCS_DOS_BINARY);
            default:
                return Program(SCS_OS216_BINARY);
        }
    }
    return Program(SCS_DOS_BINARY);
}

ExecutableHeaders ReadExecutableHeaders(std::span<const std::uint8_t> file) {
    return ReadExecutableHeaders(
        [file](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            if (offset >= file.size()) {
                return std::size_t{0};
            }
            const std::size_t n = std::min(count, file.size() - static_cast<std::size_t>(offset));
            std::memcpy(buffer, file.data() + offset, n);
            return n;
        });
}
