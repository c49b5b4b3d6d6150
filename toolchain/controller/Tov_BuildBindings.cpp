// The binding step of a resource build: the resource's bindings checked and
// handed to the binding compiler, one network group per network that
// carries them, in the legacy form (the resource's own group and one group
// per partner resource) or in the binding-group form (groups per
// configuration and per exported binding group, then the bound pairs).
#include <algorithm>

#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_BindingMessages.h"
#include "toolchain/controller/Tov_BindingTables.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kModuleBuild = 3;
constexpr int32_t kMsgParameterRefused = 23;
// The importing side sets the same bit on the same groupId, so exported group 5 is 0x80000005 at
// both ends. The two constants have to stay equal.
constexpr uint32_t kExportedGroupBit = 0x80000000u;

// Keeps the order of first mention, which becomes the order in which the networks are built. Names
// are compared exactly.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// The two forms

int Tov_CBuild::_CompileLegacyBindings(DDI_PouEntryList* pouList) {
    // Returns 1 when every network was built and 0 otherwise; errors are reported and counted
    // before the return. The lock is held for the whole step and taken again by the methods it
    // calls.
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    Tov_CBindingError error;
    error.code = _CheckResourceBindings(tables, error);
    if (error.code == TOV_BINDING_OK) {
        // The texts of the step start empty on the first network.
        error = Tov_CBindingError{};
        // A project that has binding groups cannot be built in the legacy form, so it is refused
        // before any network is touched.
        if (!tables.HasBindingGroups()) {
            const Tov_BindingLinks bindings = tables.LinksOfResource(m_nResourceRef);
            std::vector<std::string> names;
            _CollectBindingNetworks(bindings, names);
            return _CompileNetworks(pouList, bindings, names, error, false);
        }
        error.code = TOV_BINDING_LEGACY_AND_GROUPS;
    }
    ++m_nResErrors;
    _ReportBindingError(error);
    return 0;
}

// Differs from the legacy step in where its networks come from: those of the links first, then
// those that exported or imported groups add. An error in either collection ends the step before a
// driver is asked for.
int Tov_CBuild::_CompileBindingGroups(DDI_PouEntryList* pouList) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    Tov_CBindingError error;
    error.code = _CheckResourceBindings(tables, error);
    if (error.code != TOV_BINDING_OK) {
        ++m_nResErrors;
        _ReportBindingError(error);
        return 0;
    }
    // The check copies its texts whatever its result, so without this reset a later message could
    // show names that belong to the check.
    error = Tov_CBindingError{};
    const Tov_BindingLinks bindings = tables.LinksOfResource(m_nResourceRef);
    std::vector<std::string> names;
    _CollectBindingNetworks(bindings, names);
    // A network may carry groups and no links at all. Without this call it would get no pass and
    // its groups would not be built.
    error.code = _CollectGroupNetworks(names, error);
    if (error.code != TOV_BINDING_OK) {
        ++m_nResErrors;
        _ReportBindingError(error);
        return 0;
    }
    return _CompileNetworks(pouList, bindings, names, error, true);
}

// Builds the networks one after another with one shared error. No names means nothing to do, and
// the result is 1. With three networks and a failure in the second, the third is still built, one
// error is counted and the result is 0.
int Tov_CBuild::_CompileNetworks(DDI_PouEntryList* pouList, const Tov_BindingLinks& bindings,
                                 const std::vector<std::string>& names, Tov_CBindingError& error,
                                 bool groups) {
    const Tov_CBindingTables& tables = _BindingTables();
    int result = 1;
    for (const std::string& name : names) {
        // The group text of a network is its own: a symbol name the last
        // network left there is not carried over.
        error.T(3).clear();
        // The value is the ref of the network; together with a resource it selects the group
        // parameters in _AttachGroupParameters.
        const int32_t networkType = tables.NetworkRef(name);
        dbiCBindingDriver* networkGroup = _NetworkGroup(name);
        // Two selections are needed: networkBindings comes from this resource's links and tells
        // who the partners are, links comes from the whole project and supplies the pairs.
        Tov_BindingLinks networkBindings, links;
        _SelectNetworkBindings(bindings, name, networkBindings);
        _SelectNetworkLinks(name, links);
        if (groups) {
            // What the resource sends goes in before what it shares with its partners. If the
            // first part fails, the second is skipped for this network.
            error.code =
                _AddExportedGroups(networkGroup, pouList, networkBindings, error, networkType);
            if (error.code == TOV_BINDING_OK)
                error.code = _AddBindingVariables(networkGroup, pouList, networkBindings, links,
                                                  error, networkType);
        } else {
            // The legacy form has one produced group, and its partner groups carry the id 0 where
            // the group form passes m_nConfigRef.
            error.code =
                _AddOwnVariables(networkGroup, pouList, networkBindings, error, networkType);
            if (error.code == TOV_BINDING_OK)
                error.code =
                    _AddPartnerGroups(networkGroup, pouList, networkBindings, links,
                                      tables.ErrorSymbols(m_nResourceRef), error, networkType, 0);
        }
        // A network in error does not stop the others.
        if (error.code != TOV_BINDING_OK) {
            ++m_nResErrors;
            result = 0;
            _ReportBindingError(error);
        }
    }
    return result;
}

