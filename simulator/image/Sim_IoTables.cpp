/*
 * Decodes the I/O table bytes of a resource into lists of simple devices and channels. Decode
 * reads the sub-table addresses from the header, Start turns an address in the module into an
 * offset in the bytes, and Devices and Channels each read a short head, then their entries from
 * the offset given there. Every field goes through IoReader's Field, which also checks that the
 * cursor has not left the bytes. Fields that the result has no place for are still read, as the
 * position of the next one depends on them.
 */
#include "simulator/image/Sim_IoTables.h"

#include <algorithm>

namespace {

// The simulator target's alignment of every table and the largest
// alignment of a value.
constexpr size_t kAlignNumber = 4;

class IoReader {
public:
    IoReader(const std::vector<uint8_t>& bytes, uint32_t tableAddress, size_t addressBytes,
             Sim_EByteOrder order)
        : m_in(bytes, order), m_table(tableAddress), m_address(addressBytes) {}

    // Old contents are cleared first. On BadTable the lists may already hold entries read before
    // the failure, so they count only with Ok.
    Sim_EImageStatus Decode(Sim_CIoTables& tables) {
        tables = {};
        if (m_in.Size() == 0) return Sim_EImageStatus::Ok;
        // The header: four sub-table addresses, four counts.
        Sim_CFieldCursor header(m_in, 0);
        uint32_t at[4] = {};
        for (uint32_t& address : at)
            if (!Field(header, 4, address)) return kBad;
        // Sub-tables 0 and 1 are not followed. Start leaves the offset of an absent sub-table at
        // 0, which is also the place of the header, hence the tests for address 0 before decoding.
        size_t simple = 0, channels = 0;
        if (!Start(at[2], simple) || !Start(at[3], channels)) return kBad;
        if (at[2] != 0 && !Devices(simple, tables.devices)) return kBad;
        if (at[3] != 0 && !Channels(channels, tables.channels)) return kBad;
        return Sim_EImageStatus::Ok;
    }

private:
    static constexpr Sim_EImageStatus kBad = Sim_EImageStatus::BadTable;

    bool Field(Sim_CFieldCursor& cursor, size_t width, uint32_t& value) const {
        return cursor.Field(width, std::min(width, kAlignNumber), value) &&
               cursor.End() <= m_in.Size();
    }
    // The place of a sub-table in the bytes from its address in the module.
    bool Start(uint32_t address, size_t& offset) const {
        if (address == 0) return true;
        // The first test keeps the subtraction from wrapping. With the table at 0x200, address
        // 0x240 gives offset 0x40.
        if (address < m_table || address - m_table >= m_in.Size()) return false;
        offset = address - m_table;
        return true;
    }

    bool Devices(size_t table, std::vector<Sim_CIoDevice>& devices) const {
        Sim_CFieldCursor head(m_in, table);
        uint32_t count = 0, first = 0;
        if (!Field(head, 2, count) || !Field(head, 2, first)) return false;
        // The offset counts from the sub-table's start, where the count itself lies, so 0 cannot
        // be the place of entries.
        if (count != 0 && first == 0) return false;
        Sim_CFieldCursor c(m_in, table, first);
        // The widest field of an entry sets its padding: 16 bytes with 2-byte addresses need none,
        // 18 bytes with 4-byte addresses are padded to 20.
        const size_t entryAlign = m_address == 2 ? 2 : std::min<size_t>(4, kAlignNumber);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t name = 0, oem = 0, firstVa = 0, level2 = 0, level1 = 0, number = 0;
            uint32_t isVirtual = 0, inComplex = 0, output = 0, reserved = 0;
            if (!Field(c, 2, name) || !Field(c, 2, oem) || !Field(c, m_address, firstVa) ||
                !Field(c, 2, level2) || !Field(c, 2, level1) || !Field(c, 2, number) ||
                !Field(c, 1, isVirtual) || !Field(c, 1, inComplex) || !Field(c, 1, output) ||
                !Field(c, 1, reserved))
                return false;
            c.Align(entryAlign);
            Sim_CIoDevice device;
            device.level1 = static_cast<uint16_t>(level1);
            device.level2 = static_cast<uint16_t>(level2);
            device.channels = static_cast<uint16_t>(number);
            device.isVirtual = isVirtual != 0;
            device.inComplex = inComplex != 0;
            device.output = output != 0;
            devices.push_back(device);
        }
        return true;
    }

    bool Channels(size_t table, std::vector<Sim_CIoChannel>& channels) const {
        Sim_CFieldCursor head(m_in, table);
        uint32_t count = 0, first = 0, oem = 0;
        if (!Field(head, m_address, count) || !Field(head, 2, first) || !Field(head, 4, oem))
            return false;
        if (count != 0 && first == 0) return false;
        // Every entry takes at least its three addresses and values: a count
        // beyond the bytes is refused before anything is kept.
        if (count > m_in.Size() / 8) return false;
        channels.reserve(count);
        Sim_CFieldCursor c(m_in, table, first);
        for (uint32_t i = 0; i < count; ++i) {
            Sim_CIoChannel channel;
            uint32_t level2 = 0, level1 = 0, number = 0, output = 0, conversion = 0, function = 0,
                     order = 0;
            if (!Field(c, m_address, channel.va) || !Field(c, m_address, channel.physicalVa) ||
                !Field(c, 4, channel.size) || !Field(c, 2, level2) || !Field(c, 2, level1) ||
                !Field(c, 2, number) || !Field(c, 1, output) || !Field(c, 1, conversion) ||
                !Field(c, 4, channel.multiplier) || !Field(c, 4, channel.divisor) ||
                !Field(c, 4, channel.offset) || !Field(c, 2, function) || !Field(c, 2, order))
                return false;
            c.Align(std::min<size_t>(4, kAlignNumber));
            channel.level2 = static_cast<uint16_t>(level2);
            channel.level1 = static_cast<uint16_t>(level1);
            channel.number = static_cast<uint16_t>(number);
            channel.output = output != 0;
            channel.conversion = static_cast<uint8_t>(conversion);
            channel.function = static_cast<uint16_t>(function);
            channel.order = static_cast<uint16_t>(order);
            channels.push_back(channel);
        }
        return true;
    }

    Sim_CByteReader m_in;
    uint32_t m_table;
    size_t m_address;
};

}  // namespace

Sim_EImageStatus Sim_DecodeIoTables(const std::vector<uint8_t>& bytes, uint32_t tableAddress,
                                    size_t addressBytes, Sim_EByteOrder order,
                                    Sim_CIoTables& tables) {
    return IoReader(bytes, tableAddress, addressBytes, order).Decode(tables);
}
