// The bound pairs of the binding-group form (the partner groups of the
// project, then the groups imported from producer projects) and the
// messages of every binding code.
#include <algorithm>

#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_BindingMessages.h"
#include "toolchain/controller/Tov_BindingTables.h"
#include "toolchain/controller/Tov_Build.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"

namespace {

// Marks a group that comes from another project. Group 5 becomes 0x80000005, so it cannot share an
// id with a partner group whose top bit is clear.
constexpr uint32_t kImportedGroupBit = 0x80000000u;
// Compared exactly, case included. On this network the partner groups are built and the imported
// groups are left out.
constexpr const char* kHighSpeedNetwork = "HSD";
constexpr int32_t kFillerScope = 1;
constexpr int32_t kFillerSymbol = -1;
constexpr uint8_t kFillerOption = 3;
constexpr const char* kCheckMissingLine =
    "The producer projects' binding checks are not available: imported binding groups cannot be "
    "built.";

// Variable and type names are matched without regard to ASCII case, so "Speed@Main" and
// "SPEED@MAIN" are one name.
bool SameText(const std::string& a, const std::string& b) {
    return plat::text::ToUpperAscii(a) == plat::text::ToUpperAscii(b);
}

// "V" for a global variable, "V@POU" for a local one.
std::string QualifiedName(const Tov_CBindingTables& tables, const Tov_CBindingSymbol& symbol) {
    return symbol.scope == TOV_SCOPE_GLOBAL ? symbol.name
                                            : symbol.name + "@" + tables.PouName(symbol.pou);
}

// A string occupies three more than its declared size: 80 gives 83. _VariableShape applies the
// same rule to this project's side, so a change here without one there makes equal strings fail
// the size comparison.
int32_t BoundSize(const Tov_CBindingSymbol& symbol) {
    return symbol.typeCode == TOV_TYPE_STRING ? symbol.size + 3 : symbol.size;
}

}  // namespace

// Partner groups go in first, then the imported groups of this resource in table order. The first
// code other than TOV_BINDING_OK ends the work, and the groups added before it stay in
// networkGroup.
int32_t Tov_CBuild::_AddBindingVariables(dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                         const Tov_BindingLinks& networkBindings,
                                         const Tov_BindingLinks& links, Tov_CBindingError& error,
                                         int32_t networkType) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    int32_t code =
        _AddPartnerGroups(networkGroup, pouList, networkBindings, links,
                          tables.ErrorSymbols(m_nResourceRef), error, networkType, m_nConfigRef);
    if (code != TOV_BINDING_OK || networkGroup->m_strName == kHighSpeedNetwork) return code;
    for (const Tov_CImportedGroup& imported : tables.importedGroups) {
        if (imported.resource != m_nResourceRef) continue;
        code = _AddImportedGroup(networkGroup, pouList, imported, error, networkType);
        if (code != TOV_BINDING_OK) return code;
    }
    return TOV_BINDING_OK;
}

