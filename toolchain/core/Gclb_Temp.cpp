/*
 * Builds numbered names for compiler temporaries and passes requests for temporaries and typed
 * constants on to the context's current symbol table. The name counters live in the context, one
 * per name family and elementary type, so numbering carries on between calls until it is reset.
 * Requests turn a type code into its symbol through the type table, then let the symbol table's
 * virtual methods do the work; results come back as a number and a symbol reference.
 */
#include "toolchain/core/Gclb_Temp.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"

#include <cstdio>

using namespace gclb;

namespace {

// Indexed by Family, so the order must match EDT, TMP, LOOP.
const char* const kPrefixes[] = {"__EDT", "__TMP", "__LOOPTMP"};

// The index is the entry's distance from the start of the elementary type array, and it also
// selects the counter. Unknown types and types with an empty suffix give -1.
int TypeIndex(uint32_t type) {
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !*t->tempSuffix) return -1;
    return static_cast<int>(t - ElementaryTypes().data());
}

cls_gclb0smb* TypeSymbol(cls_gclb0ctx& ctx, uint32_t type) {
    cls_gclb0tsy* types = ctx.GetTypeTable();
    return types ? types->FindByName(cls_gclb0smb::TypeName(type)) : nullptr;
}

}  // namespace

// After a reset the next name of each type ends in 1 again, so earlier names can recur.
void cls_gclb0tmp::ResetCounters(cls_gclb0ctx& ctx) {
    for (auto& family : ctx.m_tempCounters)
        for (int32_t& counter : family) counter = 0;
}

std::string cls_gclb0tmp::NewName(cls_gclb0ctx& ctx, Family family, uint32_t type) {
    const int index = TypeIndex(type);
    if (index < 0) {
        char text[80];
        std::snprintf(text, sizeof text, family == LOOP ? "gclb0tmp : NewLoopTmp : type <%lx> not managed"
                                                        : "gclb0tmp : NewTmp : type <%lx> not managed",
                      static_cast<unsigned long>(type));
        cls_gclb0smb::Trace(text);
        return std::string(kPrefixes[family]) + "X";
    }
    // Incremented before use: a counter at 0 gives number 1. Passing 9999 is only traced; the name
    // is still built, with 10000.
    const int32_t value = ++ctx.m_tempCounters[family][index];
    if (value < 0 || value > 9999)
        cls_gclb0smb::Trace("Error : 860 : temporary variable number (" + std::to_string(value) +
                            ") exceeded limit; MIN=(0), MAX=(9999)");
    return std::string(kPrefixes[family]) + ElementaryTypes()[static_cast<size_t>(index)].tempSuffix +
           std::to_string(value);
}

int32_t cls_gclb0tmp::NewEdtTmp(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol) {
    symbol = nullptr;
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    return table ? table->NewEdtTemp(TypeSymbol(ctx, type), kind, local, symbol) : -1;
}

int32_t cls_gclb0tmp::NewTmpOfType(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                                   bool loop) {
    symbol = nullptr;
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    return table ? table->NewTemp(TypeSymbol(ctx, type), kind, local, symbol, loop) : -1;
}

int32_t cls_gclb0tmp::AddNewTmp(cls_gclb0ctx& ctx, uint32_t type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                                cls_gclb0smb* related) {
    symbol = nullptr;
    // Other types return 0 with `symbol` null, whereas absent tables return -1.
    if (type != T_TYPVA) {
        cls_gclb0smb::Trace("cls_gclb0tmp::AddNewTmp -> managed only pointed temporary variable");
        return 0;
    }
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    cls_gclb0tsy* types = ctx.GetTypeTable();
    if (!table || !types) return -1;
    return table->NewPointedTemp(types->FindByName("__TYPVA"), kind, local, symbol, related);
}

cls_gclb0smb* cls_gclb0tmp::ConstantOfType(cls_gclb0ctx& ctx, uint32_t type, bool local, const std::string& value) {
    cls_gclb0tsy* table = ctx.GetSymbolTable();
    if (!table) return nullptr;
    // An existing constant is reused before anything new is declared.
    const int32_t found = table->FindConstant(type, value);
    if (found >= 0) return table->GetAt(found);
    if (IsIntegerTypeCode(type) || type == T_TIME) return table->DeclareConstant(type, value);
    // Must start null: the base table's NewTemp returns -1 without setting it, and the test below
    // relies on that.
    cls_gclb0smb* symbol = nullptr;
    table->NewTemp(TypeSymbol(ctx, type), OBJ_C, local, symbol, false);
    if (symbol) symbol->put_valeur(value);
    return symbol;
}
