#pragma once
// A parsed FBD or LD diagram cut into networks.
//
// CreateTree reads the link lines the element reader left behind, connects
// the elements pin to pin, groups the connected elements into networks by a
// breadth-first walk over the links and numbers every element of a network by
// the count of its predecessors (its depth). InsertFanOutTemporaries then
// stores every block output or OR rail that feeds several inputs in a
// temporary variable that each consumer reads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolchain/diagram/Dft_Network.h"

class Dft_CDiagram : public Dft_CNetwork {
public:
    // Returns 0 when every link named existing elements, else 2 per bad link.
    int CreateTree();

    std::vector<std::unique_ptr<Dft_CNetworkRecord>>& Networks() { return m_networks; }

    // The running number of "__EDTMP" temporaries; sourceName ends their names.
    void SetSourceName(const std::string& name) { m_sourceName = name; }
    int32_t TemporaryCounter() const { return m_tempCounter; }
    // Counts one more temporary and gives its number.
    int32_t NextTemporaryNumber() { return ++m_tempCounter; }
    // Order mode: only the execution order is wanted; no symbol is asked for types.
    void SetOrderMode(bool on) { m_orderMode = on; }
    bool OrderMode() const { return m_orderMode; }
    // Parameter-memory mode: every output of an untyped block and of an OR
    // rail is kept in a memory variable "__MO_" and the block's number.
    void SetParameterMemory(bool on) { m_parameterMemory = on; }
    bool ParameterMemory() const { return m_parameterMemory; }
    void InsertFanOutTemporaries(std::vector<Dft_CElement*>& network);
    // The type of an output pin of a block that has no type name of its own
    // (a function block's output parameter), for the names of temporaries.
    void SetOutputTypes(std::function<std::string(const Dft_CElement*, uint16_t)> outputType) {
        m_outputType = std::move(outputType);
    }

private:
    void ReadLinks();
    int ConnectLinks();
    int Connect(const Dft_CLink& link);
    void JoinNetworks(Dft_CElement* source, Dft_CElement* target, bool plain);
    void JoinParameters(Dft_CElement* target);
    Dft_CNetworkRecord* NetworkOf(const Dft_CElement* e);
    // Puts e into record (at its head or its end) and notes where it is.
    void AddToNetwork(Dft_CNetworkRecord* record, Dft_CElement* e, bool atHead);
    void RemoveNetwork(Dft_CNetworkRecord* record);
    Dft_CNetworkRecord* NewNetwork();
    void NumberNetwork(Dft_CNetworkRecord& record);
    // The numbering's walk: the elements on it, and the counts of the
    // elements whose ancestors are reached by one path only (-1: reached by
    // more, -2: being counted).
    struct Dft_CWalk {
        std::unordered_set<const Dft_CElement*> onWalk;
        std::unordered_map<const Dft_CElement*, int>* alone = nullptr;
    };
    int CountPredecessors(Dft_CElement* e, Dft_CWalk& walk);
    int CountAlone(const Dft_CElement* p, const Dft_CElement* successor,
                   std::unordered_map<const Dft_CElement*, int>& alone);
    int LinkCount(const Dft_CElement* p) const;
    void InsertTemporary(std::vector<Dft_CElement*>& network, Dft_CElement* source, uint16_t outputPin,
                         size_t position, bool memoryOutput);

    std::map<uint16_t, Dft_CElement*> m_byNumber;
    std::unordered_map<const Dft_CElement*, Dft_CNetworkRecord*> m_networkOf;
    std::vector<std::unique_ptr<Dft_CNetworkRecord>> m_networks;
    Dft_CNetworkRecord* m_current = nullptr;
    std::vector<Dft_CLink> m_links;
    bool m_cycle = false;
    int32_t m_tempCounter = 0;
    bool m_orderMode = false;
    bool m_parameterMemory = false;
    std::string m_sourceName;
    std::function<std::string(const Dft_CElement*, uint16_t)> m_outputType;
};
