#pragma once
// The initial values of a module: its directory table ("__INITVAR", or
// "__MDF_UPDINITVAR" in an on-line modification module) of 23 DINT values
// (the addresses of the eight "__INIT_*" tables in the module, their
// constant counts and totals) and the eight tables it points at. The
// configuration, constants and on-line modification modules carry them.
#include "simulator/image/Sim_ImageBytes.h"

#include <vector>

enum class Sim_EInitKind : uint8_t {
    Bool,       // "__INIT_BOOL": the variable is TRUE
    Byte,       // "__INIT_SINT_USINT"
    Short,      // "__INIT_INT_UINT"
    Long,       // "__INIT_DINT_UDINT_REAL_TIME_DATE" (REAL as its bit pattern)
    LongLong,   // "__INIT_LINT_ULINT_LREAL" (LREAL as its bit pattern)
    String,     // "__INIT_STRING": `text` is the value's bytes
    MaxLength,  // "__INIT_MAXSTRING": `value` the maximum length of `count` strings
};

struct Sim_CInitValue {
    uint32_t va = 0;
    Sim_EInitKind kind = Sim_EInitKind::Bool;
    uint64_t value = 0;
    std::vector<uint8_t> text;
    uint32_t count = 1;
    bool constant = false;  // from the table's constants (they come first)
};

// Decodes the directory at `directoryAt` of `module` (the whole module, its
// header included: the directory's addresses count from its first byte) and
// appends every entry of the eight tables to `values`, table by table.
// `addressBytes` is the width of a variable address (2 or 4). A table whose
// address is 0 is absent. BadTable when a table or an entry leaves the
// module or a table has no terminator.
Sim_EImageStatus Sim_DecodeInitValues(const Sim_CByteReader& module, size_t directoryAt,
                                      size_t addressBytes, std::vector<Sim_CInitValue>& values);

// Bytes ahead of a STRING's characters in memory: its maximum length, its
// current length and a reserved byte.
inline constexpr uint32_t SIM_STRING_OVERHEAD = 3;

// The values in the order they are written: the strings' maximum lengths
// before the values whose length bytes follow them.
std::vector<Sim_CInitValue> Sim_LengthsFirst(const std::vector<Sim_CInitValue>& values);
