// The module generators of the POU code, download order and network
// configuration modules, the device split of the I/O data, and the module
// files they write (2-byte shorts, 4-byte longs, 1-byte characters, maximum
// alignment 4).
#include <algorithm>
#include <filesystem>
#include <functional>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_DwlOrder.h"
#include "toolchain/image/Dxi_ExecCode.h"
#include "toolchain/image/Dxi_ExecPou.h"
#include "toolchain/image/Dxi_KeptTables.h"
#include "toolchain/image/Dxi_ModuleId.h"
#include "toolchain/image/Dxi_NetworkConf.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_Header.h"

namespace module_generators_test {

using namespace image_test;
namespace fs = std::filesystem;

std::unique_ptr<dri_CItem> Code(uint32_t code) { return std::make_unique<dri_CItemCode>(code, 2); }

// Byte offsets of header fields: the module ID parameter and the total size.
constexpr size_t kModuleIdAt = 28;
constexpr size_t kTotalSizeAt = 32;

Bytes BytesOf(const dxi_CTableList& tables, size_t from, size_t to) {
    Bytes bytes;
    for (size_t k = from; k < to; ++k)
        bytes.insert(bytes.end(), tables[k]->GetBytes().begin(), tables[k]->GetBytes().end());
    return bytes;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A resource folder ".../R1" in the temp folder, the header values of its
// image and the current memory model.
class ModuleGeneratorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / "dxi_generators";
        fs::remove_all(root);
        folder = (root / "R1").string();
        fs::create_directories(folder);
        dxi_CHeader::SetIdentity("T", 1, 0, 0, "R1");
    }
    void TearDown() override {
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
        dxi_CModuleHeader::SetResourceCheckSum(0);
        fs::remove_all(root);
    }
    std::string In(const std::string& name) const { return (fs::path(folder) / name).string(); }
    static void Stale(const std::string& path) { std::ofstream(path) << "old"; }

    // A POU object file with its code and, when asked, links and steps.
    dri_CPouFile* AddPou(const std::string& name, int32_t number, bool links, bool steps,
                         size_t codes = 3) {
        auto pou = std::make_unique<dri_CPouFile>();
        pou->SetName(name);
        pou->SetPouNumber(number);
        for (size_t k = 0; k < codes; ++k) pou->GetObjectList().push_back(Code(1 + k));
        if (links) *pou->GetLinkList() = List(Short(1), Short(2));
        if (steps) *pou->GetEndList() = List(Short(0), Short(0), Short(0), Short(1));
        pous.push_back(std::move(pou));
        return pous.back().get();
    }
    std::vector<Dri_CObjectFile*> PouList() const {
        std::vector<Dri_CObjectFile*> list;
        for (const auto& pou : pous) list.push_back(pou.get());
        return list;
    }

    ModelScope scope;
    fs::path root;
    std::string folder;
    std::vector<std::unique_ptr<dri_CPouFile>> pous;
};

TEST_F(ModuleGeneratorsTest, ModuleFilesAreNamedAfterTheResourceFolder) {
    struct Case {
        const char* suffix;
        const char* extension;
        const char* module;
        const char* listing;
    };
    for (const Case& c : {Case{"_Pou_MAIN", "xtc", "R1_Pou_MAIN.xtc", "R1_Pou_MAIN.ttc"},
                          Case{"_DwlOrder", "xtc", "R1_DwlOrder.xtc", "R1_DwlOrder.ttc"},
                          Case{"_Conf", "xws", "R1_Conf.xws", "R1_Conf.tws"}}) {
        EXPECT_EQ(dxi_CModuleGenerator::ModuleFileName(folder, c.suffix, c.extension),
                  In(c.module));
        EXPECT_EQ(dxi_CModuleGenerator::ListingFileName(folder, c.suffix, c.extension),
                  In(c.listing));
    }
    // A POU name cannot lead the file out of the resource folder.
    EXPECT_EQ(dxi_CModuleGenerator::ModuleFileName(folder, "_Pou_/../X", "xtc"), "");
    EXPECT_EQ(dxi_CModuleGenerator::ModuleFileName("", "_Pou_MAIN", "xtc"), "");
    // A separator behind the folder's last name; a folder of separators only.
    EXPECT_EQ(dxi_CModuleGenerator::ModuleFileName(folder + "/", "_Pou_MAIN", "xtc"),
              In("R1_Pou_MAIN.xtc"));
    EXPECT_EQ(dxi_CModuleGenerator::ModuleFileName("//", "_Pou_MAIN", "xtc"), "");
}

