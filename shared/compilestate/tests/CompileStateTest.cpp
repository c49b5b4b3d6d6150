#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "shared/compilestate/AutoInstancation.h"
#include "shared/compilestate/CompileState.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;
using plat::usermsg::CollectingMessages;
using plat::usermsg::ScopedSink;

namespace {

// A project folder with one resource folder, and a message collector so that
// every message box is checked.
class CompileStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Res());
        state.SetProjectPath(env.Path("Proj"));
    }
    std::string Res(const std::string& file = "") const {
        return env.Path("Proj/CONF1/RES1") + (file.empty() ? "" : "/" + file);
    }
    std::string Read(const std::string& path) const { return TestEnv::ReadFile(path); }
    bool Exists(const std::string& path) const { return fs::exists(path); }
    // Writes a uses file for RES1 and marks every POU named compiled.
    void Uses(const std::string& content, std::initializer_list<const char*> compiled) {
        env.WriteFile("Proj/CONF1/RES1/RES1.icp", content);
        for (const char* pou : compiled) {
            state.SetPouCompiled("CONF1", "RES1", pou, 1);
            state.SetPouCompiled("CONF1", "RES1", pou, 0);
        }
    }
    bool Compiled(const char* pou) {
        std::time_t t;
        return state.IsPouCompiled("CONF1", "RES1", pou, 1, t, 0) &&
               state.IsPouCompiled("CONF1", "RES1", pou, 0, t, 0);
    }

    TestEnv env;
    CollectingMessages messages;
    ScopedSink sink{&messages};
    INC_CCompileState state;
};

}  // namespace

TEST_F(CompileStateTest, PouStateFiles) {
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 1, 0), 1);
    ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P1", 1), 1);
    EXPECT_EQ(Read(Res("Compile_P1.ics")), "COMPILED\r\n");
    EXPECT_FALSE(Exists(Res("Compile_P1.ict")));

    std::time_t t = 0;
    EXPECT_EQ(state.IsPouCompiled("CONF1", "RES1", "P1", 1, t, 0), 1);
    EXPECT_GT(t, 0);
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 1, 0), 0);
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 0, 0), 1);  // the target build is separate
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "p1", 1, 0), 0);  // found without regard to case
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P2", 1, 1), 0);  // force answers 0
    EXPECT_EQ(state.IsPouCompiled("CONF1", "RES1", "P1", 1, t, 1), 0);

    ASSERT_EQ(state.ClearPouState("CONF1", "RES1", "P1"), 1);
    EXPECT_FALSE(Exists(Res("Compile_P1.ics")));
    EXPECT_EQ(Read(Res("Compile.ics")), "TO RELINK\r\n");
    EXPECT_EQ(Read(Res("Compile.ict")), "TO RELINK\r\n");
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");
    EXPECT_TRUE(messages.Entries().empty());
}

