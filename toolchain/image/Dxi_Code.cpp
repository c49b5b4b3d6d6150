#include "toolchain/image/Dxi_Code.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <typeinfo>

#include "platform/trace/QzCTrace.h"

namespace dxi_code {

// The value of a one-byte item, whichever kind made it.
uint8_t OneByte(const dri_CItem& item) { return item.GetByte() | item.GetFlag(); }

// Writes into a memory file, refusing (traced) what does not fit.
class FileSink : public dxi_CByteSink {
public:
    explicit FileSink(dxi_CMemFile& file) : m_file(file) {}
    void Put(uint64_t value, size_t size) override {
        dxi_CCode::_WriteCodeInfoNum64(value, size, m_file);
    }
    // In one write when they all fit; else byte by byte, each refused
    // (traced) on its own as Put refuses it.
    void PutBytes(const uint8_t* bytes, size_t count) override {
        if (m_file.HasRoom(count))
            m_file.Write(bytes, count);
        else
            dxi_CByteSink::PutBytes(bytes, count);
    }

private:
    dxi_CMemFile& m_file;
};

// Counts the bytes without keeping them.
class CountSink : public dxi_CByteSink {
public:
    void Put(uint64_t, size_t size) override { m_count += size; }
    size_t m_count = 0;
};

}  // namespace dxi_code

bool dxi_CMemFile::Write(const uint8_t* bytes, size_t count) {
    if (count > m_bytes.size() - m_position) return false;
    std::copy(bytes, bytes + count, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position));
    m_position += count;
    return true;
}

bool dxi_CMemFile::WriteValue(uint64_t value, size_t size) {
    if (size > m_bytes.size() - m_position) return false;
    uint8_t* at = m_bytes.data() + m_position;
    for (size_t k = 0; k < size; ++k) at[k] = k < 8 ? static_cast<uint8_t>(value >> (8 * k)) : 0;
    m_position += size;
    return true;
}

void dxi_CCode::_WriteCodeInfoNum(uint32_t value, size_t size, dxi_CMemFile& file) {
    _WriteCodeInfoNum64(value, std::min<size_t>(size, 4), file);
}

void dxi_CCode::_WriteCodeInfoNum64(uint64_t value, size_t size, dxi_CMemFile& file) {
    if (size == 0) return;
    // Little-endian, zero bytes beyond the eighth, straight into the file's
    // buffer: an emission puts every value and character through here.
    if (!file.WriteValue(value, size))
        DXI_TraceText("dxi_CEncode::_WriteCodeInfoNum -> pb with the size of the CMemFile");
}

const std::string& dxi_CCode::TextOf(const dri_CItem& item) { return item.TextRef(); }

int32_t dxi_CCode::TextFlagOf(const dri_CItem& item) {
    // A text item is nearly always a plain one: told by its type first, so
    // that the many texts of a list are not each looked up through the
    // class hierarchy.
    if (typeid(item) == typeid(dri_CItemText))
        return static_cast<const dri_CItemText&>(item).GetTextFlag();
    const auto* text = dynamic_cast<const dri_CItemText*>(&item);
    return text ? text->GetTextFlag() : DXI_LISTING_COMMENT;
}

