/*
 * Writes the project's variables and defined words to a CSV or spreadsheet file. RunExport first
 * opens its queries, then the sheet, and passes over global variables, local variables and defined
 * words in that order. For each record the project fills one shared row buffer, from which the
 * checked columns are written. In the advanced layout, Entries adds further rows for alarm, trend
 * and I/O names that differ from the variable's own. Failures and counts come back in the
 * ExportResult.
 */
#include "tools/ferrun/Ferrun_Export.h"

#include <memory>
#include <set>
#include <unordered_map>

#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

// The conditions rely on the aliases s and r from the shared owner query. With oneResource the
// text contains the placeholder :resource, so the caller must bind a parameter of that name.
// RefSymbols as second sort key keeps variables of equal order in a fixed sequence.
std::string VariablesSql(bool pouVariables, bool oneResource) {
    std::string sql = SymbolsWithOwnerSql(pouVariables);
    sql += "WHERE s.\"RefVarInstance\" <= 2 AND s.\"RefScope\" = ";
    sql += pouVariables ? "2" : "1";
    if (oneResource) sql += " AND r.\"Name\" = :resource";
    return sql + " ORDER BY s.\"Order\", s.\"RefSymbols\"";
}

// The alarm, event, trend and I/O entries of every variable: the entries
// of the I/O points, of the alarm and event tags and of the trends, each
// with what the other two tables hold for the same name.
constexpr const char* kEntriesSql = R"(
SELECT DISTINCT a."InputName" AS "InputName", a."RefSymbol" AS "RefSymbol", t."VariableName" AS "VariableName",
       t."VariableID" AS "VariableID", io."Variable" AS "Variable", io."RefSymbols" AS "RefSymbols"
FROM "SarnelIO" io
LEFT JOIN "SarnelTrendVariable" t ON t."VariableID" = io."RefSymbols" AND t."VariableName" = io."Variable"
LEFT JOIN "SarnelAETags" a ON a."RefSymbol" = io."RefSymbols" AND a."InputName" = io."Variable"
WHERE length(a."InputName") > 0 OR length(t."VariableName") > 0 OR length(io."Variable") > 0
UNION
SELECT a."InputName", a."RefSymbol", t."VariableName", t."VariableID", io."Variable", io."RefSymbols"
FROM "SarnelAETags" a
LEFT JOIN "SarnelTrendVariable" t ON a."RefSymbol" = t."VariableID" AND a."InputName" = t."VariableName"
LEFT JOIN "SarnelIO" io ON a."RefSymbol" = io."RefSymbols" AND a."InputName" = io."Variable"
WHERE length(a."InputName") > 0 OR length(t."VariableName") > 0 OR length(io."Variable") > 0
UNION
SELECT a."InputName", a."RefSymbol", t."VariableName", t."VariableID", io."Variable", io."RefSymbols"
FROM "SarnelTrendVariable" t
LEFT JOIN "SarnelAETags" a ON a."RefSymbol" = t."VariableID" AND a."InputName" = t."VariableName"
LEFT JOIN "SarnelIO" io ON t."VariableID" = io."RefSymbols" AND t."VariableName" = io."Variable"
WHERE length(a."InputName") > 0 OR length(t."VariableName") > 0 OR length(io."Variable") > 0
ORDER BY 2, 4, 6, 1, 3, 5
)";

// One row of the union. The references stay database values because null has a meaning of its own
// in them, while a null name is simply stored as "".
struct UnionEntry {
    dao::Value refSymbol, variableId, refSymbols;
    std::string inputName, variableName, variable;
};

