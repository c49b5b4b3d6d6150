// The LD program: reading and writing the LD source, the layout the
// coordinates carry, element references, edits and the undo history.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/Nak/Nak_CLDProg.h"

namespace ldprog_test {

// Checks CLDProg by feeding it LD text, from a file with Load or from memory with LoadSourceText,
// editing it by cell coordinates and comparing what comes back. The results are read as rungs, as
// RungsText or GetSourceText, or as the bytes of a file written by Generate. Each test builds its
// own programs, so no state passes between them, and the files they write have a different name in
// each test. In a cell, x is the column, with 0 for the whole rung, and y is the row counted over
// all rungs.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a Load right after it sees the whole text. Binary mode keeps the line ends as
    // given, which the byte comparisons rely on.
    std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path Data(const char* name) { return std::filesystem::path(NAK_TEST_DATA_DIR) / name; }

std::filesystem::path Temp(const char* name) { return std::filesystem::temp_directory_path() / name; }

// A program of the rungs of a BOF ... EOF text.
void LoadRungs(CLDProg& prog, const std::string& rungs) {
    // A failed ASSERT leaves only this helper, not the test that called it: the test runs on with
    // whatever the program then holds. Tests that index rungs afterwards depend on the text being
    // readable.
    ASSERT_TRUE(prog.LoadSourceText("#info= RVL\nBOF\n" + rungs + "EOF\n#end_info\n")) << prog.GetLastError();
}

}  // namespace ldprog_test

using namespace ldprog_test;

// Loads the reference POU, checks its rungs and size, edits it and undoes the edits, then writes
// it out. The file must match byte for byte, so the undo steps have to restore everything that is
// written, coordinates included.
TEST(LdProgTest, GoldenPouLoadsAndGeneratesByteIdentically) {
    CLDProg prog;
    ASSERT_TRUE(prog.Load(Data("golden.ld.txt").string(), nullptr)) << prog.GetLastError();
    ASSERT_EQ(prog.RungCount(), 2);
    const NakRung& first = prog.Rung(0);
    EXPECT_EQ(first.comment, "Lamp follows Start");
    ASSERT_EQ(first.elements.size(), 2u);
    EXPECT_EQ(first.elements[0].keyword, "XIC");
    EXPECT_EQ(first.elements[0].name, "Start");
    EXPECT_EQ(first.elements[1].keyword, "OTE");
    EXPECT_EQ(first.elements[1].name, "Lamp");
    const NakElement& ton = prog.Rung(1).elements[1];
    EXPECT_EQ(ton.type, NakElement::Type::Block);
    EXPECT_EQ(ton.name, "TON");
    EXPECT_EQ(ton.instance, "T1");
    // A pin without a variable keeps an empty second field. IN and Q are wired through the rung
    // itself, while PT and ET carry a value and a variable.
    EXPECT_EQ(ton.inputs, (std::vector<NakPin>{{"IN", "", ""}, {"PT", "T#2s", ""}}));
    EXPECT_EQ(ton.outputs, (std::vector<NakPin>{{"Q", "", ""}, {"ET", "Elapsed", ""}}));
    // Rung 1 takes one row with its comment above it; rung 2 a comment row
    // and the block's two rows. Columns: rail, XIC, the block's three, OTE, EOR.
    EXPECT_EQ(prog.RungTop(1), 2);
    NakPoint size;
    prog.GiveSize(size);
    EXPECT_EQ(size, (NakPoint{7, 5}));
    // The widest rung gives the width: a contact more in rung 2 widens the
    // program by a column, its undo and the rung's deletion narrow it again.
    ASSERT_GE(prog.Insert({1, prog.RungElementRow(1)}, nak_kind::kContact, true, true).x, 0);
    prog.GiveSize(size);
    EXPECT_EQ(size.x, 8);
    // This undo takes the contact out again and the redo below puts it back, so that the deletion
    // acts on the wider rung, the one that sets the program's width.
    ASSERT_NE(prog.UndoRequest(nak_undo::kUndo, 0), 0);
    prog.GiveSize(size);
    EXPECT_EQ(size, (NakPoint{7, 5}));
    ASSERT_NE(prog.UndoRequest(nak_undo::kRedo, 0), 0);
    ASSERT_TRUE(prog.DeleteRect({0, prog.RungTop(1), 0, prog.RungTop(1)}));
    prog.GiveSize(size);
    // Only the first rung is left: rail, XIC, OTE and EOR make 4 columns.
    EXPECT_EQ(size.x, 4);
    // Two undos, for the deletion and then for the redone contact. Without both, the program
    // written below would differ from the reference file.
    ASSERT_NE(prog.UndoRequest(nak_undo::kUndo, 0), 0);
    ASSERT_NE(prog.UndoRequest(nak_undo::kUndo, 0), 0);

    const auto out = Temp("golden-out.txt");
    ASSERT_TRUE(prog.Generate(out.string(), nullptr, 1)) << prog.GetLastError();
    EXPECT_EQ(ReadBytes(out), ReadBytes(Data("golden.ld.txt")));
    // The layout the file carries is the one the editor gives these rungs.
    for (int32_t i = 0; i < prog.RungCount(); ++i) {
        NakRung laid = prog.Rung(i);
        // LayoutRung works on a copy and computes the coordinates afresh. Comparing the copy with
        // the loaded rung shows that the coordinates in the file and the computed ones agree.
        CLDProg::LayoutRung(laid);
        EXPECT_EQ(laid, prog.Rung(i)) << "rung " << i + 1;
    }
}

