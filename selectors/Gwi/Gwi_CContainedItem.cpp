/*
 * Gives selector entries their default handling of the list control: clearing it, sizing its
 * columns and expanding a row. FillHeader and SizeColumns both ask the filler table and leave the
 * columns alone when the same class prepared the list. SetListFiller therefore belongs after both;
 * called earlier, it would make them skip their work. For children read late, AddPlaceholderRow
 * sets a marker row that HasPlaceholder recognises and OnExpand takes out.
 */
#include "selectors/Gwi/Gwi_CContainedItem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "controls/Quillist/CListCtrlEx.h"

namespace {
// The getters return references, so the empty string must outlive every call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
// List control → runtime class of the entry that last prepared it.
std::unordered_map<const CListCtrlEx*, const char*>& Fillers() {
    static std::unordered_map<const CListCtrlEx*, const char*> table;
    return table;
}
}  // namespace

void Gwi_CContainedItem::SetListFiller(CListCtrlEx& list, const Gwi_CContainedItem& entry) {
    Fillers()[&list] = entry.GetRuntimeClass();
}

int Gwi_CContainedItem::IsListFilledBy(CListCtrlEx& list, const Gwi_CContainedItem& entry) {
    const auto it = Fillers().find(&list);
    // A list that is not in the table gives 0. The names are compared as text, because equal
    // literals need not share an address.
    return it != Fillers().end() && std::strcmp(it->second, entry.GetRuntimeClass()) == 0;
}

CRowObj* Gwi_CContainedItem::AddPlaceholderRow(CListCtrlEx& list, CRowObj* parent) {
    return NewRow(list, GWI_PLACEHOLDER, parent);
}

CRowObj* Gwi_CContainedItem::NewRow(CListCtrlEx& list, const std::string& text, CRowObj* parent) {
    // At least one cell, so the text has a place even before the list has columns.
    auto row = std::make_unique<CRowObj>(std::max(1, list.GetColumnCount()), text);
    row->SetCellIndexImage(0, 0);
    return list.InsertRowObject(std::move(row), parent);
}

Gwi_CQuietList::Gwi_CQuietList(CListCtrlEx& list) : m_List(list) { m_List.SetRedraw(false); }
Gwi_CQuietList::~Gwi_CQuietList() { m_List.SetRedraw(true); }

void Gwi_CContainedItem::FillHeader(CListCtrlEx& list, const std::string&) {
    list.DeleteAllItems();
    if (IsListFilledBy(list, *this)) return;
    // Deleting column 0 moves the others down, so the index stays 0.
    for (int n = list.GetColumnCount(); n > 0; --n) list.DeleteColumn(0);
}

void Gwi_CContainedItem::SizeColumns(CListCtrlEx& list) {
    if (IsListFilledBy(list, *this)) return;
    const int columns = list.GetColumnCount();
    if (columns == 0) return;
    const int client = list.viewport()->width();
    const int each = client / columns;
    for (int i = 0; i < columns - 1; ++i) list.SetColumnWidth(i, each);
    // The last column takes the rest of the division: a width of 100 over three columns gives 33,
    // 33 and 34.
    list.SetColumnWidth(columns - 1, client - each * (columns - 1));
}

CRowObj* Gwi_CContainedItem::AddRow(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx&, CRowObj*, const std::string&) {
    return nullptr;
}

void Gwi_CContainedItem::OnExpand(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx& list, CRowObj* row) {
    if (!row || !row->HasChild()) return;
    CRowObj* last = row->GetLastChild();
    // Only the last child is looked at, so real children behind a placeholder would hide it.
    if (last->GetCellText(0) != GWI_PLACEHOLDER) return;
    list.RemoveRow(last);
    row->SetExpandable(row->HasChild() ? 1 : 0);
}

int Gwi_CContainedItem::HasPlaceholder(CListCtrlEx&, CRowObj* row) {
    return row && row->HasChild() && row->GetLastChild()->GetCellText(0) == GWI_PLACEHOLDER;
}

const std::string& Gwi_CContainedItem::GetName() const { return Empty(); }
const std::string& Gwi_CContainedItem::GetPOUName() const { return Empty(); }
const std::string& Gwi_CContainedItem::GetAlias() const { return Empty(); }
const std::string& Gwi_CContainedItem::GetTypeName() const { return Empty(); }
const std::string& Gwi_CContainedItem::GetComment() const { return Empty(); }
const std::string& Gwi_CContainedItem::GetResourceName() const { return Empty(); }
