#pragma once
// The reads and deletes the grid record sets run on other record sets: the
// POUs, groups and function blocks offered as choices, the bindings of a
// resource, and the named deletes of the write-backs. Internal to the grids.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"

namespace ruk_grids {

// One POU, group or function block offered as a choice.
struct ChoiceRow {
    int32_t reference = 0;
    std::string name;
    int32_t refFather = 0;         // function blocks: 0 for a block of its own
    int32_t language = 0;          // function blocks of libraries
    int32_t libraryReference = 0;  // function blocks of libraries
};

// POUs as choices: "POU as parameters" (Resources) or "Select a POU as
// parameter" (POUs). 1 on success (failures are shown by the read).
int ReadPOUChoices(Ruk_CGrid& owner, const std::string& query, const std::string& parameter,
                   int32_t value, std::vector<ChoiceRow>& out);
// Groups as choices: "Group as parameters" (Resources).
int ReadGroupChoices(Ruk_CGrid& owner, int32_t resourceReference, std::vector<ChoiceRow>& out);
// Function blocks of the project ("POUFunctionBlocks", Resources) or of a
// target ("Get POUFunctionBlocks for target", Target).
int ReadFunctionBlocks(Ruk_CGrid& owner, const std::string& query, const std::string& parameter,
                       int32_t value, std::vector<ChoiceRow>& out);
// The standard function blocks ("FB standard as parameters").
int ReadStandardFunctionBlocks(Ruk_CGrid& owner, std::vector<ChoiceRow>& out);
// The function blocks of every attached library, through the data server.
int ReadLibraryFunctionBlocks(Ruk_CGrid& owner, const std::string& targetName,
                              int32_t resourceReference, std::vector<ChoiceRow>& out);

// The variables that a binding row of `bindings` (as DsGetBindingForResource
// returns them) has as its source or destination.
std::unordered_set<int32_t> BoundSymbols(const Ruk_CObList& bindings);

}  // namespace ruk_grids
