#include "toolchain/codegen/Gcsc_AccessPath.h"

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Gcsc_Text.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"

using namespace gclb;

namespace {

using gcsc_text::ValueText;

bool HasTypeOf(const cls_gclb0smb& s, uint32_t object) {
    return s.GetTypeSymbol() && s.GetTypeSymbol()->GetObject() == object;
}

std::string BeforeLastDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

using gcsc_text::AfterLastDot;

std::string Pointer(const std::string& instance) { return "_SCC_" + instance + "___" + instance; }

}  // namespace

// ---- Elements.

void gcsc0scc_CAccessPath::Push(cls_gclb0smb* symbol) {
    m_elements.push_back(Element{symbol, nullptr, nullptr, {}, {}});
}

void gcsc0scc_CAccessPath::PushMark(cls_gclb0smb* symbol) {
    m_elements.push_back(Element{symbol, symbol, nullptr, {}, {}});
    gcsc0scc_State().expressions.push_back(GCSC_BEGIN_MARK);
}

void gcsc0scc_CAccessPath::PushIndexTemporary(cls_gclb0smb* symbol) {
    if (!m_elements.empty()) m_elements.back().mark = nullptr;
    Push(symbol);
}

void gcsc0scc_CAccessPath::Pop() {
    if (!m_elements.empty()) m_elements.pop_back();
}

void gcsc0scc_CAccessPath::DropToBracket() {
    while (!m_elements.empty() &&
           !(m_elements.back().symbol && m_elements.back().symbol->GetName() == "["))
        m_elements.pop_back();
}

void gcsc0scc_CAccessPath::SetLastOffsetText(const cls_gclb0smb& offset) {
    if (!m_elements.empty()) m_elements.back().offset = ValueText(offset);
}

void gcsc0scc_CAccessPath::SetLastSize(const cls_gclb0smb* scale, const cls_gclb0smb& type) {
    if (m_elements.empty()) return;
    std::string name;
    if (type.GetObject() == OBJ_S)
        name = "_SCC_str" + type.GetName();
    else if (type.GetObject() == OBJ_A)
        name = "_SCC_tb" + type.GetName();
    else
        gcsc0scc_CScc::GetCTypeName(type, name);
    m_elements.back().size = "sizeof( " + name + " )";
    m_elements.back().scale = scale;
}

int32_t gcsc0scc_CAccessPath::IsTopMemberSelect() const {
    return !m_elements.empty() && m_elements.back().symbol &&
                   m_elements.back().symbol->GetName() == "."
               ? 1
               : 0;
}

int32_t gcsc0scc_CAccessPath::HasDot(const cls_gclb0smb& symbol) {
    return symbol.GetName().find('.') != std::string::npos ? 1 : 0;
}

bool gcsc0scc_CAccessPath::IsKeyword(const cls_gclb0smb& s) {
    const uint32_t object = s.GetObject();
    return object != OBJ_V && object != OBJ_P && object != OBJ_O && object != OBJ_A &&
           object != OBJ_C;
}

// ---- Rendering.

void gcsc0scc_CAccessPath::Emit(const std::string& text) {
    gcsc0scc_State().expressions.push_back(text);
}

int gcsc0scc_CAccessPath::FindStart() {
    m_lCursor = m_lStart = 0;
    if (m_elements.size() == 1) return 0;
    for (size_t i = m_elements.size() - 1; i >= 1; --i) {
        if (!m_elements[i].mark) continue;
        if (i + 1 >= m_elements.size()) return -1;
        m_lCursor = m_lStart = static_cast<int32_t>(i + 1);
        return static_cast<int>(i + 1);
    }
    return 0;
}

void gcsc0scc_CAccessPath::DetermineStringFlag(int start) {
    const cls_gclb0smb* last = m_elements.back().symbol;
    if (last &&
        (last->GetObject() == OBJ_V || last->GetObject() == OBJ_P || last->GetObject() == OBJ_O)) {
        m_lStringFlag = last->GetType() == T_STRING ? 1 : 0;
        return;
    }
    const cls_gclb0smb* found = nullptr;
    for (size_t i = static_cast<size_t>(start); i < m_elements.size(); ++i) {
        const cls_gclb0smb* s = m_elements[i].symbol;
        const uint32_t object = s ? s->GetObject() : 0;
        if ((object == OBJ_V || object == OBJ_P || object == OBJ_O || object == OBJ_A) &&
            s->GetStorage() != STO_T)
            found = s;
    }
    if (!found) return;
    const cls_gclb0smb* type = found->GetTypeSymbol();
    const uint32_t code = type && type->GetObject() == OBJ_A ? type->GetType() : found->GetType();
    if (code || type) m_lStringFlag = code == T_STRING ? 1 : 0;
}

