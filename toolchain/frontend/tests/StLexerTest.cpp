// The ST lexer and the conversion of ST literals.
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/tests/StFixture.h"

using namespace gclb;

namespace {

using Strings = std::vector<std::string>;

struct StLexerTest : StFixture {
    // The constant a one-literal text gives, nullptr when none.
    cls_gclb0smb* LiteralOf(const std::string& text) {
        Lex(text);
        cls_gclb0smb* s = gcst0lex_GetToken() >= 0 ? gcst0lex_GetSymbol() : nullptr;
        return s && s->GetObject() == OBJ_C ? s : nullptr;
    }
};

TEST_F(StLexerTest, WordsOperatorsAndCase) {
    Var("ABC", T_DINT);
    Lex("abc := 'Mixed $'q' + T#1h_30m_5s_20ms ; d#2024-02-29<>x.y (* c *)");
    EXPECT_EQ(Texts(), (Strings{"ABC", ":=", "'Mixed $'q'", "+", "T#1H30M5S20MS", ";", "D#2024-02-29", "<>", "X", ".",
                                "Y"}));
    // X and Y are unknown words.
    EXPECT_EQ(Messages(), (Strings{"60@1", "60@1"}));
}

TEST_F(StLexerTest, TokensAreSymbolsOfTheirTables) {
    cls_gclb0smb* abc = Var("ABC", T_DINT);
    Lex("IF abc");
    EXPECT_TRUE(gcst0lex_Is(GCST_KW_IF));
    EXPECT_EQ(gcst0lex_GetSymbol(), keywords.FindByName("IF"));
    EXPECT_EQ(gcst0lex_Next(), keywords.FindByName("IF")->GetNumber());
    EXPECT_EQ(gcst0lex_GetSymbol(), abc);
    EXPECT_EQ(gcst0lex_GetToken(), abc->GetNumber());
    gcst0lex_Next();
    EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_END);
    gcst0lex_Next();  // the end stays
    EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_END);
    EXPECT_EQ(gcst0lex_KeywordText(GCST_KW_END_IF), "END_IF");
}

TEST_F(StLexerTest, EmptyTextIsTheEnd) {
    Lex("");
    EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_END);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(StLexerTest, LinesCommentsAndPragmas) {
    Lex("a\n(*#line=40*)\nb\n(* one (* two *) c *)\n(*#block=x,12,Coil3*)\n d (* open");
    EXPECT_EQ(Texts(), (Strings{"A", "B", "C", "*", ")", "D"}));
    // A at 1, B at 40; the nested opener at the comment's line 41, whose
    // first closer ends it (C is read as a word); D at 43 and the open comment.
    EXPECT_EQ(Messages(), (Strings{"60@1", "60@40", "109@41", "60@41", "60@43", "108@43"}));
    EXPECT_EQ(ctx.GetBlockName(), "Coil3");
    EXPECT_EQ(ctx.GetSourceName(), "12");
}

TEST_F(StLexerTest, LabelsAndTheNoUnknownSwitchAreNotReported) {
    std::string name = "__LG0001";
    labels.AddLabel(&name);
    Lex("__GJ __LG0001");
    EXPECT_EQ(Texts(), (Strings{"__GJ", "__LG0001"}));
    gcst0lex_Init(ctx);
    gcst0lex_SetNoUnknownCheck(true);
    gcst0lex_Attach("nothing known");
    EXPECT_EQ(Texts(), (Strings{"NOTHING", "KNOWN"}));
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(StLexerTest, FunctionBlockMembersComeBeforeSymbols) {
    cls_gclb0smb* pou = types.NewSymbol(OBJ_B);
    pou->SetCode(OBJ_B);
    pou->put_text("FB1");
    pou->SetNumber(types.GetCount());
    types.Add(pou);
    cls_gclb0smb* member = types.NewSymbol(OBJ_V);
    member->SetCode(OBJ_V | T_DINT);
    member->put_text("FB1.M");
    member->SetNumber(types.GetCount());
    types.Add(member);
    Var("M", T_BOOL);
    ctx.SetPou(pou);
    Lex("m");
    EXPECT_EQ(gcst0lex_GetSymbol(), member);
}

TEST_F(StLexerTest, FunctionBlockInitMarkers) {
    Lex("__BEG_FCT_INI x\n__END_FCT_INI y");
    EXPECT_TRUE(gcst0lex_InFbInit());
    EXPECT_EQ(gcst0lex_GetText(), "X");
    gcst0lex_Next();
    EXPECT_FALSE(gcst0lex_InFbInit());
    EXPECT_EQ(gcst0lex_GetText(), "Y");
    EXPECT_EQ(ctx.GetLine(), 2);
}

TEST_F(StLexerTest, LocatedVariablesAreFoundByTheirWiring) {
    cls_gclb0smb* v = Var("SWITCH", T_BOOL);
    v->SetNote("%IX1.2");
    Lex("%IX1.2 %QX1.3");
    EXPECT_EQ(gcst0lex_GetSymbol(), v);
    gcst0lex_Next();
    EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_UNKNOWN);
    EXPECT_EQ(gcst0lex_GetText(), "%QX1.3");
}

