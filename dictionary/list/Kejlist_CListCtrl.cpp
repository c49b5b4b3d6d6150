/*
 * Shows one tab of the dictionary (variables, parameters, types, defined words) as an editable
 * grid over a Kejdata_CList, which holds the database rows. Init lays out the columns for a tab
 * and turns each data row into a CDicRowObj. Edits go the other way: they are checked and handed
 * to the data list, whose notifications come back through OnDataNotification to add, refresh or
 * remove the grid rows. m_nListKind, _m_bDebug and m_Columns are shared by nearly all methods, so
 * they must agree with the columns on display before rows are read. Grid lines and data lines are
 * numbered separately and converted on each crossing.
 */
#include "dictionary/list/Kejlist_CListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_GridSources.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/list/Kejlist_Transfer.h"
#include "platform/text/Text.h"
#include "platform/Vok/Vok.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/LanguageFolder.h"

namespace {

namespace um = plat::usermsg;

// Indexes (from 0) of the hidden value that holds the library of the row's
// type, by tab; the defined words take their fifth value.
constexpr int kVariableLibrary = 16, kParameterLibrary = 12, kArrayLibrary = 7, kFieldLibrary = 6, kWordLibrary = 4;
// Values of the variables tab the row object keeps (from 0).
constexpr int kVariableName = 1, kVariableType = 3, kVariableInitialValue = 5, kVariableScope = 9,
              kVariableWiring = 12, kVariableCrcDimension = 18, kVariableCrcType = 19;
// The question asked before rows are reordered by dragging.
constexpr const char* kDropQuestion =
    "Modifying the order of structure elements after their creation may shift initial values\n"
    "Do you cant to continue?";
// DeleteSelection asks this before whole rows are deleted, and just when m_bCancelDrop is 0.
// Emptying a single cell goes through OnListEndEdit without this question.
constexpr const char* kDeleteQuestion =
    "Warning! This structure is already in use in this project.\n Initial values of any variable using this "
    "structure may become\n inconsistent if you choose to delete.\n Do you  still want to delete?";
// The one message number that _DisplayError puts as a yes/no question instead of a notice. Yes
// unwires the variable and lets the edit go on; No stops the edit.
constexpr int kWiringQuestion = 35;
// The dimension an array type takes when none is typed.
constexpr const char* kDefaultArrayDimension = "[1..1]";
// The type reference for which _CreateNewLine passes the row's string size to the checks; a row of
// any other known type gets size 0.
constexpr int32_t kStringType = 6;
// The background of a variable bound to another resource.
constexpr uint32_t kBoundBackground = 0xC0C0C0;
constexpr const char* kArrayTypesNode = "Array types";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kColOrderSection = "ColOrder";
constexpr const char* kDicModeKey = "DicMode";
// Compared with the grid source of the current node in Init. A match sets m_bStructFields, which
// selects both the column roles and the key of the stored column order for the types tab.
constexpr const char* kStructureFieldsNode = "Fields for a structure";

std::string Trimmed(const std::string& text) { return std::string(plat::text::Trim(text)); }

}  // namespace

Kejlist_CListCtrl::Kejlist_CListCtrl(QWidget* parent) : Kejlist_CBaseListCtrl(parent) {
    // The list methods answer 0 for "go on" and 1 for "refused", so true from this callback and
    // from OnEndEdit stands for a refusal. OnFillListBox is the reverse: it tests for 0, so true
    // there means the choices were filled.
    OnBeginEdit = [this](CRowObj* row, int column) {
        return OnListBeginEdit(static_cast<CDicRowObj*>(row), column) != 0;
    };
    OnEndEdit = [this](CRowObj* row, int column, std::string& text) {
        return OnListEndEdit(static_cast<CDicRowObj*>(row), column, text) != 0;
    };
    OnFillListBox = [this](CRowObj* row, int column, std::vector<std::string>& choices) {
        return OnListFillListBox(static_cast<CDicRowObj*>(row), column, choices) == 0;
    };
    OnDropEvent = [this](int event, const QMimeData* data, const QPoint& point) {
        return OnDropMgrMsg(event, data, point);
    };
    OnDeleteKey = [this] { DeleteSelection(); };
    OnConfirm = [this](CRowObj* row) { OnListReturn(static_cast<CDicRowObj*>(row)); };
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) { OnHeaderClick(logical); });
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

// The layout has to be saved in this body: the header and columns belong to the base class, which
// still exists here and is destroyed afterwards.
Kejlist_CListCtrl::~Kejlist_CListCtrl() {
    _WriteColOrder();
    _WriteColWidths();
    _WriteColors();
    _WriteFont();
    // The selection mode is the user's for the next list.
    if (!m_sSettingsFile.empty())
        plat::profile::WriteString(m_sSettingsFile, kSettingsSection, kDicModeKey, std::to_string(unsigned(m_bLineMode)));
}

// Restores the selection mode that the destructor stored under the same section and key. A
// settings file without the key gives mode 0, which is grid mode.
void Kejlist_CListCtrl::SetPaths(const std::string& settingsFile, const std::string& projectFolder) {
    Kejlist_CBaseListCtrl::SetPaths(settingsFile, projectFolder);
    const std::string mode = plat::profile::GetString(settingsFile, kSettingsSection, kDicModeKey, "");
    // atoi yields 0 for text that is not a number, so such an entry also ends in grid mode.
    SetLineMode(mode.empty() ? 0 : std::atoi(mode.c_str()));
}

// ---------------------------------------------------------------- filling

void Kejlist_CListCtrl::Init(int listKind, Kejdata_CList* list) {
    // The pointer is stored even when it is null; the other methods test m_pList before using it.
    // With null, nothing else changes and the rows already shown stay until EmptyList is called.
    m_pList = list;
    if (!list) return;
    SetRedraw(false);
    // Names the selected rows in m_SavedSelection while those rows still exist. DeleteAllItems
    // below destroys them, and Reselect at the end finds the new rows by these names.
    GetCurrentSelectionString();
    if (m_pDataServer) {
        std::string resource, configuration;
        int32_t number = -1, configReference = -1, resourceReference = -1;
        list->GetResourceInfo(resource, configuration, number, configReference, resourceReference, 1, nullptr);
        SetDebugInfos(resource, configuration, resourceReference, configReference);
        m_nResourceNb = number;
    }
    _InitAllLists();
    DeleteAllItems();
    m_RowsByInfo.clear();
    m_pSpecialRow = nullptr;
    Ruk_CNodeTree* node = list->GetNodeTree();
    m_bDefinedWords = list->IsDefined();
    m_bReadOnly = list->IsNodeTreeReadOnly() || (IsHostReadOnly && IsHostReadOnly(listKind)) ? 1 : 0;
    m_bSingleResource = IsHostSingleResource && IsHostSingleResource() ? 1 : 0;
    m_bArrayTypes = node && node->m_strGridSource == kArrayTypesNode ? 1 : 0;
    const bool structFields = node && node->m_strGridSource == kStructureFieldsNode;
    // Still works with the old m_nListKind and m_bStructFields, from which ColOrderKey builds the
    // key. That is why the new structure flag waits in a local: assigning either member earlier
    // would store the old tab's order under the new tab's key.
    _WriteColOrder();  // of the tab being left
    m_nListKind = listKind;
    m_bStructFields = structFields ? 1 : 0;
    // From here the new tab is built in a fixed order: columns and their roles first, then the
    // stored order, then the rows. GetRows returns at once when there are no columns, and
    // CreateRowObject finds its cells through the roles.
    _ClearColumns();
    _FillColumns();
    _SetColOrder();
    // The empty line for typing a new row exists just where rows can be added, so code that walks
    // the lines has to test IsSpecialEmptyRow.
    if (!_m_bDebug && !m_bReadOnly) _AddSpecialEmptyRow();
    // The data list is told about the ordering before GetRows reads its row list.
    if (m_nListKind == KEJLIST_VARIABLES) list->SetNoUserOrder(GetSortParameters());
    GetRows();
    SetRedraw(true);
    Reselect();
    _UpdateDebugVariables();
}

// Reads the setting afresh on each call. Only the exact text "1" turns it on; a missing settings
// file or any other text gives 0.
int Kejlist_CListCtrl::GetSortParameters() const {
    if (m_sSettingsFile.empty()) return 0;
    return plat::profile::GetString(m_sSettingsFile, "DIC", "NoUserOrder", "0") == "1" ? 1 : 0;
}

// Detaches the grid from its data list. The row index and the special row pointer are cleared with
// the items, since both point at row objects that DeleteAllItems removes.
void Kejlist_CListCtrl::EmptyList(int listKind) {
    m_pList = nullptr;
    _DeleteAllLists();
    SetRedraw(false);
    DeleteAllItems();
    m_RowsByInfo.clear();
    m_pSpecialRow = nullptr;
    _WriteColOrder();
    _ClearColumns();
    SetRedraw(true);
    // Set last, because saving the column order above still needs the kind of the tab being left
    // to form its key.
    m_nListKind = listKind;
}

std::string Kejlist_CListCtrl::Prefix() const {
    switch (m_nListKind) {
        case KEJLIST_VARIABLES: return "VAR";
        case KEJLIST_PARAMETERS: return "PAR";
        case KEJLIST_TYPES: return "TYPE";
        case KEJLIST_DEFINED_WORDS: return "DEF";
        default: return std::string();
    }
}

// Layouts with different columns need keys of their own. The variables tab has three more columns
// while debugging, and the types tab shows either structure fields or array types, so sharing a
// key would apply an order to the wrong set of columns.
std::string Kejlist_CListCtrl::ColOrderKey() const {
    switch (m_nListKind) {
        case KEJLIST_VARIABLES: return _m_bDebug ? "VARColOrderDebug" : "VARColOrder";
        case KEJLIST_PARAMETERS: return "PARColOrder";
        case KEJLIST_TYPES:
            return m_bStructFields ? "TYPEStructColOrder" : "TYPEArrayColOrder";
        case KEJLIST_DEFINED_WORDS: return "DEFColOrder";
        // An empty key makes both _SetColOrder and _WriteColOrder return early, so a tab without a
        // key here, such as KEJLIST_FIFTH, keeps no column order.
        default: return std::string();
    }
}

void Kejlist_CListCtrl::_SetColOrder() {
    const std::string key = ColOrderKey();
    if (key.empty() || GetListFile().empty()) return;
    const std::string text = plat::profile::GetString(GetListFile(), kColOrderSection, key, "");
    if (!text.empty()) SetColOrderFromString(text);
}

// The key is taken from the current m_nListKind, _m_bDebug and m_bStructFields, so this must run
// before those change. An empty order text is not written and leaves the stored one in place.
void Kejlist_CListCtrl::_WriteColOrder() {
    const std::string key = ColOrderKey();
    const std::string text = GetColOrderString();
    if (key.empty() || text.empty() || GetListFile().empty()) return;
    plat::profile::WriteString(GetListFile(), kColOrderSection, key, text);
}

void Kejlist_CListCtrl::_ClearColumns() {
    // Widths are saved while the columns are still there. The loop then removes columns from the
    // last to the first, so that the remaining positions stay valid.
    _WriteColWidths();
    while (GetColumnCount() > 0) DeleteColumn(GetColumnCount() - 1);
    // Resets each role to its default, so a role the next tab lacks cannot point at a column of
    // the tab before.
    m_Columns = Kejlist_SColumns();
}

