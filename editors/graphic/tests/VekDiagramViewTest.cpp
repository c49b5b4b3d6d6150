// The main frame's side of the LD and FBD views: the bar layouts of the two
// modes, the Layout command's grid, zoom, naming and cell settings, the
// option bar's zoom, the save announcement, and finding an open IEC 61499
// block by its name. The views here are recording stand-ins that keep the
// LD settings in their files as an LD view keeps them.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace {

class RecordingDiagramView : public QWidget, public Vek_IDiagramView {
public:
    RecordingDiagramView(int kind, std::string profile, std::string projectFolder)
        : m_kind(kind), m_profile(std::move(profile)), m_project(std::move(projectFolder)) {}

    int GetDiagramKind() const override { return m_kind; }
    void GoToPosition(int flag, int x, int y) override {
        Record("position " + std::to_string(flag) + "," + std::to_string(x) + "," + std::to_string(y));
    }
    bool IsGridShown() const override { return grid; }
    void ToggleGrid() override {
        grid = !grid;
        Record("grid");
    }
    int GetZoom() const override { return zoom; }
    void SetZoom(int percent) override {
        zoom = percent;
        Record("zoom " + std::to_string(percent));
    }
    int GetNamingMode() const override { return naming; }
    void SetNamingMode(int mode) override {
        naming = mode;
        Record("naming " + std::to_string(mode));
    }
    void SetModeInfo(int info) override { Record("mode info " + std::to_string(info)); }
    void WriteLDModeInfo(int mode) override {
        vek_ld::WriteModeInfo(m_project, mode);
        Record("write mode " + std::to_string(mode));
    }
    void RepaintControl() override { Record("repaint"); }
    int GetCellWidthFactor() const override { return widthFactor; }
    int GetCellHeightFactor() const override { return heightFactor; }
    void SetCellWidthFactor(int factor) override {
        widthFactor = factor;
        vek_ld::WriteCellSize(m_profile, widthFactor, heightFactor);
        Record("width " + std::to_string(factor));
    }
    void SetCellHeightFactor(int factor) override {
        heightFactor = factor;
        vek_ld::WriteCellSize(m_profile, widthFactor, heightFactor);
        Record("height " + std::to_string(factor));
    }
    double GetFitWidth() const override { return fitWidth; }
    int GetFittedZoom(bool) const override { return 50; }
    bool IsControlReadOnly() const override { return controlReadOnly; }
    void InsertRung() override { Record("rung"); }
    void AnnounceCreatedPrograms() override { Record("announce"); }

    std::string TakeCalls() { return std::exchange(calls, std::string()); }

    bool grid = false;
    int zoom = 100;
    int naming = 1;
    int widthFactor = 2;
    int heightFactor = 2;
    double fitWidth = 0;
    bool controlReadOnly = false;
    std::string calls;

protected:
    // Keys the frame lets through.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_R) Record("key R");
    }

private:
    void Record(const std::string& call) { calls += (calls.empty() ? "" : "; ") + call; }

    int m_kind;
    std::string m_profile;
    std::string m_project;
};

