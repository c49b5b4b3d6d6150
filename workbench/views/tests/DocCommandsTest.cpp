// The architecture document's commands on the sample project: inserting,
// renaming and moving a resource with undo and redo, saving (checked from
// another process), Save As, reload and the property sheet.
#include <gtest/gtest.h>

#include "workbench/dialogs/Zam_CShowDep.h"
#include <sys/wait.h>
#include <unistd.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QApplication>
#include <QTimer>
#include <QToolTip>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Pog/Pog.h"
#include "platform/Vok/Vok.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/profile/Profile.h"
#include "platform/paths/Paths.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/tests/DocTestSupport.h"
#include "workbench/views/tests/SampleDocument.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/views/Zam_CDlgName.h"
#include "workbench/views/Zam_CDlgDescriptor.h"
#include "workbench/views/Zam_CDlgSaveProjectAs.h"
#include "workbench/views/Zam_CProperties.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace {

// Ids as OnCommand and IsCommandEnabled take them. The other commands used by these tests appear
// as plain numbers where they are sent.
constexpr int kSave = 863, kUndo = 57643, kRedo = 57644;

// The vertical value comes first, in the order the graph resource reads and saves it, so {300,
// 200} means y 300 and x 200. The comparison is exact, without a tolerance.
struct BoxPosition {
    float y = 0, x = 0;
    bool operator==(const BoxPosition& other) const { return y == other.y && x == other.x; }
};

// Read fills all seven values by reference; the display value and the four s values are fetched
// only because the call demands them, then dropped.
BoxPosition PositionOf(Zam_CResource* resource) {
    int display = 0;
    float y = 0, x = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    resource->GetGraphResource().Read(display, y, x, s1, s2, s3, s4);
    return {y, x};
}

// Moves a resource box the way the pointer action does: the layout first,
// then the command with the former position.
void MoveBox(Zam_CDocArchitecture& document, Zam_CResource* resource, float y, float x) {
    // The former position has to be read before Save overwrites it, because it is what the
    // recorded command returns to on undo.
    const BoxPosition former = PositionOf(resource);
    int display = 0;
    float p1 = 0, p2 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    // This second read is for the display value and s1 to s4, which Save writes back unchanged
    // together with the new position; p1 and p2 are not used.
    resource->GetGraphResource().Read(display, p1, p2, s1, s2, s3, s4);
    resource->GetGraphResource().Save(display, y, x, s1, s2, s3, s4, 0);
    // The command takes x before y, the reverse of Read and Save. The casts cut off any fraction,
    // so a former x of 12.5 would be recorded as 12.
    document.RecordCommand(ZAM_CMD_MOVE_RESOURCE_GRAPH, {resource}, static_cast<intptr_t>(former.x),
                           static_cast<intptr_t>(former.y));
}

// Runs `check` in a child process with a project structure of its own on
// `database`; true when the child found what it looked for.
template <typename Check>
bool SeenByAnotherProcess(const std::string& database, Check check) {
    // The child has a copy of this process's memory, so it opens the database afresh: what it
    // finds must have been stored, not merely changed in the parent's objects.
    const pid_t child = ::fork();
    // The child ends with _exit, which skips the exit handlers and static destructors it inherited
    // from the test program. Its finding travels back as the exit code: 0 for seen, 1 for not.
    if (child == 0) {
        Zam_SetWorkbench(nullptr);  // the child shows nothing
        Zam_CProjectStructure structure;
        // The order matters: the check receives a reference to the project, so it may run only
        // after Open answered 1 and a project is there.
        const bool seen = structure.Open(database, 1, 0) == 1 && structure.GetProject() &&
                          check(*structure.GetProject());
        ::_exit(seen ? 0 : 1);
    }
    // The value -1 does not read as a normal exit, so the answer is false if waitpid leaves it
    // untouched.
    int status = -1;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to trust and counts as not having seen the
    // change.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another program saves the project: the next save of this one is refused.
void SaveElsewhere(const std::string& database) {
    // A separate process is used so that the save comes from a structure which shares no objects
    // with the one under test.
    const pid_t child = ::fork();
    if (child == 0) {
        Zam_SetWorkbench(nullptr);  // the child shows nothing
        Zam_CProjectStructure other;
        bool saved = other.Open(database, 0, 0) == 1;
        if (saved) {
            // Nothing in the project really changes here; marking it modified and saving it is
            // enough for the tests that need a save from elsewhere.
            other.GetProject()->SetModified(1);
            // Only the answer 2 is taken as a failed save; other answers pass.
            saved = other.GetProject()->SaveProject(1, 0, 0, 1, 1, nullptr) != 2;
        }
        ::_exit(saved ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    // An ASSERT leaves only the function it stands in, so a failure here is recorded while the
    // calling test goes on. It also requires this function to return void.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The fixture adds nothing of its own: document, project, messages, installation and template come
// from the base class. Tests fetch them through Doc() and Project() at each use, because a reload
// or a Save As can put other objects in their place.
class DocCommandsTest : public zamtest::SampleDocumentTest {};

// Three commands (insert, rename, move) produce four states. The test walks back through them with
// undo, forward again with redo, then saves and reads the result from a second structure.
TEST_F(DocCommandsTest, InsertRenameMoveUndoAndRedoEachStepThenSaveKeepsTheGeometry) {
    EXPECT_FALSE(Doc().IsCommandEnabled(kUndo));
    Zam_CResource* resource = Doc().AddResourceAt(120, 80);
    ASSERT_NE(resource, nullptr);
    // The document chose this name itself; it is kept because undoing the rename must bring it
    // back.
    const std::string inserted = resource->GetName();
    EXPECT_EQ(resource->GetConfiguration(), Project().FindConfig());
    EXPECT_EQ(Doc().IsModified(), 1);

    // A name that is no identifier is refused with its message.
    EXPECT_FALSE(Doc().RenameElementTo(resource, "9 lives", ""));
    // ASSERT rather than EXPECT, since the next lines index the first message.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(Messages()[0].empty());
    // The message names the character it refuses.
    EXPECT_NE(Messages()[0].find("\"9\" at position 1"), std::string::npos) << Messages()[0];
    // The refused rename must leave no undo step either: the walk below counts on exactly three.
    EXPECT_EQ(resource->GetName(), inserted);
    ASSERT_TRUE(Doc().RenameElementTo(resource, "Pump", "main pump"));
    // Read after the insertion and before the move, so it holds for each state except the last.
    const BoxPosition start = PositionOf(resource);
    MoveBox(Doc(), resource, 300, 200);

    struct State {
        bool present;
        std::string name;
        BoxPosition position;
    };
    // Index i is the state after i commands. In state 0 the insertion is undone: the resource
    // object still exists but is marked deleted, so its name can still be compared.
    const State states[] = {{false, inserted, start},
                            {true, inserted, start},
                            {true, "Pump", start},
                            {true, "Pump", {300, 200}}};
    // The same resource pointer is used in all states, so undo and redo must mark and unmark this
    // one object and not build another. The position is compared only while the resource is
    // present.
    auto expect = [&](const State& state, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(!resource->IsDeletedState(), state.present);
        EXPECT_EQ(resource->GetName(), state.name);
        if (state.present) {
            EXPECT_EQ(PositionOf(resource), state.position);
        }
    };
    expect(states[3], "moved");
    // The first undo takes back the move (state 2), the second the rename (state 1), the third the
    // insertion (state 0). After that nothing is left to undo.
    for (int step = 2; step >= 0; --step) {
        ASSERT_TRUE(Doc().IsCommandEnabled(kUndo));
        ASSERT_TRUE(Doc().OnCommand(kUndo));
        expect(states[step], "undo");
    }
    EXPECT_FALSE(Doc().IsCommandEnabled(kUndo));
    // Redo climbs through states 1, 2 and 3 in the original order and ends with the resource named
    // Pump at y 300, x 200.
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(Doc().OnCommand(kRedo));
        expect(states[step], "redo");
    }
    EXPECT_FALSE(Doc().IsCommandEnabled(kRedo));
    // The hardware stack has none of it.
    Doc().SetCommandViewKind(0);
    EXPECT_FALSE(Doc().IsCommandEnabled(kUndo));
    // Back to the link stack; otherwise the undo check after the save would look at the other
    // stack, which was empty all along.
    Doc().SetCommandViewKind(1);

    ASSERT_TRUE(Doc().IsCommandEnabled(kSave));
    ASSERT_TRUE(Doc().OnCommand(kSave));
    EXPECT_EQ(Doc().IsModified(), 0);
    // Saving drops the undo history: the three commands can no longer be taken back.
    EXPECT_FALSE(Doc().IsCommandEnabled(kUndo));
    EXPECT_TRUE(std::filesystem::exists(install_.SampleProject() + "/project.gpm"));

    // A second structure on the same database builds its own objects, so the comparisons below
    // read stored values and not those still in memory.
    Zam_CProjectStructure reopened;
    ASSERT_EQ(reopened.Open(install_.SampleDatabase(), 1, 0), 1);
    // The cast gives null both when no element has the name and when the element found is not a
    // resource, so one check covers both.
    auto* again = dynamic_cast<Zam_CResource*>(reopened.GetProject()->FindElement("Pump", ZAM_TYPE_RESOURCE));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSingleLineComment(), "main pump");
    // The parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_EQ(PositionOf(again), (BoxPosition{300, 200}));
}

TEST_F(DocCommandsTest, SaveWritesTheChangeForAnotherProcessAndFailureIsNotSuccess) {
    ASSERT_TRUE(Doc().RenameElementTo(Resource("Res1"), "Mixer", ""));
    // The answer is 1 for a save that was written and 0 for one that was refused, as further down.
    EXPECT_EQ(template_.SaveProjectDocument(), 1);
    EXPECT_EQ(Doc().IsModified(), 0);
    // Both halves are needed: a save that added Mixer but left Res1 in the database would pass the
    // first alone.
    EXPECT_TRUE(SeenByAnotherProcess(install_.SampleDatabase(), [](Zam_CProject& project) {
        return project.FindElement("Mixer", ZAM_TYPE_RESOURCE) && !project.FindElement("Res1", ZAM_TYPE_RESOURCE);
    }));

    // Another program saves the project meanwhile: this save is refused,
    // reported, and the project stays modified.
    SaveElsewhere(install_.SampleDatabase());
    // Emptied so that the message found after the save can only come from the rename or the
    // refused save itself.
    messages_.Clear();
    ASSERT_TRUE(Doc().RenameElementTo(Resource("Res2"), "Heater", ""));
    EXPECT_EQ(template_.SaveProjectDocument(), 0);
    EXPECT_EQ(Doc().IsModified(), 1);
    EXPECT_FALSE(Messages().empty());
    // Memory holds the new name while the database does not, which is why the document has to stay
    // modified.
    EXPECT_FALSE(SeenByAnotherProcess(install_.SampleDatabase(), [](Zam_CProject& project) {
        return project.FindElement("Heater", ZAM_TYPE_RESOURCE) != nullptr;
    }));
}

// Add/Remove dependencies opens its dialog on the project's libraries.
TEST_F(DocCommandsTest, TheDependenciesCommandOpensTheDependencyDialog) {
    ASSERT_TRUE(Doc().IsCommandEnabled(718));
    bool shown = false;
    // The dialog is modal, so OnCommand does not return until it closes. The zero timer is queued
    // first and fires inside the dialog's own event loop, where it can inspect and close it. The
    // other tests with modal dialogs work the same way.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Zam_CShowDep*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda, not the test; the flag set after it tells the
        // test body whether the dialog was really reached.
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_FALSE(dialog->findChild<QPushButton*>("remove")->isEnabled()) << "the sample has no library";
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().OnCommand(718));
    EXPECT_TRUE(shown);

    // OK tells every view that the libraries changed.
    struct View : Zam_IArchitectureView {
        uint16_t GetViewKind() const override { return 0; }
        // Only the message number is recorded; the other two arguments are of no interest here.
        void OnProjectMessage(int message, uint32_t, Zam_CProjectElement*) override { messages.push_back(message); }
        std::vector<int> messages;
    } view;
    // The view is a local object, so it is taken off the document again below, before it goes out
    // of scope.
    Doc().AddView(&view);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Zam_CShowDep*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().OnCommand(718));
    Doc().RemoveView(&view);
    // The message is searched for rather than compared with a full list, so other messages may
    // arrive before or after it.
    EXPECT_NE(std::find(view.messages.begin(), view.messages.end(), 0x407), view.messages.end());
}

