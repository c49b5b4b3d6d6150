#pragma once
// What the interpreter needs of the rest of the simulator: the resource
// memory, the calls of other POUs and blocks, the standard library, the SFC
// engine and the kernel. The kernel implements these over its resources; the
// tests implement them over plain vectors.
#include <cstddef>
#include <cstdint>
#include <vector>

class Sim_CPouCode;
struct Sim_SteppingPoint;

enum class Sim_VmStatus : int32_t {
    Ok = 0,
    DivideByZero,       // an integer or LREAL division by zero stopped the POU
    BoundCheck,         // an index out of its bounds stopped the POU
    Stopped,            // the stepping callback asked to stop
    InstructionLimit,   // more instructions than the set limit in one run
    BadAddress,         // an operand outside the resource memory
    BadParameter,       // a parameter number beyond the call's list, or the list full
    BadInstruction,     // an instruction the interpreter cannot run as decoded
    Unsupported,        // no handler for a call
};

// One entry of a call's parameter list: the VA of the value and its TIC type.
struct Sim_VmParam {
    uint32_t va = 0;
    uint8_t type = 0;
};
using Sim_VmParams = std::vector<Sim_VmParam>;

// The most parameters one call pushes.
inline constexpr size_t SIM_VM_MAX_PARAMS = 64;

// Memory whose VAs from `firstVa` lie one after the other: VA firstVa + k
// is byte k of `base`, for k below `size`. A memory that keeps a stamp
// (`stamp`, read as `seen` when the view was given) changes it whenever it
// gives other bytes or no view: while the stamp reads `seen`, the view
// holds and the interpreter need not ask for it again after a call.
struct Sim_VmLinearView {
    uint8_t* base = nullptr;
    uint32_t firstVa = 0;
    size_t size = 0;
    const uint64_t* stamp = nullptr;
    uint64_t seen = 0;
};

// The resource memory by virtual address.
class Sim_IVmMemory {
public:
    virtual ~Sim_IVmMemory() = default;
    // The bytes [va, va + size), nullptr when any of them lies outside.
    virtual uint8_t* At(uint32_t va, uint32_t size) = 0;
    // When the whole memory is one linear piece: the view, through which
    // the interpreter reads and writes without a call per value (it gives
    // what At gives for every VA and size). The view holds until the
    // memory is given other bytes; the interpreter takes it again after
    // each call out of its loop (and at each stepping point), unless the
    // view's stamp says it still holds.
    virtual bool Linear(Sim_VmLinearView&) { return false; }
};

// Memory held in one vector whose first byte has the VA `firstVa`.
class Sim_CVmFlatMemory : public Sim_IVmMemory {
public:
    Sim_CVmFlatMemory(std::vector<uint8_t>& bytes, uint32_t firstVa) : m_bytes(bytes), m_firstVa(firstVa) {}
    uint8_t* At(uint32_t va, uint32_t size) override {
        if (va < m_firstVa) return nullptr;
        const uint64_t at = static_cast<uint64_t>(va) - m_firstVa;
        if (at > m_bytes.size() || m_bytes.size() - at < size) return nullptr;
        return m_bytes.data() + at;
    }
    bool Linear(Sim_VmLinearView& view) override {
        view = {m_bytes.data(), m_firstVa, m_bytes.size()};
        return true;
    }

private:
    std::vector<uint8_t>& m_bytes;
    uint32_t m_firstVa;
};

