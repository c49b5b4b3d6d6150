#pragma once
// The door of a server's changes, shared by the servers that take local
// clients over TCP. Faults of a connection (a wrong password, a broken
// frame) are counted for its peer: the local user who made the peer's
// socket, or, for a peer on another host, its address. A peer of this host
// whose user cannot be told any more (it closed its end before it was
// asked) is no peer to count: its connection is refused before anything of
// it is read, so that neither a fresh address nor a closed socket makes a
// fresh peer.
//
// GuessDoor: after a few refusals every further try of that peer waits, the
// wait doubling up to a bound; a granted try clears the count.
// BoundedLog: the first event of each peer and kind is logged at once,
// then a count per interval while they go on; the lines of an interval are
// bounded whatever the number of peers (those beyond the bound are told in
// one line of counts).
#include <sys/types.h>

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace plat::net {

// Whom a connection's faults are counted for.
struct Peer {
    enum class Kind : uint8_t {
        User,     // a local user
        Address,  // a peer of another host: its IPv4 address, or the /64 of its IPv6 one
        Local,    // a local peer where the system cannot tell users apart
    };
    Kind kind = Kind::Local;
    uid_t user = 0;
    std::array<uint8_t, 16> address{};  // IPv6 form (IPv4 as ::ffff:a.b.c.d)
    auto operator<=>(const Peer&) const = default;

    static Peer OfUser(uid_t user);
    // An IPv4 address (network order).
    static Peer OfAddress(uint32_t address);
    // "user 65534", "address 192.0.2.7", "address 2001:db8:1:2::/64".
    std::string Text() const;
};

// The peer of the connected TCP socket `fd`: its local user, or the address
// of a peer on another host; nullopt for a peer of this host whose user
// cannot be told (the connection is to be refused unread). A host whose
// system cannot tell users apart at all makes its local peers one
// (Kind::Local).
std::optional<Peer> ConnectionPeer(int fd);

class BoundedLog {
public:
    struct Settings {
        uint32_t intervalMs = 60000;
        // Lines an interval of first events, and of counts, at most.
        uint32_t firstLines = 8;
        uint32_t countLines = 8;
    };
    using Log = std::function<void(const std::string& line)>;

    BoundedLog(Settings settings, Log log) : m_settings(settings), m_log(std::move(log)) {}

    // `count` events of `peer`; `what` says them (a fixed text, without the
    // peer).
    void Note(const Peer& peer, const std::string& what, uint64_t nowMs, uint64_t count = 1);
    // At the end of an interval, the counts of the events since its start.
    void Tick(uint64_t nowMs);
    // The counts not written yet, now (at the end of the service).
    void Flush(uint64_t nowMs);
    uint32_t IntervalMs() const { return m_settings.intervalMs; }

private:
    void WriteCounts(uint64_t nowMs);

    Settings m_settings;
    Log m_log;
    uint64_t m_intervalStart = 0;
    uint32_t m_firstLines = 0;
    // The events of the interval not logged yet, by peer and kind; an entry
    // stays while its events go on (its first one was told).
    std::map<std::pair<Peer, std::string>, uint64_t> m_counts;
};

class GuessDoor {
public:
    struct Settings {
        // Refusals answered at once, then the first wait and the longest (ms).
        uint32_t freeTries = 5;
        uint32_t firstWaitMs = 250;
        uint32_t maxWaitMs = 8000;
    };

    // Refusals are noted in `log` (which outlives the door) as `refused`.
    GuessDoor(Settings settings, BoundedLog& log, std::string refused = kRefusedText)
        : m_settings(settings), m_log(log), m_refused(std::move(refused)) {}

    // How long the peer's next try still waits (0: none).
    uint64_t WaitLeft(const Peer& peer, uint64_t nowMs) const;
    // A try of the peer was refused, or granted.
    void Refused(const Peer& peer, uint64_t nowMs);
    void Granted(const Peer& peer);
    // Forgets peers long quiet.
    void Tick(uint64_t nowMs);

    static constexpr const char* kRefusedText =
        "a request refused for want of the password or secret it needs";

private:
    struct Entry {
        uint32_t wrong = 0;   // refusals since the last grant
        uint64_t openMs = 0;  // until then its next try waits
    };
    uint32_t WaitFor(uint32_t wrong) const;

    Settings m_settings;
    BoundedLog& m_log;
    std::string m_refused;
    std::map<Peer, Entry> m_peers;
};

}  // namespace plat::net
