// A generation-3 target for the tests: answers the classes A, C, D, E and F
// over a TCP socket on the loopback or over the master side of a
// pseudo-terminal, and keeps every frame it received. The values written
// ('V') are read back ('U') until a whole application is downloaded (the
// end of a transfer of kind '1'): the application then starts again from
// its initial values, while an on-line change (kinds '5' and '6') keeps
// them; the application sent by the last transfer is kept by its kind.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Vmo3Target {
public:
    enum class Kind { Tcp, Serial };

    explicit Vmo3Target(Kind kind, uint8_t station = 1);
    ~Vmo3Target();

    uint16_t Port() const { return m_port; }               // TCP
    const std::string& Device() const { return m_device; }  // serial: the slave's name

    // The application the target holds (empty: none).
    void SetApplication(const std::string& name, uint32_t id);
    // The status of the next replies of class 'C' (0 done).
    void SetStatus(uint16_t status) { m_status = status; }
    // The payload answered to a class 'C' command from now on.
    void SetCommandReply(uint8_t command, const std::vector<uint8_t>& payload);
    // Bytes written raw instead of the next reply.
    void SetRawReply(const std::vector<uint8_t>& bytes);
    // Bytes written raw at once (the rest of a reply sent in pieces).
    void WriteRaw(const std::vector<uint8_t>& bytes);
    // Frames received (station, class, byte 2, byte 3, n, payload), and the
    // raw bytes of the serial line.
    std::vector<std::vector<uint8_t>> Frames();
    std::vector<uint8_t> Wire();
    // The bytes of the last application transfer that ended with `kind`
    // (begin, packets, end); empty when none did.
    std::vector<uint8_t> Received(char kind);

private:
    void Run();
    void Answer(const std::vector<uint8_t>& frame);
    void Send(uint8_t cls, uint8_t more, const std::vector<uint8_t>& payload);
    // What a frame changes in the target (m_lock held).
    void Keep(const std::vector<uint8_t>& frame);
    // The key of an item's address: area, address high and low bytes.
    static uint32_t Place(const uint8_t* item);

    Kind m_kind;
    uint8_t m_station;
    int m_listen = -1;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::string m_device;
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_status{0};
    std::mutex m_lock;
    std::string m_appl;
    uint32_t m_applId = 0;
    std::vector<uint8_t> m_raw;
    std::map<uint8_t, std::vector<uint8_t>> m_commandReplies;
    // Written values by area and address; the transfer under way.
    std::map<uint32_t, std::vector<uint8_t>> m_memory;
    std::vector<uint8_t> m_transfer;
    std::map<char, std::vector<uint8_t>> m_transfers;
    std::vector<std::vector<uint8_t>> m_frames;
    std::vector<uint8_t> m_wire;
    std::thread m_thread;
};
