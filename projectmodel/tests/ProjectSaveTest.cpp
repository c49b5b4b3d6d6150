// The save of a project, the rename of its folder, and the folder and
// generated-file operations of the project.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/tests/ModelFixture.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using zam_test::FilesIn;
using zam_test::Touch;

namespace {



// ---------------------------------------------------------------------------
// Folder and file operations of a project without database.

class SaveFilesTest : public zam_test::FolderProjectFixture {};

// The ending decides, compared without regard to letter case: .rxf and .pxf stay, and so do the
// listed names that carry .s or .d before their last extension. The removed names show the limits:
// g.xtc and notes.txt have no such marker, and .s.xtc has the marker but no name in front of it.
TEST_F(SaveFilesTest, RemoveFilesKeepsProtectedAndSavedFiles) {
    const char* const kept[] = {"a.rxf", "b.PXF", "c.s.xtc", "d.d.xtc", "e.s.txt", "f.S.MTC"};
    const char* const removed[] = {"g.xtc", "QUN01A", "notes.txt", ".s.xtc"};
    for (const char* name : kept) Touch(folder_ + "/" + name);
    for (const char* name : removed) Touch(folder_ + "/" + name);
    fs::permissions(folder_ + "/g.xtc", fs::perms::owner_read);  // read-only files go too

    project_.RemoveFiles(folder_ + "/*");
    // Comparing the whole set checks both directions at once: a kept file that went and a removed
    // file that stayed each make it fail.
    EXPECT_EQ(FilesIn(folder_), std::set<std::string>(std::begin(kept), std::end(kept)));

    // Patterns match without regard to case; "*.*" also matches names
    // without a dot.
    Touch(folder_ + "/QUN002");
    Touch(folder_ + "/x.XTC");
    project_.RemoveFiles(folder_ + "/qun*.*");
    // A backslash also separates the folder from the pattern, so callers may pass either kind of
    // path.
    project_.RemoveFiles(folder_ + "\\*.xtc");
    EXPECT_FALSE(fs::exists(folder_ + "/QUN002"));
    EXPECT_FALSE(fs::exists(folder_ + "/x.XTC"));
}

// Two depths of cleaning run in turn on the same folder. RemoveAllFiles takes the build files and
// leaves app.s.xtc and the VMO3 tree; Clean then takes those two as well, while the user's files
// outlive both.
TEST_F(SaveFilesTest, RemoveAllFilesTakesOnlyBuildFilesAndCleanTakesTheSavedCopies) {
    // keep.rxf.xtc is the tricky one: it ends in .xtc like app.xtc, which is removed, yet it has
    // to stay because of the .rxf inside its name.
    const char* const users[] = {"notes.txt", "data.xml", "sheet.xls", "keep.rxf.xtc", "project.gpm"};
    for (const char* name : users) Touch(folder_ + "/" + name);
    for (const char* name : {"P.err", "QUN01A", "app.xtc", "app.rws", "app.tst", "app.x8m"})
        Touch(folder_ + "/" + name);
    Touch(folder_ + "/app.s.xtc");
    Touch(folder_ + "/DATA_IEC61499/a.ic");
    Touch(folder_ + "/DATA_IEC61499/a.txt");
    Touch(folder_ + "/VMO3/sub/x.bin");

    project_.RemoveAllFiles();
    std::set<std::string> expected(std::begin(users), std::end(users));
    expected.insert("app.s.xtc");
    EXPECT_EQ(FilesIn(folder_), expected);
    // The cleaning reaches into DATA_IEC61499 too, but there again only for build files: a.ic goes
    // and a.txt stays.
    EXPECT_EQ(FilesIn(folder_ + "/DATA_IEC61499"), std::set<std::string>{"a.txt"});
    EXPECT_TRUE(fs::exists(folder_ + "/VMO3/sub/x.bin"));

    project_.Clean();
    EXPECT_EQ(FilesIn(folder_), std::set<std::string>(std::begin(users), std::end(users)));
    EXPECT_FALSE(fs::exists(folder_ + "/VMO3"));
    EXPECT_EQ(project_.IsRemoveEverything(), 0);
}

// CopyDir answers 1 only when the whole tree arrived. The cases cover a full copy, a sub-folder
// that can't be made and a destination that doesn't exist.
TEST_F(SaveFilesTest, CopyDirReportsEveryFailureAndKeepsTheSource) {
    const std::string source = env_.Path("src");
    Touch(source + "/a.txt", "alpha");
    Touch(source + "/Display.had", "h");
    Touch(source + "/sub/b.txt", "beta");
    Touch(source + "/.hidden", "h");

    const std::string good = env_.Path("good");
    fs::create_directories(good);
    // This member is static and keeps its value between copies, so it is emptied first; the name
    // found below can then only come from this call.
    Zam_CProject::m_strVelscopeHADFileNameOnNewProject.clear();
    EXPECT_EQ(project_.CopyDir(source, good), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(good + "/sub/b.txt"), "beta");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(good + "/.hidden"), "h");
    // Copying a .had file records its name without the extension: Display.had gives "Display".
    EXPECT_EQ(Zam_CProject::m_strVelscopeHADFileNameOnNewProject, "Display");

