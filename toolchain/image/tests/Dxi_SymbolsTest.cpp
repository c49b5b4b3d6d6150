// The symbols files of a resource: the variables each file selects, their
// lines with name and user address ranks, the POU, type and device
// sections, the check sum in both files and their headers, the files
// written and read back by the symbols-file reader.
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

#include "toolchain/config/tests/TypeFixture.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/Dxi_Symbols.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Dlk_OnlineChecks.h"
#include "toolchain/linker/Dxi_Header.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"
#include "platform/testsupport/LinearGrowth.h"

namespace symbols_test {

using namespace image_test;
namespace fs = std::filesystem;

// The text of a symbols module: its tables behind the header.
std::string ModuleText(const DXI_CGenerateSymbols& g) {
    std::string text;
    for (size_t k = 1; k < g.GetTables().size(); ++k)
        text.append(g.GetTables()[k]->GetBytes().begin(), g.GetTables()[k]->GetBytes().end());
    return text;
}

// The T number a symbols text gives a type.
std::string TypeNumber(const std::string& text, const std::string& name) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex("\nT([0-9]+)=" + name + ",")));
    return m.empty() ? "?" : m[1].str();
}

std::vector<std::string> Names(const Dlk_VariableList& list) {
    std::vector<std::string> names;
    for (const Dlk_CVariable* v : list) names.push_back(v->m_strName);
    return names;
}

// "0x" and the value in upper-case hexadecimal, as the files write addresses.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// A resource after an on-line change: its variables in the linker's order
// (mixed-case names, two locals of one name, an SFC step, a temporary, and
// last the variable the change added), two POUs, a user C function and a C
// block class beside an IEC block.
class SymbolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.types.SetFallbackSizes(4, 4);
        types.types.SetNextNumber(types.types.GetCount());
        types.types.FillTable1();
        dxi_CHeader::SetIdentity("SIMULATOR", 8, 3, 1, "RES1");
        folder = fs::path(::testing::TempDir()) / "symbols_test" / "RES1";
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        functions["CFUNC"].m_lValue = 7;
        cBlock.m_lNumber = 3;
        iecBlock.m_lFlag = 1;
        classes = {{"CBLK", &cBlock}, {"IECFB", &iecBlock}};
        Pou("Main", DRB_POU_PROGRAM, 0, 1);
        Pou("Aux", DRB_POU_FUNCTION_BLOCK, 1, 2);

        Dlk_CVariable* zeta = Var("zeta", "DINT", 0x100, "", 0x20, true);
        zeta->m_sDirection = DLK_DIR_INPUT;
        zeta->m_lAccess = 2;
        zeta->m_cBindingLetter = 'P';
        for (int k = 0; k < 4; ++k) zeta->SetIoValue(k, k + 1);
        Var("Alpha", "INT", 0x104);
        Var("STEP1", "_STEP_TYPE", 0x200, "Main");
        Var("beta", "BOOL", 0x108, "Main", 0x10);
        Var("beta", "BOOL", 0x109, "Aux");
        Dlk_CVariable* msg = Var("Msg", "STRING", 0x110);
        msg->m_strAlias = "Message";
        msg->m_sTypeCode = DLK_TYPE_STRING;
        msg->m_ulSize = 83;
        msg->m_lRetain = 1;
        Var("tmp", "DINT", 0x300, "Main")->m_lTemporary = 1;
        Var("Added", "DINT", 0x400);
    }
    void TearDown() override {
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
        dxi_CModuleHeader::SetResourceCheckSum(0);
    }

    void Pou(const std::string& name, uint8_t kind, uint8_t language, int32_t number) {
        auto& pou = *ownedPous.emplace_back(std::make_unique<Drb_CImagePou>());
        pou.m_strName = name;
        pou.m_ucKind = kind;
        pou.m_ucLanguage = language;
        pou.m_lNumber = number;
        pous.push_back(&pou);
    }
    // A variable of the linker: global without owner, internal, free access.
    Dlk_CVariable* Var(const std::string& name, const char* type, uint32_t va,
                       const std::string& owner = "", int32_t userAddress = 0, bool io = false) {
        auto& v = *owned.emplace_back(io ? std::make_unique<Dlk_CIoVariable>()
                                         : std::make_unique<Dlk_CVariable>());
        v.m_strName = name;
        v.m_strOwner = owner;
        v.m_sScope = owner.empty() ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
        v.m_sDirection = DLK_DIR_INTERNAL;
        v.m_ulAddress = va;
        v.m_lUserAddress = userAddress;
        v.m_pTypeSymbol = type ? types.types.FindByName(type) : nullptr;
        variables.push_back(&v);
        return &v;
    }

    void Inputs(DXI_CGenerateSymbols& g, int32_t kind, int32_t listing = 0) {
        g.SetNames("SIMULATOR", "RES1", "8", 0x5F000001, 0xC);
        g.SetKind(kind);
        g.SetWithTemporaries(kind == DXI_SYMBOLS_DEBUG ? 1 : 0);
        g.SetListing(listing);
        g.SetVariables(&variables);
        g.SetPouEntries(&pous);
        g.SetUserFunctions(&functions);
        g.SetUserBlockClasses(&classes);
        g.SetTypeTable(&types.types, {}, {});
        g.SetDevices(&deviceTypes, &devices, 2, 1);
    }
    // The debug and the target generator, built in the driver's order.
    void BuildBoth(int32_t listing = 0) {
        Inputs(debug, DXI_SYMBOLS_DEBUG, listing);
        debug.BuildTables();
        Inputs(target, DXI_SYMBOLS_TARGET, listing);
        target.SetSelectionMode(DXI_SELECT_ALL);
        target.SetCheckSum(debug.GetCheckSum());
        target.BuildTables();
    }
    std::string FilePath(const std::string& suffix, const std::string& extension = "xtc") {
        return (folder / ("RES1" + suffix + "." + extension)).string();
    }

    ModelScope model{1, 0, 32, 4};
    ResourceTypes types;
    fs::path folder;
    std::vector<std::unique_ptr<Dlk_CVariable>> owned;
    Dlk_VariableList variables;
    std::vector<std::unique_ptr<Drb_CImagePou>> ownedPous;
    std::vector<Drb_CImagePou*> pous;
    dxi_FunctionMap functions;
    Dlk_CBlockType cBlock, iecBlock;
    dxi_BlockTypeMap classes;
    dri_CItemList deviceTypes, devices;
    DXI_CGenerateSymbols debug, target;
};

