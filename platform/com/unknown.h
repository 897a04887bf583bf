#pragma once
// The two interfaces every automation object has: IUnknown (reference counting and the question
// for another interface) and IDispatch (calls by member name), with CComPtr, the owner of one
// interface reference.
//
// An object is used through IDispatch whether it lives in this process or in another one: the
// runtime (com_runtime.h) gives a client a proxy that carries each call to the object's process
// over the bus, and answers its results. Members are named, not numbered: one call crosses once.

#include <memory>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/com_types.h"
#include "platform/com/guid.h"

struct VARIANT;

inline constexpr IID IID_IUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");
inline constexpr IID IID_IDispatch = MakeGuid("00020400-0000-0000-C000-000000000046");

struct IUnknown {
    // Answers, with one new reference, the interface iid of the object (E_NOINTERFACE and null
    // when it has none; E_POINTER for a null out pointer).
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// What went wrong in a call that answered DISP_E_EXCEPTION. The caller frees the texts (or lets
// ClearExcepInfo free them).
struct EXCEPINFO {
    WORD wCode = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    SCODE scode = 0;
};
void ClearExcepInfo(EXCEPINFO& info);

struct IDispatch : IUnknown {
    // Calls member `name` of the object. flags is DISPATCH_METHOD, DISPATCH_PROPERTYGET or
    // DISPATCH_PROPERTYPUT. args holds argCount arguments in call order (the first argument
    // first); a property write passes the new value as its last argument. The callee does not
    // change or take the arguments. result, when not null, receives the answer (VT_EMPTY when
    // there is none) and belongs to the caller. A member the object does not have answers
    // DISP_E_MEMBERNOTFOUND; a failure with a description answers DISP_E_EXCEPTION and fills
    // excepInfo when it is not null.
    virtual HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                           VARIANT* result, EXCEPINFO* excepInfo) = 0;

protected:
    ~IDispatch() = default;
};

// Owns one reference to an interface: released on destruction and on reassignment.
template <class T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(std::nullptr_t) {}  // NOLINT: an empty pointer
    // Takes a new reference to p.
    explicit CComPtr(T* p) : m_p(p) {
        if (m_p != nullptr) {
            m_p->AddRef();
        }
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
    CComPtr(CComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CComPtr& operator=(const CComPtr& other) {
        CComPtr copy(other);
        std::swap(m_p, copy.m_p);
        return *this;
    }
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != std::addressof(other)) {
            Release();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    // Holds p with a new reference.
    CComPtr& operator=(T* p) {
        CComPtr copy(p);
        std::swap(m_p, copy.m_p);
        return *this;
    }
    ~CComPtr() { Release(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Releases what is held and answers the address to receive a new reference.
    T** operator&() {
        Release();
        return &m_p;
    }
    // Takes over a reference the caller owned.
    void Attach(T* p) {
        Release();
        m_p = p;
    }
    // Gives up the reference held without releasing it.
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Release() {
        if (T* p = std::exchange(m_p, nullptr)) {
            p->Release();
        }
    }
    // Asks the object held for another interface.
    template <class U>
    HRESULT QueryInterface(REFIID iid, CComPtr<U>& out) const {
        out.Release();
        if (m_p == nullptr) {
            return E_POINTER;
        }
        return m_p->QueryInterface(iid, reinterpret_cast<void**>(&out.m_p));
    }

private:
    template <class U>
    friend class CComPtr;
    T* m_p = nullptr;
};
