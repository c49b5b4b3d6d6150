/*
 * Plays the device end of the exchange protocol on a background thread. Run cuts the incoming
 * bytes into frames and records them, and Answer then lets Keep update the stored values and
 * transfers before a reply goes out through Send or as raw bytes. The test thread scripts replies
 * and reads the recordings through the public methods. What both threads touch is guarded by
 * m_lock, except the stop flag and the status, which are atomic. A prepared raw reply wins over a
 * reply set for a command, which wins over the computed one.
 */
#include "exchange/tests/Vmo3Target.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "exchange/Vmo3_Media.h"

Vmo3Target::Vmo3Target(Kind kind, uint8_t station) : m_kind(kind), m_station(station) {
    if (kind == Kind::Tcp) {
        // The port stays 0 in the zeroed address, so the kernel picks a free one and getsockname
        // reads it back. Several targets can thus run at once.
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 4);
        socklen_t size = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
    } else {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(m_fd);
        unlockpt(m_fd);
        m_device = ptsname(m_fd);
    }
    // The thread starts last because Run uses the descriptors set up above.
    m_thread = std::thread([this] { Run(); });
}

Vmo3Target::~Vmo3Target() {
    // Run looks at the flag at least after each 10 ms poll. The join comes before the closes so
    // that the thread cannot read a descriptor that is already closed.
    m_stop = true;
    m_thread.join();
    if (m_fd >= 0) close(m_fd);
    if (m_listen >= 0) close(m_listen);
}

void Vmo3Target::SetApplication(const std::string& name, uint32_t id) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_appl = name;
    m_applId = id;
}

void Vmo3Target::SetCommandReply(uint8_t command, const std::vector<uint8_t>& payload) {
    std::lock_guard<std::mutex> lock(m_lock);
    // An empty payload counts as no reply set, and Answer goes back to the computed one.
    m_commandReplies[command] = payload;
}

void Vmo3Target::SetRawReply(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_raw = bytes;
}

void Vmo3Target::WriteRaw(const std::vector<uint8_t>& bytes) { (void)!write(m_fd, bytes.data(), bytes.size()); }

std::vector<std::vector<uint8_t>> Vmo3Target::Frames() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy, as the thread may append to the original once the lock is released.
    return m_frames;
}

std::vector<uint8_t> Vmo3Target::Wire() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_wire;
}

std::vector<uint8_t> Vmo3Target::Received(char kind) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_transfers.find(kind);
    return found == m_transfers.end() ? std::vector<uint8_t>() : found->second;
}

void Vmo3Target::Run() {
    std::vector<uint8_t> pending;
    while (!m_stop) {
        if (m_kind == Kind::Tcp && m_fd < 0) {
            // TCP serves one connection at a time: the listening socket is polled only while no
            // connection is open.
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) m_fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            continue;
        }
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        uint8_t chunk[512];
        const ssize_t got = read(m_fd, chunk, sizeof chunk);
        if (got <= 0) {
            if (m_kind == Kind::Tcp) {
                // The client has gone: drop its unfinished bytes, so that they do not become the
                // start of the next connection's first frame, and go back to accepting.
                close(m_fd);
                m_fd = -1;
                pending.clear();
            }
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_wire.insert(m_wire.end(), chunk, chunk + got);
        }
        pending.insert(pending.end(), chunk, chunk + got);
        // One read may bring part of a frame or several frames, so whole ones are taken until too
        // little is left. Byte 4 holds the payload length n. Over TCP a frame always fills
        // VMO3_FRAME_ROOM bytes; on the serial line it is 5 + n + 2 CRC bytes, so n = 3 takes 10.
        // The kept frame is the first n + 5 bytes, without padding or CRC.
        for (;;) {
            if (pending.size() < 5) break;
            const size_t n = pending[4];
            const size_t whole = m_kind == Kind::Tcp ? VMO3_FRAME_ROOM : n + 7;
            if (pending.size() < whole) break;
            std::vector<uint8_t> frame(pending.begin(), pending.begin() + static_cast<long>(n + 5));
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(whole));
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // Recorded before the answer goes out, so a caller that has its reply already
                // finds the request in Frames().
                m_frames.push_back(frame);
            }
            Answer(frame);
        }
    }
}

void Vmo3Target::Send(uint8_t cls, uint8_t more, const std::vector<uint8_t>& payload) {
    // The payload must fit VMO3_FRAME_ROOM with the 5 header bytes, and with 2 more for the CRC on
    // the serial line. The bytes after it stay zero and are sent as padding over TCP.
    uint8_t frame[VMO3_FRAME_ROOM] = {m_station, cls, 0, more, static_cast<uint8_t>(payload.size())};
    std::memcpy(frame + 5, payload.data(), payload.size());
    size_t length = VMO3_FRAME_ROOM;
    if (m_kind == Kind::Serial) {
        // The CRC covers header and payload and goes out low byte first.
        const uint16_t crc = Vmo3Crc(frame, payload.size() + 5);
        frame[payload.size() + 5] = static_cast<uint8_t>(crc & 0xFF);
        frame[payload.size() + 6] = static_cast<uint8_t>(crc >> 8);
        length = payload.size() + 7;
    }
    (void)!write(m_fd, frame, length);
}