namespace {

using Role = int Kejlist_SColumns::*;
using S = Kejlist_SColumns;
// The roles of the shown columns of each tab, from the left.
const std::vector<Role> kVariableRoles = {&S::name,      &S::alias,     &S::type,    &S::stringSize, &S::initialValue,
                                          &S::dimension, &S::group,     &S::attribute, &S::scope,    &S::direction,
                                          &S::retain,    &S::wiring,    &S::address, &S::comment};
// In each of these lists the position of a role is the number of its column, so the order has to
// match the order of the visible fields in the data list's header, from which _FillColumns creates
// the columns.
const std::vector<Role> kParameterRoles = {&S::name,    &S::secondName, &S::type,     &S::direction,
                                           &S::comment, &S::stringSize, &S::dimension};
const std::vector<Role> kArrayTypeRoles = {&S::name, &S::elementType, &S::stringSize, &S::dimension, &S::comment};
const std::vector<Role> kFieldRoles = {&S::name, &S::type, &S::stringSize, &S::comment};
// While debugging, the variables tab shows three live-value columns after
// the alias.
const std::vector<Role> kLiveRoles = {&S::locked, &S::logicalValue, &S::physicalValue};

}  // namespace

// Sets the role numbers in m_Columns, then creates the columns from the visible header fields. A
// tab without a role list, such as the defined words, leaves the roles at their defaults; the
// tests of the form "name >= 0, else 0" elsewhere serve that case.
void Kejlist_CListCtrl::_FillColumns() {
    const bool debugVariables = _m_bDebug && m_nListKind == KEJLIST_VARIABLES;
    std::vector<Role> roles;
    if (m_nListKind == KEJLIST_VARIABLES) {
        roles = kVariableRoles;
        // Puts the live columns at 2, 3 and 4, so type moves from 2 to 5 and each later role by
        // three as well. TransferToDataMap, _GetColField and Sort rely on the same gap of three at
        // position 2.
        if (debugVariables) roles.insert(roles.begin() + 2, kLiveRoles.begin(), kLiveRoles.end());
    } else if (m_nListKind == KEJLIST_PARAMETERS) {
        roles = kParameterRoles;
    } else if (m_nListKind == KEJLIST_TYPES) {
        roles = m_bStructFields ? kFieldRoles : kArrayTypeRoles;
    }
    Kejlist_SColumns& c = m_Columns;
    // Writes through pointers to members: the role at index i gets column number i. For the
    // parameters tab this gives name 0, secondName 1, type 2 and so on.
    for (size_t i = 0; i < roles.size(); ++i) c.*roles[i] = static_cast<int>(i);
    Ruk_CObList& header = m_pList->GetHeader();
    int position = 0;
    // While debugging or on a read-only tab each column from the header is made read-only,
    // whatever the state of its rows.
    const bool fixed = _m_bDebug || m_bReadOnly;
    for (size_t i = 0; i < header.GetCount(); ++i) {
        const auto* field = header.GetAt<Ruk_CFieldInfo>(i);
        if (!field || !field->m_bVisible) continue;
        _InsertCol(Prefix(), position, field->m_strTitle, KEJLIST_CELL_FIXED,
                   position == c.name ? NameColumnWidth() : TitleColumnWidth(field->m_strTitle));
        GetColumnInfo(position)->SetReadOnly(fixed ? 1 : 0);
        ++position;
    }
    // The live columns come from no header field and are put in after the others. Inserting at 2,
    // 3, 4 in rising order pushes the type column step by step to 5, where its role already
    // points.
    if (debugVariables) {
        const std::pair<int, const char*> live[] = {
            {c.locked, "Locked"}, {c.logicalValue, "Logical Value"}, {c.physicalValue, "Physical Value"}};
        for (const auto& [at, title] : live)
            _InsertCol(Prefix(), at, title, KEJLIST_CELL_FIXED, TitleColumnWidth(title));
    }
}

// Creates a grid row for each data row that is not marked deleted. CreateRowObject returns null
// for rows the display filter leaves out, so the result is tested before use.
void Kejlist_CListCtrl::GetRows() {
    if (GetColumnCount() == 0 || !m_pList) return;
    const std::unordered_set<int32_t> bound = _BoundVariables();
    const std::vector<Ruk_CRowInfo*>& rows = m_pList->GetRowList();
    for (Ruk_CRowInfo* row : rows) {
        // A deleted row can still stand in the data list with this state; it must not appear again
        // when the grid is rebuilt.
        if (row->m_cEditState == RUK_ROW_DELETE) continue;
        CDicRowObj* object = CreateRowObject(row, -1);
        // Greying applies to variables found in the bindings of this resource; the set is empty on
        // the other tabs, so there the loop just creates rows.
        if (!object || !bound.contains(object->GetRefVar())) continue;
        object->SetVarBinded(1);
        for (int cell = 0; cell < object->GetCellCount(); ++cell) object->SetCellBkColor(cell, kBoundBackground);
    }
}

// Collects the symbol references bound for the current resource. It gives an empty set when the
// host does not show a single resource, when there is no server or list, or on a tab other than
// variables.
std::unordered_set<int32_t> Kejlist_CListCtrl::_BoundVariables() const {
    if (!m_bSingleResource || !m_pDataServer || !m_pList || m_nListKind != KEJLIST_VARIABLES) return {};
    std::string resource, configuration;
    int32_t number = -1, configReference = -1, resourceReference = -1;
    m_pList->GetResourceInfo(resource, configuration, number, configReference, resourceReference, 1, nullptr);
    Ruk_CObList bindings;
    m_pDataServer->DsGetBindingForResource(bindings, resourceReference);
    return ruk_grids::BoundSymbols(bindings);
}

// Fills m_dataTexts so that its index equals the grid column: hidden values are skipped, and while
// debugging three blanks take the place of the live columns. For example name, alias, type becomes
// name, alias, "", "", "", type.
void Kejlist_CListCtrl::TransferToDataMap(const KejdataCObList& values) {
    m_dataTexts.clear();
    for (const auto& value : values)
        if (!value->m_bHidden) m_dataTexts.push_back(value->m_strText);
    // The size test keeps the insert position at 2 within the vector; with fewer than two texts
    // nothing is inserted.
    if (_m_bDebug && m_nListKind == KEJLIST_VARIABLES && m_dataTexts.size() >= 2)
        m_dataTexts.insert(m_dataTexts.begin() + 2, 3, std::string());
}

// Gives the index within all values of a row, hidden ones included, so it must not be used as a
// grid column. The result is -1 for a tab that has no library value.
int Kejlist_CListCtrl::_LibraryIndex() const {
    switch (m_nListKind) {
        case KEJLIST_VARIABLES: return kVariableLibrary;
        case KEJLIST_PARAMETERS: return kParameterLibrary;
        case KEJLIST_TYPES: return m_bArrayTypes ? kArrayLibrary : kFieldLibrary;
        case KEJLIST_DEFINED_WORDS: return kWordLibrary;
        default: return -1;
    }
}

// Builds one grid row from a data row: read the values, find the row's type, add the row, then set
// dimension and initial value. Null means no row was made, either for want of data or because the
// filter leaves the row out. A line of -1 adds it at the end.
CDicRowObj* Kejlist_CListCtrl::CreateRowObject(Ruk_CRowInfo* row, int line) {
    if (!m_pList || !m_pDataServer) return nullptr;
    // One list serves every row of a fill, as the texts below do.
    KejdataCObList& values = m_rowValues;
    if (!m_pList->FillRowData(row, values) || values.IsEmpty()) return nullptr;
    // Tested before anything is added, so a filtered row leaves no trace in the grid.
    if (_IsLeftOutByFilter(values)) return nullptr;
    // The first value carries the row's own reference, kept as GetRefVar; GetRows and
    // GetForceArguments identify the variable by it.
    const int32_t key = values.GetAt(0)->m_lValue;
    int readOnly = m_bReadOnly || row->IsAllFieldsReadOnly();
    int direction = -1;
    // The direction comes from the value's number, not from its text, so it has to be read from
    // the values; TransferToDataMap keeps the texts alone.
    if (m_Columns.direction >= 0)
        if (const Kejdata_CValue* value = _GetDataValue(values, m_Columns.direction)) direction = value->m_lValue;
    TransferToDataMap(values);
    // The type found from the type cell decides how the row opens.
    const int typeColumn = m_Columns.type >= 0 ? m_Columns.type : m_Columns.elementType;
    const SRowType found = _RowTypeOf(
        values, typeColumn >= 0 && typeColumn < static_cast<int>(m_dataTexts.size()) ? m_dataTexts[typeColumn] : "");
    CDicRowObj* object = AddDicRow(1, found.objectType, row, &m_dataTexts, nullptr, readOnly, found.type, direction,
                                   line, found.library, found.elementary);
    object->SetRefVar(key);
    if (m_nListKind == KEJLIST_VARIABLES) {
        if (const Kejdata_CValue* wiring = values.GetAt(kVariableWiring)) object->m_strWiring = wiring->m_strText;
        if (const Kejdata_CValue* scope = values.GetAt(kVariableScope)) object->m_lRefResourcePOU = scope->m_lValue;
    }
    // A typed dimension makes the row an array whatever its element type. On the types tab the
    // dimension belongs to the type being defined, so the row keeps its object type and gets no
    // placeholder child.
    if (m_Columns.dimension >= 0 && !object->GetCellText(m_Columns.dimension).empty()) {
        object->SetDimension(object->GetCellText(m_Columns.dimension));
        if (m_nListKind != KEJLIST_TYPES) {
            _SetDicRowObjectType(object, CDicRowObj::kArrayParameter);
            AddPlaceholder(object);
        }
    }
    // The raw text is kept in m_strInitialValue and, for a composite row, decoded. This has to
    // follow the dimension step, which may just have turned a simple row into an array.
    if (m_nListKind == KEJLIST_VARIABLES && m_Columns.initialValue >= 0) {
        std::string text = object->GetCellText(m_Columns.initialValue);
        object->m_strInitialValue = text;
        if (object->GetObjectType() != CDicRowObj::kSimple) _DecodeInitialValueString(object, text);
        _UpdateInitialValueDisplay(object);
    }
    // m_dataTexts is shared by all rows of a fill; emptying it keeps the texts of this row from
    // being taken for those of another.
    m_dataTexts.clear();
    return object;
}

// Resolves a type name and library into the type reference, the elementary type and the kind of
// row. CreateRowObject and _ReinitRowType both use it, so a new row and a refreshed one are
// classified alike.
Kejlist_CListCtrl::SRowType Kejlist_CListCtrl::_RowTypeOf(const KejdataCObList& values,
                                                          const std::string& typeName) const {
    SRowType found;
    // The index may be -1, which as a size_t would be a huge number; max turns it into 0 for the
    // read, and the next line then ignores that value and takes library 0.
    const Kejdata_CValue* libraryValue = values.GetAt(static_cast<size_t>(std::max(0, _LibraryIndex())));
    found.library = _LibraryIndex() >= 0 && libraryValue ? libraryValue->m_lValue : 0;
    int32_t kind = -1;
    const int isBlock = _GetReferencesFromString(found.library, found.type, typeName, &kind, found.elementary);
    // On the array types tab the row keeps its default object type, since it defines a type
    // instead of being a variable of one.
    if (!m_bArrayTypes)
        found.objectType =
            isBlock ? CDicRowObj::kInstance : static_cast<uint32_t>(_GetObjectType(found.type, found.library));
    return found;
}

