/*
 * Builds the list rows and columns for variables, structured variables and defined words. A tree
 * is a variable whose row also carries child rows, filled from the data server when it is opened.
 * Opening and paging share one order: the old child rows go, Read asks the server for the
 * children, and AddChildRows shows them. A long array shows one page of elements at a time,
 * between rows that lead to the neighbouring pages. Rows are given a pointer to their entry
 * through SetRowData, so a row must go before its entry does.
 */
#include "selectors/Gwi/Gwi_CEntries.h"

#include <QApplication>
#include <algorithm>
#include <climits>

#include "controls/Quillist/CListCtrlEx.h"
#include "platform/profile/Profile.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "shared/settings/LanguageTexts.h"

namespace {

// The variable columns: title, width key, default width, share of the
// proportional sizing (in twentieths).
struct VariableColumn {
    const char* title;
    const char* key;
    int width;
    int share;
};
// The position in this table is the column id. The cell texts in Gwi_CVariable::AddRow stand in
// the same order, so a column added or moved here has to be added or moved there, in the three
// constants below and in the loop bounds of 8.
constexpr VariableColumn kColumns[] = {
    {"Name", "Variable_Name", 125, 5},           {"Alias", "Variable_Alias", 50, 2},
    {"Type", "Variable_Type", 50, 2},            {"Direction", "Variable_Direction", 72, 3},
    {"Dimension", "Variable_Dimension", 72, 3},  {"Comment", "Variable_Comment", 120, 5},
    {"Resource", "Variable_Resource", 75, 2},    {"POU", "Variable_POU", 75, 2},
};
constexpr int kResourceColumn = 6, kPOUColumn = 7, kCommentColumn = 5;
constexpr uint32_t kTextColumn = 0x10000;

// The width stored for a column; the last settings file named is kept.
int StoredWidth(const char* key, int def, const std::string& settingsPath) {
    // Shared by all callers: a call with an empty path reads from the last path given, and the
    // defaults hold only until a first path has come.
    static std::string remembered;
    if (!settingsPath.empty()) remembered = settingsPath;
    return remembered.empty() ? def : plat::profile::GetInt(remembered, "COLWIDTH", key, def);
}

}  // namespace

// An empty path hides both columns, unlike StoredWidth, which falls back on the remembered path.
void Gwi_CVariable::ReadShownColumns(const std::string& settingsPath, bool& pou, bool& resource) {
    pou = !settingsPath.empty() && plat::profile::GetInt(settingsPath, "DIALOG", "ShowPOUCol", 0) != 0;
    resource = !settingsPath.empty() && plat::profile::GetInt(settingsPath, "DIALOG", "ShowResourceCol", 0) != 0;
}

void Gwi_CVariable::FillHeader(CListCtrlEx& list, const std::string& settingsPath) {
    bool pou = false, resource = false;
    ReadShownColumns(settingsPath, pou, resource);
    // When the list already stands filled by this kind of entry, just the rows go; the columns
    // stay with the widths the user may have given them.
    if (IsListFilledBy(list, *this)) {
        list.DeleteAllItems();
        return;
    }
    Gwi_CContainedItem::FillHeader(list, settingsPath);
    // A column left out moves the next one into its place.
    int index = 0;
    for (int id = 0; id < 8; ++id) {
        if ((id == kResourceColumn && !resource) || (id == kPOUColumn && !pou)) continue;
        list.InsertColumn(index++, kColumns[id].title, kTextColumn, 0,
                          StoredWidth(kColumns[id].key, kColumns[id].width, settingsPath));
    }
}

// Shares are counted in twentieths of the visible width. At 410 pixels a unit is 20, the first
// five columns take 15 units or 300, and Comment gets the remaining 110, rounding included.
// Resource and POU add 2 units each beyond that.
void Gwi_CVariable::SizeColumns(CListCtrlEx& list) {
    if (IsListFilledBy(list, *this)) return;
    const int client = list.viewport()->width();
    const int unit = client / 20;
    int used = 0;
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        // The index is the shown position, not the column id. POU standing in Resource's place
        // still gets the right width because both have the same share.
        int width = i < 8 ? unit * kColumns[i].share : 0;
        if (i == kCommentColumn) width = client - used;
        list.SetColumnWidth(i, width);
        used += width;
    }
}

