// The link and hardware views on a project of two configurations, three
// resources, one network, two connections and two links: the boxes, the
// routed links, the connection plugs, the frames and their layers, the
// binding editor when it is not installed, and a picture of the link view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "controls/Bosk/Bosk.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/ScreenPicture.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/archview/Zam_CView1499Distribution.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace link_view_test {

class LinkViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install_.Env().Set("VELMORA_MODULE_PATH", install_.Root() + "/no-modules");
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        document_ = std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna");
        ASSERT_EQ(document_->OnNewDocument(), 1);
        // Windows opened modally (the properties of a new connection) are
        // noted and closed at once.
        QObject::connect(&modalCloser_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modals_.push_back(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        modalCloser_.start(10);
        BuildProject();
    }
    void TearDown() override {
        linkView_.reset();
        hardView_.reset();
        document_->OnCloseDocument();
    }

    // The sample's Config1 (Res1, Res2) and a second configuration with one
    // resource; a network both configurations are connected to; links
    // Res1 -> Res2 and Res2 -> Res3.
    void BuildProject() {
        Zam_CProject* project = document_->GetProject();
        config1_ = project->FindConfig("Config1");
        ASSERT_NE(config1_, nullptr);
        const Zam_SPoint right{300, 20};
        config2_ = project->AddConfig(&right);
        ASSERT_NE(config2_, nullptr);
        res1_ = dynamic_cast<Zam_CResource*>(project->FindElement("Res1", ZAM_TYPE_RESOURCE));
        res2_ = dynamic_cast<Zam_CResource*>(project->FindElement("Res2", ZAM_TYPE_RESOURCE));
        res3_ = project->AddResource(Zam_SPoint{520, 40}, config2_);
        ASSERT_TRUE(res1_ && res2_ && res3_);
        PlaceBox(res2_, 260, 160);
        const Zam_SPoint at{0, 300};
        network_ = project->AddNetwork(&at);
        ASSERT_NE(project->AddConnect(config1_, network_, 20), nullptr);
        ASSERT_NE(project->AddConnect(config2_, network_, 40), nullptr);
        link12_ = project->AddLink(res1_, res2_);
        link23_ = project->AddLink(res2_, res3_);
        ASSERT_TRUE(link12_ && link23_);
    }

    // A new configuration whose target offers the kind of the fixture's
    // network (the sample's simulated target offers none).
    Zam_CConfiguration* AddConnectableConfig() {
        Zam_CConfiguration* configuration = document_->GetProject()->AddConfig(nullptr);
        if (!configuration) return nullptr;
        auto offered = std::make_unique<Ruk_CQNetwork>();
        offered->m_RefNet = network_->GetNetworkRef();
        configuration->GetTargetNetworks().AddTail(std::move(offered));
        return configuration;
    }

    // Puts a resource's box at a place (document units), its size kept.
    static void PlaceBox(Zam_CResource* resource, float x, float y) {
        int display = 1;
        float oldY, oldX, width, height, restoreWidth, restoreHeight;
        resource->GetGraphResource().Read(display, oldY, oldX, width, height, restoreWidth,
                                          restoreHeight);
        resource->GetGraphResource().Save(display, y, x, width, height, restoreWidth, restoreHeight,
                                          0);
    }

    Zam_CViewArchiLink& LinkView() {
        linkView_ = std::make_unique<Zam_CViewArchiLink>(*document_);
        linkView_->resize(900, 500);
        linkView_->OnInitialUpdate();
        return *linkView_;
    }
    Zam_CView1499ArchiHard& HardwareView() {
        hardView_ = std::make_unique<Zam_CView1499ArchiHard>(*document_);
        hardView_->resize(900, 500);
        hardView_->OnInitialUpdate();
        return *hardView_;
    }
    // The hardware view on the screen, scrolled to its origin.
    Zam_CView1499ArchiHard& ShownHardwareView() {
        Zam_CView1499ArchiHard& view = HardwareView();
        view.show();
        view.ScrollToPosition(QPoint(0, 0));
        return view;
    }

    // The hardware and link frames of the document in `main`, each with
    // its base-layer view; none when a client could not be made.
    std::pair<Zam_CFrameHard*, Zam_CFrameLink*> AddFrames(CSpawnMDIFrameWnd& main) {
        auto* hardware = new Zam_CFrameHard(*document_, Zam_ViewFactory<Zam_CView1499ArchiHard>());
        auto* link = new Zam_CFrameLink(*document_, Zam_ViewFactory<Zam_CView1499ArchiLink>());
        main.GetMdiArea()->addSubWindow(hardware);
        main.GetMdiArea()->addSubWindow(link);
        if (!hardware->OnCreateClient(Zam_ViewFactory<Zam_CViewArchiHard>()) ||
            !link->OnCreateClient(Zam_ViewFactory<Zam_CViewArchiLink>()))
            return {nullptr, nullptr};
        return {hardware, link};
    }

    zamtest::Installation install_;
    QTimer modalCloser_;
    std::vector<std::string> modals_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    std::unique_ptr<Zam_CDocArchitecture> document_;
    std::unique_ptr<Zam_CViewArchiLink> linkView_;
    std::unique_ptr<Zam_CView1499ArchiHard> hardView_;
    Zam_CConfiguration* config1_ = nullptr;
    Zam_CConfiguration* config2_ = nullptr;
    Zam_CResource* res1_ = nullptr;
    Zam_CResource* res2_ = nullptr;
    Zam_CResource* res3_ = nullptr;
    Zam_CNetwork* network_ = nullptr;
    Zam_CResourceLink* link12_ = nullptr;
    Zam_CResourceLink* link23_ = nullptr;
};

// A point lies on the border of a rectangle (within a pixel).
bool OnBorder(const QRect& r, const QPoint& p) {
    const QRect outer = r.adjusted(-1, -1, 2, 2);
    const QRect inner = r.adjusted(2, 2, -2, -2);
    return outer.contains(p) && !inner.contains(p);
}

TEST_F(LinkViewTest, LinkSceneHasThreeResourceBoxesAndTwoRoutedLinks) {
    Zam_CViewArchiLink& view = LinkView();
    int boxes = 0;
    for (Zam_CGraphItem* item : view.GetItems())
        if (item && item->GetItemKind() == ZAM_ITEM_RESOURCE) ++boxes;
    EXPECT_EQ(boxes, 3);
    ASSERT_EQ(view.GetLinks().size(), 2u);

    Zam_CSetPointLink* first = view.FindLinkItem(link12_);
    Zam_CSetPointLink* second = view.FindLinkItem(link23_);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSourceBox(), view.FindBox(res1_));
    EXPECT_EQ(first->GetTargetBox(), view.FindBox(res2_));
    EXPECT_EQ(second->GetSourceBox(), view.FindBox(res2_));
    EXPECT_EQ(second->GetTargetBox(), view.FindBox(res3_));
    for (Zam_CSetPointLink* link : {first, second}) {
        ASSERT_EQ(link->GetBends().size(), 2u);
        EXPECT_TRUE(OnBorder(link->GetSourceBox()->GetRect(), link->GetStart()));
        EXPECT_TRUE(OnBorder(link->GetTargetBox()->GetRect(), link->GetEnd()));
        EXPECT_EQ(link->GetKind(), 0);  // no bindings stored: a regular link
        EXPECT_FALSE(link->IsStubMode());
    }
    // A click on a link's middle segment finds it.
    const QPoint middle = (first->GetBends()[0] + first->GetBends()[1]) / 2;
    EXPECT_EQ(view.ItemAtPoint(view.ViewToClient(middle)), first);

    // A link removed from the model leaves the view.
    document_->GetProject()->Delete(link23_);
    EXPECT_EQ(view.GetLinks().size(), 1u);
}

