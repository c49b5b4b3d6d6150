// A sample project built end to end on the build's worker thread: two
// resources of ST programs and a function block, from the project database
// through the symbol tables, the POU compiles, the configuration data files,
// the link and the image's modules, then built again (nothing to do), after one block's source
// changed (that block and its users only), and with a data file that cannot
// be written.
#include "toolchain/controller/tests/RoadTestSupport.h"
#include "shared/symbols/SymbolFile.h"
#include "platform/modules/Module.h"
#include "platform/text/Text.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "xml/tests/NormalisedRows.h"

namespace build_road_test {

using namespace road_test;

class BuildRoadTest : public RoadProjectTest {
protected:
    // A variable of a map file: "@0x<address>: <name>", then its kind and
    // scope ("LOCAL(<POU>)" for a local) on the next line.
    struct MapVariable {
        uint32_t address = 0;
        std::string name;
        bool constant = false;
        bool temporary = false;
    };
    static std::vector<MapVariable> ReadMap(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<MapVariable> variables;
        std::string line;
        bool inVariables = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("DATA VARIABLE") != std::string::npos) inVariables = true;
            if (!inVariables || line.rfind("@0x", 0) != 0) continue;
            MapVariable v;
            v.address = static_cast<uint32_t>(std::stoul(line.substr(3, 8), nullptr, 16));
            v.name = line.substr(line.find(": ") + 2);
            std::string kind;
            std::getline(in, kind);
            v.constant = kind.find("CONSTANT(") != std::string::npos;
            v.temporary = kind.find("TEMPORARY(") != std::string::npos;
            const size_t local = kind.find("LOCAL(");
            if (local != std::string::npos)
                v.name += "@" + kind.substr(local + 6, kind.find(')', local) - local - 6);
            variables.push_back(v);
        }
        return variables;
    }
};

TEST_F(BuildRoadTest, AProjectIsCompiledItsDataFilesWrittenAndLinkedUpToTheImage) {
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);

    // Resource1 compiles its block before the program that uses it, then
    // Resource2 its program.
    const size_t kind1 = Find(lines, "SIMULATOR");
    ASSERT_NE(kind1, std::string::npos) << dump;
    EXPECT_EQ(lines[kind1].number, kLineCodeKind);
    EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN", "AUX", "WATCH"}))
        << dump;
    for (const char* file : {"COUNTER.rws", "MAIN.rws", "AUX.rws"})
        EXPECT_TRUE(fs::exists(res1 + "/" + file)) << file;
    EXPECT_TRUE(fs::exists(res2 + "/WATCH.rws"));
    for (const std::string& folder : {res1, res2})
        for (const char* file : {"Header.rws", "Hierarchy.rws", "Binding.rws", "IO.rws",
                                 "CnvFct.rws", "GlobalVariable.rws"})
            EXPECT_TRUE(fs::exists(folder + "/" + file)) << folder << "/" << file << "\n" << dump;

    // Each resource writes its resource parameters, links and yields its
    // modules with the library's image generator.
    size_t at = 0;
    for (const char* resource : {"RESOURCE1", "RESOURCE2"}) {
        at = Find(lines, "Configuration and link of the code SIMULATOR", at);
        ASSERT_NE(at, std::string::npos) << dump;
        const size_t summary = Find(lines, std::string(resource) + ":0 error(s)", at);
        ASSERT_NE(summary, std::string::npos) << dump;
        EXPECT_EQ(lines[summary].number, kLineSummary);
        at = summary;
    }
    const std::pair<std::string, std::vector<std::string>> resources[] = {
        {res1, {"AUX", "COUNTER", "MAIN"}}, {res2, {"WATCH"}}};
    for (const auto& [folder, pous] : resources) {
        for (const char* file : {"ResPar.cnf", "DefProg.cnf", "MdfConf.txt"})
            EXPECT_TRUE(fs::exists(folder + "/" + file)) << folder << "/" << file;
        const std::string title = fs::path(folder).filename().string();
        std::vector<std::string> modules = {"_Conf", "_Constants", "_DwlOrder", "_SymbolsDebug",
                                            "_SymbolsTarget"};
        for (const std::string& pou : pous) modules.push_back("_Pou_" + pou);
        for (const std::string& module : modules)
            EXPECT_TRUE(fs::exists(folder + "/" + title + module + ".xws"))
                << title << module << "\n"
                << Listing(folder);
    }
    // The project's network configuration follows: the project ends
    // without errors.
    EXPECT_TRUE(fs::exists(project_ + "/NetworkConf.rws")) << Listing(project_);
    EXPECT_EQ(lines.back().number, kLineSummary);
    EXPECT_NE(lines.back().text.find("P1:0 error(s), 0 warning(s)"), std::string::npos) << dump;
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 0) << dump;
    EXPECT_EQ(Tov_PackedWarnings(owner.Ends()[0].counts), 0) << dump;
}

