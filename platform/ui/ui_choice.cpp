#include "platform/ui/ui_choice.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/afx/settings.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/headless_ui.h"
#ifdef _WIN32
#include "platform/ui/system_ui.h"
#endif

namespace {

GuiBackendFactory& Factory() {
    static GuiBackendFactory factory = nullptr;
    return factory;
}

#ifdef _WIN32
// The system's message boxes (system_ui.h), when the desktop shows windows.
UiBackend* MakeGuiBackend() {
    if (Factory() != nullptr) {
        return Factory()();
    }
    UiBackend* backend = SystemUi::Instance();
    if (backend == nullptr) {
        std::fprintf(stderr, "The desktop shows no windows; using the console.\n");
    }
    return backend;
}
#else
// The GUI library, next to the platform library that holds this function.
std::string GuiLibraryPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ChosenUi), &info) == 0 || info.dli_fname == nullptr) {
        return "libdaderud_platform_wx.so";
    }
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           "libdaderud_platform_wx.so";
}

UiBackend* MakeGuiBackend() {
    if (Factory() == nullptr) {
        const std::string path = GuiLibraryPath();
        // The library stays loaded for the life of the process; loading it registers the
        // factory.
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
            std::fprintf(stderr, "Real windows are not available (%s); using the console.\n",
                         ::dlerror());
            return nullptr;
        }
    }
    if (Factory() == nullptr) {
        std::fprintf(stderr, "Real windows are not available; using the console.\n");
        return nullptr;
    }
    UiBackend* backend = Factory()();
    if (backend == nullptr) {
        std::fprintf(stderr, "The display could not be opened; using the console.\n");
    }
    return backend;
}
#endif

HeadlessUi& NoUser() {
    static HeadlessUi ui(
        [](const CString& problem) { std::fprintf(stderr, "%s\n", problem.ToUtf8().c_str()); });
    return ui;
}

UiBackend& MakeProcessBackend() {
    switch (ChosenUi()) {
        case UiChoice::Gui:
            if (UiBackend* gui = MakeGuiBackend()) {
                return *gui;
            }
            break;
        case UiChoice::Headless:
            return NoUser();
        case UiChoice::Console:
            break;
    }
    return ConsoleUi::Instance();
}

}  // namespace

void RegisterGuiBackendFactory(GuiBackendFactory factory) {
    Factory() = factory;
}

UiChoice ChosenUi() {
    if (auto setting = GetSetting("DADERUD_UI")) {
        std::string value = *setting;
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (value == "gui") {
            return UiChoice::Gui;
        }
        if (value == "console") {
            return UiChoice::Console;
        }
        if (value == "headless") {
            return UiChoice::Headless;
        }
        std::fprintf(stderr, "DADERUD_UI=%s is none of gui, console, headless; it is ignored.\n",
                     setting->c_str());
    }
#ifdef _WIN32
    // The desktop is Windows' display.
    return UiChoice::Gui;
#else
    if (GetSetting("DISPLAY") || GetSetting("WAYLAND_DISPLAY")) {
        return UiChoice::Gui;
    }
    return UiChoice::Console;
#endif
}

UiBackend& ProcessUiBackend() {
    static UiBackend& backend = MakeProcessBackend();
    return backend;
}
