#pragma once
// The stand-in graphic editor of the request tests: it sends its requests to
// the workbench ("Zam") through the services module, which this process
// serves as the workbench would, and records results and replies.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Qesh/Qesh.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/tests/ZamTestSupport.h"

namespace zam_standin {

using Bytes = std::vector<uint8_t>;

template <class T>
void Append(Bytes& bytes, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}
inline Bytes Ints(std::initializer_list<int32_t> values) {
    Bytes bytes;
    for (int32_t v : values) Append(bytes, v);
    return bytes;
}
inline Bytes Record(const Zam_SBreakPoint& breakpoint) {
    Bytes bytes;
    Append(bytes, breakpoint);
    return bytes;
}
inline Bytes Field(const std::string& text, size_t size) {
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), size));
    return bytes;
}
inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
inline std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

inline std::string Request(int32_t code, const Bytes& data) {
    return std::to_string(code) + ":" + Hex(data);
}
inline std::string Reply(int32_t code, const Bytes& data) {
    return "reply " + std::to_string(code) + " " + Hex(data);
}
inline std::string Result(int32_t code, int32_t result) {
    return "result " + std::to_string(code) + " " + std::to_string(result);
}

// The stand-in editor's program, beside the test program.
inline std::string StandInProgram() {
    char exe[4096] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return {};
    return plat::paths::DirName(exe) + "/Zam_VekStandIn";
}

inline pid_t Spawn(std::vector<std::string> arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(arguments.front().c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

inline std::vector<std::string> RecordLines(const std::string& record) {
    std::vector<std::string> lines;
    std::istringstream in(zamtest::ReadText(record));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The stand-in editor open as "Vek" for `milliseconds` (see its program);
// its process once it has registered, -1 when it could not. `unmodified`:
// it holds no change, and closes with the unmodified editors.
inline pid_t StartOpenEditor(const std::string& record, int milliseconds, bool unmodified = false) {
    const pid_t pid = Spawn({StandInProgram(), unmodified ? "--unmodified-editor" : "--editor",
                             record, std::to_string(milliseconds)});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> lines = RecordLines(record);
        if (!lines.empty() && lines.front() == "ready") return pid;
        if (!lines.empty()) break;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// Serves the requests of the stand-in editor as the workbench ("Zam") with
// `serve` until it ends; its record file's lines.
inline std::vector<std::string> RunStandIn(const std::string& record,
                                    const std::vector<std::string>& requests,
                                    const std::function<int32_t(int32_t code)>& serve) {
    std::vector<std::string> arguments = {StandInProgram(), record};
    arguments.insert(arguments.end(), requests.begin(), requests.end());
    const pid_t pid = Spawn(arguments);
    const int fd = ZAM_QESH(QeshGetNotifyFd);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, 50);
        QeshNotification n{};
        while (ZAM_QESH(QeshPollNotification, &n)) {
            int32_t answer = 0;
            if (n.message == QESH_MSG_REQUEST)
                answer = serve(static_cast<int32_t>(n.wParam));
            if (n.needsAnswer) ZAM_QESH(QeshAnswerNotification, n.id, answer);
        }
    }
    return RecordLines(record);
}

}  // namespace zam_standin
