// Request planning (see ZgxPlan.h).
#include "platform/Zgx/ZgxPlan.h"

#include "platform/VmoSys/VmoSys.h"

namespace {

// Bytes of the values of a client variable: per element, 1 for BOOL, SINT
// and BLOCK, 4 for DINT, TIME and REAL, 258 for a STRING, 8 otherwise.
uint32_t ClientDataSize(uint8_t type, uint32_t count) {
    uint32_t each = 8;
    switch (type) {
        case 1:
        case 2:
        case 7:
            each = 1;
            break;
        case 3:
        case 4:
        case 5:
            each = 4;
            break;
        case 6:
            each = 258;
            break;
        default:
            break;
    }
    const uint64_t n = static_cast<uint64_t>(each) * count;
    return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
}

// Bytes of one value of a server variable by its type code.
uint32_t ServerDataSize(uint8_t type, uint32_t) {
    switch (type) {
        case 1:
        case 2:
        case 7:
        case 8:
            return 1;
        case 9:
        case 10:
            return 2;
        case 3:
        case 4:
        case 5:
        case 11:
        case 14:
            return 4;
        case 6:
            return 258;
        default:
            return 8;
    }
}

constexpr uint8_t kString = 6;

void Start(zgxPlanStartFn start, void* cursor, uint16_t count) {
    if (start) start(cursor, count, 0, 0);
}

uint32_t RunBytes(const zgxPlanLimits* limits, zgxReqDesc* desc, uint32_t maximum,
                  zgxPlanStartFn start, int once) {
    uint32_t total = 0, count = 0;
    uint64_t header = 0, bytes = 0;
    bool fresh = true;
    for (void* cursor = desc->cursor; cursor;) {
        zgxItem item{};
        desc->fill(cursor, &item);
        if (fresh) Start(start, cursor, static_cast<uint16_t>(total));
        header += limits->itemHeader;
        bytes +=
            static_cast<uint64_t>(limits->dataSize(item.type, item.count)) + limits->itemHeader;
        if (header < limits->headerLimit && bytes < limits->totalLimit && count < maximum) {
            ++count;
            fresh = false;
            cursor = desc->next(cursor);
            continue;
        }
        if (once) break;
        if (fresh) {
            // Alone beyond the limits: a request of its own.
            ++total;
            cursor = desc->next(cursor);
        } else {
            total += count;
        }
        count = 0;
        header = bytes = 0;
        fresh = true;
    }
    total += count;
    desc->count = static_cast<uint16_t>(once ? count : total);
    return 0;
}

uint32_t RunSorted(zgxReqDesc* desc, uint32_t maximum, zgxPlanStartFn start, int once) {
    uint32_t total = 0, count = 0;
    bool strings = false;
    for (void* cursor = desc->cursor; cursor;) {
        zgxItem item{};
        desc->fill(cursor, &item);
        const bool isString = item.type == kString;
        if (count == 0) {
            strings = isString;
            Start(start, cursor, static_cast<uint16_t>(total));
        }
        const uint32_t limit = strings ? 3 : 40;
        if (isString == strings && count < limit && count < maximum) {
            ++count;
            cursor = desc->next(cursor);
            continue;
        }
        if (once) break;
        total += count;
        count = 0;
    }
    total += count;
    desc->count = static_cast<uint16_t>(once ? count : total);
    return 0;
}

}  // namespace

extern "C" const zgxPlanLimits zgxClientLimits = {13, 512, 1024, ClientDataSize};
extern "C" const zgxPlanLimits zgxServerLimits = {13, 16384, 32768, ServerDataSize};

extern "C" uint32_t zgxPlanRuleOf(const char* driver) {
    return driver && dsysStrILeftCmp(driver, "VMO3", '\\') == 0 ? ZGX_RULE_SORTED : ZGX_RULE_BYTES;
}

extern "C" uint32_t zgxPlanRun(uint32_t rule, const zgxPlanLimits* limits, zgxReqDesc* desc,
                               uint32_t maximum, zgxPlanStartFn start, int once) {
    if (!desc || !desc->fill || !desc->next) return 0x10010;
    if (maximum == 0) maximum = 200;
    if (rule == ZGX_RULE_SORTED) return RunSorted(desc, maximum, start, once);
    return RunBytes(limits ? limits : &zgxClientLimits, desc, maximum, start, once);
}
