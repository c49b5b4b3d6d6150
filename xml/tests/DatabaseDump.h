// The content of a database file as text, for tests that compare a
// project's database before and after an operation.
#pragma once

#include <sqlite3.h>

#include "platform/dao/Dao.h"

#include <string>
#include <vector>

namespace quenxml_test {

// Every row of every table of a database file, as text, tables by name and
// rows in key order: two dumps are equal when the contents are.
inline std::string Dump(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "<no database>";
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& table : tables) {
        out += "[" + table + "]\n";
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* text = sqlite3_column_text(st, i);
                out += text ? reinterpret_cast<const char*>(text) : "<null>";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The rows of a query as "a|b|c" texts.
inline std::vector<std::string> Rows(dao::Database& db, const std::string& sql) {
    dao::QueryDef def(&db);
    def.Create(sql);
    dao::Recordset rs(&db);
    rs.OpenQueryDef(def);
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string row;
        for (int i = 0; i < rs.GetFieldCount(); ++i) row += (i ? "|" : "") + rs.GetFieldValue(i).AsText();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace quenxml_test
