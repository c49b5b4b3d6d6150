#include "controls/Quillist/CListCtrlEx.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolTip>
#include <QStyledItemDelegate>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/text/Text.h"

using plat::codepage::ToQString;

// The rows of a CListCtrlEx as an item model: a row's children are the
// rows of its child list, a cell is the row's cell of that column.
class CListCtrlExModel : public QAbstractItemModel {
public:
    explicit CListCtrlExModel(CListCtrlEx* list) : m_pList(list) {}

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const auto& rows = parent.isValid() ? m_pList->RowOf(parent)->GetChildList() : m_pList->m_Top;
        if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= columnCount({}))
            return {};
        return createIndex(row, column, rows[static_cast<size_t>(row)]);
    }
    QModelIndex parent(const QModelIndex& child) const override {
        CRowObj* row = m_pList->RowOf(child);
        if (!row || !row->GetParent()) return {};
        return m_pList->IndexOf(row->GetParent());
    }
    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid()) return static_cast<int>(m_pList->m_Top.size());
        if (parent.column() != 0) return 0;
        return m_pList->RowOf(parent)->HasChild();
    }
    int columnCount(const QModelIndex&) const override {
        return std::max(1, static_cast<int>(m_pList->m_Columns.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        CRowObj* row = m_pList->RowOf(index);
        if (!row) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ToQString(row->GetCellText(index.column()));
        if (role == Qt::ForegroundRole || role == Qt::BackgroundRole) {
            const CCellInfo* cell = row->GetCell(index.column());
            if (!cell) return {};
            const COLORREF colour = role == Qt::ForegroundRole ? cell->GetTextColor() : cell->GetBkColor();
            // The default colours leave the view's palette in force.
            if (colour == (role == Qt::ForegroundRole ? COLORREF{0} : COLORREF{0xFFFFFF})) return {};
            return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        }
        if (role == Qt::DecorationRole) {
            const CCellInfo* cell = row->GetCell(index.column());
            const int image = cell ? cell->GetIndexImage() : -1;
            const auto& images = m_pList->m_Images;
            if (image < 0 || image >= static_cast<int>(images.size()) || images[size_t(image)].isNull()) return {};
            return images[static_cast<size_t>(image)];
        }
        if (role == Qt::ToolTipRole) {
            const std::string& tip = row->GetCellToolTipText(index.column());
            return tip.empty() ? QVariant() : ToQString(tip);
        }
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        CRowObj* row = m_pList->RowOf(index);
        if (!row || role != Qt::EditRole) return false;
        std::string text;
        char32_t refused = 0;
        if (!plat::codepage::FromQString(value.toString(), text, &refused)) {
            m_pList->TellRefused(plat::codepage::QRefusalMessage(refused));
            return false;
        }
        if (m_pList->OnEndEdit) {
            if (text == row->GetCellText(index.column())) return false;
            if (m_pList->OnEndEdit(row, index.column(), text)) return false;
            if (!m_pList->m_Rows.count(row)) return true;  // the owner rebuilt its rows
        }
        row->SetCellText(index.column(), text);
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        const CColumnInfo* column = m_pList->GetColumnInfo(index.column());
        if (column && !column->IsReadOnly()) flags |= Qt::ItemIsEditable;
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        const CColumnInfo* column = m_pList->GetColumnInfo(section);
        return column ? ToQString(column->m_strTitle) : QVariant();
    }

    QModelIndex MakeIndex(int row, int column, CRowObj* object) const { return createIndex(row, column, object); }
    void BeginInsert(CRowObj* parent, int at) { beginInsertRows(m_pList->IndexOf(parent), at, at); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(CRowObj* parent, int at) { beginRemoveRows(m_pList->IndexOf(parent), at, at); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Everything() {
        if (rowCount({}) > 0) emit dataChanged(index(0, 0, {}), index(rowCount({}) - 1, columnCount({}) - 1, {}));
    }
    void Changed(CRowObj* row, int column) {
        const QModelIndex index = m_pList->IndexOf(row, column);
        emit dataChanged(index, index);
    }

private:
    CListCtrlEx* m_pList;
};

// In-place editors: a list box where the owner gives the cell's choices, a
// line edit otherwise.
class CListCtrlExDelegate : public plat::codepage::GuardedDelegate {
public:
    explicit CListCtrlExDelegate(CListCtrlEx* list)
        : GuardedDelegate(list, [list](const QString& message) { list->TellRefused(message); }), m_pList(list) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        std::vector<std::string> choices;
        CRowObj* row = m_pList->RowOf(index);
        if (row && m_pList->OnFillListBox && m_pList->OnFillListBox(row, index.column(), choices)) {
            auto* box = new QComboBox(parent);
            for (const std::string& choice : choices) box->addItem(ToQString(choice));
            box->setCurrentIndex(box->findText(ToQString(row->GetCellText(index.column())),
                                               Qt::MatchExactly));
            return box;
        }
        return GuardedDelegate::createEditor(parent, option, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // A list box keeps its choices readable in a narrow column: it is at
    // least as wide as they need, over the cells to its right.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        m_pList->m_pEditedRow = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    CListCtrlEx* m_pList;
};

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeView(parent), m_pModel(std::make_unique<CListCtrlExModel>(this)) {
    setModel(m_pModel.get());
    setItemDelegate(new CListCtrlExDelegate(this));
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setStretchLastSection(false);
    connect(this, &QTreeView::expanded, this, &CListCtrlEx::Opened);
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (m_bOpening) return;  // a row that loses its placeholder while it opens stays open
        if (CRowObj* row = RowOf(index)) row->SetCollapsed(1);
        UpdateInternalTree();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (OnConfirm) OnConfirm(RowOf(index));
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnSelection) OnSelection();
    });
}

CListCtrlEx::~CListCtrlEx() {
    setModel(nullptr);
    for (CRowObj* row : RowsInTreeOrder()) delete row;
}

CRowObj* CListCtrlEx::RowOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<CRowObj*>(index.internalPointer()) : nullptr;
}

