// The editor program driven in the test's own process on a flow chart of a
// private copy of the installation's sample project.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>

#include "controls/Bosk/BoskPrompts.h"
#include "controls/Bosk/tests/BoskFrameChecks.h"
#include "controls/Pog/Pog.h"
#include "controls/Pog/tests/PogPrintDriver.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Zoph/Zoph.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CBuildBar.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_COptionBar.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "editors/fc/model/Orkfc_Items.h"
#include "platform/testsupport/LinearGrowth.h"
#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/folders/SharedObjects.h"
#include "platform/profile/Profile.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/testsupport/TypeText.h"
#include "platform/testsupport/WaitUntil.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/protect/QzCCryptFile.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// A flow chart typed by hand: BEGIN, the step S02 "Fill" (its box around
// the point 120,80 and three lines of ST code), END and the two links.
constexpr const char* kTank =
    "PROGRAM  Tank\r\n"
    "\r\n"
    "#info= FC\r\n"
    "\r\n"
    "STEP S02\r\n"
    "#info= Orkfc_STEP\r\n"
    "iNb=2\r\n"
    "Name=Fill\r\n"
    "Pos=100,70\r\n"
    "ItemSize=80,40\r\n"
    "#end_info\r\n"
    "#info= ST\r\n"
    "Valve := TRUE;\r\n"
    "Pump := TRUE;\r\n"
    "Level := Level + 1;\r\n"
    "#end_info\r\n"
    "END_STEP\r\n"
    "\r\n"
    "#info= Orkfc_BEGIN\r\n"
    "iNb=1\r\n"
    "Name=\r\n"
    "Pos=140,20\r\n"
    "ItemSize=60,20\r\n"
    "#end_info\r\n"
    "\r\n"
    "\r\n"
    "#info= Orkfc_END\r\n"
    "iNb=3\r\n"
    "Name=\r\n"
    "Pos=140,160\r\n"
    "ItemSize=60,20\r\n"
    "#end_info\r\n"
    "\r\n"
    "\r\n"
    "LINK \r\n"
    "FROM BEGIN01\r\n"
    "TO S02\r\n"
    "#info= Orkfc_LINK\r\n"
    "ParLnk=0\r\n"
    "LnkDir=0\r\n"
    "#end_info\r\n"
    "END_LINK\r\n"
    "\r\n"
    "LINK \r\n"
    "FROM S02\r\n"
    "TO END03\r\n"
    "#info= Orkfc_LINK\r\n"
    "ParLnk=0\r\n"
    "LnkDir=0\r\n"
    "#end_info\r\n"
    "END_LINK\r\n"
    "\r\n"
    "#end_info\r\n"
    "\r\n"
    "\r\n"
    "END_PROGRAM";

class OrkfcAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install_ = std::make_unique<zamtest::Installation>();
        // The build's shared state is this test process's own (and its
        // editor's), so that builds of tests running beside it are not seen.
        install_->Env().Set("VELMORA_TOV_SHARED_NAME", SharedName());
        plat::usermsg::SetSink(&messages_);
        // The flow chart Tank (language 7) as a program of Res1.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db,
                               "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, "
                               "RefLanguage, RefLocalization, \"Order\") VALUES (140, 'Tank', 1, 1, 'fills the tank', "
                               "7, 4, 3);"
                               "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (140, 0, 0);",
                               nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        tank_ = install_->SampleProject() + "/Config1/Res1/Tank.stf";
        zamtest::WriteText(tank_, kTank);
    }
    void TearDown() override {
        if (workbench_.state() != QProcess::NotRunning) {
            workbench_.kill();
            workbench_.waitForFinished();
        }
        app_.reset();
        QeshDisconnect();
        plat::usermsg::SetSink(nullptr);
        install_.reset();
        plat::folders::RemoveRuntimeObject(SharedName());
    }
    static std::string SharedName() { return plat::testsupport::TestEnv::ObjectName("orkfc-tov"); }
    bool Start(const std::vector<std::string>& arguments) {
        app_ = std::make_unique<Orkfc_CApp>();
        return app_->InitInstance(arguments);
    }
    CMainFrame* Frame() const { return app_->GetMainFrame(); }
    // File > Print (Ctrl+P) of the active chart into the PDF file through
    // the print dialog; the text of the file's pages (empty when nothing
    // was printed).
    std::string PrintToPdf(const std::string& pdf) {
        const bool printed = pog_print_driver::PrintToPdf(
            [this] {
                QTest::keyClick(Frame()->GetActiveFlowChartView(), Qt::Key_P, Qt::ControlModifier);
            },
            pdf);
        return printed ? pog_print_driver::PdfText(pdf) : std::string();
    }
    // The POU hooks go to the editors' recorder, which writes them to the
    // file answered; StopRecordingHooks ends that.
    std::string RecordHooks() {
        const std::string hooks = install_->Env().Path("hooks.log");
        install_->Env().Set("VELMORA_VOK_HOOKS", "VekHooksRecorder");
        install_->Env().Set("VELMORA_VOK_RECORD", hooks);
        VokReloadHooksModule();
        return hooks;
    }
    void StopRecordingHooks() {
        install_->Env().Set("VELMORA_VOK_HOOKS", std::nullopt);
        VokReloadHooksModule();
    }
    // The chart saved, the editor started again on it, and the comment at
    // chart point `middle` opened in place; its view.
    Orkfc_CView* ReopenAndEditCommentAt(QPoint middle) {
        app_.reset();
        QeshDisconnect();
        if (!Start({tank_})) return nullptr;
        Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
        view->setFocus();
        QTest::mouseClick(view, Qt::LeftButton, {}, middle);
        QTest::mouseDClick(view, Qt::LeftButton, {}, middle);
        return view->IsEditingInPlace() ? view : nullptr;
    }
    // A stand-in workbench ("Zam") recording what it is told into
    // `record` (it ends with the test), then the editor on Tank, active.
    void StartWithWorkbench(const std::string& record) {
        workbench_.start(QString::fromLatin1(VELMORA_OUT_DIR "/bin/QeshTestProgram"),
                        {QStringLiteral("Zam"), QString::fromStdString(record)});
        ASSERT_TRUE(workbench_.waitForStarted());
        ASSERT_TRUE(testsupport::WaitUntil([] { return QeshIsProgramRegistered("Zam") == 1; }, 10000));
        ASSERT_TRUE(Start({tank_}));
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    // Runs statements on the sample project's database.
    void SampleSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    void Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Frame()->grab().save(QString::fromStdString((folder / name).string()));
    }

    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Orkfc_CApp> app_;
    plat::usermsg::CollectingMessages messages_;
    std::string tank_;
    QProcess workbench_;
};

TEST_F(OrkfcAppTest, WithoutAFileTheEditorDoesNotStart) {
    EXPECT_FALSE(Start({}));
    EXPECT_FALSE(QeshIsProgramRegistered("Orkfc"));
    // The switch alone names no file either.
    EXPECT_FALSE(Start({"/readonly"}));
}

// Waits for a condition, up to a deadline.
template <class Condition>
bool WaitFor(Condition condition, int seconds = 30) {
    QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(50);
    }
    return true;
}

TEST_F(OrkfcAppTest, TheWorkbenchOpensAFlowChartInTheFlowChartEditorProgram) {
    // The services module starts the editor of the POU's language, the
    // program itself.
    install_->Env().Set("VELMORA_QESH_EDITOR_DIR", ORKFC_PROGRAM_DIR);
    ASSERT_EQ(QeshEditPosition("FC", tank_.c_str(), 120, 80, 0, 3, 0), 1);
    EXPECT_TRUE(WaitFor([&] { return QeshIsFileOpen(tank_.c_str(), "Orkfc") == 1; }));
    QeshCloseAllEditors(0);
    EXPECT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Orkfc") == 0; }));
}

// The sample's flow chart Filling, opened as a double click in the
// workbench opens it: by its language and the path the workbench gives (its
// ".STF" in upper case). Closed unchanged, its source stays as installed.
TEST_F(OrkfcAppTest, TheWorkbenchOpensTheSampleFlowChartFillingInOrkfc) {
    char word[32] = {}, program[64] = {};
    ASSERT_EQ(QeshConvertLangToEditorName(7, word, sizeof word, program, sizeof program), 1);
    EXPECT_STREQ(word, "FC");
    EXPECT_STREQ(program, "Orkfc");
    install_->Env().Set("VELMORA_QESH_EDITOR_DIR", ORKFC_PROGRAM_DIR);
    const std::string folder = install_->SampleProject() + "/Config1/Res1";
    const std::string installed = zamtest::ReadText(folder + "/Filling.stf");
    ASSERT_EQ(QeshEdit(7, (folder + "/Filling.STF").c_str(), nullptr), 1);
    EXPECT_TRUE(WaitFor([&] { return QeshIsFileOpen((folder + "/Filling.STF").c_str(), "Orkfc") == 1; }));
    QeshCloseAllEditors(0);
    EXPECT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Orkfc") == 0; }));
    EXPECT_EQ(zamtest::ReadText(folder + "/Filling.stf"), installed);
}

// A drawing surface that keeps the one-line texts it writes.
struct TextKeepingPainter : Orkfc_CQtPainter {
    using Orkfc_CQtPainter::Orkfc_CQtPainter;
    void DrawTextLine(const std::string& text, const Orkfc_Rect& r, Orkfc_Align align,
                      Orkfc_Color color, bool transparent, Orkfc_Color background) override {
        texts.push_back(text);
        Orkfc_CQtPainter::DrawTextLine(text, r, align, color, transparent, background);
    }
    std::vector<std::string> texts;
};

// Opened from the installation, the sample's chart titles its step and its
// test with their numbers and names whole, as the view draws them.
TEST_F(OrkfcAppTest, TheSampleFlowChartShowsItsItemsNamesWhole) {
    ASSERT_TRUE(Start({install_->SampleProject() + "/Config1/Res1/Filling.STF"}));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    Screenshot("orkfc-sample-filling.png");
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter qt(&image);
    TextKeepingPainter surface(qt);
    Orkfc_DrawContext dc;
    dc.painter = &surface;
    Frame()->GetActiveDocument()->GetChart().DrawItems(dc, {0, 0, 1000, 1000});
    for (const char* title : {"02:Fill", "03:Full"})
        EXPECT_NE(std::find(surface.texts.begin(), surface.texts.end(), title), surface.texts.end())
            << title << ": " << ::testing::PrintToString(surface.texts);
}

