// The variables grid.
#include "database/recordsets/grids/Ruk_CVarByProg.h"

#include <cctype>
#include <memory>
#include <unordered_set>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CQDimension.h"
#include "database/recordsets/grids/Ruk_GridSources.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "platform/trace/QzCTrace.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "platform/text/Text.h"

namespace {

// `index` (cleared first) gets the first choice of the column for each key
// that `keyOf` gives: what a walk through the list in order finds first.
template <class Index, class KeyOf>
void IndexChoices(const Ruk_CFieldInfo& column, Index& index, KeyOf keyOf) {
    index.clear();
    for (const auto* choice : column.m_Choices.OfType<Ruk_CParameter>()) index.emplace(keyOf(*choice), choice);
}

template <class Index>
const Ruk_CParameter* FirstChoice(const Index& index, const typename Index::key_type& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

// The name of the first choice of the key ("" when there is none).
template <class Index>
std::string ChoiceName(const Index& index, const typename Index::key_type& key) {
    const Ruk_CParameter* choice = FirstChoice(index, key);
    return choice ? choice->m_strName : std::string();
}

}  // namespace

Ruk_CVarByProg::Ruk_CVarByProg(dao::Database* db, int32_t resourceReference,
                               Ruk_IDataServerServices* server)
    : Ruk_CGridColumns(db, server), m_lResourceReference(resourceReference) {
}

void Ruk_CVarByProg::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefSymbols]", m_RefSymbols);
    fx.Text("[Name]", m_Name);
    fx.Text("[Alias]", m_Alias);
    fx.Long("[RefDefType]", m_RefDefType);
    fx.Long("[StringSize]", m_StringSize);
    fx.Long("[RefGroup]", m_RefGroup);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Long("[RefAttribute]", m_RefAttribute);
    fx.Long("[RefScope]", m_RefScope);
    fx.Long("[RefDirection]", m_RefDirection);
    fx.Text("[Wiring]", m_Wiring);
    fx.Text("[UserAddress]", m_UserAddress);
    fx.Bool("[IsRetain]", m_IsRetain);
    fx.Text("[InitialValue]", m_InitialValue);
    fx.Long("[RefResourcePOU]", m_RefResourcePOU);
    fx.Long("[RefVarInstance]", m_RefVarInstance);
    fx.Long("[Order]", m_Order);
    fx.Bool("[HasDimension]", m_HasDimension);
    fx.Long("[RefLibrary]", m_RefLibrary);
    fx.Long("[Hook]", m_Hook);
    fx.Long("[CRCInitValueType]", m_CRCInitValueType);
    fx.Long("[CRCInitValueDim]", m_CRCInitValueDim);
    BindParameters(fx, 2);
}

void Ruk_CVarByProg::SetIfFunction(int32_t pouReference, bool function) {
    m_bFunctionMode = true;
    m_lFunctionPOU = pouReference;
    m_bFunction = function;
}

void Ruk_CVarByProg::SetResPropEnableFunctionInternalState() {
    m_bResPropEnableFunctionInternalState = true;
}

bool Ruk_CVarByProg::_IsDisableInternalState() const {
    return m_bInternalStateDisabled || (m_bFunction && !m_bResPropEnableFunctionInternalState);
}

void Ruk_CVarByProg::_VerifyInternalStateSetting(int32_t pouReference) {
    if (m_bResPropEnableFunctionInternalState || m_bFunction) return;
    // The resource's functions are read once per read, not for every row.
    if (!m_bFunctionPOUsRead) {
        m_bFunctionPOUsRead = true;
        Ruk_CObList pous;
        const int read = m_pDataServer ? m_pDataServer->DsGetPOUs(pous, m_lResourceReference, 0)
                                       : Ruk_CTPOU(m_pDatabase).GetInfoFromSource(&pous, m_lResourceReference,
                                                                                  "Resources", "DsPOUs",
                                                                                  RUK_SOURCE_QUERY);
        if (read)
            for (auto* pou : pous.OfType<Ruk_CTPOU>())
                if (pou->m_RefPOUtype == RUK_POU_FUNCTION) m_FunctionPOUs.insert(pou->m_RefPOUs);
    }
    if (m_FunctionPOUs.count(pouReference)) m_bInternalStateDisabled = true;
}

// --- read ------------------------------------------------------------------------------

