/*
 * Carries frames of up to 256 bytes over a serial line, a TCP socket or a local datagram socket,
 * picking the path by the medium noted in the port. One of the open functions fills a Vmo3_Port,
 * which sending, receiving and closing then work on; opening overwrites the record without closing
 * it, so an open port must be closed first. Received bytes pass through a frame reader that the
 * caller keeps between calls, so a frame may arrive over several of them. The serial ports of the
 * process share one tick of the last reception, which reads set and sends wait on.
 */
#include "exchange/Vmo3_Media.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <iterator>
#include <optional>
#include <thread>

#include "exchange/Vmo3_Driver.h"
#include "exchange/Vmo3_SerialSpeed.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/folders/RuntimeFolder.h"
#include "platform/registry/Registry.h"

namespace {

// The two halves of the CRC table, built once.
struct CrcTables {
    // Entry i is the CRC of the single byte i from a start value of 0, split into its two bytes;
    // for i = 1 the CRC is 0xC0C1, so low[1] is 0xC1 and high[1] is 0xC0.
    std::array<uint8_t, 256> high{};
    std::array<uint8_t, 256> low{};
    CrcTables() {
        for (unsigned i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i);
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
            low[i] = static_cast<uint8_t>(crc & 0xFF);
            high[i] = static_cast<uint8_t>(crc >> 8);
        }
    }
};

// The static local is built on the first call, and the language makes that first call thread-safe.
const CrcTables& Tables() {
    static const CrcTables tables;
    return tables;
}

// Gives -1 so that a caller can set the number and return in one statement. Callers close a port
// before this call, so that the number is set last.
int32_t MediaFail(uint32_t code) {
    dsysFctErrnoSet(code);
    return -1;
}

// A, C, D, E and F pass; B and lower-case letters do not.
bool IsFrameClass(uint8_t letter) { return letter == 'A' || (letter >= 'C' && letter <= 'F'); }

// The tick of the last serial reception, process-wide.
std::mutex g_tickLock;
// The clock's zero value stands for no reception yet; KeepSerialDelay then does not wait.
std::chrono::steady_clock::time_point g_lastReception{};

void NoteReception() {
    std::lock_guard<std::mutex> lock(g_tickLock);
    g_lastReception = std::chrono::steady_clock::now();
}

// Sleeps until delayMs after the last reception, or not at all when that time has passed. The tick
// is copied under the lock and the sleep runs outside it, so a reception on another thread is not
// held up.
void KeepSerialDelay(uint32_t delayMs) {
    std::chrono::steady_clock::time_point last;
    {
        std::lock_guard<std::mutex> lock(g_tickLock);
        last = g_lastReception;
    }
    if (last == std::chrono::steady_clock::time_point{}) return;
    const auto due = last + std::chrono::milliseconds(delayMs);
    if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
}

// The terminal constant of a baud rate; `byNumber` for the rates that have
// none, which are set by their number once the other settings are made.
speed_t SpeedOf(uint32_t baud, bool& known, bool& byNumber) {
    known = true;
    byNumber = false;
    switch (baud) {
        case 110: return B110;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        // B38400 only fills the termios fields here; the caller sets the real rate by number after
        // tcsetattr.
        case 56000:
        case 128000:
        case 256000: byNumber = true; return B38400;
        default: known = false; return B0;
    }
}

// Empties the serial input: clear, wait the drain time, read one byte;
// again while a byte arrives.
void Drain(Vmo3_Port& port) {
    // Ends only when no byte has come in during a whole drain time, so the line is quiet when this
    // returns. The port must be set to reads that do not wait, or the read would block on a quiet
    // line.
    for (;;) {
        tcflush(port.fd, TCIFLUSH);
        std::this_thread::sleep_for(std::chrono::milliseconds(port.drainMs));
        uint8_t byte = 0;
        if (read(port.fd, &byte, 1) != 1) return;
    }
}

// Hang-up and error count as readable, so that the following recv runs and reports them; a
// time-out or a failed poll gives false.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

