#include "standins/visio/served_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "src/visio/visio_constants.h"
#include "standins/visio/served_shape.h"

namespace visio_standin {

CServedPages::CServedPages(std::shared_ptr<VisioServer> server,
                           std::shared_ptr<DrawingData> drawing)
    : CServedObject(std::move(server), "Pages"), m_drawing(std::move(drawing)) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_drawing->pages.size()));
        return S_OK;
    });
    AddMethod(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::u16string> names;
        for (const auto& p : m_drawing->pages) {
            names.push_back(p->name);
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"The drawing has no such page", DISP_E_BADINDEX);
        }
        PutNew<CServedPage>(result, serverPtr(), m_drawing->pages[static_cast<std::size_t>(at)]);
        return S_OK;
    });
    AddMethod(u"Add", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        if (!args.empty()) {
            return DISP_E_BADPARAMCOUNT;
        }
        PutNew<CServedPage>(result, serverPtr(), m_drawing->AddPage());
        return S_OK;
    });
}

CServedPage::CServedPage(std::shared_ptr<VisioServer> server, std::shared_ptr<PageData> page)
    : CServedObject(std::move(server), "Page"), m_page(std::move(page)) {
    AddProperty(
        u"Name",
        [this](VARIANT* result) {
            PutText(result, m_page->name);
            return S_OK;
        },
        [this](const VARIANT& value) {
            std::u16string name;
            const HRESULT hr = ArgText(value, name);
            if (SUCCEEDED(hr)) {
                m_page->name = std::move(name);
            }
            return hr;
        });
    AddProperty(u"Shapes", [this](VARIANT* result) {
        PutNew<CServedShapes>(result, serverPtr(), m_page);
        return S_OK;
    });
    AddProperty(u"PageSheet", [this](VARIANT* result) {
        PutNew<CServedShape>(result, serverPtr(), m_page->sheet());
        return S_OK;
    });
    AddMethod(u"DrawRectangle", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        return Draw(args, result, false);
    });
    AddMethod(u"DrawLine", [this](DispatchArgs args, VARIANT* result, EXCEPINFO*) {
        return Draw(args, result, true);
    });
    const ResolveCell onPage = [this](const short* address, CellKey& key) {
        key = CellKey{address[1], address[2], address[3]};
        return m_page->ShapeById(address[0]);
    };
    AddMethod(u"GetFormulas", [onPage](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        return GetFormulasCall(args, result, error, 4, onPage);
    });
    AddMethod(u"SetFormulas", [onPage](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        return SetFormulasCall(args, error, 4, onPage);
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
    auto shape = m_page->AddShape();
    const CellKey pinX{visSectionObject, visRowXFormOut, visXFormPinX};
    const CellKey pinY{visSectionObject, visRowXFormOut, visXFormPinY};
    const CellKey width{visSectionObject, visRowXFormOut, visXFormWidth};
    const CellKey height{visSectionObject, visRowXFormOut, visXFormHeight};
    shape->SetFormula(pinX, InchesFormula((x[0] + x[2]) / 2));
    shape->SetFormula(pinY, InchesFormula((x[1] + x[3]) / 2));
    if (line) {
        // A line lies along its width, turned by its angle.
        shape->geometry = ShapeGeometry::Line;
        shape->SetFormula(width, InchesFormula(std::hypot(x[2] - x[0], x[3] - x[1])));
        shape->SetFormula(height, InchesFormula(0));
        char angle[64];
        std::snprintf(angle, sizeof angle, "%.10g deg",
                      std::atan2(x[3] - x[1], x[2] - x[0]) * 180 / 3.14159265358979323846);
        shape->SetFormula(CellKey{visSectionObject, visRowXFormOut, visXFormAngle},
                          std::u16string(angle, angle + std::strlen(angle)));
    } else {
        shape->geometry = ShapeGeometry::Rectangle;
        shape->SetFormula(width, InchesFormula(std::fabs(x[2] - x[0])));
        shape->SetFormula(height, InchesFormula(std::fabs(x[3] - x[1])));
    }
    PutNew<CServedShape>(result, serverPtr(), shape);
    return S_OK;
}

CServedShapes::CServedShapes(std::shared_ptr<VisioServer> server, std::shared_ptr<PageData> page)
    : CServedObject(std::move(server), "Shapes"), m_page(std::move(page)) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_page->shapes().size()));
        return S_OK;
    });
    AddMethod(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::u16string> names;
        for (const auto& s : m_page->shapes()) {
            names.push_back(s->name);
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"The page has no such shape", DISP_E_BADINDEX);
        }
        PutNew<CServedShape>(result, serverPtr(), m_page->shapes()[static_cast<std::size_t>(at)]);
        return S_OK;
    });
    AddMethod(u"ItemFromID", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        LONG id = 0;
        if (args.size() != 1 || FAILED(ArgLong(args[0], id))) {
            return DISP_E_BADPARAMCOUNT;
        }
        auto shape = id > 0 && id <= 32767 ? m_page->ShapeById(static_cast<short>(id)) : nullptr;
        if (shape == nullptr) {
            return FailCall(error, u"The page has no shape of that number", DISP_E_BADINDEX);
        }
        PutNew<CServedShape>(result, serverPtr(), shape);
        return S_OK;
    });
}

}  // namespace visio_standin
