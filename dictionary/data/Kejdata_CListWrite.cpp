// Writing a list of cell values into a database row, the empty and default
// values of a new row, and the name and scope checks the rules use.
#include <climits>
#include <cstdlib>

#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_Internal.h"
#include "platform/usermsg/UserMessages.h"

using namespace kejdata;

namespace {

// Serves both as the name of the type to look up and as the prefix that marks a parameter as a
// local event instance.
constexpr const char* kLocalEventInput = "LocalEventInput";

// The number a text starts with, as atol reads it (kept within 32 bits).
int32_t LeadingNumber(const std::string& text) {
    // "12abc" gives 12 and a text without a leading number gives 0. strtoll stops at the limits of
    // long long, so even a very long number ends up at the 32-bit limit below.
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

bool In(int column, std::initializer_list<int> columns) {
    for (int c : columns)
        if (c == column) return true;
    return false;
}

}  // namespace

// A tab number below 1 falls back to column 1. All tabs except the parameters share the variables'
// name column.
int Kejdata_CList::_GetNameColIndex() const {
    if (m_nCurrentTab < 1) return 1;
    return m_nCurrentTab == KEJDATA_TAB_PARAMETERS ? col::kParName : col::kVarName;
}

// A column that does not exist has code 0, which _FreeName treats as the longer name limit.
int Kejdata_CList::_SearchControlCode(int column) const {
    const Ruk_CFieldInfo* field = _Column(column);
    return field ? field->m_lCheckKind : 0;
}

// Compares the type text exactly with the function block names given to Init. Tabs without such a
// type column, and a list without names, answer 0.
int Kejdata_CList::_SearchIfInstanceofFB(const KejdataCObList& values) const {
    int column = 0;
    if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) column = col::kVarType;
    else if (m_nCurrentTab == KEJDATA_TAB_PARAMETERS) column = col::kParType;
    if (!column || !m_pFBNames) return 0;
    const Kejdata_CValue* type = values.Column(column);
    if (!type) return 0;
    for (const auto& name : *m_pFBNames)
        if (name == type->m_strText) return 1;
    return 0;
}

// Looks for a name among the rows that are not deleted, so a deleted row frees its name. The scope
// narrows the search on the variables tab only, and an empty one means all scopes. While the name
// index exists it answers alone and the scope is not considered.
int Kejdata_CList::_FindName(const std::string& name, const std::string& scope) {
    if (m_pNameIndex) return m_pNameIndex->count(plat::text::ToUpperAscii(name)) ? 1 : 0;
    const int nameColumn = _GetNameColIndex();
    for (const auto& item : m_RowList) {
        Ruk_CRowInfo* row = AsRow(item);
        if (!row || IsDeleted(*row)) continue;
        if (m_nCurrentTab == KEJDATA_TAB_VARIABLES && !scope.empty() &&
            !SameText(kejdata::CellText(*row, col::kVarScope), scope))
            continue;
        if (SameText(kejdata::CellText(*row, nameColumn), name)) return 1;
    }
    return 0;
}

// Collects the names once, so that _FindName need not walk the whole list for each of many rows.
// Names are stored in upper case, as _FindName looks them up. The set shows the names at the time
// it was built.
void Kejdata_CList::_IndexNames() {
    m_pNameIndex = std::make_unique<std::unordered_set<std::string>>();
    const int nameColumn = _GetNameColIndex();
    for (const auto& item : m_RowList)
        if (Ruk_CRowInfo* row = AsRow(item); row && !IsDeleted(*row))
            m_pNameIndex->insert(plat::text::ToUpperAscii(kejdata::CellText(*row, nameColumn)));
}

// Exact comparison with the choices of the scope column. Without such choices no scope is
// available.
int Kejdata_CList::_IsScopeAvailable(const std::string& scope) const {
    const Ruk_CFieldInfo* field = _Column(col::kVarScope);
    if (!field || !field->m_bHasChoices) return 0;
    for (auto* choice : field->m_Choices.OfType<Ruk_CParameter>())
        if (choice->m_strName == scope) return 1;
    return 0;
}

// Returns the name itself if it is free. Otherwise "Tank" becomes "CopyOfTank", then
// "CopyOfTank1", "CopyOfTank2" and so on. Check codes 11 to 15 limit the result to 32 characters,
// other codes to 128.
std::string Kejdata_CList::_FreeName(const std::string& name) {
    const int code = _SearchControlCode(_GetNameColIndex());
    const size_t longest = code >= 11 && code <= 15 ? 32 : 128;
    if (!_FindName(name, std::string())) return name;
    std::string base = "CopyOf" + name;
    // If the prefix makes the name too long, it is left out and only a number is added. A name of
    // 30 characters with a limit of 32 would grow to 36, so the first candidate is the name
    // followed by 1.
    if (base.size() > longest) base = name;
    else if (!_FindName(base, std::string())) return base;
    for (int64_t i = 1;; ++i) {
        const std::string number = std::to_string(i);
        // The base is cut to make room for the digits: with a limit of 32, number 9 keeps 31
        // characters and number 10 keeps 30.
        const size_t keep = longest > number.size() ? longest - number.size() : 0;
        const std::string candidate = base.substr(0, std::min(base.size(), keep)) + number;
        if (!_FindName(candidate, std::string())) return candidate;
    }
}

