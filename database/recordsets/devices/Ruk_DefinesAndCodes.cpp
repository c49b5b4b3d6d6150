#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"

#include "database/recordsets/base/Ruk_RowWrite.h"

using ruk_row::AppendCopy;

// --- Ruk_CTDefines ----------------------------------------------------------------------

Ruk_CTDefines::Ruk_CTDefines(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTDefines::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefDefine]", m_RefDefine);
    fx.Text("[Name]", m_Name);
    fx.Text("[Define]", m_Define);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Long("[Order]", m_Order);
    BindParameters(fx, 1);
}

void Ruk_CTDefines::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

int Ruk_CTDefines::AddOrPutDefinedWord(dao::Database* db, Ruk_CTDefines& row) {
    Ruk_CTDefines writer(db, m_pDataServer);
    return ruk_row::WriteBoundRow(writer, db, "Defines", ruk_row::KeyFilter("RefDefine", row.m_RefDefine),
                                  ruk_row::Mode::AddOrUpdate, row, &row.m_RefDefine, "RefDefine");
}

// --- Ruk_CTCode -----------------------------------------------------------------------

Ruk_CTCode::Ruk_CTCode(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTCode::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefTypeCode]", m_RefTypeCode);
    fx.Text("[Name]", m_Name);
    BindParameters(fx, 2);
}

void Ruk_CTCode::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

// --- Ruk_CTCodeForResource -----------------------------------------------------------

Ruk_CTCodeForResource::Ruk_CTCodeForResource(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTCodeForResource::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefTypeCode]", m_RefTypeCode);
    BindParameters(fx, 2);
}

void Ruk_CTCodeForResource::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

int Ruk_CTCodeForResource::AddCodeForResource(dao::Database* db, Ruk_CTCodeForResource& row) {
    Ruk_CTCodeForResource writer(db, m_pDataServer);
    return ruk_row::WriteBoundRow(writer, db, "Code for resource", "", ruk_row::Mode::AddOnly, row);
}

// --- Ruk_CTCodeForTarget ---------------------------------------------------------------

Ruk_CTCodeForTarget::Ruk_CTCodeForTarget(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTCodeForTarget::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Long("[RefTypeCode]", m_RefTypeCode);
    BindParameters(fx, 2);
}

void Ruk_CTCodeForTarget::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

int Ruk_CTCodeForTarget::AddCodeForTarget(dao::Database* db, Ruk_CTCodeForTarget& row) {
    Ruk_CTCodeForTarget writer(db, m_pDataServer);
    return ruk_row::WriteBoundRow(writer, db, "Code for target", "", ruk_row::Mode::AddOnly, row);
}

// --- Ruk_CQCodeForAllTargets ------------------------------------------------------------

Ruk_CQCodeForAllTargets::Ruk_CQCodeForAllTargets(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_nParams = 0;
}

void Ruk_CQCodeForAllTargets::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefTypeCode]", m_RefTypeCode);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefTarget]", m_RefTarget);
}

void Ruk_CQCodeForAllTargets::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

// --- Ruk_CQGetTypeCodeResource ------------------------------------------------------------

Ruk_CQGetTypeCodeResource::Ruk_CQGetTypeCodeResource(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CQGetTypeCodeResource::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefTypeCode]", m_RefTypeCode);
    fx.Text("[Name]", m_Name);
    BindParameters(fx, 1);
}

void Ruk_CQGetTypeCodeResource::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

