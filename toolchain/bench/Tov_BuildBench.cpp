// Build controller benchmark: a generated project of ST POUs of 50 lines
// each (function blocks and programs with instances of a few blocks, shared
// among two resources, or one for each thousand POUs in larger projects),
// built whole, and built again after one function block's source changed
// (only it and its users are compiled again).
// Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Tov_build_bench --benchmark_counters_tabular=true
// Each case reports what it measured: "pous" the POUs compiled in one
// iteration, "errors" the error count of the build, "peak_MB" the largest
// resident size of the process while it built.
//   BuildProject/...  the exported synchronous project build
//                     (Tov_BuildProject); the label names the step it
//                     stopped at when a step of the build is still missing.
//                     The second argument is where the project lives: 0 in
//                     $VELMORA_BENCH_DIR, 1 on an ordinary disk.
//   BuildProcess/...  a whole build in a process of its own (this program
//                     started again with "--build"), from its start to its
//                     end; "lines_per_s" counts the ST lines of the project.
//   BuildLibraryProcess/...  the same for 138 (and 552) small POUs in the style of a
//                     utility library (16 lines each) in one resource.
//   BuildProjectAfterFailedLink/...  the rebuilds of a project whose link
//                     fails (its target's room for constants and temporaries
//                     made too small): "change" 0 nothing changed, 1 one
//                     program changed, 2 one block changed; each compiles
//                     only what changed and links again (and fails again).
//   BuildOneResource/...  a whole build of a project whose POUs all lie in
//                     one resource of the simulator.
//   PouLoop/...       the POU pass of each resource as the resource build
//                     runs it (the up-to-date test, then _CompilePOUs with the
//                     build's own compiler) on a build object whose symbol
//                     tables are prepared here the way the symbol step fills
//                     them. The link is not run: the per-POU outputs it leaves
//                     are written outside the timing.
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm); those on
// an ordinary disk below $VELMORA_BENCH_DISK_DIR (default the folder
// "bench-projects" beside this program). $VELMORA_BENCH_POUS lists the
// project sizes, e.g. "1000,10000" (default 1000). Each project is made once
// per process and shared by the cases of its size and place. With
// $VELMORA_BENCH_KEEP_DIR the full, the rebuild and the process cases leave a
// copy of what they built.
// Instruction counts of the measured builds alone: every timed build runs in
// MeasuredBuild, e.g.
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredBuild*'
//         out-rel/bin/Tov_build_bench --benchmark_filter=... --benchmark_min_time=0
// (one command).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/folders/SharedObjects.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "toolchain/bench/Tov_HandWrittenLibrary.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/tests/GeneratedPous.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace gclb;
using namespace tov_generated;

// Two resources, and one more for each thousand POUs beyond two thousand:
// the shape of the project of every earlier measure (BuildOneResource puts
// them all in one).
constexpr int kPousPerResource = 1000;
int ResourcesFor(int count) { return std::max(2, (count + kPousPerResource - 1) / kPousPerResource); }
constexpr int32_t kStLanguage = 2;


// The installation the projects are made in, once for the process.
class Installation {
public:
    static Installation& Get() {
        static Installation installation;
        return installation;
    }
    std::string NewProject() {
        return install_.MakeProject("Projects/B" + std::to_string(++count_));
    }

private:
    Installation() { Tov_SetMessageFilePath(kMessageFile); }
    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    int count_ = 0;
};

// The folder of the projects on an ordinary disk.
std::string DiskFolder() {
    const char* folder = std::getenv("VELMORA_BENCH_DISK_DIR");
    return folder && *folder ? folder : plat::paths::ModuleDir() + "/bench-projects";
}

// A project made in the installation, moved to the ordinary disk when
// `onDisk`.
std::string ProjectFolder(bool onDisk) {
    const std::string made = Installation::Get().NewProject();
    if (!onDisk) return made;
    const std::string folder =
        DiskFolder() + "/P" + std::to_string(::getpid()) + "-" + fs::path(made).filename().string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(made, folder, fs::copy_options::recursive);
    fs::remove_all(made);
    return folder;
}

// ------------------------------------------------- a utility library

// The small POUs of a utility library, 16 lines each, in four kinds by
// turn: math and bit functions (DINT and DWORD results, inputs IN1 and
// IN2), a timer
// block (TIME locals counting cycles of 10 ms, a BOOL output Q) and a text
// block (STRING locals, the INT length). Every name is the POU's number with its kind.
constexpr int kLibraryLines = 16;
enum class LibraryKind { Math, Bits, Timer, Text };
LibraryKind KindOf(const Pou& pou) { return static_cast<LibraryKind>(std::stoi(pou.name.substr(4)) % 4); }

