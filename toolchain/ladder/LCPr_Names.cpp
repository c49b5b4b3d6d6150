// Names the translation generates: temporaries, edge memories, instances of
// boxes written without one, and output memories with their ".fmo" list.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/ladder/DSI_PouTextCompiler.h"
#include "toolchain/ladder/LCPr_InstanceName.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "toolchain/ladder/LCPr_Rule.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace gclb;

namespace {

// "__Memo" and the variable text with "." and "[" as "_" and "]" left out,
// upper-cased.
std::string MemoryName(const std::string& variable) {
    // "Tab[3].On" becomes "__MEMOTAB_3_ON". Different texts can meet in one name, as "A.B" and
    // "A_B" do, which is why GetEdgeMemoryName tests for uniqueness on this result.
    std::string name = "__Memo";
    for (char c : variable) {
        if (c == '.' || c == '[')
            name += '_';
        else if (c != ']')
            name += c;
    }
    return plat::text::ToUpperAscii(name);
}

// Null is neither a function block nor a function, so a compile without a POU takes the same
// branches as a program.
bool IsFunctionBlock(const cls_gclb0smb* pou) { return pou && pou->GetObject() == OBJ_B; }
bool IsFunction(const cls_gclb0smb* pou) { return pou && pou->GetObject() == OBJ_F; }

struct OperatorName {
    const char* text;
    const char* name;
};
// Signs cannot stand in an identifier, so they are spelled out for the memory names. The text is
// compared exactly, including case; an operator not listed keeps its own name.
const OperatorName kOperatorNames[] = {
    {"1 gain", "1GAIN"}, {"+", "PLUS"},  {"-", "MINUS"},      {"*", "MULT"},  {"/", "DIV"},  {"<", "LESS"},
    {"<=", "LESSEQUAL"}, {">", "GREAT"}, {">=", "GREATEQUAL"}, {"=", "EQUAL"}, {"<>", "DIFF"},
};

// "Unknown word" of module 0.
constexpr int32_t kUnknownName = 60;

}  // namespace

cls_gclb0smb* DSI_DeclareLocalBool(cls_gclb0tsy* symbols, cls_gclb0tsy* types, const std::string& name) {
    if (!symbols) return nullptr;
    // A symbol that already has the name is returned as it is, whatever its kind, so a repeated
    // call adds nothing.
    if (cls_gclb0smb* known = symbols->FindByName(name)) return known;
    cls_gclb0smb* type = types ? types->FindByName("BOOL") : nullptr;
    cls_gclb0smb* symbol = symbols->NewSymbol(OBJ_V);
    symbol->SetCode(OBJ_V | ATT_INTERN | GEN_O | T_BOOL | STO_L | ACC_F | DC_DATA);
    symbol->put_text(name);
    symbol->SetTypeSymbol(type);
    symbol->SetStoredTypeNumber(type ? type->GetNumber() : 0);
    symbol->ComputeSize();
    // Falls back on the size of BOOL when the computation gives none, so that the variable takes
    // up room.
    if (symbol->GetSize() == 0 && type) symbol->SetSize(type->GetSize());
    // The count is read before Add, so the number equals the count of symbols already in the
    // table.
    symbol->SetNumber(symbols->GetCount());
    symbols->Add(symbol);
    return symbol;
}

cls_gclb0smb* LCPr0Rul_CLDRule::DeclareLocalBool(const std::string& name) {
    cls_gclb0ctx* compile = Ctx().compile;
    return compile ? DSI_DeclareLocalBool(compile->GetSymbolTable(), compile->GetTypeTable(), name) : nullptr;
}

