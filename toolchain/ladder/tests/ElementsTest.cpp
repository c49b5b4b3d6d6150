// Contacts, coils, branches and boxes: the ST written for them, by hand from
// the translation rules, and compiled by the ST compiler.
#include "toolchain/ladder/tests/LadderFixture.h"

namespace elements_test {
using namespace ladder_test;

struct LadderElements : LadderFixture {
    // The generated lines of one rung of elements: after the rung's comment
    // and label lines, up to the end of the program.
    std::vector<std::string> Rung(const std::string& elements) {
        text = Ld("BOF (*r*) SOR [0,0] (**) (**) " + elements + " EOR [9,0] EOF");
        std::vector<std::string> lines = Lines(text);
        std::vector<std::string> rung;
        for (size_t i = 7; i < lines.size() && lines[i] != ""; ++i) rung.push_back(lines[i]);
        return rung;
    }
    std::string text;
};

// A fixture of its own for each case of a table, so that every case numbers
// its temporaries from 1.
struct Fresh : LadderElements {
    void TestBody() override {}
};

TEST_F(LadderElements, ContactsAndCoilsInSeriesAndParallel) {
    struct Case {
        const char* elements;
        std::vector<std::string> st;
    };
    const Case cases[] = {
        {"XIC [1,0] (*x*) (**) XIO [2,0] (*Y*) (**) OTE [3,0] (*M*) (**)", {"M := X AND NOT(Y) ;"}},
        {"OTE [1,0] (*M*) (**)", {"M := TRUE ;"}},
        {"XIC [1,0] (*X*) (**) OTO [2,0] (*M*) (**)", {"M := NOT(X) ;"}},
        {"XIC [1,0] (*TRUE*) (**) OTE [2,0] (*M*) (**)", {"M := TRUE ;"}},
        {"XIC [1,0] (*X*) (**) OTS [2,0] (*M*) (**)",
         {"__EDTB1 := X ;", "IF __EDTB1 THEN", "(*Set coil*)", "M := TRUE ;", "END_IF ;"}},
        {"OTR [2,0] (*M*) (**)",
         {"__EDTB1 := TRUE ;", "IF __EDTB1 THEN", "(*Reset coil*)", "M := FALSE ;", "END_IF ;"}},
        {"BST XIC [1,0] (*X*) (**) NXB XIC [1,1] (*Y*) (**) BND OTE [2,0] (*M*) (**)",
         {"__EDTB1 := X ;", "__EDTB2 := Y ;", "M := (__EDTB1 OR __EDTB2) ;"}},
        {"XIC [1,0] (*X*) (**) XIC [2,0] (*Y*) (**) BST OTE [3,0] (*M*) (**) NXB XIO [3,1] (*X*) (**) BND",
         {"__EDTB1 := X AND Y ;", "M := __EDTB1 ;", "__EDTB2 := __EDTB1 AND NOT(X) ;"}},
        {"XIL [1,0] (*whatever*) (**) OTE [2,0] (*M*) (**)", {"M := TRUE ;"}},
        {"XIC [1,0] (* false *) (**) OTE [2,0] (* m *) (**)", {"M := FALSE ;"}},
    };
    for (const Case& c : cases) {
        Fresh f;
        EXPECT_EQ(f.Rung(c.elements), c.st) << c.elements;
        EXPECT_EQ(f.sum, 0) << c.elements;
        EXPECT_EQ(f.St(f.text), 0) << f.text;
    }
}

// Every edge contact takes its edge where it stands and keeps a memory of
// its own, named after its variable and place, which takes the value read
// there at once: two contacts on one variable, or one read before a later
// rung writes the variable, each see its change.
TEST_F(LadderElements, EdgeContactsKeepAMemoryEachTakenWhereTheyStand) {
    const std::string elements = "XIP [1,0] (*X*) (**) XIP [2,0] (*x*) (**) XIF [3,0] (*Y*) (**) OTE [4,0] (*M*) (**)";
    const std::vector<std::string> rung = Rung(elements);
    EXPECT_EQ(rung, std::vector<std::string>({"; (*Pulse detection on : X with __MEMOX_1_0 *)",
                                              "__EDTB1 := (X AND NOT(__MEMOX_1_0)) ;",
                                              "__MEMOX_1_0 := X ; (*Pulse detection on : X with __MEMOX_1_0 *)",
                                              "; (*Pulse detection on : X with __MEMOX_2_0 *)",
                                              "__EDTB2 := (X AND NOT(__MEMOX_2_0)) ;",
                                              "__MEMOX_2_0 := X ; (*Pulse detection on : X with __MEMOX_2_0 *)",
                                              "; (*Fall detection on  : Y with __MEMOY_3_0 *)",
                                              "__EDTB3 := (__MEMOY_3_0 AND NOT(Y)) ;",
                                              "__MEMOY_3_0 := Y ; (*Fall detection on  : Y with __MEMOY_3_0 *)",
                                              "M := __EDTB1 AND __EDTB2 AND __EDTB3 ;"}));
    EXPECT_EQ(text.find("__MEMO", text.find("__GL __LG0000 ;")), text.find("(* __MEMOX_1_0 *)") + 3)
        << "no memory is updated at the end of the program\n" << text;
    for (const char* memory : {"(* __MEMOX_1_0 *)\n", "(* __MEMOX_2_0 *)\n", "(* __MEMOY_3_0 *)\n"})
        EXPECT_NE(text.find(memory), std::string::npos) << "declared locals are listed: " << memory;
    EXPECT_EQ(St(text), 0) << text;
    // Built again, the contacts find the memories they had and declare
    // nothing; in a diagram of a chart the memories carry its name.
    for (int build = 0; build < 2; ++build) {
        const std::vector<std::string> again = Rung(elements);
        ASSERT_EQ(again.size(), rung.size());
        for (size_t i : {0, 2, 3, 5, 6, 8}) EXPECT_EQ(again[i], rung[i]);
        EXPECT_EQ(text.find("(* __MEMO"), std::string::npos) << text;
    }
    text = Ld("Diagram = (* S1 *) BOF (*r*) SOR [0,2] (**) (**) XIP [1,0] (*X*) (**) OTE [2,0] (*M*) (**) EOR [9,0] EOF");
    EXPECT_NE(text.find("(X AND NOT(__MEMOX_1_2_S1))"), std::string::npos) << text;
}

// A pulse coil keeps a memory of its own, which takes the rung's value right
// after the coil used it (not the rung written again at the end, when later
// rungs may have changed it).
TEST_F(LadderElements, PulseCoilsKeepAMemoryEachAndWarn) {
    Rung("XIC [1,0] (*X*) (**) OTP [2,0] (*M*) (**) BST OTF [3,0] (*M*) (**) NXB OTF [3,1] (*M*) (**) BND");
    EXPECT_EQ(pulse, 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>({202, 202, 202}));
    // Two coils on one variable, even at one column, keep two memories.
    EXPECT_EQ(ldErrors, 0);
    EXPECT_NE(text.find("__EDTB1 := X ;\nM := (__EDTB1) AND NOT(__MEMOM_2_0) ; "
                        "(* Pulse output on : M with __MEMOM_2_0 *)\n__MEMOM_2_0 := __EDTB1 ;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("M := NOT(__EDTB2) AND __MEMOM_3_0 ; (* Fall output on  : M with __MEMOM_3_0 *)\n"
                        "__MEMOM_3_0 := __EDTB2 ;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("AND __MEMOM_3_1 ;"), std::string::npos) << text;
    EXPECT_EQ(text.find("__MEMO", text.find("__GL __LG0000 ;")), text.find("(* __MEMOM_2_0 *)") + 3)
        << "no memory is updated at the end of the program\n" << text;
    EXPECT_EQ(St(text), 0) << text;
}

TEST_F(LadderElements, WrongVariablesAreReported) {
    Var("RO", gclb::T_BOOL)->SetPrimitive(gclb::ACC_R);
    Var("WO", gclb::T_BOOL)->SetPrimitive(gclb::ACC_W);
    Array("ARR", {{1, 10}});
    struct Case {
        const char* elements;
        int32_t number;
    };
    // An unknown name keeps the look-up's own message; a literal, a name
    // that is no variable and a variable of the wrong access are 51 on a
    // contact and 52 on a coil.
    const Case cases[] = {
        {"XIC [1,0] (*NOPE*) (**) OTE [2,0] (*M*) (**)", 60},
        {"XIC [1,0] (*1*) (**) OTE [2,0] (*M*) (**)", 51},
        {"XIC [1,0] (*0*) (**) OTE [2,0] (*M*) (**)", 51},
        {"XIC [1,0] (*ARR*) (**) OTE [2,0] (*M*) (**)", 51},
        {"XIC [1,0] (*WO*) (**) OTE [2,0] (*M*) (**)", 51},
        {"XIC [1,0] (*X*) (**) OTE [2,0] (*RO*) (**)", 52},
        {"XIC [1,0] (*X*) (**) OTE [2,0] (*ARR*) (**)", 52},
        {"XIC [1,0] (*X*) (**) OTE [2,0] (*TRUE*) (**)", 52},
        {"XIC [1,0] (*X*) (**) OTE [2,0] (**) (**)", 52},
        {"XIC [1,0] (*X*) OTE [2,0] (*M*) (**)", 43},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        Rung(c.elements);
        ASSERT_FALSE(sink.lines.empty()) << c.elements;
        EXPECT_EQ(sink.lines.front().number, c.number) << c.elements;
        EXPECT_EQ(text, "") << c.elements;
    }
}

TEST_F(LadderElements, AliasesAndTheDefaultCoil) {
    DDI_DefinedWordMap defined;
    defined["START"] = DDI_CDefinedWord{"START", "X"};
    words = &defined;
    // The default coil takes its value at the end of the program.
    text = Ld("DefaultCoil = (*M*) BOF (*r*) SOR [0,0] (**) (**) XIC [1,0] (*start*) (**) OTE [2,0] (**) (**) "
              "EOR [3,0] EOF");
    EXPECT_EQ(sum, 0);
    EXPECT_NE(text.find("(*Label :*)(**)\n__EDTB1 := X ;\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("__GL __LG0000 ;\n\n\nM := __EDTB1 ;\n"), std::string::npos) << text;
    EXPECT_EQ(St(text), 0) << text;
}

TEST_F(LadderElements, ReturnAndConditionalJump) {
    EXPECT_EQ(Rung("XIC [1,0] (*X*) (**) RET [2,0]"),
              std::vector<std::string>({"__EDTB1 := X ;", "IF __EDTB1 THEN", "(*RETURN*)", "__GJ __LG0000 ;", "END_IF ;"}));
    EXPECT_EQ(St(text), 0) << text;
}

TEST_F(LadderElements, BoxesOfBlocksFunctionsAndOperators) {
    struct Case {
        const char* elements;
        std::vector<std::string> st;
    };
    const Case cases[] = {
        // The block's first input is BOOL: the rung feeds it, no IF frame.
        {"XIC [1,0] (*X*) (**) FB [2,0] (*TMR*) (*T1*) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) ) "
         "OTE [3,0] (*M*) (**)",
         {"(* FB call: TMR *)", "T1(X, T) ;", "M := T1.Q ;"}},
        {"FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) ) OTE [3,0] (*Y*) (**)",
         {"(* FB call: TMR *)", "__LCFBTMR0001(TRUE, T) ;", "Y := __LCFBTMR0001.Q ;"}},
        // A function without BOOL input: EN frame; eno first, then its result.
        {"XIC [1,0] (*X*) (**) FB [2,0] (*F1*) (**) ( (*en*) (**) (**) , (*IN1*) (*a*) (**) , (*IN2*) (*7*) (**) ; "
         "(*eno*) (**) (**) , (*OUT*) (*C*) (**) )",
         {"__EDTB1 := X ;", "IF __EDTB1 THEN", "C := F1(A, 7) ;", "END_IF ;"}},
        {"XIC [1,0] (*X*) (**) FB [2,0] (* + *) (**) ( (*en*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*B*) (**) ; "
         "(*eno*) (**) (**) , (*OUT*) (*C*) (**) )",
         {"__EDTB1 := X ;", "IF __EDTB1 THEN", "C := (A + B) ;", "END_IF ;"}},
        // A comparison continues the rung with its result.
        {"FB [2,0] (*<*) (**) ( (*en*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*B*) (**) ; (*OUT*) (**) (**) ) "
         "OTE [3,0] (*M*) (**)",
         {"__EDTB1 := TRUE ;", "IF __EDTB1 THEN", "(* Operator output on : < with __EDTB2 *)",
          "__EDTB2 := (A < B) ;", "ELSE", "__EDTB2 := FALSE ;", "END_IF ;", "M := __EDTB2 ;"}},
        {"XIC [1,0] (*X*) (**) FB [2,0] (*NOT*) (**) ( (*IN*) (**) (**) ; (*OUT*) (**) (**) ) OTE [3,0] (*M*) (**)",
         {"(* Operator output on : NOT with __EDTB1 *)", "__EDTB1 := (NOT(X)) ;", "M := __EDTB1 ;"}},
    };
    for (const Case& c : cases) {
        Fresh f;
        f.Block();
        EXPECT_EQ(f.Rung(c.elements), c.st) << c.elements;
        EXPECT_EQ(f.ldErrors, 0) << c.elements;
        EXPECT_EQ(f.St(f.text), 0) << f.text;
    }
}

TEST_F(LadderElements, BoxErrors) {
    Block();
    struct Case {
        const char* elements;
        int32_t number;
    };
    const Case cases[] = {
        {"FB [2,0] (*ADD*) (**) ( (*en*) (**) (**) ; (*eno*) (**) (**) )", 4},
        {"FB [2,0] (*TMR*) (*NOPE*) ( (*IN*) (**) (**) ; (*Q*) (**) (**) )", 5},
        {"FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) ; (*Q*) (**) (**) )", 26},
        {"FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) , (*XX*) (*T*) (**) ; (*Q*) (**) (**) )", 26},
        {"FB [2,0] (*TMR*) (**) ( (*IN*) (*X*) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )", 3},
        {"FB [2,0] (*TMR*) (**) ( (*IN*) (**) (**) , (*PT*) (**) (**) ; (*Q*) (**) (**) )", 24},
        // A function given fewer inputs than it declares.
        {"FB [2,0] (*F1*) (**) ( (*en*) (**) (**) , (*IN1*) (*A*) (**) ; (*eno*) (**) (**) , (*OUT*) (*C*) (**) )",
         25},
    };
    for (const Case& c : cases) {
        sink.lines.clear();
        Rung(c.elements);
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines)
            if (l.number != 191) numbers.push_back(l.number);
        ASSERT_FALSE(numbers.empty()) << c.elements;
        EXPECT_EQ(numbers.front(), c.number) << c.elements;
        EXPECT_EQ(text, "") << c.elements;
    }
}

}  // namespace elements_test
