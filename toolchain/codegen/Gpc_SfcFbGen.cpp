/*
 * Supplies the parts of code generation that are special to an SFC function block, where steps and
 * transitions are fields of the block's own type and are addressed by offset. Constants in the
 * intermediate code are traced back to those fields, which decides the TIC code and the index used
 * for a step's time. OnIndexedAccess has to run before AdjustIndex for the same instruction, since
 * it declares the constant that AdjustIndex looks up. The SFC header and link lists are written
 * from the same field offsets.
 */
#include "toolchain/codegen/Gpc_SfcFbGen.h"

#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/codegen/Gcsc_Text.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace gclb;

namespace {

using gcsc_text::Upper;

using gcob_tic::Code;

// The field offsets of a structure, in field order (-1 for a missing field).
int32_t OffsetOf(const cls_gclb0smb* type, const cls_gclb0smb* field) {
    int32_t offset = -1;
    return type && field && type->FindField(field->GetName(), offset) ? offset : -1;
}

// The last field of a type whose offset is not above `limit`.
cls_gclb0smb* LastFieldUpTo(const cls_gclb0smb* type, int32_t limit, int32_t& offset) {
    // The scan covers all fields and does not rely on their order. With fields at 0, 8 and 24 and
    // a limit of 20 it returns the one at 8. Among fields sharing an offset the last one listed
    // wins; with no match the result is null and the offset -1.
    cls_gclb0smb* best = nullptr;
    offset = -1;
    for (int32_t i = 0; type && i < type->GetFieldCount(); ++i) {
        cls_gclb0smb* f = type->GetField(i);
        const int32_t o = OffsetOf(type, f);
        if (f && o >= 0 && o <= limit && o >= offset) best = f, offset = o;
    }
    return best;
}

// The name the user gave an element of the block's chart: the compile puts
// "__" before every name but the start transition's.
std::string WrittenName(const std::string& element) {
    // "__S1" gives "S1", while "__GT0" is returned unchanged.
    return element != "__GT0" && element.rfind("__", 0) == 0 ? element.substr(2) : element;
}

}  // namespace

// Null unless the current POU is an OBJ_B symbol with an index and a type table exists.
// FieldAtConstant relies on this to find nothing for other POUs.
cls_gclb0smb* GPC_CSfcFbGpc::OwnType() const {
    const cls_gclb0smb* pou = GetContext().GetPou();
    cls_gclb0tsy* types = GetContext().GetTypeTable();
    if (!pou || pou->GetObject() != OBJ_B || !pou->HasIndex() || !types) return nullptr;
    return types->FindByName(pou->GetName());
}

// The fields are stored under the full name in capitals, so element s1 of block Fb1 is looked up
// as FB1.S1. Gives -1 when the type or the field is missing.
int32_t GPC_CSfcFbGpc::ElementFieldOffset(const std::string& element) const {
    const cls_gclb0smb* pou = GetContext().GetPou();
    cls_gclb0tsy* types = GetContext().GetTypeTable();
    const cls_gclb0smb* own = pou && types ? types->FindByName(pou->GetName()) : nullptr;
    int32_t offset = -1;
    if (!own || !own->FindField(Upper(pou->GetName() + "." + element), offset)) return -1;
    return offset;
}

// The constant is a symbol number; the offset is that symbol's text read as decimal. Once the text
// has been read, value is set even if no field is found, so callers must test the returned
// pointer.
cls_gclb0smb* GPC_CSfcFbGpc::FieldAtConstant(int32_t constant, int32_t& value, bool intoChildren) const {
    const cls_gclb0smb* own = OwnType();
    const cls_gclb0smb* c = Symbol(constant);
    const std::string* text = c && c->GetObject() == OBJ_C ? c->get_valeur() : nullptr;
    if (!own || !text) return nullptr;
    value = static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10));
    if (cls_gclb0smb* field = own->FindFieldAtOffset(value)) return field;
    if (!intoChildren) return nullptr;
    // Inside an SFC child: its own type holds the field.
    int32_t childOffset = -1;
    // With a child at 40 and a constant of 52, the child's type is searched up to 12; if its
    // fields start at 0, 8 and 16, the one at 8 is returned. The value stays 52, counted from the
    // outer block.
    const cls_gclb0smb* child = LastFieldUpTo(own, value, childOffset);
    if (!child || child->GetType() != T_CHILD) return nullptr;
    int32_t innerOffset = -1;
    return LastFieldUpTo(child->GetTypeSymbol(), value - childOffset, innerOffset);
}

// Gives two answers: found says that the access reads a step's time, and the result is the
// constant holding its offset. Null with found set means that the constant is not in the symbol
// table yet. A step at 24 whose T field lies at 4 needs the T_DINT constant 28.
cls_gclb0smb* GPC_CSfcFbGpc::FindStepTimeField(int32_t c, int32_t x, bool& found, int32_t& offset) const {
    found = false;
    int32_t value = 0;
    const cls_gclb0smb* field = FieldAtConstant(c, value, true);
    const cls_gclb0smb* target = Symbol(x);
    if (!field || field->GetDataClass() != DC_STEP || !target || target->GetType() != T_TIME) return nullptr;
    const cls_gclb0smb* stepType = field->GetTypeSymbol();
    int32_t timeOffset = -1;
    if (!stepType || !stepType->FindField(stepType->GetName() + ".T", timeOffset)) return nullptr;
    found = true;
    offset = value + timeOffset;
    cls_gclb0tsy* table = GetContext().GetSymbolTable();
    const int32_t number = table ? table->FindConstant(T_DINT, std::to_string(offset)) : -1;
    return number < 0 ? nullptr : table->GetAt(number);
}