std::vector<Pou> MakeLibraryPous(int count) {
    static const char* const kPrefix[] = {"MTH_", "BIT_", "TMR_", "TXT_"};
    std::vector<Pou> pous;
    for (int i = 0; i < count; ++i) {
        pous.push_back(Pou{kPrefix[i % 4] + std::to_string(i), 0, i % 4 >= 2, {}});
    }
    return pous;
}

std::string LibrarySource(const Pou& pou) {
    const std::string& n = pou.name;
    std::vector<std::string> body;
    switch (KindOf(pou)) {
        case LibraryKind::Math:
            body = {"(* scaled mean of two values, limited *)", "A := IN1 * 3 + IN2;", "B := (IN1 - IN2) / 2;",
                    "IF B < 0 THEN B := 0 - B; END_IF;", "C := MOD(A, 1000) + B;", "IF C > 32767 THEN",
                    "    C := 32767;", "ELSIF C < 0 THEN", "    C := 0;", "END_IF;",
                    "A := C * C / (ABS(B) + 1);", "C := (A + C) / 2;", "B := MAX(A, C);",
                    n + " := B + MIN(IN1, IN2);"};
            break;
        case LibraryKind::Bits:
            body = {"(* a shifted and rotated mix of two words *)", "A := SHL(IN1, 4);", "B := SHR(IN2, 2);",
                    "C := ROL(A, 3);", "IF A > B THEN", "    C := ROR(C, 1);", "ELSE", "    C := ROL(B, 7);",
                    "END_IF;", "A := SHR(C, 16);", "B := SHL(C, 16);", "C := ROL(A, 8);", "B := ROL(B, 1);",
                    n + " := ROR(B, 8);"};
            break;
        case LibraryKind::Timer:
            body = {"(* on-delay by cycles of 10 ms *)", "IF IN THEN", "    IF ET < PT THEN",
                    "        ET := ET + T#10ms;", "    END_IF;", "ELSE", "    ET := T#0s;", "END_IF;",
                    "Q := IN AND (ET >= PT);", "IF Q AND NOT LAST THEN", "    COUNT := COUNT + 1;", "END_IF;",
                    "IF COUNT > 1000 THEN COUNT := 0; END_IF;", "LAST := Q;"};
            break;
        case LibraryKind::Text:
            body = {"(* a framed, cut message *)", "TXT := CONCAT('<', MSG);", "TXT := CONCAT(TXT, '>');",
                    "LENGTH := LEN(TXT);", "IF LENGTH > 20 THEN", "    TXT := LEFT(TXT, 20);",
                    "    LENGTH := 20;", "END_IF;", "IF LENGTH = 2 THEN", "    TXT := '<empty>';", "END_IF;",
                    "FIRST := LEFT(TXT, 1);", "LAST := RIGHT(TXT, 1);",
                    "TXT := CONCAT(FIRST, TXT);"};
            break;
    }
    const char* keyword = pou.block ? "FUNCTION_BLOCK" : "FUNCTION";
    std::string text = std::string(keyword) + " " + n + "\n";
    for (const std::string& line : body) text += line + "\n";
    return text + "END_" + keyword + "\n";
}

// The rows of the library's POUs: each function's inputs and locals, each
// block's parameters and locals.
void AddLibraryToProject(const DDI_Sql& sql, const std::vector<Pou>& pous, int32_t resource,
                         const std::function<std::string(const Pou&)>& sourcePath) {
    constexpr int32_t kFunctionType = 2, kBlockType = 3, kLocalScope = 2, kInput = 1, kOutput = 3;
    constexpr int32_t kBool = 1, kDint = 3, kTime = 5, kString = 6, kInt = 7, kDword = 17;
    int32_t order = 0;
    for (const Pou& pou : pous) {
        const int32_t ref = sql.AddPou(resource, pou.name, pou.block ? kBlockType : kFunctionType, kStLanguage,
                                       ++order, 0, "", 0, 4, KindOf(pou) == LibraryKind::Bits ? kDword : kDint);
        auto locals = [&](std::initializer_list<std::pair<const char*, int32_t>> names) {
            for (const auto& [name, type] : names) sql.AddVariable(name, ref, kLocalScope, type);
        };
        switch (KindOf(pou)) {
            case LibraryKind::Math:
            case LibraryKind::Bits: {
                const int32_t type = KindOf(pou) == LibraryKind::Math ? kDint : kDword;
                sql.AddParameter(ref, "IN1", type, kInput, 1);
                sql.AddParameter(ref, "IN2", type, kInput, 2);
                sql.AddParameter(ref, pou.name, type, kOutput, 3);  // the result
                locals({{"A", type}, {"B", type}, {"C", type}});
                break;
            }
            case LibraryKind::Timer:
                sql.AddParameter(ref, "IN", kBool, kInput, 1);
                sql.AddParameter(ref, "PT", kTime, kInput, 2);
                sql.AddParameter(ref, "Q", kBool, kOutput, 3);
                sql.AddParameter(ref, "ET", kTime, kOutput, 4);
                locals({{"LAST", kBool}, {"COUNT", kDint}});
                break;
            case LibraryKind::Text:
                sql.AddParameter(ref, "MSG", kString, kInput, 1);
                sql.AddParameter(ref, "TXT", kString, kOutput, 2);
                sql.AddParameter(ref, "LENGTH", kInt, kOutput, 3);  // as LEN gives
                locals({{"FIRST", kString}, {"LAST", kString}});
                break;
        }
        std::ofstream(sourcePath(pou)) << LibrarySource(pou);
    }
}

