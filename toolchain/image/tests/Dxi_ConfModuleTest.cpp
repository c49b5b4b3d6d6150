// The configuration and constants modules: their tables in module order
// with the header last, the device split of the I/O data, the module files
// and listings named from the resource folder with the configuration
// module's check-sum text, an invalid initial value that ends the module
// without a file, and files that cannot be written.
#include <filesystem>
#include <fstream>
#include <functional>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/Dxi_ExecCode.h"
#include "toolchain/image/Dxi_ConstantsModule.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_ResDefItems.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dxi_Header.h"
#include "shared/messages/ERR_Error.h"

namespace conf_module_test {

using namespace image_test;
namespace fs = std::filesystem;

std::unique_ptr<dri_CItem> Read(const std::string& text) {
    return std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(text.size() + 1),
                                           text, DXI_LISTING_COMMENT);
}

// The kinds of the eight initial value tables, in the collector's order.
const std::vector<uint8_t> kInitKinds = {
    DXI_KIND_INIT_BOOL,      DXI_KIND_INIT_SINT,  DXI_KIND_INIT_DINT, DXI_KIND_INIT_STRING,
    DXI_KIND_INIT_MAXSTRING, DXI_KIND_INIT_BLOCK, DXI_KIND_INIT_INT,  DXI_KIND_INIT_LINT};

// Byte offsets of the header's fields (16 characters, then longs).
constexpr size_t kModuleCheckSumAt = 24;
constexpr size_t kModuleIdAt = 28;
constexpr size_t kTotalSizeAt = 32;
// "__MAIN": the address of "__DEFIO" is its ninth long.
constexpr size_t kMainDefIoAt = 8 * 4;

