// The configuration manager of the simulator target through a Qip_Config:
// the lists of active and stored resources follow what the target loads,
// saves, launches, terminates and removes; the password requests; a target
// that cannot be reached is not asked again for a while; the configuration
// download opens the download daemon's connection and leaves the manager's
// connection to the configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/Qip_CmgAccess.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "simulator/server/Sim_TcpServer.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/Vcom/Vcom.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_cmg_road_test {

using namespace sim_built;

constexpr const char* kNetwork = "HSD\\local";

// A client of the download conversation that answers every packet.
struct RecordingClient : Qip_IDownloadClient {
    std::vector<int32_t> written;
    int32_t WriteWord(int32_t word) override { return written.push_back(word), 0; }
    int32_t ReadWord(int32_t& word) override { return word = QIP_DWN_PROGRESS, 0; }
};

class QipCmgRoadTest : public BuiltProjectTest {
protected:
    // The target's configuration password (none by default).
    void StartTarget(const std::string& password = "") {
        target = std::make_unique<Sim_CTarget>(Sim_MakeImageCodeBuilder(project_),
                                               project_ + "/Simulator", password);
        server = std::make_unique<Sim_CQueueServer>(*target);
        AddTimerProgram();
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res1, "Resource1", 1);
        target->AddResource(1);
        ASSERT_EQ(target->LoadFiles(project_, 1), SIM_STATUS_OK);
        std::string error;
        ASSERT_TRUE(server->Start({1}, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(side.Start());
    }
    void TearDown() override {
        side.Stop();
        if (server) server->Stop();
        if (target) target->Shutdown();
    }
    std::shared_ptr<Qip_Config> Link(const std::string& name, const std::string& network = kNetwork,
                                     const std::vector<uint8_t>& address = {}) {
        const int32_t handle = GetOrCreateConfig(name, network, address, 0, "", project_);
        EXPECT_GT(handle, 0);
        std::shared_ptr<Qip_Config> config;
        EXPECT_EQ(LookupConfig(handle, config), 0);
        return config;
    }
    static std::string Active(Qip_Config& config) {
        std::string list = "?";
        EXPECT_EQ(config.GetActiveResourceList(list), 0);
        return list;
    }
    static std::string Stored(Qip_Config& config) {
        std::string list = "?";
        EXPECT_EQ(config.GetStoredResourceList(list), 0);
        return list;
    }
    uint8_t StateOfResource1() {
        Qip_ResCache* cache = ResCacheFind(1);
        if (!cache || cache->GetInfo(2000) != 0) return 0xFF;
        return cache->TargetRecord().ucByte[2];
    }

    std::unique_ptr<Sim_CTarget> target;
    std::unique_ptr<Sim_CQueueServer> server;
    qip_cache_road::ServerSide side;
};

TEST_F(QipCmgRoadTest, ListsFollowTheResourcesOfTheTarget) {
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    const auto config = Link("CONFIG1");
    ASSERT_TRUE(config);
    // The link connected both connections at once.
    EXPECT_EQ(config->NtfState(), QIP_CFG_READY);
    EXPECT_NE(config->SidConnection(), nullptr);

    EXPECT_EQ(Active(*config), "1");
    EXPECT_EQ(Stored(*config), "");  // "0!": nothing stored yet
    Qip_ResCache* cache = nullptr;
    ASSERT_GE(
        ResCacheGet(1, "CONFIG1", "Resource1", kNetwork, {}, &cache, nullptr, 0, project_, true),
        0);
    ASSERT_EQ(cache->Save(), 0);
    EXPECT_EQ(Stored(*config), "1");

    strTgxResInfo record{};
    record.usNumber = 1;
    ASSERT_EQ(config->GetInfoStoredResource(record), 0);
    EXPECT_STREQ(record.szName, "Resource1");
    record = {};
    record.usNumber = 7;
    EXPECT_LT(config->GetInfoStoredResource(record), 0);

    // Terminating the kernel closes the resource's cache first.
    EXPECT_EQ(config->TerminateResource("1"), 0);
    EXPECT_EQ(cache->State(), static_cast<uint32_t>(QIP_CNX_DISCONNECTED));
    EXPECT_EQ(Active(*config), "");
    // A launch without start loads the stored code; with start it runs.
    EXPECT_EQ(config->LaunchResource("1!0"), 0);
    EXPECT_EQ(Active(*config), "1");
    EXPECT_EQ(StateOfResource1(), SIM_STATE_LOADED);
    EXPECT_EQ(config->TerminateResource("1"), 0);
    EXPECT_EQ(config->LaunchResource("1!1"), 0);
    EXPECT_EQ(StateOfResource1(), SIM_STATE_RUNNING);
    // "0" closes every cache of the configuration before the target is
    // asked (the simulator knows no resource 0 and refuses).
    EXPECT_LT(config->TerminateResource("0"), 0);
    EXPECT_EQ(cache->State(), static_cast<uint32_t>(QIP_CNX_DISCONNECTED));

    EXPECT_EQ(config->ResStoredRemove(1), 0);
    EXPECT_EQ(Stored(*config), "");
    ASSERT_EQ(cache->Connect(2000), 0);
    ASSERT_EQ(cache->Save(), 0);
    EXPECT_EQ(Stored(*config), "1");
    EXPECT_EQ(config->CleanTarget(), 0);
    EXPECT_EQ(Stored(*config), "");
    EXPECT_LT(config->ResStoredRemove(9), 0);  // no such resource on the target
}

TEST_F(QipCmgRoadTest, ClientsShareAConfigurationUntilTheLastUnlink) {
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    const int32_t first = GetOrCreateConfig("CONFIG1", kNetwork, {}, 0, "", project_);
    const int32_t second = GetOrCreateConfig("CONFIG1", kNetwork, {}, 0, "", project_);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(QipClassifyHandle(first), QipHandleKind::ConfigurationManager);
    std::shared_ptr<Qip_Config> config;
    ASSERT_EQ(LookupConfig(first, config), 0);
    EXPECT_EQ(ReleaseConfig(first), 0);
    EXPECT_NE(config->SidConnection(), nullptr);  // one link left
    EXPECT_EQ(ReleaseConfig(first), 0);
    EXPECT_EQ(config->SidConnection(), nullptr);
    EXPECT_EQ(config->NtfConnection(), nullptr);
    std::shared_ptr<Qip_Config> gone;
    EXPECT_EQ(LookupConfig(first, gone), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(ReleaseConfig(first), QIP_ERR_NOT_FOUND);
    // Another configuration gets a handle of its own.
    const int32_t other = GetOrCreateConfig("CONFIG2", kNetwork, {}, 0, "", project_);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, first);
    EXPECT_EQ(LookupConfig(other, gone), 0);
    EXPECT_NE(gone->SidConnection(), nullptr);
}

TEST_F(QipCmgRoadTest, PasswordsAreCheckedChangedAndUsedToStartALaunchedResource) {
    ASSERT_NO_FATAL_FAILURE(StartTarget("pw1"));
    const auto config = Link("CONFIG1");
    ASSERT_TRUE(config);
    // The target wants the password before it changes anything.
    EXPECT_NE(config->CleanTarget(), 0);
    EXPECT_NE(config->LaunchResource("1!1"), 0);  // the password asked is unknown
    const std::string wrong = "pw0", right = "pw1";
    EXPECT_NE(config->PasswordCheck(&wrong), 0);
    EXPECT_NE(config->CleanTarget(), 0);
    // The launch answers the target's demand with the stored password.
    config->SetPassword(right);
    EXPECT_EQ(config->LaunchResource("1!1"), 0);
    EXPECT_EQ(StateOfResource1(), SIM_STATE_RUNNING);
    EXPECT_EQ(config->PasswordCheck(nullptr), 0);
    EXPECT_EQ(config->CleanTarget(), 0);

    EXPECT_NE(config->PasswordChange(wrong, "pw2"), 0);
    EXPECT_EQ(config->PasswordChange(right, "pw2"), 0);
    const std::string changed = "pw2";
    EXPECT_NE(config->PasswordCheck(&right), 0);
    EXPECT_EQ(config->PasswordCheck(&changed), 0);
}

// Over TCP/IP with no configuration password, the data server gives the
// password the workbench (or the simulator) left for the endpoint in the
// user's runtime folder; without that file the target changes nothing.
TEST_F(QipCmgRoadTest, OverTcpThePasswordOfTheRunIsTakenFromTheRuntimeFolder) {
    ASSERT_NO_FATAL_FAILURE(StartTarget("Run4321x"));
    Sim_CTcpServer tcp(*target, {});
    std::string error;
    ASSERT_TRUE(tcp.Start({1}, &error)) << error;
    vcom::Server relay(vcom::Options{});
    ASSERT_TRUE(relay.Start());
    const std::string endpoint = "127.0.0.1:" + std::to_string(tcp.Port());
    std::vector<uint8_t> address(endpoint.begin(), endpoint.end());
    address.push_back(0);
    const auto config = Link("CONFIG1", "ETCP", address);
    ASSERT_TRUE(config);
    EXPECT_NE(config->CleanTarget(), 0);
    EXPECT_NE(config->LaunchResource("1!1"), 0);
    const std::optional<std::string> file = vmosys::TcpPasswordFile(endpoint);
    ASSERT_TRUE(file);
    ASSERT_TRUE(vmosys::WriteSecretFile(*file, "Run4321x"));
    EXPECT_EQ(config->LaunchResource("1!1"), 0);
    EXPECT_EQ(StateOfResource1(), SIM_STATE_RUNNING);
    EXPECT_EQ(config->CleanTarget(), 0);
    ResCacheDisconnectConfiguration("CONFIG1");
    config->DisconnectConfig();
    relay.Stop();
    tcp.Stop();
}

TEST_F(QipCmgRoadTest, AnUnreachableManagerIsNotAskedAgainForAWhile) {
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    server->Stop();
    const auto config = Link("CONFIG1");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->NtfState(), QIP_CFG_FAILED);
    const uint32_t why = config->LastError();
    EXPECT_NE(why, 0u);
    const auto before = std::chrono::steady_clock::now();
    std::string list = "?";
    // The first request is told why the link's attempt failed (which no one
    // heard of), the next ones that the target is left alone for now.
    EXPECT_EQ(config->GetActiveResourceList(list), -1);
    EXPECT_EQ(config->LastError(), why);
    EXPECT_EQ(list, "");
    EXPECT_EQ(config->GetActiveResourceList(list), QIP_ERR_CMG_NOT_READY);
    EXPECT_EQ(config->CleanTarget(), QIP_ERR_CMG_NOT_READY);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

TEST_F(QipCmgRoadTest, TheConfigurationDownloadUsesTheDaemonAndKeepsTheManager) {
    ASSERT_NO_FATAL_FAILURE(StartTarget());
    RecordingClient client;
    const auto config = Link("CONFIG1");
    ASSERT_TRUE(config);
    strTgxCnx* manager = config->SidConnection();
    const int32_t result = config->ConfigDownload(client, project_ + "/none", 0);
    // The daemon's dialog started (no -1, -527 or -542): what the download
    // answered for a project without files is a failure of its own.
    EXPECT_LT(result, 0);
    EXPECT_NE(result, -1);
    EXPECT_NE(result, QIP_ERR_TGD_NOT_READY);
    EXPECT_NE(result, QIP_ERR_TGD_BUSY);
    // The manager's connection, lent to the download, stays the
    // configuration's and serves.
    EXPECT_EQ(config->SidConnection(), manager);
    EXPECT_EQ(Active(*config), "1");
    EXPECT_EQ(ReleaseConfig(config->Handle()), 0);

    // Through the local driver itself nothing is downloaded.
    const auto local = Link("CONFIG2", "HSD", {'l', 'o', 'c', 'a', 'l', 0});
    ASSERT_TRUE(local);
    RecordingClient untouched;
    EXPECT_EQ(local->ConfigDownload(untouched, project_, 0), 0);
    EXPECT_TRUE(untouched.written.empty());
}

// Generation-3 configurations have no manager to ask: no manager
// connection is made; the lists and the launch go to the cache of the one
// resource (which cannot reach a target here), the kernel and password
// operations are answered at once, the clean-up is refused, the stored
// information fails without the application's symbol table, and the
// configuration download only keeps the project's folder.
TEST(QipCmgGeneration3Test, OperationsAreAnsweredWithoutAManager) {
    ASSERT_EQ(CreateConfigLock(), 0);
    const int32_t handle = GetOrCreateConfig("G3CONF", "VMO3_W", {}, 2, "RES2", "/prj");
    ASSERT_GT(handle, 0);
    std::shared_ptr<Qip_Config> config;
    ASSERT_EQ(LookupConfig(handle, config), 0);
    EXPECT_TRUE(config->Generation3());
    std::string active = "x", stored = "x";
    strTgxResInfo record{};
    RecordingClient client;
    const std::string password = "pw";
    const struct {
        const char* what;
        int32_t result;
        bool failed;  // any negative result, else exactly `result`
    } cases[] = {
        {"active list", config->GetActiveResourceList(active), false},
        {"stored list", config->GetStoredResourceList(stored), true},
        {"stored information", config->GetInfoStoredResource(record), true},
        {"launch and start", config->LaunchResource("2!1"), true},
        {"terminate", config->TerminateResource("2"), false},
        {"remove stored", config->ResStoredRemove(2), false},
        {"password check", config->PasswordCheck(&password), false},
        {"password change", config->PasswordChange("", password), false},
        {"clean-up", config->CleanTarget(), false},
        {"configuration download", config->ConfigDownload(client, "/prj2", 0), false},
    };
    const int32_t expected[] = {0, 0, QIP_ERR_NOT_SUPPORTED, 0, 0, 0, 0, 0, QIP_ERR_NOT_SUPPORTED, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].failed)
            EXPECT_LT(cases[i].result, 0) << cases[i].what;
        else
            EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;
    }
    // No application answered, no target reached: both lists are empty.
    EXPECT_EQ(active, "");
    EXPECT_EQ(stored, "");
    EXPECT_TRUE(client.written.empty());
    EXPECT_EQ(config->ProjectFolder(), "/prj2");
    EXPECT_EQ(config->NtfConnection(), nullptr);
    EXPECT_EQ(config->SidConnection(), nullptr);
    EXPECT_EQ(ReleaseConfig(handle), 0);
}

