// The wrapper classes over a Visio stand-in served in the test's own process: each operation
// reaches the object's member, empty wrappers fail and empty their outputs, failures carry the
// object's own failure code, and every reference is given back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/visio_model_fixture.h"

namespace {

using daderud_test::VisioModelTest;

std::u16string Text(const CComBSTR& b) {
    return std::u16string(b.view());
}

// One operation that fills a wrapper of type T.
template <class T>
struct Call {
    using Out = T;
    std::function<HRESULT(T&)> f;
};

class VisioWrappersTest : public VisioModelTest {
protected:
    // A blank drawing's first page.
    CVisioPage FirstPage() {
        CVisioDocuments docs;
        EXPECT_EQ(S_OK, Start().Documents(docs));
        CVisioDocument doc;
        EXPECT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        CVisioPages pages;
        EXPECT_EQ(S_OK, doc.Pages(pages));
        CVisioPage page;
        EXPECT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
        return page;
    }
};

TEST_F(VisioWrappersTest, EveryOperationOfAnEmptyWrapperFailsAndEmptiesItsOutput) {
    IDispatch* someObject = Start().GetUnknown();
    const CComVariant one(std::int16_t{1});
    const CComBSTR text(u"x");
    // Each case calls one operation on an empty wrapper with its output filled beforehand and
    // answers the result and whether the output is empty afterwards.
    struct Outcome {
        HRESULT hr;
        bool emptied;
    };
    auto text_out = [](auto call) {
        return [call]() {
            CComBSTR s(u"left over");
            const HRESULT hr = call(s);
            return Outcome{hr, s.Length() == 0};
        };
    };
    auto short_out = [](auto call) {
        return [call]() {
            short n = 7;
            const HRESULT hr = call(n);
            return Outcome{hr, n == 0};
        };
    };
    auto object_out = [someObject](auto call) {
        return [call, someObject]() {
            using Out = typename decltype(call)::Out;
            Out o;
            o.Set(someObject);
            const HRESULT hr = call.f(o);
            return Outcome{hr, !o.IsSet()};
        };
    };
    auto no_out = [](auto call) { return [call]() { return Outcome{call(), true}; }; };
    struct Case {
        const char* what;
        std::function<Outcome()> call;
    };
    const Case cases[] = {
        {"Application.getAddonPaths",
         text_out([](CComBSTR& s) { return CVisioApplication().getAddonPaths(s); })},
        {"Application.putAddonPaths",
         no_out([&] { return CVisioApplication().putAddonPaths(text); })},
        {"Application.Quit", no_out([] { return CVisioApplication().Quit(); })},
        {"Application.Addons", object_out(Call<CVisioAddons>{
                                   [](CVisioAddons& o) { return CVisioApplication().Addons(o); }})},
        {"Application.Documents", object_out(Call<CVisioDocuments>{[](CVisioDocuments& o) {
             return CVisioApplication().Documents(o);
         }})},
        {"Application.ActiveDocument", object_out(Call<CVisioDocument>{[](CVisioDocument& o) {
             return CVisioApplication().ActiveDocument(o);
         }})},
        {"Application.ActivePage", object_out(Call<CVisioPage>{[](CVisioPage& o) {
             return CVisioApplication().ActivePage(o);
         }})},
        {"Addons.getCount", short_out([](short& n) { return CVisioAddons().getCount(n); })},
        {"Addons.Item", object_out(Call<CVisioAddon>{
                            [&](CVisioAddon& o) { return CVisioAddons().Item(one, o); }})},
        {"Addon.getName", text_out([](CComBSTR& s) { return CVisioAddon().getName(s); })},
        {"Addon.Run", no_out([&] { return CVisioAddon().Run(text); })},
        {"Documents.getCount", short_out([](short& n) { return CVisioDocuments().getCount(n); })},
        {"Documents.Item", object_out(Call<CVisioDocument>{
                               [&](CVisioDocument& o) { return CVisioDocuments().Item(one, o); }})},
        {"Documents.Open", object_out(Call<CVisioDocument>{[&](CVisioDocument& o) {
             return CVisioDocuments().Open(text, o);
         }})},
        {"Documents.Add", object_out(Call<CVisioDocument>{
                              [&](CVisioDocument& o) { return CVisioDocuments().Add(text, o); }})},
        {"Document.getFullName",
         text_out([](CComBSTR& s) { return CVisioDocument().getFullName(s); })},
        {"Document.getName", text_out([](CComBSTR& s) { return CVisioDocument().getName(s); })},
        {"Document.Pages",
         object_out(Call<CVisioPages>{[](CVisioPages& o) { return CVisioDocument().Pages(o); }})},
        {"Document.SaveAs", no_out([&] { return CVisioDocument().SaveAs(text); })},
        {"Document.Close", no_out([] { return CVisioDocument().Close(); })},
        {"Pages.getCount", short_out([](short& n) { return CVisioPages().getCount(n); })},
        {"Pages.Item",
         object_out(Call<CVisioPage>{[&](CVisioPage& o) { return CVisioPages().Item(one, o); }})},
        {"Pages.Add",
         object_out(Call<CVisioPage>{[](CVisioPage& o) { return CVisioPages().Add(o); }})},
        {"Page.getName", text_out([](CComBSTR& s) { return CVisioPage().getName(s); })},
        {"Page.putName", no_out([&] { return CVisioPage().putName(text); })},
        {"Page.Shapes",
         object_out(Call<CVisioShapes>{[](CVisioShapes& o) { return CVisioPage().Shapes(o); }})},
        {"Page.PageSheet",
         object_out(Call<CVisioShape>{[](CVisioShape& o) { return CVisioPage().PageSheet(o); }})},
        {"Page.DrawRectangle", object_out(Call<CVisioShape>{[](CVisioShape& o) {
             return CVisioPage().DrawRectangle(0, 0, 1, 1, o);
         }})},
        {"Page.DrawLine", object_out(Call<CVisioShape>{[](CVisioShape& o) {
             return CVisioPage().DrawLine(0, 0, 1, 1, o);
         }})},
        {"Page.GetFormulas", no_out([] {
             std::vector<CComBSTR> f(2);
             const VisioShapeCellAddress a[] = {{1, 1, 1, 0}};
             const HRESULT hr = CVisioPage().GetFormulas(a, f);
             return f.empty() ? hr : S_OK;
         })},
        {"Page.SetFormulas", no_out([&] {
             const VisioShapeCellAddress a[] = {{1, 1, 1, 0}};
             return CVisioPage().SetFormulas(a, std::span<const CComBSTR>(&text, 1));
         })},
        {"Page.DropMany", no_out([&] {
             std::vector<short> ids(2, 7);
             const double xy[] = {1, 1};
             const HRESULT hr = CVisioPage().DropMany(std::span<const CComBSTR>(&text, 1), xy, ids);
             return ids.empty() ? hr : S_OK;
         })},
        {"Page.DropMany (arrays)", no_out([] {
             SAFEARRAY* objects = SafeArrayCreateVector(VT_BSTR, 0, 1);
             SAFEARRAY* xy = SafeArrayCreateVector(VT_R8, 0, 2);
             SAFEARRAY* out = objects;
             const HRESULT hr = CVisioPage().DropMany(objects, xy, &out);
             SafeArrayDestroy(objects);
             SafeArrayDestroy(xy);
             return out == nullptr ? hr : S_OK;
         })},
        {"Page.GetNames", no_out([] {
             std::vector<CComBSTR> names(2);
             const short ids[] = {1};
             const HRESULT hr = CVisioPage().GetNames(ids, names);
             return names.empty() ? hr : S_OK;
         })},
        {"Page.SetNames", no_out([&] {
             const short ids[] = {1};
             return CVisioPage().SetNames(ids, std::span<const CComBSTR>(&text, 1));
         })},
        {"Page.SetTexts", no_out([&] {
             const short ids[] = {1};
             return CVisioPage().SetTexts(ids, std::span<const CComBSTR>(&text, 1));
         })},
        {"Shapes.getCount", short_out([](short& n) { return CVisioShapes().getCount(n); })},
        {"Shapes.Item", object_out(Call<CVisioShape>{
                            [&](CVisioShape& o) { return CVisioShapes().Item(one, o); }})},
        {"Shapes.ItemFromID", object_out(Call<CVisioShape>{
                                  [](CVisioShape& o) { return CVisioShapes().ItemFromID(1, o); }})},
        {"Shape.CellsSRC", object_out(Call<CVisioCell>{
                               [](CVisioCell& o) { return CVisioShape().CellsSRC(1, 1, 0, o); }})},
        {"Shape.getText", text_out([](CComBSTR& s) { return CVisioShape().getText(s); })},
        {"Shape.putText", no_out([&] { return CVisioShape().putText(text); })},
        {"Shape.getName", text_out([](CComBSTR& s) { return CVisioShape().getName(s); })},
        {"Shape.putName", no_out([&] { return CVisioShape().putName(text); })},
        {"Shape.getID", short_out([](short& n) { return CVisioShape().getID(n); })},
        {"Shape.GetFormulas", no_out([] {
             std::vector<CComBSTR> f(2);
             const VisioCellAddress a[] = {{1, 1, 0}};
             const HRESULT hr = CVisioShape().GetFormulas(a, f);
             return f.empty() ? hr : S_OK;
         })},
        {"Shape.GetFormulas (arrays)", no_out([] {
             SAFEARRAY* stream = SafeArrayCreateVector(VT_I2, 0, 3);
             SAFEARRAY* out = stream;
             const HRESULT hr = CVisioShape().GetFormulas(stream, &out);
             SafeArrayDestroy(stream);
             return out == nullptr ? hr : S_OK;
         })},
        {"Shape.SetFormulas", no_out([&] {
             const VisioCellAddress a[] = {{1, 1, 0}};
             return CVisioShape().SetFormulas(a, std::span<const CComBSTR>(&text, 1));
         })},
        {"Cell.getFormula", text_out([](CComBSTR& s) { return CVisioCell().getFormula(s); })},
        {"Cell.putFormula", no_out([&] { return CVisioCell().putFormula(text); })},
    };
    for (const Case& c : cases) {
        const Outcome o = c.call();
        EXPECT_EQ(E_POINTER, o.hr) << c.what;
        EXPECT_TRUE(o.emptied) << c.what;
    }
}

TEST_F(VisioWrappersTest, AddonPathsReadBackAsWritten) {
    CVisioApplication& app = Start();
    CComBSTR paths(u"left over");
    EXPECT_EQ(S_OK, app.getAddonPaths(paths));
    EXPECT_EQ(u"", Text(paths));
    const std::u16string written = u"c:\\prog\\bin;D:\\Other \"x\";\n";
    EXPECT_EQ(S_OK, app.putAddonPaths(CComBSTR(written)));
    EXPECT_EQ(S_OK, app.getAddonPaths(paths));
    EXPECT_EQ(written, Text(paths));
}

TEST_F(VisioWrappersTest, DrawingsPagesShapesAndCells) {
    CVisioApplication& app = Start();
    CVisioDocuments docs;
    ASSERT_EQ(S_OK, app.Documents(docs));
    short count = -1;
    EXPECT_EQ(S_OK, docs.getCount(count));
    EXPECT_EQ(0, count);
    CVisioDocument doc;
    ASSERT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
    EXPECT_EQ(S_OK, docs.getCount(count));
    EXPECT_EQ(1, count);
    CComBSTR name;
    EXPECT_EQ(S_OK, doc.getName(name));
    EXPECT_EQ(u"Drawing1", Text(name));
    EXPECT_EQ(S_OK, doc.getFullName(name));
    EXPECT_EQ(u"", Text(name));

    CVisioDocument byName;
    EXPECT_EQ(S_OK, docs.Item(CComVariant(u"drawing1"), byName));
    CVisioDocument active;
    EXPECT_EQ(S_OK, app.ActiveDocument(active));
    EXPECT_EQ(S_OK, active.getName(name));
    EXPECT_EQ(u"Drawing1", Text(name));

    CVisioPages pages;
    ASSERT_EQ(S_OK, doc.Pages(pages));
    EXPECT_EQ(S_OK, pages.getCount(count));
    EXPECT_EQ(1, count);
    CVisioPage page;
    ASSERT_EQ(S_OK, pages.Item(CComVariant(std::int16_t{1}), page));
    EXPECT_EQ(S_OK, page.getName(name));
    EXPECT_EQ(u"Page-1", Text(name));
    EXPECT_EQ(S_OK, page.putName(CComBSTR(u"Layout")));
    EXPECT_EQ(S_OK, page.getName(name));
    EXPECT_EQ(u"Layout", Text(name));

    CVisioShape box;
    ASSERT_EQ(S_OK, page.DrawRectangle(1, 2, 4, 8, box));
    CVisioShape line;
    ASSERT_EQ(S_OK, page.DrawLine(0, 0, 3, 4, line));
    short id = 0;
    EXPECT_EQ(S_OK, line.getID(id));
    EXPECT_EQ(2, id);
    EXPECT_EQ(S_OK, box.putText(CComBSTR(u"Reactor R-101")));
    EXPECT_EQ(S_OK, box.putName(CComBSTR(u"R101")));
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));
    EXPECT_EQ(S_OK, shapes.getCount(count));
    EXPECT_EQ(2, count);
    CVisioShape found;
    ASSERT_EQ(S_OK, shapes.Item(CComVariant(u"R101"), found));
    EXPECT_EQ(S_OK, found.getText(name));
    EXPECT_EQ(u"Reactor R-101", Text(name));
    EXPECT_EQ(S_OK, shapes.ItemFromID(2, found));
    EXPECT_EQ(S_OK, found.getName(name));
    EXPECT_EQ(u"Sheet.2", Text(name));

    // The rectangle's transform, then a formula written and read back as written.
    CVisioCell cell;
    ASSERT_EQ(S_OK, box.CellsSRC(visSectionObject, visRowXFormOut, visXFormPinX, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"2.5", Text(name));
    ASSERT_EQ(S_OK, box.CellsSRC(visSectionObject, visRowXFormOut, visXFormHeight, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"6", Text(name));
    // A line has its end points (row 4), which a rectangle lacks.
    ASSERT_EQ(S_OK, line.CellsSRC(visSectionObject, 4, 2, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"3", Text(name));
    EXPECT_EQ(E_INVALIDARG, box.CellsSRC(visSectionObject, 4, 2, cell));
    // A cell the shape has but holds no formula reads as its default.
    ASSERT_EQ(S_OK, box.CellsSRC(visSectionObject, visRowFill, visFillPattern, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"1", Text(name));
    for (const char16_t* formula : {u"Sheet.1!Width*2 + 0.5 in", u"", u"=\"quoted\";\n"}) {
        ASSERT_EQ(S_OK, box.CellsSRC(visSectionObject, visRowLine, visLineColor, cell));
        EXPECT_EQ(S_OK, cell.putFormula(CComBSTR(formula)));
        CVisioCell again;
        ASSERT_EQ(S_OK, box.CellsSRC(visSectionObject, visRowLine, visLineColor, again));
        EXPECT_EQ(S_OK, again.getFormula(name));
        EXPECT_EQ(formula, Text(name));
    }

    CVisioShape sheet;
    ASSERT_EQ(S_OK, page.PageSheet(sheet));
    ASSERT_EQ(S_OK, sheet.CellsSRC(visSectionObject, visRowPage, visPageDrawingScale, cell));
    EXPECT_EQ(S_OK, cell.getFormula(name));
    EXPECT_EQ(u"1 in", Text(name));

    CVisioPage second;
    EXPECT_EQ(S_OK, pages.Add(second));
    EXPECT_EQ(S_OK, pages.getCount(count));
    EXPECT_EQ(2, count);
    // A page added is the page shown.
    CVisioPage activePage;
    EXPECT_EQ(S_OK, app.ActivePage(activePage));
    EXPECT_EQ(S_OK, activePage.getName(name));
    EXPECT_EQ(u"Page-2", Text(name));

    EXPECT_EQ(S_OK, doc.Close());
    EXPECT_EQ(S_OK, docs.getCount(count));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(FAILED(doc.getName(name)));
    EXPECT_EQ(0u, name.Length());
    EXPECT_EQ(std::vector<std::u16string>({u"Drawing1 - Visio", u"Visio"}), m_titles);
}

TEST_F(VisioWrappersTest, AFailedCallAnswersTheObjectsCodeAndEmptiesTheOutput) {
    CVisioPage page = FirstPage();
    CVisioShape box;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, box));
    CVisioCell cell;
    ASSERT_EQ(S_OK, box.CellsSRC(1, 1, 0, cell));
    // A cell the shape does not have: the object's own code, and the cell wrapper emptied.
    EXPECT_EQ(E_INVALIDARG, box.CellsSRC(1, 99, 0, cell));
    EXPECT_FALSE(cell.IsSet());
    EXPECT_EQ(E_INVALIDARG, box.CellsSRC(1, visRowPage, visPageWidth, cell));

    CVisioAddons addons;
    ASSERT_EQ(S_OK, m_app.Addons(addons));
    CVisioAddon addon;
    addon.Set(box.GetUnknown());
    EXPECT_EQ(DISP_E_BADINDEX, addons.Item(CComVariant(u"Daderud 38.0 EquipmentDiagrams"), addon));
    EXPECT_FALSE(addon.IsSet());
    short count = 5;
    EXPECT_EQ(S_OK, addons.getCount(count));
    EXPECT_EQ(0, count);

    CVisioDocuments docs;
    ASSERT_EQ(S_OK, m_app.Documents(docs));
    CVisioDocument doc;
    EXPECT_EQ(MakeHResult(0x80070002), docs.Open(CComBSTR(u"Z:\\no\\such\\drawing.vsd"), doc));
    EXPECT_FALSE(doc.IsSet());
}

TEST_F(VisioWrappersTest, BulkFormulasRoundTripOnAShapeAndAcrossAPage) {
    CVisioPage page = FirstPage();
    CVisioShape a;
    CVisioShape b;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, a));
    ASSERT_EQ(S_OK, page.DrawRectangle(2, 2, 3, 3, b));

    const VisioCellAddress cells[] = {{1, 1, 0}, {1, 1, 1}, {1, 12, 0}, {1, 3, 2}, {1, 2, 1}};
    const std::vector<CComBSTR> written = {CComBSTR(u"1 in"), CComBSTR(u"Width*0.25"),
                                           CComBSTR(u""), CComBSTR(u"9"),
                                           CComBSTR(u"RGB(255,0,0)")};
    ASSERT_EQ(S_OK, a.SetFormulas(cells, written));
    std::vector<CComBSTR> read;
    ASSERT_EQ(S_OK, a.GetFormulas(cells, read));
    ASSERT_EQ(written.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(written[i].view(), read[i].view()) << i;
        // The single-cell call sees the same formula.
        CVisioCell cell;
        ASSERT_EQ(S_OK, a.CellsSRC(cells[i].section, cells[i].row, cells[i].column, cell));
        CComBSTR one;
        EXPECT_EQ(S_OK, cell.getFormula(one));
        EXPECT_EQ(written[i].view(), one.view());
    }

    // A page addresses cells of several shapes, its own sheet as shape 0.
    const VisioShapeCellAddress across[] = {{2, 1, 1, 0}, {0, 1, 10, 0}, {1, 1, 1, 1}};
    const std::vector<CComBSTR> more = {CComBSTR(u"7 in"), CComBSTR(u"297 mm"),
                                        CComBSTR(u"PinY+1")};
    ASSERT_EQ(S_OK, page.SetFormulas(across, more));
    ASSERT_EQ(S_OK, page.GetFormulas(across, read));
    ASSERT_EQ(3u, read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(more[i].view(), read[i].view()) << i;
    }
    CVisioShape sheet;
    ASSERT_EQ(S_OK, page.PageSheet(sheet));
    const VisioCellAddress width[] = {{1, 10, 0}};
    ASSERT_EQ(S_OK, sheet.GetFormulas(width, read));
    EXPECT_EQ(u"297 mm", Text(read[0]));

    // The array forms pass Visio's arrays.
    SAFEARRAY* stream = SafeArrayCreateVector(VT_I2, 0, 6);
    const std::int16_t numbers[] = {1, 1, 0, 1, 1, 1};
    for (LONG i = 0; i < 6; ++i) {
        SafeArrayPutElement(stream, &i, &numbers[i]);
    }
    SAFEARRAY* formulas = nullptr;
    ASSERT_EQ(S_OK, b.GetFormulas(stream, &formulas));
    ASSERT_NE(nullptr, formulas);
    EXPECT_EQ(VT_VARIANT, formulas->vt);
    ASSERT_EQ(2u, formulas->cElements);
    // b's pin: x written through the page above, y as drawn.
    EXPECT_EQ(u"7 in", std::u16string(static_cast<VARIANT*>(formulas->pvData)[0].bstrVal));
    EXPECT_EQ(u"2.5", std::u16string(static_cast<VARIANT*>(formulas->pvData)[1].bstrVal));
    ASSERT_EQ(S_OK, a.SetFormulas(stream, formulas, visSetBlastGuards));
    ASSERT_EQ(S_OK, a.GetFormulas(cells, read));
    EXPECT_EQ(u"7 in", Text(read[0]));
    EXPECT_EQ(u"2.5", Text(read[1]));
    SafeArrayDestroy(formulas);
    SafeArrayDestroy(stream);
}

