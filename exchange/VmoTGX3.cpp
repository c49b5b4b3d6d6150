#include "exchange/VmoTGX3.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/Vmo3_Driver.h"

namespace vmo3_tgx3 {

struct Reply {
    const uint8_t* p = nullptr;
    uint32_t n = 0;
    bool Has(uint32_t at, uint32_t bytes) const { return p && at + bytes <= n; }
    uint16_t U16(uint32_t at) const { return Has(at, 2) ? static_cast<uint16_t>(p[at] << 8 | p[at + 1]) : 0; }
    uint32_t U32(uint32_t at) const {
        return Has(at, 4) ? static_cast<uint32_t>(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3] : 0;
    }
};

constexpr int kNoEcho = -1;

int16_t Fail(uint32_t code) {
    dsysFctErrnoSet(code);
    return -1;
}

// Sends one request and checks its reply. `go` is true when the reply's
// fields are to be copied; otherwise the result stands.
int16_t Send(strTgxCnx* cnx, uint16_t id, uint8_t cls, uint8_t byte3, const std::vector<uint8_t>& payload,
             uint32_t need, int echo, Reply& reply, bool& go) {
    go = false;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint8_t headroom = 0;
    tgxDrvTransactEntry transact = nullptr;
    if (const int16_t info = tgxMsgProcInfo(cnx, &buffer, &capacity, &headroom, &transact)) return info;
    if (capacity <= need || payload.size() > 255) return Fail(VMO3_TGX_ERR_TOO_LONG);
    buffer[0] = cls;
    buffer[1] = cls;
    buffer[2] = 0;
    buffer[3] = byte3;
    buffer[4] = static_cast<uint8_t>(payload.size());
    if (!payload.empty()) std::memcpy(buffer + 5, payload.data(), payload.size());
    uint8_t* data = nullptr;
    uint32_t length = 0;
    const uint16_t rc = transact(cnx, id, buffer, static_cast<uint32_t>(payload.size()), headroom, &data, &length);
    if (rc != 0) return static_cast<int16_t>(rc);
    reply = Reply{data, length};
    if (echo != kNoEcho && (!reply.Has(0, 1) || reply.p[0] != echo)) return Fail(VMO3_TGX_ERR_ECHO);
    if (const uint16_t status = reply.U16(1)) {
        dsysFctErrnoSet(VMO3_TGX_ERR_STATUS);
        return static_cast<int16_t>(-status);
    }
    go = true;
    return 0;
}

// A request whose reply carries nothing to copy.
int16_t Plain(strTgxCnx* cnx, uint16_t id, uint8_t cls, const std::vector<uint8_t>& payload, uint32_t need,
              int echo) {
    Reply r;
    bool go = false;
    return Send(cnx, id, cls, 0, payload, need, echo, r, go);
}

// "1 and the value, or 0 alone when the value is 0".
std::vector<uint8_t> OneOrNone(uint8_t command, uint16_t value) {
    if (value == 0) return {command, 0};
    return {command, 1, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

std::vector<uint8_t> WithOne(uint8_t command, uint16_t value) {
    return {command, 1, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

void Put32(std::vector<uint8_t>& v, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(value >> shift));
}

void AddText(std::vector<uint8_t>& v, const char* text, bool nul) {
    v.insert(v.end(), text, text + std::strlen(text));
    if (nul) v.push_back(0);
}

int16_t LockList(const Reply& r, uint16_t capacity, uint16_t* count, uint32_t* list) {
    const uint16_t n = std::min(r.U16(3), capacity);
    uint16_t taken = 0;
    for (; taken < n && r.Has(5 + 2u * taken, 2); ++taken)
        if (list) list[taken] = r.U16(5 + 2u * taken);
    if (count) *count = taken;
    return 0;
}

void CycleTiming(const Reply& r, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    if (a) *a = r.U32(3);
    if (b) *b = r.U32(7);
    if (c) *c = r.U32(11);
    if (d) *d = r.U32(15);
}

void ApplId(const Reply& r, uint16_t* word, uint32_t* first, uint32_t* second) {
    if (word) *word = r.U16(3);
    if (first) *first = r.U32(5);
    if (second) *second = r.U32(9);
}

void LastError(const Reply& r, uint16_t* first, uint16_t* second) {
    if (first) *first = r.U16(3);
    if (second) *second = r.U16(5);
}

void ApplInfo(const Reply& r, uint16_t nameSize, uint16_t infoSize, char* name, uint8_t* info, uint8_t* state) {
    if (state) *state = r.Has(4, 1) ? r.p[4] : 0;
    if (info && infoSize) {
        std::memset(info, 0, infoSize);
        for (uint32_t i = 0; i < 4 && i + 1 < infoSize && r.Has(5 + i, 1); ++i) info[i] = r.p[5 + i];
    }
    if (name && nameSize) {
        std::memset(name, 0, nameSize);
        const uint32_t length = r.Has(9, 1) ? r.p[9] : 0;
        for (uint32_t i = 0; i < length && i + 1 < nameSize && r.Has(10 + i, 1); ++i)
            name[i] = static_cast<char>(r.p[10 + i]);
    }
}

// The status of a notification's reply: 0, or -status with 0x2000053F.
int16_t NotifStatus(const Reply& r) {
    if (const uint16_t status = r.U16(1)) {
        dsysFctErrnoSet(VMO3_TGX_ERR_STATUS);
        return static_cast<int16_t>(-status);
    }
    return 0;
}

// An object request (command 64): the byte count, the offset and the name.
int16_t Object(strTgxCnx* cnx, uint16_t id, const char* name, uint8_t count, uint32_t offset, Reply& r,
               bool& go) {
    go = false;
    if (!name) return Fail(TGX_ERR_ARGUMENT);
    std::vector<uint8_t> p = {64, count};
    Put32(p, offset);
    AddText(p, name, true);
    return Send(cnx, id, 'C', 0, p, static_cast<uint32_t>(std::strlen(name)) + 12, 64, r, go);
}

const char* BeginExtension(char kind) {
    switch (kind) {
        case '1': return ".tel";
        case '2': return ".tst";
        case '5': case '6': return ".upd";
        default: return "";
    }
}

const char* EndExtension(char kind) { return kind == '2' ? ".tst" : ".x8m"; }

}  // namespace vmo3_tgx3

using namespace vmo3_tgx3;

extern "C" {

int16_t VMO3_tgxApplSetBreakpoint(strTgxCnx* cnx, uint16_t id, uint16_t value, uint8_t kind) {
    return Plain(cnx, id, 'C', {23, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), kind, 0, 0},
                 11, 23);
}

int16_t VMO3_tgxApplRemoveBreakpoint(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return Plain(cnx, id, 'C', OneOrNone(40, value), 9, 40);
}

int16_t VMO3_tgxApplSetMode(strTgxCnx* cnx, uint16_t id, char mode) {
    if (mode != ' ' && mode != '!' && mode != '"') return -1;
    return Plain(cnx, id, 'C', {static_cast<uint8_t>(mode)}, 6, static_cast<uint8_t>(mode));
}

int16_t VMO3_tgxApplClearTransition(strTgxCnx* cnx, uint16_t id, uint16_t value, uint8_t flag) {
    const uint8_t command = flag ? 35 : 36;
    return Plain(cnx, id, 'C', WithOne(command, value), 9, command);
}

int16_t VMO3_tgxApplSetCycleTiming(strTgxCnx* cnx, uint16_t id, uint32_t cycle) {
    std::vector<uint8_t> p = {43};
    Put32(p, cycle);
    return Plain(cnx, id, 'C', p, 10, 43);
}

int16_t VMO3_tgxApplReadCycleTiming(strTgxCnx* cnx, uint16_t id, uint32_t* a, uint32_t* b, uint32_t* c,
                                    uint32_t* d) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'C', 0, {44}, 6, 44, r, go);
    if (go) CycleTiming(r, a, b, c, d);
    return rc;
}

int16_t VMO3_tgxApplLockIoVar(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return Plain(cnx, id, 'C', WithOne(57, value), 11, 57);
}

int16_t VMO3_tgxApplUnlockIoVar(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return Plain(cnx, id, 'C', OneOrNone(55, value), 9, 55);
}

int16_t VMO3_tgxApplGetLockIoVarList(strTgxCnx* cnx, uint16_t id, uint16_t capacity, uint16_t* count,
                                     uint32_t* list) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'C', 0, {70}, 6, 70, r, go);
    return go ? LockList(r, capacity, count, list) : rc;
}

