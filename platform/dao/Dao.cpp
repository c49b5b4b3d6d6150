// Database, query definitions, values and errors of the dao layer.
#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace dao {

namespace {

// SQLite keeps no statistics of its memory: nothing here reads them, and
// keeping them takes a process-wide lock at every allocation it makes. Set
// when the library is loaded, before SQLite starts (once it has started it
// refuses the setting and the statistics stay on).
const bool kMemoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

}  // namespace

// ---------------------------------------------------------------------------
// Exception, Value, parameters

Exception::Exception(int code, const std::string& description)
    : std::runtime_error(description), code_(code), description_(description) {}

namespace {

// Takes an integer with blanks around it and an optional plus sign, which from_chars does not
// accept by itself. The rest must be used up entirely, so "12abc" and "1.5" fail, as does a number
// beyond 64 bits. AsInt64 then tries the text as a double.
bool ParseWholeInt(const std::string& s, int64_t& out) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    if (b == e) return false;
    const char* first = s.data() + b;
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + e, out);
    return ec == std::errc() && ptr == s.data() + e;
}

// Drops blanks wherever they stand, so "1 000" reads as 1000. Empty text, characters left after
// the number, infinities and NaN are refused. out may have been written even when the result is
// false.
bool ParseWholeDouble(const std::string& s, double& out) {
    std::string t;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) t += c;
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Casting a double outside the 64-bit range is undefined, so large values are cut off first. The
// bound 9.2e18 lies a little below the true maximum of about 9.223e18, and values between the two
// also become the maximum. NaN, which does not equal itself, gives 0. Other values lose their
// fraction: -2.7 gives -2.
int64_t ClampToInt64(double d) {
    if (!(d == d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

}  // namespace

// Text is tried as an integer first, because a double holds whole numbers exactly only up to 2^53:
// "9007199254740993" would lose its last digit on the way. Null and text that is no number give 0.
int64_t Value::AsInt64() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) return ClampToInt64(*d);
    if (auto* s = std::get_if<std::string>(&v_)) {
        int64_t i = 0;
        if (ParseWholeInt(*s, i)) return i;
        double d = 0;
        if (ParseWholeDouble(*s, d)) return ClampToInt64(d);
    }
    return 0;
}

// Saturates instead of wrapping: 3,000,000,000 gives 2,147,483,647, where a plain narrowing cast
// would give a negative number.
int32_t Value::AsLong() const {
    int64_t v = AsInt64();
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double Value::AsDouble() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* s = std::get_if<std::string>(&v_)) {
        double d = 0;
        if (ParseWholeDouble(*s, d)) return d;
    }
    return 0;
}

std::string Value::AsText() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v_)) {
        char buf[64];
        // Writes the shortest digits that read back to the same double, whatever the locale: 0.1
        // gives "0.1" and 3.0 gives "3".
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return std::string();
}

// Makes a name fit SQLite's parameter syntax: "[Order No]" becomes ":_Order_No_". Bind compares
// these tokens with the names in the statement, so the SQL text must use the same replaced form.
// Names that differ only in replaced characters share one token.
std::string ParameterToken(const std::string& name) {
    std::string token = ":";
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        token += (std::isalnum(u) || c == '_') ? c : '_';
    }
    return token;
}

// ---------------------------------------------------------------------------
// Helpers

