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
    if (headerSize >= 40) {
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
    return true;
}

QRect kncf_CBitmap::GetBoundingRect() const { return m_Image.isNull() ? QRect() : m_Image.rect(); }

bool kncf_CBitmap::Paint(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (m_Image.isNull()) return false;
    painter.drawImage(destination, m_Image, source);
    return true;
}
