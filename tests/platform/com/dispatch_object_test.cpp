// CDispatchObject: reference counting, QueryInterface, and calls by member name; CComPtr.

#include "platform/com/dispatch_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/platform/com/counted_object.h"

namespace {

using namespace std::string_literals;
using com_test::CountedObject;
using com_test::Tally;

constexpr IID IID_IShape = MakeGuid("000D0709-0000-0000-C000-000000000046");
constexpr IID IID_Other = MakeGuid("11111111-2222-3333-4444-555555555555");

// An object with a method (which counts its runs), a read-write property, a read-only one, and a
// method and a property that fail with a description.
class Shape : public CDispatchObject {
public:
    Shape() {
        AddInterface(IID_IShape);
        AddProperty(
            u"Text",
            [this](VARIANT* result) {
                PutText(result, m_text);
                return S_OK;
            },
            [this](const VARIANT& value) { return ArgText(value, m_text); });
        AddProperty(u"Name", [](VARIANT* result) {
            PutText(result, u"Sheet.1");
            return S_OK;
        });
        AddMethod(u"Add", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            ++m_adds;
            LONG sum = 0;
            for (const VARIANT& a : args) {
                LONG v = 0;
                if (HRESULT hr = ArgLong(a, v); FAILED(hr)) {
                    return hr;
                }
                sum += v;
            }
            PutLong(result, sum);
            return S_OK;
        });
        AddMethod(u"Break", [](DispatchArgs, VARIANT*, EXCEPINFO* error) {
            return Fail(error, u"The shape is locked.", E_ACCESSDENIED);
        });
        AddProperty(u"Master", [](VARIANT*, EXCEPINFO* error) {
            return Fail(error, u"The shape has no master.", E_INVALIDARG);
        });
        AddIndexedProperty(u"Row", [](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            LONG row = 0;
            if (args.size() != 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            if (HRESULT hr = ArgLong(args[0], row); FAILED(hr)) {
                return hr;
            }
            PutLong(result, row * 10);
            return S_OK;
        });
    }

    std::u16string m_text;
    int m_adds = 0;
};

HRESULT Call(IDispatch& d, const char16_t* name, WORD flags,
             std::initializer_list<CComVariant> args, VARIANT* result, EXCEPINFO* error = nullptr) {
    return d.Invoke(name, flags, args.size() == 0 ? nullptr : args.begin(),
                    static_cast<UINT>(args.size()), result, error);
}

TEST(DispatchObject, PropertiesReadAndWriteByNameInAnyCase) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    CComVariant result;
    EXPECT_EQ(S_OK,
              Call(*shape, u"text", DISPATCH_PROPERTYPUT, {CComVariant(u"a\"b;\nc\0d"s)}, nullptr));
    EXPECT_EQ(u"a\"b;\nc\0d"s, shape->m_text);
    EXPECT_EQ(S_OK, Call(*shape, u"TEXT", DISPATCH_PROPERTYGET, {}, &result));
    ASSERT_EQ(VT_BSTR, result.vt);
    EXPECT_EQ(u"a\"b;\nc\0d"s, std::u16string(result.bstrVal, SysStringLen(result.bstrVal)));
    // Both kinds at once, as automation clients often pass them: a property is read.
    EXPECT_EQ(S_OK, Call(*shape, u"Name", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result));
    EXPECT_EQ(VT_BSTR, result.vt);
    // No result wanted: the member runs all the same.
    EXPECT_EQ(S_OK, Call(*shape, u"Name", DISPATCH_PROPERTYGET, {}, nullptr));
}