// A resource "R1" with its link values, configuration data lists and
// variables, and the folder its modules go to.
class ConfModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dxi_CHeader::SetIdentity("TGT", 1, 0, 0, "R1");
        dxi_CModuleHeader::SetResourceCheckSum(0);
        errors.SetErrorFilePath(kMessageFile);
        folder = (fs::path(::testing::TempDir()) / "conf_module" / "P" / "R1").string();
        fs::remove_all(fs::path(folder).parent_path());
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(fs::path(folder).parent_path());
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
    }

    void AddVariable(Dlk_VariableList& list, const std::string& name, int16_t kind, uint32_t va,
                     const std::string& value, int32_t constant = 0) {
        auto v = InitialisedVariable(name, kind, va, value);
        v->m_lConstant = constant;
        v->m_sScope = DLK_SCOPE_GLOBAL;
        list.push_back(v.get());
        records.push_back(std::move(v));
    }

    // The configuration data as the data files' readers give it; the I/O
    // data ends with its device sections and the size of its tables (8
    // longs: 32 units).
    void FillInputs(bool withIo, bool withSfcClasses, int32_t depthFlag) {
        resource = List(Short(1), Read("  * Error checking"), Short(0), Read("  * Start mode"));
        conversion = List(Short(0), Read("  * Number of used conversion function"), Short(4),
                          Read("  * Offset -> conversion function definition"), Short(0),
                          Read("  * Terminator"), Short(0), Read("  * Terminator"));
        bindings = List(Read("****** __KVB ******"), Short(0), Read("  * Number of drivers"),
                        Short(4), Read("  * Offset -> drivers definition list"));
        for (uint16_t k = 1; k <= 5; ++k) {
            hierarchy.push_back(Short(k));
            hierarchy.push_back(Read("  * count"));
        }
        hierarchy.push_back(Short(0x100));
        hierarchy.push_back(Short(0x0102));
        hierarchy.push_back(Read("  * POU : MAIN, SFC number and level"));
        hierarchy.push_back(Long(3));  // number of functions
        hierarchy.push_back(Long(2));  // highest function block nesting level
        programs = List(Short(1), Short(2), Read("  * POU : MAIN, type and level"));
        if (withIo) {
            io.push_back(Read("****** __DEFIO ******"));
            for (uint32_t k = 0; k < 8; ++k) {
                io.push_back(Long(k < 2 ? 0x10 * (k + 1) : 0));
                io.push_back(Read("  * value"));
            }
            io.push_back(Read("[DEVTYP]"));
            io.push_back(Long(1));
            io.push_back(Read("TYPE1"));
            io.push_back(Read("[DEVICE]"));
            io.push_back(Long(2));
            io.push_back(Read("DEV1"));
            io.push_back(Read("DEV2"));
            io.push_back(Long(32));
        }
        standardFunctions["ABS"].m_lValue = 3;
        if (withSfcClasses) {
            sfcClass.m_strName = "SFCB";
            sfcClass.m_lNumber = 1;
            sfcClass.m_lFlag = 1;  // an SFC block: in the SFC list only
            sfcClass.m_lSecondFlag = 1;
            sfcClass.m_lSecondNumber = 1;
            userClasses["SFCB"] = &sfcClass;
        }
        AddVariable(variables, "FLAG", DLK_TYPE_BOOL, 0x10, "TRUE");
        AddVariable(variables, "COUNT", DLK_TYPE_DINT, 0x14, "5");

        conf.SetBlocks(1, 1, {64});
        conf.SetVariableArea(0x10, 0x40, 0x30, 0x38, 2, 1);
        conf.SetPouAreas(0x100, 0x200, 8, 16);
        conf.SetResourceDefinition(&resource);
        conf.SetUsedFunctions(&standardFunctions, nullptr);
        conf.SetUsedClasses(nullptr, &userClasses);
        conf.SetConversionFunctions(&conversion);
        conf.SetHierarchy(&hierarchy, depthFlag);
        conf.SetPrograms(&programs);
        conf.SetBindings(&bindings);
        conf.SetIoData(withIo ? &io : nullptr);
        conf.SetRetained(nullptr, "RAM");
        conf.SetVariables(&variables);
        conf.SetReporter(&errors, &sink);
    }

    std::string Path(const std::string& name) const { return (fs::path(folder) / name).string(); }

    ModelScope scope;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    std::string folder;
    dri_CItemList resource, conversion, bindings, hierarchy, programs, io;
    dxi_FunctionMap standardFunctions;
    Dlk_CBlockType sfcClass;
    dxi_BlockTypeMap userClasses;
    std::vector<std::unique_ptr<Dlk_CVariable>> records;
    Dlk_VariableList variables, constants, moreConstants;
    dxi_CExecCode conf;
    // What SplitDevices gives back (the numbers -1 until it ran).
    dri_CItemList deviceTypes, devices;
    int32_t nbTypes = -1, nbDevices = -1;
};

