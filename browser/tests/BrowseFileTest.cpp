// Browse files: generated from a resource's POUs, written, read back and
// written again; the run's report when a file cannot be written or the run
// is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>

#include "browser/Yul_BrowseEngine.h"
#include "browser/Yul_Start.h"
#include "platform/testsupport/TestEnv.h"

namespace browse_file_test {

using plat::testsupport::TestEnv;

DBP_ResourceJob Job(const std::string& folder) {
    DBP_ResourceJob job;
    job.configuration = "CONF1";
    job.resource = "RES1";
    job.folder = folder;
    job.pous = {
        {{"MAIN", "ST"}, {"x := y + 1;\nfb1(IN := x);\nIF x > LIMIT THEN y := 0; END_IF;"}},
        {{"AUX", "IL"}, {"LD x\nST y"}},
    };
    job.names = {
        {DBP_ENTRY_VARIABLE, "X", {"X (CONF1,RES1)", "INT", "", "Group1", "0"}, "counter", {}, {}},
        // Y is a local variable of AUX elsewhere: MAIN's Y is the global one.
        {DBP_ENTRY_VARIABLE, "Y", {"Y (CONF1,RES1)", "INT", "", "Group1", "0"}, "", {"AUX"}, {}},
        {DBP_ENTRY_VARIABLE, "UNUSED", {"UNUSED (CONF1,RES1)", "BOOL", "", "Group1", "FALSE"}, "", {}, {}},
        {DBP_ENTRY_FB, "FB1", {"TON(SFB)", "C", ""}, "", {}, {}},
        {DBP_ENTRY_WORD, "LIMIT", {"LIMIT", "100"}, "upper bound", {}, {}},
    };
    return job;
}

// Checked by hand against the POU texts of Job().
const char* const kGolden =
    "[Variable]\r\n"
    "UNUSED (CONF1,RES1)\r\nBOOL\r\n\r\nGroup1\r\nFALSE\r\n;\r\n>>REFERENCES\r\n>>END\r\n"
    "X (CONF1,RES1)\r\nINT\r\n\r\nGroup1\r\n0\r\n;counter\r\n>>REFERENCES\r\n"
    "<ST>,(CONF1,RES1,MAIN):(1),WRITING TO\r\n"
    "<ST>,(CONF1,RES1,MAIN):(2),READING FROM\r\n"
    "<ST>,(CONF1,RES1,MAIN):(3),READING FROM\r\n"
    "<IL>,(CONF1,RES1,AUX):(1),READING FROM\r\n"
    ">>END\r\n"
    "Y (CONF1,RES1)\r\nINT\r\n\r\nGroup1\r\n0\r\n;\r\n>>REFERENCES\r\n"
    "<ST>,(CONF1,RES1,MAIN):(1),READING FROM\r\n"
    "<ST>,(CONF1,RES1,MAIN):(3),WRITING TO\r\n"
    ">>END\r\n"
    "[Program]\r\n"
    "[Function]\r\n"
    "[Function block]\r\n"
    "TON(SFB)\r\nC\r\n\r\n;\r\n>>REFERENCES\r\n<ST>,(CONF1,RES1,MAIN):(2)\r\n>>END\r\n"
    "[Word]\r\n"
    "LIMIT\r\n100\r\n;upper bound\r\n>>REFERENCES\r\n<ST>,(CONF1,RES1,MAIN):(3)\r\n>>END\r\n";

struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
    DBP_CBrowseEngine::Report Sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    bool Has(const std::string& line) {
        std::lock_guard lock(mutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST(BrowseFileTest, GeneratedFileEqualsGoldenAndReadsBackToTheSameText) {
    TestEnv env;
    const std::string folder = env.Path("");
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    Lines report;
    EXPECT_EQ(DBP_CBrowseEngine::Run({Job(folder)}, {}, 1, report.Sink(), files), DBP_RUN_DONE);
    EXPECT_TRUE(report.Has("Browsing successfully terminated"));
    ASSERT_EQ(files.size(), 1u);
    const std::string path = files[0]->GetPath();
    EXPECT_EQ(TestEnv::ReadFile(path), kGolden);
    // The references of the run still reach their occurrences.
    const auto& x = files[0]->Entries(DBP_ENTRY_VARIABLE).at("X")->GetReferences();
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(static_cast<const CRefInPouPosition&>(*x[1]).GetPosition().first2, 2);

    DBP_CBrowseFile again(path);
    ASSERT_EQ(again.Read(), 0);
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).size(), 3u);
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).at("UNUSED")->GetImage(), 6);
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).at("X")->GetImage(), 5);
    EXPECT_EQ(again.Entries(DBP_ENTRY_FB).count("TON"), 1u);
    ASSERT_EQ(again.Write(), 0);
    EXPECT_EQ(TestEnv::ReadFile(path), kGolden);
}

