#pragma once
// Conditional-instruction patterns: short sequences that begin with a
// negated conditional jump, replaced by one conditional instruction of code
// 45 (comparison) or 46 (arithmetic or logical operation) that the object
// code generator translates.
//
// Takes: a CI list after the other optimizer steps and the compile context
// (symbol table, for the temporaries' names). Leaves: the list with each
// replaced occurrence turned into one instruction. An occurrence is left as
// it is when a jump from outside leads into it or a jump in it leads out.
//
// What the conditional instructions do, as the object code generator writes
// them (code, destination, condition, operand count, operands): code 45
// stores "first operand OP second operand" into its destination when the
// condition is TRUE; code 46 stores the first operand's value, the other
// operands combined from left to right by OP, when the condition is TRUE, and
// gives its destination the condition. With a FALSE condition neither writes
// the result: an occurrence is replaced only when it does nothing else, so a
// branch that gives the destination another value (the else copy of the
// first pattern) keeps its occurrence as it is.
#include "toolchain/optimizer/Gclb_Decision.h"

#include <cstdint>
#include <vector>

class cls_gclb0ctx;

// A pattern: up to eight CI codes.
struct cls_gclb0pat {
    std::vector<uint8_t> codes;
};

// The pattern table, in the order the patterns are tried.
const std::vector<cls_gclb0pat>& GCLB_Patterns();

class GCLB_CPatternPass {
public:
    explicit GCLB_CPatternPass(cls_gclb0ctx& ctx) : m_ctx(ctx) {}

    // Applies the table until no pattern is matched and replaced.
    void RunPatterns(GCLB_CodeList& list);
    // 1 and the first and last instruction of the first occurrence, or 0.
    int Match(const cls_gclb0pat& pattern, GCLB_CodeList& list, GCLB_CodeList::iterator& first,
              GCLB_CodeList::iterator& last);
    // 1 when the occurrence was replaced, 0 when it was left.
    int Replace(GCLB_CodeList& list, GCLB_CodeList::iterator first, GCLB_CodeList::iterator last);

private:
    bool IsTmp(int32_t symbol) const;
    // The last instruction of what N does, which begins at `first` and
    // lies within the occurrence; the list's end when N cannot do all of it.
    GCLB_CodeList::iterator Expressible(GCLB_CodeList& list, GCLB_CodeList::iterator first,
                                        GCLB_CodeList::iterator last,
                                        const cls_gclb0cin& N) const;
    bool SelfContained(GCLB_CodeList& list, GCLB_CodeList::iterator first,
                       GCLB_CodeList::iterator last) const;

    cls_gclb0ctx& m_ctx;
};
