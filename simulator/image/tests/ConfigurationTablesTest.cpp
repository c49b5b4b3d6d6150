// A hand-made configuration module holding what the sample project's build
// leaves empty: standard and user functions, function block classes of the
// three kinds with their instances, an SFC POU in the hierarchy, a
// retained block and a string initial value in a 32-bit image.
#include "simulator/image/tests/SimImageTestSupport.h"

namespace configuration_tables_test {

using namespace sim_image_test;

// The module's tables in the build's order; "__MAIN" gets their addresses.
std::vector<uint8_t> ConfigurationModule() {
    const size_t header = HeaderSize("RES", "RESCONF_MODULE");
    std::vector<Block> tables(14);
    Block& blocks = tables[1];  // "__RES_BLKS_ALLOC"
    blocks.U16(1).U16(1).U16(8).U16(20).U32(0).U32(100).U32(0).U32(4096).U32(0);
    Block& res = tables[2];  // "__DEFRES"
    res.U16(1).U16(0).U16(20).U16(3).U16(4).U16(16).U32(500).U8('A').U8('B').Pad(4);
    Block& usf = tables[3];  // "__DEFUSF": standard 3 and 7, user functions 1 and 2
    usf.U16(2).U16(2).U16(8).U16(14).U16(3).U16(7).U16(0).U16(1).U16(26).U16(2).U16(30).U16(0).U16(0);
    usf.Text("UF1").Text("UF2").Pad(4);
    Block& fbl = tables[4];  // "__DEFFBL"
    fbl.U16(1).U16(1).U16(12).U16(28).U16(1).U16(52);
    fbl.U16(4).U16(2).U32(76).U32(0).U32(0);                  // standard class 4, two instances
    fbl.U32(96).U16(9).U16(1).U32(84).U32(0).U32(0).U32(0);   // user class 9 "MYFB"
    fbl.U16(2).U16(10).U16(1).U16(1).U32(88).U32(0).U32(0).U32(0);  // SFC class 2, an ECC
    fbl.U32(1200).U32(1210).U32(1220).U32(1230).U32(0).Text("MYFB").Pad(4);
    tables[5].U16(0).U16(4).U16(0).U16(0);  // "__DEFFCNV"
    Block& var = tables[6];  // "__DEFVAR"
    for (uint32_t v : {1024u, 8192u, 1500u, 1600u, 2u, 1u, 3u, 2000u, 2016u, 16u, 8u, 0u, 0u, 0u, 0u}) var.U32(v);
    // "__INITVAR" (tables[7]) is filled below; the STRING table, then the
    // maximum lengths.
    tables[8].U32(1300).U8(2).Pad(4).U32(0).U8(0).Pad(4).U8('h').U8('i').U8(0).Pad(4);
    tables[9].U32(1400).U32(2).U8(5).Pad(4).U32(0).U32(0).U8(0).Pad(4);
    Block& retain = tables[10];  // "__RETAIN"
    retain.U32(0xABCD);
    std::string description = "RAM";
    description.resize(128, '\0');
    retain.bytes.insert(retain.bytes.end(), description.begin(), description.end());
    retain.U32(1).U16(140).Pad(4).U32(0).U32(1100).U32(8).U32(0).U32(0).U32(0);
    tables[11].U16(0).U16(4);  // "__KVB"
    tables[12].U16(1).U16(0).U16(1).U16(0).U16(0).U16(12).U32(1500).U16(1).Pad(4).U32(0).U16(0).Pad(4);  // "__DEFHIE"
    tables[13].U16(1).U16(0).U16(3).U16(1).U16(0).U16(0);  // "__DEFPROG"

    std::vector<uint32_t> at(tables.size());
    tables[0].bytes.resize(48);  // "__MAIN"
    tables[7].bytes.resize(92);
    uint32_t address = static_cast<uint32_t>(header);
    for (size_t k = 0; k < tables.size(); ++k) {
        tables[k].Pad(4);
        at[k] = address;
        address += static_cast<uint32_t>(tables[k].Size());
    }
    Block main, init;
    // Table order of "__MAIN": blocks, res, usf, fbl, fcnv, var, initvar,
    // kvb, io (none), hie, prog, retain.
    for (size_t k : {1, 2, 3, 4, 5, 6, 7, 11}) main.U32(at[k]);
    main.U32(0).U32(at[12]).U32(at[13]).U32(at[10]);
    tables[0] = main;
    for (size_t field = 0; field < 23; ++field) {
        const uint32_t values[23] = {0, 0, 0, at[8], at[9], 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
        init.U32(values[field]);
    }
    tables[7] = init;
    std::vector<uint8_t> data;
    for (const Block& table : tables) data.insert(data.end(), table.bytes.begin(), table.bytes.end());
    return Module("RESCONF_MODULE", data, 4, "RES");
}

TEST(ConfigurationTablesTest, EveryTableOfAHandMadeModuleIsDecoded) {
    const std::vector<uint8_t> pou = Module("POU_MAIN", std::vector<uint8_t>(16, 1), 1, "RES");
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_BuildImage(ConfigurationModule(), {pou}, image), Sim_EImageStatus::Ok);
    EXPECT_EQ(image.format.addressBytes, 4u);
    EXPECT_EQ(image.blocks.pouSizes, std::vector<uint32_t>{100});
    EXPECT_EQ(image.blocks.dataBlockSizes, std::vector<uint32_t>{4096});
    EXPECT_EQ(image.settings.cycleTiming, 20);
    EXPECT_EQ(image.settings.sfcGainFactor, 3);
    EXPECT_EQ(image.settings.onLineMemory, 500u);
    EXPECT_EQ(image.settings.oemParameters, (std::vector<uint8_t>{'A', 'B', 0, 0}));

    EXPECT_EQ(image.functions.standard, (std::vector<uint16_t>{3, 7}));
    ASSERT_EQ(image.functions.user.size(), 2u);
    EXPECT_EQ(image.functions.user[1].number, 2);
    EXPECT_EQ(image.functions.user[1].name, "UF2");

    ASSERT_EQ(image.classes.standard.size(), 1u);
    EXPECT_EQ(image.classes.standard[0].number, 4);
    EXPECT_EQ(image.classes.standard[0].instances, (std::vector<uint32_t>{1200, 1210}));
    ASSERT_EQ(image.classes.user.size(), 1u);
    EXPECT_EQ(image.classes.user[0].name, "MYFB");
    EXPECT_EQ(image.classes.user[0].instances, std::vector<uint32_t>{1220});
    ASSERT_EQ(image.classes.sfc.size(), 1u);
    EXPECT_EQ(image.classes.sfc[0].dynamicEvolutionFactor, 10);
    EXPECT_TRUE(image.classes.sfc[0].isEcc);
    EXPECT_EQ(image.classes.sfc[0].instances, std::vector<uint32_t>{1230});

    EXPECT_EQ(image.variables.stepsVa, 1500u);
    EXPECT_EQ(image.variables.callStackDepth, 3u);
    EXPECT_EQ(image.variables.steppingInfoVa, 2016u);
    EXPECT_EQ(image.hierarchy.sfcPrograms, 1);
    ASSERT_EQ(image.hierarchy.sfcPous.size(), 1u);
    EXPECT_EQ(image.hierarchy.sfcPous[0].va, 1500u);
    ASSERT_EQ(image.programs.size(), 2u);
    EXPECT_EQ(image.programs[1].kind, 3);
    EXPECT_EQ(image.programs[0].pouNumber, 1);
    EXPECT_EQ(image.programs[0].name, "MAIN");
    EXPECT_EQ(image.programs[1].pouNumber, 2);  // no module of that rank
    EXPECT_EQ(image.retain.crc, 0xABCDu);
    EXPECT_EQ(image.retain.description, "RAM");
    ASSERT_EQ(image.retain.blocks.size(), 1u);
    EXPECT_EQ(image.retain.blocks[0].va, 1100u);
    EXPECT_EQ(image.retain.blocks[0].bytes, 8u);
    EXPECT_EQ(image.io.address, 0u);

    // The memory: both STRINGs of the array get their maximum length, the
    // first its value.
    EXPECT_EQ(image.DataSize(), 8192u);
    const std::vector<uint8_t> memory = image.InitialMemory();
    EXPECT_EQ(memory[1400], 5);
    EXPECT_EQ(memory[1408], 5);
    EXPECT_EQ(memory[1301], 2);
    EXPECT_EQ(memory[1303], 'h');
    EXPECT_EQ(memory[1304], 'i');
}

TEST(ConfigurationTablesTest, AnEntryListRunningOutOfItsTableIsRefused) {
    std::vector<uint8_t> module = ConfigurationModule();
    Sim_CModuleHeader header;
    ASSERT_EQ(Sim_DecodeModuleHeader(module.data(), module.size(), header), Sim_EImageStatus::Ok);
    Sim_CByteReader in(module, header.byteOrder);
    // Lists longer than their tables: standard classes, user functions'
    // names, retained blocks.
    const struct {
        Sim_EConfTable table;
        size_t field;
        uint32_t value;
        size_t width;
    } cases[] = {{SIM_TABLE_DEFFBL, 0, 500, 2}, {SIM_TABLE_DEFUSF, 16, 900, 2}, {SIM_TABLE_RETAIN, 132, 100, 4}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = module;
        uint32_t table = 0;
        ASSERT_TRUE(in.U32(header.dataOffset + 4 * c.table, table));
        Sim_StoreValue(bytes.data() + table + c.field, c.width, c.value, header.byteOrder);
        FixCheckSum(bytes);
        Sim_CResourceImage image;
        EXPECT_EQ(Sim_DecodeConfiguration(bytes, image), Sim_EImageStatus::BadTable) << c.table;
    }
}

}  // namespace configuration_tables_test
