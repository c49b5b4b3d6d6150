// A kernel for the server's tests: it keeps a little state of its own
// (variables, locks, breakpoints, downloaded bytes, files) and a log of
// the calls it took. Resource POU information (113) and every request it
// does not override stay unsupported.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "simulator/server/Sim_Kernel.h"

namespace sim_fake_kernel {

// Stands in for the kernel behind the queue server, so that tests can run the server without a
// target. The server calls the overrides, which answer with a Sim_Status and hand results back
// through reference parameters. A test then compares what its client received with what Calls,
// Downloaded, File, Memory and String report. The private state sits beside one mutex, whereas the
// public fields are plain and should change only while no request is under way.
inline constexpr char kPassword[] = "secret";
inline constexpr uint32_t kChecksum = 0x12345678;
inline constexpr uint32_t kRdccVersion = 9;
// Addresses run from 0 to 4095. The variable test uses 4096 itself as the first address that must
// fail.
inline constexpr uint32_t kMemorySize = 4096;
inline constexpr uint8_t kStringMax = 16;

// The mutex member makes this class non-copyable, so a server works on the test's own object,
// which must outlive it. Two servers may be given the same kernel, as the test of stopping does.
class SimFakeKernel : public Sim_IKernel {
public:
    SimFakeKernel();

    // The calls taken, one line each ("Control 24 0", "Packet 19 3 0 5"...).
    std::vector<std::string> Calls() const;
    // Bytes downloaded per packet kind (17, 19, 21, 32) and files sent.
    std::vector<uint8_t> Downloaded(uint8_t kind) const;
    // Returns a copy, so later packets don't change it. The tests expect an empty vector for a
    // deleted file, which makes it indistinguishable here from a file of no bytes.
    std::vector<uint8_t> File(const std::string& name) const;
    // A file held as though the target had written it itself.
    void Hold(const std::string& name, std::vector<uint8_t> bytes);
    // Lets a test compare a value read through the client with the kernel's own byte, without
    // knowing how memory was filled.
    uint8_t Memory(uint32_t va) const;
    std::string String(uint32_t va) const;

    uint8_t state = SIM_STATE_LOADED;
    uint16_t refusedProcess = 0;  // its dialog starts are answered -9
    std::vector<uint16_t> active = {1, 2};
    std::vector<uint16_t> stored = {1, 2, 3};

