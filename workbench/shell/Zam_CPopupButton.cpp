/*
 * The button's state picks one of three bitmaps, and the bitmap's size together with the target
 * rectangle decides where the button sits. Create sets target, placement and command, SetBitmaps
 * loads the looks, and SetTargetRect moves the button into place. Mouse events feed UpdateState,
 * while a mouse grab keeps moves coming after the pointer has left. Painting checks the placement
 * again, because a state change can bring a bitmap of another size. The bitmap loader is shared by
 * all buttons.
 */
#include "workbench/shell/Zam_CPopupButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace {

Zam_CPopupButton::BitmapLoader& Loader() {
    // A function-local static is constructed on first use, so a loader can be set however early
    // the call comes.
    static Zam_CPopupButton::BitmapLoader loader;
    return loader;
}

}  // namespace

QPixmap Zam_CPopupButton::LoadBitmap(uint32_t id) {
    // For example 0x1007B keeps 0x007B, which is 123, and looks up ":/bitmaps/123.png".
    int resource = int(id & 0xFFFFu);
    if (Loader()) return Loader()(resource);
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(resource));
}

Zam_CPopupButton::Zam_CPopupButton(QWidget* parent) : QPushButton(parent) {
    // Without tracking, Qt reports moves only while a button is held, and the hover state would
    // not appear.
    setMouseTracking(true);
    setFlat(true);
    // The id is read at click time, so one given later by Create is the one emitted.
    connect(this, &QPushButton::clicked, this, [this] { emit command(m_nCommandId); });
}

Zam_CPopupButton::~Zam_CPopupButton() {
    if (mouseGrabber() == this) releaseMouse();
}

void Zam_CPopupButton::SetBitmapLoader(BitmapLoader loader) { Loader() = std::move(loader); }

bool Zam_CPopupButton::Create(QWidget* parent, const QRect& target, int commandId, int placement) {
    m_target = target;
    m_nPlacement = placement;
    m_nCommandId = commandId;
    setParent(parent);
    setText(QString());
    setGeometry(QRect());
    // setParent hides a widget, so it has to be shown again. Its geometry stays empty until it is
    // sized or placed.
    show();
    return true;
}

bool Zam_CPopupButton::SetBitmaps(uint32_t normalId, uint32_t hoverId, uint32_t pressedId) {
    // All three are cleared first, so a failed load leaves no look of the previous set.
    // BitmapOfState then uses the normal bitmap for a missing hover or pressed one.
    m_normal = m_hover = m_pressed = QPixmap();
    m_normal = LoadBitmap(normalId);
    if (m_normal.isNull()) return false;
    bool ok = true;
    if (pressedId != 0) {
        m_pressed = LoadBitmap(pressedId);
        ok = ok && !m_pressed.isNull();
    }
    if (hoverId != 0) {
        m_hover = LoadBitmap(hoverId);
        ok = ok && !m_hover.isNull();
    }
    return ok;
}

void Zam_CPopupButton::SizeToBitmap() {
    resize(m_normal.size());
    update();
}

void Zam_CPopupButton::SetTargetRect(int left, int top, int right, int bottom) {
    // `right` and `bottom` are exclusive, while a QRect made from two points includes both: 10 to
    // 110 becomes 10..109, width 100.
    m_target = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    Place();
    update();
}

QRect Zam_CPopupButton::PlaceInTarget(const QRect& target, int placement, int w, int h) {
    QRect place;
    switch (placement) {
        case TopLeft:
            place = QRect(target.left(), target.top(), w, h);
            break;
        case TopRight:
            // QRect::right() is the last column inside, hence the + 1. With a target of left 10
            // and width 100, a 16 wide image starts at 109 + 1 - 16 = 94.
            place = QRect(target.right() + 1 - w, target.top(), w, h);
            break;
        case BottomLeft:
            place = QRect(target.left(), target.bottom() + 1 - h, w, h);
            break;
        case BottomRight:
            place = QRect(target.right() + 1 - w, target.bottom() + 1 - h, w, h);
            break;
        case Centred:
            // In the same target the image starts at 10 + 84 / 2 = 52. An image wider than the
            // target gets a negative offset and is clipped below.
            place = QRect(target.left() + (target.width() - w) / 2,
                          target.top() + (target.height() - h) / 2, w, h);
            break;
        default:
            place = target;
            break;
    }
    return place.intersected(target);
}

