#pragma once
// The binding tables of a resource ("__KVB" of its configuration module), as
// the kernel's exchange of bound variables needs them: per network driver
// the group the resource produces and the groups it consumes, with every
// variable's address, size and place in its group's buffer.
//
// Layout (the simulator target's: every value aligned on its size, at most
// on 4, counted from the start of "__KVB"; sizes and positions in bytes):
// the number of drivers and the offset of their entries (16-bit each); per
// driver the offsets of its name, its production table and its consumption
// table (32-bit); the names. A production table starts with the number of
// exported groups and the offset of their entries (16-bit), the offsets of
// the produced variables and of the general OEM parameters, the total number
// and size of the produced variables (32-bit) and, unless the project keeps
// the older tables, a table version; a consumption table with the number of
// producers and the offset of their entries (16-bit), the offset of the
// consumed variables, their total number and size and the same version.
// Offsets inside a driver's table count from the start of that table. The
// group entries carry a group ID exactly when the table carries a version.
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/image/Sim_ImageBytes.h"

struct Sim_CProducedVariable {
    uint32_t va = 0;
    uint32_t position = 0;  // in the group's buffer
    uint32_t size = 0;
};

struct Sim_CProducedGroup {
    uint32_t errorVa = 0;  // 0: the group has no error variable
    uint32_t crc = 0;
    uint32_t dataSize = 0;  // the size of the group's buffer
    uint32_t groupId = 0;
    std::vector<Sim_CProducedVariable> variables;
};

struct Sim_CConsumedVariable {
    uint32_t va = 0;
    uint32_t position = 0;  // in the producer's buffer
    uint32_t size = 0;
    // The value the variable takes while its producer is missing (empty: it
    // keeps its last value).
    std::vector<uint8_t> defaultValue;
};

struct Sim_CConsumedGroup {
    uint16_t producer = 0;  // the producing resource's number
    uint32_t errorVa = 0;
    uint32_t crc = 0;
    uint32_t bufferSize = 0;  // the size of the producer's buffer
    uint32_t groupId = 0;
    std::vector<Sim_CConsumedVariable> variables;
};

struct Sim_CBindingDriver {
    std::string name;
    std::vector<Sim_CProducedGroup> produced;
    std::vector<Sim_CConsumedGroup> consumed;
};

struct Sim_CBindingTables {
    std::vector<Sim_CBindingDriver> drivers;
    bool Empty() const { return drivers.empty(); }
};

// Decodes the bytes of "__KVB" (`addressBytes`: 2 or 4). Empty bytes give
// empty tables. BadTable, with `problem` saying what is wrong, when a field,
// an entry or a name leaves the bytes or a variable leaves its group's
// buffer; nothing is read past the bytes' end.
Sim_EImageStatus Sim_DecodeBindingTables(const std::vector<uint8_t>& bytes, size_t addressBytes,
                                         Sim_EByteOrder order, Sim_CBindingTables& tables,
                                         std::string& problem);
