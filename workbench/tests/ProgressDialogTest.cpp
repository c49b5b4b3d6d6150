// The progress dialog: ranges, steps and the time-left estimate, output
// lines and the dated lines of its log file, reuse and closing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <algorithm>
#include <regex>

#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        Zam_CDlgProgress::SetClock([this] { return now_; });
    }
    void TearDown() override {
        if (Zam_CDlgProgress* dialog = Zam_GetProgressDialog()) dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Zam_CDlgProgress::SetClock(nullptr);
    }

    plat::testsupport::TestEnv env_;
    int32_t now_ = 1000;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    return lines;
}

TEST_F(ProgressDialogTest, NewLogGetsHeaderAndDatedLines) {
    const std::string log = env_.Path("build.log");
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Building", log, 3, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Building");
    EXPECT_FALSE(dialog->IsFinished());
    EXPECT_EQ(dialog->GetTimeLeftText(), "N/A.");

    // A line of the build: four characters of kind marker, the text, a line feed.
    dialog->OnOutputLine(0, "0:  Compiling Res1\n");
    dialog->OnOutputLine(1, "1:  error in Counter\n");
    dialog->OnOutputLine(0, "ab\n");  // shorter than its marker: an empty line
    EXPECT_EQ(dialog->GetOutputLines(), (std::vector<std::string>{"Compiling Res1", "error in Counter", ""}));
    EXPECT_EQ(dialog->GetOperationText(), "");

    const std::vector<std::string> lines = Lines(zamtest::ReadText(log));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("=+ Date:\\d{4}/\\d{1,2}/\\d{1,2}  Time:\\d{1,2}:\\d{2}:\\d{1,2} =+")))
        << lines[2];
    EXPECT_EQ(lines[3], "");
    const std::regex dated("\\[\\d{2}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\]: (.*)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[4], match, dated)) << lines[4];
    EXPECT_EQ(match[1], "Compiling Res1");
    ASSERT_TRUE(std::regex_match(lines[5], match, dated));
    EXPECT_EQ(match[1], "error in Counter");
}

TEST_F(ProgressDialogTest, ExistingLogGetsNoHeaderAndReopeningReuses) {
    const std::string log = env_.WriteFile("old.log", "earlier\r\n");
    Zam_CDlgProgress* first = Zam_OpenProgressDialog("One", log, 2, nullptr);
    first->OnOutputLine(0, "0:  step one\n");
    EXPECT_EQ(first->GetOperationText(), "step one");
    first->StepIt(0);
    first->StepIt(0);

    Zam_CDlgProgress* second = Zam_OpenProgressDialog("Two", log, 5, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->windowTitle().toStdString(), "Two");
    EXPECT_TRUE(second->GetOutputLines().empty());
    EXPECT_EQ(second->GetCurrentPos(), 0);
    EXPECT_EQ(second->GetOverallPos(), 0);
    EXPECT_EQ(second->GetOverallUpper(), 5);

    const std::string text = zamtest::ReadText(log);
    EXPECT_EQ(text.rfind("earlier\r\n", 0), 0u);
    EXPECT_EQ(text.find("===="), std::string::npos);
    EXPECT_NE(text.find("]: step one\r\n"), std::string::npos);
}

TEST_F(ProgressDialogTest, StepsAndTimeLeftEstimate) {
    struct Case {
        int stepsToGo;
        int secondsPerStep;
        const char* text;
    } cases[] = {
        {7, 10, "1 minutes left."},        // 70 s
        {2, 10, "<30 seconds left."},      // 20 s
        {3, 10, "30 seconds left."},       // 30 s
        {6, 10, "60 seconds left."},       // 60 s
        {61, 60, "1 hours 1 minutes left."},  // 3660 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Export", "", 1, nullptr);
        dialog->SetSubRange(0, c.stepsToGo - 1);
        EXPECT_EQ(dialog->GetOverallUpper(), c.stepsToGo);
        now_ += c.secondsPerStep;
        dialog->StepIt(1);
        EXPECT_EQ(dialog->GetTimeLeftText(), c.text);
        EXPECT_EQ(dialog->GetOverallPos(), 1);
    }
    // The estimate survives the day's end (seconds counted modulo a day).
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Export", "", 1, nullptr);
    now_ = 86400 - 5;
    dialog->SetSubRange(0, 3);
    now_ = 5;
    dialog->StepIt(1);
    EXPECT_EQ(dialog->GetTimeLeftText(), "40 seconds left.");

    // The current operation stops at its upper limit; the first step of it
    // also moves the overall bar once.
    dialog = Zam_OpenProgressDialog("Export", "", 4, nullptr);
    dialog->SetRange(0, 2);
    for (int i = 0; i < 5; ++i) dialog->StepIt(0);
    EXPECT_EQ(dialog->GetCurrentPos(), 2);
    EXPECT_EQ(dialog->GetOverallPos(), 1);
}