std::string QuoteId(const std::string& id) {
    std::string out = "\"";
    for (char c : id) {
        // A quote inside the name is doubled, so it cannot end the quoted identifier early: a"b
        // becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Bytes from 0x80 up count as part of a name, as they do for SQLite, so a UTF-8 name stays in one
// piece.
bool IsIdChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// Library references named in a text as "<8 hex>_<name>" at the start of an
// identifier (plain, bracketed or quoted).
std::vector<int32_t> LibraryReferencesIn(const std::string& sql) {
    std::vector<int32_t> refs;
    // A plain text scan that does not parse SQL: a match inside a string or a comment counts as
    // well. Callers must check whether the reference is registered.
    for (size_t i = 0; i + 9 <= sql.size(); ++i) {
        if (i > 0 && IsIdChar(sql[i - 1])) continue;
        bool ok = true;
        for (size_t k = 0; k < 8 && ok; ++k) ok = IsHex(sql[i + k]);
        if (!ok || sql[i + 8] != '_') continue;
        // Read as unsigned and then cast, so a negative reference survives the trip: "ffffffff"
        // gives -1, the reverse of LibraryPrefix.
        uint32_t v = static_cast<uint32_t>(std::strtoul(sql.substr(i, 8).c_str(), nullptr, 16));
        int32_t ref = static_cast<int32_t>(v);
        if (std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
        // Together with the loop's own step this passes the eight digits and the underscore.
        i += 8;
    }
    return refs;
}

// Path for ATTACH in URI form (the connection is opened with URI names).
std::string FileUri(const std::string& path, bool readOnly) {
    // Characters outside the plain set are percent-encoded, or a '?', '#' or '%' in a file name
    // would be read as URI syntax. "a b#1" gives "file:a%20b%231".
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    if (readOnly) uri += "?mode=ro";
    return uri;
}

// Finalizes its statement at the end of the scope, also when an exception passes through. A null
// statement is allowed. The statement stays outside the cache.
struct OwnedStmt {
    sqlite3_stmt* s = nullptr;
    ~OwnedStmt() { sqlite3_finalize(s); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(&db) { db_->BeginTrans(); }

// A scope left without Commit or Rollback undoes its changes. Errors are swallowed, because the
// destructor may run while another exception is unwinding, and a second one would end the program.
Transaction::~Transaction() {
    if (!done_) {
        try {
            db_->Rollback();
        } catch (const Exception&) {
        }
    }
}

void Transaction::Commit() {
    if (done_) return;
    // A commit that fails is rolled back when the scope ends.
    db_->CommitTrans();
    done_ = true;
}

void Transaction::Rollback() {
    if (done_) return;
    // Set before the call, so that a rollback that throws is not tried again by the destructor.
    done_ = true;
    db_->Rollback();
}

// ---------------------------------------------------------------------------
// ReadRun

ReadRun::ReadRun(Database* db) {
    // db_ is set only by the object that began the run. One made inside another run or a
    // transaction leaves the outer one alone when it ends.
    if (db && db->BeginReadRun()) db_ = db;
}

ReadRun::~ReadRun() {
    if (db_) db_->EndReadRun();
}

// ---------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database() { Close(); }

// Call it straight after the failing SQLite call, since a further call on the connection can
// replace the stored code and message. Without a connection it reports misuse.
void Database::ThrowLastError(const std::string& context) const {
    int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
    std::string msg = db_ ? sqlite3_errmsg(db_) : "database not open";
    throw Exception(code, context.empty() ? msg : context + ": " + msg);
}

// ---------------------------------------------------------------------------
// Connections kept idle between a Close and the next Open of the same file

namespace {

// What tells a file from any other and from itself after a change: an
// identity unchanged since Close means nothing wrote the file since.
using KeptFileIdentity = plat::paths::FileIdentity;

// Gives no value for a missing path or for anything but a regular file, and callers then treat the
// connection as not keepable or not reusable.
std::optional<KeptFileIdentity> KeptIdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return plat::paths::IdentityOf(st);
}

// Connections kept at most; past that the one kept longest is closed.
constexpr size_t kMaxKeptConnections = 4;

// Whether a statement changes a setting of the connection itself, which a
// fresh connection would not have: a PRAGMA other than those that only read
// or change the file (`sql` is one statement).
bool ChangesConnectionSetting(const char* sql) {
    const char* p = sql;
    while (p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!p || !plat::text::EqualsNoCase(std::string_view(p, std::min<size_t>(std::strlen(p), 6)), "pragma"))
        return false;
    p += 6;
    if (IsIdChar(*p)) return false;  // a word that begins with "pragma"
    std::string name;
    for (; *p && *p != '=' && *p != '(' && *p != ';'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) name += *p;
    // "schema.name"
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
    static const char* const kHarmless[] = {
        "table_info",      "table_xinfo",  "index_list",     "index_info",  "index_xinfo",
        "foreign_key_list", "integrity_check", "quick_check", "user_version", "application_id",
        "page_count",      "freelist_count", "database_list"};
    for (const char* h : kHarmless)
        if (plat::text::EqualsNoCase(name, h)) return false;
    return true;
}

}  // namespace

// A connection between two sessions, together with its idle statements. It owns both until
// TakeKept moves them out, which is why copying is forbidden.
struct Database::Kept {
    std::string path;
    unsigned flags = 0;
    KeptFileIdentity identity;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Idle> idle;
    std::list<std::string> idleUse;
    size_t idleCount = 0;

    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() {
        // Statements go before the connection: sqlite3_close_v2 would otherwise leave it half
        // closed until the last of them was finalized.
        for (auto& [sql, entry] : idle)
            for (const IdleStatement& idling : entry.stmts) sqlite3_finalize(idling.stmt);
        if (db) sqlite3_close_v2(db);
    }
};

namespace {

// The kept connections of the process, most recently kept first. Gone at
// exit: a database closed after that closes its connection.
struct KeptConnections {
    std::mutex mutex;
    std::list<std::unique_ptr<Database::Kept>> kept;
    pid_t owner = ::getpid();
    ~KeptConnections();
    // The list, under `mutex`. A child process never uses the connections
    // of its parent (SQLite connections do not survive a fork): it closes
    // its copies and starts a list of its own.
    std::list<std::unique_ptr<Database::Kept>>& Mine() {
        if (owner != ::getpid()) {
            kept.clear();
            owner = ::getpid();
        }
        return kept;
    }
};

// A plain bool has no destructor, so it can still be read during exit after the list is gone. The
// functions that use the list test it first.
bool gKeptConnectionsGone = false;

KeptConnections::~KeptConnections() {
    kept.clear();
    gKeptConnectionsGone = true;
}

KeptConnections& KeptConnectionList() {
    // Built at first use, so a database opened while other static objects are still being
    // constructed finds it ready.
    static KeptConnections kept;
    return kept;
}

}  // namespace

void Database::CloseKeptConnections() {
    if (gKeptConnectionsGone) return;
    // Filled under the lock and destroyed after the inner block has released it, so other threads
    // do not wait while connections close.
    std::list<std::unique_ptr<Kept>> closing;
    {
        std::lock_guard lock(KeptConnectionList().mutex);
        closing.swap(KeptConnectionList().Mine());
    }
}

void Database::CloseKeptConnections(const std::string& path) {
    if (gKeptConnectionsGone) return;
    // Declared ahead of the lock and therefore destroyed after it: the connections close once the
    // mutex is free.
    std::list<std::unique_ptr<Kept>> closing;
    std::lock_guard lock(KeptConnectionList().mutex);
    auto& list = KeptConnectionList().Mine();
    for (auto it = list.begin(); it != list.end();) {
        auto next = std::next(it);
        // Paths are compared as text, so another spelling of the same file does not match. The
        // splice moves the list node, which is why the next position was taken beforehand.
        if ((*it)->path == path) closing.splice(closing.end(), list, it);
        it = next;
    }
}

size_t Database::KeptConnectionCount() {
    if (gKeptConnectionsGone) return 0;
    std::lock_guard lock(KeptConnectionList().mutex);
    return KeptConnectionList().Mine().size();
}

// Moves a matching kept connection into this object if its file is unchanged. The entry leaves the
// list before it is judged, so two threads cannot take the same one. A connection that is turned
// down closes when `found` goes out of scope.
bool Database::TakeKept(const std::string& path, unsigned flags) {
    if (gKeptConnectionsGone) return false;
    std::unique_ptr<Kept> found;
    {
        std::lock_guard lock(KeptConnectionList().mutex);
        auto& list = KeptConnectionList().Mine();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->path == path && (*it)->flags == flags) {
                found = std::move(*it);
                list.erase(it);
                break;
            }
        }
    }
    if (!found) return false;
    // A file written, replaced, moved or removed since: the connection goes.
    const auto now = KeptIdentityOf(path);
    if (!now || !(*now == found->identity)) return false;
    // Emptied in `found` at the same time, or its destructor would close the connection just
    // taken.
    db_ = std::exchange(found->db, nullptr);
    idle_ = std::move(found->idle);
    idleUse_ = std::move(found->idleUse);
    idleCount_ = std::exchange(found->idleCount, 0);
    // A moved-from map has unspecified contents. Clearing it makes certain that the destructor
    // finds no statement to finalize.
    found->idle.clear();
    fileDevice_ = now->device;
    fileInode_ = now->inode;
    // As after a fresh open: no row inserted yet.
    sqlite3_set_last_insert_rowid(db_, 0);
    return true;
}

// Tries to put the connection into the kept list. On true it has been handed over and db_ is null;
// on false the caller still has to close it. The checks look for things a fresh connection would
// not have, such as an open transaction, lent statements or TEMP objects. Libraries may already be
// detached when the result is false.
bool Database::KeepIdle() {
    if (gKeptConnectionsGone || !keepable_ || exclusive_ || transDepth_ != 0 || !lent_.empty() ||
        sqlite3_get_autocommit(db_) == 0)
        return false;
    try {
        // This also drops the views made for the libraries, which would otherwise count as TEMP
        // objects in the query below.
        DetachAllLibraries();
        // A database attached by hand, or a TEMP object, belongs to this
        // session.
        if (sqlite3_db_name(db_, 2) != nullptr) return false;
        // Goes back to the idle statements when the try block ends, so it is already part of
        // idleCount_ when the statements are counted further down.
        CachedStatement temp(*this, "SELECT count(*) FROM sqlite_temp_master");
        if (sqlite3_step(temp.get()) != SQLITE_ROW || sqlite3_column_int(temp.get(), 0) != 0) return false;
    } catch (const Exception&) {
        return false;
    }
    // Statements of the connection outside the cache are its callers'.
    size_t statements = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s)) ++statements;
    // A surplus means that somebody still holds a statement made outside the cache, for instance
    // by Prepare. It would then be running on a connection that belongs to another session.
    if (statements != idleCount_) return false;
    // Hooks a caller left: the connection is not fresh.
    if (sqlite3_commit_hook(db_, nullptr, nullptr) != nullptr ||
        sqlite3_rollback_hook(db_, nullptr, nullptr) != nullptr ||
        sqlite3_update_hook(db_, nullptr, nullptr) != nullptr)
        return false;
    // SQLite has no call to ask whether these three callbacks are set, so they are cleared without
    // a check.
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    // The path must still name the file the connection opened.
    const auto identity = KeptIdentityOf(path_);
    if (!identity || identity->device != fileDevice_ || identity->inode != fileInode_) return false;
    auto kept = std::make_unique<Kept>();
    kept->path = path_;
    // Must be formed the way OpenFile forms keptFlags, or TakeKept would not find the entry again.
    kept->flags = (readOnly_ ? kOpenReadOnly : 0u);
    kept->identity = *identity;
    kept->db = db_;
    kept->idle = std::move(idle_);
    kept->idleUse = std::move(idleUse_);
    kept->idleCount = idleCount_;
    idle_.clear();
    idleUse_.clear();
    idleCount_ = 0;
    // From here the connection belongs to `kept`.
    db_ = nullptr;
    std::list<std::unique_ptr<Kept>> closing;
    std::lock_guard lock(KeptConnectionList().mutex);
    auto& list = KeptConnectionList().Mine();
    // One kept connection per file and flags: an older one goes.
    for (auto it = list.begin(); it != list.end();) {
        auto next = std::next(it);
        if ((*it)->path == kept->path && (*it)->flags == kept->flags) closing.splice(closing.end(), list, it);
        it = next;
    }
    // The newest entry stands in front, so trimming from the back closes the one kept longest.
    list.push_front(std::move(kept));
    while (list.size() > kMaxKeptConnections) closing.splice(closing.end(), list, std::prev(list.end()));
    return true;
}

