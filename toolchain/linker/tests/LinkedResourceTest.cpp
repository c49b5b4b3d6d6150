// A resource linked and built through the driver with the real link data:
// the map file, the download order, the link report and the image's values
// come from the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/Dxi_ImageDriver.h"
#include "toolchain/linker/Dxi_Header.h"
#include "toolchain/linker/tests/DriverTestSupport.h"
#include "toolchain/linker/tests/LinkTestTables.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"
#include "toolchain/linker/tests/RecordBytes.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"

namespace linked_resource_test {

using namespace link_tables;

class LinkedResourceTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        MakeFolder("drb_linked");
        request = linker_test::Request(folder.string(), &sink, &errors, &model);
        // No module checksum texts: the overall checksum is the one of none.
        generator.checksumTexts = "";
        scopedGenerator = std::make_unique<linker_test::ScopedImageGenerator>(&generator);
    }
    void TearDown() override {
        scopedGenerator.reset();
        ResourceFolderTest::TearDown();
    }
    // The input IN1 (BOOL, input attribute 6), the global LEVEL (DINT), and
    // the programs MAIN and AUX, each with a local COUNT (DINT); the
    // configuration data files hold nothing.
    void WriteResource() {
        WriteIoAndGlobalFiles(folder.string(), ".rtc", 6);
        for (const char* name : {"MAIN", "AUX"}) {
            request.pous.push_back(WritePouFile(name, static_cast<int32_t>(request.pous.size()) + 1));
            request.pous.back().m_ucKind = DRB_POU_PROGRAM;
        }
        linker_test::WriteEmptyDataFiles(folder.string());
    }

    Drb_BuildRequest request;
    linker_test::FakeImageGenerator generator;
    std::unique_ptr<linker_test::ScopedImageGenerator> scopedGenerator;
};

TEST_F(LinkedResourceTest, AFullLinkGivesTheMapTheDownloadOrderAndTheReport) {
    WriteResource();
    request.resourceText = "RAM 0x1000";
    Dlk_CLinkData data;
    Drb_CResourceBuilder builder;
    uint32_t checksum = 0;
    ASSERT_EQ(linker_test::LinkAndBuild(builder, request, data, &types, &blocks, &checksum), 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{});
    EXPECT_EQ(builder.GetErrorCount(), 0);
    EXPECT_EQ(checksum, 0xBEEFu);

    // The image was handed the link's areas and lists.
    EXPECT_EQ(generator.values.firstVariable, 1024u);
    EXPECT_EQ(generator.values.end, 5124u);
    EXPECT_EQ(generator.values.pouRecords, 2);
    EXPECT_EQ(generator.values.pouFiles.size(), 2u);
    EXPECT_EQ(generator.values.main.size(), 5u);
    // The build's type and block tables, the data blocks' sizes as the map
    // file gives them, the resource text.
    EXPECT_EQ(generator.values.types, &types);
    EXPECT_EQ(generator.values.blocks, &blocks);
    EXPECT_FALSE(generator.values.blockSizes.empty());
    EXPECT_EQ(builder.Image().GetResourceText(), "RAM 0x1000");
    // The link's function maps are the image's.
    EXPECT_EQ(builder.Image().StandardFunctions(), &data.StandardFunctions());
    EXPECT_EQ(builder.Image().CFunctions(), &data.CFunctions());

    // Programs in the order of their numbers, no header, no trailing line.
    EXPECT_EQ(Read(Path("DwlOrder.txt")), "MAIN\r\nAUX\r\n");

    // Map: the header's date line is passed over.
    const std::string map = Read(Path("Res1_TC.map"));
    const std::string head =
        "** This file contents data about variable & POU of one resource \r\n"
        "** Resource name \t : Res1_TC\r\n";
    EXPECT_EQ(map.substr(0, head.size()), head);
    const size_t body = map.find("\r\n\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(map.substr(body),
              "\r\n\r\n\r\n**************************   DATA PROGRAM    ************************** \r\n\r\n"
              "** Number of POU \t : 2\r\n\r\n"
              "@0x00000001: MAIN\r\n"
              "@0x00000002: AUX\r\n"
              "\r\n**************************   DATA VARIABLE   ************************** \r\n\r\n"
              "** Number of block data\t : 1\r\n"
              "** Size of block \t : 0x1404\r\n"
              "** Number of variable \t : 5\r\n\r\n"
              "@0x00000400: IN1\r\n\tVARIABLE(BOOLEAN), INPUT, NO RETAIN, SizeOf = 1, GLOBAL\r\n"
              "@0x00000404: LEVEL\r\n\tVARIABLE(DINT), INTERNAL, NO RETAIN, SizeOf = 4, GLOBAL\r\n"
              "@0x00000408: COUNT\r\n\tVARIABLE(DINT), INTERNAL, NO RETAIN, SizeOf = 4, LOCAL(MAIN)\r\n"
              "@0x0000040C: COUNT\r\n\tVARIABLE(DINT), INTERNAL, NO RETAIN, SizeOf = 4, LOCAL(AUX)\r\n"
              "@0x00001400: __LASTVA\r\n\tVARIABLE(SINT), INTERNAL, NO RETAIN, SizeOf = 1, GLOBAL\r\n");

    // No previous build: no checks, a full download, then the image values.
    EXPECT_EQ(Read(Path("Res1_MdfLinkReport.mtc")),
              "[MODIF]\r\n\r\n[RESULT]\r\nON_LINE=N\r\nTBL_CONF=Y\r\n"
              "CRC_ORG=0x0\r\nCRC_OLD=\r\nCRC_NEW=0xBEEF\r\n"
              "DAT_ORG=0\r\nDAT_OLD=0\r\nDAT_NEW=20261217\r\n"
              "VER_ORG=0\r\nVER_OLD=0\r\nVER_NEW=3\r\n"
              "CRC_ALL_OLD=\r\nCRC_ALL_NEW=0xFFFFFFFF\r\n");
}