TEST(LdProgTest, NewLdPouOpensEmptyAndIsWrittenAsLdText) {
    CLDProg prog;
    ASSERT_TRUE(prog.Load(Data("new.ld.txt").string(), nullptr)) << prog.GetLastError();
    EXPECT_EQ(prog.RungCount(), 0);
    // Starts from values other than zero, so the check fails if GiveSize leaves its argument
    // untouched for an empty program.
    NakPoint size{9, 9};
    prog.GiveSize(size);
    EXPECT_EQ(size, (NakPoint{0, 0}));
    const auto out = Temp("new-out.txt");
    ASSERT_TRUE(prog.Generate(out.string(), nullptr, 1));
    // An empty program still gets its BOF and EOF lines and an ID block with NextId=1. The file
    // has CR LF line ends, while the texts the other tests get from RungsText and GetSourceText
    // are compared with plain LF.
    EXPECT_EQ(ReadBytes(out),
              "FUNCTION_BLOCK Fld\r\n#info= RVL\r\nBOF\r\nEOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n"
              "#end_info\r\nEND_FUNCTION_BLOCK\r\n");
}

// Each rung as the language writes it, with the coordinates of the editor's
// layout: elements from column 1, parallel lists stacked below each other,
// EOR after the widest list.
TEST(LdProgTest, RungShapesRoundTripWithTheirLayout) {
    // The coordinates follow from the widths. In the parallel branch the lower list has two
    // contacts, in columns 1 and 2, so OTE stands in column 3 although the upper list ends after
    // column 1. A block is three columns wide: one starting in column 1 pushes the next element to
    // column 4.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"series", "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) XIC [2,0] (*B*) (**) OTE [3,0] (*C*) (**) EOR [4,0]"},
        {"parallel branch",
         "(**) SOR [0,1] (**) (**) BST XIC [1,0] (*A*) (**) NXB XIC [1,1] (*B*) (**) XIO [2,1] (*D*) (**) BND "
         "OTE [3,0] (*C*) (**) EOR [4,0]"},
        {"negated contact and coil",
         "(**) SOR [0,1] (**) (**) XIO [1,0] (*A*) (**) OTO [2,0] (*C*) (**) EOR [3,0]"},
        {"set and reset coils",
         "(*latch*) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) BST OTS [2,0] (*S1*) (**) NXB OTR [2,1] (*R1*) (**) "
         "BND EOR [3,0]"},
        {"block with EN and ENO",
         "(**) SOR [0,1] (**) (**) FB [1,0] (*ADD*) (**) ( (*EN*) (**) (**) , (*IN1*) (*A*) (**) , (*IN2*) (*B*) "
         "(**) ; (*ENO*) (**) (**) , (*OUT*) (*C*) (**) ) OTE [4,0] (*Ok*) (**) EOR [5,0]"},
        {"label, alias and jump",
         "(**) SOR [0,1] (*L1*) (*first*) XIC [1,0] (*A*) (*a1*) JMP [2,0] (*L1*) (**) EOR [3,0]"},
        {"edge contacts and return",
         "(**) SOR [0,1] (**) (**) XIP [1,0] (*A*) (**) XIF [2,0] (*B*) (**) RET [3,0] EOR [4,0]"},
    };
    for (const auto& [name, rung] : cases) {
        CLDProg prog;
        LoadRungs(prog, rung + "\n");
        ASSERT_EQ(prog.RungCount(), 1) << name;
        EXPECT_EQ(prog.RungsText(0, 0), "BOF\n" + rung + "\nEOF\n") << name;
        // The text comparison would also pass if the coordinates were just kept as read, so the
        // rung is laid out again and must come out equal.
        NakRung laid = prog.Rung(0);
        CLDProg::LayoutRung(laid);
        EXPECT_EQ(laid, prog.Rung(0)) << name;
    }
}