TEST_F(SymbolsTest, DebugFileListsVariablesInLinkerOrderWithByteWiseNameRanks) {
    BuildBoth();
    const std::string text = ModuleText(debug);
    const std::string dint = TypeNumber(text, "DINT"), boolean = TypeNumber(text, "BOOL");
    // P numbers by byte-wise POU name: Aux, CBLK, CFUNC, Main; the IEC block is a POU already.
    EXPECT_NE(text.find("\n\n[POU]\nP1=Aux,B,3,3,2\nP2=CBLK,B,7,2,3\nP3=CFUNC,F,7,2,7\n"
                        "P4=Main,P,1,3,1\n\n\n[TYPE]\n"),
              std::string::npos);
    const std::string expected =
        "[VARIABLE]\n"
        "V1=zeta,0,0x100,7,0x20,2," +
        dint +
        ",I,R,P,0,N,1,2,3\n\n"
        "V2=Alpha,0,0x104,2,0x0,0," +
        TypeNumber(text, "INT") +
        ",X,X,X,0,N\n\n"
        "V3=STEP1,4,0x200,4,0x0,0," +
        TypeNumber(text, "_STEP_TYPE") +
        ",X,X,X,0,N\n\n"
        "V4=beta,4,0x108,6,0x10,1," +
        boolean +
        ",X,X,X,0,N\n\n"
        "V5=beta,1,0x109,5,0x0,0," +
        boolean +
        ",X,X,X,0,N\n\n"
        "V6=Message,0,0x110,3,0x0,0," +
        TypeNumber(text, "STRING") +
        ",X,X,X,80,Y\n\n"
        "V7=Added,0,0x400,1,0x0,0," +
        dint +
        ",X,X,X,0,N\n\n"
        "[TEMPORARY]\n"
        "V1=tmp,4,0x300,1,0x0,0," +
        dint +
        ",X,X,X,0,N\n\n"
        "[END]";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), expected.size())), expected);
}

// A variable the linker lists twice has at both of its places the ranks of
// its last place in name and user address order, also when another
// variable of its name and POU stands between them.
TEST_F(SymbolsTest, AVariableListedTwiceTakesItsLastRanksAtBothPlaces) {
    struct Case {
        bool namesakeBetween;  // a second "beta" of Main ahead of the repeat
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {false,
         {"V1=zeta,0,0x100,8,0x20,3,", "V4=beta,4,0x108,7,0x10,2,", "V8=beta,4,0x108,7,0x10,2,"}},
        {true,
         {"V1=zeta,0,0x100,9,0x20,3,", "V4=beta,4,0x108,8,0x10,2,", "V8=beta,4,0x10A,7,0x0,0,",
          "V9=beta,4,0x108,8,0x10,2,"}},
    };
    Dlk_CVariable* const beta = variables[3];
    const Dlk_VariableList linked = variables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.namesakeBetween ? "namesake between" : "repeated at the end");
        variables = linked;
        if (c.namesakeBetween) Var("beta", "BOOL", 0x10A, "Main");
        variables.push_back(beta);
        DXI_CGenerateSymbols generator;
        Inputs(generator, DXI_SYMBOLS_DEBUG);
        generator.BuildTables();
        const std::string text = ModuleText(generator);
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\n" + line), std::string::npos) << line << "\n" << text;
    }
}

// The fields of a line are joined with no separator ahead of the first one
// that is not empty: a variable without a name starts with its POU number.
TEST_F(SymbolsTest, AVariableWithoutNameStartsItsLineWithItsPouNumber) {
    Var("", "DINT", 0x500);
    BuildBoth();
    EXPECT_NE(ModuleText(debug).find("\n\nV8=0,0x500,"), std::string::npos);
}

TEST_F(SymbolsTest, MainSectionGivesCountsNamesAndHexadecimalValues) {
    BuildBoth();
    const std::string main = "\n\n[MAIN]\nTARGET=SIMULATOR\nRESOURCE=RES1," +
                             Hex(debug.GetCheckSum()) +
                             "\nVERSION=8\nINFO=0,0x5F000001,0xC\nPOU=Standard,";
    EXPECT_EQ(ModuleText(debug).substr(0, main.size() + 1), main + "4");
    EXPECT_NE(ModuleText(debug).find("\nDEVTYP=Standard,2\nDEVICE=Standard,1\nVARIABLE=Standard,7"
                                     "\nTEMPORARY=Standard,1\n"),
              std::string::npos);
    // The target file lists the resource's POUs without the C functions and blocks.
    EXPECT_EQ(ModuleText(target).substr(0, main.size() + 1), main + "2");
}