int16_t VMO3_tgxApplGetApplId(strTgxCnx* cnx, uint16_t id, uint16_t* word, uint32_t* first, uint32_t* second) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'C', 0, {72}, 6, 72, r, go);
    if (go) ApplId(r, word, first, second);
    return rc;
}

int16_t VMO3_tgxApplRealizeDelayedOnlineModif(strTgxCnx* cnx, uint16_t id) {
    return Plain(cnx, id, 'C', {62}, 6, 62);
}

int16_t VMO3_tgxApplGetObjectSize(strTgxCnx* cnx, uint16_t id, const char* name, uint32_t* size) {
    Reply r;
    bool go = false;
    const int16_t rc = Object(cnx, id, name, 0, 0, r, go);
    if (!go) return rc;
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    if (!r.Has(3, 1) || r.p[3] != 0) return Fail(VMO3_TGX_ERR_STATUS);
    if (size) *size = r.U32(8 + length + 1);
    return 0;
}

int16_t VMO3_tgxApplGetObjectData(strTgxCnx* cnx, uint16_t id, const char* name, uint8_t count, uint32_t offset,
                                  uint8_t* data) {
    Reply r;
    bool go = false;
    const int16_t rc = Object(cnx, id, name, count, offset, r, go);
    if (!go) return rc;
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    const uint8_t returned = r.Has(3, 1) ? r.p[3] : 0;
    if (returned == 0) return Fail(VMO3_TGX_ERR_STATUS);
    const uint32_t at = 8 + length + 1;
    const uint32_t copy = std::min<uint32_t>(std::min(returned, count), r.n > at ? r.n - at : 0);
    if (data && copy) std::memcpy(data, r.p + at, copy);
    return 0;
}