// ------------------------------------------ a hand-written utility library

// `copies` times the hand-written library, each copy's POUs named with the
// copy's number ("LIM_SCALE_3"; the name also in the body, where a function
// takes its result).
std::string CopyName(const char* name, int copy) {
    return std::string(name) + "_" + std::to_string(copy);
}

std::vector<Pou> MakeHandWrittenPous(int copies) {
    std::vector<Pou> pous;
    for (int copy = 0; copy < copies; ++copy)
        for (const tov_handwritten::LibraryPou& pou : tov_handwritten::Library())
            pous.push_back(Pou{CopyName(pou.name, copy), 0, pou.block, {}});
    return pous;
}

std::string HandWrittenSource(const tov_handwritten::LibraryPou& pou, const std::string& name) {
    std::string body = pou.body;
    for (size_t at = body.find(pou.name); at != std::string::npos;
         at = body.find(pou.name, at + name.size()))
        body.replace(at, std::string(pou.name).size(), name);
    const char* keyword = pou.block ? "FUNCTION_BLOCK" : "FUNCTION";
    return std::string(keyword) + " " + name + "\n" + body + "END_" + keyword + "\n";
}

void AddHandWrittenToProject(const DDI_Sql& sql, int copies, int32_t resource,
                             const std::function<std::string(const Pou&)>& sourcePath) {
    constexpr int32_t kFunctionType = 2, kBlockType = 3, kLocalScope = 2, kInput = 1, kOutput = 3;
    const std::map<std::string, int32_t> types = {{"BOOL", 1},   {"DINT", 3}, {"TIME", 5},
                                                  {"STRING", 6}, {"INT", 7},  {"DWORD", 17}};
    int32_t order = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (const tov_handwritten::LibraryPou& pou : tov_handwritten::Library()) {
            const std::string name = CopyName(pou.name, copy);
            const int32_t result = pou.resultType ? types.at(pou.resultType) : types.at("DINT");
            const int32_t ref = sql.AddPou(resource, name, pou.block ? kBlockType : kFunctionType,
                                           kStLanguage, ++order, 0, "", 0, 4, result);
            int32_t parameter = 0;
            for (const tov_handwritten::Declaration& d : pou.declarations) {
                const int32_t type = types.at(d.type);
                if (d.where == tov_handwritten::Declaration::Local)
                    sql.AddVariable(d.name, ref, kLocalScope, type);
                else
                    sql.AddParameter(
                        ref, d.name, type,
                        d.where == tov_handwritten::Declaration::Input ? kInput : kOutput,
                        ++parameter);
            }
            if (!pou.block)
                sql.AddParameter(ref, name, result, kOutput, ++parameter);  // the result
            std::ofstream(sourcePath(Pou{name, 0, pou.block, {}})) << HandWrittenSource(pou, name);
        }
    }
}

// A project from the template (Config1, Resource1) with Resource2 added,
// the POUs in its database with their sources in the resource folders and
// the globals of each resource; removed with the object.
class Project {
public:
    // `resourceCount` 0: as ResourcesFor gives; `library`: the POUs of a
    // utility library in one resource.
    // `handWritten`: `count` copies of the hand-written library in one resource.
    explicit Project(int count, bool onDisk = false, int resourceCount = 0, bool library = false,
                     bool handWritten = false)
        : folder_(ProjectFolder(onDisk)),
          pous_(handWritten ? MakeHandWrittenPous(count)
                : library   ? MakeLibraryPous(count)
                            : MakePous(count, resourceCount ? resourceCount : ResourcesFor(count))),
          resourceCount_(library || handWritten ? 1
                         : resourceCount        ? resourceCount
                                                : ResourcesFor(count)) {
        DDI_Sql sql(folder_ + "/PrjLibrary.mdb");
        sql.BeginBatch();
        std::vector<int32_t> resources{1};
        for (int r = 1; r < resourceCount_; ++r) {
            resources.push_back(sql.AddResource(1, ResourceName(r), r + 1));
            sql.Run("INSERT INTO \"Resource properties\" (RefResource) VALUES (" +
                    std::to_string(resources.back()) + ")");
        }
        for (int r = 0; r < resourceCount_; ++r) fs::create_directories(ResourceFolder(r));
        const auto source = [&](const Pou& pou) { return SourcePath(pou); };
        if (handWritten)
            AddHandWrittenToProject(sql, count, resources.front(), source);
        else if (library)
            AddLibraryToProject(sql, pous_, resources.front(), source);
        else
            AddToProject(sql, pous_, resources, source);
        sql.EndBatch();
    }
    ~Project() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    const std::string& Folder() const { return folder_; }
    const std::vector<Pou>& Pous() const { return pous_; }
    int Resources() const { return resourceCount_; }
    static std::string ResourceName(int r) { return "Resource" + std::to_string(r + 1); }
    std::string ResourceFolder(int r) const { return folder_ + "/Config1/" + ResourceName(r); }
    std::string SourcePath(const Pou& pou) const {
        return ResourceFolder(pou.resource) + "/" + pou.name + ".stf";
    }

