/*
 * Runs one resource on a thread of its own: each pass of the loop reads the mode from the
 * resource's memory, runs a cycle if the state asks for one, then waits for the next period. The
 * loaded code, its memory, the locks and the shared data area are guarded by m_memoryMutex; the
 * state, breakpoints and step commands by m_stateMutex. Where both are needed, the memory mutex is
 * taken first. A cycle keeps the memory mutex from beginning to end and gives it up only while
 * halted, so server calls that touch the memory wait for the end of the cycle or for a halt. Each
 * change of state is announced on m_stateChanged, which wakes a halted cycle, the loop's pause and
 * the callers that wait for a state or a cycle count.
 */
#include "simulator/kernel/Sim_Resource.h"

#include <algorithm>
#include <cstring>

#include "simulator/kernel/Sim_Sfc.h"
#include "simulator/server/Sim_Kernel.h"

namespace sim_resource {

// A STRING in memory: its maximum length, its current length, a reserved
// byte, then the characters (maximum length + 3 bytes). On the queues a
// string element is its maximum length, its current length, the characters
// and a terminator.
constexpr size_t kStringHead = 3;

// Turns one element's bytes round in place, between the big endian order of some targets' memory
// and the little endian order of the values exchanged with clients.
void Reverse(uint8_t* p, size_t n) { std::reverse(p, p + n); }

}  // namespace sim_resource

using namespace sim_resource;

Sim_CResource::Sim_CResource(uint16_t number, Sim_CWarningLog& warnings)
    : m_number(number), m_warnings(warnings) {}

Sim_CResource::~Sim_CResource() { StopThread(); }

uint8_t Sim_CResource::State() const {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return ToldState();
}

// A fault is kept beside the state, not in it: m_state stays STOPPED so that the loop and the
// commands treat the resource as stopped, while clients are told ERROR. The caller holds
// m_stateMutex.
uint8_t Sim_CResource::ToldState() const {
    return m_state == SIM_RES_STOPPED && m_fault ? uint8_t{SIM_RES_ERROR} : m_state;
}

// The log is called while m_memoryMutex is held, from the end of a cycle or from RemakeArea, so it
// must not call back a method that takes that mutex.
void Sim_CResource::SetStopLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_stopLog = std::move(log);
}

std::shared_ptr<Sim_IResourceCode> Sim_CResource::Code() const {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    return m_code;
}

// Puts the resource in the state of a fresh download: new zeroed memory, no locks, no breakpoints.
// With a null code it ends in NO_CODE with an empty memory and no thread.
void Sim_CResource::Load(std::shared_ptr<Sim_IResourceCode> code) {
    // The thread goes first, since a cycle, even a halted one, still works on the old code and
    // memory. This must happen before the memory mutex is taken, because the ending cycle needs
    // that mutex.
    StopThread();
    {
        std::lock_guard<std::mutex> guard(m_memoryMutex);
        m_code = std::move(code);
        m_locks.clear();
        m_memory.assign(m_code ? m_code->MemorySize() : 0, 0);
        if (m_code) {
            m_bigEndian = m_code->BigEndian();
            // The code writes its initial values first; the system variables are then set over
            // them.
            m_code->Initialise(m_memory);
            InitialiseSystemVariables();
        }
        RemakeArea();
    }
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        m_state = m_code ? SIM_RES_LOADED : SIM_RES_NO_CODE;
        m_fault = false;
        m_breakpoints.clear();
        m_sfcBreakpoints.clear();
        m_forcedClearings.clear();
        m_stepMode = StepMode::Run;
        m_stateChanged.notify_all();
    }
    // The thread runs from the load on, but in the LOADED state it runs no cycle: the loop moves
    // only between RUNNING and STOPPED, so Start or Stop has to come first.
    if (m_code) StartThread();
}

// Changes the code without stopping the thread or touching the state and breakpoints. The callback
// fills the new, zeroed memory from the old one; if it returns false, nothing has changed. It runs
// with the memory mutex held, so it must not call methods of this resource that take it.
bool Sim_CResource::Replace(
    std::shared_ptr<Sim_IResourceCode> code,
    const std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)>& convert) {
    if (!code) return false;
    // Between two cycles: the cycle holds the memory for its whole run. A
    // halted cycle gave the memory up but still runs the old code on it:
    // no change then.
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    if (!m_code || Sim_IsHalted(State())) return false;
    std::vector<uint8_t> memory(code->MemorySize(), 0);
    if (!convert(m_memory, memory)) return false;
    m_code = std::move(code);
    m_memory = std::move(memory);
    m_bigEndian = m_code->BigEndian();
    // Locks whose variable left the memory are dropped.
    for (auto it = m_locks.begin(); it != m_locks.end();) {
        size_t offset = 0;
        // A lock is known by its variable's address, which may lie at another offset in the new
        // memory. The bytes it holds are kept and go into the new memory when the locks are next
        // applied.
        if (m_code->Offset(it->first, it->second.bytes.size(), offset)) {
            it->second.offset = offset;
            ++it;
        } else {
            it = m_locks.erase(it);
        }
    }
    RemakeArea();
    return true;
}

