#pragma once
// The members of a variable (a row of table "Symbols"), shared by the
// record sets that return variables: the table itself and the queries that
// join it with POU names, dimensions or types.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

// Binds the columns of a variable from [Name] to [InitialValue], in table
// order, into the like-named members of `c` (the variable's members, or the
// columns of a query that joins "Symbols"; such a query may name the first
// column "[Symbols.Name]").
template <class Columns>
void Ruk_ExchangeSymbolDescriptionColumns(Ruk_CFieldExchange& fx, Columns& c,
                                          const char* nameColumn = "[Name]") {
    fx.Text(nameColumn, c.m_Name);
    fx.Long("[RefVarInstance]", c.m_RefVarInstance);
    fx.Long("[RefResourcePOU]", c.m_RefResourcePOU);
    fx.Long("[RefScope]", c.m_RefScope);
    fx.Text("[SingleTextLine]", c.m_SingleTextLine);
    fx.Text("[Alias]", c.m_Alias);
    fx.Long("[RefDefType]", c.m_RefDefType);
    fx.Long("[StringSize]", c.m_StringSize);
    fx.Long("[RefAttribute]", c.m_RefAttribute);
    fx.Long("[RefDirection]", c.m_RefDirection);
    fx.Long("[RefGroup]", c.m_RefGroup);
    fx.Text("[Wiring]", c.m_Wiring);
    fx.Text("[UserAddress]", c.m_UserAddress);
    fx.Bool("[IsRetain]", c.m_IsRetain);
    fx.Text("[InitialValue]", c.m_InitialValue);
}

struct Ruk_SymbolMembers {
    int32_t m_RefSymbols = 0;  // key of the variable
    std::string m_Name;
    int32_t m_RefVarInstance = 0;  // 1 variable, 2 block instance, 4 implicit I/O variable
    int32_t m_RefResourcePOU = 0;  // owner: resource (scope 1) or POU (scope 2)
    int32_t m_RefScope = 0;        // 1 global, 2 local
    std::string m_SingleTextLine;
    std::string m_Alias;
    int32_t m_RefDefType = 0;  // type, or the block's POU for an instance
    int32_t m_StringSize = 0;
    int32_t m_RefAttribute = 0;  // 1 read, 2 write, 3 free
    int32_t m_RefDirection = 0;
    int32_t m_RefGroup = 0;
    std::string m_Wiring;
    std::string m_UserAddress;
    int32_t m_IsRetain = 0;
    std::string m_InitialValue;
    int32_t m_Order = 0;
    int32_t m_HasDimension = 0;
    int32_t m_RefLibrary = 0;
    int32_t m_Hook = 0;
    int32_t m_CRCInitValueType = 0;
    int32_t m_CRCInitValueDim = 0;

    void CopySymbolMembers(const Ruk_SymbolMembers& other) { *this = other; }

    // Binds the first 16 columns of "Symbols" ([RefSymbols] to [InitialValue]).
    void ExchangeLeadingSymbolColumns(Ruk_CFieldExchange& fx) {
        fx.Long("[RefSymbols]", m_RefSymbols);
        Ruk_ExchangeSymbolDescriptionColumns(fx, *this);
    }
};