TEST_F(DocCommandsTest, SaveAsCopiesTheProjectAndOpensTheCopy) {
    // This rename is deliberately not saved, to show that Save As carries unsaved changes into
    // both projects.
    ASSERT_TRUE(Doc().RenameElementTo(Resource("Res1"), "Mixer", ""));
    const std::string copy = install_.ProjectsFolder() + "/SampleCopy";
    // A folder that exists already, or one inside the project, is refused.
    EXPECT_FALSE(Doc().SaveProjectAs(install_.SampleProject()));
    EXPECT_FALSE(Doc().SaveProjectAs(install_.SampleProject() + "/Config1/Copy"));
    // Each refusal reports exactly one message, and the project stays where it was.
    EXPECT_EQ(Messages().size(), 2u);

    ASSERT_TRUE(Doc().SaveProjectAs(copy));
    // After a successful Save As the document is asked for again: from here on Doc() and Project()
    // stand for the copy.
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    EXPECT_EQ(std::filesystem::path(Project().GetProjectFolder()), std::filesystem::path(copy));
    // Document and project structure must agree on one project object, or commands would work on
    // another project than the one being saved.
    EXPECT_EQ(Doc().GetProject(), &Project());
    EXPECT_NE(Project().FindElement("Mixer", ZAM_TYPE_RESOURCE), nullptr);
    EXPECT_EQ(Doc().IsModified(), 0);
    // The original was saved before it was copied, and is not the copy.
    EXPECT_TRUE(SeenByAnotherProcess(install_.SampleDatabase(), [](Zam_CProject& project) {
        return project.FindElement("Mixer", ZAM_TYPE_RESOURCE) != nullptr;
    }));
    // A change made after Save As shows which folder the save goes to: if the document still
    // pointed at the original, Blender would turn up there.
    ASSERT_TRUE(Doc().RenameElementTo(Resource("Mixer"), "Blender", ""));
    ASSERT_TRUE(Doc().OnCommand(kSave));
    EXPECT_FALSE(SeenByAnotherProcess(install_.SampleDatabase(), [](Zam_CProject& project) {
        return project.FindElement("Blender", ZAM_TYPE_RESOURCE) != nullptr;
    }));
}

