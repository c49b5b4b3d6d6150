/*
 * Decodes the initial-value tables of a module into one list of values, and orders such a list for
 * writing. The directory is read into an array first; kTables then says which of its fields hold a
 * table's address and constant count, and ReadTable walks that table entry by entry until an
 * address of 0. ReadValue knows the entry layout of each kind, and a wrong width or alignment
 * there would misplace the entries that follow. The caller's vector is extended after the last
 * table has decoded, so a failure leaves it as it was.
 */
#include "simulator/image/Sim_InitValues.h"

#include <algorithm>

namespace sim_init_values {

// Fields of the directory, in its order.
enum Directory : size_t {
    // The enumerators are indexes into the array of DINTs and, multiplied by 4, byte positions:
    // kAddrShort is 17, at byte 68 of the directory. Inserting or moving one shifts those behind
    // it.
    kAddrBool, kAddrByte, kAddrLong, kAddrString, kAddrMaxLength, kAddrBlock,
    kCstBool, kTotBool, kCstByte, kTotByte, kCstLong, kTotLong, kCstString, kTotString,
    kTotMaxLength, kCstBlock, kTotBlock, kAddrShort, kCstShort, kTotShort,
    kAddrLongLong, kCstLongLong, kTotLongLong, kDirectoryFields
};
constexpr size_t kDintBytes = 4;
// The alignment of 32- and 64-bit fields (the maximum alignment of the
// byte-unit memory models).
constexpr size_t kLongAlign = 4;

// The entries of a table: an address field, then the value fields.
class EntryWalker : public Sim_CFieldCursor {
public:
    EntryWalker(const Sim_CByteReader& in, size_t tableAt, size_t addressBytes)
        : Sim_CFieldCursor(in, tableAt), m_address(addressBytes) {}
    bool Address(uint32_t& va) { return Field(m_address, m_address, va); }
    void EndEntry(size_t alignment) { Align(alignment); }

private:
    size_t m_address;
};

struct Table {
    Sim_EInitKind kind;
    Directory address, constants, total;
};
constexpr Table kTables[] = {
    {Sim_EInitKind::Bool, kAddrBool, kCstBool, kTotBool},
    {Sim_EInitKind::Byte, kAddrByte, kCstByte, kTotByte},
    {Sim_EInitKind::Long, kAddrLong, kCstLong, kTotLong},
    {Sim_EInitKind::String, kAddrString, kCstString, kTotString},
    {Sim_EInitKind::MaxLength, kAddrMaxLength, kDirectoryFields, kTotMaxLength},
    {Sim_EInitKind::Short, kAddrShort, kCstShort, kTotShort},
    {Sim_EInitKind::LongLong, kAddrLongLong, kCstLongLong, kTotLongLong},
};

// One entry's value fields behind its address; false when they leave the
// module.
bool ReadValue(EntryWalker& w, Sim_EInitKind kind, size_t addressBytes, Sim_CInitValue& v) {
    uint32_t value = 0;
    switch (kind) {
        // The entry is the address alone: being listed means TRUE, so no value is read and no
        // padding is skipped.
        case Sim_EInitKind::Bool:
            v.value = 1;
            return true;
        case Sim_EInitKind::Byte:
            if (!w.Field(1, 1, value)) return false;
            v.value = value;
            w.EndEntry(addressBytes);
            return true;
        case Sim_EInitKind::Short:
            if (!w.Field(2, 2, value)) return false;
            v.value = value;
            w.EndEntry(addressBytes);
            return true;
        case Sim_EInitKind::Long:
            if (!w.Field(kDintBytes, kLongAlign, value)) return false;
            v.value = value;
            w.EndEntry(kLongAlign);
            return true;
        // With 2-byte addresses the value starts at byte 4 of the entry and ends at 12, since
        // 8-byte values too are aligned on 4.
        case Sim_EInitKind::LongLong:
            if (!w.Field64(8, kLongAlign, v.value)) return false;
            w.EndEntry(kLongAlign);
            return true;
        case Sim_EInitKind::String:  // the length; the bytes are in the pool
            if (!w.Field(1, 1, value)) return false;
            v.value = value;
            w.EndEntry(addressBytes);
            return true;
        case Sim_EInitKind::MaxLength:
            if (!w.Field(kDintBytes, kLongAlign, v.count) || !w.Field(1, 1, value)) return false;
            v.value = value;
            w.EndEntry(kLongAlign);
            return true;
    }
    return false;
}

// The entries of one table up to its terminator (address 0); the string
// pool behind the terminator of "__INIT_STRING".
Sim_EImageStatus ReadTable(const Sim_CByteReader& in, size_t at, const Table& table,
                           uint32_t constants, size_t addressBytes,
                           std::vector<Sim_CInitValue>& values) {
    EntryWalker w(in, at, addressBytes);
    const size_t first = values.size();
    for (uint32_t index = 0;; ++index) {
        Sim_CInitValue v;
        if (!w.Address(v.va)) return Sim_EImageStatus::BadTable;
        // The terminator has value fields like any entry of its table. They are read into a
        // throwaway so that the walker ends behind them, where the string pool starts.
        Sim_CInitValue terminator;
        if (!ReadValue(w, table.kind, addressBytes, v.va == 0 ? terminator : v))
            return Sim_EImageStatus::BadTable;
        if (v.va == 0) break;
        v.kind = table.kind;
        v.constant = index < constants;
        values.push_back(std::move(v));
    }
    if (table.kind != Sim_EInitKind::String) return Sim_EImageStatus::Ok;
    size_t pool = w.End();
    for (size_t k = first; k < values.size(); ++k) {
        // Until here a string's value has held its length. One more byte follows each text, so
        // lengths 3 and 5 put the second text at pool + 4. The length is then cleared, as text
        // carries it.
        const auto length = static_cast<size_t>(values[k].value);
        if (!in.Bytes(pool, length, values[k].text)) return Sim_EImageStatus::BadTable;
        pool += length + 1;
        values[k].value = 0;
    }
    return Sim_EImageStatus::Ok;
}

}  // namespace sim_init_values

using namespace sim_init_values;

Sim_EImageStatus Sim_DecodeInitValues(const Sim_CByteReader& module, size_t directoryAt,
                                      size_t addressBytes, std::vector<Sim_CInitValue>& values) {
    // The extra element stays 0. kTables names it as the constant count of the maximum lengths,
    // which have none in the directory, so none of them is marked constant.
    uint32_t directory[kDirectoryFields + 1] = {};
    for (size_t k = 0; k < kDirectoryFields; ++k)
        if (!module.U32(directoryAt + k * kDintBytes, directory[k])) return Sim_EImageStatus::BadTable;
    std::vector<Sim_CInitValue> decoded;
    for (const Table& table : kTables) {
        const uint32_t at = directory[table.address];
        if (at == 0) continue;
        const Sim_EImageStatus status =
            ReadTable(module, at, table, directory[table.constants], addressBytes, decoded);
        if (status != Sim_EImageStatus::Ok) return status;
    }
    values.insert(values.end(), std::make_move_iterator(decoded.begin()),
                  std::make_move_iterator(decoded.end()));
    return Sim_EImageStatus::Ok;
}

std::vector<Sim_CInitValue> Sim_LengthsFirst(const std::vector<Sim_CInitValue>& values) {
    std::vector<Sim_CInitValue> ordered = values;
    // The partition is stable, so entries within each group keep their order.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const Sim_CInitValue& v) { return v.kind == Sim_EInitKind::MaxLength; });
    return ordered;
}
