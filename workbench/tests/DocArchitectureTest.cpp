// The architecture document on the sample project: opening through the
// project structure, the title, the reservation of the resources for this
// workbench (two workbenches, a reservation that fails), the single-resource
// document and the document template's frames.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>
#include <map>

#include "database/server/Ruk_CDataServer.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/tests/DocTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace {

using Users = std::map<int, std::string>;  // resource reference -> user ("" free)

// Each test starts with its own installation, a sink that collects user messages, and the sample
// database already opened into a project structure. Tests build documents on that structure as a
// named user, then compare the Resources table with the expected holders. The table is read over a
// separate SQLite connection, so the checks see what really reached the file and not what the
// model believes.
class DocArchitectureTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so tests may rely on structure_ being
    // open.
    void SetUp() override {
        zamtest::EnsureApplication();
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
    }

    // Returns one entry per resource. NULL and empty text both become "", so a resource that was
    // never taken and one that was given back compare equal.
    Users ResourceUsers() {
        Users users;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // If the statement cannot be prepared it stays null, the loop is skipped and the map comes
        // back empty, which fails the caller's comparison.
        sqlite3_prepare_v2(db, "SELECT RefResource, UserName FROM Resources", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to SQLite and is valid only until the next step, so it is copied
            // into the map at once.
            const unsigned char* user = sqlite3_column_text(statement, 1);
            users[sqlite3_column_int(statement, 0)] = user ? reinterpret_cast<const char*>(user) : "";
        }
        // The statement has to be finalized before the close, because sqlite3_close refuses a
        // connection that still has open statements.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return users;
    }

    // Changes the file behind the back of any open structure. A test that needs the model to know
    // of the change must open a new structure afterwards.
    void ExecuteSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A null user writes SQL NULL, which means free. SetResourceUser(2, "pc9.bob") makes resource
    // 2 look held by someone who has no document in this process.
    void SetResourceUser(int reference, const char* user) {
        ExecuteSql(std::string("UPDATE Resources SET UserName = ") +
                   (user ? "'" + std::string(user) + "'" : std::string("NULL")) +
                   " WHERE RefResource = " + std::to_string(reference));
    }

    std::vector<std::string> Messages() const { return zamtest::DocumentMessages(messages_); }

    // Declaration order matters here: members are destroyed in reverse, so structure_ goes first
    // while the installation's files still exist, and sink_ goes before the messages_ it points
    // to.
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
};

