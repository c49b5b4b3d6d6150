// The network description files Conf.mws and Conf.mtc and the
// generation-3 files APPLI.PPL.
#include "toolchain/config/DDC_NetworkFiles.h"
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ddc_test;

namespace {

using Messages = std::vector<std::pair<int32_t, int32_t>>;

// The last line gets its CR LF too, and an empty string becomes a blank line, as between the
// sections.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

struct NetworkFilesTest : DataFileTest {
    // The inputs are handed over by address while still empty. The tests fill them afterwards, and
    // Generate must see what they hold at the time of its call.
    NetworkFilesTest() {
        files.SetContext(&ctx);
        files.SetInputs(&in);
    }
    // A generation-3 configuration and the application folders its
    // resources' builds make ("VMO3/Apl/<resource>").
    void Generation3(int32_t ref, const std::string& name, const std::vector<std::pair<int32_t, std::string>>& res) {
        in.configurations.push_back({ref, name, true});
        for (const auto& [number, resource] : res) {
            in.resources.push_back({ref, number, resource});
            // The folder has to exist beforehand: the writer does not create it, and a resource
            // without one is reported as a failure, as NOFOLDER shows below.
            std::filesystem::create_directories(folder / "VMO3" / "Apl" / resource);
        }
    }
    std::string Ppl(const std::string& resource) { return ReadText(Path("VMO3/Apl/" + resource + "/APPLI.PPL")); }

