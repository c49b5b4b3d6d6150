#pragma once
// CGridCtrl: the grid of the binding editor's dialogs, a table with a row
// header (a title and an optional image per row) left of the cells. A cell
// holds a text, an image index, a background colour and an alignment; a row
// holds the owner's data pointer. Texts are database texts (the code page of
// the system's 8-bit texts).
//
// The current selection is a cell (row, column), a whole row (row, -1: a
// click on its row header), a whole column (-1, column: a click on its
// column header) or everything (-1, -1: the corner).
//
// The row header keeps its titles and images by position: deleting a row
// leaves them as they were (the titles below it then stand beside the rows
// that moved up); emptying the grid empties them.
//
// The list style bits: the Delete key removes the selected rows; several
// rows may be selected (ctrl and shift clicks and keys); the selection stays
// drawn while the grid has not the focus. A new grid allows several rows and
// keeps its selection drawn.
//
// What the owner learns:
//   OnFocus       the grid got the focus
//   OnActivate    a cell, a row or a column was activated by double-click
//                 or Return (row and column as for the selection)
//   OnSelChange   the selection moved
#include <QColor>
#include <QPixmap>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QStandardItem;
class QStandardItemModel;

// List style bits.
inline constexpr uint32_t GRID_EX_DELETE_KEY = 0x00000004;
inline constexpr uint32_t GRID_EX_MULTI_SELECT = 0x00000080;
inline constexpr uint32_t GRID_EX_COLOR_AS_TEXT = 0x00000200;
inline constexpr uint32_t GRID_EX_KEEP_SELECTION = 0x00000400;
// Column types.
inline constexpr uint32_t GRID_TEXT_COLUMN = 0x00010000;
inline constexpr uint32_t GRID_STATUS_COLUMN = 0x00080000;
// Column widths that fit: -1 the cells, -2 the title too, and for the last
// column what is left of the grid's width.
inline constexpr int GRID_WIDTH_FIT = -1;
inline constexpr int GRID_WIDTH_FIT_HEADER = -2;
// Cell alignment.
inline constexpr uint32_t GRID_ALIGN_LEFT = 0;
inline constexpr uint32_t GRID_ALIGN_CENTER = 1;

// A colour as the system stores it: 0x00BBGGRR.
using GRID_COLORREF = uint32_t;
QColor GridColour(GRID_COLORREF colour);

class CGridCtrl : public QTableView {
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // --- columns ---
    int InsertColumn(int column, const std::string& title, uint32_t type, int format, int width);
    void DeleteColumn(int column);
    int GetColCount() const;
    std::string GetColHeaderText(int column) const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void SetColumnFixedWidth(int column, int fixed);
    int IsColumnFixedWidth(int column) const;

    // --- rows ---
    // Appends a row whose first cell holds `text`; its index.
    int AddRow(const std::string& text, int format = 1, void* parent = nullptr);
    int GetItemCount() const;
    int DeleteAllItems();
    void Clear();
    // Removes one row; the row header is left as it is.
    int DeleteItem(int row);
    // Removes the selected rows (the current row of a cell selection); the
    // row header is left as it is.
    void RemoveSelectedItems();
    void SetRowData(int row, void* data);
    void* GetRowData(int row) const;
    // Marks the closing placeholder row.
    void SetSpecialEmptyRow(int row);
    int GetSpecialEmptyRow() const { return m_nSpecialRow; }
    void ClearCellDatas();

    // --- cells ---
    void SetCellText(int row, int column, const std::string& text);
    std::string GetCellText(int row, int column) const;
    void SetCellBkColor(int row, int column, GRID_COLORREF colour);
    GRID_COLORREF GetCellBkColor(int row, int column) const;
    // -1: no image.
    void SetCellImage(int row, int column, int image);
    int GetCellImage(int row, int column) const;
    void SetCellTextAlign(int row, int column, uint32_t align);

    // --- the row header ---
    void SetRowHeaderText(int row, const std::string& text, int = 0);
    std::string GetRowHeaderText(int row) const;
    // Row -1: every row.
    void SetRowHeaderImage(int row, int image, int = 0);
    void SetRowHeaderSize(int width);
    int GetRowHeaderSize() const { return m_nRowHeaderWidth; }
    void SetRowHeaderMinimumSize(int width) { m_nRowHeaderMinWidth = width; }
    void SetRowHeaderImageList(std::vector<QPixmap> images);
    void SetImageList(std::vector<QPixmap> images);
    void SetNbLinesPerCell(int lines);

    // --- selection ---
    void SelectCell(int row, int column, int = 0);
    void SelectItem(int row);
    void SelectColumn(int column);
    void SelectAll();
    void DeselectAll();
    void GetCurrentSelection(int& row, int& column) const;
    // The current row when it is a data row (its first cell is not
    // `placeholder`), else -1.
    int GetCurrentDataRow(const std::string& placeholder) const;
    // The cell rectangle (viewport coordinates), for the owner's and the
    // tests' clicks.
    QRect CellRect(int row, int column) const;

    // --- styles and colours ---
    uint32_t GetListExStyle() const { return m_dwExStyle; }
    void SetListExStyle(uint32_t style);
    void SetListExStyle(uint32_t bits, int on);
    void EnableDelete(int on) { SetListExStyle(GRID_EX_DELETE_KEY, on); }
    void EnableMultipleSel(int on) { SetListExStyle(GRID_EX_MULTI_SELECT, on); }
    void ShowRGBText(int on) { SetListExStyle(GRID_EX_COLOR_AS_TEXT, on); }
    void ShowSelectionAlways(int on) { SetListExStyle(GRID_EX_KEEP_SELECTION, on); }
    void SetBkColor(GRID_COLORREF colour);
    GRID_COLORREF GetBkColor() const { return m_crBackground; }
    void SetRedraw(bool on) { setUpdatesEnabled(on); }

    std::function<void(CGridCtrl*)> OnFocus;
    std::function<void(int row, int column)> OnActivate;
    std::function<void(int row, int column)> OnSelChange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SetSelection(int row, int column, bool notify);
    QStandardItem* Cell(int row, int column);
    void ApplyRowHeader(int row);
    void ApplyStyle();
    QPixmap Image(const std::vector<QPixmap>& images, int index) const;

    QStandardItemModel* m_pModel;
    std::vector<QPixmap> m_images;
    std::vector<QPixmap> m_rowHeaderImages;
    // The row header's cells by position; at least one per row.
    std::vector<std::string> m_rowTitles;
    std::vector<int> m_rowHeaderImage;
    std::vector<void*> m_rowData;
    std::vector<int> m_fixedColumns;
    std::vector<bool> m_statusColumns;
    uint32_t m_dwExStyle = GRID_EX_MULTI_SELECT | GRID_EX_KEEP_SELECTION;
    GRID_COLORREF m_crBackground = 0x00FFFFFF;
    int m_nRowHeaderWidth = 30;
    int m_nRowHeaderMinWidth = 0;
    int m_nSpecialRow = -1;
    int m_nCurRow = -1;
    int m_nCurCol = -1;
    bool m_bSelecting = false;
};
