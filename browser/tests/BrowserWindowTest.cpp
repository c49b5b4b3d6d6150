// The browser window driven as a person would: browse, stop, close during a
// run, reopen after a source changed, keep the filter, open and drag a
// reference, find a name, print, hide and show the panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <optional>

#include "browser/Yul_CBrowserWindow.h"
#include "browser/Yul_Start.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TestEnv.h"

namespace browser_window_test {

using plat::testsupport::TestEnv;

QApplication& App() {
    static int argc = 1;
    static char name[] = "Yul_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Two resources; RES1 holds MAIN in ST, RES2 holds AUX in IL.
struct Project {
    TestEnv env;
    std::string folder = env.Path("Proj");
    std::vector<std::string> resources{"CONF1\\RES1\\RES1.brw", "CONF1\\RES2\\RES2.brw"};
    std::vector<std::string> asked;
    int extraPous = 0;
    // Each resource also searches the defined word X and a variable no POU uses.
    bool wordAndUnused = false;
    std::string yComment;  // the comment of Y, 8-bit text as the database keeps it

    Project() {
        env.WriteFile("Proj/CONF1/RES1/MAIN.stf", "x := y;\n");
        env.WriteFile("Proj/CONF1/RES2/AUX.stf", "LD x\n");
    }
    Yul_CBrowserWindow::JobSource Jobs() {
        return [this](const std::vector<std::string>& selected) {
            asked = selected;
            std::vector<DBP_ResourceJob> jobs;
            for (const std::string& path : selected) {
                const bool first = path.find("RES1") != std::string::npos;
                DBP_ResourceJob job;
                job.configuration = "CONF1";
                job.resource = first ? "RES1" : "RES2";
                job.folder = folder + "/CONF1/" + job.resource;
                if (first) job.pous.push_back({{"MAIN", "ST"}, {"x := y;\nIF x THEN y := 1; END_IF;"}});
                else job.pous.push_back({{"AUX", "IL"}, {"LD x\nST y"}});
                std::string big;
                for (int i = 0; i < 3000; ++i) big += "a := b;\n";
                for (int i = 0; i < extraPous; ++i) job.pous.push_back({{"P" + std::to_string(i), "ST"}, {big}});
                job.names = {{DBP_ENTRY_VARIABLE,
                              "X",
                              {"X (CONF1," + job.resource + ")", "BOOL", "", "G", "FALSE"},
                              "",
                              {},
                              {}},
                             {DBP_ENTRY_VARIABLE,
                              "Y",
                              {"Y (CONF1," + job.resource + ")", "INT", "", "G", "0"},
                              yComment,
                              {},
                              {}}};
                if (wordAndUnused) {
                    job.names.push_back({DBP_ENTRY_WORD, "X", {"X", "TRUE"}, "", {}, {}});
                    job.names.push_back({DBP_ENTRY_VARIABLE,
                                         "UNUSED",
                                         {"UNUSED (CONF1," + job.resource + ")", "INT", "", "G", "0"},
                                         "",
                                         {},
                                         {}});
                }
                jobs.push_back(std::move(job));
            }
            return jobs;
        };
    }
};

void ClickBrowse(Yul_CBrowserWindow& window) {
    QWidget* button = window.CaptionBar()->ButtonsOf(Yul_CBrowserWindow::ID_BROWSE).front();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();  // the bar posts its commands
}

bool WaitIdle(Yul_CBrowserWindow& window, int ms = 5000) {
    return QTest::qWaitFor([&] { return !window.IsBrowsing(); }, ms);
}

QTreeWidgetItem* Find(Yul_CBrowserWindow& window, const QString& text) {
    const auto found = window.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Answers the message boxes that come up, in order, and keeps their texts.
struct BoxAnswers {
    std::vector<QMessageBox::StandardButton> answers;
    QStringList texts;
    QTimer timer;
    explicit BoxAnswers(std::vector<QMessageBox::StandardButton> given) : answers(std::move(given)) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts << box->text();
            const auto answer = answers.empty() ? QMessageBox::Ok : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            QAbstractButton* button = box->button(answer) ? box->button(answer) : box->buttons().front();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        timer.start();
    }
};

// A comment is the database's 8-bit text: the properties pane shows it as
// it was typed, the characters of the code page's upper half included.
TEST(BrowserWindowTest, ACommentShowsAsTypedInThePropertiesPane) {
    App();
    Project project;
    project.yComment = "caf\xE9 \x80";
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.resize(900, 600);
    window.show();
    window.Open();
    ClickBrowse(window);
    ASSERT_TRUE(WaitIdle(window));
    QTreeWidgetItem* y = Find(window, "Y (CONF1,RES1)");
    ASSERT_NE(y, nullptr);
    window.Tree()->setCurrentItem(y);
    ASSERT_GT(window.Properties()->count(), 0);
    EXPECT_EQ(window.Properties()->item(window.Properties()->count() - 1)->text(),
              QString::fromUtf8("Comment:\tcaf\u00E9 \u20AC"));
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-comment-code-page.png"));
}

TEST(BrowserWindowTest, BrowseOpenReferenceAndDragIt) {
    App();
    Project project;
    std::vector<std::string> opened;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.SetOpener([&](const CRefInPouPosition& ref, const std::string&) {
        opened.push_back(ref.GetPouName() + ":" + std::to_string(ref.GetPosition().first2));
        return 1;
    });
    window.resize(900, 600);
    window.show();
    EXPECT_TRUE(window.Open());
    EXPECT_TRUE(window.OutputLines().contains(
        "(I):RES1 of CONF1 has not been browsed yet: press Browse (Ctrl+B)"));
    EXPECT_EQ(window.focusWidget(), window.Tree());
    EXPECT_EQ(window.Tree()->currentItem(), window.Tree()->topLevelItem(0));
    // The window's icon tells whether the browse must be made again.
    const auto icon = [](const QWidget& w) { return w.windowIcon().cacheKey(); };
    EXPECT_EQ(icon(window), Yul_CBrowserWindow::StateIcon(true).cacheKey());

    ClickBrowse(window);
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_TRUE(window.OutputLines().contains("Browsing successfully terminated"));
    EXPECT_FALSE(window.MustUpdate());
    EXPECT_EQ(icon(window), Yul_CBrowserWindow::StateIcon(false).cacheKey());
    EXPECT_NE(Yul_CBrowserWindow::StateIcon(false).cacheKey(), Yul_CBrowserWindow::StateIcon(true).cacheKey());
    EXPECT_TRUE(std::filesystem::exists(project.folder + "/CONF1/RES2/RES2.brw"));

    QTreeWidgetItem* x = Find(window, "X (CONF1,RES1)");
    ASSERT_NE(x, nullptr);
    window.Tree()->setCurrentItem(x);
    QStringList properties;
    for (int i = 0; i < window.Properties()->count(); ++i) properties << window.Properties()->item(i)->text();
    EXPECT_EQ(properties, QStringList({"Name:\tX (CONF1,RES1)", "Alias:\t", "Type:\tBOOL", "Group:\tG",
                                       "Initial value:\tFALSE", "Comment:\t"}));
    ASSERT_EQ(window.References()->count(), 2);
    EXPECT_EQ(window.References()->item(0)->text(), "ST MAIN, line 1: written  (RES1 of CONF1)");

    // Enter on the second line opens MAIN at line 2.
    window.References()->setFocus();
    window.References()->setCurrentRow(1);
    QTest::keyClick(window.References(), Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<std::string>{"MAIN:2"});

    // The drag carries the records themselves.
    const QModelIndex index = window.References()->model()->index(1, 0);
    std::unique_ptr<QMimeData> data(window.References()->model()->mimeData({index}));
    ASSERT_TRUE(data);
    std::vector<DBP_CDragItem> records;
    ASSERT_TRUE(Yul_ReadDragData(*data, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (DBP_CDragItem{"MAIN", project.folder, "CONF1", "RES1", -1, -1, -1, "X", ""}));

    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-browser.png"));

    // Reopened, the files are current; a touched source makes them out of date.
    Yul_CBrowserWindow again(project.folder, project.resources, project.Jobs());
    EXPECT_FALSE(again.Open());
    EXPECT_NE(Find(again, "Y (CONF1,RES2)"), nullptr);
    const auto source = std::filesystem::path(project.folder) / "CONF1/RES1/MAIN.stf";
    std::filesystem::last_write_time(source, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(icon(again), Yul_CBrowserWindow::StateIcon(false).cacheKey());
    EXPECT_TRUE(again.Open());
    EXPECT_TRUE(again.OutputLines().contains("(I):Browse must be updated (re-generate it)"));
    EXPECT_EQ(icon(again), Yul_CBrowserWindow::StateIcon(true).cacheKey());
}

// Counts the releases of Z that reach a control.
class ReleaseSpy : public QObject {
public:
    int releases = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Z) ++releases;
        return false;
    }
};

// The window's keys act when released, whichever control has the focus:
// Ctrl+B browses, Ctrl+N opens the selected entry's browse file in the
// text editor, and no release with Ctrl held reaches the control.
// Opened on a project never browsed, the window says so in words, offers
// the browse with a button and, once browsed, shows each reference as a
// user reads it, the record it was read from in its tooltip; the reference
// kept in a browse file reads the same after the window is opened again.
TEST(BrowserWindowTest, ANeverBrowsedProjectIsOfferedABrowseAndReferencesRead) {
    App();
    Project project;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.resize(900, 600);
    window.show();
    window.Open();
    EXPECT_EQ(window.OutputLines(),
              QStringList({"(I):RES1 of CONF1 has not been browsed yet: press Browse (Ctrl+B)",
                           "(I):RES2 of CONF1 has not been browsed yet: press Browse (Ctrl+B)"}));
    EXPECT_TRUE(window.OutputLines().filter("(E)").isEmpty());
    QPushButton* offer = window.BrowseNowButton();
    ASSERT_TRUE(offer && offer->isVisible() && offer->isEnabled());
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-not-browsed-yet.png"));

    QTest::mouseClick(offer, Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_FALSE(offer->isVisible());
    EXPECT_TRUE(window.OutputLines().contains("Browsing successfully terminated"));

    const auto references = [](Yul_CBrowserWindow& w, const QString& name) {
        QStringList lines;
        QTreeWidgetItem* item = Find(w, name);
        if (!item) return lines;
        w.Tree()->setCurrentItem(item);
        for (int i = 0; i < w.References()->count(); ++i) lines << w.References()->item(i)->text();
        return lines;
    };
    const QStringList y1{"ST MAIN, line 1: read  (RES1 of CONF1)",
                         "ST MAIN, line 2: written  (RES1 of CONF1)"};
    EXPECT_EQ(references(window, "Y (CONF1,RES1)"), y1);
    EXPECT_EQ(references(window, "Y (CONF1,RES2)"),
              QStringList({"IL AUX, line 2: written  (RES2 of CONF1)"}));
    references(window, "Y (CONF1,RES1)");
    EXPECT_EQ(window.References()->item(1)->toolTip(), "<ST>,(CONF1,RES1,MAIN):(2),WRITING TO");
    window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-references-read.png"));

    // Each caption-bar button says what it does.
    for (int id = Yul_CBrowserWindow::ID_BROWSE; id <= Yul_CBrowserWindow::ID_FILTER; ++id)
        EXPECT_FALSE(window.CaptionBar()->ButtonsOf(id).front()->toolTip().isEmpty()) << id;

    Yul_CBrowserWindow again(project.folder, project.resources, project.Jobs());
    again.Open();
    EXPECT_FALSE(again.BrowseNowButton()->isVisibleTo(&again));
    EXPECT_EQ(references(again, "Y (CONF1,RES1)"), y1);
}

TEST(BrowserWindowTest, CtrlKeysActOnTheirRelease) {
    App();
    Project project;
    std::vector<std::string> launched;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.SetLauncher([&](const std::string& program, const std::vector<std::string>& arguments) {
        launched.push_back(program);
        launched.insert(launched.end(), arguments.begin(), arguments.end());
        return true;
    });
    window.resize(900, 600);
    window.show();
    QTreeWidget* tree = window.Tree();
    tree->setFocus();
    QTest::keyPress(tree, Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(window.IsBrowsing());
    QTest::keyRelease(tree, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(window.IsBrowsing() || window.OutputLines().contains("Browsing successfully terminated"));
    ASSERT_TRUE(WaitIdle(window));

    // A category has no browse file; a name has its resource's.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(launched.empty());
    tree->setCurrentItem(Find(window, "Y (CONF1,RES2)"));
    QTest::keyPress(tree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(launched.empty());
    QTest::keyRelease(tree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", project.folder + "/CONF1/RES2/RES2.brw"}));
    launched.clear();
    window.SetTextEditor("/opt/editor");
    QTest::keyClick(window.References(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(launched, (std::vector<std::string>{"/opt/editor", project.folder + "/CONF1/RES2/RES2.brw"}));
    // An editor that does not start is told in the output pane.
    window.SetLauncher([](const std::string&, const std::vector<std::string>&) { return false; });
    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(window.OutputLines().contains(QString::fromStdString(
        "(E):The text editor /opt/editor cannot be started for " + project.folder + "/CONF1/RES2/RES2.brw")));

    ReleaseSpy spy;
    tree->installEventFilter(&spy);
    QTest::keyRelease(tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spy.releases, 0);
    QTest::keyRelease(tree, Qt::Key_Z);
    EXPECT_EQ(spy.releases, 1);
    tree->removeEventFilter(&spy);
}

TEST(BrowserWindowTest, DamagedDragDataIsRefused) {
    QMimeData data;
    std::vector<DBP_CDragItem> records;
    EXPECT_FALSE(Yul_ReadDragData(data, records));
    data.setData(kYulDragMimeType, QByteArray("\x59\x55\x4c\x31\x7f\xff\xff\xff", 8));
    EXPECT_FALSE(Yul_ReadDragData(data, records));
    std::unique_ptr<QMimeData> good(Yul_MakeDragData({{"P", "F", "C", "R", -1, -1, -1, "N", ""}}));
    QByteArray cut = good->data(kYulDragMimeType);
    cut.chop(3);
    data.setData(kYulDragMimeType, cut);
    EXPECT_FALSE(Yul_ReadDragData(data, records));
}

TEST(BrowserWindowTest, StopAndCloseDuringARun) {
    App();
    Project project;
    project.extraPous = 300;
    {
        Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
        window.show();
        ClickBrowse(window);
        EXPECT_TRUE(window.IsBrowsing());
        // The indicator shows its second picture first.
        EXPECT_TRUE(window.Indicator(1)->isVisible());
        EXPECT_FALSE(window.Indicator(0)->isVisible());
        {
            // The same button stops the run once the user says so; the
            // indicator rests while the question is up.
            BoxAnswers boxes({QMessageBox::No, QMessageBox::Yes});
            bool restingDuringQuestion = false;
            // A line left in the output pane from before: the question to
            // stop comes over an empty pane.
            window.findChild<QListWidget*>(QStringLiteral("1817"))->addItem(QStringLiteral("an earlier line"));
            bool outputEmptyDuringQuestion = false;
            QTimer look;
            look.setInterval(5);
            QObject::connect(&look, &QTimer::timeout, &window, [&] {
                if (QApplication::activeModalWidget()) {
                    restingDuringQuestion = !window.Indicator(0)->isVisible() && !window.Indicator(1)->isVisible();
                    outputEmptyDuringQuestion = !window.OutputLines().contains("an earlier line");
                }
            });
            look.start();
            ClickBrowse(window);
            EXPECT_TRUE(window.IsBrowsing()) << "No lets the run go on";
            look.stop();
            EXPECT_TRUE(restingDuringQuestion);
            EXPECT_TRUE(outputEmptyDuringQuestion);
            EXPECT_TRUE(window.Indicator(1)->isVisible()) << "and the indicator blinks again";
            QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
            window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-browsing-indicator.png"));
            ClickBrowse(window);
            EXPECT_EQ(boxes.texts, (QStringList{"Do you want to stop the current browse?",
                                                "Do you want to stop the current browse?"}));
        }
        ASSERT_TRUE(WaitIdle(window));
        EXPECT_FALSE(window.Indicator(0)->isVisible() || window.Indicator(1)->isVisible());
        EXPECT_TRUE(window.OutputLines().filter("(I):Current browse unfinished (re-generate it)").size() == 1);
        EXPECT_FALSE(window.OutputLines().contains("Browsing successfully terminated"));
        EXPECT_TRUE(window.MustUpdate());
    }
    Yul_CBrowserWindow* window = new Yul_CBrowserWindow(project.folder, project.resources, project.Jobs());
    window->show();
    ClickBrowse(*window);
    ASSERT_TRUE(window->IsBrowsing());
    const auto start = std::chrono::steady_clock::now();
    window->close();
    delete window;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    QApplication::processEvents();  // the run's queued calls find no window
}

// A build that starts stops a run without asking and blocks the window
// until a build ends stopped or with errors; notices of other kinds change
// nothing.
TEST(BrowserWindowTest, ABuildBlocksTheWindowUntilItEndsStoppedOrWithErrors) {
    App();
    Project project;
    project.extraPous = 300;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.show();
    QWidget* browse = window.CaptionBar()->ButtonsOf(Yul_CBrowserWindow::ID_BROWSE).front();
    ClickBrowse(window);
    ASSERT_TRUE(window.IsBrowsing());
    window.Block(0u << 16 | 0u, 0);  // started
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(window.OutputLines().filter("(I):Current browse unfinished (re-generate it)").size(), 1);
    EXPECT_TRUE(window.IsBlocked());
    EXPECT_FALSE(browse->isEnabled());
    QTest::keyClick(window.Tree(), Qt::Key_B, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(window.IsBrowsing()) << "a blocked window does not browse";
    // Nor do its keys print or filter, as its buttons do not.
    bool printAsked = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            printAsked = true;
            modal->close();
        }
    });
    QTest::keyClick(window.Tree(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(window.Tree(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(printAsked);
    EXPECT_EQ(window.findChild<QWidget*>("YulFilterPopup"), nullptr);
    struct Case {
        uint32_t w, l;
        bool blocked;
    } cases[] = {
        {1u << 16 | 5u, 1u << 16, true},  // another kind of build
        {1u << 16 | 1u, 3u, true},        // finished without errors: its browse frees it
        {1u << 16 | 0u, 1u << 16, false}, // finished with an error
        {0u << 16 | 1u, 0, true},         // started again
        {2u << 16 | 1u, 0, false},        // stopped
    };
    for (const Case& c : cases) {
        window.Block(c.w, c.l);
        EXPECT_EQ(window.IsBlocked(), c.blocked) << std::hex << c.w << " " << c.l;
        EXPECT_EQ(browse->isEnabled(), !c.blocked);
    }
    ClickBrowse(window);
    EXPECT_TRUE(window.IsBrowsing());
    window.StopBrowse();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_FALSE(window.IsBlocked()) << "the end of a run frees the window";

    // The browse that follows a build that finished without errors starts
    // in the blocked window, and its end frees it.
    window.Block(0u << 16 | 1u, 0);
    window.Block(1u << 16 | 1u, 0);
    ASSERT_TRUE(window.IsBlocked());
    project.extraPous = 0;
    window.StartBrowse();
    EXPECT_TRUE(window.IsBrowsing());
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_FALSE(window.IsBlocked());
    EXPECT_TRUE(browse->isEnabled());
}

// The project's resources are read again at each open, browse and filter:
// a read that fails says so in the output and leaves nothing to browse.
TEST(BrowserWindowTest, AFailedReadOfTheResourcesIsAnOutputLine) {
    App();
    Project project;
    bool readable = false;
    Yul_CBrowserWindow window(
        project.folder,
        [&]() -> std::optional<std::vector<std::string>> {
            if (!readable) return std::nullopt;
            return project.resources;
        },
        project.Jobs());
    window.resize(700, 400);
    window.show();
    const QString problem = QStringLiteral("(E):Problem to access to the project database");
    EXPECT_TRUE(window.Open());
    EXPECT_EQ(window.OutputLines(), QStringList{problem});
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    window.grab().save(
        QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-browser-database-problem.png"));

    // A browse goes over nothing: it ends as failed, says no success and
    // leaves the browse to be made again.
    std::vector<std::pair<int32_t, int32_t>> notices;
    window.SetRunNotice(
        [&](int32_t started, int32_t status) { notices.emplace_back(started, status); });
    project.asked = {"untouched"};
    ClickBrowse(window);
    ASSERT_TRUE(WaitIdle(window));
    QTest::qWait(50);
    EXPECT_EQ(window.OutputLines(), QStringList{problem})
        << window.OutputLines().join("\n").toStdString();
    EXPECT_TRUE(project.asked.empty());
    EXPECT_TRUE(window.MustUpdate());
    EXPECT_EQ(notices, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, DBP_RUN_FAILED}}));
    window.SetRunNotice({});

    QTest::mouseClick(window.CaptionBar()->ButtonsOf(Yul_CBrowserWindow::ID_FILTER).front(),
                      Qt::LeftButton);
    QApplication::processEvents();
    QWidget* popup = window.findChild<QWidget*>("YulFilterPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(window.FilterTree(), nullptr);
    for (QTreeWidgetItemIterator it(window.FilterTree()); *it; ++it)
        EXPECT_EQ((*it)->text(0).indexOf(".brw"), -1) << (*it)->text(0).toStdString();
    popup->close();
    QApplication::processEvents();

    // Readable again: the resources are back.
    readable = true;
    window.Open();
    EXPECT_FALSE(window.OutputLines().contains(problem));
    EXPECT_EQ(window.OutputLines().filter("has not been browsed yet").size(), 2);
}

namespace filter_test {

// The filter tree's texts with their check states (" [x]", " [ ]", " [-]"),
// indented by level.
std::vector<std::string> FilterTexts(const QTreeWidget& tree) {
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        const Qt::CheckState state = (*it)->checkState(0);
        out.push_back(std::string(static_cast<size_t>(2 * depth), ' ') +
                      (*it)->text(0).toStdString() +
                      (state == Qt::Checked     ? " [x]"
                       : state == Qt::Unchecked ? " [ ]"
                                                : " [-]"));
    }
    return out;
}

QTreeWidgetItem* FilterItem(QTreeWidget& tree, const QString& text) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

// Space on the item toggles its check box, as a person does it.
void Toggle(QTreeWidget& tree, const QString& text) {
    QTreeWidgetItem* item = FilterItem(tree, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    tree.setCurrentItem(item);
    tree.setFocus();
    QTest::keyClick(tree.viewport(), Qt::Key_Space);
}

QTreeWidget* OpenFilter(Yul_CBrowserWindow& window) {
    QTest::mouseClick(window.CaptionBar()->ButtonsOf(Yul_CBrowserWindow::ID_FILTER).front(),
                      Qt::LeftButton);
    QApplication::processEvents();
    QWidget* popup = window.findChild<QWidget*>("YulFilterPopup");
    if (!popup || !QTest::qWaitForWindowExposed(popup)) return nullptr;
    return window.FilterTree();
}

// A click outside the popup closes it.
void ClickOutside(Yul_CBrowserWindow& window) {
    QWidget* popup = window.findChild<QWidget*>("YulFilterPopup");
    if (!popup) return;
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
    QApplication::processEvents();
    if (window.findChild<QWidget*>("YulFilterPopup") && popup->isVisible()) popup->close();
    QApplication::processEvents();
}

}  // namespace filter_test

// The filter popup is a tree of tri-state check boxes: the project, the
// seven choices, each configuration with its resources. What it leaves
// unchecked is kept in YUL.INI with the project's state (0 while partly
// checked); a change marks the browse to be made again; the resources left
// out are not browsed; on one resource the tree offers none.
TEST(BrowserWindowTest, FilterPersistsAndSingleResourceBrowsesOne) {
    using namespace filter_test;
    App();
    Project project;
    const std::string ini = project.folder + "/YUL.INI";
    {
        Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
        window.show();
        QTreeWidget* tree = OpenFilter(window);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(FilterTexts(*tree),
                  (std::vector<std::string>{"Proj [x]", "  Variables [x]", "  Programs [x]",
                                            "  Functions [x]", "  Functions blocks [x]",
                                            "  Defined words [x]", "  Unused [x]", "  Used [x]",
                                            "  CONF1 [x]", "    RES1 [x]", "    RES2 [x]"}));
        // Nothing changed: the browse keeps its state.
        const bool before = window.MustUpdate();
        ClickOutside(window);
        EXPECT_EQ(window.FilterTree(), nullptr);
        EXPECT_EQ(window.MustUpdate(), before);

        tree = OpenFilter(window);
        ASSERT_NE(tree, nullptr);
        Toggle(*tree, "Unused");
        Toggle(*tree, "RES2");
        EXPECT_EQ(FilterTexts(*tree),
                  (std::vector<std::string>{"Proj [-]", "  Variables [x]", "  Programs [x]",
                                            "  Functions [x]", "  Functions blocks [x]",
                                            "  Defined words [x]", "  Unused [ ]", "  Used [x]",
                                            "  CONF1 [-]", "    RES1 [x]", "    RES2 [ ]"}));
        QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
        window.window()->grab().save(
            QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-filter-tree.png"));
        tree->window()->grab().save(
            QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-filter-popup.png"));
        ClickOutside(window);
        EXPECT_TRUE(window.MustUpdate());
    }
    EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "UNUSED", 1), 0);
    EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "PROJECT", 1), 0);
    EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "NBRES", 0), 1);
    EXPECT_EQ(plat::profile::GetString(ini, "FILTER", "RES1"), "CONF1\\RES2\\RES2.brw");

    {
        Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
        window.show();
        EXPECT_FALSE(window.Filter().flags.unused);
        window.StartBrowse();
        ASSERT_TRUE(WaitIdle(window));
        EXPECT_EQ(project.asked, std::vector<std::string>{"CONF1\\RES1\\RES1.brw"});
        // The project node checks everything again.
        QTreeWidget* tree = OpenFilter(window);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(FilterItem(*tree, "Proj")->checkState(0), Qt::PartiallyChecked);
        // A partly checked node unchecks everything below it.
        Toggle(*tree, "Proj");
        EXPECT_EQ(FilterTexts(*tree),
                  (std::vector<std::string>{"Proj [ ]", "  Variables [ ]", "  Programs [ ]",
                                            "  Functions [ ]", "  Functions blocks [ ]",
                                            "  Defined words [ ]", "  Unused [ ]", "  Used [ ]",
                                            "  CONF1 [ ]", "    RES1 [ ]", "    RES2 [ ]"}));
        Toggle(*tree, "Proj");
        if (FilterItem(*tree, "Proj")->checkState(0) != Qt::Checked) Toggle(*tree, "Proj");
        EXPECT_EQ(FilterItem(*tree, "RES2")->checkState(0), Qt::Checked);
        ClickOutside(window);
        EXPECT_TRUE(window.Filter().excluded.empty());
        EXPECT_TRUE(window.Filter().project);
        EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "PROJECT", 0), 1);
        EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "NBRES", 1), 0);
    }

    // An excluded path is compared exactly: another case is not left out.
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.show();
    window.Filter().excluded = {"conf1\\res2\\res2.brw"};
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(project.asked,
              (std::vector<std::string>{"CONF1\\RES1\\RES1.brw", "CONF1\\RES2\\RES2.brw"}));

    window.Filter().excluded.clear();
    window.SetSingleResource("conf1\\res2\\res2.brw");
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(project.asked, std::vector<std::string>{"CONF1\\RES2\\RES2.brw"});
    QTreeWidget* tree = filter_test::OpenFilter(window);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(filter_test::FilterTexts(*tree).size(), 8u);
    filter_test::ClickOutside(window);
    // The one resource is browsed even when the project's filter leaves it out.
    window.Filter().excluded = {"CONF1\\RES2\\RES2.brw"};
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(project.asked, std::vector<std::string>{"CONF1\\RES2\\RES2.brw"});
    window.close();

    // A project left wholly checked excludes no resource, whatever the file lists.
    plat::profile::WriteString(ini, "FILTER", "PROJECT", "1");
    plat::profile::WriteString(ini, "FILTER", "NBRES", "1");
    plat::profile::WriteString(ini, "FILTER", "RES1", "CONF1\\RES2\\RES2.brw");
    Yul_CBrowserWindow whole(project.folder, project.resources, project.Jobs());
    whole.show();
    whole.Open();
    EXPECT_TRUE(whole.Filter().excluded.empty());
    whole.StartBrowse();
    ASSERT_TRUE(WaitIdle(whole));
    EXPECT_EQ(project.asked, (std::vector<std::string>{"CONF1\\RES1\\RES1.brw", "CONF1\\RES2\\RES2.brw"}));
}

std::string Current(const Yul_CBrowserWindow& window) {
    return window.Tree()->currentItem() ? window.Tree()->currentItem()->text(0).toStdString() : std::string();
}

void Click(CPaneCaptionBar* bar, int id) {
    QTest::mouseClick(bar->ButtonsOf(id).front(), Qt::LeftButton);
    QApplication::processEvents();  // the bar posts its commands
}

// A name of the same text in two resources (here a defined word of the
// project) is one node of the tree listing the references of both, read
// from the browse files as well as just browsed; a used name, an unused one
// and each category have their own picture.
TEST(BrowserWindowTest, ANameOfTwoResourcesIsOneNodeWithTheReferencesOfBoth) {
    App();
    Project project;
    project.wordAndUnused = true;
    auto referencesOf = [](Yul_CBrowserWindow& window, const QString& text) {
        QTreeWidgetItem* item = Find(window, text);
        window.Tree()->setCurrentItem(item);
        QStringList lines;
        for (int i = 0; item && i < window.References()->count(); ++i) lines << window.References()->item(i)->text();
        return lines;
    };
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.resize(900, 600);
    window.show();
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    QTreeWidgetItem* words = Find(window, "Defined words");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->childCount(), 1);
    const QStringList lines = referencesOf(window, "X");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("RES1 of CONF1") && lines[1].contains("RES1 of CONF1")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[2].contains("RES2 of CONF1")) << lines.join('|').toStdString();