// The debug symbols of a built resource give every variable of its map
// file at the map's address, under its name (and owner POU for a local).
TEST_F(BuildRoadTest, TheDebugSymbolsOfABuiltResourceGiveEveryVariableAtItsMapAddress) {
    project.Run("UPDATE \"Resource properties\" SET MapFile = 1");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    ASSERT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);

    const std::vector<MapVariable> map = ReadMap(res1 + "/Resource1_WS.map");
    ASSERT_GE(map.size(), 4u) << Listing(res1);
    SYM_CSymbolFile symbols;
    ASSERT_EQ(symbols.OpenPath(res1 + "/Resource1_SymbolsDebug.xws", SYM_CSymbolFile::kLoadFull),
              1);
    std::vector<std::string> found;
    int hasTemporaries = 0;
    const auto& temporaries = symbols.GetTemporaryList(hasTemporaries, false);
    for (const MapVariable& v : map) {
        if (v.constant) continue;  // constants live in the constants module
        const SYM_SVarInfo* info = symbols.FindVariable(v.address);
        if (v.temporary) {
            const auto at = std::find_if(temporaries.begin(), temporaries.end(),
                                         [&](const auto* t) { return t->address == v.address; });
            info = at == temporaries.end() ? nullptr : *at;
        }
        ASSERT_NE(info, nullptr) << v.name << " at " << v.address;
        EXPECT_EQ(info->name, v.name) << v.address;
        found.push_back(info->name);
    }
    for (const char* name : {"LEVEL", "C1@MAIN", "TICKS@AUX"})
        EXPECT_NE(std::find(found.begin(), found.end(), name), found.end())
            << name << " in " << ::testing::PrintToString(found);
}

// A chart as a function block of the project: its steps and transitions are
// members of the block, its conditions written through the instance.
TEST_F(BuildRoadTest, AnSfcFunctionBlockOfTheProjectBuilds) {
    constexpr int32_t kSfc = 1, kParameterLocal = 4;
    const int32_t chart = project.AddPou(resource2, "Chart", kBlock, kSfc, 2);
    project.AddParameter(chart, "K", kDint, kParameterLocal, 1);
    auto block = [](const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; };
    Source(res2, "CHART",
           "FUNCTION_BLOCK Chart\n"
           "TRANSITION __GT0\nFROM\nTO K1:\nEND_TRANSITION\n"
           "INITIAL_STEP K1 :\nC1 ( N );\nEND_STEP\n"
           "STEP K2 :\nEND_STEP\n"
           "ACTION C1 :\n" + block("K := K + 1;\n") + "END_ACTION\n"
           "TRANSITION TK1\nFROM K1\nTO K2 :\n" + block("K > 2 AND K1.X\n") + "END_TRANSITION\n"
           "TRANSITION TK2\nFROM K2\nTO K1 :\n" + block("K < 0\n") + "END_TRANSITION\n"
           "END_FUNCTION_BLOCK\n");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    EXPECT_NE(Find(lines, "RESOURCE2:0 error(s)"), std::string::npos) << Dump(lines);
    EXPECT_TRUE(fs::exists(res2 + "/Resource2_Pou_CHART.xws")) << Listing(res2);
}

// The chart a new SFC function block starts with, its initial step alone
// after the start transition, builds as a program's does, in the first
// resource as in the last (the members of the block's type come from its
// chart, wherever the build stands).
TEST_F(BuildRoadTest, TheDefaultChartOfANewSfcFunctionBlockBuildsInEveryResource) {
    constexpr int32_t kSfc = 1;
    project.AddPou(1, "Fresh", kBlock, kSfc, 9);
    Source(res1, "FRESH",
           "FUNCTION_BLOCK Fresh\n"
           "TRANSITION\n__GT0\nFROM\nTO S1:\nEND_TRANSITION\nINITIAL_STEP S1 :\n\n#info= COORD\n[ 48 , 12 ]\n"
           "#end_info\n\nEND_STEP\n"
           "END_FUNCTION_BLOCK\n");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    EXPECT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
    EXPECT_TRUE(fs::exists(res1 + "/Resource1_Pou_FRESH.xws")) << Listing(res1);
}

