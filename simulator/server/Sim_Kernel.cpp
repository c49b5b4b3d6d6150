// The defaults of the kernel interface: every request is one the target
// does not serve, but the buffer sizes, which the server knows itself, and
// the start of a dialog, which is accepted.
#include "simulator/server/Sim_Kernel.h"

#include "platform/VmoSys/VmoSys.h"

namespace {
constexpr Sim_Status kNo = SIM_STATUS_UNSUPPORTED;
thread_local int32_t t_client = kSim_NoClient;
}  // namespace

Sim_ClientScope::Sim_ClientScope(int32_t client) : m_previous(t_client) { t_client = client; }
Sim_ClientScope::~Sim_ClientScope() { t_client = m_previous; }
int32_t Sim_CurrentClient() { return t_client; }

Sim_Status Sim_IKernel::DialogStart(uint16_t, uint16_t) { return SIM_STATUS_OK; }
void Sim_IKernel::ClientEnded(int32_t) {}
Sim_Status Sim_IKernel::KernelState(uint16_t, uint8_t&) { return kNo; }
Sim_Status Sim_IKernel::Control(uint16_t, Sim_EControl, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::ResourceInfo(uint16_t, uint16_t, Sim_ResourceInfo&) { return kNo; }
Sim_Status Sim_IKernel::PouInfo(uint16_t, uint16_t, uint32_t, Sim_ResourceInfo&) { return kNo; }
Sim_Status Sim_IKernel::ChecksumCheck(uint16_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::RdccVersion(uint16_t, uint32_t&) { return kNo; }
Sim_Status Sim_IKernel::Capabilities(uint16_t, Sim_Capabilities&) { return kNo; }
Sim_Status Sim_IKernel::BufferSizes(uint16_t, uint32_t&, uint32_t&) { return SIM_STATUS_OK; }
Sim_Status Sim_IKernel::DownloadPrepare(uint16_t, uint32_t, uint32_t&) { return kNo; }
Sim_Status Sim_IKernel::DownloadPacket(uint16_t, const Sim_Packet&) { return kNo; }
Sim_Status Sim_IKernel::DownloadPouAlloc(uint16_t) { return kNo; }
Sim_Status Sim_IKernel::DownloadOptionInit(uint16_t, uint8_t, uint32_t, uint32_t&) { return kNo; }
Sim_Status Sim_IKernel::DownloadAbort(uint16_t) { return kNo; }
Sim_Status Sim_IKernel::DownloadLink(uint16_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::ModifyNewDelta(uint16_t, uint8_t, uint32_t, uint16_t&, uint32_t&) {
    return kNo;
}
Sim_Status Sim_IKernel::ModifyDeltaPacket(uint16_t, uint16_t, uint32_t, std::span<const uint8_t>) {
    return kNo;
}
Sim_Status Sim_IKernel::ModifyClean(uint16_t) { return kNo; }
Sim_Status Sim_IKernel::ModifyAccept(uint16_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::ModifyChecksumAdd(uint16_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::Breakpoint(uint16_t, bool, uint16_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::BreakpointList(uint16_t, uint16_t, uint16_t, uint16_t,
                                       Sim_BreakpointList&) {
    return kNo;
}
Sim_Status Sim_IKernel::DebugExecute(uint16_t, uint8_t) { return kNo; }
Sim_Status Sim_IKernel::CallStack(uint16_t, uint16_t, uint16_t, Sim_CallStack&) { return kNo; }
Sim_Status Sim_IKernel::SfcBreakpoint(uint16_t, Sim_ESfcBreakpoint, uint32_t, uint8_t) {
    return kNo;
}
Sim_Status Sim_IKernel::Lock(uint16_t, bool, uint32_t, uint32_t) { return kNo; }
Sim_Status Sim_IKernel::IsLocked(uint16_t, uint32_t, bool&) { return kNo; }
Sim_Status Sim_IKernel::OutWrite(uint16_t, uint32_t, const Sim_OutValue&) { return kNo; }
Sim_Status Sim_IKernel::LockedList(uint16_t, uint16_t, uint16_t, Sim_LockedList&) { return kNo; }
Sim_Status Sim_IKernel::CmgLaunch(uint16_t, uint16_t, const std::string&) { return kNo; }
Sim_Status Sim_IKernel::CmgResource(uint16_t, Sim_ECmgAction, uint16_t) { return kNo; }
Sim_Status Sim_IKernel::CmgResourceList(uint16_t, bool, std::vector<uint16_t>&) { return kNo; }
Sim_Status Sim_IKernel::CmgCleanup(uint16_t) { return kNo; }
Sim_Status Sim_IKernel::CmgSystemInfo(uint16_t, Sim_SystemInfo&) { return kNo; }
Sim_Status Sim_IKernel::FileSendInit(uint16_t, const std::string&) { return kNo; }
Sim_Status Sim_IKernel::FilePacket(uint16_t, const std::string&, uint32_t, uint32_t,
                                   std::span<const uint8_t>) {
    return kNo;
}
Sim_Status Sim_IKernel::FileDelete(uint16_t, const std::string&) { return kNo; }
Sim_Status Sim_IKernel::StoredFiles(uint16_t, std::vector<Sim_StoredFile>&) { return kNo; }
Sim_Status Sim_IKernel::StoredFileRead(uint16_t, const std::string&, uint32_t, uint32_t,
                                       std::vector<uint8_t>&, uint32_t&) {
    return kNo;
}
Sim_Status Sim_IKernel::ServerCommand(uint16_t, uint32_t, const std::array<uint32_t, 4>&,
                                      Sim_ServerAnswer&) {
    return kNo;
}
Sim_Status Sim_IKernel::PasswordCheck(uint16_t, const Sim_PasswordForm&) { return kNo; }
Sim_Status Sim_IKernel::PasswordChange(uint16_t, const Sim_PasswordForm&, const Sim_PasswordForm&) {
    return kNo;
}
Sim_Status Sim_IKernel::Warnings(uint16_t, uint16_t, Sim_WarningLog&) { return kNo; }
Sim_Status Sim_IKernel::WarningsFlush(uint16_t) { return kNo; }
Sim_Status Sim_IKernel::ReadVariables(uint16_t, const std::vector<Sim_VarRef>&,
                                      std::vector<std::vector<uint8_t>>&) {
    return kNo;
}
Sim_Status Sim_IKernel::WriteVariables(uint16_t, const std::vector<Sim_VarValue>&) { return kNo; }

bool Sim_SamePasswordForm(const Sim_PasswordForm& form, const char* password) {
    Sim_PasswordForm mine{};
    if (!password || dsysEncryptPassword8(password, mine.data()) != 0) return false;
    uint8_t differ = 0;
    for (size_t i = 0; i < mine.size(); ++i) differ |= static_cast<uint8_t>(mine[i] ^ form[i]);
    mine.fill(0);
    return differ == 0;
}

uint32_t Sim_ElementSize(uint8_t type) {
    switch (type) {
        case 1:
        case 2:
        case 7:
        case 8:
            return 1;
        case 9:
        case 10:
            return 2;
        case 3:
        case 4:
        case 5:
        case 11:
        case 14:
            return 4;
        case 12:
        case 13:
        case 15:
            return 8;
        default:
            return 0;
    }
}