// ---------------------------------------------------------------------------
// Opening and closing

void Database::Open(const std::string& path, unsigned flags) { OpenFile(path, flags, false); }

void Database::Create(const std::string& path) { OpenFile(path, kOpenDefault, true); }

// Finds the file, takes a kept connection or opens a new one, then applies the settings and loads
// the stored queries. A failure after the handle exists runs through Close, which leaves the
// object closed and ready for another attempt.
void Database::OpenFile(const std::string& path, unsigned flags, bool create) {
    if (db_) throw Exception(Exception::kAlreadyExists, "a database is already open: " + path_);
    std::string real = path;
    if (create) {
        if (plat::paths::Exists(path) || plat::paths::FindNoCase(path))
            throw Exception(Exception::kAlreadyExists, "Database already exists: " + path);
    } else if (!plat::paths::IsFile(path)) {
        auto found = plat::paths::FindNoCase(path);
        if (!found || !plat::paths::IsFile(*found))
            throw Exception(SQLITE_CANTOPEN, "Could not find file '" + path + "'.");
        real = *found;
    }
    const bool ro = (flags & kOpenReadOnly) != 0;
    const unsigned keptFlags = ro ? kOpenReadOnly : 0u;
    // Creating and exclusive opening pass the kept list by: the first has no earlier file, and the
    // second changes the connection's locking mode.
    const bool taken = !create && (flags & kOpenExclusive) == 0 && TakeKept(real, keptFlags);
    if (!taken) {
        int oflags = SQLITE_OPEN_URI | (ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        if (create) oflags |= SQLITE_OPEN_CREATE;
        // A plain path that begins with "file:" would be taken as a URI.
        std::string openName = real.compare(0, 5, "file:") == 0 ? "./" + real : real;
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(openName.c_str(), &handle, oflags, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = handle ? sqlite3_errmsg(handle) : "out of memory";
            // SQLite usually returns a handle even when opening fails, and it must be closed. The
            // message was copied before, as it belongs to the handle.
            sqlite3_close_v2(handle);
            throw Exception(rc, "Could not open '" + path + "': " + msg);
        }
        db_ = handle;
        // The file the connection opened (SQLite opens it at once).
        const auto identity = KeptIdentityOf(real);
        // Zeros mean that the file could not be looked up after opening. keepable_ then starts out
        // false and the connection closes for good at Close.
        fileDevice_ = identity ? identity->device : 0;
        fileInode_ = identity ? identity->inode : 0;
    }
    // Kept at Close unless a setting changes or the file was not found again.
    keepable_ = fileInode_ != 0;
    path_ = real;
    readOnly_ = ro;
    exclusive_ = (flags & kOpenExclusive) != 0;
    sqlite3_extended_result_codes(db_, 1);
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        // Reading the schema fails at once for a file that is no database.
        Execute("SELECT count(*) FROM sqlite_master");
        if (exclusive_) {
            Execute("PRAGMA locking_mode=EXCLUSIVE");
            if (!ro) {
                Execute("BEGIN EXCLUSIVE");
                Execute("COMMIT");
            }
        }
        RefreshStoredQueries();
    } catch (...) {
        // A connection that failed to open is not kept.
        keepable_ = false;
        Close();
        throw;
    }
}