void Sim_CResource::Unload() { Load(nullptr); }

// Makes the area at the first call and lays it out again at later ones. False means that no area
// could be mapped; the resource works without it.
bool Sim_CResource::ShareMemory() {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    if (!m_area) m_area = std::make_unique<Sim_CDataArea>(m_number);
    RemakeArea();
    return m_area->Base() != nullptr;
}

void Sim_CResource::StopSharing() {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    m_area.reset();
}

// Must follow each change of code or memory size, with the memory mutex held: the layout is built
// from the code's value runs and the offsets they have in the memory.
void Sim_CResource::RemakeArea() {
    if (!m_area) return;
    m_areaLayout.Build(
        m_code ? m_code->ValueRuns() : std::vector<Sim_ValueRun>{},
        [this](uint32_t va, size_t size, size_t& offset) { return Place(va, size, offset); }, m_memory.size(),
        m_bigEndian);
    // Without the values' types the area could only hold bytes in another
    // layout than a read by message gives: it is left empty.
    const size_t size = m_areaLayout.Empty() ? 0 : m_memory.size();
    // An area resized to 0 for want of value types also counts as made, so it logs nothing; only a
    // refused size gets past this block.
    if (m_area->Resize(static_cast<uint32_t>(size))) {
        RefreshArea();
        m_areaRefused = false;
        return;
    }
    // Said once until an area is made again: the resource runs on, and
    // its local clients read its values by request.
    if (m_areaRefused) return;
    m_areaRefused = true;
    std::function<void(const std::string&)> log;
    {
        // The log function is copied under the state mutex and called after its release, so that a
        // slow log does not hold up those who ask for the state.
        std::lock_guard<std::mutex> guard(m_stateMutex);
        log = m_stopLog;
    }
    if (log)
        log("resource " + std::to_string(m_number) + ": its data area cannot be made (" + m_area->Why() +
            "): local clients read its variables by request only");
}

// Copies the bytes from begin up to end into the shared area, with end cut to the memory's size.
// Nothing is copied unless the area has exactly the size of the memory, as the layout was built
// for that size.
void Sim_CResource::RefreshArea(size_t begin, size_t end) {
    if (m_area && m_area->Base() && m_area->Size() != 0 && m_area->Size() == m_memory.size())
        m_areaLayout.Copy(m_memory, m_area->Base(), begin, std::min(end, m_memory.size()));
}

bool Sim_CResource::Start() {
    std::lock_guard<std::mutex> memory(m_memoryMutex);
    if (!m_code) return false;
    // The mode must be written as well as the state: the loop compares the two at each pass and
    // would otherwise set a RUNNING resource back to STOPPED.
    Put8(sim_sysva::RESMODE, static_cast<uint8_t>(sim_sysva::MODE_REAL_TIME));
    RefreshArea();
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // A halted cycle stays halted; the state kept for after the halt makes it run on in real time
    // once a command resumes it.
    if (!Sim_IsHalted(m_state)) m_state = SIM_RES_RUNNING;
    m_fault = false;
    m_stateBeforeHalt = SIM_RES_RUNNING;
    m_stateChanged.notify_all();
    return true;
}

// Stops after the current cycle, not in the middle of it: a halted cycle is resumed to run to its
// end, and taking the memory mutex waits for a running one.
bool Sim_CResource::Stop() {
    // A halted cycle still holds the memory's place: end the halt first.
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        if (m_state == SIM_RES_NO_CODE) return false;
        if (Sim_IsHalted(m_state)) {
            m_stepMode = StepMode::Run;
            // Command 4 is the plain resume: Halt turns it into the Run mode, in which only
            // breakpoints halt.
            m_command = 4;
            m_stateBeforeHalt = SIM_RES_STOPPED;
            m_stateChanged.notify_all();
        }
    }
    std::lock_guard<std::mutex> memory(m_memoryMutex);
    if (!m_code) return false;
    Put8(sim_sysva::RESMODE, static_cast<uint8_t>(sim_sysva::MODE_CYCLE_TO_CYCLE));
    RefreshArea();
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_state = SIM_RES_STOPPED;
    m_fault = false;
    m_stateBeforeHalt = SIM_RES_STOPPED;
    m_stateChanged.notify_all();
    return true;
}