TEST_F(ModuleGeneratorsTest, APouModuleFileHoldsHeaderMainLinkCodeAndStepping) {
    AddPou("MAIN", 3, true, true);
    AddPou("SUB", 4, false, false);
    dxi_CExecPou generator;
    generator.SetPouList(PouList());
    ASSERT_EQ(generator.Generate(1000), 0);
    const dxi_CTableList& tables = generator.GetTables();
    ASSERT_EQ(Kinds(tables), (std::vector<uint8_t>{29, 32, 26, 27, 52, 29, 32, 27}));

    EXPECT_EQ(generator._CreatePOUs(folder, "xtc", DXI_WITH_LISTING, 2), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(In("R1_Pou_MAIN.xtc")), BytesOf(tables, 0, 5));
    EXPECT_EQ(ReadBytes(In("R1_Pou_SUB.xtc")), BytesOf(tables, 5, 8));
    const std::string listing = ReadText(In("R1_Pou_MAIN.ttc"));
    for (const char* title :
         {"__RDCC_MODULE_ID", "__MAIN", "__MAIN_LINK", "__MAIN_CODE", "__MAIN_STEPPING"})
        EXPECT_TRUE(Holds(listing, title)) << title;
    EXPECT_FALSE(Holds(listing, "__SUB_CODE"));
    EXPECT_TRUE(fs::exists(In("R1_Pou_SUB.ttc")));

    // The POU number is the module ID; the check-sum text holds both
    // modules' check sums in lower-case hex.
    const Bytes main = tables[0]->GetBytes();
    EXPECT_EQ(LongAt(main, kModuleIdAt), 3u);
    char text[32];
    std::snprintf(text, sizeof text, "%x%x", dxi_CModuleCheckSum(tables, tables[1].get()).Compute(),
                  dxi_CModuleCheckSum(tables, tables[6].get()).Compute());
    EXPECT_EQ(generator.GetCheckSumText(), text);
}

TEST_F(ModuleGeneratorsTest, OnlyTheGivenNumberOfPouModulesIsWritten) {
    AddPou("MAIN", 3, false, false);
    AddPou("SUB", 4, false, false);
    dxi_CExecPou generator;
    generator.SetPouList(PouList());
    ASSERT_EQ(generator.Generate(1000), 0);
    EXPECT_EQ(generator._CreatePOUs(folder, "xtc", DXI_NO_LISTING, 1), DXI_FILE_WRITTEN);
    EXPECT_TRUE(fs::exists(In("R1_Pou_MAIN.xtc")));
    EXPECT_FALSE(fs::exists(In("R1_Pou_MAIN.ttc")));
    EXPECT_FALSE(fs::exists(In("R1_Pou_SUB.xtc")));
}

// The POU modules go into their folder one by one: a module that cannot be
// created (a folder under its part's name) or cannot take its name (a
// folder under it) fails alone and leaves neither its part nor a file of
// an earlier build under its name; an empty folder in the way goes as a
// file would, one holding a file stays. Its neighbours are written whole,
// with their check sums in the text.
TEST_F(ModuleGeneratorsTest, APouModuleThatCannotBeWrittenFailsAloneAndLeavesNothing) {
    struct Case {
        const char* blocked;  // what a folder stands under: the part or the module
        bool holdsFile;       // the folder holds a file
    };
    const std::string trace = " dxi_CExecCode::_CreatePOUs 2 ; File could not be created";
    const std::string module = In("R1_Pou_B.xtc"), part = module + ".part";
    for (const Case& c :
         {Case{".part", false}, Case{".part", true}, Case{"", false}, Case{"", true}}) {
        const std::string blocked = module + c.blocked;
        const std::string other = blocked == part ? module : part;
        SCOPED_TRACE(blocked + (c.holdsFile ? " holding a file" : " empty"));
        pous.clear();
        AddPou("A", 3, true, false);
        AddPou("B", 4, false, false);
        AddPou("C", 5, false, true);
        dxi_CExecPou generator;
        generator.SetPouList(PouList());
        ASSERT_EQ(generator.Generate(1000), 0);
        const dxi_CTableList& tables = generator.GetTables();
        ASSERT_EQ(Kinds(tables),
                  (std::vector<uint8_t>{29, 32, 26, 27, 29, 32, 27, 29, 32, 27, 52}));
        for (const char* name : {"R1_Pou_A.xtc", "R1_Pou_C.xtc"}) Stale(In(name));
        if (other == module) Stale(module);
        fs::create_directory(blocked);
        if (c.holdsFile) Stale(blocked + "/kept");

        TraceCapture captured("pou_modules_trace.txt");
        EXPECT_EQ(generator._CreatePOUs(folder, "xtc", DXI_NO_LISTING, 3), DXI_MODULE_NOT_WRITTEN);
        EXPECT_TRUE(Holds(captured.Text(), trace));
        EXPECT_EQ(ReadBytes(In("R1_Pou_A.xtc")), BytesOf(tables, 0, 4));
        EXPECT_EQ(ReadBytes(In("R1_Pou_C.xtc")), BytesOf(tables, 7, 11));
        EXPECT_EQ(fs::exists(blocked), c.holdsFile);
        EXPECT_FALSE(fs::exists(other));
        for (const char* name : {"R1_Pou_A.xtc.part", "R1_Pou_C.xtc.part"})
            EXPECT_FALSE(fs::exists(In(name))) << name;
        char text[32];
        std::snprintf(text, sizeof text, "%x%x",
                      dxi_CModuleCheckSum(tables, tables[1].get()).Compute(),
                      dxi_CModuleCheckSum(tables, tables[8].get()).Compute());
        EXPECT_EQ(generator.GetCheckSumText(), text);
        fs::remove_all(blocked);
    }
}

