// The viewer's drawn pictures (see NUV_Icons.h).
#include "tools/nuv/NUV_Icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <functional>

#include "tools/nuv/NUV_Model.h"
#include "tools/nuv/NUV_Strings.h"

namespace {

const QColor kInk(0, 0, 128), kPaper(255, 255, 255), kFace(192, 192, 192), kTitle(0, 0, 160);
// A resource connected to its target, and one that is not.
const QColor kConnected(0, 128, 0), kIdle(128, 128, 128);

// A new pixmap has undefined contents, hence the transparent fill. The painter is ended before the
// icon takes the pixmap, since a pixmap should not be copied while it is painted on.
QIcon Draw(int width, int height, const std::function<void(QPainter&)>& paint) {
    QPixmap p(width, height);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    paint(painter);
    painter.end();
    return QIcon(p);
}

// A few characters in a small bold face, centred.
QIcon Letters(const QString& text, const QColor& colour = kInk) {
    return Draw(16, 15, [&](QPainter& p) {
        QFont font;
        // Three characters need the smaller face to fit 16 pixels: "16#" gets 7, "E+" gets 10.
        font.setPixelSize(text.size() > 2 ? 7 : 10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, text);
    });
}

// A document window: a frame with a title bar.
void Window(QPainter& p, const QRect& r) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    // With a one pixel pen drawRect covers one pixel more than the width and height: QRect(1, 1,
    // 9, 7) reaches x 10 and y 8. The title bar, x 2 to 9, thus ends just inside the frame.
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 2), kTitle);
}

}  // namespace

QIcon NUV_CommandIcon(int id) {
    switch (id) {
        case NUV_ID_TREE_BAR:
            return Draw(16, 15, [](QPainter& p) {
                p.setPen(kInk);
                // The lines go first, so that the boxes cover their ends.
                p.drawLine(3, 4, 3, 12);
                p.drawLine(3, 8, 8, 8);
                p.drawLine(3, 12, 8, 12);
                p.fillRect(QRect(1, 1, 5, 4), kTitle);
                p.fillRect(QRect(8, 6, 6, 4), QColor(0, 128, 0));
                p.fillRect(QRect(8, 10, 6, 4), QColor(0, 128, 0));
            });
        case NUV_ID_NAMES:
            return Letters("ab");
        case NUV_ID_HEXADECIMAL:
            return Letters("16#");
        case NUV_ID_DECIMAL:
            return Letters("10");
        case NUV_ID_REAL99:
            return Letters("E+", QColor(128, 0, 0));
        case NUV_ID_REAL2:
        case NUV_ID_REAL3:
        case NUV_ID_REAL4:
        case NUV_ID_REAL5:
            // Needs the four command numbers to be consecutive: NUV_ID_REAL4 is then two past
            // NUV_ID_REAL2 and gives ".4".
            return Letters("." + QString::number(2 + id - NUV_ID_REAL2), QColor(128, 0, 0));
        case NUV_ID_AUTO_CASCADE:
            return Draw(16, 15, [](QPainter& p) {
                Window(p, QRect(1, 1, 9, 7));
                // Painted second, so its paper hides the corner of the window behind.
                Window(p, QRect(5, 6, 9, 7));
            });
        case NUV_ID_AUTO_HTILE:
            return Draw(16, 15, [](QPainter& p) {
                // The frames cover rows 0 to 6 and 8 to 14, the full height of 15 with one row
                // between.
                Window(p, QRect(1, 0, 13, 6));
                Window(p, QRect(1, 8, 13, 6));
            });
        case NUV_ID_AUTO_VTILE:
            return Draw(16, 15, [](QPainter& p) {
                Window(p, QRect(0, 1, 6, 12));
                Window(p, QRect(8, 1, 6, 12));
            });
        case NUV_ID_HELP_CONTENTS:
            return Letters("?");
        case NUV_ID_HELP_SEARCH:
            return Letters("?!");
        case NUV_ID_ABOUT:
            return Letters("i");
        default:
            return {};
    }
}

// The main frame's FillTree records each resource as not connected, to match the grey image of the
// default argument; UpdateResourceItems draws again only when the state differs from that record.
QIcon NUV_TreeIcon(int kind, bool connected) {
    return Draw(16, 16, [kind, connected](QPainter& p) {
        p.setPen(kInk);
        switch (kind) {
            case NUV_KIND_PROJECT:
                p.setBrush(QColor(255, 224, 128));
                p.drawRect(1, 4, 13, 10);
                // The tab ends on y 4, the body's top edge, so the two share one line.
                p.drawRect(1, 2, 6, 2);
                break;
            case NUV_KIND_CONFIGURATION:
                p.setBrush(kFace);
                p.drawRect(1, 2, 13, 11);
                // Its resources, of no state of their own.
                p.fillRect(QRect(3, 4, 4, 7), kIdle);
                p.fillRect(QRect(8, 4, 4, 7), kIdle);
                break;
            case NUV_KIND_RESOURCE:
                p.setBrush(connected ? kConnected : kIdle);
                p.drawRect(3, 2, 9, 11);
                break;
            case NUV_KIND_COMPLEX:
                p.setBrush(kFace);
                p.drawRect(1, 3, 13, 10);
                p.fillRect(QRect(3, 5, 3, 6), kTitle);
                p.fillRect(QRect(7, 5, 3, 6), kTitle);
                // Two wide instead of three, leaving x 13 clear before the frame at x 14.
                p.fillRect(QRect(11, 5, 2, 6), kTitle);
                break;
            case NUV_KIND_SIMPLE_IN_COMPLEX:
                p.setBrush(kTitle);
                p.drawRect(4, 3, 7, 10);
                break;
            // Also taken by a kind not listed above. The stripe and the greater width tell it from
            // a device inside a complex one.
            default:  // a simple device under its resource
                p.setBrush(kTitle);
                p.drawRect(2, 3, 11, 10);
                p.fillRect(QRect(4, 5, 7, 2), kPaper);
                break;
        }
    });
}
