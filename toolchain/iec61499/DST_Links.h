#pragma once
// The database side of the data connections of an IEC 61499 build: the
// resource links that carry them, one exchange-data row per connection, and
// a status variable for the consumer of every link used.
//
// Needs: the connections' variables carry their symbol references and their
// owners' resource and configuration references (ResolveResource).
#include <cstdint>
#include <set>
#include <vector>

#include "toolchain/iec61499/DST_Checks.h"

class DDI_CDbInterface;
class DST_CError;
class DST_CResource;

// The resource's and its configuration's references by name (upper case),
// -1 when missing.
void DST_ResolveResource(DDI_CDbInterface& ddi, DST_CResource& resource);

class DST_CLinkUpdate {
public:
    DST_CLinkUpdate(DDI_CDbInterface& ddi, DST_CError& reporter) : m_ddi(ddi), m_reporter(reporter) {}

    // Finds or adds the resource link of every connection; 0, or 9 or 10
    // (reported) when a link cannot be found or made.
    int32_t UpdateResourceLinks(std::vector<DST_CConnection>& connections);

    // Writes one exchange-data row per connection and deletes the rows that
    // no longer match: those of stale symbols, and the IEC 61499 rows whose
    // symbols belong to `processedPous` (the programs of the networks read in
    // this build) and that match no connection. Rows of networks not read in
    // this build are kept.
    void UpdateExchangeData(const std::vector<DST_CConnection>& connections, const std::set<int32_t>& staleSymbols,
                            const std::set<int32_t>& processedPous);

    // A status variable "Consumer_<dest>_<start>_Status" and a binding error
    // row for the consumer of every link used that has none yet.
    void AddStatusVariables();

    // The links that carry at least one connection: (reference, start, destination, network).
    struct UsedLink {
        int32_t m_lRef, m_lStart, m_lDestination, m_lNet;
    };
    const std::vector<UsedLink>& UsedLinks() const { return m_used; }

private:
    void Use(const UsedLink& link);

    DDI_CDbInterface& m_ddi;
    DST_CError& m_reporter;
    std::vector<UsedLink> m_used;
    std::set<int32_t> m_usedRefs;  // the m_lRef of m_used
};
