// Subscriptions and change dispatch of the HMI data server.
#include "hmi/server/Qordts_Subscriptions.h"

#include "hmi/server/Qordts_Slots.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace qordts {

// Keeps a table of variables, sorted by resource and descriptor, on which subscribers hang links
// and one-time reads. Subscribe and ReadOnce find or make the variable; when its last link and its
// read are gone, ForgetIfUnused removes it. DispatchAt takes changed texts from the reader,
// converts and stores them, and notifies the links whose notifyMode is 1; links can also be
// notified through Acknowledge. Subscribers own their links and reads while variables hold plain
// pointers to them, so these pointers must be cleared before the owner erases the record. New and
// dropped links mark their resource as changed, and Replan works through those marks.
TimeStamp UtcNow() { return UtcOf(uint64_t(std::time(nullptr)) * 1000); }

uint64_t ClockNowMs() {
    using namespace std::chrono;
    // This is the wall clock, so unlike a monotonic clock it can jump when the system time is set.
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Seven fields in eight bytes, the years taking two; ReadTimeStamp must take them in the same
// order.
void WriteTimeStamp(FrameWriter& out, const TimeStamp& t) {
    out.U8(t.day).U8(t.month).U16(t.years).U8(t.hour).U8(t.minute).U8(t.second);
}

void ReadTimeStamp(FrameReader& in, TimeStamp& t) {
    t.day = in.U8();
    t.month = in.U8();
    t.years = in.U16();
    t.hour = in.U8();
    t.minute = in.U8();
    t.second = in.U8();
}

// Drops the milliseconds and keeps the ranges of struct tm: months from 0 and years from 1900, so
// 17 May 2024 becomes month 4, years 124.
TimeStamp UtcOf(uint64_t ms) {
    const std::time_t now = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&now, &utc);
    TimeStamp t;
    t.day = static_cast<uint8_t>(utc.tm_mday);
    t.month = static_cast<uint8_t>(utc.tm_mon);
    t.years = static_cast<uint16_t>(utc.tm_year);
    t.hour = static_cast<uint8_t>(utc.tm_hour);
    t.minute = static_cast<uint8_t>(utc.tm_min);
    t.second = static_cast<uint8_t>(utc.tm_sec);
    return t;
}

namespace {

// "T#1h2m3s4ms": pieces of a number and a unit, added up in milliseconds.
bool TimeText(const std::string& text, uint64_t& ms) {
    // Whatever stands before the '#' is not checked, and a text that ends right after it gives 0
    // milliseconds.
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return false;
    double total = 0;
    size_t i = hash + 1;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
        if (i == start) return false;
        const double number = std::strtod(text.substr(start, i - start).c_str(), nullptr);
        // A number without a unit counts as milliseconds.
        double unit = 1;
        // Answers '\0' past the end, so the tests below can look one character ahead without
        // checking the length.
        auto at = [&](size_t k) { return k < text.size() ? char(std::tolower(static_cast<unsigned char>(text[k]))) : '\0'; };
        // "ms" has to be tried before "m": otherwise 4ms would be read as 4 minutes and the
        // leftover s would refuse the text.
        if (at(i) == 'm' && at(i + 1) == 's') {
            i += 2;
        } else if (at(i) == 'd') { unit = 86400000.0; ++i; }
        else if (at(i) == 'h') { unit = 3600000.0; ++i; }
        else if (at(i) == 'm') { unit = 60000.0; ++i; }
        else if (at(i) == 's') { unit = 1000.0; ++i; }
        // One underscore may part the pieces, as in T#1h_30m.
        if (at(i) == '_') ++i;
        // After a unit only another number may follow, so an unknown unit refuses the whole text.
        if (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])) && text[i] != '.') return false;
        // Each piece is cut to whole milliseconds before adding: T#1h2m3s4ms is 3600000 + 120000 +
        // 3000 + 4 = 3723004.
        total += std::floor(number * unit);
    }
    ms = static_cast<uint64_t>(total);
    return true;
}

