#pragma once
// The served drawings: CServedDocuments (Count, Item, Add, Open), CServedDocument (Name,
// FullName, Pages, Fonts, SaveAs, Close) and the fonts a drawing's texts name, CServedFonts
// (Count, Item) and CServedFont (ID, Name). A closed drawing's object fails every call. Drawings
// are saved and opened as Visio XML packages (drawing/vsdx.h), whatever the file's name; a file
// error answers the system's code where there is one (0x80070002 for a missing file) and E_FAIL
// for a file that is not such a drawing.

#include <memory>

#include "standins/visio/document.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedDocuments : public CServedObject {
public:
    explicit CServedDocuments(std::shared_ptr<VisioServer> server);
};

class CServedDocument : public CServedObject {
public:
    CServedDocument(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document);

private:
    std::shared_ptr<DocumentData> m_drawing;
};

// The fonts of a drawing. Item(name) answers the font of that name, which joins the drawing's
// fonts when it is not among them yet; Item(n) the n-th, from 1. A font's ID is the number a
// Character row's Font cell holds to name it.
class CServedFonts : public CServedObject {
public:
    CServedFonts(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document);

private:
    std::shared_ptr<DocumentData> m_drawing;
};

class CServedFont : public CServedObject {
public:
    CServedFont(std::shared_ptr<VisioServer> server, std::shared_ptr<DocumentData> document,
                std::size_t id);

private:
    std::shared_ptr<DocumentData> m_drawing;
    std::size_t m_id;
};

}  // namespace visio_standin