TEST_F(OrkfcAppTest, AResourceLockedByAnotherUserIsNotOpened) {
    struct Case {
        const char* holder;
        bool opens;
    } cases[] = {{"testhost.tester", true}, {"otherhost.tester", false}, {"testhost.Tester", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE Resources SET UserName = '") + c.holder + "' WHERE RefResource = 1";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        messages_.Clear();
        EXPECT_EQ(Start({tank_}), c.opens);
        if (!c.opens) {
            ASSERT_EQ(messages_.Entries().size(), 1u);
            EXPECT_EQ(messages_.Entries()[0].text,
                      std::string("The editor can't open Tank.\n\nRes1 is locked by ") + c.holder + ".");
        }
        app_.reset();
        QeshDisconnect();
    }
}

// The password dialog as a user answers it: each answer is the text typed,
// and the dialog gives OK only when it matches the stored form.
class TypedPasswords : public Zoph_IPasswordPrompt {
public:
    explicit TypedPasswords(std::vector<std::string> typed) : typed_(std::move(typed)) { Zoph_SetPasswordPrompt(this); }
    ~TypedPasswords() override { Zoph_SetPasswordPrompt(nullptr); }
    int DoModal(intptr_t, const std::string& element, const std::string& stored) override {
        asked.push_back(element);
        while (next_ < typed_.size())
            if (Zoph_CheckPassword(stored, typed_[next_++])) return plat::usermsg::IDOK;
        return plat::usermsg::IDCANCEL;
    }
    std::vector<std::string> asked;

private:
    std::vector<std::string> typed_;
    size_t next_ = 0;
};

TEST_F(OrkfcAppTest, AProtectedPOUAsksItsPasswordOnceAndStaysProtected) {
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, ("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 140").c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(QzC_EncryptFile(tank_, record.c_str()), 1);
    {
        // Cancelled: the open is given up without a further message.
        TypedPasswords typing({});
        messages_.Clear();
        EXPECT_FALSE(Start({tank_}));
        EXPECT_EQ(typing.asked, std::vector<std::string>{"Tank"});
        EXPECT_TRUE(messages_.Entries().empty());
        app_.reset();
        QeshDisconnect();
    }
    {
        // A wrong text and then the right one: the chart opens, and the
        // session records the entry.
        TypedPasswords typing({"Secret", "secret"});
        ASSERT_TRUE(Start({tank_}));
        EXPECT_EQ(typing.asked, std::vector<std::string>{"Tank"});
        Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetChart().FindItemById(2), nullptr);
        char stored[256] = {};
        int32_t attribute = -1;
        EXPECT_EQ(QeshGetPOUEnteredAttributes(0, 140, stored, sizeof stored, &attribute), 1);
        // The save reuses the settled key and asks nothing more; the source
        // stays protected.
        document->SetModifiedFlag(true);
        ASSERT_TRUE(document->OnSaveDocument(tank_));
        EXPECT_EQ(typing.asked.size(), 1u);
        Orkfc_CDoc plain(nullptr);
        EXPECT_FALSE(plain.LoadFromFile(tank_, ""));
        Orkfc_CDoc keyed(nullptr);
        EXPECT_TRUE(keyed.LoadFromFile(tank_, record.c_str()));
        EXPECT_NE(keyed.FindItemById(2), nullptr);
        // Its print reads it with the entered key: the chart is drawn, not
        // listed.
        if (pog_print_driver::CanReadPdfText()) {
            const std::string page = PrintToPdf(install_->Env().Path("secret.pdf"));
            EXPECT_NE(page.find("Begin"), std::string::npos) << page;
            EXPECT_EQ(page.find("Orkfc_"), std::string::npos) << page;
        }
    }
}

// The workbench's update of the documents (message 1107) that comes while
// the password of a protected chart is typed in its dialog is held until the
// dialog has closed and the chart opened: then a lock given meanwhile reaches
// the chart already open.
TEST_F(OrkfcAppTest, AnUpdateWhileAPasswordIsTypedIsMadeOnceTheDialogClosed) {
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    Orkfc_CEditorDoc* tank = Frame()->GetActiveDocument();
    ASSERT_NE(tank, nullptr);
    QWidget* tankWindow = tank->GetFrame();
    ASSERT_NE(tankWindow, nullptr);
    ASSERT_FALSE(tankWindow->windowTitle().contains("read only"));
    // Pump: a second chart of Res1, protected by a password.
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           ("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
                            "RefLocalization, \"Order\", Password) VALUES (141, 'Pump', 1, 1, '', 7, 4, 4, '" +
                            record + "'); INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (141, 1, 0);")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string pump = install_->SampleProject() + "/Config1/Res1/Pump.stf";
    std::string source = kTank;
    source.replace(source.find("PROGRAM  Tank"), 13, "PROGRAM  Pump");
    zamtest::WriteText(pump, source);
    ASSERT_EQ(QzC_EncryptFile(pump, record.c_str()), 1);
    Bosk_CPasswordPrompt prompt;
    Zoph_SetPasswordPrompt(&prompt);
    bool readOnlyWhileTyping = true;
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<Bosk_CPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, answer);
            return;
        }
        answered = true;
        // Tank is given read access only in the workbench while the dialog
        // is up.
        EXPECT_EQ(QeshSetPOUEnteredAttributes(0, 140, "", 2), 1);
        EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_UPDATE_DOCUMENTS, 0, 0), 1);
        QApplication::processEvents();
        readOnlyWhileTyping = tankWindow->windowTitle().contains("read only");
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        dialog->grab().save(QString::fromStdString((folder / "orkfc-password-while-update.png").string()));
        QTest::keyClicks(dialog->GetEdit(), QStringLiteral("secret"));
        QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    Orkfc_CEditorDoc* opened = app_->OpenDocumentFile(pump);
    Zoph_SetPasswordPrompt(nullptr);
    ASSERT_TRUE(answered);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(readOnlyWhileTyping);
    QApplication::processEvents();
    EXPECT_TRUE(tankWindow->windowTitle().contains("read only")) << tankWindow->windowTitle().toStdString();
    Screenshot("orkfc-update-after-password.png");
}

TEST_F(OrkfcAppTest, AResourceTakingTheProjectsPasswordOpensWithIt) {
    // Res1 uses the project's password, Tank the resource's: the chart's
    // key is the project's, asked for the resource and then for the POU.
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    const std::string record = plat::crypto::MakePasswordRecord("project");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
    const std::string rows = "UPDATE Project SET Password = '" + record +
                             "'; UPDATE Resources SET UseProjectPassword = 1, Password = '' WHERE RefResource = 1;"
                             " UPDATE POUs SET UseResPassword = 1, Password = '' WHERE RefPOUs = 140;";
    EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(QzC_EncryptFile(tank_, record.c_str()), 1);
    TypedPasswords typing({"project", "project"});
    ASSERT_TRUE(Start({tank_}));
    EXPECT_EQ(typing.asked, (std::vector<std::string>{"Res1", "Tank"}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document->GetChart().FindItemById(2), nullptr);
    // Saved under the same key.
    document->SetModifiedFlag(true);
    ASSERT_TRUE(document->OnSaveDocument(tank_));
    Orkfc_CDoc keyed(nullptr);
    EXPECT_TRUE(keyed.LoadFromFile(tank_, record.c_str()));
}

TEST_F(OrkfcAppTest, OpensThePOUWithItsTitle) {
    ASSERT_TRUE(Start({tank_}));
    EXPECT_TRUE(QeshIsProgramRegistered("Orkfc"));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetWindowTitle(), "1: Res1 - Tank (* fills the tank *)");
    EXPECT_FALSE(document->IsModified());
    Screenshot("orkfc-open.png");
}

