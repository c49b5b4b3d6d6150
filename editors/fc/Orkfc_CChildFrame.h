#pragma once
// The document window of one flow chart: the flow-chart area (two views
// side by side, the second hidden until the user splits) and, on the right,
// the level-2 area with one or two stacked code panes, each showing the
// code of one chart item.
#include <QPlainTextEdit>
#include <QSplitter>
#include <functional>
#include <memory>
#include <string>

#include "platform/Bosk/Bosk.h"

class Orkfc_CEditorDoc;
class Orkfc_CView;

// A level-2 code pane: the code text of one item. What the item is, is the
// caller's: the pane keeps its key and hands its text back through `store`.
class Orkfc_C2ndView : public QPlainTextEdit {
    Q_OBJECT
public:
    using Store = std::function<void(const std::string& code)>;
    explicit Orkfc_C2ndView(QWidget* parent = nullptr);
    void ShowItem(const void* item, const std::string& code, Store store);
    void DropItem();
    const void* GetItem() const { return m_pItem; }
    // The pane's text to its item as the item's code.
    void StoreCode();
    // The caret to the start of line `line` (counted from 1).
    void GoToLine(int line);
    int GetCaretLine() const;

signals:
    void focused(Orkfc_C2ndView* pane);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    const void* m_pItem = nullptr;
    Store m_store;
};

class Orkfc_CChildFrame : public CSpawnMDIChildWnd {
    Q_OBJECT
public:
    explicit Orkfc_CChildFrame(std::unique_ptr<Orkfc_CEditorDoc> document, QWidget* parent = nullptr);
    ~Orkfc_CChildFrame() override;

    Orkfc_CEditorDoc* GetDocument() const { return m_pDocument.get(); }
    Orkfc_CView* GetView(int column = 0) const { return m_pViews[column]; }
    std::string GetINIKey() const override { return "FCDocPos"; }

    // Shows the item's code in a level-2 pane (the first pane while the
    // area is hidden, the pane already showing it, else the pane that last
    // had the focus) and focuses it; the pane, or nullptr.
    Orkfc_C2ndView* ShowCodeInPane(const void* item, const std::string& code, Orkfc_C2ndView::Store store);
    void CloseCodePane(const void* item);
    void HideLevel2Area();
    bool IsLevel2AreaShown() const { return m_bLevel2Shown; }
    // Pane `index` of the level-2 area, split off when missing.
    Orkfc_C2ndView* GetLevel2Pane(int index);
    int GetLevel2PaneCount() const;
    // Every level-2 pane hands its text to its item.
    void StoreAllCode();
    // Command 802: shows or hides the second flow-chart view.
    void ToggleSplit();
    bool IsSplitShown() const { return m_bSplitShown; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Orkfc_CEditorDoc> m_pDocument;
    QSplitter* m_pOuter = nullptr;
    QSplitter* m_pInner = nullptr;
    QSplitter* m_pLevel2 = nullptr;
    Orkfc_CView* m_pViews[2] = {nullptr, nullptr};
    Orkfc_C2ndView* m_pLastFocused = nullptr;
    bool m_bSplitShown = false;
    bool m_bLevel2Shown = false;
};