// Returns 0 when the memory was created by this call, which also puts it on ctx.localSymbols, and
// 1 when it existed. Without edge the result is a temporary shared by equal texts; with edge it is
// a named memory that has to last from one cycle to the next.
int LCPr0Rul_CLDRule::GetMemoryName(const std::string& variable, std::string& out, int edge) {
    LCPr_CContext& ctx = Ctx();
    // Capitals make "Start" and "START" share one temporary.
    const std::string key = plat::text::ToUpperAscii(variable);
    // Only temporaries are paired with their text: an edge memory is never
    // the temporary of an expression written the same way.
    if (!edge || variable.empty()) {
        if (const auto it = ctx.variableMemories.find(key); it != ctx.variableMemories.end()) {
            out = it->second;
            return 1;
        }
    }
    cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    // Set for a function block even when the member turns out to exist already.
    if (IsFunctionBlock(pou)) ctx.memoryCreated = 1;
    bool created = false;
    if (variable.empty() || !edge) {
        cls_gclb0smb* temp = nullptr;
        if (ctx.compile) cls_gclb0tmp::NewEdtTmp(*ctx.compile, T_BOOL, OBJ_V, false, temp);
        out = temp ? temp->GetName() : std::string();
        // An empty text is not stored, so each call without a text gets a temporary of its own.
        if (!variable.empty()) ctx.variableMemories.emplace(key, out);
        created = true;
    } else if (IsFunctionBlock(pou)) {
        // A function block keeps its edge memories in its instance data.
        out = MemoryName(variable);
        // A member left from before is used again; declaring it twice would enlarge the instance
        // data.
        if (!HasMember(*pou, out)) {
            DeclareMember(OBJ_V, out, BoolType());
            created = true;
        }
    } else {
        out = MemoryName(variable);
        cls_gclb0tsy* table = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
        if (!table || !table->FindByName(out)) {
            DeclareLocalBool(out);
            created = true;
        }
    }
    if (!created) return 1;
    ctx.localSymbols.push_back(out);
    return 0;
}

// Makes the name unique by place: START at column 3, row 2 of diagram MAIN gives
// "__MEMOSTART_3_2_MAIN". Two edges on one variable must not share a memory, or the first would
// update it before the second compares.
int LCPr0Rul_CLDRule::GetEdgeMemoryName(const std::string& variable, std::string& out) {
    LCPr_CContext& ctx = Ctx();
    std::string place = "_" + std::to_string(ctx.currentX) + "_" + std::to_string(ctx.currentY);
    std::string diagram;
    if (ctx.FindName(LCPR_DIAGRAM, diagram) && !diagram.empty()) place += "_" + diagram;
    // Two elements written at one place still keep a memory each.
    std::string name = variable + place;
    // insert fails while the name is taken, so a second element at that place gets the ending "_2"
    // and a third "_3".
    for (int32_t n = 2; !ctx.edgeMemories.insert(MemoryName(name)).second; ++n)
        name = variable + place + "_" + std::to_string(n);
    return GetMemoryName(name, out, 1);
}

// The counter moves only for a call without a number of its own. LCPr_ImplicitInstanceOf counts
// the same way, and both must agree for the editors to find the instance. The tenth such call of
// type ton without a diagram becomes "__LCFBTON000A".
void LCPr0Rul_CLDRule::GetInstanceName(const std::string& type, std::string& out, const std::string& alias) {
    LCPr_CContext& ctx = Ctx();
    std::string diagram;
    ctx.FindName(LCPR_DIAGRAM, diagram);
    if (alias.empty()) {
        out = LCPr_ImplicitInstanceName(diagram, type,
                                        LCPr_RunningInstanceNumber(++ctx.instanceCounter));
    } else {
        out = LCPr_ImplicitInstanceName(diagram, type, alias);
    }
}

// Only reserves a name: the first "+" gives "__MO_PLUS_1", the next "__MO_PLUS_2".
// CreateOutputMemories declares the reserved names later, and WriteMemoryList lists them.
int LCPr0Rul_CLDRule::AddOperatorMemory(const std::string& op, std::string& out) {
    std::string name = op;
    for (const OperatorName& entry : kOperatorNames)
        if (op == entry.text) name = entry.name;
    name = plat::text::ToUpperAscii(name);
    LCPr_CContext& ctx = Ctx();
    // Memories are only added during a compile, so the first free number of
    // a name only grows.
    int32_t& n = ctx.nextOperatorMemory.emplace(name, 1).first->second;
    for (;; ++n) {
        out = "__MO_" + name + "_" + std::to_string(n);
        if (!ctx.outputMemoryNames.count(plat::text::ToUpperAscii(out))) break;
    }
    ++n;
    // The set holds capitals for the test of taken names, while the vector keeps the order in
    // which memories are declared and listed.
    ctx.outputMemoryNames.insert(plat::text::ToUpperAscii(out));
    ctx.outputMemories.push_back(out);
    return 1;
}

