#pragma once
// The list control of the variable selector, the dictionary and the binding
// grids: a tree view over a model of CRowObj rows (one cell per column),
// whose rows may open into child rows that are read only when a row opens
// (a row shows its opening mark as long as it has a child, a placeholder
// included). Cells of a column that is not read-only are edited in place.
//
// What the owner learns (the notifications of the list):
//   OnConfirm     a row is confirmed by double-click or Return
//   OnSelection   the selection changed
//   OnRowOpening  a row opens (its index in the list)
//   OnBeginEdit   an in-place edit is about to start (true refuses it)
//   OnEndEdit     an in-place edit ends with a text the owner may rewrite
//                 (true refuses it: the cell keeps its text)
//   OnFillListBox the choices of a cell edited with a list box (true: the
//                 cell is edited with that list)
//   OnBeginDrag   the user starts dragging the selected rows
//   OnDropEvent   a drag enters (1), moves over (2) or drops on (3) the
//                 list: the owner answers the action it takes (0 none,
//                 1 copy, 2 move)
//   OnDeleteKey   Delete was pressed (instead of the delete style)
//   OnDeleteItem  a row is about to be deleted (each row of a removed tree,
//                 every row when all go; not when the list itself goes)
//   OnTextRefused a cell's text was refused: it holds a character the code
//                 page of the database's texts has no byte for (the message
//                 says which; a tool tip at the cell when the owner is not told)
//
// Cells, their choices and the column titles are database texts, in the
// code page of the system's 8-bit texts (platform/codepage).
#include <QAbstractItemDelegate>
#include <QPixmap>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/Quillist/CPointerTable.h"
#include "shared/rows/CRowObj.h"

// Extended style bits.
inline constexpr uint32_t LVS_EX_DELETE_KEY = 0x00000004;     // Delete removes the selected rows
inline constexpr uint32_t LVS_EX_MULTI_SELECT = 0x00000080;   // several rows may be selected
inline constexpr uint32_t LVS_EX_COLOR_AS_TEXT = 0x00000200;  // colour cells show their RGB value
inline constexpr uint32_t LVS_EX_KEEP_SELECTION = 0x00000400; // selection shown without the focus
// Column types.
inline constexpr uint32_t LVC_TEXT_COLUMN = 0x00010000;
inline constexpr uint32_t LVC_STATUS_COLUMN = 0x00080000;

class CListCtrlExModel;

class CListCtrlEx : public QTreeView {
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // --- columns ---
    int InsertColumn(int column, const std::string& title, uint32_t type, int format, int width);
    int DeleteColumn(int column);
    int GetColumnCount() const;
    CColumnInfo* GetColumnInfo(int column) const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void SetColumnFixedWidth(int column, int on);