// Brings the type of an existing row up to date after its cells changed, and rebuilds its element
// rows if the type, library, kind or dimension is different. It reads the type and dimension from
// the grid cells, so RefreshRow has to set those first.
void Kejlist_CListCtrl::_ReinitRowType(CDicRowObj* object, const KejdataCObList& values) {
    if (m_nListKind != KEJLIST_VARIABLES && m_nListKind != KEJLIST_PARAMETERS && m_nListKind != KEJLIST_FIFTH) return;
    const int typeColumn = m_Columns.type >= 0 ? m_Columns.type : m_Columns.elementType;
    if (typeColumn < 0) return;
    SRowType found = _RowTypeOf(values, object->GetCellText(typeColumn));
    const std::string dimension = m_Columns.dimension >= 0 ? object->GetCellText(m_Columns.dimension) : std::string();
    // Same rule as in CreateRowObject: a dimension overrides the kind found from the type name.
    if (!dimension.empty()) found.objectType = CDicRowObj::kArrayParameter;
    // Unchanged rows leave here. Without this test each refresh would throw away the element rows
    // and close those opened below this row.
    if (found.type == object->GetRefType() && found.library == object->m_lRefLibrary &&
        found.objectType == object->GetObjectType() && dimension == object->GetDimension())
        return;
    // An open row is closed while its elements are made again, and opens
    // again into those of its new type.
    const bool open = !object->IsCollapsed();
    if (open) Collapse(object);
    // A copy of the child list is taken, because RemoveRow changes the list it would otherwise be
    // walking.
    const std::vector<CRowObj*> elements = object->GetChildList();
    for (CRowObj* element : elements) RemoveRow(element);
    object->SetRefType(found.type);
    object->m_lRefLibrary = found.library;
    object->SetReferenceType(found.elementary);
    object->SetDimension(dimension);
    _SetDicRowObjectType(object, found.objectType);
    AddPlaceholder(object);
    if (open && object->IsExpandable()) Expand(object);
}

// Follows a change of wiring on the variables tab. The new wiring is stored before the elements
// are made again, and a row that cannot be opened needs no more than that.
void Kejlist_CListCtrl::_ReinitRowWiring(CDicRowObj* object, const KejdataCObList& values) {
    if (m_nListKind != KEJLIST_VARIABLES) return;
    const Kejdata_CValue* value = values.GetAt(kVariableWiring);
    const std::string wiring = value ? value->m_strText : std::string();
    if (wiring == object->m_strWiring) return;
    object->m_strWiring = wiring;
    // The elements count their channels from the row's wiring: they are
    // made again, and an open row shows them at once.
    if (!object->IsExpandable()) return;
    const bool open = !object->IsCollapsed();
    if (open) Collapse(object);
    const std::vector<CRowObj*> elements = object->GetChildList();
    for (CRowObj* element : elements) RemoveRow(element);
    object->SetObjectType(object->GetObjectType());  // taking the children away closed it
    AddPlaceholder(object);
    if (open) Expand(object);
}

// Returns the names of the selected rows joined with commas and keeps the same names in
// m_SavedSelection for Reselect. A row with a POU name is written as "name@POU", which tells apart
// equal names from different POUs.
std::string Kejlist_CListCtrl::GetCurrentSelectionString() {
    m_SavedSelection.clear();
    std::string text;
    for (CRowObj* selected : GetSelectedRows()) {
        auto* row = static_cast<CDicRowObj*>(selected);
        if (row->IsSpecialEmptyRow()) continue;
        std::string name = row->GetCellText(0);
        if (!row->GetPOUName().empty()) name += "@" + row->GetPOUName();
        if (!text.empty()) text += ",";
        text += name;
        m_SavedSelection.push_back(name);
    }
    return text;
}

// Selects again the rows named by GetCurrentSelectionString. Names that no longer occur are
// dropped without notice, and with nothing saved the first cell of the first line is selected.
void Kejlist_CListCtrl::Reselect() {
    if (GetItemCount() == 0) return;
    if (m_SavedSelection.empty()) {
        SelectCell(GetRow(0), 0);
        return;
    }
    DeselectAll();
    // The first line from the top of each name ("@" and the POU name after
    // it when the row has one), read in one walk.
    std::unordered_map<std::string, CRowObj*> firstOfName;
    firstOfName.reserve(static_cast<size_t>(GetItemCount()));
    for (int i = 0; i < GetItemCount(); ++i) {
        auto* row = static_cast<CDicRowObj*>(GetRow(i));
        if (row->IsSpecialEmptyRow()) continue;
        std::string own = row->GetCellText(0);
        if (!row->GetPOUName().empty()) own.append(1, '@').append(row->GetPOUName());
        // emplace leaves an existing entry alone, so of several rows with the same name the
        // topmost is the one selected.
        firstOfName.emplace(std::move(own), row);
    }
    std::vector<CRowObj*> rows;
    rows.reserve(m_SavedSelection.size());
    for (const std::string& name : m_SavedSelection)
        if (const auto it = firstOfName.find(name); it != firstOfName.end()) rows.push_back(it->second);
    SelectItems(rows);
    m_SavedSelection.clear();
}

// Shows a data row at the place given by its data line, or moves it there if the grid already has
// it. The selection is left as it was.
void Kejlist_CListCtrl::AddRowNoSelect(int dataLine, Ruk_CRowInfo* row) {
    if (!row) return;
    if (CDicRowObj* shown = FindRowInfo(row)) {  // a row moved to its new place
        MoveTopRow(shown, dataLine);
        return;
    }
    // A row just created cannot hold an initial value from an earlier type, so it starts out as
    // consistent.
    if (row->m_cEditState == RUK_ROW_WRITE_NEW) row->m_bInitValueConsistent = 1;
    // The data line is first turned into a grid line, which counts opened element rows too, and
    // then into an index among the top rows, the count used for inserting.
    const int line = _GetListCtrlLineFromDataLine(dataLine);
    // The item line among the top rows: the row goes before the row now
    // there; past the last row it goes last.
    int top = -1;
    if (line >= 0) {
        const auto& tops = GetTopRows();
        const auto it = std::find(tops.begin(), tops.end(), GetRow(line));
        top = it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
    }
    CreateRowObject(row, top);
}

// Adds the row and selects the line after it, ready for the next insertion. When the filter left
// the row out there is nothing to find, and the selection stays as it is.
void Kejlist_CListCtrl::AddRow(int dataLine, Ruk_CRowInfo* row) {
    AddRowNoSelect(dataLine, row);
    CDicRowObj* added = FindRowInfo(row);
    if (!added) return;
    EnsureVisible(added);
    DeselectAll();
    const int next = added->GetIndexInList() + 1;
    if (CRowObj* after = GetRow(next)) SelectCell(after, 0);
}

// Rereads one data row into its grid row. The order matters: cell texts first, then type and
// wiring, which read those cells and may rebuild the elements, then the initial value, which is
// decoded for the type just set.
void Kejlist_CListCtrl::RefreshRow(Ruk_CRowInfo* row) {
    CDicRowObj* object = FindRowInfo(row);
    if (!object || !m_pList) return;
    std::unique_ptr<KejdataCObList> values = m_pList->GetRowData(row);
    if (!values) return;
    TransferToDataMap(*values);
    // The live columns are skipped because m_dataTexts holds just blanks for them; writing those
    // would wipe the values on display.
    for (int i = 0; i < GetColumnCount() && i < static_cast<int>(m_dataTexts.size()); ++i)
        if (i != m_Columns.locked && i != m_Columns.logicalValue && i != m_Columns.physicalValue)
            SetCellText(object, i, m_dataTexts[i]);
    m_dataTexts.clear();
    _ReinitRowType(object, *values);
    _ReinitRowWiring(object, *values);
    // The row's colours first: the initial value's check colours its cell.
    _SetRowObjColors(object);
    if (m_nListKind == KEJLIST_VARIABLES && m_Columns.initialValue >= 0) {
        const int column = m_Columns.initialValue;
        std::string text = object->GetCellText(column);
        object->m_strInitialValue = text;
        if (object->GetObjectType() != CDicRowObj::kSimple) _DecodeInitialValueString(object, text);
        // The checksums stored with the initial value tell whether it was
        // entered for the type and element count the variable has now.
        Kejdata_CValue* crcDimension = values->GetAt(kVariableCrcDimension);
        Kejdata_CValue* crcType = values->GetAt(kVariableCrcType);
        const int32_t typeNow = _GetCRCTypeFromString(object);
        const int32_t dimensionNow = object->GetCRCDimension();
        // Both stored checksums have to match. For example, after an array went from 4 to 6
        // elements the type checksum may still agree, but the one for the dimension does not, and
        // the value is verified again below.
        if (crcDimension && crcType && crcType->m_lValue == typeNow && crcDimension->m_lValue == dimensionNow) {
            row->m_bInitValueConsistent = 1;
        } else {
            const int valid = _VerifyInitialValue(object);
            Kejdata_CValue* initial = values->GetAt(kVariableInitialValue);
            // A value that still fits is written again in the form of the
            // type it has now, with that type's checksums, so that the next
            // refresh finds it in order, in the undo step of the edit that
            // led here. An undo or redo puts back what was there, and is
            // not undone by a change of its own.
            if (valid && initial && !object->GetCellText(column).empty() && !m_pList->GetUndoRedo().IsApplying()) {
                const std::string rebuilt = _ConstructInitialValueString(object);
                object->m_strInitialValue = rebuilt;
                SetCellText(object, column, rebuilt);
                initial->m_strText = rebuilt;
                for (auto [value, checksum] : {std::pair{crcType, typeNow}, std::pair{crcDimension, dimensionNow}})
                    if (value) {
                        value->m_lValue = checksum;
                        value->m_strText = std::to_string(checksum);
                    }
                m_pList->ModifyRowWithLastChange(row, *values);
                row->m_bNewRow = 1;
            }
            // A value that does not fit is left as the user wrote it and just flagged on the row.
            row->m_bInitValueConsistent = valid;
        }
        _UpdateInitialValueDisplay(object);
    }
    RefreshRows();
}

// Rebuilds the rows of the current tab and leaves the columns alone; Sort and the display filter
// use it. All row objects are new afterwards, so a CDicRowObj pointer held from before must not be
// used.
void Kejlist_CListCtrl::ReinitList() {
    if (!m_pList) return;
    SetRedraw(false);
    GetCurrentSelectionString();
    DeleteAllItems();
    m_RowsByInfo.clear();
    m_pSpecialRow = nullptr;
    if (!_m_bDebug && !m_bReadOnly) _AddSpecialEmptyRow();
    GetRows();
    SetRedraw(true);
    Reselect();
    _UpdateDebugVariables();
}

