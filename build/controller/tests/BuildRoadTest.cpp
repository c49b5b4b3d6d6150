// A sample project built end to end on the build's worker thread: two
// resources of ST programs and a function block, from the project database
// through the symbol tables, the POU compiles, the configuration data files,
// the link and the image's modules, then built again (nothing to do), after one block's source
// changed (that block and its users only), and with a data file that cannot
// be written.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "build/controller/tests/ControllerTestSupport.h"
#include "build/dbinterface/tests/DDI_Fixture.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "shared/symbols/SymbolFile.h"

namespace build_road_test {

namespace fs = std::filesystem;
using namespace controller_test;

constexpr int32_t kBool = 1, kDint = 3;
constexpr int32_t kProgram = 1, kBlock = 3, kSt = 2;
constexpr int32_t kGlobal = 1, kLocal = 2;
constexpr int32_t kParameterInput = 1, kParameterOutput = 3;
constexpr int32_t kInternal = 3, kInstance = 2;
// Lines of the build: a POU compiled, the code kind's compile, a resource
// up to date, the link of a code kind, the summary.
constexpr int32_t kLinePou = 0, kLineCodeKind = 1, kLineSummary = 2, kLineResource = 6;
// The linker's message: no image generator.
constexpr int32_t kLinkerModule = 1, kNoImageGenerator = 63;

class BuildRoadTest : public DDI_Fixture {
protected:
    BuildRoadTest() {
        Tov_SetMessageFilePath(kMessageFile);
        EXPECT_TRUE(Open());
        const auto* configuration = ddi.GetConfigurationList().GetAt<Ruk_CTConfiguration>(0);
        const int32_t configurationRef = configuration->m_RefConfiguration;
        configFolder = project_ + "/" + configuration->m_Name;
        ddi.Disconnect();
        const int32_t resource2 = project.AddResource(configurationRef, "Resource2", 2);
        project.Run("INSERT INTO \"Resource properties\" (RefResource) VALUES (" +
                    std::to_string(resource2) + ")");
        res1 = configFolder + "/Resource1";
        res2 = configFolder + "/Resource2";
        fs::create_directories(res1);
        fs::create_directories(res2);

        // Resource1: a block that sums its input, a program with an
        // instance of it, a program that does not use it.
        project.AddVariable("Level", 1, kGlobal, kDint);
        const int32_t counter = project.AddPou(1, "Counter", kBlock, kSt, 1);
        project.AddParameter(counter, "Step", kDint, kParameterInput, 1);
        project.AddParameter(counter, "Total", kDint, kParameterOutput, 2);
        Source(res1, "COUNTER", "FUNCTION_BLOCK Counter\nTotal := Total + Step;\nEND_FUNCTION_BLOCK\n");
        const int32_t main = project.AddPou(1, "Main", kProgram, kSt, 2);
        project.AddVariable("C1", main, kLocal, counter, kInternal, kInstance);
        Source(res1, "MAIN", "PROGRAM Main\nC1(Step := 2);\nLevel := C1.Total;\nEND_PROGRAM\n");
        const int32_t aux = project.AddPou(1, "Aux", kProgram, kSt, 3);
        project.AddVariable("Ticks", aux, kLocal, kDint, kInternal);
        Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 1;\nEND_PROGRAM\n");
        // Resource2: one program.
        const int32_t watch = project.AddPou(resource2, "Watch", kProgram, kSt, 1);
        project.AddVariable("N", watch, kLocal, kDint, kInternal);
        project.AddVariable("High", watch, kLocal, kBool, kInternal);
        Source(res2, "WATCH", "PROGRAM Watch\nN := N + 1;\nHigh := N > 10;\nEND_PROGRAM\n");
    }
    ~BuildRoadTest() override { Tov_ClearResourceQueue(); }

    static void Source(const std::string& folder, const std::string& pou,
                       const std::string& text) {
        std::ofstream(folder + "/" + pou + ".stf", std::ios::binary) << text;
    }

    // One threaded project build to its end; its lines.
    std::vector<Tov_OutputLine> Build(RecordingObserver& owner, int32_t rebuild = 0) {
        EXPECT_EQ(Tov_BuildProjectThread(&owner, project_.c_str(), 0, rebuild), 1);
        EXPECT_TRUE(owner.WaitEnd(std::chrono::seconds(120)));
        EXPECT_TRUE(WaitWorkersEnded());
        Tov_ClearResourceQueue();
        return owner.Lines();
    }

    // The texts of the POU lines (the POUs compiled), in order.
    static std::vector<std::string> Compiled(const std::vector<Tov_OutputLine>& lines) {
        std::vector<std::string> names;
        for (const auto& line : lines)
            if (line.number == kLinePou && line.module == 3 && line.kind == TOV_KIND_MESSAGE) {
                // "...:<POU>" and the end of the line.
                std::string name = line.text.substr(line.text.find_last_of(':') + 1);
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                    name.pop_back();
                names.push_back(name);
            }
        return names;
    }
    static std::string Dump(const std::vector<Tov_OutputLine>& lines) {
        std::string text;
        for (const auto& line : lines)
            text += std::to_string(line.module) + ":" + std::to_string(line.number) + " " +
                    line.text + "\n";
        return text;
    }
    static size_t Find(const std::vector<Tov_OutputLine>& lines, const std::string& text,
                       size_t from = 0) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return i;
        return std::string::npos;
    }
    static size_t FindMessage(const std::vector<Tov_OutputLine>& lines, int32_t module,
                              int32_t number, size_t from = 0) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].module == module && lines[i].number == number) return i;
        return std::string::npos;
    }
    static size_t Count(const std::vector<Tov_OutputLine>& lines, int32_t number) {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.module == 3 && l.number == number;
        }));
    }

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
    static std::string Listing(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(folder))
            names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& n : names) text += n + " ";
        return text;
    }

    std::string configFolder, res1, res2;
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
    // The network configuration is not built yet: the project's one error.
    EXPECT_NE(Find(lines, "network configuration is not built yet"), std::string::npos) << dump;
    EXPECT_EQ(lines.back().number, kLineSummary);
    EXPECT_NE(lines.back().text.find("P1:1 error(s), 0 warning(s)"), std::string::npos) << dump;
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 1) << dump;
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
        // Both resources are built; the network configuration is not built
        // yet and counts its one error.
        for (const char* resource : {"RESOURCE1:0 error(s)", "RESOURCE2:0 error(s)"})
            EXPECT_NE(Find(lines, resource), std::string::npos) << Dump(lines);
        EXPECT_NE(Find(lines, "network configuration is not built yet"), std::string::npos)
            << Dump(lines);
        EXPECT_NE(lines.back().text.find("P1:1 error(s)"), std::string::npos) << Dump(lines);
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

}  // namespace build_road_test