class VekDiagramViewTest : public vektest::EditorTest {
protected:
    // A document window of the given kind beside the open POUs, active.
    RecordingDiagramView* AddDiagramWindow(int kind) {
        auto* view = new RecordingDiagramView(kind, Frame()->GetProfileFile(), app_->m_strProjectFolder);
        auto* frame = new Vek_CChildFrame(std::make_unique<Vek_CBaseDocument>(), view);
        frame->GetDocument()->SetFrame(frame);
        Frame()->AddDocumentFrame(frame);
        QApplication::processEvents();
        return view;
    }
    // Runs the Layout command; `act` works the dialog before OK is clicked.
    void RunLayout(const std::function<void(Vek_CDlgLayout&)>& act) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<Vek_CDlgLayout*>(QApplication::activeModalWidget());
            if (!dialog) return;
            act(*dialog);
            answered = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
        });
        Frame()->RouteCommand(783);
        EXPECT_TRUE(answered);
    }
    // A click on the box or circle of a check or radio (the control may be
    // wider than its text).
    static void Click(Vek_CDlgLayout& dialog, int id) {
        QWidget* button = dialog.Control(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static void Type(Vek_CDlgLayout& dialog, int id, const QString& text) {
        auto* edit = static_cast<QLineEdit*>(dialog.Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(VekDiagramViewTest, DefaultLayoutsShowOncePerProcessAndTheUsersDebugLayoutIsKept) {
    Vek_CMainFrame::ResetDefaultLayouts();
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CMainFrame* frame = Frame();
    const std::string profile = frame->GetProfileFile();
    QWidget* option = frame->GetOptionBar();
    QWidget* standard = frame->findChild<QWidget*>(QStringLiteral("ToolBar50"));
    QWidget* compact = frame->findChild<QWidget*>(QStringLiteral("ToolBar310"));
    QWidget* debug = frame->findChild<QWidget*>(QStringLiteral("ToolBar107"));
    ASSERT_TRUE(standard && compact && debug);

    // The start showed the default edit layout. Without a profile it is not
    // shown again in this process: the hidden option bar stays hidden.
    EXPECT_FALSE(option->isHidden());
    option->hide();
    std::remove(profile.c_str());
    frame->LoadBarState();
    EXPECT_TRUE(option->isHidden());
    // A profile whose edit layout holds no bars asks for it again.
    ASSERT_TRUE(plat::profile::WriteString(profile, "BARPOSEDIT", "Bars", "0"));
    frame->LoadBarState();
    EXPECT_FALSE(option->isHidden());

    // The first switch into test mode keeps the edit layout and shows the
    // default debug layout.
    frame->OnWorkbenchTestMode(true, true);
    EXPECT_NE(plat::profile::GetInt(profile, "BARPOSEDIT", "Bars", 0), 0);
    EXPECT_FALSE(compact->isHidden());
    EXPECT_FALSE(debug->isHidden());
    EXPECT_TRUE(standard->isHidden());
    // The user hides the Debug bar; it stays hidden the next time.
    RunLayout([](Vek_CDlgLayout& dialog) { Click(dialog, Vek_CDlgLayout::IDC_DEBUG_BAR); });
    EXPECT_TRUE(debug->isHidden());
    frame->OnWorkbenchTestMode(false, false);
    // The language bar, whose check was disabled in test mode, is back.
    EXPECT_FALSE(frame->GetLanguageBar(VEK_LANG_ST)->isHidden());
    EXPECT_FALSE(standard->isHidden());
    EXPECT_TRUE(compact->isHidden());
    EXPECT_TRUE(debug->isHidden());
    frame->OnWorkbenchTestMode(true, true);
    EXPECT_TRUE(debug->isHidden());
    EXPECT_FALSE(compact->isHidden());
    Screenshot("vek-debug-layout-kept.png");
    frame->OnWorkbenchTestMode(false, false);
}

TEST_F(VekDiagramViewTest, TheLayoutCommandAppliesAnLdViewsGridZoomNamingAndCellWidth) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    const std::string profile = Frame()->GetProfileFile();
    const std::string pog = plat::paths::Join(app_->m_strProjectFolder, "Pog.INI");
    // The stored cell size is 3 by 2 cells of 40: the dialog shows 3.
    ASSERT_TRUE(vek_ld::WriteCellSize(profile, 3, 2));
    ASSERT_EQ(plat::profile::GetInt(profile, "LD", "XYRatio", 0), 120 + (80 << 16));
    RecordingDiagramView* view = AddDiagramWindow(Vek_IDiagramView::kLadder);
    view->widthFactor = 3;

    // What the dialog shows of the view, and what OK changes.
    bool shown = false;
    RunLayout([&](Vek_CDlgLayout& dialog) {
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(Vek_CDlgLayout::IDC_RATIO))->text(), QStringLiteral("3"));
        EXPECT_TRUE(dialog.Control(Vek_CDlgLayout::IDC_RATIO)->isEnabled());
        EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.Control(Vek_CDlgLayout::IDC_NAME))->isChecked());
        EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.Control(Vek_CDlgLayout::IDC_ZOOM_100))->isChecked());
        EXPECT_FALSE(static_cast<QAbstractButton*>(dialog.Control(Vek_CDlgLayout::IDC_GRID))->isChecked());
        Click(dialog, Vek_CDlgLayout::IDC_GRID);
        Click(dialog, Vek_CDlgLayout::IDC_ALIAS);
        Type(dialog, Vek_CDlgLayout::IDC_RATIO, QStringLiteral("4"));
        Screenshot("vek-layout-ld.png", &dialog);
        shown = true;
    });
    ASSERT_TRUE(shown);
    // Naming mode 2 gives the LD control 12 + 2; the height factor goes to
    // 1 after the width took 4.
    EXPECT_EQ(view->TakeCalls(), "grid; naming 2; mode info 14; write mode 2; repaint; width 4; height 1");
    EXPECT_EQ(plat::profile::GetInt(pog, "OPTIONS", "LDModeInfo", 0), 2);
    EXPECT_FALSE(plat::profile::Find(profile, "LD", "ContactCoilsSettings").has_value());
    EXPECT_EQ(plat::profile::GetInt(profile, "LD", "XYRatio", 0), 160 + (40 << 16));

    // The zoom: a choice that differs, or another value, is applied (the
    // other value kept within 50 and 300) and shown in the option bar,
    // which keeps it in the profile.
    struct Case {
        int viewZoom;
        int choice;         // radio clicked, 0 none
        const char* typed;  // into the other-zoom edit, nullptr none
        const char* calls;
    } cases[] = {
        {100, Vek_CDlgLayout::IDC_ZOOM_OTHER, "20", "zoom 50"},
        {100, Vek_CDlgLayout::IDC_ZOOM_OTHER, "400", "zoom 300"},
        {100, Vek_CDlgLayout::IDC_ZOOM_50, nullptr, "zoom 50"},
        {150, Vek_CDlgLayout::IDC_ZOOM_200, nullptr, "zoom 200"},
        {150, 0, "175", "zoom 175"},
        {150, 0, nullptr, ""},
        {100, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewZoom) + " " + (c.typed ? c.typed : "-"));
        view->zoom = c.viewZoom;
        RunLayout([&](Vek_CDlgLayout& dialog) {
            if (c.viewZoom == 150) {
                EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.Control(Vek_CDlgLayout::IDC_ZOOM_OTHER))->isChecked());
                EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(Vek_CDlgLayout::IDC_ZOOM_VALUE))->text(),
                          QStringLiteral("150"));
            }
            if (c.choice) Click(dialog, c.choice);
            if (c.typed) Type(dialog, Vek_CDlgLayout::IDC_ZOOM_VALUE, QString::fromLatin1(c.typed));
        });
        EXPECT_EQ(view->TakeCalls(), c.calls);
        if (*c.calls) {
            const int zoom = view->zoom;
            EXPECT_EQ(Frame()->GetOptionBar()->GetZoomBox()->currentText(), QStringLiteral("%1%").arg(zoom));
            EXPECT_EQ(plat::profile::GetInt(profile, "Layout", "Zoom", 0), zoom);
        }
    }

    // Ctrl+R inserts a rung unless the LD control is read-only; the key is
    // the frame's either way.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    view->controlReadOnly = true;
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(view->TakeCalls(), "rung");
}