// The stored information of a generation-3 resource is the record of the
// symbol table its build left in "VMO3/Apl/<resource>", with the compile
// version and date of "appli.avn"; the target is not asked (none is there).
TEST(QipCmgGeneration3Test, TheStoredInformationIsTheApplicationsSymbolTable) {
    plat::testsupport::TestEnv env;
    env.Set("TZ", "UTC");  // the date as the file has it
    const std::string project = env.Path("Plant");
    const std::string avn("\x07\x00\x44\x33\x22\x11", 6);  // version 7, date 0x11223344
    const std::string table = "QOR34 Plant Cell1 RES3 0x5A3C0F12\r\nSpeed 3 1 0x40000010 0x10\r\n";
    const struct {
        const char* what;
        const char* resource;
        std::string tst, avn;
        int32_t result;
    } cases[] = {
        {"both files", "RES3", table, avn, 0},
        {"no compile stamp", "RES4", table, "", -551},
        {"a short compile stamp", "RES5", table, avn.substr(0, 5), -551},
        {"a table that is not one", "RES6", "QOR34 Plant Cell1\n", avn, -551},
        {"a resource name leaving the folder", "..", table, avn, -551},
    };
    ASSERT_EQ(CreateConfigLock(), 0);
    uint16_t number = 30;
    for (const auto& c : cases) {
        const std::string folder = std::string("Plant/VMO3/Apl/") + (c.resource[0] == '.' ? "" : c.resource);
        env.WriteFile(folder + "/APPLI.TST", c.tst);  // found without regard to case
        if (!c.avn.empty()) env.WriteFile(folder + "/appli.avn", c.avn);
        const int32_t handle = GetOrCreateConfig(std::string("G3_") + c.resource, "VMO3_W", {}, number, c.resource,
                                                 project);
        ASSERT_GT(handle, 0) << c.what;
        std::shared_ptr<Qip_Config> config;
        ASSERT_EQ(LookupConfig(handle, config), 0);
        strTgxResInfo record{};
        record.usNumber = number;
        EXPECT_EQ(config->GetInfoStoredResource(record), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_STREQ(record.szName, "Plant\\Cell1\\RES3");
            EXPECT_EQ(record.usNumber, number);
            EXPECT_EQ(record.ulValue[2], 0x5A3C0F12u);  // resource checksum
            EXPECT_EQ(record.ulValue[3], 0x5A3C0F12u);  // module checksum
            EXPECT_EQ(record.ulValue[5], 0x11223344u);  // compile date
            EXPECT_EQ(record.ulValue[6], 7u);           // compile version
            EXPECT_EQ(record.ucByte[2], 1);
            // The table is not kept open: the next build's is read.
            env.WriteFile(folder + "/APPLI.TST", "QOR34 Plant Cell1 RES3 99\n");
            EXPECT_EQ(config->GetInfoStoredResource(record), 0);
            EXPECT_EQ(record.ulValue[2], 99u);
        }
        EXPECT_EQ(ReleaseConfig(handle), 0);
        ++number;
    }
}

