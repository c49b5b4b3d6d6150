/*
 * Encodes CI instructions as TIC code for the object file. Each operation picks a TIC code and a
 * list of items and hands both to Write, which gives the size in the sizing pass and also puts the
 * items out in the writing pass. Both passes go through the same branches, because jump
 * displacements and block sizes from the first must still hold in the second. SetUpCodeWriter
 * fixes the bytes per item those sizes rest on, and OnSymbolsMarked chooses the temporary that
 * EmitSymbol later puts in place of a function's own symbol. The SFC operations at the end write
 * directly, without a sizing mode.
 */
#include "toolchain/codegen/Gcob_TicGen.h"

#include <algorithm>

#include "toolchain/codegen/Gcob_CiClass.h"
#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

using namespace gclb;

namespace {

using gcob_tic::Code;

// Builds the item text of an untranslatable-instruction error. Arguments that match no symbol are
// skipped: code 7 with symbols A and B as first and third argument and none as second gives "CI 7
// A B". A null instruction gives just "CI", so callers that pass none trace their own details
// first.
std::string Describe(const cls_gclb0cin* ci, const cls_gclb0tsy* table) {
    if (!ci) return "CI";
    std::string text = "CI " + std::to_string(ci->_m_ucCodeCi);
    for (int32_t n : {ci->_m_lArg1, ci->_m_lArg2, ci->_m_lArg3}) {
        const cls_gclb0smb* s = table ? table->GetAt(n) : nullptr;
        if (s) text += " " + s->GetName();
    }
    return text;
}

}  // namespace

// The code writer takes the context's output file at construction, so that file must already be
// open by then.
gcob0gpc::gcob0gpc(cls_gclb0ctx& ctx)
    : cls_gcob0obj(ctx), m_oCodeWriter(ctx.Out().GetFile()) {
    m_oCodeWriter.SetContext(&ctx);
}

gcob0gpc::~gcob0gpc() = default;

// Records and code go out through two writers, the base class's and this one's, so a failure of
// either counts as a failure of the object file.
bool gcob0gpc::HasWriteError() const { return cls_gcob0obj::HasWriteError() || m_oCodeWriter.HasWriteError(); }

// Each writer knows just the references it wrote itself; the larger of the two is the highest of
// the file.
uint32_t gcob0gpc::TooWideReference() const {
    return std::max(cls_gcob0obj::TooWideReference(), m_oCodeWriter.GetTooWideReference());
}

// Must run before anything is sized, since m_lItemSize is the unit of every size returned below.
// An address mode other than 1 or 2 is written as mode 1 with 2-byte items, whatever m_lRefSize
// says.
void gcob0gpc::SetUpCodeWriter() {
    const bool known = m_lAddressMode == 1 || m_lAddressMode == 2;
    m_oCodeWriter.SetAddressMode(m_lAddressMode == 2 ? 2 : 1);
    m_lItemSize = known ? m_lRefSize : 2;
}

// ---------------------------------------------------------------- items

int32_t gcob0gpc::EmitCode(uint16_t code, int mode) {
    // The size is returned in both modes and the output depends on the mode alone; the same
    // pattern in the next three methods keeps the two passes in step.
    if (mode == GCOB_EMIT) m_oCodeWriter.PutCode(code);
    return m_lItemSize;
}

int32_t gcob0gpc::EmitSymbol(int32_t number, int mode) {
    // The one place where the function's symbol is swapped for its result temporary, so operations
    // can pass the symbol numbers of the CI code unchanged. While m_lOwnSymbol is -1 nothing is
    // swapped.
    if (number == m_lOwnSymbol && m_lOwnSymbol >= 0) number = m_lResultSymbol;
    if (mode == GCOB_EMIT) m_oCodeWriter.PutSymbRef(static_cast<uint32_t>(number));
    return m_lItemSize;
}

int32_t gcob0gpc::EmitNumber(int32_t value, int mode) {
    if (mode == GCOB_EMIT) m_oCodeWriter.PutOffset(static_cast<uint32_t>(value));
    return m_lItemSize;
}

int32_t gcob0gpc::EmitIndex(int32_t value, int mode) {
    if (mode == GCOB_EMIT) m_oCodeWriter.PutVaOffset(static_cast<uint16_t>(value));
    // An index counts as several items, not one, so an instruction's size can't be found by
    // counting its list entries.
    return TIC_INDEX_RECORD_ITEMS * m_lItemSize;
}