    const auto picture = [&](const QString& text) { return Find(window, text)->icon(0).cacheKey(); };
    EXPECT_EQ(picture("X (CONF1,RES1)"), Yul_CBrowserWindow::TreeImage(5).cacheKey());
    EXPECT_EQ(picture("UNUSED (CONF1,RES1)"), Yul_CBrowserWindow::TreeImage(6).cacheKey());
    EXPECT_EQ(picture("Variables"), Yul_CBrowserWindow::TreeImage(0).cacheKey());
    EXPECT_EQ(picture("Defined words"), Yul_CBrowserWindow::TreeImage(4).cacheKey());
    EXPECT_NE(Yul_CBrowserWindow::TreeImage(5).cacheKey(), Yul_CBrowserWindow::TreeImage(6).cacheKey());
    window.Tree()->expandAll();
    window.Tree()->setCurrentItem(Find(window, "X"));
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-merged-name.png"));

    Yul_CBrowserWindow again(project.folder, project.resources, project.Jobs());
    again.Open();
    EXPECT_EQ(referencesOf(again, "X"), lines);
}

// Find from the search box and F3, going round the end of the tree when
// asked to; a text nothing begins with is said so.
TEST(BrowserWindowTest, FindGoesOnFromTheSelectedName) {
    App();
    Project project;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.show();
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    QTest::keyClicks(window.SearchBox()->lineEdit(), "y");
    QTest::keyClick(window.SearchBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Current(window), "Y (CONF1,RES1)");
    QTest::keyRelease(window.Tree(), Qt::Key_F3);
    EXPECT_EQ(Current(window), "Y (CONF1,RES2)");
    {
        BoxAnswers boxes({QMessageBox::Yes});
        QTest::keyRelease(window.Tree(), Qt::Key_F3);
        EXPECT_EQ(boxes.texts, QStringList{"Passed end of tree, continue searching?"});
        EXPECT_EQ(Current(window), "Y (CONF1,RES1)");
    }
    {
        // Only the selected name begins with the text: it stays selected.
        Yul_CBrowserWindow single(project.folder, project.resources, project.Jobs());
        single.SetSingleResource("CONF1\\RES1\\RES1.brw");
        single.Open();
        single.Tree()->setCurrentItem(Find(single, "Y (CONF1,RES1)"));
        single.SearchBox()->setEditText("y");
        BoxAnswers boxes({QMessageBox::Yes});
        Click(single.PinBar(), Yul_CBrowserWindow::ID_FIND);
        EXPECT_EQ(boxes.texts, QStringList{"Passed end of tree, continue searching?"});
        EXPECT_EQ(Current(single), "Y (CONF1,RES1)");
    }
    {
        window.SearchBox()->setEditText("Z");
        BoxAnswers boxes({QMessageBox::No, QMessageBox::Ok});
        QTest::keyClick(window.SearchBox()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(boxes.texts, (QStringList{"Passed end of tree, continue searching?", "String not found: \"Z\""}));
    }
    QStringList history;
    for (int i = 0; i < window.SearchBox()->count(); ++i) history << window.SearchBox()->itemText(i);
    EXPECT_EQ(history, (QStringList{"y", "Z"}));
    // A double-click in the search box finds as well.
    window.SearchBox()->setEditText("y");
    ASSERT_EQ(Current(window), "Y (CONF1,RES1)");
    QTest::mouseDClick(window.SearchBox()->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(Current(window), "Y (CONF1,RES2)");
    // Enter in the properties list does nothing; on a caption-bar button it finds.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Properties()->setFocus();
    QTest::keyClick(window.Properties(), Qt::Key_Return);
    EXPECT_EQ(Current(window), "Y (CONF1,RES2)");
    window.SearchBox()->setEditText("x");
    QWidget* button = window.CaptionBar()->ButtonsOf(Yul_CBrowserWindow::ID_PRINT).front();
    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button);
    BoxAnswers wrap({QMessageBox::Yes});
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(Current(window), "X (CONF1,RES1)");
}

// The panes and the window's layout: kept visible, the tree and the output
// pane hidden and shown again at their places, the splitters' places and
// the window rectangle kept in YUL.INI for the next window.
TEST(BrowserWindowTest, PanesAndLayoutAreKeptInTheSettings) {
    App();
    Project project;
    const std::string ini = project.folder + "/YUL.INI";
    int x1 = 0;
    {
        Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Without settings: (0, 0) to (600, 500), the tree's splitter at
        // 100, the output pane hidden.
        EXPECT_EQ(window.pos(), QPoint(0, 0));
        EXPECT_EQ(window.size(), QSize(600, 500));
        EXPECT_EQ(window.SplitX1(), 100);
        EXPECT_TRUE(window.TreeShown());
        EXPECT_FALSE(window.OutputShown());

        // The tree's splitter dragged 80 pixels to the right.
        auto* split = static_cast<QSplitter*>(window.Tree()->parentWidget());
        QWidget* handle = split->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(80, 0)), handle->mapToGlobal(QPointF(middle + QPoint(80, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(80, 0));
        x1 = window.SplitX1();
        EXPECT_NEAR(x1, 180, 2);

        Click(window.CaptionBar(), Yul_CBrowserWindow::ID_SHOW_TREE);
        EXPECT_FALSE(window.Tree()->isVisible());
        Click(window.CaptionBar(), Yul_CBrowserWindow::ID_SHOW_TREE);
        EXPECT_TRUE(window.Tree()->isVisible());
        EXPECT_EQ(window.SplitX1(), x1);

        // Either pane button gives the focus back to the tree.
        window.SearchBox()->setFocus();
        Click(window.CaptionBar(), Yul_CBrowserWindow::ID_SHOW_OUTPUT);
        EXPECT_TRUE(window.OutputShown());
        EXPECT_EQ(QApplication::focusWidget(), window.Tree());
        const int y1 = window.SplitY1();
        window.SearchBox()->setFocus();
        Click(window.CaptionBar(), Yul_CBrowserWindow::ID_SHOW_OUTPUT);
        EXPECT_FALSE(window.OutputShown());
        EXPECT_EQ(QApplication::focusWidget(), window.Tree());
        // A line while it is hidden shows it where it was.
        window.StartBrowse();
        ASSERT_TRUE(WaitIdle(window));
        EXPECT_TRUE(window.OutputShown());
        EXPECT_EQ(window.SplitY1(), y1);

        CPaneCaptionBar* pin = window.PinBar();
        Click(pin, Yul_CBrowserWindow::ID_KEEP_VISIBLE);
        EXPECT_TRUE(window.KeepVisible());
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NE(window.PinBar(), pin);
        EXPECT_TRUE(window.PinBar()->isVisible());
        EXPECT_FALSE(pin->isVisible());
        QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
        window.grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-panes.png"));
        Click(window.CaptionBar(), Yul_CBrowserWindow::ID_SHOW_TREE);
        window.move(40, 30);
        window.close();
    }
    EXPECT_EQ(plat::profile::GetInt(ini, "DIALOG", "LEFT", -1), 40);
    EXPECT_EQ(plat::profile::GetInt(ini, "DIALOG", "BOTTOM", -1), 530);
    EXPECT_EQ(plat::profile::GetInt(ini, "DIALOG", "KEEPVISIBLE", -1), 1);
    EXPECT_EQ(plat::profile::GetInt(ini, "DIALOG", "SHOWTREE", -1), 0);
    EXPECT_EQ(plat::profile::GetInt(ini, "DIALOG", "SHOWOUTPUT", -1), 1);
    // The splitter may have moved by a pixel as the panes around it changed.
    EXPECT_NEAR(plat::profile::GetInt(ini, "SPLIT_POS", "POSTREE_HIDDEN", -1), x1, 3);
    EXPECT_EQ(plat::profile::GetInt(ini, "FILTER", "USED", -1), 1);

    {
        // The next window comes back so, and the hidden tree at its place.
        Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.pos(), QPoint(40, 30));
        EXPECT_EQ(window.size(), QSize(600, 500));
        EXPECT_TRUE(window.KeepVisible());
        EXPECT_FALSE(window.TreeShown());
        window.ShowTree(true);
        EXPECT_NEAR(window.SplitX1(), x1, 3);
        window.close();
    }
    // A stored splitter place too close to the side is not taken.
    plat::profile::WriteString(ini, "SPLIT_POS", "X1", "560");
    plat::profile::WriteString(ini, "DIALOG", "SHOWTREE", "1");
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.SplitX1(), 100);
}

