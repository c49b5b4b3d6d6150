// Pasting copied rows, duplicating a row over a range of numbers, replacing
// a text in the rows and giving rows consecutive addresses.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_Internal.h"

using namespace kejdata;

namespace {

constexpr char kEscape = '\\';

// The check of a text by a column's code: 0 accepted (code 0 always), else
// the check's answer.
int Check(DCR_CCtrInterface& checker, int code, const std::string& text) {
    if (code == 0) return 0;
    std::string value = text;
    std::string message;
    return checker.ControlCell(value, std::string(), code, message);
}

std::string Hex(uint32_t n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", n);
    return buffer;
}

int32_t ReadLong(const std::string& text) {
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, n)));
}

}  // namespace

// --- clipboard text ---------------------------------------------------------

std::string Kejdata_CList::EscapeClipboardText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case kEscape: out += "\\\\"; break;
            default: out += ch; break;
        }
    }
    return out;
}

std::string Kejdata_CList::UnescapeClipboardText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != kEscape || i + 1 >= text.size()) {
            out += ch;
            continue;
        }
        switch (text[i + 1]) {
            case 'r': out += '\r'; ++i; break;
            case 'n': out += '\n'; ++i; break;
            case 't': out += '\t'; ++i; break;
            case kEscape: out += kEscape; ++i; break;
            // Any other pair is kept as it stands.
            default: out += ch; break;
        }
    }
    return out;
}

std::string Kejdata_CList::FormatClipboardLine(int32_t sourceKey, const KejdataCObList& values) {
    std::string out = std::to_string(sourceKey) + "\r";
    for (const auto& value : values) {
        out += std::to_string(value->m_lValue) + "\t" + std::to_string(value->m_bEnabled) + "\t" +
               std::to_string(value->m_bHidden) + "\t" + std::to_string(static_cast<unsigned>(value->m_bMark)) +
               "\t" + EscapeClipboardText(value->m_strText) + "\r";
    }
    return out;
}

int32_t Kejdata_CList::ParseClipboardLine(const std::string& line, KejdataCObList& values) {
    const size_t keyEnd = line.find('\r');
    // A line without a carriage return has no source key (0) and no cells.
    if (keyEnd == std::string::npos) return 0;
    const int32_t key = ReadLong(line.substr(0, keyEnd));
    size_t at = keyEnd + 1;
    while (at < line.size()) {
        size_t end = line.find('\r', at);
        if (end == std::string::npos) end = line.size();
        const std::string cell = line.substr(at, end - at);
        at = end + 1;
        if (cell.empty()) continue;
        Kejdata_CValue* value = values.AddTail();
        size_t from = 0;
        for (int field = 0; field < 4; ++field) {
            const size_t tab = cell.find('\t', from);
            if (tab == std::string::npos) break;
            const int32_t n = ReadLong(cell.substr(from, tab - from));
            switch (field) {
                case 0: value->m_lValue = n; break;
                case 1: value->m_bEnabled = n; break;
                case 2: value->m_bHidden = n; break;
                default: value->m_bMark = static_cast<uint8_t>(n & 0xFF); break;
            }
            from = tab + 1;
        }
        value->m_strText = UnescapeClipboardText(cell.substr(from));
    }
    return key;
}

// --- paste and duplicate ------------------------------------------------------

namespace {

// The server the checks ask: the host's, else the list's own.
Ruk_CDataServer* CheckingServer(Ruk_CDataServer* own) {
    Ruk_CDataServer* server = Kejdata_Host().GetDataServer();
    return server ? server : own;
}

}  // namespace

std::unique_ptr<DCR_CCtrInterface> Kejdata_CList::_MakeChecker() const {
    auto checker = std::make_unique<DCR_CCtrInterface>(Kejdata_Host().GetAppText());
    checker->SetDataServer(CheckingServer(m_pDataServer));
    return checker;
}