// Reads what is there (at most `room` bytes): bytes read, 0 for nothing, -1
// with the error number set for a closed or failed socket.
ssize_t ReadSome(Vmo3_Port& port, uint8_t* into, size_t room) {
    if (port.medium == Vmo3Medium::Tcp) {
        if (!WaitReadable(port.fd, 0)) return 0;
        const ssize_t got = recv(port.fd, into, room, 0);
        if (got > 0) return got;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // A recv of 0 bytes is the peer's orderly close; it is tested first because errno means
        // nothing in that case.
        if (got == 0 || errno == ECONNRESET || errno == ENOTCONN || errno == EHOSTDOWN ||
            errno == ECONNABORTED || errno == EPIPE)
            return MediaFail(VMO3_ERR_SOCK_CLOSED);
        return MediaFail(VMO3_ERR_SOCK_RECV);
    }
    const ssize_t got = read(port.fd, into, room);
    if (got > 0) NoteReception();
    // An empty or failed serial read both give 0, so on this medium a caller sees a failure as
    // silence and runs into its time-out.
    return got > 0 ? got : 0;
}

}  // namespace

// Goes through the data a byte at a time, with the running CRC kept as two halves. No data gives
// the start value 0xFFFF.
uint16_t Vmo3Crc(const uint8_t* data, size_t length) {
    const CrcTables& t = Tables();
    uint8_t high = 0xFF;
    uint8_t low = 0xFF;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t index = low ^ data[i];
        low = high ^ t.low[index];
        high = t.high[index];
    }
    return static_cast<uint16_t>(high << 8 | low);
}

// The stored value goes before the formula, even for a baud rate of 0. Leading digits are enough
// ("12ms" gives 12), and text without a number falls through to the formula.
uint32_t Vmo3SerialDelay(uint32_t baud) {
    // The value is the default value of its own key, as the installation's
    // other values under this key are ("MainDir", "Component").
    if (const auto text = plat::registry::ReadString(plat::registry::Hive::LocalMachine,
                                                     "SOFTWARE\\Dornhale\\Velmora\\RSDelay", "")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text->c_str(), &end, 10);
        if (end != text->c_str()) return static_cast<uint32_t>(value);
    }
    if (baud == 0) return 1;
    // 9600 baud gives 4.0001 + 1, cut to 5 ms; 115200 gives 1.33, cut to 1 ms.
    return static_cast<uint32_t>(38401.0 / baud + 1.0);
}

// Until the five header bytes are held the answer is 5, since the payload length is the fifth.
// With n = 10 the total is then 17 on serial (header, payload, two CRC bytes), 256 on TCP whatever
// n is, and 15 on the window medium.
size_t Vmo3_CFrameReader::Need() const {
    if (m_held < 5) return 5;
    const size_t n = m_buffer[4];
    switch (m_medium) {
        case Vmo3Medium::Serial: return n + 7;
        case Vmo3Medium::Tcp: return VMO3_FRAME_ROOM;
        case Vmo3Medium::Window: return n + 5;
    }
    return VMO3_FRAME_ROOM;
}

// The order matters: the class letter is judged once two bytes are held, and the length before
// Need() is used, because n above 249 would make a serial frame longer than the 256-byte buffer.
Vmo3_CFrameReader::State Vmo3_CFrameReader::Check() const {
    if (m_held >= 2 && !IsFrameClass(m_buffer[1])) return State::Damaged;
    if (m_held >= 5 && m_buffer[4] > VMO3_MAX_PAYLOAD) return State::Damaged;
    if (m_held < 5 || m_held < Need()) return State::More;
    if (m_medium == Vmo3Medium::Serial) {
        const size_t n = m_buffer[4];
        // The CRC covers the station byte up to the last payload byte and follows low byte first.
        const uint16_t crc = Vmo3Crc(m_buffer, n + 5);
        if (m_buffer[n + 5] != (crc & 0xFF) || m_buffer[n + 6] != (crc >> 8)) return State::Damaged;
    }
    return State::Complete;
}

// Stops at the end of the frame and leaves later bytes to the caller, who finds them from `used`.
// It does not empty the reader: after Complete or Damaged the caller must call Reset, or the next
// call returns the same state and takes nothing.
Vmo3_CFrameReader::State Vmo3_CFrameReader::Take(const uint8_t* data, size_t length, size_t& used) {
    used = 0;
    State state = Check();
    while (state == State::More && used < length) {
        // Up to the header first, so that the length is checked before the
        // rest is gathered.
        const size_t want = Need() - m_held;
        const size_t take = want < length - used ? want : length - used;
        std::memcpy(m_buffer + m_held, data + used, take);
        m_held += take;
        used += take;
        state = Check();
    }
    return state;
}

