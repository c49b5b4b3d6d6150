// The download of a resource built by the build library to the simulator
// target through a resource cache, with a client that follows its progress
// (or aborts it), and the refusal of a download whose modules are not all
// there; the option modules after the POUs and the symbol table alone; a
// configuration's network module to the download daemon and its user files
// to the configuration manager.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <mutex>

#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipBuiltTargetRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"

namespace qip_download_road_test {

using namespace sim_built;
using qip_cache_road::DownloadClient;

// The simulator target with a download daemon that keeps the network
// module it is sent, an RDCC level the test sets, a configuration manager
// that may refuse every packet of a file, and what it was sent on the side.
class RecordingTarget : public Sim_CTarget {
public:
    using Sim_CTarget::Sim_CTarget;
    Sim_Status RdccVersion(uint16_t, uint32_t& version) override {
        version = rdcc;
        return SIM_STATUS_OK;
    }
    Sim_Status DownloadPrepare(uint16_t target, uint32_t value, uint32_t& size) override {
        if (target != SIM_TARGET_DOWNLOAD) return Sim_CTarget::DownloadPrepare(target, value, size);
        std::lock_guard<std::mutex> guard(mutex);
        network.clear();
        return SIM_STATUS_OK;
    }
    Sim_Status DownloadPacket(uint16_t target, const Sim_Packet& packet) override {
        std::lock_guard<std::mutex> guard(mutex);
        if (packet.kind == Sim_EPacket::OptionModule) {
            optionBytes[packet.number] += packet.data.size();
            return SIM_STATUS_OK;
        }
        if (target != SIM_TARGET_DOWNLOAD) return Sim_CTarget::DownloadPacket(target, packet);
        network.insert(network.end(), packet.data.begin(), packet.data.end());
        return SIM_STATUS_OK;
    }
    Sim_Status DownloadAbort(uint16_t target) override {
        return target == SIM_TARGET_DOWNLOAD ? SIM_STATUS_OK : Sim_CTarget::DownloadAbort(target);
    }
    Sim_Status DownloadLink(uint16_t target, uint32_t value) override {
        if (target != SIM_TARGET_DOWNLOAD) return Sim_CTarget::DownloadLink(target, value);
        linked = true;
        return SIM_STATUS_OK;
    }
    // Option modules are taken also without a download (the symbol table
    // download sends them alone), and dropped.
    Sim_Status DownloadOptionInit(uint16_t, uint8_t kind, uint32_t, uint32_t&) override {
        std::lock_guard<std::mutex> guard(mutex);
        optionKinds.push_back(kind);
        return SIM_STATUS_OK;
    }
    // The configuration manager's buffer leaves the default packet size of
    // user files (400 bytes).
    Sim_Status BufferSizes(uint16_t target, uint32_t& size1, uint32_t& size2) override {
        if (target != SIM_TARGET_CMG) return Sim_CTarget::BufferSizes(target, size1, size2);
        size1 = size2 = 520;
        return SIM_STATUS_OK;
    }
    Sim_Status FilePacket(uint16_t target, const std::string& name, uint32_t offset, uint32_t total,
                          std::span<const uint8_t> data) override {
        if (!refuseFiles) return Sim_CTarget::FilePacket(target, name, offset, total, data);
        std::lock_guard<std::mutex> guard(mutex);
        refusedPackets.push_back(data.size());
        return SIM_STATUS_FAILED;
    }
    Sim_Status ServerCommand(uint16_t target, uint32_t command,
                             const std::array<uint32_t, 4>& values,
                             Sim_ServerAnswer& answer) override {
        std::lock_guard<std::mutex> guard(mutex);
        commands.push_back(command);
        return Sim_CTarget::ServerCommand(target, command, values, answer);
    }

