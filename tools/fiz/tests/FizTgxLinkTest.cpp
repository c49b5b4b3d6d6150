// The upload link over the exchange layer, against the simulator's own
// target and its local-queue server in this process: the events the wizard
// gets for a connection, the list of the target's folder and files received
// in pieces, and what a late or missing answer leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testsupport/TestEnv.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/server/Sim_QueueServer.h"
#include "simulator/server/Sim_TcpServer.h"
#include "platform/Vcom/Vcom.h"
#include "tools/fiz/Fiz_TgxLink.h"

namespace fiz_tgx_link_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The simulator's target answering each upload request only after `delay`.
struct SlowTarget : Sim_CTarget {
    using Sim_CTarget::Sim_CTarget;
    Sim_Status StoredFiles(uint16_t target, std::vector<Sim_StoredFile>& files) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        return Sim_CTarget::StoredFiles(target, files);
    }
    Sim_Status StoredFileRead(uint16_t target, const std::string& name, uint32_t offset, uint32_t maximum,
                              std::vector<uint8_t>& data, uint32_t& total) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        return Sim_CTarget::StoredFileRead(target, name, offset, maximum, data, total);
    }
    std::atomic<int> delayMs{0};  // set by the test, read by the server's thread
};

// A simulated target whose folder holds the files given, served on the
// local queues.
struct Target {
    Target(const std::string& folder, const std::string& password = "")
        : target(Sim_MakeImageCodeBuilder(folder), folder + "/Simulator", password), server(target) {
        target.AddResource(1);
        std::string error;
        EXPECT_TRUE(server.Start({1}, &error)) << error;
    }
    ~Target() {
        server.Stop();
        target.Shutdown();
    }
    SlowTarget target;
    Sim_CQueueServer server;
};

class FizTgxLink : public ::testing::Test {
protected:
    FizTgxLink() {
        stored = env.Root() + "/prj/Simulator";
        fs::create_directories(stored);
        // A file of several pieces, with every byte value.
        for (int i = 0; i < 1300; ++i) big.push_back(static_cast<char>(i * 7));
        std::ofstream(stored / "B.PXF", std::ios::binary) << big;
        std::ofstream(stored / "A.TXT") << "small";
    }

    // Drains the link until an event of `kind` that is not progress came
    // (5 s at most); the events as "kind status", with the name of a list item.
    std::vector<std::string> Until(Fiz_CTgxLink& link, int32_t kind) {
        std::vector<std::string> seen;
        for (int i = 0; i < 1000; ++i) {
            link.Drain();
            while (taken < events.size()) {
                const Kwup_SUploadEvent& e = events[taken++];
                seen.push_back(std::to_string(e.Kind()) + " " + std::to_string(e.Status()) +
                               (e.Kind() == Kwup_SUploadEvent::FileListItem
                                    ? " " + std::to_string(e.FileId()) + " " + e.FileName()
                                    : ""));
                if (e.Kind() == kind && e.Status() != Kwup_SUploadEvent::Progress) return seen;
            }
            std::this_thread::sleep_for(5ms);
        }
        seen.push_back("no end");
        return seen;
    }
    void Connect(Fiz_CTgxLink& link, const std::string& password = "") {
        ASSERT_TRUE(link.Open());
        ASSERT_EQ(link.Connect("HSD", "", "", password, "0"), Fiz_CTgxLink::kStarted);
        ASSERT_EQ(Until(link, Kwup_SUploadEvent::Connection), std::vector<std::string>{"1 2"});
    }

    plat::testsupport::TestEnv env;
    fs::path stored;
    std::string big;
    std::vector<Kwup_SUploadEvent> events;
    size_t taken = 0;
    Fiz_CSession::Sink sink = [this](const Kwup_SUploadEvent& e) { events.push_back(e); };
};

TEST_F(FizTgxLink, TheTargetsFilesAreListedAndOneIsReceivedWhole) {
    Target target(env.Root() + "/prj");
    Fiz_CTgxLink link(sink);
    Connect(link);
    EXPECT_TRUE(link.Connected());
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList),
              (std::vector<std::string>{"4 2 0 A.TXT", "4 2 1 B.PXF", "3 2"}));

    // Into a folder that does not exist yet; progress on the way.
    const fs::path local = env.Root() + "/prj/Config1/B.PXF";
    ASSERT_EQ(link.Upload(1, local.string()), Fiz_CTgxLink::kStarted);
    const std::vector<std::string> upload = Until(link, Kwup_SUploadEvent::Upload);
    ASSERT_FALSE(upload.empty());
    EXPECT_EQ(upload.back(), "5 2");
    EXPECT_GE(upload.size(), 3u);  // the file takes three pieces
    EXPECT_EQ(Read(local), big);
    EXPECT_FALSE(fs::exists(local.string() + ".part"));

    // A number the list did not give is refused at once.
    EXPECT_EQ(link.Upload(9, local.string()), Fiz_CTgxLink::kInternal);
    link.Disconnect();
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(link.GetList(), Fiz_CTgxLink::kInternal);
}

