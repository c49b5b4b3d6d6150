// The controller side of the Equipment tab with the test plug-in "Rack A":
// its I/O configuration frame, the nodes of its tree, the selection given to
// the control, and what the control asks of the workbench and is told.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "controls/Bosk/Bosk.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/Vok/Vok.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_Worker.h"
#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/content/tests/ContentFixture.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/requests/Zam_CHookMenuItem.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "xml/Quenxml_CElement.h"
#include "xml/Quenxml_CIOConfigTree.h"

namespace project_content_test {

class ControllerFrameTest : public EquipmentTabTest {
protected:
    // An I/O configuration file without devices, and an instance of DI8 in
    // Res1.
    void PutAnInstanceTheFileDoesNotList() {
        zamtest::WriteText(
            IOConfigFile(),
            "<?xml version=\"1.0\"?>\n<ioConfiguration configName=\"Config1\" path=\"x\"><ioTree/>"
            "<resources><resource name=\"Res1\"><devices/><wiredVars/></resource></resources>"
            "</ioConfiguration>\n");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "DELETE FROM [Instance of device]; INSERT INTO [Instance of device] "
                     "(RefDevice, RefResource, "
                     "[Index], NbOfChannels) VALUES (1, 1, 0, 8)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A click on the caption of the resource's box in a shown architecture
    // view selects it.
    void ClickResourceBox(const std::string& name) {
        Zam_CProjectElement* resource = app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE);
        for (Zam_CViewArchitecture* view : frame_->findChildren<Zam_CViewArchitecture*>())
            for (Zam_CGraphItem* item : view->GetItems()) {
                auto* box = dynamic_cast<Zam_CDlg1499Resource*>(item);
                if (!box || box->GetElement() != resource || !view->isVisible()) continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->ViewToClient(box->CaptionRect().topLeft() + QPoint(4, 4)));
                ASSERT_EQ(frame_->GetActiveElement(), resource);
                return;
            }
        FAIL() << "no box of " << name << " is shown";
    }
};

namespace {

// The calls that start with `prefix`, one text.
std::string Matching(const QStringList& calls, const char* prefix) {
    QStringList found;
    for (const QString& call : calls)
        if (call.startsWith(QString::fromUtf8(prefix))) found << call;
    return found.join(", ").toStdString();
}

// The device instances in the project database (-1 when it cannot be read).
int DeviceInstances(const std::string& database) {
    int instances = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT count(*) FROM [Instance of device]",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &instances, nullptr);
    sqlite3_close(db);
    return instances;
}

}  // namespace

