#include "standins/visio/served_application.h"

#include <unistd.h>

#include "src/visio/visio_unknown.h"
#include "standins/visio/served_addons.h"
#include "standins/visio/served_documents.h"
#include "standins/visio/served_pages.h"

namespace visio_standin {

CServedApplication::CServedApplication(std::shared_ptr<VisioServer> server)
    : CServedObject(std::move(server), "Application") {
    AddInterface(IID_IVApplication);
    AddProperty(
        u"AddonPaths",
        [this](VARIANT* result) {
            PutText(result, this->server().addonPaths());
            return S_OK;
        },
        [this](const VARIANT& value) {
            std::u16string paths;
            const HRESULT hr = ArgText(value, paths);
            return FAILED(hr) ? hr : this->server().SetAddonPaths(std::move(paths));
        });
    AddProperty(u"Addons", [this](VARIANT* result) {
        PutNew<CServedAddons>(result, serverPtr());
        return S_OK;
    });
    AddProperty(u"Documents", [this](VARIANT* result, EXCEPINFO* error) {
        if (this->server().faults().failDocuments) {
            return FailCall(error,
                            u"The documents are not available (DADERUD_VISIO_FAIL_DOCUMENTS)");
        }
        PutNew<CServedDocuments>(result, serverPtr());
        return S_OK;
    });
    AddProperty(u"ActiveDocument", [this](VARIANT* result, EXCEPINFO* error) {
        auto active = this->server().ActiveDocument();
        if (active == nullptr) {
            return FailCall(error, u"No drawing is open");
        }
        PutNew<CServedDocument>(result, serverPtr(), active);
        return S_OK;
    });
    AddProperty(u"ActivePage", [this](VARIANT* result, EXCEPINFO* error) {
        auto active = this->server().ActiveDocument();
        if (active == nullptr || active->ActivePage() == nullptr) {
            return FailCall(error, u"No drawing is open");
        }
        PutNew<CServedPage>(result, serverPtr(), active, active->activePage);
        return S_OK;
    });
    AddProperty(u"Version", [](VARIANT* result) {
        PutText(result, u"16.0");
        return S_OK;
    });
    AddProperty(u"ProcessID", [](VARIANT* result) {
        PutLong(result, static_cast<LONG>(getpid()));
        return S_OK;
    });
    AddMethod(u"Quit", [this](DispatchArgs args, VARIANT*, EXCEPINFO*) {
        if (!args.empty()) {
            return DISP_E_BADPARAMCOUNT;
        }
        this->server().Quit();
        return S_OK;
    });
}

}  // namespace visio_standin
