/*
 * Paints the breakpoint and step marks in a strip beside a text editor. No positions are stored:
 * at each paint the table's entries and step line are turned into marks, each line is looked up in
 * the scrolled text and its shape is drawn there. The breakpoint table asks for repaints through
 * the callback set in the constructor, the editor through its updateRequest signal.
 */
#include "editors/graphic/Vek_DebugMargin.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "shared/views/ColorRef.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kYellow = 0x00FFFF;

}  // namespace

Vek_CDebugMargin::Vek_CDebugMargin(QPlainTextEdit& editor, Vek_CBreakpointTable& table, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_table(table) {
    setObjectName(QStringLiteral("BreakpointMargin"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(&m_editor, &QPlainTextEdit::updateRequest, this, [this] { update(); });
    // The table holds a single callback, so a margin built later on the same table takes the
    // redraws over.
    m_table.SetRedraw([this](int32_t scrollTo) { RedrawMarks(scrollTo); });
}

void Vek_CDebugMargin::SetBreakpointsAllowed(bool allowed) {
    m_bAllowed = allowed;
    update();
}

int Vek_CDebugMargin::LineHeight() const { return QFontMetrics(m_editor.font()).height(); }

// Room for the widest mark (the down arrow starts 2d + 7 left of the text).
QSize Vek_CDebugMargin::sizeHint() const { return {2 * LineHeight() + 10, 100}; }

int Vek_CDebugMargin::LineTop(int32_t line) const {
    const QTextBlock block = m_editor.document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return -1;
    QTextCursor cursor(block);
    const QRect rect = m_editor.cursorRect(cursor);
    // The cursor rectangle is in viewport coordinates; going through global ones gives the
    // margin's own, wherever the two widgets sit.
    return mapFromGlobal(m_editor.viewport()->mapToGlobal(rect.topLeft())).y();
}

std::vector<Vek_CDebugMargin::Mark> Vek_CDebugMargin::Marks() const {
    return MarksOf(m_table, m_testMode && m_testMode(), m_bAllowed);
}

std::vector<Vek_CDebugMargin::Mark> Vek_CDebugMargin::MarksOf(const Vek_CBreakpointTable& table, bool testMode,
                                                              bool allowed) {
    std::vector<Mark> marks;
    // This hides the step mark as well; the table keeps its entries.
    if (!allowed) return marks;
    for (const Vek_CBreakpointTable::Entry& entry : table.Entries()) {
        const bool refused = entry.state != Vek_CBreakpointTable::kAccepted && testMode;
        marks.push_back({entry.line, refused ? kNotAccepted : kBreakpoint});
    }
    // Added last, so the step is painted over a breakpoint mark on the same line. The table holds
    // -1 when there is no step.
    if (testMode && table.GetCurrentStepLine() > 0) {
        marks.push_back({table.GetCurrentStepLine(), table.IsAtEnd() ? kAtEnd : kCurrentStep});
    }
    return marks;
}

void Vek_CDebugMargin::RedrawMarks(int32_t scrollTo) {
    if (scrollTo > 0) BringLineIntoView(m_editor, scrollTo, LineHeight());
    update();
}

void Vek_CDebugMargin::BringLineIntoView(QPlainTextEdit& editor, int32_t line, int d) {
    d = std::max(1, d);
    QScrollBar* bar = editor.verticalScrollBar();
    const int first = bar->value() + 1;  // one step per line: no wrapping
    const int visible = std::max(1, editor.viewport()->height() / d);
    if (line < first) {
        bar->setValue(line - 1);
    } else if (line > first + visible - 1) {
        bar->setValue(std::max(0, line - visible / 2 - 1));
    }
}

void Vek_CDebugMargin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (const Mark& mark : Marks()) DrawMark(painter, mark.line, mark.kind);
}

// The shapes are placed from the left edge of the text (x0, the margin's
// right edge) and the line height d, as integer divisions.
void Vek_CDebugMargin::DrawMark(QPainter& painter, int32_t line, MarkKind kind) const {
    const int y = LineTop(line);
    if (y < -LineHeight() || y > height()) return;
    PaintMark(painter, width(), width(), y, LineHeight(), kind);
}

void Vek_CDebugMargin::PaintMark(QPainter& painter, int x0, int m, int y, int d, MarkKind kind) {
    painter.save();
    const QColor color = ColorFromRef(kind == kBreakpoint || kind == kNotAccepted ? kRed : kYellow);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(color);
    switch (kind) {
    case kBreakpoint: painter.drawEllipse(x0 - (6 * d + 21) / 4, y, d, d); break;
    case kNotAccepted: {
        const int l = x0 - (6 * d + 21) / 4;
        // One stroke draws the box and both diagonals, passing the bottom edge twice. It is an
        // outline in the black pen, so the red brush is not used.
        const QPoint points[] = {{l, y}, {l + d, y}, {l + d, y + d}, {l, y + d}, {l, y}, {l + d, y + d}, {l, y + d}, {l + d, y}};
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(points, 8);
        break;
    }
    case kCurrentStep: {
        const int e = x0 - (18 * d + 63) / 10;
        const int q = d / 4;
        const int h = d / 2;
        // An arrow to the right. With d = 16 and m = 42 the shaft runs from y + 4 to y + 12 and
        // the tip is at e + 21, y + 8: the length follows the margin width, the height the line
        // height.
        const QPoint points[] = {{e, y + q},         {e + m / 4, y + q},         {e + m / 4, y},
                                 {e + m / 2, y + h}, {e + m / 4, y + 2 * h},     {e + m / 4, y + 2 * h - q},
                                 {e, y + q + h},     {e, y + q}};
        painter.drawPolygon(points, 8);
        break;
    }
    case kAtEnd: {
        const int f = x0 - 2 * d - 7;
        const int h = d / 2;
        const int q = d / 4;
        // An arrow down: with d = 16 the shaft is 8 wide, the head begins at y + 8 and the tip is
        // at f + 4, y + 16.
        const QPoint points[] = {{f, y},         {f + h, y},         {f + h, y + h},     {f + h + q, y + h},
                                 {f + q, y + 2 * h}, {f + q - h, y + h}, {f + 2 * q - h, y + h}, {f, y}};
        painter.drawPolygon(points, 8);
        break;
    }
    }
    painter.restore();
}
