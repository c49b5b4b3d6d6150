// Symbols the build makes outside the database's declarations: new variable
// and instance symbols, and members added to a block after it was declared.
#include "build/dbinterface/DDI_DbInterface.h"

#include "build/core/Gclb_Symbol.h"
#include "build/core/Gclb_Types.h"
#include "platform/text/Text.h"
#include "shared/compilestate/AutoInstancation.h"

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
    if (length >= 0) s->SetLength(length);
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
