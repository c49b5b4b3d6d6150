#pragma once
// The block calls of an LD program in the order of its text, the calls the
// LD compiler names the instances it makes from (LCPr_ImplicitInstanceOf).
// Header only: the chart editors' LD code uses it as the LD view does.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/Nak/Nak_CLDProg.h"
#include "toolchain/ladder/LCPr_InstanceName.h"

namespace vek_ldrules {

// The block elements of `list` and its branches, in place, appended to
// `calls`; `variables` (a Bosk_CListVar) tells a function block.
template <class Variables>
void CollectBlockCalls(const std::vector<NakElement>& list, Variables& variables,
                       std::vector<LCPr_SBlockCall>& calls) {
    for (const NakElement& e : list) {
        if (e.type == NakElement::Type::Branch) {
            for (const std::vector<NakElement>& branch : e.branches) CollectBlockCalls(branch, variables, calls);
        } else if (e.type == NakElement::Type::Block) {
            int32_t library = 0, pou = 0;
            calls.push_back({e.name, e.instance, variables.GetFB(e.name, library, pou)});
        }
    }
}

// The block calls of every rung of `prog`.
template <class Variables>
std::vector<LCPr_SBlockCall> BlockCallsOf(const CLDProg& prog, Variables& variables) {
    std::vector<LCPr_SBlockCall> calls;
    for (int32_t r = 0; r < prog.RungCount(); ++r) CollectBlockCalls(prog.Rung(r).elements, variables, calls);
    return calls;
}

// The instance the compile named `diagram` makes for the block `number`
// (from 1, as the LD control counts its blocks) of `calls`; empty for a
// block that names its instance or calls no function block.
inline std::string ImplicitInstanceOfBlock(const std::string& diagram, const std::vector<LCPr_SBlockCall>& calls,
                                           int number) {
    return number < 1 ? std::string() : LCPr_ImplicitInstanceOf(diagram, calls, static_cast<size_t>(number - 1));
}

}  // namespace vek_ldrules
