#pragma once
// The listings of the simulator's object files, for people who check what
// the compilers produced.
//
// Takes: the compile context with the build's type, block and symbol tables
// (a POU's locals still in the symbol table), the target entry, and the base
// path of an object file (the build folder followed by the file's name).
// Leaves: for a POU's ".rws" file the raw listing "<base>.lst" and the
// decoded listing "<base>.unc"; for the global-variable file "<base>.unc";
// for a POU's Structured-C object file ".rcc" the decoded listing
// "<base>.unc_rcc".
// The context's current file is closed afterwards. A missing object file is
// not listed and nothing is said.
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class DDI_CTargetEntry;

// Both listings of a POU's object file of the simulator target, in the
// target's address mode; nothing for another target. The number of
// listings written.
int32_t GCTR_ListPouObjectFile(cls_gclb0ctx& ctx, const DDI_CTargetEntry& target, const std::string& base);

// The decoded listing of the global-variable file "<base>.rws" in the
// target's address mode; true when it was written.
bool GCTR_ListGlobalVariableFile(cls_gclb0ctx& ctx, const DDI_CTargetEntry& target, const std::string& base);

// The decoded listing of a POU's Structured-C object file "<base>.rcc" into
// "<base>.unc_rcc", in the 16-bit address mode whatever the target's; true
// when it was written.
bool GCTR_ListStructuredCObjectFile(cls_gclb0ctx& ctx, const std::string& base);