TEST_F(LinkedResourceTest, TheLinkGivesItsVariablesTheirBindingLetters) {
    WriteResource();
    // MAIN's COUNT is bound with P, the global LEVEL with C.
    WriteFile(Path("Binding.rtc"),
              Cat({R(10, Sz("BINDING")), R(14), VarRecord(31, 3, 4, 0, 0, "LEVEL"), R(16), R(15),
                   R(23, Sz("MAIN")), VarRecord(32, 3, 4, 0, 0, "COUNT"), R(16), R(12), R(17, Le16(1)),
                   R(50, Le32(0)), R(20, {'P'}), R(54, Le32(0)), R(50, Le32(0)), R(20, {'C'}), R(54, Le32(0)),
                   R(13), R(11)}));
    Dlk_CLinkData data;
    Drb_CResourceBuilder builder;
    ASSERT_EQ(linker_test::LinkAndBuild(builder, request, data, &types, &blocks), 0);
    EXPECT_EQ(data.FindVariable("COUNT", "MAIN")->m_cBindingLetter, 'P');
    EXPECT_EQ(data.FindVariable("LEVEL", "")->m_cBindingLetter, 'C');
    EXPECT_EQ(data.FindVariable("COUNT", "AUX")->m_cBindingLetter, Dlk_CVariable().m_cBindingLetter);
}

