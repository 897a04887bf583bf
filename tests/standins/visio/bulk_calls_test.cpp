// The page's bulk shape calls as the stand-in serves them, called as any client may call them:
// what each takes, and what it refuses with which code, leaving the page as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

// A VARIANT holding an array of the values.
CComVariant Own(SAFEARRAY* array) {
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = static_cast<VARTYPE>(VT_ARRAY | array->vt);
    raw.parray = array;
    CComVariant copy(raw);
    SafeArrayDestroy(array);
    return copy;
}

template <class T>
CComVariant Numbers(VARTYPE vt, const std::vector<T>& values) {
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        SafeArrayPutElement(array, &i, &values[static_cast<std::size_t>(i)]);
    }
    return Own(array);
}
CComVariant Shorts(const std::vector<std::int16_t>& v) {
    return Numbers(VT_I2, v);
}
CComVariant Longs(const std::vector<LONG>& v) {
    return Numbers(VT_I4, v);
}
CComVariant Doubles(const std::vector<double>& v) {
    return Numbers(VT_R8, v);
}
CComVariant Variants(const std::vector<CComVariant>& v) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(v.size()));
    for (LONG i = 0; i < static_cast<LONG>(v.size()); ++i) {
        SafeArrayPutElement(array, &i, &v[static_cast<std::size_t>(i)]);
    }
    return Own(array);
}
CComVariant Texts(const std::vector<std::u16string>& v) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(v.size()));
    auto* items = static_cast<BSTR*>(array->pvData);
    for (std::size_t i = 0; i < v.size(); ++i) {
        items[i] = SysAllocStringLen(v[i].data(), static_cast<UINT>(v[i].size()));
    }
    return Own(array);
}

class BulkShapeCallsTest : public VisioModelTest {
protected:
    // A page with a box "A" (text "a") and a line "B" (text "b").
    void SetUp() override {
        CVisioDocuments docs;
        ASSERT_EQ(S_OK, Start().Documents(docs));
        CVisioDocument doc;
        ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        ASSERT_EQ(S_OK, m_app.ActivePage(m_page));
        ASSERT_EQ(S_OK, Call(u"DropMany", {Texts({u"Rectangle", u"Line"}), Doubles({1, 1, 2, 2})}));
        ASSERT_EQ(S_OK, Call(u"SetNames", {Shorts({1, 2}), Texts({u"A", u"B"})}));
        ASSERT_EQ(S_OK, Call(u"SetTexts", {Shorts({1, 2}), Texts({u"a", u"b"})}));
    }
    void TearDown() override { m_page.Release(); }

    // Calls a member of the page as a client would; answers the page's own failure code.
    HRESULT Call(const char16_t* member, const std::vector<CComVariant>& args,
                 CComVariant* result = nullptr) {
        EXCEPINFO info;
        CComVariant ignored;
        HRESULT hr = m_page.GetUnknown()->Invoke(member, DISPATCH_METHOD, args.data(),
                                                 static_cast<UINT>(args.size()),
                                                 result != nullptr ? result : &ignored, &info);
        if (hr == DISP_E_EXCEPTION) {
            hr = info.scode;
            EXPECT_NE(nullptr, info.bstrDescription) << "a failure without a description";
        }
        ClearExcepInfo(info);
        return hr;
    }

    // Every shape of the page as "<number> <name> <text>".
    std::vector<std::string> Shapes() {
        std::vector<std::string> shapes;
        CVisioShapes all;
        EXPECT_EQ(S_OK, m_page.Shapes(all));
        short count = 0;
        EXPECT_EQ(S_OK, all.getCount(count));
        for (short i = 1; i <= count; ++i) {
            CVisioShape shape;
            EXPECT_EQ(S_OK, all.Item(CComVariant(i), shape));
            short id = 0;
            CComBSTR name, text;
            shape.getID(id);
            shape.getName(name);
            shape.getText(text);
            shapes.push_back(std::to_string(id) + " " + CString(name.view()).ToUtf8() + " " +
                             CString(text.view()).ToUtf8());
        }
        return shapes;
    }

    CVisioPage m_page;
};

