// VARIANT and SAFEARRAY: what each kind owns, deep copies, and the arrays of bulk calls.

#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/com/counted_object.h"

namespace {

using namespace std::string_literals;
using com_test::CountedObject;
using com_test::Tally;

std::u16string TextOf(BSTR b) {
    return std::u16string(b == nullptr ? u"" : b, SysStringLen(b));
}

TEST(Variant, KindsOfTheConvertingConstructors) {
    EXPECT_EQ(VT_EMPTY, CComVariant().vt);
    const CComVariant i2(std::int16_t{-7});
    EXPECT_EQ(VT_I2, i2.vt);
    EXPECT_EQ(-7, i2.iVal);
    const CComVariant i4(LONG{-70000});
    EXPECT_EQ(VT_I4, i4.vt);
    EXPECT_EQ(-70000, i4.lVal);
    const CComVariant r8(2.5);
    EXPECT_EQ(VT_R8, r8.vt);
    EXPECT_EQ(2.5, r8.dblVal);
    const CComVariant yes(true);
    EXPECT_EQ(VT_BOOL, yes.vt);
    EXPECT_EQ(VARIANT_TRUE, yes.boolVal);
    EXPECT_EQ(VARIANT_FALSE, CComVariant(false).boolVal);
    const CComVariant text(u"a;b");
    EXPECT_EQ(VT_BSTR, text.vt);
    EXPECT_EQ(u"a;b", TextOf(text.bstrVal));
    const CComVariant zeros(u"a\0b"s);
    EXPECT_EQ(u"a\0b"s, TextOf(zeros.bstrVal));
    const CComVariant nothing(static_cast<const OLECHAR*>(nullptr));
    EXPECT_EQ(VT_BSTR, nothing.vt);
    EXPECT_EQ(0u, SysStringLen(nothing.bstrVal));
}

TEST(Variant, CopiesTextsAndArraysDeeply) {
    CComVariant a(u"line 1\nline \"2\"\0end"s);
    CComVariant b(a);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(TextOf(a.bstrVal), TextOf(b.bstrVal));

    VARIANT arr;
    VariantInit(&arr);
    arr.vt = VT_ARRAY | VT_BSTR;
    arr.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG i = 1;
    ASSERT_EQ(S_OK, SafeArrayPutElement(arr.parray, &i, CComBSTR(u"two").get()));
    CComVariant copy(arr);
    VariantClear(&arr);
    EXPECT_EQ(VT_EMPTY, arr.vt);
    ASSERT_EQ(VT_ARRAY | VT_BSTR, copy.vt);
    BSTR got = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(copy.parray, &i, &got));
    EXPECT_EQ(u"two", TextOf(got)) << "the copy outlives the original";
    SysFreeString(got);

    // Assignment clears what was held first; assigning a VARIANT copies it.
    CComVariant c(7.0);
    c = a;
    EXPECT_EQ(VT_BSTR, c.vt);
    c = static_cast<const VARIANT&>(copy);
    EXPECT_EQ(VT_ARRAY | VT_BSTR, c.vt);
    EXPECT_NE(copy.parray, c.parray);
}

TEST(Variant, MovesTakeOverWithoutCopying) {
    CComVariant a(u"moved");
    BSTR raw = a.bstrVal;
    CComVariant b(std::move(a));
    EXPECT_EQ(raw, b.bstrVal);
    EXPECT_EQ(VT_EMPTY, a.vt);  // NOLINT: a moved-from variant is empty
    CComVariant c(LONG{1});
    c = std::move(b);
    EXPECT_EQ(raw, c.bstrVal);
    EXPECT_EQ(VT_EMPTY, b.vt);  // NOLINT
}

TEST(Variant, ReferencesAreCountedByCopiesAndClears) {
    auto tally = std::make_shared<Tally>();
    CountedObject* object = CountedObject::Create(tally);
    {
        CComVariant a(static_cast<IDispatch*>(object));
        EXPECT_EQ(2, tally->refs);
        CComVariant b(a);
        EXPECT_EQ(3, tally->refs);
        CComVariant u(static_cast<IUnknown*>(object));
        EXPECT_EQ(VT_UNKNOWN, u.vt);
        EXPECT_EQ(4, tally->refs);
        b.Clear();
        EXPECT_EQ(VT_EMPTY, b.vt);
        EXPECT_EQ(3, tally->refs);
        VARIANT* slot = a.Receive();
        EXPECT_EQ(VT_EMPTY, slot->vt) << "Receive clears what was held";
        EXPECT_EQ(2, tally->refs);
    }
    EXPECT_EQ(1, tally->refs);
    object->Release();
    EXPECT_TRUE(tally->destroyed);

    CComVariant none(static_cast<IDispatch*>(nullptr));
    EXPECT_EQ(VT_DISPATCH, none.vt);
    CComVariant noneCopy(none);  // copying and clearing a null reference is harmless
    EXPECT_EQ(nullptr, noneCopy.pdispVal);
}

