// The user's private bus: started by the first program that needs one when no bus is set, found
// again by the next, and replaced when it no longer answers.

#include <sys/stat.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"
#include "platform/com/com_bus.h"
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

// A recorded address is followed only to this folder's own socket: another bus (another
// user's, say) named there, or reached through a link in this folder, is not joined; a bus of
// this folder's own is started instead.
TEST_F(PrivateBusTest, ARecordedAddressOfAnotherBusIsNotFollowed) {
    daderud_test::TestBus foreign;
    ScopedSetting noBus("DADERUD_BUS_ADDRESS", std::nullopt);  // the foreign bus set it
    const fs::path folder = m_runtime / "daderud";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    const std::string foreignSocket = foreign.Address().substr(foreign.Address().find('=') + 1);
    const struct {
        const char* what;
        std::string recorded;
        bool linkSocket;
    } cases[] = {
        {"another folder's socket", foreign.Address(), false},
        {"a link to another socket", "unix:path=" + (folder / "bus.socket").string(), true},
        {"something after the socket", "unix:path=" + (folder / "bus.socket").string() + ",x=1",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "bus.socket");
        if (c.linkSocket) {
            fs::create_symlink(foreignSocket.substr(0, foreignSocket.find(',')),
                               folder / "bus.socket");
        }
        std::ofstream(folder / "bus.address") << c.recorded << "\n";
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        IUnknown* unknown = nullptr;
        EXPECT_EQ(MK_E_UNAVAILABLE, GetActiveObject(CLSID_TestServer, nullptr, &unknown));
        const std::string address = RecordedAddress();
        EXPECT_NE(c.recorded, address);
        EXPECT_TRUE(com_internal::IsFoldersOwnBus(address, folder)) << address;
        EXPECT_EQ(address, com_internal::Apartment::Current()->BusAddress());
        CoUninitialize();
    }
}

// The daemon at the other end must run as this user, whatever named the bus.
TEST_F(PrivateBusTest, ABusRunByAnotherUserIsRefused) {
    daderud_test::TestBus bus;
    std::string error;
    sd_bus* connection = com_internal::ConnectBus(bus.Address(), error);
    ASSERT_NE(nullptr, connection) << error;
    EXPECT_TRUE(com_internal::DaemonRunsAs(connection, ::geteuid(), error)) << error;
    EXPECT_FALSE(com_internal::DaemonRunsAs(connection, ::geteuid() + 1, error));
    EXPECT_NE(std::string::npos, error.find("not by this user")) << error;
    sd_bus_flush_close_unref(connection);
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
