/*
 * Answers a diagram translation's questions about names from the symbol and type tables of the
 * compile context, and declares the variables and instances it needs. Plain names go through
 * Lookup, which tries the symbol table before the current function block; names with a member or
 * an index go on to ResolvePath or DescribePath. Declarations take one of two ways: inside a
 * function block they become members made by DDI_CDbInterface, elsewhere they are new symbols
 * appended to the symbol table. Added members set m_membersAdded, and RefreshBlockLayout must run
 * afterwards to bring the block's size up to date.
 */
#include "toolchain/diagram/Dft_CompilerNames.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kStringBytes = 258;  // a STRING's length word, 255 characters and the end

}  // namespace

// Null when there is no POU and also when the POU is not a function block. The declaring methods
// read null as the sign to add a symbol to the table instead of a member to the block.
cls_gclb0smb* Dft_CCompilerNames::Block() const {
    cls_gclb0smb* pou = m_ctx.GetPou();
    return pou != nullptr && pou->GetObject() == gclb::OBJ_B ? pou : nullptr;
}

// The symbol table's symbol of the name; inside a function block else the
// block's parameter or member of that name (also written "<block>.<name>").
cls_gclb0smb* Dft_CCompilerNames::Lookup(const std::string& upperName) const {
    // The table comes first, so a symbol found there hides a parameter or member of the same name.
    const cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    if (cls_gclb0smb* s = table ? table->FindByName(upperName) : nullptr) return s;
    const cls_gclb0smb* block = Block();
    if (block == nullptr) return nullptr;
    if (cls_gclb0smb* p = block->FindParameter(upperName, GCLB_QUALIFIED)) return p;
    if (cls_gclb0smb* p = block->FindParameter(upperName, 0)) return p;
    const cls_gclb0smb* layout = block->GetTypeSymbol();
    // FindField also reports where the field lies; only the symbol is wanted here, so the offset
    // is dropped.
    int32_t offset = 0;
    return layout != nullptr ? layout->FindField(upperName, offset) : nullptr;
}

// Built-in functions typed like operators are taken as operators, all but
// SUB_DATE_DATE, which has no operator of its own.
Dft_ISymbols::BlockKind Dft_CCompilerNames::KindOfBlock(const std::string& upperName) const {
    // An instance and its block type give different kinds, so a caller can tell a call of a
    // declared instance from the bare type name.
    const cls_gclb0smb* s = Lookup(upperName);
    if (s == nullptr) return NONE;
    if (s->GetOriginField() == gclb::ORG_SYS && upperName != "SUB_DATE_DATE") return NONE;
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
    // The type bits of an array are those of its elements, so an array of INT gives "INT".
    // VariableType and DescribeSymbol rely on this for their element types.
    const std::string name = cls_gclb0smb::TypeName(s->GetType());
    if (name == "NIL") return std::string();
    return name == "BOOL" ? "BOOLEAN" : name;
}

// True for a symbol that is an array itself, with its own bounds, and for a variable whose type is
// a named array type.
bool IsArray(const cls_gclb0smb* s) {
    return s->GetObject() == gclb::OBJ_A || (s->GetTypeSymbol() && s->GetTypeSymbol()->GetObject() == gclb::OBJ_A);
}

}  // namespace

// Gives 0 when the path resolves, a positive message number when it is wrong, and -1 when the name
// is no path or the table cannot resolve paths. The three results are told apart by
// UnresolvedMessage and VariableType.
int32_t Dft_CCompilerNames::ResolvePath(const std::string& upperName, int32_t& typeNumber, cls_gclb0smb*& found,
                                        int& elementary) const {
    // Only this table class offers path resolution. The cast gives null for another class and for
    // a missing table alike.
    const auto* table = dynamic_cast<const cls_gctr0tsy*>(m_ctx.GetSymbolTable());
    if (table == nullptr || upperName.find_first_of(".[") == std::string::npos) return -1;
    const cls_gclb0smb* block = Block();
    return table->ResolvePath(upperName, block ? block->GetName() : std::string(), typeNumber, found, elementary);
}

int32_t Dft_CCompilerNames::UnresolvedMessage(const std::string& upperName) const {
    int32_t number = 0;
    cls_gclb0smb* found = nullptr;
    int elementary = 0;
    const int32_t message = ResolvePath(upperName, number, found, elementary);
    // A plain unknown name gives -1 from ResolvePath and so ends as UNKNOWN_WORD; a path keeps the
    // more exact message of the resolver.
    return message > 0 ? message : dft_msg::UNKNOWN_WORD;
}

