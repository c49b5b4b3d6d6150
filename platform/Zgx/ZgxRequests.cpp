// The exchange client's variable requests and their planning (see Zgx.h).
#include "platform/Zgx/ZgxInternal.h"

namespace zgx {

namespace {

enum class Send { Read, Write, Crc };

// The connection of a start, or null with the reason in `error`.
zgxCnx* ReadyCnx(uint32_t id, uint32_t* error) {
    zgxCnx* c = FindCnx(id);
    if (!c) {
        *error = ZGX_ERR_NO_CNX;
        return nullptr;
    }
    // A connection that is not working refuses the start with its own state code, so a start right
    // after zgxCnxOpen, before any cycle, reports ZGX_ST_CONNECT.
    if (c->state != ZGX_ST_CONNECTED) {
        *error = c->state;
        return nullptr;
    }
    return c;
}

zgxRequest* NewRequest(zgxCnx* c, uint16_t count, zgxReqCallback callback, void* argument,
                       uint32_t* error) {
    // The pool zeroes the record, so items, status and next begin as null or 0. FreeRequest relies
    // on this for requests that never get an item array.
    auto* r = static_cast<zgxRequest*>(zgxPoolAlloc(g.pool, sizeof(zgxRequest)));
    if (!r) {
        *error = ZGX_ERR_NO_ROOM_REQ;
        return nullptr;
    }
    r->count = count;
    r->callback = callback;
    r->argument = argument;
    r->cnx = c;
    return r;
}

// Files a sent request, or gives it back when the layer refused it.
zgxRequest* Sent(zgxCnx* c, zgxRequest* r, int32_t result, uint32_t* error) {
    // A refused request is in no list yet, so it is freed without unlinking. The negated result
    // fills the low 16 bits of the error: -1 becomes ZGX_ERR_TGX | 1.
    if (result < 0) {
        *error = ZGX_ERR_TGX | (static_cast<uint32_t>(-result) & 0xFFFF);
        FreeRequest(r);
        Fold(c, result);
        return nullptr;
    }
    if (result == 0) {
        *error = 0;
        c->attemptMs = Now();
    } else {
        *error = ZGX_PENDING;
    }
    // The status tells where the request stands: a positive number waits for the notification of
    // that number, 0 is done, a negative value has failed. A request answered at once is filed
    // too, since zgxReqFree finds requests only through the lists.
    r->status = static_cast<int16_t>(result);
    r->sendMs = Now();
    r->next = c->pending;
    c->pending = r;
    return r;
}

zgxRequest* StartVariables(zgxReqDesc* desc, zgxReqCallback callback, void* argument, Send kind) {
    if (!desc) return nullptr;
    // A lone write is described by one item on the stack, so it needs neither a next function nor
    // an item array.
    const bool single = kind == Send::Write && desc->count == 1;
    if (!desc->fill || (!desc->next && !single)) {
        desc->error = ZGX_ERR_NO_FUNCTIONS;
        return nullptr;
    }
    zgxCnx* c = ReadyCnx(desc->cnxId, &desc->error);
    if (!c) return nullptr;
    zgxRequest* r = NewRequest(c, desc->count, callback, argument, &desc->error);
    if (!r) return nullptr;
    int32_t result;
    if (single) {
        zgxItem item{};
        desc->fill(desc->cursor, &item);
        result = g_port->write(c->handle, &item, 1);
    } else {
        r->items = static_cast<zgxItem*>(
            zgxPoolAlloc(g.pool, static_cast<uint32_t>(desc->count) * sizeof(zgxItem)));
        // With a count of 0 a null array is no failure.
        if (!r->items && desc->count > 0) {
            zgxPoolFree(g.pool, r);
            desc->error = ZGX_ERR_NO_ROOM_ITEMS;
            return nullptr;
        }
        void* cursor = desc->cursor;
        // The next function also runs after the last item, so it must accept the final cursor.
        for (uint16_t i = 0; i < desc->count && cursor; ++i) {
            desc->fill(cursor, &r->items[i]);
            cursor = desc->next(cursor);
        }
        result = kind == Send::Read ? g_port->read(c->handle, r->items, desc->count)
                                    : g_port->write(c->handle, r->items, desc->count);
    }
    return Sent(c, r, result, &desc->error);
}

bool Unlink(zgxRequest** list, zgxRequest* r) {
    // Walking the links instead of the records lets the head be removed like any other entry. The
    // request is only compared by address until it is found.
    for (zgxRequest** link = list; *link; link = &(*link)->next) {
        if (*link == r) {
            *link = r->next;
            return true;
        }
    }
    return false;
}

}  // namespace

// Does not unlink: a filed request must leave its list before it comes here.
void FreeRequest(zgxRequest* r) {
    if (r->items) zgxPoolFree(g.pool, r->items);
    r->items = nullptr;
    zgxPoolFree(g.pool, r);
}

void Complete(zgxCnx* c, uint16_t number, uint16_t kind) {
    zgxRequest* r = c->pending;
    while (r && !(r->status > 0 && static_cast<uint16_t>(r->status) == number)) r = r->next;
    if (!r) return;
    int32_t result = g_port->notifResult(c->handle, kind);
    // The values go where the items filled at the start point, so that memory must live until the
    // request completes.
    if (kind == 1 && result == 0 && r->items)
        result = g_port->readValues(c->handle, r->items, r->count);
    if (result == -1) {
        c->phase = ZGX_PH_ASK_INFO | (c->phase & 0xFFFF);
        Fold(c, -1);
        r->status = -1;
    } else if (result > 0) {
        // A positive result is a failure here. It is stored negated, because a positive status
        // would read as still pending: 5 becomes -5.
        Fold(c, -result);
        r->status = static_cast<int16_t>(-result);
    } else {
        if (result == 0) c->attemptMs = Now();
        r->status = static_cast<int16_t>(result);
    }
    // The callback comes last, when the status is final, so it can call zgxReqStatus; the request
    // is not touched here afterwards.
    if (r->callback) r->callback(r->argument);
}

}  // namespace zgx

