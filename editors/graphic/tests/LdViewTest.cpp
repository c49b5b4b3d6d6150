// The LD view in the program: a new LD POU opens empty, F2, F5 and F6 put
// a contact, a coil and a block named in the selectors, Ctrl+S writes the
// rungs and a reopened POU shows them again; undo and redo; a "BOF" text on
// the clipboard pastes; a save that cannot write keeps the document
// modified; rung breakpoints and the current position.
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QMimeData>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <filesystem>

#include "controls/Yim/Yim_CTextDebugList.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "controls/Bosk/BoskEntered.h"
#include "controls/Zoph/Zoph.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/ld/Vek_CViewLD.h"
#include "editors/graphic/ld/Vek_LdOpen.h"
#include "editors/graphic/ld/Vek_LdRules.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/graphic/tests/VekPasswordTyping.h"
#include "editors/graphic/tests/VekRoadSupport.h"
#include "editors/graphic/tests/VekViewChecks.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/TypeText.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CDiaBlock.h"
#include "shared/protect/QzCCryptFile.h"

namespace ld_view_test {

class LdView : public vektest::EditorTest {
protected:
    void SetUp() override {
        vektest::EditorTest::SetUp();
        Vek_InstallLadderOpener();
    }
    void TearDown() override {
        Vek_SetWorkbenchLink(nullptr);
        Vek_CDocTemplate::SetLdOpener(nullptr);
        vektest::EditorTest::TearDown();
    }

    // A new LD program Main of Res1 as the workbench creates it.
    void AddMain() { main = AddNewMain(4, "LD"); }
    bool Open() {
        if (!Start(main)) return false;
        doc = dynamic_cast<Vek_CDocLD*>(Frame()->GetActiveDocument());
        view = Frame()->findChild<Vek_CViewLD*>();
        return doc && view;
    }
    // The selected element: its kind and text.
    std::pair<int32_t, std::string> Selected() {
        NakRect rect;
        view->Control().GetSel(&rect);
        _EltRef ref;
        const int32_t kind = view->Control().GetProg().GetRef(rect, &ref);
        return {kind, ref.text};
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&view->Control(), static_cast<Qt::Key>(key), modifiers);
    }
    // The variable selector answers with `name`.
    void Choose(const std::string& name) {
        Gwi_CInterface& selector = app_->GetVariableSelector();
        ASSERT_NE(selector.Dialog(), nullptr);
        selector.Gwi_NotifySymbolSelection(view, 0, nullptr, name);
    }

    // A new Main shown, a contact Start put by F2 in its first rung.
    void OpenWithStart() {
        ASSERT_NO_FATAL_FAILURE(AddMain());
        ASSERT_TRUE(Open());
        ShowActive();
        view->Control().setFocus();
        Key(Qt::Key_F2);
        ASSERT_NO_FATAL_FAILURE(Choose("Start"));
    }

    std::string main;
    Vek_CDocLD* doc = nullptr;
    Vek_CViewLD* view = nullptr;
};

// The clipboard bytes, and a clipboard holding `text` scrambled under `key`.
std::string ClipboardBytes() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QByteArray bytes = data ? data->data(QStringLiteral("text/plain")) : QByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
void PutScrambled(const std::string& text, const std::string& key) {
    QzC_CCryptFile crypt;
    std::unique_ptr<char[]> block;
    const uint32_t n = crypt.EncryptBuffer(text.data(), static_cast<uint32_t>(text.size()), block, key.c_str());
    ASSERT_NE(n, 0u);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), QByteArray(block.get(), static_cast<qsizetype>(n)));
    QApplication::clipboard()->setMimeData(data);
}

// A TON placed without an instance of its own (Instance "None") carries
// its number, for the build: the number is the editor's own, so nothing
// shows above the block, exactly as over a block written without an
// instance, and a double click on the block opens Select Blocks on TON.
TEST_F(LdView, ANumberedBlockShowsNoInstanceAndOpensTheSelectorOnItsType) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    const auto shown = [this](const char* instance) {
        if (app_) {
            app_->ExitInstance();
            app_.reset();
        }
        zamtest::WriteText(main, std::string("PROGRAM Main\r\n#info= RVL\r\nBOF\r\n"
                                             "(**) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) FB [2,0] (*TON*) (*") +
                                     instance +
                                     "*) ( (*IN*) (**) (**) , (*PT*) (**) (**) ; (*Q*) (**) (**) , (*ET*) (**) (**) ) "
                                     "OTE [5,0] (*Lamp*) (**) EOR [6,0]\r\nEOF\r\n#end_info\r\nEND_PROGRAM\r\n");
        if (!Open()) return QImage();
        Frame()->resize(900, 600);
        ShowActive();
        QApplication::processEvents();
        return view->Control().viewport()->grab().toImage();
    };
    const QImage numbered = shown("1");
    ASSERT_FALSE(numbered.isNull());
    Screenshot("ld-numbered-block.png");
    // A double click on the block's body.
    CEDLdCtrl& ld = view->Control();
    NakPoint offset{};
    ld.GetOffset(&offset);
    const QPoint body(3 * ld.CellWidth() + ld.CellWidth() / 2 - offset.x,
                      ld.GetProg().RungElementRow(0) * ld.CellHeight() + ld.CellHeight() / 2 - offset.y);
    bool selector = false;
    QString name;
    vektest::ChooseBlockWhenShown(QString(), &selector, false, [&name](QWidget* dialog) {
        name = static_cast<Tuvy_CDiaBlock*>(dialog)->NameField()->text();
    });
    QTest::mouseClick(ld.viewport(), Qt::LeftButton, {}, body);
    QTest::mouseDClick(ld.viewport(), Qt::LeftButton, {}, body);
    ASSERT_TRUE(selector);
    EXPECT_EQ(name.toStdString(), "TON");
    EXPECT_FALSE(doc->IsModified());

    const QImage none = shown("");
    ASSERT_EQ(none.size(), numbered.size());
    EXPECT_TRUE(none == numbered) << "the number shows above the block";
}

TEST_F(LdView, KeysInsertNamedElementsThatASaveKeepsAndAReopenShows) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    EXPECT_EQ(view->Control().GetProg().RungCount(), 0);
    EXPECT_FALSE(doc->IsModified());

    view->Control().setFocus();
    Key(Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(Choose("Start"));
    EXPECT_EQ(Selected(), (std::pair<int32_t, std::string>{nak_kind::kContact, "Start"}));
    EXPECT_TRUE(doc->IsModified());
    Key(Qt::Key_F5);
    ASSERT_NO_FATAL_FAILURE(Choose("Lamp"));
    EXPECT_EQ(Selected(), (std::pair<int32_t, std::string>{nak_kind::kCoil, "Lamp"}));
    Screenshot("ld-view-contact-coil.png");
    // F6 on the coil: a block on its left, its type from the block selector.
    bool chosen = false;
    vektest::ChooseBlockWhenShown(QStringLiteral("TON"), &chosen);
    Key(Qt::Key_F6);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(view->Control().GetProg().Rung(0).elements.size(), 3u);
    const NakElement& ton = view->Control().GetProg().Rung(0).elements[1];
    EXPECT_EQ(ton.type, NakElement::Type::Block);
    EXPECT_EQ(ton.name, "TON");
    // Called without an instance of its own: numbered, the first block.
    EXPECT_EQ(ton.instance, "1");
    Screenshot("ld-view-block.png");
    ASSERT_EQ(view->Control().GetProg().RungCount(), 1);
    const NakRung drawn = view->Control().GetProg().Rung(0);

    QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    // One rung: the contact, the block, the coil, as the LD text reads.
    const std::string text = zamtest::ReadText(main);
    EXPECT_NE(text.find("#info= RVL"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) FB [2,0] (*TON*) (*1*) "
                        "( (*IN*) (**) (**) , (*PT*) (**) (**) ; (*Q*) (**) (**) , (*ET*) (**) (**) ) "
                        "OTE [5,0] (*Lamp*) (**) EOR [6,0]\r\nEOF\r\n"),
              std::string::npos)
        << text;

    // Reopened: the same rung.
    app_->ExitInstance();
    app_.reset();
    ASSERT_TRUE(Open());
    ASSERT_EQ(view->Control().GetProg().RungCount(), 1);
    EXPECT_EQ(view->Control().GetProg().Rung(0).elements, drawn.elements);
    EXPECT_FALSE(doc->IsModified());
}

