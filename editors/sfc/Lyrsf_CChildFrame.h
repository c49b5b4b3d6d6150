#pragma once
// The document window of an SFC POU: the chart (with room for a second
// chart view beside it) on the left and the column of level-2 code views on
// the right, in splitters whose columns can be hidden and shown again.
#include <QPointer>
#include <QSplitter>
#include <memory>

#include "editors/graphic/Vek_CChildFrame.h"

class Lyrsf_CDoc;
class Lyrsf_CElt;
class Lyrsf_CView;
class Lyrsf_CVwCode;

// A splitter of panes in one row (or one column) whose panes can be hidden
// and shown again at their old place and size.
class Lyrsf_CSplitWnd : public QSplitter {
    Q_OBJECT
public:
    explicit Lyrsf_CSplitWnd(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Hides pane `index`; nothing when fewer than two panes are visible or
    // one is hidden already. The pane's size goes to the last visible one.
    void HideColumn(int index);
    // Shows the hidden pane again with the size it had.
    void ShowColumn();
    int GetHiddenColumn() const { return m_nHidden; }
    int VisibleCount() const;
    // Whether dragging a pane's bar over the pane hides the pane (shown
    // again by ShowColumn at half the splitter).
    void SetHideOnTrack(bool hide);
    bool GetHideOnTrack() const { return m_bHideOnTrack; }
    // The keyboard split: the arrow keys move the bar before the last pane
    // (8 pixels a press), Enter keeps the place, Esc puts the bar back;
    // the focus then returns to where it was.
    void StartKeyboardSplit();
    bool IsKeyboardSplitting() const { return m_bKeyboardSplit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The focus going elsewhere ends a keyboard split where the bar is.
    void focusOutEvent(QFocusEvent* event) override;

private:
    void HideDraggedAway();
    void EndKeyboardSplit(bool keep, bool refocus = true);

    int m_nHidden = -1;
    int m_nHiddenSize = 0;
    bool m_bHideOnTrack = true;
    bool m_bKeyboardSplit = false;
    QList<int> m_splitStartSizes;
    QPointer<QWidget> m_pFocusBeforeSplit;
};

// A pane that draws nothing (it stands in the level-2 column until a step
// or transition is opened there).
class Lyrsf_EmptyView : public QWidget {
    Q_OBJECT
public:
    explicit Lyrsf_EmptyView(QWidget* parent = nullptr) : QWidget(parent) {}
};

class Lyrsf_CChildFrame : public Vek_CChildFrame {
    Q_OBJECT
public:
    // Builds the panes: the outer splitter (chart | level-2), the chart
    // splitter (two chart views) and the level-2 splitter (two rows); the
    // second chart view and the level-2 column start hidden.
    static Lyrsf_CChildFrame* Create(std::unique_ptr<Lyrsf_CDoc> document);
    std::string GetINIKey() const override { return "SFCDocPos"; }
    Lyrsf_CDoc* GetSfcDocument() const;
    Lyrsf_CView* GetChartView() const { return m_pChart; }
    Lyrsf_CView* GetSecondChartView() const { return m_pSecond; }
    Lyrsf_CSplitWnd* GetOuterSplitter() const { return m_pOuter; }
    Lyrsf_CSplitWnd* GetChartSplitter() const { return m_pChartSplit; }
    QSplitter* GetLevel2Splitter() const { return m_pLevel2; }
    // Shows `element`'s level-2 code in row `row` (0 or 1) of the level-2
    // column, which is shown; row 0 alone leaves one row. The code view of
    // that row, made when the row held none.
    Lyrsf_CVwCode* ShowLevel2(Lyrsf_CElt* element, int row);
    // The code view of row `row`, or null.
    Lyrsf_CVwCode* GetCodeView(int row) const;
    // Closes a row's code view: the last row hides the level-2 column.
    void CloseCodeView(Lyrsf_CVwCode* view);

private:
    Lyrsf_CChildFrame(std::unique_ptr<Lyrsf_CDoc> document, Lyrsf_CSplitWnd* outer);

    Lyrsf_CSplitWnd* m_pOuter;
    Lyrsf_CSplitWnd* m_pChartSplit = nullptr;
    QSplitter* m_pLevel2 = nullptr;
    Lyrsf_CView* m_pChart = nullptr;
    Lyrsf_CView* m_pSecond = nullptr;
};
