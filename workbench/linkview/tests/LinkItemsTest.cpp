// The set-point link and the connection plug as items of a view of the
// sample project, between boxes of fixed places.
#include <gtest/gtest.h>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace link_items_test {

// A box at a fixed place showing an element.
class FixedBox : public Zam_CGraphItem {
public:
    // Stands in for a real box: the rectangle is given instead of laid out, so expected pixels can
    // be worked out by hand. It ignores the zoom.
    FixedBox(Zam_CViewArchitecture* view, Zam_CProjectElement* element, uint16_t kind, QRect rect)
        : Zam_CGraphItem(view), m_Rect(rect) {
        m_pElement = element;
        m_nItemKind = kind;
    }
    QRect GetRect() const override { return m_Rect; }
    int HitTest(const QPoint& point) const override { return m_Rect.contains(point) ? 1 : 0; }

private:
    QRect m_Rect;
};

// Opens the sample project, looks up two of its resources and creates a link view without any
// boxes; the tests add those they need.
class LinkItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        document_ = std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna");
        ASSERT_EQ(document_->OnNewDocument(), 1);
        project_ = document_->GetProject();
        res1_ = dynamic_cast<Zam_CResource*>(project_->FindElement("Res1", ZAM_TYPE_RESOURCE));
        res2_ = dynamic_cast<Zam_CResource*>(project_->FindElement("Res2", ZAM_TYPE_RESOURCE));
        // The casts above give null for an element that is absent or of another type, so the tests
        // stop here instead of using it.
        ASSERT_TRUE(res1_ && res2_);
        view_ = std::make_unique<Zam_CViewArchitecture>(*document_, ZAM_VIEW_LINK);
    }
    void TearDown() override {
        // The view was built on a reference to the document, so it has to go before the document
        // closes.
        view_.reset();
        document_->OnCloseDocument();
    }
    FixedBox* AddBox(Zam_CProjectElement* element, uint16_t kind, QRect rect) {
        auto* box = new FixedBox(view_.get(), element, kind, rect);
        // Adding the box to the view is what lets a link being drawn find it under the mouse: the
        // drawing test never hands its second box to the link.
        view_->AddItem(box);
        return box;
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    // Declared after the collector it points to, so it is destroyed first.
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    std::unique_ptr<Zam_CDocArchitecture> document_;
    std::unique_ptr<Zam_CViewArchitecture> view_;
    Zam_CProject* project_ = nullptr;
    Zam_CResource* res1_ = nullptr;
    Zam_CResource* res2_ = nullptr;
};

TEST_F(LinkItemsTest, LinksAreRoutedBetweenTheirBoxesAndColouredByKind) {
    FixedBox* a = AddBox(res1_, ZAM_ITEM_RESOURCE, QRect(5, 5, 50, 110));
    FixedBox* b = AddBox(res2_, ZAM_ITEM_RESOURCE, QRect(60, 5, 50, 110));
    Zam_CSetPointLink there(a, view_.get());
    there.Attach(b);
    Zam_CSetPointLink back(b, view_.get());
    back.Attach(a);
    // The box covers x 5 to 55 and y 5 to 115, so its centre is (30, 60) and the right anchor lies
    // 4 above it, at (55, 56).
    EXPECT_EQ(there.GetStart(), QPoint(55, 56));
    EXPECT_EQ(there.GetEnd(), QPoint(60, 56));
    EXPECT_EQ(back.GetStart().y() - there.GetStart().y(), 8);
    // The middle segment runs from the source's stub point back to the
    // target's stub point.
    EXPECT_TRUE(there.HitTest(QPoint(70, 56)));
    EXPECT_TRUE(there.HitTest(QPoint(70, 59)));
    // 8 pixels below the line is where the opposite link runs, so a click there must not hit this
    // one.
    EXPECT_FALSE(there.HitTest(QPoint(70, 64)));
    // The route's x values are 55, 85, 30 and 60, all at y 56. The flat bounds are raised to top
    // 55, giving width 55 and height 1.
    EXPECT_EQ(there.GetRect(), QRect(30, 55, 55, 1));

    EXPECT_EQ(there.GetColour(), Zam_GetLinkColour(0));
    there.SetKind(1);
    EXPECT_EQ(there.GetColour(), Zam_RGB(146, 192, 164));
    there.SetKind(2);
    EXPECT_EQ(there.GetColour(), Zam_RGB(255, 0, 0));

    // Marked by a rubber band only when it lies wholly inside.
    EXPECT_EQ(there.SelectInRect(QRect(0, 0, 200, 200)), 1);
    // Both anchors lie at x 55 and 60, but the first stub point reaches 85, outside the band.
    EXPECT_EQ(there.SelectInRect(QRect(0, 0, 60, 200)), 0);
}

