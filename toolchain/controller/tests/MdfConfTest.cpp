// The I/O configuration file for on-line change: written from the I/O
// compiler's devices and channels, with its labelled trace, read back, and
// compared by the resource linker with the copy of the last download.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolchain/controller/DMC_MdfConfManage.h"
#include "toolchain/linker/Dlk_LinkReport.h"

namespace mdf_conf_test {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs that the comparisons check. A missing file gives an empty
// string, so it shows up as a failed comparison, not an exception.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Spit(const fs::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a reader opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// CR LF line ends, as the files stand on disk.
std::string Disk(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Expects text with bare LF: "a\n" becomes "a\r\n", while a CR already present would be
        // doubled.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Driver 0 holds the virtual complex device RACK with the simple device
// CARD1 at level 2 position 3; driver 1 the real simple device CARD2 alone.
void Fill(DMC_CMdfConfManage& m, const std::string& crc = "-1") {
    // The 1 after the index marks the device as virtual. The file holds the opposite value, so
    // RACK is written "0, 0" and the cards, which pass 0, are written with a 1.
    m.AddCpxDevice(0, 1, "RACK", "A1B2", "PKG", "DRV", 0);
    m.AddSplDevice(0, 3, 0, "CARD1", "0", "PKG", "DRV", 0, 0);
    // The last -1 means no complex device. The RIdx line then leaves that number out: "RIdx = 1"
    // here, against "RIdx = 0, 0" for CARD1.
    m.AddSplDevice(1, -1, 0, "CARD2", "77", "PKG", "NET", 1, -1);
    // A count opens a channel group and has to come before its channels. It takes the number of
    // channels, then the driver, complex and simple device indexes.
    m.AddChannelCount(1, 0, 0, 0);
    m.AddChannel("1\\1", "0", 0, 0, 0, "IN1");
    m.AddChannelCount(2, 1, -1, 1);
    // Written as "2\3, 5, 4, 1, -1, -1": gain, offset, conversion 4, order 1, the default CRC and
    // last the name, which is also "-1". The third argument appears in neither the file nor the
    // trace.
    m.AddChannel("2\\3", "5", 1, 4, 1, "-1");
    m.AddChannel("1\\1", "0", 0, 0, 2, "OUT2");
    // The list holds counts as well as channels, and the cast is unchecked. It holds because a
    // channel was added just before, so only OUT2 gets the given CRC.
    static_cast<DMC_CMdfChannel&>(*m.ChanItems().back()).m_strCrc = crc;
}

const char* kFilled =
    "[__DEFIO_CPXDVC]\n"
    "Nb = 1\n"
    "NotMDF = 0, 0, PKG, DRV, RACK\n"
    "MDF = A1B2\n"
    "RIdx = 0\n"
    "\n\n[__DEFIO_SPLDVC]\n"
    "Nb = 2\n"
    "NotMDF = 0, 3, 1, PKG, DRV, CARD1\n"
    "MDF = 0\n"
    "RIdx = 0, 0\n"
    "NotMDF = 1, -1, 1, PKG, NET, CARD2\n"
    "MDF = 77\n"
    "RIdx = 1\n"
    "\n\n[__DEFIO_CHAN]\n"
    "RIdx = 0, 0, 0\n"
    "Nb = 1\n"
    "MDF = 1\\1, 0, 0, 0, -1, IN1\n"
    "RIdx = 1, 1\n"
    "Nb = 2\n"
    "MDF = 2\\3, 5, 4, 1, -1, -1\n"
    "MDF = 1\\1, 0, 0, 2, -1, OUT2\n";

class MdfConfTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / "mdf_conf" / "Res1";
        // The path is the same for each test, so anything an aborted run left behind is removed
        // first.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        manager.SetFolder(folder.string());
    }
    void TearDown() override {
        std::error_code ignored;
        // Write permission on the folder is needed to delete what is in it. The error code keeps a
        // failed cleanup from throwing out of the teardown.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder.parent_path(), ignored);
    }
    fs::path folder;
    DMC_CMdfConfManage manager;
};

TEST_F(MdfConfTest, ResourceWithoutDevicesGivesTheThreeEmptySections) {
    // The channel section has no Nb line of its own, because counts belong to its groups and there
    // are none here.
    ASSERT_TRUE(manager.GenerateFile());
    EXPECT_EQ(Slurp(folder / "MdfConf.txt"),
              Disk("[__DEFIO_CPXDVC]\nNb = 0\n\n\n[__DEFIO_SPLDVC]\nNb = 0\n\n\n[__DEFIO_CHAN]\n"));
    EXPECT_FALSE(fs::exists(folder / "MdfConf.t.txt"));
}

