// The level-2 code of steps and transitions: the code view opened from the
// chart with Enter, action blocks added and edited through the properties
// dialog, the text written on save, built and read back; the block list's
// layout, the dialog's checks and the text view's word selection.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <memory>
#include <map>
#include <tuple>

#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>

#include "controls/Nak/tests/NakClipboardChecks.h"
#include "controls/Zoph/Zoph.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_Level2Find.h"
#include "editors/sfc/level2/Lyrsf_CPropertiesDlg.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/tests/LyrsfcProgramFixture.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/crypto/PasswordHash.h"
#include "shared/protect/QzCCryptFile.h"
#include "platform/testsupport/TypeText.h"
#include "platform/testsupport/WaitUntil.h"

namespace {

// The entries of the next properties dialog, typed once it is up, then OK.
struct Level2Entries {
    const char* name;
    const char* comment;
    const char* type;       // typed into the type list ("" keeps it)
    const char* qualifier;  // typed into the qualifier list ("" keeps it)
};

// The workbench link while it lives: it records the blocks opened for
// debugging.
struct Level2Link : vekdbg::RecordingLink {
    Level2Link() { Vek_SetWorkbenchLink(this); }
    ~Level2Link() override { Vek_SetWorkbenchLink(nullptr); }
};

// The next variable selector: `name` typed and OK, or, without a name,
// cancelled.
class Level2SelectorAnswer {
public:
    explicit Level2SelectorAnswer(QString name) : name_(std::move(name)) {
        QTimer::singleShot(0, &context_, [this] { Poll(); });
    }
    bool answered = false;

private:
    void Poll() {
        auto* dialog = dynamic_cast<Gwi_CDialogVariables*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (!answered) QTimer::singleShot(5, &context_, [this] { Poll(); });
            return;
        }
        answered = true;
        if (name_.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->NameBox()->clear();
        QTest::keyClicks(dialog->NameBox(), name_);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    }
    QString name_;
    QObject context_;  // ends the polling with the answer object
};

class Level2DialogAnswer {
public:
    explicit Level2DialogAnswer(Level2Entries entries) : entries_(entries) { Poll(); }
    bool answered = false;
    // The comment the dialog showed, and the tool tip after the typing.
    QString shownComment, tip;

private:
    void Poll() {
        auto* dialog = qobject_cast<Lyrsf_CPropertiesDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, [this] { Poll(); });
            return;
        }
        QLineEdit* name = dialog->NameEdit();
        shownComment = dialog->CommentEdit()->text();
        QToolTip::hideText();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        // Typed as key events, in UTF-8.
        testsupport::TypeText(name, QString::fromUtf8(entries_.name));
        testsupport::TypeText(dialog->CommentEdit(), QString::fromUtf8(entries_.comment));
        tip = QToolTip::text();
        if (*entries_.type) {
            // Choosing Boo asks the variable selector for the name.
            std::unique_ptr<Level2SelectorAnswer> selector;
            if (entries_.type[0] == 'B')  // "B" selects Boo
                selector = std::make_unique<Level2SelectorAnswer>(QString::fromLatin1(entries_.name));
            QTest::keyClicks(dialog->TypeCombo(), QString::fromLatin1(entries_.type));
            if (selector) EXPECT_TRUE(selector->answered) << "no variable selector for Boo";
        }
        if (*entries_.qualifier) QTest::keyClicks(dialog->QualifierCombo(), QString::fromLatin1(entries_.qualifier));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        answered = true;
    }
    Level2Entries entries_;
};

class LyrsfcLevel2Test : public LyrsfcTest {
protected:
    Lyrsf_CView* Open() {
        path_ = AddFill();
        return Reopen(50);
    }
    // Fill protected by the password "secret", and the session answering
    // its dialog; returns the key its source is scrambled under.
    std::string ProtectFill() {
        install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
        const std::string record = plat::crypto::MakePasswordRecord("secret");
        path_ = AddFill();
        Sql("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 110");
        if (QzC_EncryptFile(path_, record.c_str()) != 1) return {};
        password_ = std::make_unique<AnsweredPassword>("secret");
        return record;
    }
    // The password dialog answered with one text: OK when it is the password.
    class AnsweredPassword : public Zoph_IPasswordPrompt {
    public:
        explicit AnsweredPassword(std::string typed) : typed_(std::move(typed)) { Zoph_SetPasswordPrompt(this); }
        ~AnsweredPassword() override { Zoph_SetPasswordPrompt(nullptr); }
        int DoModal(intptr_t, const std::string&, const std::string& stored) override {
            return Zoph_CheckPassword(stored, typed_) ? um::IDOK : um::IDCANCEL;
        }

    private:
        std::string typed_;
    };
    std::unique_ptr<AnsweredPassword> password_;
    // The editor (started again) on path_, its chart at `zoom` %.
    Lyrsf_CView* Reopen(int zoom) {
        app_.reset();
        if (!Start({path_})) return nullptr;
        Frame()->resize(1100, 700);
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        view_ = Frame()->GetActiveChartView();
        view_->SetZoom(zoom);
        view_->setFocus();
        QApplication::processEvents();
        return view_;
    }
    void Click(int x, int y) {
        const Lyrsf_Point o = Document()->GetContext().GetViewportOrigin();
        const Lyrsf_Point s = Document()->GetContext().GetScale();
        const QPoint at(x * s.x + o.x, y * s.y + o.y);
        QTest::mousePress(view_, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view_, Qt::LeftButton, {}, at);
    }
    // A double click at (x, y) as the window system gives it: press,
    // release, press and double click, release.
    void DoubleClick(int x, int y) {
        const Lyrsf_Point o = Document()->GetContext().GetViewportOrigin();
        const Lyrsf_Point s = Document()->GetContext().GetScale();
        const QPoint at = view_->mapTo(view_->window(), QPoint(x * s.x + o.x, y * s.y + o.y));
        QTest::mouseDClick(view_->window()->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view_->window()->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Clicks the step whose box starts at (x, y) and presses Enter.
    // The language of a condition chosen in its drop-down list: F2 on the
    // language cell, the entry, Return.
    static void ChooseConditionLanguage(Lyrsf_CCodeWnd& condition, const char* language) {
        QApplication::setActiveWindow(&condition);
        condition.setCurrentIndex(condition.Model()->index(0, 0));
        QTest::keyClick(condition.viewport(), Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(language)));
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();
    }
    Lyrsf_CVwCode* OpenLevel2(int x, int y) {
        Click(x + 8, y + 6);
        view_->setFocus();
        QTest::keyClick(view_, Qt::Key_Return);
        auto* frame = dynamic_cast<Lyrsf_CChildFrame*>(Frame()->findChild<Lyrsf_CChildFrame*>());
        return frame ? frame->GetCodeView(0) : nullptr;
    }
    // Adds a block through its properties dialog; the tool tip shown once
    // the entries were typed.
    QString AddBlock(Lyrsf_CVwCode* code, Level2Entries entries) {
        Level2DialogAnswer answer(entries);
        code->OnCommand(814);
        EXPECT_TRUE(answer.answered) << entries.name;
        return answer.tip;
    }
    // Fill opened, and the focused LD cell of a new LD action of S2, its
    // code view in `code`.
    Lyrsf_CGXLd* OpenWithLdActionOfS2(Lyrsf_CVwCode*& code) {
        if (!Open()) return nullptr;
        code = OpenLevel2(48, 60);
        if (!code) return nullptr;
        AddBlock(code, {"", "", "LD", "N"});
        auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
        Lyrsf_CGXLd* cell = grid ? grid->GetLdCell() : nullptr;
        // The frame is active again after the dialog, as a click makes it.
        QApplication::setActiveWindow(Frame());
        if (cell) cell->setFocus();
        return cell;
    }
    // Fill opened and T1's condition turned to LD in its code view (its
    // code emptied first): the condition's grid, its code view in `code`.
    Lyrsf_CTransCodeWnd* OpenLdConditionOfT1(Lyrsf_CVwCode*& code) {
        auto* t1 = Open() ? dynamic_cast<Lyrsf_CTrs*>(Named("T1")) : nullptr;
        if (!t1) return nullptr;
        t1->GetParam().SetCode("", 1);
        code = OpenLevel2(48, 36);
        if (!code) return nullptr;
        Frame()->RouteCommand(910);
        return qobject_cast<Lyrsf_CTransCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
    }
    // Fill opened with its locals and a local Lamp, so that it builds, and
    // the code view of S2 with a new LD action; nullptr when none opened.
    Lyrsf_CVwCode* OpenBuildableLdActionOfS2(bool protectedFill = false) {
        if (protectedFill) {
            const std::string key = ProtectFill();
            if (key.empty() || !Reopen(50)) return nullptr;
            // The session's entry of the POU gives the right to write it.
            QeshSetPOUEnteredAttributes(0, 110, key.c_str(), 1);
        } else if (!Open()) {
            return nullptr;
        }
        AddFillLocals();
        Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, InitialValue, \"Order\") VALUES ('Lamp', 1, 110, 2, 1, 3, 3, '', 3);");
        Lyrsf_CVwCode* code = OpenLevel2(48, 60);
        if (code) AddBlock(code, {"", "", "LD", "N"});
        return code;
    }
    // Types into the current block's text view.
    void TypeCode(Lyrsf_CVwCode* code, const std::vector<const char*>& lines) {
        COutlookStyleView* list = code->GetBlockList();
        QWidget* view = list->GetBlock(list->GetCurrentBlock()).view;
        ASSERT_NE(qobject_cast<Lyrsfc_CRichEditColor*>(view), nullptr);
        view->setFocus();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) QTest::keyClick(view, Qt::Key_Return);
            QTest::keyClicks(view, QString::fromLatin1(lines[i]));
        }
    }
    // Selects characters [from, to) of a text view that takes the focus.
    static void SelectText(Lyrsfc_CRichEditColor& text, int from, int to) {
        text.setFocus();
        QTextCursor c = text.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        text.setTextCursor(c);
    }
    // Fill open and S1's code view shown; the text view of its block A1.
    Lyrsfc_CRichEditColor* OpenS1Text() {
        if (!Open()) return nullptr;
        Lyrsf_CVwCode* code = OpenLevel2(48, 12);
        return code ? qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(0).view) : nullptr;
    }
    Lyrsf_CElt* Named(const std::string& name) const {
        for (Lyrsf_CElt* e : Document()->GetElements())
            if (e->GetName() == name) return e;
        return nullptr;
    }
    // A grid of its own on `element`, shown in a window of its own.
    template <class Grid>
    std::unique_ptr<Grid> GridOf(const std::string& element, int width, int height) {
        Lyrsf_CElt* e = Named(element);
        if (!e) return nullptr;
        auto grid = std::make_unique<Grid>(nullptr, e, 1);
        grid->SetDocument(Document());
        grid->resize(width, height);
        grid->show();
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
        QApplication::processEvents();
        return grid;
    }
    // Types `text` over a grid cell's text edit by keys (F2, then Enter),
    // the grid's window made active first. False when no edit opened.
    static bool TypeInCell(Lyrsf_CCodeWnd& grid, int row, int column, const QString& text) {
        QApplication::setActiveWindow(grid.window());
        grid.setFocus();
        grid.setCurrentIndex(grid.Model()->index(row, column));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!line) return false;
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    // The block selector (modal) answers with `type` once it shows.
    static void ChooseBlockWhenShown(const char* type, bool& chosen) {
        QTimer::singleShot(50, [type, &chosen] {
            auto* dialog = dynamic_cast<Tuvy_CDiaBlock*>(QApplication::activeModalWidget());
            if (!dialog) return;
            QTest::keyClicks(dialog->NameField(), QString::fromLatin1(type));
            chosen = true;
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
    }
    // The function block Toggle of Res1 (IN and Q, both BOOL) with its
    // source; the source's path.
    std::string AddToggle() {
        Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\") "
            "VALUES (103, 'Toggle', 1, 3, 2, 4, 9);"
            "INSERT INTO \"Function blocks\" (RefPOUs, \"Order\") VALUES (103, 1);"
            "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, ShortName, RefDefType, RefParDirection, "
            "\"Order\", RefParamInstance) VALUES (103, 'IN', 'IN', 1, 1, 1, 1), (103, 'Q', 'Q', 1, 3, 1, 1);");
        const std::string toggle = Sample("Config1/Res1/Toggle.stf");
        zamtest::WriteText(toggle, "FUNCTION_BLOCK Toggle\r\nQ := NOT Q;\r\nEND_FUNCTION_BLOCK");
        return toggle;
    }
    // The block list of `code`, 300 x 400 pixels, shown with blocks A0 to A2.
    static COutlookStyleView* ListOfThreeBlocks(Lyrsf_CVwCode& code) {
        code.resize(300, 400);
        code.show();
        QApplication::processEvents();
        COutlookStyleView* list = code.GetBlockList();
        for (int i = 0; i < 3; ++i) list->AddBlock("N\tST\t\tA" + std::to_string(i), "ST", new QWidget);
        return list;
    }
    std::string path_;
    Lyrsf_CView* view_ = nullptr;
    // The chart of Open() with the block of A1 and the condition of T1 put
    // in their place, read, both shown in the code view (the action's in an
    // LD cell when `ldAction`, the condition's always) and closed again
    // unedited, then saved; `text` is the text read.
    void ShowBlocksAndSave(const std::string& action, const std::string& condition, bool ldAction,
                           std::string& text) {
        text = zamtest::ReadText(path_);
        text.replace(text.find("#info= ST\r\nPump := TRUE;"), 24, action);
        text.replace(text.find("#info= ST\r\nLevel > 80"), 21, condition);
        zamtest::WriteText(path_, text);
        ASSERT_TRUE(Document()->ReadChart());
        Document()->UpdateAllViews(nullptr, 0, nullptr);
        for (const int y : {12, 36}) {
            Lyrsf_CVwCode* code = OpenLevel2(48, y);
            ASSERT_NE(code, nullptr);
            if (y == 36 || ldAction) ASSERT_NE(code->GetCurrentLdCell(), nullptr) << y;
            if (y == 12 && ldAction) Screenshot("lyrsfc-ld-diagram-action.png");
            QTest::mouseClick(code->findChild<QToolButton*>(), Qt::LeftButton);
        }
        ASSERT_TRUE(Document()->OnSaveDocument(path_));
    }
};

// S1 gets a child chart; S2 an unnamed ST action, an IL action whose
// qualifier is changed afterwards, a Boolean action, the same child chart
// and an unnamed ST action with a comment. The saved text is the golden
// (typed by hand): generated names _S2_1 and _S2_9 by grid row, the child
// chart written once, the Boolean action with an empty code.
TEST_F(LyrsfcLevel2Test, ActionBlocksAddedAndEditedAreSavedBuiltAndReadBack) {
    ASSERT_NE(Open(), nullptr);
    // A child chart of Fill that the build knows.
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, RefLocalization, "
        "\"Order\", Comment) VALUES (111, 'Child1', 1, 1, 'Child1', 1, 4, 3, '');"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (111, 1, 110);");
    AddFillLocals();
    zamtest::WriteText(Sample("Config1/Res1/Child1.stf"),
                       "PROGRAM Child1\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
                       "INITIAL_STEP S1 : \r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
                       "END_PROGRAM \r\n");

    Lyrsf_CVwCode* code = OpenLevel2(48, 12);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(code->GetCaption(), "S1");
    ASSERT_EQ(code->GetBlockList()->GetBlockCount(), 1);
    EXPECT_EQ(code->GetBlockList()->GetBlock(0).label, "N\tST\t\tA1");
    AddBlock(code, {"Child1", "", "SFC", "N"});
    EXPECT_EQ(code->GetBlockList()->GetBlock(1).label, "N\tSFC\t\tChild1");

    // Enter on S2 takes the same row to S2; S1 keeps what was written back.
    code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCaption(), "S2");
    EXPECT_EQ(code->GetBlockList()->GetBlockCount(), 0);
    AddBlock(code, {"", "", "ST", "N"});
    TypeCode(code, {"Pump := FALSE;"});
    AddBlock(code, {"Drain", "", "IL", "N"});
    EXPECT_EQ(Frame()->GetShownLanguageBar(), 1);
    TypeCode(code, {"LD FALSE", "ST Pump"});
    AddBlock(code, {"Pump", "", "B", "N"});
    AddBlock(code, {"Child1", "", "SFC", "N"});
    AddBlock(code, {"", "drain the tank", "ST", "N"});
    TypeCode(code, {"Pump := FALSE;"});
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlockCount(), 5);
    EXPECT_EQ(list->GetCurrentBlock(), 4);
    // A double click on Drain's button opens its properties: P1 now.
    list->SetCurrentBlock(1);
    QApplication::processEvents();
    const QPoint drain = list->GetButtonRect(1).center();
    {
        Level2DialogAnswer answer({"Drain", "", "", "P1"});
        QTest::mouseDClick(list, Qt::LeftButton, {}, drain);
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(list->GetBlock(1).label, "P1\tIL\t\tDrain");
    // From the Chart menu, with the focus in the code view: Move Down takes
    // Drain below Pump and Move Up brings it back; Add needs a step.
    list->GetBlock(1).view->setFocus();
    Frame()->UpdateCommandStates();
    for (int id : {814, 834, 836, 871}) EXPECT_TRUE(Frame()->GetCommandAction(id)->isEnabled()) << id;
    Frame()->GetCommandAction(836)->trigger();
    EXPECT_EQ(list->GetBlock(2).label, "P1\tIL\t\tDrain");
    EXPECT_EQ(list->GetCurrentBlock(), 2);
    list->GetBlock(2).view->setFocus();
    Frame()->GetCommandAction(834)->trigger();
    EXPECT_EQ(list->GetBlock(1).label, "P1\tIL\t\tDrain");
    view_->setFocus();
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Frame()->GetCommandAction(814)->isEnabled());
    Screenshot("lyrsfc-level2-code-view.png");

    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    const std::string golden = zamtest::ReadText(LYRSFC_TEST_DATA "/FillLevel2.stf");
    EXPECT_EQ(zamtest::ReadText(path_), golden);
    // Generated names live only in the text.
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(code->GetElement());
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->GetParam().GetBlockName(1), "");
    EXPECT_EQ(s2->GetParam().GetBlockName(9), "(*drain the tank*)");

    // The build takes the chart with its actions and child chart.
    std::string lines;
    const uint32_t counts = BuildProject(lines);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines;
    EXPECT_NE(lines.find("RES1:0 error(s), 0 warning(s)"), std::string::npos) << lines;

    // Read again, the chart writes the same text.
    ASSERT_TRUE(Document()->ReadChart());
    EXPECT_EQ(Document()->ComposeText(), golden);
}