// Writes one value into one cell. The value can change too, through the rules for instances and
// through renaming, so that the caller's list agrees with the row afterwards.
void Kejdata_CList::_ModifyFieldValue(Kejdata_CValue& value, Ruk_CFieldValue& cell, int instance, int column,
                                      int paste) {
    const int32_t tab = m_nCurrentTab;
    int nameColumn = col::kVarName;
    std::initializer_list<int> marked = {};
    std::initializer_list<int> integers = {col::kKey};
    // An initializer_list only refers to its array. These are static so that marked and integers
    // still point at living arrays after the assignments in the switch.
    static constexpr std::initializer_list<int> kMarked1 = {2, 3, 4, 8, 10, 15};
    static constexpr std::initializer_list<int> kMarked2 = {3, 4, 5, 9};
    static constexpr std::initializer_list<int> kInt1 = {1, 16, 17};
    static constexpr std::initializer_list<int> kInt2 = {1, 12, 13};
    static constexpr std::initializer_list<int> kIntArray = {1, 7};
    static constexpr std::initializer_list<int> kIntFields = {1, 6};
    static constexpr std::initializer_list<int> kInt4 = {1, 5};
    switch (tab) {
        case KEJDATA_TAB_VARIABLES: marked = kMarked1; integers = kInt1; break;
        case KEJDATA_TAB_PARAMETERS: nameColumn = col::kParName; marked = kMarked2; integers = kInt2; break;
        case KEJDATA_TAB_TYPES: integers = IsArray() ? kIntArray : kIntFields; break;
        case KEJDATA_TAB_DEFINED_WORDS: integers = kInt4; break;
        default: break;
    }
    // An instance of a function block is not free in these columns: as a variable it is not
    // retained, as a parameter it is local and has no dimension. The texts are replaced before the
    // cell is written, whatever was entered.
    if (instance) {
        if (tab == KEJDATA_TAB_VARIABLES && column == col::kVarRetain) value.m_strText = m_strNo;
        if (tab == KEJDATA_TAB_PARAMETERS && column == col::kParDirection) value.m_strText = m_strLocal;
        if (tab == KEJDATA_TAB_PARAMETERS && column == col::kParDimension) value.m_strText.clear();
    }
    // Integer columns take the number alone, and the text of the cell stays as it was.
    if (In(column, integers)) {
        cell.m_lValue = value.m_lValue;
    } else {
        if (value.m_strText.empty()) {
            cell.m_lValue = 0;
        } else {
            // A text that starts with a number supplies it, so "25 ms" stores 25. For a text such
            // as "BOOL" the number that came with the value is used, for example the 1 from
            // SetDefaultValue.
            const int32_t n = LeadingNumber(value.m_strText);
            cell.m_lValue = n != 0 ? n : value.m_lValue;
        }
        cell.m_strValue = value.m_strText;
        // The yes and no texts also set the integer that FillRowData reads for a cell without
        // text. Any other text leaves it unchanged.
        if (SameText(value.m_strText, m_strYes)) cell.m_iValue = 1;
        else if (SameText(value.m_strText, m_strNo)) cell.m_iValue = 0;
    }
    // A pasted variable does not take over the wiring of its source. This must follow the general
    // write above, which has just copied the text.
    if (tab == KEJDATA_TAB_VARIABLES && paste && column == col::kVarWiring) cell.m_strValue.clear();
    // The free name is written back into the value, so the cell and the caller's list show the
    // same one.
    if (m_bRenameOnConflict && column == nameColumn) {
        cell.m_strValue = _FreeName(cell.m_strValue);
        value.m_strText = cell.m_strValue;
    }
    cell.m_bEditable = value.m_bEnabled;
    cell.m_bHidden = value.m_bHidden;
    if (instance) {
        // For an instance only the listed columns are marked, and the others keep the mark they
        // had.
        if (In(column, marked)) cell.m_bInstance = 1;
    } else {
        cell.m_bInstance = value.m_bMark;
        // A scope that this grid does not offer becomes the global one, for example "Main" when it
        // is not among the choices.
        if (tab == KEJDATA_TAB_VARIABLES && column == col::kVarScope && !_IsScopeAvailable(cell.m_strValue))
            cell.m_strValue = m_strGlobal;
    }
}

