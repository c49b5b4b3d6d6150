// How opening a project in the project model grows with the project's size:
// a project of 10 to 10,000 programs and global variables opened (and
// closed), beside reading the same rows with plain SQLite calls in the same
// run ("Raw" case). Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Zam_open_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm).
#include "database/bench/Ruk_BenchSupport.h"
#include "projectmodel/Zam_CProjectStructure.h"

namespace {

using namespace ruk_bench;

// --- open (and close) a project of N programs and N variables -------------------------------

void OpenProject(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        state.ResumeTiming();
        {
            Zam_CProjectStructure structure;
            if (structure.Open(project.Database(), 0, 0) != 1) return Fail(state, "project not opened");
        }
    }
}

void OpenProjectRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        state.ResumeTiming();
        Raw raw(project.Database());
        Raw::Statement(raw, "SELECT * FROM POUs WHERE RefResource = 1 ORDER BY [Order], RefPOUs").Run();
        Raw::Statement(raw, "SELECT * FROM Programs").Run();
        Raw::Statement(raw, "SELECT * FROM Symbols WHERE RefResourcePOU = 1 AND RefScope = 1").Run();
    }
}

BENCHMARK(OpenProject)->Apply(Sizes);
BENCHMARK(OpenProjectRaw)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) { return ruk_bench::Main(argc, argv); }
