// The apartment's handlers of incoming messages. What a peer may ask, on the runtime's
// interface:
//
// - at an object's path (kObjectPathPrefix and a number):
//   Invoke(s name, q flags, a(qv) args, b wantResult)
//       -> (i hr, (qv) result, q wCode, aq source, aq description, i scode)
//   QueryInterface(s iid) -> (i hr)
//   Release(u count), with no reply: the peer drops count references
//   Lend(s peer) -> (i hr): the caller hands one of its references on to peer, which must be
//   on the bus
// An object answers only the connections it was handed to; to any other its path is no object.
// - at kServerPath, reached through the well-known names of registrations:
//   GetActiveObject(s clsid) -> (i hr, (soasb) object)
//   CreateInstance(s clsid, s iid) -> (i hr, (soasb) object)
// - at kServerPath, reached through the process's unique name:
//   Connect() -> (i hr, ah socket): a direct connection (com_apartment_links.cpp)
// - at either, and at any path below kServerPath, org.freedesktop.DBus.Introspectable's
//   Introspect, answered with what that path answers (com_bus_description.cpp).
// docs/automation.md describes all of it for clients of other languages.

#include <cstring>

#include "platform/afx/cstring.h"
#include "platform/com/com_apartment.h"

namespace com_internal {

namespace {

bool Is(const char* member, const char* name) {
    return member != nullptr && std::strcmp(member, name) == 0;
}

void ClearAll(std::vector<VARIANT>& values) {
    for (VARIANT& v : values) {
        VariantClear(&v);
    }
    values.clear();
}

}  // namespace

void Apartment::ReplyError(sd_bus_message* m, const char* name, const char* text) {
    if (sd_bus_message_get_expect_reply(m) > 0) {
        sd_bus_reply_method_errorf(m, name, "%s", text);
    }
}

void Apartment::ReplyCode(sd_bus_message* m, HRESULT hr) {
    if (sd_bus_message_get_expect_reply(m) > 0) {
        sd_bus_reply_method_return(m, "i", hr);
    }
}

void Apartment::ReplyObject(sd_bus_message* m, HRESULT hr, IUnknown* object,
                            const std::string& peer) {
    if (sd_bus_message_get_expect_reply(m) <= 0) {
        return;
    }
    WireRef ref;
    if (SUCCEEDED(hr) && object != nullptr) {
        const HRESULT marshalled = MarshalTo(peer, object, ref);
        if (FAILED(marshalled)) {
            hr = marshalled;
            ref = WireRef{};
        }
    }
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_new_method_return(m, &reply) < 0) {
        return;
    }
    MessagePtr owned(reply);
    if (sd_bus_message_append_basic(reply, 'i', &hr) >= 0 && SUCCEEDED(AppendRef(reply, ref))) {
        sd_bus_send(sd_bus_message_get_bus(reply), reply, nullptr);
    }
}

void Apartment::Serve(sd_bus_message* m) {
    if (sd_bus_message_is_signal(m, "org.freedesktop.DBus", "NameOwnerChanged")) {
        PeerLeft(m);
        return;
    }
    const char* path = sd_bus_message_get_path(m);
    const char* member = sd_bus_message_get_member(m);
    const std::string from = SenderOf(m);
    if (path == nullptr || ServeService(m, path)) {
        return;
    }
    if (IsIntrospection(m)) {
        ServeIntrospect(m, path);
        return;
    }
    if (std::strcmp(path, kServerPath) == 0 && Is(member, "Connect")) {
        ServeConnect(m, from);
        return;
    }
    if (std::strcmp(path, kServerPath) == 0) {
        ServeServerCall(m, from);
        return;
    }
    if (Is(member, "Release")) {
        ServeRelease(m, path, from);
        return;
    }
    auto it = m_exports.find(path);
    // An object is there only for the connections it was handed to (or lent to): to any other
    // it is no object at all, so no other process on the bus can reach it by its path.
    if (it == m_exports.end() || it->second.clients.count(from) == 0) {
        ReplyError(m, "org.freedesktop.DBus.Error.UnknownObject", "No such object.");
        return;
    }
    // The call holds its own reference: a nested call may drop the table's.
    CComPtr<IUnknown> object(it->second.object);
    if (Is(member, "Invoke")) {
        ServeInvoke(m, *object, from);
    } else if (Is(member, "QueryInterface")) {
        ServeQueryInterface(m, *object);
    } else if (Is(member, "Lend")) {
        ServeLend(m, it->second);
    } else {
        ReplyError(m, "org.freedesktop.DBus.Error.UnknownMethod", "No such member.");
    }
}

