// The uses of array descriptors while the symbols are built, and the move of
// the used descriptors into a real symbol table.
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include <algorithm>

void DDI_CDbInterface::RecordDescriptorUse(int32_t number, cls_gclb0smb* symbol) {
    if (!symbol || number < 0) return;
    m_descriptorUsers[number].push_back(symbol);
    symbol->SetAuxNumber(number);
}

void DDI_CDbInterface::ForgetDescriptorUse(const cls_gclb0smb* symbol) {
    if (!symbol || symbol->GetAuxNumber() == -1) return;
    const auto users = m_descriptorUsers.find(symbol->GetAuxNumber());
    if (users == m_descriptorUsers.end()) return;
    auto& list = users->second;
    const auto first = std::find_if(list.begin(), list.end(), [&](const cls_gclb0smb* user) {
        return user->GetNumber() == symbol->GetNumber();
    });
    if (first != list.end()) list.erase(first);
}

void DDI_CDbInterface::MoveDescriptorsToTable(cls_gclb0tsy& table) {
    cls_gclb0tsy& descriptors = DescriptorTable();
    std::vector<cls_gclb0smb*> unused;
    for (int32_t i = 0; i < descriptors.GetCount(); ++i) {
        cls_gclb0smb* d = descriptors.GetAt(i);
        if (!d) continue;
        const auto users = m_descriptorUsers.find(i);
        if (users == m_descriptorUsers.end() || users->second.empty()) {
            unused.push_back(d);
            continue;
        }
        int32_t n = table.GetNextNumber();
        while (table.GetAt(n)) ++n;
        table.SetNextNumber(n + 1);
        d->SetNumber(n);
        table.Add(d);
        // The users name their array type by its number in the table from
        // now on: object files, the link and the symbols files take it.
        for (cls_gclb0smb* user : users->second) {
            user->SetAuxNumber(n);
            user->SetArrayTableRef(n);
        }
    }
    // The moved descriptors belong to the table now.
    descriptors.RemoveAll();
    for (cls_gclb0smb* d : unused) delete d;
    m_descriptorUsers.clear();
}