using namespace zgx;

extern "C" uint32_t zgxReqPlan(zgxReqDesc* desc, uint32_t, zgxPlanStartFn start, int once) {
    if (!desc || !desc->fill || !desc->next) return ZGX_ERR_NO_FUNCTIONS;
    zgxCnx* c = FindCnx(desc->cnxId);
    if (!c || !c->conf) {
        desc->error = ZGX_ERR_NO_CNX;
        return ZGX_ERR_NO_CNX;
    }
    // The rule follows from the connection's configured address, so planning works before the
    // connection is up.
    return zgxPlanRun(zgxPlanRuleOf(c->conf->address), &zgxClientLimits, desc, 200, start, once);
}

extern "C" zgxRequest* zgxReadStart(zgxReqDesc* desc, zgxReqCallback callback, void* argument) {
    return StartVariables(desc, callback, argument, Send::Read);
}

extern "C" zgxRequest* zgxWriteStart(zgxReqDesc* desc, zgxReqCallback callback, void* argument) {
    return StartVariables(desc, callback, argument, Send::Write);
}

extern "C" zgxRequest* zgxCrcCheckStart(uint32_t id, uint32_t checksum, zgxReqCallback callback,
                                        void* argument, uint32_t* error) {
    uint32_t local = 0;
    uint32_t* err = error ? error : &local;
    zgxCnx* c = ReadyCnx(id, err);
    if (!c) return nullptr;
    zgxRequest* r = NewRequest(c, 0, callback, argument, err);
    if (!r) return nullptr;
    return Sent(c, r, g_port->crcCheck(c->handle, checksum), err);
}

extern "C" uint32_t zgxReqStatus(zgxRequest* r) {
    if (!r) return ZGX_ERR_NULL_REQ;
    if (r->status < 0) return ZGX_ERR_TGX | (static_cast<uint32_t>(-r->status) & 0xFFFF);
    if (r->status == 0) return 0;
    if (Now() - r->sendMs <= g.timeout) return ZGX_PENDING;
    // The timeout is reported once; later calls give ZGX_ERR_TGX | 1. A late notification no
    // longer matches, because Complete looks only at positive statuses. The request stays filed
    // until zgxReqFree.
    r->status = -1;
    return ZGX_TIMEOUT;
}

extern "C" void zgxReqFree(zgxRequest* r) {
    if (!r) return;
    // The lists are searched instead of reading the request's own connection, since the pointer
    // may belong to a request already freed; one that is not found is ignored.
    for (zgxCnx* c = g.cnxs; c; c = c->next) {
        if (Unlink(&c->pending, r) || Unlink(&c->finished, r)) {
            FreeRequest(r);
            return;
        }
    }
}
