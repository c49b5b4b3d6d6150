// The media of the generation-3 drivers: a serial port (termios), a TCP
// socket, or datagrams exchanged with another program's window (an AF_UNIX
// datagram socket named from class and title under the user's runtime
// folder). One frame on any of them is: station, class letter, two bytes,
// payload length n, n payload bytes; serial frames carry a CRC after them,
// TCP frames are always 256 bytes on the wire, window frames travel in the
// 288-byte blocks of the mailbox.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Error numbers of the generation-3 drivers and their media.
inline constexpr uint32_t VMO3_ERR_SOCK_START = 0x20000080;
inline constexpr uint32_t VMO3_ERR_SOCK_CREATE = 0x20000081;
inline constexpr uint32_t VMO3_ERR_SOCK_RESOLVE = 0x20000085;
inline constexpr uint32_t VMO3_ERR_SOCK_CONNECT = 0x20000086;
inline constexpr uint32_t VMO3_ERR_SOCK_CLOSED = 0x20000087;
inline constexpr uint32_t VMO3_ERR_SOCK_RECV = 0x20000088;
inline constexpr uint32_t VMO3_ERR_SOCK_SEND = 0x20000089;
inline constexpr uint32_t VMO3_ERR_SOCK_OPTION = 0x2000008a;
inline constexpr uint32_t VMO3_ERR_SOCK_UNKNOWN_OPTION = 0x2000008b;
inline constexpr uint32_t VMO3_ERR_FRAME = 0x2000050c;
inline constexpr uint32_t VMO3_ERR_SERIAL_SETTING = 0x20000644;

// Room of one frame, and the largest payload that fits a serial frame with
// its CRC in that room (n + 7 bytes).
inline constexpr size_t VMO3_FRAME_ROOM = 256;
inline constexpr uint8_t VMO3_MAX_PAYLOAD = 249;
// A window block: own class and title (16 bytes each), then the message.
inline constexpr size_t VMO3_BLOCK_SIZE = 288;
inline constexpr size_t VMO3_MESSAGE_SIZE = 256;

enum class Vmo3Medium : uint8_t { Serial = 1, Tcp = 2, Window = 3 };

// The frame check: CRC-16, reflected polynomial 0xA001, initial 0xFFFF; sent
// low byte first.
uint16_t Vmo3Crc(const uint8_t* data, size_t length);

// The pause a serial sender keeps after a reception: int(38401 / baud + 1)
// ms, 1 ms for a baud rate of 0; "RSDelay" of the registry store (the
// default value of LocalMachine "SOFTWARE\Dornhale\Velmora\RSDelay")
// replaces it when present.
uint32_t Vmo3SerialDelay(uint32_t baud);

// Gathers one frame of a medium from bytes arriving in pieces. Need() is how
// many bytes the frame has in all as far as the bytes so far tell; the
// payload length is checked against the room before anything past the
// header is taken, so no announced length can overrun the buffer.
class Vmo3_CFrameReader {
public:
    enum class State { More, Complete, Damaged };

    explicit Vmo3_CFrameReader(Vmo3Medium medium) : m_medium(medium) {}

    // Takes bytes from data; `used` says how many. Complete: Frame() holds
    // the frame, FrameLength() is n + 6. Damaged: a wrong class letter, a
    // payload length above 249 or a failed CRC.
    State Take(const uint8_t* data, size_t length, size_t& used);
    size_t Need() const;
    size_t Held() const { return m_held; }
    const uint8_t* Frame() const { return m_buffer; }
    size_t FrameLength() const { return static_cast<size_t>(m_buffer[4]) + 6; }
    void Reset() { m_held = 0; }

private:
    State Check() const;

    Vmo3Medium m_medium;
    uint8_t m_buffer[VMO3_FRAME_ROOM] = {};
    size_t m_held = 0;
};

// One open medium. The serial port and the TCP socket are file descriptors;
// the window medium is a bound datagram socket and the peer's address.
struct Vmo3_Port {
    Vmo3Medium medium = Vmo3Medium::Tcp;
    int fd = -1;
    uint32_t delayMs = 1;
    uint32_t drainMs = 30;
    std::string ownName;   // window: own class and title
    std::string peerName;  // window: peer class and title
    std::string ownPath;   // window: path the own socket is bound to
    std::string peerPath;
    // Window: the own window's number in the process's mailbox array, which
    // each received message passes through (0: no array installed).
    uint32_t mailbox = 0;
    // TCP: the pause kept after closing the socket, so that a target that
    // needs time to take its next connection gets it (see the driver's
    // "OEMTimeOut").
    uint32_t closePauseMs = 0;
};

// Serial: port device, baud rate, parity letter (E/O/N), stop bits (1, else
// two), flow-control flag. 0, or -1 with the error number set.
int32_t Vmo3OpenSerial(Vmo3_Port& port, const std::string& device, uint32_t baud, char parity,
                       uint16_t stopBits, bool flowControl);
// The same from the text "port:baud:parity:stop:flag".
int32_t Vmo3OpenSerialText(Vmo3_Port& port, const std::string& settings);
// TCP: host (dotted, else a name look-up), port, time-out of the connect.
int32_t Vmo3OpenTcp(Vmo3_Port& port, const std::string& host, uint16_t tcpPort, uint32_t timeoutMs);
// Window: binds the own socket (own class and title) and names the peer's;
// the peer must exist.
int32_t Vmo3OpenWindow(Vmo3_Port& port, const std::string& peerClass, const std::string& peerTitle,
                       const std::string& ownClass, const std::string& ownTitle);
void Vmo3Close(Vmo3_Port& port);

// Socket options by number.
enum : uint32_t {
    VMO3_SOCK_NONBLOCKING = 1,  // on for a non-zero argument
    VMO3_SOCK_SEND_BUFFER = 2,  // size in bytes
    VMO3_SOCK_RECV_BUFFER = 3,  // size in bytes
    VMO3_SOCK_NO_DELAY = 4,     // on for an argument of 0
    VMO3_SOCK_KEEP_ALIVE = 5,   // on for an argument of 0
    VMO3_SOCK_LINGER = 6,       // linger on, the argument in seconds
    VMO3_SOCK_NO_LINGER = 7,
};
// Sets option `option` of socket `fd`: 0, or -1 with 0x2000008a when the
// socket refuses it and 0x2000008b for an option of no number above.
int32_t Vmo3SockOption(int fd, uint32_t option, uint32_t argument);

// The socket path of a window (class, title) under the user's runtime folder.
std::string Vmo3WindowPath(const std::string& windowClass, const std::string& title);

// Sends one frame (station into byte 0; 0 refused on serial and TCP).
// 0, or -1 with the error number set.
int32_t Vmo3Send(Vmo3_Port& port, uint8_t* frame, uint8_t station);
// Receives one frame into `frame` (256 bytes) within timeoutMs: n + 6, or 0
// with 0x2000050c when nothing complete came or it was damaged (the reader
// keeps a partial frame for the next call), or -1 for a socket failure.
int32_t Vmo3Receive(Vmo3_Port& port, Vmo3_CFrameReader& reader, uint8_t* frame, uint32_t timeoutMs);