// A resource folder that is not there: every POU module fails with its
// trace, and nothing is made in its place.
TEST_F(ModuleGeneratorsTest, PouModulesOfAFolderThatIsNotThereAreNotWritten) {
    AddPou("A", 3, false, false);
    AddPou("B", 4, false, false);
    dxi_CExecPou generator;
    generator.SetPouList(PouList());
    ASSERT_EQ(generator.Generate(1000), 0);
    const std::string missing = (root / "gone" / "R1").string();
    TraceCapture captured("pou_modules_missing_trace.txt");
    EXPECT_EQ(generator._CreatePOUs(missing, "xtc", DXI_WITH_LISTING, 2), DXI_MODULE_NOT_WRITTEN);
    EXPECT_TRUE(
        Holds(captured.Text(), " dxi_CExecCode::_CreatePOUs 2 ; File could not be created"));
    EXPECT_FALSE(fs::exists(root / "gone"));
    EXPECT_EQ(generator.GetCheckSumText(), "");
}

TEST_F(ModuleGeneratorsTest, AnSfcBlockGetsItsRelativeLinkTableBehindTheCode) {
    AddPou("FB1", 5, true, false);
    cls_gclb0tsy blocks;
    cls_gclb0smb* block = blocks.NewSymbol(gclb::OBJ_B);
    block->SetCode(gclb::OBJ_B);
    block->put_text("FB1");
    block->SetIndex(2);  // an SFC block
    blocks.Add(block);
    dxi_CExecPou generator;
    generator.SetPouList(PouList());
    generator.SetBlockTable(&blocks);
    ASSERT_EQ(generator.Generate(1000), 0);
    EXPECT_EQ(Kinds(generator.GetTables()), (std::vector<uint8_t>{29, 32, 27, 26}));
    EXPECT_EQ(generator._CreatePOUs(folder, "xtc", DXI_WITH_LISTING, 1), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(In("R1_Pou_FB1.xtc")), BytesOf(generator.GetTables(), 0, 4));
    EXPECT_TRUE(Holds(ReadText(In("R1_Pou_FB1.ttc")), "__FB1_REL_LINK"));
}

TEST_F(ModuleGeneratorsTest, APouModuleBiggerThanTheMaximumGivesOne) {
    // Header 76 bytes ("POU_MAIN" and its NUL end at 76), "__MAIN" 16, code 8.
    for (const auto& [maximum, result] : {std::pair{100, 0}, std::pair{99, 1}}) {
        pous.clear();
        AddPou("MAIN", 3, false, false);
        AddPou("SUB", 4, false, false);
        dxi_CExecPou generator;
        generator.SetPouList(PouList());
        EXPECT_EQ(generator.Generate(maximum), result) << maximum;
        EXPECT_EQ(LongAt(generator.GetTables()[0]->GetBytes(), kTotalSizeAt), 100u);
        // The first module too big: the next header is not made.
        EXPECT_EQ(generator.GetTables()[3]->GetSize(), result == 1 ? 0u : 76u);
    }
}

