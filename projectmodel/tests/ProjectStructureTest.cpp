// Opening, creating and closing projects through the project structure, the
// libraries a project depends on, and the resource count of a project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CBaseDocument.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;

namespace {

// User hooks standing in for the hooks library: they log each call and
// answer as told.
struct FakeHooks {
    // The lambdas in Table capture nothing, so the log and the answers have to be static. They
    // outlive each test, which is why SetUp calls Reset.
    static inline std::vector<std::string> calls;
    // The two hooks count in opposite ways: 1 lets the file be opened here, while for loadAnswer 0
    // means success and 1 refuses.
    static inline int32_t openAnswer = 1;   // ProHookOnOpenProjectFile
    static inline int32_t existAnswer = 0;  // ProHookExistFunction("ProHookPrjLoad")
    static inline int32_t loadAnswer = 0;   // ProHookPrjLoad

    static Zam_ProjectHooks Table() {
        Zam_ProjectHooks t;
        t.onOpenProjectFile = [](const char* p) {
            calls.push_back(std::string("open|") + p);
            return openAnswer;
        };
        t.existFunction = [](const char*) { return existAnswer; };
        t.prjLoad = [](intptr_t, const char* p, int32_t moved, int32_t isNew) {
            // Only the folder's name is logged, not the whole path: for .../Demo/PrjLibrary.mdb
            // the entry is "load|Demo|0|0", the last two numbers being moved and isNew.
            calls.push_back("load|" + plat::paths::FileName(plat::paths::DirName(p)) + "|" + std::to_string(moved) +
                            "|" + std::to_string(isNew));
            return loadAnswer;
        };
        t.withAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        t.qeshSetAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        return t;
    }
    static void Reset() {
        calls.clear();
        openAnswer = 1;
        existAnswer = 0;
        loadAnswer = 0;
    }
};


// InstalledTemplate gives a path inside the template's folder; the tests copy the whole folder
// around it.
std::string TemplateFolder(const std::string& name) {
    return plat::paths::DirName(ruk_test::InstalledTemplate(name));
}

class StructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeHooks::Reset();
        const Zam_ProjectHooks table = FakeHooks::Table();
        // The hooks are in place before the structure is made, so none of its work can miss them.
        Zam_SetProjectHooks(&table);
        structure_ = std::make_unique<Zam_CProjectStructure>();
    }
    void TearDown() override {
        // The structure goes first, so anything it still does on closing meets the fake hooks and
        // not an empty table.
        structure_.reset();
        Zam_SetProjectHooks(nullptr);
    }

    // A copy of the template "prjmonoresource" whose row carries `rowName`.
    std::string MakeProject(const std::string& name, const std::string& rowName = "") {
        const std::string folder = env_.Path("Projects/" + name);
        fs::create_directories(folder);
        fs::copy(TemplateFolder("prjmonoresource"), folder, fs::copy_options::recursive);
        // Without rowName the row gets the folder's name. MakeProject("Moved", "Elsewhere") gives
        // a folder Moved whose row says Elsewhere, which Open takes for a project that was moved.
        Sql(folder, "UPDATE [Project] SET [Name] = '" + (rowName.empty() ? name : rowName) + "'");
        return folder;
    }
    static void Sql(const std::string& folder, const std::string& sql) {
        ruk_test::ServerTestInstall::Execute(folder + "/PrjLibrary.mdb", sql);
    }
    static std::string RowName(const std::string& folder) {
        return ruk_test::QueryText(folder + "/PrjLibrary.mdb", "SELECT [Name] FROM [Project]");
    }
    // With updateMoved 0 a moved project leads to a question, with 1 its row is updated silently.
    int Open(const std::string& folder, int updateMoved = 0) {
        return structure_->Open(folder + "/PrjLibrary.mdb", 0, updateMoved);
    }
    // The project open in the model and the database the server is on.
    void ExpectOpen(const std::string& folder) {
        // A failed ASSERT leaves only this helper, not the test that called it; it is here to
        // guard the pointer used in the next line.
        ASSERT_NE(structure_->GetProject(), nullptr);
        EXPECT_EQ(structure_->GetProject()->GetProjectFolder(), folder);
        EXPECT_EQ(structure_->GetDataServer()->_IsOpen(), 1);
        EXPECT_EQ(structure_->GetDataServer()->DsGetOpenedPrjFile(), folder);
    }
    usermsg::CollectingMessages& Messages() { return install_.Messages(); }

    // install_ is built from env_, so env_ has to be declared before it.
    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    std::unique_ptr<Zam_CProjectStructure> structure_;
};

