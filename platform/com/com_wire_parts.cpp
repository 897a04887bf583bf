// Identifier texts, bus names, texts and object references on the wire (com_wire.h).

#include <cerrno>
#include <cstring>

#include "platform/com/com_wire.h"
#include "platform/com/guid.h"

namespace com_internal {

namespace {

constexpr const char* kRefType = "soasb";

std::string HexName(REFCLSID clsid) {
    const std::string text = GuidText(clsid);
    std::string hex;
    for (char c : text) {
        if (c != '{' && c != '}' && c != '-') {
            hex += c;
        }
    }
    return hex;
}

}  // namespace

std::string GuidText(REFGUID guid) {
    char16_t buffer[40];
    StringFromGUID2(guid, buffer, 40);
    return std::string(buffer, buffer + 38);
}

bool ParseGuidText(const char* text, GUID& guid) {
    if (text == nullptr || std::strlen(text) != 38) {
        return false;
    }
    char16_t wide[39];
    for (int i = 0; i < 39; ++i) {
        wide[i] = static_cast<unsigned char>(text[i]);
    }
    return SUCCEEDED(IIDFromString(wide, &guid));
}

std::string ClassBusName(REFCLSID clsid) {
    return "org.daderud.Com.Class.x" + HexName(clsid);
}

std::string ActiveBusName(REFCLSID clsid) {
    return "org.daderud.Com.Active.x" + HexName(clsid);
}

HRESULT FromErrno(int r) {
    return r == -ENOMEM ? E_OUTOFMEMORY : E_UNEXPECTED;
}

HRESULT AppendText(sd_bus_message* m, std::u16string_view text) {
    const int r = sd_bus_message_append_array(m, 'q', text.data(), text.size() * sizeof(char16_t));
    return r < 0 ? FromErrno(r) : S_OK;
}

HRESULT ReadText(sd_bus_message* m, BSTR* text) {
    const void* data = nullptr;
    std::size_t size = 0;
    const int r = sd_bus_message_read_array(m, 'q', &data, &size);
    if (r < 0) {
        return E_UNEXPECTED;
    }
    *text = SysAllocStringLen(static_cast<const OLECHAR*>(data),
                              static_cast<UINT>(size / sizeof(char16_t)));
    return *text == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT AppendRef(sd_bus_message* m, const WireRef& ref) {
    int r = sd_bus_message_open_container(m, 'r', kRefType);
    const char* path = ref.owner.empty() ? "/" : ref.path.c_str();
    if (r >= 0) {
        r = sd_bus_message_append(m, "so", ref.owner.c_str(), path);
    }
    if (r >= 0) {
        r = sd_bus_message_open_container(m, 'a', "s");
    }
    for (std::size_t i = 0; r >= 0 && i < ref.interfaces.size(); ++i) {
        r = sd_bus_message_append_basic(m, 's', GuidText(ref.interfaces[i]).c_str());
    }
    if (r >= 0) {
        r = sd_bus_message_close_container(m);
    }
    if (r >= 0) {
        const int complete = ref.complete ? 1 : 0;
        r = sd_bus_message_append_basic(m, 'b', &complete);
    }
    if (r >= 0) {
        r = sd_bus_message_close_container(m);
    }
    return r < 0 ? FromErrno(r) : S_OK;
}

HRESULT ReadRef(sd_bus_message* m, WireRef& ref) {
    const char* owner = nullptr;
    const char* path = nullptr;
    int r = sd_bus_message_enter_container(m, 'r', kRefType);
    if (r > 0) {
        r = sd_bus_message_read(m, "so", &owner, &path);
    }
    if (r > 0) {
        r = sd_bus_message_enter_container(m, 'a', "s");
    }
    if (r <= 0) {
        return E_UNEXPECTED;
    }
    ref.owner = owner;
    ref.path = path;
    ref.interfaces.clear();
    const char* text = nullptr;
    while ((r = sd_bus_message_read_basic(m, 's', &text)) > 0) {
        GUID iid{};
        if (!ParseGuidText(text, iid)) {
            return E_UNEXPECTED;
        }
        ref.interfaces.push_back(iid);
    }
    int complete = 0;
    if (r < 0 || sd_bus_message_exit_container(m) < 0 ||
        sd_bus_message_read_basic(m, 'b', &complete) <= 0 || sd_bus_message_exit_container(m) < 0) {
        return E_UNEXPECTED;
    }
    ref.complete = complete != 0;
    return S_OK;
}

}  // namespace com_internal