// An LD action added through the dialog: F2 and F5 in its LD cell add a
// contact and a coil, named as the selectors would name them. The block is
// written as the control's rungs with its id block, the build compiles it,
// and read back the chart writes the same text.
TEST_F(LyrsfcLevel2Test, LdActionEditedInItsCellIsSavedBuiltAndReadBack) {
    Lyrsf_CVwCode* code = OpenBuildableLdActionOfS2();
    ASSERT_NE(code, nullptr);
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlockCount(), 1);
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(list->GetBlock(0).view);
    ASSERT_NE(grid, nullptr);
    Lyrsf_CGXLd* cell = grid->GetLdCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetProg().RungCount(), 0);
    cell->setFocus();
    const auto name = [&](const char* variable) { EXPECT_EQ(cell->SetSelectedVariable(variable), 1) << variable; };
    QTest::keyClick(cell, Qt::Key_F2);
    name("Pump");
    // The type key cycles the contact through its family and back.
    const auto kindAtSelection = [&] {
        _EltRef ref;
        return cell->GetSelectedElementRef(&ref);
    };
    for (int32_t kind : {nak_kind::kContactNegated, nak_kind::kContactRise, nak_kind::kContactFall, nak_kind::kContact}) {
        QTest::keyClick(cell, Qt::Key_Space);
        EXPECT_EQ(kindAtSelection(), kind);
    }
    QTest::keyClick(cell, Qt::Key_F5);
    name("Lamp");
    for (int k = 0; k < 6; ++k) QTest::keyClick(cell, Qt::Key_Space);
    EXPECT_EQ(kindAtSelection(), nak_kind::kCoil);
    EXPECT_EQ(Lyrsf_CGXLd::NextKindOf(nak_kind::kCoilPulseFall), nak_kind::kCoil);
    EXPECT_EQ(Lyrsf_CGXLd::NextKindOf(nak_kind::kCoilSet), nak_kind::kCoilReset);
    EXPECT_EQ(Lyrsf_CGXLd::NextKindOf(nak_kind::kBlock), nak_kind::kBlock);
    ASSERT_EQ(cell->GetProg().RungCount(), 1);
    Screenshot("lyrsfc-level2-ld-cell.png");
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    const std::string text = zamtest::ReadText(path_);
    // The association of the unnamed block and its ACTION block: RVL with
    // the rung on one line between BOF and EOF, then the id block.
    EXPECT_NE(text.find("STEP S2 : \r\n_S2_1 ( N  );\r\n"), std::string::npos) << text;
    const size_t action = text.find("ACTION _S2_1 :\r\n#info= RVL\r\nBOF");
    ASSERT_NE(action, std::string::npos) << text;
    const std::string block = text.substr(action, text.find("END_ACTION", action) - action);
    const size_t eof = block.find("EOF\r\n#end_info \r\n#info= ID_MAX\r\nNextId=");
    ASSERT_NE(eof, std::string::npos) << block;
    const std::string rung = block.substr(block.find("BOF") + 3, eof - block.find("BOF") - 3);
    EXPECT_EQ(rung.find('\n'), std::string::npos) << rung;
    const size_t contact = rung.find("XIC [1,0] (*Pump*)");
    const size_t coil = rung.find("OTE [2,0] (*Lamp*)");
    EXPECT_NE(contact, std::string::npos) << rung;
    EXPECT_NE(coil, std::string::npos) << rung;
    EXPECT_LT(contact, coil);
    EXPECT_EQ(block.substr(block.size() - 14), "\r\n#end_info \r\n");

    std::string lines;
    const uint32_t counts = BuildProject(lines);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines;
    ASSERT_TRUE(Document()->ReadChart());
    EXPECT_EQ(Document()->ComposeText(), text);
}

// A protected chart's LD rungs go to the clipboard scrambled under its key
// (never the clear BOF text), paste back into it, and a clear rung text is
// not pasted there.
TEST_F(LyrsfcLevel2Test, AProtectedChartsLdRungsReachTheClipboardScrambled) {
    Lyrsf_CVwCode* code = OpenBuildableLdActionOfS2(true);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->GetBlockList()->GetBlockCount(), 1);
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(grid, nullptr);
    Lyrsf_CGXLd* cell = grid->GetLdCell();
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("Pump"), 1);
    ASSERT_EQ(cell->GetProg().RungCount(), 1);
    ASSERT_NO_FATAL_FAILURE(naktest::ExpectScrambledCopyPastesBack(cell, "Pump"));
    // The Edit menu's Paste takes the block too.
    Frame()->RouteCommand(57637);
    EXPECT_EQ(cell->GetProg().RungCount(), 3);
    Screenshot("lyrsfc-level2-ld-protected-pasted.png");

    QApplication::clipboard()->setText("BOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Pump*) (**) EOR [2,0]\r\nEOF\r\n");
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell->GetProg().RungCount(), 3);
}

// An LD action written without its id block (as other tools write it)
// opens with its rungs, and a save keeps them.
TEST_F(LyrsfcLevel2Test, AnLdActionWithoutItsIdBlockOpensWithItsRungs) {
    ASSERT_NE(Open(), nullptr);
    std::string text = zamtest::ReadText(path_);
    text.replace(text.find("#info= ST\r\nPump := TRUE;"), 24,
                 "#info= RVL\r\nBOF\r\n"
                 "(*r*) SOR [0,1] (**) (**) XIC [1,0] (*Run*) (**) OTE [2,0] (*Lamp*) (**) EOR [3,0]\r\n"
                 "(**) SOR [0,2] (**) (**) OTE [1,0] (*Done*) (**) EOR [2,0]\r\n"
                 "EOF");
    zamtest::WriteText(path_, text);
    ASSERT_TRUE(Document()->ReadChart());
    Document()->UpdateAllViews(nullptr, 0, nullptr);
    Lyrsf_CVwCode* code = OpenLevel2(48, 12);
    ASSERT_NE(code, nullptr);
    Lyrsf_CGXLd* cell = code->GetCurrentLdCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetProg().RungCount(), 2);
    Screenshot("lyrsfc-ld-action-without-id-block.png");
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    const std::string saved = zamtest::ReadText(path_);
    EXPECT_NE(saved.find("XIC [1,0] (*Run*)"), std::string::npos) << saved;
    EXPECT_NE(saved.find("OTE [1,0] (*Done*)"), std::string::npos) << saved;
}

// An action and a condition in the LD diagram form ("#info= LD") open in
// their LD cells; shown in the code view and closed again unedited, they
// go back to the file as they were read, word and body.
TEST_F(LyrsfcLevel2Test, LdDiagramBlocksShownInTheCodeViewAreSavedAsTheyWereRead) {
    ASSERT_NE(Open(), nullptr);
    std::string text;
    ShowBlocksAndSave("#info= LD\r\n(* diagram *)\r\nCONTACT Run COIL Pump", "#info= LD\r\nCONTACT Full", true,
                      text);
    EXPECT_EQ(zamtest::ReadText(path_), text);
}

// An action of a word the editor does not know and the id block of an LD
// diagram condition, shown in the code view and closed again, go back to
// the file as they were read.
TEST_F(LyrsfcLevel2Test, KeptBlocksShownInTheCodeViewAreSavedAsTheyWereRead) {
    ASSERT_NE(Open(), nullptr);
    std::string text;
    ShowBlocksAndSave("#info= BOO\r\nPump  TRUE ", "#info= LD\r\nCONTACT Full\r\n#end_info\r\n#info= ID_MAX\r\n3",
                      false, text);
    EXPECT_EQ(zamtest::ReadText(path_), text);
}

// An empty rung (Ctrl+R) with a comment above the rung of an LD action has
// no form in the rungs' text: the block's id block keeps it in first place
// with its comment, the chart still builds, and read back the cell shows
// the empty rung before the written one.
TEST_F(LyrsfcLevel2Test, LdActionKeepsItsEmptyRungOverSaveAndReopen) {
    Lyrsf_CVwCode* code = OpenBuildableLdActionOfS2();
    ASSERT_NE(code, nullptr);
    const auto cellOf = [](Lyrsf_CVwCode* view) {
        auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(view->GetBlockList()->GetBlock(0).view);
        return grid ? grid->GetLdCell() : nullptr;
    };
    Lyrsf_CGXLd* cell = cellOf(code);
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_F2);
    EXPECT_EQ(cell->SetSelectedVariable("Pump"), 1);
    QTest::keyClick(cell, Qt::Key_F5);
    EXPECT_EQ(cell->SetSelectedVariable("Lamp"), 1);
    QTest::keyClick(cell, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(cell->GetProg().RungCount(), 2);
    ASSERT_TRUE(cell->GetProg().Rung(0).elements.empty());
    ASSERT_NE(cell->InsertComment(), 0);
    const std::string comment = cell->GetProg().Rung(0).comment;
    ASSERT_FALSE(comment.empty());

    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    const std::string text = zamtest::ReadText(path_);
    const size_t action = text.find("ACTION _S2_1 :\r\n#info= RVL\r\nBOF");
    ASSERT_NE(action, std::string::npos) << text;
    const std::string block = text.substr(action, text.find("END_ACTION", action) - action);
    const size_t ids = block.find("EOF\r\n#end_info \r\n#info= ID_MAX\r\nNextId=");
    ASSERT_NE(ids, std::string::npos) << block;
    const std::string idBlock = block.substr(ids);
    EXPECT_NE(idBlock.find("\r\nEmptyRung=1\r\nEmptyRungComment=" + comment + "\r\n#end_info \r\n"),
              std::string::npos)
        << idBlock;
    // The written rung alone between BOF and EOF.
    const std::string rungs = block.substr(0, ids);
    EXPECT_NE(rungs.find("XIC [1,"), std::string::npos) << rungs;
    EXPECT_EQ(rungs.find("EmptyRung"), std::string::npos) << rungs;

    std::string lines;
    const uint32_t counts = BuildProject(lines);
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << lines;

    ASSERT_TRUE(Document()->ReadChart());
    EXPECT_EQ(Document()->ComposeText(), text);
    code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    cell = cellOf(code);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetProg().RungCount(), 2);
    EXPECT_TRUE(cell->GetProg().Rung(0).elements.empty());
    EXPECT_EQ(cell->GetProg().Rung(0).comment, comment);
    EXPECT_FALSE(cell->GetProg().Rung(1).elements.empty());
    // Saved again unchanged, the text is the same.
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    EXPECT_EQ(zamtest::ReadText(path_), text);
}

// The step grid edited by keys: a name another block of the chart bears
// (in other letters) gets the first free number, the block's own name is
// kept, tabs typed in a code cell become 8 blanks, a Boolean block's code
// and an FBD block cannot be edited. Enter on T1 shows its condition alone,
// without block buttons, and an edit there reaches the saved text.
TEST_F(LyrsfcLevel2Test, GridsAndConditionEditedByKeys) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CStep* s2 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "S2") s2 = dynamic_cast<Lyrsf_CStep*>(e);
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "", "N");
    s2->AddActionRow("Pump", 7, "", "N");
    s2->AddActionRow("F1", 5, "x", "N");
    Lyrsf_CStepCodeWnd grid(nullptr, s2, 1);
    grid.SetDocument(Document());
    grid.resize(400, 300);
    grid.show();
    // The grid's window takes the focus as a click into it would give it.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
    const auto edit = [&](int row, int column, const QString& typed) {
        grid.setCurrentIndex(grid.Model()->index(row, column));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        QTest::keyClicks(editor, typed);
        if (qobject_cast<QPlainTextEdit*>(editor)) grid.setFocus();
        else QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Name column 3 is table column 2; A1 belongs to S1: refused, the edit
    // stays open with the free name a11, which Enter then takes.
    edit(0, 2, QStringLiteral("a1"));
    EXPECT_EQ(s2->GetParam().GetBlockName(1), "B1");
    auto* proposed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(proposed, nullptr);
    EXPECT_EQ(proposed->text(), QStringLiteral("a11"));
    QTest::keyClick(proposed, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s2->GetParam().GetBlockName(1), "a11");
    edit(0, 2, QStringLiteral("B1 (* first *)"));
    EXPECT_EQ(s2->GetParam().GetBlockName(1), "B1 (* first *)");
    edit(1, 0, QStringLiteral("x\ty"));
    EXPECT_EQ(s2->GetParam().GetCode(1), "x        y");
    EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(3, 0)) & Qt::ItemIsEditable);
    for (int column : {1, 2}) EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(4, column)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(5, 0)) & Qt::ItemIsEditable);
    // The language of a block that has code stays.
    EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.Model()->flags(grid.Model()->index(2, 1)) & Qt::ItemIsEditable);

    QApplication::setActiveWindow(Frame());
    Lyrsf_CVwCode* code = OpenLevel2(48, 36);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCaption(), "T1");
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlockCount(), 1);
    EXPECT_TRUE(list->GetButtonRect(0).isNull());
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(list->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    text->moveCursor(QTextCursor::Start);
    text->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClicks(text, QStringLiteral(" AND Pump"));
    const std::string chart = (Document()->PrepareCodeViews(), Document()->ComposeText());
    EXPECT_NE(chart.find("TO S2 :\r\n#info= ST\r\nLevel > 80 AND Pump\r\n#end_info\r\n"), std::string::npos) << chart;
    EXPECT_TRUE(Document()->IsModified());

    // Ctrl+Enter on S1 opens a second row; T1 stays in the first. The
    // close buttons take the second row away, then the whole column.
    Click(56, 18);
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Return, Qt::ControlModifier);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    Lyrsf_CVwCode* second = frame->GetCodeView(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCaption(), "S1");
    EXPECT_EQ(frame->GetCodeView(0)->GetCaption(), "T1");
    // S1's current block A1 is in ST: the ST keyword bar.
    EXPECT_EQ(Frame()->GetShownLanguageBar(), 2);
    QApplication::processEvents();
    EXPECT_GT(second->height(), 100);
    EXPECT_GT(frame->GetCodeView(0)->height(), 100);
    Screenshot("lyrsfc-level2-two-rows.png");
    QTest::mouseClick(second->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(frame->GetOuterSplitter()->GetHiddenColumn(), -1);
    QTest::mouseClick(frame->GetCodeView(0)->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_EQ(frame->GetOuterSplitter()->GetHiddenColumn(), 1);
    EXPECT_EQ(Frame()->GetShownLanguageBar(), 0);

    // S2 shown in the code view and deleted in the chart: the view lets go
    // of it and its pane closes; saving, which ends the undo history that
    // held S2, and saving again find nothing to write back.
    code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCaption(), "S2");
    EXPECT_EQ(frame->GetOuterSplitter()->GetHiddenColumn(), -1);
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Delete);
    EXPECT_EQ(code->GetElement(), nullptr);
    EXPECT_EQ(code->GetCaption(), "");
    EXPECT_EQ(frame->GetOuterSplitter()->GetHiddenColumn(), 1);
    Screenshot("lyrsfc-level2-deleted-step-closes-its-pane.png");
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    EXPECT_EQ(zamtest::ReadText(path_).find("STEP S2"), std::string::npos);
}

// A double click on a transition, or on its condition box, opens its code
// as Enter does.
TEST_F(LyrsfcLevel2Test, ADoubleClickOnATransitionOrItsConditionOpensItsCode) {
    ASSERT_NE(Open(), nullptr);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    struct Place {
        const char* what;
        int x, y;
    };
    for (int zoom : {50, 100, 200})
    for (const Place& place : {Place{"condition box", 80, 42}, Place{"transition", 56, 42}}) {
        SCOPED_TRACE(place.what);
        SCOPED_TRACE(zoom);
        view_->SetZoom(zoom);
        QApplication::processEvents();
        if (Lyrsf_CVwCode* shown = frame->GetCodeView(0)) shown->SetElement(nullptr);
        Document()->GetContext().ClearSelection();
        view_->setFocus();
        DoubleClick(place.x, place.y);
        Lyrsf_CVwCode* code = frame->GetCodeView(0);
        ASSERT_NE(code, nullptr);
        EXPECT_TRUE(code->isVisible());
        EXPECT_EQ(code->GetCaption(), "T1");
    }
    Screenshot("lyrsfc-double-click-transition.png");
}

// The level-2 commands follow the code view the keyboard is in: from a
// step's code (Add Action Block enabled) to a transition's in the other
// row, the menu entry and the chart bar's button turn disabled together.
// The text menu's Cut, Copy and Delete follow the text's selection.
TEST_F(LyrsfcLevel2Test, CodeCommandsFollowTheFocusedCodeViewAndItsSelection) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode* step = OpenLevel2(48, 60);
    ASSERT_NE(step, nullptr);
    Click(56, 42);
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Return, Qt::ControlModifier);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    Lyrsf_CVwCode* transition = frame->GetCodeView(1);
    ASSERT_NE(transition, nullptr);
    ASSERT_EQ(transition->GetCaption(), "T1");
    QApplication::processEvents();
    const auto textOf = [](Lyrsf_CVwCode* code) {
        return qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(0).view);
    };
    QAction* add = Frame()->GetCommandAction(814);
    QWidget* button = Frame()->GetToolBar(110)->widgetForAction(add);
    ASSERT_NE(button, nullptr);
    const auto clickInto = [](QWidget* text) {
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, 4));
        text->setFocus();
        QApplication::processEvents();
    };
    AddBlock(step, {"", "", "ST", "N"});
    QApplication::setActiveWindow(Frame());
    ASSERT_NE(textOf(step), nullptr);
    clickInto(textOf(step)->viewport());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    Lyrsfc_CRichEditColor* condition = textOf(transition);
    ASSERT_NE(condition, nullptr);
    clickInto(condition->viewport());
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(button->isEnabled());

    // The menu of the condition's text, without and with a selection.
    const auto menuStates = [&] {
        std::map<QString, bool> states;
        std::function<void()> look = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                QTimer::singleShot(5, look);
                return;
            }
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) states[a->text()] = a->isEnabled();
            menu->close();
        };
        QTimer::singleShot(0, look);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                condition->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(condition->viewport(), &click);
        return states;
    };
    condition->moveCursor(QTextCursor::Start);
    std::map<QString, bool> shown = menuStates();
    for (const char* entry : {"Cu&t", "&Copy", "&Delete"}) EXPECT_FALSE(shown[QString::fromLatin1(entry)]) << entry;
    SelectText(*condition, 0, 5);
    shown = menuStates();
    for (const char* entry : {"Cu&t", "&Copy", "&Delete"}) EXPECT_TRUE(shown[QString::fromLatin1(entry)]) << entry;
    Screenshot("lyrsfc-code-commands-follow-focus.png");
}

// Cut and Copy of the frame (the Chart menu's, and their keys) follow the
// selection of the focused code text as it appears and goes, by keys and by
// the mouse, not only when the focus moves.
TEST_F(LyrsfcLevel2Test, CutAndCopyFollowTheSelectionOfTheFocusedText) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode* step = OpenLevel2(48, 60);
    ASSERT_NE(step, nullptr);
    AddBlock(step, {"", "", "ST", "N"});
    QApplication::setActiveWindow(Frame());
    TypeCode(step, {"Pump := TRUE;"});
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(step->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->hasFocus());
    QApplication::processEvents();
    QAction* cut = Frame()->GetCommandAction(57635);
    QAction* copy = Frame()->GetCommandAction(57634);
    const auto expectEnabled = [&](bool enabled) {
        EXPECT_EQ(cut->isEnabled(), enabled);
        EXPECT_EQ(copy->isEnabled(), enabled);
    };
    expectEnabled(false);
    QTest::keyClick(text, Qt::Key_Home, Qt::ShiftModifier);
    expectEnabled(true);
    QTest::keyClick(text, Qt::Key_End);
    expectEnabled(false);
    // A drag over the text selects; a click takes the selection away.
    const QRect line = text->cursorRect(QTextCursor(text->document()));
    const QPoint from(line.left() + 1, line.center().y());
    const QPoint to(text->viewport()->width() / 3, line.center().y());
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(text->viewport(), to);
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(text->textCursor().hasSelection());
    expectEnabled(true);
    Screenshot("lyrsfc-cut-copy-follow-selection.png");
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, from);
    ASSERT_FALSE(text->textCursor().hasSelection());
    expectEnabled(false);
}

