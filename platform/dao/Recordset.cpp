// Record sets: a source's rows read at open, walked in the source's order,
// edited, added and deleted through the table behind them.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/dao/ColumnReads.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace dao {

namespace {

// A statement lent by the connection's cache, handed back at the end of the
// scope.
struct Stmt {
    // The statement is acquired after construction, so `s` starts null and the destructor covers
    // each way out of the scope, exceptions from binding or stepping included. The destructor
    // releases whatever `s` holds at that moment, which is what lets OpenSql swap two of these.
    explicit Stmt(Database& db) : db(db) {}
    ~Stmt() { db.Release(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Database& db;
    sqlite3_stmt* s = nullptr;
};

// Takes off one matching pair only: "[Order Date]" becomes "Order Date", while "[abc" stays as it
// is. The length test keeps a lone "[" or quote from counting as both ends of a pair.
std::string StripBrackets(const std::string& name) {
    if (name.size() >= 2 && ((name.front() == '[' && name.back() == ']') ||
                             (name.front() == '"' && name.back() == '"')))
        return name.substr(1, name.size() - 2);
    return name;
}

// Type and size of a field from the declared type of its column.
bool TypeFromDecl(const char* decl, FieldInfo& f) {
    // On false, `f` is left untouched. Expressions have no declared type, and the caller then
    // marks the field for SettleExpressionTypes.
    if (!decl || !*decl) return false;
    std::string d = plat::text::ToUpperAscii(decl);
    int32_t size = -1;
    // The number after the parenthesis, so "VARCHAR(50)" gives 50. It stays -1 without a
    // parenthesis, and only the text branch below uses it.
    size_t open = d.find('(');
    if (open != std::string::npos) size = std::atoi(d.c_str() + open + 1);
    auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
    // The tests look for parts of the name, so their order decides: "TINYINT" and "INTEGER" both
    // end as Long through "INT". BIT and YESNO are compared whole.
    if (has("BOOL") || d == "BIT" || d == "YESNO") {
        f.type = FieldType::Boolean;
        f.size = 1;
    } else if (has("INT") || has("COUNTER")) {
        f.type = FieldType::Long;
        f.size = 4;
    } else if (has("CHAR") || has("TEXT") || has("CLOB") || has("MEMO")) {
        // "VARCHAR(50)" and "TEXT(50)" become Text of 50, a bare "VARCHAR" becomes Text of 255,
        // and a bare "TEXT" becomes Memo, whose size 0 means that no length is declared.
        if (size > 0) {
            f.type = FieldType::Text;
            f.size = size;
        } else if (has("CHAR")) {
            f.type = FieldType::Text;
            f.size = 255;
        } else {
            f.type = FieldType::Memo;
            f.size = 0;
        }
    } else if (has("DOUB") || has("REAL") || has("FLOAT8")) {
        // FLOAT8 has to be tested before the shorter "FLOA" of the next branch, which would make
        // it a Single.
        f.type = FieldType::Double;
        f.size = 8;
    } else if (has("FLOA") || has("SINGLE")) {
        f.type = FieldType::Single;
        f.size = 4;
    } else if (has("DATE") || has("TIME")) {
        f.type = FieldType::Date;
        f.size = 8;
    } else if (has("BLOB") || has("BINARY")) {
        f.type = FieldType::LongBinary;
        f.size = 0;
    } else {
        // Whatever matched nothing above, such as "DECIMAL(10,2)" or "NUMERIC", is taken as a
        // Double.
        f.type = FieldType::Double;
        f.size = 8;
    }
    return true;
}

// A column of the current row, read through one call of the statement: the
// caller holds the connection's mutex (see Fetch), which the value itself
// does not take.
Value ColumnValue(sqlite3_stmt* st, int i) {
    sqlite3_value* v = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return Value(static_cast<int64_t>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_NULL:
            return Value();
        default: {
            // The text is asked for before its length, because sqlite3_value_text may convert the
            // value and so change the byte count. Blobs come this way too. The length is passed
            // on, so zero bytes inside the value survive, and a null pointer is replaced because
            // std::string cannot be built from one.
            const unsigned char* t = sqlite3_value_text(v);
            int n = sqlite3_value_bytes(v);
            return Value(std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n)));
        }
    }
}

// Holds a connection's mutex for a scope (none when SQLite runs without).
class HeldConnection {
public:
    // SQLite's connection mutex is recursive, so the thread that holds it can go on calling
    // sqlite3_step within the scope. With a null mutex, enter and leave do nothing.
    explicit HeldConnection(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~HeldConnection() { sqlite3_mutex_leave(mutex_); }
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// Stops at `size`, the position that stands for the end of the rows, so the position never runs
// past it.
void Bump(int64_t& pos, int64_t size) {
    if (pos < size) ++pos;
}

// Name of the hidden rowid column of a query read with its table's rowid.
constexpr const char* kRowidColumn = "__dao_rowid";

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Position after the comment that starts at `i` of `sql`; `i` when none does.
size_t SkipComment(const std::string& sql, size_t i) {
    size_t end;
    if (sql.compare(i, 2, "--") == 0) {
        end = sql.find('\n', i);
    } else if (sql.compare(i, 2, "/*") == 0) {
        end = sql.find("*/", i + 2);
        if (end != std::string::npos) end += 2;
    } else {
        return i;
    }
    return end == std::string::npos ? sql.size() : end;
}

// Position after the quoted text or name ('..', "..", `..`, [..]) that
// starts at `i`; `i` when none does.
size_t SkipQuoted(const std::string& sql, size_t i) {
    // `i` may be the size of the text, as after a comment that ran to the end: indexing a
    // std::string there yields a zero character, which opens no quote.
    const char open = sql[i];
    if (open != '\'' && open != '"' && open != '`' && open != '[') return i;
    const char close = open == '[' ? ']' : open;
    // With 'it''s' the scan passes over the doubled quote and stops after the last one. A name in
    // square brackets has no such doubling and ends at the first "]". Unclosed text extends to the
    // end of the statement.
    for (size_t j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != close) continue;
        // A doubled quote stands for itself.
        if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return sql.size();
}

// Returns `i` itself when no word starts there, so callers get an empty word rather than an error,
// also at the end of the text.
size_t WordEnd(const std::string& sql, size_t i) {
    while (i < sql.size() && IsWordChar(sql[i])) ++i;
    return i;
}

// `sql` with the rowid of the table it reads as a first, hidden column: the
// select list of its first top-level SELECT (outside brackets, quotes,
// comments and parentheses) starts with "_rowid_". "" when there is no such
// SELECT or it is a SELECT DISTINCT (whose rows are not rows of a table).
// Sources that read more than one table make the result unusable; the
// caller checks the column SQLite reports before using it.
std::string WithRowidColumn(const std::string& sql) {
    // The depth keeps SELECTs inside parentheses out of the search: in "WITH x AS (SELECT 1)
    // SELECT a FROM t" the first one is met at depth 1 and passed, and the second, at depth 0,
    // gets the column.
    int depth = 0;
    for (size_t i = 0; i < sql.size();) {
        // Comments and quoted parts are passed before anything is counted, so a parenthesis or the
        // word SELECT within them has no effect. If either call moved the position, the loop
        // starts over, as another comment or quote may follow directly.
        const size_t skipped = SkipQuoted(sql, SkipComment(sql, i));
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (!IsWordChar(sql[i])) {
            depth += sql[i] == '(' ? 1 : sql[i] == ')' ? -1 : 0;
            ++i;
            continue;
        }
        // Words are compared whole and skipped whole, so a name such as "select_date" is not
        // mistaken for the keyword.
        size_t end = WordEnd(sql, i);
        if (depth == 0 && plat::text::EqualsNoCase(sql.substr(i, end - i), "SELECT")) {
            // The word after it, past blanks and comments.
            size_t next = end;
            while (next < sql.size()) {
                const size_t after = SkipComment(sql, next);
                if (after != next)
                    next = after;
                else if (std::isspace(static_cast<unsigned char>(sql[next])) != 0)
                    ++next;
                else
                    break;
            }
            // This word is empty when the list starts with a sign, as in "SELECT *", and then
            // neither test below applies.
            const std::string word = sql.substr(next, WordEnd(sql, next) - next);
            if (plat::text::EqualsNoCase(word, "DISTINCT")) return std::string();
            // ALL belongs in front of the select list, so the column goes after it: "SELECT ALL a
            // FROM t" becomes "SELECT ALL _rowid_ AS ..., a FROM t".
            if (plat::text::EqualsNoCase(word, "ALL")) end = next + word.size();
            return sql.substr(0, end) + " _rowid_ AS " + QuoteId(kRowidColumn) + "," + sql.substr(end);
        }
        i = end;
    }
    return std::string();
}

// A query with the filter and the sort of an open.
std::string FilteredQuery(const std::string& sql, const std::string& filter, const std::string& sort) {
    // Without filter or sort the text stays exactly as given, so no subquery is put around it.
    if (filter.empty() && sort.empty()) return sql;
    // The query becomes a subquery so that its own WHERE, GROUP BY or LIMIT applies first, and the
    // filter and sort can name its result columns. A hidden rowid column in the inner list passes
    // through "*" and is still the first column outside.
    std::string out = "SELECT * FROM (" + sql + ")";
    if (!filter.empty()) out += " WHERE (" + filter + ")";
    if (!sort.empty()) out += " ORDER BY " + sort;
    return out;
}

}  // namespace

Recordset::Recordset(Database* db) : db_(db) {}

Recordset::~Recordset() = default;

// Guards the methods that work on open rows; a closed record set is reported as kNotOpen instead
// of as a missing record.
void Recordset::RequireOpen() const {
    if (!open_) throw Exception(Exception::kNotOpen, "The record set is not open.");
}

// Builds the SELECT for a table or view and passes it to OpenSql. `filter` and `sort` go into the
// statement as SQL text, so only what `params` carries is bound as a value.
void Recordset::OpenTable(const std::string& table, const std::string& filter, const std::string& sort,
                          const Parameters& params) {
    if (!db_ || !db_->IsOpen()) throw Exception(Exception::kNotOpen, "database not open");
    const std::string name = StripBrackets(table);
    // A real table is read with its rowid; a view (a library table) is read
    // like a query. A table of the main schema found before under the same
    // schema is not looked for again.
    std::string schema = "main", realName = db_->KnownMainTable(name);
    // "main" holds only if the name was already known. Otherwise the schema is cleared and looked
    // up, and it stays empty when the name turns out to be a view.
    if (realName.empty()) {
        schema.clear();
        if (!db_->TableExists(name))
            throw Exception(Exception::kNotFound, "The table '" + name + "' does not exist.");
        Stmt st(*db_);
        // Both halves share the one bound parameter. The row gives the schema and the name as the
        // catalogue spells it, whatever case the caller used. Views are left out by the type test,
        // so for them there is no row.
        st.s = db_->Acquire(
            "SELECT 'main', name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
            "UNION ALL SELECT 'temp', name FROM sqlite_temp_master WHERE type = 'table' "
            "AND name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(st.s, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.s) == SQLITE_ROW) {
            schema = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
            realName = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
        }
        // Only finds in the main schema are noted; a table of the temp schema is looked up again
        // at each open.
        if (schema == "main") db_->NoteMainTable(name, realName);
    }
    std::string sql;
    // An empty `realName` marks a view, which has no rowid to select and is therefore opened like
    // a query.
    bool isTable = !realName.empty();
    if (isTable)
        sql = "SELECT _rowid_, * FROM " + QuoteId(schema) + "." + QuoteId(realName);
    else
        sql = "SELECT * FROM " + QuoteId(name);
    if (!filter.empty()) sql += " WHERE (" + filter + ")";
    if (!sort.empty()) sql += " ORDER BY " + sort;
    if (isTable) {
        // Set before OpenSql, which carries both values over its own Close() when `isTable` is
        // true.
        updSchema_ = schema;
        updTable_ = realName;
    }
    OpenSql(sql, params, isTable);
}

void Recordset::OpenQuery(const std::string& storedQuery, const Parameters& params, const std::string& filter,
                          const std::string& sort) {
    // The definition can be local because OpenQueryDef only takes its SQL and its database from
    // it.
    QueryDef def(db_);
    def.Open(storedQuery);
    OpenQueryDef(def, params, filter, sort);
}

void Recordset::OpenQueryDef(const QueryDef& def, const Parameters& params, const std::string& filter,
                             const std::string& sort) {
    if (!def.IsOpen()) throw Exception(Exception::kNotOpen, "The query definition is not open.");
    // The definition's database takes precedence over the one given at construction, and the
    // record set stays with it afterwards.
    if (def.GetDatabase()) db_ = def.GetDatabase();
    if (!db_ || !db_->IsOpen()) throw Exception(Exception::kNotOpen, "database not open");
    // Two forms of the query are prepared, with the same filter and sort. OpenSql starts with the
    // plain one and turns to the rowid form only when that proves usable.
    const std::string withRowid = WithRowidColumn(def.GetSQL());
    OpenSql(FilteredQuery(def.GetSQL(), filter, sort), params, false,
            withRowid.empty() ? std::string() : FilteredQuery(withRowid, filter, sort));
}

// Runs the statement, describes its columns and reads all rows into memory. The new state is
// published only at the end; if something throws on the way, the record set is left closed and the
// exception goes on to the caller.
void Recordset::OpenSql(const std::string& sql, const Parameters& params, bool isTable,
                        const std::string& rowidSql) {
    // Close() below clears the update table, which OpenTable has just set, so it is saved here and
    // put back. For a query the two start empty and are found by DescribeUpdateTable.
    std::string keepSchema = isTable ? updSchema_ : std::string();
    std::string keepTable = isTable ? updTable_ : std::string();
    Close();
    updSchema_ = keepSchema;
    updTable_ = keepTable;
    isTable_ = isTable;
    rowidColumn_ = isTable;
    std::string used = sql;
    std::vector<Row> rows;
    try {
        Stmt st(*db_);
        st.s = db_->Acquire(sql);
        db_->Bind(st.s, params);
        int first = StepFirst(st.s);
        DescribeFields(st.s);
        // Rows that would be found by their values are found by rowid when
        // the query reads its table directly.
        if (!isTable && keyField_ < 0 && !updTable_.empty() && !rowidSql.empty()) {
            // Declared in this inner scope so that the statement not chosen goes back to the cache
            // at its end, whichever of the two that is after the swap.
            Stmt alt(*db_);
            // Starts as an error so that a failed Acquire or Bind, swallowed below, also fails the
            // test that follows. The rowid form is only an attempt: if it does not work, the plain
            // statement, already stepped once, is read.
            int altFirst = SQLITE_ERROR;
            try {
                alt.s = db_->Acquire(rowidSql);
                db_->Bind(alt.s, params);
                altFirst = sqlite3_step(alt.s);
            } catch (const Exception&) {
            }
            if (alt.s && (altFirst == SQLITE_ROW || altFirst == SQLITE_DONE) &&
                IsUpdateTableRowid(alt.s, GetFieldCount() + 1)) {
                // The fields keep the description made from the plain query, since the rowid form
                // differs only by its first column. `first` has to change along with the
                // statement, because Fetch goes on from that step, and `rowidColumn_` has to be
                // set before Fetch so that it takes column 0 as the key.
                std::swap(st.s, alt.s);
                first = altFirst;
                used = rowidSql;
                rowidColumn_ = true;
                updKeyColumn_ = "_rowid_";
            }
        }
        Fetch(st.s, rows, first);
        SettleExpressionTypes(rows);
    } catch (...) {
        Close();
        throw;
    }
    // The text that was really used is kept, because Requery and MoveToLastModified run it again
    // and expect the same columns.
    sql_ = used;
    params_ = params;
    rows_ = std::move(rows);
    open_ = true;
    // With no rows, position 0 is the start and the end at once, so IsBOF and IsEOF are both true.
    pos_ = 0;
}

// With `describe` the fields are refreshed before the rows are read, as Fetch depends on
// `keyField_`. Without it the statement must deliver the same columns as the open one, which is
// how MoveToLastModified uses it.
void Recordset::ReadRows(const std::string& sql, const Parameters& params, std::vector<Row>& into,
                         bool describe) {
    Stmt st(*db_);
    st.s = db_->Acquire(sql);
    db_->Bind(st.s, params);
    const int first = StepFirst(st.s);
    if (describe) DescribeFields(st.s);
    Fetch(st.s, into, first);
}

int Recordset::StepFirst(sqlite3_stmt* stmt) {
    // A kept statement learns of a changed schema (a column added by this
    // or another connection) when it runs: its columns are read after the
    // first step.
    const int rc = sqlite3_step(stmt);
    // An empty result is no error: the caller gets SQLITE_DONE and passes it on to Fetch, which
    // then reads nothing.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db_->ThrowLastError();
    return rc;
}

void Recordset::DescribeFields(sqlite3_stmt* stmt) {
    // A cached statement described before, and not prepared again since,
    // is described as it was for a record set that opens it alike.
    if (const Database::ResultShape* known = db_->KeptShape(stmt);
        known && known->isTable == isTable_ && known->rowidColumn == rowidColumn_ &&
        known->givenSchema == updSchema_ && known->givenTable == updTable_) {
        // The description also depends on what was set before it, so a kept one is taken only if
        // those four inputs agree. The index and the schema list are shared pointers, so record
        // sets share them and must not alter them.
        fields_ = known->fields;
        fieldSchemas_ = known->fieldSchemas;
        fieldIndex_ = known->fieldIndex;
        updSchema_ = known->updSchema;
        updTable_ = known->updTable;
        updKeyColumn_ = known->updKeyColumn;
        keyField_ = known->keyField;
        aliasField_ = known->aliasField;
        return;
    }
    // The inputs are copied before DescribeColumns runs, because for a query it clears and refills
    // `updSchema_` and `updTable_`. Copied later they would be results, and the comparison above
    // would not match the next open.
    Database::ResultShape shape;
    shape.isTable = isTable_;
    shape.rowidColumn = rowidColumn_;
    shape.givenSchema = updSchema_;
    shape.givenTable = updTable_;
    DescribeColumns(stmt);
    shape.fields = fields_;
    shape.fieldSchemas = fieldSchemas_;
    shape.fieldIndex = fieldIndex_;
    shape.updSchema = updSchema_;
    shape.updTable = updTable_;
    shape.updKeyColumn = updKeyColumn_;
    shape.keyField = keyField_;
    shape.aliasField = aliasField_;
    // Kept before the rows are looked at, so expression fields are stored with size -1 and each
    // open settles them from its own rows.
    db_->KeepShape(stmt, std::move(shape));
}

void Recordset::DescribeColumns(sqlite3_stmt* stmt) {
    const int count = sqlite3_column_count(stmt);
    // A rowid in column 0 is not a field, so statement column 1 is then field 0. Fetch applies the
    // same shift.
    const int first = rowidColumn_ ? 1 : 0;
    fields_.clear();
    auto index = std::make_shared<std::unordered_map<std::string, int>>();
    auto schemas = std::make_shared<std::vector<std::string>>();
    for (int i = first; i < count; ++i) {
        FieldInfo f;
        f.name = sqlite3_column_name(stmt, i) ? sqlite3_column_name(stmt, i) : "";
        // These three calls give the real table, column and schema behind a result column even
        // when it is renamed with AS. They need an SQLite built with column metadata, and return
        // null for expressions, stored here as empty strings.
        const char* t = sqlite3_column_table_name(stmt, i);
        const char* c = sqlite3_column_origin_name(stmt, i);
        const char* s = sqlite3_column_database_name(stmt, i);
        f.table = t ? t : "";
        f.column = c ? c : "";
        schemas->push_back(s ? s : "");
        if (!TypeFromDecl(sqlite3_column_decltype(stmt, i), f)) {
            f.type = FieldType::Text;  // settled by the first value read
            f.size = -1;
        }
        // emplace leaves an existing entry alone, so of two columns named "id" the first is found
        // by name and the second only by its index. FindField lowers its argument in the same way.
        index->emplace(plat::text::ToLowerAscii(f.name), static_cast<int>(fields_.size()));
        fields_.push_back(f);
    }
    fieldIndex_ = std::move(index);
    fieldSchemas_ = std::move(schemas);
    // Comes last because it works from the finished fields and their schemas.
    DescribeUpdateTable();
}

// `rc` is the result of a first step already made. That row is read before the statement is
// stepped again, otherwise it would be lost.
void Recordset::Fetch(sqlite3_stmt* stmt, std::vector<Row>& into, int rc) {
    const int count = sqlite3_column_count(stmt);
    const int first = rowidColumn_ ? 1 : 0;
    // The values are read without each call taking the mutex again.
    HeldConnection held(db_->Handle());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        Row row;
        row.values.reserve(static_cast<size_t>(count - first));
        for (int i = first; i < count; ++i) row.values.push_back(ColumnValue(stmt, i));
        // The key is what later finds the row for Update and Delete. It comes from the leading
        // rowid or from the key field; with neither, RowLocator goes by the values.
        if (rowidColumn_)
            row.key = sqlite3_value_int64(sqlite3_column_value(stmt, 0));
        else if (keyField_ >= 0)
            row.key = row.values[static_cast<size_t>(keyField_)].AsInt64();
        into.push_back(std::move(row));
    }
    // A failure in the middle of the rows throws rather than passing for a shorter result.
    if (rc != SQLITE_DONE) db_->ThrowLastError();
}

// Reads named columns without building a Recordset. It returns false, before `take` is called at
// all, if a column is missing from the result. Otherwise `take` is called once per row with the
// values in the order of `columns`.
bool ReadColumns(Database& db, const std::string& sql, const Parameters& params,
                 const std::vector<const char*>& columns, const std::function<void(const Value*)>& take) {
    CachedStatement statement(db, sql);
    sqlite3_stmt* stmt = statement.get();
    db.Bind(stmt, params);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db.ThrowLastError();
    const int count = sqlite3_column_count(stmt);
    // Maps each wanted column to its place in the statement: for {"b", "a"} over "SELECT a, b" it
    // becomes {1, 0}. Names are compared without regard to case and the first match counts.
    std::vector<int> at(columns.size(), -1);
    for (size_t i = 0; i < columns.size(); ++i) {
        for (int c = 0; c < count && at[i] < 0; ++c)
            if (const char* name = sqlite3_column_name(stmt, c); name && plat::text::EqualsNoCase(name, columns[i]))
                at[i] = c;
        if (at[i] < 0) return false;
    }
    // One array serves all rows, so `take` must copy what it wants to keep. It also runs while the
    // connection's mutex is held, so other threads that use the connection wait for it.
    std::vector<Value> values(columns.size());
    // The values are read without each call taking the mutex again.
    HeldConnection held(db.Handle());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (size_t i = 0; i < columns.size(); ++i) values[i] = ColumnValue(stmt, at[i]);
        take(values.data());
    }
    if (rc != SQLITE_DONE) db.ThrowLastError();
    return true;
}

