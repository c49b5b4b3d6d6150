// Element paths of a symbol table both ways: a path ("T[3]", "REC.TXT@Main",
// or a direct address "%IX1.2", "%PHY%QW2.1.0") to the element's virtual
// address, an address back to its path, and the walk over every simple
// element of a variable.
#include <algorithm>
#include <cstring>
#include <string>

#include "exchange/Dsym_Search.h"
#include "platform/VmoSys/VmoSys.h"

namespace dsym_path {

using namespace dsym;

constexpr int kMaxDepth = 31;
constexpr size_t kMaxIndexDigits = 20;

// Direct-address size letter and element size of each type code (index 0
// and codes beyond 15: none).
struct CodeInfo {
    char letter;
    uint32_t size;
};
constexpr CodeInfo kCodes[16] = {{'\0', 0}, {'X', 1}, {'B', 1}, {'D', 4}, {'T', 4}, {'R', 4},
                                 {'S', 0},  {'U', 1}, {'B', 1}, {'W', 2}, {'W', 2}, {'D', 4},
                                 {'L', 8},  {'L', 8}, {'D', 4}, {'L', 8}};
constexpr uint8_t kStringCode = 6;

CodeInfo InfoOfCode(uint8_t code) { return code < 16 ? kCodes[code] : kCodes[0]; }

// Number of elements the bounds of an array give (0 when it has none).
uint64_t Elements(const void* base, const strDsymType& array) {
    const strDsymBounds* b = Part<strDsymBounds>(base, DSYM_PART_BOUNDS) + array.ulFirst;
    uint64_t n = array.ucDims ? 1 : 0;
    for (uint32_t d = 0; d < array.ucDims; ++d) {
        const int64_t extent =
            int64_t{static_cast<int32_t>(b[d].ulHigh)} - static_cast<int32_t>(b[d].ulLow) + 1;
        n = extent > 0 && n < (uint64_t{1} << 32) ? n * static_cast<uint64_t>(extent) : 0;
    }
    return n;
}

// The bytes from one element of an array to the next, as the array's size
// lays them out: a STRING element takes its length and header, whatever
// the STRING type's own size (0 for an array without elements).
uint64_t Stride(const void* base, const strDsymType& array) {
    const uint64_t count = Elements(base, array);
    return count ? array.ulSize / count : 0;
}

// The length of a STRING element of an array of strings, from its stride.
uint8_t ElementStringLength(const strDsymType& element, uint64_t stride, uint8_t otherwise) {
    if (element.ucCode != kStringCode || element.ucKind == DSYM_KIND_ARRAY || stride < 3)
        return otherwise;
    return static_cast<uint8_t>(std::min<uint64_t>(stride - 3, 255));
}

const strDsymField* Fields(const void* base, const strDsymType& structure) {
    return Part<strDsymField>(base, DSYM_PART_FIELD) + structure.ulFirst;
}

// Where a path's steps lead inside a variable or channel.
struct Element {
    uint64_t offset = 0;
    const strDsymType* type = nullptr;
    uint8_t strLen = 0;
};

// Follows the steps ".field" and "[i,j]" of path from e; 0 or the error.
uint32_t FollowSteps(const void* base, const char* path, Element& e) {
    int depth = 0;
    while (*path && *path != '@' && *path != ' ' && *path != '\t') {
        if (++depth > kMaxDepth) return DSYM_ERR_TOO_DEEP;
        if (!e.type) return DSYM_ERR_TYPE_NOT_FOUND;
        if (*path == '.') {
            ++path;
            const size_t length = std::strcspn(path, ".[@ \t");
            if (e.type->ucKind != DSYM_KIND_STRUCT) return DSYM_ERR_TYPE_NOT_FOUND;
            const strDsymField* field = nullptr;
            for (uint32_t k = 0; k < e.type->ulFields && !field; ++k) {
                const strDsymField& f = Fields(base, *e.type)[k];
                if (CompareNoCase(Text(base, f.ulName), std::string_view(path, length)) == 0)
                    field = &f;
            }
            if (!field) return DSYM_ERR_TYPE_NOT_FOUND;
            e.offset += field->ulOffset;
            e.type = TypeAt(base, field->ulType);
            e.strLen = field->ucStrLen;
            path += length;
        } else if (*path == '[') {
            if (e.type->ucKind != DSYM_KIND_ARRAY) return DSYM_ERR_TYPE_NOT_FOUND;
            const strDsymBounds* b = Part<strDsymBounds>(base, DSYM_PART_BOUNDS) + e.type->ulFirst;
            uint64_t linear = 0;
            for (uint32_t d = 0; d < e.type->ucDims; ++d) {
                ++path;  // '[' or ','
                const bool negative = *path == '-';
                if (negative) ++path;
                const size_t digits = std::strspn(path, "0123456789");
                if (digits == 0 || digits > kMaxIndexDigits) return DSYM_ERR_TYPE_NOT_FOUND;
                int64_t index = 0;
                for (size_t k = 0; k < digits && index <= INT32_MAX; ++k)
                    index = index * 10 + (path[k] - '0');
                if (negative) index = -index;
                path += digits;
                const int64_t low = static_cast<int32_t>(b[d].ulLow);
                const int64_t high = static_cast<int32_t>(b[d].ulHigh);
                if (index < low || index > high) return DSYM_ERR_TYPE_NOT_FOUND;
                linear = linear * static_cast<uint64_t>(high - low + 1) +
                         static_cast<uint64_t>(index - low);
                if (*path != (d + 1 == e.type->ucDims ? ']' : ',')) return DSYM_ERR_TYPE_NOT_FOUND;
            }
            if (*path != ']') return DSYM_ERR_TYPE_NOT_FOUND;
            ++path;
            const strDsymType* element = TypeAt(base, e.type->ulElemType);
            if (!element) return DSYM_ERR_TYPE_NOT_FOUND;
            const uint64_t stride = Stride(base, *e.type);
            e.offset += linear * stride;
            e.strLen = ElementStringLength(*element, stride, e.strLen);
            e.type = element;
        } else {
            return DSYM_ERR_TYPE_NOT_FOUND;
        }
    }
    return 0;
}

uint32_t ReadNumber(const char*& text, bool& ok) {
    const size_t digits = std::strspn(text, "0123456789");
    ok = digits > 0 && digits <= 10;
    uint64_t value = 0;
    for (size_t k = 0; ok && k < digits; ++k)
        value = value * 10 + static_cast<uint64_t>(text[k] - '0');
    ok = ok && value <= UINT32_MAX;
    text += digits;
    return static_cast<uint32_t>(value);
}

const strDsymDevice* DeviceOfNumber(const void* base, uint32_t number) {
    const strDsymDevice* devices = Part<strDsymDevice>(base, DSYM_PART_DEVICE);
    for (uint32_t k = 0; k < Count(base, DSYM_PART_DEVICE); ++k)
        if (devices[k].ulNumber == number) return &devices[k];
    return nullptr;
}

const strDsymDevType* DevTypeOf(const void* base, const strDsymDevice& device) {
    if (device.ulDevType == 0 || device.ulDevType > Count(base, DSYM_PART_DEVTYPE)) return nullptr;
    return Part<strDsymDevType>(base, DSYM_PART_DEVTYPE) + (device.ulDevType - 1);
}

// A device whose type names its channel groups: its direct addresses give
// the number of the channel description.
bool HasGroups(const void* base, const strDsymDevType& type) {
    return type.ulText3 != 0 && *Text(base, type.ulText3) != '\0';
}

// The channel description of the device's group k (NULL beyond them).
const strDsymChanDesc* DescOfGroup(const void* base, const strDsymDevType& type, uint32_t k) {
    if (k >= type.ulDescs) return nullptr;
    return Part<strDsymChanDesc>(base, DSYM_PART_CHANDESC) + type.ulFirstDesc + k;
}

const strDsymGroup* Group(const void* base, const strDsymDevice& device, uint32_t k) {
    return Part<strDsymGroup>(base, DSYM_PART_GROUP) + device.ulFirstGroup + k;
}

char DirectionLetter(uint8_t dir) { return dir == 'O' ? 'Q' : static_cast<char>(dir); }

// Bytes of one channel of a group.
uint32_t ChannelSize(const void* base, const strDsymChanDesc& desc, const strDsymGroup& group) {
    const strDsymType* type = TypeAt(base, desc.ulType);
    const uint8_t code = type ? type->ucCode : 0;
    return code == kStringCode ? group.ulStrLen + 3 : InfoOfCode(code).size;
}

// "%", "PHY%", direction, size, device, [description "."], channel and an
// element path: the address, or 0 with the error number set.
uint32_t DirectAddress(const void* base, const char* path, const strDsymType** typeOut,
                       uint8_t* strLenOut) {
    ++path;
    const bool physical = std::strncmp(path, "PHY%", 4) == 0;
    if (physical) path += 4;
    char dir = path[0];
    const char size = dir ? path[1] : '\0';
    if (dir == 'O') dir = 'Q';
    if ((dir != 'I' && dir != 'Q') || size == '\0') return dsysFctErrnoSet(DSYM_ERR_BAD_DIRECT), 0;
    path += 2;
    bool ok = false;
    const uint32_t deviceNumber = ReadNumber(path, ok);
    if (!ok || *path != '.') return dsysFctErrnoSet(DSYM_ERR_BAD_DIRECT), 0;
    ++path;
    uint32_t first = ReadNumber(path, ok);
    if (!ok) return dsysFctErrnoSet(DSYM_ERR_BAD_DIRECT), 0;
    const strDsymDevice* device = DeviceOfNumber(base, deviceNumber);
    const strDsymDevType* type = device ? DevTypeOf(base, *device) : nullptr;
    if (!type) return dsysFctErrnoSet(DSYM_ERR_NO_DEVICE), 0;
    uint32_t channel = first;
    const strDsymChanDesc* desc = nullptr;
    const strDsymGroup* group = nullptr;
    const auto fits = [&](const strDsymChanDesc& d) {
        const strDsymType* t = TypeAt(base, d.ulType);
        return DirectionLetter(d.ucDir) == dir && t && InfoOfCode(t->ucCode).letter == size;
    };
    if (HasGroups(base, *type)) {
        if (*path != '.') return dsysFctErrnoSet(DSYM_ERR_BAD_DIRECT), 0;
        ++path;
        channel = ReadNumber(path, ok);
        if (!ok) return dsysFctErrnoSet(DSYM_ERR_BAD_DIRECT), 0;
        for (uint32_t k = 0; k < device->ulGroups && !desc; ++k) {
            const strDsymChanDesc* d = DescOfGroup(base, *type, k);
            if (d && d->ulNumber == first) desc = d, group = Group(base, *device, k);
        }
        if (desc && !fits(*desc)) desc = nullptr;
    } else {
        for (uint32_t k = 0; k < device->ulGroups && !desc; ++k) {
            const strDsymChanDesc* d = DescOfGroup(base, *type, k);
            if (d && fits(*d)) desc = d, group = Group(base, *device, k);
        }
    }
    if (!desc || channel >= group->ulChannels) return dsysFctErrnoSet(DSYM_ERR_NO_DEVICE), 0;
    Element e;
    e.offset = uint64_t{channel} * ChannelSize(base, *desc, *group);
    e.type = TypeAt(base, desc->ulType);
    e.strLen = static_cast<uint8_t>(group->ulStrLen);
    if (const uint32_t error = FollowSteps(base, path, e)) return dsysFctErrnoSet(error), 0;
    if (typeOut) *typeOut = e.type;
    if (strLenOut) *strLenOut = e.strLen;
    return static_cast<uint32_t>((physical ? group->ulPhys : group->ulVA) + e.offset);
}

// "[i,j]" of the element at a linear place of an array (last index fastest).
std::string IndexText(const void* base, const strDsymType& array, uint64_t linear) {
    const strDsymBounds* b = Part<strDsymBounds>(base, DSYM_PART_BOUNDS) + array.ulFirst;
    std::string indexes;
    for (uint32_t d = array.ucDims; d-- > 0;) {
        const int64_t low = static_cast<int32_t>(b[d].ulLow);
        const uint64_t extent = static_cast<uint64_t>(static_cast<int32_t>(b[d].ulHigh) - low + 1);
        indexes.insert(
            0, std::string(d ? "," : "").append(std::to_string(low + static_cast<int64_t>(linear % extent))));
        linear /= extent;
    }
    return "[" + indexes + "]";
}

// Appends the steps that lead to offset inside a value of type; stops at a
// simple type or where no element holds the offset.
uint32_t AppendSteps(const void* base, uint32_t offset, Element& e, std::string& path) {
    for (int depth = 0; e.type; ++depth) {
        if (depth > kMaxDepth) return DSYM_ERR_TOO_DEEP;
        if (e.type->ucKind == DSYM_KIND_ARRAY) {
            const strDsymType* element = TypeAt(base, e.type->ulElemType);
            const uint64_t count = Elements(base, *e.type);
            const uint64_t stride = Stride(base, *e.type);
            if (!element || stride == 0 || offset / stride >= count) return 0;
            const uint64_t linear = offset / stride;
            offset -= static_cast<uint32_t>(linear * stride);
            path += IndexText(base, *e.type, linear);
            e.strLen = ElementStringLength(*element, stride, e.strLen);
            e.type = element;
        } else if (e.type->ucKind == DSYM_KIND_STRUCT) {
            const strDsymField* field = nullptr;
            for (uint32_t k = 0; k < e.type->ulFields; ++k) {
                const strDsymField& f = Fields(base, *e.type)[k];
                const strDsymType* t = TypeAt(base, f.ulType);
                if (f.ulOffset <= offset && offset - f.ulOffset < (t ? t->ulSize : 1)) field = &f;
            }
            if (!field) return 0;
            path += ".";
            path += Text(base, field->ulName);
            offset -= field->ulOffset;
            e.type = TypeAt(base, field->ulType);
            e.strLen = field->ucStrLen;
        } else {
            return 0;
        }
    }
    return 0;
}

// The name of an address in a device's channel groups ("%IX1.2",
// "%QW2.3.0"), physical addresses too; empty when none holds it.
std::string DeviceName(const void* base, uint32_t va, bool physical) {
    const strDsymDevice* devices = Part<strDsymDevice>(base, DSYM_PART_DEVICE);
    for (uint32_t n = 0; n < Count(base, DSYM_PART_DEVICE); ++n) {
        const strDsymDevType* type = DevTypeOf(base, devices[n]);
        if (!type) continue;
        for (uint32_t k = 0; k < devices[n].ulGroups; ++k) {
            const strDsymChanDesc* desc = DescOfGroup(base, *type, k);
            const strDsymGroup& group = *Group(base, devices[n], k);
            if (!desc) continue;
            const uint64_t first = physical ? group.ulPhys : group.ulVA;
            const uint32_t size = ChannelSize(base, *desc, group);
            if (size == 0 || va < first || va - first >= uint64_t{size} * group.ulChannels)
                continue;
            const strDsymType* t = TypeAt(base, desc->ulType);
            std::string name = physical ? "%PHY%" : "%";
            name += DirectionLetter(desc->ucDir);
            name += InfoOfCode(t ? t->ucCode : 0).letter;
            name += std::to_string(devices[n].ulNumber) + ".";
            if (HasGroups(base, *type)) name += std::to_string(desc->ulNumber) + ".";
            return name + std::to_string((va - first) / size);
        }
    }
    return {};
}

// Walks the simple elements below path; 0, or the error that stopped it.
uint32_t Walk(const void* base, const strDsymType* type, uint8_t strLen, std::string& path,
              int depth, dsymEnumCallback callback, void* user, strDsymEnumState& state) {
    if (depth > kMaxDepth) return DSYM_ERR_TOO_DEEP;
    if (!type) return DSYM_ERR_TYPE_NOT_FOUND;
    const size_t length = path.size();
    if (type->ucKind == DSYM_KIND_ARRAY) {
        const strDsymType* element = TypeAt(base, type->ulElemType);
        // The elements lie within the array's bytes, whatever its bounds say.
        const uint64_t stride = Stride(base, *type);
        const uint64_t inside = element && stride ? type->ulSize / stride : 0;
        const uint64_t count = std::min(Elements(base, *type), inside);
        const uint8_t elementLength =
            element ? ElementStringLength(*element, stride, strLen) : strLen;
        for (uint64_t linear = 0; linear < count; ++linear) {
            path.resize(length);
            path += IndexText(base, *type, linear);
            if (const uint32_t e =
                    Walk(base, element, elementLength, path, depth + 1, callback, user, state))
                return e;
        }
    } else if (type->ucKind == DSYM_KIND_STRUCT) {
        for (uint32_t k = 0; k < type->ulFields; ++k) {
            const strDsymField& f = Fields(base, *type)[k];
            path.resize(length);
            path += ".";
            path += Text(base, f.ulName);
            if (const uint32_t e = Walk(base, TypeAt(base, f.ulType), f.ucStrLen, path, depth + 1,
                                        callback, user, state))
                return e;
        }
    } else {
        if (path.size() >= state.ulNameSize) return DSYM_ERR_TOO_DEEP;
        std::memcpy(state.pszName, path.c_str(), path.size() + 1);
        state.ulPathLen = static_cast<uint32_t>(path.size());
        state.pType = type;
        state.ucStrLen = strLen;
        if (callback(user, state.pszName, &state) != 1) return DSYM_ERR_NO_MORE;
    }
    path.resize(length);
    return 0;
}

}  // namespace dsym_path