// ---------------------------------------------------------------------------
// Memory

bool Sim_CResource::Place(uint32_t va, size_t size, size_t& offset) const {
    // Finds where a variable lies and checks that all its bytes are inside the memory. The offset
    // may be used only after a true result, and only while the memory mutex is held.
    return m_code && m_code->Offset(va, size, offset) && offset + size <= m_memory.size();
}

uint32_t Sim_CResource::Get32(uint32_t va) const {
    size_t at = 0;
    // A variable the code does not place reads as 0, and Put32 ignores a write to it, so callers
    // need not check that a system variable exists.
    if (!Place(va, 4, at)) return 0;
    uint8_t b[4];
    std::memcpy(b, &m_memory[at], 4);
    if (m_bigEndian) return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}

void Sim_CResource::Put32(uint32_t va, uint32_t value) {
    size_t at = 0;
    if (!Place(va, 4, at)) return;
    for (int i = 0; i < 4; ++i) {
        // For the value 0x01020304 the first byte stored is 01 with big endian (shift 24) and 04
        // with little endian (shift 0).
        const int shift = m_bigEndian ? 24 - 8 * i : 8 * i;
        m_memory[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
}

uint8_t Sim_CResource::Get8(uint32_t va) const {
    size_t at = 0;
    return Place(va, 1, at) ? m_memory[at] : 0;
}

void Sim_CResource::Put8(uint32_t va, uint8_t value) {
    size_t at = 0;
    if (Place(va, 1, at)) m_memory[at] = value;
}

// Writes the maximum length too, so it also sets up a string in zeroed memory. With maximum 8 the
// text "ABC" gives 8, 3, 0, A, B, C; a longer text is cut to 8 characters. If the 11 bytes do not
// all fit in the memory, nothing is written.
void Sim_CResource::PutString(uint32_t va, uint8_t maximum, const std::string& text) {
    size_t at = 0;
    if (!Place(va, size_t{maximum} + 3, at)) return;
    const size_t n = std::min<size_t>(text.size(), maximum);
    m_memory[at] = maximum;
    m_memory[at + 1] = static_cast<uint8_t>(n);
    m_memory[at + 2] = 0;
    std::memcpy(&m_memory[at + kStringHead], text.data(), n);
}

void Sim_CResource::InitialiseSystemVariables() {
    PutString(sim_sysva::RESNAME, 255, m_code->Name());
    uint32_t cycle = m_code->CycleTimeMs();
    Put32(sim_sysva::TCYCYCTIME, cycle);
    // Cycle to cycle is the mode of a resource that is loaded but not started.
    Put8(sim_sysva::RESMODE, static_cast<uint8_t>(sim_sysva::MODE_CYCLE_TO_CYCLE));
    PutString(sim_sysva::WNGCMPTNM, 8, "");
}

// Gives the values in queue form, numbers in little endian order whatever the target's. After a
// false result the bytes are not to be used: the strings before the failing one may already be in
// them.
bool Sim_CResource::ReadValue(uint32_t va, uint8_t type, uint32_t count, std::vector<uint8_t>& bytes) const {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    bytes.clear();
    if (!m_code || count == 0) return false;
    va = Reached(va);
    const uint32_t element = Sim_ElementSize(type);
    if (type == SIM_TYPE_STRING) {
        uint32_t at = va;
        for (uint32_t i = 0; i < count; ++i) {
            size_t offset = 0;
            // The two length bytes are checked first, because the string's full size is known only
            // once its maximum has been read.
            if (!Place(at, 2, offset)) return false;
            const uint8_t maximum = m_memory[offset];
            // The current length comes from memory that the running program can write, so it is
            // held to the maximum to stay inside the string.
            const uint8_t length = std::min(m_memory[offset + 1], maximum);
            if (!Place(at, size_t{maximum} + 3, offset)) return false;
            bytes.push_back(maximum);
            bytes.push_back(length);
            bytes.insert(bytes.end(), m_memory.begin() + static_cast<std::ptrdiff_t>(offset + kStringHead),
                         m_memory.begin() + static_cast<std::ptrdiff_t>(offset + kStringHead + length));
            bytes.push_back(0);
            // Strings of an array follow one another by their own maximum: with a maximum of 20
            // the next one starts 23 bytes further on.
            at += uint32_t{maximum} + 3;
        }
        return true;
    }
    if (element == 0) return false;
    size_t offset = 0;
    if (!Place(va, size_t{element} * count, offset)) return false;
    bytes.assign(m_memory.begin() + static_cast<std::ptrdiff_t>(offset),
                 m_memory.begin() + static_cast<std::ptrdiff_t>(offset + size_t{element} * count));
    // Each element is turned round by itself, not the whole block: two 2-byte elements 01 02 03 04
    // become 02 01 04 03.
    if (m_bigEndian && element > 1)
        for (uint32_t i = 0; i < count; ++i) Reverse(&bytes[size_t{i} * element], element);
    return true;
}

// Translates an address marked as physical into the one the code places; others pass unchanged. It
// uses m_code without a check, so callers test it first.
uint32_t Sim_CResource::Reached(uint32_t va) const {
    return (va & SIM_PHYSICAL_VA_BIT) ? m_code->PhysicalVa(va & ~SIM_PHYSICAL_VA_BIT) : va;
}

// Takes the queue form that ReadValue gives. Besides the memory it brings the locks, the shared
// area and a halted cycle's mode up to date, and a refused write changes none of them.
bool Sim_CResource::WriteValue(uint32_t va, uint8_t type, uint32_t count, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    if (!m_code || count == 0) return false;
    va = Reached(va);
    const uint32_t element = Sim_ElementSize(type);
    size_t first = 0, end = 0;
    if (type == SIM_TYPE_STRING) {
        // Check the whole write before changing anything.
        std::vector<std::pair<size_t, std::pair<size_t, uint8_t>>> parts;  // memory offset, (input at, length)
        uint32_t at = va;
        size_t in = 0;
        for (uint32_t i = 0; i < count; ++i) {
            size_t offset = 0;
            if (!Place(at, 2, offset) || in + 2 > bytes.size()) return false;
            const uint8_t maximum = m_memory[offset];
            // Only the input's length byte is used; the maximum that came with it is ignored, and
            // the one in memory stays as declared.
            const uint8_t length = bytes[in + 1];
            if (in + 3 + length > bytes.size() || !Place(at, size_t{maximum} + 3, offset)) return false;
            // Input and memory advance by different amounts. Ten characters written to a string of
            // maximum 8 store 8, while the input moves on by 13 bytes and the memory by 11.
            parts.push_back({offset, {in + 2, std::min(length, maximum)}});
            in += size_t{length} + 3;
            at += uint32_t{maximum} + 3;
        }
        for (const auto& [offset, part] : parts) {
            m_memory[offset + 1] = part.second;
            std::memcpy(&m_memory[offset + kStringHead], &bytes[part.first], part.second);
        }
        Place(va, 1, first);
        // The written range ends after the full room of the last string, not after its current
        // length.
        end = parts.back().first + m_memory[parts.back().first] + 3;
    } else {
        // The byte count must match exactly: three 4-byte elements need 12 bytes, neither fewer
        // nor more.
        if (element == 0 || bytes.size() != size_t{element} * count) return false;
        if (!Place(va, bytes.size(), first)) return false;
        std::memcpy(&m_memory[first], bytes.data(), bytes.size());
        if (m_bigEndian && element > 1)
            for (uint32_t i = 0; i < count; ++i) Reverse(&m_memory[first + size_t{i} * element], element);
        end = first + bytes.size();
    }
    // A write to a locked variable is what it keeps from now on.
    for (auto& [lockVa, lock] : m_locks) {
        const size_t lockEnd = lock.offset + lock.bytes.size();
        // Both ranges exclude their end. A write to 10..14 meets a lock on 12..16, since 12 < 14
        // and 10 < 16, and the lock takes its whole content again from memory. Without this the
        // next ApplyLocks would put the old value back.
        if (lock.offset < end && first < lockEnd)
            std::memcpy(lock.bytes.data(), &m_memory[lock.offset], lock.bytes.size());
    }
    RefreshArea(first, end);
    size_t mode = 0;
    // The mode may be written alone or as part of a larger block, so the test is whether the
    // written range covers its byte.
    if (Place(sim_sysva::RESMODE, 1, mode) && first <= mode && mode < end)
        EndBreakpointHalt(static_cast<int8_t>(m_memory[mode]));
    return true;
}

void Sim_CResource::EndBreakpointHalt(int8_t mode) {
    // The mode the debugger writes while the cycle waits at a breakpoint
    // ends the halt: real time runs on, cycle to cycle stops once the cycle
    // has ended.
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // Only a breakpoint halt ends this way; in a stepping halt the written mode leaves the cycle
    // waiting for a command.
    if (m_state != SIM_RES_HALTED) return;
    if (mode == sim_sysva::MODE_REAL_TIME)
        m_stateBeforeHalt = SIM_RES_RUNNING;
    else if (mode == sim_sysva::MODE_CYCLE_TO_CYCLE)
        m_stateBeforeHalt = SIM_RES_STOPPED;
    else
        return;
    m_stepMode = StepMode::Run;
    m_command = 4;
    // Resumed from now on, as by a debug command.
    m_state = m_stateBeforeHalt;
    m_stateChanged.notify_all();
}

// ---------------------------------------------------------------------------
// Locks

bool Sim_CResource::Lock(uint32_t va, uint32_t size) {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    size_t offset = 0;
    if (size == 0 || !Place(va, size, offset)) return false;
    LockEntry& lock = m_locks[va];
    lock.offset = offset;
    lock.bytes.assign(m_memory.begin() + static_cast<std::ptrdiff_t>(offset),
                      m_memory.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return true;
}

bool Sim_CResource::Unlock(uint32_t va) {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    return m_locks.erase(va) != 0;
}

void Sim_CResource::UnlockAll() {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    m_locks.clear();
}

bool Sim_CResource::IsLocked(uint32_t va) const {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    return m_locks.count(va) != 0;
}

std::vector<uint32_t> Sim_CResource::LockedList() const {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    std::vector<uint32_t> list;
    for (const auto& entry : m_locks) list.push_back(entry.first);
    return list;
}

// Puts the held values back over what the program or the inputs wrote. It works at fixed points,
// before and after the program and at a halt, so between them a program can still change a locked
// variable. The caller holds the memory mutex.
void Sim_CResource::ApplyLocks() {
    for (const auto& [va, lock] : m_locks)
        if (lock.offset + lock.bytes.size() <= m_memory.size())
            std::memcpy(&m_memory[lock.offset], lock.bytes.data(), lock.bytes.size());
}

// ---------------------------------------------------------------------------
// Breakpoints and stepping

bool Sim_CResource::SetBreakpoint(uint16_t pou, uint32_t position) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (m_state == SIM_RES_NO_CODE) return false;
    m_breakpoints.insert({pou, position});
    return true;
}

bool Sim_CResource::RemoveBreakpoint(uint16_t pou, uint32_t position) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_breakpoints.erase({pou, position}) != 0;
}

std::vector<std::pair<uint16_t, uint32_t>> Sim_CResource::Breakpoints() const {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return {m_breakpoints.begin(), m_breakpoints.end()};
}

// Resumes a halted cycle: 1 runs to the next cycle, 2 steps over, 3 steps into, 4 runs on, 5
// abandons the cycle. Any other command, or one sent while nothing is halted, is refused.
bool Sim_CResource::Execute(uint8_t command) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (!Sim_IsHalted(m_state) || command < 1 || command > 5) return false;
    m_command = command;
    // Resumed from now on: the next halt is a new one.
    m_state = m_stateBeforeHalt;
    m_stateChanged.notify_all();
    return true;
}

