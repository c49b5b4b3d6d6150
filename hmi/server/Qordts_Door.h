#pragma once
// The door of the changes: requests refused for want of the password or
// secret that grants changes are counted per peer (the local user of the
// connection, or its address when it is no local user). After a few, every
// further request of that peer waits, the wait doubling up to a bound, so
// that guessing the secret gains a peer a handful of tries a minute; a
// granted request clears the count. The refusals are logged in bounded
// form: the first at once, then a count per interval while they go on.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qordts {

class GuessDoor {
public:
    struct Settings {
        // Refusals answered at once, then the first wait and the longest (ms).
        uint32_t freeTries = 5;
        uint32_t firstWaitMs = 250;
        uint32_t maxWaitMs = 8000;
        // The interval of the logged counts (ms).
        uint32_t logIntervalMs = 60000;
    };
    using Log = std::function<void(const std::string& line)>;

    GuessDoor(Settings settings, Log log) : m_settings(settings), m_log(std::move(log)) {}

    // The peer of a local user, and of an IPv4 address (network order).
    static uint64_t UserPeer(uid_t uid) { return uint64_t{1} << 32 | uid; }
    static uint64_t AddressPeer(uint32_t address) { return address; }
    static std::string PeerText(uint64_t peer);

    // How long the peer's next request still waits (0: none).
    uint64_t WaitLeft(uint64_t peer, uint64_t nowMs) const;
    // A request of the peer was refused, or granted.
    void Refused(uint64_t peer, uint64_t nowMs);
    void Granted(uint64_t peer);
    // Logs the counts of the intervals that ended; forgets peers long quiet.
    void Tick(uint64_t nowMs);

private:
    struct Entry {
        uint32_t wrong = 0;         // refusals since the last grant
        uint64_t openMs = 0;        // until then its next request waits
        bool logging = false;       // an interval of counts is open
        uint64_t intervalMs = 0;    // its start
        uint64_t counted = 0;       // refusals in it not yet logged
    };
    uint32_t WaitFor(uint32_t wrong) const;

    Settings m_settings;
    Log m_log;
    std::map<uint64_t, Entry> m_peers;
};

}  // namespace qordts
