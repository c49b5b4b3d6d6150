// The start-up settings of the data server from its command line and
// "Qip.INI", the settings reader of the exchange layer, and the locks that
// tell a second server and the workbench that one runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "dataserver/server/Qip_Startup.h"
#include "exchange/Vmo3_Driver.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_startup_test {

using Lines = std::vector<std::string>;

TEST(QipStartupTest, WithoutIniFileEverySettingTakesItsDefault) {
    plat::testsupport::TestEnv env;
    const Qip_SStartSettings s = Qip_ReadStartSettings({"/simul"}, "5.2", env.Path("none/Qip.INI"));
    EXPECT_TRUE(s.simulation);
    EXPECT_EQ(s.modeExtension, ".xws");
    EXPECT_EQ(Qip_Banner(s), "Velmora PRO Debugger Targets Access [V5.2] (simulate)\n\n");
    EXPECT_EQ(s.tgxProcessId, 4065);
    EXPECT_EQ(s.simMailboxes, 16);
    EXPECT_EQ(s.traceMask, 0u);
    EXPECT_TRUE(s.traceLines.empty());
}

TEST(QipStartupTest, CommandLineAndIniSwitches) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.WriteFile("Bin/Qip.INI",
                                          "[IDENTIFICATION]\nProductName=\nQipTgxId=70000\n"
                                          "[TRACE]\nTraceDialog=on\nTgxCalls=ON\nTraceEvents=ON\n"
                                          "[VMO3]\nNbSimMbox=4\n");
    // Only "/simul" itself selects simulation; other arguments go on.
    const Qip_SStartSettings s = Qip_ReadStartSettings({"/SIMUL", "-x"}, "????", ini);
    EXPECT_FALSE(s.simulation);
    EXPECT_EQ(s.modeExtension, ".xtc");
    EXPECT_EQ(s.systemArguments, (Lines{"/SIMUL", "-x"}));
    EXPECT_EQ(Qip_Banner(s), "Debugger Targets Access [V????]\n\n");
    EXPECT_EQ(s.tgxProcessId, static_cast<uint16_t>(70000));
    EXPECT_EQ(s.simMailboxes, 16);  // read in simulation mode only
    // "on" in lower case leaves the dialog trace off; the lines come in the
    // order the switches are examined.
    EXPECT_EQ(s.traceMask, QIP_TRACE_EVENTS | QIP_TRACE_TGX_CALLS);
    EXPECT_EQ(s.traceLines, (Lines{"Trace events activated\n", "Trace Tgx-Calls activated\n"}));
    EXPECT_EQ(Qip_ReadStartSettings({"/simul"}, "1", ini).simMailboxes, 4);
}

// In simulation the generation-3 window medium finds the server's mailbox
// array, as many slots as the settings say; a server for real targets, or
// a count of none, installs none, and a count past any sensible array is
// refused before anything is allocated.
TEST(QipStartupTest, TheMailboxArrayIsInstalledInSimulationOnly) {
    std::vector<strTgxMboxSlot> slots;
    Qip_SStartSettings s;
    s.simMailboxes = 2;
    EXPECT_TRUE(Qip_InstallMailboxes(s, slots));
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(VMO3_tgxWndMsgMboxRegister("VIRNOD5T", "R1"), 0u);
    s.simulation = true;
    EXPECT_TRUE(Qip_InstallMailboxes(s, slots));
    ASSERT_EQ(slots.size(), 2u);
    const uint32_t first = VMO3_tgxWndMsgMboxRegister("VIRNOD5T", "R1");
    EXPECT_NE(first, 0u);
    EXPECT_NE(VMO3_tgxWndMsgMboxRegister("VIRNOD5T", "R2"), 0u);
    EXPECT_EQ(VMO3_tgxWndMsgMboxRegister("VIRNOD5T", "R3"), UINT32_MAX);
    EXPECT_EQ(slots[0].window, first);
    for (const int32_t count : {0, -1, 1 << 30}) {
        s.simMailboxes = count;
        EXPECT_EQ(Qip_InstallMailboxes(s, slots), count != 1 << 30) << count;
        EXPECT_TRUE(slots.empty()) << count;
        EXPECT_EQ(VMO3_tgxWndMsgMboxRegister("VIRNOD5T", "R1"), 0u) << count;
    }
}

