// How the workbench's open of a project grows with the programs of one
// resource: the workbench program (its main(), on Qt's offscreen platform)
// started on a project of N programs and N global variables in Resource1,
// timed by the CPU the program has spent when its event loop first goes
// idle with the main window shown (VELMORA_EXIT_AT_IDLE). The project
// model's own open of the same projects is Zam_open_bench's OpenProject.
// Built with the tree, run by hand (not by the tests):
//     taskset -c 13 out-rel/bin/Zam_workbench_open_bench
// The installation is a copy of the build's, below $VELMORA_BENCH_DIR
// (default /dev/shm).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/bench/Ruk_BenchSupport.h"
#include "workbench/tests/ZamInstallCopy.h"

extern char** environ;

namespace {

using namespace ruk_bench;

// The copy of the build's installation every case works in.
class WorkbenchInstallation {
public:
    static WorkbenchInstallation& Get() {
        static WorkbenchInstallation installation;
        return installation;
    }
    std::string Projects() const {
        return env_.Path("Documents/Brimstead Velmora/Velmora 5.2/Prj");
    }

private:
    WorkbenchInstallation() { zaminstall::CopyInstallation(VELMORA_INSTALL_ROOT, env_); }
    plat::testsupport::TestEnv env_;
};

// A project of the template "prjmonoresource" with N programs and N
// variables, its row named after its folder; removed with the object.
class GeneratedProject {
public:
    explicit GeneratedProject(int64_t n) {
        static int count = 0;
        const std::string projects = WorkbenchInstallation::Get().Projects();
        folder_ = projects + "/Open" + std::to_string(++count);
        fs::copy(projects + "/Tpl/prjmonoresource", folder_, fs::copy_options::recursive);
        FillProject(Database(), n);
        Raw raw(Database());
        Raw::Statement(raw, "UPDATE [Project] SET [Name] = ?1")
            .Text(1, fs::path(folder_).filename().string())
            .Run();
    }
    ~GeneratedProject() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Database() const { return folder_ + "/PrjLibrary.mdb"; }

private:
    std::string folder_;
};

// Runs the workbench on the project until its first idle; the CPU time it
// reports (ms), or a negative value when it did not get there.
double WorkbenchToIdle(const std::string& database) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = ZAM_PROGRAM;
    std::vector<char*> argv = {program.data(), const_cast<char*>(database.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(got));
    ::close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    double ms = -1;
    const size_t at = said.find("Zam: idle after ");
    if (at == std::string::npos || std::sscanf(said.c_str() + at, "Zam: idle after %lf", &ms) != 1)
        return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void WorkbenchOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GeneratedProject project(state.range(0));
        state.ResumeTiming();
        const double ms = WorkbenchToIdle(project.Database());
        if (ms < 0)
            return Fail(state,
                        "the workbench did not open the project and go idle with its window shown");
        state.SetIterationTime(ms * 1e-3);
    }
}

void OpenSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
}

// The time reported is the workbench process's CPU time (all its threads)
// from its start to its first idle.
BENCHMARK(WorkbenchOpen)->Apply(OpenSizes)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("VELMORA_EXIT_AT_IDLE", "1", 1);
    return ruk_bench::Main(argc, argv);
}
