/*
 * Turns a POU's decoded instructions into the compact forms the interpreter's loop runs and joins
 * neighbours that can run as one step. Sim_PrepareRunOps goes first: it picks a form for each
 * instruction, then widens some forms over the instructions after them. Those later ops stay
 * complete in their places, so a jump into the middle of a run still finds a form to start from.
 * Sim_FuseForSteps builds on the CopyBoolJump forms made there, Sim_RunLandings reads the `entry`
 * set by then, and Sim_LayBlockRuns copies the forms out block by block with their landings.
 * `alone` keeps the single form through these passes; matching, the operand span and the fallback
 * at a block's end rely on it.
 */
#include "simulator/vm/Sim_RunOps.h"

#include <algorithm>
#include <limits>
#include <string>

#include "simulator/vm/Sim_PouCode.h"

namespace sim_run_ops {

using K = Sim_RunKind;

// How a value of the type is copied: as it is, as a BOOL or as a REAL;
// false for a STRING.
bool CopyForm(uint8_t type, int& form) {
    if (type == SIM_T_STRING || Sim_TypeWidth(type) == 0) return false;
    // These numbers are distances within a Raw, Bool, Real triple of SIM_RUN_KINDS, so they must
    // change with the order of that list.
    form = type == SIM_T_BOOL ? 1 : type == SIM_T_REAL ? 2 : 0;
    return true;
}

// Expects the Raw form of a triple and steps on from it: for a REAL, CopyRaw + 2 is CopyReal. A
// form put between the members of a triple would make this pick the wrong one.
K Copying(K raw, uint8_t type) {
    int form = 0;
    if (!CopyForm(type, form)) return K::General;
    return static_cast<K>(static_cast<int>(raw) + form);
}

K Arithmetic(uint8_t oper, uint8_t type) {
    if (type == SIM_T_BOOL) {
        switch (oper) {
        case SIM_OP_AND: return K::AndBool;
        case SIM_OP_OR: return K::OrBool;
        case SIM_OP_XOR: return K::XorBool;
        default: return K::General;
        }
    }
    if (type == SIM_T_REAL || type == SIM_T_LREAL) {
        const bool single = type == SIM_T_REAL;
        switch (oper) {
        case SIM_OP_ADD: return single ? K::AddReal : K::AddLReal;
        case SIM_OP_SUB: return single ? K::SubReal : K::SubLReal;
        case SIM_OP_MUL: return single ? K::MulReal : K::MulLReal;
        case SIM_OP_DIV: return single ? K::DivReal : K::DivLReal;
        default: return K::General;
        }
    }
    // STRING and DATE have their own rules; TIME has a sum and a
    // difference only.
    if (type == SIM_T_STRING || type == SIM_T_DATE) return K::General;
    if (type == SIM_T_TIME && oper != SIM_OP_ADD && oper != SIM_OP_SUB) return K::General;
    switch (oper) {
    case SIM_OP_ADD: return K::AddInt;
    case SIM_OP_SUB: return K::SubInt;
    case SIM_OP_MUL: return K::MulInt;
    // Only the division splits by sign, because a sum, difference or product cut to the width has
    // the same bits either way. In one byte 0xFF + 1 is 0 for both, but 0xFF / 2 is 127 unsigned
    // and 0 signed.
    case SIM_OP_DIV: return Sim_TypeSigned(type) ? K::DivSigned : K::DivUnsigned;
    default: return K::General;
    }
}

K Comparison(uint8_t type) {
    // A BOOL compares as 0 or 1 whatever its byte holds; STRING and DATE
    // have their own rules.
    if (type == SIM_T_STRING || type == SIM_T_DATE || type == SIM_T_BOOL) return K::General;
    if (type == SIM_T_REAL) return K::CompareReal;
    if (type == SIM_T_LREAL) return K::CompareLReal;
    // TIME lands here too and compares as unsigned, since Sim_TypeSigned names the four signed
    // integer types and nothing else.
    return Sim_TypeSigned(type) ? K::CompareSigned : K::CompareUnsigned;
}

// Uses `info` and the operands without testing them; Sim_PrepareRunOps calls it after it has
// sorted out a missing info and an operand list shorter than the shape. General is the answer for
// whatever has no form of its own.
K KindOf(const Sim_Instruction& ins, bool relativeLinks) {
    const Sim_TicInfo& info = *ins.info;
    const uint8_t type = info.type;
    switch (info.family) {
    case Sim_Family::Label:
    case Sim_Family::Nothing: return K::Nothing;
    case Sim_Family::Return:
    case Sim_Family::EndBlock: return K::End;
    case Sim_Family::Jump:
    case Sim_Family::JumpIf:
    case Sim_Family::JumpIfNot:
        // A jump without a resolved target keeps the general step, so the Jump forms, and the
        // comparisons later joined with them, can rely on a target of 0 or more.
        if (ins.target < 0) return K::General;
        return info.family == Sim_Family::Jump ? K::Jump : info.family == Sim_Family::JumpIf ? K::JumpIf : K::JumpIfNot;
    case Sim_Family::Assign: return Copying(K::CopyRaw, type);
    case Sim_Family::Index: return Copying(K::IndexRaw, type);
    case Sim_Family::IndexPtr: return Copying(K::IndexPtrRaw, type);
    case Sim_Family::Store:
        // In the chart of an SFC block a transition's result goes through
        // the instance pointer.
        if (ins.code == SIM_CODE_TRANSITION_STORE && relativeLinks) return Copying(K::StorePtrRaw, type);
        return Copying(K::StoreRaw, type);
    case Sim_Family::StorePtr: return Copying(K::StorePtrRaw, type);
    case Sim_Family::Binary:
        // Takes the comparison operators as one unbroken range of values from SIM_OP_LT to
        // SIM_OP_NE.
        if (info.oper >= SIM_OP_LT && info.oper <= SIM_OP_NE) return Comparison(type);
        return Arithmetic(info.oper, type);
    case Sim_Family::Negate:
        if (type == SIM_T_REAL) return K::NegateReal;
        if (type == SIM_T_LREAL) return K::NegateLReal;
        return Sim_TypeWidth(type) ? K::NegateInt : K::General;
    case Sim_Family::Not: return type == SIM_T_BOOL ? K::NotBool : K::General;
    case Sim_Family::BoundCheck: return K::BoundCheck;
    case Sim_Family::Convert:
        return ins.operands[1] == SIM_T_REAL && ins.operands[2] == SIM_T_DINT ? K::ConvertDintReal : K::General;
    case Sim_Family::Push: return K::Push;
    case Sim_Family::GetParam: return type == SIM_T_NIL ? K::ParamAddress : K::General;
    case Sim_Family::Call: return K::CallPou;
    default: return K::General;
    }
}

// Runs of instructions that often follow one another.
struct Run {
    K fused;
    std::vector<K> kinds;
};
// The first entry that fits wins, so a run must stand before its own beginning: SubMulElement
// before SubMul, AddSubMul before AddSub, StoreSubCopy before StoreSub. Turned round, the longer
// form would not be reached.
const Run kRuns[] = {
    {K::SubMulElement, {K::SubInt, K::MulInt, K::IndexRaw}},
    {K::SubMul, {K::SubInt, K::MulInt}},
    {K::SubCopy, {K::SubInt, K::CopyRaw}},
    {K::AddSubMul, {K::AddInt, K::SubInt, K::MulInt}},
    {K::AddSub, {K::AddInt, K::SubInt}},
    {K::MulSub, {K::MulInt, K::SubInt}},
    {K::MulElement, {K::MulInt, K::IndexRaw}},
    {K::ElementStore, {K::IndexRaw, K::StoreRaw}},
    {K::StoreSubCopy, {K::StoreRaw, K::SubInt, K::CopyRaw}},
    {K::StoreSub, {K::StoreRaw, K::SubInt}},
    {K::PtrsAddStore, {K::IndexPtrRaw, K::IndexPtrRaw, K::AddInt, K::StorePtrRaw}},
    {K::PtrSubStore, {K::IndexPtrRaw, K::SubInt, K::StorePtrRaw}},
    {K::CopyAddJump, {K::CopyBool, K::AddInt, K::Jump}},
    {K::CopyBoolJump, {K::CopyBool, K::Jump}},
    {K::CompareCopyJump, {K::CompareSigned, K::CopyBool, K::Jump}},
};

// The instructions a form reads from its own on (1 for a form of one).
size_t RunLength(K kind) {
    // A ForStep counts as 2 although it runs more: the rest of its path is reached through jumps,
    // and Sim_FuseForSteps has already checked that it lies in the block.
    if ((kind >= K::CompareSignedJump && kind <= K::CompareLRealJump) || kind == K::ForStep) return 2;
    if (kind == K::ChainSubMulElement || kind == K::ChainAddSubMul) return 3;
    // A chain of 3, the comparison and its jump make 5; the element copy below is two chains of 3
    // and a store, 7.
    if (kind == K::ChainElementTest) return 5;
    if (kind == K::ChainElementCopy) return 7;
    for (const Run& run : kRuns)
        if (run.fused == kind) return run.kinds.size();
    return 1;
}

}  // namespace sim_run_ops