TEST_F(LinkedResourceTest, InstancesOfAFunctionBlockTypeTakeTheirVariablesAddresses) {
    WriteResource();
    Put(blocks, OBJ_B, ORG_STD, "TON", 1)->SetValueC(3);
    // MAIN holds its COUNT and two TON instances, AUX its COUNT and a TON
    // instance named as MAIN's first.
    const auto instance = [](uint32_t number, const std::string& name) {
        return R(34, Cat({Le32(number), Le32(TY_TON), Le32(16), Le32(0), Le16(0), {0, 0}, Sz(name)}));
    };
    WriteFile(Path("MAIN.xtc"), Cat({R(10, Sz("MAIN")), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"), instance(1, "T1"),
                                     instance(2, "T2"), R(12), R(13), R(19), R(11)}));
    WriteFile(Path("AUX.xtc"), Cat({R(10, Sz("AUX")), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"), instance(1, "T1"),
                                    R(12), R(13), R(19), R(11)}));
    Dlk_CLinkData data;
    Drb_CResourceBuilder builder;
    ASSERT_EQ(linker_test::LinkAndBuild(builder, request, data, &types, &blocks), 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{});
    ASSERT_EQ(data.StandardBlockTypes().count("TON"), 1u);
    const Dlk_CBlockType& ton = *data.StandardBlockTypes().at("TON");
    EXPECT_EQ(ton.m_lNumber, 3);
    ASSERT_EQ(ton.m_instances.size(), 3u);
    // Each record takes the address of the instance of its own POU.
    for (const auto& record : ton.m_instances) {
        const Dlk_CVariable* variable = data.FindVariable(record->m_strName, record->m_strOwner);
        ASSERT_NE(variable, nullptr) << record->m_strName << "@" << record->m_strOwner;
        EXPECT_EQ(variable->m_sTypeCode, DLK_TYPE_INSTANCE);
        EXPECT_EQ(static_cast<uint32_t>(record->m_lOffset), variable->m_ulAddress)
            << record->m_strName << "@" << record->m_strOwner;
    }
    EXPECT_NE(data.FindVariable("T1", "MAIN")->m_ulAddress, data.FindVariable("T1", "AUX")->m_ulAddress);
    // Two instances of 16 bytes, one after the other, after the plain variables.
    EXPECT_EQ(data.FindVariable("T2", "MAIN")->m_ulAddress - data.FindVariable("T1", "MAIN")->m_ulAddress, 16u);
    EXPECT_GT(data.FindVariable("T1", "MAIN")->m_ulAddress, data.FindVariable("COUNT", "AUX")->m_ulAddress);
    const std::string map = Read(Path("Res1_TC.map"));
    EXPECT_NE(map.find(": T1\r\n\tINSTANCE(TON)"), std::string::npos);
}

// The previous build of WriteResource's resource as the target holds it:
// MAIN POU 1 and AUX POU 2, ranked by name (AUX P1, MAIN P2); IN1 at 0x400,
// LEVEL at 0x404, COUNT of MAIN and of AUX at 0x408 and 0x40C, "__LASTVA"
// at 0x1400; TAB an ARRAY[1..10] OF DINT. Fields after the type number:
// direction, access, binding, length, retained, device, sub-device, channel.
const char* const kPreviousBuild =
    "[POU]\r\nP1=AUX,P,1,3,2\r\nP2=MAIN,P,1,3,1\r\n"
    "[TYPE]\r\nT1=BOOL,0,1,1\r\nT2=DINT,0,4,3\r\nT3=SINT,0,1,2\r\nT4=TAB,1,40,0,10,2,1,1,10\r\n"
    "[VARIABLE]\r\n"
    "V1=IN1,0,0x400,0,0x0,0,1,I,X,X,0,N,1,0,0\r\n"
    "V2=LEVEL,0,0x404,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V3=COUNT,2,0x408,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V4=COUNT,1,0x40C,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n"
    "V5=__LASTVA,0,0x1400,0,0x0,0,3,X,X,X,0,N,0,0,0\r\n"
    "[TEMPORARY]\r\nV1=__TMP,0,0x1300,0,0x0,0,2,X,X,X,0,N,0,0,0\r\n";

