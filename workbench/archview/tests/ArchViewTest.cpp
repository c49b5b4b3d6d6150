// The architecture views on a small project built with the model's own
// operations: two configurations, three resources, one network and two
// connections. The hardware view's boxes, lines, plugs and tree labels at
// the model's positions times the zoom; zooming; moving a box with the
// mouse; dragging programs between resource trees (move, copy with Ctrl,
// refused on a resource locked by another user); the single-resource view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "projectmodel/tests/ModelFixture.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/archview/Zam_CViewSingleRes.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/archview/Zam_Icons.h"
#include "workbench/archview/Zam_LabelEdit.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace archview_test {

// A view of resource boxes, one per resource, with their trees (the link
// views' way of showing resources, reduced to what the drags need).
class ResourceBoxesView : public Zam_CViewArchitecture {
public:
    // Registers as a link view, which is why the undo in the level-moving test below names
    // ZAM_VIEW_LINK.
    explicit ResourceBoxesView(Zam_CDocArchitecture& document)
        : Zam_CViewArchitecture(document, ZAM_VIEW_LINK) {}
    // A resource gets its box first; titles, groups and programs then go into the tree of the box
    // that belongs to their resource. An element whose resource has no box is passed over here and
    // still handed to the base class.
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override {
        if (auto* resource = dynamic_cast<Zam_CResource*>(element);
            resource && kind == ZAM_TYPE_RESOURCE) {
            AddItem(new Zam_CDlgResource(resource, this));
        } else if (kind == ZAM_TYPE_TITLE || kind == ZAM_TYPE_VARIABLE_GROUP ||
                   kind == ZAM_TYPE_PROGRAM) {
            if (auto* box = Box(element->GetResource()))
                box->GetResourceTree().InsertElement(element);
        }
        return Zam_CViewArchitecture::OnElementAdded(kind, element);
    }
    // The tree item goes before the base class hears of the removal. A missing box is no error, as
    // a resource may have none in this view.
    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override {
        if (auto* box = Box(element->GetResource())) box->GetResourceTree().RemoveElement(element);
        return Zam_CViewArchitecture::OnElementRemoved(kind, element);
    }
    // Null when the resource has no box in this view or when the box found is of another kind, so
    // callers test the result before using it.
    Zam_CDlgResource* Box(Zam_CProjectElement* resource) const {
        return dynamic_cast<Zam_CDlgResource*>(FindBox(resource));
    }
};

// The region painted in a view's window while it lives.
struct PaintedRegion : QObject {
    // Filters the viewport's events for as long as the object lives. It holds a reference to the
    // view, so it has to be destroyed before the view is.
    explicit PaintedRegion(Zam_CViewArchitecture& view) : m_view(view) { m_view.viewport()->installEventFilter(this); }
    ~PaintedRegion() override { m_view.viewport()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Paint regions are added up over all paint events and are in window coordinates, so
        // points to compare with them must go through ViewToClient first.
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the viewport, so that the view still paints as
        // usual.
        return false;
    }
    QRegion region;

private:
    Zam_CViewArchitecture& m_view;
};

// Opens one project in one document and shows views on it. Build fills in the element pointers,
// Show adds views that the fixture owns, and the static helpers turn tree items and boxes into the
// view pixels that the simulated mouse needs.
class ArchViewTest : public zam_test::ModelFixture {
protected:
    static constexpr const char* kUser = "PC.me";

    void SetUp() override {
        zamtest::EnsureApplication();
        ModelFixture::SetUp();
    }
    // Taken down against the order of building: the views refer to the document, and the document
    // was given the model structure that the base fixture keeps. Closing the document comes before
    // destroying it. Build may have stopped early, so the document may be null.
    void TearDown() override {
        views_.clear();
        if (document_) document_->OnCloseDocument();
        document_.reset();
        ModelFixture::TearDown();
    }

    // Opens the project in a document and builds the fixture's elements;
    // `lockedByOther`: Resource1 belongs to another workbench.
    void Build(bool lockedByOther = false) {
        const std::string folder = MakeProject("Prj");
        // Written into the database before the project is opened, so that the model reads the
        // foreign owner when it loads the resource.
        if (lockedByOther) Sql(folder, "UPDATE [Resources] SET [UserName] = 'OTHER.you'");
        ASSERT_NE(Open(folder), nullptr);
        document_ = std::make_unique<Zam_CDocArchitecture>(structure_.get(), kUser);
        ASSERT_EQ(document_->OnNewDocument(), 1);
        project_ = document_->GetProject();
        config1_ = project_->FindConfig("Config1");
        ASSERT_NE(config1_, nullptr);
        // The search returns a general project element; the cast gives null, and the assertion
        // stops Build, if what it finds is not a resource.
        resource1_ =
            dynamic_cast<Zam_CResource*>(project_->FindElement("Resource1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource1_, nullptr);
        // The comment makes Resource1 show as "Resource1 (* c *)", while the other resources have
        // none; the label tests rely on this difference. The null first argument leaves the name
        // as it was.
        const std::string comment = "c";
        resource1_->Modify(nullptr, &comment);
        const Zam_SPoint configPoint{320, 40};
        config2_ = project_->AddConfig(&configPoint);
        ASSERT_NE(config2_, nullptr);
        // Config1 is put at (40, 40) and Config2 was added at (320, 40), both in document units.
        // The tests multiply these numbers by the zoom to get the places they expect.
        config1_->GetGraphLayout().x = 40;
        config1_->GetGraphLayout().y = 40;
        // Resource2 joins Resource1 in Config1 and Resource3 stands alone in Config2. Their
        // numbers follow the order of adding, hence labels such as "2:Resource2" and
        // "3:Resource3".
        resource2_ = project_->AddResource({60, 300}, config1_);
        resource3_ = project_->AddResource({340, 300}, config2_);
        ASSERT_TRUE(resource2_ && resource3_);
        // The network line lies at height 200, below both boxes, so both plugs hang down from
        // their boxes.
        const Zam_SPoint networkPoint{0, 200};
        network_ = project_->AddNetwork(&networkPoint);
        // The last argument is the plug's distance from its box's left edge: Config1's plug stands
        // at 40 + 20 = 60 and Config2's at 320 + 40 = 360.
        ASSERT_NE(project_->AddConnect(config1_, network_, 20), nullptr);
        ASSERT_NE(project_->AddConnect(config2_, network_, 40), nullptr);
    }

    template <class View>
    View& Show() {
        // The size is set before the first update so that the view lays itself out for a known
        // window. The reference returned stays good until views_ is cleared; several views may be
        // shown on the same document at once.
        auto view = std::make_unique<View>(*document_);
        view->resize(800, 500);
        view->OnInitialUpdate();
        view->show();
        View& shown = *view;
        views_.push_back(std::move(view));
        return shown;
    }

    // Entry 0 of the item list is kept empty, so the first configuration has index 1. An index
    // past the end makes at() throw, and an item of another kind gives null.
    static Zam_CDlgConfig* ConfigBox(Zam_CViewArchiHard& view, size_t index) {
        return dynamic_cast<Zam_CDlgConfig*>(view.GetItems().at(index));
    }
    // Takes the top level alone; items nested below a root are left out.
    static std::vector<std::string> RootLabels(const Zam_CTreeCtrl& tree) {
        std::vector<std::string> labels;
        for (const auto& item : tree.GetRoots()) labels.push_back(item->text);
        return labels;
    }
    // Presses at a point of the view pixels of the item's tree and drags to
    // another view pixel of a view.
    static void Drag(Zam_CViewArchitecture& from, QPoint start, Zam_CViewArchitecture& to,
                     QPoint end, Qt::KeyboardModifiers modifiers = {}) {
        // Start and end are view pixels and are converted by the view they belong to, as the two
        // views may be scrolled differently. The modifiers go with the press and the release;
        // QTest's mouse move takes none, so Ctrl counts here through those two events.
        QTest::mousePress(from.viewport(), Qt::LeftButton, modifiers, from.ViewToClient(start));
        QTest::mouseMove(from.viewport(), from.ViewToClient(start + QPoint(12, 12)));
        QTest::mouseMove(to.viewport(), to.ViewToClient(end));
        QTest::mouseRelease(to.viewport(), Qt::LeftButton, modifiers, to.ViewToClient(end));
    }
    // The view-pixel centre of the element's label in its box's tree.
    static QPoint TreePoint(Zam_CBoxItem& box, Zam_CProjectElement* element) {
        // The result lies 20 pixels right of and 8 below the item's top left corner, which falls
        // on the label's row. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value; an element without an item gives (0, 0).
        Zam_CTreeCtrl::Item* item = box.GetTree().FindItem(element);
        EXPECT_NE(item, nullptr);
        if (!item) return {};
        // An item under a closed parent has no visible row, so all its ancestors are opened first.
        // This changes the tree: a point taken earlier from the same tree may be out of date
        // afterwards.
        for (auto* parent = item->parent; parent; parent = parent->parent) parent->expanded = true;
        return box.TreeRect().topLeft() + box.GetTree().ItemRect(item).topLeft() + QPoint(20, 8);
    }

    std::unique_ptr<Zam_CDocArchitecture> document_;
    // Declared after the document, so that the views would also be destroyed first by the order of
    // members alone.
    std::vector<std::unique_ptr<Zam_CViewArchitecture>> views_;
    // These point into the model that Build opened and own nothing. A test that closes the project
    // and opens it again must not use them from then on.
    Zam_CProject* project_ = nullptr;
    Zam_CConfiguration* config1_ = nullptr;
    Zam_CConfiguration* config2_ = nullptr;
    Zam_CResource* resource1_ = nullptr;
    Zam_CResource* resource2_ = nullptr;
    Zam_CResource* resource3_ = nullptr;
    Zam_CNetwork* network_ = nullptr;
};

// Checks that the view derives its pixels from the model at every zoom step and never writes them
// back, then tries the zoom action and tool, a selection by click and a picture of the result.
TEST_F(ArchViewTest, HardwareViewShowsBoxesLinesAndPlugsAtTheModelPositionsAtEveryZoom) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    // Two boxes and the empty entry 0 make three.
    ASSERT_EQ(view.GetItems().size(), 3u);
    EXPECT_EQ(ConfigBox(view, 1)->GetElement(), config1_);
    EXPECT_EQ(ConfigBox(view, 2)->GetElement(), config2_);
    EXPECT_EQ(RootLabels(ConfigBox(view, 1)->GetTree()),
              (std::vector<std::string>{"1:Resource1 (* c *)", "2:Resource2"}));
    EXPECT_EQ(RootLabels(ConfigBox(view, 2)->GetTree()), (std::vector<std::string>{"3:Resource3"}));
    ASSERT_EQ(view.GetLines().size(), 4u);  // one network line, two connections
    auto* line = view.FindNetworkLine(network_);
    ASSERT_NE(line, nullptr);

    struct Case {
        int percent;
    };
    // The list ends at 100 again to show that rounding at the other zooms leaves no trace.
    for (const Case c : {Case{100}, Case{50}, Case{200}, Case{100}}) {
        SCOPED_TRACE(c.percent);
        view.ZoomToPercent(c.percent);
        const float zoom = c.percent / 100.0f;
        EXPECT_FLOAT_EQ(view.GetZoom(), zoom);
        EXPECT_EQ(view.GetCurrentAction(), nullptr);
        // At 50 % this gives (20, 20) for Config1, (160, 20) for Config2 and 100 for the line; at
        // 200 % it gives (80, 80), (640, 80) and 400.
        EXPECT_EQ(ConfigBox(view, 1)->GetRect().topLeft(), QPoint(int(40 * zoom), int(40 * zoom)));
        EXPECT_EQ(ConfigBox(view, 2)->GetRect().topLeft(), QPoint(int(320 * zoom), int(40 * zoom)));
        EXPECT_EQ(line->GetRect().top(), int(200 * zoom));
        int plugs = 0;
        for (Zam_CGraphItem* item : view.GetLineItems()) {
            auto* plug = dynamic_cast<Zam_CGraphConnect*>(item);
            if (!plug) continue;
            ++plugs;
            auto* connection = static_cast<Zam_CConnection*>(plug->GetElement());
            const QRect box = view.FindBox(connection->GetConfigurationEnd())->GetRect();
            EXPECT_EQ(plug->GetBox(), view.FindBox(connection->GetConfigurationEnd()));
            // The plug's offset is scaled by itself and then added to the box's edge in pixels: at
            // 200 % Config2's plug stands at 640 + 80 = 720.
            EXPECT_EQ(plug->GetRect().left(), box.left() + int(connection->GetIndex() * zoom));
            EXPECT_EQ(plug->GetOrientation(), 1);  // the boxes lie above the line
        }
        EXPECT_EQ(plugs, 2);
        // Zooming never moves what the model keeps.
        EXPECT_FLOAT_EQ(config1_->GetGraphLayout().x, 40.0f);
        EXPECT_FLOAT_EQ(config2_->GetGraphLayout().x, 320.0f);
        EXPECT_FLOAT_EQ(network_->GetGraphLayout().position, 200.0f);
    }

    // The zoom action's own steps: 100 % → 175 % → 300 %, then no further
    // (the option bar is told of each step); down from 100 % to 50 %.
    std::vector<int> shown;
    QObject::connect(&view, &Zam_CViewArchitecture::zoomChanged,
                     [&shown](int percent) { shown.push_back(percent); });
    view.GetZoomAction()->ZoomIn();
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.75f);
    view.GetZoomAction()->ZoomIn();
    // At the top step the action reports failure and sends no signal, which is why the list
    // checked below holds two values for three calls.
    EXPECT_FALSE(view.GetZoomAction()->ZoomIn());
    EXPECT_FLOAT_EQ(view.GetZoom(), 3.0f);
    EXPECT_EQ(shown, (std::vector<int>{175, 300}));
    // Back to full size so that zooming out is measured from 100 % and not from the 300 % just
    // reached.
    view.SetZoomFactor(1.0f);
    EXPECT_TRUE(view.GetZoomAction()->ZoomOut());
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.5f);
    view.ZoomToPercent(100);
    // The zoom tool waits for its click (Escape ends it without zooming);
    // another zoom request is ignored meanwhile.
    view.ZoomCommand(Zam_CZoom::kTool);
    // The cast brings both pointers to the common base type, as the comparison is between an
    // action and the zoom action derived from it.
    EXPECT_EQ(view.GetCurrentAction(), static_cast<Zam_CPA*>(view.GetZoomAction()));
    view.ZoomToPercent(50);
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.0f);
    QTest::keyClick(view.viewport(), Qt::Key_Escape);
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    view.ZoomCommand(Zam_CZoom::kTool);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, {120, 60});
    // The click takes the same step as ZoomIn, from 1 to 1.75, and ends the tool.
    EXPECT_FLOAT_EQ(view.GetZoom(), 1.75f);
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    EXPECT_FLOAT_EQ(config1_->GetGraphLayout().x, 40.0f);
    // Zooming at a clicked point may leave the view scrolled, so zoom and scroll are both put back
    // before tree items are looked up and clicked.
    view.ZoomToPercent(100);
    view.ScrollToPosition({0, 0});

    // A click on a tree item selects it: the document's selected element.
    view.show();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.ViewToClient(TreePoint(*ConfigBox(view, 1), resource2_)));
    // Two levels of selection: the box is the document's selected item, and the element picked in
    // that box's tree is the selected element.
    EXPECT_EQ(document_->GetSelectedItem(), ConfigBox(view, 1));
    EXPECT_EQ(document_->GetSelectedElement(), resource2_);

    // The picture of the view.
    const QImage image = view.grab().toImage();
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "hardware-view.png").string()), "PNG"));
    // Every third pixel in both directions is enough to tell a drawn view from a blank one; more
    // than eight colours means that boxes, captions and icons left their marks.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
}

