#pragma once
// The initial value collector's flattened type tool (dxi_CInitFlatTool):
// lists the leaves of a type as the base tool does and notes, for each
// STRING leaf, its maximum length and the number of elements of the run it
// starts (an array of STRING elements gives one run of that many
// elements; every leaf of the run has its own record).
//
// Takes: the type flattened (DTF_CFlatTypeTool::Processing). Leaves: the
// leaves, and one maximum length and one element count per STRING leaf that
// stands in a structure field or an array, in leaf order. Needs before:
// nothing.
#include <cstdint>
#include <vector>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/image/Dtf_FlatType.h"

namespace dxi_init {
// Whether a leaf's type is STRING.
inline bool IsString(const cls_gclb0smb* type) { return type && type->GetType() == gclb::T_STRING; }
}  // namespace dxi_init

class dxi_CInitFlatTool : public DTF_CFlatTypeTool {
public:
    void OnLeaf(cls_gclb0smb* leaf, cls_gclb0smb* container) override;
    void OnArrayCount(int32_t count, cls_gclb0smb* elementType) override;
    void OnArrayBegin() override;
    void OnFirstElementDone() override;
    void OnElementCopied() override;
    void OnArrayEnd() override;

    const std::vector<uint32_t>& GetMaxLengths() const { return m_maxLengths; }
    const std::vector<uint32_t>& GetElementCounts() const { return m_elementCounts; }

private:
    std::vector<uint32_t> m_maxLengths;
    std::vector<uint32_t> m_elementCounts;
    // Per array being flattened: the index of the last record before it.
    std::vector<int64_t> m_marks;
    // The last record of the array's first element.
    int64_t m_lEndMark = -1;
};