// Code is 8-bit text: what the code page holds is typed, in a text block and
// in a grid's code cell, and saved as its bytes; a character it cannot hold,
// typed or pasted, is refused with a word in the status bar and never
// stored; the untouched text keeps its bytes, 0x81 and 0xA0 included.
TEST_F(LyrsfcLevel2Test, CodeIsKeptInTheCodePage) {
    const std::string source = zamtest::ReadText(AddFill());
    std::string odd = source;
    odd.replace(odd.find("Level > 80"), 10, "Level > 80 (* \x81\xA0\xE9 *)");
    zamtest::WriteText(Sample("Config1/Res1/Fill.stf"), odd);
    path_ = Sample("Config1/Res1/Fill.stf");
    ASSERT_TRUE(Start({path_}));
    Frame()->resize(1100, 700);
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    view_ = Frame()->GetActiveChartView();
    view_->SetZoom(50);
    Lyrsf_CVwCode* code = OpenLevel2(48, 36);
    ASSERT_NE(code, nullptr);
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    text->setFocus();
    text->moveCursor(QTextCursor::Start);
    text->moveCursor(QTextCursor::EndOfLine);
    testsupport::TypeText(text, QString::fromUtf8(" (* café € *)Ω"));
    CStatusBarEx* status = Frame()->GetStatusBar();
    const QString refusal = plat::codepage::QRefusalMessage(U'Ω');
    EXPECT_EQ(status->GetPaneText(0), refusal);
    status->SetPaneText(0, {});
    QApplication::clipboard()->setText(QString::fromUtf8("Ω"));
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status->GetPaneText(0), refusal);
    Screenshot("lyrsfc-level2-codepage.png");
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    EXPECT_NE(zamtest::ReadText(path_).find("TO S2 :\r\n#info= ST\r\nLevel > 80 (* \x81\xA0\xE9 *) (* caf\xE9 \x80 *)\r\n"),
              std::string::npos)
        << zamtest::ReadText(path_);

    Lyrsf_CStep* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "", "N");
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S2", 400, 300);
    ASSERT_NE(grid, nullptr);
    grid->setCurrentIndex(grid->Model()->index(1, 0));
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* cell = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    testsupport::TypeText(cell, QString::fromUtf8("x := 'é€';Ω"));
    // A grid of its own has no status bar: a tool tip tells.
    EXPECT_EQ(QToolTip::text(), refusal);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s2->GetParam().GetCode(1), "x := '\xE9\x80';");
}

// The properties dialog's comment is 8-bit text: typed as key events, what
// the code page holds is saved as its bytes and a character it cannot hold is
// refused with the message in a tool tip; the chart read again shows it in
// the dialog as it was typed.
TEST_F(LyrsfcLevel2Test, APropertiesCommentKeepsTheCodePage) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode* code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(AddBlock(code, {"", "caféΩ €", "ST", "N"}), plat::codepage::QRefusalMessage(U'Ω'));
    TypeCode(code, {"Pump := FALSE;"});
    ASSERT_TRUE(Document()->OnSaveDocument(path_));
    const std::string saved = zamtest::ReadText(path_);
    EXPECT_NE(saved.find("(*caf\xE9 \x80*)"), std::string::npos) << saved;

    ASSERT_TRUE(Document()->ReadChart());
    EXPECT_EQ(Document()->ComposeText(), saved);
    code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlockCount(), 1);
    Level2DialogAnswer answer({"", "", "", ""});
    QTest::mouseDClick(list, Qt::LeftButton, {}, list->GetButtonRect(0).center());
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.shownComment, QString::fromUtf8("café €"));
    EXPECT_TRUE(answer.tip.isEmpty());
}

// The properties dialog's checks: a taken name gets the first free number
// (Lamp and LAMP1 taken: lamp2), the own name in other letters is no
// clash, "_x" and an empty child-chart name are refused, Boo drops the
// pulse qualifiers and ST brings them back, a transition offers ST and LD
// without qualifiers, a new block starts with P1.
TEST_F(LyrsfcLevel2Test, PropertiesDialogChecksItsEntries) {
    ASSERT_NE(Open(), nullptr);
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (auto* step = dynamic_cast<Lyrsf_CStep*>(e); step && step->GetName() == "S2") {
            step->AddActionRow("Lamp", 0, "", "N");
            step->AddActionRow("LAMP1", 0, "", "N");
        }
    const auto items = [](QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
    };
    {
        Lyrsf_CPropertiesDlg dialog(Frame(), Document(), 1);
        dialog.Fill();
        EXPECT_EQ(dialog.QualifierCombo()->currentText(), QStringLiteral("P1"));
        EXPECT_EQ(items(dialog.TypeCombo()), (QStringList{"Boo", "IL", "LD", "SFC Child", "ST"}));
        EXPECT_EQ(dialog.TypeCombo()->currentText(), QStringLiteral("ST"));
        dialog.NameEdit()->setText(QStringLiteral("lamp"));
        messages_.Clear();
        dialog.accept();
        EXPECT_FALSE(dialog.IsAccepted());
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("lamp2"));
        EXPECT_TRUE(Shown("Action name already exists."));
        dialog.NameEdit()->setText(QStringLiteral("_x"));
        messages_.Clear();
        dialog.accept();
        EXPECT_FALSE(dialog.IsAccepted());
        EXPECT_TRUE(Shown("Action name can't begin with '_' char."));
        {
            // Boo asks the variable selector for the name; cancelled, the
            // name stays.
            Level2SelectorAnswer selector{QString()};
            dialog.TypeCombo()->setCurrentText(QStringLiteral("Boo"));
            EXPECT_TRUE(selector.answered);
            EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("_x"));
        }
        EXPECT_EQ(items(dialog.QualifierCombo()), (QStringList{"N", "R", "S"}));
        // The selected P1 went with the pulses: the first entry is taken.
        EXPECT_EQ(dialog.QualifierCombo()->currentText(), QStringLiteral("N"));
        dialog.TypeCombo()->setCurrentText(QStringLiteral("SFC Child"));
        dialog.NameEdit()->clear();
        messages_.Clear();
        dialog.accept();
        EXPECT_FALSE(dialog.IsAccepted());
        EXPECT_TRUE(Shown("Action Block name of Boo or SFC Child can't be empty"));
        dialog.TypeCombo()->setCurrentText(QStringLiteral("ST"));
        EXPECT_EQ(items(dialog.QualifierCombo()), (QStringList{"N", "P0", "P1", "R", "S"}));
    }
    {
        // Renaming Lamp to LAMP is no clash; changing its type asks first
        // (No: nothing applied).
        Lyrsf_CPropertiesDlg dialog(Frame(), Document(), 1);
        dialog.SetName("Lamp");
        dialog.SetInitialType("ST");
        dialog.SetInitialQualifier("N");
        dialog.Fill();
        dialog.NameEdit()->setText(QStringLiteral("LAMP"));
        dialog.accept();
        EXPECT_TRUE(dialog.IsAccepted());
        EXPECT_EQ(dialog.GetName(), "LAMP");
        Lyrsf_CPropertiesDlg changed(Frame(), Document(), 1);
        changed.SetName("Lamp");
        changed.SetInitialType("ST");
        changed.SetInitialQualifier("N");
        changed.Fill();
        changed.TypeCombo()->setCurrentText(QStringLiteral("IL"));
        messages_.ScriptAnswers({um::IDNO});
        changed.accept();
        EXPECT_FALSE(changed.IsAccepted());
        EXPECT_TRUE(Shown("Type of action block has changed.\nDelete all data from this action block?"));
    }
    {
        Lyrsf_CPropertiesDlg dialog(Frame(), Document(), 2);
        dialog.Fill();
        EXPECT_EQ(items(dialog.TypeCombo()), (QStringList{"LD", "ST"}));
        EXPECT_FALSE(dialog.QualifierCombo()->isEnabled());
    }
}

// Buttons of the block list (24 pixels high under the 16-pixel caption):
// with 3 blocks all show and no arrow; with 6 and the fourth current, the
// one before and the one after it show, with both arrows.
TEST_F(LyrsfcLevel2Test, BlockListShowsTheNeighboursOfTheCurrentBlock) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode code(Document(), nullptr);
    COutlookStyleView* list = ListOfThreeBlocks(code);
    EXPECT_EQ(list->GetCurrentBlock(), 0);
    EXPECT_EQ(list->GetHiddenAbove() + list->GetHiddenBelow(), 0);
    // Block 0 at the top (16 to 39), blocks 1 and 2 at the bottom (height 400).
    EXPECT_EQ(list->GetButtonRect(0), QRect(QPoint(0, 16), QPoint(299, 39)));
    EXPECT_EQ(list->GetButtonRect(2), QRect(QPoint(0, 375), QPoint(299, 398)));
    EXPECT_EQ(list->GetButtonRect(1), QRect(QPoint(0, 351), QPoint(299, 374)));
    EXPECT_EQ(list->GetViewRect(0), QRect(QPoint(0, 40), QPoint(299, 351)));
    for (int i = 3; i < 6; ++i) list->AddBlock("N\tST\t\tA" + std::to_string(i), "ST", new QWidget);
    list->SetCurrentBlock(3);
    EXPECT_EQ(list->GetHiddenAbove(), 2);
    EXPECT_EQ(list->GetHiddenBelow(), 1);
    for (int i : {0, 1, 5}) EXPECT_TRUE(list->GetButtonRect(i).isNull()) << i;
    // Under the 12-pixel arrow: block 2 at 28, the current block 3 at 52.
    EXPECT_EQ(list->GetButtonRect(2), QRect(QPoint(0, 28), QPoint(299, 51)));
    EXPECT_EQ(list->GetButtonRect(3), QRect(QPoint(0, 52), QPoint(299, 75)));
    EXPECT_EQ(list->GetButtonRect(4), QRect(QPoint(0, 363), QPoint(299, 386)));
    EXPECT_EQ(list->HitTest({5, 20}), COutlookStyleView::kItemUp);
    EXPECT_EQ(list->HitTest({5, 395}), COutlookStyleView::kItemDown);
    // Deleting the last block while it is current makes the one before it current.
    list->SetCurrentBlock(5);
    list->DeleteBlock(5);
    EXPECT_EQ(list->GetCurrentBlock(), 4);
}

// The block buttons under the mouse: hot (64) while the mouse is over one,
// pressed (32) while the button is down on it, hot again for the pressed
// one when the mouse moves off it with the button held, normal (16) for
// the others and once the mouse left every button.
TEST_F(LyrsfcLevel2Test, BlockButtonsShowHotAndPressedStates) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode code(Document(), nullptr);
    COutlookStyleView* list = ListOfThreeBlocks(code);
    const QPoint on0 = list->GetButtonRect(0).center();
    const QPoint on1 = list->GetButtonRect(1).center();
    const QPoint off = list->GetViewRect(0).center();
    const auto styles = [&] { return std::vector<int>{list->ItemStyle(0), list->ItemStyle(1), list->ItemStyle(2)}; };
    using S = std::vector<int>;
    const auto move = [list](const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), list->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(list, &e);
    };
    move(on1, Qt::NoButton);
    EXPECT_EQ(styles(), (S{16, 64, 16}));
    QTest::mousePress(list, Qt::LeftButton, {}, on1);
    EXPECT_EQ(styles(), (S{16, 32, 16}));
    EXPECT_EQ(list->GetCurrentBlock(), 1);
    QImage shot = list->grab().toImage();
    shot.save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/lyrsfc-level2-pressed-button.png"));
    // The pressed face is the button-shadow colour, the others the face.
    EXPECT_EQ(shot.pixelColor(on1 + QPoint(0, 6)).rgb(), list->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(shot.pixelColor(on0 + QPoint(0, 6)).rgb(), list->palette().color(QPalette::Button).rgb());
    move(on0, Qt::LeftButton);
    EXPECT_EQ(styles(), (S{16, 64, 16}));
    QTest::mouseRelease(list, Qt::LeftButton, {}, on0);
    move(off, Qt::NoButton);
    EXPECT_EQ(styles(), (S{16, 16, 16}));
}

// A cell given the tabbed drop-down (control 289) edits with it, and its
// list opens 200 pixels taller than a plain drop-down's with the same
// entries.
TEST_F(LyrsfcLevel2Test, TallDropDownCellOpensItsListTaller) {
    ASSERT_NE(Open(), nullptr);
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S1", 400, 300);
    ASSERT_NE(grid, nullptr);
    Lyrsf_CParam::Cell& cell = grid->Model()->Param().CellAt(1, 1);
    cell.control = Lyrsf_CParam::CELL_CMBB;
    cell.choices = "N\nS\nR";
    cell.value = "N";
    grid->setCurrentIndex(grid->Model()->index(0, 0));
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* tall = qobject_cast<Lyrsf_CGXEdCBB*>(QApplication::focusWidget());
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->count(), 3);
    QComboBox plain;
    plain.addItems({QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("R")});
    plain.resize(tall->size());
    plain.show();
    plain.showPopup();
    const int plainHeight = plain.view()->window()->height();
    plain.hidePopup();
    tall->showPopup();
    EXPECT_EQ(tall->view()->window()->height(), plainHeight + 200);
    tall->hidePopup();
}

// Whole word: a letter or digit next to either end prevents the match, an
// underscore does not; without match case abc finds ABC.
TEST(LyrsfcLevel2Text, FindMatchesAndReplacesWords) {
    const struct {
        const char* text;
        const char* pattern;
        bool matchCase, wholeWord, found;
    } cases[] = {
        {"X := ABC;", "ABC", true, true, true},   {"X := ABCD;", "ABC", true, true, false},
        {"ZABC", "ABC", true, true, false},       {"0ABC", "ABC", true, true, false},
        {"ABC9", "ABC", true, true, false},       {"aABC", "ABC", true, true, false},
        {"ABCz", "ABC", true, true, false},       {"_ABC_", "ABC", true, true, true},
        {"ABCD ABC", "ABC", true, true, true},    {"X := ABC;", "abc", false, false, true},
        {"X := ABC;", "abc", true, false, false}, {"ABCD", "ABC", true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lyrsf_CLevel2Find::MatchText(c.text, c.pattern, c.matchCase, c.wholeWord), c.found)
            << c.text << " / " << c.pattern;
    EXPECT_EQ(Lyrsf_CLevel2Find::ReplaceEvery("Pump := Pumps OR pump;", "pump", "Valve", false, true),
              "Valve := Pumps OR Valve;");
    EXPECT_EQ(Lyrsf_CLevel2Find::ReplaceEvery("aXa xa", "a", "bb", true, false), "bbXbb xbb");
}

// Find Next starts with the element after the current one in reading
// order (S1, T1, S2) and shows the section it found; Replace All changes
// every section of the chart; an empty pattern changes nothing.
TEST_F(LyrsfcLevel2Test, FindNextAndReplaceAllWalkTheChart) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CElt* s1 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "S1") s1 = e;
    Lyrsf_CVwCode code(Document(), nullptr);
    code.resize(300, 300);
    code.show();
    EXPECT_TRUE(Lyrsf_CLevel2Find::FindNext(*Document(), code, s1, "level", false, false, true));
    EXPECT_EQ(code.GetCaption(), "T1");
    EXPECT_FALSE(Lyrsf_CLevel2Find::FindNext(*Document(), code, s1, "Pump", true, true, false));
    ASSERT_TRUE(Lyrsf_CLevel2Find::FindNext(*Document(), code, s1, "Pump", true, true, true));
    EXPECT_EQ(code.GetCaption(), "S1");
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(code.GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetSelectedText(), QStringLiteral("Pump"));
    EXPECT_EQ(Lyrsf_CLevel2Find::FindReplace(*Document(), "", "x", true, false), 0);
    EXPECT_EQ(Lyrsf_CLevel2Find::FindReplace(*Document(), "pump", "Valve", false, true), 1);
    EXPECT_EQ(Lyrsf_CLevel2Find::FindReplace(*Document(), "80", "90", true, true), 1);
    EXPECT_TRUE(Document()->IsModified());
    const std::string chart = Document()->ComposeText();
    EXPECT_NE(chart.find("#info= ST\r\nValve := TRUE;\r\n#end_info"), std::string::npos) << chart;
    EXPECT_NE(chart.find("#info= ST\r\nLevel > 90\r\n#end_info"), std::string::npos) << chart;
    // The code view shows S1 again, with the replaced text.
    EXPECT_EQ(code.GetCaption(), "S1");
    text = qobject_cast<Lyrsfc_CRichEditColor*>(code.GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Valve := TRUE;\n"));
}

// Double-click word selection: identifiers with "_" are taken whole,
// trailing blanks are dropped.
TEST_F(LyrsfcLevel2Test, TextViewSelectsWordsWithUnderscores) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode code(Document(), nullptr);
    Lyrsfc_CRichEditColor text(&code, nullptr);
    text.setPlainText(QStringLiteral("X := Motor_On_1 + B  ;"));
    const auto select = [&](int from, int to) {
        QTextCursor c = text.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        text.setTextCursor(c);
        text.SelectWord();
        return text.GetSelectedText();
    };
    EXPECT_EQ(select(11, 13), QStringLiteral("Motor_On_1"));  // "On"
    EXPECT_EQ(select(10, 11), QStringLiteral("Motor_On_1"));  // a lone "_"
    EXPECT_EQ(select(18, 21), QStringLiteral("B"));          // "B" and its blanks
    // A line end met while widening leaves that side where it was: the
    // selection stays "On".
    text.setPlainText(QStringLiteral("a\nMotor_On x"));
    EXPECT_EQ(select(8, 10), QStringLiteral("On"));
}

// The chart takes its look from the user options. The test options module
// answers option n with the colour 0x00FF0000 | n (0x00BBGGRR): the chart's
// background (option 45) is then (0x2D, 0, 0xFF) and the fill of its boxes
// (option 61) (0x3D, 0, 0xFF), in both chart views, and the names take the
// chart font of the options; read again, the options reach the views
// already open.
TEST_F(LyrsfcLevel2Test, ChartTakesTheBackgroundAndBoxColoursOfTheOptions) {
    install_->Env().Set("VELMORA_MODULE_PATH", LYRSFC_TEST_OPT_DIR);
    ASSERT_NE(Open(), nullptr);
    const auto pixel = [this](int x, int y) {
        QApplication::processEvents();
        const Lyrsf_Point o = Document()->GetContext().GetViewportOrigin();
        const Lyrsf_Point s = Document()->GetContext().GetScale();
        return view_->grab().toImage().pixelColor(x * s.x + o.x, y * s.y + o.y);
    };
    const QColor background(0x2D, 0, 0xFF);
    const QColor fill(0x3D, 0, 0xFF);
    const auto check = [&] {
        // Left of S1 (48, 12) nothing is drawn; the middle of its first box.
        EXPECT_EQ(pixel(20, 30), background);
        EXPECT_EQ(pixel(56, 18), fill);
        Lyrsf_CView* second = Frame()->findChild<Lyrsf_CChildFrame*>()->GetSecondChartView();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetBackgroundColour(), 0x00FF002Du);
        EXPECT_EQ(second->GetGridColour(), 0x808080u);
    };
    check();
    // The names are written in the chart font: option 43 is its face, option
    // 57 its size in tenths of a point (577: 57.7 points).
    EXPECT_EQ(view_->GetChartFont().family(), QStringLiteral("option43"));
    EXPECT_DOUBLE_EQ(view_->GetChartFont().pointSizeF(), 57.7);
    Screenshot("lyrsfc-chart-option-colours.png");
    view_->SetBackgroundColours(0x808080, 0xFFFFFF);
    view_->SetDrawColours(0, 0);
    view_->SetChartFont("Serif", 90);
    app_->ReloadOptions();
    check();
    EXPECT_EQ(view_->GetChartFont().family(), QStringLiteral("option43"));
}

