// The level-2 code panes of the editor program: code typed and keywords
// inserted reach the saved source, the language is chosen for empty code,
// the item-name edit, find, identifier selection, closing, and the locked
// code while debugging.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <filesystem>
#include <functional>

#include "controls/Bosk/BoskEditor.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "controls/Nak/tests/NakClipboardChecks.h"
#include "controls/Zoph/Zoph.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_COptionBar.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "editors/fc/Orkfc_Force.h"
#include "editors/fc/Orkfc_Keywords.h"
#include "platform/Qesh/Qesh.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/modules/Module.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "shared/protect/QzCCryptFile.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// BEGIN, the step S02 "Fill" with one line of ST, the step S03 "Drain"
// with empty code, END, and the links between them.
constexpr const char* kPump =
    "PROGRAM  Pump\r\n\r\n#info= FC\r\n\r\n"
    "STEP S02\r\n#info= Orkfc_STEP\r\niNb=2\r\nName=Fill\r\nPos=100,70\r\nItemSize=80,40\r\n#end_info\r\n"
    "#info= ST\r\nLevel := Level + 1;\r\n#end_info\r\nEND_STEP\r\n\r\n"
    "STEP S03\r\n#info= Orkfc_STEP\r\niNb=3\r\nName=Drain\r\nPos=100,150\r\nItemSize=80,40\r\n#end_info\r\n"
    "#info= ST\r\n#end_info\r\nEND_STEP\r\n\r\n"
    "#info= Orkfc_BEGIN\r\niNb=1\r\nName=\r\nPos=140,20\r\nItemSize=60,20\r\n#end_info\r\n\r\n\r\n"
    "#info= Orkfc_END\r\niNb=4\r\nName=\r\nPos=140,230\r\nItemSize=60,20\r\n#end_info\r\n\r\n\r\n"
    "LINK \r\nFROM BEGIN01\r\nTO S02\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n"
    "LINK \r\nFROM S02\r\nTO S03\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n"
    "LINK \r\nFROM S03\r\nTO END04\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n"
    "#end_info\r\n\r\n\r\nEND_PROGRAM";

void AddRows(const std::string& database, const char* rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Makes Pump (a flow chart, language 7) a program of Res1 in the database.
void AddPumpProgram(const std::string& database) {
    const char* rows =
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
        "RefLocalization, \"Order\") VALUES (141, 'Pump', 1, 1, '', 7, 4, 4);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (141, 0, 0);";
    AddRows(database, rows);
}

class OrkfcLevel2Test : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        plat::usermsg::SetSink(&messages_);
        install_ = std::make_unique<zamtest::Installation>();
        AddPumpProgram(install_->SampleDatabase());
        pump_ = install_->SampleProject() + "/Config1/Res1/Pump.stf";
        zamtest::WriteText(pump_, kPump);
        ASSERT_NO_FATAL_FAILURE(StartEditor());
    }
    void StartEditor() {
        app_ = std::make_unique<Orkfc_CApp>();
        ASSERT_TRUE(app_->InitInstance({pump_}));
        frame_ = app_->GetMainFrame()->GetActiveChildFrame();
        ASSERT_NE(frame_, nullptr);
        // Focus moves only within the active window.
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    }
    void TearDown() override {
        app_.reset();
        QeshDisconnect();
        plat::usermsg::SetSink(nullptr);
        install_.reset();
    }
    CMainFrame* Main() const { return app_->GetMainFrame(); }
    // A double click on the chart at (x, y) opens that item's code.
    Orkfc_CLevel2View* OpenCode(int x, int y) {
        Orkfc_CView* view = frame_->GetView(0);
        view->setFocus();
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(x, y));
        if (!frame_->IsLevel2AreaShown()) return nullptr;
        return dynamic_cast<Orkfc_CLevel2View*>(frame_->GetLevel2Pane(0));
    }
    Orkfc_CItem* Item(int number) { return frame_->GetDocument()->GetChart().FindItemById(number); }
    // Item 3's code as one LD rung (Full drives Pump), opened in its pane
    // with the contact selected and the focus in the LD control.
    Orkfc_CLevel2View* OpenFullPumpRung() {
        Item(3)->SetLanguage(ORKFC_LANG_LD);
        Item(3)->SetCode(
            "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR "
            "[3,0]\r\nEOF\r\n#end_info\r\n");
        Orkfc_CLevel2View* pane = OpenCode(100, 150);
        if (!pane) return nullptr;
        pane->GetLdControl()->setFocus();
        pane->GetLdControl()->SetCursorPosition({1, 0});
        return pane;
    }
    // A test on the last link (S03 to END).
    Orkfc_CItem* InsertTestBeforeEnd() {
        Orkfc_CDoc& chart = frame_->GetDocument()->GetChart();
        Orkfc_CLink* last = nullptr;
        for (Orkfc_CItem* item : chart.Items())
            if (auto* link = dynamic_cast<Orkfc_CLink*>(item)) last = link;
        return last ? chart.InsertTest(last, 100, 200) : nullptr;
    }
    bool BarShown(int resource) const {
        auto* bar = Main()->findChild<CToolBarEx*>(QStringLiteral("ToolBar%1").arg(resource));
        return bar && bar->isVisible();
    }
    std::string Save() {
        Main()->GetCommandAction(57603)->trigger();
        return zamtest::ReadText(pump_);
    }

    std::unique_ptr<zamtest::Installation> install_;
    std::unique_ptr<Orkfc_CApp> app_;
    plat::usermsg::CollectingMessages messages_;
    std::string pump_;
    Orkfc_CChildFrame* frame_ = nullptr;
};

TEST_F(OrkfcLevel2Test, TypedCodeAndKeywordsReachTheSavedSource) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetItem(), Item(2));
    EXPECT_EQ(pane->GetTitle()->GetText(), "02: Fill");
    EXPECT_EQ(pane->GetNameEdit()->text(), "Fill");
    EXPECT_TRUE(BarShown(kOrkfcBarST));
    EXPECT_FALSE(BarShown(kOrkfcBarIL));

    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, "IF Level > 90 ");
    Main()->GetCommandAction(816)->trigger();  // THEN
    QTest::keyClicks(pane, "Pump := FALSE; ");
    Main()->GetCommandAction(819)->trigger();  // END_IF
    // RETURN leaves the caret after its blank; one undo takes it away.
    Main()->GetCommandAction(814)->trigger();
    EXPECT_TRUE(pane->toPlainText().endsWith("END_IF; RETURN; "));
    EXPECT_EQ(pane->textCursor().position(), pane->toPlainText().size());
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pane->toPlainText().endsWith("FALSE; END_IF; "));
    QTest::keyClicks(pane, "(* full *)");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());

    // Going back to the chart writes the code into the item.
    frame_->GetView(0)->setFocus();
    EXPECT_EQ(Item(2)->GetCode(), "Level := Level + 1;\r\nIF Level > 90 THEN Pump := FALSE; END_IF; (* full *)");
    const std::string saved = Save();
    EXPECT_NE(saved.find("Name=Fill\r\nPos=100,70\r\nItemSize=80,40\r\n#end_info\r\n#info= ST\r\n"
                         "Level := Level + 1;\r\nIF Level > 90 THEN Pump := FALSE; END_IF; (* full *)\r\n"
                         "#end_info\r\nEND_STEP\r\n"),
              std::string::npos)
        << saved;

    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    pane->setFocus();
    QApplication::processEvents();
    // The code pane has its room beside the chart.
    EXPECT_GE(pane->width(), 150);
    EXPECT_GT(pane->height(), 100);
    Main()->grab().save(QString::fromStdString((folder / "orkfc-level2.png").string()));
}

// The pane's caption ("02: Fill") and its name edit are as high as their
// text in the code font needs: neither cuts the foot of its letters.
TEST_F(OrkfcLevel2Test, TheCaptionAndTheNameShowTheirTextWhole) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    QApplication::processEvents();
    CLevelEditTitle* title = pane->GetTitle();
    QLineEdit* name = pane->GetNameEdit();
    EXPECT_GE(title->height(), QFontMetrics(title->font()).height());
    EXPECT_GE(name->height(), name->minimumSizeHint().height());
    EXPECT_GE(name->geometry().top(), title->geometry().bottom() + 1);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    pane->grab(QRect(0, 0, pane->width(), title->height() + name->height() + 4))
        .save(QString::fromStdString((folder / "orkfc-level2-caption.png").string()));
}