// "D#2024-05-17": the seconds from 1970-01-01 to the midnight (UTC) of the
// day; 0xFFFFFFFF for a text that is no date of 1970 to 2038.
uint32_t DateText(const std::string& text) {
    constexpr uint32_t kNoDate = 0xFFFFFFFF;
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return kNoDate;
    unsigned year = 0, month = 0, day = 0;
    int used = 0;
    // %n is not counted in the result, so 3 means that all the numbers were read. It gives the
    // place where they ended, and only spaces may follow from there.
    if (std::sscanf(text.c_str() + hash + 1, "%4u-%2u-%2u%n", &year, &month, &day, &used) != 3 ||
        text.find_first_not_of(" ", hash + 1 + size_t(used)) != std::string::npos)
        return kNoDate;
    if (year < 1970 || year > 2038 || month < 1 || month > 12 || day < 1 || day > 31) return kNoDate;
    std::tm midnight{};
    midnight.tm_year = int(year) - 1900;
    midnight.tm_mon = int(month) - 1;
    midnight.tm_mday = int(day);
    // timegm takes the fields as UTC, so the machine's time zone does not shift the day:
    // 1970-01-02 gives 86400.
    return static_cast<uint32_t>(timegm(&midnight));
}

// Only descriptors of kind kKindBit are limited in their type; any other kind passes.
bool BitTypeOk(const Descriptor& d) {
    return d.kind != kKindBit || (d.type >= 2 && d.type <= 9) || (d.type >= 17 && d.type <= 20);
}

bool SameSettings(const LinkSettings& a, const LinkSettings& b) {
    return a.clientReference == b.clientReference && a.periodMs == b.periodMs && a.notifyMode == b.notifyMode;
}

}  // namespace

bool TextToValue(const Descriptor& d, const std::string& text, Value& value) {
    // Cleared first, so a text that is refused leaves an empty value and nothing of an earlier
    // one.
    value = Value{};
    const char* s = text.c_str();
    if (d.kind == kKindBit) {
        // Any number other than 0 sets the bit. Base 0 lets the text be decimal, 0x hexadecimal
        // or, with a leading 0, octal, as for the integers below.
        value.bits = std::strtoll(s, nullptr, 0) != 0 ? 1 : 0;
        return true;
    }
    switch (d.type) {
        // Only a capital T at the start counts as true: "TRUE" gives 1, "true" and "1" give 0.
        case kBool: value.bits = !text.empty() && text[0] == 'T' ? 1 : 0; return true;
        // The cast to the unsigned type of the same width keeps the upper bits zero: "-1" is
        // stored as 0xFF here and as 0xFFFF for kInt.
        case kSint: value.bits = uint8_t(std::strtol(s, nullptr, 0)); return true;
        case kInt: value.bits = uint16_t(std::strtol(s, nullptr, 0)); return true;
        case kDint: value.bits = uint32_t(std::strtol(s, nullptr, 0)); return true;
        case kLint: value.bits = uint64_t(std::strtoll(s, nullptr, 0)); return true;
        case kUsint: case kByte: value.bits = uint8_t(std::strtoul(s, nullptr, 0)); return true;
        case kUint: case kWord: value.bits = uint16_t(std::strtoul(s, nullptr, 0)); return true;
        case kUdint: case kDword: value.bits = uint32_t(std::strtoul(s, nullptr, 0)); return true;
        case kUlint: case kLword: value.bits = std::strtoull(s, nullptr, 0); return true;
        case kReal: {
            const float f = std::strtof(s, nullptr);
            uint32_t raw;
            // Stores the bit pattern and not the rounded number: 1.0 becomes 0x3F800000 in the low
            // 32 bits.
            std::memcpy(&raw, &f, sizeof raw);
            value.bits = raw;
            return true;
        }
        case kLreal: {
            const double f = std::strtod(s, nullptr);
            std::memcpy(&value.bits, &f, sizeof f);
            return true;
        }
        case kTime: {
            uint64_t ms = 0;
            if (!TimeText(text, ms)) return false;
            value.bits = uint32_t(ms);
            return true;
        }
        // A text that is no date is not refused; its marker 0xFFFFFFFF becomes the value.
        case kDate: value.bits = DateText(text); return true;
        case kString: value.text = text.substr(0, 255); return true;
        default: return false;
    }
}

uint16_t Subscriptions::CreateSubscriber(Notifier notifier, void* user) {
    // The map is sorted, so the first mismatch is the lowest free number: with 1, 2 and 4 in use
    // the new one is 3.
    uint16_t number = 1;
    for (const auto& [used, _] : m_subscribers) {
        if (used != number) break;
        ++number;
    }
    // With all 65535 numbers in use the 16-bit counter has wrapped to 0, which callers get as the
    // failure.
    if (number == 0) return 0;
    PoolPtr<Subscriber> s = PoolNew<Subscriber>();
    if (!s) return 0;
    s->notifier = std::move(notifier);
    s->user = user;
    m_subscribers[number] = std::move(s);
    return number;
}