// Entry point for the data list's messages. It answers 1 for a message it knows and 0 for the
// rest; what wParam and lParam hold depends on the message.
int Kejlist_CListCtrl::OnDataNotification(uint32_t message, intptr_t wParam, void* lParam) {
    // This cast holds for the messages that carry a row. The ones that carry a list or a server
    // cast lParam again and must not touch this pointer.
    auto* row = static_cast<Ruk_CRowInfo*>(lParam);
    switch (message) {
        case KEJDATA_MSG_INIT_LIST: Init(static_cast<int>(wParam), static_cast<Kejdata_CList*>(lParam)); return 1;
        case KEJDATA_MSG_SET_SERVER: SetServer(static_cast<Ruk_CDataServer*>(lParam)); return 1;
        case KEJDATA_MSG_REFRESH_ROW: RefreshRow(row); return 1;
        case KEJDATA_MSG_EMPTY_LIST: EmptyList(static_cast<int>(wParam)); return 1;
        case KEJDATA_MSG_ADD_ROW: AddRow(static_cast<int>(wParam), row); return 1;
        case KEJDATA_MSG_ADD_ROW_NO_SELECT: AddRowNoSelect(static_cast<int>(wParam), row); return 1;
        case KEJDATA_MSG_REMOVE_ROW: RemoveItem(row); return 1;
        case KEJDATA_MSG_REDRAW: RefreshRows(); return 1;
        case KEJDATA_MSG_LOCAL_EVENT:
            if (!row || row->m_Cells.empty()) return 0;
            CompleteEventLocalParam(static_cast<int>(wParam), row);
            return 1;
        default: return 0;
    }
}

// Compares against the stored cell of the data row, not the text on display, and returns the first
// match from the top. The name is in cell 2 on the parameters tab and in cell 1 on the others.
CDicRowObj* Kejlist_CListCtrl::FindRowWithName(const std::string& name) const {
    const int index = m_nListKind == KEJLIST_PARAMETERS ? 2 : 1;
    for (CDicRowObj* row : GetDataRows()) {
        const Ruk_CRowInfo* info = row->GetRowInfo();
        if (info && info->GetFieldStringValue(index) == name) return row;
    }
    return nullptr;
}

// Keeps the local event row of an event input in step with it: with create set the row is added or
// renamed, otherwise it is deleted. Nothing happens if the event row itself is not in the grid.
void Kejlist_CListCtrl::CompleteEventLocalParam(int create, Ruk_CRowInfo* row) {
    // The notification comes after the change that caused it: a row the
    // list no longer holds is not read.
    if (!m_pList || !m_pList->Contains(row)) return;
    const int index = m_nListKind == KEJLIST_PARAMETERS ? 2 : 1;
    const std::string name = row->GetFieldStringValue(index);
    const std::string localName = Ruk_CFbParam::GetLocalEventInputParamName(name);
    CDicRowObj* event = FindRowWithName(name);
    CDicRowObj* local = FindRowWithName(localName);
    bool renamed = false;
    // No local row carries the present name, so the name in m_strNote is tried. A hit there means
    // the event was renamed, and the local row found is renamed instead of a second one being
    // added.
    if (!local && !row->m_strNote.empty() && row->m_strNote != name) {
        local = FindRowWithName(Ruk_CFbParam::GetLocalEventInputParamName(row->m_strNote));
        renamed = local != nullptr;
    }
    if (!event) return;
    _SetRowObjColors(event);
    if (create) {
        if (!local) {
            m_pList->AddEventLocalParamLine(localName);
        } else if (renamed && local->GetRowInfo()) {
            Ruk_CRowInfo* info = local->GetRowInfo();
            // A row already marked as new keeps that state; changing it to an ordinary write would
            // lose the mark that it has not been stored yet.
            if (info->m_cEditState != RUK_ROW_WRITE_NEW) info->m_cEditState = RUK_ROW_WRITE;
            if (Ruk_CFieldValue* cell = info->GetCell(index)) cell->m_strValue = localName;
            if (m_Columns.name >= 0) local->SetCellText(m_Columns.name, localName);
        }
    } else if (local && local->GetRowInfo()) {
        m_pList->DeleteLine({local->GetRowInfo()}, 0);
    }
    RefreshRows();
}

CDicRowObj* Kejlist_CListCtrl::RowAtLine(int line) const { return static_cast<CDicRowObj*>(GetRow(line)); }

// --------------------------------------------------------------- clipboard

int Kejlist_CListCtrl::IsCopyable(CDicRowObj* row) const {
    // Element rows, the empty line and read-only rows have no record of their own to copy. CanCopy
    // tests less than this, so it may answer 1 for a selection from which GetCopyText then yields
    // nothing.
    if (!row || row->GetParent() || row->IsSpecialEmptyRow() || row->IsReadOnly() || !row->GetRowInfo()) return 0;
    if (row->GetRowInfo()->IsAllFieldsReadOnly()) return 0;
    if (m_nListKind == KEJLIST_PARAMETERS && m_pList->IsOutputParam(row->GetRowInfo())) return 0;
    return IsRowWholeSelected(row);
}

// Writes one line per wholly selected row, in grid order and not in the order of selection. The
// text is empty while debugging or on a read-only tab.
std::string Kejlist_CListCtrl::GetCopyText() const {
    std::string text;
    if (!m_pList || _m_bDebug || m_bReadOnly) return text;
    for (CDicRowObj* row : GetDataRows()) {
        if (!IsCopyable(row)) continue;
        std::unique_ptr<KejdataCObList> values = m_pList->GetRowData(row->GetRowInfo());
        if (!values || values->IsEmpty()) continue;
        text += Kejdata_CList::FormatClipboardLine(values->GetAt(0)->m_lValue, *values) + "\n";
    }
    return text;
}

