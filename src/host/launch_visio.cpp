// VisInstance::launchVisio: the one road from the diagram entries into Visio.
//
// Preparation: the OLE busy dialogs are switched off, DAO 3.6 is selected, the launch option is
// read from the VisOptions table of the host's current project file (the launch dialog shown
// for every row that asks for it), and Visio is attached. Then passes follow, one per start of
// Visio: the window is brought to the front, the add-ons path is put right and, when it had to
// be written (Visio reads it only when it starts), Visio is told to quit and the user is asked
// whether to restart it. Finally the
// add-on runs with its argument, or the drawing opens. A run that does not answer exactly zero
// quits Visio and offers a restart as well. Every Visio reference is a wrapper on this call's
// stack, released on every return; Visio itself keeps running unless it was told to quit.

#include "platform/afx/message_filter.h"
#include "platform/afx/module_state.h"
#include "platform/dao/dao.h"
#include "platform/ui/message_box.h"
#include "src/host/addons_path.h"
#include "src/host/diagram_error.h"
#include "src/host/vis_instance.h"
#include "src/host/visio_attach.h"
#include "src/host/visio_window.h"
#include "src/options/hash.h"
#include "src/options/visoptions_table.h"
#include "src/paths/paths.h"
#include "src/ui/dialog_launch.h"

namespace {

constexpr const char16_t* kRestartQuestion =
    u"The add-ons path has been updated.\nVisio needs to be restarted for the changes to take "
    u"effect\nproperly. Would you like to restart visio now?";

constexpr const char16_t* kExcelQuestion =
    u"Visio has an unexpected error and it requeires to be restarted.\nHowever, the Excel "
    u"service may not have stopped properly.\n\nTo try again, please save your  work related "
    u"to the Excel application, then open the task manager in the Details tab and STOP the "
    u"EXCEL.EXE services";

constexpr int kAddonLookups = 2;

void EnableBusyDialogs(BOOL enable) {
    if (COleMessageFilter* filter = AfxOleGetMessageFilter()) {
        filter->EnableBusyDialog(enable);
        filter->EnableNotRespondingDialog(enable);
    }
}

// Reads the launch option of the host's current project file and shows the launch dialog for
// every row that asks for it. False when the user cancelled. A database that cannot be opened
// leaves as CDaoException before Visio is touched.
bool ReadLaunchPreference(CDialogLaunch& dialog) {
    CDaoDatabase database;
    database.Open(GetProjectFile(), FALSE, FALSE, u"");
    StringHash options;
    const bool goOn =
        ScanLaunchOption(database, options, [&] { return dialog.DoModal() != IDCANCEL; });
    database.Close();
    return goOn;
}

// Asks the add-ons collection for the add-on, at most twice, each time through a collection
// got anew.
bool FindAddon(const CVisioApplication& application, const CString& name, CVisioAddon& addon) {
    const CComVariant index(name.view());
    for (int attempt = 0; attempt < kAddonLookups; ++attempt) {
        CVisioAddons addons;
        application.Addons(addons);
        if (SUCCEEDED(addons.Item(index, addon)) && addon.IsSet()) {
            return true;
        }
    }
    return false;
}

// Quits Visio, asks question and, on Yes, attaches to a newly started Visio.
bool RestartVisio(CVisioApplication& application, const char16_t* question) {
    application.Quit();
    if (AfxMessageBox(question, MB_YESNO) != IDYES) {
        return false;
    }
    return attachVisio(application);
}

bool Succeed() {
    EnableBusyDialogs(TRUE);
    return true;
}

}  // namespace

bool VisInstance::launchVisio(CString addonName, CString argument, CString baseFolder,
                              bool openDrawing) {
    EnableBusyDialogs(FALSE);
    AfxGetModuleState()->m_dwVersion = 0x0601;

    CDialogLaunch dialog;
    if (!ReadLaunchPreference(dialog)) {
        return false;
    }
    bool reset = dialog.m_reset_addons != 0;

    CVisioApplication application;
    if (!attachVisio(application)) {
        return false;
    }

    for (;;) {
        BringVisioWindowToFront();

        CComBSTR current;
        application.getAddonPaths(current);
        const AddonsPathUpdate update =
            UpdateAddonsPath(CString(current.view()), baseFolder, reset);
        if (update.write) {
            application.putAddonPaths(CComBSTR(update.path.view()));
        }
        if (update.restartNeeded) {
            reset = false;
            if (!RestartVisio(application, kRestartQuestion)) {
                return false;
            }
            continue;
        }

        if (openDrawing) {
            CVisioDocuments documents;
            if (FAILED(application.Documents(documents))) {
                showDiagramError(9);
                return false;
            }
            CVisioDocument document;
            if (FAILED(documents.Open(CComBSTR(argument.view()), document))) {
                showDiagramError(20);
                return false;
            }
            return Succeed();
        }

        CVisioAddon addon;
        if (!FindAddon(application, addonName, addon)) {
            AfxMessageBox(u"Could not get add-on: " + addonName, MB_OK);
            return false;
        }
        if (addon.Run(CComBSTR(argument.view())) == S_OK) {
            return Succeed();
        }
        addon.Release();
        reset = false;
        if (!RestartVisio(application, kExcelQuestion)) {
            return false;
        }
    }
}