void Kejdata_CList::Paste(const std::vector<std::string>& lines, int32_t position, Kejdata_CopiedNames* copied) {
    std::vector<Ruk_CRowInfo*> pasted;
    const int nameColumn = _GetNameColIndex();
    _IndexNames();
    for (const std::string& line : lines) {
        KejdataCObList values;
        const int32_t sourceKey = ParseClipboardLine(line, values);
        // A line holds one value per column of the grid; the clipboard may
        // hold anything another program put there, and a row with missing
        // cells would be taken for a row of the grid.
        if (values.GetCount() != m_FieldList.GetCount()) continue;
        if (m_nCurrentTab == KEJDATA_TAB_PARAMETERS && m_pNodeTree && m_pNodeTree->m_strSourceName == "Functions1") {
            const Kejdata_CValue* direction = values.Column(col::kParDirection);
            if (direction && SameText(direction->m_strText, m_strOutput)) continue;
        }
        if (Kejdata_CValue* key = values.Column(col::kKey)) {
            key->m_strText.clear();
            key->m_lValue = 0;
        }
        auto created = std::make_unique<Ruk_CRowInfo>();
        created->m_cEditState = RUK_ROW_WRITE_NEW;
        Ruk_CRowInfo* row = created.get();
        m_bRenameOnConflict = 1;
        _CreateNewLine(values, *row, 1);
        m_bRenameOnConflict = 0;
        m_pNameIndex->insert(plat::text::ToUpperAscii(kejdata::CellText(*row, nameColumn)));
        _AppendRow(std::move(created));
        _AddLineInRowList(row, position);
        if (copied) {
            std::string key = kejdata::CellText(*row, nameColumn);
            if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
                const std::string scope = kejdata::CellText(*row, col::kVarScope);
                if (!scope.empty() && !SameText(scope, m_strGlobal)) key += "@" + scope;
            }
            (*copied)[key] = sourceKey;
        }
        PostMessageA(KEJDATA_MSG_ADD_ROW, position, row);
        if (isRowDisplayed(row)) ++position;
        pasted.push_back(row);
    }
    m_pNameIndex.reset();
    if (!pasted.empty()) {
        _Record(KEJDATA_CMD_ADD, pasted);
        PostMessageA(KEJDATA_MSG_INIT_LIST, m_nCurrentTab, this);
    }
}

int Kejdata_CList::Duplicate(Ruk_CRowInfo* row, int32_t first, int32_t last, int32_t position,
                             Kejdata_CopiedNames* copied) {
    if (int64_t{last} - int64_t{first} + 1 > kMaxDuplicates) {
        Kejdata_Host().Beep();
        return 0;
    }
    Kejdata_Host().SetWaitCursor(true);
    std::unique_ptr<DCR_CCtrInterface> checker = _MakeChecker();
    const int nameColumn = _GetNameColIndex();
    const int nameCode = _SearchControlCode(nameColumn);
    const int addressCode = _SearchControlCode(col::kVarAddress);
    std::unique_ptr<KejdataCObList> values;
    if (_Contains(row) && !IsOutputParam(row)) values = GetRowData(row);
    if (!values) {
        Kejdata_Host().SetWaitCursor(false);
        return 0;
    }
    const std::string name = kejdata::CellText(*row, nameColumn);
    const int32_t sourceKey = values->Column(col::kKey) ? values->Column(col::kKey)->m_lValue : 0;
    const Kejdata_CValue* scopeValue = m_nCurrentTab == KEJDATA_TAB_VARIABLES ? values->Column(col::kVarScope) : nullptr;
    const std::string scope = scopeValue ? scopeValue->m_strText : std::string();
    const std::string address = kejdata::CellText(*row, col::kVarAddress);
    uint32_t nextAddress = 0;
    if (!address.empty()) nextAddress = static_cast<uint32_t>(std::strtoul(address.c_str(), nullptr, 16)) + 1;
    if (Kejdata_CValue* key = values->Column(col::kKey)) {
        key->m_strText.clear();
        key->m_lValue = 0;
    }
    std::vector<Ruk_CRowInfo*> made;
    for (int64_t i = first; i <= last; ++i) {
        const std::string newName = name + std::to_string(i);
        if (Check(*checker, nameCode, newName) != 0) break;
        if (Kejdata_CValue* nameValue = values->Column(nameColumn)) nameValue->m_strText = newName;
        if (copied && i == first) (*copied)[scope.empty() ? name : name + "@" + scope] = sourceKey;
        if (!address.empty()) {
            const std::string candidate = Hex(nextAddress);
            if (Check(*checker, addressCode, candidate) == 0) {
                if (Kejdata_CValue* addressValue = values->Column(col::kVarAddress)) addressValue->m_strText = candidate;
                ++nextAddress;
            }
        }
        auto created = std::make_unique<Ruk_CRowInfo>();
        created->m_cEditState = RUK_ROW_WRITE_NEW;
        Ruk_CRowInfo* copy = created.get();
        _CreateNewLine(*values, *copy, 1);
        _AppendRow(std::move(created));
        _AddLineInRowList(copy, position);
        PostMessageA(KEJDATA_MSG_ADD_ROW_NO_SELECT, position, copy);
        if (isRowDisplayed(copy)) ++position;
        made.push_back(copy);
    }
    PostMessageA(KEJDATA_MSG_ROWS_ADDED, 0, nullptr);
    _Record(KEJDATA_CMD_ADD, made);
    Kejdata_Host().SetWaitCursor(false);
    return 0;
}

