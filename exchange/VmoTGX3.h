// The generation-3 exchange interface (libVmoTGX3.so): each request builds
// one generation-3 frame in the connection's send buffer and passes it to
// its driver's transact entry. Results: 0 done; -1 with the error number
// set; -status (error 0x2000053F) when the target answered a non-zero
// status; on an asynchronous connection the notification id of the reply.
#pragma once

#include <cstdint>

#include "exchange/VmoTGX.h"

inline constexpr uint32_t VMO3_TGX_ERR_TOO_LONG = 0x2000053B;
inline constexpr uint32_t VMO3_TGX_ERR_STATUS = 0x2000053F;
inline constexpr uint32_t VMO3_TGX_ERR_ECHO = 0x20000741;

extern "C" {

int16_t VMO3_tgxApplSetBreakpoint(strTgxCnx* cnx, uint16_t id, uint16_t value, uint8_t kind);
int16_t VMO3_tgxApplRemoveBreakpoint(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t VMO3_tgxApplSetMode(strTgxCnx* cnx, uint16_t id, char mode);
int16_t VMO3_tgxApplClearTransition(strTgxCnx* cnx, uint16_t id, uint16_t value, uint8_t flag);
int16_t VMO3_tgxApplSetCycleTiming(strTgxCnx* cnx, uint16_t id, uint32_t cycle);
int16_t VMO3_tgxApplReadCycleTiming(strTgxCnx* cnx, uint16_t id, uint32_t* a, uint32_t* b, uint32_t* c,
                                    uint32_t* d);
int16_t VMO3_tgxApplLockIoVar(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t VMO3_tgxApplUnlockIoVar(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t VMO3_tgxApplGetLockIoVarList(strTgxCnx* cnx, uint16_t id, uint16_t capacity, uint16_t* count,
                                     uint32_t* list);
int16_t VMO3_tgxApplGetApplId(strTgxCnx* cnx, uint16_t id, uint16_t* word, uint32_t* first, uint32_t* second);
int16_t VMO3_tgxApplRealizeDelayedOnlineModif(strTgxCnx* cnx, uint16_t id);
int16_t VMO3_tgxApplGetObjectSize(strTgxCnx* cnx, uint16_t id, const char* name, uint32_t* size);
int16_t VMO3_tgxApplGetObjectData(strTgxCnx* cnx, uint16_t id, const char* name, uint8_t count, uint32_t offset,
                                  uint8_t* data);
int16_t VMO3_tgxApplGetLastError(strTgxCnx* cnx, uint16_t id, uint16_t* first, uint16_t* second);
int16_t VMO3_tgxApplStartTimer(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t VMO3_tgxApplStopTimer(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t VMO3_tgxCtlGetApplInfo(strTgxCnx* cnx, uint16_t id, uint16_t nameSize, uint16_t infoSize, char* name,
                               uint8_t* info, uint8_t* state);
int16_t VMO3_tgxCtlStartAppl(strTgxCnx* cnx, uint16_t id, const char* name);
int16_t VMO3_tgxCtlStopAppl(strTgxCnx* cnx, uint16_t id);
int16_t VMO3_tgxCtlGetApplState(strTgxCnx* cnx, uint16_t id, uint8_t* state);
int16_t VMO3_tgxDwnBegin(strTgxCnx* cnx, uint16_t id, char kind, const char* name, uint32_t size);
int16_t VMO3_tgxDwnSendPacket(strTgxCnx* cnx, uint16_t id, uint8_t more, uint8_t length, const uint8_t* data);
int16_t VMO3_tgxDwnEnd(strTgxCnx* cnx, uint16_t id, char kind, const char* name, uint32_t size);

// Decoders of the same replies arriving as notifications.
int16_t VMO3_tgxOnNotifApplGetLockIoVarList(strTgxCnx* cnx, const uint8_t* reply, uint32_t length,
                                            uint16_t capacity, uint16_t* count, uint32_t* list);
int16_t VMO3_tgxOnNotifApplReadCycleTiming(strTgxCnx* cnx, const uint8_t* reply, uint32_t length, uint32_t* a,
                                           uint32_t* b, uint32_t* c, uint32_t* d);
int16_t VMO3_tgxOnNotifApplGetApplId(strTgxCnx* cnx, const uint8_t* reply, uint32_t length, uint16_t* word,
                                     uint32_t* first, uint32_t* second);
int16_t VMO3_tgxOnNotifApplGetLastError(strTgxCnx* cnx, const uint8_t* reply, uint32_t length,
                                        uint16_t* first, uint16_t* second);
int16_t VMO3_tgxOnNotifCtlGetApplInfo(strTgxCnx* cnx, const uint8_t* reply, uint32_t length, uint16_t nameSize,
                                      uint16_t infoSize, char* name, uint8_t* info, uint8_t* state);
int16_t VMO3_tgxOnNotifCtlGetApplState(strTgxCnx* cnx, const uint8_t* reply, uint32_t length, uint8_t* state);
int16_t VMO3_tgxOnNotifMsgProc(strTgxCnx* cnx, uint8_t** data, uint32_t* length);

// The survey switches of a generation-3 connection.
void VMO3_tgxEnableApplSurvey(strTgxCnx* cnx, uint8_t on);
void VMO3_tgxForceApplSurvey(strTgxCnx* cnx);
}