// Code and names are 8-bit text: what the code page holds is typed and saved
// as its bytes and reads back the same; a character it cannot hold, typed or
// pasted, is refused with a word in the status bar and never stored (the
// rest of a paste is taken).
TEST_F(OrkfcLevel2Test, CodeAndNamesAreKeptInTheCodePage) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    const QString refusal = plat::codepage::QRefusalMessage(U'Ω');
    CStatusBarEx* status = Main()->GetStatusBarEx();
    pane->moveCursor(QTextCursor::End);
    testsupport::TypeText(pane, QString::fromUtf8(" (* café € *)"));
    testsupport::TypeText(pane, QString::fromUtf8("Ω"));
    EXPECT_EQ(status->GetPaneText(0), refusal);
    status->SetPaneText(0, {});
    QApplication::clipboard()->setText(QString::fromUtf8(" x := 'Ω';"));
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status->GetPaneText(0), refusal);
    EXPECT_EQ(pane->toPlainText(), QString::fromUtf8("Level := Level + 1;\n (* café € *) x := '';"));

    QLineEdit* name = pane->GetNameEdit();
    name->setFocus();
    name->selectAll();
    testsupport::TypeText(name, QString::fromUtf8("Motor_éΩ"));
    EXPECT_EQ(name->text(), QString::fromUtf8("Motor_é"));
    frame_->GetView(0)->setFocus();
    const std::string saved = Save();
    EXPECT_NE(saved.find("Name=Motor_\xE9\r\nPos=100,70\r\nItemSize=80,40\r\n#end_info\r\n#info= ST\r\n"
                         "Level := Level + 1;\r\n (* caf\xE9 \x80 *) x := '';\r\n#end_info\r\n"),
              std::string::npos)
        << saved;
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Main()->grab().save(QString::fromStdString((folder / "orkfc-level2-codepage.png").string()));
    }

    app_.reset();
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->toPlainText(), QString::fromUtf8("Level := Level + 1;\n (* café € *) x := '';\n"));
    EXPECT_EQ(pane->GetNameEdit()->text(), QString::fromUtf8("Motor_é"));
}

// Code that is shown and not changed keeps its bytes through a save, those
// the code page leaves free (0x81) and the no-break space (0xA0) included,
// and so does the untouched part of code that is changed.
TEST_F(OrkfcLevel2Test, ShownCodeKeepsItsBytes) {
    std::string source = kPump;
    const std::string fill = "Level := Level + 1;";
    const std::string odd = "Level := Level + 1; (* \xE9\x81\xA0 *)";
    source.replace(source.find(fill), fill.size(), odd);
    source.replace(source.find("#info= ST\r\n#end_info"), 20, "#info= ST\r\n(* \x81\xE9\xA0 *)\r\n#end_info");
    app_.reset();
    zamtest::WriteText(pump_, source);
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NE(OpenCode(100, 150), nullptr);
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, " ");
    frame_->GetView(0)->setFocus();
    const std::string saved = Save();
    EXPECT_NE(saved.find(odd + "\r\n \r\n#end_info"), std::string::npos) << saved;
    EXPECT_NE(saved.find("#info= ST\r\n(* \x81\xE9\xA0 *)\r\n#end_info"), std::string::npos) << saved;
}

TEST_F(OrkfcLevel2Test, TheLanguageIsChosenForEmptyCodeOnly) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetItem(), Item(3));
    // The title's language button opens the menu IL, ST, LD, all enabled
    // for empty code.
    QTest::mouseClick(pane->GetTitle()->LanguageButton(), Qt::LeftButton);
    QMenu* menu = pane->GetLanguageMenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "IL");
    EXPECT_EQ(menu->actions()[1]->text(), "ST");
    EXPECT_EQ(menu->actions()[2]->text(), "LD");
    for (QAction* action : menu->actions()) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    menu->actions()[0]->trigger();
    menu->hide();
    EXPECT_EQ(Item(3)->GetLanguage(), ORKFC_LANG_IL);
    EXPECT_TRUE(BarShown(kOrkfcBarIL));
    EXPECT_FALSE(BarShown(kOrkfcBarST));
    EXPECT_EQ(pane->GetTitle()->LanguageButton()->text(), "IL");

    // The IL bar types upper-case keywords.
    pane->setFocus();
    for (int command : {883, 787})  // "Ld", "True"
        Main()->GetCommandAction(command)->trigger();
    EXPECT_EQ(pane->toPlainText(), "LD TRUE ");
    // With code the language stays.
    EXPECT_FALSE(pane->IsCommandEnabled(kOrkfcCmdLangST));
    EXPECT_EQ(pane->ShowLanguageMenu(), 0);
    EXPECT_FALSE(menu->isVisible());
    pane->OnCommand(kOrkfcCmdLangST);
    EXPECT_EQ(Item(3)->GetLanguage(), ORKFC_LANG_IL);
    frame_->GetView(0)->setFocus();
    EXPECT_NE(Save().find("Name=Drain\r\nPos=100,150\r\nItemSize=80,40\r\n#end_info\r\n#info= IL\r\nLD TRUE \r\n"
                          "#end_info\r\nEND_STEP\r\n"),
              std::string::npos);
}

// Options > Set Level 2 Language chooses the language of the empty code
// of the pane last active, as its own language button does, and is off
// once the code holds text.
TEST_F(OrkfcLevel2Test, TheOptionsMenuSetsTheLanguageOfEmptyCode) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetItem(), Item(3));
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    const auto openLanguages = [this]() -> QMenu* {
        QMenu* options = nullptr;
        for (QAction* a : Main()->menuBar()->actions())
            if (a->text() == QStringLiteral("&Options")) options = a->menu();
        if (!options) return nullptr;
        options->popup(Main()->mapToGlobal(QPoint(80, 20)));
        if (!QTest::qWaitForWindowExposed(options)) return nullptr;
        QTest::keyClick(options, Qt::Key_2);
        for (QAction* a : options->actions())
            if (a->menu() && a->menu()->isVisible()) return a->menu();
        return nullptr;
    };
    QMenu* languages = openLanguages();
    ASSERT_NE(languages, nullptr);
    for (QAction* a : languages->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    QTest::keyClick(languages, Qt::Key_I);
    EXPECT_EQ(Item(3)->GetLanguage(), ORKFC_LANG_IL);
    EXPECT_TRUE(BarShown(kOrkfcBarIL));
    EXPECT_EQ(pane->GetTitle()->LanguageButton()->text(), "IL");
    pane->setFocus();
    QTest::keyClicks(pane, "LD TRUE");
    languages = openLanguages();
    ASSERT_NE(languages, nullptr);
    for (QAction* a : languages->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    QTest::keyClick(languages, Qt::Key_S);
    EXPECT_EQ(Item(3)->GetLanguage(), ORKFC_LANG_IL);
    QTest::keyClick(languages, Qt::Key_Escape);
    Main()->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/orkfc-options-level2-language.png"));
}

// The record of S03 "Drain" with one rung in LD: the contact Full drives
// the coil Pump, in the LD text form, the ID_MAX block after an empty line.
constexpr const char* kDrainInLd =
    "STEP S03\r\n#info= Orkfc_STEP\r\niNb=3\r\nName=Drain\r\nPos=100,150\r\nItemSize=80,40\r\n#end_info\r\n"
    "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\n"
    "EOF\r\n#end_info\r\n\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_STEP\r\n";

TEST_F(OrkfcLevel2Test, LadderTypedIntoAnActionIsSavedAndReadBack) {
    // F2 in ST code types nothing: the LD keys act on LD code only.
    Orkfc_CLevel2View* st = OpenCode(100, 70);
    ASSERT_NE(st, nullptr);
    const QString before = st->toPlainText();
    QTest::keyClick(st, Qt::Key_F2);
    EXPECT_EQ(st->toPlainText(), before);

    // The empty action Drain takes LD; the LD control shows its program.
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetItem(), Item(3));
    ASSERT_TRUE(pane->IsCommandEnabled(kOrkfcCmdLangLD));
    pane->OnCommand(kOrkfcCmdLangLD);
    EXPECT_EQ(Item(3)->GetLanguage(), ORKFC_LANG_LD);
    CEDLdCtrl* ld = pane->GetLdControl();
    ASSERT_TRUE(ld->isVisible());
    EXPECT_TRUE(ld->hasFocus());
    EXPECT_TRUE(BarShown(kOrkfcBarLD));
    EXPECT_EQ(pane->GetTitle()->LanguageButton()->text(), "LD");
    // Still empty: another language may still be chosen.
    EXPECT_TRUE(pane->IsCommandEnabled(kOrkfcCmdLangST));

    // F2 a contact, its variable by Ctrl+I and the selector; F5 a coil.
    Gwi_CInterface& selector = app_->GetVariableSelector();
    QTest::keyClick(ld, Qt::Key_F2);
    QTest::keyClick(ld, Qt::Key_I, Qt::ControlModifier);
    selector.Gwi_NotifySymbolSelection(pane, 0, nullptr, "Full");
    QTest::keyClick(ld, Qt::Key_F5);
    QTest::keyClick(ld, Qt::Key_I, Qt::ControlModifier);
    selector.Gwi_NotifySymbolSelection(pane, 0, nullptr, "Pump");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
    EXPECT_FALSE(pane->IsCommandEnabled(kOrkfcCmdLangST));
    EXPECT_EQ(pane->ShowLanguageMenu(), 0);
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Main()->grab().save(QString::fromStdString((folder / "orkfc-level2-ld.png").string()));
    }

    // Leaving the code for the chart hands it to the item; the save writes it.
    frame_->GetView(0)->setFocus();
    const std::string saved = Save();
    EXPECT_NE(saved.find(kDrainInLd), std::string::npos) << saved;
    EXPECT_FALSE(frame_->GetDocument()->IsModified());

    // Opened again: the same rung in the control, and the same source saved.
    app_.reset();
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->GetLdControl()->isVisible());
    const CLDProg& prog = pane->GetLdControl()->GetProg();
    ASSERT_EQ(prog.RungCount(), 1);
    ASSERT_EQ(prog.Rung(0).elements.size(), 2u);
    EXPECT_EQ(prog.Rung(0).elements[0].name, "Full");
    EXPECT_EQ(prog.Rung(0).elements[1].name, "Pump");
    frame_->GetDocument()->SetModifiedFlag(true);
    EXPECT_EQ(Save(), saved);
}

