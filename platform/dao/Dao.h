#pragma once
// The database layer of the project database: a small record-set API over
// SQLite in place of the DAO classes over the Jet engine.
//
// What it keeps of the Jet behaviour the callers rely on:
// - text columns compare case-blind (the schema declares them COLLATE NOCASE);
// - booleans are integers, any non-zero value is true;
// - keys are INTEGER PRIMARY KEY AUTOINCREMENT: generated on insert, from 1;
// - bracketed identifiers ([Name]) work in SQL;
// - stored queries: named statements kept in the database (table
//   "__StoredQueries") and loaded from the SQL text shipped with the system;
//   their parameters are written :Name in SQL, with every character other
//   than a letter, a digit or '_' of the parameter's name replaced by '_'
//   ("Parameter direction" is :Parameter_direction);
// - library tables: once a library is registered with AttachLibrary, any SQL
//   may name its tables "<8 hex digits>_<Table>"; the library is attached on
//   demand (the least recently used one is detached when SQLite's limit of
//   attached databases is reached) and the names are TEMP views on its tables.
//
// Every failure throws dao::Exception with a readable description.
// A Recordset reads its whole result when it is opened, so deleting the
// current record while walking, and record sets nested inside the walk of
// another, are safe.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// ---------------------------------------------------------------------------
// Errors

class Exception : public std::runtime_error {
public:
    // `code` is SQLite's result code, or one of the codes below for failures
    // found by this layer.
    Exception(int code, const std::string& description);

    int Code() const { return code_; }
    const std::string& Description() const { return description_; }

    // Codes of this layer (beyond SQLite's own, which are below 256 for
    // primary codes and fit in 16 bits for extended ones).
    static constexpr int kNotFound = 3265;        // no such table, query or field
    static constexpr int kTooFewParameters = 3061;
    static constexpr int kNotUpdatable = 3027;    // no table behind the record set
    static constexpr int kNoCurrentRecord = 3021;
    static constexpr int kNotOpen = 3420;         // object not open
    static constexpr int kUpdateWithoutEdit = 3020;
    static constexpr int kAlreadyExists = 3204;
    static constexpr int kLibrary = 3044;         // library cannot be attached
    static constexpr int kRecordDeleted = 3167;   // the record to change or delete is gone
    static constexpr int kRecordChanged = 3197;   // a record found by its values changed since read

private:
    int code_;
    std::string description_;
};

// ---------------------------------------------------------------------------
// Values, parameters, field descriptions

// A field's value: null, an integer, a real or a text.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int32_t v) : v_(int64_t{v}) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(v_); }
    bool IsReal() const { return std::holds_alternative<double>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }

    // Conversions: null gives 0 or the empty text; a text converts as a
    // decimal number where it reads as one (0 otherwise); a real converts to
    // an integer by truncation; an integer outside 32 bits is clamped.
    int64_t AsInt64() const;
    int32_t AsLong() const;
    double AsDouble() const;
    std::string AsText() const;
    bool AsBool() const { return AsInt64() != 0; }

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

// A named parameter of a query (long or text). The name is the one the
// callers use ("Resources", "Target Name"); see ParameterToken.
struct Parameter {
    std::string name;
    Value value;
};
using Parameters = std::vector<Parameter>;

// The SQL token of a parameter name: ':' and the name with every character
// other than a letter, a digit or '_' replaced by '_'.
std::string ParameterToken(const std::string& name);

// An identifier (table, column, schema) in double quotes, inner quotes doubled.
std::string QuoteId(const std::string& id);

// Field types, numbered as DAO numbers them.
enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

struct FieldInfo {
    std::string name;     // name of the result column (as the source names it)
    FieldType type = FieldType::Text;
    int32_t size = 0;     // text length for text fields, bytes for numbers
    std::string table;    // table the column comes from ("" for an expression)
    std::string column;   // column name in that table
};

// ---------------------------------------------------------------------------
// Stored queries

struct StoredQuery {
    std::string name;                     // exact name, looked up case-blind
    std::vector<std::string> parameters;  // declared parameter names, in order
    std::string sql;                      // one SELECT (or other) statement
};

