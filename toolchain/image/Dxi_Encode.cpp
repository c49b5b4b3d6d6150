#include "toolchain/image/Dxi_Encode.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

namespace dxi_encode {

constexpr std::string_view kTitleMark = "******";
constexpr int32_t kBytesPerLine = 16;
constexpr int32_t kBytesPerHalfLine = 8;

bool IsComment(const dri_CItem& item) {
    return item.GetTag() == DXI_TAG_TEXT && dxi_CCode::TextFlagOf(item) != DXI_DATA_TEXT;
}

// A comment that opens the next table of the same list.
bool IsTitle(const dri_CItem& item) {
    return IsComment(item) && dxi_CCode::TextOf(item).starts_with(kTitleMark);
}

int32_t RawSize(const DDM_CMemoryModel& model, int32_t storageClass) {
    return model.GetNbBytes(storageClass) / model.GetUnitSize();
}

// Where a value lies in its table: its alignment and its units and bytes.
struct Place {
    int32_t alignment, units, bytes;
};

std::optional<Place> PlaceOf(const dri_CItem& item, int32_t writeTexts,
                             const DDM_CMemoryModel& model) {
    const int32_t size = item.GetSize();
    const bool wide = model.GetAddressSize() != 16;
    switch (item.GetTag()) {
        case DXI_TAG_BYTE:
        case DXI_TAG_FLAG:
            return Place{model.GetAlignByte(), RawSize(model, DDM_CLASS_BYTE), size};
        case DXI_TAG_TEXT:
            if (dxi_CCode::TextFlagOf(item) != DXI_DATA_TEXT || writeTexts != DXI_WRITE_TEXTS)
                return std::nullopt;
            return Place{model.GetAlignByte(), size, model.GetUnitSize() * size};
        case DXI_TAG_SHORT:
            return Place{model.GetAlignShort(), RawSize(model, DDM_CLASS_SHORT), size};
        case DXI_TAG_LONG:
        case DXI_TAG_LONG_REF1:
        case DXI_TAG_LONG_REF2:
            return Place{model.GetAlignLong(), RawSize(model, DDM_CLASS_LONG), size};
        case DXI_TAG_LONGLONG:
            return Place{model.GetAlignLongLong(), RawSize(model, DDM_CLASS_LONGLONG), size};
        case DXI_TAG_CODE:
        case DXI_TAG_ADDRESS_REF:
            return wide ? Place{model.GetAlignLong(), RawSize(model, DDM_CLASS_LONG), size}
                        : Place{model.GetAlignShort(), RawSize(model, DDM_CLASS_SHORT), size};
        default:
            return std::nullopt;
    }
}

// The layout pass over one list: counters of the current table, the bytes
// of the tables already closed, and where pad bytes go.
class Layout {
public:
    Layout(dri_CItemList& items, int32_t writeTexts, const DDM_CMemoryModel& model)
        : m_items(items), m_writeTexts(writeTexts), m_model(model), m_unit(model.GetUnitSize()) {}

    // Inserts the pad bytes and returns the byte size of the list. The list
    // is made anew in one pass: the items are moved over up to each point
    // where pad bytes go, which only moves forward.
    size_t Run() {
        if (m_items.size() < 2) return 0;
        StartTableAt(1);
        for (size_t i = 2; i < m_items.size(); ++i) {
            const dri_CItem& item = *m_items[i];
            if (item.GetTag() == DXI_TAG_TABLE_INDEX || item.GetTag() == DXI_TAG_VA_OFFSET)
                continue;
            // A comment is a title (IsTitle) when its text opens with the mark.
            const bool comment = IsComment(item);
            if (item.GetTag() == DXI_TAG_PAD) {
                ++m_bytes;
            } else if (comment && dxi_CCode::TextOf(item).starts_with(kTitleMark)) {
                const int32_t padding = m_model.GetPadding(m_units, m_model.GetMaxAlign());
                InsertPadding(padding);
                m_total += static_cast<size_t>(m_bytes + padding * m_unit);
                StartTableAt(++i);
            } else if (comment) {
                m_units = m_bytes / m_unit;
            } else if (const auto place = PlaceOf(item, m_writeTexts, m_model)) {
                const int32_t padding = m_model.GetPadding(m_units, place->alignment);
                InsertPadding(padding);
                m_insertion = i + 1;
                m_units += padding + place->units;
                m_bytes += padding * m_unit + place->bytes;
            }
        }
        // The last table ends on the maximum alignment too.
        const int32_t padding = m_model.GetPadding(m_units, m_model.GetMaxAlign());
        if (m_moved > 0 || padding > 0) {
            MoveUpTo(m_items.size());
            for (int32_t k = 0; k < padding * m_unit; ++k) m_laidOut.push_back(PadByte());
            m_items.swap(m_laidOut);
        }
        return m_total + static_cast<size_t>(m_bytes + padding * m_unit);
    }

private:
    static std::unique_ptr<dri_CItem> PadByte() {
        return dri_Inserted(std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, 1, 0));
    }

