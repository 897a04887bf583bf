#pragma once
// What the headers of a file say about the program in it, decided from the headers alone, as
// the Windows loader and Wine decide when they are asked for a file's executable type:
//
// - an empty file is not a program;
// - a file shorter than the DOS header (64 bytes) or not starting with "MZ" has no DOS header
//   (the caller may still go by the file's name);
// - otherwise the 24 bytes at e_lfanew (the signature and the file header of a newer format)
//   decide; when the file holds fewer of them, it is a DOS program;
// - "NE" is a 16-bit program: of Windows when its target system byte (ne_exetyp) is 2, of DOS
//   when it is 5, of OS/2 otherwise; any signature other than "PE\0\0" (LE, LX, ...) leaves a
//   DOS program;
// - "PE\0\0" is a Windows program when its optional header's magic matches its machine (0x10B
//   with i386: 32-bit; 0x20B with x86-64: 64-bit), its section table fits in the first
//   SizeOfImage bytes (rounded up to a 4 KB page, in 32 bits) and lies whole in the file, and it
//   is not a library (IMAGE_FILE_DLL); anything else is not a program. Missing bytes of the
//   optional header read as zeros.
//
// The decision reads at most 64 bytes at the start, 264 bytes at e_lfanew and the last byte of
// the section table (to learn that the file holds it), through a reader, so a caller that holds
// a file open reads only its headers and a caller that holds the bytes (a fuzzer, a test) needs
// no file at all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/win/wintypes.h"

// The executable types of GetBinaryTypeW.
constexpr DWORD SCS_32BIT_BINARY = 0;
constexpr DWORD SCS_DOS_BINARY = 1;
constexpr DWORD SCS_WOW_BINARY = 2;
constexpr DWORD SCS_PIF_BINARY = 3;
constexpr DWORD SCS_POSIX_BINARY = 4;
constexpr DWORD SCS_OS216_BINARY = 5;
constexpr DWORD SCS_64BIT_BINARY = 6;

struct ExecutableHeaders {
    enum class Verdict {
        Program,      // type holds the executable type
        NoDosHeader,  // too short for a DOS header, or no "MZ"
        NotProgram,   // empty, damaged, a library, or for another machine
    };
    Verdict verdict = Verdict::NotProgram;
    DWORD type = 0;
};

// Copies up to count bytes from offset into buffer and answers how many it copied: fewer only at
// the end of the file or on a read error.
using HeaderReader =
    std::function<std::size_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t count)>;

// Decides from the headers of a file read through read.
ExecutableHeaders ReadExecutableHeaders(const HeaderReader& read);

// Decides from a file's bytes held in memory.
ExecutableHeaders ReadExecutableHeaders(std::span<const std::uint8_t> file);