TEST_F(MdfConfTest, DevicesAndChannelsAreWrittenAndTraced) {
    Fill(manager);
    ASSERT_TRUE(manager.GenerateFile());
    EXPECT_EQ(Slurp(folder / "MdfConf.txt"), Disk(kFilled));

    ASSERT_TRUE(manager.GenerateTrace());
    EXPECT_EQ(
        Slurp(folder / "MdfConf.t.txt"),
        Disk("[__DEFIO_CPXDVC]\nNb = 1\n\n"
             "NotMDF = <Index 1>=0, Virtual, <package name>=PKG, <driver name>=DRV, <cpx device "
             "name>=RACK\n"
             "MDF = <CRC>=A1B2\nRIdx = <Driver RIdx>=0\n\n"
             "\n\n[__DEFIO_SPLDVC]\nNb = 2\n\n"
             "NotMDF = <Index 1>=0, <Index 2>=3, Real, <package name>=PKG, <driver name>=DRV, "
             "<spl device name>=CARD1\n"
             "MDF = <CRC>=0\nRIdx = <Driver RIdx>=0, <Cpx RIdx>=0\n\n"
             "NotMDF = <Index 1>=1, <Index 2>=-1, Real, <package name>=PKG, <driver name>=NET, "
             "<spl device name>=CARD2\n"
             "MDF = <CRC>=77\nRIdx = <Driver RIdx>=1\n\n"
             "\n\n[__DEFIO_CHAN]\n"
             "RIdx = <Driver RIdx>=0, <Cpx RIdx>=0, <Spl RIdx>=0\nNb = 1\n"
             "MDF = <gain>=1\\1, <offset>=0, <cnv fct nb>=0, <chan. order>=0, <CRC>=-1, <logical "
             "name>=IN1\n"
             "\nRIdx = <Driver RIdx>=1, <Spl RIdx>=1\nNb = 2\n"
             "MDF = <gain>=2\\3, <offset>=5, <cnv fct nb>=4, <chan. order>=1, <CRC>=-1, <logical "
             "name>=-1\n"
             "MDF = <gain>=1\\1, <offset>=0, <cnv fct nb>=0, <chan. order>=2, <CRC>=-1, "
             "<logical name>=OUT2\n"));
}

TEST_F(MdfConfTest, WrittenFileReadsBackWithItsLines) {
    Fill(manager);
    ASSERT_TRUE(manager.GenerateFile());
    // A second manager makes sure the values checked come from the file and not from what Fill
    // left in memory.
    DMC_CMdfConfManage read;
    ASSERT_TRUE(read.ReadFile((folder / "MdfConf.txt").string()));

    ASSERT_EQ(read.CpxDevices().size(), 1u);
    const DMC_CMdfCpxDevice& rack = *read.CpxDevices()[0];
    EXPECT_EQ(rack.GetNotMdfLine(), "NotMDF = 0, 0, PKG, DRV, RACK");
    EXPECT_EQ(rack.GetMdfLine(), "MDF = A1B2");
    EXPECT_EQ(rack.m_lIndex1, 0);
    EXPECT_EQ(rack.GetDriverRIdx(), 0);

    ASSERT_EQ(read.SplDevices().size(), 2u);
    EXPECT_EQ(read.SplDevices()[0]->GetCpxRIdx(), 0);
    EXPECT_EQ(read.SplDevices()[1]->GetRIdxLine(), "RIdx = 1");
    EXPECT_EQ(read.SplDevices()[1]->GetDriverRIdx(), 1);
    EXPECT_EQ(read.SplDevices()[1]->GetCpxRIdx(), -1);
    EXPECT_EQ(read.SplDevices()[1]->m_lIndex1, 1);

    // Only channels are read back; each keeps its group's RIdx line.
    ASSERT_EQ(read.ChanItems().size(), 3u);
    const auto& in1 = static_cast<const DMC_CMdfChannel&>(*read.ChanItems()[0]);
    EXPECT_EQ(in1.GetDriverRIdx(), 0);
    EXPECT_EQ(in1.GetCpxRIdx(), 0);
    EXPECT_EQ(in1.GetSplRIdx(), 0);
    const auto& scaled = static_cast<const DMC_CMdfChannel&>(*read.ChanItems()[1]);
    EXPECT_EQ(scaled.GetDriverRIdx(), 1);
    // The group line "RIdx = 1, 1" has two numbers, read as driver and simple device; the complex
    // index becomes -1. Three numbers, as for IN1, give all the indexes.
    EXPECT_EQ(scaled.GetCpxRIdx(), -1);
    EXPECT_EQ(scaled.GetSplRIdx(), 1);
    // The key is the MDF line up to the conversion number, without the blanks after the commas.
    // Channel order, CRC and name stay out of it.
    EXPECT_EQ(scaled.GetConversionKey(), "MDF = 2\\3,5,4,");
    EXPECT_EQ(scaled.GetChannelOrder(), "1");
    EXPECT_EQ(scaled.GetChannelCrc(), "-1");
}

