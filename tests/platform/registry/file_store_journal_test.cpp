// A change of several hives in the file store is kept for all of them or for none: when any
// step of its write fails, when the writer stops at any step as a crash would, when its journal
// is left damaged, and when a real writer process is killed between its renames.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/file_journal.h"
#include "platform/registry/reg_file.h"
#include "tests/platform/registry/reg_test_support.h"

namespace {

using namespace reg_test;
namespace fs = std::filesystem;
using daderud_test::ReadFileBytes;
using daderud_test::WriteFileBytes;

constexpr RegHive kBoth[] = {RegHive::CurrentUser, RegHive::LocalMachine};

// Sets Software\Journal "v" to text in both hives as one change.
LONG ChangeBoth(RegistryBackend& store, std::u16string_view text) {
    return store.UpdateHives(kBoth, RegWriteKind::Import,
                             [&](const RegHiveTrees& trees, bool& changed) -> LONG {
                                 for (const RegHive hive : kBoth) {
                                     bool created = false;
                                     trees[static_cast<int>(hive)]
                                         ->Create(u"Software\\Journal", created)
                                         .SetValue(u"v", REG_SZ, Utf16Bytes(text));
                                 }
                                 changed = true;
                                 return ERROR_SUCCESS;
                             });
}

// The text of Software\Journal "v" in a hive, "(none)" when missing, "(error)" when the hive
// cannot be read.
std::u16string ValueIn(RegistryBackend& store, RegHive hive) {
    std::u16string text = u"(none)";
    const LONG status = store.Read(hive, [&](const RegTree& tree) -> LONG {
        const RegKeyNode* key = tree.Find(u"Software\\Journal");
        if (const RegValue* value = key != nullptr ? key->FindValue(u"v") : nullptr) {
            text = RegBytesToText(value->data);
            text.pop_back();  // the terminating zero
        }
        return ERROR_SUCCESS;
    });
    return status == ERROR_SUCCESS ? text : u"(error)";
}

class JournalTest : public FileStoreTest {
protected:
    void SetUp() override {
        ASSERT_EQ(ChangeBoth(m_store, u"old"), ERROR_SUCCESS) << GetRegistryErrorText();
        m_before[0] = ReadFileBytes(HiveOf(RegHive::CurrentUser));
        m_before[1] = ReadFileBytes(HiveOf(RegHive::LocalMachine));
    }

    fs::path HiveOf(RegHive hive) const { return m_store.HiveFile(hive); }
    fs::path Journal() const { return m_store.JournalFile(); }

    // Restores the hives as SetUp left them, with nothing else in the folder but lock files.
    void Restore() {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().extension() != ".lock") {
                fs::remove(entry.path());
            }
        }
        WriteFileBytes(HiveOf(RegHive::CurrentUser), m_before[0]);
        WriteFileBytes(HiveOf(RegHive::LocalMachine), m_before[1]);
    }

    // "old" or "new" when both hives agree, else what each holds.
    static std::string State(RegistryBackend& store) {
        const std::u16string user = ValueIn(store, RegHive::CurrentUser);
        const std::u16string machine = ValueIn(store, RegHive::LocalMachine);
        return user == machine ? CString(user).ToUtf8() : CString(user + u" / " + machine).ToUtf8();
    }

    // The files of the folder other than the hives and their locks.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".lock" && name != "HKEY_CURRENT_USER.reg" &&
                name != "HKEY_LOCAL_MACHINE.reg") {
                names.push_back(name);
            }
        }
        return names;
    }

    std::string m_before[2];
};

// A step that fails before the journal is in place leaves both old files as they were; one that
// fails after it (a rename) leaves the journal, and the next open completes the change.
TEST_F(JournalTest, AFailingStepKeepsTheChangeWholeOrNotAtAll) {
    int before = 0;
    int after = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        SCOPED_TRACE("step " + std::to_string(n));
        Restore();
        m_store.FailNthWriteStep(n);
        const LONG status = ChangeBoth(m_store, u"new");
        m_store.FailNthWriteStep(0);
        if (status == ERROR_SUCCESS) {
            EXPECT_EQ(State(m_store), "new");
            EXPECT_TRUE(Leftovers().empty());
            break;
        }
        EXPECT_EQ(status, ERROR_CANTWRITE);
        if (!fs::exists(Journal())) {
            ++before;
            EXPECT_EQ(ReadFileBytes(HiveOf(RegHive::CurrentUser)), m_before[0]);
            EXPECT_EQ(ReadFileBytes(HiveOf(RegHive::LocalMachine)), m_before[1]);
            EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
            EXPECT_EQ(State(m_store), "old");
            continue;
        }
        ++after;
        EXPECT_NE(GetRegistryErrorText().find("completed the next time"), std::string::npos)
            << GetRegistryErrorText();
        FileRegistry fresh(m_folder);
        EXPECT_EQ(State(fresh), "new");
        EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

// The writer stops at each step in turn as if it died there; a fresh store in its place finds
// both hives old (no journal was in place yet) or both new (it was), and nothing is left over
// once it has written again.
TEST_F(JournalTest, AWriterThatDiesAtAnyStepLeavesBothHivesOldOrBothNew) {
    int rolledForward = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        SCOPED_TRACE("step " + std::to_string(n));
        Restore();
        m_store.CrashAtWriteStep(n);
        const LONG status = ChangeBoth(m_store, u"new");
        m_store.CrashAtWriteStep(0);
        if (status == ERROR_SUCCESS) {
            break;
        }
        const bool decided = fs::exists(Journal());
        rolledForward += decided ? 1 : 0;
        FileRegistry fresh(m_folder);
        EXPECT_EQ(State(fresh), decided ? "new" : "old");
        EXPECT_FALSE(fs::exists(Journal()));
        ASSERT_EQ(ChangeBoth(fresh, u"later"), ERROR_SUCCESS) << GetRegistryErrorText();
        EXPECT_EQ(State(fresh), "later");
        EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    }
    EXPECT_GT(rolledForward, 0);
}

