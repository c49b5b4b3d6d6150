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
#include "browser/Yul_ProjectJobs.h"
#include "browser/Yul_Start.h"
#include "platform/testsupport/TestEnv.h"

namespace browse_file_test {

using plat::testsupport::TestEnv;

// The resource that most tests here start from. Its searched names are in upper case while the POU
// texts write them in lower case, so each hit in the golden also depends on matching without
// regard to case. The caller picks the folder, since that is where the browse file is written.
DBP_ResourceJob Job(const std::string& folder) {
    DBP_ResourceJob job;
    job.configuration = "CONF1";
    job.resource = "RES1";
    job.folder = folder;
    job.pous = {
        {{"MAIN", "ST"}, {"x := y + 1;\nfb1(IN := x);\nIF x > LIMIT THEN y := 0; END_IF;"}},
        {{"AUX", "IL"}, {"LD x\nST y"}},
    };
    // The order here is not the order of the file: entries come out sorted by name within their
    // section, so UNUSED is written before X. The list {"AUX"} of Y keeps that POU out of its
    // search, which is why "ST y" gives no line in the golden.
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

// Collects what a run reports. Start() may call the sink on another thread than the test's, hence
// the mutex around both the writing and the searching.
struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The returned function captures this object by address, so a Lines must outlive the engine
    // that was given its sink. The tests get this by declaring the Lines before the engine.
    DBP_CBrowseEngine::Report Sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    // Compares whole lines, not parts of them: an expected message has to carry its exact spacing
    // and the path at its end.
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
    // The option 1 makes the run write the directions (WRITING TO, READING FROM); the empty flags
    // keep both used and unused names.
    EXPECT_EQ(DBP_CBrowseEngine::Run({Job(folder)}, {}, 1, report.Sink(), files), DBP_RUN_DONE);
    EXPECT_TRUE(report.Has("Browsing successfully terminated"));
    ASSERT_EQ(files.size(), 1u);
    const std::string path = files[0]->GetPath();
    EXPECT_EQ(TestEnv::ReadFile(path), kGolden);
    // The references of the run still reach their occurrences.
    const auto& x = files[0]->Entries(DBP_ENTRY_VARIABLE).at("X")->GetReferences();
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(static_cast<const CRefInPouPosition&>(*x[1]).GetPosition().first2, 2);

    // A fresh object knows nothing but the file, so whatever it holds below was parsed from the
    // text and not left over from the run.
    DBP_CBrowseFile again(path);
    ASSERT_EQ(again.Read(), 0);
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).size(), 3u);
    // UNUSED came back with an empty reference list and X with four references; the image tells
    // the two states apart.
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).at("UNUSED")->GetImage(), 6);
    EXPECT_EQ(again.Entries(DBP_ENTRY_VARIABLE).at("X")->GetImage(), 5);
    // The run searched this block as FB1, but that name is not written to the file. On reading,
    // the key comes from the header line "TON(SFB)" up to its parenthesis, so the entry is now
    // found under TON.
    EXPECT_EQ(again.Entries(DBP_ENTRY_FB).count("TON"), 1u);
    ASSERT_EQ(again.Write(), 0);
    EXPECT_EQ(TestEnv::ReadFile(path), kGolden);
}