// In a resolved resource folder a state file is found by its exact name or
// without regard to case, and its content decides as through the names.
TEST_F(CompileStateTest, PouStateInResolvedFolder) {
    const std::string folder = state.ResourceFolder("conf1", "res1");
    EXPECT_EQ(folder, Res());
    env.WriteFile("Proj/CONF1/RES1/Compile_P1.ics", "COMPILED\r\n");
    env.WriteFile("Proj/CONF1/RES1/compile_p2.ICS", "TO RELINK\r\n");
    env.WriteFile("Proj/CONF1/RES1/Compile_P3.ics", "COMPILED");
    env.WriteFile("Proj/CONF1/RES1/compile_p4.ics", "garbage");
    struct Case {
        const char* pou;
        int sim, force, expected;
    } cases[] = {
        {"P1", 1, 0, 0}, {"p1", 1, 0, 0}, {"P1", 0, 0, 1}, {"P2", 1, 0, 0},
        {"P3", 1, 0, 1}, {"P4", 1, 0, 1}, {"P5", 1, 0, 1}, {"P5", 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state.IsPouToCompileIn(folder, c.pou, c.sim, c.force), c.expected) << c.pou;
        EXPECT_EQ(state.IsPouToCompile("conf1", "res1", c.pou, c.sim, c.force), c.expected) << c.pou;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(CompileStateTest, StateFileContents) {
    const std::string longer = "COMPILED\r\n" + std::string(300, ' ');
    struct Case {
        const char* content;
        int state;
    } cases[] = {
        {"COMPILED\r\n", INC_STATE_COMPILED}, {"TO RELINK\r\n", INC_STATE_TO_RELINK},
        {"COMPILED", INC_STATE_NONE},        {"COMPILED\n", INC_STATE_NONE},
        {"compiled\r\n", INC_STATE_NONE},    {"COMPILED\r\nmore", INC_STATE_NONE},
        {"", INC_STATE_NONE},
        // Longer than a state file is read at once.
        {longer.c_str(), INC_STATE_NONE},
    };
    for (const Case& c : cases) {
        std::string path = env.WriteFile("state.ics", c.content);
        std::time_t t;
        EXPECT_EQ(INC_ReadStateFile(path, t), c.state) << c.content;
    }
    std::time_t t = 5;
    EXPECT_EQ(INC_ReadStateFile(env.Path("missing.ics"), t), INC_STATE_NONE);
    EXPECT_EQ(INC_GetFileTime(env.Path("missing.ics"), t), 0);
    EXPECT_EQ(t, 0);
}

// A state file read before and changed since is read as it is now: its
// copy from the first read never answers for a file rewritten (even to the
// same size), replaced, removed or made read-only. The files are left alone
// long enough after their first write for that read to be kept.
TEST_F(CompileStateTest, AStateReadAgainAnswersTheFileAsItIsNow) {
    const auto rewrite = [this](const std::string& name, const char* content) {
        return [this, name, content] { env.WriteFile("Proj/CONF1/RES1/" + name, content); };
    };
    struct Case {
        const char* name;
        const char* before;
        std::function<void()> change;
        int read;             // the state read after the change
        const char* written;  // the text after writing "to relink" (null: not written)
    } cases[] = {
        {"Compile_A.ics", "COMPILED\r\n", rewrite("Compile_A.ics", "COMPILEX\r\n"), INC_STATE_NONE},
        {"Compile_B.ics", "TO RELINX\r\n", rewrite("Compile_B.ics", "TO RELINK\r\n"),
         INC_STATE_TO_RELINK},
        {"Compile_C.ics", "COMPILED\r\n", [this] { fs::remove(Res("Compile_C.ics")); },
         INC_STATE_NONE},
        {"Compile_D.ics", "COMPILED\r\n",
         [this] {
             env.WriteFile("Proj/CONF1/RES1/new", "TO RELINK\r\n");
             fs::rename(Res("new"), Res("Compile_D.ics"));
         },
         INC_STATE_TO_RELINK},
        {"Compile.ics", "TO RELINK\r\n", rewrite("Compile.ics", "TO RELINX\r\n"), INC_STATE_NONE,
         "TO RELINK\r\n"},
        {"Compile.ict", "TO RELINK\r\n", rewrite("Compile.ict", "COMPILED\r\n"), INC_STATE_COMPILED,
         "TO RELINK\r\n"},
    };
    for (const Case& c : cases) env.WriteFile(std::string("Proj/CONF1/RES1/") + c.name, c.before);
    // Older than a tick of the clock that stamps file times, and read as
    // though they were settled, so that the first reads keep what they read.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const plat::paths::FileClockShift settled(3'000'000'000);
    std::time_t t;
    for (const Case& c : cases) INC_ReadStateFile(Res(c.name), t);
    for (const Case& c : cases) c.change();
    for (const Case& c : cases) {
        EXPECT_EQ(INC_ReadStateFile(Res(c.name), t), c.read) << c.name;
        if (!c.written) continue;
        EXPECT_EQ(INC_WriteStateFile(Res(c.name), INC_STATE_TO_RELINK), 1) << c.name;
        EXPECT_EQ(Read(Res(c.name)), c.written) << c.name;
    }
    // A file that holds the state but has become read-only is refused as
    // before (not as root, who may write it anyway).
    const std::string summary = Res("Compile.ics");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(INC_ReadStateFile(summary, t), INC_STATE_TO_RELINK);
    fs::permissions(summary, fs::perms::owner_write, fs::perm_options::remove);
    if (::access(summary.c_str(), W_OK) != 0) {
        EXPECT_EQ(INC_WriteStateFile(summary, INC_STATE_TO_RELINK), 0);
        EXPECT_EQ(messages.Entries().size(), 1u);
    }
    fs::permissions(summary, fs::perms::owner_write, fs::perm_options::add);
}

// A state written again over the same state: the file keeps its text, a
// compiled state takes the time of the new write (the up-to-date test
// compares it with the sources); another state replaces the text.
TEST_F(CompileStateTest, AStateWrittenAgainKeepsItsTextAndTakesTheNewTime) {
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string pou = Res("Compile_P1.ics");
    ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P1", 1), 1);
    fs::last_write_time(pou, hourAgo);
    ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P1", 1), 1);
    EXPECT_EQ(Read(pou), "COMPILED\r\n");
    EXPECT_GT(fs::last_write_time(pou), hourAgo + std::chrono::minutes(59));

    const std::string summary = Res("Compile.ics");
    ASSERT_EQ(INC_WriteStateFile(summary, INC_STATE_TO_RELINK), 1);
    ASSERT_EQ(INC_WriteStateFile(summary, INC_STATE_TO_RELINK), 1);
    EXPECT_EQ(Read(summary), "TO RELINK\r\n");
    ASSERT_EQ(INC_WriteStateFile(summary, INC_STATE_COMPILED), 1);
    EXPECT_EQ(Read(summary), "COMPILED\r\n");
    ASSERT_EQ(INC_WriteStateFile(summary, INC_STATE_TO_RELINK), 1);
    EXPECT_EQ(Read(summary), "TO RELINK\r\n");

    // A read-only file is refused as before, even when it holds that state.
    fs::permissions(summary, fs::perms::owner_write, fs::perm_options::remove);
    if (::access(summary.c_str(), W_OK) != 0) {  // not as root
        EXPECT_EQ(INC_WriteStateFile(summary, INC_STATE_TO_RELINK), 0);
        ASSERT_EQ(messages.Entries().size(), 1u);
        EXPECT_EQ(messages.Entries()[0].text.rfind("Could not create file " + summary, 0), 0u);
    }
}

TEST_F(CompileStateTest, MissingResourceFolderWritesNothing) {
    EXPECT_EQ(state.ClearPouState("CONF1", "NORES", "P1"), 1);
    EXPECT_EQ(state.SetPouCompiled("CONF1", "NORES", "P1", 1), 1);
    EXPECT_FALSE(Exists(env.Path("Proj/CONF1/NORES")));
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(CompileStateTest, FailuresAreShownAndReported) {
    // A folder where a state file should be can neither be replaced nor deleted.
    fs::create_directories(Res("Compile_BLOCKED.ics"));
    EXPECT_EQ(state.SetPouCompiled("CONF1", "RES1", "BLOCKED", 1), 0);
    EXPECT_EQ(state.ClearPouState("CONF1", "RES1", "BLOCKED"), 0);
    ASSERT_EQ(messages.Entries().size(), 2u);
    const auto& create = messages.Entries()[0];
    EXPECT_EQ(create.caption, "Velmora: ERROR");
    EXPECT_EQ(create.flags & plat::usermsg::MB_ICONMASK, plat::usermsg::MB_ICONERROR);
    EXPECT_EQ(create.text, "Could not create file " + Res("Compile_BLOCKED.ics") +
                               ".\nIncremental compilation state is corrupted.\nYou will need to "
                               "rebuild the project for compilation to be up to date.");
    EXPECT_EQ(messages.Entries()[1].text.rfind("Could not delete file " + Res("Compile_BLOCKED.ics"), 0), 0u);
    // The other steps still ran.
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");
}

TEST_F(CompileStateTest, ResourceAndProjectStates) {
    std::time_t t;
    struct Step {
        const char* what;
        std::function<void()> act;
        int toCompile, toLink, compiled;
    } steps[] = {
        {"none", [] {}, 1, 1, 0},
        {"to relink", [&] { state.ClearResourceSummary("CONF1", "RES1"); }, 0, 1, 0},
        {"compiled", [&] { state.SetResourceCompiled("CONF1", "RES1", 1, 0); }, 0, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(state.IsResourceToCompile("CONF1", "RES1", 1, 0), s.toCompile);
        EXPECT_EQ(state.IsResourceToLink("CONF1", "RES1", 1, 0), s.toLink);
        EXPECT_EQ(state.IsResourceCompiled("CONF1", "RES1", 1, t, 0), s.compiled);
        EXPECT_EQ(state.IsResourceToLink("CONF1", "RES1", 1, 1), 0);  // force
    }
    EXPECT_EQ(Read(Res("Compile.ict")), "TO RELINK\r\n");
    EXPECT_EQ(state.SetResourceCompiled("CONF1", "RES1", 0, 1), 1);  // force: nothing written
    EXPECT_EQ(Read(Res("Compile.ict")), "TO RELINK\r\n");

    EXPECT_EQ(state.IsProjectToBuild(), 1);
    state.SetProjectCompiled();
    EXPECT_EQ(state.IsProjectToBuild(), 0);
    EXPECT_EQ(state.IsProjectCompiled(t), 1);
    EXPECT_EQ(INC_IsProjectFolderCompiled(env.Path("Proj"), t), 1);
    state.MarkProjectToRelink();
    EXPECT_EQ(state.IsProjectCompiled(), 0);
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");
}

// A resource folder spelt in another case has its states cleared; one that
// is not there in any case has none, and the project is marked all the same.
TEST_F(CompileStateTest, ClearResourceStateFindsTheFolderInAnyCaseOrNone) {
    env.WriteFile("Proj/CONF1/RES1/Compile_A.ics", "COMPILED\r\n");
    ASSERT_EQ(state.ClearResourceState("conf1", "Res1"), 1);
    EXPECT_FALSE(Exists(Res("Compile_A.ics")));
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");
    state.SetProjectCompiled();
    ASSERT_EQ(state.ClearResourceState("CONF1", "NEVER_BUILT"), 1);
    EXPECT_FALSE(Exists(env.Path("Proj/CONF1/NEVER_BUILT")));
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");
}

TEST_F(CompileStateTest, ClearResourceStateAndClearAll) {
    const char* files[] = {"Compile_A.ics", "Compile.ict", "COMPILE_B.ICT", "Compile_C.icpx",
                           "Other.ics", "RES1.icp", "Compile.ic"};
    for (const char* f : files) env.WriteFile("Proj/CONF1/RES1/" + std::string(f), "COMPILED\r\n");
    fs::create_directories(Res("Compile_dir.ics"));
    ASSERT_EQ(state.ClearResourceState("CONF1", "RES1"), 1);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(Res())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Compile.ic", "Compile_C.icpx", "Compile_dir.ics",
                                              "Other.ics", "RES1.icp"}));
    EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), "TO RELINK\r\n");

    env.WriteFile("Proj/CONF2/RES2/Compile_X.ict", "COMPILED\r\n");
    env.WriteFile("Proj/CONF2/Compile_Y.ict", "COMPILED\r\n");  // not a resource folder
    state.SetProjectCompiled();
    ASSERT_EQ(state.ClearAll(), 1);
    EXPECT_FALSE(Exists(env.Path("Proj/CONF2/RES2/Compile_X.ict")));
    EXPECT_TRUE(Exists(env.Path("Proj/CONF2/Compile_Y.ict")));
    EXPECT_EQ(state.IsProjectCompiled(), 0);

    INC_CCompileState noProject;
    EXPECT_EQ(noProject.ClearAll(), 0);
}

