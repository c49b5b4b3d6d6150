#pragma once
// Helpers of the HMI data server's tests: hexadecimal frames, the program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hmi/server/Qordts_Commands.h"

namespace qordts_test {

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) continue;
        value = value * 16 + unsigned(d);
        if (++digits == 2) {
            bytes.push_back(static_cast<uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, text.empty() ? "%02X" : " %02X", b);
        text += cell;
    }
    return text;
}

// Runs one request; the replies.
inline std::vector<qordts::FrameWriter> RunCommand(qordts::Commands& commands, qordts::ClientSession& session,
                                                   qordts::FrameWriter request) {
    std::vector<qordts::FrameWriter> replies;
    commands.Dispatch(session, request.Body().data(), request.Size(), replies);
    return replies;
}

// The status of the first reply; 0xDEADBEEF when there is none.
inline uint32_t FirstStatus(const std::vector<qordts::FrameWriter>& replies) {
    if (replies.empty()) return 0xDEADBEEF;
    qordts::FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
    return in.U32();
}

}  // namespace qordts_test

namespace qordts_test {

// A TCP port of the loopback that was free a moment ago (the program takes
// only ports from 1 to 65535, so a test cannot let it choose one).
inline std::string FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0) ::close(fd);
    return bound ? std::to_string(ntohs(address.sin_port)) : "6001";
}

// The program `qordts` run beside the test with its output in a pipe.
struct Program {
    pid_t pid = -1;
    int output = -1;
    std::string printed;

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) ::close(output);
    }

    // Starts `path` with `arguments`; false when it cannot.
    bool Start(const std::string& path, const std::vector<std::string>& arguments) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        std::vector<std::string> all{path};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        output = fds[0];
        return pid > 0;
    }

    // Reads its output until `text` shows or `ms` pass; whether it showed.
    bool WaitFor(const std::string& text, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (printed.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{output, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(output, buffer, sizeof buffer);
            if (n <= 0) break;
            printed.append(buffer, static_cast<size_t>(n));
        }
        return printed.find(text) != std::string::npos;
    }

    // Waits at most `ms` for it to end; its wait status, or -1 while it runs.
    int WaitEnd(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int status = 0;
        while (true) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

}  // namespace qordts_test