TEST_F(DocArchitectureTest, OpensTheSampleAndReservesItsFreeResourcesUntilClosed) {
    {
        // The count taken before opening is the baseline. A document that read the project a
        // second time into the same model would make the second count larger.
        std::vector<Zam_CProjectElement*> before, after;
        structure_.GetProject()->FindAllElementsOfType(2, &before);
        Zam_CDocArchitecture document(&structure_, "pc1.anna");
        ASSERT_EQ(document.OnNewDocument(), 1);
        ASSERT_EQ(document.GetProject(), structure_.GetProject());
        // The model read by the structure is the document's; nothing is
        // read twice.
        structure_.GetProject()->FindAllElementsOfType(2, &after);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(structure_.GetDocument(), &document);
        EXPECT_EQ(document.GetTitle(), "Sample (* " + structure_.GetProject()->GetSingleLineComment() + " *)");
        EXPECT_EQ(document.GetUsername(), "pc1.anna");
        EXPECT_EQ(document.IsReadOnly(), 0);
        EXPECT_EQ(document.AreResourcesLocked(), 1);
        // Both resources are free in the sample, so one opening takes both.
        EXPECT_EQ(ResourceUsers(), (Users{{1, "pc1.anna"}, {2, "pc1.anna"}}));
        // The model reaches the views through the document's lists.
        EXPECT_EQ(structure_.GetFirstViewList(), &document.GetLinkViews());

        // Closing already gives back the resources and detaches the view lists. That the structure
        // forgets its document is checked only after the block, when the document object is gone.
        ASSERT_TRUE(document.OnCloseDocument());
        EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
        EXPECT_EQ(structure_.GetFirstViewList(), nullptr);
    }
    EXPECT_EQ(structure_.GetDocument(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocArchitectureTest, TitleCarriesTheVersionControlStatusOnlyWhenEnabled) {
    Zam_CDocArchitecture document(&structure_, "pc1.anna");
    ASSERT_EQ(document.OnNewDocument(), 1);
    const std::string plain = "Sample (* " + structure_.GetProject()->GetSingleLineComment() + " *)";
    // Status 1 and 2 add a suffix only when version control is enabled, and status 0 adds none
    // even then.
    struct Case {
        bool enabled;
        uint16_t status;
        std::string suffix;
    } cases[] = {{false, 1, ""}, {false, 2, ""}, {true, 0, ""}, {true, 1, " - Locally modified"},
                 {true, 2, " - Up to date"}};
    for (const Case& c : cases) {
        structure_.GetProject()->SetVSCStatusWord(c.status);
        document.SetVersionControlEnabled(c.enabled);
        // One document runs through all the cases, so the title must be rebuilt and not extended:
        // going from status 1 to 2 has to replace " - Locally modified" with " - Up to date".
        document.ResetTitle();
        EXPECT_EQ(document.GetTitle(), plain + c.suffix) << c.enabled << " " << c.status;
    }
}

TEST_F(DocArchitectureTest, SecondWorkbenchTakesOnlyFreeResourcesAndFreesOnlyItsOwn) {
    // structure_ was opened in SetUp, before this write. The opening below must still respect the
    // holder now in the database.
    SetResourceUser(2, "pc9.bob");  // held by a workbench elsewhere
    Zam_CDocArchitecture first(&structure_, "pc1.anna");
    ASSERT_EQ(first.OnNewDocument(), 1);
    EXPECT_EQ(ResourceUsers(), (Users{{1, "pc1.anna"}, {2, "pc9.bob"}}));

    SetResourceUser(2, nullptr);  // bob let go meanwhile
    // A structure refers to one document at a time, so the second workbench needs a structure of
    // its own on the same file.
    Zam_CProjectStructure other;
    ASSERT_EQ(other.Open(install_.SampleDatabase(), 0, 0), 1);
    {
        Zam_CDocArchitecture second(&other, "pc2.carl");
        ASSERT_EQ(second.OnNewDocument(), 1);
        // Resource 1 is held by the first document and stays so; only 2, freed just before, goes
        // to the second.
        EXPECT_EQ(ResourceUsers(), (Users{{1, "pc1.anna"}, {2, "pc2.carl"}}));
        ASSERT_TRUE(second.OnCloseDocument());
    }
    // The second document's close frees 2 alone. Clearing every row here would take resource 1
    // away from a workbench that is still open.
    EXPECT_EQ(ResourceUsers(), (Users{{1, "pc1.anna"}, {2, ""}}));
    ASSERT_TRUE(first.OnCloseDocument());
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
}

// Another data server keeps the project database locked for writing while
// the document opens: the reservation fails.
class LockHeldByAnotherServer {
public:
    // The update sets a column to itself, so no value changes, but a write inside an open
    // transaction makes SQLite hold the write lock until the transaction ends. A separate
    // structure is used so that the lock sits on another connection than the document's.
    explicit LockHeldByAnotherServer(const std::string& database) {
        EXPECT_EQ(structure_.Open(database, 0, 0), 1);
        db_ = structure_.GetDataServer()->GetDatabase();
        db_->BeginTrans();
        db_->Execute("UPDATE [Resources] SET [Address] = [Address]");
    }
    // Runs before structure_ is destroyed, while the database behind db_ still exists. The
    // rollback lets go of the lock and leaves the file as it was.
    ~LockHeldByAnotherServer() { db_->Rollback(); }

private:
    Zam_CProjectStructure structure_;
    // Obtained from the data server of structure_ and not deleted here.
    dao::Database* db_ = nullptr;
};

TEST_F(DocArchitectureTest, FailedReservationIsReportedAndLeavesTheProjectReadOnly) {
    Zam_CDocArchitecture document(&structure_, "pc1.anna");
    {
        LockHeldByAnotherServer lock(install_.SampleDatabase());
        // A failed reservation does not stop the opening: it returns 1 and the document comes up
        // read-only, with one message naming the user.
        ASSERT_EQ(document.OnNewDocument(), 1);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("pc1.anna"), std::string::npos);
        EXPECT_EQ(document.AreResourcesLocked(), 0);
        EXPECT_TRUE(document.IsResourceLockFailed());
        EXPECT_EQ(document.IsReadOnly(), 1);
        // A read-only document ignores the modified flag, so it never counts as having changes to
        // save.
        document.SetModifiedFlag(1);
        EXPECT_EQ(document.IsModified(), 0);
    }
    // Read once the lock is gone: neither the failed reservation nor the rolled back update left a
    // trace.
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
    // The document holds nothing, so its close must succeed without changing any holder.
    ASSERT_TRUE(document.OnCloseDocument());
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
}

TEST_F(DocArchitectureTest, SingleResourceDocumentReservesTheNamedResourceAlone) {
    // The text may be a reference ("2") or a name ("Res1"). "9" matches neither, so the opening is
    // refused with one message and no resource is taken.
    struct Case {
        const char* text;
        int opens;
        Users users;         // while open
        size_t messages;
    } cases[] = {
        {"2", 1, {{1, ""}, {2, "pc1.anna"}}, 0},
        {"Res1", 1, {{1, "pc1.anna"}, {2, ""}}, 0},
        {"9", 0, {{1, ""}, {2, ""}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages_.Clear();
        // A fresh copy for each case, because the document receives a pointer to it and a
        // successful opening empties the string.
        std::string text = c.text;
        // All cases share structure_. The document lives for one pass of the loop, so the next
        // case finds the structure without a document.
        Zam_CDocSingleRes document(&structure_, "pc1.anna", &text);
        EXPECT_EQ(document.OnNewDocument(), c.opens);
        EXPECT_EQ(ResourceUsers(), c.users);
        EXPECT_EQ(Messages().size(), c.messages);
        // Holds for the refused opening too: the mode comes from the kind of document, not from a
        // resource having been found.
        EXPECT_EQ(document.IsSingleResourceMode(), 1);
        if (c.opens) {
            EXPECT_TRUE(text.empty());
            ASSERT_NE(document.GetCurrentResource(), nullptr);
            EXPECT_NE(document.GetTitle().find(": " + document.GetCurrentResource()->GetName()), std::string::npos);
            ASSERT_TRUE(document.OnCloseDocument());
        } else {
            EXPECT_EQ(document.GetProject(), nullptr);
        }
        EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
    }
}

// The browser of a single-resource document works on its resource alone:
// a browse writes that resource's browse file and no other.
TEST_F(DocArchitectureTest, SingleResourceBrowserBrowsesItsResourceAlone) {
    const std::string project = install_.SampleProject();
    // The files are removed first, so that finding one later proves that this browse wrote it. A
    // file that was not there is no error.
    for (const char* file : {"/Config1/Res1/Res1.brw", "/Config1/Res2/Res2.brw"}) std::filesystem::remove(project + file);
    std::string text = "2";
    Zam_CDocSingleRes document(&structure_, "pc1.anna", &text);
    ASSERT_EQ(document.OnNewDocument(), 1);
    document.UpdateBrowser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(project + "/Config1/Res2/Res2.brw"); }, 30000));
    // The file can appear before the browse has ended. Only after the end does the absence of
    // Res1.brw mean that the other resource was left alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.IsBrowsing(); }, 30000));
    EXPECT_FALSE(std::filesystem::exists(project + "/Config1/Res1/Res1.brw"));
    // The hidden window closed at the end of its browse; the command's
    // window is shown.
    document.OpenBrowser(false);
    // Found by object name among the top-level windows. The visibility test matters, since a
    // hidden browser window would otherwise pass for the one the command shows.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "YulBrowser" && w->isVisible()) shown = w;
    EXPECT_NE(shown, nullptr);
    ASSERT_TRUE(document.OnCloseDocument());
}