TEST_F(ArchViewTest, ConfigurationsInsertedWithoutAPlaceStandWhereNoBoxStands) {
    Build();
    // Config2 is widened: the next box goes beside it, not on top of it.
    config2_->GetGraphLayout().expandedWidth = 400;
    // Two are added in a row, so the second must also avoid the place just given to the first and
    // not merely the boxes Build made.
    Zam_CConfiguration* third = project_->AddConfig(nullptr);
    Zam_CConfiguration* fourth = project_->AddConfig(nullptr);
    ASSERT_TRUE(third && fourth);
    auto& view = Show<Zam_CViewArchiHard>();
    std::vector<QRect> boxes;
    // The cast passes over the empty entry 0 as well as anything that is no configuration box.
    for (Zam_CGraphItem* item : view.GetItems())
        if (auto* box = dynamic_cast<Zam_CDlgConfig*>(item)) boxes.push_back(box->BoxRect());
    ASSERT_EQ(boxes.size(), 4u);
    // Starting j behind i compares each pair once: six pairs for four boxes.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
    // At the height of the topmost box.
    EXPECT_EQ(third->GetGraphLayout().y, 40.0f);
}

TEST_F(ArchViewTest, SelectedItemsShowTheirStatusInTheMainFrame) {
    Build();
    Zam_CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(env_.Path("Zam.ini")));
    auto view = std::make_unique<Zam_CViewArchiHard>(*document_);
    Zam_CViewArchiHard* shown = view.get();
    // The frame becomes the view's owner, hence release() and no entry in views_. The frame is
    // local and goes at the end of the test, taking the view along before TearDown closes the
    // document.
    frame.setCentralWidget(view.release());
    shown->OnInitialUpdate();
    document_->SelectItem(ConfigBox(*shown, 2));
    // Config2 has no comment, yet the comment marks are shown, with two spaces between them and
    // one behind.
    EXPECT_EQ(frame.GetStatusText(1), "Config2 (*  *) ");
    document_->DeselectItem();
    EXPECT_EQ(frame.GetStatusText(1), "");
    // Under version control the text ends with the element's state.
    Zam_CConfiguration* config2 = dynamic_cast<Zam_CConfiguration*>(ConfigBox(*shown, 2)->GetElement());
    ASSERT_NE(config2, nullptr);
    document_->SetVersionControlEnabled(true);
    // Status 0 comes last and must give no suffix, which shows that the text of the step before
    // does not linger.
    for (const auto& [status, suffix] : {std::pair{2, " - Up to date"}, {1, " - Locally modified"}, {0, ""}}) {
        SCOPED_TRACE(status);
        config2->SetVSCStatus(static_cast<uint16_t>(status), 0, 0);
        // The box is selected already. Selecting it again deselects and reselects it, which is
        // what brings the new status into the frame's text.
        document_->SelectItem(ConfigBox(*shown, 2));
        EXPECT_EQ(frame.GetStatusText(1), std::string("Config2 (*  *) ") + suffix);
    }
    document_->DeselectItem();
    document_->SetVersionControlEnabled(false);
    // Hide Bitmaps goes into the main frame: a new view takes the choice.
    ASSERT_FALSE(frame.GetShowBitmaps());
    // The command is a toggle: the first call turns the pictures on and the second, further down,
    // off again.
    EXPECT_TRUE(shown->OnViewCommand(7094));
    EXPECT_TRUE(frame.GetShowBitmaps());
    // A view made for this line alone; it has to take the setting from the frame, since nobody
    // gave it the command.
    EXPECT_TRUE(Zam_CViewArchiHard(*document_).IsShowBitmaps());
    EXPECT_TRUE(shown->OnViewCommand(7094));
    EXPECT_FALSE(frame.GetShowBitmaps());
}

