// The IL scanner: tokens, lines, literals, pragmas and comments.
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/frontend/Gcil_Scanner.h"
#include "toolchain/frontend/tests/IlFixture.h"

#include <gtest/gtest.h>

using namespace gclb;

namespace {

struct IlScannerTest : IlFixture {
    // Leaves the first token current, so a test reads it before calling Next. The symbol table is
    // not emptied here, so symbols from an earlier scan in the same test remain.
    void Scan(const std::string& text) {
        lex.Init(&ctx, &ilOperators, &ilSeparators, &pou);
        lex.Attach(text);
    }
    // The texts of the tokens up to the end.
    std::vector<std::string> Texts(const std::string& text) {
        Scan(text);
        std::vector<std::string> texts;
        // The cap of 100 tokens turns a scanner that never reaches the end into a failed
        // comparison instead of a hang.
        for (int guard = 0; lex.GetToken() != GCIL_TOKEN_END && guard < 100; ++guard) {
            texts.push_back(lex.GetText());
            lex.Next();
        }
        return texts;
    }
    // Runs even when a fatal assertion leaves the test early, and while the scanner and the base's
    // tables still exist.
    ~IlScannerTest() override { lex.Close(); }

    gcil0lex lex;
};

TEST_F(IlScannerTest, NewlinesAreTokensAndAdvanceTheLineOfTheNextToken) {
    Scan("LD A\nST B");
    // The newline token still belongs to the line it ends, so it reports 1 and only ST reports 2.
    const std::pair<const char*, int32_t> expected[] = {{"LD", 1}, {"A", 1}, {"\n", 1}, {"ST", 2}, {"B", 2}};
    for (const auto& [text, line] : expected) {
        EXPECT_EQ(lex.GetText(), text);
        EXPECT_EQ(ctx.GetLine(), line) << text;
        EXPECT_NE(lex.GetToken(), GCIL_TOKEN_UNKNOWN) << text;
        lex.Next();
    }
    EXPECT_EQ(lex.GetToken(), GCIL_TOKEN_END);
    // Moving on past the end must stay at the end, so a caller may call Next once too often.
    lex.Next();
    EXPECT_EQ(lex.GetToken(), GCIL_TOKEN_END);
}

TEST_F(IlScannerTest, AnOperatorTakesItsParenthesisOnlyWhenItFollowsAtOnce) {
    Scan("AND(");
    EXPECT_EQ(lex.GetText(), "AND(");
    EXPECT_EQ(lex.GetSymbol()->GetCode(), ilOperators.FindByName("AND(")->GetCode());
    Scan("AND (");
    EXPECT_EQ(lex.GetText(), "AND");
    EXPECT_EQ(lex.GetSymbol(), ilOperators.FindByName("AND"));
    lex.Next();
    // A lone parenthesis is no known token, yet it still has a symbol that carries its text.
    EXPECT_EQ(lex.GetToken(), GCIL_TOKEN_UNKNOWN);
    EXPECT_EQ(lex.GetText(), "(");
    EXPECT_EQ(lex.GetSymbol()->GetName(), "(");
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(IlScannerTest, WordsAndTheirTokens) {
    // Lower case is folded to upper, and the tab and the comment only separate words. The opening
    // parenthesis joins &N, while the closing one stands alone.
    EXPECT_EQ(Texts("ld a\t(* note *) &N( x,y)"),
              (std::vector<std::string>{"LD", "A", "&N(", "X", ",", "Y", ")"}));
    // An instance parameter is one word; a direct address takes no W size.
    EXPECT_EQ(Texts("LD TON1.Q"), (std::vector<std::string>{"LD", "TON1.Q"}));
    Scan("TON1.Q");
    EXPECT_EQ(lex.GetSymbol(), pou.FindByName("TON1.Q"));
    // A carriage return before the line feed is a blank.
    EXPECT_EQ(Texts("LD A\r\nST B"), (std::vector<std::string>{"LD", "A", "\n", "ST", "B"}));
    EXPECT_EQ(Texts("%IW1 %QX1.2"), (std::vector<std::string>{"%I", "W1", "%QX1.2"}));
    // Underscores go and letters are raised in the time and the number, but the quoted string
    // keeps its case. The quote after $ does not end it.
    EXPECT_EQ(Texts("T#1h_30m 'It$'s' 1_000"), (std::vector<std::string>{"T#1H30M", "'It$'s'", "1000"}));
}

TEST_F(IlScannerTest, SignedNumbersAreConstantsOfTheirSignedValue) {
    struct Case {
        const char* text;
        const char* value;
        uint32_t type;
    };
    // 16#FFFFFFFF is 4294967295, above the DINT maximum of 2147483647, so it becomes UDINT, while
    // 16#FF stays DINT. A plus sign is dropped, a time is held in milliseconds, and a string loses
    // its outer quotes but keeps the $ escape.
    for (const Case& c : {Case{"-5", "-5", T_DINT}, Case{"+5", "5", T_DINT}, Case{"-1", "-1", T_DINT},
                          Case{"16#FF", "255", T_DINT}, Case{"16#FFFFFFFF", "4294967295", T_UDINT},
                          Case{"T#1s", "1000", T_TIME}, Case{"'ab$'c'", "ab$'c", T_STRING}}) {
        Scan(c.text);
        ASSERT_GE(lex.GetToken(), 0) << c.text;
        const cls_gclb0smb* s = lex.GetSymbol();
        EXPECT_EQ(s->GetObject(), OBJ_C) << c.text;
        EXPECT_EQ(s->GetType(), c.type) << c.text;
        // Fatal on purpose, because the next check dereferences the pointer.
        ASSERT_NE(s->get_valeur(), nullptr);
        EXPECT_EQ(*s->get_valeur(), c.value) << c.text;
    }
    // -1 and 16#FFFFFFFF are different constants.
    Scan("-1");
    // The name joins the type and the 32-bit pattern in hex. -1 gives FFFFFFFF as DINT and as SINT
    // alike, so the type part is what keeps the two apart.
    EXPECT_EQ(lex.GetSymbol()->GetName(), "__CDINTFFFFFFFF");
    EXPECT_EQ(pou.FindConstant(T_SINT, "-1"), pou.FindByName("__CSINTFFFFFFFF")->GetNumber());
    // The same literal twice is one constant.
    Scan("7 7");
    const int32_t first = lex.GetToken();
    lex.Next();
    EXPECT_EQ(lex.GetToken(), first);
}

TEST_F(IlScannerTest, UnknownWordsAndSeparatorsCarryThePlaceholder) {
    Scan("FOO ? ");
    EXPECT_EQ(lex.GetToken(), GCIL_TOKEN_UNKNOWN);
    EXPECT_EQ(lex.GetSymbol()->GetName(), "FOO");
    lex.Next();
    EXPECT_EQ(lex.GetToken(), GCIL_TOKEN_UNKNOWN);
    EXPECT_EQ(lex.GetText(), "?");
    // The scanner posts nothing for an unknown word; the caller learns of it from the token alone.
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(IlScannerTest, LocatedVariablesAndTheMembersOfTheBlockBeingCompiled) {
    cls_gclb0smb* input = Var("SWITCH", T_BOOL);
    // The note holds the address, and scanning that address must yield the variable itself.
    input->SetNote("%IX1.0");
    cls_gclb0smb* fb = Make(pou, OBJ_B, "MYFB", 0);
    ctx.SetPou(fb);
    // The member lives in the type table under its block's name. The bare word COUNT finds it
    // because MYFB was set as the current POU before the scan.
    cls_gclb0smb* member = Make(typeTable, OBJ_V, "MYFB.COUNT", T_DINT);
    Scan("%IX1.0 COUNT");
    EXPECT_EQ(lex.GetSymbol(), input);
    lex.Next();
    EXPECT_EQ(lex.GetSymbol(), member);
}

TEST_F(IlScannerTest, PragmasSetTheLineAndTheBlockOfMessages) {
    Scan("(*#line=40*)\nLD");
    lex.Next();
    EXPECT_EQ(lex.GetText(), "LD");
    EXPECT_EQ(ctx.GetLine(), 40);
    // A line number past the counter's range is no position; the largest
    // that fits stays at the end of the range.
    ctx.SetLine(1);
    Scan("(*#line=99999999999*)\nLD");
    lex.Next();
    EXPECT_EQ(ctx.GetLine(), 2);
    // The first LD is already on the largest 32-bit line number, so the second newline must not
    // push the counter over. The loop runs to the end to consume that newline.
    Scan("(*#line=2147483647*)\nLD\nLD");
    while (lex.GetToken() != GCIL_TOKEN_END) lex.Next();
    EXPECT_EQ(ctx.GetLine(), 2147483647);
    Scan("(*#block=x,12,Coil3*)(*#block=x,7,C2*) LD");
    EXPECT_EQ(ctx.GetSourceName(), "7");
    EXPECT_EQ(ctx.GetBlockName(), "C2");
}

TEST_F(IlScannerTest, ATextEndingInsideACommentReportsOnceAtTheCommentsLine) {
    Scan("LD A\n(* open\nstill open");
    while (lex.GetToken() != GCIL_TOKEN_END) lex.Next();
    ASSERT_EQ(Numbers(), std::vector<int32_t>{GCIL_MSG_COMMENT_NOT_CLOSED});
    EXPECT_EQ(sink.lines[0].line, 2);
}

TEST_F(IlScannerTest, QualifiedNames) {
    // At most one dot is allowed, with a non-empty part on either side, and a name may start with
    // an underscore but not a digit.
    for (const char* yes : {"A", "_A1", "TON1.Q"}) EXPECT_EQ(gcil0lex::IsQualifiedName(yes), 1) << yes;
    for (const char* no : {"", "1A", "A.B.C", ".A", "A.", "A-B"}) EXPECT_EQ(gcil0lex::IsQualifiedName(no), 0) << no;
}

// Needs no fixture. The numbers come from the compiler's own list, so a message is covered only if
// it is listed there.
TEST(IlMessageTest, EveryNumberTheIlCompilerPostsHasAText) { ExpectModule00Texts(GCIL_MessageNumbers()); }

}  // namespace
