// The small tables around the POUs: programs, target POU lists, POU types,
// languages and reserved words.
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPOUType.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTReservedWords.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

// --- Ruk_CTPrograms -------------------------------------------------------------------

Ruk_CTPrograms::Ruk_CTPrograms(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    // Needed because WorkOnTheRecord uses the result list without a null test.
    requiresResultList_ = true;
}

void Ruk_CTPrograms::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTPrograms>();
    row->CopyMembersFrom(*this);
    // Ownership passes to the list, and row is empty afterwards.
    qp.m_pResultList->AddTail(std::move(row));
}

int Ruk_CTPrograms::PutPrograms(dao::Database* db, Ruk_CTPrograms& row) {
    // The POU's key selects the program row and is not rewritten. UpdateOnly means that a POU
    // without a program row does not get one here; AddProgram is for that.
    return ruk_row::WriteRow(*this, db,
                             {.table = "Programs",
                              .filter = ruk_row::KeyFilter("RefPOUs", row.m_RefPOUs),
                              .mode = ruk_row::Mode::UpdateOnly},
                             [&](dao::Recordset& rs, bool) {
                                 // Order and father are the two columns an update touches; other
                                 // members of row have no effect on the stored record.
                                 rs.SetFieldValue("[Order]", row.m_Order);
                                 rs.SetFieldValue("[RefFather]", row.m_RefFather);
                             })
        .result;
}

// No generated key is handed back, unlike in AddGroups: the caller fills in row.m_RefPOUs with the
// key of the POU beforehand.
int Ruk_CTPrograms::AddProgram(dao::Database* db, Ruk_CTPrograms& row) {
    // The stored record is read back (a row gone at once is an error), not
    // into the members: nothing reads them.
    return ruk_row::WriteRow(*this, db, {.table = "Programs", .mode = ruk_row::Mode::AddOnly, .strictReadBack = true},
                             [&](dao::Recordset& rs, bool) { ruk_row::WriteBoundColumns(rs, row); })
        .result;
}

// --- Ruk_CTTargetPOUList --------------------------------------------------------------

Ruk_CTTargetPOUList::Ruk_CTTargetPOUList(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTTargetPOUList::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTTargetPOUList>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

// A POU can be listed for several targets, so it is deleted with its list entry unless another
// target still lists it. If the list holds (7, 105), (8, 105) and (7, 102), removing (7, 105)
// keeps POU 105 because of target 8, while removing (7, 102) deletes POU 102.
void Ruk_CTTargetPOUList::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // A second record set runs the query, so that m_RefPOU and m_RefTarget of the current record
    // stay intact for the comparison below.
    Ruk_CTTargetPOUList others(qp.m_pDatabase, m_pDataServer);
    Ruk_CObList targets;
    if (!others.GetInfoFromSource(&targets, m_RefPOU, "POUs", "Get list of target for POU", RUK_SOURCE_QUERY)) {
        Ruk_Cascade::DeletePOUs(*this, m_RefPOU, qp, 0, keepMainRecord);
        // Without this return the flag below would stay false and the cascade would run a second
        // time.
        return;
    }
    bool offeredElsewhere = false;
    // The entry being removed may itself be in the result, so a row counts just when its target
    // differs from this one.
    for (auto* row : targets.OfType<Ruk_CTTargetPOUList>())
        if (row->m_RefPOU == m_RefPOU && row->m_RefTarget != m_RefTarget) offeredElsewhere = true;
    // The flag is all that is needed from the rows, so they are dropped before the cascade starts.
    targets.RemoveAll();
    if (!offeredElsewhere) Ruk_Cascade::DeletePOUs(*this, m_RefPOU, qp, 0, keepMainRecord);
}

int Ruk_CTTargetPOUList::AddTargetPOUList(dao::Database* db, Ruk_CTTargetPOUList& row) {
    // Here this object is passed as members, which AddProgram leaves out.
    return ruk_row::WriteRow(
               *this, db,
               {.table = "TargetPOUList", .mode = ruk_row::Mode::AddOnly, .members = this},
               [&](dao::Recordset& rs, bool) { ruk_row::WriteBoundColumns(rs, row); })
        .result;
}

// --- Ruk_CTPOUType --------------------------------------------------------------------

Ruk_CTPOUType::Ruk_CTPOUType(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTPOUType::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTPOUType>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

// --- Ruk_CTLanguage -------------------------------------------------------------------

Ruk_CTLanguage::Ruk_CTLanguage(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTLanguage::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTLanguage>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

// --- Ruk_CTReservedWords --------------------------------------------------------------

Ruk_CTReservedWords::Ruk_CTReservedWords(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
}

// The look-up below needs to know whether a row exists, not its contents, so nothing is collected.
// That is also why the constructor does not ask for a result list.
void Ruk_CTReservedWords::WorkOnTheRecord(Ruk_CQueryParameter&) {}

// Returns 1 when the name is in the table and 0 when it is not. A database error also gives 0,
// after its message has been shown, so 0 alone does not prove that the name is free.
int Ruk_CTReservedWords::IsReservedWord(const std::string& name) {
    try {
        // Thrown inside the try so that a missing or closed database takes the same path as a
        // failed query: message, then 0.
        if (!m_pDatabase || !m_pDatabase->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        SetDatabase(m_pDatabase);
        // The name goes to the database as a bound value: any text, quotes
        // included, is compared as a whole.
        OpenTable("Reserved words", "[Name] = :Name", "", {{"Name", dao::Value(name)}});
        // Straight after opening, end of file means that no row matched. The answer is taken
        // before Close, while the record set still has a position.
        const int found = IsEOF() ? 0 : 1;
        Close();
        return found;
    } catch (const dao::Exception& e) {
        // Closing comes before the message, so the record set is not held open while the message
        // is shown.
        Close();
        ShowMessageDirect(e.Description());
        return 0;
    }
}
