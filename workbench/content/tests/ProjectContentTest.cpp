// The project content window of the workbench on the sample: the Programs
// tree shows each resource's sections in the model's order, a double click
// opens a program in its editor, a label edit renames, the model's notices
// add and remove items.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "controls/Pog/Pog.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CCopyPaste.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/content/tests/ContentFixture.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "xml/Quenxml_CIOConfigTree.h"

namespace project_content_test {

TEST_F(ProjectContentTest, EachResourceShowsItsSectionsInTheModelsOrderAndNoParameters) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(content_->IsInitialised());
    EXPECT_TRUE(content_->isVisible());
    ASSERT_EQ(tree_->topLevelItemCount(), 1);
    // Without controller plug-ins there is no Equipment tab.
    EXPECT_EQ(content_->GetTabs()->count(), 1);
    EXPECT_EQ(content_->GetTabs()->tabText(0).toStdString(), "Programs");
    int resources = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const std::string text = (*it)->text(0).toStdString();
        EXPECT_NE(text, "Parameters");
        EXPECT_NE(text, "Defined Words");
        EXPECT_NE(text, "Variable Groups");
        Zam_CProjectElement* element = CZamIOConfigView::ElementOf(*it);
        ASSERT_NE(element, nullptr) << text;
        if (element->GetType() != ZAM_TYPE_RESOURCE) continue;
        ++resources;
        EXPECT_EQ(ChildTexts(*it), (Strings{"I/O Wiring", "Programs", "Functions", "Function blocks"})) << text;
    }
    EXPECT_EQ(resources, 2);
    QTreeWidgetItem* counter = ItemNamed("Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(0).toStdString(), CZamIOConfigView::GetElementLabel(Program("Counter")));
    EXPECT_EQ(counter->parent()->text(0).toStdString(), "Programs");
    EXPECT_FALSE(counter->icon(0).isNull());
    Screenshot("project-content-window.png");
}

TEST_F(ProjectContentTest, TheModelsNoticesRemoveAndAddItems) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CProgram* counter = Program("Counter");
    ASSERT_NE(counter, nullptr);
    QTreeWidgetItem* programs = content_->FindItem(counter)->parent();
    const Strings before = ChildTexts(programs);
    frame_->OnElementRemoved(counter);
    EXPECT_EQ(content_->FindItem(counter), nullptr);
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) EXPECT_NE(CZamIOConfigView::ElementOf(*it), counter);
    frame_->OnElementAdded(counter);
    ASSERT_NE(content_->FindItem(counter), nullptr);
    EXPECT_EQ(content_->FindItem(counter)->parent(), programs);
    // Back at its place in the model, not last.
    EXPECT_EQ(ChildTexts(programs), before);
    // A notice for an element that has its item only updates it.
    frame_->OnElementAdded(counter);
    EXPECT_EQ(ChildTexts(programs).size(), before.size());
}

// An editor's save makes the workbench read the POU's resource again from
// the database: Res1 keeps its place before Res2, in the model and in the
// tree (it went last, under Res2).
TEST_F(ProjectContentTest, AResourceReadAgainKeepsItsPlace) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CProject* project = app_->GetOpenProject();
    auto* res1 = dynamic_cast<Zam_CResource*>(project->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    QTreeWidgetItem* configuration = content_->FindItem(res1)->parent();
    const Strings before = ChildTexts(configuration);
    ASSERT_EQ(before.size(), 2u);
    Ruk_CObList rows;
    ASSERT_TRUE(project->GetDataServer()->DsGetResources(rows, res1->GetConfiguration()->GetReference()));
    Ruk_CTResource* row = nullptr;
    for (Ruk_CTResource* each : rows.OfType<Ruk_CTResource>())
        if (each->m_Name == "Res1") row = each;
    ASSERT_NE(row, nullptr);
    Zam_CResource* fresh = project->UpdateResourceFromRefresh(res1, row);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(project->FindResourceNb(1), fresh);
    std::vector<std::string> order;
    for (const Zam_CNode* child : fresh->GetParent()->GetChildren())
        if (const auto* resource = dynamic_cast<const Zam_CResource*>(child); resource && !resource->IsDeletedState())
            order.push_back(resource->GetName());
    EXPECT_EQ(order, (Strings{"Res1", "Res2"}));
    ASSERT_NE(content_->FindItem(fresh), nullptr);
    EXPECT_EQ(ChildTexts(configuration), before);
}

