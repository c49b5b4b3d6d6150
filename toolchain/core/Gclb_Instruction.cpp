#include "toolchain/core/Gclb_Instruction.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/Tov_ThreadLocal.h"
#include "platform/trace/QzCTrace.h"

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace gclb;

namespace {

struct StdOperator {
    int32_t code;
    const char* name;
    int groups;  // bit per group 1..10 (group 0 is every operator)
};

constexpr int G(int n) { return 1 << n; }

const StdOperator kStdOperators[] = {
    {13, "GSTART", G(1)},           {14, "GFREEZE", G(1)},         {15, "GKILL", G(1)},
    {16, "GRST", G(1)},             {17, "GSTATUS", G(2)},         {18, "TSTART", G(3)},
    {19, "TSTOP", G(3)},            {20, "SYSTEM", G(4) | G(9)},   {21, "OPERATE", G(5) | G(9)},
    {22, "FEDGE", G(6) | G(9)},     {23, "REDGE", G(7) | G(9)},    {24, "ANY_TO_BOOL", G(8) | G(9)},
    {25, "ANY_TO_DINT", G(8) | G(9)}, {26, "ANY_TO_TIME", G(8) | G(9)}, {27, "ANY_TO_REAL", G(8) | G(9)},
    {28, "ANY_TO_STRING", G(8) | G(9)}, {29, "ANY_TO_SINT", G(8) | G(9)}, {34, "ANY_TO_INT", G(8) | G(9)},
    {35, "ANY_TO_USINT", G(8) | G(9)}, {36, "ANY_TO_UINT", G(8) | G(9)}, {37, "ANY_TO_UDINT", G(8) | G(9)},
    {38, "ANY_TO_LINT", G(8) | G(9)}, {39, "ANY_TO_ULINT", G(8) | G(9)}, {40, "ANY_TO_DATE", G(8) | G(9)},
    {41, "ANY_TO_LREAL", G(8) | G(9)}, {42, "SUB_DATE_DATE", G(10)}, {43, "GSTART_EXT", G(1)},
    {44, "GRST_EXT", G(1)},
    // Bit-string conversions read as the unsigned ones.
    {35, "ANY_TO_BYTE", G(8) | G(9)}, {36, "ANY_TO_WORD", G(8) | G(9)}, {37, "ANY_TO_DWORD", G(8) | G(9)},
    {39, "ANY_TO_LWORD", G(8) | G(9)},
};

bool IsActionCode(int32_t code) { return (code >= 13 && code <= 16) || code == 43 || code == 44; }

const GCLB_CiForm* FirstFormOf(uint8_t code, bool sfcCall) {
    for (const GCLB_CiForm& f : GCLB_CiForms()) {
        if (f.action ? IsActionCode(code) : f.code == code && f.sfcCall == sfcCall) return &f;
    }
    return nullptr;
}

// The first form of each code and call kind, found once.
const GCLB_CiForm* FormOf(uint8_t code, bool sfcCall) {
    static const std::array<const GCLB_CiForm*, 512> forms = [] {
        std::array<const GCLB_CiForm*, 512> made{};
        for (size_t k = 0; k < made.size(); ++k) made[k] = FirstFormOf(uint8_t(k >> 1), (k & 1) != 0);
        return made;
    }();
    return forms[(size_t{code} << 1) | (sfcCall ? 1 : 0)];
}

}  // namespace

void cls_gclb0cin::Trace(const std::string& text) { QzCTrace_CTrace().Trace("CIN :" + text); }

bool cls_gclb0cin::SameRecord(const cls_gclb0cin& o) const {
    return _m_lArg1 == o._m_lArg1 && _m_lArg2 == o._m_lArg2 && _m_lArg3 == o._m_lArg3 && _m_lOper == o._m_lOper &&
           _m_ucCodeCi == o._m_ucCodeCi && m_operands == o.m_operands;
}

cls_gclb0smb* cls_gclb0cin::Symbol(int32_t n) const {
    cls_gclb0tsy* table = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    return table ? table->GetAt(n) : nullptr;
}

// ---------------------------------------------------------------- types

uint8_t cls_gclb0cin::TradTypeSmbToCi(uint32_t type) {
    const ElementaryType* t = FindElementaryType(type);
    return t ? t->ciType : 0;
}

