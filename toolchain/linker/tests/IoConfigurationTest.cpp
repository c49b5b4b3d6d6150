// The I/O configuration of an on-line change: structural differences refuse
// the change, parameter differences become change records of the driver,
// complex device and simple device that hold the changed element.
#include "toolchain/linker/Dlk_IoConfiguration.h"
#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace io_configuration_test {

namespace fs = std::filesystem;
using Config = Dlk_IoConfiguration;

// Driver 0 drives the complex device RACK (with the simple device CARD1 and
// its channel IN1) and the simple device CARD2 (channels OUT1, OUT2);
// driver 1 drives CARD3, whose channel has no complex device.
Config Reference() {
    Config c;
    // Entries refer to each other by position. A simple device ends with its driver and its
    // complex device; a channel carries driver, complex device and simple device in that order,
    // and -1 means there is none. Inserting an entry would shift the keys the tests expect in the
    // change maps.
    c.complexDevices = {{"RACK", "rack;8", "oem=1", 0}};
    c.simpleDevices = {{"CARD1", "card;in", "oem=1", 0, 0}, {"CARD2", "card;out", "oem=1", 0, -1},
                       {"CARD3", "card;in", "", 1, -1}};
    c.channels = {{"IN1", "IN1;1;0;A", 0, 0, 0, "1;0", "A", ""},
                  {"OUT1", "OUT1;1;0;B", 0, -1, 1, "1;0", "B", ""},
                  {"OUT2", "OUT2;1;0;C", 0, -1, 1, "1;0", "C", ""},
                  {"IN9", "IN9;1;0;D", 1, -1, 2, "1;0", "D", ""}};
    return c;
}

// index -> bits of one change map.
std::map<uint16_t, int32_t> Bits(const Config::ChangeMap& map) {
    std::map<uint16_t, int32_t> bits;
    for (const auto& [index, change] : map) {
        // Each record repeats the key it is stored under. A mismatch fails the test but does not
        // stop the loop, so the caller still gets the bits to compare.
        EXPECT_EQ(change.m_lIndex, index);
        bits[index] = change.m_lBits;
    }
    return bits;
}

class IoConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / "dlk_io_configuration" / "Res1";
        // The path is the same for every test of this fixture, so whatever an interrupted run left
        // there has to go first.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // report that did not open.
        ASSERT_TRUE(report.OpenReport(folder.string(), "xtc", true, output));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    // Compares `now` against the reference; gives the report's check line.
    std::string Compare(bool expected) {
        // The change records land in `now`, so a test must edit it before this call and read its
        // maps after it.
        EXPECT_EQ(Dlk_CompareIoConfigurations(now, Reference(), report), expected);
        return linker_test::CheckLines(report, folder, expected);
    }

    fs::path folder;
    Dlk_CMessageOutput output;
    Dlk_CLinkReport report;
    Config now = Reference();
};

TEST_F(IoConfigurationTest, AnUnchangedConfigurationRecordsNothing) {
    EXPECT_EQ(Compare(true), "[MODIF]\r\nIO_DEF=Y");
    EXPECT_TRUE(now.driverChanges.empty());
    EXPECT_TRUE(now.complexDeviceChanges.empty());
    EXPECT_TRUE(now.simpleDeviceChanges.empty());
}

TEST_F(IoConfigurationTest, AChannelOemParameterMarksItsDriverAndDevices) {
    // A channel's definition text may differ without refusing the change, unlike the definition of
    // a complex device in StructuralChangesRefuseTheChange.
    now.channels[0].definition = "IN1;1;0;A;oem";
    now.channels[0].oemParameters = "gain=2";
    EXPECT_EQ(Compare(true), "[MODIF]\r\nIO_DEF=Y");
    using B = std::map<uint16_t, int32_t>;
    // IN1 belongs to driver 0, complex device 0 and simple device 0, so its bit 4 appears under
    // key 0 in all three maps.
    EXPECT_EQ(Bits(now.driverChanges), (B{{0, 4}}));
    EXPECT_EQ(Bits(now.complexDeviceChanges), (B{{0, 4}}));
    EXPECT_EQ(Bits(now.simpleDeviceChanges), (B{{0, 4}}));
}

