#pragma once
// The data server program run by the tests as the workbench runs it: a
// process with its console in a file, and a client of its two pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "dataserver/core/Qip_NamedObject.h"
#include "dataserver/pipe/Qip_NamedObjects.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "dataserver/server/Qip_Startup.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_server_process {

namespace fs = std::filesystem;

inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A server process with its console in a file.
struct Server {
    pid_t pid = -1;
    std::string log;

    // The exit code, or -1 when it did not end by itself within `ms`.
    int Wait(int ms = 10000) {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
        if (!ended) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // Ends it as a user's system does (SIGTERM), so that it removes what it
    // made; killed when it does not end within `ms`.
    void End(int ms = 5000) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        if (Wait(ms) < 0) Kill();
    }
    std::string Console() const { return plat::testsupport::TestEnv::ReadFile(log); }
};

// A client of the server's two pipes.
struct Client {
    PipeHandle* command = nullptr;
    PipeHandle* events = nullptr;
    int32_t number = 0;

    ~Client() { Close(); }
    void Close() {
        ClosePipe(command);
        ClosePipe(events);
        command = events = nullptr;
    }
    bool Connect(int32_t greeting = QIP_CLIENT_GREETING) {
        command = CreateNamedPipeInstance(QIP_COMMAND_PIPE);
        if (!command || WritePipeLong(command, greeting) != 0 || ReadStatus(&number) != 0)
            return false;
        events = CreateNamedPipeInstance(QIP_EVENT_PIPE);
        int32_t status = -1, error = 0;
        QipPipeStream stream(events);
        return events && WritePipeLong(events, number) == 0 &&
               QipReadStatus(stream, &status, &error) == 0 && status == 0;
    }
    int32_t ReadStatus(int32_t* status) {
        QipPipeStream stream(command);
        int32_t error = 0;
        return QipReadStatus(stream, status, &error);
    }
    // Sends a request and reads its STATUS; -514 when the pipe broke.
    int32_t Ask(int32_t code, std::vector<QipItem> items) {
        QipPipeStream stream(command);
        if (QipWriteRequest(stream, QipRequest{code, std::move(items)}) != 0)
            return QIP_ERR_PIPE_BROKEN;
        int32_t status = 0;
        return ReadStatus(&status) == 0 ? status : QIP_ERR_PIPE_BROKEN;
    }
    // The longs of a reply before its STATUS, and the STATUS.
    std::vector<int32_t> AskLongs(int32_t code, std::vector<QipItem> items, int longs) {
        QipPipeStream stream(command);
        std::vector<int32_t> reply(static_cast<size_t>(longs) + 1);
        int32_t error = 0;
        EXPECT_EQ(QipWriteRequest(stream, QipRequest{code, std::move(items)}), 0);
        for (int i = 0; i < longs; ++i) EXPECT_EQ(QipReadLong(stream, &reply[static_cast<size_t>(i)]), 0);
        EXPECT_EQ(QipReadStatus(stream, &reply.back(), &error), 0);
        return reply;
    }
    int32_t Link(const std::string& path) {
        return Ask(0x8007, {{0, path}, {7, ""}, {0, ""}, {0, ""}, {0, ""}});
    }
    // The value text of a variable (0x800A); empty when refused.
    std::string Value(int32_t handle) {
        QipPipeStream stream(command);
        int32_t status = -1, error = 0;
        std::string text, second;
        if (QipWriteRequest(stream, QipRequest{0x800A, {{handle, ""}}}) != 0 ||
            QipReadStatus(stream, &status, &error) != 0 || status != 0 || QipReadText(stream, &text) != 0 ||
            QipReadText(stream, &second) != 0)
            return {};
        return text;
    }
};

// The program Qip_srv beside the test binary, started for a test whose
// environment is `env` (the consoles go there). Declared before a
// fixture's simulator, it outlives it: what the killed servers and the
// simulator left under the test's name prefix goes last.
class ServerPrograms {
public:
    explicit ServerPrograms(plat::testsupport::TestEnv& env) : env_(env) {}
    ~ServerPrograms() {
        EndAll();
        for (const std::string& path : ObjectFiles()) qip_named::RemoveObject(path);
    }
    // The objects' files under the test's name prefix in its runtime folder
    // (the holder locks, which stay, left out).
    static std::vector<std::string> ObjectFiles() {
        std::vector<std::string> paths;
        const std::string head = qip_named::ObjectPath("");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(head).parent_path(), ec)) {
            const std::string path = entry.path().string();
            if (path.rfind(head, 0) == 0 && entry.path().extension() != ".holder") paths.push_back(path);
        }
        return paths;
    }
    // Finds the program and writes the server's ini file: traces on, then
    // `more` (sections of its own).
    void Prepare(const std::string& more = "") {
        char exe[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        program_ = plat::paths::DirName(exe) + "/Qip_srv";
        ASSERT_TRUE(fs::exists(program_)) << program_ << " is not built";
        const std::string ini = Qip_IniPath();
        fs::create_directories(fs::path(ini).parent_path());
        std::ofstream(ini) << "[TRACE]\nTraceDialog=ON\nTraceLowLevel=ON\nTraceEvents=ON\n" << more;
    }
    void KillAll() {
        for (Server& s : started_) s.Kill();
    }
    void EndAll() {
        for (Server& s : started_) s.End();
    }
    Server& Start(std::vector<std::string> arguments = {"/simul"}) {
        Server s;
        s.log = env_.Path("console" + std::to_string(started_.size()) + ".txt");
        std::vector<char*> argv{program_.data()};
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        s.pid = ::fork();
        if (s.pid == 0) {
            const int fd = ::open(s.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::execv(program_.c_str(), argv.data());
            ::_exit(127);
        }
        started_.push_back(s);
        return started_.back();
    }
    Server& StartReady() {
        Server& s = Start();
        EXPECT_TRUE(WaitFor([] { return Qip_CPresence::IsReady(); })) << s.Console();
        return s;
    }
    // A stop request on a control connection: the server's answer, or -1.
    static int32_t Stop() {
        Client control;
        if (!control.Connect(QIP_CONTROL_GREETING)) return -1;
        int32_t status = -1;
        if (control.ReadStatus(&status) != 0 || status != 0) return -1;
        if (WritePipeLong(control.command, QipStop) != 0 || control.ReadStatus(&status) != 0)
            return -1;
        return status;
    }

private:
    plat::testsupport::TestEnv& env_;
    std::string program_;
    std::deque<Server> started_;
};

// A test of the program alone.
class QipServerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(programs_.Prepare()); }
    void TearDown() override { programs_.EndAll(); }
    Server& Start(std::vector<std::string> arguments = {"/simul"}) { return programs_.Start(std::move(arguments)); }
    Server& StartReady() { return programs_.StartReady(); }
    static int32_t Stop() { return ServerPrograms::Stop(); }

    plat::testsupport::TestEnv env_;
    ServerPrograms programs_{env_};
};

}  // namespace qip_server_process
