#pragma once
// A compile context with the tables an ST compile reads (keywords, POU
// symbols, types with the elementary types, labels, CI operators), the
// build's message file and a collecting sink.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_LexerState.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct StFixture : ::testing::Test {
    StFixture() {
        errors.SetErrorFilePath(kMessageFile);
        errors.sourceName = "RES1";
        ctx.SetErrorService(&errors);
        ctx.SetOutputSink(&sink);
        keywords.FillTable2();
        ciOperators.FillTable1();
        ctx.SetKeywordTable(&keywords);
        ctx.SetCiOperatorTable(&ciOperators);
        ctx.SetSymbolTable(&symbols);
        ctx.SetTypeTable(&types);
        ctx.SetLabelTable(&labels);
        for (const gclb::ElementaryType& t : gclb::ElementaryTypes())
            if (!types.FindByName(t.lookupName)) types.DeclareSimpleType(t.code, t.lookupName, types.GetCount());
        types.DeclareSimpleType(gclb::T_TYPVA, "__TYPVA", types.GetCount());
        request.m_strInputFile = "Prog1";
        request.m_strPouName = "Prog1";
        ctx.Init(&request);
        cls_gclb0tmp::ResetCounters(ctx);
    }
    ~StFixture() override { gcst0lex_Close(); }

    // The lexer, statement list and C generator state of the fixture's
    // compiles, bound to its thread while it lives.
    GCST_CCompileState compile;
    GCST_CCompileScope bound{compile};

    // A variable of an elementary type in the POU symbol table.
    cls_gclb0smb* Var(const std::string& name, uint32_t type, uint32_t extra = 0) {
        using namespace gclb;
        cls_gclb0smb* s = symbols.NewSymbol(OBJ_V);
        s->SetCode(OBJ_V | STO_L | ACC_F | GEN_O | ATT_INTERN | DC_DATA | type | extra);
        s->put_text(name);
        s->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
        s->SetNumber(symbols.GetCount());
        symbols.Add(s);
        return s;
    }

    // Starts the lexer on a text.
    void Lex(const std::string& text) {
        gcst0lex_Init(ctx);
        gcst0lex_Attach(text);
    }

    // The texts of every token up to the end.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        while (gcst0lex_GetToken() != GCST_TOKEN_END) {
            out.push_back(gcst0lex_GetText());
            gcst0lex_Next();
        }
        return out;
    }

    // "number@line" of every message posted, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Tov_OutputLine& l : sink.lines) out.push_back(std::to_string(l.number) + "@" + std::to_string(l.line));
        return out;
    }

    gclb::TargetLayout layout;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
    cls_gctr0cmd request;
    cls_gclb0stk keywords;
    cls_gclb0cio ciOperators;
    cls_gctr0tsy symbols{&layout, &ctx};
    cls_gctr0typ types{&layout, &ctx};
    cls_gclb0lab labels{&layout, &ctx};
};