TEST_F(ControllerFrameTest, TheFrameShowsTheControlOfTheChosenNodeAndThePlaceholderWhenInactive) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CFrameIOConfig* frame = Rack().GetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(RackWindow(), nullptr);
    QMdiArea* area = frame_->GetMdiArea();
    // Opening the project leaves the architecture in front, the content
    // window on Programs and the control hidden under the placeholder.
    QMdiSubWindow* link = area->activeSubWindow();
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link, frame);
    EXPECT_EQ(content_->GetCurrentTab(), 0);
    EXPECT_FALSE(RackWindow()->isVisibleTo(frame));
    ASSERT_NE(frame->GetPlaceholder(), nullptr);
    EXPECT_TRUE(frame->GetPlaceholder()->isVisibleTo(frame));
    EXPECT_EQ(Matching(Calls(), "PutLanguageId"), "PutLanguageId 9");

    // The frame brought to the front switches to Equipment; nothing is
    // chosen yet, so the placeholder stays.
    area->setActiveSubWindow(frame);
    QApplication::processEvents();
    EXPECT_EQ(content_->GetCurrentTab(), 1);
    EXPECT_TRUE(frame->GetPlaceholder()->isVisibleTo(frame));
    Screenshot("controller-frame-placeholder.png");

    // A click on the card shows its control and gives it the node.
    ClearCalls();
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DI8")));
    EXPECT_TRUE(RackWindow()->isVisibleTo(frame));
    EXPECT_FALSE(frame->GetPlaceholder()->isVisibleTo(frame));
    EXPECT_TRUE(Calls().contains("SelectTreeItem 2 0")) << Calls().join(", ").toStdString();
    EXPECT_EQ(frame->GetConfigurationRef(), content_->GetCurrentConfigData()->configurationRef);
    EXPECT_EQ(frame->GetControllerItem(), 2);
    EXPECT_EQ(content_->GetSelectedControllerName(), "SIMULATOR");
    const std::string document = content_->GetDocument()->GetTitle();
    EXPECT_EQ(frame->windowTitle().toStdString(), document + " - Config1 (Rack A) - Card DI8");
    Screenshot("controller-frame-card.png");

    // Back to the link architecture: the control loses its node and the
    // placeholder covers the whole view again; the inactive frame's title
    // stays as it was.
    ClearCalls();
    area->setActiveSubWindow(link);
    QApplication::processEvents();
    EXPECT_FALSE(RackWindow()->isVisibleTo(frame));
    EXPECT_TRUE(frame->GetPlaceholder()->isVisibleTo(frame));
    EXPECT_EQ(frame->GetPlaceholder()->geometry(), frame->GetControllerView()->rect());
    EXPECT_TRUE(Calls().contains("TreeItemLosingFocus 0")) << Calls().join(", ").toStdString();
    // The architecture in front shows the Programs tab.
    EXPECT_EQ(content_->GetCurrentTab(), 0);
    frame->SetSelection(frame->GetConfigurationRef(), 1);
    EXPECT_EQ(frame->windowTitle().toStdString(), document + " - Config1 (Rack A) - Card DI8");

    // Activated again with a stored selection of its own (the rack): the
    // Equipment tab selects it and the control gets it.
    ClearCalls();
    area->setActiveSubWindow(frame);
    QApplication::processEvents();
    EXPECT_EQ(content_->GetEquipmentTree()->currentItem(), EquipmentItem("Rack 1"));
    EXPECT_TRUE(Calls().contains("SelectTreeItem 1 0")) << Calls().join(", ").toStdString();
    EXPECT_TRUE(RackWindow()->isVisibleTo(frame));
    EXPECT_EQ(frame->windowTitle().toStdString(), document + " - Config1 (Rack A) - Rack 1");

    // Programs, then Equipment again: the rack's control is in front again.
    ClickTab(0);
    EXPECT_EQ(area->activeSubWindow(), link);
    ClickTab(1);
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(content_->GetEquipmentTree()->currentItem(), EquipmentItem("Rack 1"));
    EXPECT_TRUE(RackWindow()->isVisibleTo(frame));
}

// "Link architecture" from the Equipment tab: the Programs tab comes back
// with the architecture frame it left, and the link frame goes in front of
// it.
TEST_F(ControllerFrameTest, TheArchitectureCommandsShowTheProgramsTabWithTheFrameItLeft) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    QMdiArea* area = frame_->GetMdiArea();
    ASSERT_TRUE(frame_->ActivateDocumentFrame(103));
    QMdiSubWindow* hardware = area->activeSubWindow();
    ClickTab(1);
    ASSERT_EQ(content_->GetCurrentTab(), 1);
    ASSERT_EQ(area->activeSubWindow(), Rack().GetFrame());
    ASSERT_TRUE(frame_->RouteCommand(868));
    QApplication::processEvents();
    EXPECT_EQ(content_->GetCurrentTab(), 0);
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(stacked.size(), 3);
    EXPECT_EQ(stacked.back()->property("ZamResourceId").toUInt(), 104u);
    EXPECT_EQ(stacked[stacked.size() - 2], hardware);
}

// Swap Layers acts on the architecture frames' layers: it is off while the
// I/O configuration frame, which has none, is the active window.
TEST_F(ControllerFrameTest, SwapLayersIsOffWhileTheIOConfigurationFrameIsActive) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    QMdiArea* area = frame_->GetMdiArea();
    QMdiSubWindow* link = area->activeSubWindow();
    ASSERT_NE(link, nullptr);
    const auto swapEnabled = [&] {
        QApplication::processEvents();
        frame_->UpdateCommandStates();
        return frame_->GetCommandAction(7101)->isEnabled();
    };
    EXPECT_TRUE(swapEnabled());
    area->setActiveSubWindow(Rack().GetFrame());
    EXPECT_FALSE(swapEnabled());
    area->setActiveSubWindow(link);
    EXPECT_TRUE(swapEnabled());
}