    // The block whose source the rebuild cases change: the first of the
    // first resource, used by programs and by the second block.
    const Pou& ChangedBlock() const { return pous_.front(); }
    // The program the rebuild cases change: the last of the first resource.
    const Pou& ChangedProgram() const {
        const Pou* last = &pous_.front();
        for (const Pou& pou : pous_)
            if (pou.resource == 0 && !pou.block) last = &pou;
        return *last;
    }
    // The room of the simulator target for constants and temporaries.
    void SetTargetRoom(int64_t bytes) const {
        DDI_Sql(folder_ + "/PrjLibrary.mdb")
            .Run("UPDATE \"Target\" SET \"SM\" = " + std::to_string(bytes) +
                 " WHERE \"Name\" = 'SIMULATOR'");
    }
    void Touch(const Pou& pou) const {
        fs::last_write_time(SourcePath(pou), fs::file_time_type::clock::now());
    }

    // Removes everything the builds left in the resource folders.
    void Clean() const {
        for (int r = 0; r < resourceCount_; ++r)
            for (const auto& file : fs::directory_iterator(ResourceFolder(r)))
                if (file.path().extension() != ".stf") fs::remove_all(file.path());
    }

private:
    std::string folder_;
    std::vector<Pou> pous_;
    int resourceCount_;
};

// The owner of a build: counts the POU lines of the compiles (a line of
// its own with the POU's name) and keeps the first "not built yet" line;
// with $VELMORA_BENCH_SHOW_MESSAGES it shows the numbered messages.
class Counter : public Tov_IBuildObserver {
public:
    explicit Counter(const std::vector<Pou>& pous) {
        for (const Pou& pou : pous) names_.insert(pou.name);
    }
    void OnOutputLine(const Tov_OutputLine& line) override {
        if (line.number == 0 && line.kind == TOV_KIND_MESSAGE) {
            std::string text = line.text;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (names_.count(text.substr(text.rfind(':') + 1))) ++compiled;
        }
        if (line.number == kNotBuilt && stoppedAt.empty()) stoppedAt = line.text;
        if (line.number > 0 && std::getenv("VELMORA_BENCH_SHOW_MESSAGES")) std::fputs(line.text.c_str(), stderr);
    }
    void OnBuildEnd(uint32_t, uint32_t) override {}

    static constexpr int32_t kNotBuilt = 900;
    int64_t compiled = 0;
    std::string stoppedAt;

private:
    std::set<std::string> names_;
};

void Report(benchmark::State& state, int64_t compiled, int64_t errors, int64_t iterations) {
    state.counters["pous"] =
        benchmark::Counter(static_cast<double>(compiled) / static_cast<double>(iterations));
    state.counters["errors"] =
        benchmark::Counter(static_cast<double>(errors) / static_cast<double>(iterations));
}

// The largest resident size of the process since the last ResetPeak, in MB.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// ---------------------------------------------------------------- export

// One synchronous project build; adds what it compiled and its errors.
[[gnu::noinline]] uint32_t RunBuild(Counter& owner, const Project& project) {
    return Tov_BuildProject(&owner, project.Folder().c_str(), 0);
}
// A build measured (the one callgrind counts with --toggle-collect).
[[gnu::noinline]] uint32_t MeasuredBuild(Counter& owner, const Project& project) {
    return RunBuild(owner, project);
}
void BuildProject(const Project& project, int64_t& compiled, int64_t& errors,
                  std::string& stoppedAt, bool measured = true) {
    Counter owner(project.Pous());
    errors += Tov_PackedErrors(measured ? MeasuredBuild(owner, project) : RunBuild(owner, project));
    compiled += owner.compiled;
    if (stoppedAt.empty()) stoppedAt = owner.stoppedAt;
}

