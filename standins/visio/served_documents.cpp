#include "standins/visio/served_documents.h"

#include <algorithm>

#include "platform/afx/cstring.h"
#include "platform/win/path_map.h"
#include "standins/visio/drawing/vsdx.h"
#include "standins/visio/drawing/xml_part.h"
#include "standins/visio/served_pages.h"

namespace visio_standin {

namespace {

HRESULT FromWin32(unsigned error) {
    return static_cast<HRESULT>(0x80070000u | error);
}

// The code of a drawing file's failure.
HRESULT CodeOf(const drawing::FileResult& result) {
    switch (result.error) {
        case drawing::FileError::None:
            return S_OK;
        case drawing::FileError::NotFound:
            return FromWin32(2);  // ERROR_FILE_NOT_FOUND
        case drawing::FileError::ReadFailed:
            return FromWin32(30);  // ERROR_READ_FAULT
        case drawing::FileError::WriteFailed:
            return FromWin32(29);  // ERROR_WRITE_FAULT
        case drawing::FileError::InvalidDrawing:
            return E_INVALIDARG;
        default:
            return E_FAIL;
    }
}

}  // namespace

CServedDocuments::CServedDocuments(std::shared_ptr<VisioServer> server)
    : CServedObject(std::move(server), "Documents") {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(this->server().documents().size()));
        return S_OK;
    });
    AddIndexedProperty(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        const auto& documents = this->server().documents();
        std::vector<std::u16string> names;
        for (const auto& d : documents) {
            names.push_back(d->name);
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"No such drawing is open", DISP_E_BADINDEX);
        }
        PutNew<CServedDocument>(result, serverPtr(), documents[static_cast<std::size_t>(at)]);
        return S_OK;
    });
    AddMethod(u"Add", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        std::u16string templateName;
        if (args.size() > 1 || (args.size() == 1 && FAILED(ArgText(args[0], templateName)))) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (!templateName.empty()) {
            return FailCall(error, u"This Visio makes blank drawings only", E_INVALIDARG);
        }
        PutNew<CServedDocument>(result, serverPtr(), this->server().AddDocument());
        return S_OK;
    });
    AddMethod(u"Open", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        std::u16string path;
        if (args.size() != 1 || FAILED(ArgText(args[0], path))) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (path.find(u'\0') != std::u16string::npos) {
            return E_INVALIDARG;  // no file has such a name: the system would cut it there
        }
        if (this->server().faults().failOpen) {
            return FailCall(error, u"Opening drawings fails (DADERUD_VISIO_FAIL_OPEN)");
        }
        auto drawing = std::make_shared<DocumentData>();
        const drawing::FileResult read =
            drawing::LoadVsdx(MapWindowsPath(CString(path)).string(), drawing->drawing);
        if (!read) {
            return FailCall(error, Utf16(read.message), CodeOf(read));
        }
        drawing->fullName = path;
        drawing->name = FileNameOf(path);
        this->server().AddOpenedDocument(drawing);
        PutNew<CServedDocument>(result, serverPtr(), drawing);
        return S_OK;
    });
}

CServedDocument::CServedDocument(std::shared_ptr<VisioServer> server,
                                 std::shared_ptr<DocumentData> drawing)
    : CServedObject(std::move(server), "Document"), m_drawing(std::move(drawing)) {
    auto open = [this](EXCEPINFO* error) {
        return m_drawing->closed ? FailCall(error, u"The drawing has been closed") : S_OK;
    };
    AddProperty(u"Name", [this](VARIANT* result) {
        if (m_drawing->closed) {
            return E_FAIL;
        }
        PutText(result, m_drawing->name);
        return S_OK;
    });
    AddProperty(u"FullName", [this](VARIANT* result) {
        if (m_drawing->closed) {
            return E_FAIL;
        }
        PutText(result, m_drawing->fullName);
        return S_OK;
    });
    AddProperty(u"Pages", [this](VARIANT* result) {
        if (m_drawing->closed) {
            return E_FAIL;
        }
        PutNew<CServedPages>(result, serverPtr(), m_drawing);
        return S_OK;
    });
    AddProperty(u"Fonts", [this](VARIANT* result) {
        if (m_drawing->closed) {
            return E_FAIL;
        }
        PutNew<CServedFonts>(result, serverPtr(), m_drawing);
        return S_OK;
    });
    AddMethod(u"SaveAs", [this, open](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        std::u16string path;
        if (args.size() != 1 || FAILED(ArgText(args[0], path))) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (path.find(u'\0') != std::u16string::npos) {
            return E_INVALIDARG;  // no file has such a name: the system would cut it there
        }
        if (FAILED(open(error))) {
            return DISP_E_EXCEPTION;
        }
        const drawing::FileResult written =
            drawing::SaveVsdx(m_drawing->drawing, MapWindowsPath(CString(path)).string());
        if (!written) {
            return FailCall(error, Utf16(written.message), CodeOf(written));
        }
        m_drawing->fullName = path;
        m_drawing->name = FileNameOf(path);
        this->server().DocumentRenamed();
        return S_OK;
    });
    AddMethod(u"Close", [this, open](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        if (!args.empty()) {
            return DISP_E_BADPARAMCOUNT;
        }
        if (FAILED(open(error))) {
            return DISP_E_EXCEPTION;
        }
        this->server().CloseDocument(m_drawing);
        return S_OK;
    });
}

CServedFonts::CServedFonts(std::shared_ptr<VisioServer> server,
                           std::shared_ptr<DocumentData> document)
    : CServedObject(std::move(server), "Fonts"), m_drawing(std::move(document)) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_drawing->drawing.fonts.size()));
        return S_OK;
    });
    AddMethod(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::string>& fonts = m_drawing->drawing.fonts;
        std::u16string name;
        if (SUCCEEDED(ArgText(args[0], name)) && args[0].vt == VT_BSTR) {
            const std::string font = Utf8(name);
            if (font.empty() || !drawing::vsdx::IsXmlText(font)) {
                return FailCall(error, u"No font has that name", DISP_E_BADINDEX);
            }
            auto it = std::find(fonts.begin(), fonts.end(), font);
            if (it == fonts.end()) {
                fonts.push_back(font);
                it = fonts.end() - 1;
            }
            PutNew<CServedFont>(result, serverPtr(), m_drawing,
                                static_cast<std::size_t>(it - fonts.begin()));
            return S_OK;
        }
        LONG index = 0;
        if (FAILED(ArgLong(args[0], index))) {
            return DISP_E_TYPEMISMATCH;
        }
        if (index < 1 || static_cast<std::size_t>(index) > fonts.size()) {
            return FailCall(error, u"No font has that number", DISP_E_BADINDEX);
        }
        PutNew<CServedFont>(result, serverPtr(), m_drawing, static_cast<std::size_t>(index - 1));
        return S_OK;
    });
}

CServedFont::CServedFont(std::shared_ptr<VisioServer> server,
                         std::shared_ptr<DocumentData> document, std::size_t id)
    : CServedObject(std::move(server), "Font"), m_drawing(std::move(document)), m_id(id) {
    AddProperty(u"ID", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_id));
        return S_OK;
    });
    AddProperty(u"Name", [this](VARIANT* result) {
        PutText(result, Utf16(m_drawing->drawing.fonts.at(m_id)));
        return S_OK;
    });
}

}  // namespace visio_standin