bool dxi_CCode::EmitItem(const dri_CItem& item, int32_t writeTexts, const DDM_CMemoryModel& model,
                         dxi_CByteSink& sink) {
    const bool swap = model.GetByteOrder() != 0;
    const size_t c = static_cast<size_t>(model.GetNbBytes(DDM_CLASS_BYTE));
    const size_t size = item.GetSize();
    // A 16-bit value reversed, behind zero bytes when the field is wider.
    auto putSwapped16 = [&](uint32_t value) {
        const uint16_t v = DDM_CMemoryModel::Swap16(static_cast<uint16_t>(value));
        if (size > 2) {
            sink.Put(0, size - 2);
            sink.Put(v, 2);
        } else {
            sink.Put(v, size);
        }
    };
    auto put32 = [&](uint32_t value) {
        sink.Put(swap ? DDM_CMemoryModel::Swap32(value) : value, size);
    };
    auto putOneUnit = [&](uint8_t value) {
        if (swap) {
            sink.Put(0, c - 1);
            sink.Put(value, 1);
        } else {
            sink.Put(value, 1);
            sink.Put(0, c - 1);
        }
    };
    switch (item.GetTag()) {
        case DXI_TAG_TABLE_INDEX:
        case DXI_TAG_VA_OFFSET:
            return true;
        case DXI_TAG_PAD:
            sink.Put(0, 1);
            return true;
        case DXI_TAG_BYTE:
            if (swap && size >= c)
                putOneUnit(dxi_code::OneByte(item));
            else
                sink.Put(dxi_code::OneByte(item), size);
            return true;
        case DXI_TAG_FLAG:
            if (swap)
                putOneUnit(dxi_code::OneByte(item));
            else
                sink.Put(dxi_code::OneByte(item), size);
            return true;
        case DXI_TAG_TEXT: {
            if (TextFlagOf(item) != DXI_DATA_TEXT || writeTexts != DXI_WRITE_TEXTS) return true;
            // Read in place; the field keeps its width.
            const std::string& full = TextOf(item);
            const std::string_view text(full.data(), std::min(full.size(), size));
            if (c == 1) {
                // One byte a character: the field is the text and its zero
                // characters, given at once.
                std::string field(text);
                field.resize(size, '\0');
                sink.PutBytes(reinterpret_cast<const uint8_t*>(field.data()), field.size());
                return true;
            }
            for (unsigned char ch : text) putOneUnit(ch);
            for (size_t k = text.size(); k < size; ++k) sink.Put(0, c);
            return true;
        }
        case DXI_TAG_CODE:
        case DXI_TAG_ADDRESS_REF: {
            const uint32_t value = item.GetTag() == DXI_TAG_CODE ? item.GetCode() : item.GetValue();
            if (swap && model.GetAddressSize() == 16)
                putSwapped16(value);
            else
                put32(value);
            return true;
        }
        case DXI_TAG_LONG_REF1:
        case DXI_TAG_LONG_REF2:
            put32(item.GetValue());
            return true;
        case DXI_TAG_SHORT:
            if (swap)
                putSwapped16(item.GetShort());
            else
                sink.Put(item.GetShort(), size);
            return true;
        case DXI_TAG_LONG:
            put32(item.GetLong());
            return true;
        case DXI_TAG_LONGLONG:
            sink.Put(swap ? DDM_CMemoryModel::Swap64(item.GetLongLong()) : item.GetLongLong(),
                     size);
            return true;
        default:
            return false;
    }
}

bool dxi_CCode::EmitItemInto(const dri_CItem& item, int32_t writeTexts,
                             const DDM_CMemoryModel& model, dxi_CMemFile& file) {
    dxi_code::FileSink sink(file);
    return EmitItem(item, writeTexts, model, sink);
}

size_t dxi_CCode::GetEncodedSize(const dri_CItemList& items, int32_t writeTexts) const {
    const DDM_CMemoryModel* model = GetMemoryModel();
    if (!model) return 0;
    dxi_code::CountSink counter;
    for (const auto& item : items) EmitItem(*item, writeTexts, *model, counter);
    return counter.m_count;
}

dxi_CMemFile dxi_CCode::EliminateLinkCommand(const dri_CItemList& items, int32_t writeTexts,
                                             size_t size) const {
    const DDM_CMemoryModel* model = GetMemoryModel();
    if (!model) {
        DXI_TraceText(" dxi_CCode::EliminateLinkCommand no memory model");
        return {};
    }
    dxi_CMemFile file(size == 0 ? GetEncodedSize(items, writeTexts) : size);
    dxi_code::FileSink sink(file);
    for (const auto& item : items)
        if (!EmitItem(*item, writeTexts, *model, sink))
            DXI_TraceText(" dxi_CCode::EliminateLinkCommand Coding type not managed ");
    return file;
}

void dxi_CCode::RemoveSkippedItems(dri_CItemList& items) {
    std::erase_if(items, [](const auto& item) { return item->GetTag() == DXI_TAG_TABLE_INDEX; });
}

void DXI_TraceText(const std::string& text) { QzCTrace_CTrace().Trace(text); }

void DXI_Trace(const char* format, ...) {
    char message[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    DXI_TraceText(std::string("DXI :") + message);
}