// Must run after the operators have reserved their names. A function gets no memories and a
// program gets local variables, but only when monitored. A function block gets members and is then
// filled up to its size limit.
void LCPr0Rul_CLDRule::CreateOutputMemories() {
    LCPr_CContext& ctx = Ctx();
    if (!ctx.compile) return;
    const cls_gctr0cmd* request = ctx.compile->GetCompileRequest();
    cls_gclb0smb* pou = ctx.compile->GetPou();
    cls_gclb0tsy* table = ctx.compile->GetSymbolTable();
    const bool monitored = request && request->m_lSymbolMonitoring;
    if (IsFunction(pou)) return;
    if (!IsFunctionBlock(pou)) {
        if (!monitored) return;
        for (const std::string& memory : ctx.outputMemories) {
            if (table && table->FindByName(memory)) continue;
            DeclareLocalBool(memory);
            ctx.memoryCreated = 1;
        }
        return;
    }
    cls_gclb0smb* boolType = BoolType();
    const int32_t unit = boolType ? boolType->GetSize() : 1;
    const int32_t current = DDI_CDbInterface::BlockLayoutSize(*pou);
    int32_t limit = 0;
    // The size of the previous compile is the limit if it is known. Otherwise room is planned:
    // with a layout of 40, three memories of 1 and 10 extra bytes, the limit is 53.
    if (!DDI_CDbInterface::PreviousPouSize(request ? request->m_strOutputFolder : std::string(), pou->GetName(), limit)) {
        limit = current;
        if (monitored)
            limit += static_cast<int32_t>(ctx.outputMemories.size()) * unit + request->m_lSymbolMonitoringExtraBytes;
    }
    int32_t used = current;
    if (monitored) {
        // The simulator keeps no instance data of its own to respect.
        const bool simulator = ctx.target && ctx.target->m_strName == "SIMULATOR";
        for (const std::string& memory : ctx.outputMemories) {
            used += unit;
            if (used > limit && !simulator) {
                SetError(pou->GetName(), lcpr_msg::MEMORIES_DO_NOT_FIT);
                // The memories after this one stay undeclared, since each would only go further
                // past the limit.
                break;
            }
            if ((table && table->FindByName(memory)) || HasMember(*pou, memory)) continue;
            DeclareMember(OBJ_V, memory, boolType);
            ctx.memoryCreated = 1;
        }
    }
    // Fills the rest, so that the block keeps its previous size. With 43 of 53 used, 10 units are
    // added. This also happens without monitoring, so switching it off does not shrink the
    // instance data.
    if (used < limit) PadToSize(*pou, limit - used);
}

// Reads ctx.compile without a test; CreateOutputMemories has already returned if it is null.
void LCPr0Rul_CLDRule::PadToSize(cls_gclb0smb& pou, int32_t units) {
    LCPr_CContext& ctx = Ctx();
    cls_gclb0tsy* types = ctx.compile->GetTypeTable();
    cls_gclb0tsy* symbols = ctx.compile->GetSymbolTable();
    if (!types || !symbols) return;
    if (DDI_CDbInterface::AddFillerMember(pou, units, *types, *symbols, ctx.autoInstances)) ctx.memoryCreated = 1;
}

cls_gclb0smb* LCPr0Rul_CLDRule::BoolType() const {
    cls_gclb0tsy* types = Ctx().compile ? Ctx().compile->GetTypeTable() : nullptr;
    return types ? types->FindByName("BOOL") : nullptr;
}

// A name may be known as a parameter or only as a field of the block's layout, so both are
// searched before a member is declared.
bool LCPr0Rul_CLDRule::HasMember(const cls_gclb0smb& pou, const std::string& name) {
    if (pou.FindParameter(name, GCLB_QUALIFIED)) return true;
    const cls_gclb0smb* layout = pou.GetTypeSymbol();
    int32_t offset = 0;
    return layout && layout->FindField(name, offset);
}

// Adds a member to the function block being compiled. Gives null when the POU or one of the tables
// is missing.
cls_gclb0smb* LCPr0Rul_CLDRule::DeclareMember(uint32_t kind, const std::string& name, cls_gclb0smb* type) {
    LCPr_CContext& ctx = Ctx();
    cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    cls_gclb0tsy* types = ctx.compile ? ctx.compile->GetTypeTable() : nullptr;
    cls_gclb0tsy* symbols = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
    if (!pou || !types || !symbols) return nullptr;
    // Variables and arrays carry their elementary type in their descriptor too.
    const uint32_t bits = kind != OBJ_O && type ? type->GetType() : 0;
    cls_gclb0smb* member = DDI_CDbInterface::CreateInstanceMember(kind, pou->GetName(), name, type, bits, *types,
                                                                  *symbols, ctx.autoInstances);
    if (member) ctx.memoryCreated = 1;
    return member;
}

// Only a function block gives a context. ChildMember takes the empty text as a sign that there are
// no members to search.
std::string LCPr0Rul_CLDRule::ContextName() const {
    const cls_gclb0smb* pou = Ctx().compile ? Ctx().compile->GetPou() : nullptr;
    return IsFunctionBlock(pou) ? pou->GetName() : std::string();
}