std::vector<Sim_StepPoint> Sim_CResource::CallStack() const {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return Sim_IsHalted(m_state) ? m_haltStack : std::vector<Sim_StepPoint>{};
}

// Called by the running code at each stepping point, on the resource's thread; the last entry of
// the stack is the place reached. AbortCycle tells the code to leave the cycle at once.
Sim_EStepAction Sim_CResource::OnStep(const std::vector<Sim_StepPoint>& stack) {
    if (stack.empty()) return Sim_EStepAction::Continue;
    const Sim_StepPoint& here = stack.back();
    bool halt = false, stepping = false;
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        // Tested before the step mode, so that a resource being unloaded does not halt again on
        // its way out.
        if (m_threadStop) return Sim_EStepAction::AbortCycle;
        // A halt after a step command is a stepping halt, even on a
        // breakpoint.
        stepping = m_stepMode == StepMode::StepOver || m_stepMode == StepMode::StepInto;
        switch (m_stepMode) {
        case StepMode::Run: halt = m_breakpoints.count({here.pou, here.position}) != 0; break;
        // After a step over given at depth 2, points at depth 3 inside a called block are passed,
        // and the next one at depth 2 or less halts. A breakpoint in the called block still halts.
        case StepMode::StepOver: halt = here.depth <= m_stepDepth || m_breakpoints.count({here.pou, here.position}); break;
        case StepMode::StepInto: halt = true; break;
        case StepMode::NextCycle: halt = m_breakpoints.count({here.pou, here.position}) != 0; break;
        case StepMode::Skip: return Sim_EStepAction::AbortCycle;
        }
    }
    if (!halt) return Sim_EStepAction::Continue;
    // The state mutex is released by now; Halt takes it again, and it cannot be taken twice by one
    // thread.
    return HaltThere(stack, stepping);
}

