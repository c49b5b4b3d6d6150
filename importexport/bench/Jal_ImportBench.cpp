// Text export and import of a large resource (Google Benchmark): a
// generated resource of $VELMORA_BENCH_POUS programs (default 1000) with ten
// local variables each, exported as a text resource package, then imported
// into a new configuration of the same project, once per iteration.
// Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Jal_import_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/import/Jal_CResourceImport.h"
#include "importexport/import/Jal_CTextImport.h"
#include "importexport/text/Jal_CTextExport.h"
#include "platform/testsupport/TestEnv.h"

namespace {

constexpr int kVariablesPerPou = 10;

int PouCount() {
    const char* value = std::getenv("VELMORA_BENCH_POUS");
    return value ? std::atoi(value) : 1000;
}

struct Answers : Jal_IImportQuestions {
    Overwrite ConfirmOverwrite(const std::string&) override { return kUpdateAll; }
    bool AskOkCancel(const std::string&) override { return true; }
    Library ChooseLibrary(const std::string&, const std::vector<std::string>&, std::string&) override {
        return kIgnore;
    }
    void ShowError(const std::string& text) override { error = text; }
    std::string error;
};

// One project with the generated resource, and its package.
class Fixture {
public:
    explicit Fixture(int pous) : pous_(pous) {
        std::string sql = "BEGIN;";
        for (int p = 0; p < pous; ++p) {
            const std::string ref = std::to_string(10000 + p), name = "P" + std::to_string(p);
            sql += "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES (" + ref +
                   ", '" + name + "', 1, 1, 2, " + std::to_string(p + 1) + ");";
            sql += "INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (" + ref + ", " + std::to_string(p + 1) +
                   ", 0);";
            for (int v = 0; v < kVariablesPerPou; ++v)
                sql += "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                       "RefDirection, InitialValue, [Order]) VALUES ('v" + std::to_string(v) + "', 1, " + ref +
                       ", 2, 3, 3, 3, '" + std::to_string(v) + "', " + std::to_string(v + 1) + ");";
        }
        sql += "COMMIT;";
        install_.Execute(project_ + "/PrjLibrary.mdb", sql);
    }
    const std::string& Project() const { return project_; }
    std::string Package() const { return env_.Path("big.rxf"); }
    int Pous() const { return pous_; }
    // A new empty configuration on the simulator; its reference.
    int32_t NewConfiguration() {
        const int32_t ref = 100 + ++configurations_;
        install_.Execute(project_ + "/PrjLibrary.mdb",
                         "INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (" +
                             std::to_string(ref) + ", 1, 'C" + std::to_string(ref) + "', 1)");
        return ref;
    }

private:
    int pous_;
    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    std::string project_ = install_.MakeProject("Projects/Big");
    int configurations_ = 0;
};

Fixture& TheFixture() {
    static Fixture fixture(PouCount());
    return fixture;
}

void ExportResource(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        Jal_CTextExport job(f.Package(), f.Project(), 1, 1, nullptr, "");
        if (job.Run() != 1) state.SkipWithError("export failed");
    }
    state.counters["pous"] = f.Pous();
    state.counters["variables"] = f.Pous() * kVariablesPerPou;
}
BENCHMARK(ExportResource)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void ImportResource(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!std::filesystem::exists(f.Package())) {
        Jal_CTextExport job(f.Package(), f.Project(), 1, 1, nullptr, "");
        job.Run();
    }
    Answers answers;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t configuration = f.NewConfiguration();
        state.ResumeTiming();
        Jal_CResourceImport job(f.Package(), f.Project(), configuration, 0, nullptr, "");
        job.SetQuestions(&answers);
        int32_t config = 0, resource = 0, replaced = 0;
        if (job.Run(config, resource, replaced) != 1) state.SkipWithError(("import failed: " + answers.error).c_str());
    }
    state.counters["pous"] = f.Pous();
    state.counters["variables"] = f.Pous() * kVariablesPerPou;
}
BENCHMARK(ImportResource)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
