// The viewer's window driven with keys and the mouse: the tree opens
// documents, a typed value is written, the settings file restores the
// documents and their places; a screenshot of each scene goes to
// out/artifacts/.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QIcon>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "shared/settings/tests/SettingsTestSupport.h"
#include "tools/nuv/NUV_LockKeys.h"
#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_Strings.h"
#include "tools/nuv/NUV_View.h"
#include "tools/nuv/tests/NuvFakeLayer.h"
#include "tools/nuv/tests/NuvHandModel.h"

namespace {

using namespace nuv_test;

QApplication& App() {
    static int argc = 1;
    static char name[] = "nuv-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void Screenshot(QWidget& w, const std::string& name) {
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    w.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

struct WindowFixture : ::testing::Test {
    plat::testsupport::TestEnv env;
    Layer layer;
    NUV_CResource* resource = nullptr;
    std::vector<uint32_t> seen;
    void SetUp() override {
        App();
        L = &layer;
        zgxPortSet(&kPort);
        IniSetPath(env.Path("project"));
        env.WriteFile("project/Nuv.INI", "");
    }
    void TearDown() override {
        zgxPortSet(nullptr);
        L = nullptr;
    }
    // A main frame over the hand-made model with `devices` devices 3:DI, 4:DI, ...
    std::unique_ptr<NUV_CMainFrame> Frame(int type, int channels, int devices = 1) {
        auto f = std::make_unique<NUV_CMainFrame>();
        f->m_strProjectName = "P1";
        NUV_CResource* r = resource = MakeResource(f->Model(), type, channels);
        for (int d = 1; d < devices; ++d) {
            auto device = std::make_unique<NUV_CSimpleDevice>();
            device->SetName("DI");
            device->SetNumber(3 + d);
            device->m_nTypeOfChannels = type;
            r->AddSimpleDevice(std::move(device));
        }
        f->FillTree();
        f->resize(900, 600);
        f->LoadSettings();
        return f;
    }
    // Config2 with Resource2, which has no device.
    static NUV_CResource* AddIdleResource(NUV_CMainFrame& f) {
        auto configuration = std::make_unique<NUV_CConfiguration>();
        configuration->SetName("Config2");
        auto idle = std::make_unique<NUV_CResource>();
        idle->SetName("Resource2");
        idle->SetNumber(2);
        NUV_CResource* resource = idle.get();
        configuration->GetChildren().push_back(std::move(idle));
        f.Model().Configurations().push_back(std::move(configuration));
        return resource;
    }
    // The tree's index of the item with the text, searched depth first.
    static QModelIndex Find(QTreeView* tree, const QString& text) {
        auto* m = static_cast<QStandardItemModel*>(tree->model());
        const auto found = m->match(m->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    static void DoubleClick(QTreeView* tree, const QModelIndex& i) {
        tree->scrollTo(i);
        const QPoint at = tree->visualRect(i).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Types into the current cell as a person does: the first key opens the
    // editor, Return ends it.
    static void Type(QAbstractItemView* list, const QString& text) {
        QTest::keyClick(list, text.at(0).toLatin1());
        auto* editor = list->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits in a queued call and deletes the editor later.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Ticks, each request answered at the next; the requests sent (their
    // variables go to `seen`).
    size_t Ticks(NUV_CMainFrame& f, int n) {
        size_t sent = 0;
        for (int i = 0; i < n; ++i) {
            f.Tick();
            sent += layer.sent.size();
            for (const Sent& s : layer.sent) seen.insert(seen.end(), s.vas.begin(), s.vas.end());
            layer.AnswerAll(0);
            layer.sent.clear();
        }
        return sent;
    }
};

TEST_F(WindowFixture, ADoubleClickOnADeviceOpensItOnceAndItsValuesChange) {
    auto f = Frame(NUV_BOOL, 4);
    const QModelIndex device = Find(f->Tree(), "3:DI");
    ASSERT_TRUE(device.isValid());
    DoubleClick(f->Tree(), device);
    DoubleClick(f->Tree(), device);
    ASSERT_EQ(f->Documents().size(), 1u);
    NUV_CChildFrame* doc = f->Documents().front();
    EXPECT_EQ(doc->windowTitle(), "3:DI");
    // Its resource is connected: the window's icon says so from the start.
    EXPECT_EQ(doc->windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(0, 160, 0));
    EXPECT_EQ(doc->Rows().data(doc->Rows().index(0, 1), Qt::DisplayRole).toString(), "FALSE");
    Ticks(*f, 6);
    EXPECT_EQ(doc->Rows().data(doc->Rows().index(0, 1), Qt::DisplayRole).toString(), "TRUE");
    Screenshot(*f, "nuv_device_open");
}

// A structured channel is one row that opens to its members: they are
// read only while they are in view.
TEST_F(WindowFixture, AStructuredChannelOpensToItsMembersWithKeysAndTheMouse) {
    auto f = Frame(NUV_BOOL, 1);
    AddStructureChannel(*resource->FindDevice({"P1", "Config1", "Resource1", "", "3:DI"}), 1,
                        "S", 200, {NUV_DINT, NUV_BOOL});
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    NUV_CRowModel& rows = doc->Rows();
    QTreeView* list = doc->FirstView()->List();
    ASSERT_EQ(rows.rowCount(), 2);
    const QModelIndex structure = rows.index(1, 0);
    ASSERT_EQ(rows.rowCount(structure), 2);
    EXPECT_EQ(rows.data(structure, Qt::DisplayRole).toString(), "(001) S");
    EXPECT_FALSE(list->isExpanded(structure));
    Ticks(*f, 6);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 201u), 0);

    // The arrow key opens it; the members are read and shown on grey.
    list->setFocus();
    list->setCurrentIndex(structure);
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_TRUE(list->isExpanded(structure));
    layer.readByte = 1;
    Ticks(*f, 6);
    EXPECT_GT(std::count(seen.begin(), seen.end(), 201u), 0);
    const QModelIndex member = rows.index(1, 1, structure);
    EXPECT_EQ(rows.data(member, Qt::DisplayRole).toString(), "TRUE");
    EXPECT_EQ(rows.data(rows.index(0, 0, structure), Qt::DisplayRole).toString(), "S.M0");
    EXPECT_EQ(rows.data(member, Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));

    // A member's value being typed keeps its text while the target's changes.
    list->setCurrentIndex(rows.index(0, 1, structure));
    QTest::keyClick(list, '4');
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    layer.readByte = 9;
    Ticks(*f, 6);
    EXPECT_EQ(editor->text(), "4");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rows.Row(rows.index(0, 1, structure))->element->m_bWritePending);
    Screenshot(*f, "nuv_structure_open");

    // A click on its branch mark closes it; the members are no longer read.
    const QRect r = list->visualRect(structure);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(r.left() - list->indentation() / 2, r.center().y()));
    EXPECT_FALSE(list->isExpanded(structure));
    Ticks(*f, 6);
    seen.clear();
    Ticks(*f, 6);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 201u), 0);
}

TEST_F(WindowFixture, AClosedDocumentIsNoLongerRead) {
    auto f = Frame(NUV_BOOL, 3);
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(Ticks(*f, 3), 0u);  // read while open
    doc->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->Documents().empty());
    EXPECT_EQ(Ticks(*f, 6), 0u);
}

