#pragma once
// The checks of an import row: the dimension text parser, the named
// validators of the FUNCTION columns and the keyword checks of every staged
// cell. A failed check leaves its reason in the row's error text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ferrun/Ferrun_Columns.h"

namespace ferrun {

class Project;

// One staged value of an import row, by column number.
struct Staged {
    std::string value;
    bool set = false;
};
using StagedRow = std::array<Staged, kMaxColumns + 1>;

struct RowCheck {
    Project* project = nullptr;
    StagedRow* row = nullptr;
    bool definedWord = false;
    std::string error;  // the reason of the first failure
};

// The most dimensions a variable's dimension text may give.
inline constexpr int kMaxDimensions = 20;

// Reads "[l..u,l..u]" into its bounds. "0" and "" give no dimension. A text
// that stops inside a dimension is accepted without that dimension. False
// with `error` set on a malformed text, a bound beyond 32 bits or more than
// kMaxDimensions dimensions.
bool ParseDimension(const std::string& text, std::vector<int32_t>& lower, std::vector<int32_t>& upper,
                    std::string& error);

// Runs the validator `name` (a column's parameter, e.g. "ValidName()") on
// `value`; an empty name accepts everything.
bool CallFunction(const std::string& name, std::string& value, RowCheck& check);

// Checks every staged cell at the sheet positions `sheetColumns` (column
// numbers) by its column's keyword; stops at the first failure.
bool IsProcessValid(const ColumnTable& columns, const std::vector<int>& sheetColumns, RowCheck& check);

}  // namespace ferrun
