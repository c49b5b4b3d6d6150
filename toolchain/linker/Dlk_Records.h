#pragma once
// Link records: what the linker of a resource keeps of each linked
// variable, memory block end, I/O block, POU number, block type and block
// instance, retained range and changed I/O element.
//
// Takes: values set by the linker's steps. Leaves: records owned by the list
// or map of the link data that holds them; a record's destructor frees only
// its own texts and owned children.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0smb;

// Link type codes of a variable.
enum : int16_t {
    DLK_TYPE_NONE = -1,
    DLK_TYPE_BOOL = 1,
    DLK_TYPE_DINT = 2,
    DLK_TYPE_REAL = 3,
    DLK_TYPE_TIME = 4,
    DLK_TYPE_STRING = 5,
    DLK_TYPE_STEP = 6,
    DLK_TYPE_TRANS = 7,
    DLK_TYPE_ARRAY = 8,
    DLK_TYPE_STRUCTURE = 9,
    DLK_TYPE_INSTANCE = 10,
    DLK_TYPE_SINT = 11,
    DLK_TYPE_TYPVA = 12,
    DLK_TYPE_NIL = 13,
    DLK_TYPE_USINT = 14,
    DLK_TYPE_INT = 15,
    DLK_TYPE_UINT = 16,
    DLK_TYPE_UDINT = 17,
    DLK_TYPE_LINT = 18,
    DLK_TYPE_ULINT = 19,
    DLK_TYPE_DATE = 20,
    DLK_TYPE_LREAL = 21,
};

// Scopes and directions of a link variable.
enum : int16_t {
    DLK_SCOPE_GLOBAL = 1,
    DLK_SCOPE_LOCAL = 2,
    DLK_SCOPE_TEMPORARY = 3,
    DLK_DIR_INPUT = 1,
    DLK_DIR_OUTPUT = 2,
    DLK_DIR_INTERNAL = 3,
};

class Dlk_CVariable {
public:
    virtual ~Dlk_CVariable() = default;
    // The four I/O values; a plain variable has none.
    virtual void SetIoValue(int, int32_t) {}
    virtual int32_t GetIoValue(int) const { return 0; }

    // Bytes placed for the variable: its element size when it is grouped.
    uint32_t PlacementSize() const { return m_lGroupNumber == -1 ? m_ulSize : m_ulElementSize; }
    // The type code that decides the alignment.
    int16_t AlignmentCode() const { return m_lGroupNumber == -1 ? m_sTypeCode : m_sElementTypeCode; }
    // Name, followed by "@" and the owner when the variable is not global.
    std::string QualifiedName() const {
        return m_sScope == DLK_SCOPE_GLOBAL ? m_strName : m_strName + "@" + m_strOwner;
    }

    char m_cBindingLetter = 'X';
    int32_t m_lBlockNumber = 0;
    int32_t m_lBlockNumberSet = 0;
    int32_t m_lSpare = 0;
    std::string m_strOwner;
    std::string m_strTypeName;
    std::string m_strName;
    std::string m_strAlias;
    std::string m_strValue;
    int16_t m_sTypeCode = DLK_TYPE_NONE;
    int16_t m_sElementTypeCode = DLK_TYPE_NONE;
    int16_t m_sScope = -1;
    int16_t m_sDirection = -1;
    int32_t m_lAccess = 1;
    int32_t m_lRetain = 0;
    int32_t m_lConstant = 0;
    int32_t m_lHasInitialValue = 0;
    char m_cKindLetter = 'X';
    int32_t m_lParameter = 0;
    int32_t m_lTemporary = 0;
    int32_t m_lMemoryOutput = 0;
    int32_t m_lSymbolNumber = 0;
    uint32_t m_ulAddress = 0;
    uint32_t m_ulSize = 0;
    uint32_t m_ulElementSize = 0;
    int32_t m_lTypeNumber = -1;
    int32_t m_lGroupNumber = -1;
    int32_t m_lUserAddress = 0;
    const cls_gclb0smb* m_pTypeSymbol = nullptr;
    int32_t m_lArrayOfInstances = 0;
    // A system variable without a fixed address: the target's symbols file
    // lists it, without a user address, when the build asks for the system
    // variables ("SysVar").
    int32_t m_lTarget = 0;
};

// A variable of the I/O configuration: three I/O values and an I/O flag.
class Dlk_CIoVariable : public Dlk_CVariable {
public:
    static constexpr int kValues = 4;
    void SetIoValue(int index, int32_t value) override {
        if (index >= 0 && index < kValues) m_values[index] = value;
    }
    int32_t GetIoValue(int index) const override { return index >= 0 && index < kValues ? m_values[index] : 0; }

private:
    int32_t m_values[kValues] = {0, 0, 0, 0};
};

// Where the data of a memory block ends.
struct Dlk_CBlockEnd {
    int32_t m_lNumber = 0;   // blocks in use when the record was made
    uint32_t m_ulValue = 0;  // offset where the block was left; the end address for the last
};

// A group of I/O variables placed together.
struct Dlk_CIoBlock {
    int32_t m_lBlockNumber = 0;
    int32_t m_lMembers = 0;
    int16_t m_sElementTypeCode = 0;
};

struct Dlk_CPouNumber {
    std::string m_strName;
    int32_t m_lNumber = 0;
};

class Dlk_CInstance {
public:
    // Keeps the earlier text when `text` is empty.
    void SetOwnerText(const std::string& text) {
        if (!text.empty()) m_strOwner = text;
    }
    // This instance's absolute offset; every child, recursively, at this
    // offset plus its relative offset.
    void SetOffset(int32_t offset) {
        m_lOffset = offset;
        for (auto& child : m_children) child->SetOffset(offset + child->m_lRelative);
    }
    int32_t m_lOffset = 0;
    std::string m_strName;
    std::string m_strOwner;
    int32_t m_lRelative = 0;
    std::vector<std::unique_ptr<Dlk_CInstance>> m_children;
};

class Dlk_CBlockType {
public:
    int32_t m_lNumber = 0;
    int32_t m_lSecondNumber = 0;
    int32_t m_lThird = -1;
    std::vector<std::unique_ptr<Dlk_CInstance>> m_instances;
    std::string m_strName;
    int16_t m_sKind = 0;
    int32_t m_lFlag = 0;
    int32_t m_lSecondFlag = 0;
    int32_t m_lFurther1 = 0;
    int32_t m_lFurther2 = 0;
};

struct Dlk_CFunctionEntry {
    int32_t m_lValue = 0;
};

struct Dlk_CAddressRange {
    int32_t m_lAddress = 0;
    int32_t m_lSize = 0;
};

// A changed I/O element of an on-line change.
class Dlk_CIoChange {
public:
    enum : int32_t {
        WIRED = 1,
        CHANNEL_STATIC = 2,
        CHANNEL_OEM = 4,
        SIMPLE_DEVICE_OEM = 8,
        COMPLEX_DEVICE_OEM = 16,
    };
    void AddChange(int32_t bits) { m_lBits |= bits; }
    // The listing title of the changed parameters of one bit; any other
    // value leaves `title` unchanged.
    static void ListTitle(int32_t bit, std::string& title);

    int32_t m_lBits = 0;
    int32_t m_lIndex = 0;
};