// A resource whose POU sources are written in the six languages, read from
// their files as a run from the workbench reads them: ST MAIN, IL AUX, LD
// RUNG, FBD DIAG (Pump passes Level on to Alarm), SFC FILL and FC TANK (a
// step and a call of the flow chart PREP).
DBP_ResourceJob SixLanguages(const TestEnv& env) {
    const std::pair<const char*, std::string> sources[] = {
        {"MAIN", "PROGRAM Main\r\n#info= ST\r\nLevel := Level + 1;\r\n#end_info\r\nEND_PROGRAM\r\n"},
        {"AUX", "PROGRAM Aux\r\n#info= IL\r\nLD Level\r\nST Pump\r\n#end_info\r\nEND_PROGRAM\r\n"},
        {"RUNG", "PROGRAM Rung\r\n#info= LD\r\nBOF (**) SOR [0,0] (**) (**) XIC [1,0] (*Level*) (**) OTE [3,0] "
                 "(*Alarm*) (**) EOR [9,0] EOF\r\n#end_info\r\nEND_PROGRAM\r\n"},
        {"DIAG", "PROGRAM Diag\r\n#info= FBD\r\n@@NBID=3\r\n@VAR:1,P=(16,12),S=(8,2),C=(1,1),X=Level\r\n"
                 "@VAR:2,P=(48,12),S=(8,2),C=(1,1),X=Pump\r\n@VAR:3,P=(80,24),S=(8,2),C=(1,1),X=Alarm\r\n"
                 "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\n@ARC:D=0,Z=(0,0),F=(2,0),T=(3,0)\r\n#end_info\r\n"
                 "END_PROGRAM\r\n"},
        {"FILL", "PROGRAM Fill\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
                 "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
                 "ACTION A1 :\r\n#info= ST\r\nPump := Level < 10;\r\n#end_info\r\nEND_ACTION\r\n"
                 "TRANSITION T1 \r\nFROM S1 \r\nTO S1 :\r\n#info= ST\r\nLevel > 80\r\n#end_info\r\n"
                 "#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\nEND_PROGRAM \r\n"},
        {"TANK", "PROGRAM  Tank\r\n\r\n#info= FC\r\n\r\nSTEP S02\r\n#info= Orkfc_STEP\r\niNb=2\r\nName=Heat\r\n"
                 "Pos=100,70\r\nItemSize=80,40\r\n#end_info\r\n#info= ST\r\nPump := FALSE;\r\nAlarm := Level > 90;\r\n"
                 "#end_info\r\nEND_STEP\r\nSUBPROGRAM U03\r\n#info= Orkfc_SUBPROG\r\niNb=3\r\nName=Prep\r\n"
                 "Pos=100,150\r\nItemSize=100,20\r\n#end_info\r\nEND_SUBPROGRAM\r\n"},
    };
    // Runs parallel to the sources above: entry i is the language number of source i, here ST, IL,
    // LD, FBD, SFC and FC. Adding or moving a source means changing both arrays alike.
    const int32_t languages[] = {2, 3, 4, 5, 1, 7};
    DBP_ResourceJob job;
    job.configuration = "CONF1";
    job.resource = "RES1";
    job.folder = env.Path("");
    for (size_t i = 0; i < std::size(sources); ++i) {
        DBP_PouSource source;
        source.pou = {sources[i].first, Yul_LanguageWord(languages[i])};
        // WriteFile() gives the path of the file it wrote, and Yul_PouCodes() fills the source
        // from it. The scope set on the line before supplies the POU name and language that appear
        // in the reference lines.
        Yul_PouCodes(env.WriteFile(std::string(sources[i].first) + ".stf", sources[i].second), languages[i], source);
        job.pous.push_back(std::move(source));
    }
    for (const char* name : {"ALARM", "LEVEL", "PUMP"})
        job.names.push_back({DBP_ENTRY_VARIABLE, name, {std::string(name) + " (CONF1,RES1)", "BOOL", "", "G", ""},
                             "", {}, {}});
    job.names.push_back({DBP_ENTRY_PROGRAM, "PREP", {"PREP(CONF1,RES1)", "7(0)", "FC"}, "", {}, {"TANK"}});
    return job;
}