class OnlineLinkTest : public LinkedResourceTest {
protected:
    // The first build, downloaded whole, leaves its layout's offsets and
    // debug symbols where the next link looks for the target's copies.
    void BuildFirst() {
        WriteResource();
        Dlk_CLinkData data;
        Drb_CResourceBuilder builder;
        ASSERT_EQ(linker_test::LinkAndBuild(builder, request, data, &types, &blocks), 0);
        std::filesystem::copy_file(Path("Res1_LinkInfo.mtc"), Path("Res1_LinkInfo.s.mtc"));
        WriteFile(Path("Res1_SymbolsDebug.s.xtc"), Bytes(kPreviousBuild, kPreviousBuild + strlen(kPreviousBuild)));
        sink.lines.clear();
    }
    // Links again with the I/O configuration unchanged: the main list's
    // names and addresses.
    std::string LinkAgain(Dlk_CLinkData& data, Dlk_IoConfigurationReader io = {}) {
        Dlk_LinkInputs tables;
        tables.types = &types;
        tables.fbTypes = &blocks;
        tables.ioConfigurationReader = io ? io : [](const std::string&, Dlk_IoConfiguration&) { return true; };
        Drb_CLinkedResource link(data, &blocks, tables);
        Drb_CResourceBuilder builder;
        builder.SetGenerateFlags(1, 1, 1, 0);
        result = builder.Build(request, link, nullptr);
        std::string lines;
        for (const Dlk_CVariable* v : data.MainList())
            lines += v->m_strName + (v->m_strOwner.empty() ? "" : "@" + v->m_strOwner) + "=" +
                     std::to_string(v->m_ulAddress) + " ";
        return lines;
    }
    bool ReportSays(const std::string& line) const {
        return Read(Path("Res1_MdfLinkReport.mtc")).find(line + "\r\n") != std::string::npos;
    }

    int32_t result = -1;
};

TEST_F(OnlineLinkTest, ACodeOnlyChangeIsLinkedOnLineWithEveryAddressKept) {
    BuildFirst();
    Dlk_CLinkData data;
    EXPECT_EQ(LinkAgain(data), "IN1=1024 LEVEL=1028 COUNT@MAIN=1032 COUNT@AUX=1036 __LASTVA=5120 ");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{});
    EXPECT_FALSE(data.IsFullRelink());
    for (const char* line : {"POU=Y", "TYPE=Y", "VARDEF=Y", "LAST_VA=Y", "ON_LINE=Y"})
        EXPECT_TRUE(ReportSays(line)) << line;
    EXPECT_EQ(generator.values.onlineChangeTables, 0);
    for (const dxi_NumberMap* map : generator.values.numberMaps) EXPECT_EQ(map, nullptr);
}

// A name that lost its previous number is reported when the link is an
// on-line change (a full download numbers everything anew anyway): here the
// target's symbols gave two C functions the same number.
TEST_F(OnlineLinkTest, ANumberLostInAnOnLineChangeIsReported) {
    Put(blocks, OBJ_F, ORG_C, "CF1", 1);
    Put(blocks, OBJ_F, ORG_C, "CF2", 2);
    BuildFirst();
    std::string previous = kPreviousBuild;
    previous.insert(previous.find("[TYPE]"), "P3=CF1,F,7,0,1\r\nP4=CF2,F,7,0,1\r\n");
    WriteFile(Path("Res1_SymbolsDebug.s.xtc"), Bytes(previous.begin(), previous.end()));
    Dlk_CLinkData data;
    LinkAgain(data);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(data.IsFullRelink());
    EXPECT_TRUE(ReportSays("ON_LINE=Y"));
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{dlk_msg::NUMBER_TAKEN});
}

