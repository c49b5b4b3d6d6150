// The user order of the rows: order numbers in the hidden Order column,
// kept increasing when a row is inserted or moved, renumbered in steps of
// 100; attaching a moved variable to the selected node; sorting.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_Internal.h"

using namespace kejdata;

namespace {

int32_t OrderOf(const Ruk_CRowInfo& row, int column) {
    const Ruk_CFieldValue* cell = Cell(row, column);
    return cell ? cell->m_lValue : 0;
}

void SetOrder(Ruk_CRowInfo& row, int column, int32_t order) {
    if (Ruk_CFieldValue* cell = Cell(row, column)) cell->m_lValue = order;
}

}  // namespace

int Kejdata_CList::OrderColumn() const {
    switch (m_nCurrentTab) {
        case KEJDATA_TAB_VARIABLES: return col::kVarOrder;
        case KEJDATA_TAB_PARAMETERS: return col::kParOrder;
        case KEJDATA_TAB_TYPES: return IsArray() ? 7 : 6;
        default: return 5;
    }
}

bool Kejdata_CList::_IsShownForCount(Ruk_CRowInfo& row) const {
    if (m_nCurrentTab != KEJDATA_TAB_VARIABLES) return true;
    const Ruk_CNodeTree* node = m_pNodeTree;
    if (!node) return false;
    if (node->m_lSourceType == 3) {
        if (SameText(node->m_strClass, "Global variables"))
            return SameText(kejdata::CellText(row, col::kVarScope), m_strGlobal);
        return SameText(node->m_strClass, "All variables");
    }
    if (node->m_strReferenceColumn == "RefPOUs") {
        const std::string scope = kejdata::CellText(row, col::kVarScope);
        return SameText(scope, node->m_strName) || SameText(scope, m_strGlobal);
    }
    if (node->m_strReferenceColumn == "RefGroup")
        return SameText(kejdata::CellText(row, col::kVarGroup), node->m_strName);
    return false;
}

void Kejdata_CList::AddRowInDictAndAdjustOrder(Ruk_CRowInfo* row, int32_t position, int moving) {
    if (!row) return;
    const int c = OrderColumn();
    auto& items = m_RowList.Items();
    std::unique_ptr<Ruk_CObject> owned;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == row) {
            owned = m_RowList.RemoveAt(i);
            break;
        }
    // Only rows of this list are placed (a new row is appended first).
    if (!owned) return;
    if (moving) {
        row->m_bOrderChanged = 1;
        PostMessageA(KEJDATA_MSG_REMOVE_ROW, 0, row);
    }
    int32_t shown = 0;
    int32_t prev = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Ruk_CRowInfo* x = AsRow(items[i]);
        if (!x || IsDeleted(*x)) continue;
        if (shown == position) {
            SetOrder(*row, c, prev + 1);
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(owned));
            int32_t o = prev + 1;
            size_t at = i + 1;
            while (o <= prev + 100) {
                Ruk_CRowInfo& current = *AsRow(items[at]);
                const int32_t order = OrderOf(current, c);
                if (order == o) {
                    ++o;
                    SetOrder(current, c, o);
                    current.m_bOrderChanged = 1;
                } else if (order > o) {
                    break;
                } else {
                    o = prev + 101;
                    break;
                }
                ++at;
                while (at < items.size() && (!AsRow(items[at]) || IsDeleted(*AsRow(items[at])))) ++at;
                if (at >= items.size()) break;
            }
            if (o > prev + 100) {
                m_bRenumberOrder = 1;
                _SetOrderOfLine();
            }
            return;
        }
        if (shown == position - 1) prev = OrderOf(*x, c);
        if (_IsShownForCount(*x)) ++shown;
    }
    prev = 0;
    if (!items.empty())
        if (Ruk_CRowInfo* last = AsRow(items.back())) prev = OrderOf(*last, c);
    SetOrder(*row, c, prev + 100);
    items.push_back(std::move(owned));
}

void Kejdata_CList::_SetOrderOfLine() {
    if (!m_bRenumberOrder) return;
    const int c = OrderColumn();
    int32_t next = 100;
    for (const auto& item : m_RowList) {
        Ruk_CRowInfo* row = AsRow(item);
        if (!row || IsDeleted(*row)) continue;
        if (OrderOf(*row, c) != next) {
            SetOrder(*row, c, next);
            row->m_bOrderChanged = 1;
        }
        next += 100;
    }
    m_bRenumberOrder = 0;
}