// Common end of the instruction operations: the code first, then the items in list order, which is
// the operand order in the file. With 2-byte items, a code and two symbols take 2 + 2 + 2 = 6
// bytes.
int32_t gcob0gpc::Write(int mode, uint16_t code, const std::vector<Item>& items, const cls_gclb0cin* ci) {
    if (code == 0) {
        // No code stands for the instruction: writing a 0 would hand the
        // target a meaningless instruction, so the POU fails here.
        Error(gcob_msg::NOT_TRANSLATABLE, Describe(ci, GetContext().GetSymbolTable()));
        // Sizing goes on after the error, so the caller still gets a size although nothing is
        // written for this instruction.
        mode = GCOB_SIZE;
    }
    int32_t size = EmitCode(code, mode);
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Symbol: size += EmitSymbol(item.value, mode); break;
        case Item::Number: size += EmitNumber(item.value, mode); break;
        case Item::Index: size += EmitIndex(item.value, mode); break;
        }
    }
    return size;
}

// Forms a code name from the prefix and the letters of the type's row in the type table. Gives 0
// when the type has no CI type or no letters; callers either fall back to a general code or let
// Write report the 0.
uint16_t gcob0gpc::ParamCode(uint32_t type, const char* prefix) {
    const uint8_t ci = cls_gclb0cin::TradTypeSmbToCi(type);
    for (const GCOB_TicType& t : GCOB_TicTypes())
        if (ci != 0 && t.ci == ci && *t.letters) return Code((std::string(prefix) + t.letters).c_str());
    return 0;
}

uint16_t gcob0gpc::GetTicCode(cls_gclb0cin& ci) { return m_pTicTable->FindTic(ci); }

// ---------------------------------------------------------------- function result

// In a function's code its own symbol stands for its result, but the link
// gives that symbol the function's number, not a place in memory: the code
// would write the result at the address of that number and store it into
// the caller's first parameter. The result lives in a temporary of the
// function's type instead, which every instruction naming the function's
// symbol names in its place (the store of the result at the end included;
// the target hands that store to the call's result). The temporary is a
// new one: a released temporary the code still names would share its place.
void gcob0gpc::OnSymbolsMarked(GCOB_BlockList& blocks) {
    // Cleared first so that each early return below leaves the function's symbol unreplaced and
    // GenInterfaceEnd without output.
    m_lOwnSymbol = m_lResultSymbol = m_lResultStart = -1;
    cls_gclb0ctx& ctx = GetContext();
    cls_gclb0smb* pou = ctx.GetPou();
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    // Applies to functions outside structured C, and just when the function's symbol carries the
    // USED_NOT mark, the same mark set on the temporary below.
    if (!pou || !table || pou->GetObject() != OBJ_F || ctx.IsStructuredC() || pou->GetUsed() != USED_NOT) return;
    if (pou->GetType() == 0 || pou->GetType() == T_NIL || pou->GetType() == T_TYPVA || IsAggregate(pou)) return;
    int32_t own = pou->GetNumber();
    // The symbol's own number is trusted only if the table holds this very symbol there; otherwise
    // the lookup by name supplies the number, and without one no replacement is made.
    if (Symbol(own) != pou && !table->Find(pou->GetName(), own, false)) return;
    // Symbols can be named in the three arguments or in the operand list, so both are gathered
    // over all the blocks before a temporary is chosen.
    std::unordered_set<int32_t> named;
    for (const DCP_CCodeBlock& block : blocks)
        if (block.m_pCode)
            for (const auto& ci : *block.m_pCode) {
                named.insert({ci->_m_lArg1, ci->_m_lArg2, ci->_m_lArg3});
                named.insert(ci->m_operands.begin(), ci->m_operands.end());
            }
    cls_gclb0smb* result = nullptr;
    // Asks again as long as the temporary handed out is already named by the code. A negative
    // return sets the result to null, which ends the loop and leaves the function without a
    // replacement.
    do {
        if (cls_gclb0tmp::NewTmpOfType(ctx, pou->GetType(), OBJ_V, false, result, false) < 0) result = nullptr;
    } while (result && named.count(result->GetNumber()));
    if (!result) return;
    // The marking of the code's symbols is over when this hook runs and the symbol records come
    // next, so the new temporary has to be marked here; the start constant below likewise.
    result->SetUsed(USED_NOT);
    m_lOwnSymbol = own;
    m_lResultSymbol = result->GetNumber();
    // Each call starts with the result at its type's initial value (a path
    // that does not assign it gives that value, not the previous call's).
    m_lResultStart = -1;
    const uint32_t type = pou->GetType();
    // Strings, and types without a typed assignment code, get no start value: m_lResultStart stays
    // -1 and GenInterfaceEnd adds no instruction.
    if (type == T_STRING || !ParamCode(type, "TIC_A3")) return;
    const bool real = type == T_REAL || type == T_LREAL;
    if (cls_gclb0smb* start = cls_gclb0tmp::ConstantOfType(ctx, type, false, real ? "0.0" : "0")) {
        start->SetUsed(USED_NOT);
        m_lResultStart = start->GetNumber();
    }
}