TEST(QipStartupTest, TheExchangeLayersReaderStoresByKind) {
    plat::testsupport::TestEnv env;
    const std::string ini = env.WriteFile("Qip.INI", "[TGX]\nTimeOut=-3\nName=abcdef\n");
    int32_t i32 = 0;
    EXPECT_EQ(Qip_ReadIniArg(ini, 2, "TGX", "TimeOut", &i32, 4, 0), 0);
    EXPECT_EQ(i32, -3);
    uint16_t u16 = 0;
    EXPECT_EQ(Qip_ReadIniArg(ini, 5, "TGX", "Missing", &u16, 2, 500), 0);
    EXPECT_EQ(u16, 500);
    char text[8] = "xxxxxxx";
    EXPECT_EQ(Qip_ReadIniArg(ini, 6, "TGX", "Name", text, 6, 0), 0xFFFF);  // no room for the zero
    EXPECT_STREQ(text, "xxxxxxx");
    EXPECT_EQ(Qip_ReadIniArg(ini, 6, "TGX", "Name", text, 7, 0), 0);
    EXPECT_STREQ(text, "abcdef");
    EXPECT_EQ(Qip_ReadIniArg(ini, 9, "TGX", "Name", text, 7, 0), 0);  // another kind stores nothing
}

// A second server finds the first; a server that died leaves nothing that
// stops the next one.
TEST(QipStartupTest, OneServerRunsAndItsDeathFreesTheNext) {
    plat::testsupport::TestEnv env;
    EXPECT_FALSE(Qip_CPresence::IsRunning());
    const pid_t child = fork();
    if (child == 0) {
        Qip_CPresence presence;
        if (!presence.TakeRunning() || !presence.MarkReady()) _exit(1);
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    for (int i = 0; i < 200 && !Qip_CPresence::IsReady(); ++i) usleep(10000);
    EXPECT_TRUE(Qip_CPresence::IsRunning());
    EXPECT_TRUE(Qip_CPresence::IsReady());
    EXPECT_FALSE(Qip_CPresence::IsSimulating());  // a server of the real targets
    Qip_CPresence second;
    EXPECT_FALSE(second.TakeRunning());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(Qip_CPresence::IsReady());
    EXPECT_TRUE(second.TakeRunning());
    EXPECT_TRUE(Qip_CPresence::IsRunning());
    second.Clear();
    EXPECT_FALSE(Qip_CPresence::IsRunning());
}

TEST(QipStartupTest, TheCommandLineAsksForTheUsageOrIsRefused) {
    struct Case {
        Lines arguments;
        Qip_CommandLineAsk ask;
        std::string message;
    };
    const Case cases[] = {
        {{}, Qip_CommandLineAsk::Serve, ""},
        {{"/simul"}, Qip_CommandLineAsk::Serve, ""},
        {{"--help"}, Qip_CommandLineAsk::Usage, ""},
        {{"/simul", "-h"}, Qip_CommandLineAsk::Usage, ""},
        {{"-bogus"}, Qip_CommandLineAsk::Refuse, "Qip_srv: unknown argument '-bogus'"},
        {{"/simul", "/SIMUL"}, Qip_CommandLineAsk::Refuse, "Qip_srv: unknown argument '/SIMUL'"},
    };
    for (const Case& c : cases) {
        const Qip_SCommandLineCheck check = Qip_CheckCommandLine(c.arguments);
        EXPECT_EQ(check.ask, c.ask) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(check.message, c.message);
    }
    // The about module's version number, up to its first blank; without
    // the module the program's own version stands in.
    EXPECT_EQ(Qip_VersionText(), "5.22.135");
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_MODULE_DIR", env.Root());
    env.Set("VELMORA_MODULE_PATH", std::nullopt);
    EXPECT_EQ(Qip_VersionText(), VELMORA_VERSION_TEXT);
}

// The program answers "--help" with its usage and ends; an unknown
// argument ends it with an error before anything starts.
TEST(QipStartupTest, TheProgramPrintsItsUsageAndRefusesUnknownArguments) {
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string program = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/Qip_srv";
    auto run = [&](const std::string& argument, std::string& out) {
        FILE* pipe = ::popen(("'" + program + "' " + argument + " 2>&1").c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string help, bogus;
    EXPECT_EQ(run("--help", help), 0);
    EXPECT_EQ(help.rfind("usage: Qip_srv", 0), 0u) << help;
    EXPECT_EQ(run("-bogus", bogus), 2);
    EXPECT_EQ(bogus.rfind("Qip_srv: unknown argument '-bogus'\nusage: Qip_srv", 0), 0u) << bogus;
}

}  // namespace qip_startup_test
