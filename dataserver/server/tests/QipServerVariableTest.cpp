// Variables through the data server program's pipes, against a resource
// built by the build library and running in the simulator target: clients
// linking the same path share one handle, read its value and its place in
// the shared memory area, and a value that changes many times while a
// client handles an event reaches it once more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "dataserver/server/Qip_EventServer.h"
#include "dataserver/server/tests/QipSimulatedRoad.h"

namespace qip_server_variable_test {

using qip_server_process::Client;
using qip_server_process::WaitFor;

class QipServerVariableTest : public qip_simulated_road::SimulatedRoadTest {
protected:
    bool Connect(Client& client) {
        return client.Connect() && client.Ask(0x8016, {{0, project_}, {0, ""}}) == 0;
    }
    static long Number(const std::string& text) {
        const size_t open = text.find('(');
        return open == std::string::npos ? -1 : std::strtol(text.c_str() + open + 1, nullptr, 10);
    }
};

TEST_F(QipServerVariableTest, ClientsShareAVariableAndAChangeBurstReachesThemOnce) {
    programs.StartReady();
    Client a, b;
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    const int32_t resource = a.Link(Configuration() + "!1");  // resources by number
    ASSERT_GT(resource, 0);
    ASSERT_EQ(a.Ask(0x8012, {{resource, ""}}), 0);  // start

    const std::string path = Configuration() + "!Resource1!PERIODS@CLOCK";
    const int32_t variable = a.Link(path);
    ASSERT_EQ(QipClassifyHandle(variable), QipHandleKind::Variable);
    EXPECT_EQ(b.Link(path), variable);
    EXPECT_EQ(a.Link(Configuration() + "!Resource1!NO_SUCH@CLOCK"), -541);
    EXPECT_EQ(a.Link(Configuration() + "!Resource1!TRUE"), -553);

    // The variable's place in the shared memory area: five values, the
    // value's length that of a DINT.
    {
        QipPipeStream stream(a.command);
        ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8015, {{variable, ""}}}), 0);
        int32_t placement[5] = {};
        for (int32_t& value : placement) ASSERT_EQ(QipReadLong(stream, &value), 0);
        EXPECT_EQ(placement[2], 4);
        EXPECT_NE(placement[0], placement[1]);
    }
    ASSERT_TRUE(WaitFor([&] { return Number(a.Value(variable)) > 0; }, 5000)) << a.Value(variable);

    // Client b handles events; while it holds the first one the counter
    // changes many times, and once it is done exactly one more comes.
    qip_named::NamedSync wake;
    ASSERT_TRUE(wake.Open(Qip_CEventServer::WakeName(b.number)));
    std::atomic<int> changes{0};
    std::thread reader([&] {
        QipPipeStream stream(b.events);
        QipEvent event;
        while (QipReadEvent(stream, stream, &event) == 0)
            if (event.kind == QIP_EVENT_VALUE_CHANGE) ++changes;
    });
    EXPECT_EQ(b.Ask(0x800B, {}), 0);
    EXPECT_TRUE(WaitFor([&] { return changes == 1; }, 5000));
    const long before = Number(a.Value(variable));
    EXPECT_TRUE(WaitFor([&] { return Number(a.Value(variable)) >= before + 10; }, 10000));
    EXPECT_EQ(changes, 1);
    wake.Release();
    EXPECT_TRUE(WaitFor([&] { return changes == 2; }, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(changes, 2);

    // A write through the pipe reaches the target.
    ASSERT_EQ(a.Ask(0x8011, {{resource, ""}}), 0);  // stop
    EXPECT_GE(a.Ask(0x8009, {{variable, ""}, {0, "5000"}}), 0);
    EXPECT_TRUE(WaitFor([&] { return Number(a.Value(variable)) == 5000; }, 3000));

    programs.KillAll();  // the reader wakes when its server has gone
    reader.join();
}

// A read right after a write answers once the refresh has read the value
// back, not a fixed poll later: with a 20 ms refresh, ten write-and-read
// cycles take far less than ten quarter seconds.
TEST_F(QipServerVariableTest, AReadAfterAWriteAnswersAsSoonAsTheValueIsBack) {
    programs.Prepare("[REFRESH]\nDefaultRefreshTime=20\n");
    programs.StartReady();
    Client a;
    ASSERT_TRUE(Connect(a));
    const int32_t resource = a.Link(Configuration() + "!1");
    ASSERT_GT(resource, 0);
    ASSERT_EQ(a.Ask(0x8011, {{resource, ""}}), 0);  // stopped: only the writes change the value
    const int32_t variable = a.Link(Configuration() + "!Resource1!PERIODS@CLOCK");
    ASSERT_EQ(QipClassifyHandle(variable), QipHandleKind::Variable);
    ASSERT_TRUE(WaitFor([&] { return Number(a.Value(variable)) >= 0; }, 5000));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 10; ++i) {
        ASSERT_GE(a.Ask(0x8009, {{variable, ""}, {0, std::to_string(700 + i)}}), 0);
        EXPECT_EQ(Number(a.Value(variable)), 700 + i);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// Many clients linking at once on a fresh server: each link that adds an
// entry may grow the server's entry table while another link of the same
// cache is answering, and every client still gets its variable's one handle.
TEST_F(QipServerVariableTest, ManyClientsLinkingAtOnceGetOneHandlePerVariable) {
    programs.StartReady();
    constexpr int kClients = 64;
    const std::vector<std::string> names = {"PERIODS@CLOCK", "RUN@CLOCK",   "LABEL@CLOCK",
                                            "T1.Q@CLOCK",    "T1.ET@CLOCK", "T1.PT@CLOCK",
                                            "T1.IN@CLOCK"};
    std::vector<Client> clients(kClients);
    for (Client& client : clients) ASSERT_TRUE(Connect(client));

    // Each client links its resource and every variable, in an order of
    // its own, all starting together.
    std::vector<std::vector<int32_t>> handles(kClients, std::vector<int32_t>(names.size(), 0));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < kClients) std::this_thread::yield();
            Client& client = clients[static_cast<size_t>(i)];
            if (client.Link(Configuration() + "!1") <= 0) return;
            for (size_t k = 0; k < names.size(); ++k) {
                const size_t n = (k + static_cast<size_t>(i)) % names.size();
                handles[static_cast<size_t>(i)][n] =
                    client.Link(Configuration() + "!Resource1!" + names[n]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::map<std::string, int32_t> byName;
    for (int i = 0; i < kClients; ++i) {
        for (size_t n = 0; n < names.size(); ++n) {
            const int32_t handle = handles[static_cast<size_t>(i)][n];
            EXPECT_EQ(QipClassifyHandle(handle), QipHandleKind::Variable)
                << names[n] << " " << handle;
            const auto [at, added] = byName.emplace(names[n], handle);
            EXPECT_EQ(at->second, handle) << names[n];
        }
    }
    std::map<int32_t, std::string> byHandle;
    for (const auto& [name, handle] : byName)
        EXPECT_TRUE(byHandle.emplace(handle, name).second) << name;
    // The server is still there and answers.
    EXPECT_EQ(clients[1].Link(Configuration() + "!Resource1!" + names[0]), byName[names[0]]);
}

}  // namespace qip_server_variable_test
