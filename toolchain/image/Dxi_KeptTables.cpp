#include "toolchain/image/Dxi_KeptTables.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"

namespace dxi_kept_tables {

namespace {

// What the laid out list holds at each place: an item of the list as given,
// or one of the two kinds the layout inserts.
enum Place : uint8_t { kGiven = 0, kBlankComment = 1, kPadByte = 2 };

// A table kept: its whole signature, its bytes and, for a laid out one, the
// places of its laid out list.
struct Kept {
    std::string signature;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> places;
};
using KeptTable = std::shared_ptr<const Kept>;

// The tables kept under one opening of their signature (how they are made,
// the model, the number of items and the first item, the table's title):
// the latest first, at most kMaxPerOpening, so that the versions of one
// POU's table that a long session makes do not pile up.
constexpr size_t kMaxPerOpening = 4;

// The data blocks kept of one POU of a resource: the latest first.
constexpr size_t kMaxModulesPerPou = 2;

// Entries kept by key, the latest first under each, with their number and
// bytes.
template <class Entry>
struct Shelf {
    std::unordered_map<std::string, std::vector<Entry>> entries;
    size_t count = 0;
    size_t bytes = 0;

    void Clear() {
        entries.clear();
        count = 0;
        bytes = 0;
    }
    // The entry of `size` bytes put first under its key: every entry
    // dropped before when it would pass kMaxBytes, the oldest under the key
    // when there are more than `most` (`sizeOf` tells its bytes).
    template <class SizeOf>
    void Put(const std::string& key, Entry entry, size_t size, size_t most, SizeOf sizeOf) {
        if (bytes + size > kMaxBytes) Clear();
        std::vector<Entry>& under = entries[key];
        under.insert(under.begin(), std::move(entry));
        bytes += size;
        ++count;
        if (under.size() > most) {
            bytes -= sizeOf(*under.back());
            --count;
            under.pop_back();
        }
    }
};

// Bytes kept with the whole text of what they were made from.
struct WholeBytes {
    std::string whole;
    std::vector<uint8_t> bytes;
};

struct Store {
    std::mutex mutex;
    Shelf<KeptTable> tables;       // by their opening
    Shelf<KeptModulePtr> modules;  // by resource and POU
    std::vector<WholeBytes> wholes;  // the latest first
    size_t taken = 0;            // laid out tables taken
    size_t takenAsItStands = 0;  // tables emitted as their lists stand taken
};

Store& TheStore() {
    static Store store;
    return store;
}

// How a table's bytes are made from its list: laid out first, or emitted
// as the list stands. A table is only ever taken for one made the same way.
enum Way : uint8_t { kLaidOut = 0, kAsItStands = 1, kModuleBlock = 2 };

// Where a signature is written: a text. The signature reaches it in blocks
// (Take), gathered in a small buffer by a Signer, so that the many small
// values of a list are not appended one at a time.
class SignatureText {
public:
    explicit SignatureText(std::string& out) : m_out(out) {}
    void Take(const char* raw, size_t size) { m_out.append(raw, size); }

private:
    std::string& m_out;
};

// Compares a signature with a kept one from a place on, value by value as
// it is signed (nothing gathered, nothing copied): Differs() once a value
// differs or runs past the kept one's end. It reads the same bytes in the
// same order as a Signer writes them.
class SignatureMatch {
public:
    explicit SignatureMatch(std::string_view kept)
        : m_at(kept.data()), m_end(kept.data() + kept.size()) {}
    template <class Value>
    void Put(Value value) {
        Match(&value, sizeof value);
    }
    void PutText(const std::string& text) { Match(text.data(), text.size()); }
    void Flush() {}
    bool Differs() const { return m_differs; }
    // Every byte of the kept signature was met.
    bool MatchedWhole() const { return !m_differs && m_at == m_end; }

private:
    void Match(const void* raw, size_t size) {
        if (m_differs) return;
        if (static_cast<size_t>(m_end - m_at) < size || std::memcmp(m_at, raw, size) != 0) {
            m_differs = true;
            return;
        }
        m_at += size;
    }

