// Symbols the build makes outside the database's declarations: new variable
// and instance symbols, and members added to a block after it was declared.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "platform/text/Text.h"
#include "shared/compilestate/AutoInstancation.h"
#include "shared/symbols/SymbolFile.h"

using namespace gclb;

namespace {

// Storage G, access F, data class PARAM.
constexpr uint32_t kAddedMember = STO_G | ACC_F | DC_PARAM;

}  // namespace

int32_t DDI_CDbInterface::TakeNextNumber(cls_gclb0tsy& table) {
    int32_t n = table.GetNextNumber();
    while (table.GetAt(n)) ++n;
    table.SetNextNumber(n + 1);
    return n;
}

cls_gclb0smb* DDI_CDbInterface::NewVariableSymbol(cls_gclb0tsy& table, uint32_t kind, const std::string& name,
                                                  cls_gclb0smb* type, uint32_t descriptor, int32_t number,
                                                  int32_t order, int32_t length) {
    cls_gclb0smb* s = table.NewSymbol(kind);
    if (!s) return nullptr;
    InitVariableSymbol(*s, name, descriptor, number);
    s->SetTypeSymbol(type);
    s->SetOrder(order);
    if (kind == OBJ_O) {
        if (!type) return s;
        s->SetBlockType(type);
        s->SetSize(type->GetSize());
        s->SetInputCount(type->GetInputCount());
        s->SetOutputCount(type->GetOutputCount());
        s->SetLocalCount(type->GetLocalCount());
        for (int32_t k = 0; k < type->GetInputCount(); ++k) s->SetInput(k, type->GetInput(k));
        for (int32_t k = 0; k < type->GetOutputCount(); ++k) s->SetOutput(k, type->GetOutput(k));
        for (int32_t k = 0; k < type->GetLocalCount(); ++k) s->SetLocal(k, type->GetLocal(k));
        return s;
    }
    // A length of 0 is not applied: the symbol keeps its own (1), which sizes it by its type.
    if (length > 0) s->SetLength(length);
    s->ComputeSize();
    return s;
}

cls_gclb0smb* DDI_CDbInterface::CreateInstanceMember(uint32_t kind, const std::string& owner, const std::string& member,
                                                     cls_gclb0smb* memberType, uint32_t bits,
                                                     cls_gclb0tsy& receiving, cls_gclb0tsy& owners,
                                                     INC_AutoInstancation* map) {
    const bool text = memberType && memberType->GetObject() != OBJ_A && memberType->GetType() == T_STRING;
    const std::string upper = plat::text::ToUpperAscii(owner);
    cls_gclb0smb* o = owners.FindByName(upper);
    if (!o) return nullptr;
    const int32_t inputs = o->GetInputCount(), outputs = o->GetOutputCount(), locals = o->GetLocalCount();
    cls_gclb0smb* structure = o->GetTypeSymbol();
    if (!structure) return nullptr;
    cls_gclb0smb* m = NewVariableSymbol(receiving, kind, upper + "." + member, memberType, kind | bits | kAddedMember,
                                        0, 0, text ? 255 : 0);
    if (!m) return nullptr;
    m->SetStoredTypeNumber(memberType ? memberType->GetNumber() : 0);
    if (kind == OBJ_O && memberType) {
        if (memberType->GetOriginField() == ORG_C || memberType->GetValueA() != 0) o->SetValueA(1);
        if (memberType->HasIndex() || memberType->GetValueB() != 0) o->SetValueB(1);
        if (cls_gclb0smb* linked = memberType->GetTypeSymbol()) m->SetTypeSymbol(linked);
    }
    const int32_t field = inputs + outputs + locals;
    structure->AddField(field, m);
    structure->SetFieldCount(field + 1);
    o->SetLocal(locals, m);
    o->SetLocalCount(locals + 1);
    m->SetNumber(TakeNextNumber(receiving));
    receiving.Add(m);
    if (map && memberType && (kind == OBJ_O || kind == OBJ_V))
        map->AddItem(kind == OBJ_O ? "FB" : "VAR", memberType->GetName(), member);
    return m;
}

int DDI_CDbInterface::PreviousPouSize(const std::string& outputFolder, const std::string& pou, int32_t& size) {
    size = 0;
    std::string folder = outputFolder;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const size_t last = folder.find_last_of("/\\");
    if (last == std::string::npos || last == 0) return 0;
    const size_t before = folder.find_last_of("/\\", last - 1);
    if (before == std::string::npos) return 0;
    const std::string second = folder.substr(last + 1);
    const std::string first = folder.substr(before + 1, last - before - 1);
    const std::string root = folder.substr(0, before);
    SYM_CSymbolFile symbols;
    if (!symbols.Open(root, first, second, "d.xtc", SYM_CSymbolFile::kLoadFull) &&
        !symbols.Open(root, first, second, "s.xtc", SYM_CSymbolFile::kLoadFull))
        return 0;
    const SYM_SPouEntry* entry = symbols.FindPouByName(pou);
    if (!entry) return 0;
    size = entry->a;
    return 1;
}

int32_t DDI_CDbInterface::BlockLayoutSize(cls_gclb0smb& block) {
    cls_gclb0smb* layout = block.GetTypeSymbol();
    if (!layout) return 0;
    layout->ComputeSize();
    return layout->GetSize();
}

void DDI_CDbInterface::RefreshBlockSize(cls_gclb0smb& block) {
    if (block.GetObject() != OBJ_B) return;
    block.SetSize(BlockLayoutSize(block));
}

cls_gclb0smb* DDI_CDbInterface::AddFillerMember(cls_gclb0smb& block, int32_t count, cls_gclb0tsy& types,
                                                cls_gclb0tsy& symbols, INC_AutoInstancation* map) {
    static const char* const kFiller = "__MO_BPARAM";
    const cls_gclb0smb* layout = block.GetTypeSymbol();
    int32_t offset = 0;
    if (count <= 0 || block.FindParameter(kFiller, GCLB_QUALIFIED) || (layout && layout->FindField(kFiller, offset)))
        return nullptr;
    cls_gclb0smb* boolType = types.FindByName("BOOL");
    const std::string name = "__MO_BARRAY_" + block.GetName();
    cls_gclb0smb* array = types.FindByName(name);
    if (!array) {
        array = types.NewSymbol(OBJ_A);
        if (!array) return nullptr;
        array->SetCode(OBJ_A | ATT_INTERN | GEN_O | T_BOOL | STO_L | ACC_F | DC_DATA);
        array->put_text(name);
        array->SetNumber(types.GetCount());
        types.Add(array);
    }
    array->SetCount(1);
    array->SetLowBound(0, 0);
    array->SetHighBound(0, count - 1);
    array->SetTypeSymbol(boolType);
    array->ComputeSize();
    cls_gclb0smb* member = CreateInstanceMember(OBJ_A, block.GetName(), kFiller, array, T_BOOL, types, symbols, map);
    if (!member) return nullptr;
    member->SetCount(1);
    member->SetLowBound(0, 0);
    member->SetHighBound(0, count - 1);
    member->SetSize(array->GetSize());
    return member;
}
