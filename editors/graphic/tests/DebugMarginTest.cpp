#include <gtest/gtest.h>

#include <QHBoxLayout>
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

TEST_F(DebugMargin, AStepBelowTheViewScrollsItToTheMiddle) {
    const int visible = editor->viewport()->height() / margin->LineHeight();
    ASSERT_LT(visible, 40);
    Resolve(40);
    EXPECT_EQ(editor->verticalScrollBar()->value() + 1, 40 - visible / 2);
    Resolve(2);  // above: it becomes the first line
    EXPECT_EQ(editor->verticalScrollBar()->value(), 1);
}

}  // namespace margin_test