TEST_F(ProjectContentTest, EditingALabelRenamesTheProgramAndSetsItsComment) {
    Zam_CProgram* counter = nullptr;
    QLineEdit* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartEditingCounter(counter, editor));
    TypeLabel(editor, "Prog2 (*  new  *)");
    EXPECT_EQ(counter->GetName(), "Prog2");
    EXPECT_EQ(counter->GetSingleLineComment(), "new");
    EXPECT_EQ(content_->FindItem(counter)->text(0).toStdString(), "Prog2 (* new *)");
    Screenshot("project-content-renamed.png");

    // A name the model refuses keeps the label and the program.
    messages_.Clear();
    editor = BeginEdit();
    ASSERT_NE(editor, nullptr);
    TypeLabel(editor, "2 bad");
    EXPECT_EQ(counter->GetName(), "Prog2");
    EXPECT_EQ(content_->FindItem(counter)->text(0).toStdString(), "Prog2 (* new *)");
    EXPECT_FALSE(messages_.Entries().empty());

    // Nor the name of a variable of its resource, which the save refuses.
    messages_.Clear();
    editor = BeginEdit();
    ASSERT_NE(editor, nullptr);
    TypeLabel(editor, "Pump");
    EXPECT_EQ(counter->GetName(), "Prog2");
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "The name Pump is used by a POU and by a variable");
}

// A double click on a configuration or a resource of the Programs tree
// finds its box: the frame of the architecture that shows the box comes to
// the top of the workbench's windows and the box is selected.
TEST_F(ProjectContentTest, FindingAnElementBringsTheFrameOfItsBoxToTheTop) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* config = project->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* res1 = project->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_TRUE(config && res1);
    struct Case {
        Zam_CProjectElement* element;
        Zam_CViewArchitecture* view;  // the view whose frame shows its box
        bool (Zam_CDocArchitecture::*other)();
    };
    for (const Case& c : {Case{config, document->GetHardwareView(), &Zam_CDocArchitecture::ActivateLinkFrame},
                          Case{res1, document->GetLinkView(), &Zam_CDocArchitecture::ActivateHardwareFrame}}) {
        SCOPED_TRACE(c.element->GetName());
        ASSERT_NE(c.view, nullptr);
        ASSERT_TRUE((document->*c.other)());
        QApplication::processEvents();
        ASSERT_NE(frame_->GetMdiArea()->activeSubWindow(), Zam_FrameOfView(c.view));
        QTreeWidgetItem* item = content_->FindItem(c.element);
        ASSERT_NE(item, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(item));
        QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(item).center());
        QApplication::processEvents();
        EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), Zam_FrameOfView(c.view));
        ASSERT_NE(document->GetSelectedItem(), nullptr);
        EXPECT_EQ(document->GetSelectedItem(), c.view->FindBox(c.element));
    }
    Screenshot("project-tree-find-box.png");
}

// Ctrl+S while a label is being typed ends the edit first: the save holds
// the new name and leaves nothing modified behind it.
TEST_F(ProjectContentTest, SavingDuringALabelEditSavesTheTypedName) {
    Zam_CProgram* counter = nullptr;
    QLineEdit* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartEditingCounter(counter, editor));
    editor->selectAll();
    testsupport::TypeText(editor, "Tank2");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(counter->GetName(), "Tank2");
    EXPECT_EQ(tree_->findChild<QLineEdit*>(), nullptr);
    EXPECT_FALSE(app_->GetArchitectureDocument()->IsModified());
    EXPECT_TRUE(std::filesystem::exists(install_.SampleProject() + "/Config1/Res1/Tank2.stf"));
}