TEST_F(ModuleGeneratorsTest, TheDownloadOrderModuleCarriesTheResourceCheckSum) {
    dxiCGenerateDwlOrderTables generator;
    generator.SetDwlOrderList({{"R1_Conf.xtc", 1}, {"R1_Pou_MAIN.xtc", 2}});
    generator.SetResourceCheckSum(0xABCD1234);
    const int32_t total = generator.Generate();
    const dxi_CTableList& tables = generator.GetTables();
    ASSERT_EQ(Kinds(tables), (std::vector<uint8_t>{29, 53}));
    EXPECT_EQ(static_cast<size_t>(total), tables[0]->GetSize() + tables[1]->GetSize());
    EXPECT_EQ(LongAt(tables[0]->GetBytes(), 20), 0xABCD1234u);
    EXPECT_EQ(dxi_CModuleHeader::GetResourceCheckSum(), 0xABCD1234u);

    EXPECT_EQ(generator.CreateDwlOrder(folder, "xtc", DXI_WITH_LISTING), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(In("R1_DwlOrder.xtc")), BytesOf(tables, 0, 2));
    const std::string listing = ReadText(In("R1_DwlOrder.ttc"));
    EXPECT_TRUE(Holds(listing, "****** __RDCC_MODULE_ID ******"));
    EXPECT_TRUE(Holds(listing, "****** __DWL_ORDER_INFO ******"));
    EXPECT_TRUE(Holds(listing, "  * Module name : DOWNLOAD_ORDER_MODULE"));
    // Only these two titles.
    size_t titles = 0;
    for (size_t at = listing.find("******"); at != std::string::npos;
         at = listing.find("******", at + 1))
        ++titles;
    EXPECT_EQ(titles, 4u);
}

TEST(ModuleIdParameterTest, FourOrFiveByTheFlag) {
    dxi_CModuleIdParameter parameter;
    EXPECT_EQ(parameter.Get(), 4u);
    parameter.SetFlag(1);
    EXPECT_EQ(parameter.Get(), 5u);
}

// A network compiler's data list: the title, the two table addresses, the
// "__CONF_INFO" section with a network name, a value and two OEM strings,
// the "__ROUTING_TABLE" section, a third section and the closing flag.
dri_CItemList NetworkData(uint8_t lastValue) {
    dri_CItemList list = List(
        Comment("****** __MAIN ******"), Long(8), Comment("  * Address of __CONF_INFO"), Long(56),
        Comment("  * Address of __ROUTING_TABLE"), Comment("****** __CONF_INFO ******"),
        Comment("NET1"), Comment("  * Network name"), Short(3), Comment("  * Count"));
    for (auto&& item : List(Comment("OEMPAR"), Comment(" * OEM parameter"), Comment("X"),
                            Comment("  * Next"), Comment("****** __ROUTING_TABLE ******"),
                            Comment("R1"), Comment("  * Route"), Comment("****** __NEXT ******"),
                            Comment("KEPT"), Comment("  * Kept"), Byte(lastValue)))
        list.push_back(std::move(item));
    return list;
}

class NetworkConfTest : public ModuleGeneratorsTest {
protected:
    // The data file ".../P/Cfg1/NetworkConf.rws".
    std::string DataFile() {
        const fs::path cfg = root / "P" / "Cfg1";
        fs::create_directories(cfg);
        return (cfg / "NetworkConf.rws").string();
    }
    std::string Out(const char* name) const { return (root / "P" / "Cfg1" / name).string(); }
};

TEST_F(NetworkConfTest, TheProjectModuleIsNamedAfterTheFolderOfItsDataFile) {
    dri_CItemList data = NetworkData(1);
    DXI_CGenerateNetworkConf generator;
    EXPECT_EQ(generator.Generate(DataFile(), data, DXI_WITH_LISTING), DXI_FILE_WRITTEN);
    EXPECT_EQ(generator.GetModuleName(), "Cfg1");
    EXPECT_EQ(dxi_CHeader::GetModuleName(), "Cfg1");
    const dxi_CTableList& tables = generator.GetTables();
    ASSERT_EQ(Kinds(tables), (std::vector<uint8_t>{29, 46}));
    EXPECT_EQ(LongAt(tables[0]->GetBytes(), kModuleIdAt), 0u);
    EXPECT_EQ(ReadBytes(Out("NetworkConf.xws")), BytesOf(tables, 0, 2));
    const std::string listing = ReadText(Out("NetworkConf.tws"));
    EXPECT_TRUE(Holds(listing, "  * Offset -> project name"));
    EXPECT_TRUE(Holds(listing, "  * Project name : Cfg1"));
    EXPECT_TRUE(Holds(listing, "  * Module name : NWCONFW_MODULE"));
}