// Text blocks take their fonts and backgrounds from the user options: the
// ST font is options 17 (face), 18 (points) and 19 (bold), the IL font 22,
// 23 and 24, the backgrounds options 21 (ST) and 26 (IL). The stand-in
// options module answers option n with the face "option<n>", n x 10 + 7
// points, bold for an odd n and the colour 0x00FF0000 | n (0x00BBGGRR).
// The caption strip shows the active colours while the focus is inside the
// code view and keeps the active background, with the inactive text, when
// the chart takes the focus (the view stays the document's active one).
TEST_F(LyrsfcLevel2Test, TextBlocksTakeTheOptionFontsAndTheCaptionFollowsTheFocus) {
    install_->Env().Set("VELMORA_MODULE_PATH", LYRSFC_TEST_OPT_DIR);
    Lyrsfc_CRichEditColor* st = OpenS1Text();
    ASSERT_NE(st, nullptr);
    Lyrsf_CVwCode* code = Frame()->findChild<Lyrsf_CChildFrame*>()->GetCodeView(0);
    AddBlock(code, {"", "", "IL", "N"});
    auto* il = qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(1).view);
    ASSERT_NE(il, nullptr);
    struct Case {
        Lyrsfc_CRichEditColor* view;
        const char* face;
        int points;
        bool bold;
        QColor background;
    };
    const auto check = [](const Case& c) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(c.view->font().family(), QLatin1String(c.face));
        EXPECT_EQ(c.view->font().pointSize(), c.points);
        EXPECT_EQ(c.view->font().bold(), c.bold);
        EXPECT_EQ(c.view->palette().color(QPalette::Base), c.background);
        using F = CBaseRichEditColor;
        EXPECT_EQ(c.view->CharFormat(F::kDefault).font().family(), QLatin1String(c.face));
        EXPECT_EQ(c.view->CharFormat(F::kDefault).foreground().color(), QColor(0, 0, 0));
        EXPECT_EQ(c.view->CharFormat(F::kKeyword).foreground().color(), QColor(255, 0, 255));
        EXPECT_EQ(c.view->CharFormat(F::kComment).foreground().color(), QColor(0, 128, 0));
        EXPECT_EQ(c.view->CharFormat(F::kNumber).foreground().color(), QColor(128, 64, 0));
        EXPECT_EQ(c.view->CharFormat(F::kString).foreground().color(), QColor(128, 64, 0));
        EXPECT_EQ(c.view->CharFormat(F::kString).font().pointSize(), c.points);
    };
    const Case stCase{st, "option17", 187, true, QColor(0x15, 0, 0xFF)};
    const Case ilCase{il, "option22", 237, false, QColor(0x1A, 0, 0xFF)};
    check(stCase);
    check(ilCase);
    // Read again, the options reach the blocks already shown.
    st->setFont(QFont(QStringLiteral("Serif"), 9));
    app_->ReloadOptions();
    check(stCase);
    // The IL block made ST by its properties takes the ST font.
    Level2DialogAnswer answer({"", "", "ST", "N"});
    code->GetBlockList()->ShowProperties(1);
    ASSERT_TRUE(answer.answered);
    check({il, "option17", 187, true, QColor(0x15, 0, 0xFF)});

    const QPalette& colours = code->palette();
    QApplication::setActiveWindow(Frame());
    code->GetBlockList()->SetCurrentBlock(0);
    st->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Document()->GetActiveCodeView(), code);
    EXPECT_EQ(code->GetCaptionColor(), colours.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(code->GetCaptionTextColor(), colours.color(QPalette::Active, QPalette::HighlightedText));
    view_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(code->GetCaptionColor(), colours.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(code->GetCaptionTextColor(), colours.color(QPalette::Window));
    Screenshot("lyrsfc-level2-fonts.png");
}

// The focus leaving a grid takes a current header cell to the code cell
// below it; a dialog opened from the grid, which takes the focus away for
// a while, leaves the current cell where it was.
TEST_F(LyrsfcLevel2Test, GridLeftMovesTheCurrentCellToTheCode) {
    ASSERT_NE(Open(), nullptr);
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S1", 400, 300);
    ASSERT_NE(grid, nullptr);
    const QModelIndex name = grid->Model()->index(0, 2);
    grid->setCurrentIndex(name);
    QDialog dialog(grid.get());
    auto* field = new QLineEdit(&dialog);
    bool focused = false;
    QModelIndex during;
    std::function<void(int)> poll = [&](int left) {
        if (QApplication::focusWidget() == field || !left) {
            focused = QApplication::focusWidget() == field;
            during = grid->currentIndex();
            dialog.accept();
            return;
        }
        QTimer::singleShot(5, [&poll, left] { poll(left - 1); });
    };
    QTimer::singleShot(0, [&poll] { poll(400); });
    dialog.exec();
    EXPECT_TRUE(focused);
    EXPECT_EQ(during, name);
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex(), name);
    // The chart takes the focus: block A1's code cell (row 2, column 1).
    QApplication::setActiveWindow(Frame());
    view_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex(), grid->Model()->index(1, 0));
}

// A name refused in a grid of its own keeps its cell current and its edit
// open, showing what the check left: the free name proposed, the text as
// typed, or the stored name. While the text shown is still refused, Tab, a
// click on another cell and the focus going to another window do not leave
// the cell; a good name then is taken.
TEST_F(LyrsfcLevel2Test, ARefusedNameKeepsItsCellCurrentAndItsEditOpen) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "", "N");
    struct RefusalCase {
        const char* element;
        int column;  // of the name cell
        const char* typed;
        const char* message;  // nullptr: the name check's own
        const char* shown;
        bool shownRefused;  // the text shown is refused again
        const char* good;
    };
    const RefusalCase cases[] = {
        {"S2", 2, "A1", "Action name already exists.", "A11", false, "A11"},
        {"S2", 2, "xxx", "Please enter an Exact value", "xxx", true, "Fill2"},
        {"S2", 2, "1x", nullptr, "1x", true, "Fill3"},
        {"T1", 1, "1x", nullptr, "T1", false, "T1"},
        {"T1", 1, "", "The name is empty!", "T1", false, "T5"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.typed);
        std::unique_ptr<Lyrsf_CCodeWnd> grid;
        if (c.element[0] == 'S') grid = GridOf<Lyrsf_CStepCodeWnd>(c.element, 400, 200);
        else grid = GridOf<Lyrsf_CTransCodeWnd>(c.element, 400, 200);
        ASSERT_NE(grid, nullptr);
        const QModelIndex cell = grid->Model()->index(0, c.column);
        const std::string stored = grid->Model()->Param().GetBlockName(1);
        messages_.Clear();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(messages_.Entries().empty());
        if (c.message) EXPECT_TRUE(Shown(c.message));
        const auto stillOpen = [&](const char* after) {
            QApplication::processEvents();
            EXPECT_TRUE(grid->IsEditing()) << after;
            EXPECT_EQ(grid->currentIndex(), cell) << after;
            EXPECT_EQ(grid->window()->focusWidget(), edit) << after;
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << after;
            EXPECT_EQ(grid->Model()->Param().GetBlockName(1), stored) << after;
        };
        stillOpen("Enter");
        if (grid->window()->focusWidget() != edit) continue;
        if (c.shownRefused) {
            QTest::keyClick(edit, Qt::Key_Tab);
            stillOpen("Tab");
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->Model()->index(0, 0)).center());
            stillOpen("a click on another cell");
            EXPECT_TRUE(grid->selectionModel()->isSelected(cell));
            QApplication::setActiveWindow(Frame());
            view_->setFocus();
            stillOpen("the chart window active");
            if (std::string(c.typed) == "xxx")
                grid->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/lyrsfc-level2-refused-name.png"));
            QApplication::setActiveWindow(grid->window());
            edit->setFocus();
        }
        // A good name is taken and the edit goes.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.good));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(grid->Model()->Param().GetBlockName(1), c.good);
    }
}

// A comment given to a block's own name keeps the name: only another
// block's name is taken.
TEST_F(LyrsfcLevel2Test, ACommentAddedToABlocksOwnNameKeepsTheName) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "", "N");
    std::unique_ptr<Lyrsf_CCodeWnd> grid = GridOf<Lyrsf_CStepCodeWnd>("S2", 400, 200);
    ASSERT_NE(grid, nullptr);
    messages_.Clear();
    grid->setCurrentIndex(grid->Model()->index(0, 2));
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("b1 (* pump *)"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(messages_.Entries().empty());
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->Model()->Param().GetBlockName(1), "b1 (* pump *)");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    grid->grab().save(QString::fromStdString((folder / "lyrsfc-level2-own-name-comment.png").string()));
}

// Going to a line of a block whose code cell is neither a code edit nor an
// LD cell (an LD block in a grid that hosts no LD control) leaves no cell
// current: the hidden row above the first block.
TEST_F(LyrsfcLevel2Test, GoingToALineOfAnotherKindOfCellLeavesNoCellCurrent) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "a\nb", "N");
    s2->AddActionRow("L2", 3, "BOF EOF", "N");
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S2", 300, 100);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(s2->GetParam().GetCell(4, 1)->control, Lyrsf_CParam::CELL_LD);
    grid->GoToBlockLine(1, 0, 2);
    EXPECT_EQ(grid->currentIndex(), grid->Model()->index(1, 0));
    grid->GoToBlockLine(2, 0, 1);
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
}

// Replacing in a step grid: mode 0 needs an open edit; a single replace
// goes to the current block's code cell and replaces its first occurrence
// there (case as asked); Replace All takes every name cell, then each code
// cell holding the text, except one of 1024 characters or more, asking
// after each whether to go on.
TEST_F(LyrsfcLevel2Test, StepGridReplacesTextInItsCells) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    const std::string longCode = std::string(1030, ' ') + "Pump";
    s2->AddActionRow("Pump", 0, "Pump := Pump OR Go;", "N");
    s2->AddActionRow("Fill", 0, "x := pump; y := pump;", "N");
    s2->AddActionRow("Keep", 0, longCode, "N");
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S2", 400, 300);
    ASSERT_NE(grid, nullptr);
    const auto model = [&](int row, int column) { return grid->Model()->index(row, column); };
    EXPECT_EQ(grid->ReplaceText("pump", "Motor", {}, 0, false, false, true), 0);
    grid->setCurrentIndex(model(2, 2));
    EXPECT_EQ(grid->ReplaceText("PUMP", "Motor", {}, 1, false, false, true), 1);
    EXPECT_EQ(grid->currentIndex(), model(3, 0));
    EXPECT_EQ(s2->GetParam().GetCode(3), "x := Motor; y := pump;");
    grid->setCurrentIndex(model(0, 0));
    EXPECT_EQ(grid->ReplaceText("PUMP", "Motor", {}, 1, false, true, true), 0);
    EXPECT_EQ(grid->currentIndex(), model(1, 0));
    EXPECT_EQ(s2->GetParam().GetCode(1), "Pump := Pump OR Go;");

    int asked = 0;
    EXPECT_EQ(grid->ReplaceText("pump", "Motor", [&] { return ++asked < 2; }, 1, true, false, true), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s2->GetParam().GetBlockName(1), "Motor");
    EXPECT_EQ(s2->GetParam().GetCode(1), "Motor := Motor OR Go;");
    EXPECT_EQ(s2->GetParam().GetCode(3), "x := Motor; y := Motor;");
    EXPECT_EQ(grid->currentIndex(), model(3, 0));
    EXPECT_EQ(s2->GetParam().GetCode(5), longCode);
    EXPECT_TRUE(Document()->IsModified());
    // Nothing left but the long code: the walk passes the last row.
    asked = 0;
    EXPECT_EQ(grid->ReplaceText("pump", "Motor", [&] { return ++asked > 0; }, 1, true, false, true), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s2->GetParam().GetCode(5), longCode);
}

// Enter on the rung comment of an LD cell opens the rung comment dialog on
// the comment's text: Cancel leaves the rung and the chart as they were, OK
// writes the text typed and marks the chart modified.
TEST_F(LyrsfcLevel2Test, LdRungCommentIsEditedInItsDialog) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_NE(cell->InsertComment(), 0);
    const auto selected = [&] {
        _EltRef ref;
        const int32_t kind = cell->GetSelectedElementRef(&ref);
        return std::pair<int32_t, std::string>(kind, ref.text);
    };
    // The control's own first text of a new comment.
    const std::string first = selected().second;
    ASSERT_EQ(selected().first, nak_kind::kRungComment);
    ASSERT_FALSE(first.empty());
    struct Case {
        bool ok;
        std::string shown, typed, after;
        bool modified;
    };
    for (const Case& c : {Case{false, first, "ignored", first, false},
                          Case{true, first, "Fill the tank", "Fill the tank", true}}) {
        Document()->SetModifiedFlag(false);
        std::string shown;
        bool answered = false;
        std::function<void()> poll = [&] {
            auto* dialog = qobject_cast<Vek_CDlgRungComment*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(5, poll);
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>();
            shown = edit->text().toStdString();
            edit->setText(QString::fromStdString(c.typed));
            if (c.ok) dialog->accept();
            else dialog->reject();
            answered = true;
        };
        QTimer::singleShot(0, poll);
        QTest::keyClick(cell, Qt::Key_Return);
        ASSERT_TRUE(answered) << c.typed;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(selected(), (std::pair<int32_t, std::string>(nak_kind::kRungComment, c.after)));
        EXPECT_EQ(Document()->IsModified(), c.modified) << c.typed;
    }
}

// The find and replace dialog's requests on the chart's level-2 code: Find
// Next reaches the LD action of S2 from S1 and selects the contact named
// Drain in its cell; Replace changes the first match in that contact's
// variable (case ignored, not whole word); a second Replace finds nothing
// there; Replace All with an empty text changes nothing.
TEST_F(LyrsfcLevel2Test, FindRequestsReachTheLdCell) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    NakRect drain, lamp;
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("Drain"), 1);
    cell->GetSel(&drain);
    QTest::keyClick(cell, Qt::Key_F5);
    ASSERT_EQ(cell->SetSelectedVariable("Lamp"), 1);
    cell->GetSel(&lamp);
    ASSERT_NE(drain, lamp);
    // The chart's current element is S1: the walk goes T1, S2.
    Lyrsf_CElt* s1 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "S1") s1 = e;
    ASSERT_NE(s1, nullptr);
    Document()->GetContext().SelectList({s1});
    Document()->SetModifiedFlag(false);
    const auto at = [&](const NakRect& where) {
        _EltRef ref;
        cell->GetProg().GetRef(where, &ref);
        return ref.text;
    };
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "drain", "", false, true, true), 1);
    EXPECT_EQ(code->GetCaption(), "S2");
    NakRect selected;
    cell->GetSel(&selected);
    EXPECT_EQ(selected, drain);
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_REPLACE, "RAIN", "ump", false, false, true), 1);
    EXPECT_EQ(at(drain), "Dump");
    EXPECT_EQ(at(lamp), "Lamp");
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_REPLACE, "RAIN", "ump", false, false, true), 1);
    EXPECT_EQ(at(drain), "Dump");
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_REPLACE_ALL, "", "x", true, false, true), 0);
    EXPECT_EQ(at(drain), "Dump");
    EXPECT_EQ(at(lamp), "Lamp");
}

// Find Next inside the section it works in goes from match to match; a
// Replace there changes the selected match only. A walk that comes to a
// section afresh matches its whole text, and Replace then changes every
// match of that section.
TEST_F(LyrsfcLevel2Test, FindNextWalksASectionAndReplaceFollowsTheHit) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CElt* s1 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "S1") s1 = e;
    ASSERT_NE(s1, nullptr);
    Lyrsf_CVwCode code(Document(), nullptr);
    code.resize(300, 300);
    code.show();
    code.SetElement(s1);
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(code.GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    text->setPlainText(QStringLiteral("Pump := Pump AND pump;"));
    const auto selection = [&] {
        const QTextCursor c = text->textCursor();
        return std::pair<int, int>(c.selectionStart(), c.selectionEnd());
    };
    // Without case, whole words: the three matches one after the other.
    for (const std::pair<int, int>& expected : {std::pair<int, int>{0, 4}, {8, 12}, {17, 21}}) {
        ASSERT_TRUE(Lyrsf_CLevel2Find::FindNext(*Document(), code, s1, "pump", false, true, true, true));
        EXPECT_EQ(selection(), expected);
    }
    EXPECT_TRUE(Lyrsf_CLevel2Find::ReplaceCurrent(*Document(), code, "pump", "Valve", false, true));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Pump := Pump AND Valve;"));
    // From the chart's current element S1 the walk goes T1, S2 and comes
    // to S1's section afresh.
    ASSERT_TRUE(Lyrsf_CLevel2Find::FindNext(*Document(), code, s1, "pump", false, true, true, false));
    EXPECT_EQ(code.GetCaption(), "S1");
    EXPECT_TRUE(Document()->m_findState.wholeSection);
    EXPECT_TRUE(Lyrsf_CLevel2Find::ReplaceCurrent(*Document(), code, "pump", "Motor", false, true));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Motor := Motor AND Valve;"));
    EXPECT_FALSE(Document()->m_findState.wholeSection);
}

// A chart whose code was never opened: the find request opens the level-2
// column on the element that holds the text, the match selected; past the
// last match the request finds nothing until the start option brings it
// back to the first.
TEST_F(LyrsfcLevel2Test, FindOpensTheCodeOfAChartWhoseCodeWasNeverShown) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Document()->GetCodeViews().empty());
    // A replace with no code shown replaces nothing and is answered 1.
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_REPLACE, "pump", "x", false, true, false), 1);
    EXPECT_FALSE(Document()->IsModified());
    ASSERT_TRUE(Document()->GetCodeViews().empty());
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "pump", "", false, true, false), 1);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    Lyrsf_CVwCode* code = frame->GetCodeView(0);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->isVisible());
    EXPECT_EQ(code->GetCaption(), "S1");
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetSelectedText(), QStringLiteral("Pump"));
    EXPECT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "pump", "", false, true, false), 0);
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "pump", "", false, true, true), 1);
    EXPECT_EQ(text->textCursor().selectionStart(), 0);
    EXPECT_EQ(text->GetSelectedText(), QStringLiteral("Pump"));
    Screenshot("lyrsfc-find-opens-the-code.png");
}

// The start option begins at the chart's first element again, also while
// the code view stands on a later match: "e" is found in S1's TRUE, then in
// T1's Level, and from the start in S1's TRUE once more.
TEST_F(LyrsfcLevel2Test, FindFromTheStartBeginsAtTheChartsFirstElement) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "e", "", false, false, false), 1);
    Lyrsf_CVwCode* code = Frame()->findChild<Lyrsf_CChildFrame*>()->GetCodeView(0);
    ASSERT_NE(code, nullptr);
    const auto selected = [&] {
        auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(code->GetBlockList()->GetBlock(0).view);
        const QTextCursor c = text ? text->textCursor() : QTextCursor();
        return std::tuple(code->GetCaption(), c.selectionStart(), c.selectedText());
    };
    EXPECT_EQ(selected(), std::tuple(std::string("S1"), 11, QStringLiteral("E")));
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "e", "", false, false, false), 1);
    EXPECT_EQ(selected(), std::tuple(std::string("T1"), 1, QStringLiteral("e")));
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "e", "", false, false, true), 1);
    EXPECT_EQ(selected(), std::tuple(std::string("S1"), 11, QStringLiteral("E")));
    Screenshot("lyrsfc-find-from-the-start.png");
}

// A find request naming a chart open behind another one while the editor's
// window is minimised: the window comes back, the chart named is searched
// and its match selected; the chart in front is left as it was.
TEST_F(LyrsfcLevel2Test, AFindForAChartOfAMinimisedWindowShowsThatChart) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CDoc* fill = Document();
    std::string text = FillSource();
    text.replace(text.find("Pump"), 4, "Valve");
    const std::string tankPath = Sample("Config1/Res1/Tank.stf");
    zamtest::WriteText(tankPath, text);
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
        "RefLocalization, \"Order\") VALUES (111, 'Tank', 1, 1, 'Tank', 1, 4, 3);"
        "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (111, 2, 0);");
    Lyrsf_CDoc* tank = app_->OpenDocumentFile(tankPath);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "valve", "", false, true, false), 1);
    Frame()->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(Frame()->ShowChartForFind(path_));
    EXPECT_FALSE(Frame()->isMinimized());
    EXPECT_EQ(Document(), fill);
    ASSERT_EQ(Frame()->RunFind(QESH_MSG_FIND_NEXT, "pump", "", false, true, false), 1);
    ASSERT_EQ(fill->GetCodeViews().size(), 1u);
    auto* found = qobject_cast<Lyrsfc_CRichEditColor*>(fill->GetCodeViews().front()->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSelectedText(), QStringLiteral("Pump"));
    EXPECT_FALSE(Frame()->ShowChartForFind(Sample("Config1/Res1/Drain.stf")));
    Screenshot("lyrsfc-find-in-a-minimised-window.png");
}