TEST_F(DocCommandsTest, SaveAsDialogRefusesAnEmptyTakenOrUnusableNameThenCopiesIntoTheProjectsFolder) {
    // The text typed into the name field and a part of the message expected for it.
    struct Refusal {
        std::string typed, message;
    };
    // Blanks alone count as an empty name. Positions in the message count from 1: in "my project"
    // the letters m and y are 1 and 2, so the blank is at 3.
    const std::vector<Refusal> refusals = {
        {"  ", "The project name is empty!"},
        {"Sample", "This project already exists!"},
        {"my project", "The name contains a character that is not allowed: a blank at position 3"},
    };
    std::string destination;
    std::vector<bool> stayedOpen;
    // One lambda makes all four attempts on the same open dialog, since a refusal leaves it open
    // for the next name.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Zam_CDlgSaveProjectAs*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        destination = dialog->findChild<QLineEdit*>("ZamDestination")->text().toStdString();
        auto* name = dialog->findChild<QLineEdit*>("ZamName");
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        for (const std::string& typed : {refusals[0].typed, refusals[1].typed, refusals[2].typed,
                                         std::string("SampleCopy")}) {
            // The field is emptied and filled by key events, so whatever the field does while
            // someone types takes part in the test.
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, QString::fromStdString(typed));
            if (typed == "SampleCopy") zamsheet::Screenshot(*dialog, "dialog-save-project-as");
            QTest::mouseClick(ok, Qt::LeftButton);
            // Right after the click the dialog is still visible if the name was refused and hidden
            // if it was taken. The results are collected here and compared once the command has
            // returned.
            stayedOpen.push_back(dialog->isVisible());
        }
    });
    ASSERT_TRUE(Doc().OnCommand(864));
    EXPECT_EQ(std::filesystem::path(destination), std::filesystem::path(install_.ProjectsFolder()));
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true, true, false}));
    const std::vector<std::string> messages = Messages();
    // Equal sizes mean that the fourth, accepted name brought no message, and they keep the
    // indexing below within range.
    ASSERT_EQ(messages.size(), refusals.size());
    for (size_t i = 0; i < refusals.size(); ++i) EXPECT_NE(messages[i].find(refusals[i].message), std::string::npos)
        << messages[i];
    EXPECT_EQ(std::filesystem::path(Project().GetProjectFolder()),
              std::filesystem::path(install_.ProjectsFolder()) / "SampleCopy");
}

TEST_F(DocCommandsTest, SaveAsCopiesEveryFileOfTheFolderHiddenOnesIncluded) {
    namespace fs = std::filesystem;
    const fs::path sample(install_.SampleProject());
    // The set covers a hidden and a plain file at the top, a hidden one in a subfolder and one two
    // folders down.
    const std::vector<std::string> files = {".first", "a.txt", "Config1/.hidden", "Config1/Res1/notes.xml"};
    // Each file holds its own relative path as text, so an empty or mixed-up copy is noticed. The
    // stream is a temporary and is closed at the end of the statement. It creates no folders, so
    // Config1/Res1 must exist already.
    for (const std::string& file : files) std::ofstream(sample / file) << file;
    // Names are taken relative to the root, which makes the listings of two different folders
    // comparable. The iterator also returns folders and names that start with a dot.
    const auto listing = [](const fs::path& root) {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            names.insert(fs::relative(entry.path(), root).string());
        return names;
    };
    // What the folder holds once the project is saved (Save As saves first).
    ASSERT_EQ(template_.SaveProjectDocument(), 1);
    // Taken after the save, so files which the save itself writes belong to the expected set.
    const std::set<std::string> source = listing(sample);
    const std::string copy = install_.ProjectsFolder() + "/SampleAll";
    ASSERT_TRUE(Doc().SaveProjectAs(copy));
    EXPECT_EQ(fs::path(Project().GetProjectFolder()), fs::path(copy));
    for (const std::string& file : files) {
        std::ifstream in(fs::path(copy) / file);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, file);
    }
    // Every file and folder of the source is in the copy, but the lock of
    // the source's saves.
    const std::set<std::string> copied = listing(copy);
    // Only one direction is checked: the copy may hold more than the source. The search at
    // position 0 is a test for the start of the name, so the exception applies just to entries at
    // the top of the folder.
    for (const std::string& name : source)
        EXPECT_TRUE(copied.count(name) || name.rfind(".velmora-save", 0) == 0) << name;
}

TEST_F(DocCommandsTest, ReloadReopensTheProjectAndKeepsAnEnteredPasswordWithoutItsClearText) {
    Project().SetPassword("secret", 0);
    // The flag is set by hand so that the save has a change to write, whatever setting the
    // password does to it.
    Doc().SetModifiedFlag(1);
    ASSERT_EQ(template_.SaveProjectDocument(), 1);
    // This pointer serves only for the reload call; afterwards the document is fetched again,
    // because reopening the project may have replaced it.
    Zam_CDocArchitecture* before = &Doc();
    ASSERT_EQ(before->ReloadProject(0, nullptr, nullptr, nullptr), 1);
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    // Three separate facts: the project still has its password, this session need not enter it
    // again, and the reopened document holds the lock on the resources.
    EXPECT_TRUE(Project().IsPasswordProtected());
    EXPECT_EQ(Project().IsLockedByPassword(), 0);
    EXPECT_EQ(Doc().AreResourcesLocked(), 1);
    // A fresh opening of the same project is locked until the password is
    // given.
    EXPECT_TRUE(SeenByAnotherProcess(install_.SampleDatabase(),
                                     [](Zam_CProject& project) { return project.IsLockedByPassword() != 0; }));
    for (const std::string& text : Messages()) EXPECT_EQ(text.find("secret"), std::string::npos);
}

// The document takes its start resource from a text that it empties when it opens. A reload
// therefore cannot read the choice there again and has to carry it over itself.
TEST_F(DocCommandsTest, SingleResourceDocumentReloadsOnTheSameResource) {
    // The fixture has already opened the architecture document on the same structure; it is closed
    // before another kind of document uses that structure.
    template_.CloseAllDocuments();
    std::string text = "2";
    // The template gets one function that makes the document and one that names the area for its
    // window. The first refers to the local text, which is declared earlier and so outlives the
    // template.
    Zam_CMultiDocTemplate single(
        Zam_CMultiDocTemplate::kLinkResource, 0,
        [&] { return std::make_unique<Zam_CDocSingleRes>(&structure_, "pc1.anna", &text); }, [this] { return area_; });
    auto* document = dynamic_cast<Zam_CDocSingleRes*>(single.OpenNewDocument(true));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(document->ReloadProject(0, nullptr, nullptr, nullptr), 1);
    // Asked of the template again instead of using the earlier pointer, which the reload may have
    // made stale.
    auto* reopened = dynamic_cast<Zam_CDocSingleRes*>(single.GetDocument());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetCurrentResource(), nullptr);
    EXPECT_EQ(reopened->GetCurrentResource()->GetName(), "Res2");
    EXPECT_EQ(reopened->AreResourcesLocked(), 1);
}

TEST_F(DocCommandsTest, PropertySheetOpensItsPagesAndIsShownModally) {
    // Without a sheet, showing answers 2, choosing a page answers 0, and refreshing or ending must
    // simply do nothing.
    EXPECT_EQ(Doc().ShowProperties(), 2);
    Doc().RefreshActivePropertyPage();
    Doc().EndProperties(1);
    EXPECT_EQ(Doc().SetActivePropertyPage(0), 0);

    Zam_CConfiguration* configuration = Project().FindConfig();
    // The last argument is the page to open with, as the active index below confirms.
    Doc().CreateProperties(configuration, "Configuration Properties", &window_, 1);
    Zam_CProperties* sheet = Doc().GetProperties();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    ASSERT_GE(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetPageTitle(0), "General");
    EXPECT_EQ(Doc().SetActivePropertyPage(0), 1);
    // Pages count from 0, so the page count itself is one past the end: with three pages, 0 to 2
    // are accepted and 3 is refused.
    EXPECT_EQ(Doc().SetActivePropertyPage(sheet->GetPageCount()), 0);

    // The value given to EndProperties comes back as the answer of ShowProperties, which waits
    // until the sheet is closed.
    QTimer::singleShot(0, [this] { Doc().EndProperties(1); });
    // Starts at a value the call does not deliver, so the 0 below shows that it was written.
    int reloaded = -1;
    EXPECT_EQ(Doc().ShowProperties(&reloaded), 1);
    EXPECT_EQ(reloaded, 0);
    EXPECT_EQ(sheet->GetUseBitmap(), configuration->UseBitmap() != 0);
}