// A rung comment is 8-bit text: typed in its dialog as key events, what the
// code page holds is kept as its bytes and a character it cannot hold is
// refused with the message; the save writes those bytes and the reopened
// POU shows them. A source opened and saved unedited keeps its own bytes
// (0x81, the no-break space).
TEST_F(LdView, ARungCommentTypedInItsDialogKeepsTheCodePage) {
    ASSERT_NO_FATAL_FAILURE(OpenWithStart());
    ASSERT_NE(view->Control().InsertComment(), 0);
    ASSERT_EQ(Selected().first, nak_kind::kRungComment);
    QString tip, typed;
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<Vek_CDlgRungComment*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, answer);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit507"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QToolTip::hideText();
        testsupport::TypeText(edit, QString::fromUtf8("caféΩ €"));
        tip = QToolTip::text();
        typed = edit->text();
        dialog->accept();
        answered = true;
    };
    QTimer::singleShot(0, answer);
    Key(Qt::Key_Return);
    ASSERT_TRUE(answered);
    EXPECT_EQ(tip, plat::codepage::QRefusalMessage(U'Ω'));
    EXPECT_EQ(typed, QString::fromUtf8("café €"));
    EXPECT_EQ(Selected(), (std::pair<int32_t, std::string>{nak_kind::kRungComment, "caf\xE9 \x80"}));
    QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
    const std::string saved = zamtest::ReadText(main);
    ASSERT_NE(saved.find("caf\xE9 \x80"), std::string::npos) << saved;

    // Reopened: the comment as typed. Then a source with other bytes,
    // opened and saved without an edit, is written as it was.
    for (const std::string& comment : {std::string("caf\xE9 \x80"), std::string("\xE9\x81\xA0")}) {
        SCOPED_TRACE(comment);
        app_->ExitInstance();
        app_.reset();
        std::string source = saved;
        source.replace(source.find("caf\xE9 \x80"), 6, comment);
        zamtest::WriteText(main, source);
        ASSERT_TRUE(Open());
        EXPECT_EQ(view->Control().GetProg().Rung(0).comment, comment);
        ASSERT_TRUE(doc->OnSaveDocument(main));
        EXPECT_EQ(zamtest::ReadText(main), source);
    }
}

TEST_F(LdView, UndoRedoAndABofClipboardPaste) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    view->Control().setFocus();
    Frame()->m_bAutoInput = 0;
    // Without Auto Input the contact comes without a name, no selector.
    Key(Qt::Key_F2);
    EXPECT_EQ(Selected().first, nak_kind::kContact);
    ASSERT_EQ(view->Control().GetProg().RungCount(), 1);
    EXPECT_TRUE(view->IsCommandEnabled(57643));
    EXPECT_FALSE(view->IsCommandEnabled(57644));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->Control().GetProg().RungCount(), 0);
    EXPECT_TRUE(view->IsCommandEnabled(57644));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view->Control().GetProg().RungCount(), 1);
    // Placing after an undo starts a new history: nothing is left to redo,
    // in the view and in the frame's Redo.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_F2);
    ASSERT_EQ(view->Control().GetProg().RungCount(), 1);
    EXPECT_TRUE(view->IsCommandEnabled(57643));
    EXPECT_FALSE(view->IsCommandEnabled(57644));
    EXPECT_FALSE(Frame()->IsCommandEnabled(57644));

    // A clipboard text that is no LD text keeps Paste disabled.
    QApplication::clipboard()->setText(QStringLiteral("BO"));
    EXPECT_FALSE(view->IsCommandEnabled(57637));
    // Nor does a protected POU's scrambled rung text.
    ASSERT_NO_FATAL_FAILURE(PutScrambled("BOF\r\nEOF\r\n", "secret"));
    EXPECT_FALSE(view->IsCommandEnabled(57637));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->Control().GetProg().RungCount(), 1);
    // Copy writes the rung as a "BOF" text; Paste puts a second one in.
    NakRect all{0, 0, 0, 0};
    view->OnCommand(57642);
    view->Control().GetSel(&all);
    view->OnCommand(57634);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("BOF")));
    EXPECT_TRUE(view->IsCommandEnabled(57637));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->Control().GetProg().RungCount(), 2);
    Screenshot("ld-view-pasted.png");
}

TEST_F(LdView, ASaveThatCannotWriteKeepsTheDocumentModified) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    Frame()->m_bAutoInput = 0;
    view->OnCommand(881);
    ASSERT_TRUE(doc->IsModified());
    // The source is a folder now: nothing can be written there.
    std::filesystem::remove(main);
    std::filesystem::create_directory(main);
    messages_.ScriptAnswers({plat::usermsg::IDOK});
    EXPECT_FALSE(view->SaveThroughControl());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(messages_.Entries().empty());
    // The edit is still there to undo: the history was kept.
    EXPECT_TRUE(view->IsCommandEnabled(57643));
    std::filesystem::remove(main);
}

