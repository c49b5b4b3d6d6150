/*
 * Shows a table whose cells live in a QStandardItemModel, while vectors beside the model hold what
 * it has no place for: row data, row titles, row images and column flags. Code that adds or
 * removes rows or columns must change the model and these vectors together. The selected place is
 * kept in m_nCurRow and m_nCurCol, where -1 stands for the header, so (-1, 2) is all of column 2
 * and (-1, -1) the whole grid. User actions reach the owner through the callbacks OnSelChange,
 * OnActivate and OnFocus, each of which may be left unset.
 */
#include "bindings/Zor/CGridCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <algorithm>

#include "platform/codepage/QtCodePage.h"

namespace {

// The image index and the raw colour are stored beside the pixmap and brush made from them,
// because neither can be read back from what is drawn.
enum : int { ImageIndexRole = Qt::UserRole + 1, ColourRefRole = Qt::UserRole + 2 };

enum : int { HiddenTextRole = Qt::UserRole + 3 };

QString Q(const std::string& text) { return plat::codepage::ToQString(text); }

std::string S(const QString& text) {
    std::string bytes;
    plat::codepage::FromQString(text, bytes);
    return bytes;
}

}  // namespace

// The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255. Bits above the third byte are
// ignored.
QColor GridColour(GRID_COLORREF colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The model is a child of the grid, so Qt deletes it with the grid.
CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_pModel(new QStandardItemModel(this)) {
    setModel(m_pModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    ApplyStyle();
    // Tab moves on to the next widget instead of to the next cell.
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(m_nRowHeaderWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // Header clicks go through SetSelection with notify set, so the owner hears of them with -1
    // for the header coordinate.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { SetSelection(-1, column, true); });
    connect(verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int row) { SetSelection(row, -1, true); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        if (OnActivate) OnActivate(-1, column);
    });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int row) {
        if (OnActivate) OnActivate(row, -1);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (OnActivate) OnActivate(index.row(), index.column());
    });
    // The corner selects everything.
    if (auto* corner = findChild<QAbstractButton*>()) {
        // Qt has connected this button to its own select-all; that connection is dropped so that
        // only SetSelection, which also records and reports the choice, answers the click.
        corner->disconnect();
        connect(corner, &QAbstractButton::clicked, this, [this] { SetSelection(-1, -1, true); });
    }
}

CGridCtrl::~CGridCtrl() = default;

// ---- columns

int CGridCtrl::InsertColumn(int column, const std::string& title, uint32_t type, int /*format*/,
                            int width) {
    // A position out of range is moved to the nearest end: with 3 columns, 99 becomes 3 and -1
    // becomes 0. Callers should go on with the returned index.
    column = std::clamp(column, 0, m_pModel->columnCount());
    m_pModel->insertColumn(column);
    m_pModel->setHorizontalHeaderItem(column, new QStandardItem(Q(title)));
    // Both flag vectors are indexed by column, so they get their entry at the same position as the
    // model.
    m_fixedColumns.insert(m_fixedColumns.begin() + column, 0);
    m_statusColumns.insert(m_statusColumns.begin() + column, (type & GRID_STATUS_COLUMN) != 0);
    SetColumnWidth(column, width);
    return column;
}

void CGridCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColCount()) return;
    m_pModel->removeColumn(column);
    m_fixedColumns.erase(m_fixedColumns.begin() + column);
    m_statusColumns.erase(m_statusColumns.begin() + column);
}

int CGridCtrl::GetColCount() const { return m_pModel->columnCount(); }

// A column that does not exist has no header item and gives an empty text.
std::string CGridCtrl::GetColHeaderText(int column) const {
    const QStandardItem* item = m_pModel->horizontalHeaderItem(column);
    return item ? S(item->text()) : std::string();
}

int CGridCtrl::GetColumnWidth(int column) const { return columnWidth(column); }

