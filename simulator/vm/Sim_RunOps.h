#pragma once
// The instructions of a POU as the interpreter's loop runs them, made once
// when the POU's module is decoded (Sim_CPouCode::Decode), one for each
// decoded instruction: the common instructions in a form of their own with
// their operands, value width and jump target at hand, so that the loop
// needs no table look-up, no count of operands and no call per value; every
// other instruction (and a common one whose values are not plain, such as
// a division by zero or an address outside the memory) is run by the
// interpreter's general step, which does exactly what
// simulator/docs/instructions.md says.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "simulator/vm/Sim_TicCodes.h"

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

// The forms, in order (X(name) for each; the interpreter makes its table
// of forms from the same list).
#define SIM_RUN_KINDS(X)                                                              \
    X(General)   /* the interpreter's general step */                                \
    X(Missing)   /* fewer operands than the code's shape: a fault when run */        \
    X(Nothing)   /* labels, call stack marks */                                      \
    X(End)       /* return, end of block */                                          \
    X(Jump)                                                                          \
    X(JumpIf)    /* a: the condition */                                              \
    X(JumpIfNot)                                                                     \
    /* a := b (Copy*), a := [b + index(c)] (Index*), [a + index(b)] := c (Store*):   \
       the value copied as it is (Raw: integers, TIME, DATE, LREAL), as a BOOL (0   \
       or 1) or as a REAL (through its value). */                                    \
    X(CopyRaw) X(CopyBool) X(CopyReal)                                               \
    X(IndexRaw) X(IndexBool) X(IndexReal)                                            \
    X(StoreRaw) X(StoreBool) X(StoreReal)                                            \
    /* The same through the address held at b (IndexPtr*: a := [*b + index(c)])     \
       or at a (StorePtr*: [*a + index(b)] := c). */                                 \
    X(IndexPtrRaw) X(IndexPtrBool) X(IndexPtrReal)                                   \
    X(StorePtrRaw) X(StorePtrBool) X(StorePtrReal)                                   \
    /* a := b op c on integers of the width (wrapping in it); a division also       \
       knows the signedness. */                                                      \
    X(AddInt) X(SubInt) X(MulInt) X(DivSigned) X(DivUnsigned)                        \
    X(AddReal) X(SubReal) X(MulReal) X(DivReal)     /* REAL (single precision) */    \
    X(AddLReal) X(SubLReal) X(MulLReal) X(DivLReal) /* LREAL */                      \
    X(AndBool) X(OrBool) X(XorBool)                                                  \
    /* a := b cmp c, the operator in `oper`. */                                      \
    X(CompareSigned) X(CompareUnsigned) X(CompareReal) X(CompareLReal)               \
    /* A comparison run together with the conditional jump on its result that       \
       follows it: to `target` when the result is `jumpIf`. Run alone (`alone`)     \
       when the jump is not in the block or the instruction limit leaves room for    \
       one instruction only. */                                                      \
    X(CompareSignedJump) X(CompareUnsignedJump) X(CompareRealJump) X(CompareLRealJump) \
    /* Instructions that often follow one another, run together (each as it is   \
       alone, without the checks between them: no stepping point on the later     \
       ones); alone when they do not all lie in the block or the instruction      \
       limit leaves no room for them all. Add, Sub, Mul: integer sums,            \
       differences, products; Copy: a raw copy; Element, Store: a raw element     \
       read or written at an index; CopyBoolJump: a BOOL copied, then a jump;     \
       CopyAddJump: a BOOL copied, an integer sum, a jump (the end of a FOR       \
       loop); CompareCopyJump: a signed comparison, its BOOL copied, a jump;      \
       AddSubMul: the offset of an element at a sum; StoreSubCopy: an element     \
       written, then a counter stepped down and copied; PtrsAddStore: two        \
       elements read through pointers, their sum written through a pointer;       \
       PtrSubStore: an element read through a pointer, a difference, written      \
       back through a pointer. */                                                 \
    X(SubMul) X(SubCopy) X(AddSub) X(MulSub) X(MulElement) X(ElementStore)           \
    X(StoreSub) X(SubMulElement) X(CopyBoolJump) X(CopyAddJump) X(CompareCopyJump)   \
    X(AddSubMul) X(StoreSubCopy) X(PtrsAddStore) X(PtrSubStore)                      \
    /* A SubMulElement or an AddSubMul whose later instructions each take the   \
       one before's result as their first value (an element as its index), the  \
       offset of an element as a statement computes it: that value is taken as   \
       it was computed, not read back. */                                        \
    X(ChainSubMulElement) X(ChainAddSubMul)                                          \
    /* Statements of them: an element compared (the comparison, its first value  \
       the element, run with its jump: IF a[i] > x), an element copied (a chained \
       offset, a chained element, the element written at the offset: a[i] :=     \
       a[j], the offset's place not written in between); run as their first      \
       chain when the limit leaves no room for them all. */                       \
    X(ChainElementTest) X(ChainElementCopy)                                          \
    /* The step of a FOR loop as the ST compiler makes it, from the end of its      \
       body to the start of the next round (see Sim_FuseForSteps); run as a         \
       CopyBoolJump when the limit leaves no room for it all. */                    \
    X(ForStep)                                                                       \
    X(NegateInt) X(NegateReal) X(NegateLReal) X(NotBool)                             \
    X(BoundCheck) /* a <= index(c) <= b */                                           \
    X(ConvertDintReal) /* a := the pushed DINT as a REAL */                          \
    X(Push)       /* the VA a with the type */                                    \
    X(ParamAddress) /* a := the VA of the caller's parameter b (4 bytes) */        \
    /* The call of a project's function or block b (the pushed list; the result    \
       at a, of the type): the memory's view kept after it while it holds. */     \
    X(CallPou)                                                                       \
    /* Past a block's last instruction (see Sim_LayBlockRuns): reached in        \
       sequence (After: the last instruction run is the one before) or by a jump  \
       (Landed: the last run is the one that jumped or the last one it passed). */ \
    X(After) X(Landed)                                                               \
    X(Stepping)   /* the instruction's stepping point, then its form */

