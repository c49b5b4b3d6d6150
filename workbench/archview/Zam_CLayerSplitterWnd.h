// The splitter of an architecture layer: two rows of two panes, the
// architecture view at the top right and, in the IEC 61499 layer, the
// programs list and the distribution list below it. It keeps the lower
// lists in step with each other and with the architecture view.
#pragma once

#include <QSplitter>

class QListWidget;
class Zam_CListBox1499Distribution;

class Zam_CLayerSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit Zam_CLayerSplitterWnd(QWidget* parent = nullptr);

    // The pane at (row, column), or none.
    QWidget* GetPane(int row, int column) const;
    // Puts `pane` at (row, column) (rows and columns 0 or 1); an earlier
    // pane there is deleted.
    void SetPane(int row, int column, QWidget* pane);
    // Deletes every pane so that a new layout can be built.
    void Reset();

    // The programs list (1, 0) takes the top row and the selection of the
    // distribution list (1, 1), and the other way round; a list that
    // already agrees is left alone.
    void SyncLowerLeftFromRight();
    void SyncLowerRightFromLeft();
    // The distribution list follows the architecture view's horizontal
    // scroll position.
    void FollowArchitectureScroll();
    // The architecture view takes the distribution list's horizontal
    // scroll range and position.
    void AdoptListScrollRange();
    // The programs and distribution panes rebuild their rows from the
    // document of the architecture view above them, now or, planned, once
    // the event loop comes back (any number of plans make one rebuild).
    // `forgetRows`: an element is going away; until the rebuild the lists
    // show no rows, so none can open an instance that no longer exists.
    void UpdateLowerPanes();
    void PlanLowerPanesUpdate(bool forgetRows);

private:
    Zam_CListBox1499Distribution* ListOf(int column) const;
    // The list in pane (1, toColumn) follows the one in (1, fromColumn).
    void SyncLists(int fromColumn, int toColumn);
    QSplitter* m_rows[2];
    // Set while one list follows the other: the follower's own changes
    // are not passed back.
    bool m_bSyncing = false;
    bool m_bUpdatePlanned = false;
};

// `window` itself or its nearest parent that is a layer splitter; none
// outside one.
Zam_CLayerSplitterWnd* Zam_FindLayerSplitter(QWidget* window);

// Makes `to` show the top row and the current row of `from` (each only
// when it differs).
void Zam_SyncListRows(const QListWidget& from, QListWidget& to);
