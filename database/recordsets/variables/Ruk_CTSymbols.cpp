/*
 * Reads, writes and deletes variables, and keeps an I/O channel attached to some variable when its
 * own is deleted. Single writes and the prepared insert share one column table and one value
 * function, while the device instance list sets its columns by name. In the cascade a wired
 * ordinary variable first gets an implicit successor; the channel row is moved to the successor's
 * key, and only then are leftover channel rows removed. Delete removes the row itself and tells
 * the data server afterwards.
 */
#include "database/recordsets/variables/Ruk_CTSymbols.h"

#include <array>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

// The 21 columns of a variable other than its key, in the order of
// SymbolColumnValues.
constexpr const char* kSymbolColumns[] = {
    "Name",          "RefVarInstance", "RefResourcePOU", "RefScope",   "SingleTextLine",   "Alias",
    "RefDefType",    "StringSize",     "RefAttribute",   "RefDirection", "RefGroup",       "Wiring",
    "UserAddress",   "IsRetain",       "InitialValue",   "Order",      "HasDimension",     "RefLibrary",
    "Hook",          "CRCInitValueType", "CRCInitValueDim"};
// Names and values are paired by index alone, so a new column must take the same place in
// kSymbolColumns and SymbolColumnValues. More values than names do not compile, but two swapped
// entries do, and would write to the wrong columns.
constexpr size_t kSymbolColumnCount = std::size(kSymbolColumns);

// The values of those columns for a variable.
std::array<dao::Value, kSymbolColumnCount> SymbolColumnValues(const Ruk_SymbolMembers& m) {
    // The two flags are reduced to 0 or 1, so a member holding -1 is stored as 1.
    return {dao::Value(m.m_Name),          dao::Value(m.m_RefVarInstance),
            dao::Value(m.m_RefResourcePOU), dao::Value(m.m_RefScope),
            dao::Value(m.m_SingleTextLine), dao::Value(m.m_Alias),
            dao::Value(m.m_RefDefType),     dao::Value(m.m_StringSize),
            dao::Value(m.m_RefAttribute),   dao::Value(m.m_RefDirection),
            dao::Value(m.m_RefGroup),       dao::Value(m.m_Wiring),
            dao::Value(m.m_UserAddress),    dao::Value(m.m_IsRetain != 0 ? 1 : 0),
            dao::Value(m.m_InitialValue),   dao::Value(m.m_Order),
            dao::Value(m.m_HasDimension != 0 ? 1 : 0), dao::Value(m.m_RefLibrary),
            dao::Value(m.m_Hook),           dao::Value(m.m_CRCInitValueType),
            dao::Value(m.m_CRCInitValueDim)};
}

// Copies the 21 columns of a variable other than its key into the record
// being written.
void PutSymbolColumns(dao::Recordset& rs, const Ruk_SymbolMembers& m) {
    const auto values = SymbolColumnValues(m);
    for (size_t i = 0; i < kSymbolColumnCount; ++i) rs.SetFieldValue(kSymbolColumns[i], values[i]);
}

// "INSERT INTO [Symbols] (...) VALUES (?1, ...)" over those columns.
std::string SymbolInsertSql() {
    // Gives "INSERT INTO [Symbols] ([Name], [RefVarInstance], ...) VALUES (?1, ?2, ..., ?21)". The
    // brackets are needed because Order is an SQL keyword.
    std::string columns, values;
    for (size_t i = 0; i < kSymbolColumnCount; ++i) {
        if (i != 0) {
            columns += ", ";
            values += ", ";
        }
        columns.append("[").append(kSymbolColumns[i]).append("]");
        // SQLite numbers parameters from 1, so column index 0 becomes ?1; Add uses the same offset
        // when it binds.
        values.append("?").append(std::to_string(i + 1));
    }
    return "INSERT INTO [Symbols] (" + columns + ") VALUES (" + values + ")";
}