// An FBD program finds the operator table in the installation's program
// folder, wherever the message file the build was given lies.
TEST_F(BuildRoadTest, AnFbdProgramReadsTheOperatorTableOfTheInstallation) {
    constexpr int32_t kFbd = 5;
    const fs::path bin = install_.Folder(10);
    fs::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat", bin / "PyxOperators.dat");
    const fs::path elsewhere = fs::path(project_) / "messages" / "Lang" / "English";
    fs::create_directories(elsewhere);
    fs::copy_file(kMessageFile, elsewhere / "PyxTov.err");
    Tov_SetMessageFilePath((elsewhere / "PyxTov.err").string());
    const int32_t flow = project.AddPou(resource2, "Flow", kProgram, kFbd, 2);
    project.AddVariable("Sum", flow, kLocal, kDint, kInternal);
    // Sum := Sum + 1.
    Source(res2, "FLOW",
           "PROGRAM Flow\n#info= FBD\n@@NBID=4\n"
           "@VAR:1,P=(0,0),S=(16,12),C=(0,1),X=Sum\n"
           "@VAR:2,P=(0,24),S=(16,12),C=(0,1),X=1\n"
           "@BOX:3,P=(48,0),S=(16,24),C=(2,1),X=+\n"
           "@VAR:4,P=(96,0),S=(16,12),C=(1,1),X=Sum\n"
           "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\n"
           "@ARC:D=0,Z=(0,0),F=(2,0),T=(3,1)\n"
           "@ARC:D=0,Z=(0,0),F=(3,0),T=(4,0)\n"
           "#end_info\nEND_PROGRAM\n");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    Tov_SetMessageFilePath(kMessageFile);
    EXPECT_NE(Find(lines, "RESOURCE2:0 error(s)"), std::string::npos) << Dump(lines);
    EXPECT_TRUE(fs::exists(res2 + "/Resource2_Pou_FLOW.xws")) << Listing(res2);
}

// A resource built with debug information hands the deepest block nesting
// of its hierarchy data to the call stack depth of its configuration module.
TEST_F(BuildRoadTest, WithDebugInformationTheConfigurationModuleGivesTheCallStackDepth) {
    project.Run("UPDATE \"Resource properties\" SET DumpConfiguration = 1");
    project.Run("UPDATE Resources SET GenerateDebugInfo = 1 WHERE Name = 'Resource1'");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    ASSERT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
    const auto listing = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(listing(res1 + "/Resource1_Conf.tws").find("Nb fct=<0>  FB max level=<1>"),
              std::string::npos)
        << Listing(res1);
    EXPECT_NE(listing(res2 + "/Resource2_Conf.tws").find("Nb fct=<0>  FB max level=<0>"),
              std::string::npos)
        << Listing(res2);
}

TEST_F(BuildRoadTest, ABuiltProjectIsUpToDateAndAChangedBlockRecompilesItselfAndItsUsersOnly) {
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        ASSERT_EQ(Compiled(lines).size(), 4u) << Dump(lines);
        EXPECT_EQ(FindMessage(lines, kLinkerModule, kNoImageGenerator), std::string::npos)
            << Dump(lines);
        // Both resources and the project's network configuration are built.
        for (const char* resource : {"RESOURCE1:0 error(s)", "RESOURCE2:0 error(s)"})
            EXPECT_NE(Find(lines, resource), std::string::npos) << Dump(lines);
        EXPECT_NE(lines.back().text.find("P1:0 error(s)"), std::string::npos) << Dump(lines);
    }
    {
        // Nothing to compile: each resource is named with its summary.
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_TRUE(Compiled(lines).empty()) << Dump(lines);
        EXPECT_EQ(Count(lines, kLineCodeKind), 0u) << Dump(lines);
        EXPECT_EQ(Count(lines, kLineResource), 2u) << Dump(lines);
    }
    {
        // The block's source changed within the instant its object was
        // written: the block and the program that uses it are compiled.
        const fs::file_time_type written = fs::last_write_time(res1 + "/COUNTER.rws");
        fs::last_write_time(res1 + "/COUNTER.stf", written + std::chrono::nanoseconds(1));
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN"})) << Dump(lines);
    }
    {
        // A source spelled in another case is found, and its change seen.
        fs::rename(res1 + "/COUNTER.stf", res1 + "/Counter.stf");
        const fs::file_time_type written = fs::last_write_time(res1 + "/COUNTER.rws");
        fs::last_write_time(res1 + "/Counter.stf", written + std::chrono::nanoseconds(1));
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN"})) << Dump(lines);
    }
}

TEST_F(BuildRoadTest, OneResourceIsBuiltOnTheCallersThreadAndThenUpToDate) {
    {
        RecordingObserver owner;
        const uint32_t counts = Tov_BuildResource(&owner, res2.c_str(), 0);
        const std::vector<Tov_OutputLine> lines = owner.Lines();
        EXPECT_EQ(Tov_PackedErrors(counts), 0) << Dump(lines);
        EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"WATCH"})) << Dump(lines);
        EXPECT_NE(Find(lines, "RESOURCE2:0 error(s)"), std::string::npos) << Dump(lines);
        // Resource1 was not touched.
        EXPECT_FALSE(fs::exists(res1 + "/COUNTER.rws"));
    }
    RecordingObserver owner;
    const uint32_t counts = Tov_BuildResource(&owner, res2.c_str(), 0);
    const std::vector<Tov_OutputLine> lines = owner.Lines();
    EXPECT_EQ(Tov_PackedErrors(counts), 0) << Dump(lines);
    EXPECT_TRUE(Compiled(lines).empty()) << Dump(lines);
    EXPECT_EQ(Count(lines, kLineResource), 1u) << Dump(lines);
}

