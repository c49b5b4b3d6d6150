// The simulator program started by hand on TCP/IP without a password file:
// it draws a password for the run, leaves it only in the endpoint's
// owner-only file of the runtime folder (never in its output), asks every
// connection for it before a change, and takes the file away when it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "simulator/server/Sim_EtcpFrame.h"
#include "simulator/server/tests/SimTcpPeer.h"

namespace sim_main_tcp_test {


TEST(SimMainTcp, WithoutAPasswordFileThePasswordIsDrawnForTheRun) {
    plat::testsupport::TestEnv env;
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string program = plat::paths::DirName(exe) + "/VELMORA";
    const std::string log = env.Path("simulator.txt");
    std::vector<std::string> arguments{program, "-simul", "-prjpath=" + env.Root(), "-s=1", "-tcp=0"};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)\n.*drawn for this run, is in ([^\n]+)\n");
    std::smatch m;
    std::string output;
    for (int i = 0; i < 500 && !std::regex_search(output, m, listening); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        output = plat::testsupport::TestEnv::ReadFile(log);
    }
    ASSERT_TRUE(std::regex_search(output, m, listening)) << output;
    const auto port = static_cast<uint16_t>(std::stoul(m[1]));
    const std::string file = m[2];
    const std::string endpoint = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(vmosys::TcpPasswordFile(endpoint), file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::optional<std::string> password = vmosys::ReadTcpPassword(endpoint);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->size(), 8u);
    constexpr uint8_t kStop = 25;
    EXPECT_EQ(sim_tcp_peer::StatusAt(port, 1, kStop), 161);
    EXPECT_EQ(sim_tcp_peer::StatusAt(port, 1, kStop, password->c_str()), 4);  // past the gate: no code
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    output = plat::testsupport::TestEnv::ReadFile(log);
    EXPECT_EQ(output.find(*password), std::string::npos) << output;
    EXPECT_NE(::access(file.c_str(), F_OK), 0) << "the run's password file is left behind";
}

}  // namespace sim_main_tcp_test
