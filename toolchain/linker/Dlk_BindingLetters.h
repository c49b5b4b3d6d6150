#pragma once
// The binding letters of a resource's kernel variables: the binding data
// file ("Binding" and the object-file extension) lists, per bound variable,
// the POU that declares it (a table index record, none for a global), the
// variable reference and a one-byte letter. The linker gives the letter to
// its link variable; the image assembly gives it as the use letter.
//
// Takes: a binding file read with its named tables. Leaves: letters on the
// link variables found; nothing is reported for a file that is missing.
#include <functional>
#include <string>

class Dlk_CVariable;
class cls_gclb0smb;
class dri_CObjectFileWithManyTAndL;

// Calls `visit` for every bound variable of the file's link part with the
// name of its POU's table (empty for a global), its symbol and its letter.
void Dlk_ForEachBoundVariable(
    dri_CObjectFileWithManyTAndL& binding,
    const std::function<void(const std::string& table, const cls_gclb0smb& symbol, char letter)>&
        visit);

// Finds a link variable by its upper-case name, ":" and its POU's name
// (nothing after the ":" for a global); null when there is none.
using Dlk_VariableLookup = std::function<Dlk_CVariable*(const std::string& key)>;

// Reads folder + "Binding" + extension and sets the binding letter of each
// variable that `find` finds. False when the file could not be read.
bool Dlk_ReadBindingLetters(const std::string& folder, const std::string& extension,
                            const Dlk_VariableLookup& find);
