/*
 * Collects the bounds of array variables into a result list and adds new ones; a read copies the
 * current record into a row owned by the list, while AddOrPutDimension writes the values of the
 * row passed in, not those of the record set itself.
 */
#include "database/recordsets/variables/Ruk_CTDimension.h"

#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"

Ruk_CTDimension::Ruk_CTDimension(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTDimension>();
    row->m_RefSymbols = m_RefSymbols;
    row->m_Start = m_Start;
    row->m_End = m_End;
    row->m_Order = m_Order;
    qp.m_pResultList->AddTail(std::move(row));
}

int Ruk_CTDimension::AddOrPutDimension(dao::Database* db, const Ruk_CTDimension& row) {
    return ruk_row::AddRecord(db, "Dimension",
                              {{"RefSymbols", row.m_RefSymbols},
                               {"Start", row.m_Start},
                               {"End", row.m_End},
                               {"Order", row.m_Order}});
}