TEST_F(DocArchitectureTest, SingleResourceHeldByAnotherUserOrNotReservableIsRefused) {
    SetResourceUser(2, "pc9.bob");
    Zam_CProjectStructure structure;  // reads the holder of Res2
    ASSERT_EQ(structure.Open(install_.SampleDatabase(), 0, 0), 1);
    std::string text = "2";
    Zam_CDocSingleRes refused(&structure, "pc1.anna", &text);
    EXPECT_EQ(refused.OnNewDocument(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Unable to open the Res2 project. It is locked by pc9.bob.");
    // The refusal leaves the table as it was: bob keeps resource 2, and the free resource 1 is not
    // taken on the way.
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, "pc9.bob"}}));

    // A reservation of the one resource that fails is reported too.
    messages_.Clear();
    text = "1";
    Zam_CDocSingleRes document(&structure, "pc1.anna", &text);
    {
        // The lock is held only during the opening. The checks after the block run without it, so
        // the read-only state must come from the failed reservation and not from a file that is
        // still locked.
        LockHeldByAnotherServer lock(install_.SampleDatabase());
        ASSERT_EQ(document.OnNewDocument(), 1);
    }
    EXPECT_EQ(Messages().size(), 2u);  // every free resource, then the chosen one
    EXPECT_EQ(document.AreResourcesLocked(), 0);
    EXPECT_EQ(document.IsReadOnly(), 1);
    // Not held by this workbench: nothing may change it.
    for (int id : {863, 864, 57643, 57644}) EXPECT_FALSE(document.IsCommandEnabled(id)) << id;
    EXPECT_EQ(document.AddResourceAt(10, 10), nullptr);
    EXPECT_FALSE(document.RenameElementTo(document.GetCurrentResource(), "Other", ""));
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, "pc9.bob"}}));
}

