#include "shared/rows/CDicRowObj.h"

#include <algorithm>
#include <cstdint>

std::string CDicRowObj::GetDebugVar() const {
    std::string name = m_strTGXName.empty() ? GetCellText(0) : m_strTGXName;
    if (!m_strPOUName.empty()) name += "@" + m_strPOUName;
    return name;
}

int CDicDropTarget::Register(void* window) {
    if (!window) return 0;
    if (!IsRegistered(window)) m_Windows.push_back(window);
    return 1;
}

int CDicDropTarget::IsRegistered(void* window) const {
    return std::find(m_Windows.begin(), m_Windows.end(), window) != m_Windows.end();
}

// The dragged objects go before the data source and the drop target.
CDragDropMgr::~CDragDropMgr() { EmptyDropList(); }

CDicRowObj* CDicRowObj::GetRowChannel() {
    if (m_bWired) return this;
    CDicRowObj* row = GetParent();
    while (row && !row->m_bWired) row = row->GetParent();
    if (!row) return nullptr;
    while (row->GetParent() && row->GetParent()->m_bWired) row = row->GetParent();
    return row;
}

std::string CDicRowObj::GetPhysDebugVar() {
    std::string name = m_strWiring.empty() ? std::string() : "%PHY" + m_strWiring;
    CDicRowObj* channel = GetRowChannel();
    if (!channel) return name;
    std::string rest = GetDebugVar();
    const std::string& stem = channel->GetCellText(0);
    const size_t at = rest.find(stem);
    if (at != std::string::npos) rest.erase(0, at + stem.size());
    const size_t pou = rest.find('@');
    if (pou != std::string::npos) rest.erase(pou);
    return name + rest;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at `at`; 0 when there is none.
int64_t ReadBound(const std::string& text, size_t& at) {
    int64_t value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        if (value > INT32_MAX) value = INT32_MAX;
        ++at;
    }
    return value;
}

}  // namespace

int32_t CDicRowObj::GetDimensionChildren(const std::string& dimension) {
    if (dimension.empty()) return 1;
    int64_t count = 1;
    size_t at = 0;
    while (at < dimension.size()) {
        while (at < dimension.size() && !IsDigit(dimension[at])) ++at;
        if (at >= dimension.size()) break;
        const int64_t low = ReadBound(dimension, at);
        at += 2;  // ".."
        const int64_t high = at <= dimension.size() ? ReadBound(dimension, at) : 0;
        ++at;  // the separator
        count *= high - low + 1;
        // A count beyond the widest element count is not a real array.
        if (count > INT32_MAX || count < INT32_MIN) return INT32_MAX;
    }
    return static_cast<int32_t>(count);
}

int32_t CDicRowObj::GetCRCDimension() {
    m_lCRCDimension = GetDimensionChildren(m_strDimension);
    return m_lCRCDimension;
}

int32_t CDicRowObj::GetChildren() const {
    return m_uObjectType == kArrayParameter ? GetDimensionChildren(m_strDimension) : 1;
}

void CDicRowObj::GetLastChildList(std::vector<CDicRowObj*>& out) {
    if (!HasChild()) {
        out.push_back(this);
        return;
    }
    for (CRowObj* child : GetChildList())
        if (auto* row = dynamic_cast<CDicRowObj*>(child)) row->GetLastChildList(out);
}

void CDicRowObj::GetChildListForDim(std::vector<CDicRowObj*>& out) {
    if (!HasChild()) {
        if (m_uObjectType == kSimple) out.push_back(this);
        return;
    }
    for (CRowObj* child : GetChildList()) {
        auto* row = dynamic_cast<CDicRowObj*>(child);
        if (!row) continue;
        if (row->HasChild() && row->GetObjectType() == kArrayParameter)
            row->GetChildListForDim(out);
        else
            out.push_back(row);
    }
}
