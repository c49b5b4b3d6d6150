// The two listings of an object file: records written by hand, the lines
// each listing gives for them.
#include "toolchain/codegen/Gcob_Listing.h"
#include "toolchain/codegen/Gpc_ListFile.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace gclb;

namespace object_listing_test {

// Appends the low 32 bits of v, lowest byte first, so -2 becomes FE FF FF FF. The conversion to
// unsigned comes before the shift, so a negative value gives the same bytes on every platform.
void Put32(std::vector<uint8_t>& p, int64_t v) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
// The closing zero byte marks the end of the text, so an empty text still takes one byte of the
// payload.
void PutText(std::vector<uint8_t>& p, const std::string& text) {
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
}

// A variable record (tags 25 to 27, 31, 32).
CodegenRecord Variable(uint16_t tag, int64_t arrayTable, int64_t type, int64_t size, int64_t number, int64_t user,
                       uint16_t attribute, uint16_t valueKind, const std::string& name, const std::string& value = "") {
    CodegenRecord r{tag, {}};
    // The order of the six longs is the record's layout. The fourth is the length of the value
    // without its closing zero: "5" gives 1, a missing value gives 0.
    for (int64_t v : {arrayTable, type, size, static_cast<int64_t>(value.size()), number, user}) Put32(r.payload, v);
    // Two 16-bit fields, low byte first.
    r.payload.insert(r.payload.end(), {uint8_t(attribute), uint8_t(attribute >> 8), uint8_t(valueKind), uint8_t(valueKind >> 8)});
    PutText(r.payload, name);
    // Without a value the record ends after the name, in agreement with the length 0 written
    // above.
    if (!value.empty()) PutText(r.payload, value);
    return r;
}

// An instance record (tags 33, 34).
CodegenRecord Instance(uint16_t tag, int64_t number, int64_t type, int64_t size, uint16_t attribute, uint8_t valueKind,
                       const std::string& name, const std::string& value = "") {
    CodegenRecord r{tag, {}};
    // The fourth long stays 0 even when a value text follows, unlike the value length in Variable.
    for (int64_t v : {number, type, size, int64_t{0}}) Put32(r.payload, v);
    // The value kind is a single byte here, the last of the four, where Variable writes it as 16
    // bits. The byte 9 ahead of it shows up in neither expected listing.
    r.payload.insert(r.payload.end(), {uint8_t(attribute), uint8_t(attribute >> 8), uint8_t(9), valueKind});
    PutText(r.payload, name);
    if (!value.empty()) PutText(r.payload, value);
    return r;
}

// A block or function record: its longs, then (for the sequential blocks)
// the ECC byte, then the name.
CodegenRecord Block(uint16_t tag, std::initializer_list<int64_t> longs, const std::string& name, int ecc = -1) {
    CodegenRecord r{tag, {}};
    for (int64_t v : longs) Put32(r.payload, v);
    // The default of -1 leaves the byte out altogether, while 0 would still write one. A caller
    // must therefore pass ecc for a sequential block even when the flag is off.
    if (ecc >= 0) r.payload.push_back(static_cast<uint8_t>(ecc));
    PutText(r.payload, name);
    return r;
}

// Holds the symbols, types and blocks that the records refer to by number. A test builds records,
// WriteRecords puts them into objPath, Decoded or Raw opens that file as the context's current
// file and runs one of the two listers, and Listing reads back the text to compare. The record
// numbers must come from the tables filled here, or the listers cannot turn them into names.
struct ObjectListingTest : CodegenFixture {
    ObjectListingTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("C", T_DINT);
        Var("X", T_BOOL);
        Var("D", T_BOOL);
        Var("T", T_DINT);
        Sym(OBJ_O, "INST", STO_L);
        Var("CH", T_CHILD);
        Var("S1", T_BOOL | DC_STEP);
        Sym(OBJ_F, "FN", STO_G);
        // TON and MYFB stand both here and in the block table, so the type number of an instance
        // leads by name to its block. POINT is a type without a block, which is what makes the
        // instance U1 come out with an unknown class.
        for (const char* name : {"BOOL", "DINT", "TON", "MYFB", "POINT"}) Make(types, OBJ_S, name, 0);
        // The origin tells the two kinds of instance apart: T1 of TON lists as a standard function
        // block instance, F1 of MYFB as a user one.
        Make(blocks, OBJ_B, "TON", ORG_STD);
        Make(blocks, OBJ_B, "MYFB", ORG_PRJ);
        // The listers get nothing but the context, so the block table has to be reachable through
        // it before either of them runs.
        ctx.SetBlockTable(&blocks);
        listPath = objPath + ".lst";
    }

