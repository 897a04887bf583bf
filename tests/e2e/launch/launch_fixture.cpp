#include "tests/e2e/launch/launch_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "src/ui/dialog_launch.h"
#include "standins/visio/document.h"
#include "standins/visio/drawing/vsdx.h"

namespace launch_test {

namespace {

void InstallAddon(const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(DADERUD_TEST_ADDON, to,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

}  // namespace

void LaunchMachine::InstallAddons(const std::string& folder) {
    InstallAddon(Native("c", folder + "/bin/" + kEquipmentAddon.ToUtf8()));
    InstallAddon(Native("c", folder + "/bin/" + kBlockAddon.ToUtf8()));
    // The add-ons path names the folders as the user spelled them until the launch lower-cases
    // them: the capitalised and the upper-case spellings reach the same folders.
    std::string capitalised = folder;
    std::string upper = folder;
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
    for (char& ch : upper) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    std::filesystem::create_directory_symlink(folder, Native("c", capitalised));
    std::filesystem::create_directory_symlink(folder, Native("c", upper));
    std::filesystem::create_directory_symlink("bin", Native("c", folder + "/BIN"));
}

LaunchMachine::LaunchMachine()
    : m_driveC("DADERUD_DRIVE_C", (m_dir / "c").string()),
      m_driveD("DADERUD_DRIVE_D", (m_dir / "d").string()),
      m_visioLog("DADERUD_VISIO_LOG", (m_dir / "visio.log").string()),
      m_addonOut("DADERUD_TEST_ADDON_OUT", (m_dir / "addon-arguments").string()),
      m_log(m_dir / "visio.log") {
    std::filesystem::create_directories(m_dir / "c");
    std::filesystem::create_directories(m_dir / "d");
    daderud_test::ChildProcess registration =
        m_bus.Start(DADERUD_VISIO_PATH, {"daderud-visio", "/RegServer"});
    EXPECT_EQ(0, m_bus.WaitExit(registration)) << "registering the stand-in";
    // The log tells what the launches did; the registration is not one of them.
    std::filesystem::remove(m_log.File());
    InstallAddons("prog");
    SetAddonsPath(u"C:\\Prog\\bin;");

    const std::filesystem::path project = m_dir / "plant.dpr";
    m_app.m_strProjectFile =
        daderud_test::MakeSchemaDatabase(project, "layout", CString(), CString());
    m_app.m_strHomeDir = kHome;
    // The host's OLE initialisation, which also initialises COM on the thread.
    AfxOleInit();
}

LaunchMachine::~LaunchMachine() {
    if (::testing::Test::HasFailure()) {
        std::string lines;
        for (const daderud_test::VisioLogLine& line : m_log.Lines()) {
            lines += std::to_string(line.pid) + " " + line.text + "\n";
        }
        std::fprintf(stderr, "The stand-in's log:\n%s", lines.c_str());
    }
    AfxOleTerm();
    // Settings go back in the reverse order of their change.
    while (!m_settings.empty()) {
        m_settings.pop_back();
    }
}

std::filesystem::path LaunchMachine::Native(const std::string& drive,
                                            const std::string& rest) const {
    return m_dir / drive / rest;
}

std::optional<CString> LaunchMachine::AddonsPath() const {
    return daderud_test::ReadTextValue(HKEY_CURRENT_USER, kAddonsKey, u"AddonsPath");
}

void LaunchMachine::SetAddonsPath(const CString& path) {
    daderud_test::WriteTextValue(HKEY_CURRENT_USER, kAddonsKey, u"AddonsPath", path);
}

void LaunchMachine::SetOptions(const std::vector<std::pair<CString, CString>>& rows) {
    daderud_test::RunScript(m_dir / "plant.dpr",
                            u"DELETE FROM [VisOptions];" + daderud_test::OptionRowsScript(rows));
}

void LaunchMachine::Set(const char* name, const std::string& value) {
    m_settings.push_back(std::make_unique<ScopedSetting>(name, value));
}

void LaunchMachine::Unset(const char* name) {
    m_settings.push_back(std::make_unique<ScopedSetting>(name, std::nullopt));
}

std::vector<std::string> LaunchMachine::AddonArguments() const {
    std::vector<std::string> args;
    std::error_code ec;
    if (!std::filesystem::exists(m_dir / "addon-arguments", ec)) {
        return args;
    }
    const std::string all = daderud_test::ReadFileBytes(m_dir / "addon-arguments");
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t eol = all.find('\n', at);
        const std::size_t length = std::stoul(all.substr(at, eol - at));
        args.push_back(all.substr(eol + 1, length));
        at = eol + 1 + length + 1;
    }
    return args;
}

void LaunchMachine::WriteDrawing(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const auto document = visio_standin::NewDocument(u"Saved");
    const drawing::FileResult saved = drawing::SaveVsdx(document->drawing, file.string());
    EXPECT_TRUE(saved.ok()) << saved.message;
}

std::vector<pid_t> LaunchMachine::RunningVisios() const {
    // A stand-in that was told to quit, or could not start, is on its way out: its end is
    // waited for.
    for (const daderud_test::VisioLogLine& line : m_log.Lines()) {
        if (line.text == "quit" || line.text.starts_with("start fails")) {
            EXPECT_TRUE(daderud_test::WaitForEnd(line.pid)) << line.pid << " did not end";
        }
    }
    std::vector<pid_t> running;
    for (pid_t pid : m_log.Started()) {
        if (daderud_test::ProcessRuns(pid)) {
            running.push_back(pid);
        }
    }
    return running;
}

void LaunchMachine::ExpectLaunchDialog(int answer, bool tick) {
    m_ui.ExpectModal<CDialogLaunch>([answer, tick](auto& d) {
        if (tick) {
            d.Check(21000);
        }
        return answer;
    });
}

}  // namespace launch_test
