// The aggregate initial value parser: leaf texts of structures and arrays
// with repeat factors, omitted values, early closing and nesting; syntax
// errors; repeat factors bounded by the leaves left; types that hold
// themselves.
#include "toolchain/image/Dxi_AggregateInit.h"
#include "toolchain/image/tests/Dtf_FlatTypeFixture.h"

namespace dxi_aggregate_init_test {

using gclb::T_BOOL;
using gclb::T_INT;
using Texts = std::vector<std::string>;

struct AggregateInitTest : ::testing::Test, dtf_fixture::ImageTypes {
    // Element types are made before the types that use them, since Type("PAIR") and Type("ARR4")
    // are looked up while TWO and REC are being built. The leaf counts matter below: ARR4, PAIRS,
    // GRID, TWO and FB have 4, PAIR has 2, WORDS has 3 and REC has 1 + 2 + 4 = 7.
    AggregateInitTest() {
        Array("ARR4", "INT", 1, 4);
        Array("ARR2", "INT", 1, 2);
        Array("WORDS", "STRING", 1, 3);
        Structure("PAIR", {{"A", T_INT}, {"B", T_INT}});
        Array("PAIRS", "PAIR", 1, 2);
        Array("GRID", "ARR2", 1, 2);
        Structure("TWO", {{"P", 0, Type("PAIR")}, {"Q", 0, Type("PAIR")}});
        Structure("REC", {{"N", T_INT}, {"P", 0, Type("PAIR")}, {"L", 0, Type("ARR4")}});
        StructureOf("FB", {UserField("FB.IN", Type("BOOL")), ArrayMember("FB.TAB", "INT", 0, 2)});
    }

    struct Case {
        const char* type;
        const char* text;
        // The expected texts, which may be fewer than the leaves of the type.
        Texts texts;
        int32_t result = DXI_AGGREGATE_DONE;
    };

    // A new parser and list per case, so nothing carries over. The texts are compared after errors
    // too, which pins down what a failed parse leaves behind.
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " := " + c.text);
            dxi_CAggregateInitParser parser;
            Texts texts;
            EXPECT_EQ(parser.Parse(Type(c.type), c.text, &texts), c.result);
            EXPECT_EQ(texts, c.texts);
        }
    }
};

TEST_F(AggregateInitTest, ValuesGiveOneTextPerLeaf) {
    // Leaves after the last value get no text: "1, 2" gives two texts for ARR4. An omitted value
    // covers the whole member, so the empty place in "1, , (2(9))" yields two empty texts for
    // PAIR, and the closing parenthesis then fills L after its two nines. Strings keep their
    // quotes, and a comma or a "$'" inside them does not end the value.
    Check({
        {"ARR4", "1, 2", {"1", "2"}},
        {"ARR4", "1, 2, 3, 4", {"1", "2", "3", "4"}},
        {"PAIR", ",5", {"", "5"}},
        {"PAIR", "1,", {"1"}},
        {"PAIRS", "(1, 2), (3, 4)", {"1", "2", "3", "4"}},
        {"REC", "1, (2, 3), (4, 5, 6, 7)", {"1", "2", "3", "4", "5", "6", "7"}},
        {"REC", "1, , (2(9))", {"1", "", "", "9", "9", "", ""}},
        {"GRID", "(1), (3, 4)", {"1", "", "3", "4"}},
        {"FB", "TRUE, (1, 2, 3)", {"TRUE", "1", "2", "3"}},
        {"FB", "TRUE, ()", {"TRUE", "", "", ""}},
        {"WORDS", "'a, b', 'c'", {"'a, b'", "'c'"}},
        {"WORDS", "'it$'s', '$$', ''", {"'it$'s'", "'$$'", "''"}},
        {"ARR4", " 1 ,\r\n\t2 ", {"1", "2"}},
    });
}

TEST_F(AggregateInitTest, RepeatFactorsAndEmptyListsAreExpanded) {
    // A factor runs over structure fields as well as array elements. For members with leaves of
    // their own the outer parentheses belong to the factor and the inner ones to the member:
    // "2((1, 2))" gives 1, 2, 1, 2, and "2()" on PAIRS gives 2 * 2 empty texts.
    Check({
        {"ARR4", "3(7)", {"7", "7", "7"}},
        {"ARR4", "4(0)", {"0", "0", "0", "0"}},
        {"ARR4", "1, 3(0)", {"1", "0", "0", "0"}},
        {"ARR4", "2(5), 6, 7", {"5", "5", "6", "7"}},
        {"PAIR", "2(0)", {"0", "0"}},
        {"PAIRS", "2((1, 2))", {"1", "2", "1", "2"}},
        {"TWO", "2((1, 2))", {"1", "2", "1", "2"}},
        {"PAIRS", "2()", {"", "", "", ""}},
        {"PAIRS", "(), (3, 4)", {"", "", "3", "4"}},
        {"GRID", "2((1, 2))", {"1", "2", "1", "2"}},
    });
}

