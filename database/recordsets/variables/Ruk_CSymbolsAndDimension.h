#pragma once
// Ruk_CSymbolsAndDimension: a variable with one of its dimensions (an array
// variable of n dimensions comes as n rows; a variable without dimension as
// one row with both bounds 0). Ruk_CSymbolsAndDimensionForLib reads the
// variables of an attached library into rows of this class.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

class Ruk_CSymbolsAndDimension : public Ruk_CGrid, public Ruk_SymbolMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CSymbolsAndDimension)
    explicit Ruk_CSymbolsAndDimension(dao::Database* db = nullptr,
                                      Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // A straight read of the same rows (dao::ReadColumns): the row a read
    // appends for the values of the bound columns, in binding order,
    // converted as the field exchange converts them.
    static std::unique_ptr<Ruk_CSymbolsAndDimension> RowFromValues(const dao::Value* values);

    int32_t m_Start = 0;
    int32_t m_End = 0;
};

// The variables of an attached library, read through the per-library query
// that the data server builds (GetInfoFromDynamicQuery): the local
// variables of a library POU (one parameter, "POUs") or the global variables
// of the library (no parameter). The columns are those of
// Ruk_CSymbolsAndDimension without the two check values, which stay 0 in the
// rows.
class Ruk_CSymbolsAndDimensionForLib : public Ruk_CGrid, public Ruk_SymbolMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CSymbolsAndDimensionForLib)
    explicit Ruk_CSymbolsAndDimensionForLib(dao::Database* db = nullptr,
                                            int32_t parameterCount = 0);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CSymbolsAndDimension row.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_Start = 0;
    int32_t m_End = 0;
};
