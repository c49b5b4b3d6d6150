// Reading the grid of the selected node, the rows shown for it and the
// values of a row.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <typeinfo>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include <unordered_set>

#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "dictionary/data/Kejdata_Internal.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"

using namespace kejdata;

// The BOOL text is set here as well as in _LoadTexts, so the type name is available before the
// first _InitList. The other texts stay empty until _LoadTexts has run.
Kejdata_CList::Kejdata_CList() : m_pBlockSelector(std::make_unique<Tuvy_CInterface>()) {
    m_strBool = "BOOL";
    m_TargetFeatures.SetDefaults();
    // Order numbers read from the database are brought to steps of 100 by
    // the list's first save.
    m_bRenumberOrder = 1;
}

// m_ShownRows holds plain pointers to rows that m_RowList owns, so it is emptied before the rows
// go.
Kejdata_CList::~Kejdata_CList() {
    m_ShownRows.clear();
    m_RowList.RemoveAll();
    m_InternalStateCache.clear();
    m_FieldList.RemoveAll();
}

// Stores the pointers only; no rows are read until Init. The read-only answer belongs to the node,
// so it goes back to -1 (not asked yet) and the next IsNodeTreeReadOnly asks the new node.
void Kejdata_CList::SetGlobalObject(Kejdata_CTree* tree, Ruk_CDataServer* server, Ruk_CNodeTree* node) {
    m_pTree = tree;
    m_pDataServer = server;
    m_pNodeTree = node;
    m_nNodeReadOnly = -1;
}

// Decides between a full read and a cheap refresh after a node, a tab or a document is selected.
// SetGlobalObject has to come first, because the resource is looked up from m_pNodeTree.
void Kejdata_CList::Init(int force, int definedWords, Kejdata_IDocument* document, int32_t tab,
                         const std::string& binPath, const std::vector<std::string>* fbNames,
                         Ruk_CNodeTree* allVariablesNode) {
    m_pAllVariablesNode = allVariablesNode;
    m_bDefinedWords = definedWords;
    m_pDocument = document;
    m_strBinPath = binPath;
    m_pFBNames = fbNames;
    std::string resName, configName;
    // GetResourceInfo leaves its outputs untouched when no resource lies above the node, so they
    // need a start value; the reference then stays 0.
    int32_t number = 0, configRef = 0, resourceRef = 0;
    GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pNodeTree);
    // The dialog's arguments point at m_FieldList and at cells of a row, which a full read
    // removes, so an open dialog is ended first. The callers of _RunDialog act on result 1 only,
    // so ending with 2 writes nothing.
    if (m_pOpenDialog) {
        m_pOpenDialog->EndDialog(2);
        m_pOpenDialog = nullptr;
    }
    // On the variables tab the rows cover the whole resource, so another node of the same resource
    // needs no new read. Going from one program to another below resource 7 keeps the rows, and
    // GetRowList then filters them for the new node. force skips this shortcut.
    if (!force && tab == m_nCurrentTab && tab == KEJDATA_TAB_VARIABLES && resourceRef == m_lOldResource &&
        m_bResourceRows) {
        _InitList(1);
        return;
    }
    m_lOldResource = resourceRef;
    // Clearing the flag on a tab change keeps rows read for another tab from being taken as the
    // variables of the resource.
    if (tab != m_nCurrentTab) {
        m_nCurrentTab = tab;
        m_bResourceRows = 0;
    }
    _InitList(0);
}

// These texts are more than labels: GetRowList and IsOutputParam compare cells with them, and
// SetDefaultValue writes them into new rows. They therefore have to be loaded before rows are
// filtered or created.
void Kejdata_CList::_LoadTexts() {
    m_strYes = Kejdata_Host().GetString(KEJDATA_STR_YES);
    m_strNo = Kejdata_Host().GetString(KEJDATA_STR_NO);
    m_strBool = "BOOL";
    m_strNone = Ruk_GetString(RUK_STR_NONE);
    m_strFree = Ruk_GetString(RUK_STR_FREE);
    m_strGlobal = Ruk_GetString(RUK_STR_GLOBAL);
    m_strInternal = Ruk_GetString(RUK_STR_INTERNAL);
    m_strInput = Ruk_GetString(RUK_STR_INPUT);
    m_strOutput = Ruk_GetString(RUK_STR_OUTPUT);
    m_strLocal = Ruk_GetString(RUK_STR_LOCAL);
}

