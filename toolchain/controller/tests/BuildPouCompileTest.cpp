// The POU passes of a resource for the simulator code kind: the request
// each compile gets, the up-to-date test on full-resolution file times and
// the incremental state, the state files each compile leaves, the error-list
// file of the resource, the stop between POUs and the pass over the library
// functions and blocks that compiled POUs depend on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "platform/paths/Paths.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/tests/PouBuildFixture.h"

namespace build_pou_compile_test {

using namespace gclb;
using namespace pou_build;

struct PouCompileTest : PouBuildFixture {
    // A function block FB1 used by program P1 (through an instance), and a
    // program P2 that uses nothing, listed programs first.
    void ThreePous() {
        Entry("P1", DDI_POU_PROGRAM, kSt, "PROGRAM P1\r\nA := B;\r\nEND_PROGRAM\r\n", ".stf");
        Entry("P2", DDI_POU_PROGRAM, kSt, "PROGRAM P2\r\nB := A;\r\nEND_PROGRAM\r\n", ".stf");
        Block("FB1", kSt, "FUNCTION_BLOCK FB1\r\nA := B;\r\nEND_FUNCTION_BLOCK\r\n", ".stf");
        build.instances["P1"] = {{"I1", "FB1"}};
    }

    // The resource check and the compile pass, then the link's outputs of
    // every compiled POU; the names compiled.
    std::vector<std::string> Pass() {
        build.compiled.clear();
        build.m_bResourceUpToDate = 1;
        build._FindPousToCompile(&list, nullptr, 0);
        Tov_CBuild::Tov_PouList pass = list;
        build._CompilePOUs(&pass, nullptr, nullptr, nullptr);
        for (const std::string& name : build.compiled)
            std::ofstream(resource / ("RES_Pou_" + name + ".xws"), std::ios::binary) << "linked";
        return build.compiled;
    }

