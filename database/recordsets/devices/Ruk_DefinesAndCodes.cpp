#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"

#include "database/recordsets/base/Ruk_RowWrite.h"

using ruk_row::AppendCopy;

// --- Ruk_DefineColumns, Ruk_CTDefines ------------------------------------------------------

void Ruk_DefineColumns::ExchangeDefineColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_DEFINECOLUMNS_COLUMNS);
}

void Ruk_CTDefines::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeDefineColumns(fx);
    BindParameters(fx, 1);
}

int Ruk_CTDefines::AddOrPutDefinedWord(dao::Database* db, Ruk_CTDefines& row) {
    Ruk_CTDefines writer(db, m_pDataServer);
    return ruk_row::WriteBoundRow(writer, db, "Defines", ruk_row::KeyFilter("RefDefine", row.m_RefDefine),
                                  ruk_row::Mode::AddOrUpdate, row, &row.m_RefDefine, "RefDefine");
}

// --- Ruk_CTCode -----------------------------------------------------------------------

// --- Ruk_CTCodeForResource -----------------------------------------------------------

int Ruk_CTCodeForResource::AddCodeForResource(dao::Database* db, Ruk_CTCodeForResource& row) {
    Ruk_CTCodeForResource writer(db, m_pDataServer);
    return ruk_row::WriteBoundRow(writer, db, "Code for resource", "", ruk_row::Mode::AddOnly, row);
}

// --- Ruk_CTCodeForTarget ---------------------------------------------------------------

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

void Ruk_CQCodeForAllTargets::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendCopy(*this, qp); }

// --- Ruk_CQGetTypeCodeResource ------------------------------------------------------------

