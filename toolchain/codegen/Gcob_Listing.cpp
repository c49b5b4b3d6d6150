/*
 * Prints calls, parameter accesses, step tests and conversions as text lines on the context's
 * current output. ReadValue brings operands in from the object file, one record per operand in
 * file order, at the width that the address mode sets. PutLine and the context's instruction
 * printer take the text out. Where a call names something that has no symbol, PrintCall hands the
 * printer a short-lived variable symbol with that name. The routines share the reader, the address
 * mode and the context, so the order of reads decides which record an operand comes from.
 */
#include "toolchain/codegen/Gcob_Listing.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "platform/trace/QzCTrace.h"

#include <cstdio>
#include <memory>

namespace {

// Fills the result place of call lines that have no result symbol to show, such as function-block
// and system calls.
const std::string kUnused = "_INUSED_";

using gcob_tic::Format;

// A variable symbol made to print a name that is not in the symbol table.
std::unique_ptr<cls_gclb0vle> Temporary(const std::string& name) {
    auto s = std::make_unique<cls_gclb0vle>();
    s->put_text(name);
    return s;
}

}  // namespace

cls_gcob0unc::cls_gcob0unc(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}

// At most 254 characters of the text are passed on, 259 with the prefix.
void cls_gcob0unc::Trace(const std::string& text) { QzCTrace_CTrace().Trace("SMB :" + text.substr(0, 254)); }

bool cls_gcob0unc::ReadValue(std::FILE* file, int32_t& value) {
    m_oReader.SetFile(file);
    dri_Record record;
    if (!m_oReader.GetRecord(record)) return false;
    // The bytes are widened without a sign: in mode 1 the payload FE FF gives 65534, not -2. On a
    // failed read the caller's value stays as it was.
    value = static_cast<int32_t>(GCOB_LowValue(record, m_lAddressMode == 2 ? 4 : 2));
    return true;
}

std::string cls_gcob0unc::NameOf(cls_gclb0tsy* table, int32_t number) const {
    // A missing table and a number without a symbol both give "?", so a line can still be
    // completed.
    const cls_gclb0smb* s = table ? table->GetAt(number) : nullptr;
    return s ? s->GetName() : "?";
}

void cls_gcob0unc::PutLine(const std::string& line) { m_rCtx.Out().PutText(line); }

bool cls_gcob0unc::GetParIns(std::FILE* file, int32_t* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (!ReadValue(file, values[i])) {
            // The index counts from 0: (0) means that the first operand was missing. Entries from
            // i on keep what the caller put there.
            Trace(Format("gcob0unc : GetParIns :error on the (%d) arguments of code Ci", i));
            return false;
        }
    }
    return true;
}

// For the result and for the callee, a name that is not null wins and the number beside it is
// ignored; callers pass 0 there.
void cls_gcob0unc::PrintCall(int32_t result, const std::string* resultName, int32_t callee,
                             const std::string* calleeName) {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    // Both temporaries must live until the print call returns, because r and c are plain pointers
    // into them.
    std::unique_ptr<cls_gclb0vle> tmpResult = resultName ? Temporary(*resultName) : nullptr;
    std::unique_ptr<cls_gclb0vle> tmpCallee = calleeName ? Temporary(*calleeName) : nullptr;
    const cls_gclb0smb* r = tmpResult ? tmpResult.get() : table ? table->GetAt(result) : nullptr;
    const cls_gclb0smb* c = tmpCallee ? tmpCallee.get() : table ? table->GetAt(callee) : nullptr;
    cls_gclb0cin(&m_rCtx).PrintInsA3(CI_A4, r, c);
}

void cls_gcob0unc::PrintFblCall(int32_t instance) { PrintCall(0, &kUnused, instance, nullptr); }

void cls_gcob0unc::PrintSeqCall(int32_t symbol) {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    cls_gclb0cin(&m_rCtx).PrintInsP1(CI_A4, table ? table->GetAt(symbol) : nullptr);
}

void cls_gcob0unc::PrintStdFnc(int32_t result, int32_t number) {
    const std::string callee = Format("_StdFnc:<%03ld>", number);
    PrintCall(result, nullptr, 0, &callee);
}

void cls_gcob0unc::PrintStdFbl(int32_t instance) {
    const std::string callee = Format("_StdFbl:<%03ld>", instance);
    PrintCall(0, &kUnused, 0, &callee);
}

void cls_gcob0unc::PrintSysCall(int32_t ciClass) {
    const std::string callee = cls_gclb0cin::GetStdOperatorName(ciClass);
    PrintCall(0, &kUnused, 0, &callee);
}

// The last operand is accepted but not shown. The class itself becomes the instruction code,
// narrowed to one byte.
void cls_gcob0unc::PrintSfcCall(int32_t ciClass, int32_t a, int32_t b, int32_t) {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    const std::unique_ptr<cls_gclb0vle> result = Temporary(kUnused);
    cls_gclb0cin(&m_rCtx).PrintInsA1(static_cast<uint8_t>(ciClass), result.get(), table ? table->GetAt(a) : nullptr,
                                     table ? table->GetAt(b) : nullptr);
}

