// The data server program run as it runs for the workbench: it becomes
// ready, refuses a second instance, stops on a control connection's request
// and on SIGTERM, starts again at once after a crash; its clients link a
// resource of the simulator target and lose their links when they die.
#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/pipe/tests/Qip_Squatter.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/server/Sim_QueueServer.h"

#include <atomic>

namespace qip_server_test {

namespace fs = std::filesystem;

class QipServerTest : public qip_server_process::QipServerFixture {
protected:
    // The names of the shared objects under the test's prefix.
    static std::vector<std::string> LeftNames() {
        std::vector<std::string> names;
        for (const std::string& path : qip_server_process::ServerPrograms::ObjectFiles())
            names.push_back(fs::path(path).filename().string());
        return names;
    }
};

using qip_server_process::Client;
using qip_server_process::Server;
using qip_server_process::WaitFor;

TEST_F(QipServerTest, BecomesReadyRefusesASecondServerAndStopsOnRequest) {
    Server& first = StartReady();
    Server& second = Start();
    EXPECT_EQ(second.Wait(), QIP_EXIT_FAILED);
    EXPECT_NE(second.Console().find("! Another Qip server is already running\n"),
              std::string::npos);
    EXPECT_TRUE(Qip_CPresence::IsReady());
    // Started with /simul: the workbench can tell which targets it serves.
    EXPECT_TRUE(Qip_CPresence::IsSimulating());

    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(first.Wait(), 0);
    const std::string console = first.Console();
    EXPECT_NE(console.find("Debugger Targets Access [V"), std::string::npos);
    EXPECT_NE(console.find("(simulate)"), std::string::npos);
    const size_t down = console.find("Qip Switch down !\n");
    EXPECT_NE(down, std::string::npos);
    // The caches and the exchange layer are ended when the console says so.
    EXPECT_NE(console.find("bye", down), std::string::npos) << console;
    EXPECT_FALSE(Qip_CPresence::IsRunning());
    EXPECT_FALSE(Qip_CPresence::IsSimulating());
    // Ended by itself, it took the names of its pipes, semaphores and
    // shared memory area with it.
    EXPECT_EQ(LeftNames(), std::vector<std::string>{});
}

// Objects another user made first under the names the server's objects had
// in the folder of every user's shared-memory objects keep no server out:
// it becomes ready, serves a client and stops on request.
TEST_F(QipServerTest, ObjectsMadeFirstUnderForeseeableNamesKeepNoServerOut) {
    std::vector<std::string> names{"Qip_SHARED_MEM_NAME", "pipe.Qip_NAMED_PIPE_EMUL_SEM"};
    for (const char* pipe : {QIP_COMMAND_PIPE, QIP_EVENT_PIPE})
        for (const char* suffix : {"", "#", "~", "M1", "X1", "$1", "!1"})
            names.push_back(std::string("pipe.") + pipe + suffix);
    qip_squatter::Squatter squatter(names);
    Server& server = StartReady();
    Client client;
    EXPECT_TRUE(client.Connect()) << server.Console();
    client.Close();
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(server.Wait(), 0) << server.Console();
}

// An object the server cannot make is said on its console with its file and
// the reason: the shared memory area ends the start, a pipe's object leaves
// the server unable to take clients.
TEST_F(QipServerTest, AnObjectThatCannotBeMadeIsSaidOnTheConsole) {
    struct Case {
        std::string file;
        std::string said;
    };
    const Case cases[] = {
        {qip_named::HostName(Qip_CSharedMemArea::kName), "! Cannot create the shared memory area ("},
        {qip_named::PipeObjectName(QIP_COMMAND_PIPE), "! Cannot make the command pipe ("},
        {qip_named::PipeObjectName(std::string(QIP_EVENT_PIPE) + "~"), "! Cannot make the event pipe ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::create_directory(c.file);
        Server& server = Start();
        const std::string said = c.said + c.file + ": " + std::strerror(EEXIST) + ")\n";
        EXPECT_TRUE(WaitFor([&] { return server.Console().find(said) != std::string::npos; }))
            << server.Console();
        server.End();
        fs::remove(c.file);
    }
}

TEST_F(QipServerTest, ARefusedRequestIsTracedAsADialogueLine) {
    Server& server = StartReady();
    Client client;
    ASSERT_TRUE(client.Connect());
    // A code the protocol does not know, as a client of another version sends it.
    ASSERT_EQ(WritePipeLong(client.command, 0x801A), 0);
    int32_t status = 0;
    ASSERT_EQ(client.ReadStatus(&status), 0);
    EXPECT_EQ(status, QIP_ERR_NOT_FOUND);
    client.Close();
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(server.Wait(), 0);
    const std::string console = server.Console();
    const size_t line = console.find("Qip error:-516\n");
    ASSERT_NE(line, std::string::npos) << console;
    EXPECT_EQ(console.rfind(">DIAL", line), console.rfind('\n', line) + 1) << console;
    // The pipe operations' own notes stay out of the trace.
    EXPECT_EQ(console.find("CreateNamedPipeEmul returns"), std::string::npos) << console;
}

TEST_F(QipServerTest, AStartThatFailsHalfWayEndsWithTheFailureCode) {
    // Another process holds the shared memory area: the server cannot
    // create its own once its event server runs.
    const auto area = Qip_CSharedMemArea::Create(Qip_CSharedMemArea::kName, 65536);
    ASSERT_NE(area, nullptr);
    Server& server = Start();
    EXPECT_EQ(server.Wait(), QIP_EXIT_FAILED) << server.Console();
    EXPECT_NE(server.Console().find("! Cannot create the shared memory area (another live process holds it)\n"),
              std::string::npos)
        << server.Console();
    EXPECT_FALSE(Qip_CPresence::IsRunning());
}

TEST_F(QipServerTest, StartsAgainAtOnceAfterACrashAndStopsOnSigterm) {
    StartReady().Kill();
    Server& again = StartReady();
    // The new server serves clients on the pipes the dead one left.
    Client client;
    EXPECT_TRUE(client.Connect());
    client.Close();
    ::kill(again.pid, SIGTERM);
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_NE(again.Console().find("Qip Switch down !\n"), std::string::npos);
    EXPECT_EQ(LeftNames(), std::vector<std::string>{});
}

// A stop in order, asked by the stop word or by SIGTERM, ends every event
// client's stream with its end mark: that is how a client tells this stop
// from a server that died, which leaves the stream broken.
TEST_F(QipServerTest, AStopInOrderEndsTheEventStreamsOfItsClients) {
    struct Case {
        const char* how;
        bool inOrder;
    } cases[] = {{"stop word", true}, {"SIGTERM", true}, {"killed", false}};
    for (const Case& c : cases) {
        Server& server = StartReady();
        Client first, second;
        ASSERT_TRUE(first.Connect()) << c.how;
        ASSERT_TRUE(second.Connect()) << c.how;
        if (std::string(c.how) == "stop word")
            EXPECT_EQ(Stop(), 0);
        else if (std::string(c.how) == "SIGTERM")
            ::kill(server.pid, SIGTERM);
        else
            server.Kill();
        // Each client reads its stream, as its callback thread does.
        for (Client* client : {&first, &second}) {
            QipPipeStream stream(client->events);
            QipEvent event;
            const int32_t read = QipReadEvent(stream, stream, &event);
            EXPECT_EQ(read == 0 && event.kind == QIP_EVENT_END, c.inOrder) << c.how << ": " << read;
        }
        if (c.inOrder) EXPECT_EQ(server.Wait(), 0) << c.how << server.Console();
    }
}

// A project whose configuration "CONFIG1" reaches resource 1 of the
// simulator target through the local queues.
// The simulator target; its configuration manager answers the lists of
// resources with `listStatus` when that is set.
class ListStatusTarget : public Sim_CTarget {
public:
    using Sim_CTarget::Sim_CTarget;
    Sim_Status CmgResourceList(uint16_t target, bool active, std::vector<uint16_t>& list) override {
        if (listStatus == SIM_STATUS_OK) return Sim_CTarget::CmgResourceList(target, active, list);
        list.clear();
        return listStatus;
    }
    std::atomic<Sim_Status> listStatus{SIM_STATUS_OK};
};

class QipServerLinkTest : public QipServerTest {
protected:
    void SetUp() override {
        QipServerTest::SetUp();
        target_.AddResource(1);
        std::string error;
        ASSERT_TRUE(queues_.Start({1}, &error)) << error;
        const auto module = qip_test_modules::Module(
            {{1, "HSD", {'l', 'o', 'c', 'a', 'l', 0}, "CONFIG1", "RESOURCE1"}}, true);
        fs::create_directories(project_);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
    }
    void TearDown() override {
        QipServerTest::TearDown();
        queues_.Stop();
        target_.Shutdown();
    }

    std::string project_ = env_.Path("P1");
    ListStatusTarget target_{Sim_MakeImageCodeBuilder(env_.Path("P1")), env_.Path("P1/Simulator")};
    Sim_CQueueServer queues_{target_};
};

TEST_F(QipServerLinkTest, AClientLinksAResourceAndReadsItsState) {
    Server& server = StartReady();
    Client client;
    ASSERT_TRUE(client.Connect());
    // Links need the project's network configuration first.
    EXPECT_EQ(client.Link("CONFIG1!1"), QIP_ERR_NO_NETWORK_CONF);
    ASSERT_EQ(client.Ask(0x8016, {{0, project_}, {0, ""}}), 0);

    const int32_t handle = client.Link("CONFIG1!1");
    EXPECT_EQ(handle, QipMakeHandle(1, 0));
    EXPECT_EQ(client.Ask(0x8014, {{handle, ""}}), 3);  // connected
    // The same object again: the same handle, held once.
    EXPECT_EQ(client.Link("CONFIG1!1"), handle);
    EXPECT_EQ(client.Link("CONFIG2!1"), QIP_ERR_NOT_SOLVED);

    struct Case {
        int32_t code;
        std::vector<QipItem> items;
        int32_t status;
    };
    const Case cases[] = {
        {0x8014, {{QipMakeHandle(2, 0), ""}}, QIP_ERR_NOT_FOUND},  // no such cache
        {0x8014, {{QipMakeHandle(1, 3), ""}}, QIP_ERR_NOT_FOUND},  // a variable handle
        {0x800A, {{handle, ""}}, QIP_ERR_NOT_A_VARIABLE},          // not a variable
        {0x8009,
         {{QipMakeHandle(1, 3), ""}, {0, "12"}},
         QIP_ERR_NOT_FOUND},                             // no such variable: its text read and dropped
        // A download of a resource the project has no modules for.
        {0x800D, {{handle, ""}, {0, ""}, {0, ""}, {0, ""}}, QIP_ERR_MODULE_MISSING},
        // The symbol table download, the on-line change, its discard and
        // its accept of a resource the project has no modules for.
        {0x8010, {{handle, ""}, {2, ""}}, -1},
        {0x8035, {{handle, ""}, {0, ""}, {1, ""}, {0, ""}, {0, ""}, {0, ""}}, -554},
        {0x8036, {{handle, ""}}, 0},
        {0x8037, {{handle, ""}, {0, ""}}, -4},
        {0x8017, {{QipMakeHandle(0, 5), ""}}, 0},        // not a variable: valid at once
        {0x8008, {{QipMakeHandle(3, 0), ""}}, QIP_ERR_NOT_LINKED},
        {0x800B, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client.Ask(c.code, c.items), c.status) << std::hex << c.code;

    // Refusals keep the layout of their replies: the connection stays in step.
    QipPipeStream stream(client.command);
    std::string text = "?";
    int32_t count = 0, status = 0, error = 0;
    ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8041, {{QipMakeHandle(2, 0), ""}, {0, ""}}}), 0);
    EXPECT_EQ(QipReadLong(stream, &count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(QipReadLong(stream, &status), 0);
    EXPECT_EQ(status, QIP_ERR_NOT_FOUND);
    ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8030, {{QipMakeHandle(0, 1), ""}}}), 0);
    EXPECT_EQ(QipReadText(stream, &text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(QipReadStatus(stream, &status, &error), 0);
    EXPECT_EQ(status, QIP_ERR_NOT_FOUND);
    EXPECT_EQ(client.Ask(0x8014, {{handle, ""}}), 3);
    // The type of a handle that names no variable: the status, then the
    // type's word the client reads after every status of this request.
    for (const auto& [asked, refusal] : {std::pair{handle, QIP_ERR_NOT_A_VARIABLE},
                                         std::pair{QipMakeHandle(2, 3), QIP_ERR_NOT_FOUND}}) {
        ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8018, {{asked, ""}}}), 0);
        ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8014, {{handle, ""}}}), 0);
        int32_t type = -1;
        EXPECT_EQ(QipReadStatus(stream, &status, &error), 0);
        EXPECT_EQ(status, refusal);
        EXPECT_EQ(QipReadLong(stream, &type), 0);
        EXPECT_EQ(type, 0) << std::hex << asked;
        EXPECT_EQ(QipReadStatus(stream, &status, &error), 0);
        EXPECT_EQ(status, 3) << std::hex << asked;
    }

    EXPECT_EQ(client.Ask(0x8008, {{handle, ""}}), 0);
    EXPECT_TRUE(
        WaitFor([&] { return server.Console().find("~Qip_ResCache 1") != std::string::npos; }));
    EXPECT_EQ(client.Ask(0x8014, {{handle, ""}}), QIP_ERR_NOT_FOUND);

    // A code that is no request, inside the requests' range or outside it,
    // is answered and carries no fields: the next request on the same
    // connection gets its own answer.
    for (const int32_t code : {0x801A, 0x804F, 0x8006, 0x8067, 0x0001}) {
        ASSERT_EQ(WritePipeLong(client.command, code), 0) << std::hex << code;
        EXPECT_EQ(client.ReadStatus(&status), 0) << std::hex << code;
        EXPECT_EQ(status, QIP_ERR_NOT_FOUND) << std::hex << code;
        EXPECT_EQ(client.Ask(0x8017, {{QipMakeHandle(0, 5), ""}}), 0) << std::hex << code;
    }
    EXPECT_NE(server.Console().find("BAD COMMAND [801A]"), std::string::npos);
}

