#pragma once
// The variables of a resource as its target symbols file tells them: the
// byte size of the variable at each virtual address (a lock holds that many
// bytes). The file is the build's "<resource>_SymbolsTarget.<ext>" module,
// whose text lists the types ("T<n>=name,kind,size,...") and the variables
// ("V<n>=name,POU,0x<VA>,order,0x<user address>,order,<type n>,...,length,
// retain").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Byte sizes by virtual address; lines that cannot be read are passed over.
std::map<uint32_t, uint32_t> Sim_ReadVariableSizes(const std::vector<uint8_t>& module);

// The target symbols file of the resource named `resource` below the
// project folder ("<project>/<configuration>/<resource>/<resource>_SymbolsTarget.xws",
// names without regard to case); empty when there is none.
std::string Sim_FindTargetSymbols(const std::string& projectFolder, const std::string& resource);
