#pragma once
// The header of the FBD area titles view: the column titles above the
// diagram, whose widths are the guideline areas. A divider follows the
// mouse only while editing is allowed; a right click reaches the titles
// view as if it had been made there; the end of a drag repaints the window
// that has the focus.
#include <QHeaderView>
#include <functional>

class EDFB_CHeaderCtrl : public QHeaderView {
public:
    // `locked` answers true while the document is read-only, while the
    // program debugs, builds or prepares a browse.
    explicit EDFB_CHeaderCtrl(QWidget* parent, std::function<bool()> locked = {});

    void SetLockedTest(std::function<bool()> locked) { m_locked = std::move(locked); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<bool()> m_locked;
};