void GPC_CSfcFbGpc::OnIndexedAccess(cls_gclb0cin& ci) {
    if (ci._m_ucCodeCi != CI_A5) return;
    bool found = false;
    int32_t offset = 0;
    cls_gclb0tsy* table = GetContext().GetSymbolTable();
    // Declares the constant only when the access is a step time and the lookup came back empty, so
    // an existing one is reused.
    if (!FindStepTimeField(ci._m_lArg3, ci._m_lArg1, found, offset) && found && table)
        table->DeclareConstant(T_DINT, std::to_string(offset));
}

void GPC_CSfcFbGpc::AdjustIndex(cls_gclb0cin& ci, int32_t& index) {
    bool found = false;
    int32_t offset = 0;
    // Reading a step's time reads the "T" field of the step.
    if (const cls_gclb0smb* constant = FindStepTimeField(ci._m_lArg3, ci._m_lArg1, found, offset))
        index = constant->GetNumber();
}

uint16_t GPC_CSfcFbGpc::GetTicCode(cls_gclb0cin& ci) {
    int32_t value = 0;
    // The search stays out of SFC children: only a field of this block that lies exactly at the
    // offset can select the transition code. Everything else falls to the base class.
    const cls_gclb0smb* field = FieldAtConstant(ci._m_lArg2, value, false);
    if (field && field->GetDataClass() == DC_TRANS) return Code("TIC_TRS_A6B");
    return gcob0gpc::GetTicCode(ci);
}

int32_t GPC_CSfcFbGpc::GenStpActivity(cls_gclb0cin& ci, uint8_t stepType, int mode) {
    // Step type 1 is the only one with a code. Another type is traced and reaches Write with code
    // 0.
    const uint16_t code = stepType == 1 ? Code("TIC_SYS_PADAC") : 0;
    if (!code) Trace("GPC_CSfcFbGpc::GenStpActivity : ucStepType (" + std::to_string(stepType) + ") not managed");
    return Write(mode, code, {S(ci._m_lArg2), S(ci._m_lArg3)}, &ci);
}

int32_t GPC_CSfcFbGpc::GenInsSfcOperator(cls_gclb0cin& ci, int mode) {
    const char* mnemonic = nullptr;
    switch (ci._m_ucCodeCi) {
    case 13: mnemonic = "TIC_SYS_PAGSTART"; break;
    case 14: mnemonic = "TIC_SYS_PAGFREEZE"; break;
    case 15: mnemonic = "TIC_SYS_PAGKILL"; break;
    case 16: mnemonic = "TIC_SYS_PAGRST"; break;
    case CI_STATUS: mnemonic = "TIC_SYS_PAGSTATUS"; break;
    case 43: mnemonic = "TIC_SYS_PAGSTART_EXT"; break;
    case 44: mnemonic = "TIC_SYS_PAGRST_EXT"; break;
    default: break;
    }
    std::vector<Item> items;
    // The status operator alone has a third operand, and it goes ahead of the two shared by all
    // operators.
    if (ci._m_ucCodeCi == CI_STATUS) items.push_back(S(ci._m_lArg1));
    items.push_back(S(ci._m_lArg2));
    items.push_back(S(ci._m_lArg3));
    return Write(mode, mnemonic ? Code(mnemonic) : 0, items, &ci);
}

int32_t GPC_CSfcFbGpc::GenInterface(const std::vector<cls_gclb0smb*>& list, int mode, const GCOB_CiList& code) {
    // Only the instance pointer, and only for a block that has code.
    if (code.empty() || list.empty()) return 0;
    return GetPar(list.front(), mode);
}

// Runs GenInterface in emit mode, so the rule for when the pointer is passed is kept in one place.
void GPC_CSfcFbGpc::EmitInterface(const std::vector<cls_gclb0smb*>& list, const GCOB_CiList& code) {
    GenInterface(list, GCOB_EMIT, code);
}

int32_t GPC_CSfcFbGpc::GetSfcHeaderSize(int32_t& itemSize) {
    itemSize = m_lInstanceRefSize;
    // Room for two groups, each an instance reference and two offsets: with both sizes at 4 this
    // is 2 * (4 + 8) = 24.
    return 2 * (m_lInstanceRefSize + 2 * m_lOffsetSize);
}

int32_t GPC_CSfcFbGpc::GenSfcFirst(const std::string& firstTransition, const std::string& firstStep) {
    // The transition goes out before the step, and each comment follows the number it describes.
    Writer().PutLong(static_cast<uint32_t>(ElementFieldOffset(firstTransition)));
    Writer().PutComment("  * Offset of the first transition");
    Writer().PutLong(static_cast<uint32_t>(ElementFieldOffset(firstStep)));
    Writer().PutComment("  * Offset of the first step");
    return 1;
}

int32_t GPC_CSfcFbGpc::GenSfcLinkList(const std::vector<std::string>& names) {
    int32_t result = 1;
    for (const std::string& name : names) {
        const int32_t offset = ElementFieldOffset(name);
        if (offset < 0) {
            // The loop goes on after an unknown name, so one run reports them all, each without
            // the added "__". Nothing is written for such a name, and the result stays 0 even if
            // the later ones are found. An empty list writes nothing and gives 1.
            Error(gcob_msg::SFC_LINK_UNKNOWN, WrittenName(name));
            result = 0;
            continue;
        }
        Writer().PutLong(static_cast<uint32_t>(offset));
    }
    return result;
}