    // The result of the lookup is used unchecked, so the name must be one that the constructor put
    // into the type table.
    int64_t Type(const std::string& name) { return types.FindByName(name)->GetNumber(); }

    // Lays the records end to end as tag, payload length and payload. cutLast drops that many
    // bytes from the end of the file, to leave its last record incomplete; it must not exceed the
    // total size, since the subtraction is unsigned.
    void WriteRecords(const std::vector<CodegenRecord>& records, size_t cutLast = 0) {
        std::string bytes;
        for (const CodegenRecord& r : records) {
            // Tag and length are 16 bits each, low byte first, so a payload has to stay below
            // 65536 bytes for its length to be right.
            bytes += {char(r.tag), char(r.tag >> 8), char(r.payload.size()), char(r.payload.size() >> 8)};
            bytes.append(r.payload.begin(), r.payload.end());
        }
        // The temporary stream is closed at the end of this statement, so all the bytes are in the
        // file before a test opens it for reading.
        std::ofstream(objPath, std::ios::binary) << bytes.substr(0, bytes.size() - cutLast);
    }

    // Reads in binary mode, so the line ends are compared just as the lister wrote them. A file
    // that does not exist gives an empty string, not a failure.
    std::string Listing() const {
        std::ifstream in(listPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The decoded listing of the records, the object file the current
    // file while it is written and again afterwards.
    std::string Decoded(const std::vector<CodegenRecord>& records, int mode, size_t cutLast = 0) {
        WriteRecords(records, cutLast);
        // ListFile is given only the path of the listing; the records come from whatever file is
        // current in ctx.Out().
        EXPECT_TRUE(ctx.Out().Fopen(objPath, "r"));
        std::FILE* in = ctx.Out().GetFile();
        EXPECT_TRUE(cls_gcob0unc(ctx).ListFile(listPath, mode));
        EXPECT_EQ(ctx.Out().GetFile(), in);
        // Leaves no file open, so that a second call in the same test can write and open objPath
        // again.
        ctx.Out().Close();
        return Listing();
    }

    // Takes the same route as Decoded through the other lister, which reports success as 0 where
    // ListFile returns true.
    std::string Raw(const std::vector<CodegenRecord>& records, int mode) {
        WriteRecords(records);
        EXPECT_TRUE(ctx.Out().Fopen(objPath, "r"));
        EXPECT_EQ(GpcCListFile(ctx).ListObjectFile(listPath, mode), 0);
        ctx.Out().Close();
        return Listing();
    }

    // Both listing tests read these same records, so their expected texts can be compared line by
    // line. Some tags are there because the listers treat them differently: 18 is unknown to the
    // decoded listing but a VA offset in the raw one, 21 is unknown to the raw listing and leaves
    // no trace in the decoded one, and 99 is unknown to both.
    std::vector<CodegenRecord> SymbolPart() {
        return {Text(10, "Prog1"),
                Variable(31, 0, Type("DINT"), 4, 12, 100, 0, 2, "G1", "5"),
                Variable(32, 3, Type("DINT"), 4, 13, 104, 6, 0, "L1"),
                Variable(27, 0, Type("BOOL"), 1, 14, 0, 1, 1, "GT", "TRUE"),
                Variable(26, 0, Type("BOOL"), 1, 24, 0, 2, 3, "LT", "FALSE"),
                Variable(25, 0, Type("DINT"), 4, 15, 200, 0, 0, "SYSV"),
                Instance(34, 16, Type("TON"), 20, 0, 0, "T1"),
                Instance(33, 17, Type("MYFB"), 8, 7, 2, "F1", "(A:=1)"),
                Instance(34, 18, Type("POINT"), 8, 0, 0, "U1"),
                Block(37, {19}, "F_PRJ"),
                Block(38, {20, 3}, "CB"),
                Block(46, {21, 4, 5}, "TON"),
                Block(47, {22, 6}, "ABS"),
                Block(48, {23, 2}, "SFCB", 1),
                Empty(12),
                Rec(18, 6, 2),
                Comment("  * a comment"),
                Rec(20, 7, 1),
                Empty(21),
                Rec(40, 3, 2),
                Rec(50, 0x12345, 4),
                Rec(53, 0xFFFE, 2),
                Rec(54, -2, 4),
                Rec(99, 0, 0),
                Empty(13),
                Empty(19),
                Empty(11)};
    }

    // Built from the layout and context of the base fixture, which exist by then, and ready before
    // the constructor body above adds blocks to it.
    cls_gclb0tsy blocks{&layout, &ctx};
    std::string listPath;
};

TEST_F(ObjectListingTest, TheDecodedListingNamesTypesAttributesAndClasses) {
    // Mode 1 keeps 16 bits of a reference: 0x12345 shrinks to 0x2345, shown as 9029. The constants
    // keep their own widths, so the two-byte 0xFFFE is 65534 while the four-byte -2 stays
    // negative. LT carries the text FALSE, yet with value kind 3 no value is listed for it; kinds
    // 1 and 2 do show theirs. The label record with tag 40 adds nothing here.
    EXPECT_EQ(Decoded(SymbolPart(), 1),
              "[BEGIN]\n"
              "[G1]  [Global]  [Intern-Free]  [DINT]  @[12]  value[5]  size[4]  ArrayTable@[0]  UserAd[100]\n"
              "[L1]  [Local]  [Input-Read]  [DINT]  @[13]  size[4]  ArrayTable@[3]  UserAd[104]\n"
              "[GT]  [Global Temp]  [Intern-Retain-Free]  [BOOL]  @[14]  value[TRUE]  size[1]  ArrayTable@[0]  UserAd[0]\n"
              "[LT]  [Local Temp]  [Intern-Read]  [BOOL]  @[24]  size[1]  ArrayTable@[0]  UserAd[0]\n"
              "[SYSV]  [Sys]  [DINT]  @[15]  size[4]  VA[200]\n"
              "[T1]  [Local standard function block instance]  [Intern-Free] class[TON]  @[16]  size[20]\n"
              "[F1]  [Global user function block instance]  [Output-Free] class[MYFB]  @[17]  value[(A:=1)]  size[8]\n"
              "[U1]  [instance class ?]  [Intern-Free] class[?]  @[18]  size[8]\n"
              "[F_PRJ]  [Function in project]  @[19]\n"
              "[CB]  [C function block]  @[20]  TargetInit[3]\n"
              "[TON]  [Standard C function block]  @[21]  Num[4]  TargetInit[5]\n"
              "[ABS]  [Standard C function]  @[22]  Num[6]\n"
              "[SFCB]  [Sequential Function block in project]  @[23] EvolFact[2] IsEcc[1]\n"
              "[END SYMBOL]\n"
              "type not managed : 18\n"
              "  * a comment\n"
              "[7] [9029] [65534] [-2] type not managed : 99\n"
              "[END LINK]\n"
              "[END POU CODE]\n"
              "[END]\n");
}

TEST_F(ObjectListingTest, TheRawListingShowsTheNumbers) {
    // The numbers are asked from the tables instead of being written out, so a symbol added to the
    // fixture does not break the expected text.
    const std::string ton = std::to_string(blocks.FindByName("TON")->GetNumber());
    const std::string myfb = std::to_string(blocks.FindByName("MYFB")->GetNumber());
    // An instance is shown with two numbers: the one in its record, which belongs to the type
    // table, and that of the block of the same name. POINT has no such block and gives -1. Code
    // bytes and constants appear in hexadecimal here, so -2 reads FFFFFFFE, while symbol numbers
    // stay decimal.
    EXPECT_EQ(Raw(SymbolPart(), 1),
              "[BEGIN]  [Prog1]\n"
              "[Global]  [Intern-Free]  [size=4]  [syb=12]  [G1]  [val=5]\n"
              "[Local]  [Input-Read]  [size=4]  [syb=13]  [L1]\n"
              "[Global Temp]  [Intern-Retain-Free]  [size=1]  [syb=14]  [GT]  [val=TRUE]\n"
              "[Local Temp]  [Intern-Read]  [size=1]  [syb=24]  [LT]\n"
              "[Global]  [size=4]  [syb=15]  [SYSV]\n"
              "[Local standard function block instance]  [size=20]  [Intern-Free] [syb=16] [syb in FB table=" + ton +
                  "] [syb in type table=" + std::to_string(Type("TON")) + "]  [T1]\n"
              "[Global user function block instance]  [size=8]  [Output-Free] [syb=17] [syb in FB table=" + myfb +
                  "] [syb in type table=" + std::to_string(Type("MYFB")) + "]  [F1]  [val=(A:=1)]\n"
              "[instance class ?]  [size=8]  [Intern-Free] [syb=18] [syb in FB table=-1] [syb in type table=" +
                  std::to_string(Type("POINT")) + "]  [U1]\n"
              "[Function in project]  [syb=19]  [F_PRJ]\n"
              "[C function block]  [syb=20]  [CB]  \n"
              "[Standard C function block]  [syb=21]  [nb=4]  [TON]\n"
              "[Standard C function]  [syb=22]  [nb=6]  [ABS]\n"
              "[Sequential Function block in project]  [syb=23]  [SFCB]  [seq. evol. fact=2] [bIsEcc=1]\n"
              "[END SYMBOL]\n\n\n"
              "[VA offset]  [6]\n"
              "[paragraph]  [  * a comment]\n\n"
              "[code]  [07]\n"
              "type not managed : 21\n"
              "[deflabel]  [syb=3]\n"
              "[mdobject]  [syb=9029]\n"
              "[const16]  [FFFE]\n"
              "[const32]  [FFFFFFFE]\n"
              "type not managed : 99\n"
              "[END LINK]\n\n\n"
              "[END POU CODE]\n\n\n"
              "[END]\n");
}

TEST_F(ObjectListingTest, ReferencesShowAllTheirBitsOnlyInThe32BitMode) {
    const std::vector<CodegenRecord> refs = {Rec(50, 0x12345, 4), Rec(24, 45, 4)};
    // 0x12345 is 74565 and needs more than 16 bits, so it tells the two modes apart. The code 45
    // is 2D in hexadecimal and is padded to four digits. It is not passed to Decoded below, where
    // a code starts an instruction and takes the records after it as operands.
    EXPECT_EQ(Raw(refs, 2), "[mdobject]  [syb=74565]\n[mdcode]  [002D]\n");
    EXPECT_EQ(Decoded({Rec(50, 0x12345, 4)}, 2), "[74565] ");
    EXPECT_EQ(Decoded({Rec(50, 0x12345, 4)}, 1), "[9029] ");
}

TEST_F(ObjectListingTest, InstructionsAreDecodedBackIntoCiText) {
    // Writes codes, symbols and numbers in the widths of mode 1, which must match the mode given
    // to Decoded further down.
    const ModeRecords m{1};
    const int64_t a = N("A"), b = N("B"), c = N("C"), x = N("X"), d = N("D"), t = N("T");
    // The order of the operands belongs to the instruction and is not always that of the text: the
    // bound check stores high, low, index and reads "A in [0,9]". The tag 18 record in front of A
    // in TIC_MEM_CPY is an offset and turns A into "A+4". In the two _EN instructions the number
    // after the second symbol counts the operands that follow it, 2 for a and b, 3 for t, a and b.
    const std::vector<CodegenRecord> code = {
        m.Code(45), m.Sym(a), m.Sym(b),                       // TIC_A3I
        m.Code(8), m.Sym(a), m.Sym(b), m.Sym(c),              // TIC_A2AI
        m.Code(3), m.Sym(x), m.Sym(x),                        // TIC_A1NB
        m.Code(65), m.Sym(x), m.Num(12),                      // TIC_C1B
        m.Code(66), m.Sym(x), m.Num(12),                      // TIC_C2B
        m.Code(67), m.Num(20),                                // TIC_I1
        m.Code(76), m.Num(7),                                 // TIC_L1
        m.Code(68),                                           // TIC_I2
        m.Code(72), m.Sym(a),                                 // TIC_P1I
        m.Code(51), m.Sym(a), m.Sym(N("FN")),                 // TIC_A4I
        m.Code(325), m.Sym(N("INST")),                        // TIC_FBL_CALL
        m.Code(171), m.Sym(a), m.Num(2),                      // TIC_SYS_GPARI
        m.Code(176), m.Num(1), m.Sym(a),                      // TIC_SYS_PPARI
        m.Code(182), m.Sym(a), m.Num(1), m.Sym(N("INST")),    // TIC_SYS_GPARBLKI
        m.Code(208), m.Sym(N("S1")), m.Num(0),                // TIC_SYS_TAC
        m.Code(329), m.Sym(x), m.Sym(a), m.Num(3),            // TIC_RBIT_DINT
        m.Code(330), m.Sym(a), m.Sym(x), m.Num(3),            // TIC_WBIT_DINT
        m.Code(335), Rec(18, 4, 2), m.Sym(a), m.Sym(b), m.Num(8),  // TIC_MEM_CPY
        m.Code(336), m.Sym(a), m.Sym(b), m.Num(8),            // TIC_MEM_CPYAAFF
        m.Code(341), m.Num(9), m.Num(0), m.Sym(a),            // TIC_BNDCHK_DINT: high, low, index
        m.Code(342),                                          // TIC_CSTK_PUSH
        m.Code(2306), m.Sym(a), m.Num(4),                     // TIC_VA_INCVA
        m.Code(187),                                          // TIC_SYS_GSTART
        m.Code(352), m.Sym(N("CH")), m.Sym(a),                // TIC_SYS_PAGSTART
        m.Code(193), m.Sym(a),                                // TIC_SYS_GSTATUS
        m.Code(191),                                          // TIC_SYS_TSTART
        m.Code(810), m.Sym(x), m.Sym(d), m.Num(2), m.Sym(a), m.Sym(b),          // TIC_A2EQI_EN
        m.Code(837), m.Sym(c), m.Sym(d), m.Num(3), m.Sym(t), m.Sym(a), m.Sym(b),  // TIC_A2AI_EN
        m.Code(234),                                          // TIC_END_BLOCK
    };
    // Where an instruction has no result to name, as in TIC_FBL_CALL or TIC_SYS_TSTART, the text
    // puts _INUSED_ in its place; TIC_SYS_GSTATUS has one and shows A. Label 7 is padded to three
    // digits. For TIC_A2EQI_EN the enable input D guards the comparison and X becomes FALSE
    // without it, whereas TIC_A2AI_EN adds into T under the guard and then copies D to C in either
    // case.
    EXPECT_EQ(Decoded(code, 1),
              "[TIC_A3I]\t:A := B \n"
              "[TIC_A2AI]\t:A := B + C \n"
              "[TIC_A1NB]\t:X := _NOT X \n"
              "[TIC_C1B]\t:_IF X _GOTO 12 \n"
              "[TIC_C2B]\t:_IF _NOT X _GOTO 12 \n"
              "[TIC_I1]\t:_GOTO 20 \n"
              "[TIC_L1]\t:_LABEL<007> : \n"
              "[TIC_I2]\t:_RET\n"
              "[TIC_P1I]\t:_PUSH_PAR A \n"
              "[TIC_A4I]\t:A := _CALL FN \n"
              "[TIC_FBL_CALL]\t:_INUSED_ := _CALL INST \n"
              "[TIC_SYS_GPARI]\t:_GetPar ( A, 2 )\n"
              "[TIC_SYS_PPARI]\t:_PutPar ( 1, A )\n"
              "[TIC_SYS_GPARBLKI]\t:_GetParBlk ( A, 1, INST )\n"
              "[TIC_SYS_TAC]\t:_TestActivity ( S1, 0 )\n"
              "[TIC_RBIT_DINT]\t:X = __ANARBIT (A,3)\n"
              "[TIC_WBIT_DINT]\t:__ANAWBIT (A,X,3)\n"
              "[TIC_MEM_CPY]\t:_MemCpy (A+4, B, 8)\n"
              "[TIC_MEM_CPYAAFF]\t:_MemCpy (A, B, 8)\n"
              "[TIC_BNDCHK_DINT]\t: A in [0,9]\n"
              "[TIC_CSTK_PUSH]\t:\n"
              "[TIC_VA_INCVA]\t:A := A+4\n"
              "[TIC_SYS_GSTART]\t:_INUSED_ := _CALL GSTART \n"
              "[TIC_SYS_PAGSTART]\t:_INUSED_ := GSTART CH  A \n"
              "[TIC_SYS_GSTATUS]\t:A := _CALL GSTATUS \n"
              "[TIC_SYS_TSTART]\t:_INUSED_ := _CALL TSTART \n"
              "[TIC_A2EQI_EN]\t: _IF D _THEN X := A = B _ELSE X := FALSE\n"
              "[TIC_A2AI_EN]\t: _IF D _THEN {T := A + B ;} C := D\n"
              "[TIC_END_BLOCK]\t:\n");
    // Decoding must not post any message, since the listing is a by-product of the compile.
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(ObjectListingTest, A32BitObjectFileIsDecodedInItsOwnWidths) {
    const ModeRecords m{2};
    // The jump target 70000 does not fit 16 bits, where it would shrink to 4464, so the expected
    // text proves that four bytes were read.
    EXPECT_EQ(Decoded({m.Code(45), m.Sym(N("A")), m.Sym(N("B")), m.Code(67), m.Num(70000)}, 2),
              "[TIC_A3I]\t:A := B \n[TIC_I1]\t:_GOTO 70000 \n");
}

TEST_F(ObjectListingTest, UnknownSymbolsAndCutRecordsListWithoutFailingTheCompile) {
    const ModeRecords m{1};
    // A symbol number the table does not hold is shown "?", no error.
    EXPECT_EQ(Decoded({m.Code(45), m.Sym(N("A")), m.Sym(999), m.Code(325), m.Sym(999)}, 1),
              "[TIC_A3I]\t:A := ? \n[TIC_FBL_CALL]\t:_INUSED_ := _CALL ? \n");
    // The failed lookups of 999 must leave no trace in the compile: no message, no counted error,
    // and error reporting switched on again, so that later errors are still seen.
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(ctx.GetErrorCount(), 0);
    EXPECT_FALSE(ctx.ErrorsSuppressed());
    // An instruction whose operands end with the file: its mnemonic only;
    // a record cut short by the end of the file is left out.
    EXPECT_EQ(Decoded({Empty(12), m.Code(45), m.Sym(N("A"))}, 1), "[END SYMBOL]\n[TIC_A3I]\t:");
    // Three bytes less leave the header of the last record whole but its payload shorter than the
    // stated length. The record is dropped as a whole, so not even "[BEGIN]" appears.
    EXPECT_EQ(Decoded({Empty(12), Text(10, "Prog1")}, 1, 3), "[END SYMBOL]\n");
}

TEST_F(ObjectListingTest, NoListingWithoutInputOrListingFile) {
    // The object file exists on disk, but after the Close below no file is current, and that alone
    // makes both listers fail.
    WriteRecords({Empty(11)});
    ctx.Out().Close();
    EXPECT_FALSE(cls_gcob0unc(ctx).ListFile(listPath, 1));
    EXPECT_EQ(GpcCListFile(ctx).ListObjectFile(listPath, 1), 1);
    // The input is checked before the listing file is created, so a failed call leaves no empty
    // file behind.
    EXPECT_FALSE(std::ifstream(listPath).good());

    ASSERT_TRUE(ctx.Out().Fopen(objPath, "r"));
    // The folder in this path does not exist, so the listing file cannot be opened for writing.
    const std::string unwritable = objPath + ".missing/listing";
    EXPECT_FALSE(cls_gcob0unc(ctx).ListFile(unwritable, 1));
    EXPECT_EQ(GpcCListFile(ctx).ListObjectFile(unwritable, 1), 1);
    // Even when the listing fails, the object file stays the current one, and closing it is left
    // to the caller.
    EXPECT_NE(ctx.Out().GetFile(), nullptr);
    ctx.Out().Close();
}

}  // namespace object_listing_test