TEST_F(LinkViewTest, ConnectionItemsJoinConfigurationBoxesToTheNetworkLine) {
    Zam_CView1499ArchiHard& view = HardwareView();
    Zam_CGraphItem* line = nullptr;
    std::vector<Zam_CGraphConnect*> plugs;
    for (Zam_CGraphItem* item : view.GetLineItems()) {
        if (!item) continue;
        if (item->GetItemKind() == ZAM_ITEM_NETWORK) line = item;
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item)) plugs.push_back(plug);
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetElement(), network_);
    ASSERT_EQ(plugs.size(), 2u);
    for (Zam_CGraphConnect* plug : plugs) {
        EXPECT_EQ(plug->GetLine(), line);
        ASSERT_NE(plug->GetBox(), nullptr);
        EXPECT_EQ(plug->GetBox()->GetItemKind(), ZAM_ITEM_CONFIGURATION);
        plug->Redraw();
        // The plug reaches from the box edge facing the line to the line.
        const QRect box = plug->GetBox()->GetRect();
        EXPECT_TRUE(plug->GetBoxEnd() == box.top() ||
                    plug->GetBoxEnd() == box.top() + box.height());
        EXPECT_TRUE(
            plug->GetRect().contains(QPoint(plug->GetRect().left() + 1, line->GetRect().top())));
    }
    EXPECT_EQ(view.ItemAtPoint(view.ViewToClient(QPoint(600, line->GetRect().top() + 2))), line);

    // The background menu offers to insert a configuration and a network
    // first, and no resource export, import or cleaning.
    view.ShowBackgroundMenu(QPoint(10, 10));
    ASSERT_NE(view.GetLastMenu(), nullptr);
    std::vector<int> ids;
    for (QAction* action : view.GetLastMenu()->actions())
        if (!action->isSeparator()) ids.push_back(action->data().toInt());
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], 755);
    EXPECT_EQ(ids[1], 59394);
    for (int removed : {715, 712, 713}) EXPECT_EQ(std::count(ids.begin(), ids.end(), removed), 0);

    // The ordinary hardware view draws its connections with the same item.
    int ordinaryPlugs = 0;
    {
        Zam_CViewArchiHard ordinary(*document_);
        ordinary.OnInitialUpdate();
        for (Zam_CGraphItem* item : ordinary.GetLines())
            if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item);
                plug && plug->GetBox() && plug->GetLine())
                ++ordinaryPlugs;
    }
    EXPECT_EQ(ordinaryPlugs, 2);
}

TEST_F(LinkViewTest, Iec61499ViewsLayOutBoxesByNameAndNetworksBySpacing) {
    Zam_CProject* project = document_->GetProject();
    Zam_CConfiguration* config3 = project->AddConfig(nullptr);
    Zam_CConfiguration* config4 = project->AddConfig(nullptr);
    ASSERT_TRUE(config3 && config4);
    Zam_CView1499ArchiHard hardware(*document_);
    // Added in the order 3, 2, 4: laid out 2, 3, 4 from the left.
    for (Zam_CConfiguration* configuration : {config3, config2_, config4})
        hardware.AddConfigurationBox(configuration);
    EXPECT_EQ(hardware.FindBox(config2_)->GetRect(), QRect(5, 5, 230, 110));
    EXPECT_EQ(hardware.FindBox(config3)->GetRect(), QRect(240, 5, 230, 110));
    EXPECT_EQ(hardware.FindBox(config4)->GetRect(), QRect(475, 5, 230, 110));

    // Networks added while the view is open (it is told by the model).
    for (int expected : {140, 165, 190}) {
        Zam_CNetwork* network = project->AddNetwork(nullptr);
        Zam_CGraphItem* line = hardware.GetLineItems().back();
        ASSERT_EQ(line->GetElement(), network);
        EXPECT_EQ(line->GetRect().top(), expected);
        EXPECT_EQ(network->GetGraphLayout().position, 100.0f);  // the stored place is kept
    }

    Zam_CView1499ArchiLink link(*document_);
    link.OnResourceAdded(res1_);
    link.OnResourceAdded(res2_);
    EXPECT_EQ(link.FindBox(res1_)->GetRect(), QRect(5, 5, 50, 110));
    EXPECT_EQ(link.FindBox(res2_)->GetRect(), QRect(60, 5, 50, 110));
}

// Sends a mouse event to a view's window at a view point.
void SendMouse(Zam_CViewArchitecture& view, QEvent::Type type, const QPoint& viewPoint) {
    const QPointF client = view.ViewToClient(viewPoint);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, client, view.viewport()->mapToGlobal(client), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

TEST_F(LinkViewTest, MouseDrawsANewLinkBetweenTwoBoxes) {
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    view.BeginLinkDrawing(view.FindBox(res1_));
    ASSERT_NE(view.GetCurrentAction(), nullptr);
    const QPoint target = view.FindBox(res3_)->GetRect().center();
    SendMouse(view, QEvent::MouseMove, target);
    SendMouse(view, QEvent::MouseButtonRelease, target);
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    ASSERT_EQ(view.GetLinks().size(), 3u);
    EXPECT_EQ(view.GetLinks().back()->GetSourceBox(), view.FindBox(res1_));
    EXPECT_EQ(view.GetLinks().back()->GetTargetBox(), view.FindBox(res3_));
}

TEST_F(LinkViewTest, DragFromANetworkLineToABoxConnectsTheConfiguration) {
    Zam_CConfiguration* config3 = AddConnectableConfig();
    Zam_CView1499ArchiHard& view = HardwareView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    const QRect box = view.FindBox(config3)->GetRect();
    const QPoint onLine(box.right() + 100, view.GetLineItems()[1]->GetRect().top() + 2);
    SendMouse(view, QEvent::MouseButtonPress, onLine);
    EXPECT_NE(dynamic_cast<Zam_CGraphConnect*>(view.GetCurrentAction()), nullptr);
    SendMouse(view, QEvent::MouseMove, box.center());
    SendMouse(view, QEvent::MouseButtonRelease, box.center());
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    int plugs = 0;
    for (Zam_CGraphItem* item : view.GetLineItems())
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item);
            plug && plug->GetBox() == view.FindBox(config3))
            ++plugs;
    EXPECT_EQ(plugs, 1);
}