TEST_F(ArchViewTest, DraggingABoxCaptionMovesTheConfigurationInDocumentUnits) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    // The drag is made at 200 % so that pixels and document units differ and a missing division by
    // the zoom would show.
    view.ZoomToPercent(200);
    Zam_CDlgConfig* box = ConfigBox(view, 1);
    const QPoint caption = box->CaptionRect().center();
    // A box not yet selected starts a connection, released on itself it is
    // selected; a selected box moves under its caption.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(caption));
    ASSERT_TRUE(box->IsSelected());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(caption));
    EXPECT_EQ(view.GetCurrentAction(), static_cast<Zam_CPA*>(view.GetMoveAction()));
    QTest::mouseMove(view.viewport(), view.ViewToClient(caption + QPoint(30, 10)));
    QTest::mouseMove(view.viewport(), view.ViewToClient(caption + QPoint(61, 21)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.ViewToClient(caption + QPoint(61, 21)));
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
    // 61 × 21 view pixels at 200 %: 30.5 × 10.5 document units.
    EXPECT_FLOAT_EQ(config1_->GetGraphLayout().x, 40.0f + 30.5f);
    EXPECT_FLOAT_EQ(config1_->GetGraphLayout().y, 40.0f + 10.5f);
    // The finished drag can be undone in the hardware view.
    EXPECT_EQ(project_->CanUndoHard(), 1);
    // Plugs of one network stay 16 pixels apart: Config2's plug (x 360)
    // dropped 10 pixels from Config1's (x 60 + 30) puts the box back; at 16
    // it stays.
    view.ZoomToPercent(100);
    // Selects the box with a click before pressing again, since a caption moves its box only once
    // the box is selected. The start point is read anew for each drag, because the drag before may
    // have moved the box.
    const auto dragCaption = [&](Zam_CDlgConfig* box, int dx) {
        const QPoint from = box->CaptionRect().center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(from));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(from));
        QTest::mouseMove(view.viewport(), view.ViewToClient(from + QPoint(dx / 2, 0)));
        QTest::mouseMove(view.viewport(), view.ViewToClient(from + QPoint(dx, 0)));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                            view.ViewToClient(from + QPoint(dx, 0)));
    };
    // Moves the plug from 360 to 100. Config1's plug stands at about 90 by now, so the gap is 10,
    // less than 16, and the box goes back to 320.
    dragCaption(ConfigBox(view, 2), -(360 - 100));
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().x, 320.0f);
    EXPECT_EQ(ConfigBox(view, 2)->GetRect().left(), 320);
    // Here the plug ends at 106, a gap of 16, which is just enough: the box stays at 320 - 254 =
    // 66.
    dragCaption(ConfigBox(view, 2), -(360 - 106));
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().x, 320.0f - 254.0f);
    dragCaption(ConfigBox(view, 2), 254);
    // The other box stayed; a rubber band around both marks both.
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().x, 320.0f);
    view.ZoomToPercent(100);
    // The press at (5, 5) hits the background. The band ends at height 180, above the network line
    // at 200, so the line is not among the elements counted below.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(view.viewport(), {700, 180});
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, {700, 180});
    EXPECT_TRUE(ConfigBox(view, 1)->IsMarked());
    EXPECT_TRUE(ConfigBox(view, 2)->IsMarked());
    EXPECT_EQ(view.GetCommandElements().size(), 2u);

    // The network line moves by whole document units; dragged out of the
    // window the view scrolls on its own until the pointer comes back, the
    // line kept in sight 20 pixels above the bottom edge at every tick;
    // back in the window the pointer carries it on from there.
    auto* line = view.FindNetworkLine(network_);
    // At x 600 the line is clear of both boxes; 3 pixels below its top edge the pointer is on the
    // line itself.
    const QPoint onLine(600, line->GetRect().top() + 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    ASSERT_TRUE(line->IsSelected());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    QTest::mouseMove(view.viewport(), view.ViewToClient(onLine + QPoint(0, 33)));
    EXPECT_FALSE(view.IsAutoScrollActive());
    // One pixel below the window is enough to start the scrolling.
    QTest::mouseMove(view.viewport(), {400, view.ClientSize().height() + 1});
    EXPECT_TRUE(view.IsAutoScrollActive());
    EXPECT_EQ(view.GetAutoScrollStep(), QPoint(0, 100));
    // Outside the window the pointer's own moves do not move the line.
    EXPECT_EQ(line->GetRect().top(), 233);
    // Called by hand in place of the timer, so the test does not depend on time. One tick scrolls
    // by the step, from 0 to 100.
    view.AutoScrollTick();
    EXPECT_EQ(view.GetScrollPosition().y(), 100);
    EXPECT_EQ(view.ViewToClient(line->GetRect().topLeft()).y(), view.ClientSize().height() - 20);
    // The target is the same point of the view as before, but ViewToClient now takes off the 100
    // scrolled pixels, so it lies elsewhere in the window.
    QTest::mouseMove(view.viewport(), view.ViewToClient(onLine + QPoint(0, 33)));
    EXPECT_FALSE(view.IsAutoScrollActive());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.ViewToClient(onLine + QPoint(0, 33)));
    // After the scrolling the line's top stands at the pointer's own height, 203 + 33 = 236, and
    // no longer 3 pixels above it.
    EXPECT_FLOAT_EQ(network_->GetGraphLayout().position, 236.0f);
    EXPECT_EQ(line->GetRect().top(), 236);
}

// While a network line is dragged its plugs are repainted with it: moved
// 40 pixels down, the stretch of each plug between the old and the new
// place of the line is painted again (the line's own band does not reach it).
TEST_F(ArchViewTest, PlugsArePaintedAgainWhileTheirNetworkLineIsDragged) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    auto* line = view.FindNetworkLine(network_);
    ASSERT_NE(line, nullptr);
    std::vector<Zam_CGraphConnect*> plugs;
    for (Zam_CGraphItem* item : view.GetLineItems())
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item); plug && plug->GetLine() == line)
            plugs.push_back(plug);
    ASSERT_EQ(plugs.size(), 2u);
    const int oldTop = line->GetRect().top();
    // Clicked once to select the line, then pressed again at the same point to begin the drag.
    const QPoint onLine(600, oldTop + 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    // Delivers the repaints still waiting from the click and the press, so that they are not
    // counted for the drag.
    QApplication::processEvents();

    PaintedRegion painted(view);
    QTest::mouseMove(view.viewport(), view.ViewToClient(onLine + QPoint(0, 40)));
    // Paint events are queued by the move; without this call the region would still be empty.
    QApplication::processEvents();
    ASSERT_EQ(line->GetRect().top(), oldTop + 40);
    // 12 pixels below the old top lies between the old place of the line and the new one 40 below,
    // a stretch where just the plug is drawn.
    for (Zam_CGraphConnect* plug : plugs)
        EXPECT_TRUE(painted.region.contains(view.ViewToClient(QPoint(plug->GetRect().center().x(), oldTop + 12))))
            << plug->GetRect().center().x();
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine + QPoint(0, 40)));
}

// A configuration box's plugs follow it: dragged 40 pixels right by its
// caption, the stretch of its plug between the box and the line is painted
// again at the old and the new place; narrowed by its right border, its
// plug stays inside it.
TEST_F(ArchViewTest, PlugsFollowTheirConfigurationBoxWhenItMovesOrNarrows) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    Zam_CDlgConfig* box = ConfigBox(view, 2);
    Zam_CGraphConnect* plug = nullptr;
    // One connection joins Config2 to the network, so at most one plug passes the test.
    for (Zam_CGraphItem* item : view.GetLineItems())
        if (auto* each = dynamic_cast<Zam_CGraphConnect*>(item); each && each->GetBox() == box) plug = each;
    ASSERT_NE(plug, nullptr);
    const int lineTop = view.FindNetworkLine(network_)->GetRect().top();
    const QPoint caption = box->CaptionRect().center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(caption));
    ASSERT_TRUE(box->IsSelected());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(caption));
    QApplication::processEvents();
    // Both are read after the press and before the move, as the places the drag starts from.
    const int oldX = plug->GetRect().center().x();
    const int left = box->GetRect().left();
    {
        PaintedRegion painted(view);
        QTest::mouseMove(view.viewport(), view.ViewToClient(caption + QPoint(40, 0)));
        QApplication::processEvents();
        ASSERT_EQ(box->GetRect().left(), left + 40);
        // Halfway between the box's lower edge and the line, so that neither the repainting of the
        // box nor that of the line covers the point.
        const int stretchY = (box->GetRect().bottom() + lineTop) / 2;
        // The old column must be repainted to wipe the plug away, the new one to draw it.
        for (int x : {oldX, oldX + 40})
            EXPECT_TRUE(painted.region.contains(view.ViewToClient(QPoint(x, stretchY)))) << x;
    }
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(caption + QPoint(40, 0)));

    // The right border dragged left until the box is 30 pixels wide.
    const QRect before = box->BoxRect();
    // One pixel inside the right edge and at half the height, away from the corners, so that a
    // single edge is taken.
    const QPoint edge(before.right() - 1, before.center().y());
    ASSERT_EQ(box->SizingEdgesAt(edge), Zam_CBoxItem::kEdgeRight);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(edge));
    ASSERT_EQ(view.GetSizingBox(), box);
    // The width less 30 is how far the edge has to travel to the left for 30 pixels to remain.
    const QPoint narrow = edge - QPoint(before.width() - 30, 0);
    QTest::mouseMove(view.viewport(), view.ViewToClient(narrow));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(narrow));
    // The plug stood 40 pixels from the box's left edge, which lies outside a box 30 wide, so it
    // has to move to stay within the limits checked below.
    ASSERT_LT(box->BoxRect().width(), 60);
    EXPECT_LE(plug->GetRect().right(), box->BoxRect().right());
    EXPECT_GE(plug->GetRect().left(), box->BoxRect().left());
}

// A resource removed from the project takes its generation-3 application
// folder along, as the generation-3 build names it ("VMO3/Apl/<NAME>"); the
// other resources keep theirs.
TEST_F(ArchViewTest, ARemovedResourceTakesItsGeneration3ApplicationAlong) {
    // The folders are made by hand, since nothing is built here. Resource2 gets one too, to show
    // that removing Resource3 deletes no more than its own. The folder names are the resource
    // names in capitals.
    Build();
    Show<Zam_CViewArchiHard>();
    const std::filesystem::path applications = std::filesystem::path(project_->GetProjectFolder()) / "VMO3" / "Apl";
    for (const char* name : {"RESOURCE2", "RESOURCE3"}) {
        std::filesystem::create_directories(applications / name);
        std::ofstream(applications / name / "APPLI.PPL") << "application";
    }
    project_->Delete(resource3_);
    EXPECT_FALSE(std::filesystem::exists(applications / "RESOURCE3"));
    EXPECT_TRUE(std::filesystem::exists(applications / "RESOURCE2" / "APPLI.PPL"));
}

