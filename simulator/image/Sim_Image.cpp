/*
 * Turns compiled modules into a resource image and computes the initial contents of its memory.
 * Sim_BuildImage shows the required order: Sim_DecodeConfiguration first, since it sets the byte
 * order and address width, then Sim_AddPouModule for the POUs, then Sim_CompleteImage, which names
 * the programs and has Layout fix the data size. ConfReader does the decoding, one step per group
 * of tables, all sharing the table addresses found by its first step. Once the size is known,
 * ApplyInitialValues and InitialMemory place values through VaToOffset.
 */
#include "simulator/image/Sim_Image.h"

#include <algorithm>

namespace sim_image {

using namespace sim_field_width;
constexpr size_t kRetainDescription = 128;
// Bytes of "__DEFVAR" by address width: four addresses, three longs, two
// addresses, six longs.
constexpr size_t kDefVarBytes32 = 60;
// With four-byte addresses the sum is 16 + 12 + 8 + 24 = 60, and with two-byte ones 8 + 12 + 4 +
// 24 = 48. The two totals differ, which is what lets the size reveal the width.
constexpr size_t kDefVarBytes16 = 48;

// The decoding of one configuration module.
class ConfReader {
public:
    // The image's header must be filled in before this runs, because the byte order is taken from
    // it.
    ConfReader(const std::vector<uint8_t>& module, Sim_CResourceImage& image)
        : m_in(module, image.configurationHeader.byteOrder), m_image(image) {}

    // Runs the steps as a list of member pointers and stops at the first that fails. The order
    // matters at the front: Main stores the addresses that At and EndOf use, and AddressWidth sets
    // the width that later steps need for their address fields.
    Sim_EImageStatus Run() {
        using Step = Sim_EImageStatus (ConfReader::*)();
        for (Step step : {&ConfReader::Main, &ConfReader::AddressWidth, &ConfReader::Blocks,
                          &ConfReader::Settings, &ConfReader::Functions, &ConfReader::Classes,
                          &ConfReader::RawTables, &ConfReader::Variables, &ConfReader::InitValues,
                          &ConfReader::Hierarchy, &ConfReader::Programs, &ConfReader::Retain}) {
            const Sim_EImageStatus status = (this->*step)();
            if (status != Sim_EImageStatus::Ok) return status;
        }
        return Sim_EImageStatus::Ok;
    }

private:
    static constexpr Sim_EImageStatus kBad = Sim_EImageStatus::BadTable;

    // Gives 0 for a table the module does not have.
    uint32_t At(Sim_EConfTable table) const { return m_image.tableAddresses[table]; }
    // The end of a table: the next table's address, or the module's end.
    size_t EndOf(Sim_EConfTable table) const {
        // Tables may lie in another order than their addresses are listed, so the nearest higher
        // address is searched for. With tables at 100, 300 and 200 in a module of 400 bytes, the
        // first ends at 200 and the second at 400.
        size_t end = m_image.configurationHeader.totalSize;
        for (uint32_t address : m_image.tableAddresses)
            if (address > At(table) && address < end) end = address;
        return end;
    }
    size_t AddressBytes() const { return m_image.format.addressBytes; }

    // "__MAIN": twelve addresses; each table lies in the data block.
    Sim_EImageStatus Main() {
        const Sim_CModuleHeader& h = m_image.configurationHeader;
        for (size_t k = 0; k < SIM_CONF_TABLES; ++k) {
            if (!m_in.U32(h.dataOffset + k * kLong, m_image.tableAddresses[k])) return kBad;
            const uint32_t address = m_image.tableAddresses[k];
            // Zero stands for an absent table and is let through. Any other address lies before
            // the module's end, which guarantees that EndOf exceeds At for a present table and
            // that their difference cannot wrap.
            if (address != 0 && (address < h.dataOffset || address >= h.totalSize)) return kBad;
        }
        // Later steps read these six without testing for zero; the steps for the other six make
        // that test themselves.
        for (Sim_EConfTable required : {SIM_TABLE_RES_BLKS_ALLOC, SIM_TABLE_DEFRES, SIM_TABLE_DEFVAR,
                                        SIM_TABLE_INITVAR, SIM_TABLE_DEFHIE, SIM_TABLE_DEFPROG})
            if (At(required) == 0) return kBad;
        return Sim_EImageStatus::Ok;
    }

