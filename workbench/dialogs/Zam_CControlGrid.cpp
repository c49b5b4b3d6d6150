/*
 * Shows text cells from a QStandardItemModel and counts rows and columns from 1, which the methods
 * turn into the model's indexes from 0. The size has to be set first, because titles, widths and
 * cells outside it are ignored. Whether a cell can be edited is kept in its item's flags, and the
 * read-only ones also get the normal background colour. A delegate asks the grid whether to draw
 * the frame of the current cell. The functions at the end use all this for a grid of name, value
 * and comment, in which only the value can be editable.
 */
#include "workbench/dialogs/Zam_CControlGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "platform/codepage/QtEditGuard.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/shell/Zam_CSettings.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The colour holds red in its lowest byte, then green, then blue: 0x00C08040 gives red 64, green
// 128 and blue 192.
QColor NormalBackground() {
    const Zam_COLORREF colour = Zam_CColor().GetBackColor(0);
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Draws the current cell's frame as the grid's answer says. The cells hold
// database texts: their editors refuse a character without a byte.
class CurrentCellDelegate : public plat::codepage::GuardedDelegate {
public:
    explicit CurrentCellDelegate(Zam_CControlGrid* grid) : GuardedDelegate(grid), m_pGrid(grid) {}

protected:
    // The base call fills in the focus state first, and both branches then overwrite it, so the
    // grid's answer alone decides about the frame.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GuardedDelegate::initStyleOption(option, index);
        if (index == m_pGrid->currentIndex() && m_pGrid->ShowsCurrentCell(m_pGrid->hasFocus()))
            option->state |= QStyle::State_HasFocus;
        else
            option->state &= ~QStyle::State_HasFocus;
    }

private:
    Zam_CControlGrid* m_pGrid;
};

}  // namespace

// The model and the delegate get the grid as parent, because setModel and setItemDelegate do not
// take ownership.
Zam_CControlGrid::Zam_CControlGrid(QWidget* parent) : QTableView(parent), m_pModel(new QStandardItemModel(this)) {
    setModel(m_pModel);
    setItemDelegate(new CurrentCellDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers open an editor only on cells whose flags allow editing, so read-only cells
    // need no check of their own.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(false);
}

Zam_CControlGrid::~Zam_CControlGrid() = default;

// A negative count becomes 0. Shrinking drops the cells beyond the new size.
void Zam_CControlGrid::SetRowCount(int rows) { m_pModel->setRowCount(rows < 0 ? 0 : rows); }
int Zam_CControlGrid::GetRowCount() const { return m_pModel->rowCount(); }
void Zam_CControlGrid::SetColCount(int columns) { m_pModel->setColumnCount(columns < 0 ? 0 : columns); }
int Zam_CControlGrid::GetColCount() const { return m_pModel->columnCount(); }

// With three columns, 3 sets the model's column 2, while 0 and 4 do nothing.
void Zam_CControlGrid::SetColWidth(int column, int width) {
    if (column >= 1 && column <= GetColCount()) setColumnWidth(column - 1, width);
}

void Zam_CControlGrid::SetTitle(int column, const QString& title) {
    if (column >= 1 && column <= GetColCount()) m_pModel->setHeaderData(column - 1, Qt::Horizontal, title);
}

// Outside the columns the text is empty. A column that was never given a title returns its number,
// the model's default heading.
QString Zam_CControlGrid::GetTitle(int column) const {
    return m_pModel->headerData(column - 1, Qt::Horizontal).toString();
}

void Zam_CControlGrid::SetCell(int row, int column, const QString& text, bool readOnly) {
    // Leaving before the item is created matters, since only setItem hands it over to the model.
    if (row < 1 || row > GetRowCount() || column < 1 || column > GetColCount()) return;
    auto* item = new QStandardItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (readOnly)
        item->setBackground(NormalBackground());
    else
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // The model deletes the item that was there, so setting a cell again replaces its text, flags
    // and background together.
    m_pModel->setItem(row - 1, column - 1, item);
}

QString Zam_CControlGrid::GetCellText(int row, int column) const {
    const QStandardItem* item = m_pModel->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

bool Zam_CControlGrid::IsCellReadOnly(int row, int column) const {
    const QStandardItem* item = m_pModel->item(row - 1, column - 1);
    // A position without an item, outside the grid or never set, is reported as read-only.
    return !item || !(item->flags() & Qt::ItemIsEditable);
}

void Zam_CControlGrid::CommitCurrentCell() {
    if (state() != QAbstractItemView::EditingState) return;
    // The open editor is a child of the viewport.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        // The text is committed before the editor closes; closing first would drop what was typed.
        // NoHint keeps the grid from opening an editor in another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int Zam_CControlGrid::CanStartDrag(int, int, int) const { return 0; }

void Zam_CControlGrid::startDrag(Qt::DropActions actions) {
    const QModelIndex index = currentIndex();
    // Without a current cell the index is -1, so the question is asked for row 0 and column 0,
    // which no cell has. An answer of 0 ends the drag here.
    if (CanStartDrag(index.row() + 1, index.column() + 1, static_cast<int>(actions))) QTableView::startDrag(actions);
}

void Zam_SetupParameterGrid(Zam_CControlGrid& grid, int nameWidth, int valueWidth, int commentWidth) {
    // Must come first, as widths and titles for columns that do not exist yet are ignored.
    grid.SetColCount(3);
    const uint32_t titles[3] = {ZAM_IDS_DLG_COLUMN_NAME, ZAM_IDS_DLG_COLUMN_VALUE, ZAM_IDS_DLG_COLUMN_COMMENT};
    const int widths[3] = {nameWidth, valueWidth, commentWidth};
    for (int column = 1; column <= 3; ++column) {
        grid.SetColWidth(column, widths[column - 1]);
        grid.SetTitle(column, QString::fromStdString(Zam_GetDocString(titles[column - 1])));
    }
}

// Leaves column 2 alone; the value is set separately. The row must already be within the row
// count, or nothing is stored.
void Zam_SetParameterRow(Zam_CControlGrid& grid, int row, const std::string& name, const std::string& comment) {
    grid.SetCell(row, 1, zam_qttext::Db(name), true);
    grid.SetCell(row, 3, zam_qttext::Db(comment), true);
}

// Passing fixed as true makes the value read-only like its neighbours.
void Zam_SetParameterValue(Zam_CControlGrid& grid, int row, const std::string& value, bool fixed) {
    grid.SetCell(row, 2, zam_qttext::Db(value), fixed);
}
