#pragma once
// A Visio stand-in served in the test's own process: a fresh registry folder and log file for
// each test, the server and its application object, and the wrapper over it. Every served
// object must be gone when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "src/visio/visio_wrappers.h"
#include "standins/visio/served_application.h"
#include "standins/visio/visio_server.h"
#include "tests/support/temp_dir.h"

namespace daderud_test {

class VisioModelTest : public ::testing::Test {
protected:
    VisioModelTest()
        : m_registry("DADERUD_REGISTRY_DIR", (m_dir / "registry").string()),
          m_log("DADERUD_VISIO_LOG", (m_dir / "visio.log").string()) {}

    ~VisioModelTest() override {
        m_app.Release();
        m_server.reset();
        EXPECT_EQ(0, visio_standin::CServedObject::LiveObjects())
            << "a served object was not released";
    }

    // Starts a stand-in as it starts in its own process: faults and log from the settings,
    // the add-ons path from the registry.
    CVisioApplication& Start() {
        m_app.Release();
        m_server = std::make_shared<visio_standin::VisioServer>(
            visio_standin::VisioFaults::FromSettings(), visio_standin::CallLog::FromSettings());
        m_server->StartUp();
        m_server->onTitle = [this](const std::u16string& title) { m_titles.push_back(title); };
        m_server->onQuit = [this] { ++m_quits; };
        m_app.Attach(new visio_standin::CServedApplication(m_server));
        return m_app;
    }

    // The page of a new blank drawing, the application's active page once it is made.
    CVisioPage NewDrawingPage() {
        CVisioDocuments docs;
        EXPECT_EQ(S_OK, m_app.Documents(docs));
        CVisioDocument doc;
        EXPECT_EQ(S_OK, docs.Add(CComBSTR(u""), doc));
        CVisioPage page;
        EXPECT_EQ(S_OK, m_app.ActivePage(page));
        return page;
    }

    // The lines of the log that contain text.
    std::vector<std::string> LogLines(const std::string& text = "") const {
        std::vector<std::string> lines;
        std::error_code ec;
        if (!std::filesystem::exists(m_dir / "visio.log", ec)) {
            return lines;
        }
        const std::string all = ReadFileBytes(m_dir / "visio.log");
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos) {
                end = all.size();
            }
            std::string line = all.substr(start, end - start);
            if (line.find(text) != std::string::npos) {
                lines.push_back(line);
            }
            start = end + 1;
        }
        return lines;
    }

    // A folder under the test's folder, made if needed.
    std::filesystem::path Folder(const std::string& name) const {
        std::filesystem::create_directories(m_dir / name);
        return m_dir / name;
    }

    TempDir m_dir;
    ScopedSetting m_registry;
    ScopedSetting m_log;
    std::shared_ptr<visio_standin::VisioServer> m_server;
    CVisioApplication m_app;
    std::vector<std::u16string> m_titles;
    int m_quits = 0;
};

// Copies the test add-on program (its path is given by the test program's build) to path,
// executable.
inline void InstallTestAddon(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

// The arguments the test add-on wrote to its output file.
inline std::vector<std::string> ReadAddonArguments(const std::filesystem::path& file) {
    const std::string all = ReadFileBytes(file);
    std::vector<std::string> args;
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t eol = all.find('\n', at);
        const std::size_t length = std::stoul(all.substr(at, eol - at));
        args.push_back(all.substr(eol + 1, length));
        at = eol + 1 + length + 1;
    }
    return args;
}

}  // namespace daderud_test
