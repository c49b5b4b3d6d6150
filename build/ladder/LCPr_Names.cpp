// Names the translation generates: temporaries, edge memories, instances of
// boxes written without one, and output memories with their ".fmo" list.
#include "build/core/Gclb_Context.h"
#include "build/core/Gclb_Table.h"
#include "build/core/Gclb_Temp.h"
#include "build/core/Gclb_Types.h"
#include "build/ladder/LCPr_Messages.h"
#include "build/ladder/LCPr_Operators.h"
#include "build/ladder/LCPr_Rule.h"
#include "platform/text/Text.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace gclb;

namespace {

// "__Memo" and the variable text with "." and "[" as "_" and "]" left out,
// upper-cased.
std::string MemoryName(const std::string& variable) {
    std::string name = "__Memo";
    for (char c : variable) {
        if (c == '.' || c == '[')
            name += '_';
        else if (c != ']')
            name += c;
    }
    // The prefix is upper-cased along with the rest: "st.arr[3]" is first "__Memost_arr_3" and
    // then "__MEMOST_ARR_3".
    return plat::text::ToUpperAscii(name);
}

// A null POU is neither a function block nor a function, so callers can pass GetPou() on
// unchecked.
bool IsFunctionBlock(const cls_gclb0smb* pou) { return pou && pou->GetObject() == OBJ_B; }
bool IsFunction(const cls_gclb0smb* pou) { return pou && pou->GetObject() == OBJ_F; }

// Pairs an operator's text with letters that can stand inside a variable name. An operator that is
// not in the table keeps its own text.
struct OperatorName {
    const char* text;
    const char* name;
};
const OperatorName kOperatorNames[] = {
    {"1 gain", "1GAIN"}, {"+", "PLUS"},  {"-", "MINUS"},      {"*", "MULT"},  {"/", "DIV"},  {"<", "LESS"},
    {"<=", "LESSEQUAL"}, {">", "GREAT"}, {">=", "GREATEQUAL"}, {"=", "EQUAL"}, {"<>", "DIFF"},
};

}  // namespace

// Adds an internal BOOL variable to the symbol table and returns it, or null without a compile
// context or table. It does not test for a duplicate name; GetMemoryName and CreateOutputMemories
// look the name up before they call it.
cls_gclb0smb* LCPr0Rul_CLDRule::DeclareLocalBool(const std::string& name) {
    cls_gclb0ctx* compile = Ctx().compile;
    cls_gclb0tsy* table = compile ? compile->GetSymbolTable() : nullptr;
    if (!table) return nullptr;
    cls_gclb0smb* symbol = table->NewSymbol(OBJ_V);
    symbol->SetCode(OBJ_V | ATT_INTERN | GEN_O | T_BOOL | STO_L | ACC_F | DC_DATA);
    symbol->put_text(name);
    if (cls_gclb0tsy* types = compile->GetTypeTable()) symbol->SetTypeSymbol(types->FindByName("BOOL"));
    // The number is the count before Add: with three symbols counted, the new one gets 3. Adding
    // first would shift it.
    symbol->SetNumber(table->GetCount());
    table->Add(symbol);
    return symbol;
}

// Returns 0 when a new memory was made and 1 when out names an existing one, or after the function
// block error. A remembered pair wins; next comes a temporary, when there is no variable or no
// edge; last comes the name derived from the variable.
int LCPr0Rul_CLDRule::GetMemoryName(const std::string& variable, std::string& out, int edge) {
    LCPr_CContext& ctx = Ctx();
    // The list is flat, with a variable at each even index and its memory right after it. Testing
    // i + 1 keeps the read inside the list and, unlike size() - 1, does not wrap around when the
    // list is empty.
    for (size_t i = 0; i + 1 < ctx.variablePairs.size(); i += 2) {
        if (plat::text::EqualsNoCase(ctx.variablePairs[i], variable)) {
            out = ctx.variablePairs[i + 1];
            return 1;
        }
    }
    cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    bool created = false;
    if (variable.empty() || !edge) {
        cls_gclb0smb* temp = nullptr;
        if (ctx.compile) cls_gclb0tmp::NewEdtTmp(*ctx.compile, T_BOOL, OBJ_V, false, temp);
        out = temp ? temp->GetName() : std::string();
        // Only a named variable is remembered, and gets the same temporary next time. An empty
        // name gets another temporary on each call.
        if (!variable.empty()) {
            ctx.variablePairs.push_back(variable);
            ctx.variablePairs.push_back(out);
        }
        created = true;
    } else if (IsFunctionBlock(pou)) {
        // A function block keeps its edge memories in its instance data; members
        // are added through the database interface, not reachable from here yet.
        out = MemoryName(variable);
        ctx.memoryCreated = 1;
        ReportErrorArg(0, 0, lcpr_msg::NOT_BUILT, "", "edge memories of a function block");
        return 1;
    } else {
        out = MemoryName(variable);
        cls_gclb0tsy* table = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
        if (!table || !table->FindByName(out)) {
            DeclareLocalBool(out);
            created = true;
        }
    }
    // An edge memory that the symbol table already has ends here, so localSymbols receives a
    // derived name only when it was not found there.
    if (!created) return 1;
    ctx.localSymbols.push_back(out);
    return 0;
}