TEST_F(StLexerTest, PeekLeavesTheCurrentToken) {
    Lex("a := 1");
    std::string next;
    EXPECT_GE(gcst0lex_PeekToken(&next), 0);
    EXPECT_EQ(next, ":=");
    EXPECT_EQ(gcst0lex_GetText(), "A");
    EXPECT_EQ(Messages(), (Strings{"60@1"}));
}

TEST_F(StLexerTest, IntegersShareOneConstant) {
    cls_gclb0smb* thousand = LiteralOf("1_000");
    ASSERT_TRUE(thousand);
    EXPECT_EQ(thousand->GetType(), T_DINT);
    EXPECT_EQ(*thousand->get_valeur(), "1000");
    cls_gclb0smb* hex = LiteralOf("16#FF");
    ASSERT_TRUE(hex);
    EXPECT_EQ(*hex->get_valeur(), "255");
    EXPECT_EQ(LiteralOf("2#1111_1111"), hex);
    EXPECT_EQ(LiteralOf("8#377"), hex);
    // Declared in every integer type it fits.
    EXPECT_GE(symbols.FindConstant(T_USINT, "255"), 0);
    EXPECT_LT(symbols.FindConstant(T_SINT, "255"), 0);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(StLexerTest, IntegersAreTypedByTheirSignedRange) {
    struct Case {
        const char* text;
        uint32_t type;
    };
    for (const Case& c : {Case{"2147483647", T_DINT}, Case{"2147483648", T_LINT}, Case{"4294967295", T_LINT},
                          Case{"4294967296", T_LINT}, Case{"9223372036854775807", T_LINT}}) {
        cls_gclb0smb* s = LiteralOf(c.text);
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->GetType(), c.type) << c.text;
    }
    // A UDINT target still finds its own constant of such a value.
    EXPECT_GE(symbols.FindConstant(T_UDINT, "4294967295"), 0);
    EXPECT_LT(symbols.FindConstant(T_DINT, "2147483648"), 0);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(StLexerTest, OutOfRangeLiterals) {
    Lex("10000000000000000000 100000000000000000000 T#1194H");
    EXPECT_EQ(Texts(), (Strings{"10000000000000000000", "100000000000000000000", "T#1194H"}));
    // 10^19 is beyond LINT, 10^20 beyond 64 bits; 1194 hours beyond 32 bits of ms.
    EXPECT_EQ(Messages(), (Strings{"97@1", "97@1", "97@1"}));
}

// The messages of each text read with the assignment target of its type.
struct AssignedLiteral {
    uint32_t type;
    const char* text;
    Strings messages;
};

struct StAssignedLiteralTest : StLexerTest {
    void Check(const std::vector<AssignedLiteral>& cases) {
        for (const AssignedLiteral& c : cases) {
            sink.lines.clear();
            ctx.SetCurrentVar(Var("X" + std::to_string(c.type), c.type));
            Lex(std::string(c.text).substr(2));
            Texts();
            EXPECT_EQ(Messages(), c.messages) << c.text << " " << c.type;
        }
        ctx.ClearCurrentVar();
    }
};

// A decimal word of 2^63 or more is no LINT literal: assigned to a LINT it
// stays an unknown word; elsewhere it does not fit and is reported so.
TEST_F(StAssignedLiteralTest, ADecimalWordBeyondLintAssignedToALintIsAnUnknownWord) {
    Check({
        {T_LINT, "x := 9223372036854775808", {"60@1"}},
        {T_LINT, "x := 10000000000000000000", {"60@1"}},
        {T_LINT, "x := 9223372036854775807", {}},
        {T_LINT, "x := 16#8000000000000000", {"97@1"}},
        {T_DINT, "x := 9223372036854775808", {"97@1"}},
        {T_LINT, "x := 100000000000000000000", {"97@1"}},
    });
}

// An integer literal of 2^63 or more is typed LINT and does not fit it, also
// when it is assigned to a ULINT: such a value is written through a
// conversion of its text.
TEST_F(StAssignedLiteralTest, AUlintLiteralOf2To63OrMoreDoesNotFit) {
    Check({
        {T_ULINT, "x := 9223372036854775807", {}},
        {T_ULINT, "x := 9223372036854775808", {"97@1"}},
        {T_ULINT, "x := 18446744073709551615", {"97@1"}},
    });
}

TEST_F(StAssignedLiteralTest, NegativeLiteralsAssignedToTheirTarget) {
    Check({
        {T_SINT, "x := -128", {}},         {T_SINT, "x := -129", {"97@1"}},
        {T_INT, "x := -32768", {}},        {T_INT, "x := -32769", {"97@1"}},
        {T_DINT, "x := -2147483648", {}},  {T_DINT, "x := -2147483649", {"97@1"}},
        {T_UINT, "x := -1", {"159@1"}},    {T_USINT, "x := -1", {"157@1"}},
        {T_UDINT, "x := -1", {"160@1"}},   {T_ULINT, "x := -1", {"162@1"}},
        {T_REAL, "x := -5", {"97@1"}},     {T_REAL, "x := -5.0", {}},
        {T_UINT, "x := 1 - 1", {}},
    });
}

TEST_F(StLexerTest, RealsStringsDurationsAndDates) {
    cls_gclb0smb* r = LiteralOf("1.5F3");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetType(), T_REAL);
    EXPECT_EQ(*r->get_valeur(), "1.5E3");
    cls_gclb0smb* big = LiteralOf("1.0E300");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetType(), T_LREAL);
    cls_gclb0smb* s = LiteralOf("'a$'b$N'");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetType(), T_STRING);
    EXPECT_EQ(*s->get_valeur(), "a$'b$N");
    EXPECT_EQ(s->GetLength(), 6);
    cls_gclb0smb* t = LiteralOf("T#1H30M");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetType(), T_TIME);
    EXPECT_EQ(*t->get_valeur(), "5400000");
    EXPECT_EQ(*LiteralOf("TIME#0MS")->get_valeur(), "0");
    cls_gclb0smb* d = LiteralOf("D#1970-01-02");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetType(), T_DATE);
    EXPECT_EQ(*d->get_valeur(), "86400");
    sink.lines.clear();
    // Not literals: an exponent without a point, a point without digits, units out of order.
    Lex("1E5 5. T#5S1M");
    Texts();
    EXPECT_EQ(Messages(), (Strings{"60@1", "60@1", "60@1"}));
}