// A negative width fits the column to its contents; otherwise the low 16 bits are the width in
// pixels, so 0x10050 gives 80.
void CGridCtrl::SetColumnWidth(int column, int width) {
    const bool last = column == GetColCount() - 1;
    if (width < 0) {
        resizeColumnToContents(column);
        // Stretching is a setting of the header, not of the column: it applies to whichever column
        // is last at the time.
        if (width == GRID_WIDTH_FIT_HEADER && last) horizontalHeader()->setStretchLastSection(true);
        return;
    }
    // A stretched last section would not keep the width set below, so stretching is switched off
    // first.
    if (last) horizontalHeader()->setStretchLastSection(false);
    setColumnWidth(column, width & 0xFFFF);
}

void CGridCtrl::SetColumnFixedWidth(int column, int fixed) {
    if (column < 0 || column >= GetColCount()) return;
    // The flag is kept for IsColumnFixedWidth. A fixed column can't be dragged by the user but
    // still takes a width from SetColumnWidth.
    m_fixedColumns[column] = fixed ? 1 : 0;
    horizontalHeader()->setSectionResizeMode(column,
                                             fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
}

int CGridCtrl::IsColumnFixedWidth(int column) const {
    return column >= 0 && column < GetColCount() ? m_fixedColumns[column] : 0;
}

// ---- rows

int CGridCtrl::AddRow(const std::string& text, int /*format*/, void* /*parent*/) {
    // The new row always goes to the end, and its index is returned.
    const int row = m_pModel->rowCount();
    QList<QStandardItem*> cells;
    for (int c = 0; c < std::max(1, GetColCount()); ++c) cells << new QStandardItem();
    m_pModel->appendRow(cells);
    // ApplyRowHeader skips a row without a header item, so the item must exist before it is called
    // below.
    m_pModel->setVerticalHeaderItem(row, new QStandardItem());
    m_rowData.push_back(nullptr);
    // A row header cell left by a deleted row stands beside the new row.
    if (row >= static_cast<int>(m_rowTitles.size())) {
        // Titles and images belong to positions, and DeleteItem doesn't shorten them. After one of
        // three rows is deleted, the next new row is row 2, and entry 2 is still there, so nothing
        // is added.
        m_rowTitles.emplace_back();
        m_rowHeaderImage.push_back(-1);
    }
    ApplyRowHeader(row);
    SetCellText(row, 0, text);
    return row;
}

int CGridCtrl::GetItemCount() const { return m_pModel->rowCount(); }

// Unlike DeleteItem, this also drops the row titles and images, so rows added later start with
// blank headers. The columns stay.
int CGridCtrl::DeleteAllItems() {
    m_pModel->removeRows(0, m_pModel->rowCount());
    m_rowData.clear();
    m_rowTitles.clear();
    m_rowHeaderImage.clear();
    m_nSpecialRow = -1;
    m_nCurRow = m_nCurCol = -1;
    return 1;
}

void CGridCtrl::Clear() { DeleteAllItems(); }

// The per-cell data words of the owner: this grid keeps none but the row data.
void CGridCtrl::ClearCellDatas() {}

// Returns 1 when the row was removed and 0 when there is no such row. Row data moves up with its
// row, but titles and images stay at their positions: with titles A, B, C, deleting row 0 leaves A
// and B.
int CGridCtrl::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) return 0;
    m_pModel->removeRow(row);
    m_rowData.erase(m_rowData.begin() + row);
    // The header cells of the rows that moved up are those of their new places.
    for (int r = row; r < GetItemCount(); ++r) ApplyRowHeader(r);
    // The special row is followed as rows move: at 5, deleting row 2 makes it 4, and deleting row
    // 5 itself makes it -1.
    if (m_nSpecialRow == row)
        m_nSpecialRow = -1;
    else if (m_nSpecialRow > row)
        --m_nSpecialRow;
    return 1;
}

void CGridCtrl::RemoveSelectedItems() {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // With nothing selected, the row last recorded as current is taken instead.
    if (rows.empty() && m_nCurRow >= 0) rows.push_back(m_nCurRow);
    std::sort(rows.begin(), rows.end());
    // Several selected cells of one row list that row several times; without this, each repeat
    // would delete a further row.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Deleting from the bottom keeps the remaining indexes valid: of rows 1 and 3, row 3 goes
    // first and row 1 is still row 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) DeleteItem(*it);
}

