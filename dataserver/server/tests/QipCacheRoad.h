#pragma once
// The server's side of the road tests against the simulator target: the
// exchange layer with the caches' notification callback, the resource
// caches, the refresh schedule and the drain thread.
#include <gtest/gtest.h>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Scheduler.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_Startup.h"
#include "exchange/Tgx_Driver.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"

namespace qip_cache_road {

class ServerSide {
public:
    void Start() {
        tgxDrvStartupClear();
        ASSERT_EQ(TgxAccessInit(Qip_ArgReader, 4065, ResCacheNotifCallback), 0);
        Qip_SCacheSettings settings;
        settings.tgxTimeOut = 3000;
        settings.simulation = true;
        settings.modeExtension = ".xws";
        ResCacheConfigure(settings);
        SchedulerInit();
        ASSERT_EQ(ResCacheInit(), 0);
        drain.Start();
    }
    void Stop() {
        ResCacheExit();
        drain.Stop();
        SchedulerClose();
        TgxAccessExit();
    }
    // Stops and starts again the thread that takes the targets' answers:
    // while it is stopped, answers wait in the queues.
    void PauseDrain() { drain.Stop(); }
    void ResumeDrain() { drain.Start(); }

private:
    Qip_CDrainThread drain;
};

// The simulator target of a project serving resource 1 on the local
// queues, and the server's side.
template <class Target = Sim_CTarget>
struct TargetRoad {
    explicit TargetRoad(const std::string& project)
        : target(Sim_MakeImageCodeBuilder(project), project + "/Simulator"), server(target) {}
    // Serves the target's resources (added before) and starts the server's
    // side.
    void Start() {
        std::string error;
        ASSERT_TRUE(server.Start({1}, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(side.Start());
    }
    void Stop() {
        side.Stop();
        server.Stop();
        target.Shutdown();
    }

    Target target;
    Sim_CQueueServer server;
    ServerSide side;
};

// Resource1 (number 1, the timer program) built by the build library,
// loaded into the simulator target (a `Target`) as "code loaded, not
// started" and served on the local queues, with the server's side started.
template <class Target = Sim_CTarget>
class ResourceRoadTestOn : public sim_built::BuiltProjectTest {
protected:
    // `stepping`: Resource1 is compiled for stepping.
    void StartRoad(bool stepping) {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram(stepping));
        PrepareLoadFiles(res1, "Resource1", 1);
        target.AddResource(1);
        ASSERT_EQ(target.LoadFiles(project_, 1), SIM_STATUS_OK);
        ASSERT_NO_FATAL_FAILURE(road.Start());
    }
    void TearDown() override { road.Stop(); }
    std::string Configuration() const { return std::filesystem::path(configFolder).filename().string(); }
    // The cache of Resource1, linked once.
    Qip_ResCache* LinkCache() {
        Qip_ResCache* cache = nullptr;
        EXPECT_EQ(ResCacheGet(1, Configuration(), "Resource1", "HSD\\local", {}, &cache, nullptr, 0, project_, true),
                  static_cast<int32_t>(QIP_CNX_CONNECTED));
        return cache;
    }

    TargetRoad<Target> road{project_};
    Target& target = road.target;
    Sim_CQueueServer& server = road.server;
};
using ResourceRoadTest = ResourceRoadTestOn<>;

// The client of a download: progress asked after every packet (an abort
// after read `abortAt`, then the abort's handle), and what the server
// wrote.
class DownloadClient : public Qip_IDownloadClient {
public:
    int32_t WriteWord(int32_t word) override {
        written.push_back(word);
        return 0;
    }
    int32_t ReadWord(int32_t& word) override {
        ++reads;
        if (abortAt && reads == abortAt) {
            word = QIP_DWN_ABORT;
            abortAt = 0;
            handleNext = true;
            return 0;
        }
        word = handleNext ? 0x1234 : QIP_DWN_PROGRESS;
        handleNext = false;
        return 0;
    }
    std::vector<int32_t> written;
    int reads = 0, abortAt = 0;
    bool handleNext = false;
};

// A synchronous connection to the local target's configuration manager
// (queue 0xFFF), as the configuration-manager code opens it; null when
// none opens.
inline strTgxCnx* OpenCmg() {
    const strTgxAddress address{0xFFF, "HSD\\local", 9, 3000};
    TgxLockConnect();
    TgxLockAccess(__LINE__, "QipCacheRoad");
    strTgxCnx* cnx = tgxConnect(TgxAccessContext(), &address, nullptr, 0);
    if (cnx && tgxStartDialog(cnx, TgxNextNotifId(0)) != 0) {
        tgxDisconnect(cnx);
        cnx = nullptr;
    }
    TgxUnlockAccess();
    TgxUnlockConnect();
    return cnx;
}
inline void CloseCmg(strTgxCnx* cnx) {
    if (!cnx) return;
    TgxLockConnect();
    TgxLockAccess(__LINE__, "QipCacheRoad");
    tgxDisconnect(cnx);
    TgxUnlockAccess();
    TgxUnlockConnect();
}

}  // namespace qip_cache_road