    // --- rows ---
    // A new row whose first cell holds `text`, under `parent` (null: top).
    CRowObj* AddRow(const std::string& text, int image = 0, CRowObj* parent = nullptr);
    // Takes a row the owner made (a derived row) into the list, under
    // `parent` (null: top) at `position` among its siblings (-1: last).
    CRowObj* InsertRowObject(std::unique_ptr<CRowObj> row, CRowObj* parent = nullptr, int position = -1);
    // While redraw is off, rows go in and out without the view following
    // each one; turning it on shows the rows as they are then (so filling
    // a list grows linearly with its rows).
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return m_iRedrawOff == 0; }
    // Moves a top row to `position` among the top rows.
    void MoveTopRow(CRowObj* row, int position);
    // Puts the top rows in the order given (the top rows it leaves out
    // follow, in their order), shown again once.
    void ReorderTopRows(const std::vector<CRowObj*>& order);
    // The owner's rows shown again after it changed their cells.
    void RefreshRows();
    // Takes a row and its descendants out of the list and deletes them.
    void RemoveRow(CRowObj* row);
    void DeleteAllItems();
    void Clear(int) { DeleteAllItems(); }
    void ClearCellDatas();
    const std::vector<CRowObj*>& GetTopRows() const { return m_Top; }
    // Whether the row is one of the list's (at any level).
    bool HasRow(const CRowObj* row) const { return m_Rows.count(const_cast<CRowObj*>(row)) != 0; }
    // The shown rows (every ancestor open), in list order, and their count.
    int GetItemCount() const { return static_cast<int>(m_Shown.size()); }
    CRowObj* GetRow(int index) const;
    void SetCellText(CRowObj* row, int column, const std::string& text);
    std::string GetCellText(CRowObj* row, int column) const;
    void SetCellTextAlign(CRowObj* row, int column, uint32_t align);
    void SetCellBkColor(CRowObj* row, int column, COLORREF colour);
    void SetRowData(CRowObj* row, void* data) { row->SetRowData(data); }
    void* GetRowData(CRowObj* row) const { return row->GetRowData(); }

    // --- selection ---
    void SelectItem(CRowObj* row);
    // Selects the rows as SelectItem on each in turn would (the last one
    // current; without multiple selection only the last stays), in one step
    // whose time grows with the rows and their siblings.
    void SelectItems(const std::vector<CRowObj*>& rows);
    void SelectCell(CRowObj* row, int column);
    void SelectAll();
    void DeselectAll();
    void RemoveSelectedItems();
    CRowObj* GetFirstSelectedRow() const;
    // The shown rows with at least one selected cell, in list order.
    std::vector<CRowObj*> GetSelectedRows() const;
    // 1 when every cell of the row is selected.
    int IsRowWholeSelected(CRowObj* row) const;
    // Whole rows (line mode) or single cells are selected.
    void SetLineMode(bool on);
    // The cell being edited in place (row null when none).
    CRowObj* GetEditedRow() const { return m_pEditedRow; }
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Starts the in-place edit of a cell.
    void EditCell(CRowObj* row, int column);
    using QAbstractItemView::edit;
    // Row index and column of the current cell; row -1 when none is selected.
    void GetFirstCellSelected(int& row, int& column) const;
    void EnsureVisible(CRowObj* row);

    // The first shown row from `start` (or the top) whose first cell equals
    // the text, or (partial) begins with it, without regard to case.
    CRowObj* FindItem(const std::string& text, bool partial, CRowObj* start = nullptr) const;

    // --- opening rows ---
    void Expand(CRowObj* row);
    // Opens the row, telling the owner even when it is open already.
    void ExpandAlways(CRowObj* row);
    void Collapse(CRowObj* row);
    // Sorts every level on a column (case-blind, stable).
    void Sort(int column);
    // Numbers the shown rows again (their index in the list).
    void UpdateInternalTree();

    // The images cells show by their image index (none for -1, an index
    // the list does not hold or a null image).
    void SetImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetImageList() const { return m_Images; }

    void SetExtendedStyle(uint32_t style);
    uint32_t GetExtendedStyle() const { return m_dwExtendedStyle; }
    void SetNbLinesPerCell(int lines) { m_iLinesPerCell = lines; }

    std::function<void(CRowObj*)> OnConfirm;
    std::function<void()> OnSelection;
    std::function<void(int)> OnRowOpening;
    std::function<bool(CRowObj*, int)> OnBeginEdit;
    std::function<bool(CRowObj*, int, std::string&)> OnEndEdit;
    std::function<bool(CRowObj*, int, std::vector<std::string>&)> OnFillListBox;
    std::function<void()> OnBeginDrag;
    std::function<int(int, const class QMimeData*, const QPoint&)> OnDropEvent;
    std::function<void()> OnDeleteKey;
    std::function<void(CRowObj*)> OnDeleteItem;
    std::function<void(const QString&)> OnTextRefused;
    // Tells of a refused character where the owner wants it.
    void TellRefused(const QString& message);

    // The model index of a row (for the owner's tests and delegates).
    QModelIndex IndexOf(CRowObj* row, int column = 0) const;
    CRowObj* RowOf(const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CListCtrlExModel;
    friend class CListCtrlExDelegate;
    void DropAction(int event, QDropEvent* drop);
    void DeleteTree(CRowObj* row);
    // Every row in list order (children after their parent), open or not.
    std::vector<CRowObj*> RowsInTreeOrder() const;
    // A reset closes every row: the open ones are opened again (quietly).
    void ReopenRows();
    void ShowAddedRow(CRowObj* row);
    void Opened(const QModelIndex& index);
    void NotifyOpening(CRowObj* row);
    const std::vector<CRowObj*>& Siblings(CRowObj* row) const;

    std::unique_ptr<CListCtrlExModel> m_pModel;
    std::vector<std::unique_ptr<CColumnInfo>> m_Columns;
    std::vector<CRowObj*> m_Top;
    CPointerTable<CRowObj> m_Rows;  // every row, owned
    std::vector<CRowObj*> m_Shown;
    bool m_bShownStale = false;  // rows changed while the redraw was off
    std::vector<QPixmap> m_Images;
    uint32_t m_dwExtendedStyle = 0;
    int m_iLinesPerCell = 1;
    bool m_bOpening = false;
    int m_iRedrawOff = 0;
    CRowObj* m_pEditedRow = nullptr;
};
