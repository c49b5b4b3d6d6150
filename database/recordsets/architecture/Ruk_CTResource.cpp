/*
 * Writes, stamps and deletes rows of table "Resources". PutResource and AddResource store a whole
 * row through ruk_row::WriteRow and then replace its modification date with the current time,
 * while UpdateResourceModifDate stores a time chosen by the caller. Deletion clears what depends
 * on the resource step by step through Ruk_Cascade, then removes the rows that name it if the
 * resource row goes too. During such a run m_bDeletingResource is raised, and it gets its former
 * value back at the end.
 */
#include "database/recordsets/architecture/Ruk_CTResource.h"

#include <ctime>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {
// Seconds since 1 January 1970, narrowed to the 32 bits that "[LastModifDate]" is held in.
int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }
}  // namespace

Ruk_CTResource::Ruk_CTResource(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    // One half of the test in DeleteTheDependingRecord: the row stays only if this member and the
    // caller's keepMainRecord argument are both non-zero.
    m_bKeepMainRecord = 1;
}

void Ruk_CTResource::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // Set before the copy is made, so that the queued row carries 0 and not a value left in the
    // member.
    if (IsFieldNull("[LastModifDate]")) m_LastModifDate = 0;
    auto row = std::make_unique<Ruk_CTResource>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTResource::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Taken once, so that each step below works on the same key whatever happens to the member
    // meanwhile.
    const int32_t resource = m_RefResource;
    // With the member at its constructor value 1, an argument of 1 keeps the row and an argument
    // of 0 lets it go.
    const bool rowGoes = !(keepMainRecord != 0 && m_bKeepMainRecord != 0);
    // The variables of a resource that goes take their channels with them:
    // no implicit I/O variable is made for them in the resource being
    // deleted (it would outlive its resource).
    const int32_t deletingBefore = m_bDeletingResource;
    if (rowGoes) m_bDeletingResource = 1;

    Ruk_Cascade::DeletePOUs(*this, resource, qp, 1, keepMainRecord);
    // A data server can keep the links by answering 0. Without a server there is nobody to ask,
    // and they are deleted.
    if (m_pDataServer == nullptr || m_pDataServer->IsAllowedDeleteBindingsWithDependingData() != 0)
        Ruk_Cascade::DeleteResourceLinks(*this, resource, qp, 1, keepMainRecord);
    Ruk_Cascade::DeleteGroup(*this, resource, qp, 1, keepMainRecord);
    Ruk_Cascade::DeleteSymbolsFromResource(*this, resource, qp, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfResNetPara(*this, resource, qp, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfConnectParaForResource(*this, resource, qp, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfResPara(*this, resource, qp, keepMainRecord);
    Ruk_Cascade::DeleteCodeForResourceRecord(*this, resource, qp, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(*this, resource, qp, keepMainRecord);

    if (rowGoes) {
        // Rows that name the resource and would otherwise outlive it: its
        // build options, its network row, and the binding error rows in
        // which it is the consumer or the producer.
        dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
        // The helper record sets work on the database of the running query when it names one, and
        // otherwise on this object's own, so they act on the same data as the run.
        Ruk_CTResourceProperties properties(db, m_pDataServer);
        properties.DeleteInfoFromSource(resource, "Resources", "Get resource properties", RUK_SOURCE_QUERY,
                                        keepMainRecord);
        Ruk_CTResTGDNET network(db, m_pDataServer);
        network.DeleteInfoFromSource(resource, "Resources", "Get ResTGDNet for a resource", RUK_SOURCE_QUERY,
                                     keepMainRecord);
        Ruk_CBindingErrorSymbols errors(db, m_pDataServer);
        errors.DeleteInfoFromSource(resource, "Resources", "Get consummed binding error symbol", RUK_SOURCE_QUERY,
                                    keepMainRecord);
    }
    // Restores the saved value instead of writing 0, so a run started while the flag was already
    // up does not lower it for the outer one.
    m_bDeletingResource = deletingBefore;
}

int Ruk_CTResource::PutResource(dao::Database* db, Ruk_CTResource& row) {
    return ruk_row::WriteRow(*this, db,
                             {.table = "Resources",
                              .filter = ruk_row::KeyFilter("RefResource", row.m_RefResource),
                              .mode = ruk_row::Mode::UpdateOnly},
                             [&](dao::Recordset& rs, bool) {
                                 ruk_row::WriteBoundColumns(rs, row);
                                 // Must follow WriteBoundColumns, since the date is one of the
                                 // bound columns and the row's old value would otherwise win. The
                                 // new time goes into the record set; this callback does not put
                                 // it into `row`.
                                 rs.SetFieldValue("[LastModifDate]", Now());
                             })
        .result;
}

int Ruk_CTResource::AddResource(dao::Database* db, Ruk_CTResource& row) {
    // The new key is the one the database gave the row.
    const ruk_row::Outcome out =
        ruk_row::WriteRow(*this, db,
                          {.table = "Resources",
                           .mode = ruk_row::Mode::AddOnly,
                           .keyColumn = "RefResource",
                           .strictReadBack = true},
                          [&](dao::Recordset& rs, bool) {
                              // The key column is named here because the database supplies its
                              // value; the key in `row` is not meant for the new record.
                              ruk_row::WriteBoundColumns(rs, row, "[RefResource]");
                              rs.SetFieldValue("[LastModifDate]", Now());
                          });
    // On failure both the caller's row and this object keep the keys they had.
    if (out.result) row.m_RefResource = m_RefResource = out.key;
    return out.result;
}

int Ruk_CTResource::UpdateResourceModifDate(dao::Database* db, int32_t key, int32_t time) {
    // One statement: each change of a resource stamps it.
    try {
        // Thrown inside the try block, so a closed or null database takes the same way as a failed
        // statement: the error is shown and the result is 0.
        if (!db || !db->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        // The number of changed rows becomes 1 or 0; a key that matches no row gives 0 without an
        // error message.
        return db->Execute(
                   "UPDATE [Resources] SET [LastModifDate] = :Time WHERE [RefResource] = :Key",
                   {{"Time", dao::Value(time)}, {"Key", dao::Value(key)}}) > 0
                   ? 1
                   : 0;
    } catch (const std::exception& e) {
        ruk_row::ShowDaoError(e);
        return 0;
    }
}

// Leaves "[LastModifDate]" as it is, unlike PutResource: a status change does not stamp the
// resource.
int Ruk_CTResource::UpdateVSCStatus(dao::Database* db, int32_t key, std::string status) {
    return ruk_row::WriteRow(
               *this, db,
               {.table = "Resources",
                .filter = ruk_row::KeyFilter("RefResource", key),
                .mode = ruk_row::Mode::UpdateOnly},
               [&](dao::Recordset& rs, bool) { rs.SetFieldValue("[VSCStatus]", status); })
        .result;
}