TEST_F(ArchViewTest, AMovedNetworkLineMarksTheDocumentModifiedAndSaveWritesIt) {
    Build();
    ASSERT_EQ(project_->SaveProject(0, 0, 0, 0, 1, nullptr), 7);
    // Cleared after the first save, so that the flag found set further down can come from the drag
    // alone.
    document_->SetModifiedFlag(0);
    auto& view = Show<Zam_CViewArchiHard>();
    const QPoint onLine(600, view.FindNetworkLine(network_)->GetRect().top() + 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine));
    QTest::mouseMove(view.viewport(), view.ViewToClient(onLine + QPoint(0, 20)));
    QTest::mouseMove(view.viewport(), view.ViewToClient(onLine + QPoint(0, 40)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(onLine + QPoint(0, 40)));
    // At 100 % the 40 pixels are 40 document units, from 200 to 240.
    ASSERT_FLOAT_EQ(network_->GetGraphLayout().position, 240.0f);
    EXPECT_EQ(document_->IsModified(), 1);
    // The save goes through without asking the user anything.
    EXPECT_EQ(document_->SaveProjectDocument(0), Zam_CDocArchitecture::ZAM_SAVE_NO_QUESTION);

    // The same order as in TearDown, with the views before the document. Afterwards the element
    // pointers of the fixture belong to the closed project, so the rest of the test works with the
    // reopened view.
    views_.clear();
    document_->OnCloseDocument();
    document_.reset();
    ASSERT_NE(Open(env_.Path("Projects/Prj")), nullptr);
    document_ = std::make_unique<Zam_CDocArchitecture>(structure_.get(), kUser);
    ASSERT_EQ(document_->OnNewDocument(), 1);
    auto& reopened = Show<Zam_CViewArchiHard>();
    int lines = 0;
    // The list also holds the plugs; the cast lets just network lines through. The counter makes
    // the test fail if no line came back at all, when the loop's own check would never run.
    for (Zam_CGraphItem* item : reopened.GetLineItems()) {
        if (!dynamic_cast<Zam_CGraphNetwork*>(item)) continue;
        ++lines;
        EXPECT_EQ(item->GetRect().top(), 240);
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(ArchViewTest, HardwareViewKeysAndMenus) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    // Ctrl+A marks every box and line; Delete then refuses to take every
    // configuration and deletes nothing.
    Messages().Clear();
    // Sent to the viewport, as the view's mouse and key handling is tested through it throughout
    // this file.
    QTest::keyClick(view.viewport(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(ConfigBox(view, 1)->IsMarked() && ConfigBox(view, 2)->IsMarked());
    EXPECT_EQ(view.GetCommandElements().size(), 5u);  // two boxes, a network, two connections
    QTest::keyClick(view.viewport(), Qt::Key_Delete);
    ASSERT_EQ(Messages().Entries().size(), 1u);
    EXPECT_NE(Messages().Entries().front().text.find("at least one configuration"),
              std::string::npos);
    // The refused command also clears the marks, while the configurations themselves stay
    // undeleted.
    EXPECT_TRUE(view.GetCommandElements().empty());
    EXPECT_FALSE(config2_->IsDeletedState());

    // Right button: the caption gives the box's menu, a tree item the
    // tree's, the background the view's.
    const struct {
        QPoint at;
        int expected;
    } menus[] = {
        {ConfigBox(view, 2)->CaptionRect().center(), 943},
        {TreePoint(*ConfigBox(view, 2), resource3_), 874},
        {QPoint(700, 400), 755},
    };
    for (const auto& menu : menus) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, view.ViewToClient(menu.at),
                                view.viewport()->mapToGlobal(view.ViewToClient(menu.at)));
        QApplication::sendEvent(view.viewport(), &event);
        ASSERT_NE(view.GetLastMenu(), nullptr);
        // Separators and submenus carry no number, and reading one from them gives 0, so they
        // never match.
        bool found = false;
        for (QAction* action : view.GetLastMenu()->actions())
            found |= action->data().toInt() == menu.expected;
        EXPECT_TRUE(found) << menu.expected;
    }
    // Set by the second right click, on the tree item; the third one, on the background, left it
    // alone.
    EXPECT_EQ(document_->GetSelectedElement(), resource3_);

    // Hide Bitmaps (checked at first): a configuration that uses a picture
    // shows it in place of its box once the pictures are shown.
    const std::string picture = env_.Path("red.bmp");
    // 100 by 60 differs from the size of the box, so the size check below tells which of the two
    // the rectangle follows.
    QImage red(100, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
    config1_->SetUseBitmap(1);
    Zam_CDlgConfig* box = ConfigBox(view, 1);
    box->SetBitmapFile(picture);
    EXPECT_EQ(config1_->GetBitmapFile(), picture);
    // The rectangle takes the picture's size as soon as the file is set, although the picture
    // itself is not yet shown.
    EXPECT_EQ(box->GetRect().size(), QSize(100, 60));
    EXPECT_FALSE(box->ShowsPicture());
    EXPECT_TRUE(view.OnViewCommand(7094));
    EXPECT_TRUE(box->ShowsPicture());
    const QPoint centre = view.ViewToClient(box->GetRect().center());
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::red));
    // Config2 was not told to use a picture, so turning pictures on leaves its box as it is.
    EXPECT_FALSE(ConfigBox(view, 2)->ShowsPicture());
}

TEST_F(ArchViewTest, ProgramsDragBetweenResourceTreesMovedOrCopiedWithCtrl) {
    Build();
    auto& view = Show<ResourceBoxesView>();
    Zam_CProjectElement* programs2 = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    Zam_CProjectElement* programs3 = resource3_->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_TRUE(programs2 && programs3);
    // The first argument is the language; 2 is ST.
    Zam_CProgram* program = project_->AddProgram(2, resource2_, programs2, 0, 0);
    ASSERT_NE(program, nullptr);
    const std::string name = program->GetName();
    ASSERT_TRUE(view.Box(resource2_) && view.Box(resource3_));
    Zam_CDlgResource& box2 = *view.Box(resource2_);
    Zam_CDlgResource& box3 = *view.Box(resource3_);

    // With Ctrl: a copy lands in Resource3, the program stays.
    Drag(view, TreePoint(box2, program), view, TreePoint(box3, programs3), Qt::ControlModifier);
    // The drag's state is asked through free functions and not through the view, so it must be
    // clear once the button is released.
    EXPECT_FALSE(Zam_IsTreeDragging());
    EXPECT_EQ(program->GetResource(), resource2_);
    auto copies = Zam_ChildrenOfType<Zam_CProgram>(*programs3, ZAM_TYPE_PROGRAM);
    ASSERT_EQ(copies.size(), 1u);
    // The element in Resource3 is a new one, not the dragged program listed twice.
    EXPECT_NE(copies.front(), program);

    // Ctrl pressed and released during a drag switches to copying and back;
    // Escape ends the drag with nothing changed (pointing at a programs
    // section keeps the program in its group).
    const int32_t group = program->GetPOUGroup();
    // A group set on purpose, so that a drag that touched it would show; the old value is put back
    // once the check is done.
    program->SetPOUGroup(5);
    const QPoint start = box2.TreeRect().topLeft() +
                         box2.GetTree().ItemRect(box2.GetTree().FindItem(program)).topLeft() +
                         QPoint(20, 8);
    // The drag is played by hand here, because the helper would release the button before any key
    // could be pressed.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(start));
    QTest::mouseMove(view.viewport(), view.ViewToClient(TreePoint(box3, programs3)));
    ASSERT_TRUE(Zam_IsTreeDragging());
    EXPECT_EQ(Zam_GetDropNode(), programs3);
    QTest::keyPress(view.viewport(), Qt::Key_Control);
    EXPECT_TRUE(Zam_IsTreeDragCopy());
    QTest::keyRelease(view.viewport(), Qt::Key_Control);
    EXPECT_FALSE(Zam_IsTreeDragCopy());
    QTest::keyClick(view.viewport(), Qt::Key_Escape);
    EXPECT_FALSE(Zam_IsTreeDragging());
    // The release comes after Escape has ended the drag, so it must not drop anything, even though
    // the pointer is over a valid target.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.ViewToClient(TreePoint(box3, programs3)));
    EXPECT_EQ(program->GetResource(), resource2_);
    // The one program is the copy from the first part of the test.
    EXPECT_EQ(Zam_ChildrenOfType<Zam_CProgram>(*programs3, ZAM_TYPE_PROGRAM).size(), 1u);
    EXPECT_EQ(program->GetPOUGroup(), 5);
    program->SetPOUGroup(group);

    // Without: the program moves.
    Drag(view, TreePoint(box2, program), view, TreePoint(box3, programs3));
    bool found = false;
    for (Zam_CProgram* moved : Zam_ChildrenOfType<Zam_CProgram>(*programs3, ZAM_TYPE_PROGRAM))
        if (!moved->IsDeletedState() && moved->GetName().rfind(name.substr(0, 8), 0) == 0)
            found = true;
    EXPECT_TRUE(found);
    // An entry may stay in the source section's list after the move as long as it is in the
    // deleted state.
    for (Zam_CProgram* left : Zam_ChildrenOfType<Zam_CProgram>(*programs2, ZAM_TYPE_PROGRAM))
        EXPECT_TRUE(left->IsDeletedState()) << left->GetName();
    EXPECT_EQ(document_->IsModified(), 1);
}