TEST(Variant, CopyOntoItselfAndNullArguments) {
    CComVariant a(u"same");
    EXPECT_EQ(S_OK, VariantCopy(&a, &a));
    EXPECT_EQ(u"same", TextOf(a.bstrVal));
    EXPECT_EQ(E_INVALIDARG, VariantCopy(nullptr, &a));
    EXPECT_EQ(E_INVALIDARG, VariantCopy(&a, nullptr));
    EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));
}

TEST(SafeArray, ElementKindsBoundsAndZeroContent) {
    const struct {
        VARTYPE vt;
        bool supported;
    } kinds[] = {{VT_I2, true},
                 {VT_I4, true},
                 {VT_R8, true},
                 {VT_BOOL, true},
                 {VT_BSTR, true},
                 {VT_VARIANT, true},
                 {VT_DISPATCH, true},
                 {VT_UNKNOWN, true},
                 {VT_EMPTY, false},
                 {VT_NULL, false},
                 {VT_ERROR, false},
                 {VT_ARRAY, false},
                 {VT_ARRAY | VT_I2, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.vt);
        SAFEARRAY* a = SafeArrayCreateVector(k.vt, 1, 3);
        EXPECT_EQ(k.supported, a != nullptr);
        if (a == nullptr) {
            continue;
        }
        LONG lo = 0;
        LONG hi = 0;
        EXPECT_EQ(S_OK, SafeArrayGetLBound(a, 1, &lo));
        EXPECT_EQ(S_OK, SafeArrayGetUBound(a, 1, &hi));
        EXPECT_EQ(1, lo);
        EXPECT_EQ(3, hi);
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetUBound(a, 2, &hi)) << "one dimension only";
        SafeArrayDestroy(a);
    }
    SAFEARRAY* empty = SafeArrayCreateVector(VT_I4, 0, 0);
    ASSERT_NE(nullptr, empty);
    LONG hi = 0;
    EXPECT_EQ(S_OK, SafeArrayGetUBound(empty, 1, &hi));
    EXPECT_EQ(-1, hi) << "an empty array ends before it starts";
    LONG i = 0;
    LONG v = 0;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(empty, &i, &v));
    SafeArrayDestroy(empty);
    EXPECT_EQ(S_OK, SafeArrayDestroy(nullptr));

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    const auto* items = static_cast<const VARIANT*>(variants->pvData);
    EXPECT_EQ(VT_EMPTY, items[0].vt);
    EXPECT_EQ(VT_EMPTY, items[1].vt);
    SafeArrayDestroy(variants);
}

