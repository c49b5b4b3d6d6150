// Name and number checks of resources, groups, POUs and parameters. Each
// answers 0 when the rule holds, otherwise the number of a message of the
// project checks, and hands the name concerned back in a text argument.
// Names compare without regard to case; the text keeps the stored case.
// The checks only read.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_CName.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

using plat::text::EqualsNoCase;
using plat::text::ToUpperAscii;

// Message numbers of the checks.
constexpr int32_t kDuplicateParameter = 47;
constexpr int32_t kTooManyParameters = 48;
constexpr int32_t kDuplicateResource = 49;
constexpr int32_t kLocalVariableExists = 51;
constexpr int32_t kDuplicatePOU = 55;
constexpr int32_t kPOUAndVariableGrid = 57;
constexpr int32_t kParameterWithoutName = 58;
constexpr int32_t kPOUAndVariable1 = 60;
constexpr int32_t kPOUAndVariable2 = 61;
constexpr int32_t kDuplicateGroup = 63;
constexpr int32_t kGroupWithoutName = 64;
constexpr int32_t kPOUWithoutName = 65;
constexpr int32_t kResourceWithoutName = 67;
constexpr int32_t kDefineWithoutName = 69;
constexpr int32_t kDuplicateDefine = 70;
constexpr int32_t kDefineAndVariableWords = 71;
constexpr int32_t kDefineAndVariableGrid = 72;
constexpr int32_t kResourceNumberZero = 73;
constexpr int32_t kDuplicateResourceNumber = 74;
constexpr int32_t kPOUAndVariableCheck = 82;
constexpr int32_t kParameterWithoutType = 85;
constexpr int32_t kReturnParameterName = 95;
constexpr int32_t kParameterNamedLikePOU = 96;
constexpr int32_t kReturnParameterCount = 97;
constexpr int32_t kPOUTooManyParameters = 98;
constexpr int32_t kDuplicatePOUParameter = 99;
constexpr int32_t kNameIsGlobal = 108;

// Parameters a POU may have when its target does not say.
constexpr int32_t kDefaultMaxParameters = 128;
// Direction of a function's return parameter, and of the outputs that
// generation-3 projects keep beside it.
constexpr int32_t kCheckReturnDirection = 3;
constexpr int32_t kCheckOutputDirection = 4;

// Resource numbers compare on their low 16 bits.
uint16_t NumberKey(int32_t number) { return static_cast<uint16_t>(number & 0xFFFF); }

// The hash of ToUpperAscii(name), without making that text: names alike
// once upper-cased hash alike.
uint64_t UpperNameHash(std::string_view name) {
    uint64_t hash = plat::text::kFnvSeed;
    for (const char c : name)
        hash = plat::text::FnvMix(hash, static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))));
    return hash;
}

// Sorts `hashes` and tells whether two of them are equal.
bool SortAndFindEqualHashes(std::vector<uint64_t>& hashes) {
    std::sort(hashes.begin(), hashes.end());
    return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
}

// The shared walk of the duplicate-name checks over rows that have a
// name: an empty name gives `missing`, a name met before (case-blind) gives
// `duplicate`.
template <class Rows, class NameOf>
int32_t ScanRowNames(const Rows& rows, NameOf nameOf, std::string& text, int32_t missing, int32_t duplicate) {
    // The rows almost always hold every name once: the hashes of the names
    // in upper case, all different, show that without a set of the texts,
    // and the walk would end with the last name in hand. Names of equal
    // hashes, or an empty one, take the walk.
    {
        std::vector<uint64_t> hashes;
        hashes.reserve(rows.size());
        const std::string* last = nullptr;
        for (const auto& row : rows) {
            const std::string& name = nameOf(row);
            if (name.empty()) break;
            hashes.push_back(UpperNameHash(name));
            last = &name;
        }
        if (hashes.size() == rows.size() && !SortAndFindEqualHashes(hashes)) {
            if (last) text = *last;
            return 0;
        }
    }
    std::set<std::string> seen;
    for (const auto& row : rows) {
        const std::string& name = nameOf(row);
        if (name.empty()) return missing;
        text = name;
        if (!seen.insert(ToUpperAscii(name)).second) return duplicate;
    }
    return 0;
}