TEST_F(BulkShapeCallsTest, EachArgumentThatDoesNotFitIsRefusedAndChangesNothing) {
    const std::vector<std::string> before = Shapes();
    ASSERT_EQ((std::vector<std::string>{"1 A a", "2 B b"}), before);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        const char16_t* member;
        std::vector<CComVariant> args;
        HRESULT expected;
    };
    const Case cases[] = {
        {"drop without arguments", u"DropMany", {}, DISP_E_BADPARAMCOUNT},
        {"drop without points", u"DropMany", {Texts({u"Line"})}, DISP_E_BADPARAMCOUNT},
        {"a master that is no array",
         u"DropMany",
         {CComVariant(u"Line"), Doubles({1, 1})},
         DISP_E_TYPEMISMATCH},
        {"masters as numbers", u"DropMany", {Shorts({1}), Doubles({1, 1})}, DISP_E_TYPEMISMATCH},
        {"a master that is no text",
         u"DropMany",
         {Variants({CComVariant(std::int16_t{1})}), Doubles({1, 1})},
         DISP_E_TYPEMISMATCH},
        {"a master the drawing lacks, after one it has",
         u"DropMany",
         {Texts({u"Rectangle", u"Circle"}), Doubles({1, 1, 2, 2})},
         E_INVALIDARG},
        {"points short of two a shape",
         u"DropMany",
         {Texts({u"Rectangle", u"Line"}), Doubles({1, 1, 2})},
         E_INVALIDARG},
        {"points as texts",
         u"DropMany",
         {Texts({u"Line"}), Texts({u"1", u"1"})},
         DISP_E_TYPEMISMATCH},
        {"a point that is no number",
         u"DropMany",
         {Texts({u"Line"}), Doubles({nan, 1})},
         E_INVALIDARG},
        {"nothing to drop", u"DropMany", {Texts({}), Doubles({})}, E_INVALIDARG},
        {"names without numbers", u"GetNames", {}, DISP_E_BADPARAMCOUNT},
        {"names of no shape", u"GetNames", {Shorts({})}, E_INVALIDARG},
        {"a name of a shape the page lacks", u"GetNames", {Shorts({1, 9})}, E_INVALIDARG},
        {"shape numbers as fractions", u"GetNames", {Doubles({1})}, DISP_E_TYPEMISMATCH},
        {"a shape number out of range", u"GetNames", {Longs({1, 70000})}, E_INVALIDARG},
        {"names without texts", u"SetNames", {Shorts({1})}, DISP_E_BADPARAMCOUNT},
        {"fewer names than numbers", u"SetNames", {Shorts({1, 2}), Texts({u"x"})}, E_INVALIDARG},
        {"a name for a shape the page lacks",
         u"SetNames",
         {Shorts({1, 9}), Texts({u"x", u"y"})},
         E_INVALIDARG},
        {"a text for the page's sheet",
         u"SetTexts",
         {Shorts({2, 0}), Texts({u"x", u"y"})},
         E_ACCESSDENIED},
        {"texts as numbers", u"SetTexts", {Shorts({1}), Shorts({5})}, DISP_E_TYPEMISMATCH},
        {"texts of no shape", u"SetTexts", {Shorts({}), Texts({})}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Call(c.member, c.args)) << c.what;
        EXPECT_EQ(before, Shapes()) << c.what;
    }
}

TEST_F(BulkShapeCallsTest, ArraysOfEveryKindACallerMayPassAreTaken) {
    CComVariant ids;
    ASSERT_EQ(S_OK, Call(u"DropMany",
                         {Variants({CComVariant(u"LINE")}),
                          Variants({CComVariant(1.5), CComVariant(LONG{2})})},
                         &ids));
    ASSERT_EQ(VT_ARRAY | VT_I2, ids.vt);
    ASSERT_EQ(1u, ids.parray->cElements);
    EXPECT_EQ(3, static_cast<const std::int16_t*>(ids.parray->pvData)[0]);
    ASSERT_EQ(S_OK, Call(u"SetTexts", {Longs({3}), Variants({CComVariant(u"t")})}));
    CComVariant names;
    ASSERT_EQ(S_OK, Call(u"GetNames",
                         {Variants({CComVariant(std::int16_t{3}), CComVariant(LONG{0})})}, &names));
    ASSERT_EQ(VT_ARRAY | VT_VARIANT, names.vt);
    ASSERT_EQ(2u, names.parray->cElements);
    const auto* items = static_cast<const VARIANT*>(names.parray->pvData);
    EXPECT_EQ(u"Sheet.3", std::u16string(items[0].bstrVal));
    EXPECT_EQ(u"ThePage", std::u16string(items[1].bstrVal));
    EXPECT_EQ((std::vector<std::string>{"1 A a", "2 B b", "3 Sheet.3 t"}), Shapes());
}

// Shape numbers are 16-bit: a page takes shapes up to number 32767, and a drop that would pass
// it drops nothing.
TEST_F(BulkShapeCallsTest, ADropPastTheLastShapeNumberDropsNothing) {
    const std::size_t room = 32767 - 2;
    ASSERT_EQ(E_OUTOFMEMORY,
              Call(u"DropMany", {Texts(std::vector<std::u16string>(room + 1, u"Line")),
                                 Doubles(std::vector<double>(2 * (room + 1), 0.5))}));
    EXPECT_EQ(2u, Shapes().size());
    CComVariant ids;
    ASSERT_EQ(S_OK, Call(u"DropMany",
                         {Texts(std::vector<std::u16string>(room, u"Line")),
                          Doubles(std::vector<double>(2 * room, 0.5))},
                         &ids));
    ASSERT_EQ(room, ids.parray->cElements);
    EXPECT_EQ(32767, static_cast<const std::int16_t*>(ids.parray->pvData)[room - 1]);
    EXPECT_EQ(E_OUTOFMEMORY, Call(u"DropMany", {Texts({u"Line"}), Doubles({0, 0})}));
}

}  // namespace