// The variables of a generation-3 resource are looked up in its
// application's symbol table, its physical I/O names in "appli.cnx"; no
// target is needed for the link.
TEST(QipCmgGeneration3Test, VariablesAreLinkedFromTheApplicationsTables) {
    plat::testsupport::TestEnv env;
    env.WriteFile("Plant/VMO3/Apl/RES9/appli.tst",
                  "QOR34 Plant Cell1 RES9 7\n"
                  "Speed 3 1 0x40000010 0x10\n"
                  "Label 6 1 0x40000020 0x20\n"
                  "Table 3 4 0x40000030 0x30\n"
                  "Odd 99 1 0x40000040 0x40\n"
                  "Origin 3 1 0x40000000 0x0\n"
                  "Count 9 1 0x40000050 0x50\n");
    env.WriteFile("Plant/VMO3/Apl/RES9/appli.avn", std::string(6, '\0'));
    env.WriteFile("Plant/VMO3/Apl/RES9/appli.cnx", "@BRD\n1:board\nR1:B:+I:1:4\n@ENDBRD\n");
    if (!SharedMemArea()) {
        ASSERT_EQ(SharedMemInit(""), 0);
    }
    ASSERT_EQ(CreateConfigLock(), 0);
    Qip_ResCache* cache = nullptr;
    ASSERT_GE(ResCacheGet(40, "G3_RES9", "RES9", "VMO3_W", {}, &cache, nullptr, 1, env.Path("Plant"), true), 0);
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->LoadSymbolTable(env.Path("Plant"), true), 0);
    EXPECT_EQ(cache->SymbolRecord().ulValue[2], 7u);
    const struct {
        const char* name;
        int32_t result;  // 1: a handle
        uint16_t type;
        uint32_t size;
    } cases[] = {
        {"Speed", 1, 3, 4},
        {"speed", 1, 3, 4},  // the table's names are case-blind
        {"Label", 1, 6, 258},
        // An array's count is not the table's business here: its first
        // element is read.
        {"Table", 1, 3, 4},
        {"%PHY%IX1.0", 1, 1, 1},
        {"%PHY%IX1.3", 1, 1, 1},
        {"%PHY%IX9.0", QIP_ERR_UNKNOWN_VARIABLE, 0, 0},
        {"%PHY%QX1.0", QIP_ERR_UNKNOWN_VARIABLE, 0, 0},
        {"Missing", QIP_ERR_UNKNOWN_VARIABLE, 0, 0},
        {"True", QIP_ERR_NOT_LINKABLE, 0, 0},
        {"Odd", QIP_ERR_UNKNOWN_TYPE, 0, 0},  // a type without a size
        {"Origin", QIP_ERR_UNKNOWN_VARIABLE, 0, 0},  // address 0 of its area
        {"Count", QIP_ERR_NOT_SUPPORTED, 0, 0},      // a type the exchange does not read
    };
    std::vector<int32_t> handles;
    for (const auto& c : cases) {
        const int32_t handle = cache->CacheAddVariable(env.Path("Plant"), c.name);
        if (c.result != 1) {
            EXPECT_EQ(handle, c.result) << c.name;
            continue;
        }
        ASSERT_GT(handle, 0) << c.name;
        EXPECT_EQ(handle >> 15, 40) << c.name;
        uint16_t type = 0;
        ASSERT_EQ(cache->CacheGetVariableType(handle, type), 0);
        EXPECT_EQ(type, c.type) << c.name;
        uint32_t placement[5] = {};
        ASSERT_EQ(cache->CacheGetSharedPlacement(handle, placement), 0);
        EXPECT_EQ(placement[2], c.size) << c.name;
        handles.push_back(handle);
    }
    // "Speed" and "speed" are two names of one variable, two entries.
    EXPECT_EQ(cache->VariableCount(), handles.size());
    for (const int32_t handle : handles) EXPECT_EQ(ResCacheRemoveVariable(handle), 0);
    EXPECT_EQ(ResCacheRelease(40), 0);
}

}  // namespace qip_cmg_road_test
