// A local server (LocalServer32) for the Windows benchmarks, built from the platform's own
// CDispatchObject, that serves the members of the Visio stand-in the benchmarks call, with the
// same names and arguments: started by COM with -Embedding, it registers its class object and its
// running object as Visio's and serves until Quit.
//
//   Application (answers IVApplication too): AddonPaths (read and written), ActivePage,
//                ProcessID, Quit
//   Page:        DrawRectangle(x1, y1, x2, y2) -> Shape; GetFormulas(cells) and
//                SetFormulas(cells, formulas[, flags]), cells a VT_I2 array of (shape number,
//                section, row, column) quadruples, formulas a VT_VARIANT (or VT_BSTR) array of
//                texts; GetFormulas answers a VT_VARIANT array of VT_BSTR formulas
//   Shape:       ID, CellsSRC(section, row, column) -> Cell
//   Cell:        Formula (read and written)
// A cell that was never written holds the formula "0". Every argument is checked first; a bad
// one answers DISP_E_TYPEMISMATCH or E_INVALIDARG.
// Usage: visio_bench_server.exe -Embedding

#include <process.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/variant.h"
#include "src/visio/visio_unknown.h"
#include "tests/windows/application_factory.h"

namespace {

// The cells of the page's shapes: (shape, section, row, column) -> formula.
using CellKey = std::tuple<short, short, short, short>;
using Cells = std::map<CellKey, std::u16string>;

class Cell final : public CDispatchObject {
public:
    Cell(std::shared_ptr<Cells> cells, CellKey key) : m_cells(std::move(cells)), m_key(key) {
        AddProperty(
            u"Formula",
            [this](VARIANT* result) {
                const auto it = m_cells->find(m_key);
                PutText(result, it == m_cells->end() ? std::u16string(u"0") : it->second);
                return S_OK;
            },
            [this](const VARIANT& value) { return ArgText(value, (*m_cells)[m_key]); });
    }

private:
    std::shared_ptr<Cells> m_cells;
    CellKey m_key;
};

class Shape final : public CDispatchObject {
public:
    Shape(std::shared_ptr<Cells> cells, short id) : m_cells(std::move(cells)), m_id(id) {
        AddProperty(u"ID", [this](VARIANT* result) {
            result->vt = VT_I2;
            result->iVal = m_id;
            return S_OK;
        });
        AddMethod(u"CellsSRC", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            LONG at[3] = {};
            if (args.size() != 3) {
                return DISP_E_BADPARAMCOUNT;
            }
            for (std::size_t i = 0; i < 3; ++i) {
                if (FAILED(ArgLong(args[i], at[i]))) {
                    return DISP_E_TYPEMISMATCH;
                }
            }
            CComPtr<IDispatch> cell;
            cell.Attach(
                new Cell(m_cells, CellKey{m_id, static_cast<short>(at[0]),
                                          static_cast<short>(at[1]), static_cast<short>(at[2])}));
            PutObject(result, cell.get());
            return S_OK;
        });
    }

private:
    std::shared_ptr<Cells> m_cells;
    short m_id;
};

// The addresses of a cell stream, four numbers a cell.
HRESULT StreamOf(const VARIANT& v, std::vector<CellKey>& keys) {
    if (v.vt != (VT_ARRAY | VT_I2) || v.parray == nullptr || v.parray->cElements == 0 ||
        v.parray->cElements % 4 != 0) {
        return v.vt == (VT_ARRAY | VT_I2) ? E_INVALIDARG : DISP_E_TYPEMISMATCH;
    }
    const auto* n = static_cast<const short*>(v.parray->pvData);
    for (ULONG i = 0; i < v.parray->cElements; i += 4) {
        keys.emplace_back(n[i], n[i + 1], n[i + 2], n[i + 3]);
    }
    return S_OK;
}

