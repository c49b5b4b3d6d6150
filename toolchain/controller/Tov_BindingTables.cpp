/*
 * Answers look-ups over the binding data of one project and fills that data from the compiler
 * database interface. The map look-ups turn a missing key into null, an empty string or an empty
 * list and never add an entry. Loading reads the architecture first, then the links, then the
 * groups, and collects the variables they name along the way. The filled tables keep a pointer to
 * the interface and a check callback bound to it, so the interface must outlive any use of either.
 */
#include "toolchain/controller/Tov_BindingTables.h"

#include <algorithm>
#include <array>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// Indexed by type code minus 1, so the order must follow TOV_TYPE_BOOL to TOV_TYPE_STRING: code 3
// reads entry 2, DINT.
constexpr std::array<const char*, 6> kElementaryNames = {"BOOL", "SINT", "DINT",
                                                         "REAL", "TIME", "STRING"};

// The pointer leads into the map itself and holds until that entry is erased or the map goes away.
template <class Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const Tov_CBindingSymbol* Tov_CBindingTables::Symbol(int32_t ref) const {
    return Find(symbols, ref);
}

const Tov_CBindingResource* Tov_CBindingTables::Resource(int32_t ref) const {
    return Find(resources, ref);
}

const Tov_CBindingResource* Tov_CBindingTables::ResourceOfNumber(int32_t number) const {
    // The map is keyed by reference, so a number needs a walk over all resources. If two share a
    // number, the one with the lowest reference is returned.
    for (const auto& [ref, resource] : resources)
        if (resource.number == number) return &resource;
    return nullptr;
}

std::string Tov_CBindingTables::PouName(int32_t pou) const {
    const std::string* name = Find(pous, pou);
    return name ? *name : std::string();
}

// Codes 1 to 6 are known without any loading. Further ones count only after AddSymbol has entered
// them in elementaryTypes.
bool Tov_CBindingTables::IsElementary(int32_t typeCode) const {
    return (typeCode >= TOV_TYPE_BOOL && typeCode <= TOV_TYPE_STRING) ||
           elementaryTypes.count(typeCode) != 0;
}

std::string Tov_CBindingTables::TypeText(int32_t typeCode, int32_t typeRef) const {
    if (typeCode >= TOV_TYPE_BOOL && typeCode <= TOV_TYPE_STRING)
        return kElementaryNames[static_cast<size_t>(typeCode - 1)];
    // A nonzero typeRef wins over typeCode. With typeRef 0 the code itself is the key, since a
    // user type's code is its reference.
    const std::string* name = Find(userTypes, typeRef ? typeRef : typeCode);
    return name ? *name : std::string();
}

std::vector<std::pair<int32_t, int32_t>> Tov_CBindingTables::Dimensions(int32_t symbol) const {
    const auto* bounds = Find(dimensions, symbol);
    return bounds ? *bounds : std::vector<std::pair<int32_t, int32_t>>();
}

// Returns 0 for an unknown name, so 0 cannot serve as a network reference. The comparison is
// exact, including case.
int32_t Tov_CBindingTables::NetworkRef(const std::string& name) const {
    for (const auto& [ref, networkName] : networks)
        if (networkName == name) return ref;
    return 0;
}

bool Tov_CBindingTables::NetworkName(int32_t networkRef, std::string& out) const {
    const std::string* name = Find(networks, networkRef);
    // out is written in both cases, so an unknown network clears what the caller had there. Only
    // the return value tells it from a network whose name is empty.
    out = name ? *name : std::string();
    return name != nullptr;
}

std::vector<Tov_CBindingErrorSymbol> Tov_CBindingTables::ErrorSymbols(int32_t resource) const {
    const auto* list = Find(errorSymbolsByResource, resource);
    return list ? *list : std::vector<Tov_CBindingErrorSymbol>();
}

// The pointers lead into the links vector, so adding or removing links can leave them dangling. A
// link with both ends in the resource is listed once.
std::vector<const Tov_CBindingLink*> Tov_CBindingTables::LinksOfResource(int32_t resource) const {
    std::vector<const Tov_CBindingLink*> out;
    for (const Tov_CBindingLink& link : links)
        if (link.producerResource == resource || link.consumerResource == resource)
            out.push_back(&link);
    return out;
}