template <class Row>
int32_t ScanNames(const Ruk_CObList& rows, std::string& text, int32_t missing, int32_t duplicate) {
    return ScanRowNames(
        rows.OfType<Row>(), [](const Row* row) -> const std::string& { return row->m_Name; }, text, missing,
        duplicate);
}

using CheckedPOU = Ruk_CDataServerInternal::Ruk_SCheckedPOU;
using CheckedParameter = Ruk_CDataServerInternal::Ruk_SCheckedParameter;

std::vector<CheckedPOU> CheckedPOUsOf(const Ruk_CObList& rows) {
    std::vector<CheckedPOU> pous;
    for (const auto* row : rows.OfType<Ruk_CQPOUNameAndKind>())
        pous.push_back({row->m_RefPOUs, row->m_Name, row->m_RefPOUtype});
    return pous;
}

}  // namespace

// A stored query with an optional long parameter into rows of T; failures
// leave the list empty.
template <class T>
static void ReadCheckRows(Ruk_CDataServer& server, Ruk_CObList& list, const std::string& source,
                          const std::string& paramName = "", int32_t value = 0) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return;
    T rs(db);
    rs.SetDataServerPtr(&server);
    if (paramName.empty())
        rs.GetInfoFromSource(&list, source, RUK_SOURCE_QUERY);
    else
        rs.GetInfoFromSource(&list, value, paramName, source, RUK_SOURCE_QUERY);
}

// " of the POU <POU>" for the first local variable of that name of the
// resource's POUs; empty for a global variable.
static std::string OwnerOfVariable(Ruk_CDataServer& server, int32_t resourceReference, const std::string& name) {
    Ruk_CObList variables;
    ReadCheckRows<Ruk_CTSymbols>(server, variables, "Variables for a resource", "Resources", resourceReference);
    for (const auto* v : variables.OfType<Ruk_CTSymbols>()) {
        if (v->m_RefScope != RUK_SCOPE_LOCAL || !plat::text::EqualsNoCase(v->m_Name, name)) continue;
        Ruk_CObList pous;
        server.DsGetPOUs(pous, resourceReference);
        for (const auto* pou : pous.OfType<Ruk_CTPOU>())
            if (pou->m_RefPOUs == v->m_RefResourcePOU) return " of the POU " + pou->m_Name;
    }
    return {};
}

// The first row of a stored query; empty when it has none or cannot be read
// (as a walk over rows that cannot be read finds nothing).
static std::vector<dao::Value> FirstRow(Ruk_CDataServer& server, const std::string& query,
                                        const dao::Parameters& params) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return {};
    try {
        dao::Recordset rs(db);
        rs.OpenQuery(query, params);
        if (rs.IsEOF()) return {};
        std::vector<dao::Value> values;
        for (int i = 0; i < rs.GetFieldCount(); ++i) values.push_back(rs.GetFieldValue(i));
        return values;
    } catch (const dao::Exception&) {
        return {};
    }
}

// ---------------------------------------------------------------------------
// Resources and groups

int32_t Ruk_CDataServer::DsCheckResourceName(int32_t configurationReference, std::string& text) {
    Ruk_CObList rows;
    DsGetResources(rows, configurationReference);
    return ScanNames<Ruk_CTResource>(rows, text, kResourceWithoutName, kDuplicateResource);
}