// Parses the text of one query file:
//     -- @query <exact query name>
//     -- @params <name1>, <name2>      (optional)
//     SELECT ... ;
// Other comment lines are kept in the SQL; the trailing ';' is dropped.
// Throws Exception on a malformed file (`origin` names it in the message).
std::vector<StoredQuery> ParseQueryFile(const std::string& text, const std::string& origin);

// The schema of the databases a program works with: the library that owns it
// installs it once (the project database library does so when it is
// loaded). A file is one .sql text: table scripts create tables, query files
// hold stored queries (see ParseQueryFile). Each list ends with a null name.
struct SchemaFile {
    const char* name;
    const char* data;
    size_t size;
};
// Two null lists remove the installed schema.
void InstallSchema(const SchemaFile* tableFiles, const SchemaFile* queryFiles);
// Whether a schema was installed in this process.
bool SchemaInstalled();

// The stored queries of the installed schema, sorted by name, case-blind;
// empty when none is installed.
const std::vector<StoredQuery>& BuiltinQueries();
// Problems found while reading the installed query files (a malformed file,
// a name defined in two files); the queries concerned are left out. Empty
// when all is well.
const std::vector<std::string>& BuiltinQueryErrors();

// The table scripts of the installed schema: one entry per table file
// (family name = file name without ".sql").
struct SchemaScript {
    std::string family;
    std::string sql;
};
const std::vector<SchemaScript>& BuiltinTableScripts();

// Name of the table in which every database keeps its stored queries.
inline constexpr const char* kStoredQueriesTable = "__StoredQueries";

// ---------------------------------------------------------------------------
// Database

class Database;

// Open flags.
enum OpenFlags : unsigned {
    kOpenDefault = 0,
    kOpenExclusive = 1,  // keep the file locked while open
    kOpenReadOnly = 2,
};

// Begin/commit or roll back a transaction for the life of a scope; without a
// Commit the destructor rolls back. Nests (savepoints).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    Database* db_;
    bool done_ = false;
};

