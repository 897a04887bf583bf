#include "standins/visio/served_pages.h"

#include "standins/visio/served_bulk.h"
#include "standins/visio/served_shape.h"

namespace visio_standin {

CServedPages::CServedPages(std::shared_ptr<VisioServer> server,
                           std::shared_ptr<DocumentData> document)
    : CServedObject(std::move(server), "Pages"), m_document(std::move(document)) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_document->drawing.pages.size()));
        return S_OK;
    });
    AddIndexedProperty(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::u16string> names;
        for (const auto& p : m_document->drawing.pages) {
            names.push_back(Utf16(p.name));
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"The drawing has no such page", DISP_E_BADINDEX);
        }
        PutNew<CServedPage>(result, serverPtr(), m_document, static_cast<std::size_t>(at));
        return S_OK;
    });
    AddMethod(u"Add", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        if (!args.empty()) {
            return DISP_E_BADPARAMCOUNT;
        }
        PutNew<CServedPage>(result, serverPtr(), m_document, m_document->AddPage());
        return S_OK;
    });
}

CServedPage::CServedPage(std::shared_ptr<VisioServer> server,
                         std::shared_ptr<DocumentData> document, std::size_t page)
    : CServedObject(std::move(server), "Page"), m_document(std::move(document)), m_page(page) {
    AddProperty(
        u"Name",
        [this](VARIANT* result) {
            PutText(result, Utf16(this->page().name));
            return S_OK;
        },
        [this](const VARIANT& value) {
            std::u16string name;
            const HRESULT hr = ArgText(value, name);
            if (SUCCEEDED(hr)) {
                this->page().name = Utf8(name);
            }
            return hr;
        });
    AddProperty(u"Shapes", [this](VARIANT* result) {
        PutNew<CServedShapes>(result, serverPtr(), m_document, m_page);
        return S_OK;
    });
    AddProperty(u"PageSheet", [this](VARIANT* result) {
        PutNew<CServedShape>(result, serverPtr(), SheetRef(m_document, m_page, 0));
        return S_OK;
    });
    AddMethod(u"DrawRectangle", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        return Draw(args, result, false);
    });
    AddMethod(u"DrawLine", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        return Draw(args, result, true);
    });
    const ResolveCell onPage = [this](const short* address, CellAddress& key) {
        key = CellAddress{address[1], address[2], address[3]};
        if (address[0] != 0 && this->page().FindShape(address[0]) == nullptr) {
            return std::optional<SheetRef>();
        }
        return std::optional<SheetRef>(SheetRef(m_document, m_page, address[0]));
    };
    AddMethod(u"GetFormulas", [onPage](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return GetFormulasCall(args, result, error, 4, onPage);
    });
    AddMethod(u"SetFormulas", [onPage](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        return SetFormulasCall(args, error, 4, onPage);
    });
    AddMethod(u"DrawPolyline", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return DrawPolylineCall(
            args, result, error, SheetRef(m_document, m_page, 0), [this, result](int id) {
                PutNew<CServedShape>(result, serverPtr(), SheetRef(m_document, m_page, id));
            });
    });
    AddMethod(u"DropMany", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return DropManyCall(args, result, error, SheetRef(m_document, m_page, 0));
    });
    AddMethod(u"GetNames", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return GetNamesCall(args, result, error, SheetRef(m_document, m_page, 0));
    });
    AddMethod(u"SetNames", [this](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        return SetNamesCall(args, error, SheetRef(m_document, m_page, 0));
    });
    AddMethod(u"SetTexts", [this](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        return SetTextsCall(args, error, SheetRef(m_document, m_page, 0));
    });
}

HRESULT CServedPage::Draw(DispatchArgs args, VARIANT* result, bool line) {
    if (args.size() != 4) {
        return DISP_E_BADPARAMCOUNT;
    }
    double x[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (FAILED(ArgDouble(args[i], x[i]))) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    drawing::DrawingPage& p = page();
    const int id = p.NextShapeId();
    if (id > 32767) {
        return E_OUTOFMEMORY;
    }
    drawing::DrawingShape shape = line ? drawing::MakeLine(id, x[0], x[1], x[2], x[3])
                                       : drawing::MakeRectangle(id, x[0], x[1], x[2], x[3]);
    shape.name = "Sheet." + std::to_string(id);
    p.shapes.push_back(std::move(shape));
    PutNew<CServedShape>(result, serverPtr(), SheetRef(m_document, m_page, id));
    return S_OK;
}

CServedShapes::CServedShapes(std::shared_ptr<VisioServer> server,
                             std::shared_ptr<DocumentData> document, std::size_t page)
    : CServedObject(std::move(server), "Shapes"), m_document(std::move(document)), m_page(page) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(this->page().shapes.size()));
        return S_OK;
    });
    AddIndexedProperty(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::u16string> names;
        for (const auto& s : this->page().shapes) {
            names.push_back(Utf16(s.name));
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"The page has no such shape", DISP_E_BADINDEX);
        }
        const int id = this->page().shapes[static_cast<std::size_t>(at)].id;
        PutNew<CServedShape>(result, serverPtr(), SheetRef(m_document, m_page, id));
        return S_OK;
    });
    AddIndexedProperty(u"ItemFromID", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        LONG id = 0;
        if (args.size() != 1 || FAILED(ArgLong(args[0], id))) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (id <= 0 || this->page().FindShape(id) == nullptr) {
            return FailCall(error, u"The page has no shape of that number", DISP_E_BADINDEX);
        }
        PutNew<CServedShape>(result, serverPtr(), SheetRef(m_document, m_page, id));
        return S_OK;
    });
}

}  // namespace visio_standin
