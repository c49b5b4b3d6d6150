#pragma once
// The document window of one flow chart: the flow-chart area (two views
// side by side, the second hidden until the user splits) and, on the right,
// the level-2 area with one or two stacked code panes, each showing the
// code of one chart item.
#include <QPlainTextEdit>
#include <QSplitter>
#include <memory>
#include <vector>
#include <string>

#include "controls/Bosk/Bosk.h"
#include "controls/Bosk/BoskEditor.h"

class Orkfc_CEditorDoc;
class Orkfc_CView;
class Orkfc_CItem;

// A level-2 code pane: the code text of one item (an action, a test or an
// I/O action), handed back to the item when asked. The code is 8-bit text:
// a character the code page cannot hold is refused where it is typed.
class Orkfc_C2ndView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Orkfc_C2ndView(QWidget* parent = nullptr);
    virtual void ShowItem(Orkfc_CItem* item);
    void DropItem();
    Orkfc_CItem* GetItem() const { return m_pItem; }
    // The pane's text to its item as the item's code.
    virtual void StoreCode();
    // The caret to the start of line `line` (counted from 1).
    void GoToLine(int line);
    int GetCaretLine() const;

signals:
    void focused(Orkfc_C2ndView* pane);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    Orkfc_CItem* m_pItem = nullptr;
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
    Orkfc_C2ndView* ShowCodeInPane(Orkfc_CItem* item);
    // The same, but a second pane is split off (or the pane that did not
    // have the focus last is taken) for an item not shown yet.
    Orkfc_C2ndView* ShowCodeInNewPane(Orkfc_CItem* item);
    void CloseCodePane(Orkfc_CItem* item);
    // The pane showing the item takes its code again.
    void ReloadCodePane(Orkfc_CItem* item);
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

    // Command 853 (Ctrl+F): the workbench's find dialog, on the code of the
    // chart's actions, tests and I/O actions.
    void OnFind();
    // Find next (1742), replace (1743) and replace all (1744) as the find
    // dialog sends them: match case in wParam's low 16 bits, whole word in
    // its high ones. Find next answers 1 when it found the text.
    int32_t RunFindRequest(uint32_t message, int64_t wParam, int64_t lParam);
    // The same with the texts the find dialog holds.
    // With `fromStart` (the find dialog's start option) the find begins at
    // the top of the first item's code.
    int32_t RunFind(uint32_t message, const QString& find, const QString& replace, bool matchCase, bool wholeWord,
                    bool fromStart = false);
    // Ctrl+Tab (803) and Ctrl+Shift+Tab (874): the focus goes to the next
    // or the previous pane of the frame.
    void SwitchPane(bool backwards);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Orkfc_C2ndView* ShowCode(Orkfc_CItem* item, bool newPane);
    Orkfc_C2ndView* PaneOf(const Orkfc_CItem* item) const;
    // The items a find goes through, and where it starts.
    void BuildFindList();
    // The pane that shows the item's code for a search, made visible.
    Orkfc_C2ndView* ShowForSearch(Orkfc_CItem* item);
    // `fromTop`: from the top of the item's code rather than its selection.
    bool SearchInItem(Orkfc_CItem* item, const QString& find, bool matchCase, bool wholeWord, bool fromTop = false);
    void ReplaceInItem(Orkfc_CItem* item, const QString& find, const QString& replace, bool matchCase,
                       bool wholeWord);
    void SelectFirstCodeItem();

    std::vector<Orkfc_CItem*> m_findList;
    bool m_bFindListBuilt = false;
    Orkfc_CItem* m_pFindItem = nullptr;
    bool m_bFindFromStart = false;
    int m_nLdSearchFlag = 0;

    std::unique_ptr<Orkfc_CEditorDoc> m_pDocument;
    QSplitter* m_pOuter = nullptr;
    QSplitter* m_pInner = nullptr;
    QSplitter* m_pLevel2 = nullptr;
    Orkfc_CView* m_pViews[2] = {nullptr, nullptr};
    Orkfc_C2ndView* m_pLastFocused = nullptr;
    bool m_bSplitShown = false;
    bool m_bLevel2Shown = false;
};