// Adds the assignment of the start constant to the result temporary, after the parameters are
// fetched. It depends on numbers set once in OnSymbolsMarked, so both passes see the same
// instruction.
int32_t gcob0gpc::GenInterfaceEnd(int mode) {
    if (m_lResultSymbol < 0 || m_lResultStart < 0) return 0;
    const cls_gclb0smb* result = Symbol(m_lResultSymbol);
    return result ? Write(mode, ParamCode(result->GetType(), "TIC_A3"), {S(m_lResultSymbol), S(m_lResultStart)}, nullptr)
                  : 0;
}

// ---------------------------------------------------------------- block and interface

int32_t gcob0gpc::GenEndBlock(int mode) { return Write(mode, Code("TIC_END_BLOCK"), {}, nullptr); }

int32_t gcob0gpc::GetPar(cls_gclb0smb* s, int mode) {
    if (!s) return 0;
    // An array comes by its address, whatever its element type, and so does
    // an input of a named array type.
    const bool byAddress = s->GetObject() == OBJ_A || gcob::IsOfNamedAggregateType(s);
    // An array's type code is that of its elements, so looking it up would select the fetch of a
    // single element; the lookup is skipped and the general code below is used.
    uint16_t code = byAddress ? 0 : ParamCode(s->GetType(), "TIC_SYS_GPAR");
    if (code == 0) {
        // The trace is for types that were expected to have a typed fetch; types that are fetched
        // whole by design pass silently.
        if (!byAddress && s->GetType() != 0 && s->GetType() != T_NIL && s->GetType() != T_TYPVA) {
            char text[96];
            std::snprintf(text, sizeof text, "gcob0gpc : GetPar : type (%ld) not managed", static_cast<long>(s->GetType()));
            Trace(text);
        }
        // Arrays and symbols without an elementary type are fetched whole.
        code = Code("TIC_SYS_GPAR");
    }
    return Write(mode, code, {S(s->GetNumber()), N(s->GetOrder())}, nullptr);
}

// Stores an output parameter. For CI_LIST2 the parameter is the first operand if that is an
// output, else the first argument if that is one; when neither is, the instruction takes no code
// and 0 bytes. Other instructions use their first argument without this test.
int32_t gcob0gpc::PutPar(cls_gclb0cin& ci, int mode) {
    const cls_gclb0smb* p = Symbol(ci._m_lArg1);
    if (ci._m_ucCodeCi == CI_LIST2) {
        const cls_gclb0smb* first = ci.m_operands.empty() ? nullptr : Symbol(ci.m_operands.front());
        p = first && first->IsOutputParam() ? first : p && p->IsOutputParam() ? p : nullptr;
    }
    if (!p) return 0;
    uint16_t code = 0;
    // A BOOL flagged by _m_ucTrans has its own store code. If that code can't be found, the choice
    // falls to the typed store and then to the general one.
    if (p->GetType() == T_BOOL && ci._m_ucTrans) code = Code("TIC_TRS_PPARB");
    if (!code) code = ParamCode(p->GetType(), "TIC_SYS_PPAR");
    if (!code) code = Code("TIC_SYS_PPAR");
    // The order precedes the symbol here, the reverse of GetPar.
    return Write(mode, code, {N(p->GetOrder()), S(p->GetNumber())}, &ci);
}

