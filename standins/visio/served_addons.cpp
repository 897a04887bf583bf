#include "standins/visio/served_addons.h"

#include "platform/afx/cstring.h"

namespace visio_standin {

CServedAddons::CServedAddons(std::shared_ptr<VisioServer> server)
    : CServedObject(std::move(server), "Addons"), m_addons(this->server().Addons()) {
    AddProperty(u"Count", [this](VARIANT* result) {
        PutShort(result, static_cast<std::int16_t>(m_addons.size()));
        return S_OK;
    });
    AddIndexedProperty(u"Item", [this](DispatchArgs args, VARIANT* result, EXCEPINFO* error) {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<std::u16string> names;
        for (const auto& a : m_addons) {
            names.push_back(a.name);
        }
        const long at = FindItem(args[0], names);
        if (at < 0) {
            return FailCall(error, u"No add-on of that name or number", DISP_E_BADINDEX);
        }
        PutNew<CServedAddon>(result, serverPtr(), m_addons[static_cast<std::size_t>(at)]);
        return S_OK;
    });
}

CServedAddon::CServedAddon(std::shared_ptr<VisioServer> server, AddonEntry addon)
    : CServedObject(std::move(server), "Addon"), m_addon(std::move(addon)) {
    AddProperty(u"Name", [this](VARIANT* result) {
        PutText(result, m_addon.name);
        return S_OK;
    });
    AddMethod(u"Run", [this](DispatchArgs args, VARIANT*, EXCEPINFO* error) {
        std::u16string argument;
        if (args.size() > 1 || (args.size() == 1 && FAILED(ArgText(args[0], argument)))) {
            return DISP_E_BADPARAMCOUNT;
        }
        const AddonRun run = this->server().RunAddon(m_addon, argument);
        if (FAILED(run.hr)) {
            return FailCall(
                error,
                u"The add-on " + m_addon.name + u" failed: " + CString::FromUtf8(run.what).str(),
                run.hr);
        }
        return run.hr;
    });
}

}  // namespace visio_standin