TEST_F(ControllerFrameTest, ClosingTheWorkbenchHasTheControlLeaveItsNode) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CFrameIOConfig* frame = Rack().GetFrame();
    ASSERT_NE(frame, nullptr);
    frame_->GetMdiArea()->setActiveSubWindow(frame);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DI8")));
    ASSERT_TRUE(RackWindow()->isVisibleTo(frame));
    ClearCalls();
    // What the control was told by the time the main window goes.
    QStringList atClose;
    bool shownAtClose = true;
    QObject::connect(frame_, &Zam_CMainFrame::frameClosing, [&] {
        atClose = Calls();
        shownAtClose = RackWindow() && RackWindow()->isVisibleTo(frame);
    });
    ASSERT_TRUE(frame_->close());
    EXPECT_TRUE(atClose.contains("TreeItemLosingFocus 0")) << atClose.join(", ").toStdString();
    EXPECT_FALSE(shownAtClose);
}

// "I/O Wiring" on a resource of a configuration with a controller: the user
// picks the tool. The wiring window first brings the resource's devices in
// step with the I/O configuration; the controller configuration shows the
// Equipment tab instead.
TEST_F(ControllerFrameTest, IOWiringOffersTheWiringWindowOrTheControllerConfiguration) {
    InstallPlugins();
    const struct {
        const char* button;
        bool wiring;
    } cases[] = {{"ZamIOToolWiring", true}, {"ZamIOToolConfiguration", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(PutAnInstanceTheFileDoesNotList());
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ClickResourceBox("Res1"));
        ASSERT_EQ(content_->GetCurrentTab(), 0);
        bool offered = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* button = dialog->findChild<QPushButton*>(c.button);
            ASSERT_NE(button, nullptr);
            offered = button->isEnabled();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        ASSERT_TRUE(frame_->RouteCommand(790));
        QApplication::processEvents();
        EXPECT_TRUE(offered);
        EXPECT_EQ(Zam_GetIOWiringTemplate(*app_).GetDocument() != nullptr, c.wiring);
        EXPECT_EQ(DeviceInstances(install_.SampleDatabase()), c.wiring ? 0 : 1);
        EXPECT_EQ(content_->GetCurrentTab(), c.wiring ? 0 : 1);
        if (!c.wiring) EXPECT_EQ(content_->GetEquipmentTree()->currentItem(), Config1Data()->configurationItem);
        app_->ExitInstance();
        app_.reset();
    }
}

