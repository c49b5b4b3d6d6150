#pragma once
// The memory layout of an on-line change: the variables of the previous
// build stay where the comparison put them (deleted ones keep their place as
// placeholders), the added variables go into the reserve of the previous
// layout, and the "__MO_", constant and temporary variables around the free
// space the previous build left, or one after another when they do not fit.
//
// Takes: the compared change (Dlk_COnlineChange), the variable groups and
// the link's lists. Leaves: addresses, the main list followed by the added
// variables and then the "__MO_", constant, temporary and added other
// variables in address order, the added variables filed into their groups,
// and the variable count. Message 28 of module 1 (an error) when the
// previous temporaries are unknown or the free space is too small.
#include <cstdint>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"

class Dlk_CManageVar;
class Dlk_COnlineChange;
class Drb_CBuildSwitches;

// The link's lists the change layout works on.
struct Dlk_ChangeLayoutLists {
    Dlk_CManageVar* groups = nullptr;
    const Drb_CBuildSwitches* switches = nullptr;
    const std::vector<Dlk_CIoBlock>* groupList = nullptr;
    Dlk_VariableList* main = nullptr;       // sorted by address
    Dlk_VariableList* mo = nullptr;         // "__MO_" variables
    Dlk_VariableList* constTemp = nullptr;  // constants and temporaries
};

// Stable sort by address: equal addresses keep their order.
void Dlk_SortByAddress(Dlk_VariableList& list);

// 0 on success, else the layout's error count; `variableCount` takes the
// number of main and added variables.
int32_t Dlk_LayOutChange(Dlk_CMemoryLayout& layout, Dlk_COnlineChange& change, const Dlk_ChangeLayoutLists& lists,
                         Dlk_CMessageOutput& output, int32_t& variableCount);
