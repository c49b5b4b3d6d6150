// The exchange client's process state, configurations and connections (see
// Zgx.h). Requests are in ZgxRequests.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Zgx/ZgxInternal.h"

namespace zgx {

State g;
const zgxPort* g_port = nullptr;
zgxPool g_ownPool;
bool g_ownPoolReady = false;

uint32_t Now() {
    strDsysTime t{};
    dsysTimeRead(&t);
    return t.dsysTimeMs;
}

zgxCnx* FindCnx(uint32_t id) {
    for (zgxCnx* c = g.cnxs; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

zgxCnx* FindHandle(void* handle) {
    for (zgxCnx* c = g.cnxs; c; c = c->next)
        if (handle && c->handle == handle) return c;
    return nullptr;
}

void SetPhase(zgxCnx* c, uint32_t high) { c->phase = high | (c->phase & 0xFFFF); }

void Fold(zgxCnx* c, int32_t e) {
    if (e == -1) {
        const uint32_t high = c->phase & 0xFFFF0000u;
        c->phase = (high == ZGX_PH_INFO || high == ZGX_PH_WORKING) ? ZGX_PH_ASK_INFO : ZGX_PH_CLOSE;
    } else if (e < 0) {
        const uint32_t code = static_cast<uint32_t>(-e) & 0xFFFF;
        c->phase = (code < 48 ? ZGX_PH_CLOSE : ZGX_PH_ASK_INFO) | code;
    }
}

void FailPending(zgxCnx* c) {
    zgxRequest* last = nullptr;
    for (zgxRequest* r = c->pending; r; r = r->next) {
        // A request that completed keeps its result; the others failed.
        if (r->status > 0) {
            r->status = -1;
            if (r->callback) r->callback(r->argument);
        }
        last = r;
    }
    if (last) {
        last->next = c->finished;
        c->finished = c->pending;
        c->pending = nullptr;
    }
}

namespace {

zgxConf* FindConf(const char* name) {
    for (zgxConf* f = g.confs; f; f = f->next)
        if (name && dsysStrILeftCmp(f->name, name, 0) == 0) return f;
    return nullptr;
}

void CopyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

std::string ArgText(const char* key, uint32_t field, uint32_t size) {
    std::string buffer(size + 1, '\0');
    dsysArgGet(DSYS_ARG_TEXT, "ZGX", key, buffer.data(), size + 1, 0, field);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

uint8_t StateOf(uint8_t raw) {
    if (raw >= 1 && raw <= 5) return raw;
    return raw == 0xFF ? 6 : 0;
}

// Connected when the resource state lets the connection work.
void Decide(zgxCnx* c) {
    if (c->resState >= 3 && c->resState <= 5) {
        SetPhase(c, ZGX_PH_WORKING);
        c->state = ZGX_ST_CONNECTED;
    } else {
        SetPhase(c, ZGX_PH_ASK_INFO);
        c->state = ZGX_ST_WAIT;
    }
}

// A dialog start or stop: `done` is the phase of a result 0, `waiting` that
// of an asynchronous direct call; an error returns to the linked phase.
int32_t Dialog(zgxCnx* c, int16_t (*call)(void*), uint32_t done, uint32_t waiting, bool notified) {
    const int32_t r = call(c->handle);
    if (r == 0) {
        c->phase = done;
    } else if (r > 0 && !notified) {
        c->phase = waiting;
    } else {
        c->phase = ZGX_PH_LINKED;
        Fold(c, r > 0 ? -r : r);
    }
    return r;
}

int32_t DialogStart(zgxCnx* c, bool notified) {
    return Dialog(c, notified ? g_port->startDialogResult : g_port->startDialog, ZGX_PH_ASK_INFO,
                  ZGX_PH_START_WAIT, notified);
}

int32_t DialogStop(zgxCnx* c, bool notified) {
    return Dialog(c, notified ? g_port->stopDialogResult : g_port->stopDialog, ZGX_PH_LINKED,
                  ZGX_PH_STOP_WAIT, notified);
}

int32_t ResInfo(zgxCnx* c, bool notified) {
    zgxResInfo info{};
    int32_t r;
    if (notified) {
        r = g_port->notifResult(c->handle, 112);
        if (r == 0) r = g_port->resInfoResult(c->handle, &info);
    } else {
        r = g_port->resInfo(c->handle, static_cast<uint16_t>(c->id), &info);
    }
    if (r == 0) {
        c->phase = ZGX_PH_INFO;
        c->resValue = info.value;
        CopyText(c->resName, sizeof c->resName, info.name);
        c->resState = StateOf(info.state);
    } else if (r > 0 && !notified) {
        c->phase = ZGX_PH_INFO_WAIT;
    } else if (r < 0 && dsysFctErrnoGet() == ZGX_TGX_NO_RESINFO) {
        c->resName[0] = 0;
        c->resValue = 0;
        c->resState = 3;
        c->phase = ZGX_PH_INFO;
        r = 0;
    } else {
        c->phase = ZGX_PH_ASK_INFO;
        Fold(c, r > 0 ? -r : r);
        if (r > 0) r = -r;
    }
    return r;
}

void Close(zgxCnx* c) {
    if (c->handle) g_port->disconnect(c->handle);
    c->handle = nullptr;
    c->phase = ZGX_PH_IDLE;
    FailPending(c);
}

// After a step's call: a failure waits, an asynchronous call waits for its
// notification; true when the call was done at once.
bool Settled(zgxCnx* c, int32_t r) {
    c->retries = 0;
    if (r < 0) c->state = ZGX_ST_WAIT;
    if (r != 0) return false;
    c->state = ZGX_ST_CONNECT;
    return true;
}

void ConnectionStep(zgxCnx* c) {
    c->attemptMs = Now();
    dsysTimeGmtRead(&c->attemptGmt);
    switch (c->phase & 0xFFFF0000u) {
        case ZGX_PH_IDLE:
            c->handle = g_port->connect(static_cast<uint16_t>(c->id), c->conf->address, g.mode,
                                        g.connectTimeout, c->conf->options);
            if (!c->handle) {
                c->phase = ZGX_PH_IDLE;
                c->state = ZGX_ST_WAIT;
                return;
            }
            c->phase = ZGX_PH_LINKED;
            c->state = ZGX_ST_CONNECT;
            [[fallthrough]];
        case ZGX_PH_LINKED:
            FailPending(c);
            if (!Settled(c, DialogStart(c, false))) return;
            [[fallthrough]];
        case ZGX_PH_ASK_INFO:
            if (Settled(c, ResInfo(c, false))) Decide(c);
            return;
        case ZGX_PH_INFO:
            Decide(c);
            return;
        case ZGX_PH_START_WAIT:
        case ZGX_PH_INFO_WAIT:
        case ZGX_PH_STOP_WAIT:
            ++c->retries;
            if (c->retries > 5) c->state = ZGX_ST_WAIT;
            if (c->retries > 20) c->phase = ZGX_PH_CLOSE;
            return;
        case ZGX_PH_STOP:
            DialogStop(c, false);
            c->retries = 0;
            FailPending(c);
            c->state = ZGX_ST_WAIT;
            return;
        case ZGX_PH_CLOSE:
            Close(c);
            return;
        default:
            return;
    }
}

void WorkingStep(zgxCnx* c) {
    switch (c->phase & 0xFFFF0000u) {
        case ZGX_PH_START_WAIT:
        case ZGX_PH_INFO_WAIT:
            if (c->retries++ > 20) {
                c->phase = ZGX_PH_CLOSE;
                c->state = ZGX_ST_WAIT;
            }
            return;
        case ZGX_PH_ASK_INFO: {
            const int32_t r = ResInfo(c, false);
            if (r < 0)
                c->state = ZGX_ST_WAIT;
            else if (r == 0)
                Decide(c);
            return;
        }
        case ZGX_PH_INFO:
            Decide(c);
            return;
        case ZGX_PH_WORKING: {
            const uint32_t now = Now();
            if (now - c->attemptMs > g.period) {
                c->attemptMs = now;
                c->phase = ZGX_PH_ASK_INFO;
            }
            return;
        }
        default:
            c->state = ZGX_ST_CONNECT;
            return;
    }
}

void FreeRequests(zgxRequest* r) {
    while (r) {
        zgxRequest* next = r->next;
        FreeRequest(r);
        r = next;
    }
}

// True when the connection was unlinked and freed.
bool RemovalStep(zgxCnx* c) {
    if ((c->phase & 0xFFFF0000u) != ZGX_PH_IDLE) Close(c);
    if (c->pending || c->finished) return false;
    zgxCnx** link = &g.cnxs;
    while (*link && *link != c) link = &(*link)->next;
    if (*link) *link = c->next;
    zgxPoolFree(g.pool, c);
    return true;
}

void Notify(void* handle, uint16_t number, uint16_t kind) {
    zgxCnx* c = FindHandle(handle);
    if (!c) return;
    switch (kind & 0xFF) {
        case 1:
        case 2:
        case 118:
            Complete(c, number, kind & 0xFF);
            break;
        case 3:
            c->phase = (c->phase & 0xFFFF0000u) | ((static_cast<uint32_t>(number) << 8) & 0xFFFF);
            if (number == 1) SetPhase(c, ZGX_PH_STOP);
            if (number == 3) SetPhase(c, ZGX_PH_ASK_INFO);
            break;
        case 4:
            c->state = DialogStart(c, true) != 0 ? ZGX_ST_WAIT : ZGX_ST_CONNECT;
            break;
        case 5:
            DialogStop(c, true);
            break;
        case 112:
            if (ResInfo(c, true) != 0)
                c->state = ZGX_ST_WAIT;
            else if (c->state != ZGX_ST_CONNECTED)
                c->state = ZGX_ST_CONNECT;
            break;
        default:
            break;
    }
}

}  // namespace
}  // namespace zgx

using namespace zgx;

extern "C" void zgxPortSet(const zgxPort* port) { g_port = port; }

extern "C" uint32_t zgxInit(uint32_t processArg, zgxPool* pool) {
    g = State{};
    if (pool) {
        g.pool = pool;
    } else {
        if (!g_ownPoolReady) {
            zgxPoolSetup(&g_ownPool);
            g_ownPoolReady = true;
        }
        g.pool = &g_ownPool;
    }
    g.processArg = processArg;
    if (!g_port || g_port->init(static_cast<uint16_t>(processArg), Notify, dsysArgGet) < 0) {
        std::printf("FATAL TGX INITIALIZATION FAILURE\n");
        std::fflush(stdout);
        return ZGX_ERR_TGX_INIT;
    }
    g.ready = true;
    g.mode = 17;
    g.connectTimeout = 1000;
    dsysArgGet(DSYS_ARG_U32, "ZGX", "ReqTimeout", &g.timeout, 4, 10000, 0);
    dsysArgGet(DSYS_ARG_U32, "ZGX", "CnxTimeLoop", &g.period, 4, 5000, 0);
    for (uint32_t i = 0;; ++i) {
        const std::string driver = ArgText("Drv", i, 32);
        if (driver.empty()) break;
        std::string line = ArgText(driver.c_str(), 0xFFFFFFFFu, 256);
        g_port->drvConfigure(driver.c_str(), line.data(), 0, 3);
    }
    for (uint32_t i = 0;; ++i) {
        const std::string name = ArgText("Conf", i, 32);
        if (name.empty()) break;
        const std::string address = ArgText(name.c_str(), 0, 32);
        const std::string options = ArgText(name.c_str(), 1, 63);
        zgxConfAdd(name.c_str(), address.c_str(), options.c_str());
    }
    const std::string def = ArgText("DefaultConf", 0, 32);
    if (!def.empty()) zgxConfSelect(def.c_str());
    return 0;
}

extern "C" uint32_t zgxExit(void) {
    if (g.ready && g_port) g_port->exit();
    for (zgxCnx* c = g.cnxs; c;) {
        zgxCnx* next = c->next;
        FreeRequests(c->pending);
        FreeRequests(c->finished);
        zgxPoolFree(g.pool, c);
        c = next;
    }
    for (zgxConf* f = g.confs; f;) {
        zgxConf* next = f->next;
        zgxPoolFree(g.pool, f);
        f = next;
    }
    g = State{};
    return 0;
}

extern "C" uint32_t zgxCycle(void) {
    if (!g.ready) return 0;
    g_port->dispatch();
    for (zgxCnx* c = g.cnxs; c;) {
        zgxCnx* next = c->next;
        switch (c->state) {
            case ZGX_ST_CONNECT:
                ConnectionStep(c);
                break;
            case ZGX_ST_CONNECTED:
                WorkingStep(c);
                break;
            case ZGX_ST_WAIT:
                if (Now() - c->attemptMs > g.period) ConnectionStep(c);
                break;
            case ZGX_ST_REMOVE:
                RemovalStep(c);
                break;
            default:
                break;
        }
        c = next;
    }
    return 0;
}

extern "C" uint32_t zgxConfAdd(const char* name, const char* address, const char* options) {
    if (!address || !address[0]) return ZGX_ERR_NO_ADDRESS;
    auto* f = static_cast<zgxConf*>(zgxPoolAlloc(g.pool, sizeof(zgxConf)));
    if (!f) return ZGX_ERR_NO_ROOM_CONF;
    CopyText(f->name, sizeof f->name, name);
    CopyText(f->address, sizeof f->address, address);
    CopyText(f->options, sizeof f->options, options);
    f->next = g.confs;
    g.confs = f;
    return 0;
}

extern "C" uint32_t zgxConfSelect(const char* name) {
    if (zgxConf* f = FindConf(name)) {
        g.defaultConf = f;
        return 0;
    }
    if (g.defaultConf) return ZGX_ERR_NO_CONF;
    std::string address = name ? ArgText(name, 0, 32) : std::string();
    std::string options = name ? ArgText(name, 1, 63) : std::string();
    if (address.empty()) {
        address = "HSD";
        options.clear();
    }
    const uint32_t r = zgxConfAdd(name, address.c_str(), options.c_str());
    if (r == 0) g.defaultConf = g.confs;
    return r;
}

extern "C" uint32_t zgxCnxOpen(const char* confName, uint32_t id) {
    if (id == 0) return ZGX_ERR_ID_ZERO;
    if (FindCnx(id)) return ZGX_ERR_ID_OPEN;
    auto* c = static_cast<zgxCnx*>(zgxPoolAlloc(g.pool, sizeof(zgxCnx)));
    if (!c) return ZGX_ERR_NO_ROOM_CNX;
    c->id = id;
    c->state = ZGX_ST_CONNECT;
    c->phase = ZGX_PH_IDLE;
    if (!confName || !confName[0]) {
        if (!g.defaultConf) {
            const uint32_t r = zgxConfSelect("Local");
            if (r != 0) {
                zgxPoolFree(g.pool, c);
                return r;
            }
        }
        c->conf = g.defaultConf;
    } else {
        c->conf = FindConf(confName);
    }
    if (!c->conf) {
        zgxPoolFree(g.pool, c);
        return ZGX_ERR_NO_CONF;
    }
    zgxCnx** link = &g.cnxs;
    while (*link && (*link)->id < id) link = &(*link)->next;
    c->next = *link;
    *link = c;
    return 0;
}

extern "C" uint32_t zgxCnxClose(uint32_t id) {
    bool found = false;
    for (zgxCnx* c = g.cnxs; c; c = c->next) {
        if (id == 0 || c->id == id) {
            c->state = ZGX_ST_REMOVE;
            found = true;
        }
    }
    return found ? 0u : static_cast<uint32_t>(ZGX_ERR_NO_CNX);
}

extern "C" uint32_t zgxCnxList(uint32_t maximum, uint32_t* ids, uint32_t* written,
                               uint32_t* total) {
    uint32_t n = 0, all = 0;
    for (zgxCnx* c = g.cnxs; c; c = c->next) {
        if (c->state == ZGX_ST_REMOVE) continue;
        ++all;
        if (ids && n < maximum) ids[n++] = c->id;
    }
    if (written) *written = n;
    if (total) *total = all;
    return 0;
}

extern "C" uint32_t zgxCnxInfoGet(uint32_t id, uint32_t* phase, zgxResInfo* info,
                                  strDsysTimeGmt* time) {
    if (phase) *phase = 0;
    if (info) std::memset(info, 0, sizeof *info);
    if (time) std::memset(time, 0, sizeof *time);
    zgxCnx* c = FindCnx(id);
    if (!c) return ZGX_ERR_NO_CNX;
    if (phase) *phase = c->phase;
    if (time) *time = c->attemptGmt;
    if (info && c->state == ZGX_ST_CONNECTED) {
        CopyText(info->name, sizeof info->name, c->resName);
        info->value = c->resValue;
        info->state = c->resState;
    }
    return c->state;
}

extern "C" uint32_t zgxReqTimeout(void) { return g.timeout; }
extern "C" uint32_t zgxCnxPeriod(void) { return g.period; }