// An empty rung has no form in the language: the rungs text leaves it out
// (the others keep their numbers) and the ID block keeps its place and
// texts, so that it comes back where it was.
TEST(LdProgTest, EmptyRungsComeBackAtTheirPlacesWithTheirTexts) {
    CLDProg prog;
    LoadRungs(prog, "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n"
                    "(**) SOR [0,2] (**) (**) XIC [1,0] (*B*) (**) OTE [2,0] (*D*) (**) EOR [3,0]\n");
    // InsertRung puts the new rung before the one at the given row, and a row past the end appends
    // it. The three calls give empty, A, empty, B, empty, so the rungs with elements become
    // numbers 2 and 4 and the empty ones 1, 3 and 5.
    prog.InsertRung({0, prog.RungTop(1)});  // between the two
    prog.InsertRung({0, prog.RungTop(0)});  // before the first
    prog.InsertRung({0, 999});              // after the last
    ASSERT_EQ(prog.RungCount(), 5);
    _EltRef comment;
    // The literal holds a single backslash followed by 2. It is there to show that a comment in
    // the ID block is written and read back unchanged, with the backslash not taken as an escape.
    comment.text = "Spare row \\2";
    comment.code = nak_set::kRungComment;
    // A rung comment is set through column 0 of the rung's top row. SetRef answers 1 when the
    // change was made and 0 when it was refused.
    ASSERT_EQ(prog.SetRef({0, prog.RungTop(0), 0, prog.RungTop(0)}, &comment), 1);
    const std::string text = prog.GetSourceText();
    EXPECT_EQ(text,
              "#info= RVL\nBOF\n"
              "(**) SOR [0,2] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n"
              "(**) SOR [0,4] (**) (**) XIC [1,0] (*B*) (**) OTE [2,0] (*D*) (**) EOR [3,0]\n"
              "EOF\n#end_info\n#info= ID_MAX\nNextId=1\n"
              "EmptyRung=1\nEmptyRungComment=Spare row \\2\nEmptyRung=3\nEmptyRung=5\n#end_info\n");
    CLDProg reopened;
    ASSERT_TRUE(reopened.LoadSourceText(text)) << reopened.GetLastError();
    ASSERT_EQ(reopened.RungCount(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(reopened.Rung(i), prog.Rung(i)) << "rung " << i + 1;
    EXPECT_EQ(reopened.Rung(0).comment, "Spare row \\2");
    // Writing the reopened program gives the same text again, so repeated loading and saving does
    // not move the empty rungs.
    EXPECT_EQ(reopened.GetSourceText(), text);
    // Copied and pasted, the empty rungs come along: places counted in the
    // copied range, after the EOF line.
    EXPECT_EQ(prog.RungsText(1, 2),
              "BOF\n(**) SOR [0,2] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\nEOF\nEmptyRung=2\n");
    CLDProg pasted;
    ASSERT_TRUE(pasted.LoadSourceText("#info= LD\n#end_info\n"));
    // The target has no rungs, so the pasted range starts at number 1 and each rung, empty or not,
    // can be compared with its source by index, numbers included.
    ASSERT_TRUE(pasted.PasteRungs({0, 0}, prog.RungsText(0, 4), nak_paste::kAfter));
    ASSERT_EQ(pasted.RungCount(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(pasted.Rung(i), prog.Rung(i)) << "rung " << i + 1;
    std::vector<NakRung> read;
    std::string error;
    // After EOF a rungs text may carry the lines for empty rungs, as above, but other text there
    // makes the whole parse fail.
    EXPECT_FALSE(CLDProg::ParseRungs("BOF\nEOF\nSOR\n", read, error));
    // Places out of order or past the end go behind the rungs before them.
    CLDProg odd;
    // One rung has elements and the two places, 9 and 0, fit no position in order. Neither entry
    // is dropped: the program has three rungs, the one with elements first and both empty ones
    // behind it.
    ASSERT_TRUE(odd.LoadSourceText("#info= RVL\nBOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) EOR [2,0]\n"
                                   "EOF\n#end_info\n#info= ID_MAX\nNextId=1\nEmptyRung=9\nEmptyRung=0\n"
                                   "#end_info\n"));
    ASSERT_EQ(odd.RungCount(), 3);
    EXPECT_FALSE(odd.Rung(0).elements.empty());
    EXPECT_TRUE(odd.Rung(1).elements.empty() && odd.Rung(2).elements.empty());
}

// Each text must make Load fail with a message and leave no rungs. The program then has to refuse
// to write to the same path, since an empty program saved there would destroy a source that could
// not be read.
TEST(LdProgTest, UnreadableTextIsRefusedAndTheFileIsNotWrittenOver) {
    std::vector<std::pair<const char*, const char*>> cases = {
        {"no EOF", "#info= RVL\nBOF\n#end_info\n"},
        {"no coordinates", "#info= RVL\nBOF (**) SOR (**) (**) XIC [1,0] (*A*) (**) EOR [2,0] EOF\n#end_info\n"},
        {"comment not closed", "#info= RVL\nBOF (**) SOR [0,1] (**) (**) XIC [1,0] (*A EOR [2,0] EOF\n#end_info\n"},
        {"rung without elements", "#info= RVL\nBOF (**) SOR [0,1] (**) (**) EOR [1,0] EOF\n#end_info\n"},
        {"branch of one list", "#info= RVL\nBOF (**) SOR [0,1] (**) (**) BST XIC [1,0] (*A*) (**) BND EOR [2,0] EOF\n#end_info\n"},
        {"block without outputs",
         "#info= RVL\nBOF (**) SOR [0,1] (**) (**) FB [1,0] (*F*) (**) ( (*IN*) (**) (**) ) EOR [4,0] EOF\n#end_info\n"},
        {"coordinate beyond the grid",
         "#info= RVL\nBOF (**) SOR [0,1] (**) (**) XIC [70000,0] (*A*) (**) EOR [2,0] EOF\n#end_info\n"},
        {"no LD block", "PROGRAM P\nEND_PROGRAM\n"},
        {"drawing of another editor", "PROGRAM P\n#info= LD\n@CT x\n#end_info\nEND_PROGRAM\n"},
    };
    // Branches nested 100 deep.
    std::string nested = "#info= RVL\nBOF (**) SOR [0,1] (**) (**) ";
    // Each BST gets its NXB here and its BND below, so the text is balanced and what it tries is
    // the depth of the nesting, not a branch left open.
    for (int i = 0; i < 100; ++i) nested += "BST XIC [1,0] (*A*) (**) NXB ";
    nested += "XIC [1,1] (*A*) (**)";
    for (int i = 0; i < 100; ++i) nested += " BND";
    nested += " EOR [2,0] EOF\n#end_info\n";
    // The list keeps only the pointer, so the string must not be changed from here on and has to
    // live until the loop below is done.
    cases.push_back({"branches nested too deep", nested.c_str()});
    for (const auto& [name, text] : cases) {
        const auto path = Temp("bad-source.txt");
        WriteBytes(path, text);
        CLDProg prog;
        EXPECT_FALSE(prog.Load(path.string(), nullptr)) << name;
        EXPECT_FALSE(prog.GetLastError().empty()) << name;
        EXPECT_EQ(prog.RungCount(), 0) << name;
        EXPECT_FALSE(prog.Generate(path.string(), nullptr, 1)) << name;
        EXPECT_EQ(ReadBytes(path), text) << name;
    }
}

TEST(LdProgTest, GenerateThatCannotWriteAnswersFailure) {
    CLDProg prog;
    LoadRungs(prog, "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n");
    const auto folder = Temp("no-such-folder");
    // Removing the folder first makes sure that the path has no parent, even if something was left
    // there earlier, so the file cannot be created. Removing a folder that does not exist is no
    // error.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(prog.Generate((folder / "P.txt").string(), nullptr, 1));
    EXPECT_FALSE(prog.GetLastError().empty());
}

TEST(LdProgTest, ProtectedSourceRoundTripsUnderItsPassword) {
    CLDProg prog;
    ASSERT_TRUE(prog.Load(Data("golden.ld.txt").string(), nullptr));
    const auto path = Temp("protected.txt");
    ASSERT_TRUE(prog.Generate(path.string(), "secret", 1)) << prog.GetLastError();
    // A name known to be in the source must not be found in the file, which shows that the
    // password changes what is written and is not just stored beside the plain text.
    EXPECT_EQ(ReadBytes(path).find("Start"), std::string::npos);
    CLDProg again;
    ASSERT_TRUE(again.Load(path.string(), "secret")) << again.GetLastError();
    // The file no longer holds the plain source, so the comparison is between the texts of the two
    // programs in memory.
    EXPECT_EQ(again.GetSourceText(), prog.GetSourceText());
}

TEST(LdProgTest, ElementReferencesGiveTheKindCodes) {
    CLDProg prog;
    ASSERT_TRUE(prog.Load(Data("golden.ld.txt").string(), nullptr));
    // Rows: 0 comment of rung 1, 1 its elements, 2 comment of rung 2, 3 and 4 its block.
    struct Case {
        NakPoint cell;
        int32_t kind;
        std::string text;
    };
    // The block covers columns 2 to 4: inputs on the left, its body in the middle, outputs on the
    // right. Pins are counted from 0 and added to kPinBase, with outputs negated: PT is the second
    // input and gives kPinBase + 1, ET the second output and gives -(kPinBase + 1). The EOR cell
    // and cells below the last rung give kNone and an empty text.
    const std::vector<Case> cases = {
        {{1, 0}, nak_kind::kRungComment, "Lamp follows Start"},
        {{1, 1}, nak_kind::kContact, "Start"},
        {{2, 1}, nak_kind::kCoil, "Lamp"},
        {{3, 3}, nak_kind::kBlock, "TON"},
        {{2, 4}, nak_kind::kPinBase + 1, "T#2s"},
        {{4, 4}, -(nak_kind::kPinBase + 1), "Elapsed"},
        {{5, 3}, nak_kind::kCoil, "Done"},
        {{6, 3}, nak_kind::kNone, ""},
        {{1, 9}, nak_kind::kNone, ""},
    };
    for (const Case& c : cases) {
        _EltRef ref;
        EXPECT_EQ(prog.GetRef({c.cell.x, c.cell.y, c.cell.x, c.cell.y}, &ref), c.kind) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(ref.code, c.kind);
        EXPECT_EQ(ref.text, c.text) << c.cell.x << "," << c.cell.y;
    }
    _EltRef block;
    prog.GetRef({3, 3, 3, 3}, &block);
    EXPECT_EQ(block.Alias(), "T1");
    EXPECT_EQ(block.inputs, 2);
    EXPECT_EQ(block.number, 1);
    // The position is the block's top left cell, column 2, although the cell asked for was its
    // body in column 3.
    EXPECT_EQ(block.x, 2);
    EXPECT_EQ(block.y, 3);
}

TEST(LdProgTest, EncodedBlockTextSetsTheBlockAndKeepsWiredVariables) {
    CLDProg prog;
    LoadRungs(prog, "(**) SOR [0,1] (**) (**) FB [1,0] (*TMR*) (*T0*) ( (*IN*) (*A*) (**) , (*PT*) (*P*) (**) ; "
                    "(*Q*) (*B*) (**) ) EOR [4,0]\n");
    _EltRef ref;
    // The encoded text is the block's type, its instance, then the pins: inputs separated by
    // commas, a semicolon, and the outputs.
    ref.text = "(*TON*)(*T1*)(IN IN,PT PT;Q Q,ET ET)";
    ref.code = nak_set::kBlock;
    ref.inputs = 1;
    // The cell is the body of the block, which starts in column 1. IN, PT and Q exist before and
    // after the change and keep A, P and B; ET is new and comes without a variable.
    ASSERT_EQ(prog.SetRef({2, 0, 2, 0}, &ref), 1);
    EXPECT_EQ(prog.RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) FB [1,0] (*TON*) (*T1*) ( (*IN*) (*A*) (**) , (*PT*) (*P*) (**) ; "
              "(*Q*) (*B*) (**) , (*ET*) (**) (**) ) EOR [4,0]\nEOF\n");
    // A function: no instance.
    ref.text = "(*ADD*)(**)(EN EN,IN1 IN1,IN2 IN2;ENO ENO,OUT OUT)";
    ASSERT_EQ(prog.SetRef({2, 0, 2, 0}, &ref), 1);
    EXPECT_EQ(prog.Rung(0).elements[0].instance, "");
    EXPECT_EQ(prog.Rung(0).elements[0].inputs.size(), 3u);
    // More pins make a block higher, not wider: it still takes columns 1 to 3, so the rung ends in
    // column 4.
    EXPECT_EQ(prog.Rung(0).endX, 4);
    // Texts the language cannot carry are refused.
    for (const char* bad : {"(*TON*)(*T1*)", "TON", "(*TON*)(*T1*)(IN IN;Q Q;R R)", "(*T*)ON*)(**)(IN IN;Q Q)",
                            "(*TON*)(**)(IN IN)"}) {
        // The texts fail in turn for a missing pin list, missing brackets, a third pin section, a
        // name that contains the closing mark, and a missing output section.
        ref.text = bad;
        EXPECT_EQ(prog.SetRef({2, 0, 2, 0}, &ref), 0) << bad;
    }
    _EltRef name;
    // The closing mark inside the name would end the bracketed text early when the source is read
    // again, so SetRef refuses it.
    name.text = "X*)Y";
    name.code = nak_set::kPinVariable;
    EXPECT_EQ(prog.SetRef({1, 0, 1, 0}, &name), 0);
}

// Builds a rung by insertions only and walks through its history. The first flag of Insert chooses
// between series and parallel, and with the second one false the element gets a rung of its own.
// The cell returned is where the new element ended up after layout.
TEST(LdProgTest, InsertionsBuildRungsAndUndoRedoThem) {
    CLDProg prog;
    ASSERT_TRUE(prog.LoadSourceText("#info= LD\n#end_info\n"));
    // Below the last rung: a new rung.
    EXPECT_EQ(prog.Insert({0, 0}, nak_kind::kContact, true, false), (NakPoint{1, 0}));
    // A coil on an empty cell of the rung ends it.
    EXPECT_EQ(prog.Insert({0, 0}, nak_kind::kCoil, true, true), (NakPoint{2, 0}));
    // A contact after the first one comes before the coil.
    EXPECT_EQ(prog.Insert({1, 0}, nak_kind::kContact, true, true), (NakPoint{2, 0}));
    // A parallel contact below the first one.
    EXPECT_EQ(prog.Insert({1, 0}, nak_kind::kContactNegated, false, true), (NakPoint{1, 1}));
    EXPECT_EQ(prog.RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) BST XIC [1,0] (**) (**) NXB XIO [1,1] (**) (**) BND XIC [2,0] (**) (**) "
              "OTE [3,0] (**) (**) EOR [4,0]\nEOF\n");
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanUndo, 0), 1);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanRedo, 0), 0);
    ASSERT_EQ(prog.UndoRequest(nak_undo::kUndo, 0), 1);
    ASSERT_EQ(prog.UndoRequest(nak_undo::kUndo, 0), 1);
    // The two undos removed the parallel contact and then the second series contact, the latest
    // edit first, and the coil moved back from column 3 to 2.
    EXPECT_EQ(prog.RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (**) (**) OTE [2,0] (**) (**) EOR [3,0]\nEOF\n");
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanRedo, 0), 1);
    ASSERT_EQ(prog.UndoRequest(nak_undo::kRedo, 0), 1);
    EXPECT_EQ(prog.Rung(0).elements.size(), 3u);
    // A new edit drops what could be redone.
    prog.Insert({0, 5}, nak_kind::kBlock, true, false);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanRedo, 0), 0);
    EXPECT_EQ(prog.RungCount(), 2);
    // Undo back to the empty program, then nothing more.
    while (prog.UndoRequest(nak_undo::kUndo, 0)) {
    }
    EXPECT_EQ(prog.RungCount(), 0);
    // One step is redone so that there is something to undo as well as something to redo. The two
    // checks after kNewHistory then show that both directions were emptied.
    EXPECT_EQ(prog.UndoRequest(nak_undo::kRedo, 0), 1);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kNewHistory, 0), 1);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanUndo, 0), 0);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanRedo, 0), 0);
}