    Sim_Status DialogStart(uint16_t target, uint16_t processId) override;
    // The parameter hides the public field of the same name; a definition that keeps this name
    // reaches the field only as this->state.
    Sim_Status KernelState(uint16_t target, uint8_t& state) override;
    Sim_Status Control(uint16_t target, Sim_EControl what, uint32_t value) override;
    Sim_Status ResourceInfo(uint16_t target, uint16_t resource, Sim_ResourceInfo& info) override;
    Sim_Status ChecksumCheck(uint16_t target, uint32_t checksum) override;
    Sim_Status RdccVersion(uint16_t target, uint32_t& version) override;
    Sim_Status Capabilities(uint16_t target, Sim_Capabilities& capabilities) override;
    Sim_Status DownloadPrepare(uint16_t target, uint32_t value, uint32_t& bufferSize) override;
    // The tests expect a packet at the wrong offset to be refused and still logged: after three
    // bytes of kind 19, offset 99 gives SIM_STATUS_FAILED and the line "Packet 19 4 99 3".
    Sim_Status DownloadPacket(uint16_t target, const Sim_Packet& packet) override;
    Sim_Status DownloadPouAlloc(uint16_t target) override;
    Sim_Status DownloadOptionInit(uint16_t target, uint8_t kind, uint32_t value,
                                  uint32_t& bufferSize) override;
    Sim_Status DownloadAbort(uint16_t target) override;
    Sim_Status DownloadLink(uint16_t target, uint32_t value) override;
    // The number is chosen here and returned; the packets that follow must carry it.
    Sim_Status ModifyNewDelta(uint16_t target, uint8_t kind, uint32_t value, uint16_t& number,
                              uint32_t& bufferSize) override;
    // The span only views the caller's bytes, so anything kept past the call has to be copied.
    Sim_Status ModifyDeltaPacket(uint16_t target, uint16_t number, uint32_t offset,
                                 std::span<const uint8_t> data) override;
    Sim_Status ModifyClean(uint16_t target) override;
    Sim_Status ModifyAccept(uint16_t target, uint32_t value) override;
    Sim_Status ModifyChecksumAdd(uint16_t target, uint32_t checksum) override;
    // Setting the same POU and position twice is expected to fail the second time.
    Sim_Status Breakpoint(uint16_t target, bool set, uint16_t pou, uint32_t position) override;
    Sim_Status BreakpointList(uint16_t target, uint16_t start, uint16_t maximum, uint16_t pou,
                              Sim_BreakpointList& list) override;
    Sim_Status DebugExecute(uint16_t target, uint8_t command) override;
    Sim_Status CallStack(uint16_t target, uint16_t start, uint16_t maximum,
                         Sim_CallStack& stack) override;
    Sim_Status SfcBreakpoint(uint16_t target, Sim_ESfcBreakpoint what, uint32_t element,
                             uint8_t kind) override;
    // Serves both directions: the log shows "Lock 128 5" or "Unlock 128 5" for address 0x80, in
    // decimal.
    Sim_Status Lock(uint16_t target, bool lock, uint32_t address, uint32_t value) override;
    Sim_Status IsLocked(uint16_t target, uint32_t address, bool& locked) override;
    Sim_Status OutWrite(uint16_t target, uint32_t address, const Sim_OutValue& value) override;
    Sim_Status LockedList(uint16_t target, uint16_t start, uint16_t maximum,
                          Sim_LockedList& list) override;
    Sim_Status CmgLaunch(uint16_t target, uint16_t resource, const std::string& name) override;
    Sim_Status CmgResource(uint16_t target, Sim_ECmgAction what, uint16_t resource) override;
    // The parameter selects the list and hides the field called active, as in KernelState.
    Sim_Status CmgResourceList(uint16_t target, bool active, std::vector<uint16_t>& list) override;
    Sim_Status CmgCleanup(uint16_t target) override;
    Sim_Status CmgSystemInfo(uint16_t target, Sim_SystemInfo& info) override;
    Sim_Status FileSendInit(uint16_t target, const std::string& name) override;
    Sim_Status FilePacket(uint16_t target, const std::string& name, uint32_t offset, uint32_t total,
                          std::span<const uint8_t> data) override;
    Sim_Status FileDelete(uint16_t target, const std::string& name) override;
    Sim_Status StoredFiles(uint16_t target, std::vector<Sim_StoredFile>& files) override;
    Sim_Status StoredFileRead(uint16_t target, const std::string& name, uint32_t offset,
                              uint32_t maximum, std::vector<uint8_t>& data,
                              uint32_t& total) override;
    Sim_Status ServerCommand(uint16_t target, uint32_t command,
                             const std::array<uint32_t, 4>& values,
                             Sim_ServerAnswer& answer) override;
    Sim_Status PasswordCheck(uint16_t target, const Sim_PasswordForm& form) override;
    // After a change the tests expect the new password to pass and kPassword to fail, so the
    // change must last beyond this call.
    Sim_Status PasswordChange(uint16_t target, const Sim_PasswordForm& oldForm,
                              const Sim_PasswordForm& newForm) override;
    Sim_Status Warnings(uint16_t target, uint16_t maximum, Sim_WarningLog& log) override;
    Sim_Status WarningsFlush(uint16_t target) override;
    Sim_Status ReadVariables(uint16_t target, const std::vector<Sim_VarRef>& vars,
                             std::vector<std::vector<uint8_t>>& values) override;
    Sim_Status WriteVariables(uint16_t target, const std::vector<Sim_VarValue>& values) override;

private:
    void Log(const std::string& line);
    // Mutable so that the const readers can lock it. It is not recursive: a method holding it must
    // not call another that locks it.
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    std::map<uint8_t, std::vector<uint8_t>> downloaded_;
    std::map<std::string, std::vector<uint8_t>> files_;
    // Ordered by POU and then position, with no duplicates, so a walk through it gives a stable
    // order.
    std::set<std::pair<uint16_t, uint32_t>> breakpoints_;
    std::set<uint32_t> locked_;
    std::vector<uint8_t> memory_;
    std::map<uint32_t, std::string> strings_;
    bool passwordChanged_ = false;
    Sim_PasswordForm newForm_{};
};

}  // namespace sim_fake_kernel