TEST_F(OrkfcLevel2Test, LadderCellsWidenAndNarrowWithinTheirRatios) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    // Cells of 40 units at zoom 100, twice as wide as high at first.
    EXPECT_EQ(ld->CellHeight(), 40);
    EXPECT_EQ(ld->CellWidth(), 80);
    struct Step {
        int command;
        int32_t ratio;
        bool wider, narrower;
    } steps[] = {{840, 3, true, true}, {840, 4, true, true}, {840, 5, false, true}, {840, 5, false, true},
                 {841, 4, true, true}, {841, 3, true, true}, {841, 2, true, true}, {841, 1, true, false},
                 {841, 1, true, false}};
    for (const Step& step : steps) {
        Main()->GetCommandAction(step.command)->trigger();
        EXPECT_EQ(pane->GetCellRatio(), step.ratio) << step.command;
        EXPECT_EQ(ld->CellWidth(), 40 * step.ratio);
        EXPECT_EQ(pane->IsCommandEnabled(840), step.wider) << step.ratio;
        EXPECT_EQ(pane->IsCommandEnabled(841), step.narrower) << step.ratio;
    }
    // The grid command is the LD code's while it has the focus.
    const bool grid = ld->GridShown();
    Main()->GetCommandAction(845)->trigger();
    EXPECT_NE(ld->GridShown(), grid);
    EXPECT_EQ(ld->CellHeight(), 40);
}

// The option bar's zoom box follows the view worked in: a zoom chosen
// while LD code has the focus zooms its cells (40 units by the percent, the
// ratio 2) and is kept under "LDSettings"; the chart keeps its own zoom;
// text code leaves the box disabled.
TEST_F(OrkfcLevel2Test, TheZoomBoxZoomsTheLadderCodeWorkedIn) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    ld->setFocus();
    QComboBox* box = Main()->GetOptionBar()->GetZoomBox();
    EXPECT_TRUE(box->isEnabled());
    // The box takes the focus when it is used.
    box->setFocus();
    box->setCurrentIndex(box->findText("200%"));
    emit box->activated(box->currentIndex());
    EXPECT_EQ(pane->GetLdZoom(), 200);
    EXPECT_EQ(ld->CellHeight(), 80);
    EXPECT_EQ(ld->CellWidth(), 160);
    EXPECT_EQ(plat::profile::GetString(app_->m_strProfileName, "LDSettings", "Zoom", ""), "200");
    EXPECT_EQ(frame_->GetView(0)->GetZoom(), 100);

    Orkfc_CLevel2View* st = OpenCode(100, 70);
    ASSERT_NE(st, nullptr);
    st->setFocus();
    EXPECT_FALSE(box->isEnabled());
    frame_->GetView(0)->setFocus();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(Main()->GetOptionBar()->GetZoom(), 100);
}

// The layout dialog for LD code: its grid, contact and coil display, zoom
// and cell ratio are filled from the code worked in and applied to it and
// to the profile's "LDSettings"; the chart's controls are disabled, and
// text code disables the LD ones. "Adjust" fits the program's width.
TEST_F(OrkfcLevel2Test, TheLayoutDialogSetsTheLadderDisplay) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    ld->setFocus();
    Orkfc_CDlgLayout dialog;
    Main()->FillLayoutDialog(dialog);
    // The defaults: grid shown, name and alias, 100 %, ratio 2.
    EXPECT_EQ(dialog.m_bLdGrid, 1);
    EXPECT_EQ(dialog.m_nLdMode, 2);
    EXPECT_EQ(dialog.m_nLdZoomChoice, 1);
    EXPECT_EQ(dialog.m_nRatio, 2);
    const auto enabled = [&](const char* id) { return dialog.findChild<QWidget*>(id)->isEnabled(); };
    EXPECT_FALSE(enabled("515"));
    EXPECT_FALSE(enabled("517"));
    EXPECT_TRUE(enabled("570"));
    EXPECT_TRUE(enabled("526"));

    dialog.m_bLdGrid = 0;
    dialog.m_nLdMode = 0;
    dialog.m_nLdZoomChoice = 0;
    dialog.m_nRatio = 7;
    Main()->ApplyLayoutDialog(dialog);
    EXPECT_FALSE(ld->GridShown());
    EXPECT_EQ(pane->GetLdMode(), 1);
    EXPECT_EQ(pane->GetLdZoom(), 200);
    EXPECT_EQ(pane->GetCellRatio(), 5);
    EXPECT_EQ(ld->CellHeight(), 80);
    const std::string& ini = app_->m_strProfileName;
    EXPECT_EQ(plat::profile::GetString(ini, "LDSettings", "ShowGrid", ""), "0");
    EXPECT_EQ(plat::profile::GetString(ini, "LDSettings", "ContactCoilsSettings", ""), "1");
    EXPECT_EQ(plat::profile::GetString(ini, "LDSettings", "XYRatio", ""), "5");
    EXPECT_EQ(plat::profile::GetString(ini, "LDSettings", "Zoom", ""), "200");

    // A program 10 cells wide, ratio 2, a client 800 wide: zoom 100, "Other:".
    Orkfc_CDlgLayout adjust;
    adjust.m_nRatio = 2;
    adjust.UpdateControls();
    adjust.m_ldSize = [](int32_t& width, int32_t& cells) {
        width = 800;
        cells = 10;
        return true;
    };
    QTest::mouseClick(adjust.findChild<QWidget*>("526"), Qt::LeftButton);
    EXPECT_EQ(adjust.m_nLdZoomChoice, 3);
    EXPECT_EQ(adjust.m_nLdZoom, 100);

    Orkfc_CLevel2View* st = OpenCode(100, 70);
    ASSERT_NE(st, nullptr);
    st->setFocus();
    Orkfc_CDlgLayout text;
    Main()->FillLayoutDialog(text);
    EXPECT_FALSE(text.findChild<QWidget*>("570")->isEnabled());
    EXPECT_FALSE(text.findChild<QWidget*>("515")->isEnabled());
}

