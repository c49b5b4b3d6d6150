#pragma once
// The up-down arrows beside a number edit. The arrows (and the Up and Down
// keys in the edit) report a step; the dialog decides what the step does to
// its member and what the edit shows; the spin's own position then follows,
// kept within its range.
#include <QWidget>

class QLineEdit;
class QToolButton;

class Hux_CSpin : public QWidget {
    Q_OBJECT
public:
    explicit Hux_CSpin(QWidget* parent = nullptr);

    // The edit whose Up and Down keys step the spin.
    void SetBuddy(QLineEdit* edit);
    void SetRange(int lower, int upper);
    void SetPosition(int position);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int Position() const { return m_nPosition; }
    // One step of +1 or -1, as a click on an arrow.
    void Step(int delta);

signals:
    // Sent before the position follows the step.
    void Stepping(int position, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPosition = 0;
};
