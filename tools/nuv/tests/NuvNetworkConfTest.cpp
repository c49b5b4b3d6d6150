// The reader's edge cases on small modules laid out here; the file the build
// writes is read in the viewer's road test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "tools/nuv/NUV_Model.h"
#include "tools/nuv/NUV_NetworkConf.h"
#include "tools/nuv/NUV_Settings.h"

namespace {

struct Record {
    uint16_t number;
    std::string group, entry;
};

// Header, locator at 60, table at 68, records, then the names.
std::string Module(const std::vector<Record>& records) {
    std::string m(68, '\0');
    auto put = [&](size_t at, uint32_t v, int bytes) {
        if (m.size() < at + bytes) m.resize(at + bytes, '\0');
        for (int i = 0; i < bytes; ++i) m[at + i] = static_cast<char>(v >> (8 * i));
    };
    const uint32_t table = 68;
    put(48, 60, 4);
    put(64, table, 4);
    put(table, static_cast<uint32_t>(records.size()), 2);
    put(table + 2, 4, 2);
    m.resize(table + 4 + 24 * records.size(), '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t r = table + 4 + 24 * i;
        put(r, records[i].number, 2);
        put(r + 16, static_cast<uint32_t>(m.size() - table), 4);
        m += records[i].group + '\0';
        put(r + 20, static_cast<uint32_t>(m.size() - table), 4);
        m += records[i].entry + '\0';
    }
    return m;
}

TEST(NuvNetworkConf, EntriesAreGroupedByNameInFileOrder) {
    plat::testsupport::TestEnv env;
    const std::string longName(300, 'L');
    env.WriteFile("p/NetworkConf.xws", Module({{1, "Config1", "Resource1"},
                                               {0, "Config1", "Skipped"},
                                               {7, "Config2", longName},
                                               {2, "Config1", "Resource2"},
                                               {3, "config1", "OtherCase"}}));
    NUV_CNetworkConf conf;
    ASSERT_EQ(conf.Load(env.Path("p"), "xws"), 1);
    const auto& groups = conf.GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Config1");
    ASSERT_EQ(groups[0].entries.size(), 2u);
    EXPECT_EQ(groups[0].entries[0].number, 1);
    EXPECT_EQ(groups[0].entries[1].name, "Resource2");
    EXPECT_EQ(groups[1].entries[0].name, std::string(255, 'L'));
    EXPECT_EQ(groups[2].name, "config1");  // names compare with their case
}

TEST(NuvNetworkConf, MissingOrShortFilesGiveNothing) {
    plat::testsupport::TestEnv env;
    NUV_CNetworkConf conf;
    EXPECT_EQ(conf.Load(env.Path("none"), "xws"), 0);
    env.WriteFile("short/NetworkConf.xws", std::string(40, '\0'));
    EXPECT_EQ(conf.Load(env.Path("short"), "xws"), 0);
    std::string beyond = Module({{1, "C", "R"}});
    beyond[48] = 'z';  // the locator lies beyond the end
    env.WriteFile("beyond/NetworkConf.xws", beyond);
    EXPECT_EQ(conf.Load(env.Path("beyond"), "xws"), 0);
    EXPECT_TRUE(conf.GetGroups().empty());
}

std::vector<std::string> g_told;

// The model takes the file's configurations: a configuration with a
// generation-3 resource is left out, "/res" keeps one resource, each
// resource built for the simulator whose symbols file is missing is told
// once, one built for another target is left without devices silently.
TEST(NuvNetworkConf, TheModelTakesItsConfigurationsAndResources) {
    plat::testsupport::TestEnv env;
    env.WriteFile(
        "p/NetworkConf.xws",
        Module({{1, "Config1", "Resource1"}, {2, "Config1", "Resource2"}, {5, "Gen3", "Old"}}));
    env.WriteFile("p/VMO3/Apl/OLD/keep", "");
    // What the resources were built for: the simulator, and another target.
    env.WriteFile("p/Config1/Resource1/Resource1_Conf.xws",
                  std::string("SIMULATOR") + std::string(60, '\0'));
    env.WriteFile("p/Config1/Resource2/Resource2_Conf.xws",
                  std::string("OTHER_TARGET") + std::string(60, '\0'));
    IniSetPath(env.Path("p"));
    zgxPortSet(nullptr);
    NUV_SetMessageSink([](const std::string& text) { g_told.push_back(text); });
    const struct {
        int only;
        size_t resources, told;
    } cases[] = {{-2, 2, 1}, {2, 1, 0}, {1, 1, 1}, {-1, 0, 0}};
    for (const auto& c : cases) {
        g_told.clear();
        NUV_CTreeModel model;
        testing::internal::CaptureStdout();
        model.Build(env.Path("p"), c.only);
        testing::internal::GetCapturedStdout();
        size_t resources = 0;
        for (auto& conf : model.Configurations()) {
            EXPECT_EQ(conf->GetName(), "Config1");
            resources += conf->GetChildren().size();
        }
        EXPECT_EQ(resources, c.resources) << c.only;
        EXPECT_EQ(g_told.size(), c.told) << c.only;
        if (!g_told.empty()) EXPECT_EQ(g_told.front(), "Impossible to open symbol table");
    }
    NUV_SetMessageSink(nullptr);
}

}  // namespace