int32_t gcob0gpc::GenStpActivity(cls_gclb0cin& ci, uint8_t stepType, int mode) {
    uint16_t code = stepType == 1 ? Code("TIC_SYS_DAC") : stepType == 2 ? Code("TIC_SYS_TAC") : 0;
    // The trace holds the step type, which the error that Write posts for code 0 does not show.
    if (!code) Trace("gclb0gpc : GenStpActivity : step_type (" + std::to_string(stepType) + ") not managed");
    return Write(mode, code, {S(ci._m_lArg2), N(0)}, &ci);
}

int32_t gcob0gpc::GenOutBlk(int32_t position, int32_t instance, int32_t symbol, uint32_t type, int mode) {
    const uint16_t code = ParamCode(type, "TIC_SYS_GPARBLK");
    if (!code) {
        char text[96];
        std::snprintf(text, sizeof text, "gcob0gpc : GenOutBlk: functional block : type (%ld) not managed",
                      static_cast<long>(type));
        Trace(text);
    }
    return Write(mode, code, {S(symbol), N(position), S(instance)}, nullptr);
}

// ---------------------------------------------------------------- assignments

int32_t gcob0gpc::GenInsCI_A1(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {S(ci._m_lArg1), S(ci._m_lArg2)}, &ci);
}

int32_t gcob0gpc::GenInsCI_A2(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {S(ci._m_lArg1), S(ci._m_lArg2), S(ci._m_lArg3)}, &ci);
}

// Tells whether a symbol must be copied as a block of memory. The type code can't answer this, as
// an array variable carries its element's code; the object kind and the type symbol decide. An
// array counts itself, a variable or function counts through an array type, and any symbol counts
// through a structure type.
bool gcob0gpc::IsAggregate(const cls_gclb0smb* s) const {
    if (!s) return false;
    if (s->GetObject() == OBJ_A) return true;
    const cls_gclb0smb* type = s->GetTypeSymbol();
    if (!type) return false;
    if ((s->GetObject() == OBJ_V || s->GetObject() == OBJ_F) && type->GetObject() == OBJ_A) return true;
    return type->GetObject() == OBJ_S;
}

int32_t gcob0gpc::GenInsCI_A3(cls_gclb0cin& ci, int mode) {
    const cls_gclb0smb* target = Symbol(ci._m_lArg1);
    // Both sides must be aggregates for a block copy, whose length is the target's size. If just
    // one side is, the instruction goes through the table like an elementary assignment.
    if (IsAggregate(target) && IsAggregate(Symbol(ci._m_lArg2)))
        return Write(mode, Code("TIC_MEM_CPY"), {X(0), S(ci._m_lArg1), S(ci._m_lArg2), N(target->GetSize())}, &ci);
    return Write(mode, m_pTicTable->FindTic(ci), {S(ci._m_lArg1), S(ci._m_lArg2)}, &ci);
}

int32_t gcob0gpc::GenInsCI_A5(cls_gclb0cin& ci, int mode) {
    int32_t index = ci._m_lArg3;
    // The index goes in by reference, so the number written below is the adjusted one, not the
    // third argument itself.
    AdjustIndex(ci, index);
    const cls_gclb0smb* target = Symbol(ci._m_lArg1);
    const cls_gclb0smb* array = Symbol(ci._m_lArg2);
    uint16_t code = 0;
    // A target of pointer type receives the element's address rather than its value. An array that
    // is a parameter needs a different code from one held directly, because it arrives by its
    // address.
    if (target && (target->GetType() == T_TYPVA || target->GetType() == T_NIL))
        code = array && array->GetDataClass() == DC_PARAM ? Code("TIC_PA5") : Code("TIC_A5");
    else
        code = m_pTicTable->FindTic(ci);
    return Write(mode, code, {S(ci._m_lArg1), S(ci._m_lArg2), S(index)}, &ci);
}

