#pragma once
// The server's side of the road tests against the simulator target: the
// exchange layer with the caches' notification callback, the resource
// caches, the refresh schedule and the drain thread.
#include <gtest/gtest.h>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Scheduler.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_Startup.h"
#include "exchange/Tgx_Driver.h"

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

private:
    Qip_CDrainThread drain;
};

}  // namespace qip_cache_road