const std::vector<CRowObj*>& CListCtrlEx::Siblings(CRowObj* row) const {
    return row->GetParent() ? row->GetParent()->GetChildList() : m_Top;
}

QModelIndex CListCtrlEx::IndexOf(CRowObj* row, int column) const {
    if (!row || !m_Rows.count(row)) return {};
    const auto& siblings = Siblings(row);
    const auto it = std::find(siblings.begin(), siblings.end(), row);
    if (it == siblings.end()) return {};
    return m_pModel->MakeIndex(static_cast<int>(it - siblings.begin()), column, row);
}

// --- columns ---------------------------------------------------------------

int CListCtrlEx::InsertColumn(int column, const std::string& title, uint32_t type, int format, int width) {
    column = std::clamp(column, 0, static_cast<int>(m_Columns.size()));
    auto info = std::make_unique<CColumnInfo>();
    info->m_strTitle = title;
    info->m_iWidth = width;
    info->SetColumnType(type);
    info->SetTextAlign(static_cast<uint32_t>(format));
    info->SetReadOnly(1);
    std::vector<int> widths;
    for (const auto& c : m_Columns) widths.push_back(c->m_iWidth);
    widths.insert(widths.begin() + column, width);
    m_pModel->BeginReset();
    m_Columns.insert(m_Columns.begin() + column, std::move(info));
    m_Rows.ForEach([column](CRowObj* row, bool) { row->InsertCell(column); });
    m_pModel->EndReset();
    for (size_t i = 0; i < widths.size(); ++i) header()->resizeSection(static_cast<int>(i), widths[i]);
    return column;
}

int CListCtrlEx::DeleteColumn(int column) {
    if (column < 0 || column >= static_cast<int>(m_Columns.size())) return 0;
    m_pModel->BeginReset();
    m_Columns.erase(m_Columns.begin() + column);
    m_Rows.ForEach([column](CRowObj* row, bool) { row->RemoveCell(column); });
    m_pModel->EndReset();
    return 1;
}

int CListCtrlEx::GetColumnCount() const { return static_cast<int>(m_Columns.size()); }

CColumnInfo* CListCtrlEx::GetColumnInfo(int column) const {
    return column >= 0 && column < static_cast<int>(m_Columns.size()) ? m_Columns[static_cast<size_t>(column)].get()
                                                                      : nullptr;
}

int CListCtrlEx::GetColumnWidth(int column) const { return header()->sectionSize(column); }

void CListCtrlEx::SetColumnWidth(int column, int width) {
    if (CColumnInfo* info = GetColumnInfo(column)) info->m_iWidth = width;
    header()->resizeSection(column, width);
}

void CListCtrlEx::SetColumnFixedWidth(int column, int on) {
    if (CColumnInfo* info = GetColumnInfo(column)) info->SetColumnFixedWidth(on);
    header()->setSectionResizeMode(column, on ? QHeaderView::Fixed : QHeaderView::Interactive);
}

