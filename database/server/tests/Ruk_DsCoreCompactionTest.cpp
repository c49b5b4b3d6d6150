// The open-project count across processes, compaction, the database
// password's check value, and the hooks around them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "database/server/Ruk_OpenMarks.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dao/Dao.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "platform/paths/Paths.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;

namespace {

// A child process that connects a data server to a project and holds it
// until it is killed.
class ProjectHolder {
public:
    // The pipe makes construction synchronous: the parent blocks until the child reports how its
    // connection attempt went, so Connected() is settled once the constructor returns. If pipe or
    // fork fails, pid_ stays at or below zero and connected_ stays false, so callers assert
    // Connected() before relying on the holder.
    ProjectHolder(Ruk_SettingsHandle& settings, const std::string& project) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char answer = 'n';
            {
                // The server stays in scope while the child sleeps in the pause loop, so its
                // destructor does not run and the project remains connected until the process
                // dies.
                Ruk_CDataServer server(0, &settings);
                if (server.DsConnect(project, 1, 0) == 1) answer = 'y';
                // The answer is sent for a failed connection too, so the parent is not left
                // waiting. _exit skips the exit handlers and test state inherited from the parent.
                if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
                for (;;) ::pause();
            }
        }
        ::close(ready[1]);
        char answer = 'n';
        // The parent has closed its own write end by now, so a child that dies without answering
        // gives end of file, read returns 0 and the answer becomes 'n'.
        if (::read(ready[0], &answer, 1) != 1) answer = 'n';
        ::close(ready[0]);
        connected_ = answer == 'y';
    }
    ~ProjectHolder() { Kill(); }
    bool Connected() const { return connected_; }
    // Ends the child without any chance to close its database.
    void Kill() {
        // Besides making a second call harmless, this keeps -1 away from kill(), where it would
        // address every process the user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // SIGKILL is delivered asynchronously. Waiting here means the child has really ended, and
        // is reaped, before the caller looks at the open count.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The destructor calls Kill() again after an explicit call; resetting the id keeps it from
        // signalling a number the system may have reused.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool connected_ = false;
};

class CompactionTest : public ruk_test::ServerProjectTest {
protected:
    // Runs while the fixture is being constructed, so the base class must have set project_ in its
    // own construction, not in SetUp().
    std::string database_ = project_ + "/PrjLibrary.mdb";

    // Recorded calls have the form "hook name|database path". rfind with position 0 matches at the
    // start alone, so passing a hook name counts its calls whatever the path.
    int Count(const std::string& prefix) const {
        auto calls = install_.HookCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Reads the name through a new server that goes away on return, so no connection of its own is
    // left to block a later compaction. An empty string means that connecting or reading the
    // projects failed.
    std::string ProjectName() {
        auto server = Server();
        Ruk_CObList rows;
        if (server->DsConnect(project_, 1, 0) != 1 || !server->DsGetProjects(rows)) return "";
        return rows.GetAt<Ruk_CTProject>(0)->m_Name;
    }
};

TEST_F(CompactionTest, OpenCountFollowsConnectionsAndForgetsAKilledProcess) {
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0);
    {
        // Two servers in one process count as two, so the count is per connection and not per
        // process.
        auto a = Server(), b = Server();
        ASSERT_EQ(a->DsConnect(project_, 1, 0), 1);
        ASSERT_EQ(b->DsConnect(project_, 1, 0), 1);
        EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 2);
        a->DsDisconnect(1);
        EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 1);
    }
    // Server b was not disconnected explicitly; leaving the scope has to release its share of the
    // count.
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0);

    ProjectHolder child(install_.Settings(), project_);
    ASSERT_TRUE(child.Connected());
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 1);
    // The killed child runs no cleanup, so the count must not depend on a holder signing off.
    child.Kill();
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0);
}