TEST_F(ArchViewTest, ResourceBoxesCollapseByDoubleClickAndBelowFullZoom) {
    Build();
    auto& view = Show<ResourceBoxesView>();
    Zam_CDlgResource& box = *view.Box(resource2_);
    // Kept for later: the box has to come back to exactly this size after collapsing and after
    // zooming.
    const QSize open = box.BoxRect().size();
    EXPECT_EQ(open, QSize(230, 220));
    EXPECT_FALSE(box.IsCollapsed());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       view.ViewToClient(box.CaptionRect().center()));
    EXPECT_TRUE(box.IsCollapsed());
    EXPECT_EQ(box.BoxRect().height(), Zam_CBoxItem::kCaptionHeight);
    // The box's rectangle is the caption strip alone, while the item's whole rectangle also covers
    // the icon.
    EXPECT_GT(box.GetRect().height(), box.BoxRect().height());  // the big icon below
    // Starts at -1, so that the 0 found afterwards must have been written by Read. The order of
    // arguments is easy to get wrong: y comes before x.
    int display = -1;
    float y, x, width, height, restoreWidth, restoreHeight;
    resource2_->GetGraphResource().Read(display, y, x, width, height, restoreWidth, restoreHeight);
    EXPECT_EQ(display, 0);
    // The open width is kept apart while the box is collapsed; the next double click opens the box
    // to it.
    EXPECT_FLOAT_EQ(restoreWidth, 230.0f);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       view.ViewToClient(box.CaptionRect().center()));
    EXPECT_FALSE(box.IsCollapsed());
    EXPECT_EQ(box.BoxRect().size(), open);

    // Below 100 % every box is a caption strip until opened there; the next
    // zoom closes it again.
    view.ZoomToPercent(50);
    EXPECT_TRUE(box.IsCollapsed());
    EXPECT_EQ(box.BoxRect().height(), Zam_CBoxItem::kCaptionHeight / 2);
    box.OnCaptionDoubleClick();
    EXPECT_FALSE(box.IsCollapsed());
    // Opened at 50 % the box takes half its full size: 115 by 110 pixels.
    EXPECT_EQ(box.BoxRect().size(), open / 2);
    // The same percentage again still counts as a zoom and closes the box.
    view.ZoomToPercent(50);
    EXPECT_TRUE(box.IsCollapsed());
    // At full size the box is open again, since closing it below 100 % did not change what the
    // user had chosen.
    view.ZoomToPercent(100);
    EXPECT_EQ(box.BoxRect().size(), open);
}

// Move to lower and to upper level open a collapsed box first, so that the
// moved program stays in sight in its tree.
TEST_F(ArchViewTest, MovingAProgramALevelOpensItsCollapsedBoxFirst) {
    Build();
    auto& view = Show<Zam_CViewArchiLink>();
    // Boxes open on their own in the active view alone, so the view has to be made active first.
    document_->OnViewActivated(&view);
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    // Two charts are needed: a program moves to a lower level by going under the chart that stands
    // before it.
    Zam_CProgram* first = project_->AddProgram(ZAM_LANGUAGE_SFC, resource2_, programs, 0, 0);
    Zam_CProgram* second = project_->AddProgram(ZAM_LANGUAGE_SFC, resource2_, programs, 0, 0);
    ASSERT_TRUE(first && second);
    // A double click toggles the box, so the returned state is true only if the box was open
    // before. That makes each assertion on it also a check of the step before.
    const auto collapse = [&] {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(box->CaptionRect().center()));
        return box->IsCollapsed();
    };
    // The order matters: 879 puts the second chart under the first, and only from there can 880
    // bring it back up to the section title.
    for (const int command : {879, 880}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(collapse());
        // The box is made the document's selection before the program is picked in its tree,
        // because the command acts on what the document has selected.
        document_->SelectItem(box);
        ASSERT_EQ(box->SelectElement(second), 1);
        ASSERT_TRUE(document_->OnCommand(command));
        EXPECT_FALSE(box->IsCollapsed());
        EXPECT_EQ(second->GetParent(), command == 879 ? static_cast<Zam_CProjectElement*>(first) : programs);
    }
    document_->OnViewActivated(nullptr);
}

// A collapsed box of the active link view opens when a program or a
// variable group of its resource is added, renamed or removed; a resource
// found on the target only can be neither opened nor maximized.
TEST_F(ArchViewTest, ACollapsedBoxOpensWhenItsProgramsChangeAndATargetOnlyResourceKeepsItsStrip) {
    Build();
    auto& view = Show<Zam_CViewArchiLink>();
    document_->OnViewActivated(&view);
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    const auto collapse = [&] {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(box->CaptionRect().center()));
        return box->IsCollapsed();
    };

    // Added, renamed and removed: a program, then a variable group.
    const std::pair<std::function<Zam_CProjectElement*()>, const char*> kinds[] = {
        {[&] { return project_->AddProgram(2 /* ST */, resource2_, programs, 0, 0); }, "RenamedProgram"},
        {[&] { return project_->AddGroup(resource2_); }, "RenamedGroup"}};
    for (const auto& [add, name] : kinds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(collapse());
        // Runs while the box is collapsed, so it is the adding that opens it. Renaming and
        // removing are tried the same way, with the box collapsed again before each.
        Zam_CProjectElement* element = add();
        ASSERT_NE(element, nullptr);
        EXPECT_FALSE(box->IsCollapsed()) << "added";
        ASSERT_TRUE(collapse());
        ASSERT_TRUE(document_->RenameElementTo(element, name, ""));
        EXPECT_FALSE(box->IsCollapsed()) << "renamed";
        ASSERT_TRUE(collapse());
        document_->SelectItem(box);
        ASSERT_EQ(box->SelectElement(element), 1);
        // 816 is the Delete command; it removes the element selected in the box's tree.
        ASSERT_TRUE(document_->OnCommand(816));
        EXPECT_FALSE(box->IsCollapsed()) << "removed";
    }
    // A box of a view that is not the active one stays as it is.
    ASSERT_TRUE(collapse());
    // With no active view, the same call that opened the box above must leave it closed.
    document_->OnViewActivated(nullptr);
    ASSERT_NE(project_->AddProgram(2, resource2_, programs, 0, 0), nullptr);
    EXPECT_TRUE(box->IsCollapsed());
    document_->OnViewActivated(&view);

    // Adds a resource that the project does not define, in Config1, with the name Ghost and the
    // number 9.
    Zam_CResource* ghost = project_->AddUndefinedResource(1, "Config1", "Ghost", 9);
    ASSERT_NE(ghost, nullptr);
    auto* ghostBox = dynamic_cast<Zam_CDlgResource*>(view.FindBox(ghost));
    ASSERT_NE(ghostBox, nullptr);
    ASSERT_TRUE(ghostBox->IsCollapsed());
    const QRect strip = ghostBox->BoxRect();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(ghostBox->CaptionRect().center()));
    EXPECT_TRUE(ghostBox->IsCollapsed());
    EXPECT_EQ(ghostBox->BoxRect(), strip);
    document_->SelectItem(ghostBox);
    EXPECT_FALSE(document_->IsCommandEnabled(ZAM_CMD_MAXIMIZE));
    // Called directly as well, since a disabled command alone would not show that the view itself
    // refuses.
    view.ToggleMaximize();
    EXPECT_FALSE(ghostBox->IsMaximized());
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(view.grab().save(QString::fromStdString((folder / "resource-box-auto-expand.png").string())));
}

TEST_F(ArchViewTest, ADoubleClickOnAProgramOpensItOrSaysWhatIsMissing) {
    Build();
    auto& view = Show<ResourceBoxesView>();
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    Zam_CProgram* program = project_->AddProgram(2 /* ST */, resource2_, programs, 0, 0);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(view.Box(resource2_), nullptr);
    Zam_CDlgResource& box = *view.Box(resource2_);
    // Worked out once and used for both clicks, so that the double click falls on the item that
    // the first click selected.
    const QPoint at = view.ViewToClient(TreePoint(box, program));
    // No language editor and no text editor here: the double click says
    // what is missing instead of doing nothing.
    Messages().Clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(box.GetTree().GetSelectedData(), program);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    // Exactly one message: the double click speaks once, and the single click before it not at
    // all, as the list was cleared ahead of both.
    ASSERT_EQ(Messages().Entries().size(), 1u);
    EXPECT_NE(Messages().Entries().front().text.find("No text editor is set up"), std::string::npos)
        << Messages().Entries().front().text;
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(view.grab().save(QString::fromStdString((folder / "tree-program-double-click.png").string()), "PNG"));
}

TEST_F(ArchViewTest, ChartProgramsMoveOneLevelDownAndUp) {
    Build();
    auto& view = Show<ResourceBoxesView>();
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    // The order in the section is first, second, text, and the checks below depend on it.
    Zam_CProgram* first = project_->AddProgram(ZAM_LANGUAGE_SFC, resource2_, programs, 0, 0);
    Zam_CProgram* second = project_->AddProgram(ZAM_LANGUAGE_SFC, resource2_, programs, 0, 0);
    Zam_CProgram* text = project_->AddProgram(2 /* ST */, resource2_, programs, 0, 0);
    ASSERT_TRUE(first && second && text);
    auto& tree = view.Box(resource2_)->GetResourceTree();
    tree.SelectElement(first);
    EXPECT_EQ(tree.CanMoveToLowerLevel(), 0);  // nothing above it
    tree.SelectElement(text);
    EXPECT_EQ(tree.CanMoveToLowerLevel(), 0);  // not a chart
    tree.SelectElement(second);
    ASSERT_EQ(tree.CanMoveToLowerLevel(), 1);
    tree.MoveToLowerLevel();
    EXPECT_EQ(second->GetParent(), first);
    // The tree has to follow the model: the item of the moved chart hangs under the item of its
    // new parent.
    EXPECT_EQ(tree.FindItem(second)->parent, tree.FindItem(first));
    EXPECT_EQ(document_->IsModified(), 1);
    // Selected once more so that the move back certainly acts on this chart, whose item has
    // changed its place in the tree.
    tree.SelectElement(second);
    tree.MoveToUpperLevel();
    EXPECT_EQ(second->GetParent(), programs);
    // Moved up, a chart lands directly behind its former parent and not at the end, where the text
    // program stands: the distance from first to second is 1.
    const auto& order = programs->GetChildren();
    EXPECT_EQ(std::find(order.begin(), order.end(), second) -
                  std::find(order.begin(), order.end(), first),
              1);
    // Both moves can be undone.
    EXPECT_EQ(project_->Undo(ZAM_VIEW_LINK, 0), 1);
    EXPECT_EQ(second->GetParent(), first);
}