// Follows SQLite's order of values: NULL first, then numbers, then text, with text compared byte
// by byte as in the BINARY collation. Returns a negative number, zero or a positive number.
int CompareAsSorted(const Value& a, const Value& b) {
    if (a.IsInteger() && b.IsInteger()) {
        const int64_t ia = a.AsInt64(), ib = b.AsInt64();
        return ia < ib ? -1 : ia > ib ? 1 : 0;
    }
    auto rank = [](const Value& v) { return v.IsNull() ? 0 : v.IsText() ? 2 : 1; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) return a.AsText().compare(b.AsText());
    // An integer and a real are compared as long double. Where that type has a 64-bit mantissa,
    // 9007199254740993 stays greater than 9007199254740992.0; as doubles the two would be equal.
    auto exact = [](const Value& v) {
        return v.IsInteger() ? static_cast<long double>(v.AsInt64()) : static_cast<long double>(v.AsDouble());
    };
    const long double da = exact(a), db = exact(b);
    return da < db ? -1 : da > db ? 1 : 0;
}

// Gives a type to the fields without a declared one, marked by size -1. The first value that is
// not NULL decides: NULL, 3, "x" makes the field a Long. Text of 255 remains if that value is text
// or if there is none.
void Recordset::SettleExpressionTypes(const std::vector<Row>& rows) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].size != -1) continue;
        FieldInfo& f = fields_[i];
        f.type = FieldType::Text;
        f.size = 255;
        for (const auto& r : rows) {
            const Value& v = r.values[i];
            if (v.IsNull()) continue;
            if (v.IsInteger()) {
                f.type = FieldType::Long;
                f.size = 4;
            } else if (v.IsReal()) {
                f.type = FieldType::Double;
                f.size = 8;
            }
            break;
        }
    }
}

