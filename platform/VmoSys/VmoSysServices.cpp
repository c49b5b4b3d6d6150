// Process and time, notification routines, reading files, texts and memory.
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysHost.h"

namespace vmosys_services {

// Written into a handle's first word on install and cleared on uninstall. A handle without it is
// turned away before the map is searched.
constexpr uint32_t kNotifMagic = 0x564D4E48;

std::mutex g_notifLock;
// Routines by the id kept in the second word of their handle. This map and the id counter are
// touched only under g_notifLock.
std::map<uint32_t, dsysNotifRoutine> g_routines;
uint32_t g_nextRoutine = 1;

// Gives null for a null handle and for a closed one alike, so callers need a single test.
FILE* FileOf(strDsysDsa* handle) {
    return handle ? static_cast<FILE*>(handle->dsysDsaFile) : nullptr;
}

// The leading number of a text: blanks, then "0x" hexadecimal or decimal.
uint64_t LeadingNumber(const char* s) {
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    uint64_t value = 0;
    for (; *s; ++s) {
        // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which it
        // is undefined.
        const int c = std::tolower(static_cast<unsigned char>(*s));
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
}

}  // namespace vmosys_services

using namespace vmosys_services;

extern "C" uint32_t dsysNotifPidSelf(void) { return static_cast<uint32_t>(::getpid()); }

extern "C" uint16_t dsysTimeRead(strDsysTime* time) {
    if (!time) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    timespec mono{}, real{};
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_REALTIME, &real);
    // Milliseconds of the monotonic clock, which setting the host's time does not move. The cast
    // to 32 bits wraps after about 49.7 days, so compare two readings by unsigned subtraction.
    time->dsysTimeMs = static_cast<uint32_t>(static_cast<uint64_t>(mono.tv_sec) * 1000 +
                                             static_cast<uint64_t>(mono.tv_nsec) / 1000000);
    time->dsysTimeSec = static_cast<uint32_t>(real.tv_sec);
    return 0;
}

extern "C" uint16_t dsysTimeGmtRead(strDsysTimeGmt* time) {
    if (!time) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    time->dsysGmtSec = static_cast<uint32_t>(real.tv_sec);
    time->dsysGmtMs = static_cast<uint32_t>(real.tv_nsec / 1000000);
    return 0;
}

extern "C" uint16_t dsysTimeWait(uint32_t milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps just
    // the rest and the full wait is kept.
    while (::nanosleep(&ts, &ts) != 0) {
    }
    return 0;
}

extern "C" uint16_t dsysNotifHdlInstall(strDsysNotifHdl* handle, dsysNotifRoutine routine,
                                        uint32_t) {
    if (!handle || !routine) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    std::lock_guard<std::mutex> guard(g_notifLock);
    // Ids start at 1 and are not handed out again after an uninstall, so a stale copy of a handle
    // does not find a later routine.
    const uint32_t id = g_nextRoutine++;
    g_routines[id] = routine;
    handle->dsysNotifPriv[0] = kNotifMagic;
    handle->dsysNotifPriv[1] = id;
    return 0;
}

extern "C" uint16_t dsysNotifHdlUninstall(strDsysNotifHdl* handle) {
    if (!handle || handle->dsysNotifPriv[0] != kNotifMagic) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    std::lock_guard<std::mutex> guard(g_notifLock);
    g_routines.erase(handle->dsysNotifPriv[1]);
    // With the handle cleared, a second uninstall through it fails with DSYS_ERR_ARGUMENT.
    handle->dsysNotifPriv[0] = handle->dsysNotifPriv[1] = 0;
    return 0;
}

// Gives null for a handle that is not installed. The lock is released on return, before the caller
// can run the routine, so a routine may itself install or uninstall without a deadlock.
extern "C" dsysNotifRoutine dsysNotifHdlRoutine(const strDsysNotifHdl* handle) {
    if (!handle || handle->dsysNotifPriv[0] != kNotifMagic) return nullptr;
    std::lock_guard<std::mutex> guard(g_notifLock);
    auto it = g_routines.find(handle->dsysNotifPriv[1]);
    return it == g_routines.end() ? nullptr : it->second;
}

// Returns 1 on success and 0 on failure, the reverse of the functions here that return 0 for
// success.
extern "C" uint16_t dsysDsaOpen(strDsysDsa* handle, const char* path) {
    if (!handle || !path) return 0;
    handle->dsysDsaFile = std::fopen(path, "rbe");
    if (!handle->dsysDsaFile) dsysFctErrnoSet(DSYS_ERR_FILE);
    return handle->dsysDsaFile ? 1 : 0;
}