TEST_F(LdView, AProtectedPouCopiesAndPastesItsRungsOnlyScrambledUnderItsKey) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    install_->Env().Set("VELMORA_PASSWORD_ITERATIONS", std::string("1000"));
    const std::string record = plat::crypto::MakePasswordRecord("secret");
    Sql("UPDATE POUs SET Password = '" + record + "' WHERE RefPOUs = 103");
    zamtest::WriteText(main, "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n"
                             "(**) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) OTE [2,0] (*Lamp*) (**) EOR [3,0]\r\n"
                             "EOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_EQ(QzC_EncryptFile(main, record.c_str()), 1);
    // Opened with its password, then given write access by the workbench.
    const auto open = [&] {
        Vek_CPasswordPrompt prompt;
        Zoph_SetPasswordPrompt(&prompt);
        {
            vektest::PasswordTyping typing({"secret"});
            ASSERT_TRUE(Open());
        }
        Zoph_SetPasswordPrompt(nullptr);
        QeshSetPOUEnteredAttributes(0, 103, record.c_str(), bosk::kEnteredWrite);
        QeshNotification n{};
        n.message = QESH_MSG_UPDATE_DOCUMENTS;
        Frame()->OnWorkbenchMessage(n);
        ASSERT_FALSE(doc->IsReadOnlyNow());
        ShowActive();
        view->Control().setFocus();
    };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(view->Control().GetProg().RungCount(), 1);
    EXPECT_EQ(view->Control().GetProg().Rung(0).elements[0].name, "Start");

    // Ctrl+C puts the rung there scrambled: no clear text on the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(view->IsCommandEnabled(57634));
    EXPECT_TRUE(view->IsCommandEnabled(57635));
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = ClipboardBytes();
    EXPECT_NE(copied, "before");
    EXPECT_EQ(copied.find("BOF"), std::string::npos);
    EXPECT_EQ(copied.find("Start"), std::string::npos);
    EXPECT_EQ(copied.find("XIC"), std::string::npos);
    EXPECT_FALSE(QApplication::clipboard()->text().startsWith(QStringLiteral("BOF")));
    // Ctrl+V puts it in again.
    EXPECT_TRUE(view->IsCommandEnabled(57637));
    EXPECT_TRUE(view->IsCommandEnabled(787));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(view->Control().GetProg().RungCount(), 2);
    EXPECT_EQ(view->Control().GetProg().Rung(1).elements[0].name, "Start");
    EXPECT_TRUE(doc->IsModified());
    Screenshot("ld-view-protected-pasted.png");

    // Clear rung text does not enter; neither does a block under another
    // key, nor a block of "BOF" alone.
    struct Refused {
        std::string text, key;  // no key: the text in clear
    } refused[] = {{"BOF\r\nEOF\r\n", ""}, {"BOF\r\nEOF\r\n", "other"}, {"BOF", record}};
    for (const Refused& r : refused) {
        if (r.key.empty())
            QApplication::clipboard()->setText(QString::fromLatin1(r.text.c_str()));
        else
            ASSERT_NO_FATAL_FAILURE(PutScrambled(r.text, r.key));
        EXPECT_FALSE(view->IsCommandEnabled(57637)) << r.text << " " << r.key;
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(view->Control().GetProg().RungCount(), 2) << r.text;
    }

    // Saved under its key: the file is no clear text, and opens again.
    view->ReplaceAll("Lamp", "Bell", true, true);
    ASSERT_TRUE(view->SaveThroughControl());
    EXPECT_EQ(zamtest::ReadText(main).find("XIC"), std::string::npos);
    // Ctrl+X takes both rungs away, scrambled too.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(view->Control().GetProg().RungCount(), 0);
    EXPECT_EQ(ClipboardBytes().find("Bell"), std::string::npos);
    ASSERT_TRUE(view->SaveThroughControl());
    app_->ExitInstance();
    app_.reset();
    QeshFreePOUEnteredAttributes(0, 103);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(view->Control().GetProg().RungCount(), 0);
    // The cut rungs go into the POU opened again under the same key.
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(view->Control().GetProg().RungCount(), 2);
    EXPECT_EQ(view->Control().GetProg().Rung(0).elements[0].name, "Start");
    EXPECT_EQ(view->Control().GetProg().Rung(1).elements[1].name, "Bell");
}

TEST_F(LdView, RungBreakpointsGoToTheWorkbenchAndTheStoppedRungIsMarked) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    vekdbg::RecordingLink link;
    Vek_SetWorkbenchLink(&link);
    ASSERT_TRUE(Open());
    ShowActive();
    Frame()->m_bAutoInput = 0;
    view->OnCommand(881);
    view->OnCommand(781);  // a second rung
    ASSERT_EQ(view->Control().GetProg().RungCount(), 2);
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    ASSERT_EQ(view->GetSelectedRungPos(), 1);
    // Alt+F12 on rung 1: added at the workbench, marked.
    link.requests.clear();
    Key(Qt::Key_F12, Qt::AltModifier);
    ASSERT_FALSE(link.requests.empty());
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_ADD_BREAKPOINT);
    EXPECT_EQ(link.requests[0].Breakpoint().lLine, 1);
    EXPECT_EQ(link.requests[0].Breakpoint().lPOURef, doc->GetPOURef());
    EXPECT_EQ(view->GetRungBreakpoint(1), nak_mark::kBreakpoint);

    // The workbench's answers reach the view through the main frame
    // (message 2024): the list marks rungs 1 and 2.
    const Vek_SDocumentRefs refs = view->GetDocumentRefs();
    const auto answer = [&](int32_t kind, const vekdbg::Bytes& data) {
        link.pending = data;
        Frame()->OnWorkbenchRequest(kind);
    };
    answer(VEK_ANS_BREAKPOINT_LIST,
           vekdbg::ListAnswer({vekdbg::Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 1),
                               vekdbg::Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 2)}));
    EXPECT_EQ(view->GetRungBreakpoint(2), nak_mark::kBreakpoint);
    // Debugging: the resource halts in Main; the view asks how its
    // breakpoints stand and where it halted, and the rung it stopped on
    // shows the position on its breakpoint.
    app_->m_nTestModeFlag = 0;
    Frame()->OnWorkbenchTestMode(true, true);
    link.requests.clear();
    answer(VEK_ANS_STEPPING,
           vekdbg::Answer().I32(14).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(16).I32(40).bytes);
    ASSERT_GE(link.requests.size(), 2u);
    EXPECT_EQ(link.requests[0].kind, VEK_REQ_BREAKPOINT_LIST);
    EXPECT_EQ(link.requests[1].kind, VEK_REQ_RESOLVE_STEP);
    EXPECT_EQ(link.requests[1].Breakpoint().lPosition, 40);
    answer(VEK_ANS_RESOLVED_STEP,
           vekdbg::Answer().I32(0).Record(vekdbg::Breakpoint(refs.configRef, refs.resourceRef, refs.pouRef, 2)).bytes);
    EXPECT_EQ(view->GetRungBreakpoint(2), nak_mark::kCurrentOnBreakpoint);
    EXPECT_EQ(view->Breakpoints().GetCurrentRung(), 2);
    // The cursor goes to that rung.
    EXPECT_EQ(view->GetSelectedRungPos(), 2);
    Screenshot("ld-view-breakpoint.png");
    // Running again: the mark goes, the breakpoint stays.
    answer(VEK_ANS_STEPPING, vekdbg::Answer().I32(3).I32(refs.resourceNumber).I32(refs.pouRef).Zeros(20).bytes);
    EXPECT_EQ(view->GetRungBreakpoint(2), nak_mark::kBreakpoint);
    Frame()->OnWorkbenchTestMode(false, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Vek_SetWorkbenchLink(nullptr);
}

// The variable selector of a new contact is told the POU's target: a
// target without LREAL (but with the 64-bit and extended integer types)
// offers every type but LREAL.
TEST_F(LdView, VariableSelectorOffersTheTypesOfTheTarget) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    Sql(vektest::kTargetWithoutLReal);
    ASSERT_TRUE(Open());
    ShowActive();
    view->Control().setFocus();
    Key(Qt::Key_F2);
    Gwi_CInterface& selector = app_->GetVariableSelector();
    vektest::ExpectTypesOfTheTargetWithoutLReal(selector);
    ASSERT_NO_FATAL_FAILURE(Choose("Start"));
    selector.Gwi_Close();
}

