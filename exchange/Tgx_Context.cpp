// The exchange layer's context: the driver table (area 9) and the process
// area (area 10) of a process id, the registry of drivers, start-up and end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_Etcp.h"
#include "exchange/Tgx_Hsd.h"
#include "exchange/Tgx_Internal.h"
#include "exchange/Vmo3_Driver.h"

namespace tgx {

namespace {

// Areas of the context, keyed by the process id given to tgxInit.
constexpr uint32_t kDriverTableArea = 9;
constexpr uint32_t kProcessArea = 10;
constexpr uint32_t kMaxUsers = 255;
// Above this an area is not asked for (settings read from a file).
constexpr uint64_t kMaxAreaSize = 0x40000000;

// Start-up settings of section "TGX".
struct Settings {
    uint32_t drvNbr = 6;
    uint32_t cnxNbr = 24;
    uint32_t sndSz = 16416;
    uint32_t rcvSz = 32800;
};

// A built-in driver: its registration routine, and whether it is only
// registered when the driver before it in the table was.
struct BuiltinDriver {
    tgxDrvRegistrar registrar;
    bool afterPrevious;
};

// The built-in drivers, in registration order. A driver of the layer plugs
// in with one line here.
const std::vector<BuiltinDriver>& BuiltinDrivers() {
    static const std::vector<BuiltinDriver> drivers = {
        {&tgxHsdRegister, false},
        {&tgxEtcpRegister, false},
        {&tgxRsiRegister, false},
        {&tgxVmo3Register, false},
    };
    return drivers;
}

bool g_skipBuiltins = false;

std::vector<tgxDrvRegistrar>& StartupDrivers() {
    static std::vector<tgxDrvRegistrar> drivers;
    return drivers;
}

// The reader used when tgxInit is given none: the default, by kind.
uint16_t DefaultReader(uint32_t kind, const char*, const char*, void* out, uint32_t outSize,
                       uint32_t def, uint32_t) {
    const uint32_t natural = kind == DSYS_ARG_U32 || kind == DSYS_ARG_I32   ? 4
                             : kind == DSYS_ARG_I16 || kind == DSYS_ARG_U16 ? 2
                                                                            : 0;
    if (natural == 0 || !out || (outSize != 0 && outSize < natural)) return 0xFFFF;
    if (natural == 4) {
        std::memcpy(out, &def, 4);
    } else if (kind == DSYS_ARG_I16) {
        const int32_t v = static_cast<int32_t>(def);
        const int16_t s = static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
        std::memcpy(out, &s, 2);
    } else {
        const uint16_t u = static_cast<uint16_t>(std::min<uint32_t>(def, 65535));
        std::memcpy(out, &u, 2);
    }
    return 0;
}

Settings ReadSettings(tgxArgReader reader) {
    Settings s;
    const struct {
        const char* key;
        uint32_t* value;
    } keys[] = {
        {"DrvNbr", &s.drvNbr}, {"CnxNbr", &s.cnxNbr}, {"SndSz", &s.sndSz}, {"RcvSz", &s.rcvSz}};
    for (const auto& k : keys) {
        uint32_t value = 0;
        if (reader(DSYS_ARG_I32, "TGX", k.key, &value, 0, *k.value, 0) == 0) *k.value = value;
    }
    return s;
}

void ClearBases(strTgxCtx* ctx) {
    ctx->drvBase = nullptr;
    ctx->prcBase = nullptr;
}

// A joining tgxInit: one more user of the areas this process set up.
int16_t Join(strTgxCtx* ctx, uint16_t processId, uint32_t linkedSize) {
    auto* table = static_cast<strTgxDrvTbl*>(ctx->drvBase);
    uint32_t code = 0;
    uint32_t size = 0;
    if (linkedSize < sizeof(strTgxDrvTbl) || table->creatorPid != dsysNotifPidSelf())
        code = TGX_ERR_CTX_FOREIGN;
    else if (table->users >= kMaxUsers)
        code = TGX_ERR_CTX_USERS;
    else if (!(ctx->prcBase = dsysSpcLink(&ctx->prcHdl, processId, kProcessArea, &size)))
        code = TGX_ERR_CTX;
    if (code == 0) {
        ++table->users;
        return 0;
    }
    dsysSpcUnlink(&ctx->drvHdl, ctx->drvBase);
    ClearBases(ctx);
    dsysExit(2, processId);
    return Fail(code);
}

// Registers the built-in drivers, then the start-up ones; a failing one
// does not stop the others.
void RegisterDrivers(strTgxCtx* ctx) {
    bool previous = false;
    for (const BuiltinDriver& d : g_skipBuiltins ? std::vector<BuiltinDriver>{} : BuiltinDrivers()) {
        previous = (!d.afterPrevious || previous) && d.registrar(ctx) == 0;
    }
    for (tgxDrvRegistrar registrar : StartupDrivers()) registrar(ctx);
}

// Size of the process area for the table's drivers (0 when too large).
uint64_t ProcessAreaSize(const strTgxDrvTbl* table, const Settings& s, uint64_t* slotTable) {
    *slotTable = Round8(static_cast<uint32_t>(sizeof(strTgxCnx))) * static_cast<uint64_t>(s.cnxNbr);
    uint64_t size = Round8(sizeof(strTgxPrc)) + *slotTable +
                    static_cast<uint64_t>(s.cnxNbr) * table->cnxDataSize + s.sndSz;
    for (uint32_t i = 0; i < table->drvCount; ++i) size += table->firstDrv[i].prcDataRound;
    return size > kMaxAreaSize ? 0 : size;
}

// Lays out the process area: header, slots, per-connection blocks, the
// drivers' process data, the send buffer.
void LayOutProcessArea(strTgxCtx* ctx, strTgxDrvTbl* table, const Settings& s, uint16_t processId,
                       tgxNotifCallback callback, uint32_t user, uint64_t slotTable) {
    auto* base = static_cast<uint8_t*>(ctx->prcBase);
    auto* prc = reinterpret_cast<strTgxPrc*>(base);
    auto* slots = reinterpret_cast<strTgxCnx*>(base + Round8(sizeof(strTgxPrc)));
    uint8_t* cnxData = reinterpret_cast<uint8_t*>(slots) + slotTable;
    uint8_t* drvData = cnxData + static_cast<uint64_t>(s.cnxNbr) * table->cnxDataSize;
    for (uint32_t i = 0; i < table->drvCount; ++i) {
        table->firstDrv[i].prcData = drvData;
        table->firstDrv[i].cnxList = nullptr;
        drvData += table->firstDrv[i].prcDataRound;
    }
    prc->cnxOpen = 0;
    prc->sndBuf = drvData;
    prc->sndSz = s.sndSz;
    prc->rcvSz = s.rcvSz;
    prc->processId = processId;
    prc->callback = callback;
    prc->user = user;
    prc->drvTbl = table;
    prc->firstCnx = slots;
    for (uint32_t i = 0; i < s.cnxNbr; ++i) {
        strTgxCnx& slot = slots[i];
        slot.processId = processId;
        slot.self = &slot;
        slot.cnxData = cnxData + static_cast<uint64_t>(i) * table->cnxDataSize;
        slot.cnxDataSize = table->cnxDataSize;
        slot.prc = prc;
        slot.sndBuf = prc->sndBuf;
        slot.sndSz = prc->sndSz;
    }
}

// Starts every registered driver; a driver that fails is disabled for the
// life of the context. False when one failed.
bool StartDrivers(strTgxCtx* ctx, strTgxDrvTbl* table, uint16_t processId) {
    bool all = true;
    for (uint32_t i = 0; i < table->drvCount; ++i) {
        strTgxDrv& d = table->firstDrv[i];
        if (DrvFailed(d.configure(ctx, nullptr, processId, d.prcData, d.prcDataRound, nullptr, 0,
                                  TGX_CFG_INIT))) {
            d.name[0] = 0;
            all = false;
        }
    }
    return all;
}

}  // namespace

int16_t Fail(uint32_t code) {
    dsysFctErrnoSet(code);
    return -1;
}

strTgxDrvTbl* DriverTable(const strTgxCtx* ctx) {
    return ctx && ctx->drvBase && ctx->prcBase ? static_cast<strTgxDrvTbl*>(ctx->drvBase) : nullptr;
}

strTgxPrc* ProcessArea(const strTgxCtx* ctx) {
    return DriverTable(ctx) ? static_cast<strTgxPrc*>(ctx->prcBase) : nullptr;
}

strTgxDrv* FindDriver(strTgxDrvTbl* table, const char* text) {
    if (!table || !text) return nullptr;
    for (uint32_t i = 0; i < table->drvCount; ++i) {
        strTgxDrv& d = table->firstDrv[i];
        if (d.name[0] != 0 && dsysStrILeftCmp(d.name, text, '\\') == 0) return &d;
    }
    return nullptr;
}

}  // namespace tgx