bool Recordset::IsUpdateTableRowid(sqlite3_stmt* stmt, int expectedColumns) {
    // Exactly one column more than the plain query has fields; any other count means that the
    // added column did not simply go in front.
    if (sqlite3_column_count(stmt) != expectedColumns) return false;
    const char* t = sqlite3_column_table_name(stmt, 0);
    const char* c = sqlite3_column_origin_name(stmt, 0);
    const char* s = sqlite3_column_database_name(stmt, 0);
    if (!t || !c || !s) return false;  // a view or a subquery has no rowid
    // The rowid has to belong to the table that will be written, since one from another table
    // would point Update and Delete at unrelated rows.
    if (!plat::text::EqualsNoCase(t, updTable_) || !plat::text::EqualsNoCase(s, updSchema_)) return false;
    // SQLite names the rowid "rowid", or the column that is its alias.
    if (plat::text::EqualsNoCase(c, "rowid")) return true;
    // With an INTEGER PRIMARY KEY column "id", SQLite reports the origin of "_rowid_" as "id", so
    // that name is accepted as well.
    const std::string alias = db_->RowidAlias(updSchema_, updTable_);
    return !alias.empty() && plat::text::EqualsNoCase(c, alias);
}

// Decides which table is written and how its rows are found again. `keyField_` is the field that
// supplies a query row's key, and `aliasField_` the field that shows the rowid under its own name;
// both are -1 when there is none.
void Recordset::DescribeUpdateTable() {
    keyField_ = -1;
    aliasField_ = -1;
    if (isTable_) {
        // An opened table already knows its name and reads the rowid itself, so `keyField_` stays
        // -1 and only the alias is looked for, which Update needs.
        updKeyColumn_ = "_rowid_";
        std::string alias = db_->RowidAlias(updSchema_, updTable_);
        for (size_t i = 0; i < fields_.size() && !alias.empty(); ++i)
            if (plat::text::EqualsNoCase(fields_[i].column, alias)) aliasField_ = static_cast<int>(i);
        return;
    }
    // A query: the table of the first field that is its table's key.
    updSchema_.clear();
    updTable_.clear();
    updKeyColumn_.clear();
    // Remembers the key column for each table, so a query with twenty fields from one table asks
    // the database once.
    std::map<std::string, std::string> aliases;  // schema.table -> its key column
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].table.empty() || fields_[i].column.empty()) continue;
        const std::string id = SchemaOf(i) + "." + fields_[i].table;
        auto found = aliases.find(id);
        if (found == aliases.end())
            found = aliases.emplace(id, db_->RowidAlias(SchemaOf(i), fields_[i].table)).first;
        const std::string& alias = found->second;
        // In a join that selects orders.id and customers.name, with id the key of orders, orders
        // becomes the update table. IsWritableField then keeps the customer's name out of what is
        // written.
        if (!alias.empty() && plat::text::EqualsNoCase(alias, fields_[i].column)) {
            updSchema_ = SchemaOf(i);
            updTable_ = fields_[i].table;
            updKeyColumn_ = alias;
            keyField_ = static_cast<int>(i);
            aliasField_ = keyField_;
            return;
        }
    }
    // No key among the fields: when every field that comes from a table
    // comes from the same one, that table is written (its rows are found by
    // rowid or by their values, see OpenSql).
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].table.empty()) continue;
        if (updTable_.empty()) {
            updSchema_ = SchemaOf(i);
            updTable_ = fields_[i].table;
        } else if (!plat::text::EqualsNoCase(updTable_, fields_[i].table) ||
                   !plat::text::EqualsNoCase(updSchema_, SchemaOf(i))) {
            // Fields from two tables and no key: with no update table, CanUpdate is false and the
            // record set can only be read.
            updSchema_.clear();
            updTable_.clear();
            return;
        }
    }
}