    // The item at `k` is at offset 0 of a new table.
    void StartTableAt(size_t k) {
        m_units = m_bytes = 0;
        m_insertion = k + 1;
        if (k >= m_items.size()) return;
        if (m_items[k]->GetTag() == DXI_TAG_PAD) {
            m_bytes = 1;
        } else if (const auto place = PlaceOf(*m_items[k], m_writeTexts, m_model)) {
            m_units = place->units;
            m_bytes = place->bytes;
        }
    }

    // The items before `end` (of the list as given) moved to the laid out list.
    void MoveUpTo(size_t end) {
        if (m_laidOut.empty()) m_laidOut.reserve(m_items.size() + m_items.size() / 4);
        for (; m_moved < end; ++m_moved) m_laidOut.push_back(std::move(m_items[m_moved]));
    }

    // A blank comment and the pad bytes at the insertion point.
    void InsertPadding(int32_t padding) {
        if (padding <= 0) return;
        MoveUpTo(m_insertion);
        m_laidOut.push_back(dri_Inserted(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 0, "", DXI_LISTING_COMMENT)));
        for (int32_t k = 0; k < padding * m_unit; ++k) m_laidOut.push_back(PadByte());
    }

    dri_CItemList& m_items;
    int32_t m_writeTexts;
    const DDM_CMemoryModel& m_model;
    int32_t m_unit;
    int32_t m_units = 0;
    int32_t m_bytes = 0;
    size_t m_total = 0;
    size_t m_insertion = 0;
    // The list with its pad bytes, and how many items of the list as given
    // it holds (the items before that index were moved).
    dri_CItemList m_laidOut;
    size_t m_moved = 0;
};

// Keeps the bytes an item gives, for the listing.
class ListingSink : public dxi_CByteSink {
public:
    void Put(uint64_t value, size_t size) override {
        for (size_t k = 0; k < size; ++k)
            m_bytes.push_back(k < 8 ? static_cast<uint8_t>(value >> (8 * k)) : 0);
    }
    std::vector<uint8_t> m_bytes;
};

// The listing's running line: its address and column.
struct ListingLine {
    std::string& text;
    uint32_t& address;
    int32_t addressBytes;
    int32_t column = 0;

    void OpenLine() { text += dxi_CEncode::_TraceValue(address, addressBytes, false) + " :  "; }
    void AddBytes(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) {
            if (column == kBytesPerLine) {
                text += "\n";
                OpenLine();
                column = 0;
            }
            if (column == kBytesPerHalfLine) text += " -  ";
            text += dxi_CEncode::_TraceValue(byte, 1, true);
            ++column;
            ++address;
        }
    }
};

}  // namespace dxi_encode

dxi_CMemFile dxi_CEncode::EncodeTable(dri_CItemList& items, int32_t writeTexts) const {
    const DDM_CMemoryModel* model = GetMemoryModel();
    if (!model) return EliminateLinkCommand(items, writeTexts, 0);  // traced there
    const size_t size = dxi_encode::Layout(items, writeTexts, *model).Run();
    if (size == 0) return {};
    return EliminateLinkCommand(items, writeTexts, size);
}

std::string dxi_CEncode::TraceTable(const dri_CItemList& items, int32_t writeTexts,
                                    uint32_t& address, int32_t addressBytes) const {
    std::string text;
    const DDM_CMemoryModel* model = GetMemoryModel();
    if (!model) return text;
    dxi_encode::ListingLine line{text, address, addressBytes};
    for (size_t i = 0; i < items.size(); ++i) {
        const dri_CItem& item = *items[i];
        if (item.GetTag() == DXI_TAG_TABLE_INDEX || item.GetTag() == DXI_TAG_VA_OFFSET) continue;
        if (dxi_encode::IsComment(item)) {
            text += TextOf(item) + "\n";
            line.column = 0;
            if (i + 1 < items.size()) {
                if (dxi_encode::IsTitle(*items[i + 1]))
                    text += "\n\n";
                else
                    line.OpenLine();
            }
            continue;
        }
        dxi_encode::ListingSink sink;
        if (!EmitItem(item, writeTexts, *model, sink)) {
            DXI_TraceText("dxi_CEncode::TraceTable trace type not managed ");
            continue;
        }
        line.AddBytes(sink.m_bytes);
    }
    if (!items.empty() && items.back()->GetSize() == 1) text += "\n";
    text += "\n\n";
    return text;
}

std::string dxi_CEncode::_TraceValue(uint32_t value, int32_t count, bool asBytes) {
    if (count != 1 && count != 2 && count != 4) {
        DXI_TraceText("dxi_CEncode::_TraceValue trace format not managed ");
        return {};
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.*X", 2 * count, value);
    if (!asBytes) return digits;
    std::string text;
    const std::string all = digits;
    for (size_t k = all.size(); k >= 2; k -= 2) text += all.substr(k - 2, 2) + " ";
    return text;
}
