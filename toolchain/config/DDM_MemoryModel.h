#pragma once
// The target memory model (DDM_CMemoryModel): sizes of the storage classes
// in target units and bytes, their alignments, the address width and highest
// address, the memory blocks and the byte order of one target.
//
// Takes: the target definition, field by field (the build controller sets a
// model up at the start of each resource build). Leaves: every size,
// alignment and offset the generators, readers and the linker compute with;
// the model never writes a file. Needs before: nothing.
#include <cstdint>

// Storage classes the model manages.
enum : int32_t {
    DDM_CLASS_SHORT = 2,     // INT, UINT
    DDM_CLASS_LONG = 3,      // DINT, UDINT, REAL, TIME, DATE, instance references
    DDM_CLASS_BYTE = 4,      // BOOL, SINT, USINT, STRING characters
    DDM_CLASS_ADDRESS = 7,   // variable addresses (__TYPVA)
    DDM_CLASS_POINTER = 8,   // pointers (type code 0x400)
    DDM_CLASS_LONGLONG = 9,  // LINT, ULINT, LREAL
};

class DDM_CMemoryModel {
public:
    DDM_CMemoryModel() = default;
    virtual ~DDM_CMemoryModel() = default;

    int32_t m_lMaxBlockSize = 65535;
    int32_t m_lAddressSize = 16;
    int32_t m_lMaxAlign = 4;
    int32_t m_lSizeShort = 2;
    int32_t m_lSizeLong = 4;
    int32_t m_lSizeLongLong = 8;
    int32_t m_lSizeByte = 1;
    int32_t m_lSizeAddress = 2;
    int32_t m_lSizePointer = 4;
    int32_t m_lFirstVa = 1024;
    int8_t m_cUnitFactor = 1;
    int32_t m_lByteOrder = 0;
    int32_t m_lStartBlock = 0;
    int32_t m_lSM = 0;
    int32_t m_lOnLineMemoryVariable = 0;
    int32_t m_lStrictAlign = 0;
    // Not 0: the entries of the image's list tables are aligned on the
    // maximum alignment.
    int32_t m_lAlignEntries = 0;

    int32_t GetAddressSize() const { return m_lAddressSize; }
    int32_t GetMaxAlign() const { return m_lMaxAlign; }
    int32_t GetByteOrder() const { return m_lByteOrder; }
    int32_t GetFirstVa() const { return m_lFirstVa; }
    int32_t GetOnLineMemoryVariable() const { return m_lOnLineMemoryVariable; }
    int32_t GetStrictAlign() const { return m_lStrictAlign; }
    int32_t GetSM() const { return m_lSM; }
    int32_t GetAlignEntries() const { return m_lAlignEntries; }

    // Bytes of one item of a class (class size times the unit factor).
    int32_t GetNbBytes(int32_t storageClass) const;
    int8_t GetUnitSize() const { return m_cUnitFactor; }
    int32_t GetAlignShort() const { return Smaller(m_lSizeShort); }
    int32_t GetAlignLong() const { return Smaller(m_lSizeLong); }
    int32_t GetAlignLongLong() const { return Smaller(m_lSizeLongLong); }
    int32_t GetAlignByte() const { return Smaller(m_lSizeByte); }
    int32_t GetAlignClass8() const { return Smaller(m_lSizePointer); }
    int32_t GetAlignAddress() const { return Smaller(m_lSizeAddress); }

    uint32_t GetMaxAddress() const;
    int32_t GetNbAddressBits() const { return GetNbBits(GetMaxAddress()); }
    static int32_t GetNbBits(uint32_t value);
    uint32_t GetNbBlocks() const;
    void SetAddressSize(int32_t bits);
    // 0 valid; 1 a byte size other than 1; 2 a unit factor below 1 or INT
    // values below 2 bytes or DINT values below 4 bytes.
    int32_t CheckModel() const;
    // The aligned offset at which an item of the class starts; `offset`
    // comes back past the item. Other classes leave the offset alone.
    int32_t Allocate(int32_t& offset, int32_t storageClass) const;
    int32_t AlignOffset(int32_t& offset, int32_t alignment) const;
    int32_t GetPadding(int32_t offset, int32_t alignment) const;

    static uint16_t Swap16(uint16_t v);
    static uint32_t Swap32(uint32_t v);
    static uint64_t Swap64(uint64_t v);

private:
    int32_t Smaller(int32_t size) const { return size < m_lMaxAlign ? size : m_lMaxAlign; }
};

bool DDM_IsAligned(uint32_t offset, uint32_t alignment);
uint32_t DDM_AlignUp(uint32_t& offset, uint32_t alignment);

namespace gclb {
struct TargetLayout;
}

// The compiler's target layout from a resource's memory model: sizes in
// bytes of 8-, 16- and 32-bit data, of variable addresses (the pointer type)
// and of pointers (NIL), their alignments, the alignment of user types in
// structures (the maximum alignment) and the structures' packing switch.
void DDM_SetCompilerLayout(const DDM_CMemoryModel& model, bool packed, gclb::TargetLayout& layout);