// The entries by the variable they belong to: an entry belongs to a
// variable when each of its three references is that variable's or null.
class Entries {
public:
    // Groups the entries once, so the export needs no query per variable. If one of the three
    // tables is absent, there are no entries and the variables are still exported.
    void Read(Project& project) {
        dao::Database& db = project.Db();
        if (!db.TableExists("SarnelIO") || !db.TableExists("SarnelAETags") || !db.TableExists("SarnelTrendVariable"))
            return;
        for (Rows r(db, kEntriesSql); !r.AtEnd(); r.Next()) {
            UnionEntry e{r["RefSymbol"], r["VariableID"], r["RefSymbols"], NullToText(r["InputName"], ""),
                    NullToText(r["VariableName"], ""), NullToText(r["Variable"], "")};
            // The first reference that is not null names the variable; the others are then tested
            // against it.
            const dao::Value* key = !e.refSymbol.IsNull()    ? &e.refSymbol
                                    : !e.variableId.IsNull() ? &e.variableId
                                                             : !e.refSymbols.IsNull() ? &e.refSymbols : nullptr;
            if (!key) {
                // Without any reference the entry fits every variable, so it is kept apart and
                // handed out for each of them.
                everyVariable_.push_back(std::move(e));
                continue;
            }
            // The id is copied before the entry is moved, as key points into it. References 7,
            // null, 7 file the entry under 7; 7, 8, null agree on no variable and the entry is
            // dropped.
            int64_t id = key->AsInt64();
            auto fits = [&](const dao::Value& v) { return v.IsNull() || v.AsInt64() == id; };
            if (fits(e.refSymbol) && fits(e.variableId) && fits(e.refSymbols)) byVariable_[id].push_back(std::move(e));
        }
    }
    // Calls f for the entries without a reference first, then for those of this variable. An
    // unknown id yields just the first group.
    template <typename F>
    void ForEach(int32_t id, F f) const {
        for (const UnionEntry& e : everyVariable_) f(e);
        auto it = byVariable_.find(id);
        if (it != byVariable_.end())
            for (const UnionEntry& e : it->second) f(e);
    }

private:
    std::unordered_map<int64_t, std::vector<UnionEntry>> byVariable_;
    std::vector<UnionEntry> everyVariable_;
};

}  // namespace