// With nothing to copy the clipboard keeps what it held. The format depends on the tab, so that
// CanPaste accepts rows just where they were of the same kind.
void Kejlist_CListCtrl::Copy() {
    const std::string text = GetCopyText();
    if (text.empty()) return;
    // The block holds the text and its terminating zero byte.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    auto* data = new QMimeData;
    kejlist::SetFormatData(*data, kejlist::ClipboardFormat(m_nListKind), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The copy must come first, because it reads the selected rows that DeleteSelection removes.
void Kejlist_CListCtrl::Cut() {
    if (_m_bDebug || m_bReadOnly) return;
    Copy();
    DeleteSelection();
}

// One wholly selected row that can be edited is enough. While a cell is being edited the answer is
// 0.
int Kejlist_CListCtrl::CanCopy() const {
    if (!m_pList || m_pList->IsNodeTreeReadOnly() || IsEditing() || GetDataRows().empty()) return 0;
    for (CRowObj* row : GetSelectedRows()) {
        auto* object = static_cast<CDicRowObj*>(row);
        if (!object->GetParent() && !object->IsSpecialEmptyRow() && !object->IsReadOnly() &&
            IsRowWholeSelected(object))
            return 1;
    }
    return 0;
}

int Kejlist_CListCtrl::CanCut() const { return IsEditable() ? CanCopy() : 0; }

int Kejlist_CListCtrl::CanPaste() const {
    if (!IsEditable() || IsEditing() || !m_pList || m_pList->IsNodeTreeReadOnly()) return 0;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromStdString(kejlist::MimeType(kejlist::ClipboardFormat(m_nListKind))))
               ? 1
               : 0;
}

// Inserts the clipboard rows at the first selected top row, or at the last line if none is
// selected, then selects the line after the pasted block and lets the hooks know.
void Kejlist_CListCtrl::Paste() {
    if (!IsEditable() || !m_pList) return;
    int line = GetItemCount() - 1;
    for (CRowObj* row : GetSelectedRows())
        if (!row->GetParent()) {
            line = row->GetIndexInList();
            break;
        }
    const int dataLine = _GetDataLineFromListCtrlLine(line);
    m_CopiedNames.clear();
    m_bDuplicatePending = false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::vector<uint8_t> bytes;
    if (!data || !kejlist::GetFormatData(*data, kejlist::ClipboardFormat(m_nListKind), bytes)) return;
    std::string text(bytes.begin(), bytes.end());
    // Cuts the text at its first zero byte, which undoes the terminator that Copy appends; left
    // in, it would become part of the last record.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    const std::vector<std::string> lines = kejlist::SplitClipboardRecords(text);
    m_pList->Paste(lines, dataLine, &m_CopiedNames);
    const int target = _GetListCtrlLineFromDataLine(dataLine + static_cast<int>(lines.size()));
    DeselectAll();
    if (CRowObj* row = GetRow(target)) {
        EnsureVisible(row);
        SelectCell(row, 0);
    }
    AskHooksAndSave();
}

// Ends a paste or a duplicate. Entries with reference 0 have no source variable and are not
// reported, and the collected names are dropped on every path, so that they cannot leak into the
// next paste.
void Kejlist_CListCtrl::AskHooksAndSave() {
    std::vector<int32_t> sources;
    for (const auto& [name, reference] : m_CopiedNames)
        if (reference != 0) sources.push_back(reference);
    // The chain stops at the first failure: the hook has to agree before the changes are saved,
    // and TellHooksAfterCopy runs just after SaveChanges returned 0.
    if (!sources.empty() &&
        ProHookBeforePasteVariable(m_strDatabasePath.c_str(), static_cast<int32_t>(sources.size()), sources.data(),
                                   GetGlobalResName().c_str()) != 0 &&
        m_pList->GetDataTree() && m_pList->SaveChanges() == 0)
        TellHooksAfterCopy();
    m_CopiedNames.clear();
    m_bDuplicatePending = false;
}

// Maps upper-case names to row references. A local is stored as "NAME@SCOPE"; a row with an empty
// or the global scope is stored under its bare name as well. So "count" in scope "Main" is found
// as "COUNT@MAIN" and not as "COUNT".
std::unordered_map<std::string, int32_t> Kejlist_CListCtrl::_RefVarsByName() const {
    std::unordered_map<std::string, int32_t> references;
    const bool withScope = m_nListKind == KEJLIST_VARIABLES || m_nListKind == KEJLIST_FIFTH;
    if (!withScope && m_nListKind != KEJLIST_PARAMETERS) return references;
    for (CDicRowObj* row : GetDataRows()) {
        const Ruk_CRowInfo* info = row->GetRowInfo();
        if (!info || !info->GetCell(0)) continue;
        const std::string own = row->GetCellText(m_Columns.name >= 0 ? m_Columns.name : 0);
        const std::string scope = withScope && m_Columns.scope >= 0 ? row->GetCellText(m_Columns.scope) : "";
        // The copied names carry "@" and the scope only for a local; the
        // first row of a name in list order answers.
        const int32_t reference = info->GetCell(0)->m_lValue;
        references.emplace(plat::text::ToUpperAscii(own + "@" + scope), reference);
        if (scope.empty() || plat::text::EqualsNoCase(scope, m_sGlobalWord))
            references.emplace(plat::text::ToUpperAscii(own), reference);
    }
    return references;
}

// Builds the whole index for one lookup, so a loop over many names should call _RefVarsByName
// once, as TellHooksAfterCopy does. An unknown name gives 0.
int32_t Kejlist_CListCtrl::_FindRefVarFromName(const std::string& name) const {
    const auto references = _RefVarsByName();
    const auto found = references.find(plat::text::ToUpperAscii(name));
    return found == references.end() ? 0 : found->second;
}

// Reports the copies to the hook as two arrays that run in step, source reference and copy
// reference, with the names in a text that starts with the resource and adds "/" and a name for
// each. A copy whose name is not found is reported as 0.
void Kejlist_CListCtrl::TellHooksAfterCopy() {
    std::vector<int32_t> sources, copies;
    std::string text = GetGlobalResName();
    // One index for every name: a paste of many rows stays linear.
    const auto references = _RefVarsByName();
    auto tell = [&](const std::string& name, int32_t reference) {
        sources.push_back(reference);
        const auto found = references.find(plat::text::ToUpperAscii(name));
        copies.push_back(found == references.end() ? 0 : found->second);
        text += "/" + name;
    };
    if (m_bDuplicatePending && !m_CopiedNames.empty()) {
        // A duplicate's one entry is its source name; each new name is the
        // name's stem, the number and the "@" suffix of a local.
        const auto& [name, reference] = *m_CopiedNames.begin();
        const size_t at = name.find('@');
        const std::string stem = name.substr(0, at), suffix = at == std::string::npos ? "" : name.substr(at);
        // For the source "Pump@Main" and the range 2 to 4 this names Pump2@Main, Pump3@Main and
        // Pump4@Main. The 64-bit counter lets the loop end even when the last number is the
        // largest 32-bit value.
        for (int64_t n = m_nDuplicateFirst; n <= m_nDuplicateLast; ++n) tell(stem + std::to_string(n) + suffix, reference);
    } else {
        for (const auto& [name, reference] : m_CopiedNames)
            if (reference != 0) tell(name, reference);
    }
    if (!sources.empty())
        ProHookAfterCopyVariable(m_strDatabasePath.c_str(), static_cast<int32_t>(sources.size()), sources.data(),
                                 copies.data(), text.c_str());
    m_CopiedNames.clear();
    m_bDuplicatePending = false;
}

// ---------------------------------------------------------- editing commands

void Kejlist_CListCtrl::AddRow() {
    // The position is taken from the last line of the grid, so without a line there is no place to
    // add at.
    if (!IsEditable() || !m_pList || GetItemCount() == 0) return;
    m_pList->AddLine(_GetDataLineFromListCtrlLine(GetItemCount() - 1));
    setFocus();
}

void Kejlist_CListCtrl::InsertRow() {
    if (!IsEditable() || !m_pList) return;
    // The loop serves just the first selected row: it returns on its first pass, and does nothing
    // when that row is an element, which has no data line of its own.
    for (CRowObj* row : GetSelectedRows()) {
        if (row->GetParent()) return;
        // Row mode: the row dialog; grid mode: the new row's name is typed in place.
        if (m_bLineMode)
            m_pList->AddLine(_GetDataLineFromListCtrlLine(row->GetIndexInList()));
        else
            InsertAndEditRow(row->GetIndexInList());
        return;
    }
}

void Kejlist_CListCtrl::OnHeaderClick(int position) {
    if (!m_pList || position < 0) return;
    // A second click on the same column turns the direction round; a click on another column
    // starts ascending.
    Sort(position, position == m_nLastSortColumn ? !m_bLastSortAscending : 1);
}

// Lets the data list sort and then rebuilds the grid from it, so the rows on display follow the
// data list's order. The previous column and its direction are handed over as well.
void Kejlist_CListCtrl::Sort(int position, int ascending) {
    if (!m_pList || position < 0 || position >= GetColumnCount()) return;
    // While debugging, the live-value columns of the variables tab are not the data list's.
    int field = position + 1, previous = m_nLastSortColumn + 1;
    // Columns after the live ones lie three places too far right for the data list, which counts
    // from 1. The type column, at 5 while debugging, gives field 3, the same as column 2 gives
    // outside debugging.
    if (_m_bDebug && m_nListKind == KEJLIST_VARIABLES && position > 4) {
        field = position - 2;
        previous = m_nLastSortColumn - 2;
    }
    m_pList->Sort(field, ascending ? 0 : 1, previous, m_bLastSortAscending ? 0 : 1);
    m_nLastSortColumn = position;
    m_bLastSortAscending = ascending ? 1 : 0;
    if (m_nListKind == KEJLIST_VARIABLES) m_pList->_SetOrderOfLine();
    ReinitList();
    setFocus();
}

// Gives the titles from left to right as the user has arranged the columns, hence the step from
// visual to logical index. Each title is cut to 256 characters.
std::vector<std::string> Kejlist_CListCtrl::GetColumnTitles() const {
    std::vector<std::string> titles;
    for (int visual = 0; visual < GetColumnCount(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        std::string title;  // shown from the database's bytes, so always held
        plat::codepage::FromQString(model()->headerData(logical, Qt::Horizontal).toString().left(256), title);
        titles.push_back(std::move(title));
    }
    return titles;
}

// Looks for the text after the current cell and selects the next match. An empty text or an empty
// grid gives false without a sound; a search that fails beeps. Empty cells and the empty line do
// not match.
bool Kejlist_CListCtrl::FindNext(const std::string& text, bool matchCase, bool whole) {
    const int items = GetItemCount(), columns = GetColumnCount();
    if (text.empty() || columns == 0 || items == 0) return false;
    const std::string wanted = matchCase ? text : plat::text::ToUpperAscii(text);
    // The current cell; none counts as the first line's first cell.
    const QModelIndex current = currentIndex();
    const CRowObj* at = RowOf(current);
    const int line = at ? std::max(0, at->GetIndexInList()) : 0;
    const int column = at ? std::max(0, current.column()) : 0;
    auto matches = [&](CRowObj* row, int logical) {
        if (!row || row->IsSpecialEmptyRow()) return false;
        const std::string cell =
            matchCase ? row->GetCellText(logical) : plat::text::ToUpperAscii(row->GetCellText(logical));
        if (cell.empty()) return false;
        return whole ? cell == wanted : cell.find(wanted) != std::string::npos;
    };
    auto select = [&](CRowObj* row, int logical) {
        DeselectAll();
        EnsureVisible(row);
        if (m_bLineMode) SelectItem(row);
        else SelectCell(row, logical);
        setCurrentIndex(IndexOf(row, logical));
        return true;
    };
    // Line mode looks down the current column, line after line; cell mode
    // from the cell after the current one on, column after column. Both go
    // round from the last line to the first and end back where they began.
    if (m_bLineMode) {
        // Steps run from 1 to the number of lines, so the current line is looked at last, after a
        // full round.
        for (int step = 1; step <= items; ++step) {
            CRowObj* row = GetRow((line + step) % items);
            if (matches(row, column)) return select(row, column);
        }
    } else {
        const int cells = items * columns;
        const int first = line * columns + header()->visualIndex(column) + 1;
        for (int step = 0; step < cells; ++step) {
            const int cell = (first + step) % cells;
            CRowObj* row = GetRow(cell / columns);
            const int logical = header()->logicalIndex(cell % columns);
            if (matches(row, logical)) return select(row, logical);
        }
    }
    QApplication::beep();
    return false;
}

int Kejlist_CListCtrl::CanReplace() const {
    return IsEditable() && m_pList && !m_pList->IsNodeTreeReadOnly() ? 1 : 0;
}

// Says whether replacing is allowed in a column. Columns such as type, scope or wiring are kept
// out, as are negative columns; on the defined words each real column may be changed.
bool Kejlist_CListCtrl::IsReplaceableColumn(int column) const {
    if (column < 0 || m_bDefinedWords) return column >= 0;
    const Kejlist_SColumns& c = m_Columns;
    std::vector<int> kept;
    switch (m_nListKind) {
        case KEJLIST_VARIABLES:
        case KEJLIST_FIFTH: kept = {c.type, c.group, c.attribute, c.scope, c.direction, c.retain, c.wiring}; break;
        case KEJLIST_PARAMETERS: kept = {c.type, c.direction}; break;
        case KEJLIST_TYPES: kept = {m_bArrayTypes ? c.elementType : c.type}; break;
        default: break;
    }
    return std::find(kept.begin(), kept.end(), column) == kept.end();
}

// Replaces in the current cell of a top row and returns the data list's result, or 0 when the cell
// cannot be changed. Element rows are refused, as they share the database row of their variable.
int32_t Kejlist_CListCtrl::ReplaceCurrent(const std::string& text, const std::string& replacement) {
    if (!CanReplace()) return 0;
    const QModelIndex current = currentIndex();
    auto* row = static_cast<CDicRowObj*>(RowOf(current));
    if (!row || row->GetParent() || row->IsSpecialEmptyRow() || !row->GetRowInfo() ||
        !IsReplaceableColumn(current.column()))
        return 0;
    // The data list counts the shown columns from 1.
    const int32_t result = m_pList->Replace(row->GetRowInfo(), current.column() + 1, replacement, text);
    // The replacement was made in the data list, so the grid row is read again to show it; this
    // also checks the initial value anew.
    RefreshRow(row->GetRowInfo());
    return result;
}

int32_t Kejlist_CListCtrl::ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                                      bool whole) {
    if (!CanReplace() || text.empty()) return 0;
    // Here the data list takes a flag for ignoring case, the opposite of matchCase, which is why
    // the value is turned round.
    return m_pList->ReplaceAll(text, replacement, matchCase ? 0 : 1, whole ? 1 : 0);
}

CDicRowObj* Kejlist_CListCtrl::FirstSelectedDataRow() const {
    for (CRowObj* row : GetSelectedRows()) {
        if (row->GetParent() || row->IsSpecialEmptyRow()) continue;
        auto* dic = static_cast<CDicRowObj*>(row);
        if (dic->GetRowInfo()) return dic;
    }
    return nullptr;
}

// Judges just the first selected data row, the same one Duplicate then copies. Output parameters
// cannot be duplicated.
int Kejlist_CListCtrl::CanDuplicate() const {
    if (!IsEditable() || IsEditing() || !m_pList || m_pList->IsNodeTreeReadOnly()) return 0;
    const CDicRowObj* row = FirstSelectedDataRow();
    return row && !row->IsReadOnly() && !m_pList->IsOutputParam(row->GetRowInfo()) ? 1 : 0;
}

int Kejlist_CListCtrl::Duplicate(int32_t first, int32_t last) {
    // Both ends count, so 5 to 7 makes three copies. The count is worked out in 64 bits: from 0 to
    // the largest 32-bit number it would be 2147483648, which does not fit in 32 bits.
    if (!CanDuplicate() || first < 0 || last < first ||
        int64_t{last} - first + 1 > Kejdata_CList::kMaxDuplicates)
        return 0;
    CDicRowObj* row = FirstSelectedDataRow();
    m_CopiedNames.clear();
    m_pList->Duplicate(row->GetRowInfo(), first, last, _GetDataLineFromListCtrlLine(row->GetIndexInList()) + 1,
                       &m_CopiedNames);
    // These three must be set before AskHooksAndSave, because TellHooksAfterCopy builds the new
    // names from them; m_CopiedNames holds just the source. AskHooksAndSave clears the flag again.
    m_bDuplicatePending = true;
    m_nDuplicateFirst = first;
    m_nDuplicateLast = last;
    AskHooksAndSave();
    setFocus();
    return 1;
}

int Kejlist_CListCtrl::CanRenumberAddress() const {
    if (!IsEditable() || IsEditing() || !m_pList || m_nListKind != KEJLIST_VARIABLES ||
        m_pList->IsNodeTreeReadOnly())
        return 0;
    return FirstSelectedDataRow() ? 1 : 0;
}

// Hands the selected variables to the data list in the order of the selection, with the first
// address to give out. A first address of 0x10000 or more is refused.
void Kejlist_CListCtrl::RenumberAddress(uint32_t first) {
    if (!CanRenumberAddress() || first >= 0x10000) return;
    std::vector<Ruk_CRowInfo*> rows;
    // Keeps a database row that turns up more than once in the selection from being given two
    // addresses.
    std::unordered_set<const Ruk_CRowInfo*> taken;
    for (CRowObj* row : GetSelectedRows()) {
        if (row->GetParent() || row->IsSpecialEmptyRow()) continue;
        Ruk_CRowInfo* info = static_cast<CDicRowObj*>(row)->GetRowInfo();
        if (info && taken.insert(info).second) rows.push_back(info);
    }
    if (!rows.empty()) m_pList->RenumberAddress(rows, static_cast<int32_t>(first));
    setFocus();
}

// Gathers what is needed to force a variable. The lock state and type are asked of the outermost
// row, as an element row has no symbol of its own on the server.
Kejlist_CListCtrl::SForceArguments Kejlist_CListCtrl::GetForceArguments(CDicRowObj& row) const {
    SForceArguments arguments;
    CDicRowObj* top = &row;
    // Climbs to the outermost row and counts the block instances on the way. The row itself is not
    // counted, so a top row has depth 0 and a member of an instance inside an instance has depth
    // 2.
    for (CRowObj* up = row.GetParent(); up; up = up->GetParent()) {
        top = static_cast<CDicRowObj*>(up);
        if (top->GetObjectType() == CDicRowObj::kInstance) ++arguments.blockDepth;
    }
    // The lock state is filled in just for rows of direction 2 while the locked column exists;
    // otherwise it keeps its default.
    if (row.GetDirection() == 2 && m_Columns.locked >= 0)
        arguments.locked = plat::text::EqualsNoCase(row.GetCellText(m_Columns.locked), "YES") ? 1 : 0;
    if (!m_pDataServer) return arguments;
    Ruk_CObList symbols;
    m_pDataServer->DsGetASymbol(symbols, top->GetRefVar());
    const auto* symbol = symbols.GetAt<Ruk_CTSymbols>(0);
    if (symbol && symbol->m_RefVarInstance == RUK_VAR_FB_INSTANCE)
        arguments.canLock = m_pDataServer->DsCanLockUnlockFBParam(top->GetRefType(), top->m_lRefLibrary,
                                                                  row.GetDebugVar(), top->m_lResRef);
    return arguments;
}

// Handles confirming a row, and what it does depends on the mode: forcing while debugging, typing
// a new row on the empty line in grid mode, and the dialogs for adding or changing a row in line
// mode.
void Kejlist_CListCtrl::OnListReturn(CDicRowObj* row) {
    if (!row) return;
    if (_m_bDebug) {
        if (!row->IsSpecialEmptyRow() && OnForceVariable) OnForceVariable(row);
        return;
    }
    if (!IsEditable() || !m_pList || row->GetParent()) return;
    if (!m_bLineMode) {
        if (row->IsSpecialEmptyRow()) InsertAndEditRow(row->GetIndexInList());
        return;
    }
    if (row->IsReadOnly()) return QApplication::beep();
    if (row->IsSpecialEmptyRow())
        m_pList->AddLine(_GetDataLineFromListCtrlLine(row->GetIndexInList()));
    else
        m_pList->ModifyLine(row->GetRowInfo());
    setFocus();
}

// Creates a row with default values in front of the given line and starts editing its name. The
// row exists in the data list before a name is typed; OnListCancelEdit removes it again if the
// edit is given up without one.
void Kejlist_CListCtrl::InsertAndEditRow(int line) {
    if (!IsEditable() || !m_pList || m_pList->IsNodeTreeReadOnly()) return;
    KejdataCObList values;
    m_pList->CreateEmptyValue(values);
    m_pList->SetDefaultValue(values);
    // The data list makes the row and tells the list, which shows it.
    Ruk_CRowInfo* created = m_pList->CreateRowInfo(&values, _GetDataLineFromListCtrlLine(line), 1);
    CDicRowObj* row = FindRowInfo(created);
    if (!row) return;
    DeselectAll();
    SelectCell(row, 0);
    setFocus();
    EditCell(row, m_Columns.name >= 0 ? m_Columns.name : 0);
}

// Deletes the wholly selected top rows together with their local event rows, after a question.
// With no whole row to delete, it empties the current cell instead.
void Kejlist_CListCtrl::DeleteSelection() {
    if (!IsEditable() || !m_pList) return;
    std::vector<Ruk_CRowInfo*> rows;
    std::unordered_set<const Ruk_CRowInfo*> collected;
    auto collect = [&](CDicRowObj* row) {
        // An event and its local row can both be selected and would then be collected twice; the
        // set lets each database row into the list once.
        if (collected.insert(row->GetRowInfo()).second) rows.push_back(row->GetRowInfo());
    };
    // The top rows by name: an event input and its local event row
    // ("LocalEventInput_" and the event's name) go together.
    const int nameIndex = m_nListKind == KEJLIST_PARAMETERS ? 2 : 1;
    std::unordered_map<std::string, CDicRowObj*> byName;
    for (CDicRowObj* row : GetDataRows())
        if (!row->GetParent() && row->GetRowInfo())
            byName.emplace(row->GetRowInfo()->GetFieldStringValue(nameIndex), row);
    // The part of a local row's name before the event's own name. A name no longer than this has
    // no event name in it and counts as a row whose event is gone.
    const size_t prefix = static_cast<size_t>(Ruk_CFbParam::GetLocalEventInputLength()) + 1;
    int highest = -1;
    for (CDicRowObj* row : GetDataRows()) {
        Ruk_CRowInfo* info = row->GetRowInfo();
        if (!info || row->GetParent() || row->IsSpecialEmptyRow()) continue;
        const std::string name = info->GetFieldStringValue(nameIndex);
        // A local event row whose event is gone goes with any delete.
        if (info->IsAllFieldsReadOnly() && Ruk_CFbParam::IsLocalEventInputParamName(name) &&
            (name.size() <= prefix || !byName.count(name.substr(prefix)))) {
            collect(row);
            continue;
        }
        if (row->IsReadOnly() || !IsRowWholeSelected(row)) continue;
        collect(row);
        // Remembers the lowest line picked by the user or tied to such a line. Orphaned local rows
        // do not count, so the selection does not jump to them after the delete.
        highest = std::max(highest, row->GetIndexInList());
        const auto local = byName.find(Ruk_CFbParam::GetLocalEventInputParamName(name));
        if (local != byName.end()) {
            collect(local->second);
            highest = std::max(highest, local->second->GetIndexInList());
        }
    }
    if (rows.empty()) {
        // No whole line: the current cell is emptied through the checks, but
        // never a name.
        const QModelIndex current = currentIndex();
        auto* row = static_cast<CDicRowObj*>(RowOf(current));
        const int column = current.column();
        if (!row || row->IsSpecialEmptyRow() || row->IsReadOnly() || column == m_Columns.name ||
            (m_Columns.name < 0 && column == 0) || row->GetCellType(column) != KEJLIST_CELL_EDITABLE)
            return;
        std::string empty;
        // Goes the same way as a typed edit, so the checks can refuse the empty text and the
        // change is stored as usual.
        OnListEndEdit(row, column, empty);
        return;
    }
    // Despite its name, m_bCancelDrop decides here whether the user is asked: just 0 brings up the
    // question, another value deletes at once.
    if (m_bCancelDrop == 0 &&
        um::MessageBox(kDeleteQuestion, "Velmora", um::MB_YESNO | um::MB_ICONQUESTION) == um::IDNO)
        return;
    // The row below the lowest deleted line is selected afterwards: it is
    // found again by its database row (the empty line has none), as the
    // delete moves lines; the shown children of a deleted row go with it.
    int below = highest >= 0 ? highest + 1 : GetItemCount();
    while (below < GetItemCount() && RowAtLine(below)->GetParent()) ++below;
    CDicRowObj* after = below < GetItemCount() ? RowAtLine(below) : nullptr;
    const Ruk_CRowInfo* afterInfo = after ? after->GetRowInfo() : nullptr;
    const bool afterEmptyLine = after && after->IsSpecialEmptyRow();
    // The line below may itself be going, for instance as an orphaned local row; it must not be
    // looked up once it is deleted.
    if (afterInfo && collected.count(afterInfo)) afterInfo = nullptr;
    m_pList->DeleteLine(rows, 1);
    // The empty line has no database row to find it by, so it is taken as the last line of the
    // grid after the delete.
    CDicRowObj* next = afterEmptyLine ? RowAtLine(GetItemCount() - 1) : afterInfo ? FindRowInfo(afterInfo) : nullptr;
    if (next) SelectCell(next, 0);
}

// ------------------------------------------------------- in-place editing

Ruk_CFieldInfo* Kejlist_CListCtrl::_GetFieldInfo(int column) const {
    if (!m_pList || column < 0) return nullptr;
    Ruk_CObList& header = m_pList->GetHeader();
    // Counts visible fields alone, the same way _FillColumns creates the columns, so that hidden
    // header fields do not shift the result.
    int shown = 0;
    for (size_t i = 0; i < header.GetCount(); ++i) {
        auto* field = header.GetAt<Ruk_CFieldInfo>(i);
        if (!field || !field->m_bVisible) continue;
        if (shown++ == column) return field;
    }
    return nullptr;
}

// Finds the value behind a grid column. Null stands for a column without one, such as a live
// column, so callers have to test the result.
Kejdata_CValue* Kejlist_CListCtrl::_GetDataValue(const KejdataCObList& values, int column) const {
    const int field = _GetColField(column);
    return field >= 0 ? values.GetAt(static_cast<size_t>(field)) : nullptr;
}

// The column of the data list for a shown column (the live-value columns
// have none).
int Kejlist_CListCtrl::_GetColField(int column) const {
    if (!m_pList || column < 0) return -1;
    if (_m_bDebug && m_nListKind == KEJLIST_VARIABLES && column >= 2) {
        // While debugging, columns 0 and 1 stay as they are, 2 to 4 have no field, and the later
        // ones move back by three: column 5 becomes 2.
        if (column <= 4) return -1;
        column -= 3;
    }
    return m_pList->GetColField(column);
}

// A result of 1 keeps the editor from opening. In line mode this is so for each cell, as rows are
// changed in the dialog there. Apart from the row, a single field can be read-only in the data
// list.
int Kejlist_CListCtrl::OnListBeginEdit(CDicRowObj* row, int column) {
    if (!IsEditable() || m_bLineMode || column < 0) return 1;
    if (!row) return 0;
    if (row->IsSpecialEmptyRow() || row->IsReadOnly()) return 1;
    if (row->GetCellType(column) != KEJLIST_CELL_EDITABLE) return 1;
    const Ruk_CRowInfo* info = row->GetRowInfo();
    return info && info->IsFieldReadOnly(_GetColField(column)) ? 1 : 0;
}

// Adds the names offered for a column to the choices. A result of 1 means the column has no list
// and nothing was added.
int Kejlist_CListCtrl::OnListFillListBox(CDicRowObj* row, int column, std::vector<std::string>& choices) {
    if (!IsEditable() || column < 0 || !row) return 1;
    const Ruk_CFieldInfo* field = _GetFieldInfo(column);
    if (!field || !field->m_bVisible || !field->m_bHasChoices) return 1;
    // The event blocks of attached libraries are listed with the types but
    // are not offered: no variable is typed by one.
    for (size_t i = 0; i < field->m_Choices.GetCount(); ++i)
        if (const auto* choice = field->m_Choices.GetAt<Ruk_CParameter>(i); choice && !choice->m_bEventBlock)
            choices.push_back(choice->m_strName);
    return 0;
}

// Turns the values of a row into a database line for the checks. The line has one cell per value,
// hidden ones included, so cell and value have the same index. It may also change the values: an
// empty array dimension is filled with the default.
void Kejlist_CListCtrl::_CreateNewLine(KejdataCObList& values, CDicRowObj* row,
                                       Ruk_CRowInfo& line) {
    // The type columns the checks read the row's own type in: none for the
    // defined words; the element type on the array types, else the type.
    int typeColumn = -1, sizeColumn = -1;
    if (!m_bDefinedWords) {
        typeColumn =
            m_nListKind == KEJLIST_TYPES && m_bArrayTypes ? m_Columns.elementType : m_Columns.type;
        sizeColumn = m_Columns.stringSize;
    }
    // The loop below runs over data fields, so grid columns are translated first. -1 matches no
    // index, which leaves the cells alone where a tab has no such column.
    const int typeField = typeColumn >= 0 ? _GetColField(typeColumn) : -1;
    const int sizeField = sizeColumn >= 0 ? _GetColField(sizeColumn) : -1;
    // An array type is at least one element long.
    if (m_nListKind == KEJLIST_TYPES && m_bArrayTypes && m_Columns.dimension >= 0)
        if (Kejdata_CValue* dimension = _GetDataValue(values, m_Columns.dimension))
            if (dimension->m_strText.empty()) dimension->m_strText = kDefaultArrayDimension;
    for (size_t i = 0; i < values.GetCount(); ++i) {
        const Kejdata_CValue* value = values.GetAt(i);
        auto cell = std::make_unique<Ruk_CFieldValue>();
        // A text that starts with a non-zero number gives the cell its number; other text falls
        // back on the value's own number. So "25" gives 25, while "INT" and "0" both give
        // m_lValue.
        cell->m_lValue = std::atol(value->m_strText.c_str()) != 0 ? std::atol(value->m_strText.c_str()) : value->m_lValue;
        cell->m_strValue = value->m_strText;
        cell->m_bHidden = value->m_bHidden;
        if (plat::text::EqualsNoCase(value->m_strText, m_sYes)) cell->m_iValue = 1;
        if (plat::text::EqualsNoCase(value->m_strText, m_sNo)) cell->m_iValue = 0;
        // An element row carries the values of its whole variable. Its type and size are put in
        // their place here, so that the text typed is checked against the element and not against
        // the variable.
        if (row && row->GetRefType() >= 0) {
            if (static_cast<int>(i) == typeField)
                cell->m_strValue = _GetDefinitionTypeName(row->GetRefType(), row->m_lRefLibrary);
            if (static_cast<int>(i) == sizeField) {
                cell->m_lValue = row->GetRefType() == kStringType
                                     ? std::atol(row->GetCellText(sizeColumn).c_str())
                                     : 0;
                cell->m_strValue = std::to_string(cell->m_lValue);
            }
        }
        line.AddCell(std::move(cell));
    }
}

// Runs the checks of the data controller on a whole line and returns the number of the message, 0
// for none. The name for that message comes back in name. The checks may also complete the initial
// value, which is then written into the values.
int Kejlist_CListCtrl::_ControlLine(KejdataCObList& values, CDicRowObj* row, std::string& name,
                                    Ruk_CObList& checked) {
    // The line as the checks read it: one cell per value, the type cells
    // holding the row's own type (an element row's, not its variable's).
    Ruk_CRowInfo* line = checked.AddTail(std::make_unique<Ruk_CRowInfo>());
    // The line belongs to the list in checked, which the caller keeps, because _DisplayError needs
    // it after this method has returned to unwire the variable.
    _CreateNewLine(values, row, *line);
    DCR_CCtrInterface check;
    check.SetDataServer(m_pDataServer);
    std::string initialValue;
    const int message =
        check.ControlLine(line, initialValue, m_pList->GetNodeTree(), m_bDefinedWords, name);
    if (!initialValue.empty() && m_Columns.initialValue >= 0)
        if (Kejdata_CValue* value = _GetDataValue(values, m_Columns.initialValue))
            value->m_strText = initialValue;
    return message;
}

// Shows the message of a check and says whether the edit may go on: 1 for no message or a question
// answered with yes, 0 otherwise. Values may be null when there is nothing to correct.
int Kejlist_CListCtrl::_DisplayError(int message, const std::string& parameter,
                                     Ruk_CObList* checked, KejdataCObList* values) {
    if (message == 0) return 1;
    ERR_CError messages;
    std::string folder;
    GetLanguageFolder(folder);
    messages.SetErrorFilePath(folder + "/" + ERR_MESSAGE_FILE_NAME);
    std::string text;
    messages.GetModule06Text(message, text);
    if (message == kWiringQuestion) {
        const size_t mark = text.find("%s");
        if (mark != std::string::npos) text.replace(mark, 2, parameter);
        if (um::MessageBox(text, "Velmora",
                           um::MB_YESNO | um::MB_ICONQUESTION | um::MB_DEFBUTTON2) != um::IDYES)
            return 0;
        // Yes: the variable leaves its channel and the row its wiring.
        if (m_pDataServer && checked)
            m_pDataServer->DsUnWireVariableFromDico(m_pList->GetNodeTree(), checked);
        // The wiring is emptied in the values too, otherwise storing them after the edit would put
        // the old wiring back.
        if (values && m_nListKind == KEJLIST_VARIABLES)
            if (Kejdata_CValue* wiring = values->GetAt(kVariableWiring)) wiring->m_strText.clear();
        return 1;
    }
    um::MessageBox(text, "Velmora", um::MB_ICONINFORMATION);
    return 0;
}

// The initial value of the row edited, then of each composite row above
// it: each is rebuilt from its element rows, an element's own composite
// value without its enclosing parentheses; the top row's text is the one
// saved (element rows share its database row).
void Kejlist_CListCtrl::_RebuildInitialValues(CDicRowObj* row, Kejdata_CValue& value) {
    // The climb goes from the edited row to the top, because each row is built from the texts of
    // the rows directly below it and these have to be finished first.
    const int column = m_Columns.initialValue;
    for (CDicRowObj* current = row; current; current = current->GetParent()) {
        std::string rebuilt = _ConstructInitialValueString(current);
        const uint32_t kind = current->GetObjectType();
        // An inner structure rebuilt as "(1,2)" is kept as "1,2". The top row has no parent and
        // keeps its parentheses, and texts of fewer than two characters are left alone.
        if (current->GetParent() && kind >= CDicRowObj::kInstance && kind <= CDicRowObj::kArray &&
            rebuilt.size() >= 2 && rebuilt.front() == '(' && rebuilt.back() == ')')
            rebuilt = rebuilt.substr(1, rebuilt.size() - 2);
        current->m_strInitialValue = rebuilt;
        SetCellText(current, column, rebuilt);
        // An empty initial value is counted as consistent without being verified.
        if (Ruk_CRowInfo* info = current->GetRowInfo())
            info->m_bInitValueConsistent = rebuilt.empty() ? 1 : _VerifyInitialValue(current);
        // The display may cut a structure's surplus values: the text kept is
        // the one shown.
        _UpdateInitialValueDisplay(current);
        // Overwritten on each level, so after the loop the value holds the text of the top row,
        // the one that is stored.
        value.m_strText = current->m_strInitialValue;
    }
}

// Takes a typed text through the checks, shows it and stores it in the data list. 1 means the edit
// is not taken over, 0 that it is finished. It changes a copy of the row's values, so a refusal on
// the way leaves the database row untouched. The text may come back in another form than typed.
int Kejlist_CListCtrl::OnListEndEdit(CDicRowObj* row, int column, std::string& text) {
    if (!IsEditable() || !row || column < 0 || !m_pList) return 1;
    // An unchanged text ends the edit here, without checks and without a change being recorded.
    if (text == row->GetCellText(column)) return 1;
    std::unique_ptr<KejdataCObList> values;
    if (row->GetRowInfo()) {
        values = m_pList->GetRowData(row->GetRowInfo());
    } else {
        // A line without a database row starts from empty values with the defaults filled in; the
        // row itself is created at the end, after the checks.
        values = std::make_unique<KejdataCObList>();
        m_pList->CreateEmptyValue(*values);
        m_pList->SetDefaultValue(*values);
    }
    if (!values) return 0;
    const Ruk_CFieldInfo* field = _GetFieldInfo(column);
    Kejdata_CValue* value = _GetDataValue(*values, column);
    if (!value || !field) return 1;
    std::string name;
    Ruk_CObList checked;
    const bool initialValueColumn = m_nListKind == KEJLIST_VARIABLES && column == m_Columns.initialValue;
    if (initialValueColumn) {
        value->m_strText = Trimmed(text);
        // A composite variable's value typed in the IEC form is kept in the
        // dictionary's form.
        if (row->GetObjectType() > CDicRowObj::kSimple) {
            std::string form, error;
            if (!_InitialValueInDictionaryForm(row, value->m_strText, form, error)) {
                um::MessageBox(error, "Velmora", um::MB_ICONINFORMATION);
                return 1;
            }
            value->m_strText = form;
        }
        // The general checks come first, then the test whether the values fit the composite type.
        // A yes to the wiring question changes the values at this point and the edit goes on.
        if (!_DisplayError(_ControlLine(*values, row, name, checked), name, &checked, values.get()))
            return 1;
        // A composite variable's values must fit it.
        const std::string previous = row->m_strInitialValue;
        // _VerifyInitialValue works on the row, not on a text passed to it, so the new value is
        // put into the row for the test and the old one put back if it does not fit.
        row->m_strInitialValue = value->m_strText;
        int message = 0;
        if (row->GetObjectType() > CDicRowObj::kSimple && !_VerifyInitialValue(row, &message)) {
            row->m_strInitialValue = previous;
            _DisplayError(message, name);
            return 1;
        }
        text = value->m_strText;
        if (row->HasChild() && row->GetObjectType() > CDicRowObj::kSimple) {
            std::string handedOut = text;
            // Hands the new value out to the element rows before the rebuild, which reads them.
            // Without this step the rebuild would bring back the old values of the elements. A
            // copy is passed, so text keeps its content.
            _DecodeInitialValueString(row, handedOut);
        }
        // Afterwards value holds the text for the whole variable and row the text of the edited
        // line. The first is stored, the second is shown in the cell.
        _RebuildInitialValues(row, *value);
        text = row->m_strInitialValue;
    } else if (field->m_bHasChoices) {
        value->m_strText = text;
        // The text comes from a fixed list, so it is not sent through the checks; its reference is
        // looked up to go with it.
        value->m_lValue = field->GetParameterReference(text);
    } else {
        // The checks of another cell of a composite variable leave its
        // initial value aside.
        Kejdata_CValue* initialValue =
            m_nListKind == KEJLIST_VARIABLES && row->GetObjectType() != CDicRowObj::kSimple
                ? _GetDataValue(*values, m_Columns.initialValue)
                : nullptr;
        std::string setAside;
        // The swap leaves the initial value empty for the checks below. The returns in between
        // need not restore it, because values is a local copy.
        if (initialValue) std::swap(setAside, initialValue->m_strText);
        if (field->m_lCheckKind != 0) {
            DCR_CCtrInterface check;
            check.SetDataServer(m_pDataServer);
            std::string checkedText = text, message;
            const int rc = check.ControlCell(checkedText, std::string(),
                                             static_cast<int>(field->m_lCheckKind), message);
            // Either a number or a text can report a failure: a number alone is turned into a
            // message by _DisplayError, a text is shown as it is.
            if (rc != 0 || !message.empty()) {
                if (rc != 0 && message.empty()) return _DisplayError(rc, name), 1;
                um::MessageBox(message, "Velmora", um::MB_ICONINFORMATION);
                return 1;
            }
        }
        value->m_strText = text;
        if (!_DisplayError(_ControlLine(*values, row, name, checked), name, &checked, values.get()))
            return 1;
        // An array type's dimension as the checks completed it.
        if (m_nListKind == KEJLIST_TYPES && m_bArrayTypes && m_Columns.dimension >= 0 &&
            column != m_Columns.dimension)
            if (const Kejdata_CValue* dimension = _GetDataValue(*values, m_Columns.dimension))
                SetCellText(row, m_Columns.dimension, dimension->m_strText);
        // Has to happen before ModifyRow below, otherwise the variable would lose its initial
        // value whenever another of its cells is edited.
        if (initialValue) initialValue->m_strText = setAside;
    }
    SetCellText(row, column, text);
    if (row->GetRowInfo()) {
        // An edited element changes its variable, so the row at the top is the one given to the
        // data list.
        CDicRowObj* root = row;
        while (root->GetParent()) root = root->GetParent();
        m_pList->ModifyRow(root->GetRowInfo(), *values, initialValueColumn ? 0 : 1, 0);
    } else {
        Ruk_CRowInfo* created = m_pList->CreateRowInfo(values.get(), _GetDataLineFromListCtrlLine(row->GetIndexInList()), 0);
        if (created) {
            // Ties the grid row already on screen to the database row just created, so that later
            // edits take the ModifyRow branch instead of creating another row.
            row->SetRowInfo(created);
            IndexRowInfo(row);
        }
    }
    return 0;
}

// Called when an edit is given up. It removes a line that was begun and not named; element rows,
// the empty line and rows that already have a name stay.
void Kejlist_CListCtrl::OnListCancelEdit(CDicRowObj* row, int column) {
    (void)column;
    if (IsEditable() && row && !row->IsSpecialEmptyRow() && !row->GetParent() && m_pList) {
        // A line being typed goes when its first edit is cancelled: one
        // without a database row, or the row just inserted whose name was
        // never given.
        const Ruk_CRowInfo* info = row->GetRowInfo();
        const int nameColumn = m_Columns.name >= 0 ? m_Columns.name : 0;
        if (!info) {
            for (int i = 0; i < row->GetCellCount(); ++i) row->SetCellText(i, std::string());
            RemoveRow(row);
        } else if (info->m_bNewRow && info->m_cEditState == RUK_ROW_WRITE_NEW &&
                   row->GetCellText(nameColumn).empty()) {
            m_pList->DeleteLine({const_cast<Ruk_CRowInfo*>(info)}, 1);
        }
    }
    setFocus();
}

void Kejlist_CListCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Read before the base class closes the editor, since that can move the current cell and the
    // cancelled row could no longer be told.
    const QModelIndex edited = currentIndex();
    Kejlist_CBaseListCtrl::closeEditor(editor, hint);
    // Qt gives this hint when the edit is dropped, for instance with Escape; other hints belong to
    // edits that ended normally.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        OnListCancelEdit(static_cast<CDicRowObj*>(RowOf(edited)), edited.column());
}

