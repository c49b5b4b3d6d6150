#pragma once
// The mouse state of a chart view's editing context: the press point, the
// current and previous points and events, and the two buttons.
#include <QPoint>

class Lyrsf_CMse {
public:
    enum Event : int { kNone = 0, kMove = 1, kLeftDown = 2, kLeftUp = 3, kRightDown = 4, kRightUp = 5 };

    Lyrsf_CMse() = default;
    virtual ~Lyrsf_CMse() = default;

    virtual void OnMouseMove(QPoint point);
    virtual void OnLButtonDown(QPoint point);
    virtual void OnLButtonUp(QPoint point);
    virtual void OnRButtonDown(QPoint point);
    virtual void OnRButtonUp(QPoint point);
    virtual int IsLeftDown() const { return m_bLeftDown ? 1 : 0; }
    virtual int IsRightDown() const { return m_bRightDown ? 1 : 0; }
    virtual void GetCurrentEvent(int& event, QPoint& point) const;
    virtual void GetPreviousEvent(int& event, QPoint& point) const;
    virtual QPoint GetCurrentPoint() const { return m_current; }
    virtual QPoint GetPressPoint() const { return m_press; }

protected:
    // The current event and point become the previous ones.
    void PushPoint(QPoint point, int event);

private:
    QPoint m_press;
    QPoint m_current;
    QPoint m_previous;
    int m_nPreviousEvent = kNone;
    int m_nCurrentEvent = kNone;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
};
