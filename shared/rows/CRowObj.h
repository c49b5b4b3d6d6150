#pragma once
// The rows, cells and columns of the system's list and grid windows. A list
// control (controls/Quillist) shows a tree of CRowObj rows, one CCellInfo
// per column, each column described by a CColumnInfo. The control creates
// and deletes them; callers change them only through these operations.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using COLORREF = uint32_t;

// Cell types: a text cell, and the two couplings SetCellType keeps.
inline constexpr uint32_t ROW_CELL_TEXT = 0x00010000;
inline constexpr uint32_t ROW_CELL_CHECK = 0x00000001;
inline constexpr uint32_t ROW_CELL_COLOR = 0x00020000;
inline constexpr uint32_t ROW_CELL_COLOR_TEXT = 0x00000008;

class CCellInfo {
public:
    COLORREF GetTextColor() const { return m_TextColor; }
    void SetTextColor(COLORREF colour) { m_TextColor = colour; }
    COLORREF GetBkColor() const { return m_BkColor; }
    void SetBkColor(COLORREF colour) { m_BkColor = colour; }
    const std::string& GetText() const { return m_strText; }
    void SetText(const std::string& text) { m_strText = text; }
    const std::string& GetToolTipText() const { return m_strToolTip; }
    void SetToolTipText(const std::string& text) { m_strToolTip = text; }
    uint32_t GetType() const { return m_dwType; }
    void SetType(uint32_t type) { m_dwType = type; }
    uint32_t GetTextAlign() const { return m_dwTextAlign; }
    void SetTextAlign(uint32_t align) { m_dwTextAlign = align; }
    int GetIndexImage() const { return m_iImage; }
    void SetIndexImage(int image) { m_iImage = image; }
    int GetIndexOverlayImage() const { return m_iOverlayImage; }
    void SetIndexOverlayImage(int image) { m_iOverlayImage = image; }
    uint32_t GetDWData() const { return m_dwData; }
    void SetDWData(uint32_t data) { m_dwData = data; }
    int IsSelected() const { return m_bSelected; }
    // Stores the new state; returns the previous one.
    int Select(int on) {
        const int previous = m_bSelected;
        m_bSelected = on;
        return previous;
    }

private:
    int m_iImage = -1;
    int m_iOverlayImage = -1;
    COLORREF m_TextColor = 0;
    COLORREF m_BkColor = 0xFFFFFF;
    std::string m_strText;
    std::string m_strToolTip;
    uint32_t m_dwType = ROW_CELL_TEXT;
    uint32_t m_dwTextAlign = 0;
    int m_bSelected = 0;
    uint32_t m_dwData = 0;
};

class CColumnInfo {
public:
    uint32_t GetColumnType() const { return m_dwType; }
    void SetColumnType(uint32_t type) { m_dwType = type; }
    uint32_t GetTextAlign() const { return m_dwTextAlign; }
    void SetTextAlign(uint32_t align) { m_dwTextAlign = align; }
    int GetIndexImage() const { return m_iImage; }
    void SetIndexImage(int image) { m_iImage = image; }
    int GetColumnMinWidth() const { return m_iMinWidth; }
    void SetColumnMinWidth(int width) { m_iMinWidth = width; }
    int IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(int on) { m_bReadOnly = on; }
    int IsColumnFixedWidth() const { return m_bFixedWidth; }
    void SetColumnFixedWidth(int on) { m_bFixedWidth = on; }
    uint32_t GetColumnData() const { return m_dwData; }
    void SetColumnData(uint32_t data) { m_dwData = data; }

    // Shown by the control (not part of the row model's inline members).
    std::string m_strTitle;
    int m_iWidth = 80;

private:
    int m_bFixedWidth = 0;
    int m_iImage = -1;
    uint32_t m_dwType = ROW_CELL_TEXT;
    uint32_t m_dwTextAlign = 0;
    int m_bReadOnly = 0;
    int m_iMinWidth = 0;
    uint32_t m_dwData = 0;
};

