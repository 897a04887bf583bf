// The apartment's references: exporting served objects, making proxies, the calls proxies
// make, and the registrations of running objects and class objects.

#include <algorithm>

#include "platform/afx/cstring.h"
#include "platform/com/com_apartment.h"
#include "platform/com/com_proxy.h"
#include "platform/com/dispatch_object.h"

namespace com_internal {

namespace {

std::string ProxyKey(const std::string& owner, const std::string& path) {
    return owner + path;  // unique names hold no '/', paths start with one
}

}  // namespace

HRESULT NewCall(sd_bus* bus, const char* destination, const std::string& path, const char* member,
                MessagePtr& call) {
    sd_bus_message* m = nullptr;
    const int r =
        sd_bus_message_new_method_call(bus, &m, destination, path.c_str(), kInterface, member);
    if (r < 0) {
        return FromErrno(r);
    }
    call.reset(m);
    if (destination != nullptr) {
        // Nothing is started for a name nobody owns: that is told apart as "not running".
        sd_bus_message_set_auto_start(m, 0);
    }
    return S_OK;
}

HRESULT Apartment::EnsureDepartureWatch() {
    if (m_departureSlot != nullptr) {
        return S_OK;
    }
    const int r = sd_bus_add_match(m_bus, &m_departureSlot,
                                   "type='signal',sender='org.freedesktop.DBus',"
                                   "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                   "member='NameOwnerChanged'",
                                   OnSignal, this);
    return r < 0 ? E_FAIL : S_OK;
}

HRESULT Apartment::MarshalTo(const std::string& peer, IUnknown* object, WireRef& ref) {
    ref = WireRef{};
    if (object == nullptr) {
        return S_OK;
    }
    if (auto* proxy = dynamic_cast<ComProxy*>(object)) {
        // An object of a third process: its server learns that peer holds a reference now.
        if (!IsCurrentConnection(proxy->Generation())) {
            return RPC_E_DISCONNECTED;
        }
        if (proxy->Ref().owner != peer) {
            const HRESULT hr = Lend(*proxy, peer);
            if (FAILED(hr)) {
                return hr;
            }
        }
        ref = proxy->Ref();
        return S_OK;
    }
    if (m_bus == nullptr || m_broken) {
        return RPC_E_DISCONNECTED;
    }
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) ||
        identity == nullptr) {
        identity = object;
        identity->AddRef();
    }
    auto found = m_exportsByObject.find(identity);
    std::string path;
    if (found != m_exportsByObject.end()) {
        path = found->second;
        identity->Release();
    } else {
        if (FAILED(EnsureDepartureWatch())) {
            identity->Release();
            return E_FAIL;
        }
        Export e;
        e.object = identity;  // the table keeps this reference
        e.interfaces = {IID_IUnknown};
        if (auto* served = dynamic_cast<CDispatchObject*>(identity)) {
            e.interfaces.push_back(IID_IDispatch);
            e.interfaces.insert(e.interfaces.end(), served->Interfaces().begin(),
                                served->Interfaces().end());
            e.complete = true;
        } else {
            void* d = nullptr;
            if (SUCCEEDED(identity->QueryInterface(IID_IDispatch, &d)) && d != nullptr) {
                static_cast<IUnknown*>(d)->Release();
                e.interfaces.push_back(IID_IDispatch);
            }
        }
        path = kObjectPathPrefix + std::to_string(m_nextObject++);
        m_exportsByObject[identity] = path;
        m_exports.emplace(path, std::move(e));
    }
    Export& e = m_exports.at(path);
    ++e.clients[peer];
    ref.owner = m_unique;
    ref.path = path;
    ref.interfaces = e.interfaces;
    ref.complete = e.complete;
    return S_OK;
}

HRESULT Apartment::Unmarshal(const WireRef& ref, IUnknown** object) {
    *object = nullptr;
    if (ref.owner.empty()) {
        return S_OK;
    }
    if (ref.owner == m_unique) {
        // One of ours came back: the object itself.
        auto it = m_exports.find(ref.path);
        if (it == m_exports.end()) {
            return RPC_E_DISCONNECTED;
        }
        it->second.object->AddRef();
        *object = it->second.object;
        return S_OK;
    }
    const std::string key = ProxyKey(ref.owner, ref.path);
    auto it = m_proxies.find(key);
    if (it != m_proxies.end()) {
        it->second->AddRef();
        it->second->AddRemoteReference();
        *object = it->second;
        return S_OK;
    }
    auto* proxy = new ComProxy(shared_from_this(), ref);
    m_proxies[key] = proxy;
    *object = proxy;
    return S_OK;
}