    // The address width, from the size of "__DEFVAR".
    Sim_EImageStatus AddressWidth() {
        // The distance to the next table counts as the size, so it must match one of the two
        // totals exactly.
        const size_t size = EndOf(SIM_TABLE_DEFVAR) - At(SIM_TABLE_DEFVAR);
        if (size == kDefVarBytes32)
            m_image.format.addressBytes = 4;
        else if (size == kDefVarBytes16)
            m_image.format.addressBytes = 2;
        else
            return kBad;
        return Sim_EImageStatus::Ok;
    }

    Sim_EImageStatus Blocks() {
        const size_t table = At(SIM_TABLE_RES_BLKS_ALLOC);
        uint32_t head[4] = {};  // POUs, data blocks, offset of the POU sizes, of the block sizes
        // The last two of these four values are offsets from the table's start, not counts.
        if (!Shorts(table, head, 4)) return kBad;
        Sim_CResBlocks& b = m_image.blocks;
        b.pouCount = head[0];
        // The POU sizes follow the size of POU 0.
        if (!Longs(table + head[2] + kLong, head[0], b.pouSizes) ||
            !Longs(table + head[3], head[1], b.dataBlockSizes))
            return kBad;
        return Sim_EImageStatus::Ok;
    }

    // `count` shorts from `at` (a table's head).
    bool Shorts(size_t at, uint32_t* values, size_t count) const {
        // A failed read may leave the first values already stored, so callers give up on false.
        for (size_t k = 0; k < count; ++k)
            if (!m_in.U16(at + k * kShort, values[k])) return false;
        return true;
    }

    bool Longs(size_t at, uint32_t count, std::vector<uint32_t>& values) const {
        // The whole range is checked before the vector grows, so a large count in a short module
        // allocates nothing. It also makes the results of the single reads below redundant.
        if (!m_in.Has(at, size_t{count} * kLong)) return false;
        values.resize(count);
        for (uint32_t k = 0; k < count; ++k) m_in.U32(at + k * kLong, values[k]);
        return true;
    }

    Sim_EImageStatus Settings() {
        Sim_CResourceSettings& s = m_image.settings;
        const size_t table = At(SIM_TABLE_DEFRES);
        Sim_CFieldCursor c(m_in, table);
        uint32_t v[6] = {};
        for (uint32_t& value : v)
            if (!c.Natural(kShort, value)) return kBad;
        s.errorChecking = static_cast<uint16_t>(v[0]);
        s.startMode = static_cast<uint16_t>(v[1]);
        s.cycleTiming = static_cast<uint16_t>(v[2]);
        s.sfcGainFactor = static_cast<uint16_t>(v[3]);
        s.sfcOffsetFactor = static_cast<uint16_t>(v[4]);
        s.extendedOemOffset = static_cast<uint16_t>(v[5]);
        if (!c.Natural(kLong, s.onLineMemory)) return kBad;
        const size_t end = EndOf(SIM_TABLE_DEFRES);
        // Whatever lies between the fixed fields and the next table is kept as OEM parameters.
        // When the fields already reach past the table's end, the parameters stay empty and the
        // step still succeeds.
        if (c.End() <= end) m_in.Bytes(c.End(), end - c.End(), s.oemParameters);
        return Sim_EImageStatus::Ok;
    }

    Sim_EImageStatus Functions() {
        const size_t table = At(SIM_TABLE_DEFUSF);
        if (table == 0) return Sim_EImageStatus::Ok;
        const size_t end = EndOf(SIM_TABLE_DEFUSF);
        uint32_t head[4] = {};
        if (!Shorts(table, head, 4)) return kBad;
        const uint32_t standard = head[0], user = head[1], standardAt = head[2], userAt = head[3];
        Sim_CFunctionTable& f = m_image.functions;
        // The standard functions are a plain list of 16-bit numbers whose length is the count in
        // the head. The end of each number is compared with the table's end, so the list cannot
        // run into the next table.
        for (uint32_t k = 0; k < standard; ++k) {
            uint32_t number = 0;
            if (table + standardAt + k * kShort + kShort > end || !m_in.U16(table + standardAt + k * kShort, number))
                return kBad;
            f.standard.push_back(static_cast<uint16_t>(number));
        }
        // The user count just tells whether there is a list at all; its length is set by the
        // terminator, and a list that reaches the table's end without one is refused.
        if (user == 0) return Sim_EImageStatus::Ok;
        // One record per user number up to the terminator (two zeros).
        for (size_t at = table + userAt;; at += 2 * kShort) {
            uint32_t number = 0, nameAt = 0;
            if (at + 2 * kShort > end || !m_in.U16(at, number) || !m_in.U16(at + kShort, nameAt)) return kBad;
            // Both fields must be zero to end the list; a record with number 0 and a name offset
            // is still an entry.
            if (number == 0 && nameAt == 0) break;
            Sim_CFunctionTable::User entry;
            entry.number = static_cast<uint16_t>(number);
            if (!m_in.Text(table + nameAt, end, entry.name)) return kBad;
            f.user.push_back(std::move(entry));
        }
        return Sim_EImageStatus::Ok;
    }