// The project of a size and place, made once for the process: making one
// takes minutes, and the benchmark library calls a case more than once
// (to find its iteration count, and once per repetition). Each case
// cleans it before its first build.
// Projects of a size, place and kind.
enum class Kind { Ordinary, FailingLink, OneResource, Library, HandWritten };
const Project& SharedProject(int64_t size, bool onDisk, Kind kind) {
    static std::map<std::tuple<int64_t, bool, Kind>, std::unique_ptr<Project>> projects;
    std::unique_ptr<Project>& project = projects[{size, onDisk, kind}];
    if (project) return *project;
    project =
        std::make_unique<Project>(static_cast<int>(size), onDisk, kind == Kind::OneResource ? 1 : 0,
                                  kind == Kind::Library, kind == Kind::HandWritten);
    // A room of 64 bytes holds the constants of no resource of the project.
    if (kind == Kind::FailingLink) project->SetTargetRoom(64);
    return *project;
}
const Project& SharedProject(const benchmark::State& state) {
    return SharedProject(state.range(0), state.range(1) != 0, Kind::Ordinary);
}

void LabelStop(benchmark::State& state, std::string stoppedAt) {
    while (!stoppedAt.empty() && (stoppedAt.back() == '\n' || stoppedAt.back() == '\r'))
        stoppedAt.pop_back();
    if (!stoppedAt.empty())
        state.SetLabel("stopped: " + stoppedAt.substr(stoppedAt.rfind("::") + 2));
}

// With $VELMORA_BENCH_KEEP_DIR, the configuration folder as the last build
// of a case left it is copied there (replacing an earlier copy), so that the
// files of two builds of the library can be compared: "pous<N>" after the
// rebuild case, "pous<N>-full" after the full build case, "pous<N>-process"
// after a build in a process of its own.
void KeepOutputs(const Project& project, const std::string& suffix = "") {
    const char* keep = std::getenv("VELMORA_BENCH_KEEP_DIR");
    if (!keep || !*keep) return;
    const fs::path target =
        fs::path(keep) / ("pous" + std::to_string(project.Pous().size()) + suffix);
    fs::remove_all(target);
    fs::create_directories(target);
    fs::copy(project.Folder() + "/Config1", target, fs::copy_options::recursive);
}

void BuildProjectFull(benchmark::State& state) {
    const Project& project = SharedProject(state);
    int64_t compiled = 0, errors = 0;
    std::string stoppedAt;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.Clean();
        ResetPeak();
        state.ResumeTiming();
        BuildProject(project, compiled, errors, stoppedAt);
        peak = std::max(peak, PeakMegabytes());
    }
    Report(state, compiled, errors, state.iterations());
    state.counters["peak_MB"] = peak;
    LabelStop(state, stoppedAt);
    KeepOutputs(project, "-full");
}

// Waits until the outputs of the first build are older than the span within
// which the build trusts no file by its times alone (a file that young may
// change again within one tick of the file system's clock and look the
// same), as they are when a user edits a block after a build: the builds
// measured are then the ones a user makes, not ones started within two
// seconds of the first.
void LetOutputsSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }

void BuildProjectOneBlockChanged(benchmark::State& state) {
    const Project& project = SharedProject(state);
    int64_t compiled = 0, errors = 0;
    std::string stoppedAt;
    project.Clean();
    BuildProject(project, compiled, errors, stoppedAt, false);
    LetOutputsSettle();
    compiled = errors = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.Touch(project.ChangedBlock());
        ResetPeak();
        state.ResumeTiming();
        BuildProject(project, compiled, errors, stoppedAt);
        peak = std::max(peak, PeakMegabytes());
    }
    Report(state, compiled, errors, state.iterations());
    state.counters["peak_MB"] = peak;
    LabelStop(state, stoppedAt);
    KeepOutputs(project);
}

// Rebuilds of a project whose link fails: the first build compiles every
// POU and fails to link; each measured build after it compiles what changed
// (state.range(1): 0 nothing, 1 one program, 2 one block and its users) and
// links again.
void BuildProjectAfterFailedLink(benchmark::State& state) {
    const Project& project = SharedProject(state.range(0), false, Kind::FailingLink);
    int64_t compiled = 0, errors = 0;
    std::string stoppedAt;
    project.Clean();
    BuildProject(project, compiled, errors, stoppedAt, false);
    state.counters["first_pous"] = static_cast<double>(compiled);
    state.counters["first_errors"] = static_cast<double>(errors);
    LetOutputsSettle();
    compiled = errors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(1) == 1) project.Touch(project.ChangedProgram());
        if (state.range(1) == 2) project.Touch(project.ChangedBlock());
        state.ResumeTiming();
        BuildProject(project, compiled, errors, stoppedAt);
    }
    Report(state, compiled, errors, state.iterations());
    LabelStop(state, stoppedAt);
}