TEST_F(CompactionTest, CompactionReplacesTheFileAtomicallyAndCallsBothHooks) {
    install_.UseTestHooks();
    // Something to compact away.
    ServerTestInstall::Execute(database_, "CREATE TABLE [Scratch] (x TEXT); "
                                          "INSERT INTO [Scratch] VALUES (hex(randomblob(20000))); "
                                          "DROP TABLE [Scratch];");
    // Taken after the DROP: SQLite by default keeps the freed pages in the file, so the 40000 hex
    // digits made from 20000 random bytes still take up space for compaction to reclaim.
    const auto before = std::filesystem::file_size(database_);
    const std::string name = ProjectName();
    auto server = Server();
    // Connecting gives the server the database path that the hooks are passed, and it is still
    // used after the disconnect. The disconnect is needed because an open project makes compaction
    // refuse.
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    ASSERT_EQ(server->DsDisconnect(1), 1);

    EXPECT_EQ(server->DsCompactDatabase(database_, "", 1), 1);
    EXPECT_LT(std::filesystem::file_size(database_), before);
    // The work file's name is the database path with COMPACT appended directly, and it must be
    // gone after success.
    EXPECT_FALSE(plat::paths::Exists(database_ + "COMPACT"));
    EXPECT_EQ(ProjectName(), name);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    // The hooks receive the connected project's database path.
    auto calls = install_.HookCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "ProHookBeforeCompactDatabase|" + database_);
    EXPECT_EQ(calls[1], "ProHookAfterCompactDatabase|" + database_);
}

// A project connected again after its database changed by any means reads
// the database as it is now, never what an earlier connection of this
// process saw.
TEST_F(CompactionTest, AProjectConnectedAgainReadsItsDatabaseAsItIsNow) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expected;  // "": the connection fails
    };
    const std::vector<Case> cases = {
        {"another program renames the project",
         [this] { ProjectSql("UPDATE [Project] SET [Name] = 'Renamed'"); }, "Renamed"},
        {"the project is compacted after another program renamed it",
         [this] {
             ProjectSql("UPDATE [Project] SET [Name] = 'Compacted'");
             // Works because the connection ProjectName() made is closed, though kept for reuse.
             // The kept connection must then not serve the file from before the compaction.
             EXPECT_EQ(Server()->DsCompactDatabase(database_, "", 0), 1);
         },
         "Compacted"},
        {"another process renames the project",
         [this] {
             const pid_t child = ::fork();
             // A failed assertion here leaves just this lambda; the loop below still goes on to
             // compare the name.
             ASSERT_GE(child, 0);
             if (child == 0) {
                 // The child changes the database and leaves through _exit, so it does not run the
                 // parent's fixture teardown on the shared project directory.
                 ServerTestInstall::Execute(database_, "UPDATE [Project] SET [Name] = 'Forked'");
                 ::_exit(0);
             }
             int status = -1;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         },
         "Forked"},
        {"the database is replaced by a copy of another project's",
         [this] {
             const std::string other = install_.MakeProject("Projects/P2") + "/PrjLibrary.mdb";
             ServerTestInstall::Execute(other, "UPDATE [Project] SET [Name] = 'Copied'");
             std::filesystem::copy_file(other, database_, std::filesystem::copy_options::overwrite_existing);
         },
         "Copied"},
        {"the database is removed", [this] { std::filesystem::remove(database_); }, ""},
    };
    // The cases share one database and run in order. Removal has to stay last, since each round
    // starts by reading a project name that is not empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a kept connection the case would pass without testing reuse, so both conditions
        // are asserted before the change is made.
        ASSERT_NE(ProjectName(), "");  // a connection that read the project, now closed
        // ... and kept for the next connection to the project.
        ASSERT_GE(dao::Database::KeptConnectionCount(), 1u);
        c.change();
        EXPECT_EQ(ProjectName(), c.expected);
    }
}

