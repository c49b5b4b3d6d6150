#pragma once
// Zam_CGraphConnect: the plug that attaches a configuration box to a network
// line in the hardware views. It is the graphic item of a stored connection
// (item kind 4) and, without an element, the pointer action that shows a
// rubber-band plug while the user drags from a box to a line or from a line
// to a box to make a new connection.
#include <QPoint>
#include <QRect>
#include <vector>

#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CPointerActions.h"

class Zam_CConnection;

class Zam_CGraphConnect : public Zam_CPA, public Zam_CGraphItem {
public:
    // A stored connection between `box` (the configuration's box) and
    // `line` (the network's line); either may be none.
    Zam_CGraphConnect(Zam_CConnection* connection, Zam_CGraphItem* box, Zam_CGraphItem* line,
                      Zam_CViewArchitecture* view);
    // A connect action starting at a configuration box or a network line.
    Zam_CGraphConnect(Zam_CGraphItem* startItem, Zam_CViewArchitecture* view);
    ~Zam_CGraphConnect() override;

    // ---- pointer action
    int OnMouseMove(unsigned flags, int x, int y) override;
    int OnLButtonDown(unsigned flags, int x, int y) override;
    int OnLButtonUp(unsigned flags, int x, int y) override;
    QCursor GetCursor() const override { return QCursor(Qt::CrossCursor); }
    void DrawFeedback(QPainter& painter) override;
    void EraseFeedback() override;

    // ---- graphic item
    void Redraw() override;
    QRect GetRect() const override;
    void Draw(QPainter& painter, const QRect& clip) override;
    int SelectInRect(const QRect& rect) override;
    int HitTest(const QPoint& point) const override;
    void EndMove() override;
    void MoveBy(const QPoint& offset) override;
    void ShowStatus() override;

    // Where the button was pressed inside the box (x from its left edge) when
    // the action starts from a box.
    void SetPressOffset(int x) { m_nOffset = x; }
    // The offset along the box again from the model (moved elsewhere, or a
    // drag given up); a drag not yet applied is dropped.
    void UpdateFromModel();
    // At the end of a drag by the move action: the new offset goes into the
    // model as an undoable move (kind 14), or, when the plug would come
    // closer than 16 pixels to another plug of its network, the plug goes
    // back to its stored offset and nothing is recorded.
    void StoreMove();
    // The network's line was made again (or went: none).
    void SetLine(Zam_CGraphItem* line) { m_pLine = line; }

    Zam_CGraphItem* GetBox() const { return m_pBox; }
    Zam_CGraphItem* GetLine() const { return m_pLine; }
    int GetOffset() const { return m_nOffset; }
    int GetOrientation() const { return m_nOrientation; }
    int GetBoxEnd() const { return m_nBoxEnd; }
    int GetLineEnd() const { return m_nLineEnd; }
    // The client x of the plug's left side at the last drawing.
    int GetPlugLeft() const;

private:
    Zam_CConnection* Connection() const;
    // The line's document y (zoom and drag offset included).
    int LineY() const;
    void ClampOffset();
    void Place();
    void DrawPlug(QPainter& painter, int left, int boxEnd, int lineY, int orientation) const;
    QRect PlugArea() const;

    int m_nLineEnd = 0;
    int m_nOffset = 0;
    int m_nBoxEnd = 0;
    int m_nOrientation = 1;
    Zam_CGraphItem* m_pBox = nullptr;
    Zam_CGraphItem* m_pLine = nullptr;
    int m_nDragOffset = 0;
    // Rubber band of the connect action: the pointer's view point.
    QPoint m_Pointer;
    bool m_bTracking = false;
};

class Zam_CNetwork;
// Whether a plug whose left side lies at `left` (view pixels) comes closer
// than 16 pixels to another plug of the network among `lines` (`except`,
// the plug being placed, left out).
bool Zam_PlugTooClose(const std::vector<Zam_CGraphItem*>& lines, const Zam_CNetwork* network,
                      int left, const Zam_CGraphItem* except);