// The download information asks what data types the debug file's types hold.
TEST_F(SymbolsTest, DebugGeneratorTellsTheDataTypesItsTypesHold) {
    Inputs(debug, DXI_SYMBOLS_DEBUG);
    debug.BuildTables();
    EXPECT_FALSE(debug.HasNewDataTypeVariables());  // only with the download information
    debug.SetDownloadInformation(1);
    debug.BuildTables();
    EXPECT_TRUE(debug.HasNewDataTypeVariables());  // "Alpha" is an INT
    EXPECT_FALSE(debug.HasLintVariables());
    Var("Big", "LINT", 0x500);
    debug.BuildTables();
    EXPECT_TRUE(debug.HasLintVariables());
    EXPECT_FALSE(debug.HasLrealVariables());
}

TEST_F(SymbolsTest, ResourceWithoutPousWritesNoPouSection) {
    pous.clear();
    functions.clear();
    classes.clear();
    BuildBoth();
    for (const DXI_CGenerateSymbols* g : {&debug, &target}) {
        EXPECT_NE(ModuleText(*g).find("\nPOU=Standard,0\n"), std::string::npos);
        EXPECT_EQ(ModuleText(*g).find("[POU]"), std::string::npos);
        EXPECT_TRUE(g->FindTable(DXI_KIND_SYMBOLS_POU)->GetBytes().empty());
        // A local whose POU is not listed has no P number.
        EXPECT_NE(ModuleText(*g).find("\nV3=STEP1,0,0x200,"), std::string::npos);
    }
}

TEST_F(SymbolsTest, StepTypeListsOnlyItsFieldsTXAndSAtTheirOwnOffsets) {
    BuildBoth(1);
    const std::string text = ModuleText(debug);
    const cls_gclb0smb* step = types.types.FindByName("_STEP_TYPE");
    const auto* structure = dynamic_cast<const cls_gclb0str*>(step);
    ASSERT_NE(structure, nullptr);
    const auto offset = [&](int32_t n) { return std::to_string(structure->GetFieldOffset(n)); };
    ASSERT_NE(offset(2), offset(4));
    const std::string lines = "T" + TypeNumber(text, "_STEP_TYPE") + "=_STEP_TYPE,3," +
                              std::to_string(step->GetSize()) + ",7,3\n" + "F1=X," +
                              TypeNumber(text, "BOOL") + "," + offset(1) + ",\n" + "F2=T," +
                              TypeNumber(text, "TIME") + "," + offset(4) + ",\n" + "F3=S," +
                              TypeNumber(text, "SINT") + "," + offset(7) + ",\n\n\n";
    EXPECT_NE(text.find("\n" + lines), std::string::npos) << text;
}

TEST_F(SymbolsTest, StringFieldEndsWithItsLengthAndArraysGiveTheirBounds) {
    cls_gclb0smb* record =
        types.Structure("REC", {{"N", gclb::T_INT}, {"TXT", gclb::T_STRING, nullptr, 20}});
    cls_gclb0smb* table = types.Array("TAB", "REC", 1, 3);
    Var("Rec1", "TAB", 0x600);
    BuildBoth();
    const std::string text = ModuleText(debug);
    const std::string rec = TypeNumber(text, "REC");
    const auto* structure = dynamic_cast<const cls_gclb0str*>(record);
    ASSERT_NE(structure, nullptr);
    const auto offset = [&](int32_t n) { return std::to_string(structure->GetFieldOffset(n)); };
    EXPECT_NE(text.find("\nT" + rec + "=REC,2," + std::to_string(record->GetSize()) +
                        ",7,2\nF1=N," + TypeNumber(text, "INT") + "," + offset(1) + ",\nF2=TXT," +
                        TypeNumber(text, "STRING") + "," + offset(2) + ",20\n\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("=TAB,1," + std::to_string(table->GetSize()) + ",7,3," + rec + ",1,1,3\n\n"),
        std::string::npos);
    // The element type comes before the array, the fields' types before the structure.
    EXPECT_LT(std::stoi(TypeNumber(text, "STRING")), std::stoi(rec));
    EXPECT_LT(std::stoi(rec), std::stoi(TypeNumber(text, "TAB")));
}

// The target file's selection: an I/O array stands for the linked variables
// of its other elements, which are not examined (they have no type: an
// examined one would be traced), and for the physical variables named after
// them.
struct Selection {
    uint8_t mode;
    int32_t keepUnwired;
    std::vector<std::string> listed;
};

TEST_F(SymbolsTest, TargetFileSelectsThroughTheIoArrayRule) {
    const Selection cases[] = {
        {DXI_SELECT_ALL, 0, {"IN_ARR", "__PHY_X", "NOADDR"}},
        {DXI_SELECT_ALL, 1, {"IN_ARR", "__PHY_X", "UNWIRED", "NOADDR"}},
        {0, 1, {"IN_ARR", "__PHY_X"}},
        {DXI_SELECT_OWNER_POUS, 1, {"IN_ARR", "__PHY_X"}},
    };
    types.Array("ARR4", "BOOL", 0, 3);
    variables.clear();
    const auto input = [&](const char* name, const char* type, int32_t userAddress, int wired) {
        Dlk_CVariable* v =
            Var(name, type, 0x500 + static_cast<uint32_t>(variables.size()), "", userAddress, true);
        v->m_sDirection = DLK_DIR_INPUT;
        v->SetIoValue(3, wired);
    };
    input("IN_ARR", "ARR4", 0x40, 1);
    for (const char* element : {"E1", "E2", "E3"}) input(element, nullptr, 0x50, 1);
    input("__PHY_E1", "BOOL", 0x60, 1);
    input("__PHY_X", "BOOL", 0x61, 1);
    input("UNWIRED", "BOOL", 0x62, 0);
    Var("NOADDR", "BOOL", 0x700);
    for (const Selection& c : cases) {
        TraceCapture trace("symbols_select.txt");
        DXI_CGenerateSymbols g;
        Inputs(g, DXI_SYMBOLS_TARGET);
        g.SetSelectionMode(c.mode);
        g.SetKeepUnwiredIo(c.keepUnwired);
        g.BuildTables();
        EXPECT_EQ(Names(g.GetVariableList()), c.listed) << int{c.mode};
        EXPECT_EQ(trace.Text().find("has no type"), std::string::npos) << trace.Text();
    }
}

// A system variable without a fixed address has no user address: outside
// the selection of every variable, the target file lists it only when the
// build asks for the system variables, and only with its type.
TEST_F(SymbolsTest, TargetFileListsSystemVariablesWithoutAddressWhenAskedFor) {
    struct Case {
        uint8_t mode;
        int32_t systemVariables;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {DXI_SELECT_OWNER_POUS, 1, {"ADDRESSED", "SYS_FREE"}},
        {DXI_SELECT_OWNER_POUS, 0, {"ADDRESSED"}},
        {0, 1, {"ADDRESSED", "SYS_FREE"}},
        {DXI_SELECT_ALL, 0, {"ADDRESSED", "SYS_FREE", "NOADDR"}},
    };
    variables.clear();
    Var("ADDRESSED", "BOOL", 0x500, "", 0x40);
    Var("SYS_FREE", "DINT", 0x504)->m_lTarget = 1;
    Var("NOADDR", "BOOL", 0x508);
    Var("SYS_UNTYPED", nullptr, 0x50C)->m_lTarget = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.systemVariables));
        DXI_CGenerateSymbols g;
        Inputs(g, DXI_SYMBOLS_TARGET);
        g.SetSelectionMode(c.mode);
        g.SetTargetFlagSwitch(c.systemVariables);
        g.BuildTables();
        EXPECT_EQ(Names(g.GetVariableList()), c.listed);
    }
}

