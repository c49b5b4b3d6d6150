/*
 * Walks a binding file's link list record by record and hands each letter to the linker's
 * variable. A table index record names the owner for the next symbol reference only, and the
 * letter has to be the record right after that reference. Dlk_ReadBindingLetters loads the file,
 * then runs this walk with a callback that builds the "NAME:owner" key and stores the letter where
 * the look-up finds a variable.
 */
#include "toolchain/linker/Dlk_BindingLetters.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

void Dlk_ForEachBoundVariable(
    dri_CObjectFileWithManyTAndL& binding,
    const std::function<void(const std::string& table, const cls_gclb0smb& symbol, char letter)>&
        visit) {
    const dri_CItemList& links = *binding.GetLinkList();
    std::string table;
    for (size_t i = 0; i < links.size(); ++i) {
        const dri_CItem& item = *links[i];
        if (item.GetTag() == DRI_TAG_TABLE_INDEX) {
            table = binding.GetTableName(item.GetShort());
            continue;
        }
        if (item.GetTag() != DRI_TAG_SYMBOL_REF) continue;
        const std::string owner = table;
        // Cleared before the checks below, so that a skipped reference uses up its owner too and a
        // global after it gets none.
        table.clear();
        if (!item.GetSymbol() || i + 1 >= links.size() || links[i + 1]->GetTag() != DRI_TAG_BYTE)
            continue;
        visit(owner, *item.GetSymbol(), static_cast<char>(links[i + 1]->GetByte()));
    }
}

bool Dlk_ReadBindingLetters(const std::string& folder, const std::string& extension,
                            const Dlk_VariableLookup& find) {
    dri_CObjectFileWithManyTAndL binding;
    if (binding.GetObjectFile(plat::paths::Join(folder, "Binding" + extension)) != DRI_READ_OK)
        return false;
    Dlk_ForEachBoundVariable(
        binding, [&](const std::string& table, const cls_gclb0smb& symbol, char letter) {
            if (Dlk_CVariable* v = find(plat::text::ToUpperAscii(symbol.GetName()) + ":" + table))
                v->m_cBindingLetter = letter;
        });
    return true;
}
