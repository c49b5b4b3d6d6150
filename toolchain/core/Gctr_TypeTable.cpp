/*
 * Builds the type symbols that the compiler core supplies itself. Constant lists describe the
 * fields of each built-in structure, and DeclareStructure turns one list into a structure symbol
 * followed by its field symbols. The two fill methods take their first number from the table, pass
 * a running number through the declarations and store the first number left over. Fields find
 * their types by name in this same table, so DeclareSfcTokenInfo, which adds NIL, has to run
 * before FillTable1.
 */
#include "toolchain/core/Gctr_TypeTable.h"

using namespace gclb;

namespace {

using Kind = cls_gctr0typ::FieldKind;
using Spec = cls_gctr0typ::FieldSpec;

constexpr uint32_t kBuiltIn = ATT_INTERN | GEN_T | DC_DATA;

// The order of entries matters in these lists: an entry's position becomes both the field's index
// in the structure and its offset in the numbering. Inserting an entry renumbers the fields behind
// it and every type declared later.
const std::vector<Spec> kSfcTokenInfo = {
    {".EI", Kind::Nil, 0, ACC_F},       {".E", Kind::Nil, 0, ACC_F},        {".V", Kind::Nil, 0, ACC_F},
    {".CI", Kind::Nil, 0, ACC_F},       {".C", Kind::Nil, 0, ACC_F},        {".EC", Kind::Nil, 0, ACC_F},
    {".EL", Kind::Nil, 0, ACC_F},       {".FA", Kind::Nil, 0, ACC_F},       {".BA", Kind::Nil, 0, ACC_F},
    {".RA", Kind::Nil, 0, ACC_F},       {".EA", Kind::Nil, 0, ACC_F},       {".S", Kind::Elementary, T_SINT, ACC_F},
    {".RC1", Kind::Elementary, T_SINT, ACC_F}, {".RC2", Kind::Elementary, T_SINT, ACC_F},
    {".RC3", Kind::Elementary, T_SINT, ACC_F}, {".F", Kind::Elementary, T_DINT, ACC_F},
    {".SA", Kind::Nil, 0, ACC_F},       {".SN", Kind::Elementary, T_DINT, ACC_F}, {".TA", Kind::Nil, 0, ACC_F},
    {".TN", Kind::Elementary, T_DINT, ACC_F}, {".IA", Kind::Nil, 0, ACC_F}, {".CVA", Kind::Nil, 0, ACC_F},
};

const std::vector<Spec> kStepType = {
    {".X", Kind::Elementary, T_BOOL, ACC_R}, {".M", Kind::Elementary, T_BOOL, ACC_R},
    {".R", Kind::Elementary, T_TIME, ACC_R}, {".T", Kind::Elementary, T_TIME, ACC_R},
    {".P", Kind::Pointer, 0, ACC_R},         {".L", Kind::Elementary, T_BOOL, ACC_R},
    {".S", Kind::Elementary, T_SINT, ACC_R}, {".B", Kind::Nil, 0, ACC_R},
    {".C", Kind::Nil, 0, ACC_R},             {".E", Kind::Nil, 0, ACC_R},
    {".TP", Kind::Nil, 0, ACC_R},            {".TS", Kind::Nil, 0, ACC_R},
};

const std::vector<Spec> kTransitionType = {
    {".R", Kind::Elementary, T_BOOL, ACC_F}, {".V", Kind::Elementary, T_BOOL, ACC_F},
    {".M", Kind::Elementary, T_BOOL, ACC_R}, {".S", Kind::Elementary, T_SINT, ACC_R},
    {".P", Kind::Pointer, 0, ACC_R},         {".TR", Kind::Nil, 0, ACC_R},
    {".SP", Kind::Nil, 0, ACC_R},            {".SS", Kind::Nil, 0, ACC_R},
};

const std::vector<Spec> kSteppingInfo = {
    {".PouNum", Kind::Elementary, T_DINT, ACC_F},   {".VaSfcStpTrs", Kind::Elementary, T_DINT, ACC_F},
    {".CodeType", Kind::Elementary, T_DINT, ACC_F}, {".VaFbInst", Kind::Elementary, T_DINT, ACC_F},
    {".StepID", Kind::Elementary, T_DINT, ACC_F},
};

}  // namespace