TEST_F(OnlineLinkTest, AChangedIoParameterHandsTheNumberMapsToTheImage) {
    BuildFirst();
    Dlk_CLinkData data;
    // The card's parameters on the target differ from the new ones.
    LinkAgain(data, [](const std::string& path, Dlk_IoConfiguration& into) {
        const bool target = path.find("MdfConf.s.txt") != std::string::npos;
        into.simpleDevices = {{"CARD1", "card;in", target ? "oem=1" : "oem=2", 0, -1}};
        return true;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ReportSays("ON_LINE=Y"));
    const dxi_CResourceImage::LinkValues& v = generator.values;
    EXPECT_EQ(v.onlineChangeTables, 1);
    EXPECT_EQ(v.numberMaps[v.DRIVERS], &data.DriverNumberMap());
    EXPECT_EQ(v.numberMaps[v.COMPLEX_DEVICES], &data.ComplexDeviceNumberMap());
    EXPECT_EQ(v.numberMaps[v.SIMPLE_DEVICES], &data.SimpleDeviceNumberMap());
    EXPECT_EQ(data.DriverNumberMap().count(0), 1u);
    EXPECT_TRUE(v.changeMap.empty());
    EXPECT_TRUE(v.initialisation.empty());
}

TEST_F(OnlineLinkTest, NewLocalVariablesLandInTheReserveAndAStringIsInitialisedByTheImage) {
    BuildFirst();
    WriteFile(Path("MAIN.xtc"), Cat({R(10, Sz("MAIN")), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"),
                                     VarRecord(32, TY_DINT, 4, 1, 0, "ADDED"),
                                     VarRecord(32, TY_STRING, 23, 2, 0, "NOTE"), R(12), R(13), R(19), R(11)}));
    Dlk_CLinkData data;
    const std::string lines = LinkAgain(data);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{});
    EXPECT_TRUE(ReportSays("VARSIZE=Y"));
    EXPECT_TRUE(ReportSays("ON_LINE=Y"));
    ASSERT_EQ(data.Change()->AddedMain().size(), 2u);
    for (const Dlk_CVariable* added : data.Change()->AddedMain()) {
        EXPECT_GE(added->m_ulAddress, 0x410u) << added->m_strName;
        EXPECT_LT(added->m_ulAddress, 0x1400u) << added->m_strName;
    }
    EXPECT_EQ(lines.substr(0, lines.find(" ADDED")), "IN1=1024 LEVEL=1028 COUNT@MAIN=1032 COUNT@AUX=1036");
    // The added STRING is initialised through the change tables.
    EXPECT_EQ(generator.values.onlineChangeTables, 1);
    ASSERT_EQ(generator.values.initialisation.size(), 1u);
    EXPECT_EQ(generator.values.initialisation[0]->m_strName, "NOTE");
}

// The same change through the image generator itself: the resource's
// debug symbols give every linked variable at its address, the added ones
// too, and the update module of the change is written.
TEST_F(OnlineLinkTest, AnImageOfAnOnLineChangeListsEveryVariableAtItsLinkedAddress) {
    BuildFirst();
    WriteFile(Path("MAIN.xtc"),
              Cat({R(10, Sz("MAIN")), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"),
                   VarRecord(32, TY_DINT, 4, 1, 0, "ADDED"),
                   VarRecord(32, TY_STRING, 23, 2, 0, "NOTE"), R(12), R(13), R(19), R(11)}));
    dxi_CImageDriver driver;
    dxi_CResourceImage::SetGenerator(&driver);
    Dlk_CLinkData data;
    LinkAgain(data);
    ASSERT_EQ(result, 0) << linker_test::MessageNumbers(sink).size();
    ASSERT_TRUE(ReportSays("ON_LINE=Y"));
    ASSERT_EQ(data.Change()->AddedMain().size(), 2u);

    SYM_CSymbolFile symbols;
    ASSERT_EQ(symbols.OpenPath(Path("Res1_SymbolsDebug.xtc"), SYM_CSymbolFile::kLoadFull), 1);
    for (const Dlk_CVariable* v : data.MainList()) {
        const SYM_SVarInfo* found = symbols.FindVariable(v->m_ulAddress);
        ASSERT_NE(found, nullptr) << v->m_strName;
        EXPECT_EQ(found->name,
                  v->m_strOwner.empty() ? v->m_strName : v->m_strName + "@" + v->m_strOwner);
    }
    for (const Dlk_CVariable* added : data.Change()->AddedMain()) {
        const SYM_SVarInfo* found = symbols.FindVariable(added->m_ulAddress);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, added->m_strName + "@MAIN");
    }
    // The added STRING is initialised by the update module.
    EXPECT_TRUE(std::filesystem::exists(Path("Res1_MdfUpdate.xtc")));
}

