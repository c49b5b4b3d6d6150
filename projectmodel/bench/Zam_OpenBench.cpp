// How opening a project in the project model grows with the project's size:
// a project of 10 to 10,000 programs and global variables opened (and
// closed), beside reading the same rows with plain SQLite calls in the same
// run ("Raw" case). Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Zam_open_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm).
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "database/bench/Ruk_BenchSupport.h"
#include "platform/Qesh/Qesh.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"

namespace {

using namespace ruk_bench;

// --- open (and close) a project of N programs and N variables -------------------------------

// The user hooks of the open answer as a workbench without hook library
// does: the open goes on, no load hook runs.
class OpenHooks {
public:
    OpenHooks() {
        hooks_.onOpenProjectFile = [](const char*) -> int32_t { return 1; };
        hooks_.existFunction = [](const char*) -> int32_t { return 0; };
        hooks_.prjLoad = [](intptr_t, const char*, int32_t, int32_t) -> int32_t { return 0; };
        hooks_.withAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        hooks_.qeshSetAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        Zam_SetProjectHooks(&hooks_);
    }
    ~OpenHooks() { Zam_SetProjectHooks(nullptr); }

private:
    Zam_ProjectHooks hooks_;
};

// The CPU time of this process, all its threads.
timespec ProcessCpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now;
}
double ProcessCpuSeconds(const timespec& since) {
    const timespec now = ProcessCpuNow();
    return static_cast<double>(now.tv_sec - since.tv_sec) + static_cast<double>(now.tv_nsec - since.tv_nsec) * 1e-9;
}

// CPU time (ns) that process `pid` has spent so far, all its threads: the
// sum of the first field of /proc/<pid>/task/*/schedstat. 0 when unknown.
int64_t ProcessCpuNs(int32_t pid) {
    if (pid <= 0) return 0;
    int64_t total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        int64_t ns = 0;
        if (in >> ns) total += ns;
    }
    return total;
}

// Waits until neither process `pid` nor the other threads of this process
// use CPU any more (nothing changes over 5 ms; half a second at most), so
// that work left behind by an open is counted with it. The CPU that this
// thread spends waiting (reading /proc) is given back, in seconds.
double Settle(int32_t pid) {
    auto threadNow = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto othersNow = [&] {
        const timespec process = ProcessCpuNow();
        return static_cast<double>(process.tv_sec) + static_cast<double>(process.tv_nsec) * 1e-9 - threadNow();
    };
    const double start = threadNow();
    int64_t service = ProcessCpuNs(pid);
    double others = othersNow();
    for (int round = 0; round < 100; ++round) {
        ::usleep(5000);
        const int64_t serviceNow = ProcessCpuNs(pid);
        const double othersThen = othersNow();
        if (serviceNow == service && othersThen - others < 1e-6) break;
        service = serviceNow;
        others = othersThen;
    }
    return threadNow() - start;
}

// Opens a new project of N programs and N variables in each iteration. With
// `service`, the CPU time the session service spends meanwhile is added to
// the iteration's time (manual time: the process's CPU plus the service's,
// once both are idle again), and shown apart in the counter "service_ms"
// (per open).
void OpenEach(benchmark::State& state, int32_t service = 0) {
    int64_t serviceNs = 0;
    OpenHooks hooks;
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        // The rest of the template's folder goes beside the database, and
        // the project row takes the folder's name (else the open asks).
        fs::copy(fs::path(ruk_test::InstalledTemplate("prjmonoresource")).parent_path(), project.Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        {
            Raw raw(project.Database());
            Raw::Statement(raw, "UPDATE [Project] SET [Name] = ?1")
                .Text(1, fs::path(project.Folder()).filename().string())
                .Run();
        }
        Settle(service);
        const int64_t serviceBefore = ProcessCpuNs(service);
        const auto cpuBefore = ProcessCpuNow();
        state.ResumeTiming();
        {
            Zam_CProjectStructure structure;
            if (structure.Open(project.Database(), 0, 0) != 1 || !structure.GetProject())
                return Fail(state, "project not opened");
            // The open must have read what the raw case reads: the last
            // program is there.
            state.PauseTiming();
            const bool complete =
                structure.GetProject()->FindElement(Numbered("P", state.range(0) - 1), ZAM_TYPE_PROGRAM) != nullptr;
            state.ResumeTiming();
            if (!complete) return Fail(state, "programs missing after the open");
        }
        const double waited = Settle(service);
        const double cpu = ProcessCpuSeconds(cpuBefore) - waited;
        const int64_t serviceSpent = ProcessCpuNs(service) - serviceBefore;
        serviceNs += serviceSpent;
        state.SetIterationTime(cpu + static_cast<double>(serviceSpent) * 1e-9);
    }
    state.counters["service_ms"] =
        benchmark::Counter(static_cast<double>(serviceNs) * 1e-6 / static_cast<double>(state.iterations()));
}

void OpenProject(benchmark::State& state) { OpenEach(state); }

// The same with the session service running, as under the workbench (which
// registers with it first).
void OpenProjectWithService(benchmark::State& state) {
    if (QeshInitExeA("Zam", 0) != 1) return Fail(state, "no session service");
    const int32_t service = QeshGetServicePid();
    OpenEach(state, service);
    QeshExitExe("Zam");
    QeshDisconnect();
    if (service > 0) ::kill(service, SIGTERM);
}

void OpenProjectRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        const auto cpuBefore = ProcessCpuNow();
        state.ResumeTiming();
        {
            Raw raw(project.Database());
            Raw::Statement(raw, "SELECT * FROM POUs WHERE RefResource = 1 ORDER BY [Order], RefPOUs").Run();
            Raw::Statement(raw, "SELECT * FROM Programs").Run();
            Raw::Statement(raw, "SELECT * FROM Symbols WHERE RefResourcePOU = 1 AND RefScope = 1").Run();
        }
        state.SetIterationTime(ProcessCpuSeconds(cpuBefore));
    }
}

// The time reported is CPU time of every process concerned: this one's, all
// threads, and the session service's.
BENCHMARK(OpenProject)->Apply(Sizes)->UseManualTime();
BENCHMARK(OpenProjectWithService)->Apply(Sizes)->UseManualTime();
BENCHMARK(OpenProjectRaw)->Apply(Sizes)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return ruk_bench::Main(argc, argv); }
