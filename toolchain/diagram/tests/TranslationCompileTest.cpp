/*
 * Translates diagrams to ST text over a compile context's symbol table and checks the text, the
 * messages or the symbols declared on the way. A test first fills the tables through the fixture,
 * then calls Translate for a diagram that must be accepted or Check for one that may be refused.
 * Both share the fixture's context and message sink, so symbols declared by one translation are
 * still there for the next, and old messages stay in the sink until something clears it. Several
 * accepted texts are then compiled as well.
 */
#include <gtest/gtest.h>

#include "toolchain/diagram/Dft_CompilerNames.h"
#include "toolchain/diagram/Dft_Translator.h"
#include "toolchain/diagram/tests/DiagramText.h"
#include "toolchain/diagram/tests/DiagramCompileFixture.h"

namespace translation_compile_test {

using namespace diagram_text;

// The folder that holds the operator table, not the table itself. The root macro must be a string
// literal for the two to join.
const std::string kOperators = VELMORA_SOURCE_ROOT "/toolchain/diagram";

// Diagrams over the names of an ST POU's tables (DINT A B C, BOOL X Y M,
// TIME T, the function F1, the block TMR and its instance T1): their
// translation, read through the compile context's symbol table, compiles
// with the ST compiler without a message.
struct TranslationCompile : DiagramCompileFixture {
    // Must succeed, and returns the ST text. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value, so a refused diagram still yields whatever text
    // there is. Old messages are not cleared here; a caller that wants an empty sink clears it
    // first.
    std::string Translate(const std::string& diagram) {
        dft_msg::Reporter reporter;
        reporter.messages = &errors;
        reporter.window = &sink;
        Dft_CCompilerNames names(ctx);
        Dft_CTranslator translator;
        EXPECT_EQ(translator.Translate(diagram, reporter, kOperators, path + "_dft", names), 0);
        std::filesystem::remove(path + "_dft.txt");
        return translator.Text();
    }
    // A translation that may be refused: its result, the numbers of its
    // messages and its warnings.
    int32_t Check(const std::string& diagram, std::vector<int32_t>& numbers, int32_t* warnings = nullptr) {
        // Cleared first, so the numbers collected below belong to this translation alone and keep
        // the order in which they were posted.
        sink.lines.clear();
        dft_msg::Reporter reporter;
        reporter.messages = &errors;
        reporter.window = &sink;
        Dft_CCompilerNames names(ctx);
        Dft_CTranslator translator;
        const int32_t result = translator.Translate(diagram, reporter, kOperators, path + "_dft", names);
        std::filesystem::remove(path + "_dft.txt");
        numbers.clear();
        for (const auto& line : sink.lines) numbers.push_back(line.number);
        // Warnings are counted apart: a warning's number appears in the list, but it does not
        // raise the result.
        if (warnings != nullptr) *warnings = translator.WarningCount();
        return result;
    }
};

TEST_F(TranslationCompile, GeneratedStCompiles) {
    Block();
    // Shared by three cases, each of which must number its own elements from 2 because the rail is
    // element 1.
    const std::string rail = El("LPR", 1, 0, 0, 0, 3);
    // Names made by the translation carry element numbers: block 6 of type TMR becomes __INST6TMR,
    // and the memory of edge contact 2 becomes __MEMOX_2. A rising edge reads X & NOT(memory), a
    // falling one NOT(X) & memory, and the memory takes X only after the test, since an earlier
    // update would hide the edge.
    const struct {
        // Links decide the arguments. In the second case C is both an input and the target of F1,
        // giving C := F1(A,C) without a temporary. Where TMR's own output feeds its input 0, the
        // value passes through __EDTMPB1, assigned after the call. A TMR input without a link is
        // filled with the instance's own member, __INST2TMR.PT. The PAR element has no arcs: its
        // input count 2 names block 2, and its text 5 fills the input left open.
        std::string diagram;
        // Compared character for character, including the line breaks. The jump straight from the
        // rail has no condition and becomes a bare __GJ, whereas a jump behind a contact sits
        // inside an if. An empty st skips the comparison and leaves only the compile.
        std::string st;
    } cases[] = {
        {Diagram(6,
                 El("VAR", 1, 0, 0, 0, 1, "A") + El("VAR", 2, 0, 24, 0, 1, "B") + El("BOX", 3, 48, 0, 2, 1, "+") +
                     El("CST", 4, 48, 48, 0, 1, "2") + El("BOX", 5, 96, 0, 2, 1, "*") + El("VAR", 6, 144, 0, 1, 1, "C"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 5, 0) + Arc(4, 0, 5, 1) + Arc(5, 0, 6, 0)),
         "C := ((A + B) * 2);\n__GL __LG0000;\n"},
        {Diagram(7,
                 El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 2, 1, "F1") + El("VAR", 3, 96, 0, 1, 1, "C") +
                     El("VAR", 4, 0, 48, 0, 1, "X") + El("VAR", 5, 0, 72, 0, 1, "T") +
                     El("BOX", 6, 48, 48, 2, 1, "TMR") + El("VAR", 7, 96, 48, 1, 1, "M"),
                 Arc(1, 0, 2, 0) + Arc(3, 0, 2, 1) + Arc(2, 0, 3, 0) + Arc(4, 0, 6, 0) + Arc(5, 0, 6, 1) +
                     Arc(6, 0, 7, 0)),
         "C := F1(A,C);\n__INST6TMR(X,T);\nM := __INST6TMR.Q;\n__GL __LG0000;\n"},
        {Diagram(7,
                 rail + El("CTD", 2, 16, 0, 1, 1, "X") + El("CTI", 3, 16, 24, 1, 1, "Y") + El("ORR", 4, 48, 0, 2, 1) +
                     El("RLS", 5, 80, 0, 1, 1, "M") + El("JMP", 6, 48, 48, 1, 0, "L1") +
                     El("LAB", 7, 0, 72, 0, 0, "L1"),
                 Arc(1, 0, 2, 0) + Arc(1, 0, 3, 0) + Arc(2, 0, 4, 0) + Arc(3, 0, 4, 1) + Arc(4, 0, 5, 0) +
                     Arc(1, 0, 6, 0)),
         "if (X OR NOT(Y)) then M := TRUE; end_if;\n__GJ __LG_L1;\n__GL __LG_L1;\n__GL __LG0000;\n"},
        {Diagram(7,
                 rail + El("CTP", 2, 16, 0, 1, 1, "X") + El("RLD", 3, 48, 0, 1, 1, "M") +
                     El("VAR", 4, 0, 48, 0, 1, "A") + El("BOX", 5, 48, 48, 1, 1, "NEG") +
                     El("VAR", 6, 96, 48, 1, 1, "B") + El("VAR", 7, 96, 72, 1, 1, "C"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(4, 0, 5, 0) + Arc(5, 0, 6, 0) + Arc(5, 0, 7, 0)),
         "M := (X & NOT(__MEMOX_2));\n__MEMOX_2 := X;\n__EDTMPI1 := -(A);\nB := __EDTMPI1;\nC := __EDTMPI1;\n"
         "__GL __LG0000;\n"},
        // An edge contact's memory is updated also when its jump or return is taken.
        {Diagram(7,
                 rail + El("CTP", 2, 16, 0, 1, 1, "X") + El("JMP", 3, 48, 0, 1, 0, "L1") +
                     El("LPR", 4, 0, 24, 0, 1) + El("CTN", 5, 16, 24, 1, 1, "X") + El("RET", 6, 48, 24, 1, 0) +
                     El("LAB", 7, 0, 48, 0, 0, "L1"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(4, 0, 5, 0) + Arc(5, 0, 6, 0)),
         "if (X & NOT(__MEMOX_2)) then __MEMOX_2 := X; __GJ __LG_L1; end_if;\n__MEMOX_2 := X;\n"
         "if (NOT(X) & (__MEMOX_5)) then __MEMOX_5 := X; __GJ __LG0000; end_if;\n__MEMOX_5 := X;\n"
         "__GL __LG_L1;\n__GL __LG0000;\n"},
        {Diagram(3, El("VAR", 1, 0, 24, 0, 1, "T") + El("BOX", 2, 48, 0, 2, 1, "TMR") + El("VAR", 3, 96, 0, 1, 1, "M"),
                 Arc(2, 0, 2, 0) + Arc(1, 0, 2, 1) + Arc(2, 0, 3, 0)),
         "__INST2TMR(__EDTMPB1,T);\n__EDTMPB1 := __INST2TMR.Q;\nM := __EDTMPB1;\n__GL __LG0000;\n"},
        {Diagram(3, El("VAR", 1, 0, 0, 0, 1, "X") + El("BOX", 2, 48, 0, 2, 1, "TMR") + El("VAR", 3, 96, 0, 1, 1, "M"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         "__INST2TMR(X,__INST2TMR.PT);\nM := __INST2TMR.Q;\n__GL __LG0000;\n"},
        {Diagram(4, El("VAR", 1, 0, 0, 0, 1, "A") + El("PAR", 4, 40, 12, 2, 1, "5") + El("BOX", 2, 48, 0, 2, 1, "F1") +
                        El("VAR", 3, 96, 0, 1, 1, "C"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         "C := F1(A,5);\n__GL __LG0000;\n"},
    };
    // All cases run on one context, so __EDTMPI1 and __MEMOX_2, declared by the fourth case, can
    // still be looked up after the loop; the fifth case uses __MEMOX_2 again.
    for (const auto& c : cases) {
        const std::string st = Translate(c.diagram);
        if (!c.st.empty()) {
            EXPECT_EQ(st, c.st);
        }
        ExpectCompiles(st);
        // Translate does not clear the sink, so messages of this case would otherwise still be
        // there in the next.
        sink.lines.clear();
    }
    // The variables the translation declared are sized by their types.
    for (const char* name : {"__EDTMPI1", "__MEMOX_2"}) {
        const cls_gclb0smb* made = symbols.FindByName(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetSize(), made->GetTypeSymbol()->GetSize()) << name;
        EXPECT_GT(made->GetSize(), 0) << name;
    }
    // Temporaries live for one cycle; the edge memory keeps its value as a local.
    EXPECT_EQ(symbols.FindByName("__EDTMPI1")->GetStorage(), gclb::STO_T);
    EXPECT_EQ(symbols.FindByName("__EDTMPB1")->GetStorage(), gclb::STO_T);
    EXPECT_EQ(symbols.FindByName("__MEMOX_2")->GetStorage(), gclb::STO_L);
}

}  // namespace translation_compile_test

namespace translation_compile_test {

// Access modes and shapes of the variables, and SFC children, over the
// compiler's tables: each diagram is refused with the messages listed.
TEST_F(TranslationCompile, AccessModesShapesAndSfcChildrenAreChecked) {
    using namespace gclb;
    Block();
    // ARR and ARR2 share the bounds 1..10 and so have one shape; MAT has two dimensions, which
    // makes it an array of another shape.
    Array("ARR", {{1, 10}});
    Array("ARR2", {{1, 10}});
    Array("MAT", {{0, 2}, {0, 4}});
    cls_gclb0smb* flags = Array("FLAGS", {{0, 7}});
    // The element type is held twice, as a type code and as a type symbol, so both are changed to
    // BOOL.
    flags->SetType(T_BOOL);
    flags->SetTypeSymbol(types.FindByName("BOOL"));
    // One variable that may only be read and one that may only be written; the cases use each in
    // the direction it forbids.
    Var("RO", T_DINT)->SetPrimitive(ACC_R);
    Var("WO", T_DINT)->SetPrimitive(ACC_W);
    Constant("LIMIT", T_DINT, "5");
    // The SFC child is put together by hand: its code combines object, storage and type, and its
    // number is the table's count taken before Add, so that line must stay above the call.
    cls_gclb0smb* child = symbols.NewSymbol(OBJ_B);
    child->SetCode(OBJ_B | STO_G | T_CHILD);
    child->put_text("CHILD1");
    child->SetNumber(symbols.GetCount());
    symbols.Add(child);
    // Entered as a variable under the full dotted name, so the member is known and the refusal
    // comes from its belonging to a child.
    Var("CHILD1.X", T_DINT);

    auto link = [](const char* from, const char* to) {
        return Diagram(2, El("VAR", 1, 0, 0, 0, 1, from) + El("VAR", 2, 96, 0, 1, 1, to), Arc(1, 0, 2, 0));
    };
    auto negate = [](const char* from, const char* to) {
        return Diagram(3, El("VAR", 1, 0, 0, 0, 1, from) + El("BOX", 2, 48, 0, 1, 1, "NEG") +
                              El("VAR", 3, 96, 0, 1, 1, to),
                       Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    };
    const struct {
        const char* what;
        std::string diagram;
        // In the order they are posted, with repeats: writing a constant gives NOT_ASSIGNABLE
        // twice and then READ_ONLY_WRITTEN. The BOOL array FLAGS on a coil gives one
        // TYPE_MISMATCH, for being an array, while the DINT array ARR gives two because its
        // elements are not BOOL either.
        std::vector<int32_t> numbers;
    } cases[] = {
        {"a contact on an array", Diagram(3, El("LPR", 1, 0, 0, 0, 1) + El("CTD", 2, 16, 0, 1, 1, "FLAGS") +
                                                El("RLS", 3, 48, 0, 1, 1, "M"),
                                            Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         {dft_msg::CONTACT_NOT_SCALAR}},
        {"a single value into an array", link("A", "ARR"), {dft_msg::SCALAR_INTO_ARRAY}},
        {"an array into a single value", link("ARR", "A"), {dft_msg::ARRAY_INTO_SCALAR}},
        {"arrays of other shapes", link("ARR", "MAT"), {dft_msg::ARRAY_TYPES_DIFFER}},
        {"a read-only variable written", link("A", "RO"), {dft_msg::READ_ONLY_WRITTEN}},
        {"a write-only variable read", link("WO", "B"), {dft_msg::WRITE_ONLY_READ}},
        {"a value into a constant", link("A", "LIMIT"),
         {dft_msg::NOT_ASSIGNABLE, dft_msg::NOT_ASSIGNABLE, dft_msg::READ_ONLY_WRITTEN}},
        {"an SFC child called", Diagram(3, El("VAR", 1, 0, 0, 0, 1, "X") + El("BOX", 2, 48, 0, 1, 1, "CHILD1") +
                                               El("VAR", 3, 96, 0, 1, 1, "Y"),
                                           Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         {dft_msg::SFC_CHILD_CALLED}},
        {"a member of an SFC child", link("CHILD1.X", "A"), {dft_msg::SFC_CHILD_MEMBER}},
        // A BOOL value of a contact, a coil or a rail's output is a single
        // one: a BOOL array there is refused as one more type mismatch, and
        // a negated variable must be a single BOOL.
        {"a BOOL array into a coil", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "FLAGS") + El("RLS", 2, 48, 0, 1, 1, "M"),
                                             Arc(1, 0, 2, 0)),
         {dft_msg::TYPE_MISMATCH}},
        {"a BOOL array after a rail", Diagram(2, El("LPR", 1, 0, 0, 0, 1) + El("VAR", 2, 48, 0, 1, 1, "FLAGS"),
                                              Arc(1, 0, 2, 0)),
         {dft_msg::TYPE_MISMATCH}},
        {"a DINT array into a coil", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "ARR") + El("RLS", 2, 48, 0, 1, 1, "M"),
                                             Arc(1, 0, 2, 0)),
         {dft_msg::TYPE_MISMATCH, dft_msg::TYPE_MISMATCH}},
        {"a negated BOOL array", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "X") + El("VAR", 2, 48, 0, 1, 1, "FLAGS"),
                                         Arc(1, 0, 2, 0, true)),
         {dft_msg::NEGATED_NOT_BOOLEAN, dft_msg::SCALAR_INTO_ARRAY}},
        {"an array into an operator", negate("ARR", "A"), {dft_msg::TYPE_MISMATCH}},
        {"an operator's result into an array", negate("A", "ARR"), {dft_msg::TYPE_MISMATCH}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> numbers;
        // The messages here are all errors, so the result equals their number, 3 for the constant.
        EXPECT_EQ(Check(c.diagram, numbers), static_cast<int32_t>(c.numbers.size())) << c.what;
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
    // Arrays of one shape, and a structure's member, are accepted.
    Structure();
    for (const std::string& diagram : {link("ARR", "ARR2"), link("P.X", "A")}) {
        // Needed because Translate leaves the refused cases' messages in the sink.
        sink.lines.clear();
        const std::string st = Translate(diagram);
        EXPECT_TRUE(sink.lines.empty()) << diagram << (sink.lines.empty() ? "" : sink.lines[0].text);
        ExpectCompiles(st);
    }
}

// A variable the name resolution refuses is reported with the resolution's
// own message of module 0: an unknown name, an index not closed, a member
// the structure does not have, a count of indexes the array does not have,
// a bit beyond the integer's bits.
TEST_F(TranslationCompile, TheNameResolutionsOwnMessageIsReported) {
    Structure();
    Array("ARR", {{1, 10}});
    Array("MAT", {{0, 2}, {0, 4}});
    // MAT has two dimensions and ARR one, so MAT[1] and ARR[1,2] both fail with 101, once with too
    // few and once with too many indexes. A is a DINT with bits 0 to 31, which makes A.32 the
    // first bit beyond it.
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {
        {"NOPE", 60}, {"ARR[1", 81}, {"P.Z", 85}, {"MAT[1]", 101}, {"ARR[1,2]", 101}, {"A.32", 104},
    };
    for (const auto& c : cases) {
        const std::string diagram =
            Diagram(2, El("VAR", 1, 0, 0, 0, 1, c.name) + El("VAR", 2, 96, 0, 1, 1, "B"), Arc(1, 0, 2, 0));
        std::vector<int32_t> numbers;
        EXPECT_EQ(Check(diagram, numbers), 1) << c.name;
        EXPECT_EQ(numbers, std::vector<int32_t>{c.number}) << c.name;
        ASSERT_EQ(sink.lines.size(), 1u) << c.name;
        EXPECT_EQ(sink.lines[0].module, dft_msg::MODULE_DIAGRAM) << c.name;
        EXPECT_NE(sink.lines[0].text.find(c.name), std::string::npos) << sink.lines[0].text;
    }
}

// Arrays on the parameters of a function FA(V : ARRAY[1..10] OF DINT) : DINT.
TEST_F(TranslationCompile, ArrayParametersTakeArraysOfTheirType) {
    using namespace gclb;
    Array("ARR", {{1, 10}});
    Array("MAT", {{0, 2}, {0, 4}});
    cls_gclb0smb* fa = Function("FA", T_DINT, {{"V", T_DINT}});
    // The parameter is first declared as a single DINT and then replaced by an array symbol, which
    // gives V its bounds 1..10.
    fa->SetPar(0, Array("FA.V", {{1, 10}}));
    auto call = [](const char* block, const char* argument) {
        return Diagram(3, El("VAR", 1, 0, 0, 0, 1, argument) + El("BOX", 2, 48, 0, 1, 1, block) +
                              El("VAR", 3, 96, 0, 1, 1, "C"),
                       Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    };
    const struct {
        const char* what;
        std::string diagram;
        bool inC;
        // Kept apart from the list of numbers because a warning appears in the list without
        // raising the result: MAT passed to the function in C gives 0 and one ARRAY_BOUNDS_DIFFER.
        int32_t result;
        std::vector<int32_t> numbers;
    } cases[] = {
        {"an array of the parameter's type", call("FA", "ARR"), false, 0, {}},
        {"an array of another type", call("FA", "MAT"), false, 1, {dft_msg::ARRAY_TYPES_DIFFER}},
        {"the same to a function in C", call("FA", "MAT"), true, 0, {dft_msg::ARRAY_BOUNDS_DIFFER}},
        {"a single value on the array", call("FA", "A"), false, 1, {dft_msg::SCALAR_ON_ARRAY_INPUT}},
        {"an array on a single value",
         Diagram(4, El("VAR", 1, 0, 0, 0, 1, "ARR") + El("VAR", 4, 0, 24, 0, 1, "A") +
                        El("BOX", 2, 48, 0, 2, 1, "F1") + El("VAR", 3, 96, 0, 1, 1, "C"),
                 Arc(1, 0, 2, 0) + Arc(4, 0, 2, 1) + Arc(2, 0, 3, 0)),
         false, 1, {dft_msg::PIN_TYPE_MISMATCH}},
    };
    for (const auto& c : cases) {
        // The cases share the symbol fa, so the origin bits are cleared and set anew each time;
        // otherwise the C mark would stay for the cases after it.
        fa->SetCode((fa->GetCode() & ~MASK_ORIGIN) | (c.inC ? ORG_C : 0));
        std::vector<int32_t> numbers;
        int32_t warnings = 0;
        EXPECT_EQ(Check(c.diagram, numbers, &warnings), c.result) << c.what;
        EXPECT_EQ(warnings, c.inC ? 1 : 0) << c.what;
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
}

// The array output of FA1 takes arrays of its shape, also a member read as
// a path, but no single value.
TEST_F(TranslationCompile, ArrayOutputsGiveArraysOfTheirType) {
    ArrayOutputBlock();
    auto call = [](const char* output) {
        return Diagram(3, El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FA1") +
                              El("VAR", 3, 96, 0, 1, 1, output),
                       Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    };
    // RQ.V names a whole array and is accepted like ARR; the index in RQ.V[2] picks one element,
    // which is refused just like the single value A.
    const struct {
        const char* output;
        std::vector<int32_t> numbers;
    } cases[] = {
        {"ARR", {}},
        {"RQ.V", {}},
        {"MAT", {dft_msg::ARRAY_TYPES_DIFFER}},
        {"A", {dft_msg::SCALAR_ON_ARRAY_OUTPUT}},
        {"RQ.V[2]", {dft_msg::SCALAR_ON_ARRAY_OUTPUT}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> numbers;
        EXPECT_EQ(Check(call(c.output), numbers), static_cast<int32_t>(c.numbers.size())) << c.output;
        EXPECT_EQ(numbers, c.numbers) << c.output;
    }
}

// A fan-out of the array output is stored in a temporary of its shape.
TEST_F(TranslationCompile, ArrayOutputFanOutTemporaryIsAnArray) {
    ArrayOutputBlock();
    const std::string st = Translate(Diagram(4, El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FA1") +
                                                    El("VAR", 3, 96, 0, 1, 1, "ARR") + El("VAR", 4, 96, 24, 1, 1, "ARR2"),
                                                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0)));
    // FA1 is called once and its output copied once; both targets then read the temporary.
    EXPECT_EQ(st, "FA1(A);\n__EDTMPI1 := FA1.OUT;\nARR := __EDTMPI1;\nARR2 := __EDTMPI1;\n__GL __LG0000;\n");
    EXPECT_TRUE(sink.lines.empty()) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // An array of the output's bounds and elements, which the arrays take.
    const cls_gclb0smb* temporary = symbols.FindByName("__EDTMPI1");
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetObject(), gclb::OBJ_A);
    EXPECT_EQ(temporary->GetCount(), 1);
    EXPECT_EQ(temporary->GetLowBound(0), 1);
    EXPECT_EQ(temporary->GetHighBound(0), 10);
    EXPECT_EQ(temporary->GetTypeSymbol(), types.FindByName("DINT"));
    EXPECT_EQ(temporary->GetSize(), 40);
    EXPECT_EQ(temporary->GetStorage(), gclb::STO_T);
    ExpectCompiles("ARR := __EDTMPI1;\nARR2 := __EDTMPI1;\n");
}

// A fan-out of an array of strings is stored in a temporary of the same
// strings: its elements as long as the output's, one string's storage apart.
TEST_F(TranslationCompile, ArrayOfStringsFanOutTemporaryHasTheOutputsStrings) {
    using namespace gclb;
    // Turns an array of DINT into one of strings of 4 characters. The DINT bits are taken out
    // before the string bits go in, and the length is set before ComputeSize, which needs it: 4
    // characters and a 3-byte header make 7 bytes for an element.
    const auto strings = [&](cls_gclb0smb& a) {
        a.SetCode((a.GetCode() & ~T_DINT) | T_STRING);
        a.SetTypeSymbol(types.FindByName("STRING"));
        a.SetLength(4);
        a.ComputeSize();
    };
    for (const char* name : {"SA1", "SA2"}) strings(*Array(name, {{1, 3}}));
    cls_gclb0smb* output =
        ArrayField("FBS", {{".IN", cls_gctr0typ::FieldKind::Elementary, T_DINT, ACC_W},
                           {".OUT", cls_gctr0typ::FieldKind::Elementary, T_STRING, ACC_R}});
    // The upper bound is set before strings() computes the size, so that 3 elements of 7 bytes
    // give the 21 checked below.
    output->SetHighBound(0, 3);
    strings(*output);
    ASSERT_EQ(output->GetSize(), 21);  // three strings of 4 characters and their headers
    BlockAndInstance("FBS", "FS1", output);
    const std::string st =
        Translate(Diagram(4,
                          El("VAR", 1, 0, 0, 0, 1, "A") + El("BOX", 2, 48, 0, 1, 1, "FS1") +
                              El("VAR", 3, 96, 0, 1, 1, "SA1") + El("VAR", 4, 96, 24, 1, 1, "SA2"),
                          Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0)));
    EXPECT_TRUE(sink.lines.empty()) << (sink.lines.empty() ? "" : sink.lines[0].text);
    const cls_gclb0smb* temporary = symbols.FindByName("__EDTMPG1");
    ASSERT_NE(temporary, nullptr) << st;
    EXPECT_EQ(temporary->GetObject(), OBJ_A);
    EXPECT_EQ(temporary->GetLength(), output->GetLength());
    EXPECT_EQ(temporary->GetElementSize(), 7);
    EXPECT_EQ(temporary->GetSize(), output->GetSize());
}

// An array output fed back to an array input is carried by an array.
TEST_F(TranslationCompile, ArrayFeedbackTemporaryIsAnArray) {
    ArrayOutputBlock();
    // FBA(AIN : ARRAY[1..10] OF DINT, IN : DINT).
    cls_gclb0smb* fba = symbols.FindByName("FBA");
    fba->SetInputCount(2);
    // The existing input IN moves to slot 1 before slot 0 is overwritten with AIN; the other way
    // round IN would be lost.
    fba->SetInput(1, fba->GetInput(0));
    fba->SetInput(0, Array("FBA.AIN", {{1, 10}}));
    const std::string st =
        Translate(Diagram(2, El("VAR", 1, 0, 24, 0, 1, "A") + El("BOX", 2, 48, 0, 2, 1, "FA1"),
                          Arc(2, 0, 2, 0) + Arc(1, 0, 2, 1)));
    EXPECT_TRUE(sink.lines.empty()) << (sink.lines.empty() ? "" : sink.lines[0].text);
    // The block's output 0 is linked to its own input 0, so the call reads __EDTMP1 and the output
    // is stored in it afterwards, as with the BOOL feedback of TMR above.
    EXPECT_EQ(st, "FA1(__EDTMP1,A);\n__EDTMP1 := FA1.OUT;\n__GL __LG0000;\n");
    const cls_gclb0smb* temporary = symbols.FindByName("__EDTMP1");
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetObject(), gclb::OBJ_A);
    EXPECT_EQ(temporary->GetHighBound(0), 10);
}

}  // namespace translation_compile_test