    const char* m_at;
    const char* m_end;
    bool m_differs = false;
};

// Gathers the values of a signature and hands them on in blocks; Flush
// hands on what is gathered (a signature is whole only after it).
template <class Sink>
class Signer {
public:
    explicit Signer(Sink& sink) : m_sink(sink) {}
    template <class Value>
    void Put(Value value) {
        if (m_used + sizeof value > sizeof m_raw) Flush();
        std::memcpy(m_raw + m_used, &value, sizeof value);
        m_used += sizeof value;
    }
    // A text that fits goes into the buffer; a longer one straight on.
    void PutText(const std::string& text) {
        if (m_used + text.size() > sizeof m_raw) Flush();
        if (text.size() > sizeof m_raw) {
            m_sink.Take(text.data(), text.size());
            return;
        }
        std::memcpy(m_raw + m_used, text.data(), text.size());
        m_used += text.size();
    }
    void Flush() {
        if (m_used == 0) return;
        m_sink.Take(m_raw, m_used);
        m_used = 0;
    }

private:
    Sink& m_sink;
    char m_raw[512];
    size_t m_used = 0;
};

// The opening of the signature: how the bytes are made, the text mode and
// the memory model, the number of items.
template <class Sink>
void PutOpening(Sink& out, Way way, size_t count, int32_t writeTexts, const DDM_CMemoryModel& m) {
    out.Put(way);
    for (int32_t field : {writeTexts,
                          m.m_lMaxBlockSize,
                          m.m_lAddressSize,
                          m.m_lMaxAlign,
                          m.m_lSizeShort,
                          m.m_lSizeLong,
                          m.m_lSizeLongLong,
                          m.m_lSizeByte,
                          m.m_lSizeAddress,
                          m.m_lSizePointer,
                          m.m_lFirstVa,
                          int32_t{m.m_cUnitFactor},
                          m.m_lByteOrder,
                          m.m_lStartBlock,
                          m.m_lSM,
                          m.m_lOnLineMemoryVariable,
                          m.m_lStrictAlign,
                          m.m_lAlignEntries,
                          m.GetNbBytes(DDM_CLASS_BYTE),
                          m.GetNbBytes(DDM_CLASS_SHORT),
                          m.GetNbBytes(DDM_CLASS_LONG),
                          m.GetNbBytes(DDM_CLASS_LONGLONG)})
        out.Put(field);
    out.Put(count);
}

// Everything the layout and the emission read of one item; false when its
// tag is one the emission does not know (such a table is not kept: its
// encoding traces it).
template <class Sink>
bool PutItem(Sink& out, const dri_CItem& item) {
    out.Put(item.GetTag());
    out.Put(item.GetSize());
    switch (item.GetTag()) {
        case DXI_TAG_TABLE_INDEX:
        case DXI_TAG_VA_OFFSET:
        case DXI_TAG_PAD:
            return true;
        case DXI_TAG_BYTE:
        case DXI_TAG_FLAG:
            out.Put(static_cast<uint8_t>(item.GetByte() | item.GetFlag()));
            return true;
        case DXI_TAG_TEXT: {
            const std::string& text = dxi_CCode::TextOf(item);
            out.Put(dxi_CCode::TextFlagOf(item));
            out.Put(text.size());
            out.PutText(text);
            return true;
        }
        case DXI_TAG_CODE:
            out.Put(item.GetCode());
            return true;
        case DXI_TAG_ADDRESS_REF:
        case DXI_TAG_LONG_REF1:
        case DXI_TAG_LONG_REF2:
            out.Put(item.GetValue());
            return true;
        case DXI_TAG_SHORT:
            out.Put(item.GetShort());
            return true;
        case DXI_TAG_LONG:
            out.Put(item.GetLong());
            return true;
        case DXI_TAG_LONGLONG:
            out.Put(item.GetLongLong());
            return true;
        default:
            return false;
    }
}

// The opening of the signature of `items` with the first item, into `out`;
// false when the first item cannot be signed.
bool Opening(Way way, const dri_CItemList& items, int32_t writeTexts, const DDM_CMemoryModel& m,
             std::string& out) {
    SignatureText text(out);
    Signer<SignatureText> signer(text);
    PutOpening(signer, way, items.size(), writeTexts, m);
    const bool signedFirst = items.empty() || PutItem(signer, *items.front());
    signer.Flush();
    return signedFirst;
}

// The signature of the items behind the first, appended to their opening
// in `out`; false when an item cannot be signed.
bool AppendRest(const dri_CItemList& items, std::string& out) {
    out.reserve(out.size() + items.size() * 10);
    SignatureText text(out);
    Signer<SignatureText> signer(text);
    for (size_t k = 1; k < items.size(); ++k)
        if (!PutItem(signer, *items[k])) return false;
    signer.Flush();
    return true;
}

// Whether the items behind the first sign as the kept signature does from
// `from` on: compared as they are signed, without writing the signature.
bool RestMatches(const dri_CItemList& items, const std::string& kept, size_t from) {
    if (kept.size() < from) return false;
    SignatureMatch match(std::string_view(kept).substr(from));
    for (size_t k = 1; k < items.size() && !match.Differs(); ++k)
        if (!PutItem(match, *items[k])) return false;
    return match.MatchedWhole();
}

// The places of the laid out list, against the items as given (in order);
// false when the list is not the given one with blank comments and pad
// bytes inserted.
bool PlacesOf(const dri_CItemList& laidOut, const std::vector<const dri_CItem*>& given,
              std::vector<uint8_t>& places) {
    // Made at its full length, every place a given item's, then the
    // inserted ones marked: a code list has many items and few inserted.
    places.assign(laidOut.size(), kGiven);
    size_t next = 0;
    for (size_t k = 0; k < laidOut.size(); ++k) {
        const dri_CItem& item = *laidOut[k];
        if (next < given.size() && &item == given[next]) {
            ++next;
        } else if (item.IsInserted() && item.GetTag() == DXI_TAG_TEXT && item.GetSize() == 0 &&
                   dxi_CCode::TextOf(item).empty() &&
                   dxi_CCode::TextFlagOf(item) == DXI_LISTING_COMMENT) {
            places[k] = kBlankComment;
        } else if (item.IsInserted() && item.GetTag() == DXI_TAG_BYTE && item.GetSize() == 1 &&
                   item.GetByte() == 0) {
            places[k] = kPadByte;
        } else {
            return false;
        }
    }
    return next == given.size();
}

// The list laid out again as `places` says, its inserted items made anew
// as the layout makes them.
void LayOut(dri_CItemList& items, const std::vector<uint8_t>& places) {
    // Made at its full length first, then filled place by place: the
    // items of a code list are many, and each one moved is a pointer.
    dri_CItemList laidOut(places.size());
    size_t next = 0;
    for (size_t k = 0; k < places.size(); ++k) {
        if (places[k] == kGiven)
            laidOut[k] = std::move(items[next++]);
        else if (places[k] == kBlankComment)
            laidOut[k] = dri_Inserted(
                std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 0, "", DXI_LISTING_COMMENT));
        else
            laidOut[k] = dri_Inserted(std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, 1, 0));
    }
    items.swap(laidOut);
}

