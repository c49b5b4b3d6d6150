#include "exchange/tests/TgxTestDriver.h"

#include <cstring>

namespace tgx_test_driver {

namespace {

constexpr int kMaxPending = 8;
constexpr uint32_t kMaxData = 128;

struct Pending {
    uint16_t id;
    uint8_t kind;
    uint8_t status;
    uint32_t length;
    uint8_t data[kMaxData];
};

// The per-connection block the layer gives the driver.
struct TestCnx {
    uint16_t nextId;
    uint8_t async;
    uint8_t count;
    Pending pending[kMaxPending];
    Pending current;  // the notification being handed out
    uint8_t reply[kMaxData];
};
static_assert(sizeof(TestCnx) <= kCnxDataSize);

TestCnx* Of(strTgxCnx* cnx) { return static_cast<TestCnx*>(cnx->cnxData); }

uint16_t Fail(uint32_t code) {
    dsysFctErrnoSet(code);
    return 0xFFFF;
}

uint16_t TakeId(TestCnx* t, uint32_t given) {
    return given ? static_cast<uint16_t>(given) : tgxNotifIdNext(&t->nextId);
}

void Push(TestCnx* t, uint16_t id, uint8_t kind, uint8_t status, const uint8_t* data,
          uint32_t length) {
    if (t->count >= kMaxPending) return;
    Pending& p = t->pending[t->count++];
    p = Pending{id, kind, status, std::min(length, kMaxData), {}};
    if (p.length) std::memcpy(p.data, data, p.length);
}

uint16_t Configure(strTgxCtx*, const char* text, uint16_t, void* prcData, uint32_t size, void*,
                   uint32_t, uint32_t operation) {
    Log& log = TheLog();
    log.lastConfigureSize = size;
    log.lastConfigureData = prcData;
    log.lastConfigureText = text ? text : "";
    if (operation != TGX_CFG_INIT) return static_cast<uint16_t>(operation);
    ++log.initialisations;
    if (log.failInit) return Fail(0x20000500);
    std::memcpy(prcData, "INIT", 4);
    return 0;
}

uint16_t Exit(void*, uint32_t) {
    ++TheLog().exits;
    return 0;
}

uint16_t Connect(uint32_t operation, const char* text, strTgxCnx* cnx, void*, uint32_t) {
    Log& log = TheLog();
    if (operation == TGX_CNX_CLOSE) {
        ++log.closes;
        return 0;
    }
    if (log.refuseConnect) return Fail(0x20000506);
    log.connectTexts.push_back(text);
    TestCnx* t = Of(cnx);
    std::memset(t, 0, sizeof *t);
    t->nextId = TGX_NOTIF_ID_FIRST;
    t->async = (cnx->mode & kAsyncMode) != 0;
    return 0;
}

uint16_t Control(uint32_t operation, strTgxCnx* cnx, uint32_t arg, uint32_t, uint32_t, void* out) {
    TestCnx* t = Of(cnx);
    auto* word = static_cast<uint32_t*>(out);
    switch (operation) {
        case TGX_CTL_NEXT_ID:
            *word = TakeId(t, arg);
            return 0;
        case TGX_CTL_START_DLG:
        case TGX_CTL_STOP_DLG: {
            const uint16_t id = TakeId(t, arg);
            const uint8_t kind =
                operation == TGX_CTL_START_DLG ? TGX_NTF_START_DLG : TGX_NTF_STOP_DLG;
            if (t->async) Push(t, id, kind, 0, nullptr, 0);
            *word = t->async ? id : 0;
            return 0;
        }
        case TGX_CTL_START_DLG_RC:
        case TGX_CTL_STOP_DLG_RC:
        case TGX_CTL_RC:
            *word = 0;
            return 0;
        case TGX_CTL_DLG_ENDED:
            ++TheLog().dialogsEnded;
            return 0;
        case TGX_CTL_NEXT_NOTIF: {
            auto* n = static_cast<strTgxNotif*>(out);
            *n = strTgxNotif{};
            if (t->count == 0) return 0;
            t->current = t->pending[0];
            std::memmove(&t->pending[0], &t->pending[1], sizeof(Pending) * (t->count - 1));
            --t->count;
            *n = strTgxNotif{t->current.id, t->current.kind, t->current.status,
                             t->current.length ? t->current.data : nullptr, t->current.length};
            if (t->current.status != 0) dsysFctErrnoSet(TGX_ERR_NOTIF_STATUS);
            return 0;
        }
        default:
            return Fail(TGX_ERR_DRV_OPERATION);
    }
}

// Operation 3 makes the local read message [id, 1, list]; the others are
// only noted.
uint16_t Read(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void* list, uint32_t count,
              void*, uint32_t, void* out) {
    Log& log = TheLog();
    log.readOperation = operation;
    log.lastCountOrIndex = count;
    if (operation != 3) return Fail(TGX_ERR_DRV_OPERATION);
    TestCnx* t = Of(cnx);
    const uint16_t id = TakeId(t, notifId);
    std::vector<uint8_t> message(2 + 2 + 9 * count);
    message[0] = static_cast<uint8_t>(id);
    message[1] = TGX_NTF_READ;
    const uint32_t n = tgx::EncodeReadList(static_cast<const strTgxSymInfo*>(list), count,
                                           message.data() + 2, message.size() - 2);
    if (n == 0) return Fail(0x2000050f);
    message.resize(2 + n);
    log.readMessage = message;
    *static_cast<uint32_t*>(out) = t->async ? id : 0;
    return 0;
}

uint16_t Write(uint32_t operation, strTgxCnx* cnx, uint16_t notifId, void*, uint32_t count, void*,
               uint32_t, void* out) {
    TheLog().writeOperation = operation;
    TheLog().lastCountOrIndex = count;
    TestCnx* t = Of(cnx);
    *static_cast<uint32_t*>(out) = t->async ? TakeId(t, notifId) : 0;
    return 0;
}

uint16_t Transact(strTgxCnx* cnx, uint16_t notifId, uint8_t* request, uint32_t length,
                  uint32_t headroom, uint8_t** reply, uint32_t* replyLength) {
    TestCnx* t = Of(cnx);
    if (headroom < 2 || length == 0) return Fail(0x2000050e);
    const uint16_t id = TakeId(t, notifId);
    Log& log = TheLog();
    log.request.assign(request, request + length);
    if (log.canned) {
        if (t->async) {
            Push(t, id, TGX_NTF_REPLY, 0, log.reply.data(),
                 static_cast<uint32_t>(log.reply.size()));
            return id;
        }
        *reply = log.reply.data();
        *replyLength = static_cast<uint32_t>(log.reply.size());
        return 0;
    }
    const uint32_t n = std::min(length + 1, kMaxData);
    t->reply[0] = request[0];
    t->reply[1] = request[0] == kFailingRequest ? 5 : 0;
    std::memcpy(t->reply + 2, request + 1, n - 2);
    if (t->async) {
        Push(t, id, TGX_NTF_REPLY, 0, t->reply, n);
        return id;
    }
    // While it waits, a synchronous call hands every other message on.
    strTgxNotif other{};
    while (Control(TGX_CTL_NEXT_NOTIF, cnx, 0, 0, 0, &other) == 0 && other.id != 0)
        tgxNotifDispatch(cnx, other.id, other.kind, other.status, other.data, other.length);
    *reply = t->reply;
    *replyLength = n;
    return 0;
}

const strTgxDrvDesc kDesc = {&Configure, &Exit,     &Connect,     &Control,     &Read,
                             &Write,     &Transact, kPrcDataSize, kCnxDataSize, 2};

}  // namespace

Log& TheLog() {
    static Log log;
    return log;
}

void ResetLog() { TheLog() = Log{}; }

int16_t RegisterTest(strTgxCtx* ctx) {
    ++TheLog().registrations;
    return tgxDrvRegister(ctx, "Test", &kDesc);
}

int16_t RegisterSecond(strTgxCtx* ctx) { return tgxDrvRegister(ctx, "Second", &kDesc); }

std::vector<uint32_t>& WrongOnesErrors() {
    static std::vector<uint32_t> errors;
    return errors;
}

int16_t RegisterWrongOnes(strTgxCtx* ctx) {
    strTgxDrvDesc noTransact = kDesc;
    noTransact.transact = nullptr;
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    const struct {
        const char* name;
        const strTgxDrvDesc* desc;
    } cases[] = {{"Nodesc", nullptr}, {nullptr, &kDesc},        {"Partial", &noTransact},
                 {"", &kDesc},        {name32.c_str(), &kDesc}, {name31.c_str(), &kDesc}};
    for (const auto& c : cases) {
        dsysFctErrnoSet(0);
        tgxDrvRegister(ctx, c.name, c.desc);
        WrongOnesErrors().push_back(dsysFctErrnoGet());
    }
    return 0;
}

void Queue(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint8_t status,
           const std::vector<uint8_t>& data) {
    Push(Of(cnx), id, kind, status, data.data(), static_cast<uint32_t>(data.size()));
}

}  // namespace tgx_test_driver