// Activating the LD window after a text POU's shows the Ladder bar in
// place of the text bar and this view's zoom in the option bar, its box
// enabled again.
TEST_F(LdView, AnActivatedLdWindowShowsItsBarAndZoom) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    view->SetZoom(150);
    vektest::ExpectActivatedViewShowsItsBarAndZoom(*app_, doc, VEK_LANG_LD, Counter());
}

// On line the Ladder bar stays hidden when the LD window becomes active
// again, and its insertions, which the read-only diagram does not take,
// are disabled; Align coils does not mark the diagram modified.
TEST_F(LdView, OnLineTheLadderBarStaysHiddenAndItsInsertionsAreDisabled) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    Frame()->m_bLanguageBarsShown = 1;
    ASSERT_NE(app_->OpenDocumentFile(Counter()), nullptr);
    app_->m_nTestModeFlag = 0;
    Frame()->OnWorkbenchTestMode(true, true);
    doc = nullptr;
    for (QMdiSubWindow* window : Frame()->GetMdiArea()->subWindowList())
        if (auto* ld = window->findChild<Vek_CViewLD*>()) {
            view = ld;
            // Back to the LD window, with a click on its diagram.
            QTest::mouseClick(&ld->Control(), Qt::LeftButton, {}, QPoint(5, 5));
            doc = dynamic_cast<Vek_CDocLD*>(Frame()->GetActiveDocument());
        }
    ASSERT_NE(doc, nullptr);
    CToolBarEx* ladder = Frame()->GetLanguageBar(VEK_LANG_LD);
    EXPECT_TRUE(ladder->isHidden());
    for (int id : {881, 882, 883, 884, 885, 886, 887, 888, 766, 827, 828, 781, 909})
        EXPECT_FALSE(view->IsCommandEnabled(id)) << id;
    view->OnCommand(828);
    EXPECT_FALSE(doc->IsModified());
    Screenshot("ld-view-on-line-bars.png");
    Frame()->OnWorkbenchTestMode(false, false);
}

TEST_F(LdView, CellSizeAndZoomFollowTheProfile) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    const std::string profile = Frame()->GetProfileFile();
    // Activated: the Ladder bar in place of the others, the zoom box on.
    ShowActive();
    Frame()->GetMdiArea()->setActiveSubWindow(nullptr);
    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->GetMdiArea()->subWindowList().front());
    ASSERT_NE(Frame()->GetOptionBar(), nullptr);
    EXPECT_TRUE(Frame()->GetOptionBar()->GetZoomBox()->isEnabled());
    if (Frame()->m_bLanguageBarsShown) {
        EXPECT_TRUE(Frame()->GetLanguageBar(4)->isVisible());
        EXPECT_FALSE(Frame()->GetLanguageBar(3)->isVisible());
    }
    // No cell size kept (read as 1): 2 by 2, 80 by 80 pixels, written back.
    EXPECT_EQ(view->GetCellWidthFactor(), 2);
    EXPECT_EQ(view->GetCellHeightFactor(), 2);
    EXPECT_EQ(view->Control().CellWidth(), 80);
    EXPECT_EQ(view->Control().CellHeight(), 80);
    EXPECT_EQ(vek_ld::ReadCellSize(profile, 1), 80 | (80 << 16));

    // At 150 % with X = 2 and Y = 1 the cells are 120 by 60; the profile
    // keeps the size at 100 %.
    view->SetCellHeightFactor(1);
    view->SetZoom(150);
    EXPECT_EQ(view->Control().CellWidth(), 120);
    EXPECT_EQ(view->Control().CellHeight(), 60);
    EXPECT_EQ(vek_ld::ReadCellSize(profile, 1), 80 | (40 << 16));
    EXPECT_FALSE(view->IsCommandEnabled(916));  // Y is 1 already
    // A factor beyond 5 changes nothing and writes nothing.
    view->SetCellWidthFactor(5);
    EXPECT_FALSE(view->IsCommandEnabled(871));
    view->SetCellWidthFactor(6);
    EXPECT_EQ(view->GetCellWidthFactor(), 5);
    EXPECT_EQ(vek_ld::ReadCellSize(profile, 1), 200 | (40 << 16));

    // The naming mode goes to the control and to both files.
    view->OnCommand(756);
    EXPECT_TRUE(view->IsCommandChecked(756));
    EXPECT_EQ(plat::profile::GetInt(profile, "LD", "ContactCoilsSettings", 0), 2);
    EXPECT_EQ(vek_ld::ReadModeInfo(app_->m_strProjectFolder), 2);

    // The comments of I/O variables, kept in the settings file's LD key.
    view->OnCommand(891);
    EXPECT_TRUE(view->IsCommandChecked(891));
    EXPECT_FALSE(view->IsCommandChecked(892));
    EXPECT_EQ(plat::profile::GetInt(app_->m_strSettingsFile, "Settings", "ShowIOVariableCommentsLD", 0), 1);
    view->OnCommand(905);
    EXPECT_TRUE(view->IsCommandChecked(905));
    EXPECT_EQ(plat::profile::GetInt(app_->m_strSettingsFile, "Settings", "ShowInternalVariableCommentsLD", 1), 0);
}

// The menus carry the LD view's commands: chosen there they act on the
// active LD view, the naming submenu checks the mode it set, and with no
// LD view active they are off.
TEST_F(LdView, TheMenusCarryTheLadderCommands) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    Frame()->GetMdiArea()->setActiveSubWindow(nullptr);
    Frame()->GetMdiArea()->setActiveSubWindow(Frame()->GetMdiArea()->subWindowList().front());
    auto menuNamed = [](QWidget* owner, const QString& title) -> QMenu* {
        for (QAction* a : owner->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    };
    auto actionNamed = [](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    };
    QMenu* edit = menuNamed(Frame()->menuBar(), "&Edit");
    QMenu* options = menuNamed(Frame()->menuBar(), "&Options");
    ASSERT_TRUE(edit && options);
    QMenu* naming = menuNamed(options, "S&how Coils/Contacts");
    ASSERT_NE(naming, nullptr);
    QAction* wider = actionNamed(options, "Increase Cell Width (LD)");
    QAction* rung = actionNamed(edit, "Insert Run&g\tCtrl+R");
    QAction* alias = actionNamed(naming, "&Alias");
    ASSERT_TRUE(wider && rung && alias && actionNamed(edit, "Sp&ecial Paste ") && actionNamed(edit, "Insert Co&mment"));
    ASSERT_TRUE(actionNamed(naming, "&Name") && actionNamed(naming, "Name+Alias"));

    // A new program's cells are 2 by 2; the menu makes them 3 wide.
    ASSERT_TRUE(wider->isEnabled());
    wider->trigger();
    EXPECT_EQ(view->GetCellWidthFactor(), 3);
    const int32_t rungs = view->Control().GetProg().RungCount();
    ASSERT_TRUE(rung->isEnabled());
    rung->trigger();
    EXPECT_EQ(view->Control().GetProg().RungCount(), rungs + 1);
    EXPECT_TRUE(doc->IsModified());
    alias->trigger();
    EXPECT_TRUE(view->IsCommandChecked(756));
    EXPECT_TRUE(alias->isChecked());

    // At the widest the width item is off; with no view active, all are.
    // (the frame refreshes its commands after a key, as after a user's)
    view->SetCellWidthFactor(5);
    QTest::keyRelease(Frame(), Qt::Key_Shift);
    EXPECT_FALSE(wider->isEnabled());
    Frame()->GetMdiArea()->setActiveSubWindow(nullptr);
    QTest::keyRelease(Frame(), Qt::Key_Shift);
    if (!Frame()->GetActiveView()) {
        EXPECT_FALSE(rung->isEnabled());
        EXPECT_FALSE(alias->isEnabled());
    }
}