TEST_F(OrkfcLevel2Test, LadderTypeKeyAndTheInsertionsOfATest) {
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    QTest::keyClick(ld, Qt::Key_F2);
    auto selected = [&] {
        NakRect range;
        ld->GetSel(&range);
        _EltRef ref;
        return ld->GetProg().GetRef(range, &ref);
    };
    // Space: the contacts 11 to 14 come round, 14 gives 11.
    ASSERT_EQ(selected(), nak_kind::kContact);
    for (int32_t next : {12, 13, 14, 11}) {
        QTest::keyClick(ld, Qt::Key_Space);
        EXPECT_EQ(selected(), next);
    }
    // The coils 5 to 10, 10 gives 5; command 799 does the same.
    QTest::keyClick(ld, Qt::Key_F5);
    ASSERT_EQ(selected(), nak_kind::kCoil);
    for (int32_t next : {6, 7, 8, 9, 10, 5}) {
        Main()->GetCommandAction(799)->trigger();
        EXPECT_EQ(selected(), next);
    }

    // A test's LD: no coil, jump or return from the commands, and command
    // 799 leaves a contact alone while Space still changes it.
    Orkfc_CItem* test = InsertTestBeforeEnd();
    ASSERT_NE(test, nullptr);
    test->SetLanguage(ORKFC_LANG_LD);
    frame_->GetView(0)->setFocus();
    Orkfc_C2ndView* shown = frame_->ShowCodeInPane(test);
    ASSERT_EQ(shown, pane);
    EXPECT_TRUE(BarShown(kOrkfcBarLDTest));
    for (int command : {794, 798, 906}) EXPECT_FALSE(pane->IsCommandEnabled(command)) << command;
    // Its program is its result coil, and stays so.
    EXPECT_TRUE(ld->HoldsOnlyResultCoil());
    QTest::keyClick(ld, Qt::Key_F5);
    QTest::keyClick(ld, Qt::Key_F10);
    QTest::keyClick(ld, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_TRUE(ld->HoldsOnlyResultCoil());
    ld->SetCursorPosition({1, 0});
    QTest::keyClick(ld, Qt::Key_F2);
    ASSERT_EQ(selected(), nak_kind::kContact);
    EXPECT_EQ(ld->GetProg().RungCount(), 1);
    EXPECT_EQ(ld->GetProg().Rung(0).elements.size(), 2u);
    EXPECT_FALSE(pane->IsCommandEnabled(799));
    pane->OnCommand(799);
    EXPECT_EQ(selected(), nak_kind::kContact);
    QTest::keyClick(ld, Qt::Key_Space);
    EXPECT_EQ(selected(), nak_kind::kContactNegated);
}

// A test's LD has one output, the coil that is its result: a coil, jump or
// return asked for by key, by the tool command or through the Edit menu's
// paste is refused with the reason in the status line and the code stays as
// it was; the result coil is kept. An action's LD takes the same coil.
TEST_F(OrkfcLevel2Test, ATestsLadderKeepsItsResultCoilTheOnlyOutput) {
    const QString coilRung =
        "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR "
        "[3,0]\nEOF\n";
    const auto paste = [&] {
        QApplication::clipboard()->setText(coilRung);
        Main()->UpdateEditActions();
        QAction* action = Main()->GetCommandAction(57637);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
    };
    const auto status = [&] { return Main()->GetStatusBarEx()->GetPaneText(0); };
    // The action Drain in LD: F5 ends the rung with a coil, a pasted coil is taken.
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    ld->setFocus();
    QTest::keyClick(ld, Qt::Key_F2);
    QTest::keyClick(ld, Qt::Key_F5);
    paste();
    EXPECT_EQ(ld->GetProg().CountOutputs().coils, 2);
    EXPECT_FALSE(ld->IsSingleCoil());

    Orkfc_CItem* test = InsertTestBeforeEnd();
    ASSERT_NE(test, nullptr);
    frame_->GetView(0)->setFocus();
    ASSERT_EQ(frame_->ShowCodeInPane(test), pane);
    pane->setFocus();
    ASSERT_TRUE(pane->IsCommandEnabled(kOrkfcCmdLangLD));
    pane->OnCommand(kOrkfcCmdLangLD);
    ASSERT_TRUE(ld->IsSingleCoil());
    EXPECT_TRUE(ld->HoldsOnlyResultCoil());
    // Only the result coil: still no code, so another language can be chosen.
    EXPECT_TRUE(pane->IsCommandEnabled(kOrkfcCmdLangST));
    ld->setFocus();
    ld->SetCursorPosition({1, 0});
    QTest::keyClick(ld, Qt::Key_F2);
    const std::string condition = ld->GetProg().GetSourceText();
    ASSERT_EQ(ld->GetProg().Rung(0).elements.size(), 2u);

    struct Refused {
        const char* what;
        std::function<void()> edit;
    };
    const Refused refused[] = {
        {"F5", [&] { QTest::keyClick(ld, Qt::Key_F5); }},
        {"F9", [&] { QTest::keyClick(ld, Qt::Key_F9); }},
        {"Shift+F9", [&] { QTest::keyClick(ld, Qt::Key_F9, Qt::ShiftModifier); }},
        {"coil command", [&] { pane->OnCommand(794); }},
        {"Edit > Paste", paste},
        {"Ctrl+V",
         [&] {
             QApplication::clipboard()->setText(coilRung);
             QTest::keyClick(ld, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Delete on the coil",
         [&] {
             ld->SetCursorPosition({2, 0});
             QTest::keyClick(ld, Qt::Key_Delete);
         }},
    };
    for (const Refused& r : refused) {
        Main()->GetStatusBarEx()->SetPaneText(0, {});
        ld->SetCursorPosition({1, 0});
        r.edit();
        EXPECT_EQ(ld->GetProg().GetSourceText(), condition) << r.what;
        EXPECT_TRUE(status().startsWith("A test has") || status().startsWith("The coil of a test"))
            << r.what << ": " << status().toStdString();
    }
    // As a user sees it: the coil key on the condition, refused.
    Main()->resize(1100, 700);
    pane->OnCommand(841);  // narrower cells: the rung in view
    ld->SetCursorPosition({1, 0});
    ld->SetScrollhor(nullptr, 4, 0);
    QTest::keyClick(ld, Qt::Key_F5);
    QApplication::processEvents();
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        Main()->grab().save(
            QString::fromStdString((folder / "orkfc-ld-test-single-coil.png").string()));
    }
    // The condition, stored, ends in the result coil (no variable: the
    // compile writes it into the test's result).
    frame_->GetView(0)->setFocus();
    EXPECT_NE(test->GetCode().find("XIC [1,0] (**) (**) OTE [2,0] (**) (**) EOR"),
              std::string::npos)
        << test->GetCode();
}

TEST_F(OrkfcLevel2Test, LadderCodeFoundAndReplacedThroughTheFindRequests) {
    Item(3)->SetLanguage(ORKFC_LANG_LD);
    Item(3)->SetCode(
        "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\n"
        "EOF\r\n#end_info\r\n");
    // From the chart: Fill's ST code holds no "Pump"; Drain's LD coil does.
    frame_->GetView(0)->setFocus();
    ASSERT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "pump", "", false, true), 1);
    auto* pane = dynamic_cast<Orkfc_CLevel2View*>(frame_->GetLevel2Pane(0));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetItem(), Item(3));
    EXPECT_EQ(pane->SelectedLdText(), "Pump");
    // Match case: "pump" is not there.
    EXPECT_FALSE(pane->ReplaceLd("pump", "Valve", true, true));
    ASSERT_EQ(frame_->RunFind(QESH_MSG_REPLACE, "Pump", "Valve", true, true), 1);
    EXPECT_EQ(pane->SelectedLdText(), "Valve");
    EXPECT_NE(Item(3)->GetCode().find("OTE [2,0] (*Valve*) (**) EOR"), std::string::npos) << Item(3)->GetCode();
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(OrkfcLevel2Test, LadderWhileDebuggingIsLockedAndItsContactsAreSpied) {
    const std::string code =
        "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\n"
        "EOF\r\n#end_info\r\n";
    Item(3)->SetLanguage(ORKFC_LANG_LD);
    Item(3)->SetCode(code);
    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    CEDLdCtrl* ld = pane->GetLdControl();
    ld->SetCursorPosition({1, 0});
    Main()->OnDebugMode(1, 1);
    ld->setFocus();
    // No insertion, no type change.
    QTest::keyClick(ld, Qt::Key_F2);
    QTest::keyClick(ld, Qt::Key_Space);
    EXPECT_EQ(ld->GetProg().Rung(0).elements.size(), 2u);
    EXPECT_EQ(ld->GetProg().Rung(0).elements[0].keyword, "XIC");
    // The selected contact goes to the spy list.
    ASSERT_TRUE(pane->IsCommandEnabled(905));
    Main()->GetCommandAction(905)->trigger();
    Yim_CTextDebugList* spy = Orkfc_CLevel2View::SpyList(Main());
    ASSERT_NE(spy, nullptr);
    ASSERT_EQ(spy->GetCount(), 1u);
    EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName), "Full");
    // An empty cell is nothing to spy.
    ld->SetCursorPosition({1, 3});
    EXPECT_FALSE(pane->IsCommandEnabled(905));
    frame_->GetView(0)->setFocus();
    Main()->OnDebugMode(0, 0);
    EXPECT_EQ(Item(3)->GetCode(), code);
}

// The Edit menu acts on the code that has the focus: LD rungs copied,
// pasted, deleted and undone, text cut; the chart's own copy when the chart
// has it; nothing while debugging.
TEST_F(OrkfcLevel2Test, TheEditMenuActsOnTheFocusedCode) {
    Orkfc_CLevel2View* pane = OpenFullPumpRung();
    ASSERT_NE(pane, nullptr);
    CEDLdCtrl* ld = pane->GetLdControl();
    const CLDProg& prog = ld->GetProg();
    const auto run = [&](int id) {
        Main()->UpdateEditActions();
        QAction* action = Main()->GetCommandAction(id);
        const bool enabled = action->isEnabled();
        action->trigger();
        return enabled;
    };
    frame_->GetDocument()->SetModifiedFlag(false);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(run(57634));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("BOF")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("(*Full*)")) << copied.toStdString();
    EXPECT_FALSE(frame_->GetDocument()->IsModified());
    // Paste adds the copied rung; undo takes it away again.
    ASSERT_TRUE(run(57637));
    EXPECT_EQ(prog.RungCount(), 2);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Main()->grab().save(QString::fromStdString((folder / "orkfc-ld-pasted.png").string()));
    }
    ASSERT_TRUE(run(57643));
    EXPECT_EQ(prog.RungCount(), 1);
    // Delete (the menu, then the key) removes the selected contact.
    ld->SetCursorPosition({1, 0});
    frame_->GetDocument()->SetModifiedFlag(false);
    ASSERT_TRUE(run(846));
    ASSERT_EQ(prog.Rung(0).elements.size(), 1u);
    EXPECT_EQ(prog.Rung(0).elements[0].name, "Pump");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
    QTest::keyClick(ld, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(prog.Rung(0).elements.size(), 2u);

    // Text: the menu's cut takes the selection and marks the document.
    Orkfc_CLevel2View* st = OpenCode(100, 70);
    ASSERT_NE(st, nullptr);
    st->setFocus();
    st->selectAll();
    frame_->GetDocument()->SetModifiedFlag(false);
    ASSERT_TRUE(run(57635));
    EXPECT_TRUE(st->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text().trimmed().toStdString(), "Level := Level + 1;");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());

    // The chart with the focus copies its items.
    Orkfc_CView* chart = frame_->GetView(0);
    chart->setFocus();
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(100, 150));
    ASSERT_TRUE(run(57634));
    EXPECT_FALSE(QApplication::clipboard()->text().startsWith("BOF"));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Drain")) << QApplication::clipboard()->text().toStdString();

    // Debugging: the code is locked, none of the commands is enabled.
    pane = dynamic_cast<Orkfc_CLevel2View*>(frame_->ShowCodeInPane(Item(3)));
    ASSERT_NE(pane, nullptr);
    pane->GetLdControl()->setFocus();
    Main()->OnDebugMode(1, 1);
    for (int id : {57634, 57635, 57637, 846, 57643}) EXPECT_FALSE(run(id)) << id;
    pane->OnCommand(846);
    EXPECT_EQ(pane->GetLdControl()->GetProg().Rung(0).elements.size(), 2u);
    Main()->OnDebugMode(0, 0);
}