TEST(LdProgTest, ReleaseOneActionMakesInsertionAndSettingOneStep) {
    CLDProg prog;
    LoadRungs(prog, "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n");
    const std::string before = prog.RungsText(0, 0);
    const NakPoint at = prog.Insert({1, 0}, nak_kind::kBlock, true, true);
    _EltRef ref;
    ref.text = "(*TON*)(*T1*)(IN IN,PT PT;Q Q,ET ET)";
    ref.code = nak_set::kBlock;
    // Insert returns the left column of the block, but the block's text is set through its body,
    // one column further right.
    ASSERT_EQ(prog.SetRef({at.x + 1, at.y, at.x + 1, at.y}, &ref), 1);
    // Has to follow the setting: it joins the last two steps, so the single undo below removes the
    // block altogether instead of leaving it with its former text.
    prog.ReleaseOneAction();
    ASSERT_EQ(prog.UndoRequest(nak_undo::kUndo, 0), 1);
    EXPECT_EQ(prog.RungsText(0, 0), before);
    EXPECT_EQ(prog.UndoRequest(nak_undo::kCanUndo, 0), 0);
}

TEST(LdProgTest, KindChangesStayInTheirFamily) {
    CLDProg prog;
    LoadRungs(prog, "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n");
    EXPECT_TRUE(prog.ChangeType({1, 0}, nak_kind::kContactFall));
    EXPECT_TRUE(prog.ChangeType({2, 0}, nak_kind::kCoilReset));
    EXPECT_FALSE(prog.ChangeType({1, 0}, nak_kind::kCoil));
    EXPECT_FALSE(prog.ChangeType({2, 0}, nak_kind::kContact));
    // A link is neither a contact nor a coil, so an element cannot be turned into one. The text
    // below shows only the two accepted changes, so the refused ones left no trace.
    EXPECT_FALSE(prog.ChangeType({1, 0}, nak_kind::kLink));
    EXPECT_EQ(prog.RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) XIF [1,0] (*A*) (**) OTR [2,0] (*C*) (**) EOR [3,0]\nEOF\n");
}