// A resource's label shows its name alone: a second click on the selected
// resource starts a label edit, and ending it with a click elsewhere, or
// typing a new name, keeps the comment it did not show (the workbench
// erased "Counting" of Res1); a comment typed in the label is taken.
TEST_F(ProjectContentTest, ALabelEditOfAResourceKeepsTheCommentItsLabelDoesNotShow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* res1 = dynamic_cast<Zam_CResource*>(
        app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    ASSERT_EQ(res1->GetSingleLineComment(), "Counting");
    QTreeWidgetItem* item = content_->FindItem(res1);
    ASSERT_NE(item, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(item));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(item).center());
    QLineEdit* editor = LabelEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "Res1");
    QTreeWidgetItem* counter = ItemNamed("Counter");
    ASSERT_NE(counter, nullptr);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {},
                      tree_->visualItemRect(counter).center());
    QApplication::processEvents();
    EXPECT_EQ(tree_->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(res1->GetName(), "Res1");
    EXPECT_EQ(res1->GetSingleLineComment(), "Counting");

    struct Case {
        const char *typed, *name, *comment;
    };
    for (const Case& c :
         {Case{"ResA", "ResA", "Counting"}, Case{"ResB (* Tally *)", "ResB", "Tally"}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(Click(content_->FindItem(res1)));
        editor = BeginEdit();
        ASSERT_NE(editor, nullptr);
        TypeLabel(editor, c.typed);
        EXPECT_EQ(res1->GetName(), c.name);
        EXPECT_EQ(res1->GetSingleLineComment(), c.comment);
        EXPECT_EQ(content_->FindItem(res1)->text(0).toStdString(), c.name);
    }
    Screenshot("project-content-resource-label-keeps-comment.png");
}

TEST_F(ProjectContentTest, RenamingWithTheDictionaryOpenIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
    QTreeWidgetItem* item = ItemNamed("Counter");
    ASSERT_NE(item, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(item));
    messages_.Clear();
    EXPECT_EQ(BeginEdit(), nullptr);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    // The message names the window that blocks.
    EXPECT_EQ(messages_.Entries()[0].text, "Please close all documents before renaming!\n\n" +
                                               Zam_GetDictionaryFrame(*app_)->windowTitle().toStdString());
    EXPECT_EQ(Program("Counter")->GetName(), "Counter");
}

TEST_F(ProjectContentTest, ADoubleClickOpensAProgramInItsEditor) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto qesh = plat::modules::Module::Load("Qesh");
    ASSERT_TRUE(qesh);
    auto isFileOpen = qesh->Entry<int32_t (*)(const char*, const char*)>("QeshIsFileOpen");
    auto closeEditors = qesh->Entry<int32_t (*)(int32_t)>("QeshCloseAllEditors");
    ASSERT_TRUE(isFileOpen && closeEditors);
    QTreeWidgetItem* item = ItemNamed("Counter");
    ASSERT_NE(item, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(item));
    QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(item).center());
    const std::string counter = install_.SampleProject() + "/Config1/Res1/Counter.stf";
    EXPECT_TRUE(WaitFor([&] { return isFileOpen(counter.c_str(), "ST") == 1; }, 5000));
    // The double click opened; it did not start a label edit.
    EXPECT_EQ(tree_->findChild<QLineEdit*>(), nullptr);
    // Open, it is not renamed; the message says where it is open.
    messages_.Clear();
    EXPECT_EQ(BeginEdit(), nullptr);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Cannot perform this operation.\nDocument is currently open.\n\nCounter is open in the LD, FBD, IL and "
              "ST editor: close it there to rename it.");
    // Renaming the project (Ctrl+R) is refused too; the message names the
    // document that is open, and where.
    messages_.Clear();
    QTest::keyClick(frame_, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Please close all documents before renaming!\n\nCounter, in the LD, FBD, IL and ST editor");
    // Delete in the Programs tab is for the program the tree shows, not
    // for what the architecture view has selected: open, it stays, and the
    // message says where it is open.
    messages_.Clear();
    QTest::keyClick(tree_, Qt::Key_Delete);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Cannot perform this operation.\nDocument is currently open.\n\nCounter is open in the LD, FBD, IL and "
              "ST editor: close it there to delete it.");
    EXPECT_NE(Program("Counter"), nullptr);
    EXPECT_NE(Program("Counter")->GetParent(), nullptr);
    // Nor is it cut: a paste would move its source away from the editor
    // that holds it.
    messages_.Clear();
    QTest::keyClick(tree_, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries().empty() ? std::string() : messages_.Entries().back().text,
              "Cannot perform this operation.\nDocument is currently open.\n\nCounter is open in the LD, FBD, IL and "
              "ST editor: close it there to cut it.");
    EXPECT_FALSE(Program("Counter")->IsInPlaceState());
    EXPECT_TRUE(app_->GetOpenProject()->GetCopyPaste().IsEmpty());
    closeEditors(0);
    EXPECT_TRUE(WaitFor([&] { return isFileOpen(counter.c_str(), "ST") == 0; }));
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(EquipmentTabTest, ThePluginOfTheTargetLabelsItsConfigurationsOnTheEquipmentTab) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(content_->GetControllers().size(), 1u);
    const CControllerInfo& rack = content_->GetControllers()[0];
    EXPECT_EQ(rack.moduleName, "SIMULATOR");
    EXPECT_EQ(rack.displayName, "Rack A");
    // Its two images follow the project's and configurations' 14.
    EXPECT_EQ(rack.imageIndex, 14);
    EXPECT_EQ(content_->GetEquipmentImages().size(), 16u);

    QTabWidget* tabs = content_->GetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Equipment");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(content_->GetCurrentTab(), 1);
    QTreeWidget* equipment = content_->GetEquipmentTree();
    EXPECT_TRUE(equipment->isVisible());
    ASSERT_EQ(equipment->topLevelItemCount(), 1);
    QTreeWidgetItem* root = equipment->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "Sample");
    EXPECT_EQ(ChildTexts(root), (Strings{"Config1 (Rack A)"}));
    Screenshot("project-content-equipment.png");

    // Back on Programs the project's tree is there again.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    EXPECT_EQ(content_->GetCurrentTab(), 0);
    EXPECT_NE(ItemNamed("Counter"), nullptr);
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(EquipmentTabTest, EachConfigurationsIOConfigurationFileIsCreatedAndWrittenAgainAtTheClose) {
    InstallPlugins();
    const std::string file = install_.SampleProject() + "/Config1/Config1_IOConfig.xml";
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(std::filesystem::exists(file));
    CIOConfigTreeData* data = content_->GetConfigData(app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION)->GetReference(), false);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->filePath, file);
    EXPECT_GE(data->controller, 0);
    // The document is UTF-16: its ASCII text with the zero bytes left out.
    std::string created = zamtest::ReadText(file);
    std::erase(created, '\0');
    EXPECT_NE(created.find("<ioConfiguration"), std::string::npos);
    EXPECT_NE(created.find("configName=\"Config1\""), std::string::npos);
    // The close writes it again; the next opening loads it.
    std::filesystem::remove(file);
    app_->ExitInstance();
    app_.reset();
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_NE(content_->GetConfigData(app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION)->GetReference(), false)->document, nullptr);
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(EquipmentTabTest, RenamingAConfigurationMovesItsIOConfigurationFile) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string former = install_.SampleProject() + "/Config1/Config1_IOConfig.xml";
    // The save moves the configuration's folder, then its file.
    const std::string renamed = install_.SampleProject() + "/Config2/Config2_IOConfig.xml";
    ASSERT_TRUE(std::filesystem::exists(former));
    Zam_CProjectElement* configuration = app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    auto* document = content_->GetDocument();
    ASSERT_TRUE(document->RenameElementTo(configuration, "Config2", configuration->GetSingleLineComment()));
    document->SaveProjectDocument(0);
    EXPECT_FALSE(std::filesystem::exists(install_.SampleProject() + "/Config2/Config1_IOConfig.xml"));
    EXPECT_TRUE(std::filesystem::exists(renamed));
    CIOConfigTreeData* data = content_->GetConfigData(configuration->GetReference(), false);
    EXPECT_EQ(data->filePath, renamed);
    EXPECT_EQ(data->document->GetRoot()->GetAttribute(std::string("path")), install_.SampleProject() + "\\Config2");
    EXPECT_EQ(data->document->GetConfigFolder(), install_.SampleProject() + "/Config2");
    QTabWidget* tabs = content_->GetTabs();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(ChildTexts(content_->GetEquipmentTree()->topLevelItem(0)), (Strings{"Config2 (Rack A)"}));
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(EquipmentTabTest, SingleResourceModeShowsItsResourceWithoutEquipmentAndBindingList) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start({"/res", install_.SampleProject(), "2"}));
    EXPECT_EQ(content_->GetTabs()->count(), 1);
    int resources = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        Zam_CProjectElement* element = CZamIOConfigView::ElementOf(*it);
        EXPECT_FALSE(element->GetType() == ZAM_TYPE_TITLE && element->GetSectionNumber() == ZAM_SECTION_BINDING_LIST);
        if (element->GetType() == ZAM_TYPE_RESOURCE) {
            ++resources;
            EXPECT_EQ(element->GetName(), "Res2");
        }
    }
    EXPECT_EQ(resources, 1);
    EXPECT_NE(ItemNamed("Blinker"), nullptr);
    EXPECT_EQ(ItemNamed("Counter"), nullptr);
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(EquipmentTabTest, AResourceAddedOrRemovedChangesItsEntryInTheIOConfigurationFile) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string file = install_.SampleProject() + "/Config1/Config1_IOConfig.xml";
    auto text = [&] {
        std::string read = zamtest::ReadText(file);
        std::erase(read, '\0');
        return read;
    };
    ASSERT_NE(text().find("name=\"Res2\""), std::string::npos);
    Zam_CProjectElement* res2 = app_->GetOpenProject()->FindElement("Res2", ZAM_TYPE_RESOURCE);
    frame_->OnElementRemoved(res2);
    EXPECT_EQ(text().find("name=\"Res2\""), std::string::npos);
    frame_->OnElementAdded(res2);
    EXPECT_NE(text().find("name=\"Res2\""), std::string::npos);
}

}  // namespace project_content_test

