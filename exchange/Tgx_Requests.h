// The requests of the exchange protocol and the decoders of their replies.
//
// Every request function takes the connection and a notification id (0:
// the driver chooses) and gives:
//   0            done on a synchronous connection, outputs filled;
//   a positive   the notification id on an asynchronous connection, outputs
//   value        untouched: the reply comes later as a notification, decoded
//                inside the callback by the tgxOnNotif... function of the
//                request;
//   below -1     the negated status of the target (error number
//                TGX_ERR_TARGET_STATUS);
//   -1           failure, with the error number set.
// Numbers travel big-endian; the decoders store them in host order. A reply
// that is shorter than what it announces gives TGX_ERR_REPLY_MALFORMED and
// nothing of it is used.
#pragma once

#include <cstdint>

#include "exchange/Tgx_ReqVar.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"

extern "C" {

// One debug breakpoint.
typedef struct strTgxBkP {
    uint16_t usPou;
    uint32_t ulPosition;  // in the POU's code
} strTgxBkP;

// One call stack entry, as the target sends it.
typedef struct strTgxStackInfoExt {
    uint16_t usValue;
    uint32_t ulValue[3];
} strTgxStackInfoExt;

typedef struct strTgxResCapabilities {
    uint8_t ucByte[2];
    uint32_t ulValue[4];
} strTgxResCapabilities;

// One entry of the warning log (32 bytes).
typedef struct strTgxWngEntry {
    uint32_t ulValue1;
    uint32_t ulValue2;
    uint16_t usValue3;
    uint8_t ucByte1;
    uint8_t ucByte2;
    uint16_t usValue4;
    uint8_t ucBytes[3];
    uint8_t ucUntouched;  // left as the caller set it
    char szText[14];      // at most 13 characters
} strTgxWngEntry;

// The record of control operation 19 (map a shared-memory space).
typedef struct strTgxMibSpc {
    int16_t sResult;  // set by the driver, -1: not mapped
    uint16_t usSpace;
    uint32_t ulValue[3];
} strTgxMibSpc;

// Resource control.
int16_t tgxCtlRStart(strTgxCnx* cnx, uint16_t id);
int16_t tgxCtlRStop(strTgxCnx* cnx, uint16_t id);
int16_t tgxCtlRSave(strTgxCnx* cnx, uint16_t id, uint32_t value);
int16_t tgxCtlRRestore(strTgxCnx* cnx, uint16_t id);
int16_t tgxCtlRUnload(strTgxCnx* cnx, uint16_t id);
int16_t tgxCtlShutDown(strTgxCnx* cnx, uint16_t id);
int16_t tgxCtlKerStateGet(strTgxCnx* cnx, uint16_t id, uint8_t* state);
// The kernel state of a reply of code 30, the negated status of a target
// error, or -1.
int16_t tgxOnNotifCtlKStGet(strTgxCnx* cnx);

// Configuration manager. A resource list's count is its capacity on entry
// and the target's total on return.
int16_t tgxCmgKerLaunch(strTgxCnx* cnx, uint16_t id, uint16_t value, const char* name);
int16_t tgxCmgKerTerminate(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t tgxCmgKerKill(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t tgxCmgResActiveGet(strTgxCnx* cnx, uint16_t id, uint16_t* list, uint16_t* count);
int16_t tgxCmgResStoredGet(strTgxCnx* cnx, uint16_t id, uint16_t* list, uint16_t* count);
int16_t tgxOnNotifCmgResActiveGet(strTgxCnx* cnx, uint16_t* list, uint16_t* count);
int16_t tgxOnNotifCmgResStoredGet(strTgxCnx* cnx, uint16_t* list, uint16_t* count);
int16_t tgxCmgResRemove(strTgxCnx* cnx, uint16_t id, uint16_t value);
int16_t tgxCmgCleanup(strTgxCnx* cnx, uint16_t id);
// The two texts take 16 bytes each (15 characters and the terminator).
int16_t tgxCmgGetSystemInfo(strTgxCnx* cnx, uint16_t id, char* text1, uint16_t* value, char* text2);

// Files of the configuration manager (names of at most 31 characters).
int16_t tgxCmgFilSendInit(strTgxCnx* cnx, uint16_t id, const char* fileName);
int16_t tgxCmgFilSendPkTrans(strTgxCnx* cnx, uint16_t id, const char* fileName, uint32_t length,
                             uint32_t offset, uint32_t total, const void* data);
int16_t tgxCmgFilDelete(strTgxCnx* cnx, uint16_t id, const char* fileName);

// Download.
int16_t tgxDwnPrepare(strTgxCnx* cnx, uint16_t id, uint32_t value, uint32_t* packetSize);
int16_t tgxOnNotifDwnPrepare(strTgxCnx* cnx, uint32_t* packetSize);
int16_t tgxDwnConfPkTrans(strTgxCnx* cnx, uint16_t id, uint32_t length, uint32_t offset,
                          const void* data);
int16_t tgxDwnPouAlloc(strTgxCnx* cnx, uint16_t id);
int16_t tgxDwnPouPkTrans(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t length,
                         uint32_t offset, const void* data);
int16_t tgxDwnOpMdInit(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t value,
                       uint32_t* packetSize);
int16_t tgxOnNotifDwnOpMdInit(strTgxCnx* cnx, uint32_t* packetSize);
int16_t tgxDwnOpMdPkTrans(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t length,
                          uint32_t offset, const void* data);
int16_t tgxDwnAbort(strTgxCnx* cnx, uint16_t id);
int16_t tgxDwnLink(strTgxCnx* cnx, uint16_t id, uint32_t value);

// On-line change.
int16_t tgxDwnMdfNewDlt(strTgxCnx* cnx, uint16_t id, uint8_t kind, uint32_t value, uint16_t* number,
                        uint32_t* packetSize);
int16_t tgxOnNotifDwnMdfNewDlt(strTgxCnx* cnx, uint16_t* number, uint32_t* packetSize);
int16_t tgxDwnMdfDltPkTrans(strTgxCnx* cnx, uint16_t id, uint16_t value, uint32_t length,
                            uint32_t offset, const void* data);
int16_t tgxDwnMdfClean(strTgxCnx* cnx, uint16_t id);
int16_t tgxDwnMdfDltAccept(strTgxCnx* cnx, uint16_t id, uint32_t value);
int16_t tgxDwnMdfRdbCrcAdd(strTgxCnx* cnx, uint16_t id, uint32_t checksum);

// Debugging. The list decoders of codes 55 and 57 give the negated status
// of a target error instead of -1.
int16_t tgxBkpSfcSet(strTgxCnx* cnx, uint16_t id, uint32_t element, uint8_t kind);
int16_t tgxBkpSfcRemove(strTgxCnx* cnx, uint16_t id, uint32_t element);
int16_t tgxBkpSfcForceTraClrng(strTgxCnx* cnx, uint16_t id, uint32_t element);
int16_t tgxDbgBkPSet(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t position);
int16_t tgxDbgBkPRemove(strTgxCnx* cnx, uint16_t id, uint16_t pou, uint32_t position);
int16_t tgxDbgBkPListGet(strTgxCnx* cnx, uint16_t id, uint16_t value1, uint16_t maximum,
                         uint16_t value2, strTgxBkP* list, uint16_t* count, uint16_t* total);
int16_t tgxOnNotifDbgBkPListGet(strTgxCnx* cnx, uint16_t maximum, strTgxBkP* list, uint16_t* value,
                                uint16_t* count, uint16_t* total);
int16_t tgxDbgExecute(strTgxCnx* cnx, uint16_t id, uint8_t command);
int16_t tgxDbgCallStackGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint16_t maximum,
                           strTgxStackInfoExt* list, uint16_t* count, uint16_t* total,
                           uint8_t* status);
int16_t tgxOnNotifDbgCallStackGet(strTgxCnx* cnx, uint16_t maximum, strTgxStackInfoExt* list,
                                  uint16_t* value, uint16_t* count, uint16_t* total,
                                  uint8_t* status);

// Locks and forced outputs. tgxOutWrite takes types 1 and 2 as one byte,
// 3 to 5 as a 32-bit value, 6 as a string element (maximum length, current
// length, characters).
int16_t tgxIOLock(strTgxCnx* cnx, uint16_t id, uint32_t address);
int16_t tgxIOUnlock(strTgxCnx* cnx, uint16_t id, uint32_t address);
int16_t tgxIOIsLocked(strTgxCnx* cnx, uint16_t id, uint32_t address, uint8_t* locked);
int16_t tgxOnNotifIOIsLocked(strTgxCnx* cnx, uint32_t* address, uint8_t* locked);
int16_t tgxOutWrite(strTgxCnx* cnx, uint16_t id, uint32_t address, uint8_t type, const void* value);
int16_t tgxIOLockedListGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint16_t maximum,
                           uint32_t* list, uint16_t* count, uint16_t* total);
int16_t tgxOnNotifIOLockedListGet(strTgxCnx* cnx, uint16_t maximum, uint32_t* list, uint16_t* value,
                                  uint16_t* count, uint16_t* total);
int16_t tgxIOLockEnh(strTgxCnx* cnx, uint16_t id, uint32_t address, uint32_t value);
int16_t tgxIOUnlockEnh(strTgxCnx* cnx, uint16_t id, uint32_t address, uint32_t value);

// Shared-memory spaces.
int16_t tgxMibSpcSet(strTgxCnx* cnx, uint16_t id, uint8_t space, uint32_t value1, uint32_t value2,
                     uint32_t value3);
int16_t tgxMibSpcReset(strTgxCnx* cnx, uint16_t id);
int16_t tgxMibRefresh(strTgxCnx* cnx, uint16_t id, uint32_t value1, uint32_t value2);

// Resource states.
int16_t tgxResStateBackup(strTgxCnx* cnx, uint16_t id);
int16_t tgxResStateCheck(strTgxCnx* cnx, uint16_t id, uint8_t value);
int16_t tgxResStateRestore(strTgxCnx* cnx, uint16_t id, uint8_t value);
int16_t tgxResStateSave(strTgxCnx* cnx, uint16_t id, const char* name);
int16_t tgxResStateLoad(strTgxCnx* cnx, uint16_t id, const char* name);
int16_t tgxResStateDelete(strTgxCnx* cnx, uint16_t id, const char* name);

// Information.
int16_t tgxResInfoGet(strTgxCnx* cnx, uint16_t id, uint16_t value, strTgxResInfo* record);
int16_t tgxResPouInfoGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint32_t pou,
                         strTgxResInfo* record);