int Ruk_CVarByProg::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    m_Columns.clear();
    ForgetEnteredAttributes();
    m_bFunctionPOUsRead = false;
    m_FunctionPOUs.clear();
    if (!qp.m_pResultList) return 0;
    const bool velmora3 = IsVelmora3Resource(m_lResourceReference);
    Ruk_CObList& list = *qp.m_pResultList;
    // Title, visibility and check of each column, by cell position.
    struct ColumnDef {
        int32_t title;  // 0: the field name stays the title
        int32_t visible;
        int32_t check;
    };
    const ColumnDef defs[kCellCount] = {
        {0, 0, 0},                                  // kRef
        {RUK_STR_NAME, 1, velmora3 ? 11 : 6},       // kName
        {RUK_STR_ALIAS, 1, 9},                      // kAlias
        {RUK_STR_TYPE, 1, 0},                       // kType
        {RUK_STR_EMPTY_PARENTHESES, 1, 7},          // kStringSize
        {RUK_STR_INITIAL_VALUE, 1, 8},              // kInitialValue
        {RUK_STR_DIMENSION, 1, velmora3 ? 15 : 1},  // kDimension
        {RUK_STR_GROUP, 1, 0},                      // kGroup
        {RUK_STR_ATTRIBUTE, 1, 0},                  // kAttribute
        {RUK_STR_SCOPE, 1, 0},                      // kScope
        {RUK_STR_DIRECTION, 1, 0},                  // kDirection
        {RUK_STR_RETAIN, 1, 0},                     // kRetain
        {RUK_STR_WIRING, 1, 0},                     // kWiring
        {RUK_STR_ADDRESS, 1, 4},                    // kAddress
        {RUK_STR_COMMENT, 1, 8},                    // kComment
        {0, 0, 0},                                  // kOrder
        {0, 0, 0},                                  // kLibrary
        {0, 0, 0},                                  // kHook
        {0, 0, 0},                                  // kCrcDim
        {0, 0, 0},                                  // kCrcType
    };
    for (int cell = 0; cell < kCellCount; ++cell) {
        const ColumnDef& s = defs[cell];
        const char* field = kCellFields[static_cast<size_t>(cell)];
        Ruk_CFieldInfo* column = field ? CreateNewFieldInfo(field, list)
                                       : CreateTextColumn(Ruk_GetString(s.title), list);
        if (!column) return 0;
        if (s.title) column->m_strTitle = Ruk_GetString(s.title);
        column->m_bVisible = s.visible;
        column->m_lCheckKind = s.check;
        m_Columns.push_back(column);
    }
    ParameterTypeFields(*m_Columns[kType], m_lResourceReference);
    ParameterGroupFields(*m_Columns[kGroup], m_lResourceReference);
    ParameterFields(*m_Columns[kAttribute], "Attributes", "RefAttribute", RUK_SOURCE_LIBRARY_TABLE);
    TranslateChoices(*m_Columns[kAttribute]);
    if (m_bFunctionMode)
        ParameterScopeFieldsForPOU(*m_Columns[kScope], m_lFunctionPOU,
                                   _IsDisableInternalState() ? 0 : 1);
    else
        ParameterScopeFields(*m_Columns[kScope], m_lResourceReference);
    ParameterFields(*m_Columns[kDirection], "Direction", "RefDirection", RUK_SOURCE_LIBRARY_TABLE);
    TranslateChoices(*m_Columns[kDirection]);
    IndexChoices(*m_Columns[kType], m_TypeChoices, [](const Ruk_CParameter& choice) {
        return TypeKey{choice.m_strSource, choice.m_lReference, choice.m_lRefLibrary};
    });
    IndexChoices(*m_Columns[kGroup], m_GroupChoices,
                 [](const Ruk_CParameter& choice) { return choice.m_lReference; });
    IndexChoices(*m_Columns[kScope], m_ScopeChoices, [](const Ruk_CParameter& choice) {
        return ScopeKey{choice.m_strSource, choice.m_lReference};
    });
    const auto identifier = [](const Ruk_CParameter& choice) { return choice.m_lIdentifier; };
    IndexChoices(*m_Columns[kAttribute], m_AttributeChoices, identifier);
    IndexChoices(*m_Columns[kDirection], m_DirectionChoices, identifier);
    return 1;
}