TEST(LdProgTest, DeletingElementsAndRungs) {
    CLDProg prog;
    LoadRungs(prog,
              "(**) SOR [0,1] (**) (**) BST XIC [1,0] (*A*) (**) NXB XIC [1,1] (*B*) (**) BND OTE [2,0] (*C*) (**) "
              "EOR [3,0]\n"
              "(**) SOR [0,2] (**) (**) XIC [1,0] (*D*) (**) OTE [2,0] (*E*) (**) EOR [3,0]\n");
    // The lower list of the branch goes: the branch becomes a series.
    ASSERT_TRUE(prog.DeleteRect({1, 1, 1, 1}));
    EXPECT_EQ(prog.RungsText(0, 1),
              "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n"
              "(**) SOR [0,2] (**) (**) XIC [1,0] (*D*) (**) OTE [2,0] (*E*) (**) EOR [3,0]\nEOF\n");
    // Column 3 holds EOR, which is no element: nothing is deleted and the answer is false.
    EXPECT_FALSE(prog.DeleteRect({3, 0, 3, 0}));
    // Column 0 selects whole rungs: the first one goes, the second is renumbered.
    ASSERT_TRUE(prog.DeleteRect({0, 0, 0, 0}));
    EXPECT_EQ(prog.RungsText(0, 0),
              "BOF\n(**) SOR [0,1] (**) (**) XIC [1,0] (*D*) (**) OTE [2,0] (*E*) (**) EOR [3,0]\nEOF\n");
}

