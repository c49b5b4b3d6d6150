// The name prefixing of SFC action texts: references to steps and members
// get "__", everything else comes out as it went in.
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/sfc/Gcst_Rename.h"

#include <gtest/gtest.h>

namespace {

struct RenameFixture : CoreFixture {
    int32_t Run(std::string& text) {
        cls_gcst0ren rename;
        rename.m_pSymbols = &table;
        rename.m_pSink = &sink;
        rename.m_pErrors = &errors;
        rename.m_strSource = "__S1";
        rename.m_strPou = "FB1";
        rename.m_lFirst = 4;
        rename.m_lSecond = 7;
        rename.m_lNumber = 12;
        return rename.Rewrite(text, {"S1", "s2"}, {"Child"});
    }
    cls_gclb0tsy table{&layout, &ctx};
};


TEST_F(RenameFixture, PrefixesStepAndMemberFieldsKeepingTheRest) {
    std::string text = "IF s1.X AND (* S1 here *) Child.X THEN\n\tOut := S2.T;  Other.X:=1.5;\r\nEND_IF;";
    EXPECT_EQ(Run(text), 0);
    EXPECT_EQ(text, "IF __s1.X AND (* S1 here *) __Child.X THEN\n\tOut := __S2.T;  Other.X:=1.5;\r\nEND_IF;");
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(RenameFixture, RefusesAStepWithoutFieldOrAStepThatIsAVariable) {
    struct Case {
        const char* text;
        bool declared;
        const char* kept;
    };
    const Case cases[] = {
        {"A := 1; S1 := TRUE;", false, "A := 1; "},
        {"A := S2[1];", false, "A := "},
        {"A := S1.X;", true, "A := "},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        table.DeleteAll();
        if (c.declared) Make(table, gclb::OBJ_V, "S1", gclb::STO_L | gclb::T_BOOL);
        std::string text = c.text;
        EXPECT_EQ(Run(text), 1) << c.text;
        EXPECT_EQ(text, c.kept) << c.text;
        ASSERT_EQ(sink.lines.size(), 1u) << c.text;
        EXPECT_EQ(sink.lines[0].module, 9);
        EXPECT_EQ(sink.lines[0].number, 12);
        EXPECT_EQ(sink.lines[0].kind, TOV_LINE_ERROR);
        EXPECT_NE(sink.lines[0].text.find("__S1:4,7:FB1"), std::string::npos) << sink.lines[0].text;
    }
}

}  // namespace
