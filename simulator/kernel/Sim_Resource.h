#pragma once
// One resource of the simulated target: its code, its memory, its state and
// the thread that runs its cycles; the locks, breakpoints and stepping the
// debugger asks for; the system variables it publishes.
//
// States (the state byte of the resource information): 0 no code, 2 code
// loaded and not started, 3 running (real-time mode), 4 stopped
// (cycle-to-cycle mode: a cycle runs when "__SYSVA_CCEXEC" is set), 5 halted
// at a breakpoint or a step, -1 stopped by a fault of its code (a division
// by zero): stopped as in cycle-to-cycle mode until a mode is written. The
// memory is read and written by the server's threads between cycles and
// while the resource is halted; a cycle holds it for its whole run.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simulator/kernel/Sim_DataArea.h"
#include "simulator/kernel/Sim_WarningLog.h"

// Resource states.
enum : uint8_t {
    SIM_RES_NO_CODE = 0,
    SIM_RES_LOADED = 2,
    SIM_RES_RUNNING = 3,
    SIM_RES_STOPPED = 4,
    SIM_RES_HALTED = 5,    // at a breakpoint
    SIM_RES_STEPPING = 7,  // halted after a step command
    SIM_RES_ERROR = 0xFF,  // stopped by a fault of its code (the state byte -1)
};

// Whether a resource state is one of the halts (its cycle waits for a
// debug command).
inline bool Sim_IsHalted(uint8_t state) { return state == SIM_RES_HALTED || state == SIM_RES_STEPPING; }

// The system variables of the simulator, at the addresses its target
// definition gives them (the build places them there).
namespace sim_sysva {
inline constexpr uint32_t RESNAME = 4;  // STRING(255)
inline constexpr uint32_t CYCLEDATE = 264;
inline constexpr uint32_t TCYCYCTIME = 268;
inline constexpr uint32_t TCYCURRENT = 272;
inline constexpr uint32_t TCYMAXIMUM = 276;
inline constexpr uint32_t TCYOVERFLOW = 280;
inline constexpr uint32_t SCANCNT = 284;
inline constexpr uint32_t CYCLECNT = 288;
inline constexpr uint32_t RESMODE = 292;  // SINT
inline constexpr uint32_t CCEXEC = 293;   // BOOL
inline constexpr uint32_t KVBPERR = 294;
inline constexpr uint32_t KVBCERR = 295;
inline constexpr uint32_t WNGNUM = 296;
inline constexpr uint32_t WNGARG = 300;
inline constexpr uint32_t WNGCMPTNM = 304;  // STRING(8)
inline constexpr uint32_t WNGCMD = 315;     // SINT
// Values of "__SYSVA_RESMODE".
inline constexpr int8_t MODE_ERROR = 2;  // the code stopped the resource (a division by zero)
inline constexpr int8_t MODE_REAL_TIME = 3;
inline constexpr int8_t MODE_CYCLE_TO_CYCLE = 4;
}  // namespace sim_sysva

// Where the code is when it reaches a stepping point.
struct Sim_StepPoint {
    uint16_t pou = 0;          // POU number
    uint32_t position = 0;     // the stepping point's offset in the POU's code
    uint32_t instanceVa = 0;   // the function block instance, 0 for a program
    uint32_t elementVa = 0;    // the SFC step or transition, 0 in plain code
    uint32_t codeType = 0;     // 0 code, 1 step action, 2 transition
    uint32_t depth = 0;        // calls below the program (0 in the program itself)
};

// What the code does after a stepping point.
enum class Sim_EStepAction { Continue, AbortCycle };

// What the running code asks of its resource.
class Sim_ICycleHooks {
public:
    virtual ~Sim_ICycleHooks() = default;
    // At every stepping point of code compiled for stepping; `stack` is the
    // call stack from the program down to this point (its last entry).
    virtual Sim_EStepAction OnStep(const std::vector<Sim_StepPoint>& stack) = 0;
    // At an SFC event (kind 1 a step activated, 2 deactivated, 3 a
    // transition cleared); `stack` ends with the chart and the element.
    virtual Sim_EStepAction OnSfcEvent(const std::vector<Sim_StepPoint>& stack, uint8_t kind) {
        return Sim_EStepAction::Continue;
    }
    // Whether the debugger forced the transition at `va` to clear (taken once).
    virtual bool TakeForcedClearing(uint32_t va) { return false; }
    virtual void OnWarning(Sim_KernelWarning warning) = 0;
    // Milliseconds of the target's clock (timers).
    virtual uint32_t NowMs() const = 0;
};