TEST_F(VekDiagramViewTest, AnFbdViewTakesGridZoomAndTheSaveAnnouncementButNoLdSettings) {
    ASSERT_TRUE(Start(Counter()));
    ShowActive();
    Vek_CBaseDocument* counter = Frame()->GetActiveDocument();
    RecordingDiagramView* view = AddDiagramWindow(Vek_IDiagramView::kFbd);
    view->fitWidth = 500;
    RunLayout([&](Vek_CDlgLayout& dialog) {
        for (int id : {Vek_CDlgLayout::IDC_RATIO, Vek_CDlgLayout::IDC_NAME})
            EXPECT_FALSE(dialog.Control(id)->isEnabled());
        // Adjust fits the width: (client width / 500 × 250 + 350) / 12. (It
        // refreshes every control from the dialog's data.)
        QTest::mouseClick(static_cast<QAbstractButton*>(dialog.Control(Vek_CDlgLayout::IDC_ADJUST)), Qt::LeftButton);
        Click(dialog, Vek_CDlgLayout::IDC_GRID);
    });
    const int fitted = static_cast<int>(view->width() / 500.0 * 250 + 350) / 12;
    EXPECT_EQ(view->TakeCalls(), "grid; zoom " + std::to_string(std::clamp(fitted, 50, 300)));

    // A zoom typed into the option bar's box goes to the view (the box is
    // the diagram views' to enable).
    QComboBox* box = Frame()->GetOptionBar()->GetZoomBox();
    box->setEnabled(true);
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "200");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(view->zoom, 200);
    view->TakeCalls();

    // A save announces the FBD document's new programs while the FBD view
    // is active, and not otherwise.
    counter->SetModifiedFlag(true);
    EXPECT_TRUE(counter->DoFileSave());
    EXPECT_EQ(view->TakeCalls(), "announce");
    Frame()->GetMdiArea()->setActiveSubWindow(counter->GetFrame());
    counter->SetModifiedFlag(true);
    EXPECT_TRUE(counter->DoFileSave());
    EXPECT_EQ(view->TakeCalls(), "");
    // Saving all with nothing to save (before test mode): the FBD view,
    // active or not, announces its programs all the same.
    EXPECT_TRUE(app_->SaveAllModified());
    EXPECT_EQ(view->TakeCalls(), "announce");

    // Ctrl+R is no FBD command: the view gets the key.
    Frame()->GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(view->TakeCalls(), "key R");

    const int monitoring = Frame()->m_bShowMonitoring;
    Frame()->ToggleShowMonitoring();
    EXPECT_EQ(Frame()->m_bShowMonitoring, monitoring ? 0 : 1);
    Frame()->ToggleShowMonitoring();
    EXPECT_EQ(Frame()->m_bShowMonitoring, monitoring);
}

