// GetBinaryTypeW on a 64-bit program file against the floor it stands on: opening the same file,
// reading its first 4 KB and closing it. The query maps the Windows path, opens the file, reads
// the first page (which holds the headers) and decides from it; the goal is to stay within 1.5
// times the bare open, read and close.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/win/binary_type.h"
#include "tests/support/pe_image.h"

namespace {

namespace fs = std::filesystem;

// A folder with one 64-bit program padded to 64 KB, as a real program is bigger than its headers.
class BenchProgram {
public:
    BenchProgram() {
        std::string pattern = (fs::temp_directory_path() / "daderud-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        m_file = m_folder / "VISIO.EXE";
        std::string bytes = daderud_test::PeImage(daderud_test::Pe32PlusSpec());
        bytes.resize(64 * 1024, '\0');
        std::ofstream(m_file, std::ios::binary) << bytes;
        m_windowsPath = CString::FromUtf8("Z:" + m_file.string());
        m_windowsPath.Replace(u'/', u'\\');
    }
    ~BenchProgram() {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    const fs::path& File() const { return m_file; }
    const CString& WindowsPath() const { return m_windowsPath; }

private:
    fs::path m_folder;
    fs::path m_file;
    CString m_windowsPath;
};

BenchProgram& Program() {
    static BenchProgram program;
    return program;
}

void BM_GetBinaryTypeW(benchmark::State& state) {
    const CString& path = Program().WindowsPath();
    for (auto _ : state) {
        DWORD type = 0;
        if (!GetBinaryTypeW(path.GetString(), &type) || type != SCS_64BIT_BINARY) {
            state.SkipWithError("not a 64-bit program");
            break;
        }
        benchmark::DoNotOptimize(type);
    }
}
BENCHMARK(BM_GetBinaryTypeW);

void BM_OpenRead4KClose(benchmark::State& state) {
    const std::string path = Program().File().string();
    std::array<char, 4096> buffer{};
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) != 4096) {
            state.SkipWithError("cannot read the program");
            break;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_OpenRead4KClose);

}  // namespace
