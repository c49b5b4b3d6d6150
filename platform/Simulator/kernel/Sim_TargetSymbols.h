#pragma once
// The variables of a resource as its target symbols file tells them: the
// byte size and type of the variable at each virtual address (a lock holds
// that many bytes; an instance's type names its block). The file is the
// build's "<resource>_SymbolsTarget.<ext>" module, whose text lists the types ("T<n>=name,kind,size,...") and the variables
// ("V<n>=name,POU,0x<VA>,order,0x<user address>,order,<type n>,...,length,
// retain").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Sim_SymbolVariable {
    std::string name;
    uint32_t size = 0;     // bytes
    std::string typeName;  // its type's (a block's name for an instance)
};
struct Sim_SymbolType {
    uint32_t size = 0;
    // Fields of a structure or block instance: name and byte offset, in order.
    std::vector<std::pair<std::string, uint32_t>> fields;
};
struct Sim_TargetSymbols {
    std::map<uint32_t, Sim_SymbolVariable> variables;  // by virtual address
    std::map<std::string, Sim_SymbolType> types;       // by name
};

// The variables and types of a target symbols module; lines that cannot be
// read are passed over.
Sim_TargetSymbols Sim_ReadTargetSymbols(const std::vector<uint8_t>& module);

// The target symbols file of the resource named `resource` below the
// project folder ("<project>/<configuration>/<resource>/<resource>_SymbolsTarget.xws",
// names without regard to case); empty when there is none.
std::string Sim_FindTargetSymbols(const std::string& projectFolder, const std::string& resource);
