// CDaoDatabase shared between users: exclusive opening within the process and across
// processes, and a write that meets another user's lock.

#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/dao/dao_test_support.h"

namespace dao_test {
namespace {

// Whether a second open succeeds while a first one holds the database, for each pair of modes.
TEST_F(DatabaseTest, AnExclusiveOpenerExcludesEveryOtherInTheProcess) {
    const CString path = MakeDatabase("x.mdb", kKeyValueSchema);
    struct Case {
        bool firstExclusive;
        bool secondExclusive;
        bool secondOpens;
    };
    // Two shared openers can coexist; as soon as either side asks for exclusive use, the second
    // open is refused.
    const Case cases[] = {
        {false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstExclusive << c.secondExclusive);
        // Both objects are declared inside the loop, so they close at the end of each pass and the
        // next pair of modes starts with no opener.
        CDaoDatabase first;
        first.Open(path, c.firstExclusive);
        CDaoDatabase second;
        if (c.secondOpens) {
            second.Open(path, c.secondExclusive);
            EXPECT_TRUE(second.IsOpen());
        } else {
            CString description;
            EXPECT_EQ(DAO_ERR_FILE_IN_USE,
                      ErrorCodeOf([&] { second.Open(path, c.secondExclusive); }, &description));
            EXPECT_NE(-1, description.Find(u"file already in use")) << description.ToUtf8();
            EXPECT_NE(-1, description.Find(path));
            EXPECT_FALSE(second.IsOpen());
            // Once the first closes, the second gets it.
            first.Close();
            second.Open(path, c.secondExclusive);
            EXPECT_TRUE(second.IsOpen());
        }
    }
    // The last opener has closed by now, whichever it was, and the lock file must have gone with
    // it.
    EXPECT_FALSE(std::filesystem::exists(NativeOf("x.mdb-lock")));
}

// A child process that holds a database open until told to close it.
class Holder {
public:
    // Forks a child and waits until it has opened the database or failed to. The child sends one
    // byte over the ready pipe, 'k' for open and 'f' for an exception. The go pipe never carries
    // data: the parent closes its end to tell the child to finish.
    Holder(const CString& path, bool exclusive) {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            char status = 'k';
            try {
                CDaoDatabase db;
                db.Open(path, exclusive ? TRUE : FALSE);
                if (::write(ready[1], &status, 1) != 1) {
                    ::_exit(2);
                }
                char c;
                // Blocks until the parent closes the go pipe, when read returns 0 and the loop
                // ends; a negative result, as from an interrupting signal, is tried again. The
                // child closed its own copy of the writing end above, as otherwise the end of the
                // pipe would never be seen.
                while (::read(go[0], &c, 1) < 0) {
                }
                db.Close();
            } catch (...) {
                status = 'f';
                if (::write(ready[1], &status, 1) != 1) {
                    ::_exit(2);
                }
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char c = 0;
        // The parent has closed its copy of the writing end, so if the child dies without a word
        // this read returns 0 and holding stays false instead of blocking.
        m_holding = ::read(ready[0], &c, 1) == 1 && c == 'k';
        ::close(ready[0]);
    }
    ~Holder() { Release(); }
    bool Holding() const { return m_holding; }
    // Closes the go pipe, waits for the child and answers its exit status, or -1 if it did not
    // exit normally. Once waitpid returns, the child has closed the database. Setting the pid to 0
    // makes a second call, such as the destructor's, answer -1 at once.
    int Release() {
        if (m_pid <= 0) {
            return -1;
        }
        ::close(m_go);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Stays 0 until a fork succeeds and returns to 0 after Release; a failed fork leaves -1, which
    // Release also treats as no child.
    pid_t m_pid = 0;
    int m_go = -1;
    bool m_holding = false;
};

TEST_F(DatabaseTest, AnExclusiveOpenerInAnotherProcessExcludesUsAndTheOtherWayRound) {
    const CString path = MakeDatabase("shared.mdb", kKeyValueSchema);
    struct Case {
        bool childExclusive;
        bool ourExclusive;
        bool weOpen;
    };
    const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.childExclusive << c.ourExclusive);
        Holder holder(path, c.childExclusive);
        // Without a child that really holds the file, the sharing checks below would prove
        // nothing.
        ASSERT_TRUE(holder.Holding());
        CDaoDatabase db;
        if (c.weOpen) {
            db.Open(path, c.ourExclusive);
            InsertKeys(db, {1});
            db.Close();
        } else {
            EXPECT_EQ(DAO_ERR_FILE_IN_USE, ErrorCodeOf([&] { db.Open(path, c.ourExclusive); }));
        }
        EXPECT_EQ(0, holder.Release());
        // The child is gone by now, so the same open that may have been refused above must
        // succeed.
        db.Open(path, c.ourExclusive);
        db.Close();
    }
}

TEST_F(DatabaseTest, AWriteThatMeetsAnotherUsersLockFailsAndCanBeRetried) {
    const CString path = MakeDatabase("busy.mdb", kKeyValueSchema);
    CDaoDatabase writer;
    writer.Open(path);
    InsertKeys(writer, {1, 2});
    CDaoDatabase reader;
    reader.Open(path);
    CKeyValueSet walking(&reader);
    walking.Open();  // holds a read lock while it stands on a row

    writer.BeginTrans();
    InsertKeys(writer, {3});
    CString description;
    // The conflict appears at the commit, not at the insert: the reader's lock does not stop the
    // writer from preparing its change.
    EXPECT_EQ(DAO_ERR_LOCKED, ErrorCodeOf([&] { writer.CommitTrans(); }, &description));
    EXPECT_NE(-1, description.Find(u"locked")) << description.ToUtf8();
    // The failed commit leaves the transaction open with key 3 still in it, so after the reader
    // closes, the same CommitTrans is simply called again without a new insert.
    EXPECT_EQ(1, writer.GetTransactionDepth());
    walking.Close();
    writer.CommitTrans();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), RawKeys(NativeOf("busy.mdb")));
}

}  // namespace
}  // namespace dao_test
