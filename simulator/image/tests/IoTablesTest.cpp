// The I/O tables typed by hand as the build lays them out for a 32-bit
// target: one BOOL input device at level-1 index 3 whose channel 2 is wired
// to the variable at VA 1024 (its physical twin at 1040), the table placed
// at 1000 in its configuration module.
#include "simulator/image/Sim_IoTables.h"
#include "simulator/image/tests/SimImageTestSupport.h"

namespace io_tables_test {

using sim_image_test::Block;

constexpr uint32_t kTable = 1000;

// `channelCount`: the count the channel table gives (one entry follows);
// `chanAt`: the channel table's address in the module.
std::vector<uint8_t> Tables(uint32_t channelCount = 1, uint32_t chanAt = kTable + 52) {
    Block b;
    // "__DEFIO": the sub-table addresses (no complex device), then the
    // counts: no virtual driver, one level-1 device, one input, no output.
    b.U32(kTable + 24).U32(0).U32(kTable + 28).U32(chanAt).U16(0).U16(1).U16(1).U16(0);
    b.U16(0).U16(0);  // "__DEFIO_DRV", not read
    // "__DEFIO_SPLDVC": one device, its entry at 4.
    b.U16(1).U16(4);
    b.U16(0).U16(0).U32(1024).U16(0).U16(3).U16(1).U8(0).U8(0).U8(0).U8(0).Pad(4);
    // "__DEFIO_CHAN" (at 52): the count, the entries at 12, no OEM table.
    b.U32(channelCount).U16(12).Pad(4).U32(0);
    b.U32(1024).U32(1040).U32(1).U16(0).U16(3).U16(2).U8(0).U8(0).U32(1).U32(1).U32(0).U16(0).U16(
        7);
    return b.bytes;
}

TEST(IoTablesTest, TheDeviceAndItsWiredChannelAreDecoded) {
    Sim_CIoTables io;
    ASSERT_EQ(Sim_DecodeIoTables(Tables(), kTable, 4, Sim_EByteOrder::HighFirst, io),
              Sim_EImageStatus::Ok);
    ASSERT_EQ(io.devices.size(), 1u);
    EXPECT_EQ(io.devices[0].level1, 3);
    EXPECT_EQ(io.devices[0].level2, 0);
    EXPECT_EQ(io.devices[0].channels, 1);
    EXPECT_FALSE(io.devices[0].output);
    ASSERT_EQ(io.channels.size(), 1u);
    const Sim_CIoChannel& c = io.channels[0];
    EXPECT_EQ(c.va, 1024u);
    EXPECT_EQ(c.physicalVa, 1040u);
    EXPECT_EQ(c.size, 1u);
    EXPECT_EQ(c.level1, 3);
    EXPECT_EQ(c.number, 2);
    EXPECT_FALSE(c.output);
    EXPECT_EQ(c.multiplier, 1u);
    EXPECT_EQ(c.divisor, 1u);
    EXPECT_EQ(c.order, 7);

    // No I/O table: nothing to scan.
    EXPECT_EQ(Sim_DecodeIoTables({}, 0, 4, Sim_EByteOrder::HighFirst, io), Sim_EImageStatus::Ok);
    EXPECT_TRUE(io.channels.empty());
}

TEST(IoTablesTest, ATableLeavingItsBytesIsRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = Tables();
    cut.resize(cut.size() - 2);
    const Case cases[] = {
        {"a second channel announced", Tables(2)},
        {"the last entry cut", cut},
        {"the channel table beyond the bytes", Tables(1, kTable + 200)},
        {"the channel table before the table", Tables(1, kTable - 4)},
        {"a count no entry list can hold", Tables(0x40000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim_CIoTables io;
        EXPECT_EQ(Sim_DecodeIoTables(c.bytes, kTable, 4, Sim_EByteOrder::HighFirst, io),
                  Sim_EImageStatus::BadTable);
    }
}

}  // namespace io_tables_test
