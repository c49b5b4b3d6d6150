#include "tools/ferrun/Ferrun_Import.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/paths/Paths.h"
#include "shared/compilestate/CompileState.h"
#include "tools/ferrun/Ferrun_Bindings.h"
#include "tools/ferrun/Ferrun_Checks.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/Ferrun_Text.h"
#include "tools/ferrun/Ferrun_Wiring.h"

namespace ferrun {

namespace fs = std::filesystem;

std::string PlaceholderName(const std::string& wiring) {
    if (wiring.size() < 4) return std::string();
    std::string name = "_IO_" + wiring.substr(1, 2);
    std::string numbers = wiring.substr(3);
    for (char& c : numbers)
        if (c == '.') c = '_';
    return name + numbers;
}

namespace {

// The longest line of the log: a row's head and its reason.
constexpr size_t kLongestLogLine = 1024;

// A label padded with blanks to `width` characters (UTF-8).
std::string Label(const std::string& text, size_t width) {
    const size_t n = Characters(text);
    return n < width ? text + std::string(width - n, ' ') : text;
}

// Row head of a log line: the row number after a blank, to 5 characters,
// a blank, the label to 50 characters, a blank (57 characters; longer
// texts kept whole).
std::string RowHead(int32_t rowNo, const std::string& label) {
    return Label(" " + std::to_string(rowNo), 5) + " " + Label(label, 50) + " ";
}

// Two cell texts differ: "", "0" and "0.0" are alike, letter case does not
// count, numbers compare by value.
bool ValuesDiffer(const std::string& a, const std::string& b) {
    auto norm = [](const std::string& t) {
        std::string u = Trim(t);
        return (u.empty() || u == "0" || u == "0.0") ? std::string() : Upper(u);
    };
    std::string x = norm(a), y = norm(b);
    auto nx = WholeNumber(x), ny = WholeNumber(y);
    if (nx && ny) return *nx != *ny;
    return x != y;
}


// A log line of at most `most` characters; a longer one by its first
// characters and its length. The cut falls between two characters.
std::string LogLine(const std::string& text, size_t most) {
    if (Characters(text) <= most) return text;
    size_t end = 0;
    for (size_t n = 0; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && n++ == most / 2) break;
    return Msg(282, {text.substr(0, end), std::to_string(Characters(text))});
}

// UPDATE of the fields `set` of one row, every value a parameter.
void UpdateRow(dao::Database& db, const std::string& table, const std::string& keyColumn, int64_t key,
               const std::vector<std::pair<std::string, dao::Value>>& set) {
    if (set.empty()) return;
    std::string sql = "UPDATE " + dao::QuoteId(table) + " SET ";
    dao::Parameters params{{"key", key}};
    for (size_t i = 0; i < set.size(); ++i) {
        std::string token = std::string("v").append(std::to_string(i));
        sql += (i ? ", " : "") + dao::QuoteId(set[i].first) + " = :" + token;
        params.push_back({token, set[i].second});
    }
    db.Execute(sql + " WHERE " + (keyColumn == "rowid" ? keyColumn : dao::QuoteId(keyColumn)) + " = :key", params);
}

class ImportRun {
public:
    ImportRun(Project& project, const ColumnTable& columns, const ImportOptions& options, const ImportHooks& hooks)
        : p_(project), db_(project.Db()), cols_(columns), opt_(options), hooks_(hooks) {}

    ImportSummary Run();

private:
    // One line of the log, written at once (the log keeps no buffer, so
    // that the line the disk had no room for is not written again at its
    // close). A line the log cannot take ends the writing until the run ends.
    void Line(const std::string& text) {
        if (logLost_) return;
        const std::string line = text + "\r\n";
        log_.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (log_) return;
        logLost_ = true;
        logLostAt_ = std::max(rowNo_, 1);
    }
    // A row's line, while the row lines stay within the log's bound.
    void RowLine(const std::string& text) {
        const std::string line = LogLine(text, kLongestLogLine);
        if (rowLogBytes_ + line.size() + 2 > opt_.logRowBytes) {
            ++unlogged_;
            return;
        }
        rowLogBytes_ += line.size() + 2;
        Line(line);
    }
    void OpenLog(std::ios::openmode mode) {
        log_.rdbuf()->pubsetbuf(nullptr, 0);
        log_.open(opt_.logFileName, std::ios::binary | mode);
    }
    // Closes the log, the summary written last when `summary`; a log that
    // lost lines is written on after what it holds.
    void EndLog(bool summary, double seconds);
    bool MapHeader(const std::vector<std::string>& header);
    std::string Cell(int column) const {
        int p = positions_[column];
        return p > 0 && static_cast<size_t>(p - 1) < cells_->size() ? (*cells_)[p - 1] : std::string();
    }
    void ClearVariables();
    void ClearVariableTables();
    // The resources of the project, "Config.Resource" by RefResource.
    std::map<int32_t, std::string> ProjectResources();
    // The variables (instance kinds 0 to 2) of each resource that has any.
    std::map<int32_t, int32_t> VariablesByResource();
    // The resources whose variables Replace empties that the sheet holds no
    // variable row of.
    std::vector<std::string> ResourcesNotIn(const std::set<std::string>& held);
    // What the sheet holds: its resources ("CONFIG.RESOURCE") and its
    // variables (VariableKey), defined words aside.
    void SheetNames(const SheetRows& rows, std::set<std::string>& resources, std::set<std::string>& variables);
    void WriteSummary(double seconds);
    void RowStep(int32_t rowNo);
    void TellSkipped() {
        if (hooks_.skipped) hooks_.skipped(sum_.erroneousSkips + sum_.userSkips);
    }
    void WriteSymbolOrDefine(bool found);
    void WriteWiring();
    void WriteTag(bool alarm);
    void WriteTrend();
    int32_t ElementType(const std::string& name, std::string& typeName);
    // ElementType of the row's name, a local variable's with "@" and its POU.
    int32_t RowElementType(std::string& typeName);
    void WriteDriverWiring();
    void WriteGatewayWiring();
    bool HoldsChannel(int32_t driver, int32_t field, int32_t device, int32_t channel) const;
    void ReleaseOldChannel(int32_t driver, int32_t field, int32_t device, int32_t channel);
    void ReleaseGateways(int32_t keepIoId);
    void TouchResource(const std::string& configuration, const std::string& resource, int32_t ref);
    // The compile states of what the run changed go, so that the next build
    // compiles again every POU that reads it.
    void ClearCompileStates();