// Replace All goes once round the chart from the code view's element and
// stops where it started, also when the replacement holds the pattern and
// when the start element itself holds the matches: every "e" of T1's
// condition doubled once, S1's "E" left alone (match case).
TEST_F(LyrsfcLevel2Test, ReplaceAllStopsWhereItStarted) {
    ASSERT_NE(Open(), nullptr);
    for (const char* start : {"S1", "T1", "S2"}) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(Document()->ReadChart());
        Lyrsf_CElt* first = nullptr;
        for (Lyrsf_CElt* e : Document()->GetElements())
            if (e->GetName() == start) first = e;
        ASSERT_NE(first, nullptr);
        auto code = std::make_unique<Lyrsf_CVwCode>(Document(), nullptr);
        code->resize(300, 300);
        code->show();
        code->SetElement(first);
        EXPECT_EQ(Lyrsf_CLevel2Find::FindReplace(*Document(), "e", "ee", true, false, code.get(), nullptr, true), 1);
        EXPECT_EQ(code->GetCaption(), start);
        code->SaveToElement();
        const std::string chart = Document()->ComposeText();
        EXPECT_NE(chart.find("#info= ST\r\nLeeveel > 80\r\n#end_info"), std::string::npos) << chart;
        EXPECT_NE(chart.find("#info= ST\r\nPump := TRUE;\r\n#end_info"), std::string::npos) << chart;
        const Lyrsf_CFindState& state = Document()->m_findState;
        EXPECT_FALSE(state.replaceAll || state.wrapped || state.startSeen || state.start);
    }
}

// Find / Replace (785) opens the services module's dialog on this POU with
// the text selected in the current level-2 block, over this window (its
// native id, which the workbench's program can find).
TEST_F(LyrsfcLevel2Test, FindReplaceCommandOpensTheServicesDialog) {
    Lyrsfc_CRichEditColor* text = OpenS1Text();
    ASSERT_NE(text, nullptr);
    SelectText(*text, 0, 4);
    std::vector<Lyrsf_CMainFrame::FindDialogRequest> opened;
    Lyrsf_CMainFrame::SetFindDialogOpener([&](const Lyrsf_CMainFrame::FindDialogRequest& r) {
        opened.push_back(r);
        return 1;
    });
    Frame()->RouteCommand(785);
    Lyrsf_CMainFrame::SetFindDialogOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "Pump");
    EXPECT_EQ(opened[0].project, install_->SampleProject());
    EXPECT_EQ(opened[0].configuration, "Config1");
    EXPECT_EQ(opened[0].resource, "Res1");
    EXPECT_EQ(opened[0].pou, "Fill");
    EXPECT_EQ(opened[0].scope, 3);
    EXPECT_EQ(opened[0].owner, static_cast<intptr_t>(Frame()->window()->winId()));
}

// The step grid of S2 by keys. Choosing Boo for the last block opens the
// variable selector: the variable picked becomes the name, edited with the
// variable button, the code read-only, and an empty block is appended.
// Cancelling it for that new block leaves the name empty (and no block
// appended); the button opens the selector again for the name. Back in ST
// the name is a plain edit again, and a name typed on the last block
// keeps the "Add BA" step open until the cell is left, which appends an
// empty block.
TEST_F(LyrsfcLevel2Test, BooleanActionTakesItsVariableFromTheSelector) {
    ASSERT_NE(Open(), nullptr);
    AddFillLocals();
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("", 0, "", "N");
    auto shown = GridOf<Lyrsf_CStepCodeWnd>("S2", 400, 200);
    Lyrsf_CStepCodeWnd& grid = *shown;
    // A grid of its own shows one line per block.
    EXPECT_EQ(grid.IsDetailMode(), 0);
    EXPECT_EQ(grid.rowHeight(0), 16);
    EXPECT_EQ(grid.rowHeight(1), 0);
    const Lyrsf_CParam& param = s2->GetParam();
    // The next variable selector: `name` typed and OK, or cancelled.
    bool answered = false;
    QString wanted;
    std::function<void()> poll = [&] {
        auto* dialog = dynamic_cast<Gwi_CDialogVariables*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, poll);
            return;
        }
        answered = true;
        if (wanted.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->NameBox()->clear();
        QTest::keyClicks(dialog->NameBox(), wanted);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    };
    const auto answer = [&](QString name) {
        answered = false;
        wanted = name;
        QTimer::singleShot(0, poll);
    };
    const auto waitAnswered = [&] {
        testsupport::WaitUntil([&] { return answered; }, 5000);
        QApplication::processEvents();
        return answered;
    };
    // After a modal dialog the grid's window is made active again.
    const auto edit = [&](int row, int column) {
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        grid.setCurrentIndex(grid.Model()->index(row, column));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
    };
    const auto language = [&](int block, const char* text) {
        edit(2 * block - 2, 1);
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(text)));
        QTest::keyClick(combo, Qt::Key_Return);
        // The grid follows the language once the edit is over.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    struct BooCase {
        int block;
        const char* picked;
        const char* name;
        int blocks;
    };
    for (const BooCase& c : {BooCase{1, "Pump", "Pump", 2}, BooCase{2, "", "", 2}}) {
        SCOPED_TRACE(c.block);
        answer(QString::fromLatin1(c.picked));
        language(c.block, "Boo");
        ASSERT_TRUE(waitAnswered());
        const int row = 2 * c.block - 1;
        EXPECT_EQ(param.GetBlockName(row), c.name);
        EXPECT_EQ(param.GetCell(row, 3)->control, Lyrsf_CParam::CELL_EDLG);
        EXPECT_EQ(param.GetCell(row, 3)->hint, "Action Name");
        EXPECT_TRUE(param.GetCell(row + 1, 1)->readOnly);
        EXPECT_EQ(param.GetBlockCount(), c.blocks);
    }
    // The button of the current name edit, over its rightmost 24 pixels.
    edit(2, 2);
    auto* nameEdit = qobject_cast<Lyrsf_CGXEdLg*>(QApplication::focusWidget());
    ASSERT_NE(nameEdit, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(nameEdit->GetButton()->isVisible());
    EXPECT_EQ(nameEdit->GetButton()->geometry().right(), nameEdit->rect().right());
    EXPECT_EQ(nameEdit->GetButton()->width(), 24);
    Screenshot("lyrsfc-level2-boo-button.png");
    grid.grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/lyrsfc-level2-boo-grid.png"));
    answer(QStringLiteral("Level"));
    QTest::mouseClick(nameEdit->GetButton(), Qt::LeftButton);
    QPointer<Lyrsf_CGXEdLg> open(nameEdit);
    ASSERT_TRUE(waitAnswered());
    // The edit, if it outlived the selector's focus, or else the cell.
    if (open) {
        EXPECT_EQ(open->text(), QStringLiteral("Level"));
        QTest::keyClick(open, Qt::Key_Return);
    }
    QApplication::processEvents();
    EXPECT_EQ(param.GetBlockName(3), "Level");

    // Leaving the name picked through the button appends an empty block.
    language(2, "ST");
    EXPECT_EQ(param.GetBlockCount(), 3);
    EXPECT_EQ(param.GetCell(3, 3)->control, Lyrsf_CParam::CELL_EDIT);
    EXPECT_FALSE(param.GetCell(4, 1)->readOnly);
    ASSERT_TRUE(TypeInCell(grid, 4, 2, QStringLiteral("Fill2")));
    EXPECT_EQ(param.GetBlockName(5), "Fill2");
    EXPECT_TRUE(grid.IsBlockAddedPending());
    EXPECT_EQ(grid.GetOpenTransaction(), "Add BA");
    EXPECT_EQ(param.GetBlockCount(), 3);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    EXPECT_EQ(param.GetBlockCount(), 4);
    EXPECT_FALSE(grid.IsBlockAddedPending());
    EXPECT_EQ(grid.GetOpenTransaction(), "");
    EXPECT_EQ(param.GetBlockName(7), "");
    EXPECT_EQ(param.GetQualifier(7), "N");
}

// Zoomed in, each step and transition shows its level-2 grid over its code
// box (x + w + 2, y + 2 to x + 3w - 2, y + h - 2 for a step, w 16, h 12):
// S1's grid lists its block A1 on one line and, active in the chart, shows
// it without editing it. The grid of a step deleted from the chart goes
// at once, and zoomed out every grid goes.
TEST_F(LyrsfcLevel2Test, ZoomedInChartShowsEachElementsGrid) {
    ASSERT_NE(Open(), nullptr);
    std::map<std::string, Lyrsf_CElt*> named;
    for (Lyrsf_CElt* e : Document()->GetElements()) named[e->GetName()] = e;
    ASSERT_TRUE(named.count("S1") && named.count("T1") && named.count("S2"));
    view_->repaint();
    EXPECT_EQ(view_->GetCodeWindow(named["S1"]), nullptr);
    view_->SetZoom(100);
    view_->repaint();
    QApplication::processEvents();
    const Lyrsf_Point scale = Document()->GetContext().GetScale();
    const Lyrsf_Point origin = Document()->GetContext().GetViewportOrigin();
    for (const char* name : {"S1", "T1", "S2"}) {
        SCOPED_TRACE(name);
        Lyrsf_CElt* e = named[name];
        Lyrsf_CCodeWnd* grid = view_->GetCodeWindow(e);
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_EQ(grid->parentWidget(), view_);
        const Lyrsf_Point at = e->GetPosition();
        const QRect box(QPoint((at.x + 18) * scale.x + origin.x, (at.y + 2) * scale.y + origin.y),
                        QPoint((at.x + 46) * scale.x + origin.x - 1, (at.y + 10) * scale.y + origin.y - 1));
        EXPECT_EQ(grid->geometry(), box);
        EXPECT_EQ(qobject_cast<Lyrsf_CTransCodeWnd*>(grid) != nullptr, e == named["T1"]);
    }
    auto* s1 = qobject_cast<Lyrsf_CStepCodeWnd*>(view_->GetCodeWindow(named["S1"]));
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->Model()->rowCount(), 2);
    EXPECT_EQ(s1->IsDetailMode(), 0);
    Screenshot("lyrsfc-level2-zoomed-grids.png");
    // Clicks go to the chart until it begins editing in the grid: the first
    // selects S1, the second (on the selected step's code box) activates
    // the grid. The third is the grid's: the frame shows the grid's bar
    // (kind 3, LD).
    Frame()->ShowLanguageBar(0);
    Document()->GetContext().SelectList({});
    const QPoint language = s1->visualRect(s1->Model()->index(0, 1)).center();
    QTest::mouseClick(s1->viewport(), Qt::LeftButton, {}, language);
    ASSERT_EQ(Document()->GetContext().GetSelection().size(), 1u);
    EXPECT_EQ(Document()->GetContext().GetSelection().front(), named["S1"]);
    EXPECT_FALSE(s1->IsActivatedByChart());
    QTest::mouseClick(s1->viewport(), Qt::LeftButton, {}, language);
    EXPECT_TRUE(s1->IsActivatedByChart());
    EXPECT_EQ(s1->currentIndex().column(), 0);
    QTest::mouseClick(s1->viewport(), Qt::LeftButton, {}, language);
    EXPECT_EQ(s1->currentIndex().column(), 1);
    // Active in the chart, whose view stays the active view, the grid only
    // shows the code: its headers disabled, no cell edited, no bar of its
    // own; the name stays.
    EXPECT_TRUE(s1->hasFocus());
    EXPECT_TRUE(s1->Model()->IsReadOnly());
    EXPECT_EQ(s1->GetHeadersEnabled(), 0);
    EXPECT_EQ(Frame()->GetShownLanguageBar(), 0);
    s1->edit(s1->Model()->index(0, 2));
    EXPECT_FALSE(s1->IsEditing());
    EXPECT_EQ(dynamic_cast<Lyrsf_CStep*>(named["S1"])->GetParam().GetBlockName(1), "A1");
    Screenshot("lyrsfc-level2-zoomed-grid-active.png");
    // While debugging the grids take no edit and their headers show
    // disabled; after it the grid, still active in the chart, stays so.
    ASSERT_EQ(Frame()->SetTestMode(1, 1), 1);
    EXPECT_TRUE(s1->Model()->IsReadOnly());
    EXPECT_FALSE(s1->Model()->flags(s1->Model()->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(named["S1"] && dynamic_cast<Lyrsf_CStep*>(named["S1"])->GetParam().GetCell(1, 3)->enabled);
    ASSERT_EQ(Frame()->SetTestMode(0, 0), 1);
    EXPECT_TRUE(s1->Model()->IsReadOnly());
    // The chart's own focus back: the grid is editable for the next time.
    view_->setFocus();
    s1->UpdateMode();
    EXPECT_FALSE(s1->Model()->IsReadOnly());
    EXPECT_TRUE(s1->Model()->flags(s1->Model()->index(0, 2)) & Qt::ItemIsEditable);

    Document()->GetContext().SelectList({named["S2"]});
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Delete);
    EXPECT_EQ(view_->GetCodeWindow(named["S2"]), nullptr);
    EXPECT_NE(view_->GetCodeWindow(named["S1"]), nullptr);
    view_->SetZoom(50);
    view_->repaint();
    QApplication::processEvents();
    EXPECT_EQ(view_->GetCodeWindow(named["S1"]), nullptr);
    EXPECT_EQ(view_->GetCodeWindow(named["T1"]), nullptr);
}

// Zoomed in, a transition's name stands in the lower half of its cell,
// below its bar (w 16, h 12): no ink of "T1" above the bar's row between
// the bar and the code box. Kept as artifacts/lyrsfc-transition-name.png.
TEST_F(LyrsfcLevel2Test, ZoomedInATransitionsNameStandsBelowItsBar) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CElt* t1 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "T1") t1 = e;
    ASSERT_NE(t1, nullptr);
    view_->SetZoom(100);
    view_->repaint();
    QApplication::processEvents();
    const QImage image = view_->grab().toImage();
    Screenshot("lyrsfc-transition-name.png");
    const Lyrsf_Point scale = Document()->GetContext().GetScale();
    const Lyrsf_Point origin = Document()->GetContext().GetViewportOrigin();
    const Lyrsf_Point at = t1->GetPosition();
    const int bar = (at.y + 6) * scale.y + origin.y;
    const int left = (at.x + 8 + 2) * scale.x + origin.x;
    const int right = (at.x + 16 - 2) * scale.x + origin.x;
    int inkBelow = 0, inkAbove = 0;
    for (int x = left; x < right; ++x) {
        for (int y = bar - 3 * scale.y; y < bar; ++y)
            if (qGray(image.pixel(x, y)) < 128) ++inkAbove;
        for (int y = bar + 1; y <= bar + 4 * scale.y; ++y)
            if (qGray(image.pixel(x, y)) < 128) ++inkBelow;
    }
    EXPECT_EQ(inkAbove, 0);
    EXPECT_GT(inkBelow, 0);
}

// Zoomed in, the chart's grids show their texts whole: S1's action A1
// (its new grid's first cell current, the qualifier column not widened
// by it) and T1's condition in its code box.
TEST_F(LyrsfcLevel2Test, ZoomedInGridsShowTheActionAndTheConditionWhole) {
    ASSERT_NE(Open(), nullptr);
    std::map<std::string, Lyrsf_CElt*> named;
    for (Lyrsf_CElt* e : Document()->GetElements()) named[e->GetName()] = e;
    view_->SetZoom(100);
    view_->repaint();
    QApplication::processEvents();
    const auto expectWhole = [](Lyrsf_CCodeWnd* grid, int row, int column, const char* text) {
        ASSERT_NE(grid, nullptr);
        const QModelIndex cell = grid->Model()->index(row, column);
        ASSERT_EQ(cell.data().toString().trimmed().toStdString(), text);
        const QRect rect = grid->visualRect(cell);
        // As the grid's delegate lays the cell out: on its lines, in its font.
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.font = grid->font();
        option.fontMetrics = grid->fontMetrics();
        option.rect = rect;
        const QSize wanted = grid->itemDelegate()->sizeHint(option, cell);
        EXPECT_LE(wanted.height(), rect.height())
            << text << " takes " << wanted.height() << " pixels down: \""
            << cell.data().toString().toStdString() << "\"";
        // An item's text has a focus frame's margin and a pixel either side.
        const int margins =
            (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) * 2;
        EXPECT_GE(rect.width(),
                  grid->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + margins)
            << text << " is cut";
        EXPECT_LE(rect.right(), grid->viewport()->width()) << text;
        EXPECT_GE(rect.left(), 0) << text;
    };
    auto* s1 = view_->GetCodeWindow(named["S1"]);
    expectWhole(s1, 0, 2, "A1");
    EXPECT_EQ(s1->currentIndex(), s1->Model()->index(0, 0));
    expectWhole(view_->GetCodeWindow(named["T1"]), 1, 0, "Level > 80");
    Screenshot("lyrsfc-level2-zoomed-texts-whole.png");
}