TEST_F(ArchViewTest, ResourceLockedByAnotherUserRefusesDropsAndDrags) {
    Build(true);
    // Shows that the owner written into the database by Build has taken effect; without it the
    // refusals below would prove nothing.
    ASSERT_EQ(resource1_->IsLockedByUser(), 1);
    auto& view = Show<ResourceBoxesView>();
    Zam_CProjectElement* programs1 = resource1_->FindTitleType(ZAM_SECTION_PROGRAMS);
    Zam_CProjectElement* programs2 = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_TRUE(programs1 && programs2);
    Zam_CProgram* program = project_->AddProgram(2, resource2_, programs2, 0, 0);
    ASSERT_NE(program, nullptr);
    // The count before the drops; a refused drop, whether a move or a copy, must leave it the
    // same.
    const size_t before = programs1->GetChildren().size();

    // A drop on the locked resource is refused, moved or copied.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier}}) {
        Drag(view, TreePoint(*view.Box(resource2_), program), view,
             TreePoint(*view.Box(resource1_), programs1), modifiers);
        EXPECT_EQ(programs1->GetChildren().size(), before);
        // The program must also survive at its source: a refused move may not take it out of its
        // own section.
        EXPECT_EQ(program->GetParent(), programs2);
        EXPECT_FALSE(program->IsDeletedState());
    }
    // The locked resource itself cannot be dragged to another
    // configuration: the message names it.
    auto& hardware = Show<Zam_CViewArchiHard>();
    Messages().Clear();
    // Resource1 is dropped on the middle of Config2's tree, a place that would otherwise mean
    // moving it to that configuration.
    Drag(hardware, TreePoint(*ConfigBox(hardware, 1), resource1_), hardware,
         ConfigBox(hardware, 2)->TreeRect().center());
    EXPECT_EQ(resource1_->GetConfiguration(), config1_);
    // Checked before back() is called, which needs a list that is not empty.
    ASSERT_FALSE(Messages().Entries().empty());
    EXPECT_NE(Messages().Entries().back().text.find("Some other user locks the resource Resource1"),
              std::string::npos)
        << Messages().Entries().back().text;
    EXPECT_FALSE(Zam_IsTreeDragging());
}

TEST_F(ArchViewTest, SingleResourceViewShowsItsResourceAsOneMaximizedBox) {
    // The single-resource document of Resource2 (kept as its current one).
    Build();
    // The resources exist just in memory until now; without this save the project opened again
    // below would have no Resource2.
    ASSERT_EQ(project_->SaveProject(0, 0, 0, 0, 1, nullptr), 7);
    document_->OnCloseDocument();
    document_.reset();
    // Passed by its address, so it has to stay alive while the document is built. The resource is
    // named by text because the fixture's pointers belong to the closed project.
    std::string resourceText = "Resource2";
    ASSERT_NE(Open(env_.Path("Projects/Prj")), nullptr);
    document_ = std::make_unique<Zam_CDocSingleRes>(structure_.get(), kUser, &resourceText);
    ASSERT_EQ(document_->OnNewDocument(), 1);
    auto& view = Show<Zam_CViewSingleRes>();
    // The empty entry 0 and the one box.
    ASSERT_EQ(view.GetItems().size(), 2u);
    Zam_CDlgResource* box = view.GetBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetResource()->GetName(), "Resource2");
    EXPECT_TRUE(box->IsMaximized());
    // Maximized means that the box fills the whole window area of the view.
    EXPECT_EQ(box->GetRect().size(), view.ClientSize());
    EXPECT_EQ(document_->GetSelectedItem(), box);
    EXPECT_EQ(document_->GetActiveView(), &view);
    EXPECT_EQ(document_->GetSingleResourceView(), &view);
    for (int id : {865, 832, 888, 987, 797, 925})
        EXPECT_FALSE(document_->IsCommandEnabled(id)) << id;
    // Its menu has no maximizing, cutting or deleting.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, {100, 100},
                                view.viewport()->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(view.viewport(), &menuEvent);
    ASSERT_NE(view.GetLastMenu(), nullptr);
    // In this file's other menus 870 maximizes, 57635 cuts and 816 deletes.
    for (QAction* action : view.GetLastMenu()->actions())
        for (int id : {870, 57635, 816}) EXPECT_NE(action->data().toInt(), id);
    view.GetLastMenu()->hide();

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(view.grab().save(
        QString::fromStdString((folder / "single-resource-view.png").string()), "PNG"));
}

// ---------------------------------------------------------------------------
// Debug states, label editing, menus, icons, border sizing and tool tips

// Sets the application's debug state for a test and puts it back.
class ScopedDebugging {
public:
    // Needs the application object to exist, so a test creates that first; being declared later,
    // this object is then also destroyed first and can still put the old state back.
    explicit ScopedDebugging(int state) : m_nBefore(Zam_GetApp()->GetDebugState()) {
        Zam_GetApp()->SetDebugState(state);
    }
    ~ScopedDebugging() { Zam_GetApp()->SetDebugState(m_nBefore); }

private:
    int m_nBefore;
};

// Reduces a menu to numbers that can be compared in one go: -1 for a submenu, 0 for a separator,
// otherwise the command. The submenu is tested first, because its own action has no command
// number.
std::vector<int> MenuIds(const QMenu& menu) {
    std::vector<int> ids;
    for (QAction* action : menu.actions())
        ids.push_back(action->menu() ? -1 : action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

TEST_F(ArchViewTest, DebugStatesShowInResourceCaptionsAndConfigurationTrees) {
    Build();
    CZamApp app;
    auto& hardware = Show<Zam_CViewArchiHard>();
    auto& link = Show<Zam_CViewArchiLink>();
    auto* resourceBox = dynamic_cast<Zam_CDlgResource*>(link.FindBox(resource1_));
    ASSERT_NE(resourceBox, nullptr);
    // The item is looked up on every call and not kept, since filling the tree again makes an item
    // held from before unreliable.
    const auto label = [&] {
        return ConfigBox(hardware, 1)->GetTree().FindItem(resource1_)->text;
    };
    const auto image = [&] { return ConfigBox(hardware, 1)->GetTree().FindItem(resource1_)->image; };
    // The two texts differ by a space: the tree writes "1:Resource1" and the caption "1:
    // Resource1".
    EXPECT_EQ(label(), "1:Resource1 (* c *)");
    EXPECT_EQ(resourceBox->GetWindowText(), "1: Resource1 (* c *)");
    EXPECT_EQ(resourceBox->CaptionIcon(), 63);

    ScopedDebugging debugging(1);
    // While debugging the workbench only reads the project: the read-only
    // pictures.
    ASSERT_EQ(resource1_->GetAccessibilityStatus(1), ZAM_ACCESS_READ_ONLY);
    // Drawn again, the tree shows the debugging pictures before any state
    // comes.
    hardware.viewport()->grab();
    EXPECT_EQ(image(), 16);
    // The model tells the views of each new state.
    struct Case {
        int state;
        const char* tree;
        const char* caption;
        int treeImage;
        int icon;
    };
    // State 6 and state 7 have a tree picture and a caption icon of their own; the rest share 16
    // and 75. State 11 stands last and has no text, so the words of the state before must
    // disappear.
    for (const Case& c :
         {Case{2, "1:Resource1 - stopped (* c *)", "1: Resource1 - stopped (* c *)", 16, 75},
          Case{8, "1:Resource1 - running, stored (* c *)", "1: Resource1 - running, stored (* c *)",
               16, 75},
          Case{6, "1:Resource1 - stored, not started (* c *)",
               "1: Resource1 - stored, not started (* c *)", 17, 77},
          Case{7, "1:Resource1 - no program (* c *)", "1: Resource1 - no program (* c *)", 18, 57},
          Case{1, "1:Resource1 - running (* c *)", "1: Resource1 - running (* c *)", 16, 75},
          Case{3, "1:Resource1 - not started (* c *)", "1: Resource1 - not started (* c *)", 16,
               75},
          Case{14, "1:Resource1 - stepping (* c *)", "1: Resource1 - stepping (* c *)", 16, 75},
          Case{11, "1:Resource1 (* c *)", "1: Resource1 (* c *)", 16, 75}}) {
        SCOPED_TRACE(c.state);
        // Nothing is redrawn or filled by the test between this call and the checks, so the texts
        // change through the model's notice to the views.
        resource1_->SetDebugState(c.state);
        EXPECT_EQ(label(), c.tree);
        EXPECT_EQ(image(), c.treeImage);
        EXPECT_EQ(resourceBox->GetWindowText(), c.caption);
        EXPECT_EQ(resourceBox->CaptionIcon(), c.icon);
    }
    {
        // State 7 is chosen for the pictures because its icons differ from the usual ones.
        resource1_->SetDebugState(7);
        const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        for (auto [view, name] :
             {std::pair<QWidget*, const char*>{&hardware, "arch-hardware-resource-state.png"},
              {&link, "arch-link-resource-state.png"}})
            EXPECT_TRUE(view->grab().save(QString::fromStdString((folder / name).string())));
    }
    // A configuration tree filled again keeps the state text.
    ConfigBox(hardware, 1)->FillTree();
    // The state is set before the filling, which has to read it back from the resource to rebuild
    // the label.
    resource1_->SetDebugState(2);
    ConfigBox(hardware, 1)->FillTree();
    EXPECT_EQ(label(), "1:Resource1 - stopped (* c *)");
    // A resource found on a target only has its own icon.
    Zam_CResource* placeholder = project_->AddUndefinedResource(1, "Config1", "Ghost", 9);
    ASSERT_NE(placeholder, nullptr);
    {
        // A box made beside the view's own ones and never added to it; it is gone at the end of
        // the block.
        Zam_CDlgResource ghost(placeholder, &link);
        EXPECT_EQ(ghost.CaptionIcon(), 58);
    }
    // The configuration's status on its target picks its caption icon; one
    // the debugger cannot reach takes the alert colours.
    Zam_CConfiguration* configuration = resource1_->GetConfiguration();
    configuration->SetAccessState(2);
    EXPECT_EQ(ConfigBox(hardware, 1)->CaptionIcon(), 61);
    configuration->SetAccessState(0);
    EXPECT_EQ(ConfigBox(hardware, 1)->CaptionIcon(), 55);
    // Read before the flag is cleared, to compare with after it is set again.
    const QColor normal = ConfigBox(hardware, 1)->CaptionBackground();
    configuration->SetStateFlag(0);
    EXPECT_EQ(ConfigBox(hardware, 1)->CaptionBackground(), QColor(255, 0, 0));
    configuration->SetStateFlag(1);
    EXPECT_EQ(ConfigBox(hardware, 1)->CaptionBackground(), normal);
    // Leaving debugging: the states go back to none and so do the texts.
    resource1_->SetDebugState(0);
    EXPECT_EQ(label(), "1:Resource1 (* c *)");
    // The views go here and not in TearDown, while the local application object and the debug
    // state still exist.
    views_.clear();
}

TEST_F(ArchViewTest, CaptionIconsFollowTheTables) {
    struct Case {
        bool debugging;
        bool defined;
        int state;
        int access;
        int versionControl;
        int icon;
    };
    // The rows mix the five inputs. Without debugging, access and version control change the icon;
    // a resource that is not defined gets 58 although it has a state, as the ghost box does in the
    // test above.
    for (const Case& c : {Case{false, true, 0, 0, 0, 63}, Case{false, true, 0, 4, 1, 492},
                          Case{false, true, 0, 2, 2, 72}, Case{true, false, 2, 0, 0, 58},
                          Case{true, true, 12, 3, 2, 518}, Case{true, true, 7, 1, 1, 57},
                          Case{true, true, 4, 1, 1, 504}, Case{true, true, 2, 0, 2, 500}}) {
        EXPECT_EQ(Zam_ResourceCaptionIcon(c.debugging, c.defined, c.state, c.access,
                                          c.versionControl),
                  c.icon);
    }
    // Without debugging the first result is the plain icon 55 even though a state is given.
    EXPECT_EQ(Zam_ConfigCaptionIcon(false, 2, 0), 55);
    EXPECT_EQ(Zam_ConfigCaptionIcon(true, 2, 2), 110);
    EXPECT_EQ(Zam_ConfigCaptionIcon(true, 3, 1), 487);
    // Every picture is drawn: locked and plain pictures differ.
    const auto draw = [](auto paint) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter, QRect(0, 0, 16, 16));
        return image;
    };
    const QImage plain = draw([](QPainter& p, QRect r) { Zam_DrawCaptionIcon(p, r, 63); });
    const QImage locked = draw([](QPainter& p, QRect r) { Zam_DrawCaptionIcon(p, r, 76); });
    EXPECT_NE(plain, locked);
    // The painter that does nothing gives the bare background; differing from it proves that the
    // icon was drawn at all.
    EXPECT_NE(plain, draw([](QPainter&, QRect) {}));
    // A tree picture and its counterpart 16 numbers higher must differ for each program picture
    // listed.
    for (int program : {0, 1, 2, 3, 4, 5, 6, 7, 128, 140})
        EXPECT_NE(draw([&](QPainter& p, QRect r) { Zam_DrawTreeImage(p, r, 1, program); }),
                  draw([&](QPainter& p, QRect r) { Zam_DrawTreeImage(p, r, 1, program + 16); }))
            << program;
}