int32_t Ruk_CVarByProg::_StoredKind(int32_t symbolReference) {
    Ruk_CTSymbols reader(m_pDatabase, m_pDataServer);
    Ruk_CObList symbols;
    if (reader.GetInfoFromSource(&symbols, symbolReference, "Symbols", "Select a symbol", RUK_SOURCE_QUERY) != 1)
        return 0;
    const auto* symbol = symbols.GetAt<Ruk_CTSymbols>(0);
    return symbol ? symbol->m_RefVarInstance : 0;
}

void Ruk_CVarByProg::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pRowList || m_Columns.size() != kCellCount) return;
    auto row = std::make_unique<Ruk_CRowInfo>();
    row->m_Cells.reserve(kCellCount);
    Ruk_CFieldValue::Block cells(kCellCount);
    const bool localEvent = Ruk_CFbParam::IsLocalEventInputParamName(m_Name) != 0;
    // A free channel's variable (kind 4) is typed like a declared one: its
    // type is the channel's, never a block.
    const bool instance = m_RefVarInstance == RUK_VAR_FB_INSTANCE;

    row->m_lRowState = localEvent || (m_RefDirection >= 5 && m_RefDirection <= 8) ? 2 : 0;
    // Access check: the entered attributes of the project or of the POU.
    if (m_RefScope == RUK_SCOPE_GLOBAL) {
        if (!Ruk_IsAccessible(EnteredAttributes(m_lResourceReference, 0).project)) row->m_lRowState = 1;
    } else {
        const int32_t pouReference = m_bFunctionMode ? m_lFunctionPOU : m_RefResourcePOU;
        const EnteredStatuses& statuses = EnteredAttributes(m_lResourceReference, pouReference);
        if (!Ruk_IsAccessible(pouReference != 0 ? statuses.pou : statuses.project)) row->m_lRowState = 1;
        _VerifyInternalStateSetting(pouReference);
    }
    const bool stateTwo = row->m_lRowState == 2;

    Ruk_CFieldValue* c = row->AddCell(WriteFieldValue(m_Columns[kRef]->m_Cells, m_RefSymbols));
    c->m_bHidden = 1;
    c = row->AddCell(WriteFieldValue(m_Columns[kName]->m_Cells, m_Name));
    c->m_bLocked = localEvent || m_RefDirection == 7 || m_RefDirection == 8;
    c->m_bInstance = instance;
    c = row->AddCell(WriteFieldValue(m_Columns[kAlias]->m_Cells, m_Alias));
    c->m_bLocked = localEvent;
    c->m_bInstance = instance;

    // Type: the choice of the variable's kind with its reference and library.
    const char* source =
        m_RefVarInstance == RUK_VAR_FB_INSTANCE ? RUK_CHOICE_PROJECT_FB : RUK_CHOICE_DEFINITION_TYPE;
    const Ruk_CParameter* type = FirstChoice(m_TypeChoices, {source, m_RefDefType, m_RefLibrary});
    c = row->AddCell(WriteFieldValue(m_Columns[kType]->m_Cells, type ? type->m_lIdentifier : 0));
    c->m_strValue = type ? type->m_strName : std::string();
    c->m_bFromLibrary = type ? type->m_bFromLibrary : 0;
    c->m_bInstance = instance || (type && type->m_cBlockOrigin != RUK_BLOCK_NONE);
    c->m_bLocked = stateTwo;
    row->AddCell(WriteFieldValue(m_Columns[kStringSize]->m_Cells, m_StringSize))->m_bLocked =
        stateTwo;
    row->AddCell(WriteFieldValue(m_Columns[kInitialValue]->m_Cells, m_InitialValue));
    std::string dimensionText;
    if (m_HasDimension) {
        Ruk_CQDimension dimension(m_pDatabase, m_pDataServer);
        dimensionText = dimension.GetDimension(m_RefSymbols, "Dimension for a symbol");
    }
    row->AddCell(WriteFieldValue(m_Columns[kDimension]->m_Cells, dimensionText))->m_bLocked =
        stateTwo;

    const Ruk_CParameter* group = FirstChoice(m_GroupChoices, m_RefGroup);
    c = row->AddCell(WriteFieldValue(m_Columns[kGroup]->m_Cells, group ? group->m_lIdentifier : 0));
    c->m_strValue = group ? group->m_strName : std::string();
    c->m_bInstance = instance;
    c->m_bLocked = stateTwo;

    c = row->AddCell(WriteFieldValue(m_Columns[kAttribute]->m_Cells, m_RefAttribute));
    c->m_strValue = ChoiceName(m_AttributeChoices, m_RefAttribute);
    c->m_bLocked = stateTwo;

    const Ruk_CParameter* scope =
        m_RefScope == RUK_SCOPE_GLOBAL ? FirstChoice(m_ScopeChoices, {RUK_CHOICE_SCOPES, 1})
                                       : FirstChoice(m_ScopeChoices, {RUK_CHOICE_POUS, m_RefResourcePOU});
    c = row->AddCell(WriteFieldValue(m_Columns[kScope]->m_Cells, scope ? scope->m_lIdentifier : 0));
    c->m_strValue = scope ? scope->m_strName : std::string();
    c->m_bInstance = instance;
    c->m_bLocked = stateTwo;
    row->m_lScopeRef = m_RefScope;

    c = row->AddCell(WriteFieldValue(m_Columns[kDirection]->m_Cells, m_RefDirection));
    c->m_strValue = ChoiceName(m_DirectionChoices, m_RefDirection);
    c->m_bLocked = localEvent;
    row->AddCell(WriteFieldIntValue(m_Columns[kRetain]->m_Cells, m_IsRetain))->m_bLocked = stateTwo;
    row->AddCell(WriteFieldValue(m_Columns[kWiring]->m_Cells, m_Wiring))->m_bEditable = 0;
    row->AddCell(WriteFieldValue(m_Columns[kAddress]->m_Cells, m_UserAddress));
    row->AddCell(WriteFieldValue(m_Columns[kComment]->m_Cells, m_SingleTextLine))->m_bInstance =
        instance;
    row->AddCell(WriteFieldValue(m_Columns[kOrder]->m_Cells, m_Order))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[kLibrary]->m_Cells, m_RefLibrary))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[kHook]->m_Cells, m_Hook))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[kCrcDim]->m_Cells, m_CRCInitValueDim))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[kCrcType]->m_Cells, m_CRCInitValueType))->m_bHidden = 1;

    row->m_bInitValueConsistent =
        m_pDataServer ? m_pDataServer->DsIsOKInitValueCRC(m_RefSymbols, m_RefDefType, m_RefLibrary,
                                                          m_RefVarInstance, m_InitialValue,
                                                          m_CRCInitValueType, m_CRCInitValueDim)
                      : 1;
    qp.m_pRowList->AddTail(std::move(row));
}

