// Request planning: how many variables of a run fit one exchange request.
// The caller describes the run with a cursor and two functions (next, fill);
// a rule fills one item per variable and counts the variables of each
// request by the limits of the target's driver. The exchange client plans
// for its connections (zgxReqPlan, Zgx.h); a server that keeps its own
// connection table calls zgxPlanRun with the rule and limits it chose.
#pragma once

#include <cstdint>

extern "C" {

// One variable of an exchange request, field for field the exchange layer's
// variable record: address, type code, element count, name, user address,
// value buffer and its size, the caller's own bytes.
typedef struct zgxItem {
    uint32_t va;
    uint8_t type;
    uint32_t count;
    const char* name;
    uint16_t ua;
    void* value;
    uint32_t size;
    uint8_t caller[8];
} zgxItem;

typedef void* (*zgxNextFn)(void* cursor);
typedef void (*zgxFillFn)(void* cursor, zgxItem* item);
// Called at the first variable of every request that the planning begins:
// (cursor, variables so far, header bytes, total bytes).
typedef void (*zgxPlanStartFn)(void* cursor, uint16_t count, uint32_t headerBytes,
                               uint32_t totalBytes);

// The caller's description of a run of variables.
typedef struct zgxReqDesc {
    uint32_t cnxId;
    void* cursor;
    zgxNextFn next;
    zgxFillFn fill;
    uint16_t count;  // set by the planning, or by the caller
    uint32_t error;  // written by the start functions
} zgxReqDesc;

// Limits of the byte-counting rule: each variable adds a fixed header to
// both sums; a request stays below both byte limits and the item limit.
typedef struct zgxPlanLimits {
    uint32_t itemHeader;
    uint32_t headerLimit;
    uint32_t totalLimit;
    uint32_t (*dataSize)(uint8_t type, uint32_t count);
} zgxPlanLimits;

// The drivers' rules.
enum { ZGX_RULE_BYTES = 1, ZGX_RULE_SORTED = 2 };

// Limits of the exchange client's connections (13 bytes a variable, under
// 512 header bytes and 1024 bytes in all) and of the HMI data server's
// (13 bytes a variable, under 16384 and 32768).
extern const zgxPlanLimits zgxClientLimits;
extern const zgxPlanLimits zgxServerLimits;

// The rule of a driver name: "VMO3" the sorted rule, "HSD", "ETCP", "VmoRSI"
// and any other name the byte-counting rule (names compared without regard
// to case, up to a backslash).
uint32_t zgxPlanRuleOf(const char* driver);

// Runs a rule over the descriptor's run from its cursor: at most `maximum`
// variables a request; with `once` the planning ends with the first request.
// Sets the descriptor's count: the variables of the first request with
// `once`, else of all requests walked. A single variable beyond the limits
// counts 0 with `once`; without it, it makes a request of its own.
uint32_t zgxPlanRun(uint32_t rule, const zgxPlanLimits* limits, zgxReqDesc* desc, uint32_t maximum,
                    zgxPlanStartFn start, int once);

}  // extern "C"