// Elementary variables and constants, the elements of arrays, and the
// elementary values a path reaches (a member, an element, a bit).
std::string Dft_CCompilerNames::VariableType(const std::string& upperName) const {
    if (const cls_gclb0smb* s = Lookup(upperName)) {
        const uint32_t object = s->GetObject();
        // A name that Lookup finds is settled here. If it is, say, a function, the answer is empty
        // and no path is tried.
        return object == gclb::OBJ_V || object == gclb::OBJ_C || IsArray(s) ? DiagramTypeName(s) : std::string();
    }
    int32_t number = 0;
    cls_gclb0smb* found = nullptr;
    int elementary = 0;
    if (ResolvePath(upperName, number, found, elementary) != 0) return std::string();
    // The type the path reaches, when it is elementary.
    const cls_gclb0tsy* types = m_ctx.GetTypeTable();
    // Elementary types are the entries of kind OBJ_V in the type table, the same test
    // DeclareStored uses. They are preferred to the symbol found, whose own type may be that of
    // the whole and not of the part reached.
    const cls_gclb0smb* type = types != nullptr ? types->GetAt(number) : nullptr;
    if (type != nullptr && type->GetObject() == gclb::OBJ_V) return DiagramTypeName(type);
    return elementary && found != nullptr ? DiagramTypeName(found) : std::string();
}

std::string Dft_CCompilerNames::OutputType(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Lookup(upperBlock);
    if (s == nullptr) return std::string();
    // A function has one output, its result, at pin 0, and the function symbol itself carries the
    // result's type.
    if (s->GetObject() == gclb::OBJ_F) return pin == 0 ? DiagramTypeName(s) : std::string();
    // An instance has no pins of its own here; its block type has them. The null check below is
    // needed because that type may be unset.
    if (s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || s->GetObject() != gclb::OBJ_B || pin >= s->GetOutputCount()) return std::string();
    const cls_gclb0smb* output = s->GetOutput(pin);
    return output == nullptr ? std::string() : DiagramTypeName(output);
}