// The selected browse files printed, each headed by its path; a missing one
// is said in the output and the others are printed.
TEST(BrowserWindowTest, PrintGoesOnPastAMissingFile) {
    App();
    Project project;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.StartBrowse();
    ASSERT_TRUE(WaitIdle(window));
    auto pages = [&](const std::string& pdf) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        const int result = window.PrintBrowseFiles(printer);
        const std::string text = TestEnv::ReadFile(pdf);
        int count = 0;
        for (size_t at = 0; (at = text.find("/Type /Page", at)) != std::string::npos; at += 11)
            count += text.compare(at, 12, "/Type /Pages") != 0;
        return std::make_pair(result, count);
    };
    EXPECT_EQ(pages(project.env.Path("both.pdf")), std::make_pair(1, 2));
    std::filesystem::remove(project.folder + "/CONF1/RES1/RES1.brw");
    EXPECT_EQ(pages(project.env.Path("one.pdf")), std::make_pair(0, 1));
    EXPECT_TRUE(window.OutputLines().contains("Something wrong with print process"));
}

// The entry points of the services module: an owned window that closing
// only hides, a self-owned one hidden until shown that starts its browse
// from the queue, and a modal one on a single resource that returns when
// it is closed.
TEST(BrowserWindowTest, ARunIsReportedAtItsStartAndEndAndAHiddenWindowThenCloses) {
    App();
    Project project;
    using Notice = std::pair<int32_t, int32_t>;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        std::vector<Notice> notices;
        QPointer<Yul_CBrowserWindow> window = new Yul_CBrowserWindow(project.folder, project.resources, project.Jobs());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->SetRunNotice([&](int32_t started, int32_t status) { notices.push_back({started, status}); });
        if (shown) window->show();
        window->Open();
        if (shown) ClickBrowse(*window);
        else window->StartBrowse();
        EXPECT_EQ(notices, std::vector<Notice>({{1, 0}}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
        EXPECT_EQ(notices.back(), Notice(0, DBP_RUN_DONE));
        EXPECT_TRUE(std::filesystem::exists(project.folder + "/CONF1/RES1/RES1.brw"));
        QTest::qWait(50);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.isNull(), !shown);
        delete window.data();
    }
    // A stopped run ends with a non-zero status.
    project.extraPous = 300;
    std::vector<Notice> notices;
    Yul_CBrowserWindow window(project.folder, project.resources, project.Jobs());
    window.SetRunNotice([&](int32_t started, int32_t status) { notices.push_back({started, status}); });
    window.show();
    window.Open();
    ClickBrowse(window);
    {
        BoxAnswers yes({QMessageBox::Yes});
        ClickBrowse(window);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
    EXPECT_NE(notices.back().second, DBP_RUN_DONE);

    // A window deleted while its run goes on (its owner goes) still tells
    // that the run ended, stopped.
    notices.clear();
    auto* doomed = new Yul_CBrowserWindow(project.folder, project.resources, project.Jobs());
    doomed->SetRunNotice([&](int32_t started, int32_t status) { notices.push_back({started, status}); });
    doomed->Open();
    doomed->StartBrowse();
    ASSERT_TRUE(doomed->IsBrowsing());
    delete doomed;
    QApplication::processEvents();
    EXPECT_EQ(notices, (std::vector<Notice>{{1, 0}, {0, DBP_RUN_FAILED}}));
}

TEST(BrowserEntryPointsTest, AnOwnedWindowOpensHiddenBrowsesAndIsBroughtToTheFront) {
    App();
    TestEnv env;
    Ruk_CDataServer server;
    Yul_CInterface owner;
    EXPECT_FALSE(owner.StartBrowse());
    QWidget* hidden = owner.YulOpen(&server, nullptr, env.Path(""), {}, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(owner.StartBrowse());
    EXPECT_TRUE(owner.IsBrowsing());
    EXPECT_FALSE(owner.StartBrowse());  // one run at a time
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.IsBrowsing(); }, 5000));
    // The same project: the same window, now shown.
    EXPECT_EQ(owner.YulOpen(&server, nullptr, env.Path(""), {}, true), hidden);
    EXPECT_TRUE(hidden->isVisible());
    // Another resource: a window of its own.
    QPointer<QWidget> first = hidden;
    QWidget* single = owner.YulOpen(&server, nullptr, env.Path(""), "CONF1\\RES1\\RES1.brw", false);
    EXPECT_FALSE(first);
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->isVisible());
}