// A whole build of a project of one resource.
void BuildOneResource(benchmark::State& state) {
    const Project& project = SharedProject(state.range(0), false, Kind::OneResource);
    int64_t compiled = 0, errors = 0;
    std::string stoppedAt;
    for (auto _ : state) {
        state.PauseTiming();
        project.Clean();
        state.ResumeTiming();
        BuildProject(project, compiled, errors, stoppedAt);
    }
    Report(state, compiled, errors, state.iterations());
    LabelStop(state, stoppedAt);
    KeepOutputs(project, "-one");
}

// ------------------------------------------------------- whole process

// The number of lines of the POUs' sources.
int64_t SourceLines(const Project& project) {
    int64_t lines = 0;
    for (const Pou& pou : project.Pous()) {
        std::ifstream in(project.SourcePath(pou));
        for (std::string line; std::getline(in, line);) ++lines;
    }
    return lines;
}

std::string g_program;  // this program, started again by BuildProcess

// A whole build of the project by a process of its own: this program with
// "--build <folder>"; its exit status is the build's error count (at most
// 255). The time runs from the start to the end of that process.
void BuildProcessOf(benchmark::State& state, const Project& project) {
    const int64_t lines = SourceLines(project);
    int64_t errors = 0;
    double childCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.Clean();
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(g_program.c_str(), g_program.c_str(), "--build", project.Folder().c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        state.PauseTiming();
        errors += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
        childCpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.ResumeTiming();
    }
    KeepOutputs(project, "-process");
    const double n = static_cast<double>(state.iterations());
    state.counters["errors"] = benchmark::Counter(static_cast<double>(errors) / n);
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines));
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines) * n, benchmark::Counter::kIsRate);
    state.counters["child_cpu_s"] = benchmark::Counter(childCpu / n);
}

void BuildProcess(benchmark::State& state) { BuildProcessOf(state, SharedProject(state)); }
// The same with the POUs of a utility library.
void BuildLibraryProcess(benchmark::State& state) {
    BuildProcessOf(state, SharedProject(state.range(0), state.range(1) != 0, Kind::Library));
}

// The same with copies of the hand-written library.
void BuildHandWrittenLibraryProcess(benchmark::State& state) {
    BuildProcessOf(state, SharedProject(state.range(0), false, Kind::HandWritten));
}

// The child of BuildProcess: one project build; exits with its errors.
int BuildOnly(const std::string& folder) {
    Tov_SetMessageFilePath(kMessageFile);
    Counter owner({});
    const uint32_t errors = Tov_PackedErrors(Tov_BuildProject(&owner, folder.c_str(), 0));
    return static_cast<int>(std::min<uint32_t>(errors, 255));
}

// -------------------------------------------------------------- POU loop

// The build object of one resource with its tables filled as the symbol
// step leaves them: the elementary types, the resource's globals, TRUE and
// FALSE, and each block with its instance layout (one DINT, VALUE). A POU's
// symbols are the instances of the blocks it uses.
class PouLoopBuild : public Tov_CBuild {
public:
    PouLoopBuild(const Project& project, int resource, Counter& owner) : Tov_CBuild(0) {
        m_pError = _NewErrorReporter().release();  // the build deletes it
        m_hOwnerWnd = &owner;
        m_CompileState.SetProjectPath(project.Folder());
        m_strConfigName = "Config1";
        m_strResourceName = Project::ResourceName(resource);
        m_strResourcePath = project.ResourceFolder(resource);
        simulator_->m_strName = DDI_SIMULATOR_TARGET;
        simulator_->m_lKind = 2;
        simulator_->m_lAddressSize = 4;
        simulator_->AddCodeKind(".rws", ".xws", DDI_CODE_TIC);
        m_pCompileRequest = std::make_unique<cls_gctr0cmd>();
        m_pCompileRequest->m_targetEntries.push_back(simulator_);
        m_pCurrentCode = simulator_.get();
        DeclareTypesAndGlobals();
        for (const Pou& pou : project.Pous()) {
            if (pou.resource != resource) continue;
            if (pou.block) DeclareBlock(pou.name);
            AddEntry(pou, project.ResourceFolder(resource));
        }
        m_Compiler.InitTables(m_strResourceName, &OutputSink(), m_pTypeTable.get(),
                              m_pGlobalTable.get(), m_pFunctionTable.get());
    }
    ~PouLoopBuild() override { m_Compiler.FreeTables(); }

