// The lexicon of POU source text and the grammar that checks a text before
// it is read: which texts are accepted and which syntax message a refused
// text gives.
#include <gtest/gtest.h>

#include "shared/grammar/QzPa0Gsc.h"
#include "shared/poutext/DSI_Grammar.h"
#include "shared/poutext/DSI_Lexicon.h"
#include "shared/poutext/tests/PouTextFixture.h"

namespace {

// Runs source texts through the lexicon and the grammar rules without building any records.
// Scanned writes a text to a file, opens it and cuts it into tokens; Parse hands these to
// DSI_CProject together with a sink and gives back 1 for accepted or 0 for refused. Single rules
// are driven in the same way, with a scan and, where messages matter, a sink and an error text.
// Refusing and reporting are separate things: a text can be refused without any message, so the
// tests check both.
struct Scanned {
    // The order of the members matters, since they are destroyed from the last to the first: the
    // scan goes before the lexicon and the file it was given, and the file before the environment
    // that wrote it.
    plat::testsupport::TestEnv env;
    QzC_CCryptFile file;
    DSI_CLexicon lexicon;
    QzPa0Gsc_CGeneralScan scan;

    explicit Scanned(const std::string& text) {
        file.Open(env.WriteFile("pou.stf", text), qzc::CFile::modeRead, nullptr, "", 1);
        scan.Scan(&lexicon, &file, DSI_MAX_TOKENS_BUILD);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // The scan counts three empty tokens after the last word of the text, which is why the
        // expected lists end with three empty strings.
        for (size_t i = 0; i < scan.Size(); ++i) texts.push_back(scan.At(i).GetText());
        return texts;
    }
};

TEST(LexiconTest, WordsAreCutAtBlanksAndDelimitersOnly) {
    Scanned s("STEP S1:A(N);END_STEP");
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"STEP", "S1", ":", "A", "(", "N", ")", ";",
                                                   "END_STEP", "", "", ""}));
    // The "=" is not a delimiter. "#info=" therefore stays one token, while ":=T#5s" is cut after
    // the colon only and gives ":" and "=T#5s".
    Scanned info("#info= COORD\r\n[ 48 , 12 ]\n x:=T#5s;");
    EXPECT_EQ(info.Texts(), (std::vector<std::string>{"#info=", "COORD", "[", "48", ",", "12", "]",
                                                      "x", ":", "=T#5s", ";", "", "", ""}));
    EXPECT_EQ(info.scan.At(1).GetLine(), 1);
    // The CR LF before "[" counts as a single line end. Lines and columns start at 1, so the x
    // after one blank is in column 2.
    EXPECT_EQ(info.scan.At(2).GetLine(), 2);
    EXPECT_EQ(info.scan.At(7).GetLine(), 3);
    EXPECT_EQ(info.scan.At(7).GetColumn(), 2);
}

struct Expectation {
    const char* body;  // between "PROGRAM P" and "END_PROGRAM"
    int32_t result;
    const char* rule;  // the rule of the first syntax message, or null for none
    // Null while a rule is given stands for the message about an info block that is not closed,
    // which has no token either.
    const char* error;
    const char* token;
};

// Messages add up in the caller's sink over several calls. The scan and the project are gone on
// return, so only the sink can be looked at afterwards.
int32_t Parse(const std::string& text, DSI_CCollectingSink& sink) {
    Scanned s(text);
    DSI_CProject project;
    project.PutSink(&sink);
    project.PutScan(&s.scan);
    return project.Parse();
}

TEST(GrammarTest, AcceptsAndRefusesBodies) {
    // Some neighbouring cases differ in one point only. END_PROGRAM is taken as a step name but
    // END_STEP is not. FROM and TO may both be left empty, yet a list in brackets with a single
    // name is refused without a message, and one with a comma but no second name gets one.
    // Keywords and qualifiers may be in lower case.
    const Expectation cases[] = {
        {"x := 1;", 1, nullptr, nullptr, nullptr},
        {"", 1, nullptr, nullptr, nullptr},
        {"STEP END_PROGRAM : END_STEP", 1, nullptr, nullptr, nullptr},
        {"STEP END_STEP : END_STEP", 0, "DSI_CStepName", "step name is expected", "END_STEP"},
        {"TRANSITION FROM S1 TO S2 : END_TRANSITION", 0, nullptr, nullptr, nullptr},
        {"TRANSITION T1 FROM TO : END_TRANSITION", 1, nullptr, nullptr, nullptr},
        {"TRANSITION T1 FROM ( S1 ) TO S2 : END_TRANSITION", 0, nullptr, nullptr, nullptr},
        {"TRANSITION T1 FROM ( S1 , ) TO S2 : END_TRANSITION", 0, "DSI_CStepName",
         "step name is expected after ','", ")"},
        {"TRANSITION T1 FROM ( S1 , S2 , S3 ) TO S4 : x > 1 END_TRANSITION", 1, nullptr, nullptr,
         nullptr},
        {"step s1 : a(n); b(D, T#5s); c(sl, delay); END_STEP", 1, nullptr, nullptr, nullptr},
        {"STEP S1 : A(X); END_STEP", 0, "DSI_CActionQualifier",
         "action qualifier is expected after '('", "X"},
        {"STEP S1 : A(N, 12); END_STEP", 0, "DSI_CVariableName", "variable name is expected", "12"},
        {"STEP S1 : A(D, 12); END_STEP", 0, "DSI_CVariableName",
         "timer expression or variable name is expected", "12"},
        {"INITIAL_STEP __GS1 : #info= COORD [ 48 , 12 ] #end_info END_STEP", 1, nullptr, nullptr,
         nullptr},
        {"ACTION A : #info= ST x := 1; #info= NESTED #end_info #end_info #info= ID_MAX #end_info "
         "END_ACTION",
         1, nullptr, nullptr, nullptr},
        {"#info= ST\nx := 1;\n", 0, "DSI_CQzCode", nullptr, nullptr},
    };
    for (const Expectation& c : cases) {
        SCOPED_TRACE(c.body);
        DSI_CCollectingSink sink;
        EXPECT_EQ(Parse(std::string("PROGRAM P\n") + c.body + "\nEND_PROGRAM\n", sink), c.result);
        // Covers accepted texts as well as those refused in silence; in both cases the sink must
        // stay empty.
        if (!c.rule) {
            EXPECT_TRUE(sink.messages.empty());
            continue;
        }
        ASSERT_FALSE(sink.messages.empty());
        const DSI_CMessage& first = sink.messages.front();
        EXPECT_EQ(first.item, c.rule);
        if (c.error) {
            EXPECT_EQ(first.number, dsi_msg::SYNTAX_ERROR);
            EXPECT_EQ(first.args, (std::vector<std::string>{c.rule, c.error, c.token}));
        } else {
            EXPECT_EQ(first.number, dsi_msg::INFO_NOT_CLOSED);
            EXPECT_EQ(first.text, "'#endif' is expected");
        }
    }
}