void Apartment::ForgetProxy(const ComProxy& proxy) {
    const WireRef& ref = proxy.Ref();
    auto it = m_proxies.find(ProxyKey(ref.owner, ref.path));
    if (it != m_proxies.end() && it->second == &proxy) {
        m_proxies.erase(it);
    }
    if (!IsCurrentConnection(proxy.Generation())) {
        return;
    }
    MessagePtr call;
    // On the connection the owner's other calls take, so that it comes in their order; a
    // release alone asks for no direct connection.
    if (FAILED(NewObjectCall(ref.owner, ref.path, "Release", call, false))) {
        return;
    }
    const std::uint32_t count = proxy.RemoteReferences();
    if (sd_bus_message_append_basic(call.get(), 'u', &count) >= 0) {
        sd_bus_message_set_expect_reply(call.get(), 0);
        sd_bus_send(sd_bus_message_get_bus(call.get()), call.get(), nullptr);
    }
}

HRESULT Apartment::Lend(const ComProxy& proxy, const std::string& peer) {
    MessagePtr reply;
    bool replied = false;
    return CallRetrying(
        [&](MessagePtr& call) {
            HRESULT hr = NewObjectCall(proxy.Ref().owner, proxy.Ref().path, "Lend", call, true);
            if (SUCCEEDED(hr) && sd_bus_message_append_basic(call.get(), 's', peer.c_str()) < 0) {
                hr = E_OUTOFMEMORY;
            }
            return hr;
        },
        reply, replied, CallTimeout(u"", DISPATCH_PROPERTYGET), "Lend");
}

