// Programs started through the platform's child_process.h under Wine: each argument arrives
// whole, as the system's CommandLineToArgvW splits the command line; the standard handles given
// are the program's and no other handle of this process is, so a pipe reaches its end when its
// own program ends whatever else was started meanwhile; what cannot be started says why.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

std::u16string Echo() {
    const std::string path = DADERUD_ARGUMENT_ECHO;
    return std::u16string(path.begin(), path.end());
}

std::u16string Wide(const std::filesystem::path& path) {
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

// A setting of this process's environment, which the programs it starts inherit, for a scope.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(m_name, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* m_name;
};

// An anonymous pipe of this process, neither end inheritable.
struct Pipe {
    Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
    ~Pipe() {
        CloseWriter();
        if (m_reader.joinable()) {
            m_reader.join();
        }
        CloseHandle(read);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseWriter() {
        if (write != nullptr) {
            CloseHandle(write);
            write = nullptr;
        }
    }
    // Reads on another thread until every writer has let go: what came, or nothing when the
    // end did not come within timeoutMs (the thread then reads on until it comes, and the
    // destructor waits for that).
    std::optional<std::string> ReadToEnd(DWORD timeoutMs) {
        HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_reader = std::thread([this, ended] {
            char buffer[4096];
            DWORD n = 0;
            while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) {
                m_text.append(buffer, n);
            }
            SetEvent(ended);
        });
        const bool came = WaitForSingleObject(ended, timeoutMs) == WAIT_OBJECT_0;
        if (came) {
            m_reader.join();
        }
        CloseHandle(ended);
        return came ? std::optional<std::string>(m_text) : std::nullopt;
    }
    HANDLE read = nullptr;
    HANDLE write = nullptr;

private:
    std::thread m_reader;
    std::string m_text;
};

struct Started {
    void* process = nullptr;
    std::uint32_t error = 0;
    bool ok = false;
    ~Started() { child_process::Close(process); }
};

void Start(Started& started, const std::vector<std::u16string>& args,
           const child_process::StandardHandles& handles = {}) {
    started.ok = child_process::Start(args, handles, true, &started.process, &started.error);
}

std::uint32_t ExitCodeAfterEnd(void* process) {
    EXPECT_TRUE(child_process::WaitForEnd(process, 60000));
    std::uint32_t code = 0xFFFFFFFFu;
    EXPECT_TRUE(child_process::ExitCode(process, &code));
    return code;
}

TEST(ChildProcess, EachArgumentArrivesWholeAsTheSystemSplitsTheCommandLine) {
    daderud_test::TempDir dir;
    const std::filesystem::path out = dir.path() / "arguments.txt";
    const ScopedVariable echoOut(L"DADERUD_TEST_ECHO_OUT", out.native());
    const std::vector<std::u16string> cases = {
        u"plain",
        u"two words",
        u"",
        u"a \"quoted\" word",
        u"C:\\Program Files\\",
        u"ends in backslashes\\\\",
        u"\\\\server\\share\\\"x\"",
        u"\ttab and \u00e9t\u00e9 \u6c34",
    };
    std::vector<std::u16string> args{Echo()};
    args.insert(args.end(), cases.begin(), cases.end());
    Started started;
    Start(started, args);
    ASSERT_TRUE(started.ok) << started.error;
    EXPECT_EQ(0u, ExitCodeAfterEnd(started.process));

    std::ifstream in(out, std::ios::binary);
    for (const std::u16string& expected : cases) {
        std::size_t size = 0;
        ASSERT_TRUE(in >> size);
        in.get();
        std::string arg(size, '\0');
        in.read(arg.data(), static_cast<std::streamsize>(size));
        in.get();
        const int n =
            MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), wide.data(), n);
        EXPECT_EQ(expected, std::u16string(wide.begin(), wide.end()));
    }
    std::size_t extra = 0;
    EXPECT_FALSE(in >> extra) << "no more arguments";
}

// The program writes into the pipe it was given; once it ends the pipe reaches its end, although
// a program started after it still runs (it holds no copy of the pipe), and an inheritable event
// of this process is not handed to either.
TEST(ChildProcess, AProgramHoldsTheHandlesItWasGivenAndNoOthers) {
    HANDLE ambient = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(nullptr, ambient);
    ASSERT_TRUE(SetHandleInformation(ambient, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
    const ScopedVariable reset(L"DADERUD_TEST_ECHO_RESET",
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(ambient)));

    Pipe pipe;
    Started writer;
    child_process::StandardHandles handles;
    handles.output = pipe.write;
    handles.error = pipe.write;
    Start(writer, {Echo(), u"one", u"two"}, handles);
    ASSERT_TRUE(writer.ok) << writer.error;
    pipe.CloseWriter();

    Started hanging;
    {
        const ScopedVariable hang(L"DADERUD_TEST_ECHO_HANG", L"1");
        Start(hanging, {Echo()});
    }
    ASSERT_TRUE(hanging.ok) << hanging.error;

    EXPECT_EQ(0u, ExitCodeAfterEnd(writer.process));
    EXPECT_EQ("argument_echo: 2 arguments\r\n", pipe.ReadToEnd(30000).value_or("no end"))
        << "only the program it was given to holds the pipe";
    EXPECT_FALSE(child_process::WaitForEnd(hanging.process, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ambient, 0)) << "the event was handed over";

    child_process::End(hanging.process, 7);
    EXPECT_EQ(7u, ExitCodeAfterEnd(hanging.process));
    CloseHandle(ambient);
}

TEST(ChildProcess, WhatCannotBeStartedSaysWhy) {
    daderud_test::TempDir dir;
    const struct {
        const char* what;
        std::vector<std::u16string> args;
        std::uint32_t error;
    } cases[] = {
        {"a missing program", {Wide(dir.path() / "missing.exe")}, ERROR_FILE_NOT_FOUND},
        {"a zero character", {Echo(), std::u16string(u"a\0b", 3)}, child_process::kBadArguments},
        {"a quote in the program", {u"C:\\a\"b.exe"}, child_process::kBadArguments},
        {"no program", {}, child_process::kBadArguments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Started started;
        Start(started, c.args);
        EXPECT_FALSE(started.ok);
        EXPECT_EQ(nullptr, started.process);
        EXPECT_EQ(c.error, started.error);
    }
}

}  // namespace