int32_t Ruk_CDataServer::DsCheckResourceNameOfARow(int32_t configurationReference, int32_t resourceReference,
                                                   std::string& text) {
    const std::vector<dao::Value> row = FirstRow(
        *this, "Check name of a resource", {{"Configuration", configurationReference}, {"Resources", resourceReference}});
    // Not stored (a failed add): the others are sound.
    if (row.empty()) return 0;
    enum { kName, kNumber, kOtherName, kOtherNumber, kOtherReference, kPreviousName, kLastName };
    const std::string name = row[kName].AsText();
    if (name.empty()) {
        // The walk stops on it, the name of the resource before it in hand.
        if (!row[kPreviousName].IsNull()) text = row[kPreviousName].AsText();
        return kResourceWithoutName;
    }
    if (!row[kOtherReference].IsNull()) {
        // The walk stops on the later of the two.
        const int32_t number = row[kNumber].AsLong();
        const int32_t otherNumber = row[kOtherNumber].AsLong();
        const bool otherLater = otherNumber > number ||
                                (otherNumber == number && row[kOtherReference].AsLong() > resourceReference);
        text = otherLater ? row[kOtherName].AsText() : name;
        return kDuplicateResource;
    }
    text = row[kLastName].AsText();
    return 0;
}

int32_t Ruk_CDataServer::DsCheckResourceNameOfAResource(int32_t configurationReference, std::string& text,
                                                        const std::string& name) {
    if (name.empty()) return kResourceWithoutName;
    Ruk_CObList rows;
    DsGetResources(rows, configurationReference);
    int seen = 0;
    for (auto* row : rows.OfType<Ruk_CTResource>()) {
        text = row->m_Name;
        if (EqualsNoCase(row->m_Name, name) && ++seen > 1) return kDuplicateResource;
    }
    return 0;
}

int32_t Ruk_CDataServer::DsCheckResourceNumber(Ruk_CTResource* resource, std::string& text) {
    if (resource && resource->m_ResourceNb != 0 &&
        FirstRow(*this, "Check number of a resource", {{"Number", resource->m_ResourceNb}, {"Name", resource->m_Name}})
            .empty()) {
        // No other resource has its number: nothing to propose.
        text = resource->m_Name;
        return 0;
    }
    Ruk_CObList rows;
    DsGetAllResourcesOfProject(rows);
    std::set<uint16_t> numbers;
    if (!resource) {
        for (auto* row : rows.OfType<Ruk_CQAllResourceOfProject>()) {
            text = row->m_ResourcesName;
            if (row->m_ResourceNb == 0) return kResourceNumberZero;
            if (!numbers.insert(NumberKey(row->m_ResourceNb)).second) return kDuplicateResourceNumber;
        }
        return 0;
    }
    // The resource itself is in the project already: resources of its
    // exact name are left out.
    for (auto* row : rows.OfType<Ruk_CQAllResourceOfProject>())
        if (row->m_ResourcesName != resource->m_Name) numbers.insert(NumberKey(row->m_ResourceNb));
    text = resource->m_Name;
    int32_t result = 0;
    if (resource->m_ResourceNb == 0)
        result = kResourceNumberZero;
    else if (numbers.count(NumberKey(resource->m_ResourceNb)))
        result = kDuplicateResourceNumber;
    if (result) {
        // Propose the smallest number still free.
        int32_t free = 1;
        while (free <= 0xFFFF && numbers.count(NumberKey(free))) ++free;
        resource->m_ResourceNb = free;
    }
    return result;
}

int32_t Ruk_CDataServer::DsCheckResourceNumberOfAResource(int32_t configurationReference, std::string& text,
                                                          int32_t number) {
    if (number == 0) return kResourceNumberZero;
    Ruk_CObList rows;
    DsGetResources(rows, configurationReference);
    std::set<uint16_t> numbers;
    for (auto* row : rows.OfType<Ruk_CTResource>()) {
        text = row->m_Name;
        const bool seen = !numbers.insert(NumberKey(row->m_ResourceNb)).second;
        if (seen && NumberKey(row->m_ResourceNb) == NumberKey(number)) return kDuplicateResourceNumber;
    }
    return 0;
}

int32_t Ruk_CDataServer::DsCheckGroupName(int32_t resourceReference, std::string& text) {
    Ruk_CObList rows;
    DsGetGroups(rows, resourceReference);
    return ScanNames<Ruk_CTGroup>(rows, text, kGroupWithoutName, kDuplicateGroup);
}