using namespace dsym;
using namespace dsym_path;

extern "C" {

uint32_t dsymSeaInfoFromName(const void* table, const char* path, const strDsymVar** var,
                             const strDsymType** type, uint8_t* strLen) {
    if (var) *var = nullptr;
    if (!Usable(table)) return 0;
    if (!path) return dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND), 0;
    if (*path == '%') return DirectAddress(table, path, type, strLen);
    const strDsymVar* v = dsymSeaVarFromName(table, path, nullptr, nullptr);
    if (!v) return 0;
    Element e;
    e.type = TypeAt(table, v->ulType);
    e.strLen = v->ucStrLen;
    if (const uint32_t error = FollowSteps(table, path + std::strcspn(path, "@.[ \t"), e))
        return dsysFctErrnoSet(error), 0;
    if (var) *var = v;
    if (type) *type = e.type;
    if (strLen) *strLen = e.strLen;
    return static_cast<uint32_t>(v->ulVA + e.offset);
}

uint32_t dsymSeaInfoFromVA(const void* table, uint32_t va, char* name, uint32_t nameSize,
                           const strDsymVar** var, const strDsymType** type, uint8_t* strLen) {
    if (var) *var = nullptr;
    if (!Usable(table)) return 0;
    std::string path;
    const strDsymVar* v = dsymSeaVarFromVA(table, va);
    if (v) {
        Element e;
        e.type = TypeAt(table, v->ulType);
        e.strLen = v->ucStrLen;
        path = Text(table, v->ulName);
        if (const uint32_t error = AppendSteps(table, va - v->ulVA, e, path))
            return dsysFctErrnoSet(error), 0;
        if (const char* pou = PouName(table, *v)) path += std::string("@") + pou;
        if (var) *var = v;
        if (type) *type = e.type;
        if (strLen) *strLen = e.strLen;
    } else {
        path = DeviceName(table, va, false);
        if (path.empty()) path = DeviceName(table, va, true);
        if (path.empty()) return dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND), 0;
    }
    if (name && path.size() < nameSize) std::memcpy(name, path.c_str(), path.size() + 1);
    return static_cast<uint32_t>(path.size());
}

uint32_t dsymSeaInfoFromUA(const void* table, uint16_t ua, const strDsymVar** var,
                           const strDsymType** type) {
    const strDsymVar* v = dsymSeaVarFromUA(table, ua);
    if (var) *var = v;
    if (!v) return 0;
    if (type) *type = TypeAt(table, v->ulType);
    return v->ulVA;
}

int16_t dsymSeaVarEnumerate(const void* table, dsymEnumCallback callback, void* user,
                            strDsymEnumState* state) {
    if (!Usable(table)) return -1;
    if (!state || !state->pszName || !callback || !state->pVar || !IsVar(table, state->pVar)) {
        dsysFctErrnoSet(DSYM_ERR_VAR_NOT_FOUND);
        return -1;
    }
    std::string path = Text(table, state->pVar->ulName);
    if (const uint32_t error = Walk(table, TypeAt(table, state->pVar->ulType),
                                    state->pVar->ucStrLen, path, 0, callback, user, *state)) {
        dsysFctErrnoSet(error);
        return -1;
    }
    return 0;
}

}  // extern "C"
