/*
 * Implements the block's ownership of its parameters and the lookup of instance names.
 */
#include "selectors/Tuvy/Tuvy_CObBlock.h"

#include "platform/text/Text.h"

Tuvy_CObBlock::~Tuvy_CObBlock() {
    m_ParamArray.clear();
    m_ParameterList.clear();
    m_InstanceList.clear();
}

void Tuvy_CObBlock::AddParam(Tuvy_CObParameter* parameter, int index) {
    if (index < 0) {
        // The block has taken the parameter even when the index is unusable, so it is deleted
        // here; the caller must not touch it afterwards.
        delete parameter;
        return;
    }
    // Index 2 on an empty array gives 3 entries, the first two null.
    if (static_cast<size_t>(index) >= m_ParamArray.size()) m_ParamArray.resize(static_cast<size_t>(index) + 1);
    m_ParamArray[static_cast<size_t>(index)].reset(parameter);
}

int Tuvy_CObBlock::IsInstance(const std::string& name, short& index) const {
    // Stays -1 when the list is empty.
    index = -1;
    for (const std::string& instance : m_InstanceList) {
        ++index;
        if (plat::text::EqualsNoCase(instance, name)) return 1;
    }
    return 0;
}
