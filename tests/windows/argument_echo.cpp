// A small Windows program for the tests of programs started with a command line: it splits its
// own command line with the system's CommandLineToArgvW and writes the arguments after the
// program, in UTF-8, to the file DADERUD_TEST_ECHO_OUT names, each as its length in bytes, a line
// break, the bytes and a line break. It says on standard error how many it got, exits with the
// code DADERUD_TEST_ECHO_EXIT gives (else 0), and with DADERUD_TEST_ECHO_HANG set waits for
// ever first (until it is ended). DADERUD_TEST_ECHO_RESET names a handle value (decimal): when
// it is an event of this process, it is reset, so that a test sees whether its own event was
// inherited (an event of the program's own at that value is another object).

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) {
        return 90;
    }
    if (const wchar_t* out = _wgetenv(L"DADERUD_TEST_ECHO_OUT")) {
        if (std::FILE* f = _wfopen(out, L"wb")) {
            for (int i = 1; i < count; ++i) {
                const std::string arg = Utf8(argv[i]);
                std::fprintf(f, "%zu\n", arg.size());
                std::fwrite(arg.data(), 1, arg.size(), f);
                std::fputc('\n', f);
            }
            std::fclose(f);
        }
    }
    if (const wchar_t* reset = _wgetenv(L"DADERUD_TEST_ECHO_RESET")) {
        ResetEvent(reinterpret_cast<HANDLE>(
            static_cast<std::uintptr_t>(std::wcstoull(reset, nullptr, 10))));
    }
    std::fprintf(stderr, "argument_echo: %d arguments\n", count - 1);
    std::fflush(stderr);
    LocalFree(argv);
    if (_wgetenv(L"DADERUD_TEST_ECHO_HANG") != nullptr) {
        Sleep(INFINITE);
    }
    const wchar_t* code = _wgetenv(L"DADERUD_TEST_ECHO_EXIT");
    return code != nullptr ? static_cast<int>(std::wcstol(code, nullptr, 10)) : 0;
}
