// The programs and distribution panes of the IEC 61499 layer in a layer
// splitter: rows built from box rectangles, the row texts, the two lists
// keeping one top row and selection when driven by keys and the mouse,
// hits on markers, and markers following the horizontal offset.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>

#include "projectmodel/tests/ModelFixture.h"
#include "workbench/archview/Zam_CLayerSplitterWnd.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/archview/Zam_CView1499Distribution.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace {

// Stand-ins for program instances: the lists only keep and compare them.
Zam_CProgram* Instance(int n) { return reinterpret_cast<Zam_CProgram*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }

TEST(DistributionRowTest, CentresOneMarkerPerBoxAndInstancesWithoutBoxSkipped) {
    // Instances 1 and 2 share a box; instance 3 has none; 4 a second box.
    const std::map<Zam_CProgram*, QRect> boxes = {{Instance(1), QRect(QPoint(100, 10), QPoint(140, 60))},
                                                  {Instance(2), QRect(QPoint(100, 10), QPoint(140, 60))},
                                                  {Instance(4), QRect(QPoint(300, 10), QPoint(410, 60))}};
    auto rectOf = [&](Zam_CProgram* p) -> std::optional<QRect> {
        auto found = boxes.find(p);
        return found == boxes.end() ? std::nullopt : std::optional<QRect>(found->second);
    };
    const Zam_DistributionRow row = Zam_BuildDistributionRow({Instance(1), Instance(2), Instance(3), Instance(4)}, rectOf);
    // Centre = left + (right - left) / 2 with right exclusive of the rectangle.
    EXPECT_EQ(row.centres, (std::vector<unsigned>{120, 355}));
    EXPECT_EQ(row.instances, (std::vector<Zam_CProgram*>{Instance(1), Instance(4)}));
    EXPECT_EQ(row.extent, 421);
    EXPECT_EQ(Zam_DistributionRowText("Pump", row.centres), "Pump;120;355");

    const Zam_DistributionRow none = Zam_BuildDistributionRow({Instance(3)}, rectOf);
    EXPECT_TRUE(none.centres.empty());
    EXPECT_EQ(Zam_DistributionRowText("Valve", none.centres), "Valve");

    struct {
        const char* text;
        std::vector<unsigned> centres;
    } texts[] = {{"Pump;120;355", {120, 355}}, {"Pump", {}}, {"Pump;;7", {7}}, {"Pump;x;9", {9}},
                 {"Pump;99999999999", {}}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Zam_DistributionRowCentres(c.text), c.centres);
    }
}

TEST(LayerSplitterTest, OutsideASplitterNothingIsFound) {
    zamtest::EnsureApplication();
    QWidget alone;
    auto* child = new QWidget(&alone);
    EXPECT_EQ(Zam_FindLayerSplitter(child), nullptr);
    EXPECT_EQ(Zam_FindLayerSplitter(nullptr), nullptr);
    Zam_CLayerSplitterWnd splitter;
    auto* pane = new QWidget;
    splitter.SetPane(1, 0, pane);
    auto* inner = new QWidget(pane);
    EXPECT_EQ(Zam_FindLayerSplitter(inner), &splitter);
    EXPECT_EQ(splitter.GetPane(1, 0), pane);
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);
    // Without the lists the synchronisations do nothing.
    splitter.SyncLowerLeftFromRight();
    splitter.FollowArchitectureScroll();
    splitter.Reset();
    EXPECT_NE(splitter.GetPane(1, 0), nullptr);
}

class DistributionPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        splitter_ = std::make_unique<Zam_CLayerSplitterWnd>();
        programs_ = new Zam_CView1499Programs;
        distribution_ = new Zam_CView1499Distribution;
        splitter_->SetPane(1, 0, programs_);
        splitter_->SetPane(1, 1, distribution_);
        programs_->Create();
        distribution_->Create();
        splitter_->resize(1000, 620);
        splitter_->setSizes({200, 420});
        static_cast<QSplitter*>(programs_->parentWidget())->setSizes({200, 800});
        splitter_->show();
        for (int i = 0; i < 30; ++i) {
            const std::vector<unsigned> centres = {static_cast<unsigned>(40 + 30 * (i % 3)), 355};
            const std::vector<Zam_CProgram*> instances = {Instance(2 * i), Instance(2 * i + 1)};
            for (Zam_CView1499ProgramsDistribution* view : {static_cast<Zam_CView1499ProgramsDistribution*>(programs_),
                                                            static_cast<Zam_CView1499ProgramsDistribution*>(distribution_)})
                view->GetListBox()->AddRow("Prog" + std::to_string(i), 380, centres, instances);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter_.get()));
    }
    Zam_CListBox1499Distribution* Left() { return programs_->GetListBox(); }
    Zam_CListBox1499Distribution* Right() { return distribution_->GetListBox(); }
    QPoint RowPoint(QListWidget* list, int row, int x) {
        const QRect rect = list->visualItemRect(list->item(row));
        return {x, rect.center().y()};
    }

    std::unique_ptr<Zam_CLayerSplitterWnd> splitter_;
    Zam_CView1499Programs* programs_ = nullptr;
    Zam_CView1499Distribution* distribution_ = nullptr;
};

TEST_F(DistributionPanesTest, BothListsKeepOneSelectionAndTopRow) {
    EXPECT_EQ(Left()->item(0)->text(), "Prog0;40;355");
    // A click in the programs list selects the row in both.
    QTest::mouseClick(Left()->viewport(), Qt::LeftButton, {}, RowPoint(Left(), 1, 20));
    EXPECT_EQ(Left()->currentRow(), 1);
    EXPECT_EQ(Right()->currentRow(), 1);
    // Keys in the distribution list move both, and scroll both to the same top.
    Right()->setFocus();
    for (int i = 0; i < 28; ++i) QTest::keyClick(Right(), Qt::Key_Down);
    EXPECT_EQ(Right()->currentRow(), 29);
    EXPECT_EQ(Left()->currentRow(), 29);
    const int top = Right()->indexAt(QPoint(0, 0)).row();
    EXPECT_GT(top, 0);
    EXPECT_EQ(Left()->indexAt(QPoint(0, 0)).row(), top);
    QTest::keyClick(Left(), Qt::Key_Home);
    EXPECT_EQ(Right()->currentRow(), 0);
    EXPECT_EQ(Right()->indexAt(QPoint(0, 0)).row(), 0);

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    splitter_->grab().save(QString::fromStdString((folder / "distribution-panes.png").string()));
}

TEST_F(DistributionPanesTest, ClicksHitMarkersAndDoubleClickOpensTheInstance) {
    std::vector<Zam_CProgram*> opened;
    QObject::connect(Right(), &Zam_CListBox1499Distribution::instanceOpened,
                     [&](Zam_CProgram* instance) { opened.push_back(instance); });
    struct {
        int x;
        Zam_CProgram* hit;
    } cases[] = {{355, Instance(3)}, {348, Instance(3)}, {362, Instance(3)}, {363, Instance(2)}, {200, Instance(2)},
                 {40, Instance(2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        QTest::mouseClick(Right()->viewport(), Qt::LeftButton, {}, RowPoint(Right(), 1, c.x));
        EXPECT_EQ(Right()->GetHitInstance(), c.hit);
    }
    // Scrolled by 100: the marker at 355 is now under x = 255.
    Right()->SetHorizontalOffset(100);
    QTest::mouseClick(Right()->viewport(), Qt::LeftButton, {}, RowPoint(Right(), 1, 255));
    EXPECT_EQ(Right()->GetHitInstance(), Instance(3));
    QTest::mouseDClick(Right()->viewport(), Qt::LeftButton, {}, RowPoint(Right(), 1, 255));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], Instance(3));
    // The programs list always gives the row's first instance.
    QTest::mouseClick(Left()->viewport(), Qt::LeftButton, {}, RowPoint(Left(), 2, 100));
    EXPECT_EQ(Left()->GetHitInstance(), Instance(4));
}