// A run of reads in one read transaction for the life of a scope, so that
// SQLite takes the file's shared lock (and looks for a hot journal) once for
// the run instead of once for every statement. Begun only on an open
// connection outside any transaction; the run ends of itself before any
// statement that does not only read (a SELECT, or the reading of a table's
// columns), before a transaction begins, before
// a library is attached or detached and at Close, so that no write ever falls
// inside it. A scope that waits on another program must not hold one.
class ReadRun {
public:
    explicit ReadRun(Database* db);
    ~ReadRun();
    ReadRun(const ReadRun&) = delete;
    ReadRun& operator=(const ReadRun&) = delete;

private:
    Database* db_ = nullptr;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file (the name is looked up case-blind when
    // not found as given). Loads the stored queries: a writable database gets
    // its "__StoredQueries" table refreshed when it differs from the shipped
    // set; a read-only one uses the shipped set without writing.
    void Open(const std::string& path, unsigned flags = kOpenDefault);
    // Creates a new, empty database file (fails when the file exists) and
    // opens it; the stored queries are loaded into it.
    void Create(const std::string& path);
    // Closes the database. A connection that holds nothing of this session
    // (no transaction, no statement lent, no attached database, no TEMP
    // object, no setting changed by a PRAGMA) is kept idle, with its prepared
    // statements, for the next Open of the same file with the same flags
    // (exclusive opens are never kept). It is taken again only while the file
    // is the one it was (device, inode, size, change and modification times
    // in ns); SQLite checks the file's change counter and schema cookie at
    // every read besides. In rollback-journal mode an idle connection holds
    // no lock.
    void Close();
    // Closes the connections kept idle (all of them, or those of one file);
    // how many are kept (tests).
    static void CloseKeptConnections();
    static void CloseKeptConnections(const std::string& path);
    static size_t KeptConnectionCount();
    // A connection kept idle after Close (defined where it is kept).
    struct Kept;

    bool IsOpen() const { return db_ != nullptr; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsExclusive() const { return exclusive_; }
    const std::string& GetName() const { return path_; }

    // Runs one or more statements. Returns the number of rows the last one
    // changed.
    int32_t Execute(const std::string& sql, const Parameters& params = {});
    // Number of rows changed by the last Execute.
    int32_t GetRecordsAffected() const { return recordsAffected_; }
    // Key (rowid) of the last row inserted through this connection.
    int64_t LastInsertedKey() const;

    // Table or view of that name (case-blind); library names
    // "<8 hex>_<Table>" of registered libraries included.
    bool TableExists(const std::string& name);
    // Names of the tables of the database (not the internal ones).
    std::vector<std::string> TableNames();
    // The real name of the table of the main schema that `name` names
    // (case-blind), as this connection found it before under the schema it
    // reads now; "" when it is not known so (look it up). Known only inside
    // a transaction or a read run, where the schema the connection reads
    // is the one it holds: it was found under the same schema version.
    std::string KnownMainTable(const std::string& name);
    // `name` names the main table `realName`: known from now on under the
    // present schema version (inside a transaction or a read run).
    void NoteMainTable(const std::string& name, const std::string& realName);

    // Transactions (nested calls use savepoints).
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return transDepth_; }
    // The read run of ReadRun: begun (true) only on an open connection in no
    // transaction and in no run; ended (committed) at once when open.
    bool BeginReadRun();
    void EndReadRun() noexcept;
    bool InReadRun() const { return readRun_; }

    // Stored queries of this database, looked up case-blind; null when none.
    const StoredQuery* FindQuery(const std::string& name) const;
    std::vector<std::string> QueryNames() const;
    // Replaces the stored queries of this database (written into
    // "__StoredQueries" unless read-only). Used on open; tests use it too.
    // Opening loads the installed schema's queries; in a process without an
    // installed schema it keeps those the file holds and writes nothing.
    void LoadQueries(const std::vector<StoredQuery>& queries);

    // Libraries. Registers the library database `path` under `reference`
    // ("%08x" of it prefixes its tables). Attached at once while SQLite's
    // limit of attached databases allows, else on demand. Throws when the
    // file does not exist or cannot be attached.
    void AttachLibrary(int32_t reference, const std::string& path);
    void DetachLibrary(int32_t reference);
    void DetachAllLibraries();
    bool IsLibraryRegistered(int32_t reference) const;
    // References of the libraries attached right now (most recently used
    // first); the others are registered but detached.
    std::vector<int32_t> AttachedLibraries() const;
    // The prefix of a library's tables: "%08x" and '_'.
    static std::string LibraryPrefix(int32_t reference);

    // Prepares a statement after attaching the libraries that `sql` names.
    // The caller finalises it. Throws on error.
    sqlite3_stmt* Prepare(const std::string& sql);
    // A prepared statement of `sql` lent from the connection's cache (prepared
    // on the first use, after attaching the libraries that `sql` names); hand
    // it back with Release, which resets it and clears its bindings. A
    // statement of the same text that is lent already gives a second one.
    // Throws on error.
    sqlite3_stmt* Acquire(const std::string& sql);
    void Release(sqlite3_stmt* stmt);
    // Statements kept idle in the cache (tests).
    size_t CachedStatementCount() const;
    // What a record set learns of the result of a statement lent by Acquire
    // (its fields and the table it writes), kept with the statement in the
    // cache. It is given back only while SQLite has not prepared the
    // statement again since it was learnt (which any change of a schema the
    // connection sees makes it do at the next step), and only to a record
    // set that opens the statement as the one that learnt it did.
    struct ResultShape {
        int reprepared = 0;  // the statement's count of preparations when learnt
        bool isTable = false;
        bool rowidColumn = false;
        std::string givenSchema, givenTable;  // the update table given before (tables)
        std::vector<FieldInfo> fields;
        // Shared with the record sets described by it, which only read them.
        std::shared_ptr<const std::vector<std::string>> fieldSchemas;
        std::shared_ptr<const std::unordered_map<std::string, int>> fieldIndex;
        std::string updSchema, updTable, updKeyColumn;
        int keyField = -1;
        int aliasField = -1;
    };
    // The shape kept with a lent statement, or null (none, or prepared
    // again since). Call it after the statement's first step.
    const ResultShape* KeptShape(sqlite3_stmt* stmt) const;
    // Keeps `shape` with a lent statement (nothing for one not lent).
    void KeepShape(sqlite3_stmt* stmt, ResultShape shape);
    // The column that is the rowid of a table (its one INTEGER PRIMARY KEY),
    // or "". Kept until a statement of this connection may have changed a
    // schema (CREATE, DROP, ALTER, ATTACH, DETACH, a rollback).
    std::string RowidAlias(const std::string& schema, const std::string& table);
    // Binds `params` by name to a prepared statement. A parameter that the
    // statement uses and `params` lacks throws "Too few parameters";
    // parameters the statement does not use are ignored.
    void Bind(sqlite3_stmt* stmt, const Parameters& params);
    // Attaches the registered libraries that `sql` names (done by Prepare).
    void EnsureLibrariesFor(const std::string& sql);

    sqlite3* Handle() const { return db_; }
    // Throws Exception with SQLite's current error message.
    [[noreturn]] void ThrowLastError(const std::string& context = "") const;

private:
    struct Library {
        std::string path;
        std::string schema;  // attached schema name, "lib_" and the hex
        bool attached = false;
        std::vector<std::string> views;
    };

    void OpenFile(const std::string& path, unsigned flags, bool create);
    // Takes the kept connection of `path` and `flags` when its file is still
    // the same; false when there is none.
    bool TakeKept(const std::string& path, unsigned flags);
    // Hands the connection to the kept ones; false when it must be closed.
    bool KeepIdle();
    void RefreshStoredQueries();
    void ReadStoredQueries();
    void AttachNow(int32_t reference, Library& lib);
    void DetachNow(int32_t reference, Library& lib);
    void Touch(int32_t reference);
    int AttachLimit() const;

    // Prepares the first statement of a text to keep; `tail` gets what
    // follows it.
    sqlite3_stmt* PrepareToKeep(const char* text, size_t size, const char** tail);
    void FinalizeCachedStatements();
    // Forgets what was learnt of the schema when `sql` may change it.
    void NoteStatementRun(const char* sql);
    // Marks the connection not to be kept when `sql` changes one of its
    // settings.
    void NoteSettingChange(const char* sql);

    sqlite3* db_ = nullptr;
    // Idle prepared statements by SQL text, and the text of each lent one;
    // past the limit the texts handed back least recently go first.
    struct IdleStatement {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const ResultShape> shape;
    };
    struct Idle {
        std::vector<IdleStatement> stmts;
        std::list<std::string>::iterator use;
    };
    struct Lent {
        std::string sql;
        std::shared_ptr<const ResultShape> shape;
    };
    void DropIdle(std::unordered_map<std::string, Idle>::iterator it);
    std::unordered_map<std::string, Idle> idle_;
    std::list<std::string> idleUse_;  // most recently handed back first
    std::unordered_map<sqlite3_stmt*, Lent> lent_;
    size_t idleCount_ = 0;
    std::unordered_map<std::string, std::string> rowidAliases_;  // "schema.table", lower case
    // The main tables found by KnownMainTable's callers (lower-case name to
    // real name) and the schema version they were found under.
    std::unordered_map<std::string, std::string> mainTables_;
    int64_t mainTablesVersion_ = -1;
    // Whether mainTables_ holds for the schema read now (inside a
    // transaction or a read run only); emptied when it does not.
    bool MainTablesHold();
    std::string path_;
    // Device and inode of the file as opened (see KeepIdle).
    uint64_t fileDevice_ = 0;
    uint64_t fileInode_ = 0;
    // False once a statement changed a setting of the connection itself (a
    // PRAGMA other than those that only read or change the file): it is not
    // kept then.
    bool keepable_ = false;
    bool readOnly_ = false;
    bool exclusive_ = false;
    int32_t recordsAffected_ = 0;
    int transDepth_ = 0;
    bool readRun_ = false;  // in a read transaction of BeginReadRun
    // Ends the read run before `sql` unless it only reads.
    void EndReadRunBefore(std::string_view sql) noexcept;
    std::map<std::string, StoredQuery> queries_;  // key: lower-case name
    std::map<int32_t, Library> libraries_;
    std::list<int32_t> lru_;  // attached libraries, most recent first
};

// A statement lent by Database::Acquire for the life of a scope.
class CachedStatement {
public:
    CachedStatement(Database& db, const std::string& sql);
    ~CachedStatement();
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    Database& db_;
    sqlite3_stmt* stmt_;
};

// ---------------------------------------------------------------------------
// Query definitions

// A stored query opened by name, or a temporary one made from SQL text (the
// per-library queries are built that way). Belongs to whoever made it.
class QueryDef {
public:
    explicit QueryDef(Database* db = nullptr);
    // Opens the stored query `name`; throws kNotFound when there is none.
    void Open(const std::string& name);
    // Makes a temporary query from SQL text (checked by preparing it).
    void Create(const std::string& sql);
    void Close();
    bool IsOpen() const { return open_; }

