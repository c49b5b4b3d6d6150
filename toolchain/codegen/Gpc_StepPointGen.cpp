#include "toolchain/codegen/Gpc_StepPointGen.h"

#include "toolchain/codegen/Gcob_CiClass.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"

#include <cstdio>
#include <iterator>

using namespace gclb;

namespace {

using gcob_tic::Code;

// Length of a step point's instruction for the codes chosen by kind.
constexpr uint8_t kLongLength = 3;
// The code of the closing entry.
constexpr const char* kEndBlockMnemonic = "TIC_END_BLOCK";

// Long jumps and their short forms.
struct JumpForm {
    const char* positive;
    const char* negative;
    const char* shortForm;
};
constexpr JumpForm kJumps[] = {
    {"TIC_I1_LGPOS", "TIC_I1_LGNEG", "TIC_I1"},
    {"TIC_C1B_LGPOS", "TIC_C1B_LGNEG", "TIC_C1B"},
    {"TIC_C2B_LGPOS", "TIC_C2B_LGNEG", "TIC_C2B"},
};

// The number of operands present; 1 for a goto and a label.
uint8_t InstructionLength(const cls_gclb0cin& ci) {
    if (ci._m_ucCodeCi == CI_I1 || ci._m_ucCodeCi == CI_L1) return 1;
    uint8_t n = 0;
    for (int32_t a : {ci._m_lArg1, ci._m_lArg2, ci._m_lArg3})
        if (a >= 0) ++n;
    return n;
}

}  // namespace

GPC_CStepPointGpc::~GPC_CStepPointGpc() = default;

GCOB_StepMark* GPC_CStepPointGpc::OnCode30(int32_t arg1, int32_t arg2, GCOB_CiList& code, size_t next, int32_t size) {
    return AddStepPoint(arg1, arg2, code, next, size);
}