// Print (852, Ctrl+P): the print hook first; its answer 1 hands the POU
// (Tank, 140 of Res1 in Config1) to the print module with the history and
// its dialog; any other answer prints nothing.
TEST_F(OrkfcAppTest, PrintGoesThroughTheHookToThePrintModule) {
    const std::string hooks = RecordHooks();
    ASSERT_TRUE(Start({tank_}));
    std::vector<std::string> log;
    Pog_SetCallLog(&log);
    Frame()->GetCommandAction(852)->trigger();
    const std::vector<std::string> expected{"Pog_CPrnInterface|" + install_->SampleProject(), "CheckPOU|1|1|1|140",
                                            "ActivateHistory", "PrnShowDialog"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(zamtest::ReadText(hooks), "ProHookOnPrint\n");
    log.clear();
    QTest::keyClick(Frame()->GetActiveFlowChartView(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(log, expected);
    log.clear();
    install_->Env().Set("VELMORA_VOK_PRINT_ANSWER", "2");
    Frame()->GetCommandAction(852)->trigger();
    EXPECT_TRUE(log.empty());
    Pog_SetCallLog(nullptr);
    StopRecordingHooks();
}

// The editor's own Print draws the chart into the PDF file (the text of the
// page holds the chart's names and none of the lines of its file) and says
// in the status bar what it wrote.
TEST_F(OrkfcAppTest, PrintDrawsTheChartIntoThePdf) {
    if (!pog_print_driver::CanReadPdfText())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils)";
    ASSERT_TRUE(Start({tank_}));
    const std::string pdf = install_->Env().Path("tank.pdf");
    const std::string page = PrintToPdf(pdf);
    EXPECT_NE(page.find("POU: Tank   Language: FC"), std::string::npos) << page;
    EXPECT_NE(page.find("Begin"), std::string::npos) << page;
    for (const char* listed : {"#info=", "Orkfc_", "Pos=", "ItemSize="})
        EXPECT_EQ(page.find(listed), std::string::npos) << listed << "\n" << page;
    EXPECT_EQ(Frame()->statusBar()->currentMessage().toStdString(), "1 page printed into the PDF file " + pdf);
    std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
    pog_print_driver::RenderFirstPage(pdf, VELMORA_OUT_DIR "/artifacts/orkfc-print-page1");
}

// The hook after a save hears only of a save that was made: a source that
// cannot be written gets the hook before the save and no other.
TEST_F(OrkfcAppTest, TheHookAfterASaveHearsOnlyOfASaveThatWasMade) {
    const std::string hooks = RecordHooks();
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    const std::string blocker = tank_ + ".saving~";
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    const std::string pou = "|" + install_->SampleProject() + "|1|Tank|FC\n";
    // Save with a click on the toolbar's Save button, as the user does.
    QAction* command = Frame()->GetCommandAction(57603);
    ASSERT_NE(command, nullptr);
    QWidget* button = nullptr;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
        if (QWidget* widget = bar->widgetForAction(command); widget && widget->isVisible()) button = widget;
    ASSERT_NE(button, nullptr);
    const auto save = [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    };
    messages_.Clear();
    save();
    EXPECT_TRUE(document->IsModified());
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_NE(messages_.Entries().back().text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(zamtest::ReadText(hooks), "ProHookBeforeSavePOU" + pou);

    std::filesystem::remove(blocker);
    save();
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(zamtest::ReadText(hooks),
              "ProHookBeforeSavePOU" + pou + "ProHookBeforeSavePOU" + pou + "ProHookAfterSavePOU" + pou);
    StopRecordingHooks();
}

TEST_F(OrkfcAppTest, StartedWithAPositionSelectsTheItemAndPlacesTheCaret) {
    ASSERT_TRUE(Start({tank_, "/P", "120,80,0,3"}));
    Orkfc_CChildFrame* frame = Frame()->GetActiveChildFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<Orkfc_CItem*>& selection = frame->GetView(0)->GetSelection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0]->Number(), 2);
    EXPECT_EQ(selection[0]->GetName(), "Fill");
    ASSERT_TRUE(frame->IsLevel2AreaShown());
    Orkfc_C2ndView* pane = frame->GetLevel2Pane(0);
    EXPECT_EQ(pane->GetItem(), selection[0]);
    EXPECT_EQ(pane->toPlainText().toStdString(), "Valve := TRUE;\nPump := TRUE;\nLevel := Level + 1;\n");
    EXPECT_EQ(pane->GetCaretLine(), 3);
    EXPECT_EQ(pane->textCursor().positionInBlock(), 0);
    Screenshot("orkfc-position.png");

    // The workbench opens the same POU at a point with no item: nothing is
    // selected and no position stays for the next open.
    app_->SetOpenPosition(900, 900, 0, 1);
    EXPECT_EQ(app_->OpenDocumentFile(tank_), frame->GetDocument());
    EXPECT_TRUE(frame->GetView(0)->GetSelection().empty());
}

// The workbench's output opens the chart on a message's object by its
// number (the third number) and the line of its code, not at a point.
TEST_F(OrkfcAppTest, StartedWithAnObjectNumberSelectsThatItemAtTheLine) {
    struct Case {
        const char* position;
        int item;  // 0: nothing selected
        int line;  // 0: no code shown
    } cases[] = {{"0,0,2,2", 2, 2}, {"0,0,2,0", 2, 0}, {"120,80,9,1", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        app_.reset();
        ASSERT_TRUE(Start({tank_, "/P", c.position}));
        Orkfc_CChildFrame* frame = Frame()->GetActiveChildFrame();
        ASSERT_NE(frame, nullptr);
        const std::vector<Orkfc_CItem*>& selection = frame->GetView(0)->GetSelection();
        ASSERT_EQ(selection.size(), c.item ? 1u : 0u);
        if (c.item) EXPECT_EQ(selection[0]->Number(), c.item);
        EXPECT_EQ(frame->IsLevel2AreaShown(), c.line > 0);
        if (c.line > 0) EXPECT_EQ(frame->GetLevel2Pane(0)->GetCaretLine(), c.line);
    }
}

TEST_F(OrkfcAppTest, AnErrorLineOfThePOULeadsToItsItemAndLine) {
    // The resource's error file: one line for Tank, one for another POU.
    const std::string folder = std::filesystem::path(tank_).parent_path().string();
    const std::string key = tank_.substr(0, tank_.size() - 4);
    zamtest::WriteText(folder + "/Res1.err", "1:" + key + "::Err E1: (2:0) :1,3: wrong value\r\n" +
                                                 "1:" + folder + "/Counter::Err E2:(1:0):1,1:other\r\n");
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CBuildBar* bar = Frame()->GetBuildBar();
    ASSERT_EQ(bar->GetLines(), QStringList{"Err E1: (2:0) :1,3: wrong value"});
    EXPECT_FALSE(bar->isHidden());
    emit bar->GetTraceList()->lineDoubleClicked(0);
    Orkfc_CChildFrame* frame = Frame()->GetActiveChildFrame();
    ASSERT_EQ(frame->GetView(0)->GetSelection().size(), 1u);
    EXPECT_EQ(frame->GetView(0)->GetSelection()[0]->Number(), 2);
    ASSERT_TRUE(frame->IsLevel2AreaShown());
    EXPECT_EQ(frame->GetLevel2Pane(0)->GetCaretLine(), 3);
    // Lines that are no error, or name no item, lead nowhere.
    frame->GetView(0)->ClearSelection();
    for (const char* line : {"Warning W1:(2:0):1,3:x", "Err E1:(0:0):1,3:x", "Err E1:(2):1,3:x"}) {
        Frame()->GoToOutputLine(line, tank_);
        EXPECT_TRUE(frame->GetView(0)->GetSelection().empty()) << line;
    }
}

// A column of `steps` steps between BEGIN and END, as an FC source text.
std::string ColumnChart(int steps) {
    const auto info = [](const std::string& kind, int number, int y, const char* size) {
        return "#info= Orkfc_" + kind + "\r\niNb=" + std::to_string(number) + "\r\nName=" + kind +
               std::to_string(number) + "\r\nPos=100," + std::to_string(y) + "\r\nItemSize=" + size +
               "\r\n#end_info\r\n";
    };
    const auto name = [](const char* kind, int number) {
        return kind + std::string(number < 10 ? "0" : "") + std::to_string(number);
    };
    std::string text = "PROGRAM  Column\r\n\r\n#info= FC\r\n\r\n", links;
    std::string previous = "BEGIN01";
    for (int i = 0; i < steps; ++i) {
        text += "STEP " + name("S", i + 2) + "\r\n" + info("STEP", i + 2, 110 + 70 * i, "80,30") + "END_STEP\r\n\r\n";
        links += "LINK \r\nFROM " + previous + "\r\nTO " + name("S", i + 2) +
                 "\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n";
        previous = name("S", i + 2);
    }
    text += info("BEGIN", 1, 40, "60,24") + "\r\n" + info("END", steps + 2, 110 + 70 * steps, "60,24") + "\r\n";
    links += "LINK \r\nFROM " + previous + "\r\nTO " + name("END", steps + 2) +
             "\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n";
    return text + links + "#end_info\r\n\r\n\r\nEND_PROGRAM\r\n";
}

// A band dragged over part of a step selects it (the band meets it), with
// what hangs below it; a band over a whole long chart selects every item in
// a time that grows with the items, not with their square.
TEST_F(OrkfcAppTest, ABandSelectsTheItemsItMeetsInLinearTime) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    Orkfc_CDoc& chart = view->GetDocument()->GetChart();
    Orkfc_CItem* step = nullptr;
    for (Orkfc_CItem* item : chart.Items())
        if (item->Is(Orkfc_Kind::step)) step = step ? step : item;
    ASSERT_NE(step, nullptr);
    const Orkfc_Rect r = step->ItemRect();
    // From the empty space left of the step to its middle.
    int startX = r.left - 5;
    while (startX > 0 && chart.ItemFromPoint(startX, r.top - 5)) --startX;
    ASSERT_EQ(chart.ItemFromPoint(startX, r.top - 5), nullptr);
    const QPoint from = view->ToPixels(startX, r.top - 5, startX + 1, r.top - 4).topLeft();
    const QPoint to = view->ToPixels((r.left + r.right) / 2, (r.top + r.bottom) / 2, r.right, r.bottom).topLeft();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    const auto& selected = view->GetSelection();
    EXPECT_NE(std::find(selected.begin(), selected.end(), step), selected.end());
    Screenshot("orkfc-band-meets-a-step.png");

    const std::string folder = std::filesystem::path(tank_).parent_path().string();
    plat::testsupport::ExpectLinearGrowth(
        [&](int steps) {
            const std::string file = folder + "/Column" + std::to_string(steps) + ".stf";
            std::ofstream(file, std::ios::binary) << ColumnChart(steps);
            Orkfc_CEditorDoc document;
            EXPECT_TRUE(document.GetChart().LoadFromFile(file, nullptr));
            Orkfc_CView column(&document);
            const double seconds = plat::testsupport::SecondsOf(
                [&] { column.SelectInRect(QRect(0, 0, 400, 200 + 70 * steps)); });
            EXPECT_EQ(column.GetSelection().size(), document.GetChart().Items().size());
            return seconds;
        },
        300);
}

// The grid's dots stand at the chart points whose coordinates are multiples
// of 10, scaled by the zoom: at 75 % chart 200 is pixel 150, whatever the
// rounding of one step of 7.5 pixels.
TEST_F(OrkfcAppTest, TheGridDotsStayOnMultiplesOfTenChartUnitsAtAnyZoom) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->ShowGrid(true);
    for (const int zoom : {50, 75, 100, 120}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        const QImage image = view->grab().toImage();
        // The last row of dots, over the rightmost 120 pixels (past the items);
        // the background is the colour most of that row shows.
        int row = 0;
        for (int y = 0; Orkfc_MulDiv(y, zoom, 100) < image.height() - 1; y += 10) row = Orkfc_MulDiv(y, zoom, 100);
        std::map<QRgb, int> colours;
        for (int x = image.width() - 120; x < image.width(); ++x) ++colours[image.pixel(x, row)];
        const QRgb back = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        std::vector<int> dots, expected;
        for (int x = image.width() - 120; x < image.width(); ++x)
            if (image.pixel(x, row) != back) dots.push_back(x);
        for (int x = 0; Orkfc_MulDiv(x, zoom, 100) < image.width(); x += 10)
            if (Orkfc_MulDiv(x, zoom, 100) >= image.width() - 120) expected.push_back(Orkfc_MulDiv(x, zoom, 100));
        EXPECT_EQ(dots, expected);
    }
    view->SetZoom(75);
    Screenshot("orkfc-grid-75.png");
}

TEST_F(OrkfcAppTest, LayoutSetsBarsGridAndZoomAndTheProfileKeepsThem) {
    struct Case {
        int choice, value, zoom;
    } cases[] = {{0, 0, 200}, {1, 0, 100}, {2, 0, 50}, {3, 20, 50}, {3, 400, 300}, {3, 120, 120}};
    for (const Case& c : cases) EXPECT_EQ(Orkfc_CDlgLayout::ZoomOfChoice(c.choice, c.value), c.zoom);
    EXPECT_EQ(Orkfc_CDlgLayout::ChoiceOfZoom(200), 0);
    EXPECT_EQ(Orkfc_CDlgLayout::ChoiceOfZoom(50), 2);
    EXPECT_EQ(Orkfc_CDlgLayout::ChoiceOfZoom(75), 3);

    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    Orkfc_CDlgLayout dialog;
    Frame()->FillLayoutDialog(dialog);
    EXPECT_EQ(dialog.m_bStandardBar, 1);
    EXPECT_EQ(dialog.m_bOptionBar, 1);
    EXPECT_EQ(dialog.m_nZoomChoice, 1);
    dialog.m_bOptionBar = 0;
    dialog.m_bGrid = 1;
    dialog.m_nZoomChoice = 3;
    dialog.m_nZoom = 150;
    Frame()->ApplyLayoutDialog(dialog);
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_TRUE(view->IsGridShown());
    EXPECT_EQ(Frame()->GetOptionBar()->GetZoom(), 150);
    // The next start's views take the zoom and grid again.
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start({tank_}));
    view = Frame()->GetActiveChildFrame()->GetView(0);
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_TRUE(view->IsGridShown());
    EXPECT_EQ(Frame()->GetOptionBar()->GetZoom(), 150);
    EXPECT_EQ(Frame()->GetStatusBarEx()->GetPaneText(1).toStdString(), "Zoom 150");
    Screenshot("orkfc-layout.png");
}

// Each mode keeps its own bar layout: the first debugging shows the debug
// bars, and each mode comes back as it was left, also in the next run.
TEST_F(OrkfcAppTest, BarLayoutsAreKeptPerMode) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    auto shown = [this](int id) { return Frame()->GetToolBar(id)->isVisible(); };
    Frame()->GetOptionBar()->hide();
    Frame()->OnDebugMode(1, 1);
    EXPECT_TRUE(shown(112));
    EXPECT_TRUE(shown(867));
    Frame()->GetToolBar(867)->hide();
    Frame()->OnDebugMode(0, 0);
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());
    EXPECT_TRUE(shown(50));
    Frame()->OnDebugMode(1, 1);
    EXPECT_FALSE(shown(867));
    EXPECT_TRUE(shown(112));
    Frame()->OnDebugMode(0, 0);
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start({tank_}));
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());
    EXPECT_TRUE(shown(50));
}

