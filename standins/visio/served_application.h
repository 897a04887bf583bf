#pragma once
// The served application: AddonPaths (read and write), Addons, Documents, ActiveDocument,
// ActivePage, Version, ProcessID and Quit. It answers QueryInterface for Visio's application
// interface.

#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedApplication : public CServedObject {
public:
    explicit CServedApplication(std::shared_ptr<VisioServer> server);
};

}  // namespace visio_standin