TEST_F(BuildRoadTest, AUseRecordedUnderAnotherNumberStopsTheLinkWithTheUsedPousName) {
    {
        RecordingObserver owner;
        Build(owner);
    }
    // MAIN's recorded use of COUNTER carries a number COUNTER no longer
    // has; AUX changed, so the resource is built again without MAIN.
    std::string usesFile;
    for (const auto& file : fs::directory_iterator(res1))
        if (file.path().extension() == ".icp") usesFile = file.path().string();
    ASSERT_FALSE(usesFile.empty());
    std::string uses;
    {
        std::ifstream in(usesFile, std::ios::binary);
        uses.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = uses.find(",COUNTER(");
    ASSERT_NE(at, std::string::npos) << uses;
    uses.replace(at, uses.find(')', at) - at + 1, ",COUNTER(999)");
    std::ofstream(usesFile, std::ios::binary) << uses;
    const fs::file_time_type written = fs::last_write_time(res1 + "/AUX.rws");
    fs::last_write_time(res1 + "/AUX.stf", written + std::chrono::nanoseconds(1));

    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);
    EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"AUX"})) << dump;
    const size_t changed = FindMessage(lines, 3, 29);
    ASSERT_NE(changed, std::string::npos) << dump;
    EXPECT_NE(lines[changed].text.find("COUNTER"), std::string::npos) << dump;
    EXPECT_EQ(Find(lines, "Configuration and link of the code SIMULATOR"), std::string::npos)
        << dump;
    EXPECT_NE(Find(lines, "RESOURCE1:1 error(s)", changed), std::string::npos) << dump;
}

// With "WriteWarnings=YES" in the installation's compile options, the block
// that writes the global Level is warned of in the build's lines and counts;
// the program that writes it is not (a program sees every global).
TEST_F(BuildRoadTest, TheWriteWarningOptionWarnsOfABlockWritingAGlobal) {
    Source(res1, "COUNTER",
           "FUNCTION_BLOCK Counter\nTotal := Total + Step;\nLevel := Total;\nEND_FUNCTION_BLOCK\n");
    const std::string options = Tov_CBuild::_CompilerOptionsPath();
    fs::create_directories(fs::path(options).parent_path());
    for (bool on : {false, true}) {
        std::ofstream(options) << "[OPTION]\nWriteWarnings=" << (on ? "YES" : "NO") << "\n";
        // The block changed since the first build: it is compiled again.
        if (on)
            fs::last_write_time(res1 + "/COUNTER.stf",
                                fs::last_write_time(res1 + "/COUNTER.rws") + std::chrono::nanoseconds(1));
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        const std::string dump = Dump(lines);
        const size_t warning = FindMessage(lines, 0, gcst_msg::GLOBAL_WRITE);
        ASSERT_EQ(owner.Ends().size(), 1u) << dump;
        EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 0) << dump;
        if (!on) {
            EXPECT_EQ(warning, std::string::npos) << dump;
            EXPECT_EQ(Tov_PackedWarnings(owner.Ends()[0].counts), 0) << dump;
            continue;
        }
        ASSERT_NE(warning, std::string::npos) << dump;
        EXPECT_EQ(lines[warning].pou, "COUNTER") << dump;
        EXPECT_EQ(lines[warning].line, 2) << dump;  // the body's second line
        EXPECT_EQ(FindMessage(lines, 0, gcst_msg::GLOBAL_WRITE, warning + 1), std::string::npos) << dump;
        EXPECT_NE(Find(lines, "RESOURCE1:0 error(s), 1 warning(s)"), std::string::npos) << dump;
        EXPECT_EQ(Tov_PackedWarnings(owner.Ends()[0].counts), 1) << dump;
    }
    fs::remove(options);
}