TEST(BrowseFileTest, DirectionsAndKeepRule) {
    TestEnv env;
    struct Case {
        const char* what;
        DBP_BrowseFlags flags;
        int32_t option;
        std::vector<std::string> variables;
        bool anyDirection;
    };
    DBP_BrowseFlags used, unused, neither;
    used.unused = false;
    unused.used = false;
    neither.used = neither.unused = false;
    const Case cases[] = {
        {"option off", {}, 0, {"UNUSED", "X", "Y"}, false},
        {"used only", used, 1, {"X", "Y"}, true},
        {"unused only", unused, 1, {"UNUSED"}, false},
        {"neither", neither, 1, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
        Lines report;
        DBP_CBrowseEngine::Run({Job(env.Path(""))}, c.flags, c.option, report.Sink(), files);
        std::vector<std::string> names;
        for (const auto& [name, entry] : files[0]->Entries(DBP_ENTRY_VARIABLE)) names.push_back(name);
        EXPECT_EQ(names, c.variables) << c.what;
        const std::string text = TestEnv::ReadFile(files[0]->GetPath());
        EXPECT_EQ(text.find("ING ") != std::string::npos, c.anyDirection) << c.what;
        EXPECT_EQ(text.rfind("[Variable]\r\n", 0), 0u) << c.what;
        EXPECT_NE(text.find("[Word]\r\n"), std::string::npos) << c.what;
    }
}

TEST(BrowseFileTest, UnwritableFileIsReportedAndTheRunFails) {
    TestEnv env;
    const std::string folder = env.Path("no/such/folder");
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    Lines report;
    EXPECT_EQ(DBP_CBrowseEngine::Run({Job(folder)}, {}, 1, report.Sink(), files), DBP_RUN_FAILED);
    EXPECT_TRUE(report.Has("(E):Impossible to write the browse file     " + folder + "/RES1.brw"));
    EXPECT_FALSE(report.Has("Browsing successfully terminated"));
}

TEST(BrowseFileTest, ReadErrors) {
    TestEnv env;
    struct Case {
        const char* what;
        const char* text;
        int result;
        size_t words;
    };
    const Case cases[] = {
        {"headers only", "[Variable]\n[Program]\n[Function]\n[Function block]\n[Word]\n", 0, 0},
        {"sections in any order", "[Word]\nA\n1\n;\n>>REFERENCES\n>>END\n[Variable]\n", 0, 1},
        {"first line not a header", "X\n[Variable]\n", -2, 0},
        {"comment line missing", "[Word]\nA\n1\nB\n>>REFERENCES\n>>END\n", -2, 0},
        {"no end of references", "[Word]\nA\n1\n;\n>>REFERENCES\n", -2, 0},
        {"empty file", "", 0, 0},
    };
    for (const Case& c : cases) {
        DBP_CBrowseFile file(env.WriteFile("r.brw", c.text));
        EXPECT_EQ(file.Read(), c.result) << c.what;
        if (c.result == 0) EXPECT_EQ(file.Entries(DBP_ENTRY_WORD).size(), c.words) << c.what;
    }
    DBP_CBrowseFile missing(env.Path("missing.brw"));
    EXPECT_EQ(missing.Read(), -1);
}

// A run of many POUs: Stop ends it unfinished, and deleting the engine
// while a run goes on returns at once.
TEST(BrowseEngineTest, StopAndCloseDuringARun) {
    TestEnv env;
    DBP_ResourceJob job = Job(env.Path(""));
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "a := b + c;\n";
    for (int i = 0; i < 400; ++i) job.pous.push_back({{"P" + std::to_string(i), "ST"}, {big}});

    Lines report;
    std::promise<int> ended;
    DBP_CBrowseEngine engine;
    ASSERT_TRUE(engine.Start({job}, {}, 1, report.Sink(), [&](int status) { ended.set_value(status); }));
    engine.Stop();
    EXPECT_EQ(ended.get_future().get(), DBP_RUN_FAILED);
    EXPECT_TRUE(report.Has("(I):Current browse unfinished (re-generate it)     " + job.folder));
    EXPECT_FALSE(report.Has("Browsing successfully terminated"));

    const auto start = std::chrono::steady_clock::now();
    {
        Lines ignored;
        DBP_CBrowseEngine closing;
        ASSERT_TRUE(closing.Start({job}, {}, 1, ignored.Sink(), {}));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

namespace source_of_test {

// A reference names its configuration, resource and POU in upper case; the
// source it opens is found whatever the case of the folders and the file.
TEST(SourceOfTest, FoundWithoutRegardToCase) {
    plat::testsupport::TestEnv env;
    const std::string main = env.WriteFile("Proj/Config1/Res1/Main.stf", "PROGRAM Main\n");
    CRefInPouPosition ref;
    ref.m_strConfiguration = "CONFIG1";
    ref.m_strResource = "Res1";
    ref.m_strPou = "MAIN";
    EXPECT_EQ(std::filesystem::path(Yul_SourceOf(ref, env.Path("Proj"))), std::filesystem::path(main));
    ref.m_strPou = "OTHER";
    EXPECT_EQ(Yul_SourceOf(ref, env.Path("Proj")), "");
    ref.m_strPou = "MAIN";
    ref.m_strResource = "..";
    EXPECT_EQ(Yul_SourceOf(ref, env.Path("Proj")), "");
}

}  // namespace source_of_test