TEST_F(VisioWrappersTest, ABulkWriteWithOneBadAddressWritesNothing) {
    CVisioPage page = FirstPage();
    CVisioShape a;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, a));
    const VisioCellAddress cells[] = {{1, 1, 0}, {1, 50, 0}};
    const std::vector<CComBSTR> written = {CComBSTR(u"9 in"), CComBSTR(u"1")};
    EXPECT_EQ(E_INVALIDARG, a.SetFormulas(cells, written));
    std::vector<CComBSTR> read(3);
    EXPECT_EQ(E_INVALIDARG, a.GetFormulas(cells, read));
    EXPECT_TRUE(read.empty());
    const VisioCellAddress good[] = {{1, 1, 0}};
    ASSERT_EQ(S_OK, a.GetFormulas(good, read));
    EXPECT_EQ(u"0.5", Text(read[0]));

    // Streams that are not whole addresses, and formulas that do not match them.
    const VisioShapeCellAddress noShape[] = {{9, 1, 1, 0}};
    EXPECT_EQ(E_INVALIDARG, page.GetFormulas(noShape, read));
    EXPECT_EQ(E_INVALIDARG, a.SetFormulas(good, written));
    SAFEARRAY* partial = SafeArrayCreateVector(VT_I2, 0, 4);
    SAFEARRAY* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, a.GetFormulas(partial, &out));
    EXPECT_EQ(nullptr, out);
    SafeArrayDestroy(partial);
}

