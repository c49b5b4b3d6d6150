#pragma once
// A list that keeps its sideways scroll extent at the width of its widest
// line, so that long lines can be scrolled into view.
#include <QListWidget>

class CHScrollListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kErr = -1;

    explicit CHScrollListBox(QWidget* parent = nullptr);

    // Tab stops: a tab in a line is expanded to the next stop when measured.
    void SetUseTabStops(bool on) { m_bTabStops = on; }
    // The list-box operations; results as the list box gives them (the
    // index of the line, the count left, or kErr).
    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetHorizontalExtent() const { return m_nExtent; }
    // Width of one line as the extent counts it.
    int TextWidth(const QString& text) const;

protected:
    void updateGeometries() override;

private:
    void Widen(const QString& text);
    void Recompute();
    void SetExtent(int extent);

    bool m_bTabStops = false;
    int m_nExtent = 0;
};
