#pragma once
// The chart of an SFC POU as the SFC compile works on it: its steps and
// transitions with their link names and their code records, copied out of
// the POU text reader's records so that the compile may rename, sort and
// rewrite them.
//
// Takes: the semantic pass of the POU text reader. Leaves: the element list
// in the order the compile walks it, the child-SFC names prefixed, and the
// findings of the chart check (message numbers of module 9, in the order
// they are posted).
#include <cstdint>
#include <string>
#include <vector>

class DSI_CCreateList;

// One code record: a step's action or a transition's condition. Language
// numbers are the reader's (0 ST, 1 SFC child, 2 IL, 4 textual LD, 7
// boolean action).
struct GSFC_Code {
    int16_t language = 0;
    std::string code;
    std::string name;
    std::string qualifier;
};

struct GSFC_Element {
    int16_t kind = 0;  // 1 step, 2 transition
    std::string name;
    int32_t first = 0, second = 0;  // position, for messages only
    bool initial = false;
    std::vector<std::string> predecessors, successors;
    std::vector<GSFC_Code> codes;

    bool IsStep() const { return kind == 1; }
    bool IsTransition() const { return kind == 2; }
};

using GSFC_Chart = std::vector<GSFC_Element>;

// The transition that starts a chart; it keeps its name in a child SFC.
inline constexpr const char* GSFC_START_TRANSITION = "__GT0";
// The prefix of the element names of a child SFC.
inline constexpr const char* GSFC_CHILD_PREFIX = "__";

// Module-9 numbers of the SFC compile.
namespace gsfc_msg {
inline constexpr int32_t NO_INITIAL_STEP = 4;
inline constexpr int32_t SEVERAL_INITIAL_STEPS = 5;  // a warning
inline constexpr int32_t STEP_WITHOUT_TRANSITION_BEFORE = 6;
inline constexpr int32_t TRANSITION_WITHOUT_STEP_BEFORE = 7;
inline constexpr int32_t STEP_AFTER_STEP = 8;
inline constexpr int32_t TRANSITION_AFTER_TRANSITION = 9;
inline constexpr int32_t TRANSITION_WITHOUT_SUCCESSOR = 10;
inline constexpr int32_t ACTION_NAME_TWICE = 11;
inline constexpr int32_t STEP_NAME_TWICE = 12;
inline constexpr int32_t TRANSITION_NAME_TWICE = 13;
inline constexpr int32_t STEP_AND_TRANSITION_NAME = 14;
inline constexpr int32_t BAD_QUALIFIER = 15;
inline constexpr int32_t CHILD_NAME_AS_ACTION = 16;
inline constexpr int32_t IL_CONDITION = 19;
inline constexpr int32_t NO_SUCH_CHILD = 20;
inline constexpr int32_t NO_SUCH_VARIABLE = 21;
inline constexpr int32_t NOT_A_BOOL = 22;
inline constexpr int32_t BAD_ACTION_QUALIFIER = 23;
inline constexpr int32_t BOOL_AS_CODE_ACTION = 24;
inline constexpr int32_t CHILD_WITH_INPUTS = 25;
std::vector<int32_t> Numbers();
}  // namespace gsfc_msg

// One message of the chart check. `element` is null for a message about the
// whole chart (no initial step).
struct GSFC_Finding {
    int32_t number = 0;
    const GSFC_Element* element = nullptr;
    std::string argument;
    bool warning = false;
};

// The steps and transitions of the pass, in the reader's order.
GSFC_Chart GSFC_ReadChart(const DSI_CCreateList& pass);

// Names of a child SFC (an SFC function block): "__" before every step and
// transition name and every link name, "__GT0" and empty names excepted.
void GSFC_PrefixChildNames(GSFC_Chart& chart);

// Steps by name, transitions with "__GT0" first and then by name; each kind
// keeps the positions it had in the list.
void GSFC_SortChart(GSFC_Chart& chart);

// Sorts the chart and checks it; the findings in posting order. The check
// passes when no finding but a warning is given.
std::vector<GSFC_Finding> GSFC_CheckChart(GSFC_Chart& chart);
bool GSFC_Passes(const std::vector<GSFC_Finding>& findings);
