// The I/O tables on the whole road: Resource1 gets a BOOL input device at
// index 3 whose channel 2 is wired to the global input Start and a BOOL
// output device at index 4 whose channel 5 is wired to the global output
// Lamp; its program Lamps sets Lamp := Start. Built by the build library,
// its configuration module names both devices and both channels with the
// variables' addresses.
#include "platform/Simulator/image/Sim_Image.h"
#include "platform/Simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_io_scan_road_test {

using namespace sim_built;

class SimIoScanRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        AddWiredLamps(4);
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        ReadSymbols("Resource1");
    }
};

TEST_F(SimIoScanRoadTest, TheTablesNameTheDevicesAndTheWiredChannels) {
    const std::vector<char> read = ReadAll(res1 + "/Resource1_Conf.xws");
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_DecodeConfiguration(std::vector<uint8_t>(read.begin(), read.end()), image),
              Sim_EImageStatus::Ok);
    const Sim_CIoTables& io = image.ioTables;
    // Each device counts the channels it has wired.
    ASSERT_EQ(io.devices.size(), 2u);
    EXPECT_EQ(io.devices[0].level1, 3);
    EXPECT_EQ(io.devices[0].channels, 1);
    EXPECT_FALSE(io.devices[0].output);
    EXPECT_EQ(io.devices[1].level1, 4);
    EXPECT_EQ(io.devices[1].channels, 1);
    EXPECT_TRUE(io.devices[1].output);
    ASSERT_EQ(io.channels.size(), 2u);
    const Sim_CIoChannel& start = io.channels[0];
    EXPECT_EQ(start.va, Va("START"));
    EXPECT_NE(start.physicalVa, 0u);
    EXPECT_NE(start.physicalVa, start.va);
    EXPECT_EQ(start.level1, 3);
    EXPECT_EQ(start.number, 2);
    EXPECT_FALSE(start.output);
    EXPECT_EQ(start.size, 1u);
    const Sim_CIoChannel& lamp = io.channels[1];
    EXPECT_EQ(lamp.va, Va("LAMP"));
    EXPECT_NE(lamp.physicalVa, 0u);
    EXPECT_NE(lamp.physicalVa, lamp.va);
    EXPECT_NE(lamp.physicalVa, start.physicalVa);
    EXPECT_EQ(lamp.level1, 4);
    EXPECT_EQ(lamp.number, 5);
    EXPECT_TRUE(lamp.output);
}

}  // namespace sim_io_scan_road_test