// Gives up one reference and removes the link with the last one. After that the link, and perhaps
// its variable too, is gone, so callers must not use either afterwards.
void Subscriptions::DropReference(Subscriber& s, std::map<uint32_t, PoolPtr<Link>>::iterator it) {
    Link* link = it->second.get();
    if (--link->references > 0) return;
    Variable* v = link->variable;
    m_changedResources.insert({v->key.number, v->key.qualifier});
    // The variable's plain pointer goes before the erase below frees the link.
    v->links.erase(std::remove(v->links.begin(), v->links.end(), link), v->links.end());
    s.links.erase(it);
    ForgetIfUnused(v);
}

void Subscriptions::ForgetIfUnused(Variable* v) {
    if (!v->links.empty()) return;
    // The last link of the variable: the reader stops watching it.
    if (v->registered) m_reader.Remove(v->names.variable, v->names.resource, v->names.configuration);
    // A pending read can keep the variable alive; with the flag cleared, a later Subscribe
    // registers it with the reader again.
    v->registered = false;
    if (v->read) return;
    // A copy, because erasing the entry from m_variables destroys the variable, while its key is
    // still needed below.
    const ResourceKey key = v->key;
    // The id table holds a plain pointer and is cleared before the owning entry.
    m_byId.erase(v->id);
    m_variables.erase(KeyOf(v->key, v->descriptor));
    // A resource without variables is forgotten, its information with it.
    const auto next = m_variables.lower_bound({key.number, key.qualifier, 0, 0, 0, 0, 0});
    if (next == m_variables.end() || std::get<0>(next->first) != key.number ||
        std::get<1>(next->first) != key.qualifier)
        m_readyResources.erase({key.number, key.qualifier});
}

Subscriptions::Variable* Subscriptions::FindOrMake(const ResourceKey& key, const Descriptor& d, bool& created) {
    // The lookup adds an empty entry when there is none, and an empty pointer is how a new
    // variable is recognised.
    PoolPtr<Variable>& slot = m_variables[KeyOf(key, d)];
    created = !slot;
    if (!created) return slot.get();
    slot = PoolNew<Variable>();
    if (!slot) {
        // The empty entry must not stay: the other methods use the pointers in the table without
        // testing them.
        m_variables.erase(KeyOf(key, d));
        return nullptr;
    }
    // Taken from a running counter and not from the key, so a variable that is forgotten and made
    // again gets a new id, and a late change for the old one does not reach it.
    slot->id = m_nextId++;
    slot->key = key;
    slot->descriptor = d;
    slot->clockMs = ClockNowMs();
    slot->time = UtcOf(slot->clockMs);
    m_byId[slot->id] = slot.get();
    return slot.get();
}

uint32_t Subscriptions::DeleteSubscriber(uint16_t number) {
    auto found = m_subscribers.find(number);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    Subscriber& s = *found->second;
    while (!s.reads.empty()) EndRead(s, s.reads.begin());
    while (!s.links.empty()) {
        // Callers may have taken the link several times; setting the count to 1 makes a single
        // DropReference remove it.
        s.links.begin()->second->references = 1;
        DropReference(s, s.links.begin());
    }
    // Last, since ending the reads and dropping the links still works on this subscriber.
    m_subscribers.erase(found);
    return 0;
}