using namespace tgx;

extern "C" int16_t tgxDrvRegister(strTgxCtx* ctx, const char* name, const strTgxDrvDesc* desc) {
    auto* table = ctx ? static_cast<strTgxDrvTbl*>(ctx->drvBase) : nullptr;
    if (!table) return Fail(TGX_ERR_CTX);
    // Once the process area is laid out there is no room for another driver.
    if (table->drvCount >= table->drvCapacity || ctx->prcBase) return Fail(TGX_ERR_DRV_FULL);
    if (!desc || !name || !desc->configure || !desc->exit || !desc->connect || !desc->control ||
        !desc->read || !desc->write || !desc->transact)
        return Fail(TGX_ERR_DRV_DESC);
    const size_t length = ::strnlen(name, sizeof(strTgxDrv::name));
    if (length == 0 || length >= sizeof(strTgxDrv::name)) return Fail(TGX_ERR_DRV_NAME);
    strTgxDrv& d = table->firstDrv[table->drvCount];
    d = strTgxDrv{};
    std::memcpy(d.name, name, length);
    d.configure = desc->configure;
    d.exit = desc->exit;
    d.connect = desc->connect;
    d.control = desc->control;
    d.read = desc->read;
    d.write = desc->write;
    d.transact = desc->transact;
    d.prcDataSize = desc->prcDataSize;
    d.cnxDataSize = desc->cnxDataSize;
    d.dataKind = desc->dataKind;
    d.prcDataRound = Round8(std::min<uint32_t>(desc->prcDataSize, 0x7FFFFFF0));
    table->cnxDataSize =
        std::max(table->cnxDataSize, Round8(std::min<uint32_t>(desc->cnxDataSize, 0x7FFFFFF0)));
    ++table->drvCount;
    return 0;
}