#define SIM_RUN_KIND_NAME(name) name,
enum class Sim_RunKind : uint8_t { SIM_RUN_KINDS(SIM_RUN_KIND_NAME) };
#undef SIM_RUN_KIND_NAME

// Where a run goes on from an instruction it reaches by a jump (see
// Sim_RunLandings): at `at`, `skipped` instructions counted, the last of
// them `last`.
struct Sim_RunLanding {
    int32_t at = 0;
    int32_t last = -1;  // -1: none passed
    uint32_t skipped = 0;
};

struct alignas(32) Sim_RunOp {  // 32 bytes: a shift away from its index
    Sim_RunKind kind = Sim_RunKind::General;
    Sim_RunKind alone = Sim_RunKind::General;  // the instruction's form of its own
    uint8_t type = 0;   // TIC type of the instruction
    uint8_t width = 0;  // bytes of its values
    // The results of a comparison by the order of its values: bit 0 when
    // the first is less, 1 equal, 2 greater, 3 unordered (a NaN).
    uint8_t order = 0;
    bool jumpIf : 1 = false;    // the jump of a comparison run with it: on TRUE
    bool callsOut : 1 = false;  // its general step may call out of the interpreter (calls, SFC, system)
    // Where the loop enters it: Stepping at a stepping point, else `kind`.
    Sim_RunKind entry = Sim_RunKind::General;
    // Where a jump to this instruction goes on (its Sim_RunLanding), kept
    // with it so that a jump finds it where it lands: `landSkipped`
    // instructions passed, the run going on `landAt` instructions from
    // here, the last passed `landLast` from here (when any is).
    uint8_t landSkipped = 0;
    int16_t landAt = 0;
    int16_t landLast = 0;
    int32_t target = -1;  // a jump's instruction index (laid out for a block: its distance from the jump)
    int32_t step = -1;    // stepping point index, -1 when none
    uint32_t a = 0, b = 0, c = 0;
};
static_assert(sizeof(Sim_RunOp) == 32);
// The run forms of decoded instructions; `steppingPoints` is the number of
// the POU's stepping points (an instruction's point beyond them is none),
// `relativeLinks` whether the POU's chart links are relative to its
// instance (a transition's result is then stored through a pointer).
// The `order` bits of a comparison operator (0 for another operator).
uint8_t Sim_ComparisonOrder(uint8_t oper);

