#pragma once
// The served drawings: CServedDocuments (Count, Item, Add, Open) and CServedDocument (Name,
// FullName, Pages, SaveAs, Close). A closed drawing's object fails every call.

#include <memory>

#include "standins/visio/drawing.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedDocuments : public CServedObject {
public:
    explicit CServedDocuments(std::shared_ptr<VisioServer> server);
};

class CServedDocument : public CServedObject {
public:
    CServedDocument(std::shared_ptr<VisioServer> server, std::shared_ptr<DrawingData> drawing);

private:
    std::shared_ptr<DrawingData> m_drawing;
};

}  // namespace visio_standin