// The keys of grids of their own. In S2's grid Tab takes a name down to
// its code and Delete puts "N" into a qualifier and "ST" into a language.
// In T1's grid entering the language of a condition that has code warns;
// with its code emptied, LD gives the condition the default rung, Delete
// (back to ST) empties it again, and Tab goes from the language to the name.
TEST_F(LyrsfcLevel2Test, GridKeysAndConditionLanguage) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    auto* t1 = dynamic_cast<Lyrsf_CTrs*>(Named("T1"));
    ASSERT_TRUE(s2 && t1);
    s2->AddActionRow("B1", 2, "", "S");
    auto shownSteps = GridOf<Lyrsf_CStepCodeWnd>("S2", 300, 100);
    Lyrsf_CStepCodeWnd& steps = *shownSteps;
    const auto key = [](Lyrsf_CCodeWnd& grid, int row, int column, Qt::Key k) {
        grid.setCurrentIndex(grid.Model()->index(row, column));
        QTest::keyClick(grid.viewport(), k);
        return std::pair<int, int>(grid.currentIndex().row(), grid.currentIndex().column());
    };
    EXPECT_EQ(key(steps, 0, 2, Qt::Key_Tab), (std::pair<int, int>(1, 0)));
    EXPECT_EQ(key(steps, 0, 0, Qt::Key_Delete), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(key(steps, 0, 1, Qt::Key_Delete), (std::pair<int, int>(0, 1)));
    EXPECT_EQ(s2->GetParam().GetQualifier(1), "N");
    EXPECT_EQ(s2->GetParam().GetLanguage(1), "ST");
    // A default language for function blocks leaves this program's block;
    // the program's default takes the block while it has no code, and the
    // last one stored is what Delete gives.
    steps.SetDefaultLanguage("LD", 1);
    EXPECT_EQ(s2->GetParam().GetLanguage(1), "ST");
    steps.SetDefaultLanguage("IL", 0);
    EXPECT_EQ(s2->GetParam().GetLanguage(1), "IL");
    EXPECT_EQ(steps.currentIndex().column(), 1);
    s2->GetParam().SetCode("x", 1);
    steps.SetDefaultLanguage("ST", 0);
    EXPECT_EQ(s2->GetParam().GetLanguage(1), "IL");
    s2->GetParam().SetCode("", 1);
    s2->GetParam().CellAt(1, 2).value = "LD";
    key(steps, 0, 1, Qt::Key_Delete);
    EXPECT_EQ(s2->GetParam().GetLanguage(1), "ST");

    auto shownCondition = GridOf<Lyrsf_CTransCodeWnd>("T1", 300, 100);
    Lyrsf_CTransCodeWnd& condition = *shownCondition;
    const Lyrsf_CParam& param = t1->GetParam();
    key(condition, 0, 1, Qt::Key_Left);
    EXPECT_TRUE(Shown("Code zone must be empty to change level 2 language"));
    EXPECT_FALSE(condition.Model()->flags(condition.Model()->index(0, 0)) & Qt::ItemIsEditable);
    t1->GetParam().SetCode("", 1);
    ChooseConditionLanguage(condition, "LD");
    EXPECT_EQ(param.GetLanguage(1), "LD");
    EXPECT_EQ(param.GetCode(1), "BOF (**) SOR  [0,1]  (**) (**)  OTE  [1,0]  (**) (**) EOR [2,0]  EOF ");
    EXPECT_EQ(param.GetCell(2, 1)->control, Lyrsf_CParam::CELL_LD);
    // The rung is code: the language stays until it is emptied.
    t1->GetParam().SetCode("", 1);
    EXPECT_EQ(key(condition, 0, 0, Qt::Key_Delete), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(param.GetLanguage(1), "ST");
    EXPECT_EQ(param.GetCode(1), "");
    EXPECT_EQ(param.GetCell(2, 1)->control, Lyrsf_CParam::CELL_CODE);
    EXPECT_EQ(key(condition, 0, 0, Qt::Key_Tab), (std::pair<int, int>(0, 1)));
}

// A condition read as an LD diagram and emptied takes the grid's own
// languages: turned to ST and back to LD it holds the default rung, which
// goes to the file as rungs ("#info= RVL"), not as the diagram it was.
TEST_F(LyrsfcLevel2Test, AConditionReadAsADiagramAndChosenAgainIsWrittenAsRungs) {
    ASSERT_NE(Open(), nullptr);
    auto* t1 = dynamic_cast<Lyrsf_CTrs*>(Named("T1"));
    ASSERT_NE(t1, nullptr);
    t1->GetParam() = Lyrsf_CParam();
    t1->AddCodeRow("T1", Lyrsf_CParam::LANGUAGE_KIND_DIAGRAM, "");
    auto shown = GridOf<Lyrsf_CTransCodeWnd>("T1", 300, 100);
    Lyrsf_CTransCodeWnd& condition = *shown;
    QApplication::setActiveWindow(&condition);
    condition.setCurrentIndex(condition.Model()->index(0, 0));
    QTest::keyClick(condition.viewport(), Qt::Key_Delete);
    ASSERT_EQ(t1->GetParam().GetLanguage(1), "ST");
    ChooseConditionLanguage(condition, "LD");
    ASSERT_EQ(t1->GetParam().GetLanguage(1), "LD");
    const std::string text = Lyrsf_CChartText::WriteString(Lyrsf_CEltList{t1}, "Fill", 0);
    EXPECT_NE(text.find("#info= RVL\r\n\r\nBOF (**) SOR"), std::string::npos) << text;
}

// The block operations of S2's grid: going to a named block's line, to the
// block of header row 5 by its made-up name _S2_5, a Boolean block's code
// that cannot be reached; moving the last block up and deleting blocks down
// to the one empty block that always stays.
TEST_F(LyrsfcLevel2Test, StepGridGoesToMovesAndDeletesBlocks) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "a\nb\nc", "N");
    s2->AddActionRow("Pump", 7, "", "N");
    s2->AddActionRow("B3", 0, "x", "S");
    auto shown = GridOf<Lyrsf_CStepCodeWnd>("S2", 300, 100);
    Lyrsf_CStepCodeWnd& grid = *shown;
    const Lyrsf_CParam& param = s2->GetParam();
    grid.GoTo("B1", 0, 3);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    QPlainTextEdit* text = nullptr;
    for (QPlainTextEdit* t : grid.findChildren<QPlainTextEdit*>())
        if (t->isVisible()) text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textCursor().blockNumber(), 2);
    EXPECT_EQ(text->textCursor().positionInBlock(), 0);
    grid.setFocus();
    grid.GoTo("Pump", 0, 1);
    EXPECT_TRUE(Shown("Can Reach the line "));
    grid.GoTo("_S2_5", 0, 1);
    EXPECT_EQ(grid.currentIndex().row(), 5);
    grid.setFocus();

    grid.setCurrentIndex(grid.Model()->index(4, 2));
    EXPECT_FALSE(grid.CanMoveBlock(1));
    ASSERT_TRUE(grid.CanMoveBlock(-1));
    ASSERT_TRUE(grid.MoveBlock(-1));
    EXPECT_EQ(param.GetBlockName(3), "B3");
    EXPECT_EQ(param.GetQualifier(3), "S");
    EXPECT_EQ(param.GetCode(3), "x");
    EXPECT_EQ(param.GetBlockName(5), "Pump");
    EXPECT_EQ(param.GetLanguage(5), "Boo");
    grid.setCurrentIndex(grid.Model()->index(0, 2));
    EXPECT_FALSE(grid.CanMoveBlock(-1));
    // Deleting the current block in list mode; the last one leaves an empty one.
    ASSERT_TRUE(grid.DeleteBlock());
    EXPECT_EQ(param.GetBlockCount(), 2);
    EXPECT_EQ(param.GetBlockName(1), "B3");
    EXPECT_TRUE(grid.DeleteBlock());
    EXPECT_TRUE(grid.DeleteBlock());
    EXPECT_EQ(param.GetBlockCount(), 1);
    EXPECT_EQ(param.GetBlockName(1), "");
    EXPECT_EQ(param.GetCode(1), "");
}

// A default step language chosen in the options gives the current block of
// the level-2 column that language while it has no code: S2's new empty ST
// block turns IL (its label and view with it) and then LD; choosing LD again
// leaves the LD block as it is; S1's A1, which has code, keeps ST. Nothing
// is marked modified until the blocks are written back, which stores IL.
TEST_F(LyrsfcLevel2Test, DefaultLanguageConvertsEmptyCurrentBlocks) {
    ASSERT_NE(Open(), nullptr);
    Lyrsf_CVwCode* code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    AddBlock(code, {"", "", "ST", "N"});
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlockCount(), 1);
    Document()->SetModifiedFlag(false);
    Frame()->RouteCommand(830);
    EXPECT_EQ(list->GetBlock(0).language, "IL");
    EXPECT_EQ(list->GetBlock(0).label, "N\tIL\t\t");
    auto* il = qobject_cast<Lyrsfc_CRichEditColor*>(list->GetBlock(0).view);
    ASSERT_NE(il, nullptr);
    EXPECT_EQ(il->GetMode(), 2);
    EXPECT_FALSE(Document()->IsModified());
    const std::string chart = (Document()->PrepareCodeViews(), Document()->ComposeText());
    EXPECT_NE(chart.find("ACTION _S2_1 :\r\n#info= IL\r\n"), std::string::npos) << chart;
    Frame()->RouteCommand(893);
    EXPECT_EQ(list->GetBlock(0).language, "LD");
    QWidget* ld = list->GetBlock(0).view;
    ASSERT_NE(qobject_cast<Lyrsf_CStepCodeWnd*>(ld), nullptr);
    Frame()->RouteCommand(893);
    EXPECT_EQ(list->GetBlock(0).view, ld);

    code = OpenLevel2(48, 12);
    ASSERT_NE(code, nullptr);
    Frame()->RouteCommand(830);
    EXPECT_EQ(code->GetBlockList()->GetBlock(0).language, "ST");
    EXPECT_EQ(code->GetBlockList()->GetBlock(0).label, "N\tST\t\tA1");
}

// The keyword buttons of the ST and IL bars: the keyword and a blank
// replace the selection of the text block that has the focus; without the
// focus in a block the buttons are disabled, and an LD block takes none.
TEST_F(LyrsfcLevel2Test, KeywordButtonsTypeIntoTheTextBlock) {
    Lyrsfc_CRichEditColor* text = OpenS1Text();
    ASSERT_NE(text, nullptr);
    view_->setFocus();
    EXPECT_FALSE(Frame()->IsCommandEnabled(862));
    SelectText(*text, 0, 4);
    ASSERT_TRUE(Frame()->IsCommandEnabled(862));
    Frame()->RouteCommand(862);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("IF  := TRUE;\n"));
    Frame()->RouteCommand(990);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("IF FALSE  := TRUE;\n"));
    EXPECT_EQ(Frame()->GetShownLanguageBar(), 2);
    Screenshot("lyrsfc-level2-st-bar.png");

    Lyrsf_CVwCode* code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    AddBlock(code, {"", "", "LD", "N"});
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
    Lyrsf_CGXLd* cell = grid ? grid->GetLdCell() : nullptr;
    ASSERT_NE(cell, nullptr);
    QApplication::setActiveWindow(Frame());
    cell->setFocus();
    const std::string before = cell->GetCode();
    EXPECT_TRUE(Frame()->IsCommandEnabled(837));
    Frame()->RouteCommand(837);
    EXPECT_EQ(cell->GetCode(), before);
}

// The right button in a text block shows the level-2 menu: Undo, Cut,
// Copy, Paste, Delete and Debug FB with its separators. Its Delete removes
// the selection without putting it on the clipboard.
TEST_F(LyrsfcLevel2Test, TextBlockMenuDeletesWithoutTheClipboard) {
    Lyrsfc_CRichEditColor* text = OpenS1Text();
    ASSERT_NE(text, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    SelectText(*text, 0, 4);
    QStringList shown;
    std::function<void()> answer = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(5, answer);
            return;
        }
        QAction* remove = nullptr;
        for (QAction* a : menu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->text() == QStringLiteral("&Delete")) remove = a;
        }
        menu->setActiveAction(remove);
        QTest::keyClick(menu, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), text->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(text->viewport(), &click);
    EXPECT_EQ(shown, (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Debug FB\tF11"}));
    EXPECT_EQ(text->toPlainText(), QStringLiteral(" := TRUE;\n"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

// S2's grid of six blocks, two lines high, scrolls by whole blocks: one
// row down becomes one block (two rows) and the code of the block now at
// the top becomes current; up again the same.
TEST_F(LyrsfcLevel2Test, StepGridScrollsByWholeBlocks) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    for (const char* name : {"B1", "B2", "B3", "B4", "B5", "B6"}) s2->AddActionRow(name, 0, "x", "N");
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S2", 200, 40);
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 3);
}

// A code row takes the height left under the header rows; only when none
// is left does it get 17 pixels. In a grid of its own (detail mode) that is
// the client height minus 17, in a copy the client height minus 1.
TEST_F(LyrsfcLevel2Test, ACodeRowTakesTheHeightLeftUnderItsHeader) {
    ASSERT_NE(Open(), nullptr);
    auto* s2 = dynamic_cast<Lyrsf_CStep*>(Named("S2"));
    ASSERT_NE(s2, nullptr);
    s2->AddActionRow("B1", 0, "x", "N");
    struct Case {
        int createFlag;
        int height;
    };
    for (const Case& c : {Case{1, 30}, Case{1, 12}, Case{0, 12}, Case{0, 6}, Case{1, 200}}) {
        Lyrsf_CStepCodeWnd grid(nullptr, s2, c.createFlag);
        grid.SetDocument(Document());
        grid.resize(300, c.height);
        grid.show();
        if (c.createFlag) grid.SetDetailMode(1);
        grid.Relayout();
        QApplication::processEvents();
        const int client = grid.viewport()->height();
        const int left = client - (c.createFlag ? 17 : 1);
        EXPECT_EQ(grid.rowHeight(1), left > 0 ? left : 17)
            << "create flag " << c.createFlag << ", client height " << client;
    }
}

// T1's condition turned to LD in the code view (its code emptied first):
// when the name cell of its grid is left while the code view is active,
// the view's caption shows the name.
TEST_F(LyrsfcLevel2Test, ConditionNameLeftBecomesTheCodeViewCaption) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CTransCodeWnd* grid = OpenLdConditionOfT1(code);
    ASSERT_NE(grid, nullptr);
    QApplication::setActiveWindow(Frame());
    grid->setFocus();
    grid->setCurrentIndex(grid->Model()->index(0, 1));
    grid->Model()->Param().SetBlockName("Full", 1);
    grid->setCurrentIndex(grid->Model()->index(1, 0));
    EXPECT_EQ(code->GetCaption(), "Full");
}

// Rename (Ctrl+R) and Renumber (F12) retitle the code views of the
// elements they rename. T1, shown with an LD condition, renamed T7 by
// keys in the name dialog: its code view's caption, its
// block and the name cell of its grid take the new name, which the
// write-back then keeps. S2 renamed S9 and renumbered back to S2: its code
// view follows both.
TEST_F(LyrsfcLevel2Test, RenameAndRenumberRetitleTheOpenCodeViews) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CTransCodeWnd* grid = OpenLdConditionOfT1(code);
    ASSERT_NE(grid, nullptr);
    auto* t1 = dynamic_cast<Lyrsf_CTrs*>(Named("T1"));
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(code->GetCaption(), "T1");
    // The name dialog answered by keys: the old name replaced, then Enter.
    const auto renameTo = [this](const char* name) {
        bool answered = false;
        std::function<void()> poll = [&] {
            auto* dialog = qobject_cast<Lyrsf_CBddName*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(5, poll);
                return;
            }
            dialog->GetEdit()->selectAll();
            QTest::keyClicks(dialog->GetEdit(), QString::fromLatin1(name));
            QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
            // A name the dialog refused leaves it open: it goes.
            answered = QApplication::activeModalWidget() != dialog;
            if (!answered) dialog->reject();
        };
        QTimer::singleShot(0, poll);
        QApplication::setActiveWindow(Frame());
        view_->setFocus();
        QTest::keyClick(view_, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(answered) << name;
        QApplication::processEvents();
    };
    renameTo("T7");
    EXPECT_EQ(t1->GetNameCell(), "T7");
    EXPECT_EQ(code->GetCaption(), "T7");
    EXPECT_EQ(code->GetBlockList()->GetBlock(0).label, "T7");
    EXPECT_EQ(grid->Model()->Param().GetBlockName(1), "T7");
    Screenshot("lyrsfc-level2-renamed-caption.png");
    Document()->PrepareCodeViews();
    EXPECT_EQ(t1->GetNameCell(), "T7");
    EXPECT_NE(Document()->ComposeText().find("TRANSITION T7"), std::string::npos) << Document()->ComposeText();

    code = OpenLevel2(48, 60);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCaption(), "S2");
    renameTo("S9");
    EXPECT_EQ(code->GetCaption(), "S9");
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_F12);
    QApplication::processEvents();
    ASSERT_NE(Named("S2"), nullptr);
    EXPECT_EQ(code->GetElement(), Named("S2"));
    EXPECT_EQ(code->GetCaption(), "S2");
}

// The LD bar acts where the keyboard is: with the focus on the chart the
// inserts, the coil, the jump and the type change are disabled while the
// cell size commands stay enabled; back on the LD cell they are enabled.
// A message of the grid's variable reader shows in the frame's output.
TEST_F(LyrsfcLevel2Test, LdBarFollowsTheFocusAndReaderMessagesShow) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    Frame()->RouteCommand(884);
    const auto states = [code](std::initializer_list<int> ids) {
        std::vector<bool> out;
        for (int id : ids) out.push_back(code->IsCommandEnabled(id));
        return out;
    };
    using B = std::vector<bool>;
    EXPECT_EQ(states({883, 886, 889, 890, 892, 879}), (B{true, true, true, true, true, true}));
    view_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(states({883, 886, 889, 890, 892, 879}), (B{false, false, false, false, false, true}));
    cell->setFocus();
    EXPECT_EQ(states({883, 886, 889, 890, 892, 879}), (B{true, true, true, true, true, true}));

    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(grid, nullptr);
    auto* output = Frame()->GetOutputBar()->findChild<QListWidget*>();
    ASSERT_NE(output, nullptr);
    const int before = output->count();
    grid->OnReadVarMessage(WIB_MSG_READVAR_ERROR, "Variable Pump is not linked");
    QApplication::processEvents();
    ASSERT_EQ(output->count(), before + 1);
    EXPECT_EQ(output->item(before)->text(), QStringLiteral("Variable Pump is not linked"));
}

// The LD bar's commands through the main frame act on the LD cell of the
// code view's current block: a contact on the right, the type change
// (contacts and coils each in their own family), a coil, a new rung; the
// cell size commands change the cells' width by 40 pixels per step of the
// X/Y ratio (1 to 5) at zoom 100, the height staying 40.
TEST_F(LyrsfcLevel2Test, LdBarCommandsActOnTheCurrentLdCell) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    Document()->SetModifiedFlag(false);
    const auto kind = [&] {
        _EltRef ref;
        return cell->GetSelectedElementRef(&ref);
    };
    const std::pair<int, int32_t> steps[] = {{884, nak_kind::kContact}, {892, nak_kind::kContactNegated},
                                             {886, nak_kind::kCoil},    {892, nak_kind::kCoilNegated}};
    for (const auto& [command, after] : steps) {
        EXPECT_TRUE(Frame()->IsCommandEnabled(command)) << command;
        Frame()->RouteCommand(command);
        EXPECT_EQ(kind(), after) << command;
    }
    EXPECT_EQ(cell->GetProg().RungCount(), 1);
    Frame()->RouteCommand(876);
    EXPECT_EQ(cell->GetProg().RungCount(), 2);
    EXPECT_TRUE(Document()->IsModified());

    EXPECT_EQ(code->GetLdCellRatio(), 2);
    Frame()->RouteCommand(879);
    EXPECT_EQ(code->GetLdCellRatio(), 3);
    EXPECT_EQ(cell->CellWidth(), 120);
    EXPECT_EQ(cell->CellHeight(), 40);
    Frame()->RouteCommand(881);
    Frame()->RouteCommand(881);
    EXPECT_EQ(cell->CellWidth(), 40);
    EXPECT_FALSE(Frame()->IsCommandEnabled(881));
    for (int k = 0; k < 4; ++k) Frame()->RouteCommand(879);
    EXPECT_EQ(cell->CellWidth(), 200);
    EXPECT_FALSE(Frame()->IsCommandEnabled(879));
    EXPECT_EQ(Lyrsf_CVwCode::LdCellSize(2, 100), 40u * 65536u + 80u);
    Screenshot("lyrsfc-level2-ld-bar.png");
}

// Add to the spy list while debugging: the variable of the contact that
// the LD cell selected joins the main frame's spy list, which is then
// shown; on a rung comment the command is disabled, and outside test mode
// too.
TEST_F(LyrsfcLevel2Test, LdContactJoinsTheSpyList) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("Pump"), 1);
    // The rung gets its comment now: the cell takes no edit while debugging.
    ASSERT_NE(cell->InsertComment(), 0);
    NakRect comment;
    cell->GetSel(&comment);
    const int32_t row = cell->GetProg().RungElementRow(0);
    const NakRect contact{1, row, 1, row};
    cell->SetNewSel(contact);
    EXPECT_FALSE(code->IsCommandEnabled(995));
    ASSERT_EQ(Frame()->SetTestMode(1, 1), 1);
    ASSERT_NE(Frame()->GetSpyList(), nullptr);
    EXPECT_FALSE(Frame()->GetSpyList()->isVisibleTo(Frame()));
    cell->setFocus();
    EXPECT_TRUE(code->IsCommandEnabled(995));
    Frame()->RouteCommand(995);
    ASSERT_EQ(Frame()->GetSpyList()->GetCount(), 1u);
    EXPECT_EQ(Frame()->GetSpyList()->GetText(0, Yim_CTextDebugList::kColumnName), "Pump");
    EXPECT_TRUE(Frame()->GetSpyList()->isVisibleTo(Frame()));
    cell->SetNewSel(comment);
    EXPECT_FALSE(code->IsCommandEnabled(995));
    ASSERT_EQ(Frame()->SetTestMode(0, 0), 1);
}