    Project& p_;
    dao::Database& db_;
    const ColumnTable& cols_;
    const ImportOptions& opt_;
    const ImportHooks& hooks_;
    std::ofstream log_;
    bool logLost_ = false;
    int32_t rowNo_ = 0, logLostAt_ = 0;  // the current row; the first whose line was lost
    uint64_t rowLogBytes_ = 0;
    int32_t unlogged_ = 0;  // rows beyond the log's bound
    ImportSummary sum_;
    std::vector<int> sheetIds_;                // column number of each sheet position
    std::array<int, kMaxColumns + 1> positions_{};  // sheet position (from 1) of each column
    const std::vector<std::string>* cells_ = nullptr;
    std::vector<std::string> header_;
    std::vector<std::optional<RefusedCell>> refused_;  // by row, from UTF-8 text
    std::vector<std::string> rowCells_;  // the current row's cells (a workbook's trimmed)
    bool replaceAll_ = false;
    bool cancelRequested_ = false;
    // The current row.
    StagedRow row_;
    bool definedWord_ = false;
    std::string rowName_, baseName_, error_, warning_;
    std::vector<std::string> existing_;  // the variable's cells before the row, empty for a new one
    int32_t key_ = 0;
    // Per run.
    int32_t nextSymbolOrder_ = -1, nextDefineOrder_ = -1;
    std::vector<std::pair<int32_t, std::string>> pendingWirings_;
    std::set<std::string> touchedFolders_;
    std::set<int32_t> touchedResources_;
    std::set<std::pair<std::string, std::string>> touchedNames_;  // configuration, resource
    bool wordsChanged_ = false;  // a defined word was written or removed
    KeptBindings bindings_;      // Replace: the bindings of the variables it empties
};

bool ImportRun::MapHeader(const std::vector<std::string>& header) {
    bool ok = true;
    for (size_t p = 0; p < header.size() && !header[p].empty() && static_cast<int>(p) < cols_.Count(); ++p) {
        int c = cols_.Find(header[p]);
        if (!c) {
            Line(Msg(247, {Quoted(header[p])}));
            ok = false;
            continue;
        }
        sheetIds_.push_back(c);
        positions_[c] = static_cast<int>(sheetIds_.size());
    }
    if (!ok) return false;
    for (int c : sheetIds_) {
        std::string list;
        for (int q : cols_.Prerequisites(c))
            if (q > 0) list += (list.empty() ? "" : ",") + cols_[q].header;
        for (int q : cols_.Prerequisites(c))
            if (q > 0 && positions_[q] == 0) {
                Line(Msg(248, {cols_[c].header, list}));
                ok = false;
            }
    }
    return ok;
}

std::map<int32_t, std::string> ImportRun::ProjectResources() {
    std::map<int32_t, std::string> names;
    for (Rows r(db_, "SELECT r.\"RefResource\" AS ref, c.\"Name\" AS c, r.\"Name\" AS r FROM \"Resources\" r "
                     "JOIN \"Configurations\" c ON r.\"RefConfiguration\" = c.\"RefConfiguration\"");
         !r.AtEnd(); r.Next())
        names[r["ref"].AsLong()] = r["c"].AsText() + "." + r["r"].AsText();
    return names;
}

std::map<int32_t, int32_t> ImportRun::VariablesByResource() {
    std::map<int32_t, int32_t> counts;
    for (Rows r(db_, "SELECT CASE WHEN s.\"RefScope\" = 1 THEN s.\"RefResourcePOU\" ELSE p.\"RefResource\" END AS owner, "
                     "count(*) AS n FROM \"Symbols\" s LEFT JOIN \"POUs\" p ON s.\"RefScope\" = 2 AND "
                     "p.\"RefPous\" = s.\"RefResourcePOU\" WHERE s.\"RefVarInstance\" <= 2 AND s.\"RefScope\" IN (1, 2) "
                     "GROUP BY owner");
         !r.AtEnd(); r.Next())
        counts[r["owner"].AsLong()] = r["n"].AsLong();
    return counts;
}

void ImportRun::SheetNames(const SheetRows& rows, std::set<std::string>& resources,
                           std::set<std::string>& variables) {
    if (rows.empty()) return;
    size_t config = std::string::npos, resource = std::string::npos, name = std::string::npos,
           scope = std::string::npos;
    for (size_t p = 0; p < rows.Width(0); ++p) {
        const int c = cols_.Find(rows.Text(0, p));
        if (c == kConfig) config = p;
        if (c == kResource) resource = p;
        if (c == kName) name = p;
        if (c == kScope) scope = p;
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        // A workbook's cells are read trimmed, a CSV file's as they stand.
        std::string c = rows.Text(r, config), res = rows.Text(r, resource), n = rows.Text(r, name),
                    pou = rows.Text(r, scope);
        if (opt_.spreadsheet) c = Trim(c), res = Trim(res), n = Trim(n), pou = Trim(pou);
        if (c == "_DEFINED_" && res == "_WORDS_") continue;
        resources.insert(Upper(c + "." + res));
        // An element's or a member's row names its variable too.
        if (pou.empty() || Upper(pou) == "GLOBAL") pou.clear();
        variables.insert(VariableKey(c, res, pou, n.substr(0, n.find_first_of("[."))));
    }
}

std::vector<std::string> ImportRun::ResourcesNotIn(const std::set<std::string>& held) {
    std::vector<std::string> missing;
    for (const auto& [ref, name] : ProjectResources())
        if (!held.count(Upper(name))) missing.push_back(name);
    std::sort(missing.begin(), missing.end());
    return missing;
}

void ImportRun::ClearVariables() {
    // What each resource loses is told in the summary.
    const std::map<int32_t, int32_t> before = VariablesByResource();
    ClearVariableTables();
    const std::map<int32_t, int32_t> after = VariablesByResource();
    const std::map<int32_t, std::string> names = ProjectResources();
    for (const auto& [ref, count] : before) {
        const auto left = after.find(ref);
        const int32_t removed = count - (left == after.end() ? 0 : left->second);
        const auto name = names.find(ref);
        if (removed > 0 && name != names.end()) sum_.removed.push_back({name->second, removed});
        // A resource that loses variables is built again, whether or not
        // the file gives it any back.
        if (removed <= 0) continue;
        Rows r(db_, "SELECT c.\"Name\" AS c, r.\"Name\" AS r FROM \"Resources\" r JOIN \"Configurations\" c "
                    "ON r.\"RefConfiguration\" = c.\"RefConfiguration\" WHERE r.\"RefResource\" = :r",
               {{"r", ref}});
        if (!r.AtEnd()) TouchResource(r["c"].AsText(), r["r"].AsText(), ref);
    }
    std::sort(sum_.removed.begin(), sum_.removed.end());
}

void ImportRun::ClearVariableTables() {
    int32_t shown = 0;
    auto at = [&](int32_t percent) {
        if (percent == shown) return;
        shown = percent;
        if (hooks_.clearing) hooks_.clearing(percent);
    };
    db_.Execute("DELETE FROM \"Dimension\"");
    at(5);
    if (cols_.Advanced()) {
        if (db_.TableExists("SarnelIO"))
            db_.Execute("UPDATE \"SarnelIO\" SET \"RefResource\" = 0, \"RefSymbols\" = 0, \"Variable\" = '' "
                        "WHERE \"RefSymbols\" <> 0");
        at(10);
    }
    db_.Execute("DELETE FROM \"Binding error symbols\"");
    at(15);
    db_.Execute("DELETE FROM \"Exchange data\"");
    at(20);
    if (cols_.Advanced()) {
        const bool tags = db_.TableExists("SarnelAETags");
        if (tags) db_.Execute("DELETE FROM \"SarnelAEPositions\"");
        at(25);
        if (tags) db_.Execute("DELETE FROM \"SarnelTrendVariable\"");
        at(30);
        if (tags) db_.Execute("DELETE FROM \"SarnelAETags\" WHERE \"EventID\" IS NULL OR \"EventID\" = 0");
        at(35);
        if (tags) db_.Execute("UPDATE \"SarnelAETags\" SET \"EventID\" = -1");
        at(40);
        // The device instances of the driver channels go with their variables.
        const std::string driverInstances =
            "SELECT DISTINCT io.\"RefInstance\" FROM \"I/O Symbols\" io JOIN \"Symbols\" s "
            "ON s.\"RefSymbols\" = io.\"RefSymbols\" WHERE substr(s.\"Wiring\", 3, 1) = 'U'";
        at(45);
        db_.Execute("DELETE FROM \"Instance of Oem parameters\" WHERE \"RefInstance\" IN (" + driverInstances + ")");
        at(50);
        at(55);
        db_.Execute("DELETE FROM \"Instance of device\" WHERE \"RefInstance\" IN (" + driverInstances + ")");
        at(65);
        db_.Execute("DELETE FROM \"I/O Symbols\" WHERE \"RefSymbols\" IN (SELECT \"RefSymbols\" FROM \"Symbols\" "
                    "WHERE substr(\"Wiring\", 3, 1) = 'U')");
        at(70);
        db_.Execute("DELETE FROM \"Symbols\" WHERE \"Wiring\" IS NULL OR substr(\"Wiring\", 3, 1) = 'U' OR "
                    "\"Wiring\" = ''");
        at(100);
        return;
    }
    // Basic layout: a wired variable stays as the placeholder of its point.
    if (!Rows(db_, "SELECT 1 FROM \"Symbols\" WHERE \"RefVarInstance\" <= 2 LIMIT 1").AtEnd()) at(90);
    for (Rows r(db_, "SELECT \"RefSymbols\", \"Wiring\", \"RefScope\", \"RefResourcePOU\" FROM \"Symbols\" "
                     "WHERE \"RefVarInstance\" <= 2 AND \"Wiring\" IS NOT NULL AND \"Wiring\" <> ''");
         !r.AtEnd(); r.Next()) {
        std::string name = PlaceholderName(r["Wiring"].AsText());
        int32_t owner = r["RefResourcePOU"].AsLong();
        if (r["RefScope"].AsLong() != 1) {
            Rows pou(db_, "SELECT \"RefResource\" FROM \"POUs\" WHERE \"RefPous\" = :p", {{"p", owner}});
            owner = pou.AtEnd() ? 0 : pou["RefResource"].AsLong();
        }
        db_.Execute("UPDATE \"Symbols\" SET \"Name\" = :n, \"HasDimension\" = 0, \"RefResourcePOU\" = :o, "
                    "\"RefScope\" = 1, \"RefVarInstance\" = 4, \"RefGroup\" = 0, \"IsRetain\" = 0, "
                    "\"InitialValue\" = '', \"SingleTextLine\" = '', \"Alias\" = '' WHERE \"RefSymbols\" = :r",
                    {{"n", name}, {"o", owner}, {"r", r["RefSymbols"].AsLong()}});
    }
    at(100);
    db_.Execute("DELETE FROM \"Symbols\" WHERE \"RefVarInstance\" < 3");
}

void ImportRun::TouchResource(const std::string& configuration, const std::string& resource, int32_t ref) {
    // The build files are deleted once the run is committed.
    std::string folder = plat::paths::Join(plat::paths::Join(plat::paths::DirName(p_.Path()), configuration), resource);
    touchedFolders_.insert(folder);
    touchedNames_.insert({configuration, resource});
    if (!touchedResources_.insert(ref).second) return;
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The seconds from 1970 to the local date and time, plus the zone's
    // standard bias (`timezone`, seconds west of UTC): the UTC time, an hour
    // ahead while daylight saving time is on, as the project keeps it.
    int64_t stamp = static_cast<int64_t>(now) + local.tm_gmtoff + static_cast<int64_t>(timezone);
    db_.Execute("UPDATE \"Resources\" SET \"LastModifDate\" = :d WHERE \"RefResource\" = :r",
                {{"d", stamp}, {"r", ref}});
}

void ImportRun::ClearCompileStates() {
    INC_CCompileState state;
    state.SetProjectPath(plat::paths::DirName(p_.Path()));
    // A defined word may stand in any POU of the project.
    if (wordsChanged_) {
        state.ClearAll();
        return;
    }
    for (const auto& [configuration, resource] : touchedNames_) state.ClearResourceState(configuration, resource);
}

void ImportRun::RowStep(int32_t rowNo) {
    definedWord_ = Cell(kConfig) == "_DEFINED_" && Cell(kResource) == "_WORDS_";
    if (opt_.replaceMode && !(definedWord_ ? opt_.emptyDefinedWords : opt_.emptyVariables)) return;
    for (int c = 1; c <= cols_.Count(); ++c) row_[c] = {definedWord_ ? std::string() : cols_[c].defaultValue, false};
    error_.clear();
    rowName_ = Cell(kName);
    baseName_ = rowName_.substr(0, rowName_.find_first_of("[."));
    std::erase(baseName_, '"');
    const std::string head =
        RowHead(rowNo, Quoted(Cell(kConfig)) + "." + Quoted(Cell(kResource)) + "." + Quoted(rowName_));
    auto skipInError = [&] {
        ++sum_.erroneousSkips;
        TellSkipped();
        RowLine(head + Msg(227, {error_}));
    };
    if (static_cast<size_t>(rowNo - 1) < refused_.size() && refused_[rowNo - 1]) {
        const RefusedCell& cell = *refused_[rowNo - 1];
        error_ = RefusedCellMessage(
            cell, cell.column < header_.size() ? header_[cell.column] : std::string());
        return skipInError();
    }
    if (!definedWord_ && !p_.FindResource(Cell(kResource), Cell(kConfig))) {
        error_ = Msg(230, {Quoted(Cell(kConfig)), Quoted(Cell(kResource))});
        return skipInError();
    }
    if (!definedWord_) TouchResource(Cell(kConfig), Cell(kResource), p_.CurrentRefResource());

    std::string scope = definedWord_ ? "DEFINED_WORDS" : Upper(Cell(kScope));
    if (scope.empty()) scope = "GLOBAL";
    std::unique_ptr<Rows> existing;
    if (definedWord_) {
        existing = std::make_unique<Rows>(db_, "SELECT * FROM \"Defines\" WHERE \"Name\" = :n", dao::Parameters{{"n", rowName_}});
    } else {
        bool global = scope == "GLOBAL";
        std::string sql = SymbolsWithOwnerSql(!global) +
                          "WHERE s.\"Name\" = :n AND r.\"Name\" = :r AND c.\"Name\" = :c AND s.\"RefVarInstance\" <= 2 "
                          "AND s.\"RefScope\" = " + std::string(global ? "1" : "2 AND p.\"Name\" = :scope");
        existing = std::make_unique<Rows>(
            db_, sql,
            dao::Parameters{{"n", baseName_}, {"r", Cell(kResource)}, {"c", Cell(kConfig)}, {"scope", scope}});
    }
    const bool found = !existing->AtEnd();
    std::vector<std::string>& current = existing_;
    current.assign(kMaxColumns + 1, std::string());
    key_ = 0;
    if (found) {
        key_ = (*existing)[definedWord_ ? "RefDefine" : "RefSymbols"].AsLong();
        p_.LoadSheetRow(cols_, key_, rowName_, existing->Set(), definedWord_, current);
        for (int c = 1; c <= cols_.Count(); ++c) row_[c] = {current[c], true};
    }
    // Does the row change anything?
    bool need = !found, changes = false;
    if (found) {
        auto differs = [&](int c) { return row_[c].set && ValuesDiffer(row_[c].value, Cell(c)); };
        auto group = [&](int first, int last) {
            if (changes || !row_[first].set) return;
            if (Upper(row_[first].value) != "YES") {
                if (Upper(Cell(first)) == "YES") need = true;
                return;
            }
            for (int c : sheetIds_)
                if (c >= first && c <= last && differs(c)) {
                    changes = true;
                    return;
                }
        };
        if (cols_.Advanced()) {
            group(21, 40);
            group(41, 45);
            group(46, 49);
        }
        // An element or member row is compared on its I/O columns only: its
        // columns 4 to 15 are blank in the sheet and stay the variable's.
        for (int c : sheetIds_) {
            if (changes) break;
            if (cols_.Advanced() && (c > 20 || (c < 16 && baseName_ != rowName_))) continue;
            if (differs(c)) changes = true;
        }
    }
    bool asked = false, replaceRow = false, skipRow = false;
    if (changes) {
        need = true;
        if (!opt_.replaceMode && !replaceAll_) {
            asked = true;
            OverwriteAnswer a = hooks_.ask ? hooks_.ask(Msg(definedWord_ ? 269 : 214, {Shown(rowName_)}))
                                           : OverwriteAnswer::Skip;
            replaceRow = a == OverwriteAnswer::Replace;
            replaceAll_ = a == OverwriteAnswer::ReplaceAll;
            skipRow = a == OverwriteAnswer::Skip || a == OverwriteAnswer::Cancel;
            if (a == OverwriteAnswer::Cancel) cancelRequested_ = true;
        }
    }
    if (!((asked && replaceRow) || (need && (!asked || replaceAll_)))) {
        if (skipRow) {
            ++sum_.userSkips;
            TellSkipped();
            RowLine(head + Str(229));
        } else {
            ++sum_.unchanged;
            RowLine(head + Str(228));
        }
        return;
    }
    // Stage the sheet's cells; an element or member row keeps the
    // variable's own columns 4 to 19 as they are.
    const bool part = rowName_.find_first_of("[.") != std::string::npos;
    for (size_t p = 0; p < sheetIds_.size(); ++p) {
        int c = sheetIds_[p];
        if (!part || c < 4 || c > 19) row_[c] = {p < cells_->size() ? (*cells_)[p] : std::string(), true};
        else row_[c].set = false;
    }
    RowCheck check{&p_, &row_, definedWord_, {}};
    if (!IsProcessValid(cols_, sheetIds_, check)) {
        error_ = check.error;
        return skipInError();
    }
    // A savepoint per row: a row whose writers fail leaves nothing behind.
    dao::Transaction rowWrite(db_);
    WriteSymbolOrDefine(found);
    if (error_.empty() && !definedWord_ && !cols_.Advanced()) WriteWiring();
    if (!definedWord_ && cols_.Advanced()) {
        WriteTag(true);
        if (error_.empty()) WriteTag(false);
        if (error_.empty()) WriteTrend();
    }
    // An element or member has no driver channel of its own (releasing one
    // there would take the variable's), but it may have a gateway channel:
    // the export writes it as an I/O entry row of that name.
    if (error_.empty() && !definedWord_ && cols_.Advanced() && !part) WriteDriverWiring();
    if (error_.empty() && !definedWord_ && cols_.Advanced()) WriteGatewayWiring();
    if (!error_.empty()) {
        rowWrite.Rollback();
        ++sum_.wiringErrors;
        return skipInError();
    }
    rowWrite.Commit();
    if (definedWord_) wordsChanged_ = true;
    if (!definedWord_ && row_[kGroup].set) p_.ResetGroupCache();
    std::string line = head + Str(changes ? 225 : 224);
    if (!warning_.empty()) line += "->" + warning_;
    RowLine(line);
    ++(changes ? sum_.replaced : sum_.added);
}

void ImportRun::WriteSymbolOrDefine(bool found) {
    if (baseName_.find_first_of("[.") != std::string::npos) return;
    if (definedWord_) {
        if (!found) {
            if (nextDefineOrder_ < 0) {
                Rows m(db_, "SELECT max(\"Order\") AS m, count(*) AS n FROM \"Defines\"");
                nextDefineOrder_ = m["n"].AsLong() ? m["m"].AsLong() + 100 : 0;
            }
            db_.Execute("INSERT INTO \"Defines\" (\"Name\", \"Order\") VALUES (:n, :o)",
                        {{"n", baseName_}, {"o", nextDefineOrder_}});
            nextDefineOrder_ += 100;
            key_ = static_cast<int32_t>(db_.LastInsertedKey());
        }
        for (int c : sheetIds_) {
            if (!row_[c].set || (c != kInitValue && c != kComment)) continue;
            db_.Execute(std::string("UPDATE \"Defines\" SET ") + (c == kInitValue ? "\"Define\"" : "\"SingleTextLine\"") +
                            " = :v WHERE \"RefDefine\" = :k",
                        {{"v", row_[c].value}, {"k", key_}});
        }
        return;
    }
    const int32_t resource = p_.CurrentRefResource();
    if (!found) {
        int32_t crc = 0;
        int32_t dint = p_.GetDefTypeRef("DINT", &crc);
        if (nextSymbolOrder_ < 0) {
            Rows m(db_, "SELECT max(\"Order\") AS m, count(*) AS n FROM \"Symbols\" WHERE \"RefVarInstance\" = :k",
                   {{"k", p_.GetVarInstanceRef("Variable")}});
            nextSymbolOrder_ = m["n"].AsLong() ? m["m"].AsLong() + 1 : 0;
        }
        db_.Execute(
            "INSERT INTO \"Symbols\" (\"Name\", \"RefResourcePOU\", \"Alias\", \"RefDefType\", \"CRCInitValueType\", "
            "\"CRCInitValueDim\", \"StringSize\", \"InitialValue\", \"RefAttribute\", \"RefScope\", \"RefDirection\", "
            "\"IsRetain\", \"Order\", \"RefVarInstance\") VALUES (:n, :res, '', :t, :crc, 1, 0, '', :a, 1, :d, 0, :o, :k)",
            {{"n", baseName_}, {"res", resource}, {"t", dint}, {"crc", crc}, {"a", p_.GetAttributeRef("Free")},
             {"d", p_.GetDirectionRef("Internal")}, {"o", nextSymbolOrder_}, {"k", p_.GetVarInstanceRef("Variable")}});
        ++nextSymbolOrder_;
        key_ = static_cast<int32_t>(db_.LastInsertedKey());
    }
    std::vector<std::pair<std::string, dao::Value>> set{{"RefResourcePOU", resource}};
    for (int c : sheetIds_) {
        if (c < 4 || c > 15 || !row_[c].set) continue;
        const std::string& v = row_[c].value;
        switch (c) {
            case kAlias: set.push_back({"Alias", v}); break;
            case kDataType: {
                int32_t crc = 0, library = 0, kind = 0;
                // The variable takes the kind and library of what the
                // name is: a type of the project, a block of the project,
                // or an item of an attached library.
                int32_t ref = p_.GetDefTypeRef(v, &crc);
                if (ref) {
                    set.push_back({"RefVarInstance", p_.GetVarInstanceRef("Variable")});
                    set.push_back({"RefLibrary", 0});
                } else {
                    ref = p_.GetPouRef(v, 0, &crc);
                    if (ref > 0) {
                        set.push_back({"RefVarInstance", p_.GetVarInstanceRef("Instance")});
                        set.push_back({"RefLibrary", 0});
                    } else {
                        ref = p_.GetLibraryItemRef(v, &crc, &library, &kind);
                        set.push_back({"RefLibrary", library});
                        set.push_back({"RefVarInstance", kind});
                    }
                }
                set.push_back({"RefDefType", ref});
                set.push_back({"CRCInitValueType", crc});
                break;
            }
            case kStringSize: set.push_back({"StringSize", static_cast<int32_t>(LeadingNumber(v))}); break;
            case kInitValue: set.push_back({"InitialValue", v}); break;
            case kDimension: {
                // The variable's dimension records become those of the cell;
                // an empty cell leaves none.
                std::vector<int32_t> lower, upper;
                std::string why;
                db_.Execute("DELETE FROM \"Dimension\" WHERE \"RefSymbols\" = :k", {{"k", key_}});
                int64_t elements = 1;
                if (!ParseDimension(v, lower, upper, why)) {
                    error_ = why;
                    lower.clear();
                }
                for (size_t d = 0; d < lower.size(); ++d) {
                    db_.Execute("INSERT INTO \"Dimension\" (\"RefSymbols\", \"Start\", \"End\", \"Order\") "
                                "VALUES (:k, :s, :e, :o)",
                                {{"k", key_}, {"s", lower[d]}, {"e", upper[d]}, {"o", static_cast<int32_t>(d + 1)}});
                    elements *= static_cast<int64_t>(upper[d]) - lower[d] + 1;
                }
                set.push_back({"HasDimension", static_cast<int32_t>(!lower.empty())});
                set.push_back({"CRCInitValueDim", elements});
                break;
            }
            case kGroup: {
                if (v.empty()) break;
                int32_t group = p_.GetGroupRef(v, resource);
                if (!group) {
                    db_.Execute("INSERT INTO \"Group\" (\"RefResource\", \"Name\") VALUES (:r, :n)",
                                {{"r", resource}, {"n", v}});
                    p_.ResetGroupCache();
                    group = p_.GetGroupRef(v, resource);
                }
                set.push_back({"RefGroup", group});
                break;
            }
            case kAttribute: set.push_back({"RefAttribute", p_.GetAttributeRef(v)}); break;
            case kScope:
                if (Upper(v) == "GLOBAL") {
                    set.push_back({"RefScope", 1});
                } else {
                    set.push_back({"RefScope", 2});
                    set.push_back({"RefResourcePOU", p_.GetPouRef(v, resource)});
                }
                break;
            case kDirection: set.push_back({"RefDirection", p_.GetDirectionRef(v)}); break;
            case kRetain: set.push_back({"IsRetain", static_cast<int32_t>(v != "NO")}); break;
            case kAddress:
                if (!v.empty()) set.push_back({"UserAddress", v});
                break;
            case kComment: set.push_back({"SingleTextLine", v}); break;
        }
    }
    UpdateRow(db_, "Symbols", "RefSymbols", key_, set);
}

// Column 16 of the basic layout: the variable's I/O point. One holder per
// point: the new point is looked up first, and only when it exists does the
// variable leave its old point to a placeholder.
void ImportRun::WriteWiring() {
    const Staged& cell = row_[kWiring];
    if (!cell.set) return;
    const std::string w = cell.value;
    Rows v(db_, "SELECT \"Wiring\", \"RefDefType\", \"RefDirection\", \"RefAttribute\", \"RefScope\", \"StringSize\" "
                "FROM \"Symbols\" WHERE \"RefSymbols\" = :k",
           {{"k", key_}});
    if (v.AtEnd()) {
        error_ = Msg(261, {"1000"});
        return;
    }
    const std::string old = NullToText(v["Wiring"], "");
    if (!ValuesDiffer(old, w)) return;
    const int32_t resource = p_.CurrentRefResource();
    // Who holds the new point now: its placeholder, a variable wired to it
    // earlier in this run, or a variable of the resource.
    int32_t placeholder = 0, holder = 0;
    std::string holderName;
    if (w.size() >= 2) {
        Rows ph(db_, "SELECT \"RefSymbols\" FROM \"Symbols\" WHERE \"RefVarInstance\" = 4 AND \"RefResourcePOU\" = :r "
                     "AND \"Name\" = :n",
                {{"r", resource}, {"n", PlaceholderName(w)}});
        if (!ph.AtEnd()) placeholder = ph["RefSymbols"].AsLong();
        for (auto& pending : pendingWirings_)
            if (!placeholder && !holder && pending.second == w && pending.first != key_) {
                holder = pending.first;
                pending.second.clear();
            }
        if (!placeholder && !holder) {
            Rows held(db_,
                      "SELECT s.\"RefSymbols\" FROM \"Symbols\" s JOIN \"POUs\" p ON p.\"RefPous\" = s.\"RefResourcePOU\" "
                      "WHERE p.\"RefResource\" = :r AND s.\"Wiring\" = :w AND s.\"RefVarInstance\" <> 4 "
                      "AND s.\"RefScope\" = 2 AND s.\"RefSymbols\" <> :k "
                      "UNION ALL SELECT \"RefSymbols\" FROM \"Symbols\" WHERE \"RefResourcePOU\" = :r AND \"Wiring\" = :w "
                      "AND \"RefVarInstance\" <> 4 AND \"RefScope\" = 1 AND \"RefSymbols\" <> :k",
                      {{"r", resource}, {"w", w}, {"k", key_}});
            if (!held.AtEnd()) holder = held["RefSymbols"].AsLong();
        }
        if (!placeholder && !holder) {
            error_ = Msg(260, {Quoted(w)});
            return;
        }
        if (holder) {
            Rows n(db_, "SELECT \"Name\" FROM \"Symbols\" WHERE \"RefSymbols\" = :h", {{"h", holder}});
            holderName = n.AtEnd() ? std::string() : n["Name"].AsText();
        }
    }
    // The old point goes to a new placeholder with the I/O records.
    if (old.size() > 5) {
        db_.Execute("INSERT INTO \"Symbols\" (\"Name\", \"Wiring\", \"RefDefType\", \"RefDirection\", \"RefAttribute\", "
                    "\"RefScope\", \"StringSize\", \"RefVarInstance\", \"Order\", \"RefResourcePOU\") "
                    "VALUES (:n, :w, :t, :d, :a, :s, :ss, 4, 0, :r)",
                    {{"n", PlaceholderName(old)}, {"w", old}, {"t", v["RefDefType"]}, {"d", v["RefDirection"]},
                     {"a", v["RefAttribute"]}, {"s", v["RefScope"]}, {"ss", v["StringSize"]}, {"r", resource}});
        int32_t made = static_cast<int32_t>(db_.LastInsertedKey());
        db_.Execute("UPDATE \"I/O Symbols\" SET \"RefSymbols\" = :m WHERE \"RefSymbols\" = :k", {{"m", made}, {"k", key_}});
    }
    if (w.size() < 2) {
        db_.Execute("UPDATE \"Symbols\" SET \"Wiring\" = '' WHERE \"RefSymbols\" = :k", {{"k", key_}});
        return;
    }
    int32_t from = placeholder ? placeholder : holder;
    db_.Execute("UPDATE \"I/O Symbols\" SET \"RefSymbols\" = :k WHERE \"RefSymbols\" = :f", {{"k", key_}, {"f", from}});
    if (placeholder) {
        db_.Execute("DELETE FROM \"Symbols\" WHERE \"RefSymbols\" = :p", {{"p", placeholder}});
        pendingWirings_.push_back({key_, w});
    } else {
        warning_ = Msg(268, {Shown(holderName)});
        db_.Execute("UPDATE \"Symbols\" SET \"Wiring\" = '' WHERE \"RefSymbols\" = :h", {{"h", holder}});
    }
    db_.Execute("UPDATE \"Symbols\" SET \"Wiring\" = :w WHERE \"RefSymbols\" = :k", {{"w", w}, {"k", key_}});
}

// The definition type of the elementary item a row names; -1 when the name
// leads nowhere, to a whole array or to a type no tag takes.
int32_t ImportRun::ElementType(const std::string& name, std::string& typeName) {
    bool isArray = false;
    if (!p_.VarDataType(name, key_, typeName, isArray) || isArray) return -1;
    for (const char* t : {"FLDIOREAL", "FLDIODINT", "FLDIOBOOL", "DINT", "REAL", "BOOL", "SINT"})
        if (typeName == t) return p_.GetDefTypeRef(t);
    return -1;
}

int32_t ImportRun::RowElementType(std::string& typeName) {
    // An element or member row keeps the variable's Scope from the project
    // (not staged from the sheet), so its value counts whether set or not.
    const std::string scope = row_[kScope].value.empty() ? "Global" : row_[kScope].value;
    return ElementType(Upper(scope) == "GLOBAL" ? rowName_ : rowName_ + "@" + scope, typeName);
}

// Columns 21-40 (alarm) or 41-45 (event): the tag of the row's name.
void ImportRun::WriteTag(bool alarm) {
    const int enable = alarm ? 21 : 41;
    if (!row_[enable].set || row_[enable].value.empty() || !db_.TableExists("SarnelAETags")) return;
    const std::string& name = rowName_;
    Rows tag(db_, "SELECT \"RefTag\" FROM \"SarnelAETags\" WHERE \"IsAlarm\" = :a AND \"RefSymbol\" = :k AND "
                  "\"InputName\" = :n ORDER BY \"RefTag\"",
             {{"a", static_cast<int32_t>(alarm)}, {"k", key_}, {"n", name}});
    const std::string on = Upper(row_[enable].value);
    if (on == "NO") {
        if (!tag.AtEnd())
            db_.Execute("UPDATE \"SarnelAETags\" SET \"IsEnable\" = 0 WHERE \"RefTag\" = :t", {{"t", tag["RefTag"]}});
        return;
    }
    if (on != "YES") return;
    std::string typeName;
    int32_t type = RowElementType(typeName);
    if (type == -1 || Upper(typeName) == "SINT") {
        error_ = Msg(alarm ? 241 : 242, {Quoted(name), Quoted(typeName)});
        return;
    }
    int64_t ref;
    if (tag.AtEnd()) {
        // A tag left over by a Replace run for the same name in this resource gives way.
        db_.Execute("DELETE FROM \"SarnelAETags\" WHERE \"RefTag\" = (SELECT \"RefTag\" FROM \"SarnelAETags\" "
                    "WHERE \"IsAlarm\" = :a AND \"InputName\" = :n AND \"EventID\" = -1 AND \"IsTagUpdated\" <> 0 "
                    "AND instr(upper(\"TagName\"), upper(:r)) > 0 ORDER BY \"RefTag\" LIMIT 1)",
                    {{"a", static_cast<int32_t>(alarm)}, {"n", name}, {"r", Cell(kResource)}});
        db_.Execute("INSERT INTO \"SarnelAETags\" (\"RefSymbol\", \"IsAlarm\", \"IsTagUpdated\", \"RefDefType\", "
                    "\"OldTagName\", \"InputName\") VALUES (:k, :a, 0, :t, 'NEW', :n)",
                    {{"k", key_}, {"a", static_cast<int32_t>(alarm)}, {"t", type}, {"n", name}});
        ref = db_.LastInsertedKey();
    } else {
        ref = tag["RefTag"].AsInt64();
    }
    std::vector<std::pair<std::string, dao::Value>> set;
    auto yes = [](const std::string& v) { return static_cast<int32_t>(v == "YES"); };
    auto number = [](const std::string& v) { return dao::Value(WholeNumber(v).value_or(0.0)); };
    for (int c : sheetIds_) {
        if (!row_[c].set) continue;
        const std::string& v = row_[c].value;
        if (c == kName) set.push_back({"InputName", v});
        if (alarm) {
            switch (c) {
                case 21: set.push_back({"IsEnable", 1}); break;
                case 22: set.push_back({"TransientFilter", number(v)}); break;
                case 23: set.push_back({"DeadBand", number(v)}); break;
                case 24: set.push_back({"Hysteresis", number(v)}); break;
                case 25: set.push_back({"IsHighHigh", yes(v)}); break;
                case 26: set.push_back({"HighHighValue", number(v)}); break;
                case 27: set.push_back({"IsHigh", yes(v)}); break;
                case 28: set.push_back({"HighValue", number(v)}); break;
                case 29: set.push_back({"IsLow", yes(v)}); break;
                case 30: set.push_back({"LowValue", number(v)}); break;
                case 31: set.push_back({"IsLowLow", yes(v)}); break;
                case 32: set.push_back({"LowLowValue", number(v)}); break;
                case 33: set.push_back({"ROC_Enable", yes(v)}); break;
                case 34: set.push_back({"ROC_Delta", number(v)}); break;
                case 35: set.push_back({"ROC_Period", TimeTextToMs(v)}); break;
                case 36: set.push_back({"DEV_EnableHihi", yes(v)}); break;
                case 37: set.push_back({"DEV_HighHigh", number(v)}); break;
                case 38: set.push_back({"DEV_EnableHigh", yes(v)}); break;
                case 39: set.push_back({"DEV_High", number(v)}); break;
                case 40:
                    set.push_back({"IsTransient0-1", yes(v)});
                    set.push_back({"IsTransient1-0", 1 - yes(v)});
                    break;
            }
        } else {
            switch (c) {
                case 41: set.push_back({"IsEnable", 1}); break;
                case 42: set.push_back({"IsAutoDetect", yes(v)}); break;
                case 43: set.push_back({"DeadBand", number(v)}); break;
                case 44: set.push_back({"IsTransient0-1", yes(v)}); break;
                case 45: set.push_back({"IsTransient1-0", yes(v)}); break;
            }
        }
    }
    UpdateRow(db_, "SarnelAETags", "RefTag", ref, set);
}

// Columns 46-49: the trend record of the row's name.
void ImportRun::WriteTrend() {
    if (!row_[kTrendEnable].set || row_[kTrendEnable].value.empty() || !db_.TableExists("SarnelTrendVariable")) return;
    const std::string& name = rowName_;
    dao::Parameters key{{"k", key_}, {"n", name}};
    Rows trend(db_, "SELECT rowid AS id FROM \"SarnelTrendVariable\" WHERE \"VariableID\" = :k AND \"VariableName\" = :n",
               key);
    const std::string on = Upper(row_[kTrendEnable].value);
    if (on == "NO") {
        if (!trend.AtEnd())
            db_.Execute("UPDATE \"SarnelTrendVariable\" SET \"Enable\" = 0 WHERE rowid = :id", {{"id", trend["id"]}});
        return;
    }
    if (on != "YES") return;
    std::string typeName;
    int32_t type = RowElementType(typeName);
    const std::string upper = Upper(typeName);
    if (type == -1 || (upper != "REAL" && upper != "DINT" && upper != "SINT" && upper != "BOOL")) {
        error_ = Msg(243, {Quoted(name), Quoted(typeName)});
        return;
    }
    int64_t id;
    if (trend.AtEnd()) {
        db_.Execute("INSERT INTO \"SarnelTrendVariable\" (\"VariableID\", \"VariableName\") VALUES (:k, :n)", key);
        id = db_.LastInsertedKey();
    } else {
        id = trend["id"].AsInt64();
    }
    const int32_t resource = p_.CurrentRefResource(), configuration = p_.CurrentRefConfiguration();
    db_.Execute("INSERT INTO \"SarnelTrend\" (\"RefNumber\", \"Priority\", \"Path\", \"RolloverType\", "
                "\"RolloverParameter1\", \"RolloverParameter2\", \"RolloverParameter3\", \"KeepDays\") "
                "SELECT :c, 20, '/usr/k4100/trends', 0, 0, 0, 0, 0 "
                "WHERE NOT EXISTS (SELECT 1 FROM \"SarnelTrend\" WHERE \"RefNumber\" = :c);"
                "INSERT INTO \"SarnelTrendResource\" (\"RefNumberResource\", \"RefNumberTarget\") SELECT :r, :c "
                "WHERE NOT EXISTS (SELECT 1 FROM \"SarnelTrendResource\" WHERE \"RefNumberResource\" = :r)",
                {{"c", configuration}, {"r", resource}});
    std::vector<std::pair<std::string, dao::Value>> set{{"VarType", 0}, {"RefNumber", resource}};
    for (int c : sheetIds_) {
        if (!row_[c].set) continue;
        const std::string& v = row_[c].value;
        if (c == kName) set.push_back({"VariableName", v});
        if (c == kTrendEnable) set.push_back({"Enable", 1});
        if (c == kTrendCabSize) set.push_back({"CabSize", WholeNumber(v).value_or(0.0)});
        if (c == kTrendFileSize) set.push_back({"FileSize", WholeNumber(v).value_or(0.0)});
        if (c == kTrendHistorical) set.push_back({"Historical", static_cast<int32_t>(v == "YES")});
    }
    UpdateRow(db_, "SarnelTrendVariable", "rowid", id, set);
}

// Columns 16-20 of the advanced layout, DriverWiring "YES": a driver
// channel of the resource's I/O configuration. A variable that moves gives
// its old channel back first.
void ImportRun::WriteDriverWiring() {
    if (positions_[kDriverWiring] == 0 || Upper(Cell(kDriverWiring)) != "YES") return;
    if (!row_[kDriverNo].set || row_[kDriverNo].value.empty()) return ReleaseOldChannel(0, 0, 0, 0);
    std::array<std::optional<double>, 4> n;
    for (int c = kDriverNo; c <= kChannel; ++c) n[c - kDriverNo] = WholeNumber(row_[c].value);
    if (!n[0] || !n[1] || !n[2] || !n[3]) {
        error_ = Msg(244, {Quoted(rowName_), Quoted(row_[16].value), Quoted(row_[17].value), Quoted(row_[18].value),
                            Quoted(row_[19].value)});
        return;
    }
    if (*n[0] <= 0) return ReleaseOldChannel(0, 0, 0, 0);
    auto whole = [](double v) { return static_cast<int32_t>(std::nearbyint(v)); };
    int32_t driver = whole(*n[0]), field = whole(*n[1]), device = whole(*n[2]), channel = whole(*n[3]);
    // A variable that holds this channel now keeps it while its type,
    // direction and attribute (which choose the channel's device) stay: wiring
    // it again would find the channel taken, by the variable itself.
    if (HoldsChannel(driver, field, device, channel)) return;
    ReleaseOldChannel(driver, field, device, channel);
    const int32_t resource = p_.CurrentRefResource();
    if (auto point = p_.FindIOChannel(resource, channel, device, field, driver)) {
        std::string message;
        if (CheckOutputDeviceOwner(db_, point->deviceId, key_, point->resource, message)) {
            error_ = message;
            return;
        }
        if (WireDriverChannel(db_, key_, channel, point->deviceId, point->deviceName, field, driver, resource)) {
            error_.clear();
            ReleaseGateways(0);  // one assignment per variable
            return;
        }
    }
    error_ = Msg(245, {Quoted(rowName_), std::to_string(driver), std::to_string(field), std::to_string(device),
                       std::to_string(channel)});
}

bool ImportRun::HoldsChannel(int32_t driver, int32_t field, int32_t device, int32_t channel) const {
    if (Upper(existing_[kDriverWiring]) != "YES") return false;
    const int32_t wanted[] = {driver, field, device, channel};
    for (int c = kDriverNo; c <= kChannel; ++c)
        if (existing_[c].empty() || LeadingNumber(existing_[c]) != wanted[c - kDriverNo]) return false;
    for (int c : {kDataType, kDirection, kAttribute})
        if (ValuesDiffer(existing_[c], row_[c].value)) return false;
    return true;
}

void ImportRun::ReleaseOldChannel(int32_t driver, int32_t field, int32_t device, int32_t channel) {
    for (int c = kDriverNo; c <= kChannel; ++c)
        if (existing_[c].empty()) return;
    // Only a driver channel the variable holds now is given back.
    if (Upper(existing_[kDriverWiring]) != "YES") return;
    const int32_t wanted[] = {driver, field, device, channel};
    for (int c = kDriverNo; c <= kChannel; ++c)
        if (LeadingNumber(existing_[c]) != wanted[c - kDriverNo]) {
            error_ = ReleaseDriverChannel(db_, key_);
            existing_[kDriverWiring].clear();
            return;
        }
}

// The gateway records of the row's name, but `keepIoId`, let it go; those
// of the variable's elements and members are entries of their own.
void ImportRun::ReleaseGateways(int32_t keepIoId) {
    db_.Execute("UPDATE \"SarnelIO\" SET \"RefResource\" = 0, \"RefSymbols\" = 0, \"Variable\" = '' "
                "WHERE \"RefSymbols\" = :k AND \"Variable\" = :n AND \"IoID\" <> :keep",
                {{"k", key_}, {"n", rowName_}, {"keep", keepIoId}});
}

// DriverWiring "NO": a gateway channel record of the Sarnel tables. The
// variable's driver channel and other gateway records are given back.
void ImportRun::WriteGatewayWiring() {
    if (positions_[kDriverWiring] == 0 || Upper(Cell(kDriverWiring)) != "NO") return;
    auto number = [&](int c) { return static_cast<int32_t>(std::nearbyint(LeadingNumber(Cell(c)))); };
    int32_t driver = number(16), field = number(17), device = number(18), channel = number(19);
    const int32_t resource = p_.CurrentRefResource();
    auto point = p_.FindIOChannel(resource, channel, device, field, driver);
    if (point) {
        // The record of the channel, the one of the device number first.
        Rows io(db_, "SELECT \"IoID\" FROM \"SarnelIO\" WHERE \"IoChannel\" = :c AND \"RefDevice\" = :dev "
                     "ORDER BY (\"DeviceNumber\" = :d) DESC, \"IoID\"",
                {{"c", channel}, {"d", device}, {"dev", point->deviceId}});
        if (!io.AtEnd()) {
            if (Upper(existing_[kDriverWiring]) == "YES") {
                std::string why = ReleaseDriverChannel(db_, key_);
                if (!why.empty()) {
                    error_ = why;
                    return;
                }
            }
            int32_t ioId = io["IoID"].AsLong();
            db_.Execute("UPDATE \"SarnelIO\" SET \"Option\" = 0, \"RefResource\" = :r, \"Variable\" = :n, "
                        "\"RefSymbols\" = :k WHERE \"IoID\" = :id",
                        {{"r", point->resource}, {"n", rowName_}, {"k", key_}, {"id", ioId}});
            ReleaseGateways(ioId);
            return;
        }
    }
    error_ = Msg(246, {Quoted(rowName_), std::to_string(driver), std::to_string(field), std::to_string(device),
                       std::to_string(channel)});
}

ImportSummary ImportRun::Run() {
    SheetRows rows;
    std::string why;
    bool utf8 = opt_.spreadsheet;
    const bool read = opt_.spreadsheet ? ReadXlsxSheet(opt_.fileName, rows, why)
                                       : ReadCsvSheet(opt_.fileName, rows, why, &utf8);
    if (read && utf8) refused_ = SheetFromUtf8(rows, opt_.spreadsheet);
    // Replace mode asks before anything is written, naming the resources
    // that lose every variable.
    // The bindings between resources are rows of the variables: they are
    // kept for the variables the file gives back, and those the file
    // cannot give back are named.
    const bool emptying = read && opt_.replaceMode && opt_.emptyVariables;
    try {
        if (emptying) bindings_.Take(db_);
    } catch (const dao::Exception& e) {
        // Nothing is written yet: the run ends before its log.
        sum_.error = e.Description();
        return sum_;
    }
    if (read && opt_.replaceMode && hooks_.confirmReplace) {
        std::set<std::string> resources, variables;
        if (opt_.emptyVariables) SheetNames(rows, resources, variables);
        if (!hooks_.confirmReplace(opt_.emptyVariables ? ResourcesNotIn(resources) : std::vector<std::string>(),
                                   opt_.emptyVariables ? bindings_.Without(variables) : std::vector<std::string>())) {
            sum_.declined = true;
            return sum_;
        }
    }
    OpenLog(std::ios::trunc);
    if (!log_) {
        sum_.error = Msg(276, {opt_.logFileName});
        return sum_;
    }
    std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%x %X", std::localtime(&now));
    Line(Str(216) + opt_.fileName);
    Line(Str(217) + p_.Path());
    Line(Str(218) + when);
    Line(Str(219) + Str(opt_.replaceMode ? 124 : 117));
    Line("");
    Line(Str(220));
    Line("=======");
    // The status heading stands over the statuses, after the row heads.
    Line(Label(Str(221), 57) + Str(222));
    Line("");
    if (!read) {
        sum_.error = Msg(271, {why});
        Line(sum_.error);
        EndLog(false, 0);
        return sum_;
    }
    if (!rows.empty()) header_ = rows.Row(0);
    if (!rows.empty() && !MapHeader(header_)) {
        sum_.headerError = true;
        EndLog(false, 0);
        return sum_;
    }
    auto start = std::chrono::steady_clock::now();
    const int32_t count = static_cast<int32_t>(rows.size());
    try {
        dao::Transaction run(db_);
        if (opt_.replaceMode) {
            if (opt_.emptyDefinedWords) {
                if (!Rows(db_, "SELECT 1 FROM \"Defines\" LIMIT 1").AtEnd()) wordsChanged_ = true;
                db_.Execute("DELETE FROM \"Defines\"");
            }
            if (opt_.emptyVariables) {
                if (hooks_.status) hooks_.status(Str(223));
                ClearVariables();
            }
        }
        for (int32_t rowNo = 2; rowNo <= count; ++rowNo) {
            if (cancelRequested_ || (hooks_.cancel && hooks_.cancel->load())) {
                sum_.cancelled = true;
                break;
            }
            if (hooks_.progress) hooks_.progress(rowNo, count);
            rowNo_ = rowNo;
            rowCells_ = rows.Row(rowNo - 1);
            if (opt_.spreadsheet)
                for (std::string& c : rowCells_) c = Trim(c);
            cells_ = &rowCells_;
            RowStep(rowNo);
            warning_.clear();
        }
        if (cancelRequested_) sum_.cancelled = true;
        if (sum_.cancelled) {
            run.Rollback();
        } else {
            if (emptying) sum_.removedBindings = bindings_.PutBack(db_);
            run.Commit();
            sum_.committed = true;
        }
    } catch (const dao::Exception& e) {
        sum_.error = e.Description();
        Line(sum_.error);
        // Nothing of the run is in the database: what was written is lost.
        sum_.failed = true;
        sum_.notKept = sum_.added + sum_.replaced;
        sum_.added = sum_.replaced = 0;
        // A rollback the disk stopped is ended by the next reading: the
        // journal goes, and its room with it.
        try {
            Rows(db_, "SELECT count(*) FROM sqlite_master");
        } catch (const dao::Exception&) {
        }
    }
    if (sum_.committed) {
        ClearCompileStates();
        // The resources the import changed are built again from scratch.
        for (const std::string& folder : touchedFolders_) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                std::string name = entry.path().filename().string();
                size_t dot = name.rfind('.');
                if (entry.is_regular_file(ec) && dot != std::string::npos && dot + 1 < name.size() &&
                    (name[dot + 1] == 'r' || name[dot + 1] == 'R'))
                    fs::remove(entry.path(), ec);
            }
        }
    }
    // A run rolled back removed nothing.
    if (!sum_.committed) sum_.removed.clear(), sum_.removedBindings.clear();
    EndLog(true, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return sum_;
}

void ImportRun::EndLog(bool summary, double seconds) {
    if (summary) WriteSummary(seconds);
    log_.close();
    if (!logLost_ && log_) return;
    if (!logLost_) logLostAt_ = std::max(rowNo_, 1);
    // The run has ended and a rollback has given back what it held of the
    // disk: the lines the log lost are said after what it holds, the
    // failure and the summary again.
    log_.clear();
    OpenLog(std::ios::app);
    logLost_ = !log_;
    Line("");
    Line(Msg(284, {std::to_string(logLostAt_)}));
    if (!sum_.error.empty()) Line(sum_.error);
    if (summary) WriteSummary(seconds);
    log_.close();
    if (!logLost_ && log_) return;
    const std::string cannot = Msg(276, {opt_.logFileName});
    sum_.error = sum_.error.empty() ? cannot : sum_.error + "\n" + cannot;
}

void ImportRun::WriteSummary(double seconds) {
    if (unlogged_)
        Line(Msg(283, {std::to_string(unlogged_), NumberText(static_cast<double>(opt_.logRowBytes) / (1 << 20))}));
    Line("");
    Line(Str(231));
    Line("=======");
    int32_t total = 0;
    for (const auto& [label, count] : SummaryCounts(sum_)) {
        Line(Label(label, 17) + std::to_string(count));
        total += count;
    }
    Line("                 -----");
    Line(Label(Str(234), 17) + std::to_string(total));
    Line("");
    if (sum_.failed) Line(Msg(278, {sum_.error}));
    if (!sum_.removed.empty()) {
        Line(Str(279));
        for (const auto& [resource, count] : sum_.removed)
            Line(Label(Shown(resource) + " ", 17) + std::to_string(count));
        Line("");
    }
    if (!sum_.removedBindings.empty()) {
        Line(Str(285));
        for (const std::string& binding : sum_.removedBindings) Line(Shown(binding));
        Line("");
    }
    Line(Msg(235, {NumberText(std::round(seconds * 1000) / 1000)}));
}

}  // namespace

std::vector<std::pair<std::string, int32_t>> SummaryCounts(const ImportSummary& s) {
    std::vector<std::pair<std::string, int32_t>> counts{
        {Str(224), s.added},          {Str(225), s.replaced},       {Str(228), s.unchanged},
        {Str(232), s.wiringErrors},   {Str(233), s.erroneousSkips}, {Str(229), s.userSkips}};
    if (s.failed) counts.push_back({Str(277), s.notKept});
    return counts;
}

std::string ReplaceQuestion(const std::vector<std::string>& notInFile, const std::vector<std::string>& bindings) {
    if (notInFile.empty() && bindings.empty()) return Msg(2904, {"\n"});
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return Shown(text);
    };
    // The resources and the bindings named between the warning and the question.
    std::string middle = "\n";
    if (!notInFile.empty()) middle += Msg(280, {joined(notInFile)}) + "\n";
    if (!bindings.empty()) middle += Msg(286, {joined(bindings)}) + "\n";
    return Msg(2904, {middle + "\n"});
}

ImportSummary RunImport(Project& project, const ColumnTable& columns, const ImportOptions& options,
                        const ImportHooks& hooks) {
    ImportRun run(project, columns, options, hooks);
    return run.Run();
}

}  // namespace ferrun
