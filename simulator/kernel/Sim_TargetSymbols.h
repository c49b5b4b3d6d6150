#pragma once
// The variables of a resource as its target symbols file tells them: the
// byte size and type of the variable at each virtual address (a lock holds
// that many bytes; an instance's type names its block). The file is the
// build's "<resource>_SymbolsTarget.<ext>" module, whose text lists the POUs
// ("P<n>=name,..."), the types ("T<n>=name,kind,size,...") and the variables
// ("V<n>=name,<POU n>,0x<VA>,order,0x<user address>,order,<type n>,...,
// length,retain"). Two variables of one name are told apart by their POU.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "simulator/kernel/Sim_DataArea.h"

struct Sim_SymbolVariable {
    std::string name;
    std::string pou;       // the owner program's or block's; empty for a global
    uint32_t size = 0;     // bytes
    std::string typeName;  // its type's (a block's name for an instance)
};
// A field of a structure or block: its type's name and, for a STRING, its
// maximum length.
struct Sim_SymbolField {
    std::string type;
    uint32_t length = 0;
};
struct Sim_SymbolType {
    uint32_t size = 0;
    uint8_t kind = 0;  // 0 simple, 1 array, 2 structure or block, 3 SFC step, 4 SFC transition
    uint8_t code = 0;  // exchange type code of its values (an array's: its elements')
    uint32_t elements = 0;     // an array's
    std::string elementType;   // an array's
    // Fields of a structure or block instance: name and byte offset, in order.
    std::vector<std::pair<std::string, uint32_t>> fields;
    std::vector<Sim_SymbolField> fieldTypes;  // the fields' types, in the same order
};
struct Sim_TargetSymbols {
    std::map<uint32_t, Sim_SymbolVariable> variables;  // by virtual address
    std::map<std::string, Sim_SymbolType> types;       // by name
};

// The variables and types of a target symbols module; lines that cannot be
// read are passed over.
Sim_TargetSymbols Sim_ReadTargetSymbols(const std::vector<uint8_t>& module);

// The values of every variable, as runs of one type code: a simple
// variable's value, an array's elements, a structure's or block's fields
// (nested types followed down to their simple values).
std::vector<Sim_ValueRun> Sim_SymbolValueRuns(const Sim_TargetSymbols& symbols);

// The target symbols file of the resource named `resource` below the
// project folder ("<project>/<configuration>/<resource>/<resource>_SymbolsTarget.xws",
// names without regard to case); empty when there is none.
std::string Sim_FindTargetSymbols(const std::string& projectFolder, const std::string& resource);