int16_t tgxOnNotifResInfoGet(strTgxCnx* cnx, strTgxResInfo* record);
int16_t tgxOnNotifResPouInfoGet(strTgxCnx* cnx, strTgxResInfo* record);
int16_t tgxResRdbCrcCheck(strTgxCnx* cnx, uint16_t id, uint32_t checksum);
int16_t tgxTgtRdccVersGet(strTgxCnx* cnx, uint16_t id, uint32_t* version);
int16_t tgxOnNotifTgtRdccVersGet(strTgxCnx* cnx, uint32_t* version);
int16_t tgxResCapabilitiesGet(strTgxCnx* cnx, uint16_t id, strTgxResCapabilities* record);
// Gives the negated status of a target error instead of -1.
int16_t tgxOnNotifResCapabilitiesGet(strTgxCnx* cnx, strTgxResCapabilities* record);
int16_t tgxTgtGetTgxBufSz(strTgxCnx* cnx, uint16_t id, uint32_t* size1, uint32_t* size2);
int16_t tgxOnNotifTgtGetTgxBufSz(strTgxCnx* cnx, uint32_t* size1, uint32_t* size2);

// Configuration passwords: sent only in their 8-byte form, never kept.
int16_t tgxConfPasswdCheck(strTgxCnx* cnx, uint16_t id, const char* password);
int16_t tgxConfPasswdChange(strTgxCnx* cnx, uint16_t id, const char* oldPassword,
                            const char* newPassword);