// The pointer is only stored; the grid never deletes what it points to.
void CGridCtrl::SetRowData(int row, void* data) {
    if (row >= 0 && row < GetItemCount()) m_rowData[row] = data;
}

// nullptr means either that no data was set or that the row doesn't exist.
void* CGridCtrl::GetRowData(int row) const {
    return row >= 0 && row < GetItemCount() ? m_rowData[row] : nullptr;
}

void CGridCtrl::SetSpecialEmptyRow(int row) { m_nSpecialRow = row; }

// ---- cells

// The item of a cell, made when the row or the column came later.
QStandardItem* CGridCtrl::Cell(int row, int column) {
    // Callers must check for nullptr; this is how the cell setters ignore a place outside the
    // grid.
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColCount()) return nullptr;
    if (QStandardItem* item = m_pModel->item(row, column)) return item;
    m_pModel->setItem(row, column, new QStandardItem());
    return m_pModel->item(row, column);
}

// A status column shows images only: its texts are kept, not drawn.
void CGridCtrl::SetCellText(int row, int column, const std::string& text) {
    QStandardItem* item = Cell(row, column);
    if (!item) return;
    if (m_statusColumns[column])
        item->setData(Q(text), HiddenTextRole);
    else
        item->setText(Q(text));
}

// Reads without creating an item, unlike Cell. The model returns no item for a place outside the
// grid, so m_statusColumns is indexed only with a column that exists.
std::string CGridCtrl::GetCellText(int row, int column) const {
    const QStandardItem* item = m_pModel->item(row, column);
    if (!item) return {};
    return S(m_statusColumns[column] ? item->data(HiddenTextRole).toString() : item->text());
}

void CGridCtrl::SetCellBkColor(int row, int column, GRID_COLORREF colour) {
    if (QStandardItem* item = Cell(row, column)) {
        item->setBackground(GridColour(colour));
        // The colour is also kept as given, so that GetCellBkColor returns the same value.
        item->setData(static_cast<uint>(colour), ColourRefRole);
    }
}

GRID_COLORREF CGridCtrl::GetCellBkColor(int row, int column) const {
    const QStandardItem* item = m_pModel->item(row, column);
    // A cell never coloured reports the background of the grid.
    if (!item || !item->data(ColourRefRole).isValid()) return m_crBackground;
    return item->data(ColourRefRole).toUInt();
}

void CGridCtrl::SetCellImage(int row, int column, int image) {
    QStandardItem* item = Cell(row, column);
    if (!item) return;
    // The index is kept even when the list has no such image; GetCellImage then still returns it
    // while the cell shows none.
    item->setData(image, ImageIndexRole);
    // The pixmap is looked up now, so the image list must be set before the cells; a later
    // SetImageList doesn't change cells already filled.
    const QPixmap pixmap = Image(m_images, image);
    item->setData(pixmap.isNull() ? QVariant() : QVariant(pixmap), Qt::DecorationRole);
}

int CGridCtrl::GetCellImage(int row, int column) const {
    const QStandardItem* item = m_pModel->item(row, column);
    // -1 means that no image was ever set.
    return item && item->data(ImageIndexRole).isValid() ? item->data(ImageIndexRole).toInt() : -1;
}

