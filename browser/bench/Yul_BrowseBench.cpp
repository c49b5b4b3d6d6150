// One resource of N POUs in ST and IL, each of 40 lines that use four of
// the resource's variables, browsed for all the variables (one per POU)
// and its browse file written; and one of N SFC chart programs, each
// calling the next as its child chart, browsed for all the programs with
// their names made as a run from the project makes them. Run by hand:
//   out/bin/Yul_browse_bench --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <filesystem>

#include "browser/Yul_BrowseEngine.h"
#include "browser/Yul_ProjectJobs.h"

namespace {

// Resource RES1 of configuration CONF1, without POUs yet.
DBP_ResourceJob EmptyJob(const std::string& folder) {
    DBP_ResourceJob job;
    job.configuration = "CONF1";
    job.resource = "RES1";
    job.folder = folder;
    return job;
}

DBP_ResourceJob MakeJob(int pous, const std::string& folder) {
    DBP_ResourceJob job = EmptyJob(folder);
    for (int i = 0; i < pous; ++i) {
        const std::string v = "V" + std::to_string(i);
        const std::string w = "V" + std::to_string((i + 1) % pous);
        std::string code;
        if (i % 2 == 0) {
            for (int line = 0; line < 20; ++line) code += v + " := " + w + " + " + std::to_string(line) + ";\n";
            for (int line = 0; line < 20; ++line) code += "IF " + w + " > 3 THEN " + v + " := 0; END_IF;\n";
        } else {
            for (int line = 0; line < 20; ++line) code += "LD " + w + "\nST " + v + "\n";
        }
        job.pous.push_back({{"P" + std::to_string(i), i % 2 == 0 ? "ST" : "IL"}, {code}});
        job.names.push_back({DBP_ENTRY_VARIABLE, v, {v + " (CONF1,RES1)", "INT", "", "G", "0"}, "", {}, {}});
    }
    return job;
}

void Browse(benchmark::State& state, const std::vector<DBP_ResourceJob>& jobs) {
    std::vector<std::unique_ptr<DBP_CBrowseFile>> files;
    const int status = DBP_CBrowseEngine::Run(jobs, {}, 1, [](const std::string&) {}, files);
    if (status != DBP_RUN_DONE) state.SkipWithError("the run failed");
    benchmark::DoNotOptimize(files);
}

void BM_BrowseResource(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / "yul_bench").string();
    std::filesystem::create_directories(folder);
    const std::vector<DBP_ResourceJob> jobs{MakeJob(static_cast<int>(state.range(0)), folder)};
    for (auto _ : state) Browse(state, jobs);
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BrowseResource)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

DBP_ResourceJob MakeChartJob(int pous, const std::string& folder) {
    DBP_ResourceJob job = EmptyJob(folder);
    for (int i = 0; i < pous; ++i) {
        const std::string next = "P" + std::to_string((i + 1) % pous);
        job.pous.push_back({{"P" + std::to_string(i), "SFC"},
                            {next, "Level := Level + 1;\n"},
                            {"CALL", "ST"},
                            {{"S1", "1", 10, 20}, {"S1", "2", 10, 20}}});
    }
    return job;
}

void BM_BrowseChartPrograms(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / "yul_bench_charts").string();
    std::filesystem::create_directories(folder);
    const DBP_ResourceJob charts = MakeChartJob(static_cast<int>(state.range(0)), folder);
    for (auto _ : state) {
        std::vector<DBP_ResourceJob> jobs{charts};
        for (size_t i = 0; i < charts.pous.size(); ++i)
            jobs[0].names.push_back(Yul_PouName(charts.pous[i].pou, 1, static_cast<int32_t>(i), 0,
                                                charts.configuration, charts.resource));
        Browse(state, jobs);
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BrowseChartPrograms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