TEST_F(NetworkConfTest, TheConfigurationModuleTakesItsIdFromTheLastItem) {
    for (const auto& [last, id] : {std::pair{uint8_t{1}, 5u}, std::pair{uint8_t{0}, 4u}}) {
        dri_CItemList data = NetworkData(last);
        DXI_CGenerateNetworkConfC generator;
        EXPECT_EQ(generator.Generate(DataFile(), data, DXI_NO_LISTING), DXI_FILE_WRITTEN);
        EXPECT_EQ(generator.GetModuleName(), "P\\Cfg1");
        EXPECT_EQ(generator.GetFlag(), last);
        EXPECT_EQ(LongAt(generator.GetTables()[0]->GetBytes(), kModuleIdAt), id);
        EXPECT_TRUE(Holds(ReadText(Out("NetworkConf.xws")), "NWCONFC_MODULE"));
        EXPECT_FALSE(fs::exists(Out("NetworkConf.tws")));
    }
}

TEST_F(NetworkConfTest, TheTableMovesItsAddressesAndMakesItsStringsData) {
    dri_CItemList data = NetworkData(0);
    data.pop_back();
    dxi_CNetworkConfTable table;
    table.SetHeaderSize(88);
    ASSERT_EQ(table.CreateFromList(data), 0);
    EXPECT_EQ(data[1]->GetLong(), 96u);
    EXPECT_EQ(data[3]->GetLong(), 144u);
    // Data strings of the two sections behind the addresses' comment; from
    // the OEM parameter on, 16 characters; the third section is left alone.
    struct Expected {
        const char* text;
        int32_t flag;
        uint16_t size;
    };
    for (const Expected& e :
         {Expected{"NET1", DXI_DATA_TEXT, 4}, Expected{"  * Network name", DXI_LISTING_COMMENT, 16},
          Expected{"OEMPAR", DXI_DATA_TEXT, 16}, Expected{"X", DXI_DATA_TEXT, 16},
          Expected{"  * Next", DXI_LISTING_COMMENT, 8},
          Expected{"  * Count", DXI_LISTING_COMMENT, 9}, Expected{"R1", DXI_DATA_TEXT, 2},
          Expected{"KEPT", DXI_LISTING_COMMENT, 4}}) {
        const auto item = std::find_if(data.begin(), data.end(),
                                       [&](const auto& i) { return i->GetText() == e.text; });
        ASSERT_NE(item, data.end()) << e.text;
        EXPECT_EQ(dxi_CCode::TextFlagOf(**item), e.flag) << e.text;
        EXPECT_EQ((*item)->GetSize(), e.size) << e.text;
    }
    Bytes expected{96, 0, 0, 0, 144, 0, 0, 0, 'N', 'E', 'T', '1', 3, 0};
    for (const char* text : {"OEMPAR", "X"}) {
        const std::string field(text);
        expected.insert(expected.end(), field.begin(), field.end());
        expected.insert(expected.end(), 16 - field.size(), 0);
    }
    // Each title on the maximum alignment.
    expected.insert(expected.end(), {0, 0, 'R', '1', 0, 0});
    EXPECT_EQ(table.GetBytes(), expected);
}

// A driver whose OEM parameter has a format without a value record: behind
// the pad run after the driver names only the parameter's comment stands.
// It adds nothing to the module, whose bytes are those of the same list
// without it, and the routing table stays where its address says.
TEST_F(NetworkConfTest, AnOemParameterWithoutAValueLeavesOnlyItsComment) {
    const auto data = [](bool withComment) {
        dri_CItemList list =
            List(Comment("****** __MAIN ******"), Long(8), Comment("  * Address of __CONF_INFO"),
                 Long(24), Comment("  * Address of __ROUTING_TABLE"),
                 Comment("****** __CONF_INFO ******"), Comment("ETCP"),
                 Comment("  * Driver name : ETCP"));
        for (int pad = 0; pad < 3; ++pad)
            list.push_back(std::make_unique<dri_CItemByte>(DXI_TAG_PAD, 1, 0));
        list.push_back(Comment(" "));
        if (withComment)
            list.push_back(Comment(" * OEM parameter : ADDRESS ; Value : 127.0.0.1:1"));
        for (auto&& item : List(Comment("****** __ROUTING_TABLE ******"), Short(1),
                                Comment("  * Number of routing table entries"), Comment("RES1"),
                                Comment("  * Resource name : RES1")))
            list.push_back(std::move(item));
        return list;
    };
    dri_CItemList with = data(true), without = data(false);
    dxi_CNetworkConfTable table, plain;
    for (auto& [t, list] :
         {std::pair<dxi_CNetworkConfTable*, dri_CItemList*>{&table, &with}, {&plain, &without}}) {
        t->SetHeaderSize(0);
        ASSERT_EQ(t->CreateFromList(*list), 0);
    }
    const auto comment = std::find_if(with.begin(), with.end(), [](const auto& i) {
        return i->GetText().rfind(" * OEM", 0) == 0;
    });
    ASSERT_NE(comment, with.end());
    EXPECT_EQ(dxi_CCode::TextFlagOf(**comment), DXI_LISTING_COMMENT);
    EXPECT_EQ(table.GetBytes(), plain.GetBytes());
    const Bytes head{8, 0, 0, 0, 24, 0, 0, 0, 'E', 'T', 'C', 'P', 0, 0, 0};
    ASSERT_GE(table.GetBytes().size(), head.size());
    EXPECT_EQ(Bytes(table.GetBytes().begin(), table.GetBytes().begin() + 15), head);
}