// Each data file of a code kind that the build left in the resource's
// folder, once deleted, makes the resource out of date: the next build
// writes it again and links; the other resource stays as it is.
TEST_F(BuildRoadTest, ADeletedDataFileMakesItsResourceOutOfDate) {
    {
        RecordingObserver owner;
        Build(owner);
    }
    for (const char* file : {"Header.rws", "Hierarchy.rws", "Binding.rws", "IO.rws", "CnvFct.rws",
                             "GlobalVariable.rws"}) {
        fs::remove(res1 + "/" + file);
        std::string resource = res1;
        EXPECT_EQ(Tov_DoesResourceNeedRecompilation(nullptr, resource), 1) << file;
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        const std::string dump = Dump(lines);
        const size_t link = Find(lines, "Configuration and link of the code SIMULATOR");
        ASSERT_NE(link, std::string::npos) << file << "\n" << dump;
        EXPECT_NE(Find(lines, "RESOURCE1:0 error(s)", link), std::string::npos) << dump;
        EXPECT_EQ(Find(lines, "Configuration and link of the code SIMULATOR", link + 1), std::string::npos)
            << dump;
        EXPECT_TRUE(fs::exists(res1 + "/" + file)) << file;
        resource = res1;
        EXPECT_EQ(Tov_DoesResourceNeedRecompilation(nullptr, resource), 0) << file;
    }
}

TEST_F(BuildRoadTest, ADataFileThatCannotBeWrittenEndsItsResourceWithAnError) {
    {
        RecordingObserver owner;
        Build(owner);
    }
    // A folder stands where the header of Resource1 goes: the next build,
    // after a block's source changed, cannot write it, whoever runs it.
    fs::remove(res1 + "/Header.rws");
    fs::create_directory(res1 + "/Header.rws");
    const fs::file_time_type written = fs::last_write_time(res1 + "/COUNTER.rws");
    fs::last_write_time(res1 + "/COUNTER.stf", written + std::chrono::nanoseconds(1));
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);
    const size_t summary = Find(lines, "RESOURCE1:");
    ASSERT_NE(summary, std::string::npos) << dump;
    EXPECT_EQ(lines[summary].number, kLineSummary);
    EXPECT_EQ(lines[summary].text.find("0 error"), std::string::npos) << dump;
    EXPECT_NE(Find(lines, "Header.rws"), std::string::npos) << dump;
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_GT(Tov_PackedErrors(owner.Ends()[0].counts), 0);
}

// A link that fails keeps what compiled: the next build compiles only what
// changed since, and links again. Resource1's room for constants and
// temporaries is made small, so that Aux with many constants of its own
// stops the link; mended, Aux alone is compiled again.
TEST_F(BuildRoadTest, AfterAFailedLinkOnlyTheMendedPouIsCompiledAndTheResourceLinkedAgain) {
    project.Run("UPDATE \"Target\" SET \"SM\" = 256 WHERE \"Name\" = 'SIMULATOR'");
    std::string many = "PROGRAM Aux\n";
    for (int k = 0; k < 200; ++k) many += "Ticks := Ticks + " + std::to_string(1000 + k) + ";\n";
    Source(res1, "AUX", many + "END_PROGRAM\n");
    constexpr int32_t kTemporaryAreaTooLarge = 24;
    const auto mend = [&](const std::string& text) {
        Source(res1, "AUX", text);
        const fs::file_time_type written = fs::last_write_time(res1 + "/AUX.rws");
        fs::last_write_time(res1 + "/AUX.stf", written + std::chrono::nanoseconds(1));
    };
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN", "AUX", "WATCH"}))
            << Dump(lines);
        ASSERT_NE(FindMessage(lines, kLinkerModule, kTemporaryAreaTooLarge), std::string::npos)
            << Dump(lines);
        EXPECT_NE(Find(lines, "RESOURCE1:1 error(s)"), std::string::npos) << Dump(lines);
    }
    {
        // Nothing changed: nothing is compiled, and the link fails again.
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_TRUE(Compiled(lines).empty()) << Dump(lines);
        EXPECT_NE(FindMessage(lines, kLinkerModule, kTemporaryAreaTooLarge), std::string::npos)
            << Dump(lines);
    }
    mend("PROGRAM Aux\nTicks := Ticks + 1;\nEND_PROGRAM\n");
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"AUX"})) << Dump(lines);
        EXPECT_EQ(FindMessage(lines, kLinkerModule, kTemporaryAreaTooLarge), std::string::npos)
            << Dump(lines);
        EXPECT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
        EXPECT_TRUE(fs::exists(res1 + "/Resource1_Pou_AUX.xws")) << Listing(res1);
    }
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_TRUE(Compiled(lines).empty()) << Dump(lines);
        EXPECT_EQ(Count(lines, kLineResource), 2u) << Dump(lines);
    }
}

