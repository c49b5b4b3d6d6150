#pragma once
// Ruk_CQDimension: the ranges of an array variable or an array type, read
// through a stored query that takes the reference as its parameter
// "Symbol" ("Dimension for a symbol", "Dimension for an array"), and their
// texts for the grids: "[1..10,1..2]" and "[1,1]".
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CQDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQDimension)
    explicit Ruk_CQDimension(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    // [Start], [End], then always the parameter "Symbol".
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a row copy holding start and end.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // "[" and "%ld..%ld" of each range joined by ",", then "]"; empty without
    // a range or when the read fails (reported).
    std::string GetDimension(int32_t reference, const std::string& query);
    // "[" and the start of each range joined by ",", then "]"; empty in the
    // same cases.
    std::string GetFirstPosition(int32_t reference, const std::string& query);

#define RUK_CQDIMENSION_COLUMNS(COLUMN) \
    COLUMN(Long, m_Start, "[Start]")    \
    COLUMN(Long, m_End, "[End]")
    RUK_COLUMN_MEMBERS(RUK_CQDIMENSION_COLUMNS)

private:
    // The ranges as text: with `withEnd` "start..end", else "start".
    std::string BuildText(int32_t reference, const std::string& query, bool withEnd,
                          const char* failure);
};