    std::mutex mutex;
    uint32_t rdcc = 8;
    bool refuseFiles = false, linked = false;
    std::vector<uint8_t> network;
    std::map<uint16_t, size_t> optionBytes;
    std::vector<uint8_t> optionKinds;
    std::vector<size_t> refusedPackets;
    std::vector<uint32_t> commands;
};

class QipDownloadRoadTest : public qip_built_target_road::BuiltTargetTest<RecordingTarget> {
protected:
    // The configuration's download: its cache on the download daemon, the
    // configuration manager's connection, and its user files.
    Qip_ResCache* ConfigurationCache() {
        Qip_ResCache* daemon = nullptr;
        EXPECT_EQ(ResCacheGet(SIM_TARGET_DOWNLOAD, "CONFIG1", "", "HSD\\local", {}, &daemon,
                              nullptr, 0, project_, true),
                  static_cast<int32_t>(QIP_CNX_CONNECTED));
        cmg = qip_cache_road::OpenCmg();
        EXPECT_NE(cmg, nullptr);
        if (daemon) daemon->SetCmgConnection(cmg);
        return daemon;
    }
    void WriteUserFile(const std::string& file, size_t size) {
        fs::create_directories(configFolder + "/To Download");
        std::ofstream(configFolder + "/To Download/" + file, std::ios::binary)
            << std::string(size, 'u');
    }
    std::string Received(const std::string& file) {
        std::ifstream in(project_ + "/Simulator/" + file, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(none)";
    }
};

TEST_F(QipDownloadRoadTest, ABuiltResourceDownloadsWithProgressAndRuns) {
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
    DownloadClient client;
    const int32_t sent = DownloadResource(*cache, client, res1, "Resource1", 2, 0);
    ASSERT_GT(sent, 0) << cache->LastSystemError();
    // The total first, then the bytes sent after each packet, the last one
    // all of them.
    ASSERT_GE(client.written.size(), 3u);
    EXPECT_EQ(client.written.front(), sent);
    EXPECT_EQ(client.written.back(), sent);
    EXPECT_TRUE(std::is_sorted(client.written.begin() + 1, client.written.end()));
    EXPECT_EQ(State(), SIM_STATE_LOADED);
    EXPECT_EQ(cache->Start(), 0);
    EXPECT_EQ(State(), SIM_STATE_RUNNING);
}

TEST_F(QipDownloadRoadTest, AClientAbortStopsTheDownloadOnTheTarget) {
    DownloadClient client;
    client.abortAt = 4;  // after the configuration and three POU packets
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 0), -1);
    // The bytes sent so far answer the abort; the target has no code.
    ASSERT_GE(client.written.size(), 3u);
    EXPECT_LT(client.written.back(), client.written.front());
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
}

TEST_F(QipDownloadRoadTest, AMissingPouModuleRefusesTheDownloadBeforeAnythingIsSent) {
    const std::vector<std::string> pous = DownloadOrder(res1, "Resource1");
    ASSERT_FALSE(pous.empty());
    fs::remove(res1 + "/" + pous.back());
    DownloadClient client;
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 0), QIP_ERR_MODULE_MISSING);
    EXPECT_TRUE(client.written.empty());
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
}

TEST_F(QipDownloadRoadTest, OptionModulesFollowThePousAndTheSymbolTableGoesAlone) {
    const uint32_t symbols =
        static_cast<uint32_t>(fs::file_size(res1 + "/Resource1_SymbolsTarget.xws"));
    std::ofstream(res1 + "/Ruv.pxf", std::ios::binary) << std::string(1000, 'r');
    DownloadClient client;
    const int32_t sent = DownloadResource(*cache, client, res1, "Resource1", 2, 2 | 8);
    ASSERT_GT(sent, 0) << cache->LastSystemError();
    EXPECT_EQ(client.written.front(), sent);
    EXPECT_EQ(target.optionKinds, (std::vector<uint8_t>{1, 3}));
    EXPECT_EQ(target.optionBytes, (std::map<uint16_t, size_t>{{1, symbols}, {3, 1000}}));
    EXPECT_EQ(State(), SIM_STATE_LOADED);

    // The symbol table alone: each module announced first.
    target.optionKinds.clear();
    target.optionBytes.clear();
    DownloadClient alone;
    EXPECT_EQ(DownloadSymbolTable(*cache, alone, res1, "Resource1"), static_cast<int32_t>(symbols));
    EXPECT_EQ(alone.written.front(), static_cast<int32_t>(symbols));
    EXPECT_EQ(target.optionKinds, (std::vector<uint8_t>{4, 1}));
    EXPECT_EQ(target.optionBytes[1], symbols);

    // An option module that is not there: -1, nothing written.
    fs::remove(res1 + "/Ruv.pxf");
    DownloadClient missing;
    EXPECT_EQ(DownloadResource(*cache, missing, res1, "Resource1", 2, 8), -1);
    EXPECT_TRUE(missing.written.empty());
}