// The memory the run forms reach through their operands' own VAs (not
// through an index or a pointer): [first, end) covers every value such an
// operand names, empty (first >= end) when none does. A run over a memory
// that holds it all needs no check of those operands per instruction.
struct Sim_OperandSpan {
    uint64_t first = UINT64_MAX;
    uint64_t end = 0;
    bool Within(uint32_t firstVa, size_t size) const {
        return first >= end || (first >= firstVa && end - firstVa <= size);
    }
};
Sim_OperandSpan Sim_RunOperandSpan(const std::vector<Sim_RunOp>& ops);

// Where a run goes on from an instruction it reaches by a jump: past the
// labels and the plain jumps (without stepping points) that lead on from
// there inside the instruction's block, each counted as an instruction run
// (`skipped` of them, the last `last`), to the first one that does
// something or to the block's end. An instruction in no block or in more
// than one, or a chain of jumps that goes round, leads on from itself.
// One landing for each instruction (kept in its op, see Sim_LayBlockRuns); `blocks` are the [first, end) ranges
// of the POU's blocks.
std::vector<Sim_RunLanding> Sim_RunLandings(const std::vector<Sim_RunOp>& ops,
                                            const std::vector<std::pair<size_t, size_t>>& blocks);

// The FOR loops of the ST compiler end their body with a flag set and a
// jump to the loop's head; there the flag sends the run to the step (the
// flag cleared, the counter stepped, a jump back to the head), then the sign
// of the step picks the bound test (count > bound for a step of 0 or more,
// count < bound for a negative one) whose jump leaves the loop, and the run
// goes on into the body:
//   k:   F := TRUE               head: label            step: label
//   k+1: GOTO head               head+1: IF F GOTO step step+1: F := FALSE
//                                head+2: label          step+2: I := I + STEP
//                                head+3: N := STEP < 0  step+3: GOTO head
//                                head+4: IF N GOTO neg
//                                head+5: X := I > TO    neg: label
//                                head+6: IF X GOTO exit neg+1: X := I < TO
//                                head+7: GOTO body      neg+2: IF X GOTO exit
// (values of 4 bytes; F, N and X the same places in each). The flag set at
// k becomes a ForStep when all that lies in k's block without a stepping
// point after k; the loop runs it as those instructions one by one, each
// counted, and leaves the path where a value sends the run elsewhere.
// `blocks` are the [first, end) ranges of the POU's blocks.
void Sim_FuseForSteps(std::vector<Sim_RunOp>& ops, const std::vector<std::pair<size_t, size_t>>& blocks);

// Instructions a ForStep runs after its first, at the most.
inline constexpr uint32_t SIM_FOR_STEP_MORE = 15;

// The run forms of each block as the interpreter's loop runs them: a copy
// of the block's forms (by instruction, from its first) with their
// landings and their jumps' distances, then an After and a Landed. A run
// of instructions that does not lie all in the block runs its first one
// alone; a landing at the block's end lands on the Landed, as does a jump
// to the After. `blocks` are the [first, end) ranges of the
// POU's blocks; `starts` takes the place of each block's first form.
std::vector<Sim_RunOp> Sim_LayBlockRuns(const std::vector<Sim_RunOp>& ops, const std::vector<Sim_RunLanding>& landings,
                                        const std::vector<std::pair<size_t, size_t>>& blocks,
                                        std::vector<size_t>& starts);

std::vector<Sim_RunOp> Sim_PrepareRunOps(const std::vector<Sim_Instruction>& code, size_t steppingPoints,
                                         bool relativeLinks);