dxi_CMemFile FileOf(const std::vector<uint8_t>& bytes) { return dxi_CMemFile::Written(bytes); }

// What the store keeps under `key` in one of its maps, copied under its
// lock: the copies are compared outside it (a kept entry does not change).
template <class Map>
typename Map::mapped_type CandidatesOf(Store& store, const Map& map, const std::string& key) {
    std::lock_guard<std::mutex> lock(store.mutex);
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// The table kept under the opening whose signature goes on as the items
// behind the first do; none when no table is kept so. The candidates are
// compared outside the lock (a kept table does not change).
KeptTable FindKept(const std::string& opening, const dri_CItemList& items, Way way) {
    Store& store = TheStore();
    const std::vector<KeptTable> candidates = CandidatesOf(store, store.tables.entries, opening);
    for (const KeptTable& kept : candidates) {
        if (!RestMatches(items, kept->signature, opening.size())) continue;
        std::lock_guard<std::mutex> lock(store.mutex);
        ++(way == kLaidOut ? store.taken : store.takenAsItStands);
        return kept;
    }
    return nullptr;
}

size_t SizeOf(const Kept& kept) {
    return kept.signature.size() + kept.bytes.size() + kept.places.size();
}

// Keeps a table made anew under the opening of its signature.
void KeepTable(const std::string& opening, Kept kept) {
    // The signature grew as it was signed: it is kept in no more room than
    // it takes.
    kept.signature.shrink_to_fit();
    Store& store = TheStore();
    const size_t size = SizeOf(kept);
    if (size > kMaxBytes) return;
    auto table = std::make_shared<const Kept>(std::move(kept));
    std::lock_guard<std::mutex> lock(store.mutex);
    if (const auto it = store.tables.entries.find(opening); it != store.tables.entries.end())
        for (const KeptTable& other : it->second)
            if (other->signature == table->signature) return;  // kept by another thread meanwhile
    store.tables.Put(opening, std::move(table), size, kMaxPerOpening,
                     [](const Kept& other) { return SizeOf(other); });
}

}  // namespace