TEST_F(ControllerFrameTest, TheControllersNodesFollowTheDocumentAndTheirExpandStateReachesTheFile) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickTab(1);
    QTreeWidgetItem* configuration = EquipmentItem("Config1 (Rack A)");
    ASSERT_NE(configuration, nullptr);
    ASSERT_EQ(ChildTexts(configuration), (Strings{"Rack 1"}));
    QTreeWidgetItem* rack = configuration->child(0);
    EXPECT_EQ(ChildTexts(rack), (Strings{"Card DI8"}));
    // "expand" 1 on the rack, none on the card; images after the
    // plug-in's first (14): the rack 14 + 0, the card 14 + 1.
    EXPECT_TRUE(rack->isExpanded());
    const auto& images = content_->GetEquipmentImages();
    EXPECT_EQ(rack->icon(0).cacheKey(), images.at(14).cacheKey());
    EXPECT_EQ(rack->child(0)->icon(0).cacheKey(), images.at(15).cacheKey());

    // A card added in the control appears under the rack.
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DI8")));
    ClickRackButton("Add card");
    rack = EquipmentItem("Rack 1");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(ChildTexts(rack), (Strings{"Card DI8", "Card DO8"}));
    // The selected card stays selected and is given to the control again.
    EXPECT_EQ(content_->GetEquipmentTree()->currentItem(), EquipmentItem("Card DI8"));
    EXPECT_EQ(Calls().filter("SelectTreeItem").last().toStdString(), "SelectTreeItem 2 0");

    // Delete on a card: the control deletes its node once, and the tree
    // follows.
    ClearCalls();
    // (A right click selects it and tells the control so.)
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DO8"), Qt::RightButton));
    EXPECT_EQ(Calls().filter("SelectTreeItem").last().toStdString(), "SelectTreeItem 3 1");
    QTest::keyClick(content_->GetEquipmentTree(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Matching(Calls(), "DeleteTreeItem"), "DeleteTreeItem 3")
        << Calls().join(", ").toStdString();
    EXPECT_EQ(ChildTexts(EquipmentItem("Rack 1")), (Strings{"Card DI8"}));
    // The item that took the selection is the control's node now.
    auto* selected = content_->GetEquipmentTree()->currentItem();
    ASSERT_NE(selected, nullptr);
    const int id = content_->GetSelectedControllerItem();
    EXPECT_NE(id, 3);
    EXPECT_EQ(Calls().filter("SelectTreeItem").last().toStdString(),
              "SelectTreeItem " + std::to_string(id) + " 0");
    EXPECT_EQ(
        content_->GetIOConfigFrameTitle(content_->GetCurrentConfigData()->configurationRef, id),
        "Config1 (Rack A)" +
            (selected->parent()->parent() ? " - " + selected->text(0).toStdString() : ""));

    // Collapsing the rack with the keyboard writes "0" to its "expand";
    // the file has it after the next write, and the next opening shows
    // the rack collapsed.
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Rack 1")));
    QTest::keyClick(content_->GetEquipmentTree(), Qt::Key_Left);
    EXPECT_FALSE(EquipmentItem("Rack 1")->isExpanded());
    app_->ExitInstance();
    app_.reset();
    const std::string text = IOConfigText();
    EXPECT_NE(text.find("expand=\"0\""), std::string::npos) << text;
    EXPECT_EQ(text.find("expand=\"1\""), std::string::npos) << text;
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickTab(1);
    ASSERT_NE(EquipmentItem("Rack 1"), nullptr);
    EXPECT_FALSE(EquipmentItem("Rack 1")->isExpanded());
    EXPECT_EQ(ChildTexts(EquipmentItem("Rack 1")), (Strings{"Card DI8"}));
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(ControllerFrameTest, TheControlsRequestsReachTheWorkbench) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickTab(1);
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Rack 1")));

    // Save: the document is written at once.
    std::filesystem::remove(IOConfigFile());
    ClickRackButton("Save");
    EXPECT_TRUE(std::filesystem::exists(IOConfigFile()));

    // Another configuration chosen in the control: the current document is
    // written first; a configuration that is not there changes nothing.
    std::filesystem::remove(IOConfigFile());
    ClickRackButton("Config9");
    EXPECT_FALSE(std::filesystem::exists(IOConfigFile()));
    ClickRackButton("Config1");
    EXPECT_TRUE(std::filesystem::exists(IOConfigFile()));
    EXPECT_EQ(content_->GetCurrentConfigData(), Config1Data());

    // A message goes to the output bar.
    ClickRackButton("Message");
    CTraceList* output = frame_->GetBuildBar()->GetTraceList();
    EXPECT_TRUE(WaitFor([&] {
        return output->count() > 0 &&
               output->item(output->count() - 1)->text().contains("Rack A: 2 cards checked");
    }));

    // Variables for the spy list are taken only while debugging.
    ClickRackButton("Spy");
    Yim_CTextDebugList* spy = frame_->GetSpyList();
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->GetCount(), 0u);
    // While debugging: the row of a resource that is not there is left out,
    // one of a program that is not there is added all the same.
    app_->SetDebugState(1);
    ClickRackButton("Spy");
    app_->SetDebugState(0);
    ASSERT_EQ(spy->GetCount(), 2u);
    EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName) + ";" +
                  spy->GetText(1, Yim_CTextDebugList::kColumnName),
              "Count;y");

    // The print asks the size and the drawing of the configuration's
    // control.
    Zam_CProjectElement* config1 =
        app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    EXPECT_EQ(frame_->OnControllerHeight(config1), 100);
    EXPECT_EQ(frame_->OnControllerWidth(config1), 200);
    QPixmap page(200, 100);
    page.fill(Qt::white);
    QPainter painter(&page);
    Zam_SControllerRender render;
    render.configurationRef = config1->GetReference();
    render.painter = &painter;
    render.rect = QRect(0, 0, 200, 100);
    frame_->OnRenderController(&render);
    painter.end();
    EXPECT_EQ(render.result, 1);
    EXPECT_NE(page.toImage(), [] {
        QPixmap blank(200, 100);
        blank.fill(Qt::white);
        return blank.toImage();
    }());
    // No control draws for a configuration without plug-in.
    EXPECT_EQ(frame_->OnControllerHeight(nullptr), 0);
    EXPECT_EQ(content_->GetIOConfigFrameTitle(-5, -1), "IO Configuration Tool");
}

