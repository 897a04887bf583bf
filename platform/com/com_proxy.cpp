#include "platform/com/com_proxy.h"

#include <algorithm>

#include "platform/com/com_apartment.h"

namespace com_internal {

ComProxy::ComProxy(const std::shared_ptr<Apartment>& apartment, WireRef ref)
    : m_apartment(apartment), m_generation(apartment->Generation()), m_ref(std::move(ref)) {}

std::shared_ptr<Apartment> ComProxy::Live() const {
    std::shared_ptr<Apartment> apartment = m_apartment.lock();
    if (apartment == nullptr || !apartment->IsCurrentConnection(m_generation)) {
        return nullptr;
    }
    return apartment;
}

HRESULT ComProxy::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    const bool listed =
        iid == IID_IUnknown || iid == IID_IDispatch ||
        std::find(m_ref.interfaces.begin(), m_ref.interfaces.end(), iid) != m_ref.interfaces.end();
    if (!listed) {
        if (m_ref.complete) {
            return E_NOINTERFACE;
        }
        std::shared_ptr<Apartment> apartment = Live();
        if (apartment == nullptr) {
            return RPC_E_DISCONNECTED;
        }
        const HRESULT hr = apartment->RemoteQueryInterface(*this, iid);
        if (FAILED(hr)) {
            return hr;
        }
        m_ref.interfaces.push_back(iid);
    }
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
}

ULONG ComProxy::AddRef() {
    return ++m_refs;
}

ULONG ComProxy::Release() {
    const ULONG left = --m_refs;
    if (left == 0) {
        if (std::shared_ptr<Apartment> apartment = m_apartment.lock()) {
            apartment->ForgetProxy(*this);
        }
        delete this;
    }
    return left;
}

HRESULT ComProxy::Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                         VARIANT* result, EXCEPINFO* excepInfo) {
    if (argCount > 0 && args == nullptr) {
        return E_INVALIDARG;
    }
    if (result != nullptr) {
        VariantClear(result);
    }
    std::shared_ptr<Apartment> apartment = Live();
    if (apartment == nullptr) {
        return RPC_E_DISCONNECTED;
    }
    return apartment->RemoteInvoke(*this, name, flags, args, argCount, result, excepInfo);
}

}  // namespace com_internal