TEST_F(OrkfcAppTest, SubProgramChoicesAreTheFlowChartProgramsUnderThePOU) {
    // Rinse: a flow chart under Tank; Drain: a flow chart of its own; Count:
    // an ST program under Tank.
    ASSERT_NO_FATAL_FAILURE(SampleSql(
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, "
        "\"Order\") VALUES (141, 'Rinse', 1, 1, 7, 4, 4), (142, 'Drain', 1, 1, 7, 4, 5), "
        "(143, 'Count', 1, 1, 2, 4, 6);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (141, 0, 140), (142, 0, 0), "
        "(143, 0, 140);"));
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    Orkfc_CSelectSubProgDlg dialog("RINSE");
    dialog.Setup(&app_->GetDataServer(), document->m_lRefResource, document->m_lRefPOU);
    ASSERT_EQ(dialog.GetTree()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.GetTree()->topLevelItem(0)->text(0).toStdString(), "Rinse");
    EXPECT_EQ(dialog.GetTree()->currentItem(), dialog.GetTree()->topLevelItem(0));
    EXPECT_EQ(dialog.m_strName, "Rinse");
}

// The links of the chart as "source>target" numbers.
std::vector<std::string> Links(Orkfc_CDoc& chart) {
    std::vector<std::string> links;
    for (Orkfc_CItem* item : chart.Items())
        if (item->Is(Orkfc_Kind::link)) {
            auto* link = static_cast<Orkfc_CLink*>(item);
            links.push_back(std::to_string(link->Source() ? link->Source()->Number() : -1) + ">" +
                            std::to_string(link->Target() ? link->Target()->Number() : -1));
        }
    return links;
}

TEST_F(OrkfcAppTest, ViewDeletesUndoesCopiesAndPastesWithKeysAndClicks) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    Orkfc_CEditorDoc* document = view->GetDocument();
    Orkfc_CDoc& chart = document->GetChart();
    view->setFocus();
    ASSERT_EQ(view->GetZoom(), 100);
    ASSERT_EQ(Links(chart), (std::vector<std::string>{"1>2", "2>3"}));

    // Deleting the step between two links keeps the flow connected.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 70));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(chart.FindItemById(2), nullptr);
    EXPECT_EQ(Links(chart), std::vector<std::string>{"1>3"});
    EXPECT_TRUE(document->IsModified());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(chart.FindItemById(2), nullptr);
    EXPECT_EQ(Links(chart), (std::vector<std::string>{"1>2", "2>3"}));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(chart.FindItemById(2), nullptr);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);

    // Copy and paste: the pasted step takes the next free number, follows
    // the pointer from its top-left corner and lands where the click drops it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 70));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.rfind("Orkfc_COPY\n", 0), 0u);
    EXPECT_NE(copied.find("STEP S02\n"), std::string::npos);
    EXPECT_EQ(copied.substr(copied.size() - 15), "END_Orkfc_COPY\n");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(view->IsPasting());
    QTest::mouseMove(view, QPoint(200, 150));
    QTest::mouseMove(view, QPoint(300, 200));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(view->IsPasting());
    Orkfc_CItem* pasted = chart.FindItemById(4);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetName(), "Fill");
    EXPECT_EQ(pasted->GetCode(), chart.FindItemById(2)->GetCode());
    EXPECT_EQ(pasted->ItemRect().left, 300);
    EXPECT_EQ(pasted->ItemRect().top, 200);
    // Esc during a paste takes the pasted items away again.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(view->IsPasting());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(chart.FindItemById(5), nullptr);
    EXPECT_NE(chart.FindItemById(4), nullptr);
    // Paste is offered only for the chart's own clipboard text.
    Frame()->UpdateEditActions();
    EXPECT_TRUE(Frame()->GetCommandAction(57637)->isEnabled());
    const QString chartText = QApplication::clipboard()->text();
    QApplication::clipboard()->setText(QStringLiteral("Count := Count + 1;"));
    Frame()->UpdateEditActions();
    EXPECT_FALSE(Frame()->GetCommandAction(57637)->isEnabled());
    QApplication::clipboard()->setText(chartText);

    // F2 takes the action tool; a click on free ground inserts an action
    // there; a click on an item inserts nothing.
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_EQ(Frame()->GetTool(), CMainFrame::kToolAction);
    const size_t count = chart.Items().size();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_EQ(chart.Items().size(), count);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(420, 300));
    ASSERT_EQ(chart.Items().size(), count + 1);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_TRUE(view->GetSelection()[0]->Is(Orkfc_Kind::step));
    // Number 5 went to the paste taken back: the counter does not go back.
    EXPECT_EQ(view->GetSelection()[0]->Number(), 6);
    Screenshot("orkfc-editing.png");
}

// A drag as a person does it: press, two moves, release.
void Drag(QWidget* view, QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

std::array<int32_t, 4> Box(const Orkfc_CItem* item) {
    const Orkfc_Rect& r = item->ItemRect();
    return {r.left, r.top, r.right, r.bottom};
}

// The step S02 of Tank: its box (60,50)-(140,90), centre (100,70); END
// (110,150)-(170,170) hangs below it.
TEST_F(OrkfcAppTest, MouseMovesResizesAndLinksAsTheToolsSay) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    Orkfc_CDoc& chart = view->GetDocument()->GetChart();
    Orkfc_CItem* step = chart.FindItemById(2);
    ASSERT_NE(step, nullptr);
    view->setFocus();
    ASSERT_EQ(Box(step), (std::array<int32_t, 4>{60, 50, 140, 90}));
    const std::array<int32_t, 4> end = Box(chart.End());

    // The first press selects and moves nothing; the second one moves the
    // step and the END below it by the pointer's way (100, 200).
    Drag(view, {100, 70}, {200, 270});
    EXPECT_EQ(Box(step), (std::array<int32_t, 4>{60, 50, 140, 90}));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_FALSE(chart.CanUndo());
    Drag(view, {100, 70}, {200, 270});
    EXPECT_EQ(Box(step), (std::array<int32_t, 4>{160, 250, 240, 290}));
    EXPECT_EQ(Box(chart.End()), (std::array<int32_t, 4>{end[0] + 100, end[1] + 200, end[2] + 100, end[3] + 200}));
    EXPECT_TRUE(chart.CanUndo());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    step = chart.FindItemById(2);
    EXPECT_EQ(Box(step), (std::array<int32_t, 4>{60, 50, 140, 90}));

    // A place with its left edge out of the chart is refused: nothing moves
    // and no undo step is kept.
    QTest::mouseClick(view, Qt::LeftButton, {}, {100, 70});
    const bool undoBefore = chart.CanUndo();
    Drag(view, {100, 70}, {20, 70});
    EXPECT_EQ(Box(step), (std::array<int32_t, 4>{60, 50, 140, 90}));
    EXPECT_EQ(chart.CanUndo(), undoBefore);

    // The right handle widens the step; in the flow its left side follows,
    // so the box keeps its centre: right 144 -> 182 on the outline, left
    // 56 -> 18, placed 4 inside.
    Drag(view, {142, 70}, {182, 70});
    EXPECT_EQ(Box(step), (std::array<int32_t, 4>{22, 50, 178, 90}));

    // The flow tool: from a new, unlinked step onto the link S02 -> END,
    // which gets a convergence point whose side input is the new link.
    QTest::keyClick(view, Qt::Key_F2);
    QTest::mouseClick(view, Qt::LeftButton, {}, {420, 300});
    ASSERT_EQ(view->GetSelection().size(), 1u);
    Orkfc_CItem* lone = view->GetSelection().front();
    ASSERT_TRUE(lone->Is(Orkfc_Kind::step));
    const std::string loneNumber = std::to_string(lone->Number());
    QTest::keyClick(view, Qt::Key_F5);
    ASSERT_EQ(Frame()->GetTool(), CMainFrame::kToolFlow);
    Drag(view, {420, 300}, {100, 100});
    Orkfc_CConverge* point = nullptr;
    for (Orkfc_CItem* item : chart.Items())
        if (item->Is(Orkfc_Kind::converge)) point = static_cast<Orkfc_CConverge*>(item);
    ASSERT_NE(point, nullptr);
    const std::string c = std::to_string(point->Number());
    std::vector<std::string> links = Links(chart);
    std::sort(links.begin(), links.end());
    std::vector<std::string> expected{"1>2", "2>" + c, c + ">3", loneNumber + ">" + c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(links, expected);
    ASSERT_NE(point->SecondIncoming(), nullptr);
    EXPECT_EQ(point->SecondIncoming()->Source(), lone);
    Screenshot("orkfc-mouse.png");

    // The context menu over the selected step offers its level-2 editing.
    Frame()->SetTool(CMainFrame::kToolSelect);
    QTest::mouseClick(view, Qt::LeftButton, {}, {100, 70});
    QStringList entries;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) entries << action->text() + (action->isEnabled() ? "" : " (off)");
            menu->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, {100, 70}, view->mapToGlobal(QPoint(100, 70)));
    QApplication::sendEvent(view, &menuEvent);
    // Redo is on: the move undone above stays on the redo list.
    EXPECT_EQ(entries.join("|").toStdString(),
              "&Undo\tCtrl+Z|Redo|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|&Delete\tDel|&Browser\tCtrl+B|"
              "Edit level 2\tEnter|Edit level 2 in separate window\tCtrl+Enter");
}

// While a comment is edited in place the Edit menu's copy and cut act on
// its text, and delete is not the chart's (the comment stays).
// Help needs the help module, which is not installed: its menu items are
// off and say so, and F1 says so in the status bar.
TEST_F(OrkfcAppTest, HelpSaysItsModuleIsNotInstalled) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QMenu* help = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->text() == QStringLiteral("&Help")) help = a->menu();
    ASSERT_NE(help, nullptr);
    int off = 0;
    for (QAction* a : help->actions())
        if (!a->isEnabled() && a->statusTip().contains("not part of this installation")) ++off;
    EXPECT_EQ(off, 3);
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F1);
    EXPECT_TRUE(Frame()->GetStatusBarEx()->GetPaneText(0).contains("help module is not part of this installation"));
}

// A menu of the frame, opened as a person opens it; its entry with the
// text is clicked. False when the menu or the entry is missing or off.
static bool ClickMenuEntry(CMainFrame* frame, const QString& menuText, const QString& entryText) {
    QMenu* menu = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == menuText) menu = a->menu();
    if (!menu) return false;
    menu->popup(frame->mapToGlobal(QPoint(40, 20)));
    if (!QTest::qWaitForWindowExposed(menu)) return false;
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == entryText) entry = a;
    if (!entry || !entry->isEnabled()) {
        menu->hide();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return true;
}

