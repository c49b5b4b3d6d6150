// One sample resource taken from the project database through the loaders
// into its data files, each file checked record by record and read back
// with the readers the linker uses.
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/DDC_Hierarchy.h"
#include "toolchain/config/DDC_NetworkCompiler.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDC_ResourceSettings.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_IoLoading.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "toolchain/config/tests/SampleProject.h"
#include "toolchain/linker/Dri_ObjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

using namespace ddc_test;
using namespace gclb;

namespace sample_resource_files_test {

// A value, text, byte, pad or symbol reference record as a reader's item
// shows it: the tag and the value ("53:12", "23:  * Cycle timing", "50:4"
// for symbol 4); a pad is a byte of 0.
std::string Shown(const Rec& r) {
    uint32_t v = 0;
    for (size_t i = 0; i < r.payload.size() && i < 4; ++i) v |= uint32_t(r.payload[i]) << (8 * i);
    switch (r.tag) {
        case 21: return "20:0";
        case 23: return "23:" + std::string(r.payload.begin(), r.payload.end() - 1);
        default: return std::to_string(r.tag) + ":" + std::to_string(v);
    }
}
std::string Shown(const dri_CItem& item) {
    if (item.GetSymbol() != nullptr) return "50:" + std::to_string(item.GetSymbol()->GetNumber());
    switch (item.GetTag()) {
        case 20: return "20:" + std::to_string(item.GetByte());
        case 23: return "23:" + item.GetText();
        case 53: return "53:" + std::to_string(item.GetShort());
        case 54: return "54:" + std::to_string(item.GetLong());
        default: return std::to_string(item.GetTag()) + ":?";
    }
}
// The items a reader should rebuild from the records of a file's data or
// code part: one per value, text, byte and symbol reference record, and one
// per pad record unless the reader drops pads.
std::vector<std::string> ExpectedItems(const std::vector<Rec>& records, bool pads) {
    std::vector<std::string> out;
    for (const Rec& r : records)
        if (r.tag == 20 || r.tag == 23 || r.tag == 50 || r.tag == 53 || r.tag == 54 || (pads && r.tag == 21))
            out.push_back(Shown(r));
    return out;
}
std::vector<std::string> ShownItems(const dri_CItemList& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(Shown(*item));
    return out;
}

// The sample project (SampleProject.h) with the values Mode = 16#20 and
// Mask = FF of its resource parameters, and its I/O devices.
struct SampleResourceFiles : SampleProjectTest {
    SampleResourceFiles() {
        SettingsRows();
        ProjectSql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 903, '16#20'), "
                   "(1, 901, 'FF')");
        IoRows();

        // The resource's global variables, as its global symbol file gives
        // them to the I/O compiler.
        Variable("SW1", T_BOOL, 1);
        Variable("SW2", T_BOOL, 1, "TRUE");
        Variable("SPEED", T_REAL, 4);
        // A target of 16-bit addresses whose alignments are the sizes.
        target.quantum = 1, target.alignNumber = 4;
        io.SetTargetParameters(target);
        io.SetMemoryModel(model);
    }
    void Variable(const std::string& name, uint32_t type, int32_t size, const std::string& value = "") {
        cls_gclb0smb* s = symbols.NewSymbol(OBJ_V);
        s->SetCode(OBJ_V | STO_G | type | ACC_F);
        s->put_text(name);
        s->SetNumber(symbols.GetCount());
        s->SetSize(size);
        if (!value.empty()) s->put_valeur(value);
        symbols.Add(s);
    }
    std::string File(const std::string& name) const { return project_ + "/" + name; }

    TargetLayout layout;
    cls_gclb0tsy symbols{&layout, &ctx};
    dioCTargetParameters target;
    DDM_CMemoryModel model;
    dioCIOCompiler io;
};

TEST_F(SampleResourceFiles, ResourceDefinitionReadsBackAsItsValuesAndOemParameters) {
    auto server = ConnectedServer();
    ASSERT_EQ(DDC_WriteResourceDefinition(*server, 1, 1, &ctx, File("ResPar.cnf")), DDC_WRITTEN);
    EXPECT_TRUE(sink.lines.empty());
    const std::vector<Rec> expected = SampleResParRecords();
    EXPECT_EQ(ReadRecords(File("ResPar.cnf")), expected);

    // The linker reads it as a data file with OEM parameters.
    dri_CDataFileParOEM file;
    file.SetMemoryModel(&model);
    ASSERT_EQ(file.GetObjectFile(File("ResPar.cnf")), DRI_READ_OK);
    EXPECT_EQ(ShownItems(file.GetObjectList()), ExpectedItems(expected, false));
}

