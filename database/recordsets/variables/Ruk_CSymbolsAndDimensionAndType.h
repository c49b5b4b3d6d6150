#pragma once
// Ruk_CSymbolsAndDimensionAndType: a variable with one of its own
// dimensions, the kind and element type of its type, and one dimension of an
// array type (stored query "Unwired variables for resource").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_JoinedSymbolColumns.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CSymbolsAndDimensionAndType : public Ruk_CGrid, public Ruk_JoinedSymbolColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CSymbolsAndDimensionAndType)
    explicit Ruk_CSymbolsAndDimensionAndType(dao::Database* db = nullptr,
                                             Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefSymbols = 0;  // then the joined columns of the variable
#define RUK_CSYMBOLSANDDIMENSIONANDTYPE_COLUMNS(COLUMN)                     \
    /* The variable's own dimension. */                                     \
    COLUMN(Long, m_DimensionStart, "[Dimension.Start]")                     \
    COLUMN(Long, m_DimensionEnd, "[Dimension.End]")                         \
    COLUMN(Long, m_DimensionOrder, "[Dimension.Order]")                     \
    /* Kind and element type of the variable's type. */                     \
    COLUMN(Long, m_RefDataType, "[RefDataType]")                            \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]")                            \
    /* A dimension of the variable's array type. */                         \
    COLUMN(Long, m_ArrayTypeDimensionStart, "[Array type dimension.Start]") \
    COLUMN(Long, m_ArrayTypeDimensionEnd, "[Array type dimension.End]")     \
    COLUMN(Long, m_ArrayTypeDimensionOrder, "[Array type dimension.Order]")
    RUK_COLUMN_MEMBERS(RUK_CSYMBOLSANDDIMENSIONANDTYPE_COLUMNS)
};