// The zoom tool: armed, it shows the magnifier and swallows keys,
// accelerators and other buttons; its left button release zooms and
// scrolls towards the clicked point along an axis only when the point lies
// right of or below the window's centre.
TEST_F(LdView, TheZoomToolSwallowsInputUntilItsClickAndScrollsTowardsIt) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    ShowActive();
    Frame()->resize(900, 700);
    Frame()->GetMdiArea()->activeSubWindow()->showMaximized();
    CEDLdCtrl& control = view->Control();
    // Eight rungs of eight contacts: larger than the window at 200 %.
    std::string rungs;
    for (int r = 1; r <= 8; ++r) {
        rungs += "(**) SOR [0," + std::to_string(r) + "] (**) (**)";
        for (int c = 1; c <= 8; ++c) rungs += " XIC [" + std::to_string(c) + ",0] (*A*) (**)";
        rungs += " EOR [9,0]\n";
    }
    ASSERT_TRUE(control.GetProg().LoadSourceText("#info= RVL\nBOF\n" + rungs + "EOF\n#end_info\n"));
    view->SetZoom(200);
    control.setFocus();
    QScrollBar* across = control.horizontalScrollBar();
    QScrollBar* down = control.verticalScrollBar();
    ASSERT_GT(across->maximum(), 200);
    ASSERT_GT(down->maximum(), 200);
    across->setValue(50);
    down->setValue(50);
    QWidget* area = control.viewport();
    const int w = area->width(), h = area->height();

    view->OnCommand(870);
    EXPECT_EQ(area->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(area->cursor().pixmap().isNull());
    const bool outputShown = Frame()->GetOutputBar()->isVisible();
    QTest::keyClick(&control, Qt::Key_F2);
    QTest::keyClick(&control, Qt::Key_4, Qt::ControlModifier);  // the output window's accelerator
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(w - 10, h - 10));
    EXPECT_TRUE(view->IsZoomToolArmed());
    EXPECT_EQ(Frame()->GetOutputBar()->isVisible(), outputShown);
    EXPECT_EQ(control.GetProg().Rung(0).elements.size(), 8u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(across->value(), 50);

    // Right of the centre, above it: the clicked point in logical units is
    // the client point plus the offset twice (the control's conversion and
    // the offset added); it scrolls across only, by its distance from the
    // centre.
    const QPoint click(w - 10, 10);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_FALSE(view->IsZoomToolArmed());
    EXPECT_NE(area->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(across->value(), std::min(across->maximum(), (click.x() + 100) - (w / 2 + 50)));
    EXPECT_EQ(down->value(), 50);
    EXPECT_EQ(control.CellWidth(), 160);
    // Disarmed, the keys are the control's again.
    QTest::keyClick(&control, Qt::Key_F2);
    EXPECT_TRUE(doc->IsModified());
    Screenshot("ld-view-zoom-tool.png");
}

// Show Comment, Hide Comment and Reset Default on the selected contact:
// enabled once it has a name, checked as the control answers, each a change
// of the document that the save keeps.
TEST_F(LdView, TheCommentChoiceOfAContactIsCheckedAndSaved) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    // Start is neither an input nor an output variable: an internal one.
    Sql("UPDATE Symbols SET SingleTextLine = 'push button' WHERE Name = 'Start';");
    ASSERT_TRUE(Open());
    ShowActive();
    Frame()->m_bAutoInput = 0;
    view->Control().setFocus();
    Key(Qt::Key_F2);
    ASSERT_EQ(Selected().first, nak_kind::kContact);
    // A contact without a name takes no choice.
    EXPECT_FALSE(view->IsCommandEnabled(906));
    _EltRef name;
    name.text = "Start";
    name.code = nak_set::kVariable;
    NakRect cell;
    view->Control().GetSel(&cell);
    ASSERT_EQ(view->Control().GetProg().SetRef(cell, &name), 1);
    QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(doc->IsModified());
    for (int id : {906, 907, 908}) EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(view->IsCommandChecked(908));
    // The comment of internal variables as the menu says.
    const NakPoint at{cell.left, cell.top};
    view->OnCommand(905);
    EXPECT_EQ(view->Control().ShownCommentAt(at), "");
    view->OnCommand(904);
    EXPECT_EQ(view->Control().ShownCommentAt(at), "push button");
    Screenshot("ld-view-comment.png");
    view->OnCommand(907);
    EXPECT_EQ(view->Control().ShownCommentAt(at), "");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(view->IsCommandChecked(907));
    EXPECT_FALSE(view->IsCommandChecked(908));
    QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
    // The contact of rung 1, in its column 1 and row 0.
    EXPECT_NE(zamtest::ReadText(main).find("CommentMode=1,1,0,H"), std::string::npos) << zamtest::ReadText(main);
    view->OnCommand(908);
    EXPECT_TRUE(view->IsCommandChecked(908));
    EXPECT_EQ(view->Control().ShownCommentAt(at), "push button");
}

// A local structure of Main whose shown field is Value: the name a contact
// on the structure shows reaches that field, a member named in the
// contact stays as it is written.
TEST_F(LdView, ADebugNameReachesTheShownFieldOfAStructure) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    Sql(R"(INSERT INTO "Definition type" (RefDefType, Name, RefDataType, RefDefType1, zOrderOfFieldToDisplay)
               VALUES (7700, 'REC_T', 5, 0, 2);
           INSERT INTO Fields (RefDefType, Name, RefDefType1, "Order", RefLibrary)
               VALUES (7700, 'a', 1, 1, 0), (7700, 'Value', 1, 2, 0);
           INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute,
                                RefDirection, InitialValue, "Order", CRCInitValueType, CRCInitValueDim)
               VALUES ('Rec', 1, 103, 2, 7700, 3, 3, '', 3, -1374664096, 1);)");
    ASSERT_TRUE(Open());
    EXPECT_EQ(view->DebugNameOf("Rec"), "REC.VALUE@MAIN");
    EXPECT_EQ(view->DebugNameOf("Rec.a"), "REC.A@MAIN");
    EXPECT_EQ(view->DebugNameOf("Start"), "START@MAIN");
}

// A local declared after the view opened is watched, once debugging
// starts, under the name the target knows (the POU's), not as a global.
TEST_F(LdView, AVariableDeclaredAfterTheViewOpenedIsWatchedUnderItsPousName) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    Sql(R"(INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute,
                                RefDirection, InitialValue, "Order")
               VALUES ('Extra', 1, 103, 2, 1, 3, 3, '', 9);)");
    Frame()->OnWorkbenchTestMode(true, true);
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DebugNameOf("Extra"), "EXTRA@MAIN");
    Screenshot("ld-variable-declared-later.png");
}