// The resource's debugging requests answer in their reply layouts: lists
// with their counts and values before the STATUS, also when refused.
TEST_F(QipServerLinkTest, DebuggingRequestsAnswerInTheirReplyLayouts) {
    StartReady();
    Client client;
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Ask(0x8016, {{0, project_}, {0, ""}}), 0);
    const int32_t handle = client.Link("CONFIG1!1");
    ASSERT_EQ(handle, QipMakeHandle(1, 0));
    QipPipeStream stream(client.command);
    auto ask = [&](int32_t code, std::vector<QipItem> items, int longs) {
        return client.AskLongs(code, std::move(items), longs);
    };
    // Capabilities: two bytes and four values; the simulator debugs.
    const std::vector<int32_t> capabilities = ask(0x805A, {{handle, ""}, {0, "secret"}, {0, ""}}, 6);
    EXPECT_EQ(capabilities[2] & 1, 1);
    EXPECT_EQ(capabilities.back(), 0);
    // Nothing locked: count 0, total 0. No breakpoint: count 0, the value.
    EXPECT_EQ(ask(0x8041, {{handle, ""}, {0, ""}}, 2), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(ask(0x8052, {{handle, ""}, {0, ""}, {0, ""}, {2000, ""}, {0, ""}, {0, ""}}, 2),
              (std::vector<int32_t>{0, 0, 0}));
    // The call stack of a resource that is not halted: count, value, status byte.
    EXPECT_EQ(ask(0x8059, {{handle, ""}, {0, ""}, {10, ""}}, 3), (std::vector<int32_t>{0, 0, 0, 0}));
    // The generation-3 requests are not served for a classic resource.
    EXPECT_EQ(ask(0x8061, {{handle, ""}}, 5), (std::vector<int32_t>{0, 0, 0, 0, 0, QIP_ERR_NOT_SUPPORTED}));
    EXPECT_EQ(client.Ask(0x8063, {{handle, ""}}), QIP_ERR_NOT_SUPPORTED);
    // The resource's information: number, name, six values between two
    // STATUS; the resource has no code yet (state 0).
    ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8019, {{handle, ""}, {0, "secret"}, {0, ""}}}), 0);
    std::vector<int32_t> info(8);
    std::string name = "?";
    int32_t error = 0;
    EXPECT_EQ(QipReadStatus(stream, &info[0], &error), 0);
    ASSERT_EQ(info[0], 0);
    EXPECT_EQ(QipReadLong(stream, &info[1]), 0);
    EXPECT_EQ(QipReadText(stream, &name), 0);
    for (size_t i = 2; i < info.size(); ++i) EXPECT_EQ(QipReadLong(stream, &info[i]), 0);
    EXPECT_EQ(info[1], 1);
    EXPECT_EQ(info.back(), 0);
    EXPECT_EQ(QipReadStatus(stream, &info[0], &error), 0);
    EXPECT_EQ(info[0], 0);
    // No symbol table in the project: no local information, no stepping
    // information.
    EXPECT_EQ(client.Ask(0x8020, {{handle, ""}, {0, ""}}), -551);
    EXPECT_LT(client.Ask(0x805C, {{handle, ""}}), 0);
    EXPECT_EQ(client.Ask(0x8014, {{handle, ""}}), 3);
}