TEST_F(LinkViewTest, RemovingTheMaximizedBoxRestoresTheViewFirst) {
    Zam_CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(install_.Env().Path("Zam.ini")));
    QComboBox* zoom = frame.GetOptionBar()->GetZoomBox();
    ASSERT_NE(zoom, nullptr);
    Zam_CView1499ArchiLink view(*document_);
    view.OnInitialUpdate();
    Zam_CGraphItem* box = view.FindBox(res2_);
    ASSERT_NE(box, nullptr);
    document_->SelectItem(box);
    view.ToggleMaximize();
    EXPECT_EQ(view.GetMaximizedBox(), box);
    EXPECT_FALSE(view.horizontalScrollBar()->isEnabled());
    EXPECT_FALSE(zoom->isEnabled());
    view.OnElementRemoved(ZAM_TYPE_RESOURCE, res2_);
    EXPECT_EQ(view.GetMaximizedBox(), nullptr);
    EXPECT_TRUE(view.horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(view.FindBox(res2_), nullptr);
}

// The main frame's Layout: enabled in a hardware view; in a link view not
// while a box is maximized in it nor during its zoom action.
TEST_F(LinkViewTest, LayoutIsDisabledWithAMaximizedBoxAndDuringTheZoomAction) {
    Zam_CView1499ArchiHard& hardware = HardwareView();
    document_->OnViewActivated(&hardware);
    EXPECT_TRUE(document_->IsLayoutEnabled());
    Zam_CView1499ArchiLink view(*document_);
    view.OnInitialUpdate();
    document_->OnViewActivated(&view);
    EXPECT_TRUE(document_->IsLayoutEnabled());
    Zam_CGraphItem* box = view.FindBox(res2_);
    ASSERT_NE(box, nullptr);
    document_->SelectItem(box);
    view.ToggleMaximize();
    ASSERT_EQ(view.GetMaximizedBox(), box);
    EXPECT_FALSE(document_->IsLayoutEnabled());
    view.ToggleMaximize();
    ASSERT_EQ(view.GetMaximizedBox(), nullptr);
    EXPECT_TRUE(document_->IsLayoutEnabled());
    view.SetCurrentAction(view.GetZoomAction());
    EXPECT_FALSE(document_->IsLayoutEnabled());
    view.SetCurrentAction(nullptr);
    EXPECT_TRUE(document_->IsLayoutEnabled());
    document_->OnViewActivated(nullptr);
}

TEST_F(LinkViewTest, ViewSourceWithoutATextEditorSaysSo) {
    Zam_CViewArchiLink& view = LinkView();
    Zam_CGraphItem* box = view.FindBox(res1_);
    std::vector<Zam_CProjectElement*> programs;
    res1_->FindAllElementsOfType(ZAM_TYPE_PROGRAM, &programs);
    ASSERT_FALSE(programs.empty());
    document_->SelectItem(box);
    ASSERT_EQ(box->SelectElement(programs.front()), 1);
    EXPECT_TRUE(view.IsCommandEnabled(ZAM_CMD_VIEW_SOURCE));
    EXPECT_TRUE(view.OnCommand(ZAM_CMD_VIEW_SOURCE));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("TextEditor"), std::string::npos);
}

TEST_F(LinkViewTest, BindingListWithoutTheEditorModuleShowsOneMessage) {
    install_.Env().Set("VELMORA_MODULE_DIR", install_.Root() + "/no-modules");
    Zam_CViewArchiLink& view = LinkView();
    EXPECT_FALSE(view.GetBindingEditor().IsLoaded());
    EXPECT_EQ(view.OnDebugModeChanged(), 0);
    EXPECT_TRUE(view.OnCommand(ZAM_CMD_INTERNAL_BINDING_LIST));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("Zor.DLL"), std::string::npos);
    EXPECT_EQ(view.GetLinks().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(install_.SampleProject() + "/Zor.ini"));
}

// With the editor module built beside the program, the binding list opens
// modally on the selected link: its ends' cell is selected; while it runs the
// debug change reaches it, and stopping the editors ends it.
TEST_F(LinkViewTest, BindingListOpensTheEditorOnTheSelectedLink) {
    modalCloser_.stop();
    Zam_CViewArchiLink& view = LinkView();
    ASSERT_TRUE(view.GetBindingEditor().IsLoaded());
    Zam_CSetPointLink* link = view.FindLinkItem(link12_);
    ASSERT_NE(link, nullptr);
    document_->SelectItem(link);
    QString title, header;
    QModelIndex current;
    int debugChange = -1;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen) return;
        seen = true;
        title = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>("header")) header = label->text();
        if (auto* matrix = dialog->findChild<QTableView*>("matrix")) current = matrix->currentIndex();
        debugChange = view.OnDebugModeChanged();
        EXPECT_TRUE(view.GetBindingEditor().IsInternalOpen());
        view.StopBindingEditor();
    });
    poll.start(10);
    EXPECT_TRUE(view.OnCommand(ZAM_CMD_INTERNAL_BINDING_LIST));
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, "Binding List");
    EXPECT_EQ(header, "Sample");
    EXPECT_EQ(current.row(), 0);
    EXPECT_EQ(current.column(), 1);
    EXPECT_EQ(debugChange, 1);
    EXPECT_FALSE(view.GetBindingEditor().IsInternalOpen());
    EXPECT_EQ(view.OnDebugModeChanged(), 0);
    EXPECT_TRUE(messages_.Entries().empty()) << messages_.Entries()[0].text;
}

// The binding list of the selected link and the external bindings of the
// selected resource come up over the link view, wherever its window stands,
// not at the screen's corner.
TEST_F(LinkViewTest, BindingListsComeUpOverTheLinkView) {
    modalCloser_.stop();
    Zam_CViewArchiLink& view = LinkView();
    ASSERT_TRUE(view.GetBindingEditor().IsLoaded());
    view.setGeometry(300, 240, 460, 380);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const struct {
        const char* picture;
        int command;
        Zam_CGraphItem* selected;
    } cases[] = {
        {"zam-binding-list-over-the-link-view.png", ZAM_CMD_INTERNAL_BINDING_LIST, view.FindLinkItem(link12_)},
        {"zam-external-bindings-over-the-link-view.png", ZAM_CMD_EXTERNAL_BINDING_LIST, view.FindBox(res1_)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_NE(c.selected, nullptr);
        document_->SelectItem(c.selected);
        QRect shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !shown.isNull()) return;
            shown = dialog->frameGeometry();
            const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(testsupport::SaveScreenPicture(QString::fromStdString((folder / c.picture).string()),
                                                       {&view, dialog}));
            dialog->reject();
        });
        poll.start(10);
        EXPECT_TRUE(view.OnCommand(c.command));
        ASSERT_FALSE(shown.isNull());
        EXPECT_NE(shown.topLeft(), QPoint(0, 0));
        EXPECT_TRUE(view.frameGeometry().contains(shown.center())) << shown.x() << "," << shown.y();
    }
    EXPECT_TRUE(messages_.Entries().empty()) << messages_.Entries()[0].text;
}