// Going on line reads the POU's row again for its symbol-monitoring flag:
// the row of the library the POU comes from, never the project's POU that
// happens to have the same number.
TEST_F(LdView, GoingOnLineReadsTheMonitoringFlagOfTheRowThePouComesFrom) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    ASSERT_TRUE(Open());
    Sql("UPDATE POUs SET GenerateSymbMon = 1 WHERE RefPOUs = 103;");
    // Library 7 cannot be read: the flag the view opened with (0) stays.
    struct Case {
        int32_t library;
        int32_t flag;
    } const cases[] = {{7, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        // Leaving test mode opened the document again.
        doc = dynamic_cast<Vek_CDocLD*>(Frame()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        doc->m_lRefLibrary = c.library;
        // What the view was opened with: no monitoring symbols.
        dynamic_cast<Vek_CViewLD*>(doc->GetFrame()->GetView())->Control().GetProg().SetGenerateSymbMon(0);
        Frame()->OnWorkbenchTestMode(true, true);
        view = dynamic_cast<Vek_CViewLD*>(doc->GetFrame()->GetView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Control().GetProg().GetGenerateSymbMon(), c.flag);
        Frame()->OnWorkbenchTestMode(false, true);
    }
}

// "Page Width" and "Selection" of the option bar's zoom box fit the
// program's width, or the selected cells, into the window.
TEST_F(LdView, ZoomBoxFitsTheProgramOrTheSelectedCellsIntoTheWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenWithStart());
    ASSERT_TRUE(Frame()->GetOptionBar()->GetZoomBox()->isEnabled());
    const auto pick = [&](const char* entry) {
        vektest::PickZoomEntry(*Frame(), entry);
        return view->GetZoom();
    };
    // The program's width in cells times the cell width at 100 %.
    const long across = static_cast<long>(view->GetFitWidth());
    ASSERT_GT(across, 0);
    const int page = std::clamp(static_cast<int>(view->width() * 100L / across), 50, 300);
    ASSERT_GT(page, 50);
    EXPECT_EQ(pick("Page Width"), page);
    // One cell selected: the largest zoom.
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    EXPECT_EQ(pick("Selection"), 300);
    Screenshot("ld-zoom-selection.png");
}

TEST_F(LdView, FindNextAndReplaceAllWalkTheElements) {
    ASSERT_NO_FATAL_FAILURE(OpenWithStart());
    Key(Qt::Key_F5);
    ASSERT_NO_FATAL_FAILURE(Choose("Lamp"));
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    ASSERT_EQ(Selected().second, "Start");
    // Found in the coil, case ignored, at character 0 of its name.
    EXPECT_EQ(view->FindNext("lamp", false, false, true, true), 1);
    EXPECT_EQ(Selected(), (std::pair<int32_t, std::string>{nak_kind::kCoil, "Lamp"}));
    EXPECT_EQ(view->GetFindPosition(), 0);
    // Case kept: "lamp" is found nowhere.
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    EXPECT_EQ(view->FindNext("lamp", true, false, true, true), 0);

    view->ReplaceAll("art", "op", false, false);
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    EXPECT_EQ(Selected().second, "Stop");
    EXPECT_TRUE(doc->IsModified());
    // A replacement inside the selected element.
    view->Replace("Stop", true, "Start", false);
    EXPECT_EQ(Selected().second, "Start");
}

// Find Next goes through the elements in the order of the rung, a branch
// and the coil after it included, and on from there while on line too.
TEST_F(LdView, FindNextReachesTheCoilAfterABranchAndGoesOnWhileOnLine) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n"
                       "(**) SOR [0,1] (**) (**) XIC [1,0] (*LampRun*) (**) BST XIC [2,0] (*LampA*) (**)"
                       " NXB XIC [2,1] (*LampB*) (**) BND OTE [3,0] (*Lamp*) (**) EOR [4,0]\r\n"
                       "EOF\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Open());
    ShowActive();
    const int32_t row = view->Control().GetProg().RungElementRow(0);
    for (const bool onLine : {false, true}) {
        SCOPED_TRACE(onLine ? "on line" : "off line");
        if (onLine) {
            Frame()->OnWorkbenchTestMode(true, true);
            view = Frame()->findChild<Vek_CViewLD*>();
            ASSERT_NE(view, nullptr);
        }
        view->SetCursorPosition(1, row);
        std::vector<std::string> found;
        while (found.size() < 5 && view->FindNext("lamp", false, false, false, true) == 1) found.push_back(Selected().second);
        EXPECT_EQ(found, (std::vector<std::string>{"LampA", "LampB", "Lamp"}));
    }
    Screenshot("ld-find-next-reaches-the-coil.png");
}

// The find dialog's direction reaches the LD view: upwards, Find Next goes
// through the rung's elements from the selection towards its start.
TEST_F(LdView, FindNextUpwardsFromTheDialogWalksTheRungBackwards) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n"
                       "(**) SOR [0,1] (**) (**) XIC [1,0] (*LampRun*) (**) XIC [2,0] (*LampA*) (**)"
                       " OTE [3,0] (*Lamp*) (**) EOR [4,0]\r\n"
                       "EOF\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Open());
    ShowActive();
    vekdbg::RecordingLink link;
    Vek_SetWorkbenchLink(&link);
    link.findText = "lamp";
    // wParam: match case, whole word; lParam: direction (1 down), wrap.
    const auto findNext = [&](bool down) {
        QeshNotification n{};
        n.message = QESH_MSG_FIND_NEXT;
        n.lParam = (down ? 1 : 0);
        return Frame()->OnWorkbenchMessage(n);
    };
    const int32_t row = view->Control().GetProg().RungElementRow(0);
    view->SetCursorPosition(3, row);
    ASSERT_EQ(Selected().second, "Lamp");
    std::vector<std::string> found;
    while (found.size() < 5 && findNext(false) == 1) found.push_back(Selected().second);
    EXPECT_EQ(found, (std::vector<std::string>{"LampA", "LampRun"}));
    Screenshot("ld-find-next-upwards.png");
    found.clear();
    view->SetCursorPosition(1, row);
    while (found.size() < 5 && findNext(true) == 1) found.push_back(Selected().second);
    EXPECT_EQ(found, (std::vector<std::string>{"LampA", "Lamp"}));
}