TEST(LdProgTest, PastedRungsGoBeforeOrAfterTheSelectedRung) {
    const std::string a = "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n";
    const std::string b = "(**) SOR [0,1] (**) (**) XIC [1,0] (*B*) (**) OTE [2,0] (*D*) (**) EOR [3,0]\n";
    for (const auto& [mode, firstName] : std::vector<std::pair<int32_t, std::string>>{
             {nak_paste::kBefore, "B"}, {nak_paste::kParallel, "B"}, {nak_paste::kAfter, "A"}}) {
        CLDProg prog;
        LoadRungs(prog, a);
        // The cell is on a contact, yet whole rungs are pasted beside the rung it belongs to.
        // Parallel has no meaning of its own for rungs and acts like before.
        ASSERT_TRUE(prog.PasteRungs({1, 0}, "BOF\n" + b + "EOF\n", mode));
        ASSERT_EQ(prog.RungCount(), 2);
        EXPECT_EQ(prog.Rung(0).elements[0].name, firstName) << mode;
        // Both texts carry number 1 in their SOR, so the second rung having 2 shows that the rungs
        // are renumbered after pasting.
        EXPECT_EQ(prog.Rung(1).y, 2);
    }
    CLDProg prog;
    LoadRungs(prog, a);
    EXPECT_FALSE(prog.PasteRungs({1, 0}, "BOF XIC EOF", nak_paste::kBefore));
    // This text can be read but holds no rungs, and pasting nothing counts as a failure, so the
    // caller can tell that the program did not change.
    EXPECT_FALSE(prog.PasteRungs({1, 0}, "BOF\nEOF\n", nak_paste::kBefore));
    EXPECT_EQ(prog.RungCount(), 1);
}

