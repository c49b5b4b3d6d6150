// VcomSrv [server id] [ini file] [listen port]: runs the communication
// server stand-in until it is interrupted.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Vcom/Vcom.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    const vcom::CommandLine line = vcom::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.ask == vcom::CommandLineAsk::Usage) {
        std::fputs(vcom::kUsage, stdout);
        return 0;
    }
    if (line.ask == vcom::CommandLineAsk::Refuse) {
        std::fprintf(stderr, "%s\n%s", line.message.c_str(), vcom::kUsage);
        return 2;
    }
    const vcom::Options& o = line.options;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A target that goes away while data is written to it ends its relay
    // connection, not the server.
    std::signal(SIGPIPE, SIG_IGN);
    vcom::Server server(o);
    if (!server.Start()) {
        std::fprintf(stderr, "VcomSrv: cannot create the public queue of server %u\n", o.serverId);
        return 1;
    }
    while (!g_stop) ::pause();
    server.Stop();
    return 0;
}
