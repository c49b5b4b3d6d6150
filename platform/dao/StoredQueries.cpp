// Stored queries: the parser of the query files and the shipped set.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace dao {

namespace {

// What isspace() accepts, without a call per character.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into the same characters, so it is valid no longer than they are. The second loop
// stops at first, so text of nothing but white space gives an empty view.
std::string_view TrimView(std::string_view s) {
    size_t first = 0;
    while (first < s.size() && IsWhite(s[first])) ++first;
    size_t last = s.size();
    while (last > first && IsWhite(s[last - 1])) --last;
    return s.substr(first, last - first);
}

// Both views point into the parsed line, which has to outlive them.
struct Directive {
    std::string_view keyword;  // empty on a line that is no directive
    std::string_view rest;
};

// "-- @query name" -> ("query", "name").
Directive DirectiveOf(std::string_view line) {
    std::string_view t = TrimView(line);
    // Most lines are SQL: they are told apart at their first characters.
    if (t.substr(0, 2) != "--") return {};
    t = TrimView(t.substr(2));
    if (t.empty() || t[0] != '@') return {};
    // The keyword ends at the first non-letter: "@query2 x" gives "query" with "2 x" as its rest.
    // An "@" with no letter after it gives an empty keyword, so the line counts as a plain
    // comment.
    size_t end = 1;
    while (end < t.size() && std::isalpha(static_cast<unsigned char>(t[end]))) ++end;
    return {t.substr(1, end - 1), TrimView(t.substr(end))};
}

}  // namespace

