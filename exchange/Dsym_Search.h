// Helpers that the searches, the paths and the loader of a symbol table
// share.
#pragma once

#include <cstdint>

#include "exchange/Dsym_Table.h"

namespace dsym {

// A name pattern: '?' matches any one character (not the end of the name),
// '*' matches the rest; letters are compared without regard to case.
bool MatchPattern(const char* pattern, const char* name);

// Bytes of a variable's data (0 when it has no type).
uint32_t TypeSize(const void* base, const strDsymVar& var);

// A table that is loaded; else sets the error number of a missing table.
bool Usable(const void* table);

}  // namespace dsym