// With refresh set, rows and columns are kept and only answers that depend on the node are
// dropped; otherwise everything is read again. Both ways lose the undo history and end by telling
// the views whether there is a list to show.
void Kejdata_CList::_InitList(int refresh) {
    m_nNodeReadOnly = -1;
    _LoadTexts();
    // Undo commands are recorded with row pointers, so they go before the rows are removed.
    m_UndoRedo.RemoveAll();
    if (refresh) {
        // The cached answers are keyed by scope alone but also depend on the source name of the
        // node, so they may not outlive a change of node.
        m_InternalStateCache.clear();
    } else {
        // Everything that points into the row list is cleared along with it. An index left valid
        // would let _Contains accept addresses of rows that are gone.
        m_ShownRows.clear();
        m_pCurrentRow = nullptr;
        m_RowList.RemoveAll();
        m_RowIndex.clear();
        m_bRowIndexValid = false;
        m_InternalStateCache.clear();
        m_FieldList.RemoveAll();
        if (m_pDataServer) {
            // The variables tab reads all variables of the resource through m_pAllVariablesNode,
            // which is what allows the later refresh without a read. Other tabs read the selected
            // node, and defined words can be read without a node.
            if (m_nCurrentTab == KEJDATA_TAB_VARIABLES && m_pAllVariablesNode) {
                m_pDataServer->DsGetInfoGrid(m_pAllVariablesNode, &m_FieldList, &m_RowList, 0, m_bDefinedWords);
                m_bResourceRows = 1;
            } else if (m_pNodeTree || m_bDefinedWords) {
                m_pDataServer->DsGetInfoGrid(m_pNodeTree, &m_FieldList, &m_RowList, 0, m_bDefinedWords);
            }
        }
        // The order matters: _FilterTypeChoices needs the columns just read as well as the
        // features of the target.
        _ReadTargetFeatures();
        _FilterTypeChoices();
        m_InternalStateCache.reserve(1500);
    }
    PostMessageA(KEJDATA_MSG_SET_SERVER, 0, m_pDataServer);
    bool hasColumns = false;
    // m_FieldList belongs to the all-variables node here and would report columns even for a node
    // that has none. The selected node is therefore asked for its own columns, in a list used only
    // for this test.
    if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
        Ruk_CObList columns;
        if (m_pDataServer && (m_pNodeTree || m_bDefinedWords))
            m_pDataServer->DsGetFieldInfoGrid(m_pNodeTree, &columns, 0, m_bDefinedWords);
        hasColumns = !columns.IsEmpty();
    } else {
        hasColumns = !m_FieldList.IsEmpty();
    }
    PostMessageA(hasColumns ? KEJDATA_MSG_INIT_LIST : KEJDATA_MSG_EMPTY_LIST, m_nCurrentTab, this);
    // The selector gets its configuration and resource before Tuvy_InitDictionary is called.
    if (m_pBlockSelector && m_pDataServer) {
        std::string resName, configName;
        int32_t number = 0, configRef = 0, resourceRef = 0;
        GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pNodeTree);
        m_pBlockSelector->SetRefConfig(configRef);
        m_pBlockSelector->SetRefResource(resourceRef);
        m_pBlockSelector->Tuvy_InitDictionary(m_pDataServer, static_cast<unsigned short>(_DictionaryFilter()), 0);
    }
}

// The defaults are set first, so that a missing server or target does not leave the features of
// the resource selected before.
void Kejdata_CList::_ReadTargetFeatures() {
    m_TargetFeatures.SetDefaults();
    if (!m_pDataServer) return;
    std::string resName, configName;
    int32_t number = 0, configRef = 0, resourceRef = 0;
    GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pNodeTree);
    Ruk_CObList targets;
    m_pDataServer->DsGetTargetFromResource(targets, resourceRef);
    if (auto* target = targets.GetAt<Ruk_CTTarget>(0)) m_TargetFeatures = target->m_TargetFeatures;
}

// Removes from the type and element type columns the choices the target cannot declare. An item
// that is not a Ruk_CParameter stays. The column list itself is changed, so a removed choice comes
// back only when the columns are read again.
void Kejdata_CList::_FilterTypeChoices() {
    const std::string& type = Ruk_GetString(RUK_STR_TYPE);
    const std::string& elementType = Ruk_GetString(RUK_STR_ELEMENT_TYPE);
    for (auto* field : m_FieldList.OfType<Ruk_CFieldInfo>()) {
        if (!SameText(field->m_strTitle, type) && !SameText(field->m_strTitle, elementType)) continue;
        auto& items = field->m_Choices.Items();
        std::erase_if(items, [this](const std::unique_ptr<Ruk_CObject>& item) {
            auto* choice = dynamic_cast<Ruk_CParameter*>(item.get());
            return choice && !m_TargetFeatures.IsDeclarableType(choice->m_strName);
        });
    }
}