using Box = zamtest::SelectionBox;

// One resource box goes through the whole range of commands. The command texts and the enabled
// states follow what is selected: nothing, the box itself, or the element chosen in its tree.
TEST_F(DocCommandsTest, CommandsOnTheSelectedBoxAndItsTree) {
    auto view = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_LINK);
    Doc().OnViewActivated(view.get());
    auto* box = new Box(view.get(), ZAM_ITEM_RESOURCE, Resource("Res1"));
    view->AddItem(box);
    // Nothing selected: nothing to delete, open or copy.
    EXPECT_FALSE(Doc().IsCommandEnabled(816));
    // The word for the kind is inserted before the tab, so with nothing selected only the blank
    // after Delete remains.
    EXPECT_EQ(Doc().GetCommandText(816), "&Delete \tDEL");
    EXPECT_FALSE(Doc().IsCommandEnabled(57634));

    Doc().SelectItem(box);
    EXPECT_EQ(Doc().GetCommandText(816), "&Delete Resource\tDEL");
    EXPECT_FALSE(Doc().IsCommandEnabled(907));
    ASSERT_TRUE(Doc().OnCommand(836));  // ST program into the box's resource
    // The command leaves the new program selected in the box's tree; the test picks it up there.
    auto* program = dynamic_cast<Zam_CProgram*>(box->tree);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetResource(), Resource("Res1"));
    EXPECT_EQ(program->GetLanguage(), 2);
    // With a program chosen in the tree the texts speak of the program and no longer of the box's
    // resource.
    EXPECT_EQ(Doc().GetCommandText(816), "&Delete Program\tDEL");
    EXPECT_EQ(Doc().GetCommandText(907), "&Open Program\tAlt+N");
    EXPECT_EQ(Doc().GetCommandText(875), "Rename Program");

    ASSERT_TRUE(Doc().OnCommand(57634));  // Copy: nothing changes
    // Kind 1 goes with the program wording of Paste on the next line; 0, after the save below,
    // goes with no kind.
    EXPECT_EQ(Doc().m_clipboardKind, 1);
    EXPECT_EQ(Doc().GetCommandText(57637), "&Paste Program\tCtrl+V");

    // Delete the program, then undo and redo it on the link stack.
    ASSERT_TRUE(Doc().IsCommandEnabled(816));
    ASSERT_TRUE(Doc().OnCommand(816));
    EXPECT_TRUE(program->IsDeletedState());
    // Deletion also empties the view's list of command elements, so a following command cannot act
    // on the deleted program.
    EXPECT_TRUE(view->GetCommandElements().empty());
    ASSERT_TRUE(Doc().OnCommand(kUndo));
    EXPECT_FALSE(program->IsDeletedState());
    ASSERT_TRUE(Doc().OnCommand(kRedo));
    EXPECT_TRUE(program->IsDeletedState());

    // Two charts side by side: the second goes under the first and back.
    box->tree = nullptr;
    // The tree choice was cleared just before, so this chart is inserted from the box's resource
    // and not from the deleted program.
    ASSERT_TRUE(Doc().OnCommand(840));
    auto* first = dynamic_cast<Zam_CProgram*>(box->tree);
    // The first chart gets its own name before the second is inserted, because two programs of one
    // resource may not share one.
    ASSERT_TRUE(first && Doc().RenameElementTo(first, "ChartA", ""));  // new programs share their name
    ASSERT_TRUE(Doc().OnCommand(840));
    auto* second = dynamic_cast<Zam_CProgram*>(box->tree);
    ASSERT_TRUE(first && second && first != second);
    // Moving up is not offered while the chart is beside the other at the top level; it becomes
    // available once 879 has put it under the first.
    EXPECT_FALSE(Doc().IsCommandEnabled(880));
    ASSERT_TRUE(Doc().OnCommand(879));
    EXPECT_EQ(second->GetParent(), first);
    EXPECT_TRUE(Doc().IsCommandEnabled(880));
    ASSERT_TRUE(Doc().OnCommand(880));
    // After moving up again both charts have the same parent, as at the start.
    EXPECT_EQ(second->GetParent(), first->GetParent());

    // A save empties the copy buffer: Paste has no kind any more.
    ASSERT_TRUE(Doc().OnCommand(kSave));
    EXPECT_EQ(Doc().m_clipboardKind, 0);
    EXPECT_EQ(Doc().GetCommandText(57637), "&Paste \tCtrl+V");
    EXPECT_FALSE(Doc().IsCommandEnabled(57637));
    // The selection is taken off the document before the local view is destroyed.
    Doc().DeselectItem();
}

// Print (57607): the print hook first; its answer 1 hands the print module
// what is selected: a resource box's resource, the resource chosen in a
// configuration box's tree or else the configuration, or the networks;
// then the history and the dialog. Any other answer prints nothing.
TEST_F(DocCommandsTest, PrintMarksTheSelectionForThePrintModule) {
    // The print module writes its calls to a log, one entry per call with its arguments after
    // bars. Comparing whole logs checks the calls, their arguments and their order together.
    auto view = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_LINK);
    Doc().OnViewActivated(view.get());
    auto* resourceBox = new Box(view.get(), ZAM_ITEM_RESOURCE, Resource("Res1"));
    auto* configurationBox = new Box(
        view.get(), ZAM_ITEM_CONFIGURATION, dynamic_cast<Zam_CConfiguration*>(Project().FindElement("Config1", ZAM_TYPE_CONFIGURATION)));
    auto* networkBox = new Box(view.get(), ZAM_ITEM_NETWORK, nullptr);
    for (Box* box : {resourceBox, configurationBox, networkBox}) view->AddItem(box);
    std::vector<std::string> log;
    // The module keeps a pointer to this local vector, so it is set back to null before the test
    // ends.
    Pog_SetCallLog(&log);
    // Clears the log, selects the box, prints and returns a copy of what was logged. It expects
    // the command to be enabled and handled in each case, also when the hook refuses.
    auto print = [&](Box* box) {
        log.clear();
        Doc().SelectItem(box);
        EXPECT_TRUE(Doc().IsCommandEnabled(57607));
        EXPECT_TRUE(Doc().OnCommand(57607));
        return log;
    };
    // Config1 is configuration 1 of project 1; Res1 and Res2 are its
    // resources 1 and 2.
    const std::string opened = "Pog_CPrnInterface|" + install_.SampleProject();
    using Log = std::vector<std::string>;
    EXPECT_EQ(print(resourceBox), (Log{opened, "CheckResource|1|1|1", "ActivateHistory", "PrnShowDialog"}));
    EXPECT_EQ(print(configurationBox), (Log{opened, "CheckConfig|1|1", "ActivateHistory", "PrnShowDialog"}));
    // A resource chosen in the tree goes before the configuration that the box shows: the entry
    // changes from CheckConfig|1|1 to CheckResource|1|1|2.
    configurationBox->tree = Resource("Res2");
    EXPECT_EQ(print(configurationBox), (Log{opened, "CheckResource|1|1|2", "ActivateHistory", "PrnShowDialog"}));
    EXPECT_EQ(print(networkBox), (Log{opened, "CheckNetworks|1", "ActivateHistory", "PrnShowDialog"}));

    // The hook refuses.
    install_.Env().Set("VELMORA_VOK_HOOKS", std::string("ZamBuildHooks"));
    install_.Env().Set("ZAM_BUILD_HOOKS_VETO", std::string("print"));
    // The hooks module is loaded again after each change of its variables, so that the new choice
    // takes effect.
    VokReloadHooksModule();
    // The command still counts as handled, but the log stays empty: the refusal comes before the
    // print module is even opened.
    EXPECT_TRUE(print(resourceBox).empty());
    install_.Env().Set("VELMORA_VOK_HOOKS", std::nullopt);
    VokReloadHooksModule();
    Pog_SetCallLog(nullptr);
    Doc().DeselectItem();
}