extern "C" void tgxDrvStartupAdd(tgxDrvRegistrar registrar) {
    auto& list = StartupDrivers();
    if (registrar && std::find(list.begin(), list.end(), registrar) == list.end())
        list.push_back(registrar);
}

extern "C" void tgxDrvStartupClear(void) { StartupDrivers().clear(); }

extern "C" void tgxDrvBuiltinSkip(int skip) { g_skipBuiltins = skip != 0; }

extern "C" int16_t tgxInit(strTgxCtx* ctx, uint16_t processId, tgxNotifCallback callback,
                           uint32_t user, tgxArgReader reader) {
    if (!ctx) return Fail(TGX_ERR_CTX);
    if (dsysInit(2, processId, 0, nullptr) != 0) return -1;
    if (!reader) reader = &DefaultReader;
    const Settings s = ReadSettings(reader);

    uint32_t linkedSize = 0;
    ctx->drvBase = dsysSpcLink(&ctx->drvHdl, processId, kDriverTableArea, &linkedSize);
    if (ctx->drvBase) return Join(ctx, processId, linkedSize);

    const uint64_t tableSize =
        Round8(sizeof(strTgxDrvTbl)) + static_cast<uint64_t>(s.drvNbr) * sizeof(strTgxDrv);
    ctx->drvBase = tableSize <= kMaxAreaSize
                       ? dsysSpcCreate(&ctx->drvHdl, processId, kDriverTableArea,
                                       static_cast<uint32_t>(tableSize))
                       : nullptr;
    if (!ctx->drvBase) {
        if (tableSize > kMaxAreaSize) dsysFctErrnoSet(DSYS_ERR_ARGUMENT);
        ClearBases(ctx);
        dsysExit(2, processId);
        return -1;
    }
    auto* table = static_cast<strTgxDrvTbl*>(ctx->drvBase);
    table->drvCapacity = s.drvNbr;
    table->drvCount = 0;
    table->cnxCapacity = s.cnxNbr;
    table->cnxDataSize = 0;
    table->reader = reader;
    table->users = 1;
    table->creatorPid = dsysNotifPidSelf();
    table->firstDrv = reinterpret_cast<strTgxDrv*>(static_cast<uint8_t*>(ctx->drvBase) +
                                                   Round8(sizeof(strTgxDrvTbl)));
    ctx->prcBase = nullptr;
    RegisterDrivers(ctx);

    uint64_t slotTable = 0;
    const uint64_t prcSize = ProcessAreaSize(table, s, &slotTable);
    ctx->prcBase = prcSize ? dsysSpcCreate(&ctx->prcHdl, processId, kProcessArea,
                                           static_cast<uint32_t>(prcSize))
                           : nullptr;
    if (!ctx->prcBase) {
        if (prcSize == 0) dsysFctErrnoSet(DSYS_ERR_ARGUMENT);
        dsysSpcDelete(&ctx->drvHdl, ctx->drvBase);
        ClearBases(ctx);
        dsysExit(2, processId);
        return -1;
    }
    LayOutProcessArea(ctx, table, s, processId, callback, user, slotTable);
    dsysFctErrnoSet(StartDrivers(ctx, table, processId) ? TGX_ERR_INIT_DONE
                                                        : TGX_ERR_INIT_DRV_FAILED);
    return 0;
}

