#pragma once
// The simulated target: its resources, the configuration manager, the
// download daemon, its files, its password and its warning log, answering
// the requests the queue server decodes.
//
// A resource is known to the target from its start (the numbers it was
// started with) or from its first download. Its code comes from the load
// files the workbench prepares, from a download (configuration module, then
// the POU modules, then the link), or from an on-line change (deltas, then
// the accept, applied between two cycles). The modules a resource runs are
// kept with it: its POU information, saving and restoring use them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "simulator/kernel/Sim_Resource.h"
#include "simulator/server/Sim_Kernel.h"

// The modules of a resource: its configuration module and its POU modules
// by POU number.
struct Sim_Modules {
    std::vector<uint8_t> configuration;
    std::map<uint16_t, std::vector<uint8_t>> pous;
};

// What the header of a module tells.
struct Sim_ModuleInfo {
    std::string name;  // the resource's name; the POU's for a POU module
    uint32_t formatVersion = 0;
    uint32_t resourceCheckSum = 0;
    uint32_t moduleCheckSum = 0;
    uint32_t moduleId = 0;  // the POU number of a POU module
    uint32_t date = 0;
    uint32_t version = 0;
    int32_t kind = 0;  // module kind: 1 configuration, 4 POU, 8 constants, 9 update
};

// A delta of an on-line change: kind 1 a POU module, 2 the constants
// module, 3 the configuration module, 4 the update module.
struct Sim_Delta {
    uint8_t kind = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
};

// Turns modules into code the resource runs.
class Sim_ICodeBuilder {
public:
    virtual ~Sim_ICodeBuilder() = default;
    // The header of one module; false when it is not a whole module.
    virtual bool Inspect(const std::vector<uint8_t>& module, Sim_ModuleInfo& info) const = 0;
    // Cuts concatenated POU modules into one each; false when they are not
    // whole modules.
    virtual bool Split(const std::vector<uint8_t>& bytes, std::vector<std::vector<uint8_t>>& modules) const = 0;
    // The code of a resource; a status when the modules cannot run.
    virtual Sim_Status Build(uint16_t resource, const Sim_Modules& modules,
                             std::shared_ptr<Sim_IResourceCode>& code) = 0;
    // The code after an on-line change, and how the new memory is made from
    // the old one (unchanged variables keep their values).
    // `newCheckSum` is the resource check sum the change announced (0: none).
    virtual Sim_Status Modify(uint16_t resource, const Sim_Modules& modules, const Sim_IResourceCode& current,
                              const std::vector<Sim_Delta>& deltas, uint32_t newCheckSum, Sim_Modules& changed,
                              std::shared_ptr<Sim_IResourceCode>& code,
                              std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)>& convert) = 0;
};

// Target statuses of the kernel beyond the server's.
inline constexpr Sim_Status SIM_STATUS_NO_RESOURCE = 3;    // no such resource
inline constexpr Sim_Status SIM_STATUS_NO_CODE = 4;        // the resource has no code
inline constexpr Sim_Status SIM_STATUS_SEQUENCE = 5;       // a request out of its sequence
inline constexpr Sim_Status SIM_STATUS_BAD_MODULE = 6;     // a module the kernel cannot run
inline constexpr Sim_Status SIM_STATUS_NOT_HALTED = 7;     // a step command while running
inline constexpr Sim_Status SIM_STATUS_BAD_ADDRESS = 8;    // outside the resource's memory
inline constexpr Sim_Status SIM_STATUS_FILE = 9;           // a file that cannot be stored
inline constexpr Sim_Status SIM_STATUS_CHECKSUM = 49;      // another resource check sum

// The text of a status (of the server's or of the kernel's), for the
// program's lines; an unknown one is named by its number.
std::string Sim_StatusText(Sim_Status status);

class Sim_CTarget : public Sim_IKernel {
public:
    // `folder`: where the target keeps the files it is sent (created when
    // missing); `password`: the configuration password, empty for none.
    Sim_CTarget(std::unique_ptr<Sim_ICodeBuilder> builder, std::string folder, std::string password = "");
    ~Sim_CTarget() override;

