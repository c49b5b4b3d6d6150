// The event server with a client on its event pipe: changes reported by the
// caches reach the client's links one notification at a time, a link is
// queued once however often its object changes, list changes carry their
// items, and the advice ends with the end message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "dataserver/core/Qip_Trace.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_EventServer.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_event_server_test {

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// What a cache writes into the internal pipe.
std::string Record(int32_t kind, int32_t handle, const std::vector<std::string>* items = nullptr) {
    std::string bytes;
    auto put = [&](uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(kind), 4);
    put(static_cast<uint32_t>(handle), 4);
    if (items) {
        put(static_cast<uint32_t>(items->size()), 4);
        for (const std::string& item : *items) {
            put(static_cast<uint32_t>(item.size() + 1), 2);
            bytes.append(item.c_str(), item.size() + 1);
        }
    }
    return bytes;
}

class QipEventServerTest : public ::testing::Test {
protected:
    static constexpr int32_t kClient = 7;

    void SetUp() override {
        ASSERT_EQ(NamedPipeEmulInitialize(), 0);
        ASSERT_EQ(server.Start([this] { ready = true; }), 0);
        ASSERT_TRUE(WaitFor([this] { return ready.load(); }));
        pipe = CreateNamedPipeInstance(QIP_EVENT_PIPE);
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(WritePipeLong(pipe, kClient), 0);
        int32_t status = -1, error = 0;
        QipPipeStream stream(pipe);
        ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(wake.Open(Qip_CEventServer::WakeName(kClient)));
    }
    void TearDown() override {
        server.Stop();
        ClosePipe(pipe);
        // The pipe's announcement objects: this process made them.
        for (const char* suffix : {"", "#", "~"})
            qip_named::RemoveObject(qip_named::PipeObjectName(QIP_EVENT_PIPE) + suffix);
    }
    void Report(const std::string& bytes) {
        ASSERT_EQ(::write(server.NotifyWriteFd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next event; the client has handled it once `Done` is called.
    QipEvent Next() {
        QipPipeStream stream(pipe);
        QipEvent event;
        EXPECT_EQ(QipReadEvent(stream, stream, &event), 0);
        return event;
    }
    void Done() { wake.Release(); }

    plat::testsupport::TestEnv env;
    Qip_CEventServer server;
    std::atomic<bool> ready{false};
    PipeHandle* pipe = nullptr;
    qip_named::NamedSync wake;
};

TEST_F(QipEventServerTest, ChangesReachTheLinksOnceEachInTurn) {
    const int32_t variable = QipMakeHandle(1, 1), resource = QipMakeHandle(1, 0),
                  other = QipMakeHandle(2, 0);
    EXPECT_EQ(server.RegisterObject(QIP_EVENT_VALUE_CHANGE, variable), 0);
    EXPECT_EQ(server.RegisterObject(QIP_EVENT_LIST_CHANGE, resource), 0);
    EXPECT_EQ(server.RegisterObject(QIP_EVENT_LIST_CHANGE, other), 0);
    EXPECT_EQ(server.RegisterObject(QIP_EVENT_LIST_CHANGE, other), -1);
    EXPECT_EQ(server.AddClientLink(variable, kClient, 99), 0);
    EXPECT_EQ(server.AddClientLink(variable, kClient, 99), -1);            // linked already
    EXPECT_EQ(server.AddClientLink(variable, kClient + 1, 1), -1);         // unknown client
    EXPECT_EQ(server.AddClientLink(QipMakeHandle(9, 0), kClient, 1), -1);  // unknown object
    EXPECT_EQ(server.AddClientLink(resource, kClient, 98), 0);
    EXPECT_EQ(server.AddClientLink(other, kClient, 97), 0);

    const std::vector<std::string> first{"X"}, second{"A", "B"}, none;
    Report(Record(QIP_EVENT_LIST_CHANGE, resource, &first));
    QipEvent event = Next();
    EXPECT_EQ(event.kind, QIP_EVENT_LIST_CHANGE);
    EXPECT_EQ(event.userId, 98);
    EXPECT_EQ(event.items, first);

    // While the client handles that one, the variable changes ten times.
    std::string burst;
    for (int i = 0; i < 10; ++i) burst += Record(QIP_EVENT_VALUE_CHANGE, variable);
    Report(burst + Record(QIP_EVENT_LIST_CHANGE, other, &second));
    ASSERT_TRUE(WaitFor([&] { return server.Pending(kClient) == 2; }));
    Done();
    event = Next();
    EXPECT_EQ(event.kind, QIP_EVENT_VALUE_CHANGE);
    EXPECT_EQ(event.userId, 99);
    Done();
    event = Next();
    EXPECT_EQ(event.userId, 97);
    EXPECT_EQ(event.items, second);
    Done();

    // The entry in the middle of the table goes; the last one takes its place
    // and still reaches its client. An empty list replaces the items.
    EXPECT_EQ(server.RemoveClientLink(resource, kClient), 0);
    {
        // An object that is no longer there is a trace line of the events
        // category, nothing on the console.
        std::vector<std::string> lines;
        const uint32_t mask = GetTraceMask();
        SetTraceMask(0);
        qip_trace::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(server.RemoveClientLink(resource, kClient), -1);
        qip_trace::SetSink({});
        SetTraceMask(mask);
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
    EXPECT_EQ(server.ObjectCount(), 2u);
    Report(Record(QIP_EVENT_LIST_CHANGE, other, &none));
    event = Next();
    EXPECT_EQ(event.kind, QIP_EVENT_LIST_CHANGE);
    EXPECT_EQ(event.userId, 97);
    EXPECT_TRUE(event.items.empty());
    Done();

    EXPECT_EQ(server.ActivateClient(kClient + 1), QIP_ERR_UNKNOWN_CLIENT);
    EXPECT_EQ(server.DeactivateClient(kClient), 0);
    EXPECT_EQ(Next().kind, QIP_EVENT_END);
}

// Only an object with a client link is worth a change record; one whose
// last link went, or one never registered, is not.
TEST_F(QipEventServerTest, OnlyLinkedObjectsWantChanges) {
    const int32_t linked = QipMakeHandle(1, 1), unlinked = QipMakeHandle(1, 2), dropped = QipMakeHandle(1, 3);
    for (int32_t handle : {linked, unlinked, dropped})
        ASSERT_EQ(server.RegisterObject(QIP_EVENT_VALUE_CHANGE, handle), 0);
    ASSERT_EQ(server.AddClientLink(dropped, kClient, 3), 0);
    ASSERT_EQ(server.AddClientLink(linked, kClient, 1), 0);
    ASSERT_EQ(server.RemoveClientLink(dropped, kClient), 0);
    EXPECT_TRUE(server.HasLinks(linked));
    EXPECT_FALSE(server.HasLinks(unlinked));
    EXPECT_FALSE(server.HasLinks(dropped));
    EXPECT_FALSE(server.HasLinks(QipMakeHandle(9, 9)));
    EXPECT_EQ(server.RegisterObject(QIP_EVENT_VALUE_CHANGE, dropped), 0);  // gone with its last link
}

// A value change is worth a record while a link of its object is not
// queued: once queued, the link tells its client of the latest change.
// The count of queued links follows an object that takes the place of a
// removed one.
TEST_F(QipEventServerTest, AChangeIsWorthARecordOnlyWhileALinkIsNotQueued) {
    const int32_t variable = QipMakeHandle(1, 1), unlinked = QipMakeHandle(1, 2), other = QipMakeHandle(1, 3);
    for (int32_t handle : {variable, unlinked, other})
        ASSERT_EQ(server.RegisterObject(QIP_EVENT_VALUE_CHANGE, handle), 0);
    ASSERT_EQ(server.AddClientLink(variable, kClient, 5), 0);
    ASSERT_EQ(server.AddClientLink(other, kClient, 6), 0);
    EXPECT_TRUE(server.WaitsForChange(variable));
    EXPECT_FALSE(server.WaitsForChange(unlinked));
    EXPECT_FALSE(server.WaitsForChange(QipMakeHandle(9, 9)));
    // The first change goes to the client at once; the next waits in the
    // queue while the client handles the first.
    Report(Record(QIP_EVENT_VALUE_CHANGE, variable));
    EXPECT_EQ(Next().userId, 5);
    EXPECT_TRUE(server.WaitsForChange(variable));
    Report(Record(QIP_EVENT_VALUE_CHANGE, other));
    ASSERT_TRUE(WaitFor([&] { return server.Pending(kClient) == 1; }));
    EXPECT_FALSE(server.WaitsForChange(other));
    EXPECT_TRUE(server.WaitsForChange(variable));
    // The variable's last link goes; the last object of the table, the
    // queued one, takes its place.
    ASSERT_EQ(server.RemoveClientLink(variable, kClient), 0);
    EXPECT_FALSE(server.WaitsForChange(variable));
    EXPECT_FALSE(server.WaitsForChange(other));
    Done();
    EXPECT_EQ(Next().userId, 6);
    EXPECT_TRUE(server.WaitsForChange(other));
    Done();
}

}  // namespace qip_event_server_test