    Database* GetDatabase() const { return db_; }
    const std::string& GetName() const { return name_; }  // "" for a temporary query
    const std::string& GetSQL() const { return sql_; }
    // Parameter names that the SQL uses (tokens without ':'), in order.
    std::vector<std::string> GetParameterNames() const;

private:
    Database* db_;
    bool open_ = false;
    std::string name_;
    std::string sql_;
};

// ---------------------------------------------------------------------------
// Record sets

class Recordset {
public:
    explicit Recordset(Database* db = nullptr);
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Database* GetDatabase() const { return db_; }
    void SetDatabase(Database* db) { db_ = db; }

    // Opens a table (or a library table "<8 hex>_<Table>"), a stored query,
    // or a query definition. `filter` is an SQL condition (it may use the
    // named parameters), `sort` an ORDER BY list; both may be empty. The
    // whole result is read here. Throws on error (no such table or query,
    // missing parameter, SQL error).
    void OpenTable(const std::string& table, const std::string& filter = "",
                   const std::string& sort = "", const Parameters& params = {});
    void OpenQuery(const std::string& storedQuery, const Parameters& params = {},
                   const std::string& filter = "", const std::string& sort = "");
    void OpenQueryDef(const QueryDef& def, const Parameters& params = {},
                      const std::string& filter = "", const std::string& sort = "");
    // Reads the result again with the same source and parameters.
    void Requery();
    void Close();
    bool IsOpen() const { return open_; }

