// Calls of functions and function blocks, parameter slots and memory
// copies of the C source generator.
#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Gcsc_Text.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"

#include <functional>

using namespace gclb;

namespace {

// Slots are numbered from 0 in one table that all kinds of call share. GenParamValue and
// GenParamMemberValue fill the slot at paramCounter and step it, the call line hands over or
// relies on the table, and the counter then goes back to 0 so that the next call starts at slot 0
// again.
std::string SlotVa(int32_t n) { return "_SCC_TB_PARAMVA[ " + std::to_string(n) + " ].Va"; }
std::string SlotType(int32_t n) { return "_SCC_TB_PARAMVA[ " + std::to_string(n) + " ].huType"; }

// With `last` the text after the last dot is kept, otherwise the text after the first: "A.B.C"
// gives "C" or "B.C". A name without a dot comes back whole.
std::string AfterDot(const std::string& name, bool last) {
    const size_t dot = last ? name.rfind('.') : name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// "_SCC_str<name>" for a structure type, "_SCC_tb<name>" for an array type.
std::string ComplexTypeText(const cls_gclb0smb* type) {
    // A null or elementary type gives an empty text. Callers test for that and take the sizeof
    // name from elsewhere.
    if (!type) return {};
    if (type->GetObject() == OBJ_S) return "_SCC_str" + type->GetName();
    if (type->GetObject() == OBJ_A) return "_SCC_tb" + type->GetName();
    return {};
}

}  // namespace

// Fills the next slot with a value: a type line, left out for kind 5, then the value's text. With
// paramCounter at 2 the lines set _SCC_TB_PARAMVA[ 2 ].huType and _SCC_TB_PARAMVA[ 2 ].Va.
void gcsc0scc_CScc::GenParamValue(int32_t kind, cls_gclb0smb& value) {
    gcsc0scc_CState& s = gcsc0scc_State();
    // In time capture mode nothing is written to the C file. The operand's text goes to firstTime
    // while the counter is 0 and to secondTime after that, so the counter must be 0 when a capture
    // begins.
    if (s.timeCaptureMode) {
        std::string text;
        GetKbfOpen(value, 0, text, 0);
        (s.paramCounter == 0 ? s.firstTime : s.secondTime) = text + SymbolText(value) + " )";
        ++s.paramCounter;
        return;
    }
    const int32_t n = s.paramCounter;
    if (kind != 5) {
        WriteIndent();
        Write(SlotType(n) + " = " + TypeMacroText(value) + ";\n");
    }
    WriteIndent();
    Write(SlotVa(n) + " = ");
    // The mode is shared state and must be on only while this one text is made. It is set back to
    // 0 before anything else asks for a symbol's text.
    s.paramValueMode = 1;
    const std::string text = SymbolText(value);
    // Inside a function or block, a prefixed __TYPVA pointer to a structured value ends without
    // the USED mark. The text is taken first, so the line written does not depend on the mark
    // being removed.
    if ((value.GetCode() & USED_OPT_MARK) && (s.functionMode || s.fbMode) &&
        NeedsPouPrefix(value) && value.GetType() == T_TYPVA &&
        IsComplexType(DesignatedTypeNumber(value)))
        UnmarkReferenced(value);
    s.paramValueMode = 0;
    Write(text + ";\n");
    ++s.paramCounter;
}

// Fills the next slot with the address of a block member, as the instance pointer plus an offset
// held in a C local. For offset "12" the local is set to 12 on one line and the slot gets pointer
// + local on the next, so the offset line has to come first.
void gcsc0scc_CScc::GenParamMemberValue(int32_t kind, const cls_gclb0smb& member,
                                        const std::string& offset) {
    gcsc0scc_CState& s = gcsc0scc_State();
    const int32_t n = s.paramCounter;
    if (kind != 5) {
        WriteIndent();
        Write(SlotType(n) + " = " + TypeMacroText(member) + ";\n");
    }
    std::string instance, name, local, pointer;
    SplitMemberName(member, instance, name, local, pointer);
    WriteIndent();
    Write(local + " = " + offset + ";\n");
    AddLocalVariable(local);
    WriteIndent();
    Write(SlotVa(n) + " = " + pointer + " + " + local + ";\n");
    ++s.paramCounter;
}

// Chooses the calling form by the function's origin; the arguments must already be in their slots.
void gcsc0scc_CScc::WriteCallFct(cls_gclb0smb& target, cls_gclb0smb& function) {
    switch (function.GetOriginField()) {
        case ORG_SYS:
            Trace("WriteCallFct IS_SYS_FCT not managed");
            break;
        case ORG_C:
        case ORG_STD:
            GenCallCFunction(target, function);
            break;
        case ORG_LIB:
        case ORG_PRJ:
            GenCallIecFunction(target, function);
            break;
        default:
            break;
    }
    // The reset comes after the call because WriteCFunctionCall writes the counter as the number
    // of arguments. It is done for every origin, even one that writes no call, so left-over slots
    // are not counted in the next call.
    gcsc0scc_State().paramCounter = 0;
}

// The called code leaves its result in _SCC_VA_RET_SUB, so the call line is written first and the
// line that fetches the result follows it.
void gcsc0scc_CScc::GenCallIecFunction(cls_gclb0smb& target, cls_gclb0smb& function) {
    GenIecPouCall(function);
    WriteIndent();
    // A STRING result is copied as text, another type is assigned through the typed read that
    // GetKbfOpen opens. Both forms leave one parenthesis open, which the shared last line closes.
    if (target.GetType() == T_STRING) {
        Write("kerStrCpy( " + SymbolText(target) + ", ");
    } else {
        std::string text;
        GetOperandText(target, 1, text, 0, 0);
        MarkReferenced(target);
        Write(" = ");
        GetKbfOpen(target, 1, text, 0);
    }
    Write("_SCC_VA_RET_SUB );\n");
}

// The return slot gets the target's type and place before the call, since the call passes its
// address. No assignment line follows; the target's operand text is left on the expression stack.
void gcsc0scc_CScc::GenCallCFunction(cls_gclb0smb& target, cls_gclb0smb& function) {
    WriteIndent();
    Write("_SCC_RET_PARAMVA.huType = " + TypeMacroText(target) + ";\n");
    WriteIndent();
    Write("_SCC_RET_PARAMVA.Va = " + SymbolText(target) + ";\n");
    PushExpression(OperandText(target));
    WriteCFunctionCall(function);
}

void gcsc0scc_CScc::WriteCFunctionCall(cls_gclb0smb& function) {
    WriteIndent();
    Write(function.GetOriginField() == ORG_C ? "kerUsfCall( " : "usfStdCall( ");
    std::string name;
    GetFunctionName(function, 1, name);
    // The number of arguments given: a function of repeatable inputs takes
    // as many as the call passes.
    Write(", _SCC_TB_PARAMVA, " + std::to_string(gcsc0scc_State().paramCounter) +
          ", &_SCC_RET_PARAMVA );\n");
    MarkReferenced(function);
}

// The block comes from the instance's block type, or from its type symbol when there is none. With
// neither, only a trace is written, but the counter is still reset as after a real call.
void gcsc0scc_CScc::GenFbCall(cls_gclb0smb& instance) {
    cls_gclb0smb* block = instance.GetBlockType();
    if (!block) block = instance.GetTypeSymbol();
    if (!block) {
        Trace("gcsc0scc_CScc::GenFbCall -> instance without block");
        gcsc0scc_State().paramCounter = 0;
        return;
    }
    GenBlockCall(*block);
}

void gcsc0scc_CScc::GenBlockCall(cls_gclb0smb& called) {
    cls_gclb0smb* block = &called;
    const uint32_t origin = block->GetOriginField();
    if (origin != ORG_PRJ && origin != ORG_LIB) {
        // A structure symbol is replaced by the symbol of the same name in the symbol table, when
        // there is one, so the name written and the USED mark come from that symbol. The origin
        // was read before the exchange and still decides the form of the call.
        if (block->GetObject() == OBJ_S)
            if (cls_gclb0tsy* symbols = m_rCtx.GetSymbolTable())
                if (cls_gclb0smb* same = symbols->FindByName(block->GetName())) block = same;
        WriteIndent();
        Write(origin == ORG_C ? "kerFblCall( " : "fblStdCall( ");
        std::string name;
        GetFunctionName(*block, 1, name);
        Write(", _SCC_TB_PARAMVA );\n");
        MarkReferenced(*block);
    } else if (block->GetObject() != OBJ_B || !block->HasIndex()) {
        GenIecPouCall(*block);
    } else {
        // An SFC block's chart runs on the instance in the parameter area.
        GenSfcFbCall(*block);
    }
    gcsc0scc_State().paramCounter = 0;
}

void gcsc0scc_CScc::GenIecPouCall(cls_gclb0smb& pou) {
    WriteIndent();
    Write("_SCC_" + pou.GetName() + "_Code(  );\n");
    MarkReferenced(pou);
}

void gcsc0scc_CScc::GenSfcFbCall(cls_gclb0smb& block) {
    WriteIndent();
    Write("SFCFblCall( &_SCC_TB_PARAMVA[ 0 ] );\n");
    MarkReferenced(block);
}

// The parameter's order is its slot number: order 1 reads _SCC_TB_PARAMVA[ 1 ].Va. The line is
// returned with its tab and line end, not written. Parameters that are not copied strings just
// take over the slot's value.
std::string gcsc0scc_CScc::GetParameterCopyLine(const cls_gclb0smb& parameter) {
    if (IsCopiedStringInput(parameter))
        return "\tkerStrCpy( " + SymbolText(parameter) + ", " + SlotVa(parameter.GetOrder()) + " );\n";
    return "\t" + SymbolText(parameter) + " = " + SlotVa(parameter.GetOrder()) + ";\n";
}

std::string gcsc0scc_CScc::GetFbInstanceHeader(const cls_gclb0smb& block) {
    return GetFbInstanceHeader(block.GetName());
}

// For a block "Pump" this declares _SCC_Pump___Pump and loads it from slot 0, where the caller
// puts the instance. PushOwnMemberAddress builds the same name, so the two must stay in step.
std::string gcsc0scc_CScc::GetFbInstanceHeader(const std::string& blockName) {
    const std::string n = "_SCC_" + blockName + "___" + blockName;
    return "\ttypVa " + n + ";\n\n\t" + n + " = _SCC_TB_PARAMVA[ 0 ].Va;\n";
}

void gcsc0scc_CScc::GenFbInputCopy(const cls_gclb0smb& blockType, cls_gclb0smb& instance,
                                   cls_gclb0smb& parameter, cls_gclb0smb& value,
                                   const cls_gclb0smb* offset) {
    std::string access;
    FormatMemberAccess(blockType.GetName(), &instance, {},
                       "_SCC_m" + AfterDot(parameter.GetName(), true), access, 0);
    CopyFbInput(access, parameter, value, offset,
                [&] { GenFbStringInputCopy(instance, parameter, value, offset); });
}

// Each branch writes its copy without the ending, because the shared last line adds ";" and the
// line end. `stringCopy` has to keep to this as well.
void gcsc0scc_CScc::CopyFbInput(const std::string& access, cls_gclb0smb& parameter,
                                cls_gclb0smb& value, const cls_gclb0smb* offset,
                                const std::function<void()>& stringCopy) {
    const cls_gclb0smb* type = parameter.GetTypeSymbol();
    const bool complexType = type && (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A);
    // An array is recognised by the parameter symbol itself and tested first. GenFbMemCopy then
    // names the size after the parameter and does not use the type passed here.
    if (parameter.GetObject() == OBJ_A) {
        GenFbMemCopy(&value, value, parameter, value, offset, access);
    } else if (complexType) {
        GenFbMemCopy(type, value, parameter, value, offset, access);
    } else if (parameter.GetType() == T_STRING) {
        stringCopy();
    } else {
        WriteIndent();
        Write(access + " = ");
        // A folded constant is written as it is. Any other value is read through the opening
        // GetKbfOpen writes, so the closing parenthesis must depend on the same test.
        const bool folded = IsFoldedConstant(value);
        std::string open;
        if (!folded) GetKbfOpen(value, 1, open, 0);
        Write(SymbolText(value));
        if (!folded) Write(" )");
    }
    Write(";\n");
}

namespace {

// The local of the C function that holds the address of the element of an
// array of instances being called.
const char* const kElementVa = "_SCC_ElementVa";

}  // namespace

// Must come before the input copies and the call of the element, since both read the address from
// this local.
void gcsc0scc_CScc::GenElementAddress(const std::string& address) {
    AddLocalVariable(kElementVa);
    WriteIndent();
    Write(std::string(kElementVa) + " = " + address + ";\n");
}

void gcsc0scc_CScc::GenFbElementInputCopy(const cls_gclb0smb& blockType, cls_gclb0smb& parameter,
                                          cls_gclb0smb& value, const cls_gclb0smb& offset) {
    std::string access;
    FormatMemberAccess(blockType.GetName(), nullptr, kElementVa,
                       "_SCC_m" + AfterDot(parameter.GetName(), true), access, 0);
    // A string goes to the element's address plus the input's offset: with offset 8 the
    // destination is _SCC_ElementVa + 8. The other kinds use the access text made above.
    CopyFbInput(access, parameter, value, &offset, [&] {
        WriteIndent();
        Write("kerStrCpy( ( typVa )( " + std::string(kElementVa) + " + " +
              gcsc_text::ValueText(offset) + " ), " + SymbolText(value) + " )");
    });
}

// The element's address goes into slot 0, where an instance is expected, and this must directly
// precede the call. GenBlockCall then resets the counter.
void gcsc0scc_CScc::GenFbElementCall(cls_gclb0smb& block) {
    WriteIndent();
    Write(SlotVa(0) + " = " + kElementVa + ";\n");
    GenBlockCall(block);
}

void gcsc0scc_CScc::GenFbStringInputCopy(cls_gclb0smb& instance, cls_gclb0smb& parameter,
                                         cls_gclb0smb& value, const cls_gclb0smb* offset) {
    cls_gclb0tsy* keywords = m_rCtx.GetKeywordTable();
    cls_gclb0smb* dot = keywords ? keywords->FindByName(".") : nullptr;
    // The path is built as instance, dot, parameter, the way a member access is read from source.
    // Resolving it leaves the address as pieces on the expression stack.
    Path().Push(&instance);
    Path().Push(dot);
    Path().Push(&parameter);
    if (offset) Path().SetLastOffsetText(*offset);
    Path().Resolve(1);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    std::string address;
    auto it = e.end();
    // Steps back over the last three pieces, or fewer when the stack is shorter, and joins them in
    // order. They must be read before the stack is popped below.
    for (int i = 0; i < 3 && it != e.begin(); ++i) --it;
    for (auto p = it; p != e.end(); ++p) address += *p;
    WriteIndent();
    Write("kerStrCpy( ( typVa )( " + address);
    for (int i = 0; i < 4 && !e.empty(); ++i) e.pop_back();
    Write(" ), " + SymbolText(value) + " )");
}

void gcsc0scc_CScc::GenFbMemCopy(const cls_gclb0smb* type, cls_gclb0smb&,
                                 const cls_gclb0smb& parameter, cls_gclb0smb& value,
                                 const cls_gclb0smb*, const std::string& member) {
    WriteIndent();
    Write("dsysMemCpy( &" + member + ", ");
    // A dotted name is a member of the block being compiled and is reached through that block's
    // own instance; a plain name is reached by its address.
    if (value.GetName().find('.') == std::string::npos) {
        Write("KVA_ADDRESS( " + SymbolText(value) + " )");
    } else {
        std::string access;
        GetOwnMemberAccess(GetPouName(), "_SCC_m" + AfterDot(value.GetName(), false), access, 0);
        Write("&" + access);
    }
    std::string size;
    if (parameter.GetObject() != OBJ_A) {
        size = ComplexTypeText(type);
        if (size.empty()) size = value.GetName();
    } else {
        std::string name = parameter.GetName();
        // An array parameter's type is named after the parameter with its first dot turned into an
        // underscore: "Pump.Tab" gives _SCC_tbPump_Tab.
        if (const size_t dot = name.find('.'); dot != std::string::npos) name[dot] = '_';
        size = "_SCC_tb" + name;
    }
    Write(", sizeof( " + size + " ) )");
}

// Makes `pointer` a C local holding the address of a member: the member's offset goes into one
// local, then instance plus offset into the pointer. The offset line must stay first because the
// second line reads it.
void gcsc0scc_CScc::GenMemberPointer(cls_gclb0smb& pointer, cls_gclb0smb& instance,
                                     const cls_gclb0smb& member) {
    MarkReferenced(pointer);
    MarkReferenced(instance);
    const std::string memberName = AfterDot(member.GetName(), true);
    const std::string local = "_SCC_m" + memberName;
    const cls_gclb0smb* type =
        instance.GetBlockType() ? instance.GetBlockType() : instance.GetTypeSymbol();
    const int32_t offset = FieldOffset(type, memberName);
    WriteIndent();
    Write(local + " = " + std::to_string(offset) + ";\n");
    AddLocalVariable(local);
    WriteIndent();
    const std::string text = SymbolText(pointer);
    Write(text);
    AddLocalVariable(text);
    // The pointer is declared through the local variable file and ends without the USED mark; its
    // text was taken while the mark was still set.
    UnmarkReferenced(pointer);
    Write(" = " + SymbolText(instance) + " + " + local + ";\n");
}

void gcsc0scc_CScc::GenMemCopyOpen(cls_gclb0smb& target, int32_t flag) {
    if (flag) PushExpression("dsysMemCpy( &");
    if (target.GetDataClass() != DC_PARAM) {
        PushExpression("dsysMemCpy( KVA_ADDRESS( " + SymbolText(target) + " )");
    } else {
        // A parameter's name carries its block: "Pump.Cfg" splits into the instance "Pump" and the
        // member _SCC_mCfg.
        const std::string& name = target.GetName();
        const size_t dot = name.find('.');
        std::string access;
        GetOwnMemberAccess(name.substr(0, dot), "_SCC_m" + AfterDot(name, false), access, 0);
        PushExpression("dsysMemCpy( &" + access + ", KVA_ADDRESS( ");
    }
}

void gcsc0scc_CScc::GenMemCopyClose(const cls_gclb0smb*, cls_gclb0smb& source) {
    // A begin marker on top would otherwise stand between the opening of the copy and its source.
    if (GetTailText() == GCSC_BEGIN_MARK) PopExpression();
    const std::string text = SymbolText(source);
    const gcsc0scc_CState& s = gcsc0scc_State();
    if ((source.GetCode() & USED_OPT_MARK) && (s.functionMode || s.fbMode) &&
        NeedsPouPrefix(source))
        UnmarkReferenced(source);
    // An array symbol's type is named after the array itself.
    std::string type = source.GetObject() == OBJ_A ? ArrayTypeText(source)
                                                   : ComplexTypeText(source.GetTypeSymbol());
    // A source with no structured type of its own takes the size from the symbol it points at.
    if (type.empty() && source.GetPointed())
        type = ComplexTypeText(source.GetPointed()->GetTypeSymbol());
    PushExpression(text + " ), sizeof( " + type + " ) )");
}

// Writes the offset and address lines at once while the opened copy is still only pieces on the
// stack, so in the C file they stand before the copy that uses them. The address computed here is
// the source that closes that copy.
void gcsc0scc_CScc::GenMemberCopy(cls_gclb0smb& destination, const cls_gclb0smb& member,
                                  const cls_gclb0smb& offset) {
    std::string instance, name, local, pointer;
    SplitMemberName(member, instance, name, local, pointer);
    const std::string* value = offset.get_valeur();
    WriteIndent();
    Write(local + " = " + (value ? *value : std::string()) + ";\n");
    AddLocalVariable(local);
    WriteIndent();
    const std::string text = SymbolText(destination);
    Write(text + " = " + pointer + " + " + local + ";\n");
    AddLocalVariable(text);
    GenMemCopyClose(nullptr, destination);
}

// Pushes a member's address as three pieces, such as _SCC_Pump___Pump, " + " and _SCC_mCfg.
// Nothing of the expression is written yet.
void gcsc0scc_CScc::PushOwnMemberAddress(const std::string& instance,
                                         const std::string& memberLocal, const cls_gclb0smb& member,
                                         int32_t mode) {
    PushExpression("_SCC_" + instance + "___" + instance);
    PushExpression(" + ");
    PushExpression(memberLocal);
    const cls_gclb0tsy* types = m_rCtx.GetTypeTable();
    const cls_gclb0smb* type = types ? types->FindByName(instance) : nullptr;
    const std::string line =
        memberLocal + " = " + std::to_string(FieldOffset(type, member.GetName())) + ";\n";
    if (mode == 1) {
        WriteIndent();
        Write(line);
    } else {
        // A deferred line is written just before the next ended statement, so the local has its
        // offset by the time the pushed pieces read it.
        DeferLine(line);
    }
    AddLocalVariable(memberLocal);
}