// --- write-back --------------------------------------------------------------------------

int Ruk_CVarByProg::UpdateSymbolTable(int newRow) {
    if (newRow) {
        m_CRCInitValueType = m_pDataServer ? m_pDataServer->GetCRCOfATypeOrFB(
                                                 m_RefDefType, m_RefLibrary, m_RefVarInstance)
                                           : 0;
        m_CRCInitValueDim = ElementCount(m_strDimension);
    }
    Ruk_CTSymbols writer(m_pDatabase, m_pDataServer);
    Ruk_CTSymbols row;
    row.CopySymbolMembers(*this);
    const int result = writer.AddOrPutSymbols(m_pDatabase, row);
    m_lWrittenReference = result ? row.m_RefSymbols : 0;
    if (result) m_RefSymbols = m_lWrittenReference;
    return result;
}

int Ruk_CVarByProg::UpdateDimensionTable(int32_t symbolReference, int32_t low, int32_t high,
                                         int32_t position) {
    Ruk_CTDimension writer(m_pDatabase, m_pDataServer);
    Ruk_CTDimension range;
    range.m_RefSymbols = symbolReference;
    range.m_Start = low;
    range.m_End = high;
    range.m_Order = position;
    return writer.AddOrPutDimension(m_pDatabase, range);
}

