#pragma once
// The warning log of the simulated target: the kernel warnings of its
// resources (a division by zero, an array index out of its bounds, a
// standard function given a bad argument...), oldest first, at most a fixed
// number of them (the oldest are dropped when more arrive). Each warning is
// also published in its resource's system variables "__SYSVA_WNGNUM",
// "__SYSVA_WNGARG" and "__SYSVA_WNGCMPTNM" by the resource itself.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Warning numbers of the kernel: divisions by zero by operand type (the
// codes the Structured-C kernel posts), then the simulator's own.
enum : uint32_t {
    SIM_WNG_DIVZ = 0x100,  // TIME and any type without a code of its own
    SIM_WNG_SINT_DIVZ = 0x101,
    SIM_WNG_DINT_DIVZ = 0x102,
    SIM_WNG_INT_DIVZ = 0x104,
    SIM_WNG_USINT_DIVZ = 0x105,
    SIM_WNG_UINT_DIVZ = 0x106,
    SIM_WNG_UDINT_DIVZ = 0x107,
    SIM_WNG_LINT_DIVZ = 0x108,
    SIM_WNG_ULINT_DIVZ = 0x109,
    SIM_WNG_LREAL_DIVZ = 0x10B,
    SIM_WNG_BOUNDS = 0x200,          // array index outside its bounds
    SIM_WNG_FUNCTION = 0x201,        // a standard function refused its arguments
    SIM_WNG_BLOCK = 0x202,           // a standard block refused its instance
    SIM_WNG_CODE = 0x203,            // code the kernel cannot execute (the cycle is left)
    SIM_WNG_CYCLE_OVERFLOW = 0x204,  // a cycle took longer than the cycle time
};

struct Sim_KernelWarning {
    uint32_t number = 0;    // one of SIM_WNG_*
    uint32_t argument = 0;  // what the warning is about (a code, an index...)
    uint16_t resource = 0;  // resource number
    uint8_t kind = 1;       // 1 warning, 2 error
    uint8_t command = 0;
    uint16_t pou = 0;       // POU number, 0 when none
    uint32_t time = 0;      // milliseconds since the target started
    std::string component;  // the POU or function name, at most 13 characters kept
};

// What a warning says, in words ("a division by zero in COUNTER"); the
// number where it is not one of the kernel's.
std::string Sim_WarningText(const Sim_KernelWarning& warning);

class Sim_CWarningLog {
public:
    explicit Sim_CWarningLog(size_t capacity = 256) : m_capacity(capacity ? capacity : 1) {}

    void Add(Sim_KernelWarning warning);
    // Up to `maximum` of the oldest warnings, without removing them; `more`
    // receives the number of warnings left behind them.
    std::vector<Sim_KernelWarning> Peek(size_t maximum, size_t* more = nullptr) const;
    // Removes the `count` oldest warnings (a read that was taken).
    void Drop(size_t count);
    void Flush();
    size_t Size() const;

private:
    mutable std::mutex m_mutex;
    std::deque<Sim_KernelWarning> m_entries;
    size_t m_capacity;
};