    // A regular file where a folder must be made: the copy fails (even for
    // the superuser) and says so; the source is untouched.
    const std::string blocked = env_.Path("blocked");
    // The file named sub takes the place where the copy needs a folder for sub/b.txt.
    Touch(blocked + "/sub", "file");
    EXPECT_EQ(project_.CopyDir(source, blocked), 0);
    // A failure in one branch doesn't undo the rest: a.txt is in the destination although the call
    // returned 0. A caller that gets 0 must expect a partly filled folder.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(blocked + "/a.txt"), "alpha");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(source + "/sub/b.txt"), "beta");
    // CopyDir doesn't accept a missing destination folder, which is why the good one is created
    // before its copy.
    EXPECT_EQ(project_.CopyDir(source, env_.Path("missing")), 0);
}

TEST_F(SaveFilesTest, CopyDirOverwritesReadOnlyFilesOfTheDestination) {
    // Files checked out of version control or copied from a medium are
    // read-only; copying over them must not fail.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files anyway";
    const std::string source = env_.Path("src");
    Touch(source + "/a.txt", "new");
    Touch(source + "/sub/b.txt", "new b");
    const std::string target = env_.Path("target");
    Touch(target + "/a.txt", "old");
    Touch(target + "/sub/b.txt", "old b");
    ::chmod((target + "/a.txt").c_str(), 0444);
    ::chmod((target + "/sub/b.txt").c_str(), 0444);
    // Mode 0444 makes a plain open for writing fail for an ordinary user, so the copy has to deal
    // with the attribute itself. One file lies at the top and one in a sub-folder, so the
    // recursive step is covered as well.
    EXPECT_EQ(project_.CopyDir(source, target), 1);
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target + "/a.txt"), "new");
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(target + "/sub/b.txt"), "new b");
}