TEST_F(WindowFixture, TypingAValueWritesItAndARefusalIsShown) {
    auto f = Frame(NUV_DINT, 2);
    f->OpenItem(static_cast<QStandardItemModel*>(f->Tree()->model())->item(0));
    ASSERT_EQ(f->Documents().size(), 1u);
    NUV_CChildFrame* doc = f->Documents().front();
    QTreeView* list = doc->FirstView()->List();
    list->setFocus();
    list->setCurrentIndex(doc->Rows().index(1, 1));
    Type(list, "12");
    EXPECT_EQ(doc->Rows().data(doc->Rows().index(1, 1), Qt::DisplayRole).toString(), "12");
    EXPECT_TRUE(doc->Rows().Row(1)->element->m_bWritePending);
    f->Tick();  // the write chain
    f->Tick();  // its block
    ASSERT_FALSE(layer.sent.empty());
    EXPECT_TRUE(layer.sent.back().write);
    EXPECT_EQ(layer.sent.back().vas, std::vector<uint32_t>{101});
    EXPECT_EQ(layer.sent.back().firstBytes, std::vector<uint8_t>{12});
    layer.sent.clear();
    layer.answers.clear();
    list->setCurrentIndex(doc->Rows().index(0, 1));
    Type(list, "abc");
    for (int i = 0; i < 4; ++i) f->Tick();
    for (const Sent& s : layer.sent) EXPECT_FALSE(s.write);
    EXPECT_TRUE(f->statusBar()->currentMessage().contains("abc"));
    Screenshot(*f, "nuv_value_refused");
}