// Stores a value through an object or pointer. The tests run from special to general: a block copy
// to a constant field, a copy between two addresses, a typed store, and last a block copy from a
// variable through a pointer.
int32_t gcob0gpc::GenInsCI_A6(cls_gclb0cin& ci, int mode) {
    const cls_gclb0smb* a = Symbol(ci._m_lArg1);
    const cls_gclb0smb* i = Symbol(ci._m_lArg2);
    const cls_gclb0smb* v = Symbol(ci._m_lArg3);
    // A variable of an array type carries the element's type code, but is
    // copied whole.
    const bool valueElementary = v && !v->IsNotElementary() && !IsAggregate(v);
    const bool aTypva = a && a->GetType() == T_TYPVA;
    if (a && a->GetObject() == OBJ_O && i && i->GetObject() == OBJ_C && v && !valueElementary) {
        const std::string* text = i->get_valeur();
        // The constant's text is the field position, read as decimal: "12" gives 12, and a
        // constant without a value gives 0.
        const int32_t field = text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : 0;
        return Write(mode, Code("TIC_MEM_CPY"), {X(field), S(ci._m_lArg1), S(ci._m_lArg3), N(v->GetSize())}, &ci);
    }
    // A structured input of a function holds the caller's address: the
    // copy starts there, as from a pointer.
    const bool vTypva = v && (v->GetType() == T_TYPVA || v->GetType() == T_NIL ||
                              (v->GetTypeSymbol() && v->GetTypeSymbol()->GetType() == T_TYPVA) ||
                              gcob::HoldsCallersAddress(v));
    if (aTypva && vTypva) {
        // The pointed structure's or array's layout when the pointer was
        // made for one, else the element's.
        auto aggregate = [](const cls_gclb0smb* s) {
            return s && (s->GetObject() == OBJ_S || s->GetObject() == OBJ_A);
        };
        // The size comes from the first layout found: the pointed symbol if it is a structure or
        // array, then its type symbol, then the pointer's own type symbol. Without any of them the
        // size is 0.
        const cls_gclb0smb* pointed = a->GetPointed();
        const cls_gclb0smb* element = aggregate(pointed)                               ? pointed
                                      : pointed && aggregate(pointed->GetTypeSymbol()) ? pointed->GetTypeSymbol()
                                                                                       : a->GetTypeSymbol();
        return Write(mode, Code("TIC_MEM_CPYVA"), {S(ci._m_lArg1), S(ci._m_lArg3), N(element ? element->GetSize() : 0)},
                     &ci);
    }
    if (!aTypva || valueElementary)
        return Write(mode, GetTicCode(ci), {S(ci._m_lArg1), S(ci._m_lArg2), S(ci._m_lArg3)}, &ci);
    // Left here are pointer targets whose value is neither elementary nor an address. The length
    // is the value's own size.
    return Write(mode, Code("TIC_MEM_CPYAAFF"), {S(ci._m_lArg1), S(ci._m_lArg3), N(v ? v->GetSize() : 0)}, &ci);
}

// ---------------------------------------------------------------- calls

int32_t gcob0gpc::GenInsCI_A4(cls_gclb0cin& ci, int mode) {
    if (!ci.IsSystemCall()) {
        // An instance call carries the instance alone, while other non-system calls also carry the
        // second argument.
        if (gcob::IsPouInstanceCall(ci)) return Write(mode, Code("TIC_SEQ_A4B"), {S(ci._m_lArg1)}, &ci);
        return Write(mode, m_pTicTable->FindTic(ci), {S(ci._m_lArg1), S(ci._m_lArg2)}, &ci);
    }
    const uint16_t c = m_pTicTable->FindTic(ci);
    if (c == 0) return Write(mode, 0, {}, &ci);
    if (cls_gcob0tic::IsSfcActionCode(c) || cls_gcob0tic::IsTimerCode(c)) return Write(mode, c, {}, &ci);
    if (cls_gcob0tic::IsSysCallCode(c) || gcob::IsSubDateDateCall(ci)) return Write(mode, c, {S(ci._m_lArg1)}, &ci);
    // A conversion needs both type codes besides its first argument, as the code alone does not
    // tell the target which types to convert between.
    if (gcob::GetConversionCode(ci))
        return Write(mode, c,
                     {S(ci._m_lArg1), N(cls_gcob0tic::TradType(ci._m_ucTypArg1)),
                      N(cls_gcob0tic::TradType(ci._m_ucTypArg2))},
                     &ci);
    if (gcob::IsCFunctionCall(ci)) return Write(mode, c, {S(ci._m_lArg1), S(ci._m_lArg2)}, &ci);
    if (gcob::IsStdFunctionCall(ci)) return Write(mode, c, {S(ci._m_lArg1), N(ci.StdCallValue())}, &ci);
    if (gcob::IsStdBlockCall(ci) || gcob::IsCBlockCall(ci)) return Write(mode, c, {S(ci._m_lArg2)}, &ci);
    // A code was found, but no operand layout is known for it, so it is given up as 0 and Write
    // reports the instruction.
    Trace("gcob0gpc::GenInsCI_A4 : Tic (" + std::to_string(c) + ") not managed in CI_A4");
    return Write(mode, 0, {}, &ci);
}