// Returns the condition for a WHERE and appends its values to `params`. The names used here, "k"
// and "w0", "w1" and so on, do not clash with the "v0", "v1" that Update puts into the same list.
std::string Recordset::RowLocator(const Row& row, Parameters& params) const {
    if (!updKeyColumn_.empty()) {
        params.push_back({"k", Value(row.key)});
        return QuoteId(updKeyColumn_) + " = :k";
    }
    // The first row of the table whose columns hold the values read.
    std::string where;
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Expressions and columns of other tables cannot be compared within the update table.
        if (!IsWritableField(static_cast<int>(i))) continue;
        if (!where.empty()) where += " AND ";
        const std::string token = "w" + std::to_string(i);
        where += QuoteId(fields_[i].column) + " IS :" + token;
        // Binds the values as they were read, not the edited ones, since the stored row still
        // holds the old ones. The comparison uses IS, so a NULL matches a NULL, which "=" would
        // not do.
        params.push_back({token, row.values[i]});
    }
    if (where.empty()) throw Exception(Exception::kNotUpdatable, "Cannot update. Database or object is read-only.");
    // If several rows hold the same values, LIMIT 1 restricts the change to one of them.
    return "_rowid_ = (SELECT _rowid_ FROM " + QuoteId(updSchema_) + "." + QuoteId(updTable_) + " WHERE " + where +
           " LIMIT 1)";
}

