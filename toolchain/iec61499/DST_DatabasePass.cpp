/*
 * Brings the database into step with the programs generated from the IEC 61499 networks, then
 * derives the data links between them. Run takes the networks one after another through types,
 * instances, POU rows and connections, gathering connections and stale symbols of the whole build
 * in members. The producer check, the links and the exchange data follow after that loop, because
 * they work on the complete list. WriteLostShares is a separate, later step that relies on the POU
 * rows Run has loaded.
 */
#include "toolchain/iec61499/DST_DatabasePass.h"

#include <algorithm>
#include <set>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_Links.h"
#include "toolchain/iec61499/DST_Project.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// Both numbers must agree: the same type number under another library is another type.
bool SameType(const DST_CVariable& a, const DST_CVariable& b) {
    return a.m_lRefType == b.m_lRefType && a.m_lRefLibrary == b.m_lRefLibrary;
}

// Gives the first match, or null. A search for -1 can match a variable that itself holds -1, which
// is why the callers also test the pin for -1.
DST_CVariable* VariableAtPin(const std::vector<DST_CVariable*>& variables, int32_t pin) {
    auto it = std::find_if(variables.begin(), variables.end(), [&](const DST_CVariable* v) { return v->m_lPin == pin; });
    return it == variables.end() ? nullptr : *it;
}

// The input parameter at a pin: inputs counted in order until the first
// output.
const DST_CParameter* InputAt(const DST_CFBType& type, int32_t pin) {
    // With directions 1, 2, 5, 3, 1, pin 0 gives the first parameter and pin 1 the third; pin 2
    // gives null, because the 3 ends the walk before the last one. A negative pin matches nothing.
    int32_t position = 0;
    for (const DST_CParameter& parameter : type.m_parameters) {
        if (parameter.m_lDirection == 3 || parameter.m_lDirection == 6) break;
        if (parameter.m_lDirection != 1 && parameter.m_lDirection != 5) continue;
        if (position++ == pin) return &parameter;
    }
    return nullptr;
}

}  // namespace

bool DST_CDatabasePass::AddConnection(DST_CVariable* producer, DST_CVariable* consumer) {
    // Names hold no NUL: the four parts are told apart.
    std::string key = producer->m_strSymbolName;
    // Without the separator, the names AB and C would give the same key as A and BC. The producer
    // comes first, so a link from A to B and one from B to A stay distinct.
    for (const std::string* part : {&consumer->m_strSymbolName, &producer->m_pOwner->m_strFullName,
                                    &consumer->m_pOwner->m_strFullName})
        key.append(1, '\0').append(*part);
    if (!m_connectionKeys.insert(std::move(key)).second) return false;
    // The list borrows the variables, so whatever owns them must outlive it.
    m_connections.push_back({producer, consumer, 0, 0});
    return true;
}

// Walks each instance from its inputs and again from its outputs, so one wire can turn up twice;
// AddConnection keeps it once. The first error ends the walk and leaves the connections added so
// far in the list.
int32_t DST_CDatabasePass::CollectConnections(DST_CDiagram1499& network, DST_CError& reporter) {
    auto typesDiffer = [&](DST_CFBInstance& instance, DST_CVariable& own, DST_CElement& other, DST_CVariable& far,
                           DST_CResource& producing) {
        // The report goes through the resource that holds the output, not through the step's
        // reporter. Both calls pass that resource, whichever end of the wire they started from.
        producing.m_reporter.m_strText = network.m_strPath;
        producing.m_reporter.TraceAndShowError(dst_msg::TYPES_DIFFER, {instance.m_strName, own.m_strSymbolName,
                                                                        other.m_strName, far.m_strSymbolName});
        return dst_msg::TYPES_DIFFER;
    };
    for (auto& resource : network.m_resources) {
        for (DST_CFBInstance* instance : resource->m_instances) {
            for (DST_CVariable* consumer : instance->m_inputVariables) {
                // An input that is not new is passed over before its type is compared. The loop
                // over the outputs below compares types first and looks at the flags afterwards.
                if (!consumer->m_bNewSymbol) continue;
                for (const DST_CPinRef& end : consumer->m_farEnds) {
                    auto* source = dynamic_cast<DST_CFBInstance*>(end.m_pElement);
                    DST_CVariable* producer = source ? VariableAtPin(source->m_outputVariables, end.m_lPin) : nullptr;
                    if (!producer || end.m_lPin == -1) continue;
                    if (!SameType(*producer, *consumer))
                        return typesDiffer(*instance, *consumer, *source, *producer, *producer->m_pOwner);
                    if (producer->m_bNewSymbol) AddConnection(producer, consumer);
                }
            }
            for (const DST_CPinRef& constant : instance->m_constants) {
                // A constant is checked only if the instance has a type and the pin leads to an
                // input parameter; otherwise it is passed over without a report.
                const DST_CParameter* parameter = instance->m_pType ? InputAt(*instance->m_pType, constant.m_lPin) : nullptr;
                if (!parameter) continue;
                std::string typeName;
                m_ddi.GetTypeName(parameter->m_lType, 0, typeName);
                if (DST_IsLiteralOfType(constant.m_strConstant, parameter->m_lType, typeName)) continue;
                reporter.TraceAndShowError(dst_msg::BAD_CONSTANT, {constant.m_strConstant, parameter->m_strName + " (" +
                                                                                              instance->m_strName + ")"});
                return dst_msg::BAD_CONSTANT;
            }
            for (DST_CVariable* producer : instance->m_outputVariables) {
                for (const DST_CPinRef& end : producer->m_farEnds) {
                    auto* destination = dynamic_cast<DST_CFBInstance*>(end.m_pElement);
                    DST_CVariable* consumer =
                        destination ? VariableAtPin(destination->m_inputVariables, end.m_lPin) : nullptr;
                    if (!consumer || end.m_lPin == -1) continue;
                    if (!SameType(*producer, *consumer))
                        return typesDiffer(*instance, *producer, *destination, *consumer, *resource);
                    if (producer->m_bNewSymbol && consumer->m_bNewSymbol) AddConnection(producer, consumer);
                }
            }
        }
    }
    return 0;
}

