#pragma once
// The initial-value block of a function: assignments of every local
// variable's declared initial value, put in front of the function's ST body
// so that each call starts from those values (unless the resource keeps the
// states of functions). The block is framed by the markers "__BEG_FCT_INI"
// and "__END_FCT_INI", which a user's text must not use.
//
// Takes: the POU symbol table (locals of storage L, in number order) and the
// initial-value texts of the symbols ("2(7),9" repetitions, "(1,2)" groups).
// Leaves: the block text, or the name of the first variable whose type has
// no default value.
#include <cstdint>
#include <string>

class cls_gclb0smb;
class cls_gclb0tsy;

inline constexpr const char* GCTR_BEGIN_INIT = "__BEG_FCT_INI";
inline constexpr const char* GCTR_END_INIT = "__END_FCT_INI";

// Takes the next value off the front of a value list and leaves the rest.
std::string GCTR_NextValue(std::string& values);

// The default value text of an elementary type code, "" for none.
std::string GCTR_DefaultValue(uint32_t type);

// Appends the lines of one variable (name := value;) and of its elements
// or fields; false (and `failed` named) for a value without default.
bool GCTR_AppendInitLines(std::string& block, const std::string& name, const cls_gclb0smb& symbol,
                          const cls_gclb0smb* type, std::string values, std::string& failed);

// The block of every local variable, array and structure of the table, in
// number order; empty when there is none. False with `failed` named when a
// variable has no default value.
bool GCTR_BuildInitBlock(const cls_gclb0tsy& table, std::string& block, std::string& failed);

// The position of the first use of a marker in code (outside comments and
// string literals, not part of a generated label name "__LG_..."), or npos.
size_t GCTR_FindMarkerUse(const std::string& text, const std::string& marker);
