// Compile throughput of the compile driver, in source lines per second: one
// generated ST program of 10,000 lines, and 1,000 generated ST POUs of 50
// lines each, from their ".stf" sources to their TIC object files (16-bit
// target, local and global optimisation on). Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Tov_compile_bench --benchmark_counters_tabular=true
// The sources and object files live below $VELMORA_BENCH_DIR (default
// /dev/shm).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "toolchain/compiler/Gctr_Driver.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "shared/messages/ERR_Error.h"

namespace {

namespace fs = std::filesystem;
using namespace gclb;

constexpr int kBlockLines = 10;

// Ten lines of ordinary ST: a comment, an IF, an assignment of a
// comparison, a sum over three lines and a blank line. Small enough that
// 10,000 lines stay within the 64 KiB of code of one POU.
std::string Block(int n) {
    const std::string a = "V" + std::to_string(n % 8), b = "V" + std::to_string((n + 3) % 8);
    return "(* step " + std::to_string(n) + " *)\n" +
           "IF " + a + " > " + std::to_string(n % 100) + " THEN\n" +
           "    " + a + " := " + a + " - 1;\n" +
           "END_IF;\n" +
           "FLAG := " + a + " < " + b + ";\n" +
           b + " := " + b + "\n" +
           "    + " + a + "\n" +
           "    + 1;\n" +
           "(* " + b + " grows *)\n" +
           "\n";
}

std::string Program(const std::string& name, int lines) {
    std::string text = "PROGRAM " + name + "\n";
    for (int n = 0; n < lines / kBlockLines; ++n) text += Block(n);
    return text + "END_PROGRAM\n";
}

fs::path BenchFolder(const std::string& name) {
    const char* base = std::getenv("VELMORA_BENCH_DIR");
    fs::path folder = fs::path(base && *base ? base : "/dev/shm") / ("tov_bench_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "src");
    fs::create_directories(folder / "out");
    return folder;
}

// The tables of a resource with the variables the generated code uses.
class Build {
public:
    Build() {
        errors.SetErrorFilePath(VELMORA_SOURCE_ROOT "/shared/messages/Lang/English/PyxTov.err");
        ctx.SetErrorService(&errors);
        for (const ElementaryType& t : ElementaryTypes())
            if (!types.FindByName(t.lookupName)) types.DeclareSimpleType(t.code, t.lookupName, types.GetCount());
        types.DeclareSimpleType(T_TYPVA, "__TYPVA", types.GetCount());
        for (int i = 0; i < 8; ++i) Declare(OBJ_V, "V" + std::to_string(i), T_DINT, nullptr);
        Declare(OBJ_V, "FLAG", T_BOOL, nullptr);
        Declare(OBJ_C, "TRUE", T_BOOL, "1");
        Declare(OBJ_C, "FALSE", T_BOOL, "0");
        driver.InitTables("RES1", &sink, &types, &symbols, &blocks);
        target.m_strName = "T1";
        target.m_lKind = 1;
        target.AddCodeKind(".rtc", ".xtc", DDI_CODE_TIC);
        // Optimised as a resource usually is: local and global passes.
        request.m_local.m_lEnabled = 1;
        request.m_local.m_lAdd = request.m_local.m_lSub = 1;
        request.m_global.m_lEnabled = 1;
        request.m_global.m_lDL = 1;
    }
    ~Build() { driver.FreeTables(); }

    // Compiles one POU; throws when it did not compile cleanly.
    void Compile(const fs::path& folder, const std::string& name) {
        request.m_strPouName = request.m_strInputFile = name;
        request.m_strSourceFolder = (folder / "src").string() + "/";
        request.m_strOutputFolder = (folder / "out").string() + "/";
        if (driver.gctr0cmp_compile(request, &errors, target, nullptr, nullptr) != 0)
            throw std::runtime_error(name + ": " + (sink.lines.empty() ? "errors" : sink.lines.front().text));
    }

private:
    void Declare(uint32_t kind, const std::string& name, uint32_t type, const char* value) {
        cls_gclb0smb* s = symbols.NewSymbol(kind);
        s->SetCode(kind | STO_G | type);
        s->put_text(name);
        if (value) s->put_valeur(value);
        s->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
        s->SetNumber(symbols.GetCount());
        symbols.Add(s);
    }

    TargetLayout layout;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
    cls_gctr0typ types{&layout, &ctx};
    cls_gctr0tsy symbols{&layout, &ctx};
    cls_gctr0typ blocks{&layout, &ctx};
    cls_gctr0int driver{ctx};
    cls_gctr0cmd request;
    DDI_CTargetEntry target;
};

void Report(benchmark::State& state, int64_t linesPerIteration) {
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(linesPerIteration), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OneProgramOf10000Lines(benchmark::State& state) {
    const fs::path folder = BenchFolder("one");
    std::ofstream(folder / "src" / "BIG.stf") << Program("BIG", 10000);
    Build build;
    for (auto _ : state) build.Compile(folder, "BIG");
    Report(state, 10000);
    fs::remove_all(folder);
}
BENCHMARK(BM_OneProgramOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_1000PousOf50Lines(benchmark::State& state) {
    const fs::path folder = BenchFolder("many");
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "P" + std::to_string(i);
        std::ofstream(folder / "src" / (name + ".stf")) << Program(name, 50);
    }
    Build build;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) build.Compile(folder, "P" + std::to_string(i));
    Report(state, 1000 * 50);
    fs::remove_all(folder);
}
BENCHMARK(BM_1000PousOf50Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