// The code of a loaded resource, over its memory.
class Sim_IResourceCode {
public:
    virtual ~Sim_IResourceCode() = default;
    virtual std::string Name() const = 0;
    virtual uint32_t CheckSum() const = 0;
    virtual uint32_t CycleTimeMs() const = 0;
    // Memory values are stored most significant byte first.
    virtual bool BigEndian() const = 0;
    virtual size_t MemorySize() const = 0;
    // The byte offset of `size` bytes at a virtual address; false when they
    // are not all inside the memory.
    virtual bool Offset(uint32_t va, size_t size, size_t& offset) const = 0;
    // Gives every variable of `memory` (of MemorySize bytes) its initial
    // value (a cold start: the target gives the retained values back itself).
    virtual void Initialise(std::vector<uint8_t>& memory) = 0;
    // One cycle of every program, in the order of the program table.
    virtual void RunCycle(std::vector<uint8_t>& memory, Sim_ICycleHooks& hooks) = 0;
    // The virtual address of "__STEPPINGINFO", 0 when the resource has none.
    virtual uint32_t SteppingInfoVa() const = 0;
    // The byte size of the variable at a virtual address (a lock holds that
    // many bytes), 0 when no variable starts there.
    virtual uint32_t VariableSize(uint32_t va) const = 0;
    // The retained memory blocks (address, bytes) and the check sum of their
    // layout: values saved under one check sum fit only code of the same.
    virtual std::vector<std::pair<uint32_t, uint32_t>> RetainedBlocks() const { return {}; }
    virtual uint32_t RetainCheckSum() const { return 0; }
    // The typed values of the memory (the layout of the data area); empty
    // when the code does not know them.
    virtual std::vector<Sim_ValueRun> ValueRuns() const { return {}; }
    // The I/O scan around a cycle: the input channels' values into their
    // variables before the programs run, the output variables into their
    // channels after them.
    virtual void ScanInputs(std::vector<uint8_t>& memory) {}
    virtual void ScanOutputs(std::vector<uint8_t>& memory) {}
    // Where the physical value of the variable at `va` is: its channel's
    // value for a variable wired to a channel, else the variable itself.
    virtual uint32_t PhysicalVa(uint32_t va) const { return va; }
    // Whether a variable is wired to a channel that the scan serves.
    virtual bool HasChannels() const { return false; }
};

// A variable address with this bit set names the variable's physical value
// (Sim_IResourceCode::PhysicalVa), the second value of the data server.
inline constexpr uint32_t SIM_PHYSICAL_VA_BIT = 0x80000000u;

class Sim_CResource : private Sim_ICycleHooks {
public:
    Sim_CResource(uint16_t number, Sim_CWarningLog& warnings);
    ~Sim_CResource() override;
    Sim_CResource(const Sim_CResource&) = delete;
    Sim_CResource& operator=(const Sim_CResource&) = delete;

    uint16_t Number() const { return m_number; }
    uint8_t State() const;
    // Told a line when a fault of the code stops the resource ("resource 1
    // (RES1) stopped: a division by zero in COUNTER"), or when its data
    // area cannot be made.
    void SetStopLog(std::function<void(const std::string&)> log);
    std::shared_ptr<Sim_IResourceCode> Code() const;

    // Takes new code: its memory gets its initial values (every value is
    // lost), the state becomes "loaded". Stops the cycles first.
    void Load(std::shared_ptr<Sim_IResourceCode> code);
    // Takes new code at a cycle boundary, keeping the memory: `convert`
    // makes the new memory from the old (an on-line change). The state is
    // kept.
    bool Replace(std::shared_ptr<Sim_IResourceCode> code,
                 const std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)>& convert);
    void Unload();

    // Shares the memory in the resource's data area (Sim_DataArea.h) from
    // now on, kept current after every cycle and every change of the memory.
    // Its size is the memory's while the resource has code whose typed
    // values are known, 0 otherwise; when that size changes the area is made
    // anew (a client still linked to the old one keeps reading the values it
    // last held until it links again). False when the system layer cannot
    // make it.
    bool ShareMemory();
    // Deletes the data area.
    void StopSharing();

    // Start (real-time mode) and stop (cycle-to-cycle mode): false when the
    // resource has no code.
    bool Start();
    bool Stop();

    // Memory access by virtual address, values in host byte order; false
    // outside the memory or without code. An address with
    // SIM_PHYSICAL_VA_BIT reaches the variable's physical value.
    bool ReadValue(uint32_t va, uint8_t type, uint32_t count, std::vector<uint8_t>& bytes) const;
    bool WriteValue(uint32_t va, uint8_t type, uint32_t count, const std::vector<uint8_t>& bytes);

    // Locks: a locked variable keeps its value against the code (a forced
    // write changes it); `size` bytes at the address.
    bool Lock(uint32_t va, uint32_t size);
    bool Unlock(uint32_t va);
    void UnlockAll();
    bool IsLocked(uint32_t va) const;
    std::vector<uint32_t> LockedList() const;

    // Breakpoints in code.
    bool SetBreakpoint(uint16_t pou, uint32_t position);
    bool RemoveBreakpoint(uint16_t pou, uint32_t position);
    std::vector<std::pair<uint16_t, uint32_t>> Breakpoints() const;
    // SFC breakpoints: at the activation (kind 1) or deactivation (2) of the
    // step whose state variable is at `element`, or the clearing (3) of the
    // transition there; removing element 0 removes them all. A forced
    // clearing clears the transition at its next evaluation.
    // The element's breakpoint state in memory follows: 1 or 2 for a step,
    // 4 for a transition, 0 once removed.
    bool SetSfcBreakpoint(uint32_t element, uint8_t kind);
    void RemoveSfcBreakpoint(uint32_t element);
    bool ForceClearing(uint32_t element);
    // Commands of a halted resource: 1 continue to the next cycle, 2 step,
    // 3 step into, 4 continue, 5 skip to the next cycle. False when the
    // resource is not halted or the command is unknown.
    bool Execute(uint8_t command);
    // The call stack of the halted resource (empty otherwise).
    std::vector<Sim_StepPoint> CallStack() const;

    // Waits until the resource has run `cycles` more cycles (tests).
    bool WaitCycles(uint32_t cycles, std::chrono::milliseconds timeout);
    // The cycles run so far (for a wait that must count from before a
    // request that runs one).
    uint64_t CycleCount() const;
    // Waits until the resource has run `cycles` more cycles than the
    // `count` it had run before (tests).
    bool WaitCyclesSince(uint64_t count, uint32_t cycles, std::chrono::milliseconds timeout);
    // Waits until the resource is in `state` (tests).
    bool WaitState(uint8_t state, std::chrono::milliseconds timeout) const;

