// The image a build leaves is the same whichever way the build came to it:
// a resource built again after one block's source changed (that block and
// its user compiled, every object file linked), and built again after every
// source changed, over its old files, leaves the modules a build from
// nothing leaves, byte for byte.
//
// A build stamps its modules with its compile version, which each build of a
// resource counts up, and with the second it wrote its header in: the
// version is reset before each build, and two builds compared are started
// at the start of a second (tried again when they did not end within it).
#include "toolchain/controller/tests/RoadTestSupport.h"
#include "toolchain/linker/Dlk_KeptObjects.h"

#include <functional>
#include <map>
#include <thread>

namespace image_rebuild_test {

using namespace road_test;
using Files = std::map<std::string, std::string>;

class ImageRebuildTest : public RoadProjectTest {
protected:
    // The modules of Resource1 (the ".xws" files) and its header data file,
    // with their bytes, by name.
    Files Outputs() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(res1)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".xws" && name != "Header.rws") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    void RemoveOutputs() const {
        for (const auto& entry : fs::directory_iterator(res1))
            if (entry.path().extension() != ".stf") fs::remove_all(entry.path());
    }
    // A source of Resource1 made newer than its object file.
    void Touch(const std::string& pou) const {
        const fs::file_time_type written = fs::last_write_time(res1 + "/" + pou + ".rws");
        fs::last_write_time(res1 + "/" + pou + ".stf", written + std::chrono::nanoseconds(1));
    }
    // One build of Resource1 with its compile version reset; the POUs it
    // compiled.
    std::vector<std::string> Build() {
        project.Run("UPDATE Resources SET NumVersionCompil = 0");
        RecordingObserver owner;
        EXPECT_EQ(Tov_PackedErrors(Tov_BuildResource(&owner, res1.c_str(), 0)), 0) << Dump(owner.Lines());
        return Compiled(owner.Lines());
    }
    static void WaitForTheNextSecond() {
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()));
    }
    // The names of the files missing from one or differing between the two.
    static std::vector<std::string> Differing(const Files& a, const Files& b) {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : a) {
            const auto it = b.find(name);
            if (it == b.end() || it->second != bytes) names.push_back(name);
        }
        for (const auto& [name, bytes] : b)
            if (!a.count(name)) names.push_back(name);
        return names;
    }
    static bool SameHeader(const Files& a, const Files& b) {
        return a.count("Header.rws") && b.count("Header.rws") && a.at("Header.rws") == b.at("Header.rws");
    }
};

TEST_F(ImageRebuildTest, AnIncrementalBuildAndAWholeOneOverOldFilesLeaveTheBytesOfACleanBuild) {
    const std::vector<std::string> all{"COUNTER", "MAIN", "AUX"};
    ASSERT_EQ(Build(), all);
    // The block and its user compiled, Aux only linked again; then every POU.
    const std::pair<std::vector<std::string>, std::vector<std::string>> rebuilds[] = {
        {{"COUNTER"}, {"COUNTER", "MAIN"}},
        {all, all},
    };
    for (const auto& [touched, compiled] : rebuilds) {
        SCOPED_TRACE(touched.size());
        Files built, clean;
        for (int attempt = 0; attempt < 5 && (built.empty() || !SameHeader(built, clean)); ++attempt) {
            for (const std::string& pou : touched) Touch(pou);
            WaitForTheNextSecond();
            ASSERT_EQ(Build(), compiled);
            built = Outputs();
            RemoveOutputs();
            ASSERT_EQ(Build(), all);
            clean = Outputs();
        }
        ASSERT_TRUE(SameHeader(built, clean)) << "no two builds within one second";
        EXPECT_GT(built.size(), 6u);
        EXPECT_EQ(Differing(built, clean), std::vector<std::string>{});
    }
}

// A link keeps the object files it read for the next link of its resource
// in the process (each again taken only with the same bytes, and its
// global references looked up again when the global variable file
// changed). Each change below is built over kept files, then compared with
// a clean build that reads every file.
TEST_F(ImageRebuildTest, ALinkOverKeptObjectFilesLeavesTheBytesOfALinkThatReadThemAll) {
    const std::vector<std::string> all{"COUNTER", "MAIN", "AUX"};
    struct Change {
        const char* what;
        std::function<void(int)> make;  // given the attempt
        std::vector<std::string> compiled;
    };
    const Change changes[] = {
        // Every object file is taken again; the global variable file is not
        // the clean build's (its status variables are numbered after the
        // POUs compiled), so their global references are looked up again.
        {"block source", [&](int) { Touch("COUNTER"); }, {"COUNTER", "MAIN"}},
        // Aux's object file holds other bytes: its kept file is not taken.
        {"program text",
         [&](int attempt) {
             Source(res1, "AUX",
                    "PROGRAM Aux\nTicks := Ticks + " + std::to_string(attempt + 2) +
                        ";\nLevel := Ticks;\nEND_PROGRAM\n");
         },
         {"AUX"}},
    };
    dlk_kept::Forget();
    ASSERT_EQ(Build(), all);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Files built, clean;
        for (int attempt = 0; attempt < 5 && (built.empty() || !SameHeader(built, clean)); ++attempt) {
            ASSERT_EQ(dlk_kept::Count(), 1u);  // the last build's files
            change.make(attempt);
            WaitForTheNextSecond();
            ASSERT_EQ(Build(), change.compiled);
            built = Outputs();
            dlk_kept::Forget();
            RemoveOutputs();
            ASSERT_EQ(Build(), all);
            clean = Outputs();
        }
        ASSERT_TRUE(SameHeader(built, clean)) << "no two builds within one second";
        EXPECT_GT(built.size(), 6u);
        EXPECT_EQ(Differing(built, clean), std::vector<std::string>{});
    }
}

}  // namespace image_rebuild_test
