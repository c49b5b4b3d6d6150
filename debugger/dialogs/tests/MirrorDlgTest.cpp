// The mirror targets dialog: the parameter blocks it builds, the lines it
// shows and the target "OK" chooses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "debugger/dialogs/Wib_CMirrorDlg.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/testsupport/TestEnv.h"

namespace mirror_dlg_test {

// Copies the value's memory as it lies, so the expected blocks are in the byte order of the
// machine that runs the test.
template <typename T>
std::string Bytes(T value) {
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}
std::string Zeros(size_t count) { return std::string(count, '\0'); }

// An item starts at a multiple of its own size and zeros fill the gap. A one-byte BOOL before a
// four-byte number gives 1 + 3 + 4 = 8 bytes; before an eight-byte number the gap is 7. A text of
// type 7 takes 16 bytes, cut or filled with zeros.
TEST(MirrorBlock, ItemsArePackedAtTheirAlignment) {
    struct Item {
        int32_t type;
        const char* text;
    };
    struct Case {
        std::vector<Item> items;
        std::string expected;
    } cases[] = {
        {{{1, "502"}}, Bytes<uint16_t>(502)},
        {{{2, "1F6"}}, Bytes<uint16_t>(0x1F6)},
        {{{5, "TRUE"}, {3, "70000"}}, "\x01" + Zeros(3) + Bytes<uint32_t>(70000)},
        {{{5, "1"}, {5, "FALSE"}, {6, "xyz"}}, std::string("\x01\x00x", 3)},
        {{{6, "A"}, {4, "ff"}}, "A" + Zeros(3) + Bytes<uint32_t>(0xFF)},
        {{{7, "10.0.0.1"}}, "10.0.0.1" + Zeros(8)},
        {{{7, "a-name-longer-than-16"}}, "a-name-longer-th"},
        {{{6, "B"}, {8, "1.5"}}, "B" + Zeros(3) + Bytes<float>(1.5f)},
        {{{5, "1"}, {9, "5000000000"}}, "\x01" + Zeros(7) + Bytes<uint64_t>(5000000000ull)},
        {{{10, "100000000"}}, Bytes<uint64_t>(0x100000000ull)},
        // A type outside 1 to 10 keeps the previous item's place and size.
        {{{1, "1"}, {42, "x"}}, Bytes<uint16_t>(1) + Zeros(2)},
    };
    for (const Case& c : cases) {
        Wib_CMirrorBlock block;
        for (const Item& item : c.items) block.Append(item.type, item.text);
        EXPECT_EQ(block.Bytes(), c.expected) << c.items.front().type;
    }
}

// Two targets, each with its address (text) and its port.
constexpr int32_t kAddress = 11, kPort = 12;
// The last member ties a value to its target: the two values with 0 describe the first target, the
// two with 1 the second.
std::vector<Wib_SMirrorValue> TwoTargets() {
    return {
        {kAddress, "10.0.0.1", 0}, {kPort, "502", 0}, {kAddress, "10.0.0.2", 1}, {kPort, "503", 1}};
}
// The types are those of the block test above: 7 is the 16-byte text, 1 the two-byte decimal
// number.
const std::vector<Wib_SMirrorDefinition> kDefinitions = {{kAddress, 7}, {kPort, 1}};

// A network without driver: the targets get no connection.
constexpr const char* kNoDriver = "NODRIVER";

TEST(MirrorDialog, OkGivesTheCheckedTargetsBlock) {
    Wib_CMirrorDlg dialog("CONFIG1 (* pair *) ", kNoDriver, TwoTargets(), kDefinitions);
    dialog.PutWaitState("");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetLines(),
              (std::vector<std::string>{"10.0.0.1 *** Refreshing", "10.0.0.2 *** Refreshing"}));
    EXPECT_EQ(dialog.GetChecked(), 0);
    EXPECT_TRUE(dialog.IsEnabled());
    dialog.OnTimer(Wib_CMirrorDlg::kStartTimer);
    ASSERT_EQ(dialog.GetTargets().size(), 2u);
    EXPECT_EQ(dialog.GetTargets()[1]->m_strName, "10.0.0.2");
    EXPECT_EQ(dialog.GetTargets()[1]->m_pCnx, nullptr);
    dialog.OnTimer(Wib_CMirrorDlg::kRefreshTimer);
    EXPECT_EQ(dialog.GetLines()[1], "10.0.0.2 *** No answer");