void cls_gcob0unc::PrintSysCallArg(int32_t symbol, int32_t ciClass) {
    const std::string callee = cls_gclb0cin::GetStdOperatorName(ciClass);
    PrintCall(symbol, nullptr, 0, &callee);
}

void cls_gcob0unc::PrintSubDateDate(int32_t symbol) {
    const std::string callee = "SUB_DATE_DATE";
    PrintCall(symbol, nullptr, 0, &callee);
}

// Consumes three records: the result's symbol number, the target type and a value that is not
// printed. The third must still be read, or the next read would start on it. Names are looked up
// in the context's symbol table, not in the table argument.
void cls_gcob0unc::PrintCnvFnc(std::FILE* file, cls_gclb0tsy*) {
    int32_t values[3] = {};
    if (!ReadValue(file, values[0])) return Trace("gcob0unc : PrintCnvFnc :error on syb");
    if (!ReadValue(file, values[1]) || !ReadValue(file, values[2])) return Trace("gcob0unc : PrintCnvFnc :error on val16");
    // The conversion operator is named after the result's data type.
    const uint8_t type = static_cast<uint8_t>(values[1]);
    const GCOB_TicType* t = GCOB_FindTicType(type);
    std::string callee;
    // A type entry named INT gives ANY_TO_INT. An unknown type, or one without letters, is traced
    // and printed under the name of operator 0.
    if (t && *t->letters) {
        callee = std::string("ANY_TO_") + t->name;
    } else {
        Trace(Format("gcob0unc : PrintCnvFnc : type_des (%d) not managed", type));
        callee = cls_gclb0cin::GetStdOperatorName(0);
    }
    PrintCall(values[0], nullptr, 0, &callee);
}

void cls_gcob0unc::PrintParBlk(const std::string& name, std::FILE* file, cls_gclb0tsy* table) {
    // An unknown name is traced and nothing more: the operands are still consumed and the line is
    // still printed.
    if (name != "_GetParBlk") Trace("gcob0unc : PrintParBlk : name (" + name + ") unknown");
    int32_t symbol = 0, position = 0, instance = 0;
    if (!ReadValue(file, symbol)) return Trace("gcob0unc : PrintParBlk :error on syb");
    if (!ReadValue(file, position)) return Trace("gcob0unc : PrintParBlk :error on val16");
    if (!ReadValue(file, instance)) return Trace("gcob0unc : PrintParBlk :error on val32");
    char line[600];
    // The position is shown by its low 16 bits: 0x10002 prints as 2.
    std::snprintf(line, sizeof line, "%s ( %s, %ld, %s )\n", name.c_str(), NameOf(table, symbol).c_str(),
                  static_cast<long>(position & 0xFFFF), NameOf(table, instance).c_str());
    PutLine(line);
}

void cls_gcob0unc::PrintParStpAct(const std::string& name, std::FILE* file, cls_gclb0tsy* table) {
    int32_t step = 0, second = 0;
    if (!ReadValue(file, step)) return Trace("gcob0unc : PrintParStpAct :error on syb");
    if (!ReadValue(file, second)) return Trace("gcob0unc : PrintParStpAct :error on val16");
    char line[600];
    // A second operand of 0 is printed as the digit and not looked up as symbol number 0.
    if (second == 0)
        std::snprintf(line, sizeof line, "%s ( %s, 0 )\n", name.c_str(), NameOf(table, step).c_str());
    else
        std::snprintf(line, sizeof line, "%s ( %s, %s )\n", name.c_str(), NameOf(table, step).c_str(),
                      NameOf(table, second).c_str());
    PutLine(line);
}

// Returns the raw pair in record order; which of the two is a symbol number is up to the caller.
bool cls_gcob0unc::ReadParPair(const std::string& name, std::FILE* file, int32_t (&values)[2]) {
    if (name != "_GetPar" && name != "_PutPar") Trace("gcob0unc : PrintPar : name (" + name + ") unknown");
    for (int i = 0; i < 2; ++i) {
        if (!ReadValue(file, values[i])) {
            Trace(Format("gcob0unc : PrintPar :error on the (%ld) arguments ", i));
            return false;
        }
    }
    return true;
}

void cls_gcob0unc::PrintPar(const std::string& name, std::FILE* file, cls_gclb0tsy* table) {
    int32_t values[2] = {};
    if (!ReadParPair(name, file, values)) return;
    char line[600];
    // The operand as the record holds it: a 32-bit value of 2^31 or more is no
    // negative number.
    std::snprintf(line, sizeof line, "%s ( %s, %lu )\n", name.c_str(), NameOf(table, values[0]).c_str(),
                  static_cast<unsigned long>(static_cast<uint32_t>(values[1])));
    PutLine(line);
}

void cls_gcob0unc::PrintPutPar(const std::string& name, std::FILE* file, cls_gclb0tsy* table) {
    int32_t values[2] = {};
    if (!ReadParPair(name, file, values)) return;
    char line[600];
    // The order is the reverse of PrintPar: number first, symbol second. Going through uint32_t
    // keeps 0xFFFFFFFF at 4294967295 where long has 64 bits.
    std::snprintf(line, sizeof line, "%s ( %lu, %s )\n", name.c_str(),
                  static_cast<unsigned long>(static_cast<uint32_t>(values[0])), NameOf(table, values[1]).c_str());
    PutLine(line);
}