// The source name of the node matters on the parameters tab only: "Function blocks1" gives 2 and
// "Functions1" gives 4. The types tab gives 5, and whatever is left, the variables tab included,
// gives 1.
int Kejdata_CList::_DictionaryFilter() const {
    if (m_nCurrentTab == KEJDATA_TAB_PARAMETERS && m_pNodeTree) {
        if (m_pNodeTree->m_strSourceName == "Function blocks1") return 2;
        if (m_pNodeTree->m_strSourceName == "Functions1") return 4;
    }
    if (m_nCurrentTab == KEJDATA_TAB_TYPES) return 5;
    return 1;
}

namespace {

// The item as a column (null when it is none). Asked for every cell of every
// row: a column of the class itself goes without the search through the
// class tree.
Ruk_CFieldInfo* AsField(Ruk_CObject* item) {
    // The null test must come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid. The dynamic_cast below accepts null and also finds classes derived from
    // Ruk_CFieldInfo.
    if (item && typeid(*item) == typeid(Ruk_CFieldInfo)) return static_cast<Ruk_CFieldInfo*>(item);
    return dynamic_cast<Ruk_CFieldInfo*>(item);
}

}  // namespace

// Turns the number of a visible column into its index in m_FieldList, both counted from 0. With
// the columns visible, hidden, visible, n = 1 gives index 2. A number past the last visible column
// gives -1. _Column counts from 1, so it needs the result plus one.
int Kejdata_CList::GetColField(int n) const {
    int visible = 0;
    int index = 0;
    for (const auto& item : m_FieldList) {
        const Ruk_CFieldInfo* field = AsField(item.get());
        if (field && field->m_bVisible) {
            if (visible == n) return index;
            ++visible;
        }
        ++index;
    }
    return -1;
}

// The returned list is a member that is refilled on each call, so a reference kept by a caller
// changes with the next call. Rows keep the order of m_RowList, which still owns them.
const std::vector<Ruk_CRowInfo*>& Kejdata_CList::GetRowList() {
    m_ShownRows.clear();
    if (m_nCurrentTab != KEJDATA_TAB_VARIABLES) {
        for (const auto& item : m_RowList)
            if (auto* row = AsRow(item)) m_ShownRows.push_back(row);
        return m_ShownRows;
    }
    Ruk_CNodeTree* node = m_pNodeTree;
    if (!node) return m_ShownRows;
    // What the node shows is decided once; each row then compares one cell.
    enum class Shows { Nothing, All, Globals, PouAndGlobals, Pou, Group };
    Shows shows = Shows::Nothing;
    // For source type 3 the class of the node decides, for other nodes the reference column. A
    // node that matches none of the cases shows no rows.
    if (node->m_lSourceType == 3) {
        if (SameText(node->m_strClass, "Global variables"))
            shows = Shows::Globals;
        else if (SameText(node->m_strClass, "All variables"))
            shows = Shows::All;
    } else if (node->m_strReferenceColumn == "RefPOUs") {
        // Nodes of class "Functions" show only variables of their own scope; other POU nodes also
        // show the globals.
        shows = SameText(node->m_strClass, "Functions") ? Shows::Pou : Shows::PouAndGlobals;
    } else if (node->m_strReferenceColumn == "RefGroup") {
        shows = Shows::Group;
    }
    if (shows == Shows::Nothing) return m_ShownRows;
    // The lambda below returns a reference, so the text for a missing cell must outlive the call.
    static const std::string none;
    auto text = [](const Ruk_CRowInfo& row, int column) -> const std::string& {
        const Ruk_CFieldValue* cell = Cell(row, column);
        return cell ? cell->m_strValue : none;
    };
    auto keep = [&](const Ruk_CRowInfo& row) -> bool {
        switch (shows) {
            case Shows::All: return true;
            case Shows::Globals: return SameText(text(row, col::kVarScope), m_strGlobal);
            case Shows::Group: return SameText(text(row, col::kVarGroup), node->m_strName);
            default: break;
        }
        // Only the two POU cases get here. For a node "Main", scope "Main" is kept in both, the
        // global scope only with PouAndGlobals, and a scope "Aux" in neither.
        const std::string& scope = text(row, col::kVarScope);
        if (SameText(scope, node->m_strName)) return true;
        return shows == Shows::PouAndGlobals && SameText(scope, m_strGlobal);
    };
    for (const auto& item : m_RowList)
        if (auto* row = AsRow(item); row && keep(*row)) m_ShownRows.push_back(row);
    return m_ShownRows;
}

