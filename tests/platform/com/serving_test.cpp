// Serving calls: while waiting on descriptors (as a server waits for an add-on it started),
// and until told to stop.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/com/com_apartment.h"
#include "platform/com/dispatch_object.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;

using ServingTest = ComRuntimeTest;

// An object this process serves: Ping counts its calls; Stop ends CoServeCalls.
class Served : public CDispatchObject {
public:
    Served() {
        AddMethod(u"Ping", [this](DispatchArgs, VARIANT* result, EXCEPINFO*) {
            PutLong(result, ++m_pings);
            return S_OK;
        });
    }
    int m_pings = 0;
};

TEST_F(ServingTest, CallsAreServedWhileWaitingForAProcess) {
    CComPtr<Served> served;
    served.Attach(new Served);
    DWORD cookie = 0;
    ASSERT_EQ(S_OK,
              RegisterActiveObject(served.get(), CLSID_TestClient, ACTIVEOBJECT_STRONG, &cookie));
    // The helper calls Ping here and exits with its answer; this thread only waits.
    daderud_test::ChildProcess helper = m_bus.Start(
        DADERUD_COM_TEST_SERVER,
        {"com-test-server", "--call-active=" + com_internal::GuidText(CLSID_TestClient)});
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, helper.pid, 0));
    ASSERT_GE(pidfd, 0);
    int never[2];
    ASSERT_EQ(0, ::pipe2(never, O_CLOEXEC));
    const int fds[] = {never[0], pidfd};
    DWORD index = 99;
    EXPECT_EQ(S_OK, CoWaitForMultipleHandles(0, 0xFFFFFFFF, 2, fds, &index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(1, m_bus.WaitExit(helper)) << "the helper got the first Ping's answer";
    EXPECT_EQ(1, served->m_pings);

    // Nothing ready: the time passes.
    EXPECT_EQ(S_FALSE, CoWaitForMultipleHandles(0, 0, 1, fds, &index));
    EXPECT_EQ(E_INVALIDARG, CoWaitForMultipleHandles(0, 0, 0, fds, &index));
    EXPECT_EQ(E_POINTER, CoWaitForMultipleHandles(0, 0, 1, fds, nullptr));
    ::close(pidfd);
    ::close(never[0]);
    ::close(never[1]);
    EXPECT_EQ(S_OK, RevokeActiveObject(cookie, nullptr));
}

// Other descriptors a thread watches (an X connection, for one) are handled whenever it
// waits, between the calls it serves, until their watch is removed.
TEST_F(ServingTest, WatchedDescriptorsAreHandledWhileTheThreadWaits) {
    int watched[2];
    int other[2];
    int done[2];
    ASSERT_EQ(0, ::pipe2(watched, O_CLOEXEC));
    ASSERT_EQ(0, ::pipe2(other, O_CLOEXEC));
    ASSERT_EQ(0, ::pipe2(done, O_CLOEXEC));
    com_internal::Apartment* apartment = com_internal::Apartment::Current();
    ASSERT_NE(nullptr, apartment);
    std::string seen;
    apartment->AddWatch(watched[0], [&] {
        char c = 0;
        ASSERT_EQ(1, ::read(watched[0], &c, 1));
        seen += c;
        if (seen.size() == 2) {
            apartment->RemoveWatch(watched[0]);  // from its own handler
            ASSERT_EQ(1, ::write(done[1], "!", 1));
        }
    });
    ASSERT_EQ(3, ::write(watched[1], "abc", 3));
    DWORD index = 99;
    EXPECT_EQ(S_OK, CoWaitForMultipleHandles(0, 0xFFFFFFFF, 1, &done[0], &index));
    EXPECT_EQ(0u, index);
    EXPECT_EQ("ab", seen) << "one byte a turn";
    char c = 0;
    ASSERT_EQ(1, ::read(done[0], &c, 1));

    // The next wait handles another watch, and no longer the one removed (its "c" is unread).
    apartment->AddWatch(other[0], [&] {
        ASSERT_EQ(1, ::read(other[0], &c, 1));
        apartment->RemoveWatch(other[0]);
        ASSERT_EQ(1, ::write(done[1], "!", 1));
    });
    ASSERT_EQ(1, ::write(other[1], "x", 1));
    EXPECT_EQ(S_OK, CoWaitForMultipleHandles(0, 0xFFFFFFFF, 1, &done[0], &index));
    EXPECT_EQ("ab", seen);
    for (int fd : {watched[0], watched[1], other[0], other[1], done[0], done[1]}) {
        ::close(fd);
    }
}

TEST_F(ServingTest, ServesUntilStoppedAndAnswersTheExitCode) {
    // Stopped before serving, serving ends at once with the code given.
    CoStopServing(7);
    EXPECT_EQ(7, CoServeCalls());
    // The server's Quit stops its serving after answering; it exits with 0.
    daderud_test::ChildProcess server = StartServer();
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    EXPECT_EQ(S_OK, Call(app.get(), u"Quit", DISPATCH_METHOD));
    EXPECT_EQ(0, m_bus.WaitExit(server));
}

}  // namespace
