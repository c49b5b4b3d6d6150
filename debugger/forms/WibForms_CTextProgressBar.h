#pragma once
// The text progress bar as a widget: the library's control keeps range,
// position and text, and paints through this widget's painter.
#include <QWidget>

#include "debugger/plain/Wib_CTextProgressCtrl.h"

class WibForms_CTextProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit WibForms_CTextProgressBar(QWidget* parent = nullptr);
    // The control; the bar repaints after Update().
    Wib_CTextProgressCtrl& Control() { return m_control; }
    void Update() { update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Wib_CTextProgressCtrl m_control;
};
