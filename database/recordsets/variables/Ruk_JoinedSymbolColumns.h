#pragma once
// The columns of a variable after its key, as the stored queries that join
// table "Symbols" with other tables return them: the variable's order comes
// as [Symbols.Order] (the joined table may have an Order of its own).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

struct Ruk_JoinedSymbolColumns {
    std::string m_Name;
    int32_t m_RefVarInstance = 0;
    int32_t m_RefResourcePOU = 0;
    int32_t m_RefScope = 0;
    std::string m_SingleTextLine;
    std::string m_Alias;
    int32_t m_RefDefType = 0;
    int32_t m_StringSize = 0;
    int32_t m_RefAttribute = 0;
    int32_t m_RefDirection = 0;
    int32_t m_RefGroup = 0;
    std::string m_Wiring;
    std::string m_UserAddress;
    int32_t m_IsRetain = 0;
    std::string m_InitialValue;
    int32_t m_SymbolsOrder = 0;  // the variable's order
    int32_t m_HasDimension = 0;
    int32_t m_RefLibrary = 0;
    int32_t m_Hook = 0;

    // Binds the columns above, in that order.
    void ExchangeJoinedSymbolColumns(Ruk_CFieldExchange& fx) {
        Ruk_ExchangeSymbolDescriptionColumns(fx, *this);
        fx.Long("[Symbols.Order]", m_SymbolsOrder);
        fx.Bool("[HasDimension]", m_HasDimension);
        fx.Long("[RefLibrary]", m_RefLibrary);
        fx.Long("[Hook]", m_Hook);
    }
};
