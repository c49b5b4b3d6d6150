/*
 * Drives Zam_CDBPatch against PrjLibrary.mdb files built for each test and checks what DoModal
 * answers: 1 when the database was updated, 2 when the opening stops, 7 when there is nothing to
 * do. The fixture puts the patch scripts into the settings' binaries folder, points the module
 * variables at the hooks module and collects message boxes. A test builds a database, installs a
 * scripted view or none, calls Run and then compares the view's record, the messages, the hooks
 * log and the DBVersion left in the file. The view factory, the password prompt and the hooks
 * module outlast a test unless TearDown resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crypto/PasswordHash.h"
#include "platform/Vok/Vok.h"
#include "projectmodel/Zam_CDBPatch.h"
#include "controls/Zoph/Zoph.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "platform/dao/Dao.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace {

namespace fs = std::filesystem;
using View = Zam_CScriptedDBPatchView;
using plat::usermsg::IDCANCEL;
using plat::usermsg::IDOK;

// A password dialog that types the given text (or is cancelled) and answers
// as the password module does.
class TypingPrompt : public Zoph_IPasswordPrompt {
public:
    explicit TypingPrompt(std::string typed, bool cancel = false) : m_Typed(std::move(typed)), m_Cancel(cancel) {}
    // The call is counted and the element noted before the cancel check, so a test can tell a
    // cancelled prompt from one that was never asked. A wrong text and a cancel give the caller
    // the same IDCANCEL.
    int DoModal(intptr_t, const std::string& elementName, const std::string& storedPassword) override {
        ++calls;
        element = elementName;
        if (m_Cancel) return IDCANCEL;
        return Zoph_CheckPassword(storedPassword, m_Typed) ? IDOK : IDCANCEL;
    }
    int calls = 0;
    std::string element;

private:
    std::string m_Typed;
    bool m_Cancel;
};

class DBPatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The patch module and the tests' hooks module lie beside this program.
        const std::string moduleDir = plat::paths::ModuleDir();
        // Looked up before the module variables change below. An empty result ends the test here:
        // a fatal failure in SetUp keeps the test body from running, while TearDown still runs.
        hooksModule = plat::modules::FindModuleFile("WumiTestHooks");
        ASSERT_FALSE(hooksModule.empty()) << "the hooks module WumiTestHooks is not built";
        env.Set("VELMORA_MODULE_DIR", moduleDir);
        env.Set("VELMORA_MODULE_PATH", std::nullopt);
        env.Set("VELMORA_VOK_HOOKS", hooksModule);
        env.Set("WUMI_TEST_HOOKS_LOG", env.Path("hooks.log"));
        // Unset is the neutral state of both hook answers, so a test that says nothing about hooks
        // sees the patch's own decision.
        env.Set("WUMI_TEST_HOOKS_UPTODATE", std::nullopt);
        env.Set("WUMI_TEST_HOOKS_BEFORE", std::nullopt);
        VokReloadHooksModule();

        settings = wexlib::SimpleSmartPtr<OPT_CVelmoraSettings>(new OPT_CVelmoraSettings());
        // GetFolder fills `binaries`, the folder where the patch looks for its scripts.
        // MissingModuleOrFilesStopTheOpening later renames files in this same folder.
        settings->GetFolder(10, binaries);
        ASSERT_FALSE(binaries.empty());
        fs::create_directories(binaries);
        const fs::path fixtures = fs::path(VELMORA_TEST_SOURCE_DIR) / "tests/fixtures/patch";
        for (const char* file : {"Patch.txt", "FindPatchVersion.txt", "Step-5.1.0.sql"})
            fs::copy_file(fixtures / file, fs::path(binaries) / file, fs::copy_options::overwrite_existing);
        settingsFile = env.WriteFile("Velmora.ini", "[Settings]\n");
    }

    // The prompts are locals of the test bodies and are already destroyed here, so the registered
    // pointer has to be cleared before another test can ask for a password.
    void TearDown() override {
        Zam_SetDBPatchViewFactory({});
        Zoph_SetPasswordPrompt(nullptr);
        VokReloadHooksModule();
    }

    // A database folder whose project row has `version`; `blocked` makes
    // the patch step fail (its table exists already).
    std::string MakeDatabase(const std::string& name, const std::string& version, bool blocked = false) {
        // Builds the least the patch needs: one Project row with its DBVersion. The local Database
        // ends with this method, so no object here still holds the file when the patch opens it.
        std::string dir = env.Path(name);
        fs::create_directories(dir);
        dao::Database db;
        db.Create(dir + "/PrjLibrary.mdb");
        db.Execute("CREATE TABLE Project (RefProject INTEGER PRIMARY KEY, DBVersion TEXT)");
        db.Execute("INSERT INTO Project (DBVersion) VALUES (:V)", {{"V", version}});
        if (blocked) db.Execute("CREATE TABLE PatchMark (Id INTEGER PRIMARY KEY)");
        return dir;
    }

    // Reads through a connection of its own, so the result is what the file holds and not what a
    // patch object believes.
    static std::string StoredVersion(const std::string& dir) {
        dao::Database db;
        db.Open(dir + "/PrjLibrary.mdb", dao::kOpenReadOnly);
        dao::Recordset rs(&db);
        rs.OpenTable("Project");
        return rs.GetFieldValue("DBVersion").AsText();
    }

    // Replaces the whole settings file: lines from an earlier call are gone, and an empty argument
    // leaves just the section header.
    void SetSettings(const std::string& lines) { env.WriteFile("Velmora.ini", "[Settings]\n" + lines); }

    // The record is shared by the factory and the test, so it can still be read after the dialog
    // is gone. Each call makes a fresh one, so reassign the result or the old run's record is
    // checked again.
    std::shared_ptr<View::Record> ShowWith(std::vector<View::Press> presses) {
        auto record = std::make_shared<View::Record>();
        Zam_SetDBPatchViewFactory(View::Factory(std::move(presses), record));
        return record;
    }

    // Builds a new patch object for each run, so settings lines, hook variables and views changed
    // between two runs take effect in the second.
    int Run(const std::string& dir, int updateWithoutAsking = 0, int readOnly = 0) {
        Zam_CDBPatch patch(dir, readOnly, settingsFile, settings, 0);
        return patch.DoModal(updateWithoutAsking);
    }

    std::string HooksLog() { return plat::testsupport::TestEnv::ReadFile(env.Path("hooks.log")); }

    plat::testsupport::TestEnv env;
    plat::usermsg::CollectingMessages messages;
    // Must stay declared after `messages`, whose address it holds: members are destroyed in
    // reverse order, so the sink goes before the collector.
    plat::usermsg::ScopedSink sink{&messages};
    wexlib::SimpleSmartPtr<OPT_CVelmoraSettings> settings;
    std::string binaries;
    std::string settingsFile;
    std::string hooksModule;
};

TEST_F(DBPatchTest, DecidesFromTheStatusTheHooksAndTheCaller) {
    // HIDDEN installs no view, so the patch must decide without a user: an old database then gives
    // 2 unless the hook or the caller asks for the update.
    enum Face { HIDDEN, PRESS_UPDATE, PRESS_CANCEL };
    struct Case {
        const char* name;
        const char* stored;
        // "0" makes a 5.2.0 database count as old. "7" does not turn a 6.0 database into an
        // up-to-date one.
        const char* upToDateHook;  // "" unset
        // "1" updates without showing a dialog, and "0" refuses before one is shown. "-3", like an
        // unset hook, leaves the choice to the user. With updateWithoutAsking set, a "5" does not
        // hold the update back.
        const char* beforeHook;    // "" unset (-1)
        // Replaces the user's consent, not the version check: the unknown version 4.0 still gives
        // 2 with this set to 1.
        int updateWithoutAsking;
        Face face;
        int expected;
        bool shown;
        const char* versionAfter;
    } cases[] = {
        {"up to date", "5.2.0", "", "", 0, HIDDEN, 7, false, "5.2.0"},
        {"up to date, window", "5.2.0", "", "", 0, PRESS_UPDATE, 7, false, "5.2.0"},
        {"old, hidden", "5.1.0", "", "", 0, HIDDEN, 2, false, "5.1.0"},
        {"old, hidden, hook updates", "5.1.0", "", "1", 0, HIDDEN, 1, false, "5.2.0"},
        {"old, hidden, without asking", "R51", "", "", 1, HIDDEN, 1, false, "5.2.0"},
        {"old, hook refuses", "5.1.0", "", "0", 0, PRESS_UPDATE, 2, false, "5.1.0"},
        {"old, hook refuses, without asking", "5.1.0", "", "5", 1, HIDDEN, 1, false, "5.2.0"},
        {"old, user updates", "5.1.0", "", "-3", 0, PRESS_UPDATE, 1, true, "5.2.0"},
        {"old, user cancels", "5.1.0", "", "", 0, PRESS_CANCEL, 2, true, "5.1.0"},
        {"newer, hidden", "6.0", "", "", 0, HIDDEN, 2, false, "6.0"},
        {"newer, window", "6.0", "", "", 0, PRESS_UPDATE, 2, true, "6.0"},
        {"unknown", "4.0", "", "", 1, PRESS_UPDATE, 2, false, "4.0"},
        // The hook declares an up-to-date database old: the update is
        // answered without the patch module touching the database.
        {"hook says old", "5.2.0", "0", "1", 0, HIDDEN, 1, false, "5.2.0"},
        {"hook keeps newer", "6.0", "7", "1", 0, HIDDEN, 2, false, "6.0"},
    };
    // Numbers the folders, so a version written by one case cannot decide the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = MakeDatabase("db" + std::to_string(n++), c.stored);
        // An empty table entry becomes an unset variable, not a variable holding an empty text.
        env.Set("WUMI_TEST_HOOKS_UPTODATE", *c.upToDateHook ? std::optional<std::string>(c.upToDateHook) : std::nullopt);
        env.Set("WUMI_TEST_HOOKS_BEFORE", *c.beforeHook ? std::optional<std::string>(c.beforeHook) : std::nullopt);
        std::shared_ptr<View::Record> record;
        if (c.face == HIDDEN)
            Zam_SetDBPatchViewFactory({});
        else
            record = ShowWith({c.face == PRESS_UPDATE ? View::PRESS_UPDATE : View::PRESS_CANCEL});
        EXPECT_EQ(Run(dir, c.updateWithoutAsking), c.expected);
        // `record` is null for HIDDEN, so the left side is false without touching it. Where a view
        // is installed and `shown` is still false, the decision fell before the dialog opened.
        EXPECT_EQ(record && record->shown, c.shown);
        EXPECT_EQ(StoredVersion(dir), c.versionAfter);
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(DBPatchTest, ShowsTheVersionsAndWhatCanBeDone) {
    std::string old = MakeDatabase("Old", "5.1.0");
    auto record = ShowWith({View::PRESS_CANCEL});
    EXPECT_EQ(Run(old), 2);
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_PROJECT_VERSION], "5.1.0");
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_INSTALLED_VERSION], "5.2.0");
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_MESSAGE], Zam_LoadString(2320));
    EXPECT_TRUE(record->warningIcon);
    EXPECT_TRUE(record->updateEnabled);

    // Read-only: Update is disabled, so only Cancel ends the dialog.
    record = ShowWith({View::PRESS_UPDATE});
    // The cancelled run above left the database at 5.1.0, so the same folder serves again, now
    // with readOnly set to 1.
    EXPECT_EQ(Run(old, 0, 1), 2);
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_MESSAGE], Zam_LoadString(2328));
    EXPECT_FALSE(record->updateEnabled);
    // The press had no effect, so the script ran out with the dialog still open. Closing it that
    // way answers 2, as Cancel does.
    EXPECT_TRUE(record->closedAfterScript);
    EXPECT_EQ(StoredVersion(old), "5.1.0");

    record = ShowWith({View::PRESS_UPDATE});
    EXPECT_EQ(Run(MakeDatabase("Newer", "6.0")), 2);
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_MESSAGE], Zam_LoadString(2321));
    EXPECT_FALSE(record->updateEnabled);

    // The versions the hook rewrote are shown.
    env.Set("WUMI_TEST_HOOKS_UPTODATE", std::string("0"));
    record = ShowWith({View::PRESS_CANCEL});
    // The stored version is current and would give 7 with no dialog. It is the hook's "0" that
    // opens one here.
    EXPECT_EQ(Run(MakeDatabase("Current", "5.2.0")), 2);
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_PROJECT_VERSION], "hook-project");
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_INSTALLED_VERSION], "hook-installed");

    uint32_t colour = 0;
    // The return value tells whether the control gets a colour: the progress text does, the
    // message text does not.
    EXPECT_TRUE(Zam_CDBPatch::OnCtlColor(ZAM_IDC_DBPATCH_PROGRESS, colour));
    EXPECT_EQ(colour, 0x000080u);
    EXPECT_FALSE(Zam_CDBPatch::OnCtlColor(ZAM_IDC_DBPATCH_MESSAGE, colour));
}

// Cancelling on an old database normally gives 2. With CANCELEQNO=1 it gives 7, the answer an
// up-to-date database gets; a 0 counts like a missing line.
TEST_F(DBPatchTest, CancelAnswersNothingToDoWithCanceleqno) {
    const struct {
        const char* settingsLines;
        int expected;
    } cases[] = {{"", 2}, {"CANCELEQNO=0\n", 2}, {"CANCELEQNO=1\n", 7}};
    for (const auto& c : cases) {
        SetSettings(c.settingsLines);
        ShowWith({View::PRESS_CANCEL});
        EXPECT_EQ(Run(MakeDatabase("Old", "5.1.0")), c.expected) << c.settingsLines;
        // The next case builds a database of the same name, which must not meet the tables made in
        // this one.
        fs::remove_all(env.Path("Old"));
    }
}

TEST_F(DBPatchTest, AFailedUpdateIsNeverReportedAsDone) {
    // Without DisableCleanProjectAfterUpdate the dialog stays open with the
    // error; Update cannot be pressed again.
    std::string dir = MakeDatabase("Blocked", "5.1.0", true);
    auto record = ShowWith({View::PRESS_UPDATE, View::PRESS_UPDATE, View::PRESS_CANCEL});
    EXPECT_EQ(Run(dir), 2);
    // One entry per press: the failed update leaves the dialog open, the second press changes
    // nothing, and Cancel closes it.
    EXPECT_EQ((record->openAfterPress), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_PROGRESS], Zam_LoadString(2327));
    // The dialog is still there to show the error in its progress text, so no message box is
    // raised.
    EXPECT_TRUE(messages.Entries().empty());

    // With it the dialog closes after the update with its real outcome.
    SetSettings("DisableCleanProjectAfterUpdate=1\n");
    record = ShowWith({View::PRESS_UPDATE});
    EXPECT_EQ(Run(dir), 2);
    EXPECT_EQ(record->openAfterPress, std::vector<bool>{false});
    // The dialog has closed by itself, so the same error text 2327 now has to come as a message
    // box.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, Zam_LoadString(2327));
    // A failed step must not advance DBVersion; otherwise the next run would take the database for
    // a current one.
    EXPECT_EQ(StoredVersion(dir), "5.1.0");

    messages.Clear();
    std::string good = MakeDatabase("Good", "5.1.0");
    record = ShowWith({View::PRESS_UPDATE});
    EXPECT_EQ(Run(good), 1);
    EXPECT_EQ(StoredVersion(good), "5.2.0");
    EXPECT_EQ(record->texts[ZAM_IDC_DBPATCH_PROGRESS], Zam_LoadString(2326));
    EXPECT_TRUE(messages.Entries().empty());

    // An update without dialog that fails: message box and 2; the after
    // hook is told of every attempt.
    env.Set("WUMI_TEST_HOOKS_BEFORE", std::string("1"));
    Zam_SetDBPatchViewFactory({});
    EXPECT_EQ(Run(dir), 2);
    // The messages were cleared before the good update, which added none, so the one entry belongs
    // to this run.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, Zam_LoadString(2327));
    const std::string log = HooksLog();
    EXPECT_NE(log.find("ProHookBeforeUpdate|" + dir + "|0"), std::string::npos);
    EXPECT_NE(log.find("ProHookAfterUpdate|" + dir), std::string::npos);
}

TEST_F(DBPatchTest, AProtectedDatabaseAsksForItsPassword) {
    std::string dir = MakeDatabase("Protected", "5.1.0");
    // The DA entry in db.ini beside the database is what makes the patch ask for a password. It
    // holds a record made from the password, not its text. The unnamed stream closes at the end of
    // this statement, so the file is complete before the patch reads it.
    std::ofstream(dir + "/db.ini") << "[APP]\nDA=" << plat::crypto::MakePasswordRecord("secret") << "\n";

    // Cancelled (or a wrong password): the dialog stays open, nothing runs.
    TypingPrompt cancel("", true);
    Zoph_SetPasswordPrompt(&cancel);
    auto record = ShowWith({View::PRESS_UPDATE});
    EXPECT_EQ(Run(dir), 2);
    EXPECT_EQ(record->openAfterPress, std::vector<bool>{true});
    EXPECT_TRUE(record->closedAfterScript);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(cancel.element, dir);
    EXPECT_EQ(StoredVersion(dir), "5.1.0");
    // The after hook follows an attempted update, and without the password none is attempted.
    EXPECT_EQ(HooksLog().find("ProHookAfterUpdate"), std::string::npos);

    // Differs from "secret" by its first letter's case alone, so the comparison has to respect
    // case.
    TypingPrompt wrong("Secret");
    Zoph_SetPasswordPrompt(&wrong);
    record = ShowWith({View::PRESS_UPDATE});
    EXPECT_EQ(Run(dir), 2);
    EXPECT_EQ(StoredVersion(dir), "5.1.0");

    // Nobody to type it: an update without dialog gives up silently.
    Zoph_SetPasswordPrompt(nullptr);
    // updateWithoutAsking spares the question about the update but not the password.
    EXPECT_EQ(Run(dir, 1), 2);
    EXPECT_TRUE(messages.Entries().empty());

    TypingPrompt right("secret");
    Zoph_SetPasswordPrompt(&right);
    record = ShowWith({View::PRESS_UPDATE});
    // The runs before left 5.1.0 in place, so there is still an update for the right password to
    // carry out.
    EXPECT_EQ(Run(dir), 1);
    EXPECT_EQ(StoredVersion(dir), "5.2.0");
}

TEST_F(DBPatchTest, MissingModuleOrFilesStopTheOpening) {
    std::string dir = MakeDatabase("Old", "5.1.0");
    ShowWith({View::PRESS_UPDATE});

    env.Set("VELMORA_MODULE_DIR", env.Path("nomodules"));
    {
        // The patch lives just inside this block, while the module folder points to a place
        // without modules. The variable is put back after the object is gone.
        Zam_CDBPatch patch(dir, 0, settingsFile, settings, 0);
        EXPECT_EQ(patch.DoModal(1), 2);
        // Without the module even a plain version test answers 2.
        EXPECT_EQ(patch.IsUpToDateR(dir), 2);
    }
    ASSERT_FALSE(messages.Entries().empty());
    EXPECT_EQ(messages.Entries()[0].text, Zam_LoadString(2322));
    EXPECT_EQ(messages.Entries()[0].flags, plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
    // SetUp's moduleDir was a local there, so the folder is taken back from the path of the hooks
    // module, which lies beside the patch module.
    env.Set("VELMORA_MODULE_DIR", plat::paths::DirName(hooksModule));

    const struct {
        const char* file;
        uint32_t message;
    } files[] = {{"Patch.txt", 2324}, {"FindPatchVersion.txt", 2325}};
    for (const auto& f : files) {
        messages.Clear();
        // One file is missing at a time and returns at the end of the round, so each message can
        // be tied to its file.
        fs::rename(fs::path(binaries) / f.file, fs::path(binaries) / "moved");
        EXPECT_EQ(Run(dir, 1), 2) << f.file;
        ASSERT_EQ(messages.Entries().size(), 1u);
        EXPECT_EQ(messages.Entries()[0].text, Zam_LoadString(f.message));
        fs::rename(fs::path(binaries) / "moved", fs::path(binaries) / f.file);
    }
    EXPECT_EQ(StoredVersion(dir), "5.1.0");

    // The list is found without regard to case.
    fs::rename(fs::path(binaries) / "Patch.txt", fs::path(binaries) / "PATCH.TXT");
    messages.Clear();
    EXPECT_EQ(Run(dir, 1), 1);
    EXPECT_TRUE(messages.Entries().empty());
}

// IsUpToDateR answers for the folder it is given: 0 for old, 2 for newer, 3 for a missing
// database. DoModal afterwards still gives 7, so those tests do not disturb the patch's own
// database. The last check compares pointers: the settings object is shared, not copied.
TEST_F(DBPatchTest, IsUpToDateRTestsAnotherDatabase) {
    Zam_CDBPatch patch(MakeDatabase("Current", "5.2.0"), 0, settingsFile, settings, 0);
    EXPECT_EQ(patch.IsUpToDateR(MakeDatabase("Old", "5.1.0")), 0);
    EXPECT_EQ(patch.IsUpToDateR(MakeDatabase("Newer", "6.0")), 2);
    EXPECT_EQ(patch.IsUpToDateR(env.Path("Missing")), 3);
    EXPECT_EQ(patch.DoModal(0), 7);
    EXPECT_EQ(patch.GetSettings().Get(), settings.Get());
}

}  // namespace
