// The exchange client's table over the exchange layer: one context for the
// process, the client's items handed over as the layer's variable records.
#include "tools/nuv/NUV_TgxPort.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"

namespace {

// The client's item is the layer's variable record, field for field.
static_assert(sizeof(zgxItem) == sizeof(strTgxSymInfo));
// Items() casts an array of one type to the other without copying, so size alone is not enough:
// two fields of equal width could swap places and still pass the size check. A field changed on
// one side stops the build here.
static_assert(offsetof(zgxItem, va) == offsetof(strTgxSymInfo, ulVA));
static_assert(offsetof(zgxItem, type) == offsetof(strTgxSymInfo, ucType));
static_assert(offsetof(zgxItem, count) == offsetof(strTgxSymInfo, ulCount));
static_assert(offsetof(zgxItem, name) == offsetof(strTgxSymInfo, pszName));
static_assert(offsetof(zgxItem, ua) == offsetof(strTgxSymInfo, usUA));
static_assert(offsetof(zgxItem, value) == offsetof(strTgxSymInfo, pValue));
static_assert(offsetof(zgxItem, size) == offsetof(strTgxSymInfo, ulSize));
static_assert(offsetof(zgxItem, caller) == offsetof(strTgxSymInfo, ucCaller));

constexpr uint32_t kVariables = 2;  // the layer's data kind of variables

// The connections are all opened from this one context, so the table serves a single client per
// process.
strTgxCtx g_ctx;
zgxNotifFn g_notify = nullptr;

strTgxCnx* Cnx(void* c) { return static_cast<strTgxCnx*>(c); }
strTgxSymInfo* Items(zgxItem* items) { return reinterpret_cast<strTgxSymInfo*>(items); }

// Takes the elements at index 2 of both arrays of the record. snprintf cuts a name that is too
// long for the client's field and still ends it with a NUL.
void Decode(const strTgxResInfo& rec, zgxResInfo* out) {
    std::snprintf(out->name, sizeof out->name, "%s", rec.szName);
    out->value = rec.ulValue[2];
    out->state = rec.ucByte[2];
}

// The entries are matched to the members of zgxPort by position, so their order must follow that
// struct. They capture nothing, which lets them become plain function pointers; what they share is
// in g_ctx and g_notify.
const zgxPort kPort = {
    [](uint16_t processArg, zgxNotifFn notify, dsysArgReader reader) -> int16_t {
        // Context and callback are set before tgxInit, so a notification raised during the start
        // already finds them, and nothing of an earlier start remains.
        g_ctx = strTgxCtx{};
        g_notify = notify;
        return tgxInit(
            &g_ctx, processArg,
            [](strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t) {
                // Drops the layer's fourth argument, which the client's callback does not take.
                if (g_notify) g_notify(cnx, id, kind);
            },
            0, reader);
    },
    []() -> int16_t { return tgxExit(&g_ctx); },
    [](const char* driver, void* line, uint32_t length, uint32_t operation) -> int16_t {
        return tgxDrvConfigure(&g_ctx, driver, line, length, operation);
    },
    [](uint16_t id, const char* address, uint32_t mode, uint32_t timeout,
       const char* options) -> void* {
        const strTgxAddress a{id, address, mode, timeout};
        // Null and empty options are handed over alike, as a null pointer with length 0.
        const size_t n = options ? std::strlen(options) : 0;
        return tgxConnect(&g_ctx, &a, n ? const_cast<char*>(options) : nullptr,
                          static_cast<uint32_t>(n));
    },
    [](void* c) -> int16_t { return tgxDisconnect(Cnx(c)); },
    [](void* c) -> int16_t { return tgxStartDialog(Cnx(c), 0); },
    [](void* c) -> int16_t { return tgxStopDialog(Cnx(c), 0); },
    [](void* c) -> int16_t { return tgxOnNotifStrtDlgRc(Cnx(c)); },
    [](void* c) -> int16_t { return tgxOnNotifStpDlgRc(Cnx(c)); },
    []() { tgxCallbackActiv(&g_ctx, nullptr); },
    [](void* c, uint16_t kind) -> int16_t { return tgxOnNotifRC(Cnx(c), kind); },
    [](void* c, zgxItem* items, uint32_t count) -> int16_t {
        return tgxRead(Cnx(c), 0, kVariables, Items(items), count);
    },
    [](void* c, zgxItem* items, uint32_t count) -> int16_t {
        return tgxWrite(Cnx(c), 0, kVariables, Items(items), count);
    },
    [](void* c, zgxItem* items, uint32_t count) -> int16_t {
        return tgxOnNotifReadL(Cnx(c), Items(items), count);
    },
    [](void* c, uint16_t id, zgxResInfo* out) -> int16_t {
        strTgxResInfo rec{};
        const int16_t r = tgxResInfoGet(Cnx(c), 0, id, &rec);
        // The client's record is filled on result 0 alone; with another result it keeps what it
        // held.
        if (r == 0) Decode(rec, out);
        return r;
    },
    [](void* c, zgxResInfo* out) -> int16_t {
        strTgxResInfo rec{};
        const int16_t r = tgxOnNotifResInfoGet(Cnx(c), &rec);
        if (r == 0) Decode(rec, out);
        return r;
    },
    [](void* c, uint32_t checksum) -> int16_t { return tgxResRdbCrcCheck(Cnx(c), 0, checksum); },
};

}  // namespace

// The table is static: the pointer stays valid for the whole run and the caller must not free it.
const zgxPort* NUV_TgxPort() { return &kPort; }
