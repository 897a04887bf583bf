#include "platform/com/dispatch_object.h"

namespace {

char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(std::u16string_view a, LPCOLESTR b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == 0 || Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return b[i] == 0;
}

}  // namespace

HRESULT CDispatchObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    bool known = iid == IID_IUnknown || iid == IID_IDispatch;
    for (const IID& own : m_interfaces) {
        known = known || own == iid;
    }
    if (!known) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDispatch*>(this);
    return S_OK;
}

ULONG CDispatchObject::AddRef() {
    return ++m_refs;
}

ULONG CDispatchObject::Release() {
    const ULONG left = --m_refs;
    if (left == 0) {
        delete this;
    }
    return left;
}

const CDispatchObject::Member* CDispatchObject::Find(LPCOLESTR name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Member& m : m_members) {
        if (SameName(m.name, name)) {
            return &m;
        }
    }
    return nullptr;
}

HRESULT CDispatchObject::Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount,
                                VARIANT* result, EXCEPINFO* excepInfo) {
    if (argCount > 0 && args == nullptr) {
        return E_INVALIDARG;
    }
    if (result != nullptr) {
        VariantClear(result);
    }
    const Member* m = Find(name);
    if (m == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const DispatchArgs list(args, argCount);
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        if (!m->set) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (argCount != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        return m->set(args[0]);
    }
    if (m->method) {
        if ((flags & DISPATCH_METHOD) == 0) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return m->method(list, result, excepInfo);
    }
    if (m->indexedGet) {
        if ((flags & DISPATCH_PROPERTYGET) == 0) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return m->indexedGet(list, result, excepInfo);
    }
    if ((flags & DISPATCH_PROPERTYGET) != 0 && m->get) {
        if (argCount != 0) {
            return DISP_E_BADPARAMCOUNT;
        }
        VARIANT scratch;
        VariantInit(&scratch);
        const HRESULT hr = m->get(result != nullptr ? result : &scratch, excepInfo);
        VariantClear(&scratch);
        return hr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

std::vector<CDispatchObject::MemberInfo> CDispatchObject::Members() const {
    std::vector<MemberInfo> members;
    for (const Member& m : m_members) {
        MemberKind kind = MemberKind::Method;
        if (m.indexedGet) {
            kind = MemberKind::IndexedProperty;
        } else if (!m.method) {
            kind = m.set ? MemberKind::WritableProperty : MemberKind::Property;
        }
        members.push_back(MemberInfo{m.name, kind});
    }
    return members;
}

void CDispatchObject::AddInterface(REFIID iid) {
    m_interfaces.push_back(iid);
}

void CDispatchObject::AddMethod(std::u16string name, Method method) {
    m_members.push_back(Member{std::move(name), std::move(method), nullptr, nullptr, nullptr});
}

void CDispatchObject::AddProperty(std::u16string name, Getter get, Setter set) {
    ReportingGetter reporting = nullptr;
    if (get) {
        reporting = [get = std::move(get)](VARIANT* result, EXCEPINFO*) { return get(result); };
    }
    AddProperty(std::move(name), std::move(reporting), std::move(set));
}

void CDispatchObject::AddProperty(std::u16string name, ReportingGetter get, Setter set) {
    m_members.push_back(Member{std::move(name), nullptr, std::move(get), std::move(set), nullptr});
}

void CDispatchObject::AddIndexedProperty(std::u16string name, Method get) {
    m_members.push_back(Member{std::move(name), nullptr, nullptr, nullptr, std::move(get)});
}

HRESULT CDispatchObject::Fail(EXCEPINFO* error, std::u16string_view description, SCODE code) {
    return FailCall(error, description, code);
}

HRESULT ArgText(const VARIANT& arg, std::u16string& text) {
    if (arg.vt != VT_BSTR) {
        return DISP_E_TYPEMISMATCH;
    }
    text.assign(arg.bstrVal == nullptr ? u"" : arg.bstrVal, SysStringLen(arg.bstrVal));
    return S_OK;
}

HRESULT ArgLong(const VARIANT& arg, LONG& value) {
    switch (arg.vt) {
        case VT_I2:
            value = arg.iVal;
            return S_OK;
        case VT_I4:
            value = arg.lVal;
            return S_OK;
        case VT_R8:
            if (!(arg.dblVal >= -2147483648.0 && arg.dblVal <= 2147483647.0)) {
                return DISP_E_TYPEMISMATCH;
            }
            value = static_cast<LONG>(arg.dblVal);
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ArgDouble(const VARIANT& arg, double& value) {
    switch (arg.vt) {
        case VT_I2:
            value = arg.iVal;
            return S_OK;
        case VT_I4:
            value = arg.lVal;
            return S_OK;
        case VT_R8:
            value = arg.dblVal;
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

HRESULT FailCall(EXCEPINFO* error, std::u16string_view description, SCODE code) {
    if (error != nullptr) {
        ClearExcepInfo(*error);
        error->bstrDescription =
            SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
        error->scode = code;
    }
    return DISP_E_EXCEPTION;
}

void PutText(VARIANT* result, std::u16string_view text) {
    if (result == nullptr) {
        return;
    }
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void PutLong(VARIANT* result, LONG value) {
    if (result == nullptr) {
        return;
    }
    VariantClear(result);
    result->vt = VT_I4;
    result->lVal = value;
}

void PutShort(VARIANT* result, std::int16_t value) {
    if (result == nullptr) {
        return;
    }
    VariantClear(result);
    result->vt = VT_I2;
    result->iVal = value;
}

void PutObject(VARIANT* result, IDispatch* object) {
    if (result == nullptr) {
        return;
    }
    VariantClear(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    if (object != nullptr) {
        object->AddRef();
    }
}