// The steps build on each other and can't be reordered freely: New, made by CreateDir, is later
// filled and renamed, and the regular file serves first as an impossible parent and then as an
// occupied target.
TEST_F(SaveFilesTest, FolderOperations) {
    // CreateDir: existing and new folders give 0, an impossible one the
    // failure code and message 2346.
    EXPECT_EQ(project_.CreateDir(folder_), 0);
    EXPECT_EQ(project_.CreateDir(folder_ + "/New"), 0);
    EXPECT_TRUE(fs::is_directory(folder_ + "/New"));
    Touch(folder_ + "/file");
    EXPECT_EQ(project_.CreateDir(folder_ + "/file/Sub"), -1);
    // Exactly one entry also proves that the two successful calls before it were silent.
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find(folder_ + "/file/Sub"), std::string::npos);

    // RenameDir: a missing old folder makes the new one; an existing target
    // is never replaced.
    EXPECT_EQ(project_.RenameDir(folder_ + "/Missing", folder_ + "/Made"), 0);
    EXPECT_TRUE(fs::is_directory(folder_ + "/Made"));
    Touch(folder_ + "/New/in.txt");
    // The target is a regular file here. The rename is refused with -1, and the next check makes
    // sure that the source folder still has its content.
    EXPECT_EQ(project_.RenameDir(folder_ + "/New", folder_ + "/file"), -1);
    EXPECT_TRUE(fs::exists(folder_ + "/New/in.txt"));
    EXPECT_EQ(project_.RenameDir(folder_ + "/New", folder_ + "/Renamed"), 0);
    EXPECT_TRUE(fs::exists(folder_ + "/Renamed/in.txt"));
    EXPECT_FALSE(fs::exists(folder_ + "/New"));

    // DeleteDir with both flags removes read-only files and sub-folders.
    Touch(folder_ + "/Gone/sub/ro.txt");
    fs::permissions(folder_ + "/Gone/sub/ro.txt", fs::perms::owner_read);
    // The first flag is the recursion, as the call with 0 further down shows. The file is made
    // read-only beforehand so that the deletion has to cope with that too.
    Zam_CProject::DeleteDir(folder_ + "/Gone", 1, 1);
    EXPECT_FALSE(fs::exists(folder_ + "/Gone"));
    // Without recursion the sub-folders stay, and so does the folder.
    Touch(folder_ + "/Flat/a.txt");
    Touch(folder_ + "/Flat/sub/b.txt");
    Zam_CProject::DeleteDir(folder_ + "/Flat", 0, 1);
    EXPECT_FALSE(fs::exists(folder_ + "/Flat/a.txt"));
    EXPECT_TRUE(fs::exists(folder_ + "/Flat/sub/b.txt"));

    // DestroyDir needs no flags to take a folder that still holds a file, here in.txt.
    project_.DestroyDir(folder_ + "/Renamed");
    EXPECT_FALSE(fs::exists(folder_ + "/Renamed"));
}

// The first half checks which paths are accepted and what the check leaves behind, the second how
// the held path is turned into the text for the Project row.
TEST_F(SaveFilesTest, RepositoryPathProbeAndRowForm) {
    EXPECT_EQ(project_.IsVSCRepositoryPathValid(folder_), 1);
    // The check must leave no probe file in the user's folder, even when the path is valid.
    EXPECT_FALSE(fs::exists(folder_ + "/CiroProbe.txt"));
    EXPECT_TRUE(messages_.Entries().empty());
    // A server repository is never probed.
    EXPECT_EQ(project_.IsVSCRepositoryPathValid("svn@host:/nowhere/at/all"), 1);
    EXPECT_TRUE(messages_.Entries().empty());
    Touch(folder_ + "/file");
    // A folder can't exist below a regular file, so this path fails for every user, the superuser
    // included.
    EXPECT_EQ(project_.IsVSCRepositoryPathValid(folder_ + "/file/VSC"), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("\"" + folder_ + "/file/VSC\""), std::string::npos);

    // held is the full path kept in memory, row the form meant for the database.
    struct Case {
        std::string held;
        std::string row;
    };
    const Case cases[] = {
        {folder_ + "/VSC", "./VSC"},
        {folder_, "."},
        {folder_ + "2/VSC", folder_ + "2/VSC"},  // a sibling that only shares a prefix
        {"/elsewhere/VSC", "/elsewhere/VSC"},
    };
    // With a project folder /t/P, /t/P/VSC becomes ./VSC and /t/P itself becomes a single dot.
    // /t/P2/VSC begins with the same letters but stays whole, because the match has to end at a
    // folder boundary.
    for (const Case& c : cases) {
        project_.SetVSCRepositoryPathRaw(c.held);
        EXPECT_EQ(project_.GetVSCRepositoryPathForRow(), c.row) << c.held;
    }
}

// ---------------------------------------------------------------------------
// Saving an open project.

class SaveProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        structure_ = std::make_unique<Zam_CProjectStructure>();
        folder_ = MakeProject("P1");
        // A fatal failure in SetUp keeps the test body from running, so Project() is not
        // dereferenced without an open project.
        ASSERT_EQ(structure_->Open(folder_ + "/PrjLibrary.mdb", 0, 0), 1);
        messages_().Clear();
    }

    std::string MakeProject(const std::string& name) {
        const std::string folder = env_.Path("Projects/" + name);
        // The recursive copy makes only the last folder of its target, so the parent Projects has
        // to exist beforehand.
        fs::create_directories(folder);
        fs::copy(plat::paths::DirName(ruk_test::InstalledTemplate("prjmonoresource")), folder,
                 fs::copy_options::recursive);
        // The row's name is made equal to the folder's, so that Open doesn't take the copy for a
        // moved project and ask about it.
        ruk_test::ServerTestInstall::Execute(folder + "/PrjLibrary.mdb",
                                             "UPDATE [Project] SET [Name] = '" + name + "'");
        return folder;
    }
    // One text column of the Project row, read beside the server.
    static std::string Row(const std::string& folder, const std::string& column) {
        return ruk_test::QueryText(folder + "/PrjLibrary.mdb",
                                   "SELECT [" + column + "] FROM [Project]");
    }
    // The structure is asked on each call, so a test that opens again, as RepositoryPathRoundTrip
    // does, gets the project of the latest Open.
    Zam_CProject& Project() { return *structure_->GetProject(); }
    usermsg::CollectingMessages& messages_() { return install_.Messages(); }

    // The order of these members matters: install_ is built from env_, and structure_ is destroyed
    // before both, while the installation and its folders still exist.
    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    std::unique_ptr<Zam_CProjectStructure> structure_;
    std::string folder_;
};

TEST_F(SaveProjectTest, ResultsOfTheSaveAndWhatIsWritten) {
    struct Case {
        int ask;
        int answer;
        int result;
        bool written;
    };
    // IDNO has two meanings here: without a question it comes back from a save that was written,
    // after a question it means the user declined. A caller can't tell from the result alone
    // whether the row was stored.
    const Case cases[] = {
        {0, 0, usermsg::IDNO, true},
        {1, usermsg::IDYES, usermsg::IDYES, true},
        {1, usermsg::IDNO, usermsg::IDNO, false},
        {1, usermsg::IDCANCEL, usermsg::IDCANCEL, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string line = "line " + std::to_string(++n);
        Project().Modify(nullptr, &line);
        // Removing the layout file first makes its presence after the save proof that this very
        // save wrote it.
        fs::remove(folder_ + "/project.gpm");
        messages_().Clear();
        messages_().ScriptAnswers({c.answer});
        EXPECT_EQ(Project().SaveProject(0, 0, c.ask, 1, 1, nullptr), c.result);
        EXPECT_EQ(messages_().Entries().size(), c.ask ? 1u : 0u);
        EXPECT_EQ(Row(folder_, "SingleTextLine") == line, c.written);
        // A refused save must leave the project modified, or the change would be lost without a
        // further question.
        EXPECT_EQ(Project().IsModified(), c.written ? 0 : 1);
        // The layout is written whatever the answer.
        EXPECT_TRUE(fs::exists(folder_ + "/project.gpm"));
    }
    // Without the structure's confirmation nobody is asked.
    structure_->SetConfirmation(0);
    messages_().Clear();
    EXPECT_EQ(Project().SaveProject(0, 0, 1, 1, 0, nullptr), usermsg::IDNO);
    EXPECT_TRUE(messages_().Entries().empty());
}

TEST_F(SaveProjectTest, RenameMovesTheFolderAndTheMessageFile) {
    Touch(folder_ + "/P1.err", "errors");
    const std::string name = "P2";
    // Modify alone moves nothing; the folder is renamed by the save that follows.
    Project().Modify(&name, nullptr);
    EXPECT_EQ(Project().SaveProject(0, 0, 0, 1, 1, nullptr), usermsg::IDNO);

    const std::string moved = env_.Path("Projects/P2");
    // folder_ still holds the old path after the rename, so the checks on the new place use moved.
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_EQ(Project().GetProjectFolder(), moved);
    // The message file is named after the project, so P1.err has to become P2.err and keep its
    // content.
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(moved + "/P2.err"), "errors");
    EXPECT_FALSE(fs::exists(moved + "/P1.err"));
    // The database file has moved with the folder, so the server must end up open on the new path.
    EXPECT_EQ(structure_->GetDataServer()->DsGetOpenedPrjFile(), moved);
    EXPECT_EQ(structure_->GetDataServer()->_IsOpen(), 1);
    EXPECT_EQ(Row(moved, "Name"), "P2");
    EXPECT_TRUE(messages_().Entries().empty());
}