TEST_F(LinkViewTest, FramesShowTheirViewsInBothLayers) {
    CSpawnMDIFrameWnd main;
    auto [hardware, link] = AddFrames(main);
    ASSERT_TRUE(hardware && link);
    link->OnUpdateFrameTitle(true);
    EXPECT_EQ(link->windowTitle().toStdString(), document_->GetTitle() + " - Link architecture");
    EXPECT_NE(dynamic_cast<Zam_CViewArchiLink*>(link->widget()), nullptr);
    EXPECT_EQ(document_->GetLinkView(), dynamic_cast<Zam_CViewArchitecture*>(link->widget()));

    Zam_CArchiLayerBar bar;
    ASSERT_TRUE(bar.Create(&main));
    bar.SetSources([this] { return document_.get(); }, [&main] { return main.GetMdiArea(); });
    bar.SwapLayers();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(link->HasSplitter());
    auto* pane = dynamic_cast<Zam_CView1499ArchiLink*>(link->GetPane(0, 1));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(link->GetArchitectureView(), pane);
    EXPECT_EQ(dynamic_cast<Zam_CViewArchiLink*>(pane),
              nullptr);  // the IEC 61499 view, without links
    int boxes = 0;
    for (Zam_CGraphItem* item : pane->GetItems())
        if (item && item->GetItemKind() == ZAM_ITEM_RESOURCE) ++boxes;
    EXPECT_EQ(boxes, 3);
    EXPECT_NE(dynamic_cast<Zam_CView1499ArchiHard*>(hardware->GetPane(0, 1)), nullptr);

    bar.SwapLayers();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(link->HasSplitter());

    // The caption's menu: the current resource box's, in its single form.
    Zam_CDlgResource* box = dynamic_cast<Zam_CDlgResource*>(
        dynamic_cast<Zam_CViewArchiLink*>(link->widget())->FindBox(res1_));
    ASSERT_NE(box, nullptr);
    Zam_SetCurrentResourceBox(box);
    link->ShowCaptionMenu(QPoint(5, 5));
    ASSERT_NE(link->GetCaptionMenu(), nullptr);
    EXPECT_EQ(document_->GetSelectedItem(), box);
    std::set<int> ids;
    for (QAction* action : link->GetCaptionMenu()->actions()) ids.insert(action->data().toInt());
    EXPECT_EQ(ids.count(ZAM_CMD_MAXIMIZE) + ids.count(816) + ids.count(57635), 0u);
    EXPECT_EQ(ids.count(792), 1u);
    Zam_SetCurrentResourceBox(nullptr);
    EXPECT_NE(dynamic_cast<Zam_CViewArchiLink*>(link->widget()), nullptr);
    delete hardware;
    delete link;
}

// A right click on the link frame's caption, as a person gives it: the
// resource menu in its single-resource form with the hook module's resource
// entries, also before any resource box has drawn (the selection then stays
// as it was); once a box has drawn, that box becomes the selected item.
TEST_F(LinkViewTest, RightClickOnTheLinkFrameCaptionShowsTheResourceMenu) {
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    install_.Env().Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamHookMenuTestHooks.so");
    VokReloadHooksModule();
    CSpawnMDIFrameWnd main;
    main.resize(900, 600);
    main.show();
    auto [hardware, link] = AddFrames(main);
    ASSERT_TRUE(hardware && link);
    link->resize(600, 400);
    link->show();
    main.GetMdiArea()->setActiveSubWindow(link);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* view = dynamic_cast<Zam_CViewArchiLink*>(link->widget());
    ASSERT_NE(view, nullptr);
    Zam_CGraphItem* before = document_->GetSelectedItem();

    const auto rightClickCaption = [&] {
        const QPoint caption = link->mapTo(&main, QPoint(link->width() / 2, link->widget()->geometry().top() / 2));
        QTest::mouseClick(main.windowHandle(), Qt::RightButton, {}, caption);
        QApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        std::vector<int> ids;
        std::vector<std::string> hooks;
        if (menu)
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith("Hook")) hooks.push_back(action->text().toStdString());
                if (!action->isSeparator()) ids.push_back(action->data().toInt());
            }
        return std::tuple{menu, ids, hooks};
    };

    Zam_SetCurrentResourceBox(nullptr);  // no box has drawn yet
    auto [menu, ids, hooks] = rightClickCaption();
    ASSERT_NE(menu, nullptr) << "no menu on the caption";
    EXPECT_EQ(menu, link->GetCaptionMenu());
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testsupport::SaveScreenPicture(
        QString::fromStdString((folder / "link-frame-caption-menu.png").string()), {&main, menu}));
    for (int left : {static_cast<int>(ZAM_CMD_MAXIMIZE), 57635, 57634, 57637, 874, 816})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), left), 0) << left;
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 768);  // "Show current step" heads the menu
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 792), 1);
    EXPECT_EQ(hooks, (std::vector<std::string>{"Hook 10", "Hook 30"}));
    EXPECT_EQ(document_->GetSelectedItem(), before);
    menu->close();

    auto* box = dynamic_cast<Zam_CDlgResource*>(view->FindBox(res2_));
    ASSERT_NE(box, nullptr);
    box->Redraw();
    ASSERT_EQ(Zam_GetCurrentResourceBox(), box);
    auto [second, secondIds, secondHooks] = rightClickCaption();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(document_->GetSelectedItem(), box);
    EXPECT_EQ(secondHooks, hooks);  // once per menu
    second->close();

    Zam_SetCurrentResourceBox(nullptr);
    install_.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
    VokReloadHooksModule();
    delete hardware;
    delete link;
}

// At each redraw a resource box's program images follow their protection,
// and a locked resource shows none of its programs: its folders close on
// the screen while the expanded state stored for them stays.
TEST_F(LinkViewTest, ResourceBoxRedrawFollowsProtectionAndClosesALockedResource) {
    Zam_CViewArchiLink& view = LinkView();
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(res1_));
    ASSERT_NE(box, nullptr);
    Zam_CTreeCtrl& tree = box->GetTree();
    Zam_CProjectElement* folder = nullptr;
    Zam_CProgram* program = nullptr;
    for (const auto& root : tree.GetRoots())
        for (const auto& child : root->children)
            if (!program && (program = dynamic_cast<Zam_CProgram*>(child->element))) folder = root->element;
    ASSERT_NE(program, nullptr);
    // The tree's items are made again when the model changes: found anew.
    const auto item = [&](const Zam_CProjectElement* element) { return tree.FindItem(element); };
    tree.Expand(item(folder), true);
    ASSERT_EQ(folder->IsExpanded(), 1);
    ASSERT_TRUE(item(folder)->expanded);

    const int openImage = item(program)->image;
    program->SetPassword("pou", 0);
    program->SetEnteredStoredPassword("", 0);
    ASSERT_EQ(program->GetAccessibilityStatus(1), ZAM_ACCESS_LOCKED_BY_PASSWORD);
    box->Redraw();
    EXPECT_NE(item(program)->image, openImage);
    EXPECT_EQ(item(program)->image, Zam_CTreeResource::GetProgramImage(program, false));
    EXPECT_TRUE(item(folder)->expanded);
    EXPECT_TRUE(tree.IsEnabled());

    res1_->SetPassword("res", 0);
    res1_->SetEnteredStoredPassword("", 0);
    ASSERT_EQ(res1_->GetAccessibilityStatus(1), ZAM_ACCESS_LOCKED_BY_PASSWORD);
    box->Redraw();
    EXPECT_FALSE(item(folder)->expanded);
    EXPECT_FALSE(tree.IsEnabled());
    EXPECT_EQ(folder->IsExpanded(), 1);
}

