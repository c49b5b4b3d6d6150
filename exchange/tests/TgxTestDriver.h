// A driver for the exchange layer's tests: an in-memory target behind the
// driver entries. Synchronous connections answer at once; asynchronous ones
// (mode bit 16) queue the answers as notifications that control operation
// 18 hands out. A request is answered with its code, status 0 (5 for the
// code 0xEE) and its bytes after the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_ReqVar.h"

namespace tgx_test_driver {

inline constexpr uint32_t kAsyncMode = 16;
inline constexpr uint32_t kPrcDataSize = 20;  // rounded to 24 by the layer
inline constexpr uint32_t kCnxDataSize = 1500;
inline constexpr uint8_t kFailingRequest = 0xEE;

// What the driver saw, and how it is told to misbehave.
struct Log {
    int registrations = 0;
    int initialisations = 0;
    int exits = 0;
    int closes = 0;
    int dialogsEnded = 0;
    std::vector<std::string> connectTexts;
    uint32_t lastConfigureSize = 0;
    void* lastConfigureData = nullptr;
    std::string lastConfigureText;
    bool refuseConnect = false;
    bool failInit = false;
    // Requests: the bytes of the last one, and the reply to give instead of
    // the echo when `canned` (of any length on a synchronous connection; a
    // notification keeps its first 128 bytes).
    std::vector<uint8_t> request;
    bool canned = false;
    std::vector<uint8_t> reply;
    // Reads and writes: the local message a read (operation 3) makes of its
    // list, and the last operation of each entry.
    std::vector<uint8_t> readMessage;
    uint32_t readOperation = 0;
    uint32_t writeOperation = 0;
    uint32_t lastCountOrIndex = 0;
};
Log& TheLog();
void ResetLog();

// Registrars: "Test" and "Second" (the same entries), and one that only
// registers wrong descriptors and keeps the error numbers they gave.
int16_t RegisterTest(strTgxCtx* ctx);
int16_t RegisterSecond(strTgxCtx* ctx);
int16_t RegisterWrongOnes(strTgxCtx* ctx);
std::vector<uint32_t>& WrongOnesErrors();

// Makes the target send a notification on the connection.
void Queue(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint8_t status,
           const std::vector<uint8_t>& data);

}  // namespace tgx_test_driver
