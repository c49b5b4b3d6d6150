// Opening the layer, the ini reader, the layer's paths, the message file
// and the 8-byte password form.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysHost.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace vmosys_settings {

std::atomic<int32_t> g_users{0};


// A number in the usual notations (decimal, "0x" hexadecimal, a sign);
// false when the text is not one.
bool ParseNumber(const std::string& text, int64_t* value) {
    // `value` is written only on success, so a caller's preset survives a text that is no number.
    const std::string t = plat::text::Trim(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 0);
    // The number must reach the end of the trimmed text: "12" is taken, "12ab" is not.
    if (errno != 0 || !end || *end != 0) {
        // Values above the signed range, still unsigned 32-bit.
        errno = 0;
        const unsigned long long u = std::strtoull(t.c_str(), &end, 0);
        if (errno != 0 || !end || *end != 0 || t[0] == '-' || u > UINT32_MAX) return false;
        *value = static_cast<int64_t>(u);
        return true;
    }
    *value = v;
    return true;
}

// Writes `value` as kind `kind` into `out` of `outSize` bytes (0: the
// natural size); false for an unknown kind or too small an output.
bool Store(uint32_t kind, int64_t value, void* out, uint32_t outSize) {
    uint32_t natural = 0;
    switch (kind) {
        case DSYS_ARG_U32:
        case DSYS_ARG_I32:
            natural = 4;
            break;
        case DSYS_ARG_I16:
        case DSYS_ARG_U16:
            natural = 2;
            break;
        default:
            return false;
    }
    // Checked before anything is written, so a failed call leaves `out` as it was.
    if (!out || (outSize != 0 && outSize < natural)) return false;
    if (natural == 4) {
        // Keeps the low 32 bits, so -1 and 4294967295 both store 0xFFFFFFFF. The 16-bit kinds
        // below clamp instead: 70000 becomes 32767 signed or 65535 unsigned.
        const uint32_t v = static_cast<uint32_t>(value);
        // memcpy makes no demand on the alignment of the caller's buffer.
        std::memcpy(out, &v, 4);
    } else if (kind == DSYS_ARG_I16) {
        const int16_t v = static_cast<int16_t>(value < -32768  ? -32768
                                               : value > 32767 ? 32767
                                                               : value);
        std::memcpy(out, &v, 2);
    } else {
        const uint16_t v = static_cast<uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value);
        std::memcpy(out, &v, 2);
    }
    return true;
}

// The default as the kind reads it: signed for kinds 3 and 4.
int64_t DefaultValue(uint32_t kind, uint32_t def) {
    return kind == DSYS_ARG_I32 || kind == DSYS_ARG_I16
               ? static_cast<int64_t>(static_cast<int32_t>(def))
               : static_cast<int64_t>(def);
}

std::string DataFolder() {
    std::string def;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    if (xdg && xdg[0] == '/')
        def = std::string(xdg) + "/velmora/targets";
    else if (const char* home = std::getenv("HOME"))
        def = std::string(home) + "/.local/share/velmora/targets";
    else
        def = "/tmp/velmora-targets";
    std::string folder = vmosys::Setting("DataFolder", def);
    // The closing separator lets dsysPathNameGet append a file name directly.
    if (!folder.empty() && !plat::paths::IsSeparator(folder.back())) folder += '/';
    return folder;
}

// Holds the text behind the pointer that dsysPathNameGet returns. One string per thread keeps
// threads from overwriting each other's path.
thread_local std::string t_path;

// `buffer` must have room for DSYS_MSG_TEXT_SIZE bytes. A longer text is cut, and the closing NUL
// is always written.
void CopyText(char* buffer, const std::string& text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(DSYS_MSG_TEXT_SIZE - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// The text of `code` in the message file, if it has one.
std::optional<std::string> FindMessage(const std::string& path, uint32_t code) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = plat::text::Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const size_t eq = t.find('=');
        int64_t number = 0;
        if (eq == std::string::npos || !ParseNumber(t.substr(0, eq), &number)) continue;
        // The sign test keeps a line numbered -1 from matching code 0xFFFFFFFF through the cast.
        if (static_cast<uint32_t>(number) == code && number >= 0)
            return plat::text::Trim(t.substr(eq + 1));
    }
    return std::nullopt;
}

}  // namespace vmosys_settings

using namespace vmosys_settings;

extern "C" uint16_t dsysInit(uint32_t, uint32_t, int32_t, char**) {
    ++g_users;
    return 0;
}

extern "C" uint16_t dsysExit(uint32_t, uint32_t) {
    int32_t users = g_users.load();
    // A failed exchange reloads `users`, so the test against 0 is made again on the fresh count.
    // Surplus exits therefore cannot take it below zero.
    while (users > 0 && !g_users.compare_exchange_weak(users, users - 1)) {
    }
    return 0;
}

