#pragma once
// Ruk_CTPrograms: table "Programs" and stored query "Select a program"
// ("POUs"); one row per program placed in the hierarchy of its resource,
// keyed by the program's POU key (given by the caller).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTPrograms : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTPrograms)
    explicit Ruk_CTPrograms(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Rewrites "[Order]" and "[RefFather]" of the program `row.m_RefPOUs`;
    // 0 when no row has that key.
    int PutPrograms(dao::Database* db, Ruk_CTPrograms& row);
    // Adds the three columns; 1 unless the database fails.
    int AddProgram(dao::Database* db, Ruk_CTPrograms& row);

    int32_t m_RefPOUs = 0;
    int32_t m_Order = 0;      // execution order
    int32_t m_RefFather = 0;  // father program in the hierarchy
};