TEST_F(StructureTest, OpenBuildsTheProjectAndRecordsItInTheSettings) {
    // The row's name differs from the folder's only in letter case: no
    // question is asked and the row is left alone.
    const std::string folder = MakeProject("Demo", "DEMO");
    ASSERT_EQ(Open(folder), 1);
    ExpectOpen(folder);
    EXPECT_EQ(structure_->GetProject()->GetName(), "DEMO");
    EXPECT_TRUE(Messages().Entries().empty());
    EXPECT_EQ(RowName(folder), "DEMO");
    // The full log fixes the order too: the open hook sees the file first, the load hook comes
    // after it. Moved is 0, since Demo and DEMO count as the same name.
    EXPECT_EQ(FakeHooks::calls, (std::vector<std::string>{"open|" + folder + "/PrjLibrary.mdb", "load|Demo|0|0"}));
    // The settings hold the project's folder, not the path of its database file.
    EXPECT_EQ(plat::profile::GetString(structure_->GetSettingsFile(), "Settings", "Project", ""), folder);
    EXPECT_EQ(structure_->GetMDBFullName(), folder + "/PrjLibrary.mdb");
    EXPECT_EQ(structure_->IsALibrary(), 0);
    EXPECT_TRUE(structure_->GetDependency().empty());
}