void Apartment::ServeInvoke(sd_bus_message* m, IUnknown& object, const std::string& sender) {
    PeerMarshaller peer(*this, sender);
    const char* name = nullptr;
    std::uint16_t flags = 0;
    std::vector<VARIANT> args;
    int wantResult = 0;
    HRESULT hr = sd_bus_message_read(m, "sq", &name, &flags) > 0 &&
                         sd_bus_message_enter_container(m, 'a', "(qv)") > 0
                     ? S_OK
                     : E_UNEXPECTED;
    int r = 0;
    while (SUCCEEDED(hr) && (r = sd_bus_message_at_end(m, 0)) == 0) {
        VARIANT arg;
        hr = ReadVariant(m, arg, peer);
        if (SUCCEEDED(hr)) {
            args.push_back(arg);
        }
    }
    if (SUCCEEDED(hr) && (r < 0 || sd_bus_message_exit_container(m) < 0 ||
                          sd_bus_message_read_basic(m, 'b', &wantResult) <= 0)) {
        hr = E_UNEXPECTED;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info;
    if (SUCCEEDED(hr)) {
        IDispatch* target = nullptr;
        hr = object.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&target));
        if (SUCCEEDED(hr)) {
            const CString member = CString::FromUtf8(name);
            hr = target->Invoke(member.GetString(), flags, args.empty() ? nullptr : args.data(),
                                static_cast<UINT>(args.size()), wantResult != 0 ? &result : nullptr,
                                &info);
            target->Release();
        }
    }
    ClearAll(args);
    // An answer the bus would not carry is not sent: the caller learns why instead, and this
    // connection stays (the daemon drops a connection that sends too large a message).
    if (FAILED(CheckWireBytes(
            WireBytes(result) +
            WireBytes(std::u16string_view(info.bstrSource == nullptr ? u"" : info.bstrSource,
                                          SysStringLen(info.bstrSource))) +
            WireBytes(
                std::u16string_view(info.bstrDescription == nullptr ? u"" : info.bstrDescription,
                                    SysStringLen(info.bstrDescription))) +
            64))) {
        VariantClear(&result);
        ClearExcepInfo(info);
        hr = DISP_E_OVERFLOW;
    }
    if (sd_bus_message_get_expect_reply(m) > 0) {
        // The result crosses first, so that a result that cannot travel turns into the answer.
        for (int attempt = 0; attempt < 2; ++attempt) {
            sd_bus_message* reply = nullptr;
            if (sd_bus_message_new_method_return(m, &reply) < 0) {
                break;
            }
            MessagePtr owned(reply);
            const WORD code = info.wCode;
            const HRESULT scode = info.scode;
            HRESULT appended = sd_bus_message_append_basic(reply, 'i', &hr) >= 0 ? S_OK : E_FAIL;
            if (SUCCEEDED(appended)) {
                appended = AppendVariant(reply, result, peer);
            }
            if (SUCCEEDED(appended)) {
                appended = sd_bus_message_append_basic(reply, 'q', &code) >= 0 ? S_OK : E_FAIL;
            }
            if (SUCCEEDED(appended)) {
                appended = AppendText(
                    reply, std::u16string_view(info.bstrSource == nullptr ? u"" : info.bstrSource,
                                               SysStringLen(info.bstrSource)));
            }
            if (SUCCEEDED(appended)) {
                appended = AppendText(
                    reply, std::u16string_view(
                               info.bstrDescription == nullptr ? u"" : info.bstrDescription,
                               SysStringLen(info.bstrDescription)));
            }
            if (SUCCEEDED(appended)) {
                appended = sd_bus_message_append_basic(reply, 'i', &scode) >= 0 ? S_OK : E_FAIL;
            }
            if (SUCCEEDED(appended)) {
                sd_bus_send(sd_bus_message_get_bus(reply), reply, nullptr);
                break;
            }
            // Answer the failure with nothing else.
            VariantClear(&result);
            ClearExcepInfo(info);
            hr = appended;
        }
    }
    VariantClear(&result);
    ClearExcepInfo(info);
}

void Apartment::ServeQueryInterface(sd_bus_message* m, IUnknown& object) {
    const char* text = nullptr;
    IID iid{};
    if (sd_bus_message_read_basic(m, 's', &text) <= 0 || !ParseGuidText(text, iid)) {
        ReplyCode(m, E_INVALIDARG);
        return;
    }
    void* answer = nullptr;
    const HRESULT hr = object.QueryInterface(iid, &answer);
    if (SUCCEEDED(hr) && answer != nullptr) {
        static_cast<IUnknown*>(answer)->Release();
    }
    ReplyCode(m, hr);
}