// A compiler's LD message names an element by its column and by the
// number of its rung plus its row in the rung. A double click on the
// message in the editor's output, with the mouse, selects that element.
TEST_F(LdView, ADoubleClickOnAMessageSelectsTheElementItNames) {
    ASSERT_NO_FATAL_FAILURE(AddMain());
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n"
                       "(*Two ways*) SOR [0,1] (**) (**) XIC [1,0] (*Run*) (**) BST XIC [2,0] (*Start*) (**)"
                       " NXB XIC [2,1] (*Stop*) (**) BND OTE [3,0] (*Lamp*) (**) EOR [4,0]\r\n"
                       "(**) SOR [0,2] (**) (**) OTE [1,0] (*Done*) (**) EOR [2,0]\r\n"
                       "EOF\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Open());
    ShowActive();
    auto* bar = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    bar->show();
    QListWidget* list = bar->GetTraceList();
    const struct {
        int x, y;
        const char* selected;
    } cases[] = {
        // Rung 1 (its comment above it): Run, then Start over Stop, then Lamp.
        {1, 1, "Run"}, {2, 1, "Start"}, {3, 1, "Lamp"},
        // Stop, in the second row of rung 1, and Done, in rung 2.
        {2, 2, "Stop"}, {1, 2, "Done"},
        // A message on rung 2 itself, and one past the last rung.
        {0, 2, ""}, {1, 5, "Done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        bar->Clear();
        bar->AddBuildLine(2, "2:" + main.substr(0, main.size() - 4) + ":" + std::to_string(c.x) + "," +
                                 std::to_string(c.y) + ":0012-0019:X:bad");
        ASSERT_EQ(list->count(), 1);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(Selected().second, c.selected);
    }
    EXPECT_TRUE(vekdbg::SaveScreenshot(*Frame(), "ld-message-selects-element"));
}

// The same rung on the whole road: built, run on the simulator, watched.
class LdRoad : public vekroad::SimulatorRoad {
protected:
    void SetUp() override {
        vekroad::SimulatorRoad::SetUp();
        Vek_InstallLadderOpener();
    }
    void TearDown() override {
        Vek_CDocTemplate::SetLdOpener(nullptr);
        vekroad::SimulatorRoad::TearDown();
    }
    // Pixels of the control in `colour` (0x00BBGGRR).
    int PixelsOf(uint32_t colour) {
        const QImage image = view->Control().viewport()->grab().toImage();
        const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++count;
        return count;
    }
    // The editor on `main`: the contact Start and the coil Lamp typed in
    // with the keys.
    void DrawStartIntoLamp(const std::string& main) {
        ASSERT_TRUE(Start(main));
        view = Frame()->findChild<Vek_CViewLD*>();
        ASSERT_NE(view, nullptr);
        ShowActive();
        view->Control().setFocus();
        QTest::keyClick(&view->Control(), Qt::Key_F2);
        app_->GetVariableSelector().Gwi_NotifySymbolSelection(view, 0, nullptr, "Start");
        QTest::keyClick(&view->Control(), Qt::Key_F5);
        app_->GetVariableSelector().Gwi_NotifySymbolSelection(view, 0, nullptr, "Lamp");
    }
    // The same rung of a new program Main, saved with Ctrl+S and built.
    void DrawSaveAndBuildStartIntoLamp() {
        const std::string main = AddNewMain(4, "LD");
        ASSERT_NO_FATAL_FAILURE(DrawStartIntoLamp(main));
        QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
        vekroad::BuildEnd build;
        ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    }
    Vek_CViewLD* view = nullptr;
};

TEST_F(LdRoad, ADrawnRungIsBuiltRunsOnTheSimulatorAndShowsItsStates) {
    const std::string main = AddNewMain(4, "LD");
    ASSERT_NO_FATAL_FAILURE(DrawStartIntoLamp(main));
    // A TON before the coil, without an instance of its own; PT takes
    // T#0s, so Q is IN as soon as the timer runs.
    QTimer::singleShot(50, [] {
        auto* dialog = dynamic_cast<Tuvy_CDiaBlock*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QTest::keyClicks(dialog->NameField(), QStringLiteral("TON"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::keyClick(&view->Control(), Qt::Key_F6);
    // Every input of an LD block is wired: PT (the block's second input
    // row, in its input column 2) gets its value through Ctrl+I.
    view->SetCursorPosition(2, view->Control().GetProg().RungElementRow(0) + 1);
    QTest::keyClick(&view->Control(), Qt::Key_I, Qt::ControlModifier);
    app_->GetVariableSelector().Gwi_NotifySymbolSelection(view, 0, nullptr, "T#0s");
    QTest::keyClick(&view->Control(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(zamtest::ReadText(main).find("(*PT*) (*T#0s*)"), std::string::npos) << zamtest::ReadText(main);

    vekroad::BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));

    // The contact Start drives the coil Lamp: Lamp follows Start.
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_TRUE(Cycles(3));
    EXPECT_FALSE(Bool("LAMP"));
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Cycles(1));
    EXPECT_TRUE(Bool("LAMP"));
    // The compiler named the block's instance as debugging the block does.
    _EltRef block;
    view->Control().GetProg().GetRef({3, view->Control().GetProg().RungElementRow(0), 3, 0},
                                     &block);
    const std::string instance = view->BlockInstanceOf(block);
    EXPECT_EQ(instance, "__LCFBTON1");
    EXPECT_TRUE(std::any_of(symbols.variables.begin(), symbols.variables.end(),
                            [&](const auto& entry) { return entry.second.name == instance; }))
        << instance;

    // Watched: both names registered under the target's names, and the
    // contact and the coil drawn in the TRUE colour.
    // Colours no other part of the drawing uses.
    constexpr uint32_t kGreen = 0x0010E010, kRed = 0x001010E0;
    Frame()->resize(1000, 700);
    Frame()->GetMdiArea()->activeSubWindow()->showMaximized();
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    // The TRUE and FALSE slots of the LD colour set (as in the FBD set).
    Frame()->m_colorsLD.SetColor(5, kGreen);
    Frame()->m_colorsLD.SetColor(6, kRed);
    view->OnUpdate();
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->MonitoredNames(), (std::vector<std::string>{"START@MAIN", "LAMP@MAIN"}));
    const CEDLdCtrl& control = view->Control();
    EXPECT_TRUE(Until([&] { return control.StateOf("Start") == 1 && control.StateOf("Lamp") == 1; }));
    EXPECT_TRUE(Until([&] { return PixelsOf(kGreen) > 0 && PixelsOf(kRed) == 0; }));
    Screenshot("ld-road-true.png");
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {0}));
    EXPECT_TRUE(Until([&] { return control.StateOf("Start") == 0 && control.StateOf("Lamp") == 0; }));
    EXPECT_TRUE(Until([&] { return PixelsOf(kRed) > 0 && PixelsOf(kGreen) == 0; }));
    Screenshot("ld-road-false.png");
    // Enter on the contact opens the write dialog of its variable: TRUE
    // reaches the target.
    vekroad::WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteTrue, ""};
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    QTest::keyClick(&view->Control(), Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].dialog, WIB_DLG_WRITE_BOOL);
    EXPECT_TRUE(Until([&] { return Bool("START"); }));
    EXPECT_TRUE(Until([&] { return PixelsOf(kGreen) > 0; }));
    // A double click on the contact does the same: FALSE reaches it.
    dialogs.answer = {Wib_SWriteAnswer::WriteFalse, ""};
    {
        CEDLdCtrl& ld = view->Control();
        NakPoint offset{};
        ld.GetOffset(&offset);
        const QPoint cell(1 * ld.CellWidth() + ld.CellWidth() / 2 - offset.x,
                          ld.GetProg().RungElementRow(0) * ld.CellHeight() + ld.CellHeight() / 2 - offset.y);
        QTest::mouseClick(ld.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(ld.viewport(), Qt::LeftButton, {}, cell);
    }
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].name, "Start");
    EXPECT_TRUE(Until([&] { return !Bool("START"); }));
    // The locked list is asked for at once after a forcing (998), and by
    // the one-second timer (999) only when the last ask is five seconds
    // old.
    int asked = 0;
    view->SetLockedListHook([&] { ++asked; });
    view->OnLockTimer(998);
    EXPECT_EQ(asked, 1);
    view->OnLockTimer(999);
    EXPECT_EQ(asked, 1);
    // With the data server gone no value is read: no dialog, the output
    // bar says why.
    programs->KillAll();
    view->SetCursorPosition(1, view->Control().GetProg().RungElementRow(0));
    EXPECT_TRUE(Until([&] {
        QTest::keyClick(&view->Control(), Qt::Key_Return);
        const auto lines = vekdbg::Lines(*Frame()->GetOutputBar()->GetTraceList());
        return !lines.empty() && lines.back() == "The variable Start of Res1 cannot be written: its value "
                                                 "cannot be read on the target.";
    }));
    EXPECT_EQ(dialogs.shown.size(), 2u);
    // Leaving test mode opens the POU afresh, not watched.
    Frame()->OnWorkbenchTestMode(false, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->MonitoredNames().empty());
    EXPECT_FALSE(view->Control().IsReadOnly());
}