TEST(BrowserEntryPointsTest, OwnedSelfOwnedAndModalWindows) {
    App();
    TestEnv env;
    // Not connected: a project without resources.
    Ruk_CDataServer server;
    QPointer<QWidget> owned;
    {
        Yul_CInterface owner;
        owner.YulCreateDialog(&server, nullptr, env.Path(""));
        owned = owner.Window();
        ASSERT_TRUE(owned);
        EXPECT_TRUE(owned->isVisible());
        QTest::keyClick(owned, Qt::Key_Escape);
        owned->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(owned);
        // A copy shares the window; the first to go deletes it.
        Yul_CInterface copy = owner;
        EXPECT_EQ(copy.Window(), owned.data());
    }
    EXPECT_FALSE(owned);

    std::string modalIni;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "YulBrowser" && w->isModal() && w->isVisible()) {
                modalIni = static_cast<Yul_CBrowserWindow*>(w)->IniPath();
                QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
                w->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/yul-modal.png"));
                w->close();
            }
    });
    EXPECT_EQ(Yul_Start(&server, 1, env.Path("CONF1/RES1")), 1);
    EXPECT_EQ(modalIni, (std::filesystem::path(env.Path("CONF1")).parent_path() / "YUL.INI").string());

    // Closing a self-owned window ends the application's event loops, so
    // these come last.
    for (const int start : {0, 1}) {
        Yul_CInterface host;
        QPointer<QWidget> main = host.YulCreateMainDialog(&server, nullptr, 0, env.Path(""), start, 1);
        ASSERT_TRUE(main);
        EXPECT_FALSE(main->isVisible());
        auto* browser = static_cast<Yul_CBrowserWindow*>(main.data());
        // A browse keeps the filter in YUL.INI as it starts.
        std::filesystem::remove(browser->IniPath());
        const bool browsed =
            QTest::qWaitFor([&] { return std::filesystem::exists(browser->IniPath()); }, start ? 5000 : 300);
        EXPECT_EQ(browsed, start == 1);
        if (start) {
            // Still hidden when its browse ends, the window closes itself.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !main;
            }, 5000));
            continue;
        }
        main->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->IsBrowsing(); }, 5000));
        main->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_FALSE(main) << start;
    }
}

}  // namespace browser_window_test
