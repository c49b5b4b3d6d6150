// Wire values and write texts of the HMI data server.
#include "hmi/server/Qordts_Values.h"

#include <cstdio>
#include <cstring>

namespace qordts {

unsigned ValueWidth(uint8_t type) {
    switch (type) {
        case kBool: case kSint: case kUsint: case kByte: return 1;
        case kInt: case kUint: case kWord: return 2;
        case kDint: case kUdint: case kTime: case kDate: case kDword: case kReal: return 4;
        case kLint: case kUlint: case kLreal: case kLword: return 8;
        case kString: return 1;
        default: return 0;
    }
}

bool ReadResourceKey(FrameReader& in, ResourceKey& key) {
    key.number = in.U32();
    key.qualifier = in.U32();
    return in.Ok();
}

bool ReadDescriptor(FrameReader& in, Descriptor& d) {
    d.kind = in.U8();
    if (d.kind != kKindPlain && d.kind != kKindBit) return false;
    d.address = in.U32();
    d.type = in.U8();
    d.targetType = in.U8();
    d.bit = d.kind == kKindBit ? in.U8() : 0;
    return in.Ok();
}

void WriteDescriptor(FrameWriter& out, const Descriptor& d) {
    out.U8(d.kind).U32(d.address).U8(d.type).U8(d.targetType);
    if (d.kind == kKindBit) out.U8(d.bit);
}

bool ReadValue(FrameReader& in, const Descriptor& d, Value& v) {
    v = Value{};
    if (d.kind == kKindBit) {
        v.bits = in.U8() != 0 ? 1 : 0;
        return in.Ok();
    }
    if (d.type == kString) {
        const bool fits = in.String(255, v.text);
        return fits && in.Ok();
    }
    switch (ValueWidth(d.type)) {
        case 1: v.bits = in.U8(); break;
        case 2: v.bits = in.U16(); break;
        case 4: v.bits = in.U32(); break;
        case 8: v.bits = in.U64(); break;
        default: return false;
    }
    return in.Ok();
}

void WriteValue(FrameWriter& out, const Descriptor& d, const Value& v) {
    if (d.kind == kKindBit) {
        out.U8(v.bits != 0 ? 1 : 0);
        return;
    }
    if (d.type == kString) {
        out.String(v.text);
        return;
    }
    switch (ValueWidth(d.type)) {
        case 1: out.U8(static_cast<uint8_t>(v.bits)); break;
        case 2: out.U16(static_cast<uint16_t>(v.bits)); break;
        case 4: out.U32(static_cast<uint32_t>(v.bits)); break;
        case 8: out.U64(v.bits); break;
        default: break;
    }
}

bool ValueToText(const Descriptor& d, const Value& v, std::string& text) {
    char buffer[64];
    if (d.kind == kKindBit || d.type == kBool) {
        text = v.bits != 0 ? "1" : "0";
        return true;
    }
    switch (d.type) {
        case kSint: std::snprintf(buffer, sizeof buffer, "%d", int(int8_t(v.bits))); break;
        case kInt: std::snprintf(buffer, sizeof buffer, "%d", int(int16_t(v.bits))); break;
        case kDint: std::snprintf(buffer, sizeof buffer, "%ld", long(int32_t(v.bits))); break;
        case kLint: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v.bits)); break;
        case kUsint: case kByte: std::snprintf(buffer, sizeof buffer, "%u", unsigned(uint8_t(v.bits))); break;
        case kUint: case kWord: std::snprintf(buffer, sizeof buffer, "%u", unsigned(uint16_t(v.bits))); break;
        case kUdint: case kDword: case kTime: case kDate:
            std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(uint32_t(v.bits)));
            break;
        case kUlint: case kLword:
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v.bits));
            break;
        case kReal: {
            const uint32_t raw = static_cast<uint32_t>(v.bits);
            float f;
            std::memcpy(&f, &raw, sizeof f);
            std::snprintf(buffer, sizeof buffer, "%.9g", double(f));
            break;
        }
        case kLreal: {
            double f;
            std::memcpy(&f, &v.bits, sizeof f);
            std::snprintf(buffer, sizeof buffer, "%.17g", f);
            break;
        }
        case kString: text = v.text; return true;
        default: return false;
    }
    text = buffer;
    return true;
}

}  // namespace qordts