// The IEC 61499 layer of both frames: below the architecture pane, the
// programs pane and the distribution pane list each IEC 61499 program
// once, with a marker under every box that holds one of its instances
// (the hardware frame marks configurations, the link frame resources),
// rows in the user's colour; the two lists keep one selection, a double
// click on a marker opens that instance, and a change of the project
// rebuilds the rows.
TEST_F(LinkViewTest, Iec61499LayerShowsWhereEachProgramRuns) {
    CZamApp app;
    app.GetWorkbenchSettings().m_DistributionRowColour = Zam_RGB(250, 230, 120);
    Zam_CProject* project = document_->GetProject();
    auto program = [&](Zam_CResource* resource, const std::string& name) {
        Zam_CProgram* added = project->AddProgram(5, resource, nullptr, 1, 0);
        EXPECT_NE(added, nullptr);
        if (added) added->Modify(&name, nullptr);
        return added;
    };
    Zam_CProgram* pump1 = program(res1_, "Pump");
    program(res2_, "Pump");
    Zam_CProgram* pump3 = program(res3_, "Pump");
    Zam_CProgram* valve = program(res2_, "Valve");
    ASSERT_NE(project->AddProgram(2, res1_, nullptr, 0, 0), nullptr);  // not an IEC 61499 program

    CSpawnMDIFrameWnd main;
    main.resize(1200, 900);
    auto [hardware, link] = AddFrames(main);
    ASSERT_TRUE(hardware && link);
    main.show();
    link->showMaximized();
    Zam_CArchiLayerBar bar;
    ASSERT_TRUE(bar.Create(&main));
    bar.SetSources([this] { return document_.get(); }, [&main] { return main.GetMdiArea(); });
    // The layer chosen with the keyboard in the bar's combo box.
    bar.GetCombo()->setFocus();
    QTest::keyClick(bar.GetCombo(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(link->HasSplitter());
    ASSERT_TRUE(hardware->HasSplitter());

    // The row texts: the name and each marker's centre under its box.
    auto centre = [](Zam_CViewArchitecture* pane, Zam_CProjectElement* element) {
        Zam_CGraphItem* box = pane->FindBox(element);
        EXPECT_NE(box, nullptr);
        return box ? std::to_string(box->GetRect().left() + box->GetRect().width() / 2) : std::string("?");
    };
    auto rows = [](Zam_CArchiFrame* frame, int column) {
        std::vector<std::string> texts;
        auto* view = qobject_cast<Zam_CView1499ProgramsDistribution*>(frame->GetPane(1, column));
        EXPECT_NE(view, nullptr);
        if (view && view->GetListBox())
            for (int row = 0; row < view->GetListBox()->count(); ++row)
                texts.push_back(view->GetListBox()->item(row)->text().toStdString());
        return texts;
    };
    Zam_CViewArchitecture* linkPane = link->GetArchitectureView();
    Zam_CViewArchitecture* hardwarePane = hardware->GetArchitectureView();
    ASSERT_TRUE(linkPane && hardwarePane);
    const std::vector<std::string> linkRows = {
        "Pump;" + centre(linkPane, res1_) + ";" + centre(linkPane, res2_) + ";" + centre(linkPane, res3_),
        "Valve;" + centre(linkPane, res2_)};
    EXPECT_EQ(rows(link, 1), linkRows);
    EXPECT_EQ(rows(link, 0), linkRows);
    // Both Config1 instances of Pump make one marker.
    EXPECT_EQ(rows(hardware, 1), (std::vector<std::string>{
                                     "Pump;" + centre(hardwarePane, config1_) + ";" + centre(hardwarePane, config2_),
                                     "Valve;" + centre(hardwarePane, config1_)}));
    EXPECT_EQ(qobject_cast<Zam_CView1499Programs*>(link->GetPane(1, 0))->GetHeaderText(), "IEC 61499 Programs");
    EXPECT_EQ(linkPane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    auto* programs = qobject_cast<Zam_CView1499ProgramsDistribution*>(link->GetPane(1, 0))->GetListBox();
    auto* distribution = qobject_cast<Zam_CView1499ProgramsDistribution*>(link->GetPane(1, 1))->GetListBox();
    ASSERT_TRUE(programs && distribution);
    auto rowPoint = [](QListWidget* list, int row, int x) {
        return QPoint(x, list->visualItemRect(list->item(row)).center().y());
    };
    // A click on Valve in the programs list selects it in both; Up in the
    // distribution list goes back to Pump in both.
    QTest::mouseClick(programs->viewport(), Qt::LeftButton, {}, rowPoint(programs, 1, 20));
    EXPECT_EQ(distribution->currentRow(), 1);
    distribution->setFocus();
    QTest::keyClick(distribution, Qt::Key_Up);
    EXPECT_EQ(programs->currentRow(), 0);
    // The row in the user's colour, the marker drawn where its box is.
    const QImage picture = distribution->viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(rowPoint(distribution, 1, 8)), QColor(250, 230, 120));
    const int x3 = std::stoi(centre(linkPane, res3_)) - distribution->GetHorizontalOffset();
    ASSERT_LT(x3, distribution->viewport()->width());
    EXPECT_NE(picture.pixelColor(rowPoint(distribution, 0, x3)), QColor(250, 230, 120));

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(link->grab().save(QString::fromStdString((folder / "iec61499-layer.png").string())));

    // A double click on Pump's marker under Res3 opens that instance; away
    // from the markers, the row's first one.
    std::vector<Zam_CProgram*> opened;
    QObject::connect(distribution, &Zam_CListBox1499Distribution::instanceOpened,
                     [&](Zam_CProgram* instance) { opened.push_back(instance); });
    for (int x : {x3, 4}) {
        QTest::mouseClick(distribution->viewport(), Qt::LeftButton, {}, rowPoint(distribution, 0, x));
        QTest::mouseDClick(distribution->viewport(), Qt::LeftButton, {}, rowPoint(distribution, 0, x));
    }
    EXPECT_EQ(opened, (std::vector<Zam_CProgram*>{pump3, pump1}));

    // Valve leaves the project: at once no row can open it, and the rows
    // come back without it.
    project->Delete(valve);
    EXPECT_EQ(distribution->count(), 0);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(rows(link, 1), std::vector<std::string>{linkRows[0]});
    EXPECT_EQ(rows(link, 0), std::vector<std::string>{linkRows[0]});

    bar.SwapLayers();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(link->HasSplitter());
    delete hardware;
    delete link;
}

TEST_F(LinkViewTest, PictureOfTheLinkView) {
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QImage image = view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "link-view.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file), "PNG"));
    // Boxes and links give more than a blank surface.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u);
}

// The pointer on a view's window at a view point, through QTest.
void Press(Zam_CViewArchitecture& view, const QPoint& viewPoint) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.ViewToClient(viewPoint));
}
void MoveTo(Zam_CViewArchitecture& view, const QPoint& viewPoint) {
    QTest::mouseMove(view.viewport(), view.ViewToClient(viewPoint));
}
void Release(Zam_CViewArchitecture& view, const QPoint& viewPoint) {
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                        view.ViewToClient(viewPoint));
}

// The links of the model that start at a resource.
size_t LinksFrom(Zam_CResource* resource) {
    size_t count = 0;
    for (Zam_CNode* child : resource->GetChildren())
        if (auto* link = dynamic_cast<Zam_CResourceLink*>(child);
            link && !link->IsDeletedState() && link->GetStartResource() == resource)
            ++count;
    return count;
}