// Builds the name from diagram, type and either the alias or a running number. With diagram "3",
// type "ton" and the counter at 9, no alias gives "__LCFB3TON000A", while alias "T1" gives
// "__LCFB3TONT1" and leaves the counter alone.
void LCPr0Rul_CLDRule::GetInstanceName(const std::string& type, std::string& out, const std::string& alias) {
    LCPr_CContext& ctx = Ctx();
    const std::string upper = plat::text::ToUpperAscii(type);
    std::string diagram;
    ctx.FindName(LCPR_DIAGRAM, diagram);
    out = "__LCFB" + diagram + upper;
    if (alias.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "%04X", static_cast<unsigned>(++ctx.instanceCounter));
        out += number;
    } else {
        out += alias;
    }
}

// Reserves the first free numbered name for an operator: for ">=", with "__MO_GREATEQUAL_1" taken,
// out becomes "__MO_GREATEQUAL_2". The name only joins outputMemories here; CreateOutputMemories
// declares it later. The result is always 1.
int LCPr0Rul_CLDRule::AddOperatorMemory(const std::string& op, std::string& out) {
    std::string name = op;
    for (const OperatorName& entry : kOperatorNames)
        if (op == entry.text) name = entry.name;
    name = plat::text::ToUpperAscii(name);
    std::vector<std::string>& memories = Ctx().outputMemories;
    for (int32_t n = 1;; ++n) {
        // The "__MO_" prefix is also known to the linker's on-line change comparison, which makes
        // no placeholders for such variables, so the two have to stay the same.
        out = "__MO_" + name + "_" + std::to_string(n);
        bool taken = false;
        for (const std::string& m : memories) taken = taken || plat::text::EqualsNoCase(m, out);
        if (!taken) break;
    }
    memories.push_back(out);
    return 1;
}

// Declares the names AddOperatorMemory has collected, so it has to come after the last of those
// calls. Functions, and requests without symbol monitoring, get none.
void LCPr0Rul_CLDRule::CreateOutputMemories() {
    LCPr_CContext& ctx = Ctx();
    if (!ctx.compile) return;
    const cls_gctr0cmd* request = ctx.compile->GetCompileRequest();
    cls_gclb0smb* pou = ctx.compile->GetPou();
    cls_gclb0tsy* table = ctx.compile->GetSymbolTable();
    if (IsFunction(pou) || !request || !request->m_lSymbolMonitoring || ctx.outputMemories.empty()) return;
    if (IsFunctionBlock(pou)) {
        // The members of a function block's instance go through the database
        // interface; refused rather than left out silently.
        ReportErrorArg(0, 0, lcpr_msg::NOT_BUILT, pou->GetName(), "output memories of a function block");
        return;
    }
    for (const std::string& memory : ctx.outputMemories) {
        // A name that is already declared is left alone, so a second run adds no duplicate.
        if (table && table->FindByName(memory)) continue;
        DeclareLocalBool(memory);
        ctx.memoryCreated = 1;
    }
}

// Keeps the list file in step with outputMemories, and removes one left by an earlier run when
// there is nothing to monitor. Folder and POU name are joined as they are, so the folder text must
// end with its separator.
void LCPr0Rul_CLDRule::WriteMemoryList() {
    LCPr_CContext& ctx = Ctx();
    const cls_gctr0cmd* request = ctx.compile ? ctx.compile->GetCompileRequest() : nullptr;
    if (!request || request->m_strOutputFolder.empty()) return;
    const std::string path = request->m_strOutputFolder + request->m_strPouName + ".fmo";
    const cls_gclb0smb* pou = ctx.compile->GetPou();
    if (!request->m_lSymbolMonitoring || IsFunction(pou) || ctx.outputMemories.empty()) {
        // The error code overload does not throw on a file system error, and a list that was not
        // there is no error at all.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& memory : ctx.outputMemories) file << memory << ",BOOL\n";
    // One test also covers a file that could not be opened, since writing to such a stream leaves
    // it failed.
    if (!file) ReportErrorArg(0, 0, lcpr_msg::FILE_WRITE, path, path);
}

int LCPr0Rul_CLDRule::FindOperator(const std::string& name, const LCTo0Sym_CSymTableOperator*& out) const {
    return LCTo0Sym_COperatorTable::Get().Find(name, out);
}