class Page final : public CDispatchObject {
public:
    Page() : m_cells(std::make_shared<Cells>()) {
        AddMethod(u"DrawRectangle", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            if (args.size() != 4) {
                return DISP_E_BADPARAMCOUNT;
            }
            CComPtr<IDispatch> shape;
            shape.Attach(new Shape(m_cells, ++m_shapes));
            PutObject(result, shape.get());
            return S_OK;
        });
        AddMethod(u"GetFormulas", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
            std::vector<CellKey> keys;
            if (args.size() != 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            if (const HRESULT hr = StreamOf(args[0], keys); FAILED(hr)) {
                return hr;
            }
            SAFEARRAY* formulas = SafeArrayCreateVector(VT_VARIANT, 0, keys.size());
            auto* items = static_cast<VARIANT*>(formulas->pvData);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const auto it = m_cells->find(keys[i]);
                PutText(&items[i], it == m_cells->end() ? std::u16string(u"0") : it->second);
            }
            result->vt = VT_ARRAY | VT_VARIANT;
            result->parray = formulas;
            return S_OK;
        });
        AddMethod(u"SetFormulas", [this](DispatchArgs args, VARIANT*, EXCEPINFO*) {
            std::vector<CellKey> keys;
            if (args.size() != 2 && args.size() != 3) {
                return DISP_E_BADPARAMCOUNT;
            }
            if (const HRESULT hr = StreamOf(args[0], keys); FAILED(hr)) {
                return hr;
            }
            const VARIANT& texts = args[1];
            if ((texts.vt != (VT_ARRAY | VT_VARIANT) && texts.vt != (VT_ARRAY | VT_BSTR)) ||
                texts.parray == nullptr) {
                return DISP_E_TYPEMISMATCH;
            }
            if (texts.parray->cElements != keys.size()) {
                return E_INVALIDARG;
            }
            std::vector<std::u16string> formulas(keys.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (texts.vt == (VT_ARRAY | VT_BSTR)) {
                    const BSTR text = static_cast<const BSTR*>(texts.parray->pvData)[i];
                    formulas[i].assign(text == nullptr ? u"" : text, SysStringLen(text));
                } else if (FAILED(ArgText(static_cast<const VARIANT*>(texts.parray->pvData)[i],
                                          formulas[i]))) {
                    return DISP_E_TYPEMISMATCH;
                }
            }
            for (std::size_t i = 0; i < keys.size(); ++i) {
                (*m_cells)[keys[i]] = std::move(formulas[i]);
            }
            return S_OK;
        });
    }

private:
    std::shared_ptr<Cells> m_cells;
    short m_shapes = 0;
};

class Application final : public CDispatchObject {
public:
    Application() {
        AddInterface(IID_IVApplication);
        m_page.Attach(new Page);
        AddProperty(
            u"AddonPaths",
            [this](VARIANT* result) {
                PutText(result, m_addonPaths);
                return S_OK;
            },
            [this](const VARIANT& value) { return ArgText(value, m_addonPaths); });
        AddProperty(u"ActivePage", [this](VARIANT* result) {
            PutObject(result, m_page.get());
            return S_OK;
        });
        AddProperty(u"ProcessID", [](VARIANT* result) {
            PutLong(result, _getpid());
            return S_OK;
        });
        AddMethod(u"Quit", [](DispatchArgs, VARIANT*, EXCEPINFO*) {
            daderud_test::g_registration.Revoke();
            CoStopServing(0);
            return S_OK;
        });
    }

private:
    std::u16string m_addonPaths = u"C:\\Program Files\\Daderud\\Addons;C:\\Users\\Public\\Addons";
    CComPtr<IDispatch> m_page;
};

}  // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    int status = 1;
    {
        CComPtr<IDispatch> application;
        application.Attach(new Application);
        status = daderud_test::ServeApplication(application.get(), CLSID_VisioApplication);
    }
    if (status == 1) {
        std::fprintf(stderr, "visio_bench_server: cannot register\n");
    }
    CoUninitialize();
    return status;
}