TEST_F(DocCommandsTest, NameDialogKeepsARefusedNameOpenWithItsMessage) {
    Zam_CResource* resource = Resource("Res1");
    bool refusedWhileOpen = false;
    // Both attempts happen while RenameElement waits: the first accept must return with the dialog
    // still open, the second closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Zam_CDlgName*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->SetName("9 lives");
        dialog->accept();
        // Recorded here because it can be observed only between the two attempts.
        refusedWhileOpen = dialog->isVisible() && Messages().size() == 1;
        dialog->SetName("Mixer");
        dialog->SetComment("the mixer");
        dialog->accept();
    });
    Doc().RenameElement(resource, "Rename Resource");
    EXPECT_TRUE(refusedWhileOpen);
    EXPECT_EQ(resource->GetName(), "Mixer");
    EXPECT_EQ(resource->GetSingleLineComment(), "the mixer");
    // The rename through the dialog is recorded as a command, just as the direct one is, and can
    // be undone.
    ASSERT_TRUE(Doc().OnCommand(kUndo));
    EXPECT_EQ(resource->GetName(), "Res1");
}

// Types `name` and `comment` over the open name dialog's fields and clicks
// OK; answers whether the dialog is still open afterwards.
bool TypeIntoNameDialogAndClickOk(const std::string& name, const std::string& comment) {
    auto* dialog = qobject_cast<Zam_CDlgName*>(QApplication::activeModalWidget());
    // False also when no name dialog is open, so a caller that expects a refusal fails instead of
    // following a null pointer.
    if (!dialog) return false;
    // Pairs each field's object name with the address of its text; both fields are emptied first,
    // so nothing from an earlier attempt remains.
    for (auto [field, text] : {std::pair{"ZamName", &name}, std::pair{"ZamComment", &comment}}) {
        auto* edit = dialog->findChild<QLineEdit*>(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // The texts may hold characters such as é and €, which the code page test passes in.
        testsupport::TypeText(edit, QString::fromStdString(*text));
    }
    auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    return dialog->isVisible();
}

// The comment typed into the name dialog is kept in the code page; "Ω",
// which it has not, is refused as it is typed and told in a tool tip.
TEST_F(DocCommandsTest, NameDialogKeepsTheCommentInTheCodePage) {
    Zam_CResource* resource = Resource("Res1");
    QString told;
    QTimer::singleShot(0, [&] {
        // False means that the dialog closed: the refused character is left out as it is typed and
        // does not hold up OK.
        EXPECT_FALSE(TypeIntoNameDialogAndClickOk("Mixer", "(* café € Ω*)"));
        // The tool tip is read at once, while the dialog's event loop is still running.
        told = QToolTip::text();
    });
    Doc().RenameElement(resource, "Rename Resource");
    EXPECT_EQ(told, plat::codepage::QRefusalMessage(U'Ω'));
    EXPECT_EQ(resource->GetName(), "Mixer");
    // Stored as single bytes: é is E9 and € is 80. Only the Ω is missing, so the blank before it
    // and the closing characters after it stay.
    EXPECT_EQ(resource->GetSingleLineComment(), "(* caf\xE9 \x80 *)");
}

// A POU cannot take the name of another POU of its resource, whatever the
// capitals: the name dialog refuses it as it is typed, with a message naming
// the resource and the POU, and stays open. A POU of another resource may
// bear the name; the save then stores it without a refusal of its own.
TEST_F(DocCommandsTest, NameDialogRefusesTheNameOfAnotherPouOfTheResource) {
    Zam_CResource* res1 = Resource("Res1");
    ASSERT_NE(res1, nullptr);
    // Fill belongs to Res1, as do Counter and Filling, whose names it is refused below.
    auto* fill = dynamic_cast<Zam_CProgram*>(Project().FindElement("Fill", ZAM_TYPE_PROGRAM));
    ASSERT_NE(fill, nullptr);
    bool stayedOpen = false;
    bool acceptedAfter = false;
    QTimer::singleShot(0, [&] {
        // COUNTER differs from the existing Counter only in capitals. The message gives the name
        // as it is stored, not as it was typed.
        stayedOpen = TypeIntoNameDialogAndClickOk("COUNTER", "");
        if (auto* dialog = QApplication::activeModalWidget()) zamsheet::Screenshot(*dialog, "dialog-rename-duplicate-pou");
        // Typed into the same dialog, which the refusal left open; the call answers false when OK
        // closes it, hence the negation.
        acceptedAfter = !TypeIntoNameDialogAndClickOk("Blinker", "");
    });
    Doc().RenameElement(fill, "Rename");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "The resource Res1 already has a POU named Counter");
    EXPECT_TRUE(acceptedAfter);
    EXPECT_EQ(fill->GetName(), "Blinker");
    // The label typed in the tree goes through the same check.
    EXPECT_FALSE(Doc().RenameElementTo(fill, "filling", ""));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "The resource Res1 already has a POU named Filling");
    ASSERT_EQ(Doc().SaveProjectDocument(0), Zam_CDocArchitecture::ZAM_SAVE_NO_QUESTION);
    for (const std::string& message : Messages())
        EXPECT_EQ(message.find("Could not find"), std::string::npos) << message;
    // Still the two refusals from above: the accepted name and the save added no message.
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DocCommandsTest, NameDialogRefusesAnEmptyNameAndAnOverlongCommentAndStaysOpen) {
    Zam_CResource* resource = Resource("Res1");
    const std::string comment = resource->GetSingleLineComment();
    struct Refusal {
        std::string name, comment, message;  // empty message: the checker's own text
    };
    const std::vector<Refusal> refusals = {
        {"", "", "The name is empty!"},
        {"   ", "pump", "The name is empty!"},
        {"Mixer", std::string(256, 'c'), ""},
    };
    // Each case opens a dialog of its own. As the input is refused, the lambda has to close the
    // dialog itself, or RenameElement would not return.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE("name \"" + refusal.name + "\"");
        const size_t before = Messages().size();
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            stayedOpen = TypeIntoNameDialogAndClickOk(refusal.name, refusal.comment);
            if (auto* dialog = QApplication::activeModalWidget()) {
                zamsheet::Screenshot(*dialog, "dialog-rename");
                dialog->close();
            }
        });
        Doc().RenameElement(resource, "Rename Resource");
        EXPECT_TRUE(stayedOpen);
        // Exactly one more message per refused attempt, even where both fields were typed anew.
        ASSERT_EQ(Messages().size(), before + 1);
        if (refusal.message.empty())
            EXPECT_NE(Messages().back(), "The name is empty!");
        else
            EXPECT_EQ(Messages().back(), refusal.message);
        EXPECT_EQ(resource->GetName(), "Res1");
        EXPECT_EQ(resource->GetSingleLineComment(), comment);
    }
    // A 255-character comment is taken.
    QTimer::singleShot(0, [&] { TypeIntoNameDialogAndClickOk("Mixer", std::string(255, 'c')); });
    // Together with the refused 256 characters above this fixes the limit: 255 is the longest
    // comment accepted.
    Doc().RenameElement(resource, "Rename Resource");
    EXPECT_EQ(resource->GetName(), "Mixer");
    EXPECT_EQ(resource->GetSingleLineComment(), std::string(255, 'c'));
}

