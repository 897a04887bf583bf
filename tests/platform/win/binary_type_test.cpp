// GetBinaryTypeW over real files, and the header reader behind it over bytes in memory.

#include "platform/win/binary_type.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/win/last_error.h"
#include "tests/platform/win/binary_type_cases.h"
#include "tests/support/pe_image.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace binary_type_cases;
using daderud_test::TempDir;
using daderud_test::WriteFileBytes;

constexpr DWORD kUntouched = 0xDEADBEEF;

struct Answer {
    BOOL result = FALSE;
    DWORD type = kUntouched;
    DWORD error = kUntouched;
};

Answer Ask(const CString& path) {
    Answer a;
    SetLastError(kUntouched);
    a.result = GetBinaryTypeW(path.GetString(), &a.type);
    a.error = GetLastError();
    return a;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(GetBinaryTypeW, AnswersTheTableOfCraftedFiles) {
    TempDir dir;
    const std::vector<Case> cases = Cases();
    MakeCaseFiles(dir.path(), cases);
    for (const Case& c : cases) {
        const Answer a = Ask(WindowsPath(dir.path(), c.name));
        if (c.executable) {
            EXPECT_EQ(TRUE, a.result) << c.name;
            EXPECT_EQ(c.type, a.type) << c.name;
            EXPECT_EQ(kUntouched, a.error) << c.name << ": success leaves the last error";
        } else {
            EXPECT_EQ(FALSE, a.result) << c.name;
            EXPECT_EQ(kUntouched, a.type) << c.name << ": failure leaves the type";
            EXPECT_EQ(c.error, a.error) << c.name;
        }
    }
}

TEST(GetBinaryTypeW, RejectsNullArgumentsAndPathsThatNameNothing) {
    DWORD type = kUntouched;
    SetLastError(0);
    EXPECT_EQ(FALSE, GetBinaryTypeW(nullptr, &type));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    SetLastError(0);
    EXPECT_EQ(FALSE, GetBinaryTypeW(u"Z:\\tmp", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    const Answer empty = Ask(u"");
    EXPECT_EQ(FALSE, empty.result);
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), empty.error);
    const Answer tooLong = Ask(u"Z:\\tmp\\" + CString(u'x', 5000) + u".exe");
    EXPECT_EQ(FALSE, tooLong.result);
    // On Windows the system tells what an overlong path is (Wine: ERROR_FILE_NOT_FOUND).
#ifndef _WIN32
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE), tooLong.error);
#endif
}

TEST(GetBinaryTypeW, MapsDriveLettersThroughTheDriveTable) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows paths are the system's own there: no drive table maps them";
#else
    TempDir dir;
    std::filesystem::create_directories(dir / "Office16");
    WriteFileBytes(dir / "Office16" / "VISIO.EXE",
                   daderud_test::PeImage(daderud_test::Pe32PlusSpec()));
    ScopedSetting drive("DADERUD_DRIVE_C", dir.path().string());
    const Answer a = Ask(u"C:\\Office16\\VISIO.EXE");
    EXPECT_EQ(TRUE, a.result);
    EXPECT_EQ(SCS_64BIT_BINARY, a.type);
    EXPECT_EQ(TRUE, Ask(u"c:/Office16/VISIO.EXE").result);
#endif
}

TEST(GetBinaryTypeW, NeverWaitsOnAPipeOrADevice) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX named pipes: Windows has none in its file system";
#else
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "pipe.com").c_str(), 0600));
    for (const CString& path : {WindowsPath(dir.path(), "pipe.com"), CString(u"Z:\\dev\\null")}) {
        const Answer a = Ask(path);
        EXPECT_EQ(FALSE, a.result) << path.ToUtf8();
        EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_EXE_FORMAT), a.error) << path.ToUtf8();
    }
#endif
}

