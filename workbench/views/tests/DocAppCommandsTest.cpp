// Commands of the architecture document in the running workbench, where
// the application's state (its dictionary window, its flags) takes part.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>

#include <unistd.h>

#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/archview/tests/SampleAppFixture.h"
#include "workbench/dialogs/Zam_CShowDep.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"

namespace doc_app_commands_test {

constexpr int kDependencies = 718;

class DocAppCommandsTest : public zamtest::SampleAppTest {
protected:
    // The workbench on the sample, its hardware view on top. The sample has
    // no network: one below Res1's configuration, connected to it; `plug` is
    // the connection's item in the hardware view.
    void StartWithConnectedNetwork(Zam_CView1499ArchiHard*& hardware, Zam_CNetwork*& network,
                                   Zam_CGraphConnect*& plug) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(document_->ActivateHardwareFrame());
        hardware = dynamic_cast<Zam_CView1499ArchiHard*>(document_->GetHardwareView());
        ASSERT_NE(hardware, nullptr);
        Zam_CProject* project = document_->GetProject();
        auto* config = dynamic_cast<Zam_CConfiguration*>(res1_->GetConfiguration());
        ASSERT_NE(config, nullptr);
        const Zam_SPoint networkPoint{0, static_cast<int>(config->GetGraphLayout().y) + 300};
        network = project->AddNetwork(&networkPoint);
        ASSERT_NE(network, nullptr);
        ASSERT_NE(project->AddConnect(config, network, 20), nullptr);
        QTest::qWait(20);
        plug = nullptr;
        for (Zam_CGraphItem* item : hardware->GetLineItems())
            if (auto* connect = dynamic_cast<Zam_CGraphConnect*>(item); connect && !plug) plug = connect;
        ASSERT_NE(plug, nullptr);
    }
};

// The dependencies dialog is refused while the dictionary window is open
// (message 450); while it is up the application says so, which refuses the
// services module's library moves; after it the flag is down again.
TEST_F(DocAppCommandsTest, DependenciesAreRefusedWithTheDictionaryOpenAndFlagTheirDialog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
    messages_.Clear();
    bool shown = false;
    int flagWhileShown = -1;
    auto closeDialog = [&] {
        auto* dialog = qobject_cast<Zam_CShowDep*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shown = true;
        flagWhileShown = app_->m_bDependenciesDialogOpen;
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    };
    QTimer::singleShot(0, closeDialog);
    ASSERT_TRUE(document_->OnCommand(kDependencies));
    QTest::qWait(20);
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text.rfind("Cannot perform this operation.\nDocument is currently open.", 0), 0u)
        << messages_.Entries()[0].text;

    Zam_CloseDictionary(0);
    ASSERT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    messages_.Clear();
    QTimer::singleShot(0, closeDialog);
    ASSERT_TRUE(document_->OnCommand(kDependencies));
    EXPECT_TRUE(shown);
    EXPECT_EQ(flagWhileShown, 1);
    EXPECT_EQ(app_->m_bDependenciesDialogOpen, 0);
    EXPECT_TRUE(messages_.Entries().empty());
}

// A build with the dictionary window open behind the architecture asks to
// save and close it first; No builds nothing and keeps the window.
TEST_F(DocAppCommandsTest, ABuildWithTheDictionaryOpenAsksToCloseItFirst) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(Zam_OpenDictionary(*app_), nullptr);
    ASSERT_TRUE(document_->ActivateHardwareFrame());
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_FALSE(document_->BuildProject(0));
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?");
    EXPECT_NE(Zam_GetDictionaryFrame(*app_), nullptr);
}

// A resource chosen in its configuration's tree of the hardware view is the
// resource its Properties and Rename Resource act on, as in its box of the
// link view: the tree's menu offers both, and Rename opens the name dialog
// on it. The menu is kept as artifacts/hardware-resource-menu.png.
TEST_F(DocAppCommandsTest, PropertiesAndRenameOfAResourceChosenInTheHardwareView) {
    constexpr int kRenameResource = 874, kResourceProperties = 910;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(document_->ActivateHardwareFrame());
    Zam_CViewArchitecture* hardware = document_->GetHardwareView();
    ASSERT_NE(hardware, nullptr);
    auto* config = dynamic_cast<Zam_CBoxItem*>(hardware->FindBox(res1_->GetConfiguration()));
    ASSERT_NE(config, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickLabel(*hardware, *config, res1_));
    EXPECT_TRUE(document_->IsCommandEnabled(kRenameResource));
    EXPECT_TRUE(document_->IsCommandEnabled(kResourceProperties));

    const QPoint at = LabelPoint(*hardware, *config, res1_);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, hardware->viewport()->mapToGlobal(at));
    QApplication::sendEvent(hardware->viewport(), &menuEvent);
    QMenu* menu = hardware->GetLastMenu();
    ASSERT_NE(menu, nullptr);
    QAction* rename = nullptr;
    for (QAction* action : menu->actions()) {
        const int id = action->data().toInt();
        if (id == kRenameResource) rename = action;
        if (id == kRenameResource || id == kResourceProperties)
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    Screenshot("hardware-resource-menu.png", menu);
    QString shownName;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            if (shownName.isEmpty()) shownName = edit->text();
        dialog->close();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
    QTest::qWait(50);
    EXPECT_EQ(shownName.toStdString(), "Res1");
}

