// Simulator benchmarks, run by hand:
//     out-rel/bin/Sim_cycle_bench --benchmark_counters_tabular=true
// Cycles, CyclesWithDataArea: cycles per second of a resource whose program
// is generated ST of about 10,000 TIC instructions (DINT arithmetic, a
// comparison and a branch per line), built by the build library and run by
// the simulator's code over its memory, the resource's stepping and
// warnings stubbed; "instructions" is the number of instructions of the
// resource's POU modules.
// ComputeCycles, ComputeCyclesInC: a compute-heavy program (an array filled
// and sorted, REAL sums, 64 block calls a cycle) on the simulator, and the
// same resource's Structured-C output compiled with gcc -O2 and run for
// the same cycles: the anchor the simulator is measured against.
// Items per second are cycles per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "simulator/image/Sim_Image.h"
#include "simulator/kernel/Sim_DataArea.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/vm/Sim_PouCode.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/text/Text.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kProgramType = 1, kStLanguage = 2, kLocalScope = 2, kDintType = 3, kInternal = 3;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Quiet : public Tov_IBuildObserver {
public:
    void OnOutputLine(const Tov_OutputLine& line) override {
        if (line.text.find("rror") != std::string::npos) errors += line.text;
    }
    std::string errors;
    void OnBuildEnd(uint32_t, uint32_t) override {}
};

class Hooks : public Sim_ICycleHooks {
public:
    Sim_EStepAction OnStep(const std::vector<Sim_StepPoint>&) override { return Sim_EStepAction::Continue; }
    void OnWarning(Sim_KernelWarning) override { ++warnings; }
    uint32_t NowMs() const override { return 0; }
    int64_t warnings = 0;
};

// The built resource: its code and memory, and its instruction count.
struct Resource {
    std::shared_ptr<Sim_IResourceCode> code;
    std::vector<uint8_t> memory;
    size_t instructions = 0;
    std::string folder;  // the resource's folder, with the build's files
    std::string error;
};

// A new project of the installation, with its database and its resource
// folder (Config1/Resource1).
struct Project {
    std::string folder;
    std::string resource;
    DDI_Sql sql;
};

Project NewProject() {
    static plat::testsupport::TestEnv env;
    static ruk_test::ServerTestInstall install{env};
    static int count = 0;
    Tov_SetMessageFilePath(kMessageFile);
    const std::string folder = install.MakeProject("Projects/S" + std::to_string(++count));
    Project project{folder, folder + "/Config1/Resource1", DDI_Sql(folder + "/PrjLibrary.mdb")};
    fs::create_directories(project.resource);
    return project;
}

// Builds the project and loads its simulator modules into the simulator's
// code over a new memory.
Resource BuildAndLoad(const Project& project) {
    Resource resource;
    resource.folder = project.resource;
    Quiet owner;
    if (Tov_PackedErrors(Tov_BuildProject(&owner, project.folder.c_str(), 0)) != 0) {
        resource.error = "the build failed: " + owner.errors;
        return resource;
    }
    Sim_Modules modules;
    modules.configuration = ReadFile(project.resource + "/Resource1_Conf.xws");
    uint16_t number = 0;
    for (const auto& file : fs::directory_iterator(project.resource)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("Resource1_Pou_", 0) != 0 || file.path().extension() != ".xws") continue;
        modules.pous[++number] = ReadFile(file.path().string());
        Sim_CodeFormat format;
        format.bigEndian = true;
        Sim_CPouCode decoded;
        if (decoded.Decode(modules.pous[number], format) == Sim_CodeStatus::Ok)
            resource.instructions += decoded.Instructions().size();
    }
    auto builder = Sim_MakeImageCodeBuilder(project.folder);
    if (builder->Build(1, modules, resource.code) != SIM_STATUS_OK || !resource.code) {
        resource.error = "the simulator refused the modules";
        return resource;
    }
    resource.memory.assign(resource.code->MemorySize(), 0);
    resource.code->Initialise(resource.memory);
    return resource;
}

