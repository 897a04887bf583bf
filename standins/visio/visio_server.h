#pragma once
// VisioServer: the state of one running Visio stand-in, shared by every automation object it
// serves: the add-ons path and the add-ons it held at start-up, the open drawings and the
// active one, the failure modes, the call log, and the hooks through which the program around
// it shows its window, waits on work while serving calls, and quits.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_types.h"
#include "standins/visio/addon_finder.h"
#include "standins/visio/addon_runner.h"
#include "standins/visio/call_log.h"
#include "standins/visio/document.h"
#include "standins/visio/visio_faults.h"

namespace visio_standin {

// Where Visio keeps its add-ons path: HKEY_CURRENT_USER, this key, value "AddonsPath".
inline constexpr const char16_t* kVisioApplicationKey =
    u"Software\\Microsoft\\Office\\16.0\\Visio\\Application";
inline constexpr const char16_t* kAddonsPathValue = u"AddonsPath";

class VisioServer {
public:
    VisioServer(VisioFaults faults, CallLog log);

    // Reads the add-ons path from the registry and finds its add-ons: what Visio lists until
    // it starts again.
    void StartUp();

    const VisioFaults& faults() const { return m_faults; }
    const CallLog& log() const { return m_log; }

    // The add-ons path as last read or written, and its write: stored in the registry at once,
    // effective from the next start. Answers the registry's error as an HRESULT.
    const std::u16string& addonPaths() const { return m_addonPaths; }
    HRESULT SetAddonPaths(std::u16string paths);
    // The add-ons found at start-up, less the one a failure mode hides.
    std::vector<AddonEntry> Addons() const;
    // Runs an add-on, logging the run.
    AddonRun RunAddon(const AddonEntry& addon, std::u16string_view argument);

    // Open drawings, in the order they were opened; the active one is the last.
    const std::vector<std::shared_ptr<DocumentData>>& documents() const { return m_documents; }
    std::shared_ptr<DocumentData> ActiveDocument() const;
    // A new blank drawing ("Drawing1", "Drawing2", ...), now the active one.
    std::shared_ptr<DocumentData> AddDocument();
    // A drawing read from a file or given whole, now the active one.
    void AddOpenedDocument(std::shared_ptr<DocumentData> drawing);
    void CloseDocument(const std::shared_ptr<DocumentData>& drawing);
    // The active drawing was renamed (saved under another name).
    void DocumentRenamed();

    // The window's title: the active drawing's name followed by " - Visio", or "Visio".
    std::u16string Title() const;

    // Counts one incoming call; true while the busy failure mode still rejects calls.
    bool RejectAsBusy();
    // A call that may have changed the drawings was served (anything but a property read).
    void CallServed() const;

    // Closes the drawings and asks the program to quit (its window, its registrations, its
    // serving loop).
    void Quit();
    bool quitting() const { return m_quitting; }

    // Hooks of the program around the server; each may be left empty.
    std::function<void(const std::u16string& title)> onTitle;
    std::function<void()> onQuit;
    // After each call that may have changed what the window shows.
    std::function<void()> onChange;
    WaitReadable waitReadable;
    // Arguments given to every add-on after its argument text.
    std::vector<std::string> addonArguments;

private:
    void TitleChanged();

    VisioFaults m_faults;
    CallLog m_log;
    std::u16string m_addonPaths;
    std::vector<AddonEntry> m_addons;
    std::vector<std::shared_ptr<DocumentData>> m_documents;
    int m_untitled = 0;
    long m_calls = 0;
    bool m_quitting = false;
};

}  // namespace visio_standin
