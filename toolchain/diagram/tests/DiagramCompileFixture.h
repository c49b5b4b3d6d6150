#pragma once
// The tables of an ST POU (StCompileFixture) and the check that a
// translated diagram compiles with the ST compiler without a message.
#include <gtest/gtest.h>

#include "toolchain/frontend/tests/StCompileFixture.h"

namespace diagram_text {

struct DiagramCompileFixture : st_test::StCompileFixture {
    void ExpectCompiles(const std::string& st) {
        ASSERT_TRUE(ctx.OpenOutput(path, "w"));
        Lex(st);
        cls_gclb0sym list(&ctx);
        result = gcst0stl_ParseStatementList(&list);
        EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_END) << st;
        ReadOutput();
        EXPECT_TRUE(sink.lines.empty()) << st << (sink.lines.empty() ? "" : sink.lines[0].text);
    }

    // Makes the last field of a structure an array: ARRAY[1..10] OF DINT.
    cls_gclb0smb* ArrayField(const std::string& structure, const std::vector<cls_gctr0typ::FieldSpec>& fields) {
        using namespace gclb;
        types.DeclareStructure(structure, ACC_F, fields, types.GetCount());
        cls_gclb0smb* member = types.NewSymbol(OBJ_A);
        member->SetCode(OBJ_A | fields.back().access | T_DINT);
        member->put_text(structure + fields.back().suffix);
        member->SetTypeSymbol(types.FindByName("DINT"));
        member->SetCount(1);
        member->SetLowBound(0, 1);
        member->SetHighBound(0, 10);
        member->ComputeSize();
        owned.emplace_back(member);
        types.FindByName(structure)->AddField(static_cast<int32_t>(fields.size()) - 1, member);
        return member;
    }

    // The block `block` of the structure of its name, with the input IN of
    // that structure and `output`, and its instance `instance`.
    void BlockAndInstance(const std::string& block, const std::string& instance,
                          cls_gclb0smb* output) {
        using namespace gclb;
        cls_gclb0smb* b = symbols.NewSymbol(OBJ_B);
        b->SetCode(OBJ_B | STO_G);
        b->put_text(block);
        b->SetTypeSymbol(types.FindByName(block));
        b->SetInputCount(1);
        b->SetInput(0, types.FindByName(block + ".IN"));
        b->SetOutputCount(1);
        b->SetOutput(0, output);
        b->SetNumber(symbols.GetCount());
        symbols.Add(b);
        cls_gclb0smb* o = symbols.NewSymbol(OBJ_O);
        o->SetCode(OBJ_O | STO_L | ATT_INTERN);
        o->put_text(instance);
        o->SetBlockType(b);
        o->SetTypeSymbol(b);
        o->SetNumber(symbols.GetCount());
        symbols.Add(o);
    }

    // The block FBA with input IN : DINT and output OUT : ARRAY[1..10] OF
    // DINT, its instance FA1, the arrays ARR, ARR2 and MAT, and RQ.V an array
    // member of OUT's shape.
    void ArrayOutputBlock() {
        using namespace gclb;
        Array("ARR", {{1, 10}});
        Array("ARR2", {{1, 10}});
        Array("MAT", {{0, 2}, {0, 4}});
        cls_gclb0smb* output = ArrayField("FBA", {{".IN", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_W},
                                                  {".OUT", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_R}});
        BlockAndInstance("FBA", "FA1", output);
        ArrayField("REC", {{".V", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_F}});
        Var("RQ", 0)->SetTypeSymbol(types.FindByName("REC"));
    }
};

}  // namespace diagram_text
