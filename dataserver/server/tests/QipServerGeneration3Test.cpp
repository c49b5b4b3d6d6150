// A generation-3 resource through the data server program, as the debugger
// reaches it: the configuration link and its active list make the
// resource's cache, whose variables are read, written and whose cycle is
// timed against the target stand-in over TCP.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "exchange/tests/Vmo3Target.h"

namespace qip_server_generation3_test {

using qip_server_process::Client;
using qip_server_process::Server;
using qip_server_process::WaitFor;

constexpr int32_t kResource = 5;

class QipServerGeneration3Test : public qip_server_process::QipServerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(QipServerFixture::SetUp());
        env_.Set("TZ", "UTC");
        target.SetApplication("APPL1", 0x01020304);
        // Version 7, date 0x11223344, checksum 0x5A3C0F12; a cycle timing.
        target.SetCommandReply(72, {72, 0, 0, 0, 7, 0x11, 0x22, 0x33, 0x44, 0x5A, 0x3C, 0x0F, 0x12});
        target.SetCommandReply(44, {44, 0, 0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 1, 0, 0, 0, 0, 40});
        const std::string text = "IP:127.0.0.1:" + std::to_string(target.Port());
        std::vector<uint8_t> address(text.begin(), text.end());
        address.push_back(0);
        const auto module = qip_test_modules::Module({{kResource, "VMO3_I", address, "CONF", "RES5"}}, true);
        env_.WriteFile("Plant/NetworkConf.xtc", std::string(module.begin(), module.end()));
        env_.WriteFile("Plant/VMO3/Apl/RES5/appli.tst",
                       "QOR34 Plant CONF RES5 0x5A3C0F12\nSpeed 3 1 0x40000010 0x123\n");
        env_.WriteFile("Plant/VMO3/Apl/RES5/appli.avn", std::string("\x07\x00\x44\x33\x22\x11", 6));
    }
    // Starts the server program and links `client` to the configuration of
    // the project "Plant".
    void LinkConfiguration(Client& client, int32_t& configuration) {
        server_ = &Start({});
        ASSERT_TRUE(WaitFor([] { return Qip_CPresence::IsReady(); })) << server_->Console();
        ASSERT_TRUE(client.Connect());
        const std::string project = env_.Path("Plant");
        ASSERT_EQ(client.Ask(0x8016, {{0, project}, {0, ""}}), 0);
        configuration = client.Ask(
            0x8007, {{0, "CONF!_#T@G@D@#_.!RES5!" + project}, {1, ""}, {0, ""}, {kResource, ""}, {0, ""}});
        ASSERT_GT(configuration, 0) << server_->Console();
    }
    size_t Received(uint8_t command) {
        size_t n = 0;
        for (const auto& f : target.Frames())
            if (f.size() > 5 && f[1] == 'C' && f[5] == command) ++n;
        return n;
    }

    Vmo3Target target{Vmo3Target::Kind::Tcp, kResource};
    Server* server_ = nullptr;
};

