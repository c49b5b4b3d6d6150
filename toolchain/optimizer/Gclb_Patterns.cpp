#include "toolchain/optimizer/Gclb_Patterns.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/optimizer/Gclb_Operators.h"

#include <iterator>
#include <set>

using Iterator = GCLB_CodeList::iterator;

const std::vector<cls_gclb0pat>& GCLB_Patterns() {
    static const std::vector<cls_gclb0pat> table = {
        {{CI_C2, CI_I1, CI_L1, CI_A3, CI_L1}},
        {{CI_C2, CI_L1}},
    };
    return table;
}

namespace {

// The conditional instruction an operator makes: 45 for the comparisons, 46
// for the arithmetic and logical operations, 0 for any other operator.
uint8_t ClassOf(int32_t oper) {
    const uint32_t d = GCLB_OperatorDescriptor(oper);
    switch (d) {
        case GCLB_OP_LT:
        case GCLB_OP_GT:
        case GCLB_OP_LE:
        case GCLB_OP_GE:
        case GCLB_OP_EQ:
        case GCLB_OP_NE:
            return CI_LIST1;
        case GCLB_OP_ADD:
        case GCLB_OP_SUB:
        case GCLB_OP_MUL:
        case GCLB_OP_DIV:
        case GCLB_OP_OR:
        case GCLB_OP_XOR:
        case GCLB_OP_AND:
            return CI_LIST2;
        default:
            return 0;
    }
}

uint8_t Code(Iterator it) { return (*it)->_m_ucCodeCi; }

bool HasNext(const GCLB_CodeList& list, Iterator it) { return std::next(it) != list.end(); }

// The label a jump leads to, -1 for other instructions.
int32_t JumpTarget(const cls_gclb0cin& I) {
    if (I._m_ucCodeCi == CI_C1 || I._m_ucCodeCi == CI_C2) return I._m_lArg2;
    if (I._m_ucCodeCi == CI_I1) return I._m_lArg1;
    return -1;
}

}  // namespace

bool GCLB_CPatternPass::IsTmp(int32_t symbol) const {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    const cls_gclb0smb* s = table ? table->GetAt(symbol) : nullptr;
    // Constants of types without generated names are named like
    // temporaries; they stay operands.
    return s && s->GetObject() != gclb::OBJ_C && cls_gclb0tmp::IsTmpName(s->GetName());
}

int GCLB_CPatternPass::Match(const cls_gclb0pat& pattern, GCLB_CodeList& list, Iterator& first,
                             Iterator& last) {
    if (pattern.codes.empty() || list.empty()) return 0;
    bool arithmetic = false;
    Iterator s = list.begin();
    while (s != list.end()) {
        Iterator cur = s;
        Iterator examined = cur;
        bool matched = false;
        for (size_t k = 0;; ++k) {
            examined = cur;
            if (Code(cur) != pattern.codes[k]) break;
            if (k + 1 == pattern.codes.size()) {
                matched = true;
                break;
            }
            if (!HasNext(list, cur)) break;
            ++cur;
            while (Code(cur) == CI_A2 && HasNext(list, cur)) {
                if ((*cur)->_m_lOper != -1 && ClassOf((*cur)->_m_lOper) == CI_LIST2)
                    arithmetic = true;
                ++cur;
            }
        }
        if (!matched) {
            // A partial match consumes the instructions it examined.
            s = std::next(examined);
            continue;
        }
        first = s;
        last = cur;
        if (arithmetic && HasNext(list, cur)) {
            Iterator e = std::next(cur);
            while ((Code(e) == CI_A2 || Code(e) == CI_A3) && IsTmp((*e)->_m_lArg1) &&
                   HasNext(list, e))
                ++e;
            last = e;
        }
        return 1;
    }
    return 0;
}

