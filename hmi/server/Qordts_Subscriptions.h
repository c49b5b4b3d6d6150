#pragma once
// Subscribers, variables and links of the HMI data server, and the moving
// of values between them and the debugger client's variable reader.
//
// A variable is registered with the reader once, with its own number as the
// user value, when its first link comes, and removed from the reader when
// its last link goes: a client that leaves does not take the variable away
// from another client that still subscribes to it. Every change the reader
// reports is delivered to every link of notify mode 1 on the variable.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/Qordts_Pool.h"
#include "hmi/server/Qordts_Values.h"

namespace qordts {

enum : uint32_t {
    kSubNoMemory = 0x20001,
    kSubUnknownSubscriber = 0x20002,
    kSubNoLinkMemory = 0x20005,
    kSubLinkReused = 0x20006,
    kSubNoLink = 0x20007,
    kSubUnknownResource = 0x2000c,
    kSubNoVariableMemory = 0x20008,
    kSubUnknownVariable = 0x2000d,
    kSubReaderRefused = 0x2000d,
    kSubBadBitType = 0x20018,
    kSubNotRead = 0x20014,  // the variable has no value yet
    kSubReadRegistered = 0x2000e,
    kSubNoReadMemory = 0x20004,
    kListKeyMismatch = 0x2000f,
    kListNoFile = 0x20010,
    kListFormat = 0x20011,
    kListBadName = 0x20013,
};

// The debugger client's reader as the server uses it (names: variable,
// resource, configuration).
class VariableReader {
public:
    virtual ~VariableReader() = default;
    virtual bool Add(const std::string& name, const std::string& resource, const std::string& configuration,
                     uint32_t resourceNumber, int32_t userValue) = 0;
    virtual void Remove(const std::string& name, const std::string& resource, const std::string& configuration) = 0;
    // The oldest change: its value text and user value; false when none.
    virtual bool TakeChange(std::string& value, int32_t& userValue) = 0;
    // 0 written, negative on failure.
    virtual int32_t Write(const std::string& name, const std::string& resource, const std::string& configuration,
                          const std::string& text) = 0;
};

struct LinkSettings {
    uint32_t clientReference = 0;
    uint32_t periodMs = 0;
    uint8_t notifyMode = 1;
};

struct VariableNames {
    std::string configuration;
    std::string resource;
    std::string variable;
};

// UTC time of a change as sent on the wire (7 bytes).
struct TimeStamp {
    uint8_t day = 0, month = 0;
    uint16_t years = 0;
    uint8_t hour = 0, minute = 0, second = 0;
};
TimeStamp UtcNow();
// The clock of changes and samples: the real-time clock, milliseconds
// since 1970.
uint64_t ClockNowMs();
// The UTC time of a count of milliseconds since 1970.
TimeStamp UtcOf(uint64_t ms);
void WriteTimeStamp(FrameWriter& out, const TimeStamp& t);
void ReadTimeStamp(FrameReader& in, TimeStamp& t);

// Converts a value text of the reader into the variable's value; false when
// the text does not fit the type.
bool TextToValue(const Descriptor& d, const std::string& text, Value& value);

class ResourceSlots;

class Subscriptions : public VariableWriter {
public:
    // Called for every change of a variable that a subscriber's link of
    // notify mode 1 watches: the subscriber's user, and the item to send.
    struct Notification {
        uint32_t clientReference;
        uint32_t handle;
        TimeStamp time;
        uint32_t status;
        Descriptor descriptor;
        Value value;
    };
    using Notifier = std::function<void(void* user, const Notification&)>;

    explicit Subscriptions(VariableReader& reader) : m_reader(reader) {}

    // The smallest free number from 1; 0 when every number is taken.
    uint16_t CreateSubscriber(Notifier notifier, void* user);
    uint32_t DeleteSubscriber(uint16_t number);

    // The link's handle in `handle`: 0 new, kSubLinkReused for the same
    // settings on the same variable. With names (from a variable list) the
    // variable is registered with the reader when it gets its first link.
    uint32_t Subscribe(uint16_t subscriber, const ResourceKey& key, const Descriptor& d, const LinkSettings& s,
                       const VariableNames* names, uint32_t& handle);
    // Releases one reference of the link; its client reference in `ref`.
    uint32_t Unsubscribe(uint16_t subscriber, uint32_t handle, uint32_t& ref);
    // Acknowledgement of a link (client code 10): turns its awaiting flag
    // over; a link that is then pending and not awaiting is notified once,
    // with the variable's current value, and awaits the next
    // acknowledgement unless its notify mode is 0.
    uint32_t Acknowledge(uint16_t subscriber, uint32_t handle);
    // Releases one reference of the link of these settings (list removal).
    uint32_t Release(uint16_t subscriber, const ResourceKey& key, const Descriptor& d, const LinkSettings& s);

    // Registers a one-time read of a variable (client code 5) for the
    // subscriber: the variable is found or made, and while its resource has
    // no read open, its resource slot is asked for a request of the one
    // item (ResourceSlots::RequestCreate; none reaches a target here, so the
    // read waits on its resource). kSubReadRegistered when the variable has
    // a read registered already. The read stays until ReadDone.
    uint32_t ReadOnce(uint16_t subscriber, const ResourceKey& key, const Descriptor& d, const ResourceSlots* slots);
    // Ends the subscriber's read of the variable once it is answered; a
    // variable made for the read alone goes with it.
    void ReadDone(uint16_t subscriber, const ResourceKey& key, const Descriptor& d);
    // One-time reads registered, and of those the ones with a request.
    size_t ReadsWaiting() const;
    size_t ReadsOpen() const;