uint32_t cls_gclb0cin::TradTypeCiToSmb(uint8_t ci) {
    const ElementaryType* t = FindElementaryTypeByCi(ci);
    if (!t || ci == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "gclb0cin : TradTypeCiToSmb : type (%x) not managed", ci);
        Trace(text);
        return 0;
    }
    return t->code;
}

uint8_t cls_gclb0cin::GetType() const {
    switch (_m_ucCodeCi) {
    case 1: case 3: case 4: case 5: case 7: case 8: case 11: return _m_ucTypArg1;
    case 2: case 6: case 45: case 46: return _m_ucTypArg3;
    case 9: case 10: case 12: case 31: case 32: case 33: return 0;
    default:
        Trace("gclb0cin : GetType : code CI (" + std::to_string(_m_ucCodeCi) + ") not managed");
        return 0;
    }
}

uint8_t cls_gclb0cin::GetTypeArg(int n) const {
    switch (n) {
    case 1: return _m_ucTypArg1;
    case 2: return _m_ucTypArg2;
    case 3: return _m_ucTypArg3;
    default:
        Trace("gclb0cin : GetTypeArg : num arg (" + std::to_string(n) + ") not managed");
        return 0;
    }
}

const cls_gclb0smb* cls_gclb0cin::CalledSymbol() const {
    return _m_ucCodeCi == CI_A4 ? Symbol(_m_lArg2) : nullptr;
}

bool cls_gclb0cin::CallsOf(const cls_gclb0smb* called, uint32_t code) {
    if (!called) return false;
    if (code == ORG_STD && called->GetObject() == OBJ_O && called->GetBlockType()) called = called->GetBlockType();
    return called->Compare(code) == 0;
}

bool cls_gclb0cin::CallsSystem(const cls_gclb0smb* called) {
    return CallsOf(called, OBJ_X) || CallsOf(called, ORG_SYS) || CallsOf(called, ORG_C) || CallsOf(called, ORG_STD);
}

bool cls_gclb0cin::IsCallOf(uint32_t code) const { return CallsOf(CalledSymbol(), code); }

bool cls_gclb0cin::IsSystemCall() const { return CallsSystem(CalledSymbol()); }

int32_t cls_gclb0cin::StdCallValue() const {
    if (!IsCallOf(ORG_STD)) return 0;
    const cls_gclb0smb* called = Symbol(_m_lArg2);
    if (called->GetObject() == OBJ_O && called->GetBlockType()) called = called->GetBlockType();
    return called->GetValueC();
}

bool cls_gclb0cin::IsSfcAction() const { return IsActionCode(_m_ucCodeCi) || _m_ucCodeCi == CI_STATUS; }

void cls_gclb0cin::Dump(const std::string& text) const {
    char line[512];
    std::snprintf(line, sizeof line,
                  "(%s) : _m_ucCodeCi %d _m_lArg1 %ld _m_lArg2 %ld _m_lArg3 %ld _m_lOffset %ld _m_lOper (hex) %lx "
                  "_m_ucOutFnc %d _m_ucStpAct %d _m_ucTrans %d _m_ucOutBlk %d _m_ucOutVar %d _m_ucTypArg1 %d "
                  "_m_ucTypArg2 %d _m_ucTypArg3 %d _m_lSizeObj <%ld>",
                  text.c_str(), _m_ucCodeCi, static_cast<long>(_m_lArg1), static_cast<long>(_m_lArg2),
                  static_cast<long>(_m_lArg3), static_cast<long>(_m_lOffset),
                  static_cast<unsigned long>(static_cast<uint32_t>(_m_lOper)), _m_ucOutFnc, _m_ucStpAct, _m_ucTrans,
                  _m_ucOutBlk, _m_ucOutVar, _m_ucTypArg1, _m_ucTypArg2, _m_ucTypArg3, static_cast<long>(_m_lSizeObj));
    Trace(line);
}

