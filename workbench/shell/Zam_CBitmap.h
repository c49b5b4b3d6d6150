#pragma once
// A Windows bitmap file (".bmp") read for painting: the file header is
// checked before the picture is decoded ("BM" magic, the file as long as
// its header says, no negative width or height) and a file that fails is
// reported in an information box. Paint stretches a part of the picture
// into a rectangle of the painter.
#include <QImage>
#include <QRect>
#include <string>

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
    void Release() { m_Image = QImage(); }

    // The reason the last Load failed, "" after a success.
    const std::string& GetLoadError() const { return m_strError; }

private:
    bool Fail(const std::string& path, const std::string& reason);

    QImage m_Image;
    std::string m_strError;
};