// A message of 0 means found; otherwise the other fields are not to be relied on.
LCPr_CLookup LCPr0Rul_CLDRule::LookUp(const std::string& name, const std::string& context) const {
    LCPr_CLookup found;
    // isalpha is undefined for negative values, so the character is made unsigned first.
    const unsigned char c = name.empty() ? '\0' : static_cast<unsigned char>(name[0]);
    if (!std::isalpha(c) && c != '_' && c != '%') {
        // A literal or other text that no symbol can carry.
        found.message = kUnknownName;
        found.matches = 2;
        return found;
    }
    cls_gclb0tsy* table = Ctx().compile ? Ctx().compile->GetSymbolTable() : nullptr;
    // Only this kind of table can follow paths such as "A.B[2]". Another table finds whole names
    // only.
    if (const auto* pouTable = dynamic_cast<const cls_gctr0tsy*>(table)) {
        found.message = pouTable->ResolvePath(name, context, found.typeNumber, found.symbol, found.elementary);
    } else {
        found.symbol = table ? table->FindByName(name) : nullptr;
        found.message = found.symbol ? 0 : kUnknownName;
        found.typeNumber = found.symbol ? found.symbol->GetTypeNumber() : 0;
    }
    if (found.message != 0) return found;
    found.matches = 1;
    const uint32_t object = found.symbol ? found.symbol->GetObject() : 0;
    // Direct addresses and paths count as variables by their text alone; a plain name must belong
    // to an elementary variable or parameter.
    found.variable = name[0] == '%' || name.find_first_of(".[") != std::string::npos ||
                     ((object == OBJ_V || object == OBJ_P) && found.elementary);
    return found;
}

// The name may be that of the child block itself or of an instance of it.
bool LCPr0Rul_CLDRule::IsSfcChild(const std::string& name) const {
    cls_gclb0tsy* table = Ctx().compile ? Ctx().compile->GetSymbolTable() : nullptr;
    const cls_gclb0smb* s = table ? table->FindByName(name) : nullptr;
    if (!s) return false;
    if (s->GetObject() == OBJ_B) return s->GetType() == T_CHILD;
    return s->GetObject() == OBJ_O && s->GetBlockType() && s->GetBlockType()->GetType() == T_CHILD;
}

// Returns the message for a child's member that may not be used, or 0. With "S1.X" in a chart
// whose block has the member "__S1", name becomes "__S1.X" if that resolves; if not, name stays
// and the lookup's message goes out through retry, with 0 still returned.
int32_t LCPr0Rul_CLDRule::ChildMember(std::string& name, const std::string& context, int32_t* retry) const {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return 0;
    const std::string prefix = name.substr(0, dot);
    const LCPr_CContext& ctx = Ctx();
    const cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    if (ctx.sfcChildren && !context.empty() && pou && HasMember(*pou, "__" + prefix)) {
        const int32_t message = LookUp("__" + name, context).message;
        if (message == 0) name = "__" + name;
        if (retry) *retry = message;
        return 0;
    }
    if (!IsSfcChild(prefix)) return 0;
    return ctx.sfcChildren ? lcpr_msg::SFC_CHILD_MEMBER_IN_CHART : lcpr_msg::SFC_CHILD_MEMBER;
}

void LCPr0Rul_CLDRule::WriteMemoryList() {
    LCPr_CContext& ctx = Ctx();
    const cls_gctr0cmd* request = ctx.compile ? ctx.compile->GetCompileRequest() : nullptr;
    if (!request || request->m_strOutputFolder.empty()) return;
    // The folder is joined without a separator, so it must already end in one.
    const std::string path = request->m_strOutputFolder + request->m_strPouName + ".fmo";
    const cls_gclb0smb* pou = ctx.compile->GetPou();
    if (!request->m_lSymbolMonitoring || IsFunction(pou) || ctx.outputMemories.empty()) {
        std::error_code ignored;
        // Removes a list left by an earlier compile, which would name memories that no longer
        // exist. The error is ignored because there may be no such file.
        std::filesystem::remove(path, ignored);
        return;
    }
    // Binary mode keeps the line ends as a bare "\n" on Windows too. A line reads
    // "__MO_PLUS_1,BOOL".
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& memory : ctx.outputMemories) file << memory << ",BOOL\n";
    // A stream that could not be opened is in a failed state as well, so this test also reports a
    // missing folder.
    if (!file) ReportErrorArg(0, 0, lcpr_msg::FILE_WRITE, path, path);
}

int LCPr0Rul_CLDRule::FindOperator(const std::string& name, const LCTo0Sym_CSymTableOperator*& out) const {
    return LCTo0Sym_COperatorTable::Get().Find(name, out);
}
