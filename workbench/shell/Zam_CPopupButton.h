#pragma once
// A small bitmap button that places itself in a corner (or the centre) of a
// target rectangle of its parent, at its bitmap's size, with a normal, a
// hover and a pressed look. A click emits its command id to the parent.
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <functional>

class Zam_CPopupButton : public QPushButton {
    Q_OBJECT
public:
    enum State { StateNormal = 1, StateHover = 2, StatePressed = 3 };
    enum Placement { TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4, Centred = 5 };

    explicit Zam_CPopupButton(QWidget* parent = nullptr);
    ~Zam_CPopupButton() override;

    bool Create(QWidget* parent, const QRect& target, int commandId, int placement);
    // Bitmaps by resource id (the low 16 bits name the bitmap). A pressed
    // or hover id of 0 loads nothing. True only when every requested bitmap
    // loaded; the normal one failing stops the loading.
    bool SetBitmaps(uint32_t normalId, uint32_t hoverId, uint32_t pressedId);
    void SizeToBitmap();
    void SetTargetRect(int left, int top, int right, int bottom);
    QRect GetDrawnRect() const { return m_drawnRect; }
    int GetState() const { return m_nState; }
    bool IsTracking() const { return m_bTracking; }
    int GetCommandId() const { return m_nCommandId; }

    // Where bitmaps come from: a loader giving the image of a resource id
    // (a null pixmap when there is none). The default looks up
    // ":/bitmaps/<id>.png" in the program's resources.
    using BitmapLoader = std::function<QPixmap(int resourceId)>;
    static void SetBitmapLoader(BitmapLoader loader);
    // The program's bitmap of a resource id (the low 16 bits name it)
    // through the loader above; a null pixmap when there is none.
    static QPixmap LoadBitmap(uint32_t id);

    // The placement of a w x h image in `target` (shared with the bitmap
    // display window): corners for 1 to 4, centred for 5, the target itself
    // otherwise, clipped to the target.
    static QRect PlaceInTarget(const QRect& target, int placement, int w, int h);

    // State update for a pointer at `point` (client coordinates) with
    // `leftDown`.
    void UpdateState(bool leftDown, const QPoint& point);

signals:
    void command(int commandId);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // True when the pointer at `point` is over this button.
    virtual bool IsPointerOver(const QPoint& point) const;

private:
    void Place();
    const QPixmap& BitmapOfState() const;

    QPixmap m_normal;
    QPixmap m_pressed;
    QPixmap m_hover;
    bool m_bTracking = false;
    int m_nState = StateNormal;
    int m_nPlacement = Centred;
    int m_nCommandId = 0;
    QRect m_target;
    QRect m_drawnRect;
};