    // The current value of a variable: 0 with the value; before its first
    // value its resource's status (kSubNotRead until the resource's
    // information was read, then kSlotReady); kSubUnknownVariable when
    // nothing subscribes to it.
    // The clock of its last change in `clockMs`, when asked.
    uint32_t Current(const ResourceKey& key, const Descriptor& d, Value& value, uint64_t* clockMs = nullptr) const;
    // Whether the resource's information was read (a one-time read on one
    // of its variables) and it is ready, as long as it has variables.
    bool ResourceReady(const ResourceKey& key) const;
    // Sets the time and clock of the last change of the variable to
    // `nowMs` (a recorder's variable at every polling step).
    void Stamp(const ResourceKey& key, const Descriptor& d, uint64_t nowMs);
    // `hook` is called at the end of every dispatch step with its clock,
    // until the same owner ends it.
    void OnEveryStep(const void* owner, std::function<void(uint64_t nowMs)> hook) {
        m_onStep[owner] = std::move(hook);
    }
    void EndSteps(const void* owner) { m_onStep.erase(owner); }
    // Writes the text through the reader; kSubUnknownVariable when the
    // server has no names for the variable.
    uint32_t Write(const ResourceKey& key, const Descriptor& d, const std::string& text) override;

    // Takes the changes queued by the reader, at most `limit`, and delivers
    // them; how many were taken. One polling step drains the queue, so a
    // reader reporting many variables at a short period is kept up with.
    size_t Dispatch(size_t limit = 4096) { return DispatchAt(ClockNowMs(), limit); }
    // The same at the clock `nowMs`: the changes taken are stamped with it.
    size_t DispatchAt(uint64_t nowMs, size_t limit = 4096);

    size_t VariableCount() const { return m_variables.size(); }

    // Plans the reading of every resource whose links changed since the
    // last planning: its variables, grouped by their smallest link period
    // and in descriptor order, go to the driver rule of the resource's slot,
    // which marks the first variable of each request it would form.
    void Replan(const ResourceSlots& slots);
    // Variables marked as the first of a request by the last planning.
    size_t TakenCount() const;

private:
    using VarKey = std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint32_t, uint8_t, uint8_t>;
    static VarKey KeyOf(const ResourceKey& key, const Descriptor& d) {
        return {key.number, key.qualifier, d.kind, d.targetType, d.address, d.bit, d.type};
    }
    struct Variable;
    // A one-time read: its subscriber, whether the slot made a request for
    // it (else it waits on its resource), the variable.
    struct PollRead {
        uint16_t subscriber;
        bool requested;
        Variable* variable;
    };
    struct Link {
        uint16_t subscriber;
        Variable* variable;
        uint32_t handle;
        LinkSettings settings;
        unsigned references = 1;
        bool pending = true;    // subscribed (again) since its last notification
        bool awaiting = false;  // a notification waits for its acknowledgement
    };
    struct Variable {
        int32_t id = 0;
        ResourceKey key;
        Descriptor descriptor;
        VariableNames names;
        bool named = false;
        bool registered = false;
        bool valued = false;
        bool taken = false;  // first of a planned request
        TimeStamp time;
        uint64_t clockMs = 0;  // of the last change
        Value value;
        std::vector<Link*> links;
        PollRead* read = nullptr;  // the one-time read registered on it
    };
    struct Subscriber {
        Notifier notifier;
        void* user = nullptr;
        uint32_t handles = 0;
        std::map<uint32_t, PoolPtr<Link>> links;  // by handle
        std::map<Variable*, PoolPtr<PollRead>> reads;
    };
    // One-time reads of a resource: open (with a request) and waiting.
    struct ResourceReads {
        uint32_t open = 0;
        uint32_t waiting = 0;
    };
    static constexpr uint32_t kReadsInFlight = 1;
    // Makes the variable of (key, d) when it is missing; null when memory is out.
    Variable* FindOrMake(const ResourceKey& key, const Descriptor& d, bool& created);
    // Frees a variable that has neither links nor a read.
    void ForgetIfUnused(Variable* v);
    void EndRead(Subscriber& s, std::map<Variable*, PoolPtr<PollRead>>::iterator it);
    void DropReference(Subscriber& s, std::map<uint32_t, PoolPtr<Link>>::iterator it);
    void NotifyLink(const Subscriber& s, const Link& link) const;
    // 0 for a valued variable, else its resource's status.
    uint32_t StatusOf(const Variable& v) const;

    VariableReader& m_reader;
    std::map<uint16_t, PoolPtr<Subscriber>> m_subscribers;
    std::map<VarKey, PoolPtr<Variable>> m_variables;
    std::map<int32_t, Variable*> m_byId;
    std::set<std::pair<uint32_t, uint32_t>> m_changedResources;  // number, qualifier
    std::map<std::pair<uint32_t, uint32_t>, ResourceReads> m_reads;
    std::set<std::pair<uint32_t, uint32_t>> m_readyResources;
    std::map<const void*, std::function<void(uint64_t nowMs)>> m_onStep;
    int32_t m_nextId = 1;
};

// Applies one entry of the variable list file `listName`.hpf in the data
// folder: mode add subscribes the subscriber to each listed variable, mode
// remove releases them. The list name must be a plain file name.
enum class ListMode { kAdd, kRemove };
uint32_t VariableListApply(Subscriptions& subs, const std::string& dataFolder, ListMode mode, uint16_t subscriber,
                           const std::string& listName, uint32_t key, uint32_t entry);

// True for a name that stays in its folder: no separator, no "..", no drive.
bool IsPlainFileName(const std::string& name);

}  // namespace qordts
