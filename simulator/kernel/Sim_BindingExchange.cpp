/*
 * Passes variable values between resources as byte buffers held in a mutex-guarded map, one buffer
 * per group key. The constructor turns the addresses of the binding tables into memory offsets
 * once, and the cyclic calls then work on those offsets alone. Produce gathers variables from
 * memory into a buffer and publishes it; Consume fetches the producer's buffer and spreads it over
 * memory, or falls back to default values. Both use the same m_buffer as scratch space, so calls
 * on one object must not overlap. The outcome goes back into the resource's memory as an error
 * number per group and a flag per direction.
 */
#include "simulator/kernel/Sim_BindingExchange.h"

#include <algorithm>
#include <iterator>

// The last publisher of a key becomes its owner. The copy is made under the lock, so a reader gets
// one whole buffer, never a mix of two cycles.
void Sim_CBindingExchange::Publish(const Key& key, const void* owner, const std::vector<uint8_t>& buffer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Entry& entry = m_groups[key];
    entry.owner = owner;
    entry.buffer.assign(buffer.begin(), buffer.end());
}

// When the key is unknown, `buffer` keeps its old content, so the caller must look at the result
// before using it.
bool Sim_CBindingExchange::Read(const Key& key, std::vector<uint8_t>& buffer) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_groups.find(key);
    if (it == m_groups.end()) return false;
    buffer.assign(it->second.buffer.begin(), it->second.buffer.end());
    return true;
}

// Goes by owner, not by key: a group that another owner has since published again stays.
void Sim_CBindingExchange::Withdraw(const void* owner) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_groups.begin(); it != m_groups.end();)
        it = it->second.owner == owner ? m_groups.erase(it) : std::next(it);
}

namespace {
// Whether `size` bytes at `position` lie inside a buffer of `bufferSize`.
bool BindingFits(uint32_t position, uint32_t size, uint32_t bufferSize) {
    // Subtracting after the first test avoids the wrap of a 32-bit sum: position 0xFFFFFFFC plus
    // size 8 would give 4 and seem to fit.
    return position <= bufferSize && size <= bufferSize - position;
}
}  // namespace

Sim_CResourceBindings::Sim_CResourceBindings(std::shared_ptr<Sim_CBindingExchange> exchange, uint16_t resource,
                                             const Sim_CBindingTables& tables, bool bigEndian,
                                             uint32_t producedErrorVa, uint32_t consumedErrorVa,
                                             const Offset& offset)
    : m_exchange(std::move(exchange)), m_bigEndian(bigEndian) {
    m_hasProducedFlag = offset(producedErrorVa, 1, m_producedFlag);
    m_hasConsumedFlag = offset(consumedErrorVa, 1, m_consumedFlag);
    for (const Sim_CBindingDriver& driver : tables.drivers) {
        for (const Sim_CProducedGroup& g : driver.produced) {
            Group group = Place({driver.name, resource, g.groupId}, g.errorVa, g.dataSize, offset);
            for (const Sim_CProducedVariable& v : g.variables) {
                Variable variable;
                variable.position = v.position;
                variable.size = v.size;
                // One variable that cannot be placed rules out the whole group. The && chain then
                // no longer calls `offset` for the variables after it, so their `memory` must not
                // be used.
                group.placed = group.placed && BindingFits(v.position, v.size, group.bufferSize) &&
                               offset(v.va, v.size, variable.memory);
                group.variables.push_back(std::move(variable));
            }
            m_produced.push_back(std::move(group));
        }
        for (const Sim_CConsumedGroup& g : driver.consumed) {
            // The key holds the producer's resource number, where a produced group has its own
            // resource's; this is how both sides meet at the same entry.
            Group group = Place({driver.name, g.producer, g.groupId}, g.errorVa, g.bufferSize, offset);
            for (const Sim_CConsumedVariable& v : g.variables) {
                Variable variable;
                variable.position = v.position;
                variable.size = v.size;
                variable.defaultValue = v.defaultValue;
                group.placed = group.placed && BindingFits(v.position, v.size, group.bufferSize) &&
                               offset(v.va, v.size, variable.memory);
                group.variables.push_back(std::move(variable));
            }
            m_consumed.push_back(std::move(group));
        }
    }
}

