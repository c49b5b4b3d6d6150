/*
 * Both setters overwrite the one Identity bound to the calling thread, so every getter there
 * answers with the new values until the next call.
 */
#include "toolchain/linker/Dxi_Header.h"

void dxi_CHeader::SetIdentity(const std::string& name, int32_t formatVersion, int32_t compilationVersion,
                              int32_t userModuleVersion, const std::string& moduleName) {
    Identity& identity = Bound();
    identity.name = name;
    identity.formatVersion = formatVersion;
    identity.compilationDate = 0;
    identity.compilationVersion = compilationVersion;
    identity.userModuleVersion = userModuleVersion;
    identity.moduleName = moduleName;
}

void dxi_CHeader::SetIdentityFromHeaderData(const dri_CItemList& items, const std::string& moduleName) {
    Identity& identity = Bound();
    if (!items.empty()) {
        identity.name = items[0]->GetText();
        int32_t* const values[] = {&identity.formatVersion, &identity.compilationDate,
                                   &identity.compilationVersion, &identity.userModuleVersion};
        // Value k comes from item k + 1: with three items, the format version and compilation date
        // are set, while compilation version and user module version keep their former values.
        for (size_t k = 0; k < std::size(values) && k + 1 < items.size(); ++k)
            *values[k] = static_cast<int32_t>(items[k + 1]->GetLong());
    }
    identity.moduleName = moduleName;
}
