#pragma once
// The in-place edit control of the diagram views: a rich edit whose text
// area shows a cursor drawn in the two cursor colours of the FBD colour set,
// and the maker of such coloured cursors.
#include <QCursor>
#include <QImage>
#include <QTextEdit>
#include <cstdint>
#include <optional>

// A cursor made from `bitmap`: pixels of `maskColour` are transparent,
// black ones take `first`, every other one `second` (colours 0x00BBGGRR);
// none when the bitmap is empty.
std::optional<QCursor> MakeColouredCursor(const QImage& bitmap, QRgb maskColour, int hotX, int hotY,
                                          uint32_t first, uint32_t second);

// The in-place edits' cursor: the control's I-beam in slots 13 and 12 of
// the main frame's FBD colours (black and white without a main frame).
std::optional<QCursor> Vek_MakeEditCursor();

class Vek_CEdit : public QTextEdit {
    Q_OBJECT
public:
    // The cursor bitmap's mask colour (green is transparent) and hot spot.
    static constexpr QRgb kMaskColour = 0xFF00FF00;
    static constexpr int kHotX = 5;
    static constexpr int kHotY = 7;

    explicit Vek_CEdit(QWidget* parent = nullptr);
    // The control's bitmap: an I-beam in black and white on green.
    const QImage& GetBitmap() const { return m_bitmap; }
    // The pointer entered the text area: the cursor is made again from
    // the current colours (slots 13 and 12 of the main frame's FBD colours;
    // black and white without a main frame). False when none could be made.
    bool OnSetCursor();
    const std::optional<QCursor>& GetCursor() const { return m_cursor; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QImage m_bitmap;
    std::optional<QCursor> m_cursor;
};