TEST_F(ConfModuleTest, TablesInModuleOrderTheHeaderLastWithTheModuleId) {
    FillInputs(true, true, DXI_HIERARCHY_DEPTH_TAKEN);
    conf.SplitDevices(deviceTypes, devices, nbTypes, nbDevices);
    EXPECT_EQ(nbTypes, 1);
    EXPECT_EQ(nbDevices, 2);
    ASSERT_EQ(deviceTypes.size(), 2u);
    EXPECT_EQ(deviceTypes[0]->GetText(), "[DEVTYP]");
    EXPECT_EQ(deviceTypes[1]->GetText(), "TYPE1");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]->GetText(), "[DEVICE]");
    EXPECT_EQ(devices[2]->GetText(), "DEV2");
    EXPECT_EQ(dxi_res_def::ItemValue(*io.back()), 32u);  // the size is the last item left

    ASSERT_EQ(conf.Build(), 0);
    ASSERT_EQ(conf.Complete({}), 0);
    const dxi_CTableList& tables = conf.GetTables();
    std::vector<uint8_t> kinds = {
        DXI_KIND_MODULE_HEADER, DXI_KIND_CONF_MAIN, DXI_KIND_RES_BLKS_ALLOC,
        DXI_KIND_DEFRES,        DXI_KIND_DEFUSF,    DXI_KIND_DEFFBL,
        DXI_KIND_DEFFCNV,       DXI_KIND_DEFVAR,    DXI_KIND_INIT_DIRECTORY};
    kinds.insert(kinds.end(), kInitKinds.begin(), kInitKinds.end());
    kinds.insert(kinds.end(), {DXI_KIND_RETAIN, DXI_KIND_KVB, DXI_KIND_DEFIO, DXI_KIND_DEFHIE,
                               DXI_KIND_DEFPROG});
    EXPECT_EQ(Kinds(tables), kinds);

    // Every table has its bytes, each as long as it said it would be.
    for (const auto& table : tables) {
        EXPECT_FALSE(table->GetBytes().empty()) << int(table->GetKind());
        EXPECT_EQ(table->GetBytes().size(), table->GetSize()) << int(table->GetKind());
    }
    const Bytes module = Concatenated(tables);
    const Bytes& header = tables.front()->GetBytes();
    EXPECT_EQ(LongAt(header, kModuleIdAt), 5u);  // "__DEFFBL" holds an SFC class
    EXPECT_EQ(LongAt(header, kTotalSizeAt), module.size());
    EXPECT_EQ(LongAt(header, kModuleCheckSumAt),
              dxi_CModuleCheckSum(tables, tables[1].get()).Compute());

    // "__MAIN" holds the address of "__DEFIO", the sum of the tables before it.
    size_t ioAddress = 0;
    for (size_t k = 0; tables[k]->GetKind() != DXI_KIND_DEFIO; ++k)
        ioAddress += tables[k]->GetBytes().size();
    EXPECT_EQ(LongAt(conf.FindTable(DXI_KIND_CONF_MAIN)->GetBytes(), kMainDefIoAt), ioAddress);
    // Its first two offsets became addresses in the module.
    const Bytes& ioBytes = conf.FindTable(DXI_KIND_DEFIO)->GetBytes();
    EXPECT_EQ(LongAt(ioBytes, 0), ioAddress + 0x10);
    EXPECT_EQ(LongAt(ioBytes, 4), ioAddress + 0x20);

    EXPECT_EQ(conf.GetNbFunctions(), 3);
    EXPECT_EQ(conf.GetMaxFbLevel(), 2);
    EXPECT_NE(Listing(*conf.FindTable(DXI_KIND_DEFVAR)).find("Nb fct=<3>  FB max level=<2>"),
              std::string::npos);
    EXPECT_EQ(conf.GetDefUsfTable(), conf.FindTable(DXI_KIND_DEFUSF));
    EXPECT_EQ(conf.GetDefFblTable(), conf.FindTable(DXI_KIND_DEFFBL));
    EXPECT_NE(Listing(*conf.FindTable(DXI_KIND_INIT_DINT)).find("  * COUNT"), std::string::npos);
}

