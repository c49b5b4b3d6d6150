#pragma once
// Variables as the HMI clients name them, and their values on the wire and
// as the texts the variable reader writes.
#include <cstdint>
#include <string>

#include "hmi/server/Qordts_Frame.h"

namespace qordts {

// Value types of the wire.
enum ValueType : uint8_t {
    kBool = 1, kSint = 2, kInt = 3, kDint = 4, kLint = 5, kUsint = 6, kUint = 7, kUdint = 8,
    kUlint = 9, kReal = 10, kLreal = 11, kTime = 12, kDate = 13, kString = 16, kByte = 17,
    kWord = 18, kDword = 19, kLword = 20,
};

enum DescriptorKind : uint8_t { kKindPlain = 1, kKindBit = 3 };

struct ResourceKey {
    uint32_t number = 0;
    uint32_t qualifier = 0;
};

struct Descriptor {
    uint8_t kind = kKindPlain;
    uint32_t address = 0;
    uint8_t type = 0;
    uint8_t targetType = 0;
    uint8_t bit = 0;
};

// A value as received: numbers in their bit pattern, STRING as text.
struct Value {
    uint64_t bits = 0;
    std::string text;
};

// Bytes a value of the type takes on the wire (0: not supported; STRING is
// a string field and gives 1 here).
unsigned ValueWidth(uint8_t type);

// Resource number and qualifier (8 bytes).
bool ReadResourceKey(FrameReader& in, ResourceKey& key);
bool ReadDescriptor(FrameReader& in, Descriptor& d);
void WriteDescriptor(FrameWriter& out, const Descriptor& d);
bool ReadValue(FrameReader& in, const Descriptor& d, Value& v);
void WriteValue(FrameWriter& out, const Descriptor& d, const Value& v);

// The text handed to the variable reader to write the value: BOOL and bits
// "1"/"0", integers in decimal with their sign or as unsigned, REAL and
// LREAL with every digit that tells their value ("%.9g", "%.17g"), STRING
// as it is. False for a type that has no text.
bool ValueToText(const Descriptor& d, const Value& v, std::string& text);

}  // namespace qordts