TEST_F(CompactionTest, CompactionIsRefusedWhileAnyProcessHoldsAProject) {
    install_.UseTestHooks();
    auto server = Server();
    // This server itself.
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    EXPECT_EQ(server->DsCompactDatabase(database_, "", 1), 0);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_EQ(install_.Messages().Entries()[0].text, "Compact database not performed.");
    // Both hooks run although the compaction is refused: the open count is judged after the before
    // hook has allowed it, and the after hook still follows.
    EXPECT_EQ(Count("ProHookBeforeCompactDatabase"), 1);
    EXPECT_EQ(Count("ProHookAfterCompactDatabase"), 1);
    server->DsDisconnect(1);

    // A second process; refused without a message when none is asked for.
    {
        ProjectHolder child(install_.Settings(), project_);
        ASSERT_TRUE(child.Connected());
        // The whole content is compared, so a refusal must leave every byte alone, not merely keep
        // the database readable.
        const auto before = plat::testsupport::TestEnv::ReadFile(database_);
        EXPECT_EQ(server->DsCompactDatabase(database_, "", 0), 0);
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(database_), before);
        // Still the one message from the first refusal, because the last argument was 0 this time.
        EXPECT_EQ(install_.Messages().Entries().size(), 1u);
        // Killed, it leaves nothing counted: compaction goes ahead.
        child.Kill();
    }
    EXPECT_EQ(server->DsCompactDatabase(database_, "", 0), 1);
}

TEST_F(CompactionTest, AFailedCompactionLeavesTheDatabaseAsItWas) {
    // 4096 bytes of 'x' have no valid database header, so the compaction fails on reading its
    // source.
    const std::string broken = env_.WriteFile("Projects/P3/PrjLibrary.mdb", std::string(4096, 'x'));
    auto server = Server();
    EXPECT_EQ(server->DsCompactDatabase(broken, "", 1), 0);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(broken), std::string(4096, 'x'));
    EXPECT_FALSE(plat::paths::Exists(broken + "COMPACT"));
    EXPECT_EQ(server->DsCompactDatabase(env_.Path("Projects/None/PrjLibrary.mdb"), "", 1), 0);
    // One message for the unreadable file and one for the missing one, as both calls passed 1 for
    // messages.
    EXPECT_EQ(install_.Messages().Entries().size(), 2u);
}

TEST_F(CompactionTest, BeforeHookRefusesWithoutAfterHook) {
    install_.UseTestHooks();
    env_.Set("RUK_TEST_HOOKS_REFUSE", std::string("1"));
    auto server = Server();
    EXPECT_EQ(server->DsCompactDatabase(database_, "", 0), 0);
    // Unlike a refusal over open projects, a refusal by the before hook ends the operation at
    // once, so the after hook is not called.
    EXPECT_EQ(Count("ProHookBeforeCompactDatabase"), 1);
    EXPECT_EQ(Count("ProHookAfterCompactDatabase"), 0);
    // Password changes are refused the same way and change nothing.
    EXPECT_EQ(server->DsSetDatabasePassword(database_, "secret"), 0);
    EXPECT_FALSE(plat::paths::Exists(project_ + "/db.ini"));
}

TEST_F(CompactionTest, HooksAreBoundOnlyWhenAskedForAndOffered) {
    install_.UseTestHooks();
    env_.Set("RUK_TEST_HOOKS_HIDE", std::string("ProHookAfterCompactDatabase"));
    // With 0 the server binds no hooks even though a module is available; compaction then works
    // without calling any.
    auto unbound = Server(0);
    EXPECT_EQ(unbound->m_bProHookBeforeCompactDatabase, 0);
    EXPECT_EQ(unbound->m_bProHookSaveChangeVar, 0);
    EXPECT_EQ(unbound->DsCompactDatabase(database_, "", 0), 1);
    EXPECT_TRUE(install_.HookCalls().empty());

    auto bound = Server(1);
    EXPECT_EQ(bound->m_bProHookSaveChangeVar, 1);
    EXPECT_EQ(bound->m_bProHookSaveChangeConfig, 1);
    EXPECT_EQ(bound->m_bProHookSaveChangeResource, 1);
    EXPECT_EQ(bound->m_bProHookAfterCopyResource, 1);
    EXPECT_EQ(bound->m_bProHookBeforeCompactDatabase, 1);
    // Offered by the module but reported missing: left unbound.
    EXPECT_EQ(bound->m_bProHookAfterCompactDatabase, 0);
    ASSERT_EQ(bound->DsConnect(project_, 1, 0), 1);
    bound->DsDisconnect(1);
    EXPECT_EQ(bound->DsCompactDatabase(database_, "", 0), 1);
    // Comparing the whole list shows both that the before hook ran once and that the hidden after
    // hook was not called.
    EXPECT_EQ(install_.HookCalls(), std::vector<std::string>{"ProHookBeforeCompactDatabase|" + database_});
}

