// What a driver of the exchange layer uses of the layer. A driver plugs in
// by a registration routine that calls tgxDrvRegister with its name and
// descriptor, listed in the table of built-in drivers (Tgx_Registry.cpp);
// every first tgxInit of a process runs the routines of that table in order,
// then those added with tgxDrvStartupAdd.
#pragma once

#include "exchange/VmoTGX.h"

extern "C" {

// A driver's registration routine: 0, or -1 with the error number set.
typedef int16_t (*tgxDrvRegistrar)(strTgxCtx* ctx);

// Registers a driver into the table of the context being set up (only
// during tgxInit: later the table is closed, TGX_ERR_DRV_FULL).
int16_t tgxDrvRegister(strTgxCtx* ctx, const char* name, const strTgxDrvDesc* desc);

// Adds a registration routine run at every first tgxInit after the built-in
// drivers (drivers outside the layer, and the tests' drivers); a routine
// added twice runs once. tgxDrvStartupClear forgets them all.
void tgxDrvStartupAdd(tgxDrvRegistrar registrar);
void tgxDrvStartupClear(void);

// Non-zero: the next first tgxInit registers only the start-up routines,
// none of the built-in drivers (tests of the registry itself).
void tgxDrvBuiltinSkip(int skip);

// Hands one message a driver received to the caller: stores it as the
// connection's current notification, runs the callback by kind, and clears
// it again. `cnx` is the slot or a record whose self field leads to it.
void tgxNotifDispatch(strTgxCnx* cnx, uint16_t notifId, uint8_t kind, uint8_t status, uint8_t* data,
                      uint32_t length);

// The next automatic notification id of a counter the driver keeps per
// connection: 30, 31, ... 255, then 30 again.
uint16_t tgxNotifIdNext(uint16_t* counter);

}  // extern "C"

// The data kind of the built-in drivers' reads and writes.
inline constexpr uint32_t TGX_DRV_DATA_KIND = 2;
inline constexpr uint16_t TGX_NOTIF_ID_FIRST = 30;
inline constexpr uint16_t TGX_NOTIF_ID_LAST = 255;