// Gathers lines into sql until the next @query or the end of the text, where flush closes the
// query. The first error throws, so a caller gets the queries of the whole text or none.
std::vector<StoredQuery> ParseQueryFile(const std::string& text, const std::string& origin) {
    std::vector<StoredQuery> out;
    std::set<std::string> seen;
    StoredQuery current;
    bool inQuery = false;
    bool haveParams = false;
    // The SQL of the current query, its lines as they come.
    std::string sql;
    int lineNo = 0;
    int queryLine = 0;

    auto fail = [&](int line, const std::string& what) {
        throw Exception(1, origin + ":" + std::to_string(line) + ": " + what);
    };
    auto flush = [&]() {
        if (!inQuery) return;
        // body is a view into sql, so sql may be cleared only after the copy into current.sql.
        // Trimming again after each semicolon turns "SELECT 1; ;" into "SELECT 1".
        std::string_view body = TrimView(sql);
        while (!body.empty() && body.back() == ';') body = TrimView(body.substr(0, body.size() - 1));
        if (body.empty()) fail(queryLine, "query '" + current.name + "' has no SQL");
        current.sql.assign(body);
        out.push_back(std::move(current));
        current = StoredQuery();
        sql.clear();
        inQuery = false;
        haveParams = false;
    };

    const std::string_view all(text);
    size_t pos = 0;
    // The <= gives the text after the last newline a pass of its own, even when it is empty. With
    // no newline left, pos becomes size + 1 and the loop ends.
    while (pos <= all.size()) {
        const size_t nl = all.find('\n', pos);
        std::string_view line = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? all.size() + 1 : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto [keyword, rest] = DirectiveOf(line);
        if (keyword == "query") {
            // Has to come first: until then current still holds the previous query.
            flush();
            if (rest.empty()) fail(lineNo, "@query without a name");
            current.name.assign(rest);
            if (!seen.insert(plat::text::ToLowerAscii(current.name)).second)
                fail(lineNo, "query '" + current.name + "' defined twice");
            inQuery = true;
            queryLine = lineNo;
            continue;
        }
        if (keyword == "params") {
            if (!inQuery) fail(lineNo, "@params outside a query");
            // Comment lines after @query are gathered as SQL too, so a comment ahead of @params
            // makes it fail; blank lines do not.
            if (haveParams || !TrimView(sql).empty()) fail(lineNo, "@params must follow @query once");
            haveParams = true;
            size_t start = 0;
            // The <= lets an empty rest through once, so a bare "@params" fails. So does "a,":
            // start becomes 2, the size of the rest, and the name found there is empty.
            while (start <= rest.size()) {
                const size_t comma = rest.find(',', start);
                const std::string_view name =
                    TrimView(rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
                if (name.empty()) fail(lineNo, "empty parameter name");
                current.parameters.emplace_back(name);
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            continue;
        }
        if (!keyword.empty()) fail(lineNo, "unknown directive @" + std::string(keyword));
        if (!inQuery) {
            const std::string_view t = TrimView(line);
            if (!t.empty() && t.substr(0, 2) != "--") fail(lineNo, "SQL outside a query");
            continue;
        }
        sql.append(line);
        sql += '\n';
    }
    flush();
    return out;
}

namespace {

// The installed files, read into queries and table scripts on first use (a
// program that loads the schema's owner but opens no database pays nothing).
struct Builtin {
    const SchemaFile* tableFiles = nullptr;
    const SchemaFile* queryFiles = nullptr;
    bool read = false;
    std::vector<StoredQuery> queries;
    std::vector<SchemaScript> tables;
    std::vector<std::string> errors;
};

std::mutex g_builtinMutex;

Builtin& Installed() {
    static Builtin builtin;
    return builtin;
}

// The caller holds g_builtinMutex. A null array, or one whose first name is null, gives no
// entries.
void ReadInstalled(Builtin& b) {
    // Keyed by the lower-cased name: the key both finds a query defined in
    // two files and orders the set, each name lowered once.
    std::map<std::string, StoredQuery> byName;
    for (const SchemaFile* f = b.queryFiles; f && f->name; ++f) {
        try {
            // The text is parsed in full before the loop body runs, so one bad line keeps out all
            // queries of that file, while the other files are still read.
            for (auto& q : ParseQueryFile(std::string(f->data, f->size), f->name)) {
                // The file listed first keeps the name; a later definition is only reported.
                auto [it, added] = byName.try_emplace(plat::text::ToLowerAscii(q.name));
                if (!added) {
                    b.errors.push_back(std::string(f->name) + ": query '" + q.name +
                                       "' is defined in another file too");
                    continue;
                }
                it->second = std::move(q);
            }
        } catch (const Exception& e) {
            b.errors.push_back(e.Description());
        }
    }
    b.queries.reserve(byName.size());
    for (auto& [key, q] : byName) b.queries.push_back(std::move(q));
    for (const SchemaFile* f = b.tableFiles; f && f->name; ++f) {
        std::string family = f->name;
        // Drops the last four characters: "Items.sql" becomes "Items". A name of four characters
        // or fewer stays whole.
        if (family.size() > 4) family.resize(family.size() - 4);
        b.tables.push_back({family, std::string(f->data, f->size)});
    }
    b.read = true;
}

// The lock covers the reading, not the use of the returned reference. InstallSchema assigns over
// the same object, so it has to run before callers hold on to the vectors.
const Builtin& Read() {
    std::lock_guard<std::mutex> lock(g_builtinMutex);
    Builtin& b = Installed();
    if (!b.read) ReadInstalled(b);
    return b;
}

}  // namespace

// The fresh Builtin has read unset, so the next access parses the new arrays; results of an
// earlier install are dropped.
void InstallSchema(const SchemaFile* tableFiles, const SchemaFile* queryFiles) {
    std::lock_guard<std::mutex> lock(g_builtinMutex);
    Builtin b;
    b.tableFiles = tableFiles;
    b.queryFiles = queryFiles;
    Installed() = std::move(b);
}

bool SchemaInstalled() {
    std::lock_guard<std::mutex> lock(g_builtinMutex);
    return Installed().tableFiles || Installed().queryFiles;
}

const std::vector<StoredQuery>& BuiltinQueries() { return Read().queries; }
const std::vector<std::string>& BuiltinQueryErrors() { return Read().errors; }
const std::vector<SchemaScript>& BuiltinTableScripts() { return Read().tables; }

}  // namespace dao