uint8_t Sim_ComparisonOrder(uint8_t oper) {
    constexpr uint8_t kLess = 1, kEqual = 2, kGreater = 4, kUnordered = 8;
    switch (oper) {
    case SIM_OP_LT: return kLess;
    case SIM_OP_GT: return kGreater;
    case SIM_OP_LE: return kLess | kEqual;
    case SIM_OP_GE: return kEqual | kGreater;
    case SIM_OP_EQ: return kEqual;
    // The unordered bit stands here alone, so with a NaN "not equal" holds and the other five
    // comparisons fail. The mask is 1 + 4 + 8 = 13, against 1 + 2 = 3 for "less or equal".
    case SIM_OP_NE: return kLess | kGreater | kUnordered;
    default: return 0;
    }
}

// Follows labels and jumps from each instruction in advance. With a label at 10, a jump from 11 to
// 20 and a sum at 20, the landing of 10 is at 20 with 2 skipped and 11 as the last.
std::vector<Sim_RunLanding> Sim_RunLandings(const std::vector<Sim_RunOp>& ops,
                                            const std::vector<std::pair<size_t, size_t>>& blocks) {
    using K = Sim_RunKind;
    // The end of each instruction's block: 0 for none, SIZE_MAX for more
    // than one.
    constexpr size_t kShared = SIZE_MAX;
    // 0 is free to mean no block, since a block that ends at 0 holds no instruction.
    std::vector<size_t> ends(ops.size(), 0);
    for (const auto& [first, end] : blocks)
        for (size_t k = first; k < end && k < ops.size(); ++k) ends[k] = ends[k] == 0 ? end : kShared;
    // A longer chain is left to the interpreter's own steps.
    constexpr uint32_t kMostPassed = 16;
    std::vector<Sim_RunLanding> landings(ops.size());
    for (size_t t = 0; t < ops.size(); ++t) {
        Sim_RunLanding& landing = landings[t];
        landing.at = static_cast<int32_t>(t);
        const size_t end = ends[t];
        // The landing stays on the instruction itself with none skipped: without a single block
        // there is no one end to stop at.
        if (end == 0 || end == kShared) continue;
        Sim_RunLanding found = landing;
        size_t at = t;
        while (at < end && found.skipped < kMostPassed) {
            const Sim_RunOp& op = ops[at];
            size_t next = at + 1;
            // Tests `entry` and not `kind`: at a stepping point it is Stepping, which stops the
            // walk, so a label or jump with a stepping point is not passed over.
            if (op.entry == K::Jump) {
                next = static_cast<size_t>(op.target);
                // A jump may go to the block's end but not beyond it, nor to an instruction whose
                // block has another end or is shared.
                if (op.target < 0 || next > end || (next < end && ends[next] != end)) break;
            } else if (op.entry != K::Nothing) {
                break;
            }
            found.last = static_cast<int32_t>(at);
            ++found.skipped;
            at = next;
        }
        found.at = static_cast<int32_t>(at);
        // Still passing after the most: a chain that may go round.
        const bool passing = at < end && (ops[at].entry == K::Nothing || ops[at].entry == K::Jump);
        // Also holds back a walk that stopped at a jump leading out of the block. The landing is
        // then the starting instruction itself, not some place halfway along the chain.
        if (!passing) landing = found;
    }
    return landings;
}