namespace vmosys_settings {

// Value number `field` of a comma-separated text, trimmed.
std::string Field(const std::string& text, uint32_t field) {
    // This field number asks for the whole text, commas included. Otherwise fields count from 0:
    // field 1 of "a, b,c" is "b", and a field past the last is empty.
    if (field == 0xFFFFFFFFu) return plat::text::Trim(text);
    size_t begin = 0;
    for (uint32_t i = 0; i < field; ++i) {
        begin = text.find(',', begin);
        if (begin == std::string::npos) return {};
        ++begin;
    }
    const size_t end = text.find(',', begin);
    return plat::text::Trim(text.substr(begin, end == std::string::npos ? end : end - begin));
}

// A missing entry gives an empty text and still returns 0, so a caller cannot tell it from an
// empty value. A text longer than outSize - 1 bytes is cut without an error.
uint16_t TextArg(const char* section, const char* key, char* out, uint32_t outSize, uint32_t field) {
    if (!out || outSize == 0) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    std::string value;
    if (section && key) {
        if (const std::optional<std::string> text =
                plat::profile::Find(vmosys::SettingsFile(), section, key))
            value = Field(*text, field);
    }
    const size_t n = std::min(value.size(), static_cast<size_t>(outSize - 1));
    std::memcpy(out, value.data(), n);
    out[n] = 0;
    return 0;
}

}  // namespace vmosys_settings

extern "C" uint16_t dsysArgGet(uint32_t kind, const char* section, const char* key, void* out,
                               uint32_t outSize, uint32_t def, uint32_t field) {
    // Texts leave here, so `def` applies only to the numeric kinds and `field` only to texts.
    if (kind == DSYS_ARG_TEXT) return TextArg(section, key, static_cast<char*>(out), outSize, field);
    int64_t value = DefaultValue(kind, def);
    if (section && key) {
        const std::optional<std::string> text =
            plat::profile::Find(vmosys::SettingsFile(), section, key);
        int64_t read = 0;
        // An entry that is absent or no number leaves the default in place, with no error to the
        // caller.
        if (text && ParseNumber(*text, &read)) value = read;
    }
    return Store(kind, value, out, outSize) ? 0 : vmosys::Fail(DSYS_ERR_ARGUMENT);
}

// The pointer stays good until the same thread makes its next successful call, so callers that
// need the path longer must copy it. An unknown pair of `kind` and `what` gives null and leaves
// the previous path untouched.
extern "C" const char* dsysPathNameGet(uint32_t number, uint32_t kind, uint32_t what) {
    if (kind == 0 && what == 1) {
        t_path = DataFolder();
    } else if (kind == 1 && what == 5) {
        t_path = DataFolder() + "Resource" + std::to_string(number) + "_SymbolsTarget.xtc";
    } else {
        vmosys::Fail(DSYS_ERR_ARGUMENT);
        return nullptr;
    }
    return t_path.c_str();
}

extern "C" uint16_t dsysFileMsgGet(uint32_t, const char* file, uint32_t code, char* buffer) {
    if (!buffer) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Error 0x%08X", code);
    // Written first, so that the failures below still leave a readable text: code 31 gives "Error
    // 0x0000001F". Only a null buffer gets nothing.
    CopyText(buffer, fallback);
    if (!file) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    // The file name comes from the caller: it names a file of the folder, nothing else.
    const std::optional<std::string> path =
        plat::paths::JoinName(vmosys::Setting("MessageFolder", vmosys::LibraryFolder()), file);
    if (!path) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    if (!plat::paths::IsFile(*path)) return vmosys::Fail(DSYS_ERR_FILE);
    const std::optional<std::string> text = FindMessage(*path, code);
    if (!text) return vmosys::Fail(DSYS_ERR_MSG_NONE);
    CopyText(buffer, *text);
    return 0;
}

extern "C" uint16_t dsysEncryptPassword8(const char* password, uint8_t out[8]) {
    if (!password || !out) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    // Looks at most one character past the limit, enough to tell a password that is too long
    // without reading on to its end.
    const size_t length = ::strnlen(password, DSYS_PASSWORD_MAX + 1);
    if (length > DSYS_PASSWORD_MAX) return vmosys::Fail(DSYS_ERR_PASSWORD_TOO_LONG);
    // The key is the installation's own, never one of the program.
    const std::optional<std::string> key = vmosys::PasswordKey();
    if (!key) return vmosys::Fail(DSYS_ERR_FILE);
    const plat::crypto::Sha256Digest mac =
        plat::crypto::HmacSha256(key->data(), key->size(), password, length);
    // Keeps the first 8 of the 32 bytes of the HMAC-SHA-256. The same password and key give the
    // same form, so a changed key no longer matches forms stored earlier. `out` is written only on
    // success.
    std::memcpy(out, mac.data(), 8);
    return 0;
}