// ------------------------------------------------------------ drag and drop

int Kejlist_CListCtrl::OnDropMgrMsg(int event, const QMimeData* data, const QPoint& point) {
    // Events 1 and 2 just ask whether a drop is possible and get 2 for yes or 0 for no. Event 3
    // carries out the drop.
    if (event == 1 || event == 2) return CanDrop() ? 2 : 0;
    if (event != 3 || !data) return 0;
    std::vector<uint8_t> bytes;
    std::vector<kejlist::DragRecord> records;
    if (!kejlist::GetFormatData(*data, kejlist::kDragFormat, bytes) || !kejlist::DecodeDragRecords(bytes, records))
        return 0;
    // Rows of another list or another program are never taken for ours.
    const std::string own = kejlist::ListIdentity(GetListSerial());
    // One foreign record refuses the whole drop, so a mixed set is not moved in part.
    for (const kejlist::DragRecord& record : records)
        if (record.source != own || record.listSerial != GetListSerial()) return 0;
    // A value of 1 in m_bCancelDrop skips the question and moves the rows at once. Answering No
    // still returns 2, with nothing moved.
    if (m_bCancelDrop != 1 &&
        um::MessageBox(kDropQuestion, "Velmora", um::MB_YESNO | um::MB_ICONQUESTION) == um::IDNO)
        return 2;
    // Tested again for the drop itself, as the answers to events 1 and 2 may be out of date by
    // now.
    if (!CanDrop() || !m_pList) return 0;
    CDicRowObj* target = static_cast<CDicRowObj*>(RowOf(indexAt(point)));
    // A drop below the last row has no row under the pointer and counts as a drop on the last
    // line.
    if (!target) target = static_cast<CDicRowObj*>(GetRow(GetItemCount() - 1));
    if (!target || target->GetParent()) return 0;
    const int targetLine = _GetDataLineFromListCtrlLine(target->GetIndexInList());
    std::vector<Ruk_CRowInfo*> moved;
    for (CDicRowObj* row : _FindDraggedRows(records)) {
        // Opened rows are closed first, so that their element lines do not stand between the top
        // rows while these are put in a new order.
        if (!row->IsCollapsed()) Collapse(row);
        moved.push_back(row->GetRowInfo());
    }
    if (moved.empty()) return 2;
    // One move of every row, then the rows shown once in the new order,
    // the line after the last moved row selected.
    m_pList->ChangeOrderLines(moved, targetLine);
    // The new order is read back from the data list instead of being worked out here, so grid and
    // data cannot drift apart. Data rows without a grid row, such as filtered ones, are passed
    // over.
    std::vector<CRowObj*> order;
    order.reserve(static_cast<size_t>(GetItemCount()));
    for (Ruk_CRowInfo* row : m_pList->GetRowList())
        if (CDicRowObj* shown = FindRowInfo(row)) order.push_back(shown);
    ReorderTopRows(order);
    if (CDicRowObj* last = FindRowInfo(moved.back())) {
        EnsureVisible(last);
        DeselectAll();
        if (CRowObj* after = GetRow(last->GetIndexInList() + 1)) SelectCell(after, 0);
    }
    return 2;
}

