// VcomSrv [server id] [ini file] [listen port]: runs the communication
// server stand-in until it is interrupted.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/Vcom/Vcom.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    vcom::Options o;
    if (argc > 1) o.serverId = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 10));
    if (argc > 2) o.iniPath = argv[2];
    if (argc > 3) {
        o.listen = true;
        o.listenPort = static_cast<uint16_t>(std::strtoul(argv[3], nullptr, 10));
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    vcom::Server server(o);
    if (!server.Start()) {
        std::fprintf(stderr, "VcomSrv: cannot create the public queue of server %u\n", o.serverId);
        return 1;
    }
    while (!g_stop) ::pause();
    server.Stop();
    return 0;
}