// A list the target refuses: the reply holds no list, and its status is -1,
// the system-error status of the pipe, with the error word after it for the
// client to say why: 161 when the target wants the configuration password,
// else "the target answered with a nonzero status byte" (0x2000053F).
TEST_F(QipServerLinkTest, AResourceListTheTargetRefusesCarriesItsStatusToTheClient) {
    Server& server = StartReady();
    Client client;
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Ask(0x8016, {{0, project_}, {0, ""}}), 0);
    const int32_t handle = client.Link(QipCmgPath("CONFIG1"));
    ASSERT_EQ(QipClassifyHandle(handle), QipHandleKind::ConfigurationManager) << server.Console();
    QipPipeStream stream(client.command);
    struct Case {
        int32_t code;
        Sim_Status target;
        int32_t status;
        uint32_t error;
    };
    const Case cases[] = {
        {0x8030, SIM_STATUS_FAILED, -1, 0x2000053F},
        {0x8031, SIM_STATUS_FAILED, -1, 0x2000053F},
        {0x8030, SIM_STATUS_PASSWORD, -1, 161},
        {0x8031, SIM_STATUS_PASSWORD, -1, 161},
        {0x8031, SIM_STATUS_NO_RESOURCE, -1, 0x2000053F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.target));
        target_.listStatus = c.target;
        std::string text = "?";
        int32_t status = 1, error = 0;
        ASSERT_EQ(QipWriteRequest(stream, QipRequest{c.code, {{handle, ""}}}), 0);
        ASSERT_EQ(QipReadText(stream, &text), 0);
        ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
        EXPECT_EQ(text, "");
        EXPECT_EQ(status, c.status) << server.Console();
        EXPECT_EQ(static_cast<uint32_t>(error), c.error);
    }
    // The same link answers again once the target does.
    target_.listStatus = SIM_STATUS_OK;
    std::string text = "?";
    int32_t status = 1, error = 0;
    ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8030, {{handle, ""}}}), 0);
    ASSERT_EQ(QipReadText(stream, &text), 0);
    ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
    EXPECT_EQ(status, 0) << server.Console();
    EXPECT_EQ(text, "");
}

