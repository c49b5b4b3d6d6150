/*
 * Gives an in-place text edit a two-coloured I-beam pointer. IBeamBitmap draws the shape in black
 * and white on a mask colour, and MakeColouredCursor turns the mask into transparency and swaps
 * black and white for two colours of the FBD colour set. The edit builds its cursor when the
 * pointer enters the text area and puts it back when the base class has chosen another.
 */
#include "editors/graphic/Vek_CEdit.h"

#include <QEvent>
#include <QPixmap>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "shared/views/ColorRef.h"

std::optional<QCursor> MakeColouredCursor(const QImage& bitmap, QRgb maskColour, int hotX, int hotY,
                                          uint32_t first, uint32_t second) {
    if (bitmap.isNull()) return std::nullopt;
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb firstColour = ColorFromRef(first).rgb();
    const QRgb secondColour = ColorFromRef(second).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Forcing the alpha to opaque makes the comparisons depend on the colour alone,
            // whatever alpha the bitmap had.
            const QRgb pixel = line[x] | 0xFF000000;
            if (pixel == (maskColour | 0xFF000000))
                line[x] = 0;
            else
                line[x] = pixel == 0xFF000000 ? firstColour : secondColour;
        }
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

namespace {

// An I-beam: a black stem with a white core and two black cross bars.
QImage IBeamBitmap() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Vek_CEdit::kMaskColour);
    const QRgb black = 0xFF000000, white = 0xFFFFFFFF;
    for (int x = 2; x <= 8; ++x) {
        image.setPixel(x, 0, black);
        image.setPixel(x, 14, black);
    }
    // The stem covers x 4 to 6 and the bars lie at y 0 and 14, so the hot spot (5, 7) is the
    // centre of the shape.
    for (int y = 1; y <= 13; ++y) {
        image.setPixel(4, y, black);
        image.setPixel(5, y, white);
        image.setPixel(6, y, black);
    }
    return image;
}

}  // namespace

std::optional<QCursor> Vek_MakeEditCursor() {
    static const QImage bitmap = IBeamBitmap();
    uint32_t first = 0, second = 0xFFFFFF;
    if (Vek_CApp* app = Vek_CApp::Get())
        if (Vek_CMainFrame* frame = app->GetMainFrame()) {
            first = frame->m_colorsFBD.GetCursorColorB();
            second = frame->m_colorsFBD.GetCursorColorA();
        }
    return MakeColouredCursor(bitmap, Vek_CEdit::kMaskColour, Vek_CEdit::kHotX, Vek_CEdit::kHotY, first, second);
}

Vek_CEdit::Vek_CEdit(QWidget* parent) : QTextEdit(parent), m_bitmap(IBeamBitmap()) {}

bool Vek_CEdit::OnSetCursor() {
    m_cursor = Vek_MakeEditCursor();
    if (!m_cursor) return false;
    viewport()->setCursor(*m_cursor);
    return true;
}

bool Vek_CEdit::viewportEvent(QEvent* event) {
    // Only the text area takes the coloured cursor; the frame and the
    // scroll bars keep the standard ones.
    const bool handled = QTextEdit::viewportEvent(event);
    // Rebuilding on Enter lets changed colours show the next time the pointer comes in; a move
    // only restores the cursor already made.
    if (event->type() == QEvent::Enter)
        OnSetCursor();
    else if (event->type() == QEvent::MouseMove && m_cursor && viewport()->cursor().shape() != Qt::BitmapCursor)
        viewport()->setCursor(*m_cursor);  // the text control chose its own
    return handled;
}