TEST_F(MdfConfTest, ReadingShortOrMissingFiles) {
    const std::string path = (folder / "MdfConf.txt").string();
    struct Case {
        const char* what;
        const char* text;
        bool result;
        size_t complex, simple, channels;
    } cases[] = {
        {"no count line: an empty section", "[__DEFIO_CPXDVC]\n[__DEFIO_SPLDVC]\nNb = 0\n", true, 0,
         0, 0},
        {"no channel section",
         "[__DEFIO_CPXDVC]\nNb = 0\n[__DEFIO_SPLDVC]\nNb = 1\nNotMDF = 1\nMDF = 2\nRIdx = 3\n",
         true, 0, 1, 0},
        {"device section cut short",
         "[__DEFIO_CPXDVC]\nNb = 2\nNotMDF = 0\nMDF = 1\nRIdx = 2\nNotMDF = 1\n", false, 1, 0, 0},
        {"channel group cut short",
         "[__DEFIO_CPXDVC]\nNb = 0\n[__DEFIO_SPLDVC]\nNb = 0\n[__DEFIO_CHAN]\nRIdx = 0, 1\nNb = 3\n"
         "MDF = a, b, 0, 0, -1, X\n",
         true, 0, 0, 1},
    };
    // Only a device section that ends before its count is reached makes the read fail, and the
    // devices completed by then are kept: one of two. A channel group that ends early still
    // succeeds, with one of three channels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These texts go to disk with bare LF, so the cases also need the reader to accept lines
        // without CR.
        Spit(path, c.text);
        DMC_CMdfConfManage read;
        EXPECT_EQ(read.ReadFile(path), c.result);
        EXPECT_EQ(read.CpxDevices().size(), c.complex);
        EXPECT_EQ(read.SplDevices().size(), c.simple);
        EXPECT_EQ(read.ChanItems().size(), c.channels);
    }
    DMC_CMdfConfManage read;
    EXPECT_FALSE(read.ReadFile((folder / "missing.txt").string()));
}

TEST_F(MdfConfTest, FileThatCannotBeWrittenLeavesNoStaleCopy) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path path = folder / "MdfConf.txt";
    Spit(path, kFilled);
    // Only the file becomes read-only. The folder stays writable, so the old copy can still be
    // deleted although it cannot be overwritten.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_FALSE(manager.GenerateFile());
    EXPECT_FALSE(fs::exists(path));
}

// The linker reads the new file and the copy of the last download through
// the manager and compares them.
class MdfConfComparisonTest : public MdfConfTest {
protected:
    bool Compare(Dlk_IoConfiguration& now) {
        DMC_CMdfConfManage previous;
        previous.SetFolder(folder.string());
        Fill(previous);
        EXPECT_TRUE(previous.GenerateFile());
        // Both managers write MdfConf.txt, so the earlier file must be renamed before the second
        // is generated, or it would be overwritten.
        fs::rename(folder / "MdfConf.txt", folder / "MdfConf.s.txt");
        EXPECT_TRUE(manager.GenerateFile());
        Dlk_IoConfiguration before;
        EXPECT_TRUE(
            Dlk_ReadIoConfigurations(folder.string(), DMC_ReadIoConfiguration, now, before));
        Dlk_CLinkReport report;
        // The changes found are recorded in the caller's configuration; the earlier one is dropped
        // on return.
        return Dlk_CompareIoConfigurations(now, before, report);
    }
};

TEST_F(MdfConfComparisonTest, SameConfigurationAllowsTheChangeWithoutChanges) {
    Fill(manager);
    Dlk_IoConfiguration now;
    EXPECT_TRUE(Compare(now));
    EXPECT_TRUE(now.driverChanges.empty());
    EXPECT_TRUE(now.simpleDeviceChanges.empty());
}

TEST_F(MdfConfComparisonTest, ChangedChannelCrcMarksItsDriverAndDevice) {
    Fill(manager, "9F");
    Dlk_IoConfiguration now;
    ASSERT_TRUE(Compare(now));
    // OUT2 is in the group of driver 1 and simple device 1, so both maps use key 1. That group has
    // no complex device, hence the empty third map.
    ASSERT_EQ(now.driverChanges.count(1), 1u);
    EXPECT_EQ(now.driverChanges.at(1).m_lBits, Dlk_CIoChange::CHANNEL_OEM);
    ASSERT_EQ(now.simpleDeviceChanges.count(1), 1u);
    EXPECT_EQ(now.simpleDeviceChanges.at(1).m_lBits, Dlk_CIoChange::CHANNEL_OEM);
    EXPECT_TRUE(now.complexDeviceChanges.empty());
}

TEST_F(MdfConfComparisonTest, RenamedDeviceForbidsTheChange) {
    Fill(manager);
    // The name stands in the NotMDF line, where a difference forbids the change, unlike the
    // channel CRC in an MDF line. It must be set before Compare, which writes the file.
    manager.CpxDevices()[0]->m_strDeviceName = "RACK2";
    Dlk_IoConfiguration now;
    EXPECT_FALSE(Compare(now));
}

}  // namespace mdf_conf_test
