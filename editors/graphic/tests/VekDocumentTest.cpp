// The IL and ST documents: the source format the editor writes, opening a
// POU of the sample with its title, typing and saving, and a save that
// cannot write.
#include <sys/stat.h>

#include <QClipboard>

#include <filesystem>

#include "controls/Zoph/Zoph.h"
#include "database/datacontrol/DCL_CommonLib.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"

namespace {

namespace um = plat::usermsg;

TEST(VekSourceText, HeaderInfoBlockBodyAndFooterAfterKindAndLanguage) {
    struct Case {
        int kind;
        int language;
        const char* body;
        const char* expected;
    } cases[] = {
        {1, 2, "A := 1;\nB := 2;", "PROGRAM P\nA := 1;\nB := 2;\nEND_PROGRAM"},
        {3, 3, "LD a\r\nST b", "FUNCTION_BLOCK P\n#info= IL\nLD a\nST b\n#end_info\nEND_FUNCTION_BLOCK"},
        {2, 2, "", "FUNCTION P\n\nEND_FUNCTION"},
        {0, 3, "LD a", "#info= IL\nLD a\n#end_info\n"},
        {7, 2, "x", "x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Vek_CDocIL::SourceText(c.kind, c.language, "P", c.body), c.expected);
    }
}

using VekDocumentTest = vektest::EditorTest;

// The sample's Counter as the file holds it, its body, and the file after
// a line typed at the end of the body.
const char kCounterBody[] =
    "Count := Count + Increment;\nIF Count >= MaxCount THEN\n    Count := 0;\n    Wrapped := TRUE;\nEND_IF;";
const char kCounterSaved[] =
    "PROGRAM Counter\r\nCount := Count + Increment;\r\nIF Count >= MaxCount THEN\r\n    Count := 0;\r\n"
    "    Wrapped := TRUE;\r\nEND_IF;\r\nDone := TRUE;\r\nEND_PROGRAM";

TEST_F(VekDocumentTest, TypedLineAndCtrlSWriteTheSourceByteForByte) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CDocIL* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "1: Res1 - Counter (* Counts up to a limit *)");
    EXPECT_EQ(Frame()->windowTitle().toStdString(),
              "1: Res1 - Counter (* Counts up to a limit *) - Vek");
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText().toStdString(), kCounterBody);
    EXPECT_FALSE(doc->IsModified());

    Frame()->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Done := TRUE;");
    EXPECT_TRUE(doc->IsModified());
    Screenshot("vek-counter-typed.png");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(zamtest::ReadText(Counter()), kCounterSaved);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(messages_.Entries().empty());
    const std::string folder = install_->SampleProject();
    EXPECT_EQ(Hooks(), "ProHookBeforeSavePOU|" + folder + "|1|Counter|ST\nProHookAfterSavePOU|" + folder +
                           "|1|Counter|ST\n");
    // No temporary file is left beside the source.
    EXPECT_FALSE(std::filesystem::exists(Counter() + ".saving~"));
}

// The source is 8-bit text: what the code page holds is typed and saved as
// its bytes; a character it cannot hold, typed or pasted, is refused with a
// word in the status bar and never stored; the untouched text of a source
// keeps its bytes, 0x81 and the no-break space included.
TEST_F(VekDocumentTest, TheSourceIsKeptInTheCodePage) {
    std::string source = zamtest::ReadText(Counter());
    const std::string first = "Count := Count + Increment;";
    source.replace(source.find(first), first.size(), first + " (* \x81\xA0\xE9 *)");
    zamtest::WriteText(Counter(), source);
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    Frame()->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    testsupport::TypeText(view, QString::fromUtf8("(* café € *)Ω"));
    CStatusBarEx* status = Frame()->GetStatusBar();
    EXPECT_EQ(status->GetPaneText(0), plat::codepage::QRefusalMessage(U'Ω'));
    status->SetPaneText(0, {});
    QApplication::clipboard()->setText(QString::fromUtf8(" x := 'Ω';"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status->GetPaneText(0), plat::codepage::QRefusalMessage(U'Ω'));
    Screenshot("vek-codepage-refused.png");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

    std::string expected = source;
    expected.replace(expected.find("END_IF;\r\nEND_PROGRAM"), 20, "END_IF;\r\n(* caf\xE9 \x80 *) x := '';\r\nEND_PROGRAM");
    EXPECT_EQ(zamtest::ReadText(Counter()), expected);
    EXPECT_TRUE(messages_.Entries().empty());
    // Opened again, the view shows the typed text as it was typed, and a save
    // of the unedited source writes the same bytes.
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start(Counter()));
    EXPECT_NE(ActiveView()->toPlainText().indexOf(QString::fromUtf8("(* café € *) x := '';")), -1);
    ASSERT_TRUE(Frame()->GetActiveDocument()->OnSaveDocument(Counter()));
    EXPECT_EQ(zamtest::ReadText(Counter()), expected);
}

