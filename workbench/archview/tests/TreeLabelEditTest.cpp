// The labels of the boxes' trees on the sample, edited in place from the
// keyboard (F2) and by a second click on the selected item, and what
// refuses an edit, a rename, an insertion, a copy or a drag: the dictionary window
// open (it shows the names too) and, for a resource that moves, an editor or the
// dictionary; the message names the window that blocks.
#include <QLineEdit>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CCopyPaste.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/archview/Zam_CTreeCtrl.h"
#include "workbench/archview/tests/SampleAppFixture.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dictionary/Zam_DicWindow.h"

namespace tree_label_edit_test {

constexpr int kRenameProject = 865;
constexpr int kRenameInTree = 875;

class TreeLabelEditTest : public zamtest::SampleAppTest {};

// F2 and a second click on the selected label edit an existing program's
// label; a comment longer than 255 characters is refused with its message.
TEST_F(TreeLabelEditTest, AnExistingLabelIsEditedByF2OrASecondClickAndItsCommentChecked) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* view = document_->GetLinkView();
    ASSERT_NE(view, nullptr);
    auto* box = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res1_));
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*view, *box, counter_));

    QTest::keyClick(view->viewport(), Qt::Key_F2);
    QLineEdit* editor = view->GetLabelEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString().rfind("Counter", 0), 0u) << editor->text().toStdString();
    const std::string comment = counter_->GetSingleLineComment();
    editor->setText(QString::fromStdString("Counter (* " + std::string(300, 'c') + " *)"));
    messages_.Clear();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view->GetLabelEditor(), nullptr);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(counter_->GetSingleLineComment(), comment);
    EXPECT_EQ(counter_->GetName(), "Counter");
    // A comment within its length is taken.
    QTest::keyClick(view->viewport(), Qt::Key_F2);
    ASSERT_NE(view->GetLabelEditor(), nullptr);
    view->GetLabelEditor()->setText(QString::fromStdString("Counter (* " + std::string(255, 'd') + " *)"));
    QTest::keyClick(view->GetLabelEditor(), Qt::Key_Return);
    EXPECT_EQ(counter_->GetSingleLineComment(), std::string(255, 'd'));
    QTest::keyClick(view->viewport(), Qt::Key_F2);
    ASSERT_NE(view->GetLabelEditor(), nullptr);
    view->GetLabelEditor()->setText("Counter (* main *)");
    QTest::keyClick(view->GetLabelEditor(), Qt::Key_Return);
    EXPECT_EQ(counter_->GetSingleLineComment(), "main");

    // A second click on the selected label, once a double click can no
    // longer come, edits it; a double click opens instead.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LabelPoint(*view, *box, counter_));
    EXPECT_EQ(view->GetLabelEditor(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->GetLabelEditor() != nullptr; },
                                QApplication::doubleClickInterval() + 1000));
    Screenshot("tree-label-second-click-edit.png");
    QTest::keyClick(view->GetLabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(view->GetLabelEditor(), nullptr);
    // A second press on the selected label that drags the program starts
    // no edit.
    const QPoint label = LabelPoint(*view, *box, counter_);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, label);
    QTest::mouseMove(view->viewport(), label + QPoint(0, 30));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, label + QPoint(0, 30));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(view->GetLabelEditor(), nullptr);
    // A click on another item selects it without an edit.
    Zam_CProjectElement* programs = counter_->GetParent() ? dynamic_cast<Zam_CProjectElement*>(counter_->GetParent())
                                                          : nullptr;
    ASSERT_NE(programs, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*view, *box, programs));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(view->GetLabelEditor(), nullptr);
}