dxi_CMemFile Encode(const dxi_CEncode& encode, dri_CItemList& items, int32_t writeTexts) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    std::string opening;
    if (!model || !Opening(kLaidOut, items, writeTexts, *model, opening))
        return encode.EncodeTable(items, writeTexts);
    if (const KeptTable kept = FindKept(opening, items, kLaidOut)) {
        LayOut(items, kept->places);
        return FileOf(kept->bytes);
    }
    Kept kept;
    kept.signature = opening;
    if (!AppendRest(items, kept.signature)) return encode.EncodeTable(items, writeTexts);
    std::vector<const dri_CItem*> given;
    given.reserve(items.size());
    for (const auto& item : items) given.push_back(item.get());
    dxi_CMemFile file = encode.EncodeTable(items, writeTexts);
    if (!PlacesOf(items, given, kept.places)) return file;
    kept.bytes = file.GetBytes();
    KeepTable(opening, std::move(kept));
    return file;
}

dxi_CMemFile Emit(const dxi_CCode& code, const dri_CItemList& items, int32_t writeTexts) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    std::string opening;
    if (!model || !Opening(kAsItStands, items, writeTexts, *model, opening))
        return code.EliminateLinkCommand(items, writeTexts, 0);
    if (const KeptTable kept = FindKept(opening, items, kAsItStands)) return FileOf(kept->bytes);
    Kept kept;
    kept.signature = opening;
    if (!AppendRest(items, kept.signature)) return code.EliminateLinkCommand(items, writeTexts, 0);
    dxi_CMemFile file = code.EliminateLinkCommand(items, writeTexts, 0);
    kept.bytes = file.GetBytes();
    KeepTable(opening, std::move(kept));
    return file;
}

// One item of a list as a data block's signature holds it: its tag, its
// size and the value its tag emits (a text's flag; the low half of a 64-bit
// value). A text's length and characters and a 64-bit value's high half
// follow in the list's `extra`, in list order.
struct FlatItem {
    uint16_t tag;
    uint16_t size;
    uint32_t value;
};

struct FlatList {
    std::vector<FlatItem> items;
    std::string extra;
};

class ModuleSignature {
public:
    std::string key;      // the resource's and the POU's names
    std::string opening;  // the model, the sizes, the link kind, the stepping comments
    FlatList lists[3];    // code, link and stepping lists

    size_t Size() const {
        size_t size = key.size() + opening.size();
        for (const FlatList& list : lists)
            size += list.items.size() * sizeof(FlatItem) + list.extra.size();
        return size;
    }
};

void ModuleSignatureDeleter::operator()(ModuleSignature* signature) const { delete signature; }