TEST_F(SymbolsTest, TargetFileHasNoTemporariesNorDevicesButTheirCounts) {
    BuildBoth();
    const std::string text = ModuleText(target);
    EXPECT_EQ(text.find("TEMPORARY"), std::string::npos);
    EXPECT_NE(text.find("\nDEVTYP=Standard,2\nDEVICE=Standard,1\nVARIABLE=Standard,7\n"),
              std::string::npos);
    EXPECT_TRUE(target.FindTable(DXI_KIND_SYMBOLS_DEVICE_TYPE)->GetBytes().empty());
    EXPECT_TRUE(target.FindTable(DXI_KIND_SYMBOLS_DEVICE)->GetBytes().empty());
}

// The target generator starts from the ranks and lines the debug generator
// just made of its lists: its module is the one a target generator makes
// with nothing kept, whether its list is the debug one or a part of it.
TEST_F(SymbolsTest, TheTargetModuleAfterTheDebugOneIsTheOneMadeAlone) {
    struct Case {
        const char* what;
        uint8_t mode;
        int32_t listing;
    };
    const Case cases[] = {
        {"every variable", DXI_SELECT_ALL, 0},
        {"every variable, listed", DXI_SELECT_ALL, 1},
        {"user addresses only", 0, 0},
        {"the POUs of listed locals", DXI_SELECT_OWNER_POUS, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto targetModule = [&](bool afterDebug) {
            DXI_CGenerateSymbols::ForgetKept();
            DXI_CGenerateSymbols d, t;
            Inputs(d, DXI_SYMBOLS_DEBUG, c.listing);
            d.BuildTables();
            if (!afterDebug) DXI_CGenerateSymbols::ForgetKept();
            Inputs(t, DXI_SYMBOLS_TARGET, c.listing);
            t.SetSelectionMode(c.mode);
            t.SetCheckSum(d.GetCheckSum());
            t.BuildTables();
            std::string text = ModuleText(t);
            if (c.listing) {
                EXPECT_EQ(t.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsTarget"), DXI_FILE_WRITTEN);
                text += ReadText(FilePath("_SymbolsTarget", "ttc"));
            }
            return text;
        };
        const std::string alone = targetModule(false);
        EXPECT_EQ(targetModule(true), alone);
        EXPECT_NE(alone.find("V1="), std::string::npos);
    }
    DXI_CGenerateSymbols::ForgetKept();
}

TEST_F(SymbolsTest, OwnerPousOnlyListsThePousOfListedLocals) {
    variables.back()->m_lUserAddress = 0x30;  // "Added"
    variables[3]->m_lUserAddress = 0x31;      // "beta" of Main
    Inputs(target, DXI_SYMBOLS_TARGET);
    target.SetSelectionMode(DXI_SELECT_OWNER_POUS);
    target.BuildTables();
    const std::string text = ModuleText(target);
    EXPECT_NE(text.find("\nPOU=Standard,1\n"), std::string::npos);
    EXPECT_NE(text.find("[POU]\nP1=Main,P,1,3,1\n"), std::string::npos);
    EXPECT_NE(text.find("\nV1=zeta,0,0x100,3,0x20,1,"), std::string::npos);
    EXPECT_NE(text.find("\nV2=beta,1,0x108,2,0x31,3,"), std::string::npos);
    EXPECT_NE(text.find("\nV3=Added,0,0x400,1,0x30,2,"), std::string::npos);
}

// Each parameter line of a device type names a type: its number is found
// in a time that does not grow with the type list (here a name the list
// does not hold, though like its names, which takes the number of types).
TEST_F(SymbolsTest, DeviceTypeParametersFindTheirTypesInTimeLinearInTheTypes) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            variables.clear();
            deviceTypes.clear();
            devices.clear();
            for (int k = 0; k < count; ++k) {
                char name[32];
                std::snprintf(name, sizeof name, "STRUCTURE_TYPE_%06d", k);
                types.Structure(name, {{"X", gclb::T_DINT}});
                Var("V" + std::to_string(k), name, 0x1000 + 4 * k);
            }
            const auto text = [&](const std::string& t) {
                deviceTypes.push_back(std::make_unique<dri_CItemText>(
                    DXI_TAG_TEXT, static_cast<uint16_t>(t.size()), t, DXI_DATA_TEXT));
            };
            text("[DEVTYP]");
            for (int k = 0; k < count; ++k) {
                text("D" + std::to_string(k) + "=PACK,DRV");
                for (const char* t : {"S1=IN,", "STRUCTURE_TYPE_X00000", ",I"}) text(t);
            }
            DXI_CGenerateSymbols g;
            Inputs(g, DXI_SYMBOLS_DEBUG);
            const double seconds = plat::testsupport::SecondsOf([&] { g.BuildTables(); });
            const std::string module = ModuleText(g);
            // The structures and DINT.
            EXPECT_NE(module.find("S1=IN," + std::to_string(count + 1) + ",I\n"), std::string::npos);
            return seconds;
        },
        1000);
}