bool cls_gclb0cin::ElementBelongsToStep() const {
    const cls_gclb0smb* element = Symbol(_m_lArg2);
    if (element && element->GetDataClass() == DC_STEP) return true;
    const cls_gclb0smb* pou = m_pCtx ? m_pCtx->GetPou() : nullptr;
    const cls_gclb0smb* index = Symbol(_m_lArg3);
    if (!pou || pou->GetObject() != OBJ_B || !pou->HasIndex() || !index || index->GetObject() != OBJ_C) return false;
    cls_gclb0tsy* types = m_pCtx->GetTypeTable();
    const cls_gclb0smb* own = types ? types->FindByName(pou->GetName()) : nullptr;
    const std::string* value = index->get_valeur();
    if (!own || !value) return false;
    const int32_t offset = static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10));
    const cls_gclb0smb* field = own->FindFieldAtOffset(offset);
    for (int32_t i = own->GetFieldCount() - 1; !field && i >= 0; --i) {
        const cls_gclb0smb* candidate = own->GetField(i);
        if (!candidate || candidate->GetType() == T_CHILD) continue;
        int32_t fieldOffset = own->GetFieldOffsetByName(candidate->GetName());
        const cls_gclb0smb* type = candidate->GetTypeSymbol();
        if (fieldOffset < 0 || !type || fieldOffset > offset) continue;
        for (int32_t j = 0; j < type->GetFieldCount(); ++j) {
            const cls_gclb0smb* inner = type->GetField(j);
            int32_t innerOffset = -1;
            if (inner && type->FindField(inner->GetName(), innerOffset) && innerOffset == offset - fieldOffset) {
                field = inner;
                break;
            }
        }
    }
    return field && field->GetDataClass() == DC_STEP;
}

void cls_gclb0cin::TrtCodeCi() {
    // Each case looks the symbols of the arguments it reads up once.
    auto ci = [](const cls_gclb0smb* s) -> uint8_t { return s ? TradTypeSmbToCi(s->GetType()) : 0; };
    auto inputParam = [](const cls_gclb0smb* s) -> uint8_t { return s && s->IsInputParam() ? 1 : 0; };
    auto destination = [&](const cls_gclb0smb* d, bool withTrans) {
        _m_ucTypArg1 = ci(d);
        _m_ucOutFnc = d && d->IsOutputParam() ? 1 : 0;
        _m_ucOutVar = d && d->IsOutputVar() ? 1 : 0;
        if (withTrans) _m_ucTrans = d && d->GetDataClass() == DC_TRANS ? 1 : 0;
    };
    switch (_m_ucCodeCi) {
    case CI_A1:
    case CI_A3: {
        const cls_gclb0smb* s2 = Symbol(_m_lArg2);
        _m_ucTypArg2 = ci(s2);
        _m_ucOutBlk = inputParam(s2);
        destination(Symbol(_m_lArg1), true);
        break;
    }
    case CI_A2:
    case CI_A6: {
        const cls_gclb0smb* s2 = Symbol(_m_lArg2);
        const cls_gclb0smb* s3 = Symbol(_m_lArg3);
        _m_ucTypArg2 = ci(s2);
        _m_ucOutBlk = inputParam(s2);
        _m_ucTypArg3 = ci(s3);
        if (!_m_ucOutBlk) _m_ucOutBlk = inputParam(s3);
        destination(Symbol(_m_lArg1), true);
        break;
    }
    case CI_A4: {
        destination(Symbol(_m_lArg1), false);
        const cls_gclb0smb* called = Symbol(_m_lArg2);
        _m_ucTypArg2 = ci(called);
        _m_ucTrans = called && called->GetDataClass() == DC_TRANS ? 1 : 0;
        break;
    }
    case CI_A5: {
        const cls_gclb0smb* s2 = Symbol(_m_lArg2);
        const cls_gclb0smb* d = Symbol(_m_lArg1);
        _m_ucTypArg2 = ci(s2);
        _m_ucOutBlk = inputParam(s2);
        destination(d, true);
        _m_ucStpAct = ElementBelongsToStep() && !(d && d->GetType() == T_TIME) ? 1 : 0;
        break;
    }
    case CI_C1:
    case CI_C2:
    case CI_P1: {
        const cls_gclb0smb* s1 = Symbol(_m_lArg1);
        _m_ucTypArg1 = ci(s1);
        _m_ucOutBlk = inputParam(s1);
        break;
    }
    case CI_LIST1:
    case CI_LIST2: {
        const cls_gclb0smb* s2 = Symbol(_m_lArg2);
        _m_ucTypArg2 = ci(s2);
        _m_ucOutBlk = inputParam(s2);
        const int32_t first = m_operands.empty() ? -1 : m_operands.front();
        const cls_gclb0smb* f = Symbol(first);
        _m_ucTypArg3 = ci(f);
        if (!_m_ucOutBlk) _m_ucOutBlk = inputParam(f);
        const cls_gclb0smb* d = Symbol(_m_lArg1);
        _m_ucTypArg1 = ci(d);
        _m_ucOutVar = d && d->IsOutputVar() ? 1 : 0;
        _m_ucOutFnc = (f && f->IsOutputParam()) || (d && d->IsOutputParam()) ? 1 : 0;
        _m_ucTrans = d && d->GetDataClass() == DC_TRANS ? 1 : 0;
        break;
    }
    case 9: case 10: case 12: case 13: case 14: case 15: case 16: case 17:
    case 30: case 31: case 32: case 33: case 43: case 44:
        break;
    default: Trace("gclb0cin : TrtCodeCi : code CI<" + std::to_string(_m_ucCodeCi) + "> not managed");
    }
}