namespace project_content_test {

// A change of debug mode, and each refresh of the target status, gives the
// resources the images of their debug states.
TEST_F(ProjectContentTest, DebugModeChangesAndStatusRefreshesRedrawTheResourcesImages) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    QTreeWidgetItem* item = content_->FindItem(res1);
    ASSERT_NE(item, nullptr);
    auto shows = [&](bool debugging) {
        return item->icon(0).cacheKey() ==
               CZamIOConfigView::ProgramsIcon(CZamIOConfigView::GetProgramsImage(res1, debugging, false)).cacheKey();
    };
    ASSERT_TRUE(shows(false));
    app_->SetDebugState(1);
    ASSERT_FALSE(shows(true));
    frame_->OnDebugModeChanged();
    EXPECT_TRUE(shows(true));
    app_->SetDebugState(0);
    emit frame_->targetStatusRefreshed();
    EXPECT_TRUE(shows(false));
}

// A state the model reports for an element (version control, a resource's
// debug state) reaches the element's item through the architecture views.
TEST_F(ProjectContentTest, StateChangesOfTheModelRedrawTheItemsImages) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CProject* project = app_->GetOpenProject();
    auto* config1 = project->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    auto* res1 = dynamic_cast<Zam_CResource*>(project->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(config1, nullptr);
    ASSERT_NE(res1, nullptr);
    app_->SetDebugState(1);
    const struct {
        const char* name;
        Zam_CProjectElement* element;
        std::function<void()> change;
    } cases[] = {
        {"version control", config1, [&] { config1->SetVSCStatus(ZAM_VSC_UNCHANGED, 0, 0); }},
        {"debug state", res1, [&] { res1->SetDebugState(7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem* item = content_->FindItem(c.element);
        ASSERT_NE(item, nullptr);
        const qint64 before = item->icon(0).cacheKey();
        c.change();
        const qint64 expected =
            CZamIOConfigView::ProgramsIcon(CZamIOConfigView::GetProgramsImage(c.element, true, false)).cacheKey();
        ASSERT_NE(before, expected);
        EXPECT_EQ(item->icon(0).cacheKey(), expected);
    }
    app_->SetDebugState(0);
}

}  // namespace project_content_test

namespace project_content_test {

// File > Print (Ctrl+P) with an item of the Project Tree selected marks
// what the item stands for, as a box of the link or hardware view does: the
// project its configurations, a configuration or a resource their POUs, a
// program itself. With nothing selected the dialog says how to mark.
TEST_F(ProjectContentTest, FilePrintMarksWhatTheProjectTreeSelects) {
    Start();
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* config1 = project->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* res1 = project->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_NE(config1, nullptr);
    ASSERT_NE(res1, nullptr);
    const std::string c = std::to_string(config1->GetReference());
    const std::string r = std::to_string(res1->GetReference());
    Strings log;
    Pog_SetCallLog(&log);
    auto print = [&](const Zam_CProjectElement* element) {
        log.clear();
        QTreeWidgetItem* item = content_->FindItem(element);
        EXPECT_NE(item, nullptr);
        if (!item) return log;
        Click(item);
        QTest::keyClick(tree_, Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        return log;
    };
    const std::string opened = "Pog_CPrnInterface|" + install_.SampleProject();
    EXPECT_EQ(print(project),
              (Strings{opened, "CheckConfig|1|" + c, "ActivateHistory", "PrnShowDialog"}));
    EXPECT_EQ(print(config1),
              (Strings{opened, "CheckConfig|1|" + c, "ActivateHistory", "PrnShowDialog"}));
    EXPECT_EQ(print(res1), (Strings{opened, "CheckResource|1|" + c + "|" + r, "ActivateHistory",
                                    "PrnShowDialog"}));
    Zam_CProgram* counter = Program("Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(print(counter),
              (Strings{opened,
                       "CheckPOU|1|" + c + "|" + r + "|" + std::to_string(counter->GetReference()),
                       "ActivateHistory", "PrnShowDialog"}));
    Pog_SetCallLog(nullptr);

    // The dialog itself lists the marked program; with no item selected it
    // lists nothing and says how to mark.
    QStringList rows;
    QString error;
    std::string shot;
    Pog_SetDialogObserver([&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            rows.clear();
            if (auto* list = dialog->findChild<QListWidget*>("PogItems"))
                for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
            if (auto* label = dialog->findChild<QLabel*>("PogError")) error = label->text();
            const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
            std::filesystem::create_directories(folder);
            dialog->grab().save(QString::fromStdString((folder / shot).string()));
            static_cast<QDialog*>(dialog)->reject();
        });
    });
    shot = "print-from-project-tree.png";
    print(counter);
    EXPECT_EQ(rows, (QStringList{"Config1 / Res1 / Counter (ST)"}));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    shot = "print-nothing-marked.png";
    rows = {"not opened"};
    tree_->setCurrentItem(nullptr);
    tree_->clearSelection();
    // The dialog that closed leaves the frame the active window again.
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    tree_->setFocus();
    QTest::keyClick(tree_, Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    Pog_SetDialogObserver(nullptr);
    EXPECT_TRUE(rows.isEmpty()) << rows.join(", ").toStdString();
    EXPECT_TRUE(error.startsWith(
        "Nothing is marked for printing. To mark what is printed, select the project"))
        << error.toStdString();
}

// A print into a PDF file says which file was written with how many pages
// where the user looks: in the status bar, and in the output bar, which
// shows itself for the line when the user had hidden it. Res1 holds an SFC
// chart: its print plug-in and the browser are loaded in one process.
TEST_F(ProjectContentTest, APrintIntoAPdfFileIsToldInTheStatusBarAndTheOutputBarShown) {
    Start();
    Zam_CBuildBar* output = frame_->GetBuildBar();
    ASSERT_NE(output, nullptr);
    output->hide();
    QApplication::processEvents();
    Zam_CProjectElement* res1 = app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE);
    ASSERT_NE(res1, nullptr);
    QTreeWidgetItem* item = content_->FindItem(res1);
    ASSERT_NE(item, nullptr);
    Click(item);
    const std::string pdf = install_.Env().Path("Res1 printout.pdf");
    bool driven = false;
    Pog_SetDialogObserver([&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            auto* toPdf = dialog->findChild<QRadioButton*>("PogToPdf");
            auto* file = dialog->findChild<QLineEdit*>("PogPdfFile");
            ASSERT_TRUE(toPdf && file);
            QTest::mouseClick(toPdf, Qt::LeftButton, {}, QPoint(8, toPdf->height() / 2));
            file->setFocus();
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, QString::fromStdString(pdf));
            driven = true;
            QTest::keyClick(file, Qt::Key_Return);
        });
    });
    QTest::keyClick(tree_, Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    Pog_SetDialogObserver(nullptr);
    ASSERT_TRUE(driven);
    // The pages the file holds.
    const std::string text = zamtest::ReadText(pdf);
    int pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos;
         at = text.find("/Type /Page", at + 1))
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    ASSERT_GT(pages, 0) << pdf;
    const std::string told = Pog_OutcomeText(pages, pdf, "");
    EXPECT_NE(told.find(std::to_string(pages) + " page"), std::string::npos) << told;
    EXPECT_EQ(frame_->statusBar()->currentMessage().toStdString(), told);
    EXPECT_EQ(frame_->GetStatusText(0), told);
    EXPECT_TRUE(output->isVisible());
    ASSERT_GT(output->GetLineCount(), 0);
    EXPECT_EQ(output->GetLineText(output->GetLineCount() - 1), told);
    Screenshot("print-told-in-status-and-output-bars.png");
}