TEST(DispatchObject, WrongNamesKindsAndArgumentCounts) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    CComVariant result(u"left over");
    const struct {
        const char* what;
        const char16_t* name;
        WORD flags;
        std::vector<CComVariant> args;
        HRESULT hr;
    } cases[] = {
        {"unknown member", u"Nothing", DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"prefix of a member", u"Tex", DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"member name and more", u"Texts", DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"no name", nullptr, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"write to a read-only property",
         u"Name",
         DISPATCH_PROPERTYPUT,
         {CComVariant(u"x")},
         DISP_E_MEMBERNOTFOUND},
        {"write to a method",
         u"Add",
         DISPATCH_PROPERTYPUT,
         {CComVariant(LONG{1})},
         DISP_E_MEMBERNOTFOUND},
        {"write without a value", u"Text", DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT},
        {"write with two values",
         u"Text",
         DISPATCH_PROPERTYPUT,
         {CComVariant(u"a"), CComVariant(u"b")},
         DISP_E_BADPARAMCOUNT},
        {"read with an argument",
         u"Name",
         DISPATCH_PROPERTYGET,
         {CComVariant(LONG{1})},
         DISP_E_BADPARAMCOUNT},
        {"property called as a method", u"Name", DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"wrong argument kind", u"Add", DISPATCH_METHOD, {CComVariant(u"1")}, DISP_E_TYPEMISMATCH},
        {"wrong value kind",
         u"Text",
         DISPATCH_PROPERTYPUT,
         {CComVariant(LONG{1})},
         DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        result = CComVariant(u"left over");
        EXPECT_EQ(c.hr, shape->Invoke(c.name, c.flags, c.args.empty() ? nullptr : c.args.data(),
                                      static_cast<UINT>(c.args.size()), &result, nullptr));
        EXPECT_EQ(VT_EMPTY, result.vt) << "the result is cleared before the call";
    }
    EXPECT_EQ(E_INVALIDARG, shape->Invoke(u"Add", DISPATCH_METHOD, nullptr, 2, &result, nullptr));
}

// A method runs only when called as one (alone or with the property-read flag); read as a
// property, or called with no kind at all, it is not found and does not run.
TEST(DispatchObject, AMethodReadAsAPropertyIsNotFoundAndDoesNotRun) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    for (const WORD flags : {WORD{DISPATCH_PROPERTYGET}, WORD{0}}) {
        CComVariant result(u"left over");
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(*shape, u"Add", flags, {}, &result)) << flags;
        EXPECT_EQ(VT_EMPTY, result.vt);
    }
    EXPECT_EQ(0, shape->m_adds);
    CComVariant result;
    EXPECT_EQ(S_OK, Call(*shape, u"add", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                         {CComVariant(LONG{2})}, &result));
    EXPECT_EQ(2, result.lVal);
    EXPECT_EQ(1, shape->m_adds);
}

// A property with an argument is read, with or without the method flag; it is no method and
// cannot be written.
TEST(DispatchObject, AnIndexedPropertyIsReadWithItsArgument) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    for (const WORD flags :
         {WORD{DISPATCH_PROPERTYGET}, WORD{DISPATCH_METHOD | DISPATCH_PROPERTYGET}}) {
        CComVariant result;
        EXPECT_EQ(S_OK, Call(*shape, u"row", flags, {CComVariant(LONG{4})}, &result)) << flags;
        EXPECT_EQ(40, result.lVal);
    }
    CComVariant result;
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              Call(*shape, u"Row", DISPATCH_METHOD, {CComVariant(LONG{4})}, &result));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              Call(*shape, u"Row", DISPATCH_PROPERTYPUT, {CComVariant(LONG{4})}, nullptr));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(*shape, u"Row", DISPATCH_PROPERTYGET, {}, &result));
}

TEST(DispatchObject, MethodsTakeArgumentsInCallOrder) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    CComVariant result;
    EXPECT_EQ(S_OK, Call(*shape, u"Add", DISPATCH_METHOD,
                         {CComVariant(std::int16_t{1}), CComVariant(LONG{20}), CComVariant(300.0)},
                         &result));
    EXPECT_EQ(321, result.lVal);
}

TEST(DispatchObject, FailureDescriptionsReachTheCaller) {
    CComPtr<Shape> shape;
    shape.Attach(new Shape);
    EXCEPINFO info;
    info.bstrDescription = SysAllocString(u"stale");  // replaced, not leaked
    EXPECT_EQ(DISP_E_EXCEPTION, Call(*shape, u"Break", DISPATCH_METHOD, {}, nullptr, &info));
    EXPECT_EQ(u"The shape is locked.", std::u16string(info.bstrDescription));
    EXPECT_EQ(E_ACCESSDENIED, info.scode);
    ClearExcepInfo(info);
    EXPECT_EQ(nullptr, info.bstrDescription);
    // Without a place for the description, the code alone.
    EXPECT_EQ(DISP_E_EXCEPTION, Call(*shape, u"Break", DISPATCH_METHOD, {}, nullptr, nullptr));
    // A property read fails the same way.
    CComVariant result;
    EXPECT_EQ(DISP_E_EXCEPTION, Call(*shape, u"Master", DISPATCH_PROPERTYGET, {}, &result, &info));
    EXPECT_EQ(u"The shape has no master.", std::u16string(info.bstrDescription));
    EXPECT_EQ(E_INVALIDARG, info.scode);
    ClearExcepInfo(info);
}