TEST_F(ControllerFrameTest, RenamesAndUnwiredVariablesAreToldToTheControl) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* res1 = project->FindElement("Res1", ZAM_TYPE_RESOURCE);
    Zam_CProjectElement* counter = project->FindElement("Counter", ZAM_TYPE_PROGRAM);
    ASSERT_TRUE(res1 && counter);
    auto* document = content_->GetDocument();
    ClearCalls();
    ASSERT_TRUE(document->RenameElementTo(counter, "Prog2", counter->GetSingleLineComment()));
    ASSERT_TRUE(document->RenameElementTo(res1, "ResX", res1->GetSingleLineComment()));
    document->SaveProjectDocument(0);
    // The save of the project has the current control save too.
    EXPECT_TRUE(Calls().contains("Save"));
    EXPECT_EQ(Matching(Calls(), "RenameItem"),
              "RenameItem 1 Counter|Res1|Prog2|, RenameItem 0 Res1|ResX||");

    // Variables: of a program (former text "name@program"), of a resource,
    // of another owner (nothing).
    struct Case {
        Zam_SVariableNotice notice;
        const char* formerText;
        const char* renamed;
        const char* unwired;
    };
    const Case cases[] = {
        {{"Count2", counter->GetReference(), 2},
         "Count@Prog2",
         "RenameItem 2 Count2@Prog2|ResX|Prog2|Count",
         "UnwireVar ResX/Prog2/Count2"},
        {{"Gv2", res1->GetReference(), 1},
         "Gv",
         "RenameItem 2 Gv2|ResX||Gv",
         "UnwireVar ResX//Gv2"},
        {{"Other", res1->GetReference(), 3}, "Other", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ClearCalls();
        frame_->OnVariableRenamed(const_cast<Zam_SVariableNotice*>(&c.notice), c.formerText);
        frame_->OnVariableUnwired(const_cast<Zam_SVariableNotice*>(&c.notice));
        const std::string expected = c.renamed ? std::string(c.renamed) + ", " + c.unwired : "";
        EXPECT_EQ(Matching(Calls(), "RenameItem") + (c.renamed ? ", " : "") +
                      Matching(Calls(), "UnwireVar"),
                  expected)
            << c.formerText;
    }
}

}  // namespace project_content_test

namespace project_content_test {

// [Settings] SyncIODevicesOnOpen of the installation's settings file decides
// whether a loaded I/O configuration writes its devices to the database at
// once: the device instance of Res1 that the file does not list goes then.
TEST_F(ControllerFrameTest, SyncIODevicesOnOpenDecidesWhetherALoadedFileWritesItsDevices) {
    InstallPlugins();
    const struct {
        const char* value;  // nullptr: no key
        bool instanceKept;
    } cases[] = {{nullptr, true}, {"0", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        if (c.value)
            plat::profile::WriteString(install_.TamberlIni(), "Settings", "SyncIODevicesOnOpen",
                                       c.value);
        ASSERT_NO_FATAL_FAILURE(PutAnInstanceTheFileDoesNotList());
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NE(Config1Data()->document, nullptr);
        EXPECT_EQ(DeviceInstances(install_.SampleDatabase()), c.instanceKept ? 1 : 0);
        // The resource's devices are written on request (the classic wiring
        // tool, a build).
        if (c.instanceKept) {
            EXPECT_EQ(content_->SynchronizeResourceDevices(1), 1);
            EXPECT_EQ(DeviceInstances(install_.SampleDatabase()), 0);
        }
        app_->ExitInstance();
        app_.reset();
    }
}

// An I/O configuration file that wires two variables to one channel is
// not valid: opening it with the devices written says so in a message box,
// and the first variable is left unwired.
TEST_F(ControllerFrameTest, AFileThatWiresTwoVariablesToOneChannelSaysSoWhenItIsWritten) {
    InstallPlugins();
    zamtest::WriteText(
        IOConfigFile(),
        "<?xml version=\"1.0\"?>\n<ioConfiguration configName=\"Config1\" path=\"x\"><ioTree/>"
        "<resources><resource name=\"Res1\"><devices/><wiredVars>"
        "<variable name=\"Count\" wiring=\"%IX0.0\"/><variable name=\"MaxCount\" wiring=\"%IX0.0\"/>"
        "</wiredVars></resource></resources></ioConfiguration>\n");
    plat::profile::WriteString(install_.TamberlIni(), "Settings", "SyncIODevicesOnOpen", "1");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(Config1Data()->document, nullptr);
    int told = 0;
    for (const auto& entry : messages_.Entries())
        if (entry.text == "Warning: The IO Config XML file is not valid.\n\nThe '%IX0.0' I/O channel is wired to "
                          "more than one variable.")
            ++told;
    std::vector<std::string> texts;
    for (const auto& entry : messages_.Entries()) texts.push_back(entry.text);
    EXPECT_EQ(told, 1) << testing::PrintToString(texts);
}

// A device added to a resource in the I/O configuration and saved makes the
// resource locally modified for version control.
TEST_F(ControllerFrameTest, ADeviceSavedFromTheIOConfigurationMakesItsResourceLocallyModified) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(PutAnInstanceTheFileDoesNotList());
    ASSERT_NO_FATAL_FAILURE(Start());
    CIOConfigTreeData* data = Config1Data();
    ASSERT_TRUE(data && data->document);
    auto* resource = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(resource, nullptr);
    resource->SetVSCStatus(ZAM_VSC_UNCHANGED, 1, 0);
    // A board for Res1, as the control adds it to the document.
    Quenxml_CElement* devices = data->document->GetResources()->GetElement("devices", 1, nullptr, nullptr, 0, 0);
    ASSERT_NE(devices, nullptr);
    auto* device = new Quenxml_CElement(devices, 0, 0);
    device->SetTag("device", 1);
    for (const auto& [name, value] : {std::pair{"packageName", "P"}, {"driverName", "D"}, {"name", "DI8"},
                                      {"index", "3"}, {"nbChannels", "8"}, {"isVirtual", "0"}, {"order", "1"}})
        device->AddAttribute(name, value);
    ASSERT_TRUE(data->document->AddElement(device));
    ASSERT_TRUE(data->Save());
    EXPECT_TRUE(WaitFor([&] { return resource->GetVSCStatus() == 1; }, 5000))
        << "status " << resource->GetVSCStatus();
}

}  // namespace project_content_test

