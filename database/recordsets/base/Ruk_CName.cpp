/*
 * Each record read becomes a new row holding the name, handed to the caller's result list.
 */
#include "database/recordsets/base/Ruk_CName.h"

Ruk_CName::Ruk_CName(dao::Database* db) : Ruk_CGrid(db) { requiresResultList_ = true; }

void Ruk_CName::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CName>();
    row->m_strName = m_strName;
    qp.m_pResultList->AddTail(std::move(row));
}

