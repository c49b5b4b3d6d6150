#pragma once
// Ruk_CTFFBParameterDimension: the record set of table "FFB parameters
// dimension", the bounds of array parameters, and their texts for the grids
// and the block selector ("[0..9,1..3]" and "[0,1]").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTFFBParameterDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFFBParameterDimension)
    explicit Ruk_CTFFBParameterDimension(dao::Database* db = nullptr,
                                         Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Adds a row (no search). 1 on success, 0 on a database error (shown).
    int AddFFBParameterDimension(dao::Database* db, const Ruk_CTFFBParameterDimension& row);
    // Deletes the dimension rows of a parameter. 1 on success.
    int DeleteFFBParameterDimension(dao::Database* db, int32_t parameter, int keepMainRecord);
    // "[" and the bounds "%ld..%ld" of each dimension joined by ",", then
    // "]"; empty without dimension rows, without a data server or when the
    // read fails. Library reference 0 reads the project.
    std::string GetDimension(int32_t parameter, int32_t libraryReference);
    // "[" and the lower bound of each dimension joined by ",", then "]";
    // empty in the same cases.
    std::string GetFirstPosition(int32_t parameter, int32_t libraryReference);

#define RUK_CTFFBPARAMETERDIMENSION_COLUMNS(COLUMN) \
    COLUMN(Long, m_RefParameter, "[RefParameter]")  \
    COLUMN(Long, m_Start, "[Start]")                \
    COLUMN(Long, m_End, "[End]")                    \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMNS(RUK_CTFFBPARAMETERDIMENSION_COLUMNS, 3)
};
