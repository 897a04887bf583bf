#include "standins/visio/served_shape.h"

#include <vector>

#include "platform/afx/cstring.h"

namespace visio_standin {

namespace {

std::u16string NoCell(CellAddress key) {
    CString text;
    text.Format(u"The shape has no cell at section %d, row %d, column %d", key.section, key.row,
                key.column);
    return text.str();
}

// The numbers of an address stream.
HRESULT StreamOf(const VARIANT& arg, std::size_t width, std::vector<short>& stream) {
    if ((arg.vt & VT_ARRAY) == 0 || arg.parray == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    const SAFEARRAY& array = *arg.parray;
    stream.clear();
    for (ULONG i = 0; i < array.cElements; ++i) {
        LONG value = 0;
        switch (array.vt) {
            case VT_I2:
                value = static_cast<const std::int16_t*>(array.pvData)[i];
                break;
            case VT_I4:
                value = static_cast<const LONG*>(array.pvData)[i];
                break;
            case VT_VARIANT:
                if (FAILED(ArgLong(static_cast<const VARIANT*>(array.pvData)[i], value))) {
                    return DISP_E_TYPEMISMATCH;
                }
                break;
            default:
                return DISP_E_TYPEMISMATCH;
        }
        if (value < -32768 || value > 32767) {
            return E_INVALIDARG;
        }
        stream.push_back(static_cast<short>(value));
    }
    if (stream.empty() || stream.size() % width != 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT TextsOf(const VARIANT& arg, std::vector<std::u16string>& texts) {
    if ((arg.vt & VT_ARRAY) == 0 || arg.parray == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    const SAFEARRAY& array = *arg.parray;
    texts.clear();
    for (ULONG i = 0; i < array.cElements; ++i) {
        std::u16string text;
        if (array.vt == VT_VARIANT) {
            if (FAILED(ArgText(static_cast<const VARIANT*>(array.pvData)[i], text))) {
                return DISP_E_TYPEMISMATCH;
            }
        } else if (array.vt == VT_BSTR) {
            const BSTR item = static_cast<const BSTR*>(array.pvData)[i];
            text.assign(item == nullptr ? u"" : item, SysStringLen(item));
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        texts.push_back(std::move(text));
    }
    return S_OK;
}

struct Target {
    SheetRef sheet;
    CellAddress key;
};

HRESULT Resolve(const std::vector<short>& stream, std::size_t width, const ResolveCell& resolve,
                std::vector<Target>& targets, EXCEPINFO* error) {
    targets.clear();
    for (std::size_t i = 0; i < stream.size(); i += width) {
        CellAddress key;
        std::optional<SheetRef> sheet = resolve(stream.data() + i, key);
        if (!sheet) {
            return FailCall(error, u"No shape has the number given", E_INVALIDARG);
        }
        if (!sheet->HasCell(key)) {
            return FailCall(error, NoCell(key), E_INVALIDARG);
        }
        targets.push_back(Target{std::move(*sheet), key});
    }
    return S_OK;
}

}  // namespace

HRESULT GetFormulasCall(DispatchArgs args, VARIANT* result, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve) {
    if (args.size() != 1) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<short> stream;
    HRESULT hr = StreamOf(args[0], width, stream);
    if (FAILED(hr)) {
        return FailCall(error, u"The cell stream is not an array of whole addresses", hr);
    }
    std::vector<Target> targets;
    hr = Resolve(stream, width, resolve, targets, error);
    if (FAILED(hr)) {
        return hr;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(targets.size()));
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    auto* items = static_cast<VARIANT*>(array->pvData);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        PutText(&items[i], Utf16(targets[i].sheet.Formula(targets[i].key)));
    }
    if (result != nullptr) {
        VariantClear(result);
        result->vt = VT_ARRAY | VT_VARIANT;
        result->parray = array;
    } else {
        SafeArrayDestroy(array);
    }
    return S_OK;
}

HRESULT SetFormulasCall(DispatchArgs args, EXCEPINFO* error, std::size_t width,
                        const ResolveCell& resolve) {
    if (args.size() < 2 || args.size() > 3) {
        return DISP_E_BADPARAMCOUNT;
    }
    std::vector<short> stream;
    std::vector<std::u16string> texts;
    HRESULT hr = StreamOf(args[0], width, stream);
    if (FAILED(hr)) {
        return FailCall(error, u"The cell stream is not an array of whole addresses", hr);
    }
    hr = TextsOf(args[1], texts);
    if (FAILED(hr) || texts.size() * width != stream.size()) {
        return FailCall(error, u"The formulas do not match the cell stream", E_INVALIDARG);
    }
    if (args.size() == 3) {
        LONG flags = 0;
        if (FAILED(ArgLong(args[2], flags))) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    std::vector<Target> targets;
    hr = Resolve(stream, width, resolve, targets, error);
    if (FAILED(hr)) {
        return hr;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i].sheet.SetFormula(targets[i].key, Utf8(texts[i]));
    }
    return S_OK;
}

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
            if (SUCCEEDED(hr)) {
                m_sheet.SetFormula(m_address, Utf8(formula));
            }
            return hr;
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
    AddMethod(u"CellsSRC", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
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
            return FailCall(error, NoCell(key), E_INVALIDARG);
        }
        PutNew<CServedCell>(result, serverPtr(), m_sheet, key);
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