int32_t Tov_CBuild::_CheckResourceBindings(const Tov_CBindingTables& tables,
                                           Tov_CBindingError& error) {
    // Tables without a check function pass. _ProducerBindingTables clears the function on purpose
    // for other projects.
    if (!tables.check) return TOV_BINDING_OK;
    Tov_CBindingCheckTexts texts;
    const int32_t code = tables.check(m_nResourceRef, texts);
    // The texts are copied before the code is looked at, so they are in place for whichever
    // message follows. T(6), the group number, is not touched here.
    error.T(1) = texts.producerResource;
    error.T(2) = texts.consumerResource;
    error.T(3) = texts.network;
    error.T(4) = texts.producerVariable;
    error.T(5) = texts.consumerVariable;
    if (code != TOV_BINDING_DUPLICATE) return code;
    // Bindings given twice are a warning; the step goes on.
    ++m_nResWarnings;
    _ReportBindingError(error);
    return TOV_BINDING_OK;
}

// ---------------------------------------------------------------------------
// Networks and their bindings

void Tov_CBuild::_CollectBindingNetworks(const Tov_BindingLinks& bindings,
                                         std::vector<std::string>& names) {
    Tov_CBuildLock lock;
    // On the simulator a resource with a network of its own uses that one alone.
    // _SelectNetworkBindings ignores network names there, so the links of other networks are
    // exchanged over it too.
    if (m_bSimulator) {
        const auto& networks = _BindingTables().targetNetworks;
        auto it = networks.find(m_nResourceRef);
        if (it != networks.end() && !it->second.empty()) {
            AddOnce(names, it->second);
            return;
        }
        // A resource on no network of its own (those of the installed
        // projects) exchanges over the networks its bindings name, as on a
        // target.
    }
    // Links on A, B and A again give the two names A, B.
    for (const Tov_CBindingLink* link : bindings) AddOnce(names, link->network);
}

int32_t Tov_CBuild::_CollectGroupNetworks(std::vector<std::string>& names,
                                          Tov_CBindingError& error) {
    Tov_CBuildLock lock;
    // The simulator takes its networks from the links or from targetNetworks, so groups add none.
    if (m_bSimulator) return TOV_BINDING_OK;
    const Tov_CBindingTables& tables = _BindingTables();
    for (const Tov_CImportedGroup& imported : tables.importedGroups) {
        if (imported.resource != m_nResourceRef) continue;
        const Tov_CBindingTables* producer =
            _ProducerBindingTables(plat::text::ToUpperAscii(imported.projectPath));
        const Tov_CBindingResource* resource =
            producer ? producer->ResourceOfNumber(imported.resourceNumber) : nullptr;
        const Tov_CExportedGroup* exported =
            resource ? _FindExportedGroup(*producer, imported.groupId, resource->ref) : nullptr;
        // One message covers three causes: the producer project is not at hand, it has no resource
        // of that number, or that resource does not export the group.
        if (!exported) {
            error.T(6) = std::to_string(imported.groupId);
            error.T(3) = imported.projectPath;
            error.T(2) = std::to_string(m_nResourceNumber);
            return TOV_BINDING_GROUP_NOT_FOUND;
        }
        std::string name;
        // exported belongs to the producer, so its networkRef has to be resolved in the producer's
        // tables and not in this project's.
        if (!producer->NetworkName(exported->networkRef, name)) {
            error.T(6) = std::to_string(imported.groupId);
            error.T(1) = std::to_string(imported.resourceNumber);
            return TOV_BINDING_NETWORK_NOT_FOUND;
        }
        AddOnce(names, name);
    }
    // An exported group without variables does not bring its network in. If the network is built
    // for another reason, _AddExportedGroups reports the empty group.
    for (const Tov_CExportedGroup& exported : tables.exportedGroups) {
        if (exported.resource != m_nResourceRef || !_HasExportedVariables(tables, exported))
            continue;
        std::string name;
        if (!tables.NetworkName(exported.networkRef, name)) {
            error.T(6) = std::to_string(exported.groupId);
            error.T(1) = std::to_string(m_nResourceNumber);
            return TOV_BINDING_NETWORK_NOT_FOUND;
        }
        AddOnce(names, name);
    }
    return TOV_BINDING_OK;
}