TEST_F(QipServerLinkTest, AClientLinksAConfigurationManagerAndAsksItsLists) {
    Server& server = StartReady();
    Client client;
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Ask(0x8016, {{0, project_}, {0, ""}}), 0);
    const int32_t handle = client.Link(QipCmgPath("CONFIG1"));
    ASSERT_EQ(QipClassifyHandle(handle), QipHandleKind::ConfigurationManager) << server.Console();
    EXPECT_EQ(client.Link(QipCmgPath("CONFIG1")), handle);

    QipPipeStream stream(client.command);
    auto list = [&](int32_t code, int32_t linked, std::string* text) {
        int32_t status = 1, error = 0;
        EXPECT_EQ(QipWriteRequest(stream, QipRequest{code, {{linked, ""}}}), 0);
        EXPECT_EQ(QipReadText(stream, text), 0);
        EXPECT_EQ(QipReadStatus(stream, &status, &error), 0);
        return status;
    };
    std::string text = "?";
    // The target's resource 1 has no code: nothing runs, nothing is stored.
    EXPECT_EQ(list(0x8030, handle, &text), 0) << server.Console();
    EXPECT_EQ(text, "");
    EXPECT_EQ(list(0x8031, handle, &text), 0);
    EXPECT_EQ(text, "");
    // A stored resource's information: STATUS 0, the name, six values and
    // a final STATUS.
    int32_t status = 1, error = 0, value = 0;
    ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8033, {{handle, ""}, {1, ""}}}), 0);
    ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(QipReadText(stream, &text), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(QipReadLong(stream, &value), 0);
    EXPECT_EQ(QipReadStatus(stream, &status, &error), 0);
    EXPECT_EQ(status, 0);
    // On a configuration-manager handle the resource group serves only the
    // configuration download (none through the local driver).
    EXPECT_EQ(client.Ask(0x8011, {{handle, ""}}), QIP_ERR_NOT_SUPPORTED);
    EXPECT_EQ(client.Ask(0x800D, {{handle, ""}, {0, ""}, {0, ""}, {0, ""}}), 0);
    EXPECT_NE(server.Console().find("Start configuration download (CONFIG1)"), std::string::npos);

    EXPECT_EQ(client.Ask(0x8008, {{handle, ""}}), 0);
    EXPECT_EQ(list(0x8030, handle, &text), QIP_ERR_NOT_FOUND);
    EXPECT_EQ(text, "");

    // A client whose pipe breaks lets its configuration go: the next link
    // makes a new one (another handle).
    const int32_t relinked = client.Link(QipCmgPath("CONFIG1"));
    EXPECT_NE(relinked, handle);
    client.Close();
    EXPECT_TRUE(WaitFor([&] {
        const std::string console = server.Console();
        return console.find("End of thread.") != std::string::npos;
    })) << server.Console();
    Client next;
    ASSERT_TRUE(next.Connect());
    ASSERT_EQ(next.Ask(0x8016, {{0, project_}, {0, ""}}), 0);
    const int32_t fresh = next.Link(QipCmgPath("CONFIG1"));
    EXPECT_EQ(QipClassifyHandle(fresh), QipHandleKind::ConfigurationManager);
    EXPECT_NE(fresh, relinked);
}

TEST_F(QipServerLinkTest, TheLinksOfAClientThatDiesAreReleased) {
    Server& server = StartReady();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t client = ::fork();
    if (client == 0) {
        Client c;
        const bool linked = c.Connect() && c.Ask(0x8016, {{0, project_}, {0, ""}}) == 0 &&
                            c.Link("CONFIG1!1") == QipMakeHandle(1, 0);
        const char byte = linked ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    ASSERT_EQ(byte, 1) << server.Console();
    EXPECT_TRUE(WaitFor([&] {
        return server.Console().find("~Qip_ResCache 1") != std::string::npos;
    })) << server.Console();
    EXPECT_NE(server.Console().find("End of thread."), std::string::npos);
    // The server goes on serving.
    Client next;
    ASSERT_TRUE(next.Connect());
    ASSERT_EQ(next.Ask(0x8016, {{0, project_}, {0, ""}}), 0);
    EXPECT_EQ(next.Link("CONFIG1!1"), QipMakeHandle(1, 0));
}

}  // namespace qip_server_test