// The LD cell's keys: F2 adds a contact on the left of the selection, F3
// one on its right, F5 a coil, F9 a jump (Shift+F9 nothing). An edit by
// keys marks the chart modified, a move of the selection does not. Ctrl+C
// and Ctrl+V copy the rung and paste it before the selection. A
// transition's condition takes neither a coil nor a jump by F5 and F9.
TEST_F(LyrsfcLevel2Test, LdCellKeysEditCopyAndPasteAsTheCellRules) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    const auto nameAt = [&](int32_t x, int32_t y) {
        _EltRef ref;
        cell->GetProg().GetRef(NakRect{x, y, x, y}, &ref);
        return ref.text;
    };
    const auto selection = [&] {
        NakRect at;
        cell->GetSel(&at);
        return at;
    };
    const auto kind = [&] {
        _EltRef ref;
        return cell->GetSelectedElementRef(&ref);
    };
    Document()->SetModifiedFlag(false);
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("A"), 1);
    EXPECT_TRUE(Document()->IsModified());
    const NakRect a = selection();
    Document()->SetModifiedFlag(false);
    QTest::keyClick(cell, Qt::Key_Right);
    QTest::keyClick(cell, Qt::Key_Left);
    EXPECT_FALSE(Document()->IsModified());
    ASSERT_EQ(selection(), a);
    QTest::keyClick(cell, Qt::Key_F3);
    ASSERT_EQ(cell->SetSelectedVariable("B"), 1);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(selection().left, a.left + 1);
    cell->SetNewSel(a);
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("L"), 1);
    EXPECT_EQ(selection().left, a.left);
    // L, A, B from the left.
    EXPECT_EQ(nameAt(a.left, a.top), "L");
    EXPECT_EQ(nameAt(a.left + 1, a.top), "A");
    EXPECT_EQ(nameAt(a.left + 2, a.top), "B");
    QTest::keyClick(cell, Qt::Key_F5);
    EXPECT_TRUE(nak_kind::IsCoil(kind())) << kind();
    const std::string before = cell->GetCode();
    QTest::keyClick(cell, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(cell->GetCode(), before);
    cell->SetNewSel(a);
    QTest::keyClick(cell, Qt::Key_F9);
    EXPECT_EQ(kind(), nak_kind::kJump);
    ASSERT_EQ(cell->GetProg().RungCount(), 1);
    cell->SetNewSel(a);
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QLatin1String("BOF")));
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(cell->GetProg().RungCount(), 2);
    // The same rung but for its number.
    std::string pasted = cell->GetProg().RungsText(0, 0);
    pasted.replace(pasted.find("SOR [0,1]"), 9, "SOR [0,2]");
    EXPECT_EQ(cell->GetProg().RungsText(1, 1), pasted);

    // T1's condition in LD.
    Lyrsf_CElt* t1 = nullptr;
    for (Lyrsf_CElt* e : Document()->GetElements())
        if (e->GetName() == "T1") t1 = e;
    ASSERT_NE(t1, nullptr);
    std::unique_ptr<Lyrsf_CElt> copy = t1->Clone();
    auto* trs = static_cast<Lyrsf_CTrs*>(copy.get());
    trs->GetParam() = Lyrsf_CParam();
    trs->AddCodeRow("", 3, "");
    Lyrsf_CTransCodeWnd grid(nullptr, trs, 0);
    grid.SetDocument(Document());
    auto* condition = new Lyrsf_CGXLd(&grid);
    condition->SetLimit(1);
    grid.SetLdCell(condition);
    grid.resize(300, 200);
    grid.show();
    condition->setFocus();
    QTest::keyClick(condition, Qt::Key_F2);
    const std::string contact = condition->GetCode();
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F9}) {
        QTest::keyClick(condition, key);
        EXPECT_EQ(condition->GetCode(), contact) << key;
    }
    EXPECT_EQ(condition->GetProg().RungCount(), 1);
}

// The view's commands on the current LD block: 754 and 774 zoom the cells
// 20 % in and out from the zoom box's value (cells of 40 x ratio by 40
// pixels at zoom 100), the zoom message sets the zoom and the control's
// whole-number factor and is ignored with a second parameter; 769 hides
// and shows the cell's grid lines. Undo and Redo follow the cell's history
// and do nothing themselves; Copy puts the selected rung on the clipboard,
// Paste takes only "BOF" text. On an ST block the LD commands are off.
TEST_F(LyrsfcLevel2Test, LdBlockZoomGridUndoAndClipboardCommands) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    // A new block takes the view's zoom 100 and ratio 2.
    EXPECT_EQ(cell->CellWidth(), 80);
    EXPECT_EQ(cell->CellHeight(), 40);
    EXPECT_EQ(Lyrsf_CVwCode::LdZoomSize(2, 100), 80u * 65536u + 40u);
    Frame()->GetOptionBar()->ShowZoom(100);
    struct Step {
        int command;
        int zoom, width, height;
    };
    for (const Step& s : {Step{754, 120, 96, 48}, Step{754, 140, 112, 56}, Step{774, 120, 96, 48}}) {
        ASSERT_TRUE(Frame()->IsCommandEnabled(s.command)) << s.command;
        Frame()->RouteCommand(s.command);
        EXPECT_EQ(code->GetZoom(), s.zoom) << s.command;
        EXPECT_EQ(Frame()->GetOptionBar()->GetZoomBox()->currentText(), QStringLiteral("%1%").arg(s.zoom));
        EXPECT_EQ(cell->CellWidth(), s.width);
        EXPECT_EQ(cell->CellHeight(), s.height);
    }
    EXPECT_EQ(code->OnZoomMessage(250, 0), 0);
    EXPECT_EQ(cell->CellWidth(), 200);
    EXPECT_EQ(cell->CellHeight(), 100);
    EXPECT_EQ(cell->m_nZoomFactor, 2);
    code->OnZoomMessage(100, 1);
    EXPECT_EQ(code->GetZoom(), 250);
    code->OnZoomMessage(100, 0);
    EXPECT_EQ(cell->CellWidth(), 80);
    // A zoom picked in the zoom box goes to the active code view.
    cell->setFocus();
    emit Frame()->GetOptionBar()->zoomRequested(200);
    EXPECT_EQ(code->GetZoom(), 200);
    EXPECT_EQ(cell->CellWidth(), 160);
    code->OnZoomMessage(100, 0);

    EXPECT_TRUE(cell->GridShown());
    Frame()->RouteCommand(769);
    EXPECT_FALSE(cell->GridShown());
    EXPECT_FALSE(code->GetShowGrid());
    Frame()->RouteCommand(769);
    EXPECT_TRUE(cell->GridShown());
    EXPECT_TRUE(code->GetShowGrid());

    EXPECT_FALSE(Frame()->IsCommandEnabled(57643));
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("Pump"), 1);
    EXPECT_TRUE(Frame()->IsCommandEnabled(57643));
    EXPECT_FALSE(Frame()->IsCommandEnabled(57644));
    const std::string one = cell->GetCode();
    Frame()->RouteCommand(57643);
    EXPECT_EQ(cell->GetCode(), one);
    QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(cell->GetCode(), one);
    EXPECT_TRUE(Frame()->IsCommandEnabled(57644));
    QTest::keyClick(cell, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cell->GetCode(), one);

    QApplication::clipboard()->setText(QStringLiteral("Pump := TRUE;"));
    Frame()->RouteCommand(57637);
    EXPECT_EQ(cell->GetCode(), one);
    Frame()->RouteCommand(57634);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QLatin1String("BOF")));
    Frame()->RouteCommand(57637);
    EXPECT_EQ(cell->GetProg().RungCount(), 2);
    EXPECT_FALSE(Frame()->IsCommandEnabled(57653));
    code->OnZoomMessage(150, 0);
    Screenshot("lyrsfc-level2-ld-zoom.png");
    // A right click in the cell shows the grid's popup menu; its Cut takes
    // the selected rung.
    {
        QStringList entries;
        QTimer::singleShot(50, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* cut = nullptr;
            for (QAction* a : menu->actions()) {
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == QLatin1String("Cu&t")) cut = a;
            }
            if (cut) menu->setActiveAction(cut);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // Column 0: the whole rung.
        NakRect first{0, cell->GetProg().RungElementRow(0), 0, cell->GetProg().RungElementRow(0)};
        cell->SetNewSel(first);
        const QPoint inside = cell->viewport()->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, cell->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(cell->viewport(), &click);
        EXPECT_EQ(entries, (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Debug FB\tF11"}));
        EXPECT_EQ(cell->GetProg().RungCount(), 1);
    }

    // Ctrl+R on the view inserts a rung into the current LD block, not on
    // an ST block.
    QTest::keyClick(code, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(cell->GetProg().RungCount(), 2);

    AddBlock(code, {"Fast", "", "ST", "N"});
    COutlookStyleView* list = code->GetBlockList();
    ASSERT_EQ(list->GetBlock(list->GetCurrentBlock()).language, "ST");
    QTest::keyClick(code, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(cell->GetProg().RungCount(), 2);
    list->GetBlock(list->GetCurrentBlock()).view->setFocus();
    for (int command : {754, 774, 769, 876}) EXPECT_FALSE(Frame()->IsCommandEnabled(command)) << command;
    // With "ShowGrid" 0 in "LDSettings" a new LD block shows no grid lines.
    plat::profile::WriteString(app_->m_strProfileName, "LDSettings", "ShowGrid", "0");
    AddBlock(code, {"Slow", "", "LD", "N"});
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(list->GetBlock(list->GetCurrentBlock()).view);
    ASSERT_TRUE(grid && grid->GetLdCell());
    EXPECT_FALSE(grid->GetLdCell()->GridShown());
}

// While debugging, the variable an LD element forces is named as the
// target knows it: a local with its POU, a structure by its display field
// or by the member named, an array element by its index, a member of a
// block instance one level down; a member of a BOOL, a constant, TRUE and
// an unknown name are not forced. Debug FB opens the block instance named
// in a text block, and the instance an LD block calls: its own, or for a
// call without one the instance the LD compile makes in the action.
TEST_F(LyrsfcLevel2Test, LdDebugNamesForcedMembersAndOpensBlockInstances) {
    // Fill's locals Pump (BOOL), Cfg (a structure shown by its field
    // Value), Arr (ARRAY [0..9] OF INT), Timer (TON) and Tog (Toggle, a
    // block of the project).
    Sql("INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay) "
        "VALUES (800, 'CFG_T', 5, 0, 2), (801, 'ARR_T', 4, 3, 1);"
        "INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\", RefLibrary) VALUES "
        "(800, 'a', 3, 1, 0), (800, 'Value', 4, 2, 0);"
        "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (801, 0, 9, 1);");
    const std::string toggle = AddToggle();
    const auto local = [&](const char* name, int instance, int type, int order) {
        Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, InitialValue, \"Order\") VALUES ('" + std::string(name) + "', " +
            std::to_string(instance) + ", 110, 2, " + std::to_string(type) + ", 3, 3, '', " +
            std::to_string(order) + ");");
    };
    local("Pump", 1, 1, 1);
    local("Cfg", 1, 800, 2);
    local("Arr", 1, 801, 3);
    local("Timer", 2, 9, 4);
    local("Tog", 2, 103, 5);
    // A parameter Speed (INT) of the chart, for when it is debugged as an
    // instance.
    Sql("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, ShortName, RefDefType, RefParDirection, "
        "\"Order\", RefParamInstance) VALUES (110, 'Speed', 'SP', 3, 1, 1, 1);");
    Level2Link link;

    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(code->GetBlockList()->GetBlock(0).view);
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* element;
        const char* forced;  // "" nothing
        int depth, instanceFlag;
    } cases[] = {
        {"Pump", "PUMP@FILL", 0, 0},       {"Cfg", "CFG.VALUE@FILL", 0, 0}, {"Cfg.a", "CFG.A@FILL", 0, 0},
        {"Arr", "ARR[0]@FILL", 0, 0},      {"Arr[3]", "ARR[3]@FILL", 0, 0}, {"Timer.Q", "TIMER.Q@FILL", 1, 0},
        {"Timer.ET", "TIMER.ET@FILL", 1, 0}, {"Pump.X", "", 0, 0},          {"TRUE", "", 0, 0},
        {"16#FF", "", 0, 0},               {"Nope", "", 0, 0},
    };
    const auto check = [&](const Case& c) {
        const Lyrsf_CCodeWnd::ForceTarget target = grid->ResolveDebugVariable(c.element);
        EXPECT_EQ(target.name, c.forced) << c.element;
        if (*c.forced) {
            EXPECT_EQ(target.depth, c.depth) << c.element;
            EXPECT_EQ(target.instanceFlag, c.instanceFlag) << c.element;
        }
    };
    for (const Case& c : cases) check(c);
    // Debugged as the instance F1 of Main in Res1: names under the
    // instance path, a parameter one level per part of the path, flagged
    // when the path runs through a generated instance.
    Document()->m_strInstance = "Main.F1@Res1";
    for (const Case& c : {Case{"Speed", "MAIN.F1.SPEED@RES1", 2, 0}, Case{"Pump", "MAIN.F1.PUMP@RES1", 0, 0}})
        check(c);
    Document()->m_strInstance = "Main.__F1@Res1";
    check({"Speed", "MAIN.__F1.SPEED@RES1", 2, 1});
    Document()->m_strInstance.clear();

    // A call of Toggle without an instance, one through Tog, one of TON.
    struct Block {
        const char* text;
        std::string opened;  // "" nothing
    } blocks[] = {
        {"(*Toggle*)(**)(IN IN;Q Q)", "__LCFB_S2_1TOGGLE0001@Fill"},
        {"(*Toggle*)(*Tog*)(IN IN;Q Q)", "Tog@Fill"},
        {"(*TON*)(**)(IN IN,PT PT;Q Q,ET ET)", ""},
    };
    std::vector<NakRect> at;
    for (const Block& b : blocks) {
        // Each on the right of the last.
        QTest::keyClick(cell, at.empty() ? Qt::Key_F6 : Qt::Key_F7);
        at.emplace_back();
        cell->GetSel(&at.back());
        _EltRef ref;
        ref.x = at.back().left;
        ref.y = at.back().top;
        ref.text = b.text;
        ref.code = nak_set::kBlock;
        ref.inputs = 2;
        ASSERT_EQ(cell->GetProg().SetRef(at.back(), &ref), 1) << b.text;
        // A new block is selected by its body.
        ASSERT_EQ(cell->GetProg().GetRef(at.back(), &ref), nak_kind::kBlock);
    }
    EXPECT_FALSE(Frame()->IsCommandEnabled(907));
    ASSERT_EQ(Frame()->SetTestMode(1, 1), 1);
    // Debugging, the chart is read-only: the cell takes no edit.
    const std::string shown = cell->GetCode();
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_F2);
    EXPECT_EQ(cell->GetCode(), shown);
    for (size_t k = 0; k < std::size(blocks); ++k) {
        link.editedBlocks.clear();
        cell->SetNewSel(at[k]);
        cell->setFocus();
        ASSERT_TRUE(Frame()->IsCommandEnabled(907)) << k;
        Frame()->RouteCommand(907);
        if (blocks[k].opened.empty()) {
            EXPECT_TRUE(link.editedBlocks.empty()) << k;
            continue;
        }
        ASSERT_EQ(link.editedBlocks.size(), 1u) << k;
        EXPECT_TRUE(std::filesystem::equivalent(link.editedBlocks[0].path, toggle)) << k;
        EXPECT_EQ(link.editedBlocks[0].instance, blocks[k].opened);
    }
    // Enter on a block while debugging opens it too.
    link.editedBlocks.clear();
    cell->SetNewSel(at[1]);
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_EQ(link.editedBlocks.size(), 1u);
    EXPECT_EQ(link.editedBlocks[0].instance, "Tog@Fill");
    ASSERT_EQ(Frame()->SetTestMode(0, 0), 1);

    // The instance selected in an ST block.
    AddBlock(code, {"Fast", "", "ST", "N"});
    TypeCode(code, {"Tog(); Pump := Tog.Q;"});
    COutlookStyleView* list = code->GetBlockList();
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(list->GetBlock(list->GetCurrentBlock()).view);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(Frame()->SetTestMode(1, 1), 1);
    text->setFocus();
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_FALSE(Frame()->IsCommandEnabled(907));
    QTextCursor c = text->textCursor();
    c.setPosition(15);
    c.setPosition(20, QTextCursor::KeepAnchor);  // "Tog.Q"
    text->setTextCursor(c);
    ASSERT_EQ(text->GetSelectedText(), QStringLiteral("Tog.Q"));
    link.editedBlocks.clear();
    ASSERT_TRUE(Frame()->IsCommandEnabled(907));
    Frame()->RouteCommand(907);
    ASSERT_EQ(link.editedBlocks.size(), 1u);
    EXPECT_EQ(link.editedBlocks[0].instance, "Tog@Fill");
    c.setPosition(7);
    c.setPosition(11, QTextCursor::KeepAnchor);  // "Pump"
    text->setTextCursor(c);
    link.editedBlocks.clear();
    // A BOOL is no block instance: Debug FB is not offered for it.
    EXPECT_FALSE(Frame()->IsCommandEnabled(907));
    Frame()->RouteCommand(907);
    EXPECT_TRUE(link.editedBlocks.empty());
    // On line the text is read only, but what is selected can be copied.
    EXPECT_TRUE(Frame()->IsCommandEnabled(57634));
    EXPECT_FALSE(Frame()->IsCommandEnabled(57635));
    Frame()->RouteCommand(57634);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Pump"));
    ASSERT_EQ(Frame()->SetTestMode(0, 0), 1);
}

// A block chosen in the block selector for an LD block element: a function
// block without an instance of its own gets the element's number in its
// instance slot, so that Debug FB opens the instance the LD compile makes
// for that number in the action (_S2_1), by F11 while debugging.
TEST_F(LyrsfcLevel2Test, LdBlockFromTheSelectorIsDebuggedUnderItsNumber) {
    const std::string toggle = AddToggle();
    Level2Link link;
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_F6);
    NakRect block;
    cell->GetSel(&block);  // the new block's body
    _EltRef ref;
    ASSERT_EQ(cell->GetProg().GetRef(block, &ref), nak_kind::kBlock);
    bool chosen = false;
    ChooseBlockWhenShown("Toggle", chosen);
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(cell->GetProg().GetRef(block, &ref), nak_kind::kBlock);
    EXPECT_EQ(ref.text, "Toggle");
    EXPECT_EQ(ref.Alias(), "1");
    EXPECT_NE(cell->GetCode().find("(*Toggle*) (*1*)"), std::string::npos) << cell->GetCode();

    ASSERT_EQ(Frame()->SetTestMode(1, 1), 1);
    cell->setFocus();
    cell->SetNewSel(block);
    QTest::keyClick(cell, Qt::Key_F11);  // Debug FB
    ASSERT_EQ(link.editedBlocks.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(link.editedBlocks[0].path, toggle));
    EXPECT_EQ(link.editedBlocks[0].instance, "__LCFB_S2_1TOGGLE1@Fill");
    ASSERT_EQ(Frame()->SetTestMode(0, 0), 1);
}

// Insert / Set Identifier (869) and Insert / Set Block (999) on an ST
// block put the name chosen in the selector into its text, followed by a
// blank; on an LD block both are disabled. The chart's commands are off
// while the code view is the active view.
TEST_F(LyrsfcLevel2Test, SelectorsInsertIntoTheTextOfAnStBlock) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    AddFillLocals();
    for (int command : {869, 999}) EXPECT_FALSE(Frame()->IsCommandEnabled(command)) << command;
    AddBlock(code, {"Fast", "", "ST", "N"});
    TypeCode(code, {"x := "});
    COutlookStyleView* list = code->GetBlockList();
    auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(list->GetBlock(list->GetCurrentBlock()).view);
    ASSERT_NE(text, nullptr);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    bool chosen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = dynamic_cast<Gwi_CDialogVariables*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->NameBox()->setText(QStringLiteral("Level"));
        chosen = true;
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Frame()->IsCommandEnabled(869));
    Frame()->RouteCommand(869);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("x := Level "));
    chosen = false;
    ChooseBlockWhenShown("AND", chosen);
    text->setFocus();
    ASSERT_TRUE(Frame()->IsCommandEnabled(999));
    Frame()->RouteCommand(999);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("x := Level AND "));
    // The chart's own commands (Goto) wait while the code view is active.
    text->setFocus();
    EXPECT_FALSE(Frame()->IsCommandEnabled(786));
    view_->setFocus();
    EXPECT_TRUE(Frame()->IsCommandEnabled(786));
}