// Only the address is looked up and the row is not read, so a pointer kept across a dialog can be
// tested here. A row marked as deleted still counts as contained, because DeleteLine leaves it in
// the list.
bool Kejdata_CList::_Contains(const Ruk_CRowInfo* row) const {
    if (!row) return false;
    // The rows of the list only change by whole reads, exchanges and
    // appends (moves and sorts keep the same rows), so an index built once
    // answers every look-up of a full repaint in constant time.
    if (!m_bRowIndexValid) {
        m_RowIndex.clear();
        m_RowIndex.reserve(m_RowList.GetCount());
        for (const auto& item : m_RowList) m_RowIndex.insert(item.get());
        m_bRowIndexValid = true;
    }
    return m_RowIndex.count(row) != 0;
}

// Column numbers start at 1 and list positions at 0, so column 3 is item 2. Without the lower
// limit, column 0 would wrap round to a huge size_t.
Ruk_CFieldInfo* Kejdata_CList::_Column(int column) const {
    return AsField(column >= 1 ? m_FieldList.GetAt(static_cast<size_t>(column - 1)) : nullptr);
}

// Null means that FillRowData refused the row. A row that is not in the list gives an empty set of
// values instead.
std::unique_ptr<KejdataCObList> Kejdata_CList::GetRowData(Ruk_CRowInfo* row) {
    auto values = std::make_unique<KejdataCObList>();
    if (!FillRowData(row, *values)) return nullptr;
    return values;
}

// Fills the caller's values in place and reuses the objects already there, which saves allocations
// when many rows are read. It returns false only for a variable whose scope text is empty while
// internal state is disabled; filling has then stopped midway, so the values must not be used.
bool Kejdata_CList::FillRowData(Ruk_CRowInfo* row, KejdataCObList& values) {
    size_t used = 0;
    if (!_Contains(row)) {
        values.Truncate(used);
        return true;
    }
    // IsNodeTreeReadOnly also answers 1 when there is no node. The second test lets a grid without
    // a node, such as the defined words, keep the edit flags of its cells.
    const bool readOnlyNode = IsNodeTreeReadOnly() && m_pNodeTree;
    const bool variables = m_nCurrentTab == KEJDATA_TAB_VARIABLES;
    int disabled = variables ? _IsDisableInternalState(std::string()) : 0;
    int32_t lastInteger = 0;
    const size_t count = std::min(row->m_Cells.size(), m_FieldList.GetCount());
    values.Reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) + 1;
        const Ruk_CFieldValue& cell = *row->m_Cells[i];
        const Ruk_CFieldInfo* field = _Column(column);
        if (!field) continue;
        Kejdata_CValue* value = values.Reuse(used++);
        std::string& text = value->m_strText;
        text = cell.m_strValue;
        // A cell without text gets one from its number: a BOOL kind reads yes or no, a LONG kind
        // of 20 reads "20", and 0 stays empty. In a type column the number refers to a type, so it
        // is not shown as text.
        if (text.empty()) {
            if (field->m_cValueKind == RUK_KIND_BOOL) {
                text = cell.m_iValue ? m_strYes : m_strNo;
            } else if (field->m_cValueKind == RUK_KIND_LONG) {
                const bool typeColumn = (variables && column == col::kVarType) ||
                                        (m_nCurrentTab == KEJDATA_TAB_PARAMETERS && column == col::kParType);
                if (cell.m_lValue != 0 && !typeColumn) text = std::to_string(cell.m_lValue);
            }
            if (text.empty() && field->m_bHasChoices) text = "????";
        }
        // The number is carried along: a value of another kind takes the number of the last LONG
        // column before it, or 0 when there was none. _ModifyFieldValue falls back on this number
        // when a text does not start with one.
        if (field->m_cValueKind == RUK_KIND_LONG) lastInteger = cell.m_lValue;
        value->m_bEnabled = readOnlyNode ? 0 : cell.m_bEditable;
        value->m_bHidden = cell.m_bHidden;
        value->m_bMark = static_cast<uint8_t>(cell.m_bInstance);
        value->m_lValue = lastInteger;
        if (!variables) continue;
        // The scope settles the columns filled after it. When internal state is not disabled in
        // general, the scope of this row is asked, and the answer then applies to direction and
        // retain.
        if (column == col::kVarScope) {
            if (disabled && text.empty()) return false;
            if (!disabled) disabled = _IsDisableInternalState(text);
        } else if (column == col::kVarDirection) {
            if (disabled) value->m_bEnabled = 0;
        } else if (column == col::kVarRetain) {
            value->m_bEnabled = disabled ? 0 : 1;
        }
    }
    // Drops values left over from an earlier row that used more of them.
    values.Truncate(used);
    return true;
}

