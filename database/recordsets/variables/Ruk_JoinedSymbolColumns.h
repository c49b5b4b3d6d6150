#pragma once
// The columns of a variable after its key, as the stored queries that join
// table "Symbols" with other tables return them: the variable's order comes
// as [Symbols.Order] (the joined table may have an Order of its own).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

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
        fx.Text("[Name]", m_Name);
        fx.Long("[RefVarInstance]", m_RefVarInstance);
        fx.Long("[RefResourcePOU]", m_RefResourcePOU);
        fx.Long("[RefScope]", m_RefScope);
        fx.Text("[SingleTextLine]", m_SingleTextLine);
        fx.Text("[Alias]", m_Alias);
        fx.Long("[RefDefType]", m_RefDefType);
        fx.Long("[StringSize]", m_StringSize);
        fx.Long("[RefAttribute]", m_RefAttribute);
        fx.Long("[RefDirection]", m_RefDirection);
        fx.Long("[RefGroup]", m_RefGroup);
        fx.Text("[Wiring]", m_Wiring);
        fx.Text("[UserAddress]", m_UserAddress);
        fx.Bool("[IsRetain]", m_IsRetain);
        fx.Text("[InitialValue]", m_InitialValue);
        fx.Long("[Symbols.Order]", m_SymbolsOrder);
        fx.Bool("[HasDimension]", m_HasDimension);
        fx.Long("[RefLibrary]", m_RefLibrary);
        fx.Long("[Hook]", m_Hook);
    }
};