TEST_F(CompileStateTest, DeleteResourceObjects) {
    struct Case {
        const char* name;
        bool kept;
    } cases[] = {
        {"code.xtc", false}, {"browse.BRW", false}, {"RES1_Conf.xtc", false},
        {"RES1_SymbolsDebug.xtc", true}, {"RES1_SymbolsDebug.s.xtc", true},
        {"RES1_SymbolsDebug.d.xtc", true}, {"image.xws", true}, {"notes.txt", true},
    };
    for (const Case& c : cases) env.WriteFile("Proj/CONF1/RES1/" + std::string(c.name), "x");
    EXPECT_EQ(state.DeleteResourceObjects("CONF1", "RES1"), 1);
    for (const Case& c : cases) EXPECT_EQ(Exists(Res(c.name)), c.kept) << c.name;
}

TEST_F(CompileStateTest, Iec61499States) {
    EXPECT_EQ(state.AnyIec61499ToCompile(1), 0);
    std::string src = env.WriteFile("Proj/DATA_IEC61499/NET1.stf", "source");
    EXPECT_EQ(state.AnyIec61499ToCompile(1), 1);
    EXPECT_EQ(state.IsIec61499ToCompile("NET1"), 1);

    fs::last_write_time(src, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(state.SetIec61499Compiled("NET1"), 1);
    EXPECT_EQ(Read(env.Path("Proj/DATA_IEC61499/Compile_NET1.ic")), "COMPILED\r\n");
    EXPECT_EQ(state.IsIec61499ToCompile("NET1"), 0);
    EXPECT_EQ(state.AnyIec61499ToCompile(0), 0);
    EXPECT_EQ(state.AnyIec61499ToCompile(1), 1);

    fs::last_write_time(src, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(state.IsIec61499ToCompile("NET1"), 1);
    EXPECT_EQ(state.AnyIec61499ToCompile(0), 1);

    ASSERT_EQ(state.ClearIec61499State("NET1"), 1);
    EXPECT_FALSE(Exists(env.Path("Proj/DATA_IEC61499/Compile_NET1.ic")));
}

TEST_F(CompileStateTest, ReadsAndWritesUsesFile) {
    fs::copy_file(VELMORA_TEST_SOURCE_DIR "/tests/fixtures/uses.icp", Res("RES1.icp"));
    ASSERT_EQ(state.ReadIcpFile(Res() + "/"), 0);
    const auto& map = state.Map();
    ASSERT_EQ(map.size(), 3u);  // lines without ":" or starting with it are skipped
    const auto& ctrl = map.at("CTRL(2)");  // the later line wins; pieces without "," are skipped
    ASSERT_EQ(ctrl.size(), 2u);
    EXPECT_EQ(ctrl[0].kind, "FB");
    EXPECT_EQ(ctrl[0].value, "VALVE(5)");
    EXPECT_EQ(ctrl[0].number, 5);
    EXPECT_EQ(ctrl[1].kind, "OP");
    EXPECT_EQ(ctrl[1].number, 0);
    EXPECT_EQ(map.at("VALVE(5)")[0].number, 12);  // no ";" after the last item

    state.AddIcpKey("MAIN(1)");  // an existing key starts over
    state.AddIcpItem("FB", "TON");
    state.AddIcpItem("FB", "TON");  // same value: kept once
    state.AddIcpItem("FB", "NEW");
    state.AddIcpKey("FRESH(7)");
    state.AddIcpItem("FB", "VALVE");
    ASSERT_EQ(state.WriteIcpFile(), 1);
    EXPECT_EQ(Read(Res("RES1.icp")),
              "CTRL(2):FB,VALVE(5);OP,PUMP;\n"
              "FRESH(7):FB,VALVE(5);\n"
              "MAIN(1):FB,TON();FB,NEW();\n"
              "VALVE(5):FB,TON(12);\n");
    EXPECT_TRUE(state.Map().empty());

    // TON had no key of its own in the map; the POU number table knows it.
    INC_CreatePouNumbers();
    INC_AddPouNumber("TON", 12);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    state.AddIcpKey("MAIN(1)");
    state.AddIcpItem("FB", "TON");
    EXPECT_EQ(state.Map().at("MAIN(1)")[0].value, "TON(12)");
    EXPECT_EQ(state.Map().at("MAIN(1)")[0].number, 12);
    INC_FreePouNumbers();
}

// A POU that uses many others: each use recorded is told from those
// already there in constant time, so the uses of a POU cost in time of
// their number; a read of the file or a key made current again between two
// uses still keeps one item per value.
TEST_F(CompileStateTest, UsesOfAPOUGrowLinearly) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            EXPECT_EQ(state.ReadIcpFile(Res()), -1);
            state.AddIcpKey("MAIN(1)");
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) state.AddIcpItem("FB", "F" + std::to_string(i));
                state.AddIcpItem("FB", "F0");
            });
            EXPECT_EQ(state.Map().at("MAIN(1)").size(), static_cast<size_t>(count));
            state.FreeIcpMap();
            return seconds;
        },
        5000);

    ASSERT_EQ(state.ReadIcpFile(Res()), -1);
    state.AddIcpKey("MAIN(1)");
    state.AddIcpItem("FB", "TON");
    ASSERT_EQ(state.WriteIcpFile(), 1);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    state.AddIcpKey("MAIN(1)");
    state.AddIcpItem("FB", "TON");
    state.AddIcpItem("FB", "TON");
    state.AddIcpKey("OTHER(2)");
    state.AddIcpItem("FB", "TON");
    EXPECT_EQ(state.Map().at("MAIN(1)").size(), 1u);
    EXPECT_EQ(state.Map().at("OTHER(2)").size(), 1u);
}

