/*
 * Packs reference records into a byte payload under one MIME type and unpacks them again. The
 * payload is a magic number, a count and then the fields of each record, without tags, so writer
 * and reader must keep the same field order and stream version.
 */
#include "browser/Yul_DragRecords.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "platform/codepage/QtCodePage.h"

namespace {

constexpr quint32 kMagic = 0x59554C31;  // "YUL1"
// No drag holds more records than this; a larger count is damage.
constexpr quint32 kMostRecords = 1u << 20;

void Put(QDataStream& out, const std::string& text) {
    // A QByteArray is streamed with its length, so zero bytes inside the text survive.
    out << QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool Get(QDataStream& in, std::string& text) {
    QByteArray bytes;
    in >> bytes;
    text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return in.status() == QDataStream::Ok;
}

}  // namespace

QMimeData* Yul_MakeDragData(const std::vector<DBP_CDragItem>& items) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << static_cast<quint32>(items.size());
    for (const DBP_CDragItem& item : items) {
        Put(out, item.pou);
        Put(out, item.projectFolder);
        Put(out, item.configuration);
        Put(out, item.resource);
        out << qint32(item.value1) << qint32(item.value2) << qint32(item.value3);
        Put(out, item.entryName);
        Put(out, item.extra);
    }
    auto* data = new QMimeData;
    data->setData(plat::codepage::Utf8ToQString(kYulDragMimeType), payload);
    return data;
}

// On failure `items` may already hold the records read before the damage, so go by the result, not
// by the list.
bool Yul_ReadDragData(const QMimeData& data, std::vector<DBP_CDragItem>& items) {
    items.clear();
    const QByteArray payload = data.data(plat::codepage::Utf8ToQString(kYulDragMimeType));
    if (payload.isEmpty()) return false;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || count > kMostRecords) return false;
    for (quint32 i = 0; i < count; ++i) {
        DBP_CDragItem item;
        qint32 a = 0, b = 0, c = 0;
        if (!Get(in, item.pou) || !Get(in, item.projectFolder) || !Get(in, item.configuration) ||
            !Get(in, item.resource))
            return false;
        in >> a >> b >> c;
        // The integers need no check of their own: a failed read leaves the stream's status set,
        // and the next Get reports it.
        item.value1 = a;
        item.value2 = b;
        item.value3 = c;
        if (!Get(in, item.entryName) || !Get(in, item.extra)) return false;
        items.push_back(std::move(item));
    }
    // Bytes left over after the last record count as damage too.
    return in.atEnd();
}
