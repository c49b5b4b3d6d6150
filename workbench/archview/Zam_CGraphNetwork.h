#pragma once
// Zam_CGraphNetwork: the horizontal bar that stands for a network across
// the whole width of a hardware view, with the network's name above it.
#include "workbench/archview/Zam_CGraphItem.h"

class Zam_CNetwork;

class Zam_CGraphNetwork : public Zam_CGraphItem {
public:
    // The network's stored position is truncated to a whole number and
    // written back.
    Zam_CGraphNetwork(Zam_CNetwork* network, Zam_CViewArchitecture* view);
    ~Zam_CGraphNetwork() override;

    void Redraw() override;
    QRect GetRect() const override;
    void Draw(QPainter& painter, const QRect& clip) override;
    int HitTest(const QPoint& point) const override;
    void EndMove() override;
    void MoveBy(const QPoint& offset) override;

    Zam_CNetwork* GetNetwork() const;
    int32_t GetModelPosition() const { return m_lModelPosition; }
    // Document top of the line in view pixels (zoom and drag included).
    int GetTop() const;

private:
    QRect PaintArea() const;
    // Repaints the connections that end on this line (a marked line, which
    // moves with others, the whole view).
    void RedrawConnections();

    int32_t m_lModelPosition = 0;
    int32_t m_lDragOffset = 0;
    const float* m_pZoom;
};