TEST_F(SaveProjectTest, FailedRenameKeepsEverything) {
    // A file already holds the new name: the folder cannot move (whoever
    // runs the test).
    Touch(env_.Path("Projects/P2"), "in the way");
    const std::string name = "P2";
    Project().Modify(&name, nullptr);
    Project().SaveProject(0, 0, 0, 1, 1, nullptr);

    ASSERT_EQ(messages_().Entries().size(), 1u);
    EXPECT_EQ(messages_().Entries()[0].text, "The project can't be renamed!");
    // The new name set by Modify is taken back in memory as well; otherwise the model would say P2
    // while the folder and the row say P1.
    EXPECT_EQ(Project().GetName(), "P1");
    EXPECT_EQ(Project().GetProjectFolder(), folder_);
    EXPECT_TRUE(fs::exists(folder_ + "/PrjLibrary.mdb"));
    // The server has to be open on the old folder after the failed attempt, ready for further
    // work.
    EXPECT_EQ(structure_->GetDataServer()->DsGetOpenedPrjFile(), folder_);
    EXPECT_EQ(structure_->GetDataServer()->_IsOpen(), 1);
    EXPECT_EQ(Row(folder_, "Name"), "P1");
}

TEST_F(SaveProjectTest, RepositoryPathRoundTrip) {
    fs::create_directories(folder_ + "/Repo");
    Project().SetVSCRepositoryName("store");
    ASSERT_EQ(Project().SetVSCRepositoryPath(folder_ + "/Repo", 1), 1);
    // No SaveProject comes in between: the setter itself writes the row. The path is stored
    // relative to the project folder.
    EXPECT_EQ(Row(folder_, "VSCPath"), "./Repo");
    EXPECT_EQ(Row(folder_, "VSCName"), "store");

    // Opening again makes the next checks depend on the row, where "./Repo" has to turn back into
    // the full path.
    ASSERT_EQ(structure_->Open(folder_ + "/PrjLibrary.mdb", 0, 0), 1);
    EXPECT_EQ(Project().GetVSCRepositoryPathRaw(), folder_ + "/Repo");
    // The raw path is the folder alone; this getter appends the repository name to it.
    EXPECT_EQ(Project().GetVSCRepositoryPath(0), folder_ + "/Repo/store");

    // A server repository is stored without a probe; an unreachable folder
    // is refused with the warning and changes nothing.
    messages_().Clear();
    EXPECT_EQ(Project().SetVSCRepositoryPath("user@server:/repos", 1), 1);
    EXPECT_EQ(Row(folder_, "VSCPath"), "user@server:/repos");
    Touch(folder_ + "/file");
    EXPECT_EQ(Project().SetVSCRepositoryPath(folder_ + "/file/Repo", 1), 0);
    EXPECT_EQ(Project().GetVSCRepositoryPathRaw(), "user@server:/repos");
    // One message in all: the server path was accepted silently and only the unreachable folder
    // raised the warning.
    EXPECT_EQ(messages_().Entries().size(), 1u);
}

}  // namespace
