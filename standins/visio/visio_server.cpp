#include "standins/visio/visio_server.h"

#include <cstdio>

#include <algorithm>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"

namespace visio_standin {

namespace {

HRESULT FromWin32(LONG error) {
    return error == ERROR_SUCCESS
               ? S_OK
               : static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu));
}

std::u16string ReadAddonsPath() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kVisioApplicationKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    std::u16string text;
    if (RegQueryValueExW(key, kAddonsPathValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text.resize(size / sizeof(char16_t));
        if (RegQueryValueExW(key, kAddonsPathValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
            text.clear();
        }
        text.resize(std::min<std::size_t>(text.size(), size / sizeof(char16_t)));
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
    }
    RegCloseKey(key);
    return text;
}

}  // namespace

VisioServer::VisioServer(VisioFaults faults, CallLog log)
    : m_faults(std::move(faults)), m_log(std::move(log)) {}

void VisioServer::StartUp() {
    m_addonPaths = ReadAddonsPath();
    std::vector<SkippedAddon> skipped;
    m_addons = FindAddons(m_addonPaths, &skipped);
    for (const SkippedAddon& s : skipped) {
        // Said where the user finds the servers' words: the server log (its standard error).
        std::fprintf(stderr, "daderud-visio: the add-on %s is not run: %s\n",
                     s.program.string().c_str(), s.why.c_str());
        m_log.Write("add-on not trusted: " + s.program.string() + ": " + s.why);
    }
    std::fflush(stderr);
}

HRESULT VisioServer::SetAddonPaths(std::u16string paths) {
    HKEY key = nullptr;
    LONG error = RegCreateKeyExW(HKEY_CURRENT_USER, kVisioApplicationKey, 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        error = RegSetValueExW(key, kAddonsPathValue, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(paths.c_str()),
                               static_cast<DWORD>((paths.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    if (error == ERROR_SUCCESS) {
        m_addonPaths = std::move(paths);
    }
    return FromWin32(error);
}

std::vector<AddonEntry> VisioServer::Addons() const {
    std::vector<AddonEntry> listed;
    for (const AddonEntry& a : m_addons) {
        if (m_faults.missingAddon.empty() || !SameAddonName(a.name, m_faults.missingAddon)) {
            listed.push_back(a);
        }
    }
    return listed;
}

AddonRun VisioServer::RunAddon(const AddonEntry& addon, std::u16string_view argument) {
    m_log.Write("run " + QuoteForLog(addon.name) + " " + QuoteForLog(argument) + " starting");
    AddonRun run = RunAddonProgram(addon.program, argument, addonArguments, waitReadable);
    m_log.Write("run " + QuoteForLog(addon.name) + " " + QuoteForLog(argument) + " -> " + run.what);
    if (run.hr != S_OK) {
        // Beside what the add-on itself wrote there, in the server log.
        std::fprintf(stderr, "daderud-visio: the add-on %s: %s\n",
                     CString(addon.name).ToUtf8().c_str(), run.what.c_str());
        std::fflush(stderr);
    }
    return run;
}

std::shared_ptr<DocumentData> VisioServer::ActiveDocument() const {
    return m_documents.empty() ? nullptr : m_documents.back();
}

std::shared_ptr<DocumentData> VisioServer::AddDocument() {
    auto drawing = NewDocument(u"Drawing" + CString::FromUtf8(std::to_string(++m_untitled)).str());
    m_documents.push_back(drawing);
    TitleChanged();
    return drawing;
}

void VisioServer::AddOpenedDocument(std::shared_ptr<DocumentData> drawing) {
    m_documents.push_back(std::move(drawing));
    TitleChanged();
}

void VisioServer::CloseDocument(const std::shared_ptr<DocumentData>& drawing) {
    drawing->closed = true;
    std::erase(m_documents, drawing);
    TitleChanged();
}

void VisioServer::DocumentRenamed() {
    TitleChanged();
}

std::u16string VisioServer::Title() const {
    const auto active = ActiveDocument();
    return active == nullptr ? std::u16string(u"Visio") : active->name + u" - Visio";
}

bool VisioServer::RejectAsBusy() {
    ++m_calls;
    return m_calls <= m_faults.busyCalls;
}

void VisioServer::CallServed() const {
    if (onChange) {
        onChange();
    }
}

void VisioServer::Quit() {
    m_log.Write("quit");
    m_quitting = true;
    for (const auto& d : m_documents) {
        d->closed = true;
    }
    m_documents.clear();
    if (onQuit) {
        onQuit();
    }
}

void VisioServer::TitleChanged() {
    if (onTitle) {
        onTitle(Title());
    }
}

}  // namespace visio_standin