namespace {
// The password dialog answered with one text: OK when it is the password.
class AnsweredPassword : public Zoph_IPasswordPrompt {
public:
    explicit AnsweredPassword(std::string typed) : typed_(std::move(typed)) { Zoph_SetPasswordPrompt(this); }
    ~AnsweredPassword() override { Zoph_SetPasswordPrompt(nullptr); }
    int DoModal(intptr_t, const std::string&, const std::string& stored) override {
        return Zoph_CheckPassword(stored, typed_) ? plat::usermsg::IDOK : plat::usermsg::IDCANCEL;
    }

private:
    std::string typed_;
};
}  // namespace

// A protected chart's LD rungs go to the clipboard scrambled under its key
// (never the clear BOF text), paste back into it, and a clear rung text is
// not pasted there.
TEST_F(OrkfcLevel2Test, AProtectedChartsLadderRungsReachTheClipboardScrambled) {
    app_.reset();
    QeshDisconnect();
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, ("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 141").c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(QzC_EncryptFile(pump_, record.c_str()), 1);
    AnsweredPassword typing("secret");
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_EQ(frame_->GetDocument()->KnownPOUPassword(), record);
    // The session's entry of the POU gives the right to write it.
    QeshSetPOUEnteredAttributes(0, 141, record.c_str(), 1);

    Orkfc_CLevel2View* pane = OpenFullPumpRung();
    ASSERT_NE(pane, nullptr);
    CEDLdCtrl* ld = pane->GetLdControl();
    const CLDProg& prog = ld->GetProg();
    ASSERT_FALSE(frame_->GetDocument()->CheckReadOnly());
    ASSERT_NO_FATAL_FAILURE(naktest::ExpectScrambledCopyPastesBack(ld, "Full"));
    {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        QApplication::processEvents();
        Main()->grab().save(QString::fromStdString((folder / "orkfc-ld-protected-pasted.png").string()));
    }

    QApplication::clipboard()->setText(
        "BOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\nEOF\r\n");
    QTest::keyClick(ld, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prog.RungCount(), 2);
}

// The drawing options come from the options module (the stand-in reads
// option n as the colour 0x00FF0000 | n): the chart's background (42), the
// items' face (63) and shadow (64), the ST code's background (21), the LD
// code's background (39); Ctrl+U opens the module's dialog on page set 12
// and reads the options again.
TEST_F(OrkfcLevel2Test, TheDrawingColoursComeFromTheOptionsModule) {
    app_.reset();
    install_->Env().Set("VELMORA_MODULE_PATH", ORKFC_TEST_OPT_DIR);
    auto module = plat::modules::Module::Load("OPT");
    ASSERT_NE(module, nullptr) << "options test module not built in " << ORKFC_TEST_OPT_DIR;
    module->Entry<void (*)()>("TestOpt_Reset")();
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    const auto rgb = [](uint32_t option) { return qRgb(int(option), 0, 0xFF); };
    Item(3)->SetLanguage(ORKFC_LANG_LD);
    Orkfc_CLevel2View* ld = OpenCode(100, 150);
    ASSERT_NE(ld, nullptr);
    Orkfc_CLevel2View* st = OpenCode(100, 70);
    ASSERT_NE(st, nullptr);
    QApplication::processEvents();
    const QImage chart = frame_->GetView(0)->grab().toImage();
    EXPECT_EQ(chart.pixel(2, 2), rgb(42));
    // The step Fill: a point inside its face, and one of the shadow cast 5
    // to the right and 5 below (the chart at 100 %, not scrolled).
    const Orkfc_Rect fill = Item(2)->ItemRect();
    EXPECT_EQ(chart.pixel(fill.left + 10, fill.top + 10), rgb(63));
    EXPECT_EQ(chart.pixel(fill.right + 2, fill.bottom + 2), rgb(64));
    EXPECT_EQ(st->palette().color(QPalette::Base).rgb(), rgb(21));
    // The title and name rows are as high as the code font (option 56, the
    // stand-in's 56 * 10 + 7) and its line.
    EXPECT_GE(st->GetTitle()->height(), 567);
    EXPECT_GE(st->GetTitle()->height(), QFontMetrics(st->GetTitle()->font()).height());
    EXPECT_GE(st->GetNameEdit()->height(), st->GetTitle()->height());
    // (The stand-in's font of 567 leaves the LD control no room in the
    // pane: its cells are drawn offscreen.)
    QImage code(40, 40, QImage::Format_RGB32);
    {
        // Cells far below the selected first cell.
        QPainter painter(&code);
        painter.translate(0, -4000);
        ld->GetLdControl()->PaintArea(painter, QRect(0, 4000, 40, 40));
    }
    EXPECT_EQ(code.pixel(20, 20), rgb(39));
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    Main()->grab().save(QString::fromStdString((folder / "orkfc-options-colours.png").string()));

    const int32_t before = module->Entry<int32_t (*)()>("TestOpt_InitCalls")();
    frame_->GetView(0)->setFocus();
    QTest::keyClick(frame_->GetView(0), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(module->Entry<int32_t (*)()>("TestOpt_InitCalls")(), before + 1);
    EXPECT_EQ(Main()->OnCustomize(), static_cast<intptr_t>(Main()->winId()) + 12);
    app_.reset();
}

// The chart shows an LD item's rungs: wires and power rails in the item's
// code area (text would give short strokes only).
TEST_F(OrkfcLevel2Test, TheChartPreviewOfLadderCodeDrawsTheRung) {
    Item(3)->SetLanguage(ORKFC_LANG_LD);
    Item(3)->SetCode(
        "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\n"
        "EOF\r\n#end_info\r\n");
    Item(3)->PlaceInRect({200, 100, 480, 230});
    Orkfc_CView* chart = frame_->GetView(0);
    chart->resize(500, 320);
    QImage image = chart->grab().toImage();
    const Orkfc_Rect area = Item(3)->ItemRect();
    // The longest black runs across and down the code area.
    const auto longest = [&](bool across) {
        int best = 0;
        const int outer0 = across ? area.top + 20 : area.left, outer1 = across ? area.bottom : area.right;
        const int inner0 = across ? area.left : area.top + 20, inner1 = across ? area.right : area.bottom;
        for (int o = outer0; o < outer1; ++o) {
            int run = 0;
            for (int i = inner0; i < inner1; ++i) {
                const QRgb pixel = across ? image.pixel(i, o) : image.pixel(o, i);
                run = (pixel & 0xFFFFFF) == 0 ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    };
    // Wires between the elements and the rails of a rung 40 high: longer
    // than any stroke of a text.
    EXPECT_GE(longest(true), 30);
    EXPECT_GE(longest(false), 30);
    const QImage rungs = image;
    // The same code shown as text has none.
    Item(3)->SetLanguage(ORKFC_LANG_ST);
    image = chart->grab().toImage();
    EXPECT_LT(longest(true), 30);
    EXPECT_LT(longest(false), 30);
    image = rungs;
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / "orkfc-ld-preview.png").string()));
}

