// The door of a server's changes: peers, waits and a bounded log.
#include "platform/net/Door.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/net/PeerUser.h"

namespace plat::net {

Peer Peer::OfUser(uid_t user) {
    Peer p;
    p.kind = Kind::User;
    p.user = user;
    return p;
}

Peer Peer::OfAddress(uint32_t address) {
    Peer p;
    p.kind = Kind::Address;
    p.address[10] = p.address[11] = 0xFF;
    std::memcpy(p.address.data() + 12, &address, 4);
    return p;
}

std::string Peer::Text() const {
    if (kind == Kind::User) return "user " + std::to_string(user);
    if (kind == Kind::Local) return "a local user";
    in6_addr a{};
    std::memcpy(&a, address.data(), 16);
    char text[INET6_ADDRSTRLEN] = "?";
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        ::inet_ntop(AF_INET, address.data() + 12, text, sizeof text);
        return std::string("address ") + text;
    }
    ::inet_ntop(AF_INET6, &a, text, sizeof text);
    return std::string("address ") + text + "/64";
}

std::optional<Peer> ConnectionPeer(int fd) {
    // A connection whose peer has sent its end already (or reset it) is
    // done with before anything is asked: one call tells it, so a crowd of
    // connections closed at once costs little to take.
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state != TCP_ESTABLISHED)
        return std::nullopt;
    const PeerUserAnswer answer = AskPeerUser(fd);
    if (answer.is == PeerUserAnswer::Is::User) return Peer::OfUser(answer.user);
    if (answer.is == PeerUserAnswer::Is::NoConnection) return std::nullopt;
    if (PeerAddressIsLocal(fd)) {
        if (answer.is == PeerUserAnswer::Is::CannotAsk) return Peer{};
        return std::nullopt;  // a peer of this host that closed its end
    }
    sockaddr_storage from{};
    length = sizeof from;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&from), &length) != 0) return std::nullopt;
    if (from.ss_family == AF_INET)
        return Peer::OfAddress(reinterpret_cast<const sockaddr_in&>(from).sin_addr.s_addr);
    if (from.ss_family != AF_INET6) return std::nullopt;
    Peer p;
    p.kind = Peer::Kind::Address;
    std::memcpy(p.address.data(), &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, 16);
    // A host of another network holds a whole /64 of IPv6 addresses: they
    // count as one peer.
    if (!IN6_IS_ADDR_V4MAPPED(reinterpret_cast<const in6_addr*>(p.address.data())))
        std::fill(p.address.begin() + 8, p.address.end(), 0);
    return p;
}

void BoundedLog::Note(const Peer& peer, const std::string& what, uint64_t nowMs, uint64_t count) {
    if (count == 0) return;
    if (m_counts.empty() && m_firstLines == 0) m_intervalStart = nowMs;
    const auto key = std::make_pair(peer, what);
    const auto it = m_counts.find(key);
    if (it != m_counts.end()) {
        it->second += count;
        return;
    }
    if (m_firstLines < m_settings.firstLines) {
        ++m_firstLines;
        m_counts.emplace(key, count - 1);
        m_log(peer.Text() + ": " + what + " (more are counted every " +
              std::to_string(m_settings.intervalMs / 1000) + " s)");
        return;
    }
    m_counts.emplace(key, count);
}

void BoundedLog::WriteCounts(uint64_t nowMs) {
    const std::string last = " in the last " + std::to_string((nowMs - m_intervalStart) / 1000) + " s";
    uint32_t lines = 0;
    uint64_t otherEvents = 0, otherPeers = 0;
    for (auto it = m_counts.begin(); it != m_counts.end();) {
        if (it->second == 0) {
            // Quiet for a whole interval: its next event is a first again.
            it = m_counts.erase(it);
            continue;
        }
        if (lines < m_settings.countLines) {
            ++lines;
            m_log(it->first.first.Text() + ": " + std::to_string(it->second) + last + ": " + it->first.second);
        } else {
            otherEvents += it->second;
            ++otherPeers;
        }
        it->second = 0;
        ++it;
    }
    if (otherEvents > 0)
        m_log(std::to_string(otherEvents) + " more events of " + std::to_string(otherPeers) +
              " other peers or kinds" + last);
    m_intervalStart = nowMs;
    m_firstLines = 0;
}

void BoundedLog::Tick(uint64_t nowMs) {
    if (nowMs - m_intervalStart >= m_settings.intervalMs) WriteCounts(nowMs);
}

void BoundedLog::Flush(uint64_t nowMs) { WriteCounts(nowMs); }

uint32_t GuessDoor::WaitFor(uint32_t wrong) const {
    if (wrong < m_settings.freeTries) return 0;
    const uint32_t doublings = std::min<uint32_t>(wrong - m_settings.freeTries, 31);
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{m_settings.firstWaitMs} << doublings, m_settings.maxWaitMs));
}

uint64_t GuessDoor::WaitLeft(const Peer& peer, uint64_t nowMs) const {
    const auto it = m_peers.find(peer);
    return it == m_peers.end() || it->second.openMs <= nowMs ? 0 : it->second.openMs - nowMs;
}

void GuessDoor::Refused(const Peer& peer, uint64_t nowMs) {
    Entry& e = m_peers[peer];
    if (e.wrong < UINT32_MAX) ++e.wrong;
    e.openMs = nowMs + WaitFor(e.wrong);
    m_log.Note(peer, m_refused, nowMs);
}

void GuessDoor::Granted(const Peer& peer) { m_peers.erase(peer); }

void GuessDoor::Tick(uint64_t nowMs) {
    // A peer whose count has not been added to for ten of the longest waits
    // is forgotten: its next refusals start over.
    for (auto it = m_peers.begin(); it != m_peers.end();)
        it = nowMs > it->second.openMs + 10ull * m_settings.maxWaitMs ? m_peers.erase(it) : std::next(it);
}

}  // namespace plat::net
