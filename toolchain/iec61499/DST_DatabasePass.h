#pragma once
// The database pass of the IEC 61499 step, run once all networks of the
// build are converted: resource references, FB types, POU rows and symbols
// of the generated programs, the data connections with their checks (wire
// types 7, constants 13, two producers 14), resource links, exchange data
// and consumer status variables.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "toolchain/iec61499/DST_Checks.h"
#include "toolchain/iec61499/DST_Database.h"

class DDI_CDbInterface;
class DST_CDiagram1499;
class DST_CError;
class DST_CProject1499;

class DST_CDatabasePass {
public:
    explicit DST_CDatabasePass(DDI_CDbInterface& ddi) : m_ddi(ddi), m_symbols(ddi, m_pous) {}
    // 0, or the error number that ended the pass (reported; the network
    // being handled has its compile state cleared).
    int32_t Run(DST_CProject1499& project, DST_CError& reporter);

    // After the network's programs are written: every resource that holds a
    // POU row of the network but none of its instances (for an empty
    // network, the first such row) gets the empty program, its POU's
    // symbols become stale and are deleted. 0 or the first failure.
    int32_t WriteLostShares(DST_CDiagram1499& network);

    // Adds the connection unless one with the same producer and consumer
    // symbols (of the same resources) is held; whether it was added.
    bool AddConnection(DST_CVariable* producer, DST_CVariable* consumer);

    // Deletes the stale symbols of the programs without compiled object in
    // the networks' resources, each resource looked at once.
    void DeleteStaleSymbols(const std::vector<DST_CDiagram1499*>& networks);

    // Added through AddConnection only.
    std::vector<DST_CConnection> m_connections;
    DST_StaleSymbols m_stale;

private:
    int32_t CollectConnections(DST_CDiagram1499& network, DST_CError& reporter);

    // The connections held, by their symbols and resources.
    std::unordered_set<std::string> m_connectionKeys;

    DDI_CDbInterface& m_ddi;
    DST_CPouRows m_pous;
    DST_CSymbolUpdate m_symbols;
};