// Ctrl+R renames the project and the save moves its folder: the title bar,
// the views' captions and the recent projects follow the new name, and the
// old folder is offered no more.
TEST_F(ProjectContentTest, RenamingTheProjectRenamesItsTitleCaptionsAndRecentEntry) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string before = app_->GetOpenProject()->GetProjectFolder();
    ASSERT_NE(frame_->windowTitle().toStdString().find("Sample"), std::string::npos);
    bool answered = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* name = modal ? modal->findChild<QLineEdit*>(QStringLiteral("ZamName")) : nullptr;
        if (!name || answered) return;
        answered = true;
        name->selectAll();
        testsupport::TypeText(name, "Plant");
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();
    QTest::keyClick(frame_, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    ASSERT_EQ(app_->GetOpenProject()->GetName(), "Plant");
    // The offscreen platform leaves no window active once the dialog closed.
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    const std::string after = app_->GetOpenProject()->GetProjectFolder();
    ASSERT_EQ(std::filesystem::path(after).filename().string(), "Plant");
    EXPECT_FALSE(std::filesystem::exists(before));
    // (The project's comment still speaks of the sample.)
    const std::string title = frame_->windowTitle().toStdString();
    EXPECT_NE(title.find(" - Plant (* "), std::string::npos) << title;
    for (QMdiSubWindow* window : frame_->GetMdiArea()->subWindowList())
        EXPECT_EQ(window->windowTitle().toStdString().rfind("Plant (* ", 0), 0u) << window->windowTitle().toStdString();
    const std::vector<std::string>& recent = app_->GetRecentFiles();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), after);
    EXPECT_EQ(std::find(recent.begin(), recent.end(), before), recent.end()) << ::testing::PrintToString(recent);
    Screenshot("project-renamed.png");
}

}  // namespace project_content_test