// Many shapes dropped, named and given texts in one call each, as the same shapes drawn one
// by one would be: the numbers Visio answers come after the shapes already there.
TEST_F(VisioWrappersTest, ShapesAreDroppedNamedAndGivenTextsManyAtATime) {
    CVisioPage page = FirstPage();
    CVisioShape first;
    ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 2, 2, first));
    const std::vector<CComBSTR> masters = {CComBSTR(u"Rectangle"), CComBSTR(u"Line"),
                                           CComBSTR(u"rectangle")};
    const double xy[] = {3, 4, 0.5, 0, -1.25, 7.5};
    std::vector<short> ids;
    ASSERT_EQ(S_OK, page.DropMany(masters, xy, ids));
    EXPECT_EQ(std::vector<short>({2, 3, 4}), ids);

    const short named[] = {4, 2};
    const std::vector<CComBSTR> names = {CComBSTR(u"Equipment.9"), CComBSTR(u"Title")};
    ASSERT_EQ(S_OK, page.SetNames(named, names));
    const std::vector<CComBSTR> texts = {CComBSTR(u"R-101\nReactor"), CComBSTR(u"")};
    ASSERT_EQ(S_OK, page.SetTexts(named, texts));
    const short all[] = {0, 1, 2, 3, 4};
    std::vector<CComBSTR> read;
    ASSERT_EQ(S_OK, page.GetNames(all, read));
    ASSERT_EQ(5u, read.size());
    EXPECT_EQ(u"ThePage", Text(read[0]));
    EXPECT_EQ(u"Sheet.1", Text(read[1]));
    EXPECT_EQ(u"Title", Text(read[2]));
    EXPECT_EQ(u"Sheet.3", Text(read[3]));
    EXPECT_EQ(u"Equipment.9", Text(read[4]));

    // Each shape as the single calls see it: where it was dropped, with its text.
    CVisioShapes shapes;
    ASSERT_EQ(S_OK, page.Shapes(shapes));
    CVisioShape shape;
    ASSERT_EQ(S_OK, shapes.ItemFromID(4, shape));
    CComBSTR text;
    EXPECT_EQ(S_OK, shape.getText(text));
    EXPECT_EQ(u"R-101\nReactor", Text(text));
    const VisioCellAddress box[] = {{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}};
    ASSERT_EQ(S_OK, shape.GetFormulas(box, read));
    EXPECT_EQ(
        (std::vector<std::u16string>{u"-1.25", u"7.5", u"1", u"1"}),
        (std::vector<std::u16string>{Text(read[0]), Text(read[1]), Text(read[2]), Text(read[3])}));
    ASSERT_EQ(S_OK, shapes.ItemFromID(3, shape));
    const VisioCellAddress ends[] = {{1, 4, 0}, {1, 4, 1}, {1, 4, 2}, {1, 4, 3}};
    ASSERT_EQ(S_OK, shape.GetFormulas(ends, read));
    EXPECT_EQ(
        (std::vector<std::u16string>{u"0", u"0", u"1", u"0"}),
        (std::vector<std::u16string>{Text(read[0]), Text(read[1]), Text(read[2]), Text(read[3])}));

    // The array forms pass Visio's arrays and answer a new one.
    SAFEARRAY* objects = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    const CComVariant line(u"Line");
    const LONG at[] = {0, 1};
    ASSERT_EQ(S_OK, SafeArrayPutElement(objects, &at[0], &line));
    SAFEARRAY* points = SafeArrayCreateVector(VT_R8, 0, 2);
    const double y = 2;
    ASSERT_EQ(S_OK, SafeArrayPutElement(points, &at[1], &y));
    SAFEARRAY* numbers = nullptr;
    ASSERT_EQ(S_OK, page.DropMany(objects, points, &numbers));
    ASSERT_NE(nullptr, numbers);
    EXPECT_EQ(VT_I2, numbers->vt);
    ASSERT_EQ(1u, numbers->cElements);
    EXPECT_EQ(5, static_cast<const short*>(numbers->pvData)[0]);
    SAFEARRAY* got = nullptr;
    ASSERT_EQ(S_OK, page.GetNames(numbers, &got));
    ASSERT_NE(nullptr, got);
    EXPECT_EQ(u"Sheet.5", std::u16string(static_cast<VARIANT*>(got->pvData)[0].bstrVal));
    SafeArrayDestroy(got);
    SafeArrayDestroy(numbers);
    SafeArrayDestroy(points);
    SafeArrayDestroy(objects);
}