// --- replace and renumber ------------------------------------------------------

int32_t Kejdata_CList::_ChangeFieldValue(KejdataCObList& values, const std::string& replacement,
                                         const std::string& searched, int column, int code,
                                         DCR_CCtrInterface& checker) {
    Kejdata_CValue* value = values.Column(column);
    if (!value || searched.empty()) return 0;
    const std::string upper = plat::text::ToUpperAscii(value->m_strText);
    const size_t at = upper.find(plat::text::ToUpperAscii(searched));
    if (at == std::string::npos) return 0;
    const std::string text =
        value->m_strText.substr(0, at) + replacement + value->m_strText.substr(at + searched.size());
    const int32_t result = Check(checker, code, text);
    if (result == 0 && !text.empty()) value->m_strText = text;
    return result;
}

int Kejdata_CList::_SearchValueInList(const KejdataCObList& values, const std::string& searched, int& notFound,
                                      int ignoreCase, int& startColumn, int wholeText) const {
    const std::string wanted = ignoreCase ? plat::text::ToUpperAscii(searched) : searched;
    int column = 0;
    for (const auto& value : values) {
        ++column;
        if (value->m_bHidden || column <= startColumn) continue;
        const std::string text = ignoreCase ? plat::text::ToUpperAscii(value->m_strText) : value->m_strText;
        const bool match = wholeText ? text == wanted : text.find(wanted) != std::string::npos;
        if (match) {
            startColumn = column;
            notFound = 0;
            return column;
        }
    }
    notFound = 1;
    return static_cast<int>(values.GetCount());
}

int Kejdata_CList::_IsReplaceable(int column) const {
    std::initializer_list<int> columns;
    static constexpr std::initializer_list<int> kVariables = {2, 3, 5, 6, 7, 14, 15};
    static constexpr std::initializer_list<int> kParameters = {3, 4, 9, 10, 11};
    static constexpr std::initializer_list<int> kArrays = {2, 4, 5, 6};
    static constexpr std::initializer_list<int> kFields = {2, 4, 5};
    static constexpr std::initializer_list<int> kWords = {2, 3, 4};
    switch (m_nCurrentTab) {
        case KEJDATA_TAB_VARIABLES: columns = kVariables; break;
        case KEJDATA_TAB_PARAMETERS: columns = kParameters; break;
        case KEJDATA_TAB_TYPES: columns = IsArray() ? kArrays : kFields; break;
        case KEJDATA_TAB_DEFINED_WORDS: columns = kWords; break;
        default: return 0;
    }
    for (int c : columns)
        if (c == column) return 1;
    return 0;
}

