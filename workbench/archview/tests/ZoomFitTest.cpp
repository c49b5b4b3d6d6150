// The option bar's "Selection" zoom on the sample's link view: the boxes
// taken in a rubber band fill the view's width; with nothing taken the zoom
// stays.
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

#include "workbench/archview/tests/SampleAppFixture.h"
#include "workbench/shell/Zam_COptionBar.h"

namespace zoom_fit_test {

constexpr int kLinkArchitecture = 868;

class ZoomFitTest : public zamtest::SampleAppTest {
protected:
    // The sample started and its link view shown at 100 %.
    void OpenLinkViewAt100(Zam_CViewArchitecture*& view) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(frame_->RouteCommand(kLinkArchitecture));
        view = document_->GetLinkView();
        ASSERT_NE(view, nullptr);
        view->ZoomToPercent(100);
    }
    // "Selection" chosen with the mouse from the zoom box's list.
    void ChooseSelectionZoom() {
        QComboBox* zoom = frame_->GetOptionBar()->GetZoomBox();
        zoom->showPopup();
        QAbstractItemView* list = zoom->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex entry = list->model()->index(Zam_COptionBar::kSelectionEntry, 0);
        list->scrollTo(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        QApplication::processEvents();
    }
};

TEST_F(ZoomFitTest, TheSelectionZoomFitsTheBoxesOfTheRubberBandToTheViewsWidth) {
    Zam_CViewArchitecture* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLinkViewAt100(view));
    QComboBox* zoom = frame_->GetOptionBar()->GetZoomBox();

    // Nothing taken: the zoom stays.
    ASSERT_NO_FATAL_FAILURE(ChooseSelectionZoom());
    EXPECT_FLOAT_EQ(view->GetZoom(), 1.0f);
    EXPECT_EQ(zoom->currentText().toStdString(), "100%");

    // Both boxes moved away from the view's corner by their captions, then a
    // rubber band from there around both of them.
    auto* res2 = app_->GetOpenProject()->FindElement("Res2", ZAM_TYPE_RESOURCE);
    auto* box1 = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res1_));
    auto* box2 = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res2));
    ASSERT_TRUE(box1 && box2);
    for (Zam_CBoxItem* box : {box2, box1}) {
        const QPoint caption = view->ViewToClient(box->CaptionRect().center() - QPoint(40, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, caption);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, caption);
        QTest::mouseMove(view->viewport(), caption + QPoint(10, 10));
        QTest::mouseMove(view->viewport(), caption + QPoint(20, 20));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, caption + QPoint(20, 20));
    }
    ASSERT_GE(box1->GetRect().top(), 10);
    const QPoint from = view->ViewToClient(box2->GetRect().bottomRight() + QPoint(40, 40));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from - QPoint(40, 40));
    QTest::mouseMove(view->viewport(), QPoint(5, 5));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box1->IsMarked() && box2->IsMarked());
    const int spanned = view->GetSelectionWidth();
    ASSERT_GT(spanned, 0);

    ASSERT_NO_FATAL_FAILURE(ChooseSelectionZoom());
    // Both boxes now span the view's width (within the zoom's whole
    // percent).
    const int width = view->viewport()->width();
    EXPECT_GT(view->GetZoom(), 1.0f);
    EXPECT_LE(view->GetSelectionWidth(), width + 2);
    EXPECT_GE(view->GetSelectionWidth(), width * 99 / 100) << view->GetZoom();
    EXPECT_EQ(zoom->currentIndex(), Zam_COptionBar::kSelectionEntry);
    Screenshot("zoom-fit-selection.png");
}

TEST_F(ZoomFitTest, TheBoxTakenLastStaysInSightWhenTheSelectionIsFitted) {
    Zam_CViewArchitecture* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLinkViewAt100(view));
    auto* res2 = app_->GetOpenProject()->FindElement("Res2", ZAM_TYPE_RESOURCE);
    auto* box2 = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res2));
    ASSERT_NE(box2, nullptr);
    // Res2 dragged by its caption away from the view's left edge, then a
    // rubber band from below its right corner up past its caption.
    const QPoint caption = view->ViewToClient(box2->CaptionRect().center() - QPoint(40, 0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, caption);
    QTest::mouseMove(view->viewport(), caption + QPoint(20, 30));
    QTest::mouseMove(view->viewport(), caption + QPoint(40, 60));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, caption + QPoint(40, 60));
    const QRect placed = box2->GetRect();
    const QPoint from = view->ViewToClient(placed.bottomRight() + QPoint(20, 20));
    const QPoint to = view->ViewToClient(placed.topLeft() - QPoint(20, 20));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from - QPoint(20, 20));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(box2->IsMarked());

    ASSERT_NO_FATAL_FAILURE(ChooseSelectionZoom());
    EXPECT_GT(view->GetZoom(), 1.5f);
    // The box's caption strip is in the view, not the view's top-left corner.
    const QRect strip(view->ViewToClient(box2->GetRect().topLeft()), QSize(box2->GetRect().width(), 18));
    EXPECT_TRUE(view->viewport()->rect().contains(strip))
        << strip.x() << "," << strip.y() << " in " << view->viewport()->width() << "x" << view->viewport()->height();
    Screenshot("zoom-fit-selection-keeps-the-box-in-sight.png");
}

// The zoom tool ("Zoom the Document", 923): the option bar is out of reach
// while the tool waits for its click, and shows the step the click zoomed
// to; Escape gives the bar back without zooming.
TEST_F(ZoomFitTest, TheZoomToolHoldsTheOptionBarUntilItsClickAndShowsTheStep) {
    constexpr int kZoomTool = 923;
    constexpr int kSwapLayers = 7101;
    Zam_CViewArchitecture* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLinkViewAt100(view));
    Zam_COptionBar* bar = frame_->GetOptionBar();
    QComboBox* zoom = bar->GetZoomBox();
    view->ZoomToPercent(200);
    zoom->setCurrentText(QStringLiteral("200%"));
    ASSERT_EQ(zoom->currentText().toStdString(), "200%");

    ASSERT_TRUE(frame_->RouteCommand(kZoomTool));
    EXPECT_FALSE(zoom->isEnabled());
    QTest::keyClick(view->viewport(), Qt::Key_Escape);
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_FLOAT_EQ(view->GetZoom(), 2.0f);

    ASSERT_TRUE(frame_->RouteCommand(kZoomTool));
    EXPECT_FALSE(zoom->isEnabled());
    const QPoint at = view->viewport()->rect().center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(view->viewport(), at + QPoint(10, 5));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(10, 5));
    EXPECT_FLOAT_EQ(view->GetZoom(), 3.0f);
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(zoom->currentText().toStdString(), "300%");
    Screenshot("zoom-tool-step-in-option-bar.png");

    // The view goes while the tool waits (the other layer is chosen): the
    // option bar comes back with it.
    // (At 300 % the tool is off: back to 100 % first.)
    view->ZoomToPercent(100);
    QPointer<Zam_CViewArchitecture> waiting(view);
    ASSERT_TRUE(frame_->RouteCommand(kZoomTool));
    EXPECT_FALSE(zoom->isEnabled());
    ASSERT_TRUE(frame_->RouteCommand(kSwapLayers));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(waiting.isNull());
    EXPECT_TRUE(zoom->isEnabled());
}

}  // namespace zoom_fit_test
