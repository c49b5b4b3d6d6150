// Counts the reads of the project's whole variable list on a connection.
#pragma once

#include <sqlite3.h>

#include <string>

namespace quenxml_test {
struct VariableListReads {
    explicit VariableListReads(sqlite3* db) : db_(db) {
        // SQLite holds one trace callback per connection, so this replaces an earlier one and the
        // destructor clears it. The callback gets `this` as its context, which is why copying is
        // deleted.
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &VariableListReads::Seen, this);
    }
    ~VariableListReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    VariableListReads(const VariableListReads&) = delete;
    VariableListReads& operator=(const VariableListReads&) = delete;
    static int Seen(unsigned, void* self, void* stmt, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        // Matching is by column text, so changing that query's column list leaves the count at 0.
        if (sql && std::string(sql).find("[CRCInitValueDim], '' AS [POUName]") != std::string::npos)
            ++static_cast<VariableListReads*>(self)->count;
        return 0;
    }
    sqlite3* db_;
    int count = 0;
};
}  // namespace quenxml_test
