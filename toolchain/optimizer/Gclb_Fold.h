#pragma once
// The local optimisation of a block's DAG: algebraic identities of
// two-operand nodes, folding of operations on two constants in the width
// and signedness of their type, and the merging of a temporary into the
// variable it is copied to.
//
// Takes: a block's DAG (Gclb_Dag.h) and the simplification switches of the
// compile request. Leaves: the DAG rewritten; constant symbols made in the
// POU's symbol table; a division by a constant zero reported as a compile
// error through the context (counted, the division left to run time).
// An identity or a fold is applied only where the result is the one the
// target computes for every value of the other operand.
#include <cstdint>

class cls_gclb0dag;

// The simplification switches (ADD, SUB, MUL, DIV, AND, OR, XOR).
struct GCLB_OptSwitches {
    bool add = true;
    bool sub = true;
    bool mul = true;
    bool div = true;
    bool conj = true;
    bool disj = true;
    bool exdisj = true;
};

// Simplify, else Fold, on every node in order; then MergeTemps.
void RunLocal(cls_gclb0dag& dag, const GCLB_OptSwitches& switches);