TEST_F(DocCommandsTest, RenamingTheProjectRefusesAnExistingFolderAndAnUnchangedNameAndComment) {
    const std::filesystem::path folder = std::filesystem::path(Project().GetProjectFolder());
    // Finds the folder above the project with or without a trailing separator. For "/p/Sample/"
    // the file name is empty, so the first step gives "/p/Sample" and the second "/p"; for
    // "/p/Sample" a single step is enough.
    const std::filesystem::path parent = (folder.has_filename() ? folder : folder.parent_path()).parent_path();
    std::filesystem::create_directory(parent / "Taken");
    const std::string name = Project().GetName(), comment = Project().GetSingleLineComment();
    // The project's own name typed with its old comment changes nothing and gets the same message
    // as a name whose folder is taken.
    for (const std::string& typed : {std::string("Taken"), name}) {
        SCOPED_TRACE(typed);
        const size_t before = Messages().size();
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            stayedOpen = TypeIntoNameDialogAndClickOk(typed, comment);
            if (auto* dialog = QApplication::activeModalWidget()) dialog->close();
        });
        ASSERT_TRUE(Doc().OnCommand(865));
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back(), "Project already exists.");
        EXPECT_EQ(Project().GetName(), name);
    }
    // The same name with a new comment is a change.
    bool stayedOpen = true;
    QTimer::singleShot(0, [&] { stayedOpen = TypeIntoNameDialogAndClickOk(name, "renamed comment"); });
    ASSERT_TRUE(Doc().OnCommand(865));
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(Project().GetSingleLineComment(), "renamed comment");
}

TEST_F(DocCommandsTest, RenamingAResourceWithAnIec61499ProgramWarnsAboutTheInstancesOnlyForANewName) {
    Zam_CResource* resource = Resource("Res1");
    // The warning depends on this program: Res1 and its configuration contain it, Res2 does not.
    ASSERT_NE(Project().AddProgram(5, resource, resource, 1, 0), nullptr);
    const std::string warning =
        "After saving the latest change, you will need to reselect the function block instances in your IEC 61499 "
        "programs.";
    struct Case {
        std::string name, comment;
        bool warned;
    };
    // The first case keeps the name and changes only the comment, which must stay silent. The
    // second changes the name and brings the warning.
    for (const Case& each : {Case{"Res1", "only the comment", false}, Case{"Mixer", "", true}}) {
        SCOPED_TRACE(each.name);
        const size_t before = Messages().size();
        QTimer::singleShot(0, [&] { TypeIntoNameDialogAndClickOk(each.name, each.comment); });
        Doc().RenameElement(resource, "Rename Resource");
        EXPECT_EQ(resource->GetName(), each.name);
        ASSERT_EQ(Messages().size(), before + (each.warned ? 1 : 0));
        if (each.warned) EXPECT_EQ(Messages().back(), warning);
    }
    // Its configuration holds the program too.
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    // Counted anew, so that the earlier warning does not count for the configuration.
    size_t before = Messages().size();
    QTimer::singleShot(0, [&] { TypeIntoNameDialogAndClickOk("Plant", ""); });
    Doc().RenameElement(configuration, "Rename Configuration");
    EXPECT_EQ(configuration->GetName(), "Plant");
    ASSERT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), warning);
    // Without such a program the rename says nothing.
    before = Messages().size();
    QTimer::singleShot(0, [&] { TypeIntoNameDialogAndClickOk("Heater", ""); });
    Doc().RenameElement(Resource("Res2"), "Rename Resource");
    EXPECT_EQ(Messages().size(), before);
    // The rename did take place, so the missing message is not the result of a rename that failed.
    EXPECT_NE(Resource("Heater"), nullptr);
}

// These dialog tests need no document, but a widget needs an application object, which is made
// first.
TEST(NameDialogTest, HiddenCommentLeavesOnlyTheName) {
    zamtest::EnsureApplication();
    Zam_CDlgName dialog("Rename", "Base", "kept", nullptr);
    dialog.HideComment();
    dialog.show();
    zamsheet::Settle();
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("ZamName")->isVisible());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("ZamComment")->isVisible());
    // The label has no object name to search for, so it is found by its text.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == "Comment") EXPECT_FALSE(label->isVisible());
    // The hidden comment is still returned unchanged, so a caller that stores both values does not
    // lose it.
    EXPECT_EQ(dialog.GetComment(), "kept");
}

// A comment longer than the field's first width is shown whole from its
// start: the field is as wide as the comment, and its start is in view
// (not its end, as "guration, 1 resource"). Kept as
// artifacts/zam-rename-dialog-comment.png.
TEST(NameDialogTest, TheCommentIsShownWholeFromItsStart) {
    zamtest::EnsureApplication();
    const std::string comment = "Simulated configuration, 1 resource";
    Zam_CDlgName dialog("Rename Configuration", "Config1", comment, nullptr);
    dialog.show();
    zamsheet::Settle();
    auto* field = dialog.findChild<QLineEdit*>("ZamComment");
    ASSERT_NE(field, nullptr);
    // The width of the whole comment in the font the field itself uses, so the check does not
    // depend on the machine's font.
    const int needed = field->fontMetrics().horizontalAdvance(QString::fromStdString(comment));
    // Eight pixels are set aside for the space between frame and text. A comment 200 pixels wide
    // needs a field with at least 209 inside.
    EXPECT_GT(field->contentsRect().width() - 8, needed);
    // A line edit scrolls to keep its cursor in view, so a cursor at 0 shows the text from its
    // beginning.
    EXPECT_EQ(field->cursorPosition(), 0);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "zam-rename-dialog-comment.png").string()));
}

TEST_F(DocCommandsTest, DescriptionDialogIsTitledByKindAndStoresTheTypedText) {
    Zam_CResource* resource = Resource("Res1");
    Zam_CConfiguration* configuration = Project().FindConfig();
    Zam_CProgram* program = Project().AddProgram(2, resource, resource, 0, 0);
    ASSERT_NE(program, nullptr);
    // The project's title has no name in it; the other three add the element's name after the
    // colon.
    const std::vector<std::pair<Zam_CProjectElement*, std::string>> titles = {
        {&Project(), "Project description"},
        {configuration, "Configuration description: " + configuration->GetName()},
        {resource, "Resource description: Res1"},
        {program, "POU description: " + program->GetName()},
    };
    for (const auto& [element, title] : titles) EXPECT_EQ(Zam_CDlgDescriptor::TitleOf(element), title);
    // The name is a database text, the title ours: byte E9 is "é" in UTF-8.
    const std::string name = "R\xE9s1";
    const std::string kept = resource->GetName();
    // Modify sets the name on the resource directly, not through the document's rename. The kept
    // name is put back the same way afterwards.
    resource->Modify(&name, nullptr);
    EXPECT_EQ(Zam_CDlgDescriptor::TitleOf(resource), "Resource description: R\xC3\xA9s1");
    resource->Modify(&kept, nullptr);

    std::string shownTitle;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Zam_CDlgDescriptor*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->windowTitle().toStdString();
        auto* edit = dialog->findChild<QPlainTextEdit*>("ZamDescription");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, "line one");
        // The Return key starts a new line in this field; it must reach the stored text as a
        // single line feed.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "line two");
        zamsheet::Screenshot(*dialog, "dialog-description");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ZamOk"), Qt::LeftButton);
    });
    // Nothing is selected, so the command describes the project, as the title confirms.
    ASSERT_TRUE(Doc().OnCommand(801));
    EXPECT_EQ(shownTitle, "Project description");
    EXPECT_EQ(Project().GetDescription(), "line one\nline two");
}

