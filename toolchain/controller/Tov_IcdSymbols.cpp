// The symbol-table view of the IEC 61850 device description, copied out of
// a table that the exchange layer loads from the symbols file.
#include "toolchain/controller/Tov_IcdSymbols.h"

#include <map>

#include "exchange/Dsym_Table.h"
#include "exchange/Tgx_Sym.h"
#include "platform/VmoSys/VmoSys.h"

namespace tov_icd_symbols {

// Copies for a single loaded table. The base and the view must both outlive the copier, but the
// view keeps no pointer into the base: its texts are strings of its own and its type pointers lead
// to types the view owns.
class Copier {
public:
    Copier(const void* base, Tov_CIcdSymbolTable& view) : m_base(base), m_view(view) {}

    // The view's type of a table type (place + 1), nullptr for none; each
    // table type is copied once, so recursive types end.
    const Tov_CIcdType* Type(uint32_t placePlusOne) {
        const strDsymType* type = dsym::TypeAt(m_base, placePlusOne);
        if (!type) return nullptr;
        if (auto found = m_copied.find(placePlusOne); found != m_copied.end()) return found->second;
        Tov_CIcdType& copy = m_view.NewType();
        // Entered before the element type and the fields are copied. A structure whose field leads
        // back to it then finds this entry, where a later entry would let Type call itself without
        // end. The address stays good because NewType appends to a deque, which does not move its
        // elements.
        m_copied[placePlusOne] = &copy;
        copy.m_strName = dsym::Text(m_base, type->ulName);
        copy.m_nKind = type->ucKind == DSYM_KIND_ARRAY    ? TOV_ICD_ARRAY
                       : type->ucKind == DSYM_KIND_STRUCT ? TOV_ICD_STRUCTURE
                                                          : TOV_ICD_ELEMENTARY;
        copy.m_ulCode = type->ucCode;
        copy.m_ulSize = type->ulSize;
        if (type->ucKind == DSYM_KIND_ARRAY) {
            copy.m_ulElemCount = type->ulElemCount;
            copy.m_pElemType = Type(type->ulElemType);
        } else if (type->ucKind == DSYM_KIND_STRUCT) {
            const uint32_t count = dsym::Count(m_base, DSYM_PART_FIELD);
            const strDsymField* fields = dsym::Part<strDsymField>(m_base, DSYM_PART_FIELD);
            // A structure's fields are a run in one part shared by the whole table. A run that
            // passes the end is cut: with ulFirst 10, ulFields 4 and a count of 12, fields 10 and
            // 11 are copied.
            for (uint32_t k = type->ulFirst; k < type->ulFirst + type->ulFields && k < count; ++k) {
                Tov_CIcdField field;
                field.m_strName = dsym::Text(m_base, fields[k].ulName);
                field.m_pType = Type(fields[k].ulType);
                field.m_ulOffset = fields[k].ulOffset;
                field.m_ucStrLen = fields[k].ucStrLen;
                copy.m_Fields.push_back(std::move(field));
            }
        }
        return &copy;
    }

private:
    const void* m_base;
    Tov_CIcdSymbolTable& m_view;
    std::map<uint32_t, const Tov_CIcdType*> m_copied;
};

}  // namespace tov_icd_symbols

std::unique_ptr<Tov_CIcdSymbolTable> Tov_LoadIcdSymbols(int32_t resourceNumber,
                                                        const std::string& path) {
    // The reader takes 16 bits, so the cast below would turn 65537 into resource 1.
    if (resourceNumber < 0 || resourceNumber > 0xFFFF) return nullptr;
    strDsysSpcHdl handle{};
    uint32_t size = 0;
    void* base =
        dsymInit(&handle, nullptr, static_cast<uint16_t>(resourceNumber), path.c_str(), &size);
    if (!base) return nullptr;
    auto view = std::make_unique<Tov_CIcdSymbolTable>();
    tov_icd_symbols::Copier copier(base, *view);
    for (const strDsymVar* var = dsymSeaVarFirst(base); var;
         var = dsymSeaVarNextVaInc(base, var, nullptr, nullptr))
        view->m_Variables.push_back(
            {dsym::Text(base, var->ulName), var->ulVA, copier.Type(var->ulType)});
    // Nothing in the view refers to the loaded table any more, so it can be released before the
    // view is returned.
    dsymExit(&handle, base);
    return view;
}
