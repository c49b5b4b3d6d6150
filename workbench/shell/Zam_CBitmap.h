#pragma once
// A Windows bitmap file (".bmp") read for painting: the file header is
// checked before the picture is decoded ("BM" magic, the file as long as
// its header says, no negative width or height) and a file that fails is
// reported in an information box. Paint stretches a part of the picture
// into a rectangle of the painter; Draw does the same, with white taken as
// transparent when asked. The palette holds the file's colour table.
#include <QImage>
#include <QRect>
#include <QRgb>
#include <optional>
#include <string>
#include <vector>

class QPainter;

class kncf_CBitmap {
public:
    virtual ~kncf_CBitmap() = default;

    // True when the file was read; otherwise the object holds no picture.
    bool Load(const std::string& path);
    // (0, 0, width, height), empty when nothing is loaded.
    QRect GetBoundingRect() const;
    bool IsLoaded() const { return !m_Image.isNull(); }
    // Draws `source` of the picture into `destination`; false when nothing is loaded.
    bool Paint(QPainter& painter, const QRect& destination, const QRect& source) const;
    // As Paint; with `transparent`, the pure white pixels (255, 255, 255)
    // of the picture leave the painter's pixels as they are (near-white
    // ones are drawn). False when nothing is loaded.
    bool Draw(QPainter& painter, const QRect& destination, const QRect& source, bool transparent) const;
    // The colours of the file's colour table in their order: none for a
    // picture without one (24 bits per pixel); null when nothing is loaded.
    const std::vector<QRgb>* GetPalette() const { return m_palette ? &*m_palette : nullptr; }
    void Release() {
        m_Image = QImage();
        m_palette.reset();
    }

    // The reason the last Load failed, "" after a success.
    const std::string& GetLoadError() const { return m_strError; }

private:
    bool Fail(const std::string& path, const std::string& reason);

    QImage m_Image;
    std::optional<std::vector<QRgb>> m_palette;
    std::string m_strError;
};