int32_t gcsc0scc_CAccessPath::IsStringPath() {
    if (m_elements.empty()) return 0;
    const int start = FindStart();
    if (start >= 0) DetermineStringFlag(start);
    return m_lStringFlag;
}

void gcsc0scc_CAccessPath::Resolve(int32_t mode) {
    m_lRendered = 0;
    m_lMode = mode;
    if (m_elements.size() > 1) {
        const int start = FindStart();
        if (start >= 0) {
            DetermineStringFlag(start);
            if (m_lStringFlag)
                RenderStringPath(start);
            else
                RenderElements(start);
        }
    } else if (m_elements.size() == 1) {
        m_lRendered = 1;
    }
    PopRendered();
}

void gcsc0scc_CAccessPath::ResolveForCopy(int32_t mode) {
    m_lRendered = 0;
    m_lMode = mode;
    if (m_elements.size() > 1) {
        const int start = FindStart();
        for (size_t i = start < 0 ? m_elements.size() : static_cast<size_t>(start);
             i < m_elements.size(); ++i) {
            RenderAddressElement(m_elements[i]);
            ++m_lRendered;
        }
    } else if (m_elements.size() == 1) {
        m_lRendered = 1;
    }
    PopRendered();
}

void gcsc0scc_CAccessPath::PopRendered() {
    for (int32_t i = 0; i < m_lRendered && !m_elements.empty(); ++i) m_elements.pop_back();
}

void gcsc0scc_CAccessPath::RenderStringPath(int start) {
    Emit(GCSC_BEGIN_MARK);
    for (size_t i = static_cast<size_t>(start); i < m_elements.size(); ++i) {
        RenderAddressElement(m_elements[i]);
        ++m_lRendered;
    }
}

int gcsc0scc_CAccessPath::Classify(int start) const {
    const cls_gclb0smb& b = *m_elements[static_cast<size_t>(start)].symbol;
    const bool dot = HasDot(b);
    if (b.GetObject() == OBJ_A) return dot ? INSTANCE : ARRAY;
    if (!HasTypeOf(b, OBJ_S)) {
        if (dot || b.GetObject() == OBJ_O || HasTypeOf(b, OBJ_B) || HasTypeOf(b, OBJ_X))
            return INSTANCE;
        if (HasTypeOf(b, OBJ_A)) return ARRAY;
        return NONE;
    }
    const bool fb = gcsc0scc_State().fbMode != 0;
    if (b.GetDataClass() == DC_STEP) return fb ? FB_STEP : STEP_FIELD;
    const size_t s = static_cast<size_t>(start);
    if (b.GetType() == T_CHILD && fb && s + 2 < m_elements.size() && m_elements[s + 1].symbol &&
        m_elements[s + 1].symbol->GetName() == "." && m_elements[s + 2].symbol &&
        m_elements[s + 2].symbol->GetDataClass() == DC_STEP)
        return CHILD_STEP;
    return dot ? INSTANCE : STRUCTURE;
}

std::string gcsc0scc_CAccessPath::StepFieldWord(const cls_gclb0smb& field) {
    const std::string& name = field.GetName();
    return name.size() >= 2 && name.compare(name.size() - 2, 2, ".T") == 0 ? "luTimeInfo"
                                                                           : "cuActive";
}

void gcsc0scc_CAccessPath::RenderElements(int start) {
    const int cls = Classify(start);
    if (cls == NONE) {
        gcsc0scc_CScc::Trace("gcsc0scc_CAccessPath::RenderElements -> access not managed");
        return;
    }
    RenderBase(start, cls);
    for (size_t i = static_cast<size_t>(start + m_lRendered); i < m_elements.size(); ++i) {
        RenderElement(m_elements[i]);
        ++m_lRendered;
    }
}

