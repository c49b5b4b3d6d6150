/*
 * Runs the requested optimisation passes over an instruction list, in place. Each local or global
 * step builds a flow graph from the list, changes it and writes the list back, so every step
 * starts from the previous one's output.
 */
#include "toolchain/optimizer/Gclb_Optimizer.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/optimizer/Gclb_Block.h"
#include "toolchain/optimizer/Gclb_Patterns.h"

GCLB_OptSwitches GCLB_SwitchesOf(const cls_gctr0cmd& request) {
    const cls_gctr0cmdLoc& o = request.m_local;
    GCLB_OptSwitches s;
    s.add = o.m_lAdd != 0;
    s.sub = o.m_lSub != 0;
    s.mul = o.m_lMul != 0;
    s.div = o.m_lDiv != 0;
    s.conj = o.m_lAnd != 0;
    s.disj = o.m_lOr != 0;
    s.exdisj = o.m_lXor != 0;
    return s;
}

namespace {

// The list's instructions go; the graph's blocks write it anew; the graph goes.
void Rebuild(GCLB_CodeList& list, GCLB_FlowGraph& graph) {
    list.clear();
    // The graph is the source of the new list, so it is freed only afterwards.
    ListCodeCi(graph, list);
    FreeGraph(graph);
}

void LocalPass(cls_gclb0ctx& ctx, GCLB_CodeList& list, const GCLB_OptSwitches& switches) {
    GCLB_FlowGraph graph = BuildGraph(ctx, list);
    optimise_local(graph, switches);
    Rebuild(list, graph);
}

void GlobalPass(cls_gclb0ctx& ctx, GCLB_CodeList& list, bool jumps) {
    GCLB_FlowGraph graph = BuildGraph(ctx, list);
    if (jumps) {
        CleanJumps(graph);
        Rebuild(list, graph);
        // Rebuild has freed the first graph, and the closing Rebuild empties the list before
        // writing it, so it needs a fresh one.
        graph = BuildGraph(ctx, list);
    }
    Rebuild(list, graph);
}

}  // namespace

int gclb0gfc_optimise(cls_gclb0ctx& ctx, GCLB_CodeList* list) {
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    // Returns 1 here as after a full run, so the result does not tell whether anything was done.
    if (!list || !request) return 1;
    const GCLB_OptSwitches switches = GCLB_SwitchesOf(*request);
    for (int32_t pass = 1; pass <= request->m_lOptimisationPasses; ++pass) {
        if (request->m_local.m_lEnabled) LocalPass(ctx, *list, switches);
        if (request->m_global.m_lEnabled) GlobalPass(ctx, *list, request->m_global.m_lDL != 0);
        if (request->m_local.m_lUnlabelled == 1 && request->m_lCodeKind == 1)
            GCLB_CPatternPass(ctx).RunPatterns(*list);
    }
    return 1;
}