// Reads the bit number from the text of the constant that the push instruction names: "5" gives 5,
// and a missing constant or value gives 0.
int32_t gcob0gpc::BitNumber(const cls_gclb0cin& push) const {
    const cls_gclb0smb* constant = Symbol(push._m_lArg1);
    const std::string* text = constant ? constant->get_valeur() : nullptr;
    return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : 0;
}

namespace {

// The bit access code of the operand's type, 0 for a type without one.
uint16_t BitCode(const char* prefix, const cls_gclb0smb* operand) {
    const ElementaryType* type = operand ? FindElementaryType(operand->GetType()) : nullptr;
    return type ? cls_gcob0tic::FindCode(std::string(prefix) + type->name) : 0;
}

}  // namespace

// Folds two pushes and a call into one bit read: p2 names the operand read, p1 the bit, and the
// call itself the result. The code follows the operand's type; a type without a bit code uses the
// table's code for the call.
int32_t gcob0gpc::GenInsAnaRead(cls_gclb0cin& ci, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) {
    uint16_t code = BitCode("TIC_RBIT_", Symbol(p2._m_lArg1));
    if (!code) code = m_pTicTable->FindTic(ci);
    return Write(mode, code, {S(ci._m_lArg1), S(p2._m_lArg1), N(BitNumber(p1))}, &ci);
}

int32_t gcob0gpc::GenInsAnaWrite(cls_gclb0cin& ci, cls_gclb0cin& p3, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) {
    uint16_t code = BitCode("TIC_WBIT_", Symbol(p2._m_lArg1));
    if (!code) code = m_pTicTable->FindTic(ci);
    // The operand written to, from p2, comes first and the value, from p3, second; the pushes hold
    // them in the other order.
    return Write(mode, code, {S(p2._m_lArg1), S(p3._m_lArg1), N(BitNumber(p1))}, &ci);
}

// ---------------------------------------------------------------- jumps

int32_t gcob0gpc::Jump(cls_gclb0cin& ci, int mode, const char* shortCode, const char* longPrefix, bool conditional) {
    const int32_t d = ci._m_lOffset;
    uint16_t code = Code(shortCode);
    int32_t value = d;
    const bool isShort = d >= -32768 && d <= 32767;
    if (!isShort) {
        // Outside the signed 16-bit range the direction goes into the code name. A goto of -40000
        // becomes TIC_I1_LGNEG with 40000, and one of 40000 becomes TIC_I1_LGPOS with 40000; a
        // conditional jump keeps the signed value.
        code = Code((std::string(longPrefix) + (d > 0 ? "_LGPOS" : "_LGNEG")).c_str());
        // A goto carries the magnitude; its direction is in its code.
        if (!conditional && d < 0) value = static_cast<int32_t>(-static_cast<int64_t>(d));
    }
    // Limits differ by form: a conditional jump is tested on its signed displacement, a goto on
    // the magnitude of its long form. A goto of 65534 passes and one of 65535 does not.
    const bool outOfRange = conditional ? (d < -65535 || d > 65534) : (!isShort && value > 65534);
    // Tested in the writing pass alone, so a jump that is too far is reported once and not again
    // for its sizing.
    if (mode == GCOB_EMIT && outOfRange) {
        // In address mode 2 the jump is still written after the warning; in the other modes the
        // error replaces it.
        if (m_lAddressMode == 2) {
            Warning(gcob_msg::JUMP_TOO_FAR, "");
        } else {
            // The 16-bit operand would carry another displacement: no jump
            // is written rather than a wrong one.
            Error(gcob_msg::JUMP_TOO_FAR, std::to_string(d));
            mode = GCOB_SIZE;
        }
    }
    if (conditional) return Write(mode, code, {S(ci._m_lArg1), N(value)}, &ci);
    return Write(mode, code, {N(value)}, &ci);
}

