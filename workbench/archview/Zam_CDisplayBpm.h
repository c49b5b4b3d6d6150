#pragma once
// Zam_CDisplayBpm: a small child window that shows one picture inside a
// target rectangle of its parent, in a corner or centred, white drawn as
// transparent on the window colour. Dialogs put it over a placeholder
// control; the architecture views put their corner pictures in it (the
// library mark, a picture file asked by another program).
//
// The window places itself (moves to the placed corner and takes the
// picture's size) only while it is visible; a hidden window keeps its last
// place until it is shown.
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>

class Zam_CDisplayBpm : public QWidget {
    Q_OBJECT
public:
    // Placements of the picture in the target rectangle; any other value
    // uses the target rectangle itself.
    enum Placement { TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4, Centred = 5 };

    // The property by which a dialog's placeholder control is found (its
    // control id).
    static constexpr const char* kControlIdProperty = "ZamControlId";

    Zam_CDisplayBpm();
    ~Zam_CDisplayBpm() override;

    // Over the dialog's child control whose control id is `controlId`: the
    // target is the control's rectangle in the dialog; the window takes the
    // control's id. `bitmapId` 0 shows nothing yet. False when the dialog
    // has no such control.
    bool CreateOnControl(QWidget* dialog, int controlId, uint32_t bitmapId,
                         int placement = Centred);
    // A visible child of `parent` with the target (left, top, right, bottom)
    // in the parent's coordinates (right and bottom excluded).
    bool Create(QWidget* parent, int left, int top, int right, int bottom, uint32_t bitmapId,
                int placement = Centred);

    // The program's picture of that resource id; the window repaints at once.
    void SetBitmap(uint32_t bitmapId);
    // Loads a picture file (a regular, readable image file; the path may use
    // '\' and differ in case). 0 when it cannot be read: the previous
    // picture stays. 1 when the picture replaced the old one.
    int LoadFile(const std::string& path);
    void SetTargetRect(int left, int top, int right, int bottom);

    const QPixmap& GetBitmap() const { return m_bitmap; }
    uint32_t GetBitmapId() const { return m_nBitmapId; }
    int GetPlacement() const { return m_nPlacement; }
    // The target in the parent's coordinates (the right way round).
    QRect GetTargetRect() const { return m_target; }
    // Where the picture was placed the last time the window placed itself
    // (in the parent's coordinates, clipped to the target).
    QRect GetDrawnRect() const { return m_drawnRect; }

    // The target of (left, top, right, bottom), right and bottom excluded;
    // a target upside down or right to left is taken the right way round.
    static QRect TargetRect(int left, int top, int right, int bottom);

    // Makes the program's pictures (":/bitmaps/<id>.png") available; the
    // windows that show them call it.
    static void InitBitmapResources();

    // Reads a regular image file (the path may use '\' and differ in case);
    // a null image when the file is missing, not a regular file or not an
    // image.
    static QImage ReadImageFile(const std::string& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool CreateChild(QWidget* parent, const QRect& target, uint32_t bitmapId, int placement);
    // Moves the window to the picture's place and sizes it to the picture
    // (only while visible) and repaints.
    void Place();

    QPixmap m_bitmap;
    uint32_t m_nBitmapId = 0;
    int m_nPlacement = Centred;
    QRect m_target;
    QRect m_drawnRect;
};