// A link that fails after one that succeeded leaves the POU modules of the
// earlier build, newer than every source: the resource is linked again all
// the same, and its failure is reported again rather than "up to date".
TEST_F(BuildRoadTest, AResourceWhoseLinkFailedIsNotUpToDateThoughItsModulesAreNewer) {
    {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        ASSERT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
    }
    // The room shrinks as a change of the target's definition makes it; the
    // database marks the resource to link again.
    project.Run("UPDATE \"Target\" SET \"SM\" = 8 WHERE \"Name\" = 'SIMULATOR'");
    std::ofstream(res1 + "/Compile.ics", std::ios::binary) << "TO RELINK\r\n";
    constexpr int32_t kTemporaryAreaTooLarge = 24;
    for (int build = 0; build < 2; ++build) {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        EXPECT_TRUE(Compiled(lines).empty()) << Dump(lines);
        EXPECT_NE(FindMessage(lines, kLinkerModule, kTemporaryAreaTooLarge), std::string::npos)
            << "build " << build << "\n" << Dump(lines);
        ASSERT_EQ(owner.Ends().size(), 1u);
        EXPECT_GT(Tov_PackedErrors(owner.Ends()[0].counts), 0) << Dump(lines);
    }
}

// The simulator target as installed gives a resource room for the constants
// of a library used whole: a program of 1,000 string constants of its own
// (some 10 KB) links.
TEST_F(BuildRoadTest, TheInstalledSimulatorHoldsTheConstantsOfALargeResource) {
    constexpr int32_t kString = 6;
    project.AddVariable("Text", 1, kGlobal, kString);
    std::string many = "PROGRAM Aux\n";
    for (int k = 0; k < 1000; ++k) many += "Text := 'constant " + std::to_string(k) + "';\n";
    Source(res1, "AUX", many + "END_PROGRAM\n");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    EXPECT_EQ(FindMessage(lines, kLinkerModule, 24), std::string::npos) << Dump(lines);
    EXPECT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);
    EXPECT_TRUE(fs::exists(res1 + "/Resource1_Pou_AUX.xws")) << Listing(res1);
}

// A local variable named like a POU of its resource is an error named with
// the resource, the variable and its POU; the build still compiles every
// POU and lists their errors (here one of the other resource), and the
// resource of the variable is not linked.
TEST_F(BuildRoadTest, ALocalVariableNamedLikeAPouIsNamedWithItsPouAndTheOtherPousAreStillBuilt) {
    const int32_t probe = project.AddPou(1, "Probe", kProgram, kSt, 4);
    project.AddVariable("Aux", probe, kLocal, kDint, kInternal);
    Source(res1, "PROBE", "PROGRAM Probe\nAux := 1;\nEND_PROGRAM\n");
    Source(res2, "WATCH", "PROGRAM Watch\nN := N + ;\nEND_PROGRAM\n");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);
    EXPECT_NE(Find(lines, "In the resource Resource1, the variable Aux of the POU Probe has the name of a POU"),
              std::string::npos)
        << dump;
    EXPECT_EQ(Find(lines, "Could not find the error"), std::string::npos) << dump;
    EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN", "AUX", "PROBE", "WATCH"})) << dump;
    EXPECT_NE(Find(lines, "WATCH:1 error(s)"), std::string::npos) << dump;
    EXPECT_EQ(Find(lines, "Configuration and link of the code SIMULATOR"), std::string::npos) << dump;
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_GE(Tov_PackedErrors(owner.Ends()[0].counts), 2) << dump;
}

// A message names the line of the body as the editor shows it: the first
// line of the source file (the POU's heading, which the editor hides) is
// not counted, for ST as for IL (whose language mark is hidden as well).
TEST_F(BuildRoadTest, AMessageNamesTheLineOfTheBodyAsTheEditorShowsIt) {
    struct Case {
        const char* name;
        int32_t language;
        const char* source;
        const char* position;  // the end of the position: ",<line>:"
    };
    const Case cases[] = {
        {"Lines", kSt, "PROGRAM Probe\nTally := 1;\n\nTally := Tally +;\nEND_PROGRAM\n", ",3:"},
        {"LinesIl", 3, "PROGRAM LinesIl\n#info= IL\nLD Tally\nADD 1\nST Nowhere\n#end_info\nEND_PROGRAM\n", ",3:"},
    };
    for (const Case& c : cases) {
        const int32_t pou = project.AddPou(1, c.name, kProgram, c.language, 4);
        project.AddVariable("Tally", pou, kLocal, kDint, kInternal);
        Source(res1, plat::text::ToUpperAscii(c.name), c.source);
    }
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const Tov_OutputLine& line : lines)
            if (line.kind == TOV_LINE_ERROR && line.text.find(":" + plat::text::ToUpperAscii(c.name) + ":") != std::string::npos)
                found = found || line.text.find(c.position) != std::string::npos;
        EXPECT_TRUE(found) << dump;
    }
}

