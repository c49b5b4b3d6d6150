#include <map>

#include "shared/symbols/SymbolFile.h"
#include "simulator/image/Sim_Image.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_built_test {

using namespace sim_built;

// The load files hold the configuration module and every POU module of the
// download order, one after the other.
TEST_F(BuiltProjectTest, LoadFilesHoldTheResourceModules) {
    ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
    PrepareLoadFiles(res1, "Resource1", 1);
    EXPECT_EQ(ReadAll(project_ + "/QUN00103"), ReadAll(res1 + "/Resource1_Conf.xws"));
    size_t pous = 0;
    for (const char* pou : {"AUX", "CLOCK", "COUNTER", "MAIN"})
        pous += ReadAll(res1 + "/Resource1_Pou_" + pou + ".xws").size();
    EXPECT_GT(pous, 0u);
    EXPECT_EQ(ReadAll(project_ + "/QUN00101").size(), pous);

    // The variables' sizes from the target symbols file: a DINT, an
    // on-delay timer's instance, the resource name.
    const std::string symbols = Sim_FindTargetSymbols(project_, "RESOURCE1");
    ASSERT_FALSE(symbols.empty());
    const auto bytes = ReadAll(symbols);
    const Sim_TargetSymbols all = Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(all.variables.count(4));
    EXPECT_EQ(all.variables.at(4).size, 258u);
    uint32_t dints = 0, timers = 0;
    for (const auto& [va, v] : all.variables) {
        dints += v.size == 4;
        timers += v.size == 16;
    }
    EXPECT_GE(dints, 3u);
    EXPECT_EQ(timers, 1u);
    ASSERT_TRUE(all.types.count("TON"));
    const auto& ton = all.types.at("TON").fields;
    ASSERT_EQ(ton.size(), 4u);
    EXPECT_EQ(ton[3], (std::pair<std::string, uint32_t>{"ET", 12}));
    bool timer = false;
    for (const auto& [va, v] : all.variables) timer |= v.name == "T1" && v.typeName == "TON";
    EXPECT_TRUE(timer);
    EXPECT_TRUE(Sim_FindTargetSymbols(project_, "NOSUCH").empty());

    // The call of the standard block carries the block's number (TON is 9),
    // 32-bit items most significant byte first.
    const std::vector<char> clock = ReadAll(res1 + "/Resource1_Pou_CLOCK.xws");
    const std::string call("\0\0\x01\x46\0\0\0\x09", 8);
    EXPECT_NE(std::string(clock.begin(), clock.end()).find(call), std::string::npos);
}

// Devices plugged as the project database plugs them: the symbols file's
// reader, which the debugger and the variable viewer name channels with,
// finds each channel of the simulator's I/O tables at the variable the
// tables give it, under its device's index and its own number.
TEST_F(BuiltProjectTest, SymbolsFileNamesEachChannelAsTheIoTablesNumberIt) {
    PlugWiredLamps(4);
    std::string dump;
    ASSERT_TRUE(BuildAll(&dump)) << dump;
    const std::vector<char> read = ReadAll(res1 + "/Resource1_Conf.xws");
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_DecodeConfiguration(std::vector<uint8_t>(read.begin(), read.end()), image), Sim_EImageStatus::Ok);
    const Sim_CIoTables& io = image.ioTables;
    ASSERT_EQ(io.channels.size(), 16u);

    SYM_CSymbolFile file;
    ASSERT_EQ(file.OpenPath(res1 + "/Resource1_SymbolsDebug.xws", SYM_CSymbolFile::kLoadFull), 1);
    std::map<uint32_t, const SYM_SChannel*> named;
    for (const SYM_SChannel* channel : file.GetChannelList()) named[channel->address] = channel;
    std::map<std::string, uint16_t> numbers;
    for (const Sim_CIoChannel& channel : io.channels) {
        const std::string name = std::string("_IO_") + (channel.output ? "Q" : "I") + "X" +
                                 std::to_string(channel.level1) + "_" + std::to_string(channel.number);
        ASSERT_TRUE(named.count(channel.va)) << name;
        EXPECT_EQ(named[channel.va]->name, name);
        EXPECT_EQ(named[channel.va]->index, channel.number) << name;
        const SYM_SVarInfo* variable = file.FindVariable(channel.va);
        ASSERT_NE(variable, nullptr) << name;
        numbers[variable->name] = channel.number;
    }
    EXPECT_EQ(numbers["START"], 2);
    EXPECT_EQ(numbers["LAMP"], 5);
    EXPECT_EQ(numbers["_IO_IX3_7"], 7);
}

}  // namespace sim_built_test