int16_t VMO3_tgxApplGetLastError(strTgxCnx* cnx, uint16_t id, uint16_t* first, uint16_t* second) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'C', 0, {53}, 6, 53, r, go);
    if (go) LastError(r, first, second);
    return rc;
}

int16_t VMO3_tgxApplStartTimer(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return Plain(cnx, id, 'C', WithOne(30, value), 9, 30);
}

int16_t VMO3_tgxApplStopTimer(strTgxCnx* cnx, uint16_t id, uint16_t value) {
    return Plain(cnx, id, 'C', WithOne(31, value), 9, 31);
}

int16_t VMO3_tgxCtlGetApplInfo(strTgxCnx* cnx, uint16_t id, uint16_t nameSize, uint16_t infoSize, char* name,
                               uint8_t* info, uint8_t* state) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'A', 0, {10, 0, 0}, 8, kNoEcho, r, go);
    if (go) ApplInfo(r, nameSize, infoSize, name, info, state);
    return rc;
}

int16_t VMO3_tgxCtlStartAppl(strTgxCnx* cnx, uint16_t id, const char* name) {
    if (!name) return Fail(TGX_ERR_ARGUMENT);
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    std::vector<uint8_t> p = {10, 0, 2, static_cast<uint8_t>(length)};
    AddText(p, name, true);
    return Plain(cnx, id, 'A', p, length + 10, kNoEcho);
}

int16_t VMO3_tgxCtlStopAppl(strTgxCnx* cnx, uint16_t id) { return Plain(cnx, id, 'A', {10, 0, 1}, 8, kNoEcho); }

int16_t VMO3_tgxCtlGetApplState(strTgxCnx* cnx, uint16_t id, uint8_t* state) {
    Reply r;
    bool go = false;
    const int16_t rc = Send(cnx, id, 'A', 0, {20}, 6, kNoEcho, r, go);
    if (go && state) *state = r.Has(3, 1) ? r.p[3] : 0;
    return rc;
}

