#pragma once
// The exchange of bound variables between the resources of one simulated
// target: after its cycle a producing resource lays the buffer of each group
// it produces here, under the network driver's name, its own resource
// number and the group's ID; before its cycle a consuming resource reads
// the buffers of the groups it consumes under the same key. The resources
// cycle on their own threads: every call holds the exchange's lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "simulator/image/Sim_BindingTables.h"

class Sim_CBindingExchange {
public:
    struct Key {
        std::string driver;
        uint16_t producer = 0;
        uint32_t group = 0;
        bool operator<(const Key& other) const {
            return std::tie(driver, producer, group) < std::tie(other.driver, other.producer, other.group);
        }
    };

    // Lays down a group's buffer; `owner` is the code that produces it.
    void Publish(const Key& key, const void* owner, const std::vector<uint8_t>& buffer);
    // The last buffer of a group; false while no one produces it.
    bool Read(const Key& key, std::vector<uint8_t>& buffer) const;
    // Takes away the buffers `owner` laid down (its code is unloaded).
    void Withdraw(const void* owner);

private:
    struct Entry {
        const void* owner = nullptr;
        std::vector<uint8_t> buffer;
    };
    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_groups;
};

// Values of a binding error variable (a DINT): set by the producing resource
// for the group it produces, by the consuming resource for each group it
// consumes, at every cycle.
namespace sim_binding_error {
inline constexpr int32_t OK = 0;
inline constexpr int32_t NO_PRODUCER = 1;     // no resource produces the group
inline constexpr int32_t OTHER_LAYOUT = 2;    // the producer's buffer has another size
inline constexpr int32_t OUT_OF_MEMORY = 3;   // a variable of the group leaves the memory or its buffer
}  // namespace sim_binding_error

// The bindings of one resource: its tables with their variables placed in
// its memory. Consume before a cycle, Produce after it. "__SYSVA_KVBPERR"
// and "__SYSVA_KVBCERR" tell whether any produced or consumed group is in
// error. A consumed variable whose producer is missing takes its default
// value when it has one, else keeps its value.
class Sim_CResourceBindings {
public:
    // `offset` places `size` bytes at a VA in the memory (false outside it).
    using Offset = std::function<bool(uint32_t va, size_t size, size_t& offset)>;
    Sim_CResourceBindings(std::shared_ptr<Sim_CBindingExchange> exchange, uint16_t resource,
                          const Sim_CBindingTables& tables, bool bigEndian, uint32_t producedErrorVa,
                          uint32_t consumedErrorVa, const Offset& offset);
    ~Sim_CResourceBindings();
    Sim_CResourceBindings(const Sim_CResourceBindings&) = delete;
    Sim_CResourceBindings& operator=(const Sim_CResourceBindings&) = delete;

    void Consume(std::vector<uint8_t>& memory);
    void Produce(std::vector<uint8_t>& memory);

private:
    struct Variable {
        size_t memory = 0;  // offset in the memory
        uint32_t position = 0, size = 0;
        std::vector<uint8_t> defaultValue;
    };
    struct Group {
        Sim_CBindingExchange::Key key;
        uint32_t bufferSize = 0;
        bool placed = true;  // every variable is in the memory
        bool hasError = false;
        size_t error = 0;  // the error variable's offset
        std::vector<Variable> variables;
    };
    Group Place(Sim_CBindingExchange::Key key, uint32_t errorVa, uint32_t bufferSize, const Offset& offset);
    void SetError(std::vector<uint8_t>& memory, const Group& group, int32_t value) const;
    static void SetFlag(std::vector<uint8_t>& memory, bool has, size_t at, bool value);

    std::shared_ptr<Sim_CBindingExchange> m_exchange;
    bool m_bigEndian;
    std::vector<Group> m_produced, m_consumed;
    bool m_hasProducedFlag = false, m_hasConsumedFlag = false;
    size_t m_producedFlag = 0, m_consumedFlag = 0;
    std::vector<uint8_t> m_buffer;  // scratch
};
