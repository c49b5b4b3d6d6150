/*
 * Computes sizes, alignments and address limits of a target's memory and lays out values in it.
 * Sizes and alignments are held in the target's units; GetNbBytes multiplies by the unit factor,
 * while Allocate and the padding methods stay in units. Allocate relies on AlignOffset, which
 * relies on GetPadding. DDM_SetCompilerLayout finally carries the model over into the compiler's
 * layout in bytes.
 */
#include "toolchain/config/DDM_MemoryModel.h"

#include "toolchain/core/Gclb_Types.h"

#include "platform/trace/QzCTrace.h"

// An alignment of 0 means no constraint, which also avoids a division by zero.
bool DDM_IsAligned(uint32_t offset, uint32_t alignment) { return alignment == 0 || offset % alignment == 0; }

uint32_t DDM_AlignUp(uint32_t& offset, uint32_t alignment) {
    if (alignment != 0) offset += alignment - offset % alignment;
    return offset;
}

int32_t DDM_CMemoryModel::GetNbBytes(int32_t storageClass) const {
    int32_t size = 0;
    switch (storageClass & 0xFF) {
    case DDM_CLASS_SHORT: size = m_lSizeShort; break;
    case DDM_CLASS_LONG: size = m_lSizeLong; break;
    case DDM_CLASS_BYTE: size = m_lSizeByte; break;
    case DDM_CLASS_ADDRESS: size = m_lSizeAddress; break;
    case DDM_CLASS_POINTER: size = m_lSizePointer; break;
    case DDM_CLASS_LONGLONG: size = m_lSizeLongLong; break;
    // An unknown class is traced and counts as 0 bytes, so a caller gets no other sign of it.
    default: QzCTrace_CTrace().Trace("DDM_CMemoryModel::GetNbBytes -> type not managed"); return 0;
    }
    return size * m_cUnitFactor;
}

uint32_t DDM_CMemoryModel::GetMaxAddress() const {
    // The highest address is one below the block size: a block of 1024 ends at 1023. A block size
    // of 0 means no limit, and the address width decides.
    if (m_lMaxBlockSize != 0) return static_cast<uint32_t>(m_lMaxBlockSize) - 1;
    return m_lAddressSize == 16 ? 0xFFFFu : 0xFFFFFFFFu;
}

int32_t DDM_CMemoryModel::GetNbBits(uint32_t value) {
    int32_t count = 32;
    uint32_t mask = 0x80000000u;
    while (count != 0 && (value & mask) == 0) {
        --count;
        // Each step extends the mask by one bit from the top, so the loop stops at the highest set
        // bit. The value 5 gives 3 and the value 0 gives 0.
        mask |= mask >> 1;
    }
    return count;
}

uint32_t DDM_CMemoryModel::GetNbBlocks() const {
    const uint32_t range = m_lAddressSize == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const uint32_t max = GetMaxAddress();
    // A block size of 1 makes the highest address 0, hence the guard before dividing. With 16-bit
    // addresses and blocks of 1024 the result is 65535 / 1023 = 64.
    return max == 0 ? 0 : range / max;
}

void DDM_CMemoryModel::SetAddressSize(int32_t bits) {
    m_lAddressSize = bits;
    // Copies the short or long size as it stands at this call, so those sizes have to be set
    // first.
    m_lSizeAddress = bits == 16 ? m_lSizeShort : m_lSizeLong;
}

int32_t DDM_CMemoryModel::CheckModel() const {
    if (m_lSizeByte != 1) return 1;
    if (m_cUnitFactor < 1) return 2;
    // The products are compared in bytes, so a short of one unit passes when the unit is two bytes
    // wide.
    if (m_lSizeShort * m_cUnitFactor < 2) return 2;
    if (m_lSizeLong * m_cUnitFactor < 4) return 2;
    return 0;
}

int32_t DDM_CMemoryModel::GetPadding(int32_t offset, int32_t alignment) const {
    uint32_t aligned = static_cast<uint32_t>(offset);
    // This test must come first, because DDM_AlignUp moves an aligned offset on by a whole
    // alignment. Offset 8 with alignment 4 needs 0; offset 6 is raised to 8 and needs 2.
    if (DDM_IsAligned(aligned, static_cast<uint32_t>(alignment))) return 0;
    return static_cast<int32_t>(DDM_AlignUp(aligned, static_cast<uint32_t>(alignment))) - offset;
}

int32_t DDM_CMemoryModel::AlignOffset(int32_t& offset, int32_t alignment) const {
    const int32_t padding = GetPadding(offset, alignment);
    offset += padding;
    return padding;
}

int32_t DDM_CMemoryModel::Allocate(int32_t& offset, int32_t storageClass) const {
    int32_t alignment = 0;
    int32_t size = 0;
    switch (storageClass & 0xFFFF) {
    case DDM_CLASS_SHORT: alignment = GetAlignShort(), size = m_lSizeShort; break;
    case DDM_CLASS_LONG: alignment = GetAlignLong(), size = m_lSizeLong; break;
    case DDM_CLASS_BYTE: alignment = GetAlignByte(), size = m_lSizeByte; break;
    case DDM_CLASS_ADDRESS:
        if (m_lAddressSize == 16)
            alignment = GetAlignShort(), size = m_lSizeShort;
        else
            alignment = GetAlignLong(), size = m_lSizeLong;
        break;
    case DDM_CLASS_LONGLONG: alignment = GetAlignLongLong(), size = m_lSizeLongLong; break;
    // A class without a case here returns the current offset and reserves nothing.
    default: return offset;
    }
    AlignOffset(offset, alignment);
    // The start is taken after alignment and before the size is added: a long of size and
    // alignment 4 at offset 5 starts at 8 and leaves the offset at 12.
    const int32_t start = offset;
    offset += size;
    return start;
}

// The shift is done in int, so the cast is needed to cut what moves above bit 15: 0x1234 becomes
// 0x3412.
uint16_t DDM_CMemoryModel::Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t DDM_CMemoryModel::Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint64_t DDM_CMemoryModel::Swap64(uint64_t v) {
    // Each half is reversed and the two halves change places, which together reverse all eight
    // bytes.
    return (static_cast<uint64_t>(Swap32(static_cast<uint32_t>(v))) << 32) | Swap32(static_cast<uint32_t>(v >> 32));
}

void DDM_SetCompilerLayout(const DDM_CMemoryModel& model, bool packed, gclb::TargetLayout& layout) {
    const int32_t unit = model.GetUnitSize();
    layout.size8 = model.GetNbBytes(DDM_CLASS_BYTE);
    layout.size16 = model.GetNbBytes(DDM_CLASS_SHORT);
    layout.size32 = model.GetNbBytes(DDM_CLASS_LONG);
    layout.sizePointer = model.GetNbBytes(DDM_CLASS_ADDRESS);
    layout.sizeNil = model.GetNbBytes(DDM_CLASS_POINTER);
    // Alignments come from the model in units and are scaled here, whereas the sizes above were
    // already scaled by GetNbBytes.
    layout.align8 = model.GetAlignByte() * unit;
    layout.align16 = model.GetAlignShort() * unit;
    layout.align32 = model.GetAlignLong() * unit;
    layout.align64 = model.GetAlignLongLong() * unit;
    layout.alignPointer = model.GetAlignAddress() * unit;
    layout.alignNil = model.GetAlignClass8() * unit;
    layout.structAlignment = model.GetMaxAlign() * unit;
    layout.packed = packed;
}