TEST_F(LinkItemsTest, DrawingALinkOntoAnotherBoxCreatesTheResourceLink) {
    FixedBox* a = AddBox(res1_, ZAM_ITEM_RESOURCE, QRect(5, 5, 50, 110));
    AddBox(res2_, ZAM_ITEM_RESOURCE, QRect(100, 5, 50, 110));
    // Counts the links still in force; children in the deleted state stay out of the count.
    auto linksOf = [](Zam_CResource* resource) {
        int count = 0;
        for (Zam_CNode* child : resource->GetChildren())
            if (auto* link = dynamic_cast<Zam_CResourceLink*>(child); link && !link->IsDeletedState()) ++count;
        return count;
    };
    const int before = linksOf(res1_);
    {
        Zam_CSetPointLink drawing(a, view_.get());
        drawing.OnMouseMove(0, 80, 40);
        // While no target is attached the line starts at the source box's centre, not at a side
        // anchor, and its end follows the mouse.
        EXPECT_EQ(drawing.GetStart(), QPoint(30, 60));
        EXPECT_EQ(drawing.GetEnd(), QPoint(80, 40));
        drawing.OnLButtonUp(0, 20, 40);  // on the source box itself: nothing
    }
    EXPECT_EQ(linksOf(res1_), before);
    {
        Zam_CSetPointLink drawing(a, view_.get());
        // (120, 40) lies in the second box, which spans x 100 to 150.
        drawing.OnLButtonUp(0, 120, 40);
    }
    EXPECT_EQ(linksOf(res1_), before + 1);
}

TEST_F(LinkItemsTest, ConnectionPlugFollowsZoomBoxAndLine) {
    Zam_CConfiguration* config = project_->FindConfig("Config1");
    ASSERT_NE(config, nullptr);
    const Zam_SPoint at{10, 140};
    Zam_CNetwork* network = project_->AddNetwork(&at);
    ASSERT_NE(network, nullptr);
    Zam_CConnection* connection = project_->AddConnect(config, network, 60);
    ASSERT_NE(connection, nullptr);

    FixedBox* box = AddBox(config, ZAM_ITEM_CONFIGURATION, QRect(5, 200, 230, 110));  // centre 255
    // The network's line: its band starts at zoom times 140.
    auto line = std::make_unique<FixedBox>(view_.get(), network, ZAM_ITEM_NETWORK, QRect(0, 140, 1000, 8));
    Zam_CGraphConnect plug(connection, box, line.get(), view_.get());
    EXPECT_EQ(plug.GetOffset(), 60);
    plug.Redraw();
    // The box lies below the line: the plug rises from its top.
    EXPECT_EQ(plug.GetOrientation(), 0);
    EXPECT_EQ(plug.GetBoxEnd(), 200);
    EXPECT_EQ(plug.GetPlugLeft(), 65);
    // The line at 140 and the box end at 200, each widened by 10, give 130 to 210, a height of 80.
    EXPECT_EQ(plug.GetRect(), QRect(65, 130, 16, 80));
    EXPECT_TRUE(plug.HitTest(QPoint(70, 131)));

    // At zoom 2.0 the line lies at 280, below the box's centre.
    view_->SetZoomFactor(2.0f);
    // A fixed box does not follow the zoom, so the line at 2 x 140 = 280 needs one of its own.
    FixedBox zoomedLine(view_.get(), network, ZAM_ITEM_NETWORK, QRect(0, 280, 1000, 8));
    Zam_CGraphConnect zoomed(connection, box, &zoomedLine, view_.get());
    // The connection's 60 is taken as view pixels: 60 / 2.0 = 30 at zoom 1.0. Drawn again, 5 + 2 x
    // 30 gives the same left side, 65.
    EXPECT_EQ(zoomed.GetOffset(), 30);
    zoomed.Redraw();
    // The box centre, 255, is now above the line at 280, so the plug hangs from the bottom edge at
    // 310.
    EXPECT_EQ(zoomed.GetOrientation(), 1);
    EXPECT_EQ(zoomed.GetBoxEnd(), 310);
    EXPECT_EQ(zoomed.GetPlugLeft(), 65);

    // Dragged far to the right, the plug stops 16 pixels before the edge.
    view_->SetZoomFactor(1.0f);
    plug.MoveBy(QPoint(500, 0));
    plug.EndMove();
    // 60 + 500 = 560 is beyond the limit of 214 for a box 230 wide.
    EXPECT_EQ(plug.GetOffset(), 230 - 16);
}

}  // namespace link_items_test