// ---------------------------------------------------------------- writing

void cls_gclb0cin::Print(uint8_t code, const Operands& operands, bool sfcCall) {
    const GCLB_CiForm* form = FormOf(code, sfcCall);
    if (!form || !m_pCtx) return;
    // Made in a text each thread keeps from line to line (every instruction
    // of every POU is written here; nothing called below writes a line).
    TOV_INITIAL_EXEC thread_local std::string room;
    std::string& line = room;
    line.clear();
    bool missing = false;
    auto name = [&](const cls_gclb0smb* s) {
        if (!s) {
            missing = true;
            line += "? ";
            return;
        }
        line += s->GetName();
        line += ' ';
    };
    for (const char* p = form->text; *p; ++p) {
        if (*p != '{') {
            // The form's own text up to the next placeholder, at once.
            const char* run = p;
            while (p[1] && p[1] != '{') ++p;
            line.append(run, p + 1);
            continue;
        }
        // "{x}" or "{xN}": p is left on the closing brace.
        const char kind = p[1];
        const bool numbered = p[2] != '}';
        const int index = numbered ? p[2] - '1' : 0;
        p += numbered ? 3 : 2;
        if (kind == 'o' && !numbered) name(operands.op);
        else if (kind == 'g' && !numbered) line += GetStdOperatorName(code);
        else if (kind == 'n') line += std::to_string(operands.n[index]);
        else name(operands.a[index]);
    }
    if (missing) {
        // A line without one of its operands would read back with the others
        // shifted into its place: the compile fails instead.
        Trace("gclb0cin, PrintSym : smb is NULL ");
        m_pCtx->ReportError(tov_msg::MODULE_COMPILER, tov_msg::CI_SYMBOL_MISSING, line.substr(0, line.size() - 1));
    }
    m_pCtx->Out().PutText(line);
}

void cls_gclb0cin::PrintInsA2(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* y, const cls_gclb0smb* op,
                              const cls_gclb0smb* z) {
    if (code != CI_A2) return Trace("gclb0cin, PrintIns : type " + std::to_string(code) + " incompatible with CI_A2");
    Operands o;
    o.a[0] = x, o.a[1] = y, o.a[2] = z, o.op = op;
    Print(code, o);
}

void cls_gclb0cin::PrintInsA1(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* a, const cls_gclb0smb* b) {
    Operands o;
    o.a[0] = x;
    if (code == CI_A1) {
        o.op = a, o.a[1] = b;
    } else if (code == CI_A5 || code == CI_A6 || IsActionCode(code) || code == CI_STATUS) {
        o.a[1] = a, o.a[2] = b;
    } else {
        return Trace("gclb0cin, PrintIns : type " + std::to_string(code) + " incompatible with CI_A1/A5/A6");
    }
    Print(code, o);
}

void cls_gclb0cin::PrintInsA3(uint8_t code, const cls_gclb0smb* x, const cls_gclb0smb* y) {
    if (code != CI_A3 && code != CI_A4 && code != CI_C1 && code != CI_C2)
        return Trace("gclb0cin, PrintIns : type " + std::to_string(code) + " incompatible with CI_A3/A4/C1/C2");
    Operands o;
    o.a[0] = x, o.a[1] = y;
    Print(code, o);
}

