/*
 * Makes the operands of an expression agree in type and posts the numbered errors met on the way.
 * MatchOperandTypes decides which of two operands gives way and hands it to ConvertOperand, which
 * points a literal at a constant of the wanted type or routes a variable through a conversion into
 * a temporary. The operand record is changed in place, while the symbol it pointed at before is
 * left alone. Tables, temporaries, the CI writer and error reports are all reached through m_pCtx;
 * without a context the look-ups give nullptr and the errors are dropped.
 */
#include "toolchain/core/Gclb_Operand.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Tov_Messages.h"
#include "platform/trace/QzCTrace.h"
#include "shared/compilestate/CompileState.h"

#include <cstdio>

using namespace gclb;

void cls_gclb0sym::Trace(const std::string& text) { QzCTrace_CTrace().Trace("SYM :" + text); }

// Copies the three symbol pointers and the kind, not the symbols themselves; m_lValues and the
// context of this record stay as they are. A null source leaves the whole record unchanged.
void cls_gclb0sym::InfoCopy(const cls_gclb0sym* other) {
    if (!other) {
        Trace("cls_gclb0sym::InfoCopy : pSym is NULL ");
        return;
    }
    m_pSymbol = other->m_pSymbol;
    m_pSecond = other->m_pSecond;
    m_pType = other->m_pType;
    m_lKind = other->m_lKind;
}

cls_gclb0smb* cls_gclb0sym::FindSymbol(const std::string& name) const {
    // Find takes this variable for its own use; the look-up hands on only the symbol.
    int32_t n = -1;
    return m_pCtx && m_pCtx->GetSymbolTable() ? m_pCtx->GetSymbolTable()->Find(name, n, true) : nullptr;
}

cls_gclb0smb* cls_gclb0sym::FindType(const std::string& name) const {
    int32_t n = -1;
    return m_pCtx && m_pCtx->GetTypeTable() ? m_pCtx->GetTypeTable()->Find(name, n, true) : nullptr;
}

cls_gclb0smb* cls_gclb0sym::GetLabel(int32_t n) const {
    return m_pCtx && m_pCtx->GetLabelTable() ? m_pCtx->GetLabelTable()->GetAt(n) : nullptr;
}

cls_gclb0smb* cls_gclb0sym::NewTmpVar(uint32_t type, bool local, bool loop) const {
    // Stays nullptr without a context or when no temporary is delivered, so callers have to test
    // the result before using it.
    cls_gclb0smb* s = nullptr;
    if (m_pCtx) cls_gclb0tmp::NewTmpOfType(*m_pCtx, type, OBJ_V, local, s, loop);
    return s;
}

cls_gclb0smb* cls_gclb0sym::NewPointedTmp(uint32_t type, bool local, cls_gclb0smb* related) const {
    cls_gclb0smb* s = nullptr;
    if (m_pCtx) cls_gclb0tmp::AddNewTmp(*m_pCtx, type, OBJ_V, local, s, related);
    return s;
}

cls_gclb0smb* cls_gclb0sym::PutIntCstAllTypes(uint32_t type, bool local, const std::string& value) const {
    if (!m_pCtx) return nullptr;
    // The loop leaves out the requested type, which the last call declares, so its constant is
    // asked for once and is the one returned. For T_INT the seven other types come first. A type
    // that is not an integer goes directly to the last call.
    if (IsIntegerTypeCode(type)) {
        static const uint32_t kOrder[] = {T_DINT, T_SINT, T_USINT, T_INT, T_UINT, T_UDINT, T_LINT, T_ULINT};
        for (uint32_t t : kOrder)
            if (t != type) cls_gclb0tmp::ConstantOfType(*m_pCtx, t, local, value);
    }
    return cls_gclb0tmp::ConstantOfType(*m_pCtx, type, local, value);
}

// The result is 0 whether or not anything was recorded, so it cannot tell a caller that the
// compile state was absent.
int cls_gclb0sym::RecordDependency(const std::string& name, const std::string& text) const {
    if (m_pCtx && m_pCtx->GetCompileState()) m_pCtx->GetCompileState()->AddIcpItem(name, text);
    return 0;
}