TEST_F(SymbolsTest, DeviceSectionsGiveTypeNumbersAndChannelAddresses) {
    for (const char* text : {"[DEVTYP]", ";D1 analog", "D1=PACKA,DRVA", ";S1=IN,", "S1=IN,", "BOOL",
                             " boolean", ",I", ";S2=OUT,", "S2=OUT,", "NOPE", " unknown", ",O"})
        deviceTypes.push_back(std::make_unique<dri_CItemText>(
            DXI_TAG_TEXT, static_cast<uint16_t>(std::strlen(text)), text, DXI_DATA_TEXT));
    const auto text = [](dri_CItemList& list, const char* t) {
        list.push_back(std::make_unique<dri_CItemText>(
            DXI_TAG_TEXT, static_cast<uint16_t>(std::strlen(t)), t, DXI_DATA_TEXT));
    };
    const auto reference = [&](const char* name, uint32_t va) {
        auto item =
            std::make_unique<dri_CObject>(DXI_TAG_ADDRESS_REF, 4, 0, types.Variable(name, "BOOL"));
        item->SetValue(va);
        devices.push_back(std::move(item));
    };
    for (const char* t : {"[DEVICE]", ";D1 board", "D1=2,1", "S1="}) text(devices, t);
    devices.push_back(std::make_unique<dri_CItemShort>(DXI_TAG_TABLE_INDEX, 2, 1));
    reference("IN_A", 0x1000);
    reference("IN_B", 0x1004);
    for (const char* t : {" two", ",4", "S2=", " none", ",0"}) text(devices, t);
    BuildBoth(1);
    const std::string module = ModuleText(debug);
    // A type name not in the type list gives the number of types.
    std::smatch count;
    ASSERT_TRUE(std::regex_search(module, count, std::regex("\nTYPE=Standard,([0-9]+)\n")));
    EXPECT_NE(module.find("[DEVTYP]\nD1=PACKA,DRVA\nS1=IN," + TypeNumber(module, "BOOL") +
                          ",I\nS2=OUT," + count[1].str() + ",O\n\n\n[DEVICE]"),
              std::string::npos)
        << module;
    EXPECT_NE(module.find("\n\n[DEVICE]\nD1=2,1\nS1=0x1000,0x1004,4\nS2=0x0,0x0,0\n\n\n"),
              std::string::npos);
    std::string listing;
    for (const auto& item : *debug.FindTable(DXI_KIND_SYMBOLS_DEVICE)->GetItems())
        listing += item->GetText();
    EXPECT_NE(listing.find(";D1 board\nD1=2,1\n;S1=VA of IN_A=0x1000,VA of IN_B=0x1004 two\n"
                           "S1=0x1000,0x1004,4\n;S2=VA of =0x0,VA of =0x0 none\nS2=0x0,0x0,0\n"),
              std::string::npos)
        << listing;
}