// On the simulator the link's network is not compared, and each link given goes into the result in
// its old order.
void Tov_CBuild::_SelectNetworkBindings(const Tov_BindingLinks& bindings, const std::string& name,
                                        Tov_BindingLinks& result) {
    Tov_CBuildLock lock;
    for (const Tov_CBindingLink* link : bindings)
        if (m_bSimulator || link->network == name) result.push_back(link);
}

// Takes links of the whole project, including those between two other resources; _AddPartnerGroups
// sorts them out. The pointers lead into the binding tables, so the table's links must not change
// while the result is in use.
void Tov_CBuild::_SelectNetworkLinks(const std::string& name, Tov_BindingLinks& result) {
    Tov_CBuildLock lock;
    for (const Tov_CBindingLink& link : _BindingTables().links)
        if (m_bSimulator || link.network == name) result.push_back(&link);
}

// A driver that already carries the name is used again, and new groups are added to those it has.
// The compiler owns the driver; callers just borrow the pointer.
dbiCBindingDriver* Tov_CBuild::_NetworkGroup(const std::string& name) {
    for (const auto& driver : m_pBindingCompiler->Drivers())
        if (driver->m_strName == name) return driver.get();
    return m_pBindingCompiler->AddDriver(name);
}

// ---------------------------------------------------------------------------
// Groups

int32_t Tov_CBuild::_AddOwnVariables(dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                     const Tov_BindingLinks& networkBindings,
                                     Tov_CBindingError& error, int32_t networkType) {
    Tov_CBuildLock lock;
    // The group is made before any link is looked at, so a resource that sends nothing on this
    // network still has one, empty. T(3) was cleared by _CompileNetworks, so the group has no
    // name.
    dbiCBindingGroup* group = networkGroup->AddProducedGroup(error.T(3), 0, 0, 0);
    _AttachGroupParameters(group, networkType, m_nResourceRef);
    std::vector<int32_t> added;
    // A variable sent to several partners is stored once. If symbol 12 goes to resources 2 and 3,
    // the first link adds it and supplies its attributes, and the second link is passed over.
    for (const Tov_CBindingLink* link : networkBindings) {
        if (link->producerResource != m_nResourceRef) continue;
        if (std::find(added.begin(), added.end(), link->producerSymbol) != added.end()) continue;
        added.push_back(link->producerSymbol);
        if (dbiCBindingVariable* variable =
                _AddBindingVariable(link->producerSymbol, pouList, group))
            _SetBindingAttributes(variable, *link);
    }
    return TOV_BINDING_OK;
}