    // Declares a resource (without code).
    void AddResource(uint16_t number);
    // Loads a resource from the workbench's load files "QUN<nnn>03" and
    // "QUN<nnn>01" in `folder`: code loaded, not started. 0 or a status.
    Sim_Status LoadFiles(const std::string& folder, uint16_t number);
    Sim_CResource* Resource(uint16_t number);
    Sim_CWarningLog& Warnings() { return m_warnings; }
    // Told a line when a fault of its code stops a resource (of the
    // resources declared later too).
    void SetStopLog(std::function<void(const std::string&)> log);
    // The execution command of the last request 56 that reached a resource
    // of the target, as sent (whether it ran or not); 0 before any.
    uint8_t LastDebugCommand() const { return m_lastDebugCommand.load(); }
    // Shares every resource's memory in its data area (memory area 2 of the
    // resource number, see Sim_DataArea.h), the resources declared later
    // too; false when an area could not be made.
    bool ShareDataAreas();
    // Stops every resource's cycles and deletes the data areas.
    void Shutdown();

    void ClientEnded(int32_t client) override;
    Sim_Status KernelState(uint16_t target, uint8_t& state) override;
    Sim_Status Control(uint16_t target, Sim_EControl what, uint32_t value) override;
    Sim_Status ResourceInfo(uint16_t target, uint16_t resource, Sim_ResourceInfo& info) override;
    Sim_Status PouInfo(uint16_t target, uint16_t resource, uint32_t pou, Sim_ResourceInfo& info) override;
    Sim_Status ChecksumCheck(uint16_t target, uint32_t checksum) override;
    Sim_Status RdccVersion(uint16_t target, uint32_t& version) override;
    Sim_Status Capabilities(uint16_t target, Sim_Capabilities& capabilities) override;

    Sim_Status DownloadPrepare(uint16_t target, uint32_t value, uint32_t& bufferSize) override;
    Sim_Status DownloadPacket(uint16_t target, const Sim_Packet& packet) override;
    Sim_Status DownloadPouAlloc(uint16_t target) override;
    Sim_Status DownloadOptionInit(uint16_t target, uint8_t kind, uint32_t value, uint32_t& bufferSize) override;
    Sim_Status DownloadAbort(uint16_t target) override;
    Sim_Status DownloadLink(uint16_t target, uint32_t value) override;

    Sim_Status ModifyNewDelta(uint16_t target, uint8_t kind, uint32_t value, uint16_t& number,
                              uint32_t& bufferSize) override;
    Sim_Status ModifyDeltaPacket(uint16_t target, uint16_t number, uint32_t offset,
                                 std::span<const uint8_t> data) override;
    Sim_Status ModifyClean(uint16_t target) override;
    Sim_Status ModifyAccept(uint16_t target, uint32_t value) override;
    Sim_Status ModifyChecksumAdd(uint16_t target, uint32_t checksum) override;

    Sim_Status Breakpoint(uint16_t target, bool set, uint16_t pou, uint32_t position) override;
    Sim_Status BreakpointList(uint16_t target, uint16_t start, uint16_t maximum, uint16_t pou,
                              Sim_BreakpointList& list) override;
    Sim_Status DebugExecute(uint16_t target, uint8_t command) override;
    Sim_Status CallStack(uint16_t target, uint16_t start, uint16_t maximum, Sim_CallStack& stack) override;
    Sim_Status SfcBreakpoint(uint16_t target, Sim_ESfcBreakpoint what, uint32_t element, uint8_t kind) override;

    Sim_Status Lock(uint16_t target, bool lock, uint32_t address, uint32_t value) override;
    Sim_Status IsLocked(uint16_t target, uint32_t address, bool& locked) override;
    Sim_Status OutWrite(uint16_t target, uint32_t address, const Sim_OutValue& value) override;
    Sim_Status LockedList(uint16_t target, uint16_t start, uint16_t maximum, Sim_LockedList& list) override;

    Sim_Status CmgLaunch(uint16_t target, uint16_t resource, const std::string& name) override;
    Sim_Status CmgResource(uint16_t target, Sim_ECmgAction what, uint16_t resource) override;
    Sim_Status CmgResourceList(uint16_t target, bool active, std::vector<uint16_t>& list) override;
    Sim_Status CmgCleanup(uint16_t target) override;
    Sim_Status CmgSystemInfo(uint16_t target, Sim_SystemInfo& info) override;