class CRowObj {
public:
    // A row of `cells` cells, the first holding `text`.
    explicit CRowObj(int cells = 1, const std::string& text = std::string());
    virtual ~CRowObj();
    CRowObj(const CRowObj&) = delete;
    CRowObj& operator=(const CRowObj&) = delete;

    // --- row state ---
    int HasParent() const { return m_pParent != nullptr; }
    CRowObj* GetParent() const { return m_pParent; }
    void SetParent(CRowObj* parent) { m_pParent = parent; }
    int HasChild() const { return static_cast<int>(m_Children.size()); }
    const std::vector<CRowObj*>& GetChildList() const { return m_Children; }
    int IsCollapsed() const { return m_bCollapsed; }
    void SetCollapsed(int on) { m_bCollapsed = on; }
    int IsHidden() const { return m_bHidden; }
    void SetHidden(int on) { m_bHidden = on; }
    int GetIndexInList() const { return m_iIndexInList; }
    void SetIndexInList(int index) { m_iIndexInList = index; }
    virtual int IsExpandable() const { return m_bExpandable; }
    void SetExpandable(int on) { m_bExpandable = on; }
    void* GetRowData() const { return m_pRowData; }
    void SetRowData(void* data) { m_pRowData = data; }
    int IsSpecialEmptyRow() const { return m_bSpecialEmptyRow; }
    void SetSpecialEmptyRow() { m_bSpecialEmptyRow = 1; }

    // The start level plus the number of ancestors.
    int GetIndent(int startLevel = 0) const;
    int IsLastChild() const;
    CRowObj* GetLastChild() const { return m_Children.empty() ? nullptr : m_Children.back(); }
    // The child list does not own its rows: the list control does.
    void AddChild(CRowObj* row);
    void RemoveChild(CRowObj* row);
    // Orders the child list (the list control sorts through it).
    template <class Less>
    void SortChildren(Less less) {
        std::stable_sort(m_Children.begin(), m_Children.end(), less);
    }
    // The highest list index used by the row and its shown descendants.
    int GetMaxIndexInListUsed(int defaultIndex) const;

    // --- cells (an index out of range reads a neutral value, writes nothing) ---
    int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
    void SetCellCount(int count);
    // A new empty cell before `index` (a column inserted), or the cell taken out.
    void InsertCell(int index);
    void RemoveCell(int index);
    const std::string& GetCellText(int index) const;
    void SetCellText(int index, const std::string& text);
    const std::string& GetCellToolTipText(int index) const;
    void SetCellToolTipText(int index, const std::string& text);
    void ResetString(int index);
    uint32_t GetCellData(int index) const;
    void SetCellData(int index, uint32_t data);
    uint32_t GetCellTextAlign(int index) const;
    void SetCellTextAlign(int index, uint32_t align);
    uint32_t GetCellType(int index) const;
    void SetCellType(int index, uint32_t type);
    int GetCellIndexImage(int index) const;
    void SetCellIndexImage(int index, int image);
    int GetCellIndexOverlayImage(int index) const;
    void SetCellIndexOverlayImage(int index, int image);
    void SetCellTextColor(int index, COLORREF colour);
    void SetCellBkColor(int index, COLORREF colour);
    int IsCellSelected(int index) const;
    int SelectCell(int index, int on);
    // Text, image, type and alignment of one cell at once.
    void SetCell(int index, const std::string& text, int image, uint32_t type, uint32_t align = 0);
    CCellInfo* GetCell(int index) const;

    // --- whole row ---
    void SetRowTextColor(COLORREF colour);
    void SetRowBkColor(COLORREF colour);
    void SelectAllCells(int on);
    void ClearCellDatas();
    int HasACellSelected() const;
    int HasAllCellSelected() const;
    int GetFirstCellSelected() const;
    int GetLastCellSelected() const;

private:
    int m_bSpecialEmptyRow = 0;
    int m_bExpandable = 0;
    void* m_pRowData = nullptr;
    CRowObj* m_pParent = nullptr;
    std::vector<CRowObj*> m_Children;
    std::vector<std::unique_ptr<CCellInfo>> m_Cells;
    int m_bCollapsed = 1;
    int m_bHidden = 0;
    int m_iIndexInList = -1;
};