// ---------------------------------------------------------------------------
// POUs

int32_t Ruk_CDataServer::DsCheckPOUName(int32_t resourceReference, int32_t target, std::string& text) {
    Ruk_CObList rows;
    DsGetPOUNamesAndKinds(rows, resourceReference);
    return Internal()._CheckPOUName(target, rows, text);
}

int32_t Ruk_CDataServerInternal::_CheckPOUName(int32_t target, const Ruk_CObList& rows, std::string& text) {
    return _CheckPOUName(target, CheckedPOUsOf(rows), text);
}

int32_t Ruk_CDataServerInternal::_CheckPOUName(int32_t target, const std::vector<Ruk_SCheckedPOU>& pous,
                                               std::string& text) {
    const int32_t result = ScanRowNames(
        pous, [](const Ruk_SCheckedPOU& pou) -> const std::string& { return pou.m_Name; }, text, kPOUWithoutName,
        kDuplicatePOU);
    if (result) return result;
    // A POU of the resource may not take the name of one its target offers.
    Ruk_CObList targetRows;
    ds.DsGetPOUForTarget(targetRows, target);
    // A name of the resource whose hash no name of the target has is none
    // of the target's names: only a hash met in both takes the exact walk.
    {
        std::vector<uint64_t> targetHashes;
        for (auto* row : targetRows.OfType<Ruk_CTPOU>()) targetHashes.push_back(UpperNameHash(row->m_Name));
        std::sort(targetHashes.begin(), targetHashes.end());
        bool met = false;
        for (const Ruk_SCheckedPOU& pou : pous)
            if ((met = std::binary_search(targetHashes.begin(), targetHashes.end(), UpperNameHash(pou.m_Name)))) break;
        if (!met) return 0;
    }
    std::set<std::string> targetNames;
    for (auto* row : targetRows.OfType<Ruk_CTPOU>()) targetNames.insert(ToUpperAscii(row->m_Name));
    for (const Ruk_SCheckedPOU& pou : pous) {
        if (targetNames.count(ToUpperAscii(pou.m_Name))) {
            text = pou.m_Name;
            return kDuplicatePOU;
        }
    }
    return 0;
}

int32_t Ruk_CDataServer::DsCheckVariablePOUAndTypeName(int32_t resourceReference, std::string& text,
                                                       int16_t context) {
    Ruk_CObList duplicates;
    ReadCheckRows<Ruk_CCountNbRecord>(*this, duplicates, "Count duplicate POUs", "Resources", resourceReference);
    if (auto* row = duplicates.GetAt<Ruk_CCountNbRecord>(0)) {
        if (row->m_Name.empty()) return kPOUWithoutName;
        text = row->m_Name;
        return kDuplicatePOU;
    }
    Ruk_CObList clashes;
    ReadCheckRows<Ruk_CName>(*this, clashes, "Get same name of POUs and variables", "Resources",
                             resourceReference);
    auto* clash = clashes.GetAt<Ruk_CName>(0);
    if (!clash) return 0;
    text = clash->m_strName;
    if (context == RUK_CHECK_GLOBAL_DATABASE) text += OwnerOfVariable(*this, resourceReference, clash->m_strName);
    switch (context) {
        case 1: return kPOUAndVariable1;
        case 2: return kPOUAndVariable2;
        case 3: return kPOUAndVariableGrid;
        case 6: return kPOUAndVariableCheck;
        default: return 0;
    }
}