void CGridCtrl::SetCellTextAlign(int row, int column, uint32_t align) {
    if (QStandardItem* item = Cell(row, column))
        item->setTextAlignment(align == GRID_ALIGN_CENTER ? Qt::AlignCenter
                                                          : Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- the row header

void CGridCtrl::SetRowHeaderText(int row, const std::string& text, int) {
    // The limit is the number of rows, not the size of m_rowTitles, which can be longer after a
    // deletion.
    if (row < 0 || row >= GetItemCount()) return;
    m_rowTitles[row] = text;
    ApplyRowHeader(row);
}

std::string CGridCtrl::GetRowHeaderText(int row) const {
    return row >= 0 && row < GetItemCount() ? m_rowTitles[row] : std::string();
}

void CGridCtrl::SetRowHeaderImage(int row, int image, int) {
    // A negative row sets the image of all present rows.
    if (row < 0) {
        for (int r = 0; r < GetItemCount(); ++r) {
            m_rowHeaderImage[r] = image;
            ApplyRowHeader(r);
        }
        return;
    }
    if (row >= GetItemCount()) return;
    m_rowHeaderImage[row] = image;
    ApplyRowHeader(row);
}

// Copies the title and image kept for this position into the header item. It must run after either
// of them changes or after rows move, since the model doesn't read the vectors.
void CGridCtrl::ApplyRowHeader(int row) {
    QStandardItem* item = m_pModel->verticalHeaderItem(row);
    if (!item) return;
    item->setText(Q(m_rowTitles[row]));
    const QPixmap pixmap = Image(m_rowHeaderImages, m_rowHeaderImage[row]);
    item->setData(pixmap.isNull() ? QVariant() : QVariant(pixmap), Qt::DecorationRole);
}

void CGridCtrl::SetRowHeaderSize(int width) {
    // A width below the minimum is raised to it.
    m_nRowHeaderWidth = std::max(width, m_nRowHeaderMinWidth);
    verticalHeader()->setFixedWidth(m_nRowHeaderWidth);
}

// Rows already shown keep their old pixmaps until ApplyRowHeader runs for them again.
void CGridCtrl::SetRowHeaderImageList(std::vector<QPixmap> images) {
    m_rowHeaderImages = std::move(images);
}

void CGridCtrl::SetImageList(std::vector<QPixmap> images) { m_images = std::move(images); }

void CGridCtrl::SetNbLinesPerCell(int lines) {
    // Each line takes the font height plus 6 pixels: two lines at a font height of 16 give 44.
    // Zero or less counts as one line.
    verticalHeader()->setDefaultSectionSize(std::max(1, lines) * (fontMetrics().height() + 6));
}

// An index outside the list, such as the -1 for no image, gives a null pixmap, which the callers
// turn into an empty decoration.
QPixmap CGridCtrl::Image(const std::vector<QPixmap>& images, int index) const {
    return index >= 0 && index < static_cast<int>(images.size()) ? images[index] : QPixmap();
}

// ---- selection

void CGridCtrl::SetSelection(int row, int column, bool notify) {
    // While this is set, currentChanged ignores the moves made below; otherwise the owner would
    // also be told of the cell that stands in for a whole row or column.
    m_bSelecting = true;
    clearSelection();
    // A whole row, column or everything is the grid's own choice, also
    // where the user can select one cell only.
    const int rows = GetItemCount(), columns = GetColCount();
    if (row >= 0 && column >= 0) {
        const QModelIndex index = m_pModel->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else if (rows > 0 && columns > 0) {
        // A coordinate of -1 widens to the full range: column 2 in a grid of 5 rows selects from
        // (0, 2) to (4, 2).
        const QModelIndex first = m_pModel->index(std::max(row, 0), std::max(column, 0));
        const QModelIndex last =
            m_pModel->index(row >= 0 ? row : rows - 1, column >= 0 ? column : columns - 1);
        // NoUpdate moves the current cell without selecting it; the range is then selected
        // directly in the selection model, which isn't bound by the view's selection mode.
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    }
    // The flag is cleared and the new place recorded before the callback, so a handler can read
    // the selection or change it again and be heard.
    m_bSelecting = false;
    m_nCurRow = row;
    m_nCurCol = column;
    if (notify && OnSelChange) OnSelChange(row, column);
}

void CGridCtrl::SelectCell(int row, int column, int) { SetSelection(row, column, false); }
void CGridCtrl::SelectItem(int row) { SetSelection(row, -1, false); }
void CGridCtrl::SelectColumn(int column) { SetSelection(-1, column, false); }
void CGridCtrl::SelectAll() { SetSelection(-1, -1, false); }

// Only the highlight goes. m_nCurRow and m_nCurCol stay, so GetCurrentSelection still names the
// last place and RemoveSelectedItems would still take that row.
void CGridCtrl::DeselectAll() {
    m_bSelecting = true;
    clearSelection();
    m_bSelecting = false;
}

int CGridCtrl::GetCurrentDataRow(const std::string& placeholder) const {
    int row = -1, column = -1;
    GetCurrentSelection(row, column);
    // Gives -1 for a header selection, a row no longer there, and a row whose first cell shows the
    // placeholder text.
    return row >= 0 && row < GetItemCount() && GetCellText(row, 0) != placeholder ? row : -1;
}

void CGridCtrl::GetCurrentSelection(int& row, int& column) const {
    row = m_nCurRow;
    column = m_nCurCol;
}

// The rectangle is in viewport coordinates, and empty for a cell that doesn't exist.
QRect CGridCtrl::CellRect(int row, int column) const {
    return visualRect(m_pModel->index(row, column));
}

void CGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // An invalid index arrives when no cell is left to be current; the recorded place is then not
    // touched here.
    if (m_bSelecting || !current.isValid()) return;
    m_nCurRow = current.row();
    m_nCurCol = current.column();
    if (OnSelChange) OnSelChange(m_nCurRow, m_nCurCol);
}

// ---- styles, focus and keys

void CGridCtrl::SetListExStyle(uint32_t style) {
    m_dwExStyle = style;
    ApplyStyle();
}

// Changes only the given bits and keeps the others, whereas the one-argument form replaces the
// whole style.
void CGridCtrl::SetListExStyle(uint32_t bits, int on) {
    SetListExStyle(on ? m_dwExStyle | bits : m_dwExStyle & ~bits);
}

// The selection mode and the selection's look from the style bits and the
// focus: a selection not kept is drawn as the cells are while the grid has
// not the focus.
void CGridCtrl::ApplyStyle() {
    setSelectionMode((m_dwExStyle & GRID_EX_MULTI_SELECT) ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
    const bool shown = (m_dwExStyle & GRID_EX_KEEP_SELECTION) || hasFocus();
    // The usual colours come from the application, because the grid's own palette may still hold
    // the hidden look from an earlier call.
    const QPalette normal = QApplication::palette(this);
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        // Painting the highlight in the base colour and its text in the normal text colour makes
        // the selection invisible without clearing it.
        p.setColor(group, QPalette::Highlight,
                   shown ? normal.color(group, QPalette::Highlight) : p.color(group, QPalette::Base));
        p.setColor(group, QPalette::HighlightedText,
                   shown ? normal.color(group, QPalette::HighlightedText)
                         : p.color(group, QPalette::Text));
    }
    setPalette(p);
}

void CGridCtrl::SetBkColor(GRID_COLORREF colour) {
    m_crBackground = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, GridColour(colour));
    setPalette(p);
    // Must follow the new palette: a hidden selection is drawn in the base colour and would
    // otherwise keep the old one.
    ApplyStyle();
}

void CGridCtrl::focusInEvent(QFocusEvent* event) {
    // Qt has already moved the focus when this event arrives, so hasFocus() in ApplyStyle gives
    // the new state; the same holds in focusOutEvent.
    ApplyStyle();
    QTableView::focusInEvent(event);
    if (OnFocus) OnFocus(this);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event) {
    ApplyStyle();
    QTableView::focusOutEvent(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    // Delete removes rows only when the style bit allows it; otherwise the key goes on to
    // QTableView.
    if (event->key() == Qt::Key_Delete && (m_dwExStyle & GRID_EX_DELETE_KEY)) {
        RemoveSelectedItems();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (OnActivate) OnActivate(m_nCurRow, m_nCurCol);
        // Enter is used up here even when OnActivate is unset, so it doesn't reach the default
        // button of a surrounding dialog. The place reported can contain -1 after a header
        // selection.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
