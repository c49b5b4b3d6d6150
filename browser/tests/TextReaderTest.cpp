// The ST and IL readers: which tokens become names, on which line, read or written.
#include <gtest/gtest.h>

#include "browser/Yul_BrowseEngine.h"
#include "browser/Yul_ProjectJobs.h"
#include "platform/trace/QzCTrace.h"
#include "platform/testsupport/TestEnv.h"
#include "browser/Yul_TextReaders.h"

namespace text_reader_test {

// The fields of an occurrence that the text readers are checked for. Direction is 1 for a written
// name and 0 for a read one; the defaulted comparison lets whole lists be compared at once.
struct Found {
    std::string name;
    int32_t line;
    int16_t direction;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print a readable list: {"A", 1, 1} comes out as A@1W. It has to stay in
// the namespace of Found for gtest to find it.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.name << '@' << f.line << (f.direction ? 'W' : 'R');
}

// Runs a new reader over the text and copies the occurrences out in the order found, so the
// expected lists fix the order too. For text occurrences m_lFirst is the line, counted from 1. The
// result of ReadText is not looked at.
template <class Reader>
std::vector<Found> Read(const std::string& text) {
    DBM_COccurrenceList list;
    Reader().ReadText(text, list);
    std::vector<Found> out;
    for (const auto& o : list) out.push_back({o->m_strName, o->m_lFirst, o->GetDirection()});
    return out;
}

struct Case {
    const char* what;
    const char* text;
    std::vector<Found> expected;
};

TEST(StReaderTest, NamesAndDirections) {
    const Case cases[] = {
        {"assignment", "a := b + c;", {{"A", 1, 1}, {"B", 1, 0}, {"C", 1, 0}}},
        {"member of an instance", "tmr.IN := x;", {{"TMR", 1, 1}, {"X", 1, 0}}},
        {"array element", "arr[i] := 3;", {{"ARR", 1, 0}, {"I", 1, 0}}},
        {"comment and lines", "(* y := z *)\nIF go THEN\n  out1 := TRUE;\nEND_IF;",
         {{"GO", 2, 0}, {"OUT1", 3, 1}}},
        {"direct address stays whole", "%QX1.2 := %IX0.1;", {{"%QX1.2", 1, 1}, {"%IX0.1", 1, 0}}},
        {"string literal", "msg := 'hello world'; n := 1;", {{"MSG", 1, 1}, {"N", 1, 1}}},
        {"one-token literal", "msg := 'abc'; n := 1;", {{"MSG", 1, 1}, {"N", 1, 1}}},
        {"call", "fb1(IN := start);", {{"FB1", 1, 0}, {"IN", 1, 1}, {"START", 1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read<DBP_CStReader>(c.text), c.expected) << c.what;
}

TEST(IlReaderTest, NamesAndDirections) {
    const Case cases[] = {
        {"load and store", "LD a\nAND b\nST c", {{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 1}}},
        {"set, reset and jump", "LD x\nS q1\nR q2\nJMP lab1\nlab1: LDN y",
         {{"x", 1, 0}, {"q1", 2, 1}, {"q2", 3, 1}, {"lab1", 4, 0}, {"lab1", 5, 0}, {"y", 5, 0}}},
        {"lower-case operators are names", "ld a", {{"ld", 1, 0}, {"a", 1, 0}}},
        {"parenthesis and comment", "AND( b (* note *)\n)\nST 'txt'", {{"b", 1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read<DBP_CIlReader>(c.text), c.expected) << c.what;
}

// A long text is read to its end: the names after its ten-thousandth token are found too.
TEST(StReaderTest, LongTextIsReadWhole) {
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "a := b;\n";
    text += "late := 1;\n";
    const std::vector<Found> found = Read<DBP_CStReader>(text);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), (Found{"LATE", 6001, 1}));
}

}  // namespace

namespace source_codes_test {

// The code blocks of POU sources: the body of an ST POU, the actions and
// conditions of a chart; blocks of other languages are left out.
TEST(SourceCodesTest, CodeBlocksOfPouSources) {
    const std::string st = "PROGRAM Main\r\n#info= ST\r\nx := 1;\r\ny := x;\r\n#end_info\r\nEND_PROGRAM";
    // The ACTION and the TRANSITION give one pair each, in the order of the text; the COORD block
    // holds a position, not code, and is left out like ID_MAX in the next source.
    const std::string chart =
        "PROGRAM Fill\nINITIAL_STEP S1 :\nEND_STEP\nACTION A1 :\n#info= ST\nPump := TRUE;\n#end_info\n"
        "END_ACTION\nTRANSITION T1\n#info= IL\nLD Level\n#end_info\n#info= COORD\n[ 48 , 36 ]\n#end_info\n";
    const std::string fbd = "PROGRAM Main\n#info= FBD\n@VAR:2,X=Start\n#end_info\n#info= ID_MAX\nNextId=3\n#end_info\n";
    using Codes = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Yul_SourceCodes(st), (Codes{{"ST", "x := 1;\ny := x;\n"}}));
    EXPECT_EQ(Yul_SourceCodes(chart), (Codes{{"ST", "Pump := TRUE;\n"}, {"IL", "LD Level\n"}}));
    EXPECT_EQ(Yul_SourceCodes(fbd), (Codes{{"FBD", "@VAR:2,X=Start\n"}}));
    // A block that reaches the end of the text without #end_info gives nothing, not even the lines
    // already read.
    EXPECT_TRUE(Yul_SourceCodes("PROGRAM P\n#info= ST\nx := 1;\n").empty());
    // A plain ST body, as the sample's programs are written: its lines
    // count from the one after the header.
    EXPECT_EQ(Yul_SourceCodes("PROGRAM Counter\r\nCount := Count + 1;\r\nIF Count > 9 THEN\r\n    Count := 0;\r\n"
                              "END_IF;\r\nEND_PROGRAM"),
              (Codes{{"ST", "Count := Count + 1;\nIF Count > 9 THEN\n    Count := 0;\nEND_IF;\n"}}));
}

}  // namespace source_codes_test

namespace ld_reader_test {

struct LdFound {
    std::string name;
    int32_t rung, column, row;
    int16_t direction;
    bool operator==(const LdFound&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LdFound& f) {
    return os << f.name << " r" << f.rung << " (" << f.column << "," << f.row << ")" << (f.direction ? 'W' : 'R');
}

TEST(LdTextReaderTest, ContactsCoilsAndBlocks) {
    struct Case {
        const char* what;
        const char* text;
        int result;
        std::vector<LdFound> expected;
    };
    // The row of SOR is added to that of its cells: XIO [2,1] under SOR [0,2] lands in row 2 + 1 =
    // 3, and its rung is 2 because that is the second SOR. A block spreads over three columns: FB
    // [2,0] has its inputs in column 2, the instance in 3 and the output in 4, with one row per
    // parameter, so Delay, the second input, is in row 1. An unconnected parameter still takes its
    // row, as en does before A.
    const Case cases[] = {
        {"contact and coil",
         "BOF (*r*) SOR [0,0] (**) (**) XIC [1,0] (*X*) (**) OTE [3,0] (*M*) (**) EOR [9,0] EOF", 0,
         {{"X", 1, 1, 0, 0}, {"M", 1, 3, 0, 1}}},
        {"second rung and a member access",
         "SOR [0,0] (**) (**) XIC [1,0] (*A*) (**) SOR [0,2] (**) (**) XIO [2,1] (*tmr.Q*) (**)", 0,
         {{"A", 1, 1, 0, 0}, {"TMR", 2, 2, 3, 0}}},
        {"constant operand", "SOR [0,0] (**) (**) XIC [1,0] (*TRUE*) (**)", 0, {}},
        {"block with parameters",
         "SOR [0,0] (**) (**) FB [2,0] (*TON*) (*T1*) ( (*IN*) (*Go*) (**) , (*PT*) (*Delay*) (**) ; (*Q*) (*Done*) (**)",
         0, {{"T1", 1, 3, 0, 0}, {"Go", 1, 2, 0, 0}, {"Delay", 1, 2, 1, 0}, {"Done", 1, 4, 0, 1}}},
        {"block of an operator without instance",
         "SOR [0,0] (**) (**) FB [2,0] (*+*) (**) ( (*en*) (**) (**) , (*I1*) (*A*) (**)", 0,
         {{"A", 1, 2, 1, 0}}},
        {"cell without a comma", "SOR [0,0] (**) (**) XIC [1] (*X*) (**)", 1, {}},
        {"operand not a comment", "SOR [0,0] (**) (**) XIC [1,0] X", 2, {}},
    };
    for (const Case& c : cases) {
        DBM_COccurrenceList list;
        // Result 1 reports a cell that cannot be read and 2 a missing operand comment; in both
        // cases the list has to stay empty.
        EXPECT_EQ(DBP_CLdTextReader().ReadText(c.text, list), c.result) << c.what;
        std::vector<LdFound> found;
        for (const auto& o : list) {
            const auto& ld = static_cast<const DBM_CLdOccurrence&>(*o);
            found.push_back({ld.m_strName, ld.m_lRung, ld.m_lColumn, ld.m_lFirst, ld.GetDirection()});
        }
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

}  // namespace ld_reader_test

namespace fbd_reader_test {

struct FbdFound {
    std::string name;
    int32_t column, row;
    // Three values occur here: 0 read, 1 written, 2 not classified. The printer below therefore
    // shows the number instead of R or W.
    int16_t direction;
    bool operator==(const FbdFound&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FbdFound& f) {
    return os << f.name << " (" << f.column << "," << f.row << ") d" << f.direction;
}

// Positions are scaled down to cells by whole division, x by 16 and y by 12: Start at (5,24) is in
// cell (0,2) and Out at (80,36) in (5,3). An ARC runs from element F to element T, so
// F=(2,0),T=(1,0) makes element 2 a source, which is read. The number 3 and the "1 GAIN" box give
// no entry.
TEST(FbdReaderTest, NamesAndDirectionsFromTheLinks) {
    // Start feeds the timer, the timer feeds Lamp, Lamp feeds Out: Lamp is
    // written and read.
    const std::string diagram =
        "@@NBID=4\n@BOX:1,P=(32,12),S=(10,8),C=(2,2),X=TON\nT=TON\n@VAR:2,P=(5,24),S=(8,2),C=(1,1),X=Start\n"
        "@VAR:3,P=(48,24),S=(8,2),C=(1,1),X=Lamp\n@VAR:4,P=(80,36),S=(8,2),C=(1,1),X=Out\n"
        "@VAR:5,P=(80,48),S=(8,2),C=(1,1),X=3\n@BOX:6,P=(60,60),S=(8,2),C=(1,1),X=1 GAIN\n"
        "@VAR:7,P=(16,72),S=(8,2),C=(1,1),X=tmr.Q\n"
        "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\nP=(13.13;20.13)\n@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\n"
        "@ARC:D=0,Z=(0,0),F=(3,0),T=(4,0)\n";
    struct Case {
        const char* what;
        std::string text;
        bool links;
        int result;
        std::vector<FbdFound> expected;
    };
    // With the links analysed, Lamp is entered as written in its place and once more as read at
    // the end, because it is both target and source. TON stays 2 although it is linked on both
    // sides, and TMR stays 2 for want of a link. Without the analysis the names are all 2 and Lamp
    // appears once.
    const Case cases[] = {
        {"links analysed", diagram, true, 0,
         {{"TON", 2, 1, 2}, {"Start", 0, 2, 0}, {"Lamp", 3, 2, 1}, {"Out", 5, 3, 1}, {"TMR", 1, 6, 2},
          {"Lamp", 3, 2, 0}}},
        {"links not analysed", diagram, false, 0,
         {{"TON", 2, 1, 2}, {"Start", 0, 2, 2}, {"Lamp", 3, 2, 2}, {"Out", 5, 3, 2}, {"TMR", 1, 6, 2}}},
        {"no element count", "@VAR:2,P=(5,24),X=A\n", true, 1, {}},
        {"element without position", "@@NBID=1\n@VAR:2,X=A\n", true, 2, {}},
    };
    for (const Case& c : cases) {
        DBM_COccurrenceList list;
        EXPECT_EQ(DBP_CFbdReader().ReadText(c.text, list, c.links), c.result) << c.what;
        std::vector<FbdFound> found;
        for (const auto& o : list) {
            const auto& f = static_cast<const DBM_CFbdOccurrence&>(*o);
            found.push_back({f.m_strName, f.m_lColumn, f.m_lFirst, f.m_sDirection});
        }
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

}  // namespace fbd_reader_test

namespace chart_codes_test {

// Each name found in the POU's codes with its reference line in resource R
// of configuration C.
std::vector<std::string> ReferenceLines(const DBP_PouSource& source) {
    DBM_COccurrenceList found;
    // The scan turns the codes already collected in the source into occurrences; this list owns
    // them and must live until the last line is built, since each reference keeps a pointer into
    // it.
    DBP_ScanPou(source, found);
    std::vector<std::string> lines;
    for (const auto& o : found) {
        CRefInPouPosition ref;
        ref.m_pOccurrence = o.get();
        ref.m_strConfiguration = "C";
        ref.m_strResource = "R";
        ref.m_strPou = source.pou.name;
        ref.m_strLanguage = source.pou.language;
        ref.BuildText(1);
        lines.push_back(o->m_strName + " " + ref.GetLine());
    }
    return lines;
}

// The codes of a chart read with their step or transition: a reference to
// a name in an action says the step, the action's number and the line. A
// boolean action (one without code, named after a variable) writes that
// variable, a child chart's action reads the child; both stand at line 0
// of their action.
TEST(ChartCodesTest, ActionsAndConditionsStandInTheirElements) {
    plat::testsupport::TestEnv env;
    // The case texts go on inside the open INITIAL_STEP S1, so each begins with that step's action
    // list and supplies its own END_STEP.
    const std::string head = "TRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\nINITIAL_STEP S1 : \r\n";
    struct Case {
        const char* pou;
        std::string text;
        size_t codes;
        std::vector<std::string> lines;
    };
    // The number after the element is the action's place in the step's list, and the pair comes
    // from the element's COORD block: A1 of S1 at [ 48 , 12 ] gives "S1:1:(48,12)". A transition
    // has no action number. Lines count from the first one after #info=. MIX has three codes for
    // one block of ST, since the boolean action and the child chart are codes too. PASS holds two
    // codes but yields one name.
    const Case cases[] = {
        {"FILL",
         "A1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
         "ACTION A1 :\r\n#info= ST\r\nPump := Level < 10;\r\n#end_info\r\nEND_ACTION\r\n"
         "TRANSITION T1 \r\nFROM S1 \r\nTO S1 :\r\n#info= ST\r\nLevel > 80\r\n#end_info\r\n"
         "#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\n",
         2,
         {"PUMP <SFC>,(C,R,FILL):S1:1:(48,12):(1),WRITING TO", "LEVEL <SFC>,(C,R,FILL):S1:1:(48,12):(1),READING FROM",
          "LEVEL <SFC>,(C,R,FILL):T1:(48,36):(1),READING FROM"}},
        {"MIX",
         "A1 ( N  );\r\nPump ( S  );\r\nStir ( N  );\r\n\r\n#info= COORD\r\n[ 30 , 12 ]\r\n#end_info\r\n\r\n"
         "END_STEP\r\nACTION A1 :\r\n#info= ST\r\nLevel := 0;\r\n#end_info\r\nEND_ACTION\r\n"
         "ACTION Stir :\r\n#info= SFC\r\n#end_info\r\nEND_ACTION\r\n",
         3,
         {"LEVEL <SFC>,(C,R,MIX):S1:1:(30,12):(1),WRITING TO", "PUMP <SFC>,(C,R,MIX):S1:2:(30,12):(0),WRITING TO",
          "STIR <SFC>,(C,R,MIX):S1:3:(30,12):(0),READING FROM"}},
        // An action in a language without a reader and one whose rungs do
        // not read are passed over; the step's next action is still read,
        // under its own number.
        {"PASS",
         "A1 ( N  );\r\nA2 ( N  );\r\nA3 ( N  );\r\n\r\n#info= COORD\r\n[ 30 , 12 ]\r\n#end_info\r\n\r\n"
         "END_STEP\r\nACTION A1 :\r\n#info= FBD\r\n@NBID=1\r\n#end_info\r\nEND_ACTION\r\n"
         "ACTION A2 :\r\n#info= LD\r\nBOF XIC 1,0 EOF\r\n#end_info\r\nEND_ACTION\r\n"
         "ACTION A3 :\r\n#info= ST\r\nLevel := 0;\r\n#end_info\r\nEND_ACTION\r\n",
         2,
         {"LEVEL <SFC>,(C,R,PASS):S1:3:(30,12):(1),WRITING TO"}},
    };
    for (const Case& c : cases) {
        const std::string path = env.WriteFile(std::string(c.pou) + ".stf",
                                               "PROGRAM " + std::string(c.pou) + "\r\n" + head + c.text + "END_PROGRAM \r\n");
        DBP_PouSource source{{c.pou, "SFC"}, {}, {}, {}};
        EXPECT_TRUE(Yul_ChartCodes(path, source)) << c.pou;
        EXPECT_EQ(source.codes.size(), c.codes) << c.pou;
        EXPECT_EQ(ReferenceLines(source), c.lines) << c.pou;
    }
}

// Each source that gives no names for want of a reader, a file or a
// readable text leaves one trace line naming its path.
TEST(ChartCodesTest, UnreadSourcesLeaveTraceLines) {
    plat::testsupport::TestEnv env;
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    struct Case {
        const char* file;
        const char* text;  // null: no file
        int32_t language;
        const char* line;  // after the path
    };
    const Case cases[] = {
        {"GONE.stf", nullptr, 2, " could not opened"},
        {"BAD.stf", "PROGRAM\r\nno chart here\r\n", 1, " is not correct (check)"},
        {"BADFC.stf", "not a flow chart\r\n", 7, " is not correct (check)"},
        {"CFUN.stf", "FUNCTION CFun\r\nEND_FUNCTION\r\n", 6, " scanner not yet implemented"},
        {"RUNG.stf", "PROGRAM Rung\r\n#info= LD\r\nBOF XIC 1,0 EOF\r\n#end_info\r\nEND_PROGRAM\r\n", 4,
         " , error of scan"},
    };
    std::string expected;
    for (const Case& c : cases) {
        const std::string path = c.text ? env.WriteFile(c.file, c.text) : env.Path(c.file);
        DBP_PouSource source{{"P", Yul_LanguageWord(c.language)}, {}, {}, {}};
        // A trace line can come from collecting the codes or from scanning them, so both steps are
        // run for each case, even when the first found nothing.
        Yul_PouCodes(path, c.language, source);
        DBM_COccurrenceList found;
        DBP_ScanPou(source, found);
        // The two origins have different openings. The texts with "scan" in them, " scanner not
        // yet implemented" and " , error of scan", belong to the scan; the other three belong to
        // the file interface.
        const std::string head = std::string(c.line).find("scan") != std::string::npos
                                     ? "DBP_CScanResult::_ScanAStfFile -> "
                                     : "DBP_CStfInterface::TraceError -> the file ";
        expected += head + path + c.line + "\r\n";
    }
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("trace.txt")), expected);
    plat::trace::SetTraceFile("");
}

// A chart whose text stops parsing after a step that could be read gives
// no names at all, only its trace line.
TEST(ChartCodesTest, AChartThatDoesNotParseGivesNothing) {
    plat::testsupport::TestEnv env;
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    // Step S1 and its action A1 are complete and would give PUMP and LEVEL; STEP S2 has no
    // END_STEP, so the chart as a whole does not parse.
    const std::string path = env.WriteFile(
        "HALF.stf",
        "PROGRAM HALF\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\nINITIAL_STEP S1 : \r\n"
        "A1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
        "ACTION A1 :\r\n#info= ST\r\nPump := Level < 10;\r\n#end_info\r\nEND_ACTION\r\n"
        "STEP S2 : \r\nA1 ( N  );\r\nEND_PROGRAM \r\n");
    DBP_PouSource source{{"HALF", "SFC"}, {}, {}, {}};
    Yul_PouCodes(path, 1, source);
    EXPECT_TRUE(source.codes.empty());
    EXPECT_TRUE(source.places.empty());
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(env.Path("trace.txt")),
              "DBP_CStfInterface::TraceError -> the file " + path + " is not correct (check)\r\n");
    plat::trace::SetTraceFile("");
}

// The objects of a flow chart: an ST step (named in one word), an IL test
// without a one-word name (it stands under its reference), an LD step and
// a call of another POU. Connectors and BEGIN/END give nothing.
TEST(ChartCodesTest, FlowChartObjectsHoldTheirNames) {
    plat::testsupport::TestEnv env;
    // Fill is one word and names its element, while "Is full" has a blank, so the test appears as
    // T03. The block marked RVL is read as ladder: SOR [0,1] moves XIC [1,0] to row 1. Ghost
    // stands in an ID_MAX block and is not expected. ST names come out in upper case, IL and
    // ladder names as written.
    const std::string path = env.WriteFile(
        "TANK.stf",
        "PROGRAM  Tank\r\n\r\n#info= FC\r\n\r\n"
        "STEP S02\r\n#info= Orkfc_STEP\r\niNb=2\r\nName=Fill\r\nPos=100,70\r\nItemSize=80,40\r\n#end_info\r\n"
        "#info= ST\r\nValve := TRUE;\r\nLevel := Level + 1;\r\n#end_info\r\nEND_STEP\r\n"
        "TEST T03\r\n#info= Orkfc_TEST\r\niNb=3\r\nName=Is full\r\nPos=100,180\r\nItemSize=80,40\r\nbYDown=1\r\n"
        "#end_info\r\n#info= IL\r\nLD Level\r\nGT Limit\r\n#end_info\r\nEND_TEST\r\n"
        "STEP S04\r\n#info= Orkfc_STEP\r\niNb=4\r\nName=Drain\r\nPos=100,300\r\nItemSize=80,40\r\n#end_info\r\n"
        "#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Full*) (**) OTE [2,0] (*Pump*) (**) EOR [3,0]\r\n"
        "EOF\r\n#end_info\r\n#info= ID_MAX\r\nXIC [1,0] (*Ghost*) (**)\r\n#end_info\r\nEND_STEP\r\n"
        "SUBPROGRAM U05\r\n#info= Orkfc_SUBPROG\r\niNb=5\r\nName=Mixer\r\nPos=300,300\r\nItemSize=100,20\r\n"
        "#end_info\r\nEND_SUBPROGRAM\r\n"
        "CONNECTOR C06\r\n#info= Orkfc_CONNECTOR\r\niNb=6\r\nName=Back\r\nPos=200,400\r\n#end_info\r\nTO S02\r\n"
        "END_CONNECTOR\r\n");
    DBP_PouSource source{{"TANK", "FC"}, {}, {}, {}};
    Yul_FlowChartCodes(path, source);
    EXPECT_EQ(ReferenceLines(source),
              (std::vector<std::string>{"VALVE <FC>,(C,R,TANK):Fill:(100,70):(1),WRITING TO",
                                        "LEVEL <FC>,(C,R,TANK):Fill:(100,70):(2),WRITING TO",
                                        "LEVEL <FC>,(C,R,TANK):Fill:(100,70):(2),READING FROM",
                                        "Level <FC>,(C,R,TANK):T03:(100,180):(1),READING FROM",
                                        "Limit <FC>,(C,R,TANK):T03:(100,180):(2),READING FROM",
                                        "Full <FC>,(C,R,TANK):Drain:(100,300):1:(1,1),READING FROM",
                                        "Pump <FC>,(C,R,TANK):Drain:(100,300):1:(2,1),WRITING TO",
                                        "MIXER <FC>,(C,R,TANK):Mixer:(300,300):(0),READING FROM"}));

    // What cannot be read gives no code.
    DBP_PouSource none{{"GONE", "FC"}, {}, {}, {}};
    Yul_FlowChartCodes(env.Path("GONE.stf"), none);
    EXPECT_TRUE(none.codes.empty());
}

}  // namespace chart_codes_test
