#pragma once
// Helpers shared by the server's sources (Ruk_Ds*.cpp): reads, writes and
// named deletes through the record sets, transactions, names. Not part of
// the library's interface.
#include <cstdint>
#include <string>
#include <type_traits>

#include <sqlite3.h>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "platform/text/Text.h"

class Ruk_CFbParam;
class Ruk_CQParameterOfFFB;

namespace ruk_ds {

// A record set of class T on the server's database, with the server.
template <class T>
T MakeRecordset(Ruk_CDataServer& ds) {
    if constexpr (std::is_constructible_v<T, dao::Database*, Ruk_IDataServerServices*>)
        return T(ds.GetDatabase(), &ds);
    else
        return T(ds.GetDatabase());
}

// Reads a whole table or a stored query without parameter into `list`
// (rows of class T). 0 when no database is open or the read fails (the
// record set has shown why).
template <class T>
int Read(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& source, uint8_t kind) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, source, kind);
}

// Reads a stored query with one long parameter.
template <class T>
int ReadQuery(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& query,
              const std::string& parameter, int32_t value) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, value, parameter, query, RUK_SOURCE_QUERY);
}

// Reads a stored query with two long parameters.
template <class T>
int ReadQuery2(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& query,
               const std::string& parameter1, int32_t value1, const std::string& parameter2,
               int32_t value2) {
    if (!ds._IsOpen()) return 0;
    T rs = MakeRecordset<T>(ds);
    return rs.GetInfoFromSource(&list, value1, parameter1, value2, parameter2, query,
                                RUK_SOURCE_QUERY);
}

// The server's project database when it is open, else null (the
// connection may hold only library databases).
inline dao::Database* OpenDatabase(Ruk_CDataServer& ds) {
    return ds._IsOpen() ? ds.GetDatabase() : nullptr;
}

// Reads a stored query (or table) with one long parameter into rows of T;
// 0 when no project database is open.
template <class T>
int ReadOne(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& source,
            const std::string& parameter, int32_t value, uint8_t kind = RUK_SOURCE_QUERY) {
    dao::Database* db = OpenDatabase(ds);
    if (!db) return 0;
    T rs(db, &ds);
    return rs.GetInfoFromSource(&list, value, parameter, source, kind);
}

// Reads a stored query (or table) without parameter into rows of T; 0
// when no project database is open.
template <class T>
int ReadAll(Ruk_CDataServer& ds, Ruk_CObList& list, const std::string& source,
            uint8_t kind = RUK_SOURCE_QUERY) {
    dao::Database* db = OpenDatabase(ds);
    if (!db) return 0;
    T rs(db, &ds);
    return rs.GetInfoFromSource(&list, source, kind);
}

// A column's value as the record sets hold it: an integer, a real, a text
// or null, as the database stored it.
inline dao::Value StoredColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: return dao::Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT: return dao::Value(sqlite3_column_double(statement, column));
        case SQLITE_NULL: return dao::Value();
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return dao::Value(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column))));
        }
    }
}

// StoredColumnValue(statement, column).AsLong() and .AsText(), without
// building the value where the column holds the kind asked for.
inline int32_t StoredColumnLong(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        return dao::Value(static_cast<int64_t>(sqlite3_column_int64(statement, column))).AsLong();
    return StoredColumnValue(statement, column).AsLong();
}
inline std::string StoredColumnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    return StoredColumnValue(statement, column).AsText();
}

// StoredColumnValue, StoredColumnLong and StoredColumnText of a column's
// value taken by sqlite3_column_value, for a reader that holds the
// connection's mutex (see sqlite3_column_value).
inline dao::Value StoredValue(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: return dao::Value(static_cast<int64_t>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT: return dao::Value(sqlite3_value_double(value));
        case SQLITE_NULL: return dao::Value();
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return dao::Value(std::string(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value))));
        }
    }
}
inline int32_t StoredValueLong(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return dao::Value(static_cast<int64_t>(sqlite3_value_int64(value))).AsLong();
    return StoredValue(value).AsLong();
}
inline std::string StoredValueText(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
    }
    return StoredValue(value).AsText();
}

// The rows of the stored query `query` with its one long parameter, read
// straight from its statement (prepared once per connection): the same rows
// in the same order as a record set of the query reads, each of `columns`
// (by name, case-blind) handed to `take` as the record set would convert
// it. False when the query cannot be read (rows taken before a failing step
// are the caller's to drop); the caller then reads it through its record
// set, which shows why.
template <size_t N, class Take>
bool ReadQueryColumns(Ruk_CDataServer& ds, const char* query, const char* parameter, int32_t value,
                      const char* const (&columns)[N], Take take) {
    dao::Database* db = OpenDatabase(ds);
    const dao::StoredQuery* stored = db ? db->FindQuery(query) : nullptr;
    if (!stored) return false;
    try {
        dao::CachedStatement statement(*db, stored->sql);
        db->Bind(statement.get(), {{parameter, dao::Value(value)}});
        int at[N];
        for (size_t i = 0; i < N; ++i) {
            at[i] = -1;
            for (int c = 0; c < sqlite3_column_count(statement.get()) && at[i] < 0; ++c)
                if (plat::text::EqualsNoCase(sqlite3_column_name(statement.get(), c), columns[i])) at[i] = c;
            if (at[i] < 0) return false;
        }
        dao::Value values[N];
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (size_t i = 0; i < N; ++i) values[i] = StoredColumnValue(statement.get(), at[i]);
            take(values);
        }
        return step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        return false;
    }
}

