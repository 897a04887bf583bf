#include "standins/visio/served_shape.h"

#include "standins/visio/drawing/geometry.h"
#include "standins/visio/served_bulk.h"

namespace visio_standin {

CServedCell::CServedCell(std::shared_ptr<VisioServer> server, SheetRef sheet, CellAddress address)
    : CServedObject(std::move(server), "Cell"), m_sheet(std::move(sheet)), m_address(address) {
    AddProperty(
        u"Formula",
        [this](VARIANT* result) {
            PutText(result, Utf16(m_sheet.Formula(m_address)));
            return S_OK;
        },
        [this](const VARIANT& value) {
            std::u16string formula;
            const HRESULT hr = ArgText(value, formula);
            if (FAILED(hr)) {
                return hr;
            }
            std::string text = Utf8(formula);
            if (!m_sheet.Takes(m_address, text)) {
                return E_INVALIDARG;
            }
            m_sheet.SetFormula(m_address, std::move(text));
            return S_OK;
        });
    AddProperty(u"Section", [this](VARIANT* result) {
        PutShort(result, m_address.section);
        return S_OK;
    });
    AddProperty(u"Row", [this](VARIANT* result) {
        PutShort(result, m_address.row);
        return S_OK;
    });
    AddProperty(u"Column", [this](VARIANT* result) {
        PutShort(result, m_address.column);
        return S_OK;
    });
}

CServedShape::CServedShape(std::shared_ptr<VisioServer> server, SheetRef sheet)
    : CServedObject(std::move(server), "Shape"), m_sheet(std::move(sheet)) {
    AddProperty(u"ID", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_sheet.id()));
        return S_OK;
    });
    // The name and the text of a shape; the page's sheet is "ThePage" and has no text.
    auto textProperty = [this](std::string drawing::DrawingShape::*field, const char16_t* sheet) {
        return std::make_pair(
            Getter([this, field, sheet](VARIANT* result) {
                const drawing::DrawingShape* shape = m_sheet.shape();
                PutText(result, shape == nullptr ? std::u16string(sheet) : Utf16(shape->*field));
                return S_OK;
            }),
            Setter([this, field](const VARIANT& value) {
                std::u16string text;
                HRESULT hr = ArgText(value, text);
                drawing::DrawingShape* shape = m_sheet.shape();
                if (SUCCEEDED(hr) && shape == nullptr) {
                    hr = E_ACCESSDENIED;
                }
                if (SUCCEEDED(hr)) {
                    shape->*field = Utf8(text);
                }
                return hr;
            }));
    };
    auto [getName, putName] = textProperty(&drawing::DrawingShape::name, u"ThePage");
    AddProperty(u"Name", getName, putName);
    auto [getText, putText] = textProperty(&drawing::DrawingShape::text, u"");
    AddProperty(u"Text", getText, putText);
    AddIndexedProperty(u"CellsSRC", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 3) {
            return DISP_E_BADPARAMCOUNT;
        }
        LONG at[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (FAILED(ArgLong(args[i], at[i])) || at[i] < -32768 || at[i] > 32767) {
                return DISP_E_TYPEMISMATCH;
            }
        }
        const CellAddress key{static_cast<short>(at[0]), static_cast<short>(at[1]),
                              static_cast<short>(at[2])};
        if (!m_sheet.HasCell(key)) {
            return FailCall(error, NoCellDescription(key), E_INVALIDARG);
        }
        PutNew<CServedCell>(result, serverPtr(), m_sheet, key);
        return S_OK;
    });
    // The rows of the shape's geometry: AddRows(section, row, tag, count) inserts vertex rows
    // before row (visRowLast, -2, or the row count: after the last) and answers the first new
    // row's number; RowCount(section) and RowType(section, row) read them.
    const auto shorts = [](DispatchArgs args, std::size_t count, LONG* out) {
        if (args.size() != count) {
            return DISP_E_BADPARAMCOUNT;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (FAILED(ArgLong(args[i], out[i])) || out[i] < -32768 || out[i] > 32767) {
                return DISP_E_TYPEMISMATCH;
            }
        }
        return S_OK;
    };
    AddMethod(u"AddRows", [this, shorts](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        LONG at[4] = {};
        if (const HRESULT hr = shorts(args, 4, at); FAILED(hr)) {
            return hr;
        }
        drawing::DrawingShape* shape = m_sheet.shape();
        if (shape == nullptr || at[0] != drawing::kSectionGeometry) {
            return FailCall(error, u"Rows are added to a shape's geometry section only",
                            E_INVALIDARG);
        }
        const auto rows = static_cast<LONG>(drawing::GeometryTags(*shape).size());
        const LONG row = at[1] == -2 ? rows : at[1];
        if (!drawing::AddGeometryRows(*shape, static_cast<short>(row), static_cast<short>(at[2]),
                                      static_cast<short>(at[3]))) {
            return FailCall(error, u"No such rows can be added there", E_INVALIDARG);
        }
        PutShort(result, static_cast<std::int16_t>(row));
        return S_OK;
    });
    AddMethod(u"RowCount", [this, shorts](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        LONG at[1] = {};
        if (const HRESULT hr = shorts(args, 1, at); FAILED(hr)) {
            return hr;
        }
        const drawing::DrawingShape* shape = m_sheet.shape();
        if (at[0] != drawing::kSectionGeometry) {
            return FailCall(error, u"Rows are counted in geometry sections only", E_INVALIDARG);
        }
        PutShort(result, shape == nullptr
                             ? std::int16_t{0}
                             : static_cast<std::int16_t>(drawing::GeometryTags(*shape).size()));
        return S_OK;
    });
    AddMethod(u"RowType", [this, shorts](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        LONG at[2] = {};
        if (const HRESULT hr = shorts(args, 2, at); FAILED(hr)) {
            return hr;
        }
        const drawing::DrawingShape* shape = m_sheet.shape();
        const std::vector<short> none;
        const std::vector<short>& tags = shape == nullptr ? none : drawing::GeometryTags(*shape);
        if (at[0] != drawing::kSectionGeometry || at[1] < 0 ||
            static_cast<std::size_t>(at[1]) >= tags.size()) {
            return FailCall(error, u"The shape has no such row", E_INVALIDARG);
        }
        PutShort(result, tags[static_cast<std::size_t>(at[1])]);
        return S_OK;
    });
    const ResolveCell own = [this](const short* address, CellAddress& key) {
        key = CellAddress{address[0], address[1], address[2]};
        return std::optional<SheetRef>(m_sheet);
    };
    AddMethod(u"GetFormulas", [own](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return GetFormulasCall(args, result, error, 3, own);
    });
    AddMethod(u"SetFormulas", [own](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        return SetFormulasCall(args, error, 3, own);
    });
}

}  // namespace visio_standin
