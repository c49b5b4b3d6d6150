// The graphic item base, the view skeleton and the document's selection:
// selecting and deselecting through the document, the coordinate spaces of
// a view at a zoom, the zoom-box steps.
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "platform/testsupport/TestEnv.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace archview_base_test {

// An item that counts its redraws and sits on a fixed rectangle.
class CountingItem : public Zam_CGraphItem {
public:
    CountingItem(Zam_CViewArchitecture* view, QRect rect) : Zam_CGraphItem(view), m_Rect(rect) {
        m_nItemKind = ZAM_ITEM_NETWORK;
    }
    void Redraw() override { ++redraws; }
    QRect GetRect() const override { return m_Rect; }
    int HitTest(const QPoint& point) const override { return m_Rect.contains(point) ? 1 : 0; }
    int redraws = 0;
    QRect m_Rect;
};

TEST(ArchViewBase, DocumentSelectsOneItemAtATimeAndForgetsTheViewsItems) {
    zamtest::EnsureApplication();
    Zam_CDocArchitecture document(nullptr, "PC.user");
    auto view = std::make_unique<Zam_CViewArchitecture>(document, ZAM_VIEW_HARDWARE);
    view->OnInitialUpdate();
    auto* first = new CountingItem(view.get(), {10, 10, 50, 20});
    auto* second = new CountingItem(view.get(), {100, 10, 50, 20});
    view->AddItem(first);
    view->AddItem(second);
    ASSERT_EQ(view->GetItems().size(), 3u);  // entry 0 stays empty
    EXPECT_EQ(view->GetItems()[0], nullptr);

    document.SelectItem(first);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(document.GetSelectedItem(), first);
    // Selecting again deselects and reselects: two redraws more.
    document.SelectItem(first);
    EXPECT_EQ(first->redraws, 3);
    second->SelectInView();
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(document.GetActiveView(), view.get());
    EXPECT_EQ(document.GetHardwareView(), view.get());
    EXPECT_EQ(document.GetLinkView(), nullptr);
    // A network line has no tree: its own element is the selection (none).
    EXPECT_EQ(document.GetSelectedElement(), nullptr);
    EXPECT_FALSE(document.IsSelectedElementLocked());

    // Activating another view clears the selection.
    Zam_CViewArchitecture link(document, ZAM_VIEW_LINK);
    document.OnViewActivated(&link);
    EXPECT_EQ(document.GetSelectedItem(), nullptr);
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(document.GetLinkView(), &link);

    // A selected item deleted with its view is forgotten without a redraw.
    document.SelectItem(first);
    view.reset();
    EXPECT_EQ(document.GetSelectedItem(), nullptr);
    EXPECT_EQ(document.GetHardwareView(), nullptr);
    EXPECT_EQ(document.GetActiveView(), &link);
}

TEST(ArchViewBase, CoordinatesFollowTheScrollAndTheZoom) {
    zamtest::EnsureApplication();
    Zam_CDocArchitecture document(nullptr, "PC.user");
    Zam_CViewArchitecture view(document, ZAM_VIEW_HARDWARE);
    view.OnInitialUpdate();
    view.resize(300, 200);
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.0f);
    EXPECT_EQ(view.GetExtent(), QSize(1800, 1200));  // 1000 × 600 and the margin
    view.SetZoomFactor(2.0f);
    view.ScrollToPosition({40, 30});
    EXPECT_EQ(view.GetScrollPosition(), QPoint(40, 30));
    EXPECT_EQ(view.ClientToView({10, 10}), QPoint(50, 40));
    EXPECT_EQ(view.ViewToDocument({51, 41}), QPoint(25, 20));
    EXPECT_EQ(view.DocumentToView(25.9f), 51);
}

TEST(ArchViewBase, NewViewsTakeTheZoomOfTheProfile) {
    plat::testsupport::TestEnv env;
    const std::string profile = env.Path("Zam.ini");
    EXPECT_FLOAT_EQ(Zam_ReadLayoutZoom(""), 1.0f);
    EXPECT_FLOAT_EQ(Zam_ReadLayoutZoom(profile), 1.0f);  // no file, no key
    const struct {
        const char* text;
        float zoom;
    } cases[] = {
        {"1.5", 1.5f}, {"0.5", 0.5f}, {"2.00000000001", 2.0f}, {"0", 1.0f}, {"none", 1.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::profile::WriteString(profile, "Layout", "Zoom", c.text));
        EXPECT_FLOAT_EQ(Zam_ReadLayoutZoom(profile), c.zoom) << c.text;
    }
}

TEST(ArchViewBase, ZoomBoxStepsUpAndDown) {
    struct Case {
        int percent, in, out;
    };
    const Case cases[] = {{10, 50, 0},     {50, 75, 0},     {60, 75, 50},    {75, 100, 50},
                          {99, 100, 75},   {100, 150, 75},  {120, 150, 100}, {150, 200, 100},
                          {200, 300, 150}, {250, 300, 200}, {300, 0, 200},   {400, 0, 300}};
    for (const Case& c : cases) {
        EXPECT_EQ(Zam_ZoomStepIn(c.percent), c.in) << c.percent;
        EXPECT_EQ(Zam_ZoomStepOut(c.percent), c.out) << c.percent;
    }
}

// The boxes' caption face comes from the ini file's "ZamFont", at most 49
// characters; missing or empty, Arial.
TEST(ArchViewBase, BoxCaptionsTakeTheFaceNameOfTheIniFile) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.WriteFile("Zam.ini", "[FONT]\n");
    EXPECT_EQ(Zam_BoxCaptionFontFamily(ini), "Arial");
    EXPECT_EQ(Zam_BoxCaptionFontFamily(env.Path("missing.ini")), "Arial");
    struct Case {
        std::string stored, face;
    } cases[] = {{"", "Arial"}, {"Courier New", "Courier New"}, {std::string(60, 'f'), std::string(49, 'f')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        plat::profile::WriteString(ini, "FONT", "ZamFont", c.stored);
        EXPECT_EQ(Zam_BoxCaptionFontFamily(ini), c.face);
    }
}

}  // namespace archview_base_test
