#include "dictionary/list/Kejlist_Transfer.h"

#include <QMimeData>
#include <unistd.h>

namespace kejlist {

std::string ClipboardFormat(int tab) { return tab >= 1 && tab <= 4 ? kClipboardFormats[tab - 1] : std::string(); }

std::string MimeType(const std::string& format) { return "application/x-" + format; }

std::string ListIdentity(uint32_t listSerial) {
    return std::to_string(static_cast<long>(::getpid())) + "/" + std::to_string(listSerial);
}

namespace {

void PutInt(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    PutInt(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Reads fields of a block, checking each against what is left.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool Int(uint32_t& value) {
        if (m_bytes.size() - m_at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t{m_bytes[m_at + i]} << (8 * i);
        m_at += 4;
        return true;
    }
    bool Int(int32_t& value) {
        uint32_t raw = 0;
        if (!Int(raw)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool Text(std::string& text) {
        uint32_t length = 0;
        if (!Int(length)) return false;
        if (m_bytes.size() - m_at < uint64_t{length} + 1) return false;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length + 1;
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

// The smallest record: its integers and six empty texts.
constexpr size_t kMinRecord = 50;

}  // namespace

std::vector<uint8_t> EncodeDragRecords(const std::vector<DragRecord>& records) {
    std::vector<uint8_t> out;
    PutInt(out, static_cast<uint32_t>(records.size()));
    for (const DragRecord& r : records) {
        PutInt(out, static_cast<uint32_t>(r.rowReference));
        PutInt(out, r.listSerial);
        PutText(out, r.pouName);
        PutText(out, r.projectPath);
        PutText(out, r.configName);
        PutText(out, r.resName);
        // The integers stand in the order configuration, resource, owner.
        PutInt(out, static_cast<uint32_t>(r.configRef));
        PutInt(out, static_cast<uint32_t>(r.resRef));
        PutInt(out, static_cast<uint32_t>(r.refResourcePOU));
        PutText(out, r.varName);
        PutText(out, r.source);
    }
    return out;
}

bool DecodeDragRecords(const std::vector<uint8_t>& bytes, std::vector<DragRecord>& out) {
    out.clear();
    Reader reader(bytes);
    uint32_t count = 0;
    if (!reader.Int(count)) return false;
    // Each record takes at least kMinRecord bytes: a count beyond what the
    // block can hold is refused before anything is reserved.
    if (count > reader.Left() / kMinRecord) return false;
    std::vector<DragRecord> records(count);
    for (DragRecord& r : records) {
        if (!(reader.Int(r.rowReference) && reader.Int(r.listSerial) && reader.Text(r.pouName) &&
              reader.Text(r.projectPath) && reader.Text(r.configName) && reader.Text(r.resName) &&
              reader.Int(r.configRef) && reader.Int(r.resRef) && reader.Int(r.refResourcePOU) &&
              reader.Text(r.varName) && reader.Text(r.source)))
            return false;
    }
    out = std::move(records);
    return true;
}

std::vector<std::string> SplitClipboardRecords(const std::string& text) {
    std::vector<std::string> records;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            records.push_back(text.substr(start));
            break;
        }
        records.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

std::string RowsAsText(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    bool first = true;
    for (const auto& row : rows) {
        if (!first) out += "\n";
        first = false;
        for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + row[i];
    }
    return out;
}

void SetFormatData(QMimeData& data, const std::string& format, const std::vector<uint8_t>& bytes) {
    data.setData(QString::fromStdString(MimeType(format)),
                 QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

bool GetFormatData(const QMimeData& data, const std::string& format, std::vector<uint8_t>& bytes) {
    const QString type = QString::fromStdString(MimeType(format));
    if (!data.hasFormat(type)) return false;
    const QByteArray raw = data.data(type);
    bytes.assign(raw.begin(), raw.end());
    return true;
}

}  // namespace kejlist