TEST(GrammarTest, SyntaxMessageNamesRuleErrorAndTokenWithItsPosition) {
    DSI_CCollectingSink sink;
    EXPECT_EQ(Parse("PROGRAM P\nSTEP S1 :\n  A(N, 12); END_STEP\nEND_PROGRAM\n", sink), 0);
    ASSERT_FALSE(sink.messages.empty());
    const DSI_CMessage& m = sink.messages.front();
    EXPECT_EQ(m.text, "name : DSI_CVariableName, error : variable name is expected token: 12");
    EXPECT_EQ(m.line, 3);
    // In "  A(N, 12)" the two blanks, "A", "(", "N", "," and a blank fill columns 1 to 7, so the
    // 12 starts in column 8.
    EXPECT_EQ(m.column, 8);
}

TEST(GrammarTest, UnclosedInfoBlockIsReportedWhereItOpens) {
    DSI_CCollectingSink sink;
    EXPECT_EQ(Parse("PROGRAM P\n#info= FBD\n#info= LAYOUT\n#end_info\nEND_PROGRAM\n", sink), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].line, 2);
    EXPECT_EQ(sink.messages[0].column, 1);
}

TEST(GrammarTest, FunctionAndFunctionBlockDeclarations) {
    DSI_CCollectingSink sink;
    EXPECT_EQ(Parse("function f\nx := 1;\nEND_FUNCTION\n", sink), 1);
    EXPECT_EQ(Parse("FUNCTION_BLOCK fb\nEND_FUNCTION_BLOCK", sink), 1);
    // Each kind needs its own closing word. This mismatch and the unknown TYPE below are refused
    // without a message, as the empty sink at the end shows.
    EXPECT_EQ(Parse("FUNCTION_BLOCK fb\nEND_FUNCTION", sink), 0);
    EXPECT_EQ(Parse("TYPE t\nEND_TYPE", sink), 0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(GrammarTest, TerminalNeverReports) {
    Scanned s("Y");
    DSI_CCollectingSink sink;
    DSI_CTerminal terminal("X");
    // The error text is set on purpose: a terminal stays silent even with one, while the rules in
    // the next test report as soon as they have it.
    terminal.PutError("X is expected");
    terminal.PutSink(&sink);
    terminal.PutScan(&s.scan);
    EXPECT_EQ(terminal.Parse(), 0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(GrammarTest, RulesReportOnlyWithAnErrorText) {
    Scanned s("12");
    DSI_CCollectingSink sink;
    DSI_CVariableName silent;
    silent.PutSink(&sink);
    silent.PutScan(&s.scan);
    EXPECT_EQ(silent.Parse(), 0);
    EXPECT_TRUE(sink.messages.empty());
    DSI_CVariableName loud;
    loud.PutError("variable name is expected");
    loud.PutSink(&sink);
    loud.PutScan(&s.scan);
    EXPECT_EQ(loud.Parse(), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text,
              "name : DSI_CVariableName, error : variable name is expected token: 12");
}

TEST(GrammarTest, IdentifierRule) {
    // Keywords are matched here in upper case only, so "from" can be a name and FROM cannot. Two
    // underscores are allowed at the start of a name but not inside it.
    const struct {
        const char* token;
        int32_t result;
    } cases[] = {{"S1", 1},          {"__GS1", 1}, {"_x", 1}, {"END_STEP", 0}, {"FROM", 0},
                 {"END_PROGRAM", 1}, {"from", 1},  {"1a", 0}, {"a__b", 0},     {"T#5s", 0}};
    for (const auto& c : cases) {
        Scanned s(c.token);
        DSI_CIdentifier identifier;
        identifier.PutScan(&s.scan);
        EXPECT_EQ(identifier.Parse(), c.result) << c.token;
    }
}

}  // namespace