// Answers 1 when internal state is disabled for a scope and remembers it as "D" or "E", since the
// database would otherwise be asked for each row. An empty scope is stored under "$$GLOBAL". If
// the POU "Calc" has m_RefPOUtype 2 and the resource does not enable internal state, the first
// call stores "D" and later calls return 1 from the cache.
int Kejdata_CList::_IsDisableInternalState(const std::string& scope) {
    const std::string key = scope.empty() ? std::string("$$GLOBAL") : scope;
    if (auto it = m_InternalStateCache.find(key); it != m_InternalStateCache.end()) return it->second == "D";
    int holds = 0;
    std::string resName, configName;
    int32_t number = 0, configRef = 0, resourceRef = 0;
    GetResourceInfo(resName, configName, number, configRef, resourceRef, 1, m_pNodeTree);
    // Stays false when there is no server or no properties row, so the checks by node and POU then
    // decide.
    bool enabled = false;
    if (m_pDataServer) {
        Ruk_CObList properties;
        m_pDataServer->DsGetResourceProperties(properties, resourceRef);
        if (auto* first = properties.GetAt<Ruk_CTResourceProperties>(0))
            enabled = first->m_FunctionInternalStateEnable != 0;
    }
    if (!enabled) {
        // A "Functions" node disables internal state whatever the scope, so the POUs need not be
        // read.
        if (m_pNodeTree && m_pNodeTree->m_strSourceName == "Functions") {
            holds = 1;
        } else if (m_pDataServer) {
            Ruk_CObList pous;
            m_pDataServer->DsGetPOUs(pous, resourceRef);
            for (auto* pou : pous.OfType<Ruk_CTPOU>())
                if (SameText(pou->m_Name, key) && pou->m_RefPOUtype == 2) holds = 1;
        }
    }
    m_InternalStateCache[key] = holds ? "D" : "E";
    return holds;
}

// Climbs from the node, or from the selected one when node is null, to the nearest "Resources" or
// "Resources1" ancestor. If there is none, no output is written, so callers must initialise them.
// Without withReferences only the names are filled and the database is not asked.
void Kejdata_CList::GetResourceInfo(std::string& resourceName, std::string& configName, int32_t& resourceNumber,
                                    int32_t& configReference, int32_t& resourceReference, int withReferences,
                                    Ruk_CNodeTree* node) {
    Ruk_CNodeTree* at = node ? node : m_pNodeTree;
    while (at && at->m_strSourceName != "Resources" && at->m_strSourceName != "Resources1") at = at->m_pParent;
    if (!at) return;
    resourceName = at->m_strName;
    configName = at->m_strContextName;
    if (withReferences && m_pDataServer) {
        Ruk_CObList rows;
        m_pDataServer->DsGetAResource(rows, at->m_lReference);
        if (auto* resource = rows.GetAt<Ruk_CTResource>(0)) {
            resourceNumber = resource->m_ResourceNb;
            configReference = resource->m_RefConfiguration;
            resourceReference = resource->m_RefResource;
        }
    }
}

// Without a node the answer is 1, so AddLine and DeleteLine refuse to work. SetGlobalObject and
// _InitList put the stored answer back to unknown.
int Kejdata_CList::IsNodeTreeReadOnly() const {
    if (!m_pNodeTree) return 1;
    // Asked for every row of a repaint: the database is read once per
    // selection of the node.
    if (m_nNodeReadOnly < 0) m_nNodeReadOnly = m_pNodeTree->IsReadOnly(m_pDataServer) ? 1 : 0;
    return m_nNodeReadOnly;
}

// The types tab serves more than one grid, and _ModifyFieldValue picks its integer columns by this
// answer.
int Kejdata_CList::IsArray() const { return m_pNodeTree && m_pNodeTree->m_strGridSource == kGridArrayTypes; }

// After the swap the caller's list holds the former rows and owns them. The index still has their
// addresses, so it must be rebuilt.
void Kejdata_CList::SetRowList(Ruk_CObList& list) {
    std::swap(m_RowList, list);
    m_bRowIndexValid = false;
}

