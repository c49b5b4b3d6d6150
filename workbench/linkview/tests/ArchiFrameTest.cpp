// The architecture frames and the layer bar: the two layouts, the combo box
// switching both frames, "Swap Layers", the frame titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>

#include "controls/Bosk/Bosk.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"

namespace archi_frame_test {

// The view of a frame: a plain architecture pane of the document.
Zam_CArchiFrame::ViewFactory PaneOfKind(uint16_t kind) {
    // The kind is captured by value because the factory is called after PaneOfKind has returned.
    return [kind](Zam_CDocArchitecture& document, QWidget* parent) -> QWidget* {
        return new Zam_CArchitecturePane(document, kind, parent);
    };
}

// Puts one hardware frame and one link frame into the main window's MDI area and connects the
// layer bar to both through it. The application is the first member because the widgets after it
// need a running QApplication.
class ArchiFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        main_.GetMdiArea()->addSubWindow(hardware_);
        main_.GetMdiArea()->addSubWindow(link_);
        ASSERT_TRUE(hardware_->OnCreateClient(PaneOfKind(0)));
        ASSERT_TRUE(link_->OnCreateClient(PaneOfKind(1)));
        hardware_->show();
        link_->show();
        ASSERT_TRUE(bar_.Create(&main_));
        bar_.SetSources([this] { return &document_; }, [this] { return main_.GetMdiArea(); });
    }
    void TearDown() override {
        // The frames go before the members they refer to, document and main window, are destroyed.
        // A test that deletes a frame itself must set its pointer to null.
        delete hardware_;
        delete link_;
    }
    static void Pump() {
        // Several rounds, so that events posted while one round runs are handled in a later one.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    QApplication& application_ = zamtest::EnsureApplication();
    Zam_CDocArchitecture document_{nullptr, "pc.user"};
    CSpawnMDIFrameWnd main_;
    Zam_CFrameHard* hardware_ = new Zam_CFrameHard(document_, PaneOfKind(0));
    Zam_CFrameLink* link_ = new Zam_CFrameLink(document_, PaneOfKind(1));
    Zam_CArchiLayerBar bar_;
};

// Goes from the base layer to the 61499 layer, repeats the same layer, then swaps back and forth,
// checking that frames, combo box and the document's view lists agree after the steps.
TEST_F(ArchiFrameTest, ComboSwitchesBothFramesAndSwapTogglesBack) {
    ASSERT_EQ(bar_.GetCombo()->count(), 2);
    EXPECT_EQ(bar_.GetCombo()->currentText().toStdString(), "Base Layer");
    EXPECT_EQ(bar_.GetCombo()->itemText(1).toStdString(), "61499 Layer");
    EXPECT_FALSE(hardware_->HasSplitter());

    bar_.GetCombo()->setCurrentIndex(1);
    Pump();
    // The casts give both frames one pointer type, without which the braced list has no common
    // element type.
    for (Zam_CArchiFrame* frame :
         {static_cast<Zam_CArchiFrame*>(hardware_), static_cast<Zam_CArchiFrame*>(link_)}) {
        ASSERT_TRUE(frame->HasSplitter());
        EXPECT_NE(qobject_cast<Zam_CBlankView*>(frame->GetPane(0, 0)), nullptr);
        EXPECT_EQ(frame->GetActiveArchitectureWidget(), frame->GetPane(0, 1));
    }
    // The document knows only the views shown now: one of each kind.
    ASSERT_EQ(document_.GetHardwareViews().size(), 1u);
    ASSERT_EQ(document_.GetLinkViews().size(), 1u);
    // The observer is cast to QWidget first, since the two base parts of a view need not share one
    // address.
    EXPECT_EQ(dynamic_cast<QWidget*>(document_.GetLinkViews()[0]), link_->GetPane(0, 1));
    EXPECT_FALSE(Zam_CArchiFrame::IsSwitchingLayout());

    // The same layer again rebuilds nothing.
    QWidget* pane = link_->GetPane(0, 1);
    // Called directly, because setting the combo box to the index it already has emits no change
    // signal.
    bar_.OnLayerChange();
    Pump();
    EXPECT_EQ(link_->GetPane(0, 1), pane);

    bar_.SwapLayers();
    Pump();
    EXPECT_EQ(bar_.GetCombo()->currentIndex(), 0);
    EXPECT_FALSE(hardware_->HasSplitter());
    EXPECT_FALSE(link_->HasSplitter());
    // Without a splitter the view is the frame's own widget, no longer a pane at (0, 1).
    EXPECT_EQ(dynamic_cast<QWidget*>(document_.GetLinkViews()[0]), link_->widget());
    EXPECT_EQ(document_.GetLinkViews().size(), 1u);

    bar_.SwapLayers();
    Pump();
    EXPECT_EQ(bar_.GetCombo()->currentIndex(), 1);
    EXPECT_TRUE(hardware_->HasSplitter());
}

TEST_F(ArchiFrameTest, LayerChangeWithoutBothViewsDoesNothing) {
    delete link_;
    // Keeps TearDown from deleting the frame a second time.
    link_ = nullptr;
    bar_.GetCombo()->setCurrentIndex(1);
    Pump();
    // The hardware frame is still there, yet it must not switch alone: the two layouts change
    // together or not at all.
    EXPECT_FALSE(hardware_->HasSplitter());
    EXPECT_EQ(bar_.GetCombo()->currentIndex(), 1);  // the combo keeps its entry
}

TEST(ArchiFrameTitle, DocumentTitleThenFrameKindCutTo515) {
    EXPECT_EQ(Zam_MakeFrameTitle("P1 (*  *)", 868), "P1 (*  *) - Link architecture");
    EXPECT_EQ(Zam_MakeFrameTitle("P1", 869), "P1 - Hardware architecture");
    // 600 letters and the 20 characters of " - Link architecture" would make 620, so the limit
    // covers the whole title.
    EXPECT_EQ(Zam_MakeFrameTitle(std::string(600, 'x'), 868).size(), 515u);
}

}  // namespace archi_frame_test
