// Build Program from the editor: the document is saved, the workbench is
// asked first (request 20), and the POU check of the build library fills
// the output bar. A stand-in workbench ("Zam") answers the requests.
#include <QElapsedTimer>
#include <QProcess>

#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "toolchain/controller/Tov_Exports.h"

namespace {

namespace um = plat::usermsg;

class VekBuildTest : public vektest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        record_ = install_->Env().Path("zam.log");
        workbench_.start(QString::fromLatin1(VELMORA_OUT_DIR "/bin/QeshTestProgram"),
                         {QStringLiteral("Zam"), QString::fromStdString(record_)});
        ASSERT_TRUE(workbench_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return QeshIsProgramRegistered("Zam") == 1; }));
    }
    void TearDown() override {
        if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
        EditorTest::TearDown();
        workbench_.kill();
        workbench_.waitForFinished();
    }
    template <class F>
    bool WaitFor(F done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    QProcess workbench_;
    std::string record_;
};

TEST_F(VekBuildTest, AltF3SavesAsksTheWorkbenchAndChecksThePou) {
    ASSERT_TRUE(Start(Counter()));
    Vek_CViewIL* view = ActiveView();
    Frame()->show();
    view->setFocus();
    // An assignment without a value.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Count := ;");
    messages_.ScriptAnswers({um::IDYES});
    QTest::keyClick(view, Qt::Key_F3, Qt::AltModifier);

    ASSERT_GE(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Save current modifications?");
    EXPECT_FALSE(ActiveDocument()->IsModified());
    EXPECT_NE(zamtest::ReadText(Counter()).find("Count := ;\r\nEND_PROGRAM"), std::string::npos);
    // The save asked the workbench to keep the breakpoints (request 5) and
    // told it that the POU changed (message 1094 with the POU's number);
    // the build asked it first (request 20).
    const std::string told = zamtest::ReadText(record_);
    EXPECT_NE(told.find(std::to_string(QESH_MSG_REQUEST) + " 5 "), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(QESH_MSG_POU_VSC_MODIFIED) + " 101 "), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(QESH_MSG_REQUEST) + " 20 "), std::string::npos) << told;

    auto* bar = dynamic_cast<Vek_CBuildBar*>(Frame()->GetOutputBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !Tov_IsThreadRunning() && bar->GetTraceList()->count() > 0; }));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(bar->isVisible());
    // The check found the one error: a line that keeps a position.
    int positioned = 0;
    for (int row = 0; row < bar->GetTraceList()->count(); ++row)
        if (auto position = bar->PositionOf(row)) positioned += position->y > 0 ? 1 : 0;
    EXPECT_EQ(positioned, 1);
    // A double click on it puts the caret on the typed line, the sixth of
    // the view (the seventh of the file, after "PROGRAM Counter").
    int row = 0;
    while (row < bar->GetTraceList()->count() && !bar->PositionOf(row)) ++row;
    ASSERT_LT(row, bar->GetTraceList()->count());
    view->moveCursor(QTextCursor::Start);
    QListWidget* list = bar->GetTraceList();
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->textCursor().blockNumber() + 1, 6);
    Screenshot("vek-build-program.png");
}

}  // namespace