TEST_F(SymbolsTest, BothFilesAndEveryHeaderCarryTheDebugCheckSum) {
    BuildBoth();
    CRC_CAccumulator crc;
    Bytes data;
    for (size_t k = 2; k < debug.GetTables().size(); ++k)
        data.insert(data.end(), debug.GetTables()[k]->GetBytes().begin(),
                    debug.GetTables()[k]->GetBytes().end());
    EXPECT_EQ(debug.GetCheckSum(), crc.Compute(data.data(), static_cast<int32_t>(data.size())));
    EXPECT_EQ(target.GetCheckSum(), debug.GetCheckSum());
    EXPECT_EQ(dxi_CModuleHeader::GetResourceCheckSum(), debug.GetCheckSum());
    ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    ASSERT_EQ(target.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsTarget"), DXI_FILE_WRITTEN);
    const std::string text = "RESOURCE=RES1," + Hex(debug.GetCheckSum()) + "\n";
    for (const char* suffix : {"_SymbolsDebug", "_SymbolsTarget"}) {
        const Bytes file = ReadBytes(FilePath(suffix));
        // The resource check sum follows the target name and the format version.
        EXPECT_EQ(LongAt(file, 20), debug.GetCheckSum()) << suffix;
        EXPECT_NE(std::string(file.begin(), file.end()).find(text), std::string::npos) << suffix;
    }
}

TEST_F(SymbolsTest, ListingShowsHeaderAndCommentedTextWithoutChangingTheModule) {
    BuildBoth(0);
    ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    const Bytes plain = ReadBytes(FilePath("_SymbolsDebug"));
    EXPECT_FALSE(fs::exists(FilePath("_SymbolsDebug", "ttc")));
    for (size_t k = 1; k < debug.GetTables().size(); ++k)
        for (const auto& item : *debug.GetTables()[k]->GetItems())
            EXPECT_EQ(dxi_CCode::TextFlagOf(*item), DXI_DATA_TEXT);

    DXI_CGenerateSymbols listed;
    Inputs(listed, DXI_SYMBOLS_DEBUG, 1);
    listed.BuildTables();
    ASSERT_EQ(listed.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(FilePath("_SymbolsDebug")), plain);
    const std::string listing = ReadText(FilePath("_SymbolsDebug", "ttc"));
    EXPECT_EQ(listing.rfind("****** __RDCC_MODULE_ID ******\r\n", 0), 0u);
    EXPECT_NE(listing.find("\r\n[VARIABLE]\r\n;V1=zeta,global variable,VA=0x100,alpha order=7,"
                           "user address=0x20,user address order=2,DINT,input,read,produced,"
                           "length=0,no retain,idx_dev=1,idx_sdev=2,chan_num=3\r\nV1=zeta,"),
              std::string::npos);
    EXPECT_NE(listing.find("\r\n;V5=beta,local at Aux,VA=0x109,"), std::string::npos);
    EXPECT_NE(listing.find(";T" + TypeNumber(ModuleText(listed), "_STEP_TYPE") +
                           "=_STEP_TYPE,step,size="),
              std::string::npos);
}

// The listing comments every type line: a structure with its fields, an
// array with its element and bounds, a simple type with its size and code.
TEST_F(SymbolsTest, ListingCommentsEveryKindOfTypeLine) {
    cls_gclb0smb* record =
        types.Structure("REC", {{"N", gclb::T_INT}, {"TXT", gclb::T_STRING, nullptr, 20}});
    cls_gclb0smb* table = types.Array("TAB", "REC", 1, 3);
    Var("Rec1", "TAB", 0x600);
    DXI_CGenerateSymbols listed;
    Inputs(listed, DXI_SYMBOLS_DEBUG, 1);
    listed.BuildTables();
    ASSERT_EQ(listed.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    const std::string listing = ReadText(FilePath("_SymbolsDebug", "ttc"));
    const std::string text = ModuleText(listed);
    const auto* structure = dynamic_cast<const cls_gclb0str*>(record);
    ASSERT_NE(structure, nullptr);
    const auto offset = [&](int32_t n) { return std::to_string(structure->GetFieldOffset(n)); };
    const auto size = [](const cls_gclb0smb* type) { return std::to_string(type->GetSize()); };
    for (const std::string& comment :
         {";T" + TypeNumber(text, "REC") + "=REC,structure,size=" + size(record) +
              ",block,nb of fields=2\r\n",
          ";F1=N,INT,offset=" + offset(1) + ",\r\n",
          ";F2=TXT,STRING,offset=" + offset(2) + ",20\r\n",
          ";T" + TypeNumber(text, "TAB") + "=TAB,array,size=" + size(table) +
              ",block,nb of element=3,REC,dimension=1,low,high=1,3\r\n",
          ";T" + TypeNumber(text, "INT") +
              "=INT,simple type,size=" + size(types.types.FindByName("INT")) + ",integer\r\n"})
        EXPECT_NE(listing.find("\r\n" + comment), std::string::npos) << comment << listing;
}

// The I/O compiler writes its listing lines into the device lists by its
// own switch: a symbols file with listings over lists without them, or one
// without over lists with them, still gives every data line.
TEST_F(SymbolsTest, DeviceSectionsDoNotDependOnTheListsHavingListingLines) {
    const auto text = [](dri_CItemList& list, const std::string& t) {
        list.push_back(std::make_unique<dri_CItemText>(
            DXI_TAG_TEXT, static_cast<uint16_t>(t.size()), t, DXI_DATA_TEXT));
    };
    const auto reference = [&](const char* name, uint32_t va) {
        auto item =
            std::make_unique<dri_CObject>(DXI_TAG_ADDRESS_REF, 4, 0, types.Variable(name, "BOOL"));
        item->SetValue(va);
        devices.push_back(std::move(item));
    };
    struct Case {
        bool listedLists;  // the lists hold the I/O compiler's listing lines
        int32_t listing;   // the symbols listing switch
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}, Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(std::string(c.listedLists ? "listed lists" : "bare lists") + ", listing " +
                     std::to_string(c.listing));
        deviceTypes.clear();
        devices.clear();
        const auto listed = [&](dri_CItemList& list, const char* t) {
            if (c.listedLists) text(list, t);
        };
        text(deviceTypes, "[DEVTYP]");
        listed(deviceTypes, ";D1=package name=PACKA,driver name=DRVA");
        text(deviceTypes, "D1=PACKA,DRVA");
        listed(deviceTypes, ";S1=device name=IN,");
        text(deviceTypes, "S1=IN,");
        text(deviceTypes, "BOOL");
        listed(deviceTypes, ",direction=I");
        text(deviceTypes, ",I");
        text(devices, "[DEVICE]");
        listed(devices, ";D1=position level1=2,idx_devtyp=1");
        text(devices, "D1=2,1");
        text(devices, "S1=");
        devices.push_back(std::make_unique<dri_CItemShort>(DXI_TAG_TABLE_INDEX, 2, 1));
        reference("IN_A", 0x1000);
        reference("IN_B", 0x1004);
        listed(devices, ",channel number=4,length=");
        text(devices, ",4,");
        text(devices, "S1=");
        listed(devices, ",channel number=0,length=");
        text(devices, ",0,");
        DXI_CGenerateSymbols g;
        Inputs(g, DXI_SYMBOLS_DEBUG, c.listing);
        g.BuildTables();
        const std::string module = ModuleText(g);
        EXPECT_NE(module.find("[DEVTYP]\nD1=PACKA,DRVA\nS1=IN," + TypeNumber(module, "BOOL") +
                              ",I\n\n\n[DEVICE]\nD1=2,1\nS1=0x1000,0x1004,4,\nS1=0x0,0x0,0,\n\n\n"),
                  std::string::npos)
            << module;
    }
}

// A module file that cannot be created is a failure the caller sees, and
// nothing of an earlier build stays under its name.
TEST_F(SymbolsTest, FileThatCannotBeCreatedFailsAndStillWritesItsListing) {
    BuildBoth();
    for (const char* stale : {"xtc", "ttc"})
        std::ofstream(FilePath("_SymbolsDebug", stale)) << "old";
    fs::create_directories(FilePath("_SymbolsDebug") + ".part/blocked");
    std::string listing;
    {
        TraceCapture trace("symbols_create.txt");
        EXPECT_EQ(debug.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsDebug"),
                  DXI_MODULE_NOT_WRITTEN);
        EXPECT_NE(trace.Text().find(" DXI_CGenerateSymbols::CreateSymbX 1 ; File could not be created"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(FilePath("_SymbolsDebug")));
        ASSERT_TRUE(fs::exists(FilePath("_SymbolsDebug", "ttc")));
        listing = ReadText(FilePath("_SymbolsDebug", "ttc"));
    }
    // The listing is the one a module written whole comes with.
    fs::remove_all(FilePath("_SymbolsDebug") + ".part");
    EXPECT_EQ(debug.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    EXPECT_EQ(listing, ReadText(FilePath("_SymbolsDebug", "ttc")));
}

// What one image keeps of its variable and POU lists never answers for a
// list that changed: after a first image, each change below gives both
// modules, and the debug listing, the bytes a process that kept nothing
// gives.
TEST_F(SymbolsTest, AChangedListIsWrittenAsWithNothingKept) {
    struct Case {
        const char* what;
        int32_t listing;
        std::function<void()> change;
    };
    const auto at = [this](size_t k) { return variables[k]; };
    const std::vector<Case> cases{
        {"nothing", 0, [] {}},
        {"address", 0, [&] { at(1)->m_ulAddress = 0x180; }},
        {"user address ranks", 0, [&] { at(1)->m_lUserAddress = 0x8; }},
        {"name ranks", 0, [&] { at(6)->m_strName = "aaa"; }},
        {"owner", 0, [&] { at(4)->m_strOwner = "Main"; }},
        {"alias", 0, [&] { at(1)->m_strAlias = "Other"; }},
        {"type", 0, [&] { at(1)->m_pTypeSymbol = types.types.FindByName("DINT"); }},
        {"direction and I/O value", 0,
         [&] {
             at(0)->m_sDirection = DLK_DIR_OUTPUT;
             at(0)->SetIoValue(2, 9);
         }},
        {"access, binding, retain", 0,
         [&] {
             at(1)->m_lAccess = 3;
             at(1)->m_cBindingLetter = 'C';
             at(1)->m_lRetain = 1;
         }},
        {"string length", 0, [&] { at(5)->m_ulSize = 40; }},
        {"a POU name", 0, [this] { pous[0]->m_strName = "Zed"; }},
        {"a POU's kind, language and number", 0,
         [this] {
             pous[1]->m_ucKind = DRB_POU_PROGRAM;
             pous[1]->m_ucLanguage = 3;
             pous[1]->m_lNumber = 9;
         }},
        {"a POU added", 0, [this] { Pou("Aaa", DRB_POU_FUNCTION, 2, 5); }},
        {"a POU name's case", 0, [this] { pous[1]->m_strName = "AUX"; }},
        {"a C function's number", 0, [this] { functions["CFUNC"].m_lValue = 8; }},
        {"a C block now an IEC block", 0, [this] { cBlock.m_lFlag = 1; }},
        {"a variable added", 0, [this] { Var("Last", "INT", 0x500); }},
        {"a variable taken out", 0, [this] { variables.erase(variables.begin() + 2); }},
        {"the listing", 1, [] {}},
        {"a listed owner", 1, [&] { at(3)->m_strOwner = "Aux"; }},
        {"a listed type name", 1, [&] { at(1)->m_pTypeSymbol = types.types.FindByName("BOOL"); }},
        // The same names and addresses, but the variable listed twice is now
        // one variable at both places: it takes the ranks of its last place.
        {"a variable listed twice", 0,
         [this] {
             Dlk_CVariable* const gamma = Var("gamma", "BOOL", 0x600, "Main", 0x30);
             Var("Other", "INT", 0x608);
             Var("gamma", "BOOL", 0x600, "Main", 0x30);
             BuildBoth();
             variables.back() = gamma;
         }},
    };
    const auto image = [this](int32_t listing) {
        BuildBoth(listing);
        EXPECT_EQ(debug.CreateSymbX(folder.string(), "xtc", listing, "_SymbolsDebug"),
                  DXI_FILE_WRITTEN);
        EXPECT_EQ(target.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsTarget"),
                  DXI_FILE_WRITTEN);
        const Bytes debugFile = ReadBytes(FilePath("_SymbolsDebug"));
        const Bytes targetFile = ReadBytes(FilePath("_SymbolsTarget"));
        return std::string(debugFile.begin(), debugFile.end()) + "|" +
               std::string(targetFile.begin(), targetFile.end()) + "|" +
               (listing ? ReadText(FilePath("_SymbolsDebug", "ttc")) : std::string());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image(c.listing);
        c.change();
        const std::string kept = image(c.listing);
        DXI_CGenerateSymbols::ForgetKept();
        EXPECT_EQ(kept, image(c.listing));
    }
}

// Without a listing the texts of a table are joined into long items: the
// module is the one a listed build makes (one item per line), also for a
// variable section longer than an item holds and a line longer than one.
TEST_F(SymbolsTest, JoinedTextsGiveTheModuleOfTheListedBuild) {
    struct Case {
        const char* what;
        int variables;
        size_t nameLength;
    };
    const std::vector<Case> cases{
        {"a section of many items' length", 3000, 24},
        {"a line longer than an item holds", 1, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < c.variables; ++k)
            Var(std::string(c.nameLength, 'n') + std::to_string(k), "DINT",
                0x1000 + 4 * static_cast<uint32_t>(k));
        std::string files[2];
        for (int32_t listing : {0, 1}) {
            BuildBoth(listing);
            ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", listing, "_SymbolsDebug"),
                      DXI_FILE_WRITTEN);
            const Bytes file = ReadBytes(FilePath("_SymbolsDebug"));
            files[listing].assign(file.begin(), file.end());
        }
        EXPECT_GT(files[0].size(), size_t{0xFFFF});
        EXPECT_EQ(files[0], files[1]);
    }
}

// The debug file as the workbench's debugger reads it: every variable by
// its address, the one the on-line change added too.
TEST_F(SymbolsTest, DebugFileLoadsThroughTheSymbolsFileReader) {
    BuildBoth(1);
    ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", 1, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    SYM_CSymbolFile reader;
    ASSERT_EQ(reader.OpenPath(FilePath("_SymbolsDebug"), SYM_CSymbolFile::kLoadFull), 1);
    uint32_t stamp = 0, date = 0, version = 0;
    reader.GetMainInfo(stamp, date, version);
    EXPECT_EQ(stamp, debug.GetCheckSum());
    EXPECT_EQ(date, 0x5F000001u);
    EXPECT_EQ(version, 0xCu);
    EXPECT_EQ(reader.GetVariableList(false).size(), debug.GetVariableList().size());
    for (const Dlk_CVariable* v : debug.GetVariableList()) {
        const SYM_SVarInfo* found = reader.FindVariable(v->m_ulAddress);
        ASSERT_NE(found, nullptr) << v->m_strName;
        const std::string name = v->m_strAlias.empty() ? v->m_strName : v->m_strAlias;
        EXPECT_EQ(found->name, v->m_strOwner.empty() ? name : name + "@" + v->m_strOwner);
    }
    const SYM_SVarInfo* added = reader.FindVariable(0x400);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, "Added");
    EXPECT_EQ(added->typeName, "DINT");
    int hasTemporaries = 0;
    const auto& temporaries = reader.GetTemporaryList(hasTemporaries, false);
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(temporaries[0]->address, 0x300u);
    EXPECT_EQ(reader.FindVariableByName("zeta")->userAddress, 0x20u);
    ASSERT_NE(reader.FindPouByName("CFUNC"), nullptr);
}

// The debug file as the next build's linker reads it. The names rank Aux
// (the block, POU 2) before Main (the program, POU 1): the block keeps its
// number, and the POU list of the unchanged resource allows an on-line
// change.
TEST_F(SymbolsTest, TheNextLinkTakesEachPouNumberTheBuildGave) {
    BuildBoth();
    ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    SYM_CSymbolFile reader;
    ASSERT_EQ(reader.OpenPath(FilePath("_SymbolsDebug"), SYM_CSymbolFile::kLoadFull), 1);

    Dlk_CNumbering numbering(&reader);
    EXPECT_EQ(numbering.PouNumber("Aux"), 2);
    EXPECT_EQ(numbering.PouNumber("Main"), 1);
    EXPECT_FALSE(numbering.HasConflict());

    std::vector<Drb_CResourcePou> resource(2);
    for (size_t k = 0; k < resource.size(); ++k) {
        resource[k].m_strName = pous[k]->m_strName;
        resource[k].m_ucKind = pous[k]->m_ucKind;
        resource[k].m_ucLanguage = pous[k]->m_ucLanguage;
        resource[k].m_lNumber = pous[k]->m_lNumber;
    }
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    Dlk_CLinkReport report;
    EXPECT_TRUE(ComparePouList(reader.GetPouList(), resource, {"CFUNC"}, report, output));
    EXPECT_TRUE(sink.lines.empty());
    // Aux renumbered: the target would run other code under its number.
    resource[1].m_lNumber = 3;
    EXPECT_FALSE(ComparePouList(reader.GetPouList(), resource, {"CFUNC"}, report, output));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dlk_msg::POU_NUMBER_CHANGED);
}

// The debug file of this resource as the exchange layer's tests know it: a
// golden file written by hand from the symbols-file format.
TEST_F(SymbolsTest, DebugFileEqualsTheExchangeLayersGoldenFile) {
    BuildBoth();
    ASSERT_EQ(debug.CreateSymbX(folder.string(), "xtc", 0, "_SymbolsDebug"), DXI_FILE_WRITTEN);
    const Bytes golden = ReadBytes(std::string(VELMORA_SOURCE_ROOT) +
                                   "/exchange/tests/fixtures/RES1_SymbolsDebug.xtc");
    const Bytes written = ReadBytes(FilePath("_SymbolsDebug"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(std::string(written.begin(), written.end()), std::string(golden.begin(), golden.end()));
}

}  // namespace symbols_test
