#include "standins/visio/served_shape.h"

#include <vector>

#include "platform/afx/cstring.h"

namespace visio_standin {

namespace {

std::u16string NoCell(CellKey key) {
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
    std::shared_ptr<ShapeData> shape;
    CellKey key;
};

HRESULT Resolve(const std::vector<short>& stream, std::size_t width, const ResolveCell& resolve,
                std::vector<Target>& targets, EXCEPINFO* error) {
    targets.clear();
    for (std::size_t i = 0; i < stream.size(); i += width) {
        Target t;
        t.shape = resolve(stream.data() + i, t.key);
        if (t.shape == nullptr) {
            return FailCall(error, u"No shape has the number given", E_INVALIDARG);
        }
        if (!t.shape->HasCell(t.key)) {
            return FailCall(error, NoCell(t.key), E_INVALIDARG);
        }
        targets.push_back(std::move(t));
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
        PutText(&items[i], targets[i].shape->Formula(targets[i].key));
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
        targets[i].shape->SetFormula(targets[i].key, std::move(texts[i]));
    }
    return S_OK;
}

CServedCell::CServedCell(std::shared_ptr<VisioServer> server, std::shared_ptr<ShapeData> shape,
                         CellKey key)
    : CServedObject(std::move(server), "Cell"), m_shape(std::move(shape)), m_key(key) {
    AddProperty(
        u"Formula",
        [this](VARIANT* result) {
            PutText(result, m_shape->Formula(m_key));
            return S_OK;
        },
        [this](const VARIANT& value) {
            std::u16string formula;
            const HRESULT hr = ArgText(value, formula);
            if (SUCCEEDED(hr)) {
                m_shape->SetFormula(m_key, std::move(formula));
            }
            return hr;
        });
    AddProperty(u"Section", [this](VARIANT* result) {
        PutShort(result, m_key.section);
        return S_OK;
    });
    AddProperty(u"Row", [this](VARIANT* result) {
        PutShort(result, m_key.row);
        return S_OK;
    });
    AddProperty(u"Column", [this](VARIANT* result) {
        PutShort(result, m_key.column);
        return S_OK;
    });
}

CServedShape::CServedShape(std::shared_ptr<VisioServer> server, std::shared_ptr<ShapeData> shape)
    : CServedObject(std::move(server), "Shape"), m_shape(std::move(shape)) {
    AddProperty(u"ID", [this](VARIANT* result) {
        PutShort(result, m_shape->id());
        return S_OK;
    });
    auto textProperty = [this](std::u16string ShapeData::*field) {
        return std::make_pair(Getter([this, field](VARIANT* result) {
                                  PutText(result, (*m_shape).*field);
                                  return S_OK;
                              }),
                              Setter([this, field](const VARIANT& value) {
                                  std::u16string text;
                                  const HRESULT hr = ArgText(value, text);
                                  if (SUCCEEDED(hr)) {
                                      (*m_shape).*field = std::move(text);
                                  }
                                  return hr;
                              }));
    };
    auto [getName, putName] = textProperty(&ShapeData::name);
    AddProperty(u"Name", getName, putName);
    auto [getText, putText] = textProperty(&ShapeData::text);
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
        const CellKey key{static_cast<short>(at[0]), static_cast<short>(at[1]),
                          static_cast<short>(at[2])};
        if (!m_shape->HasCell(key)) {
            return FailCall(error, NoCell(key), E_INVALIDARG);
        }
        CComPtr<IDispatch> cell;
        cell.Attach(new CServedCell(serverPtr(), m_shape, key));
        PutObject(result, cell.get());
        return S_OK;
    });
    const ResolveCell own = [this](const short* address, CellKey& key) {
        key = CellKey{address[0], address[1], address[2]};
        return m_shape;
    };
    AddMethod(u"GetFormulas", [own](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return GetFormulasCall(args, result, error, 3, own);
    });
    AddMethod(u"SetFormulas", [own](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        (void)result;
        return SetFormulasCall(args, error, 3, own);
    });
}

}  // namespace visio_standin
