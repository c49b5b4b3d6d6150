#pragma once
// A generation-3 resource (number 5, "RES5" of configuration "CONF") of a
// target stand-in over TCP, with the server's side of the exchange layer:
// its cache is linked through the "VMO3_I" driver.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipCacheRoad.h"
#include "exchange/tests/Vmo3Target.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_generation3_road {

constexpr uint16_t kResource = 5;

class Generation3Road : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("VELMORA_REGISTRY_ROOT", env.Path("registry"));
        env.Set("TZ", "UTC");  // the compile date as the target gives it
        ASSERT_NO_FATAL_FAILURE(side.Start());
        Qip_SCacheSettings settings = ResCacheSettings();
        settings.simulation = false;
        ResCacheConfigure(settings);
        // Version 7, date 0x11223344, checksum 0x5A3C0F12.
        target.SetCommandReply(72, {72, 0, 0, 0, 7, 0x11, 0x22, 0x33, 0x44, 0x5A, 0x3C, 0x0F, 0x12});
    }
    void TearDown() override { side.Stop(); }
    std::vector<uint8_t> Address() {
        const std::string text = "IP:127.0.0.1:" + std::to_string(target.Port());
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        return data;
    }
    // `folder`: the project folder (its last name is the application's).
    Qip_ResCache* Link(const std::string& folder = "/projects/Plant") {
        Qip_ResCache* cache = nullptr;
        EXPECT_GE(ResCacheGet(kResource, "CONF", "RES5", "VMO3_I", Address(), &cache, nullptr, 1, folder, true), 0);
        return cache;
    }
    // The frames of a class and command ('A' 10 with a zero byte 7: the
    // application information) the target received.
    size_t Received(uint8_t cls, uint8_t command) {
        size_t n = 0;
        for (const auto& f : target.Frames())
            if (f.size() > 5 && f[1] == cls && f[5] == command && (cls != 'A' || (f.size() > 7 && f[7] == 0))) ++n;
        return n;
    }
    // The payload after the command byte of the last class 'C' frame of
    // `command`; nullopt when none came.
    std::optional<std::vector<uint8_t>> LastCommand(uint8_t command) {
        const std::vector<std::vector<uint8_t>> frames = target.Frames();
        for (auto f = frames.rbegin(); f != frames.rend(); ++f)
            if (f->size() > 5 && (*f)[1] == 'C' && (*f)[5] == command)
                return std::vector<uint8_t>(f->begin() + 6, f->end());
        return std::nullopt;
    }
    bool WaitFor(uint8_t cls, uint8_t command, size_t count) {
        for (int i = 0; i < 100 && Received(cls, command) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Received(cls, command) >= count;
    }

    plat::testsupport::TestEnv env;
    qip_cache_road::ServerSide side;
    Vmo3Target target{Vmo3Target::Kind::Tcp, kResource};
};

}  // namespace qip_generation3_road