bool Kejdata_CList::isRowDisplayed(Ruk_CRowInfo* row) {
    if (m_nCurrentTab != KEJDATA_TAB_VARIABLES) return true;
    const Ruk_CNodeTree* node = m_pNodeTree;
    if (!row || !node) return false;
    Ruk_CFieldValue* scope = Cell(*row, col::kVarScope);
    Ruk_CFieldValue* group = Cell(*row, col::kVarGroup);
    if (node->m_lSourceType == 3) {
        if (SameText(node->m_strClass, "Global variables")) {
            if (scope && !SameText(scope->m_strValue, m_strGlobal)) scope->m_strValue = m_strGlobal;
            return true;
        }
        return SameText(node->m_strClass, "All variables");
    }
    if (node->m_strReferenceColumn == "RefPOUs") {
        if (scope && !SameText(scope->m_strValue, node->m_strName) && !SameText(scope->m_strValue, m_strGlobal))
            scope->m_strValue = node->m_strName;
        return true;
    }
    if (node->m_strReferenceColumn == "RefGroup") {
        if (group && !SameText(group->m_strValue, node->m_strName)) group->m_strValue = node->m_strName;
        return true;
    }
    return false;
}

int32_t Kejdata_CList::_SearchIndexInList(Ruk_CRowInfo* row) const {
    int32_t index = 0;
    for (const auto& item : m_RowList) {
        Ruk_CRowInfo* x = AsRow(item);
        if (!x || IsDeleted(*x)) continue;
        if (x == row) return index;
        ++index;
    }
    return index - 1;
}

void Kejdata_CList::ChangeOrderLine(Ruk_CRowInfo* row, int32_t position, int32_t offset) {
    const int32_t index = _SearchIndexInList(row);
    const int32_t target = index < position ? position - 1 : position + offset;
    AddRowInDictAndAdjustOrder(row, target, 1);
    isRowDisplayed(row);
    PostMessageA(KEJDATA_MSG_ADD_ROW, target, row);
    PostMessageA(KEJDATA_MSG_REDRAW, 0, nullptr);
}

void Kejdata_CList::ChangeOrderLines(const std::vector<Ruk_CRowInfo*>& rows, int32_t position) {
    const int c = OrderColumn();
    auto& items = m_RowList.Items();
    const std::unordered_set<const Ruk_CRowInfo*> moving(rows.begin(), rows.end());
    // The anchor: the first row at or after the shown position that stays.
    size_t anchor = items.size();
    int32_t shown = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Ruk_CRowInfo* x = AsRow(items[i]);
        if (!x || IsDeleted(*x)) continue;
        if (shown >= position && !moving.count(x)) {
            anchor = i;
            break;
        }
        if (_IsShownForCount(*x)) ++shown;
    }
    const bool atEnd = anchor == items.size();
    // Take the moved rows out in the order given, the others in list order.
    std::vector<std::unique_ptr<Ruk_CObject>> block(rows.size());
    std::unordered_map<const Ruk_CRowInfo*, size_t> slot;
    for (size_t k = 0; k < rows.size(); ++k) slot.emplace(rows[k], k);
    std::vector<std::unique_ptr<Ruk_CObject>> kept;
    kept.reserve(items.size());
    size_t keptAnchor = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == anchor) keptAnchor = kept.size();
        const auto found = slot.find(AsRow(items[i]));
        if (found != slot.end() && items[i] && !block[found->second]) block[found->second] = std::move(items[i]);
        else kept.push_back(std::move(items[i]));
    }
    if (atEnd) keptAnchor = kept.size();
    std::vector<Ruk_CRowInfo*> placed;
    for (auto& item : block)
        if (item) placed.push_back(AsRow(item));
    // The number before the block: the last row that is not deleted, or at
    // the end the last row of the list whatever its state.
    int32_t prev = 0;
    if (atEnd) {
        if (!kept.empty())
            if (Ruk_CRowInfo* last = AsRow(kept.back())) prev = OrderOf(*last, c);
    } else {
        for (size_t i = keptAnchor; i-- > 0;)
            if (Ruk_CRowInfo* x = AsRow(kept[i]); x && !IsDeleted(*x)) {
                prev = OrderOf(*x, c);
                break;
            }
    }
    int32_t last = prev;
    for (Ruk_CRowInfo* row : placed) {
        last += atEnd ? 100 : 1;
        SetOrder(*row, c, last);
        row->m_bOrderChanged = 1;
    }
    items.clear();
    items.reserve(kept.size() + placed.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == keptAnchor)
            for (auto& item : block)
                if (item) items.push_back(std::move(item));
        items.push_back(std::move(kept[i]));
    }
    for (auto& item : block)
        if (item) items.push_back(std::move(item));
    // The rows after the block whose numbers the block reaches go up by one
    // each while they were increasing; numbers out of order, or more than a
    // hundred to raise, renumber the list.
    if (!atEnd && !placed.empty()) {
        int32_t before = prev;
        int raised = 0;
        for (size_t i = keptAnchor + placed.size(); i < items.size(); ++i) {
            Ruk_CRowInfo* x = AsRow(items[i]);
            if (!x || IsDeleted(*x)) continue;
            const int32_t order = OrderOf(*x, c);
            if (order > last) break;
            if (order <= before || ++raised > 100) {
                m_bRenumberOrder = 1;
                _SetOrderOfLine();
                break;
            }
            before = order;
            SetOrder(*x, c, ++last);
            x->m_bOrderChanged = 1;
        }
    }
    for (Ruk_CRowInfo* row : placed) isRowDisplayed(row);
    PostMessageA(KEJDATA_MSG_ROWS_ADDED, 0, nullptr);
}