    // Position. The record set starts on its first record (EOF when empty).
    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveNext();
    void MovePrev();
    void MoveLast();
    int32_t GetRecordCount() const;

    // Fields of the result, in the source's order.
    int GetFieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& GetFieldInfo(int index) const;
    // Index of a field by name, case-blind; "[Name]" is taken as "Name".
    // -1 when there is none.
    int FindField(const std::string& name) const;

    // Values of the current record. A name that is no field throws kNotFound;
    // no current record throws kNoCurrentRecord.
    const Value& GetFieldValue(int index) const;
    const Value& GetFieldValue(const std::string& name) const;
    bool IsFieldNull(int index) const { return GetFieldValue(index).IsNull(); }
    bool IsFieldNull(const std::string& name) const { return GetFieldValue(name).IsNull(); }

    // Editing. AddNew or Edit, then SetFieldValue for what changes, then
    // Update, which writes the record and returns its key (for an added
    // record the key the database generated; a zero or null key column is
    // left to the database). The record set's table is the table itself, or
    // for a query the table of the first field that is its table's INTEGER
    // PRIMARY KEY, else the one table all fields come from. In that last
    // case a query that reads the table directly is read with the table's
    // rowid as a hidden column, so its rows are found again by rowid; other
    // queries (a view, DISTINCT, a compound) find their rows by the values
    // read. Only the columns of that table are written. An Update of an
    // edited record, or a Delete, that finds no row to change throws:
    // kRecordDeleted when the row (found by rowid or key) is gone,
    // kRecordChanged when a row found by its values no longer holds them.
    // CancelUpdate drops the edit.
    bool CanUpdate() const;
    void AddNew();
    void Edit();
    void SetFieldValue(int index, const Value& value);
    void SetFieldValue(const std::string& name, const Value& value);
    int64_t Update();
    void CancelUpdate();
    // 0 none, 1 Edit, 2 AddNew.
    int GetEditMode() const { return editMode_; }
    // Deletes the current record from its table; the position stays on it
    // (reading it then throws) until the next move. Record sets that must
    // act on each deleted record override it and call this one.
    virtual void Delete();
    bool IsDeleted() const;
    // Key of the record last added or changed by Update (0 when none), and a
    // move to that record: an added record is read back and appended.
    int64_t GetLastModifiedKey() const { return lastModifiedKey_; }
    void MoveToLastModified();
    // One column of the record last added or changed by Update ("": its
    // key), read again from where it is stored; throws kNoCurrentRecord
    // when the record is no longer there. A record set of a table reads
    // that column alone, another one moves to the record.
    Value ReadLastModified(const std::string& column);