    Sim_Status FileSendInit(uint16_t target, const std::string& name) override;
    Sim_Status FilePacket(uint16_t target, const std::string& name, uint32_t offset, uint32_t total,
                          std::span<const uint8_t> data) override;
    Sim_Status FileDelete(uint16_t target, const std::string& name) override;
    // The files of the folder for upload: plain regular files (no links),
    // sorted by name, without the "<name>.part" of a file being received.
    Sim_Status StoredFiles(uint16_t target, std::vector<Sim_StoredFile>& files) override;
    Sim_Status StoredFileRead(uint16_t target, const std::string& name, uint32_t offset, uint32_t maximum,
                              std::vector<uint8_t>& data, uint32_t& total) override;
    Sim_Status ServerCommand(uint16_t target, uint32_t command, const std::array<uint32_t, 4>& values,
                             Sim_ServerAnswer& answer) override;

    Sim_Status PasswordCheck(uint16_t target, const Sim_PasswordForm& form) override;
    Sim_Status PasswordChange(uint16_t target, const Sim_PasswordForm& oldForm,
                              const Sim_PasswordForm& newForm) override;

    Sim_Status Warnings(uint16_t target, uint16_t maximum, Sim_WarningLog& log) override;
    Sim_Status WarningsFlush(uint16_t target) override;

    Sim_Status ReadVariables(uint16_t target, const std::vector<Sim_VarRef>& vars,
                             std::vector<std::vector<uint8_t>>& values) override;
    Sim_Status WriteVariables(uint16_t target, const std::vector<Sim_VarValue>& values) override;

private:
    struct Entry {
        std::unique_ptr<Sim_CResource> resource;
        Sim_Modules modules;         // what it runs
        Sim_Modules stored;          // what was saved on the target
        bool hasStored = false;
        uint32_t storedCheckSum = 0;
        // The retained values saved with it, and their layout's check sum.
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> retained;
        uint32_t retainCheckSum = 0;
        // A download on its way.
        bool downloading = false;
        bool pousAllocated = false;
        Sim_Modules incoming;
        // An on-line change on its way.
        std::vector<Sim_Delta> deltas;
        uint32_t newCheckSum = 0;
        // The exchange file sent with a download (option module 3), kept
        // for upload as "<resource name>.PXF" once the download is linked.
        bool exchangeAnnounced = false;
        uint32_t exchangeSize = 0;
        std::vector<uint8_t> exchange;
    };

    // The resource a request is about: the queue's, or for the
    // configuration manager the one the request names.
    Entry* Find(uint16_t number);
    // The entry a download request is about: a resource's, or the download
    // daemon's, which takes the configuration's own download (kept, not run).
    Entry* FindDownload(uint16_t number);
    Entry& Make(uint16_t number);
    Sim_Status Install(uint16_t number, Entry& entry, const Sim_Modules& modules);
    // Writes the exchange file of a linked download beside the files the
    // target holds, whole or not at all.
    Sim_Status KeepExchangeFile(const Sim_Modules& modules, const std::vector<uint8_t>& bytes);
    // Saves the code the resource runs, with its retained values.
    Sim_Status Store(Entry& entry);
    // The information of the code the resource runs, or of its saved code.
    void FillInfo(uint16_t number, Entry& entry, bool stored, Sim_ResourceInfo& info);
    static Sim_Status Place(std::vector<uint8_t>& into, uint32_t offset, std::span<const uint8_t> data);
    // The size of the variable at an address (0: none starts there).
    static uint32_t SizeOf(const Sim_CResource& resource, uint32_t va);

    std::unique_ptr<Sim_ICodeBuilder> m_builder;
    const std::string m_folder;
    // The configuration password, kept in its 8-byte form only.
    bool m_hasPassword = false;
    Sim_PasswordForm m_passwordForm{};
    bool m_passwordChecked = false;    // by a call of the target's own process
    std::set<int32_t> m_grantedClients;  // clients that gave it (Sim_ClientScope)
    // Whether the caller (its client, see Sim_ClientScope) has still
    // to give the password.
    bool Locked() const;
    // The caller has given the password.
    void Granted();
    Sim_CWarningLog m_warnings;
    std::function<void(const std::string&)> m_stopLog;
    std::mutex m_mutex;
    std::atomic<uint8_t> m_lastDebugCommand{0};
    bool m_shareAreas = false;
    std::map<uint16_t, Entry> m_resources;
    Entry m_daemon;  // the configuration downloaded to the download daemon
    std::set<std::string> m_filesReceiving;
};
