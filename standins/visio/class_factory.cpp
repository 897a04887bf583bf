#include "standins/visio/class_factory.h"

namespace visio_standin {

CVisioClassFactory::CVisioClassFactory(IDispatch* application) : m_application(application) {
    m_application->AddRef();
}

CVisioClassFactory::~CVisioClassFactory() {
    m_application->Release();
}

HRESULT CVisioClassFactory::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
}

ULONG CVisioClassFactory::AddRef() {
    return ++m_refs;
}

ULONG CVisioClassFactory::Release() {
    const ULONG left = --m_refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT CVisioClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return m_application->QueryInterface(iid, object);
}

HRESULT CVisioClassFactory::LockServer(BOOL) {
    return S_OK;
}

}  // namespace visio_standin