// Does nothing on a closed object. The read run ends first, because KeepIdle turns down a
// connection with an open transaction. Statements are finalized and the handle closed only when
// the connection is not kept, and the fields are reset either way.
void Database::Close() {
    if (!db_) return;
    EndReadRun();
    rowidAliases_.clear();
    if (!KeepIdle()) {
        FinalizeCachedStatements();
        // Statements still lent are finalised when they come back.
        lent_.clear();
        // This variant accepts statements that are still in use and frees the connection when the
        // last of them is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    keepable_ = false;
    fileDevice_ = fileInode_ = 0;
    path_.clear();
    readOnly_ = exclusive_ = false;
    transDepth_ = 0;
    queries_.clear();
    for (auto& [ref, lib] : libraries_) {
        lib.attached = false;
        lib.views.clear();
    }
    libraries_.clear();
    lru_.clear();
}

// For callers that finalize the statement themselves. It is not entered in the cache, so the
// connection cannot be kept while one is alive. Blank text is an error here, whereas Execute
// passes over it.
sqlite3_stmt* Database::Prepare(const std::string& sql) {
    if (!db_) throw Exception(Exception::kNotOpen, "database not open");
    EndReadRunBefore(sql);
    // Must come before compiling, since the views of a library exist only while it is attached.
    EnsureLibrariesFor(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) ThrowLastError();
    if (!stmt) throw Exception(SQLITE_MISUSE, "empty SQL statement");
    return stmt;
}

// Each parameter of the statement needs a value in params, while surplus values are ignored.
// Missing ones are collected to the end, so that a single exception names them all.
void Database::Bind(sqlite3_stmt* stmt, const Parameters& params) {
    int count = sqlite3_bind_parameter_count(stmt);
    if (count == 0) return;
    std::vector<std::string> tokens;
    tokens.reserve(params.size());
    for (const auto& p : params) tokens.push_back(ParameterToken(p.name));
    int missing = 0;
    std::string missingNames;
    for (int i = 1; i <= count; ++i) {
        // Null for a plain "?", which cannot be matched by name and therefore counts as missing.
        // Otherwise the name includes its leading colon, as the tokens do.
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const Parameter* found = nullptr;
        if (name) {
            // Parameters usually come in the statement's order.
            const size_t same = static_cast<size_t>(i - 1);
            if (same < params.size() && plat::text::EqualsNoCase(tokens[same], name)) found = &params[same];
            for (size_t k = 0; !found && k < params.size(); ++k)
                if (plat::text::EqualsNoCase(tokens[k], name)) found = &params[k];
        }
        if (!found) {
            ++missing;
            if (!missingNames.empty()) missingNames += ", ";
            missingNames += name ? name : "?";
            continue;
        }
        const Value& v = found->value;
        int rc;
        if (v.IsNull())
            rc = sqlite3_bind_null(stmt, i);
        else if (v.IsInteger())
            rc = sqlite3_bind_int64(stmt, i, v.AsInt64());
        else if (v.IsReal())
            rc = sqlite3_bind_double(stmt, i, v.AsDouble());
        else {
            std::string text = v.AsText();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the local
            // string ends with this block.
            rc = sqlite3_bind_text(stmt, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) ThrowLastError("binding parameter");
    }
    if (missing > 0)
        throw Exception(Exception::kTooFewParameters,
                        "Too few parameters. Expected " + std::to_string(missing) + " (" + missingNames + ").");
}

namespace {

// Whether only blanks follow a statement.
bool IsBlank(const char* p, const char* end) {
    for (; p < end; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    return true;
}

// Idle statements the cache keeps at most; past that those of the texts
// handed back least recently go.
constexpr size_t kMaxIdleStatements = 512;

// Whether a statement (one) changes a schema or undoes changes.
bool MayChangeSchema(const char* sql) {
    // The statement's first word says it: blanks and comments before it
    // are passed over (the words of the rest, names and texts, say nothing).
    static const char* const kWords[] = {"create", "drop", "alter", "attach", "detach", "rollback", "vacuum"};
    const char* p = sql;
    while (p && *p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n') ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            // A comment that is not closed runs to the end of the text, and the answer is then
            // false.
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    if (!p || !*p) return false;
    const char* start = p;
    while (std::isalpha(static_cast<unsigned char>(*p))) ++p;
    const std::string_view word(start, static_cast<size_t>(p - start));
    for (const char* w : kWords)
        if (plat::text::EqualsNoCase(word, w)) return true;
    return false;
}

}  // namespace

// Runs the statements of the text one after another, binds params to each and discards result
// rows. The result is the count read after the last one, not a sum. When a statement fails, the
// earlier ones keep their effect unless a transaction around the call undoes them.
int32_t Database::Execute(const std::string& sql, const Parameters& params) {
    if (!db_) throw Exception(Exception::kNotOpen, "database not open");
    // A text of several statements may hold a write after a SELECT.
    EndReadRun();
    EnsureLibrariesFor(sql);
    recordsAffected_ = 0;
    auto run = [&](sqlite3_stmt* stmt) {
        Bind(stmt, params);
        // Noted before the statement runs, so that one failing halfway has already cleared the
        // remembered aliases and the right to be kept.
        NoteStatementRun(sqlite3_sql(stmt));
        NoteSettingChange(sqlite3_sql(stmt));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) ThrowLastError();
        recordsAffected_ = static_cast<int32_t>(sqlite3_changes(db_));
    };
    // A text of one statement is kept prepared for the next time.
    if (auto it = idle_.find(sql); it != idle_.end()) {
        // Lent for this scope, so the statement returns to the cache even when run throws.
        CachedStatement st(*this, sql);
        run(st.get());
        return recordsAffected_;
    }
    const char* p = sql.c_str();
    const char* end = p + sql.size();
    while (p < end) {
        const char* tail = nullptr;
        sqlite3_stmt* stmt = PrepareToKeep(p, static_cast<size_t>(end - p), &tail);
        const char* next = tail ? tail : end;
        if (!stmt) {  // blank or comment only
            p = next;
            continue;
        }
        // Holds for the first statement when nothing but blanks follows it, so the cached text
        // stands for the whole of the work. Anything more after its semicolon, even a comment,
        // sends the text down the uncached path.
        if (p == sql.c_str() && IsBlank(next, end)) {
            // Entered as lent, or Release would not know the statement and would finalize it
            // instead of caching it.
            lent_.emplace(stmt, Lent{sql, nullptr});
            // Hands the statement back at the end of the block, also when run throws. A
            // CachedStatement would not do here, since it would look up or prepare another
            // statement.
            struct Lease {
                Database& db;
                sqlite3_stmt* s;
                ~Lease() { db.Release(s); }
            } lease{*this, stmt};
            run(stmt);
            return recordsAffected_;
        }
        OwnedStmt st;
        st.s = stmt;
        run(stmt);
        p = next;
    }
    return recordsAffected_;
}

// Gives null for blank text or a comment. The persistent flag tells SQLite that the statement will
// be held for long, so that it does not tie up the small memory pool meant for short-lived
// objects.
sqlite3_stmt* Database::PrepareToKeep(const char* text, size_t size, const char** tail) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, text, static_cast<int>(size), SQLITE_PREPARE_PERSISTENT, &stmt, tail);
    if (rc != SQLITE_OK) ThrowLastError();
    return stmt;
}

// Lends a statement for the text, taken from the idle ones or newly prepared. It stays in lent_
// until Release, so a nested use of the same text gets a statement of its own. Each call needs one
// Release, which CachedStatement sees to.
sqlite3_stmt* Database::Acquire(const std::string& sql) {
    if (!db_) throw Exception(Exception::kNotOpen, "database not open");
    EndReadRunBefore(sql);
    EnsureLibrariesFor(sql);
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const ResultShape> shape;
    if (auto it = idle_.find(sql); it != idle_.end()) {
        stmt = it->second.stmts.back().stmt;
        shape = std::move(it->second.stmts.back().shape);
        it->second.stmts.pop_back();
        --idleCount_;
        // An entry without statements must not remain, because back() above is called without a
        // check.
        if (it->second.stmts.empty()) DropIdle(it);
    } else {
        stmt = PrepareToKeep(sql.c_str(), sql.size(), nullptr);
        if (!stmt) throw Exception(SQLITE_MISUSE, "empty SQL statement");
    }
    lent_.emplace(stmt, Lent{sql, std::move(shape)});
    return stmt;
}

void Database::Release(sqlite3_stmt* stmt) {
    if (!stmt) return;
    auto it = lent_.find(stmt);
    if (it == lent_.end()) {
        // Lent before the connection closed: nothing keeps it any more.
        sqlite3_finalize(stmt);
        return;
    }
    if (!sqlite3_stmt_readonly(stmt)) NoteStatementRun(sqlite3_sql(stmt));
    NoteSettingChange(sqlite3_sql(stmt));
    // The reset ends the statement's hold on the database. Clearing the bindings frees the copied
    // texts and keeps old values from reaching the next borrower, since a reset alone leaves them
    // in place.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Moved out first, as the erase below destroys the entry that holds them.
    std::string sql = std::move(it->second.sql);
    std::shared_ptr<const ResultShape> shape = std::move(it->second.shape);
    lent_.erase(it);
    auto [entry, added] = idle_.try_emplace(sql);
    if (added) {
        // The map has copied the text as its key, so the local string can be moved into the usage
        // list.
        idleUse_.push_front(std::move(sql));
        entry->second.use = idleUse_.begin();
    } else {
        // The splice moves the node without making its iterator invalid, so `use` stays correct.
        idleUse_.splice(idleUse_.begin(), idleUse_, entry->second.use);
    }
    entry->second.stmts.push_back({stmt, std::move(shape)});
    ++idleCount_;
    // Eviction takes whole texts: a text with three idle statements lowers the count by three. The
    // text handed back just now stands in front and is the last to go.
    while (idleCount_ > kMaxIdleStatements) {
        auto oldest = idle_.find(idleUse_.back());
        for (const IdleStatement& idling : oldest->second.stmts) sqlite3_finalize(idling.stmt);
        idleCount_ -= oldest->second.stmts.size();
        DropIdle(oldest);
    }
}

// Keeps the map and the usage list in step. The list node goes first, because its iterator is
// stored in the entry. Statements still in the entry must be finalized before the call.
void Database::DropIdle(std::unordered_map<std::string, Idle>::iterator it) {
    idleUse_.erase(it->second.use);
    idle_.erase(it);
}

size_t Database::CachedStatementCount() const { return idleCount_; }

// Gives a shape only for a lent statement that SQLite has not recompiled since the shape was
// stored. SQLite recompiles a statement after a schema change, and its columns may then be
// different.
const Database::ResultShape* Database::KeptShape(sqlite3_stmt* stmt) const {
    const auto it = lent_.find(stmt);
    if (it == lent_.end() || !it->second.shape) return nullptr;
    if (it->second.shape->reprepared != sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0))
        return nullptr;
    return it->second.shape.get();
}