int16_t VMO3_tgxDwnBegin(strTgxCnx* cnx, uint16_t id, char kind, const char* name, uint32_t size) {
    if (!name) return Fail(TGX_ERR_ARGUMENT);
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    std::vector<uint8_t> p = {static_cast<uint8_t>(kind)};
    AddText(p, name, false);
    // Five bytes where the extension stands, its NUL included.
    const char* extension = BeginExtension(kind);
    uint8_t ext[5] = {};
    std::memcpy(ext, extension, std::strlen(extension));
    p.insert(p.end(), ext, ext + 5);
    Put32(p, size);
    return Plain(cnx, id, 'E', p, length + 17, kNoEcho);
}

int16_t VMO3_tgxDwnSendPacket(strTgxCnx* cnx, uint16_t id, uint8_t more, uint8_t length, const uint8_t* data) {
    if (!data && length) return Fail(TGX_ERR_ARGUMENT);
    const std::vector<uint8_t> p(data, data + length);
    Reply r;
    bool go = false;
    return Send(cnx, id, 'F', more, p, length + 7u, kNoEcho, r, go);
}

int16_t VMO3_tgxDwnEnd(strTgxCnx* cnx, uint16_t id, char kind, const char* name, uint32_t) {
    if (!name) return Fail(TGX_ERR_ARGUMENT);
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    std::vector<uint8_t> p = {63, static_cast<uint8_t>(kind - '0'), static_cast<uint8_t>(kind)};
    AddText(p, name, false);
    AddText(p, EndExtension(kind), true);
    return Plain(cnx, id, 'C', p, length + 15, kNoEcho);
}

int16_t VMO3_tgxOnNotifApplGetLockIoVarList(strTgxCnx*, const uint8_t* reply, uint32_t length, uint16_t capacity,
                                            uint16_t* count, uint32_t* list) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    return LockList(r, capacity, count, list);
}

int16_t VMO3_tgxOnNotifApplReadCycleTiming(strTgxCnx*, const uint8_t* reply, uint32_t length, uint32_t* a,
                                           uint32_t* b, uint32_t* c, uint32_t* d) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    CycleTiming(r, a, b, c, d);
    return 0;
}

int16_t VMO3_tgxOnNotifApplGetApplId(strTgxCnx*, const uint8_t* reply, uint32_t length, uint16_t* word,
                                     uint32_t* first, uint32_t* second) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    ApplId(r, word, first, second);
    return 0;
}

int16_t VMO3_tgxOnNotifApplGetLastError(strTgxCnx*, const uint8_t* reply, uint32_t length, uint16_t* first,
                                        uint16_t* second) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    LastError(r, first, second);
    return 0;
}

int16_t VMO3_tgxOnNotifCtlGetApplInfo(strTgxCnx*, const uint8_t* reply, uint32_t length, uint16_t nameSize,
                                      uint16_t infoSize, char* name, uint8_t* info, uint8_t* state) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    ApplInfo(r, nameSize, infoSize, name, info, state);
    return 0;
}

int16_t VMO3_tgxOnNotifCtlGetApplState(strTgxCnx*, const uint8_t* reply, uint32_t length, uint8_t* state) {
    const Reply r{reply, length};
    if (const int16_t rc = NotifStatus(r)) return rc;
    if (state) *state = r.Has(3, 1) ? r.p[3] : 0;
    return 0;
}

int16_t VMO3_tgxOnNotifMsgProc(strTgxCnx* cnx, uint8_t** data, uint32_t* length) {
    if (!cnx || cnx->self != cnx || cnx->open != 1) return Fail(TGX_ERR_CNX);
    if (cnx->ntfStatus != 0) return Fail(TGX_ERR_NOTIF_STATUS);
    if (data) *data = cnx->ntfData;
    if (length) *length = cnx->ntfLength;
    return 0;
}

void VMO3_tgxEnableApplSurvey(strTgxCnx* cnx, uint8_t on) {
    if (cnx && cnx->cnxData) static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyEnable = on;
}

void VMO3_tgxForceApplSurvey(strTgxCnx* cnx) {
    if (cnx && cnx->cnxData) static_cast<Vmo3_Cnx*>(cnx->cnxData)->surveyForce = 1;
}

}  // extern "C"
