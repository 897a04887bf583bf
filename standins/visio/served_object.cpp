#include "standins/visio/served_object.h"

#ifdef _WIN32
#include "standins/visio/visio_process_winapi.h"
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>

#include "platform/afx/cstring.h"
#include "standins/visio/addon_finder.h"

namespace visio_standin {

namespace {

std::atomic<long> g_live{0};

std::string HexCode(HRESULT hr) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

const char* KindOf(WORD flags) {
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
        return "put";
    }
    if ((flags & DISPATCH_METHOD) != 0) {
        return "call";
    }
    return "get";
}

}  // namespace

CServedObject::CServedObject(std::shared_ptr<VisioServer> server, const char* className)
    : m_server(std::move(server)), m_className(className) {
    ++g_live;
}

CServedObject::~CServedObject() {
    --g_live;
}

long CServedObject::LiveObjects() {
    return g_live.load();
}

HRESULT CServedObject::Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                              VARIANT* result, EXCEPINFO* excepInfo) {
    const std::u16string member = name == nullptr ? std::u16string() : std::u16string(name);
    std::string line =
        std::string("call ") + m_className + "." + CString(member).ToUtf8() + " " + KindOf(flags);
    if (args != nullptr) {
        for (UINT i = 0; i < argCount; ++i) {
            line += " " + DescribeForLog(args[i]);
        }
    }
    if (m_server->RejectAsBusy()) {
        m_server->log().Write(line + " -> busy " + HexCode(RPC_E_SERVERCALL_RETRYLATER));
        return RPC_E_SERVERCALL_RETRYLATER;
    }
    const std::u16string& crash = m_server->faults().crashIn;
    if (!crash.empty()) {
        const std::u16string qualified = CString::FromUtf8(m_className).str() + u"." + member;
        if (SameAddonName(crash, member) || SameAddonName(crash, qualified)) {
            m_server->log().Write(line + " -> crash");
#ifdef _WIN32
            visio_process::EndAbruptly();
#else
            kill(getpid(), SIGKILL);
#endif
        }
    }
    const HRESULT hr = CDispatchObject::Invoke(name, flags, args, argCount, result, excepInfo);
    if (flags != DISPATCH_PROPERTYGET) {
        m_server->CallServed();
    }
    std::string answer = " -> " + HexCode(hr);
    if (hr == DISP_E_EXCEPTION && excepInfo != nullptr) {
        answer += " " + HexCode(excepInfo->scode);
        if (excepInfo->bstrDescription != nullptr) {
            answer +=
                " " + QuoteForLog(std::u16string_view(excepInfo->bstrDescription,
                                                      SysStringLen(excepInfo->bstrDescription)));
        }
    }
    m_server->log().Write(line + answer);
    return hr;
}

std::string DescribeForLog(const VARIANT& value) {
    if ((value.vt & VT_ARRAY) != 0) {
        return "array[" + std::to_string(value.parray == nullptr ? 0 : value.parray->cElements) +
               "]";
    }
    char buffer[64];
    switch (value.vt) {
        case VT_EMPTY:
            return "empty";
        case VT_I2:
            return std::to_string(value.iVal);
        case VT_I4:
            return std::to_string(value.lVal);
        case VT_R8:
            std::snprintf(buffer, sizeof buffer, "%.10g", value.dblVal);
            return buffer;
        case VT_BOOL:
            return value.boolVal != 0 ? "true" : "false";
        case VT_BSTR:
            return QuoteForLog(std::u16string_view(value.bstrVal == nullptr ? u"" : value.bstrVal,
                                                   SysStringLen(value.bstrVal)));
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return "object";
        default:
            return "vt" + std::to_string(value.vt);
    }
}

long FindItem(const VARIANT& index, const std::vector<std::u16string>& names) {
    if (index.vt == VT_BSTR) {
        const std::u16string_view wanted(index.bstrVal == nullptr ? u"" : index.bstrVal,
                                         SysStringLen(index.bstrVal));
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (SameAddonName(names[i], wanted)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    LONG number = 0;
    if (FAILED(ArgLong(index, number)) || number < 1 ||
        static_cast<std::size_t>(number) > names.size()) {
        return -1;
    }
    return number - 1;
}

}  // namespace visio_standin