Resource Build(int lines) {
    const Project project = NewProject();
    const DDI_Sql& sql = project.sql;
    // A POU's code table stays below 64 KB: the lines are spread over
    // several programs.
    constexpr int kPrograms = 4;
    for (int p = 0; p < kPrograms; ++p) {
        const std::string name = "Work" + std::to_string(p + 1);
        const int32_t pou = sql.AddPou(1, name, kProgramType, kStLanguage, p + 1);
        for (const char* variable : {"A", "B", "C", "D"})
            sql.AddVariable(variable, pou, kLocalScope, kDintType, kInternal);
        std::string source = "PROGRAM " + name + "\n";
        for (int i = p; i < lines; i += kPrograms)
            source += "A := A + " + std::to_string(i % 7 + 1) +
                      ";\nB := B + A * 3;\nIF B > 100000 THEN\n  B := B - 100000;\n"
                      "END_IF;\nC := C + B - D;\nD := C / 7;\n";
        source += "END_PROGRAM\n";
        std::ofstream(project.resource + "/" + plat::text::ToUpperAscii(name) + ".stf") << source;
    }
    return BuildAndLoad(project);
}

// The compute-heavy program: each cycle fills an array of 36 DINTs from a
// pseudo-random sequence, sorts it by insertion, sums its elements as REALs
// and calls a user block 64 times, about 12,000 executed instructions a
// cycle. Every value stays inside its type's range,
// so the C compiler has no overflow to reason about either.
constexpr int kComputeElements = 36;  // of the array
constexpr const char* kComputeBlock = R"(FUNCTION_BLOCK BENCHACC
total := total + x;
IF total > 1000000 THEN
  total := total - 1000000;
END_IF;
END_FUNCTION_BLOCK
)";
constexpr const char* kComputeProgram = R"(PROGRAM BENCHWORK
FOR i := 1 TO 36 DO
  seed := seed * 75 + 74;
  seed := seed - (seed / 65537) * 65537;
  a[i] := seed;
END_FOR;
FOR i := 2 TO 36 DO
  t := a[i];
  j := i - 1;
  go := TRUE;
  WHILE go DO
    IF a[j] > t THEN
      a[j + 1] := a[j];
      j := j - 1;
      go := j >= 1;
    ELSE
      go := FALSE;
    END_IF;
  END_WHILE;
  a[j + 1] := t;
END_FOR;
rs := 0.0;
FOR i := 1 TO 36 DO
  rs := rs + ANY_TO_REAL(a[i]) * 0.001;
END_FOR;
FOR i := 1 TO 64 DO
  acc(x := seed + i);
  sum := acc.total;
END_FOR;
END_PROGRAM
)";

// The compute-heavy project, built for the simulator and for Structured-C.
Resource BuildCompute() {
    const Project project = NewProject();
    const DDI_Sql& sql = project.sql;
    constexpr int32_t kBoolType = 1, kRealType = 4, kBlockType = 3;
    constexpr int32_t kInput = 1, kOutput = 3, kInstance = 2, kStructuredC = 2;
    sql.Run("INSERT INTO [Code for target] ([RefTarget], [RefTypeCode]) VALUES (1, " + DDI_Sql::N(kStructuredC) + ")");
    sql.Run("INSERT INTO [Code for resource] ([RefResource], [RefTypeCode]) VALUES (1, " +
            DDI_Sql::N(kStructuredC) + ")");
    const int32_t block = sql.AddPou(1, "BENCHACC", kBlockType, kStLanguage, 1);
    sql.AddParameter(block, "x", kDintType, kInput, 1);
    sql.AddParameter(block, "total", kDintType, kOutput, 2);
    const int32_t program = sql.AddPou(1, "BENCHWORK", kProgramType, kStLanguage, 2);
    const int32_t array = sql.AddVariable("a", program, kLocalScope, kDintType, kInternal, 1, 1);
    sql.AddVariableDimension(array, 1, kComputeElements, 1);
    for (const char* name : {"i", "j", "t", "seed", "sum"})
        sql.AddVariable(name, program, kLocalScope, kDintType, kInternal);
    sql.AddVariable("rs", program, kLocalScope, kRealType, kInternal);
    sql.AddVariable("go", program, kLocalScope, kBoolType, kInternal);
    sql.AddVariable("acc", program, kLocalScope, block, kInternal, kInstance);
    std::ofstream(project.resource + "/BENCHACC.stf") << kComputeBlock;
    std::ofstream(project.resource + "/BENCHWORK.stf") << kComputeProgram;
    return BuildAndLoad(project);
}

