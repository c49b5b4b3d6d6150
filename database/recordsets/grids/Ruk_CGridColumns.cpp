// Column descriptions, choice lists, keyword translation and dimension
// ranges of the dictionary grids.
#include "database/recordsets/grids/Ruk_CGridColumns.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_GridSources.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "platform/usermsg/UserMessages.h"
#include "database/recordsets/variables/Ruk_CQTable.h"
#include "platform/text/Text.h"

namespace {

// The direction and attribute keywords with their text numbers.
struct Keyword {
    const char* name;
    int32_t text;
};
constexpr Keyword kKeywords[] = {
    {"Input", RUK_STR_INPUT}, {"Output", RUK_STR_OUTPUT}, {"Internal", RUK_STR_INTERNAL},
    {"Local", RUK_STR_LOCAL}, {"Hidden", RUK_STR_HIDDEN}, {"Read", RUK_STR_READ},
    {"Write", RUK_STR_WRITE}, {"Free", RUK_STR_FREE},
};

std::unique_ptr<Ruk_CParameter> NewChoice(int32_t identifier, const std::string& name,
                                          const char* source, int32_t reference) {
    auto choice = std::make_unique<Ruk_CParameter>();
    choice->m_lIdentifier = identifier;
    choice->m_strName = name;
    choice->m_strSource = source;
    choice->m_lReference = reference;
    return choice;
}

// Reads digits (after an optional minus sign) at `pos`; saturates at the
// 32-bit limits.
int32_t ReadBound(const std::string& text, size_t& pos) {
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    int64_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        ++pos;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

// --- column descriptions ------------------------------------------------------------

Ruk_CFieldInfo* Ruk_CGridColumns::CreateNewFieldInfo(int fieldIndex, Ruk_CObList& columns) {
    try {
        const dao::FieldInfo& field = GetFieldInfo(fieldIndex);
        auto column = std::make_unique<Ruk_CFieldInfo>();
        column->m_strTitle = field.name;
        column->m_lSize = field.size;
        switch (field.type) {
            case dao::FieldType::Boolean:
                column->m_cValueKind = RUK_KIND_BOOL;
                break;
            case dao::FieldType::Long:
                column->m_cValueKind = RUK_KIND_LONG;
                break;
            case dao::FieldType::Text:
            case dao::FieldType::Memo:
                column->m_cValueKind = RUK_KIND_TEXT;
                break;
            default:
                column->m_cValueKind = RUK_KIND_OTHER;
                _DisplayErrMessageBox("Ruk_CGrid::_CreateNewFieldInfo : type not managed",
                                      plat::usermsg::MB_OK, 0);
                break;
        }
        return columns.AddTail(std::move(column));
    } catch (const std::exception& e) {
        auto* d = dynamic_cast<const dao::Exception*>(&e);
        _DisplayErrMessageBox(d ? d->Description() : std::string(e.what()), plat::usermsg::MB_OK,
                              0);
        return nullptr;
    }
}

Ruk_CFieldInfo* Ruk_CGridColumns::CreateNewFieldInfo(const std::string& fieldName,
                                                     Ruk_CObList& columns) {
    const int index = FindField(fieldName);
    if (index < 0) {
        _DisplayErrMessageBox("The field '" + fieldName + "' is not in the source.",
                              plat::usermsg::MB_OK, 0);
        return nullptr;
    }
    return CreateNewFieldInfo(index, columns);
}

Ruk_CFieldInfo* Ruk_CGridColumns::CreateTextColumn(const std::string& title, Ruk_CObList& columns) {
    auto column = std::make_unique<Ruk_CFieldInfo>();
    column->m_strTitle = title;
    column->m_cValueKind = RUK_KIND_TEXT;
    column->m_lSize = 0;
    return columns.AddTail(std::move(column));
}

bool Ruk_CGridColumns::MakeColumns(Ruk_CQueryParameter& qp, std::span<const ColumnDef> defs,
                                   std::vector<Ruk_CFieldInfo*>& columns) {
    columns.clear();
    if (!qp.m_pResultList) return false;
    Ruk_CObList& list = *qp.m_pResultList;
    for (const auto& s : defs) {
        Ruk_CFieldInfo* column = s.field ? CreateNewFieldInfo(s.field, list)
                                         : CreateTextColumn(Ruk_GetString(s.title), list);
        if (!column) return false;
        if (s.title) column->m_strTitle = Ruk_GetString(s.title);
        column->m_bVisible = s.visible;
        column->m_lCheckKind = s.check;
        columns.push_back(column);
    }
    return true;
}

// --- choice lists ---------------------------------------------------------------------

void Ruk_CGridColumns::ParameterFields(Ruk_CFieldInfo& column, const std::string& table,
                                       const std::string& referenceColumn, uint8_t sourceKind) {
    Ruk_CQTable reader(m_pDatabase, m_pDataServer);
    Ruk_CObList list;
    const int result = reader.GetInfoFromSource(&list, "Name", referenceColumn, table, sourceKind);
    for (auto* pair : list.OfType<Ruk_CParameter>()) {
        auto choice = std::make_unique<Ruk_CParameter>(*pair);
        choice->m_lReference = pair->m_lIdentifier;
        column.m_Choices.AddTail(std::move(choice));
    }
    if (result) column.m_bHasChoices = 1;
}

void Ruk_CGridColumns::ParameterDirectionParFields(Ruk_CFieldInfo& column,
                                                   const std::string& referenceColumn) {
    ParameterFields(column, "ParametersDirection", referenceColumn, RUK_SOURCE_QUERY);
}

void Ruk_CGridColumns::ParameterScopeFields(Ruk_CFieldInfo& column, int32_t resourceReference) {
    column.m_Choices.AddTail(NewChoice(1, Ruk_GetString(RUK_STR_GLOBAL), RUK_CHOICE_SCOPES, 1));
    std::vector<ruk_grids::ChoiceRow> pous;
    const int result =
        ruk_grids::ReadPOUChoices(*this, "POU as parameters", "Resources", resourceReference, pous);
    int32_t identifier = 2;
    for (const auto& pou : pous)
        column.m_Choices.AddTail(NewChoice(identifier++, pou.name, RUK_CHOICE_POUS, pou.reference));
    if (result) column.m_bHasChoices = 1;
}

void Ruk_CGridColumns::ParameterScopeFieldsForPOU(Ruk_CFieldInfo& column, int32_t pouReference,
                                                  int withGlobal) {
    int32_t identifier = 1;
    if (withGlobal)
        column.m_Choices.AddTail(
            NewChoice(identifier++, Ruk_GetString(RUK_STR_GLOBAL), RUK_CHOICE_SCOPES, 1));
    std::vector<ruk_grids::ChoiceRow> pous;
    const int result =
        ruk_grids::ReadPOUChoices(*this, "Select a POU as parameter", "POUs", pouReference, pous);
    for (const auto& pou : pous)
        column.m_Choices.AddTail(NewChoice(identifier++, pou.name, RUK_CHOICE_POUS, pou.reference));
    if (result) column.m_bHasChoices = 1;
}

void Ruk_CGridColumns::ParameterGroupFields(Ruk_CFieldInfo& column, int32_t resourceReference) {
    column.m_Choices.AddTail(NewChoice(1, Ruk_GetString(RUK_STR_NONE), RUK_CHOICE_GROUP, 0));
    std::vector<ruk_grids::ChoiceRow> groups;
    const int result = ruk_grids::ReadGroupChoices(*this, resourceReference, groups);
    int32_t identifier = 2;
    for (const auto& group : groups)
        column.m_Choices.AddTail(
            NewChoice(identifier++, group.name, RUK_CHOICE_GROUP, group.reference));
    if (result) column.m_bHasChoices = 1;
}

int Ruk_CGridColumns::AddTargetAndDataTypes(Ruk_CFieldInfo& column, int32_t resourceReference,
                                            bool targetFeatures, int32_t& nextIdentifier,
                                            bool& hasTarget, bool& isVelmora3,
                                            int32_t& targetReference, std::string& targetName) {
    // 1. The resource's target (its first row; none: no target).
    Ruk_CTTarget targetReader(m_pDatabase, m_pDataServer);
    Ruk_CObList targets;
    targetReader.GetInfoFromSource(&targets, resourceReference, "Resources",
                                   "Get target from resource", RUK_SOURCE_QUERY);
    const Ruk_CTTarget* target = targets.GetAt<Ruk_CTTarget>(0);
    hasTarget = target != nullptr;
    isVelmora3 = hasTarget && target->m_IsVelmora3 != 0;
    targetReference = hasTarget ? target->m_RefTarget : 0;
    targetName = hasTarget ? target->m_Name : std::string();

    // 2. The project's data types.
    Ruk_CQTable typeReader(m_pDatabase, m_pDataServer);
    Ruk_CObList types;
    if (!typeReader.GetInfoFromSource(&types, "Name", "RefDefType", "Sorted definition type",
                                      RUK_SOURCE_QUERY))
        return 0;
    for (auto* type : types.OfType<Ruk_CParameter>()) {
        bool offered = true;
        if (hasTarget) {
            const bool basic =
                !isVelmora3 ||
                (m_pDataServer ? m_pDataServer->DsIsVmo3BasicType(type->m_lIdentifier)
                               : (type->m_lIdentifier == 1 ||
                                  (type->m_lIdentifier >= 3 && type->m_lIdentifier <= 6)));
            offered = basic &&
                      (!targetFeatures || target->m_TargetFeatures.IsTypeEnabled(type->m_strName));
        }
        if (!offered) continue;
        int32_t fixed = 0;
        auto choice =
            NewChoice(0, type->m_strName, RUK_CHOICE_DEFINITION_TYPE, type->m_lIdentifier);
        if (Ruk_IDataServerServices::GetElementaryReferenceFromName(type->m_strName, fixed)) {
            choice->m_lIdentifier = fixed;
            choice->m_bElementary = 1;
        } else {
            choice->m_lIdentifier = nextIdentifier++;
        }
        column.m_Choices.AddTail(std::move(choice));
    }
    return 1;
}

void Ruk_CGridColumns::AddLibraryTypes(Ruk_CFieldInfo& column, int32_t& nextIdentifier) {
    if (!m_pDataServer) return;
    Ruk_CObList types;
    m_pDataServer->DsGetTypesOfAllLibs(types);
    for (auto* type : types.OfType<Ruk_CTDefinitionType>()) {
        auto choice = NewChoice(nextIdentifier++, type->m_Name, RUK_CHOICE_DEFINITION_TYPE,
                                type->m_RefDefType);
        choice->m_lRefLibrary =
            type->m_lLibraryReference ? type->m_lLibraryReference : type->m_RefLibrary;
        choice->m_bFromLibrary = 1;
        column.m_Choices.AddTail(std::move(choice));
    }
}

void Ruk_CGridColumns::ParameterTypeFields(Ruk_CFieldInfo& column, int32_t resourceReference) {
    int32_t next = 19;
    bool hasTarget = false, isVelmora3 = false;
    int32_t targetReference = 0;
    std::string targetName;
    if (!AddTargetAndDataTypes(column, resourceReference, true, next, hasTarget, isVelmora3,
                               targetReference, targetName))
        return;

    auto addBlock = [&](const ruk_grids::ChoiceRow& block, uint8_t origin) {
        auto choice = NewChoice(next++, block.name, RUK_CHOICE_PROJECT_FB, block.reference);
        choice->m_cBlockOrigin = origin;
        return column.m_Choices.AddTail(std::move(choice));
    };

    // 3. The project's function blocks (those of their own, no sub-blocks).
    std::vector<ruk_grids::ChoiceRow> blocks;
    ruk_grids::ReadFunctionBlocks(*this, "POUFunctionBlocks", "Resources", resourceReference,
                                  blocks);
    for (const auto& block : blocks)
        if (block.refFather == 0) addBlock(block, RUK_BLOCK_PROJECT);
    column.m_bHasChoices = 1;

    // 4. The standard function blocks.
    std::vector<ruk_grids::ChoiceRow> standard;
    ruk_grids::ReadStandardFunctionBlocks(*this, standard);
    for (const auto& block : standard) {
        const bool offered = !hasTarget || !isVelmora3 || !m_pDataServer ||
                             m_pDataServer->DsIsVmo3FunctionBlockStd(block.name);
        if (offered) addBlock(block, RUK_BLOCK_PROJECT);
    }

    // 5. The blocks the target offers.
    if (hasTarget) {
        std::vector<ruk_grids::ChoiceRow> targetBlocks;
        ruk_grids::ReadFunctionBlocks(*this, "Get POUFunctionBlocks for target", "Target",
                                      targetReference, targetBlocks);
        for (const auto& block : targetBlocks) addBlock(block, RUK_BLOCK_TARGET);
    }

    // 6. The types and blocks of the attached libraries.
    if (m_pDataServer) {
        AddLibraryTypes(column, next);
        std::vector<ruk_grids::ChoiceRow> libraryBlocks;
        ruk_grids::ReadLibraryFunctionBlocks(*this, targetName, resourceReference, libraryBlocks);
        for (const auto& block : libraryBlocks) {
            if (block.refFather != 0) continue;
            Ruk_CParameter* choice = addBlock(block, RUK_BLOCK_PROJECT);
            choice->m_lRefLibrary = block.libraryReference;
            choice->m_bFromLibrary = 1;
            choice->m_bEventBlock = block.language == RUK_LANGUAGE_EVENT_BLOCK ? 1 : 0;
        }
    }
}

void Ruk_CGridColumns::ParameterTypeFieldsNoFB(Ruk_CFieldInfo& column, int32_t resourceReference) {
    int32_t next = 19;
    bool hasTarget = false, isVelmora3 = false;
    int32_t targetReference = 0;
    std::string targetName;
    if (!AddTargetAndDataTypes(column, resourceReference, false, next, hasTarget, isVelmora3,
                               targetReference, targetName))
        return;
    AddLibraryTypes(column, next);
    column.m_bHasChoices = 1;
}

void Ruk_CGridColumns::TranslateChoices(Ruk_CFieldInfo& column) {
    for (auto* choice : column.m_Choices.OfType<Ruk_CParameter>()) {
        std::string translated;
        _TranslateName(translated, choice->m_strName);
        choice->m_strName = translated;
    }
}

// --- keywords -------------------------------------------------------------------------

void Ruk_CGridColumns::_TranslateName(std::string& out, const std::string& text) {
    out = text;
    for (const auto& k : kKeywords) {
        if (plat::text::EqualsNoCase(text, k.name)) {
            out = Ruk_GetString(k.text);
            return;
        }
    }
}

void Ruk_CGridColumns::_UntranslateName(std::string& out, const std::string& text) {
    out = text;
    for (const auto& k : kKeywords) {
        if (text == Ruk_GetString(k.text)) {
            out = k.name;
            return;
        }
    }
}

// --- dimension texts --------------------------------------------------------------------

int Ruk_CGridColumns::RetrieveDimension(const std::string& text, int32_t& low, int32_t& high,
                                        int& position) {
    size_t pos = position < 0 ? 0 : static_cast<size_t>(position);
    low = ReadBound(text, pos);
    pos += 2;  // ".."
    high = ReadBound(text, pos);
    int last = 1;
    if (pos < text.size() && text[pos] != ']') {
        ++pos;  // the "," before the next range
        last = pos < text.size() ? 0 : 1;
    } else if (pos < text.size()) {
        ++pos;
    }
    position = static_cast<int>(std::min(pos, text.size()));
    return last;
}

std::vector<std::pair<int32_t, int32_t>> Ruk_CGridColumns::RetrieveAllDimensions(
    const std::string& text) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    if (text.empty() || text[0] != '[') return ranges;
    int position = 1;
    for (;;) {
        int32_t low = 0, high = 0;
        const int before = position;
        const int last = RetrieveDimension(text, low, high, position);
        ranges.emplace_back(low, high);
        if (last || position <= before) break;
    }
    return ranges;
}

int32_t Ruk_CGridColumns::ElementCount(const std::string& text) {
    const auto ranges = RetrieveAllDimensions(text);
    if (ranges.empty()) return 1;
    int64_t count = 1;
    for (const auto& [low, high] : ranges) {
        count *= static_cast<int64_t>(high) - static_cast<int64_t>(low) + 1;
        if (count > std::numeric_limits<int32_t>::max())
            count = std::numeric_limits<int32_t>::max();
        if (count < std::numeric_limits<int32_t>::min())
            count = std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(count);
}

// --- helpers ----------------------------------------------------------------------------

bool Ruk_CGridColumns::IsVelmora3Resource(int32_t resourceReference) {
    if (!m_pDataServer) return false;
    Ruk_CObList targets;
    m_pDataServer->DsGetTargetFromResource(targets, resourceReference);
    const auto* target = targets.GetAt<Ruk_CTTarget>(0);
    return target != nullptr && target->m_IsVelmora3 != 0;
}

int Ruk_CGridColumns::UpdateOrder(const std::string& table, const std::string& keyColumn,
                                  int32_t key, const std::string& orderColumn, int32_t order) {
    if (m_pDataServer)
        return m_pDataServer->DsUpdateOrder(table, keyColumn, key, orderColumn, order);
    std::string sql;
    Ruk_IDataServerServices::DsGetUpdateOrderRequest(sql, table, keyColumn, key, orderColumn,
                                                     order);
    try {
        if (!m_pDatabase)
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        m_pDatabase->Execute(sql);
        return 1;
    } catch (const std::exception& e) {
        auto* d = dynamic_cast<const dao::Exception*>(&e);
        _DisplayErrMessageBox(Ruk_FormatText("Ruk_CDataServer::DsUpdateOrder:\n\n%s",
                                             {d ? d->Description() : std::string(e.what())}),
                              plat::usermsg::MB_OK, 0);
        return 0;
    }
}

const Ruk_CGridColumns::EnteredStatuses& Ruk_CGridColumns::EnteredAttributes(int32_t resourceReference,
                                                                              int32_t pouReference) {
    const auto [entry, added] = m_EnteredStatuses.try_emplace({resourceReference, pouReference});
    EnteredStatuses& statuses = entry->second;
    if (added && m_pDataServer)
        m_pDataServer->GetEnteredAttributes(statuses.project, resourceReference, statuses.resource, pouReference,
                                            statuses.pou);
    return statuses;
}
