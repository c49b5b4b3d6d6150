// The decoded listing of an object file (cls_gcob0unc::ListFile) and what
// it shares with the raw listing: the fields of symbol records and the
// names of types and instance classes.
#include "toolchain/codegen/Gcob_Listing.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

using namespace gclb;

namespace {

// The size of the buffer a listing line is made in.
constexpr size_t kLineSize = 20480;

bool IsVariableTag(uint16_t tag) {
    return tag == DRI_TAG_LOCAL_TEMP || tag == DRI_TAG_GLOBAL_TEMP || tag == DRI_TAG_GLOBAL || tag == DRI_TAG_LOCAL;
}

// The function and block references that carry a number and a name only.
bool IsReferenceTag(uint16_t tag) {
    return tag == DRI_TAG_C_FUNCTION || tag == DRI_TAG_LIB_FUNCTION || tag == DRI_TAG_PRJ_FUNCTION ||
           tag == DRI_TAG_LIB_BLOCK || tag == DRI_TAG_PRJ_BLOCK || tag == DRI_TAG_SYS_FUNCTION ||
           tag == DRI_TAG_SYS_BLOCK || tag == DRI_TAG_FATHER_CHILD;
}

bool IsInstanceTag(uint16_t tag) { return tag == DRI_TAG_GLOBAL_INSTANCE || tag == DRI_TAG_LOCAL_INSTANCE; }

bool IsSequentialTag(uint16_t tag) {
    return tag == DRI_TAG_PRJ_SFC_BLOCK || tag == DRI_TAG_LIB_SFC_BLOCK || tag == DRI_TAG_PRJ_1499_BLOCK ||
           tag == DRI_TAG_LIB_1499_BLOCK;
}

long Long(const dri_Record& r, size_t at) { return static_cast<int32_t>(r.U32(at)); }

// The text after the NUL that ends the name at `at`.
std::string ValueAfter(const dri_Record& r, size_t at, const std::string& name) { return r.Text(at + name.size() + 1); }

// The codes read by code rather than by CI class: the parameter accesses.
const uint16_t kGetPar[] = {170, 171, 172, 173, 174, 282, 297, 392, 436, 479, 521, 565, 607, 641, 688};
const uint16_t kPutPar[] = {175, 176, 177, 178, 179, 180, 283, 324, 393, 437, 480, 522, 566, 608, 642, 689};
const uint16_t kGetParBlk[] = {181, 182, 183, 184, 185, 186, 284, 394, 438, 481, 523, 567, 609, 643, 690};

template <size_t N>
bool In(const uint16_t (&codes)[N], uint16_t code) {
    for (uint16_t c : codes)
        if (c == code) return true;
    return false;
}

// The standard function calls: 221 to 231 and the codes of the other data
// types that share their mnemonics' form.
bool IsStdFunctionCall(uint16_t code) {
    if (code >= 221 && code <= 231) return true;
    const std::string name = cls_gcob0tic::GetName(code);
    return name.rfind("TIC_STD_", 0) == 0 && name.find("A4") != std::string::npos;
}

bool IsAnalogBitRead(uint16_t code) {
    return code == 327 || code == 329 || code == 331 || code == 333 || (code >= 727 && code <= 749 && code % 2 == 1);
}

bool IsAnalogBitWrite(uint16_t code) {
    return code == 328 || code == 330 || code == 332 || code == 334 || (code >= 728 && code <= 750 && code % 2 == 0);
}

// The operand records an instruction of CI class 1 to 12 carries.
int ArgumentCount(uint8_t ciClass) {
    switch (ciClass) {
    case CI_A2: case CI_A5: case CI_A6: return 3;
    case CI_A1: case CI_A3: case CI_A4: case CI_C1: case CI_C2: return 2;
    case CI_I1: case CI_P1: case CI_L1: return 1;
    default: return 0;
    }
}

// The symbol of that name in the listing's own table, made when missing.
const cls_gclb0smb* Named(cls_gclb0tsy& labels, const std::string& name) {
    if (cls_gclb0smb* s = labels.FindByName(name)) return s;
    auto s = std::make_unique<cls_gclb0vle>();
    s->put_text(name);
    s->SetNumber(labels.GetCount());
    labels.Add(s.get());
    return s.release();
}

}  // namespace