    // The table behind the record set for writes ("" when not updatable).
    const std::string& GetUpdateTable() const { return updTable_; }

private:
    struct Row {
        std::vector<Value> values;
        int64_t key = 0;  // rowid or key of the update table
        bool deleted = false;
    };

    // Opens `sql`. For a query, `rowidSql` is the same source with the
    // rowid of its table as a hidden first column ("" when it cannot be
    // built); it is used when the rows would otherwise be found by values.
    void OpenSql(const std::string& sql, const Parameters& params, bool isTable,
                 const std::string& rowidSql = "");
    // Runs `sql` with `params` and appends its rows; `describe` reads the
    // field descriptions from it again.
    void ReadRows(const std::string& sql, const Parameters& params, std::vector<Row>& into,
                  bool describe = false);
    // First step of a bound statement (SQLITE_ROW or SQLITE_DONE; throws on
    // an error). Its columns are known only after it.
    int StepFirst(sqlite3_stmt* stmt);
    // Appends the rows of a statement whose first step gave `rc`.
    void Fetch(sqlite3_stmt* stmt, std::vector<Row>& into, int rc);
    // Field descriptions and the update table from a prepared statement,
    // as kept with a cached statement or read from it (DescribeColumns).
    void DescribeFields(sqlite3_stmt* stmt);
    void DescribeColumns(sqlite3_stmt* stmt);
    void DescribeUpdateTable();
    // Expressions have no declared type: the first value read settles it.
    void SettleExpressionTypes(const std::vector<Row>& rows);
    // True when the first column of `stmt` is the rowid of the update table.
    bool IsUpdateTableRowid(sqlite3_stmt* stmt, int expectedColumns);
    // Throws kRecordDeleted or kRecordChanged when a write changed no row.
    void RequireRowChanged(int32_t changed) const;
    void RequireOpen() const;
    Row& CurrentRow();
    const Row& CurrentRow() const;
    int FieldIndexOrThrow(const std::string& name) const;
    bool IsWritableField(int index) const;
    // WHERE condition that finds `row` in the update table (adds its values).
    std::string RowLocator(const Row& row, Parameters& params) const;
    void SkipDeletedForward();

    Database* db_;
    bool open_ = false;
    std::string sql_;
    Parameters params_;
    bool isTable_ = false;      // a table read with its rowid
    bool rowidColumn_ = false;  // the first column of the statement is the rowid (hidden)
    std::vector<FieldInfo> fields_;
    // The first field of each name in lower case.
    // Both shared with the description the connection keeps, read only.
    std::shared_ptr<const std::unordered_map<std::string, int>> fieldIndex_;
    std::shared_ptr<const std::vector<std::string>> fieldSchemas_;  // schema of each field's origin table
    const std::string& SchemaOf(size_t field) const;
    std::vector<Row> rows_;
    int64_t pos_ = 0;
    // Writes.
    std::string updSchema_;  // schema of the update table ("main", "lib_...")
    std::string updTable_;
    std::string updKeyColumn_;  // "_rowid_" for table sources
    int keyField_ = -1;         // field holding the key, -1 for rowid
    int aliasField_ = -1;       // field that is the table's INTEGER PRIMARY KEY
    int editMode_ = 0;
    std::vector<Value> editValues_;
    std::vector<bool> editDirty_;
    int64_t lastModifiedKey_ = 0;
    bool lastModifiedWasAdd_ = false;
};

// Copies the database file `fromPath` into the database file `toPath`
// (replaced) through SQLite's online backup: a consistent copy read through
// a connection, never the bytes of a file another connection may be
// writing. "" on success, else why not.
std::string CopyDatabaseFile(const std::string& fromPath, const std::string& toPath);
// The same from a connection that is open (schema "main").
std::string BackupConnectionInto(sqlite3* from, const std::string& toPath);

}  // namespace dao