int32_t DST_CDatabasePass::Run(DST_CProject1499& project, DST_CError& reporter) {
    for (DST_CDiagram1499* network : project.m_processed)
        for (auto& resource : network->m_resources) DST_ResolveResource(m_ddi, *resource);
    m_pous.Load(m_ddi);
    DST_CDiagram1499* last = nullptr;
    for (DST_CDiagram1499* network : project.m_processed) {
        last = network;
        // Each step goes through all resources of the network before the next begins: connections
        // compare variables of different resources, so they are collected last. Once error is set,
        // the remaining calls are skipped.
        int32_t error = 0;
        for (auto& resource : network->m_resources)
            if (!error) error = m_symbols.ResolveTypes(*resource, reporter);
        for (auto& resource : network->m_resources)
            if (!error) error = m_symbols.CheckInstances(*resource);
        for (auto& resource : network->m_resources)
            if (!error) error = m_symbols.UpdateDataBaseWithPouAndVar(*resource, m_stale);
        if (!error) error = CollectConnections(*network, reporter);
        if (error) {
            project.ClearNetworkState(plat::paths::StemName(network->m_strFileName));
            return error;
        }
    }
    // Checked over all networks together, since two sources of one input may lie in different
    // networks. A result of 3 adds 2 to the error count here.
    if (const int32_t twice = DST_CheckProducers(m_connections, reporter)) {
        project.m_lErrorCount += twice - 1;  // the step counts the last one
        if (last) project.ClearNetworkState(plat::paths::StemName(last->m_strFileName));
        return dst_msg::TWO_PRODUCERS;
    }
    const bool projectCompiled = project.IsProjectCompiled();
    DST_CLinkUpdate links(m_ddi, reporter);
    if (const int32_t error = links.UpdateResourceLinks(m_connections)) return error;
    // The exchange data needs just the keys of m_stale, and gets them before any stale symbol is
    // deleted below.
    std::set<int32_t> stale;
    for (const auto& entry : m_stale) stale.insert(entry.first);
    links.UpdateExchangeData(m_connections, stale, m_symbols.m_programPous);
    links.AddStatusVariables();
    // If the project is not compiled, the symbols stay and m_stale still lists them after Run.
    if (projectCompiled) DeleteStaleSymbols(project.m_processed);
    return 0;
}

void DST_CDatabasePass::DeleteStaleSymbols(const std::vector<DST_CDiagram1499*>& networks) {
    // The shares of one resource in many networks have one folder and one
    // set of POU rows, and the stale symbols are those of every network:
    // the first share does all there is to do.
    std::set<int32_t> done;
    for (DST_CDiagram1499* network : networks)
        for (auto& resource : network->m_resources)
            if (done.insert(resource->m_lRefResource).second) m_symbols.DeleteStaleSymbols(*resource, m_stale);
}

// Run must come first, as it loads m_pous. The lost rows are gathered completely before the first
// program is written or the database touched.
int32_t DST_CDatabasePass::WriteLostShares(DST_CDiagram1499& network) {
    std::vector<const Ruk_CTPOU*> rows;
    for (const Ruk_CTPOU* row : m_pous.Named(network.m_strNetworkName)) {
        if (row->m_RefResource == 0) continue;
        const bool kept = std::any_of(network.m_resources.begin(), network.m_resources.end(),
                                      [&](const auto& r) { return r->m_lRefResource == row->m_RefResource; });
        if (!kept) rows.push_back(row);
        // An empty network has no resources of its own, so its first row with a resource already
        // counts as lost and ends the search.
        if (network.m_bEmpty && !rows.empty()) break;
    }
    for (const Ruk_CTPOU* row : rows) {
        std::string configuration, resourceName;
        int32_t configurationRef = 0;
        m_ddi.GetConfigurationOfResource(row->m_RefResource, configuration, configurationRef);
        m_ddi.GetResourceName(row->m_RefResource, resourceName);
        // A temporary resource without instances, alive for one turn of the loop; writing it
        // produces the empty program.
        DST_CResource lost(configuration + "\\" + resourceName, network.m_strProjectFolder, network.m_strNetworkName,
                           network.m_strFileName);
        lost.m_lRefResource = row->m_RefResource;
        lost.m_lRefConfiguration = configurationRef;
        lost.m_strProgramPassword = row->m_Password;
        // Its program file is reported like the others, in the build's list.
        if (const DST_CError* reporter = network.StepReporter()) {
            lost.m_reporter.SetErrorService(reporter->GetErrorService());
            lost.m_reporter.SetOutputWindow(reporter->GetOutputWindow());
        }
        // The program is written before the database is changed, so a failure leaves this
        // resource's symbols as they were and the remaining rows unhandled.
        if (const int32_t result = lost.WriteProgram(&lost.m_strProgramPassword)) return result;
        // A local list keeps this deletion to the one lost resource, apart from what Run gathered
        // in m_stale.
        DST_StaleSymbols stale;
        m_symbols.UpdateDataBaseWithPouAndVar(lost, stale);
        m_symbols.DeleteStaleSymbols(lost, stale);
    }
    return 0;
}