Sim_OperandSpan Sim_RunOperandSpan(const std::vector<Sim_RunOp>& ops) {
    using K = Sim_RunKind;
    Sim_OperandSpan span;
    auto take = [&](uint32_t va, uint32_t bytes) {
        span.first = std::min<uint64_t>(span.first, va);
        // Added in 64 bits so that a value at the top of the address range does not wrap:
        // 0xFFFFFFFE + 4 gives 0x100000002, which Within can still compare.
        span.end = std::max<uint64_t>(span.end, uint64_t{va} + bytes);
    };
    // Each instruction by its own form (a run of several reaches what each
    // of its instructions reaches): values of the op's width, indexes and
    // addresses of 4 bytes, BOOL results and conditions of 1.
    for (const Sim_RunOp& op : ops) {
        const uint32_t w = op.width;
        // The range tests below depend on the order of SIM_RUN_KINDS; a new form put inside one of
        // the ranges is counted with that range's widths.
        const K k = op.alone;
        if (k == K::JumpIf || k == K::JumpIfNot) {
            take(op.a, 1);
        } else if (k >= K::CopyRaw && k <= K::CopyReal) {
            take(op.a, w), take(op.b, w);
        } else if (k >= K::IndexRaw && k <= K::IndexReal) {
            // The base b is left out because the element's address depends on the index at run
            // time, so the span says nothing about it. The base of a Store, its a, is left out
            // likewise.
            take(op.a, w), take(op.c, 4);
        } else if (k >= K::StoreRaw && k <= K::StoreReal) {
            take(op.b, 4), take(op.c, w);
        } else if (k >= K::IndexPtrRaw && k <= K::IndexPtrReal) {
            take(op.a, w), take(op.b, 4), take(op.c, 4);
        } else if (k >= K::StorePtrRaw && k <= K::StorePtrReal) {
            take(op.a, 4), take(op.b, 4), take(op.c, w);
        } else if (k >= K::AddInt && k <= K::XorBool) {
            take(op.a, w), take(op.b, w), take(op.c, w);
        } else if (k >= K::CompareSigned && k <= K::CompareLReal) {
            take(op.a, 1), take(op.b, w), take(op.c, w);
        } else if (k >= K::NegateInt && k <= K::NotBool) {
            take(op.a, w), take(op.b, w);
        } else if (k == K::BoundCheck) {
            // a and b are the bounds themselves, not addresses, so the index at c is the one place
            // reached.
            take(op.c, 4);
        } else if (k == K::ParamAddress || k == K::ConvertDintReal) {
            take(op.a, 4);
        }
    }
    return span;
}

