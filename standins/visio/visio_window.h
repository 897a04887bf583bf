#pragma once
// The stand-in's one top-level window, of class "VISIOA", whose title names the active drawing,
// published so that other processes find it (FindWindowW).

#include <string>

namespace visio_standin {

inline constexpr const char16_t* kVisioWindowClass = u"VISIOA";

class VisioWindow {
public:
    // hidden: the "no window" failure mode, in which nothing is shown.
    VisioWindow(bool hidden, const std::u16string& title);
    ~VisioWindow();
    VisioWindow(const VisioWindow&) = delete;
    VisioWindow& operator=(const VisioWindow&) = delete;

    void SetTitle(const std::u16string& title);
    // Takes the window away; later calls do nothing.
    void Close();

private:
    void* m_window = nullptr;  // the TopLevelWindow, while there is one
};

}  // namespace visio_standin
