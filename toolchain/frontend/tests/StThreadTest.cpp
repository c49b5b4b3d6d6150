// ST compiles on two threads at once: each compile has its own lexer,
// statement list and temporaries, so both give what they give one after
// the other.
#include "toolchain/compiler/Gcst_Compile.h"
#include "toolchain/frontend/tests/StCompileFixture.h"

#include <algorithm>
#include <thread>

namespace {

// One POU's tables and context, compiled once through the ST compile entry.
struct StUnit : st_test::StCompileFixture {
    void TestBody() override {}

    struct Result {
        Strings ci;
        Strings messages;
        int32_t errors = 0;
        bool operator==(const Result&) const = default;
    };

    Result Compile(const std::string& text) {
        Result r;
        if (!ctx.OpenOutput(path, "w")) return r;
        cls_gcst0cmp st(ctx);
        r.errors = st.Compile(text, nullptr, 0);
        r.ci = ReadOutput();
        r.messages = Messages();
        return r;
    }
};

StUnit::Result CompileOnce(const std::string& text) { return StUnit().Compile(text); }

// Loops with EXIT, temporaries, labels and an unknown word (line 3).
const std::string kLoops =
    "FOR I := 1 TO 10 DO A := A + I * 2; IF A > 5 THEN EXIT; END_IF; END_FOR;\n"
    "WHILE X AND NOT Y DO B := B * 2 - C; END_WHILE;\n"
    "QQ := 1;";
// CASE, REPEAT, literals of several types.
const std::string kSelection =
    "CASE A OF 1: B := 2; 2, 3: B := A - 1; ELSE C := 0; END_CASE;\n"
    "REPEAT N := N + 1; UNTIL N > 3 END_REPEAT;\n"
    "S := 'abc'; R := 1.5; T := T#2s;";

TEST(StThreadTest, TwoCompilesOnTwoThreadsGiveTheirOwnOutput) {
    const StUnit::Result loops = CompileOnce(kLoops);
    const StUnit::Result selection = CompileOnce(kSelection);
    // The faulty text reports its unknown word; the other compiles without
    // error. Both warn of their WHILE or REPEAT loop.
    ASSERT_FALSE(loops.ci.empty());
    ASSERT_FALSE(selection.ci.empty());
    EXPECT_GT(loops.errors, 0);
    EXPECT_NE(std::find(loops.messages.begin(), loops.messages.end(), "84@2"), loops.messages.end());
    EXPECT_NE(std::find(loops.messages.begin(), loops.messages.end(), "60@3"), loops.messages.end());
    EXPECT_EQ(selection.errors, 0);
    EXPECT_EQ(selection.messages, Strings{"84@2"});

    constexpr int kRounds = 40;
    auto run = [](const std::string& text, const StUnit::Result& expected, int& mismatches) {
        for (int k = 0; k < kRounds; ++k)
            if (!(CompileOnce(text) == expected)) ++mismatches;
    };
    int loopMismatches = 0, selectionMismatches = 0;
    std::thread first(run, std::cref(kLoops), std::cref(loops), std::ref(loopMismatches));
    std::thread second(run, std::cref(kSelection), std::cref(selection), std::ref(selectionMismatches));
    first.join();
    second.join();
    EXPECT_EQ(loopMismatches, 0);
    EXPECT_EQ(selectionMismatches, 0);
}

// A compile inside another (a generated text compiled while the outer one
// is open) leaves the outer compile's lexer where it was.
TEST(StThreadTest, ANestedCompileKeepsTheOuterLexer) {
    StUnit outer;
    outer.Lex("A := B; C := 1;");
    gcst0lex_Next();
    const std::string before = gcst0lex_GetText();
    const int32_t token = gcst0lex_GetToken();
    EXPECT_EQ(CompileOnce(kSelection), CompileOnce(kSelection));
    EXPECT_EQ(gcst0lex_GetText(), before);
    EXPECT_EQ(gcst0lex_GetToken(), token);
}

}  // namespace
