// What may be connected to a pin of a box and to a contact or coil: the
// element's type, access and literal range, the operator's type choice, and
// the member names of SFC children.
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_PinTypes.h"
#include "toolchain/ladder/tests/LadderFixture.h"

namespace pins_test {
using namespace ladder_test;
using namespace gclb;

// Each function isolates one pin type, so the type list in a message can name just that type. RO
// and WO are DINT like the pins they are tried on, which leaves their access as the only reason to
// refuse them.
struct LadderPins : LadderFixture {
    LadderPins() {
        Block();
        Function("FS", T_DINT, {{"IN1", T_SINT}});
        Function("FU", T_DINT, {{"IN1", T_USINT}});
        Function("FD", T_DINT, {{"IN1", T_DINT}});
        Function("FBB", T_DINT, {{"IN1", T_DINT}, {"IN2", T_BOOL}});
        Var("RO", T_DINT)->SetPrimitive(ACC_R);
        Var("WO", T_DINT)->SetPrimitive(ACC_W);
    }
    // The contact on X puts a condition in front of the element under test. The result is the
    // whole generated text, not the lines of the rung.
    std::string Rung(const std::string& elements) {
        return Ld("BOF (*r*) SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) " + elements + " EOR [9,0] EOF");
    }
    // A call of the function `name` with one input and its result in `out`.
    static std::string Call(const std::string& name, const std::string& input, const std::string& out = "A") {
        // The en and eno pins stay unconnected. A, the default result, is a DINT like the
        // functions' results, so a case that varies the input gets no message from the output.
        return "FB [2,0] (*" + name + "*) (**) ( (*en*) (**) (**) , (*IN1*) (*" + input + "*) (**) ; (*eno*) (**) (**) , "
               "(*OUT*) (*" + out + "*) (**) )";
    }
    // A "1 gain" box from `input` to `out`.
    static std::string Gain(const std::string& input, const std::string& out) {
        return "FB [2,0] (*1 gain*) (**) ( (*en*) (**) (**) , (*I1*) (*" + input + "*) (**) ; (*eno*) (**) (**) , "
               "(*O*) (*" + out + "*) (**) )";
    }
};

// Built directly in the loop, so googletest calls neither SetUp() nor TearDown() on it and its
// constructors must do all the preparation. The empty TestBody() is needed because the base class
// declares it pure virtual.
struct Fresh : LadderPins {
    void TestBody() override {}
};

TEST_F(LadderPins, ElementsAreCheckedAgainstTheirPin) {
    struct Case {
        std::string elements;
        std::vector<int32_t> numbers;
        const char* types;  // the type list of the message, when there is one
    };
    // The literals sit at the limits of their pins: 16#FF is 255, too much for a SINT (127) but
    // the top of a USINT; -128 is the lowest SINT; -1 is below any USINT. A literal 1 is no BOOL.
    const Case cases[] = {
        {Call("FS", "16#FF"), {lcpr_msg::INPUT_WRONG_TYPE}, "SINT"},
        {Call("FU", "16#FF"), {}, nullptr},
        {Call("FS", "-128"), {}, nullptr},
        {Call("FU", "-1"), {lcpr_msg::INPUT_WRONG_TYPE}, "USINT"},
        {"FB [2,0] (*FBB*) (**) ( (*en*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*1*) (**) ; (*eno*) (**) (**) , "
         "(*OUT*) (*A*) (**) )",
         {lcpr_msg::INPUT_WRONG_TYPE}, "BOOL"},
        {Call("FD", "WO"), {lcpr_msg::INPUT_WRITE_ONLY}, nullptr},
        {Call("FD", "A", "RO"), {lcpr_msg::OUTPUT_READ_ONLY}, nullptr},
        {Call("FD", "X"), {lcpr_msg::INPUT_WRONG_TYPE}, "DINT"},
        {Call("FD", "A", "X"), {lcpr_msg::OUTPUT_WRONG_TYPE}, "DINT"},
        {Call("FD", "NOPE"), {60}, nullptr},
        {"FB [2,0] (*TMR*) (*T1*) ( (*IN*) (**) (**) , (*PT*) (*A*) (**) ; (*Q*) (**) (**) )",
         {lcpr_msg::BLOCK_OUTSIDE_BLOCK, lcpr_msg::INPUT_WRONG_TYPE}, "TIME"},
        {"FB [2,0] (*TMR*) (*T1*) ( (*IN*) (*X1*) (**) , (*PT*) (*T*) (**) ; (*Q*) (**) (**) )",
         {lcpr_msg::BLOCK_OUTSIDE_BLOCK, lcpr_msg::PRAGMA}, nullptr},
        // The operator takes the type of its literal: INT for 300, which a REAL cannot take.
        {Gain("300", "R"), {lcpr_msg::OUTPUT_WRONG_TYPE}, "INT"},
        {Gain("-5", "R"), {lcpr_msg::OUTPUT_WRONG_TYPE}, "SINT"},
        {Gain("70000", "R"), {lcpr_msg::OUTPUT_WRONG_TYPE}, "DINT"},
        {Gain("300", "N"), {}, nullptr},
        {Gain("300", "A"), {}, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture gives each case an empty sink and symbol tables without the temporaries of
        // the case before.
        Fresh f;
        f.Rung(c.elements);
        std::vector<int32_t> numbers = f.Numbers();
        if (!numbers.empty() && c.numbers.size() < numbers.size()) numbers.resize(c.numbers.size());
        EXPECT_EQ(numbers, c.numbers) << c.elements << "\n" << (f.sink.lines.empty() ? "" : f.sink.lines[0].text);
        if (c.types && !f.sink.lines.empty()) {
            // Looked up in the last message, because the timer cases post BLOCK_OUTSIDE_BLOCK
            // ahead of the one that names the type.
            EXPECT_NE(f.sink.lines.back().text.find(c.types), std::string::npos) << f.sink.lines.back().text;
        }
    }
}

// Variable names are put in capitals on their way to the ST, but literals are copied as written.
// Compiling the result shows that the ST compiler takes 16#7f and true in small letters.
TEST_F(LadderPins, AcceptedLiteralsKeepTheirCase) {
    const std::string st = Rung("FB [2,0] (*FBB*) (**) ( (*en*) (**) (**) , (*IN1*) (*16#7f*) (**) , (*IN2*) (*true*) (**) ; "
                                "(*eno*) (**) (**) , (*OUT*) (*A*) (**) )");
    EXPECT_EQ(sum, 0) << (sink.lines.empty() ? "" : sink.lines[0].text);
    EXPECT_NE(st.find("A := FBB(16#7f, true) ;"), std::string::npos) << st;
    EXPECT_EQ(St(st), 0) << st;
}

TEST(LadderPinTypes, LiteralsAndTheTypesTheyStandFor) {
    using namespace lcpr_pin;
    struct Case {
        const char* text;
        int32_t type;
        bool widening;
    };
    // A decimal number gets the smallest type that holds it, signed ones first: 300 is above 127
    // and so INT, 70000 above 32767 and so DINT, 4294967295 above the DINT range and so UDINT. Hex
    // goes by its width: 16#FF fills 8 bits and is SINT. Widening is set for numbers, not for
    // BOOL, TIME or STRING.
    const Case cases[] = {
        {"300", INT, true},       {"-5", SINT, true},     {"70000", DINT, true}, {"16#FF", SINT, true},
        {"16#FFFF", INT, true},   {"4294967295", UDINT, true}, {"TRUE", BOOL, false}, {"1.5", REAL, true},
        {"T#2s", TIME, false},    {"'abc'", STRING, false},
    };
    for (const Case& c : cases) {
        // Set anew for each literal, so that a value left by the one before cannot pass for an
        // answer.
        bool widening = false;
        EXPECT_EQ(LiteralType(c.text, widening), c.type) << c.text;
        EXPECT_EQ(widening, c.widening) << c.text;
    }
    // 255 fills 8 bits and 256 is one too many. A BOOL takes the words TRUE and FALSE but not the
    // digit 1.
    EXPECT_TRUE(LiteralFits("255", BYTE));
    EXPECT_FALSE(LiteralFits("256", USINT));
    EXPECT_FALSE(LiteralFits("-1", UDINT));
    EXPECT_TRUE(LiteralFits("4294967295", UDINT));
    EXPECT_FALSE(LiteralFits("1", BOOL));
    EXPECT_TRUE(LiteralFits("false", BOOL));
    // The pin's type comes first, the element's second. A WORD fits into the wider DINT, but a
    // UINT reaches 65535 and an INT of the same size ends at 32767. REAL may go into LREAL, not
    // the other way round.
    EXPECT_TRUE(Accepts(DINT, WORD));
    EXPECT_FALSE(Accepts(INT, UINT));
    EXPECT_TRUE(Accepts(LREAL, REAL));
    EXPECT_FALSE(Accepts(REAL, LREAL));
}

TEST_F(LadderPins, MembersOfSfcChildrenAndOfInstances) {
    // CHILD1 is an SFC child with the output X; C1 an instance of it.
    cls_gclb0smb* child = symbols.NewSymbol(OBJ_B);
    // T_CHILD is what marks this block as an SFC child; the rest is set up like an ordinary block
    // with one output.
    child->SetCode(OBJ_B | STO_G | T_CHILD);
    child->put_text("CHILD1");
    cls_gclb0smb* x = Var("CHILD1.X", T_BOOL);
    child->SetOutputCount(1);
    child->SetOutput(0, x);
    // The number is the count before Add(), that is the symbol's own place in the table, so it has
    // to be taken right before adding.
    child->SetNumber(symbols.GetCount());
    symbols.Add(child);
    cls_gclb0smb* c1 = symbols.NewSymbol(OBJ_O);
    c1->SetCode(OBJ_O | STO_L);
    c1->put_text("C1");
    // Both links lead to the child, so that C1.X can be traced through the instance to the output
    // declared as CHILD1.X.
    c1->SetBlockType(child);
    c1->SetTypeSymbol(child);
    c1->SetNumber(symbols.GetCount());
    symbols.Add(c1);
    struct Case {
        const char* elements;
        std::vector<int32_t> numbers;
    };
    // C1.X exists and is BOOL, yet it is refused for belonging to an SFC child. T1.Q has the same
    // form but belongs to a block instance: it may be read by a contact, not written by a coil. An
    // unknown name gets the look-up's message 60 instead.
    const Case cases[] = {
        {"XIC [2,0] (*C1.X*) (**) OTE [3,0] (*M*) (**)", {lcpr_msg::SFC_CHILD_MEMBER}},
        {"XIC [2,0] (*T1.Q*) (**) OTE [3,0] (*M*) (**)", {}},
        {"OTE [3,0] (*T1.Q*) (**)", {lcpr_msg::COIL_VARIABLE}},
        {"XIC [2,0] (*NOPE*) (**) OTE [3,0] (*M*) (**)", {60}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so messages of the case before must go; the full list is
        // compared here.
        sink.lines.clear();
        Rung(c.elements);
        EXPECT_EQ(Numbers(), c.numbers) << c.elements;
    }
}

}  // namespace pins_test