CRowObj* Gwi_CVariable::AddRow(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx& list, CRowObj* parent,
                               const std::string& settingsPath) {
    bool pou = false, resource = false;
    // This has to give the same answer as it did for the header, or the cells after Comment shift.
    // Child rows are added with an empty path, so a variable among them fills the first six cells
    // only.
    ReadShownColumns(settingsPath, pou, resource);
    CRowObj* row = NewRow(list, "", parent);
    const std::string* texts[] = {&GetName(),      &GetAlias(),   &GetTypeName(),     &GetDirection(),
                                  &GetDimension(), &GetComment(), &GetResourceName(), &GetPOUName()};
    // The cells follow the columns: the POU's stands in the Resource's place
    // when that column is not shown.
    int index = 0;
    for (int id = 0; id < 8; ++id) {
        if ((id == kResourceColumn && !resource) || (id == kPOUColumn && !pou)) continue;
        row->SetCell(index++, *texts[id], 0, kTextColumn);
    }
    row->SetRowData(this);
    return row;
}

Gwi_CTree::~Gwi_CTree() = default;

// Multiplies the sizes of the dimensions: ranges 1..3 and 0..4 give 3 * 5 = 15. No ranges, or one
// whose upper bound lies below its lower, give 0.
int64_t Gwi_CTree::GetElementCount() const {
    if (m_Ranges.empty()) return 0;
    constexpr int64_t kMost = INT64_MAX / 2;
    int64_t count = 1;
    for (const auto& [lower, upper] : m_Ranges) {
        const int64_t size = upper - lower + 1;
        if (size <= 0) return 0;
        // Dividing first tests for overflow without causing it. The cap at half the range leaves
        // room for the page size that callers add to a start.
        count = count > kMost / size ? kMost : count * size;
    }
    return count;
}

CRowObj* Gwi_CTree::AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                           const std::string& settingsPath) {
    CRowObj* row = Gwi_CVariable::AddRow(server, db, list, parent, settingsPath);
    // Bits are read at every opening; the other children as they were read.
    if (m_iKind != GWI_TREE_BITS) AddChildRows(server, db, list, row);
    // A tree without child rows gets a placeholder, so the row still has something to open.
    if (!row->HasChild()) AddPlaceholderRow(list, row);
    return row;
}

namespace {

void RemoveChildRows(CListCtrlEx& list, CRowObj* row) {
    while (row->HasChild()) list.RemoveRow(row->GetLastChild());
}

std::string PageText(Gwi_CDataServer& server, const Gwi_CTree& tree, int64_t start) {
    const int64_t count = tree.GetElementCount();
    // The last element is inclusive and cut at the end of the array: with pages of 100, a start of
    // 200 in 250 elements gives 249.
    const int64_t last = std::min(start + Gwi_CTree::kElementPage, count) - 1;
    return LanguageTexts::Fill(Gwi_Text(2873, "... %s to %s of %s elements"),
                               {server.ElementName(tree, start), server.ElementName(tree, last),
                                std::to_string(count)});
}

}  // namespace

// The rows of the children go in after the rows of the page before them, if
// any, and before the row of the page after them.
void Gwi_CTree::AddChildRows(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row) {
    // Frees the page entries of the last filling, so their rows must be gone by now; OnExpand and
    // ShowPage remove them first.
    m_pPrevious.reset();
    m_pNext.reset();
    // m_lLoadedPage is the index of the page's first element, not a page number; a negative value
    // means no page rows.
    const bool paged = IsPaged() && m_lLoadedPage >= 0;
    if (paged && m_lLoadedPage > 0) {
        const int64_t start = std::max<int64_t>(0, m_lLoadedPage - kElementPage);
        m_pPrevious = std::make_unique<Gwi_CElementPage>(*this, start, PageText(server, *this, start));
        m_pPrevious->AddRow(server, db, list, row, std::string());
    }
    for (Gwi_CContainedItem* child : m_Children) child->AddRow(server, db, list, row, std::string());
    if (paged && m_lLoadedPage + kElementPage < GetElementCount()) {
        const int64_t start = m_lLoadedPage + kElementPage;
        m_pNext = std::make_unique<Gwi_CElementPage>(*this, start, PageText(server, *this, start));
        m_pNext->AddRow(server, db, list, row, std::string());
    }
}

