#pragma once
// The state of one LD compile: where the generated ST goes, the names map,
// labels and jumps, generated names and the switches the driver sets. One
// compile object owns one context and hands it to every rule of its grammar,
// so two LD compiles never share labels, generated names or counters (the
// anonymous instance numbers count per POU compile, from 0001).
//
// Takes: the compile context of the compiler core (symbol, type tables, POU,
// message service, output sink). Leaves: the rung output buffer with the
// ST lines, each ended by one zero byte, and the lists below.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/ladder/LCPr_RungStack.h"

class cls_gclb0ctx;
class cls_gctr0cmd;
class DDI_CTargetEntry;
class INC_AutoInstancation;
class LCTo0Sym_COperatorTable;

// Kinds of caller given to InitContext.
enum : int32_t {
    LCPR_KIND_POU = 0,
    LCPR_KIND_ACTION = 1,
    LCPR_KIND_TRANSITION = 2,
    LCPR_KIND_CHART_TEST = 3,
    LCPR_KIND_CHART_STEP = 4,
};

inline constexpr const char* LCPR_INTERNAL_ERROR = "Internal error";
inline constexpr const char* LCPR_DIAGRAM = "Diagram";
inline constexpr const char* LCPR_DEFAULT_COIL = "DefaultCoil";

struct LCPr_CContext {
    explicit LCPr_CContext(cls_gclb0ctx* compile) : compile(compile) {}

    // ---- set by the driver and InitContext
    cls_gclb0ctx* compile = nullptr;
    std::string* output = nullptr;  // receives the accepted ST text
    int32_t listing = 0;
    std::string blockName, sourceName;
    int32_t elementFirst = 0, elementSecond = 0;
    const DDI_DefinedWordMap* aliases = nullptr;  // upper-cased name to its text
    std::map<std::string, std::string> names;  // "Diagram", "DefaultCoil", pragmas
    INC_AutoInstancation* autoInstances = nullptr;
    const DDI_CTargetEntry* target = nullptr;
    int32_t memoryCreated = 0;
    int32_t pulseCoil = 0;
    int32_t stepPragmas = 0;
    // The POU is a function block with SFC children (its steps and child
    // charts are members named "__" + name).
    int32_t sfcChildren = 0;
    int32_t foldersDiffer = 0;

    // ---- rung output and end of program
    std::string rungOutput;  // lines each ended by '\0'
    std::string endCode, endCode2;
    int32_t originX = 0, originY = 0, currentX = 0, currentY = 0;

    // ---- labels, jumps and generated names
    std::vector<std::string> labels;
    // The 1-based number of each label by its upper-cased text.
    std::unordered_map<std::string, int32_t> labelNumbers;
    std::vector<std::string> jumps;
    std::vector<std::pair<int32_t, int32_t>> jumpPositions;
    // The memory of each variable by its upper-cased text.
    std::unordered_map<std::string, std::string> variableMemories;
    // The edge memories given out in this compile.
    std::unordered_set<std::string> edgeMemories;
    std::vector<std::string> localSymbols;
    std::vector<std::string> outputMemories;
    // The output memories by their upper-cased names, and the number the
    // next memory of each operator name is tried with.
    std::unordered_set<std::string> outputMemoryNames;
    std::unordered_map<std::string, int32_t> nextOperatorMemory;
    std::vector<std::string> callParameters;  // pin name, element text, ...
    LCPr0Exp_CRungStack rungStack;

    // ---- counts and flags
    int32_t errors = 0, warnings = 0;
    int32_t realError = 0;
    int32_t instanceCounter = 0;
    int32_t parameterStop = 0;
    int32_t inputsGiven = 0, outputsGiven = 0;
    int32_t inputRow = 0, outputRow = 0;
    int32_t inputPins = 0;  // pin pairs of the call parameters that are inputs
    int32_t explicitEnable = 0, enableOutput = 0;
    int32_t parameterType = 0, parameterTypeDetail = 0, parameterTypeExtra = 0;

    // Appends a line and its terminating zero byte to the rung output.
    void WriteLine(const std::string& text) {
        rungOutput += text;
        rungOutput += '\0';
    }
    void AddEndCode(const std::string& text) { endCode += "\n" + text; }
    void InsertEndCode(const std::string& text) { endCode = text + "\n" + endCode; }
    void AddEndCode2(const std::string& text) { endCode2 += "\n" + text; }
    void SetOrigin(int32_t x, int32_t y) { originX = currentX = x, originY = currentY = y; }
    void SetPosition(int32_t x, int32_t y) { currentX = originX + x, currentY = originY + y; }
    // The value of `key` in the names map (exact case).
    bool FindName(const std::string& key, std::string& out) const;
    // The alias of `name` when the alias map holds it.
    void GetAlias(std::string& name) const;
    // The 1-based position of the defined label named by jump reference n
    // (1-based); 0 when the reference or its label is missing.
    int32_t GetLabelNumber(int32_t n) const;
    // The 1-based number of the label of that text, whatever its case; 0
    // when there is none.
    int32_t FindLabel(const std::string& text) const;
    // Defines the label of that text; its 1-based number.
    int32_t AddLabel(const std::string& text);
    // Empties everything a compile fills (labels, jumps, pairs, names, buffer,
    // rung stack, parameters, memories); the counts and switches stay.
    void Clear();
};
