#pragma once
// Zam_CGraphNetwork: the horizontal bar that stands for a network across the
// whole width of a hardware view, with the network's name above it.
#include "workbench/archview/Zam_CGraphItem.h"

class Zam_CNetwork;

class Zam_CGraphNetwork : public Zam_CGraphItem {
public:
    // The network's stored position is taken as a whole number of pixels
    // and written back so.
    Zam_CGraphNetwork(Zam_CNetwork* network, Zam_CViewArchitecture* view);
    ~Zam_CGraphNetwork() override;

    void Redraw() override;
    QRect GetRect() const override;
    void Draw(QPainter& painter, const QRect& clip) override;
    int HitTest(const QPoint& point) const override;
    void MoveBy(const QPoint& offset) override;
    void EndMove() override;

    // The line takes the network's stored position again.
    void UpdateFromModel();
    // The line's document top: zoom times the position plus the drag.
    int GetTop() const;
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int position);
    int GetDragOffset() const { return m_nDragOffset; }
    Zam_CNetwork* GetNetwork() const;

private:
    // The line with its label (17 pixels above the line).
    QRect PaintArea() const;

    int m_nPosition = 0;
    int m_nDragOffset = 0;
};