    Sim_EImageStatus Classes() {
        const size_t table = At(SIM_TABLE_DEFFBL);
        if (table == 0) return Sim_EImageStatus::Ok;
        uint32_t head[6] = {};  // standard count, user count, standard at, user at, SFC count, SFC at
        if (!Shorts(table, head, 6)) return kBad;
        Sim_CBlockClasses& c = m_image.classes;
        // The three lists share one reader and differ in record shape. Offsets and counts are
        // passed in swapped order compared with the head, where the standard and user counts come
        // before their offsets.
        if (!ClassList(table, head[2], head[0], ClassKind::Standard, c.standard) ||
            !ClassList(table, head[3], head[1], ClassKind::User, c.user) ||
            !ClassList(table, head[5], head[4], ClassKind::Sfc, c.sfc))
            return kBad;
        return Sim_EImageStatus::Ok;
    }

    enum class ClassKind { Standard, User, Sfc };
    // Reads records whose fields depend on the kind: 8 bytes for a standard class, 12 for a user
    // class, which starts with its name's offset, and 12 for an SFC class, which adds a factor and
    // flags. Entries read before a failure stay in the vector, but the whole decoding is then
    // given up.
    bool ClassList(size_t table, uint32_t listAt, uint32_t count, ClassKind kind,
                   std::vector<Sim_CBlockClass>& classes) const {
        const size_t end = EndOf(SIM_TABLE_DEFFBL);
        Sim_CFieldCursor cursor(m_in, table, listAt);
        for (uint32_t k = 0; k < count; ++k) {
            Sim_CBlockClass entry;
            uint32_t number = 0, instances = 0, instancesAt = 0, nameAt = 0, factor = 0, flags = 0;
            // Once a read fails, the chain skips the remaining ones, and the single test below
            // covers them all.
            bool ok = true;
            if (kind == ClassKind::User) ok = cursor.Natural(kLong, nameAt);
            ok = ok && cursor.Natural(kShort, number);
            if (kind == ClassKind::Sfc) ok = ok && cursor.Natural(kShort, factor);
            ok = ok && cursor.Natural(kShort, instances);
            if (kind == ClassKind::Sfc) ok = ok && cursor.Natural(kShort, flags);
            ok = ok && cursor.Natural(kLong, instancesAt);
            cursor.Align(kLong);
            if (!ok || cursor.End() > end) return false;
            entry.number = static_cast<uint16_t>(number);
            entry.instanceCount = static_cast<uint16_t>(instances);
            entry.dynamicEvolutionFactor = static_cast<uint16_t>(factor);
            // Bit 0 alone is used; the other flag bits are dropped.
            entry.isEcc = (flags & 1u) != 0;
            if (kind == ClassKind::User && !m_in.Text(table + nameAt, end, entry.name)) return false;
            // An offset of 0 means that no address list is stored. The instance count is kept all
            // the same, so it can be larger than the list of instances.
            if (instancesAt != 0) {
                for (uint32_t i = 0; i < instances; ++i) {
                    uint64_t va = 0;
                    // Addresses are packed at the image's width: with two-byte addresses, instance
                    // 3 lies 6 bytes into the list.
                    const size_t at = table + instancesAt + i * AddressBytes();
                    if (at + AddressBytes() > end || !m_in.Value(at, AddressBytes(), va)) return false;
                    entry.instances.push_back(static_cast<uint32_t>(va));
                }
            }
            classes.push_back(std::move(entry));
        }
        return true;
    }