// The device split of an I/O data list (none when null).
struct Split {
    explicit Split(dri_CItemList* io) {
        dxi_CExecCode code;
        code.SetIoData(io);
        code.SplitDevices(types, devices, typeCount, deviceCount);
    }
    static std::vector<std::string> Texts(const dri_CItemList& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->GetText());
        return out;
    }
    dri_CItemList types, devices;
    int32_t typeCount = -1, deviceCount = -1;
};

// The I/O data of a resource: its tables, the device types, the devices
// and the size of the I/O tables.
TEST(DeviceSplitTest, DeviceTypesAndDevicesLeaveTheIoData) {
    ModelScope scope;
    dri_CItemList io =
        List(Comment("****** __DEFIO ******"), Short(7), Comment("[DEVTYP]"), Long(2),
             Comment("D1=pkg,drv"), Comment("S1=in,"), Comment("D2=pkg,x"), Comment("[DEVICE]"),
             Long(1), Comment("D1=1,1"), Comment("S1="), Comment(",2,"), Long(24));
    const Split split(&io);
    EXPECT_EQ(split.typeCount, 2);
    EXPECT_EQ(split.deviceCount, 1);
    EXPECT_EQ(Split::Texts(split.types),
              (std::vector<std::string>{"[DEVTYP]", "D1=pkg,drv", "S1=in,", "D2=pkg,x"}));
    EXPECT_EQ(Split::Texts(split.devices),
              (std::vector<std::string>{"[DEVICE]", "D1=1,1", "S1=", ",2,"}));
    // What stays feeds "__DEFIO", its size last.
    ASSERT_EQ(io.size(), 3u);
    EXPECT_EQ(io[1]->GetShort(), 7u);
    EXPECT_EQ(io[2]->GetLong(), 24u);
}

TEST(DeviceSplitTest, WithoutDeviceSectionsOrIoDataNothingMoves) {
    const Split none(nullptr);
    EXPECT_EQ(none.typeCount + none.deviceCount, 0);
    dri_CItemList io = List(Comment("****** __DEFIO ******"), Long(24));
    const Split split(&io);
    EXPECT_EQ(split.typeCount + split.deviceCount, 0);
    EXPECT_EQ(io.size(), 2u);
    EXPECT_TRUE(split.types.empty() && split.devices.empty());
}

TEST(DeviceSplitTest, WithoutDevicesTheTypesStopBeforeTheSize) {
    dri_CItemList io = List(Comment("****** __DEFIO ******"), Comment("[DEVTYP]"), Long(1),
                            Comment("D1=pkg,drv"), Long(24));
    const Split split(&io);
    EXPECT_EQ(split.typeCount, 1);
    EXPECT_EQ(split.deviceCount, 0);
    EXPECT_EQ(Split::Texts(split.types), (std::vector<std::string>{"[DEVTYP]", "D1=pkg,drv"}));
    EXPECT_TRUE(split.devices.empty());
    ASSERT_EQ(io.size(), 2u);
    EXPECT_EQ(io[1]->GetLong(), 24u);
}

// POU modules made without listing over the lists of an earlier image of
// the process take that image's data blocks again only when nothing they
// are made from changed; every image is compared with one made with
// nothing kept.
class KeptPouModuleTest : public ModuleGeneratorsTest {
protected:
    void SetUp() override {
        ModuleGeneratorsTest::SetUp();
        dxi_kept_tables::Forget();
    }
    void TearDown() override {
        dxi_kept_tables::Forget();
        dxi_CSteppingTable::SetCommentedListing(false);
        ModuleGeneratorsTest::TearDown();
    }