// ---------------------------------------------------------------- shared with the raw listing

std::string GCOB_ListLine(const char* format, ...) {
    char buffer[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

uint32_t GCOB_LowValue(const dri_Record& record, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && static_cast<size_t>(i) < record.payload.size(); ++i)
        v |= static_cast<uint32_t>(record.payload[static_cast<size_t>(i)]) << (8 * i);
    return v;
}

GCOB_SymbolRecord GCOB_ReadSymbolRecord(const dri_Record& r) {
    GCOB_SymbolRecord f;
    const uint16_t tag = r.tag;
    if (tag == DRI_TAG_SYS || IsVariableTag(tag)) {
        f.arrayTable = Long(r, 0), f.type = Long(r, 4), f.size = Long(r, 8), f.number = Long(r, 16);
        f.address = Long(r, 20), f.attribute = r.U16(24), f.valueKind = r.U16(26), f.name = r.Text(28);
        f.hasValue = tag != DRI_TAG_SYS && (f.valueKind == 1 || f.valueKind == 2);
        if (f.hasValue) f.value = ValueAfter(r, 28, f.name);
    } else if (IsInstanceTag(tag)) {
        f.number = Long(r, 0), f.type = Long(r, 4), f.size = Long(r, 8), f.attribute = r.U16(16);
        f.valueKind = r.payload.size() > 19 ? r.payload[19] : 0, f.name = r.Text(20);
        f.hasValue = f.valueKind == 2;
        if (f.hasValue) f.value = ValueAfter(r, 20, f.name);
    } else if (tag == DRI_TAG_C_BLOCK) {
        f.number = Long(r, 0), f.targetInit = Long(r, 4), f.name = r.Text(8);
    } else if (tag == DRI_TAG_STD_BLOCK) {
        f.number = Long(r, 0), f.count = Long(r, 4), f.targetInit = Long(r, 8), f.name = r.Text(12);
    } else if (tag == DRI_TAG_STD_FUNCTION) {
        f.number = Long(r, 0), f.count = Long(r, 4), f.name = r.Text(8);
    } else if (IsSequentialTag(tag)) {
        f.number = Long(r, 0), f.evolution = Long(r, 4), f.ecc = r.payload.size() > 8 ? r.payload[8] : 0;
        f.name = r.Text(9);
    } else if (IsReferenceTag(tag)) {
        f.number = Long(r, 0), f.name = r.Text(4);
    } else {
        return f;
    }
    if (tag != DRI_TAG_SYS && !IsInstanceTag(tag)) f.kind = dri_Crwof::StrBlo(tag);
    return f;
}

std::string GCOB_TypeName(const cls_gclb0ctx& ctx, long typeNumber) {
    const cls_gclb0tsy* types = ctx.GetTypeTable();
    const cls_gclb0smb* type = types ? types->GetAt(static_cast<int32_t>(typeNumber)) : nullptr;
    return type ? type->GetName() : "?";
}

GCOB_InstanceClass GCOB_FindInstanceClass(const cls_gclb0ctx& ctx, uint16_t tag, long typeNumber) {
    GCOB_InstanceClass c;
    const cls_gclb0tsy* types = ctx.GetTypeTable();
    const cls_gclb0tsy* blocks = ctx.GetBlockTable();
    const cls_gclb0smb* type = types ? types->GetAt(static_cast<int32_t>(typeNumber)) : nullptr;
    const cls_gclb0smb* block = type && blocks ? blocks->FindByName(type->GetName()) : nullptr;
    if (!block) return c;
    const bool global = tag == DRI_TAG_GLOBAL_INSTANCE;
    const bool standard = block->GetOriginField() == ORG_STD;
    c.kind = std::string(global ? "Global" : "Local") + (standard ? " standard" : " user") + " function block instance";
    c.name = block->GetName();
    c.blockNumber = block->GetNumber();
    return c;
}

// ---------------------------------------------------------------- the decoded listing

bool cls_gcob0unc::ListFile(const std::string& path, int32_t addressMode) {
    SetAddressMode(addressMode);
    std::FILE* in = m_rCtx.Out().GetFile();
    if (!in) return false;
    cls_gclb0out listing;
    if (!listing.Fopen(path, "w")) {
        Trace("gcob0unc : ListFile : error in file opening " + path);
        return false;
    }
    // The listing file is the current output file while the records are
    // listed: the instructions are written by the CI printer, which writes there.
    m_rCtx.Out().Swap(listing);
    // A symbol the object file names and the table does not hold is shown
    // "?": a listing reports no compile errors.
    const bool suppressed = m_rCtx.ErrorsSuppressed();
    m_rCtx.SuppressErrors();
    cls_gclb0tsy labels;
    m_oReader.SetFile(in);
    dri_Record r;
    while (m_oReader.GetRecord(r)) {
        const GCOB_SymbolRecord f = GCOB_ReadSymbolRecord(r);
        const char* name = f.name.c_str();
        const char* kind = f.kind.c_str();
        std::string line;
        switch (r.tag) {
        case DRI_TAG_BEGIN: line = "[BEGIN]\n"; break;
        case DRI_TAG_END: line = "[END]\n"; break;
        case DRI_TAG_END_SYMBOL: line = "[END SYMBOL]\n"; break;
        case DRI_TAG_END_LINK: line = "[END LINK]\n"; break;
        case DRI_TAG_END_CODE: line = "[END POU CODE]\n"; break;
        case DRI_TAG_BYTE: line = GCOB_ListLine("[%ld] ", static_cast<long>(GCOB_LowValue(r, 1))); break;
        case DRI_TAG_PAD: case DRI_TAG_LABEL: break;
        case DRI_TAG_COMMENT: line = GCOB_ListLine("%s\n", r.Text().c_str()); break;
        case DRI_TAG_CODE: case 52:
            ListInstruction(static_cast<uint16_t>(GCOB_LowValue(r, 2)), in, labels);
            break;
        case DRI_TAG_SYS:
            line = GCOB_ListLine("[%s]  [Sys]  [%s]  @[%ld]  size[%ld]  VA[%ld]\n", name,
                                 GCOB_TypeName(m_rCtx, f.type).c_str(), f.number, f.size, f.address);
            break;
        case DRI_TAG_LOCAL_TEMP: case DRI_TAG_GLOBAL_TEMP: case DRI_TAG_GLOBAL: case DRI_TAG_LOCAL: {
            // Every kind keeps its own word, a temporary with a value too
            // ("[Global Temp]", not "[Local]").
            const std::string attribute = dri_Crwof::StrAttr(f.attribute);
            const std::string type = GCOB_TypeName(m_rCtx, f.type);
            if (f.hasValue)
                line = GCOB_ListLine("[%s]  [%s]  [%s]  [%s]  @[%ld]  value[%s]  size[%ld]  ArrayTable@[%ld]  UserAd[%ld]\n",
                                     name, kind, attribute.c_str(), type.c_str(), f.number,
                                     f.value.c_str(), f.size, f.arrayTable, f.address);
            else
                line = GCOB_ListLine("[%s]  [%s]  [%s]  [%s]  @[%ld]  size[%ld]  ArrayTable@[%ld]  UserAd[%ld]\n", name,
                                     kind, attribute.c_str(), type.c_str(), f.number, f.size,
                                     f.arrayTable, f.address);
            break;
        }
        case DRI_TAG_GLOBAL_INSTANCE: case DRI_TAG_LOCAL_INSTANCE: {
            const GCOB_InstanceClass c = GCOB_FindInstanceClass(m_rCtx, r.tag, f.type);
            const std::string attribute = dri_Crwof::StrAttr(f.attribute);
            if (f.hasValue)
                line = GCOB_ListLine("[%s]  [%s]  [%s] class[%s]  @[%ld]  value[%s]  size[%ld]\n", name, c.kind.c_str(),
                                     attribute.c_str(), c.name.c_str(), f.number, f.value.c_str(), f.size);
            else
                line = GCOB_ListLine("[%s]  [%s]  [%s] class[%s]  @[%ld]  size[%ld]\n", name, c.kind.c_str(),
                                     attribute.c_str(), c.name.c_str(), f.number, f.size);
            break;
        }
        case DRI_TAG_C_FUNCTION: case DRI_TAG_LIB_FUNCTION: case DRI_TAG_PRJ_FUNCTION: case DRI_TAG_LIB_BLOCK:
        case DRI_TAG_PRJ_BLOCK: case DRI_TAG_SYS_FUNCTION: case DRI_TAG_SYS_BLOCK: case DRI_TAG_FATHER_CHILD:
            line = GCOB_ListLine("[%s]  [%s]  @[%ld]\n", name, kind, f.number);
            break;
        case DRI_TAG_C_BLOCK:
            line = GCOB_ListLine("[%s]  [%s]  @[%ld]  TargetInit[%ld]\n", name, kind, f.number, f.targetInit);
            break;
        case DRI_TAG_STD_BLOCK:
            line = GCOB_ListLine("[%s]  [%s]  @[%ld]  Num[%ld]  TargetInit[%ld]\n", name, kind, f.number,
                                 f.count, f.targetInit);
            break;
        case DRI_TAG_STD_FUNCTION:
            line = GCOB_ListLine("[%s]  [%s]  @[%ld]  Num[%ld]\n", name, kind, f.number, f.count);
            break;
        case DRI_TAG_PRJ_SFC_BLOCK: case DRI_TAG_LIB_SFC_BLOCK: case DRI_TAG_PRJ_1499_BLOCK:
        case DRI_TAG_LIB_1499_BLOCK:
            line = GCOB_ListLine("[%s]  [%s]  @[%ld] EvolFact[%ld] IsEcc[%d]\n", name, kind, f.number,
                                 f.evolution, f.ecc);
            break;
        case DRI_TAG_SYMBOL_REF:
            line = m_lAddressMode == 2 ? GCOB_ListLine("[%ld] ", static_cast<long>(static_cast<int32_t>(GCOB_LowValue(r, 4))))
                                       : GCOB_ListLine("[%ld] ", static_cast<long>(GCOB_LowValue(r, 2)));
            break;
        case DRI_TAG_CONST16: line = GCOB_ListLine("[%d] ", static_cast<int>(GCOB_LowValue(r, 2))); break;
        case DRI_TAG_CONST32:
            line = GCOB_ListLine("[%ld] ", static_cast<long>(static_cast<int32_t>(GCOB_LowValue(r, 4))));
            break;
        default: line = GCOB_ListLine("type not managed : %d\n", r.tag); break;
        }
        if (!line.empty()) PutLine(line);
    }
    if (!suppressed) m_rCtx.ResumeErrors();
    m_rCtx.Out().Swap(listing);
    const bool written = !listing.HasWriteError();
    listing.Close();
    return written && !listing.HasWriteError();
}

const cls_gclb0smb* cls_gcob0unc::SymbolOr(int32_t number, cls_gclb0tsy& labels) const {
    const cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    if (const cls_gclb0smb* s = table ? table->GetAt(number) : nullptr) return s;
    return Named(labels, "?");
}

const cls_gclb0smb* cls_gcob0unc::OperatorOf(uint16_t code, cls_gclb0tsy& labels) const {
    const uint32_t word = m_oTic.GetOperCi(code);
    const cls_gclb0tsy* operators = m_rCtx.GetCiOperatorTable();
    if (const cls_gclb0smb* s = word && operators ? operators->FindByDescriptor(word) : nullptr) return s;
    return Named(labels, "?");
}

void cls_gcob0unc::ListInstruction(uint16_t code, std::FILE* file, cls_gclb0tsy& labels) {
    const uint8_t ciClass = code == 244 ? uint8_t{CI_A3} : m_oTic.GetCodeCi(code);
    PutLine(GCOB_ListLine("[%s]\t:", cls_gcob0tic::GetName(code).c_str()));
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    int32_t v[3] = {};
    if (ciClass >= CI_A1 && ciClass <= CI_L1) {
        if (code == 325 || code == 350) {
            // The calls of a block instance and of a sequential POU.
            if (!GetParIns(file, v, 1)) return;
            return code == 325 ? PrintFblCall(v[0]) : PrintSeqCall(v[0]);
        }
        return ListCiInstruction(code, ciClass, file, labels);
    }
    switch (ciClass) {
    case 13: case 14: case 15: case 16: case 43: case 44:
        if (code >= 187 && code <= 190) return PrintSysCall(ciClass);
        if (GetParIns(file, v, 2)) PrintSfcCall(ciClass, v[0], v[1], 0);
        return;
    case CI_STATUS:
        if (code == 356) {
            if (GetParIns(file, v, 3)) PrintSfcCall(ciClass, v[0], v[1], v[2]);
            return;
        }
        if (GetParIns(file, v, 1)) PrintSysCallArg(v[0], ciClass);
        return;
    case 18: case 19: return PrintSysCall(ciClass);
    case 20: case 21: case 22: case 23:
        if (GetParIns(file, v, 1)) PrintSysCallArg(v[0], ciClass);
        return;
    case CI_LIST1: case CI_LIST2: return ListConditional(code, ciClass, file, labels);
    default: break;
    }
    if (In(kGetPar, code)) return PrintPar("_GetPar", file, table);
    if (In(kPutPar, code)) return PrintPutPar("_PutPar", file, table);
    if (In(kGetParBlk, code)) return PrintParBlk("_GetParBlk", file, table);
    if (code == 208) return PrintParStpAct("_TestActivity", file, table);
    if (code == 209 || code == 351) return PrintParStpAct("_TimeActivity", file, table);
    if (code >= 205 && code <= 207) return PrintCnvFnc(file, table);
    if (code == 648 || code == 649) {
        if (GetParIns(file, v, 1)) PrintSubDateDate(v[0]);
        return;
    }
    if (IsStdFunctionCall(code)) {
        if (GetParIns(file, v, 2)) PrintStdFnc(v[0], v[1]);
        return;
    }
    if (code == 326) {
        if (GetParIns(file, v, 1)) PrintStdFbl(v[0]);
        return;
    }
    if (!ListByCode(code, file, labels)) PutLine("\n");
}

void cls_gcob0unc::ListCiInstruction(uint16_t code, uint8_t ciClass, std::FILE* file, cls_gclb0tsy& labels) {
    int32_t v[3] = {};
    if (!GetParIns(file, v, ArgumentCount(ciClass))) return;
    auto s = [&](int i) { return SymbolOr(v[i], labels); };
    // A jump names its target by the displacement it carries.
    auto jump = [&](int i) { return Named(labels, std::to_string(v[i])); };
    cls_gclb0cin ci(&m_rCtx);
    switch (ciClass) {
    case CI_A1: return ci.PrintInsA1(ciClass, s(0), OperatorOf(code, labels), s(1));
    case CI_A2: return ci.PrintInsA2(ciClass, s(0), s(1), OperatorOf(code, labels), s(2));
    case CI_A3: case CI_A4: return ci.PrintInsA3(ciClass, s(0), s(1));
    case CI_A5: case CI_A6: return ci.PrintInsA1(ciClass, s(0), s(1), s(2));
    case CI_C1: case CI_C2: return ci.PrintInsA3(ciClass, s(0), jump(1));
    case CI_I1: return ci.PrintInsP1(ciClass, jump(0));
    case CI_I2: return ci.PrintInsI2(ciClass);
    case CI_P1: return ci.PrintInsP1(ciClass, s(0));
    default: return ci.PrintInsP1(ciClass, Named(labels, GCOB_ListLine("_LABEL<%03ld>", static_cast<long>(v[0]))));
    }
}

void cls_gcob0unc::ListConditional(uint16_t code, uint8_t ciClass, std::FILE* file, cls_gclb0tsy& labels) {
    // Result x, condition d, count n, then the n operands.
    int32_t v[3] = {};
    if (!GetParIns(file, v, 3)) return;
    std::vector<std::string> operands;
    for (int32_t i = 0; i < v[2]; ++i) {
        int32_t n = 0;
        if (!GetParIns(file, &n, 1)) return;
        operands.push_back(SymbolOr(n, labels)->GetName());
    }
    std::string target;
    if (ciClass == CI_LIST2 && !operands.empty()) {
        target = operands.front();
        operands.erase(operands.begin());
    }
    const std::string op = " " + OperatorOf(code, labels)->GetName() + " ";
    std::string joined;
    for (const std::string& o : operands) joined += (joined.empty() ? "" : op) + o;
    const std::string x = SymbolOr(v[0], labels)->GetName();
    const std::string d = SymbolOr(v[1], labels)->GetName();
    if (ciClass == CI_LIST1)
        PutLine(GCOB_ListLine(" _IF %s _THEN %s := %s _ELSE %s := FALSE\n", d.c_str(), x.c_str(), joined.c_str(),
                              x.c_str()));
    else
        PutLine(GCOB_ListLine(" _IF %s _THEN {%s := %s ;} %s := %s\n", d.c_str(), target.c_str(), joined.c_str(),
                              x.c_str(), d.c_str()));
}

bool cls_gcob0unc::ListByCode(uint16_t code, std::FILE* file, cls_gclb0tsy& labels) {
    int32_t v[4] = {};
    auto name = [&](int i) { return SymbolOr(v[i], labels)->GetName(); };
    if (IsAnalogBitRead(code) || IsAnalogBitWrite(code)) {
        if (!GetParIns(file, v, 3)) return true;
        if (IsAnalogBitRead(code))
            PutLine(GCOB_ListLine("%s = %s (%s,%ld)\n", name(0).c_str(), "__ANARBIT", name(1).c_str(),
                                  static_cast<long>(v[2])));
        else
            PutLine(GCOB_ListLine("%s (%s,%s,%ld)\n", "__ANAWBIT", name(0).c_str(), name(1).c_str(),
                                  static_cast<long>(v[2])));
        return true;
    }
    switch (code) {
    case 335:
        // The memory copy into a member: the member's offset comes first.
        if (!GetParIns(file, v, 4)) return true;
        PutLine(GCOB_ListLine("%s (%s+%ld, %s, %ld)\n", "_MemCpy", name(1).c_str(), static_cast<long>(v[0] & 0xFFFF),
                              name(2).c_str(), static_cast<long>(v[3])));
        return true;
    case 336: case 337:
        if (!GetParIns(file, v, 3)) return true;
        PutLine(GCOB_ListLine("%s (%s, %s, %ld)\n", "_MemCpy", name(0).c_str(), name(1).c_str(),
                              static_cast<long>(v[2])));
        return true;
    case 341:
        // The range check carries its high and low bound before the index.
        if (!GetParIns(file, v, 3)) return true;
        PutLine(GCOB_ListLine(" %s in [%ld,%ld]\n", name(2).c_str(), static_cast<long>(v[1]), static_cast<long>(v[0])));
        return true;
    case 2305: case 2306:
        if (!GetParIns(file, v, 2)) return true;
        PutLine(GCOB_ListLine("%s := %s+%ld\n", name(0).c_str(), name(0).c_str(), static_cast<long>(v[1])));
        return true;
    default: return false;
    }
}