int32_t Ruk_CDataServer::DsCheckVariablePOUAndTypeNameForAPOU(int32_t resourceReference,
                                                              const std::string& name,
                                                              int32_t pouReference) {
    const std::string& global = Ruk_GetString(RUK_STR_GLOBAL);
    if (!global.empty() && EqualsNoCase(global, name)) return kNameIsGlobal;

    // The POUs of the resource: the last one (in their order) that has no
    // name, or that is another POU of that name, decides.
    const std::vector<dao::Value> pou =
        FirstRow(*this, "Check name of a POU against the POUs",
                 {{"Resources", resourceReference}, {"Name", name}, {"POUs", pouReference}});
    if (!pou.empty()) return pou[0].AsBool() ? kPOUWithoutName : kDuplicatePOU;

    // Any variable of the resource or its POUs with the name clashes, the
    // POU's own local variables included: the check reports it and leaves
    // the variable for the user to rename or remove.
    if (!FirstRow(*this, "Check name of a POU against the variables", {{"Resources", resourceReference}, {"Name", name}})
             .empty())
        return kPOUAndVariable1;
    return 0;
}

int32_t Ruk_CDataServer::DsCheckVariableOfAResourceAndDefinedName(std::string& text, int16_t context,
                                                                  int32_t resourceReference) {
    Ruk_CObList duplicates;
    ReadCheckRows<Ruk_CCountNbRecord>(*this, duplicates, "Count duplicate defines");
    if (auto* row = duplicates.GetAt<Ruk_CCountNbRecord>(0)) {
        if (row->m_Name.empty()) return kDefineWithoutName;
        text = row->m_Name;
        return kDuplicateDefine;
    }
    Ruk_CObList clashes;
    ReadCheckRows<Ruk_CName>(*this, clashes, "Get same name of defined and variables of a resource",
                             "Resources", resourceReference);
    auto* clash = clashes.GetAt<Ruk_CName>(0);
    if (!clash) return 0;
    text = clash->m_strName;
    if (context == 3) return kDefineAndVariableGrid;
    if (context == 4) return kDefineAndVariableWords;
    return 0;
}

// ---------------------------------------------------------------------------
// Parameters and local variables

int32_t Ruk_CDataServer::DsCheckPOUParameterNameAndNbParam(int32_t pouReference, const std::string& /*pouName*/,
                                                           std::string& text) {
    Ruk_CObList rows;
    DsGetParameterFromPOU(rows, pouReference);
    std::set<std::string> seen;
    int32_t count = 0;
    for (auto* row : rows.OfType<Ruk_CQParameterOfFFB>()) {
        ++count;
        if (row->m_Name.empty()) return kParameterWithoutName;
        if (row->m_RefDefType == 0) return kParameterWithoutType;
        text = row->m_Name;
        if (!seen.insert(ToUpperAscii(row->m_Name)).second) return kDuplicateParameter;
    }
    Ruk_CObList targets;
    DsGetTargetFromPOU(targets, pouReference);
    if (auto* target = targets.GetAt<Ruk_CTTarget>(0))
        if (target->m_MaxParam < count) return kTooManyParameters;
    return 0;
}

int32_t Ruk_CDataServer::DsCheckLocalVarNameNotExistsInPOU(int32_t pouReference, const std::string& name) {
    Ruk_CObList rows;
    DsGetLocalVarFromPOU(rows, pouReference);
    std::set<std::string> names;
    int32_t previous = 0;
    bool first = true;
    for (auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) {
        // Further rows of one variable carry its other dimensions.
        if (!first && row->m_RefSymbols == previous) continue;
        first = false;
        previous = row->m_RefSymbols;
        names.insert(ToUpperAscii(row->m_Name));
    }
    return names.count(ToUpperAscii(name)) ? kLocalVariableExists : 0;
}

int32_t Ruk_CDataServer::DsCheckPOUParameters(int32_t resourceReference, std::string& text) {
    Ruk_CObList pouRows;
    if (!DsGetPOUNamesAndKinds(pouRows, resourceReference)) return 0;
    return Internal()._CheckPOUParameters(resourceReference, pouRows, text);
}

int32_t Ruk_CDataServerInternal::_CheckPOUParameters(int32_t resourceReference, const Ruk_CObList& pouRows,
                                                     std::string& text) {
    Ruk_CObList parameterRows;
    if (!ds.DsGetAllPOUsAndParameters(parameterRows, resourceReference)) return 0;
    std::vector<Ruk_SCheckedParameter> parameters;
    for (const auto* row : parameterRows.OfType<Ruk_CQParameterOfFFB>())
        parameters.push_back({row->m_RefPOUs, row->m_Name, row->m_RefDefType, row->m_RefParDirection});
    return _CheckPOUParameters(resourceReference, CheckedPOUsOf(pouRows), parameters, text);
}