int Kejdata_CList::_SearchRealIndexOfColumn(int shownColumn) const {
    int visible = 0;
    int real = 0;
    for (auto* field : m_FieldList.OfType<Ruk_CFieldInfo>()) {
        ++real;
        if (field->m_bVisible && ++visible == shownColumn) return real;
    }
    return real;
}

std::string Kejdata_CList::_CompareText(const Ruk_CRowInfo& row, int column) const {
    const Ruk_CFieldValue* cell = Cell(row, column);
    const Ruk_CFieldInfo* field = _Column(column);
    if (!cell) return std::string();
    std::string text = cell->m_strValue;
    if (text.empty() && field) {
        if (field->m_cValueKind == RUK_KIND_BOOL) text = cell->m_iValue ? m_strYes : m_strNo;
        else if (field->m_cValueKind == RUK_KIND_LONG && cell->m_lValue != 0) text = std::to_string(cell->m_lValue);
        if (text.empty() && field->m_bHasChoices) text = "????";
    }
    return text;
}

void Kejdata_CList::Sort(int shownColumn, int descending) {
    const int column = _SearchRealIndexOfColumn(shownColumn);
    if (!m_RowList.IsEmpty()) {
        const int c = OrderColumn();
        struct Keyed {
            std::string text;
            int32_t order, key;
            std::unique_ptr<Ruk_CObject> item;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(m_RowList.GetCount());
        for (auto& item : m_RowList.Items()) {
            Ruk_CRowInfo* row = AsRow(item);
            Keyed k{row ? plat::text::ToUpperAscii(_CompareText(*row, column)) : std::string(),
                    row ? OrderOf(*row, c) : 0, row ? OrderOf(*row, col::kKey) : 0, std::move(item)};
            keyed.push_back(std::move(k));
        }
        std::sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
            const int byText = descending ? b.text.compare(a.text) : a.text.compare(b.text);
            if (byText != 0) return byText < 0;
            if (a.order != b.order) return a.order < b.order;
            return a.key < b.key;
        });
        m_RowList.Items().clear();
        for (auto& k : keyed) m_RowList.Items().push_back(std::move(k.item));
    }
    m_bRenumberOrder = 1;
    _SetOrderOfLine();
    PostMessageA(KEJDATA_MSG_ROWS_ADDED, 0, nullptr);
    if (m_nCurrentTab != KEJDATA_TAB_VARIABLES) PostMessageA(KEJDATA_MSG_ROWS_CHANGED, 0, nullptr);
}