TEST_F(OnlineLinkTest, ADeletedVariableKeepsItsPlaceAndOneAddedUnderItsNameIsAFullDownload) {
    BuildFirst();
    const Bytes withoutCount = Cat({R(10, Sz("AUX")), R(12), R(13), R(19), R(11)});
    WriteFile(Path("AUX.xtc"), withoutCount);
    Dlk_CLinkData data;
    EXPECT_EQ(LinkAgain(data), "IN1=1024 LEVEL=1028 COUNT@MAIN=1032 __DEL__COUNT@AUX=1036 __LASTVA=5120 ");
    EXPECT_TRUE(ReportSays("ON_LINE=Y"));

    // The global LEVEL becomes a local of MAIN.
    WriteFile(Path("GlobalVariable.rtc"), Cat({R(10, Sz("GV")), R(12), R(11)}));
    WriteFile(Path("MAIN.xtc"), Cat({R(10, Sz("MAIN")), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"),
                                     VarRecord(32, TY_DINT, 4, 1, 0, "Level"), R(12), R(13), R(19), R(11)}));
    sink.lines.clear();
    Dlk_CLinkData again;
    LinkAgain(again);
    EXPECT_TRUE(again.IsFullRelink());
    EXPECT_TRUE(ReportSays("ADD_DEL=N"));
    EXPECT_TRUE(ReportSays("ON_LINE=N"));
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{dlk_msg::DELETED_AND_ADDED});
}

// A deleted local of an anonymous array type keeps its place, and its type
// is made again in the build's type table from the previous description.
TEST_F(OnlineLinkTest, ADeletedVariableOfAnAnonymousArrayTypeHasItsTypeMadeAgain) {
    BuildFirst();
    std::string previous = kPreviousBuild;
    previous.insert(previous.find("[VARIABLE]"), "T5=__ARR1,1,12,0,3,2,1,0,2\r\n");
    previous.insert(previous.find("V5=__LASTVA"), "V6=ROW,1,0x410,0,0x0,0,5,X,X,X,0,N,0,0,0\r\n");
    WriteFile(Path("Res1_SymbolsDebug.s.xtc"), Bytes(previous.begin(), previous.end()));
    ASSERT_EQ(types.FindByName("__ARR1"), nullptr);
    Dlk_CLinkData data;
    const std::string lines = LinkAgain(data);
    EXPECT_TRUE(ReportSays("ON_LINE=Y"));
    EXPECT_NE(lines.find("__DEL__ROW@AUX=1040"), std::string::npos) << lines;
    const cls_gclb0smb* remade = types.FindByName("__ARR1");
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->GetSize(), 12u);
    EXPECT_EQ(remade->GetLowBound(0), 0);
    EXPECT_EQ(remade->GetHighBound(0), 2);
}

TEST_F(OnlineLinkTest, AChangedArrayBoundIsAFullDownload) {
    BuildFirst();
    // TAB becomes ARRAY[0..9] OF DINT; the global TABLE is of that type.
    cls_gclb0smb* tab = types.FindByName("TAB");
    ASSERT_TRUE(tab->SetCount(1) && tab->SetLowBound(0, 0) && tab->SetHighBound(0, 9));
    WriteFile(folder.string() + "/GlobalVariable.rtc",
              Cat({R(10, Sz("GV")), VarRecord(31, TY_DINT, 4, 1, 0, "LEVEL"), VarRecord(31, TY_TAB, 40, 2, 0, "TABLE"),
                   R(12), R(11)}));
    Dlk_CLinkData data;
    LinkAgain(data);
    EXPECT_TRUE(data.IsFullRelink());
    EXPECT_TRUE(ReportSays("TYPE=N"));
    EXPECT_TRUE(ReportSays("ON_LINE=N"));
    const std::vector<int32_t> numbers = linker_test::MessageNumbers(sink);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), dlk_msg::TYPE_CHANGED), numbers.end());
}

TEST(ResourceBuilderIdentityTest, TheHeaderIdentityIsSetWithoutModuleNameAndDate) {
    dxi_CHeader::SetIdentityFromHeaderData({}, "Proj");
    Drb_CResourceBuilder::SetHeaderIdentity("TARGET", 8, 0, 0);
    EXPECT_EQ(dxi_CHeader::GetName(), "TARGET");
    EXPECT_EQ(dxi_CHeader::GetFormatVersion(), 8);
    EXPECT_EQ(dxi_CHeader::GetCompilationDate(), 0);
    EXPECT_EQ(dxi_CHeader::GetCompilationVersion(), 0);
    EXPECT_EQ(dxi_CHeader::GetUserModuleVersion(), 0);
    EXPECT_EQ(dxi_CHeader::GetModuleName(), "");
}

}  // namespace linked_resource_test
