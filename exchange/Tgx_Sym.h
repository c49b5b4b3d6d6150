// Symbol tables of the exchange layer: a resource's symbols file loaded into
// one memory block that every process using the resource shares, and the
// searches over it (dsym*). The block holds no pointers: every reference is
// a place or an offset from its base, so each process may map it anywhere.
//
// Places of types, POUs and device types are kept plus one (0 = none); the
// text of a name is at base + the text part's offset + the name's offset.
#pragma once

#include <cstdint>

#include "exchange/Tgx_Errors.h"
#include "platform/VmoSys/VmoSys.h"

extern "C" {

// The resource record, laid out as the resource information of the target:
// the resource number, its name, eight values (1: version, 2: resource check
// sum, 5 and 6: the two values of INFO) and three bytes.
struct strTgxResInfo {
    uint16_t usNumber;
    char szName[256];
    uint32_t ulValue[8];
    uint8_t ucByte[3];
};

// A variable; the table keeps them by increasing virtual address.
struct strDsymVar {
    uint32_t ulName;  // text offset
    uint32_t ulPou;   // POU place + 1, 0 for a global
    uint32_t ulVA;
    uint16_t usUA;  // 0: none
    uint16_t usReserved;
    uint32_t ulType;     // type place + 1, 0: none
    uint32_t ulDevice;   // device number of the file, 0: none
    uint32_t ulGroup;    // channel group number of the file
    uint32_t ulFurther;  // the further number of the file
    uint8_t ucYesNo;     // 'Y' or 'N'
    uint8_t ucAttrIO;    // 'I', 'O' or 'X'
    uint8_t ucAccess;    // 'R', 'W' or 'X'
    uint8_t ucBinding;   // 'B', 'P', 'C' or 'X'
    uint8_t ucStrLen;    // string length of a STRING variable
    uint8_t ucReserved[3];
};

// Type kinds.
enum { DSYM_KIND_SIMPLE = 0, DSYM_KIND_ARRAY = 1, DSYM_KIND_STRUCT = 2 };

struct strDsymType {
    uint32_t ulName;
    uint8_t ucKind;
    uint8_t ucCode;  // type code of the exchange protocol, 1 to 15
    uint8_t ucDims;  // array: number of dimensions
    uint8_t ucReserved;
    uint32_t ulSize;      // bytes
    uint32_t ulElemType;  // array: element type place + 1
    uint32_t ulElemCount;
    uint32_t ulFirst;   // array: first bounds pair; structure: first field
    uint32_t ulFields;  // structure: number of fields
};

// Bounds of one array dimension (signed values kept in 32 bits).
struct strDsymBounds {
    uint32_t ulLow;
    uint32_t ulHigh;
};

struct strDsymField {
    uint32_t ulName;
    uint32_t ulType;  // type place + 1
    uint32_t ulOffset;
    uint8_t ucStrLen;
    uint8_t ucReserved[3];
};

struct strDsymPou {
    uint32_t ulName;
    uint32_t ulNumber;  // the POU number of the file
};

struct strDsymDevType {
    uint32_t ulName;
    uint32_t ulText2;
    uint32_t ulText3;  // empty for a device without channel groups
    uint32_t ulNumber;
    uint32_t ulFirstDesc;
    uint32_t ulDescs;
};

// A channel description of a device type.
struct strDsymChanDesc {
    uint32_t ulName;
    uint32_t ulType;    // type place + 1
    uint32_t ulNumber;  // the description's number in direct addresses
    uint8_t ucDir;      // 'I' or 'O'
    uint8_t ucReserved[3];
};

struct strDsymDevice {
    uint32_t ulNumber;   // the device number of direct addresses
    uint32_t ulDevType;  // device type place + 1
    uint32_t ulFirstGroup;
    uint32_t ulGroups;
};

struct strDsymGroup {
    uint32_t ulVA;
    uint32_t ulPhys;
    uint32_t ulChannels;
    uint32_t ulStrLen;
};

// A variable with a user address, in the user-address index.
struct strDsymUa {
    uint32_t ulVar;  // variable place
    uint16_t usUA;
    uint16_t usReserved;
};

// A slot of the name hash: the first name-index position + 1 of a (name,
// POU name) key, 0 for an empty slot, and the key's hash.
struct strDsymNameSlot {
    uint32_t ulPosition;
    uint32_t ulHash;
};

// Parts of the block, in the header's order.
enum {
    DSYM_PART_RESOURCE,
    DSYM_PART_VAR,
    DSYM_PART_NAME_INDEX,  // u32 variable places by (name, POU name)
    DSYM_PART_UA_INDEX,
    DSYM_PART_POU,
    DSYM_PART_TYPE,
    DSYM_PART_BOUNDS,
    DSYM_PART_FIELD,
    DSYM_PART_DEVTYPE,
    DSYM_PART_CHANDESC,
    DSYM_PART_DEVICE,
    DSYM_PART_GROUP,
    DSYM_PART_TEXT,       // bytes
    DSYM_PART_NAME_HASH,  // strDsymNameSlot, a power of two of them (or none)
    DSYM_PART_VA_UP,      // u32 per variable: place + 1 of the nearest variable
                          // before it whose data ends after its own (0: none)
    DSYM_PART_COUNT
};

struct strDsymPart {
    uint32_t ulOffset;  // from the base, a multiple of 8
    uint32_t ulCount;
};

// The load marker of a complete table; 0 while it is being filled.
inline constexpr uint32_t DSYM_LOAD_MARKER = 0x10001;

struct strDsymHeader {
    uint32_t ulLoadMarker;
    uint32_t ulLoaderPid;  // the process that fills (or filled) the table
    uint32_t ulSize;       // bytes of the whole block
    uint32_t ulReserved;
    strDsymPart parts[DSYM_PART_COUNT];
};

// State of a walk over the elements of one variable: the caller gives the
// name buffer, its size and the variable; the walk sets the rest before each
// call of the callback.
struct strDsymEnumState {
    char* pszName;
    uint32_t ulNameSize;
    const strDsymVar* pVar;
    uint32_t ulPathLen;
    const strDsymType* pType;
    uint8_t ucStrLen;
};
// Returns 1 to go on.
typedef int32_t (*dsymEnumCallback)(void* user, const char* path, strDsymEnumState* state);

// Table level. The table is the base of the block; failures set the
// calling thread's error number. The handle of dsymInit and dsymExit is the
// caller's strDsysSpcHdl of its link to the table's memory area (area 20 of
// the resource number); path NULL reads the resource's symbols file that
// dsysPathNameGet(resource number, 1, 5) names.
void* dsymInit(strDsysSpcHdl* handle, const strTgxResInfo* expected, uint16_t resourceNumber,
               const char* path, uint32_t* size);
int16_t dsymExit(strDsysSpcHdl* handle, void* base);

int16_t dsymSeaResInfo(const void* table, strTgxResInfo* record);
const strDsymVar* dsymSeaVarFirst(const void* table);
const strDsymVar* dsymSeaVarLast(const void* table);
const strDsymVar* dsymSeaVarFromVA(const void* table, uint32_t va);
const strDsymVar* dsymSeaVarFromUA(const void* table, uint16_t ua);
const strDsymVar* dsymSeaVarFromName(const void* table, const char* name, const char* pouName,
                                     uint32_t* position);
const strDsymVar* dsymSeaVarNextVaInc(const void* table, const strDsymVar* var,
                                      const char* pouFilter, const char* pattern);
const strDsymVar* dsymSeaVarNextUaInc(const void* table, const strDsymVar* var,
                                      const char* pouFilter, const char* pattern);
const strDsymVar* dsymSeaVarNextNameInc(const void* table, const strDsymVar* var,
                                        const char* pouFilter, const char* pattern);
const char* dsymSeaVarPouName(const void* table, const strDsymVar* var);
const strDsymType* dsymSeaTypeFromVar(const void* table, const strDsymVar* var);
uint32_t dsymSeaInfoFromName(const void* table, const char* path, const strDsymVar** var,
                             const strDsymType** type, uint8_t* strLen);
uint32_t dsymSeaInfoFromVA(const void* table, uint32_t va, char* name, uint32_t nameSize,
                           const strDsymVar** var, const strDsymType** type, uint8_t* strLen);
uint32_t dsymSeaInfoFromUA(const void* table, uint16_t ua, const strDsymVar** var,
                           const strDsymType** type);
int16_t dsymSeaVarEnumerate(const void* table, dsymEnumCallback callback, void* user,
                            strDsymEnumState* state);

}  // extern "C"