void gcsc0scc_CAccessPath::RenderBase(int start, int cls) {
    const size_t s = static_cast<size_t>(start);
    const cls_gclb0smb& b = *m_elements[s].symbol;
    const std::string p = m_rGen.SymbolText(b);
    const std::string pou = gcsc0scc_State().pouName;
    const auto at = [&](size_t i) {
        return i < m_elements.size() ? m_elements[i].symbol : nullptr;
    };
    switch (cls) {
        case ARRAY: {
            Emit(m_rGen.ArrayBaseText(b));
            m_lRendered = 1;
            if (at(s + 1)) {
                RenderElement(m_elements[s + 1]);
                m_lRendered = 2;
            }
            return;
        }
        case INSTANCE:
            if (HasDot(b)) {
                const std::string instance = BeforeLastDot(b.GetName());
                Emit("( ( _SCC_str" + instance + " * )KVA_ADDRESS( " + Pointer(instance) + " ) )");
                Emit("->");
                Emit("_SCC_m" + AfterLastDot(b.GetName()));
                m_lRendered = 1;
                return;
            }
            [[fallthrough]];
        case STRUCTURE: {
            const cls_gclb0smb* type = b.GetBlockType() ? b.GetBlockType() : b.GetTypeSymbol();
            Emit("( ( _SCC_str" + (type ? type->GetName() : std::string()) + " * )KVA_ADDRESS( " +
                 p + " ) )");
            m_lRendered = 1;
            if (at(s + 1)) {
                Emit("->");
                m_lRendered = 2;
            }
            return;
        }
        case STEP_FIELD:
        case FB_STEP: {
            const cls_gclb0smb* field = at(s + 2);
            const std::string word = field ? StepFieldWord(*field) : "cuActive";
            if (cls == STEP_FIELD) {
                Emit("( ( strSteInfo * )KVA_ADDRESS( " + p + " ) )->" + word);
            } else {
                const std::string h = BeforeLastDot(b.GetName());
                Emit("( ( _SCC_str" + pou + " * )KVA_ADDRESS( " + Pointer(h) + " ) )->_SCC_m" +
                     AfterLastDot(b.GetName()) + "." + word);
            }
            m_lRendered = field ? 3 : static_cast<int32_t>(m_elements.size() - s);
            return;
        }
        case CHILD_STEP: {
            const cls_gclb0smb* step = at(s + 2);
            const cls_gclb0smb* field = at(s + 4);
            const std::string h = BeforeLastDot(b.GetName());
            Emit("( ( _SCC_str" + pou + " * )KVA_ADDRESS( " + Pointer(h) + " ) )->_SCC_m" +
                 AfterLastDot(b.GetName()) + "._SCC_m" + AfterLastDot(step->GetName()) + "." +
                 (field ? StepFieldWord(*field) : "cuActive"));
            m_lRendered = field ? 5 : static_cast<int32_t>(m_elements.size() - s);
            return;
        }
        default:
            return;
    }
}

void gcsc0scc_CAccessPath::RenderElement(const Element& element) {
    cls_gclb0smb* e = element.symbol;
    if (!e) return;
    if (IsKeyword(*e))
        Emit(e->GetName() == "[" ? std::string("[ ") : " " + e->GetName());
    else if (HasDot(*e))
        Emit("_SCC_m" + AfterLastDot(e->GetName()));
    else
        Emit(m_rGen.OperandText(*e));
}

void gcsc0scc_CAccessPath::OffsetLine(const std::string& local, const std::string& value) {
    const std::string line = local + " = " + value + ";\n";
    if (m_lMode == 1) {
        m_rGen.WriteIndent();
        m_rGen.Write(line);
    } else {
        m_rGen.DeferLine(line);
    }
    m_rGen.AddLocalVariable(local);
}

void gcsc0scc_CAccessPath::RenderAddressElement(const Element& element) {
    const size_t cursor = static_cast<size_t>(m_lCursor++);
    const Element& at = cursor < m_elements.size() ? m_elements[cursor] : element;
    cls_gclb0smb* e = element.symbol;
    if (!e) return;
    if (IsKeyword(*e)) {
        if (e->GetName() == "[" || e->GetName() == ".") Emit(" + ");
        return;
    }
    if (HasDot(*e)) {
        const std::string instance = BeforeLastDot(e->GetName());
        const std::string member = AfterLastDot(e->GetName());
        // Each offset local of a statement has a name of its own: two
        // members of one name in different structures lie at different
        // offsets, and their lines all run before the statement.
        const std::string local = "_SCC_m" + member + "_" + std::to_string(++m_lOffsetLocals);
        // Only a member of the function block being compiled lies in the
        // block's own data; a member of a structure lies in the variable
        // the path starts from. The block's own member the path starts
        // from is at its offset in the block's instance; one without an
        // offset of its own (an array of strings of the block) is the
        // block's data.
        const gcsc0scc_CState& state = gcsc0scc_State();
        const bool base = cursor == static_cast<size_t>(m_lStart);
        const bool ownData = state.fbMode && instance == state.pouName &&
                             (e->GetDataClass() != DC_PARAM || base || at.offset.empty());
        if (!ownData) {
            Emit(local);
            OffsetLine(local, at.offset);
        } else {
            Emit(Pointer(instance) + " + " + local);
            const cls_gclb0tsy* types = m_rGen.Context().GetTypeTable();
            const cls_gclb0smb* type = types ? types->FindByName(instance) : nullptr;
            OffsetLine(local, std::to_string(gcsc0scc_CScc::FieldOffset(type, member)));
        }
        return;
    }
    if (e->GetStorage() != STO_T || e->GetType() == T_TYPVA)
        Emit(m_rGen.SymbolText(*e));
    else
        Emit(m_rGen.OperandText(*e));
    if (at.scale && ValueText(*at.scale) != "1") Emit(" * " + ValueText(*at.scale));
    if (!at.size.empty()) Emit(" * " + at.size);
}

