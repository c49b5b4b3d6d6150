#pragma once
// The road tests' resource built by the build library (Resource1 with its
// timer program) and served by an in-process simulator target (`Target`: the
// simulator's own, or a test's kind of it) through the local queues, with the
// server's side started and the resource's cache linked.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"

namespace qip_built_target_road {

template <class Target>
class BuiltTargetTest : public sim_built::BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuildTimerProgram());
        target.AddResource(1);
        ASSERT_NO_FATAL_FAILURE(road.Start());
        ASSERT_EQ(ResCacheGet(1, "CONFIG1", "Resource1", "HSD\\local", {}, &cache, nullptr, 0,
                              project_, true),
                  static_cast<int32_t>(QIP_CNX_CONNECTED));
    }
    void TearDown() override {
        qip_cache_road::CloseCmg(cmg);
        road.Stop();
    }
    // The resource's state on the target.
    uint8_t State() {
        EXPECT_EQ(cache->GetInfo(2000), 0);
        return cache->TargetRecord().ucByte[2];
    }
    std::string Configuration() const {
        return sim_built::fs::path(configFolder).filename().string();
    }
    // The configuration's network module: a header asking for RDCC level
    // `required`, then `data` bytes.
    void WriteNetworkModule(uint32_t required, size_t data) {
        std::string module(64, '\0');
        module[16] = 3;  // table format, least significant byte first
        module[28] = static_cast<char>(required);
        module += std::string(data, 'n');
        std::ofstream(configFolder + "/" + Configuration() + "_NetworkConf.xws",
                      std::ios::binary | std::ios::trunc)
            << module;
    }

    qip_cache_road::TargetRoad<Target> road{project_};
    Target& target = road.target;
    Sim_CQueueServer& server = road.server;
    Qip_ResCache* cache = nullptr;
    strTgxCnx* cmg = nullptr;
};

}  // namespace qip_built_target_road