// The connection plugs among a hardware view's lines that hang from a box.
int PlugsOf(const std::vector<Zam_CGraphItem*>& lines, const Zam_CGraphItem* box) {
    int plugs = 0;
    for (Zam_CGraphItem* item : lines)
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item); plug && plug->GetBox() == box)
            ++plugs;
    return plugs;
}

TEST_F(LinkViewTest, DataLinkButtonDrawsAnUndoableLinkToAnotherBox) {
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    auto* source = dynamic_cast<Zam_CDlgResource*>(view.FindBox(res1_));
    Zam_CGraphItem* target = view.FindBox(res3_);
    ASSERT_TRUE(source && target);
    ASSERT_TRUE(source->ShowsDataLinkButton());
    const QPoint button = source->DataLinkButtonRect().center();
    ASSERT_EQ(source->CaptionPartAt(button), Zam_CDlgResource::kCaptionDataLink);

    // Released on the box it started from, or on the background: no link.
    for (const QPoint& end : {source->GetRect().center(), QPoint(880, 480)}) {
        Press(view, button);
        ASSERT_NE(view.GetDrawingLink(), nullptr);
        EXPECT_EQ(view.GetCurrentAction(), view.GetDrawingLink());
        EXPECT_EQ(source->IsDataLinkPressed(), 1);
        MoveTo(view, end);
        Release(view, end);
        EXPECT_EQ(view.GetDrawingLink(), nullptr);
        EXPECT_EQ(view.GetCurrentAction(), nullptr);
        EXPECT_EQ(source->IsDataLinkPressed(), 0);
        EXPECT_EQ(view.GetLinks().size(), 2u);
    }
    EXPECT_EQ(LinksFrom(res1_), 1u);

    // Released on another box: the model holds the link and the view
    // shows it routed between the two boxes.
    Press(view, button);
    MoveTo(view, target->GetRect().center());
    Release(view, target->GetRect().center());
    EXPECT_EQ(LinksFrom(res1_), 2u);
    EXPECT_TRUE(document_->IsModified());
    ASSERT_EQ(view.GetLinks().size(), 3u);
    Zam_CSetPointLink* drawn = view.GetLinks().back();
    EXPECT_EQ(drawn->GetSourceBox(), source);
    EXPECT_EQ(drawn->GetTargetBox(), target);
    ASSERT_NE(dynamic_cast<Zam_CResourceLink*>(drawn->GetElement()), nullptr);

    // The same link again is refused; undo takes the new one back.
    Press(view, button);
    Release(view, target->GetRect().center());
    EXPECT_EQ(LinksFrom(res1_), 2u);
    Zam_CProject* project = document_->GetProject();
    project->Undo(document_->GetCommandViewKind(), 1);
    EXPECT_EQ(LinksFrom(res1_), 1u);
    EXPECT_EQ(view.GetLinks().size(), 2u);
}

// A link drawn since the last save is still there once the binding list
// has been opened and closed: the project is saved before the editor reads
// the database, from which the links are read back when it closes.
TEST_F(LinkViewTest, ALinkDrawnBeforeTheBindingListIsKeptWhenTheListCloses) {
    modalCloser_.stop();
    Zam_CViewArchiLink& view = LinkView();
    ASSERT_TRUE(view.GetBindingEditor().IsLoaded());
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    auto* source = dynamic_cast<Zam_CDlgResource*>(view.FindBox(res1_));
    Zam_CGraphItem* target = view.FindBox(res3_);
    ASSERT_TRUE(source && target);
    Press(view, source->DataLinkButtonRect().center());
    MoveTo(view, target->GetRect().center());
    Release(view, target->GetRect().center());
    ASSERT_EQ(LinksFrom(res1_), 2u);
    ASSERT_TRUE(document_->IsModified());
    document_->SelectItem(view.GetLinks().back());
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen || !QApplication::activeModalWidget()) return;
        seen = true;
        view.StopBindingEditor();
    });
    poll.start(10);
    EXPECT_TRUE(view.OnCommand(ZAM_CMD_INTERNAL_BINDING_LIST));
    EXPECT_TRUE(seen);
    EXPECT_EQ(LinksFrom(res1_), 2u);
    EXPECT_EQ(view.GetLinks().size(), 3u);
    EXPECT_FALSE(document_->IsModified());
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    view.grab().save(QString::fromStdString((folder / "link-view-after-binding-list.png").string()));
}

TEST_F(LinkViewTest, CaptionMovesTheBoxAndItsMaximizeButtonFillsTheView) {
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(res1_));
    ASSERT_NE(box, nullptr);
    const QPoint caption = box->CaptionRect().topLeft() + QPoint(30, 8);
    ASSERT_EQ(box->CaptionPartAt(caption), Zam_CDlgResource::kCaptionMove);
    Press(view, caption);
    EXPECT_EQ(view.GetDrawingLink(), nullptr);
    EXPECT_EQ(view.GetCurrentAction(), view.GetMoveAction());
    Release(view, caption);

    // The maximize button fills the view with the box when released on
    // it, and brings it back to normal size the same way.
    const QPoint maximize = box->MaximizeButtonRect().center();
    ASSERT_EQ(box->CaptionPartAt(maximize), Zam_CDlgResource::kCaptionMaximize);
    Press(view, maximize);
    EXPECT_EQ(view.GetMaximizedBox(), nullptr);
    Release(view, QPoint(880, 480));  // released elsewhere: nothing
    EXPECT_EQ(view.GetMaximizedBox(), nullptr);
    Press(view, maximize);
    Release(view, maximize);
    ASSERT_EQ(view.GetMaximizedBox(), box);
    EXPECT_FALSE(box->ShowsDataLinkButton());
    const QPoint normal = box->MaximizeButtonRect().center();
    Press(view, normal);
    Release(view, normal);
    EXPECT_EQ(view.GetMaximizedBox(), nullptr);
}

TEST_F(LinkViewTest, ReadOnlyProjectRefusesDrawnLinksAndConnections) {
    Zam_CProject* project = document_->GetProject();
    Zam_CConfiguration* config3 = project->AddConfig(nullptr);
    ASSERT_NE(config3, nullptr);
    // A password not entered locks the project.
    project->SetPassword("secret", 1);
    ASSERT_EQ(document_->IsReadOnly(), 1);

    Zam_CViewArchiLink& link = LinkView();
    link.show();
    link.ScrollToPosition(QPoint(0, 0));
    auto* source = dynamic_cast<Zam_CDlgResource*>(link.FindBox(res1_));
    ASSERT_NE(source, nullptr);
    const QPoint target = link.FindBox(res3_)->GetRect().center();
    Press(link, source->DataLinkButtonRect().center());
    EXPECT_EQ(link.GetDrawingLink(), nullptr);
    EXPECT_EQ(source->IsDataLinkPressed(), 0);
    Release(link, target);
    EXPECT_EQ(LinksFrom(res1_), 1u);
    EXPECT_EQ(link.GetLinks().size(), 2u);

    Zam_CView1499ArchiHard& hardware = HardwareView();
    hardware.show();
    hardware.ScrollToPosition(QPoint(0, 0));
    const QRect box = hardware.FindBox(config3)->GetRect();
    const QPoint onLine(box.right() + 100, hardware.GetLineItems()[1]->GetRect().top() + 2);
    Press(hardware, box.topLeft() + QPoint(20, 8));
    EXPECT_EQ(hardware.GetCurrentAction(), nullptr);
    Release(hardware, onLine);
    for (Zam_CGraphItem* item : hardware.GetLineItems())
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item))
            EXPECT_NE(plug->GetBox(), hardware.FindBox(config3));
    EXPECT_TRUE(
        config3->GetChildren().empty() ||
        std::none_of(config3->GetChildren().begin(), config3->GetChildren().end(),
                     [](Zam_CNode* child) { return dynamic_cast<Zam_CConnection*>(child); }));
}