TEST(DispatchObject, QueryInterfaceAnswersItsInterfacesOnly) {
    auto* shape = new Shape;
    void* p = nullptr;
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_IShape}) {
        EXPECT_EQ(S_OK, shape->QueryInterface(iid, &p));
        EXPECT_EQ(static_cast<IDispatch*>(shape), p) << "one identity for every interface";
        static_cast<IUnknown*>(p)->Release();
    }
    p = shape;
    EXPECT_EQ(E_NOINTERFACE, shape->QueryInterface(IID_Other, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_POINTER, shape->QueryInterface(IID_IDispatch, nullptr));
    ASSERT_EQ(1u, shape->Interfaces().size());
    EXPECT_EQ(IID_IShape, shape->Interfaces()[0]);
    EXPECT_EQ(0u, shape->Release());
}

TEST(DispatchObject, ArgumentReaders) {
    const struct {
        CComVariant arg;
        HRESULT hr;
        LONG value;
    } longs[] = {
        {CComVariant(std::int16_t{-5}), S_OK, -5},
        {CComVariant(LONG{123456}), S_OK, 123456},
        {CComVariant(7.9), S_OK, 7},
        {CComVariant(-2147483648.0), S_OK, std::numeric_limits<LONG>::min()},
        {CComVariant(2147483648.0), DISP_E_TYPEMISMATCH, 0},
        {CComVariant(std::nan("")), DISP_E_TYPEMISMATCH, 0},
        {CComVariant(u"12"), DISP_E_TYPEMISMATCH, 0},
        {CComVariant(), DISP_E_TYPEMISMATCH, 0},
    };
    for (const auto& c : longs) {
        SCOPED_TRACE(c.arg.vt);
        LONG v = 0;
        EXPECT_EQ(c.hr, ArgLong(c.arg, v));
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(c.value, v);
        }
    }
    std::u16string text = u"old";
    EXPECT_EQ(S_OK, ArgText(CComVariant(u"x\0y"s), text));
    EXPECT_EQ(u"x\0y"s, text);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, ArgText(CComVariant(LONG{1}), text));
    VARIANT nullText;
    VariantInit(&nullText);
    nullText.vt = VT_BSTR;
    EXPECT_EQ(S_OK, ArgText(nullText, text));
    EXPECT_EQ(u"", text) << "a null BSTR is the empty text";
}

TEST(ComPtr, HoldsExactlyOneReference) {
    auto tally = std::make_shared<Tally>();
    {
        CComPtr<IDispatch> a;
        a.Attach(CountedObject::Create(tally));
        EXPECT_EQ(1, tally->refs);
        CComPtr<IDispatch> b(a);
        EXPECT_EQ(2, tally->refs);
        CComPtr<IDispatch> c(std::move(b));
        EXPECT_EQ(2, tally->refs);
        EXPECT_FALSE(b);  // NOLINT: moved-from is empty
        b = c;
        EXPECT_EQ(3, tally->refs);
        b = std::move(c);
        EXPECT_EQ(2, tally->refs) << "moving onto a holder releases what it held";
        EXPECT_FALSE(c);  // NOLINT
        c = a.get();
        EXPECT_EQ(3, tally->refs);
        c = nullptr;
        EXPECT_EQ(2, tally->refs);
        IDispatch** slot = &b;
        EXPECT_EQ(1, tally->refs) << "receiving through & releases what was held";
        EXPECT_EQ(nullptr, *slot);
        CComPtr<IUnknown> unknown;
        EXPECT_EQ(S_OK, a.QueryInterface(IID_IUnknown, unknown));
        EXPECT_EQ(2, tally->refs);
        EXPECT_EQ(E_NOINTERFACE, a.QueryInterface(IID_Other, unknown));
        EXPECT_FALSE(unknown) << "a failed question leaves the holder empty";
        EXPECT_EQ(1, tally->refs);
        IDispatch* raw = a.Detach();
        EXPECT_EQ(1, tally->refs);
        CComPtr<IDispatch> d(raw);
        EXPECT_EQ(2, tally->refs) << "the constructor adds a reference";
        raw->Release();
        CComPtr<IDispatch> empty;
        EXPECT_EQ(E_POINTER, empty.QueryInterface(IID_IUnknown, unknown));
    }
    EXPECT_TRUE(tally->destroyed);
}

}  // namespace