TEST_F(CompileStateTest, UsesFileThatDoesNotExistYet) {
    EXPECT_EQ(state.ReadIcpFile(Res() + "/"), -1);
    state.AddIcpItem("FB", "X");  // no current key: nothing added
    EXPECT_TRUE(state.Map().empty());
    state.AddIcpKey("P(1)");
    state.AddIcpItem("FB", "Q(2)");
    ASSERT_EQ(state.WriteIcpFile(), 1);
    EXPECT_EQ(Read(Res("RES1.icp")), "P(1):FB,Q(2)(2);\n");

    // The file is named after the folder without an extension of its own.
    fs::create_directories(env.Path("Proj/CONF1/RES2.v2"));
    EXPECT_EQ(state.ReadIcpFile(env.Path("Proj/CONF1/RES2.v2")), -1);
    EXPECT_EQ(state.IcpPath(), env.Path("Proj/CONF1/RES2.v2/RES2.icp"));
}

// Each read answers what the file holds now, though the same text is
// read for every POU of a resource: a file rewritten by someone else (the
// same length), and numbers that come from the table, are read again.
TEST_F(CompileStateTest, EveryReadOfTheUsesFileAnswersItsCurrentText) {
    ASSERT_EQ(state.ReadIcpFile(Res()), -1);
    state.AddIcpKey("P(1)");
    state.AddIcpItem("FB", "Q(2)");
    ASSERT_EQ(state.WriteIcpFile(), 1);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    EXPECT_EQ(state.Map().at("P(1)")[0].value, "Q(2)(2)");
    EXPECT_EQ(state.Map().at("P(1)")[0].number, 2);

    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "P(1):FB,R(3)(3);\n");
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    EXPECT_EQ(state.Map().at("P(1)")[0].value, "R(3)(3)");
    EXPECT_EQ(state.Map().at("P(1)")[0].number, 3);

    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "P(1):FB,T();\n");
    INC_CPouNumbers table;
    table.Add("T", 4);
    state.SetPouNumbers(&table);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    EXPECT_EQ(state.Map().at("P(1)")[0].number, 4);
    INC_CPouNumbers other;
    other.Add("T", 5);
    state.SetPouNumbers(&other);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    EXPECT_EQ(state.Map().at("P(1)")[0].number, 5);
    state.SetPouNumbers(nullptr);
    state.FreeIcpMap();
}

// A read map changed in memory and not written leaves the next read the
// file's map; a key written with an item that takes its number from the
// table is read again under the table of that read.
TEST_F(CompileStateTest, AUsesMapChangedWithoutAWriteIsNotTheFilesMap) {
    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "P(1):FB,Q(2);\n");
    for (int round = 0; round < 2; ++round) {  // parsed, then from the copy
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        ASSERT_EQ(state.Map().size(), 1u);
        EXPECT_EQ(state.Map().at("P(1)")[0].number, 2);
        state.FreeIcpMap();
    }
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    state.AddIcpKey("NEW(9)");
    state.AddIcpKey("P(1)");
    state.FreeIcpMap();
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    ASSERT_EQ(state.Map().size(), 1u);
    ASSERT_EQ(state.Map().at("P(1)").size(), 1u);
    EXPECT_EQ(state.Map().at("P(1)")[0].value, "Q(2)");

    state.AddIcpKey("R(3)");
    state.AddIcpItem("FB", "T");
    ASSERT_EQ(state.WriteIcpFile(), 1);
    EXPECT_EQ(Read(Res("RES1.icp")), "P(1):FB,Q(2);\nR(3):FB,T();\n");
    INC_CPouNumbers table;
    table.Add("T", 4);
    state.SetPouNumbers(&table);
    ASSERT_EQ(state.ReadIcpFile(Res()), 0);
    EXPECT_EQ(state.Map().at("R(3)")[0].number, 4);
    EXPECT_EQ(state.Map().at("P(1)")[0].number, 2);
    state.SetPouNumbers(nullptr);
    state.FreeIcpMap();
}

// A POU's state is removed in whatever form it is there: the file of the
// exact name, one of another spelling, a read-only one, a link to nothing;
// with none there nothing is. The summary says to link again in each case,
// with the folder listed for the look-ups or not.
TEST_F(CompileStateTest, AClearedStateIsGoneInEveryFormItWasThere) {
    const std::string pouFile = Res("Compile_P.ics");
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"exact name", [&] { env.WriteFile("Proj/CONF1/RES1/Compile_P.ics", "COMPILED\r\n"); }},
        {"another spelling",
         [&] { env.WriteFile("Proj/CONF1/RES1/compile_p.ICS", "COMPILED\r\n"); }},
        {"read-only",
         [&] {
             env.WriteFile("Proj/CONF1/RES1/Compile_P.ics", "COMPILED\r\n");
             fs::permissions(pouFile, fs::perms::owner_read);
         }},
        {"link to nothing", [&] { fs::create_symlink(Res("nowhere"), pouFile); }},
        {"none", [] {}},
    };
    const auto left = [&] {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(Res()))
            if (plat::text::EqualsNoCase(file.path().filename().string(), "compile_p.ics"))
                names.push_back(file.path().filename().string());
        return names;
    };
    for (const bool listed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (listed ? ", listed" : ""));
            std::optional<plat::paths::ListingScope> scope;
            if (listed) scope.emplace();
            state.SetResourceCompiled("CONF1", "RES1", 1, 0);
            c.make();
            EXPECT_EQ(state.ClearPouState("CONF1", "RES1", "P"), 1);
            EXPECT_EQ(left(), std::vector<std::string>{});
            EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P", 1, 0), 1);
            EXPECT_EQ(Read(Res("Compile.ics")), "TO RELINK\r\n");
        }
    }
    EXPECT_TRUE(messages.Entries().empty());
}

