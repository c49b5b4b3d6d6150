#pragma once
// Records that the symbols-file reader hands out. The reader owns every
// record; they stay valid until the reader is destroyed and callers never
// free them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Type record: the common head of the three kinds.
struct SYM_STypeInfo {
    virtual ~SYM_STypeInfo() = default;
    int32_t kind = 0;      // 0 simple, 1 array, 2 structure
    int32_t typeCode = 0;
    std::string name;
    int32_t size = 0;
};

struct SYM_SSimpleTypeInfo : SYM_STypeInfo {};

struct SYM_SArrayTypeInfo : SYM_STypeInfo {
    int32_t elementCount = 0;
    std::string elementTypeName;  // empty when the element type is not known
    int32_t dimensionCount = 0;
    std::vector<int32_t> lowBounds;   // one per dimension
    std::vector<int32_t> highBounds;  // one per dimension
};

struct SYM_SStructMemberInfo {
    std::string name;
    std::string typeName;
    int32_t length = 0;
};

struct SYM_SStructTypeInfo : SYM_STypeInfo {
    int32_t memberCount = 0;  // members actually read
    std::vector<SYM_SStructMemberInfo> members;
};

// Variable record; the same layout serves array elements and structure
// members.
struct SYM_SVarInfo {
    std::string name;
    uint32_t address = 0;  // the VA
    int32_t typeCode = 0;
    std::string typeName;
    int32_t composite = 0;  // 2 structure, 1 array, 0 otherwise
    char attr1 = '\0';
    char direction = '\0';
    char attr2 = '\0';
    int32_t length = 0;
    int32_t alphaOrder = 0;
    uint32_t userAddress = 0;
    int32_t userAddressOrder = 0;
    char attr3 = '\0';
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    // Element or member records, filled when the record is expanded.
    std::vector<std::unique_ptr<SYM_SVarInfo>> elements;
};

// One I/O channel of a channel group.
struct SYM_SChannel {
    uint32_t address = 0;
    int32_t index = 0;  // within the group, from 0
    int output = 0;
    std::string name;   // the "_IO_" name
};

struct SYM_SChannelGroup {
    std::string packageName;
    std::string driverName;
    std::string descriptionName;  // empty when the description is missing
    int output = 0;
    int complex = 0;              // the device has a level-2 count
    int32_t typeCode = -1;        // -1 when the description has no type
    std::string typeName;
    int32_t level1Position = 0;
    int32_t level2Position = -1;  // of the description; -1 when none
    uint32_t valueA = 0;          // address of the first channel
    uint32_t valueB = 0;
    int32_t channelCount = 0;
    int32_t valueD = -1;          // channel length
    std::vector<SYM_SChannel> channels;
};

struct SYM_SDeviceInfo {
    std::string packageName;
    std::string driverName;
    std::string complexName;
    int32_t level1Position = 0;
    int32_t level2Count = 0;  // 0 for a simple device
    std::vector<SYM_SChannelGroup> groups;
};

// Letter of a type code in an I/O channel name ('U' for an unknown code).
char SYM_TypeLetter(int32_t typeCode);

// "_IO_" name of a channel: direction letter, type letter, level-1
// position, the level-2 position when there is one (not -1), and the index.
std::string SYM_ChannelName(bool output, int32_t typeCode, int32_t level1Position,
                            int32_t level2Position, int32_t index);
