#pragma once
// Ruk_CTPrograms: table "Programs" and stored query "Select a program"
// ("POUs"); one row per program placed in the hierarchy of its resource,
// keyed by the program's POU key (given by the caller).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTPrograms : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTPrograms)
    explicit Ruk_CTPrograms(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Rewrites "[Order]" and "[RefFather]" of the program `row.m_RefPOUs`;
    // 0 when no row has that key.
    int PutPrograms(dao::Database* db, Ruk_CTPrograms& row);
    // Adds the three columns; 1 unless the database fails.
    int AddProgram(dao::Database* db, Ruk_CTPrograms& row);

#define RUK_CTPROGRAMS_COLUMNS(COLUMN)                                             \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                                           \
    COLUMN(Long, m_Order, "[Order]") /* execution order */                         \
    COLUMN(Long, m_RefFather, "[RefFather]") /* father program in the hierarchy */
    RUK_COLUMNS(RUK_CTPROGRAMS_COLUMNS, 1)
};