namespace project_content_test {

// A resource built on an editor's request with embedded sources first writes
// its devices from the I/O configuration; without them the database stays.
TEST_F(ControllerFrameTest, ABuildWithEmbeddedSourcesWritesTheResourcesDevicesFirst) {
    InstallPlugins();
    for (const bool embed : {false, true}) {
        SCOPED_TRACE(embed);
        ASSERT_NO_FATAL_FAILURE(PutAnInstanceTheFileDoesNotList());
        ASSERT_NO_FATAL_FAILURE(Start());
        auto* resource = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource, nullptr);
        ASSERT_NE(resource->GetPropertiesRow(), nullptr);
        resource->GetPropertiesRow()->m_EmbedSource = embed;
        content_->GetDocument()->BuildGivenResource(resource, 0);
        EXPECT_EQ(DeviceInstances(install_.SampleDatabase()), embed ? 0 : 1);
        // The workbench outlives its build's thread (the thread is there a
        // moment before the build counts as running).
        WaitFor([] { return !Tov_IsThreadRunning() && Tov_PendingWorkers() == 0; }, 60000);
        ASSERT_FALSE(Tov_IsThreadRunning());
        app_->ExitInstance();
        app_.reset();
    }
}

}  // namespace project_content_test

namespace project_content_test {

// The user-hook module's commands for the project window appear after the
// project once the window is filled (not in the first tree after opening),
// and a double click runs one.
TEST_F(ControllerFrameTest, HookCommandsFollowTheProjectFromTheSecondTreeOnAndRunOnADoubleClick) {
    InstallPlugins();
    const std::string record = install_.Env().Path("hooks.log");
    install_.Env().Set("VELMORA_VOK_HOOKS",
                       std::string(VELMORA_OUT_DIR) + "/bin/libZamHookMenuTestHooks.so");
    install_.Env().Set("VELMORA_VOK_RECORD", record);
    VokReloadHooksModule();
    ASSERT_NO_FATAL_FAILURE(Start());
    auto topLevel = [&] {
        Strings texts;
        for (int i = 0; i < tree_->topLevelItemCount(); ++i)
            texts.push_back(tree_->topLevelItem(i)->text(0).toStdString());
        return texts;
    };
    EXPECT_EQ(topLevel(), (Strings{"Sample"}));
    ClickTab(1);
    ClickTab(0);
    EXPECT_EQ(topLevel(), (Strings{"Sample", "Hook 10", "Hook 25", "Hook 30", "Hook 40"}));
    QTreeWidgetItem* hook = tree_->topLevelItem(1);
    ASSERT_NO_FATAL_FAILURE(Click(hook));
    QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(hook).center());
    EXPECT_EQ(zamtest::ReadText(record),
              "execute|" + install_.SampleDatabase() + "|3|10||(null)\n");
    Screenshot("project-content-hooks.png");
    // Equipment again takes them out of the model.
    ClickTab(1);
    for (Zam_CNode* child : app_->GetProjectStructure()->GetChildren())
        EXPECT_EQ(dynamic_cast<Zam_CHookMenuItem*>(child), nullptr);
    install_.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
    VokReloadHooksModule();
}

}  // namespace project_content_test