    // "__DEFFCNV", "__KVB" and "__DEFIO" as bytes, with their counts.
    Sim_EImageStatus RawTables() {
        const std::pair<Sim_EConfTable, Sim_CRawTable*> raw[] = {
            {SIM_TABLE_DEFFCNV, &m_image.conversions}, {SIM_TABLE_KVB, &m_image.bindings},
            {SIM_TABLE_DEFIO, &m_image.io}};
        for (const auto& [table, into] : raw) {
            // The address is stored even when it is 0, which marks the table as absent in the
            // image.
            into->address = At(table);
            if (into->address == 0) continue;
            if (!m_in.Bytes(At(table), EndOf(table) - At(table), into->bytes)) return kBad;
            // Two of the tables begin with a 16-bit count; the I/O table is left out here and gets
            // a decoder of its own below.
            if (table != SIM_TABLE_DEFIO && !m_in.U16(At(table), into->count)) return kBad;
        }
        // Called for an absent I/O table as well, then with empty bytes and address 0.
        return Sim_DecodeIoTables(m_image.io.bytes, m_image.io.address, AddressBytes(), m_in.Order(),
                                  m_image.ioTables);
    }

    Sim_EImageStatus Variables() {
        Sim_CVariableArea& v = m_image.variables;
        Sim_CFieldCursor c(m_in, At(SIM_TABLE_DEFVAR));
        const size_t a = AddressBytes();
        // The reads advance one cursor from left to right, so their order is the table's layout
        // and cannot be changed. The table's remaining four longs are not needed and stay unread.
        const bool ok = c.Natural(a, v.firstVa) && c.Natural(a, v.lastVaLimit) && c.Natural(a, v.stepsVa) &&
                        c.Natural(a, v.transitionsVa) && c.Natural(kLong, v.steps) &&
                        c.Natural(kLong, v.transitions) && c.Natural(kLong, v.callStackDepth) &&
                        c.Natural(a, v.pouStatusVa) && c.Natural(a, v.steppingInfoVa) &&
                        c.Natural(kLong, v.pouStatusSize) && c.Natural(kLong, v.steppingInfoSize);
        return ok ? Sim_EImageStatus::Ok : kBad;
    }

    Sim_EImageStatus InitValues() {
        m_image.initialValues.clear();
        return Sim_DecodeInitValues(m_in, At(SIM_TABLE_INITVAR), AddressBytes(), m_image.initialValues);
    }

    Sim_EImageStatus Hierarchy() {
        const size_t table = At(SIM_TABLE_DEFHIE);
        const size_t end = EndOf(SIM_TABLE_DEFHIE);
        Sim_CHierarchy& h = m_image.hierarchy;
        uint32_t v[6] = {};  // five counts and the offset of the SFC POUs
        if (!Shorts(table, v, 6)) return kBad;
        h.cyclicBefore = static_cast<uint16_t>(v[0]);
        h.cyclicAfter = static_cast<uint16_t>(v[1]);
        h.sfcPrograms = static_cast<uint16_t>(v[2]);
        h.sfcChildren = static_cast<uint16_t>(v[3]);
        h.functionsAndBlocks = static_cast<uint16_t>(v[4]);
        // The last of the six shorts is where the SFC POUs begin, counted from the table's start.
        Sim_CFieldCursor c(m_in, table, v[5]);
        for (;;) {
            uint32_t va = 0, level = 0;
            if (!c.Natural(AddressBytes(), va) || !c.Natural(kShort, level) || c.End() > end) return kBad;
            // A zero address ends the list, but its level field must still lie inside the table,
            // since the bounds are tested first.
            if (va == 0) break;
            h.sfcPous.push_back({va, static_cast<uint16_t>(level)});
        }
        return Sim_EImageStatus::Ok;
    }

    Sim_EImageStatus Programs() {
        const size_t end = EndOf(SIM_TABLE_DEFPROG);
        Sim_CFieldCursor c(m_in, At(SIM_TABLE_DEFPROG));
        for (;;) {
            uint32_t kind = 0, level = 0;
            if (!c.Natural(kShort, kind) || !c.Natural(kShort, level) || c.End() > end) return kBad;
            // The list has no count: it ends at a pair of zeros, and one without that pair is
            // refused at the table's end. Only kind and level are stored here; number and name are
            // added by Sim_CompleteImage.
            if (kind == 0 && level == 0) break;
            Sim_CProgramEntry entry;
            entry.kind = static_cast<uint16_t>(kind);
            entry.level = static_cast<uint16_t>(level);
            m_image.programs.push_back(entry);
        }
        return Sim_EImageStatus::Ok;
    }