// A journal found in the folder: a whole one completes the change it names; one cut short or
// naming any file but a hive's is discarded with what was left aside.
TEST_F(JournalTest, AJournalLeftInTheFolderIsCompletedOnlyWhenWhole) {
    Restore();
    ASSERT_EQ(ChangeBoth(m_store, u"new"), ERROR_SUCCESS);
    const std::string newUser = ReadFileBytes(HiveOf(RegHive::CurrentUser));
    const std::string newMachine = ReadFileBytes(HiveOf(RegHive::LocalMachine));
    const auto journal = [&](const std::vector<std::string>& files) {
        reg_files::WriteSteps steps;
        EXPECT_EQ(reg_files::WriteJournal(m_folder, files, steps), ERROR_SUCCESS);
        return ReadFileBytes(Journal());
    };
    const std::string whole = journal({"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg"});
    const std::string outside = journal({"../outside.reg"});
    const struct {
        const char* label;
        std::string journal;
        bool userAlreadyRenamed;
        const char* expected;
    } cases[] = {
        {"whole, nothing renamed yet", whole, false, "new"},
        {"whole, one hive renamed", whole, true, "new"},
        {"cut short", whole.substr(0, whole.size() - 5), false, "old"},
        {"no end line", whole.substr(0, whole.find("end")), false, "old"},
        {"naming another file", outside, false, "old"},
        {"empty", "", false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Restore();
        WriteFileBytes(m_dir / "outside.reg", "outside");
        WriteFileBytes(m_dir / "outside.reg.new", "replaced");
        WriteFileBytes(HiveOf(RegHive::LocalMachine).string() + ".new", newMachine);
        WriteFileBytes(c.userAlreadyRenamed ? HiveOf(RegHive::CurrentUser).string()
                                            : HiveOf(RegHive::CurrentUser).string() + ".new",
                       newUser);
        WriteFileBytes(Journal(), c.journal);
        FileRegistry fresh(m_folder);
        EXPECT_EQ(State(fresh), c.expected);
        EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
        EXPECT_EQ(ReadFileBytes(m_dir / "outside.reg"), "outside");
    }
}

// A writer killed (SIGKILL) at a step, as a real process: between its two renames the change
// is decided and the next reader completes it; before its journal nothing changes.
TEST_F(JournalTest, AWriterProcessKilledPartWayLeavesBothHivesOldOrBothNew) {
    const struct {
        const char* step;
        const char* expected;
    } cases[] = {
        {"write HKEY_LOCAL_MACHINE.reg.new", "old"},
        {"rename HKEY_LOCAL_MACHINE.reg.new", "new"},  // HKEY_CURRENT_USER.reg is renamed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Restore();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: at the step it tells the test and waits to be killed.
            ::close(ready[0]);
            FileRegistry writer(m_folder);
            const std::string step = c.step;
            writer.SetWriteStepHook([&](std::string_view now) {
                if (now == step) {
                    const char byte = 'x';
                    if (::write(ready[1], &byte, 1) == 1) {
                        for (;;) {
                            ::pause();
                        }
                    }
                }
                return RegWriteFault::None;
            });
            ChangeBoth(writer, u"new");
            ::_exit(3);  // the step never came
        }
        ::close(ready[1]);
        char byte = 0;
        const ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the writer ended before the step";
        ASSERT_TRUE(WIFSIGNALED(status));

        FileRegistry fresh(m_folder);
        EXPECT_EQ(State(fresh), c.expected);
        EXPECT_FALSE(fs::exists(Journal()));
        ASSERT_EQ(ChangeBoth(fresh, u"later"), ERROR_SUCCESS) << GetRegistryErrorText();
        EXPECT_TRUE(Leftovers().empty()) << testing::PrintToString(Leftovers());
    }
}

// A single hive's writer that dies leaves its file aside; the old file is still read, and the
// next change removes what was left when it takes the lock, even when it writes nothing.
TEST_F(FileStoreTest, AFileLeftAsideByADeadWriterIsRemovedByTheNextWriter) {
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Aside", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"v", Sz(u"old")), ERROR_SUCCESS);
    const fs::path aside = HiveFile().string() + ".new";
    int leftAside = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        SCOPED_TRACE("step " + std::to_string(n));
        m_store.CrashAtWriteStep(n);
        const LONG status = Set(key.get(), u"v", Sz(u"new"));
        m_store.CrashAtWriteStep(0);
        if (status == ERROR_SUCCESS) {
            break;
        }
        leftAside += fs::exists(aside) ? 1 : 0;
        FileRegistry fresh(m_folder);
        ScopedRegistryOverride use(fresh);
        EXPECT_EQ(Read(HKEY_CURRENT_USER, u"Software\\Aside", u"v"), Sz(u"old"));
        // A change that takes the lock and then writes nothing.
        Key other;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Aside", other), ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteValueW(other.get(), u"missing"), ERROR_FILE_NOT_FOUND);
        EXPECT_FALSE(fs::exists(aside));
    }
    EXPECT_GT(leftAside, 0);
}

}  // namespace
