/*
 * Reads configurations into a result list, writes single rows of the table, and removes what
 * depends on a configuration when it is deleted. The writes go through the ruk_row helpers, with
 * this object as the working record set and the row argument as the source of the values. The
 * delete hook hands the key of the current record to the shared cascade functions.
 */
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

Ruk_CTConfiguration::Ruk_CTConfiguration(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_bKeepMainRecord = 1;
}

void Ruk_CTConfiguration::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTConfiguration>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTConfiguration::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // All three calls take the key from m_RefConfiguration, so this object must still hold the
    // configuration being deleted.
    Ruk_Cascade::DeleteResources(*this, m_RefConfiguration, qp, 1, keepMainRecord);
    Ruk_Cascade::DeleteNetworkForConfig(*this, m_RefConfiguration, qp, keepMainRecord);
    Ruk_Cascade::DeleteConnectionFromConfig(*this, m_RefConfiguration, qp, keepMainRecord);
}

int Ruk_CTConfiguration::PutConfiguration(dao::Database* db, Ruk_CTConfiguration& row) {
    // The row supplies both the key in the filter and the column values, so its key must be set
    // beforehand.
    return ruk_row::WriteBoundRow(*this, db, "Configurations",
                                  ruk_row::KeyFilter("RefConfiguration", row.m_RefConfiguration),
                                  ruk_row::Mode::UpdateOnly, row);
}

int Ruk_CTConfiguration::AddConfiguration(dao::Database* db, Ruk_CTConfiguration& row) {
    const int result =
        ruk_row::WriteRow(
            *this, db, {.table = "Configurations", .mode = ruk_row::Mode::AddOnly, .members = this},
            [&](dao::Recordset& rs, bool) {
                ruk_row::WriteBoundColumns(rs, row, "[RefConfiguration]");
            })
            .result;
    // Passing this object as .members makes the write read the stored record back into it, so
    // m_RefConfiguration is the generated key here. On failure the caller's row keeps its old key.
    if (result) row.m_RefConfiguration = m_RefConfiguration;
    return result;
}

int Ruk_CTConfiguration::UpdateVSCStatus(dao::Database* db, int32_t key, std::string status) {
    return ruk_row::WriteRow(
               *this, db,
               {.table = "Configurations",
                .filter = ruk_row::KeyFilter("RefConfiguration", key),
                .mode = ruk_row::Mode::UpdateOnly},
               [&](dao::Recordset& rs, bool) { rs.SetFieldValue("[VSCStatus]", status); })
        .result;
}