// A compiled mark a batch keeps, with no file on disk yet, is a state as
// a file is: read back as compiled, dropped by a removal, never written
// once removed.
TEST_F(CompileStateTest, ABatchesMarkWithoutAFileIsReadAndRemovedAsAFile) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        std::optional<plat::paths::ListingScope> scope;
        if (listed) scope.emplace();
        {
            INC_CStateWriteBatch batch;
            ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P", 1), 1);
            ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "Q", 1), 1);
            EXPECT_FALSE(Exists(Res("Compile_P.ics")));
            EXPECT_EQ(state.IsPouToCompileIn(Res(), "P", 1, 0), 0);
            EXPECT_EQ(state.IsPouToCompileIn(Res(), "p", 1, 0), 1);  // a mark is of its spelling
            ASSERT_EQ(state.ClearPouState("CONF1", "RES1", "P"), 1);
            EXPECT_EQ(state.IsPouToCompileIn(Res(), "P", 1, 0), 1);
            EXPECT_EQ(state.IsPouToCompileIn(Res(), "Q", 1, 0), 0);
            EXPECT_TRUE(batch.Finish().empty());
        }
        EXPECT_FALSE(Exists(Res("Compile_P.ics")));
        EXPECT_EQ(Read(Res("Compile_Q.ics")), "COMPILED\r\n");
        fs::remove(Res("Compile_Q.ics"));
    }
    EXPECT_TRUE(messages.Entries().empty());
}

// Invalidating the users of a POU leaves the resource and the project to
// link again when it clears a user, and leaves them alone when there is
// none; marking a POU changed always does.
TEST_F(CompileStateTest, TheSummaryIsClearedWhenAStateIsCleared) {
    // A uses B; E uses nobody and is used by nobody.
    struct Case {
        const char* what;
        std::function<int()> act;
        bool cleared;
    } cases[] = {
        {"users of B", [&] { return state.InvalidateUsers(2, "CONF1", "RES1"); }, true},
        {"users of E", [&] { return state.InvalidateUsers(5, "CONF1", "RES1"); }, false},
        {"E marked changed", [&] { return state.MarkPouChanged("CONF1", "RES1", "E", 5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Uses("A(1):FB,B(2);\nB(2):FB,TON(9);\nE(5):FB,TON(9);\n", {"A", "B", "E"});
        for (const int sim : {0, 1}) state.SetResourceCompiled("CONF1", "RES1", sim, 0);
        state.SetProjectCompiled();
        EXPECT_EQ(c.act(), 1);
        const char* expected = c.cleared ? "TO RELINK\r\n" : "COMPILED\r\n";
        EXPECT_EQ(Read(Res("Compile.ics")), expected);
        EXPECT_EQ(Read(Res("Compile.ict")), expected);
        EXPECT_EQ(Read(env.Path("Proj/Compile.ic")), expected);
    }
    EXPECT_TRUE(messages.Entries().empty());
}

// A pass over a resource's POUs writes its uses and instance files and the
// compiled marks once, when the batch ends: until then the process reads
// what it wrote, the disk keeps what it had, and invalidations go to disk
// at once.
TEST_F(CompileStateTest, ABatchWritesTheStateFilesWhenItEnds) {
    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "OLD(9):FB,X(1);\n");
    env.WriteFile("Proj/CONF1/RES1/RES1.ain", "OLD:FB,TON,__T0;\n");
    INC_CStateWriteBatch outer;
    {
        INC_CStateWriteBatch inner;
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        state.AddIcpKey("P1(1)");
        state.AddIcpItem("FB", "Q(2)");
        ASSERT_EQ(state.WriteIcpFile(), 1);
        INC_AutoInstancation ain;
        ain.Load(Res());
        ain.AddKey("P1");
        ain.AddItem("FB", "CTU", "__C1");
        ASSERT_EQ(ain.Save(), 1);
        ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P1", 1), 1);
        ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P2", 1), 1);
        ASSERT_EQ(state.ClearPouState("CONF1", "RES1", "P2"), 1);
        EXPECT_TRUE(inner.Finish().empty());  // an inner batch leaves it to the outer one

        // Read back in this process.
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        EXPECT_EQ(state.Map().at("P1(1)")[0].value, "Q(2)(2)");
        EXPECT_EQ(state.Map().count("OLD(9)"), 1u);
        state.FreeIcpMap();
        ain.Load(Res());
        std::vector<INC_CAinItem> items;
        EXPECT_EQ(ain.GetItemCount("P1", items), 1);
        EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 1, 0), 0);
        std::time_t t = 0;
        EXPECT_EQ(state.IsPouCompiled("CONF1", "RES1", "P1", 1, t, 0), 1);
        EXPECT_GT(t, 0);
        EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P2", 1, 0), 1);
    }
    // Nothing of it on disk yet but the invalidation.
    EXPECT_EQ(Read(Res("RES1.icp")), "OLD(9):FB,X(1);\n");
    EXPECT_EQ(Read(Res("RES1.ain")), "OLD:FB,TON,__T0;\n");
    EXPECT_FALSE(Exists(Res("Compile_P1.ics")));
    EXPECT_FALSE(Exists(Res("Compile_P2.ics")));
    EXPECT_EQ(Read(Res("Compile.ics")), "TO RELINK\r\n");

    EXPECT_TRUE(outer.Finish().empty());
    EXPECT_EQ(Read(Res("RES1.icp")), "OLD(9):FB,X(1);\nP1(1):FB,Q(2)(2);\n");
    EXPECT_EQ(Read(Res("RES1.ain")), "OLD:FB,TON,__T0;\nP1:FB,CTU,__C1;\n");
    EXPECT_EQ(Read(Res("Compile_P1.ics")), "COMPILED\r\n");
    EXPECT_FALSE(Exists(Res("Compile_P2.ics")));
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 1, 0), 0);
    EXPECT_TRUE(messages.Entries().empty());
}

// In a batch the uses map itself is kept and lent to the state that reads
// it next: any other read while it is on loan, a change given up without a
// write, and a batch that ends first all see the text as it was read; the
// text is written once, with every written change.
TEST_F(CompileStateTest, ABatchLendsTheUsesMapAndReadsSeeOnlyWrittenChanges) {
    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "A(1):FB,B(2);\n");
    const std::string file = Res("RES1.icp");
    INC_CCompileState other;
    {
        INC_CStateWriteBatch batch;
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        state.AddIcpKey("C(3)");
        state.AddIcpItem("FB", "A(1)");
        ASSERT_EQ(state.WriteIcpFile(), 1);
        EXPECT_EQ(*INC_ReadText(file), "A(1):FB,B(2);\nC(3):FB,A(1)(1);\n");

        // On loan: A starts over, D is new; others read the text as it was.
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        state.AddIcpKey("A(1)");
        state.AddIcpItem("FB", "E(5)");
        state.AddIcpKey("D(4)");
        EXPECT_EQ(*INC_ReadText(file), "A(1):FB,B(2);\nC(3):FB,A(1)(1);\n");
        EXPECT_EQ(other.IsPouInIcp(Res(), "D"), 0);
        EXPECT_EQ(other.IsPouInIcp(Res(), "C"), 1);
        ASSERT_EQ(other.ReadIcpFile(Res()), 0);  // parsed from that text
        EXPECT_EQ(other.Map().size(), 2u);
        EXPECT_EQ(other.Map().at("A(1)")[0].value, "B(2)");
        other.FreeIcpMap();
        state.FreeIcpMap();  // given up: the map goes back as lent

        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        EXPECT_EQ(state.Map().size(), 2u);
        ASSERT_EQ(state.Map().at("A(1)").size(), 1u);
        EXPECT_EQ(state.Map().at("A(1)")[0].value, "B(2)");
        state.AddIcpKey("A(1)");
        state.AddIcpItem("FB", "E(5)");
        ASSERT_EQ(state.WriteIcpFile(), 1);
        EXPECT_EQ(Read(file), "A(1):FB,B(2);\n");  // nothing on disk before the end

        // The batch ends while the map is on loan: the text as read goes to
        // disk, and the state's write goes there afterwards.
        ASSERT_EQ(state.ReadIcpFile(Res()), 0);
        state.AddIcpKey("F(6)");
        EXPECT_TRUE(batch.Finish().empty());
        EXPECT_EQ(Read(file), "A(1):FB,E(5)(5);\nC(3):FB,A(1)(1);\n");
        ASSERT_EQ(state.WriteIcpFile(), 1);
    }
    EXPECT_EQ(Read(file), "A(1):FB,E(5)(5);\nC(3):FB,A(1)(1);\nF(6):\n");
    ASSERT_EQ(other.ReadIcpFile(Res()), 0);
    EXPECT_EQ(other.Map().size(), 3u);
    other.FreeIcpMap();
    EXPECT_TRUE(messages.Entries().empty());
}