void Database::KeepShape(sqlite3_stmt* stmt, ResultShape shape) {
    const auto it = lent_.find(stmt);
    if (it == lent_.end()) return;
    // The final 0 reads the counter without resetting it. With a reset, counts from before and
    // after a recompilation could compare equal in KeptShape.
    shape.reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    it->second.shape = std::make_shared<const ResultShape>(std::move(shape));
}

void Database::NoteStatementRun(const char* sql) {
    // Clears the aliases of all tables instead of working out which one was touched. RowidAlias
    // reads them again when asked.
    if (!rowidAliases_.empty() && MayChangeSchema(sql)) rowidAliases_.clear();
}

void Database::NoteSettingChange(const char* sql) {
    // Goes from true to false and not back: a changed setting stays on the connection until it is
    // closed.
    if (keepable_ && ChangesConnectionSetting(sql)) keepable_ = false;
}

// Tells whether mainTables_ can be relied on now, and empties it when the schema version differs
// from the one it was filled under. Outside a transaction the answer is false, since another
// connection could change the schema right after the check.
bool Database::MainTablesHold() {
    // Inside a transaction the schema read is held to its end (the read of
    // the version below begins it, as the statement after it would).
    if (!db_ || (sqlite3_txn_state(db_, "main") < SQLITE_TXN_READ && sqlite3_get_autocommit(db_) != 0))
        return false;
    // Any change of the schema, by this connection or another, or its
    // rollback, gives another version.
    int64_t version = -1;
    {
        CachedStatement st(*this, "SELECT schema_version FROM pragma_schema_version");
        if (sqlite3_step(st.get()) == SQLITE_ROW) version = sqlite3_column_int64(st.get(), 0);
    }
    if (version < 0) return false;
    if (version != mainTablesVersion_) {
        mainTables_.clear();
        mainTablesVersion_ = version;
    }
    return true;
}

std::string Database::KnownMainTable(const std::string& name) {
    // An empty result means "not known", not "no such table". Testing the empty map first spares
    // the version query.
    if (mainTables_.empty() || !MainTablesHold()) return {};
    const auto it = mainTables_.find(plat::text::ToLowerAscii(name));
    return it == mainTables_.end() ? std::string() : it->second;
}

void Database::NoteMainTable(const std::string& name, const std::string& realName) {
    // Stored under the lower-cased name with the real spelling as the value, but only while the
    // schema is held. Otherwise the entry could already be out of date.
    if (!realName.empty() && MainTablesHold()) mainTables_.insert_or_assign(plat::text::ToLowerAscii(name), realName);
}

// Gives the column that stands for the rowid, or an empty text when there is none, and remembers
// both answers. In SQLite such a column is a single primary key declared exactly as INTEGER: "INT"
// does not count, nor does a key over two columns.
std::string Database::RowidAlias(const std::string& schema, const std::string& table) {
    const std::string key = plat::text::ToLowerAscii(schema) + "." + plat::text::ToLowerAscii(table);
    if (auto it = rowidAliases_.find(key); it != rowidAliases_.end()) return it->second;
    CachedStatement st(*this, "PRAGMA " + QuoteId(schema) + ".table_info(" + QuoteId(table) + ")");
    std::string alias;
    int pkCount = 0;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // Result column 5 is the place within the primary key, 0 for a column outside it. Columns
        // 1 and 2 are the name and the declared type.
        if (sqlite3_column_int(st.get(), 5) > 0) {
            ++pkCount;
            const unsigned char* type = sqlite3_column_text(st.get(), 2);
            if (type && plat::text::EqualsNoCase(reinterpret_cast<const char*>(type), "INTEGER"))
                alias = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        }
    }
    // Checked before the answer is stored, so that a read that broke off is not remembered.
    if (rc != SQLITE_DONE) ThrowLastError();
    // In a key over several columns an INTEGER one among them is an ordinary column.
    if (pkCount != 1) alias.clear();
    rowidAliases_.emplace(key, alias);
    return alias;
}

void Database::FinalizeCachedStatements() {
    for (auto& [sql, idle] : idle_)
        for (const IdleStatement& idling : idle.stmts) sqlite3_finalize(idling.stmt);
    idle_.clear();
    idleUse_.clear();
    idleCount_ = 0;
}

// Pairs Acquire with Release. It holds a reference, so the Database object must outlive it,
// although the connection may be closed in between: Release then finalizes the statement.
CachedStatement::CachedStatement(Database& db, const std::string& sql) : db_(db), stmt_(db.Acquire(sql)) {}

CachedStatement::~CachedStatement() { db_.Release(stmt_); }