// Gives 0 for a conversion within the integers or within the reals, and 1 for one that crosses
// over or involves another type: T_DINT from T_INT gives 0, T_REAL from T_DINT gives 1.
int cls_gclb0sym::ConversionKind(uint32_t target, uint32_t source) {
    if (IsIntegerTypeCode(target) && IsIntegerTypeCode(source)) return 0;
    if (IsRealTypeCode(target) && IsRealTypeCode(source)) return 0;
    return 1;
}

// The question goes to the virtual method of `symbol`, so the order of the arguments matters; a
// class that does not override IsSameType answers 0 and thus false here.
bool cls_gclb0sym::IsSameTypeAs(const cls_gclb0smb* symbol, const cls_gclb0smb* other) {
    return symbol && symbol->IsSameType(other) == 1;
}

// Returns 1 when no conversion was attempted, otherwise the result of ConvertOperand, whose 0 also
// covers types that already agree. `changed` reports only on the second operand giving way to a
// variable, array or function; the other branches pass `ignored` instead.
int cls_gclb0sym::MatchOperandTypes(cls_gclb0sym* a, cls_gclb0sym* b, bool report, int& changed) const {
    changed = 0;
    if (!a || !b || !a->m_pSymbol || !b->m_pSymbol) return 1;
    // A type code of 0 is resolved one step through the type symbol. A result of 0 means that no
    // elementary type is known, and the operands are then left as they are.
    auto typeOf = [](const cls_gclb0sym* r) -> uint32_t {
        if (r->m_pSymbol->GetType() != 0) return r->m_pSymbol->GetType();
        return r->m_pSymbol->GetTypeSymbol() ? r->m_pSymbol->GetTypeSymbol()->GetType() : 0;
    };
    const uint32_t kindA = a->m_pSymbol->GetObject();
    const uint32_t kindB = b->m_pSymbol->GetObject();
    int ignored = 0;
    // A literal yields to the typed side: with a T_INT variable and the literal 5 declared as
    // T_DINT, the second operand ends up at the T_INT constant 5.
    if ((kindA == OBJ_V || kindA == OBJ_A || kindA == OBJ_F) && b->m_lKind == 1) {
        const uint32_t target = typeOf(a);
        return target ? ConvertOperand(target, b, report, changed) : 1;
    }
    if (a->m_lKind == 1 && (kindB == OBJ_V || kindB == OBJ_A)) {
        const uint32_t target = typeOf(b);
        return target ? ConvertOperand(target, a, report, ignored) : 1;
    }
    // Of two operands with their kinds set, the narrower follows the 64-bit one: T_LINT with T_INT
    // turns the latter into T_LINT. Two wide or two narrow operands are not touched, even if their
    // types differ.
    if (a->m_lKind && b->m_lKind) {
        const bool wideA = a->m_pSymbol->Is64BitType();
        const bool wideB = b->m_pSymbol->Is64BitType();
        if (wideA && !wideB) return ConvertOperand(a->m_pSymbol->GetType(), b, report, ignored);
        if (wideB && !wideA) return ConvertOperand(b->m_pSymbol->GetType(), a, report, ignored);
    }
    return 1;
}

int cls_gclb0sym::ConvertOperand(uint32_t target, cls_gclb0sym* operand, bool report, int& changed) const {
    changed = 0;
    if (!operand || !operand->m_pSymbol) return 0;
    cls_gclb0smb* s = operand->m_pSymbol;
    // Constants and variables are the two object kinds that can be converted; any other one is
    // left alone and answers 0.
    if (s->GetType() != target) {
        if (s->GetObject() == OBJ_C) return RedeclareConstant(target, operand, report);
        if (s->GetObject() == OBJ_V) return ConversionCall(target, operand, changed);
        return 0;
    }
    // A literal already of the target type is still range-checked, since its text may exceed that
    // type. This posts an error but does not alter the result.
    if (s->GetObject() == OBJ_C && s->IsIntegerType() && !s->FitsType(target) && report)
        Err(0, tov_msg::LITERAL_DOES_NOT_FIT, 0, s->get_valeur());
    return 0;
}

