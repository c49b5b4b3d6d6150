#pragma once
// The instructions of a POU as the interpreter's loop runs them, made once
// when the POU's module is decoded (Sim_CPouCode::Decode), one for each
// decoded instruction: the common instructions in a form of their own with
// their operands, value width and jump target at hand, so that the loop
// needs no table look-up, no count of operands and no call per value; every
// other instruction (and a common one whose values are not plain, such as
// a division by zero or an address outside the memory) is run by the
// interpreter's general step, which does exactly what
// platform/Simulator/docs/instructions.md says.
#include <cstdint>
#include <vector>

#include "platform/Simulator/vm/Sim_TicCodes.h"

struct Sim_Instruction;

// The BOOL store of a transition condition's result.
inline constexpr uint16_t SIM_CODE_TRANSITION_STORE = 289;

// The bytes of a value of a TIC type in memory (0 for STRING, whose size is
// its own).
constexpr uint32_t Sim_TypeWidth(uint8_t type) {
    switch (type) {
    case SIM_T_BOOL: case SIM_T_SINT: case SIM_T_USINT: return 1;
    case SIM_T_INT: case SIM_T_UINT: return 2;
    case SIM_T_LINT: case SIM_T_ULINT: case SIM_T_LREAL: return 8;
    case SIM_T_STRING: return 0;
    default: return 4;
    }
}
constexpr bool Sim_TypeSigned(uint8_t t) {
    return t == SIM_T_SINT || t == SIM_T_INT || t == SIM_T_DINT || t == SIM_T_LINT;
}

enum class Sim_RunKind : uint8_t {
    General,     // the interpreter's general step
    Missing,     // fewer operands than the code's shape: a fault when run
    Nothing,     // labels, call stack marks
    End,         // return, end of block
    Jump,
    JumpIf,      // a: the condition
    JumpIfNot,
    // a := b (Copy*), a := [b + index(c)] (Index*), [a + index(b)] := c
    // (Store*): the value copied as it is (Raw: integers, TIME, DATE,
    // LREAL), as a BOOL (0 or 1) or as a REAL (through its value).
    CopyRaw, CopyBool, CopyReal,
    IndexRaw, IndexBool, IndexReal,
    StoreRaw, StoreBool, StoreReal,
    // The same through the address held at b (IndexPtr*: a := [*b +
    // index(c)]) or at a (StorePtr*: [*a + index(b)] := c).
    IndexPtrRaw, IndexPtrBool, IndexPtrReal,
    StorePtrRaw, StorePtrBool, StorePtrReal,
    // a := b op c on integers of the width (wrapping in it); a division
    // also knows the signedness.
    AddInt, SubInt, MulInt, DivSigned, DivUnsigned,
    AddReal, SubReal, MulReal, DivReal,          // REAL (single precision)
    AddLReal, SubLReal, MulLReal, DivLReal,      // LREAL
    AndBool, OrBool, XorBool,
    // a := b cmp c, the operator in `oper`.
    CompareSigned, CompareUnsigned, CompareReal, CompareLReal,
    // A comparison run together with the conditional jump on its result
    // that follows it: to `target` when the result is `jumpIf`. Run alone
    // (`alone`) when the jump is not in the block or the instruction limit
    // leaves room for one instruction only.
    CompareSignedJump, CompareUnsignedJump, CompareRealJump, CompareLRealJump,
    NegateInt, NegateReal, NegateLReal, NotBool,
    BoundCheck,  // a <= index(c) <= b
    Push,        // the VA a with the type
};

struct alignas(32) Sim_RunOp {  // 32 bytes: a shift away from its index
    Sim_RunKind kind = Sim_RunKind::General;
    Sim_RunKind alone = Sim_RunKind::General;  // the instruction's form of its own
    uint8_t type = 0;   // TIC type of the instruction
    uint8_t width = 0;  // bytes of its values
    uint8_t oper = 0;   // SIM_OP_* of a comparison
    bool jumpIf = false;  // the jump of a comparison run with it: on TRUE
    int32_t target = -1;  // a jump's instruction index
    int32_t step = -1;    // stepping point index, -1 when none
    uint32_t a = 0, b = 0, c = 0;
};

// The run forms of decoded instructions; `steppingPoints` is the number of
// the POU's stepping points (an instruction's point beyond them is none),
// `relativeLinks` whether the POU's chart links are relative to its
// instance (a transition's result is then stored through a pointer).
std::vector<Sim_RunOp> Sim_PrepareRunOps(const std::vector<Sim_Instruction>& code, size_t steppingPoints,
                                         bool relativeLinks);