    fs::path State(const std::string& pou) const { return resource / ("Compile_" + pou + ".ics"); }
};

using Names = std::vector<std::string>;

TEST_F(PouCompileTest, AChangedBlockRecompilesItselfAndItsUsersOnlyEvenWithinTheSameSecond) {
    ThreePous();
    EXPECT_EQ(Pass(), (Names{"FB1", "P1", "P2"}));
    EXPECT_EQ(build.m_bResourceUpToDate, 0);
    for (const char* pou : {"FB1", "P1", "P2"}) {
        EXPECT_EQ(ReadWhole(State(pou).string()), "COMPILED\r\n") << pou;
        EXPECT_TRUE(fs::exists(resource / (std::string(pou) + ".rws"))) << pou;
    }
    // The uses file records that P1 uses FB1.
    EXPECT_NE(ReadWhole((resource / "RES.icp").string()).find("P1(1):FB,FB1(3);"),
              std::string::npos);

    EXPECT_EQ(Pass(), Names{});
    EXPECT_EQ(build.m_bResourceUpToDate, 1);

    // The source saved after the outputs, in the same second.
    const auto second = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                        std::chrono::seconds(10);
    fs::last_write_time(resource / "FB1.rws", second + std::chrono::milliseconds(100));
    fs::last_write_time(resource / "RES_Pou_FB1.xws", second + std::chrono::milliseconds(150));
    fs::last_write_time(resource / "FB1.stf", second + std::chrono::milliseconds(400));
    EXPECT_EQ(Pass(), (Names{"FB1", "P1"}));
    EXPECT_EQ(build.m_bResourceUpToDate, 0);
    EXPECT_EQ(Pass(), Names{});

    // A source with the very time of its output counts as changed.
    const fs::file_time_type output = fs::last_write_time(resource / "P2.rws");
    fs::last_write_time(resource / "P2.stf", output);
    EXPECT_EQ(Pass(), (Names{"P2"}));
}

// What happened to P2's files since its last compile decides whether it is
// compiled again: a state file removed or holding anything but a state
// (even of the same size) does; a file renamed to another case is still
// found and does not. A change to the block FB1 compiles its user P1 as
// well. Each change comes after the pass before it has read the files (left
// alone long enough for that read to be kept); a pass that finds anything
// to compile leaves the resource and the project to link again, one that
// finds nothing leaves them linked.
TEST_F(PouCompileTest, ChangesOfStateSourceAndOutputFilesDecideAsBefore) {
    const auto renamed = [this](const char* from, const char* to) {
        return [this, from, to] { fs::rename(resource / from, resource / to); };
    };
    const auto written = [this](const char* name, const char* text) {
        return [this, name, text] { std::ofstream(resource / name, std::ios::binary) << text; };
    };
    const auto both = [](std::function<void()> first, std::function<void()> second) {
        return [first, second] {
            first();
            second();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Names compiled;
        // Found to compile by the up-to-date test, then found compiled.
        bool markedOnly = false;
    } cases[] = {
        {"state renamed to another case and then not a state",
         both(renamed("Compile_P2.ics", "compile_p2.ICS"),
              written("compile_p2.ICS", "COMPILEX\r\n")),
         {"P2"}},
        // Found to compile, the state of the exact name goes; the compile
        // then finds the one of another case compiled.
        {"state of the exact name not a state beside a compiled one of another case",
         both(written("compile_p2.ICS", "COMPILED\r\n"), written("Compile_P2.ics", "COMPILEX\r\n")),
         {},
         true},
        {"state removed, the target state of the name left",
         both([this] { fs::remove(State("P2")); }, written("Compile_P2.ict", "COMPILED\r\n")),
         {"P2"}},
        {"block's state removed", [this] { fs::remove(State("FB1")); }, {"FB1", "P1"}},
        {"block's source newer",
         [this] { fs::last_write_time(resource / "FB1.stf", fs::file_time_type::clock::now()); },
         {"FB1", "P1"}},
        {"state removed", [this] { fs::remove(State("P2")); }, {"P2"}},
        {"state of the same size but not a state",
         written("Compile_P2.ics", "COMPILEX\r\n"),
         {"P2"}},
        {"state emptied", written("Compile_P2.ics", ""), {"P2"}},
        {"state to relink", written("Compile_P2.ics", "TO RELINK\r\n"), {}},
        {"state renamed to another case", renamed("Compile_P2.ics", "compile_p2.ICS"), {}},
        {"output renamed to another case", renamed("RES_Pou_P2.xws", "res_pou_p2.XWS"), {}},
        {"source renamed to another case", renamed("P2.stf", "p2.STF"), {}},
        {"output removed", [this] { fs::remove(resource / "P2.rws"); }, {"P2"}},
    };
    const auto linked = [this](const fs::path& summary) {
        return ReadWhole(summary.string()) == "COMPILED\r\n";
    };
    const fs::path summaries[] = {resource / "Compile.ics", resource / "Compile.ict",
                                  root / "P" / "Compile.ic"};
    ThreePous();
    Pass();
    for (const Case& c : cases) {
        // Older than a tick of the clock that stamps file times, and read
        // as though they were settled, so that this pass keeps what it read.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const plat::paths::FileClockShift settled(3'000'000'000);
        EXPECT_EQ(Pass(), Names{}) << c.what;
        for (const fs::path& summary : summaries)
            std::ofstream(summary, std::ios::binary) << "COMPILED\r\n";
        c.change();
        EXPECT_EQ(Pass(), c.compiled) << c.what;
        for (const fs::path& summary : summaries)
            EXPECT_EQ(linked(summary), c.compiled.empty() && !c.markedOnly)
                << c.what << ": " << summary;
        // The file of another case goes, so that the next case starts
        // from the state files a compile leaves.
        fs::remove(resource / "compile_p2.ICS");
        fs::remove(resource / "Compile_P2.ict");
        Pass();
    }
}

TEST_F(PouCompileTest, ThePassResolvesBoundLocalsInTheirScopeAndNamesBlocksWithBoundVariables) {
    ThreePous();
    build.m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
    dbiCBindingGroup* group =
        build.m_pBindingCompiler->AddDriver("ETH")->AddProducedGroup("", 0, 0, 0);
    dbiCBindingVariable* local =
        group->AddProducedVariable("I1", 0, "FB1", 2, "P1", 0, 0, {}, {});
    build.m_pBindingCompiler->AddUniqueName("P1");
    build.m_pBindingCompiler->AddUniqueName("FB1");
    const auto lines = [&](const std::string& text) {
        return std::count_if(owner.lines.begin(), owner.lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    constexpr const char* kBound = "This function or function block holds variables bound";
    Pass();
    // I1 is P1's instance: found while P1's scope was open, kept after it.
    ASSERT_NE(local->m_pSymbol, nullptr);
    EXPECT_EQ(local->m_pSymbol->GetName(), "I1");
    EXPECT_EQ(build.m_pGlobalTable->FindByName("I1"), nullptr);
    // FB1 was compiled just above the line: the line does not name it.
    EXPECT_EQ(lines(kBound), 1);
    EXPECT_EQ(lines(std::string("FB1: ") + kBound), 0);
    // Not compiled this time: the line names it.
    owner.lines.clear();
    EXPECT_EQ(Pass(), Names{});
    EXPECT_EQ(lines(std::string("FB1: ") + kBound), 1);
}

TEST_F(PouCompileTest, AMissingOutputMakesThePouOutOfDateAndACheckOnlyChangesNoState) {
    ThreePous();
    Pass();
    fs::remove(resource / "P2.rws");
    build.m_bCheckOnly = 1;
    build.m_bResourceUpToDate = 1;
    EXPECT_EQ(build._FindPousToCompile(&list, nullptr, 0), 1);
    EXPECT_EQ(build.m_bResourceUpToDate, 0);
    EXPECT_TRUE(fs::exists(State("P2")));
    // No library POU in the list: nothing passes for the library test.
    EXPECT_EQ(build._FindPousToCompile(&list, nullptr, 1), 0);
    build.m_bCheckOnly = 0;
    EXPECT_EQ(Pass(), (Names{"P2"}));
}

// On a generation-3 target the make tool's application file stands for the
// outputs of every POU: a missing or older one leaves the POU to compile
// and takes its generation-3 files away; a newer one keeps it.
TEST_F(PouCompileTest, GenerationThreeOutputsFollowTheApplicationFileOfTheCodeKind) {
    DDI_CPouEntry* entry =
        Entry("P1", DDI_POU_PROGRAM, kSt, "PROGRAM P1\r\nA := B;\r\nEND_PROGRAM\r\n", ".stf");
    const std::string saved = g_strProjectPath;
    g_strProjectPath = (root / "P").string();
    const fs::path apl = root / "P" / "VMO3" / "Apl" / "RES";
    fs::create_directories(apl);
    auto target = std::make_shared<DDI_CTargetEntry>();
    target->m_strName = "PLC3";
    target->m_lGeneration3 = 1;
    target->AddCodeKind(".r8m", ".x8m", DDI_CODE_TIC);
    // File times in whole seconds since the epoch; the source's in the
    // build's nanoseconds.
    const Tov_CBuild::Tov_FileTime source = 1'000'000'000'000;
    const auto stamp = [](const fs::path& file, time_t seconds) {
        std::ofstream(file, std::ios::binary) << "x";
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    struct Case {
        const char* what;
        bool simulator;
        const char* application;  // nullptr: none
        time_t time;
        int outOfDate;
        bool deletes;  // the POU's generation-3 files
    } cases[] = {
        {"simulator, application newer", true, "appli.xws", 2'000, 0, false},
        {"simulator, application older", true, "appli.xws", 500, 1, true},
        {"simulator, no application", true, nullptr, 0, 1, false},
        {"simulator, only the target's application", true, "appli.x8m", 2'000, 1, false},
        {"target, 8-suffix application newer", false, "appli.x8m", 2'000, 0, false},
        {"target, only a 6-suffix application newer", false, "appli.x6m", 2'000, 0, false},
        {"target, application older", false, "appli.x8m", 500, 1, true},
    };
    for (const Case& c : cases) {
        for (const char* name : {"appli.xws", "appli.x8m", "appli.x6m"}) fs::remove(apl / name);
        for (const char* name : {"P1.rws", "P1.r8m", "P1.r6m"}) stamp(apl / name, 2'000);
        if (c.application) stamp(apl / c.application, c.time);
        build.m_pCompileRequest->m_targetEntries = {c.simulator ? simulator : target};
        EXPECT_EQ(build._ArePouOutputsOutOfDate(entry, source, 1), c.outOfDate) << c.what;
        EXPECT_TRUE(fs::exists(apl / "P1.rws")) << c.what;  // this test deletes nothing
        EXPECT_EQ(build._AreCodeOutputsOutOfDate(entry, source, nullptr, 1), c.outOfDate) << c.what;
        // An application older than the source takes the POU's files away.
        for (const char* name : {"P1.rws", "P1.r8m", "P1.r6m"})
            EXPECT_EQ(fs::exists(apl / name), !c.deletes) << c.what << ": " << name;
    }
    g_strProjectPath = saved;
}

// The module the link leaves for a POU, missing or older than its source
// (a link that failed, a module removed), leaves the resource to link
// again; the POU, compiled since its source changed, keeps its state.
TEST_F(PouCompileTest, AMissingOrOlderModuleOfTheLinkLeavesTheResourceToLinkButThePouCompiled) {
    ThreePous();
    Pass();
    fs::remove(resource / "RES_Pou_P2.xws");
    const fs::file_time_type compiled = fs::last_write_time(resource / "P1.rws");
    fs::last_write_time(resource / "P1.stf", compiled - std::chrono::seconds(1));
    fs::last_write_time(resource / "RES_Pou_P1.xws", compiled - std::chrono::seconds(2));
    build.m_bResourceUpToDate = 1;
    EXPECT_EQ(build._FindPousToCompile(&list, nullptr, 0), 1);
    EXPECT_EQ(build.m_bResourceUpToDate, 0);
    EXPECT_TRUE(fs::exists(State("P1")));
    EXPECT_TRUE(fs::exists(State("P2")));
    EXPECT_EQ(Pass(), Names{});
}

TEST_F(PouCompileTest, AMissingOutputOfALibraryPouIsRecordedByItsNumber) {
    Block("LIBFB", kSt, "FUNCTION_BLOCK LIBFB\r\nEND_FUNCTION_BLOCK\r\n", ".stf");
    DDI_CPouEntry* library = Find("LIBFB");
    library->m_lRefLibrary = 2;
    Tov_CBuild::Tov_MissingOutputs missing;
    build.m_bResourceUpToDate = 1;
    EXPECT_EQ(build._FindPousToCompile(&list, &missing, 1), 1);
    EXPECT_EQ(build.m_bResourceUpToDate, 0);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[library->m_lNumber], library);
}

TEST_F(PouCompileTest, ACompileWithErrorsLosesItsStateAndIsCompiledAgain) {
    ThreePous();
    Source("P2", "PROGRAM P2\r\nFAIL\r\nEND_PROGRAM\r\n", ".stf");
    EXPECT_EQ(Pass(), (Names{"FB1", "P1", "P2"}));
    EXPECT_FALSE(fs::exists(State("P2")));
    EXPECT_EQ(build.m_nResErrors, 1);
    // The compiled POU's line, then its summary.
    ASSERT_GE(owner.lines.size(), 2u);
    EXPECT_NE(owner.lines[owner.lines.size() - 2].find(":P2\n"), std::string::npos)
        << owner.lines.back();
    EXPECT_NE(owner.lines.back().find("P2:1 error(s), 0 warning(s)"), std::string::npos)
        << owner.lines.back();
    EXPECT_EQ(Pass(), (Names{"P2"}));
}

TEST_F(PouCompileTest, LinesOfTheCompilesGoToTheErrorListFileOfTheResource) {
    ThreePous();
    EXPECT_EQ(build._OpenErrorFiles(build.m_pError, resource.string()), "RES");
    // The reporter reads the build's message file.
    EXPECT_EQ(build.m_pError->GetErrorFilePath(), Tov_MessageFilePath());
    build.m_pError->SetErrorFilePath(kMessageFile);
    Pass();
    build.m_pError->CloseFile();
    const std::string lines = ReadWhole((resource / "RES.err").string());
    for (const char* pou : {"FB1", "P1", "P2"})
        EXPECT_NE(lines.find(std::string(":") + pou + "\n"), std::string::npos);
    // Opening it again starts a new file.
    build._OpenErrorFiles(build.m_pError, resource.string());
    build.m_pError->CloseFile();
    EXPECT_EQ(ReadWhole((resource / "RES.err").string()), "");
}

TEST_F(PouCompileTest, AStopIsHonouredBetweenPous) {
    ThreePous();
    build.stopAfter = 1;
    EXPECT_EQ(Pass(), (Names{"FB1"}));
    // The pass opens with the code kind, then the line of each compiled POU.
    ASSERT_EQ(owner.lines.size(), 2u);
    EXPECT_NE(owner.lines[0].find("0001-0003::Compiling the POUs for SIMULATOR\n"),
              std::string::npos)
        << owner.lines[0];
    EXPECT_FALSE(fs::exists(State("P1")));
    build.stopAfter = SIZE_MAX;
    EXPECT_EQ(Pass(), (Names{"P1", "P2"}));
}

TEST_F(PouCompileTest, EachCompileFillsTheRequestFromItsEntry) {
    struct Case {
        int32_t language;
        uint8_t kind;
        int32_t debug, monitoring, extra, ld;
    };
    const std::vector<Case> cases = {
        {kSt, DDI_POU_PROGRAM, 1, 0, 0, 0},         {kLd, DDI_POU_FUNCTION_BLOCK, 1, 1, 7, 1},
        {kLd, DDI_POU_FUNCTION, 1, 0, 0, 1},  // a function never monitors symbols
        {kFbd, DDI_POU_FUNCTION_BLOCK, 0, 1, 7, 0}, {kSfc, DDI_POU_PROGRAM, 0, 0, 0, 0},
    };
    DDI_CPouEntry* entry = nullptr;
    for (const Case& c : cases) {
        entry = Entry("X", c.kind, c.language, "PROGRAM X\r\nEND_PROGRAM\r\n", ".STF");
        entry->m_lGenerateDebugInfo = entry->m_lGenerateSymbMon = 1;
        entry->m_lSymbMonExtraBytes = 7;
        build._CompilePou(entry, "X");
        const cls_gctr0cmd& r = build.requests.back();
        EXPECT_EQ(r.m_lDebugInfo, c.debug) << c.language;
        EXPECT_EQ(r.m_lSymbolMonitoring, c.monitoring) << c.language;
        EXPECT_EQ(r.m_lSymbolMonitoringExtraBytes, c.extra) << c.language;
        EXPECT_EQ(r.m_lFbd, c.ld) << c.language;
    }
    const cls_gctr0cmd& r = build.requests.back();
    EXPECT_EQ(r.m_strPouName, "X");
    EXPECT_EQ(r.m_lPouNumber, entry->m_lNumber);
    EXPECT_EQ(r.m_strSourceFolder, resource.string() + "/");
    EXPECT_EQ(r.m_strOutputFolder, r.m_strSourceFolder);
    EXPECT_EQ(r.m_lFoldersDiffer, 0);
    EXPECT_EQ(r.m_lFirstTarget, 1);
    EXPECT_EQ(r.m_lSourceAccess, 1);  // no password: its source may be listed

    // The resource's password when the POU has none and says so; the
    // entered attributes as the entry's check left them; a later code kind.
    entry = Entry("Y", DDI_POU_PROGRAM, kSt);
    entry->m_lUseResPassword = 1;
    entry->m_strResourcePassword = "res";
    entry->m_lBuildValue1 = 1;
    entry->m_lBuildValue2 = 0;
    build.m_nCodeIndex = 1;
    build.m_strResourcePath = (root / "OUT").string();
    fs::create_directories(root / "OUT");
    build._CompilePou(entry, "Y");
    EXPECT_EQ(build.requests.back().m_strProtection, "res");
    EXPECT_EQ(build.requests.back().m_lUsesResourcePassword, 1);
    EXPECT_EQ(build.requests.back().m_lBuildValue, 0);
    // Its source was not entered: the compile lists none of it.
    EXPECT_EQ(build.requests.back().m_lSourceAccess, 0);
    EXPECT_EQ(build.requests.back().m_lFirstTarget, 0);
    EXPECT_EQ(build.requests.back().m_lFoldersDiffer, 1);
}

TEST_F(PouCompileTest, LibraryFunctionsUsedByCompiledPousAreCompiledAfterTheBlocksTheyUse) {
    Entry("P1", DDI_POU_PROGRAM, kSt);
    Block("FB2", kSt, "FUNCTION_BLOCK FB2\r\nA := B;\r\nEND_FUNCTION_BLOCK\r\n", ".stf");
    Block("FB3", kSt);
    DDI_CPouEntry* function =
        Entry("LIBF", DDI_POU_FUNCTION, kFbd, "@BOX:1,P=(0,0),X=FB2\r\n@ARC:1\r\n", ".stf");
    function->m_lRefLibrary = 1;
    std::ofstream(resource / "RES.icp", std::ios::binary) << "P1(1):F,LIBF(4);FB,FB3(3);\n";
    Tov_CBuild::Tov_PouList pous = {function}, entries = {Find("FB2"), Find("FB3"), Find("P1")};
    std::vector<DDI_CPouEntry*> toCompile, compiled;
    Tov_CBuild::Tov_NameList done;
    Tov_CBuild::Tov_UsedNames used;
    build._CompileDependentBlocks(&pous, &toCompile, &done, &entries, &used, &compiled);
    EXPECT_EQ(build.compiled, (Names{"FB2", "LIBF"}));
    EXPECT_EQ(compiled, (std::vector<DDI_CPouEntry*>{Find("FB2")}));
    // Each with the name of its library (none here) before its compile.
    ASSERT_GE(owner.lines.size(), 2u);
    EXPECT_NE(owner.lines[0].find(":FB2 ( ->  )\n"), std::string::npos) << owner.lines[0];
    EXPECT_NE(owner.lines[1].find(":LIBF ( ->  )\n"), std::string::npos) << owner.lines[1];
}

}  // namespace build_pou_compile_test

namespace build_pou_compile_test {

TEST_F(PouCompileTest, WithUsedNamesOnlyPousOfTheResourceTargetTakePart) {
    ThreePous();
    build.m_strTargetName = "T1";
    Find("P2")->m_strTargetName = "OTHER";
    Find("P1")->m_strTargetName = "T1";
    Find("FB1")->m_strTargetName = DDI_SIMULATOR_TARGET;
    Tov_CBuild::Tov_UsedNames used;
    build._CompilePOUs(&list, nullptr, nullptr, &used);
    EXPECT_EQ(build.compiled, (Names{"FB1", "P1"}));
    for (const std::string& line : owner.lines)
        EXPECT_EQ(line.find("P2"), std::string::npos) << line;
}

TEST_F(PouCompileTest, HelpersOfTheQueueAndTheTables) {
    ThreePous();
    EXPECT_EQ(Tov_CBuild::_GetPathFolder("P\\CONF\\RES"), "P\\CONF");
    EXPECT_EQ(Tov_CBuild::_GetPathFolder("RES"), "");
    DDI_CPouEntry* p2 = Find("P2");
    EXPECT_EQ(build._RemoveQueuedItem(&list, p2->m_strFolder + "P2"), p2);
    EXPECT_EQ(build._RemoveQueuedItem(&list, p2->m_strFolder + "P2"), nullptr);
    EXPECT_EQ(build._RemoveQueuedItemByName(&list, "FB1"), Find("FB1"));
    EXPECT_EQ(list, (Tov_CBuild::Tov_PouList{Find("P1")}));
    build._ClearTables();
    EXPECT_EQ(build.m_pGlobalTable->FindByName("A"), nullptr);
    EXPECT_EQ(build.m_pTypeTable->FindByName("DINT"), nullptr);
}

}  // namespace build_pou_compile_test

namespace build_pou_compile_test {

TEST_F(PouCompileTest, BlocksOfTheDependentPassComeFromSymbolsAndSourceEachOnceFromTheListHead) {
    Entry("P1", DDI_POU_PROGRAM, kSt);
    Block("FB2", kSt);
    Block("FB3", kSt);
    Block("FB4", kSt);
    DDI_CPouEntry* function =
        Entry("LIBF", DDI_POU_FUNCTION, kFbd, "@BOX:1,P=(0,0),X=FB2\r\n", ".stf");
    function->m_lRefLibrary = 1;
    std::ofstream(resource / "RES.icp", std::ios::binary) << "P1(1):F,LIBF(5);\n";
    // The function's symbols use FB3 (compiled by the pass before: not
    // taken from there) and FB4 (after a program in the list: not reached);
    // its source uses FB2, which uses FB3. The list is in compile order.
    build.usedBlocks["LIBF"] = {"FB3", "FB4"};
    Tov_CBuild::Tov_PouList pous = {function},
                            entries = {Find("FB3"), Find("FB2"), Find("P1"), Find("FB4")};
    std::vector<DDI_CPouEntry*> toCompile, compiled;
    Tov_CBuild::Tov_NameList done = {"FB3"};
    Tov_CBuild::Tov_UsedNames used = {{Find("FB2")->m_lNumber, {"FB3"}}};
    build._CompileDependentBlocks(&pous, &toCompile, &done, &entries, &used, &compiled);
    EXPECT_EQ(build.compiled, (Names{"FB3", "FB2", "LIBF"}));
    EXPECT_TRUE(used.empty());
}

}  // namespace build_pou_compile_test
