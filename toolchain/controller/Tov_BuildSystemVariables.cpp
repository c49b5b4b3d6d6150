// The system variables of the target kernel and the registers, declared in
// the global symbol table each time the symbols of a resource are prepared.
#include <cstddef>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

using namespace gclb;

namespace tov_system_variables {

// The word every system variable has: a kernel variable with data.
constexpr uint32_t kSystemVariableWord = ORG_SYS | DC_DATA | ATT_INTERN | GEN_O | STO_G | OBJ_V;
// The word of a register, but its type.
constexpr uint32_t kRegisterWord = DC_DATA | ATT_INTERN | GEN_O | ACC_F | STO_G | OBJ_V;
// String lengths of the two STRING system variables.
constexpr int32_t kResourceNameLength = 255;
constexpr int32_t kComponentNameLength = 8;
constexpr int32_t kRegisterStringLength = 255;

struct SystemVariable {
    const char* name;
    const char* typeName;
    int32_t typeCode;  // the code the object files carry
    uint32_t access;
    size_t column;  // index of the address in the code kind's list
};

// In the order of declaration; the code kind keeps the address of
// "__SYSVA_WNGCMD" before that of "__SYSVA_WNGCMPTNM".
constexpr SystemVariable kSystemVariables[] = {
    {"__SYSVA_RESNAME", "STRING", 6, ACC_R, 0},    {"__SYSVA_CYCLEDATE", "TIME", 5, ACC_R, 1},
    {"__SYSVA_TCYCYCTIME", "TIME", 5, ACC_F, 2},   {"__SYSVA_TCYCURRENT", "TIME", 5, ACC_R, 3},
    {"__SYSVA_TCYMAXIMUM", "TIME", 5, ACC_R, 4},   {"__SYSVA_TCYOVERFLOW", "DINT", 3, ACC_R, 5},
    {"__SYSVA_SCANCNT", "DINT", 3, ACC_R, 6},      {"__SYSVA_CYCLECNT", "DINT", 3, ACC_R, 7},
    {"__SYSVA_RESMODE", "SINT", 2, ACC_R, 8},      {"__SYSVA_CCEXEC", "BOOL", 1, ACC_W, 9},
    {"__SYSVA_KVBPERR", "BOOL", 1, ACC_F, 10},     {"__SYSVA_KVBCERR", "BOOL", 1, ACC_F, 11},
    {"__SYSVA_WNGNUM", "DINT", 3, ACC_R, 12},      {"__SYSVA_WNGARG", "DINT", 3, ACC_R, 13},
    {"__SYSVA_WNGCMPTNM", "STRING", 6, ACC_R, 15}, {"__SYSVA_WNGCMD", "SINT", 2, ACC_F, 14},
};

struct Register {
    const char* typeName;
    const char* name;
};

constexpr Register kRegisters[] = {
    {"BOOL", "_REG_BOOL"}, {"DINT", "_REG_DINT"},     {"SINT", "_REG_SINT"},
    {"REAL", "_REG_REAL"}, {"STRING", "_REG_STRING"}, {"TIME", "_REG_TIME"},
};

}  // namespace tov_system_variables

using namespace tov_system_variables;

void Tov_CBuild::_DeclareSystemVariables() {
    Tov_CBuildLock lock;
    for (const SystemVariable& v : kSystemVariables) {
        const std::vector<int32_t>& addresses = m_pCurrentCode->m_systemVariables;
        const int32_t address = v.column < addresses.size() ? addresses[v.column] : 0;
        if (cls_gclb0smb* s =
                _DeclareSystemVariable(v.name, v.typeName, v.typeCode, address, v.access))
            m_pGlobalTable->Add(s);
    }
}

cls_gclb0smb* Tov_CBuild::_DeclareSystemVariable(const char* name, const char* typeName,
                                                 int typeCode, int address, int access) {
    Tov_CBuildLock lock;
    cls_gclb0smb* type = m_pTypeTable->FindByName(typeName);
    // The elementary types are loaded first; a type table without one of
    // them cannot give the variable a size, and it is left out.
    if (!type) return nullptr;
    cls_gclb0smb* s = m_pGlobalTable->NewSymbol(OBJ_V);
    s->SetCode(kSystemVariableWord | static_cast<uint32_t>(access) | type->GetType());
    s->put_text(name);
    s->SetUserAddress(address);
    s->SetExtra(typeCode);
    if (std::string(typeName) == "STRING")
        s->SetLength(std::string(name) == "__SYSVA_RESNAME" ? kResourceNameLength
                                                            : kComponentNameLength);
    s->SetTypeSymbol(type);
    s->ComputeSize();
    s->SetNumber(m_pGlobalTable->GetCount());
    return s;
}

void Tov_CBuild::_DeclareRegisters() {
    Tov_CBuildLock lock;
    for (const Register& r : kRegisters) _DeclareRegister(r.typeName, r.name);
}

void Tov_CBuild::_DeclareRegister(const std::string& typeName, const std::string& name) {
    Tov_CBuildLock lock;
    cls_gclb0smb* type = m_pTypeTable->FindByName(typeName);
    if (!type) return;
    cls_gclb0smb* s = m_pGlobalTable->NewSymbol(OBJ_V);
    s->SetCode(kRegisterWord | type->GetType());
    s->SetUsed(USED_NOT);
    s->put_text(name);
    s->SetNumber(m_pGlobalTable->GetCount());
    s->SetTypeSymbol(type);
    if (s->GetType() == T_STRING) s->SetLength(kRegisterStringLength);
    s->ComputeSize();
    m_pGlobalTable->Add(s);
}
