#pragma once
// The wrapper of Visio's application, and the one way the component gets it.

#include "src/visio/visio_addon.h"
#include "src/visio/visio_document.h"

class CVisioApplication : public CVisioUnknown {
public:
    using CVisioUnknown::CVisioUnknown;
    // The add-ons path: folders separated by ";". A written path takes effect when Visio next
    // starts.
    HRESULT getAddonPaths(CComBSTR& paths) const;
    HRESULT putAddonPaths(const CComBSTR& paths) const;
    HRESULT Quit() const;
    // The number of Visio's process.
    HRESULT getProcessID(long& id) const;
    HRESULT Addons(CVisioAddons& addons) const;
    HRESULT Documents(CVisioDocuments& documents) const;
    // The drawing and the page shown in Visio's window.
    HRESULT ActiveDocument(CVisioDocument& document) const;
    HRESULT ActivePage(CVisioPage& page) const;
};

// Gets the Visio application: the running instance (GetActiveObject, then QueryInterface for
// the application interface), else a new one (CoCreateInstance, CLSCTX_ALL). The holder is
// emptied first and holds the application on success.
HRESULT GetVisioApplication(CVisioApplication& application);
