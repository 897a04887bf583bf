#pragma once
// The served pages of a drawing and the shapes of a page: CServedPages (Count, Item, Add),
// CServedPage (Name, Shapes, PageSheet, DrawRectangle, DrawLine, and the bulk calls
// GetFormulas, SetFormulas, DropMany, GetNames, SetNames, SetTexts) and CServedShapes (Count,
// Item, ItemFromID). A page's bulk calls (served_bulk.h) address shapes by number; shape number
// 0 is the page's own sheet.

#include <memory>

#include "standins/visio/document.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedPages : public CServedObject {
public:
    CServedPages(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document);

private:
    std::shared_ptr<DocumentData> m_document;
};

class CServedPage : public CServedObject {
public:
    CServedPage(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document,
                std::size_t page);

private:
    HRESULT Draw(DispatchArgs args, VARIANT* result, bool line);
    drawing::DrawingPage& page() const { return m_document->drawing.pages.at(m_page); }

    std::shared_ptr<DocumentData> m_document;
    std::size_t m_page;
};

class CServedShapes : public CServedObject {
public:
    CServedShapes(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document,
                  std::size_t page);

private:
    drawing::DrawingPage& page() const { return m_document->drawing.pages.at(m_page); }

    std::shared_ptr<DocumentData> m_document;
    std::size_t m_page;
};

}  // namespace visio_standin