// Nothing is added to networkGroup until the checks have passed. Those above the network
// comparison run in the pass of whichever network is being built, so they can stop a pass the
// group does not belong to. The error texts are filled just before each refusal, with the numbers
// its message asks for.
int32_t Tov_CBuild::_AddImportedGroup(dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                      const Tov_CImportedGroup& imported, Tov_CBindingError& error,
                                      int32_t networkType) {
    const Tov_CBindingTables& tables = _BindingTables();
    // The upper-case path is the key of the producer maps; messages keep the spelling the user
    // gave in projectPath.
    const std::string path = plat::text::ToUpperAscii(imported.projectPath);
    const Tov_CBindingTables* producer = _ProducerBindingTables(path);
    std::string text;
    // Three answers are told apart here and in the checks below: negative means the check could
    // not be made, and a missing producer project counts as that. For this one zero is the
    // refusal, while for the later ones zero is the pass.
    const int accepts = producer ? _BindingProducerAccepts(*producer, text) : -1;
    if (accepts < 0) return TOV_BINDING_CHECK_MISSING;
    if (!accepts) {
        error.T(1) = text;
        error.T(3) = imported.projectPath;
        error.T(2) = m_strResourceName;
        return TOV_BINDING_RESOURCE_REFUSED;
    }
    // The import names its producer by resource number, while the exported groups are keyed by
    // resource ref. The number is therefore turned into a ref first, within the producer's own
    // tables.
    const Tov_CBindingResource* resource = producer->ResourceOfNumber(imported.resourceNumber);
    const Tov_CExportedGroup* exported =
        resource ? _FindExportedGroup(*producer, imported.groupId, resource->ref) : nullptr;
    if (!exported) {
        error.T(6) = std::to_string(imported.groupId);
        error.T(2) = std::to_string(m_nResourceNumber);
        error.T(3) = imported.projectPath;
        return TOV_BINDING_GROUP_NOT_FOUND;
    }
    int checked = _BindingExportRefused(*producer, *exported, error.T(4), error.T(6), error.T(1));
    if (checked < 0) return TOV_BINDING_CHECK_MISSING;
    if (checked) {
        error.T(3) = imported.projectPath;
        return TOV_BINDING_PRODUCER_EXPORT_REFUSED;
    }
    // The variables hang on the group's ref, not on its groupId, which is the number shown in
    // messages.
    const bool hasImports =
        std::any_of(tables.importedVariables.begin(), tables.importedVariables.end(),
                    [&](const Tov_CImportedVariable& v) { return v.group == imported.ref; });
    if (!hasImports) {
        error.T(1) = m_strResourceName;
        error.T(6) = std::to_string(imported.groupId);
        return TOV_BINDING_IMPORT_EMPTY;
    }
    checked = _BindingImportRefused(imported, error.T(5), error.T(6), error.T(2));
    if (checked < 0) return TOV_BINDING_CHECK_MISSING;
    if (checked) {
        error.T(3) = imported.projectPath;
        return TOV_BINDING_IMPORT_REFUSED;
    }
    std::string network;
    producer->NetworkName(exported->networkRef, network);
    // Not an error: the group belongs to another network and is left for that pass.
    if (network != networkGroup->m_strName) return TOV_BINDING_OK;

    std::string name;
    checked = _BindingDuplicateImport(imported, name);
    if (checked < 0) return TOV_BINDING_CHECK_MISSING;
    if (checked) {
        error.T(6) = std::to_string(imported.groupId);
        error.T(1) = std::to_string(imported.resourceNumber);
        error.T(2) = std::to_string(m_nResourceNumber);
        error.T(4) = name;
        return TOV_BINDING_IMPORTED_TWICE;
    }
    // A positive answer is itself the binding code to return. On success T(3) holds the name under
    // which the group is added below.
    checked = _BindingGroupErrorSymbol(imported, error.T(3));
    if (checked < 0) return TOV_BINDING_CHECK_MISSING;
    if (checked) return checked;

    dbiCBindingGroupC* group = networkGroup->AddConsumedGroup(
        error.T(3), 0, 0, static_cast<int16_t>(imported.resourceNumber),
        static_cast<int32_t>(static_cast<uint32_t>(imported.groupId) | kImportedGroupBit));
    // The ref is one of the producer's, so the producer's tables go along with it; looked up in
    // this project's tables it could hit an unrelated resource.
    _SetPartnerMemoryModel(group, resource->ref, producer);
    _AttachGroupParameters(group, networkType, resource->ref);
    // The loop follows the producer's export order rather than the import list, because the order
    // of the variables decides the layout of the group.
    for (const Tov_CExportedVariable& v : producer->exportedVariables) {
        if (v.group != exported->ref) continue;
        const int32_t code = _AddImportedVariable(group, pouList, *producer, v, imported, error);
        if (code != TOV_BINDING_OK) return code;
    }
    // The loop above starts from the exports and so cannot notice an import that names no exported
    // variable. This second pass does: exports A and B with imports A and C leave C without a
    // bound variable, and C is reported.
    for (const Tov_CImportedVariable& v : tables.importedVariables) {
        if (v.group != imported.ref) continue;
        const bool held =
            std::any_of(group->m_variables.begin(), group->m_variables.end(),
                        [&](const auto& bound) { return bound->m_lRef == v.symbolTo; });
        if (!held) {
            error.T(4) = v.symbolFrom;
            error.T(3) = imported.projectPath;
            error.T(2) = std::to_string(m_nResourceNumber);
            return TOV_BINDING_IMPORT_NOT_EXPORTED;
        }
    }
    return TOV_BINDING_OK;
}