void Apartment::ServeRelease(sd_bus_message* m, const std::string& path,
                             const std::string& sender) {
    std::uint32_t count = 0;
    if (sd_bus_message_read_basic(m, 'u', &count) <= 0) {
        return;
    }
    auto it = m_exports.find(path);
    if (it == m_exports.end()) {
        return;
    }
    auto client = it->second.clients.find(sender);
    if (client == it->second.clients.end()) {
        return;
    }
    client->second -= std::min(client->second, count);
    if (client->second == 0) {
        it->second.clients.erase(client);
    }
    if (it->second.clients.empty()) {
        DropExport(path);
    }
}

void Apartment::ServeLend(sd_bus_message* m, Export& target) {
    const char* peer = nullptr;
    if (sd_bus_message_read_basic(m, 's', &peer) <= 0 || peer[0] != ':') {
        ReplyCode(m, E_INVALIDARG);
        return;
    }
    // Only to a connection that is on the bus now: one that never was, or has left, would pin
    // the object for good (the bus tells of a departure only once). A peer that leaves after
    // this answer is announced after it, and its count is dropped then.
    int onTheBus = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                           peer) >= 0) {
        sd_bus_message_read_basic(reply, 'b', &onTheBus);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    if (onTheBus == 0) {
        ReplyCode(m, E_INVALIDARG);
        return;
    }
    ++target.clients[peer];
    ReplyCode(m, S_OK);
}

void Apartment::ServeServerCall(sd_bus_message* m, const std::string& sender) {
    const char* member = sd_bus_message_get_member(m);
    const char* clsidText = nullptr;
    CLSID clsid{};
    if (sd_bus_message_read_basic(m, 's', &clsidText) <= 0 || !ParseGuidText(clsidText, clsid)) {
        ReplyObject(m, E_INVALIDARG, nullptr, sender);
        return;
    }
    if (Is(member, "GetActiveObject")) {
        IUnknown* object = LocalRegistration(true, clsid);
        ReplyObject(m, object == nullptr ? MK_E_UNAVAILABLE : S_OK, object, sender);
        if (object != nullptr) {
            object->Release();
        }
        return;
    }
    if (!Is(member, "CreateInstance")) {
        ReplyError(m, "org.freedesktop.DBus.Error.UnknownMethod", "No such member.");
        return;
    }
    const char* iidText = nullptr;
    IID iid{};
    if (sd_bus_message_read_basic(m, 's', &iidText) <= 0 || !ParseGuidText(iidText, iid)) {
        ReplyObject(m, E_INVALIDARG, nullptr, sender);
        return;
    }
    DWORD cookie = 0;
    for (const auto& [c, r] : m_registrations) {
        if (!r.active && r.clsid == clsid) {
            cookie = c;
            break;
        }
    }
    IUnknown* registered = LocalRegistration(false, clsid);
    if (registered == nullptr) {
        ReplyObject(m, CO_E_SERVER_EXEC_FAILURE, nullptr, sender);
        return;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = registered->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    registered->Release();
    IUnknown* made = nullptr;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&made));
        factory->Release();
    }
    ReplyObject(m, hr, SUCCEEDED(hr) ? made : nullptr, sender);
    if (made != nullptr) {
        made->Release();
    }
    // A class object registered for one use serves no second instance.
    auto it = m_registrations.find(cookie);
    if (SUCCEEDED(hr) && it != m_registrations.end() && it->second.flags == REGCLS_SINGLEUSE) {
        Revoke(false, cookie);
    }
}

void Apartment::PeerLeft(sd_bus_message* m) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) <= 0 || name[0] != ':' ||
        newOwner[0] != 0) {
        return;
    }
    DropCountsOf(name);
    // The name never comes back: its direct connection, if any, ends too.
    auto it = m_links.find(name);
    if (it != m_links.end() && it->second.state != Link::State::Asking) {
        CloseLink(it->second);
        m_links.erase(it);
    }
}

void Apartment::DropExport(const std::string& path) {
    auto it = m_exports.find(path);
    if (it == m_exports.end()) {
        return;
    }
    IUnknown* object = it->second.object;
    m_exportsByObject.erase(object);
    m_exports.erase(it);
    object->Release();
}

}  // namespace com_internal