// Besides opening the device, this clears the process-wide reception tick, so the first send does
// not wait for a reception from before. The drain at the end makes a successful open last at least
// drainMs.
int32_t Vmo3OpenSerial(Vmo3_Port& port, const std::string& device, uint32_t baud, char parity,
                       uint16_t stopBits, bool flowControl) {
    port = Vmo3_Port{};
    port.medium = Vmo3Medium::Serial;
    port.delayMs = Vmo3SerialDelay(baud);
    {
        std::lock_guard<std::mutex> lock(g_tickLock);
        g_lastReception = {};
    }
    if (device.empty()) return MediaFail(VMO3_ERR_SERIAL_SETTING);
    bool known = false;
    bool byNumber = false;
    const speed_t speed = SpeedOf(baud, known, byNumber);
    if (!known) return MediaFail(VMO3_ERR_SERIAL_SETTING);
    // O_NONBLOCK keeps the open from waiting for a carrier and O_NOCTTY keeps the line from
    // becoming the controlling terminal.
    port.fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port.fd < 0) return MediaFail(VMO3_ERR_SERIAL_SETTING);
    termios tio{};
    // TIOCEXCL makes further opens of the device fail while this one holds it, except for
    // privileged processes.
    bool ok = ioctl(port.fd, TIOCEXCL) == 0 && tcgetattr(port.fd, &tio) == 0;
    if (ok) {
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        // Software flow control must be off: frames are binary, and the XON and XOFF byte values
        // would be swallowed as control characters.
        tio.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
        switch (parity) {
            case 'E': case 'e': tio.c_cflag |= PARENB; tio.c_iflag |= INPCK; break;
            case 'O': case 'o': tio.c_cflag |= PARENB | PARODD; tio.c_iflag |= INPCK; break;
            case 'N': case 'n': break;
            default: ok = false;
        }
        if (stopBits != 1) tio.c_cflag |= CSTOPB;
        if (flowControl) tio.c_cflag |= CRTSCTS;
        // With both at 0 a read returns at once with what is there, which Drain and ReadSome count
        // on.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ok = ok && cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0 &&
             tcsetattr(port.fd, TCSANOW, &tio) == 0 &&
             (!byNumber || Vmo3SetSerialSpeed(port.fd, baud));
    }
    if (!ok) {
        Vmo3Close(port);
        return MediaFail(VMO3_ERR_SERIAL_SETTING);
    }
    tcflush(port.fd, TCIOFLUSH);
    Drain(port);
    return 0;
}

// "/dev/ttyS0:9600:E:2:ON" gives 9600 baud, even parity, two stop bits and flow control. Missing
// fields stay empty and mean no parity, one stop bit and no flow control; a missing baud rate
// becomes 0, which the open refuses. A device name cannot contain a colon.
int32_t Vmo3OpenSerialText(Vmo3_Port& port, const std::string& settings) {
    std::string fields[5];
    size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t colon = settings.find(':', at);
        fields[i] = settings.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    const char first = fields[2].empty() ? 'N' : fields[2][0];
    // Only the first letter counts, and anything but O or E becomes N.
    const char parity = (first == 'O' || first == 'o') ? 'O' : (first == 'E' || first == 'e') ? 'E' : 'N';
    return Vmo3OpenSerial(port, fields[0], static_cast<uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 10)),
                          parity, fields[3] == "2" ? 2 : 1, fields[4] == "ON");
}