extern "C" int16_t tgxExit(strTgxCtx* ctx) {
    strTgxDrvTbl* table = DriverTable(ctx);
    strTgxPrc* prc = ProcessArea(ctx);
    if (!table) return Fail(TGX_ERR_CTX);
    const uint16_t processId = prc->processId;
    if (table->users > 1) {
        --table->users;
        dsysSpcUnlink(&ctx->prcHdl, ctx->prcBase);
        dsysSpcUnlink(&ctx->drvHdl, ctx->drvBase);
        ClearBases(ctx);
        dsysExit(2, processId);
        return 0;
    }
    table->users = 0;
    for (uint32_t i = 0; i < table->cnxCapacity; ++i) {
        strTgxCnx& slot = prc->firstCnx[i];
        if (slot.open) CloseSlot(&slot);
    }
    for (uint32_t i = 0; i < table->drvCount; ++i) {
        strTgxDrv& d = table->firstDrv[i];
        if (d.name[0] != 0) d.exit(d.prcData, d.prcDataRound);
    }
    dsysSpcDelete(&ctx->prcHdl, ctx->prcBase);
    dsysSpcDelete(&ctx->drvHdl, ctx->drvBase);
    ClearBases(ctx);
    dsysExit(2, processId);
    return 0;
}

extern "C" int16_t tgxDrvConfigure(strTgxCtx* ctx, const char* drvText, void* arg, uint32_t argLen,
                                   uint32_t operation) {
    strTgxDrvTbl* table = DriverTable(ctx);
    if (!table) return Fail(TGX_ERR_CTX);
    strTgxDrv* d = FindDriver(table, drvText);
    if (!d) return Fail(TGX_ERR_NO_DRIVER);
    return static_cast<int16_t>(d->configure(ctx, drvText, ProcessArea(ctx)->processId, d->prcData,
                                             d->prcDataRound, arg, argLen, operation));
}

extern "C" uint16_t tgxXRCMsgGet(uint32_t kind, uint32_t code, char* buffer) {
    return dsysFileMsgGet(kind & 0xFF, "vmomsg.smp", code, buffer);
}