    DNT_CNetworkInputs in;
    DNT_CNetworkFiles files;
};

TEST_F(NetworkFilesTest, ConfMwsOfOneConfigurationOnTheLocalNetwork) {
    // The network is marked as local and no project network or connection is given, yet the file
    // lists one network and one connection of C1 to it.
    in.networks = {{7, "ETH", true}};
    in.configurations = {{1, "C1", false}};
    in.resources = {{1, 1, "R1"}, {1, 2, "R2"}};
    files.AskConfMws(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    EXPECT_EQ(ReadText(Path("Conf.mws")),
              Crlf({"[MAIN]", "NET=1", "CONF=1", "RES=2", "", "", "[NET]", "N1=ETH_1, ETH", "", "", "[CONF]", "C1=C1, 1",
                    "I1=1", "", "", "[RES]", "R1=1, R1, 1", "R2=2, R2, 1"}));
    EXPECT_FALSE(std::filesystem::exists(Path("Conf.mtc")));
}

TEST_F(NetworkFilesTest, ConfMtcListsProjectNetworksWithTheirParametersAndTheConnections) {
    in.networks = {{7, "ETH", false}};
    in.networkDefinitions = {{71, "Fast", 7, DOP_FORMAT_BOOL}, {72, "Mode", 7, DOP_FORMAT_CHAR},
                             {73, "Addr", 7, DOP_FORMAT_SHORT}};
    // Two project networks on the same network 7 give two N lines, numbered by position: ETH_1 and
    // ETH_2.
    in.projectNetworks = {{100, 7}, {101, 7}};
    // Values are rewritten for the file: "false" becomes OFF, "1" becomes ON, and a character
    // value is reduced to its first letter in upper case, so "x" gives X and "abc" gives A.
    in.networkValues = {{100, 71, "false"}, {100, 72, "x"}, {100, 73, "10"}, {101, 71, "1"}, {101, 72, "abc"}};
    in.configurations = {{1, "C1", false}, {2, "C2", false}};
    // Joins project network 100 to configuration 1. It is written as the network's position, hence
    // I1=1 and not 100; C2 has no connection and shows 0.
    in.connections = {{500, 100, 1}};
    in.connectionDefinitions = {{900, "IP"}};
    in.connectionValues = {{500, 900, "192.168.0.1"}};
    // The resources keep the order of the input and are not sorted by configuration, so RB of
    // configuration 2 becomes R1.
    in.resources = {{2, 4, "RB"}, {1, 3, "RA"}};
    files.AskConfMtc(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    // The second project network has no value for Addr: left out.
    EXPECT_EQ(ReadText(Path("Conf.mtc")),
              Crlf({"[MAIN]", "NET=2", "CONF=2", "RES=2", "", "", "[NET]", "N1=ETH_1, ETH, OFF:X:10", "N2=ETH_2, ETH, ON:A",
                    "", "", "[CONF]", "C1=C1, 1", "I1=1, 192.168.0.1", "C2=C2, 0", "", "", "[RES]", "R1=4, RB, 2",
                    "R2=3, RA, 1"}));
}

// Many configurations, each with its resource and its connection to a
// project network of its own: the description takes time that grows with
// the project.
TEST_F(NetworkFilesTest, ALargeProjectIsDescribedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            DNT_CNetworkInputs large;
            large.networks = {{7, "ETH", true}};
            large.networkDefinitions = {{71, "Fast", 7, DOP_FORMAT_BOOL}, {72, "Addr", 7, DOP_FORMAT_SHORT}};
            large.connectionDefinitions = {{900, "IP"}};
            for (int i = 1; i <= count; ++i) {
                large.projectNetworks.push_back({i, 7});
                large.networkValues.push_back({i, 71, "1"});
                large.networkValues.push_back({i, 72, std::to_string(i)});
                large.configurations.push_back({i, "C" + std::to_string(i), false});
                // Connection, project network and configuration share the same reference, so
                // finding a partner by scanning its list would cost more for each further entry.
                large.connections.push_back({i, i, i});
                large.connectionValues.push_back({i, 900, "10.0.0." + std::to_string(i % 250)});
                large.resources.push_back({i, 1, "R" + std::to_string(i)});
            }
            DNT_CNetworkFiles writer;
            writer.SetContext(&ctx);
            writer.SetInputs(&large);
            writer.AskConfMws(true);
            writer.AskConfMtc(true);
            int32_t result = 0;
            // Filling the inputs is left out of the measurement; the timed part is the writing of
            // both files.
            const double seconds = plat::testsupport::SecondsOf([&] { result = writer.Generate(folder.string()); });
            EXPECT_EQ(result, 1);
            return seconds;
        },
        1000);
    // Reads what the last run left on disk, which must be one with 4000 entries, four times the
    // base count given above. The address there ends in 0 because 4000 % 250 is 0.
    EXPECT_NE(ReadText(Path("Conf.mtc")).find("N4000=ETH_4000, ETH, ON:4000\r\n"), std::string::npos);
    EXPECT_NE(ReadText(Path("Conf.mtc")).find("C4000=C4000, 1\r\nI1=4000, 10.0.0.0\r\n"), std::string::npos);
}

TEST_F(NetworkFilesTest, AGeneration3ResourceWithoutConnectionsGetsTheDefaults) {
    Generation3(1, "G3", {{3, "RES3"}});
    // Asking for Conf.mtc is enough to get the APPLI.PPL files of generation-3 resources as well.
    files.AskConfMtc(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    // The resource's number becomes the slave; the other lines are defaults, among them an empty
    // socket with port 1100.
    EXPECT_EQ(Ppl("RES3"), Crlf({"slave=3", "time_out=2", "retry=1", "serial_port=1", "baud_rate=19200", "data_bit=8",
                                 "stop_bit=1", "handshake=0", "parity=N", "socket=", "socket_port=1100"}));
}

// The generation-3 build names a resource's application folder in upper
// case: the file goes there whatever the case of the resource's name.
TEST_F(NetworkFilesTest, ThePplFileJoinsTheApplicationFolderOfTheGeneration3Build) {
    in.configurations.push_back({1, "G3", true});
    in.resources.push_back({1, 6, "Res6"});
    std::filesystem::create_directories(folder / "VMO3" / "Apl" / "RES6");
    files.AskConfMtc(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    EXPECT_TRUE(Posted().empty());
    // Nine characters are the first line with its CR LF: 7 + 2.
    EXPECT_EQ(Ppl("RES6").substr(0, 9), "slave=6\r\n");
}

TEST_F(NetworkFilesTest, ASerialConnectionSetsTheLineOfEveryResourceOfItsConfiguration) {
    Generation3(1, "G3", {{3, "RES3"}, {4, "RES4"}});
    // Written in lower case on purpose: the network must be recognised as VMO3_S whatever its
    // case.
    in.networks = {{8, "vmo3_s", false}};
    in.projectNetworks = {{100, 8}};
    in.connections = {{500, 100, 1}};
    in.connectionDefinitions = {{1, "Port"}, {2, "BaudRate"}, {3, "Parity"}, {4, "StopBit"}, {5, "HardwareFlowControl"}};
    // "COM2" is reduced to its number 2, and the flow control "true" becomes handshake 1. No value
    // is given for the data bits, which therefore keep their default of 8.
    in.connectionValues = {{500, 1, "COM2"}, {500, 2, "9600"}, {500, 3, "E"}, {500, 4, "2"}, {500, 5, "true"}};
    files.AskConfMtc(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    // One connection of the configuration reaches both resources; their files differ in the slave
    // number alone.
    for (const auto& [slave, resource] : {std::pair{3, "RES3"}, std::pair{4, "RES4"}})
        EXPECT_EQ(Ppl(resource), Crlf({"slave=" + std::to_string(slave), "time_out=2", "retry=1", "serial_port=2",
                                       "baud_rate=9600", "data_bit=8", "stop_bit=2", "handshake=1", "parity=E", "socket=",
                                       "socket_port=1100"}));
}

TEST_F(NetworkFilesTest, ATcpConnectionSetsTheSocketAndAFastBaudRateIsKeptWhole) {
    DNT_CPplParameters line;
    // 115200 does not fit 16 bits, where it would become 49664, so the rate needs a wider field.
    line.Fill("VMO3_S", "BaudRate", "115200");
    // A port name without a number gives 0 instead of keeping the default of 1.
    line.Fill("VMO3_S", "Port", "TTY");
    // Parameters of a network that is neither kind of VMO3 are ignored, so the rate set above must
    // survive this call.
    line.Fill("OTHER", "BaudRate", "300");
    EXPECT_EQ(line.m_ulBaudRate, 115200u);
    EXPECT_EQ(line.m_ulSerialPort, 0u);

    Generation3(1, "G3", {{5, "RES5"}});
    in.networks = {{9, "VMO3_I", false}};
    in.projectNetworks = {{100, 9}};
    in.connections = {{500, 100, 1}};
    in.connectionDefinitions = {{1, "IPAddress"}, {2, "Port"}};
    // "Port" means something else here than on VMO3_S: it sets socket_port, while serial_port
    // becomes 255 and the remaining line settings keep their defaults.
    in.connectionValues = {{500, 1, "10.0.0.5"}, {500, 2, "1200"}};
    files.AskConfMtc(true);
    EXPECT_EQ(files.Generate(folder.string()), 1);
    EXPECT_EQ(Ppl("RES5"), Crlf({"slave=5", "time_out=2", "retry=1", "serial_port=255", "baud_rate=19200", "data_bit=8",
                                 "stop_bit=1", "handshake=0", "parity=N", "socket=10.0.0.5", "socket_port=1200"}));
}

TEST_F(NetworkFilesTest, AFileThatCannotBeCreatedIsAFailureNamingItAndTheOthersAreWritten) {
    Generation3(1, "G3", {{3, "RES3"}});
    in.resources.push_back({1, 4, "NOFOLDER"});
    files.AskConfMws(true);
    files.AskConfMtc(true);
    // One failed file makes the whole result 0, but the writer goes on with the others, as the
    // existence checks below require.
    EXPECT_EQ(files.Generate(folder.string()), 0);
    EXPECT_EQ(Posted(), (Messages{{14, 901}}));
    EXPECT_TRUE(PostedNames(Path("VMO3/Apl/NOFOLDER/APPLI.PPL")));
    EXPECT_TRUE(std::filesystem::exists(Path("Conf.mws")));
    EXPECT_TRUE(std::filesystem::exists(Path("Conf.mtc")));
    EXPECT_TRUE(std::filesystem::exists(Path("VMO3/Apl/RES3/APPLI.PPL")));

    // Drops the message of the first part, so that the four below come from the second writer
    // alone.
    sink.lines.clear();
    DNT_CNetworkFiles missing;
    missing.SetContext(&ctx);
    missing.SetInputs(&in);
    missing.AskConfMws(true);
    missing.AskConfMtc(true);
    const std::string nowhere = (folder / "missing").string();
    EXPECT_EQ(missing.Generate(nowhere), 0);
    // Conf.mws, Conf.mtc and the APPLI.PPL of RES3 and NOFOLDER: the writer tries all four and
    // reports each, not stopping at the first.
    EXPECT_EQ(Posted(), (Messages{{14, 901}, {14, 901}, {14, 901}, {14, 901}}));
    EXPECT_TRUE(PostedNames(nowhere + "/Conf.mws"));
    EXPECT_TRUE(PostedNames(nowhere + "/Conf.mtc"));
}

}  // namespace