int cls_gclb0sym::RedeclareConstant(uint32_t target, cls_gclb0sym* operand, bool report) const {
    cls_gclb0smb* s = operand->m_pSymbol;
    const std::string value = s->get_valeur() ? *s->get_valeur() : std::string();
    cls_gclb0tsy* table = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    if (!table) return 0;
    cls_gclb0smb* found = nullptr;
    if (IsIntegerTypeCode(target)) {
        // A literal never crosses between integers and reals here: a real literal for an integer
        // target returns 0 without an error, even with `report` set.
        if (!s->IsIntegerType()) return 0;
        found = table->GetAt(table->FindConstant(target, value));
        // A value the compiler itself made a constant of (a member's byte
        // offset) has no constants of the other integer types yet.
        if (!found && s->FitsType(target)) found = cls_gclb0tmp::ConstantOfType(*m_pCtx, target, false, value);
    } else if (IsRealTypeCode(target)) {
        if (!s->IsRealType()) return 0;
        // The probe exists to carry the text, because IsValidRealValue reads the value from its
        // own symbol. The constant is made only after the text has passed for the target type.
        cls_gclb0vle probe;
        probe.put_valeur(value);
        if (probe.IsValidRealValue(target)) found = cls_gclb0tmp::ConstantOfType(*m_pCtx, target, false, value);
    } else {
        return 0;
    }
    if (!found) {
        // The literal does not fit the other operand's type.
        if (report) Err(0, tov_msg::LITERAL_DOES_NOT_FIT, 0, &value);
        return 0;
    }
    // Symbol and type symbol are replaced together so that the record stays consistent. The former
    // constant is not modified, so other operands pointing at it keep their type.
    operand->m_pSymbol = found;
    operand->m_pType = found->GetTypeSymbol();
    return 1;
}

int cls_gclb0sym::ConversionCall(uint32_t target, cls_gclb0sym* operand, int& changed) const {
    static const uint32_t kTargets[] = {T_DINT, T_REAL, T_SINT, T_USINT, T_INT, T_UINT, T_UDINT, T_LINT, T_ULINT, T_LREAL};
    bool managed = false;
    for (uint32_t t : kTargets) managed = managed || t == target;
    if (!managed || !m_pCtx) return 0;
    // Kept because the operand is pointed at the temporary further down, while the CI lines still
    // have to name the symbol that is converted.
    cls_gclb0smb* old = operand->m_pSymbol;
    // A throwaway symbol that gives the CI line a function kind and name; it enters no table and
    // ends with this call.
    cls_gclb0fnc function;
    function.SetCode(OBJ_F);
    function.put_text("ANY_TO_" + cls_gclb0smb::TypeName(old->GetType()));
    changed = ConversionKind(target, old->GetType());
    cls_gclb0smb* temp = NewTmpVar(target, false, false);
    if (!temp) return 0;
    operand->m_pSymbol = temp;
    operand->m_pType = temp->GetTypeSymbol();
    // With structured C output the operand still moves to the temporary, but no CI lines are
    // written. Otherwise the context's writer is used if it has one, else a local one on the same
    // context. The line with the old symbol comes before the one with the temporary and the
    // function.
    if (!m_pCtx->IsStructuredC()) {
        cls_gclb0cin local(m_pCtx);
        cls_gclb0cin& writer = m_pCtx->GetCiWriter() ? *m_pCtx->GetCiWriter() : local;
        writer.PrintInsP1(CI_P1, old);
        writer.PrintInsA3(CI_A4, temp, &function);
    }
    return 1;
}

// A null text is shown as a row of dots and a text starting with a line break as "EOL", so the
// message stays on one line; an empty text is passed on as it is.
int cls_gclb0sym::Err(int32_t line, int32_t number, int32_t, const std::string* text) const {
    if (!m_pCtx || m_pCtx->ErrorsSuppressed()) return 0;
    std::string item;
    if (!text)
        item = "....................";
    else if (!text->empty() && (*text)[0] == '\n')
        item = "EOL";
    else
        item = *text;
    m_pCtx->ReportError(tov_msg::MODULE_COMPILER, number, item, line);
    return 0;
}

int cls_gclb0sym::TypeError(bool following, int32_t reference, int32_t line, uint32_t type,
                           const std::string* text) const {
    const ElementaryType* t = FindElementaryType(type);
    const int32_t number = t ? (following ? t->errFollowing : t->errExpected) : 0;
    // The number is 0 both for an unknown type code and for a type without an error number of this
    // sort. In either case only a trace is left and no error reaches the user.
    if (!number) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "gclb0sym : %s : type (%lx) not managed",
                      following ? "ERROR_TypeOfExpFollowing" : "ERROR_TypeOfExpExpected",
                      static_cast<unsigned long>(type));
        Trace(buffer);
        return 0;
    }
    return Err(line, number, reference, text);
}