extern "C" uint16_t dsysDsaCharGet(strDsysDsa* handle, char* c) {
    FILE* f = FileOf(handle);
    // The result stays an int until it is compared with EOF, so a byte 0xFF in the file is not
    // taken for the end.
    const int ch = f && c ? std::fgetc(f) : EOF;
    if (ch == EOF) return 1;
    *c = static_cast<char>(ch);
    return 0;
}

extern "C" uint32_t dsysDsaRead(strDsysDsa* handle, void* buffer, uint32_t count) {
    FILE* f = FileOf(handle);
    if (!f || (!buffer && count)) {
        dsysFctErrnoSet(DSYS_ERR_ARGUMENT);
        return vmosys::kFail32;
    }
    const size_t n = std::fread(buffer, 1, count, f);
    // A short count alone means the end of the file, and the bytes read so far are returned. Only
    // a stream error turns it into kFail32.
    if (n < count && std::ferror(f)) {
        dsysFctErrnoSet(DSYS_ERR_FILE);
        return vmosys::kFail32;
    }
    return static_cast<uint32_t>(n);
}

extern "C" uint16_t dsysDsaRewind(strDsysDsa* handle) {
    FILE* f = FileOf(handle);
    if (!f) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    std::rewind(f);
    return 0;
}

extern "C" uint16_t dsysDsaClose(strDsysDsa* handle) {
    FILE* f = FileOf(handle);
    if (!f) return vmosys::Fail(DSYS_ERR_ARGUMENT);
    std::fclose(f);
    // Cleared so that later calls on this handle see a closed file and do not use the freed
    // stream.
    handle->dsysDsaFile = nullptr;
    return 0;
}

extern "C" uint16_t dsysStrLen(const char* s) {
    // The length is capped at 65535, the largest value the 16-bit result can hold.
    return s ? static_cast<uint16_t>(::strnlen(s, 0xFFFF)) : 0;
}

extern "C" char* dsysStrCpy(char* dst, const char* src) { return std::strcpy(dst, src); }

// Unlike strncpy it ends the text in every case and does not pad, so dst needs room for up to n +
// 1 bytes.
extern "C" char* dsysStrNCpy(char* dst, const char* src, uint32_t n) {
    const size_t len = ::strnlen(src, n);
    std::memcpy(dst, src, len);
    dst[len] = 0;
    return dst;
}

extern "C" char* dsysStrPCpy(char* dst, const char* src) { return ::stpcpy(dst, src); }

extern "C" char* dsysStrCat(char* dst, const char* src) { return std::strcat(dst, src); }

extern "C" int32_t dsysStrCmp(const char* a, const char* b) {
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Compares without regard to case up to the end or to `stop`, which counts as an end: "Abc=1" and
// "abc=2" are equal with '=' as stop. A text that ends first is the smaller one. A stop of 0
// compares the whole texts.
extern "C" int32_t dsysStrILeftCmp(const char* a, const char* b, char stop) {
    for (;; ++a, ++b) {
        const bool endA = *a == 0 || (stop != 0 && *a == stop);
        const bool endB = *b == 0 || (stop != 0 && *b == stop);
        if (endA && endB) return 0;
        const int ca = endA ? 0 : std::tolower(static_cast<unsigned char>(*a));
        const int cb = endB ? 0 : std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

extern "C" uint32_t dsysStrToUint32(const char* s) {
    return static_cast<uint32_t>(LeadingNumber(s));
}

extern "C" uint64_t dsysStrToUint64(const char* s) { return LeadingNumber(s); }

extern "C" char* dsysInt32ToStr(int32_t value, char* dst) {
    // 12 bytes hold the longest result, "-2147483648" with its closing NUL.
    std::snprintf(dst, 12, "%d", static_cast<int>(value));
    return dst;
}

extern "C" void* dsysMemCpy(void* dst, const void* src, uint32_t n) {
    // memmove allows the two ranges to overlap. With n of 0 the pointers are not used, so they may
    // be null.
    return n ? std::memmove(dst, src, n) : dst;
}

extern "C" void* dsysMemSet(void* dst, uint8_t value, uint32_t n) {
    return n ? std::memset(dst, value, n) : dst;
}

extern "C" void* dsysMemReset(void* dst, uint32_t n) { return dsysMemSet(dst, 0, n); }