// Writes a whole row and then applies the rules that tie parameter columns together.
// _ModifyFieldValue handles single cells; what depends on several columns follows after the loop,
// once all cells have their new content. The caller's values are kept in step with the cells.
void Kejdata_CList::SetInfoInRowList(KejdataCObList& values, Ruk_CRowInfo& row, int paste) {
    const bool parameters = m_nCurrentTab == KEJDATA_TAB_PARAMETERS;
    const int instance = _SearchIfInstanceofFB(values);
    // 0 is taken below to mean that the LocalEventInput type is not available.
    int32_t localEventReference = 0;
    if (parameters)
        if (const Ruk_CFieldInfo* type = _Column(col::kParType))
            localEventReference = type->GetParameterReference(kLocalEventInput);
    bool localEventName = false, nameChanged = false, directionChanged = false;
    const size_t count = std::min(values.GetCount(), row.m_Cells.size());
    for (size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) + 1;
        Kejdata_CValue& value = *values.GetAt(i);
        Ruk_CFieldValue& cell = *row.m_Cells[i];
        if (parameters && column == col::kParName) {
            // Only the beginning counts, so "LocalEventInput3" is a local event as well.
            localEventName = value.m_strText.rfind(kLocalEventInput, 0) == 0;
            // The comparison and the copy of the old name into m_strNote need the old cell text,
            // so they must come before _ModifyFieldValue overwrites it.
            nameChanged = value.m_strText != cell.m_strValue;
            row.m_strNote = cell.m_strValue;
        }
        if (parameters && column == col::kParDirection) directionChanged = value.m_strText != cell.m_strValue;
        _ModifyFieldValue(value, cell, instance, column, paste);
        // Each write first releases the locks; the direction rules below set them again where they
        // still apply.
        cell.m_bLocked = 0;
    }
    // State 2 stands for a row rewritten by the direction rules below. It is taken back here and
    // set again only if the new direction calls for it.
    if (row.m_lRowState == 2) row.m_lRowState = 0;
    if (!parameters) return;
    Kejdata_CValue* typeValue = values.Column(col::kParType);
    Kejdata_CValue* directionValue = values.Column(col::kParDirection);
    Ruk_CFieldValue* typeCell = Cell(row, col::kParType);
    Ruk_CFieldValue* directionCell = Cell(row, col::kParDirection);
    // Such a row is fixed: type and direction are forced in both the value and the cell, direction
    // number 4 goes with the local text, and all fields become read-only. The views get no local
    // event message for it.
    if (localEventName) {
        if (typeValue && typeCell) {
            typeValue->m_strText = typeCell->m_strValue = kLocalEventInput;
            typeValue->m_lValue = typeCell->m_lValue = localEventReference;
        }
        if (directionValue && directionCell) {
            directionValue->m_strText = directionCell->m_strValue = m_strLocal;
            directionValue->m_lValue = directionCell->m_lValue = 4;
        }
        row.SetAllFieldsReadOnly(1);
        return;
    }
    // The remaining rules run only if the name or the direction changed, so editing another
    // column, such as a comment, sends no local event message.
    if (!(nameChanged || directionChanged) || !directionCell) return;
    const int32_t direction = directionCell->m_lValue;
    intptr_t create = 0;
    // Direction 5 needs an event instance. create tells the views to make it, and it stays 0 when
    // the type is not available; the message box is held back in quiet mode.
    if (direction == 5) {
        if (localEventReference)
            create = 1;
        else if (!m_bQuiet)
            plat::usermsg::MessageBox(
                "The LocalEventInput function block is not available; The local event's instance cannot be "
                "created.\n\nYou must declare the instance manually after defining LocalEventInput.");
    }
    // These two directions name the parameter themselves: the direction text becomes the name. It
    // goes through _ModifyFieldValue, so a name already in use is made free when renaming is
    // switched on.
    if (direction == 7 || direction == 8) {
        Kejdata_CValue* nameValue = values.Column(col::kParName);
        Ruk_CFieldValue* nameCell = Cell(row, col::kParName);
        if (nameValue && nameCell && directionValue) {
            nameValue->m_strText = directionValue->m_strText;
            _ModifyFieldValue(*nameValue, *nameCell, instance, col::kParName, paste);
            nameCell->m_bLocked = 1;
        }
        directionCell->m_bLocked = 1;
    }
    // Directions 5 to 8 fix the type to USINT with number 9 and empty the string size and the
    // dimension. The cells are locked so that they cannot drift away from the direction.
    if (direction >= 5 && direction <= 8) {
        auto rewrite = [&](int column, const std::string& text, int32_t integer, bool setInteger) {
            Kejdata_CValue* value = values.Column(column);
            Ruk_CFieldValue* cell = Cell(row, column);
            if (!value || !cell) return;
            value->m_strText = text;
            if (setInteger) value->m_lValue = integer;
            _ModifyFieldValue(*value, *cell, instance, column, 0);
            cell->m_bLocked = 1;
        };
        rewrite(col::kParType, "USINT", 9, true);
        rewrite(col::kParStringSize, std::string(), 0, false);
        rewrite(col::kParDimension, std::string(), 0, false);
        row.m_lRowState = 2;
    }
    // A row being created is not in m_RowList yet, since _CreateNewLine runs before _AppendRow, so
    // this notice goes out with post set. The row must still exist when a view handles it.
    PostMessageA(KEJDATA_MSG_LOCAL_EVENT, create, &row, true);
}