int64_t Database::LastInsertedKey() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// Goes from cheap to costly: first the remembered tables, then the schema the connection has
// loaded, then a query over the main and TEMP schema tables. The table of stored queries is
// reported as absent.
bool Database::TableExists(const std::string& name) {
    if (!db_) return false;
    // One pair of brackets or quotes is taken off, so [Orders] and "Orders" both look for Orders.
    std::string n = name;
    if (n.size() >= 2 && ((n.front() == '[' && n.back() == ']') || (n.front() == '"' && n.back() == '"')))
        n = n.substr(1, n.size() - 2);
    if (n.empty() || plat::text::EqualsNoCase(n, kStoredQueriesTable)) return false;
    if (!KnownMainTable(n).empty()) return true;
    // The name may be a view of a library that is registered but not attached at the moment.
    EnsureLibrariesFor(n);
    // Inside a transaction on the main schema, the schema the connection
    // holds is the one the transaction's first statement verified, and no
    // other connection can change it before the transaction ends: a table
    // found there is in sqlite_master too. A view, a TEMP table, or any name
    // outside a transaction is looked up by the query.
    const bool sqliteName = n.compare(0, 7, "sqlite_") == 0;
    // The call below takes a zero-terminated name, so a name with a zero byte inside would be cut
    // short and could match another table. With no column given it merely tests for the table.
    if (n.find('\0') == std::string::npos && sqlite3_txn_state(db_, "main") >= SQLITE_TXN_READ &&
        sqlite3_table_column_metadata(db_, "main", n.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr) == SQLITE_OK)
        return !sqliteName;
    CachedStatement st(*this,
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
        "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type IN ('table','view') "
        "AND name = ?1 COLLATE NOCASE");
    sqlite3_bind_text(st.get(), 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowLastError();
    return rc == SQLITE_ROW && !sqliteName;
}

std::vector<std::string> Database::TableNames() {
    std::vector<std::string> names;
    if (!db_) return names;
    OwnedStmt st;
    // In LIKE an underscore stands for any one character, so it is escaped. Without that a table
    // named "sqliteX" would be left out as well.
    st.s = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "AND name <> '__StoredQueries' ORDER BY rowid");
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
    if (rc != SQLITE_DONE) ThrowLastError();
    return names;
}

namespace {

// Whether `sql` only reads: one SELECT, or a PRAGMA that reads a table's
// description, after blanks, comments and opening brackets. Anything else
// may write or change the connection.
bool OnlyReads(std::string_view sql) {
    size_t at = 0;
    // Blanks, brackets and comments can follow each other in any order, so the loop goes round
    // until no comment is found. An unclosed comment moves `at` to the end, which leaves an empty
    // word and the answer false.
    for (;;) {
        while (at < sql.size() && (std::isspace(static_cast<unsigned char>(sql[at])) || sql[at] == '(')) ++at;
        if (sql.compare(at, 2, "--") == 0) {
            const size_t end = sql.find('\n', at);
            at = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.compare(at, 2, "/*") == 0) {
            const size_t end = sql.find("*/", at + 2);
            at = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    size_t end = at;
    while (end < sql.size() && IsIdChar(sql[end])) ++end;
    const std::string_view word = sql.substr(at, end - at);
    if (plat::text::EqualsNoCase(word, "select")) return true;
    // A text that begins with WITH also counts as not reading. The cost is that a read run ends
    // early.
    if (!plat::text::EqualsNoCase(word, "pragma")) return false;
    // PRAGMA [schema.]name(...): only the readings of a table's columns.
    const size_t open = sql.find('(', end);
    if (open == std::string_view::npos) return false;
    std::string_view name = sql.substr(end, open - end);
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    return plat::text::EqualsNoCase(name, "table_info") || plat::text::EqualsNoCase(name, "table_xinfo");
}

}  // namespace

// Opens one read transaction for several statements, so that SQLite does not take and drop its
// file lock for each. Gives false inside another run or any transaction, so runs do not nest. The
// deferred begin takes no lock until something is read.
bool Database::BeginReadRun() {
    if (!db_ || readRun_ || transDepth_ != 0 || sqlite3_get_autocommit(db_) == 0) return false;
    if (sqlite3_exec(db_, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    readRun_ = true;
    return true;
}

void Database::EndReadRun() noexcept {
    if (!readRun_) return;
    // Cleared first, so the run counts as ended whatever the calls below return.
    readRun_ = false;
    // Autocommit being on again means the transaction is already gone, for example because SQLite
    // rolled it back after an error.
    if (!db_ || sqlite3_get_autocommit(db_) != 0) return;
    // Nothing was written in the run: its end only drops the lock.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::EndReadRunBefore(std::string_view sql) noexcept {
    if (readRun_ && !OnlyReads(sql)) EndReadRun();
}

// Transactions nest as savepoints named by depth: the outermost is dao_t1, one inside it dao_t2. A
// savepoint set outside a transaction starts one, and releasing it commits. The depth rises only
// once the savepoint exists.
void Database::BeginTrans() {
    // dao_t1 has to be the outermost level: inside a read run's transaction its release would
    // commit nothing.
    EndReadRun();
    Execute("SAVEPOINT dao_t" + std::to_string(transDepth_ + 1));
    ++transDepth_;
}

void Database::CommitTrans() {
    if (transDepth_ == 0) throw Exception(SQLITE_MISUSE, "commit without a transaction");
    try {
        Execute("RELEASE dao_t" + std::to_string(transDepth_));
    } catch (const Exception&) {
        // A commit SQLite refused and rolled back (a full disk, a refusing
        // hook) leaves no transaction behind: the next one is the outermost.
        if (sqlite3_get_autocommit(db_) != 0) transDepth_ = 0;
        throw;
    }
    // Reached on success only. After other failures the depth stays as it was, so the caller can
    // still roll this level back.
    --transDepth_;
}

// Undoes the innermost level in two steps: ROLLBACK TO reverts the changes but leaves the
// savepoint standing, and RELEASE removes it. At depth 1 the release also ends the transaction.
// The depth is lowered beforehand and stays lowered if a step throws.
void Database::Rollback() {
    if (transDepth_ == 0) throw Exception(SQLITE_MISUSE, "rollback without a transaction");
    std::string sp = "dao_t" + std::to_string(transDepth_);
    --transDepth_;
    Execute("ROLLBACK TO " + sp);
    Execute("RELEASE " + sp);
}

// --- stored queries --------------------------------------------------------

const StoredQuery* Database::FindQuery(const std::string& name) const {
    // Keys are lower-cased names. The returned pointer refers into the map and is valid until the
    // queries are loaded again or the database is closed.
    auto it = queries_.find(plat::text::ToLowerAscii(name));
    return it == queries_.end() ? nullptr : &it->second;
}

std::vector<std::string> Database::QueryNames() const {
    std::vector<std::string> names;
    for (const auto& [key, q] : queries_) names.push_back(q.name);
    return names;
}

namespace {

// ReadStoredQueries splits this form at its commas, so a parameter name must not contain one.
std::string JoinParams(const std::vector<std::string>& params) {
    std::string out;
    for (const auto& p : params) {
        if (!out.empty()) out += ", ";
        out += p;
    }
    return out;
}

}  // namespace

// Makes the given set the current one, in memory and, on a writable file, in the table of stored
// queries. Of two names that differ only in case the later one wins. The map in memory is replaced
// last, so an exception leaves the old set in use.
void Database::LoadQueries(const std::vector<StoredQuery>& queries) {
    std::map<std::string, StoredQuery> next;
    // The shipped set comes ordered by its keys: each goes in at the end.
    for (const auto& q : queries) next.insert_or_assign(next.end(), plat::text::ToLowerAscii(q.name), q);
    if (!readOnly_) {
        // Rewrite the table only when it differs from the set to load. Its
        // rows are compared as they come, in the order of the keys (the
        // names compare case-blind, as the lower-cased keys do).
        bool same = false;
        OwnedStmt st;
        try {
            st.s = Prepare(std::string("SELECT Name, Parameters, SQL FROM ") + QuoteId(kStoredQueriesTable) +
                           " ORDER BY Name COLLATE NOCASE");
        } catch (const Exception&) {
            // A file that never held stored queries.
            Execute(std::string("CREATE TABLE IF NOT EXISTS ") + QuoteId(kStoredQueriesTable) +
                    " (Name TEXT PRIMARY KEY COLLATE NOCASE, Parameters TEXT, SQL TEXT)");
        }
        // Null when the table was created just now. `same` then stays false and the set is
        // written.
        if (st.s) {
            // Looks into SQLite's own buffer without copying, which is enough because the
            // comparison ends before the next step. A null column reads as empty text.
            auto column = [&](int i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, i));
                return std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st.s, i)));
            };
            same = true;
            auto it = next.begin();
            int rc;
            while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
                // Rows and map advance side by side. A differing field or a surplus row clears
                // `same`, and a row too few shows after the loop, when `it` has not reached the
                // end.
                if (same && (it == next.end() || column(0) != it->second.name ||
                             column(1) != JoinParams(it->second.parameters) || column(2) != it->second.sql))
                    same = false;
                if (it != next.end()) ++it;
            }
            if (rc != SQLITE_DONE) ThrowLastError();
            same = same && it == next.end();
            // Finalized before the rewrite, so that no read of the table is open any more. The
            // exchange leaves null behind and the destructor does not finalize it twice.
            sqlite3_finalize(std::exchange(st.s, nullptr));
        }
        if (!same) {
            // Deleting and inserting belong together: if an insert fails, leaving the scope brings
            // the old rows back.
            Transaction t(*this);
            Execute(std::string("DELETE FROM ") + QuoteId(kStoredQueriesTable));
            for (const auto& [key, q] : next)
                Execute(std::string("INSERT INTO ") + QuoteId(kStoredQueriesTable) +
                            " (Name, Parameters, SQL) VALUES (:n, :p, :s)",
                        {{"n", q.name}, {"p", JoinParams(q.parameters)}, {"s", q.sql}});
            t.Commit();
        }
    }
    queries_ = std::move(next);
}