std::vector<Sim_RunOp> Sim_PrepareRunOps(const std::vector<Sim_Instruction>& code, size_t steppingPoints,
                                         bool relativeLinks) {
    using namespace sim_run_ops;
    std::vector<Sim_RunOp> ops(code.size());
    for (size_t k = 0; k < code.size(); ++k) {
        const Sim_Instruction& ins = code[k];
        Sim_RunOp& op = ops[k];
        // An index beyond the POU's table leaves `step` at -1, and the instruction then runs as
        // one without a stepping point.
        if (ins.step >= 0 && static_cast<size_t>(ins.step) < steppingPoints) op.step = ins.step;
        // The shape has one character for each operand, so its length is the number the code
        // needs. An instruction that falls short becomes Missing and its operands are not looked
        // at.
        if (!ins.info || ins.operands.size() < std::char_traits<char>::length(ins.info->shape)) {
            op.kind = K::Missing;
            continue;
        }
        op.kind = KindOf(ins, relativeLinks);
        op.type = ins.info->type;
        op.width = static_cast<uint8_t>(Sim_TypeWidth(op.type));
        op.order = Sim_ComparisonOrder(ins.info->oper);
        op.target = ins.target;
        switch (ins.info->family) {
        case Sim_Family::Call: case Sim_Family::CallSeq: case Sim_Family::CallBlock: case Sim_Family::CallStd:
        case Sim_Family::CallStdBlock: case Sim_Family::GetBlockParam: case Sim_Family::SfcControl:
        case Sim_Family::Timer: case Sim_Family::Status: case Sim_Family::System: case Sim_Family::StepActivity:
            op.callsOut = true;
            break;
        default: break;
        }
        const std::vector<uint32_t>& o = ins.operands;
        op.a = o.size() > 0 ? o[0] : 0;
        op.b = o.size() > 1 ? o[1] : 0;
        op.c = o.size() > 2 ? o[2] : 0;
    }
    for (size_t k = 0; k < ops.size(); ++k) {
        Sim_RunOp& op = ops[k];
        op.alone = op.kind;
        // A comparison whose result the next instruction jumps on (and
        // that has no stepping point of its own) runs with it.
        const Sim_RunOp* jump = k + 1 < ops.size() ? &ops[k + 1] : nullptr;
        // Both must name the same result, and the jump must not carry a stepping point, which
        // would be run past. A jump without a target has the form General by now and does not
        // match.
        if (op.kind >= K::CompareSigned && op.kind <= K::CompareLReal && jump && jump->step < 0 &&
            (jump->kind == K::JumpIf || jump->kind == K::JumpIfNot) && jump->a == op.a) {
            // The two groups of four stand in the same order: CompareReal is 2 after
            // CompareSigned, and CompareRealJump is 2 after CompareSignedJump.
            op.kind = static_cast<K>(static_cast<int>(op.kind) - static_cast<int>(K::CompareSigned) +
                                     static_cast<int>(K::CompareSignedJump));
            op.jumpIf = jump->kind == K::JumpIf;
            op.target = jump->target;
        }
    }
    for (size_t k = 0; k < ops.size(); ++k) {
        // A comparison already joined with its jump is left as it is, so CompareCopyJump can start
        // only at one that was not.
        if (ops[k].kind != ops[k].alone) continue;
        for (const Run& run : kRuns) {
            bool fits = k + run.kinds.size() <= ops.size();
            // Values of 4 bytes (a BOOL copy's of 1, a jump's none): the
            // interpreter runs them together for that width only.
            for (size_t n = 0; fits && n < run.kinds.size(); ++n) {
                const K kind = run.kinds[n];
                // Matches `alone` and not `kind`, because a later op may itself begin another run
                // and have a wider kind by now. The first op may have a stepping point, since the
                // loop enters it through Stepping.
                fits = ops[k + n].alone == kind && (n == 0 || ops[k + n].step < 0) &&
                       (kind == K::CopyBool || kind == K::Jump || ops[k + n].width == 4);
            }
            if (fits) {
                ops[k].kind = run.fused;
                break;
            }
        }
        // The chained forms of a run of three: the second's first value the
        // first's result, the third's (its index for an element) the second's.
        const K kind = ops[k].kind;
        // The fit above proves that k + 1 and k + 2 exist. Example: a difference stored at 100, a
        // product with first value 100 stored at 104, and an element read with its index at 104
        // make a ChainSubMulElement.
        if ((kind == K::SubMulElement || kind == K::AddSubMul) && ops[k + 1].b == ops[k].a &&
            (kind == K::SubMulElement ? ops[k + 2].c : ops[k + 2].b) == ops[k + 1].a)
            ops[k].kind = kind == K::SubMulElement ? K::ChainSubMulElement : K::ChainAddSubMul;
    }
    // Statements of chains (the ops after the first without stepping points).
    auto plain = [&](size_t k, K kind) { return k < ops.size() && ops[k].kind == kind && ops[k].step < 0; };
    // Two values of 4 bytes share no byte when their addresses differ by at least 4: 100 and 104
    // are apart, 100 and 103 are not. Taking the larger first keeps the unsigned difference from
    // wrapping.
    auto apart = [](uint32_t x, uint32_t y) { return (x > y ? x - y : y - x) >= 4; };
    // Must run upwards: the test for ChainElementCopy looks for a ChainSubMulElement at k + 3,
    // which a downward pass could already have turned into a ChainElementTest.
    for (size_t k = 0; k < ops.size(); ++k) {
        Sim_RunOp& op = ops[k];
        if (op.kind == K::ChainSubMulElement && plain(k + 3, K::CompareSignedJump) && ops[k + 3].width == 4 &&
            ops[k + 3].b == ops[k + 2].a)
            op.kind = K::ChainElementTest;
        else if (op.kind == K::ChainAddSubMul && plain(k + 3, K::ChainSubMulElement) && k + 6 < ops.size() &&
                 ops[k + 6].alone == K::StoreRaw && ops[k + 6].width == 4 && ops[k + 6].step < 0 &&
                 ops[k + 6].b == ops[k + 2].a && ops[k + 6].c == ops[k + 5].a && apart(ops[k + 3].a, ops[k + 2].a) &&
                 apart(ops[k + 4].a, ops[k + 2].a) && apart(ops[k + 5].a, ops[k + 2].a))
            op.kind = K::ChainElementCopy;
    }
    for (Sim_RunOp& op : ops) op.entry = op.step >= 0 ? K::Stepping : op.kind;
    return ops;
}