    dialog.OnCheckChange(1);
    dialog.OnCancel();  // does nothing
    dialog.OnOK();
    ASSERT_TRUE(dialog.GetChosenBlock());
    EXPECT_EQ(*dialog.GetChosenBlock(), "10.0.0.2" + Zeros(8));
}

TEST(MirrorDialog, AWaitedStateNobodyReportsLeavesTheFirstTargetChosen) {
    Wib_CMirrorDlg dialog("CONFIG1", kNoDriver, TwoTargets(), kDefinitions);
    dialog.PutWaitState("PRIMARY");
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.IsEnabled());
    EXPECT_EQ(dialog.GetChecked(), -1);
    dialog.OnTimer(Wib_CMirrorDlg::kStartTimer);
    dialog.OnTimer(Wib_CMirrorDlg::kRefreshTimer);
    EXPECT_TRUE(dialog.IsEnabled());
    EXPECT_EQ(dialog.GetChecked(), 0);
    dialog.OnOK();
    EXPECT_EQ(*dialog.GetChosenBlock(), "10.0.0.1" + Zeros(8));
}

TEST(MirrorDialog, HeadlessChoosesNoTarget) {
    Wib_CMirrorDlg dialog("CONFIG1", kNoDriver, TwoTargets(), kDefinitions);
    dialog.DoModal();
    EXPECT_FALSE(dialog.GetChosenBlock());
    EXPECT_EQ(Wib_IMirrorCommServer::ServerIdOf("Etcp"), Wib_IMirrorCommServer::kTcpServerId);
    EXPECT_EQ(Wib_IMirrorCommServer::ServerIdOf("VMORSI"), Wib_IMirrorCommServer::kSerialServerId);
    EXPECT_EQ(Wib_IMirrorCommServer::ServerIdOf("Prj.exe"), 0);
}

// The communication server is only ever the installed stand-in, started
// with its server id, and stopped by the one that started it.
TEST(MirrorCommServer, StartsOnlyTheInstalledStandInWithItsServerId) {
    plat::testsupport::TestEnv env;
    const std::string log = env.Path("started.txt");
    // The script logs its own path and arguments, then `exec` turns the shell into `sleep`, so the
    // started process stays alive under the same process id until it is stopped.
    const std::string program =
        env.WriteFile("bin/VcomSrv", "#!/bin/sh\necho \"$0 $*\" > " + log + "\nexec sleep 30\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    env.Set("VELMORA_MODULE_DIR", env.Path("bin"));

    Wib_IMirrorCommServer server;
    ASSERT_TRUE(server.StartIfMissing(Wib_IMirrorCommServer::kTcpServerId));
    // False here means that nothing was started, because the process of the first call is still
    // there.
    EXPECT_FALSE(server.StartIfMissing(Wib_IMirrorCommServer::kTcpServerId));
    std::string started;
    // The script runs in a process of its own and may write late, so the log is polled up to 100
    // times at 20 ms, about two seconds.
    for (int i = 0; i < 100 && started.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        started = plat::testsupport::TestEnv::ReadFile(log);
    }
    EXPECT_EQ(started, program + " 4093\n");
    server.Stop();
    // Stopped: the next dialog may start it again.
    EXPECT_TRUE(server.StartIfMissing(Wib_IMirrorCommServer::kSerialServerId));
    server.Stop();

    // A server already running (its public queue exists) is left alone.
    constexpr uint32_t kServerRole = 6, kMessages = 16, kMessageSize = 64;
    strDsysMsgQ running{};
    ASSERT_EQ(dsysMsgQCreate(&running, Wib_IMirrorCommServer::kTcpServerId, 0, kServerRole,
                             kMessages, kMessageSize),
              0);
    EXPECT_FALSE(server.StartIfMissing(Wib_IMirrorCommServer::kTcpServerId));
    // As long as this queue exists the server counts as running, so it is removed once the check
    // is done.
    dsysMsgQDelete(&running);
}

}  // namespace mirror_dlg_test
