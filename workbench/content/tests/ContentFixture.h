#pragma once
// The workbench started on the sample with its project content window in
// view, and the same with the test plug-in "Rack A" installed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"

namespace project_content_test {

using Strings = std::vector<std::string>;
using zamtest::WaitFor;

class ProjectContentTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
    }
    void Start(const std::vector<std::string>& arguments = {}) {
        install_.Env().Set("VELMORA_QESH_EDITOR_DIR", std::string(VELMORA_OUT_DIR) + "/bin");
        // The sample's programs carry order 0, which the model reads as
        // nested programs; give them their places at the top.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE POUs SET \"Order\" = 1 WHERE RefPOUs IN (101, 102)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        // The workbench's own profile, whose bars take their default places
        // (the content window shown) at each start, not only at the first
        // start of the process.
        plat::profile::WriteString(install_.BinFolder() + "/Zam.ini", "BARPOSEDIT", "Bars", "0");
        app_ = zamtest::StartOnSample(install_, messages_, arguments);
        ASSERT_NE(app_, nullptr);
        frame_ = app_->GetMainFrame();
        frame_->resize(1280, 800);
        frame_->show();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        content_ = frame_->GetProjectContent();
        ASSERT_NE(content_, nullptr);
        tree_ = content_->GetProgramsTree();
    }
    static Strings ChildTexts(const QTreeWidgetItem* item) {
        Strings texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }
    // The item of the program of that name.
    QTreeWidgetItem* ItemNamed(const std::string& name) const {
        Zam_CProgram* program = Program(name);
        return program ? content_->FindItem(program) : nullptr;
    }
    Zam_CProgram* Program(const std::string& name) const {
        return dynamic_cast<Zam_CProgram*>(
            app_->GetOpenProject()->FindElement(name, ZAM_TYPE_PROGRAM));
    }
    // Selects the item with a click on its label.
    void Click(QTreeWidgetItem* item) {
        tree_->scrollToItem(item);
        QApplication::processEvents();
        QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {},
                          tree_->visualItemRect(item).center());
        ASSERT_EQ(tree_->currentItem(), item);
    }
    // F2 on the current item; the editor of its label, once it has the keys.
    QLineEdit* BeginEdit() {
        tree_->setFocus();
        QTest::keyClick(tree_, Qt::Key_F2);
        return LabelEditor();
    }
    // The workbench on the sample, the label of its program Counter being
    // edited in the Programs tree.
    void StartEditingCounter(Zam_CProgram*& counter, QLineEdit*& editor) {
        ASSERT_NO_FATAL_FAILURE(Start());
        QTreeWidgetItem* item = ItemNamed("Counter");
        ASSERT_NE(item, nullptr);
        counter = Program("Counter");
        ASSERT_NE(counter, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(item));
        editor = BeginEdit();
        ASSERT_NE(editor, nullptr);
    }
    // The editor of a label once it has the keys; none within two seconds.
    QLineEdit* LabelEditor() const {
        QLineEdit* editor = nullptr;
        WaitFor(
            [&] {
                editor = tree_->findChild<QLineEdit*>();
                return editor && editor->hasFocus();
            },
            2000);
        return editor && editor->hasFocus() ? editor : nullptr;
    }
    // Types the label and Enter; the editor is gone after it.
    void TypeLabel(QLineEdit* editor, const char* text) {
        editor->selectAll();
        testsupport::TypeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    void Screenshot(const char* name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        frame_->grab().save(QString::fromStdString((folder / name).string()));
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
    CZamIOConfigView* content_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

// With the test plug-in "Rack A" serving the sample's target SIMULATOR.
class EquipmentTabTest : public ProjectContentTest {
protected:
    void InstallPlugins() {
        const std::string folder = install_.BinFolder() + "/Controllers";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ZAM_RACK_A_PLUGIN, folder + "/SIMULATOR.so");
        // Neither a module nor one without the entry point is a plug-in.
        zamtest::WriteText(folder + "/Broken.so", "not a module");
        std::filesystem::copy_file(ZAM_RACK_A_PLUGIN, folder + "/OTHER.txt");
    }
    // A click on the tab (0 Programs, 1 Equipment).
    void ClickTab(int tab) {
        QTabBar* bar = content_->GetTabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QApplication::processEvents();
    }
    // The Equipment item with that text, or none.
    QTreeWidgetItem* EquipmentItem(const std::string& text) const {
        for (QTreeWidgetItemIterator it(content_->GetEquipmentTree()); *it; ++it)
            if ((*it)->text(0).toStdString() == text) return *it;
        return nullptr;
    }
    // Selects the Equipment item with a click on its label.
    void ClickEquipment(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTreeWidget* tree = content_->GetEquipmentTree();
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QApplication::processEvents();
        const QPoint at = tree->visualItemRect(item).center();
        if (button == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
            QTest::mousePress(tree->viewport(), button, {}, at);
            QApplication::sendEvent(tree->viewport(), &menu);
            QTest::mouseRelease(tree->viewport(), button, {}, at);
        } else {
            QTest::mouseClick(tree->viewport(), button, {}, at);
        }
        QApplication::processEvents();
    }
    // The I/O data of Config1, or none.
    CIOConfigTreeData* Config1Data() const {
        Zam_CProjectElement* config1 =
            app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
        return config1 ? content_->GetConfigData(config1->GetReference(), false) : nullptr;
    }
    const CControllerInfo& Rack() const { return content_->GetControllers().at(0); }
    // The control's window of "Rack A" and the calls it received.
    QWidget* RackWindow() const {
        Zam_CControllerConfigurationView* view = Rack().GetView();
        return view ? view->GetControlWindow() : nullptr;
    }
    QStringList Calls() const {
        return RackWindow() ? RackWindow()->property("calls").toStringList() : QStringList();
    }
    void ClearCalls() const {
        if (RackWindow()) RackWindow()->setProperty("calls", QStringList());
    }
    // A click on a button of the control's window.
    void ClickRackButton(const char* text) {
        auto* button = RackWindow()->findChild<QPushButton*>(QStringLiteral("RackA ") +
                                                             QString::fromUtf8(text));
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string IOConfigFile() const {
        return install_.SampleProject() + "/Config1/Config1_IOConfig.xml";
    }
    // The file's text (UTF-16: its ASCII with the zero bytes left out).
    std::string IOConfigText() const {
        std::string text = zamtest::ReadText(IOConfigFile());
        std::erase(text, '\0');
        return text;
    }
};

}  // namespace project_content_test
