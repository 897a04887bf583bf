#pragma once
// The served drawings: CServedDocuments (Count, Item, Add, Open) and CServedDocument (Name,
// FullName, Pages, SaveAs, Close). A closed drawing's object fails every call. Drawings are
// saved and opened as Visio XML packages (drawing/vsdx.h), whatever the file's name; a file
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

}  // namespace visio_standin