// A resource that was built; null (the run skipped) when it could not be.
Resource* Usable(benchmark::State& state, Resource& resource) {
    if (resource.error.empty()) return &resource;
    state.SkipWithError(resource.error.c_str());
    return nullptr;
}

// Cycles of a built resource.
void RunCycles(benchmark::State& state, Resource* built) {
    if (!built) return;
    Resource& resource = *built;
    Hooks hooks;
    for (auto _ : state) resource.code->RunCycle(resource.memory, hooks);
    state.SetItemsProcessed(state.iterations());
    state.counters["instructions"] = static_cast<double>(resource.instructions);
    state.counters["warnings"] = static_cast<double>(hooks.warnings);
}

// The compute-heavy resource, built once.
Resource* BuiltCompute(benchmark::State& state) {
    static Resource resource = BuildCompute();
    return Usable(state, resource);
}

void ComputeCycles(benchmark::State& state) { RunCycles(state, BuiltCompute(state)); }

// The anchor: the same resource's Structured-C files compiled by gcc -O2
// with the C kernel's headers and host services, run from the C image's
// initial memory. Each iteration runs the program for kCBatch cycles and
// takes the CPU time of its cycle loop alone, so items per second are
// cycles per second as for the simulator.
constexpr int kCBatch = 20000;