    // Main: codes, a byte before a long (pad bytes go in), an address; links
    // with a data text, steps. Sub: codes only.
    void AddPous() {
        dri_CItemList& code = AddPou("MAIN", 3, true, true)->GetObjectList();
        code.push_back(Byte(7));
        code.push_back(Long(0x01020304));
        code.push_back(std::make_unique<dri_CObject>(DXI_TAG_ADDRESS_REF, 2, 12, nullptr));
        code.back()->SetValue(0x40);
        pous.front()->GetLinkList()->push_back(DataText("AB", 4));
        AddPou("SUB", 4, false, false);
    }
    dri_CPouFile& Main() { return *pous.front(); }
    // The items the tables put into the lists taken out again, as the
    // linker takes them out before it lends the lists to the next image.
    void GiveBack() {
        for (const auto& pou : pous)
            for (dri_CItemList* list :
                 {&pou->GetObjectList(), pou->GetLinkList(), pou->GetEndList()})
                std::erase_if(*list, [](const auto& item) { return item->IsInserted(); });
    }
    // The kinds and bytes of one image's POU modules.
    std::pair<std::vector<uint8_t>, Bytes> Image(bool listed) {
        dxi_CExecPou generator;
        generator.SetPouList(PouList());
        generator.SetBlockTable(blocks);
        generator.SetListed(listed);
        EXPECT_EQ(generator.Generate(100000), 0);
        std::pair<std::vector<uint8_t>, Bytes> image{Kinds(generator.GetTables()),
                                                     Concatenated(generator.GetTables())};
        GiveBack();
        return image;
    }

    const cls_gclb0tsy* blocks = nullptr;
};

