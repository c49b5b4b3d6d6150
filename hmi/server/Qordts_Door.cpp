// The door of the changes of the HMI data server.
#include "hmi/server/Qordts_Door.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

namespace qordts {

std::string GuessDoor::PeerText(uint64_t peer) {
    if (peer >> 32) return "user " + std::to_string(uint32_t(peer));
    in_addr address{};
    address.s_addr = uint32_t(peer);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return std::string("address ") + text;
}

uint32_t GuessDoor::WaitFor(uint32_t wrong) const {
    if (wrong < m_settings.freeTries) return 0;
    const uint32_t doublings = std::min<uint32_t>(wrong - m_settings.freeTries, 31);
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_settings.firstWaitMs} << doublings,
                                                    m_settings.maxWaitMs));
}

uint64_t GuessDoor::WaitLeft(uint64_t peer, uint64_t nowMs) const {
    const auto it = m_peers.find(peer);
    return it == m_peers.end() || it->second.openMs <= nowMs ? 0 : it->second.openMs - nowMs;
}

void GuessDoor::Refused(uint64_t peer, uint64_t nowMs) {
    Entry& e = m_peers[peer];
    if (e.wrong < UINT32_MAX) ++e.wrong;
    e.openMs = nowMs + WaitFor(e.wrong);
    if (e.logging) {
        ++e.counted;
        return;
    }
    e.logging = true;
    e.intervalMs = nowMs;
    e.counted = 0;
    m_log("a request of " + PeerText(peer) +
          " was refused for want of the password or secret it needs (further refusals are counted every " +
          std::to_string(m_settings.logIntervalMs / 1000) + " s)");
}

void GuessDoor::Granted(uint64_t peer) {
    const auto it = m_peers.find(peer);
    if (it == m_peers.end()) return;
    it->second.wrong = 0;
    it->second.openMs = 0;
}

void GuessDoor::Tick(uint64_t nowMs) {
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Entry& e = it->second;
        if (e.logging && nowMs - e.intervalMs >= m_settings.logIntervalMs) {
            if (e.counted > 0)
                m_log(std::to_string(e.counted) + " more requests of " + PeerText(it->first) +
                      " refused in the last " + std::to_string((nowMs - e.intervalMs) / 1000) + " s");
            // A peer that went on keeps its interval open; a quiet one ends it.
            e.logging = e.counted > 0;
            e.intervalMs = nowMs;
            e.counted = 0;
        }
        // A peer whose count has not been added to for ten of the longest
        // waits is forgotten: its next refusals start over.
        const bool quiet = !e.logging && nowMs > e.openMs + 10ull * m_settings.maxWaitMs;
        it = quiet ? m_peers.erase(it) : std::next(it);
    }
}

}  // namespace qordts