TEST_F(DistributionPanesTest, MarkersFollowTheOffsetAndHideOutsideTheRow) {
    // Whether a marker (icon 535, a block with a green body) shows at x in
    // the first row.
    auto markerAt = [&](int x) {
        const QImage image = Right()->viewport()->grab().toImage();
        const QPoint point = RowPoint(Right(), 0, x);
        for (int y = point.y() - 4; y <= point.y() + 4; ++y)
            if (image.pixelColor(x, y) == QColor(150, 200, 170)) return true;
        return false;
    };
    const int width = Right()->viewport()->width();
    ASSERT_GT(width, 400);
    EXPECT_TRUE(markerAt(355));
    EXPECT_TRUE(markerAt(40));
    EXPECT_FALSE(markerAt(200));
    Right()->SetHorizontalOffset(30);
    Right()->RedrawMarkers();
    EXPECT_FALSE(markerAt(355));
    EXPECT_TRUE(markerAt(325));
    // Moved right: still inside the row it shows, past its right end not.
    Right()->SetHorizontalOffset(355 - (width - 20));
    EXPECT_TRUE(markerAt(width - 20));
    Right()->SetHorizontalOffset(355 - (width - 3));
    EXPECT_FALSE(markerAt(width - 3));
}

// The hardware view above the distribution list: each follows the other's
// horizontal scroll.
class DistributionUnderViewTest : public zam_test::ModelFixture {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ModelFixture::SetUp();
    }
    void TearDown() override {
        splitter_.reset();
        if (document_) document_->OnCloseDocument();
        document_.reset();
        ModelFixture::TearDown();
    }
    std::unique_ptr<Zam_CDocArchitecture> document_;
    std::unique_ptr<Zam_CLayerSplitterWnd> splitter_;
};

TEST_F(DistributionUnderViewTest, MarkersScrollWithTheArchitectureView) {
    ASSERT_NE(Open(MakeProject("Prj")), nullptr);
    document_ = std::make_unique<Zam_CDocArchitecture>(structure_.get(), "PC.me");
    ASSERT_EQ(document_->OnNewDocument(), 1);
    splitter_ = std::make_unique<Zam_CLayerSplitterWnd>();
    auto* hardware = new Zam_CViewArchiHard(*document_);
    auto* distribution = new Zam_CView1499Distribution;
    splitter_->SetPane(0, 1, hardware);
    splitter_->SetPane(1, 1, distribution);
    distribution->Create();
    hardware->OnInitialUpdate();
    splitter_->resize(900, 600);
    splitter_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter_.get()));
    Zam_CListBox1499Distribution& list = *distribution->GetListBox();
    list.AddRow("Pump", 3000, {120, 2500}, {Instance(1), Instance(2)});
    QCoreApplication::processEvents();
    ASSERT_GT(distribution->GetListScrollWidth(), 1000);

    // The list scrolled by its bar: the view above goes along, and the
    // markers with it.
    list.horizontalScrollBar()->setValue(700);
    EXPECT_EQ(distribution->GetListScrollPos(), 700);
    EXPECT_EQ(hardware->horizontalScrollBar()->value(), 700);
    EXPECT_EQ(list.GetHorizontalOffset(), 700);
    // The view scrolled: the markers follow.
    hardware->horizontalScrollBar()->setValue(300);
    EXPECT_EQ(list.GetHorizontalOffset(), 300);

    // Outside a splitter the view scrolls alone.
    Zam_CViewArchiHard alone(*document_);
    alone.OnInitialUpdate();
    alone.resize(200, 200);
    alone.horizontalScrollBar()->setRange(0, 500);
    alone.horizontalScrollBar()->setValue(150);
    EXPECT_EQ(list.GetHorizontalOffset(), 300);
}

}  // namespace