    // The resource check's up-to-date test, then the pass; the names of the
    // POUs compiled.
    std::vector<std::string> Pass() {
        compiled_.clear();
        m_bResourceUpToDate = 1;
        _FindPousToCompile(&list_, nullptr, 0);
        Tov_PouList pass = list_;
        _CompilePOUs(&pass, nullptr, nullptr, nullptr);
        return compiled_;
    }

protected:
    int _PouPrepareResourceSymbols(const Tov_PouList&) override { return 0; }
    int _PouLoadSymbols(const DDI_CPouEntry& entry, std::set<std::string>* used) override {
        const std::vector<std::string>& blocks = uses_[entry.m_strName];
        for (size_t i = 0; i < blocks.size(); ++i) {
            cls_gclb0smb* type = m_pGlobalTable->FindByName(blocks[i]);
            cls_gclb0smb* s = DDI_CDbInterface::NewVariableSymbol(
                *m_pGlobalTable, OBJ_O, "I" + std::to_string(i), type, OBJ_O | STO_L, 0, 0, 0);
            s->SetNumber(m_pGlobalTable->GetCount());
            m_pGlobalTable->Add(s);
            if (used) used->insert(blocks[i]);
        }
        return m_nPouErrors;
    }
    void _RunPouCompiler(const std::vector<std::string>& instances, int32_t& errors,
                         int32_t& warnings) override {
        compiled_.push_back(m_pCompileRequest->m_strPouName);
        Tov_CBuild::_RunPouCompiler(instances, errors, warnings);
    }

private:
    void DeclareTypesAndGlobals() {
        cls_gctr0typ& types = *m_pTypeTable;
        types.FillTable1();
        for (const ElementaryType& t : ElementaryTypes())
            if (!types.FindByName(t.lookupName))
                types.DeclareSimpleType(t.code, t.lookupName, types.GetCount());
        for (int g = 0; g < kGlobals; ++g) Global(OBJ_V, "V" + std::to_string(g), T_DINT, nullptr);
        Global(OBJ_V, "FLAG", T_BOOL, nullptr);
        Global(OBJ_C, "TRUE", T_BOOL, "1");
        Global(OBJ_C, "FALSE", T_BOOL, "0");
    }
    void Global(uint32_t kind, const std::string& name, uint32_t type, const char* value) {
        cls_gclb0smb* s = m_pGlobalTable->NewSymbol(kind);
        s->SetCode(kind | STO_G | type);
        s->put_text(name);
        if (value) s->put_valeur(value);
        s->SetTypeSymbol(m_pTypeTable->FindByName(cls_gclb0smb::TypeName(type)));
        s->ComputeSize();
        s->SetNumber(m_pGlobalTable->GetCount());
        m_pGlobalTable->Add(s);
    }
    void DeclareBlock(const std::string& name) {
        cls_gclb0smb* layout = m_pTypeTable->NewSymbol(OBJ_S);
        layout->SetCode(OBJ_S | GEN_T | STO_G);
        layout->put_text(name);
        layout->SetNumber(m_pTypeTable->GetCount());
        m_pTypeTable->Add(layout);
        cls_gclb0smb* block = m_pGlobalTable->NewSymbol(OBJ_B);
        block->SetCode(OBJ_B | ORG_PRJ | STO_G | GEN_T);
        block->put_text(name);
        block->SetTypeSymbol(layout);
        block->SetNumber(m_pGlobalTable->GetCount());
        m_pGlobalTable->Add(block);
        DDI_CDbInterface::CreateInstanceMember(OBJ_V, name, "VALUE",
                                               m_pTypeTable->FindByName("DINT"), T_DINT,
                                               *m_pGlobalTable, *m_pGlobalTable, nullptr);
        DDI_CDbInterface::RefreshBlockSize(*block);
    }
    void AddEntry(const Pou& pou, const std::string& folder) {
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = pou.name;
        entry->m_strFolder = folder + "/";
        entry->m_ucKind = pou.block ? DDI_POU_FUNCTION_BLOCK : DDI_POU_PROGRAM;
        entry->SetLanguage(kStLanguage);
        entry->m_lNumber = entry->m_lRefPou = static_cast<int32_t>(entries_.size()) + 1;
        entry->m_lRefResource = pou.resource + 1;
        uses_[pou.name] = pou.uses;
        list_.push_back(entry.get());
        entries_.push_back(std::move(entry));
    }

    std::shared_ptr<DDI_CTargetEntry> simulator_ = std::make_shared<DDI_CTargetEntry>();
    std::vector<std::unique_ptr<DDI_CPouEntry>> entries_;
    Tov_PouList list_;
    std::map<std::string, std::vector<std::string>> uses_;
    std::vector<std::string> compiled_;
};

// The POU pass of every resource; writes, outside the timing (when timed:
// `state` given), the per-POU outputs the link would leave for each
// compiled POU.
void PouLoopPass(benchmark::State* state, const Project& project,
                 std::vector<std::unique_ptr<PouLoopBuild>>& builds, int64_t& compiled,
                 int64_t& errors) {
    for (size_t r = 0; r < builds.size(); ++r) {
        const std::vector<std::string> names = builds[r]->Pass();
        if (state) state->PauseTiming();
        compiled += static_cast<int64_t>(names.size());
        errors += builds[r]->m_nResErrors;
        builds[r]->m_nResErrors = 0;
        for (const std::string& name : names)
            std::ofstream(project.ResourceFolder(static_cast<int>(r)) + "/" +
                          Project::ResourceName(static_cast<int>(r)) + "_Pou_" + name + ".xws")
                << "linked";
        if (state) state->ResumeTiming();
    }
}