TEST_F(OrkfcLevel2Test, LadderCodeThatCannotBeReadIsKeptAsItStands) {
    // Not LD text this editor reads: shown read-only, the item keeps it,
    // and the save writes it unchanged.
    Item(3)->SetLanguage(ORKFC_LANG_LD);
    Item(3)->SetCode("rung 1\r\n");
    Orkfc_CLevel2View* ld = OpenCode(100, 150);
    ASSERT_NE(ld, nullptr);
    ASSERT_EQ(ld->GetItem(), Item(3));
    EXPECT_TRUE(ld->IsLdUnread());
    EXPECT_EQ(ld->GetTitle()->LanguageButton()->text(), "LD");
    QTest::keyClick(ld->GetLdControl(), Qt::Key_F2);
    QTest::keyClicks(ld, "x");
    EXPECT_EQ(ld->GetLdControl()->GetProg().RungCount(), 0);
    EXPECT_FALSE(ld->IsCommandEnabled(791));
    frame_->GetView(0)->setFocus();
    EXPECT_EQ(Item(3)->GetCode(), "rung 1\r\n");
    EXPECT_EQ(ld->GetCodeText(), "rung 1\r\n");
    frame_->GetDocument()->SetModifiedFlag(true);
    EXPECT_NE(Save().find("ItemSize=80,40\r\n#end_info\r\n#info= RVL\r\nrung 1\r\n#end_info\r\nEND_STEP"),
              std::string::npos);
}

TEST_F(OrkfcLevel2Test, TheNameEditRenamesTheItemWithAValidName) {
    struct Case {
        QString name;
        bool valid;
    } cases[] = {{"Fill_more", true},     {"Fill more", false},         {"Fill\tmore", false},
                 {"a;b", false},          {"a:b", false},               {"f(x)", false},
                 {"a[1]", false},         {QString(128, 'n'), true},    {QString(129, 'n'), false},
                 {"", true}};
    for (const Case& c : cases) EXPECT_EQ(Orkfc_IsValidItemName(c.name), c.valid) << c.name.toStdString();

    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    CLevelEditItemName* edit = pane->GetNameEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Fill more");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(Item(2)->GetName(), "Fill");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "_more");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(pane->hasFocus());
    EXPECT_EQ(Item(2)->GetName(), "Fill_more");
    EXPECT_EQ(pane->GetTitle()->GetText(), "02: Fill_more");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(OrkfcLevel2Test, IdentifiersAreSelectedByDoubleClickAndFindWrapsOnce) {
    struct Case {
        const char* text;
        int index, start, end;
    } cases[] = {
        {"Tank.Level := 1;", 2, 0, 4},   // left of the dot
        {"Tank.Level := 1;", 7, 5, 10},  // right of the dot
        {"a := %IX1_2;", 6, 5, 11},      // "%" and "_" belong to names
        {"x  y", 1, 2, 2},               // between two blanks: empty after the blank
        {" abc", 0, 1, 4},               // a blank before a name selects the name
        {"ab\r\ncd", 4, 4, 6},           // a line end ends a word
        {"abc", 9, 0, 3},                // outside the text
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto [start, end] = Orkfc_IdentifierRange(QString::fromLatin1(c.text), c.index);
        EXPECT_EQ(start, c.start) << c.text << " at " << c.index;
        EXPECT_EQ(end, c.end) << c.text << " at " << c.index;
    }
    for (const auto& [selection, name] : std::vector<std::pair<std::string, std::string>>{
             {" Timer1.Q ", "Timer1"}, {"Fbs[2].x", "Fbs"}, {" t1 ( IN := x)", "t1"}, {"(x)", ""}})
        EXPECT_EQ(Orkfc_DebugFBName(selection), name) << selection;

    Orkfc_CLevel2View* pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    QTest::keyClicks(pane, "ab ab ab");
    QTextCursor cursor = pane->textCursor();
    cursor.setPosition(3);
    pane->setTextCursor(cursor);
    // From the second "ab" to the end, then once from the start up to where
    // the first find began, then no more.
    for (int start : {3, 6, 0}) {
        ASSERT_EQ(pane->FindNext("AB", false, false), 1) << start;
        EXPECT_EQ(pane->textCursor().selectionStart(), start);
        EXPECT_EQ(pane->textCursor().selectionEnd(), start + 2);
    }
    EXPECT_EQ(pane->FindNext("AB", false, false), 0);
    EXPECT_EQ(pane->FindNext("AB", true, false), 0);

    // A double click right of the dot selects the member only.
    pane->selectAll();
    QTest::keyClicks(pane, "Tank.Level := 1;");
    cursor = pane->textCursor();
    cursor.setPosition(7);
    const QRect at = pane->cursorRect(cursor);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, QPoint(at.left() + 1, at.center().y()));
    EXPECT_EQ(pane->textCursor().selectedText(), "Level");
}

// The workbench's find dialog goes through the code of the chart's items in
// chart order: Fill's "Level := Level + 1;", then Drain's.
TEST_F(OrkfcLevel2Test, FindAndReplaceGoThroughTheItemsCode) {
    Orkfc_CLevel2View* drain = OpenCode(100, 150);
    ASSERT_NE(drain, nullptr);
    QTest::keyClicks(drain, "Level := 0;");
    drain->StoreCode();
    frame_->GetView(0)->setFocus();
    frame_->GetView(0)->ClearSelection();
    auto selected = [&] {
        auto* pane = Orkfc_CLevel2View::GetActive();
        return pane && pane->GetItem() ? std::to_string(pane->GetItem()->Number()) + ":" +
                                             pane->textCursor().selectedText().toStdString() + "@" +
                                             std::to_string(pane->textCursor().selectionStart())
                                       : std::string("none");
    };
    // With nothing selected the find starts at the first item: both places
    // in Fill, then Drain's, then on from the first item again.
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", false, true), 1) << i;
        seen.push_back(selected());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2:Level@0", "2:Level@9", "3:Level@0", "2:Level@0"}));
    // Match case: "level" is nowhere; the first item's code is shown.
    EXPECT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", true, false), 0);
    EXPECT_EQ(selected(), "2:@0");

    // Replace takes the selected match only; replace all every place, once
    // even where the new text holds the old one.
    EXPECT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "Level", "", true, true), 1);
    EXPECT_EQ(frame_->RunFind(QESH_MSG_REPLACE, "Level", "Height", true, true), 1);
    EXPECT_EQ(Item(2)->GetCode(), "Height := Level + 1;\r\n");
    EXPECT_EQ(frame_->RunFind(QESH_MSG_REPLACE_ALL, "Level", "LevelA", true, false), 0);
    EXPECT_EQ(Item(2)->GetCode(), "Height := LevelA + 1;\r\n");
    EXPECT_EQ(Item(3)->GetCode(), "LevelA := 0;");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

// A find request naming a flow chart open behind another one while the
// editor's window is minimised: the window comes back and the chart named
// is the one searched.
TEST_F(OrkfcLevel2Test, AFindForAChartOfAMinimisedWindowShowsThatChart) {
    Orkfc_CEditorDoc* filling = app_->OpenDocumentFile(install_->SampleProject() + "/Config1/Res1/Filling.stf");
    ASSERT_NE(filling, nullptr);
    ASSERT_NE(Main()->GetActiveChildFrame(), frame_);
    Main()->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(Main()->ShowChartForFind(pump_));
    EXPECT_FALSE(Main()->isMinimized());
    ASSERT_EQ(Main()->GetActiveChildFrame(), frame_);
    ASSERT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", false, true), 1);
    auto* pane = dynamic_cast<Orkfc_CLevel2View*>(frame_->GetLevel2Pane(0));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->textCursor().selectedText(), QStringLiteral("Level"));
    EXPECT_FALSE(Main()->ShowChartForFind(install_->SampleProject() + "/Config1/Res1/Drain.stf"));
}

// Past the last match of the chart's one item with code, the find answers
// nothing found once; the next one (or one with the find dialog's start
// option) begins again at the top of that item's code.
TEST_F(OrkfcLevel2Test, FindPastTheLastMatchBeginsAgainAtTheTop) {
    // Fill alone: BEGIN, S02, END.
    std::string source = kPump;
    const size_t drain = source.find("STEP S03");
    source.erase(drain, source.find("#info= Orkfc_BEGIN") - drain);
    const size_t links = source.find("LINK \r\nFROM S02");
    source.replace(links, source.find("#end_info\r\n\r\n\r\nEND_PROGRAM") - links,
                   "LINK \r\nFROM S02\r\nTO END04\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\n"
                   "END_LINK\r\n\r\n");
    app_.reset();
    zamtest::WriteText(pump_, source);
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Orkfc_CLevel2View* fill = OpenCode(100, 70);
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(Item(3), nullptr);
    const auto selection = [&] {
        const QTextCursor c = fill->textCursor();
        return std::to_string(c.selectionStart()) + ":" + c.selectedText().toStdString();
    };
    for (const bool startOption : {false, true}) {
        SCOPED_TRACE(startOption ? "start option" : "after nothing found");
        fill->setFocus();
        QTest::keyClick(fill, Qt::Key_Home, Qt::ControlModifier);
        for (const char* expected : {"0:Level", "9:Level"}) {
            ASSERT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", false, true), 1);
            EXPECT_EQ(selection(), expected);
        }
        if (!startOption) EXPECT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", false, true), 0);
        ASSERT_EQ(frame_->RunFind(QESH_MSG_FIND_NEXT, "level", "", false, true, startOption), 1);
        EXPECT_EQ(selection(), "0:Level");
    }
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    QApplication::processEvents();
    Main()->grab().save(QString::fromStdString((folder / "orkfc-find-from-the-top.png").string()));
}

