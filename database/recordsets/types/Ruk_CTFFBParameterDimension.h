#pragma once
// Ruk_CTFFBParameterDimension: the record set of table "FFB parameters
// dimension", the bounds of array parameters, and their texts for the grids
// and the block selector ("[0..9,1..3]" and "[0,1]").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTFFBParameterDimension : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFFBParameterDimension)
    explicit Ruk_CTFFBParameterDimension(dao::Database* db = nullptr,
                                         Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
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

    int32_t m_RefParameter = 0;
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Order = 0;
};