// Every refused open leaves the project that was open, connected.
TEST_F(StructureTest, RefusedOpensKeepThePreviousProject) {
    const std::string previous = MakeProject("Previous");
    ASSERT_EQ(Open(previous), 1);

    // answers are the scripted replies to questions, messages the number of entries expected,
    // questions included.
    struct Case {
        const char* what;
        std::string folder;
        int32_t openAnswer;
        int32_t loadAnswer;
        std::vector<int> answers;
        size_t messages;
    };
    // The four cases stop the open for different reasons. Both hook refusals come without a
    // message of the model, so a caller sees just the 0.
    const Case cases[] = {
        {"name is no identifier", MakeProject("Bad-Name"), 1, 0, {}, 1},
        {"hook refuses the file", MakeProject("Refused"), 0, 0, {}, 0},
        {"moved project not updated", MakeProject("Moved", "Elsewhere"), 1, 0, {usermsg::IDNO}, 1},
        {"project-load hook fails", MakeProject("Failing"), 1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers are set in each round, so a refusal from one case can't leak into the next.
        FakeHooks::openAnswer = c.openAnswer;
        FakeHooks::loadAnswer = c.loadAnswer;
        Messages().Clear();
        Messages().ScriptAnswers(c.answers);
        EXPECT_EQ(Open(c.folder), 0);
        EXPECT_EQ(Messages().Entries().size(), c.messages);
        // This is also the starting state of the next round: the previous project has to be open
        // again each time, in the model and on the server alike.
        ExpectOpen(previous);
    }
    // Declining the update must leave the stored name alone. The index 2 is tied to the order of
    // the table above.
    EXPECT_EQ(RowName(cases[2].folder), "Elsewhere");
}

TEST_F(StructureTest, MovedProjectTakesItsRowAlongWhenConfirmed) {
    const std::string asked = MakeProject("Asked", "Old");
    Messages().ScriptAnswers({usermsg::IDYES});
    ASSERT_EQ(Open(asked), 1);
    ASSERT_EQ(Messages().Entries().size(), 1u);
    // The mask leaves only the bits for the kind of buttons, so the check doesn't depend on an
    // icon or other flags.
    EXPECT_EQ(Messages().Entries()[0].flags & usermsg::MB_TYPEMASK, usermsg::MB_YESNO);
    EXPECT_EQ(RowName(asked), "Asked");
    // The 1 tells the load hook that the project was moved; isNew stays 0.
    EXPECT_EQ(FakeHooks::calls.back(), "load|Asked|1|0");

    // With the update flag nobody is asked.
    const std::string silent = MakeProject("Silent", "Old");
    Messages().Clear();
    ASSERT_EQ(Open(silent, 1), 1);
    EXPECT_TRUE(Messages().Entries().empty());
    EXPECT_EQ(RowName(silent), "Silent");
}

// A database without its Project row is no project: the previous one is
// connected again, or none stays connected.
TEST_F(StructureTest, DatabaseWithoutProjectRow) {
    const std::string empty = MakeProject("Empty");
    // The database itself remains valid and can be opened, so the missing row is what makes the
    // open fail.
    Sql(empty, "DELETE FROM [Project]");
    EXPECT_EQ(Open(empty), 0);
    EXPECT_EQ(structure_->GetProject(), nullptr);
    // With no earlier project to return to, the connection made for the attempt has to be closed
    // again.
    EXPECT_EQ(structure_->GetDataServer()->_IsOpen(), 0);

    const std::string previous = MakeProject("Previous");
    ASSERT_EQ(Open(previous), 1);
    // The same database once more, now with a project to fall back on: the server must leave the
    // empty one and return to the previous.
    EXPECT_EQ(Open(empty), 0);
    ExpectOpen(previous);
}

TEST_F(StructureTest, NewProjectFromTemplate) {
    // NewProject looks for the template by its folder name below this install folder, so the
    // template has to be put there first.
    const std::string templates = structure_->GetInstallValue(7);
    fs::create_directories(templates);
    fs::copy(TemplateFolder("prjmonoresource"), templates + "/prjmonoresource", fs::copy_options::recursive);
    const std::string parent = env_.Path("Projects");
    fs::create_directories(parent);

    ASSERT_EQ(structure_->NewProject("Fresh", parent, "first line", "prjmonoresource", 0), 1);
    const std::string folder = parent + "/Fresh";
    ExpectOpen(folder);
    EXPECT_TRUE(fs::is_directory(folder + "/Config1/To Download"));
    EXPECT_EQ(RowName(folder), "Fresh");
    EXPECT_EQ(structure_->GetProject()->GetSingleLineComment(), "first line");
    // A new project reaches the load hook with moved 0 and isNew 1. Although the row received a
    // new name, that doesn't count as a move.
    EXPECT_EQ(FakeHooks::calls.back(), "load|Fresh|0|1");

    // Into an existing folder: nothing happens, the open project included.
    fs::create_directories(parent + "/Taken");
    // Counting the entries of the parent also catches a folder left behind under some other name,
    // which a look at Taken alone would miss.
    const auto before = std::distance(fs::directory_iterator(parent), fs::directory_iterator());
    EXPECT_EQ(structure_->NewProject("Taken", parent, "", "prjmonoresource", 0), 0);
    EXPECT_TRUE(fs::is_empty(parent + "/Taken"));
    EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), before);
    ExpectOpen(folder);

    // A refusing project-load hook takes the new folder away again.
    FakeHooks::loadAnswer = 1;
    EXPECT_EQ(structure_->NewProject("Refused", parent, "", "prjmonoresource", 0), 0);
    EXPECT_FALSE(fs::exists(parent + "/Refused"));
    // This differs from a refused Open: after a failed creation no project is open, and Fresh,
    // which was open before the call, doesn't come back.
    EXPECT_EQ(structure_->GetProject(), nullptr);
}