TEST_F(SampleResourceFiles, ModuleHeaderAndHierarchyReadBackWithTheirSymbols) {
    DhcCHeader header;
    header.SetContext(&ctx);
    header.SetClock([](std::time_t*) -> std::time_t { return 0x5F000001; });
    ASSERT_EQ(header.GenerateHeaderFile(File("Header"), "SIM16", 8, 12, 0), DDC_WRITTEN);
    const std::vector<Rec> head = {Name("RDCC_MODULE_ID"), Txt("SIM16"), V32(8), V32(0x5F000001), V32(12), V32(0),
                                   End()};
    EXPECT_EQ(ReadRecords(File("Header")), head);
    dri_CDataFile headerFile;
    ASSERT_EQ(headerFile.GetObjectFile(File("Header")), DRI_READ_OK);
    EXPECT_EQ(ShownItems(headerFile.GetObjectList()), ExpectedItems(head, true));

    // One SFC program with one child, on the 16-bit layout.
    dhyCDefHie hierarchy;
    hierarchy.SetContext(&ctx);
    hierarchy.m_lClass3Size = 4;
    ASSERT_EQ(hierarchy.GenerateHierarchyFile(File("Hierarchy"), {1, 0, 1, 1, 2}, {{"MAIN_SFC", 0}, {"CHILD", 1}},
                                              16, 3, 2),
              DDC_WRITTEN);
    auto symbol = [](uint8_t n, const std::string& name) {
        Rec r{31, {0, 0, 0, 0, n, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, n, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}};
        r.payload.insert(r.payload.end(), name.begin(), name.end());
        r.payload.push_back(0);
        return r;
    };
    const std::vector<Rec> code = {V16(1), Txt("  * number of cyclic program before SFC"),
                                   V16(0), Txt("  * number of cyclic program after SFC"),
                                   V16(1), Txt("  * number of SFC program"),
                                   V16(1), Txt("  * number of SFC child"),
                                   V16(2), Txt("  * number of function and FB"),
                                   Rec{50, {1, 0}}, V16(0), Txt("  * POU : MAIN_SFC, SFC number and level"),
                                   Rec{50, {2, 0}}, V16(1), Txt("  * POU : CHILD, SFC number and level"),
                                   V32(3), V32(2)};
    std::vector<Rec> expected = {Name("__DEFHIE"), symbol(1, "MAIN_SFC"), symbol(2, "CHILD"), BeginSymb()};
    expected.insert(expected.end(), code.begin(), code.end());
    expected.push_back(End());
    EXPECT_EQ(ReadRecords(File("Hierarchy")), expected);

    // Read back: the two SFC POUs in the symbol table, the references to
    // them in the code part between the counts and the values.
    dri_CObjectFileWithSymb file;
    file.SetMemoryModel(&model);
    ASSERT_EQ(file.GetObjectFile(File("Hierarchy")), DRI_READ_OK);
    const cls_gclb0tsy& table = *file.GetTable();
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetAt(1)->GetName(), "MAIN_SFC");
    EXPECT_EQ(table.GetAt(2)->GetName(), "CHILD");
    EXPECT_EQ(ShownItems(file.GetObjectList()), ExpectedItems(code, true));
    ASSERT_EQ(file.GetObjectList().size(), 18u);
    EXPECT_EQ(file.GetObjectList()[10]->GetSymbol(), table.GetAt(1));
    EXPECT_EQ(file.GetObjectList()[13]->GetSymbol(), table.GetAt(2));
}

