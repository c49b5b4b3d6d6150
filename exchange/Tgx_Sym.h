// Symbol tables of the exchange layer: a resource's symbols file loaded into
// one memory block that every process using the resource shares, and the
// searches over it (dsym*). The block holds no pointers: every reference is
// a place or an offset from its base, so each process may map it anywhere.
//
// Places of types, POUs and device types are kept plus one (0 = none); the
// text of a name is at base + the text part's offset + the name's offset.
#pragma once

#include <cstdint>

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
    DSYM_PART_TEXT,  // bytes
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
// calling thread's error number.
void* dsymInit(void* handle, const strTgxResInfo* expected, uint16_t resourceNumber,
               const char* path, uint32_t* size);
int16_t dsymExit(void* handle, void* base);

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

// Error numbers of the symbol tables.
inline constexpr uint32_t DSYM_ERR_NO_TABLE = 0x20000540;  // no table (NULL handle)
inline constexpr uint32_t DSYM_ERR_TOO_DEEP = 0x20000541;  // nesting deeper than 31 levels
inline constexpr uint32_t DSYM_ERR_VAR_NOT_FOUND = 0x20000542;
inline constexpr uint32_t DSYM_ERR_TYPE_NOT_FOUND = 0x20000543;  // or field, element, bounds
inline constexpr uint32_t DSYM_ERR_RES_NUMBER = 0x20000544;
inline constexpr uint32_t DSYM_ERR_CHECKSUM = 0x20000545;
inline constexpr uint32_t DSYM_ERR_RES_NAME = 0x20000546;
inline constexpr uint32_t DSYM_ERR_NO_MORE = 0x20000547;  // or stopped by the callback
inline constexpr uint32_t DSYM_ERR_NO_END = 0x20000548;
inline constexpr uint32_t DSYM_ERR_LOADED = 0x20000549;
inline constexpr uint32_t DSYM_ERR_INCOMPLETE = 0x2000054a;
inline constexpr uint32_t DSYM_ERR_MARKER = 0x2000054b;
inline constexpr uint32_t DSYM_ERR_NO_DEVICE = 0x2000054c;  // or letter, channel not fitting
inline constexpr uint32_t DSYM_ERR_BAD_DIRECT = 0x2000054d;
// A symbols file that cannot be opened, or with a line or a name too long.
inline constexpr uint32_t DSYM_ERR_FILE = 0x2000054e;