// A query parameter that carries only the database (the named deletes take
// their source and parameters themselves).
inline Ruk_CQueryParameter OnDatabase(dao::Database* db) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    return qp;
}

// Marks the whole project for the next build.
inline void MarkProject(Ruk_CDataServer& ds) {
    Ruk_CDataServerInternal(ds)._ManageIncCompile(2, "", "", "");
}

// Ends a transaction: commits on success (a non-zero `result`), otherwise
// rolls back. A commit that fails turns the result to 0.
inline int EndTransaction(dao::Transaction& tx, int result) {
    try {
        if (result)
            tx.Commit();
        else
            tx.Rollback();
    } catch (const dao::Exception&) {
        return 0;
    }
    return result;
}

// The name of a server operation as its messages show it.
inline std::string Qualified(const char* operation) {
    return std::string("Ruk_CDataServer::") + operation;
}

// One row written through its record set's own write operation (`write`,
// a member of T taking the database and the row); on failure the message
// `messageId` names the operation, on success the project is marked (when
// `markProject`).
template <class T, class Write>
int WriteOne(Ruk_CDataServer& ds, T& row, Write write, int32_t messageId, const char* operation,
             bool markProject = true) {
    dao::Database* db = OpenDatabase(ds);
    if (!db) return 0;
    T rs(db, &ds);
    if (!(rs.*write)(db, row)) {
        Ruk_CDataServerInternal(ds)._ShowStringMessage(messageId, {Qualified(operation)});
        return 0;
    }
    if (markProject) MarkProject(ds);
    return 1;
}

// The parameter row as the parameter writer takes it (every column, its
// key included).
void ToFbParam(const Ruk_CQParameterOfFFB& row, Ruk_CFbParam& parameter);

// The name rules of a list of types (Ruk_CTDefinitionType rows): 85 an
// empty name, 106 a structure name holding a dot, 86 a name met twice
// (within one library when `perLibrary`, else anywhere in the list), with
// the offending name in `name`; 0 when they all hold.
int32_t CheckTypeNames(const Ruk_CObList& types, std::string& name, bool perLibrary);

// Names compared without regard to case. Names are texts of the database,
// in its one code page (platform/codepage/CodePage.h, Windows-1252): each
// byte is a letter, and the page's small letters (ASCII, the Latin-1 ones,
// š œ ž ÿ) equal their capitals. A UTF-8 sequence is not one letter here.
bool NamesEqualNoCase(const std::string& a, const std::string& b);
// A key of the name that two names share exactly when NamesEqualNoCase
// holds for them (for look-ups in sets; not a text to show).
std::string NameKeyNoCase(const std::string& name);
// The name in upper case (same letters as NamesEqualNoCase).
std::string NameToUpper(const std::string& name);

// Deletes the records of `query` selected by one long parameter through a
// record set of class T (its cascade included); the record-set layer's
// result.
template <class T>
int DeleteThrough(Ruk_CDataServer& ds, int32_t value, const char* parameter, const char* query,
                  int keepMainRecord) {
    T rs = MakeRecordset<T>(ds);
    return rs.DeleteInfoFromSource(value, parameter, query, RUK_SOURCE_QUERY, keepMainRecord);
}

// Tells whether anything read from the project database may have changed
// since: the state of the connection is its total changes (every write
// made through it), its data_version (every commit made through another
// connection, by this program or another one) and the schema version.
// What was read while the state holds is still what the database holds.
// The two statements are prepared once on the connection; the probe must
// go before the connection closes.
class DatabaseProbe {
public:
    struct State {
        sqlite3* connection = nullptr;
        int64_t changes = -1;
        int64_t dataVersion = -1;
        int64_t schemaVersion = -1;
        bool operator==(const State&) const = default;
    };

    DatabaseProbe() = default;
    DatabaseProbe(const DatabaseProbe&) = delete;
    DatabaseProbe& operator=(const DatabaseProbe&) = delete;
    ~DatabaseProbe() { Finalize(); }

    // The state of the database now (throws dao::Exception when it cannot
    // be told).
    State Now(dao::Database& db);
    // Whether what is read now may be kept for later: not inside a
    // transaction, whose rollback takes back what it wrote without any
    // count telling.
    static bool MayKeep(dao::Database& db);

private:
    void Finalize();
    sqlite3_stmt* dataVersion_ = nullptr;
    sqlite3_stmt* schemaVersion_ = nullptr;
};

}  // namespace ruk_ds
