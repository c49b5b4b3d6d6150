// The symbol table of a connection: loading it for the connection's target
// number and the searches over it, for callers that hold connections (the
// data server). Variables and types are handles into the table; each one a
// caller gives is checked to lie in the connection's table before use.
#include "exchange/Tgx_Sym.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/Dsym_Search.h"
#include "exchange/Dsym_Table.h"
#include "exchange/Tgx_Internal.h"

namespace tgx_sym {

using namespace dsym;
using tgx::Fail;

constexpr uint8_t kStringCode = 6;

// An open connection's table; NULL with the error number set.
const void* TableOf(const strTgxCnx* cnx) {
    if (!cnx || cnx->self != cnx || cnx->open != 1) {
        Fail(TGX_ERR_CNX);
        return nullptr;
    }
    if (!cnx->symBase) {
        Fail(TGX_ERR_NO_SYMBOLS);
        return nullptr;
    }
    return cnx->symBase;
}

// The table, when var is one of its variables.
const void* TableOfVar(const strTgxCnx* cnx, const strDsymVar* var) {
    const void* table = TableOf(cnx);
    if (table && (!var || !IsVar(table, var))) {
        Fail(DSYM_ERR_VAR_NOT_FOUND);
        return nullptr;
    }
    return table;
}

// The table, when type is one of its types.
const void* TableOfType(const strTgxCnx* cnx, const strDsymType* type) {
    const void* table = TableOf(cnx);
    const strDsymType* first = table ? Part<strDsymType>(table, DSYM_PART_TYPE) : nullptr;
    if (table && (!type || type < first || type >= first + Count(table, DSYM_PART_TYPE))) {
        Fail(DSYM_ERR_TYPE_NOT_FOUND);
        return nullptr;
    }
    return table;
}

// Copies text cut to size (terminated when size is not 0); the full length.
uint32_t CopyCut(std::string_view text, char* buffer, uint32_t size) {
    if (buffer && size > 0) {
        const size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<uint32_t>(text.size());
}

// String length of a STRING type's values (its size less the two length
// bytes and the terminator).
uint8_t StringLengthOf(const strDsymType& type) {
    if (type.ucCode != kStringCode || type.ulSize < 3) return 0;
    return static_cast<uint8_t>(std::min<uint32_t>(type.ulSize - 3, 255));
}

// Fills a record from the element found: an array gives its element code
// and count, anything else one element of its own code.
void Fill(const void* table, strTgxSymInfo& r, uint32_t va, const strDsymVar* var,
          const strDsymType* type, uint8_t strLen) {
    r.ulVA = va;
    r.usUA = var ? var->usUA : 0;
    r.ucType = type ? type->ucCode : 0;
    r.ulCount = 1;
    r.ulSize = type ? type->ulSize : 0;
    if (type && type->ucKind == DSYM_KIND_ARRAY) {
        const strDsymType* element = TypeAt(table, type->ulElemType);
        if (element) r.ucType = element->ucCode;
        r.ulCount = type->ulElemCount;
    }
    // A STRING takes its length, the two length bytes and the terminator.
    if (r.ucType == kStringCode && strLen > 0) r.ulSize = r.ulCount * (strLen + 3u);
}

void Unresolved(strTgxSymInfo& r) {
    r.ulVA = 0;
    r.ucType = 0;
    r.ulCount = 0;
}

// Resolves the element a path names (a variable path or a direct address).
bool FillFromPath(const void* table, strTgxSymInfo& r, const char* path) {
    const strDsymVar* var = nullptr;
    const strDsymType* type = nullptr;
    uint8_t strLen = 0;
    dsysFctErrnoSet(0);
    const uint32_t va = dsymSeaInfoFromName(table, path, &var, &type, &strLen);
    if (dsysFctErrnoGet() != 0) return false;
    Fill(table, r, va, var, type, strLen);
    return true;
}

using Search = const strDsymVar* (*)(const void*, const strDsymVar*, const char*, const char*);

// Resolves every record of a list; one that fails is marked unresolved and
// its error number is the one left when the list is done.
template <typename Resolve>
int16_t EachRecord(const strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count, Resolve resolve) {
    const void* table = TableOf(cnx);
    if (!table) return -1;
    if (!records && count) return Fail(TGX_ERR_ARGUMENT);
    uint32_t error = 0;
    for (uint32_t k = 0; k < count; ++k)
        if (!resolve(table, records[k])) {
            error = dsysFctErrnoGet();
            Unresolved(records[k]);
        }
    dsysFctErrnoSet(error);
    return 0;
}

}  // namespace tgx_sym

using namespace dsym;
using namespace tgx_sym;
using tgx::Fail;

extern "C" {

int16_t tgxSymLoad(strTgxCnx* cnx, const strTgxResInfo* expected, const char* path) {
    if (!cnx || cnx->self != cnx || cnx->open != 1) return Fail(TGX_ERR_CNX);
    if (cnx->symBase) return Fail(DSYM_ERR_LOADED);
    uint32_t size = 0;
    void* base = dsymInit(&cnx->symHdl, expected, cnx->tgtNbr, path, &size);
    if (!base) return -1;  // dsymInit's error number stands
    cnx->symBase = base;
    return 0;
}

int16_t tgxSymUnload(strTgxCnx* cnx) {
    if (!TableOf(cnx)) return -1;
    const int16_t status = dsymExit(&cnx->symHdl, cnx->symBase);
    cnx->symBase = nullptr;
    return status;
}

int16_t tgxSymResInfo(strTgxCnx* cnx, strTgxResInfo* record) {
    const void* table = TableOf(cnx);
    if (!table) return -1;
    if (!record) return Fail(TGX_ERR_ARGUMENT);
    return dsymSeaResInfo(table, record);
}

int16_t tgxSymDataSize(strTgxCnx* cnx, uint32_t* firstVA, uint32_t* size) {
    const void* table = TableOf(cnx);
    if (!table) return -1;
    if (!firstVA || !size) return Fail(TGX_ERR_ARGUMENT);
    *firstVA = *size = 0;
    const strDsymVar* first = dsymSeaVarFirst(table);
    const strDsymVar* last = dsymSeaVarLast(table);
    if (!first || !last) return 0;
    const uint64_t end = uint64_t{last->ulVA} + TypeSize(table, *last);
    *firstVA = first->ulVA;
    *size = end > first->ulVA ? static_cast<uint32_t>(end - first->ulVA) : 0;
    return 0;
}

int16_t tgxSymInfoFromName(strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count) {
    return EachRecord(cnx, records, count, [](const void* table, strTgxSymInfo& r) {
        if (r.pszName) return FillFromPath(table, r, r.pszName);
        dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND);
        return false;
    });
}

int16_t tgxSymInfoFromVA(strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count) {
    return EachRecord(cnx, records, count, [](const void* table, strTgxSymInfo& r) {
        const strDsymVar* var = nullptr;
        const strDsymType* type = nullptr;
        uint8_t strLen = 0;
        const uint32_t length = dsymSeaInfoFromVA(table, r.ulVA, nullptr, 0, &var, &type, &strLen);
        if (length == 0) return false;
        if (var) {
            Fill(table, r, r.ulVA, var, type, strLen);
            return true;
        }
        // A device channel has no variable: its name leads to its type.
        std::string name(length + 1, '\0');
        dsymSeaInfoFromVA(table, r.ulVA, name.data(), length + 1, nullptr, nullptr, nullptr);
        const uint32_t va = r.ulVA;
        const bool resolved = FillFromPath(table, r, name.c_str());
        r.ulVA = va;
        return resolved;
    });
}

int16_t tgxSymInfoFromUA(strTgxCnx* cnx, strTgxSymInfo* records, uint32_t count) {
    return EachRecord(cnx, records, count, [](const void* table, strTgxSymInfo& r) {
        const strDsymVar* var = nullptr;
        const strDsymType* type = nullptr;
        const uint32_t va = dsymSeaInfoFromUA(table, r.usUA, &var, &type);
        if (var) Fill(table, r, va, var, type, var->ucStrLen);
        return var != nullptr;
    });
}

uint32_t tgxSymNameFromVA(strTgxCnx* cnx, uint32_t va, char* name, uint32_t size) {
    const void* table = TableOf(cnx);
    return table ? dsymSeaInfoFromVA(table, va, name, size, nullptr, nullptr, nullptr) : 0;
}

const strDsymVar* tgxSymVarFromName(strTgxCnx* cnx, const char* name) {
    const void* table = TableOf(cnx);
    return table ? dsymSeaVarFromName(table, name, nullptr, nullptr) : nullptr;
}

const strDsymVar* tgxSymVarFromUA(strTgxCnx* cnx, uint16_t ua) {
    const void* table = TableOf(cnx);
    return table ? dsymSeaVarFromUA(table, ua) : nullptr;
}

const strDsymVar* tgxSymVarFromVA(strTgxCnx* cnx, uint32_t va) {
    const void* table = TableOf(cnx);
    return table ? dsymSeaVarFromVA(table, va) : nullptr;
}

const strDsymVar* tgxSymVarNext(strTgxCnx* cnx, const strDsymVar* var, uint16_t order,
                                const char* pouFilter, const char* pattern) {
    const void* table = TableOf(cnx);
    if (!table) return nullptr;
    Search next = nullptr;
    switch (order) {
        case TGX_SYM_ORDER_VA:
            next = dsymSeaVarNextVaInc;
            break;
        case TGX_SYM_ORDER_UA:
            next = dsymSeaVarNextUaInc;
            break;
        case TGX_SYM_ORDER_NAME:
            next = dsymSeaVarNextNameInc;
            break;
        default:
            Fail(TGX_ERR_PACKET_CODE);
            return nullptr;
    }
    return next(table, var, pouFilter, pattern);
}

uint32_t tgxSymVarName(strTgxCnx* cnx, const strDsymVar* var, char* buffer, uint32_t size) {
    const void* table = TableOfVar(cnx, var);
    return table ? CopyCut(Text(table, var->ulName), buffer, size) : 0;
}

uint32_t tgxSymVarPouName(strTgxCnx* cnx, const strDsymVar* var, char* buffer, uint32_t size) {
    const void* table = TableOfVar(cnx, var);
    if (!table) return 0;
    const char* pou = PouName(table, *var);
    return CopyCut(pou ? pou : "<global>", buffer, size);
}

int16_t tgxSymVarClass(strTgxCnx* cnx, const strDsymVar* var) {
    const void* table = TableOfVar(cnx, var);
    return table ? static_cast<int16_t>(VarClassOfName(Text(table, var->ulName))) : -1;
}

int16_t tgxSymVarStringLength(strTgxCnx* cnx, const strDsymVar* var) {
    return TableOfVar(cnx, var) ? var->ucStrLen : -1;
}

int16_t tgxSymVarAttrIO(strTgxCnx* cnx, const strDsymVar* var) {
    return TableOfVar(cnx, var) ? var->ucAttrIO : -1;
}

int16_t tgxSymVarAttrAccess(strTgxCnx* cnx, const strDsymVar* var) {
    return TableOfVar(cnx, var) ? var->ucAccess : -1;
}

int16_t tgxSymVarAttrBinding(strTgxCnx* cnx, const strDsymVar* var) {
    return TableOfVar(cnx, var) ? var->ucBinding : -1;
}

const strDsymType* tgxSymTypeFromVar(strTgxCnx* cnx, const strDsymVar* var) {
    const void* table = TableOfVar(cnx, var);
    return table ? dsymSeaTypeFromVar(table, var) : nullptr;
}

int16_t tgxSymTypeDef(strTgxCnx* cnx, const strDsymType* type, uint8_t* kind, uint32_t* count) {
    if (!TableOfType(cnx, type)) return -1;
    if (kind) *kind = type->ucKind;
    if (count)
        *count = type->ucKind == DSYM_KIND_ARRAY    ? type->ucDims
                 : type->ucKind == DSYM_KIND_STRUCT ? type->ulFields
                                                    : 0;
    return 0;
}

uint32_t tgxSymTypeName(strTgxCnx* cnx, const strDsymType* type, char* buffer, uint32_t size) {
    const void* table = TableOfType(cnx, type);
    return table ? CopyCut(Text(table, type->ulName), buffer, size) : 0;
}

int16_t tgxSymTypeDesc(strTgxCnx* cnx, const strDsymType* type, uint8_t* code, uint32_t* size) {
    if (!TableOfType(cnx, type)) return -1;
    if (code) *code = type->ucCode;
    if (size) *size = type->ulSize;
    return 0;
}

const strDsymType* tgxSymTypeArrayInfo(strTgxCnx* cnx, const strDsymType* array, uint32_t dimension,
                                       int32_t* low, int32_t* high, uint8_t* strLen) {
    const void* table = TableOfType(cnx, array);
    if (low) *low = 0;
    if (high) *high = 0;
    if (strLen) *strLen = 0;
    if (!table) return nullptr;
    if (array->ucKind != DSYM_KIND_ARRAY || dimension > array->ucDims) {
        Fail(DSYM_ERR_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (dimension > 0) {
        const strDsymBounds& b =
            Part<strDsymBounds>(table, DSYM_PART_BOUNDS)[array->ulFirst + dimension - 1];
        if (low) *low = static_cast<int32_t>(b.ulLow);
        if (high) *high = static_cast<int32_t>(b.ulHigh);
    }
    const strDsymType* element = TypeAt(table, array->ulElemType);
    if (!element) {
        Fail(DSYM_ERR_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (strLen) *strLen = StringLengthOf(*element);
    return element;
}

const strDsymType* tgxSymTypeStructInfo(strTgxCnx* cnx, const strDsymType* structure,
                                        uint32_t field, char* name, uint32_t* nameSize,
                                        uint32_t* offset, uint8_t* strLen) {
    const void* table = TableOfType(cnx, structure);
    if (!table) return nullptr;
    if (field == 0) {
        Fail(TGX_ERR_ARGUMENT);
        return nullptr;
    }
    if (structure->ucKind != DSYM_KIND_STRUCT || field > structure->ulFields) {
        Fail(DSYM_ERR_TYPE_NOT_FOUND);
        return nullptr;
    }
    const strDsymField& f =
        Part<strDsymField>(table, DSYM_PART_FIELD)[structure->ulFirst + field - 1];
    const uint32_t length = CopyCut(Text(table, f.ulName), name, nameSize ? *nameSize : 0);
    if (nameSize) *nameSize = length;
    if (offset) *offset = f.ulOffset;
    if (strLen) *strLen = f.ucStrLen;
    const strDsymType* type = TypeAt(table, f.ulType);
    if (!type) Fail(DSYM_ERR_TYPE_NOT_FOUND);
    return type;
}

int16_t tgxSymVarEnumerate(strTgxCnx* cnx, const strDsymVar* var, char* name, uint32_t size,
                           dsymEnumCallback callback, void* user) {
    const void* table = TableOfVar(cnx, var);
    if (!table) return -1;
    strDsymEnumState state{};
    state.pszName = name;
    state.ulNameSize = size;
    state.pVar = var;
    return dsymSeaVarEnumerate(table, callback, user, &state);
}

}  // extern "C"