TEST_F(ArchViewTest, ContextMenusOfferTheHookModulesEntriesOfTheirSelectionModes) {
    // The hooks module of the tests offers hooks 10 (no selection), 25 (a
    // configuration), 30 (a resource) and 40 (the dictionary).
    char exe[4096] = {};
    // readlink does not end the text with a zero. The buffer is cleared beforehand and one byte
    // less than its size is offered, so a terminator is always left.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // The hooks module lies beside the test program, so its path comes from the program's own
    // folder. The variable is set before the reload that reads it, and both happen before any menu
    // is made.
    env_.Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamHookMenuTestHooks.so");
    VokReloadHooksModule();
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    // Opens the menu by a right click and collects the entries whose text begins with "Hook", in
    // menu order.
    const auto hookEntries = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, view.ViewToClient(at),
                                view.viewport()->mapToGlobal(view.ViewToClient(at)));
        QApplication::sendEvent(view.viewport(), &event);
        std::vector<std::string> texts;
        if (view.GetLastMenu())
            for (QAction* action : view.GetLastMenu()->actions())
                if (action->text().startsWith("Hook")) texts.push_back(action->text().toStdString());
        return texts;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(hookEntries(ConfigBox(view, 2)->CaptionRect().center()), (Texts{"Hook 10", "Hook 25"}));
    EXPECT_EQ(hookEntries(TreePoint(*ConfigBox(view, 2), resource3_)), (Texts{"Hook 10", "Hook 30"}));
    // The background menu offers the entries of configurations and of resources together, but not
    // hook 40, which belongs to the dictionary.
    EXPECT_EQ(hookEntries(QPoint(700, 400)), (Texts{"Hook 10", "Hook 25", "Hook 30"}));
    // Each menu has its own entries once.
    EXPECT_EQ(hookEntries(QPoint(700, 400)), (Texts{"Hook 10", "Hook 25", "Hook 30"}));
    env_.Set("VELMORA_VOK_HOOKS", std::string(""));
    VokReloadHooksModule();
}

TEST_F(ArchViewTest, ANewProgramsLabelIsEditedInPlaceAndRenamesIt) {
    Build();
    auto& view = Show<Zam_CViewArchiLink>();
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    ASSERT_NE(programs, nullptr);
    document_->OnViewActivated(&view);
    // Box first, then the title inside it: the command adds its program to the section selected in
    // the tree.
    document_->SelectItem(box);
    box->SelectElement(programs);
    // Add Program > ST: the new program's item is edited at once.
    document_->OnCommand(836);
    QLineEdit* editor = view.GetLabelEditor();
    ASSERT_NE(editor, nullptr);
    // The command does not hand back the new program; it is found as the element now selected in
    // the tree.
    auto* program = dynamic_cast<Zam_CProgram*>(box->GetTree().GetSelectedData());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(editor->text().toStdString(), program->GetName());
    EXPECT_EQ(view.FindTreeItem(resource2_->GetResourceNumber(), program),
              box->GetTree().GetSelectedItem());
    // The lookup goes by resource number first, so an existing program is not found under a number
    // that no resource has.
    EXPECT_EQ(view.FindTreeItem(99, program), nullptr);
    // One line of text carries both parts: what stands between the comment marks becomes the
    // comment and what stands before them the name.
    editor->setText("Counter (* counts up *)");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view.GetLabelEditor(), nullptr);
    EXPECT_EQ(program->GetName(), "Counter");
    EXPECT_EQ(program->GetSingleLineComment(), "counts up");
    EXPECT_EQ(box->GetTree().FindItem(program)->text, "Counter (* counts up *)");

    // A pasted copy is selected and its label edited too.
    box->SelectElement(program);
    ASSERT_TRUE(document_->OnCommand(57634));
    // The title is selected again before pasting, as copying needed the program itself to be
    // selected.
    box->SelectElement(programs);
    ASSERT_TRUE(document_->OnCommand(57637));
    editor = view.GetLabelEditor();
    ASSERT_NE(editor, nullptr);
    auto* pasted = dynamic_cast<Zam_CProgram*>(box->GetTree().GetSelectedData());
    ASSERT_TRUE(pasted && pasted != program);
    // The copy has a name of its own but keeps the comment.
    EXPECT_EQ(editor->text().toStdString(), pasted->GetName() + " (* counts up *)");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(view.GetLabelEditor(), nullptr);

    // Escape keeps the name; an empty label too.
    ASSERT_TRUE(view.BeginLabelEdit(box, box->GetTree().FindItem(program)));
    view.GetLabelEditor()->setText("Other");
    QTest::keyClick(view.GetLabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(program->GetName(), "Counter");
    ASSERT_TRUE(view.BeginLabelEdit(box, box->GetTree().FindItem(program)));
    view.GetLabelEditor()->setText("");
    // Ends the edit as accepted, yet an empty text renames nothing.
    EXPECT_TRUE(view.EndLabelEdit(true));
    EXPECT_EQ(program->GetName(), "Counter");
    // Titles are not renamed in place.
    EXPECT_FALSE(view.BeginLabelEdit(box, box->GetTree().FindItem(programs)));
    EXPECT_EQ(view.GetLabelEditor(), nullptr);

    struct Split {
        const char* text;
        const char* name;
        const char* comment;
    };
    // In the second row the blanks around name and comment are cut off and the text behind the
    // closing mark is lost. In the third the comment is never closed, so the whole text counts as
    // the name.
    for (const Split& c : {Split{"Name", "Name", ""}, Split{"Name  (*  a b  *) x", "Name", "a b"},
                           Split{"Name (* open", "Name (* open", ""}}) {
        std::string name, comment;
        Zam_SplitLabel(c.text, name, comment);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(comment, c.comment);
    }
}

