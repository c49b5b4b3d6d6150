// The project's network configuration module read by the data server, and
// the symbol solving of links: which network and address reach a
// configuration or a resource.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dataserver/server/Qip_NetworkConfig.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_network_config_test {

using Bytes = std::vector<uint8_t>;

using qip_test_modules::Module;

Bytes Address(const std::string& text) { return Bytes(text.begin(), text.end()); }

class QipNetworkConfigTest : public ::testing::Test {
protected:
    void Load(const std::vector<Qip_SConnection>& entries, const std::string& extension = ".xws") {
        const Bytes m = Module(entries);
        std::ofstream(env.Path("prj/NetworkConf" + extension), std::ios::binary)
            .write(reinterpret_cast<const char*>(m.data()), static_cast<std::streamsize>(m.size()));
    }
    struct Solved {
        int32_t result;
        std::string network, address, resource;
        int32_t number;
    };
    Solved Solve(const std::string& configuration, std::string resource, int32_t kind) {
        Solved s{};
        Bytes address;
        s.result = config.LocalizeResource(configuration, resource, s.network, address, s.number, kind, "", false,
                                           false);
        s.address.assign(address.begin(), address.end());
        s.resource = resource;
        return s;
    }

    plat::testsupport::TestEnv env;
    NetworkConfig config;
};

TEST_F(QipNetworkConfigTest, LinksAreSolvedThroughTheConnectionTable) {
    std::filesystem::create_directories(env.Path("prj"));
    EXPECT_EQ(Solve("C1", "1", QIP_LINK_RESOURCE).result, QIP_ERR_NO_NETWORK_CONF);
    Load({{1, "VMORSI", Address("com1"), "C1", "R1"},
          {1, "ETCP", Address("10.0.0.1"), "C1", "R1"},
          {2, "ETCP", Address("10.0.0.2"), "C1", "R2"},
          {3, "HSD", {}, "C2", "R3"}});
    config.NetworkConfigInit(env.WriteFile("Qip.INI", "[NETWORK]\nDefault2=vmorsi\n"));
    EXPECT_EQ(config.DefaultNetwork1(), "ETCP");
    EXPECT_EQ(config.DefaultNetwork2(), "VMORSI");
    int started = 0;
    ASSERT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xws",
                                       [&](const std::string&, const Bytes&) { return ++started, 0; }),
              0);
    EXPECT_EQ(started, 1);
    const struct {
        const char* configuration;
        const char* resource;
        int32_t kind;
        int32_t result;
        const char* network;
        const char* address;
        const char* resourceAfter;
        int32_t number;
    } cases[] = {
        // Two networks reach C1's manager: the first default network wins.
        {"C1", "_#T@G@D@#_.", QIP_LINK_CONFIGURATION, 0, "ETCP", "10.0.0.1", "_#T@G@D@#_.", QIP_CONFIG_MANAGER},
        {"C1", "2", QIP_LINK_RESOURCE, 0, "ETCP", "10.0.0.2", "R2", 2},
        // A number the table does not have: the configuration's first entry
        // with another number.
        {"C1", "9", QIP_LINK_RESOURCE, 0, "VMORSI", "com1", "9", 9},
        {"C1", "R2", QIP_LINK_VARIABLE, 0, "ETCP", "10.0.0.2", "R2", 2},
        // Names are identifiers: their case does not matter.
        {"c1", "r2", QIP_LINK_VARIABLE, 0, "ETCP", "10.0.0.2", "r2", 2},
        {"c1", "2", QIP_LINK_RESOURCE, 0, "ETCP", "10.0.0.2", "R2", 2},
        {"C1", "R9", QIP_LINK_VARIABLE, QIP_ERR_NOT_SOLVED, "", "", "R9", 0},
        {"C9", "1", QIP_LINK_RESOURCE, QIP_ERR_NOT_SOLVED, "", "", "1", 1},
        // An entry without address bytes gives no address text.
        {"C2", "3", QIP_LINK_RESOURCE, 0, "HSD", "", "R3", 3},
    };
    for (const auto& c : cases) {
        const Solved s = Solve(c.configuration, c.resource, c.kind);
        EXPECT_EQ(s.result, c.result) << c.configuration << " " << c.resource;
        if (c.result != 0) continue;
        EXPECT_EQ(s.network, c.network) << c.resource;
        EXPECT_EQ(std::string(s.address.c_str()), c.address) << c.resource;
        EXPECT_EQ(s.resource, c.resourceAfter) << c.resource;
        EXPECT_EQ(s.number, c.number) << c.resource;
    }
    Bytes address;
    std::string resource = "R3", network;
    int32_t number = 0;
    EXPECT_EQ(config.LocalizeResource("C2", resource, network, address, number, QIP_LINK_VARIABLE, "G3RES", true,
                                      true),
              0);
    EXPECT_EQ(network, "VMO3_W");
    ASSERT_EQ(address.size(), 64u);
    EXPECT_STREQ(reinterpret_cast<const char*>(address.data() + 16), "R3");
    EXPECT_STREQ(reinterpret_cast<const char*>(address.data() + 48), "G3RES");
    resource = std::string(15, 'X');
    EXPECT_EQ(config.LocalizeResource("C2", resource, network, address, number, QIP_LINK_CONFIGURATION,
                                      std::string(16, 'N'), true, true),
              QIP_ERR_NOT_SOLVED);
}

