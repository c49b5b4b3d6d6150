/*
 * Builds, before each test body runs, a compile context in which Instruction List text can be
 * scanned. The constructor fills the keyword tables, hands them to the context with the symbol and
 * type tables, declares the types, and only then creates symbols, because a variable looks up its
 * type by name. Messages collect in the inherited sink, which the tests read back as numbers or
 * text.
 */
#pragma once
// A POU compile set up for Instruction List: the build's keyword tables, the
// elementary types, the accumulator registers and a few variables of each
// type, an array and a function-block instance.
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/frontend/Gcil_Scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct IlFixture : CoreFixture {
    IlFixture() {
        using namespace gclb;
        ilOperators.FillTable2();
        ilSeparators.FillTable3();
        ciOperators.FillTable1();
        ctx.SetSymbolTable(&pou);
        ctx.SetTypeTable(&typeTable);
        ctx.SetIlOperatorTable(&ilOperators);
        ctx.SetIlSeparatorTable(&ilSeparators);
        ctx.SetCiOperatorTable(&ciOperators);
        // Names the table already holds are skipped, so no elementary type is declared twice. The
        // growing count is passed along with each new entry.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName))
                typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        typeTable.DeclareSimpleType(T_TYPVA, "__TYPVA", typeTable.GetCount());
        cls_gclb0tmp::ResetCounters(ctx);
        for (uint32_t t : {T_BOOL, T_DINT, T_SINT, T_REAL, T_STRING, T_TIME})
            Var("_REG_" + cls_gclb0smb::TypeName(t), t, STO_G);
        Constant("TRUE", T_BOOL, "1");
        Constant("FALSE", T_BOOL, "0");
        ctx.PutCstTrue();
        ctx.PutCstFalse();
        for (const char* name : {"A", "B", "C"}) Var(name, T_BOOL);
        for (const char* name : {"X", "Y"}) Var(name, T_DINT);
        Var("S", T_SINT);
        Var("RV", T_REAL);
        Var("I", T_INT);
        Var("TM", T_TIME);
        Var("__FBL_RET", T_DINT, STO_G);
        // Made directly rather than through Var, so the element type has to be attached by hand on
        // the next line.
        cls_gclb0smb* arr = Make(pou, OBJ_A, "ARR", STO_L | T_DINT);
        arr->SetTypeSymbol(typeTable.FindByName("DINT"));
        cls_gclb0smb* block = Make(pou, OBJ_B, "TON", ORG_LIB);
        cls_gclb0smb* instance = Make(pou, OBJ_O, "TON1", STO_L);
        instance->SetBlockType(block);
        // IN and PT fill input slots 0 and 1, matching the count of 2. Q is an output: it exists
        // only as a symbol named with the instance's prefix and takes no slot.
        instance->SetInputCount(2);
        instance->SetInput(0, Make(pou, OBJ_P, "TON1.IN", DC_PARAM | ACC_R | T_BOOL));
        instance->SetInput(1, Make(pou, OBJ_P, "TON1.PT", DC_PARAM | ACC_R | T_TIME));
        Make(pou, OBJ_P, "TON1.Q", DC_PARAM | ACC_W | T_BOOL);
    }

    // Storage and type share one flag word. The type must already be declared, since the type
    // symbol comes from a lookup by name.
    cls_gclb0smb* Var(const std::string& name, uint32_t type, uint32_t storage = gclb::STO_L) {
        cls_gclb0smb* s = Make(pou, gclb::OBJ_V, name, storage | type);
        s->SetTypeSymbol(typeTable.FindByName(cls_gclb0smb::TypeName(type)));
        return s;
    }

    cls_gclb0smb* Constant(const std::string& name, uint32_t type, const std::string& value) {
        cls_gclb0smb* s = Make(pou, gclb::OBJ_C, name, gclb::STO_G | type);
        s->put_valeur(value);
        return s;
    }

    // The numbers of the messages posted, in order.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& line : sink.lines) numbers.push_back(line.number);
        return numbers;
    }

    // The lines posted, for failure output.
    std::string Lines() const {
        std::string text;
        for (const Tov_OutputLine& line : sink.lines) text += line.text + "\n";
        return text;
    }

    // Both tables take the addresses of the inherited layout and context, which exist by then
    // because the base is constructed first.
    cls_gctr0typ typeTable{&layout, &ctx};
    cls_gctr0tsy pou{&layout, &ctx};
    cls_gclb0ilo ilOperators;
    cls_gclb0ilo ilSeparators;
    cls_gclb0cio ciOperators;
};
