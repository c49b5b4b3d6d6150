// The exchange client's records and process state, shared by its sources.
#pragma once

#include "platform/Zgx/Zgx.h"

struct zgxConf {
    char name[33];
    char address[33];
    char options[64];
    zgxConf* next;
};

struct zgxRequest {
    int16_t status;  // > 0 the layer's request number, 0 done, < 0 failed
    uint16_t count;
    uint32_t sendMs;
    zgxItem* items;
    zgxReqCallback callback;
    void* argument;
    zgxCnx* cnx;
    zgxRequest* next;
};

struct zgxCnx {
    uint32_t id;
    char resName[256];
    uint32_t resValue;
    uint8_t resState;
    void* handle;
    uint32_t state;
    uint32_t phase;
    uint32_t attemptMs;
    strDsysTimeGmt attemptGmt;
    uint8_t retries;
    zgxRequest* pending;  // newest first
    zgxRequest* finished;
    zgxConf* conf;
    zgxCnx* next;
};

namespace zgx {

struct State {
    bool ready = false;
    zgxPool* pool = nullptr;
    uint32_t processArg = 0;
    uint32_t timeout = 10000;
    uint32_t period = 5000;
    uint32_t mode = 17;
    uint32_t connectTimeout = 1000;
    zgxConf* confs = nullptr;
    zgxConf* defaultConf = nullptr;
    zgxCnx* cnxs = nullptr;  // ascending id
};

extern State g;
extern const zgxPort* g_port;

uint32_t Now();
zgxCnx* FindCnx(uint32_t id);
// Folds an error of the layer into the connection's phase.
void Fold(zgxCnx* c, int32_t e);
// Fails every pending request and moves the list in front of the finished.
void FailPending(zgxCnx* c);
// The completion of request `number` of kind 1, 2 or 118.
void Complete(zgxCnx* c, uint16_t number, uint16_t kind);
// Gives a request and its items back to the pool (not unlinked).
void FreeRequest(zgxRequest* r);

}  // namespace zgx