Iterator GCLB_CPatternPass::Expressible(GCLB_CodeList& list, Iterator first, Iterator last,
                                        const cls_gclb0cin& N) const {
    const Iterator none = list.end();
    // One chain of N's operation: each step but the first reads the one
    // before it as its left operand, every other operand is no temporary
    // (the instruction names no temporaries), and only the last step's
    // destination is not a temporary.
    Iterator it = std::next(first);
    size_t steps = 0;
    int32_t previous = -1;
    for (; it != list.end() && Code(it) == CI_A2; ++it, ++steps) {
        const cls_gclb0cin& I = **it;
        if (I._m_lOper != N._m_lOper || IsTmp(I._m_lArg3)) return none;
        if (steps == 0 ? IsTmp(I._m_lArg2) : I._m_lArg2 != previous) return none;
        previous = I._m_lArg1;
        if (!IsTmp(I._m_lArg1)) break;
    }
    if (it == list.end() || Code(it) != CI_A2 || IsTmp((*it)->_m_lArg1)) return none;
    const bool comparison = N._m_ucCodeCi == CI_LIST1;
    if (comparison && steps != 0) return none;
    // Then the label of the negated jump; nothing else is on the skipped way.
    if (it == last || ++it == list.end() || Code(it) != CI_L1 ||
        (*it)->_m_lArg1 != (*first)->_m_lArg2)
        return none;
    // A comparison ends there, whatever the occurrence took in after it.
    if (comparison) return it;
    // An arithmetic instruction ends with the copy of its condition.
    if (it == last) return none;
    ++it;
    const bool copy = Code(it) == CI_A3 && (*it)->_m_lArg1 == N._m_lArg1 &&
                      (*it)->_m_lArg2 == N._m_lArg2;
    return copy && it == last ? it : none;
}

bool GCLB_CPatternPass::SelfContained(GCLB_CodeList& list, Iterator first, Iterator last) const {
    std::set<int32_t> inside;
    const Iterator end = std::next(last);
    for (Iterator it = first; it != end; ++it)
        if (Code(it) == CI_L1) inside.insert((*it)->_m_lArg1);
    bool within = false;
    for (Iterator it = list.begin(); it != list.end(); ++it) {
        if (it == first) within = true;
        const int32_t target = JumpTarget(**it);
        if (target >= 0 && inside.count(target) != (within ? 1u : 0u)) return false;
        if (it == last) within = false;
    }
    return true;
}

int GCLB_CPatternPass::Replace(GCLB_CodeList& list, Iterator first, Iterator last) {
    auto N = std::make_unique<cls_gclb0cin>(&m_ctx);
    N->_m_lArg2 = (*first)->_m_lArg1;
    bool found = false;
    for (Iterator cur = std::next(first);
         cur != list.end() && Code(cur) == CI_A2 && !found && HasNext(list, cur); ++cur) {
        const cls_gclb0cin& I = **cur;
        for (int32_t operand : {I._m_lArg2, I._m_lArg3})
            if (!IsTmp(operand)) N->m_operands.push_back(operand);
        if (IsTmp(I._m_lArg1)) continue;
        N->_m_lOper = I._m_lOper;
        N->_m_ucCodeCi = ClassOf(I._m_lOper);
        found = true;
        if (N->_m_ucCodeCi == CI_LIST1) {
            N->_m_lArg1 = I._m_lArg1;
            continue;
        }
        N->m_operands.insert(N->m_operands.begin(), I._m_lArg1);
        // The instruction after this one is passed over, then the
        // temporaries' assignments; the assignment reached is the result.
        Iterator r = std::next(cur);
        if (!HasNext(list, r)) continue;
        ++r;
        while ((Code(r) == CI_A2 || Code(r) == CI_A3) && IsTmp((*r)->_m_lArg1) && HasNext(list, r))
            ++r;
        if (Code(r) == CI_A2 || Code(r) == CI_A3) N->_m_lArg1 = (*r)->_m_lArg1;
    }
    N->_m_lArg3 = static_cast<int32_t>(N->m_operands.size());
    if (N->_m_lArg1 < 0 || N->_m_lArg2 < 0 || N->m_operands.empty() || N->_m_ucCodeCi == 0)
        return 0;
    last = Expressible(list, first, last, *N);
    if (last == list.end() || !SelfContained(list, first, last)) return 0;
    list.insert(first, std::move(N));
    list.erase(first, std::next(last));
    return 1;
}

void GCLB_CPatternPass::RunPatterns(GCLB_CodeList& list) {
    bool replaced = true;
    while (replaced) {
        replaced = false;
        for (const cls_gclb0pat& pattern : GCLB_Patterns()) {
            Iterator first, last;
            if (Match(pattern, list, first, last) && Replace(list, first, last)) {
                replaced = true;
                break;
            }
        }
    }
}