// Server command: `data` holds maximum + 1 bytes (the data and a zero).
int16_t tgxSrvCmd(strTgxCnx* cnx, uint16_t id, uint32_t command, uint32_t value1, uint32_t value2,
                  uint32_t value3, uint32_t value4, uint32_t* result1, uint32_t* result2,
                  uint32_t maximum, uint8_t* data);
int16_t tgxOnNotifSrvCmd(strTgxCnx* cnx, uint32_t* result1, uint32_t* result2, uint32_t maximum,
                         uint8_t* data);

// Warning log. The decoders give the negated status of a target error
// instead of -1.
int16_t tgxWngGet(strTgxCnx* cnx, uint16_t id, strTgxWngEntry* entries, uint16_t maximum,
                  uint16_t* count, uint16_t* more);
int16_t tgxWngFlush(strTgxCnx* cnx, uint16_t id);
int16_t tgxOnNotifWngGet(strTgxCnx* cnx, strTgxWngEntry* entries, uint16_t maximum, uint16_t* count,
                         uint16_t* more);
int16_t tgxOnNotifWngFlush(strTgxCnx* cnx);

// Upload. The name out of the decoder takes 32 bytes.
int16_t tgxUploadData(strTgxCnx* cnx, uint16_t id, uint16_t value, const char* name, uint32_t size,
                      uint32_t offset, void* destination);