Sim_CResourceBindings::~Sim_CResourceBindings() {
    // The exchange keeps only the bare address as owner and can outlive this object. Once
    // withdrawn, the groups read as having no producer.
    if (m_exchange) m_exchange->Withdraw(this);
}

Sim_CResourceBindings::Group Sim_CResourceBindings::Place(Sim_CBindingExchange::Key key, uint32_t errorVa,
                                                          uint32_t bufferSize, const Offset& offset) {
    Group group;
    group.key = std::move(key);
    group.bufferSize = bufferSize;
    // An error address of 0 means the group has no error variable, and SetError then does nothing.
    group.hasError = errorVa != 0 && offset(errorVa, 4, group.error);
    return group;
}

void Sim_CResourceBindings::SetError(std::vector<uint8_t>& memory, const Group& group, int32_t value) const {
    if (!group.hasError || group.error + 4 > memory.size()) return;
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        // Value 1 is stored as 00 00 00 01 with bigEndian and as 01 00 00 00 without.
        const size_t shift = 8 * (m_bigEndian ? 3 - i : i);
        memory[group.error + i] = static_cast<uint8_t>(bits >> shift);
    }
}

void Sim_CResourceBindings::SetFlag(std::vector<uint8_t>& memory, bool has, size_t at, bool value) {
    if (has && at < memory.size()) memory[at] = value ? 1 : 0;
}

// The first failing test decides the error. The size comparison comes last because m_buffer holds
// this group's bytes only after a successful Read.
void Sim_CResourceBindings::Consume(std::vector<uint8_t>& memory) {
    if (m_consumed.empty()) return;
    bool anyError = false;
    for (const Group& group : m_consumed) {
        int32_t error = sim_binding_error::OK;
        if (!group.placed)
            error = sim_binding_error::OUT_OF_MEMORY;
        else if (!m_exchange || !m_exchange->Read(group.key, m_buffer))
            error = sim_binding_error::NO_PRODUCER;
        else if (m_buffer.size() != group.bufferSize)
            error = sim_binding_error::OTHER_LAYOUT;
        for (const Variable& v : group.variables) {
            if (v.memory + v.size > memory.size()) continue;
            // The copy stays inside m_buffer because its size equals bufferSize, against which the
            // constructor checked each position. On an error, a variable whose default has another
            // length keeps its last value; in an unplaced group nothing is written.
            if (error == sim_binding_error::OK)
                std::copy_n(m_buffer.begin() + v.position, v.size, memory.begin() + static_cast<std::ptrdiff_t>(v.memory));
            else if (error != sim_binding_error::OUT_OF_MEMORY && v.defaultValue.size() == v.size)
                std::copy(v.defaultValue.begin(), v.defaultValue.end(), memory.begin() + static_cast<std::ptrdiff_t>(v.memory));
        }
        SetError(memory, group, error);
        anyError = anyError || error != sim_binding_error::OK;
    }
    // Worked out anew in each call, so the flag clears itself once all groups are read without
    // error.
    SetFlag(memory, m_hasConsumedFlag, m_consumedFlag, anyError);
}

void Sim_CResourceBindings::Produce(std::vector<uint8_t>& memory) {
    if (m_produced.empty()) return;
    bool anyError = false;
    for (const Group& group : m_produced) {
        // `placed` is settled in the constructor, so such a group is never published from here.
        if (!group.placed) {
            SetError(memory, group, sim_binding_error::OUT_OF_MEMORY);
            anyError = true;
            continue;
        }
        // Clears what the previous group or Consume left behind; gaps between variables and
        // variables beyond the memory are sent as zeros.
        m_buffer.assign(group.bufferSize, 0);
        for (const Variable& v : group.variables)
            if (v.memory + v.size <= memory.size())
                std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(v.memory), v.size,
                            m_buffer.begin() + v.position);
        if (m_exchange) m_exchange->Publish(group.key, this, m_buffer);
        SetError(memory, group, sim_binding_error::OK);
    }
    SetFlag(memory, m_hasProducedFlag, m_producedFlag, anyError);
}
