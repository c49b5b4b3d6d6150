#pragma once
// The objects that the symbols-file reader builds from the file: types,
// variables, POU entries, device types and devices.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/symbols/SymbolRecords.h"

class SYM_CType;

// The reader's type table, keyed by the 16-bit type number, together with
// the number of element records that expansion may still create. The limit
// keeps a malformed file (huge bounds, deep nesting) from exhausting memory.
struct SYM_CTypeTable {
    static constexpr size_t kMaxElementRecords = size_t(1) << 20;
    static constexpr int kMaxExpandDepth = 32;

    std::map<uint16_t, std::unique_ptr<SYM_CType>> types;
    size_t elementBudget = kMaxElementRecords;

    static uint16_t Key(int32_t number) { return static_cast<uint16_t>(number); }
    SYM_CType* Find(int32_t number) const;
};

// Composite kind of a record of the given type: 2 structure, 1 array, else 0.
int32_t SYM_CompositeKind(const SYM_CType* type);

class SYM_CType {
public:
    SYM_CType(int32_t number, SYM_CTypeTable* table) : m_number(number), m_table(table) {}
    virtual ~SYM_CType() = default;
    SYM_CType(const SYM_CType&) = delete;
    SYM_CType& operator=(const SYM_CType&) = delete;

    // Reads the rest of the type line (after name and kind).
    virtual void Parse(const std::string& rest) {}
    // Takes a member line; only structures keep members.
    virtual void AddField(const std::string& name, int32_t typeNumber, int32_t offset,
                          int32_t length) {}
    virtual bool IsSimple() const { return false; }
    virtual bool IsArray() const { return false; }
    virtual bool IsStructure() const { return false; }
    // Adds the element records of a variable (or element) of this type.
    virtual void Expand(SYM_SVarInfo& record, int depth = 0) const {}
    // The type's record, rewritten on each call; none for a bare type.
    virtual const SYM_STypeInfo* GetResult() { return nullptr; }

    int32_t Number() const { return m_number; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t Size() const { return m_size; }
    int32_t TypeCode() const { return m_typeCode; }

protected:
    void ParseSizeAndCode(std::string& rest);
    void FillHead(SYM_STypeInfo& info, int32_t kind) const;
    // Takes one record from the expansion budget; false when it is spent.
    bool TakeBudget() const;

    int32_t m_number;
    std::string m_name = "?type?";
    SYM_CTypeTable* m_table;
    int32_t m_size = 0;
    int32_t m_typeCode = 0;
};

class SYM_CSimpleType : public SYM_CType {
public:
    using SYM_CType::SYM_CType;
    void Parse(const std::string& rest) override;
    bool IsSimple() const override { return true; }
    const SYM_STypeInfo* GetResult() override;

private:
    SYM_SSimpleTypeInfo m_info;
};

class SYM_CArrayType : public SYM_CType {
public:
    static constexpr int32_t kMaxDimensions = 64;
    using SYM_CType::SYM_CType;
    void Parse(const std::string& rest) override;
    bool IsArray() const override { return true; }
    void Expand(SYM_SVarInfo& record, int depth = 0) const override;
    const SYM_STypeInfo* GetResult() override;

    int32_t ElementCount() const { return m_elementCount; }
    const SYM_CType* ElementType() const { return m_elementType; }
    int32_t DimensionCount() const { return m_dimensionCount; }
    // Size divided by the element count, 0 when the count is 0.
    int32_t ElementSize() const;

private:
    void ExpandDimension(SYM_SVarInfo& record, const std::string& prefix, int32_t dim,
                         uint32_t& k, int depth) const;

    int32_t m_elementCount = 0;
    const SYM_CType* m_elementType = nullptr;
    int32_t m_dimensionCount = 0;
    std::vector<int32_t> m_low;
    std::vector<int32_t> m_high;
    SYM_SArrayTypeInfo m_info;
};

class SYM_CStructType : public SYM_CType {
public:
    struct Member {
        std::string name;
        const SYM_CType* type;
        int32_t offset;
        int32_t length;
    };
    using SYM_CType::SYM_CType;
    void Parse(const std::string& rest) override;
    void AddField(const std::string& name, int32_t typeNumber, int32_t offset,
                  int32_t length) override;
    bool IsStructure() const override { return true; }
    void Expand(SYM_SVarInfo& record, int depth = 0) const override;
    const SYM_STypeInfo* GetResult() override;

    int32_t MemberCount() const { return m_memberCount; }
    const std::vector<Member>& Members() const { return m_members; }

private:
    int32_t m_memberCount = 0;
    std::vector<Member> m_members;
    SYM_SStructTypeInfo m_info;
};

// POU entry of the [POU] section.
struct SYM_SPouEntry {
    int32_t number = 0;
    std::string name;
    char kind = '\0';
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

class SYM_CVariable {
public:
    std::string name = "?var?";
    const SYM_CType* type = nullptr;
    uint32_t va = 0;
    int32_t alphaOrder = 0;
    uint32_t userAddress = 0;
    int32_t userAddressOrder = 0;
    char direction = '\0';
    char attr1 = '\0';
    char attr2 = '\0';
    char attr3 = '\0';
    int32_t length = 0;
    int32_t values[3] = {0, 0, 0};

    // The variable's record, built on first use; with `expand`, a record of
    // an array or structure gets its element records (once).
    SYM_SVarInfo* GetRecord(bool expand);

private:
    std::unique_ptr<SYM_SVarInfo> m_record;
};

// Channel description of a device type.
struct SYM_SChannelDesc {
    int32_t number = 0;
    std::string name;
    const SYM_CType* type = nullptr;
    int output = 0;
    int32_t level2Position = -1;
};

class SYM_CDeviceType {
public:
    std::string packageName = "?Pack?";
    std::string driverName = "?Drv?";
    std::string complexName = "?Cmpx?";
    int32_t level2Count = -1;  // -1 for a simple device type
    std::vector<SYM_SChannelDesc> descriptions;

    // One slot per level-2 device, one for a simple device type.
    size_t Slots() const { return level2Count < 0 ? 1 : static_cast<size_t>(level2Count); }
    const SYM_SChannelDesc* FindDescription(int32_t number) const;
};

// A channel group line of a device.
struct SYM_SGroupLine {
    int32_t number = 0;  // the channel description it uses
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    int32_t channelCount = 0;
    int32_t valueD = -1;
};

class SYM_CSymbolFile;

class SYM_CDevice {
public:
    int32_t level1Position = 0;
    const SYM_CDeviceType* type = nullptr;
    int32_t level2Count = -1;  // -1 for a simple device
    std::vector<SYM_SGroupLine> groups;
    SYM_CSymbolFile* reader = nullptr;

    size_t Slots() const { return level2Count < 0 ? 1 : static_cast<size_t>(level2Count); }
    // The device's record, built on first use.
    SYM_SDeviceInfo* GetRecord();

private:
    std::unique_ptr<SYM_SDeviceInfo> m_record;
};