// A write the target does not take is said in the status bar, and the row
// shows the value read again: offline it is refused at once, refused by the
// target it is given up when the answer comes.
TEST_F(WindowFixture, AWriteThatDoesNotReachTheTargetSaysSoAndShowsTheValueRead) {
    layer.readByte = 0;
    auto f = Frame(NUV_BOOL, 2);
    f->OpenItem(static_cast<QStandardItemModel*>(f->Tree()->model())->item(0));
    ASSERT_EQ(f->Documents().size(), 1u);
    NUV_CChildFrame* doc = f->Documents().front();
    QTreeView* list = doc->FirstView()->List();
    const auto shown = [&] { return doc->Rows().data(doc->Rows().index(0, 1), Qt::DisplayRole).toString(); };
    const auto doubleClickValue = [&] {
        const QPoint at = list->visualRect(doc->Rows().index(0, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    ASSERT_EQ(shown(), "FALSE");

    resource->m_nLastStatus = 0;  // the target went away (the panel's lamp red)
    doubleClickValue();
    EXPECT_EQ(shown(), "FALSE");
    EXPECT_FALSE(doc->Rows().Row(0)->element->m_bWritePending);
    EXPECT_TRUE(f->statusBar()->currentMessage().contains("not connected")) << f->statusBar()->currentMessage().toStdString();
    QCoreApplication::processEvents();
    Screenshot(*f, "nuv_write_offline");

    resource->m_nLastStatus = ZGX_ST_CONNECTED;
    doubleClickValue();
    EXPECT_EQ(shown(), "TRUE");  // while the write travels
    bool writeSent = false;
    for (int i = 0; i < 12; ++i) {
        f->Tick();
        for (const Sent& s : layer.sent) {
            writeSent |= s.write;
            layer.answers.push_back({s.number, static_cast<int16_t>(s.write ? -2 : 0)});
        }
        layer.sent.clear();
    }
    EXPECT_TRUE(writeSent);
    EXPECT_FALSE(doc->Rows().Row(0)->element->m_bWritePending);
    EXPECT_EQ(shown(), "FALSE");
    EXPECT_TRUE(f->statusBar()->currentMessage().contains("did not take")) << f->statusBar()->currentMessage().toStdString();
    QCoreApplication::processEvents();
    Screenshot(*f, "nuv_write_refused_by_target");
}

TEST_F(WindowFixture, TheSettingsFileRestoresThreeDocumentsWithTheirPlaces) {
    std::vector<QRect> places;
    {
        auto f = Frame(NUV_BOOL, 2, 3);
        f->OpenItem(static_cast<QStandardItemModel*>(f->Tree()->model())->item(0));
        ASSERT_EQ(f->Documents().size(), 3u);
        int i = 0;
        for (NUV_CChildFrame* d : f->Documents()) {
            d->setGeometry(20 + 60 * i, 10 + 40 * i, 300, 200);
            places.push_back(d->geometry());
            ++i;
        }
        f->close();
    }
    const std::string ini = plat::testsupport::TestEnv::ReadFile(IniPath());
    EXPECT_NE(ini.find("iNbDoc=3"), std::string::npos) << ini;
    auto g = Frame(NUV_BOOL, 2, 3);
    const auto docs = g->Documents();
    ASSERT_EQ(docs.size(), 3u);
    for (size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(docs[i]->geometry(), places[i]) << i;
        EXPECT_EQ(docs[i]->windowTitle().toStdString(), std::to_string(3 + i) + ":DI");
    }
    Screenshot(*g, "nuv_restored");
}

TEST_F(WindowFixture, AFirstStartWritesTheDefaultsAndAutoSaveOffLeavesTheFile) {
    {
        auto f = Frame(NUV_BOOL, 1);
        const std::string ini = plat::testsupport::TestEnv::ReadFile(IniPath());
        for (const char* line :
             {"_m_bDisplayVarName=1", "_m_bDisplayDINT=1", "_m_iDisplayNbReal=99",
              "_m_bVTitleWindows=0", "_m_bDisplayHeader=0", "m_myToolBar=1", "m_wndToolBar=1",
              "iNbDoc=0", "left=-1"})
            EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
        EXPECT_TRUE(f->Action("autoSave")->isChecked());
        f->Action("autoSave")->trigger();
        f->Action("hexadecimal")->trigger();
        f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
        const std::string before = plat::testsupport::TestEnv::ReadFile(IniPath());
        f->close();
        EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(IniPath()), before);
    }
    // The next start has auto save on again and the saved options.
    auto g = Frame(NUV_BOOL, 1);
    EXPECT_TRUE(g->Action("autoSave")->isChecked());
    EXPECT_TRUE(g->Action("decimal")->isChecked());
    EXPECT_TRUE(g->Documents().empty());
}

TEST_F(WindowFixture, AboutWithoutTheAboutModuleDoesNothing) {
    env.Set("VELMORA_MODULE_DIR", env.Path("nomodules"));
    auto f = Frame(NUV_BOOL, 1);
    f->Action("about")->trigger();
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(f.get()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Help is not built: its commands are disabled and say so.
    for (const char* name : {"helpContents", "helpSearch"}) {
        EXPECT_FALSE(f->Action(name)->isEnabled()) << name;
        EXPECT_EQ(f->Action(name)->statusTip(), "The help module is not installed");
    }
}

// With a language module for the user's language, the window's texts are
// the module's; the texts it does not translate stay English.
TEST_F(WindowFixture, TheWindowSpeaksTheLanguageOfItsModule) {
    SpeakLanguage(env, "7");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(NUV_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libNuvDEU.so"));
    ASSERT_TRUE(NUV_LoadLanguageModule());
    {
        auto f = Frame(NUV_BOOL, 1);
        EXPECT_EQ(f->windowTitle(), "E/A-Panel-Simulation");
        const QList<QAction*> menus = f->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.front()->text(), "&Datei");
        EXPECT_EQ(f->Action("open")->text(), QString::fromUtf8("E/A-Gerät öffnen\tCtrl+O"));
        EXPECT_EQ(f->Action("closeAll")->text(), "Close &All");
        NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Rows().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                  "- Bezeichnung -");
        EXPECT_EQ(doc->Rows().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "- Value -");
        Screenshot(*f, "nuv_german");
    }
    SpeakLanguage(env, "9");  // English: no module
    EXPECT_FALSE(NUV_LoadLanguageModule());
    EXPECT_EQ(NUV_Str(NUV_IDS_TITLE), "I/O Panel Simulation");
}

TEST_F(WindowFixture, TheToolbarShowsPicturesAndTheTreeOpensFully) {
    auto f = Frame(NUV_BOOL, 1);
    auto* bar = f->findChild<QToolBar*>("toolBar");
    ASSERT_NE(bar, nullptr);
    QStringList tips;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        tips << a->toolTip();
    }
    EXPECT_EQ(tips, (QStringList{"TreeBar", "Diplay name", "Hexadecimal", "Decimal", "1.234E+12",
                                 "12345.67", "1234.567", "123.4567", "12.34567",
                                 "Auto Cascade Windows", "Auto Horizontal Tile Windows",
                                 "Auto Vertical Tile Windows"}));
    // A click on a picture runs its command.
    f->show();
    QTest::mouseClick(bar->widgetForAction(f->Action("hexadecimal")), Qt::LeftButton);
    EXPECT_TRUE(f->Action("hexadecimal")->isChecked());
    EXPECT_FALSE(f->Action("decimal")->isChecked());
    // Every item of the tree is open from the start.
    EXPECT_TRUE(f->Tree()->isExpanded(Find(f->Tree(), "Resource1")));
    Screenshot(*f, "nuv_toolbar");
}

TEST_F(WindowFixture, CtrlOOpensTheSelectedItemOnRelease) {
    auto f = Frame(NUV_BOOL, 2);
    f->Tree()->setCurrentIndex(Find(f->Tree(), "3:DI"));
    QTest::keyPress(f.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(f->Documents().empty());
    QTest::keyRelease(f.get(), Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Documents().size(), 1u);
}

// Ctrl let go of before O, as a quick hand does (and as a real X server
// then reports O's release: without Ctrl): the release still opens; O
// alone opens nothing.
TEST_F(WindowFixture, CtrlOOpensWhenCtrlIsLetGoFirst) {
    auto f = Frame(NUV_BOOL, 2, 2);
    f->Tree()->setCurrentIndex(Find(f->Tree(), "4:DI"));
    QTest::keyPress(f->Tree(), Qt::Key_O);
    QTest::keyRelease(f->Tree(), Qt::Key_O);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->Documents().empty());
    QTest::keyPress(f->Tree(), Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(f->Tree(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyRelease(f->Tree(), Qt::Key_Control);
    QTest::keyRelease(f->Tree(), Qt::Key_O);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->Documents().size(), 1u);
    EXPECT_EQ(f->Documents().front()->windowTitle(), "4:DI");
}

// Ctrl+O works wherever the focus is in the window: from a document's
// channel list, it opens the item selected in the tree.
TEST_F(WindowFixture, CtrlOInADocumentOpensTheTreesSelectedItem) {
    auto f = Frame(NUV_BOOL, 2, 2);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    f->Tree()->setCurrentIndex(Find(f->Tree(), "4:DI"));
    QTreeView* list = doc->FirstView()->List();
    list->setFocus();
    list->setCurrentIndex(doc->Rows().index(0, 1));
    QTest::keyPress(list, Qt::Key_Control);
    QTest::keyPress(list, Qt::Key_O, Qt::ControlModifier);
    QTest::keyRelease(list, Qt::Key_O, Qt::ControlModifier);
    QTest::keyRelease(list, Qt::Key_Control);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->Documents().size(), 2u);
    EXPECT_EQ(f->Documents().back()->windowTitle(), "4:DI");
    Screenshot(*f, "nuv_ctrl_o_in_document");

    // The tree bar floating beside the window: Ctrl+O in its tree.
    auto* bar = f->findChild<QDockWidget*>("treeBar");
    ASSERT_NE(bar, nullptr);
    bar->setFloating(true);
    f->Area()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f->Documents().empty());
    f->Tree()->setCurrentIndex(Find(f->Tree(), "3:DI"));
    f->Tree()->setFocus();
    QTest::keyPress(f->Tree(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyRelease(f->Tree(), Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->Documents().size(), 1u);
    EXPECT_EQ(f->Documents().front()->windowTitle(), "3:DI");
}

// The tree given the focus with nothing selected selects the project item;
// the arrow keys go down to a device and Enter opens it, as a double click
// does; Enter on the project item opens every device.
TEST_F(WindowFixture, TheTreeSelectsTheProjectOnFocusAndEnterOpensTheSelectedItem) {
    auto f = Frame(NUV_BOOL, 1, 2);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QTreeView* tree = f->Tree();
    tree->clearFocus();
    tree->selectionModel()->clear();
    tree->setFocus(Qt::TabFocusReason);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    if (!tree->hasFocus()) QApplication::sendEvent(tree, &focus);
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().data().toString(), "P1");
    // P1 > Config1 > Resource1 > 3:DI
    for (int i = 0; i < 3; ++i) QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex().data().toString(), "3:DI");
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_EQ(f->Documents().size(), 1u);
    EXPECT_EQ(f->Documents().front()->windowTitle(), "3:DI");
    Screenshot(*f, "nuv_tree_enter");
    QTest::keyClick(tree, Qt::Key_Home);
    QTest::keyClick(tree, Qt::Key_Enter);
    EXPECT_EQ(f->Documents().size(), 2u);
}

// A resource's square is green only while its target is connected; a
// resource without a device built says so when it is opened.
TEST_F(WindowFixture, AResourceSquareShowsItsConnectionAndOneWithoutADeviceSaysHowToGetOne) {
    auto f = Frame(NUV_BOOL, 1);
    AddIdleResource(*f);
    f->FillTree();
    EXPECT_TRUE(f->statusBar()->currentMessage().startsWith("No I/O device built in Resource2: add a board"))
        << f->statusBar()->currentMessage().toStdString();
    f->statusBar()->clearMessage();
    f->show();
    Ticks(*f, 3);
    const auto square = [&](const char* name) {
        return f->Tree()->model()->data(Find(f->Tree(), name), Qt::DecorationRole).value<QIcon>()
            .pixmap(16).toImage().pixelColor(7, 7);
    };
    EXPECT_EQ(square("Resource1"), QColor(0, 128, 0));
    EXPECT_EQ(square("Resource2"), QColor(128, 128, 128));
    f->Tree()->setFocus();
    f->Tree()->setCurrentIndex(Find(f->Tree(), "Resource2"));
    QTest::keyClick(f->Tree(), Qt::Key_Return);
    EXPECT_TRUE(f->Documents().empty());
    EXPECT_TRUE(f->statusBar()->currentMessage().startsWith("No I/O device built in Resource2: add a board"))
        << f->statusBar()->currentMessage().toStdString();
    QCoreApplication::processEvents();
    Screenshot(*f, "nuv_no_device_hint");
}

// The hint of a resource without a device goes once the tree, read again,
// shows a device in every resource.
TEST_F(WindowFixture, TheNoDeviceHintGoesOnceEveryResourceHasADevice) {
    auto f = Frame(NUV_BOOL, 1);
    NUV_CResource* resource2 = AddIdleResource(*f);
    f->FillTree();
    ASSERT_TRUE(f->statusBar()->currentMessage().startsWith("No I/O device built in Resource2"));
    auto device = std::make_unique<NUV_CSimpleDevice>();
    device->SetName("DI");
    device->SetNumber(3);
    resource2->AddSimpleDevice(std::move(device));
    f->FillTree();
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "Ready");
}