TEST_F(QipServerGeneration3Test, VariablesAndTheCycleOfAGeneration3Resource) {
    Client client;
    int32_t configuration = 0;
    ASSERT_NO_FATAL_FAILURE(LinkConfiguration(client, configuration));
    Server& server = *server_;
    {
        QipPipeStream stream(client.command);
        ASSERT_EQ(QipWriteRequest(stream, QipRequest{0x8030, {{configuration, ""}}}), 0);
        std::string list;
        int32_t status = -1, error = 0;
        ASSERT_EQ(QipReadText(stream, &list), 0);
        ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
        EXPECT_EQ(list, "5");
    }
    const int32_t resource = client.Link("CONF!5");  // resources by number
    ASSERT_GT(resource, 0) << server.Console();
    const int32_t speed = client.Link("CONF!RES5!Speed");
    ASSERT_GT(speed, 0) << server.Console();
    EXPECT_TRUE(WaitFor([&] { return client.Value(speed) == "110(272)"; }, 5000)) << client.Value(speed);
    EXPECT_EQ(client.Ask(0x8009, {{speed, ""}, {0, "7"}}), 0);
    EXPECT_EQ(Received('V'), 1u);
    EXPECT_EQ(client.Ask(0x8038, {{speed, ""}}), 0);  // the I/O lock by handle
    EXPECT_EQ(Received(57), 1u);

    const std::vector<int32_t> cycle = client.AskLongs(0x8061, {{resource, ""}}, 5);
    EXPECT_EQ(std::vector<int32_t>(cycle.begin(), cycle.begin() + 4), (std::vector<int32_t>{10, 20, 256, 40}));
    EXPECT_EQ(cycle.back(), 0);
    EXPECT_EQ(client.Ask(0x8062, {{resource, ""}, {250, ""}}), 0);
    EXPECT_EQ(Received(43), 1u);
    EXPECT_EQ(client.Ask(0x8065, {{resource, ""}}), 0);
    EXPECT_EQ(Received('"'), 1u);
}

// An on-line change of the running generation-3 resource, asked of the data
// server program as the debugger asks it: the application its build made
// goes to the target in the download conversation, kept until the accept.
TEST_F(QipServerGeneration3Test, AnOnLineChangeGoesToTheTargetAndWaitsForItsAccept) {
    const std::string application(100, 'c');  // two packets
    env_.WriteFile("Plant/VMO3/Apl/RES5/appli.x8m", application);
    Client client;
    int32_t configuration = 0;
    ASSERT_NO_FATAL_FAILURE(LinkConfiguration(client, configuration));
    Server& server = *server_;
    const int32_t resource = client.Link("CONF!5");
    ASSERT_GT(resource, 0) << server.Console();
    // Accept mode 0, not at the end, no password, generation 3, no symbol file.
    QipPipeStream stream(client.command);
    ASSERT_EQ(
        QipWriteRequest(
            stream,
            QipRequest{0x8035, {{resource, ""}, {0, ""}, {0, ""}, {0, ""}, {1, ""}, {0, ""}}}),
        0);
    int32_t total = 0, sent = 0, status = -1, error = 0;
    ASSERT_EQ(QipReadLong(stream, &total), 0);
    EXPECT_EQ(total, static_cast<int32_t>(application.size())) << server.Console();
    while (sent < total) {
        ASSERT_EQ(WritePipeLong(client.command, QIP_DWN_PROGRESS), 0);
        ASSERT_EQ(QipReadLong(stream, &sent), 0);
    }
    ASSERT_EQ(QipReadStatus(stream, &status, &error), 0);
    EXPECT_EQ(status, 0) << server.Console();
    EXPECT_EQ(target.Received('6'), std::vector<uint8_t>(application.begin(), application.end()));
    EXPECT_EQ(Received(62), 0u);
    EXPECT_EQ(client.Ask(0x8037, {{resource, ""}, {0, ""}}), 0) << server.Console();
    EXPECT_EQ(Received(62), 1u);
}

// An editor watches a variable without any configuration link before: the
// resource's cache is made for its generation-3 driver all the same.
TEST_F(QipServerGeneration3Test, AVariableLinkedFirstIsAGeneration3ResourcesVariable) {
    Server& server = Start({});
    ASSERT_TRUE(WaitFor([] { return Qip_CPresence::IsReady(); })) << server.Console();
    Client client;
    ASSERT_TRUE(client.Connect());
    ASSERT_EQ(client.Ask(0x8016, {{0, env_.Path("Plant")}, {0, ""}}), 0);
    const int32_t speed = client.Link("CONF!RES5!Speed");
    ASSERT_GT(speed, 0) << server.Console();
    EXPECT_TRUE(WaitFor([&] { return client.Value(speed) == "110(272)"; }, 5000)) << client.Value(speed);
}

}  // namespace qip_server_generation3_test