// Makes one consumed group per partner and puts the pairs of both directions into it. A failure
// returns at once and leaves the groups made so far in networkGroup.
int32_t Tov_CBuild::_AddPartnerGroups(dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                      const Tov_BindingLinks& networkBindings,
                                      const Tov_BindingLinks& links,
                                      const std::vector<Tov_CBindingErrorSymbol>& errorSymbols,
                                      Tov_CBindingError& error, int32_t networkType,
                                      int32_t groupId) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    for (int32_t partner : _PartnerResources(networkBindings)) {
        // Besides checking, this call leaves the name of the partner's error symbol in T(3), or an
        // empty text, and that becomes the name of the group. It has to run before
        // AddConsumedGroup.
        const int32_t code = _CheckPartnerErrorSymbol(errorSymbols, &error.T(3), partner);
        if (code != TOV_BINDING_OK) return code;
        const Tov_CBindingResource* resource = tables.Resource(partner);
        // A partner missing from the resource table gets the number 0.
        dbiCBindingGroupC* group = networkGroup->AddConsumedGroup(
            error.T(3), 0, 0, static_cast<int16_t>(resource ? resource->number : 0), groupId);
        _SetPartnerMemoryModel(group, partner);
        _AttachGroupParameters(group, networkType, partner);
        for (const Tov_CBindingLink* link : links) {
            // Each link is seen from this resource. With this resource as 1 and partner 2, the
            // link 2 to 1 is importing, 1 to 2 is exporting, and 3 to 1 is left for the group of
            // partner 3. If a resource is its own partner both are true and importing counts.
            const bool importing =
                link->consumerResource == m_nResourceRef && link->producerResource == partner;
            const bool exporting =
                link->producerResource == m_nResourceRef && link->consumerResource == partner;
            if (!importing && !exporting) continue;
            const int32_t added = _AddPartnerVariable(group, pouList, *link, importing, error);
            if (added != TOV_BINDING_OK) return added;
        }
    }
    return TOV_BINDING_OK;
}

// Takes the other end of each link, once, in order of first mention. It relies on this resource
// being at one end: for resource 1, the links 1 to 2, 3 to 1 and 2 to 1 give 2, 3.
std::vector<int32_t> Tov_CBuild::_PartnerResources(const Tov_BindingLinks& bindings) const {
    std::vector<int32_t> partners;
    for (const Tov_CBindingLink* link : bindings) {
        const int32_t partner = link->producerResource == m_nResourceRef ? link->consumerResource
                                                                         : link->producerResource;
        if (std::find(partners.begin(), partners.end(), partner) == partners.end())
            partners.push_back(partner);
    }
    return partners;
}

int32_t Tov_CBuild::_AddPartnerVariable(dbiCBindingGroupC* group, DDI_PouEntryList* pouList,
                                        const Tov_CBindingLink& link, bool importing,
                                        Tov_CBindingError& error) {
    const Tov_CBindingTables& tables = _BindingTables();
    const Tov_CBindingSymbol* sending = tables.Symbol(link.producerSymbol);
    const Tov_CBindingSymbol* receiving = tables.Symbol(link.consumerSymbol);
    // A link with an end that is not in the symbol table adds nothing and is not an error.
    if (!sending || !receiving) return TOV_BINDING_OK;
    Tov_CBindingVariableShape shape = _VariableShape(tables, *receiving, pouList);
    // Name, type and size come from the receiving symbol in both directions, but the array bounds
    // come from the symbol on this resource's side.
    const Tov_CBindingSymbol& boundsOf = importing ? *receiving : *sending;
    if (boundsOf.hasDimensions) {
        _GetDimensionBounds(shape.low, shape.high, boundsOf.ref);
        shape.structured = true;
    }
    dbiCBindingVariableC* variable = group->AddConsumedVariable(
        receiving->name, receiving->ref, shape.typeText, receiving->scope, shape.pouName,
        static_cast<uint8_t>(receiving->further), importing ? 1 : 0, shape.size, shape.low,
        shape.high);
    _SetBindingAttributes(variable, link);
    // Default values matter to the receiver alone, so the sending side is finished here.
    if (!importing) return TOV_BINDING_OK;
    const Tov_CBindingResource* producer = tables.Resource(link.producerResource);
    const Tov_CBindingResource* consumer = tables.Resource(link.consumerResource);
    // These texts have to be set before the default is tried, since a refusal returns straight
    // away and its message is built from them.
    error.T(1) = producer ? producer->name : std::string();
    error.T(2) = consumer ? consumer->name : std::string();
    error.T(5) = receiving->name;
    const int refused = variable->SetDefaultValue(link.lastValue ? 1 : 0, link.defaultValue);
    // The refusal goes back unchanged as the binding code, whereas _AddImportedVariable translates
    // it into codes of its own.
    if (refused != DBI_OK) return refused;
    // A default given for an array or structure is dropped with a warning, and the pair itself
    // stays in the group. The code and T(4) are set on a copy to leave the caller's error as it
    // was.
    if (shape.structured && variable->m_bUseDefault && !link.defaultValue.empty()) {
        variable->m_bUseDefault = false;
        Tov_CBindingError warning = error;
        warning.code = TOV_BINDING_DEFAULT_IGNORED;
        warning.T(4) = receiving->name;
        _ReportBindingError(warning);
        ++m_nResWarnings;
    }
    return TOV_BINDING_OK;
}

