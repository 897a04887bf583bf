#include "tests/support_gui/gui_session.h"

#include <gtk/gtk.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/ui/windowing_wx.h"

namespace daderud_test {

namespace {

std::filesystem::path MakeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "daderud-gui-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make the GUI session folder");
    }
    return pattern;
}

// A setting of the session's look, from the environment of the test program, else the default.
std::string LookSetting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? value : fallback;
}

// One font family for every face, drawn the same way on every machine.
void WriteFontConfig(const std::filesystem::path& dir, const std::string& family) {
    std::ofstream conf(dir / "fonts.conf");
    conf << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>)"
         << (dir / "font-cache").string() << R"(</cachedir>
  <match target="pattern">
    <edit name="family" mode="assign" binding="strong"><string>)"
         << family << R"(</string></edit>
  </match>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
}

}  // namespace

GuiSession& GuiSession::Get() {
    static std::unique_ptr<GuiSession> session(new GuiSession);
    return *session;
}

GuiSession::GuiSession() : m_dir(MakeDir()) {
    WriteFontConfig(m_dir, LookSetting("DADERUD_TEST_GUI_FAMILY", "DejaVu Sans"));
    std::filesystem::create_directories(m_dir / "runtime");
    std::filesystem::permissions(m_dir / "runtime", std::filesystem::perms::owner_all);
    ::setenv("DISPLAY", m_server.Display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GTK_THEME", "Adwaita", 1);
    ::setenv("GDK_SCALE", "1", 1);
    ::setenv("GDK_DPI_SCALE", LookSetting("DADERUD_TEST_GUI_DPI_SCALE", "1").c_str(), 1);
    ::setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    ::setenv("GTK_CSD", "0", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GTK_A11Y", "none", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("FONTCONFIG_FILE", (m_dir / "fonts.conf").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (!StartWindowing()) {
        throw std::runtime_error("the windowing library could not open " + m_server.Display());
    }
    // The desktop's font and resolution, as a settings daemon would give them.
    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-font-name",
                 LookSetting("DADERUD_TEST_GUI_DESKTOP_FONT", "Sans 10").c_str(), nullptr);
    const double dpi = std::stod(LookSetting("DADERUD_TEST_GUI_DPI", "96"));
    g_object_set(settings, "gtk-xft-dpi", static_cast<int>(dpi * 1024), nullptr);
    m_ui = std::make_unique<TestGuiUi>();
}

GuiSession::~GuiSession() {
    m_ui.reset();
    StopWindowing();
    m_server.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace daderud_test