TEST_F(VekDocumentTest, ASourceNamedInAnotherCaseOpensAndSavesTheFileThatExists) {
    // The workbench asks for "Counter.STF"; the sample's file is "Counter.stf".
    std::string asked = Counter();
    asked.replace(asked.size() - 3, 3, "STF");
    ASSERT_TRUE(Start(asked));
    Vek_CViewIL* view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText().toStdString(), kCounterBody);
    Frame()->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Done := TRUE;");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(zamtest::ReadText(Counter()), kCounterSaved);
    EXPECT_FALSE(std::filesystem::exists(asked));
}

// The editor's title names the POU as the project's trees do: with its
// one-line description, not its long comment, and nothing for a blank one.
TEST_F(VekDocumentTest, TitleShowsThePousOneLineDescription) {
    struct Case {
        const char* line;
        const char* title;
    };
    for (const Case& c : {Case{"Counts the pulses", "1: Res1 - Counter (* Counts the pulses *)"},
                          Case{"   indented", "1: Res1 - Counter (* indented *)"},
                          Case{"   ", "1: Res1 - Counter"}}) {
        SCOPED_TRACE(c.line);
        Sql(std::string("UPDATE POUs SET SingleTextLine = '") + c.line +
            "', Comment = 'A long comment over several lines' WHERE Name = 'Counter';");
        ASSERT_TRUE(Start(Counter()));
        ASSERT_NE(ActiveDocument(), nullptr);
        EXPECT_EQ(ActiveDocument()->GetTitle(), c.title);
        EXPECT_EQ(Frame()->windowTitle().toStdString(), std::string(c.title) + " - Vek");
        Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
        if (c.line[0] == 'C') Screenshot("vek-title-description.png");
        app_.reset();
        QeshDisconnect();
    }
}

TEST_F(VekDocumentTest, IlFunctionBlockSavesItsInfoBlockAroundTheBody) {
    const std::string toggle = AddIlFunctionBlock();
    ASSERT_TRUE(Start(toggle));
    Vek_CDocIL* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPOUKind(), 3);
    EXPECT_EQ(doc->GetLanguage(), 3);
    EXPECT_EQ(doc->GetTitle(), "1: Res1 - Toggle");
    Vek_CViewIL* view = ActiveView();
    // The lines after the header and "#info= IL", up to "#end_info".
    EXPECT_EQ(view->toPlainText().toStdString(), "LD Trigger\nXOR Q\nST Q");
    Frame()->show();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "(* done *)");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(zamtest::ReadText(toggle),
              "FUNCTION_BLOCK Toggle\r\n#info= IL\r\nLD Trigger\r\nXOR Q\r\nST Q\r\n(* done *)\r\n"
              "#end_info\r\nEND_FUNCTION_BLOCK");
    const std::string folder = install_->SampleProject();
    EXPECT_EQ(Hooks(), "ProHookBeforeSavePOU|" + folder + "|1|Toggle|IL\nProHookAfterSavePOU|" + folder +
                           "|1|Toggle|IL\n");
    Screenshot("vek-toggle-il.png");
    // Opened again, the view shows what was saved.
    app_.reset();
    QeshDisconnect();
    ASSERT_TRUE(Start(toggle));
    EXPECT_EQ(ActiveView()->toPlainText().toStdString(), "LD Trigger\nXOR Q\nST Q\n(* done *)");
}

