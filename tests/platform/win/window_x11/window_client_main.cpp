// window-test-client: a process with one top-level window made through the platform's calls,
// for the tests of windows seen across processes. Its window is painted in one colour. It
// writes "ready <handle>" once the window is made, then takes commands, one a line on its
// standard input, while its thread waits in its COM loop (where the window is served):
//
//   title <text>     renames the window
//   colour <RRGGBB>  paints it in another colour from now on (InvalidateRect)
//   destroy          destroys it
//
// each answered "ok" (or "failed"), and ends at the end of its input.
//
// Options: --class=NAME --title=TEXT --colour=RRGGBB --style=visible|hidden|maximized|minimized
// --place=X,Y,WIDTH,HEIGHT (CreateWindowExW's; the system's choice by default)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/com/com_runtime.h"
#include "platform/win/window.h"

namespace {

std::uint32_t g_colour = 0x3366CC;

void Paint(const WindowImage& image) {
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(image.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * image.stride);
        for (int x = 0; x < image.width; ++x) {
            row[x] = g_colour;
        }
    }
}

void Answer(bool ok) {
    std::printf("%s\n", ok ? "ok" : "failed");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string cls = "TestWindow";
    std::string title;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    int place[4] = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* name) -> const char* {
            const std::size_t n = std::strlen(name);
            return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--class=")) {
            cls = v;
        } else if (const char* v = value("--title=")) {
            title = v;
        } else if (const char* v = value("--colour=")) {
            g_colour = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 16));
        } else if (const char* v = value("--place=")) {
            // x,y,width,height
            char* at = const_cast<char*>(v);
            for (int& n : place) {
                n = static_cast<int>(std::strtol(at, &at, 10));
                at += *at == ',' ? 1 : 0;
            }
        } else if (const char* v = value("--style=")) {
            const std::string s = v;
            style = WS_OVERLAPPEDWINDOW | (s == "hidden"      ? 0
                                           : s == "maximized" ? WS_VISIBLE | WS_MAXIMIZE
                                           : s == "minimized" ? WS_VISIBLE | WS_MINIMIZE
                                                              : WS_VISIBLE);
        }
    }
    if (FAILED(CoInitialize(nullptr))) {
        return 2;
    }
    const CString wideClass = CString::FromUtf8(cls);
    const CString wideTitle = CString::FromUtf8(title);
    HWND window = CreateWindowExW(0, wideClass.GetString(), wideTitle.GetString(), style, place[0],
                                  place[1], place[2], place[3], nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "window-test-client: no window\n");
        return 1;
    }
    SetWindowHandlers(window, WindowHandlers{Paint, nullptr, nullptr});
    std::printf("ready %llu\n", static_cast<unsigned long long>(TopLevelWindowId(window)));
    std::fflush(stdout);

    std::string line;
    for (;;) {
        const int input = STDIN_FILENO;
        DWORD ready = 0;
        if (CoWaitForMultipleHandles(0, 0xFFFFFFFF, 1, &input, &ready) != S_OK) {
            break;
        }
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) != 1) {
            break;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        const std::string command = line.substr(0, line.find(' '));
        const std::string argument =
            line.size() > command.size() ? line.substr(command.size() + 1) : std::string();
        line.clear();
        if (command == "title") {
            Answer(SetWindowTextW(window, CString::FromUtf8(argument).GetString()) != FALSE);
        } else if (command == "colour") {
            g_colour = static_cast<std::uint32_t>(std::strtoul(argument.c_str(), nullptr, 16));
            Answer(InvalidateRect(window, nullptr, TRUE) != FALSE);
        } else if (command == "destroy") {
            Answer(DestroyWindow(window) != FALSE);
        } else {
            Answer(false);
        }
    }
    CoUninitialize();
    return 0;
}