// Without a project the command asks for the folder of one and shows it.
TEST_F(WindowFixture, CtrlOWithoutAProjectAsksForTheProjectFolder) {
    NUV_CMainFrame f;
    f.Start(NUV_CCommandLineInfo{});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), "I/O Panel Simulation - None");
    const std::string chosen = env.Path("Plant2");
    std::filesystem::create_directories(chosen);
    bool asked = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || asked) return;
        asked = chooser->objectName() == "projectFolderDialog";
        Screenshot(*chooser, "nuv_project_folder_chooser");
        // In a folder chooser the folder shown is the one chosen.
        chooser->setDirectory(QString::fromStdString(chosen));
        static_cast<QDialog*>(chooser)->accept();
    });
    person.start(20);
    QTest::keyPress(&f, Qt::Key_O, Qt::ControlModifier);
    QTest::keyRelease(&f, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(asked);
    person.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(f.windowTitle(), "I/O Panel Simulation - PLANT2");
    EXPECT_EQ(f.m_strProjectPath, chosen);
    ASSERT_NE(Find(f.Tree(), "PLANT2"), QModelIndex());
    f.close();
}

// The Name column shows a long channel name whole at the window's first size.
TEST_F(WindowFixture, TheNameColumnShowsWholeNames) {
    NUV_CMainFrame f;
    f.m_strProjectName = "P1";
    AddHandMadeResource(f.Model(), NUV_BOOL, 2, "DI", 3, 100, 1, "_IO_IX_LONG_NAME_OF_A_PUMP_CHANNEL_");
    f.Model().ConnectAll();
    f.Model().Cycle();
    f.FillTree();
    f.resize(900, 600);
    f.LoadSettings();
    DoubleClick(f.Tree(), Find(f.Tree(), "3:DI"));
    ASSERT_EQ(f.Documents().size(), 1u);
    QTreeView* list = static_cast<QTreeView*>(f.Documents().front()->FirstView()->List());
    QCoreApplication::processEvents();
    const QString name = list->model()->index(0, 0).data().toString();
    ASSERT_TRUE(name.contains("PUMP")) << name.toStdString();
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(name) + list->indentation());
    Screenshot(f, "nuv_whole_names");
    f.close();
}