// Ctrl+Tab goes from the chart to the code panes and back.
TEST_F(OrkfcLevel2Test, CtrlTabWalksThePanes) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    Orkfc_CView* chart = frame_->GetView(0);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), pane);
    QTest::keyClick(pane, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), chart);
    QTest::keyClick(chart, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), pane);
}

TEST_F(OrkfcLevel2Test, ClosingOneOfTwoPanesKeepsTheOther) {
    Orkfc_CLevel2View* first = OpenCode(100, 70);
    ASSERT_NE(first, nullptr);
    frame_->GetView(0)->setFocus();
    auto* second = dynamic_cast<Orkfc_CLevel2View*>(frame_->ShowCodeInNewPane(Item(3)));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(frame_->GetLevel2PaneCount(), 2);
    EXPECT_EQ(second->GetTitle()->GetText(), "03: Drain");
    QTest::mouseClick(second->GetTitle()->CloseButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(frame_->IsLevel2AreaShown());
    ASSERT_EQ(frame_->GetLevel2PaneCount(), 1);
    EXPECT_EQ(frame_->GetLevel2Pane(0)->GetItem(), Item(2));
}

TEST_F(OrkfcLevel2Test, CtrlF4ClosesThePaneAndKeepsItsCode) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, "Pump := TRUE;");
    QTest::keyClick(pane, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(frame_->IsLevel2AreaShown());
    EXPECT_FALSE(BarShown(kOrkfcBarST));
    EXPECT_EQ(Item(2)->GetCode(), "Level := Level + 1;\r\nPump := TRUE;");
}

// Asked whether it is free (modes request with a non-zero wParam), the
// editor answers 0 while its variable selector is open for the code, and 1
// again once the selector was closed.
TEST_F(OrkfcLevel2Test, TheEditorIsBusyForTheWorkbenchWhileTheVariableSelectorIsOpen) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Main()->OnWorkbenchMessage(QESH_MSG_MODES, 1, 0), 1);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(selector.IsSelecting());
    EXPECT_EQ(Main()->OnWorkbenchMessage(QESH_MSG_MODES, 1, 0), 0);
    selector.Gwi_NotifySymbolSelection(pane, 1, nullptr, "");
    ASSERT_FALSE(selector.IsSelecting());
    EXPECT_EQ(Main()->OnWorkbenchMessage(QESH_MSG_MODES, 1, 0), 1);
}

// The variable selector opened from the code offers only the types the
// resource's target takes: on a target without LREAL, none of its lists
// holds LREAL (from an ST text by Ctrl+I, and for an LD contact).
TEST_F(OrkfcLevel2Test, TheVariableSelectorOffersOnlyTheTypesOfTheTarget) {
    app_.reset();
    AddRows(install_->SampleDatabase(),
            "UPDATE Target SET Features = 'FeatureLReal=No,FeatureLInt=Yes,FeatureUnsigned=Yes,"
            "FeaturePassword=Yes,Feature6_1499=Yes,FeatureOptCode=Yes';");
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Gwi_CInterface& selector = app_->GetVariableSelector();
    const auto types = [&selector] {
        std::vector<std::string> shown;
        if (QComboBox* box = selector.Dialog() ? selector.Dialog()->TypeBox() : nullptr)
            for (int i = 0; i < box->count(); ++i) shown.push_back(box->itemText(i).toStdString());
        return shown;
    };

    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(selector.IsSelecting());
    std::vector<std::string> shown = types();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "BOOL"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "LREAL"), shown.end());
    selector.Gwi_NotifySymbolSelection(pane, 1, nullptr, "");

    // An LD contact of Drain: its variable by Ctrl+I.
    pane = OpenCode(100, 150);
    ASSERT_NE(pane, nullptr);
    pane->OnCommand(kOrkfcCmdLangLD);
    CEDLdCtrl* ld = pane->GetLdControl();
    QTest::keyClick(ld, Qt::Key_F2);
    QTest::keyClick(ld, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(selector.IsSelecting());
    shown = types();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "BOOL"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "LREAL"), shown.end());
    selector.Gwi_NotifySymbolSelection(pane, 1, nullptr, "");
}

// While debugging, the Debug menu's Spy adds the name selected in the
// code to the spy list and its Debug FB follows the code's own rule; out
// of debugging both are off.
TEST_F(OrkfcLevel2Test, TheDebugMenuSpiesTheNameSelectedInTheCode) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    const auto debugMenu = [this]() -> QMenu* {
        for (QAction* a : Main()->menuBar()->actions())
            if (a->text() == QStringLiteral("&Debug")) return a->menu();
        return nullptr;
    };
    const auto entry = [](QMenu* menu, const char* text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromLatin1(text)) return a;
        return nullptr;
    };
    QMenu* debug = debugMenu();
    ASSERT_NE(debug, nullptr);
    debug->popup(Main()->mapToGlobal(QPoint(120, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));
    ASSERT_NE(entry(debug, "Spy"), nullptr);
    EXPECT_FALSE(entry(debug, "Spy")->isEnabled());
    EXPECT_FALSE(entry(debug, "Debug FB")->isEnabled());
    debug->hide();

    Main()->OnDebugMode(1, 1);
    pane->setFocus();
    QTextCursor cursor = pane->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    debug->popup(Main()->mapToGlobal(QPoint(120, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));
    QAction* spyEntry = entry(debug, "Spy");
    ASSERT_TRUE(spyEntry->isEnabled());
    EXPECT_TRUE(entry(debug, "Debug FB")->isEnabled());
    QTest::mouseClick(debug, Qt::LeftButton, {}, debug->actionGeometry(spyEntry).center());
    Yim_CTextDebugList* spy = Orkfc_CLevel2View::SpyList(Main());
    ASSERT_NE(spy, nullptr);
    ASSERT_EQ(spy->GetCount(), 1u);
    EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName), "Level");
    EXPECT_TRUE(spy->isVisible());
    Main()->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/orkfc-debug-menu-spy.png"));
    Main()->OnDebugMode(0, 0);
}

TEST_F(OrkfcLevel2Test, CodeIsLockedWhileDebugging) {
    Orkfc_CLevel2View* pane = OpenCode(100, 70);
    ASSERT_NE(pane, nullptr);
    Main()->OnDebugMode(1, 1);
    pane->setFocus();
    EXPECT_TRUE(pane->IsReadOnly());
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, "x");
    Main()->GetCommandAction(812)->trigger();
    EXPECT_EQ(pane->toPlainText(), "Level := Level + 1;\n");
    EXPECT_FALSE(Main()->GetCommandAction(812)->isEnabled());
    // "Debug FB" wants a selection in ST code.
    EXPECT_FALSE(pane->IsCommandEnabled(901));
    pane->selectAll();
    EXPECT_TRUE(pane->IsCommandEnabled(901));
    // Spy adds the selected name to the spy list and shows the list; a
    // second Spy hides it again.
    QTextCursor cursor = pane->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    Main()->GetCommandAction(905)->trigger();
    Yim_CTextDebugList* spy = Orkfc_CLevel2View::SpyList(Main());
    ASSERT_NE(spy, nullptr);
    ASSERT_EQ(spy->GetCount(), 1u);
    EXPECT_EQ(spy->GetText(0, Yim_CTextDebugList::kColumnName), "Level");
    EXPECT_TRUE(spy->isVisible());
    Main()->GetCommandAction(905)->trigger();
    EXPECT_FALSE(spy->isVisible());
    frame_->GetView(0)->setFocus();
    EXPECT_EQ(Item(2)->GetCode(), "Level := Level + 1;\r\n");
    Main()->OnDebugMode(0, 0);
    pane->setFocus();
    EXPECT_FALSE(pane->IsReadOnly());
    EXPECT_FALSE(pane->IsCommandEnabled(901));
    EXPECT_FALSE(pane->IsCommandEnabled(905));
}