TEST_F(LinkViewTest, DragFromAnUnselectedBoxToTheLineConnectsItUndoably) {
    Zam_CConfiguration* config3 = AddConnectableConfig();
    Zam_CView1499ArchiHard& view = HardwareView();
    view.show();
    view.ScrollToPosition(QPoint(0, 0));
    Zam_CGraphItem* box = view.FindBox(config3);
    ASSERT_NE(box, nullptr);
    const QPoint caption = box->GetRect().topLeft() + QPoint(30, 8);
    const QPoint onLine(box->GetRect().right() + 100, view.GetLineItems()[1]->GetRect().top() + 2);
    const auto plugsOfBox = [&] { return PlugsOf(view.GetLineItems(), box); };

    // Released on the box itself: the box is selected, nothing connected.
    Press(view, caption);
    EXPECT_EQ(view.GetConnectionStart(), box);
    EXPECT_NE(dynamic_cast<Zam_CGraphConnect*>(view.GetCurrentAction()), nullptr);
    Release(view, caption + QPoint(5, 0));
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    EXPECT_EQ(view.GetConnectionStart(), nullptr);
    EXPECT_EQ(document_->GetSelectedItem(), box);
    EXPECT_EQ(plugsOfBox(), 0);

    // A selected box's caption moves it instead.
    Press(view, caption);
    EXPECT_EQ(view.GetCurrentAction(), view.GetMoveAction());
    Release(view, caption);
    document_->DeselectItem();

    // Dragged to the network line: connected where the button went down.
    Press(view, caption);
    MoveTo(view, onLine);
    Release(view, onLine);
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    ASSERT_EQ(plugsOfBox(), 1);
    EXPECT_TRUE(document_->IsModified());
    Zam_CProject* project = document_->GetProject();
    project->Undo(document_->GetCommandViewKind(), 1);
    EXPECT_EQ(plugsOfBox(), 0);
}

TEST_F(LinkViewTest, OrdinaryHardwareViewConnectsABoxDraggedToTheLine) {
    Zam_CConfiguration* config3 = AddConnectableConfig();
    {
        Zam_CViewArchiHard view(*document_);
        view.resize(900, 500);
        view.OnInitialUpdate();
        view.show();
        view.ScrollToPosition(QPoint(0, 0));
        Zam_CGraphItem* box = view.FindConfigurationBox(config3);
        Zam_CGraphItem* line = view.FindNetworkLine(network_);
        ASSERT_TRUE(box && line);
        // Away from the plug of Config1, whose box lies at the same place.
        const QPoint caption = box->GetRect().topLeft() + QPoint(60, 8);
        const QPoint onLine(box->GetRect().right() + 100, line->GetRect().top() + 2);
        const auto plugsOfBox = [&] { return PlugsOf(view.GetLines(), box); };
        // Released on the box: selected, not connected.
        Press(view, caption);
        EXPECT_NE(view.GetConnectAction(), nullptr);
        Release(view, caption);
        EXPECT_EQ(view.GetConnectAction(), nullptr);
        EXPECT_EQ(document_->GetSelectedItem(), box);
        EXPECT_EQ(plugsOfBox(), 0);
        document_->DeselectItem();

        Press(view, caption);
        MoveTo(view, onLine);
        Release(view, onLine);
        EXPECT_EQ(view.GetCurrentAction(), nullptr);
        EXPECT_EQ(plugsOfBox(), 1);
        document_->GetProject()->Undo(document_->GetCommandViewKind(), 1);
        EXPECT_EQ(plugsOfBox(), 0);
    }
}

// The plug of a connection among a hardware view's lines.
Zam_CGraphConnect* PlugOfConnection(const std::vector<Zam_CGraphItem*>& lines,
                                    const Zam_CProjectElement* connection) {
    for (Zam_CGraphItem* item : lines)
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item);
            plug && plug->GetElement() == connection)
            return plug;
    return nullptr;
}

// The live connection of a configuration, or none.
Zam_CConnection* ConnectionOf(Zam_CConfiguration* configuration) {
    for (Zam_CNode* child : configuration->GetChildren())
        if (auto* connection = dynamic_cast<Zam_CConnection*>(child);
            connection && !connection->IsDeletedState())
            return connection;
    return nullptr;
}

TEST_F(LinkViewTest, ConnectingChecksTargetProtocolAndSpacingThenShowsProperties) {
    Zam_CConfiguration* config3 = AddConnectableConfig();
    ASSERT_NE(config3, nullptr);
    ASSERT_GT(config3->GetTargetRef(), 0);
    Zam_CView1499ArchiHard& view = ShownHardwareView();
    // Config3's box below the network, its left edge 30 pixels before the
    // plug of Config2 (at 280).
    Zam_CGraphItem* box = view.FindBox(config3);
    Zam_CGraphItem* config2Plug = PlugOfConnection(view.GetLineItems(), ConnectionOf(config2_));
    ASSERT_TRUE(box && config2Plug);
    const int otherPlug = config2Plug->GetRect().left();
    static_cast<Zam_CBoxItem*>(box)->SetRect(QRect(otherPlug - 30, 400, 230, 110));
    const int lineY = view.FindNetworkLine(network_)->GetRect().top();
    const QPoint onLine(otherPlug + 300, lineY + 2);
    // A drag from the box's caption, pressed `pressX` pixels from its left
    // edge, to the network line.
    const auto dragFromBox = [&](int pressX) {
        const QPoint caption(box->GetRect().left() + pressX, box->GetRect().top() + 8);
        Press(view, caption);
        SendMouse(view, QEvent::MouseMove, onLine);
        Release(view, onLine);
        document_->DeselectItem();
    };
    const std::string noTarget = Zam_LinkText(446);
    const std::string noProtocol = Zam_LinkText(447);
    ASSERT_NE(noTarget.find("select the target"), std::string::npos);

    // Without a target, or without the network's protocol: told, nothing made.
    const int32_t target = config3->GetTargetRef();
    config3->SetTargetRef(0);
    dragFromBox(40);
    config3->SetTargetRef(target);
    const int32_t kind = network_->GetNetworkRef();
    network_->SetNetworkRef(-7);
    dragFromBox(40);
    network_->SetNetworkRef(kind);
    ASSERT_EQ(messages_.Entries().size(), 2u);
    EXPECT_EQ(messages_.Entries()[0].text, noTarget);
    EXPECT_EQ(messages_.Entries()[1].text, noProtocol);
    EXPECT_EQ(ConnectionOf(config3), nullptr);

    // 15 pixels from Config2's plug: refused without a word; 16: made,
    // selected and its properties shown.
    dragFromBox(30 + 15);
    EXPECT_EQ(ConnectionOf(config3), nullptr);
    EXPECT_TRUE(modals_.empty());
    EXPECT_EQ(messages_.Entries().size(), 2u);
    Press(view, QPoint(box->GetRect().left() + 30 + 16, box->GetRect().top() + 8));
    SendMouse(view, QEvent::MouseMove, onLine);
    Release(view, onLine);
    Zam_CConnection* made = ConnectionOf(config3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFirstEnd(), config3);
    EXPECT_EQ(static_cast<int>(made->GetIndex()), 46);
    Zam_CGraphConnect* plug = PlugOfConnection(view.GetLineItems(), made);
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->GetRect().left(), otherPlug + 16);
    EXPECT_EQ(document_->GetSelectedItem(), plug);
    EXPECT_EQ(modals_, std::vector<std::string>{"Zam_CProperties"});
    EXPECT_EQ(messages_.Entries().size(), 2u);
}