// ---- The generator's path operations.

void gcsc0scc_CScc::PathBase(cls_gclb0smb& variable) {
    if (cls_gclb0smb* type = variable.GetTypeSymbol()) MarkReferenced(*type);
    // A function's input is the address its caller hands it, a local of
    // its code function: the resource declares no place of its own for it.
    if (!(gcsc0scc_State().functionMode && variable.GetDataClass() == DC_PARAM)) MarkReferenced(variable);
    Path().Push(&variable);
    gcsc0scc_CState& s = gcsc0scc_State();
    if (gcsc0scc_CAccessPath::HasDot(variable) && s.pendingOffset) {
        Path().SetLastOffsetText(*s.pendingOffset);
        s.pendingOffset = nullptr;
    }
}

void gcsc0scc_CScc::PathPush(cls_gclb0smb& symbol) { Path().Push(&symbol); }

void gcsc0scc_CScc::PathMark(cls_gclb0smb& symbol) { Path().PushMark(&symbol); }

void gcsc0scc_CScc::PathMemberSelect(cls_gclb0smb& variable, cls_gclb0smb& member,
                                     cls_gclb0smb& offset) {
    gcsc0scc_State().pendingOffset = nullptr;
    if (variable.GetDataClass() == DC_TRANS || !Path().IsTopMemberSelect()) return;
    Path().Push(&member);
    Path().SetLastOffsetText(offset);
    if (variable.GetDataClass() != DC_STEP)
        if (cls_gclb0smb* type = variable.GetTypeSymbol()) MarkReferenced(*type);
}

void gcsc0scc_CScc::PathOffset(cls_gclb0smb& offset) {
    gcsc0scc_CState& s = gcsc0scc_State();
    if (s.pendingOffset) {
        Path().SetLastOffsetText(*s.pendingOffset);
        s.pendingOffset = nullptr;
    } else {
        s.pendingOffset = &offset;
    }
}

void gcsc0scc_CScc::PathElementSize(cls_gclb0smb& elementType, cls_gclb0smb* length) {
    // A STRING element steps by its storage; any other (a row of strings
    // too) by its C type.
    const bool string = elementType.GetType() == T_STRING && elementType.GetObject() != OBJ_A;
    Path().SetLastSize(string ? length : nullptr, elementType);
    MarkReferenced(elementType);
}

void gcsc0scc_CScc::GenIndexStart(cls_gclb0smb& temporary, cls_gclb0smb& index,
                                  const std::string& lowerBound) {
    MarkReferenced(temporary);
    std::string value;
    if (index.GetObject() != OBJ_C) {
        gcsc0scc_CAccessPath& path = Path();
        if (path.IsEmpty()) {
            GenAssign(index, 0);
        } else {
            if (path.GetTop() && path.GetTop()->GetStorage() == STO_T) path.Pop();
            if (path.GetTop() && path.GetTop()->GetName() != "[") GenAssign(index, 0);
        }
        value = OperandText(index);
    } else {
        value = ValueText(index);
        if (GetTailText() == GCSC_BEGIN_MARK) PopExpression();
    }
    WriteIndent();
    Write(OperandText(temporary) + " = " + value + " - " + lowerBound + ";\n");
    Path().PushIndexTemporary(&temporary);
}

void gcsc0scc_CScc::GenIndexNext(cls_gclb0smb& temporary, const std::string& dimensionSize,
                                 cls_gclb0smb& index) {
    MarkReferenced(temporary);
    MarkReferenced(index);
    const std::string t = OperandText(temporary);
    WriteIndent();
    Write(t + " = " + t + " * " + dimensionSize + " + " + OperandText(index) + ";\n");
    Path().DropToBracket();
    Path().Push(&temporary);
    GCSC_TextList& e = gcsc0scc_State().expressions;
    if (e.empty()) return;
    if (IsOperatorText(e.back()) && e.back() != " = ") {
        if (FindExpression(GCSC_BEGIN_MARK) == e.end() && FindExpression(" = ") == e.end())
            e.push_back(GCSC_BEGIN_MARK);
    } else {
        e.push_back(GCSC_BEGIN_MARK);
    }
}

void gcsc0scc_CScc::ResolveAccessPath(int32_t mode) { Path().Resolve(mode); }
