#pragma once
// Ruk_CSymbolsAndDimensionAndType: a variable with one of its own
// dimensions, the kind and element type of its type, and one dimension of an
// array type (stored query "Unwired variables for resource").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_JoinedSymbolColumns.h"

class Ruk_CSymbolsAndDimensionAndType : public Ruk_CGrid, public Ruk_JoinedSymbolColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CSymbolsAndDimensionAndType)
    explicit Ruk_CSymbolsAndDimensionAndType(dao::Database* db = nullptr,
                                             Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefSymbols = 0;  // then the joined columns of the variable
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
