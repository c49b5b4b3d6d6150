// Data server benchmark: the data server program between clients and a
// resource built by the build library, running in the simulator target of
// this process (local queues). Run by hand (a release build is best):
//     out-rel/bin/QipServer_bench --benchmark_counters_tabular=true
// ReadOneVariable: the round trip of one value read (0x800A) through the
// command pipe; compare with QipPipe_bench, the pipes' bare round trip.
// Watchers/<n>: n clients (1 and 10) each watch the same 4,000 DINT
// variables, which the resource changes every cycle, with the server's
// refresh period at 100 ms and the resource's cycle at 10 ms; over a few
// seconds it counts the value changes that reach each client (at most
// 40,000 a second), the period at which one variable's changes arrive, the
// server process's processor time (in per cent of one core) and the time of
// one link. LinkVariable: the first link of each variable, one after
// another. RawProcessPingPong: the bare anchor of a read, two processes over
// one shared page and two process-shared semaphores (run both pinned to one
// core with taskset -c 0, and unpinned). WriteThenRead: a write and
// the read right after. LinkedIdle/<n>/<v>: n clients linked to v
// variables each, asking nothing: the server's processor time. Each benchmark
// run has a data server of its own.
#include <benchmark/benchmark.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "dataserver/server/Qip_EventServer.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Resource.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "platform/text/Text.h"

namespace {

using qip_server_process::Client;
using qip_server_process::WaitFor;

// 4,000 variables: a client links at most 4,096 objects, and the event
// server keeps at most 4,096 of them for all its clients.
constexpr int kPrograms = 16, kPerProgram = 250;
constexpr int32_t kCycleMs = 10;

// The project, the simulator target serving its resource and the data
// server program, made once for the whole run.
class Road : public sim_built::BuiltProjectTest {
public:
    void TestBody() override {}