// An entry of no address bytes goes on to the exchange layer with size 0
// and one zero byte to point at, on a classic and on a generation-3
// driver; an entry with bytes goes with their number.
TEST_F(QipNetworkConfigTest, AnEntryWithoutAddressBytesGoesOnWithSizeZero) {
    std::filesystem::create_directories(env.Path("prj"));
    Load({{3, "HSD", {}, "C2", "R3"}, {4, "VMO3_I", {}, "C2", "R4"}, {5, "ETCP", Address("10.0.0.5"), "C2", "R5"}});
    ASSERT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xws",
                                       [](const std::string&, const std::vector<uint8_t>&) { return 0; }),
              0);
    const struct {
        const char* resource;
        uint32_t size;
    } cases[] = {{"3", 0}, {"4", 0}, {"5", 8}};
    for (const auto& c : cases) {
        std::string resource = c.resource, network;
        Bytes address;
        int32_t number = 0;
        ASSERT_EQ(config.LocalizeResource("C2", resource, network, address, number, QIP_LINK_RESOURCE, "", false,
                                          false),
                  0);
        EXPECT_EQ(address.size(), c.size) << c.resource;
        EXPECT_EQ(Qip_ConnectDataSize(network, address), c.size) << c.resource;
        const auto* data = static_cast<const uint8_t*>(Qip_ConnectData(address));
        ASSERT_NE(data, nullptr) << c.resource;
        if (c.size == 0) EXPECT_EQ(*data, 0) << c.resource;
    }
}