// --- rows ------------------------------------------------------------------

CRowObj* CListCtrlEx::AddRow(const std::string& text, int image, CRowObj* parent) {
    if (parent && !m_Rows.count(parent)) parent = nullptr;
    auto* row = new CRowObj(std::max(1, GetColumnCount()), text);
    row->SetCellIndexImage(0, image);
    const int at = parent ? parent->HasChild() : static_cast<int>(m_Top.size());
    m_pModel->BeginInsert(parent, at);
    m_Rows.insert(row);
    if (parent)
        parent->AddChild(row);
    else
        m_Top.push_back(row);
    m_pModel->EndInsert();
    ShowAddedRow(row);
    return row;
}

// A row just added as the last child of its parent (or the last top row)
// has no children: it is shown at the end of the shown rows when its
// parent is shown and open and each row above it is the last of its
// siblings, and not shown when a row above it is closed. Only a row that
// goes in between the shown rows makes the list walk them again.
void CListCtrlEx::ShowAddedRow(CRowObj* row) {
    if (m_bShownStale) return UpdateInternalTree();
    for (CRowObj* up = row; up; up = up->GetParent()) {
        CRowObj* parent = up->GetParent();
        if (parent && parent->IsCollapsed()) return;
        if (Siblings(up).back() != up) return UpdateInternalTree();
    }
    row->SetIndexInList(static_cast<int>(m_Shown.size()));
    m_Shown.push_back(row);
}

CRowObj* CListCtrlEx::InsertRowObject(std::unique_ptr<CRowObj> owned, CRowObj* parent, int position) {
    if (!owned) return nullptr;
    if (parent && !m_Rows.count(parent)) parent = nullptr;
    CRowObj* row = owned.release();
    if (row->GetCellCount() < GetColumnCount()) row->SetCellCount(GetColumnCount());
    std::vector<CRowObj*>& siblings = parent ? const_cast<std::vector<CRowObj*>&>(parent->GetChildList()) : m_Top;
    const int count = static_cast<int>(siblings.size());
    const int at = position < 0 || position > count ? count : position;
    const bool live = m_iRedrawOff == 0;
    if (live) m_pModel->BeginInsert(parent, at);
    m_Rows.insert(row);
    if (parent) {
        parent->AddChild(row);  // appended; moved to its place below
        auto& children = const_cast<std::vector<CRowObj*>&>(parent->GetChildList());
        std::rotate(children.begin() + at, children.end() - 1, children.end());
    } else {
        m_Top.insert(m_Top.begin() + at, row);
    }
    if (live) {
        m_pModel->EndInsert();
        UpdateInternalTree();
    } else {
        m_bShownStale = true;
    }
    return row;
}

void CListCtrlEx::SetRedraw(bool on) {
    if (!on) {
        if (m_iRedrawOff++ == 0) m_pModel->BeginReset();
        return;
    }
    if (m_iRedrawOff == 0 || --m_iRedrawOff > 0) return;
    m_pModel->EndReset();
    UpdateInternalTree();
    ReopenRows();
}

void CListCtrlEx::ReopenRows() {
    m_bOpening = true;
    std::vector<CRowObj*> open;
    m_Rows.ForEach([&open](CRowObj* row, bool) {
        if (!row->IsCollapsed()) open.push_back(row);
    });
    for (CRowObj* row : open) expand(IndexOf(row));
    m_bOpening = false;
    UpdateInternalTree();
}

void CListCtrlEx::MoveTopRow(CRowObj* row, int position) {
    const auto it = std::find(m_Top.begin(), m_Top.end(), row);
    if (it == m_Top.end()) return;
    SetRedraw(false);
    m_Top.erase(it);
    const int count = static_cast<int>(m_Top.size());
    m_Top.insert(m_Top.begin() + (position < 0 || position > count ? count : position), row);
    SetRedraw(true);
}

void CListCtrlEx::ReorderTopRows(const std::vector<CRowObj*>& order) {
    std::unordered_set<const CRowObj*> top(m_Top.begin(), m_Top.end());
    std::vector<CRowObj*> rows;
    rows.reserve(m_Top.size());
    for (CRowObj* row : order)
        if (top.erase(row)) rows.push_back(row);
    for (CRowObj* row : m_Top)
        if (top.count(row)) rows.push_back(row);
    SetRedraw(false);
    m_Top = std::move(rows);
    SetRedraw(true);
}

