// Variables through the data server program's pipes, against a resource
// built by the build library and running in the simulator target: clients
// linking the same path share one handle, read its value and its place in
// the shared memory area, and a value that changes many times while a
// client handles an event reaches it once more.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dataserver/server/Qip_EventServer.h"
#include "dataserver/server/tests/QipSimulatedRoad.h"

namespace qip_server_variable_test {

using qip_server_process::Client;
using qip_server_process::WaitFor;

class QipServerVariableTest : public qip_simulated_road::SimulatedRoadTest {
protected:
    bool Connect(Client& client) { return client.Connect() && client.Ask(0x8016, {{0, project_}, {0, ""}}) == 0; }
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

}  // namespace qip_server_variable_test