// The kind picks the server call that fills this tree. Any other kind reads nothing and keeps the
// children it has.
void Gwi_CTree::Read(Gwi_CDataServer& server, Ruk_CDataServer* db) {
    switch (m_iKind) {
        case GWI_TREE_DIMENSION:
            server.ExpandArrayDimension(db, *this, m_lTypeReference, m_lLibraryReference, m_strOwnDimension);
            break;
        case GWI_TREE_INSTANCE: server.ExpandInstance(db, *this, m_lTypeReference, m_lLibraryReference); break;
        case GWI_TREE_STRUCTURE: server.ExpandStructure(db, *this, m_lTypeReference, m_lLibraryReference); break;
        case GWI_TREE_ARRAY_TYPE: server.ExpandArrayType(db, *this, m_lTypeReference, m_lLibraryReference); break;
        case GWI_TREE_BITS: server.ExpandBits(db, *this, m_lTypeReference, m_lLibraryReference); break;
        default: break;
    }
}

void Gwi_CTree::OnExpand(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Gwi_CContainedItem::OnExpand(server, db, list, row);
    // Rows already shown for children go first, so that a tree opened again
    // (bits are read at every opening) shows each child once, and no row
    // outlives the entry it shows.
    {
        Gwi_CQuietList quiet(list);
        RemoveChildRows(list, row);
        Read(server, db);
        AddChildRows(server, db, list, row);
    }
    QApplication::restoreOverrideCursor();
}

void Gwi_CTree::ShowPage(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row,
                         int64_t start) {
    if (!IsPaged() || !row) return;
    {
        Gwi_CQuietList quiet(list);
        RemoveChildRows(list, row);
        // Set before Read, so that the server finds the new start when it fills the tree.
        m_lPageStart = start;
        Read(server, db);
        AddChildRows(server, db, list, row);
        if (!row->HasChild()) AddPlaceholderRow(list, row);
        row->SetCollapsed(0);  // shown open when the rows are shown again
    }
    // Done after the quiet block has ended, when the list shows its rows again.
    list.Expand(row);
}

CRowObj* Gwi_CElementPage::AddRow(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx& list, CRowObj* parent,
                                  const std::string&) {
    CRowObj* row = NewRow(list, m_strText, parent);
    row->SetRowData(this);
    return row;
}

void Gwi_CElementPage::Show(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row) {
    // This entry and its row go with the page they stand beside.
    Gwi_CTree& tree = m_Tree;
    const int64_t start = m_lStart;
    // The page rows are children of the tree's row, hence the parent. ShowPage ends up freeing
    // this entry in AddChildRows, so no member may be touched after the call.
    if (row) tree.ShowPage(server, db, list, row->GetParent(), start);
}

int Gwi_CTree::HasPlaceholder(CListCtrlEx& list, CRowObj* row) {
    // Bits report a placeholder even when real rows are there, which keeps them being read anew at
    // each opening.
    return m_iKind == GWI_TREE_BITS ? 1 : Gwi_CContainedItem::HasPlaceholder(list, row);
}

void Gwi_CDefinedWord::FillHeader(CListCtrlEx& list, const std::string& settingsPath) {
    if (IsListFilledBy(list, *this)) {
        list.DeleteAllItems();
        return;
    }
    Gwi_CContainedItem::FillHeader(list, settingsPath);
    list.InsertColumn(0, "Word", kTextColumn, 0, StoredWidth("DefWords_Word", 163, settingsPath));
    list.InsertColumn(1, "Equivalent", kTextColumn, 0, StoredWidth("DefWords_Equiv", 163, settingsPath));
    list.InsertColumn(2, "Comment", kTextColumn, 0, StoredWidth("DefWords_Comment", 163, settingsPath));
}

CRowObj* Gwi_CDefinedWord::AddRow(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx& list, CRowObj* parent,
                                  const std::string&) {
    CRowObj* row = NewRow(list, "", parent);
    row->SetCell(0, m_strWord, 0, kTextColumn);
    row->SetCell(1, m_strEquivalent, 0, kTextColumn);
    row->SetCell(2, m_strComment, 0, kTextColumn);
    return row;
}

const std::string& Gwi_CDefinedWord::GetTypeName() const {
    // The reference returned is to one text per thread, shared by all defined words and written
    // again by the next call; copy it to keep it.
    static thread_local std::string text;
    text = GWI_TEXT_DEFINED_WORDS;  // the current language's
    return text;
}