TEST_F(WindowFixture, ARightClickInTheDocumentAreaShowsTheDisplayMenu) {
    auto f = Frame(NUV_BOOL, 1);
    QWidget* area = f->Area()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(200, 200),
                            area->mapToGlobal(QPoint(200, 200)));
    QApplication::sendEvent(area, &click);
    QMenu* menu = f->ContextMenu();
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts.front(), "&Decimal");
    EXPECT_EQ(texts.back(), "S&plit Window");
    EXPECT_TRUE(texts.contains("D&isplay header"));
    Screenshot(*menu, "nuv_context_menu");
    menu->hide();
    // A right click on the tree bar or the toolbar shows no menu at all.
    for (QWidget* bar : {static_cast<QWidget*>(f->Tree()), static_cast<QWidget*>(f->findChild<QToolBar*>("toolBar")),
                         static_cast<QWidget*>(f->findChild<QDockWidget*>("treeBar"))}) {
        QContextMenuEvent onBar(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(bar, &onBar);
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible()) << bar->objectName().toStdString();
    }
}

TEST_F(WindowFixture, ATreeItemDroppedOnTheDocumentAreaOpensItsDevices) {
    auto f = Frame(NUV_BOOL, 1, 2);
    const QModelIndex resource = Find(f->Tree(), "Resource1");
    std::unique_ptr<QMimeData> data(f->Tree()->model()->mimeData({resource}));
    ASSERT_NE(data, nullptr);
    QWidget* area = f->Area()->viewport();
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(area, &drop);
    EXPECT_EQ(f->Documents().size(), 2u);
    // Another drag (text from elsewhere) is not taken.
    QMimeData text;
    text.setText("3:DI");
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(area, &other);
    EXPECT_FALSE(other.isAccepted());
    // Files dropped from a file manager open empty windows titled with
    // their names; the file is not read.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/nowhere/Panel.txt"), QUrl("https://example.com/x")});
    QDragEnterEvent fileEnter(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(area, &fileEnter);
    EXPECT_TRUE(fileEnter.isAccepted());
    QDropEvent fileDrop(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(area, &fileDrop);
    ASSERT_EQ(f->Documents().size(), 3u);
    NUV_CChildFrame* dropped = f->Documents().back();
    EXPECT_EQ(dropped->windowTitle(), "Panel.txt");
    EXPECT_EQ(dropped->Rows().rowCount(), 0);
    Ticks(*f, 3);
}

TEST_F(WindowFixture, HexadecimalOptionReformatsTheOpenDocuments) {
    auto f = Frame(NUV_DINT, 1);
    f->OpenItem(static_cast<QStandardItemModel*>(f->Tree()->model())->item(0));
    layer.readByte = 255;
    Ticks(*f, 6);
    NUV_CChildFrame* doc = f->Documents().front();
    EXPECT_EQ(doc->Rows().data(doc->Rows().index(0, 1), Qt::DisplayRole).toString(), "255");
    f->Action("hexadecimal")->trigger();
    EXPECT_EQ(doc->Rows().data(doc->Rows().index(0, 1), Qt::DisplayRole).toString(), "16#FF");
    EXPECT_TRUE(f->Action("hexadecimal")->isChecked());
    EXPECT_FALSE(f->Action("decimal")->isChecked());
}

TEST_F(WindowFixture, AutoVerticalTilingSharesTheAreaAndSplitTogglesASecondPane) {
    auto f = Frame(NUV_BOOL, 2, 2);
    f->Action("cascadeAuto")->trigger();
    f->Action("vTile")->trigger();  // clears cascading
    EXPECT_FALSE(f->Action("cascadeAuto")->isChecked());
    EXPECT_TRUE(f->Action("vTile")->isChecked());
    const QSize area = f->Area()->viewport()->size();
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"}), nullptr);
    EXPECT_EQ(f->Documents().front()->geometry().size(), area);
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "4:DI"}), nullptr);
    for (NUV_CChildFrame* d : f->Documents()) EXPECT_EQ(d->geometry().width(), area.width() / 2);
    // "Tile" from the Window menu ends the automatic arrangement.
    f->Action("tile")->trigger();
    EXPECT_FALSE(f->Action("vTile")->isChecked());

    NUV_CChildFrame* doc = f->Documents().back();
    f->Area()->setActiveSubWindow(doc);
    f->Action("split")->trigger();
    EXPECT_TRUE(doc->IsSplit());
    EXPECT_TRUE(f->Action("split")->isChecked());
    // The bars start in the middle: Enter splits into two rows and two columns.
    QWidget* tracker = doc->findChild<QWidget*>("splitTracker");
    ASSERT_NE(tracker, nullptr);
    QTest::keyClick(tracker, Qt::Key_Return);
    // Only the first pane shows the header card, and only with the option.
    f->m_bDisplayHeader = 0;
    f->Action("header")->trigger();
    QCoreApplication::processEvents();
    const auto cards = doc->findChildren<QLabel*>("headerCard");
    ASSERT_EQ(cards.size(), 2);
    QLabel* first = doc->FirstView()->findChild<QLabel*>("headerCard");
    for (QLabel* card : cards) EXPECT_EQ(card->isVisible(), card == first);
    EXPECT_EQ(first->text(), " 1 : Resource1 (Config1)\n Direction: Output  -  Type: BOOL");
    Screenshot(*f, "nuv_split_header");
    f->Action("split")->trigger();
    EXPECT_FALSE(doc->IsSplit());
}

