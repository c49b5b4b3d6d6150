#pragma once
// The tables of an ST POU for compile tests: DINT A B C I, BOOL X Y M, REAL R,
// STRING S, TIME T, UDINT U, INT N, the TRUE and FALSE constants, the analog
// bit functions, ANY_TO_DINT, ANY_TO_INT, REDGE and F1(IN1, IN2 : DINT) :
// DINT; on request arrays, the structure POINT and the block TMR.
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/tests/StFixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using Strings = std::vector<std::string>;

namespace st_test {
using namespace gclb;

struct StCompileFixture : StFixture {
    StCompileFixture() {
        path = (std::filesystem::temp_directory_path() /
                ("st_compile_" + std::to_string(getpid()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)) + ".ic"))
                   .string();
        Constant("TRUE", T_BOOL, "1");
        Constant("FALSE", T_BOOL, "0");
        ctx.PutCstTrue();
        ctx.PutCstFalse();
        for (const char* n : {"A", "B", "C", "I"}) Var(n, T_DINT);
        for (const char* n : {"X", "Y", "M"}) Var(n, T_BOOL);
        Var("R", T_REAL);
        Var("S", T_STRING);
        Var("T", T_TIME);
        Var("U", T_UDINT);
        Var("N", T_INT);
        Var("__FBL_RET", T_NIL);
        Function("__ANARBIT", T_BOOL, {});
        Function("__ANAWBIT", T_NIL, {});
        Function("ANY_TO_DINT", T_DINT, {});
        Function("ANY_TO_INT", T_DINT, {});
        Function("REDGE", T_BOOL, {});
        Function("F1", T_DINT, {{"IN1", T_DINT}, {"IN2", T_DINT}});
    }
    ~StCompileFixture() override { std::filesystem::remove(path); }

    cls_gclb0smb* Constant(const std::string& name, uint32_t type, const std::string& value) {
        cls_gclb0smb* c = symbols.NewSymbol(OBJ_C);
        c->SetCode(OBJ_C | STO_G | ACC_R | type);
        c->put_text(name);
        c->put_valeur(value);
        c->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
        c->SetNumber(symbols.GetCount());
        symbols.Add(c);
        return c;
    }