// The project-wide network configuration of the sample: Resource1 (R1 of
// C1) reached over ETH, the consumer resource R2 of C2 over SER; ETH has a
// network parameter, SER a hardware parameter, each route its own.
TEST_F(SampleResourceFiles, NetworkConfigurationOfTwoNetworksReadsBackRecordByRecord) {
    DntCNetworkCompiler compiler;
    compiler.SetTargetParameters({});
    compiler.SetContext(&ctx);
    compiler.AddNetworkOemParameter(compiler.AddDriver("ETH"), "Port", "502", DOP_FORMAT_SHORT, 1);
    compiler.AddHardwareOemParameter(compiler.AddDriver("SER"), "Baud", "19200", DOP_FORMAT_LONG, 1);
    compiler.AddNetworkOemParameter(compiler.AddNetworkItem(1, 1, "ETH", nullptr, "C1", "R1", ""), "Address", "1",
                                    DOP_FORMAT_SHORT, 1);
    compiler.AddNetworkOemParameter(compiler.AddNetworkItem(2, 1, "SER", nullptr, "C2", "R2", ""), "Slave", "2",
                                    DOP_FORMAT_SHORT, 1);
    ASSERT_EQ(compiler.Generate(File("NetworkConf.rtc"), false, false), 1);
    EXPECT_TRUE(sink.lines.empty());

    // Layout. Driver table: head 4, two entries of 20 -> 44; "ETH" 44, "SER"
    // 48 -> 52; ETH's block (Port, 2) at 52 and its gap of 2 to A32 -> 56;
    // SER's hardware block (Baud, 4) at 56 -> 60. __MAIN is 8, so
    // __CONF_INFO is at 8 and __ROUTING_TABLE at 8 + 60 = 68. Routing
    // table: head 4, two entries of 24 -> 52; "ETH" 52, "SER" 56, "C1" 60,
    // "C2" 63, "R1" 66, "R2" 69 -> 72; the blocks (2 and a gap of 2) at 72
    // and 76.
    auto txt = [](const std::string& s) { return Txt(s); };
    auto oem = [](const std::string& name, const std::string& value) {
        return Txt(" * OEM parameter : " + name + " ; Value : " + value);
    };
    auto driver = [&](uint32_t name, uint32_t net, uint32_t hw, uint32_t netSize, uint32_t hwSize) {
        return std::vector<Rec>{V32(name), txt("  * Offset -> driver name"),
                                V32(net), txt("  * Offset -> OEM parameters for network"),
                                V32(hw), txt("  * Offset -> OEM parameters for hardware configuration"),
                                V32(netSize), txt("  * Size of OEM parameters for network"),
                                V32(hwSize), txt("  * Size of OEM parameters for hardware configuration")};
    };
    auto route = [&](uint16_t id, uint32_t driverName, uint32_t block, uint32_t conf, uint32_t res) {
        return std::vector<Rec>{V16(id), txt("  * Identifier of the resource"),
                                V16(1), txt("  * Localization"),
                                V32(driverName), txt("  * Offset -> driver name"),
                                V32(block), txt("  * Offset -> OEM parameters"),
                                V32(2), txt("  * Size of OEM parameters"),
                                V32(conf), txt("  * Offset -> configuration name"),
                                V32(res), txt("  * Offset -> resource name")};
    };
    std::vector<Rec> code = {txt("****** __MAIN ******"), V32(8), txt("  * Address of __CONF_INFO"),
                             V32(68), txt("  * Address of __ROUTING_TABLE"),
                             txt("****** __CONF_INFO ******"), V16(2), txt("  * Number of driver"),
                             V16(4), txt("  * Offset to the description")};
    auto add = [&](const std::vector<Rec>& more) { code.insert(code.end(), more.begin(), more.end()); };
    add(driver(44, 52, 0, 2, 0));
    add(driver(48, 0, 56, 0, 4));
    add({txt("ETH"), txt("  * Driver name : ETH"), txt("SER"), txt("  * Driver name : SER"),
         V16(502), oem("Port", "502"), Pad(), Pad(), txt(" "),
         V32(19200), oem("Baud", "19200"),
         txt("****** __ROUTING_TABLE ******"), V16(2), txt("  * Number of routing table entries"),
         V16(4), txt("  * Offset to the description")});
    add(route(1, 52, 72, 60, 66));
    add(route(2, 56, 76, 63, 69));
    add({txt("ETH"), txt("  * Name of the driver to use : ETH"), txt("SER"), txt("  * Name of the driver to use : SER"),
         txt("C1"), txt("  * Configuration name : C1"), txt("C2"), txt("  * Configuration name : C2"),
         txt("R1"), txt("  * Resource name : R1"), txt("R2"), txt("  * Resource name : R2"),
         V16(1), oem("Address", "1"), Pad(), Pad(), txt(" "),
         V16(2), oem("Slave", "2"), Pad(), Pad(), txt(" "),
         B(0)});
    std::vector<Rec> expected = {Name("Network Configuration"), BeginSymb()};
    expected.insert(expected.end(), code.begin(), code.end());
    expected.push_back(End());
    EXPECT_EQ(ReadRecords(File("NetworkConf.rtc")), expected);

    // The linker reads it as a file with one (empty) symbol part.
    dri_CObjectFileWithSymb file;
    file.SetMemoryModel(&model);
    ASSERT_EQ(file.GetObjectFile(File("NetworkConf.rtc")), DRI_READ_OK);
    EXPECT_EQ(file.GetTable()->GetCount(), 0);
    EXPECT_EQ(ShownItems(file.GetObjectList()), ExpectedItems(code, true));
}