TEST_F(VekDocumentTest, AFunctionBlockOpensOncePerInstance) {
    const std::string toggle = AddIlFunctionBlock();
    ASSERT_TRUE(Start(Counter()));
    app_->m_strInstance = "Res1.I1";
    Vek_CBaseDocument* first = app_->OpenDocumentFile(toggle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "1: Res1 - Toggle::Res1.I1");
    app_->m_strInstance = "Res1.I2";
    Vek_CBaseDocument* second = app_->OpenDocumentFile(toggle);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The same instance again activates its document.
    app_->m_strInstance = "Res1.I1";
    EXPECT_EQ(app_->OpenDocumentFile(toggle), first);
    EXPECT_EQ(Frame()->GetActiveDocument(), first);
    EXPECT_EQ(app_->GetDocuments().size(), 3u);
    // Without an instance Counter is found again by its path (case ignored).
    app_->m_strInstance.clear();
    std::string upper = Counter();
    upper.replace(upper.size() - 4, 4, ".STF");
    EXPECT_EQ(app_->OpenDocumentFile(upper), app_->FindOpenDocument(Counter(), ""));
    EXPECT_EQ(app_->GetDocuments().size(), 3u);
}

// A function block of an attached library (the debugger opens one for an
// instance) is found by the library's rows and read from its folder, never
// taken for the project's POU of the same number.
TEST_F(VekDocumentTest, AFunctionBlockOfAnAttachedLibraryOpensFromTheLibrarysRows) {
    const std::string toggle = AddIlFunctionBlock();
    // The library: a copy of the sample whose block 103 is Flip.
    const std::string library = install_->Env().Path("Libs/ToolLib");
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    std::filesystem::copy(install_->SampleProject(), library, std::filesystem::copy_options::recursive);
    const std::string flip = library + "/Config1/Res1/Flip.stf";
    std::filesystem::remove(library + "/Config1/Res1/Toggle.stf");
    zamtest::WriteText(flip, "FUNCTION_BLOCK Flip\r\n#info= IL\r\nLDN Q\r\nST Q\r\n#end_info\r\nEND_FUNCTION_BLOCK");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((library + "/PrjLibrary.mdb").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE POUs SET Name = 'Flip' WHERE RefPOUs = 103; UPDATE Project SET Status = 1;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Sql("INSERT INTO Libraries (Name, FullPath) VALUES ('PrjLibrary.mdb', '" + library + "');");
    ASSERT_TRUE(Start(Counter()));
    const int32_t reference = DCL_CCommonLib::GetLibraryOfPath(&app_->GetDataServer(), flip);
    ASSERT_NE(reference, 0);
    int32_t kind = 0;
    EXPECT_EQ(Zoph_CInterface::Zoph_GetInfo(&app_->GetDataServer(), reference, flip, kind), 3);
    EXPECT_EQ(kind, 3);
    // The path a view asks for an instance's block, of the library and of the project.
    auto* counter = ActiveDocument();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetPOUPath(reference, 103), flip);
    EXPECT_EQ(counter->GetPOUPath(0, 103), toggle);

    app_->m_strInstance = "Res1.F1";
    Vek_CBaseDocument* document = app_->OpenDocumentFile(flip);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetPOURow(), nullptr);
    EXPECT_EQ(document->GetPOURow()->m_Name, "Flip");
    EXPECT_EQ(document->m_lRefLibrary, reference);
    EXPECT_EQ(document->m_lEnteredLibrary, reference);
    EXPECT_EQ(ActiveView()->toPlainText().toStdString(), "LDN Q\nST Q");
    Screenshot("vek-library-block.png");
}

TEST_F(VekDocumentTest, SaveOntoAReadOnlyFileFailsKeepsTheEditsAndClosingAsksAgain) {
    ASSERT_TRUE(Start(Counter()));
    const std::string before = zamtest::ReadText(Counter());
    ASSERT_EQ(::chmod(Counter().c_str(), 0444), 0);
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    QTest::keyClicks(view, "X");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

    Vek_CDocIL* doc = ActiveDocument();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(zamtest::ReadText(Counter()), before);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(messages_.Entries()[0].flags & um::MB_ICONMASK, um::MB_ICONERROR);
    // The after-save hook is not called for a save that did not happen.
    const std::string folder = install_->SampleProject();
    EXPECT_EQ(Hooks(), "ProHookBeforeSavePOU|" + folder + "|1|Counter|ST\n");

    // Closing asks; Yes saves again, fails again, and the window stays.
    messages_.Clear();
    messages_.ScriptAnswers({um::IDYES});
    EXPECT_FALSE(doc->GetFrame()->close());
    ASSERT_EQ(messages_.Entries().size(), 2u);
    EXPECT_EQ(messages_.Entries()[0].text, "Save current modifications?");
    EXPECT_EQ(ActiveDocument(), doc);
    EXPECT_TRUE(doc->IsModified());
    ::chmod(Counter().c_str(), 0644);
}

}  // namespace
