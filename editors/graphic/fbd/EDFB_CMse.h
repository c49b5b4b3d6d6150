#pragma once
// The pointer state of the FBD drawing context: the press point, the current
// and previous pointer positions and the kinds of the last two events
// (1 move, 2 button down, 3 button up, 4 and 5 set and clear the second flag).
#include <QPoint>

class EDFB_CMse {
public:
    enum Event : int { kNone = 0, kMove = 1, kButtonDown = 2, kButtonUp = 3, kEvent4 = 4, kEvent5 = 5 };

    EDFB_CMse() = default;
    virtual ~EDFB_CMse() = default;

    virtual void RecordMove(QPoint point) { Record(kMove, point); }
    virtual void RecordButtonDown(QPoint point) {
        m_press = point;
        m_bButtonDown = 1;
        Record(kButtonDown, point);
    }
    virtual void RecordButtonUp(QPoint point) {
        m_bButtonDown = 0;
        Record(kButtonUp, point);
    }
    virtual void RecordEvent4(QPoint point) {
        m_bSecond = 1;
        Record(kEvent4, point);
    }
    virtual void RecordEvent5(QPoint point) {
        m_bSecond = 0;
        Record(kEvent5, point);
    }
    virtual int IsButtonDown() const { return m_bButtonDown; }
    virtual int IsSecondFlag() const { return m_bSecond; }
    virtual void GetCurrent(int& event, QPoint& point) const {
        event = m_nCurrentEvent;
        point = m_current;
    }
    virtual void GetPrevious(int& event, QPoint& point) const {
        event = m_nPreviousEvent;
        point = m_previous;
    }
    // Clamps the stored current point in place (x to 0..largestX, y at
    // least 0) and answers it.
    virtual void GetCurrentClamped(QPoint& point, int largestX) {
        if (m_current.y() < 0) m_current.setY(0);
        if (m_current.x() < 0) m_current.setX(0);
        if (m_current.x() > largestX) m_current.setX(largestX);
        point = m_current;
    }
    virtual void GetPressPoint(QPoint& point) const { point = m_press; }

private:
    void Record(int event, QPoint point) {
        m_previous = m_current;
        m_nPreviousEvent = m_nCurrentEvent;
        m_current = point;
        m_nCurrentEvent = event;
    }

    QPoint m_press;
    QPoint m_current;
    QPoint m_previous;
    int m_nPreviousEvent = kNone;
    int m_nCurrentEvent = kNone;
    int m_bButtonDown = 0;
    int m_bSecond = 0;
};