// A file of the batch that cannot be written is answered and shown, and no
// compiled mark of the batch reaches the disk: its POUs compile again.
TEST_F(CompileStateTest, ABatchWhoseFileCannotBeWrittenMarksNothingCompiled) {
    fs::create_directories(Res("RES1.icp"));  // a folder where the file should be
    std::vector<std::string> failed;
    {
        INC_CStateWriteBatch batch;
        state.ReadIcpFile(Res());
        state.AddIcpKey("P1(1)");
        ASSERT_EQ(state.WriteIcpFile(), 1);
        ASSERT_EQ(state.SetPouCompiled("CONF1", "RES1", "P1", 1), 1);
        EXPECT_TRUE(messages.Entries().empty());
        failed = batch.Finish();
    }
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], Res("RES1.icp"));
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text.rfind("Could not create file " + Res("RES1.icp") + ".\n", 0), 0u);
    EXPECT_FALSE(Exists(Res("Compile_P1.ics")));
    EXPECT_EQ(state.IsPouToCompile("CONF1", "RES1", "P1", 1, 0), 1);
    for (const auto& file : fs::directory_iterator(Res()))  // no temporary left behind
        EXPECT_EQ(file.path().filename().string().find(".tmp"), std::string::npos) << file.path();
}

TEST_F(CompileStateTest, GetPouNumber) {
    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "TON(12):\nTONX(3):FB,A(1);\n");
    state.ReadIcpFile(Res());
    INC_CPouNumbers table;
    table.Add("CTU", 4);
    table.Add("TON", 99);
    state.SetPouNumbers(&table);
    struct Case {
        const char* name;
        const char* number;
    } cases[] = {
        {"TON", "12"},      // the map comes before the table
        {"TON(77)", "77"},  // a number given with the name
        {"TON()", "12"},    // "()" carries no number
        {"CTU", "4"},
        {"TONX", "3"},
        {"TO", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(state.GetPouNumber(c.name), c.number) << c.name;
    state.SetPouNumbers(nullptr);
}

TEST_F(CompileStateTest, ChangeInvalidatesUsersTransitively) {
    // A uses B, C uses A, D only has a variable of B's type, E uses nobody.
    Uses("A(1):FB,B(2);\nB(2):FB,TON(9);\nC(3):FB,A(1);\nD(4):VAR,B(2);\nE(5):FB,TON(9);\n",
         {"A", "B", "C", "D", "E"});
    std::string names;
    EXPECT_EQ(state.FindCycle(Res(), names), 0);
    EXPECT_EQ(names, "");
    ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "B", 2), 1);
    EXPECT_FALSE(Compiled("B"));
    EXPECT_FALSE(Compiled("A"));
    EXPECT_FALSE(Compiled("C"));
    EXPECT_TRUE(Compiled("D"));
    EXPECT_TRUE(Compiled("E"));
    EXPECT_EQ(Read(Res("Compile.ics")), "TO RELINK\r\n");
    EXPECT_TRUE(messages.Entries().empty());
}

// Invalidating the users of a block grows with the uses, not with the
// users times the uses: 8000 POUs that each hold the block are found at once.
TEST_F(CompileStateTest, InvalidationGrowsWithTheUses) {
    constexpr int kUsers = 8000;
    std::string uses = "Base(1):FB,TON(9);\n";
    for (int i = 0; i < kUsers; ++i) {
        const std::string n = std::to_string(i + 2);
        uses += "P" + n + "(" + n + "):FB,Base(1);VAR,INT(0);\n";
    }
    Uses(uses, {"P2", "P8001"});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "Base", 1), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(Compiled("P2"));
    EXPECT_FALSE(Compiled("P8001"));
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

// One pass of the up-to-date test reads the uses once for all the POUs it
// marks changed, and invalidates each one's users as a mark of its own does.
TEST_F(CompileStateTest, OnePassMarksEachChangedPousUsers) {
    const struct {
        const char* uses;
        std::vector<const char*> compiled;
        std::vector<const char*> cleared, kept;  // after B and D are marked
    } cases[] = {
        // A uses B, C uses D, E nobody.
        {"A(1):FB,B(2);\nB(2):FB,TON(9);\nC(3):FB,D(4);\nD(4):FB,TON(9);\nE(5):FB,TON(9);\n",
         {"A", "B", "C", "D", "E"},
         {"A", "B", "C", "D"},
         {"E"}},
        // A and B use each other, C uses D: the cycle stops every invalidation.
        {"A(1):FB,B(2);\nB(2):FB,A(1);\nC(3):FB,D(4);\nD(4):FB,TON(9);\n",
         {"A", "B", "C", "D"},
         {"B", "D"},
         {"A", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uses);
        Uses(c.uses, {});
        for (const char* pou : c.compiled) {
            state.SetPouCompiled("CONF1", "RES1", pou, 1);
            state.SetPouCompiled("CONF1", "RES1", pou, 0);
        }
        INC_CCompileState::UsesPass pass;
        ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "B", 2, pass), 1);
        ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "D", 4, pass), 1);
        for (const char* pou : c.cleared) EXPECT_FALSE(Compiled(pou)) << pou;
        for (const char* pou : c.kept) EXPECT_TRUE(Compiled(pou)) << pou;
    }
}