HRESULT Apartment::RemoteInvoke(const ComProxy& proxy, LPCOLESTR name, WORD flags,
                                const VARIANT* args, UINT argCount, VARIANT* result,
                                EXCEPINFO* excepInfo) {
    if (name == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const std::string member = CString(name).ToUtf8();
    const WireRef& target = proxy.Ref();
    PeerMarshaller peer(*this, target.owner);
    const int wantResult = result != nullptr ? 1 : 0;
    // A call the bus would not carry is refused here, before anything is sent.
    std::size_t bytes = member.size() + 64;
    for (UINT i = 0; i < argCount; ++i) {
        bytes += WireBytes(args[i]);
    }
    if (const HRESULT fits = CheckWireBytes(bytes); FAILED(fits)) {
        return fits;
    }
    MessagePtr reply;
    bool replied = false;
    const HRESULT hr = CallRetrying(
        [&](MessagePtr& call) {
            HRESULT built = NewObjectCall(target.owner, target.path, "Invoke", call, true);
            if (SUCCEEDED(built) &&
                (sd_bus_message_append(call.get(), "sq", member.c_str(), flags) < 0 ||
                 sd_bus_message_open_container(call.get(), 'a', "(qv)") < 0)) {
                built = E_OUTOFMEMORY;
            }
            for (UINT i = 0; SUCCEEDED(built) && i < argCount; ++i) {
                built = AppendVariant(call.get(), args[i], peer);
            }
            if (SUCCEEDED(built) &&
                (sd_bus_message_close_container(call.get()) < 0 ||
                 sd_bus_message_append_basic(call.get(), 'b', &wantResult) < 0)) {
                built = E_OUTOFMEMORY;
            }
            return built;
        },
        reply, replied, CallTimeout(name, flags), member);
    if (!replied) {
        return hr;
    }
    VARIANT value;
    WORD code = 0;
    BSTR source = nullptr;
    BSTR description = nullptr;
    std::int32_t scode = 0;
    const bool read = SUCCEEDED(ReadVariant(reply.get(), value, peer)) &&
                      sd_bus_message_read_basic(reply.get(), 'q', &code) > 0 &&
                      SUCCEEDED(ReadText(reply.get(), &source)) &&
                      SUCCEEDED(ReadText(reply.get(), &description)) &&
                      sd_bus_message_read_basic(reply.get(), 'i', &scode) > 0;
    if (!read) {
        VariantClear(&value);
        SysFreeString(source);
        SysFreeString(description);
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    if (result != nullptr) {
        *result = value;
    } else {
        VariantClear(&value);
    }
    if (excepInfo != nullptr && hr == DISP_E_EXCEPTION) {
        ClearExcepInfo(*excepInfo);
        excepInfo->wCode = code;
        excepInfo->bstrSource = source;
        excepInfo->bstrDescription = description;
        excepInfo->scode = scode;
    } else {
        SysFreeString(source);
        SysFreeString(description);
    }
    return hr;
}

HRESULT Apartment::RemoteQueryInterface(const ComProxy& proxy, REFIID iid) {
    MessagePtr reply;
    bool replied = false;
    const std::string text = GuidText(iid);
    return CallRetrying(
        [&](MessagePtr& call) {
            HRESULT hr =
                NewObjectCall(proxy.Ref().owner, proxy.Ref().path, "QueryInterface", call, true);
            if (SUCCEEDED(hr) && sd_bus_message_append_basic(call.get(), 's', text.c_str()) < 0) {
                hr = E_OUTOFMEMORY;
            }
            return hr;
        },
        reply, replied, CallTimeout(u"", DISPATCH_PROPERTYGET), "QueryInterface");
}

HRESULT Apartment::Register(bool active, REFCLSID clsid, IUnknown* object, DWORD flags,
                            DWORD* cookie) {
    if (object == nullptr || cookie == nullptr) {
        return E_INVALIDARG;
    }
    *cookie = 0;
    HRESULT hr = Connect();
    if (SUCCEEDED(hr)) {
        hr = EnsureDepartureWatch();
    }
    if (FAILED(hr)) {
        return hr;
    }
    const std::string name = active ? ActiveBusName(clsid) : ClassBusName(clsid);
    if (m_ownedNames[name] == 0) {
        // Queued behind an earlier owner, if any: the name passes on when that one goes.
        const int r = sd_bus_request_name(m_bus, name.c_str(), SD_BUS_NAME_QUEUE);
        if (r < 0) {
            m_ownedNames.erase(name);
            return E_FAIL;
        }
    }
    ++m_ownedNames[name];
    Registration reg;
    reg.active = active;
    reg.clsid = clsid;
    reg.object = object;
    reg.flags = flags;
    reg.holdsReference = !(active && (flags & ACTIVEOBJECT_WEAK) != 0);
    reg.name = name;
    if (reg.holdsReference) {
        object->AddRef();
    }
    *cookie = m_nextCookie++;
    m_registrations.emplace(*cookie, std::move(reg));
    return S_OK;
}

HRESULT Apartment::Revoke(bool active, DWORD cookie) {
    auto it = m_registrations.find(cookie);
    if (it == m_registrations.end() || it->second.active != active) {
        return E_INVALIDARG;
    }
    Registration reg = std::move(it->second);
    m_registrations.erase(it);
    if (--m_ownedNames[reg.name] == 0) {
        m_ownedNames.erase(reg.name);
        // Given up before the answer, so that nobody finds the registration afterwards.
        if (m_bus != nullptr && !m_broken) {
            sd_bus_release_name(m_bus, reg.name.c_str());
        }
    }
    if (reg.holdsReference) {
        reg.object->Release();
    }
    return S_OK;
}

IUnknown* Apartment::LocalRegistration(bool active, REFCLSID clsid) {
    for (const auto& [cookie, r] : m_registrations) {
        if (r.active == active && r.clsid == clsid) {
            r.object->AddRef();
            return r.object;
        }
    }
    return nullptr;
}

HRESULT Apartment::BusCallOnName(const std::string& name, const char* member, REFCLSID clsid,
                                 const IID* iid, IUnknown** object) {
    *object = nullptr;
    const std::string clsidText = GuidText(clsid);
    const std::string iidText = iid == nullptr ? "" : GuidText(*iid);
    MessagePtr reply;
    bool replied = false;
    HRESULT hr = CallRetrying(
        [&](MessagePtr& call) {
            HRESULT built = NewCall(m_bus, name.c_str(), kServerPath, member, call);
            if (SUCCEEDED(built) &&
                sd_bus_message_append_basic(call.get(), 's', clsidText.c_str()) < 0) {
                built = E_OUTOFMEMORY;
            }
            if (SUCCEEDED(built) && iid != nullptr &&
                sd_bus_message_append_basic(call.get(), 's', iidText.c_str()) < 0) {
                built = E_OUTOFMEMORY;
            }
            return built;
        },
        reply, replied, CallTimeout(u"", DISPATCH_PROPERTYGET), member);
    if (!replied || FAILED(hr)) {
        return hr;
    }
    WireRef ref;
    if (FAILED(ReadRef(reply.get(), ref))) {
        return E_UNEXPECTED;
    }
    hr = Unmarshal(ref, object);
    if (SUCCEEDED(hr) && *object == nullptr) {
        hr = E_UNEXPECTED;
    }
    return hr;
}

HRESULT Apartment::RemoteGetActiveObject(REFCLSID clsid, IUnknown** object) {
    return BusCallOnName(ActiveBusName(clsid), "GetActiveObject", clsid, nullptr, object);
}

HRESULT Apartment::RemoteCreateInstance(REFCLSID clsid, REFIID iid, IUnknown** object) {
    return BusCallOnName(ClassBusName(clsid), "CreateInstance", clsid, &iid, object);
}

}  // namespace com_internal