void cls_gclb0cin::PrintInsP1(uint8_t code, const cls_gclb0smb* x) {
    if (code != CI_A4 && code != CI_I1 && code != CI_P1 && code != CI_L1)
        return Trace("gclb0cin, PrintIns : type " + std::to_string(code) + " incompatible with CI_P1/I1/L1");
    Operands o;
    o.a[0] = x;
    Print(code, o, code == CI_A4);
}

void cls_gclb0cin::PrintInsI2(uint8_t code) {
    if (code != CI_I2 && code != CI_PUSHCSTK && code != CI_POPCSTK)
        return Trace("gclb0cin, PrintIns : type " + std::to_string(code) +
                     " incompatible with CI_I2 or CI_PUSHCSTK or CI_POPCSTK");
    Print(code, Operands{});
}

void cls_gclb0cin::PrintBoundCheck(int32_t low, int32_t high, const cls_gclb0smb* x) {
    Operands o;
    o.n[0] = low, o.n[1] = high, o.a[2] = x;
    Print(CI_BOUNDCHK, o);
}

bool cls_gclb0cin::PrintRecord() {
    const bool sfcCall = _m_ucCodeCi == CI_A4 && _m_lArg2 < 0;
    const GCLB_CiForm* form = FormOf(_m_ucCodeCi, sfcCall);
    if (!form || !m_pCtx) return false;
    cls_gclb0tsy* labels = m_pCtx->GetLabelTable();
    cls_gclb0tsy* operators = m_pCtx->GetCiOperatorTable();
    const int32_t args[3] = {_m_lArg1, _m_lArg2, _m_lArg3};
    Operands o;
    const std::string text = form->text;
    for (int i = 0; i < 3; ++i) {
        const bool label = text.find("{l" + std::to_string(i + 1) + "}") != std::string::npos;
        o.a[i] = label ? (labels ? labels->GetAt(args[i]) : nullptr) : Symbol(args[i]);
    }
    o.op = operators ? operators->GetAt(_m_lOper) : nullptr;
    o.n[0] = _m_lArg1, o.n[1] = _m_lArg2;
    Print(_m_ucCodeCi, o, sfcCall);
    return true;
}

// ---------------------------------------------------------------- reading

bool cls_gclb0cin::FileToMem(std::list<std::unique_ptr<cls_gclb0cin>>* list) {
    if (!list) {
        Trace("gclb0gci : FileToMem : lst is null ");
        return false;
    }
    if (!m_pCtx) return false;
    bool clean = true;
    int32_t lineNumber = 0;
    for (;;) {
        auto instruction = std::make_unique<cls_gclb0cin>(m_pCtx);
        const int result = ReadCiLine(*m_pCtx, *instruction, lineNumber);
        if (result == 1) break;
        if (result == 2) {
            clean = false;
            continue;
        }
        list->push_back(std::move(instruction));
    }
    return clean;
}

// ---------------------------------------------------------------- standard operators

std::string cls_gclb0cin::GetStdOperatorName(int32_t code) {
    for (const StdOperator& op : kStdOperators)
        if (op.code == code) return op.name;
    Trace(" gclb0cin : NameSymbolReserv : code symbol (" + std::to_string(code) + ") not managed");
    return {};
}

int32_t cls_gclb0cin::GetStdOperatorCode(int32_t symbolNumber) const {
    return StdOperatorCodeOf(Symbol(symbolNumber));
}

int32_t cls_gclb0cin::StdOperatorCodeOf(const cls_gclb0smb* s) {
    if (!s) return 0;
    for (const StdOperator& op : kStdOperators)
        if (s->GetName() == op.name) return op.code;
    return 0;
}

int32_t cls_gclb0cin::GetSfcActionCode(const std::string& name) {
    for (const StdOperator& op : kStdOperators)
        if ((IsActionCode(op.code) || op.code == CI_STATUS) && name == op.name) return op.code;
    return 0;
}

int cls_gclb0cin::CompareStdOperator(int32_t symbolNumber, int group) const {
    const cls_gclb0smb* s = Symbol(symbolNumber);
    if (!s || group < 0 || group > 10) return 1;
    for (const StdOperator& op : kStdOperators)
        if (s->GetName() == op.name && (group == 0 || (op.groups & G(group)))) return 0;
    return 1;
}

uint32_t cls_gclb0cin::GetCiOperatorDescriptor(int32_t n) const {
    const std::vector<GCLB_KeywordEntry>& list = GCLB_CiOperators();
    return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].Word() : 0;
}