void CListCtrlEx::SetImageList(std::vector<QPixmap> images) {
    m_Images = std::move(images);
    m_pModel->Everything();
}

void CListCtrlEx::RefreshRows() { m_pModel->Everything(); }

std::vector<CRowObj*> CListCtrlEx::RowsInTreeOrder() const {
    std::vector<CRowObj*> rows;
    rows.reserve(m_Rows.size());
    std::vector<CRowObj*> pending(m_Top.rbegin(), m_Top.rend());
    while (!pending.empty()) {
        CRowObj* row = pending.back();
        pending.pop_back();
        if (!m_Rows.count(row)) continue;
        rows.push_back(row);
        const auto& children = row->GetChildList();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // A row the tree does not reach (its owner moved it by hand) is still ours.
    if (rows.size() != m_Rows.size()) return m_Rows.Keys();
    return rows;
}

void CListCtrlEx::DeleteTree(CRowObj* row) {
    for (CRowObj* child : row->GetChildList()) DeleteTree(child);
    if (OnDeleteItem) OnDeleteItem(row);
    m_Rows.erase(row);
    delete row;
}

void CListCtrlEx::RemoveRow(CRowObj* row) {
    if (!row || !m_Rows.count(row)) return;
    const auto& siblings = Siblings(row);
    const int at = static_cast<int>(std::find(siblings.begin(), siblings.end(), row) - siblings.begin());
    CRowObj* parent = row->GetParent();
    const bool live = m_iRedrawOff == 0;
    if (live) m_pModel->BeginRemove(parent, at);
    if (parent)
        parent->RemoveChild(row);
    else
        m_Top.erase(m_Top.begin() + at);
    if (live) m_pModel->EndRemove();
    DeleteTree(row);
    if (live)
        UpdateInternalTree();
    else
        m_bShownStale = true;
}

void CListCtrlEx::DeleteAllItems() {
    const bool live = m_iRedrawOff == 0;
    if (live) m_pModel->BeginReset();
    // The rows go in list order, so the heap takes back neighbouring blocks
    // one after the other.
    const std::vector<CRowObj*> rows = RowsInTreeOrder();
    if (OnDeleteItem)
        for (CRowObj* row : rows) OnDeleteItem(row);
    for (CRowObj* row : rows) delete row;
    m_Rows.clear();
    m_Top.clear();
    m_Shown.clear();
    if (live) m_pModel->EndReset();
}

void CListCtrlEx::ClearCellDatas() {
    m_Rows.ForEach([](CRowObj* row, bool) { row->ClearCellDatas(); });
}

CRowObj* CListCtrlEx::GetRow(int index) const {
    return index >= 0 && index < static_cast<int>(m_Shown.size()) ? m_Shown[static_cast<size_t>(index)] : nullptr;
}

void CListCtrlEx::SetCellText(CRowObj* row, int column, const std::string& text) {
    if (!row || !m_Rows.count(row)) return;
    row->SetCellText(column, text);
    m_pModel->Changed(row, column);
}

std::string CListCtrlEx::GetCellText(CRowObj* row, int column) const {
    return row ? row->GetCellText(column) : std::string();
}

void CListCtrlEx::SetCellTextAlign(CRowObj* row, int column, uint32_t align) {
    if (row) row->SetCellTextAlign(column, align);
}

void CListCtrlEx::SetCellBkColor(CRowObj* row, int column, COLORREF colour) {
    if (row) row->SetCellBkColor(column, colour);
}

// --- selection -------------------------------------------------------------

void CListCtrlEx::SelectItem(CRowObj* row) {
    const QModelIndex index = IndexOf(row);
    if (!index.isValid()) return;
    const auto select = m_dwExtendedStyle & LVS_EX_MULTI_SELECT ? QItemSelectionModel::Select
                                                                : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(index, select | QItemSelectionModel::Rows);
}

void CListCtrlEx::SelectItems(const std::vector<CRowObj*>& rows) {
    // The place of each row among its siblings, read once per parent.
    std::unordered_map<const CRowObj*, int> places;
    std::unordered_set<const CRowObj*> parentsRead;
    std::vector<std::pair<CRowObj*, int>> found;
    found.reserve(rows.size());
    for (CRowObj* row : rows) {
        if (!row || !m_Rows.count(row)) continue;
        if (parentsRead.insert(row->GetParent()).second) {
            const auto& siblings = Siblings(row);
            for (size_t i = 0; i < siblings.size(); ++i) places.emplace(siblings[i], static_cast<int>(i));
        }
        if (const auto it = places.find(row); it != places.end()) found.emplace_back(row, it->second);
    }
    if (found.empty()) return;
    if (!(m_dwExtendedStyle & LVS_EX_MULTI_SELECT)) return SelectItem(found.back().first);
    // Neighbouring siblings make one range.
    QItemSelection selection;
    for (size_t first = 0; first < found.size();) {
        size_t last = first;
        while (last + 1 < found.size() && found[last + 1].first->GetParent() == found[first].first->GetParent() &&
               found[last + 1].second == found[last].second + 1)
            ++last;
        selection.select(m_pModel->MakeIndex(found[first].second, 0, found[first].first),
                         m_pModel->MakeIndex(found[last].second, 0, found[last].first));
        first = last + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto& [current, place] = found.back();
    selectionModel()->setCurrentIndex(m_pModel->MakeIndex(place, 0, current), QItemSelectionModel::NoUpdate);
}

void CListCtrlEx::SelectCell(CRowObj* row, int column) {
    const QModelIndex index = IndexOf(row, column);
    if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CListCtrlEx::SelectAll() { selectAll(); }

void CListCtrlEx::DeselectAll() { selectionModel()->clearSelection(); }

void CListCtrlEx::RemoveSelectedItems() {
    std::vector<CRowObj*> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(RowOf(index));
    for (CRowObj* row : rows) RemoveRow(row);
}

CRowObj* CListCtrlEx::GetFirstSelectedRow() const {
    std::unordered_set<CRowObj*> selected;
    for (const QModelIndex& index : selectionModel()->selectedRows()) selected.insert(RowOf(index));
    if (selected.empty()) return nullptr;
    for (CRowObj* row : m_Shown)
        if (selected.count(row)) return row;
    return nullptr;
}

std::vector<CRowObj*> CListCtrlEx::GetSelectedRows() const {
    std::unordered_set<CRowObj*> selected;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) selected.insert(RowOf(index));
    std::vector<CRowObj*> rows;
    for (CRowObj* row : m_Shown)
        if (selected.count(row)) rows.push_back(row);
    return rows;
}

int CListCtrlEx::IsRowWholeSelected(CRowObj* row) const {
    const QModelIndex index = IndexOf(row);
    return index.isValid() && selectionModel()->isRowSelected(index.row(), index.parent()) ? 1 : 0;
}

void CListCtrlEx::SetLineMode(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CListCtrlEx::EditCell(CRowObj* row, int column) {
    const QModelIndex index = IndexOf(row, column);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    edit(index);
}

void CListCtrlEx::GetFirstCellSelected(int& row, int& column) const {
    CRowObj* selected = GetFirstSelectedRow();
    row = selected ? selected->GetIndexInList() : -1;
    column = selected ? std::max(0, currentIndex().column()) : -1;
}

void CListCtrlEx::EnsureVisible(CRowObj* row) {
    const QModelIndex index = IndexOf(row);
    if (index.isValid()) scrollTo(index);
}

CRowObj* CListCtrlEx::FindItem(const std::string& text, bool partial, CRowObj* start) const {
    size_t from = 0;
    if (start) {
        const auto it = std::find(m_Shown.begin(), m_Shown.end(), start);
        if (it != m_Shown.end()) from = static_cast<size_t>(it - m_Shown.begin());
    }
    for (size_t i = from; i < m_Shown.size(); ++i) {
        const std::string& cell = m_Shown[i]->GetCellText(0);
        if (partial ? plat::text::StartsWithNoCase(cell, text) : plat::text::EqualsNoCase(cell, text))
            return m_Shown[i];
    }
    return nullptr;
}

// --- opening ---------------------------------------------------------------

void CListCtrlEx::Opened(const QModelIndex& index) {
    CRowObj* row = RowOf(index);
    if (!row) return;
    row->SetCollapsed(0);
    UpdateInternalTree();
    if (!m_bOpening) NotifyOpening(row);
}

// Tells the owner that the row opens (it may replace the row's children)
// and keeps the row open in the view afterwards.
void CListCtrlEx::NotifyOpening(CRowObj* row) {
    m_bOpening = true;
    if (OnRowOpening) OnRowOpening(row->GetIndexInList());
    if (m_Rows.count(row)) {
        row->SetCollapsed(0);
        const QModelIndex index = IndexOf(row);
        if (row->HasChild() && !isExpanded(index)) expand(index);
    }
    m_bOpening = false;
    UpdateInternalTree();
}

void CListCtrlEx::Expand(CRowObj* row) {
    const QModelIndex index = IndexOf(row);
    if (index.isValid() && !isExpanded(index)) expand(index);
}

void CListCtrlEx::ExpandAlways(CRowObj* row) {
    const QModelIndex index = IndexOf(row);
    if (!index.isValid()) return;
    if (!isExpanded(index)) {
        expand(index);
        return;
    }
    UpdateInternalTree();
    NotifyOpening(row);
}

void CListCtrlEx::Collapse(CRowObj* row) {
    const QModelIndex index = IndexOf(row);
    if (index.isValid()) collapse(index);
}

void CListCtrlEx::Sort(int column) {
    auto less = [column](CRowObj* a, CRowObj* b) {
        return plat::text::CompareNoCase(a->GetCellText(column), b->GetCellText(column)) < 0;
    };
    m_pModel->BeginReset();
    std::stable_sort(m_Top.begin(), m_Top.end(), less);
    m_Rows.ForEach([&less](CRowObj* row, bool) { row->SortChildren(less); });
    m_pModel->EndReset();
    ReopenRows();
}

void CListCtrlEx::UpdateInternalTree() {
    m_bShownStale = false;
    m_Shown.clear();
    std::function<void(CRowObj*)> walk = [&](CRowObj* row) {
        row->SetIndexInList(static_cast<int>(m_Shown.size()));
        m_Shown.push_back(row);
        if (!row->IsCollapsed())
            for (CRowObj* child : row->GetChildList()) walk(child);
    };
    for (CRowObj* row : m_Top) walk(row);
}

void CListCtrlEx::SetExtendedStyle(uint32_t style) {
    m_dwExtendedStyle = style;
    setSelectionMode(style & LVS_EX_MULTI_SELECT ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
}

bool CListCtrlEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    CRowObj* row = RowOf(index);
    if (row && state() != EditingState && trigger != NoEditTriggers && OnBeginEdit && OnBeginEdit(row, index.column()))
        return false;
    const bool started = QTreeView::edit(index, trigger, event);
    if (started && state() == EditingState) m_pEditedRow = row;
    return started;
}

void CListCtrlEx::startDrag(Qt::DropActions actions) {
    if (OnBeginDrag) {
        OnBeginDrag();
        return;
    }
    QTreeView::startDrag(actions);
}

// Asks the owner for its answer to a drag event and gives it to the event.
void CListCtrlEx::DropAction(int event, QDropEvent* drop) {
    const int action = OnDropEvent(event, drop->mimeData(), drop->position().toPoint());
    if (action == 0) return drop->ignore();
    drop->setDropAction(action == 1 ? Qt::CopyAction : Qt::MoveAction);
    drop->accept();
}

void CListCtrlEx::dragEnterEvent(QDragEnterEvent* event) {
    if (!OnDropEvent) return QTreeView::dragEnterEvent(event);
    DropAction(1, event);
}

void CListCtrlEx::dragMoveEvent(QDragMoveEvent* event) {
    if (!OnDropEvent) return QTreeView::dragMoveEvent(event);
    DropAction(2, event);
}

void CListCtrlEx::dropEvent(QDropEvent* event) {
    if (!OnDropEvent) return QTreeView::dropEvent(event);
    DropAction(3, event);
}

void CListCtrlEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // An editor closed while a message box has the focus (a refused value)
    // leaves the focus of its window to the list: when the window is active
    // again the list has it, not the window's first widget, which may lie in
    // another window of the same frame and bring that one to the front.
    QWidget* windowFocus = editor ? editor->window()->focusWidget() : nullptr;
    const bool editorHadIt = windowFocus && (windowFocus == editor || editor->isAncestorOf(windowFocus));
    QTreeView::closeEditor(editor, hint);
    if (editorHadIt && !hasFocus() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        if (OnConfirm) OnConfirm(RowOf(currentIndex()));
        return;
    }
    if (event->key() == Qt::Key_Delete && OnDeleteKey && state() != EditingState) {
        OnDeleteKey();
        return;
    }
    if (event->key() == Qt::Key_Delete && (m_dwExtendedStyle & LVS_EX_DELETE_KEY)) {
        RemoveSelectedItems();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// --- refused characters ----------------------------------------------------

void CListCtrlEx::TellRefused(const QString& message) {
    if (OnTextRefused) return OnTextRefused(message);
    QWidget* at = focusWidget() ? focusWidget() : viewport();
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), message, at);
}