TEST_F(ArchViewTest, ResourceTreeMenusFollowTheElement) {
    Build();
    auto& view = Show<Zam_CViewArchiLink>();
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* programs = resource2_->FindTitleType(ZAM_SECTION_PROGRAMS);
    Zam_CProjectElement* groups = resource2_->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS);
    Zam_CProjectElement* parameters = resource2_->FindTitleType(ZAM_SECTION_PARAMETERS);
    ASSERT_TRUE(programs && groups && parameters);
    Zam_CProgram* program = project_->AddProgram(2, resource2_, programs, 0, 0);
    Zam_CProjectElement* group = project_->AddGroup(resource2_);
    ASSERT_TRUE(program && group);
    // Right-clicks the element's label, checks that this selected the element, and returns the
    // menu as numbers. The menu is hidden afterwards so that it is out of the way of the next
    // click.
    const auto menuOf = [&](Zam_CProjectElement* element) {
        QContextMenuEvent event(QContextMenuEvent::Mouse,
                                view.ViewToClient(TreePoint(*box, element)),
                                view.viewport()->mapToGlobal(view.ViewToClient(TreePoint(*box, element))));
        QApplication::sendEvent(view.viewport(), &event);
        EXPECT_EQ(box->GetTree().GetSelectedData(), element);
        std::vector<int> ids = view.GetLastMenu() ? MenuIds(*view.GetLastMenu()) : std::vector<int>{};
        if (view.GetLastMenu()) view.GetLastMenu()->hide();
        return ids;
    };
    // Add Variable Group, separator, Paste, Properties, password, separator, Find: no Open, Cut or
    // Copy for the title of the groups.
    EXPECT_EQ(menuOf(groups), (std::vector<int>{824, 0, 57637, 911, 733, 0, 7122}));
    // The full menu without Add Program and Edit Description.
    EXPECT_EQ(menuOf(group), (std::vector<int>{907, 824, 0, 57635, 57634, 57637, 875, 816, 0, 801,
                                               911, 733, 0, 7122}));
    // The leading -1 is the Add submenu; Rename stays, while Open, the clipboard entries and
    // Delete are gone.
    EXPECT_EQ(menuOf(programs), (std::vector<int>{-1, 0, 875, 911, 733, 0, 7122}));
    const std::vector<int> programMenu = menuOf(program);
    ASSERT_GE(programMenu.size(), 4u);
    EXPECT_EQ(programMenu.front(), 907);
    // 753 is Local Variables, which the menu of a program in the programs section has once.
    EXPECT_EQ(std::count(programMenu.begin(), programMenu.end(), 753), 1);
    // Check-in and the history close the menu, behind a separator of their own.
    EXPECT_EQ(std::vector<int>(programMenu.end() - 2, programMenu.end()),
              (std::vector<int>{993, 997}));
    // A click on no item gives the box's own menu.
    const QPoint below = view.ViewToClient(box->TreeRect().bottomLeft() + QPoint(30, -4));
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, view.viewport()->mapToGlobal(below));
    QApplication::sendEvent(view.viewport(), &event);
    ASSERT_NE(view.GetLastMenu(), nullptr);
    EXPECT_EQ(MenuIds(*view.GetLastMenu()).front(), 870);
    view.GetLastMenu()->hide();
}

// The link view's menu on an SFC function block speaks of function blocks:
// its Add submenu adds a function block (the languages of that section),
// Parameters / Local Variables stands in place of the programs' Local
// Variables, a child chart may be added, and Properties opens the sheet
// titled "Function Block - Properties".
TEST_F(ArchViewTest, AFunctionBlocksMenuAndSheetNameAFunctionBlock) {
    Build();
    CZamApp app;
    auto& view = Show<Zam_CViewArchiLink>();
    view.resize(800, 900);  // room for the menu in the picture
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* blocks = resource2_->FindTitleType(ZAM_SECTION_FUNCTION_BLOCKS);
    // A resource may have no section for function blocks yet; it is then added.
    if (!blocks) blocks = project_->AddTitle(ZAM_SECTION_FUNCTION_BLOCKS, resource2_);
    ASSERT_NE(blocks, nullptr);
    Zam_CProgram* block = project_->AddProgram(ZAM_LANGUAGE_SFC, resource2_, blocks, 0, 0);
    ASSERT_NE(block, nullptr);
    const QPoint at = view.ViewToClient(TreePoint(*box, block));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QMenu* menu = view.GetLastMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(box->GetTree().GetSelectedData(), block);
    QStringList texts;
    QAction* properties = nullptr;
    // Separators are left out of the texts so that the first three entries can be compared
    // directly. The action of Properties, 911, is kept for the click further down.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        texts << action->text();
        if (action->data().toInt() == 911) properties = action;
    }
    // The child entry's text ends in a space, which the comparison includes.
    EXPECT_EQ(texts.mid(0, 3).join('|').toStdString(), "Open|Add Function Block|Add Child SFC ");
    EXPECT_TRUE(texts.contains("Parameters / Local Variables")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("Local Variables")) << texts.join('|').toStdString();
    {
        // The menu is a window of its own and not in the view's picture, so it is painted in at
        // its place on the screen, converted to the view's coordinates.
        QPixmap shot = view.grab();
        QPainter painter(&shot);
        painter.drawPixmap(view.mapFromGlobal(menu->pos()), menu->grab());
        // The painter has to be finished before the picture it paints on is saved.
        painter.end();
        const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(
            shot.save(QString::fromStdString((folder / "function-block-menu.png").string())));
    }
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isEnabled());
    std::string title;
    // Set up before the click, because the sheet is modal and the click does not return until it
    // is closed. The timer fires inside the sheet's own event loop, reads the title and closes the
    // sheet. If no sheet opened, the title stays empty and the last check fails.
    QTimer::singleShot(0, [&title] {
        QWidget* sheet = QApplication::activeModalWidget();
        if (!sheet) return;
        title = sheet->windowTitle().toStdString();
        static_cast<QDialog*>(sheet)->reject();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
    QApplication::processEvents();
    EXPECT_EQ(title, "Function Block - Properties");
}

TEST_F(ArchViewTest, ResourceBoxesSizeByTheirBorderAndTellTheirCaptionButtons) {
    Build();
    auto& view = Show<Zam_CViewArchiLink>();
    view.resize(1000, 800);
    auto* box = dynamic_cast<Zam_CDlgResource*>(view.FindBox(resource2_));
    ASSERT_NE(box, nullptr);
    view.ScrollToPosition({0, 0});
    const QRect before = box->BoxRect();
    // The bottom right corner dragged 40 × 30 pixels.
    const QPoint corner = before.bottomRight() - QPoint(1, 1);
    // One pixel in from the corner both borders are hit, so width and height change together.
    EXPECT_EQ(box->SizingEdgesAt(corner), Zam_CBoxItem::kEdgeRight | Zam_CBoxItem::kEdgeBottom);
    // Cleared first, so that the modified flag checked later comes from the sizing.
    document_->SetModifiedFlag(0);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(corner));
    EXPECT_EQ(view.GetSizingBox(), box);
    QTest::mouseMove(view.viewport(), view.ViewToClient(corner + QPoint(20, 10)));
    QTest::mouseMove(view.viewport(), view.ViewToClient(corner + QPoint(40, 30)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(corner + QPoint(40, 30)));
    EXPECT_EQ(view.GetSizingBox(), nullptr);
    // The top left corner stays where it was; just the right and bottom edges follow the pointer.
    EXPECT_EQ(box->BoxRect(), before.adjusted(0, 0, 40, 30));
    int expanded = 0;
    float y = 0, x = 0, width = 0, height = 0, restoreWidth = 0, restoreHeight = 0;
    resource2_->GetGraphResource().Read(expanded, y, x, width, height, restoreWidth, restoreHeight);
    // The view is at 100 %, so pixels and the stored document units are the same numbers.
    EXPECT_FLOAT_EQ(width, before.width() + 40.0f);
    EXPECT_FLOAT_EQ(height, before.height() + 30.0f);
    EXPECT_EQ(document_->IsModified(), 1);
    EXPECT_EQ(document_->GetSelectedItem(), box);
    // The top edge dragged down past the smallest height stops at 60.
    const QPoint top(box->BoxRect().center().x(), box->BoxRect().top());
    EXPECT_EQ(box->SizingEdgesAt(top), Zam_CBoxItem::kEdgeTop);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(top));
    // 400 pixels is more than the whole height of 250, so the smallest height stops the edge.
    QTest::mouseMove(view.viewport(), view.ViewToClient(top + QPoint(0, 400)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(top + QPoint(0, 400)));
    EXPECT_EQ(box->BoxRect().height(), 60);
    // The lower edge keeps its place from the first drag: the box is cut short from above and not
    // pushed down.
    EXPECT_EQ(box->BoxRect().bottom(), before.bottom() + 30);

    // Tool tips of the caption buttons.
    const auto tipAt = [&](const QPoint& viewPoint) {
        QTest::mouseMove(view.viewport(), view.ViewToClient(viewPoint));
        return view.GetCaptionToolTip();
    };
    EXPECT_EQ(tipAt(box->DataLinkButtonRect().center()), "Data Link");
    EXPECT_EQ(tipAt(box->MaximizeButtonRect().center()), "Maximize");
    EXPECT_EQ(tipAt(box->CaptionRect().topLeft() + QPoint(30, 5)), "");
    box->Maximize();
    // Asked of the box itself, without moving the pointer. The same button now offers the way back
    // to the normal size.
    EXPECT_EQ(box->CaptionToolTip(box->MaximizeButtonRect().center()), "Normal Size");
    EXPECT_FALSE(box->HasSizingBorder());
    box->Restore();

    // BeginBoxMove: the move action takes the box.
    view.BeginBoxMove(box, box->CaptionRect().center());
    EXPECT_EQ(view.GetCurrentAction(), static_cast<Zam_CPA*>(view.GetMoveAction()));
    EXPECT_EQ(view.GetMoveAction()->GetMovedItem(), box);
    // Ends the move without a release, so the box is not dropped anywhere.
    view.CancelPointerAction();
    EXPECT_EQ(view.GetCurrentAction(), nullptr);
}

TEST_F(ArchViewTest, ConfigurationBoxSizesByItsBorderIntoTheModel) {
    Build();
    auto& view = Show<Zam_CViewArchiHard>();
    Zam_CDlgConfig* box = ConfigBox(view, 2);
    view.ActivateAndSelect(box);
    const QPoint right(box->BoxRect().right() - 1, box->BoxRect().center().y());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(right));
    QTest::mouseMove(view.viewport(), view.ViewToClient(right + QPoint(50, 0)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.ViewToClient(right + QPoint(50, 0)));
    // The box was 160 wide, and 50 pixels at 100 % make it 210. Height and x must stay as they
    // were, since just the right border was dragged.
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().expandedWidth, 210.0f);
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().expandedHeight, 85.0f);
    EXPECT_FLOAT_EQ(config2_->GetGraphLayout().x, 320.0f);
    EXPECT_EQ(box->GetRect().width(), 210);
}

}  // namespace archview_test
