// The communication server stand-in the mirror targets dialog starts.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "debugger/dialogs/Wib_CMirrorDlg.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

extern char** environ;

namespace {

constexpr const char* kStandInProgram = "VcomSrv";
constexpr uint32_t kServerQueueRole = 6;
constexpr int kGoneRounds = 50;
constexpr uint32_t kGoneRoundMs = 100;

bool ServerRunning(uint16_t serverId) {
    strDsysMsgQ queue{};
    if (dsysMsgQOpen(&queue, serverId, 0, kServerQueueRole) != 0) return false;
    dsysMsgQClose(&queue);
    return true;
}

}  // namespace

uint16_t Wib_IMirrorCommServer::ServerIdOf(const std::string& network) {
    const std::string name = plat::text::ToUpperAscii(network);
    if (name == "ETCP") return kTcpServerId;
    if (name == "VMORSI") return kSerialServerId;
    return 0;
}

bool Wib_IMirrorCommServer::StartIfMissing(uint16_t serverId) {
    if (m_iPid > 0 || ServerRunning(serverId)) return false;
    // Only the installed stand-in, with its server id as argument.
    const std::string program = plat::paths::Join(plat::paths::ModuleDir(), kStandInProgram);
    const std::string id = std::to_string(serverId);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(id.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    m_iPid = pid;
    m_wServerId = serverId;
    return true;
}

void Wib_IMirrorCommServer::Stop() {
    if (m_iPid <= 0) return;
    ::kill(m_iPid, SIGTERM);
    ::waitpid(m_iPid, nullptr, 0);
    m_iPid = 0;
    for (int round = 0; round < kGoneRounds && ServerRunning(m_wServerId); ++round)
        dsysTimeWait(kGoneRoundMs);
}
