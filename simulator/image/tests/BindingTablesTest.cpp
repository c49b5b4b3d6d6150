// Binding tables typed by hand as the build lays them out for a 32-bit
// target: one driver "LOCALNET" whose production table exports one group
// (error variable at 2100, a DINT at 2000) and whose consumption table
// imports one group of resource 1 (error variable at 2104, a DINT at 2200
// with the default value 7).
#include "simulator/image/Sim_BindingTables.h"
#include "simulator/image/tests/SimImageTestSupport.h"

namespace binding_tables_test {

using sim_image_test::Block;

struct Layout {
    bool legacy = false;          // no table versions, no group IDs
    uint32_t producedSize = 4;    // the size the produced variable claims
    uint32_t consumedAt = 0;      // the consumed variable's place in the producer's buffer
    int32_t groupVariablesShift = 0;  // moves the consumed group's variable offset
    bool nameEnds = true;         // the driver name has its NUL
};

std::vector<uint8_t> Table(const Layout& l = {}) {
    Block b;
    b.U16(1).U16(4);
    const uint32_t production = 28;
    const uint32_t productionSize = l.legacy ? 64 : 72;
    const uint32_t consumption = production + productionSize;
    b.U32(16).U32(production).U32(consumption);
    if (l.nameEnds) {
        b.Text("LOCALNET").Pad(4);
    } else {
        // The name runs to the end of the bytes.
        for (int i = 0; i < 12; ++i) b.U8('N');
        return b.bytes;
    }
    // The production table.
    const uint32_t pHeader = l.legacy ? 20 : 24, pEntry = l.legacy ? 24 : 28;
    b.U16(1).U16(pHeader).U32(pHeader + pEntry).U32(0).U32(1).U32(4);
    if (!l.legacy) b.U32(1);
    b.U32(2100).U32(0xABCD).U32(1).U32(4).U32(pHeader + pEntry).U32(0);
    if (!l.legacy) b.U32(9);
    b.U32(2000).U32(0).U8(3).U8(0).Pad(4).U32(l.producedSize).U32(0);
    // The consumption table.
    const uint32_t cHeader = l.legacy ? 16 : 20, cEntry = l.legacy ? 32 : 36;
    const uint32_t cVariables = cHeader + cEntry;
    b.U16(1).U16(cHeader).U32(cVariables).U32(1).U32(4);
    if (!l.legacy) b.U32(1);
    b.U16(1).Pad(4).U32(2104).U32(0xABCD).U32(1).U32(4).U32(4)
        .U32(static_cast<uint32_t>(static_cast<int32_t>(cVariables) + l.groupVariablesShift)).U32(0);
    if (!l.legacy) b.U32(9);
    const uint32_t defaultAt = cVariables + 40;
    b.U32(2200).U32(l.consumedAt).U8(3).U8(1).Pad(4).U32(4).U16(0).Pad(4).U32(l.consumedAt).U32(0).U32(0).U32(0)
        .U32(defaultAt);
    b.U32(7);
    return b.bytes;
}

TEST(BindingTablesTest, TheProducedAndConsumedGroupsAreDecoded) {
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "without versions" : "with versions");
        Layout layout;
        layout.legacy = legacy;
        Sim_CBindingTables tables;
        std::string problem;
        ASSERT_EQ(Sim_DecodeBindingTables(Table(layout), 4, Sim_EByteOrder::HighFirst, tables, problem),
                  Sim_EImageStatus::Ok)
            << problem;
        ASSERT_EQ(tables.drivers.size(), 1u);
        const Sim_CBindingDriver& d = tables.drivers[0];
        EXPECT_EQ(d.name, "LOCALNET");
        ASSERT_EQ(d.produced.size(), 1u);
        const Sim_CProducedGroup& p = d.produced[0];
        EXPECT_EQ(p.errorVa, 2100u);
        EXPECT_EQ(p.crc, 0xABCDu);
        EXPECT_EQ(p.dataSize, 4u);
        EXPECT_EQ(p.groupId, legacy ? 0u : 9u);
        ASSERT_EQ(p.variables.size(), 1u);
        EXPECT_EQ(p.variables[0].va, 2000u);
        EXPECT_EQ(p.variables[0].size, 4u);
        ASSERT_EQ(d.consumed.size(), 1u);
        const Sim_CConsumedGroup& c = d.consumed[0];
        EXPECT_EQ(c.producer, 1);
        EXPECT_EQ(c.errorVa, 2104u);
        EXPECT_EQ(c.bufferSize, 4u);
        EXPECT_EQ(c.groupId, legacy ? 0u : 9u);
        ASSERT_EQ(c.variables.size(), 1u);
        EXPECT_EQ(c.variables[0].va, 2200u);
        EXPECT_EQ(c.variables[0].position, 0u);
        EXPECT_EQ(c.variables[0].defaultValue, (std::vector<uint8_t>{0, 0, 0, 7}));
    }

    // No table: nothing is exchanged.
    Sim_CBindingTables tables;
    std::string problem;
    EXPECT_EQ(Sim_DecodeBindingTables({}, 4, Sim_EByteOrder::HighFirst, tables, problem), Sim_EImageStatus::Ok);
    EXPECT_TRUE(tables.Empty());
}

TEST(BindingTablesTest, AMalformedTableIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const auto with = [](auto change) {
        Layout layout;
        change(layout);
        return Table(layout);
    };
    const Case cases[] = {
        {"a produced variable larger than its group", with([](Layout& l) { l.producedSize = 8; }),
         "produced variable 0 leaves its group's buffer"},
        {"a consumed variable beyond the producer's buffer", with([](Layout& l) { l.consumedAt = 2; }),
         "consumed variable 0 leaves its producer's buffer"},
        {"a group's variables elsewhere", with([](Layout& l) { l.groupVariablesShift = -8; }),
         "the variables of consumed group 0 are out of place"},
        {"a driver name without its end", with([](Layout& l) { l.nameEnds = false; }),
         "the name of driver 0 leaves the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim_CBindingTables tables;
        std::string problem;
        EXPECT_EQ(Sim_DecodeBindingTables(c.bytes, 4, Sim_EByteOrder::HighFirst, tables, problem),
                  Sim_EImageStatus::BadTable);
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        EXPECT_TRUE(tables.Empty());
    }

    // Cut anywhere, the table is refused and nothing past its end is read.
    const std::vector<uint8_t> whole = Table();
    for (size_t size = 1; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        Sim_CBindingTables tables;
        std::string problem;
        EXPECT_EQ(Sim_DecodeBindingTables(cut, 4, Sim_EByteOrder::HighFirst, tables, problem),
                  Sim_EImageStatus::BadTable);
        EXPECT_FALSE(problem.empty());
    }
}

}  // namespace binding_tables_test
