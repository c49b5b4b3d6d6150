#pragma once
// Ruk_CQCountArrayDimension: one count column [NbDim] (stored queries
// "Count array dimension" and "Count Nb IOSymbols").
#include <cstdint>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CQCountArrayDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQCountArrayDimension)
    explicit Ruk_CQCountArrayDimension(dao::Database* db = nullptr,
                                       Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQCOUNTARRAYDIMENSION_COLUMNS(COLUMN) \
    COLUMN(Long, m_NbDim, "[NbDim]")
    RUK_COLUMNS(RUK_CQCOUNTARRAYDIMENSION_COLUMNS, 3)
};