// Three timers of Main without an instance of their own: the first and the
// last with none, as a text written elsewhere gives them, the second with
// its number, as the view writes a new block. Built, the compiler makes
// their instances; the view debugs each block as the instance made for it.
TEST_F(LdRoad, BlocksWithoutAnInstanceAreDebuggedAsTheInstancesTheBuildMade) {
    const std::string main = AddNewMain(4, "LD");
    std::string rungs;
    for (const char* instance : {"", "2", ""})
        rungs +=
            "(**) SOR [0,1] (**) (**) XIC [1,0] (*Start*) (**) FB [2,0] (*TON*) (*" +
            std::string(instance) +
            "*) ( (*IN*) (**) (**) , (*PT*) (*T#0s*) (**) ; (*Q*) (**) (**) , (*ET*) (**) (**) ) "
            "OTE [5,0] (*Lamp*) (**) EOR [6,0]\r\n";
    zamtest::WriteText(main, "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n" + rungs +
                                 "EOF\r\n#end_info\r\nEND_PROGRAM\r\n");
    ASSERT_TRUE(Start(main));
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    CLDProg& prog = view->Control().GetProg();
    ASSERT_EQ(prog.RungCount(), 3);

    vekroad::BuildEnd build;
    ASSERT_EQ(Tov_BuildProjectThread(&build, install_->SampleProject().c_str(), 0, 1), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectBuiltWithoutError(build));
    ASSERT_NO_FATAL_FAILURE(LoadRes1());
    std::vector<std::string> made, debugged;
    for (const auto& entry : symbols.variables)
        if (entry.second.name.rfind("__LCFB", 0) == 0) made.push_back(entry.second.name);
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"__LCFBTON0001", "__LCFBTON0002", "__LCFBTON2"}));
    for (int32_t rung = 0; rung < 3; ++rung) {
        _EltRef block;
        ASSERT_EQ(prog.GetRef({3, prog.RungElementRow(rung), 3, 0}, &block),
                  vek_ldrules::kKindBlock)
            << rung;
        debugged.push_back(view->BlockInstanceOf(block));
    }
    EXPECT_EQ(debugged, (std::vector<std::string>{"__LCFBTON0001", "__LCFBTON2", "__LCFBTON0002"}));

    // Debugging, Spy Selection on the numbered block watches its instance.
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    Frame()->OnWorkbenchTestMode(true, true);
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    view->SetCursorPosition(3, view->Control().GetProg().RungElementRow(1));
    Yim_CTextDebugList* spy = Frame()->GetSpyList();
    ASSERT_NE(spy, nullptr);
    const size_t spied = spy->GetCount();
    ASSERT_TRUE(Frame()->IsCommandEnabled(873));
    Frame()->GetCommandAction(873)->trigger();
    ASSERT_EQ(spy->GetCount(), spied + 1);
    EXPECT_EQ(spy->GetText(spied, Yim_CTextDebugList::kColumnName), "__LCFBTON2");
    Screenshot("ld-road-spied-block-instance.png");
    Frame()->OnWorkbenchTestMode(false, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The live states show whenever the view watches, whatever the data server
// already serves: a second debug session, and variables another window
// of the program watches already, show their states at once, without a
// change of their values.
TEST_F(LdRoad, StatesShowAtOnceInEverySessionAndBesideAnotherWatcher) {
    ASSERT_NO_FATAL_FAILURE(DrawSaveAndBuildStartIntoLamp());
    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_TRUE(Cycles(2));
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    // Another watcher of both variables first.
    Wib_CReadVar other;
    other.InitRead(nullptr, app_->m_strProjectFolder, nullptr);
    for (const char* name : {"START@MAIN", "LAMP@MAIN"})
        ASSERT_EQ(other.AddVarInList(name, "Res1", "Config1", "", 1, 0), 1) << name;
    QTest::qWait(300);
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        Frame()->OnWorkbenchTestMode(true, true);
        view = Frame()->findChild<Vek_CViewLD*>();
        ASSERT_NE(view, nullptr);
        const CEDLdCtrl& control = view->Control();
        EXPECT_TRUE(Until([&] { return control.StateOf("Start") == 1 && control.StateOf("Lamp") == 1; }));
        Frame()->OnWorkbenchTestMode(false, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The order a user works in: the rung open, built, and the simulation
// started with it open, before the data server runs and the program is on
// the target. The rung shows its states once the program runs, and a
// double click on the contact writes it.
TEST_F(LdRoad, ARungOpenWhenDebuggingStartsShowsItsStatesOnceTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(DrawSaveAndBuildStartIntoLamp());
    Frame()->OnWorkbenchTestMode(true, true);
    view = Frame()->findChild<Vek_CViewLD*>();
    ASSERT_NE(view, nullptr);
    const CEDLdCtrl& control = view->Control();
    QTest::qWait(300);
    EXPECT_NE(control.StateOf("Start"), 1);

    ASSERT_NO_FATAL_FAILURE(RunRes1());
    ASSERT_NO_FATAL_FAILURE(Write(Ref("START"), {1}));
    ASSERT_NO_FATAL_FAILURE(ServeRes1());
    EXPECT_TRUE(
        Until([&] { return control.StateOf("Start") == 1 && control.StateOf("Lamp") == 1; }));
    Screenshot("ld-open-before-debugging-shows-states.png");
    vekroad::WriteDialogs dialogs;
    dialogs.answer = {Wib_SWriteAnswer::WriteFalse, ""};
    {
        CEDLdCtrl& ld = view->Control();
        NakPoint offset{};
        ld.GetOffset(&offset);
        const QPoint cell(
            1 * ld.CellWidth() + ld.CellWidth() / 2 - offset.x,
            ld.GetProg().RungElementRow(0) * ld.CellHeight() + ld.CellHeight() / 2 - offset.y);
        QTest::mouseClick(ld.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(ld.viewport(), Qt::LeftButton, {}, cell);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "Start");
    EXPECT_TRUE(Until([&] { return !Bool("START"); }));
    EXPECT_TRUE(Until([&] { return control.StateOf("Lamp") == 0; }));
    Frame()->OnWorkbenchTestMode(false, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ld_view_test
