// The action lock: one holder at a time, a waiting action told whom it waits for, and the lock
// given up with its holder.

#include "standins/daderud/action_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "platform/afx/settings.h"
#include "tests/support/temp_dir.h"

namespace {

class ActionLockTest : public testing::Test {
protected:
    // Declared before the settings because their values are built from its path. Members are
    // destroyed in reverse order, so the settings go before the folder they point into.
    daderud_test::TempDir m_runtime;
    ScopedSetting m_runtimeSetting{"XDG_RUNTIME_DIR", m_runtime.path().string()};
    ScopedSetting m_registry{"DADERUD_REGISTRY_DIR", (m_runtime.path() / "registry").string()};
    ScopedSetting m_bus{"DADERUD_BUS_ADDRESS", "unix:path=/nowhere/one"};
};

TEST_F(ActionLockTest, ASecondActionWaitsForTheFirstAndIsToldWhoHoldsIt) {
    std::string error;
    std::optional<ActionLock> first = ActionLock::Acquire("equipment", nullptr, error);
    ASSERT_TRUE(first) << error;
    // Holder and contender are in the same process here, so the lock must keep out a second taker
    // within one process as well as between processes.
    EXPECT_FALSE(ActionLock::TryAcquire("block", error));
    EXPECT_EQ("", error) << "held is not an error";

    // One promise is kept while the second action waits, the other once it has the lock. A promise
    // takes a value only once, so the waiting callback may be called no more than once.
    std::promise<std::string> told;
    std::promise<void> taken;
    std::thread second([&] {
        std::string e;
        std::optional<ActionLock> lock = ActionLock::Acquire(
            "block", [&](const std::string& holder) { told.set_value(holder); }, e);
        taken.set_value();
    });
    // Blocks until the second action has reported that it waits. Were the first lock released
    // earlier, the second could take it without ever calling back, and this line would hang. The
    // holder reads as process number, space, action name, such as "4321 equipment".
    EXPECT_EQ(std::to_string(::getpid()) + " equipment", told.get_future().get());
    first.reset();
    taken.get_future().wait();
    // The second lock ends with the thread's function, after taken is set, so only the join makes
    // sure it is free for the next line.
    second.join();
    EXPECT_TRUE(ActionLock::TryAcquire("block", error)) << error;
}

// The parameters are the registry's: another bus (another Visio) on the same registry waits too.
TEST_F(ActionLockTest, OneLockForEachRegistry) {
    std::string error;
    const std::filesystem::path one = ActionLock::File(error);
    std::optional<ActionLock> held = ActionLock::Acquire("equipment", nullptr, error);
    ASSERT_TRUE(held) << error;
    {
        // The lock taken above is still held in both blocks; only the setting changes, and it
        // changes what File and TryAcquire work out on each call.
        ScopedSetting otherBus("DADERUD_BUS_ADDRESS", "unix:path=/nowhere/two");
        EXPECT_EQ(one, ActionLock::File(error));
        EXPECT_FALSE(ActionLock::TryAcquire("equipment", error)) << "the same parameters";
    }
    {
        ScopedSetting otherRegistry("DADERUD_REGISTRY_DIR", (m_runtime.path() / "reg").string());
        EXPECT_NE(one, ActionLock::File(error));
        EXPECT_TRUE(ActionLock::TryAcquire("equipment", error)) << "another registry";
    }
    EXPECT_EQ(m_runtime.path() / "daderud", one.parent_path());
}

TEST_F(ActionLockTest, ARuntimeFolderOthersMayEnterIsRefused) {
    std::filesystem::create_directory(m_runtime.path() / "daderud");
    // The folder is made beforehand, where the lock file would go, and opened to everybody.
    // Acquire must refuse it and say why, not tighten the permissions and go on.
    std::filesystem::permissions(m_runtime.path() / "daderud", std::filesystem::perms::all);
    std::string error;
    EXPECT_FALSE(ActionLock::Acquire("equipment", nullptr, error));
    EXPECT_NE(std::string::npos, error.find("not a folder of this user's alone")) << error;
}

}  // namespace
