#pragma once
// A machine for the launch tests, fresh for each test: its own registry folder and bus, drives
// C: and D: in the test's folder, the Visio stand-in registered as Visio (a real program,
// started by COM when the component asks for Visio), the test add-on installed under the
// product's add-on folder C:\Prog\bin\ as both diagram add-ons, the host's application object
// with its current project file (a database with a VisOptions table), OLE initialised on the
// thread, and the headless user. The stand-in logs what it serves into the test's folder. Every
// stand-in process the test caused is ended when it is done.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/message_filter.h"
#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"
#include "src/host/vis_instance.h"
#include "tests/e2e/launch/launch_windows.h"
#include "tests/support/message_hook.h"
#include "tests/support/registry_values.h"
#include "tests/support/schema_db.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_processes.h"
#include "tests/support/test_ui.h"
#include "tests/support/visio_log.h"

class VisInstanceTestAccess {
public:
    static bool Launch(VisInstance& vis, const CString& addon, const CString& argument,
                       const CString& base, bool openDrawing) {
        return vis.launchVisio(addon, argument, base, openDrawing);
    }
    static CString ProjectPath(const VisInstance& vis) { return vis.m_projectPath; }
};

namespace launch_test {

inline const CString kEquipmentAddon = u"Daderud 38.0 EquipmentDiagrams";
inline const CString kBlockAddon = u"Daderud 38.0 BlockDiagrams";
inline const CString kHome = u"C:\\Prog\\";
inline const CString kAddonsKey = u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";

inline const CString kRestartQuestion =
    u"The add-ons path has been updated.\nVisio needs to be restarted for the changes to take "
    u"effect\nproperly. Would you like to restart visio now?";
inline const CString kExcelQuestion =
    u"Visio has an unexpected error and it requeires to be restarted.\nHowever, the Excel "
    u"service may not have stopped properly.\n\nTo try again, please save your  work related to "
    u"the Excel application, then open the task manager in the Details tab and STOP the "
    u"EXCEL.EXE services";
inline const CString kNoVisio =
    u"Failed to find an instance of Visio.\n\nPlease check Visio is installed\nor if you have "
    u"visio installed, please reboot.";
inline const CString kNoWindow = u"Couldn't find Visio window";

class LaunchMachine {
public:
    LaunchMachine();
    ~LaunchMachine();

    // The native folder of a Windows path on drive C: or D: of this test.
    std::filesystem::path Native(const std::string& drive, const std::string& rest) const;

    // Installs the two add-ons in C:\<folder>\bin\ (folder in lower case), reached through
    // C:\<Folder>\ as well.
    void InstallAddons(const std::string& folder);

    // Visio's add-ons path as the stand-in keeps it; nothing when it was never set.
    std::optional<CString> AddonsPath() const;
    void SetAddonsPath(const CString& path);

    // Rewrites the VisOptions rows of the host's current project file.
    void SetOptions(const std::vector<std::pair<CString, CString>>& rows);

    // A setting for the rest of the test (stand-ins and add-ons started later inherit it).
    void Set(const char* name, const std::string& value);
    void Unset(const char* name);

    // The arguments the test add-on was last run with (its argument text, then the stand-in's
    // own); empty when it has not run.
    std::vector<std::string> AddonArguments() const;

    // Writes a drawing as the stand-in saves it, at a native path.
    static void WriteDrawing(const std::filesystem::path& file);

    // Visio's window as the window list shows it, if there is one.
    static std::optional<VisioWindowState> VisioWindow() { return FindVisioWindow(); }
    // Opens a window of the host's own, on top of every other, for the machine's lifetime;
    // answers whether it is on top now.
    bool OpenHostWindow() {
        bool onTop = false;
        m_hostWindow = OpenTopWindow(onTop);
        return onTop;
    }

    // The stand-in processes that logged a start and still run.
    std::vector<pid_t> RunningVisios() const;

    // Plays the launch dialog: Continue (tick: with the reset box ticked) or Cancel.
    void ExpectLaunchDialog(int answer, bool tick = false);

    bool Launch(const CString& addon, const CString& argument, bool openDrawing = false) {
        return VisInstanceTestAccess::Launch(m_vis, addon, argument, kHome, openDrawing);
    }

    // The bus comes first: it gives the test its registry folder, and ends every process the
    // test caused when it goes.
    daderud_test::TestBus m_bus;
    daderud_test::TempDir m_dir;
    ScopedSetting m_driveC;
    ScopedSetting m_driveD;
    ScopedSetting m_visioLog;
    ScopedSetting m_addonOut;
    std::vector<std::unique_ptr<ScopedSetting>> m_settings;
    daderud_test::VisioLog m_log;
    CDaderudApp m_app;
    daderud_test::TestUi m_ui;
    daderud_test::MessageHook m_hook;
    VisInstance m_vis;
    std::shared_ptr<void> m_hostWindow;
};

}  // namespace launch_test