uint32_t Subscriptions::ReadOnce(uint16_t subscriber, const ResourceKey& key, const Descriptor& d,
                                 const ResourceSlots* slots) {
    auto found = m_subscribers.find(subscriber);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    if (!BitTypeOk(d)) return kSubBadBitType;
    bool created = false;
    Variable* v = FindOrMake(key, d, created);
    if (!v) return kSubNoVariableMemory;
    // A variable has room for one read, whichever subscriber asked for it; the next is refused
    // until EndRead clears it.
    if (v->read) return kSubReadRegistered;
    PoolPtr<PollRead> read = PoolNew<PollRead>();
    if (!read) {
        // Only a variable made by this call is taken back; an older one has its own links or read.
        if (created) ForgetIfUnused(v);
        return kSubNoReadMemory;
    }
    read->subscriber = subscriber;
    read->variable = v;
    // The resource's information: it is ready from then on.
    SlotInformation information;
    if (ResourceSlots::Info(key.number, information) == kSlotReady) m_readyResources.insert({key.number, key.qualifier});
    // A resource seen for the first time starts with a new entry here, which EndRead erases when
    // both counts are back at 0.
    ResourceReads& counts = m_reads[{key.number, key.qualifier}];
    if (counts.open < kReadsInFlight && slots) {
        // One item: the variable's address and type, its value and size.
        zgxReqDesc desc{};
        desc.cnxId = key.number;
        desc.cursor = v;
        desc.count = 1;
        // The run has a single item, so there is no next one.
        desc.next = [](void*) -> void* { return nullptr; };
        desc.fill = [](void* cursor, zgxItem* item) {
            auto* var = static_cast<Variable*>(cursor);
            item->va = var->descriptor.address;
            item->type = var->descriptor.targetType;
            item->count = 1;
            item->value = &var->value.bits;
            item->size = var->descriptor.type == kString ? 258 : 8;
        };
        // With the slots as they are this is false, so the read is counted as waiting.
        read->requested = slots->RequestCreate(desc);
    }
    ++(read->requested ? counts.open : counts.waiting);
    // The plain pointer is taken before the move below empties `read`.
    v->read = read.get();
    found->second->reads[v] = std::move(read);
    return 0;
}

void Subscriptions::EndRead(Subscriber& s, std::map<Variable*, PoolPtr<PollRead>>::iterator it) {
    Variable* v = it->first;
    auto counts = m_reads.find({v->key.number, v->key.qualifier});
    if (counts != m_reads.end()) {
        // `requested` picks the same counter that ReadOnce raised, so the two counts stay
        // balanced.
        --(it->second->requested ? counts->second.open : counts->second.waiting);
        if (counts->second.open == 0 && counts->second.waiting == 0) m_reads.erase(counts);
    }
    // Must be cleared before ForgetIfUnused, which keeps a variable that still has a read.
    v->read = nullptr;
    s.reads.erase(it);
    ForgetIfUnused(v);
}

void Subscriptions::ReadDone(uint16_t subscriber, const ResourceKey& key, const Descriptor& d) {
    auto found = m_subscribers.find(subscriber);
    auto v = m_variables.find(KeyOf(key, d));
    // An unknown subscriber or variable is passed over silently, as is a read that belongs to
    // another subscriber.
    if (found == m_subscribers.end() || v == m_variables.end()) return;
    auto it = found->second->reads.find(v->second.get());
    if (it != found->second->reads.end()) EndRead(*found->second, it);
}

size_t Subscriptions::ReadsWaiting() const {
    size_t n = 0;
    for (const auto& [_, counts] : m_reads) n += counts.waiting;
    return n;
}

size_t Subscriptions::ReadsOpen() const {
    size_t n = 0;
    for (const auto& [_, counts] : m_reads) n += counts.open;
    return n;
}

uint32_t Subscriptions::Subscribe(uint16_t subscriber, const ResourceKey& key, const Descriptor& d,
                                  const LinkSettings& settings, const VariableNames* names, uint32_t& handle) {
    auto found = m_subscribers.find(subscriber);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    Subscriber& s = *found->second;
    if (!BitTypeOk(d)) return kSubBadBitType;
    bool created = false;
    Variable* v = FindOrMake(key, d, created);
    if (!v) return kSubNoVariableMemory;
    // A variable made for a subscription that failed goes again.
    auto forget = [&] {
        // Also takes the variable off the reader when it was registered just before, as the case
        // of no link memory needs.
        if (created) ForgetIfUnused(v);
    };
    // The first names given stay; names in later calls for the same variable are not used.
    if (names && !v->named) {
        v->names = *names;
        v->named = true;
    }
    // Without names the variable is not registered, so the reader is not asked to watch it. The
    // test also catches one that a read kept alive after its last link went.
    if (v->named && !v->registered) {
        if (!m_reader.Add(v->names.variable, v->names.resource, v->names.configuration, key.number, v->id)) {
            forget();
            return kSubReaderRefused;
        }
        v->registered = true;
    }
    for (Link* link : v->links) {
        if (link->subscriber == subscriber && SameSettings(link->settings, settings)) {
            // Asking again with equal settings shares the link, and each such call needs its own
            // Unsubscribe or Release.
            ++link->references;
            // Makes an Acknowledge that ends the waiting send the current value again.
            link->pending = true;
            handle = link->handle;
            // Not a failure: the handle is set and the reference is counted.
            return kSubLinkReused;
        }
    }
    PoolPtr<Link> link = PoolNew<Link>();
    if (!link) {
        forget();
        return kSubNoLinkMemory;
    }
    link->subscriber = subscriber;
    link->variable = v;
    link->handle = ++s.handles;
    link->settings = settings;
    handle = link->handle;
    m_changedResources.insert({key.number, key.qualifier});
    v->links.push_back(link.get());
    s.links[handle] = std::move(link);
    return 0;
}

