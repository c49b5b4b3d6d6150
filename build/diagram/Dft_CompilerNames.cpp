#include "build/diagram/Dft_CompilerNames.h"

#include "build/core/Gclb_Context.h"
#include "build/core/Gclb_Symbol.h"
#include "build/core/Gclb_Table.h"

namespace {

const cls_gclb0smb* Find(const cls_gclb0ctx& ctx, const std::string& name) {
    const cls_gclb0tsy* table = ctx.GetSymbolTable();
    return table ? table->FindByName(name) : nullptr;
}

}  // namespace

Dft_ISymbols::BlockKind Dft_CCompilerNames::KindOfBlock(const std::string& upperName) const {
    const cls_gclb0smb* s = Find(m_ctx, upperName);
    if (s == nullptr) return NONE;
    switch (s->GetObject()) {
    case gclb::OBJ_F: return FUNCTION;
    case gclb::OBJ_B: return FB_TYPE;
    case gclb::OBJ_O: return FB_INSTANCE;
    default: return NONE;
    }
}

namespace {

// The diagram name of an elementary type: BOOL is "BOOLEAN"; none for others.
std::string DiagramTypeName(const cls_gclb0smb* s) {
    const std::string name = cls_gclb0smb::TypeName(s->GetType());
    if (name == "NIL") return std::string();
    return name == "BOOL" ? "BOOLEAN" : name;
}

}  // namespace

// Elementary variables and constants only.
std::string Dft_CCompilerNames::VariableType(const std::string& upperName) const {
    const cls_gclb0smb* s = Find(m_ctx, upperName);
    if (s == nullptr || (s->GetObject() != gclb::OBJ_V && s->GetObject() != gclb::OBJ_C)) return std::string();
    return DiagramTypeName(s);
}

std::string Dft_CCompilerNames::OutputType(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Find(m_ctx, upperBlock);
    if (s == nullptr) return std::string();
    if (s->GetObject() == gclb::OBJ_F) return pin == 0 ? DiagramTypeName(s) : std::string();
    if (s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || s->GetObject() != gclb::OBJ_B || pin >= s->GetOutputCount()) return std::string();
    const cls_gclb0smb* output = s->GetOutput(pin);
    return output == nullptr ? std::string() : DiagramTypeName(output);
}

std::string Dft_CCompilerNames::OutputName(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Find(m_ctx, upperBlock);
    if (s != nullptr && s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || pin >= s->GetOutputCount()) return std::string();
    const cls_gclb0smb* output = s->GetOutput(pin);
    if (output == nullptr) return std::string();
    const std::string& name = output->GetName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool Dft_CCompilerNames::DeclareVariable(const std::string& name, const std::string& typeName) {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0tsy* types = m_ctx.GetTypeTable();
    const cls_gclb0smb* type = types ? types->FindByName(typeName == "BOOLEAN" ? "BOOL" : typeName) : nullptr;
    if (table == nullptr || type == nullptr || type->GetObject() != gclb::OBJ_V || table->FindByName(name)) return false;
    cls_gclb0smb* symbol = table->NewSymbol(gclb::OBJ_V);
    if (symbol == nullptr) return false;
    symbol->SetCode(gclb::OBJ_V | gclb::STO_L | gclb::ACC_F | type->GetType());
    symbol->put_text(name);
    symbol->SetTypeSymbol(const_cast<cls_gclb0smb*>(type));
    symbol->SetNumber(table->GetCount());
    table->Add(symbol);
    return true;
}

bool Dft_CCompilerNames::DeclareInstance(const std::string& name, const std::string& upperBlock) {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0smb* block = table ? table->FindByName(upperBlock) : nullptr;
    if (block == nullptr || block->GetObject() != gclb::OBJ_B || table->FindByName(name)) return false;
    cls_gclb0smb* symbol = table->NewSymbol(gclb::OBJ_O);
    if (symbol == nullptr) return false;
    symbol->SetCode(gclb::OBJ_O | gclb::STO_L | gclb::ATT_INTERN);
    symbol->put_text(name);
    symbol->SetBlockType(block);
    symbol->SetTypeSymbol(block);
    symbol->SetNumber(table->GetCount());
    table->Add(symbol);
    return true;
}

namespace {

// The function or block type behind a name (an instance's type).
const cls_gclb0smb* Callable(const cls_gclb0ctx& ctx, const std::string& name) {
    const cls_gclb0smb* s = Find(ctx, name);
    if (s != nullptr && s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || (s->GetObject() != gclb::OBJ_F && s->GetObject() != gclb::OBJ_B)) return nullptr;
    return s;
}

}  // namespace

int Dft_CCompilerNames::PinCount(const std::string& upperBlock, bool output) const {
    const cls_gclb0smb* s = Callable(m_ctx, upperBlock);
    if (s == nullptr) return -1;
    if (output) return s->GetObject() == gclb::OBJ_F ? 1 : s->GetOutputCount();
    return s->GetInputCount();
}

std::string Dft_CCompilerNames::InputType(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Callable(m_ctx, upperBlock);
    if (s == nullptr || pin >= s->GetInputCount()) return std::string();
    const cls_gclb0smb* input = s->GetInput(pin);
    return input == nullptr ? std::string() : DiagramTypeName(input);
}