    // Builds and starts everything; an empty text when it worked.
    std::string Start() {
        programs.Prepare();
        std::ofstream(Qip_IniPath()) << "[REFRESH]\nDefaultRefreshTime=100\n";
        for (int p = 0; p < kPrograms; ++p) {
            const std::string name = "Bench" + std::to_string(p + 1);
            const int32_t pou = project.AddPou(1, name, sim_built::kProgram, sim_built::kSt, 10 + p);
            std::string source = "PROGRAM " + name + "\n";
            for (int i = 0; i < kPerProgram; ++i) {
                const std::string v = "V" + std::to_string(i);
                project.AddVariable(v, pou, sim_built::kLocal, sim_built::kDint, sim_built::kInternal);
                source += v + " := " + v + " + 1;\n";
            }
            Source(res1, plat::text::ToUpperAscii(name), source + "END_PROGRAM\n");
        }
        std::string dump;
        if (!BuildAll(&dump)) return "the build failed:\n" + dump;
        PrepareLoadFiles(res1, "Resource1", 1);
        target.AddResource(1);
        if (target.LoadFiles(project_, 1) != SIM_STATUS_OK) return "the simulator refused the load files";
        // Every variable changes every 10 ms, faster than the refresh.
        std::vector<uint8_t> cycle(4);
        const int32_t ms = kCycleMs;
        std::memcpy(cycle.data(), &ms, 4);
        if (target.WriteVariables(1, {{{sim_sysva::TCYCYCTIME, 3, 1}, cycle}}) != SIM_STATUS_OK)
            return "the cycle time was not set";
        std::string error;
        if (!queues.Start({1}, &error)) return error;
        const auto module = qip_test_modules::Module(
            {{1, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, Configuration(), "Resource1"}}, true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
        return {};
    }
    // A data server of its own for a benchmark, the resource running; an
    // empty text when it worked.
    std::string StartServer() {
        programs.KillAll();
        server = &programs.Start();
        if (!WaitFor([] { return Qip_CPresence::IsReady(); })) return "the data server did not start";
        Client control;
        if (!Connect(control)) return "no connection to the data server";
        const int32_t resource = control.Link(Configuration() + "!1");
        if (resource <= 0) return "the resource was not linked";
        control.Ask(0x8012, {{resource, ""}});  // started, unless an earlier server did
        return {};
    }
    ~Road() override {
        programs.KillAll();
        queues.Stop();
        target.Shutdown();
    }

    std::string Configuration() const { return sim_built::fs::path(configFolder).filename().string(); }
    std::string Variable(int i) const {
        return Configuration() + "!Resource1!V" + std::to_string(i % kPerProgram) + "@BENCH" +
               std::to_string(i / kPerProgram + 1);
    }
    bool Connect(Client& client) { return client.Connect() && client.Ask(0x8016, {{0, project_}, {0, ""}}) == 0; }
    // The server's processor time so far, in seconds.
    double ServerCpu() const {
        std::ifstream in("/proc/" + std::to_string(server->pid) + "/stat");
        std::string line;
        std::getline(in, line);
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    qip_server_process::ServerPrograms programs{env_};
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer queues{target};
    qip_server_process::Server* server = nullptr;
};

// The road of the run, made by the first benchmark and ended before the
// program's statics go.
std::unique_ptr<Road> theRoad;
std::string roadError;

// The road; null (the benchmark skipped) when it could not be made.
Road* TheRoad(benchmark::State& state) {
    std::string& error = roadError;
    if (!theRoad && error.empty()) {
        theRoad = std::make_unique<Road>();
        error = theRoad->Start();
    }
    const std::string server = error.empty() ? theRoad->StartServer() : std::string();
    if (error.empty() && server.empty()) return theRoad.get();
    if (!server.empty()) return state.SkipWithError(server.c_str()), nullptr;
    state.SkipWithError(error.c_str());
    return nullptr;
}

void ReadOneVariable(benchmark::State& state) {
    Road* road = TheRoad(state);
    if (!road) return;
    Client client;
    if (!road->Connect(client)) return state.SkipWithError("no connection");
    const int32_t handle = client.Link(road->Variable(0));
    if (handle <= 0) return state.SkipWithError("the variable was not linked");
    client.Value(handle);  // the first read waits for the variable's first value
    for (auto _ : state) {
        std::string text = client.Value(handle);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadOneVariable)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The first link (0x8007) of each variable, one after another: each makes
// the variable's cache entry. Compare with ReadOneVariable.
void LinkVariable(benchmark::State& state) {
    Road* road = TheRoad(state);
    if (!road) return;
    Client client;
    if (!road->Connect(client)) return state.SkipWithError("no connection");
    // The names are made before: the loop times the links alone.
    std::vector<std::string> names;
    for (int k = 0; k < kPrograms * kPerProgram; ++k) names.push_back(road->Variable(k));
    int i = 0;
    const double cpuStart = road->ServerCpu();
    for (auto _ : state) {
        const std::string& name = names[static_cast<size_t>(i) % names.size()];
        ++i;
        if (client.Ask(0x8007, {{0, name}, {i, ""}, {0, ""}, {0, ""}, {0, ""}}) <= 0)
            return state.SkipWithError(("not linked: " + name).c_str());
    }
    state.counters["server_cpu_us"] = (road->ServerCpu() - cpuStart) * 1e6 / std::max(i, 1);
}
BENCHMARK(LinkVariable)->Iterations(kPrograms * kPerProgram)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The anchor of the read: two processes handing a 16-byte message to and
// fro over one shared page with two process-shared semaphores.
void RawProcessPingPong(benchmark::State& state) {
    struct Page {
        sem_t toEcho, toCaller;
        char message[16];
    };
    void* area = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return state.SkipWithError("no shared page");
    auto* page = new (area) Page;
    ::sem_init(&page->toEcho, 1, 0);
    ::sem_init(&page->toCaller, 1, 0);
    const pid_t echo = ::fork();
    if (echo == 0) {
        for (;;) {
            while (::sem_wait(&page->toEcho) != 0) {}
            if (page->message[0] == 'q') ::_exit(0);
            page->message[1] = static_cast<char>(page->message[1] + 1);
            ::sem_post(&page->toCaller);
        }
    }
    char message[16] = {'p'};
    for (auto _ : state) {
        std::memcpy(page->message, message, sizeof message);
        ::sem_post(&page->toEcho);
        while (::sem_wait(&page->toCaller) != 0) {}
        std::memcpy(message, page->message, sizeof message);
        benchmark::DoNotOptimize(message);
    }
    page->message[0] = 'q';
    ::sem_post(&page->toEcho);
    ::waitpid(echo, nullptr, 0);
    ::sem_destroy(&page->toEcho);
    ::sem_destroy(&page->toCaller);
    ::munmap(area, 4096);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawProcessPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A write of one variable and the read of it right after: the read answers
// once the refresh (every 100 ms) has read the value back.
void WriteThenRead(benchmark::State& state) {
    Road* road = TheRoad(state);
    if (!road) return;
    Client client;
    if (!road->Connect(client)) return state.SkipWithError("no connection");
    const int32_t handle = client.Link(road->Variable(1));
    if (handle <= 0) return state.SkipWithError("the variable was not linked");
    client.Value(handle);
    for (auto _ : state) {
        if (client.Ask(0x8009, {{handle, ""}, {0, "7"}}) < 0) return state.SkipWithError("the write failed");
        std::string text = client.Value(handle);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteThenRead)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// A client watching every variable: its event thread takes each change and
// tells the server it is done with it.
struct Watcher {
    Client client;
    qip_named::NamedSync wake;
    std::thread reader;
    std::atomic<int64_t> changes{0}, firstChanges{0};
    int32_t firstHandle = 0;

    void Watch() {
        reader = std::thread([this] {
            QipPipeStream stream(client.events);
            QipEvent event;
            while (QipReadEvent(stream, stream, &event) == 0) {
                if (event.kind == QIP_EVENT_VALUE_CHANGE) {
                    ++changes;
                    if (event.userId == firstHandle) ++firstChanges;
                }
                wake.Release();
            }
        });
    }
};

void Watchers(benchmark::State& state) {
    Road* road = TheRoad(state);
    if (!road) return;
    const int kClients = static_cast<int>(state.range(0));
    constexpr int kVariables = kPrograms * kPerProgram;
    const double seconds = 5;
    std::vector<std::unique_ptr<Watcher>> watchers;
    const auto linkStart = std::chrono::steady_clock::now();
    for (int c = 0; c < kClients; ++c) {
        auto w = std::make_unique<Watcher>();
        if (!road->Connect(w->client) || !w->wake.Open(Qip_CEventServer::WakeName(w->client.number)))
            return state.SkipWithError("no connection");
        for (int i = 0; i < kVariables; ++i) {
            // The user identifier of a link is its place in the client's list.
            const int32_t handle = w->client.Ask(0x8007, {{0, road->Variable(i)}, {i + 1, ""}, {0, ""}, {0, ""}, {0, ""}});
            if (handle <= 0) return state.SkipWithError(("not linked: " + road->Variable(i)).c_str());
        }
        w->firstHandle = 1;
        watchers.push_back(std::move(w));
    }
    const double linkSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - linkStart).count();
    for (auto& w : watchers) {
        w->Watch();
        if (w->client.Ask(0x800B, {}) != 0) return state.SkipWithError("no events");
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the first values of every link
    for (auto _ : state) {
        for (auto& w : watchers) w->changes = w->firstChanges = 0;
        const double cpuStart = road->ServerCpu();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu = road->ServerCpu() - cpuStart;
        int64_t changes = 0, first = 0;
        for (auto& w : watchers) {
            changes += w->changes;
            first += w->firstChanges;
        }
        state.counters["changes/s/client"] = static_cast<double>(changes) / seconds / kClients;
        state.counters["period_ms"] = first ? seconds * 1000.0 * kClients / static_cast<double>(first) : 0;
        state.counters["server_cpu_%"] = cpu / seconds * 100.0;
        state.counters["link_us"] = linkSeconds * 1e6 / (kClients * kVariables);
    }
    road->programs.KillAll();  // the readers wake when the server has gone
    for (auto& w : watchers) w->reader.join();
}
BENCHMARK(Watchers)->Arg(1)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Clients linked to the first variables (all of them, or as many as the
// second argument says), none asking anything and none taking events: the
// server's processor time while the variables change.
void LinkedIdle(benchmark::State& state) {
    Road* road = TheRoad(state);
    if (!road) return;
    const int kClients = static_cast<int>(state.range(0));
    const int kVariables = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<Client>> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(std::make_unique<Client>());
        if (!road->Connect(*clients.back())) return state.SkipWithError("no connection");
        for (int i = 0; i < kVariables; ++i)
            if (clients.back()->Link(road->Variable(i)) <= 0) return state.SkipWithError("not linked");
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
        const double cpuStart = road->ServerCpu();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        state.counters["server_cpu_%"] = (road->ServerCpu() - cpuStart) / 5 * 100.0;
    }
    road->programs.KillAll();
}
BENCHMARK(LinkedIdle)
    ->Args({1, kPrograms * kPerProgram})
    ->Args({10, 1000})
    ->Args({10, kPrograms * kPerProgram})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theRoad.reset();
    return 0;
}
