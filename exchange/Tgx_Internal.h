// What the context and the connection parts of the exchange layer share.
#pragma once

#include <cstdint>

#include "exchange/VmoTGX.h"

namespace tgx {

// Sets the calling thread's error number and gives -1.
int16_t Fail(uint32_t code);
// A driver entry's status counts as a failure above 0xFFFE.
inline bool DrvFailed(uint16_t status) { return status > 0xFFFE; }

inline uint32_t Round8(uint32_t n) { return (n + 7u) & ~7u; }

// The areas of a set-up context, or NULL (error number not set).
strTgxDrvTbl* DriverTable(const strTgxCtx* ctx);
strTgxPrc* ProcessArea(const strTgxCtx* ctx);

// The enabled driver whose name equals `text` up to its first backslash,
// case ignored, in registration order; NULL when none.
strTgxDrv* FindDriver(strTgxDrvTbl* table, const char* text);

// A connection that is a slot, open, with a driver.
bool ValidCnx(const strTgxCnx* cnx);

// Closes an open slot: frees its symbol table, closes the driver's link
// (connect operation 2) and takes it off the driver's list, clears it.
// Gives the driver's status (0 without driver).
uint16_t CloseSlot(strTgxCnx* cnx);

}  // namespace tgx
