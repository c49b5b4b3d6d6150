// Vcom: our stand-in of the outside communication server that the exchange
// layer's "Etcp" and "VMORSI" drivers reach through system-layer message
// queues. It holds the TCP sockets and the serial lines and relays byte
// streams both ways. One server serves one server id (4093 TCP/IP, 4092
// serial lines); it runs on a thread of its own until stopped.
//
// Targets: the relay opening's 16-byte name is looked up in the ini
// section "Targets" ("name=host:port"), else taken as "host:port" itself.
// Serial lines: "#RS#COMn" is looked up in section "Lines" ("COM1=/dev/pts/3").
// When a listening port is asked for, targets that connect to it open relay
// connections of their own (announced to the first linked driver).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcom {

struct Options {
    uint16_t serverId = 4093;
    std::string iniPath;      // empty: no ini file
    bool listen = false;      // accept connections of targets
    uint16_t listenPort = 0;  // 0: a free port of the loopback interface
};

// The program's command line, "VcomSrv [server id] [ini file] [listen
// port]": the options, the usage ("--help", "-h"), or a refusal naming the
// argument that is no server id or port, or one too many.
enum class CommandLineAsk { Serve, Usage, Refuse };
struct CommandLine {
    CommandLineAsk ask = CommandLineAsk::Serve;
    Options options;
    std::string message;  // the refusal, one line
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
extern const char* const kUsage;

class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Creates the public queue and starts the thread; false when the queue
    // cannot be created.
    bool Start();
    void Stop();
    // The port targets connect to (0 when not listening).
    uint16_t ListenPort() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace vcom