// Checked by hand against the sources of SixLanguages().
const char* const kSixLanguagesGolden =
    "[Variable]\r\n"
    "ALARM (CONF1,RES1)\r\nBOOL\r\n\r\nG\r\n\r\n;\r\n>>REFERENCES\r\n"
    "<LD>,(CONF1,RES1,RUNG):1:(3,0),WRITING TO\r\n"
    "<FBD>,(CONF1,RES1,DIAG)::(5,2),WRITING TO\r\n"
    "<FC>,(CONF1,RES1,TANK):Heat:(100,70):(2),WRITING TO\r\n"
    ">>END\r\n"
    "LEVEL (CONF1,RES1)\r\nBOOL\r\n\r\nG\r\n\r\n;\r\n>>REFERENCES\r\n"
    "<ST>,(CONF1,RES1,MAIN):(1),WRITING TO\r\n"
    "<ST>,(CONF1,RES1,MAIN):(1),READING FROM\r\n"
    "<IL>,(CONF1,RES1,AUX):(1),READING FROM\r\n"
    "<LD>,(CONF1,RES1,RUNG):1:(1,0),READING FROM\r\n"
    "<FBD>,(CONF1,RES1,DIAG)::(1,1),READING FROM\r\n"
    "<SFC>,(CONF1,RES1,FILL):S1:1:(48,12):(1),READING FROM\r\n"
    "<SFC>,(CONF1,RES1,FILL):T1:(48,36):(1),READING FROM\r\n"
    "<FC>,(CONF1,RES1,TANK):Heat:(100,70):(2),READING FROM\r\n"
    ">>END\r\n"
    "PUMP (CONF1,RES1)\r\nBOOL\r\n\r\nG\r\n\r\n;\r\n>>REFERENCES\r\n"
    "<IL>,(CONF1,RES1,AUX):(2),WRITING TO\r\n"
    "<FBD>,(CONF1,RES1,DIAG)::(3,1),WRITING TO\r\n"
    "<FBD>,(CONF1,RES1,DIAG)::(3,1),READING FROM\r\n"
    "<SFC>,(CONF1,RES1,FILL):S1:1:(48,12):(1),WRITING TO\r\n"
    "<FC>,(CONF1,RES1,TANK):Heat:(100,70):(1),WRITING TO\r\n"
    ">>END\r\n"
    "[Program]\r\n"
    "PREP(CONF1,RES1)\r\n7(0)\r\nFC\r\n;\r\n>>REFERENCES\r\n<FC>,(CONF1,RES1,TANK):Prep:(100,150):(0)\r\n>>END\r\n"
    "[Function]\r\n"
    "[Function block]\r\n"
    "[Word]\r\n";

// Runs the same six sources with directions on and off. The second golden is derived from the
// first, so a change to kSixLanguagesGolden carries over to both cases.
TEST(BrowseFileTest, SixLanguagesGiveTheirGoldenAndReadBackToTheSameText) {
    TestEnv env;
    struct Case {
        const char* what;
        int32_t option;
        std::string golden;
    };
    // With the option off no direction is written, and the FBD links are
    // not analysed: Pump in DIAG is one unclassified occurrence.
    std::string withoutDirection = kSixLanguagesGolden;
    // Searches again from the start after each removal and ends when the phrase is gone; every
    // pass shortens the text, so the loop terminates.
    for (const char* words : {",READING FROM", ",WRITING TO"})
        for (size_t at; (at = withoutDirection.find(words)) != std::string::npos;)
            withoutDirection.erase(at, std::string(words).size());
    // With the directions cut away, Pump's two lines in DIAG (fed by Level, feeding Alarm) have
    // become identical. One of them is removed, because a run without link analysis reports that
    // box once; which of the two goes makes no difference.
    const std::string passedOn = "<FBD>,(CONF1,RES1,DIAG)::(3,1)\r\n";
    withoutDirection.erase(withoutDirection.find(passedOn), passedOn.size());
    const Case cases[] = {{"directions", 1, kSixLanguagesGolden}, {"option off", 0, withoutDirection}};
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
        Lines report;
        // Both cases write the same sources and the same browse file again, so the file has to be
        // compared within its own pass of the loop.
        EXPECT_EQ(DBP_CBrowseEngine::Run({SixLanguages(env)}, {}, c.option, report.Sink(), files), DBP_RUN_DONE)
            << c.what;
        ASSERT_EQ(files.size(), 1u);
        const std::string path = files[0]->GetPath();
        EXPECT_EQ(TestEnv::ReadFile(path), c.golden) << c.what;
        DBP_CBrowseFile again(path);
        ASSERT_EQ(again.Read(), 0) << c.what;
        ASSERT_EQ(again.Write(), 0) << c.what;
        EXPECT_EQ(TestEnv::ReadFile(path), c.golden) << c.what;
    }
}

