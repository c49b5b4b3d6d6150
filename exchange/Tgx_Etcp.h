// The exchange layer's drivers that reach targets through the outside
// communication server: "Etcp" (TCP/IP, server 4093) and "VMORSI" (serial
// lines, server 4092). Both are registered among the built-in drivers.
#pragma once

#include "exchange/Tgx_Driver.h"

extern "C" {

int16_t tgxEtcpRegister(strTgxCtx* ctx);
int16_t tgxRsiRegister(strTgxCtx* ctx);

}  // extern "C"