// A duration may count days and its last unit may carry a fraction, as in
// IL: the literal is one token and its milliseconds are rounded half up.
TEST_F(StLexerTest, ADurationMayCountDaysAndItsLastUnitMayHaveAFraction) {
    const struct {
        const char* text;
        const char* milliseconds;
    } cases[] = {{"T#1.5MS", "2"}, {"T#1.49MS", "1"}, {"T#0.5S", "500"}, {"TIME#1M2.25S", "62250"},
                 {"T#1.5H", "5400000"}, {"T#1D2H", "93600000"}, {"T#2D", "172800000"}};
    for (const auto& c : cases) {
        Lex(c.text);
        EXPECT_EQ(Texts(), (Strings{c.text}));
        cls_gclb0smb* t = LiteralOf(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->GetType(), T_TIME) << c.text;
        EXPECT_EQ(*t->get_valeur(), c.milliseconds) << c.text;
    }
    sink.lines.clear();
    // A fraction before the last unit is no literal.
    Lex("T#1.5H30M");
    Texts();
    EXPECT_EQ(Messages(), (Strings{"60@1"}));
}

TEST_F(StLexerTest, AStringOfMoreThan255CharactersIsNoLiteral) {
    EXPECT_TRUE(LiteralOf("'" + std::string(255, 'a') + "'"));
    sink.lines.clear();
    Lex("'" + std::string(256, 'a') + "' x");
    EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_UNKNOWN);
    EXPECT_EQ(Messages(), (Strings{"60@1"}));
}

TEST_F(StLexerTest, BadDatesAreReported) {
    Lex("D#2023-01-32 D#2023-13-01 D#1969-12-31");
    Texts();
    EXPECT_EQ(Messages(), (Strings{"164@1", "165@1", "166@1"}));
}

TEST_F(StLexerTest, EveryMessageHasAText) { ExpectModule00Texts(gcst_msg::MessageNumbers()); }

}  // namespace