void Recordset::Requery() {
    RequireOpen();
    std::vector<Row> rows;
    // Runs the statement of the open with the same parameters. The rows go into a local list, so
    // the old ones stay in place if reading throws. Describing the query again clears
    // `updKeyColumn_`, which is why it is set once more below.
    ReadRows(sql_, params_, rows, true);
    // A query read with its table's rowid keeps finding its rows by it.
    if (rowidColumn_ && !isTable_ && keyField_ < 0) updKeyColumn_ = "_rowid_";
    SettleExpressionTypes(rows);
    rows_ = std::move(rows);
    pos_ = 0;
    editMode_ = 0;
}

// Returns to the state before an open, with no key of a last change either. `db_` is kept, so the
// record set can be opened again. Resetting the shared index only drops this object's hold on it.
void Recordset::Close() {
    open_ = false;
    sql_.clear();
    params_.clear();
    isTable_ = false;
    rowidColumn_ = false;
    fields_.clear();
    fieldIndex_.reset();
    fieldSchemas_.reset();
    rows_.clear();
    pos_ = 0;
    updSchema_.clear();
    updTable_.clear();
    updKeyColumn_.clear();
    keyField_ = aliasField_ = -1;
    editMode_ = 0;
    editValues_.clear();
    editDirty_.clear();
    lastModifiedKey_ = 0;
    lastModifiedWasAdd_ = false;
}