TEST_F(CompactionTest, TheRecordingHooksModuleOfTheHooksLibraryGetsTheVariableHook) {
    // libVokRecorder offers ProHookSaveChangeVar of the server's six hooks.
    env_.Set("VELMORA_VOK_RECORD", env_.Path("recorder.log"));
    install_.UseHooksModule("VokRecorder");
    auto server = Server(1);
    EXPECT_EQ(server->m_bProHookSaveChangeVar, 1);
    EXPECT_EQ(server->m_bProHookSaveChangeResource, 0);
    EXPECT_EQ(server->m_bProHookBeforeCompactDatabase, 0);
    // The connection supplies the database path that appears in the recorded line.
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    // The recorder writes the second argument before the first: (0, 17, text) becomes "|17|0|text"
    // after the hook name and database path. Comparing the whole file also shows that nothing else
    // was recorded.
    server->CallHookChangeVar(0, 17, "17:x/0/3/1/Read/1/0");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env_.Path("recorder.log")),
              "ProHookSaveChangeVar|" + database_ + "|17|0|17:x/0/3/1/Read/1/0\n");
}

TEST_F(CompactionTest, WithoutHooksModuleEveryHookAllows) {
    auto server = Server(1);
    EXPECT_EQ(server->m_bProHookBeforeCompactDatabase, 0);
    // For hooks 0 means go ahead, the reverse of the Ds methods, where 1 is success. An unbound
    // hook therefore has to answer 0.
    EXPECT_EQ(server->CallHookBeforeCompactDatabase(), 0);
    EXPECT_EQ(server->DsCompactDatabase(database_, "", 0), 1);
}

TEST_F(CompactionTest, PasswordKeepsOnlyASaltedCheckValue) {
    auto server = Server();
    const std::string ini = project_ + "/db.ini";
    ASSERT_EQ(server->DsSetDatabasePassword(database_, "Tr0ub4dor"), 1);
    const std::string text = plat::testsupport::TestEnv::ReadFile(ini);
    EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos);
    std::string stored;
    ASSERT_EQ(Ruk_CConnection::ReadProjectPasswordFromIniFile(project_, stored), 1);
    EXPECT_TRUE(plat::crypto::IsPasswordRecord(stored)) << stored;
    // The value read back stands in the file as it is, so the search for the password above
    // covered what is really stored.
    EXPECT_NE(text.find(stored), std::string::npos);
    // Another database with the same password gets another salt.
    std::string other = install_.MakeProject("Projects/P2");
    ASSERT_EQ(server->DsSetDatabasePassword(other + "/PrjLibrary.mdb", "Tr0ub4dor"), 1);
    std::string otherStored;
    Ruk_CConnection::ReadProjectPasswordFromIniFile(other, otherStored);
    EXPECT_NE(stored, otherStored);

    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "Tr0ub4dor"), 1);
    // Differs from the password in the case of its first letter alone, so the comparison is
    // case-sensitive.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "tr0ub4dor"), 0);
    // A password is only set where none is kept.
    EXPECT_EQ(server->DsSetDatabasePassword(database_, "other"), 0);
    // The refused call must leave the earlier check value in place.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "Tr0ub4dor"), 1);
    // Changing needs the old one.
    EXPECT_EQ(server->DsChangeDatabasePassword(database_, "wrong", "new"), 0);
    EXPECT_EQ(server->DsChangeDatabasePassword(database_, "Tr0ub4dor", "new"), 1);
    // The check takes the project directory as well as the database path used above.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(project_, "new"), 1);
    // The database opens without it, as before.
    EXPECT_EQ(server->DsConnect(project_, 1, 0), 1);
    server->DsDisconnect(1);
    // An empty new password removes the file.
    EXPECT_EQ(server->DsChangeDatabasePassword(database_, "new", ""), 1);
    EXPECT_FALSE(plat::paths::Exists(ini));
    // Writing an empty password when no file exists counts as success.
    EXPECT_EQ(Ruk_CConnection::WriteProjectPasswordToIniFile(database_, ""), 1);
    // With no check value kept, any password is accepted. A value that is present but malformed is
    // treated differently: it matches nothing.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "anything"), 1);
}