uint32_t Subscriptions::Unsubscribe(uint16_t subscriber, uint32_t handle, uint32_t& ref) {
    auto found = m_subscribers.find(subscriber);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    auto it = found->second->links.find(handle);
    if (it == found->second->links.end()) return kSubNoLink;
    // Read before DropReference, which may free the link.
    ref = it->second->settings.clientReference;
    DropReference(*found->second, it);
    return 0;
}

uint32_t Subscriptions::Acknowledge(uint16_t subscriber, uint32_t handle) {
    auto found = m_subscribers.find(subscriber);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    auto it = found->second->links.find(handle);
    if (it == found->second->links.end()) return kSubNoLink;
    Link& link = *it->second;
    // Each call flips the flag. With awaiting and pending both set, it turns awaiting off, sends
    // the value, and sets awaiting again if notifyMode is not 0. With nothing pending only the
    // flag changes.
    link.awaiting = !link.awaiting;
    if (link.pending && !link.awaiting) {
        link.pending = false;
        link.awaiting = link.settings.notifyMode != 0;
        NotifyLink(*found->second, link);
    }
    return 0;
}

void Subscriptions::NotifyLink(const Subscriber& s, const Link& link) const {
    if (!s.notifier) return;
    const Variable& v = *link.variable;
    // The handle travels with the links notified on change only.
    const uint32_t handle = link.settings.notifyMode == 1 ? link.handle : 0;
    // A variable without a value yet is still sent, with a status other than 0 telling the
    // receiver so.
    s.notifier(s.user, {link.settings.clientReference, handle, v.time, StatusOf(v), v.descriptor, v.value});
}

uint32_t Subscriptions::Release(uint16_t subscriber, const ResourceKey& key, const Descriptor& d,
                                const LinkSettings& settings) {
    auto found = m_subscribers.find(subscriber);
    if (found == m_subscribers.end()) return kSubUnknownSubscriber;
    auto v = m_variables.find(KeyOf(key, d));
    if (v == m_variables.end()) return kSubUnknownVariable;
    for (Link* link : v->second->links) {
        if (link->subscriber == subscriber && SameSettings(link->settings, settings)) {
            DropReference(*found->second, found->second->links.find(link->handle));
            // Leaves at once, because DropReference has changed the list this loop walks and may
            // have freed the variable.
            return 0;
        }
    }
    return kSubNoLink;
}

uint32_t Subscriptions::Current(const ResourceKey& key, const Descriptor& d, Value& value, uint64_t* clockMs) const {
    auto v = m_variables.find(KeyOf(key, d));
    if (v == m_variables.end()) return kSubUnknownVariable;
    // The time is filled in even when there is no value; `value` is then left untouched.
    if (clockMs) *clockMs = v->second->clockMs;
    if (!v->second->valued) return StatusOf(*v->second);
    value = v->second->value;
    return 0;
}

uint32_t Subscriptions::StatusOf(const Variable& v) const {
    if (v.valued) return 0;
    // Never valued: the status of its resource, ready once its information
    // has been read.
    return ResourceReady(v.key) ? uint32_t(kSlotReady) : uint32_t(kSubNotRead);
}

bool Subscriptions::ResourceReady(const ResourceKey& key) const {
    return m_readyResources.count({key.number, key.qualifier}) != 0;
}

void Subscriptions::Stamp(const ResourceKey& key, const Descriptor& d, uint64_t nowMs) {
    auto v = m_variables.find(KeyOf(key, d));
    if (v == m_variables.end()) return;
    // The clock and the time stamp are two forms of one moment and are set together.
    v->second->clockMs = nowMs;
    v->second->time = UtcOf(nowMs);
}