ExportResult RunExport(Project& project, const ColumnTable& columns, const ExportOptions& options,
                       const ExportHooks& hooks) {
    ExportResult result;
    const int count = columns.Count();
    // An empty selection means all columns. Otherwise it is indexed by column number from 1, and a
    // column beyond its end counts as not checked.
    auto checked = [&](int c) {
        return options.checked.empty() || (static_cast<size_t>(c) < options.checked.size() && options.checked[c]);
    };
    dao::Database& db = project.Db();
    const bool oneResource = !options.resource.empty();
    dao::Parameters params;
    if (oneResource) params.push_back({"resource", options.resource});
    std::unique_ptr<Rows> globals, locals, words;
    // The queries run before the file is opened, so a database error returns here without touching
    // an existing file of that name.
    try {
        if (options.variables) {
            globals = std::make_unique<Rows>(db, VariablesSql(false, oneResource), params);
            locals = std::make_unique<Rows>(db, VariablesSql(true, oneResource), params);
        }
        if (options.definedWords)
            words = std::make_unique<Rows>(db, "SELECT * FROM \"Defines\" ORDER BY \"Order\", \"RefDefine\"");
        project.Preload();
    } catch (const dao::Exception& e) {
        result.error = e.Description();
        return result;
    }

    std::unique_ptr<SheetWriter> sheet;
    // Repeats as long as the hook asks for another try, for example after the user has closed the
    // file elsewhere. Without a hook the first failure abandons the export.
    while (true) {
        std::string why;
        sheet = options.spreadsheet ? OpenXlsxWriter(options.fileName, why) : OpenCsvWriter(options.fileName, why);
        if (sheet) break;
        std::string message = Msg(204, {options.fileName, "\n"}) + " (" + why + ")";
        if (!hooks.retryOpen || !hooks.retryOpen(message)) {
            result.abandoned = true;
            result.error = message;
            return result;
        }
    }

    std::vector<std::string> headers;
    for (int c = 1; c <= count; ++c)
        if (checked(c)) headers.push_back(columns[c].header);
    sheet->WriteHeader(headers);

    // Counts records, not sheet rows: the extra rows of the advanced layout raise result.rows but
    // not the progress. The local query exists whenever the global one does.
    const int32_t total = (globals ? globals->Count() + locals->Count() : 0) + (words ? words->Count() : 0);
    std::vector<std::string> row;
    std::vector<Cell> cells;
    // Row kinds: 0 a full row, 1 an alarm/event or trend entry (columns
    // 4-20 blank), 2 an I/O entry (columns 4-15 blank). An entry of a local
    // variable keeps its Scope cell, the POU: without it the import would
    // look for a global variable of that name.
    bool localPass = false;
    // Writes what the last LoadSheetRow call left in row, so each call must follow a fresh load.
    // Columns are taken in the same order and by the same test as the headers, which keeps cells
    // under their titles.
    auto write = [&](int kind) {
        cells.clear();
        for (int c = 1; c <= count; ++c) {
            if (!checked(c)) continue;
            bool blank = (kind == 1 && c >= 4 && c <= 20) || (kind == 2 && c >= 4 && c <= 15);
            if (c == kScope && localPass) blank = false;
            // A blank cell differs from an empty text: the CSV writer puts nothing between the
            // commas for the first and a pair of quotes for the second.
            cells.push_back(blank ? Cell() : Cell(row[c]));
        }
        sheet->WriteRow(cells);
        ++result.rows;
    };
    Entries entries;
    try {
        if (columns.Advanced() && globals) entries.Read(project);
        auto pass = [&](Rows* rows, bool definedWords) {
            // A query that was not asked for is a null pointer and counts as an empty pass.
            if (!rows) return;
            for (; !rows->AtEnd(); rows->Next()) {
                // Cancelling is noticed between records. The remaining passes are skipped but the
                // sheet is still finished, so result.written can be true together with cancelled,
                // and a caller has to look at both.
                if (hooks.cancel && hooks.cancel->load()) {
                    result.cancelled = true;
                    return;
                }
                ++result.records;
                if (hooks.progress) hooks.progress(result.records, total);
                dao::Recordset& rec = rows->Set();
                if (definedWords) {
                    project.LoadSheetRow(columns, rec.GetFieldValue("RefDefine").AsLong(),
                                         rec.GetFieldValue("Name").AsText(), rec, true, row);
                    write(0);
                    continue;
                }
                int32_t id = rec.GetFieldValue("RefSymbols").AsLong();
                std::string name = rec.GetFieldValue("Name").AsText();
                project.LoadSheetRow(columns, id, name, rec, false, row);
                write(0);
                if (!columns.Advanced()) continue;
                // An entry met twice in the union (with other trend or I/O
                // parts) gives one row.
                std::set<std::string> written;
                entries.ForEach(id, [&](const UnionEntry& e) {
                    if (!e.inputName.empty()) {
                        // The variable's own name was already covered by its full row. Other names
                        // are remembered, and a repeat within the same variable is passed over.
                        if (e.inputName != name && written.insert(e.inputName).second) {
                            project.LoadSheetRow(columns, id, e.inputName, rec, false, row);
                            write(1);
                        }
                    } else if (!e.variableName.empty()) {
                        // The part from the last "@" on is left out of the comparison: "Tank@1"
                        // counts as "Tank" and gives no extra row for that variable. A leading "@"
                        // cuts nothing, and the row is loaded with the uncut name.
                        size_t at = e.variableName.rfind('@');
                        std::string cut = at != std::string::npos && at > 0 ? e.variableName.substr(0, at)
                                                                            : e.variableName;
                        if (cut != name) {
                            project.LoadSheetRow(columns, id, e.variableName, rec, false, row);
                            write(1);
                        }
                    } else if (e.variable != name) {
                        // Just an I/O name is left here, so the row keeps columns 16 to 20, which
                        // an alarm or trend row leaves blank.
                        project.LoadSheetRow(columns, id, e.variable, rec, false, row);
                        write(2);
                    }
                });
            }
        };
        pass(globals.get(), false);
        // write reads this flag, so it is set for the local pass alone and cleared before the
        // defined words.
        localPass = true;
        if (!result.cancelled) pass(locals.get(), false);
        localPass = false;
        if (!result.cancelled) pass(words.get(), true);
    } catch (const dao::Exception& e) {
        // No return here: the sheet must still be finished below, and the stored error keeps
        // written false.
        result.error = e.Description();
    }
    result.warnings = project.TakeWarnings();
    std::string why;
    if (!sheet->Finish(why)) {
        // A failure to finish replaces an earlier database error in the result.
        result.error = Msg(276, {why});
        return result;
    }
    result.written = result.error.empty();
    return result;
}

}  // namespace ferrun
