#include "toolchain/linker/Dxi_Header.h"

dxi_CHeader::Identity dxi_CHeader::s_identity;

void dxi_CHeader::SetIdentity(const std::string& name, int32_t formatVersion, int32_t compilationVersion,
                              int32_t userModuleVersion, const std::string& moduleName) {
    s_identity.name = name;
    s_identity.formatVersion = formatVersion;
    s_identity.compilationDate = 0;
    s_identity.compilationVersion = compilationVersion;
    s_identity.userModuleVersion = userModuleVersion;
    s_identity.moduleName = moduleName;
}

void dxi_CHeader::SetIdentityFromHeaderData(const dri_CItemList& items, const std::string& moduleName) {
    if (!items.empty()) {
        s_identity.name = items[0]->GetText();
        int32_t* const values[] = {&s_identity.formatVersion, &s_identity.compilationDate,
                                   &s_identity.compilationVersion, &s_identity.userModuleVersion};
        for (size_t k = 0; k < std::size(values) && k + 1 < items.size(); ++k)
            *values[k] = static_cast<int32_t>(items[k + 1]->GetLong());
    }
    s_identity.moduleName = moduleName;
}