// With the schema installed, the built-in set takes the place of what the file holds. Otherwise
// the file's own queries are read and nothing is written.
void Database::RefreshStoredQueries() {
    if (SchemaInstalled())
        LoadQueries(BuiltinQueries());
    else
        ReadStoredQueries();
}

void Database::ReadStoredQueries() {
    queries_.clear();
    OwnedStmt exists;
    exists.s = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(exists.s, 1, kStoredQueriesTable, -1, SQLITE_STATIC);
    int rc = sqlite3_step(exists.s);
    if (rc == SQLITE_DONE) return;  // a file that never held stored queries
    if (rc != SQLITE_ROW) ThrowLastError();
    OwnedStmt st;
    st.s = Prepare(std::string("SELECT Name, Parameters, SQL FROM ") + QuoteId(kStoredQueriesTable));
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st.s, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        StoredQuery q;
        q.name = col(0);
        const std::string params = col(1);
        // Splits at commas and drops leading blanks and empty pieces: "a, b,,c" gives a, b and c.
        for (size_t start = 0; start < params.size();) {
            size_t comma = params.find(',', start);
            if (comma == std::string::npos) comma = params.size();
            std::string p = params.substr(start, comma - start);
            while (!p.empty() && p.front() == ' ') p.erase(p.begin());
            if (!p.empty()) q.parameters.push_back(p);
            start = comma + 1;
        }
        q.sql = col(2);
        // std::move is merely a cast, so q.name is still whole when the key is built from it. A
        // later row with the same key replaces the earlier one.
        queries_[plat::text::ToLowerAscii(q.name)] = std::move(q);
    }
    if (rc != SQLITE_DONE) ThrowLastError();
}

// --- libraries -------------------------------------------------------------

std::string Database::LibraryPrefix(int32_t reference) {
    // Eight lower-case hex digits and an underscore, the form LibraryReferencesIn looks for: 26
    // gives "0000001a_" and -1 gives "ffffffff_".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08" PRIx32 "_", static_cast<uint32_t>(reference));
    return buf;
}

// A limit of -1 asks SQLite for the present value without changing it.
int Database::AttachLimit() const { return db_ ? sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1) : 0; }

bool Database::IsLibraryRegistered(int32_t reference) const { return libraries_.count(reference) != 0; }

std::vector<int32_t> Database::AttachedLibraries() const { return {lru_.begin(), lru_.end()}; }

// Registers a file under a reference and attaches it at once if there is room. Otherwise it waits
// until a statement names it. The same file again changes nothing, while another file under the
// same reference replaces the first.
void Database::AttachLibrary(int32_t reference, const std::string& path) {
    if (!db_) throw Exception(Exception::kNotOpen, "database not open");
    std::string real = path;
    if (!plat::paths::IsFile(real)) {
        auto found = plat::paths::FindNoCase(path);
        if (!found || !plat::paths::IsFile(*found))
            throw Exception(Exception::kLibrary, "Library database not found: '" + path + "'.");
        real = *found;
    }
    auto it = libraries_.find(reference);
    if (it != libraries_.end()) {
        if (it->second.path == real) return;
        DetachLibrary(reference);
    }
    Library& lib = libraries_[reference];
    lib.path = real;
    // Uses the eight digits without the underscore: reference 26 gets the schema name
    // "lib_0000001a".
    lib.schema = "lib_" + LibraryPrefix(reference).substr(0, 8);
    // lru_ lists the attached libraries, so its length is the number of places taken.
    if (static_cast<int>(lru_.size()) < AttachLimit()) {
        try {
            AttachNow(reference, lib);
        } catch (...) {
            // A library that could not be attached does not stay registered. `lib` refers into the
            // map and is invalid after this.
            libraries_.erase(reference);
            throw;
        }
    }
}

void Database::DetachLibrary(int32_t reference) {
    auto it = libraries_.find(reference);
    if (it == libraries_.end()) return;
    // If detaching throws, the entry stays registered but marked as not attached.
    if (it->second.attached) DetachNow(reference, it->second);
    libraries_.erase(it);
}

void Database::DetachAllLibraries() {
    while (!libraries_.empty()) DetachLibrary(libraries_.begin()->first);
}

void Database::Touch(int32_t reference) {
    // Removed before it is added, so a reference stands in the list once, with the most recently
    // used in front.
    lru_.remove(reference);
    lru_.push_front(reference);
}