int32_t Ruk_CVarByProg::ListInfo(Ruk_CNodeTree* node, Ruk_CObList& rows, int32_t resourceReference,
                                 std::string& marks, Ruk_IDataServerServices* server,
                                 int keepMainRecord) {
    (void)node;
    if (server) SetDataServerPtr(server);
    m_lResourceReference = resourceReference;
    marks.clear();

    Ruk_CObList bindings;
    if (m_pDataServer) m_pDataServer->DsGetBindingForResource(bindings, resourceReference);
    // Each written row asks whether its variable is bound: one look-up each.
    const std::unordered_set<int32_t> bound = ruk_grids::BoundSymbols(bindings);
    {
        QzCTrace_CTrace trace;
        trace.Trace("Ruk_CVarByProg::ListInfo");
    }
    Ruk_CFieldInfo types, groups, attributes, scopes, directions;
    ParameterTypeFields(types, resourceReference);
    ParameterGroupFields(groups, resourceReference);
    ParameterFields(attributes, "Attributes", "RefAttribute", RUK_SOURCE_LIBRARY_TABLE);
    if (m_bFunctionMode)
        ParameterScopeFieldsForPOU(scopes, m_lFunctionPOU, 1);
    else
        ParameterScopeFields(scopes, resourceReference);
    ParameterFields(directions, "Direction", "RefDirection", RUK_SOURCE_LIBRARY_TABLE);
    const std::string global = Ruk_GetString(RUK_STR_GLOBAL);
    // A grid may hold thousands of rows, and the resource as many POUs (the
    // scope choices): each row's choices are found by name through an index.
    const ruk_grids::ChoiceIndex typeIndex(types, true), groupIndex(groups), scopeIndex(scopes);

    bool recompileResource = false;
    bool recompileAll = false;
    // Where a variable of that scope text belongs, and what its change makes
    // to recompile; null when the text names no scope.
    auto scopeOf = [&](const std::string& text, int32_t reference, const Ruk_CRowInfo& row,
                       bool hasDimension) -> const Ruk_CParameter* {
        const Ruk_CParameter* choice = scopeIndex.Find(text);
        if (!choice) return nullptr;
        if (plat::text::EqualsNoCase(choice->m_strName, global)) {
            recompileResource = true;
        } else if (row.m_lScopeRef == RUK_SCOPE_GLOBAL || hasDimension) {
            recompileResource = true;
        } else {
            marks += std::string(RUK_MARK_POU) + std::to_string(choice->m_lReference) + "\r\n";
        }
        if (bound.count(reference) != 0) recompileAll = true;
        return choice;
    };

    ruk_grids::WriteBack writeBack(m_pDatabase);
    std::string error;
    if (!writeBack.Begin(error)) {
        ShowMessageDirect(error);
        return 0;
    }
    std::vector<std::unique_ptr<Ruk_CTSymbols>> written;
    const ruk_grids::RowChecks checks{"Ruk_CVarByProg::ListInfo :pRowInfo = NULL",
                                      "Ruk_CVarByProg::ListInfo :pRowInfo->m_pField = NULL",
                                      "Ruk_CVarByProg::ListInfo :pFieldValue = NULL", kCellCount};
    for (auto& item : rows) {
        bool write = false;
        auto show = [this](const std::string& text) { return ShowMessage(text); };
        Ruk_CRowInfo* row = writeBack.NextRow(item.get(), checks, show, write);
        if (!row) continue;
        auto text = [row](int index) { return row->GetCell(index)->m_strValue; };
        auto value = [row](int index) { return row->GetCell(index)->m_lValue; };
        Ruk_CQueryParameter qp;
        qp.m_pDatabase = m_pDatabase;

        if (write) {
            const std::string name = ruk_grids::Trim(text(kName));
            if (name.empty()) continue;
            const int32_t reference = value(kRef);
            m_strDimension = text(kDimension);
            const Ruk_CParameter* scope =
                scopeOf(text(kScope), reference, *row, !m_strDimension.empty());
            // A scope text that names no scope leaves the variable as stored:
            // without a scope its owner would be unknown.
            if (!scope) continue;
            writeBack.Remember(*row, 1);

            m_RefSymbols = reference;
            m_Name = name;
            m_Alias = text(kAlias);
            // A type text that names no type stores the variable without a
            // type, as an empty text does (the checks report such variables).
            const std::string typeText = text(kType);
            const Ruk_CParameter* type = typeText.empty() ? nullptr : typeIndex.Find(typeText);
            m_RefDefType = type ? type->m_lReference : 0;
            m_RefLibrary = type ? type->m_lRefLibrary : 0;
            m_RefVarInstance = !type || type->m_strSource == RUK_CHOICE_DEFINITION_TYPE
                                   ? RUK_VAR_ORDINARY
                                   : RUK_VAR_FB_INSTANCE;
            // A free channel's variable edited here (its comment, say) stays
            // the channel's as long as it keeps a data type.
            if (m_RefVarInstance == RUK_VAR_ORDINARY && reference != 0 && name.rfind("_IO_", 0) == 0 &&
                _StoredKind(reference) == RUK_VAR_IMPLICIT_IO)
                m_RefVarInstance = RUK_VAR_IMPLICIT_IO;
            m_StringSize = value(kStringSize);
            m_InitialValue = text(kInitialValue);
            const std::string groupText =
                text(kGroup).empty() ? Ruk_GetString(RUK_STR_NONE) : text(kGroup);
            const Ruk_CParameter* group = groupIndex.Find(groupText);
            m_RefGroup = group ? group->m_lReference : 0;
            std::string keyword;
            _UntranslateName(keyword, text(kAttribute));
            m_RefAttribute = attributes.GetParameterReference(keyword);
            _UntranslateName(keyword, text(kDirection));
            m_RefDirection = directions.GetParameterReference(keyword);
            m_HasDimension = m_strDimension.empty() ? 0 : 1;
            if (plat::text::EqualsNoCase(scope->m_strName, global)) {
                m_RefScope = RUK_SCOPE_GLOBAL;
                m_RefResourcePOU = resourceReference;
            } else {
                m_RefScope = RUK_SCOPE_LOCAL;
                m_RefResourcePOU = scope->m_lReference;
            }
            m_IsRetain = row->GetCell(kRetain)->m_iValue ? 1 : 0;
            m_Wiring = text(kWiring);
            m_UserAddress = text(kAddress);
            m_SingleTextLine = text(kComment);
            m_Order = value(kOrder);
            m_Hook = value(kHook);
            m_CRCInitValueDim = value(kCrcDim);
            m_CRCInitValueType = value(kCrcType);

            if (!UpdateSymbolTable(row->m_bNewRow)) {
                writeBack.Fail();
                continue;
            }
            row->m_cEditState = RUK_ROW_UNCHANGED;
            row->m_bOrderChanged = 0;
            row->GetCell(kRef)->m_lValue = m_lWrittenReference;
            // The checksums stored (recomputed for a row that asked it) are
            // the ones the row carries from now on.
            row->GetCell(kCrcType)->m_lValue = m_CRCInitValueType;
            row->GetCell(kCrcDim)->m_lValue = m_CRCInitValueDim;
            auto hookRow = std::make_unique<Ruk_CTSymbols>();
            hookRow->CopySymbolMembers(*this);
            written.push_back(std::move(hookRow));

            if (!Ruk_Cascade::DeleteDimension(*this, m_lWrittenReference, qp, keepMainRecord)) writeBack.Fail();
            if (!m_strDimension.empty()) {
                if (m_strDimension[0] == '[') {
                    int32_t position = 1;
                    for (const auto& [low, high] : RetrieveAllDimensions(m_strDimension))
                        if (!UpdateDimensionTable(m_lWrittenReference, low, high, position++))
                            writeBack.Fail();
                } else {
                    ShowMessage(
                        Ruk_FormatText("ListInfo : Dimension not correct = %s", {m_strDimension}));
                }
            }
        } else if (row->m_cEditState == RUK_ROW_DELETE) {
            writeBack.Remember(*row, 1);
            const int32_t reference = value(kRef);
            scopeOf(text(kScope), reference, *row, !text(kDimension).empty());
            if (!Ruk_Cascade::DeleteSymbols(*this, reference, qp, keepMainRecord)) writeBack.Fail();
        } else {
            writeBack.Remember(*row, 1);
            if (!UpdateOrder("Symbols", "RefSymbols", value(kRef), "Order", value(kOrder)))
                writeBack.Fail();
            row->m_bOrderChanged = 0;
        }
    }
    // The variables are reported to the change hook once they are stored.
    if (writeBack.End() && m_pDataServer)
        for (const auto& symbol : written) m_pDataServer->CallHookChangeVar(0, *symbol);

    if (recompileResource) marks = std::string(RUK_MARK_RESOURCE) + "\r\n";
    if (recompileAll) marks = std::string(RUK_MARK_ALL) + "\r\n";
    return 0;
}
