/*
 * Shows one picture in a child window, either over a dialog's placeholder control or in a
 * rectangle given by the caller. Both ways of creating it end in CreateChild(), which stores
 * target and placement, loads the picture and shows the window. Place() then turns target,
 * placement and picture size into the geometry, and runs again whenever the picture or target
 * changes or the window is shown. While the window is hidden, such changes are only stored, and
 * showEvent() applies them.
 */
#include "workbench/archview/Zam_CDisplayBpm.h"

#include <QBitmap>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "platform/paths/Paths.h"
#include "workbench/shell/Zam_CPopupButton.h"

// The pictures are built into the program's library: its object file is
// kept only when referred to.
static void InitBitmapResourcesOnce() { Q_INIT_RESOURCE(Zam_Bitmaps); }

void Zam_CDisplayBpm::InitBitmapResources() {
    // The initializer of a function-local static runs once, so each constructor can call this at
    // no further cost.
    static const bool done = (InitBitmapResourcesOnce(), true);
    (void)done;
}

Zam_CDisplayBpm::Zam_CDisplayBpm() {
    InitBitmapResources();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

Zam_CDisplayBpm::~Zam_CDisplayBpm() = default;

// QRect's two-point constructor counts the bottom right point as inside, hence the -1. For example
// (110, 60, 10, 20) becomes x 10 to 109 and y 20 to 59, which is 100 by 40 pixels.
QRect Zam_CDisplayBpm::TargetRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

bool Zam_CDisplayBpm::CreateOnControl(QWidget* dialog, int controlId, uint32_t bitmapId,
                                      int placement) {
    if (!dialog) return false;
    QWidget* control = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        const QVariant id = child->property(kControlIdProperty);
        // This window takes over the control's id below, so a repeated call must skip the window
        // itself.
        if (child != this && id.isValid() && id.toInt() == controlId) {
            control = child;
            break;
        }
    }
    if (!control) return false;
    // findChildren() also returns nested widgets, so the position is mapped to the dialog instead
    // of taken from the direct parent.
    const QRect target(control->mapTo(dialog, QPoint(0, 0)), control->size());
    setProperty(kControlIdProperty, controlId);
    setWindowTitle(QStringLiteral("XXXXX"));
    return CreateChild(dialog, target, bitmapId, placement);
}

bool Zam_CDisplayBpm::Create(QWidget* parent, int left, int top, int right, int bottom,
                             uint32_t bitmapId, int placement) {
    if (!parent) return false;
    setWindowTitle(QString());
    return CreateChild(parent, TargetRect(left, top, right, bottom), bitmapId, placement);
}

bool Zam_CDisplayBpm::CreateChild(QWidget* parent, const QRect& target, uint32_t bitmapId,
                                  int placement) {
    m_target = target;
    m_nPlacement = placement;
    setParent(parent);
    // Created empty; the first placement gives it the picture's place.
    setGeometry(QRect(target.topLeft(), QSize(0, 0)));
    // An id of 0 leaves the picture and id held so far unchanged.
    if (bitmapId != 0) {
        m_nBitmapId = bitmapId;
        m_bitmap = Zam_CPopupButton::LoadBitmap(bitmapId);
    }
    // Target, placement and picture must be set by now, because the show event places the window
    // from them.
    show();
    return true;
}

void Zam_CDisplayBpm::SetBitmap(uint32_t bitmapId) {
    m_nBitmapId = bitmapId;
    m_bitmap = Zam_CPopupButton::LoadBitmap(bitmapId);
    Place();
}

QImage Zam_CDisplayBpm::ReadImageFile(const std::string& path) {
    if (path.empty()) return {};
    // A name from another program may be anything: only a regular file is
    // read (a pipe or a device would never end).
    const std::optional<std::string> found = plat::paths::FindNoCase(path);
    if (!found || !plat::paths::IsFile(*found)) return {};
    QImageReader reader(QString::fromStdString(*found));
    return reader.read();
}

int Zam_CDisplayBpm::LoadFile(const std::string& path) {
    const QImage image = ReadImageFile(path);
    // Tested before any member changes, so a failed load keeps the old picture, id and place.
    if (image.isNull()) return 0;
    m_bitmap = QPixmap::fromImage(image);
    // Id 0 marks a picture that did not come from the program's resources.
    m_nBitmapId = 0;
    Place();
    return 1;
}

void Zam_CDisplayBpm::SetTargetRect(int left, int top, int right, int bottom) {
    m_target = TargetRect(left, top, right, bottom);
    Place();
}

void Zam_CDisplayBpm::Place() {
    if (!isVisible()) return;
    const QRect place = Zam_CPopupButton::PlaceInTarget(m_target, m_nPlacement, m_bitmap.width(),
                                                        m_bitmap.height());
    // The window keeps the picture's size from the placed corner; the
    // parent clips what lies outside the target.
    setGeometry(QRect(place.topLeft(), m_bitmap.size()));
    m_drawnRect = place;
    update();
}

void Zam_CDisplayBpm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Place();
}

void Zam_CDisplayBpm::paintEvent(QPaintEvent*) {
    if (!isVisible() || m_bitmap.isNull()) return;
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), m_bitmap.size()), palette().color(QPalette::Base));
    // White is the transparent colour.
    QPixmap transparent = m_bitmap;
    // The mask goes on a copy, so m_bitmap keeps its white pixels for GetBitmap(). Only exact
    // white drops out; a slightly grey pixel is still drawn.
    transparent.setMask(m_bitmap.createMaskFromColor(Qt::white));
    painter.drawPixmap(0, 0, transparent);
}