// The cells have to exist before the values are written, because SetInfoInRowList fills only as
// many as the row has. The old texts are empty then, so any name counts as changed.
void Kejdata_CList::_CreateNewLine(KejdataCObList& values, Ruk_CRowInfo& row, int paste) {
    for (size_t i = 0; i < values.GetCount(); ++i) row.AddCell(std::make_unique<Ruk_CFieldValue>());
    SetInfoInRowList(values, row, paste);
}

// Appends one value for each column in column order, which is what lets values.Column find them by
// number. The list passed in should therefore be empty.
void Kejdata_CList::CreateEmptyValue(KejdataCObList& values) {
    const int disabled = m_nCurrentTab == KEJDATA_TAB_VARIABLES ? _IsDisableInternalState(std::string()) : 0;
    int column = 0;
    for (auto* field : m_FieldList.OfType<Ruk_CFieldInfo>()) {
        ++column;
        Kejdata_CValue* value = values.AddTail();
        value->m_bEnabled = 1;
        value->m_bHidden = field->m_bVisible ? 0 : 1;
        if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
            // The wiring is not entered by hand in a new variable, and direction and retain are
            // closed while internal state is disabled.
            if (column == col::kVarWiring) value->m_bEnabled = 0;
            if ((column == col::kVarDirection || column == col::kVarRetain) && disabled) value->m_bEnabled = 0;
        } else if (m_nCurrentTab == KEJDATA_TAB_PARAMETERS && m_pNodeTree &&
                   m_pNodeTree->m_strSourceName == "Functions1" && column == col::kParDirection) {
            // For a "Functions1" node the direction of a new parameter keeps its default.
            value->m_bEnabled = 0;
        }
    }
}

// Must follow CreateEmptyValue: a column without a value is skipped silently. Where setInteger is
// false, the number of the value is left as it is.
void Kejdata_CList::SetDefaultValue(KejdataCObList& values) {
    auto set = [&](int column, const std::string& text, int32_t integer, bool setInteger) {
        if (Kejdata_CValue* value = values.Column(column)) {
            value->m_strText = text;
            if (setInteger) value->m_lValue = integer;
        }
    };
    // The defaults make a new variable fit the node it is added under. Below "Programs" a node
    // "Main" gives scope "Main", so GetRowList shows the row there; below "Group" the node name
    // becomes the group and the scope is global.
    const std::string source = m_pNodeTree ? m_pNodeTree->m_strSourceName : std::string();
    const std::string nodeName = m_pNodeTree ? m_pNodeTree->m_strName : std::string();
    switch (m_nCurrentTab) {
        case KEJDATA_TAB_VARIABLES:
            set(col::kVarType, m_strBool, 1, true);
            set(col::kVarGroup, source == "Group" ? nodeName : m_strNone, 0, false);
            set(col::kVarAttribute, m_strFree, 0, false);
            set(col::kVarScope, source == "Programs" || source == "Functions" ? nodeName : m_strGlobal, 0, false);
            set(col::kVarDirection, m_strInternal, 3, true);
            set(col::kVarRetain, m_strNo, 0, false);
            break;
        case KEJDATA_TAB_PARAMETERS: {
            set(col::kParType, m_strBool, 1, true);
            // A parameter is an input by default, and local in a child SFC block. Without a node
            // or a server the question cannot be asked, and input stays.
            bool childSfc = false;
            if (m_pNodeTree && m_pDataServer) {
                std::string resName, configName;
                int32_t number = 0, configRef = 0, resourceRef = 0;
                GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pNodeTree);
                childSfc = m_pDataServer->IsChildSFCBlock(m_pNodeTree->m_lReference, resourceRef) != 0;
            }
            set(col::kParDirection, childSfc ? m_strLocal : m_strInput, 0, false);
            break;
        }
        // Column 3 starts as BOOL with type number 1, the same pair the variables and parameters
        // get.
        case KEJDATA_TAB_TYPES: set(3, m_strBool, 1, true); break;
        default: break;
    }
}
