#pragma once
// The pointer actions of the architecture views: between a button press
// and its release one action owns the mouse. Zam_CSelect draws the rubber
// band, Zam_CMove drags boxes, network lines and connections, Zam_CZoom is
// the zoom tool and the zoom steps. Points arrive in client pixels, except
// at OnLButtonUp where the view has added its scroll position already.
#include <QCursor>
#include <QPoint>
#include <QRect>
#include <Qt>

class QPainter;
class Zam_CGraphItem;
class Zam_CViewArchitecture;

// The mouse-message key flags the actions compare with.
enum : unsigned {
    ZAM_MK_LBUTTON = 0x0001,
    ZAM_MK_RBUTTON = 0x0002,
    ZAM_MK_SHIFT = 0x0004,
    ZAM_MK_CONTROL = 0x0008,
};
unsigned Zam_MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

class Zam_CPA {
public:
    virtual ~Zam_CPA() = default;
    virtual int OnMouseMove(unsigned flags, int x, int y) = 0;
    virtual int OnLButtonDown(unsigned flags, int x, int y) = 0;
    virtual int OnLButtonUp(unsigned flags, int x, int y) = 0;
    virtual QCursor GetCursor() const = 0;
    virtual int OnRButtonDown(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    virtual int OnSecondButton(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    // Feedback in view pixels, painted over the items.
    virtual void DrawFeedback(QPainter& painter) { (void)painter; }
    virtual void EraseFeedback() {}
};

class Zam_CSelect : public Zam_CPA {
public:
    explicit Zam_CSelect(Zam_CViewArchitecture* view) : m_pView(view) {}
    int OnMouseMove(unsigned flags, int x, int y) override;
    int OnLButtonDown(unsigned flags, int x, int y) override;
    int OnLButtonUp(unsigned flags, int x, int y) override;
    QCursor GetCursor() const override { return QCursor(Qt::ArrowCursor); }
    void DrawFeedback(QPainter& painter) override;
    void EraseFeedback() override;
    // Marks what lies inside the rectangle (view pixels) and puts its
    // elements into the view's command element list.
    void SelectInRect(const QRect& rect);
    QRect GetRect() const { return m_Rect; }

private:
    QRect m_Rect;
    QPoint m_Anchor;
    Zam_CViewArchitecture* m_pView;
    QPoint m_Current;
};

class Zam_CMove : public Zam_CPA {
public:
    explicit Zam_CMove(Zam_CViewArchitecture* view) : m_pView(view) {}
    int OnMouseMove(unsigned flags, int x, int y) override;
    int OnLButtonDown(unsigned flags, int x, int y) override;
    int OnLButtonUp(unsigned flags, int x, int y) override;
    QCursor GetCursor() const override { return QCursor(Qt::SizeAllCursor); }
    // Starts moving the item from a point in view pixels.
    void Begin(Zam_CGraphItem* item, const QPoint& viewPoint);
    // Escape: the item ends its move where it is.
    void Cancel();
    // One autoscroll tick of the view: the moved item stands at the client
    // edge the view scrolls towards (20 pixels in from the right or bottom
    // edge, at the left or top edge), the marked items with it.
    void AutoScrollStep();
    Zam_CGraphItem* GetMovedItem() const { return m_pItem; }

private:
    Zam_CViewArchitecture* m_pView;
    QPoint m_Last;
    QPoint m_Origin;
    QPoint m_Current;
    Zam_CGraphItem* m_pItem = nullptr;
};

class Zam_CZoom : public Zam_CPA {
public:
    enum Mode { kTool = 1, kOutAtCentre = 2, kPercent = 3 };
    explicit Zam_CZoom(Zam_CViewArchitecture* view) : m_pView(view) {}
    int OnMouseMove(unsigned flags, int x, int y) override;
    int OnLButtonDown(unsigned flags, int x, int y) override;
    int OnLButtonUp(unsigned flags, int x, int y) override;
    QCursor GetCursor() const override { return QCursor(Qt::CrossCursor); }
    int OnRButtonDown(unsigned, int, int) override { return 1; }
    int OnSecondButton(unsigned, int, int) override { return 1; }
    void DrawFeedback(QPainter& painter) override;

    void Zoom(int mode, int percent);
    // The view's steps: up to 1.75 then 3.0; down to 1.75 then 0.5. False
    // when the factor stays.
    bool ZoomIn();
    bool ZoomOut();
    // Places the items at the view's factor and scrolls so that the
    // document point is at the window's centre.
    void CenterOn(int documentX, int documentY);
    void ApplyItemZoom();

private:
    void ShowZoomPercent();

    QPoint m_Marker{-1, -1};
    Zam_CViewArchitecture* m_pView;
    int m_nMode = 0;
};