TEST_F(LinkViewTest, DragFromTheNetworkLineConnectsWhereReleasedInTheBox) {
    Zam_CConfiguration* config3 = AddConnectableConfig();
    Zam_CView1499ArchiHard& view = ShownHardwareView();
    Zam_CGraphItem* box = view.FindBox(config3);
    Zam_CGraphItem* line = view.FindNetworkLine(network_);
    ASSERT_TRUE(box && line);
    const QPoint onLine(box->GetRect().right() + 100, line->GetRect().top() + 2);
    const QPoint inBox = box->GetRect().topLeft() + QPoint(70, 60);
    Press(view, onLine);
    EXPECT_EQ(view.GetConnectionStart(), line);
    SendMouse(view, QEvent::MouseMove, inBox);
    Release(view, inBox);
    Zam_CConnection* made = ConnectionOf(config3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFirstEnd(), network_);  // in the order the drag made it
    EXPECT_EQ(static_cast<int>(made->GetIndex()), 70);
    EXPECT_EQ(modals_.size(), 1u);
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(LinkViewTest, MovedPlugIsUndoneAndRedoneAndKeepsItsSpacing) {
    Zam_CView1499ArchiHard& view = ShownHardwareView();
    Zam_CConnection* connection = ConnectionOf(config1_);
    Zam_CGraphConnect* plug = PlugOfConnection(view.GetLineItems(), connection);
    ASSERT_NE(plug, nullptr);
    ASSERT_EQ(plug->GetOffset(), 20);
    const auto grip = [&] {
        return QPoint(plug->GetRect().left() + 8, plug->GetRect().center().y());
    };
    // A first click selects the plug, a drag of the selected plug moves it.
    Press(view, grip());
    Release(view, grip());
    ASSERT_EQ(document_->GetSelectedItem(), plug);
    const auto drag = [&](int dx) {
        const QPoint from = grip();
        Press(view, from);
        ASSERT_EQ(view.GetCurrentAction(), view.GetMoveAction());
        SendMouse(view, QEvent::MouseMove, from + QPoint(dx, 0));
        Release(view, from + QPoint(dx, 0));
    };
    drag(30);
    EXPECT_EQ(static_cast<int>(connection->GetIndex()), 50);
    EXPECT_EQ(plug->GetOffset(), 50);
    EXPECT_TRUE(document_->IsModified());
    EXPECT_EQ(document_->GetCommandViewKind(), 0);
    ASSERT_TRUE(document_->CanUndo());
    document_->OnUndo();
    EXPECT_EQ(static_cast<int>(connection->GetIndex()), 20);
    EXPECT_EQ(plug->GetOffset(), 20);
    ASSERT_TRUE(document_->CanRedo());
    document_->OnRedo();
    EXPECT_EQ(static_cast<int>(connection->GetIndex()), 50);
    EXPECT_EQ(plug->GetOffset(), 50);

    // Config2's box brought near: a drag that ends 10 pixels from its plug
    // puts the plug back where it was stored, and records nothing.
    Zam_CGraphItem* config2Plug = PlugOfConnection(view.GetLineItems(), ConnectionOf(config2_));
    ASSERT_NE(config2Plug, nullptr);
    static_cast<Zam_CBoxItem*>(view.FindBox(config2_))->SetRect(QRect(120, 5, 230, 110));
    const int target = config2Plug->GetRect().left() - 10;
    drag(target - plug->GetRect().left());
    EXPECT_EQ(static_cast<int>(connection->GetIndex()), 50);
    EXPECT_EQ(plug->GetOffset(), 50);
    document_->OnUndo();  // the earlier move is still the last command
    EXPECT_EQ(static_cast<int>(connection->GetIndex()), 20);
    EXPECT_EQ(plug->GetOffset(), 20);
}

TEST_F(LinkViewTest, BoxesWithoutAStoredPlaceAreSetApartStoredOnesStay) {
    // Res2 as read from a project without layout: at the model's load
    // point, where Res1 lies too.
    PlaceBox(res2_, 1, 1);
    const auto place = [](Zam_CResource* resource) {
        int display = 0;
        float y, x, width, height, restoreWidth, restoreHeight;
        resource->GetGraphResource().Read(display, y, x, width, height, restoreWidth,
                                          restoreHeight);
        return QPointF(x, y);
    };
    ASSERT_EQ(place(res1_), QPointF(1, 1));
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    const QRect r1 = view.FindBox(res1_)->GetRect();
    const QRect r2 = view.FindBox(res2_)->GetRect();
    const QRect r3 = view.FindBox(res3_)->GetRect();
    EXPECT_FALSE(r1.intersects(r2));
    EXPECT_FALSE(r2.intersects(r3));
    EXPECT_FALSE(r1.intersects(r3));
    // The first box and the stored one keep their places; the second goes
    // to the right of the row, 5 pixels apart, at its own height.
    EXPECT_EQ(place(res1_), QPointF(1, 1));
    EXPECT_EQ(place(res3_), QPointF(520, 40));
    EXPECT_EQ(place(res2_), QPointF(r3.left() + r3.width() + 5, 1));
    EXPECT_EQ(r2.left(), r3.left() + r3.width() + 5);
    // The link between them follows the box.
    Zam_CSetPointLink* link = view.FindLinkItem(link12_);
    ASSERT_NE(link, nullptr);
    EXPECT_GE(link->GetEnd().x(), r2.left() - 1);
}

TEST_F(LinkViewTest, RerouteOtherLinksLeavesTheLinksOfTheGivenBox) {
    Zam_CViewArchiLink& view = LinkView();
    view.show();
    Zam_CSetPointLink* link = view.FindLinkItem(link23_);  // Res2 -> Res3
    ASSERT_NE(link, nullptr);
    const QPoint end = link->GetEnd();
    auto* box3 = static_cast<Zam_CBoxItem*>(view.FindBox(res3_));
    box3->SetRect(box3->GetRect().translated(0, 150));
    view.RerouteOtherLinks(view.FindBox(res2_));
    EXPECT_EQ(link->GetEnd(), end);
    view.RerouteOtherLinks(box3);
    EXPECT_NE(link->GetEnd(), end);
}

}  // namespace link_view_test