std::vector<Tov_CBindingParameter> Tov_CBindingTables::GroupParameters(int32_t networkRef,
                                                                       int32_t resource) const {
    // The key is network first, then resource. Swapped, the two integers would still compile but
    // find the wrong entry or none.
    const auto* list = Find(groupParameters, std::make_pair(networkRef, resource));
    return list ? *list : std::vector<Tov_CBindingParameter>();
}

std::vector<Tov_CBindingParameter> Tov_CBindingTables::LinkParameters(int32_t dataLink) const {
    const auto* list = Find(linkParameters, dataLink);
    return list ? *list : std::vector<Tov_CBindingParameter>();
}

std::vector<Tov_CBindingParameter> Tov_CBindingTables::ExportParameters(
    int32_t exportedVariable) const {
    const auto* list = Find(exportParameters, exportedVariable);
    return list ? *list : std::vector<Tov_CBindingParameter>();
}

// ---------------------------------------------------------------------------
// Loading from the compiler database interface

namespace {

// Lives only for the one Run call in Tov_LoadBindingTables, so nothing left in the tables may
// refer to the loader itself.
class Loader {
public:
    Loader(DDI_CDbInterface& db, Tov_CBindingTables& tables) : m_db(db), m_t(tables) {}

    void Run() {
        // Must come before LoadLinks, which takes each link's network name from the networks read
        // here; in the other order the names would stay empty.
        LoadArchitecture();
        LoadLinks();
        LoadGroups();
        m_t.source = &m_db;
        // Captures the interface by reference instead of this, because the loader is gone by the
        // time the callback is used.
        m_t.check = [&db = m_db](int32_t resource, Tov_CBindingCheckTexts& texts) {
            return Check(db, resource, texts);
        };
    }

private:
    void AddSymbol(int32_t ref) {
        // Links, groups and error variables can name the same variable. Returning on a known one
        // also keeps its dimension bounds from being appended a second time.
        if (ref == 0 || m_t.symbols.count(ref)) return;
        const Ruk_CTSymbols* row = m_db.LookupSymbolRecord(ref);
        // An unknown reference leaves no entry, so Symbol later returns null for it and callers
        // must expect that.
        if (!row) return;
        Tov_CBindingSymbol& s = m_t.symbols[ref];
        s.name = row->m_Name;
        s.ref = row->m_RefSymbols;
        s.scope = row->m_RefScope;
        // The field is taken as a POU only for a local variable; for any other scope pou stays 0
        // and no POU name is fetched.
        s.pou = row->m_RefScope == TOV_SCOPE_LOCAL ? row->m_RefResourcePOU : 0;
        s.typeCode = row->m_RefDefType;
        s.typeRef = row->m_RefDefType;
        s.size = row->m_StringSize;
        s.hasDimensions = row->m_HasDimension != 0;
        s.further = row->m_RefAttribute;
        s.varInstance = row->m_RefVarInstance;
        s.direction = row->m_RefDirection;
        // The index expression creates the entry that is handed to GetPouName, so each POU is
        // asked for once even if its name stays empty.
        if (s.pou && !m_t.pous.count(s.pou)) m_db.GetPouName(s.pou, m_t.pous[s.pou]);
        // A further elementary type gets its name in userTypes and also enters elementaryTypes.
        // IsElementary then accepts it, while TypeText still finds its name by reference.
        if (!m_t.IsElementary(s.typeCode) && !m_t.userTypes.count(s.typeCode)) {
            m_db.GetTypeName(s.typeCode, 0, m_t.userTypes[s.typeCode]);
            if (m_db.IsElementaryTypeRef(s.typeCode)) m_t.elementaryTypes.insert(s.typeCode);
        }
        if (const Ruk_CObList* rows = m_db.GetSymbolDimensions(ref)) {
            std::vector<const Ruk_CTDimension*> ordered;
            for (const auto* d : rows->OfType<Ruk_CTDimension>()) ordered.push_back(d);
            // Bounds are stored by m_Order, not in list order: rows with order 2 (0 to 4) and
            // order 1 (1 to 10) end up as 1 to 10, then 0 to 4. Rows of equal order keep their
            // list order.
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const auto* a, const auto* b) { return a->m_Order < b->m_Order; });
            for (const auto* d : ordered) m_t.dimensions[ref].emplace_back(d->m_Start, d->m_End);
        }
    }

    // Gives -1 for a symbol without a record, which keeps it apart from the 0 that marks an unset
    // reference elsewhere in the tables.
    int32_t ResourceOf(int32_t symbol) {
        const Ruk_CTSymbols* row = m_db.LookupSymbolRecord(symbol);
        return row ? m_db._GetResourceRef(*row) : -1;
    }

    // Joins values to their definitions by comparing keys in a nested loop. The result follows the
    // order of the definitions: definitions 7 and 9 with values for 9 and 7 give 7, then 9. A
    // definition without a value is left out, one with two values appears twice, and a null list
    // on either side gives an empty result.
    template <class Definition, class Value, class Key>
    static std::vector<Tov_CBindingParameter> Pair(const Ruk_CObList* definitions,
                                                   const Ruk_CObList* values, Key valueKey,
                                                   int32_t Definition::*definitionKey) {
        std::vector<Tov_CBindingParameter> out;
        if (!definitions || !values) return out;
        for (const auto* d : definitions->OfType<Definition>())
            for (const auto* v : values->OfType<Value>())
                if (valueKey(*v) == d->*definitionKey)
                    out.push_back({d->m_Number, d->m_RefFormat, d->m_Name, v->m_Value});
        return out;
    }

    void LoadArchitecture() {
        // Collects the target of each configuration before the resources are read, because a
        // resource row names only its configuration.
        std::map<int32_t, int32_t> targets;
        for (const auto* c : m_db.GetConfigurationList().OfType<Ruk_CTConfiguration>()) {
            m_t.configurations.push_back(c->m_RefConfiguration);
            targets[c->m_RefConfiguration] = c->m_RefTarget;
        }
        for (const auto* n : m_db.GetNetworkList().OfType<Ruk_CTNetwork>())
            m_t.networks[n->m_RefNet] = n->m_Name;
        for (const auto* r : m_db.GetResourceList().OfType<Ruk_CTResource>()) {
            Tov_CBindingResource& resource = m_t.resources[r->m_RefResource];
            // Filled by position, so the order must match the members of Tov_CBindingResource. A
            // configuration that is not in the list gives target 0.
            resource = {r->m_RefResource, r->m_Name, r->m_ResourceNb, r->m_RefConfiguration,
                        targets[r->m_RefConfiguration]};
            if (const Ruk_CObList* errors = m_db.GetBindingErrorSymbols(r->m_RefResource))
                for (const auto* e : errors->OfType<Ruk_CBindingErrorSymbols>()) {
                    m_t.errorSymbolsByResource[r->m_RefResource].push_back(
                        {e->m_RefSymbols, e->m_RefProdResource, e->m_RefImportedBindingGroup});
                    AddSymbol(e->m_RefSymbols);
                }
            int32_t network = 0;
            std::string name;
            m_db.GetResourceNetwork(r->m_RefResource, network, name);
            // Only the name is kept; the network reference fetched with it is dropped.
            m_t.targetNetworks[r->m_RefResource] = name;
            // Each resource gets an entry for each network, even an empty one: 2 networks and 3
            // resources make 6 entries. The networks must therefore be complete before the
            // resource loop starts.
            for (const auto& [ref, networkName] : m_t.networks)
                m_t.groupParameters[{ref, r->m_RefResource}] =
                    Pair<Ruk_CTResNetParameters, Ruk_CTInstanceOfResNetPara>(
                        m_db.GetResNetParameters(ref),
                        m_db.GetResNetParaInstances(r->m_RefResource),
                        [](const Ruk_CTInstanceOfResNetPara& v) { return v.m_RefResNetPara; },
                        &Ruk_CTResNetParameters::m_RefResNetPara);
        }
    }

    void LoadLinks() {
        for (const auto* row : m_db.GetExchangeRows().OfType<DDI_ExchangeRow>()) {
            Tov_CBindingLink link;
            link.dataLink = row->m_RefDataLink;
            link.networkRef = row->m_ExchangeDataRefNet;
            m_t.NetworkName(link.networkRef, link.network);
            link.producerSymbol = row->m_RefSymbolSrc;
            link.consumerSymbol = row->m_RefSymbolDest;
            link.producerResource = ResourceOf(row->m_RefSymbolSrc);
            link.consumerResource = ResourceOf(row->m_RefSymbolDest);
            link.lastValue = row->m_LastValue != 0;
            link.defaultValue = row->m_DefaultValue;
            AddSymbol(link.producerSymbol);
            AddSymbol(link.consumerSymbol);
            // The definitions belong to the network and the values to the single link, so both
            // references are needed. Links over one network share definitions but keep their own
            // values.
            m_t.linkParameters[link.dataLink] =
                Pair<Ruk_CTVarNetParameters, Ruk_CTInstanceOfVarNetPara>(
                    m_db.GetVarNetParameters(link.networkRef),
                    m_db.GetExchangeNetParaInstances(link.dataLink),
                    [](const Ruk_CTInstanceOfVarNetPara& v) { return v.m_RefVarNetPara; },
                    &Ruk_CTVarNetParameters::m_RefVarNetPara);
            // Comes last because the move empties the link's strings into the vector.
            m_t.links.push_back(std::move(link));
        }
    }

    void LoadGroups() {
        // A variable row names only its exported group, while parameter definitions are fetched by
        // network. This map bridges the two, so the groups have to be read before the variables.
        std::map<int32_t, int32_t> groupNetworks;
        for (const auto* g :
             m_db.GetExportedBindingGroups().OfType<Ruk_CTExportedBindingGroups>()) {
            m_t.exportedGroups.push_back(
                {g->m_GroupID, g->m_RefExportedBindingGroup, g->m_RefResource, g->m_RefNet});
            groupNetworks[g->m_RefExportedBindingGroup] = g->m_RefNet;
        }
        for (const auto* v : m_db.GetExportedBindingVars().OfType<Ruk_CTExportedBindingVars>()) {
            m_t.exportedVariables.push_back(
                {v->m_RefExportedBindingGroup, v->m_RefSymbol, v->m_RefExportedBindingVar});
            AddSymbol(v->m_RefSymbol);
            Ruk_CObList values;
            // Keeps the instances of this variable and finds the definition of each. The
            // parameters follow the order of the instances here, whereas Pair follows the
            // definitions.
            for (const auto* p :
                 m_db.GetExportedVarNetParaInstances().OfType<Ruk_CTInstanceOfExportedVarNetPara>())
                if (p->m_RefExportedBindingVar == v->m_RefExportedBindingVar)
                    if (const Ruk_CObList* definitions =
                            m_db.GetVarNetParameters(groupNetworks[v->m_RefExportedBindingGroup]))
                        for (const auto* d : definitions->OfType<Ruk_CTVarNetParameters>())
                            if (d->m_RefVarNetPara == p->m_RefVarNetPara)
                                m_t.exportParameters[v->m_RefExportedBindingVar].push_back(
                                    {d->m_Number, d->m_RefFormat, d->m_Name, p->m_Value});
        }
        for (const auto* g : m_db.GetImportedBindingGroups().OfType<Ruk_CTImportedBindingGroups>())
            m_t.importedGroups.push_back({g->m_GroupId, g->m_ProjectRelPath,
                                          g->m_RefImportedBindingGroup, g->m_ResourceNumber,
                                          g->m_RefResource});
        for (const auto* v : m_db.GetImportedBindingVars().OfType<Ruk_CTImportedBindingVars>()) {
            m_t.importedVariables.push_back({v->m_RefImportedBindingGroup, v->m_RefSymbolVarTo,
                                             v->m_SymbolFrom, v->m_LastValue != 0,
                                             v->m_DefaultValue});
            // Only the consumer variable has a symbol reference to load; the producer variable is
            // known by name alone.
            AddSymbol(v->m_RefSymbolVarTo);
        }
    }

    static int32_t Check(DDI_CDbInterface& db, int32_t resource, Tov_CBindingCheckTexts& texts) {
        const Ruk_CTResource* row = db.FindResource(resource);
        const Ruk_CTConfiguration* configuration =
            row ? db.FindConfiguration(row->m_RefConfiguration) : nullptr;
        // A resource without a record or configuration gives 0, the same code as a check without
        // findings, and leaves texts as they were.
        if (!configuration) return 0;
        DDI_ExchangeRows exchanges, accepted;
        DDI_CExchangeNames names;
        // The two exchange lists are needed for the call only and are dropped on return; the code
        // and the five names are what the caller gets.
        const int32_t code =
            db.CheckResourceExchanges(exchanges, resource, accepted, names, *configuration);
        texts = {names.m_strProducerResource, names.m_strConsumerResource, names.m_strNetwork,
                 names.m_strProducerVariable, names.m_strConsumerVariable};
        return code;
    }

    DDI_CDbInterface& m_db;
    Tov_CBindingTables& m_t;
};

}  // namespace

// Expects empty tables: links, groups and configurations are appended, so loading twice into the
// same object would list them twice.
void Tov_LoadBindingTables(DDI_CDbInterface& db, Tov_CBindingTables& tables) {
    Loader(db, tables).Run();
}