TEST_F(CompactionTest, PasswordFileLocation) {
    struct Case {
        std::string path;
        std::string file;
    } cases[] = {
        {"/p/PrjLibrary.mdb", "/p/db.ini"},
        {"/p", "/p/db.ini"},
        {"/p/", "/p/db.ini"},
        {"C:\\p\\PrjLibrary.mdb", "C:/p/db.ini"},
    };
    // A database path gives db.ini beside it, and a directory gives db.ini inside it, with no
    // doubled slash for "/p/".
    for (const auto& c : cases) {
        std::string file, section, key;
        EXPECT_EQ(Ruk_CConnection::_GetPasswordIniFilePositions(c.path, file, section, key), 1);
        // The result goes through ToNative before the comparison, so "C:\p\PrjLibrary.mdb" is
        // expected as "C:/p/db.ini" whichever separators the method itself returns.
        EXPECT_EQ(plat::paths::ToNative(file), c.file) << c.path;
        EXPECT_EQ(section, "APP");
        EXPECT_EQ(key, "DA");
    }
}

TEST_F(CompactionTest, MalformedCheckValuesMatchNothing) {
    // These cover text that is no record at all, round counts of zero and 99999999, a field that
    // is not hexadecimal, and fields too short to be a real record.
    for (const char* value : {"plain", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$99999999$00$00",
                              "pbkdf2-sha256$1$zz$0000000000000000000000000000000000000000000000000000000000000000",
                              "pbkdf2-sha256$1$00$00"}) {
        env_.WriteFile("Projects/P1/db.ini", std::string("[APP]\nDA=") + value + "\n");
        // An unusable value must not be taken for an absent one, which would let the empty
        // password through.
        EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, ""), 0) << value;
        // Offering the stored text itself must fail too, so a value like "plain" is not compared
        // as a plain-text password.
        EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, value), 0) << value;
    }
}

TEST_F(CompactionTest, AKilledCompactionsWorkFileIsRemovedAtTheNextOpen) {
    const std::string name = ProjectName();
    ASSERT_FALSE(name.empty());
    // What a compaction killed midway leaves: a copy as large as the database.
    std::filesystem::copy_file(database_, database_ + "COMPACT");
    const auto size = std::filesystem::file_size(database_);
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    // Checked while still connected, so the removal belongs to opening the project and not to
    // closing it.
    EXPECT_FALSE(plat::paths::Exists(database_ + "COMPACT"));
    server->DsDisconnect(1);
    // The leftover is discarded, not swapped in: the database keeps its size and its project name.
    EXPECT_EQ(std::filesystem::file_size(database_), size);
    EXPECT_EQ(ProjectName(), name);
}

TEST_F(CompactionTest, ACheckValueOfFewerRoundsIsMadeAgainOnTheNextGoodCheck) {
    env_.Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    auto server = Server();
    ASSERT_EQ(server->DsSetDatabasePassword(database_, "pw"), 1);
    std::string before, after;
    ASSERT_EQ(Ruk_CConnection::ReadProjectPasswordFromIniFile(project_, before), 1);
    // From here on, the record made with 1000 rounds has fewer than the setting asks for.
    env_.Set("VELMORA_PASSWORD_ITERATIONS", std::string("1200"));
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "wrong"), 0);
    ASSERT_EQ(Ruk_CConnection::ReadProjectPasswordFromIniFile(project_, after), 1);
    EXPECT_EQ(after, before);  // a failed check writes nothing
    // A record cannot be strengthened from its digest alone. A successful check is the moment when
    // the password is at hand, so that is when a new record with 1200 rounds is written.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "pw"), 1);
    ASSERT_EQ(Ruk_CConnection::ReadProjectPasswordFromIniFile(project_, after), 1);
    EXPECT_EQ(after.rfind("pbkdf2-sha256$1200$", 0), 0u) << after;
    // The rewritten record must still accept the same password and, below, still reject one that
    // differs in case.
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "pw"), 1);
    EXPECT_EQ(Ruk_CConnection::CheckProjectPassword(database_, "PW"), 0);
}

}  // namespace