// --- position ----------------------------------------------------------------

void Recordset::SkipDeletedForward() {
    // Ends on a row that is not deleted or at the size, which is the end. A position before the
    // first row is left alone.
    const int64_t size = static_cast<int64_t>(rows_.size());
    while (pos_ >= 0 && pos_ < size && rows_[static_cast<size_t>(pos_)].deleted) ++pos_;
}

// A closed record set counts as at its end, so a loop that runs until IsEOF stops at once.
bool Recordset::IsEOF() const { return !open_ || pos_ >= static_cast<int64_t>(rows_.size()); }

bool Recordset::IsBOF() const { return !open_ || pos_ < 0 || rows_.empty(); }

void Recordset::MoveFirst() {
    RequireOpen();
    pos_ = 0;
    SkipDeletedForward();
}

void Recordset::MoveNext() {
    RequireOpen();
    // The step from the last row to the end is allowed; the next one throws. From before the first
    // row, position -1, the move leads to row 0.
    if (IsEOF()) throw Exception(Exception::kNoCurrentRecord, "No current record.");
    Bump(pos_, static_cast<int64_t>(rows_.size()));
    SkipDeletedForward();
}

void Recordset::MovePrev() {
    RequireOpen();
    // From the end the move leads to the last row: with three rows, 3 becomes 2. From row 0 it
    // leads to -1, the place before the rows, and a further call throws.
    if (pos_ < 0) throw Exception(Exception::kNoCurrentRecord, "No current record.");
    --pos_;
    while (pos_ >= 0 && rows_[static_cast<size_t>(pos_)].deleted) --pos_;
}

void Recordset::MoveLast() {
    RequireOpen();
    pos_ = static_cast<int64_t>(rows_.size()) - 1;
    while (pos_ >= 0 && rows_[static_cast<size_t>(pos_)].deleted) --pos_;
    // With no row left to stand on, the position becomes the end instead of the place before the
    // start.
    if (pos_ < 0) pos_ = static_cast<int64_t>(rows_.size());
}

// Counts anew at each call, because deleted rows remain in the list.
int32_t Recordset::GetRecordCount() const {
    return static_cast<int32_t>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.deleted; }));
}

// --- fields --------------------------------------------------------------------

const FieldInfo& Recordset::GetFieldInfo(int index) const {
    if (index < 0 || index >= GetFieldCount())
        throw Exception(Exception::kNotFound, "No field at index " + std::to_string(index) + ".");
    return fields_[static_cast<size_t>(index)];
}

int Recordset::FindField(const std::string& name) const {
    // A closed record set has no index, so every name is reported as not found.
    if (!fieldIndex_) return -1;
    const auto found = fieldIndex_->find(plat::text::ToLowerAscii(StripBrackets(name)));
    return found == fieldIndex_->end() ? -1 : found->second;
}

int Recordset::FieldIndexOrThrow(const std::string& name) const {
    int i = FindField(name);
    if (i < 0) throw Exception(Exception::kNotFound, "The field '" + StripBrackets(name) + "' is not in the source.");
    return i;
}