TEST_F(KeptPouModuleTest, AKeptModuleIsTakenOnlyForWhatAFreshOneWouldBe) {
    cls_gclb0tsy sfcBlocks;
    cls_gclb0smb* sfc = sfcBlocks.NewSymbol(gclb::OBJ_B);
    sfc->SetCode(gclb::OBJ_B);
    sfc->put_text("MAIN");
    sfc->SetIndex(2);
    sfcBlocks.Add(sfc);
    struct Case {
        const char* change;
        std::function<void()> apply;
        size_t taken;  // modules of the second image taken from the first
        bool listed = false;
    };
    const Case cases[] = {
        {"nothing", [] {}, 2},
        {"an address moved", [&] { Main().GetObjectList()[5]->SetValue(0x42); }, 1},
        {"a code changed", [&] { Main().GetObjectList()[0]->SetCode(9); }, 1},
        // A variable of another type: the value of the same bytes read as a short.
        {"a value's type changed", [&] { Main().GetObjectList()[4] = Short(0x0304, 4); }, 1},
        {"a link data text changed", [&] { (*Main().GetLinkList())[2] = DataText("AC", 4); }, 1},
        {"a link more", [&] { Main().GetLinkList()->push_back(Short(3)); }, 1},
        {"the steps gone", [&] { Main().GetEndList()->clear(); }, 1},
        {"a POU added", [&] { AddPou("NEW", 5, false, false); }, 2},
        {"a POU removed", [&] { pous.erase(pous.begin()); }, 1},
        {"Main an SFC block", [&] { blocks = &sfcBlocks; }, 1},
        {"the stepping comments", [] { dxi_CSteppingTable::SetCommentedListing(true); }, 0},
        {"the resource renamed", [] { dxi_CHeader::SetIdentity("T", 1, 0, 0, "RESOURCE2"); }, 0},
        // The data blocks are taken, the headers are made anew.
        {"the target renamed", [] { dxi_CHeader::SetIdentity("TARGET2", 1, 0, 0, "R1"); }, 2},
        {"the byte order",
         [&] {
             scope.model.m_lByteOrder = 1;
             scope.Apply();
         },
         0},
        {"listed", [] {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        dxi_kept_tables::Forget();
        dxi_CSteppingTable::SetCommentedListing(false);
        scope.model.m_lByteOrder = 0;
        scope.Apply();
        blocks = nullptr;
        pous.clear();
        AddPous();
        dxi_CHeader::SetIdentity("T", 1, 0, 0, "R1");
        dxi_CModuleHeader::SetResourceCheckSum(0);
        Image(false);
        EXPECT_EQ(dxi_kept_tables::ModuleCount(), 2u);

        c.apply();
        // The next build's header values.
        const std::string target = dxi_CHeader::GetName(), resource = dxi_CHeader::GetModuleName();
        dxi_CHeader::SetIdentity(target, 1, 7, 0, resource);
        dxi_CModuleHeader::SetResourceCheckSum(0x5A5A);
        const size_t taken = dxi_kept_tables::Taken();
        const auto kept = Image(c.listed);
        EXPECT_EQ(dxi_kept_tables::Taken() - taken, c.taken);
        dxi_kept_tables::Forget();
        const auto fresh = Image(c.listed);
        EXPECT_EQ(kept.first, fresh.first);
        EXPECT_EQ(kept.second, fresh.second);
    }
}

// A module that takes a kept data block shows the block's bytes without a
// copy of its own: they stay its bytes when everything kept is dropped and
// other blocks are kept while the module lives.
TEST_F(KeptPouModuleTest, ATakenBlockStaysTheModulesWhileItLives) {
    AddPous();
    const Bytes made = Image(false).second;
    dxi_CExecPou taking;
    taking.SetPouList(PouList());
    taking.SetListed(false);
    const size_t taken = dxi_kept_tables::Taken();
    ASSERT_EQ(taking.Generate(100000), 0);
    EXPECT_EQ(dxi_kept_tables::Taken() - taken, 2u);
    GiveBack();
    dxi_kept_tables::Forget();
    Main().GetObjectList()[0]->SetCode(9);
    const Bytes other = Image(false).second;
    EXPECT_NE(other, made);
    EXPECT_EQ(Concatenated(taking.GetTables()), made);
}

// Every writer: a module file that cannot be written is a failure that
// leaves no file of its name, and so is its listing.
TEST_F(ModuleGeneratorsTest, AFileThatCannotBeWrittenIsAFailureAndLeavesNoFile) {
    struct Writer {
        std::string module, listing, moduleTrace, listingTrace;
        std::function<int32_t()> write;
    };
    AddPou("MAIN", 3, false, false);
    dxi_CExecPou pou;
    pou.SetPouList(PouList());
    ASSERT_EQ(pou.Generate(1000), 0);
    dxiCGenerateDwlOrderTables order;
    order.Generate();
    const fs::path cfg = root / "P";
    fs::create_directories(cfg);
    const std::string network = (cfg / "NetworkConf.rws").string();
    const std::string pouTrace = " dxi_CExecCode::_CreatePOUs 2 ; File could not be created";
    const std::vector<Writer> writers{
        {In("R1_Pou_MAIN.xtc"), In("R1_Pou_MAIN.ttc"), pouTrace, pouTrace,
         [&] { return pou._CreatePOUs(folder, "xtc", DXI_WITH_LISTING, 1); }},
        {In("R1_DwlOrder.xtc"), In("R1_DwlOrder.ttc"),
         "dxiCGenerateDwlOrderTables::CreateDwlOrder 1 ; File could not be created",
         "dxiCGenerateDwlOrderTables::CreateDwlOrder 2 ; File could not be created",
         [&] { return order.CreateDwlOrder(folder, "xtc", DXI_WITH_LISTING); }},
        {(cfg / "NetworkConf.xws").string(), (cfg / "NetworkConf.tws").string(),
         " DXI_CGenerateNetworkConf::_GenFile 1 ; File could not be created",
         "DXI_CGenerateNetworkConf::_GenFile 2 ; File could not be created", [&] {
             DXI_CGenerateNetworkConf generator;
             dri_CItemList copy = NetworkData(0);
             return generator.Generate(network, copy, DXI_WITH_LISTING);
         }}};
    for (const Writer& w : writers) {
        for (const bool moduleFails : {true, false}) {
            Stale(w.module);
            Stale(w.listing);
            const std::string blocked = (moduleFails ? w.module : w.listing) + ".part";
            fs::create_directory(blocked);
            TraceCapture trace("generators_trace.txt");
            EXPECT_EQ(w.write(), moduleFails ? DXI_MODULE_NOT_WRITTEN : DXI_LISTING_NOT_WRITTEN)
                << w.module;
            EXPECT_EQ(fs::exists(w.module), !moduleFails) << w.module;
            // The listing is written without its module, not without itself.
            EXPECT_EQ(fs::exists(w.listing), moduleFails) << w.listing;
            if (moduleFails) {
                EXPECT_NE(ReadText(w.listing), "old") << w.listing;
            }
            EXPECT_TRUE(Holds(trace.Text(), moduleFails ? w.moduleTrace : w.listingTrace))
                << trace.Text();
            fs::remove(blocked);
        }
    }
    // A folder that does not exist holds no module.
    EXPECT_EQ(order.CreateDwlOrder((root / "none" / "R2").string(), "xtc", DXI_NO_LISTING),
              DXI_MODULE_NOT_WRITTEN);
}

}  // namespace module_generators_test
