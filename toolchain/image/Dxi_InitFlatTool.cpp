#include "toolchain/image/Dxi_InitFlatTool.h"

#include "toolchain/core/Gclb_Symbols.h"

namespace {

using dxi_init::IsString;

// The STRING records' last index.
int64_t LastIndex(const std::vector<uint32_t>& records) {
    return static_cast<int64_t>(records.size()) - 1;
}

}  // namespace

void dxi_CInitFlatTool::OnLeaf(cls_gclb0smb* leaf, cls_gclb0smb* container) {
    DTF_CFlatTypeTool::OnLeaf(leaf, container);
    if (!IsString(leaf) || !container) return;
    // An array's length counts the three bytes ahead of each element's text.
    const int32_t length =
        container->GetObject() == gclb::OBJ_A ? container->GetLength() - 3 : container->GetLength();
    m_maxLengths.push_back(static_cast<uint32_t>(length));
    m_elementCounts.push_back(1);
}

void dxi_CInitFlatTool::OnArrayCount(int32_t count, cls_gclb0smb* elementType) {
    if (IsString(elementType) && !m_elementCounts.empty())
        m_elementCounts.back() = static_cast<uint32_t>(count);
}

void dxi_CInitFlatTool::OnArrayBegin() { m_marks.push_back(LastIndex(m_maxLengths)); }

void dxi_CInitFlatTool::OnFirstElementDone() { m_lEndMark = LastIndex(m_maxLengths); }

void dxi_CInitFlatTool::OnElementCopied() {
    if (m_marks.empty() || m_lEndMark == m_marks.back()) return;
    for (int64_t k = m_marks.back() + 1; k <= m_lEndMark; ++k) {
        const auto i = static_cast<size_t>(k);
        m_maxLengths.push_back(m_maxLengths[i]);
        m_elementCounts.push_back(m_elementCounts[i]);
    }
}

void dxi_CInitFlatTool::OnArrayEnd() {
    if (!m_marks.empty()) m_marks.pop_back();
}