Sim_EStepAction Sim_CResource::HaltThere(const std::vector<Sim_StepPoint>& stack, bool stepping) {
    Halt(stack, m_cycleGuard, stepping);
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // The command that ended the halt decides what becomes of the cycle: skipping it, or the end
    // of the thread, abandons it here.
    if (m_threadStop || m_stepMode == StepMode::Skip) return Sim_EStepAction::AbortCycle;
    return Sim_EStepAction::Continue;
}

Sim_EStepAction Sim_CResource::OnSfcEvent(const std::vector<Sim_StepPoint>& stack, uint8_t kind) {
    if (stack.empty()) return Sim_EStepAction::Continue;
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        if (m_threadStop) return Sim_EStepAction::AbortCycle;
        // SFC events halt only on a breakpoint set for this very element and kind; the step mode
        // plays no part.
        if (!m_sfcBreakpoints.count({stack.back().elementVa, kind})) return Sim_EStepAction::Continue;
    }
    return HaltThere(stack, false);
}

// Taking the request also removes it, so one forced clearing acts once.
bool Sim_CResource::TakeForcedClearing(uint32_t va) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_forcedClearings.erase(va) != 0;
}

bool Sim_CResource::SetSfcBreakpoint(uint32_t element, uint8_t kind) {
    {
        // This guard ends before the memory is written: WriteSfcBreakpointState takes the memory
        // mutex, and waiting for it with the state mutex held could lock up with the cycle, which
        // takes them the other way round.
        std::lock_guard<std::mutex> guard(m_stateMutex);
        if (m_state == SIM_RES_NO_CODE || kind < 1 || kind > 3) return false;
        m_sfcBreakpoints.insert({element, kind});
    }
    // What the debuggers watch: 1 or 2 in a step's state, 4 in a
    // transition's.
    WriteSfcBreakpointState(element, kind, kind == SIM_SFC_CLEARING ? 4 : kind);
    return true;
}

