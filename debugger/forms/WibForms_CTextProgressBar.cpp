#include "debugger/forms/WibForms_CTextProgressBar.h"

#include <QPainter>

#include "debugger/forms/WibForms_Common.h"

namespace {

// Colours of the control are 0x00BBGGRR.
QColor ColourOf(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}
uint32_t ValueOf(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}
QRect RectOf(const Wib_SRect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

class Painter : public Wib_IProgressPainter {
public:
    explicit Painter(QPainter& painter) : m_painter(painter) {}
    void FillRect(const Wib_SRect& rect, uint32_t colour) override {
        m_painter.fillRect(RectOf(rect), ColourOf(colour));
    }
    void DrawCentredText(const std::string& text, const Wib_SRect& area, const Wib_SRect& clip,
                         uint32_t colour) override {
        m_painter.save();
        m_painter.setClipRect(RectOf(clip));
        m_painter.setPen(ColourOf(colour));
        m_painter.drawText(RectOf(area), Qt::AlignCenter | Qt::TextSingleLine, wib_forms::Q(text));
        m_painter.restore();
    }

private:
    QPainter& m_painter;
};

}  // namespace

WibForms_CTextProgressBar::WibForms_CTextProgressBar(QWidget* parent)
    : QWidget(parent), m_control(ValueOf(palette().color(QPalette::Button))) {}

QSize WibForms_CTextProgressBar::sizeHint() const { return {240, fontMetrics().height() + 8}; }

void WibForms_CTextProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Painter through(painter);
    m_control.Paint(through, {0, 0, width(), height()});
}