TEST(LdProgTest, RowsOfTheRungsFollowEditsThatChangeTheirHeightAndTheirUndo) {
    // Three rungs of one row each; the rows of every rung are compared with
    // those of the same text read afresh after each step.
    const std::string rung =
        "(**) SOR [0,1] (**) (**) XIC [1,0] (*A*) (**) OTE [2,0] (*C*) (**) EOR [3,0]\n";
    CLDProg prog;
    LoadRungs(prog, rung + rung + rung);
    // Reads the program's own text into a new program and compares the rows there with the ones
    // kept through the edits, so rows not updated after a change of height show up. RungAtRow must
    // also lead from each top row back to its rung. The trace adds the step's name to a failure.
    const auto expectRowsAsRead = [&](const char* step) {
        SCOPED_TRACE(step);
        CLDProg fresh;
        ASSERT_TRUE(fresh.LoadSourceText("#info= RVL\n" + prog.RungsText(0, prog.RungCount() - 1) +
                                         "#end_info\n"));
        ASSERT_EQ(fresh.RungCount(), prog.RungCount());
        for (int32_t r = 0; r < prog.RungCount(); ++r) {
            EXPECT_EQ(prog.RungTop(r), fresh.RungTop(r)) << "rung " << r;
            EXPECT_EQ(prog.RungHeight(r), fresh.RungHeight(r)) << "rung " << r;
            EXPECT_EQ(prog.RungAtRow(fresh.RungTop(r)), r);
        }
    };
    expectRowsAsRead("read");
    ASSERT_EQ(prog.RungTop(2), 2);
    // A parallel contact makes the middle rung two rows high: the last rung
    // moves down a row.
    prog.Insert({1, prog.RungElementRow(1)}, nak_kind::kContactNegated, false, true);
    EXPECT_EQ(prog.RungHeight(1), 2);
    EXPECT_EQ(prog.RungTop(2), 3);
    expectRowsAsRead("parallel contact");
    // A new rung below the last one, then the first rung deleted.
    prog.Insert({0, prog.RungTop(2) + prog.RungHeight(2)}, nak_kind::kContact, true, false);
    expectRowsAsRead("new rung");
    ASSERT_TRUE(prog.DeleteRect({0, 0, 0, 0}));
    expectRowsAsRead("first rung deleted");
    while (prog.UndoRequest(nak_undo::kUndo, 0)) expectRowsAsRead("undo");
    // All edits are undone, so the three rungs are one row high again and the last one is back in
    // row 2.
    EXPECT_EQ(prog.RungTop(2), 2);
    while (prog.UndoRequest(nak_undo::kRedo, 0)) expectRowsAsRead("redo");
}