const QPixmap& Zam_CPopupButton::BitmapOfState() const {
    if (m_nState == StateHover && !m_hover.isNull()) return m_hover;
    if (m_nState == StatePressed && !m_pressed.isNull()) return m_pressed;
    return m_normal;
}

void Zam_CPopupButton::Place() {
    const QPixmap& bitmap = BitmapOfState();
    int w = bitmap.width(), h = bitmap.height();
    QRect place = PlaceInTarget(m_target, m_nPlacement, w, h);
    // The window keeps the bitmap's size from the placement's corner.
    setGeometry(QRect(place.topLeft(), QSize(w, h)));
    // This is the clipped rectangle, so it can be smaller than the button itself.
    m_drawnRect = place;
}

bool Zam_CPopupButton::IsPointerOver(const QPoint& point) const {
    return isVisible() && rect().contains(point);
}

// A press counts only if the pointer was already hovering; a drag that enters from outside stays
// normal. Example: hover 2, press 3, drag out 2, drag back 3, then release over the button 2 or
// outside it 1.
void Zam_CPopupButton::UpdateState(bool leftDown, const QPoint& point) {
    const bool over = IsPointerOver(point);
    int state = m_nState;
    if (over && leftDown)
        state = m_nState == StateNormal ? StateNormal : StatePressed;
    else if (over)
        state = StateHover;
    else if (leftDown)
        state = m_nState == StatePressed ? StateHover : m_nState;
    else
        state = StateNormal;
    if (state != m_nState) {
        m_nState = state;
        update();
    }
}

void Zam_CPopupButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    const bool leftDown = event->buttons() & Qt::LeftButton;
    const QPoint point = event->position().toPoint();
    UpdateState(leftDown, point);
    // The first move over the button grabs the mouse, so that later moves outside still arrive and
    // can end the hover.
    if (mouseGrabber() != this && parentWidget()) {
        m_bTracking = true;
        grabMouse();
        return;
    }
    if (IsPointerOver(point)) {
        m_bTracking = true;
    } else {
        m_bTracking = false;
        // During a drag the grab is kept; the first move outside without the left button gives it
        // back.
        if (!leftDown && mouseGrabber() == this) releaseMouse();
    }
}

void Zam_CPopupButton::mousePressEvent(QMouseEvent* event) {
    UpdateState(event->buttons() & Qt::LeftButton, event->position().toPoint());
    QPushButton::mousePressEvent(event);
}

void Zam_CPopupButton::mouseReleaseEvent(QMouseEvent* event) {
    // On a release `buttons()` no longer contains the released button, so the state is already
    // hover or normal when the base class emits `clicked`.
    UpdateState(event->buttons() & Qt::LeftButton, event->position().toPoint());
    QPushButton::mouseReleaseEvent(event);
}

void Zam_CPopupButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    // Losing focus while tracking may leave no further move to end the hover, so state and grab
    // are reset here.
    if (m_bTracking) {
        m_nState = StateNormal;
        m_bTracking = false;
        if (mouseGrabber() == this) releaseMouse();
        update();
    }
}

void Zam_CPopupButton::paintEvent(QPaintEvent*) {
    if (!isVisible()) return;
    const QPixmap& bitmap = BitmapOfState();
    if (bitmap.isNull()) return;
    QRect place = PlaceInTarget(m_target, m_nPlacement, bitmap.width(), bitmap.height());
    if (place.topLeft() != pos() || size() != bitmap.size()) {
        // Moving inside a paint would repaint at once: move after it.
        QMetaObject::invokeMethod(
            this, [this] { Place(); }, Qt::QueuedConnection);
    }
    m_drawnRect = place;
    QPainter painter(this);
    if (m_nState == StateNormal) {
        painter.fillRect(QRect(QPoint(0, 0), bitmap.size()), palette().color(QPalette::Base));
        // The mask goes on a copy, so the stored bitmap keeps its white pixels. Only the normal
        // look lets the base colour show through them.
        QPixmap transparent = bitmap;
        transparent.setMask(bitmap.createMaskFromColor(Qt::white));
        painter.drawPixmap(0, 0, transparent);
    } else {
        painter.drawPixmap(0, 0, bitmap);
    }
}