TEST_F(IoConfigurationTest, ChangesOfOneDriverAccumulate) {
    now.channels[1].definition = "OUT1;1;0;X";
    now.channels[1].wiredVariable = "X";
    now.channels[2].definition = "OUT2;2;0;C";
    now.channels[2].staticParameters = "2;0";
    now.simpleDevices[0].oemParameters = "oem=2";   // CARD1 in RACK
    now.complexDevices[0].oemParameters = "oem=2";  // RACK
    EXPECT_EQ(Compare(true), "[MODIF]\r\nIO_DEF=Y");
    using B = std::map<uint16_t, int32_t>;
    // Bits are ORed per element and passed upwards only. OUT1 and OUT2 give CARD2 (key 1) 1 | 2,
    // which reaches driver 0 but no complex device. CARD1's 8 also marks RACK and the driver;
    // RACK's own 16 marks RACK and the driver, but not CARD1 inside it.
    EXPECT_EQ(Bits(now.driverChanges), (B{{0, 1 | 2 | 8 | 16}}));
    EXPECT_EQ(Bits(now.complexDeviceChanges), (B{{0, 8 | 16}}));
    EXPECT_EQ(Bits(now.simpleDeviceChanges), (B{{0, 8}, {1, 1 | 2}}));
}

TEST_F(IoConfigurationTest, AChangeWithoutDriverIsNotRecorded) {
    // The reference has driver 1 here, so a changed driver index alone does not refuse the change.
    // Without a driver even the simple device gets no record, although the channel still names
    // device 2.
    now.simpleDevices[2].driver = -1;
    now.simpleDevices[2].oemParameters = "oem=9";
    now.channels[3].driver = -1;
    now.channels[3].definition = "IN9;1;0;Z";
    now.channels[3].wiredVariable = "Z";
    EXPECT_EQ(Compare(true), "[MODIF]\r\nIO_DEF=Y");
    EXPECT_TRUE(now.driverChanges.empty());
    EXPECT_TRUE(now.simpleDeviceChanges.empty());
}

TEST_F(IoConfigurationTest, StructuralChangesRefuseTheChange) {
    struct Case {
        const char* what;
        void (*change)(Config&);
    };
    // One edit per case, so a refusal can come only from that edit. Names compare
    // case-sensitively: "card2" is not "CARD2". An added device or a removed channel changes the
    // length of a list.
    const Case cases[] = {
        {"complex device renamed", [](Config& c) { c.complexDevices[0].name = "RACK2"; }},
        {"complex device redefined", [](Config& c) { c.complexDevices[0].definition = "rack;16"; }},
        {"simple device added", [](Config& c) { c.simpleDevices.push_back({"CARD4", "card", "", 1, -1}); }},
        {"simple device name in another case", [](Config& c) { c.simpleDevices[1].name = "card2"; }},
        {"channel renamed", [](Config& c) { c.channels[2].name = "OUT3"; }},
        {"channel removed", [](Config& c) { c.channels.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config changed = Reference();
        c.change(changed);
        // Each case needs a report of its own in an emptied folder, since SetUp and the case
        // before have already created one there.
        Dlk_CLinkReport r;
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(r.OpenReport(folder.string(), "xtc", true, output));
        EXPECT_FALSE(Dlk_CompareIoConfigurations(changed, Reference(), r));
        EXPECT_EQ(linker_test::CheckLines(r, folder, false), "[MODIF]\r\nIO_DEF=N");
    }
}

TEST_F(IoConfigurationTest, BothFilesMustBeReadForAnOnlineChange) {
    std::vector<std::string> asked;
    const auto readerOf = [&](bool currentThere, bool previousThere) {
        // The flags are copied because they end with the outer call, while `asked` outlives both
        // lambdas and is shared. The search for ".s." covers the whole path, so the test folder
        // must not contain it.
        return [&asked, currentThere, previousThere](const std::string& path, Config&) {
            asked.push_back(fs::path(path).filename().string());
            return path.find(".s.") == std::string::npos ? currentThere : previousThere;
        };
    };
    Config a, b;
    EXPECT_TRUE(Dlk_ReadIoConfigurations(folder.string(), readerOf(true, true), a, b));
    EXPECT_EQ(asked, (std::vector<std::string>{"MdfConf.txt", "MdfConf.s.txt"}));
    asked.clear();
    EXPECT_FALSE(Dlk_ReadIoConfigurations(folder.string(), readerOf(true, false), a, b));
    EXPECT_FALSE(Dlk_ReadIoConfigurations(folder.string(), readerOf(false, true), a, b));
    // The first call asked for both files; the second stopped after the current one failed, so the
    // previous file was not asked for again.
    EXPECT_EQ(asked, (std::vector<std::string>{"MdfConf.txt", "MdfConf.s.txt", "MdfConf.txt"}));
    // An empty reader counts as a failed read.
    EXPECT_FALSE(Dlk_ReadIoConfigurations(folder.string(), Dlk_IoConfigurationReader{}, a, b));
}

}  // namespace io_configuration_test