TEST(DescriptionDialogTest, LockedWorkbenchShowsTheTextReadOnlyAndTheLayoutFollowsTheSize) {
    zamtest::EnsureApplication();
    // Locking disables the text and OK but leaves Cancel enabled, so the dialog can still be
    // closed.
    for (bool locked : {false, true}) {
        Zam_CDlgDescriptor dialog(nullptr, locked);
        dialog.SetText("kept");
        dialog.show();
        zamsheet::Settle();
        EXPECT_EQ(dialog.findChild<QPushButton*>("ZamOk")->isEnabled(), !locked);
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("ZamDescription")->isEnabled(), !locked);
        EXPECT_TRUE(dialog.findChild<QPushButton*>("ZamCancel")->isEnabled());
    }
    Zam_CDlgDescriptor dialog(nullptr, false);
    dialog.show();
    dialog.resize(200, 100);
    zamsheet::Settle();
    // The requested 200 by 100 is below the smallest size, so the dialog stays at 300 by 200.
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    dialog.resize(400, 300);
    zamsheet::Settle();
    // At 400 by 300 the text has 10 pixels on the left and right (10 + 380 + 10) and ends at 260,
    // which leaves 10 above the buttons at 270.
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("ZamDescription")->geometry(), QRect(10, 10, 380, 250));
    EXPECT_EQ(dialog.findChild<QPushButton*>("ZamOk")->pos(), QPoint(30, 270));
    EXPECT_EQ(dialog.findChild<QPushButton*>("ZamCancel")->pos(), QPoint(300, 270));
}

TEST_F(DocCommandsTest, CutOfEveryConfigurationOfTheHardwareViewIsRefused) {
    auto view = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_HARDWARE);
    Doc().OnViewActivated(view.get());
    Zam_CConfiguration* configuration = Project().FindConfig();
    view->AddItem(new Box(view.get(), ZAM_ITEM_CONFIGURATION, configuration));
    // Put into the list by hand in place of a selection; it is what the cut works on.
    view->GetCommandElements().push_back(configuration);
    EXPECT_FALSE(Doc().EditCut());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Unable to delete configuration.\nA project must contain at least one configuration!");
    // The refused cut also empties the list, yet leaves the configuration and the modified state
    // as they were.
    EXPECT_TRUE(view->GetCommandElements().empty());
    EXPECT_FALSE(configuration->IsDeletedState());
    EXPECT_EQ(Doc().IsModified(), 0);
}

// Runs the whole application instead of the fixture's template: the save goes through the main
// frame, and the failed one through the application's Save All.
TEST(DocCommandsAppTest, SaveCommandOfTheMainFrameSavesAndSaveAllReportsAFailure) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    // Declared before the application, which is given a pointer to it, so it is destroyed after
    // it.
    plat::usermsg::CollectingMessages messages;
    // Written before InitInstance, which opens the sample project from this setting.
    plat::profile::WriteString(install.TamberlIni(), "Settings", "Project", install.SampleDatabase());
    auto app = std::make_unique<CZamApp>();
    app->SetHeadless(&messages);
    app->SetShowWindow(false);
    ASSERT_EQ(app->InitInstance({}), 1);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    auto* resource = document->GetProject()->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_TRUE(document->RenameElementTo(resource, "Mixer", ""));
    ASSERT_TRUE(app->GetMainFrame()->RouteCommand(kSave));
    EXPECT_EQ(document->IsModified(), 0);
    EXPECT_TRUE(SeenByAnotherProcess(install.SampleDatabase(), [](Zam_CProject& project) {
        return project.FindElement("Mixer", ZAM_TYPE_RESOURCE) != nullptr;
    }));

    SaveElsewhere(install.SampleDatabase());
    ASSERT_TRUE(document->RenameElementTo(document->GetProject()->FindElement("Res2", ZAM_TYPE_RESOURCE), "Heater",
                                          ""));
    // The save from the other process makes this one fail; Save All must pass that on as 0 and not
    // report success.
    EXPECT_EQ(app->SaveAllDocuments(), 0);
    EXPECT_EQ(document->IsModified(), 1);
    document->SetModifiedFlag(0);  // nothing to ask at exit
    app->ExitInstance();
}

}  // namespace

// The configuration edit of the hooks module may load the project again
// while the configuration's sheet is open, so that another object stands
// for the configuration: on OK the sheet's choices go to that object (not
// to the one gone), and the project is saved at once.
TEST_F(DocCommandsTest, AConfigurationTheEditHookReplacedTakesTheSheetsChoicesAndIsSaved) {
    // readlink adds no closing zero. The zeroed buffer and the one byte held back make sure that
    // there is one.
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    install_.Env().Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamPropertyTestHooks.so");
    VokReloadHooksModule();
    // The property environment is shared by the whole program. A copy is kept and put back at the
    // end, because the functions set below refer to this test object.
    Zam_PropertyEnvironment saved = Zam_GetPropertyEnvironment();
    Zam_GetPropertyEnvironment().findArchitectureDocument = [this] { return &Doc(); };
    Zam_GetPropertyEnvironment().isEditorOpen = [] { return 0; };
    Zam_GetPropertyEnvironment().isDictionaryOpen = [] { return 0; };
    auto view = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_LINK);
    Doc().OnViewActivated(view.get());
    Zam_CConfiguration* shown = Project().FindConfig();
    ASSERT_NE(shown, nullptr);
    const std::string name = shown->GetName();
    const std::string comment = shown->GetSingleLineComment();
    auto* box = new zamtest::SelectionBox(view.get(), ZAM_ITEM_CONFIGURATION, shown);
    view->AddItem(box);
    Doc().SelectItem(box);
    // Fixes the starting point, so the 1 expected on the replacement can only come from the box
    // clicked in the sheet.
    ASSERT_EQ(shown->SupportIEC61850(), 0);

    Zam_CConfiguration* replacement = nullptr;
    QTimer::singleShot(0, [&] {
        Zam_CProperties* sheet = Doc().GetProperties();
        ASSERT_NE(sheet, nullptr);
        zamsheet::Settle();
        // The project as a reload leaves it: another object carries the name.
        const Zam_SPoint point{400, 300};
        replacement = Project().AddConfig(&point);
        ASSERT_NE(replacement, nullptr);
        // The old object gives up the name first, so that afterwards the name leads to the
        // replacement alone.
        EXPECT_TRUE(Doc().RenameElementTo(shown, name + "Gone", ""));
        EXPECT_TRUE(Doc().RenameElementTo(replacement, name, ""));
        // The answer is prepared before the click that brings up the question.
        messages_.ScriptAnswers({plat::usermsg::IDYES});
        QTest::mouseClick(sheet->findChild<QPushButton*>("ZamGeneralHook"), Qt::LeftButton);
        zamsheet::Settle();
        // After the edit hook ran, the open sheet has already moved over to the object that now
        // bears the name; the choices below are made for that one.
        EXPECT_EQ(sheet->GetElement(), replacement);
        zamsheet::ClickBox(sheet->findChild<QCheckBox*>("ZamSupport61850"));
        zamsheet::Screenshot(*sheet, "sheet-configuration-replaced-by-hook");
        zamsheet::ClickOk(*sheet);
    });
    ASSERT_TRUE(Doc().OnCommand(941));  // Configuration Properties
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->SupportIEC61850(), 1);
    // Both renames above passed an empty comment, so the old text comes by way of the open sheet,
    // with the hook's addition behind it.
    EXPECT_EQ(replacement->GetSingleLineComment(), comment + " (edited)");
    EXPECT_EQ(shown->SupportIEC61850(), 0);
    // No save command was sent: the properties command saved the project by itself.
    EXPECT_EQ(Doc().IsModified(), 0);
    Zam_GetPropertyEnvironment() = saved;
    install_.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
    VokReloadHooksModule();
}