namespace {

// Hands what an item's tag emits to `sink`, as a data block's signature
// holds it: Value (a text's flag, the low half of a 64-bit value), then
// Extra for a text (its length and characters) and a 64-bit value's high
// half. False for a tag the emission does not know, or when the sink
// refuses a part.
template <class Sink>
bool SignItem(const dri_CItem& item, Sink& sink) {
    switch (item.GetTag()) {
        case DXI_TAG_TABLE_INDEX:
        case DXI_TAG_VA_OFFSET:
        case DXI_TAG_PAD:
            return sink.Value(0);
        case DXI_TAG_BYTE:
        case DXI_TAG_FLAG:
            return sink.Value(static_cast<uint8_t>(item.GetByte() | item.GetFlag()));
        case DXI_TAG_TEXT: {
            const std::string& text = dxi_CCode::TextOf(item);
            const size_t length = text.size();
            return sink.Value(static_cast<uint32_t>(dxi_CCode::TextFlagOf(item))) &&
                   sink.Extra(&length, sizeof length) && sink.Extra(text.data(), length);
        }
        case DXI_TAG_CODE:
            return sink.Value(item.GetCode());
        case DXI_TAG_ADDRESS_REF:
        case DXI_TAG_LONG_REF1:
        case DXI_TAG_LONG_REF2:
            return sink.Value(item.GetValue());
        case DXI_TAG_SHORT:
            return sink.Value(item.GetShort());
        case DXI_TAG_LONG:
            return sink.Value(item.GetLong());
        case DXI_TAG_LONGLONG: {
            const uint64_t value = item.GetLongLong();
            const auto high = static_cast<uint32_t>(value >> 32);
            return sink.Value(static_cast<uint32_t>(value)) && sink.Extra(&high, sizeof high);
        }
        default:
            return false;
    }
}

// Writes the signature of a list's items.
class FlatWriter {
public:
    explicit FlatWriter(FlatList& out) : m_out(out) {}
    bool Value(uint32_t value) {
        m_out.items.back().value = value;
        return true;
    }
    bool Extra(const void* raw, size_t size) {
        m_out.extra.append(static_cast<const char*>(raw), size);
        return true;
    }

private:
    FlatList& m_out;
};

// Compares an item with its place in a kept signature, part by part.
class FlatMatch {
public:
    explicit FlatMatch(const FlatList& kept)
        : m_extra(kept.extra.data()), m_end(m_extra + kept.extra.size()) {}
    void At(const FlatItem& flat) { m_flat = &flat; }
    bool Value(uint32_t value) const { return value == m_flat->value; }
    bool Extra(const void* raw, size_t size) {
        if (static_cast<size_t>(m_end - m_extra) < size || std::memcmp(m_extra, raw, size) != 0)
            return false;
        m_extra += size;
        return true;
    }
    bool AtEnd() const { return m_extra == m_end; }

private:
    const char* m_extra;
    const char* m_end;
    const FlatItem* m_flat = nullptr;
};

// The list as its signature holds it; false when an item's tag is one the
// emission does not know.
bool Flatten(const dri_CItemList* list, FlatList& out) {
    out.items.clear();
    out.extra.clear();
    if (!list) return true;
    out.items.reserve(list->size());
    FlatWriter writer(out);
    for (const auto& entry : *list) {
        out.items.push_back({entry->GetTag(), entry->GetSize(), 0});
        if (!SignItem(*entry, writer)) return false;
    }
    out.extra.shrink_to_fit();
    return true;
}

// Whether the list signs as `kept` holds it, compared item by item (a list
// that is none signs as an empty one).
bool SameItems(const FlatList& kept, const dri_CItemList* list) {
    const size_t count = list ? list->size() : 0;
    if (count != kept.items.size()) return false;
    FlatMatch match(kept);
    // Walked through pointers of its own, which no item's accessor can
    // change: the many items of a code list are each one call.
    const std::unique_ptr<dri_CItem>* const items = count ? list->data() : nullptr;
    const FlatItem* const flats = kept.items.data();
    for (size_t k = 0; k < count; ++k) {
        const dri_CItem& item = *items[k];
        const FlatItem& flat = flats[k];
        if (item.GetTag() != flat.tag || item.GetSize() != flat.size) return false;
        match.At(flat);
        if (!SignItem(item, match)) return false;
    }
    return match.AtEnd();
}

// The bucket of a POU's data blocks: the resource's and the POU's names,
// told apart by the first one's length.
std::string ModuleKey(const ModuleSource& source) {
    std::string key = std::to_string(source.resourceName.size());
    key += ':';
    key += source.resourceName;
    key += source.pouName;
    return key;
}

// Everything else the data block depends on: the model, the generation
// sizes, the link kind and the stepping comments.
std::string OpeningOfModule(int32_t relativeLink, bool commentedSteps,
                            const DDM_CMemoryModel& model) {
    std::string out;
    SignatureText text(out);
    Signer<SignatureText> signer(text);
    PutOpening(signer, kModuleBlock, 0, DXI_SKIP_TEXTS, model);
    const dxi_CGeneration& sizes = dxi_CGenerationScope::Current();
    for (int32_t size : {sizes.shortBytes, sizes.longBytes, sizes.longLongBytes, sizes.byteBytes,
                         sizes.addressBytes, sizes.addressWidth, sizes.unitFactor, relativeLink})
        signer.Put(size);
    signer.Put(static_cast<uint8_t>(commentedSteps ? 1 : 0));
    signer.Flush();
    return out;
}

// The opening of `source`'s block: the one its caller made, else made anew
// into `made`.
const std::string& OpeningOf(const ModuleSource& source, const DDM_CMemoryModel& model,
                             std::string& made) {
    if (source.opening) return *source.opening;
    made = OpeningOfModule(source.relativeLink, source.commentedSteps, model);
    return made;
}

size_t ModuleSizeOf(const KeptModule& kept) {
    size_t size = kept.signature->Size();
    for (const ModuleTable& table : kept.tables) size += table.bytes.size();
    const dxi_CMadeHeader& header = kept.header;
    return size + header.bytes.size() + header.target.size() + header.name.size() +
           header.moduleName.size();
}

}  // namespace