// Adds one variable for one exported symbol: the bound pair if this project imports it, a filler
// if not. Type, size and pair are compared before anything is added to the group.
int32_t Tov_CBuild::_AddImportedVariable(dbiCBindingGroupC* group, DDI_PouEntryList* pouList,
                                         const Tov_CBindingTables& producer,
                                         const Tov_CExportedVariable& exported,
                                         const Tov_CImportedGroup& imported,
                                         Tov_CBindingError& error) {
    const Tov_CBindingTables& tables = _BindingTables();
    const Tov_CBindingSymbol* from = producer.Symbol(exported.symbol);
    if (!from) return TOV_BINDING_OK;
    const std::string producerName = QualifiedName(producer, *from);
    const std::string producerType = producer.TypeText(from->typeCode, from->typeRef);
    const Tov_CImportedVariable* match = nullptr;
    // The import knows the producer's variable by its text, "V" or "V@POU", so the match is by
    // name within this group. The first match wins.
    for (const Tov_CImportedVariable& v : tables.importedVariables)
        if (v.group == imported.ref && SameText(v.symbolFrom, producerName)) {
            match = &v;
            break;
        }
    const Tov_CBindingSymbol* to = match ? tables.Symbol(match->symbolTo) : nullptr;
    if (!to) {
        // The variable nobody imports keeps its place, so that both sides
        // lay the group out alike.
        std::vector<int32_t> low, high;
        // The filler takes the producer's type and size. With exports of sizes 4, 2 and 4 and the
        // middle one not imported, the third still follows six units of data, as it does at the
        // producer.
        group->AddConsumedVariable("", kFillerSymbol, producerType, kFillerScope, "", kFillerOption,
                                   0, BoundSize(*from), low, high);
        return TOV_BINDING_OK;
    }
    auto pairTexts = [&] {
        error.T(1) = std::to_string(imported.resourceNumber);
        error.T(2) = std::to_string(m_nResourceNumber);
        error.T(4) = producerName;
        error.T(6) = std::to_string(imported.groupId);
        error.T(5) = QualifiedName(tables, *to);
    };
    Tov_CBindingVariableShape shape = _VariableShape(tables, *to, pouList);
    if (!SameText(shape.typeText, producerType)) {
        pairTexts();
        return TOV_BINDING_TYPES_DIFFER;
    }
    // Equal type texts do not settle the size. Both figures already include the string addition,
    // so declared lengths of 80 and 100 are compared as 83 and 103.
    if (shape.size != BoundSize(*from)) {
        error.T(3) = shape.typeText;
        return TOV_BINDING_SIZES_DIFFER;
    }
    // As with the error symbol, a positive answer is the binding code itself.
    const int pair = _BindingPairMismatch(producer, *from, *to, shape.typeText);
    if (pair < 0) return TOV_BINDING_CHECK_MISSING;
    if (pair) {
        pairTexts();
        return pair;
    }
    // An array counts as structured even when its elements are elementary, which matters for the
    // default value below.
    if (to->hasDimensions) {
        _GetDimensionBounds(shape.low, shape.high, to->ref);
        shape.structured = true;
    }
    dbiCBindingVariableC* variable = group->AddConsumedVariable(
        to->name, to->ref, shape.typeText, to->scope, shape.pouName,
        static_cast<uint8_t>(to->further), 1, shape.size, shape.low, shape.high);
    const int refused = variable->SetDefaultValue(match->lastValue ? 1 : 0, match->defaultValue);
    if (refused == DBI_DEFAULT_NOT_OF_TYPE || refused == DBI_DEFAULT_TOO_LONG) {
        pairTexts();
        return refused == DBI_DEFAULT_NOT_OF_TYPE ? TOV_BINDING_DEFAULT_NOT_OF_TYPE
                                                  : TOV_BINDING_DEFAULT_TOO_LONG;
    }
    // A single default text cannot fill a structured variable. The default is switched off and the
    // build goes on with a warning.
    if (shape.structured && variable->m_bUseDefault && !match->defaultValue.empty()) {
        variable->m_bUseDefault = false;
        pairTexts();
        // The warning is a copy, so its code and range do not end up in the error the caller goes
        // on using.
        Tov_CBindingError warning = error;
        warning.code = TOV_BINDING_GROUP_DEFAULT_IGNORED;
        warning.first = warning.second = -1;
        _ReportBindingError(warning);
        ++m_nResWarnings;
    }
    return TOV_BINDING_OK;
}

// ---------------------------------------------------------------------------
// Messages

void Tov_CBuild::_ReportBindingError(const Tov_CBindingError& error) {
    // Callers such as _CompileNetworks run under a lock already held, so the lock has to allow its
    // holder to take it again.
    Tov_CBuildLock lock;
    // This line is fixed text and needs no message module, so it goes out even without m_pError.
    if (error.code == TOV_BINDING_CHECK_MISSING) {
        _SendLine(std::string(), TOV_KIND_MESSAGE, TOV_LINE_NUMBER_PLAIN, kCheckMissingLine);
        return;
    }
    const Tov_CBindingMessage message = Tov_BindingMessageOf(error.code);
    std::string text;
    if (message.message && m_pError) {
        std::string format;
        m_pError->GetModuleText(TOV_MODULE_BINDINGS, message.message, format);
        std::vector<std::string> args;
        // Message texts are numbered from 1 and stored from 0: the list 6, 3 picks t[5] and then
        // t[2].
        for (int n : message.texts) args.push_back(error.t[static_cast<size_t>(n - 1)]);
        text = ERR_FormatText(format, args);
    }
    if (message.plainLine) {
        _SendLine(std::string(), TOV_KIND_MESSAGE, TOV_LINE_NUMBER_PLAIN, text);
        return;
    }
    // A plain line has gone out by now, with empty text if there was no m_pError. The ranged form
    // cannot be written without it.
    if (!m_pError) return;
    std::string line;
    m_pError->WriteRange(line, error.first, error.second, text);
    _PostLine(TOV_KIND_BINDING, TOV_MODULE_BINDINGS, message.message, line);
}

void Tov_CBuild::_SetPartnerMemoryModel(dbiCBindingGroupC* group, int32_t partnerResource,
                                        const Tov_CBindingTables* producer) {
    Tov_CBuildLock lock;
    if (m_bSimulator) return;
    DDM_CMemoryModel model;
    // No producer means that the partner is a resource of this project. When no differing model is
    // found the group is left as it is.
    if (_PartnerMemoryModel(producer ? *producer : _BindingTables(), partnerResource, model))
        group->SetProducerModel(model);
}