uint32_t Subscriptions::Write(const ResourceKey& key, const Descriptor& d, const std::string& text) {
    auto v = m_variables.find(KeyOf(key, d));
    if (v == m_variables.end() || !v->second->named) return kSubUnknownVariable;
    const VariableNames& n = v->second->names;
    // The text goes to the reader unconverted and the stored value stays as it is; it changes only
    // when DispatchAt takes a change from the reader.
    return static_cast<uint32_t>(m_reader.Write(n.variable, n.resource, n.configuration, text));
}

void Subscriptions::Replan(const ResourceSlots& slots) {
    for (const auto& [number, qualifier] : m_changedResources) {
        // The resource's variables are adjacent in the table, in descriptor
        // order; each goes to the group of its smallest link period.
        std::map<uint32_t, std::vector<Variable*>> groups;
        for (auto it = m_variables.lower_bound({number, qualifier, 0, 0, 0, 0, 0});
             it != m_variables.end() && std::get<0>(it->first) == number && std::get<1>(it->first) == qualifier; ++it) {
            Variable* v = it->second.get();
            // Planning only sets this mark, so the old one has to be cleared first.
            v->taken = false;
            // A variable with links of 500 and 100 ms goes to group 100. One without links, kept
            // by a read, stays at the maximum and lands in the last group.
            uint32_t period = UINT32_MAX;
            for (const Link* link : v->links) period = std::min(period, link->settings.periodMs);
            groups[period].push_back(v);
        }
        for (auto& [period, variables] : groups) {
            // The next function below looks one entry ahead and needs this null to stop; it must
            // be added before data() is taken, since adding can move the array.
            variables.push_back(nullptr);  // the end of the run
            zgxReqDesc desc{};
            desc.cursor = variables.data();
            desc.next = [](void* cursor) -> void* {
                auto** at = static_cast<Variable**>(cursor) + 1;
                return *at ? at : nullptr;
            };
            desc.fill = [](void* cursor, zgxItem* item) {
                const Variable* v = *static_cast<Variable**>(cursor);
                item->va = v->descriptor.address;
                item->type = v->descriptor.targetType;
                item->count = 1;
            };
            // When the resource has no slot, Plan returns without marking, and the marks stay
            // cleared.
            slots.Plan(number, desc, [](void* cursor, uint16_t, uint32_t, uint32_t) {
                (*static_cast<Variable**>(cursor))->taken = true;
            });
        }
    }
    m_changedResources.clear();
}

// One mark stands for the first variable of each planned request, so this is the number of
// requests the plans would form.
size_t Subscriptions::TakenCount() const {
    size_t n = 0;
    for (const auto& [_, v] : m_variables) n += v->taken ? 1 : 0;
    return n;
}

size_t Subscriptions::DispatchAt(uint64_t nowMs, size_t limit) {
    // With no subscribers the changes stay with the reader, and the step hooks are not called
    // either.
    if (m_subscribers.empty()) return 0;
    // One time for the whole step, so the changes taken together carry the same stamp.
    const TimeStamp now = UtcOf(nowMs);
    size_t taken = 0;
    std::string text;
    int32_t user = 0;
    while (taken < limit && m_reader.TakeChange(text, user)) {
        // Counted before the checks, so changes that are thrown away also use up the limit and
        // bound the step.
        ++taken;
        auto found = m_byId.find(user);
        // The variable was forgotten after the reader had noted the change.
        if (found == m_byId.end()) continue;
        Variable* v = found->second;
        Value value;
        // A text that does not convert leaves the old value and its time in place.
        if (!TextToValue(v->descriptor, text, value)) continue;
        v->value = value;
        v->valued = true;
        v->time = now;
        v->clockMs = nowMs;
        // The notifier runs inside this loop, so it must not add or drop links of this variable.
        // The subscriber is always found, because DeleteSubscriber drops its links before it goes.
        for (Link* link : v->links)
            if (link->settings.notifyMode == 1) NotifyLink(*m_subscribers.at(link->subscriber), *link);
    }
    // The hooks run after the values are stored, and also in a step that took no change.
    for (const auto& [_, hook] : m_onStep) hook(nowMs);
    return taken;
}

}  // namespace qordts
