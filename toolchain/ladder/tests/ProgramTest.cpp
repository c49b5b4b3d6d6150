// The LD program: the frame of the generated text, labels and jumps, the
// errors of the text's frame.
#include "toolchain/ladder/tests/LadderFixture.h"

#include "platform/testsupport/LinearGrowth.h"

#include <cstdio>

namespace program_test {
using namespace ladder_test;

using LadderProgram = LadderFixture;

// A diagram with no rungs still gets the label numbered 0000 behind the end banner. The whole text
// is compared, so the blank lines between the parts count too, and St must take it without an
// error.
TEST_F(LadderProgram, TextWithoutRungsGivesBannerEndLabelAndSymbols) {
    const std::string st = Ld("BOF EOF");
    const std::string expected = std::string(kBanner) + "\n" + kEndBanner + "\n" +
                                 "__GL __LG0000 ;\n"
                                 "\n"
                                 "\n"
                                 "\n" +
                                 kSymbolsBanner + "\n\n";
    EXPECT_EQ(st, expected);
    EXPECT_EQ(sum, 0);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(St(st), 0);
}

// L1 and l1 differ only in case and still clash, so label names are compared without regard to
// case. The one report quotes the second spelling, and a single error is enough to leave the text
// empty.
TEST_F(LadderProgram, LabelWrittenTwiceIsErrorAndGivesNoText) {
    const std::string st = Ld("BOF\n"
                              "(*one*) SOR [0,0] (*L1*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\n"
                              "(*two*) SOR [0,1] (*l1*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\n"
                              "EOF\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>({37}));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].text.find(":l1:"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(ldErrors, 1);
    EXPECT_EQ(st, "");
}

// Labels are numbered from 1 in the order they are written, and 0000 is kept for the end label.
// The first rung has no label and takes no number, so A is 0001, B is 0002 and C is 0003. Both
// jumps stand before their labels, so the numbers must be known before the first rung is written.
// The diagram name loses its surrounding blanks and is appended to each label.
TEST_F(LadderProgram, JumpIsRewrittenWithTheNumberOfItsLabelAndTheDiagramName) {
    const std::string st = Ld("Diagram = (* MAIN *)\n"
                              "BOF\n"
                              "(*jumps*) SOR [0,0] (**) (**) JMP [1,0] (*A*) (**) JMP [2,0] (*C*) (**) EOR [3,0]\n"
                              "(*a*) SOR [0,1] (*A*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\n"
                              "(*b*) SOR [0,2] (*B*) (**) XIC [1,0] (*Y*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\n"
                              "(*c*) SOR [0,3] (*C*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\n"
                              "EOF\n");
    EXPECT_EQ(sum, 0);
    const std::vector<std::string> lines = Lines(st);
    // These are the eight lines with indexes 3 to 10. No contact stands before the jumps, so they
    // come out bare, without the IF that a jump behind a contact gets.
    const std::vector<std::string> firstRung(lines.begin() + 3, lines.begin() + 11);
    EXPECT_EQ(firstRung, std::vector<std::string>({"", kRungBanner, "(*jumps*)", "(*Label :*)(**)", "(*GOTO A*)",
                                                   "__GJ __LG0001_MAIN ;", "(*GOTO C*)", "__GJ __LG0003_MAIN ;"}));
    // The label line comes before the assignment, so a jump to C also runs the code of that rung.
    EXPECT_NE(st.find("(*Label :*)(*C*)\n__GL __LG0003_MAIN ;\nM := X ;\n"), std::string::npos) << st;
    EXPECT_NE(st.find("\n__GL __LG0000_MAIN ;\n"), std::string::npos);
    EXPECT_EQ(St(st), 0);
}

TEST_F(LadderProgram, JumpToAnUndefinedLabelIsReportedOnce) {
    // The label keeps the blanks a jump writes; the rung label is trimmed.
    const std::string st = Ld("BOF\n"
                              "(*r*) SOR [0,0] (* A *) (**) JMP [4,0] (* A *) (**) JMP [5,0] (*Q*) (**) EOR [3,0]\n"
                              "EOF\n");
    // The jump to Q has no label either, yet the list holds a single number: the first undefined
    // jump is reported and the second adds nothing.
    EXPECT_EQ(Numbers(), std::vector<int32_t>({2}));
    EXPECT_NE(sink.lines[0].text.find(": A :"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(sink.lines[0].line, 0);
    EXPECT_EQ(st, "");
}

// The length counts the comment marks: 255 characters plus the four of the marks make 259 and
// pass, while 256 make 260 and are refused.
TEST_F(LadderProgram, RungCommentOf260CharactersIsRefused) {
    const std::string fits = "(*" + std::string(255, 'c') + "*)";
    const std::string tooLong = "(*" + std::string(256, 'c') + "*)";
    Ld("BOF " + fits + " SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0] EOF");
    EXPECT_EQ(sum, 0);
    Ld("BOF " + tooLong + " SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0] EOF");
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_NE(sink.lines[0].text.find("Internal error: invalid format of comment"), std::string::npos)
        << sink.lines[0].text;
}

// With the build folder apart from the sources the lines are plain lines of
// the compilers' form: the output window shows what follows the first "::"
// after the line's kind and empty source field.
TEST_F(LadderProgram, ABuildFolderApartFromTheSourcesMakesItsLinesPlain) {
    const struct {
        const char* what;
        std::string text;
        const char* shown;
    } cases[] = {
        {"jump without its label",
         "BOF (*r*) SOR [0,0] (* A *) (**) JMP [4,0] (* A *) (**) JMP [5,0] (*Q*) (**) EOR [3,0] EOF",
         " A  The jump names a label that no rung defines"},
        {"plain text", "BOF (*" + std::string(256, 'c') + "*) SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) OTE [2,0] "
                       "(*M*) (**) EOR [3,0] EOF",
         "Internal error: invalid format of comment"},
    };
    // The flag has to be in the request before Init is run with it, and it then holds for both
    // cases.
    request.m_lFoldersDiffer = 1;
    ctx.Init(&request);
    for (const auto& c : cases) {
        sink.lines.clear();
        Ld(c.text);
        ASSERT_FALSE(sink.lines.empty()) << c.what;
        const Tov_OutputLine& line = sink.lines[0];
        EXPECT_EQ(line.kind, TOV_LINE_TEXT) << c.what;
        // The first three characters are cut off so that the search for "::" begins behind them
        // and cannot stop at a separator in that part.
        const std::string rest = line.text.size() > 3 ? line.text.substr(3) : std::string();
        const size_t scope = rest.find("::");
        EXPECT_NE(scope, std::string::npos) << c.what << ": " << line.text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: the shown text must begin right after the "::" but may go on after the expected
        // words.
        EXPECT_EQ(rest.substr(scope + 2).rfind(c.shown, 0), 0u) << c.what << ": " << line.text;
    }
}

TEST_F(LadderProgram, FrameErrorsCarryTheirNumbers) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // Each text breaks the frame in one place: a word before BOF, no EOF, no SOR, no EOR, no comma
    // between the coordinates, no equals sign after Diagram, and no name after the equals sign.
    // Without its equals sign, Diagram gives the same number as an unknown word.
    const Case cases[] = {
        {"XYZ BOF EOF", 48},
        {"BOF", 49},
        {"BOF (*r*) [0,0] (**) (**) XIC [1,0] (*X*) (**) EOR [2,0] EOF", 33},
        {"BOF (*r*) SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) [2,0] EOF", 36},
        {"BOF (*r*) SOR [0 0] (**) (**) XIC [1,0] (*X*) (**) EOR [2,0] EOF", 31},
        {"Diagram (*M*) BOF EOF", 48},
        {"Diagram = BOF EOF", 3},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        EXPECT_EQ(Ld(c.text), "") << c.text;
        ASSERT_FALSE(sink.lines.empty()) << c.text;
        // Only the first line is compared, so further errors that follow from the same break do
        // not matter here.
        EXPECT_EQ(sink.lines.front().number, c.number) << c.text;
    }
}

// A jump to the label of its own rung already counts as a jump back. It only warns, so the text is
// still produced. The contact is stored in a temporary first, and the jump stands inside an IF on
// it. Top and TOP are the same label.
TEST_F(LadderProgram, JumpBackToAnEarlierLabelWarns) {
    const std::string st = Ld("BOF\n"
                              "(*r*) SOR [0,0] (*Top*) (**) XIC [1,0] (*X*) (**) JMP [2,0] (*TOP*) (**) EOR [3,0]\n"
                              "EOF\n");
    EXPECT_EQ(Numbers(), std::vector<int32_t>({47}));
    EXPECT_EQ(ldErrors, 0);
    EXPECT_NE(st.find("__GL __LG0001 ;\n__EDTB1 := X ;\nIF __EDTB1 THEN\n(*GOTO TOP*)\n__GJ __LG0001 ;\nEND_IF ;\n"),
              std::string::npos)
        << st;
    EXPECT_EQ(St(st), 0) << st;
}

TEST_F(LadderProgram, StepPragmasGiveEachRungItsCoordinates) {
    DSI_CPouTextCompiler compiler(ctx);
    compiler.SetSteppingValue(1);
    compiler.Compile("BOF (*r*) SOR [3,7] (**) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0] EOF", 0, "",
                     nullptr, nullptr);
    EXPECT_NE(compiler.GetOutput().find("(*r*)\n__STEPPRAGMA\n3,7\n__ENDSTEPPRAGMA\n(*Label :*)"), std::string::npos)
        << compiler.GetOutput();
}

TEST_F(LadderProgram, TwoCompilesLeaveNothingBehind) {
    const std::string text = "BOF (*r*) SOR [0,0] (*L*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0] EOF";
    const std::string first = Ld(text);
    const std::string second = Ld(text);
    EXPECT_EQ(sum, 0) << "the label of the first compile is no duplicate in the second";
    // Equal texts also show that the numbering starts afresh: a counter that ran on would give L
    // another number the second time.
    EXPECT_EQ(first, second);
}

// A diagram of `rungs` rungs, each labelled and jumping to the next one's
// label.
std::string LabelledRungs(int rungs) {
    std::string text = "BOF\n";
    for (int i = 0; i < rungs; ++i) {
        const std::string y = std::to_string(i);
        text += "(*r*) SOR [0," + y + "] (*L" + y + "*) (**) XIC [1,0] (*X*) (**) JMP [2,0] (*L" +
                std::to_string(i + 1) + "*) (**) EOR [3,0]\n";
    }
    // One more rung closes the diagram and defines the label that the last jump names. With rungs
    // = 2 the labels are L0, L1 and L2, and only the first two rungs jump, always forward.
    return text + "(*r*) SOR [0," + std::to_string(rungs) + "] (*L" + std::to_string(rungs) +
           "*) (**) XIC [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [3,0]\nEOF\n";
}

// Labels and jumps are found by their names in a time that does not grow
// with the diagram: four times the rungs take about four times as long.
TEST_F(LadderProgram, LabelsAndJumpsGrowLinearlyWithTheDiagram) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int rungs) {
            const std::string text = LabelledRungs(rungs);
            std::string st;
            // Only the compile is timed; building the text stays outside the measurement.
            const double seconds = plat::testsupport::SecondsOf([&] { st = Ld(text); });
            EXPECT_EQ(sum, 0) << rungs;
            // The last rung's jump names the label of the rung after it.
            char last[32];
            // Label numbers are written in hexadecimal with at least four digits. L0 has number 1,
            // so for 1500 rungs the last label, L1500, has number 1501 and is written __LG05DD.
            std::snprintf(last, sizeof last, "__GJ __LG%04X ;", rungs + 1);
            EXPECT_NE(st.find(last), std::string::npos) << rungs;
            return seconds;
        },
        1500);
}

}  // namespace program_test