// The list takes ownership and the raw pointer stays usable. If the index is not valid there is
// nothing to update, as the next build picks up the new row.
Ruk_CRowInfo* Kejdata_CList::_AppendRow(std::unique_ptr<Ruk_CRowInfo> row) {
    Ruk_CRowInfo* raw = m_RowList.AddTail(std::move(row));
    if (m_bRowIndexValid) m_RowIndex.insert(raw);
    return raw;
}

int32_t Kejdata_CList::SaveChanges() { return m_pTree ? m_pTree->SaveChangesInDataBase() : 0; }

void Kejdata_CList::_ClearElementTypesOfDeletedArrays() {
    // The deleted names are looked up in a set, so that the save grows
    // with the rows, not with rows times deleted rows.
    std::unordered_set<std::string> deletedNames;
    // Names are collected in a pass of their own, because a deleted array may stand below a row
    // that uses it. Column 2 holds the name, column 3 the element type.
    for (const auto& item : m_RowList)
        if (auto* row = AsRow(item); row && IsDeleted(*row)) deletedNames.insert(CellText(*row, 2));
    if (deletedNames.empty()) return;
    for (const auto& item : m_RowList) {
        auto* row = AsRow(item);
        if (!row || IsDeleted(*row)) continue;
        Ruk_CFieldValue* element = Cell(*row, 3);
        if (element && deletedNames.count(element->m_strValue)) element->m_strValue.clear();
    }
}

// Prepares the rows and hands them to the server. The undo history is emptied even if nothing was
// written. Without a node, rows or a server the result is 0.
int32_t Kejdata_CList::SaveDataInBase(std::string& errorText) {
    Kejdata_Host().SetWaitCursor(true);
    int32_t result = 0;
    if (m_pNodeTree && !m_RowList.IsEmpty()) {
        if (IsArray()) _ClearElementTypesOfDeletedArrays();
        // Parameters are always numbered in list order; other tabs only while m_bNoUserOrder is
        // not set.
        if (!m_bNoUserOrder || m_nCurrentTab == KEJDATA_TAB_PARAMETERS) _SetOrderOfLine();
        Ruk_CNodeTree* target = m_pNodeTree;
        if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
            // The variables were read through the all-variables node, so they are written through
            // it as well, not through the selected node.
            target = m_pAllVariablesNode;
            if (!target) {
                plat::usermsg::MessageBox("Unexpected Kejdata Error, Root Node == NULL");
                m_UndoRedo.RemoveAll();
                Kejdata_Host().SetWaitCursor(false);
                return 0;
            }
        }
        result = m_pDataServer ? m_pDataServer->DsListInfoGrid(target, &m_RowList, errorText, m_bDefinedWords) : 0;
    }
    m_UndoRedo.RemoveAll();
    Kejdata_Host().SetWaitCursor(false);
    return result;
}

// Reads one pair of bounds, with position on the first digit. From "1..10,0..3]" it takes 1 and
// 10, returns 0 and leaves position after the comma, ready for the next pair. For "1..10]" it
// returns 1 and position stays on the bracket. At the end of the text it also returns 0, so
// callers must compare position with the size.
int Kejdata_CList::RetrieveDimension(const std::string& text, int32_t& lower, int32_t& upper, size_t& position) {
    // A bound of more digits than 32 bits hold stops at the largest number.
    auto number = [&](int32_t& out) {
        // 64 bits leave room for one digit too many: 2147483647 * 10 + 9 is still held exactly and
        // then cut back to 2147483647.
        int64_t n = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            n = std::min<int64_t>(INT32_MAX, n * 10 + (text[position++] - '0'));
        }
        out = static_cast<int32_t>(n);
    };
    number(lower);
    // Steps over the two characters between the bounds without looking at them.
    position += 2;
    number(upper);
    if (position < text.size() && text[position] == ']') return 1;
    ++position;
    return 0;
}

// Without a document the message is dropped, so rows can be edited with no view attached.
void Kejdata_CList::PostMessageA(uint32_t message, intptr_t wParam, void* lParam, bool post) {
    if (m_pDocument) m_pDocument->NotifyViews(message, wParam, lParam, post);
}

// The kejdata:: qualifier is required, as the bare name would find this member and call it without
// end.
std::string Kejdata_CList::CellText(const Ruk_CRowInfo& row, int column) const { return kejdata::CellText(row, column); }