std::string ModuleOpening(int32_t relativeLink, bool commentedSteps) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    return model ? OpeningOfModule(relativeLink, commentedSteps, *model) : std::string();
}

KeptModulePtr FindModule(const ModuleSource& source) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    if (!model) return nullptr;
    const std::string key = ModuleKey(source);
    Store& store = TheStore();
    const std::vector<KeptModulePtr> candidates = CandidatesOf(store, store.modules.entries, key);
    if (candidates.empty()) return nullptr;
    std::string made;
    const std::string& opening = OpeningOf(source, *model, made);
    for (const KeptModulePtr& kept : candidates) {
        const ModuleSignature& signature = *kept->signature;
        if (signature.opening != opening || !SameItems(signature.lists[0], &source.code) ||
            !SameItems(signature.lists[1], source.link) ||
            !SameItems(signature.lists[2], source.steps))
            continue;
        std::lock_guard<std::mutex> lock(store.mutex);
        ++store.taken;
        return kept;
    }
    return nullptr;
}

ModuleSignaturePtr SignModule(const ModuleSource& source) {
    const DDM_CMemoryModel* model = dxi_CCode::GetMemoryModel();
    if (!model) return nullptr;
    ModuleSignaturePtr signature(new ModuleSignature);
    signature->key = ModuleKey(source);
    std::string made;
    signature->opening = OpeningOf(source, *model, made);
    if (!Flatten(&source.code, signature->lists[0]) ||
        !Flatten(source.link, signature->lists[1]) || !Flatten(source.steps, signature->lists[2]))
        return nullptr;
    return signature;
}

void KeepModule(ModuleSignaturePtr signature, std::vector<ModuleTable> tables, uint32_t checkSum,
                const dxi_CMadeHeader* header) {
    if (!signature) return;
    auto kept = std::make_shared<KeptModule>();
    kept->tables = std::move(tables);
    kept->checkSum = checkSum;
    if (header) {
        kept->hasHeader = true;
        kept->header = *header;
    }
    kept->signature = std::move(signature);
    const size_t size = ModuleSizeOf(*kept);
    if (size > kMaxBytes) return;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const std::string key = kept->signature->key;
    store.modules.Put(key, std::move(kept), size, kMaxModulesPerPou,
                      [](const KeptModule& other) { return ModuleSizeOf(other); });
}

size_t ModuleCount() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.modules.count;
}

bool FindWhole(const std::string& whole, std::vector<uint8_t>& bytes) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    for (const WholeBytes& kept : store.wholes)
        if (kept.whole == whole) {
            bytes = kept.bytes;
            return true;
        }
    return false;
}

void KeepWhole(std::string whole, std::vector<uint8_t> bytes) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    for (const WholeBytes& kept : store.wholes)
        if (kept.whole == whole) return;  // kept by another thread meanwhile
    store.wholes.insert(store.wholes.begin(), {std::move(whole), std::move(bytes)});
    if (store.wholes.size() > kMaxWhole) store.wholes.pop_back();
}

void Forget() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.tables.Clear();
    store.modules.Clear();
    store.wholes.clear();
}

size_t Count() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.tables.count;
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