TEST(VekIec61499Match, AFlaggedFbdPouIsTheBlockOfItsFileNameWhateverTheCase) {
    struct Case {
        bool flag;
        int32_t language;
        const char* name;
        const char* path;
        bool match;
    } cases[] = {
        {true, 5, "Mixer", "/p/Prj/C1/R1/Mixer.fbd", true},
        {true, 5, "Mixer", "/p/Prj/C2/R7/MIXER.FBD", true},
        {true, 5, "Mixer", "/p/Prj/DATA_IEC61499/mixer.fbd", true},
        {true, 5, "Mixer", "/p/Prj/C1/R1/Mixer2.fbd", false},
        {true, 5, "Mix", "/p/Prj/C1/R1/Mixer.fbd", false},
        {false, 5, "Mixer", "/p/Prj/C1/R1/Mixer.fbd", false},
        {true, 2, "Mixer", "/p/Prj/C1/R1/Mixer.fbd", false},
        {true, 4, "Mixer", "/p/Prj/C1/R1/Mixer.fbd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.path);
        Ruk_CTPOU pou;
        pou.m_Is1499 = c.flag;
        pou.m_RefLanguage = c.language;
        pou.m_Name = c.name;
        EXPECT_EQ(Vek_CApp::IsIec61499PouOf(pou, c.path), c.match);
    }
}

TEST_F(VekDiagramViewTest, AnFbdOpenFindsTheOpenIec61499BlockByNameAndHandsItThePosition) {
    // Counter's row becomes an IEC 61499 FBD block; Blinker keeps ST but is
    // flagged too. Both open as text documents here.
    Sql("UPDATE POUs SET Is1499 = 1, RefLanguage = 5 WHERE Name = 'Counter';"
        "UPDATE POUs SET Is1499 = 1 WHERE Name = 'Blinker';");
    const std::string blinkerPath = Sample("Config1/Res2/Blinker.stf");
    ASSERT_TRUE(Start(blinkerPath));
    Vek_CBaseDocument* counter = app_->OpenPOU(Counter(), "", 1, VEK_LANG_ST);
    ASSERT_NE(counter, nullptr);
    Vek_CBaseDocument* blinker = app_->FindOpenDocument(blinkerPath, "");
    ASSERT_NE(blinker, nullptr);
    Frame()->GetMdiArea()->setActiveSubWindow(blinker->GetFrame());
    EXPECT_EQ(app_->FindDiagramView(counter), counter->GetFrame()->GetView());
    const size_t documents = app_->GetDocuments().size();

    // Named in other case (and another extension): Counter's window comes
    // forward and takes the pending position. The output bar ends on the
    // block's messages under the last resource, Res2.
    app_->m_position = {0, 0, 2};
    EXPECT_EQ(app_->OpenPOU(Sample("Config1/Res1/COUNTER.fbd"), "", 3, VEK_LANG_FBD), counter);
    EXPECT_EQ(Frame()->GetActiveDocument(), counter);
    EXPECT_EQ(ActiveView()->textCursor().blockNumber(), 1);  // line 2
    EXPECT_EQ(app_->m_position.line, -1);
    EXPECT_TRUE(messages_.Entries().empty());
    auto* output = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetCurrentPOU(), Sample("Config1/Res2/COUNTER.fbd"));
    // Named through another resource's folder it is the same block.
    EXPECT_EQ(app_->OpenPOU(Sample("Config1/Res2/Counter.fbd"), "", 3, VEK_LANG_FBD), counter);
    // An ST row is not an FBD block, flag or not; the FBD open is refused
    // with its word.
    EXPECT_EQ(app_->OpenPOU(Sample("Config1/Res1/Blinker.fbd"), "", 3, VEK_LANG_FBD), nullptr);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(app_->GetDocuments().size(), documents);

    // A document shown by an FBD view is found through that view.
    RecordingDiagramView* view = AddDiagramWindow(Vek_IDiagramView::kFbd);
    Vek_CBaseDocument* diagram = Frame()->GetActiveDocument();
    EXPECT_EQ(app_->FindDiagramView(diagram), view);
    EXPECT_EQ(app_->FindDiagramView(nullptr), nullptr);
}

}  // namespace

// The X/Y ratio packs the cell width and height factors into the halves of
// one number; every height a stored value can give packs back unchanged.
TEST(VekCellSize, FactorsRoundTripThroughTheirHalves) {
    for (const auto& [width, height] : {std::pair{1, 1}, {2, 1}, {3, 5}, {1638, 1638}}) {
        const int packed = vek_ld::PackCellSize(width, height);
        EXPECT_EQ(vek_ld::WidthFactorOf(packed), width) << width << " " << height;
        EXPECT_EQ(vek_ld::HeightFactorOf(packed), height) << width << " " << height;
    }
    EXPECT_EQ(vek_ld::PackCellSize(2, 1), 80 | 40 << 16);
}