// Programs as the resource's POU list gives them: an SFC program is
// referred to by the other SFC charts (not by itself, nor by an FC or an ST
// POU that names it), an FC program by the other flow charts, a program in
// ST by no POU; a function by every POU but itself.
TEST(BrowseFileTest, ProgramScopesFollowTheirLanguage) {
    TestEnv env;
    // Makes a POU with a single chart element that calls another. The code, its kind "CALL" and
    // its place are parallel lists: entry 0 of each describes the same call from step S1.
    auto chart = [](const char* pou, const char* language, const char* called) {
        return DBP_PouSource{{pou, language}, {called}, {"CALL"}, {{"S1", "1", 10, 20}}};
    };
    DBP_ResourceJob job;
    job.configuration = "CONF1";
    job.resource = "RES1";
    job.folder = env.Path("");
    // Every rule has a POU that would break it. FILL is named by TOP, by itself, by the flow chart
    // LOOP and by the ST text, yet TOP alone may count. SCALE names itself and is called by TEXT,
    // so TEXT alone may count.
    job.pous = {chart("TOP", "SFC", "FILL"), chart("FILL", "SFC", "FILL"), chart("LOOP", "FC", "FILL"),
                {{"TEXT", "ST"}, {"FILL := 1; LOOP := 2; TEXT := 3; SCALE(1);"}},
                chart("ROUND", "FC", "LOOP"), {{"SCALE", "ST"}, {"SCALE := TEXT;"}}};
    // The number beside the name is the POU type: 1 puts the entry among the programs, 2 among the
    // functions, which is where the checks below look for them.
    const std::pair<const char*, int32_t> pous[] = {{"FILL", 1}, {"LOOP", 1}, {"TEXT", 1}, {"SCALE", 2}};
    for (const auto& [pouName, type] : pous) {
        // A lambda cannot capture a structured binding before C++20, so the name is copied into a
        // plain variable for the search below.
        const char* const name = pouName;
        // The result is dereferenced without a check for the end, so each name listed above must
        // also be in job.pous. The pointer stays valid while it is used, since the loop adds to
        // job.names and leaves job.pous alone.
        const auto* source = &*std::find_if(job.pous.begin(), job.pous.end(),
                                            [&](const DBP_PouSource& p) { return p.pou.name == name; });
        job.names.push_back(Yul_PouName(source->pou, type, 7, 0, job.configuration, job.resource));
    }
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    Lines report;
    ASSERT_EQ(DBP_CBrowseEngine::Run({job}, {}, 1, report.Sink(), files), DBP_RUN_DONE);
    // Lists the POU of each reference, one item per reference, so a POU that refers twice would
    // show up twice. at() throws when the entry is missing, which also proves that an entry was
    // kept.
    auto referrers = [&](int32_t kind, const char* name) {
        std::vector<std::string> pous;
        for (const auto& ref : files[0]->Entries(kind).at(name)->GetReferences())
            pous.push_back(static_cast<const CRefInPouPosition&>(*ref).m_strPou);
        return pous;
    };
    EXPECT_EQ(referrers(DBP_ENTRY_PROGRAM, "FILL"), std::vector<std::string>{"TOP"});
    EXPECT_EQ(referrers(DBP_ENTRY_PROGRAM, "LOOP"), std::vector<std::string>{"ROUND"});
    // SCALE does read TEXT, but a program in ST takes no references. The entry itself is still in
    // the file, with an empty list, because the default flags keep unused names.
    EXPECT_EQ(referrers(DBP_ENTRY_PROGRAM, "TEXT"), std::vector<std::string>{});
    EXPECT_EQ(referrers(DBP_ENTRY_FUNCTION, "SCALE"), std::vector<std::string>{"TEXT"});
}