// While debugging, the debug bar carries the frame's debug commands: its
// "Start all Resources" button asks the workbench to start every resource
// (request 18); out of debugging the buttons are off.
TEST_F(OrkfcAppTest, TheDebugBarStartsAllResourcesThroughTheWorkbench) {
    const std::string record = install_->Env().Path("zam.log");
    ASSERT_NO_FATAL_FAILURE(StartWithWorkbench(record));
    auto* bar = Frame()->findChild<QToolBar*>(QStringLiteral("867"));
    ASSERT_NE(bar, nullptr);
    QStringList texts;
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Start all Resources", "Start Resource", "Stop all Resources", "Stop Resource",
                                  "Real-time mode", "Cycle-to-cycle mode", "One cycle", "Step", "Step into",
                                  "Show current step", "Set Cycle Timing", "Refresh Status"}));
    QAction* startAll = Frame()->GetCommandAction(920);
    EXPECT_FALSE(startAll->isEnabled());
    Frame()->OnDebugMode(1, 1);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(startAll->isEnabled());
    QWidget* button = bar->widgetForAction(startAll);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    const std::string asked = std::to_string(QESH_MSG_REQUEST) + " 18 ";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return zamtest::ReadText(record).find(asked) != std::string::npos; }, 5000))
        << zamtest::ReadText(record);
    Screenshot("orkfc-debug-bar.png");
    Frame()->OnDebugMode(0, 0);
    EXPECT_FALSE(startAll->isEnabled());
}

// Window > Full Screen gives the charts the whole screen without the
// standard bar, the option bar and the status bar; chosen again, the frame
// and those bars come back as they were.
TEST_F(OrkfcAppTest, FullScreenHidesTheBarsAndBringsThemBack) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QStatusBar* status = Frame()->statusBar();
    ASSERT_TRUE(Frame()->GetOptionBar()->isVisible());
    ASSERT_TRUE(status->isVisible());
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&Window"), QStringLiteral("&Full Screen")));
    EXPECT_TRUE(Frame()->IsFullScreenActive());
    EXPECT_TRUE(Frame()->isFullScreen());
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());
    EXPECT_FALSE(status->isVisible());
    Screenshot("orkfc-full-screen.png");
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&Window"), QStringLiteral("&Full Screen")));
    EXPECT_FALSE(Frame()->IsFullScreenActive());
    EXPECT_FALSE(Frame()->isFullScreen());
    EXPECT_TRUE(Frame()->GetOptionBar()->isVisible());
    EXPECT_TRUE(status->isVisible());
}

// The recent-file list keeps the POUs of this project that still exist,
// puts the opened chart first, and the File menu opens its entries again.
TEST_F(OrkfcAppTest, TheFileMenuOffersThePousOpenedLastOfThisProject) {
    // "Orkfc.ini" lies in the application's "Bin" folder, beside "Tamberl.ini".
    const std::string profile = plat::paths::DirName(install_->TamberlIni()) + "/Orkfc.ini";
    const std::string other = install_->ProjectsFolder() + "/Other/C/R/P.stf";
    const std::string gone = install_->SampleProject() + "/Config1/Res1/Gone.stf";
    const std::string filling = install_->SampleProject() + "/Config1/Res1/Filling.stf";
    plat::profile::WriteString(profile, "Recent File List", "File1", other);
    plat::profile::WriteString(profile, "Recent File List", "File2", gone);
    plat::profile::WriteString(profile, "Recent File List", "File3", filling);
    ASSERT_TRUE(Start({tank_}));
    EXPECT_EQ(app_->GetRecentFiles(), (std::vector<std::string>{tank_, filling}));
    EXPECT_EQ(plat::profile::GetString(profile, "Recent File List", "File1", ""), tank_);
    EXPECT_EQ(plat::profile::GetString(profile, "Recent File List", "File3", ""), "");
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&File"), QString::fromStdString("&2 " + filling)));
    ASSERT_NE(app_->FindDocument(filling), nullptr);
    EXPECT_EQ(Frame()->GetActiveDocument(), app_->FindDocument(filling));
    EXPECT_EQ(app_->GetRecentFiles(), (std::vector<std::string>{filling, tank_}));
    Screenshot("orkfc-recent-file-opened.png");
}

// The editor serves the one project it connected to at its start: a POU
// of another project (here a copy of the chart under the same names) is
// not opened, and the chart of its own project still is.
TEST_F(OrkfcAppTest, APouOfAnotherProjectIsNotOpened) {
    ASSERT_TRUE(Start({tank_}));
    const std::string other = install_->ProjectsFolder() + "/Other/Config1/Res1/Tank.stf";
    std::filesystem::create_directories(std::filesystem::path(other).parent_path());
    zamtest::WriteText(other, kTank);
    EXPECT_EQ(app_->OpenDocumentFile(other), nullptr);
    EXPECT_EQ(app_->FindDocument(other), nullptr);
    EXPECT_EQ(app_->GetDocuments().size(), 1u);
    const std::string filling = install_->SampleProject() + "/Config1/Res1/Filling.stf";
    EXPECT_NE(app_->OpenDocumentFile(filling), nullptr);
    EXPECT_EQ(app_->GetDocuments().size(), 2u);
}

// The Edit menu reaches the commands that had no way in: Ctrl+D and
// Dictionary ask the workbench (request 1039, the scope form) for the
// dictionary of the POU's variables; Change Yes/No Direction swaps the
// outputs of the selected test; Ctrl+4 and the Window menu show and hide
// the output window.
TEST_F(OrkfcAppTest, TheMenusReachTheDictionaryTheYesNoDirectionAndTheOutputWindow) {
    const std::string record = install_->Env().Path("zam.log");
    ASSERT_NO_FATAL_FAILURE(StartWithWorkbench(record));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    const Ruk_CTResource* resource = Frame()->GetActiveDocument()->GetResourceRow();
    ASSERT_NE(resource, nullptr);
    const std::string asked =
        "1039 1 0 " + install_->SampleProject() + "\\" + std::to_string(resource->m_ResourceNb) + "\\8\\Tank";
    const auto count = [&] {
        const std::string told = zamtest::ReadText(record);
        size_t n = 0;
        for (size_t at = told.find(asked); at != std::string::npos; at = told.find(asked, at + 1)) ++n;
        return n;
    };
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return count() == 1; }, 5000)) << zamtest::ReadText(record);
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&Edit"), QStringLiteral("&Dictionary\tCtrl+D")));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return count() == 2; }, 5000)) << zamtest::ReadText(record);

    // A test placed in empty space: "Yes" below, "No" at its side; the menu
    // turns it round.
    Frame()->SetTool(CMainFrame::kToolTest);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(420, 300));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    auto* test = dynamic_cast<Orkfc_CTest*>(view->GetSelection()[0]);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(test->IsYesDown());
    view->GetDocument()->SetModifiedFlag(false);
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&Edit"), QStringLiteral("Change Yes/No Direction")));
    EXPECT_FALSE(test->IsYesDown());
    EXPECT_TRUE(view->GetDocument()->IsModified());
    // Without a selected test there is nothing to turn.
    Frame()->SetTool(CMainFrame::kToolSelect);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(700, 520));
    ASSERT_TRUE(view->GetSelection().empty());
    EXPECT_FALSE(ClickMenuEntry(Frame(), QStringLiteral("&Edit"), QStringLiteral("Change Yes/No Direction")));

    const bool shown = Frame()->GetBuildBar()->isVisible();
    QTest::keyClick(view, Qt::Key_4, Qt::ControlModifier);
    EXPECT_NE(Frame()->GetBuildBar()->isVisible(), shown);
    ASSERT_TRUE(ClickMenuEntry(Frame(), QStringLiteral("&Window"), QStringLiteral("&Show Output Window\tCtrl+4")));
    EXPECT_EQ(Frame()->GetBuildBar()->isVisible(), shown);
    Screenshot("orkfc-menus-dictionary-yes-no-output.png");
}

// Simulation of a project never built, Yes to "build first?": the project
// is the workbench's to build, not the chart's to check. With no workbench
// the bar says so, and no command waits to ask again.
TEST_F(OrkfcAppTest, BuildFirstAsksTheWorkbenchForTheProjectAndSaysWhenThereIsNone) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    QTest::keyClick(view, Qt::Key_F7, Qt::AltModifier);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("not compiled with the latest"), std::string::npos);
    Orkfc_CBuildBar* bar = Frame()->GetBuildBar();
    EXPECT_EQ(bar->GetCommandAfterBuild(), 0);
    ASSERT_FALSE(bar->GetLines().isEmpty());
    EXPECT_EQ(bar->GetLines().back(), "Nothing was built: no workbench is running.");
    QTest::qWait(500);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(app_->m_nDebugMode, 0);
}

// With a workbench (a stand-in here) the build is asked of it, and the end
// of that build, told to every program, runs the command again: the project
// (which the stand-in did not build) is still to compile, so it asks again.
TEST_F(OrkfcAppTest, TheEndOfTheWorkbenchsBuildRunsTheCommandThatAskedForIt) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    bosktest::ExpectTheEndOfTheWorkbenchsBuildRunsTheCommand(
        Frame()->GetBuildBar(), 900, [view] { QTest::keyClick(view, Qt::Key_F7, Qt::AltModifier); }, messages_,
        install_->Env().Path("zam.log"));
    EXPECT_EQ(app_->m_nDebugMode, 0);
}

// Debug > Target and Code Settings, chosen with its key, with no workbench
// to show them: the user is told where they are instead of nothing
// happening.
TEST_F(OrkfcAppTest, TargetCodeSettingsSaysWhereTheyAreWhenTheWorkbenchCannotShowThem) {
    ASSERT_TRUE(Start({tank_}));
    QMenu* debug = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->text() == QStringLiteral("&Debug")) debug = a->menu();
    ASSERT_NE(debug, nullptr);
    debug->popup(Frame()->mapToGlobal(QPoint(60, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));
    QTest::keyClick(debug, Qt::Key_T);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("could not show the target and code settings"), std::string::npos)
        << messages_.Entries()[0].text;
}

TEST_F(OrkfcAppTest, TheEditMenuActsOnACommentEditedInPlace) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    Frame()->SetTool(CMainFrame::kToolComment);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    Orkfc_CItem* comment = view->GetSelection()[0];
    const Orkfc_Rect r = comment->ItemRect();
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(view->IsEditingInPlace());
    Orkfc_CEditCtrl* edit = view->GetEditCtrl();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    edit->setText("Tank full at 90%");
    edit->setSelection(0, 4);
    const auto run = [&](int id) {
        Frame()->UpdateEditActions();
        QAction* action = Frame()->GetCommandAction(id);
        const bool enabled = action->isEnabled();
        action->trigger();
        return enabled;
    };
    ASSERT_TRUE(run(57635));
    EXPECT_EQ(QApplication::clipboard()->text(), "Tank");
    EXPECT_EQ(edit->text(), " full at 90%");
    EXPECT_FALSE(run(846));
    EXPECT_TRUE(view->GetDocument()->GetChart().IsInList(comment));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(comment->GetName(), " full at 90%");
}

// The title names the POU's comment, the database's 8-bit text: the window
// shows it and the save question, a message in UTF-8, quotes it as it reads.
TEST_F(OrkfcAppTest, TheSaveQuestionQuotesTheCommentAsItReads) {
    ASSERT_NO_FATAL_FAILURE(SampleSql(
        "UPDATE POUs SET SingleTextLine = CAST(X'72E9736572766F697220' AS TEXT) || '80' WHERE RefPOUs = 140"));
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetWindowTitle(), "1: Res1 - Tank (* r\xE9servoir 80 *)");
    EXPECT_TRUE(Frame()->GetActiveChildFrame()->windowTitle().contains(QString::fromUtf8("(* réservoir 80 *)")));
    document->SetModifiedFlag(true);
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_TRUE(document->SaveModified());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Save changes to 1: Res1 - Tank (* réservoir 80 *)?");
    EXPECT_EQ(zamtest::ReadText(tank_), kTank);
}

