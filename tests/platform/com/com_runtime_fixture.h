#pragma once
// The fixture of the runtime's tests: a bus and a registry folder of the test's own, COM
// initialised on the test's thread, and the test server at hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_wire.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "tests/platform/com/com_test_server.h"
#include "tests/support/test_processes.h"

namespace com_test {

inline std::u16string TextOf(const VARIANT& v) {
    return v.vt == VT_BSTR
               ? std::u16string(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal))
               : std::u16string(u"<not a text>");
}

// Calls a member with arguments in call order.
inline HRESULT Call(IDispatch* object, const char16_t* name, WORD flags,
                    std::vector<CComVariant> args = {}, VARIANT* result = nullptr,
                    EXCEPINFO* error = nullptr) {
    return object->Invoke(name, flags, args.empty() ? nullptr : args.data(),
                          static_cast<UINT>(args.size()), result, error);
}

inline LONG LongOf(IDispatch* object, const char16_t* name) {
    CComVariant result;
    const HRESULT hr = Call(object, name, DISPATCH_PROPERTYGET, {}, &result);
    EXPECT_EQ(S_OK, hr) << CString(name).ToUtf8();
    return result.vt == VT_I4 ? result.lVal : -1;
}

class ComRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    // The default value of the test class's LocalServer32 key.
    static void RegisterServer(const std::u16string& command) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, nullptr,
                                                 0, KEY_WRITE, nullptr, &key, nullptr));
        ASSERT_EQ(
            ERROR_SUCCESS,
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>((command.size() + 1) * sizeof(char16_t))));
        RegCloseKey(key);
    }
    static std::u16string ServerKey() {
        return u"CLSID\\{6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F11}\\LocalServer32";
    }
    // The test server as a Windows path on drive Z (the root).
    static std::u16string ServerCommand(const std::string& switches = "") {
        const CString text =
            CString::FromUtf8("\"Z:" + std::string(DADERUD_COM_TEST_SERVER) + "\" " + switches);
        return text.GetString();
    }

    // Starts the test server directly and waits until it has registered.
    daderud_test::ChildProcess StartServer(std::vector<std::string> switches = {}) {
        switches.insert(switches.begin(), "com-test-server");
        daderud_test::ChildProcess server = m_bus.Start(DADERUD_COM_TEST_SERVER, switches);
        EXPECT_TRUE(m_bus.WaitForName(com_internal::ActiveBusName(CLSID_TestServer), true));
        return server;
    }

    // The running server's application, as the component attaches to Visio.
    CComPtr<IDispatch> Attach() {
        CComPtr<IUnknown> unknown;
        CComPtr<IDispatch> app;
        EXPECT_EQ(S_OK, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
        if (unknown) {
            EXPECT_EQ(S_OK, unknown.QueryInterface(IID_ITestApp, app));
        }
        return app;
    }

    daderud_test::TestBus m_bus;
};

}  // namespace com_test