// The symbol tables' error numbers are in the exchange layer's table
// (Tgx_Errors.h); a missing table is the connection's missing table.
inline constexpr uint32_t DSYM_ERR_NO_TABLE = TGX_ERR_NO_SYMBOLS;

// ---------------------------------------------------------------------------
// Connection level: the table loaded on a connection (tgxSymLoad), searched
// with the table-level functions above. Each checks that the connection is
// open (TGX_ERR_CNX) and holds a table (TGX_ERR_NO_SYMBOLS).

struct strTgxCnx;

extern "C" {

// The record of one variable, filled by tgxSymInfoFromName/VA/UA and used as
// the variable lists of tgxRead and tgxWrite. Fields in this order: virtual
// address, type code, element count, the variable's name (the caller's text,
// input of tgxSymInfoFromName), user address (input of tgxSymInfoFromUA),
// value pointer and data size (the value buffer's size for reads and
// writes), then the caller's own 8 bytes. These are 36 bytes where pointers
// take 4 bytes; on a 64-bit host the two pointers and their alignment make
// the record 56 bytes. It lives only in memory of the process (never in a
// file or on the wire), so the fields and their order are what binds.
typedef struct strTgxSymInfo {
    uint32_t ulVA;
    uint8_t ucType;
    uint32_t ulCount;
    const char* pszName;
    uint16_t usUA;
    void* pValue;
    uint32_t ulSize;
    uint8_t ucCaller[8];
} strTgxSymInfo;
static_assert(sizeof(void*) != 4 || sizeof(strTgxSymInfo) == 36,
              "the variable record is 36 bytes on a 32-bit host");
static_assert(sizeof(void*) != 8 || sizeof(strTgxSymInfo) == 56,
              "the variable record is 56 bytes on a 64-bit host");

// Walk orders of tgxSymVarNext.
enum { TGX_SYM_ORDER_VA = 1, TGX_SYM_ORDER_UA = 2, TGX_SYM_ORDER_NAME = 3 };

// Loads (or links) the symbol table of the connection's target number;
// path NULL: the resource's default symbols file. A connection holds one
// table (DSYM_ERR_LOADED).
int16_t tgxSymLoad(struct strTgxCnx* cnx, const strTgxResInfo* expected, const char* path);
int16_t tgxSymUnload(struct strTgxCnx* cnx);
int16_t tgxSymResInfo(struct strTgxCnx* cnx, strTgxResInfo* record);
// The VA of the first variable and the span to the end of the last one; 0
// and 0 for a table without variables.
int16_t tgxSymDataSize(struct strTgxCnx* cnx, uint32_t* firstVA, uint32_t* size);
// Fill each record from its name, VA or UA; a record that cannot be
// resolved gets 0 as VA, type code and element count (the error number
// tells why). 0, or -1 for a bad connection or a missing table.
int16_t tgxSymInfoFromName(struct strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count);
int16_t tgxSymInfoFromVA(struct strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count);
int16_t tgxSymInfoFromUA(struct strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count);
// The full path of the element at va: its length (the text is written
// when it fits in size), 0 on failure.
uint32_t tgxSymNameFromVA(struct strTgxCnx* cnx, uint32_t va, char* name, uint32_t size);

const strDsymVar* tgxSymVarFromName(struct strTgxCnx* cnx, const char* name);
const strDsymVar* tgxSymVarFromUA(struct strTgxCnx* cnx, uint16_t ua);
const strDsymVar* tgxSymVarFromVA(struct strTgxCnx* cnx, uint32_t va);
// The next variable in the order (TGX_SYM_ORDER_*) that passes the filters.
const strDsymVar* tgxSymVarNext(struct strTgxCnx* cnx, const strDsymVar* var, uint16_t order,
                                const char* pouFilter, const char* pattern);
// Copy the name (the POU name, "<global>" for a global) cut to size; the
// result is the full length, 0 on failure.
uint32_t tgxSymVarName(struct strTgxCnx* cnx, const strDsymVar* var, char* buffer, uint32_t size);
uint32_t tgxSymVarPouName(struct strTgxCnx* cnx, const strDsymVar* var, char* buffer,
                          uint32_t size);
// 3 for a system variable ("__SYSVA_"), 2 for another name beginning with
// "__", else 1; -1 on failure.
int16_t tgxSymVarClass(struct strTgxCnx* cnx, const strDsymVar* var);
// The byte fields of a variable; -1 on failure.
int16_t tgxSymVarStringLength(struct strTgxCnx* cnx, const strDsymVar* var);
int16_t tgxSymVarAttrIO(struct strTgxCnx* cnx, const strDsymVar* var);
int16_t tgxSymVarAttrAccess(struct strTgxCnx* cnx, const strDsymVar* var);
int16_t tgxSymVarAttrBinding(struct strTgxCnx* cnx, const strDsymVar* var);

const strDsymType* tgxSymTypeFromVar(struct strTgxCnx* cnx, const strDsymVar* var);
// Kind (DSYM_KIND_*) and the number of dimensions of an array or of fields
// of a structure (0 for a simple type).
int16_t tgxSymTypeDef(struct strTgxCnx* cnx, const strDsymType* type, uint8_t* kind,
                      uint32_t* count);
uint32_t tgxSymTypeName(struct strTgxCnx* cnx, const strDsymType* type, char* buffer,
                        uint32_t size);
int16_t tgxSymTypeDesc(struct strTgxCnx* cnx, const strDsymType* type, uint8_t* code,
                       uint32_t* size);
// The element type of an array, with the bounds of dimension (1-based; 0
// leaves them 0) and the string length of a STRING element.
const strDsymType* tgxSymTypeArrayInfo(struct strTgxCnx* cnx, const strDsymType* array,
                                       uint32_t dimension, int32_t* low, int32_t* high,
                                       uint8_t* strLen);
// The type of field number field (from 1) of a structure, with its name (cut
// to *nameSize; *nameSize becomes the full length), offset and string length.
const strDsymType* tgxSymTypeStructInfo(struct strTgxCnx* cnx, const strDsymType* structure,
                                        uint32_t field, char* name, uint32_t* nameSize,
                                        uint32_t* offset, uint8_t* strLen);
// Walks every simple element of a variable (dsymSeaVarEnumerate), the paths
// written into name of size bytes.
int16_t tgxSymVarEnumerate(struct strTgxCnx* cnx, const strDsymVar* var, char* name, uint32_t size,
                           dsymEnumCallback callback, void* user);

}  // extern "C"