// Element 0 removes the breakpoints of all elements. The removed ones are gathered first, and
// their marks are cleared in memory once the state mutex is free.
void Sim_CResource::RemoveSfcBreakpoint(uint32_t element) {
    std::vector<std::pair<uint32_t, uint8_t>> removed;
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        for (auto it = m_sfcBreakpoints.begin(); it != m_sfcBreakpoints.end();) {
            if (element != 0 && it->first != element) {
                ++it;
                continue;
            }
            removed.push_back(*it);
            it = m_sfcBreakpoints.erase(it);
        }
    }
    for (const auto& [va, kind] : removed) WriteSfcBreakpointState(va, kind, 0);
}

void Sim_CResource::WriteSfcBreakpointState(uint32_t element, uint8_t kind, uint8_t state) {
    std::lock_guard<std::mutex> guard(m_memoryMutex);
    size_t at = 0;
    if (Place(element + (kind == SIM_SFC_CLEARING ? SIM_SFC_TRANSITION_S : SIM_SFC_STEP_S), 1, at))
        m_memory[at] = state;
}

bool Sim_CResource::ForceClearing(uint32_t element) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (m_state == SIM_RES_NO_CODE) return false;
    m_forcedClearings.insert(element);
    return true;
}

// Waits inside the cycle, on the resource's thread, until a command or the end of the thread.
// Meanwhile the memory mutex is free, so clients can read and write variables and manage locks; it
// is taken again before the program goes on.
void Sim_CResource::Halt(const std::vector<Sim_StepPoint>& stack, std::unique_lock<std::mutex>* memoryGuard,
                         bool stepping) {
    const Sim_StepPoint& here = stack.back();
    // "__STEPPINGINFO": POU number, SFC element, code type, instance, step.
    if (const uint32_t info = m_code ? m_code->SteppingInfoVa() : 0) {
        // Five 32-bit words one after the other, at offsets 0 to 16; an address of 0 means that
        // the code has no such variable.
        Put32(info, here.pou);
        Put32(info + 4, here.elementVa);
        Put32(info + 8, here.codeType);
        Put32(info + 12, here.instanceVa);
        Put32(info + 16, here.position);
    }
    // Locks and shared area are brought up to date first, so that what clients see during the halt
    // agrees with the locked values.
    ApplyLocks();
    RefreshArea();
    std::unique_lock<std::mutex> state(m_stateMutex);
    if (!Sim_IsHalted(m_state)) m_stateBeforeHalt = m_state;
    m_state = stepping ? SIM_RES_STEPPING : SIM_RES_HALTED;
    m_haltStack = stack;
    // Cleared before the wait, so that an earlier command cannot end this halt.
    m_command = 0;
    m_stateChanged.notify_all();
    // The memory is free to the server while the resource is halted.
    if (memoryGuard) memoryGuard->unlock();
    m_stateChanged.wait(state, [this] { return m_command != 0 || m_threadStop; });
    const uint8_t command = m_command;
    m_command = 0;
    m_haltStack.clear();
    switch (command) {
    case 1: m_stepMode = StepMode::NextCycle; break;
    // The depth of the halt is what OnStep compares later points with.
    case 2: m_stepMode = StepMode::StepOver; m_stepDepth = here.depth; break;
    case 3: m_stepMode = StepMode::StepInto; break;
    case 5: m_stepMode = StepMode::Skip; break;
    default: m_stepMode = StepMode::Run; break;
    }
    // Execute and a written mode have already restored the state; this serves the halts ended by
    // Stop or by the end of the thread.
    if (Sim_IsHalted(m_state)) m_state = m_stateBeforeHalt;
    m_stateChanged.notify_all();
    // The state mutex is released before the memory mutex is taken again, which keeps the order of
    // the two.
    state.unlock();
    if (memoryGuard) memoryGuard->lock();
}