TEST_F(AggregateInitTest, AnEarlyClosingParenthesisFillsTheRest) {
    // The closing parenthesis at the top level makes the difference: "1, 2)" yields four texts
    // where "1, 2" yields two. In "(1)" it closes the first PAIR, and the second, never opened,
    // gets nothing.
    Check({
        {"ARR4", "1, 2)", {"1", "2", "", ""}},
        {"PAIRS", "(1)", {"1", ""}},
        {"REC", "1, (2), (3))", {"1", "2", "", "3", "", "", ""}},
    });
}

TEST_F(AggregateInitTest, SyntaxErrorsAreResultTwo) {
    // Texts found before the error stay in the list. "2(1" has already repeated its value when the
    // missing parenthesis is noticed, while "2(1, 2)" fails before any text because a PAIR needs
    // parentheses of its own.
    Check({
        {"ARR4", "1 2", {"1", "2"}, DXI_AGGREGATE_SYNTAX},
        {"ARR4", "2(1", {"1", "1"}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "2(1, 2)", {}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "()5", {"", ""}, DXI_AGGREGATE_SYNTAX},
    });
}

// A repeat factor may cover the leaves left in its list and no more: above
// that it is an error and nothing is repeated, however large it is.
TEST_F(AggregateInitTest, RepeatFactorsAreBoundedByTheLeavesLeft) {
    // The bound follows what is already used: after "1" ARR4 has three leaves left, so 4(0) fails
    // and "1" stays. In REC the factor 5 is held against the four leaves of L. The 23-digit factor
    // does not fit in 64 bits and must fail as well instead of wrapping to a small number.
    Check({
        {"ARR4", "5(0)", {}, DXI_AGGREGATE_SYNTAX},
        {"ARR4", "1, 4(0)", {"1"}, DXI_AGGREGATE_SYNTAX},
        {"ARR4", "2000000000(0)", {}, DXI_AGGREGATE_SYNTAX},
        {"ARR4", "99999999999999999999999(0)", {}, DXI_AGGREGATE_SYNTAX},
        {"PAIR", "3(0)", {}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "3((1, 2))", {}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "(1, 2), 2((3, 4))", {"1", "2"}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "2000000000((1, 2))", {}, DXI_AGGREGATE_SYNTAX},
        {"PAIRS", "2000000000()", {}, DXI_AGGREGATE_SYNTAX},
        {"FB", "TRUE, 2()", {"TRUE"}, DXI_AGGREGATE_SYNTAX},
        {"REC", "1, (2, 3), (5(0))", {"1", "2", "3"}, DXI_AGGREGATE_SYNTAX},
    });
}

TEST_F(AggregateInitTest, OnlyStructuresAndArraysAreParsed) {
    // An elementary type is accepted with the normal result but yields no texts, whereas a null
    // type or a null list is refused.
    Check({{"INT", "5", {}}});
    dxi_CAggregateInitParser parser;
    Texts texts;
    EXPECT_EQ(parser.Parse(nullptr, "1", &texts), DXI_AGGREGATE_NOT_PREPARED);
    EXPECT_EQ(parser.Parse(Type("ARR4"), "1", nullptr), DXI_AGGREGATE_NOT_PREPARED);
}

TEST_F(AggregateInitTest, ATypeThatHoldsItselfIsNotParsed) {
    cls_gclb0smb* a = MutuallyHolding();
    // The array LIST reaches the same loop through its element A, so both types must give the same
    // trace line.
    for (cls_gclb0smb* type : {a, Array("LIST", "A", 1, 2)}) {
        dtf_fixture::TraceCapture trace;
        dxi_CAggregateInitParser parser;
        Texts texts;
        EXPECT_EQ(parser.Parse(type, "1, (2)", &texts), DXI_AGGREGATE_NOT_PREPARED);
        // The loop is found before any value is stored, although the text itself would be well
        // formed.
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(trace.Lines(),
                  Texts{"DTF_CFlatTypeTool::_ProcessingForStructure, recursivity on <A> in <B>"});
    }
}

}  // namespace dxi_aggregate_init_test
