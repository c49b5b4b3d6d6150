// Secrets in owner-only files: reading with the checks of their mode and
// owner, writing through a file renamed into place, random texts, the
// files of the simulators' TCP/IP passwords and the key of the 8-byte form.
#include "platform/VmoSys/VmoSysSecrets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/VmoSys/VmoSysHost.h"
#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace vmosys {

namespace {

constexpr size_t kKeyChars = 43;  // about 256 bits of letters and digits
// Two digits for each of the 16 bytes DrawHmiGrant draws; change both together, since ReadHmiGrant
// refuses any other length.
constexpr size_t kHmiGrantDigits = 32;  // 128 bits
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

std::string KeyFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to
    // .config in the home folder.
    const std::string base = xdg && xdg[0] == '/' ? xdg : plat::paths::Join(plat::folders::HomeFolder(), ".config");
    return plat::paths::Join(base, "velmora/VmoSys.key");
}

}  // namespace

// Sets *text only on success and *why only on failure; why may be null. maxChars does not count
// the line end.
bool ReadSecretFile(const std::string& path, size_t maxChars, std::string* text, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use the open descriptor, so they apply to the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The order matters: st holds usable values only when fstat worked, which regular covers. Mode
    // 0640 leaves 040 after the mask and is refused; 0600 and 0400 pass.
    const char* refused = !regular                        ? "is not a regular file"
                          : st.st_uid != ::geteuid()      ? "belongs to another user"
                          : (st.st_mode & 077) != 0       ? "may be read or written by others: give it mode 0600"
                                                          : nullptr;
    if (refused) {
        ::close(fd);
        return fail(refused);
    }
    // The two extra bytes leave room for a line end and let a text that is too long show itself.
    // With maxChars 8, ten bytes are read, so a ninth character lands in the line and is refused
    // instead of being cut off.
    std::vector<char> buffer(maxChars + 2);
    ssize_t n = 0;
    size_t got = 0;
    // A read may give less than asked for, so it goes on until the buffer is full, the file ends
    // (n is 0) or an error leaves n negative for the test below.
    while (got < buffer.size() && (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0)
        got += static_cast<size_t>(n);
    ::close(fd);
    // Only the first line counts; without a line end it is everything that was read.
    const size_t end =
        std::find_if(buffer.begin(), buffer.begin() + got, [](char c) { return c == '\n' || c == '\r'; }) -
        buffer.begin();
    std::string line(buffer.data(), end);
    std::fill(buffer.begin(), buffer.end(), '\0');
    // The read error comes first, because the part read before it could pass for a shorter, valid
    // password.
    const std::string bad = n < 0                                  ? "cannot be read"
                            : line.empty()                         ? "holds no password"
                            : line.find('\0') != std::string::npos ? "holds a NUL character in its password"
                            : line.size() > maxChars
                                ? "holds a password longer than " + std::to_string(maxChars) + " characters"
                                : "";
    if (!bad.empty()) {
        Wipe(line);
        return fail(bad);
    }
    *text = std::move(line);
    return true;
}

// The text goes to a temporary file beside the target, so that it can be renamed or linked within
// one file system and a reader never meets a half-written secret. With replace false, an existing
// file stays and the result is false.
bool WriteSecretFile(const std::string& path, const std::string& text, bool replace) {
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".new";
    ::unlink(temporary.c_str());
    // O_EXCL fails on an existing name, which is why a leftover of the same process number is
    // removed first.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::string line = text + "\n";
    // The umask can take bits away from the mode given to open, so it is set again here. A short
    // write counts as a failure.
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    Wipe(line);
    // close stands on the left so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    // A link is made only where no file is: the first of two writers wins.
    if (ok) ok = replace ? ::rename(temporary.c_str(), path.c_str()) == 0 : ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    return ok;
}

// Gives an empty string when the system yields no random bytes, never a shorter text.
std::string RandomText(size_t length) {
    // Bytes above the last whole multiple of the alphabet are drawn again,
    // so that every character is as likely.
    constexpr size_t kLetters = sizeof kAlphabet - 1;
    // 256 % 62 is 8, so bytes 0 to 247 are taken and 248 to 255 drawn again. Otherwise the first
    // eight letters would each have five chances in 256 and the others four.
    constexpr unsigned kTaken = 256 - 256 % kLetters;
    std::string text;
    unsigned char byte = 0;
    while (text.size() < length) {
        const ssize_t n = ::getrandom(&byte, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) {
            Wipe(text);
            return {};
        }
        if (byte < kTaken) text.push_back(kAlphabet[byte % kLetters]);
    }
    byte = 0;
    return text;
}

std::optional<std::string> TcpPasswordFile(const std::string& endpoint) {
    const std::string text = plat::text::Trim(endpoint);
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (plat::text::ToUpperAscii(host) == "LOCALHOST") host = "127.0.0.1";
    in_addr address{};
    // inet_pton takes only numeric IPv4 addresses, so any host name but localhost gives nullopt.
    // The tests for length and digits come before stoul, which would throw on a text without a
    // number; 99999 passes them and fails the range.
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoul(port) > 0xFFFF)
        return std::nullopt;
    const std::optional<std::string> folder = RuntimeFolder();
    if (!folder) return std::nullopt;
    char numeric[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, numeric, sizeof numeric);
    return plat::paths::Join(*folder, std::string("tcp-") + numeric + "-" + std::to_string(std::stoul(port)) +
                                          ".password");
}

