#pragma once
// The served add-ons: CServedAddons (Count, Item by name or one-based index) over what the
// add-ons path held at start-up, and CServedAddon (Name, Run).

#include "standins/visio/addon_finder.h"
#include "standins/visio/served_object.h"

namespace visio_standin {

class CServedAddons : public CServedObject {
public:
    explicit CServedAddons(std::shared_ptr<VisioServer> server);

private:
    std::vector<AddonEntry> m_addons;
};

class CServedAddon : public CServedObject {
public:
    CServedAddon(std::shared_ptr<VisioServer> server, AddonEntry addon);

private:
    AddonEntry m_addon;
};

}  // namespace visio_standin
