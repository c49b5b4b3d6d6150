// Notification load of the HMI data server: 100 clients, each subscribed to
// the same 100 variables that all change every 100 ms. Prints the server
// thread's CPU share of one core and how many items each client received.
//   ninja -C out QordtsNotifyBench && out/bin/QordtsNotifyBench [seconds]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hmi/server/Qordts_Pool.h"
#include "hmi/server/Qordts_Server.h"
#include "hmi/server/Qordts_Subscriptions.h"

using namespace qordts;

namespace {

constexpr int kClients = 100;
constexpr int kVariables = 100;
constexpr uint32_t kChangeMs = 100;
constexpr uint32_t kPeriodMs = 11;

// Every variable changes once per kChangeMs.
class ChangingReader : public VariableReader {
public:
    bool Add(const std::string&, const std::string&, const std::string&, uint32_t, int32_t user) override {
        users.push_back(user);
        return true;
    }
    void Remove(const std::string&, const std::string&, const std::string&) override {}
    bool TakeChange(std::string& value, int32_t& user) override {
        if (due == 0 || users.empty()) return false;
        --due;
        user = users[next++ % users.size()];
        value = std::to_string(++counter);
        return true;
    }
    int32_t Write(const std::string&, const std::string&, const std::string&, const std::string&) override { return 0; }
    std::vector<int32_t> users;
    size_t due = 0;
    size_t next = 0;
    uint64_t counter = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<uint8_t> Frame(FrameWriter w) { return w.Wire(); }

}  // namespace

static int Bench(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    const auto folder = std::filesystem::temp_directory_path() / ("qordts-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::string entry = "{0," + std::to_string(kVariables) + ",<1,0,";
        for (int i = 0; i < kVariables; ++i)
            entry += "(1,4,0," + std::to_string(i * 4) + ",C:R:V" + std::to_string(i) + ",1,100,1)";
        entry += ">";
        std::ofstream(folder / "bench.hpf") << "#HPF=1,bench,1,18," << entry;
    }
    ChangingReader reader;
    Subscriptions subs(reader);
    ServerSettings settings;
    settings.port = 0;
    settings.maxClients = kClients + 10;
    Server server(settings, subs, folder.string());
    if (server.Start() != 0) return 1;

    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.Port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
        fds.push_back(fd);
    }
    // Open each client's subscriber and load the list, one client a step.
    for (int i = 0; i < kClients; ++i) {
        for (int k = 0; k < 3; ++k) server.Poll();
        auto open = Frame(FrameWriter(2).U32(0).U32(0).U32(0));
        send(fds[i], open.data(), open.size(), 0);
        for (int k = 0; k < 3; ++k) server.Poll();
        auto load = Frame(FrameWriter(18).U32(0).U32(1 + uint32_t(i)).String("bench").U32(1).U8(1).U32(0));
        send(fds[i], load.data(), load.size(), 0);
        for (int k = 0; k < 3; ++k) server.Poll();
    }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> received{0};
    std::thread drain([&] {
        std::vector<pollfd> p;
        for (int fd : fds) p.push_back({fd, POLLIN, 0});
        uint8_t data[65536];
        while (!stop) {
            if (::poll(p.data(), p.size(), 20) <= 0) continue;
            for (auto& q : p)
                if (q.revents & POLLIN) received += uint64_t(std::max<ssize_t>(0, recv(q.fd, data, sizeof data, 0)));
        }
    });

    const double cpu0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    uint64_t dueTotal = 0;
    auto lastChange = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
        const auto stepStart = std::chrono::steady_clock::now();
        if (stepStart - lastChange >= std::chrono::milliseconds(kChangeMs)) {
            reader.due += kVariables;
            dueTotal += kVariables;
            lastChange = stepStart;
        }
        subs.Dispatch();
        server.Poll();
        std::this_thread::sleep_until(stepStart + std::chrono::milliseconds(kPeriodMs));
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    drain.join();
    std::printf("changes %llu, left queued %zu, bytes to clients %llu\n", (unsigned long long)dueTotal, reader.due,
                (unsigned long long)received.load());
    std::printf("server thread: %.3f s CPU in %.2f s = %.1f %% of one core\n", cpu, wall, 100.0 * cpu / wall);
    for (int fd : fds) close(fd);
    std::filesystem::remove_all(folder);
    return 0;
}

int main(int argc, char** argv) {
    // The records, connections and their buffers come from a block pool of
    // 64 KB blocks, as in the program.
    zgxPool pool{};
    zgxPoolSetup(&pool);
    pool.blockBytes = [](void*) -> uint32_t { return 64 * 1024; };
    UsePool(&pool);
    const int result = Bench(argc, argv);
    UsePool(nullptr);
    zgxPoolRelease(&pool);
    return result;
}