std::optional<std::string> ReadTcpPassword(const std::string& endpoint) {
    const std::optional<std::string> file = TcpPasswordFile(endpoint);
    std::string password;
    // At most 8 characters are accepted. The caller cannot tell a missing file from a refused one,
    // as the reason is dropped.
    if (!file || !ReadSecretFile(*file, 8, &password, nullptr)) return std::nullopt;
    return password;
}

std::optional<std::string> HmiGrantFile(uint16_t port) {
    const std::optional<std::string> folder = RuntimeFolder();
    if (!folder) return std::nullopt;
    return plat::paths::Join(*folder, "hmi-" + std::to_string(port) + ".grant");
}

std::optional<std::string> DrawHmiGrant(uint16_t port) {
    const std::optional<std::string> file = HmiGrantFile(port);
    unsigned char secret[16];
    ssize_t n = -1;
    // Only an interrupted call is repeated; any other error or a short result ends in nullopt
    // below.
    while ((n = ::getrandom(secret, sizeof secret, 0)) < 0 && errno == EINTR) {
    }
    if (!file || n != static_cast<ssize_t>(sizeof secret)) return std::nullopt;
    std::string text;
    for (unsigned char byte : secret) {
        // High half first: byte 0xA7 becomes "a7". The digits must stay lower case, the only form
        // ReadHmiGrant accepts.
        text.push_back("0123456789abcdef"[byte >> 4]);
        text.push_back("0123456789abcdef"[byte & 15]);
    }
    std::fill(std::begin(secret), std::end(secret), 0);
    // The grant is handed out only once it is in its file, where ReadHmiGrant for the same port
    // looks for it.
    if (!WriteSecretFile(*file, text)) {
        Wipe(text);
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadHmiGrant(uint16_t port) {
    const std::optional<std::string> file = HmiGrantFile(port);
    std::string text;
    if (!file || !ReadSecretFile(*file, kHmiGrantDigits, &text, nullptr)) return std::nullopt;
    // ReadSecretFile limits only the greatest length, so a shorter text has to be caught here.
    if (text.size() != kHmiGrantDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
        Wipe(text);
        return std::nullopt;
    }
    return text;
}

// The setting goes first, then the key file, and only then is a new key drawn.
std::optional<std::string> PasswordKey() {
    const std::string given = Setting("PasswordKey", "");
    if (!given.empty()) return given;
    const std::string file = KeyFile();
    std::string key;
    // A file that exists but is refused, say for its mode, also leads on to the drawing. It is not
    // overwritten, though: the write below does not replace, the second read fails as well and the
    // result is nullopt.
    if (ReadSecretFile(file, 256, &key, nullptr)) return key;
    // None yet: drawn and kept where none is, then read back, so that two
    // processes that draw at once both take the one that came first.
    std::string drawn = RandomText(kKeyChars);
    if (drawn.empty()) return std::nullopt;
    // Only the last two folder levels are created. The mkdir results are not looked at, since the
    // folders usually exist; a folder that is really missing shows in the final read.
    const std::string folder = plat::paths::DirName(file);
    ::mkdir(plat::paths::DirName(folder).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // The result is ignored because false may just mean that another process was first; the read
    // below decides.
    WriteSecretFile(file, drawn, false);
    Wipe(drawn);
    if (ReadSecretFile(file, 256, &key, nullptr)) return key;
    return std::nullopt;
}

}  // namespace vmosys
