#pragma once
// Ruk_CSymbolsAndDimensionAndType: a variable with one of its own
// dimensions, the kind and element type of its type, and one dimension of an
// array type (stored query "Unwired variables for resource").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CSymbolsAndDimensionAndType : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CSymbolsAndDimensionAndType)
    explicit Ruk_CSymbolsAndDimensionAndType(dao::Database* db = nullptr,
                                             Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // The first 16 columns of "Symbols".
    int32_t m_RefSymbols = 0;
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
    // [Symbols.Order], [HasDimension], [RefLibrary], [Hook].
    int32_t m_SymbolsOrder = 0;
    int32_t m_HasDimension = 0;
    int32_t m_RefLibrary = 0;
    int32_t m_Hook = 0;
    // The variable's own dimension.
    int32_t m_DimensionStart = 0;
    int32_t m_DimensionEnd = 0;
    int32_t m_DimensionOrder = 0;
    // Kind and element type of the variable's type.
    int32_t m_RefDataType = 0;
    int32_t m_RefDefType1 = 0;
    // A dimension of the variable's array type.
    int32_t m_ArrayTypeDimensionStart = 0;
    int32_t m_ArrayTypeDimensionEnd = 0;
    int32_t m_ArrayTypeDimensionOrder = 0;
};
