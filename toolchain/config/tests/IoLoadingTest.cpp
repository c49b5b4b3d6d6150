// The I/O devices of a resource read from the project database into the I/O
// compiler.
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_IoLoading.h"
#include "toolchain/config/tests/SampleProject.h"

#include <gtest/gtest.h>

using namespace ddc_test;

namespace {

// The sample project's I/O devices (SampleProject.h).
struct IoLoadingTest : SampleProjectTest {
    IoLoadingTest() { IoRows(); }
    dioCIOCompiler io;
};

TEST_F(IoLoadingTest, DevicesParametersAndChannelsAreRegisteredAndNumbered) {
    auto server = ConnectedServer();
    ASSERT_EQ(DIO_LoadDevices(*server, 1, &ctx, io), DIO_OK);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(io.GetLevel1Count(), 2);
    EXPECT_EQ(io.GetComplexCount(), 1);
    EXPECT_EQ(io.GetSimpleCount(), 2);
    EXPECT_EQ(io.GetChannelCount(), 3);
    ASSERT_EQ(io.DriverArray().size(), 1u);
    EXPECT_EQ(io.DriverArray().begin()->second->m_strKey, "PKGDRV");

    const std::vector<dioCSimpleDevice*> simple = io.SimpleDevicesInOrder();
    ASSERT_EQ(simple.size(), 2u);
    const dioCSimpleDevice& din = *simple[0];
    EXPECT_EQ(din.m_strKey, "PKGDRVDIN");
    EXPECT_EQ(din.m_strDefaultType, "BOOL");
    ASSERT_EQ(din.OemParameters().size(), 1u);
    EXPECT_EQ(din.OemParameters()[0]->m_strValue, "3");
    ASSERT_EQ(din.ChannelCount(), 2);
    EXPECT_EQ(din.Channels().at(1)->m_strVariableName, "SW2");
    EXPECT_EQ(din.Channels().at(1)->m_ucConversion, 1);
    EXPECT_EQ(din.Channels().at(1)->m_lOrder, 1);

    const dioCSimpleDevice& aout = *simple[1];
    EXPECT_EQ(aout.m_strKey, "PKGDRVBRDAOUT");
    ASSERT_NE(aout.m_pComplex, nullptr);
    EXPECT_EQ(aout.m_pComplex->OemParameters()[0]->m_strValue, "1000");
    EXPECT_TRUE(aout.IsOutput());
    EXPECT_EQ(aout.m_strDefaultType, "REAL");
    ASSERT_EQ(aout.ChannelCount(), 1);
    EXPECT_TRUE(aout.Channels().at(0)->m_bReal);

    ASSERT_EQ(io.DeviceTypes().size(), 2u);
    EXPECT_TRUE(io.DeviceTypes()[1]->m_bComplex);
    EXPECT_EQ(io.DeviceTypes()[1]->m_subTypes[0]->m_strDeviceName, "AOUT");
}

TEST_F(IoLoadingTest, RefusedChannelsAndZeroDivisorsAreReportedWithTheirNames) {
    Channel(1004, "FAR", 1, 1, "%IX0.5", 10, 101, 1, 1, 2);
    Channel(1005, "AGAIN", 1, 1, "%IX0.1", 10, 101, 1, 1, 3);
    Channel(1006, "_IO_QD1_0_0", 3, 2, "%QD1.0.0", 21, 103, 2, 0, 4);
    auto server = ConnectedServer();
    ASSERT_EQ(DIO_LoadDevices(*server, 1, &ctx, io), DIO_OK);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{13, 8}, {13, 9}, {13, 9}}));
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_NE(sink.lines[0].text.find("%IX0.5"), std::string::npos);
    EXPECT_NE(sink.lines[0].text.find("FAR"), std::string::npos);
    EXPECT_NE(sink.lines[1].text.find("AGAIN"), std::string::npos);
    EXPECT_EQ(ctx.GetErrorCount(), 3);
    // The earlier channel keeps its number.
    EXPECT_EQ(io.SimpleDevicesInOrder()[0]->Channels().at(1)->m_strVariableName, "SW2");
    EXPECT_EQ(io.GetChannelCount(), 3);
}

TEST_F(IoLoadingTest, AZeroDivisorNamesTheVariableOrTheAddressOfAChannelVariable) {
    ProjectSql("UPDATE [I/O Symbols] SET Gaina = 2, Gainb = 0 WHERE RefSymbols IN (1002, 1003)");
    ProjectSql("UPDATE [I/O Symbols] SET Gainaf = 2.0, Gainbf = 0.0 WHERE RefSymbols = 1003");
    ProjectSql("UPDATE Symbols SET Name = '_IO_QD1_0_0' WHERE RefSymbols = 1003");
    auto server = ConnectedServer();
    ASSERT_EQ(DIO_LoadDevices(*server, 1, &ctx, io), DIO_OK);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{13, 7}, {13, 7}}));
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].text.find("SW2"), std::string::npos);
    EXPECT_NE(sink.lines[1].text.find("%QD1.0.0"), std::string::npos);
    // Both channels stay in their devices.
    EXPECT_EQ(io.GetChannelCount(), 3);
}

TEST_F(IoLoadingTest, AnOemNumberUsedTwiceStopsTheLoading) {
    ProjectSql("INSERT INTO [OEM parameter] (RefOemParameter, Name, RefDevice, Number, RefFormat) VALUES "
               "(203, 'Other', 101, 1, 1)");
    ProjectSql("INSERT INTO [Instance of Oem parameters] (RefInstance, RefOemParameter, Value) VALUES (10, 203, '4')");
    auto server = ConnectedServer();
    EXPECT_EQ(DIO_LoadDevices(*server, 1, &ctx, io), DIO_OEM_NUMBER_TWICE);
    EXPECT_EQ(Posted(), (std::vector<std::pair<int32_t, int32_t>>{{3, 19}}));
    EXPECT_NE(sink.lines[0].text.find("PKGDRVDIN"), std::string::npos);
    EXPECT_EQ(io.GetChannelCount(), 0);
}

}  // namespace
