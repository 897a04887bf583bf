// The user's private bus: started by the first program that needs one when no bus is set, found
// again by the next, and replaced when it no longer answers.

#include <sys/stat.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "platform/afx/settings.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;
namespace fs = std::filesystem;

class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_runtime); }
    void TearDown() override { CoUninitialize(); }

    std::string RecordedAddress() const {
        std::ifstream in(m_runtime / "daderud" / "bus.address");
        std::string line;
        std::getline(in, line);
        return line;
    }

    daderud_test::TestProcesses m_processes;
    fs::path m_runtime = m_processes.Folder() / "runtime";
    ScopedSetting m_own{"DADERUD_BUS_ADDRESS", std::nullopt};
    ScopedSetting m_session{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    ScopedSetting m_runtimeDir{"XDG_RUNTIME_DIR", m_runtime.string()};
};

TEST_F(PrivateBusTest, StartedOnFirstNeedAndFoundByTheNextProgram) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    struct stat st {};
    ASSERT_EQ(0, ::stat((m_runtime / "daderud").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777) << "only the user may enter the bus's folder";
    const std::string address = RecordedAddress();
    EXPECT_EQ(0u, address.find("unix:path=" + (m_runtime / "daderud").string()))
        << "a Unix socket in that folder, nothing else: " << address;

    // A server started without any bus setting finds the same bus.
    daderud_test::BusWatch watch(address);
    m_processes.Start(DADERUD_COM_TEST_SERVER, {"com-test-server"});
    ASSERT_TRUE(watch.WaitForName(com_internal::ActiveBusName(CLSID_TestServer), true));
    CComPtr<IUnknown> found;
    EXPECT_EQ(S_OK, GetActiveObject(CLSID_TestServer, nullptr, &found));
    EXPECT_EQ(address, RecordedAddress()) << "no second bus was started";
}

TEST_F(PrivateBusTest, ARecordedBusThatIsGoneIsReplaced) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    const std::string first = RecordedAddress();
    ASSERT_FALSE(first.empty());
    // The bus outlived its start (it is a daemon of its own): end it as a crash would.
    for (pid_t pid : m_processes.RunningChildren()) {
        ::kill(pid, SIGKILL);
    }
    CoUninitialize();
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    const std::string second = RecordedAddress();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second) << "a new bus, with a new identity";
}

TEST_F(PrivateBusTest, AFolderOthersCanEnterIsRefused) {
    fs::create_directories(m_runtime / "daderud");
    ::chmod((m_runtime / "daderud").c_str(), 0755);
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
    void* object = nullptr;
    EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE,
              CoCreateInstance(CLSID_TestServer, nullptr, CLSCTX_ALL, IID_IDispatch, &object));
    EXPECT_FALSE(fs::exists(m_runtime / "daderud" / "bus.address")) << "no bus was started";
    EXPECT_TRUE(m_processes.RunningChildren().empty());
}

}  // namespace