// Binds `value` as parameter `index` the way the record sets' writes bind it.
int BindValue(sqlite3_stmt* stmt, int index, const dao::Value& value) {
    if (value.IsNull()) return sqlite3_bind_null(stmt, index);
    if (value.IsInteger()) return sqlite3_bind_int64(stmt, index, value.AsInt64());
    if (value.IsReal()) return sqlite3_bind_double(stmt, index, value.AsDouble());
    const std::string text = value.AsText();
    // SQLITE_TRANSIENT makes SQLite take its own copy: `text` is destroyed on return, before the
    // statement is stepped.
    return sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The resource of a POU through stored query "Select a POU"; false when the
// POU cannot be read.
bool ReadResourceOfPOU(dao::Database* db, Ruk_IDataServerServices* server, int32_t pou,
                       int32_t& resource) {
    Ruk_CTPOU reader(db, server);
    Ruk_CObList rows;
    // A failed read and a read without rows are separate cases: the first shows in the result, the
    // second as a null row below. Both return false and leave `resource` as the caller set it.
    if (reader.GetInfoFromSource(&rows, pou, "POUs", "Select a POU", RUK_SOURCE_QUERY) != 1)
        return false;
    const auto* row = rows.GetAt<Ruk_CTPOU>(0);
    if (row == nullptr) return false;
    resource = row->m_RefResource;
    return true;
}

}  // namespace

Ruk_CTSymbols::Ruk_CTSymbols(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    // Takes effect only together with a nonzero keepMainRecord argument: DeleteTheDependingRecord
    // treats the row as staying when both are set.
    m_bKeepMainRecord = 1;
}

// Binds the key and the columns that kSymbolColumns writes. A new column has to be added to both,
// or it is read but not written, or the reverse.
void Ruk_CTSymbols::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeLeadingSymbolColumns(fx);
    fx.Long("[Order]", m_Order);
    fx.Bool("[HasDimension]", m_HasDimension);
    fx.Long("[RefLibrary]", m_RefLibrary);
    fx.Long("[Hook]", m_Hook);
    fx.Long("[CRCInitValueType]", m_CRCInitValueType);
    fx.Long("[CRCInitValueDim]", m_CRCInitValueDim);
    BindParameters(fx, 3);
}