TEST(QipConnectDataSize, AGeneration3TextAddressGoesAsAText) {
    const auto bytes = [](const std::string& text, bool terminated = true) {
        std::vector<uint8_t> b(text.begin(), text.end());
        if (terminated) b.push_back(0);
        return b;
    };
    std::vector<uint8_t> record(18, 0);
    std::copy_n("10.0.0.2", 8, record.begin());
    record[16] = 0xF6;
    const struct {
        const char* network;
        std::vector<uint8_t> data;
        uint32_t size;
    } cases[] = {
        {"VMO3_I", bytes("IP:127.0.0.1:5000"), 0},
        {"vmo3_s", bytes("RS:/dev/ttyS0:9600:N:1:OFF"), 0},
        {"VMO3_W", bytes("WM:VIRNOD5T:R1:Qip_SRV:R1"), 0},
        {"VMO3_I", record, 18},                          // a record by the driver's layout
        {"VMO3_I", bytes("IP:127.0.0.1", false), 12},    // no end: not a text
        {"VMO3_I", bytes("host:5000"), 10},              // no medium of the driver's
        {"ETCP", bytes("IP:127.0.0.1:5000"), 18},        // other drivers take what they are given
        {"HSD", bytes("local"), 6},
        {"VMO3_I", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qip_ConnectDataSize(c.network, c.data), c.size)
            << c.network << " " << std::string(c.data.begin(), c.data.end());
}

TEST_F(QipNetworkConfigTest, MissingMalformedAndOtherExtensionFiles) {
    std::filesystem::create_directories(env.Path("prj"));
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xws", nullptr), QIP_ERR_NETWORK_CONF_FILE);
    // Real targets take the C code's file when the TIC code's is missing.
    Load({{4, "ETCP", Address("a"), "C1", "R4"}}, ".xcc");
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xws", nullptr), QIP_ERR_NETWORK_CONF_FILE);
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xtc", nullptr), 0);
    EXPECT_EQ(Solve("C1", "4", QIP_LINK_RESOURCE).network, "ETCP");
    // A driver start-up that fails is the load's result.
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xtc", [](const std::string&, const Bytes&) { return -7; }),
              -7);
    // Offsets outside the file: refused, never read.
    Bytes m = Module({{4, "ETCP", Address("a"), "C1", "R4"}});
    for (size_t cut = 0; cut < m.size(); cut += 7) {
        const Bytes part(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Qip_ReadConnectionTable(part).has_value()) << cut;
    }
    m[72 + 4 + 4] = 0xF0;  // the network name's offset
    EXPECT_FALSE(Qip_ReadConnectionTable(m).has_value());
    // Such a file is there but unreadable: links say so, not that the
    // project has no network configuration; a good file clears that.
    env.WriteFile("prj/NetworkConf.xws", std::string(m.begin(), m.end()));
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xws", nullptr), -1);
    EXPECT_EQ(Solve("C1", "4", QIP_LINK_RESOURCE).result, QIP_ERR_NETWORK_CONF_UNREADABLE);
    EXPECT_EQ(config.NetworkConfigLoad(env.Path("prj"), ".xtc", nullptr), 0);
    EXPECT_EQ(Solve("C1", "4", QIP_LINK_RESOURCE).result, 0);
    config.NetworkConfigFree();
    EXPECT_EQ(Solve("C1", "4", QIP_LINK_RESOURCE).result, QIP_ERR_NO_NETWORK_CONF);
}

}  // namespace qip_network_config_test

#include "toolchain/controller/tests/RoadTestSupport.h"

namespace qip_network_config_test {

// The module the build writes for the simulation of a project whose
// resources are reached over the local network "ETCP" on their target: in
// the simulation they are reached through the local driver the simulator
// serves.
class QipBuiltNetworkConfigTest : public road_test::RoadProjectTest {};

TEST_F(QipBuiltNetworkConfigTest, TheBuildsModuleSolvesTheProjectsLinks) {
    const int32_t etcp = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('ETCP', 1)");
    project.Run("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, " + std::to_string(etcp) + ")");
    for (int32_t resource : {1, resource2})
        project.Run("INSERT INTO ResTGDNet (RefResource, RefNet) VALUES (" + std::to_string(resource) + ", " +
                    std::to_string(etcp) + ")");
    road_test::RecordingObserver owner;
    const auto lines = Build(owner);
    ASSERT_EQ(owner.Ends().size(), 1u);
    ASSERT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 0) << Dump(lines);
    NetworkConfig config;
    ASSERT_EQ(config.NetworkConfigLoad(project_, ".xws", nullptr), 0);
    std::string resource = "2", network;
    std::vector<uint8_t> address;
    int32_t number = 0;
    ASSERT_EQ(config.LocalizeResource("CONFIG1", resource, network, address, number, QIP_LINK_RESOURCE, "", false,
                                      true),
              0);
    EXPECT_EQ(network, "HSD");
    EXPECT_EQ(number, 2);
    EXPECT_EQ(resource, "Resource2");  // as the project names it
    // A variable link names the resource as the clients do, in upper case.
    resource = "RESOURCE2";
    EXPECT_EQ(config.LocalizeResource("CONFIG1", resource, network, address, number, QIP_LINK_VARIABLE, "", false,
                                      true),
              0);
    EXPECT_EQ(number, 2);
}

}  // namespace qip_network_config_test