std::vector<CDicRowObj*> Kejlist_CListCtrl::_FindDraggedRows(const std::vector<kejlist::DragRecord>& records) const {
    // The first top row from the top of each reference and name, read in
    // one walk (the reference's digits end before the "|").
    const auto keyOf = [](int32_t reference, const std::string& name) {
        return std::to_string(reference) + '|' + name;
    };
    const int nameColumn = m_Columns.name >= 0 ? m_Columns.name : 0;
    std::unordered_map<std::string, CDicRowObj*> firstOfKey;
    for (CDicRowObj* row : GetDataRows()) {
        const Ruk_CRowInfo* info = row->GetRowInfo();
        // The first row with a given key wins; a data row without cells has no reference and
        // cannot be dragged.
        if (info && info->GetCell(0)) firstOfKey.emplace(keyOf(info->GetCell(0)->m_lValue, row->GetCellText(nameColumn)), row);
    }
    std::vector<CDicRowObj*> rows;
    rows.reserve(records.size());
    // The result follows the order of the records, not that of the grid. Records whose row has
    // gone or been renamed since the drag began are left out.
    for (const kejlist::DragRecord& record : records)
        if (const auto it = firstOfKey.find(keyOf(record.rowReference, record.varName)); it != firstOfKey.end())
            rows.push_back(it->second);
    return rows;
}