// Called during a cycle. The warning is also kept as the last one, from which the log line of a
// fault is made.
void Sim_CResource::OnWarning(Sim_KernelWarning warning) {
    warning.resource = m_number;
    warning.time = NowMs();
    m_lastWarning = warning;
    // The resource publishes its last warning (memory held by the cycle).
    Put32(sim_sysva::WNGNUM, warning.number);
    Put32(sim_sysva::WNGARG, warning.argument);
    PutString(sim_sysva::WNGCMPTNM, 8, warning.component.substr(0, 8));
    m_warnings.Add(std::move(warning));
}

// Milliseconds since m_started in 32 bits, so the count starts again from 0 after about 49.7 days.
uint32_t Sim_CResource::NowMs() const {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started).count());
}

// ---------------------------------------------------------------------------
// Cycles

void Sim_CResource::StartThread() {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    if (m_thread.joinable()) return;
    m_threadStop = false;
    m_thread = std::thread([this] { Loop(); });
}

// Ends a waiting loop or a halted cycle and joins the thread; a running cycle leaves at its next
// stepping point or at its end. The caller must hold neither mutex and must not be the resource's
// own thread. The flag is reset so that a new thread can start.
void Sim_CResource::StopThread() {
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        m_threadStop = true;
        m_stateChanged.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_threadStop = false;
}

void Sim_CResource::Loop() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        std::unique_lock<std::mutex> memory(m_memoryMutex);
        if (!m_code) return;
        const uint32_t cycle = Get32(sim_sysva::TCYCYCTIME);
        // The mode the debugger writes into "__SYSVA_RESMODE" switches the
        // resource between real time and cycle to cycle.
        const auto mode = static_cast<int8_t>(Get8(sim_sysva::RESMODE));
        bool run = false;
        {
            std::lock_guard<std::mutex> guard(m_stateMutex);
            if (m_threadStop) return;
            // A mode written after a fault ends it.
            if (mode != sim_sysva::MODE_ERROR) m_fault = false;
            // State and mode are brought into line here, so a mode written by a client takes
            // effect at the next pass, not at once.
            if (m_state == SIM_RES_RUNNING && mode != sim_sysva::MODE_REAL_TIME) m_state = SIM_RES_STOPPED;
            else if (m_state == SIM_RES_STOPPED && mode == sim_sysva::MODE_REAL_TIME) m_state = SIM_RES_RUNNING;
            run = m_state == SIM_RES_RUNNING;
            if (m_state == SIM_RES_STOPPED && Get8(sim_sysva::CCEXEC) != 0) {
                // The request is cleared before the cycle runs, so one write gives one cycle.
                Put8(sim_sysva::CCEXEC, 0);
                run = true;
            }
            m_stateChanged.notify_all();
        }
        if (run) RunOneCycle(memory);
        memory.unlock();
        // Periods are counted from the previous due time, not from the end of the cycle, so short
        // delays do not add up. A cycle time of 0 waits 1 ms, which leaves the memory free for a
        // moment between passes.
        next += std::chrono::milliseconds(cycle ? cycle : 1);
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;  // an overflow does not make the next cycles run late
        std::unique_lock<std::mutex> state(m_stateMutex);
        // Other changes of state wake this wait too, but only the end of the thread cuts the
        // period short.
        m_stateChanged.wait_until(state, next, [this] { return m_threadStop; });
        if (m_threadStop) return;
    }
}