namespace splitter_test {

// A left-button drag on a splitter bar to a point of the document window.
void DragBar(QSplitterHandle* bar, QWidget* window, QPoint to) {
    const QPoint from = bar->rect().center();
    const QPoint global = bar->mapToGlobal(from), target = window->mapToGlobal(to);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint g = global + (target - global) * step / 4;
        QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(g), g, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(target), target, Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(bar, &release);
    QCoreApplication::processEvents();
}

}  // namespace splitter_test

// The split command starts a keyboard split: the arrow keys move the bar,
// Enter fixes it (a document window splits into two rows, no columns); a
// bar dragged to the top edge removes its row and the check mark; the
// command on a split window removes the second row.
TEST_F(WindowFixture, TheSplitCommandPlacesTheRowBarByKeyAndABarDraggedAwayClearsTheCheck) {
    using namespace splitter_test;
    auto f = Frame(NUV_BOOL, 4);
    f->show();
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    doc->setGeometry(0, 0, 500, 400);
    QCoreApplication::processEvents();
    CCustSplitterWnd& split = doc->Splitter();
    f->Action("split")->trigger();
    ASSERT_TRUE(split.Tracking());
    EXPECT_TRUE(f->Action("split")->isChecked());
    QWidget* tracker = doc->findChild<QWidget*>("splitTracker");
    ASSERT_NE(tracker, nullptr);
    for (int i = 0; i < 5; ++i) QTest::keyClick(tracker, Qt::Key_Up);
    QTest::keyClick(tracker, Qt::Key_Left);
    Screenshot(*f, "nuv_split_tracking");
    QTest::keyClick(tracker, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(split.Tracking());
    ASSERT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.Panes().size(), 2u);
    // The bar stands where the keys left it: five steps above the middle.
    const int middle = split.height() / 2;
    EXPECT_NEAR(split.RowSplitter()->sizes().front(), middle - 5 * CCustSplitterWnd::kKeyStep, 4);
    EXPECT_TRUE(f->Action("split")->isChecked());
    Screenshot(*f, "nuv_split_two_rows");

    // The row bar dragged to the top: one row, no check mark.
    DragBar(split.RowSplitter()->handle(1), &split, QPoint(100, 0));
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_FALSE(split.IsSplit());
    EXPECT_FALSE(f->Action("split")->isChecked());
    // The pane left is the first one.
    EXPECT_EQ(doc->FirstView(), split.GetPane(0, 0));
    QTest::qWait(50);
    Screenshot(*f, "nuv_split_row_dragged_away");

    // The command again splits by keys; once more it removes the second row.
    f->Action("split")->trigger();
    tracker = doc->findChild<QWidget*>("splitTracker");
    ASSERT_NE(tracker, nullptr);
    QTest::keyClick(tracker, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(split.GetRowCount(), 2);
    EXPECT_TRUE(f->Action("split")->isChecked());
    f->Action("split")->trigger();
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_FALSE(f->Action("split")->isChecked());

    // A keyboard split left by Escape splits nothing.
    f->Action("split")->trigger();
    QTest::keyClick(doc->findChild<QWidget*>("splitTracker"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(split.Panes().size(), 1u);
    // Nor does a bar placed by a click at the edge; neither shows the check.
    EXPECT_FALSE(split.IsSplit());
    EXPECT_FALSE(f->Action("split")->isChecked());
    f->Action("split")->trigger();
    tracker = doc->findChild<QWidget*>("splitTracker");
    ASSERT_NE(tracker, nullptr);
    QTest::mouseClick(tracker, Qt::LeftButton, {}, QPoint(100, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(split.Panes().size(), 1u);
    EXPECT_FALSE(split.IsSplit());
    EXPECT_FALSE(f->Action("split")->isChecked());
    // The command then starts a split again rather than "removing" none.
    f->Action("split")->trigger();
    EXPECT_TRUE(split.Tracking());
    QTest::keyClick(doc->findChild<QWidget*>("splitTracker"), Qt::Key_Escape);
}

// A splitter window of two rows and two columns: the keyboard split places
// both bars; a column bar dragged to the edge removes its column but the
// check follows the rows alone; a double click on the row bar removes the
// split under it and the check.
TEST_F(WindowFixture, ASplitterOfRowsAndColumnsSplitsBothWaysAndItsCheckFollowsTheRows) {
    using namespace splitter_test;
    int made = 0;
    CCustSplitterWnd split([&made](bool) -> QWidget* { ++made; return new QLabel("pane"); }, 2, 2, 10);
    split.resize(400, 300);
    split.show();
    QCoreApplication::processEvents();
    split.DoKeyboardSplit();
    EXPECT_TRUE(split.IsSplit());
    QWidget* tracker = split.findChild<QWidget*>("splitTracker");
    ASSERT_NE(tracker, nullptr);
    for (int i = 0; i < 5; ++i) QTest::keyClick(tracker, Qt::Key_Left);
    QTest::keyClick(tracker, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(split.GetRowCount(), 2);
    ASSERT_EQ(split.GetColumnCount(), 2);
    EXPECT_EQ(made, 4);
    EXPECT_NEAR(split.ColumnSplitter(0)->sizes().front(), 200 - 5 * CCustSplitterWnd::kKeyStep, 4);
    EXPECT_EQ(split.ColumnSplitter(0)->sizes(), split.ColumnSplitter(1)->sizes());
    Screenshot(split, "nuv_splitter_four_panes");

    DragBar(split.ColumnSplitter(0)->handle(1), &split, QPoint(split.width(), 100));
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.GetRowCount(), 2);
    EXPECT_TRUE(split.IsSplit());

    QSplitterHandle* bar = split.RowSplitter()->handle(1);
    const QPoint at = bar->rect().center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &twice);
    QCoreApplication::processEvents();
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_FALSE(split.IsSplit());
}

// Without an automatic arrangement the windows stay where they are and only
// the minimised ones are lined up along the bottom of the document area.
TEST_F(WindowFixture, WithoutAutomaticArrangementOnlyMinimisedWindowsAreLinedUp) {
    auto f = Frame(NUV_BOOL, 1, 3);
    f->show();
    for (const char* device : {"3:DI", "4:DI", "5:DI"})
        ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", device}), nullptr);
    const auto docs = f->Documents();
    docs[0]->setGeometry(40, 30, 300, 200);
    docs[2]->setGeometry(360, 30, 300, 200);
    docs[1]->showMinimized();
    docs[1]->move(250, 120);  // the icon dragged away
    f->Area()->setActiveSubWindow(docs[2]);
    f->Action("vTile")->trigger();  // tiles the two open windows
    QCoreApplication::processEvents();
    const QSize area = f->Area()->viewport()->size();
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    docs[1]->move(250, 120);
    f->Action("vTile")->trigger();  // off: the open windows stay where they are
    QCoreApplication::processEvents();
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(docs[1]->pos(), QPoint(0, area.height() - docs[1]->height()));
    Screenshot(*f, "nuv_icons_arranged");
}

// The automatic arrangement follows the window's size: resized, the
// windows share the document area again.
TEST_F(WindowFixture, TheAutomaticArrangementFollowsTheWindowsSize) {
    auto f = Frame(NUV_BOOL, 1, 2);
    f->Action("vTile")->trigger();
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"}), nullptr);
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "4:DI"}), nullptr);
    f->resize(1200, 700);
    QCoreApplication::processEvents();
    const QSize area = f->Area()->viewport()->size();
    const auto docs = f->Documents();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(docs[1]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));
    Screenshot(*f, "nuv_tiled_after_resize");
    // A document window resized by hand is tiled again at once.
    docs[0]->resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
}