// In the workbench's hardware view a click on a connection's plug selects
// it and shows it in the line colour; the Delete key deletes it. The view
// is kept as artifacts/hardware-connection-clicked.png.
TEST_F(DocAppCommandsTest, AConnectionClickedInTheHardwareViewIsMarkedAndDeletedWithTheDeleteKey) {
    Zam_CView1499ArchiHard* hardware = nullptr;
    Zam_CNetwork* network = nullptr;
    Zam_CGraphConnect* plug = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithConnectedNetwork(hardware, network, plug));
    auto* connection = static_cast<Zam_CConnection*>(plug->GetElement());
    // Its stem, and its head, which lies on the network's band.
    const QRect box = plug->GetBox()->GetRect();
    const QRect line = hardware->FindNetworkLine(network)->GetRect();
    const int x = plug->GetRect().left() + 7;
    // The person was in the Project Tree dock before.
    QTreeWidget* tree = frame_->GetProjectContent()->GetProgramsTree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    const QPoint stem = hardware->ViewToClient(QPoint(x, box.bottom() + 12));
    for (const QPoint at : {QPoint(x, box.bottom() + 12), QPoint(x, line.top() + 2)}) {
        SCOPED_TRACE(at.y());
        document_->DeselectItem();
        QTest::qWait(20);
        const QColor before = hardware->viewport()->grab().toImage().pixelColor(stem);
        QTest::mouseClick(hardware->viewport(), Qt::LeftButton, {}, hardware->ViewToClient(at));
        QTest::qWait(20);
        EXPECT_TRUE(plug->IsSelected());
        EXPECT_EQ(document_->GetSelectedItem(), plug);
        EXPECT_NE(hardware->viewport()->grab().toImage().pixelColor(stem), before);
    }
    Screenshot("hardware-connection-clicked.png");
    // The key goes where the focus is, as the person's would.
    messages_.Clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Delete);
    QTest::qWait(20);
    EXPECT_TRUE(connection->IsDeletedState()) << focus->metaObject()->className();
}

// Deleting with the dictionary open (here a connection, clicked in the
// hardware view and deleted with the Delete key) first asks to save and
// close the dictionary: No deletes nothing and keeps the window; Yes closes
// it, then deletes.
TEST_F(DocAppCommandsTest, DeletingWithTheDictionaryOpenAsksToCloseItFirst) {
    Zam_CView1499ArchiHard* hardware = nullptr;
    Zam_CNetwork* network = nullptr;
    Zam_CGraphConnect* plug = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithConnectedNetwork(hardware, network, plug));
    auto* connection = static_cast<Zam_CConnection*>(plug->GetElement());
    const QRect line = hardware->FindNetworkLine(network)->GetRect();
    const QPoint head = hardware->ViewToClient(QPoint(plug->GetRect().left() + 7, line.top() + 2));
    for (const int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        SCOPED_TRACE(answer);
        const bool agreed = answer == plat::usermsg::IDYES;
        QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
        ASSERT_TRUE(document_->ActivateHardwareFrame());
        QTest::mouseClick(hardware->viewport(), Qt::LeftButton, {}, head);
        QTest::qWait(20);
        ASSERT_EQ(document_->GetSelectedItem(), plug);
        messages_.Clear();
        messages_.ScriptAnswers({answer});
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::qWait(20);
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text,
                  "Changes in dictionary must be saved. \nDo you want to save and close the dictionary?");
        EXPECT_EQ(Zam_GetDictionaryFrame(*app_) == nullptr, agreed);
        EXPECT_EQ(connection->IsDeletedState(), agreed);
    }
    Screenshot("delete-dictionary-closed.png");
}

// The user-hook entries of the architecture frames stand in the Tools menu
// while their frame is active: the hardware frame's on a configuration or a
// resource, the link frame's on a resource; an entry chosen there runs.
TEST_F(DocAppCommandsTest, TheActiveArchitectureFramesHookEntriesStandInTheToolsMenu) {
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    install_.Env().Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamHookMenuTestHooks.so");
    const std::string record = install_.Env().Path("hooks.log");
    install_.Env().Set("VELMORA_VOK_RECORD", record);
    VokReloadHooksModule();
    struct Unload {
        zamtest::Installation& install;
        ~Unload() {
            install.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
            VokReloadHooksModule();
        }
    } unload{install_};
    ASSERT_NO_FATAL_FAILURE(Start());
    QMenu* tools = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Tools"));
    ASSERT_NE(tools, nullptr);
    auto shown = [&] {
        tools->popup(frame_->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        std::vector<std::string> hooks;
        for (QAction* action : tools->actions())
            if (action->text().startsWith("Hook ")) hooks.push_back(action->text().toStdString());
        return hooks;
    };
    using Hooks = std::vector<std::string>;
    ASSERT_TRUE(document_->ActivateHardwareFrame());
    QApplication::processEvents();
    EXPECT_EQ(shown(), (Hooks{"Hook 10", "Hook 25", "Hook 30"}));
    tools->hide();
    ASSERT_TRUE(document_->ActivateLinkFrame());
    QApplication::processEvents();
    EXPECT_EQ(shown(), (Hooks{"Hook 10", "Hook 30"}));
    Screenshot("tools-menu-hook-entries.png");
    QAction* entry = nullptr;
    for (QAction* action : tools->actions())
        if (action->text() == "Hook 10") entry = action;
    ASSERT_NE(entry, nullptr);
    tools->hide();
    entry->trigger();
    EXPECT_NE(zamtest::ReadText(record).find("|1|10|"), std::string::npos) << zamtest::ReadText(record);
}

}  // namespace doc_app_commands_test