// What the wrappers refuse without calling Visio, and what Visio refuses, each with its code
// and nothing changed.
TEST_F(VisioWrappersTest, BulkShapeCallsRefuseWhatDoesNotMatch) {
    CVisioPage page = FirstPage();
    const CComBSTR rectangle(u"Rectangle");
    const double one[] = {1, 1};
    const double three[] = {1, 1, 1};
    std::vector<short> ids(3, 9);
    EXPECT_EQ(E_INVALIDARG, page.DropMany({}, {}, ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(E_INVALIDARG, page.DropMany(std::span<const CComBSTR>(&rectangle, 1), three, ids));
    const CComBSTR circle(u"Circle");
    EXPECT_EQ(E_INVALIDARG, page.DropMany(std::span<const CComBSTR>(&circle, 1), one, ids));
    ASSERT_EQ(S_OK, page.DropMany(std::span<const CComBSTR>(&rectangle, 1), one, ids));
    EXPECT_EQ(std::vector<short>{1}, ids);

    const CComBSTR name(u"Name");
    const short missing[] = {1, 2};
    const std::vector<CComBSTR> two = {name, name};
    std::vector<CComBSTR> read(1);
    EXPECT_EQ(E_INVALIDARG, page.GetNames(missing, read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(E_INVALIDARG, page.SetNames(missing, two));
    EXPECT_EQ(E_INVALIDARG, page.SetTexts(missing, two));
    const short sheet[] = {0};
    EXPECT_EQ(E_ACCESSDENIED, page.SetNames(sheet, std::span<const CComBSTR>(&name, 1)));
    EXPECT_EQ(E_ACCESSDENIED, page.SetTexts(sheet, std::span<const CComBSTR>(&name, 1)));
    const short shape[] = {1};
    EXPECT_EQ(E_INVALIDARG, page.SetNames(shape, two));
    EXPECT_EQ(E_INVALIDARG, page.GetNames({}, read));
    ASSERT_EQ(S_OK, page.GetNames(shape, read));
    EXPECT_EQ(u"Sheet.1", Text(read[0]));
}

TEST_F(VisioWrappersTest, WrappersGiveBackEveryReference) {
    {
        CVisioPage page = FirstPage();
        CVisioShape box;
        ASSERT_EQ(S_OK, page.DrawRectangle(0, 0, 1, 1, box));
        const long before = visio_standin::CServedObject::LiveObjects();
        CVisioCell cell;
        ASSERT_EQ(S_OK, box.CellsSRC(1, 1, 0, cell));
        EXPECT_EQ(before + 1, visio_standin::CServedObject::LiveObjects());
        // Another object in the same wrapper lets the first one go.
        ASSERT_EQ(S_OK, box.CellsSRC(1, 1, 1, cell));
        EXPECT_EQ(before + 1, visio_standin::CServedObject::LiveObjects());
        {
            const CVisioCell copy = cell;
            CVisioCell moved = std::move(cell);
            EXPECT_TRUE(copy.IsSet());
            EXPECT_FALSE(cell.IsSet());
            EXPECT_EQ(before + 1, visio_standin::CServedObject::LiveObjects());
        }
        EXPECT_EQ(before, visio_standin::CServedObject::LiveObjects());
        // A failed call lets go of what the output held.
        ASSERT_EQ(S_OK, box.CellsSRC(1, 1, 1, cell));
        EXPECT_TRUE(FAILED(box.CellsSRC(7, 7, 7, cell)));
        EXPECT_EQ(before, visio_standin::CServedObject::LiveObjects());
    }
    m_app.Release();
    // Only the fixture's check is left: no served object may be alive now.
    EXPECT_EQ(0, visio_standin::CServedObject::LiveObjects());
}

TEST_F(VisioWrappersTest, QuitClosesTheDrawingsAndAsksTheProgramToQuit) {
    CVisioPage page = FirstPage();
    EXPECT_EQ(S_OK, m_app.Quit());
    EXPECT_EQ(1, m_quits);
    EXPECT_TRUE(m_server->documents().empty());
    EXPECT_EQ(1u, LogLines("quit").size());
}

}  // namespace