std::vector<std::unique_ptr<PouLoopBuild>> PouLoopBuilds(const Project& project, Counter& owner) {
    std::vector<std::unique_ptr<PouLoopBuild>> builds;
    for (int r = 0; r < project.Resources(); ++r)
        builds.push_back(std::make_unique<PouLoopBuild>(project, r, owner));
    return builds;
}

void PouLoopFull(benchmark::State& state) {
    const Project project(static_cast<int>(state.range(0)));
    Counter owner(project.Pous());
    int64_t compiled = 0, errors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.Clean();
        std::vector<std::unique_ptr<PouLoopBuild>> builds = PouLoopBuilds(project, owner);
        state.ResumeTiming();
        PouLoopPass(&state, project, builds, compiled, errors);
        state.PauseTiming();
        builds.clear();
        state.ResumeTiming();
    }
    Report(state, compiled, errors, state.iterations());
}

void PouLoopOneBlockChanged(benchmark::State& state) {
    const Project project(static_cast<int>(state.range(0)));
    Counter owner(project.Pous());
    std::vector<std::unique_ptr<PouLoopBuild>> builds = PouLoopBuilds(project, owner);
    int64_t compiled = 0, errors = 0;
    PouLoopPass(nullptr, project, builds, compiled, errors);
    LetOutputsSettle();
    compiled = errors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.Touch(project.ChangedBlock());
        state.ResumeTiming();
        PouLoopPass(&state, project, builds, compiled, errors);
    }
    Report(state, compiled, errors, state.iterations());
}

// The project sizes: those listed in $VELMORA_BENCH_POUS, else 1,000 POUs.
std::vector<int64_t> ProjectSizes() {
    const char* pous = std::getenv("VELMORA_BENCH_POUS");
    std::vector<int64_t> sizes;
    for (const char* p = pous ? pous : ""; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) break;
        if (n > 0) sizes.push_back(n);
        p = *end ? end + 1 : end;
    }
    if (sizes.empty()) sizes.push_back(1000);
    return sizes;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : ProjectSizes()) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Each size in memory and on an ordinary disk.
void SizesAndPlaces(benchmark::internal::Benchmark* b) {
    for (int64_t n : ProjectSizes())
        for (int64_t onDisk : {0, 1}) b->Args({n, onDisk});
    b->ArgNames({"pous", "disk"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// About 4,000 lines of ordinary ST in 84 POUs, in memory and on disk.
void ThroughputProject(benchmark::internal::Benchmark* b) {
    b->Args({84, 0})->Args({84, 1})->ArgNames({"pous", "disk"});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BuildProjectFull)->Apply(SizesAndPlaces);
BENCHMARK(BuildProjectOneBlockChanged)->Apply(SizesAndPlaces);
BENCHMARK(BuildProjectAfterFailedLink)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t n : ProjectSizes())
        for (int64_t change : {0, 1, 2}) b->Args({n, change});
    b->ArgNames({"pous", "change"})->Unit(benchmark::kMillisecond)->UseRealTime();
});
BENCHMARK(BuildOneResource)->Apply(Sizes);
BENCHMARK(BuildProcess)->Apply(ThroughputProject);
// 138 utility POUs of 16 lines (2,208 lines), in memory; and four times as
// many in the same resource (8,832 lines), which must link with 0 errors.
BENCHMARK(BuildLibraryProcess)
    ->Args({138, 0})
    ->Args({552, 0})
    ->ArgNames({"pous", "disk"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The hand-written utility library once (21 POUs, 335 lines), and ten times over in
// the same resource; both must build with 0 errors.
BENCHMARK(BuildHandWrittenLibraryProcess)
    ->Arg(1)
    ->Arg(10)
    ->ArgNames({"copies"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PouLoopFull)->Apply(Sizes);
BENCHMARK(PouLoopOneBlockChanged)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--build") return BuildOnly(argv[2]);
    g_program = plat::paths::ModuleDir() + "/" + fs::path(argv[0]).filename().string();
    // The projects are made where the caller says, by default in memory; the
    // build lock and state are the process's own.
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    ::setenv("TMPDIR", folder && *folder ? folder : "/dev/shm", 1);
    const std::string shared = "velmora-bench-" + std::to_string(::getpid()) + "-tov";
    ::setenv("VELMORA_TOV_SHARED_NAME", shared.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plat::folders::RemoveRuntimeObject(shared);
    return 0;
}