TEST_F(DocArchitectureTest, TemplateShowsTheDocumentInHardwareThenLinkFrame) {
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.show();
    // The template receives a maker for documents and a getter for the MDI area. Each opening
    // calls the maker anew, so a later opening works on a new document and not on the closed one.
    Zam_CMultiDocTemplate docTemplate(
        Zam_CMultiDocTemplate::kHardwareResource, Zam_CMultiDocTemplate::kLinkResource,
        [this] { return std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna"); }, [area] { return area; });

    Zam_CBaseDocument* document = docTemplate.OpenNewDocument(true);
    ASSERT_NE(document, nullptr);
    auto frames = docTemplate.GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->property("ZamResourceId").toUInt(), 103u);
    EXPECT_EQ(frames[1]->property("ZamResourceId").toUInt(), 104u);
    // The link frame comes second and ends up in front.
    EXPECT_EQ(area->activeSubWindow(), frames[1]);
    EXPECT_EQ(frames[0]->windowTitle().toStdString(), docTemplate.GetArchitectureDocument()->GetTitle());
    EXPECT_EQ(docTemplate.GetArchitectureDocument()->GetHardwareViews().size(), 1u);
    EXPECT_EQ(docTemplate.GetArchitectureDocument()->GetLinkViews().size(), 1u);

    // The I/O configuration frame has its own maker whatever else is asked.
    EXPECT_EQ(docTemplate.CreateFrame(*docTemplate.GetArchitectureDocument(), 131), nullptr);
    int ioFrames = 0;
    docTemplate.SetFrameFactory(131, [&ioFrames](Zam_CDocArchitecture&, uint32_t) {
        ++ioFrames;
        return new CChildFrame();
    });
    EXPECT_NE(docTemplate.CreateFrame(*docTemplate.GetArchitectureDocument(), 131), nullptr);
    EXPECT_EQ(ioFrames, 1);

    // Closing through the template must remove the frames, detach the document from the structure
    // and free both resources.
    docTemplate.CloseAllDocuments();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(structure_.GetDocument(), nullptr);
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));

    // A link frame that cannot be made: one message, no document, no frame.
    docTemplate.SetFrameFactory(104, [](Zam_CDocArchitecture&, uint32_t) { return nullptr; });
    // Only the link maker was replaced, so the opening must undo whatever it had done before the
    // failure: no sub window, no document and no reservation may remain.
    EXPECT_EQ(docTemplate.OpenNewDocument(true), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Failed to create empty document.");
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(docTemplate.GetDocument(), nullptr);
    EXPECT_EQ(structure_.GetDocument(), nullptr);
    EXPECT_EQ(ResourceUsers(), (Users{{1, ""}, {2, ""}}));
}

