#include "shared/rows/CRowObj.h"

#include <algorithm>

namespace {
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

CRowObj::CRowObj(int cells, const std::string& text) {
    SetCellCount(std::max(cells, 1));
    m_Cells[0]->SetText(text);
}

CRowObj::~CRowObj() = default;

void CRowObj::SetCellCount(int count) {
    if (count < 0) count = 0;
    while (static_cast<int>(m_Cells.size()) < count) m_Cells.push_back(std::make_unique<CCellInfo>());
    m_Cells.resize(static_cast<size_t>(count));
}

void CRowObj::InsertCell(int index) {
    index = std::clamp(index, 0, static_cast<int>(m_Cells.size()));
    m_Cells.insert(m_Cells.begin() + index, std::make_unique<CCellInfo>());
}

void CRowObj::RemoveCell(int index) {
    if (index >= 0 && index < static_cast<int>(m_Cells.size())) m_Cells.erase(m_Cells.begin() + index);
}

int CRowObj::GetIndent(int startLevel) const {
    int level = startLevel;
    for (const CRowObj* p = m_pParent; p; p = p->m_pParent) ++level;
    return level;
}

int CRowObj::IsLastChild() const {
    return m_pParent && !m_pParent->m_Children.empty() && m_pParent->m_Children.back() == this;
}

void CRowObj::AddChild(CRowObj* row) {
    if (!row || std::find(m_Children.begin(), m_Children.end(), row) != m_Children.end()) return;
    m_Children.push_back(row);
    row->m_pParent = this;
    m_bExpandable = !m_Children.empty();
}

void CRowObj::RemoveChild(CRowObj* row) {
    auto it = std::find(m_Children.begin(), m_Children.end(), row);
    if (!row || it == m_Children.end()) return;
    m_Children.erase(it);
    m_bExpandable = !m_Children.empty();
}

int CRowObj::GetMaxIndexInListUsed(int defaultIndex) const {
    if (m_bCollapsed) return m_iIndexInList;
    int answer = defaultIndex;
    for (const CRowObj* child : m_Children)
        answer = std::max(m_iIndexInList, child->GetMaxIndexInListUsed(child->m_iIndexInList));
    return answer;
}

CCellInfo* CRowObj::GetCell(int index) const {
    return index >= 0 && index < static_cast<int>(m_Cells.size()) ? m_Cells[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

const std::string& CRowObj::GetCellText(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetText() : EmptyText();
}
void CRowObj::SetCellText(int index, const std::string& text) {
    if (CCellInfo* cell = GetCell(index)) cell->SetText(text);
}
const std::string& CRowObj::GetCellToolTipText(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetToolTipText() : EmptyText();
}
void CRowObj::SetCellToolTipText(int index, const std::string& text) {
    if (CCellInfo* cell = GetCell(index)) cell->SetToolTipText(text);
}
void CRowObj::ResetString(int index) { SetCellText(index, std::string()); }
uint32_t CRowObj::GetCellData(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetDWData() : 0;
}
void CRowObj::SetCellData(int index, uint32_t data) {
    if (CCellInfo* cell = GetCell(index)) cell->SetDWData(data);
}
uint32_t CRowObj::GetCellTextAlign(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetTextAlign() : 0;
}
void CRowObj::SetCellTextAlign(int index, uint32_t align) {
    if (CCellInfo* cell = GetCell(index)) cell->SetTextAlign(align);
}
uint32_t CRowObj::GetCellType(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetType() : ROW_CELL_TEXT;
}
void CRowObj::SetCellType(int index, uint32_t type) {
    CCellInfo* cell = GetCell(index);
    if (!cell) return;
    if (type & ROW_CELL_COLOR) type |= ROW_CELL_COLOR_TEXT;
    if (type & ROW_CELL_CHECK) type |= ROW_CELL_TEXT;
    cell->SetType(type);
}
int CRowObj::GetCellIndexImage(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetIndexImage() : -1;
}
void CRowObj::SetCellIndexImage(int index, int image) {
    if (CCellInfo* cell = GetCell(index)) cell->SetIndexImage(image);
}
int CRowObj::GetCellIndexOverlayImage(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->GetIndexOverlayImage() : -1;
}
void CRowObj::SetCellIndexOverlayImage(int index, int image) {
    if (CCellInfo* cell = GetCell(index)) cell->SetIndexOverlayImage(image);
}
void CRowObj::SetCellTextColor(int index, COLORREF colour) {
    if (CCellInfo* cell = GetCell(index)) cell->SetTextColor(colour);
}
void CRowObj::SetCellBkColor(int index, COLORREF colour) {
    if (CCellInfo* cell = GetCell(index)) cell->SetBkColor(colour);
}
int CRowObj::IsCellSelected(int index) const {
    const CCellInfo* cell = GetCell(index);
    return cell ? cell->IsSelected() : 0;
}
int CRowObj::SelectCell(int index, int on) {
    CCellInfo* cell = GetCell(index);
    return cell ? cell->Select(on) : !on;
}
void CRowObj::SetCell(int index, const std::string& text, int image, uint32_t type, uint32_t align) {
    if (index >= static_cast<int>(m_Cells.size())) SetCellCount(index + 1);
    CCellInfo* cell = GetCell(index);
    if (!cell) return;
    cell->SetText(text);
    cell->SetIndexImage(image);
    SetCellType(index, type);
    cell->SetTextAlign(align);
}

void CRowObj::SetRowTextColor(COLORREF colour) {
    for (auto& cell : m_Cells) cell->SetTextColor(colour);
}
void CRowObj::SetRowBkColor(COLORREF colour) {
    for (auto& cell : m_Cells) cell->SetBkColor(colour);
}
void CRowObj::SelectAllCells(int on) {
    for (auto& cell : m_Cells) cell->Select(on);
}
void CRowObj::ClearCellDatas() {
    for (auto& cell : m_Cells) cell->SetDWData(0);
}
int CRowObj::HasACellSelected() const {
    return std::any_of(m_Cells.begin(), m_Cells.end(), [](const auto& c) { return c->IsSelected() != 0; });
}
int CRowObj::HasAllCellSelected() const {
    return std::all_of(m_Cells.begin(), m_Cells.end(), [](const auto& c) { return c->IsSelected() != 0; });
}
int CRowObj::GetFirstCellSelected() const {
    for (size_t i = 0; i < m_Cells.size(); ++i)
        if (m_Cells[i]->IsSelected()) return static_cast<int>(i);
    return -1;
}
int CRowObj::GetLastCellSelected() const {
    for (size_t i = m_Cells.size(); i-- > 0;)
        if (m_Cells[i]->IsSelected()) return static_cast<int>(i);
    return -1;
}
