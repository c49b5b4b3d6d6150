// The I/O tables and the I/O scan on the whole road: Resource1 gets a BOOL
// input device at index 3 whose channel 2 is wired to the global input
// Start and a BOOL output device at index 4 whose channel 5 is wired to the
// global output Lamp; its program Lamps sets Lamp := Start. Built by the
// build library,
// its configuration module names both devices and both channels with the
// variables' addresses; downloaded to the simulator and run cycle to cycle,
// the input channel set through the physical value of Start reaches Lamp
// and Lamp's channel.
#include <cstring>
#include <filesystem>

#include "simulator/image/Sim_Image.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/kernel/tests/Sim_OneCycle.h"

namespace sim_io_scan_road_test {

using namespace sim_built;

constexpr uint8_t kBoolCode = 1;

class SimIoScanRoadTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        AddWiredLamps(4);
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        ReadSymbols("Resource1");
        BeforeDownload();
        target.AddResource(1);
        ASSERT_NO_FATAL_FAILURE(Download());
        // Cycle to cycle: a cycle runs each time the test asks for one.
        ASSERT_EQ(target.Control(1, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    }
    void TearDown() override { target.Shutdown(); }
    virtual void BeforeDownload() {}

    // The configuration module, then the POU modules in download order, as
    // the data server sends them.
    void Download() {
        const std::vector<char> read = ReadAll(res1 + "/Resource1_Conf.xws");
        const std::vector<uint8_t> conf(read.begin(), read.end());
        uint32_t size = 0;
        ASSERT_EQ(target.DownloadPrepare(1, static_cast<uint32_t>(conf.size()), size),
                  SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::Configuration, 0, 0, conf}),
                  SIM_STATUS_OK);
        ASSERT_EQ(target.DownloadPouAlloc(1), SIM_STATUS_OK);
        uint16_t number = 0;
        for (const std::string& file : DownloadOrder(res1, "Resource1")) {
            const std::vector<char> bytes = ReadAll(res1 + "/" + file);
            const std::vector<uint8_t> pou(bytes.begin(), bytes.end());
            ASSERT_EQ(target.DownloadPacket(1, {Sim_EPacket::PouCode, ++number, 0, pou}),
                      SIM_STATUS_OK);
        }
        ASSERT_EQ(target.DownloadLink(1, 0), SIM_STATUS_OK);
    }

    bool ReadBool(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(1, {{va, kBoolCode, 1}}, values), SIM_STATUS_OK);
        return values.size() == 1 && values[0].size() == 1 && values[0][0] != 0;
    }
    void WriteBool(uint32_t va, bool value) {
        ASSERT_EQ(target.WriteVariables(1, {{{va, kBoolCode, 1}, {static_cast<uint8_t>(value)}}}),
                  SIM_STATUS_OK);
    }
    static uint32_t Physical(uint32_t va) { return va | SIM_PHYSICAL_VA_BIT; }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
};

TEST_F(SimIoScanRoadTest, TheTablesChannelsCarryTheInputInAndTheOutputOut) {
    const uint32_t start = Va("START"), lamp = Va("LAMP");
    // The build's I/O tables name both devices and both wired channels.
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
    const Sim_CIoChannel& startIo = io.channels[0];
    EXPECT_EQ(startIo.va, start);
    EXPECT_NE(startIo.physicalVa, 0u);
    EXPECT_NE(startIo.physicalVa, startIo.va);
    EXPECT_EQ(startIo.level1, 3);
    EXPECT_EQ(startIo.number, 2);
    EXPECT_FALSE(startIo.output);
    EXPECT_EQ(startIo.size, 1u);
    const Sim_CIoChannel& lampIo = io.channels[1];
    EXPECT_EQ(lampIo.va, lamp);
    EXPECT_NE(lampIo.physicalVa, 0u);
    EXPECT_NE(lampIo.physicalVa, lampIo.va);
    EXPECT_NE(lampIo.physicalVa, startIo.physicalVa);
    EXPECT_EQ(lampIo.level1, 4);
    EXPECT_EQ(lampIo.number, 5);
    EXPECT_TRUE(lampIo.output);

    // The channels' values are the variables' physical twins; any other
    // variable is its own physical value.
    const Sim_IResourceCode& code = *target.Resource(1)->Code();
    const uint32_t startChannel = code.PhysicalVa(start), lampChannel = code.PhysicalVa(lamp);
    EXPECT_EQ(startChannel, startIo.physicalVa);
    EXPECT_EQ(lampChannel, lampIo.physicalVa);
    EXPECT_EQ(code.PhysicalVa(Va("TICKS")), Va("TICKS"));
    // The resource offers physical values; one without channels does not.
    target.AddResource(2);
    for (const auto& [resource, offered] : {std::pair{1, true}, std::pair{2, false}}) {
        Sim_Capabilities capabilities;
        ASSERT_EQ(target.Capabilities(static_cast<uint16_t>(resource), capabilities),
                  SIM_STATUS_OK);
        EXPECT_EQ((capabilities.values[0] & SIM_CAP_PHYSICAL_VALUES) != 0, offered) << resource;
    }

    struct Step {
        const char* what;
        bool lockStart;    // Start locked before the write
        uint32_t written;  // where the write goes
        bool value;
        bool start, lamp, lampOut;  // after one cycle
    };
    const Step steps[] = {
        // The input channel set: Start takes it, Lamp follows, its channel too.
        {"input channel on", false, Physical(start), true, true, true, true},
        {"input channel off", false, Physical(start), false, false, false, false},
        // Start written itself: the input scan gives it the channel's value.
        {"variable written", false, start, true, false, false, false},
        // A locked Start keeps its value against the channel.
        {"locked variable", true, start, true, true, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.lockStart) ASSERT_EQ(target.Lock(1, true, start, 0), SIM_STATUS_OK);
        ASSERT_NO_FATAL_FAILURE(WriteBool(step.written, step.value));
        ASSERT_TRUE(sim_cycle::RunOneCycle(target, 1)) << "no cycle ran";
        EXPECT_EQ(ReadBool(start), step.start);
        EXPECT_EQ(ReadBool(lamp), step.lamp);
        EXPECT_EQ(ReadBool(Physical(lamp)), step.lampOut);
        EXPECT_EQ(ReadBool(lampChannel), step.lampOut);
    }
}

// The target knows the resource's variables from its symbols file, which
// leaves out the implicit variables of free channels: here it has none.
class SimIoScanNoSymbolsTest : public SimIoScanRoadTest {
protected:
    void BeforeDownload() override {
        std::filesystem::remove(Sim_FindTargetSymbols(project_, "Resource1"));
    }
};

// A channel's variable has its channel's size: it is locked and keeps its
// value against the channel; a variable of no channel is refused.
TEST_F(SimIoScanNoSymbolsTest, AChannelVariableUnknownToTheSymbolsIsLocked) {
    const uint32_t start = Va("START"), ticks = Va("TICKS");
    EXPECT_EQ(target.Lock(1, true, ticks, 0), SIM_STATUS_BAD_ADDRESS);
    ASSERT_EQ(target.Lock(1, true, start, 0), SIM_STATUS_OK);
    bool locked = false;
    ASSERT_EQ(target.IsLocked(1, start, locked), SIM_STATUS_OK);
    EXPECT_TRUE(locked);
    ASSERT_NO_FATAL_FAILURE(WriteBool(start, true));
    ASSERT_TRUE(sim_cycle::RunOneCycle(target, 1)) << "no cycle ran";
    EXPECT_TRUE(ReadBool(start)) << "the input scan overwrote the locked variable";
}

}  // namespace sim_io_scan_road_test