// Describes a symbol the way the binding compiler wants it. The type text is read through
// _GetTypeText from this project's tables, so tables and symbol must be this project's too, not a
// producer's.
Tov_CBindingVariableShape Tov_CBuild::_VariableShape(const Tov_CBindingTables& tables,
                                                     const Tov_CBindingSymbol& symbol,
                                                     DDI_PouEntryList* pouList) {
    Tov_CBindingVariableShape shape;
    if (symbol.scope != TOV_SCOPE_GLOBAL) {
        // The name in the build's list of POUs has priority, and the tables help out when the list
        // is absent or lacks the POU. A global symbol keeps an empty POU name.
        shape.pouName = _PouNameOf(pouList, symbol.pou);
        if (shape.pouName.empty()) shape.pouName = tables.PouName(symbol.pou);
        m_pBindingCompiler->AddUniqueName(shape.pouName);
    }
    // The same addition for strings as BoundSize makes for the producer's symbol; imported
    // variables are compared on both results.
    shape.size = symbol.typeCode == TOV_TYPE_STRING ? symbol.size + 3 : symbol.size;
    // Arrays of an elementary type are not caught here; callers that handle default values set the
    // flag when the symbol has dimensions.
    shape.structured = symbol.typeCode != TOV_TYPE_STRING && !tables.IsElementary(symbol.typeCode);
    _GetTypeText(symbol.typeCode, symbol.typeRef, &shape.typeText);
    return shape;
}

// Makes the groups this resource sends in two rounds: one per configuration that receives
// something through links, then one per exported group of this network. Failures return at once.
int32_t Tov_CBuild::_AddExportedGroups(dbiCBindingDriver* networkGroup, DDI_PouEntryList* pouList,
                                       const Tov_BindingLinks& networkBindings,
                                       Tov_CBindingError& error, int32_t networkType) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    bool made = false;
    for (int32_t configuration : tables.configurations) {
        // Configuration numbers serve as group ids, and a negative one would have the top bit set
        // that marks exported groups.
        if (configuration < 0) return TOV_BINDING_BAD_CONFIGURATION;
        // The symbols are collected before the group is made, so a configuration that receives
        // nothing gets no group. A symbol read by two resources of one configuration is listed
        // once.
        std::vector<int32_t> symbols;
        for (const Tov_CBindingLink* link : networkBindings) {
            const Tov_CBindingResource* consumer = tables.Resource(link->consumerResource);
            if (link->producerResource != m_nResourceRef || !consumer ||
                consumer->configuration != configuration)
                continue;
            if (std::find(symbols.begin(), symbols.end(), link->producerSymbol) != symbols.end())
                continue;
            symbols.push_back(link->producerSymbol);
        }
        if (symbols.empty()) continue;
        dbiCBindingGroup* group = networkGroup->AddProducedGroup(error.T(3), 0, 0, configuration);
        made = true;
        _AttachGroupParameters(group, networkType, m_nResourceRef);
        for (int32_t symbol : symbols) {
            dbiCBindingVariable* variable = _AddBindingVariable(symbol, pouList, group);
            if (!variable) continue;
            // The attributes come from the first link of this network that sends the symbol; the
            // break keeps later links from adding theirs as well.
            for (const Tov_CBindingLink* link : networkBindings)
                if (link->producerSymbol == symbol) {
                    _SetBindingAttributes(variable, *link);
                    break;
                }
        }
    }
    for (const Tov_CExportedGroup& exported : tables.exportedGroups) {
        std::string network;
        if (!tables.NetworkName(exported.networkRef, network)) {
            error.T(6) = std::to_string(exported.groupId);
            error.T(1) = std::to_string(m_nResourceNumber);
            return TOV_BINDING_NETWORK_NOT_FOUND;
        }
        if (network != networkGroup->m_strName || exported.resource != m_nResourceRef) continue;
        // Reached for groups of this resource on this network. An export without variables is an
        // error here, although _CollectGroupNetworks passes over it.
        if (!_HasExportedVariables(tables, exported)) {
            error.T(6) = std::to_string(exported.groupId);
            error.T(1) = m_strResourceName;
            return TOV_BINDING_EXPORT_EMPTY;
        }
        const int refused =
            _BindingExportRefused(tables, exported, error.T(4), error.T(6), error.T(1));
        // Negative means the check could not be made, positive that it refused the group; the two
        // have different messages.
        if (refused < 0) return TOV_BINDING_CHECK_MISSING;
        if (refused) return TOV_BINDING_EXPORT_REFUSED;
        // The bit keeps the two kinds of id apart: configuration 5 has the id 5 and exported group
        // 5 has 0x80000005.
        dbiCBindingGroup* group = networkGroup->AddProducedGroup(
            "", 0, 0,
            static_cast<int32_t>(static_cast<uint32_t>(exported.groupId) | kExportedGroupBit));
        made = true;
        _AttachGroupParameters(group, networkType, m_nResourceRef);
        for (const Tov_CExportedVariable& v : tables.exportedVariables)
            if (v.group == exported.ref)
                if (dbiCBindingVariable* variable = _AddBindingVariable(v.symbol, pouList, group))
                    _SetExportAttributes(variable, v);
    }
    // A network on which the resource just receives still gets a produced group, empty and with
    // the id 0, like the one _AddOwnVariables makes in the legacy form.
    if (!made) {
        dbiCBindingGroup* group = networkGroup->AddProducedGroup("", 0, 0, 0);
        _AttachGroupParameters(group, networkType, m_nResourceRef);
    }
    return TOV_BINDING_OK;
}