GPC_CStepPoint* GPC_CStepPointGpc::AddStepPoint(int32_t marker1, int32_t marker2, const GCOB_CiList& code,
                                                size_t next, int32_t offset) {
    auto entry = std::make_unique<GPC_CStepPoint>();
    entry->m_lMarker1 = marker1;
    entry->m_lMarker2 = marker2;
    entry->m_lCodeOffset = offset;
    if (next < code.size()) ChooseCode(*entry, std::next(code.begin(), static_cast<long>(next)), code.end());
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

void GPC_CStepPointGpc::ChooseCode(GPC_CStepPoint& entry, GCOB_CiList::const_iterator it,
                                   GCOB_CiList::const_iterator end) const {
    if (ChooseBitAccess(entry, it, end)) return;
    const cls_gclb0cin& ci = **it;
    const bool blockCopy = ci._m_ucCodeCi == CI_A3 && IsAggregate(Symbol(ci._m_lArg1)) &&
                           IsAggregate(Symbol(ci._m_lArg2));
    const uint16_t direct = blockCopy ? 0 : TicTable().FindTic(ci);
    if (direct) {
        entry.m_lOper = AdjustJumpCode(direct, ci);
        entry.m_lSize = InstructionLength(ci);
        return;
    }
    const uint16_t code = CodeWithoutTable(ci);
    entry.m_lOper = code;
    entry.m_lSize = code ? kLongLength : 0;
}

bool GPC_CStepPointGpc::ChooseBitAccess(GPC_CStepPoint& entry, GCOB_CiList::const_iterator it,
                                        GCOB_CiList::const_iterator end) const {
    std::vector<const cls_gclb0cin*> run;
    for (auto i = it; i != end && run.size() < 4; ++i) run.push_back(i->get());
    auto isPush = [&](size_t k) { return k < run.size() && run[k]->_m_ucCodeCi == CI_P1; };
    auto calls = [&](size_t k, const char* name) {
        if (k >= run.size() || run[k]->_m_ucCodeCi != CI_A4) return false;
        const cls_gclb0smb* called = Symbol(run[k]->_m_lArg2);
        return called && called->GetName() == name;
    };
    if (!isPush(0) || !isPush(1)) return false;
    const cls_gclb0smb* variable = nullptr;
    bool read = true;
    if (calls(2, "__ANARBIT")) {
        variable = Symbol(run[0]->_m_lArg1);
    } else if (isPush(2) && calls(3, "__ANAWBIT")) {
        variable = Symbol(run[1]->_m_lArg1);
        read = false;
    } else {
        return false;
    }
    entry.m_lOper = variable ? BitAccessCode(variable->GetType(), read) : 0;
    entry.m_lSize = kLongLength;
    return true;
}

uint16_t GPC_CStepPointGpc::CodeWithoutTable(const cls_gclb0cin& ci) const {
    const cls_gclb0smb* x = Symbol(ci._m_lArg1);
    const cls_gclb0smb* y = nullptr;
    switch (ci._m_ucCodeCi) {
    case CI_A6: {
        const cls_gclb0smb* i = Symbol(ci._m_lArg2);
        y = Symbol(ci._m_lArg3);
        if (!x || !y) return 0;
        if (x->GetObject() == OBJ_O && i && i->GetObject() == OBJ_C && y->IsNotElementary()) return Code("TIC_MEM_CPY");
        if (x->GetType() != T_TYPVA) return 0;
        const bool pointer = y->GetType() == T_TYPVA || y->GetType() == T_NIL ||
                             (y->GetPointed() && y->GetPointed()->GetType() == T_TYPVA) ||
                             gcob::HoldsCallersAddress(y);
        if (pointer) return Code("TIC_MEM_CPYVA");
        return y->IsNotElementary() ? Code("TIC_MEM_CPYAAFF") : 0;
    }
    case CI_A5:
        y = Symbol(ci._m_lArg2);
        if (!x || (x->GetType() != T_TYPVA && x->GetType() != T_NIL)) return 0;
        return y && y->GetDataClass() == DC_PARAM ? Code("TIC_PA5") : Code("TIC_A5");
    case CI_A3:
        return IsAggregate(x) && IsAggregate(Symbol(ci._m_lArg2)) ? Code("TIC_MEM_CPY") : 0;
    default: return 0;
    }
}

uint16_t GPC_CStepPointGpc::AdjustJumpCode(uint16_t code, const cls_gclb0cin& ci) {
    const int32_t d = ci._m_lOffset;
    for (const JumpForm& form : kJumps) {
        if (code != Code(form.positive) && code != Code(form.negative)) continue;
        if (d >= -32768 && d <= 32767) return Code(form.shortForm);
        return Code(d > 0 ? form.positive : form.negative);
    }
    return code;
}

uint16_t GPC_CStepPointGpc::BitAccessCode(uint32_t type, bool read) {
    switch (type) {
    case T_DINT: case T_SINT: case T_USINT: case T_INT: case T_UINT: case T_UDINT: case T_LINT: case T_ULINT: break;
    default: return 0;
    }
    const ElementaryType* elementary = FindElementaryType(type);
    if (!elementary) return 0;
    return cls_gcob0tic::FindCode(std::string(read ? "TIC_RBIT_" : "TIC_WBIT_") + elementary->name);
}

bool GPC_CStepPointGpc::WriteStepFile(const std::string& pathWithoutExtension) const {
    std::FILE* file = std::fopen((pathWithoutExtension + ".stp").c_str(), "w");
    if (!file) return false;
    bool ok = std::fprintf(file, "%ld\n\n", static_cast<long>(m_entries.size() + 1)) > 0;
    for (const auto& e : m_entries)
        ok = std::fprintf(file, "%ld, %ld\n", static_cast<long>(e->m_lMarker1), static_cast<long>(e->m_lMarker2)) > 0 &&
             ok;
    ok = std::fprintf(file, "%ld, %ld\n", 0L, -1L) > 0 && ok;
    return std::fclose(file) == 0 && ok;
}

void GPC_CStepPointGpc::WriteStepTable() {
    dri_Crwof& writer = Writer();
    m_oModel.SetAddressSize(writer.GetAddressMode() == 2 ? 32 : 16);
    const bool aligned = m_bCodeAlignForTables;
    const int32_t entryAlign = aligned ? TableAlign() : m_oModel.GetAlignAddress();
    const int32_t headerAlign = aligned ? TableAlign() : m_oModel.GetAlignShort();

    int32_t offset = 0;
    for (int32_t c : {DDM_CLASS_SHORT, DDM_CLASS_BYTE, DDM_CLASS_BYTE, DDM_CLASS_ADDRESS}) m_oModel.Allocate(offset, c);
    const int32_t entryPad = m_oModel.GetPadding(offset, entryAlign);
    offset = 0;
    for (int i = 0; i < 6; ++i) m_oModel.Allocate(offset, DDM_CLASS_SHORT);
    const int32_t headerPad = m_oModel.GetPadding(offset, headerAlign);
    offset = 0;
    int32_t valueA = 0;
    for (int i = 0; i < 3; ++i) valueA = m_oModel.Allocate(offset, DDM_CLASS_SHORT);
    offset = 0;
    for (int i = 0; i < 8; ++i) m_oModel.Allocate(offset, DDM_CLASS_SHORT);
    const int32_t valueB = headerPad * m_lHeaderMultiplier + offset;

    writer.PutShort(static_cast<uint16_t>(valueA));
    writer.PutComment("  * Offset -> step SFC or non SFC description list");
    writer.PutShort(0);
    writer.PutComment("  * Offset -> transition SFC or non SFC description list");
    writer.PutShort(static_cast<uint16_t>(valueB));
    writer.PutShort(static_cast<uint16_t>(m_entries.size() + 2));
    for (int i = 0; i < 4; ++i) writer.PutShort(0);
    for (int32_t i = 0; i < headerPad; ++i) writer.PutPadByte();

    auto entry = [&](int32_t codeOffset, uint8_t length, uint32_t code) {
        writer.PutShort(static_cast<uint16_t>(codeOffset));
        writer.PutByte(length);
        writer.PutByte(0);
        writer.PutOffset(code);
        for (int32_t i = 0; i < entryPad; ++i) writer.PutPadByte();
    };
    writer.PutComment("  * end sequence :");
    entry(0, 0, 0);
    for (const auto& e : m_entries)
        entry(e->m_lCodeOffset + m_lBaseOffset, static_cast<uint8_t>(e->m_lSize), static_cast<uint32_t>(e->m_lOper));
    entry(m_lEndOffset + m_lBaseOffset, 0, Code(kEndBlockMnemonic));
}