void Ruk_CTSymbols::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTSymbols>();
    row->CopySymbolMembers(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

int Ruk_CTSymbols::AddOrPutSymbols(dao::Database* db, Ruk_CTSymbols& row) {
    const ruk_row::Outcome out = ruk_row::WriteRecord(
        db, "Symbols", "RefSymbols", row.m_RefSymbols, ruk_row::Mode::AddOrUpdate,
        [&row](dao::Recordset& rs, bool) { PutSymbolColumns(rs, row); });
    // An updated record keeps the key it came with; only an added one gets its key from the
    // database.
    if (out.added) row.m_RefSymbols = out.key;
    return out.result;
}

int Ruk_CTSymbols::AddOrPutSymbolsWiring(dao::Database* db, Ruk_CTSymbols& row) {
    return AddOrPutSymbols(db, row);
}

int32_t Ruk_CTSymbols::GetMaxOrder(dao::Database* db, int32_t owner) {
    // A separate reader leaves this object's own cursor and members alone, which matters when the
    // call comes from the cascade of the current record.
    Ruk_CTSymbols reader(db, m_pDataServer);
    Ruk_CObList rows;
    if (reader.GetInfoFromSource(&rows, owner, "Resources", "Get max order in symbols",
                                 RUK_SOURCE_QUERY) != 1)
        return 1;
    auto* first = rows.GetAt<Ruk_CTSymbols>(0);
    // Relies on the query to put the largest order in the first row: with 7 there, the result is
    // 8.
    return first != nullptr ? first->m_Order + 1 : 1;
}

std::string Ruk_CTSymbols::MakeIOSymbolName(const std::string& wiring) {
    std::string name = "_IO_";
    // The test for empty is required, since substr(1) on an empty string throws; a wiring of one
    // character adds nothing to the prefix.
    if (!wiring.empty()) name += wiring.substr(1);
    const size_t first = name.find('.');
    if (first != std::string::npos) name[first] = '_';
    // Searches the text already changed above, so a single "." is not found again. "%QX0.1.2"
    // becomes "_IO_QX0_1_2"; with three or more, those in the middle stay.
    const size_t last = name.rfind('.');
    if (last != std::string::npos) name[last] = '_';
    return name;
}

int Ruk_CTSymbols::DeleteIOSymbolsOf(dao::Database* db, int32_t symbol, int keepMainRecord) {
    Ruk_CTIOSymbols channels(db, m_pDataServer);
    return channels.DeleteInfoFromSource(symbol, "Symbols", "Select an I/O symbol",
                                         RUK_SOURCE_QUERY, keepMainRecord);
}

int Ruk_CTSymbols::MoveIOSymbol(dao::Database* db, int32_t fromSymbol, int32_t toSymbol,
                                int keepMainRecord) {
    Ruk_CTIOSymbols reader(db, m_pDataServer);
    Ruk_CObList channels;
    if (reader.GetInfoFromSource(&channels, fromSymbol, "Symbols", "Select an I/O symbol",
                                 RUK_SOURCE_QUERY) != 1)
        return 0;
    auto* first = channels.GetAt<Ruk_CTIOSymbols>(0);
    if (first == nullptr) return 1;  // the variable had no channel: nothing to move
    // The row must name the new variable before the final delete, which selects by `fromSymbol`;
    // otherwise the channel would be deleted with the old variable's rows. Only the first channel
    // row is carried over.
    first->m_RefSymbols = toSymbol;
    Ruk_CTIOSymbols writer(db, m_pDataServer);
    // On a failed write the old rows are left in place, because the delete below is not reached.
    if (writer.AddOrPutIOSymbols(db, *first) != 1) return 0;
    return DeleteIOSymbolsOf(db, fromSymbol, keepMainRecord);
}

int32_t Ruk_CTSymbols::CreateNewIOSymbol(dao::Database* db, const std::string& wiring,
                                         int32_t resource, int32_t type, int32_t direction,
                                         int32_t deletedSymbol, int32_t library,
                                         int keepMainRecord) {
    Ruk_CTSymbols row;
    // Starts at 0, so a nonzero key after the write shows that the record was added and its key
    // read back.
    row.m_RefSymbols = 0;
    row.m_Name = MakeIOSymbolName(wiring);
    row.m_RefVarInstance = RUK_VAR_IMPLICIT_IO;
    row.m_RefResourcePOU = resource;
    row.m_RefScope = RUK_SCOPE_GLOBAL;
    row.m_RefDefType = type;
    // Direction 1 gives attribute 1; every other direction gives 3.
    row.m_RefAttribute = direction == 1 ? 1 : 3;
    row.m_RefDirection = direction;
    row.m_Wiring = wiring;
    row.m_Order = GetMaxOrder(db, resource);
    row.m_RefLibrary = library;
    // The move needs the new key, so the variable has to be in the table before its channel can be
    // handed over.
    if (AddOrPutSymbols(db, row) != 1 || row.m_RefSymbols == 0) return 0;
    if (MoveIOSymbol(db, deletedSymbol, row.m_RefSymbols, keepMainRecord) != 1) return 0;
    return row.m_RefSymbols;
}

int Ruk_CTSymbols::AddListOfSymbolsForADeviceInst(dao::Database* db, const Ruk_CTSymbols& model,
                                                  Ruk_CObList& channelItems) {
    if (db == nullptr) return 0;
    // Read once, before any row is added: the channel number supplies the offset. With a base of
    // 8, channels 0, 1 and 2 get orders 8, 9 and 10; reading it again per item would count the
    // rows just added.
    const int32_t baseOrder = GetMaxOrder(db, model.m_RefResourcePOU);
    // Declared outside the try block so that the handler can still cancel and close it.
    dao::Recordset rs(db);
    try {
        rs.OpenTable("Symbols");
        for (Ruk_CChannelItem* item : channelItems.OfType<Ruk_CChannelItem>()) {
            rs.AddNew();
            rs.SetFieldValue("Name", item->m_strName);
            rs.SetFieldValue("RefVarInstance", model.m_RefVarInstance);
            rs.SetFieldValue("RefResourcePOU", model.m_RefResourcePOU);
            rs.SetFieldValue("RefScope", model.m_RefScope);
            rs.SetFieldValue("SingleTextLine", model.m_SingleTextLine);
            rs.SetFieldValue("Alias", model.m_Alias);
            rs.SetFieldValue("RefDefType", model.m_RefDefType);
            rs.SetFieldValue("StringSize", model.m_StringSize);
            rs.SetFieldValue("RefAttribute", model.m_RefAttribute);
            rs.SetFieldValue("RefDirection", model.m_RefDirection);
            rs.SetFieldValue("RefGroup", model.m_RefGroup);
            rs.SetFieldValue("Wiring", item->m_strWiring);
            rs.SetFieldValue("UserAddress", model.m_UserAddress);
            rs.SetFieldValue("IsRetain", model.m_IsRetain != 0 ? 1 : 0);
            rs.SetFieldValue("InitialValue", model.m_InitialValue);
            rs.SetFieldValue("Order", baseOrder + item->m_lChannel);
            rs.SetFieldValue("HasDimension", model.m_HasDimension != 0 ? 1 : 0);
            rs.SetFieldValue("CRCInitValueType", model.m_CRCInitValueType);
            rs.SetFieldValue("CRCInitValueDim", model.m_CRCInitValueDim);
            // RefLibrary and Hook stay null.
            rs.Update();
            // The key exists only after Update, and must be read before the next AddNew moves on
            // to another record.
            item->m_lRefSymbols = ruk_row::ReadBackKey(rs, "RefSymbols");
            if (item->m_lRefSymbols == 0) {
                // Without the key the I/O rows of this channel could not be
                // made: the items after it get no variable and the caller is
                // told that the list is incomplete.
                rs.Close();
                // Variables added before this item stay in the table and their items keep their
                // keys; undoing them is left to the caller.
                return 0;
            }
        }
        rs.Close();
        return 1;
    } catch (const dao::Exception& e) {
        ruk_row::ShowDaoError(e);
        // Cleaning up can throw as well. That second error is swallowed, so the caller still gets
        // 0 and only the first error is shown.
        try {
            if (rs.IsOpen()) {
                if (rs.GetEditMode() != 0) rs.CancelUpdate();
                rs.Close();
            }
        } catch (const dao::Exception&) {
        }
        return 0;
    }
}

void Ruk_CTSymbols::Delete() {
    // Key and description are fetched first because the record can no longer be read once it is
    // deleted.
    const int32_t key = GetFieldValue("[RefSymbols]").AsLong();
    std::string description;
    if (m_pDataServer != nullptr) m_pDataServer->GetSymbolInfo(key, description);
    // The qualified call reaches the base operation; a plain Delete() would call this override
    // again without end. If it throws, the hook is not told of a deletion that did not happen.
    dao::Recordset::Delete();
    if (m_pDataServer != nullptr) m_pDataServer->CallHookChangeVar(1, key, description);
}

void Ruk_CTSymbols::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    // A variable whose resource goes with it hands its channel to no one.
    const int deletingResource =
        m_bDeletingResource != 0 || (m_pDataServer != nullptr && m_pDataServer->IsDeletingResource() != 0);
    // Without a data server there is no one to forbid it, so bindings are deleted.
    const int bindingsGo = m_pDataServer == nullptr || m_pDataServer->IsAllowedDeleteBindingsWithDependingData() != 0;
    // The row stays only when both values are nonzero; a keepMainRecord of 0 lets it go whatever
    // the member says.
    const bool rowGoes = !(keepMainRecord != 0 && m_bKeepMainRecord != 0);

    // A copy of the variable under the cursor, written back below when its
    // row stays.
    Ruk_CTSymbols current;
    current.CopySymbolMembers(*this);

    Ruk_CTDimension dimensions(db, m_pDataServer);
    dimensions.DeleteInfoFromSource(current.m_RefSymbols, "Symbols", "Get dimension from symbols",
                                    RUK_SOURCE_QUERY, keepMainRecord);

    // Only ordinary variables with a wiring get a successor. Deleting an implicit variable (kind
    // 4) must not create another one, or its channel could never be released.
    if (deletingResource == 0 && current.m_RefVarInstance == RUK_VAR_ORDINARY &&
        !current.m_Wiring.empty()) {
        // For a global variable m_RefResourcePOU already is the resource; for a local one it is a
        // POU, whose resource has to be looked up.
        int32_t resource = current.m_RefResourcePOU;
        bool ownerKnown = true;
        if (current.m_RefScope == RUK_SCOPE_LOCAL)
            ownerKnown = ReadResourceOfPOU(db, m_pDataServer, current.m_RefResourcePOU, resource);
        // A local variable whose POU cannot be read has no resource to put
        // the implicit variable in: its channel is then left as it is.
        if (ownerKnown) {
            // The result is not tested: the cascade goes on after a failure, and channel rows
            // still on the variable are deleted at the end if its row goes.
            CreateNewIOSymbol(db, current.m_Wiring, resource, current.m_RefDefType,
                              current.m_RefDirection, current.m_RefSymbols, current.m_RefLibrary,
                              keepMainRecord);
            // The opposite of rowGoes: the variable survives but has lost its channel, so its
            // wiring is cleared and the copy handed to the data server with its resource.
            if (m_pDataServer != nullptr && keepMainRecord != 0 && m_bKeepMainRecord != 0) {
                current.m_Wiring.clear();
                m_pDataServer->DsAddSymbols(current, resource);
                DeleteIOSymbolsOf(db, current.m_RefSymbols, keepMainRecord);
            }
        }
    }

    if (bindingsGo) Ruk_Cascade::DeleteExchangeDataFromSymbols(*this, current.m_RefSymbols, qp, keepMainRecord);
    Ruk_Cascade::DeleteBindingErrorSymbols(*this, current.m_RefSymbols, qp, keepMainRecord);
    // What is left of the variable's channel rows (an implicit variable, a
    // variable whose channel went to no one) goes with the variable.
    if (rowGoes) Ruk_Cascade::DeleteIOSymbols(*this, current.m_RefSymbols, qp, keepMainRecord);
}

