#include "selectors/Tuvy/Tuvy_CBlockListCtrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws a row as the block list wants it: selection colours, the bitmap and
// bold name of a library row, column 0 after the bitmap's width, every text
// on one line cut with an ellipsis, a grey focus frame.
class BlockRowDelegate : public QStyledItemDelegate {
public:
    explicit BlockRowDelegate(Tuvy_CBlockListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        const bool library = index.sibling(index.row(), 0).data(Tuvy_CBlockListCtrl::kLibraryRole).toInt() == 1;
        QFont font = option.font;
        if (library) font.setBold(true);
        painter->setFont(font);
        QRect textRect = option.rect;
        if (index.column() == 0) {
            if (library) {
                const QFontMetrics metrics(font);
                m_pList->FitBitmapHeight(metrics.height() + metrics.leading() + 1);
                const int top = option.rect.top() + (option.rect.height() - m_pList->BitmapHeight()) / 2;
                painter->drawPixmap(QRect(option.rect.left(), top, m_pList->BitmapWidth(), m_pList->BitmapHeight()),
                                    m_pList->Bitmap());
            }
            textRect.setLeft(option.rect.left() + m_pList->BitmapWidth() + 2);
        }
        const QString text = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        // The focus frame runs round the whole row, one pixel inside it:
        // each cell draws its part of the top and bottom edges, the first
        // cell the left edge and the last one the right edge.
        const QModelIndex current = m_pList->currentIndex();
        if (m_pList->hasFocus() && current.isValid() && current.row() == index.row() &&
            current.parent() == index.parent()) {
            const QRect& r = option.rect;
            painter->setPen(QColor(128, 128, 128));
            const int left = index.column() == 0 ? r.left() + 1 : r.left();
            const int right = index.column() == index.model()->columnCount(index.parent()) - 1 ? r.right() - 1 : r.right();
            painter->drawLine(left, r.top() + 1, right, r.top() + 1);
            painter->drawLine(left, r.bottom() - 1, right, r.bottom() - 1);
            if (index.column() == 0) painter->drawLine(left, r.top() + 1, left, r.bottom() - 1);
            if (right != r.right()) painter->drawLine(right, r.top() + 1, right, r.bottom() - 1);
        }
        painter->restore();
    }

private:
    Tuvy_CBlockListCtrl* m_pList;
};

}  // namespace

Tuvy_CBlockListCtrl::Tuvy_CBlockListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows draw their own focus frame (the style's would cover it).
    setAllColumnsShowFocus(false);
    header()->setSectionsClickable(false);
    setItemDelegate(new BlockRowDelegate(this));
    LoadBitmap();
}

// A small book: the mark of a block from an attached library (white is
// transparent).
void Tuvy_CBlockListCtrl::LoadBitmap() {
    const QPixmap pixmap = LibraryMark();
    m_Bitmap = pixmap;
    m_iBitmapWidth = pixmap.width();
    m_iBitmapHeight = pixmap.height();
}

QPixmap Tuvy_CBlockListCtrl::LibraryMark() {
    QPixmap pixmap(15, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 128));
    painter.setBrush(QColor(0, 128, 128));
    painter.drawRect(2, 1, 10, 11);
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(4, 4, 10, 4);
    painter.drawLine(4, 7, 10, 7);
    painter.end();
    return pixmap;
}

void Tuvy_CBlockListCtrl::FitBitmapHeight(int lineHeight) {
    if (lineHeight < m_iBitmapHeight) m_iBitmapHeight = lineHeight;
}
