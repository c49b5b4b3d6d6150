#pragma once
// The flow-chart view: draws the chart of its document at the zoom of the
// option bar, keeps its own selection, selects with the mouse, opens an
// item's editing on a double click and holds the in-place edit box of
// comments.
#include <QWidget>
#include <vector>

class Orkfc_CEditorDoc;
class Orkfc_CEditCtrl;
class Orkfc_CItem;
class Orkfc_CComment;
class Orkfc_C2ndView;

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

    // The chart point under a pixel of the view, and back.
    QPoint ToChart(const QPoint& pixel) const;
    QRect ToPixels(int left, int top, int right, int bottom) const;

    // Selects the item at chart point (x, y) alone; false when none is
    // there (the selection is then empty).
    bool SelectItemAt(int x, int y);
    void Select(Orkfc_CItem* item, bool select);
    void ClearSelection();
    const std::vector<Orkfc_CItem*>& GetSelection() const { return m_selection; }
    // Shows the code of the first selected action, test or I/O action in
    // the level-2 area; its pane, or nullptr.
    Orkfc_C2ndView* ShowSelectedCode();
    // Lays the edit box over the comment with its text.
    void EditCommentInPlace(Orkfc_CComment* comment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Orkfc_CEditorDoc* m_pDocument;
    Orkfc_CEditCtrl* m_pEdit = nullptr;
    std::vector<Orkfc_CItem*> m_selection;
    int m_nZoom = 100;
    bool m_bInPlace = false;
};