// A program's numbers line carries its group: "RefPOUs(RefFather)(group)";
// a program of group -1 has no language word and reads back with its
// no-father flag. A line of two numbers only still reads.
TEST(BrowseFileTest, AProgramsLineCarriesItsGroupAndGroupMinusOneHasNoLanguage) {
    const DBP_PouScope pou{"FILL", "SFC"};
    // The arguments 7, 3 and the final 4 end up as "7(3)(4)": the RefPOUs number, the RefFather
    // number, then the group. Group -1 below blanks the language line of the header but leaves the
    // search scope as it was.
    const DBP_SearchedName grouped = Yul_PouName(pou, 1, 7, 3, "CONF1", "RES1", 4);
    ASSERT_EQ(grouped.header.size(), 3u);
    EXPECT_EQ(grouped.header[1], "7(3)(4)");
    EXPECT_EQ(grouped.header[2], "SFC");
    const DBP_SearchedName alone = Yul_PouName(pou, 1, 7, 0, "CONF1", "RES1", -1);
    EXPECT_EQ(alone.header[1], "7(0)(-1)");
    EXPECT_EQ(alone.header[2], "");
    // The scope still follows the chart's language.
    EXPECT_EQ(alone.onlyInLanguage, "SFC");

    struct Case {
        const char* numbers;
        const char* third;
        bool noFather;
    } cases[] = {{"7(3)(4)", "4", false}, {"7(0)(-1)", "-1", true}, {"7(3)", "", false}};
    for (const Case& c : cases) {
        // The shortest complete entry of a program: three header lines, the comment line opened by
        // ";", and an empty reference block. The cursor starts on the first header line. With
        // "7(3)" the third number reads as empty and the no-father flag stays false.
        const std::vector<std::string> lines = {"FILL(CONF1,RES1)", c.numbers, "", ";", ">>REFERENCES", ">>END"};
        DBP_CResultEntry entry(DBP_ENTRY_PROGRAM);
        size_t cursor = 0;
        ASSERT_EQ(entry.ReadEntry(lines, cursor), 0) << c.numbers;
        EXPECT_EQ(entry.m_strProgramThirdNumber, c.third) << c.numbers;
        EXPECT_EQ(entry.m_bProgramNoFather, c.noFather) << c.numbers;
    }
}

// Crosses the two keep flags with the direction option. UNUSED is the one variable of Job()
// without a reference, so it marks the difference between the used and unused cases.
TEST(BrowseFileTest, DirectionsAndKeepRule) {
    TestEnv env;
    struct Case {
        const char* what;
        DBP_BrowseFlags flags;
        int32_t option;
        std::vector<std::string> variables;
        bool anyDirection;
    };
    // Both flags start out true, as the first case with its empty flags keeps all three variables.
    // Each object is named after what it still keeps: "used" has its unused flag cleared, and the
    // other way round.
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
        // "ING " occurs in both READING FROM and WRITING TO and in nothing else this job writes,
        // so one search covers both directions. The "unused only" case has the option on and still
        // shows none, as its entries have no references.
        EXPECT_EQ(text.find("ING ") != std::string::npos, c.anyDirection) << c.what;
        // rfind() with position 0 tests whether the text starts with the header. Together with the
        // next check it shows that section headers are written even when no entry was kept.
        EXPECT_EQ(text.rfind("[Variable]\r\n", 0), 0u) << c.what;
        EXPECT_NE(text.find("[Word]\r\n"), std::string::npos) << c.what;
    }
}