bool Tov_CBuild::_HasExportedVariables(const Tov_CBindingTables& tables,
                                       const Tov_CExportedGroup& group) {
    return std::any_of(tables.exportedVariables.begin(), tables.exportedVariables.end(),
                       [&](const Tov_CExportedVariable& v) { return v.group == group.ref; });
}

// The group number alone is not enough, as two resources may use the same one, so the resource ref
// has to match too. The result points into tables and is null when nothing matches.
const Tov_CExportedGroup* Tov_CBuild::_FindExportedGroup(const Tov_CBindingTables& tables,
                                                         int32_t groupId, int32_t resource) {
    for (const Tov_CExportedGroup& g : tables.exportedGroups)
        if (g.groupId == groupId && g.resource == resource) return &g;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Variables, attributes, parameters

dbiCBindingVariable* Tov_CBuild::_AddBindingVariable(int32_t symbolRef, DDI_PouEntryList* pouList,
                                                     dbiCBindingGroup* group) {
    Tov_CBuildLock lock;
    const Tov_CBindingTables& tables = _BindingTables();
    const Tov_CBindingSymbol* symbol = tables.Symbol(symbolRef);
    // Callers test for null and go on with the next variable, so an unknown symbol is left out
    // without a message.
    if (!symbol) return nullptr;
    Tov_CBindingVariableShape shape = _VariableShape(tables, *symbol, pouList);
    if (symbol->hasDimensions) _GetDimensionBounds(shape.low, shape.high, symbol->ref);
    return group->AddProducedVariable(symbol->name, symbol->ref, shape.typeText, symbol->scope,
                                      shape.pouName, static_cast<uint8_t>(symbol->further),
                                      shape.size, shape.low, shape.high);
}

// Serves sent and received variables alike. The parameters belong to the data link, so two links
// of one symbol may carry different ones.
void Tov_CBuild::_SetBindingAttributes(dbiCBindingVariable* variable,
                                       const Tov_CBindingLink& link) {
    Tov_CBuildLock lock;
    for (const Tov_CBindingParameter& p : _BindingTables().LinkParameters(link.dataLink))
        variable->AddOemItem(p.format, p.value, p.name);
}

// The counterpart for exported variables, whose parameters are keyed by the export's own ref
// instead of a data link.
void Tov_CBuild::_SetExportAttributes(dbiCBindingVariable* variable,
                                      const Tov_CExportedVariable& exported) {
    Tov_CBuildLock lock;
    for (const Tov_CBindingParameter& p : _BindingTables().ExportParameters(exported.ref))
        variable->AddOemItem(p.format, p.value, p.name);
}

void Tov_CBuild::_AttachGroupParameters(dbiCBindingGroup* group, int32_t networkType,
                                        int32_t resource) {
    Tov_CBuildLock lock;
    // A refused parameter costs one warning each and does not stop the others or fail the group.
    for (const Tov_CBindingParameter& p : _BindingTables().GroupParameters(networkType, resource))
        if (!group->AddOemItem(p.number, p.format, p.value, p.name)) {
            _ReportMessage(kMsgParameterRefused);
            ++m_nResWarnings;
        }
}

// The first entry for the partner decides. The symbol must be a global DINT, and its name is
// stored before these tests so that the message of a refusal can show it. No entry, or an entry
// whose symbol is unknown, gives an empty name and no error.
int32_t Tov_CBuild::_CheckPartnerErrorSymbol(
    const std::vector<Tov_CBindingErrorSymbol>& errorSymbols, std::string* name, int32_t partner) {
    Tov_CBuildLock lock;
    for (const Tov_CBindingErrorSymbol& e : errorSymbols) {
        if (e.partnerResource != partner) continue;
        const Tov_CBindingSymbol* symbol = _BindingTables().Symbol(e.symbol);
        if (!symbol) break;
        *name = symbol->name;
        if (symbol->typeCode != TOV_TYPE_DINT) return TOV_BINDING_ERROR_NOT_DINT;
        if (symbol->scope != TOV_SCOPE_GLOBAL) return TOV_BINDING_ERROR_NOT_GLOBAL;
        return TOV_BINDING_OK;
    }
    // The text is shared by all partners of a network. Without this, a partner that has no error
    // symbol would get its group under the name of the previous partner's symbol.
    name->clear();
    return TOV_BINDING_OK;
}

void Tov_CBuild::_GetTypeText(int32_t typeCode, int32_t typeRef, std::string* text) {
    Tov_CBuildLock lock;
    *text = _BindingTables().TypeText(typeCode, typeRef);
}

void Tov_CBuild::_GetDimensionBounds(std::vector<int32_t>& low, std::vector<int32_t>& high,
                                     int32_t symbolRef) {
    Tov_CBuildLock lock;
    for (const auto& [l, h] : _BindingTables().Dimensions(symbolRef)) {
        low.push_back(l);
        high.push_back(h);
    }
}

// An empty result means not found, also for a missing list, and _VariableShape then falls back to
// the tables.
std::string Tov_CBuild::_PouNameOf(DDI_PouEntryList* pouList, int32_t pou) const {
    if (!pouList) return {};
    for (const auto& entry : *pouList)
        if (entry && entry->m_lRefPou == pou) return entry->m_strName;
    return {};
}

// ---------------------------------------------------------------------------
// What the steps read

const Tov_CBindingTables& Tov_CBuild::_BindingTables() {
    // The tables are read from the database at first use and kept. The links and symbols handed
    // around in the step point into them, so m_pBindingTables must not be replaced while a step
    // runs.
    if (!m_pBindingTables) {
        m_pBindingTables = std::make_shared<Tov_CBindingTables>();
        Tov_LoadBindingTables(m_Db, *m_pBindingTables);
    }
    return *m_pBindingTables;
}

// Expects the path already in upper case, as both callers pass it; any other spelling would miss
// the maps. The map owns the tables and the caller borrows them.
const Tov_CBindingTables* Tov_CBuild::_ProducerBindingTables(const std::string& upperPath) {
    auto tables = m_mapProducerTables.find(upperPath);
    if (tables != m_mapProducerTables.end()) return tables->second.get();
    auto db = m_mapProducerDb.find(upperPath);
    // Nothing is stored for a project without a database, so a later call looks again.
    if (db == m_mapProducerDb.end() || !db->second) return nullptr;
    auto loaded = std::make_shared<Tov_CBindingTables>();
    Tov_LoadBindingTables(*db->second, *loaded);
    // A producer project's bindings are checked where it is built.
    loaded->check = nullptr;
    m_mapProducerTables[upperPath] = loaded;
    return loaded.get();
}

// Returns true when the partner's target differs from the one being built, and fills model in that
// case alone. False covers an equal target as well as one that cannot be determined.
bool Tov_CBuild::_PartnerMemoryModel(const Tov_CBindingTables& tables, int32_t partnerResource,
                                     DDM_CMemoryModel& model) {
    if (!m_pCurrentCode || !tables.source) return false;
    // Targets are compared by name: the partner may be of another project.
    const std::unique_ptr<DDI_CTargetEntry> entry =
        tables.source->GetTargetEntryOfResource(partnerResource);
    if (!entry || entry->m_strName == m_pCurrentCode->m_strName) return false;
    _TargetModel(*entry, model);
    return true;
}
