#pragma once
// The flow-chart view: draws the chart of its document at the zoom of the
// option bar and holds the in-place edit box of comments.
#include <QWidget>

class Orkfc_CEditorDoc;
class Orkfc_CEditCtrl;

class Orkfc_CView : public QWidget {
    Q_OBJECT
public:
    explicit Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent = nullptr);
    Orkfc_CEditorDoc* GetDocument() const { return m_pDocument; }
    // Message 1127.
    void SetZoom(int percent);
    int GetZoom() const { return m_nZoom; }
    Orkfc_CEditCtrl* GetEditCtrl() const { return m_pEdit; }
    bool IsEditingInPlace() const { return m_bInPlace; }
    // Selects the item at chart point (x, y) alone; false when none is
    // there.
    bool SelectItemAt(int x, int y);
    // Shows the code of the selected item in the level-2 area; its pane.
    class Orkfc_C2ndView* ShowSelectedCode();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Orkfc_CEditorDoc* m_pDocument;
    Orkfc_CEditCtrl* m_pEdit = nullptr;
    int m_nZoom = 100;
    bool m_bInPlace = false;
};