std::string CompileC(const Resource& resource) {
    Sim_CResourceImage image;
    if (Sim_DecodeConfiguration(ReadFile(resource.folder + "/Resource1_Conf.xcc"), image) != Sim_EImageStatus::Ok)
        return "the C configuration module does not read";
    const std::vector<uint8_t> constants = ReadFile(resource.folder + "/Resource1_Constants.xcc");
    if (!constants.empty() && Sim_AddConstantsModule(constants, image) != Sim_EImageStatus::Ok)
        return "the C constants module does not read";
    if (image.Layout() != Sim_EImageStatus::Ok) return "the C memory has no layout";
    image.format.byteOrder = Sim_EByteOrder::LowFirst;  // the host kernel's (x86)
    const std::vector<uint8_t> memory = image.InitialMemory();
    std::ofstream(resource.folder + "/before.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    std::ofstream(resource.folder + "/cycles.c") << R"(#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <dsys0def.h>
#include <dker0def.h>
#include <appli.h>
#include <BENCHACC.h>
#include <BENCHWORK.h>
int main( int argc, char** argv )
{
    int cycle, cycles = argc > 1 ? atoi( argv[1] ) : 1;
    clock_t start;
    FILE* in = fopen( "before.bin", "rb" );
    if ( !in || fread( dsysKerBuf, 1, DSYS_KERBUF_SIZE, in ) == 0 ) return 2;
    fclose( in );
    start = clock();
    for ( cycle = 0; cycle < cycles; ++cycle ) _SCC_BENCHWORK_Code();
    printf( "%.9f\n", (double)( clock() - start ) / CLOCKS_PER_SEC );
    if ( argc > 2 )
    {
        FILE* out = fopen( argv[2], "wb" );
        if ( !out || fwrite( dsysKerBuf, 1, DSYS_KERBUF_SIZE, out ) != DSYS_KERBUF_SIZE ) return 4;
        fclose( out );
    }
    return 0;
}
)";
    // appli.h may declare no array type of an array variable declared with
    // its bounds (the C code names one for the program's array A): then it
    // is given to the program's file.
    const std::vector<uint8_t> appli = ReadFile(resource.folder + "/appli.h");
    const std::string arrayType = "_SCC_tbBENCHWORK__A";
    const bool declared = std::search(appli.begin(), appli.end(), arrayType.begin(), arrayType.end()) != appli.end();
    std::ofstream(resource.folder + "/arraytypes.h")
        << "#include <dsys0def.h>\ntypedef int32 " << arrayType << "[ " << kComputeElements << " ];\n";
    const std::string gcc = "gcc -std=c99 -O2 -I'" TOV_CKERNEL_INCLUDE "' -I. ";
    const std::string command = "cd '" + resource.folder + "' && " + gcc + "-c " +
                                (declared ? "" : "-include arraytypes.h ") + "BENCHWORK.c -o BENCHWORK.o >gcc.txt 2>&1 && " + gcc +
                                "appli.c BENCHACC.c BENCHWORK.o cycles.c '" TOV_CKERNEL_SUPPORT "' -lm -o cycles >>gcc.txt 2>&1";
    if (std::system(command.c_str()) != 0) return "gcc failed: " + plat::testsupport::TestEnv::ReadFile(resource.folder + "/gcc.txt");
    return {};
}

// Whether the C program and the simulator leave the program's variables
// (the sorted array, the sums, the sequence, the loop counters: each at the
// VA the C header gives it, the simulator's the same) with the same values
// after the same cycles from their initial memories: the anchor does the
// simulator's work.
std::string SameValues(Resource& resource) {
    constexpr int kCycles = 100;
    std::vector<uint8_t> memory(resource.code->MemorySize());
    resource.code->Initialise(memory);
    Hooks hooks;
    for (int k = 0; k < kCycles; ++k) resource.code->RunCycle(memory, hooks);
    const std::string command =
        "cd '" + resource.folder + "' && ./cycles " + std::to_string(kCycles) + " after.bin >/dev/null";
    if (std::system(command.c_str()) != 0) return "the C program did not run";
    const std::vector<uint8_t> c = ReadFile(resource.folder + "/after.bin");
    std::ifstream header(resource.folder + "/BENCHWORK.h");
    std::string line;
    int compared = 0;
    while (std::getline(header, line)) {
        std::istringstream fields(line);
        std::string define, name, va;
        fields >> define >> name >> va;
        const std::string prefix = "_SCC_BENCHWORK_";
        if (define != "#define" || name.rfind(prefix, 0) != 0 || name.rfind(prefix + "__", 0) == 0) continue;
        const std::string variable = name.substr(prefix.size());
        if (variable == "ACC" || variable == "GO") continue;  // the instance's layouts differ; a byte
        const uint32_t words = variable == "A" ? kComputeElements : 1;
        const auto at = static_cast<uint32_t>(std::stoul(va, nullptr, 16));
        if (at + 4 * words > memory.size() || at + 4 * words > c.size()) return variable + " lies outside a memory";
        // Values of 4 bytes: big endian in the simulator's memory, the host's
        // order in C's.
        for (uint32_t b = at; b < at + 4 * words; b += 4)
            for (uint32_t k = 0; k < 4; ++k)
                if (memory[b + k] != c[b + 3 - k]) return variable + " differs between the C program and the simulator";
        ++compared;
    }
    return compared >= 6 ? std::string() : "the C header names too few of the program's variables";
}

void ComputeCyclesInC(benchmark::State& state) {
    Resource* built = BuiltCompute(state);
    if (!built) return;
    static const std::string error = [&] {
        const std::string text = CompileC(*built);
        return text.empty() ? SameValues(*built) : text;
    }();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string command = "cd '" + built->folder + "' && ./cycles " + std::to_string(kCBatch);
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        double seconds = 0;
        const bool read = out && std::fscanf(out, "%lf", &seconds) == 1;
        if (out) pclose(out);
        if (!read) {
            state.SkipWithError("the C program did not run");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kCBatch);
}

// The resource of the benchmark's argument, built once; null (the run
// skipped) when it could not be built.
Resource* Built(benchmark::State& state) {
    static Resource resource = Build(static_cast<int>(state.range(0)));
    return Usable(state, resource);
}

void Cycles(benchmark::State& state) { RunCycles(state, Built(state)); }

// The same cycles, each followed by the refresh of the resource's data area
// (the memory copied into the area's layout, here a plain buffer).
void CyclesWithDataArea(benchmark::State& state) {
    Resource* built = Built(state);
    if (!built) return;
    Resource& resource = *built;
    Sim_CAreaLayout layout;
    layout.Build(
        resource.code->ValueRuns(),
        [&](uint32_t va, size_t size, size_t& offset) { return resource.code->Offset(va, size, offset); },
        resource.memory.size(), resource.code->BigEndian());
    std::vector<uint8_t> area(resource.memory.size());
    Hooks hooks;
    for (auto _ : state) {
        resource.code->RunCycle(resource.memory, hooks);
        layout.Copy(resource.memory, area.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["memory"] = static_cast<double>(resource.memory.size());
    state.counters["typed"] = layout.Empty() ? 0 : 1;
}

// A group of seven statements gives 17 instructions: 590 groups about 10,000.
BENCHMARK(Cycles)->Arg(590)->Unit(benchmark::kMicrosecond);
BENCHMARK(CyclesWithDataArea)->Arg(590)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputeCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputeCyclesInC)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