// With the dictionary open, the label edit, the tree's and the project's
// rename are refused (369); dragging a resource is refused (450); both
// messages name the dictionary window.
TEST_F(TreeLabelEditTest, TheDictionaryWindowRefusesRenamesAndResourceDragsAndIsNamed) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* link = document_->GetLinkView();
    Zam_CViewArchitecture* hardware = document_->GetHardwareView();
    ASSERT_TRUE(link && hardware);
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
    const std::string dictionary = Zam_GetDictionaryFrame(*app_)->windowTitle().toStdString();
    ASSERT_FALSE(dictionary.empty());
    const std::string refusal = "Please close all documents before renaming!\n\n" + dictionary;

    auto* box = dynamic_cast<Zam_CBoxItem*>(link->FindBox(res1_));
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, counter_));
    messages_.Clear();
    QTest::keyClick(link->viewport(), Qt::Key_F2);
    EXPECT_EQ(link->GetLabelEditor(), nullptr);
    EXPECT_EQ(LastMessage(), refusal);
    for (int command : {kRenameInTree, kRenameProject}) {
        SCOPED_TRACE(command);
        messages_.Clear();
        EXPECT_TRUE(document_->OnCommand(command));
        EXPECT_EQ(LastMessage(), refusal);
    }
    EXPECT_EQ(counter_->GetName(), "Counter");

    // Res1 dragged in its configuration's tree.
    auto* config = dynamic_cast<Zam_CBoxItem*>(hardware->FindBox(res1_->GetConfiguration()));
    ASSERT_NE(config, nullptr);
    const QPoint start = LabelPoint(*hardware, *config, res1_);
    messages_.Clear();
    QTest::mousePress(hardware->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(hardware->viewport(), start + QPoint(0, 30));
    QTest::mouseRelease(hardware->viewport(), Qt::LeftButton, {}, start + QPoint(0, 30));
    EXPECT_FALSE(Zam_IsTreeDragging());
    EXPECT_EQ(LastMessage(), "Cannot perform this operation.\nDocument is currently open.\n\n" + dictionary);
    Screenshot("tree-rename-refused-dictionary-open.png");

    // Closed, the dictionary no longer blocks.
    Zam_GetDictionaryFrame(*app_)->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, counter_));
    QTest::keyClick(link->viewport(), Qt::Key_F2);
    EXPECT_NE(link->GetLabelEditor(), nullptr);
}

// A program inserted while the dictionary is open: the dictionary is saved
// and closed once the user agrees, and the new program's label is edited
// and renames it; No leaves the dictionary and adds nothing.
TEST_F(TreeLabelEditTest, InsertingAProgramWithTheDictionaryOpenClosesItFirstWhenTheUserAgrees) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* link = document_->GetLinkView();
    ASSERT_NE(link, nullptr);
    auto* box = dynamic_cast<Zam_CBoxItem*>(link->FindBox(res1_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* programs = dynamic_cast<Zam_CProjectElement*>(counter_->GetParent());
    ASSERT_NE(programs, nullptr);
    const size_t before = programs->GetChildren().size();
    for (const int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        SCOPED_TRACE(answer);
        QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
        ASSERT_TRUE(frame_->RouteCommand(868));
        ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, programs));
        messages_.Clear();
        messages_.ScriptAnswers({answer});
        ASSERT_TRUE(document_->OnCommand(837));  // Add Program > LD
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text,
                  "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?");
        if (answer == plat::usermsg::IDNO) {
            EXPECT_NE(Zam_GetDictionaryFrame(*app_), nullptr);
            EXPECT_EQ(programs->GetChildren().size(), before);
            continue;
        }
        EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
        QLineEdit* editor = link->GetLabelEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText("Tank1");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_NE(res1_->FindElement("Tank1", ZAM_TYPE_PROGRAM), nullptr);
        EXPECT_EQ(messages_.Entries().size(), 1u) << messages_.Entries().back().text;
    }
    Screenshot("insert-program-dictionary-closed.png");
}

// Undo with the dictionary open (opening it saved the project: what is undone
// was done since, such as a description): the dictionary is saved and closed
// first, as before every edit of the architecture. No keeps the dictionary
// and the project as they are; Yes closes it, then the command runs.
TEST_F(TreeLabelEditTest, UndoWithTheDictionaryOpenAsksToCloseItFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* link = nullptr;
    Zam_CBoxItem* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindRes1LinkBox(link, box));
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
    ASSERT_TRUE(frame_->RouteCommand(868));
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, counter_));
    Zam_CProject* project = app_->GetOpenProject();
    const std::string before = project->GetDescription();
    std::string text = "changed while the dictionary is open";
    document_->RecordCommand(ZAM_CMD_DESCRIPTOR, {project}, reinterpret_cast<intptr_t>(&text), 0);
    ASSERT_EQ(project->GetDescription(), text);
    ASSERT_TRUE(document_->IsCommandEnabled(57643));
    const char* question = "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?";

    for (const int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        SCOPED_TRACE(answer);
        const bool agreed = answer == plat::usermsg::IDYES;
        messages_.Clear();
        messages_.ScriptAnswers({answer});
        document_->OnCommand(57643);
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text, question);
        EXPECT_EQ(Zam_GetDictionaryFrame(*app_) == nullptr, agreed);
        EXPECT_EQ(project->GetDescription(), agreed ? before : text);
    }
    Screenshot("undo-dictionary-closed.png");
}