// Debugging LD code: the block Valve of Res1 is called in Fill through the
// local instance V1 and in Drain (item 3) without an instance, after a
// contact on the defined word LIMIT (TRUE).
TEST_F(OrkfcLevel2Test, LdBlocksOpenTheirInstanceAndDefinedWordsShowAtOnce) {
    app_.reset();
    {
        const char* rows =
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
            "RefLocalization, \"Order\") VALUES (142, 'Valve', 1, 3, '', 2, 4, 5);"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (142, 1);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, \"Order\") VALUES ('V1', 2, 141, 2, 142, 3, 3, 1);"
            "INSERT INTO Defines (Name, Define, \"Order\") VALUES ('LIMIT', 'TRUE', 1);";
        ASSERT_NO_FATAL_FAILURE(AddRows(install_->SampleDatabase(), rows));
    }
    const std::string valve = install_->SampleProject() + "/Config1/Res1/Valve.stf";
    zamtest::WriteText(valve, "FUNCTION_BLOCK Valve\r\nEND_FUNCTION_BLOCK");
    const auto ld = [](const std::string& rung) {
        return "#info= RVL\r\nBOF\r\n" + rung + "\r\nEOF\r\n#end_info\r\n\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\n";
    };
    std::string source = kPump;
    const std::string fill = "#info= ST\r\nLevel := Level + 1;\r\n#end_info\r\n";
    source.replace(source.find(fill), fill.size(),
                   ld("(**) SOR [0,1] (**) (**) FB [1,0] (*Valve*) (*V1*) ( (*IN*) (**) (**) ; (*Q*) (**) (**) ) EOR [4,0]"));
    const std::string drain = "#info= ST\r\n#end_info\r\n";
    source.replace(source.find(drain), drain.size(),
                   ld("(**) SOR [0,1] (**) (**) XIC [1,0] (*LIMIT*) (**) FB [2,0] (*Valve*) (**) ( (*IN*) (**) (**) ; "
                      "(*Q*) (**) (**) ) EOR [5,0]"));
    zamtest::WriteText(pump_, source);
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    std::vector<std::pair<std::string, std::string>> opened;
    Orkfc_CEditorDoc::SetFBOpener([&](int32_t, const std::string& path, const std::string& instance) {
        opened.emplace_back(path, instance);
        return 1;
    });
    Main()->OnDebugMode(1, 1);
    struct Case {
        int item;
        NakRect block;
        const char* instance;
    } cases[] = {
        {2, {2, 0, 2, 0}, "V1@Pump"},
        // The instance the LD compile makes: item 3, the block's name, the
        // first block.
        {3, {3, 0, 3, 0}, "__LCFB3VALVE0001@Pump"},
    };
    for (const Case& c : cases) {
        opened.clear();
        frame_->GetView(0)->setFocus();
        auto* pane = dynamic_cast<Orkfc_CLevel2View*>(frame_->ShowCodeInPane(Item(c.item)));
        ASSERT_NE(pane, nullptr) << c.item;
        CEDLdCtrl* control = pane->GetLdControl();
        control->SetNewSel({0, 0, 0, 0});
        EXPECT_FALSE(pane->IsCommandEnabled(901)) << c.item;
        control->SetNewSel(c.block);
        ASSERT_TRUE(pane->IsCommandEnabled(901)) << c.item;
        pane->OnCommand(901);
        ASSERT_EQ(opened.size(), 1u) << c.item;
        EXPECT_TRUE(std::filesystem::equivalent(opened[0].first, valve)) << opened[0].first;
        EXPECT_EQ(opened[0].second, c.instance);
        // A double click on the block (cells of 80 by 40) opens it as well.
        opened.clear();
        control->SetNewSel({0, 0, 0, 0});
        QTest::mouseDClick(control->viewport(), Qt::LeftButton, {}, QPoint(c.block.left * 80 + 40, 20));
        ASSERT_EQ(opened.size(), 1u) << c.item;
        EXPECT_EQ(opened[0].second, c.instance);
        if (c.item != 3) continue;
        // LIMIT is no variable: its definition is shown without a reader's
        // value, the contact drawn TRUE.
        constexpr uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF;
        Colortype colours;
        const uint32_t drawing[8] = {0, 0x00F0E0D0, 0, 0x00FFFFFF, kGreen, kRed, 0x00FFFFFF, 0x00C0C0C0};
        std::copy(std::begin(drawing), std::end(drawing), colours.colors);
        control->SetColorDraw(&colours);
        const QImage image = control->viewport()->grab().toImage();
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) green += (image.pixel(x, y) & 0xFFFFFF) == 0x00FF00;
        EXPECT_GT(green, 0);
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        Main()->grab().save(QString::fromStdString((folder / "orkfc-ld-debug.png").string()));
    }
    Main()->OnDebugMode(0, 0);
    Orkfc_CEditorDoc::SetFBOpener({});
}

// The names a double click forces on LD code while debugging: a structure
// or an array reaches the member its type displays (a structure's display
// field, an array's first index) unless the text names an elementary member
// itself; the members of a block instance lie one level deep.
TEST_F(OrkfcLevel2Test, ForcingAStructureOrArrayReachesItsDisplayedMember) {
    app_.reset();
    {
        // VALVE_ST: Open (BOOL), Flow (REAL), showing its second field;
        // LEVELS: ARRAY [1..5] OF REAL; the block Valve has a VALVE_ST.
        const char* rows =
            "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay) "
            "VALUES (100, 'VALVE_ST', 5, 0, 2), (101, 'LEVELS', 4, 4, 1);"
            "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\", RefLibrary) VALUES "
            "(100, 'Open', 1, 1, 0), (100, 'Flow', 4, 2, 0);"
            "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (101, 1, 5, 1);"
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
            "RefLocalization, \"Order\") VALUES (142, 'Valve', 1, 3, '', 2, 4, 5);"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (142, 1);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, \"Order\") VALUES ('Inlet', 1, 141, 2, 100, 3, 3, 1), ('Levels', 1, 141, 2, 101, 3, 3, 2), "
            "('V1', 2, 141, 2, 142, 3, 3, 3), ('State', 1, 142, 2, 100, 3, 3, 1);"
            "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\", "
            "RefParamInstance, RefLibrary) VALUES (141, 'Gate', 100, 1, 1, 1, 0);";
        ASSERT_NO_FATAL_FAILURE(AddRows(install_->SampleDatabase(), rows));
    }
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    Bosk_CListVar variables;
    ASSERT_TRUE(frame_->GetDocument()->LoadPOUListVar(variables));
    const Orkfc_CListVarForceLookup lookup(variables, &app_->GetDataServer());
    struct Case {
        const char* text;
        const char* path;  // the instance the chart is opened for
        bool force;
        const char* name;
        int depth;
        int locked;
    } cases[] = {
        {"Inlet", "", true, "INLET.FLOW@PUMP", 0, 0},
        {"Inlet.Open", "", true, "INLET.OPEN@PUMP", 0, 0},
        {"Levels", "", true, "LEVELS[1]@PUMP", 0, 0},
        {"Levels[3]", "", true, "LEVELS[3]@PUMP", 0, 0},
        {"V1.State", "", true, "V1.STATE.FLOW@PUMP", 1, 0},
        // A field of the block's structure is no member of the block: not
        // lockable.
        {"V1.State.Open", "", true, "V1.STATE.OPEN@PUMP", 1, 1},
        // A parameter through the instance path: one level per component.
        {"Gate", "Main.Inst1", true, "MAIN.INST1.GATE.FLOW", 2, 0},
        {"Gate.Open", "Inst1@Main", true, "INST1.GATE.OPEN@MAIN", 1, 0},
        // An instance the LD compile made cannot be locked.
        {"Gate", "Main.__LCFB3VALVE0001", true, "MAIN.__LCFB3VALVE0001.GATE.FLOW", 2, 1},
        // A structured parameter of the chart opened for no instance: its
        // name holds fewer levels than its depth, so nothing is written.
        {"Gate", "", false, "", 1, 0},
        // Neither a local nor a global: forced as it stands.
        {"Outlet", "", true, "OUTLET", 0, 0},
        {"TRUE", "", false, "", 0, 0},
        {"16#FF", "", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        const Orkfc_SForceTarget target = Orkfc_LdForceTarget(c.text, "Pump", c.path, lookup);
        EXPECT_EQ(target.force, c.force) << c.text << " " << c.path;
        EXPECT_EQ(target.name, c.name) << c.text << " " << c.path;
        EXPECT_EQ(target.depth, c.depth) << c.text << " " << c.path;
        EXPECT_EQ(target.locked, c.locked) << c.text << " " << c.path;
    }
}

}  // namespace

namespace {

TEST(OrkfcLdBlockText, BlocksAndOperatorsAreWrittenWithTheirParameters) {
    using P = Orkfc_CLevel2View::SLdParameter;
    struct Case {
        const char* block;
        const char* instance;
        std::vector<P> parameters;
        bool isOperator;
        int32_t inputs, outputs;
        const char* text;
    } cases[] = {
        // An operator without named parameters: its pins by number.
        {"ADD", "ADD", {}, true, 2, 1, "(*ADD*)(**)(i1 i1,i2 i2;o1 o1)"},
        // Named first and third parameters take one numbered pin each.
        {"ADD", "ADD", {{"EN", "E", 1}, {"", "", 1}, {"ENO", "O", 3}}, true, 3, 2,
         "(*ADD*)(**)(E EN,i1 i1,i2 i2;O ENO,o1 o1)"},
        // A block instance: short name and name, the outputs after ";".
        {"TON", "T1", {{"IN", "I", 1}, {"PT", "P", 1}, {"Q", "Q", 3}, {"ET", "E", 3}}, false, 2, 2,
         "(*TON*)(*T1*)(I IN,P PT;Q Q,E ET)"},
        {"F", "X", {}, false, 0, 0, "(*F*)(*X*))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Orkfc_CLevel2View::LdBlockText(c.block, c.instance, c.parameters, c.isOperator, c.inputs, c.outputs),
                  c.text);
}

}  // namespace