TEST_F(DocArchitectureTest, FramePlacementIsKeptPerKindAndBadEntriesAreIgnored) {
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(800, 600);
    window.show();
    const std::string ini = install_.Env().Path("Zam.ini");
    // The resource id property tells the placement functions which kind of frame they deal with,
    // so it is set on every frame made here.
    auto makeFrame = [area](unsigned id) {
        auto* frame = new CChildFrame();
        frame->setProperty("ZamResourceId", id);
        area->addSubWindow(frame);
        frame->show();
        return frame;
    };
    CChildFrame* hardware = makeFrame(103);
    hardware->setGeometry(10, 20, 300, 200);
    Zam_SaveDocPlacement(ini, {hardware});
    // A second frame of the same kind takes the position saved from the first, so the placement
    // goes with the id and not with the frame object. Kind 104 was never saved and is refused.
    CChildFrame* again = makeFrame(103);
    ASSERT_TRUE(Zam_RestoreDocPlacement(ini, *again));
    EXPECT_EQ(again->geometry(), QRect(10, 20, 300, 200));
    EXPECT_FALSE(Zam_RestoreDocPlacement(ini, *makeFrame(104)));

    // Short, empty and non-numeric entries are refused, and so are two made of five proper
    // numbers: "0 0 10 10 0" and "0 0 99999 400 0".
    for (const char* bad : {"1 2 3", "0 0 10 10 0", "a b c d e", "0 0 99999 400 0", ""}) {
        SCOPED_TRACE(bad);
        // Overwrites the entry that was restored successfully above, so a refusal comes from the
        // text and not from a missing key.
        plat::profile::WriteString(ini, "ZamDocPos", "103", bad);
        EXPECT_FALSE(Zam_RestoreDocPlacement(ini, *again));
    }
}

TEST_F(DocArchitectureTest, Iec61499ProgramsGroupedByNameInHierarchyOrder) {
    // The sample's programs: Counter (Res1) and Blinker (Res2).
    struct Case {
        const char* sql;
        std::vector<std::string> names;
        std::vector<size_t> sizes;
    } cases[] = {
        {"UPDATE POUs SET Is1499 = 0", {}, {}},
        {"UPDATE POUs SET Is1499 = 1 WHERE RefPOUs IN (101, 102)", {"Counter", "Blinker"}, {1, 1}},
        {"UPDATE POUs SET Name = 'Counter' WHERE RefPOUs = 102", {"Counter"}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ExecuteSql(c.sql);
        // The model is read when the structure opens, so each case needs a new one to see its SQL.
        Zam_CProjectStructure structure;
        ASSERT_EQ(structure.Open(install_.SampleDatabase(), 0, 0), 1);
        Zam_CDocArchitecture document(&structure, "pc1.anna");
        ASSERT_EQ(document.OnNewDocument(), 1);
        // The three outputs start with old content to show that the call replaces them and does
        // not append. In the first case all of them must end up without entries.
        std::vector<std::string> names{"stale"};
        std::map<std::string, size_t> index{{"stale", 0}};
        std::vector<std::vector<Zam_CProgram*>> lists(1);
        document.GetIec61499ProgramsByName(names, index, lists);
        EXPECT_EQ(names, c.names);
        // Fatal because the loop below indexes c.sizes by position.
        ASSERT_EQ(lists.size(), c.sizes.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i].size(), c.sizes[i]);
            // The outputs run in parallel: a name's index is its position in both names and lists.
            // In the second case Counter is at 0 and Blinker at 1.
            EXPECT_EQ(index.at(names[i]), i);
            for (Zam_CProgram* program : lists[i]) EXPECT_EQ(program->GetName(), names[i]);
        }
        ASSERT_TRUE(document.OnCloseDocument());
    }
}

}  // namespace