// A project named by a relative path with a folder part ("Projects/P1")
// finds its POU sources: the path is resolved once.
TEST_F(BuildRoadTest, AProjectGivenByARelativePathFindsItsSources) {
    const fs::path full(project_);
    const std::string relative = (full.parent_path().filename() / full.filename()).string();
    const fs::path before = fs::current_path();
    fs::current_path(full.parent_path().parent_path());
    RecordingObserver owner;
    EXPECT_EQ(Tov_BuildProjectThread(&owner, relative.c_str(), 0, 0), 1);
    EXPECT_TRUE(owner.WaitEnd(std::chrono::seconds(120)));
    EXPECT_TRUE(WaitWorkersEnded());
    Tov_ClearResourceQueue();
    fs::current_path(before);
    const std::vector<Tov_OutputLine> lines = owner.Lines();
    const std::string dump = Dump(lines);
    EXPECT_EQ(Find(lines, "cannot be opened"), std::string::npos) << dump;
    EXPECT_EQ(Compiled(lines), (std::vector<std::string>{"COUNTER", "MAIN", "AUX", "WATCH"})) << dump;
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 0) << dump;
}

}  // namespace build_road_test

namespace build_road_test {

// The sample project as installed, with the operator table that the
// installation puts beside the programs for its FBD program.
class SampleBuildTest : public DDI_Fixture {
protected:
    SampleBuildTest() {
        Tov_SetMessageFilePath(kMessageFile);
        fs::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat",
                      fs::path(install_.Folder(10)) / "PyxOperators.dat");
        const fs::path prj =
            fs::path(ruk_test::InstalledTemplate("prjmonoresource")).parent_path().parent_path().parent_path();
        fs::copy(prj / "Sample", project_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        project.Run("UPDATE Project SET Name = 'P1'");
    }
    ~SampleBuildTest() override { Tov_ClearResourceQueue(); }
};

// Its initial values were written for the types as they are: the build
// finds none stale.
TEST_F(SampleBuildTest, TheShippedSampleBuildsWithoutAWarning) {
    RecordingObserver owner;
    ASSERT_EQ(Tov_BuildProjectThread(&owner, project_.c_str(), 0, 0), 1);
    ASSERT_TRUE(owner.WaitEnd(std::chrono::seconds(120)));
    EXPECT_TRUE(WaitWorkersEnded());
    const auto ends = owner.Ends();
    ASSERT_EQ(ends.size(), 1u);
    std::string lines;
    for (const auto& line : owner.Lines()) lines += line.text + "\n";
    EXPECT_EQ(Tov_PackedErrors(ends[0].counts), 0) << lines;
    EXPECT_EQ(Tov_PackedWarnings(ends[0].counts), 0) << lines;
}

}  // namespace build_road_test

namespace build_road_test {

// The export after a build asked by a resource's properties (the export
// kind 2, a resource), through the import and export library bound by name.
struct ExportAfterBuild {
    const char* name;
    bool controller;  // Config1 on a controller with TIC code and no simulation code
};

void PrintTo(const ExportAfterBuild& c, std::ostream* out) { *out << c.name; }

// Config1 on a big-endian controller that has TIC code.
constexpr const char* kController =
    "INSERT INTO Target (RefTarget, Name, TargetDescription, CodeType, Model, SingleTextLine, IsVelmora3, Features, "
    "ByteOrder) VALUES (2, 'PLC2', 'Second controller', '', 1, 'Controller', 0, 'FeatureLReal=Yes', 1);"
    "INSERT INTO [Code for target] (RefTarget, RefTypeCode) VALUES (2, 1);"
    "UPDATE Configurations SET RefTarget = 2;";

class ExportAfterBuildTest : public SampleBuildTest, public ::testing::WithParamInterface<ExportAfterBuild> {
protected:
    using Text = const char*;
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A big-endian word of a package's fixed header part.
    static uint32_t Word(const std::string& bytes, size_t offset) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<uint8_t>(offset + i < bytes.size() ? bytes[offset + i] : 0);
        return value;
    }
    // The resource checksum the debug symbols module carries after
    // "RESOURCE=<name>," ("0x" and upper-case hexadecimal digits).
    static uint32_t SymbolsChecksum(const std::string& folder, const std::string& resource) {
        std::string module;
        for (const auto& file : fs::directory_iterator(folder))
            if (file.path().filename().string().find("_SymbolsDebug") != std::string::npos &&
                file.path().extension() == ".xtc")
                module = Bytes(file.path().string());
        const std::string key = "RESOURCE=" + resource + ",0x";
        const size_t at = module.find(key);
        EXPECT_NE(at, std::string::npos) << folder;
        return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(module.substr(at + key.size(), 8), nullptr, 16));
    }
};