// A piece asked before an abort may still come: it never lands in the
// next file.
TEST_F(FizTgxLink, AnAbortedUploadsLatePieceIsDropped) {
    Target target(env.Root() + "/prj");
    Fiz_CTgxLink link(sink);
    Connect(link);
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    Until(link, Kwup_SUploadEvent::FileList);
    const fs::path local = env.Root() + "/prj/Config1/B.PXF";
    const fs::path other = env.Root() + "/prj/Config1/A.TXT";
    ASSERT_EQ(link.Upload(1, local.string()), Fiz_CTgxLink::kStarted);
    ASSERT_EQ(link.AbortUpload(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::Upload), std::vector<std::string>{"5 4"});
    EXPECT_FALSE(fs::exists(local));
    EXPECT_FALSE(fs::exists(local.string() + ".part"));
    ASSERT_EQ(link.Upload(0, other.string()), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::Upload).back(), "5 2");
    EXPECT_EQ(Read(other), "small");
}

// The configuration password is checked before the connection is told;
// without it the target lists nothing.
TEST_F(FizTgxLink, TheConfigurationPasswordIsGivenBeforeTheConnectionIsTold) {
    Target target(env.Root() + "/prj", "secret");
    {
        Fiz_CTgxLink link(sink);
        ASSERT_TRUE(link.Open());
        ASSERT_EQ(link.Connect("HSD", "", "", "guess", "0"), Fiz_CTgxLink::kStarted);
        EXPECT_EQ(Until(link, Kwup_SUploadEvent::Connection), std::vector<std::string>{"1 3"});
        EXPECT_FALSE(link.Connected());
    }
    {
        Fiz_CTgxLink link(sink);
        Connect(link);
        ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
        EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList), std::vector<std::string>{"3 3"});
    }
    Fiz_CTgxLink link(sink);
    Connect(link, "secret");
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList).back(), "3 2");
}

// Connections that cannot be made, and a target that never answers.
TEST_F(FizTgxLink, AConnectionThatCannotBeMadeOrIsNotAnsweredIsTold) {
    Fiz_CTgxLink link(sink, 300ms);
    EXPECT_EQ(link.Connect("HSD", "", "", "", "0"), Fiz_CTgxLink::kNoLayer);  // not opened
    ASSERT_TRUE(link.Open());
    struct Case {
        const char* network;
        const char* resource;
    };
    for (const Case& c : {Case{"", "0"}, Case{"NODRIVER", "0"}, Case{"HSD", "x1"}, Case{"HSD", "70000"}})
        EXPECT_EQ(link.Connect(c.network, "", "", "", c.resource), Fiz_CTgxLink::kFailed) << c.network << c.resource;
    // No target serves the configuration manager's queue.
    const int32_t status = link.Connect("HSD", "", "", "", "0");
    if (status == Fiz_CTgxLink::kStarted)
        EXPECT_EQ(Until(link, Kwup_SUploadEvent::Connection), std::vector<std::string>{"1 5"});
    else
        EXPECT_EQ(status, Fiz_CTgxLink::kFailed);
    EXPECT_FALSE(link.Connected());
}

// Over TCP/IP the connection parameter is the driver's address, through the
// communication server; the target there always has its password.
TEST_F(FizTgxLink, ATcpTargetIsReachedAtTheConnectionsAddressWithItsPassword) {
    Sim_CTarget target(Sim_MakeImageCodeBuilder(env.Root() + "/prj"), stored.parent_path().string() + "/Simulator",
                       "secret");
    target.AddResource(1);
    Sim_CTcpServer server(target, {});
    std::string error;
    ASSERT_TRUE(server.Start({1}, &error)) << error;
    vcom::Server relay(vcom::Options{});
    ASSERT_TRUE(relay.Start());
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    Fiz_CTgxLink link(sink);
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(link.Connect("Etcp", "", address, "secret", "0"), Fiz_CTgxLink::kStarted);
    ASSERT_EQ(Until(link, Kwup_SUploadEvent::Connection), std::vector<std::string>{"1 2"});
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList),
              (std::vector<std::string>{"4 2 0 A.TXT", "4 2 1 B.PXF", "3 2"}));
    const fs::path local = env.Root() + "/prj/Config1/B.PXF";
    ASSERT_EQ(link.Upload(1, local.string()), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::Upload).back(), "5 2");
    EXPECT_EQ(Read(local), big);
    link.Disconnect();
    relay.Stop();
    server.Stop();
    target.Shutdown();
}

// A target that answers too late: the list and the upload end with a
// time-out, the late replies are dropped, and the piece's file is removed.
TEST_F(FizTgxLink, ATargetThatAnswersTooLateEndsTheRequestWithATimeOut) {
    Target target(env.Root() + "/prj");
    Fiz_CTgxLink link(sink, 300ms);
    Connect(link);
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    Until(link, Kwup_SUploadEvent::FileList);
    target.target.delayMs = 600;
    const fs::path local = env.Root() + "/prj/Config1/B.PXF";
    ASSERT_EQ(link.Upload(1, local.string()), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::Upload), std::vector<std::string>{"5 5"});
    EXPECT_FALSE(fs::exists(local.string() + ".part"));
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList), std::vector<std::string>{"3 5"});
    // Once the target is quick again, the late answers do not spoil the next list.
    target.target.delayMs = 0;
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(link.GetList(), Fiz_CTgxLink::kStarted);
    EXPECT_EQ(Until(link, Kwup_SUploadEvent::FileList),
              (std::vector<std::string>{"4 2 0 A.TXT", "4 2 1 B.PXF", "3 2"}));
    EXPECT_FALSE(fs::exists(local));
}

}  // namespace fiz_tgx_link_test