// "Tile" of the Window menu places the windows one above the other, each
// the area's width, as the automatic horizontal tiling does.
TEST_F(WindowFixture, TileStacksTheWindowsOneAboveTheOther) {
    auto f = Frame(NUV_BOOL, 1, 2);
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"}), nullptr);
    ASSERT_NE(f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "4:DI"}), nullptr);
    f->Action("tile")->trigger();
    const QSize area = f->Area()->viewport()->size();
    const auto docs = f->Documents();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(docs[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
    Screenshot(*f, "nuv_tiled");
}

// Without a document the menus have no Close, Close All nor Window menu;
// they come with the first document and go with the last.
TEST_F(WindowFixture, TheDocumentCommandsShowOnlyWithADocument) {
    auto f = Frame(NUV_BOOL, 1);
    const auto windowMenu = [&]() -> QAction* {
        for (QAction* a : f->menuBar()->actions())
            if (a->text() == "&Window") return a;
        return nullptr;
    };
    ASSERT_NE(windowMenu(), nullptr);
    const auto shown = [&](bool on) {
        EXPECT_EQ(f->Action("close")->isVisible(), on);
        EXPECT_EQ(f->Action("closeAll")->isVisible(), on);
        EXPECT_EQ(windowMenu()->isVisible(), on);
    };
    shown(false);
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    shown(true);
    Screenshot(*f, "nuv_document_menus");
    f->Action("close")->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->Documents().empty());
    shown(false);
}

