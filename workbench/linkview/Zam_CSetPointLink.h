#pragma once
// Zam_CSetPointLink: a resource link of the link views, drawn as a line with
// arrows from the box of its source resource to the box of its destination
// resource, routed around both boxes and coloured by the kind of its
// bindings. The same object is the pointer action that draws a new link
// from a box's data-link button until the mouse is released over another
// box.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <vector>

#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/linkview/Zam_LinkGeometry.h"
#include "workbench/shell/Zam_CSettings.h"

class Zam_CSetPointLink : public Zam_CPA, public Zam_CGraphItem {
public:
    // A link starting at `sourceBox` (a resource box of `view`).
    Zam_CSetPointLink(Zam_CGraphItem* sourceBox, Zam_CViewArchitecture* view);
    ~Zam_CSetPointLink() override;

    // ---- pointer action (drawing a new link)
    int OnMouseMove(unsigned flags, int x, int y) override;
    int OnLButtonDown(unsigned flags, int x, int y) override;
    // `x`, `y` in view pixels: over another box, the document creates the
    // resource link between the two resources.
    int OnLButtonUp(unsigned flags, int x, int y) override;
    QCursor GetCursor() const override { return QCursor(Qt::ArrowCursor); }
    void DrawFeedback(QPainter& painter) override;
    void EraseFeedback() override;

    // ---- graphic item
    void Unselect() override;
    void Redraw() override;
    QRect GetRect() const override { return GetBounds(); }
    void Draw(QPainter& painter, const QRect& clip) override;
    int SelectInRect(const QRect& rect) override;
    int HitTest(const QPoint& point) const override;

    // ---- operations of the boxes and the link view
    // Follows the pointer while drawing (the view point); reroutes once a
    // target is attached.
    void TrackTo(const QPoint& point);
    // Makes the link a link of the model ending at `targetBox`.
    void Attach(Zam_CGraphItem* targetBox);
    // Routes the link again from the boxes' current places and repaints.
    void Reroute();
    void RouteLink();
    void SetKind(int kind);
    void UpdateDisplayMode();
    void SetMismatchMark(int mismatch) { m_bMismatch = mismatch; }
    void SetElement(Zam_CProjectElement* element) { m_pElement = element; }
    QRect GetBounds() const;

    Zam_CGraphItem* GetSourceBox() const { return m_pSourceBox; }
    Zam_CGraphItem* GetTargetBox() const { return m_pTargetBox; }
    int GetKind() const { return m_nKind; }
    int GetMismatchMark() const { return m_bMismatch; }
    int IsStubMode() const { return m_bStubMode; }
    Zam_COLORREF GetColour() const { return m_Colour; }
    QPoint GetStart() const { return m_Start; }
    QPoint GetEnd() const { return m_End; }
    const std::vector<QPoint>& GetBends() const { return m_Bends; }

private:
    // The link's pen colour now (selection colour when selected).
    QColor PenColour() const;
    void DrawLink(QPainter& painter) const;
    void DrawArrow(QPainter& painter, const QPoint& a, const QPoint& b) const;
    void DrawMismatchMark(QPainter& painter, const QPoint& a, const QPoint& b) const;
    void DrawAnchors(QPainter& painter) const;
    // The box among the view's items whose rectangle holds the view point.
    Zam_CGraphItem* BoxAt(const QPoint& point) const;

    Zam_CGraphItem* m_pTargetBox = nullptr;
    Zam_CGraphItem* m_pSourceBox;
    int m_bDrawn = 1;
    QPoint m_Start{-1, 0};
    QPoint m_End;
    std::vector<QPoint> m_Bends;
    QPoint m_LastMouse;
    int m_bStubMode = 0;
    int m_bHide1499Links = 0;
    int m_bHideRegularLinks = 0;
    int m_nKind = 0;
    int m_bMismatch = 0;
    Zam_COLORREF m_Colour = 0;
};

// A colour word of the settings as a Qt colour.
QColor Zam_ToQColor(Zam_COLORREF colour);