    Sim_EImageStatus Retain() {
        const size_t table = At(SIM_TABLE_RETAIN);
        if (table == 0) return Sim_EImageStatus::Ok;
        const size_t end = EndOf(SIM_TABLE_RETAIN);
        Sim_CRetainArea& r = m_image.retain;
        uint32_t count = 0, entriesAt = 0;
        Sim_CFieldCursor c(m_in, table);
        // The description is a field of fixed length, read next through a raw pointer, so its full
        // 128 bytes must be confirmed here.
        if (!c.Natural(kLong, r.crc) || !m_in.Has(c.End(), kRetainDescription)) return kBad;
        std::string description(reinterpret_cast<const char*>(m_in.Data() + c.End()), kRetainDescription);
        // Cut at the first zero byte; without one, find gives npos and the full field is kept.
        r.description = description.substr(0, description.find('\0'));
        c.Skip(kRetainDescription);
        // The count is as wide as an address, while the offset of the entries is a short in both
        // formats.
        if (!c.Natural(AddressBytes(), count) || !c.Natural(kShort, entriesAt)) return kBad;
        Sim_CFieldCursor e(m_in, table, entriesAt);
        for (uint32_t k = 0; k < count; ++k) {
            Sim_CRetainArea::Block block;
            // A block is three values of address width, so 12 bytes with four-byte addresses and 6
            // with two-byte ones. The end is checked per block, which stops an excessive count at
            // the table's border.
            if (!e.Natural(AddressBytes(), block.identifier) || !e.Natural(AddressBytes(), block.va) ||
                !e.Natural(AddressBytes(), block.bytes) || e.End() > end)
                return kBad;
            r.blocks.push_back(block);
        }
        return Sim_EImageStatus::Ok;
    }

    Sim_CByteReader m_in;
    Sim_CResourceImage& m_image;
};

// The bytes a value takes in memory.
size_t WidthOf(const Sim_CInitValue& v) {
    switch (v.kind) {
        case Sim_EInitKind::Bool:
        case Sim_EInitKind::Byte:
            return 1;
        case Sim_EInitKind::Short:
            return 2;
        case Sim_EInitKind::Long:
            return 4;
        case Sim_EInitKind::LongLong:
            return 8;
        case Sim_EInitKind::String:
            // Covers the length bytes and the characters present, not the string's maximum length.
            return SIM_STRING_OVERHEAD + v.text.size();
        case Sim_EInitKind::MaxLength:
            // One such value describes a whole array: v.value is the maximum length and v.count
            // the number of strings. Three strings of at most 10 characters take three times the
            // overhead plus 10.
            return static_cast<size_t>(v.count) * (SIM_STRING_OVERHEAD + static_cast<size_t>(v.value));
    }
    return 0;
}

}  // namespace sim_image

using namespace sim_image;

const Sim_CPouModule* Sim_CResourceImage::FindPou(int32_t number) const {
    // The pointer leads into the map and stays usable while other POUs are added, but loading the
    // same number again changes what it shows.
    const auto it = pous.find(number);
    return it == pous.end() ? nullptr : &it->second;
}

bool Sim_CResourceImage::VaToOffset(uint32_t va, size_t width, size_t& offset) const {
    size_t at = va;
    // With 16-bit addresses and several data blocks a VA is a block number
    // and an offset in it; the blocks lie one after the other.
    if (!VasAreOffsets()) {
        // The upper 16 bits select the block and the lower 16 the place in it. With block sizes
        // 0x100 and 0x80 before it, address 0x00020010 becomes 0x100 + 0x80 + 0x10 = 0x190.
        const size_t block = va >> 16;
        if (block >= blocks.dataBlockSizes.size()) return false;
        at = va & 0xFFFFu;
        for (size_t b = 0; b < block; ++b) at += blocks.dataBlockSizes[b];
    }
    // Written as a subtraction so that a large width cannot wrap the sum. The caller's offset is
    // touched on success alone.
    if (at > m_dataSize || width > m_dataSize - at) return false;
    offset = at;
    return true;
}