// Device sections as the I/O compiler ends its data: the texts left in the
// I/O data, in the device types list and in the devices list.
TEST(ConfModuleDevicesTest, SectionsLeaveTheIoDataAndItsSizeStays) {
    struct Case {
        std::vector<std::string> io;  // "#n": a count or size n
        std::vector<std::string> left, types, devices;
        int32_t nbTypes, nbDevices;
    };
    const Case cases[] = {
        {{"T", "[DEVTYP]", "#0", "[DEVICE]", "#0", "#44"},
         {"T", "#44"},
         {"[DEVTYP]"},
         {"[DEVICE]"},
         0,
         0},
        {{"T", "[DEVTYP]", "#1", "A", "[DEVICE]", "#1", "B", "#44"},
         {"T", "#44"},
         {"[DEVTYP]", "A"},
         {"[DEVICE]", "B"},
         1,
         1},
        {{"T", "[DEVTYP]", "#1", "A", "#44"}, {"T", "#44"}, {"[DEVTYP]", "A"}, {}, 1, 0},
        {{"T", "[DEVTYP]", "#2"}, {"T"}, {"[DEVTYP]"}, {}, 2, 0},
        {{"T", "#44"}, {"T", "#44"}, {}, {}, 0, 0},
    };
    const auto make = [](const std::vector<std::string>& texts) {
        dri_CItemList items;
        for (const std::string& t : texts)
            items.push_back(t[0] == '#' ? Long(static_cast<uint32_t>(std::stoul(t.substr(1))))
                                        : Read(t));
        return items;
    };
    const auto texts = [](const dri_CItemList& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(dxi_res_def::IsText(*item)
                              ? item->GetText()
                              : "#" + std::to_string(dxi_res_def::ItemValue(*item)));
        return out;
    };
    for (const Case& c : cases) {
        dri_CItemList io = make(c.io);
        dxi_CExecCode conf;
        conf.SetIoData(&io);
        dri_CItemList types, devices;
        int32_t nbTypes = -1, nbDevices = -1;
        conf.SplitDevices(types, devices, nbTypes, nbDevices);
        SCOPED_TRACE(c.io.size());
        EXPECT_EQ(texts(io), c.left);
        EXPECT_EQ(texts(types), c.types);
        EXPECT_EQ(texts(devices), c.devices);
        EXPECT_EQ(std::make_pair(nbTypes, nbDevices), std::make_pair(c.nbTypes, c.nbDevices));
    }
}

TEST_F(ConfModuleTest, WithoutIoDataNoDefIoAndMainStillComplete) {
    FillInputs(false, false, DXI_HIERARCHY_DEPTH_IGNORED);
    conf.SplitDevices(deviceTypes, devices, nbTypes, nbDevices);
    EXPECT_EQ(std::make_pair(nbTypes, nbDevices), std::make_pair(0, 0));
    EXPECT_TRUE(deviceTypes.empty() && devices.empty());

    ASSERT_EQ(conf.Build(), 0);
    ASSERT_EQ(conf.Complete({}), 0);
    const dxi_CTableList& tables = conf.GetTables();
    EXPECT_EQ(conf.FindTable(DXI_KIND_DEFIO), nullptr);
    EXPECT_EQ(tables.back()->GetKind(), DXI_KIND_DEFPROG);
    const dxi_CBinTable& main = *conf.FindTable(DXI_KIND_CONF_MAIN);
    ASSERT_EQ(main.GetBytes().size(), 48u);
    EXPECT_EQ(LongAt(main.GetBytes(), kMainDefIoAt), 0u);
    EXPECT_NE(LongAt(main.GetBytes(), 0), 0u);  // "__RES_BLKS_ALLOC" has its address
    const Bytes& header = tables.front()->GetBytes();
    EXPECT_EQ(LongAt(header, kModuleIdAt), 4u);
    EXPECT_EQ(LongAt(header, kTotalSizeAt), Concatenated(tables).size());
    // The hierarchy's two values were taken off without giving the depth.
    EXPECT_EQ(conf.GetNbFunctions(), 0);
    EXPECT_NE(Listing(*conf.FindTable(DXI_KIND_DEFVAR)).find("Nb fct=<0>  FB max level=<0>"),
              std::string::npos);
}

