/*
 * Keeps a pixel extent for the widest line and turns it into the range of the horizontal scroll
 * bar. Adding a line can only widen the extent, so just the new line is measured; deleting one
 * measures all that remain. Both paths end in SetExtent, which refreshes the scroll bar.
 */
#include "shared/views/CHScrollListBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>

namespace {

// The list box's default tab stops: every 8 average character widths.
QString ExpandTabs(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\t') {
            // Fills up to the next multiple of 8 characters: after "ab" a tab adds 6 blanks, at
            // column 8 it adds 8.
            out += QString(8 - out.size() % 8, u' ');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

CHScrollListBox::CHScrollListBox(QWidget* parent) : QListWidget(parent) {
    // The range set in updateGeometries is in pixels, so scrolling must be per pixel too.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CHScrollListBox::TextWidth(const QString& text) const {
    const QFontMetrics metrics(font());
    if (m_bTabStops) return metrics.horizontalAdvance(ExpandTabs(text)) + 2;
    return metrics.horizontalAdvance(text) + 3;
}

int CHScrollListBox::AddString(const QString& text) {
    addItem(text);
    Widen(text);
    return count() - 1;
}

int CHScrollListBox::InsertString(int index, const QString& text) {
    // Both -1 and count() append; any other index outside the list changes nothing.
    if (index < -1 || index > count()) return kErr;
    if (index == -1) index = count();
    insertItem(index, text);
    Widen(text);
    return index;
}

int CHScrollListBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return kErr;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete takeItem(index);
    Recompute();
    return count();
}

void CHScrollListBox::ResetContent() {
    clear();
    SetExtent(0);
}

void CHScrollListBox::Widen(const QString& text) {
    const int width = TextWidth(text);
    if (width > m_nExtent) SetExtent(width);
}

void CHScrollListBox::Recompute() {
    if (count() == 0) {
        SetExtent(0);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, TextWidth(item(i)->text()));
    QGuiApplication::restoreOverrideCursor();
    SetExtent(widest);
}

void CHScrollListBox::SetExtent(int extent) {
    m_nExtent = extent;
    updateGeometries();
}

void CHScrollListBox::updateGeometries() {
    // The base class sets its own range, so ours must come after it. An extent of 300 in a
    // viewport of 200 gives 0 to 100.
    QListWidget::updateGeometries();
    const int over = m_nExtent - viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(0, over));
    horizontalScrollBar()->setPageStep(viewport()->width());
}
