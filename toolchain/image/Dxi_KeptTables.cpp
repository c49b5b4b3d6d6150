#include "toolchain/image/Dxi_KeptTables.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"

namespace dxi_kept_tables {

namespace {

// What the laid out list holds at each place: an item of the list as given,
// or one of the two kinds the layout inserts.
enum Place : uint8_t { kGiven = 0, kBlankComment = 1, kPadByte = 2 };

struct Kept {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> places;
};

struct Store {
    std::mutex mutex;
    std::unordered_map<std::string, Kept> tables;  // by their signature
    size_t bytes = 0;
    size_t taken = 0;            // laid out tables taken
    size_t takenAsItStands = 0;  // tables emitted as their lists stand taken
};

Store& TheStore() {
    static Store store;
    return store;
}

template <class Value>
void Append(std::string& out, Value value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    out.append(raw, sizeof value);
}

// How a table's bytes are made from its list: laid out first, or emitted
// as the list stands. A table is only ever taken for one made the same way.
enum Way : uint8_t { kLaidOut = 0, kAsItStands = 1 };

// Everything the layout and the emission read of the list and the model,
// into `out` (its earlier text dropped); false when an item
// has a tag the emission does not know (such a table is not kept: its
// encoding traces it).
bool Signature(Way way, const dri_CItemList& items, int32_t writeTexts, const DDM_CMemoryModel& m,
               std::string& out) {
    out.clear();
    out.reserve(32 * sizeof(int32_t) + items.size() * 10);
    Append(out, way);
    for (int32_t field :
         {writeTexts, m.m_lMaxBlockSize, m.m_lAddressSize, m.m_lMaxAlign, m.m_lSizeShort,
          m.m_lSizeLong, m.m_lSizeLongLong, m.m_lSizeByte, m.m_lSizeAddress, m.m_lSizePointer,
          m.m_lFirstVa, int32_t{m.m_cUnitFactor}, m.m_lByteOrder, m.m_lStartBlock, m.m_lSM,
          m.m_lOnLineMemoryVariable, m.m_lStrictAlign, m.m_lAlignEntries,
          m.GetNbBytes(DDM_CLASS_BYTE), m.GetNbBytes(DDM_CLASS_SHORT),
          m.GetNbBytes(DDM_CLASS_LONG), m.GetNbBytes(DDM_CLASS_LONGLONG)})
        Append(out, field);
    Append(out, items.size());
    for (const auto& entry : items) {
        const dri_CItem& item = *entry;
        Append(out, item.GetTag());
        Append(out, item.GetSize());
        switch (item.GetTag()) {
            case DXI_TAG_TABLE_INDEX:
            case DXI_TAG_VA_OFFSET:
            case DXI_TAG_PAD:
                break;
            case DXI_TAG_BYTE:
            case DXI_TAG_FLAG:
                Append(out, static_cast<uint8_t>(item.GetByte() | item.GetFlag()));
                break;
            case DXI_TAG_TEXT: {
                const std::string text = dxi_CCode::TextOf(item);
                Append(out, dxi_CCode::TextFlagOf(item));
                Append(out, text.size());
                out += text;
                break;
            }
            case DXI_TAG_CODE:
                Append(out, item.GetCode());
                break;
            case DXI_TAG_ADDRESS_REF:
            case DXI_TAG_LONG_REF1:
            case DXI_TAG_LONG_REF2:
                Append(out, item.GetValue());
                break;
            case DXI_TAG_SHORT:
                Append(out, item.GetShort());
                break;
            case DXI_TAG_LONG:
                Append(out, item.GetLong());
                break;
            case DXI_TAG_LONGLONG:
                Append(out, item.GetLongLong());
                break;
            default:
                return false;
        }
    }
    return true;
}

// The places of the laid out list, against the items as given (in order);
// false when the list is not the given one with blank comments and pad
// bytes inserted.
bool PlacesOf(const dri_CItemList& laidOut, const std::vector<const dri_CItem*>& given,
              std::vector<uint8_t>& places) {
    places.reserve(laidOut.size());
    size_t next = 0;
    for (const auto& entry : laidOut) {
        const dri_CItem& item = *entry;
        if (next < given.size() && &item == given[next]) {
            places.push_back(kGiven);
            ++next;
        } else if (item.IsInserted() && item.GetTag() == DXI_TAG_TEXT && item.GetSize() == 0 &&
                   dxi_CCode::TextOf(item).empty() &&
                   dxi_CCode::TextFlagOf(item) == DXI_LISTING_COMMENT) {
            places.push_back(kBlankComment);
        } else if (item.IsInserted() && item.GetTag() == DXI_TAG_BYTE && item.GetSize() == 1 &&
                   item.GetByte() == 0) {
            places.push_back(kPadByte);
        } else {
            return false;
        }
    }
    return next == given.size();
}

// The list laid out again as `places` says, its inserted items made anew
// as the layout makes them.
void LayOut(dri_CItemList& items, const std::vector<uint8_t>& places) {
    dri_CItemList laidOut;
    laidOut.reserve(places.size());
    size_t next = 0;
    for (uint8_t place : places) {
        if (place == kGiven)
            laidOut.push_back(std::move(items[next++]));
        else if (place == kBlankComment)
            laidOut.push_back(dri_Inserted(
                std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 0, "", DXI_LISTING_COMMENT)));
        else
            laidOut.push_back(dri_Inserted(std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, 1, 0)));
    }
    items.swap(laidOut);
}