int32_t Kejdata_CList::Replace(Ruk_CRowInfo* row, int shownColumn, const std::string& replacement,
                               const std::string& searched) {
    if (IsNodeTreeReadOnly()) return 0;
    std::unique_ptr<DCR_CCtrInterface> checker = _MakeChecker();
    const int column = _SearchRealIndexOfColumn(shownColumn);
    const int code = _SearchControlCode(column);
    std::unique_ptr<KejdataCObList> values = GetRowData(row);
    if (!values || values->IsEmpty()) return 0;
    int32_t result = _ChangeFieldValue(*values, replacement, searched, column, code, *checker);
    if (result == 0) {
        // The whole line is checked on a scratch row that no view sees.
        Ruk_CRowInfo scratch;
        Kejdata_IDocument* document = m_pDocument;
        m_pDocument = nullptr;
        m_bQuiet = 1;
        auto copy = values->Clone();
        _CreateNewLine(*copy, scratch, 0);
        m_bQuiet = 0;
        m_pDocument = document;
        std::string corrected, name;
        result = checker->ControlLine(&scratch, corrected, m_pNodeTree, m_bDefinedWords, name);
    }
    if (result == 0) {
        SetInfoInRowList(*values, *row, 0);
        PostMessageA(KEJDATA_MSG_REFRESH_ROW, 0, row);
        row->m_cEditState = RUK_ROW_WRITE;
    } else {
        Kejdata_Host().Beep();
    }
    return result;
}

int32_t Kejdata_CList::ReplaceAll(const std::string& searched, const std::string& replacement, int ignoreCase,
                                  int wholeText) {
    if (IsNodeTreeReadOnly()) return 0;
    std::unique_ptr<DCR_CCtrInterface> checker = _MakeChecker();
    int32_t last = 0;
    bool anyChanged = false;
    const std::vector<Ruk_CRowInfo*> rows = m_ShownRows;
    // Every value checked asks the project database whether its words are
    // still those read; one read transaction over the walk takes the file's
    // lock once instead of once per check.
    Ruk_CDataServer* server = CheckingServer(m_pDataServer);
    std::optional<dao::ReadRun> reads;
    if (server) reads.emplace(server->GetDatabase());
    // One list serves every row: its values are reused.
    KejdataCObList values;
    for (Ruk_CRowInfo* row : rows) {
        if (!FillRowData(row, values)) continue;
        bool changed = false;
        int start = 0;
        int notFound = 0;
        for (;;) {
            const int column = _SearchValueInList(values, searched, notFound, ignoreCase, start, wholeText);
            if (notFound) break;
            if (_IsReplaceable(column)) {
                last = _ChangeFieldValue(values, replacement, searched, column, _SearchControlCode(column), *checker);
                if (last == 0) changed = true;
            }
        }
        if (changed) {
            SetInfoInRowList(values, *row, 0);
            row->m_cEditState = RUK_ROW_WRITE;
            anyChanged = true;
        }
    }
    reads.reset();
    if (anyChanged) {
        PostMessageA(KEJDATA_MSG_INIT_LIST, m_nCurrentTab, this);
        PostMessageA(KEJDATA_MSG_ROWS_CHANGED, 0, nullptr);
    }
    return last;
}

void Kejdata_CList::RenumberAddress(const std::vector<Ruk_CRowInfo*>& rows, int32_t first) {
    std::unique_ptr<DCR_CCtrInterface> checker = _MakeChecker();
    const int code = _SearchControlCode(col::kVarAddress);
    _Record(KEJDATA_CMD_MODIFY, rows);
    uint32_t n = static_cast<uint32_t>(first);
    for (Ruk_CRowInfo* row : rows) {
        if (!_Contains(row)) continue;
        std::unique_ptr<KejdataCObList> values = GetRowData(row);
        if (!values || _SearchIfInstanceofFB(*values)) continue;
        row->m_cEditState = RUK_ROW_WRITE;
        const std::string candidate = Hex(n);
        if (Check(*checker, code, candidate) == 0) {
            if (Ruk_CFieldValue* cell = Cell(*row, col::kVarAddress)) cell->m_strValue = candidate;
            PostMessageA(KEJDATA_MSG_REFRESH_ROW, 0, row);
            ++n;
        }
    }
}
