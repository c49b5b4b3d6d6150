#include "shared/rows/CDicRowObj.h"

#include <algorithm>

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
