/*
 * Runs Qip_CDriverTasks against driver tables built in memory and a shell script that stands for
 * the installed program. Block lays out the table, and Fixture supplies a test folder with the
 * script, the ini file and the path of a marker file. A test constructs the tasks from ini path,
 * program folder and signal handler, calls Start with a block, and reads the outcome from Entries.
 * The script writes the marker, which proves that a program really ran. Stop then has to end what
 * Start began, except where the ini file says otherwise.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "dataserver/core/Qip_DriverTasks.h"
#include "dataserver/core/tests/QipTestOutput.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_drivertasks_test {

using qip_testing::CapturedOutput;

// A network configuration block with a driver table of the given drivers
// (name, configuration data), least significant byte first or, as the build
// writes a target's modules, most significant byte first (the header's
// table format says which).
std::vector<uint8_t> Block(const std::vector<std::pair<std::string, std::string>>& drivers,
                           bool bigEndian = false) {
    // The fixed part is 0x40 bytes long and the table follows it. With one driver {"ETCP", "abc"}
    // the entry fills bytes 68 to 87, the name starts at 88, its zero is at 92 and the data ends
    // the block at 96. The name offset stored is 24, because offsets in an entry count from the
    // table and not from the block.
    std::vector<uint8_t> b(0x40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Byte i of the value goes to at + i, or to at + 3 - i when the most significant byte
        // comes first.
        for (int i = 0; i < 4; ++i) b[at + (bigEndian ? 3 - i : i)] = uint8_t(v >> (8 * i));
    };
    put32(0x10, 8);  // the table format
    put32(0x30, 0x34);  // the field that holds the table's offset
    put32(0x34, 0x40);
    const size_t table = 0x40;
    b.resize(table + 4 + 20 * drivers.size(), 0);
    // Count and entry offset are two-byte fields of which only the low byte is written, so a block
    // made here can hold at most 255 drivers.
    b[table + (bigEndian ? 1 : 0)] = uint8_t(drivers.size());
    b[table + (bigEndian ? 3 : 2)] = 4;  // entries right after the header
    for (size_t i = 0; i < drivers.size(); ++i) {
        const size_t entry = table + 4 + 20 * i;
        // The offset must be taken before the name is appended, while the block's end is still the
        // place where the name will start.
        put32(entry, uint32_t(b.size() - table));
        b.insert(b.end(), drivers[i].first.begin(), drivers[i].first.end());
        b.push_back(0);
        // A driver without data keeps zero in both its data offset and its length.
        if (!drivers[i].second.empty()) {
            put32(entry + 4, uint32_t(b.size() - table));
            put32(entry + 12, uint32_t(drivers[i].second.size()));
            b.insert(b.end(), drivers[i].second.begin(), drivers[i].second.end());
        }
    }
    return b;
}

// The member order matters: `env` has to exist before the two paths derived from it, and it is
// destroyed after them.
struct Fixture {
    plat::testsupport::TestEnv env;
    std::string bin = env.Path("bin");
    std::string marker = env.Path("started.txt");
    // The script writes to the file named by its first argument, so ini lines that start it must
    // put the marker path first. Through `exec` the sleep takes over the shell's process id, so
    // ending that id ends the whole program.
    Fixture() {
        // The stand-in communication server: tells its arguments, then waits.
        const std::string program = env.WriteFile("bin/FakeCom", "#!/bin/sh\necho \"$@\" > \"$1\"\nexec sleep 30\n");
        ::chmod(program.c_str(), 0700);
    }
    // `extra` continues the [TASK] section unless it opens a section of its own.
    std::string Ini(const std::string& task, const std::string& extra = "") {
        return env.WriteFile("Qip.INI", "[TASK]\r\n" + task + extra);
    }
    // Waits up to about 5 seconds (500 times 10 ms). An empty file does not count, since the shell
    // creates it before echo has written the arguments.
    bool WaitMarker() {
        for (int i = 0; i < 500; ++i) {
            if (plat::paths::IsFile(marker) && !plat::testsupport::TestEnv::ReadFile(marker).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Works only for children of this process: 0 means not ended yet. For an ended child waitpid gives
// its id and collects it, and for one already collected it gives -1, so both read as not running.
bool Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

TEST(QipDriverTasks, StartsTheInstalledProgramAndEndsItAtStop) {
    Fixture f;
    Qip_CDriverTasks tasks(f.Ini("ETCP=FakeCom " + f.marker + " 4093\r\n"), f.bin, nullptr);
    const auto block = Block({{"ETCP", ""}, {"VMORSI", ""}});
    ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);
    ASSERT_EQ(tasks.Entries().size(), 2u);
    const pid_t pid = tasks.Entries()[0].process;
    ASSERT_NE(pid, 0);
    EXPECT_EQ(tasks.Entries()[1].process, 0);  // no program named for it
    // Wait before stopping, or the program could be ended before it has written its arguments.
    ASSERT_TRUE(f.WaitMarker());
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(f.marker), f.marker + " 4093\n");
    EXPECT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);  // once per run
    EXPECT_EQ(tasks.Entries().size(), 2u);
    EXPECT_TRUE(tasks.KillTasks());
    EXPECT_EQ(tasks.Stop(), 0);
    // A child that has ended but is not collected still accepts signal 0, so the failure shows
    // that Stop also waited for it.
    EXPECT_NE(::kill(pid, 0), 0);  // ended and collected
}

// "no" in either case of its letters keeps the programs alive past Stop; a longer word that begins
// with it, or "0", does not.
TEST(QipDriverTasks, KillTaskNoKeepsTheProgramsRunning) {
    struct Case {
        const char* value;
        bool kill;
    };
    for (const Case c : {Case{"nO", false}, Case{"NO", false}, Case{"NON", true}, Case{"0", true}}) {
        Fixture f;
        Qip_CDriverTasks tasks(f.Ini("ETCP=FakeCom " + f.marker + "\r\n", std::string("KillTask=") + c.value + "\r\n"),
                               f.bin, nullptr);
        const auto block = Block({{"ETCP", ""}});
        ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);
        const pid_t pid = tasks.Entries()[0].process;
        ASSERT_NE(pid, 0);
        EXPECT_EQ(tasks.KillTasks(), c.kill) << c.value;
        tasks.Stop();
        EXPECT_EQ(Running(pid), !c.kill) << c.value;
        // The program that was left running is ended and collected here, so that it does not
        // outlive the test.
        if (!c.kill) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

TEST(QipDriverTasks, OnlyPlainNamesOfTheProgramFolderAreStarted) {
    Fixture f;
    f.env.WriteFile("elsewhere/FakeCom", "#!/bin/sh\ntouch \"$1\"\n");
    CapturedOutput out(0xFF);
    // Project data chooses only the key; the ini entries that would leave
    // the program folder, or name a missing program, start nothing.
    Qip_CDriverTasks tasks(f.Ini("A=../elsewhere/FakeCom " + f.marker + "\r\nB=/bin/touch " + f.marker +
                                 "\r\nC=Missing\r\n"),
                           f.bin, nullptr);
    const auto block = Block({{"A", ""}, {"B", ""}, {"C", ""}, {"../FakeCom", ""}, {"/bin/sh", ""}});
    ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);
    for (const auto& e : tasks.Entries()) EXPECT_EQ(e.process, 0);
    // Gives a program started by mistake time to create the marker before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(plat::paths::Exists(f.marker));
    EXPECT_EQ(out.Count(">DIAL"), 3);
    EXPECT_EQ(out.Count("CreateProcess (" + f.bin + "/Missing) : No such file or directory\n"), 1);
}

TEST(QipDriverTasks, BlocksWithoutAUsableDriverTable) {
    Fixture f;
    const std::string ini = f.Ini("");
    // This block is 96 bytes long and ends in "ETCP", a zero and "abc". Cutting 4 bytes therefore
    // removes the name's terminator, and cutting 1 leaves data whose stated length of 3 passes the
    // end.
    auto good = Block({{"ETCP", "abc"}});
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases = {
        {"too short", std::vector<uint8_t>(0x20, 0)},
        {"table offset 0", [] {
             auto b = Block({});
             b[0x34] = 0;
             return b;
         }()},
        {"field outside", [&] {
             auto b = good;
             // Together with the next line this makes the field's offset 0xFFF0, far beyond the 96
             // bytes.
             b[0x30] = 0xF0;
             b[0x31] = 0xFF;
             return b;
         }()},
        {"name without end", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"data beyond the block", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        Qip_CDriverTasks tasks(ini, f.bin, nullptr);
        EXPECT_EQ(tasks.Start(c.block.data(), uint32_t(c.block.size())), QIP_NO_DRIVER_TABLE) << c.what;
        EXPECT_TRUE(tasks.Entries().empty()) << c.what;
    }
    Qip_CDriverTasks tasks(ini, f.bin, nullptr);
    EXPECT_EQ(tasks.Start(nullptr, 0), QIP_NO_DRIVER_TABLE);
}

// Does nothing, as the test only compares its address.
void OnSignal(uint32_t) {}

TEST(QipDriverTasks, NotificationHandlerIsInstalledOnceAndRemovedAtStop) {
    struct Case {
        const char* ini;
        uint32_t signal;
    };
    for (const Case c : {Case{"", 256}, Case{"[TGX]\r\nNtfSignal=300\r\n", 300}}) {
        Fixture f;
        Qip_CDriverTasks tasks(f.Ini("", c.ini), f.bin, &OnSignal);
        const auto block = Block({{"HSD", ""}, {"ETCP", ""}});
        ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);
        ASSERT_EQ(tasks.Entries().size(), 2u);
        EXPECT_EQ(tasks.Entries()[0].notifSignal, c.signal);
        EXPECT_EQ(dsysNotifHdlRoutine(&tasks.Entries()[0].notifHandle), &OnSignal);
        EXPECT_EQ(tasks.Entries()[1].notifSignal, 0u);
        // Copied before Stop, so the lookup afterwards does not depend on the entries still being
        // there.
        const strDsysNotifHdl handle = tasks.Entries()[0].notifHandle;
        tasks.Stop();
        EXPECT_EQ(dsysNotifHdlRoutine(&handle), nullptr);
    }
}

// The driver to be started stands second, so both the entry step and the name offsets must be read
// in the right order of bytes.
TEST(QipDriverTasks, TheDriverTableIsReadInTheModulesByteOrder) {
    for (const bool bigEndian : {false, true}) {
        Fixture f;
        Qip_CDriverTasks tasks(f.Ini("ETCP=FakeCom " + f.marker + "\r\n"), f.bin, nullptr);
        const auto block = Block({{"HSD", ""}, {"ETCP", "abc"}}, bigEndian);
        ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0) << bigEndian;
        ASSERT_EQ(tasks.Entries().size(), 2u) << bigEndian;
        EXPECT_EQ(tasks.Entries()[0].process, 0) << bigEndian;
        EXPECT_NE(tasks.Entries()[1].process, 0) << bigEndian;
        EXPECT_TRUE(f.WaitMarker()) << bigEndian;
        tasks.Stop();
    }
}

TEST(QipDriverTasks, AtMostSixDrivers) {
    Fixture f;
    Qip_CDriverTasks tasks(f.Ini(""), f.bin, nullptr);
    std::vector<std::pair<std::string, std::string>> drivers;
    for (int i = 0; i < 8; ++i) drivers.push_back({"D" + std::to_string(i), ""});
    const auto block = Block(drivers);
    // Eight drivers are no error: Start succeeds and the surplus ones get no entry.
    ASSERT_EQ(tasks.Start(block.data(), uint32_t(block.size())), 0);
    EXPECT_EQ(tasks.Entries().size(), Qip_CDriverTasks::kMaxDrivers);
}

}  // namespace qip_drivertasks_test

namespace qip_drivertasks_test {

TEST(QipDriverTasks, DamagedBlocksNeverReadOutsideThemselves) {
    Fixture f;
    // The [TASK] section is empty, so no name that the damage produces can start a program.
    const std::string ini = f.Ini("");
    const auto good = Block({{"ETCP", "abcdef"}, {"VMORSI", "xy"}});
    // A fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    uint32_t seed = 7;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> b = good;
        for (int flips = 0; flips < 4; ++flips) {
            seed = seed * 1103515245u + 12345u;
            b[(seed >> 8) % b.size()] = uint8_t(seed >> 20);
        }
        // Cuts 0 to 7 bytes off the 128, so names and data may also lose their end.
        b.resize(b.size() - (seed >> 4) % 8);
        Qip_CDriverTasks tasks(ini, f.bin, nullptr);
        const int32_t result = tasks.Start(b.data(), uint32_t(b.size()));
        ASSERT_TRUE(result == 0 || result == QIP_NO_DRIVER_TABLE);
        ASSERT_LE(tasks.Entries().size(), Qip_CDriverTasks::kMaxDrivers);
    }
}

}  // namespace qip_drivertasks_test