TEST_F(ConfModuleTest, ModuleFileAndListingNamedFromTheResourceFolder) {
    FillInputs(true, false, DXI_HIERARCHY_DEPTH_TAKEN);
    ASSERT_EQ(conf.Build(), 0);
    ASSERT_EQ(conf.Complete({}), 0);
    EXPECT_EQ(conf._CreateConfX(folder, "xtc", 1), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(Path("R1_Conf.xtc")), Concatenated(conf.GetTables()));
    const std::string listing = ReadText(Path("R1_Conf.ttc"));
    EXPECT_EQ(listing.find("****** __RDCC_MODULE_ID ******"), 0u);
    EXPECT_NE(listing.find("  * Module name : RESCONF_MODULE"), std::string::npos);
    EXPECT_NE(listing.find("****** __DEFPROG ******"), std::string::npos);

    // The check sum of the header written, in lower-case hexadecimal
    // without leading zeros.
    const uint32_t sum = LongAt(conf.GetTables().front()->GetBytes(), kModuleCheckSumAt);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%x", sum);
    EXPECT_EQ(conf.GetCheckSumText(), expected);
    EXPECT_EQ(conf.GetCheckSumText().find_first_not_of("0123456789abcdef"), std::string::npos);

    // Without the listing switch only the module file.
    fs::remove(Path("R1_Conf.ttc"));
    EXPECT_EQ(conf._CreateConfX(folder, "xtc", 0), DXI_FILE_WRITTEN);
    EXPECT_TRUE(fs::exists(Path("R1_Conf.xtc")));
    EXPECT_FALSE(fs::exists(Path("R1_Conf.ttc")));
}

TEST_F(ConfModuleTest, ConstantsModuleOfBothListsFirstListFirst) {
    AddVariable(constants, "CONST_A", DLK_TYPE_DINT, 0x20, "7", 1);
    AddVariable(moreConstants, "CONST_B", DLK_TYPE_DINT, 0x10, "8", 1);
    DXI_CGenerateConstantFile generator;
    generator.SetVariables(&constants, &moreConstants);
    generator.SetReporter(&errors, &sink);
    ASSERT_EQ(generator.Generate(), 0);
    const dxi_CTableList& tables = generator.GetTables();
    std::vector<uint8_t> kinds = {DXI_KIND_MODULE_HEADER, DXI_KIND_INIT_DIRECTORY};
    kinds.insert(kinds.end(), kInitKinds.begin(), kInitKinds.end());
    EXPECT_EQ(Kinds(tables), kinds);
    const dxi_CBinTable& dint = *generator.FindTable(DXI_KIND_INIT_DINT);
    EXPECT_EQ(const_cast<dxi_CBinTable&>(dint).CreateExtra3(), 2);  // both are constants
    const std::string dintListing = Listing(dint);
    EXPECT_LT(dintListing.find("  * CONST_A"), dintListing.find("  * CONST_B"));

    const Bytes& header = tables.front()->GetBytes();
    EXPECT_EQ(LongAt(header, kModuleIdAt), 0u);
    EXPECT_EQ(LongAt(header, kTotalSizeAt), Concatenated(tables).size());
    EXPECT_EQ(generator.FindTable(DXI_KIND_INIT_DIRECTORY)->GetBytes().size(),
              generator.FindTable(DXI_KIND_INIT_DIRECTORY)->GetSize());

    EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(Path("R1_Constants.xtc")), Concatenated(tables));
    const std::string listing = ReadText(Path("R1_Constants.ttc"));
    EXPECT_NE(listing.find("  * Module name : CONSTANTS_MODULE"), std::string::npos);
    EXPECT_NE(listing.find("  * CONST_B"), std::string::npos);
}

TEST_F(ConfModuleTest, AnInvalidInitialValueEndsTheModuleWithoutAFile) {
    FillInputs(false, false, DXI_HIERARCHY_DEPTH_TAKEN);
    AddVariable(variables, "BAD", DLK_TYPE_BOOL, 0x18, "yes");
    EXPECT_EQ(conf.Build(), DXI_INIT_BAD_VALUE);
    EXPECT_EQ(conf.Complete({}), DXI_CONF_NOT_BUILT);
    EXPECT_EQ(conf._CreateConfX(folder, "xtc", 1), DXI_MODULE_NOT_WRITTEN);
    EXPECT_TRUE(conf.GetCheckSumText().empty());

    AddVariable(constants, "BAD_CONST", DLK_TYPE_DINT, 0x20, "12a", 1);
    DXI_CGenerateConstantFile generator;
    generator.SetVariables(&constants, nullptr);
    generator.SetReporter(&errors, &sink);
    EXPECT_EQ(generator.Generate(), DXI_INIT_BAD_VALUE);
    EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_MODULE_NOT_WRITTEN);

    EXPECT_TRUE(fs::is_empty(folder));
    // One build error line for each module, naming the variable.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].text.find("BAD"), std::string::npos);
    EXPECT_NE(sink.lines[1].text.find("BAD_CONST"), std::string::npos);
}

