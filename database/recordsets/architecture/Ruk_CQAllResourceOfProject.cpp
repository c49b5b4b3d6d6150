/*
 * Turns each record of the query into a heap copy owned by the result list, so the rows outlive
 * the reader's move to the next record.
 */
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"

Ruk_CQAllResourceOfProject::Ruk_CQAllResourceOfProject(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CQAllResourceOfProject::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // Cleared before the copy below, which takes its values from these members.
    if (IsFieldNull("[LastModifDate]")) m_LastModifDate = 0;
    if (IsFieldNull("[RefTarget]")) m_RefTarget = 0;
    auto row = std::make_unique<Ruk_CQAllResourceOfProject>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