int16_t tgxOnNotifUploadData(strTgxCnx* cnx, uint16_t* value, char* name, void* destination,
                             uint32_t* length, uint32_t* value2);

// The files a target holds for upload (code 124), from entry `start`: at
// most `maximum` entries are decoded, `count` gets their number and `total`
// the target's whole number; the asynchronous decoder gives `start` back.
// An entry's number is its place in the target's list; a name longer than
// 31 characters makes the reply malformed.
typedef struct strTgxUploadFile {
    uint32_t ulSize;
    uint16_t usNumber;
    char szName[32];
} strTgxUploadFile;
int16_t tgxUploadList(strTgxCnx* cnx, uint16_t id, uint16_t start, strTgxUploadFile* files,
                      uint16_t maximum, uint16_t* count, uint16_t* total);
int16_t tgxOnNotifUploadList(strTgxCnx* cnx, uint16_t* start, strTgxUploadFile* files,
                             uint16_t maximum, uint16_t* count, uint16_t* total);

// Variables, through the driver's read and write entries. The read entry's
// operations, as the layer calls them (list, count or index, destination,
// the further argument, out):
//   3  list, count, -, -, out word: 0 done, or the notification id
//   4  -, -, -, -, out word: the number of values of the current reply
//   5  -, index, u8 type code out, -, out word: the value's size in bytes
//   6  -, index, -, -, out word: the value's VA
//   7  -, index, destination, destination size, -
//   8  list, count, -, -, -
// and the write entry's operation 9 as operation 3.
int16_t tgxRead(strTgxCnx* cnx, uint16_t id, uint32_t dataKind, strTgxSymInfo* list,
                uint32_t count);
int16_t tgxWrite(strTgxCnx* cnx, uint16_t id, uint32_t dataKind, strTgxSymInfo* list,
                 uint32_t count);
uint16_t tgxOnNotifReadVNbr(strTgxCnx* cnx);
uint32_t tgxOnNotifReadTSize(strTgxCnx* cnx, uint32_t index, uint8_t* type);
uint32_t tgxOnNotifReadVa(strTgxCnx* cnx, uint32_t index);
int16_t tgxOnNotifRead(strTgxCnx* cnx, uint32_t index, void* destination, uint32_t size);
int16_t tgxOnNotifReadL(strTgxCnx* cnx, strTgxSymInfo* list, uint32_t count);

}  // extern "C"

// Read and write operations of the driver entries.
enum : uint32_t {
    TGX_RD_READ = 3,
    TGX_RD_VALUE_COUNT = 4,
    TGX_RD_VALUE_SIZE = 5,
    TGX_RD_VALUE_VA = 6,
    TGX_RD_VALUE_COPY = 7,
    TGX_RD_LIST = 8,
    TGX_WR_WRITE = 9,
};
