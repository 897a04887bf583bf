#pragma once
// CDispatchObject: the base of automation objects served by this process. It counts references
// (the object deletes itself when the last one is released), answers QueryInterface for
// IUnknown, IDispatch and the interfaces a subclass declares, and dispatches Invoke to the
// members a subclass enters in its table. Member names compare without regard to case, as
// automation names do. A member answers only the kind of call it is: a method runs when the
// flags hold DISPATCH_METHOD (alone or with DISPATCH_PROPERTYGET, as automation clients often
// pass both), a property is read when they hold DISPATCH_PROPERTYGET and written with
// DISPATCH_PROPERTYPUT; any other call answers DISP_E_MEMBERNOTFOUND, as IDispatch does on
// Windows, so that a method read as a property never runs.
//
// A subclass enters its members in its constructor:
//
//     AddInterface(IID_IVApplication);
//     AddProperty(u"AddonPaths", [this](VARIANT* result) { ... },
//                 [this](const VARIANT& value) { ... });
//     AddMethod(u"Quit", [this](DispatchArgs args, VARIANT* result) { ... });
//
// Objects are created with `new` and owned by their references from then on. A new object holds
// one reference, its creator's: attach it to a CComPtr (Attach, not the constructor, which adds
// one more) or hand it out and Release it.

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using DispatchArgs = std::span<const VARIANT>;

class CDispatchObject : public IDispatch {
public:
    using Method = std::function<HRESULT(DispatchArgs args, VARIANT* result, EXCEPINFO* error)>;
    using Getter = std::function<HRESULT(VARIANT* result)>;
    // A property read that may fail with something to say (FailCall).
    using ReportingGetter = std::function<HRESULT(VARIANT* result, EXCEPINFO* error)>;
    using Setter = std::function<HRESULT(const VARIANT& value)>;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount, VARIANT* result,
                   EXCEPINFO* excepInfo) override;

    // The interfaces QueryInterface answers besides IUnknown and IDispatch. The runtime sends
    // them with a reference to the object, so that a proxy answers QueryInterface itself.
    const std::vector<IID>& Interfaces() const { return m_interfaces; }

    // The members in the order they were entered, each with the kind of call it answers, so
    // that the runtime can describe the object to other programs.
    enum class MemberKind { Method, Property, WritableProperty, IndexedProperty };
    struct MemberInfo {
        std::u16string name;
        MemberKind kind;
    };
    std::vector<MemberInfo> Members() const;

    CDispatchObject(const CDispatchObject&) = delete;
    CDispatchObject& operator=(const CDispatchObject&) = delete;

protected:
    CDispatchObject() = default;
    virtual ~CDispatchObject() = default;

    void AddInterface(REFIID iid);
    // A method, called with DISPATCH_METHOD.
    void AddMethod(std::u16string name, Method method);
    // A property read with no arguments, and optionally its write.
    void AddProperty(std::u16string name, Getter get, Setter set = nullptr);
    void AddProperty(std::u16string name, ReportingGetter get, Setter set = nullptr);
    // A property read with arguments, such as a collection's Item(index): read with
    // DISPATCH_PROPERTYGET (alone or with DISPATCH_METHOD).
    void AddIndexedProperty(std::u16string name, Method get);

    // Fills error with a description and answers DISP_E_EXCEPTION, for members that fail
    // with something to say.
    static HRESULT Fail(EXCEPINFO* error, std::u16string_view description, SCODE code = E_FAIL);

private:
    struct Member {
        std::u16string name;
        Method method;
        ReportingGetter get;
        Setter set;
        Method indexedGet;
    };
    const Member* Find(LPCOLESTR name) const;

    std::atomic<ULONG> m_refs{1};
    std::vector<IID> m_interfaces;
    std::vector<Member> m_members;
};

// Reads argument texts and numbers for members: the text of a VT_BSTR, a number of VT_I2,
// VT_I4 or VT_R8. Each answers DISP_E_TYPEMISMATCH for another kind.
HRESULT ArgText(const VARIANT& arg, std::u16string& text);
HRESULT ArgLong(const VARIANT& arg, LONG& value);
HRESULT ArgDouble(const VARIANT& arg, double& value);
// Fills error (when not null) with a description and a failure code and answers
// DISP_E_EXCEPTION, for members that fail with something to say.
HRESULT FailCall(EXCEPINFO* error, std::u16string_view description, SCODE code = E_FAIL);
// Puts a text, a number or an object into a result (null result: nothing).
void PutText(VARIANT* result, std::u16string_view text);
void PutLong(VARIANT* result, LONG value);
void PutShort(VARIANT* result, std::int16_t value);
void PutObject(VARIANT* result, IDispatch* object);  // adds a reference