void Sim_CResource::RunOneCycle(std::unique_lock<std::mutex>& memoryGuard) {
    const auto begin = std::chrono::steady_clock::now();
    Put32(sim_sysva::CYCLEDATE, NowMs());
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        // A step to the next cycle, or a skipped cycle, becomes a step into here, so the new cycle
        // halts at its first stepping point.
        if (m_stepMode == StepMode::NextCycle || m_stepMode == StepMode::Skip) m_stepMode = StepMode::StepInto;
    }
    std::shared_ptr<Sim_IResourceCode> code = m_code;
    // The inputs come in before the locks hold their variables; the outputs
    // go out with the values the locks kept.
    code->ScanInputs(m_memory);
    ApplyLocks();
    // Gives Halt the means to release the memory mutex that the loop holds; it is null outside the
    // program's run.
    m_cycleGuard = &memoryGuard;
    code->RunCycle(m_memory, *this);
    m_cycleGuard = nullptr;
    ApplyLocks();
    code->ScanOutputs(m_memory);
    const auto took = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
    // The time spent in a halt counts as cycle time.
    Put32(sim_sysva::TCYCURRENT, took);
    if (took > Get32(sim_sysva::TCYMAXIMUM)) Put32(sim_sysva::TCYMAXIMUM, took);
    const uint32_t cycle = Get32(sim_sysva::TCYCYCTIME);
    // With a cycle time of 10 ms, a cycle of 13 ms counts as an overflow and one of 10 ms does
    // not; with a cycle time of 0 none is counted.
    if (cycle && took > cycle) Put32(sim_sysva::TCYOVERFLOW, Get32(sim_sysva::TCYOVERFLOW) + 1);
    Put32(sim_sysva::SCANCNT, Get32(sim_sysva::SCANCNT) + 1);
    Put32(sim_sysva::CYCLECNT, Get32(sim_sysva::CYCLECNT) + 1);
    RefreshArea();
    // A division by zero set the error mode: the resource stops, and says
    // why once.
    std::function<void(const std::string&)> log;
    std::string line;
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        if (static_cast<int8_t>(Get8(sim_sysva::RESMODE)) == sim_sysva::MODE_ERROR) {
            if (!m_fault && m_stopLog) {
                log = m_stopLog;
                line = "resource " + std::to_string(m_number) + " (" + code->Name() +
                       ") stopped: " + Sim_WarningText(m_lastWarning);
            }
            m_state = SIM_RES_STOPPED;
            m_fault = true;
        }
        // Counts abandoned and faulted cycles too, so those who wait for cycles are not left
        // waiting by them.
        ++m_cycles;
        m_stateChanged.notify_all();
    }
    if (log) log(line);
}

bool Sim_CResource::WaitCycles(uint32_t cycles, std::chrono::milliseconds timeout) {
    return WaitCyclesSince(CycleCount(), cycles, timeout);
}

// Waits from a count the caller took earlier, so cycles that ended before the call are not missed:
// from 40, two cycles are done when the count reaches 42. False means the timeout passed first.
bool Sim_CResource::WaitCyclesSince(uint64_t count, uint32_t cycles, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_stateMutex);
    const uint64_t until = count + cycles;
    return m_stateChanged.wait_for(guard, timeout, [&] { return m_cycles >= until; });
}

uint64_t Sim_CResource::CycleCount() const {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_cycles;
}

// Compares with the state clients are told, so a fault can be awaited as ERROR, and waiting for
// STOPPED does not succeed on a faulted resource.
bool Sim_CResource::WaitState(uint8_t state, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(m_stateMutex);
    return m_stateChanged.wait_for(guard, timeout, [&] { return ToldState() == state; });
}
