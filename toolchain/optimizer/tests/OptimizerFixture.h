/*
 * Sets up a complete compile context in which a test can write CI code by hand, have it optimised
 * and read the result as text. Symbols are created first and are known by their numbers from then
 * on; the instruction builders take these numbers and append to one shared list. The optimizer
 * works on that list through the context, and the text functions turn numbers back into names
 * using the same tables. Which passes run depends on the compile request, so the switches must be
 * set before the optimizer is called.
 */
#pragma once
// A POU compile context for the optimizer tests: POU symbol table with
// variables, temporaries and constants, CI operators, labels, TRUE and
// FALSE; builders of CI instructions and a readable text of a CI list.
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/optimizer/Gclb_Decision.h"
#include "toolchain/optimizer/Gclb_Operators.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

struct OptimizerFixture : CoreFixture {
    // The context receives the addresses of this fixture's own tables, so code that looks up
    // symbols, types or operators through it sees what the tests declare.
    OptimizerFixture() {
        using namespace gclb;
        ctx.SetSymbolTable(&pou);
        ctx.SetTypeTable(&typeTable);
        ctx.SetCiOperatorTable(&operators);
        operators.FillTable1();
        // A type that the table already knows by name is skipped, so none is declared twice.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName))
                typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        // Restarts the numbering of temporaries for each test, which lets a test expect a fixed
        // name such as __TMPB1.
        cls_gclb0tmp::ResetCounters(ctx);
        Make(pou, OBJ_C, "TRUE", STO_G | T_BOOL)->put_valeur("1");
        Make(pou, OBJ_C, "FALSE", STO_G | T_BOOL)->put_valeur("0");
        // Neither call is given a symbol, so the two constants are put into the table before them.
        ctx.PutCstTrue();
        ctx.PutCstFalse();
    }

    // ---- symbols
    int32_t Var(const std::string& name, uint32_t type = gclb::T_DINT) {
        return Make(pou, gclb::OBJ_V, name, gclb::STO_L | type)->GetNumber();
    }
    // The call also hands back the symbol through `s`; the tests need only its number.
    int32_t Tmp(uint32_t type = gclb::T_DINT) {
        cls_gclb0smb* s = nullptr;
        return cls_gclb0tmp::NewTmpOfType(ctx, type, gclb::OBJ_V, false, s, false);
    }
    // A constant that cannot be made is recorded as a failure and gives -1, the mark of an unused
    // operand, so the test runs on without a null access.
    int32_t Const(const std::string& value, uint32_t type = gclb::T_DINT) {
        cls_gclb0smb* c = cls_gclb0tmp::ConstantOfType(ctx, type, false, value);
        EXPECT_NE(c, nullptr) << value;
        return c ? c->GetNumber() : -1;
    }
    int32_t Label(const std::string& name) { return labels.AddLabel(&name); }
    static int32_t Op(uint32_t descriptor) { return GCLB_OperatorNumber(descriptor); }

    // ---- instructions
    std::unique_ptr<cls_gclb0cin> Ci(uint8_t code, int32_t a1 = -1, int32_t a2 = -1,
                                     int32_t a3 = -1, int32_t oper = -1) {
        // An operand left at -1 is unused, and so is an operator left at -1.
        auto ci = std::make_unique<cls_gclb0cin>(&ctx);
        ci->_m_ucCodeCi = code, ci->_m_lArg1 = a1, ci->_m_lArg2 = a2, ci->_m_lArg3 = a3,
        ci->_m_lOper = oper;
        return ci;
    }
    // Destination first: A2(x, y, op, z) is x := y op z. The operator is given as a descriptor and
    // stored as its number.
    void A2(int32_t x, int32_t y, uint32_t op, int32_t z) {
        list.push_back(Ci(CI_A2, x, y, z, Op(op)));
    }
    void A1(int32_t x, uint32_t op, int32_t y) { list.push_back(Ci(CI_A1, x, y, -1, Op(op))); }
    void A3(int32_t x, int32_t y) { list.push_back(Ci(CI_A3, x, y)); }
    // Jumps when the condition is TRUE; C2 jumps when it is FALSE.
    void C1(int32_t c, int32_t l) { list.push_back(Ci(CI_C1, c, l)); }
    void C2(int32_t c, int32_t l) { list.push_back(Ci(CI_C2, c, l)); }
    void Goto(int32_t l) { list.push_back(Ci(CI_I1, l)); }
    void L1(int32_t l) { list.push_back(Ci(CI_L1, l)); }
    void Ret() { list.push_back(Ci(CI_I2)); }

    // ---- text: one line per instruction, constants by their values
    std::string Name(int32_t n) const {
        const cls_gclb0smb* s = pou.GetAt(n);
        if (!s) return "?" + std::to_string(n);
        // A DINT constant reads as its value, such as 5, but the BOOL constants keep their names,
        // so the text says TRUE and not 1.
        if (s->GetObject() == gclb::OBJ_C && s->GetType() != gclb::T_BOOL && s->get_valeur())
            return *s->get_valeur();
        return s->GetName();
    }
    std::string LabelName(int32_t n) const {
        const cls_gclb0smb* s = labels.GetAt(n);
        return s ? s->GetName() : "L" + std::to_string(n);
    }
    std::string OpName(int32_t n) const {
        const cls_gclb0smb* s = operators.GetAt(n);
        return s ? s->GetName() : "?";
    }
    std::string Line(const cls_gclb0cin& I) const {
        switch (I._m_ucCodeCi) {
            case CI_A1:
                return Name(I._m_lArg1) + " := " + OpName(I._m_lOper) + " " + Name(I._m_lArg2);
            case CI_A2:
                return Name(I._m_lArg1) + " := " + Name(I._m_lArg2) + " " + OpName(I._m_lOper) +
                       " " + Name(I._m_lArg3);
            case CI_A3:
                return Name(I._m_lArg1) + " := " + Name(I._m_lArg2);
            case CI_C1:
                return "_IF " + Name(I._m_lArg1) + " _GOTO " + LabelName(I._m_lArg2);
            case CI_C2:
                return "_IF _NOT " + Name(I._m_lArg1) + " _GOTO " + LabelName(I._m_lArg2);
            case CI_I1:
                return "_GOTO " + LabelName(I._m_lArg1);
            case CI_L1:
                return LabelName(I._m_lArg1) + " :";
            case CI_I2:
                return "_RET";
            // Other instructions, the conditional ones among them, show only their code number, so
            // their operands do not appear in the text.
            default:
                return "code " + std::to_string(I._m_ucCodeCi);
        }
    }
    std::string Text(const GCLB_CodeList& l) const {
        std::string text;
        for (const auto& I : l) text += Line(*I) + "\n";
        return text;
    }

    // The compile request of a resource build: one pass, every simplification.
    void SwitchOn(bool local, bool global) {
        request.m_lOptimisationPasses = 1;
        auto& o = request.m_local;
        o.m_lEnabled = local ? 1 : 0;
        o.m_lAdd = o.m_lSub = o.m_lMul = o.m_lDiv = o.m_lAnd = o.m_lOr = o.m_lXor = 1;
        request.m_global.m_lEnabled = global ? 1 : 0;
        request.m_global.m_lDL = 1;
    }

    // The base class is built before these members, so `layout` and `ctx` exist when their
    // addresses are taken here.
    cls_gctr0typ typeTable{&layout, &ctx};
    cls_gctr0tsy pou{&layout, &ctx};
    cls_gclb0cio operators;
    // Owns its instructions; clearing it destroys them but leaves the symbols they name.
    GCLB_CodeList list;
};