TEST_F(CompileStateTest, CycleStopsInvalidation) {
    Uses("A(1):FB,B(2);\nB(2):FB,A(1);\nC(3):FB,B(2);\nD(4):FB,TON(9);\n", {"A", "B", "C"});
    std::string names;
    EXPECT_EQ(state.FindCycle(Res(), names), 1);
    EXPECT_EQ(names, "A,B,C");  // C only uses the cycle but is named with it
    ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "B", 2), 1);
    EXPECT_FALSE(Compiled("B"));
    EXPECT_TRUE(Compiled("A"));
    EXPECT_TRUE(Compiled("C"));

    // Called directly on a cycle, the walk still ends, each POU cleared once.
    EXPECT_EQ(state.InvalidateUsers(2, "CONF1", "RES1"), 1);
    EXPECT_FALSE(Compiled("A"));
    EXPECT_FALSE(Compiled("C"));

    std::string none;
    EXPECT_EQ(state.FindCycle(env.Path("Proj/CONF1/NOWHERE"), none), 0);
    EXPECT_EQ(state.InvalidateUsers(2, "CONF1", "NOWHERE"), 1);
}

// What the cycle test names for the uses of a resource: the POUs left when
// every one that uses nothing that itself uses something is peeled off, a
// name dropped as soon as one key of that name is peeled.
TEST_F(CompileStateTest, TheCycleTestNamesWhatIsLeftAfterPeeling) {
    const struct {
        const char* uses;
        int cycle;
        const char* names;
    } cases[] = {
        {"A(1):FB,B(2);\nB(2):FB,TON(9);\nC(3):VAR,A(1);\n", 0, ""},
        {"A(1):FB,A(1);\n", 1, "A"},
        {"A(1):FB,B(2);\nB(2):FB,A(1);FB,TON(9);\nC(3):FB,B(2);\nD(4):FB,C(3);\n", 1, "A,B,C,D"},
        {"X(5):\nB(2):FB,A(1);\nA(1):FB,B(2);\nY(6):FB,TON(9);\n", 1, "A,B"},
        {"A(1):FB,B(2);\nA(7):FB,TON(9);\nB(2):FB,A(1);\n", 0, ""},
        {"B(2):FB,C;\nC:FB,B(2);\nA(1):FB,B(2);FB,C;\n", 1, "A,B,C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uses);
        env.WriteFile("Proj/CONF1/RES1/RES1.icp", c.uses);
        std::string names;
        EXPECT_EQ(state.FindCycle(Res(), names), c.cycle);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(CompileStateTest, IsPouInIcp) {
    EXPECT_EQ(state.IsPouInIcp(Res(), "anything"), 1);  // no file
    env.WriteFile("Proj/CONF1/RES1/RES1.icp", "Main(1):FB,TON(2);\n");
    EXPECT_EQ(state.IsPouInIcp(Res(), "MAIN"), 1);
    EXPECT_EQ(state.IsPouInIcp(Res(), "TON"), 0);
}

TEST_F(CompileStateTest, CheckItemsComparesRecordedUsesWithTheCurrentNumbers) {
    INC_CPouNumbers numbers;
    numbers.Add("Ton", 12);
    numbers.Add("CTRL", 2);
    state.SetPouNumbers(&numbers);
    std::string name;
    EXPECT_EQ(state.CheckItems(Res(), name), 0);  // no uses file yet
    // Recorded with the numbers they still have (names compared without
    // regard to case); a POU the table does not know is not judged.
    env.WriteFile("Proj/CONF1/RES1/RES1.icp",
                  "MAIN(1):FB,CTRL(2);FB,TON(12);FB,GONE(40);\nCTRL(2):FB,ton(12);\n");
    EXPECT_EQ(state.CheckItems(Res(), name), 0);
    EXPECT_TRUE(name.empty());
    // TON changed its number since CTRL was compiled.
    numbers.Clear();
    numbers.Add("TON", 13);
    numbers.Add("CTRL", 2);
    EXPECT_EQ(state.CheckItems(Res(), name), 1);
    EXPECT_EQ(name, "ton");
}

namespace state_pass_test {

// Sets both times of a file to `seconds` past the epoch and `nanoseconds`.
void SetTimes(const std::string& path, time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct stat StatusOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

}  // namespace state_pass_test

// The compile loop asks again what the up-to-date test asked: the answer
// given again is the state as it is then, after every write of this
// process in between (of the POU, of its users, in another spelling, kept
// by a batch or dropped with it).
TEST_F(CompileStateTest, AnAnswerGivenAgainFollowsTheStateWritesSince) {
    std::optional<INC_CStateWriteBatch> batch;
    const auto mark = [this](const char* pou) {
        return [this, pou] { state.MarkPouChanged("CONF1", "RES1", pou, pou[0] == 'B' ? 2 : 3); };
    };
    const struct {
        const char* pou;
        std::function<void()> before, change;  // before the first answer, after it
        int toCompile;
    } cases[] = {
        {"A", {}, [] {}, 0},
        {"A", {}, mark("B"), 1},  // A uses B
        {"C", {}, mark("B"), 0},
        {"B", {}, mark("C"), 0},
        {"B", {}, [this] { state.ClearPouState("CONF1", "RES1", "B"); }, 1},
        {"N", {}, [this] { state.SetPouCompiled("CONF1", "RES1", "N", 1); }, 0},
        {"N", {}, [this] { INC_WriteStateFile(Res("COMPILE_N.ICS"), INC_STATE_COMPILED); }, 0},
        {"A",
         [this] {
             fs::remove(Res("Compile_A.ics"));
             INC_WriteStateFile(Res("COMPILE_A.ICS"), INC_STATE_COMPILED);
         },
         [this] { INC_WriteStateFile(Res("COMPILE_A.ICS"), INC_STATE_NONE); }, 1},
        {"N", [&] { batch.emplace(); },
         [this] { state.SetPouCompiled("CONF1", "RES1", "N", 1); }, 0},
        {"N",
         [&] {
             batch.emplace();
             state.SetPouCompiled("CONF1", "RES1", "N", 1);
         },
         [&] {
             // A uses file that cannot be written: the batch drops its marks.
             fs::remove(Res("RES1.icp"));
             fs::create_directories(Res("RES1.icp"));
             state.ReadIcpFile(Res());
             state.AddIcpKey("N(4)");
             state.WriteIcpFile();
             batch->Finish();
             fs::remove(Res("RES1.icp"));
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pou);
        for (const char* pou : {"A", "B", "C", "N"}) state.ClearPouState("CONF1", "RES1", pou);
        Uses("A(1):FB,B(2);\nB(2):FB,TON(9);\nC(3):FB,TON(9);\n", {"A", "B", "C"});
        if (c.before) c.before();
        const INC_CCompileState::PouAnswer answer = state.AskPouToCompileIn(Res(), c.pou, 1);
        c.change();
        EXPECT_EQ(state.IsPouToCompileAgainIn(Res(), c.pou, 1, answer), c.toCompile);
        EXPECT_EQ(state.IsPouToCompileIn(Res(), c.pou, 1, 0), c.toCompile);
        batch.reset();
    }
    messages.Clear();
}

// Two passes over the states of a resource, each through its folder opened
// once, with the files changed in between by someone else: the second pass
// answers each file as it is then, however little its status changed.
TEST_F(CompileStateTest, APassThroughTheFolderAnswersEachChangeOfAStateFile) {
    using namespace state_pass_test;
    const time_t second = std::time(nullptr) - 3600;
    const auto rewriteKeepingTimes = [this](const char* name, const char* text) {
        return [this, name, text] {
            const struct stat st = StatusOf(Res(name));
            env.WriteFile(std::string("Proj/CONF1/RES1/") + name, text);
            SetTimes(Res(name), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        };
    };
    const auto replaceKeepingTimes = [this](const char* name, const char* text) {
        return [this, name, text] {
            const struct stat st = StatusOf(Res(name));
            env.WriteFile("Proj/CONF1/RES1/new", text);
            SetTimes(Res("new"), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
            fs::rename(Res("new"), Res(name));
        };
    };
    const struct {
        const char* pou;
        const char* text;
        long nanoseconds;  // of the file's times before the change
        std::function<void()> change;
        int before, after;
    } cases[] = {
        {"P1", "COMPILED\r\n", 123, [this] { fs::remove(Res("Compile_P1.ics")); }, 0, 1},
        {"P2", "COMPILED\r\n", 123, replaceKeepingTimes("Compile_P2.ics", "COMPILEX\r\n"), 0, 1},
        {"P3", "COMPILED\r\n", 123, rewriteKeepingTimes("Compile_P3.ics", "COMPILEX\r\n"), 0, 1},
        {"P4", "COMPILED\r\n", 0, rewriteKeepingTimes("Compile_P4.ics", "COMPILEX\r\n"), 0, 1},
        {"P5", "COMPILEX\r\n", 0, rewriteKeepingTimes("Compile_P5.ics", "COMPILED\r\n"), 1, 0},
        {"P6", "TO RELINK\r\n", 0, replaceKeepingTimes("Compile_P6.ics", "TO RELINX\r\n"), 0, 1},
        {"P7", "COMPILED\r\n", 0,
         [this] {
             fs::remove(Res("Compile_P7.ics"));
             env.WriteFile("Proj/CONF1/RES1/compile_p7.ICS", "COMPILED\r\n");
         },
         0, 0},
        {"P8", "COMPILED\r\n", 0,
         [this] { fs::rename(Res("Compile_P8.ics"), Res("COMPILE_P8.ics")); }, 0, 0},
        {"P9", "COMPILED\r\n", 0,
         [this, rewriteKeepingTimes] {
             fs::rename(Res("Compile_P9.ics"), Res("COMPILE_P9.ics"));
             rewriteKeepingTimes("COMPILE_P9.ics", "COMPILEX\r\n")();
         },
         0, 1},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("Compile_") + c.pou + ".ics";
        env.WriteFile("Proj/CONF1/RES1/" + name, c.text);
        SetTimes(Res(name), second, c.nanoseconds);
    }
    // Settled, so that the first pass keeps what it read.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const plat::paths::FileClockShift settled(3'000'000'000);
    const auto pass = [&](bool changed) {
        plat::paths::ListingScope listings;
        const plat::paths::FolderScope folder(Res());
        for (const auto& c : cases)
            EXPECT_EQ(state.IsPouToCompileIn(Res(), c.pou, 1, 0), changed ? c.after : c.before)
                << c.pou << (changed ? " after the change" : "");
    };
    pass(false);
    pass(false);  // as the kept copies answer it
    for (const auto& c : cases) c.change();
    pass(true);
}

// A pass that marks several POUs changed sets the summaries to link again
// once; when this process writes one of them between two marks, the next
// mark sets them again.
TEST_F(CompileStateTest, APassSetsTheSummariesAgainWhenTheyWereWrittenSince) {
    const std::string project = env.Path("Proj/Compile.ic");
    const struct {
        const char* name;
        std::function<void()> between;  // after the first mark
    } cases[] = {
        {"nothing", [] {}},
        {"simulator summary", [this] { state.SetResourceCompiled("CONF1", "RES1", 1, 0); }},
        {"target summary", [this] { state.SetResourceCompiled("CONF1", "RES1", 0, 0); }},
        {"project", [this] { state.SetProjectCompiled(); }},
        {"all", [this] { state.ClearAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Uses("A(1):FB,B(2);\nB(2):FB,TON(9);\nC(3):FB,TON(9);\n", {"A", "B", "C"});
        INC_CCompileState::UsesPass pass;
        ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "B", 2, pass), 1);
        c.between();
        ASSERT_EQ(state.MarkPouChanged("CONF1", "RES1", "C", 3, pass), 1);
        for (const std::string& path : {Res("Compile.ics"), Res("Compile.ict"), project})
            EXPECT_EQ(Read(path), "TO RELINK\r\n") << path;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

// A state file is answered from what an earlier read kept only when both
// its times lay two seconds or more before that read: a file changed later
// may change again within the same tick of the clock that stamps its times
// (a second or two on some file systems) and keep its whole status. Each
// file is read once at the age given, rewritten in place with its times
// kept, and read again, which must see the new text.
TEST_F(CompileStateTest, AStateIsAnsweredFromAnEarlierReadOnlyWhenItWasSettledThen) {
    using namespace state_pass_test;
    constexpr int64_t kSecond = 1'000'000'000;
    const struct {
        const char* name;
        int64_t age;          // how much later than its change the file is read
        bool future;          // its modification time lies an hour ahead of the clock
        bool tickLater;       // rewritten some ticks after the read
        const char* rewritten;
        int after;
    } cases[] = {
        {"Compile_W.ics", kSecond * 3 / 2, false, false, "COMPILEX\r\n", INC_STATE_NONE},
        {"Compile_X.ics", kSecond * 3 / 2, false, true, "COMPILEX\r\n", INC_STATE_NONE},
        {"Compile_F.ics", kSecond * 3, true, false, "COMPILEX\r\n", INC_STATE_NONE},
        {"Compile_L.ics", kSecond * 3, false, true, "COMPILEX\r\n", INC_STATE_NONE},
        {"Compile.ics", kSecond * 3, false, true, "TO RELINX\r\n", INC_STATE_NONE},
        {"Compile.ict", kSecond * 3, false, true, "COMPILED\r\n ", INC_STATE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Res(c.name);
        const bool summary = std::string(c.name).find('_') == std::string::npos;
        env.WriteFile(std::string("Proj/CONF1/RES1/") + c.name,
                      summary ? "TO RELINK\r\n" : "COMPILED\r\n");
        if (c.future) SetTimes(path, std::time(nullptr) + 3600, 0);
        const struct stat before = StatusOf(path);
        std::time_t t;
        const plat::paths::FileClockShift aged(c.age);
        EXPECT_EQ(INC_ReadStateFile(path, t), summary ? INC_STATE_TO_RELINK : INC_STATE_COMPILED);
        if (c.tickLater) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // In place, through the same inode, with the times it had.
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string text = c.rewritten;
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        SetTimes(path, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
        EXPECT_EQ(INC_ReadStateFile(path, t), c.after);
        if (!summary) {
            EXPECT_EQ(state.IsPouToCompileIn(Res(), std::string(c.name).substr(8, 1), 1, 0), 1);
        }
    }
}