TEST(GetBinaryTypeW, AFileThatMayNotBeReadIsDenied) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX file modes: Windows keeps access in access lists";
#else
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may read every file";
    }
    TempDir dir;
    WriteFileBytes(dir / "locked.exe", daderud_test::PeImage());
    ::chmod((dir / "locked.exe").c_str(), 0);
    const Answer a = Ask(WindowsPath(dir.path(), "locked.exe"));
    EXPECT_EQ(FALSE, a.result);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), a.error);
#endif
}

// The file call buffers the first page and reads beyond it where needed: for every length of a
// file around its headers, it must decide as the header reader decides over the same bytes in
// memory.
TEST(GetBinaryTypeW, DecidesAsTheHeaderReaderForEveryLengthOfAFile) {
    using namespace daderud_test;
    PeImageSpec far = Pe32Spec();
    far.peOffset = 0xFC0;  // the newer header straddles the end of the first page
    far.sizeOfImage = 0x2000;
    const std::pair<const char*, std::string> files[] = {
        {"far.exe", PeImage(far)},
        {"pe64.exe", PeImage(Pe32PlusSpec())},
        {"ne.exe", NeImage(2)},
    };
    TempDir dir;
    for (const auto& [name, bytes] : files) {
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            if (length > 0x240 && length < 0xF00) {
                continue;  // the middle of the first page decides nothing
            }
            const std::string cut = bytes.substr(0, length);
            WriteFileBytes(dir / name, cut);
            const ExecutableHeaders expected = ReadExecutableHeaders(Bytes(cut));
            const Answer a = Ask(WindowsPath(dir.path(), name));
            const bool program = expected.verdict == ExecutableHeaders::Verdict::Program;
            ASSERT_EQ(program ? TRUE : FALSE, a.result) << name << " cut at " << length;
            if (program) {
                ASSERT_EQ(expected.type, a.type) << name << " cut at " << length;
            }
        }
    }
}

TEST(ReadExecutableHeaders, ReadsOnlyTheHeaders) {
    daderud_test::PeImageSpec far = daderud_test::Pe32Spec();
    far.peOffset = 0x3000;
    far.sizeOfImage = 0x4000;
    const std::string file = daderud_test::PeImage(far) + std::string(1 << 20, '\0');
    std::vector<std::pair<std::uint64_t, std::size_t>> reads;
    const ExecutableHeaders h =
        ReadExecutableHeaders([&](std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
            reads.emplace_back(offset, count);
            std::memcpy(buffer, file.data() + offset, count);
            return count;
        });
    EXPECT_EQ(ExecutableHeaders::Verdict::Program, h.verdict);
    EXPECT_EQ(SCS_32BIT_BINARY, h.type);
    // The DOS header, the newer header, and the last byte of the section table.
    const std::uint64_t tableEnd = 0x3000 + 24 + 0xE0 + 40;
    const std::vector<std::pair<std::uint64_t, std::size_t>> expected = {
        {0, 64}, {0x3000, 264}, {tableEnd - 1, 1}};
    EXPECT_EQ(expected, reads);
}

TEST(ReadExecutableHeaders, TellsAMissingDosHeaderFromAFileThatIsNoProgram) {
    EXPECT_EQ(ExecutableHeaders::Verdict::NoDosHeader,
              ReadExecutableHeaders(Bytes("plain text")).verdict);
    EXPECT_EQ(ExecutableHeaders::Verdict::NotProgram, ReadExecutableHeaders(Bytes("")).verdict);
    std::string library = daderud_test::PeImage();
    library[0x40 + 23] |= 0x20;  // IMAGE_FILE_DLL
    EXPECT_EQ(ExecutableHeaders::Verdict::NotProgram,
              ReadExecutableHeaders(Bytes(library)).verdict);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seen = kUntouched;
    std::thread other([&] {
        seen = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), seen);
#ifdef _WIN32
    // Joining the thread is itself a system call, which may clear this thread's last error:
    // what counts is that the other thread's value did not reach it.
    EXPECT_NE(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
#else
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
#endif
}

}  // namespace