    cls_gclb0smb* Function(const std::string& name, uint32_t type,
                           std::vector<std::pair<std::string, uint32_t>> parameters) {
        cls_gclb0smb* f = symbols.NewSymbol(OBJ_F);
        f->SetCode(OBJ_F | STO_G | type);
        f->put_text(name);
        f->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
        f->SetCount(static_cast<int32_t>(parameters.size()));
        for (size_t i = 0; i < parameters.size(); ++i) {
            cls_gclb0smb* p = symbols.NewSymbol(OBJ_P);
            p->SetCode(OBJ_P | STO_L | ACC_F | parameters[i].second);
            p->put_text(parameters[i].first);
            p->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(parameters[i].second)));
            f->SetPar(static_cast<int32_t>(i), p);
            owned.emplace_back(p);
        }
        f->SetNumber(symbols.GetCount());
        symbols.Add(f);
        return f;
    }

    // ARR : ARRAY[1..10] OF DINT, MAT : ARRAY[0..2, 0..4] OF DINT.
    cls_gclb0smb* Array(const std::string& name, std::vector<std::pair<int32_t, int32_t>> bounds) {
        cls_gclb0smb* a = symbols.NewSymbol(OBJ_A);
        a->SetCode(OBJ_A | STO_L | ACC_F | GEN_O | ATT_INTERN | DC_DATA | T_DINT);
        a->put_text(name);
        a->SetTypeSymbol(types.FindByName("DINT"));
        a->SetCount(static_cast<int32_t>(bounds.size()));
        for (size_t d = 0; d < bounds.size(); ++d) {
            a->SetLowBound(static_cast<int>(d), bounds[d].first);
            a->SetHighBound(static_cast<int>(d), bounds[d].second);
        }
        a->SetNumber(symbols.GetCount());
        symbols.Add(a);
        return a;
    }

    // POINT with X : DINT at 0 and Y : BOOL at 4, and P : POINT.
    void Structure() {
        types.DeclareStructure("POINT", ACC_F,
                               {{".X", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F},
                                {".Y", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F}},
                               types.GetCount());
        cls_gclb0smb* p = Var("P", 0);
        p->SetTypeSymbol(types.FindByName("POINT"));
    }

    // After Structure(): LINE with N : DINT at 0 and A : POINT at 4, L : LINE
    // and P2 : POINT.
    void Line() {
        // Coded as the database's structures are: no elementary type.
        cls_gclb0smb* point = types.FindByName("POINT");
        point->SetCode(OBJ_S | GEN_T);
        cls_gclb0smb* line = types.NewSymbol(OBJ_S);
        line->SetCode(OBJ_S | GEN_T);
        line->put_text("LINE");
        line->SetNumber(types.GetCount());
        line->SetFieldCount(2);
        types.Add(line);
        types.DeclareField(T_DINT, "LINE.N", types.GetCount(), ACC_F, types.FindByName("DINT"), line, 0, 0);
        types.DeclareField(0, "LINE.A", types.GetCount(), ACC_F, point, line, 1, 0);
        line->ComputeSize();
        Var("L", 0)->SetTypeSymbol(line);
        Var("P2", 0)->SetTypeSymbol(point);
    }

    // A named array type of one dimension, coded as the database codes it:
    // with its innermost element's type code (DINT here).
    cls_gclb0smb* NamedArray(const std::string& name, cls_gclb0smb* element, int32_t low, int32_t high) {
        cls_gclb0smb* a = types.NewSymbol(OBJ_A);
        a->SetCode(OBJ_A | GEN_T | T_DINT);
        a->put_text(name);
        a->SetNumber(types.GetCount());
        a->SetTypeSymbol(element);
        a->SetLowBound(0, low);
        a->SetHighBound(0, high);
        a->SetCount(1);
        a->ComputeSize();
        types.Add(a);
        return a;
    }

    // VEC : ARRAY[1..3] OF DINT, a named array type; PAIR with X, Y : INT at
    // 0 and 2 and V : VEC at 4; Q : PAIR and W : VEC.
    void PairAndVector() {
        cls_gclb0smb* vec = NamedArray("VEC", types.FindByName("DINT"), 1, 3);
        cls_gclb0smb* pair = types.NewSymbol(OBJ_S);
        pair->SetCode(OBJ_S | GEN_T);
        pair->put_text("PAIR");
        pair->SetNumber(types.GetCount());
        pair->SetFieldCount(3);
        types.Add(pair);
        cls_gclb0smb* integer = types.FindByName("INT");
        types.DeclareField(T_INT, "PAIR.X", types.GetCount(), ACC_F, integer, pair, 0, 0);
        types.DeclareField(T_INT, "PAIR.Y", types.GetCount(), ACC_F, integer, pair, 1, 0);
        types.DeclareField(T_DINT, "PAIR.V", types.GetCount(), ACC_F, vec, pair, 2, 0);
        pair->ComputeSize();
        Var("Q", 0)->SetTypeSymbol(pair);
        Var("W", T_DINT)->SetTypeSymbol(vec);
    }

    // A block TMR with inputs IN : BOOL, PT : TIME and output Q : BOOL, and
    // an instance T1 of it.
    void Block() {
        types.DeclareStructure("TMR", ACC_F,
                               {{".IN", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                {".PT", cls_gctr0typ::FieldKind::Elementary, T_TIME, ACC_W},
                                {".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R}},
                               types.GetCount());
        cls_gclb0smb* block = symbols.NewSymbol(OBJ_B);
        block->SetCode(OBJ_B | STO_G);
        block->put_text("TMR");
        block->SetTypeSymbol(types.FindByName("TMR"));
        block->SetInputCount(2);
        block->SetInput(0, types.FindByName("TMR.IN"));
        block->SetInput(1, types.FindByName("TMR.PT"));
        block->SetOutputCount(1);
        block->SetOutput(0, types.FindByName("TMR.Q"));
        block->SetNumber(symbols.GetCount());
        symbols.Add(block);
        cls_gclb0smb* instance = symbols.NewSymbol(OBJ_O);
        instance->SetCode(OBJ_O | STO_L | ATT_INTERN);
        instance->put_text("T1");
        instance->SetBlockType(block);
        instance->SetTypeSymbol(block);
        instance->SetNumber(symbols.GetCount());
        symbols.Add(instance);
    }

    // Makes the POU being compiled the block FB1, with Q : BOOL at 0 and the
    // DINT `member` at 4 in its data __FB1.
    void CompileInBlock(const std::string& member) {
        types.DeclareStructure("FB1", ACC_F,
                               {{".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_F},
                                {("." + member).c_str(), cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}},
                               types.GetCount());
        cls_gclb0smb* pou = symbols.NewSymbol(OBJ_B);
        pou->SetCode(OBJ_B | STO_G);
        pou->put_text("FB1");
        pou->SetTypeSymbol(types.FindByName("FB1"));
        pou->SetNumber(symbols.GetCount());
        symbols.Add(pou);
        Var("__FB1", 0)->SetTypeSymbol(types.FindByName("FB1"));
        ctx.SetPou(pou);
    }

    // Compiles assignments, one after the other, each ended by ";", and
    // gives the CI lines without their trailing blanks.
    Strings CompileAssignments(const std::string& text) {
        EXPECT_TRUE(ctx.OpenOutput(path, "w"));
        Lex(text);
        while (gcst0lex_GetToken() != GCST_TOKEN_END) {
            ctx.ResetErrorFlag();
            cls_gcst0asg assignment(&ctx);
            result = assignment.Compile();
            while (gcst0lex_GetToken() != GCST_TOKEN_END && !gcst0lex_Is(GCST_KW_SEMICOLON)) gcst0lex_Next();
            gcst::ReleaseTemps();
            gcst0lex_Next();
        }
        return ReadOutput();
    }

    Strings ReadOutput() {
        ctx.CloseOutput();
        std::ifstream in(path);
        Strings lines;
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    std::string path;
    int result = -1;
    std::vector<std::unique_ptr<cls_gclb0smb>> owned;
};

}  // namespace st_test

using st_test::StCompileFixture;