// Calls of the project's functions and blocks.
class Sim_IVmCalls {
public:
    virtual ~Sim_IVmCalls() = default;
    // Function `number` (a POU number or a C function number) with the list;
    // its result goes to `resultVa` (type `resultType`, SIM_T_NIL for none).
    virtual Sim_VmStatus CallFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                                      uint8_t resultType) = 0;
    // The C function block of type `number` (the number the link gives the
    // block's type); its instance is the address pushed before the call.
    virtual Sim_VmStatus CallBlock(uint32_t number, const Sim_VmParams& params) = 0;
    // The instance of an SFC function block pushed before the call: one
    // evolution of its chart. `resultVa` is the call's result variable.
    virtual Sim_VmStatus RunInstance(uint32_t resultVa, const Sim_VmParams& params) = 0;
    // The VA of parameter `position` of the block instance; false when none.
    virtual bool BlockParameter(uint32_t instanceVa, uint32_t position, uint32_t& va) = 0;
};

// The standard library: functions by number ("__DEFUSF"), blocks by instance.
class Sim_IStdCalls {
public:
    virtual ~Sim_IStdCalls() = default;
    virtual Sim_VmStatus CallStdFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                                         uint8_t resultType) = 0;
    // The standard block of type `number` ("__DEFFBL"); its instance is the
    // address pushed before the call.
    virtual Sim_VmStatus CallStdBlock(uint32_t number, const Sim_VmParams& params) = 0;
};

// The SFC engine and the system calls. `pushed` is the call's parameter
// list, `operands` the instruction's operand values (VAs).
class Sim_ISfcCalls {
public:
    virtual ~Sim_ISfcCalls() = default;
    // GSTART, GFREEZE, GKILL, GRST (187-190, 352-355, 751, 752), TSTART and
    // TSTOP (191, 192).
    virtual Sim_VmStatus Control(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>& operands) = 0;
    // GSTATUS (193, 200, 356): the result at operands[0].
    virtual Sim_VmStatus Status(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>& operands) = 0;
    // SYSTEM and OPERATE (194, 195, 201, 202): the result at `resultVa`.
    virtual Sim_VmStatus System(uint16_t code, const Sim_VmParams& pushed, uint32_t resultVa) = 0;
    // Step activity (208, 209, 351): the step's VA and the second operand.
    virtual Sim_VmStatus StepActivity(uint16_t code, uint32_t stepVa, uint32_t second) = 0;
};

// The kernel's part in a run.
class Sim_IVmKernel {
public:
    virtual ~Sim_IVmKernel() = default;
    // A division by zero: set RESMODE and log the warning (its code:
    // 0x101 SINT, 0x102 DINT, 0x104 INT, 0x105 USINT, 0x106 UINT,
    // 0x107 UDINT, 0x108 LINT, 0x109 ULINT, 0x10B LREAL).
    virtual void DivideByZero(uint32_t warning) = 0;
    // An index out of its bounds.
    virtual void BoundCheckFailed(int32_t low, int32_t high, int32_t value) = 0;
    // Before the instruction at a stepping point; may block while the POU
    // is paused at a breakpoint. False stops the POU.
    virtual bool SteppingPoint(const Sim_CPouCode& pou, const Sim_SteppingPoint& point) = 0;
};

// What a run uses; a missing handler makes its calls Unsupported.
struct Sim_VmEnvironment {
    Sim_IVmMemory* memory = nullptr;
    Sim_IVmCalls* calls = nullptr;
    Sim_IStdCalls* std = nullptr;
    Sim_ISfcCalls* sfc = nullptr;
    Sim_IVmKernel* kernel = nullptr;
    // The byte order of the values in the memory: the target's (the
    // simulator's model swaps: big endian).
    bool bigEndian = true;
};

// What the caller hands a POU: its parameter list (read by the parameter
// instructions, 0 the first), the instance it runs for and, for a function,
// where its result goes (the call's result variable and its TIC type; type
// 0 for a POU called without a result).
struct Sim_VmFrame {
    Sim_VmParams params;
    // A caller's list lent instead of `params` (not copied): it stays as it
    // is while the POU runs.
    const Sim_VmParams* lent = nullptr;
    const Sim_VmParams& Params() const { return lent ? *lent : params; }
    uint32_t instanceVa = 0;
    uint32_t resultVa = 0;
    uint8_t resultType = 0;
};
