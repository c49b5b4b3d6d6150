#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/Vek_DebugMargin.h"
#include "editors/graphic/tests/VekDebugTestSupport.h"

namespace margin_test {

using vekdbg::Answer;
using vekdbg::Breakpoint;
using Mark = Vek_CDebugMargin::Mark;

struct DebugMargin : ::testing::Test, vekdbg::WithApp {
    DebugMargin() {
        table.SetDocument({1, 2, 30, 2});
        QString text;
        for (int line = 1; line <= 60; ++line) text += QStringLiteral("x%1 := x%1 + 1;\n").arg(line);
        editor->setPlainText(text);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(margin);
        layout->addWidget(editor);
        margin->setFixedWidth(margin->sizeHint().width());
        margin->SetTestMode([this] { return testMode; });
        window.resize(360, 240);
        window.show();
    }
    void Resolve(int32_t line) {
        const vekdbg::Bytes answer = Answer().I32(1).Record(Breakpoint(1, 2, 30, line)).bytes;
        table.ShowCurrentPosition(answer.data(), answer.size(), editor->blockCount(), [](int32_t) { return true; });
    }
    vekdbg::RecordingLink link;
    Vek_CBreakpointTable table{link};
    QWidget window;
    QPlainTextEdit* editor = new QPlainTextEdit;
    Vek_CDebugMargin* margin = new Vek_CDebugMargin(*editor, table);
    bool testMode = true;
};

TEST_F(DebugMargin, MarksFollowTheTableAndTheMode) {
    link.answers = {0, 1, 1, 1};  // line 2 accepted, line 4 not
    table.ToggleBreakpoint(2);
    table.ToggleBreakpoint(4);
    Resolve(3);
    EXPECT_EQ(margin->Marks(), (std::vector<Mark>{{2, Vek_CDebugMargin::kBreakpoint},
                                                  {4, Vek_CDebugMargin::kNotAccepted},
                                                  {3, Vek_CDebugMargin::kCurrentStep}}));
    const QImage image = margin->grab().toImage();
    const int d = margin->LineHeight();
    const int x = margin->width() - (6 * d + 21) / 4 + d / 2;  // middle of the dot
    EXPECT_EQ(QColor(image.pixel(x, margin->LineTop(2) + d / 2)), QColor(255, 0, 0));
    EXPECT_TRUE(vekdbg::SaveScreenshot(window, "vek-breakpoint-margin"));

    testMode = false;  // editing: every breakpoint a dot, no arrow
    EXPECT_EQ(margin->Marks(), (std::vector<Mark>{{2, Vek_CDebugMargin::kBreakpoint},
                                                  {4, Vek_CDebugMargin::kBreakpoint}}));
    margin->SetBreakpointsAllowed(false);
    EXPECT_TRUE(margin->Marks().empty());
}

namespace margin_test_rows {

// The margin's strip of one line as drawn (a pixel under it included: the
// arrow's last edge).
QImage Row(Vek_CDebugMargin& margin, int32_t line) {
    const QImage shot = margin.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(0, margin.LineTop(line), margin.width(), margin.LineHeight() + 1);
}

// The same strip painted from the marks alone, on the margin's ground.
QImage Painted(const Vek_CDebugMargin& margin,
               std::initializer_list<Vek_CDebugMargin::MarkKind> kinds) {
    QImage image(margin.width(), margin.LineHeight() + 1, QImage::Format_RGB32);
    image.fill(margin.palette().window().color());
    QPainter painter(&image);
    for (Vek_CDebugMargin::MarkKind kind : kinds)
        Vek_CDebugMargin::PaintMark(painter, margin.width(), margin.width(), 0, margin.LineHeight(),
                                    kind);
    painter.end();
    return image;
}

}  // namespace margin_test_rows

// A breakpoint that stands is a red dot, one the workbench refused a
// crossed square; a stop at a breakpoint refused earlier (before a build
// with debug information) asks how the breakpoints stand, so the arrow then
// sits on the dot and not on the crossed square.
TEST_F(DebugMargin, StandingAndRefusedBreakpointsHaveTheirOwnMarksUnderTheArrow) {
    using margin_test_rows::Painted;
    using margin_test_rows::Row;
    link.answers = {0, 0, 2};  // line 2 set; line 4 not in the step file
    table.ToggleBreakpoint(2);
    table.ToggleBreakpoint(4);
    QApplication::processEvents();
    const QImage dot = Painted(*margin, {Vek_CDebugMargin::kBreakpoint});
    const QImage crossed = Painted(*margin, {Vek_CDebugMargin::kNotAccepted});
    ASSERT_NE(dot, crossed);
    EXPECT_EQ(Row(*margin, 2), dot);
    EXPECT_EQ(Row(*margin, 4), crossed);
    EXPECT_NE(Row(*margin, 2), Row(*margin, 4));

    // Built with debug information, the resource stops at line 4.
    link.requests.clear();
    const vekdbg::Bytes stop = Answer().I32(14).I32(2).I32(30).Zeros(16).I32(77).bytes;
    ASSERT_TRUE(table.OnDebugState(stop.data(), stop.size()));
    ASSERT_EQ(link.Kinds(), (std::vector<int32_t>{VEK_REQ_BREAKPOINT_LIST, VEK_REQ_RESOLVE_STEP}));
    const vekdbg::Bytes list =
        vekdbg::ListAnswer({Breakpoint(1, 2, 30, 2, 0), Breakpoint(1, 2, 30, 4, 0)});
    ASSERT_TRUE(table.LoadBreakpointList(list.data(), list.size()));
    Resolve(4);
    QApplication::processEvents();
    EXPECT_EQ(Row(*margin, 4),
              Painted(*margin, {Vek_CDebugMargin::kBreakpoint, Vek_CDebugMargin::kCurrentStep}));
    EXPECT_NE(Row(*margin, 4),
              Painted(*margin, {Vek_CDebugMargin::kNotAccepted, Vek_CDebugMargin::kCurrentStep}));
    EXPECT_TRUE(vekdbg::SaveScreenshot(window, "vek-breakpoint-margin-stop"));
}

TEST_F(DebugMargin, AStepBelowTheViewScrollsItToTheMiddle) {
    const int visible = editor->viewport()->height() / margin->LineHeight();
    ASSERT_LT(visible, 40);
    Resolve(40);
    EXPECT_EQ(editor->verticalScrollBar()->value() + 1, 40 - visible / 2);
    Resolve(2);  // above: it becomes the first line
    EXPECT_EQ(editor->verticalScrollBar()->value(), 1);
}

}  // namespace margin_test
