// The check of a classic target's RDCC version and capabilities against the
// features a resource was built with, before it is downloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dataserver/server/Qip_DownloadOptions.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_download_options_test {

// A target whose answers the test sets. `asked` counts the capability queries, so a test can tell
// a refusal made from the version alone from one made after reading the flags.
class FakeTarget : public Qip_ITargetQueries {
public:
    uint32_t GetTargetRdccVersion() override { return version; }
    int32_t GetTargetCapabilities(Qip_SCapabilities& capabilities) override {
        // Counted before the refusal below, so a query that gets no answer counts too.
        ++asked;
        if (!answers) return QIP_ERR_NO_CAPABILITIES;
        capabilities.flags = flags;
        return 0;
    }
    uint32_t version = 0, flags = 0;
    bool answers = true;
    int asked = 0;
};

// Each feature is tried on both sides of its limit: the newer data types fail at version 9 and
// pass at 10, the extended GSTART fails at 10 and passes at 11. The long types need version 8 and
// also their own flag, so LREAL at version 8 with only the LINT flag is refused.
TEST(QipDownloadOptionsTest, TheFeaturesOfTheResourceAgainstTheTarget) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("P/Config1/Resource1");
    std::filesystem::create_directories(folder);
    const struct {
        const char* switches;  // the "_Dwl.txt" text
        uint32_t version, flags;
        bool answers;
        int32_t result;
        // Expected number of capability queries; 0 means the version or the switches decided
        // alone.
        int asked;
    } cases[] = {
        {"", 0, 0, true, 0, 0},  // nothing used: any target
        // LREAL on a version 7 target: refused without asking the flags.
        {"[VARIABLE]\nVarWithLREALType=1\n", 7, 0, true, QIP_ERR_NO_LREAL, 0},
        {"[VARIABLE]\nVarWithLINTType=1\n", 7, 0, true, QIP_ERR_NO_LINT, 0},
        {"[VARIABLE]\nVarWithLREALType=1\n", 8, QIP_CAP_LINT, true, QIP_ERR_NO_LREAL, 1},
        {"[VARIABLE]\nVarWithLREALType=1\nVarWithLINTType=1\n", 8, QIP_CAP_LREAL | QIP_CAP_LINT, true, 0, 1},
        {"[VARIABLE]\nVarWithLINTType=1\n", 9, 0, false, QIP_ERR_NO_CAPABILITIES, 1},
        // The long types' branch does not look at the newer data types.
        {"[VARIABLE]\nVarWithLINTType=1\nVarWithNewDataType=1\n", 9, QIP_CAP_LINT, true, 0, 1},
        {"[VARIABLE]\nVarWithNewDataType=1\n", 9, 0, true, QIP_ERR_NO_NEW_TYPES, 0},
        {"[VARIABLE]\nVarWithNewDataType=1\n", 10, 0, true, 0, 0},
        {"[FUNCTION]\nUseExtGstartGrst=1\n", 10, 0, true, QIP_ERR_NO_EXT_GSTART, 0},
        {"[FUNCTION]\nUseExtGstartGrst=1\n[VARIABLE]\nVarWithLREALType=1\n", 10, QIP_CAP_LREAL, true,
         QIP_ERR_NO_EXT_GSTART, 1},
        {"[FUNCTION]\nUseExtGstartGrst=1\n", 11, 0, true, 0, 0},
        // Optimised TIC decides alone.
        {"[FUNCTION]\nTgtSuprtOptimizedTic=1\n[VARIABLE]\nVarWithLREALType=1\n", 0, QIP_CAP_OPTIMIZED_TIC, true, 0, 1},
        {"[FUNCTION]\nTgtSuprtOptimizedTic=1\n", 12, QIP_CAP_LREAL, true, QIP_ERR_NO_OPTIMIZED_TIC, 1},
    };
    for (const auto& c : cases) {
        // Truncated for each row, so no switch of the row before remains.
        std::ofstream(folder + "/Resource1_Dwl.txt", std::ios::binary | std::ios::trunc) << c.switches;
        FakeTarget target;
        target.version = c.version;
        target.flags = c.flags;
        target.answers = c.answers;
        // Validation is off, so the missing network module does not matter in these rows.
        EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, false, ".xtc"), c.result) << c.switches;
        EXPECT_EQ(target.asked, c.asked) << c.switches;
    }
}

TEST(QipDownloadOptionsTest, WithValidationTheNetworkModuleGivesTheCodeLevel) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("P/Config1/Resource1");
    std::filesystem::create_directories(folder);
    FakeTarget target;
    target.version = 5;
    std::vector<std::string> lines;
    // The sink holds `lines` by reference, so it is taken out again before the test ends. The text
    // is copied because a string_view does not own it.
    qip_trace::SetSink([&](std::string_view line) {
        if (line.find("Target too old") != std::string_view::npos) lines.emplace_back(line);
    });
    // A missing switches file is all off; without validation that passes.
    EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, false, ".xtc"), 0);
    // The same call as before with validation on: now the code level is needed, and there is no
    // module to read it from.
    EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, true, ".xtc"), QIP_ERR_NO_NETWORK_MODULE);
    // The header's table format, written most significant byte first.
    std::string header(64, '\0');
    // The format takes bytes 16 to 19, so its lowest byte is the last one and the value is 6.
    // Version 5 is below that and is refused; version 6 equals it and passes.
    header[19] = 6;
    // The module belongs to the configuration, so it lies one level above the resource folder and
    // is named after Config1.
    std::ofstream(env.Path("P/Config1/Config1_NetworkConf.xtc"), std::ios::binary) << header;
    EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, true, ".xtc"), QIP_ERR_TARGET_TOO_OLD);
    qip_trace::SetSink({});
    // Only the refusal for the code level may trace this line; the two calls before it must not.
    // Stopping here also keeps lines[0] from being read when the vector is empty.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" => Target too old to execute code\n"), std::string::npos) << lines[0];
    target.version = 6;
    EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, true, ".xtc"), 0);
    // One byte short of the 64-byte header. The format at 16 to 19 is still intact and version 6
    // would satisfy it, but a cut header counts as no module.
    std::ofstream(env.Path("P/Config1/Config1_NetworkConf.xtc"), std::ios::binary | std::ios::trunc)
        << header.substr(0, 63);
    EXPECT_EQ(CheckTargetCapabilities(folder, "Resource1", target, true, ".xtc"), QIP_ERR_NO_NETWORK_MODULE);
}

}  // namespace qip_download_options_test
