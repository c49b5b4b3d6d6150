// Resource slots of the HMI data server (see Qordts_Slots.h).
#include "hmi/server/Qordts_Slots.h"

#include <strings.h>

#include <cstring>

namespace qordts {

// Keeps two linked lists of pool records: the connections, newest first, and the slots, ascending
// by number, each slot pointing to a connection it does not own. Open adds slots and, when no
// default exists, has the default connection made from the settings. Close only changes a slot's
// state; the records go back to the pool together in FreeAll. Plan and RequestCreate look the slot
// up by number, the one to choose the planning rule from its driver, the other to report why no
// request was made.
struct ResourceSlots::Connection {
    char name[32];
    char driver[32];
    char parameter1[32];
    char parameter2[16];
    Connection* next;
};

struct ResourceSlots::Slot {
    uint32_t number;
    char name[264];
    uint32_t state;
    uint32_t error;
    Connection* connection;
    Slot* next;
};

namespace {

// Cuts the text to size - 1 characters and ends it with a zero: 40 characters into a 32-byte field
// keep the first 31. `size` must be at least 1, since size - 1 would wrap at 0.
void CopyField(char* to, size_t size, const std::string& text) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

constexpr const char* kLocal = "Local";
constexpr uint32_t kNoError = 0x10000;

}  // namespace

ResourceSlots::ResourceSlots(zgxPool& pool, dsysArgReader settings) : m_pool(pool), m_settings(settings) {}

ResourceSlots::~ResourceSlots() { FreeAll(); }

void ResourceSlots::FreeAll() {
    while (m_slots) {
        // The next pointer is read first, because the record must not be touched once the pool has
        // it back.
        Slot* next = m_slots->next;
        zgxPoolFree(&m_pool, m_slots);
        m_slots = next;
    }
    while (m_connections) {
        Connection* next = m_connections->next;
        zgxPoolFree(&m_pool, m_connections);
        m_connections = next;
    }
    // It pointed into the list just freed; left set, the next Open would bind a slot to a freed
    // record.
    m_default = nullptr;
}

// Names compare without regard to case, so "local" finds "Local".
ResourceSlots::Connection* ResourceSlots::FindConnection(const std::string& name) const {
    for (Connection* c = m_connections; c; c = c->next)
        if (strcasecmp(c->name, name.c_str()) == 0) return c;
    return nullptr;
}

uint32_t ResourceSlots::DefaultConnection(const std::string& name, Connection*& out) {
    if (Connection* existing = FindConnection(name)) {
        m_default = existing;
        out = existing;
        return 0;
    }
    // A name not in the list is made into a connection only while there is no default.
    if (m_default) return kSlotUnknownConnection;
    // The name's key in section "ZGX": driver, parameter 1, parameter 2.
    char driver[33] = {}, parameter1[33] = {}, parameter2[10] = {};
    uint32_t present = 0;
    // This read only tells whether the key holds text; the indexed reads below then fill the
    // pieces one by one.
    if (m_settings(DSYS_ARG_TEXT, "ZGX", name.c_str(), driver, sizeof driver, 0, 0xFFFFFFFFu) == 0 && driver[0])
        present = 1;
    if (present) {
        m_settings(DSYS_ARG_TEXT, "ZGX", name.c_str(), driver, sizeof driver, 0, 0);
        m_settings(DSYS_ARG_TEXT, "ZGX", name.c_str(), parameter1, sizeof parameter1, 0, 1);
        m_settings(DSYS_ARG_TEXT, "ZGX", name.c_str(), parameter2, sizeof parameter2, 0, 2);
    } else {
        // Without a key the driver is "HSD" and both parameters stay empty.
        std::strcpy(driver, "HSD");
    }
    if (!driver[0]) return kSlotNoDriver;
    auto* c = static_cast<Connection*>(zgxPoolAlloc(&m_pool, sizeof(Connection)));
    // Nothing is linked yet, so a failure here leaves the list and the default as they were.
    if (!c) return kSlotNoConnectionMemory;
    CopyField(c->name, sizeof c->name, name);
    CopyField(c->driver, sizeof c->driver, driver);
    CopyField(c->parameter1, sizeof c->parameter1, parameter1);
    CopyField(c->parameter2, sizeof c->parameter2, parameter2);
    c->next = m_connections;
    m_connections = c;
    m_default = c;
    out = c;
    return 0;
}

uint32_t ResourceSlots::Open(uint32_t number, const std::string& connection) {
    if (number == 0) return kSlotNumberZero;
    if (Find(number)) return kSlotExists;
    auto* slot = static_cast<Slot*>(zgxPoolAlloc(&m_pool, sizeof(Slot)));
    if (!slot) return kSlotNoMemory;
    slot->number = number;
    slot->state = kSlotOpen;
    slot->error = kNoError;
    if (!connection.empty()) {
        slot->connection = FindConnection(connection);
        if (!slot->connection) {
            // The slot joins the table only at the end of Open, so on an error giving back its
            // record is all the undoing needed.
            zgxPoolFree(&m_pool, slot);
            return kSlotUnknownConnection;
        }
    } else if (m_default) {
        slot->connection = m_default;
    } else if (const uint32_t made = DefaultConnection(kLocal, slot->connection); made != 0) {
        zgxPoolFree(&m_pool, slot);
        return made;
    }
    // Walks the links rather than the slots, so the head needs no special case: for 5 in a table
    // of 2 and 9 it stops at the link from 2 to 9. Find has already ruled out an equal number.
    Slot** at = &m_slots;
    while (*at && (*at)->number < number) at = &(*at)->next;
    slot->next = *at;
    *at = slot;
    return 0;
}

// A closed slot keeps its number, so Open still answers kSlotExists for it. Closing it again
// succeeds, while 0 on an empty table gives kSlotNone.
uint32_t ResourceSlots::Close(uint32_t number) {
    bool matched = false;
    for (Slot* s = m_slots; s; s = s->next) {
        if (number != 0 && s->number != number) continue;
        s->state = kSlotClosed;
        matched = true;
    }
    return matched ? 0u : static_cast<uint32_t>(kSlotNone);
}

std::vector<uint32_t> ResourceSlots::List(uint32_t maximum, uint32_t& total) const {
    std::vector<uint32_t> numbers;
    total = 0;
    for (const Slot* s = m_slots; s; s = s->next) {
        if (s->state == kSlotClosed) continue;
        // Counting goes on after the list is full: five open slots and a maximum of 2 give two
        // numbers and a total of 5.
        ++total;
        if (numbers.size() < maximum) numbers.push_back(s->number);
    }
    return numbers;
}

uint32_t ResourceSlots::Info(uint32_t, SlotInformation& info) {
    info = SlotInformation{};
    return kSlotReady;
}

const ResourceSlots::Slot* ResourceSlots::Find(uint32_t number) const {
    for (const Slot* s = m_slots; s; s = s->next)
        if (s->number == number) return s;
    return nullptr;
}

uint32_t ResourceSlots::State(uint32_t number) const {
    const Slot* s = Find(number);
    return s ? s->state : kSlotNone;
}

std::string ResourceSlots::Driver(uint32_t number) const {
    const Slot* s = Find(number);
    return s && s->connection ? s->connection->driver : "";
}

// The slot's state is not looked at, so a closed slot is still planned. A slot without a
// connection takes the rule of the empty driver name.
uint32_t ResourceSlots::Plan(uint32_t number, zgxReqDesc& desc, zgxPlanStartFn mark) const {
    if (!desc.next || !desc.fill) return kSlotNoFunctions;
    const Slot* s = Find(number);
    if (!s) return kSlotNone;
    const uint32_t rule = zgxPlanRuleOf(s->connection ? s->connection->driver : "");
    return zgxPlanRun(rule, &zgxServerLimits, &desc, 200, mark, 0);
}

bool ResourceSlots::RequestCreate(zgxReqDesc& desc) const {
    if (!desc.next || !desc.fill) {
        desc.error = kSlotNoFunctions;
        return false;
    }
    const Slot* s = Find(desc.cnxId);
    if (!s) {
        desc.error = kSlotNone;
        return false;
    }
    // Only a ready slot would pack the items and send them through its
    // driver; this server defines no exchange with targets, so even then
    // the read is left waiting.
    desc.error = s->state;
    return false;
}

}  // namespace qordts