// A deleted row is refused as well: after Delete the position stays on it until a move. The
// reference is good only until the list of rows changes.
Recordset::Row& Recordset::CurrentRow() {
    RequireOpen();
    if (pos_ < 0 || pos_ >= static_cast<int64_t>(rows_.size()) || rows_[static_cast<size_t>(pos_)].deleted)
        throw Exception(Exception::kNoCurrentRecord, "No current record.");
    return rows_[static_cast<size_t>(pos_)];
}

const Recordset::Row& Recordset::CurrentRow() const {
    // The other overload changes nothing, so lending it a non-const object is harmless here.
    return const_cast<Recordset*>(this)->CurrentRow();
}

// With an edit pending, the result refers to the edit buffer, which Update and CancelUpdate clear.
// No current row is needed then, so AddNew works on an empty record set too.
const Value& Recordset::GetFieldValue(int index) const {
    if (index < 0 || index >= GetFieldCount())
        throw Exception(Exception::kNotFound, "No field at index " + std::to_string(index) + ".");
    // While adding or editing, the values being written.
    if (editMode_ != 0) return editValues_[static_cast<size_t>(index)];
    return CurrentRow().values[static_cast<size_t>(index)];
}

const Value& Recordset::GetFieldValue(const std::string& name) const {
    return GetFieldValue(FieldIndexOrThrow(name));
}

// True between a Delete and the next move, which leaves the deleted row.
bool Recordset::IsDeleted() const {
    return open_ && pos_ >= 0 && pos_ < static_cast<int64_t>(rows_.size()) && rows_[static_cast<size_t>(pos_)].deleted;
}

// --- editing -------------------------------------------------------------------

bool Recordset::CanUpdate() const { return open_ && !updTable_.empty() && db_ && !db_->IsReadOnly(); }

const std::string& Recordset::SchemaOf(size_t field) const {
    // One empty string that lasts for the whole run, so a reference can be returned even when the
    // field has no schema.
    static const std::string kNone;
    return fieldSchemas_ && field < fieldSchemas_->size() ? (*fieldSchemas_)[field] : kNone;
}

// A field can be written when it comes from the update table in the update schema and has a real
// column behind it; the last test rules out expressions. The index is not checked here, so callers
// pass only valid ones.
bool Recordset::IsWritableField(int index) const {
    const auto i = static_cast<size_t>(index);
    // The names SQLite gives are mostly spelt as those of the update table.
    const auto same = [](const std::string& a, const std::string& b) {
        return a == b || plat::text::EqualsNoCase(a, b);
    };
    return same(fields_[i].table, updTable_) && same(SchemaOf(i), updSchema_) && !fields_[i].column.empty();
}

void Recordset::AddNew() {
    RequireOpen();
    if (!CanUpdate()) throw Exception(Exception::kNotUpdatable, "Cannot update. Database or object is read-only.");
    // Mode 2 is adding, 1 is editing and 0 is neither. The position does not move.
    editMode_ = 2;
    editValues_.assign(fields_.size(), Value());
    // Fields never set stay unmarked and are left out of the INSERT, so the database applies its
    // defaults to them.
    editDirty_.assign(fields_.size(), false);
}

void Recordset::Edit() {
    if (!CanUpdate()) {
        // A closed record set fails CanUpdate too; this call reports it as not open rather than as
        // read-only.
        RequireOpen();
        throw Exception(Exception::kNotUpdatable, "Cannot update. Database or object is read-only.");
    }
    // Fetched before the mode changes, so without a current row the exception leaves no edit half
    // started.
    const Row& row = CurrentRow();
    editMode_ = 1;
    editValues_ = row.values;
    editDirty_.assign(fields_.size(), false);
}

void Recordset::SetFieldValue(int index, const Value& value) {
    if (editMode_ == 0) throw Exception(Exception::kUpdateWithoutEdit, "Update without AddNew or Edit.");
    if (index < 0 || index >= GetFieldCount())
        throw Exception(Exception::kNotFound, "No field at index " + std::to_string(index) + ".");
    auto i = static_cast<size_t>(index);
    // While editing, setting the value already there does not mark the field, so it stays out of
    // the UPDATE. While adding, even a NULL is marked, because an explicit NULL differs from the
    // column's default.
    if (editMode_ == 1 && editValues_[i] == value) return;
    editValues_[i] = value;
    editDirty_[i] = true;
}

void Recordset::SetFieldValue(const std::string& name, const Value& value) {
    SetFieldValue(FieldIndexOrThrow(name), value);
}

void Recordset::CancelUpdate() {
    editMode_ = 0;
    editValues_.clear();
    editDirty_.clear();
}

// Writes the marked fields and returns the key of the row. The edit ends only after success: if
// the database refuses the values, mode and buffer remain, and the caller can correct them and try
// again or cancel.
int64_t Recordset::Update() {
    if (editMode_ == 0) throw Exception(Exception::kUpdateWithoutEdit, "Update without AddNew or Edit.");
    db_->EnsureLibrariesFor(sql_);
    const std::string target = QuoteId(updSchema_) + "." + QuoteId(updTable_);
    Parameters params;
    std::string sql;
    int64_t key = 0;
    if (editMode_ == 2) {
        std::string cols, vals;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!editDirty_[i] || !IsWritableField(static_cast<int>(i))) continue;
            // A zero or null key is left to the database to generate.
            if (static_cast<int>(i) == aliasField_ && editValues_[i].AsInt64() == 0) continue;
            if (!cols.empty()) {
                cols += ", ";
                vals += ", ";
            }
            std::string token = "v" + std::to_string(i);
            cols += QuoteId(fields_[i].column);
            vals += ":" + token;
            params.push_back({token, editValues_[i]});
        }
        // SQLite has no INSERT with an empty column list, so a row without any value set is added
        // with DEFAULT VALUES.
        sql = "INSERT INTO " + target + (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + vals + ")");
        db_->Execute(sql, params);
        // Read directly after the INSERT, before another one can replace it. The new row is not
        // among `rows_` yet; MoveToLastModified or Requery brings it in.
        key = db_->LastInsertedKey();
        lastModifiedWasAdd_ = true;
    } else {
        Row& row = CurrentRow();
        std::string sets;
        key = row.key;
        // The old key has to find the row while the new one may be among the values set. Changing
        // id from 5 to 7 sets 7 where the key is 5, and only afterwards does the row in memory
        // take 7.
        int64_t newKey = key;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!editDirty_[i] || !IsWritableField(static_cast<int>(i))) continue;
            if (!sets.empty()) sets += ", ";
            std::string token = "v" + std::to_string(i);
            sets += QuoteId(fields_[i].column) + " = :" + token;
            params.push_back({token, editValues_[i]});
            if (static_cast<int>(i) == aliasField_) newKey = editValues_[i].AsInt64();
        }
        // With nothing to write no statement is run, as an UPDATE with an empty SET is not valid
        // SQL.
        if (!sets.empty()) {
            const std::string where = RowLocator(row, params);
            sql = "UPDATE " + target + " SET " + sets + " WHERE " + where;
            RequireRowChanged(db_->Execute(sql, params));
        }
        // The row in memory follows only after the database has accepted the change.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (editDirty_[i]) row.values[i] = editValues_[i];
        row.key = newKey;
        key = newKey;
        lastModifiedWasAdd_ = false;
    }
    lastModifiedKey_ = key;
    CancelUpdate();
    return key;
}