namespace {

// A parameter's name without its type's name before it.
std::string ShortParameterName(const cls_gclb0smb* parameter) {
    if (parameter == nullptr) return std::string();
    const std::string& name = parameter->GetName();
    // The last dot counts: "FB1.K" gives "K", and a name without a dot is returned whole.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

std::string Dft_CCompilerNames::OutputName(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Lookup(upperBlock);
    if (s != nullptr && s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || pin >= s->GetOutputCount()) return std::string();
    return ShortParameterName(s->GetOutput(pin));
}

std::string Dft_CCompilerNames::InputName(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Lookup(upperBlock);
    if (s != nullptr && s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    // Only blocks give input names. A function gives an empty name, although InputType still tells
    // the type of its inputs.
    if (s == nullptr || s->GetObject() != gclb::OBJ_B || pin >= s->GetInputCount()) return std::string();
    return ShortParameterName(s->GetInput(pin));
}

// The one way by which variables and instances become members of the current block. It needs both
// tables and a block, and gives null without them.
cls_gclb0smb* Dft_CCompilerNames::AddMember(uint32_t kind, const std::string& name, cls_gclb0smb* type,
                                            uint32_t bits, INC_AutoInstancation* list) {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0tsy* types = m_ctx.GetTypeTable();
    const cls_gclb0smb* block = Block();
    if (table == nullptr || types == nullptr || block == nullptr) return nullptr;
    cls_gclb0smb* member =
        DDI_CDbInterface::CreateInstanceMember(kind, block->GetName(), name, type, bits, *types, *table, list);
    // Set only when a member was really made, since RefreshBlockLayout recomputes the size on the
    // strength of this flag.
    if (member != nullptr) m_membersAdded = true;
    return member;
}

bool Dft_CCompilerNames::DeclareVariable(const std::string& name, const std::string& typeName) {
    return DeclareStored(name, typeName, gclb::STO_L);
}

bool Dft_CCompilerNames::DeclareStored(const std::string& name, const std::string& typeName, uint32_t storage) {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0tsy* types = m_ctx.GetTypeTable();
    // Turns the diagram's "BOOLEAN" back into the table's "BOOL", the reverse of DiagramTypeName.
    cls_gclb0smb* type = types ? types->FindByName(typeName == "BOOLEAN" ? "BOOL" : typeName) : nullptr;
    // Refuses types that are not elementary and names that already mean something, so an existing
    // symbol or member is never declared twice.
    if (table == nullptr || type == nullptr || type->GetObject() != gclb::OBJ_V || Lookup(name)) return false;
    // The storage class is not passed on: inside a block a temporary becomes a member just like a
    // local variable.
    if (Block() != nullptr) return AddMember(gclb::OBJ_V, name, type, type->GetType(), m_declarations) != nullptr;
    cls_gclb0smb* symbol = table->NewSymbol(gclb::OBJ_V);
    if (symbol == nullptr) return false;
    // One code word holds the kind, storage, access and elementary type together. Later questions
    // such as GetObject and GetType read their parts from it, so it is set before the size is
    // computed.
    symbol->SetCode(gclb::OBJ_V | gclb::ATT_INTERN | gclb::GEN_O | storage | gclb::ACC_F | gclb::DC_DATA |
                    type->GetType());
    symbol->put_text(name);
    symbol->SetTypeSymbol(type);
    // The length has to be set before ComputeSize, because the size of a string follows from it.
    if (type->GetType() == gclb::T_STRING) symbol->SetLength(255);
    symbol->ComputeSize();
    // The number is the count before the symbol is added: in a table of 12 symbols the new one
    // gets 12. Calling Add first would shift it by one.
    symbol->SetNumber(table->GetCount());
    table->Add(symbol);
    return true;
}

bool Dft_CCompilerNames::DeclareInstance(const std::string& name, const std::string& upperBlock) {
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0smb* block = table ? table->FindByName(upperBlock) : nullptr;
    // The block type must already be in the symbol table; this method does not load or create it.
    if (block == nullptr || block->GetObject() != gclb::OBJ_B) return false;
    // Declared by an earlier translation in this compile: the same instance.
    if (const cls_gclb0smb* known = Lookup(name))
        return known->GetObject() == gclb::OBJ_O && known->GetBlockType() == block;
    // An instance has no elementary type, so its type bits are 0.
    if (Block() != nullptr) return AddMember(gclb::OBJ_O, name, block, 0, m_declarations) != nullptr;
    cls_gclb0smb* symbol = table->NewSymbol(gclb::OBJ_O);
    if (symbol == nullptr) return false;
    symbol->SetCode(gclb::OBJ_O | gclb::STO_L | gclb::ATT_INTERN);
    symbol->put_text(name);
    symbol->SetBlockType(block);
    // The block is set twice on purpose of two readers: pin questions go through GetBlockType,
    // while InnermostType follows GetTypeSymbol to reach the fields.
    symbol->SetTypeSymbol(block);
    symbol->SetNumber(table->GetCount());
    table->Add(symbol);
    return true;
}

namespace {

bool IsStructure(const cls_gclb0smb* s) {
    return s->GetObject() == gclb::OBJ_S || (s->GetTypeSymbol() && s->GetTypeSymbol()->GetObject() == gclb::OBJ_S);
}
bool IsSfcChild(const cls_gclb0smb* s) {
    // For an instance the question is put to its block type, which may be missing; hence the null
    // test after it.
    if (s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    return s != nullptr && s->GetObject() == gclb::OBJ_B && s->GetType() == gclb::T_CHILD;
}

// An array's type: the array type's name, else its element type and bounds.
std::string ArrayTypeName(const cls_gclb0smb* s) {
    const cls_gclb0smb* t = s->GetTypeSymbol();
    if (t != nullptr && t->GetObject() == gclb::OBJ_A) return t->GetName();
    // Each dimension gets its own brackets: bounds 1..10 and 0..2 of INT elements give
    // "ARRAY[1..10][0..2] OF INT".
    std::string name = "ARRAY";
    for (int32_t d = 0; d < s->GetCount(); ++d)
        name += std::string("[").append(std::to_string(s->GetLowBound(d))) + ".." + std::to_string(s->GetHighBound(d)) + "]";
    return name + " OF " + cls_gclb0smb::TypeName(s->GetType());
}

Dft_CSymbolInfo DescribeSymbol(const cls_gclb0smb* s) {
    Dft_CSymbolInfo info;
    // A missing symbol gives the default description, with found not set, so callers may pass the
    // result of a failed lookup straight in.
    if (s == nullptr) return info;
    info.found = true;
    const uint32_t object = s->GetObject();
    info.variable = object == gclb::OBJ_V || object == gclb::OBJ_A || object == gclb::OBJ_S || object == gclb::OBJ_P;
    info.constant = object == gclb::OBJ_C;
    info.input = s->GetAttribute() == gclb::ATT_INPUT;
    const uint32_t access = s->GetCode() & gclb::MASK_ACCESS;
    // ACC_R gives 2, ACC_W gives 1, and any other access gives 3, among them the ACC_F that
    // variables declared here receive.
    info.access = access == gclb::ACC_R ? 2 : access == gclb::ACC_W ? 1 : 3;
    info.array = IsArray(s);
    info.scalar = !info.array && !IsStructure(s);
    // The type name is filled only for arrays and structures, and the element type only for
    // arrays. For a scalar both stay empty.
    if (info.array) {
        info.typeName = ArrayTypeName(s);
        info.elementType = DiagramTypeName(s);
    } else if (!info.scalar && s->GetTypeSymbol() != nullptr) {
        info.typeName = s->GetTypeSymbol()->GetName();
    }
    info.sfcChild = IsSfcChild(s);
    return info;
}

}  // namespace

Dft_CSymbolInfo Dft_CCompilerNames::Describe(const std::string& upperName) const {
    return DescribeSymbol(Lookup(upperName));
}

namespace {

// The type whose fields a part of a path names: a variable's or an array's
// type, an instance's block, a block's data layout.
const cls_gclb0smb* InnermostType(const cls_gclb0smb* s) {
    while (s->GetTypeSymbol() != nullptr && s->GetTypeSymbol() != s) s = s->GetTypeSymbol();
    // For a variable of an array of structures the loop goes from the variable to the array type
    // and on to the structure. It also stops at a type that is its own type symbol, which would
    // otherwise hold it forever. The argument must not be null.
    return s;
}

// The elements of an array: its element type's shape, not the array's.
Dft_CSymbolInfo DescribeElement(const cls_gclb0smb* array, Dft_CSymbolInfo info) {
    // A variable of a named array type has to go one step further than an array symbol: first to
    // the array type, then to the element type.
    const cls_gclb0smb* shape = array->GetObject() == gclb::OBJ_A ? array : array->GetTypeSymbol();
    const cls_gclb0smb* element = shape != nullptr ? shape->GetTypeSymbol() : nullptr;
    info.array = false;
    // Without a type symbol the element counts as scalar. Its elementary type is already in
    // elementType, taken from the array's description.
    info.scalar = element == nullptr || element->GetObject() != gclb::OBJ_S;
    info.typeName = info.scalar ? std::string() : element->GetName();
    return info;  // elementType: the element's type name
}

}  // namespace

// Each part cut at its index: the first names a symbol, every further one a
// field of the type the part before reaches. An index on the last part
// reaches one element.
Dft_CSymbolInfo Dft_CCompilerNames::DescribePath(const std::string& upperName) const {
    const cls_gclb0smb* s = nullptr;
    bool indexed = false;
    size_t begin = 0;
    // The comparison lets a last empty part through. "A." has length 2: after "A" begin is 2, the
    // part is empty, and the path is refused instead of being read as "A".
    while (begin <= upperName.size()) {
        size_t end = upperName.find('.', begin);
        if (end == std::string::npos) end = upperName.size();
        const std::string part = upperName.substr(begin, end - begin);
        const size_t bracket = part.find('[');
        // Set anew for each part, so only an index on the last one counts: "PTS[2]" describes an
        // element, "PTS[2].X" the whole field X.
        indexed = bracket != std::string::npos;
        const std::string key = part.substr(0, bracket);
        if (s == nullptr && begin == 0) {
            s = Lookup(key);
        } else {
            int32_t offset = 0;
            // The part before was found, or the loop would have returned, so InnermostType never
            // gets null here.
            s = InnermostType(s)->FindField(key, offset);
        }
        if (s == nullptr || key.empty()) return {};
        begin = end + 1;
    }
    const Dft_CSymbolInfo info = DescribeSymbol(s);
    // An index on something that is not an array changes nothing; the symbol is described as it
    // stands.
    return indexed && info.array ? DescribeElement(s, info) : info;
}

// Written with the block's name before it: "FB1.K" of the block FB1.
bool Dft_CCompilerNames::IsBlockMember(const std::string& upperName) const {
    const cls_gclb0smb* block = Block();
    return block != nullptr && block->FindParameter(upperName, 0) != nullptr;
}

int32_t Dft_CCompilerNames::BlockDataSize() {
    cls_gclb0smb* block = Block();
    // Without a current function block the size is 0, the same as for a block without data.
    return block != nullptr ? DDI_CDbInterface::BlockLayoutSize(*block) : 0;
}

bool Dft_CCompilerNames::PreviousBlockSize(int32_t& size) const {
    // Cleared first, so the caller finds 0 when there is no block or no compile request.
    size = 0;
    const cls_gclb0smb* block = Block();
    const cls_gctr0cmd* request = m_ctx.GetCompileRequest();
    if (block == nullptr || request == nullptr) return false;
    // The size is looked up by the block's name in the output folder of the current request.
    return DDI_CDbInterface::PreviousPouSize(request->m_strOutputFolder, block->GetName(), size) != 0;
}

int32_t Dft_CCompilerNames::TypeSize(const std::string& typeName) const {
    const std::string name = Dft_CanonicalTypeName(typeName);
    // A string is answered from the constant and not from the type table: 2 bytes of length, 255
    // characters and 1 for the end make 258.
    if (name == "STRING") return kStringBytes;
    const cls_gclb0tsy* types = m_ctx.GetTypeTable();
    const cls_gclb0smb* type = types && !name.empty() ? types->FindByName(name) : nullptr;
    // An unknown type gives 0, so a caller must take 0 as "no size known" and not as an empty
    // type.
    return type != nullptr ? type->GetSize() : 0;
}

bool Dft_CCompilerNames::DeclareFiller(int32_t count) {
    cls_gclb0smb* block = Block();
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0tsy* types = m_ctx.GetTypeTable();
    if (block == nullptr || table == nullptr || types == nullptr) return false;
    // The filler does not go through AddMember and is given no declaration list, unlike variables
    // and instances, which pass m_declarations. The flag for the new layout must therefore be set
    // here as well.
    if (DDI_CDbInterface::AddFillerMember(*block, count, *types, *table, nullptr) == nullptr) return false;
    m_membersAdded = true;
    return true;
}

void Dft_CCompilerNames::RefreshBlockLayout() {
    // Does nothing when no member was added, so the block keeps the size it had. The flag is not
    // cleared, and a second call recomputes the size again.
    if (cls_gclb0smb* block = Block(); block != nullptr && m_membersAdded) DDI_CDbInterface::RefreshBlockSize(*block);
}

namespace {

// The function or block type behind a name (an instance's type).
const cls_gclb0smb* Callable(const cls_gclb0smb* s) {
    // Gives null for variables, constants and unknown names, so the pin questions below need just
    // one null test.
    if (s != nullptr && s->GetObject() == gclb::OBJ_O) s = s->GetBlockType();
    if (s == nullptr || (s->GetObject() != gclb::OBJ_F && s->GetObject() != gclb::OBJ_B)) return nullptr;
    return s;
}

}  // namespace

int Dft_CCompilerNames::PinCount(const std::string& upperBlock, bool output) const {
    const cls_gclb0smb* s = Callable(Lookup(upperBlock));
    // -1 means that the name cannot be called, which differs from 0, a block without such pins.
    if (s == nullptr) return -1;
    if (output) return s->GetObject() == gclb::OBJ_F ? 1 : s->GetOutputCount();
    return s->GetInputCount();
}

std::string Dft_CCompilerNames::InputType(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* s = Callable(Lookup(upperBlock));
    if (s == nullptr || pin >= s->GetInputCount()) return std::string();
    const cls_gclb0smb* input = s->GetInput(pin);
    return input == nullptr ? std::string() : DiagramTypeName(input);
}

Dft_CSymbolInfo Dft_CCompilerNames::ParameterShape(const std::string& upperBlock, uint16_t pin, bool output) const {
    const cls_gclb0smb* s = Callable(Lookup(upperBlock));
    // The result of a function is not described here; the default description comes back for it.
    // OutputValue does treat the result as pin 0.
    if (s == nullptr || (output && s->GetObject() != gclb::OBJ_B)) return {};
    if (pin >= (output ? s->GetOutputCount() : s->GetInputCount())) return {};
    return DescribeSymbol(output ? s->GetOutput(pin) : s->GetInput(pin));
}

namespace {

// The value of output pin of a function (its result) or block.
const cls_gclb0smb* OutputValue(const cls_gclb0smb* s, uint16_t pin) {
    // Pins count from 0. For a function the symbol itself stands for its result, since it carries
    // the result's type.
    if (s == nullptr) return nullptr;
    if (s->GetObject() == gclb::OBJ_F) return pin == 0 ? s : nullptr;
    return pin < s->GetOutputCount() ? s->GetOutput(pin) : nullptr;
}

}  // namespace

// A variable holding an array or structure output takes the output's shape:
// an array of the same dimensions, bounds and elements, or a variable of the
// output's named array or structure type. Any other output's variable is
// declared by its type name.
bool Dft_CCompilerNames::DeclareValueVariable(const std::string& name, const std::string& typeName,
                                              const std::string& upperBlock, uint16_t pin) {
    return DeclareValueStored(name, typeName, upperBlock, pin, gclb::STO_L);
}

bool Dft_CCompilerNames::DeclareTemporary(const std::string& name, const std::string& typeName,
                                          const std::string& upperBlock, uint16_t pin) {
    // Differs from DeclareValueVariable only in the storage class, STO_T instead of STO_L, and so
    // only outside a function block.
    return DeclareValueStored(name, typeName, upperBlock, pin, gclb::STO_T);
}

bool Dft_CCompilerNames::DeclareValueStored(const std::string& name, const std::string& typeName,
                                            const std::string& upperBlock, uint16_t pin, uint32_t storage) {
    // An empty block name means there is no output to copy from; the variable is then declared by
    // typeName alone.
    const cls_gclb0smb* value = upperBlock.empty() ? nullptr : OutputValue(Callable(Lookup(upperBlock)), pin);
    if (value == nullptr || !(IsArray(value) || IsStructure(value))) return DeclareStored(name, typeName, storage);
    cls_gclb0tsy* table = m_ctx.GetSymbolTable();
    cls_gclb0smb* type = value->GetTypeSymbol();
    // The name is put in upper case for this lookup, because Lookup expects it so, while the
    // symbol keeps the spelling it was given.
    if (table == nullptr || type == nullptr || Lookup(plat::text::ToUpperAscii(name)) != nullptr) return false;
    // An output that is an array symbol has its own bounds, which must be copied. Any other output
    // reaching this line has its shape in its type, so a reference to that type is enough.
    const bool named = value->GetObject() != gclb::OBJ_A;  // typed by an array or structure type
    const uint32_t kind = named ? gclb::OBJ_V : gclb::OBJ_A;
    // An array carries the type bits of its elements; a variable of a named type carries none and
    // is known by its type symbol.
    const uint32_t bits = named ? 0 : value->GetType();
    cls_gclb0smb* symbol = nullptr;
    if (Block() != nullptr) {
        symbol = AddMember(kind, name, type, bits, m_declarations);
    } else {
        symbol = table->NewSymbol(kind);
        if (symbol != nullptr) {
            symbol->SetCode(kind | gclb::ATT_INTERN | gclb::GEN_O | storage | gclb::ACC_F | gclb::DC_DATA | bits);
            symbol->put_text(name);
            symbol->SetTypeSymbol(type);
            symbol->SetStoredTypeNumber(type->GetNumber());
            symbol->SetNumber(table->GetCount());
            table->Add(symbol);
        }
    }
    if (symbol == nullptr) return false;
    if (!named) {
        // The count, bounds and string length are copied for members and table symbols alike,
        // since neither way of creating the symbol was given them.
        symbol->SetCount(value->GetCount());
        for (int d = 0; d < value->GetCount(); ++d) {
            symbol->SetLowBound(d, value->GetLowBound(d));
            symbol->SetHighBound(d, value->GetHighBound(d));
        }
        // An array keeps its strings' length with their header units, which
        // the new array's length adds again.
        if (value->GetType() == gclb::T_STRING && value->GetLength() != 1)
            symbol->SetLength(value->GetLength() - 3);
        // Must come after the count, bounds and string length, from which the size of the array
        // follows. A source length of 83, for example, was handed over as 83 - 3 = 80.
        symbol->ComputeSize();
    } else {
        // The named type already knows its size, so it is taken over instead of computed.
        symbol->SetSize(type->GetSize());
    }
    return true;
}

bool Dft_CCompilerNames::IsCompositeOutput(const std::string& upperBlock, uint16_t pin) const {
    const cls_gclb0smb* value = OutputValue(Callable(Lookup(upperBlock)), pin);
    // The same test by which DeclareValueStored decides to copy a shape, so a caller can learn
    // beforehand which way a declaration will go.
    return value != nullptr && (IsArray(value) || IsStructure(value));
}

bool Dft_CCompilerNames::IsCBlock(const std::string& upperBlock) const {
    // An instance is judged by its block type, so its name and the type's name give the same
    // answer.
    const cls_gclb0smb* s = Callable(Lookup(upperBlock));
    return s != nullptr && s->GetOriginField() == gclb::ORG_C;
}
