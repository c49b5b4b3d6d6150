#pragma once
// The operators the editors can place, read from "PyxOperators.dat" of the
// installation's program folder (the file the FBD translator reads too):
// line 1 the count (low 16 bits), then per operator its name, its input
// type words and its output type words. Each becomes a block of code "OPE"
// with its parameter rows; the tables below complete each operator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "selectors/Tuvy/Tuvy_CObBlock.h"

namespace tuvy {

// The type bit of a type word (0 for an unknown word; case-sensitive).
uint32_t OperatorTypeBit(const std::string& word);
// The IEC names of the types of a mask ("BOOL", "DINT", ...), "/" between them.
std::string OperatorTypeNames(uint32_t mask);
std::string OperatorDescription(const std::string& name);
// The help key and its default ("[Context]n"); empty texts when unknown.
void OperatorHelpKey(const std::string& name, std::string& key, std::string& defaultHelp);
std::string OperatorGroup(const std::string& name);

// Operators with a variable number of inputs ("+", "*", "AND", "OR").
bool IsExtensibleOperator(const std::string& name);
// Operators of one input ("1 gain", "Neg", "NOT", "ANY_TO_...").
bool IsSingleInputOperator(const std::string& name);

// One operator from its three lines; `iniFile` gives the help texts
// (section "Help"), an empty path the defaults.
std::unique_ptr<Tuvy_CObBlock> MakeOperator(std::string name, const std::string& inputs,
                                            const std::string& outputs, bool enEno,
                                            const std::string& iniFile);

// Reads the operators of the file into `out`. 0 (after the message) when the
// file cannot be opened.
int ReadOperatorsFile(const std::string& path, bool enEno, const std::string& iniFile,
                      std::vector<std::unique_ptr<Tuvy_CObBlock>>& out);

// Input and output counts of a confirmed operator, `inputsField` the
// Inputs field's value.
void SetOperatorCounts(Tuvy_CObBlock& block, int inputsField);

}  // namespace tuvy