void Recordset::Delete() {
    if (!CanUpdate()) {
        RequireOpen();
        throw Exception(Exception::kNotUpdatable, "Cannot update. Database or object is read-only.");
    }
    Row& row = CurrentRow();
    db_->EnsureLibrariesFor(sql_);
    Parameters params;
    const std::string where = RowLocator(row, params);
    RequireRowChanged(
        db_->Execute("DELETE FROM " + QuoteId(updSchema_) + "." + QuoteId(updTable_) + " WHERE " + where, params));
    // The row is marked and not erased, so the positions of the others stay as they are and the
    // moves pass over it. A pending edit is dropped with it.
    row.deleted = true;
    CancelUpdate();
}

// No row changed means that the locator found nothing. Sought by its key, the row is gone; sought
// by its values, it may still exist with other contents, hence the two different exceptions.
void Recordset::RequireRowChanged(int32_t changed) const {
    if (changed != 0) return;
    if (!updKeyColumn_.empty())
        throw Exception(Exception::kRecordDeleted, "Record is deleted (table '" + updTable_ + "').");
    throw Exception(Exception::kRecordChanged,
                    "The record of table '" + updTable_ + "' was changed since it was read and is not found again.");
}

// For a table one column is read straight from the database, and neither the position nor the rows
// in memory change. For a query the record set moves to the row first. An empty `column` asks for
// the key itself.
Value Recordset::ReadLastModified(const std::string& column) {
    RequireOpen();
    if (!isTable_) {
        MoveToLastModified();
        return column.empty() ? Value(lastModifiedKey_) : GetFieldValue(column);
    }
    // 0 stands for no change since the open, the value that Close() sets.
    if (lastModifiedKey_ == 0) throw Exception(Exception::kNoCurrentRecord, "No record was added or changed.");
    const std::string name = StripBrackets(column);
    // Called only for its check, so an unknown name is reported as a missing field before it gets
    // into the SQL.
    if (!name.empty()) FieldIndexOrThrow(name);
    Stmt st(*db_);
    st.s = db_->Acquire("SELECT " + (name.empty() ? std::string("_rowid_") : QuoteId(name)) + " FROM " +
                        QuoteId(updSchema_) + "." + QuoteId(updTable_) + " WHERE _rowid_ = ?1");
    sqlite3_bind_int64(st.s, 1, lastModifiedKey_);
    if (StepFirst(st.s) != SQLITE_ROW)
        throw Exception(Exception::kNoCurrentRecord, "The record last changed is no longer there.");
    return ColumnValue(st.s, 0);
}

// Reads the row again by its key and makes it current. A table is asked without the filter of the
// open, so the row is found even if the filter excludes it; a query keeps its filter, and a row
// that no longer passes it is reported as gone.
void Recordset::MoveToLastModified() {
    RequireOpen();
    if (lastModifiedKey_ == 0) throw Exception(Exception::kNoCurrentRecord, "No record was added or changed.");
    std::string sql;
    if (isTable_)
        sql = "SELECT _rowid_, * FROM " + QuoteId(updSchema_) + "." + QuoteId(updTable_) + " WHERE _rowid_ = :__key";
    else if (keyField_ >= 0)
        sql = "SELECT * FROM (" + sql_ + ") WHERE " + QuoteId(fields_[static_cast<size_t>(keyField_)].name) +
              " = :__key";
    else if (rowidColumn_)
        sql = "SELECT * FROM (" + sql_ + ") WHERE " + QuoteId(kRowidColumn) + " = :__key";
    else
        throw Exception(Exception::kNotUpdatable, "The record set has no key.");
    // The query inside still contains its own parameters, so they are bound again together with
    // the key.
    Parameters params = params_;
    params.push_back({"__key", Value(lastModifiedKey_)});
    std::vector<Row> found;
    ReadRows(sql, params, found);
    if (found.empty()) throw Exception(Exception::kNoCurrentRecord, "The record last changed is no longer there.");
    // A row already in memory is replaced where it stands, so its place does not change even if
    // its sort value did.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].deleted && rows_[i].key == found.front().key) {
            rows_[i] = std::move(found.front());
            pos_ = static_cast<int64_t>(i);
            return;
        }
    }
    // A row not in the list, such as one just added, goes to the end regardless of the sort;
    // Requery puts it in its proper place.
    rows_.push_back(std::move(found.front()));
    pos_ = static_cast<int64_t>(rows_.size()) - 1;
}

}  // namespace dao
