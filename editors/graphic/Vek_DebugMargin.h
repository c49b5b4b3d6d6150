#pragma once
// The margin beside an IL or ST text view: a red dot on every breakpoint
// line (a crossed square for one the workbench did not accept, in test mode)
// and, in test mode, the yellow arrow of the current step (pointing down
// when the end of the POU was reached).
#include <QWidget>
#include <functional>
#include <vector>

class QPlainTextEdit;
class Vek_CBreakpointTable;

class Vek_CDebugMargin : public QWidget {
    Q_OBJECT
public:
    enum MarkKind : int { kBreakpoint = 0, kNotAccepted = 1, kCurrentStep = 2, kAtEnd = 3 };
    struct Mark {
        int32_t line;  // 1-based
        MarkKind kind;
        bool operator==(const Mark&) const = default;
    };

    Vek_CDebugMargin(QPlainTextEdit& editor, Vek_CBreakpointTable& table, QWidget* parent = nullptr);

    void SetTestMode(std::function<bool()> testMode) { m_testMode = std::move(testMode); }
    void SetBreakpointsAllowed(bool allowed);
    // The marks to draw now, in drawing order.
    std::vector<Mark> Marks() const;
    // The marks of a table: every breakpoint (a refused one shows as such
    // in test mode only), then in test mode the current step.
    static std::vector<Mark> MarksOf(const Vek_CBreakpointTable& table, bool testMode, bool allowed);
    // Redraws the marks; `scrollTo` > 0 first brings that line into view
    // (as the first line when above, in the middle when below).
    void RedrawMarks(int32_t scrollTo = 0);
    int LineHeight() const;
    // The top of 1-based `line` in the margin's coordinates.
    int LineTop(int32_t line) const;
    QSize sizeHint() const override;
    // Paints one mark for a line whose top is `y`, with the text's left edge
    // at `x0`, a margin `marginWidth` wide and lines `d` high.
    static void PaintMark(QPainter& painter, int x0, int marginWidth, int y, int d, MarkKind kind);
    // Scrolls `editor` (lines `d` high, no wrapping) so that 1-based `line`
    // is in view: as the first line when above, in the middle when below.
    static void BringLineIntoView(QPlainTextEdit& editor, int32_t line, int d);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawMark(QPainter& painter, int32_t line, MarkKind kind) const;

    QPlainTextEdit& m_editor;
    Vek_CBreakpointTable& m_table;
    std::function<bool()> m_testMode;
    bool m_bAllowed = true;
};
