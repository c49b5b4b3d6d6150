#pragma once
// The optimizer of the intermediate code (CI) of a POU.
//
// Takes: one CI list of a code section and the compile context of its POU
// (compile request with the optimizer switches, symbol table, label table).
// Leaves: the list rewritten in place, block by block: the local pass
// simplifies and folds each block's DAG, the global pass removes needless
// jumps and labels, the pattern pass makes conditional instructions. Every
// pass writes the list anew; constants and temporaries it makes stay in the
// POU's symbol table. Needs before: the POU's CI read into lists; runs
// before the object or C code is generated from them.
#include "toolchain/optimizer/Gclb_Decision.h"
#include "toolchain/optimizer/Gclb_Fold.h"

class cls_gclb0ctx;
struct cls_gctr0cmd;

// The simplification switches of a compile request.
GCLB_OptSwitches GCLB_SwitchesOf(const cls_gctr0cmd& request);

// Optimises the list as the context's compile request asks; returns 1. A
// null list or a context without a request is passed over.
int gclb0gfc_optimise(cls_gclb0ctx& ctx, GCLB_CodeList* list);