// A file of the module that cannot be written: the failure is returned and
// traced, and no file of an earlier build stays under its name.
struct WriteFailureCase {
    const char* blocked;  // the name whose part file cannot be created
    int32_t result;
    bool moduleStays;  // the module file was written, its listing was not
};

TEST_F(ConfModuleTest, AFileThatCannotBeWrittenIsAFailureAndLeavesNoFile) {
    FillInputs(false, false, DXI_HIERARCHY_DEPTH_TAKEN);
    ASSERT_EQ(conf.Build(), 0);
    ASSERT_EQ(conf.Complete({}), 0);
    AddVariable(constants, "CONST_A", DLK_TYPE_DINT, 0x20, "7", 1);
    DXI_CGenerateConstantFile constantsModule;
    constantsModule.SetVariables(&constants, nullptr);
    ASSERT_EQ(constantsModule.Generate(), 0);

    struct Writer {
        const char* name;
        std::function<int32_t()> write;
        const char* traces[2];  // module file, listing
    };
    const Writer writers[] = {
        {"R1_Conf",
         [&] { return conf._CreateConfX(folder, "xtc", 1); },
         {" dxi_CExecCode::_CreateConfX 1 ; File could not be created",
          " dxi_CExecCode::_CreateConfX 2 ; File could not be created"}},
        {"R1_Constants",
         [&] { return constantsModule.CreateFile(folder, "xtc", 1); },
         {" DXI_CGenerateConstantFile::CreateFile1 ; File could not be created",
          " DXI_CGenerateConstantFile::CreateFile 2 ; File could not be created"}},
    };
    const WriteFailureCase cases[] = {
        {"xtc", DXI_MODULE_NOT_WRITTEN, false},
        {"ttc", DXI_LISTING_NOT_WRITTEN, true},
    };
    for (const Writer& writer : writers) {
        for (const WriteFailureCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + "." + c.blocked);
            const std::string module = Path(std::string(writer.name) + ".xtc");
            const std::string listing = Path(std::string(writer.name) + ".ttc");
            // Files of an earlier build, and a folder in the way of the new one.
            for (const std::string& stale : {module, listing}) std::ofstream(stale) << "old";
            const std::string blocked = Path(std::string(writer.name) + "." + c.blocked + ".part");
            fs::create_directory(blocked);
            TraceCapture trace("conf_module_trace.txt");
            EXPECT_EQ(writer.write(), c.result);
            EXPECT_EQ(fs::exists(module), c.moduleStays);
            if (c.moduleStays) {
                EXPECT_NE(ReadText(module), "old");
            }
            // The listing is written without its module, not without itself.
            EXPECT_EQ(fs::exists(listing), !c.moduleStays);
            if (!c.moduleStays) {
                EXPECT_NE(ReadText(listing), "old");
            }
            const std::string traced = writer.traces[c.moduleStays ? 1 : 0];
            EXPECT_NE(trace.Text().find(traced), std::string::npos) << trace.Text();
            if (&writer == &writers[0]) {  // a check sum only for a module file written
                EXPECT_EQ(conf.GetCheckSumText().empty(), !c.moduleStays);
            }
            fs::remove_all(blocked);
            fs::remove(module);
        }
    }
}

}  // namespace conf_module_test