private:
    enum class StepMode { Run, StepOver, StepInto, NextCycle, Skip };
    struct LockEntry {
        size_t offset = 0;
        std::vector<uint8_t> bytes;
    };

    Sim_EStepAction OnStep(const std::vector<Sim_StepPoint>& stack) override;
    Sim_EStepAction OnSfcEvent(const std::vector<Sim_StepPoint>& stack, uint8_t kind) override;
    // Writes the breakpoint state field of the step (kinds 1, 2) or
    // transition (kind 3) at `element`.
    void WriteSfcBreakpointState(uint32_t element, uint8_t kind, uint8_t state);
    bool TakeForcedClearing(uint32_t va) override;
    Sim_EStepAction HaltThere(const std::vector<Sim_StepPoint>& stack, bool stepping);
    // A mode written while halted at a breakpoint (memory held).
    void EndBreakpointHalt(int8_t mode);
    void OnWarning(Sim_KernelWarning warning) override;
    uint32_t NowMs() const override;
    // The state as the resource information tells it (state lock held).
    uint8_t ToldState() const;

    void StartThread();
    void StopThread();
    void Loop();
    void RunOneCycle(std::unique_lock<std::mutex>& memoryGuard);
    void ApplyLocks();
    void Halt(const std::vector<Sim_StepPoint>& stack, std::unique_lock<std::mutex>* memoryGuard,
              bool stepping);
    void InitialiseSystemVariables();
    // The data area after new code or memory; its copy of the memory (memory
    // lock held).
    void RemakeArea();
    void RefreshArea(size_t begin = 0, size_t end = SIZE_MAX);

    // The address a read or write reaches (SIM_PHYSICAL_VA_BIT resolved),
    // memory lock held.
    uint32_t Reached(uint32_t va) const;
    // Typed access to the memory (target byte order), memory lock held.
    bool Place(uint32_t va, size_t size, size_t& offset) const;
    uint32_t Get32(uint32_t va) const;
    void Put32(uint32_t va, uint32_t value);
    uint8_t Get8(uint32_t va) const;
    void Put8(uint32_t va, uint8_t value);
    void PutString(uint32_t va, uint8_t maximum, const std::string& text);

    const uint16_t m_number;
    Sim_CWarningLog& m_warnings;
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();

    // The memory, the code and everything the cycle touches.
    mutable std::mutex m_memoryMutex;
    std::shared_ptr<Sim_IResourceCode> m_code;
    std::vector<uint8_t> m_memory;
    std::map<uint32_t, LockEntry> m_locks;
    bool m_bigEndian = true;
    std::unique_ptr<Sim_CDataArea> m_area;  // while the memory is shared
    bool m_areaRefused = false;             // the refusal of its area was said
    Sim_CAreaLayout m_areaLayout;

    // State and control, under m_stateMutex.
    mutable std::mutex m_stateMutex;
    mutable std::condition_variable m_stateChanged;
    uint8_t m_state = SIM_RES_NO_CODE;
    // Stopped by a fault of its code; the warning that tells why (written
    // by the cycle).
    bool m_fault = false;
    Sim_KernelWarning m_lastWarning;
    std::function<void(const std::string&)> m_stopLog;
    std::set<std::pair<uint16_t, uint32_t>> m_breakpoints;
    std::set<std::pair<uint32_t, uint8_t>> m_sfcBreakpoints;
    std::set<uint32_t> m_forcedClearings;
    bool m_threadStop = false;
    uint64_t m_cycles = 0;
    StepMode m_stepMode = StepMode::Run;
    uint32_t m_stepDepth = 0;
    uint8_t m_command = 0;  // the command that ends a halt
    std::vector<Sim_StepPoint> m_haltStack;
    uint8_t m_stateBeforeHalt = SIM_RES_RUNNING;
    // The cycle's hold on the memory, given up while the resource is halted.
    std::unique_lock<std::mutex>* m_cycleGuard = nullptr;
    std::thread m_thread;
};
