#include "workbench/shell/Zam_CBitmap.h"

#include <QPainter>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/usermsg/UserMessages.h"

namespace {

constexpr size_t kFileHeaderSize = 14;

uint32_t Read32(const std::vector<char>& data, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    return value;
}

int16_t Read16(const std::vector<char>& data, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(data[at]) |
                                (static_cast<unsigned char>(data[at + 1]) << 8));
}

// The colour table after the bitmap header: as many colours as the header
// counts (or as its bits per pixel give), four bytes each after a Windows
// header, three after a core header, in blue, green, red order. A table cut
// short by the file's end keeps the colours it has.
std::vector<QRgb> ColourTable(const std::vector<char>& data, uint32_t headerSize, bool windowsHeader) {
    const size_t header = kFileHeaderSize;
    const int bits = windowsHeader ? Read16(data, header + 14) : Read16(data, header + 10);
    uint32_t colours = 0;
    if (windowsHeader && data.size() >= header + 36) colours = Read32(data, header + 32);
    if (colours == 0) colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const size_t entry = windowsHeader ? 4 : 3;
    std::vector<QRgb> table;
    for (size_t at = header + headerSize, i = 0; i < colours && at + 3 <= data.size(); ++i, at += entry) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(data[at + k]); };
        table.push_back(qRgb(byte(2), byte(1), byte(0)));
    }
    return table;
}

}  // namespace

bool kncf_CBitmap::Fail(const std::string& path, const std::string& reason) {
    m_Image = QImage();
    m_strError = reason;
    plat::usermsg::MessageBox("The picture " + path + " cannot be shown: " + reason + ".", "Velmora",
                              plat::usermsg::MB_OK | plat::usermsg::MB_ICONINFORMATION);
    return false;
}

bool kncf_CBitmap::Load(const std::string& path) {
    Release();
    m_strError.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(path, "the file cannot be read");
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return Fail(path, "it is not a bitmap file");
    // The header gives the file's length: a shorter file is cut off.
    if (data.size() < Read32(data, 2)) return Fail(path, "the file is shorter than its header says");
    if (data.size() < kFileHeaderSize + 4) return Fail(path, "the file has no bitmap header");
    const uint32_t headerSize = Read32(data, kFileHeaderSize);
    int32_t width = 0;
    int32_t height = 0;
    // Headers of 40 bytes and the longer ones that begin like it are the
    // Windows header; any other is the core header.
    const bool windowsHeader = headerSize >= 40;
    if (windowsHeader) {
        if (data.size() < kFileHeaderSize + 12) return Fail(path, "the file has no bitmap header");
        width = static_cast<int32_t>(Read32(data, kFileHeaderSize + 4));
        height = static_cast<int32_t>(Read32(data, kFileHeaderSize + 8));
    } else {
        if (data.size() < kFileHeaderSize + 8) return Fail(path, "the file has no bitmap header");
        width = Read16(data, kFileHeaderSize + 4);
        height = Read16(data, kFileHeaderSize + 6);
    }
    if (width < 0 || height < 0) return Fail(path, "its width or height is negative");
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "BMP"))
        return Fail(path, "its picture cannot be decoded");
    m_Image = std::move(image);
    m_palette = ColourTable(data, headerSize, windowsHeader);
    return true;
}

QRect kncf_CBitmap::GetBoundingRect() const { return m_Image.isNull() ? QRect() : m_Image.rect(); }

bool kncf_CBitmap::Paint(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (m_Image.isNull()) return false;
    painter.drawImage(destination, m_Image, source);
    return true;
}

bool kncf_CBitmap::Draw(QPainter& painter, const QRect& destination, const QRect& source, bool transparent) const {
    if (!transparent) return Paint(painter, destination, source);
    if (m_Image.isNull() || !m_palette) return false;
    // The white pixels of the part drawn become see-through; the picture is
    // stretched afterwards, so that only whole white pixels disappear.
    QImage part = m_Image.copy(source).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & RGB_MASK) == (qRgb(255, 255, 255) & RGB_MASK)) line[x] = 0;
    }
    painter.drawImage(destination, part);
    return true;
}
