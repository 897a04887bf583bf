#pragma once
// What the Windows benchmarks share: the benchmark server (visio_bench_server.exe, serving the
// members of the Visio stand-in they call) registered as Visio's local server in the run's own
// Wine prefix, with Visio's application interface as a dispatch interface, started once through
// COM and kept running for the whole run; told to quit at the end.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com/com_runtime.h"
#include "platform/com/typelib_winapi.h"
#include "platform/registry/registry.h"
#include "src/visio/visio_application.h"

class BenchServer {
public:
    BenchServer() {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            Fail("CoInitializeEx");
        }
        std::u16string program;
        for (const char* c = DADERUD_VISIO_BENCH_SERVER; *c != 0; ++c) {
            program += *c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(*c));
        }
        SetClassesDefault(u"CLSID\\{00021A20-0000-0000-C000-000000000046}\\LocalServer32",
                          u"\"" + program + u"\"");
        if (typelib_winapi::RegisterDispatchInterface(
                u"{7A41C2E0-3B5D-4E6F-8A9B-1C2D3E4F5A80}",
                u"{000D0700-0000-0000-C000-000000000046}", u"IVApplication",
                u"C:\\windows\\temp\\visio_bench_server.tlb") != S_OK) {
            Fail("registering the application interface");
        }
        IDispatch* started = nullptr;
        if (FAILED(CoCreateInstance(CLSID_VisioApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                    IID_IDispatch, reinterpret_cast<void**>(&started)))) {
            Fail("starting the server");
        }
        m_application.Attach(started);
    }
    ~BenchServer() {
        m_application.Quit();
        m_application.Release();
        CoUninitialize();
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    const CVisioApplication& Application() const { return m_application; }

private:
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "bench server: %s failed\n", what);
        std::exit(1);
    }
    static void SetClassesDefault(const std::u16string& subKey, const std::u16string& value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS ||
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) !=
                ERROR_SUCCESS) {
            Fail("registering the server");
        }
        RegCloseKey(key);
    }

    CVisioApplication m_application;
};

// The server of the run, started on first use.
inline BenchServer& TheBenchServer() {
    static BenchServer server;
    return server;
}