// --------------------------------------------------------------- debug mode

void Kejlist_CListCtrl::OnDebugChange(int debugging) {
    // Must come before _m_bDebug changes, since the variables tab has separate keys for the two
    // layouts.
    _WriteColOrder();  // of the layout being left
    _m_bDebug = debugging ? 1 : 0;
    const int kind = m_nListKind;
    // Init saves the column order once more while the old columns are still there but _m_bDebug is
    // already new. Changing the kind beforehand keeps that call from using the current tab's key,
    // under which the old layout would replace the new one's order.
    m_nListKind = 0;
    Init(kind, m_pList);
}

// The filter in force for element rows: 0, which filters nothing, unless debugging on the
// variables tab with the list of locked variables received.
int Kejlist_CListCtrl::_ElementDisplayFilter() const {
    return _m_bDebug && m_nListKind == KEJLIST_VARIABLES && m_bLockedListInit ? m_nDisplayFilter : 0;
}

bool Kejlist_CListCtrl::_IsLeftOutByFilter(const KejdataCObList& values) const {
    // Until the list of locked variables has arrived no lock state can be told, so all rows are
    // shown.
    if (!_m_bDebug || m_nListKind != KEJLIST_VARIABLES || m_nDisplayFilter == 0 || !m_bLockedListInit) return false;
    auto text = [&values](int index) {
        const Kejdata_CValue* value = values.GetAt(static_cast<size_t>(index));
        return value ? value->m_strText : std::string();
    };
    const Kejdata_CValue* libraryValue = values.GetAt(kVariableLibrary);
    int32_t type = -1, kind = -1, elementary = -1;
    const bool instance = _GetReferencesFromString(libraryValue ? libraryValue->m_lValue : 0, type,
                                                   text(kVariableType), &kind, elementary) != 0;
    // A block instance is judged by the state found for the instance as a whole; another variable
    // by its name, scope and wiring.
    const int state = instance ? _InstanceLockState(text(kVariableName), text(kVariableScope), type,
                                                    libraryValue ? libraryValue->m_lValue : 0)
                               : _LockState(text(kVariableName), text(kVariableScope), text(kVariableWiring), false);
    // Filter 1 leaves out rows of state 2 and filter 2 rows of state 1. A row with another state
    // is shown under both.
    return (state == 1 && m_nDisplayFilter == 2) || (state == 2 && m_nDisplayFilter == 1);
}

// Takes a new list of locked variables. An unchanged list ends here at once, but the very first
// one is processed even when empty, because the filter waits for it.
void Kejlist_CListCtrl::OnVarLockList(const std::vector<std::string>& locked) {
    if (m_bLockedListInit && locked == m_lockedVars) return;
    SetVarLockedFlags(locked, 0);
    // The flags are set on both sides of the rebuild: before it, because the filter decides by the
    // lock state which rows are made; after it, because the new row objects have no flags yet.
    if (m_nDisplayFilter != 0) {
        ReinitList();
        SetVarLockedFlags(locked, 0);
    }
}

void Kejlist_CListCtrl::SetDisplayFilter(int filter) {
    if (filter < 0 || filter > 2 || filter == m_nDisplayFilter) return;
    // Stored even when not debugging, so the choice takes effect when debugging starts. Values
    // other than 0, 1 and 2 were refused above.
    m_nDisplayFilter = filter;
    if (!_m_bDebug || m_nListKind != KEJLIST_VARIABLES) return;
    ReinitList();
    // The rebuild made new row objects, which need their locked flags set again from the stored
    // list.
    if (m_bLockedListInit) SetVarLockedFlags(m_lockedVars, 0);
}

// Passes the selected rows to the host's spy callback while debugging. Element rows are included
// here, unlike in the editing commands, and an empty selection makes no call.
void Kejlist_CListCtrl::SpySel() {
    if (!_m_bDebug || !OnSpyVariables) return;
    std::vector<CDicRowObj*> rows;
    for (CRowObj* row : GetSelectedRows())
        if (!row->IsSpecialEmptyRow()) rows.push_back(static_cast<CDicRowObj*>(row));
    if (!rows.empty()) OnSpyVariables(rows);
}
