// Fuzz target of the executable header reader behind GetBinaryTypeW: any bytes, as a whole file
// in memory and as a file read in pieces through a reader that may come up short, must give an
// answer without reading outside the file, and the same answer both ways.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/win/executable_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const ExecutableHeaders whole = ReadExecutableHeaders(file);

    // The same file through a reader that checks every request against the file's size.
    const ExecutableHeaders pieces = ReadExecutableHeaders(
        [file](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            if (offset >= file.size()) {
                return std::size_t{0};
            }
            const std::size_t n = std::min(count, file.size() - static_cast<std::size_t>(offset));
            std::memcpy(buffer, file.data() + offset, n);
            return n;
        });
    if (whole.verdict != pieces.verdict || whole.type != pieces.type) {
        std::abort();
    }
    if (whole.verdict == ExecutableHeaders::Verdict::Program) {
        switch (whole.type) {
            case SCS_32BIT_BINARY:
            case SCS_64BIT_BINARY:
            case SCS_DOS_BINARY:
            case SCS_WOW_BINARY:
            case SCS_OS216_BINARY:
                break;
            default:
                std::abort();
        }
    }
    return 0;
}