Sim_EImageStatus Sim_CResourceImage::Layout() {
    size_t size = system.End();
    // Ends are passed as 64-bit sums, because an address plus a size may exceed 32 bits:
    // 0xFFFFFFF0 + 0x20 must count as 0x100000010 and not as 0x10.
    const auto grow = [&size](uint64_t end) { size = static_cast<size_t>(std::max<uint64_t>(size, end)); };
    uint64_t blockBytes = 0;
    // Blocks lie one after the other, so their sizes add up, whereas the areas that follow only
    // raise the maximum.
    for (uint32_t block : blocks.dataBlockSizes) blockBytes += block;
    grow(blockBytes);
    const Sim_CVariableArea& v = variables;
    grow(v.lastVaLimit);
    grow(uint64_t{v.pouStatusVa} + v.pouStatusSize);
    grow(uint64_t{v.steppingInfoVa} + v.steppingInfoSize);
    // In the remaining case an address holds a block number in its upper half and is no offset;
    // taken as one it would inflate the size.
    if (format.addressBytes == 4 || blocks.dataBlockSizes.size() <= 1)
        for (const Sim_CInitValue& value : initialValues) grow(uint64_t{value.va} + WidthOf(value));
    // Refused before m_dataSize is stored, so an oversized image keeps its former size.
    if (size > SIM_MAX_MEMORY_BYTES) return Sim_EImageStatus::TooBig;
    m_dataSize = size;
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CResourceImage::ApplyInitialValues(const std::vector<Sim_CInitValue>& values,
                                                        std::vector<uint8_t>& memory) const {
    // VaToOffset checks against m_dataSize and not against this vector, so a shorter vector must
    // be turned away first.
    if (memory.size() < m_dataSize) return Sim_EImageStatus::BadTable;
    // All addresses are resolved before the first byte is written. One value outside the data
    // therefore fails the call with the memory unchanged.
    std::vector<size_t> offsets(values.size());
    for (size_t k = 0; k < values.size(); ++k)
        if (!VaToOffset(values[k].va, WidthOf(values[k]), offsets[k])) return Sim_EImageStatus::BadTable;
    for (size_t k = 0; k < values.size(); ++k) {
        const Sim_CInitValue& v = values[k];
        uint8_t* p = memory.data() + offsets[k];
        switch (v.kind) {
            case Sim_EInitKind::String:
                // The second byte is the current length. The first byte, the maximum length, is
                // left as it is, since a MaxLength value sets it.
                p[1] = static_cast<uint8_t>(v.text.size());
                std::copy(v.text.begin(), v.text.end(), p + SIM_STRING_OVERHEAD);
                break;
            case Sim_EInitKind::MaxLength:
                // Writes one byte per string, at the start of each element; the current length and
                // the characters are not touched.
                for (uint32_t e = 0; e < v.count; ++e)
                    p[static_cast<size_t>(e) * (SIM_STRING_OVERHEAD + v.value)] = static_cast<uint8_t>(v.value);
                break;
            default:
                // Numbers are stored in the target's byte order, not the host's.
                Sim_StoreValue(p, WidthOf(v), v.value, format.byteOrder);
                break;
        }
    }
    return Sim_EImageStatus::Ok;
}

std::vector<uint8_t> Sim_CResourceImage::InitialMemory() const {
    // Bytes without an initial value stay zero. If some value does not fit, nothing is applied and
    // the whole memory is zero.
    std::vector<uint8_t> memory(m_dataSize, 0);
    ApplyInitialValues(Sim_LengthsFirst(initialValues), memory);
    return memory;
}

Sim_EImageStatus Sim_DecodeConfiguration(const std::vector<uint8_t>& module, Sim_CResourceImage& image) {
    // Decoding goes into a local image, so a module that is refused leaves the caller's image as
    // it was.
    Sim_CResourceImage decoded;
    Sim_EImageStatus status = Sim_CheckModule(module.data(), module.size(), decoded.configurationHeader);
    if (status != Sim_EImageStatus::Ok) return status;
    if (decoded.configurationHeader.kind != SIM_MODULE_CONFIGURATION) return Sim_EImageStatus::BadKind;
    decoded.format.byteOrder = decoded.configurationHeader.byteOrder;
    // Bytes after the header's total size are dropped. The reader works on this copy, which is why
    // the total size can serve as the end of the last table.
    decoded.configurationModule.assign(module.begin(),
                                       module.begin() + decoded.configurationHeader.totalSize);
    status = ConfReader(decoded.configurationModule, decoded).Run();
    if (status != Sim_EImageStatus::Ok) return status;
    // POUs and option modules already in the caller's image are carried over to the new one. They
    // are moved after the last possible failure, so they cannot be lost.
    decoded.pous = std::move(image.pous);
    decoded.optionModules = std::move(image.optionModules);
    image = std::move(decoded);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_AddPouModule(const std::vector<uint8_t>& module, Sim_CResourceImage& image,
                                  int32_t expectedNumber) {
    Sim_CPouModule pou;
    const Sim_EImageStatus status = Sim_CheckModule(module.data(), module.size(), pou.header);
    if (status != Sim_EImageStatus::Ok) return status;
    // The byte order is compared with the image's, which comes from the configuration; that module
    // is therefore decoded first.
    if (pou.header.kind != SIM_MODULE_POU || pou.header.byteOrder != image.format.byteOrder)
        return Sim_EImageStatus::BadKind;
    pou.number = static_cast<int32_t>(pou.header.moduleId);
    // An expected number of 0 accepts any positive one. An ID too large for the signed type turns
    // negative in the cast and is refused here as well.
    if (pou.number <= 0 || (expectedNumber != 0 && pou.number != expectedNumber))
        return Sim_EImageStatus::MissingPou;
    pou.name = pou.header.PouName();
    pou.bytes.assign(module.begin(), module.begin() + pou.header.totalSize);
    // A module with a number already present replaces the earlier one.
    image.pous[pou.number] = std::move(pou);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_AddConstantsModule(const std::vector<uint8_t>& module, Sim_CResourceImage& image) {
    Sim_CModuleHeader header;
    Sim_EImageStatus status = Sim_CheckModule(module.data(), module.size(), header);
    if (status != Sim_EImageStatus::Ok) return status;
    // Like a POU, the module must match the byte order that the configuration gave the image.
    if (header.kind != SIM_MODULE_CONSTANTS || header.byteOrder != image.format.byteOrder)
        return Sim_EImageStatus::BadKind;
    const Sim_CByteReader in(module.data(), header.totalSize, header.byteOrder);
    // The module's directory is its first table.
    status = Sim_DecodeInitValues(in, header.dataOffset, image.format.addressBytes, image.initialValues);
    if (status != Sim_EImageStatus::Ok) return status;
    // The module's bytes are kept after its values have been decoded, without anything beyond its
    // total size.
    image.constantsModule.assign(module.begin(), module.begin() + header.totalSize);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CompleteImage(Sim_CResourceImage& image) {
    // Compares the number of POUs, not which numbers they have.
    if (image.configurationModule.empty() || image.pous.size() != image.blocks.pouCount)
        return Sim_EImageStatus::MissingPou;
    // The program entries follow the POU numbers in ascending order.
    auto pou = image.pous.begin();
    for (size_t k = 0; k < image.programs.size(); ++k) {
        Sim_CProgramEntry& entry = image.programs[k];
        // Entries beyond the last POU get their own position as number and an empty name: with
        // POUs 1 and 2, the third entry becomes number 3.
        entry.pouNumber = pou != image.pous.end() ? pou->first : static_cast<int32_t>(k + 1);
        entry.name = pou != image.pous.end() ? pou->second.name : std::string();
        if (pou != image.pous.end()) ++pou;
    }
    // Comes last because the size depends on the initial values, including those of a constants
    // module added before.
    return image.Layout();
}

Sim_EImageStatus Sim_BuildImage(const std::vector<uint8_t>& configuration,
                                const std::vector<std::vector<uint8_t>>& pouModules,
                                Sim_CResourceImage& image) {
    // Everything is built in a local image and moved out at the end, so a failure at any stage
    // leaves the caller's image alone.
    Sim_CResourceImage built;
    Sim_EImageStatus status = Sim_DecodeConfiguration(configuration, built);
    // The status is part of the loop's condition, so the first refused module ends the loop and
    // its status is returned.
    for (size_t k = 0; status == Sim_EImageStatus::Ok && k < pouModules.size(); ++k)
        status = Sim_AddPouModule(pouModules[k], built);
    if (status == Sim_EImageStatus::Ok) status = Sim_CompleteImage(built);
    if (status == Sim_EImageStatus::Ok) image = std::move(built);
    return status;
}