Ruk_CSymbolInserter::Ruk_CSymbolInserter(dao::Database& db) : db_(db) {}

Ruk_CSymbolInserter::~Ruk_CSymbolInserter() = default;

int Ruk_CSymbolInserter::Add(Ruk_CTSymbols& row) {
    try {
        // Prepared at the first Add, inside the try block, so a failure to prepare is shown and
        // returns 0; statement_ then stays null and the next Add tries again.
        if (!statement_) statement_ = std::make_unique<dao::CachedStatement>(db_, SymbolInsertSql());
        sqlite3_stmt* stmt = statement_->get();
        // SQLite refuses to bind to a statement that has been stepped and not reset. Old bindings
        // need no clearing, since every parameter is bound again below.
        sqlite3_reset(stmt);
        const auto values = SymbolColumnValues(row);
        for (size_t i = 0; i < kSymbolColumnCount; ++i)
            if (BindValue(stmt, static_cast<int>(i + 1), values[i]) != SQLITE_OK)
                throw dao::Exception(sqlite3_errcode(db_.Handle()), sqlite3_errmsg(db_.Handle()));
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            // The error is captured before the reset, because later calls on the connection can
            // replace its code and message. The reset then keeps the failed statement from staying
            // active.
            const dao::Exception error(sqlite3_extended_errcode(db_.Handle()), sqlite3_errmsg(db_.Handle()));
            sqlite3_reset(stmt);
            throw error;
        }
        sqlite3_reset(stmt);
        // The last inserted key belongs to the connection, so it has to be read before anything
        // else inserts through db_.
        row.m_RefSymbols = static_cast<int32_t>(db_.LastInsertedKey());
        return 1;
    } catch (const std::exception& e) {
        ruk_row::ShowDaoError(e);
        return 0;
    }
}
