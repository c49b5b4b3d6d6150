#pragma once
// The block list of the block selection dialog: a report list whose rows
// of attached-library blocks (item data 1) show a small library bitmap
// before the name and the name in bold. Every row keeps the bitmap's width
// free before its name, so names line up.
#include <QPixmap>
#include <QTreeWidget>

class Tuvy_CBlockListCtrl : public QTreeWidget {
public:
    explicit Tuvy_CBlockListCtrl(QWidget* parent = nullptr);

    // The item-data role that marks a library row.
    static constexpr int kLibraryRole = Qt::UserRole + 1;

    // Loads the 15 x 14 library bitmap again (at every layout of the dialog).
    void LoadBitmap();
    // That bitmap: the mark of a block or type from an attached library.
    static QPixmap LibraryMark();
    int BitmapWidth() const { return m_iBitmapWidth; }
    int BitmapHeight() const { return m_iBitmapHeight; }
    // The bitmap height once drawn in a row of text height `h`: never above h.
    void FitBitmapHeight(int lineHeight);
    const QPixmap& Bitmap() const { return m_Bitmap; }

private:
    QPixmap m_Bitmap;
    int m_iBitmapWidth = 0;
    int m_iBitmapHeight = 0;
};