void Sim_FuseForSteps(std::vector<Sim_RunOp>& ops, const std::vector<std::pair<size_t, size_t>>& blocks) {
    using K = Sim_RunKind;
    // The places of the step's path after its first two instructions, from
    // the loop's head, the step's label or the negative bound test's label.
    enum From { kHead, kStep, kNegative };
    struct Place {
        From from;
        int64_t offset;
        K kind;
    };
    // One step runs at most 15 instructions after the flag is set: the jump at k+1, 2 at the head,
    // 4 in the step, 5 from the head again to the sign's jump (the flag now FALSE), then 3 for
    // either bound test. SIM_FOR_STEP_MORE holds this number and must follow a change of the path.
    static const Place kPath[] = {
        {kHead, 0, K::Nothing},  {kHead, 1, K::JumpIf},        {kHead, 2, K::Nothing},       {kHead, 3, K::CompareSigned},
        {kHead, 4, K::JumpIf},   {kHead, 5, K::CompareSigned}, {kHead, 6, K::JumpIf},        {kHead, 7, K::Jump},
        {kStep, 0, K::Nothing},  {kStep, 1, K::CopyBool},      {kStep, 2, K::AddInt},        {kStep, 3, K::Jump},
        {kNegative, 0, K::Nothing}, {kNegative, 1, K::CompareSigned}, {kNegative, 2, K::JumpIf},
    };
    for (const auto& block : blocks) {
        const size_t first = block.first, end = block.second;
        if (end > ops.size()) continue;
        // The op at an index of the block, without a stepping point, of that
        // form (integers of 4 bytes); null otherwise.
        auto at = [&](int64_t index, K kind) -> const Sim_RunOp* {
            // Signed 64-bit indexes let a target of -1 plus an offset fail here as outside the
            // block instead of wrapping.
            if (index < static_cast<int64_t>(first) || index >= static_cast<int64_t>(end)) return nullptr;
            const Sim_RunOp& op = ops[static_cast<size_t>(index)];
            const bool fourBytes = (kind != K::AddInt && kind != K::CompareSigned) || op.width == 4;
            return op.alone == kind && op.step < 0 && fourBytes ? &op : nullptr;
        };
        for (size_t k = first; k + 1 < end; ++k) {
            Sim_RunOp& set = ops[k];
            if (set.kind != K::CopyBoolJump) continue;
            const Sim_RunOp* back = at(static_cast<int64_t>(k) + 1, K::Jump);
            const int64_t head = back ? back->target : -1;
            const Sim_RunOp* test = at(head + 1, K::JumpIf);
            const Sim_RunOp* pick = at(head + 4, K::JumpIf);
            if (!test || !pick) continue;
            // In the order of From, which indexes this array: the head, the step its flag jumps
            // to, and the negative test its sign jumps to.
            const int64_t bases[] = {head, test->target, pick->target};
            bool path = true;
            for (const Place& p : kPath) path = path && at(bases[p.from] + p.offset, p.kind);
            if (!path) continue;
            auto op = [&](From from, int64_t offset) -> const Sim_RunOp& {
                return ops[static_cast<size_t>(bases[from] + offset)];
            };
            // One flag, the step's sum on the counter, the sign's and each
            // bound test's jump on its own result, one counter for both tests.
            const Sim_RunOp& add = op(kStep, 2);
            const bool shape = test->a == set.a && op(kStep, 1).a == set.a && op(kStep, 3).target == head &&
                               pick->a == op(kHead, 3).a && op(kHead, 6).a == op(kHead, 5).a &&
                               op(kNegative, 2).a == op(kNegative, 1).a && op(kHead, 5).b == add.a &&
                               op(kNegative, 1).b == add.a && add.b == add.a;
            // `alone` stays CopyBool, so the flag can still be set as a single instruction.
            if (shape) set.kind = K::ForStep;
        }
    }
    // `entry` is a copy of `kind` and has to be made again after kinds have changed.
    for (Sim_RunOp& op : ops) op.entry = op.step >= 0 ? K::Stepping : op.kind;
}