int32_t gcob0gpc::GenInsCI_C1(cls_gclb0cin& ci, int mode) { return Jump(ci, mode, "TIC_C1B", "TIC_C1B", true); }

int32_t gcob0gpc::GenInsCI_C2(cls_gclb0cin& ci, int mode) { return Jump(ci, mode, "TIC_C2B", "TIC_C2B", true); }

int32_t gcob0gpc::GenInsGoto(cls_gclb0cin& ci, int mode) { return Jump(ci, mode, "TIC_I1", "TIC_I1", false); }

// ---------------------------------------------------------------- the others

int32_t gcob0gpc::GenInsReturn(cls_gclb0cin& ci, int mode) { return Write(mode, m_pTicTable->FindTic(ci), {}, &ci); }

int32_t gcob0gpc::GenInsCallStack(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {}, &ci);
}

int32_t gcob0gpc::GenInsPushPar(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {S(ci._m_lArg1)}, &ci);
}

int32_t gcob0gpc::GenInsLabel(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {N(ci._m_lArg2)}, &ci);
}

int32_t gcob0gpc::GenInsBoundCheck(cls_gclb0cin& ci, int mode) {
    return Write(mode, m_pTicTable->FindTic(ci), {N(ci._m_lArg1), N(ci._m_lArg2), S(ci._m_lArg3)}, &ci);
}

int32_t gcob0gpc::GenInsCallList(cls_gclb0cin& ci, int mode) {
    // The item list grows with the operands: a call with two operands has five items after its
    // code. The operand list must therefore not change between the passes.
    std::vector<Item> items = {S(ci._m_lArg1), S(ci._m_lArg2), N(ci._m_lArg3)};
    for (int32_t n : ci.m_operands) items.push_back(S(n));
    return Write(mode, m_pTicTable->FindTic(ci), items, &ci);
}

// ---------------------------------------------------------------- SFC tables

int32_t gcob0gpc::GetSfcHeaderSize(int32_t& itemSize) {
    // Also hands back the bytes each name takes in the link lists, which matches the single symbol
    // reference GenSfcLinkList writes for it.
    itemSize = m_lRefSize;
    // Room for two entries of one reference and two offsets each. With 2-byte references and
    // offsets this is 2 * (2 + 4) = 12 bytes.
    return 2 * (m_lRefSize + 2 * m_lOffsetSize);
}

// The link table directly follows the header, so its offset is the header's size, 12 in the
// example above.
uint16_t gcob0gpc::GetLinkTableOffset() {
    int32_t item = 0;
    return static_cast<uint16_t>(GetSfcHeaderSize(item));
}

// Writes the first transition's reference, then the first step's. An unknown name posts an error
// and returns 0 at once, by which time the transition may already be written. Success is 1 here,
// unlike GenCiToObj, where it is 0.
int32_t gcob0gpc::GenSfcFirst(const std::string& firstTransition, const std::string& firstStep) {
    cls_gclb0tsy* table = GetContext().GetSymbolTable();
    const std::pair<const std::string*, const char*> firsts[] = {{&firstTransition, "  * first transition"},
                                                                 {&firstStep, "  * first step"}};
    for (const auto& [name, comment] : firsts) {
        int32_t number = -1;
        if (!table || !table->Find(*name, number, false) || number < 0) {
            Error(gcob_msg::SFC_LINK_UNKNOWN, *name);
            return 0;
        }
        m_oCodeWriter.PutSymbRef(static_cast<uint32_t>(number));
        m_oCodeWriter.PutComment(comment);
    }
    return 1;
}

int32_t gcob0gpc::GenSfcLinkList(const std::vector<std::string>& names) {
    cls_gclb0tsy* table = GetContext().GetSymbolTable();
    int32_t result = 1;
    for (const std::string& name : names) {
        int32_t number = -1;
        if (!table || !table->Find(name, number, false) || number < 0) {
            Error(gcob_msg::SFC_LINK_UNKNOWN, name);
            result = 0;
            // Goes on after an unknown name so that one run reports them all; the result stays 0.
            // An empty list writes nothing and counts as success.
            continue;
        }
        m_oCodeWriter.PutSymbRef(static_cast<uint32_t>(number));
    }
    return result;
}