cls_gclb0smb* cls_gctr0typ::DeclareSimpleType(uint32_t code, const std::string& name, int32_t number) {
    cls_gclb0smb* s = NewSymbol(OBJ_V);
    s->SetCode(OBJ_V | kBuiltIn | ACC_R | code);
    s->put_text(name);
    s->SetNumber(number);
    s->ComputeSize();
    Add(s);
    return s;
}

bool cls_gctr0typ::DeclareField(uint32_t code, const std::string& fullName, int32_t number, uint32_t access,
                                cls_gclb0smb* typeSymbol, cls_gclb0smb* structure, int32_t index,
                                int32_t fallbackSize) {
    // A field is a full symbol of the table, found under its joined name such as "_STEP_TYPE.X",
    // and is also attached to its structure by index.
    cls_gclb0smb* f = NewSymbol(OBJ_V);
    f->SetCode(OBJ_V | kBuiltIn | access | code);
    f->put_text(fullName);
    f->SetNumber(number);
    f->SetTypeSymbol(typeSymbol);
    // Without a type symbol there is nothing to compute a size from, so the caller's fallback size
    // is set instead.
    if (typeSymbol)
        f->ComputeSize();
    else
        f->SetSize(fallbackSize);
    Add(f);
    return structure->AddField(index, f);
}

int32_t cls_gctr0typ::DeclareStructure(const std::string& name, uint32_t access, const std::vector<FieldSpec>& fields,
                                       int32_t number) {
    cls_gclb0smb* s = NewSymbol(OBJ_S);
    s->SetCode(OBJ_S | kBuiltIn | access | T_NIL);
    s->put_text(name);
    // The structure takes the first number and its fields the ones after it: with 20 and the five
    // fields of kSteppingInfo, the structure is 20, the fields are 21 to 25 and 26 is returned.
    s->SetNumber(number++);
    s->SetFieldCount(static_cast<int32_t>(fields.size()));
    Add(s);
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldSpec& spec = fields[i];
        cls_gclb0smb* type = nullptr;
        int32_t fallback = 0;
        // Stays 0 for pointer and NIL fields, whose type is carried by the type symbol alone.
        uint32_t code = 0;
        switch (spec.kind) {
        case FieldKind::Elementary:
            code = spec.type;
            type = FindByName(cls_gclb0smb::TypeName(spec.type));
            break;
        case FieldKind::Pointer:
            type = FindByName("__TYPVA");
            fallback = m_lFallbackPointer;
            break;
        case FieldKind::Nil:
            type = FindByName("NIL");
            fallback = m_lFallbackNil;
            break;
        }
        DeclareField(code, name + spec.suffix, number++, spec.access, type, s, static_cast<int32_t>(i), fallback);
    }
    // Has to follow the loop, because the size depends on the fields attached there.
    s->ComputeSize();
    return number;
}

void cls_gctr0typ::DeclareSfcTokenInfo() {
    // With a next number of 100, NIL becomes 101, the structure 102 and its 22 fields 103 to 124,
    // and 125 is stored.
    int32_t n = GetNextNumber() + 1;
    DeclareSimpleType(T_NIL, "NIL", n++);
    n = DeclareStructure("_SFC_TOKEN_INFO", ACC_W, kSfcTokenInfo, n);
    SetNextNumber(n);
}

void cls_gctr0typ::FillTable1() {
    int32_t n = GetNextNumber() + 1;
    // Comes before the structures because their ".P" fields look up "__TYPVA" by name; if it were
    // absent they would get the fallback pointer size.
    DeclareSimpleType(T_TYPVA, "__TYPVA", n++);
    DeclareSimpleType(T_FATHER, "_FATHER", n++);
    DeclareSimpleType(T_CHILD, "_CHILD", n++);
    DeclareSimpleType(T_SELF, "_SELF", n++);
    n = DeclareStructure("_STEP_TYPE", ACC_R, kStepType, n);
    n = DeclareStructure("_TRANSITION_TYPE", ACC_W, kTransitionType, n);
    n = DeclareStructure("__STEPPINGINFOTYPE", ACC_W, kSteppingInfo, n);
    SetNextNumber(n);
}

cls_gclb0smb* cls_gctr0typ::GetTypeAt(int32_t n, int& structured) const {
    cls_gclb0smb* s = GetAt(n);
    // An empty slot gives structured 0 and a null result; the null test comes first so that
    // GetObject is not called on it.
    structured = s && (s->GetObject() == OBJ_S || s->GetObject() == OBJ_A) ? 1 : 0;
    return s;
}