int32_t Ruk_CDataServerInternal::_CheckPOUParameters(int32_t resourceReference,
                                                     const std::vector<Ruk_SCheckedPOU>& pous,
                                                     const std::vector<Ruk_SCheckedParameter>& parameters,
                                                     std::string& text) {
    int32_t maxParameters = kDefaultMaxParameters;
    bool generation3 = false;
    {
        Ruk_CObList targets;
        ds.DsGetTargetFromResource(targets, resourceReference);
        if (auto* target = targets.GetAt<Ruk_CTTarget>(0)) {
            maxParameters = target->m_MaxParam;
            generation3 = target->m_IsVelmora3 != 0;
        }
    }
    int32_t projectStatus = 0;
    {
        Ruk_CObList projects;
        ds.DsGetProjects(projects);
        if (auto* project = projects.GetAt<Ruk_CTProject>(0)) projectStatus = project->m_Status;
    }
    const bool skipOutputs = generation3 && projectStatus == 1;

    // Each POU against its own parameter rows (the rows come grouped by POU;
    // a POU's rows are the first run of rows of its reference).
    std::unordered_map<int32_t, std::pair<size_t, size_t>> ownRows;
    for (size_t at = 0; at < parameters.size();) {
        size_t end = at + 1;
        while (end < parameters.size() && parameters[end].m_RefPOUs == parameters[at].m_RefPOUs) ++end;
        ownRows.emplace(parameters[at].m_RefPOUs, std::make_pair(at, end));
        at = end;
    }
    for (const Ruk_SCheckedPOU& pou : pous) {
        int32_t returns = 0;
        const auto run = ownRows.find(pou.m_RefPOUs);
        const size_t first = run == ownRows.end() ? 0 : run->second.first;
        const size_t last = run == ownRows.end() ? 0 : run->second.second;
        for (size_t at = first; at < last; ++at) {
            const Ruk_SCheckedParameter& parameter = parameters[at];
            if (pou.m_RefPOUtype == RUK_POU_FUNCTION) {
                if (parameter.m_RefParDirection != kCheckReturnDirection) continue;
                ++returns;
                if (!EqualsNoCase(parameter.m_Name, pou.m_Name)) {
                    text = pou.m_Name;
                    return kReturnParameterName;
                }
            } else {
                if (skipOutputs && (parameter.m_RefParDirection == kCheckReturnDirection ||
                                    parameter.m_RefParDirection == kCheckOutputDirection))
                    continue;
                if (EqualsNoCase(parameter.m_Name, pou.m_Name)) {
                    text = pou.m_Name;
                    return kParameterNamedLikePOU;
                }
            }
        }
        if (pou.m_RefPOUtype == RUK_POU_FUNCTION && returns != 1) {
            text = pou.m_Name;
            return kReturnParameterCount;
        }
    }

    // Names, types, duplicates and counts, POU by POU.
    std::set<std::string> names;
    int32_t count = 0;
    int32_t currentPOU = 0;
    bool started = false;
    for (const Ruk_SCheckedParameter& parameter : parameters) {
        if (parameter.m_Name.empty()) return kParameterWithoutName;
        if (parameter.m_RefDefType == 0) return kParameterWithoutType;
        if (!started || parameter.m_RefPOUs != currentPOU) {
            if (started && count > maxParameters) return kPOUTooManyParameters;
            started = true;
            currentPOU = parameter.m_RefPOUs;
            count = 1;
            names.clear();
        } else {
            ++count;
        }
        text = parameter.m_Name;
        if (!names.insert(ToUpperAscii(parameter.m_Name)).second) return kDuplicatePOUParameter;
    }
    if (started && count > maxParameters) return kPOUTooManyParameters;
    return 0;
}