// A resource or a configuration inserted in a view while the dictionary is
// open: No keeps the dictionary and inserts nothing; Yes saves and closes it
// before the resource comes.
TEST_F(TreeLabelEditTest, InsertingAResourceOrConfigurationWithTheDictionaryOpenAsksToCloseItFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CConfiguration* configuration = res1_->GetConfiguration();
    ASSERT_NE(configuration, nullptr);
    const size_t resources = configuration->GetChildren().size();
    const size_t configurations = app_->GetOpenProject()->GetChildren().size();
    const char* question = "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?";
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDNO});
    ASSERT_EQ(document_->AddResourceAt(300, 40), nullptr);
    // (A configuration that came would show its property sheet.)
    ASSERT_EQ(document_->AddConfigurationAt(500, 40), nullptr);
    ASSERT_EQ(messages_.Entries().size(), 2u);
    EXPECT_EQ(messages_.Entries()[0].text, question);
    EXPECT_EQ(messages_.Entries()[1].text, question);
    EXPECT_NE(Zam_GetDictionaryFrame(*app_), nullptr);
    EXPECT_EQ(configuration->GetChildren().size(), resources);
    EXPECT_EQ(app_->GetOpenProject()->GetChildren().size(), configurations);

    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    Zam_CResource* added = document_->AddResourceAt(300, 40);
    ASSERT_NE(added, nullptr);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries()[0].text, question);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    EXPECT_EQ(added->GetConfiguration(), configuration);
}

// Copy, Cut and Paste with the dictionary open: No leaves the copy buffer
// and the project as they were; Yes closes the dictionary, then acts.
TEST_F(TreeLabelEditTest, CopyCutAndPasteWithTheDictionaryOpenAskToCloseItFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* link = nullptr;
    Zam_CBoxItem* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindRes1LinkBox(link, box));
    Zam_CProject* project = app_->GetOpenProject();
    const char* question = "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?";
    auto openDictionary = [&] {
        QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
        ASSERT_TRUE(frame_->RouteCommand(868));
        ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, counter_));
    };
    ASSERT_NO_FATAL_FAILURE(openDictionary());
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDNO});
    EXPECT_FALSE(document_->EditCopy());
    EXPECT_FALSE(document_->EditCut());
    EXPECT_EQ(messages_.Entries().size(), 2u);
    for (const auto& entry : messages_.Entries()) EXPECT_EQ(entry.text, question);
    EXPECT_TRUE(project->GetCopyPaste().IsEmpty());
    EXPECT_EQ(res1_->FindElement("Counter", ZAM_TYPE_PROGRAM), counter_);
    EXPECT_NE(Zam_GetDictionaryFrame(*app_), nullptr);

    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_TRUE(document_->EditCopy());
    EXPECT_FALSE(project->GetCopyPaste().IsEmpty());
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);

    ASSERT_NO_FATAL_FAILURE(openDictionary());
    const size_t programs = counter_->GetParent()->GetChildren().size();
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_FALSE(document_->EditPaste());
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(counter_->GetParent()->GetChildren().size(), programs);
    EXPECT_NE(Zam_GetDictionaryFrame(*app_), nullptr);
}

// A cut program shows its cut look in the Project Tree until the cut is
// cancelled with Escape.
TEST_F(TreeLabelEditTest, ACutProgramShowsCutInTheProjectTreeUntilEscape) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CViewArchitecture* link = nullptr;
    Zam_CBoxItem* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindRes1LinkBox(link, box));
    CZamIOConfigView* content = frame_->GetProjectContent();
    ASSERT_NE(content, nullptr);
    QTreeWidgetItem* item = content->FindItem(counter_);
    ASSERT_NE(item, nullptr);
    const qint64 normal = item->icon(0).cacheKey();
    const int image = CZamIOConfigView::GetProgramsImage(counter_, false, false);
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*link, *box, counter_));
    ASSERT_TRUE(document_->EditCut());
    EXPECT_TRUE(counter_->IsInPlaceState());
    EXPECT_EQ(CZamIOConfigView::GetProgramsImage(counter_, false, false), image + Zam_CTreeResource::kCutShift);
    EXPECT_NE(item->icon(0).cacheKey(), normal);
    const QImage cut = item->icon(0).pixmap(16, 16).toImage();
    QTest::keyClick(link->viewport(), Qt::Key_Escape);
    EXPECT_FALSE(counter_->IsInPlaceState());
    EXPECT_EQ(item->icon(0).cacheKey(), normal);
    EXPECT_NE(item->icon(0).pixmap(16, 16).toImage(), cut);
}

}  // namespace tree_label_edit_test