// Attaches the file and gives each of its tables and views a TEMP view named with the library's
// prefix, so that "0000001a_Orders" reads Orders in library 26. If the views cannot all be made,
// the file is detached again before the exception goes on.
void Database::AttachNow(int32_t reference, Library& lib) {
    // SQLite attaches no database inside a transaction.
    EndReadRun();
    rowidAliases_.clear();
    {
        OwnedStmt st;
        std::string sql = "ATTACH DATABASE ?1 AS " + QuoteId(lib.schema);
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.s, nullptr) != SQLITE_OK) ThrowLastError();
        std::string uri = FileUri(lib.path, readOnly_);
        sqlite3_bind_text(st.s, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st.s) != SQLITE_DONE)
            ThrowLastError("attaching library '" + lib.path + "'");
    }
    lib.attached = true;
    Touch(reference);
    try {
        // The names are read to the end and that statement is finalized before the first view is
        // created, so no read is open while the schema changes.
        std::vector<std::string> tables;
        {
            OwnedStmt st;
            std::string sql = "SELECT name FROM " + QuoteId(lib.schema) +
                              ".sqlite_master WHERE type IN ('table','view') "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name <> '__StoredQueries'";
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.s, nullptr) != SQLITE_OK)
                ThrowLastError("reading library '" + lib.path + "'");
            int rc;
            while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
            if (rc != SQLITE_DONE) ThrowLastError("reading library '" + lib.path + "'");
        }
        const std::string prefix = LibraryPrefix(reference);
        for (const auto& t : tables) {
            std::string view = prefix + t;
            std::string sql = "CREATE TEMP VIEW IF NOT EXISTS " + QuoteId(view) + " AS SELECT * FROM " +
                              QuoteId(lib.schema) + "." + QuoteId(t);
            if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                ThrowLastError("reading library '" + lib.path + "'");
            // Noted once the view exists, so DetachNow knows what to drop after a failure partway
            // through.
            lib.views.push_back(view);
        }
    } catch (...) {
        DetachNow(reference, lib);
        throw;
    }
}

// Drops the views before the schema they read from. Results of the drops are not looked at. A
// failed DETACH is reported after the bookkeeping, so the library counts as detached even then.
void Database::DetachNow(int32_t reference, Library& lib) {
    EndReadRun();
    rowidAliases_.clear();
    for (const auto& v : lib.views) {
        // The temp qualifier keeps a view of the same name in the main database from being
        // dropped.
        std::string sql = "DROP VIEW IF EXISTS temp." + QuoteId(v);
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    lib.views.clear();
    std::string sql = "DETACH DATABASE " + QuoteId(lib.schema);
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    lib.attached = false;
    lru_.remove(reference);
    if (rc != SQLITE_OK) ThrowLastError("detaching library '" + lib.path + "'");
}

// Attaches the libraries a text names before it is compiled. References that are not registered
// are left for SQLite to resolve or refuse. With a limit of 2, A and B attached and a text naming
// B and C, B is marked as used, A is detached and C takes its place.
void Database::EnsureLibrariesFor(const std::string& sql) {
    if (libraries_.empty()) return;
    std::vector<int32_t> needed;
    for (int32_t ref : LibraryReferencesIn(sql))
        if (libraries_.count(ref)) needed.push_back(ref);
    if (needed.empty()) return;
    const int limit = AttachLimit();
    // Checked before anything is detached. It also makes sure that room can be found below: the
    // library to attach is itself one of those needed, so a full list holds at least one that is
    // not.
    if (static_cast<int>(needed.size()) > limit)
        throw Exception(Exception::kLibrary, "A statement names more libraries than can be attached at once (" +
                                                 std::to_string(limit) + ").");
    for (int32_t ref : needed) {
        Library& lib = libraries_[ref];
        if (lib.attached) {
            Touch(ref);
            continue;
        }
        // Make room: detach the least recently used library this statement
        // does not need.
        while (static_cast<int>(lru_.size()) >= limit) {
            int32_t victim = 0;
            bool found = false;
            // Searched from the back, where the library unused for longest stands.
            for (auto it = lru_.rbegin(); it != lru_.rend(); ++it) {
                if (std::find(needed.begin(), needed.end(), *it) == needed.end()) {
                    victim = *it;
                    found = true;
                    break;
                }
            }
            if (!found) break;
            DetachNow(victim, libraries_[victim]);
        }
        AttachNow(ref, lib);
    }
    // The libraries of this statement are the most recently used.
    for (auto it = needed.rbegin(); it != needed.rend(); ++it) Touch(*it);
}

// ---------------------------------------------------------------------------
// QueryDef

QueryDef::QueryDef(Database* db) : db_(db) {}

// Copies the name and the text, so the definition stays usable when the stored queries are loaded
// again.
void QueryDef::Open(const std::string& name) {
    if (!db_ || !db_->IsOpen()) throw Exception(Exception::kNotOpen, "database not open");
    const StoredQuery* q = db_->FindQuery(name);
    if (!q) throw Exception(Exception::kNotFound, "The stored query '" + name + "' does not exist.");
    name_ = q->name;
    sql_ = q->sql;
    open_ = true;
}

// Compiles the text and discards the statement at once. Text that SQLite refuses throws here,
// before the earlier definition is overwritten.
void QueryDef::Create(const std::string& sql) {
    if (!db_ || !db_->IsOpen()) throw Exception(Exception::kNotOpen, "database not open");
    sqlite3_stmt* st = db_->Prepare(sql);  // checks the text
    sqlite3_finalize(st);
    name_.clear();
    sql_ = sql;
    open_ = true;
}

void QueryDef::Close() {
    open_ = false;
    name_.clear();
    sql_.clear();
}

// Compiles the text so that SQLite itself lists the parameters, which means that a library it
// names may be attached on the way. A definition that is not open gives an empty list.
std::vector<std::string> QueryDef::GetParameterNames() const {
    std::vector<std::string> names;
    if (!open_ || !db_) return names;
    OwnedStmt st;
    st.s = db_->Prepare(sql_);
    int count = sqlite3_bind_parameter_count(st.s);
    for (int i = 1; i <= count; ++i) {
        const char* n = sqlite3_bind_parameter_name(st.s, i);
        // The first character is the marker, such as ':', and is left off. A plain "?" has no name
        // and gives an empty entry, which keeps the positions in line with SQLite's numbering.
        names.emplace_back(n ? n + 1 : "");
    }
    return names;
}

// Copies through SQLite's backup interface, which gives a consistent state even if the source is
// in use, and replaces what the target held. Returns an empty text on success, else the error.
// `from` stays open and belongs to the caller.
std::string BackupConnectionInto(sqlite3* from, const std::string& toPath) {
    sqlite3* to = nullptr;
    std::string error;
    if (sqlite3_open_v2(toPath.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = to ? sqlite3_errmsg(to) : "cannot open";
    } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
        // -1 copies all pages in one step. SQLITE_DONE is the one result that means the copy is
        // complete, so a busy or locked database is reported as an error.
        const int step = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE) error = sqlite3_errstr(step);
    } else {
        error = sqlite3_errmsg(to);
    }
    // Needed after a failed open too, since SQLite may have returned a handle all the same.
    if (to) sqlite3_close(to);
    return error;
}

// The source is opened read-only, so a missing file is reported instead of being created empty.
// Errors come back as text and empty means success, as in BackupConnectionInto.
std::string CopyDatabaseFile(const std::string& fromPath, const std::string& toPath) {
    sqlite3* from = nullptr;
    std::string error;
    if (sqlite3_open_v2(fromPath.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        error = from ? sqlite3_errmsg(from) : "cannot open";
    else
        error = BackupConnectionInto(from, toPath);
    if (from) sqlite3_close(from);
    return error;
}

}  // namespace dao