TEST_F(StructureTest, Dependencies) {
    int anyProblem = 0;
    // The first calls run with no project open, and each has its own answer for that state: 0, 2,
    // and 0 together with the problem flag.
    EXPECT_EQ(structure_->AddDependency("/nowhere/PrjLibrary.mdb"), 0);
    EXPECT_EQ(structure_->MoveALibrary("/a/PrjLibrary.mdb", "/b/PrjLibrary.mdb"), 2);
    EXPECT_EQ(structure_->UseALibrary(anyProblem), 0);
    EXPECT_EQ(anyProblem, 1);

    ASSERT_EQ(Open(MakeProject("Demo")), 1);
    const std::string library = install_.MakeLibrary("Libraries/Lib1") + "/PrjLibrary.mdb";
    // UseALibrary returns 0 again, now for a project without libraries. Only anyProblem tells the
    // two apart: 1 without a project, 0 here. The call also has to reset the variable, which still
    // held 1.
    EXPECT_EQ(structure_->UseALibrary(anyProblem), 0);
    EXPECT_EQ(anyProblem, 0);
    ASSERT_EQ(structure_->AddDependency(library), 1);
    EXPECT_EQ(structure_->GetDependency(), std::vector<std::string>{library});
    // Paths are compared without regard to letter case, so the same library in capitals is a
    // duplicate and is refused with 0.
    EXPECT_EQ(structure_->AddDependency(plat::text::ToUpperAscii(library)), 0);
    EXPECT_EQ(structure_->UseALibrary(anyProblem), 1);
    EXPECT_EQ(anyProblem, 0);

    // The list read back from the database is the same.
    structure_->ReadDependency();
    ASSERT_EQ(structure_->GetDependency().size(), 1u);
    // The comparison ignores letter case, so the spelling of the path read back may differ from
    // the one added.
    EXPECT_TRUE(plat::text::EqualsNoCase(structure_->GetDependency()[0], library));

    EXPECT_EQ(structure_->RemoveDependency(plat::text::ToUpperAscii(library)), 1);
    EXPECT_TRUE(structure_->GetDependency().empty());
    EXPECT_EQ(structure_->RemoveDependency(library), 0);
    // Reading the list again shows that the removal reached the database and not just the list in
    // memory.
    structure_->ReadDependency();
    EXPECT_TRUE(structure_->GetDependency().empty());
}

TEST_F(StructureTest, PreCountProjectNbResource) {
    // The project is never opened here: the count is taken from the file by its path.
    const std::string folder = MakeProject("Count");
    const std::string path = folder + "/PrjLibrary.mdb";
    EXPECT_EQ(structure_->PreCountProjectNbResource(path, 0), 1);
    Sql(folder, "DELETE FROM [Resources]");
    // The order of the deletions gives each result in turn: 1 for the template's single resource,
    // 0 when the configurations are left without resources, and -1 once the configurations are
    // gone too.
    EXPECT_EQ(structure_->PreCountProjectNbResource(path, 0), 0);
    Sql(folder, "DELETE FROM [Configurations]");
    EXPECT_EQ(structure_->PreCountProjectNbResource(path, 0), -1);
}

}  // namespace

namespace {

// Nothing is overridden, so the test sees the answers of the base class itself.
class PlainDocument : public Zam_CBaseDocument {};

TEST(BaseDocumentTest, AnswersOfADocumentThatShowsNothing) {
    PlainDocument document;
    EXPECT_EQ(document.IsReadOnly(), 1);
    EXPECT_EQ(document.IsProcessReadOnly(0), 1);
    EXPECT_EQ(document.IsSingleResourceMode(), 0);
    document.SetModifiedFlag(1);
    EXPECT_EQ(document.IsModified(), 1);
    // Emptying the document also clears the modified flag that was set just before.
    document.DeleteContents();
    EXPECT_EQ(document.IsModified(), 0);

    // The user name is read once per run: a later string loader changes
    // nothing; the status-bar pane takes it only while enabled and keeps its
    // text otherwise.
    const std::string name = document.GetUsername();
    EXPECT_FALSE(name.empty());
    // The loader is set only after the first GetUsername, so an unchanged answer shows that the
    // name is kept and not loaded again.
    Zam_SetStringLoader([](uint32_t) { return std::string("changed"); });
    EXPECT_EQ(document.GetUsername(), name);
    // The loader is shared by the whole process and has to be taken out again, or later tests
    // would get "changed" for their strings.
    Zam_SetStringLoader(nullptr);
    std::string pane = "Saving...";
    document.OnUpdateIndicatorUsername(pane);
    EXPECT_EQ(pane, name);
    document.EnableUpdateIndicatorUsername(0);
    // The pane holds the user name from the call before, so it gets a different text first;
    // otherwise an unwanted update couldn't be seen.
    pane = "Saving...";
    document.OnUpdateIndicatorUsername(pane);
    EXPECT_EQ(pane, "Saving...");
}

}  // namespace