// The General tab of a resource's sheet, typed into as a person does: a
// refused name or number keeps the sheet open and changes nothing; OK
// renames the resource and sets its number, and saving writes both.
TEST_F(DocCommandsTest, GeneralTabChecksNameAndNumberThenRenamesOnOk) {
    Zam_PropertyEnvironment saved = Zam_GetPropertyEnvironment();
    // The environment function reads this variable through a reference, so the test can open and
    // close the editor between attempts without setting the function again.
    int editorOpen = 0;
    Zam_GetPropertyEnvironment().findArchitectureDocument = [this] { return &Doc(); };
    Zam_GetPropertyEnvironment().isEditorOpen = [&editorOpen] { return editorOpen; };
    Zam_GetPropertyEnvironment().isDictionaryOpen = [] { return 0; };
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    const int32_t number = resource->GetResourceNumber();
    {
        // This sheet is shown without waiting, so the test can drive it directly and needs no
        // timer. The block destroys it before the environment is put back.
        Zam_CProperties sheet(resource, "Properties", &window_, 0);
        sheet.show();
        zamsheet::Settle();
        ASSERT_EQ(sheet.GetPageTitle(0), "General");
        // An empty message: the data check's own text, whatever it says.
        struct Refusal {
            std::string name, number, message;
            int editorOpen;
            std::string comment;
        };
        // The numbers 0 and 4095 lie just outside the range 1 to 4094. The fourth row is valid in
        // itself and is refused only for the open editor; the last is refused for its
        // 256-character comment.
        const std::vector<Refusal> refusals = {
            {"   ", "5", "The name is empty!", 0},
            {"Mixer", "4095", "Please enter an integer between 1 and 4094.", 0},
            {"Mixer", "0", "Please enter an integer between 1 and 4094.", 0},
            {"Mixer", "7", "Please close all documents before renaming!", 1},
            {"1Mixer", "7", "", 0},
            {"Mixer", "7", "", 0, std::string(256, 'c')},
        };
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(refusal.name + "/" + refusal.number);
            messages_.Clear();
            editorOpen = refusal.editorOpen;
            // All three fields are typed anew in each round, because the refused values of the
            // round before are still in the sheet.
            zamsheet::Retype(sheet, "ZamGeneralName", refusal.name);
            zamsheet::Retype(sheet, "ZamGeneralResourceNumber", refusal.number);
            zamsheet::Retype(sheet, "ZamGeneralComment", refusal.comment);
            zamsheet::ClickOk(sheet);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            ASSERT_EQ(Messages().size(), 1u);
            if (!refusal.message.empty()) EXPECT_EQ(Messages()[0], refusal.message);
            EXPECT_EQ(resource->GetName(), "Res1");
            EXPECT_EQ(resource->GetResourceNumber(), number);
        }
        editorOpen = 0;
        messages_.Clear();
        // The blanks around the name are dropped: "  Mixer " is stored as "Mixer". The number
        // typed below is the highest allowed.
        zamsheet::Retype(sheet, "ZamGeneralName", "  Mixer ");
        zamsheet::Retype(sheet, "ZamGeneralComment", "main mixer");
        zamsheet::Retype(sheet, "ZamGeneralResourceNumber", "4094");
        zamsheet::Screenshot(sheet, "sheet-resource-general");
        zamsheet::ClickOk(sheet);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_TRUE(Messages().empty());
    }
    Zam_GetPropertyEnvironment() = saved;
    EXPECT_EQ(resource->GetName(), "Mixer");
    EXPECT_EQ(resource->GetSingleLineComment(), "main mixer");
    EXPECT_EQ(resource->GetResourceNumber(), 4094);
    // OK changes the project in memory only; the save is a step of its own.
    EXPECT_EQ(Doc().IsModified(), 1);
    EXPECT_EQ(template_.SaveProjectDocument(), 1);
    EXPECT_TRUE(SeenByAnotherProcess(install_.SampleDatabase(), [](Zam_CProject& project) {
        auto* stored = dynamic_cast<Zam_CResource*>(project.FindElement("Mixer", ZAM_TYPE_RESOURCE));
        return stored && stored->GetSingleLineComment() == "main mixer" && stored->GetResourceNumber() == 4094 &&
               !project.FindElement("Res1", ZAM_TYPE_RESOURCE);
    }));
}

// The bitmap of a stored configuration: checking "Use bitmap" without one
// asks for a file, which OK copies into the configuration's folder;
// unchecking it offers to delete that file, and Yes deletes it at once.
TEST_F(DocCommandsTest, GeneralTabChoosesAndDeletesTheConfigurationBitmap) {
    Zam_PropertyEnvironment saved = Zam_GetPropertyEnvironment();
    const std::string source = install_.ProjectsFolder() + "/Valve.bmp";
    std::ofstream(source, std::ios::binary) << "BMvalve";
    int asked = 0;
    // The comma counts the call and then returns the path, so the test can tell how often a file
    // was asked for.
    Zam_GetPropertyEnvironment().chooseBitmapFile = [&](const std::string&) { return ++asked, source; };
    Zam_CConfiguration* configuration = Project().FindConfig();
    ASSERT_NE(configuration, nullptr);
    ASSERT_FALSE(configuration->GetFolderName().empty());
    const std::filesystem::path stored =
        std::filesystem::path(Project().GetProjectFolder()) / configuration->GetFolderName() / "Config.bmp";
    // Sets the starting point of a configuration without a bitmap: no stored file and the flag
    // off. Removing a file that does not exist is no error.
    std::filesystem::remove(stored);
    configuration->SetUseBitmap(0);

    Doc().CreateProperties(configuration, "Configuration Properties", &window_, 0);
    Zam_CProperties* sheet = Doc().GetProperties();
    ASSERT_NE(sheet, nullptr);
    sheet->show();
    zamsheet::Settle();
    auto* box = sheet->findChild<QCheckBox*>("ZamUseBitmap");
    zamsheet::ClickBox(box);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(box->isChecked());
    zamsheet::ClickOk(*sheet);
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    // The sheet was shown directly and not through ShowProperties, so the test applies the
    // accepted choices itself.
    Doc().ApplyConfigurationProperties(configuration);
    EXPECT_EQ(configuration->UseBitmap(), 1);
    std::ifstream in(stored, std::ios::binary);
    // The stored file must hold the same bytes as the chosen one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "BMvalve");

    // Unchecking: No keeps the file, Yes deletes it even when cancelled.
    messages_.ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
    Doc().CreateProperties(configuration, "Configuration Properties", &window_, 0);
    // Sheet and check box are fetched again, since the earlier pointers belong to the first sheet.
    sheet = Doc().GetProperties();
    sheet->show();
    zamsheet::Settle();
    box = sheet->findChild<QCheckBox*>("ZamUseBitmap");
    EXPECT_TRUE(box->isChecked());
    // This click takes the first scripted answer, No: the box is cleared but the file stays.
    zamsheet::ClickBox(box);
    EXPECT_TRUE(std::filesystem::exists(stored));
    // Checking again finds the file still there, so no file is asked for and the count stays at 1.
    zamsheet::ClickBox(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(asked, 1);
    // The second answer, Yes, deletes the file on the spot, before the sheet is closed.
    zamsheet::ClickBox(box);
    EXPECT_FALSE(std::filesystem::exists(stored));
    EXPECT_EQ(messages_.Entries().size(), 2u);
    // Cancelling discards the sheet but does not bring the deleted file back.
    sheet->reject();
    EXPECT_FALSE(std::filesystem::exists(stored));
    Zam_GetPropertyEnvironment() = saved;
}