// Opening a jump while editing offers the program's rung labels; the label
// chosen becomes the jump's, a cancelled choice leaves it.
TEST_F(LyrsfcLevel2Test, LdJumpTakesALabelOfTheProgram) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    cell->LoadCode("#info= RVL\nBOF\n"
                   "(**) SOR [0,1] (*L1*) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*B*) (**) EOR [3,0]\n"
                   "(**) SOR [0,2] (*L2*) (**) XIC [1,0] (*C*) (**) JMP [2,0] (*L1*) (**) EOR [3,0]\n"
                   "EOF\n#end_info\n");
    ASSERT_EQ(cell->GetProg().RungCount(), 2);
    const int32_t row = cell->GetProg().RungElementRow(1);
    const NakRect jump{2, row, 2, row};
    _EltRef ref;
    ASSERT_EQ(cell->GetProg().GetRef(jump, &ref), nak_kind::kJump);
    for (const bool ok : {false, true}) {
        QStringList offered;
        bool answered = false;
        std::function<void()> poll = [&] {
            auto* dialog = qobject_cast<Lyrsf_CBddPicker*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(5, poll);
                return;
            }
            for (int i = 0; i < dialog->GetList()->count(); ++i) offered << dialog->GetList()->item(i)->text();
            dialog->GetList()->setCurrentRow(1);
            if (ok) dialog->accept();
            else dialog->reject();
            answered = true;
        };
        QTimer::singleShot(0, poll);
        cell->SetNewSel(jump);
        QTest::keyClick(cell, Qt::Key_Return);
        ASSERT_TRUE(answered);
        EXPECT_EQ(offered, (QStringList{"L1", "L2"}));
        cell->GetProg().GetRef(jump, &ref);
        EXPECT_EQ(ref.text, ok ? "L2" : "L1");
    }
}

// The text of an LD block element as the block selector's choice makes it:
// the instance part empty when the selector ends on the block's own name;
// the pins of an extensible block named i1.., o1.. after the first named
// ones; a block without parameters "()".
TEST(LyrsfcLevel2Text, LdBlockElementText) {
    using P = Lyrsf_CCodeWnd::BlockParam;
    const std::vector<P> ton = {{"IN", "IN", 1}, {"PT", "PT", 1}, {"Q", "Q", 3}, {"ET", "ET", 3}};
    const std::vector<P> add = {{"IN1", "IN1", 1}, {"", "", 1}, {"OUT", "OUT", 3}};
    const std::vector<P> anon = {{"", "", 1}, {"", "", 3}};
    struct Case {
        const char* block;
        const char* start;
        const std::vector<P>* params;
        int32_t pouType, inputs, outputs;
        const char* text;
    };
    const std::vector<P> none;
    const Case cases[] = {
        {"TON", "TON", &ton, 3, 2, 2, "(*TON*)(**)(IN IN,PT PT;Q Q,ET ET)"},
        {"TON", "Timer1", &ton, 3, 2, 2, "(*TON*)(*Timer1*)(IN IN,PT PT;Q Q,ET ET)"},
        {"ADD", "ADD", &add, 5, 3, 1, "(*ADD*)(**)(IN1 IN1,i1 i1,i2 i2;OUT OUT)"},
        {"MUX", "MUX", &anon, 5, 2, 1, "(*MUX*)(**)(i1 i1,i2 i2;o1 o1)"},
        {"NOP", "NOP", &none, 3, 0, 0, "(*NOP*)(**)()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lyrsf_CCodeWnd::BuildBlockElement(c.block, c.start, *c.params, c.pouType, c.inputs, c.outputs),
                  c.text)
            << c.start;
}

// Writing back: the label's parts, made-up names by grid row (skipping a
// name already written), LD text joined between BOF and EOF, language codes.
TEST(LyrsfcLevel2Text, LabelsLdTextAndLanguageCodes) {
    EXPECT_EQ(Lyrsf_CVwCode::StepLabel("N", "SFC Child", "C1"), "N\tSFC\t\tC1");
    const std::pair<const char*, const char*> ld[] = {
        {"#info= RVL\r\nBOF\r\nR1\r\nR2\r\nEOF\r\n", "#info= RVL\r\nBOFR1R2EOF\r\n"},
        {"no end BOF\r\nx", "no end BOF\r\nx"},
        {"a\r\nb EOF\r\n", "ab EOF\r\n"},
    };
    for (const auto& [in, out] : ld) EXPECT_EQ(Lyrsf_CVwCode::JoinLdLines(in), out) << in;
    const std::pair<const char*, int32_t> codes[] = {{"ST", 0}, {"SFC Child", 1}, {"IL", 2}, {"LD", 4},
                                                      {"FBD", 5}, {"FC", 6},       {"Boo", 7}, {"", 1}};
    for (const auto& [language, number] : codes) EXPECT_EQ(Lyrsf_CVwCode::LanguageCode(language), number);
    // A word read that is none of the editor's has no number: the block
    // goes back by its word, not as a child chart.
    EXPECT_EQ(Lyrsf_CVwCode::LanguageCode("BOO"), -1);
    EXPECT_EQ(Lyrsf_CGridDelegate::ExpandTabs(QStringLiteral("a\tb\t")), QStringLiteral("a        b        "));
    EXPECT_EQ(Lyrsf_CGridDelegate::ChoiceValues("ST\t#BMP(\"STBMP\")\nLD\t#BMP(\"LDBMP\")\n"),
              (QStringList{"ST", "LD"}));
}

}  // namespace

// The zoom box's "Page Width" and "Selection" and the Layout's LD group act
// on the LD block of the code view worked in: Page Width fits the program
// to the view's width and Selection the selected cells (the zoom kept as
// "LDSettings"/"Zoom", the chart's "Layout"/"Zoom" left alone); Adjust
// fills the other zoom with the fit; OK hides the grid, names contacts and
// coils, stretches the cells and writes the LD keys, from which a new code
// view starts.
TEST_F(LyrsfcLevel2Test, ZoomFitsAndTheLayoutsLdGroupActOnTheLdBlock) {
    Lyrsf_CVwCode* code = nullptr;
    Lyrsf_CGXLd* cell = OpenWithLdActionOfS2(code);
    ASSERT_NE(cell, nullptr);
    const std::string profile = app_->m_strProfileName;
    plat::profile::WriteString(profile, "Layout", "Zoom", "100");
    QTest::keyClick(cell, Qt::Key_F2);
    ASSERT_EQ(cell->SetSelectedVariable("Pump"), 1);
    NakPoint size;
    cell->GetProg().GiveSize(size);
    ASSERT_GT(size.x, 0);
    ASSERT_GE(code->width(), 240);
    QComboBox* box = Frame()->GetOptionBar()->GetZoomBox();
    const auto choose = [box](const char* entry) {
        const int at = box->findText(QString::fromLatin1(entry));
        ASSERT_GE(at, 0) << entry;
        box->setCurrentIndex(at);
        emit box->activated(at);
    };
    // The program fills the width to within a pixel a cell.
    ASSERT_NO_FATAL_FAILURE(choose("Page Width"));
    const int fitted = code->GetZoom();
    EXPECT_NE(fitted, 100);
    EXPECT_LE(size.x * cell->CellWidth(), code->width());
    EXPECT_GT(size.x * (cell->CellWidth() + 1), code->width());
    EXPECT_EQ(plat::profile::GetInt(profile, "LDSettings", "Zoom", 0), fitted);
    EXPECT_EQ(plat::profile::GetInt(profile, "Layout", "Zoom", 0), 100);
    // One selected cell of 80 pixels at 100 % fills more than three times
    // that: the largest zoom.
    const NakRect one{0, 0, 0, 0};
    cell->SetNewSel(one);
    ASSERT_NO_FATAL_FAILURE(choose("Selection"));
    EXPECT_EQ(code->GetZoom(), 300);

    const Lyrsf_CDlgLayout::Values before = Frame()->GetLayoutValues();
    EXPECT_EQ(before.ldZoom, 3);  // "Other:", 300 %
    EXPECT_EQ(before.ldOtherZoom, 300);
    Lyrsf_CDlgLayout dialog(before, Frame()->GetLayoutEnables());
    EXPECT_FALSE(dialog.GetChartGroup()->isEnabled());
    EXPECT_TRUE(dialog.GetLDGroup()->isEnabled());
    EXPECT_EQ(before.contacts, 2);
    EXPECT_EQ(before.xyRatio, 2);
    QTest::mouseClick(dialog.GetAdjustButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.GetLDZoomRadio(3)->isChecked());
    EXPECT_EQ(dialog.GetLDOtherZoom()->value(), fitted);
    dialog.GetCheck(570)->setChecked(false);
    Lyrsf_CDlgLayout::Values after = dialog.GetValues();
    after.contacts = 0;
    after.xyRatio = 3;
    Frame()->ApplyLayout(before, after);
    EXPECT_EQ(code->GetZoom(), fitted);
    EXPECT_FALSE(cell->GridShown());
    EXPECT_EQ(cell->GetModeInfo(), 1);
    EXPECT_EQ(cell->CellWidth(), 40 * fitted * 3 / 100);
    EXPECT_EQ(plat::profile::GetInt(profile, "LDSettings", "Zoom", 0), fitted);
    EXPECT_EQ(plat::profile::GetInt(profile, "LDSettings", "ShowGrid", 1), 0);
    EXPECT_EQ(plat::profile::GetInt(profile, "LDSettings", "ContactCoilsSettings", 0), 1);
    EXPECT_EQ(plat::profile::GetInt(profile, "LDSettings", "XYRatio", 0), 3);
    Screenshot("lyrsfc-level2-ld-layout.png");

    Lyrsf_CVwCode fresh(Document(), nullptr);
    EXPECT_EQ(fresh.GetZoom(), fitted);
    EXPECT_FALSE(fresh.GetShowGrid());
    EXPECT_EQ(fresh.GetContactCoilSettings(), 1);
    EXPECT_EQ(fresh.GetLdCellRatio(), 3);
}

// Code typed into an ST action and not yet written back into its step
// counts as a change: the workbench hears that the chart is modified, and
// closing the editor asks to save it, Yes saving the typed code.
TEST_F(LyrsfcLevel2Test, ClosingAsksForCodeTypedInACodeView) {
    Lyrsfc_CRichEditColor* text = OpenS1Text();
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(Document()->IsModified());
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" (* typed *)"));
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_IS_MODIFIED, 0, 0), 1);
    messages_.Clear();
    messages_.ScriptAnswers({um::IDYES});
    EXPECT_TRUE(app_->SaveAllModified());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("modified"), std::string::npos);
    EXPECT_NE(zamtest::ReadText(path_).find("(* typed *)"), std::string::npos);
}

// A cell of a step's grid edited and left as it was changes nothing: the
// chart is not marked modified (a double click on the action's name, then
// Enter, asked "Save current modifications?" when the editor closed).
TEST_F(LyrsfcLevel2Test, ACellLeftAsItWasLeavesTheChartUnmodified) {
    ASSERT_NE(Open(), nullptr);
    auto grid = GridOf<Lyrsf_CStepCodeWnd>("S1", 400, 300);
    ASSERT_NE(grid, nullptr);
    ASSERT_FALSE(Document()->IsModified());
    const QString name = grid->Model()->index(0, 2).data(Qt::EditRole).toString();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(TypeInCell(*grid, 0, 2, name));
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_IS_MODIFIED, 0, 0), 0);
    // A changed one does.
    ASSERT_TRUE(TypeInCell(*grid, 0, 2, name + QStringLiteral("X")));
    EXPECT_TRUE(Document()->IsModified());
}

// A double click on a transition opens its code and changes nothing: the
// chart stays unmodified, with the pane open and once it closed, so that
// closing the editor asks nothing. The chart at 100 %, the double click on
// the transition or on its condition box (whose grid hands the release on
// to the chart, as a click that moved nothing); T1's condition in ST, in LD
// (turned to LD in the code view and saved) and none, as on a transition
// just drawn.
TEST_F(LyrsfcLevel2Test, OpeningATransitionsCodeByADoubleClickLeavesTheChartUnmodified) {
    path_ = AddFill();
    for (const int x : {56, 80})
        for (const char* condition : {"ST", "LD", "none"}) {
            SCOPED_TRACE(condition);
            SCOPED_TRACE(x);
            std::string text = FillSource();
            if (condition == std::string("none")) {
                const size_t from = text.rfind("#info= ST", text.find("Level > 80"));
                text.erase(from, text.find("#info= COORD", from) - from);
            }
            zamtest::WriteText(path_, text);
            ASSERT_NE(Reopen(100), nullptr);
            if (condition == std::string("LD")) {
                auto* t1 = dynamic_cast<Lyrsf_CTrs*>(Named("T1"));
                ASSERT_NE(t1, nullptr);
                t1->GetParam().SetCode("", 1);
                ASSERT_NE(OpenLevel2(48, 36), nullptr);
                Frame()->RouteCommand(910);
                ASSERT_TRUE(Document()->OnSaveDocument(path_));
                ASSERT_NE(Reopen(100), nullptr);
            }
            auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
            ASSERT_NE(frame, nullptr);
            ASSERT_FALSE(Document()->IsModified());
            DoubleClick(x, 42);
            Lyrsf_CVwCode* code = frame->GetCodeView(0);
            ASSERT_NE(code, nullptr);
            ASSERT_EQ(code->GetCaption(), "T1");
            QTest::qWait(50);
            EXPECT_FALSE(Document()->IsModified());
            EXPECT_EQ(Frame()->OnWorkbenchMessage(QESH_MSG_IS_MODIFIED, 0, 0), 0);
            Screenshot(std::string("lyrsfc-transition-code-unmodified-") + condition + ".png");
            // The pane closed, its code written back into the transition.
            code->SetElement(nullptr);
            EXPECT_FALSE(Document()->IsModified());
            messages_.Clear();
            EXPECT_TRUE(app_->SaveAllModified());
            EXPECT_TRUE(messages_.Entries().empty())
                << (messages_.Entries().empty() ? "" : messages_.Entries()[0].text);
        }
}

// Split (the X key) shows the second chart view beside the first.
// Dragging a splitter bar over a pane takes the pane away: the second
// chart view hides and Split shows it again at half the chart; the second
// code row dragged under the first one's bar is closed, its element's code
// handed back, and the first row takes the column.
TEST_F(LyrsfcLevel2Test, APaneDraggedAwayUnderItsBarIsTakenAway) {
    ASSERT_NE(Open(), nullptr);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    // Drags the bar before pane 1 of `splitter` to its far end.
    const auto dragAway = [](QSplitter* splitter) {
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        const QPoint end = handle->mapFrom(splitter, splitter->orientation() == Qt::Horizontal
                                                         ? QPoint(splitter->width() - 1, grip.y())
                                                         : QPoint(grip.x(), splitter->height() - 1));
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, (grip + end) / 2);
        QTest::mouseMove(handle, end);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
        QApplication::processEvents();
    };
    Lyrsf_CSplitWnd* charts = frame->GetChartSplitter();
    ASSERT_EQ(charts->GetHiddenColumn(), 1);
    QTest::keyClick(view_, Qt::Key_X);
    QApplication::processEvents();
    ASSERT_EQ(charts->GetHiddenColumn(), -1);
    ASSERT_TRUE(frame->GetSecondChartView()->isVisible());
    dragAway(charts);
    EXPECT_EQ(charts->GetHiddenColumn(), 1);
    EXPECT_FALSE(frame->GetSecondChartView()->isVisible());
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_X);
    QApplication::processEvents();
    EXPECT_TRUE(frame->GetSecondChartView()->isVisible());
    EXPECT_GT(frame->GetSecondChartView()->width(), 100);

    // T1 in the first row, S1 in a second one with typed code.
    Lyrsf_CVwCode* first = OpenLevel2(48, 36);
    ASSERT_NE(first, nullptr);
    Click(56, 18);
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_Return, Qt::ControlModifier);
    Lyrsf_CVwCode* second = frame->GetCodeView(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetCaption(), "S1");
    Lyrsf_CStep* s1 = dynamic_cast<Lyrsf_CStep*>(second->GetElement());
    ASSERT_NE(s1, nullptr);
    TypeCode(second, {"Lamp := TRUE;"});
    QApplication::processEvents();
    dragAway(frame->GetLevel2Splitter());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->GetElement(), nullptr);
    EXPECT_NE(s1->GetParam().GetCode(1).find("Lamp := TRUE;"), std::string::npos);
    EXPECT_TRUE(first->isVisible());
    EXPECT_GT(first->height(), frame->GetLevel2Splitter()->height() / 2);
    Screenshot("lyrsfc-level2-row-dragged-away.png");
}

// Split (the X key) shows the second chart view and hands the bar between
// the two views to the keyboard: the arrow keys move it, Enter keeps it
// there and Esc puts it back; the chart takes the keys again afterwards.
TEST_F(LyrsfcLevel2Test, SplitMovesTheBarByTheKeyboard) {
    ASSERT_NE(Open(), nullptr);
    auto* frame = Frame()->findChild<Lyrsf_CChildFrame*>();
    ASSERT_NE(frame, nullptr);
    Lyrsf_CSplitWnd* charts = frame->GetChartSplitter();
    QTest::keyClick(view_, Qt::Key_X);
    QApplication::processEvents();
    ASSERT_TRUE(charts->IsKeyboardSplitting());
    const QList<int> shown = charts->sizes();
    for (int i = 0; i < 3; ++i) QTest::keyClick(charts, Qt::Key_Left);
    EXPECT_EQ(charts->sizes()[0], shown[0] - 24);
    QTest::keyClick(charts, Qt::Key_Return);
    EXPECT_FALSE(charts->IsKeyboardSplitting());
    EXPECT_EQ(charts->sizes()[0], shown[0] - 24);
    EXPECT_TRUE(view_->hasFocus());
    Screenshot("lyrsfc-split-by-keys.png");

    view_->OnCommand(57653);
    ASSERT_TRUE(charts->IsKeyboardSplitting());
    QTest::keyClick(charts, Qt::Key_Right);
    QTest::keyClick(charts, Qt::Key_Escape);
    EXPECT_FALSE(charts->IsKeyboardSplitting());
    EXPECT_EQ(charts->sizes()[0], shown[0] - 24);
    EXPECT_TRUE(view_->hasFocus());
}

// A press on the name of the only selected step, released without moving,
// opens the in-place name editor over it: Enter renames the step (one undo
// step), Escape leaves the name as it was.
TEST_F(LyrsfcLevel2Test, ThePressedNameOfASelectedStepIsEditedInPlace) {
    ASSERT_NE(Open(), nullptr);
    QLineEdit* edit = view_->GetNameEdit();
    ASSERT_NE(edit, nullptr);
    Click(80, 18);  // S1's name box: S1 is selected
    ASSERT_EQ(Document()->GetContext().GetSingleSelection(), Named("S1"));
    EXPECT_FALSE(edit->isVisible());
    Click(80, 18);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("S1"));
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("Start"));
    Screenshot("lyrsfc-name-edited-in-place.png");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    ASSERT_NE(Named("Start"), nullptr);
    EXPECT_EQ(Named("S1"), nullptr);
    // Edit > Undo and Ctrl+Z take the rename at once.
    ASSERT_TRUE(Frame()->GetCommandAction(57643)->isEnabled());
    Frame()->RouteCommand(57643);  // Undo
    EXPECT_NE(Named("S1"), nullptr);

    Click(80, 18);
    Click(80, 18);
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, QStringLiteral("Other"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_NE(Named("S1"), nullptr);
    EXPECT_EQ(Named("Other"), nullptr);
}