// A maximised document window leaves the main window's title as it is
// and has its own again once restored; the next one activated while
// maximised does not change it either.
TEST_F(WindowFixture, AMaximisedDocumentLeavesTheMainTitle) {
    auto f = Frame(NUV_BOOL, 1, 2);
    // The title of a start without a project.
    f->Start(NUV_CCommandLineInfo{});
    const QString title = f->windowTitle();
    EXPECT_EQ(title, "I/O Panel Simulation - None");
    NUV_CChildFrame* first = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    NUV_CChildFrame* second = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "4:DI"});
    ASSERT_TRUE(first && second);
    second->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->windowTitle().toStdString(), title.toStdString());
    Screenshot(*f, "nuv_maximised_title");
    f->Area()->setActiveSubWindow(first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->isMaximized());
    EXPECT_EQ(f->windowTitle().toStdString(), title.toStdString());
    first->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->windowTitle().toStdString(), title.toStdString());
    EXPECT_EQ(first->windowTitle(), "3:DI");
    EXPECT_EQ(second->windowTitle(), "4:DI");
}

// F6 and Shift+F6 move the focus to the next and the previous pane of a
// split document window; unsplit, the focus stays.
TEST_F(WindowFixture, F6MovesTheFocusBetweenTheSplitPanes) {
    auto f = Frame(NUV_BOOL, 2);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    NUV_CChildFrame* doc = f->OpenDeviceDocument({"P1", "Config1", "Resource1", "", "3:DI"});
    ASSERT_NE(doc, nullptr);
    CCustSplitterWnd& split = doc->Splitter();
    const auto list = [&](size_t pane) { return static_cast<NUV_CView*>(split.Panes()[pane])->List(); };
    list(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(list(0)->hasFocus());
    f->Action("split")->trigger();
    QTest::keyClick(doc->findChild<QWidget*>("splitTracker"), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(split.Panes().size(), 2u);
    list(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(list(1)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(list(0)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(list(1)->hasFocus());
    Screenshot(*f, "nuv_next_pane");
}

// The tree bar closed by its own button: the command and its button show
// it unchecked, and the command shows the bar again.
TEST_F(WindowFixture, TheTreeBarsCheckFollowsItsCloseButton) {
    auto f = Frame(NUV_BOOL, 1);
    auto* bar = f->findChild<QDockWidget*>("treeBar");
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(f->Action("treeBarShown")->isChecked());
    bar->close();
    EXPECT_FALSE(f->Action("treeBarShown")->isChecked());
    f->Action("treeBarShown")->trigger();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(f->Action("treeBarShown")->isChecked());
}

// Once a hint's time is over the status bar says "Ready" again.
TEST_F(WindowFixture, TheStatusBarSaysReadyOnceAHintIsOver) {
    auto f = Frame(NUV_BOOL, 1);
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "Ready");
    f->statusBar()->showMessage("a hint", 20);
    QTest::qWait(100);
    EXPECT_EQ(f->statusBar()->currentMessage().toStdString(), "Ready");
}

unsigned g_lockKeys = 0;

// The status bar names the lock keys that are on.
TEST_F(WindowFixture, TheStatusBarShowsTheLockKeysThatAreOn) {
    NUV_SetLockKeySource([] { return g_lockKeys; });
    auto f = Frame(NUV_BOOL, 1);
    f->show();
    auto pane = [&](const char* name) { return f->statusBar()->findChild<QLabel*>(name)->text(); };
    g_lockKeys = NUV_LOCK_CAPS | NUV_LOCK_SCROLL;
    QTest::qWait(300);
    EXPECT_EQ(pane("capsIndicator"), "CAP");
    EXPECT_EQ(pane("numIndicator"), "");
    EXPECT_EQ(pane("scrollIndicator"), "SCRL");
    Screenshot(*f, "nuv_status_bar");
    g_lockKeys = NUV_LOCK_NUM;
    QTest::qWait(300);
    EXPECT_EQ(pane("capsIndicator"), "");
    EXPECT_EQ(pane("numIndicator"), "NUM");
    NUV_SetLockKeySource(nullptr);
}

}  // namespace
