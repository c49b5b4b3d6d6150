// Simulator benchmark: cycles per second of a resource whose program is
// generated ST of about 10,000 TIC instructions (DINT arithmetic, a
// comparison and a branch per line), built by the build library and run by
// the simulator's code over its memory, the resource's stepping and
// warnings stubbed. Run by hand:
//     out-rel/bin/Sim_cycle_bench --benchmark_counters_tabular=true
// "instructions" is the number of instructions of the resource's POU
// modules; items per second are cycles per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "platform/Simulator/kernel/Sim_DataArea.h"
#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/vm/Sim_PouCode.h"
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
    std::string error;
};

Resource Build(int lines) {
    Resource resource;
    static plat::testsupport::TestEnv env;
    static ruk_test::ServerTestInstall install{env};
    static int count = 0;
    Tov_SetMessageFilePath(kMessageFile);
    const std::string folder = install.MakeProject("Projects/S" + std::to_string(++count));
    const DDI_Sql sql(folder + "/PrjLibrary.mdb");
    const std::string res = folder + "/Config1/Resource1";
    fs::create_directories(res);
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
        std::ofstream(res + "/" + plat::text::ToUpperAscii(name) + ".stf") << source;
    }
    Quiet owner;
    if (Tov_PackedErrors(Tov_BuildProject(&owner, folder.c_str(), 0)) != 0) {
        resource.error = "the build failed: " + owner.errors;
        return resource;
    }
    Sim_Modules modules;
    modules.configuration = ReadFile(res + "/Resource1_Conf.xws");
    uint16_t number = 0;
    for (const auto& file : fs::directory_iterator(res)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("Resource1_Pou_", 0) != 0) continue;
        modules.pous[++number] = ReadFile(file.path().string());
        Sim_CodeFormat format;
        format.bigEndian = true;
        Sim_CPouCode decoded;
        if (decoded.Decode(modules.pous[number], format) == Sim_CodeStatus::Ok)
            resource.instructions += decoded.Instructions().size();
    }
    auto builder = Sim_MakeImageCodeBuilder(folder);
    if (builder->Build(1, modules, resource.code) != SIM_STATUS_OK || !resource.code) {
        resource.error = "the simulator refused the modules";
        return resource;
    }
    resource.memory.assign(resource.code->MemorySize(), 0);
    resource.code->Initialise(resource.memory);
    return resource;
}

// The resource of the benchmark's argument, built once; null (the run
// skipped) when it could not be built.
Resource* Built(benchmark::State& state) {
    static Resource resource = Build(static_cast<int>(state.range(0)));
    if (resource.error.empty()) return &resource;
    state.SkipWithError(resource.error.c_str());
    return nullptr;
}

void Cycles(benchmark::State& state) {
    Resource* built = Built(state);
    if (!built) return;
    Resource& resource = *built;
    Hooks hooks;
    for (auto _ : state) resource.code->RunCycle(resource.memory, hooks);
    state.SetItemsProcessed(state.iterations());
    state.counters["instructions"] = static_cast<double>(resource.instructions);
    state.counters["warnings"] = static_cast<double>(hooks.warnings);
}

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

}  // namespace

BENCHMARK_MAIN();