std::vector<Sim_RunOp> Sim_LayBlockRuns(const std::vector<Sim_RunOp>& ops, const std::vector<Sim_RunLanding>& landings,
                                        const std::vector<std::pair<size_t, size_t>>& blocks,
                                        std::vector<size_t>& starts) {
    using namespace sim_run_ops;
    // A landing whose places lie too far for the op's fields is none: the
    // loop then runs what it lands on one by one.
    auto land = [](Sim_RunOp& op, int64_t self, int64_t at, int64_t last, uint32_t skipped) {
        const int64_t most = std::numeric_limits<int16_t>::max(), least = std::numeric_limits<int16_t>::min();
        const int64_t toAt = at - self, toLast = last - self;
        // Returning early leaves the three fields at the zeros set by the caller, which mean a
        // landing on the instruction itself.
        if (skipped > std::numeric_limits<uint8_t>::max() || toAt < least || toAt > most ||
            (skipped && (toLast < least || toLast > most)))
            return;
        op.landSkipped = static_cast<uint8_t>(skipped);
        op.landAt = static_cast<int16_t>(toAt);
        op.landLast = skipped ? static_cast<int16_t>(toLast) : 0;
    };
    std::vector<Sim_RunOp> laid;
    starts.clear();
    for (const auto& [first, end] : blocks) {
        // Blocks are laid one after another, each with two extra forms, so instruction k of a
        // block stands at its start + k - first and no longer at k.
        starts.push_back(laid.size());
        const size_t stop = std::min(end, ops.size());
        for (size_t k = first; k < stop; ++k) {
            Sim_RunOp op = ops[k];
            // A run must not read on into the After and Landed forms. A SubMulElement at 8 in a
            // block ending at 10 would need 8 + 3 = 11, so it goes back to SubInt.
            if (k + RunLength(op.kind) > end) op.kind = op.alone;
            // A jump at 12 to 5 becomes -7. From here on a negative target can be a real distance
            // backwards, so its sign no longer tells whether there is one. A comparison run with
            // its jump measures from the comparison.
            if (op.target >= 0) op.target -= static_cast<int32_t>(k);
            op.entry = op.step >= 0 ? K::Stepping : op.kind;
            op.landSkipped = 0, op.landAt = 0, op.landLast = 0;
            if (k < landings.size()) {
                const Sim_RunLanding& l = landings[k];
                // The block's end is where the After stands and the Landed is one further: in a
                // block [4, 10) a landing at 10 becomes 11. So the After keeps meaning that the
                // run came there in sequence.
                const int64_t at = l.at == static_cast<int32_t>(end) ? static_cast<int64_t>(end) + 1 : l.at;
                land(op, static_cast<int64_t>(k), at, l.last, l.skipped);
            }
            laid.push_back(op);
        }
        for (const K kind : {K::After, K::Landed}) {
            Sim_RunOp past;
            past.kind = past.alone = past.entry = kind;
            // Both lead to the Landed, where a jump that comes there ends.
            past.landAt = kind == K::After ? 1 : 0;
            laid.push_back(past);
        }
    }
    return laid;
}