// The address is settled before the socket is made, so a failed look-up leaves nothing to close.
// Only IPv4 is used, and of several addresses found the first is taken.
int32_t Vmo3OpenTcp(Vmo3_Port& port, const std::string& host, uint16_t tcpPort, uint32_t timeoutMs) {
    port = Vmo3_Port{};
    port.medium = Vmo3Medium::Tcp;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(tcpPort);
    if (host.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return MediaFail(VMO3_ERR_SOCK_RESOLVE);
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    port.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (port.fd < 0) return MediaFail(VMO3_ERR_SOCK_CREATE);
    // Linger on with 0 seconds makes close drop unsent data and reset the connection instead of
    // leaving it in TIME_WAIT.
    if (Vmo3SockOption(port.fd, VMO3_SOCK_LINGER, 0) != 0) {
        Vmo3Close(port);
        return MediaFail(VMO3_ERR_SOCK_OPTION);
    }
    // The socket does not block, so EINPROGRESS is the usual answer and means the connect is still
    // running.
    if (connect(port.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        Vmo3Close(port);
        return MediaFail(VMO3_ERR_SOCK_CONNECT);
    }
    pollfd p{port.fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(timeoutMs)) > 0) {
        // Writable alone does not mean connected: a refused connect also wakes the poll, and
        // SO_ERROR holds its result.
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(port.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0 || (p.revents & POLLERR)) {
            Vmo3Close(port);
            return MediaFail(VMO3_ERR_SOCK_CONNECT);
        }
    }
    return 0;
}

// Three kinds of option: the blocking mode goes through fcntl, linger needs a structure, and the
// rest are looked up in the table. For no-delay and keep-alive, argument 0 sets 1 and any other
// argument sets 0.
int32_t Vmo3SockOption(int fd, uint32_t option, uint32_t argument) {
    // The options held as one number: the argument itself, or on for 0.
    static const struct {
        uint32_t option;
        int level;
        int name;
        bool onForZero;
    } kNumbers[] = {
        {VMO3_SOCK_SEND_BUFFER, SOL_SOCKET, SO_SNDBUF, false},
        {VMO3_SOCK_RECV_BUFFER, SOL_SOCKET, SO_RCVBUF, false},
        {VMO3_SOCK_NO_DELAY, IPPROTO_TCP, TCP_NODELAY, true},
        {VMO3_SOCK_KEEP_ALIVE, SOL_SOCKET, SO_KEEPALIVE, true},
    };
    // Capped so that a large argument does not turn negative in the int the socket call takes.
    const int value = static_cast<int>(std::min<uint32_t>(argument, INT32_MAX));
    int done = -1;
    if (option == VMO3_SOCK_NONBLOCKING) {
        const int flags = fcntl(fd, F_GETFL);
        // The other file flags are read first and written back, as F_SETFL replaces the whole set.
        if (flags >= 0) done = fcntl(fd, F_SETFL, argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
    } else if (option == VMO3_SOCK_LINGER || option == VMO3_SOCK_NO_LINGER) {
        const bool on = option == VMO3_SOCK_LINGER;
        const linger l{on ? 1 : 0, on ? value : 0};
        done = setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    } else {
        const auto* found = std::find_if(std::begin(kNumbers), std::end(kNumbers),
                                         [&](const auto& n) { return n.option == option; });
        if (found == std::end(kNumbers)) return MediaFail(VMO3_ERR_SOCK_UNKNOWN_OPTION);
        const int set = found->onForZero ? (argument == 0 ? 1 : 0) : value;
        done = setsockopt(fd, found->level, found->name, &set, sizeof set);
    }
    return done == 0 ? 0 : MediaFail(VMO3_ERR_SOCK_OPTION);
}

// Class "My App" and title "a/b" give "vmo3w-My_App.a_b" in the folder. Both programs must build
// the path by the same rule to meet, and names that differ only in replaced characters share one
// path.
std::string Vmo3WindowPath(const std::string& windowClass, const std::string& title) {
    // In the user's private runtime folder, or nowhere (the socket cannot
    // be made) without one.
    const std::optional<std::string> folder = plat::folders::RuntimeFolder();
    if (!folder) return std::string();
    // Only the characters a file name takes safely; the rest become '_'.
    std::string name = windowClass + "." + title;
    // The cast matters: isalnum is undefined for the negative values a plain char can have.
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) c = '_';
    return *folder + "/vmo3w-" + name;
}

// The mailbox number stays 0 here; until it is set, received messages skip the mailbox array. An
// empty path, from a missing runtime folder, already fails at the stat below.
int32_t Vmo3OpenWindow(Vmo3_Port& port, const std::string& peerClass, const std::string& peerTitle,
                       const std::string& ownClass, const std::string& ownTitle) {
    port = Vmo3_Port{};
    port.medium = Vmo3Medium::Window;
    // The zero byte between class and title lets Vmo3Send split them again.
    port.peerName = peerClass + '\0' + peerTitle;
    port.ownName = ownClass + '\0' + ownTitle;
    port.peerPath = Vmo3WindowPath(peerClass, peerTitle);
    port.ownPath = Vmo3WindowPath(ownClass, ownTitle);
    struct stat st {};
    if (stat(port.peerPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return MediaFail(VMO3_ERR_SOCK_CONNECT);
    sockaddr_un own{};
    own.sun_family = AF_UNIX;
    // The terminating zero has to fit too, so a path as long as the field is refused.
    if (port.ownPath.size() >= sizeof own.sun_path) return MediaFail(VMO3_ERR_SOCK_CREATE);
    std::memcpy(own.sun_path, port.ownPath.c_str(), port.ownPath.size() + 1);
    port.fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (port.fd < 0) return MediaFail(VMO3_ERR_SOCK_CREATE);
    // A socket file left at this path would make bind fail with the address in use.
    unlink(port.ownPath.c_str());
    // The mask gives the socket file mode 0600 from the moment it exists. It applies to the whole
    // process, so it is put back right after bind.
    const mode_t old = umask(0177);
    const int bound = bind(port.fd, reinterpret_cast<sockaddr*>(&own), sizeof own);
    umask(old);
    if (bound != 0) {
        Vmo3Close(port);
        return MediaFail(VMO3_ERR_SOCK_CREATE);
    }
    chmod(port.ownPath.c_str(), 0600);
    return 0;
}

// Also serves as clean-up for opens that fail halfway, so it must cope with a port that has no
// descriptor. The pause applies only when a TCP socket was really closed.
void Vmo3Close(Vmo3_Port& port) {
    if (port.fd >= 0) {
        close(port.fd);
        if (port.medium == Vmo3Medium::Tcp && port.closePauseMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(port.closePauseMs));
    }
    // Forgetting the number keeps a second close from hitting a descriptor that has since been
    // given to something else.
    port.fd = -1;
    VMO3_tgxWndMsgMboxFree(port.mailbox);
    port.mailbox = 0;
    if (port.medium == Vmo3Medium::Window && !port.ownPath.empty()) unlink(port.ownPath.c_str());
}

// On serial and TCP the station is written into the caller's frame; the window medium does not use
// it. TCP sends the whole 256 bytes, so the caller's buffer must be that large even for a short
// payload.
int32_t Vmo3Send(Vmo3_Port& port, uint8_t* frame, uint8_t station) {
    const size_t n = frame[4];
    if (n > VMO3_MAX_PAYLOAD) return MediaFail(VMO3_ERR_SOCK_SEND);
    if (port.medium == Vmo3Medium::Window) {
        uint8_t block[VMO3_BLOCK_SIZE] = {};
        const size_t classLength = port.ownName.find('\0');
        // At most 15 characters are copied into each 16-byte field of the zeroed block, so a
        // terminating zero remains.
        std::memcpy(block, port.ownName.data(), std::min<size_t>(classLength, 15));
        const std::string ownTitle = port.ownName.substr(classLength + 1);
        std::memcpy(block + 16, ownTitle.data(), std::min<size_t>(ownTitle.size(), 15));
        uint8_t* message = block + 32;
        message[0] = frame[1];
        // The station byte is dropped and a count put in after the class. For n = 10, byte 1 is
        // 13, the next 13 bytes are frame bytes 2 to 14, and the CRC lands in bytes 15 and 16; for
        // n = 249 it ends in byte 255, the last of the message.
        message[1] = static_cast<uint8_t>(n + 3);
        std::memcpy(message + 2, frame + 2, 3 + n);
        const uint16_t crc = Vmo3Crc(message, n + 5);
        message[n + 5] = static_cast<uint8_t>(crc & 0xFF);
        message[n + 6] = static_cast<uint8_t>(crc >> 8);
        sockaddr_un peer{};
        peer.sun_family = AF_UNIX;
        if (port.peerPath.size() >= sizeof peer.sun_path) return MediaFail(VMO3_ERR_SOCK_SEND);
        std::memcpy(peer.sun_path, port.peerPath.c_str(), port.peerPath.size() + 1);
        if (sendto(port.fd, block, sizeof block, 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer) !=
            static_cast<ssize_t>(sizeof block))
            return MediaFail(VMO3_ERR_SOCK_SEND);
        return 0;
    }
    if (station == 0) return MediaFail(VMO3_ERR_SOCK_SEND);
    frame[0] = station;
    if (port.medium == Vmo3Medium::Serial) {
        KeepSerialDelay(port.delayMs);
        // The CRC is added to a copy, so the caller's frame is not changed behind its payload.
        uint8_t wire[VMO3_FRAME_ROOM];
        std::memcpy(wire, frame, n + 5);
        const uint16_t crc = Vmo3Crc(wire, n + 5);
        wire[n + 5] = static_cast<uint8_t>(crc & 0xFF);
        wire[n + 6] = static_cast<uint8_t>(crc >> 8);
        return write(port.fd, wire, n + 7) == static_cast<ssize_t>(n + 7) ? 0 : MediaFail(VMO3_ERR_SOCK_SEND);
    }
    size_t sent = 0;
    while (sent < VMO3_FRAME_ROOM) {
        // The reader at the other end counts 256 bytes per frame, so a partial send must go on
        // from where it stopped or later frames would be out of step. MSG_NOSIGNAL turns a broken
        // connection into EPIPE instead of a signal that ends the process.
        const ssize_t put = send(port.fd, frame + sent, VMO3_FRAME_ROOM - sent, MSG_NOSIGNAL);
        if (put > 0) {
            sent += static_cast<size_t>(put);
            continue;
        }
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{port.fd, POLLOUT, 0};
            poll(&p, 1, 10);
            continue;
        }
        return MediaFail(errno == ECONNRESET || errno == EPIPE ? VMO3_ERR_SOCK_CLOSED : VMO3_ERR_SOCK_SEND);
    }
    return 0;
}

// Works in rounds: each reads what is there, feeds the reader, and sleeps 10 ms only if nothing
// came. After a socket failure the reader still holds its part of a frame, so it needs a Reset
// before it serves a new connection.
int32_t Vmo3Receive(Vmo3_Port& port, Vmo3_CFrameReader& reader, uint8_t* frame, uint32_t timeoutMs) {
    // 250 ms gives 25 rounds, and anything below 20 ms gives one. Rounds that bring bytes count
    // too: a TCP frame, read at most 64 bytes at a time, needs at least four.
    const uint32_t polls = timeoutMs / 10 ? timeoutMs / 10 : 1;
    for (uint32_t poll = 0; poll < polls; ++poll) {
        uint8_t chunk[VMO3_BLOCK_SIZE];
        ssize_t got = 0;
        if (port.medium == Vmo3Medium::Window) {
            const ssize_t block = recv(port.fd, chunk, sizeof chunk, 0);
            if (block == static_cast<ssize_t>(VMO3_BLOCK_SIZE)) {
                // The message reaches the own window's mailbox slot (a slot
                // still full refuses it), from which it is taken.
                const uint8_t* message = chunk + 32;
                uint8_t slot[VMO3_MESSAGE_SIZE];
                if (port.mailbox) {
                    // Putting and taking follow each other directly, so the slot is empty again
                    // for the next message. A refused message is dropped and the next round reads
                    // on.
                    if (VMO3_tgxWndMsgMboxPutMsg(port.mailbox, message) != 0 ||
                        VMO3_tgxWndMsgMboxTake(port.mailbox, slot) != 1)
                        continue;
                    message = slot;
                }
                // The message becomes the frame: station 0, the class, then
                // the message from its byte 2.
                uint8_t converted[VMO3_MESSAGE_SIZE];
                converted[0] = 0;
                converted[1] = message[0];
                std::memcpy(converted + 2, message + 2, VMO3_MESSAGE_SIZE - 2);
                // One datagram holds one whole frame, so nothing from an earlier one may be left
                // in the reader.
                reader.Reset();
                size_t used = 0;
                const auto state = reader.Take(converted, sizeof converted, used);
                if (state == Vmo3_CFrameReader::State::Complete) {
                    std::memcpy(frame, reader.Frame(), reader.FrameLength());
                    const int32_t length = static_cast<int32_t>(reader.FrameLength());
                    reader.Reset();
                    return length;
                }
                reader.Reset();
                break;
            }
        } else {
            // On serial only the bytes the reader still lacks are asked for, first the header and
            // then the rest, so the start of a following frame stays in the system's input queue.
            const size_t room = port.medium == Vmo3Medium::Tcp ? 64 : reader.Need() - reader.Held();
            got = ReadSome(port, chunk, room < sizeof chunk ? room : sizeof chunk);
            if (got < 0) return -1;
        }
        size_t offset = 0;
        while (offset < static_cast<size_t>(got)) {
            size_t used = 0;
            const auto state = reader.Take(chunk + offset, static_cast<size_t>(got) - offset, used);
            offset += used;
            if (state == Vmo3_CFrameReader::State::Complete) {
                const size_t length = reader.FrameLength();
                std::memcpy(frame, reader.Frame(), length < VMO3_FRAME_ROOM ? length : VMO3_FRAME_ROOM);
                reader.Reset();
                return static_cast<int32_t>(length);
            }
            if (state == Vmo3_CFrameReader::State::Damaged) {
                reader.Reset();
                // After damage on a serial line there is no telling where the next frame starts,
                // so the input is thrown away until the line is quiet.
                if (port.medium == Vmo3Medium::Serial) Drain(port);
                dsysFctErrnoSet(VMO3_ERR_FRAME);
                return 0;
            }
        }
        if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    dsysFctErrnoSet(VMO3_ERR_FRAME);
    return 0;
}