TEST_F(ProgressDialogTest, RangeMessagesCompleteAndClose) {
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Check-in", "", 3, nullptr);
    dialog->OnSetCurrentRangeMsg(10);
    for (int i = 0; i < 5; ++i) dialog->OnStepMsg(0);
    dialog->OnExtendCurrentRangeMsg(10);
    EXPECT_EQ(dialog->GetCurrentUpper(), 20);
    EXPECT_EQ(dialog->GetCurrentPos(), 10);
    dialog->OnExtendCurrentRangeMsg(0);
    EXPECT_EQ(dialog->GetCurrentUpper(), 20);

    dialog->OnSetTitleMsg("Renamed");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Renamed");
    // A library handed the dialog sends the same messages by name.
    QMetaObject::invokeMethod(dialog, "setTitleMsg", Qt::DirectConnection, Q_ARG(QString, "Importing"));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Importing");
    QMetaObject::invokeMethod(dialog, "setOverallRangeMsg", Qt::DirectConnection, Q_ARG(int, 7));
    EXPECT_EQ(dialog->GetOverallUpper(), 7);

    // Version-control lines go to the owner window as "vsc:" lines.
    QWidget owner;
    std::vector<std::string> ownerLines;
    QObject::connect(dialog, &Zam_CDlgProgress::OwnerOutputLine, [&](QWidget* to, int kind, const QString& text) {
        EXPECT_EQ(to, &owner);
        EXPECT_EQ(kind, 3);
        ownerLines.push_back(text.toStdString());
    });
    dialog->OnOutputLine(3, "3:  checked in\n");
    dialog->OnSetOwnerMsg(&owner);
    dialog->OnOutputLine(3, "3:  checked in\n");
    EXPECT_EQ(ownerLines, std::vector<std::string>{"vsc:checked in"});

    dialog->OnCompleteMsg();
    EXPECT_TRUE(dialog->IsFinished());
    EXPECT_EQ(dialog->GetCurrentPos(), dialog->GetCurrentUpper());
    EXPECT_EQ(dialog->GetOverallPos(), dialog->GetOverallUpper());
    EXPECT_FALSE(dialog->IsTimeLeftVisible());

    dialog->OnToggleOutput();
    EXPECT_TRUE(dialog->IsOutputShown());
    dialog->OnToggleOutput();
    EXPECT_FALSE(dialog->IsOutputShown());

    dialog->OnResetMsg();
    EXPECT_TRUE(dialog->IsTimeLeftVisible());
    EXPECT_EQ(dialog->GetCurrentPos(), 0);

    // Close destroys the dialog; the next opening makes a new one.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Zam_GetProgressDialog(), nullptr);
    EXPECT_NE(Zam_OpenProgressDialog("Again", "", 1, nullptr), nullptr);
}

// Lines longer than the dialog widen it; it stays inside the main window's
// right edge as it does its bottom edge.
// A long operation text (a path) is shown whole, over as many lines as it
// takes, in a dialog that keeps its width.
TEST_F(ProgressDialogTest, ALongOperationTextIsShownWholeOverSeveralLines) {
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Import", "", 3, nullptr);
    dialog->resize(420, dialog->sizeHint().height());
    dialog->show();
    const std::string text =
        "Importing "
        "/home/user/Velmora/Prj/Sample/Config1/Res3/CopyOfCounter_imported_from_exchange.stf";
    dialog->SetOperationText(text);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialog->GetOperationText(), text);
    auto* label = dialog->findChild<QLabel*>(QString::number(Zam_CDlgProgress::IDC_OPERATION_TEXT));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(dialog->width(), 440);
    // Every character fits: the label is as high as its wrapped text needs,
    // which is more than one line.
    const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 2);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // The rows below it keep their room: the output button is whole.
    auto* close = dialog->findChild<QWidget*>(QString::number(Zam_CDlgProgress::IDC_SHOW_OUTPUT));
    ASSERT_NE(close, nullptr);
    EXPECT_LE(close->mapTo(dialog, QPoint(0, close->height())).y(), dialog->height());
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    dialog->grab().save(
        QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-progress-long-operation.png"));
}

// Short operation texts, the dialog fitted to its rows again as the end of
// an export does: each word is whole beside "Current operation:", none is
// cut at the dialog's edge.
TEST_F(ProgressDialogTest, EachWordOfAnOperationTextFitsInTheFittedDialog) {
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Export", "", 3, nullptr);
    dialog->show();
    auto* label = dialog->findChild<QLabel*>(QString::number(Zam_CDlgProgress::IDC_OPERATION_TEXT));
    ASSERT_NE(label, nullptr);
    for (const char* text : {"Disconnection from database.", "Connection to database.",
                             "Exporting Instance of Connection parameters", "Interconnectivity"}) {
        dialog->SetOperationText(text);
        dialog->OnCompleteMsg();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        int widest = 0;
        for (const QString& word : QString::fromUtf8(text).split(' '))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
        EXPECT_GE(label->width(), widest) << text;
        EXPECT_LE(label->mapTo(dialog, QPoint(label->width(), 0)).x(), dialog->width()) << text;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text;
    }
    dialog->SetOperationText("Disconnection from database.");
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    dialog->grab().save(
        QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-progress-short-operation.png"));
}

TEST_F(ProgressDialogTest, AWideningDialogStaysInsideTheMainWindow) {
    QWidget main;
    main.setGeometry(20, 20, 760, 560);
    main.show();
    Zam_CDlgProgress* dialog = Zam_OpenProgressDialog("Check-in", "", 3, &main);
    dialog->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        dialog->OnOutputLine(0, "0:  Checked-in " + std::string(160, 'x') + " into source control.\n");
    dialog->OnCompleteMsg();
    if (!dialog->IsOutputShown()) dialog->OnToggleOutput();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_LE(dialog->frameGeometry().right(), main.frameGeometry().right())
        << "the dialog at " << dialog->x() << ", " << dialog->width() << " wide";
    EXPECT_LE(dialog->frameGeometry().bottom(), main.frameGeometry().bottom());
}

}  // namespace
