// The stand-in's members answer only their own kind of call: a method read as a property is not
// found and does nothing, as Visio's objects answer through IDispatch; properties are read, and
// the component's wrappers, which call each member as what it is, still work.

#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/cstring.h"
#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

using VisioMemberKindsTest = VisioModelTest;

// Calls members by name through the objects' own Invoke, with the call flags chosen by the test
// and not by a wrapper. Invoke() here sends one call and returns its code, dropping the answer;
// CountOf() reads a collection's Count, which shows whether a call had any effect. The tests send
// methods flagged as property reads, properties flagged as method calls, and both flags together,
// and lastly check the description that a failing property gives.
HRESULT Invoke(const CVisioUnknown& object, const char16_t* name, WORD flags,
               std::vector<CComVariant> args = {}) {
    CComVariant result;
    return object.GetUnknown()->Invoke(name, flags, args.empty() ? nullptr : args.data(),
                                       static_cast<UINT>(args.size()), &result, nullptr);
}

// An answer that is not a 16-bit integer gives -1, which no test expects, so a Count of the wrong
// type fails as well.
short CountOf(const CVisioUnknown& collection) {
    CComVariant result;
    EXPECT_EQ(S_OK, collection.GetUnknown()->Invoke(u"Count", DISPATCH_PROPERTYGET, nullptr, 0,
                                                    &result, nullptr));
    return result.vt == VT_I2 ? result.iVal : short{-1};
}

TEST_F(VisioMemberKindsTest, AMethodReadAsAPropertyIsNotFoundAndChangesNothing) {
    Start();
    // Leaves one document with one page and no shapes, from which the counts 1, 1 and 0 below
    // follow.
    CVisioPage page = NewDrawingPage();
    CVisioDocuments documents;
    ASSERT_EQ(S_OK, m_app.Documents(documents));
    CVisioDocument document;
    ASSERT_EQ(S_OK, m_app.ActiveDocument(document));
    CVisioPages pages;
    ASSERT_EQ(S_OK, document.Pages(pages));
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));

    const struct {
        const char16_t* member;
        // A reference, because the rows mix several wrapper classes and a copy would be sliced
        // down to the base.
        const CVisioUnknown& object;
        std::vector<CComVariant> args;
    } methods[] = {
        {u"Add", documents, {}},
        {u"Add", documents, {CComVariant(u"")}},
        {u"Add", pages, {}},
        {u"DrawRectangle",
         page,
         {CComVariant(1.0), CComVariant(1.0), CComVariant(2.0), CComVariant(2.0)}},
        {u"Quit", m_app, {}},
        {u"Close", document, {}},
    };
    for (const auto& m : methods) {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Invoke(m.object, m.member, DISPATCH_PROPERTYGET, m.args))
            << CString(m.member).ToUtf8();
    }
    // The code alone would not prove that nothing ran. A document or page added, a document
    // closed, a rectangle drawn or a quit would show in these numbers.
    EXPECT_EQ(1, CountOf(documents));
    EXPECT_EQ(1, CountOf(pages));
    EXPECT_EQ(0, CountOf(shapes));
    EXPECT_EQ(0, m_quits);

    // Called as methods, with or without the property-read flag, they run.
    EXPECT_EQ(S_OK, Invoke(pages, u"Add", DISPATCH_METHOD));
    // Automation clients such as Visual Basic set both flags where their syntax cannot tell a
    // method from a property with arguments, so such a call must reach either kind.
    EXPECT_EQ(S_OK, Invoke(documents, u"Add", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                           {CComVariant(u"")}));
    EXPECT_EQ(2, CountOf(pages));
    EXPECT_EQ(2, CountOf(documents));
}

TEST_F(VisioMemberKindsTest, PropertiesAreReadNotCalled) {
    Start();
    CVisioPage page = NewDrawingPage();
    CVisioDocuments documents;
    ASSERT_EQ(S_OK, m_app.Documents(documents));
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));
    CVisioShape box;
    ASSERT_EQ(S_OK, page.DrawRectangle(1, 1, 2, 2, box));
    // Properties with arguments, as Visio has them: read alone or with the method flag.
    const struct {
        const char16_t* member;
        const CVisioUnknown& object;
        std::vector<CComVariant> args;
    } indexed[] = {
        {u"Item", documents, {CComVariant(LONG{1})}},
        {u"Item", shapes, {CComVariant(LONG{1})}},
        {u"ItemFromID", shapes, {CComVariant(std::int16_t{1})}},
        {u"CellsSRC",
         box,
         {CComVariant(std::int16_t{1}), CComVariant(std::int16_t{1}),
          CComVariant(std::int16_t{0})}},
    };
    // Each property is tried as a read, with both flags, and as a method alone. Only the last is
    // refused, the mirror image of the test above.
    for (const auto& p : indexed) {
        SCOPED_TRACE(CString(p.member).ToUtf8());
        EXPECT_EQ(S_OK, Invoke(p.object, p.member, DISPATCH_PROPERTYGET, p.args));
        EXPECT_EQ(S_OK, Invoke(p.object, p.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, p.args));
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Invoke(p.object, p.member, DISPATCH_METHOD, p.args));
    }
    // These take no arguments. A drawing is open, so the two active ones have something to answer.
    for (const char16_t* property : {u"Documents", u"ActiveDocument", u"ActivePage", u"Addons"}) {
        EXPECT_EQ(S_OK, Invoke(m_app, property, DISPATCH_PROPERTYGET))
            << CString(property).ToUtf8();
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Invoke(m_app, property, DISPATCH_METHOD))
            << CString(property).ToUtf8();
    }
}

// A property that cannot answer says why, as the methods do.
TEST_F(VisioMemberKindsTest, APropertyWithNothingToAnswerFailsWithADescription) {
    Start();
    EXCEPINFO info;
    CComVariant result;
    // No drawing was made after Start(), so there is no page to give. DISP_E_EXCEPTION is the
    // general code that sends the caller to info for the reason.
    EXPECT_EQ(DISP_E_EXCEPTION, m_app.GetUnknown()->Invoke(u"ActivePage", DISPATCH_PROPERTYGET,
                                                           nullptr, 0, &result, &info));
    EXPECT_EQ(u"No drawing is open", std::u16string(info.bstrDescription));
    // The strings in info belong to the caller, so they are freed here, after the comparison.
    ClearExcepInfo(info);
    CVisioPage page;
    // The wrapper must pass the refusal on as a failure, not answer success with an unset page.
    EXPECT_TRUE(FAILED(m_app.ActivePage(page)));
}

}  // namespace