// A save shows "Saving..." for a moment only: a second later the status bar
// is back to "Ready", as in the other editors.
TEST_F(OrkfcAppTest, TheStatusBarIsReadyAgainAfterASave) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->GetCommandAction(57603)->trigger();
    EXPECT_NE(Frame()->GetStatusBarEx()->GetPaneText(0).toStdString(), "Ready");
    QTest::qWait(1500);
    EXPECT_EQ(Frame()->GetStatusBarEx()->GetPaneText(0).toStdString(), "Ready");
    Screenshot("orkfc-status-after-save.png");
}

// A chart comment is 8-bit text: typed in place as key events, what the code
// page holds is kept as its bytes and a character it cannot hold is refused
// with the message on the status bar; the save writes those bytes, and the
// chart opened again shows the comment in place as it was typed.
TEST_F(OrkfcAppTest, ACommentTypedInPlaceKeepsTheCodePage) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    Frame()->SetTool(CMainFrame::kToolComment);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    const Orkfc_Rect r = view->GetSelection()[0]->ItemRect();
    const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseDClick(view, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(view->IsEditingInPlace());
    Frame()->GetStatusBarEx()->SetPaneText(0, {});
    view->GetEditCtrl()->selectAll();
    testsupport::TypeText(view->GetEditCtrl(), QString::fromUtf8("caféΩ €"));
    EXPECT_EQ(Frame()->GetStatusBarEx()->GetPaneText(0), plat::codepage::QRefusalMessage(U'Ω'));
    Screenshot("orkfc-comment-codepage.png");
    QTest::keyClick(view->GetEditCtrl(), Qt::Key_Escape);
    EXPECT_EQ(view->GetSelection()[0]->GetName(), "caf\xE9 \x80");
    Frame()->GetCommandAction(57603)->trigger();
    const std::string saved = zamtest::ReadText(tank_);
    EXPECT_NE(saved.find("caf\xE9 \x80"), std::string::npos) << saved;

    view = ReopenAndEditCommentAt(middle);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetEditCtrl()->text(), QString::fromUtf8("café €"));
    QTest::keyClick(view->GetEditCtrl(), Qt::Key_Escape);
    EXPECT_EQ(zamtest::ReadText(tank_), saved);
}

TEST_F(OrkfcAppTest, CommentsAreEditedInPlaceAndItemsMarkedWhileDebugging) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    Orkfc_CEditorDoc* document = view->GetDocument();
    Orkfc_CDoc& chart = document->GetChart();
    view->setFocus();
    Frame()->SetTool(CMainFrame::kToolComment);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    Orkfc_CItem* comment = view->GetSelection()[0];
    ASSERT_TRUE(comment->Is(Orkfc_Kind::comment));
    // The comment tool is used once.
    EXPECT_EQ(Frame()->GetTool(), CMainFrame::kToolSelect);
    const Orkfc_Rect r = comment->ItemRect();
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(view->IsEditingInPlace());
    view->GetEditCtrl()->setText("Tank full at 90%");
    QTest::keyClick(view->GetEditCtrl(), Qt::Key_Escape);
    EXPECT_FALSE(view->IsEditingInPlace());
    EXPECT_EQ(comment->GetName(), "Tank full at 90%");

    // One watched variable per item; a value "true" marks its item.
    EXPECT_EQ(view->GetDebugVariables(),
              (std::vector<std::string>{"__ORKFCBEGIN@Tank", "__ORKFCEND@Tank", "__Orkfc_S2@Tank"}));
    Orkfc_CItem* fill = chart.FindItemById(2);
    EXPECT_TRUE(view->OnValueChanged("__Orkfc_S2@Tank", "true"));
    EXPECT_TRUE(fill->IsDebugActive());
    EXPECT_TRUE(view->OnValueChanged("__Orkfc_S2@Tank", "1"));
    EXPECT_FALSE(fill->IsDebugActive());
    EXPECT_TRUE(view->OnValueChanged("__orkfcend@Tank", "TRUE"));
    EXPECT_TRUE(chart.End()->IsDebugActive());
    EXPECT_FALSE(view->OnValueChanged("__Orkfc_X2@Tank", "TRUE"));
}

TEST_F(OrkfcAppTest, CodeTypedIntoAnActionIsInTheSavedSource) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CChildFrame* frame = Frame()->GetActiveChildFrame();
    Orkfc_CView* view = frame->GetView(0);
    view->setFocus();
    // A double click on the step opens its code.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(100, 70));
    ASSERT_TRUE(frame->IsLevel2AreaShown());
    Orkfc_C2ndView* pane = frame->GetLevel2Pane(0);
    ASSERT_EQ(pane->GetItem(), view->GetDocument()->GetChart().FindItemById(2));
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, "Alarm := Level > 90;");
    // Save (Ctrl+S through the frame's command).
    Frame()->GetCommandAction(57603)->trigger();
    EXPECT_FALSE(view->GetDocument()->IsModified());
    const std::string saved = zamtest::ReadText(tank_);
    EXPECT_NE(saved.find("#info= ST\r\nValve := TRUE;\r\nPump := TRUE;\r\nLevel := Level + 1;\r\n"
                         "Alarm := Level > 90;\r\n#end_info\r\nEND_STEP\r\n"),
              std::string::npos)
        << saved;
}

TEST_F(OrkfcAppTest, TheUserClosingTheEditorIsAskedOnceForAllDocuments) {
    namespace um = plat::usermsg;
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    document->GetChart().FindItemById(2)->SetName("Fill more", false);
    document->SetModifiedFlag(true);
    const std::string blocker = tank_ + ".saving~";
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    struct Case {
        int answer;
        bool closes;
    } cases[] = {{um::IDCANCEL, false}, {um::IDYES, false}, {um::IDNO, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        Frame()->close();
        QApplication::processEvents();
        ASSERT_FALSE(messages_.Entries().empty());
        EXPECT_EQ(messages_.Entries()[0].text,
                  "One or more files have been modified. \n\nDo you want to save the current changes?");
        EXPECT_EQ(app_->GetDocuments().size(), c.closes ? 0u : 1u);
        // Yes tried to save: the source could not be written, which is said.
        if (c.answer == um::IDYES) {
            ASSERT_EQ(messages_.Entries().size(), 2u);
            EXPECT_NE(messages_.Entries()[1].text.find("could not be saved"), std::string::npos);
        }
    }
    // No closed without saving.
    EXPECT_EQ(zamtest::ReadText(tank_), kTank);
    std::filesystem::remove(blocker);
}

TEST_F(OrkfcAppTest, DebugModeMakesTheDocumentReadOnlyAndWatchesTheItems) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    Orkfc_CView* view = document->GetFrame()->GetView(0);
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_TEST_MODE, 1, 1), 1);
    EXPECT_EQ(app_->m_nDebugMode, 1);
    EXPECT_TRUE(view->HasVariableReader());
    EXPECT_EQ(document->GetWindowTitle(), "1: Res1 - Tank (* fills the tank *) (read only)");
    EXPECT_TRUE(Orkfc_IsEditingLocked());
    // Editing is refused while debugging.
    view->SelectItemAt(100, 70);
    view->DeleteSelection();
    EXPECT_NE(document->GetChart().FindItemById(2), nullptr);
    view->OnValueChanged("__Orkfc_S2", "TRUE");
    EXPECT_TRUE(document->GetChart().FindItemById(2)->IsDebugActive());
    // The same mode again changes nothing; off ends the display.
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_TEST_MODE, 1, 1), 1);
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_TEST_MODE, 0, 0), 1);
    EXPECT_FALSE(view->HasVariableReader());
    EXPECT_FALSE(document->GetChart().FindItemById(2)->IsDebugActive());
    EXPECT_EQ(document->GetWindowTitle(), "1: Res1 - Tank (* fills the tank *)");
}

TEST_F(OrkfcAppTest, AltF3ChecksThePOUOnTheBuildThreadIntoTheOutputBar) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F3, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return Frame()->GetBuildsEnded() == 1; }, 120));
    const QStringList lines = Frame()->GetBuildBar()->GetLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "Compiling...");
    EXPECT_EQ(Frame()->GetBuildBar()->GetSource(), Frame()->GetActiveDocument()->GetPathName());
    EXPECT_EQ(Frame()->GetBuildBar()->GetKind(), 7);
    Screenshot("orkfc-build.png");
}

// A POU check from the editor (Alt+F3) that finds an unknown word on the
// third line of Fill's code: its line in the output names Fill, and a double
// click selects Fill and puts the caret on that line of its code.
TEST_F(OrkfcAppTest, ADoubleClickOnAnErrorOfTheCheckGoesToItsItemAndLine) {
    std::string source = kTank;
    const std::string code = "Valve := TRUE;\r\nPump := TRUE;\r\nLevel := Level + 1;\r\n";
    source.replace(source.find(code), code.size(), "(* opens *)\r\n(* and fills *)\r\nValve := TRUE;\r\n");
    zamtest::WriteText(tank_, source);
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F3, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return Frame()->GetBuildsEnded() == 1; }, 120));
    Orkfc_CBuildBar* bar = Frame()->GetBuildBar();
    const QStringList lines = bar->GetLines();
    int row = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("Err "))) row = i;
    ASSERT_GE(row, 0) << lines.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lines[row].toStdString(), "Err Fill: (2:0) :0,3: VALVE: Unknown word");
    view->ClearSelection();
    CTraceList* list = bar->GetTraceList();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    Orkfc_CChildFrame* frame = Frame()->GetActiveChildFrame();
    ASSERT_EQ(frame->GetView(0)->GetSelection().size(), 1u);
    EXPECT_EQ(frame->GetView(0)->GetSelection()[0]->Number(), 2);
    ASSERT_TRUE(frame->IsLevel2AreaShown());
    EXPECT_EQ(frame->GetLevel2Pane(0)->GetCaretLine(), 3);
    Screenshot("orkfc-check-error-line.png");
}

TEST_F(OrkfcAppTest, ResourceStateGoesOnlyToTheResourceNamed) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    document->m_nDebugState = 0;
    auto answer = [&](int32_t configuration, int32_t resource, int32_t state) {
        int32_t data[3] = {configuration, resource, state};
        Frame()->OnEditorData(9, reinterpret_cast<uint8_t*>(data), sizeof data);
    };
    // Another resource's state leaves this document alone.
    answer(document->m_lRefConfiguration, document->m_lRefResource + 1, 4);
    EXPECT_EQ(document->m_nDebugState, 0);
    answer(document->m_lRefConfiguration, document->m_lRefResource, 4);
    EXPECT_EQ(document->m_nDebugState, 4);
    // A stepping notice names the resource by its number.
    int32_t notice[2] = {14, document->m_nResourceNumber + 1};
    Frame()->OnEditorData(7, reinterpret_cast<uint8_t*>(notice), sizeof notice);
    EXPECT_EQ(document->m_nDebugState, 4);
    notice[1] = document->m_nResourceNumber;
    Frame()->OnEditorData(7, reinterpret_cast<uint8_t*>(notice), sizeof notice);
    EXPECT_EQ(document->m_nDebugState, 14);
    // An unknown kind says so.
    Frame()->OnEditorData(3, reinterpret_cast<uint8_t*>(notice), sizeof notice);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries().back().text, "Orkfc -> UNKNOWN MESSAGE");
}

