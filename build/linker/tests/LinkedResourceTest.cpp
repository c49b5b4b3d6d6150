// A resource linked and built through the driver with the real link data:
// the map file, the download order, the link report and the image's values
// come from the link.
#include "build/core/tests/TovMessageFile.h"
#include "build/linker/Dxi_Header.h"
#include "build/linker/tests/DriverTestSupport.h"
#include "build/linker/tests/LinkTestTables.h"
#include "build/linker/tests/LinkerTestSupport.h"
#include "build/linker/tests/RecordBytes.h"

#include "build/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace linked_resource_test {

using namespace link_tables;

class LinkedResourceTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        MakeFolder("drb_linked");
        request = linker_test::Request(folder.string(), &sink, &errors, &model);
        // No module checksum texts: the overall checksum is the one of none.
        generator.checksumTexts = "";
        dxi_CResourceImage::SetGenerator(&generator);
    }
    void TearDown() override {
        dxi_CResourceImage::SetGenerator(nullptr);
        ResourceFolderTest::TearDown();
    }
    // The input IN1 (BOOL, input attribute 6), the global LEVEL (DINT), and
    // the programs MAIN and AUX, each with a local COUNT (DINT); the
    // configuration data files hold nothing.
    void WriteResource() {
        WriteIoAndGlobalFiles(folder.string(), ".xtc", 6);
        for (const char* name : {"MAIN", "AUX"}) {
            request.pous.push_back(WritePouFile(name, static_cast<int32_t>(request.pous.size()) + 1));
            request.pous.back().m_ucKind = DRB_POU_PROGRAM;
        }
        linker_test::WriteEmptyDataFiles(folder.string());
    }

    Drb_BuildRequest request;
    linker_test::FakeImageGenerator generator;
};

TEST_F(LinkedResourceTest, AFullLinkGivesTheMapTheDownloadOrderAndTheReport) {
    WriteResource();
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
