// The variables of a generation-3 resource against the target stand-in
// over TCP: linked from the application's symbol table, refreshed by 'U'
// reads while that table is the running application's.
#include <gtest/gtest.h>

#include <string>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/tests/QipGeneration3Road.h"

namespace qip_generation3_variable_test {

using qip_generation3_road::kResource;

class QipGeneration3VariableTest : public qip_generation3_road::Generation3Road {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Generation3Road::SetUp());
        if (!SharedMemArea()) {
            ASSERT_EQ(SharedMemInit(""), 0);
        }
        target.SetApplication("APPL1", 0x01020304);
        refresh.Start();
    }
    void TearDown() override {
        refresh.Stop();
        Generation3Road::TearDown();
    }
    // The application's files as its build left them, the table with the
    // resource checksum `checksum` (the stand-in runs 0x5A3C0F12).
    void WriteApplication(const std::string& checksum) {
        env.WriteFile("Plant/VMO3/Apl/RES5/appli.tst", "QOR34 Plant CONF RES5 " + checksum +
                                                           "\n"
                                                           "Speed 3 1 0x40000010 0x10\n"
                                                           "Label 6 1 0x40000020 0x20\n");
        env.WriteFile("Plant/VMO3/Apl/RES5/appli.avn", std::string(6, '\0'));
    }
    std::string Project() { return env.Path("Plant"); }
    std::string Value(Qip_ResCache& cache, int32_t handle) {
        std::string text, second;
        EXPECT_EQ(cache.CacheGetValue(handle, text, second), 0);
        return text;
    }

    Qip_CRefreshThread refresh;
};

// The stand-in answers a DINT at address 0x10 with 0x110 and every string
// with "ok"; the refresh reads nothing while the table is another build's.
TEST_F(QipGeneration3VariableTest, ValuesAreReadWhileTheTableIsTheRunningApplications) {
    const struct {
        const char* what;
        const char* checksum;
        bool read;
    } cases[] = {
        {"the running application's table", "0x5A3C0F12", true},
        {"another build's table", "0x11111111", false},
    };
    for (const auto& c : cases) {
        WriteApplication(c.checksum);
        Qip_ResCache* cache = Link(Project());
        ASSERT_NE(cache, nullptr) << c.what;
        const size_t reads = Received('C', 'U');
        const int32_t speed = cache->CacheAddVariable(Project(), "Speed");
        const int32_t label = cache->CacheAddVariable(Project(), "Label");
        ASSERT_GT(speed, 0) << c.what;
        ASSERT_GT(label, 0) << c.what;
        // Without a read the value waits its time out and is the zero.
        EXPECT_EQ(Value(*cache, speed), c.read ? "110(272)" : "0(0)") << c.what;
        if (c.read) {
            EXPECT_EQ(Value(*cache, label), "ok");
            // Both in one read, the DINT at its address in area 0.
            const std::vector<std::vector<uint8_t>> frames = target.Frames();
            const auto read = std::find_if(frames.begin(), frames.end(), [](const std::vector<uint8_t>& f) {
                return f.size() > 6 && f[1] == 'C' && f[5] == 'U';
            });
            ASSERT_NE(read, frames.end());
            EXPECT_EQ(std::vector<uint8_t>(read->begin() + 6, read->end()),
                      (std::vector<uint8_t>{2, 0, 0x10, 0, 2, 0, 0x20, 0, 4}));
        } else {
            EXPECT_EQ(Received('C', 'U'), reads) << c.what;
        }
        EXPECT_EQ(ResCacheRemoveVariable(speed), 0);
        EXPECT_EQ(ResCacheRemoveVariable(label), 0);
        EXPECT_EQ(ResCacheRelease(kResource), 0);
    }
}

}  // namespace qip_generation3_variable_test