TEST_F(OrkfcAppTest, CloseAfterAFailedSaveKeepsTheDocumentAndSaysSo) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    Orkfc_CItem* fill = document->GetChart().FindItemById(2);
    ASSERT_NE(fill, nullptr);
    fill->SetName("Fill more", false);
    document->SetModifiedFlag(true);
    // The source cannot be written: a folder stands where the new text is
    // first written.
    const std::string blocker = tank_ + ".saving~";
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    // The workbench closes the editor: no question, the save is direct.
    Frame()->OnWorkbenchMessage(QESH_MSG_CLOSE, 0, 0);
    QApplication::processEvents();
    ASSERT_EQ(app_->GetDocuments().size(), 1u);
    EXPECT_EQ(app_->GetDocuments()[0], document);
    EXPECT_TRUE(document->IsModified());
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_NE(messages_.Entries().back().text.find("could not be saved"), std::string::npos);
    // The file is untouched.
    EXPECT_EQ(zamtest::ReadText(tank_), kTank);

    // Once the file can be written again, the next close saves and closes.
    std::filesystem::remove(blocker);
    messages_.Clear();
    Frame()->OnWorkbenchMessage(QESH_MSG_CLOSE, 0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(app_->GetDocuments().empty());
    EXPECT_NE(zamtest::ReadText(tank_).find("\r\nName=Fill more\r\n"), std::string::npos);
}

}  // namespace

// The frame's own commands: full screen hides the standard bar, the option
// bar and the status bar and gives back what was shown; Tile and Cascade
// arrange the documents' windows; the spy list is offered only while
// debugging, and debugging has its debugger object.
TEST_F(OrkfcAppTest, TheFrameArrangesItsBarsWindowsAndSpyList) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->resize(800, 600);
    Frame()->show();
    QApplication::processEvents();
    CToolBarEx* standard = Frame()->GetToolBar(50);
    Frame()->GetOptionBar()->hide();
    ASSERT_TRUE(standard->isVisible());
    Frame()->GetCommandAction(922)->trigger();
    EXPECT_FALSE(standard->isVisible());
    EXPECT_FALSE(Frame()->GetStatusBarEx()->isVisible());
    Frame()->GetCommandAction(922)->trigger();
    EXPECT_TRUE(standard->isVisible());
    EXPECT_TRUE(Frame()->GetStatusBarEx()->isVisible());
    EXPECT_FALSE(Frame()->GetOptionBar()->isVisible());

    QMdiArea* area = Frame()->GetMdiArea();
    QMdiSubWindow* window = area->subWindowList().value(0);
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(10, 10, 200, 150);
    Frame()->GetCommandAction(833)->trigger();
    EXPECT_EQ(window->geometry(), area->viewport()->rect());
    window->setGeometry(30, 40, 200, 150);
    Frame()->GetCommandAction(834)->trigger();
    EXPECT_EQ(window->pos(), QPoint(0, 0));

    auto spyList = [this] { return Frame()->findChild<Yim_CTextDebugList*>(); };
    QAction* spy = Frame()->GetCommandAction(958);
    EXPECT_FALSE(spy->isEnabled());
    EXPECT_EQ(Frame()->GetDebugger(), nullptr);
    Frame()->OnDebugMode(1, 1);
    EXPECT_NE(Frame()->GetDebugger(), nullptr);
    EXPECT_TRUE(spy->isEnabled());
    ASSERT_NE(spyList(), nullptr);
    EXPECT_FALSE(spyList()->isVisible());
    spy->trigger();
    EXPECT_TRUE(spyList()->isVisible());
    EXPECT_TRUE(spy->isChecked());
    window->showMaximized();
    Screenshot("orkfc-spy-list.png");
    // Debugging ends: the list goes, the wish stays for the next time.
    Frame()->OnDebugMode(0, 0);
    EXPECT_EQ(Frame()->GetDebugger(), nullptr);
    EXPECT_FALSE(spyList()->isVisible());
    EXPECT_FALSE(spy->isEnabled());
    Frame()->OnDebugMode(1, 1);
    EXPECT_TRUE(spyList()->isVisible());
    // Closing while debugging keeps the list in the project folder.
    const std::string kept = app_->m_strProjectFolder + "/SpyList.txt";
    std::filesystem::remove(kept);
    Frame()->close();
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

// The Debug Target bar's step buttons follow the state of the active
// document's resource: only a halted resource (stopped 2, at a breakpoint
// 4, at a step 14) steps, and only while debugging.
TEST_F(OrkfcAppTest, StepButtonsFollowTheStateOfTheDocumentsResource) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    auto answer = [&](int32_t state) {
        int32_t data[3] = {document->m_lRefConfiguration, document->m_lRefResource, state};
        Frame()->OnEditorData(9, reinterpret_cast<uint8_t*>(data), sizeof data);
    };
    answer(2);
    EXPECT_FALSE(Frame()->GetCommandAction(911)->isEnabled());
    Frame()->OnDebugMode(1, 1);
    struct Case {
        int32_t state;
        bool steps;
    } cases[] = {{2, true}, {4, true}, {14, true}, {1, false}, {8, false}, {0, false}};
    for (const Case& c : cases) {
        answer(c.state);
        for (int id : {911, 912, 916}) EXPECT_EQ(Frame()->GetCommandAction(id)->isEnabled(), c.steps) << c.state << " " << id;
    }
    // A stepping notice names the resource by its number.
    int32_t notice[2] = {4, document->m_nResourceNumber};
    Frame()->OnEditorData(7, reinterpret_cast<uint8_t*>(notice), sizeof notice);
    EXPECT_TRUE(Frame()->GetCommandAction(911)->isEnabled());
    Frame()->OnDebugMode(0, 0);
    EXPECT_FALSE(Frame()->GetCommandAction(911)->isEnabled());
}

// The workbench asks for a resource's cycle time: the dialog shows the
// resource's name and its time; Cancel leaves the request unanswered.
TEST_F(OrkfcAppTest, CycleTimingShowsTheResourceAndItsTime) {
    struct Form : Wib_ITimeCycleView {
        bool ok = false;
        std::string resource, initial;
        bool ShowTimeCycle(Wib_CTimeCycle& dialog) override {
            resource = dialog.GetResName();
            initial = dialog.OnInitDialog();
            if (ok) dialog.OnOK("250");
            return ok;
        }
    } form;
    Wib_SetTimeCycleView(&form);
    ASSERT_TRUE(Start({tank_}));
    std::array<uint8_t, 306> request{};
    std::memcpy(request.data() + 128, "Res1", 4);
    std::memcpy(request.data() + 256, "100", 3);
    Frame()->OnEditorData(17, request.data(), static_cast<int32_t>(request.size()));
    EXPECT_EQ(form.resource, "Res1");
    EXPECT_EQ(form.initial, "100");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 256)), "100");
    form.ok = true;
    Frame()->OnEditorData(17, request.data(), static_cast<int32_t>(request.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 256)), "250");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data() + 128)), "Res1");
    Wib_SetTimeCycleView(nullptr);
}

// The arrow keys walk the chart from the one selected item: Down to its
// successor, Up and Left to its predecessor (items and links alternate
// along the path), Right from a test to the target of its side branch.
TEST_F(OrkfcAppTest, ArrowKeysWalkTheChartFromTheSelectedItem) {
    const std::string filling = install_->SampleProject() + "/Config1/Res1/Filling.STF";
    ASSERT_TRUE(Start({filling}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    Orkfc_CDoc& chart = Frame()->GetActiveDocument()->GetChart();
    Orkfc_CItem* fill = chart.FindItemById(2);
    Orkfc_CItem* full = chart.FindItemById(3);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(full, nullptr);
    view->setFocus();
    auto selected = [view] { return view->GetSelection().size() == 1 ? view->GetSelection().front() : nullptr; };
    ASSERT_TRUE(view->SelectItemAt(fill->ItemRect().left + 2, fill->ItemRect().top + 2));
    QTest::keyClick(view, Qt::Key_Down);  // the link Fill > Full
    ASSERT_NE(selected(), nullptr);
    EXPECT_TRUE(selected()->Is(Orkfc_Kind::link));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(selected(), full);
    QTest::keyClick(view, Qt::Key_Right);  // NO goes back to Fill
    EXPECT_EQ(selected(), fill);
    QTest::keyClick(view, Qt::Key_Up);  // the link from BEGIN
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(selected(), chart.Begin());
    QTest::keyClick(view, Qt::Key_Up);  // nothing above BEGIN
    EXPECT_EQ(selected(), chart.Begin());
    QTest::keyClick(view, Qt::Key_Right);  // not a test
    EXPECT_EQ(selected(), chart.Begin());
    // Two selected items: the keys do nothing.
    view->Select(fill, true);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->GetSelection().size(), 2u);
}

// Debug Target and Simulation say what they will do: each stops its own
// mode, and neither starts while the other mode runs.
TEST_F(OrkfcAppTest, DebugTargetAndSimulationFollowTheMode) {
    ASSERT_TRUE(Start({tank_}));
    QAction* target = Frame()->GetCommandAction(821);
    QAction* simulation = Frame()->GetCommandAction(900);
    struct Case {
        int mode, simulating;
        const char *targetText, *simulationText;
        bool targetEnabled, simulationEnabled;
    } cases[] = {
        {0, 0, "De&bug Target\tAlt+F6", "Si&mulation\tAlt+F7", true, true},
        {1, 0, "Stop De&bug Target\tAlt+F6", "Si&mulation\tAlt+F7", true, false},
        {1, 1, "De&bug Target\tAlt+F6", "Stop Si&mulation\tAlt+F7", false, true},
    };
    for (const Case& c : cases) {
        Frame()->OnDebugMode(c.mode, c.simulating);
        EXPECT_EQ(target->text().toStdString(), c.targetText) << c.mode << c.simulating;
        EXPECT_EQ(simulation->text().toStdString(), c.simulationText) << c.mode << c.simulating;
        EXPECT_EQ(target->isEnabled(), c.targetEnabled) << c.mode << c.simulating;
        EXPECT_EQ(simulation->isEnabled(), c.simulationEnabled) << c.mode << c.simulating;
        Frame()->OnDebugMode(0, 0);
    }
    EXPECT_FALSE(Frame()->GetCommandAction(909)->isEnabled());
}

// File Open offers the project's flow charts only and opens the chosen one
// beside the open document.
TEST_F(OrkfcAppTest, FileOpenOffersTheFlowChartsAndOpensTheChosenOne) {
    struct Prompt : Zoph_IOpenPOUPrompt {
        std::vector<Zoph_SOpenChoice> offered;
        int Choose(const std::vector<Zoph_SOpenChoice>& choices, bool) override {
            offered = choices;
            for (size_t i = 0; i < choices.size(); ++i)
                if (choices[i].path.find("Filling") != std::string::npos) return static_cast<int>(i);
            return -1;
        }
    } prompt;
    Zoph_SetOpenPOUPrompt(&prompt);
    ASSERT_TRUE(Start({tank_}));
    Frame()->GetActiveChildFrame()->GetView(0)->setFocus();
    QTest::keyClick(Frame()->GetActiveChildFrame()->GetView(0), Qt::Key_O, Qt::ControlModifier);
    Zoph_SetOpenPOUPrompt(nullptr);
    ASSERT_FALSE(prompt.offered.empty());
    for (const Zoph_SOpenChoice& c : prompt.offered) EXPECT_EQ(c.language, 7) << c.path;
    EXPECT_EQ(app_->GetDocuments().size(), 2u);
    ASSERT_NE(Frame()->GetActiveDocument(), nullptr);
    EXPECT_NE(Frame()->GetActiveDocument()->GetPathName().find("Filling"), std::string::npos);
    // Ctrl+Q closes the editor.
    Frame()->show();
    QTest::keyClick(Frame()->GetActiveChildFrame()->GetView(0), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Frame()->isVisible());
}

// The check before each debug session names the project's error list: the
// output bar tells it once for the life of the editor, not at each try.
TEST_F(OrkfcAppTest, TheChecksBeforeDebuggingNameTheErrorListOnce) {
    ASSERT_TRUE(Start({tank_}));
    bosktest::ExpectErrorListNamedOnce(Frame(), Frame()->GetBuildBar()->GetTraceList(),
                                       messages_);
    Screenshot("orkfc-error-list-once.png");
}

// Chosen in the workbench's Window menu (message 1108), a minimised editor
// comes back and becomes the active window.
TEST_F(OrkfcAppTest, TheWorkbenchsWindowMenuBringsTheEditorToTheFront) {
    ASSERT_TRUE(Start({tank_}));
    bosktest::ExpectWindowMenuBringsFrameToFront(
        Frame(), [this] { return Frame()->OnWorkbenchMessage(QESH_MSG_ACTIVATE, 0, 0); });
    Screenshot("orkfc-window-menu-front.png");
}

// The File menu holds what a user does with the chart: Close, Save and
// Print beside Open and Exit. Ctrl+S saves a modified chart in place, and
// Close from the menu closes its window.
// An edit of the chart marks its window's title as modified ("*" after
// the name); saving takes the mark away. Kept as
// artifacts/orkfc-modified-title.png.
TEST_F(OrkfcAppTest, AnEditMarksTheChartsTitleAndSavingClearsIt) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    Orkfc_CChildFrame* child = Frame()->GetActiveChildFrame();
    ASSERT_NE(child, nullptr);
    Orkfc_CView* view = child->GetView(0);
    EXPECT_TRUE(child->windowTitle().contains(QStringLiteral("[*]"))) << child->windowTitle().toStdString();
    EXPECT_FALSE(child->isWindowModified());
    Frame()->SetTool(CMainFrame::kToolTest);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(420, 300));
    ASSERT_TRUE(Frame()->GetActiveDocument()->IsModified());
    EXPECT_TRUE(child->isWindowModified());
    Screenshot("orkfc-modified-title.png");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    EXPECT_FALSE(child->isWindowModified());
}