void Vmo3Target::Answer(const std::vector<uint8_t>& frame) {
    std::string appl;
    uint32_t id = 0;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> given;
    std::map<uint32_t, std::vector<uint8_t>> memory;
    {
        // Everything the reply needs is copied under one lock, so the writes below run without
        // holding it. The swap empties m_raw, which makes a raw reply serve once. Keep comes
        // before the copy of m_memory, and it takes effect even when a prepared reply is sent.
        std::lock_guard<std::mutex> lock(m_lock);
        if (frame.size() > 5 && frame[1] == 'C' && m_commandReplies.count(frame[5]))
            given = m_commandReplies[frame[5]];
        appl = m_appl;
        id = m_applId;
        raw.swap(m_raw);
        if (frame[0] == m_station) Keep(frame);
        memory = m_memory;
    }
    // A frame for another station is recorded by Run but gets no reply.
    if (frame[0] != m_station) return;
    if (!raw.empty()) {
        (void)!write(m_fd, raw.data(), raw.size());
        return;
    }
    const uint8_t cls = frame[1];
    const uint8_t command = frame.size() > 5 ? frame[5] : 0;
    if (!given.empty()) {
        Send(cls, 0, given);
        return;
    }
    const uint8_t hi = static_cast<uint8_t>(m_status >> 8);
    const uint8_t lo = static_cast<uint8_t>(m_status & 0xFF);
    if (cls == 'A' && command == 10 && frame.size() >= 8 && frame[7] == 0) {
        // With "APP" the payload is 10, 0, 0, 0, 3, 1, 2, 3, 4, 3, 'A', 'P', 'P': state 3, four
        // fixed bytes, then the name's length and characters.
        std::vector<uint8_t> r = {10, 0, 0, 0, static_cast<uint8_t>(appl.empty() ? 0 : 3), 1, 2, 3, 4,
                                  static_cast<uint8_t>(appl.size())};
        r.insert(r.end(), appl.begin(), appl.end());
        Send('A', 0, r);
    } else if (cls == 'A' && command == 10) {
        Send('A', 0, {10, 0, 0, 0});
    } else if (cls == 'A' && command == 20) {
        Send('A', 0, {20, 0, 0, static_cast<uint8_t>(appl.empty() ? 0 : 3)});
    } else if (cls == 'C' && command == 'H') {
        Send('C', 0, {'H', 0, 0, 0, 7, 0, 0, 0, 9, static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16),
                      static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)});
    } else if (cls == 'C' && command == 'U' && frame.size() >= 7) {
        // Each item answers its size code and a value made from its address.
        std::vector<uint8_t> r = {'U', 0, 0, 0xAB, 0xCD, frame[6]};
        // The second condition stops at the last complete 4-byte item when the count byte promises
        // more than the frame holds.
        for (size_t i = 0; i < frame[6] && 7 + 4 * i + 3 < frame.size(); ++i) {
            const uint8_t size = frame[7 + 4 * i + 3];
            const uint8_t low = frame[7 + 4 * i + 1];
            r.push_back(size);
            if (const auto written = memory.find(Place(frame.data() + 7 + 4 * i));
                written != memory.end()) {
                // A written value goes back byte for byte as Keep stored it, including a string's
                // length byte and final byte.
                r.insert(r.end(), written->second.begin(), written->second.end());
            } else if (size == 1 || size == 7 || size == 8) {
                r.push_back(low);
            } else if (size == 4) {
                r.insert(r.end(), {2, 'o', 'k', 0});
            } else {
                r.insert(r.end(), {0, 0, 1, low});
            }
        }
        Send('C', 0, r);
    } else if (cls == 'D') {
        Send('C', 0, {'V', 0, 0});
    } else if (cls == 'C' || cls == 'E' || cls == 'F') {
        // The status also reaches classes 'E' and 'F', high byte first: 3 gives command, 0, 3.
        Send(cls, 0, {command, hi, lo});
    }
}

uint32_t Vmo3Target::Place(const uint8_t* item) {
    // Item bytes 0x12, 0x34, 5 give the key 0x051234.
    return static_cast<uint32_t>(item[2]) << 16 | static_cast<uint32_t>(item[0]) << 8 | item[1];
}

void Vmo3Target::Keep(const std::vector<uint8_t>& frame) {
    const uint8_t cls = frame[1];
    const uint8_t command = frame.size() > 5 ? frame[5] : 0;
    if (cls == 'C' && command == 'V' && frame.size() > 6) {
        // Items: address (two bytes), area, size code, then the value: one
        // byte for the codes 1, 7 and 8, a string's length byte, characters
        // and one byte more for 4, four bytes for the others.
        size_t at = 7;
        for (uint8_t i = 0; i < frame[6] && at + 4 <= frame.size(); ++i) {
            const uint32_t place = Place(frame.data() + at);
            const uint8_t size = frame[at + 3];
            at += 4;
            size_t bytes = size == 1 || size == 7 || size == 8 ? 1 : 4;
            // The length byte counts the characters only: "ok" is 2, 'o', 'k' and one byte more,
            // so 2 + 2 = 4. A missing length byte gives 0, which ends the loop below, as does a
            // value cut short.
            if (size == 4) bytes = at < frame.size() ? frame[at] + 2u : 0;
            if (bytes == 0 || at + bytes > frame.size()) break;
            m_memory[place].assign(frame.begin() + static_cast<long>(at),
                                   frame.begin() + static_cast<long>(at + bytes));
            at += bytes;
        }
    } else if (cls == 'E') {
        // An 'E' frame begins a transfer, each 'F' frame adds its payload, and command 63 files
        // the result under the kind found in the third payload byte.
        m_transfer.clear();
    } else if (cls == 'F') {
        m_transfer.insert(m_transfer.end(), frame.begin() + 5, frame.end());
    } else if (cls == 'C' && command == 63 && frame.size() > 7) {
        const char kind = static_cast<char>(frame[7]);
        m_transfers[kind] = m_transfer;
        if (kind == '1') m_memory.clear();
    }
}