// Only a resource that asks for it, built for a controller, is exported
// to "RUV.Pxf" in its folder, the checksum of its image as the package's
// resource checksum; the build says nothing about it. Read back into an
// empty project, the package gives the resource as it was. Simulator code
// is never exported.
TEST_P(ExportAfterBuildTest, AResourceBuiltForAControllerIsExportedToItsExchangeFile) {
    const ExportAfterBuild& c = GetParam();
    if (c.controller)
        project.Run(std::string(kController) +
                    "INSERT INTO [Code for resource] (RefResource, RefTypeCode) VALUES (1, 1), (2, 1);"
                    "UPDATE [Resource properties] SET SimulationCode = 0");
    // The installation's schemas where the build finds its program.
    for (const auto& schema : fs::directory_iterator(TOV_TEST_SCHEMA_DIR))
        if (schema.path().extension() == ".xsd")
            fs::copy_file(schema.path(), fs::path(env_.Path("Install/Bin")) / schema.path().filename(),
                          fs::copy_options::overwrite_existing);
    // Res1 asks for the export of the resource; Res2 asks for none.
    project.Run("UPDATE [Resource properties] SET EmbedSource = 1, TypeEmbedSource = 2 WHERE RefResource = 1");
    RecordingObserver owner;
    const uint32_t counts = Tov_BuildProject(&owner, project_.c_str(), 0);
    std::string lines;
    for (const auto& line : owner.Lines()) lines += line.text + "\n";
    ASSERT_EQ(Tov_PackedErrors(counts), 0) << lines;
    EXPECT_EQ(lines.find("xport"), std::string::npos) << lines;
    const std::string res1 = project_ + "/Config1/Res1", ruv = res1 + "/RUV.Pxf";
    EXPECT_FALSE(fs::exists(project_ + "/Config1/Res2/RUV.Pxf"));
    if (!c.controller) {
        EXPECT_FALSE(fs::exists(ruv));
        return;
    }
    ASSERT_TRUE(fs::exists(ruv)) << lines;

    // The fixed header part, big-endian as the target's byte order asks,
    // then the path text and the module name.
    const std::string package = Bytes(ruv);
    ASSERT_GT(package.size(), 64u);
    EXPECT_EQ(std::string(package.c_str()), "PLC2");
    EXPECT_EQ(Word(package, 16), 4u);
    EXPECT_EQ(Word(package, 20), SymbolsChecksum(res1, "Res1"));
    EXPECT_EQ(Word(package, 28), 1u);
    EXPECT_EQ(Word(package, 60), 1u);
    EXPECT_EQ(std::string(package.c_str() + 64), "P1\\CONFIG1\\RES1");
    EXPECT_EQ(std::string(package.c_str() + 64 + 16), "RUV_MODULE");

    const auto jal = plat::modules::Module::Load("Jal");
    ASSERT_NE(jal, nullptr);
    EXPECT_EQ(jal->Entry<int32_t (*)(Text)>("Jal_GetIsPXFImportFile")(ruv.c_str()), 1);
    // An empty project on the same controller whose resource has the name
    // of the exported one.
    const std::string target = install_.MakeProject("Projects/Empty");
    ruk_test::ServerTestInstall::Execute(target + "/PrjLibrary.mdb",
                                         std::string(kController) + "UPDATE Resources SET Name = 'Res1'");
    fs::create_directories(target + "/Config1/Res1");
    const std::string bin = TOV_TEST_SCHEMA_DIR;
    using InfoFn = int32_t (*)(Text, Text, Text, void*);
    using ImportResourceFn = int32_t (*)(Text, Text, Text, void*, Text, Text, long*, int32_t, int32_t, intptr_t,
                                         Text, void*, void*, void*);
    ASSERT_EQ(jal->Entry<InfoFn>("Jal_GetXMLImportInfoFile")(ruv.c_str(), target.c_str(), bin.c_str(), nullptr), 1);
    // The document is named as the build names the resource: by its
    // project path, in upper case.
    long written = 0;
    ASSERT_EQ(jal->Entry<ImportResourceFn>("Jal_ImportXMLResource")("CONFIG1.RES1.xml", target.c_str(), bin.c_str(),
                                                                     nullptr, "Config1", "Res1", &written, 0, 1, 0,
                                                                     nullptr, nullptr, nullptr, nullptr),
              1);
    auto source = ConnectedServer();
    auto imported = Server(0);
    ASSERT_EQ(imported->DsConnect(target, 1, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(quenxml_test::ResourceRows(*source->GetDatabase(), 1),
              quenxml_test::ResourceRows(*imported->GetDatabase(), static_cast<int32_t>(written)));
    auto sorted = [](std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(sorted(quenxml_test::Normalised(*source->GetDatabase(), 1)),
              sorted(quenxml_test::Normalised(*imported->GetDatabase(), static_cast<int32_t>(written))));
    EXPECT_EQ(Bytes(res1 + "/Counter.stf"), Bytes(target + "/Config1/Res1/Counter.stf"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportAfterBuildTest,
                         ::testing::Values(ExportAfterBuild{"controller", true}, ExportAfterBuild{"simulator", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace build_road_test