TEST_F(OrkfcAppTest, TheFileMenuSavesPrintsAndClosesTheChart) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    QMenu* file = nullptr;
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->text() == QStringLiteral("&File")) file = a->menu();
    ASSERT_NE(file, nullptr);
    QStringList items;
    for (QAction* a : file->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "&Print...\tCtrl+P",
                                  "E&xit\tCtrl+Q"}));
    QMetaObject::invokeMethod(file, "aboutToShow");
    for (int id : {57602, 57603, 852}) EXPECT_TRUE(Frame()->GetCommandAction(id)->isEnabled()) << id;

    Orkfc_CEditorDoc* document = Frame()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    QTest::keyClick(Frame()->GetActiveChildFrame()->GetView(0), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(document->IsModified());
    Screenshot("orkfc-file-menu.png");

    Frame()->GetCommandAction(57602)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Frame()->GetActiveChildFrame(), nullptr);
    EXPECT_TRUE(app_->GetDocuments().empty());
    // Without a chart, the bar's Save and Split wait for one.
    for (int id : {57603, 802}) EXPECT_FALSE(Frame()->GetCommandAction(id)->isEnabled()) << id;
    Screenshot("orkfc-no-chart.png");
}

// Closing one chart window while a build of this editor runs asks whether
// to stop it: No keeps the window and the build, Yes stops the build and
// the window closes.
TEST_F(OrkfcAppTest, ClosingAChartWindowDuringItsBuildAsksToStopTheBuild) {
    ASSERT_TRUE(Start({tank_}));
    controller_test::RecordingObserver owner;
    controller_test::HeldBuild held;
    ASSERT_EQ(Tov_StartWorker(controller_test::PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered.load(); }, 10000));
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    Orkfc_CChildFrame* child = Frame()->GetActiveChildFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->close());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Should stop the current build ?");
    EXPECT_EQ(Tov_IsThreadRunning(), 1);
    EXPECT_EQ(Frame()->GetActiveChildFrame(), child);

    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_TRUE(child->close());
    EXPECT_EQ(Tov_IsThreadRunning(), 0);
    ASSERT_TRUE(owner.WaitEnd());
}

// A step dragged past the bottom of the view scrolls the chart (every
// 50 ms by 10 pixels); its outline is hidden while the pointer is outside
// and follows the pointer again inside; dropped out there, the step lands
// under the pointer, moved by the pointer's way through the scrolled chart.
TEST_F(OrkfcAppTest, ADragPastTheViewsEdgeScrollsAndDropsUnderThePointer) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    auto* area = qobject_cast<QAbstractScrollArea*>(view->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    Orkfc_CItem* fill = view->GetDocument()->GetChart().FindItemById(2, -1);
    ASSERT_NE(fill, nullptr);
    const auto middleY = [fill] { return (fill->ItemRect().top + fill->ItemRect().bottom) / 2; };
    const int before = middleY();
    const QPoint press(100, before);
    QTest::mouseClick(view, Qt::LeftButton, {}, press);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    QTest::mouseMove(view, press + QPoint(0, 20));
    const QPoint below(100, area->verticalScrollBar()->value() + area->viewport()->height() + 5);
    QCursor::setPos(view->mapToGlobal(below));
    QTest::mouseMove(view, below);
    ASSERT_TRUE(testsupport::WaitUntil([area] { return area->verticalScrollBar()->value() >= 60; }, 5000));
    const QPoint release = view->mapFromGlobal(QCursor::pos());
    ASSERT_GE(release.y(), below.y() + 60);
    QTest::mouseRelease(view, Qt::LeftButton, {}, release);
    EXPECT_NEAR(middleY() - before, release.y() - press.y(), 10);
    Screenshot("orkfc-drag-past-the-edge.png");
}

// A selection made with the keys or Go To is scrolled into view, and a new
// zoom brings the selection to the middle of the view.
TEST_F(OrkfcAppTest, TheSelectionIsScrolledIntoViewAndCentredByAZoom) {
    ASSERT_TRUE(Start({tank_}));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    auto* area = qobject_cast<QAbstractScrollArea*>(view->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    Orkfc_CDoc& chart = view->GetDocument()->GetChart();
    const auto seen = [&](int32_t number) {
        const Orkfc_Rect r = chart.FindItemById(number, -1)->ItemRect();
        const QRect shown(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
                          area->viewport()->size());
        return shown.contains(view->ToPixels(r.left, r.top, r.right, r.bottom));
    };
    QComboBox* zoom = Frame()->GetOptionBar()->GetZoomBox();
    const auto choose = [zoom](const char* percent) {
        const int at = zoom->findText(QString::fromLatin1(percent));
        ASSERT_GE(at, 0) << percent;
        // As a choice from the list does.
        zoom->setCurrentIndex(at);
        emit zoom->activated(at);
        QApplication::processEvents();
    };
    // At 300 % nothing selected keeps the place: END (its box 150..170 down,
    // Pos being an item's middle) is out of sight below.
    ASSERT_NO_FATAL_FAILURE(choose("300%"));
    ASSERT_EQ(view->GetZoom(), 300);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    ASSERT_FALSE(seen(3));
    view->setFocus();
    ASSERT_TRUE(view->GoToItem(1, false));
    // BEGIN, its link, S02, its link, END.
    for (int i = 0; i < 4; ++i) QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_EQ(view->GetSelection()[0], chart.FindItemById(3, -1));
    EXPECT_TRUE(seen(3));
    Screenshot("orkfc-selection-scrolled.png");

    // S02 (60..140 by 50..90, and 20 below) at 100 %, then at 300 %: its
    // middle (100, 80) is drawn at (300, 240), in the middle of the view.
    ASSERT_NO_FATAL_FAILURE(choose("100%"));
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(view->GoToItem(2, false));
    ASSERT_NO_FATAL_FAILURE(choose("300%"));
    const QSize port = area->viewport()->size();
    EXPECT_NEAR(area->horizontalScrollBar()->value() + port.width() / 2, 300, 2);
    EXPECT_NEAR(area->verticalScrollBar()->value() + port.height() / 2, 240, 2);
    EXPECT_TRUE(seen(2));
}

// A comment edited in place takes several lines: Enter breaks the line in
// the box, and the comment keeps the break through a save and a new open.
TEST_F(OrkfcAppTest, ACommentEditedInPlaceTakesALineBreak) {
    ASSERT_TRUE(Start({tank_}));
    Orkfc_CView* view = Frame()->GetActiveChildFrame()->GetView(0);
    view->setFocus();
    Frame()->SetTool(CMainFrame::kToolComment);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    Orkfc_CItem* comment = view->GetSelection()[0];
    const Orkfc_Rect r = comment->ItemRect();
    const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseDClick(view, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(view->IsEditingInPlace());
    Orkfc_CEditCtrl* edit = view->GetEditCtrl();
    edit->selectAll();
    QTest::keyClicks(edit, "Fill until");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "full");
    EXPECT_TRUE(view->IsEditingInPlace());
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    Screenshot("orkfc-comment-two-lines.png");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(comment->GetName(), "Fill until\r\nfull");
    Frame()->GetCommandAction(57603)->trigger();

    view = ReopenAndEditCommentAt(middle);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelection()[0]->GetName(), "Fill until\r\nfull");
    EXPECT_EQ(view->GetEditCtrl()->text(), QStringLiteral("Fill until\nfull"));
}
// A chart window left restored (not maximized) at exit opens again at the
// top-left corner of the editor's area, in its size, at the next start.
TEST_F(OrkfcAppTest, AChartLeftRestoredOpensAtTheTopLeftOfTheArea) {
    const std::string chart = install_->SampleProject() + "/Config1/Res1/Filling.STF";
    ASSERT_TRUE(Start({chart}));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QMdiSubWindow* window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();  // its Restore button
    QTest::qWait(50);
    const QSize size = window->size();
    ASSERT_TRUE(Frame()->close());
    app_.reset();
    QeshDisconnect();

    ASSERT_TRUE(Start({chart}));
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QTest::qWait(50);
    window = Frame()->GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    Screenshot("orkfc-chart-reopened.png");
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), QRect(QPoint(0, 0), size));
}