dxi_CMemFile FileOf(const std::vector<uint8_t>& bytes) {
    dxi_CMemFile file(bytes.size());
    if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
    return file;
}

// The bytes of the table kept under the signature, with its places when
// `places` is given; none when no table is kept under it.
std::optional<dxi_CMemFile> TakeKept(const std::string& signature, std::vector<uint8_t>* places) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const auto it = store.tables.find(signature);
    if (it == store.tables.end()) return std::nullopt;
    if (places) {
        ++store.taken;
        *places = it->second.places;
    } else {
        ++store.takenAsItStands;
    }
    return FileOf(it->second.bytes);
}

// Keeps a table made anew under its signature.
void KeepTable(const std::string& signature, Kept kept) {
    Store& store = TheStore();
    const size_t size = signature.size() + kept.bytes.size() + kept.places.size();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (store.bytes + size > kMaxBytes) {
        store.tables.clear();
        store.bytes = 0;
    }
    if (size <= kMaxBytes && store.tables.emplace(signature, std::move(kept)).second)
        store.bytes += size;
}

}  // namespace

dxi_CMemFile Encode(const dxi_CEncode& encode, dri_CItemList& items, int32_t writeTexts) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    std::string signature;
    if (!model || !Signature(kLaidOut, items, writeTexts, *model, signature))
        return encode.EncodeTable(items, writeTexts);
    std::vector<uint8_t> places;
    if (std::optional<dxi_CMemFile> file = TakeKept(signature, &places)) {
        LayOut(items, places);
        return std::move(*file);
    }
    std::vector<const dri_CItem*> given;
    given.reserve(items.size());
    for (const auto& item : items) given.push_back(item.get());
    dxi_CMemFile file = encode.EncodeTable(items, writeTexts);
    Kept kept;
    if (!PlacesOf(items, given, kept.places)) return file;
    kept.bytes = file.GetBytes();
    KeepTable(signature, std::move(kept));
    return file;
}

dxi_CMemFile Emit(const dxi_CCode& code, const dri_CItemList& items, int32_t writeTexts) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    std::string signature;
    if (!model || !Signature(kAsItStands, items, writeTexts, *model, signature))
        return code.EliminateLinkCommand(items, writeTexts, 0);
    if (std::optional<dxi_CMemFile> file = TakeKept(signature, nullptr)) return std::move(*file);
    dxi_CMemFile file = code.EliminateLinkCommand(items, writeTexts, 0);
    Kept kept;
    kept.bytes = file.GetBytes();
    KeepTable(signature, std::move(kept));
    return file;
}

void Forget() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.tables.clear();
    store.bytes = 0;
}

size_t Count() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.tables.size();
}

size_t Taken() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.taken;
}

size_t TakenAsItStands() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.takenAsItStands;
}

}  // namespace dxi_kept_tables
