// The link and hardware views on a project of two configurations, three
// resources, one network, two connections and two links: the boxes, the
// routed links, the connection plugs, the frames and their layers, the
// binding editor when it is not installed, and a picture of the link view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <filesystem>
#include <set>

#include "platform/Bosk/Bosk.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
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

    // Puts a resource's box at a place (document units), its size kept.
    static void PlaceBox(Zam_CResource* resource, float x, float y) {
        int display = 1;
        float oldY, oldX, width, height, restoreWidth, restoreHeight;
        resource->GetGraphResource().Read(display, oldY, oldX, width, height, restoreWidth, restoreHeight);
        resource->GetGraphResource().Save(display, y, x, width, height, restoreWidth, restoreHeight, 0);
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

    zamtest::Installation install_;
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
        EXPECT_TRUE(plug->GetBoxEnd() == box.top() || plug->GetBoxEnd() == box.top() + box.height());
        EXPECT_TRUE(plug->GetRect().contains(QPoint(plug->GetRect().left() + 1, line->GetRect().top())));
    }
    EXPECT_EQ(view.ItemAtPoint(view.ViewToClient(QPoint(600, line->GetRect().top() + 2))), line);
}

TEST_F(LinkViewTest, BindingListWithoutTheEditorModuleShowsOneMessage) {
    Zam_CViewArchiLink& view = LinkView();
    EXPECT_FALSE(view.GetBindingEditor().IsLoaded());
    EXPECT_EQ(view.OnDebugModeChanged(), 0);
    EXPECT_TRUE(view.OnCommand(ZAM_CMD_INTERNAL_BINDING_LIST));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("Zor.DLL"), std::string::npos);
    EXPECT_EQ(view.GetLinks().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(install_.SampleProject() + "/Zor.ini"));
}

TEST_F(LinkViewTest, FramesShowTheirViewsInBothLayers) {
    CSpawnMDIFrameWnd main;
    auto* hardware = new Zam_CFrameHard(*document_, [](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        auto* view = new Zam_CView1499ArchiHard(document, parent);
        view->OnInitialUpdate();
        return view;
    });
    auto* link = new Zam_CFrameLink(*document_, [](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        auto* view = new Zam_CView1499ArchiLink(document, parent);
        view->OnInitialUpdate();
        return view;
    });
    main.GetMdiArea()->addSubWindow(hardware);
    main.GetMdiArea()->addSubWindow(link);
    ASSERT_TRUE(hardware->OnCreateClient([](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        auto* view = new Zam_CView1499ArchiHard(document, parent);
        view->OnInitialUpdate();
        return view;
    }));
    ASSERT_TRUE(link->OnCreateClient([](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        auto* view = new Zam_CViewArchiLink(document, parent);
        view->OnInitialUpdate();
        return view;
    }));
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
    EXPECT_EQ(dynamic_cast<Zam_CViewArchiLink*>(pane), nullptr);  // the IEC 61499 view, without links
    int boxes = 0;
    for (Zam_CGraphItem* item : pane->GetItems())
        if (item && item->GetItemKind() == ZAM_ITEM_RESOURCE) ++boxes;
    EXPECT_EQ(boxes, 3);
    EXPECT_NE(dynamic_cast<Zam_CView1499ArchiHard*>(hardware->GetPane(0, 1)), nullptr);

    bar.SwapLayers();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(link->HasSplitter());
    EXPECT_NE(dynamic_cast<Zam_CViewArchiLink*>(link->widget()), nullptr);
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

}  // namespace link_view_test