TEST_F(SampleResourceFiles, IoFileFromTheDatabaseReadsBackAsItsSymbolsAndLinks) {
    auto server = ConnectedServer();
    ASSERT_EQ(DIO_LoadDevices(*server, 1, &ctx, io), DIO_OK);
    io.ResolveChannels(symbols);
    ASSERT_EQ(DIO_GenerateIoFile(io, &symbols, &ctx, File("IO")), 0);
    EXPECT_TRUE(sink.lines.empty());

    // The symbol part: each channel variable and its physical twin, with the
    // global variable records of the resource's 16-bit layout.
    const std::vector<Rec> records = ReadRecords(File("IO"));
    const std::vector<Rec> head = {Name("IO"), Rec{14, {}},
                                   Global(1, 1, 0, 6, "SW1"), Global(1, 1, 1, 6, "__PHY_SW1"),
                                   Global(1, 1, 2, 6, "SW2", "TRUE"), Global(1, 1, 3, 6, "__PHY_SW2"),
                                   Global(4, 4, 4, 7, "SPEED"), Global(4, 4, 5, 7, "__PHY_SPEED"),
                                   Rec{16, {}}, BeginSymb()};
    ASSERT_GT(records.size(), head.size());
    EXPECT_EQ(std::vector<Rec>(records.begin(), records.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(records.back(), End());

    dri_CObjectFileWithManyTAndL file;
    file.SetMemoryModel(&model);
    ASSERT_EQ(file.GetObjectFile(File("IO")), DRI_READ_OK);
    const char* names[] = {"SW1", "__PHY_SW1", "SW2", "__PHY_SW2", "SPEED", "__PHY_SPEED"};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        const cls_gclb0smb* s = file.GetSymbol(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetName(), names[i]);
        EXPECT_EQ(s->GetSize(), i < 4 ? 1 : 4);
    }
    ASSERT_NE(file.GetSymbol(2)->get_valeur(), nullptr);
    EXPECT_EQ(*file.GetSymbol(2)->get_valeur(), "TRUE");

    const auto begin = std::find(records.begin(), records.end(), BeginSymb());
    const auto links = std::find(begin, records.end(), Rec{13, {}});
    ASSERT_NE(links, records.end());
    EXPECT_EQ(ShownItems(*file.GetLinkList()), ExpectedItems(std::vector<Rec>(begin, links), true));
    // The channel links name the variables in the order the file gives them:
    // per slot the variables of its channels, then their physical twins.
    std::vector<std::string> linked;
    for (const auto& item : *file.GetLinkList())
        if (item->GetSymbol() != nullptr) linked.push_back(item->GetSymbol()->GetName());
    EXPECT_EQ(linked, (std::vector<std::string>{"SW1", "SW2", "SPEED", "__PHY_SW1", "__PHY_SW2", "__PHY_SPEED"}));

    // The tables after the links read back record by record; the first
    // value is the address of the driver table, right after __DEFIO's four
    // addresses and four counts.
    const std::vector<std::string> data = ShownItems(file.GetObjectList());
    EXPECT_EQ(data, ExpectedItems(std::vector<Rec>(links + 1, records.end()), true));
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0], "23:****** __DEFIO ******");
    EXPECT_EQ(data[1], "54:24");
}

}  // namespace sample_resource_files_test