TEST(SafeArray, PutAndGetEachKindAtItsIndex) {
    SAFEARRAY* shorts = SafeArrayCreateVector(VT_I2, 5, 2);
    std::int16_t s = -3;
    LONG at = 6;
    EXPECT_EQ(S_OK, SafeArrayPutElement(shorts, &at, &s));
    EXPECT_EQ(-3, static_cast<const std::int16_t*>(shorts->pvData)[1]);
    std::int16_t back = 0;
    EXPECT_EQ(S_OK, SafeArrayGetElement(shorts, &at, &back));
    EXPECT_EQ(-3, back);
    for (LONG outside : {4, 7, -1}) {
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(shorts, &outside, &s)) << outside;
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(shorts, &outside, &back)) << outside;
    }
    EXPECT_EQ(E_INVALIDARG, SafeArrayPutElement(shorts, &at, nullptr));
    EXPECT_EQ(E_INVALIDARG, SafeArrayPutElement(shorts, nullptr, &s));
    SafeArrayDestroy(shorts);

    // Texts are passed as themselves; putting one again frees the old one.
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
    LONG zero = 0;
    const CComBSTR first(u"first\0"s);
    EXPECT_EQ(S_OK, SafeArrayPutElement(texts, &zero, first.get()));
    EXPECT_NE(first.get(), static_cast<BSTR*>(texts->pvData)[0]) << "the array keeps a copy";
    EXPECT_EQ(S_OK, SafeArrayPutElement(texts, &zero, CComBSTR(u"second").get()));
    EXPECT_EQ(S_OK, SafeArrayPutElement(texts, &zero, nullptr));
    BSTR got = SysAllocString(u"x");
    SysFreeString(got);
    got = nullptr;
    EXPECT_EQ(S_OK, SafeArrayGetElement(texts, &zero, &got));
    EXPECT_EQ(0u, SysStringLen(got)) << "a null text is the empty text";
    SysFreeString(got);
    // An element put into its own slot survives.
    EXPECT_EQ(S_OK, SafeArrayPutElement(texts, &zero, CComBSTR(u"self").get()));
    EXPECT_EQ(S_OK, SafeArrayPutElement(texts, &zero, static_cast<BSTR*>(texts->pvData)[0]));
    EXPECT_EQ(u"self", TextOf(static_cast<BSTR*>(texts->pvData)[0]));
    SafeArrayDestroy(texts);

    // Variants are passed by address and copied deeply.
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    const CComVariant text(u"deep");
    EXPECT_EQ(S_OK, SafeArrayPutElement(variants, &zero, &text));
    VARIANT out;
    EXPECT_EQ(S_OK, SafeArrayGetElement(variants, &zero, &out));
    EXPECT_EQ(VT_BSTR, out.vt);
    EXPECT_NE(text.bstrVal, out.bstrVal);
    EXPECT_EQ(u"deep", TextOf(out.bstrVal));
    VariantClear(&out);
    SafeArrayDestroy(variants);
}

TEST(SafeArray, ReferencesAreHeldByTheArrayAndItsCopies) {
    auto tally = std::make_shared<Tally>();
    CountedObject* object = CountedObject::Create(tally);
    SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG zero = 0;
    LONG one = 1;
    EXPECT_EQ(S_OK, SafeArrayPutElement(objects, &zero, static_cast<IDispatch*>(object)));
    EXPECT_EQ(2, tally->refs);
    EXPECT_EQ(S_OK, SafeArrayPutElement(objects, &one, nullptr)) << "no object is allowed";
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayCopy(objects, &copy));
    EXPECT_EQ(3, tally->refs);
    IDispatch* got = nullptr;
    EXPECT_EQ(S_OK, SafeArrayGetElement(copy, &zero, &got));
    EXPECT_EQ(object, got);
    EXPECT_EQ(4, tally->refs);
    got->Release();
    SafeArrayDestroy(objects);
    EXPECT_EQ(2, tally->refs);
    // Replacing a reference releases the old one.
    EXPECT_EQ(S_OK, SafeArrayPutElement(copy, &zero, nullptr));
    EXPECT_EQ(1, tally->refs);
    SafeArrayDestroy(copy);
    object->Release();
    EXPECT_TRUE(tally->destroyed);
}

TEST(SafeArray, NestedArraysInVariantsCopyAndFreeWhole) {
    // A variant array whose second element is itself an array of texts: the shape of bulk
    // formulas. The sanitizer build checks that nothing leaks or is freed twice.
    SAFEARRAY* inner = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG zero = 0;
    LONG one = 1;
    SafeArrayPutElement(inner, &zero, CComBSTR(u"=1+1").get());
    SafeArrayPutElement(inner, &one, CComBSTR(u"Width*0.5").get());
    VARIANT innerVariant;
    VariantInit(&innerVariant);
    innerVariant.vt = VT_ARRAY | VT_BSTR;
    innerVariant.parray = inner;

    SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    const CComVariant count(LONG{2});
    SafeArrayPutElement(outer, &zero, &count);
    SafeArrayPutElement(outer, &one, &innerVariant);
    VariantClear(&innerVariant);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayCopy(outer, &copy));
    SafeArrayDestroy(outer);
    const auto* items = static_cast<const VARIANT*>(copy->pvData);
    EXPECT_EQ(VT_I4, items[0].vt);
    ASSERT_EQ(VT_ARRAY | VT_BSTR, items[1].vt);
    EXPECT_EQ(u"Width*0.5", TextOf(static_cast<BSTR*>(items[1].parray->pvData)[1]));
    SafeArrayDestroy(copy);
}

}  // namespace