// Functions and blocks that are not POUs of the resource: a standard or
// target one appears only when used, a block's references come from its
// instances first, then from its own name; a library function is kept as
// the keep rule says.
TEST(BrowseFileTest, OutsideFunctionsAndBlocksAppearWhenUsed) {
    TestEnv env;
    DBP_ResourceJob job = Job(env.Path(""));
    job.pous = {{{"MAIN", "ST"}, {"t1(IN := x);\nt2(IN := y);\ny := ABS(x);\nTON;"}}};
    job.names = {
        {DBP_ENTRY_FB, "TON", {"TON(SFB)", "C", ""}, "", {}, {}, {"T2", "T1"}, true},
        {DBP_ENTRY_FB, "CTU", {"CTU(SFB)", "C", ""}, "", {}, {}, {"C1"}, true},
        {DBP_ENTRY_FUNCTION, "ABS", {"ABS(SFU)", "C", ""}, "", {}, {}, {}, true},
        {DBP_ENTRY_FUNCTION, "SQRT", {"SQRT(SFU)", "C", ""}, "", {}, {}, {}, true},
        {DBP_ENTRY_FUNCTION, "SCALE", {"SCALE(LFU)", "ST", "Maths"}, "", {}, {}, {}, false},
    };
    DBP_BrowseFlags unused;
    unused.used = false;
    struct Case {
        const char* what;
        DBP_BrowseFlags flags;
        std::vector<std::string> functions, blocks;
        std::vector<int32_t> tonLines;
    };
    // TON's lines are 2, 1, 4 and not ascending: the instances are taken in their listed order, T2
    // then T1, and the block's own name comes last. CTU and SQRT have no use and are dropped even
    // by "unused only", because their last field is true; SCALE has false there and is kept as an
    // ordinary unused name.
    const Case cases[] = {
        {"used and unused", {}, {"ABS", "SCALE"}, {"TON"}, {2, 1, 4}},
        {"unused only", unused, {"SCALE"}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
        Lines report;
        DBP_CBrowseEngine::Run({job}, c.flags, 1, report.Sink(), files);
        auto keys = [&](int32_t kind) {
            std::vector<std::string> names;
            for (const auto& [name, entry] : files[0]->Entries(kind)) names.push_back(name);
            return names;
        };
        EXPECT_EQ(keys(DBP_ENTRY_FUNCTION), c.functions) << c.what;
        EXPECT_EQ(keys(DBP_ENTRY_FB), c.blocks) << c.what;
        std::vector<int32_t> lines;
        // at() would throw in the "unused only" case, where TON is absent; the list then stays
        // empty, as expected.
        if (files[0]->Entries(DBP_ENTRY_FB).count("TON"))
            for (const auto& ref : files[0]->Entries(DBP_ENTRY_FB).at("TON")->GetReferences())
                lines.push_back(static_cast<const CRefInPouPosition&>(*ref).GetPosition().first2);
        EXPECT_EQ(lines, c.tonLines) << c.what;
    }
}

// A wired variable is referred to by its name, then by its address written
// in a text, and its wiring is its last reference, with the complex device
// when it has one.
TEST(BrowseFileTest, WiredVariablesEndWithTheirWiring) {
    TestEnv env;
    DBP_ResourceJob job = Job(env.Path(""));
    job.pous = {{{"MAIN", "ST"}, {"Valve := %QX1.2;\nPump := Valve;"}}};
    // The wiring key is the address as a text writes it. "Valve := %QX1.2;" thus counts twice for
    // VALVE: as a write through its name and as a read through its address.
    DBP_SearchedName valve{DBP_ENTRY_VARIABLE, "VALVE", {"VALVE:%QX1.2  (CONF1,RES1)", "BOOL", "", "G", ""}};
    valve.wiringKey = "%QX1.2";
    valve.wiring = {true, false, "1", "DOUT8", "2", "", ""};
    DBP_SearchedName pump{DBP_ENTRY_VARIABLE, "PUMP", {"%QX2.0 (CONF1,RES1)", "BOOL", "", "G", ""}};
    pump.wiringKey = "%QX2.0";
    // With the second flag set, the complex device and its number go between the first number and
    // the device: 2, RACK, 3, DOUT8, 0 gives "2(RACK)3(DOUT8)0". VALVE has the flag off and its
    // last two fields empty, so its line is just "1(DOUT8)2".
    pump.wiring = {true, true, "2", "DOUT8", "0", "RACK", "3"};
    job.names = {valve, pump};
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    Lines report;
    ASSERT_EQ(DBP_CBrowseEngine::Run({job}, {}, 1, report.Sink(), files), DBP_RUN_DONE);
    auto lines = [&](const char* name) {
        std::vector<std::string> out;
        for (const auto& ref : files[0]->Entries(DBP_ENTRY_VARIABLE).at(name)->GetReferences())
            out.push_back(ref->GetLine());
        return out;
    };
    EXPECT_EQ(lines("VALVE"), (std::vector<std::string>{"<ST>,(CONF1,RES1,MAIN):(1),WRITING TO",
                                                        "<ST>,(CONF1,RES1,MAIN):(2),READING FROM",
                                                        "<ST>,(CONF1,RES1,MAIN):(1),READING FROM",
                                                        "(CONF1,RES1):1(DOUT8)2"}));
    EXPECT_EQ(lines("PUMP"), (std::vector<std::string>{"<ST>,(CONF1,RES1,MAIN):(2),WRITING TO",
                                                       "(CONF1,RES1):2(RACK)3(DOUT8)0"}));
    // The wiring lines read back.
    DBP_CBrowseFile again(files[0]->GetPath());
    ASSERT_EQ(again.Read(), 0);
    ASSERT_EQ(again.Write(), 0);
    // A third object reads what the second one wrote, so the comparison with the run's own lines
    // covers both the reading and the writing of the wiring lines.
    DBP_CBrowseFile third(files[0]->GetPath());
    ASSERT_EQ(third.Read(), 0);
    EXPECT_EQ(third.Lines(), files[0]->Lines());
}

TEST(BrowseFileTest, UnwritableFileIsReportedAndTheRunFails) {
    TestEnv env;
    // This folder does not exist and the run does not create it, so opening RES1.brw fails. The
    // file is named after the resource.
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
    // The texts end their lines with "\n" alone, whereas the engine writes "\r\n"; the reader
    // accepts both. A malformed text gives -2 and a missing file -1, while an empty file is valid
    // and has no entries. In "comment line missing" the line B stands where the one starting with
    // ";" is required.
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
        // Entries are counted after a successful read alone; what a failed read leaves behind is
        // not part of the check.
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
    // 400 POUs of 2000 lines make 800,000 lines to read, enough for the run to be still going when
    // Stop() is called right after Start().
    for (int i = 0; i < 2000; ++i) big += "a := b + c;\n";
    for (int i = 0; i < 400; ++i) job.pous.push_back({{"P" + std::to_string(i), "ST"}, {big}});

    Lines report;
    // The promise and the report are declared before the engine, so they are destroyed after it
    // and the callbacks cannot outlive what they refer to. A promise takes one value, so the end
    // callback must come once per run.
    std::promise<int> ended;
    DBP_CBrowseEngine engine;
    ASSERT_TRUE(engine.Start({job}, {}, 1, report.Sink(), [&](int status) { ended.set_value(status); }));
    engine.Stop();
    // get() blocks until the run has ended, and the report is read after that. A stopped run
    // returns the same status as a failed one; the "unfinished" line is what tells them apart.
    EXPECT_EQ(ended.get_future().get(), DBP_RUN_FAILED);
    EXPECT_TRUE(report.Has("(I):Current browse unfinished (re-generate it)     " + job.folder));
    EXPECT_FALSE(report.Has("Browsing successfully terminated"));

    const auto start = std::chrono::steady_clock::now();
    {
        Lines ignored;
        // Leaving this block deletes the engine in the middle of its run, and before the Lines its
        // sink points to. The time measured includes Start() as well as the deletion.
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
    // Compared as paths, not as strings, so a different style of separator does not matter.
    // CONFIG1 has to match the folder Config1, and MAIN the file Main.stf.
    EXPECT_EQ(std::filesystem::path(Yul_SourceOf(ref, env.Path("Proj"))), std::filesystem::path(main));
    ref.m_strPou = "OTHER";
    EXPECT_EQ(Yul_SourceOf(ref, env.Path("Proj")), "");
    // The POU is set back to the one found before, so the resource is the sole difference from the
    // successful look-up. ".." is not taken as a resource folder and gives an empty result, like
    // the unknown POU above.
    ref.m_strPou = "MAIN";
    ref.m_strResource = "..";
    EXPECT_EQ(Yul_SourceOf(ref, env.Path("Proj")), "");
}

}  // namespace source_of_test
