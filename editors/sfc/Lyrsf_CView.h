#pragma once
// The chart view: shows the chart of its document on the chart grid.
#include <QWidget>

class Lyrsf_CDoc;

class Lyrsf_CView : public QWidget {
    Q_OBJECT
public:
    explicit Lyrsf_CView(Lyrsf_CDoc* document, QWidget* parent = nullptr);
    Lyrsf_CDoc* GetDocument() const { return m_pDocument; }
    // The zoom in percent (50 to 300) and the grid flag.
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int zoom);
    bool GetShowGrid() const { return m_bShowGrid; }
    void SetShowGrid(bool show);
    void SetReadOnlyState(int state) { m_nReadOnlyState = state; }
    int GetReadOnlyState() const { return m_nReadOnlyState; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // F12 renumbers the chart, Del deletes the selection.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Lyrsf_CDoc* m_pDocument;
    int m_nZoom = 100;
    bool m_bShowGrid = true;
    int m_nReadOnlyState = 0;
};
