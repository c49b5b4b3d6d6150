/*
 * Copies named types from one symbol table into another, depth first, and sizes them under a
 * different memory model. CreateByName and CreateType call each other: one finds or fetches a
 * type, the other creates the types it depends on and then the type itself. Member types are
 * therefore in the output before their user.
 */
#include "toolchain/config/DTF_BuildNewTable.h"

#include <algorithm>

#include "platform/trace/QzCTrace.h"

using namespace gclb;

namespace {
using plat::trace::Trace;
}  // namespace

std::vector<std::string> DTF_CBuildNewTable::CreateANewTable(
    const cls_gclb0tsy& input, const std::vector<std::string>& typeNames,
    const DDM_CMemoryModel& model, bool packed) {
    std::vector<std::string> missing;
    if (!m_pOutput || !m_pLayout) {
        Trace("DTF_CBuildNewTable::CreateANewTable; no output table");
        // Nothing can be built without a table and a layout, so the whole list counts as missing.
        return typeNames;
    }
    // Has to come before the first symbol, since each one is sized as it is created.
    DDM_SetCompilerLayout(model, packed, *m_pLayout);
    m_pOutput->SetLayout(m_pLayout);
    m_pInput = &input;
    for (const std::string& name : typeNames) CreateByName(name, missing);
    m_pInput = nullptr;
    return missing;
}

cls_gclb0smb* DTF_CBuildNewTable::CreateByName(const std::string& name,
                                               std::vector<std::string>& missing) {
    if (cls_gclb0smb* done = m_pOutput->FindByName(name)) return done;
    const cls_gclb0smb* type = m_pInput->FindByName(name);
    if (!type) {
        Trace("DTF_CBuildNewTable::CreateANewTable;Cannot find: " + name +
              "in the input symbol table");
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
        return nullptr;
    }
    return CreateType(*type, missing);
}

cls_gclb0smb* DTF_CBuildNewTable::AddNew(cls_gclb0smb* s) {
    // The count before the insertion is the index of the new symbol, so the first one in an empty
    // table gets 0.
    s->SetNumber(m_pOutput->GetCount());
    m_pOutput->Add(s);
    return s;
}

cls_gclb0smb* DTF_CBuildNewTable::CreateType(const cls_gclb0smb& type,
                                             std::vector<std::string>& missing) {
    const uint32_t kind = type.GetObject();
    if (kind == OBJ_S) {
        for (int32_t i = 0; i < type.GetFieldCount(); ++i) {
            const cls_gclb0smb* f = type.GetField(i);
            // One missing member type stops the structure too, but only the member's type name is
            // listed.
            if (f && f->GetTypeSymbol() && !CreateByName(f->GetTypeSymbol()->GetName(), missing))
                return nullptr;
        }
    } else if (kind == OBJ_A) {
        if (type.GetTypeSymbol() && !CreateByName(type.GetTypeSymbol()->GetName(), missing))
            return nullptr;
    } else if (kind != OBJ_V) {
        Trace("DTF_CBuildNewTable::_CreateSymbols; others types!");
        missing.push_back(type.GetName());
        return nullptr;
    }
    if (cls_gclb0smb* done = m_pOutput->FindByName(type.GetName())) return done;
    cls_gclb0smb* s = m_pOutput->NewSymbol(kind);
    s->SetCode(type.GetCode());
    s->put_text(type.GetName());
    if (kind == OBJ_S) {
        type.CopyInto(s, *m_pOutput);
        // The field copies belong to the output table like every symbol.
        for (int32_t i = 0; i < s->GetFieldCount(); ++i)
            if (cls_gclb0smb* f = s->GetField(i)) AddNew(f);
    } else if (kind == OBJ_A) {
        type.CopyInto(s, *m_pOutput);
    }
    // Relies on the member types created above already having their size.
    s->ComputeSize();
    return AddNew(s);
}