TEST_F(QipDownloadRoadTest, AResourceWithLrealIsRefusedByAnRdcc7Target) {
    std::ofstream(res1 + "/Resource1_Dwl.txt") << "[VARIABLE]\nVarWithLREALType=1\n";
    target.rdcc = 7;
    DownloadClient client;
    EXPECT_EQ(DownloadResource(*cache, client, res1, "Resource1", 2, 0), QIP_ERR_NO_LREAL);
    EXPECT_TRUE(client.written.empty());
    EXPECT_EQ(State(), SIM_STATE_NO_CODE);
}

TEST_F(QipDownloadRoadTest, AConfigurationDownloadSendsTheNetworkModuleAndTheUserFiles) {
    Qip_ResCache* daemon = ConfigurationCache();
    ASSERT_NE(daemon, nullptr);
    WriteNetworkModule(7, 300);
    WriteUserFile("velmora.icd", 900);
    WriteUserFile("Notes.txt", 20);
    DownloadClient client;
    const int32_t sent = DownloadResource(*daemon, client, configFolder, Configuration(), 1, 0);
    EXPECT_EQ(sent, 364 + 900 + 20) << daemon->LastSystemError();
    ASSERT_FALSE(client.written.empty());
    EXPECT_EQ(client.written.front(), sent);
    EXPECT_EQ(target.network.size(), 364u);
    EXPECT_TRUE(target.linked);
    // Upper-case names on the target; the interface description makes the
    // configuration manager take it (command 25).
    EXPECT_EQ(Received("VELMORA.ICD"), std::string(900, 'u'));
    EXPECT_EQ(Received("NOTES.TXT"), std::string(20, 'u'));
    EXPECT_EQ(target.commands, (std::vector<uint32_t>{25}));

    // Without the interface description the files are taken with command 32.
    fs::remove(configFolder + "/To Download/velmora.icd");
    DownloadClient plain;
    EXPECT_EQ(DownloadResource(*daemon, plain, configFolder, Configuration(), 1, 0), 364 + 20);
    EXPECT_EQ(target.commands, (std::vector<uint32_t>{25, 32}));

    // A target below level 7 gets the network module only.
    WriteNetworkModule(3, 300);
    target.rdcc = 6;
    target.linked = false;
    DownloadClient older;
    EXPECT_EQ(DownloadResource(*daemon, older, configFolder, Configuration(), 1, 0), 364);
    ASSERT_FALSE(older.written.empty());
    EXPECT_EQ(older.written.front(), 364);
    EXPECT_TRUE(target.linked);
    EXPECT_EQ(target.commands.size(), 2u);
    // A network module asking for more than the target has: refused.
    WriteNetworkModule(9, 300);
    target.rdcc = 8;
    EXPECT_EQ(DownloadResource(*daemon, older, configFolder, Configuration(), 1, 0),
              QIP_ERR_TARGET_TOO_OLD);
}

TEST_F(QipDownloadRoadTest, UserFilesTheConfigurationManagerCannotTakeAreRefused) {
    Qip_ResCache* daemon = ConfigurationCache();
    ASSERT_NE(daemon, nullptr);
    WriteNetworkModule(3, 300);
    const std::string longName = std::string(28, 'a') + ".txt";  // 32 characters
    WriteUserFile(longName, 10);
    DownloadClient client;
    EXPECT_EQ(DownloadResource(*daemon, client, configFolder, Configuration(), 1, 0),
              QIP_ERR_USER_FILE_NAME);
    EXPECT_EQ(daemon->LastSystemError(), static_cast<uint32_t>(QIP_ERR_USER_FILE_NAME));
    EXPECT_TRUE(target.commands.empty());
    EXPECT_FALSE(target.linked);

    // Packets refused at every size: tried at 400, 200, 100 and 50 bytes,
    // then the file is deleted on the target.
    fs::remove(configFolder + "/To Download/" + longName);
    WriteUserFile("big.bin", 1000);
    target.refuseFiles = true;
    EXPECT_EQ(DownloadResource(*daemon, client, configFolder, Configuration(), 1, 0),
              QIP_ERR_USER_FILE_REFUSED);
    EXPECT_EQ(target.refusedPackets, (std::vector<size_t>{400, 200, 100, 50}));
    EXPECT_FALSE(fs::exists(project_ + "/Simulator/BIG.BIN.part"));
    EXPECT_TRUE(target.commands.empty());
}

}  // namespace qip_download_road_test