namespace project_content_test {

// The control asks for a variable with "Res1" and "BOOL": the selector
// opens on Res1 of Config1 for that type, and the chosen variable goes to
// the control.
TEST_F(ControllerFrameTest, TheVariableSelectorGivesTheChosenVariableToTheControl) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickTab(1);
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DI8")));
    ClearCalls();
    std::string type;
    int rows = -1;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* combo = dialog->findChild<QComboBox*>("type");
        type = combo ? combo->currentText().toStdString() : "";
        auto* list = dialog->findChild<QAbstractItemView*>("variables");
        ASSERT_NE(list, nullptr);
        rows = list->model()->rowCount();
        dialog->grab().save(
            QString::fromStdString((std::filesystem::path(VELMORA_OUT_DIR) / "artifacts" /
                                    "controller-variable-selector.png")
                                       .string()));
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        if (QApplication::activeModalWidget() == dialog) QTest::keyClick(dialog, Qt::Key_Return);
    });
    ClickRackButton("Variable");
    EXPECT_EQ(type, "BOOL");
    EXPECT_GT(rows, 0);
    const std::string chosen = Matching(Calls(), "PutVarName");
    EXPECT_EQ(chosen.rfind("PutVarName Res1/", 0), 0u) << chosen;
}

}  // namespace project_content_test

namespace project_content_test {

// A plug-in that offers no controller is not listed; one whose control
// cannot be made is listed, but its frame closes and its configurations get
// no document.
TEST_F(ControllerFrameTest, APluginThatFailsLeavesNoControlAndNoFrame) {
    InstallPlugins();
    const struct {
        const char* fault;
        size_t listed;
    } cases[] = {{"class", 0}, {"create", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        install_.Env().Set("ZAM_RACK_A_FAULT", std::string(c.fault));
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(content_->GetControllers().size(), c.listed);
        if (c.listed) {
            EXPECT_EQ(Rack().GetControl(), nullptr);
            EXPECT_TRUE(
                WaitFor([&] { return frame_->findChildren<Zam_CFrameIOConfig*>().isEmpty(); }));
            EXPECT_EQ(Config1Data()->document, nullptr);
        }
        EXPECT_FALSE(std::filesystem::exists(IOConfigFile()));
        app_->ExitInstance();
        app_.reset();
    }
    install_.Env().Set("ZAM_RACK_A_FAULT", std::string());
}

}  // namespace project_content_test

namespace project_content_test {

TEST_F(ControllerFrameTest, ARemovedConfigurationLeavesTheFrameAndTheEquipmentTab) {
    InstallPlugins();
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickTab(1);
    ASSERT_NO_FATAL_FAILURE(ClickEquipment(EquipmentItem("Card DI8")));
    Zam_CFrameIOConfig* frame = Rack().GetFrame();
    ASSERT_NE(frame->GetConfigurationRef(), 0);
    Zam_CProjectElement* config1 =
        app_->GetOpenProject()->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    const int16_t state = config1->GetState();
    config1->SetState(ZAM_STATE_DELETED);
    frame_->OnElementRemoved(config1);
    EXPECT_EQ(frame->GetConfigurationRef(), 0);
    EXPECT_EQ(frame->GetControllerItem(), -1);
    EXPECT_EQ(content_->GetCurrentConfigData(), nullptr);
    EXPECT_EQ(EquipmentItem("Config1 (Rack A)"), nullptr);
    config1->SetState(state);
}

}  // namespace project_content_test
