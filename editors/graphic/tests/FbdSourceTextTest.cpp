// The FBD source text: the Main/TON program read and written back byte for
// byte through the protected file stream, numbering across saves, comment
// texts that need escaping, and lines the reader drops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "editors/graphic/fbd/EDFB_SourceText.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

EDFB_SRecord Element(EDFB_ERecord kind, const char* name, int32_t x, int32_t y, int32_t w,
                     int32_t h, int32_t in, int32_t out) {
    EDFB_SRecord record;
    record.kind = kind;
    record.name = name;
    record.x = x;
    record.y = y;
    record.width = w;
    record.height = h;
    record.counts[0] = in;
    record.counts[1] = out;
    return record;
}

EDFB_SRecord Link(int32_t from, int32_t fromPin, int32_t to, int32_t toPin) {
    EDFB_SRecord link;
    link.kind = EDFB_ERecord::Link;
    link.tag = "ARC";
    link.from = from;
    link.fromPin = fromPin;
    link.to = to;
    link.toPin = toPin;
    return link;
}

TEST(FbdSourceText, MainWithTonReadsAndWritesBackByteForByte) {
    const std::string golden = std::string(VEK_TEST_DATA_DIR) + "/Main.fbd.golden";
    QzC_CCryptFile in;
    ASSERT_TRUE(in.Open(golden, qzc::CFile::modeRead | qzc::CFile::typeText));
    std::vector<std::string> lines;
    for (std::string line; in.ReadString(line);) lines.push_back(line);
    in.Close();
    ASSERT_EQ(lines.size(), 16u);

    EDFB_SReadResult read = EDFB_ReadRecords(lines);
    ASSERT_TRUE(read.hasNextId);
    EXPECT_EQ(read.nextId, 3);
    ASSERT_EQ(read.records.size(), 5u);
    const EDFB_SRecord& ton = read.records[0];
    EXPECT_EQ(ton.kind, EDFB_ERecord::Block);
    EXPECT_EQ(ton.instance, "TON");
    EXPECT_EQ(ton.number, 1);
    EXPECT_EQ(ton.InputCount(), 2);
    // Start (record 1) feeds TON's first input, TON's first output Lamp.
    const EDFB_SRecord& first = read.records[3];
    EXPECT_EQ(first.from, 1);
    EXPECT_EQ(first.to, 0);
    EXPECT_EQ(first.route, (std::vector<std::pair<int32_t, int32_t>>{{13, 13}, {20, 13}}));
    EXPECT_EQ(read.records[4].from, 0);
    EXPECT_EQ(read.records[4].to, 2);

    EDFB_SSource source{1, "Main", std::move(read.records), read.nextId};
    const std::string text = EDFB_FormatSource(source);
    char folder[] = "/tmp/velmora-test-fbdXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string saved = std::string(folder) + "/Main.stf";
    QzC_CCryptFile out;
    ASSERT_TRUE(
        out.Open(saved, qzc::CFile::modeCreate | qzc::CFile::modeWrite | qzc::CFile::typeText));
    out.WriteString(text);
    out.Close();
    EXPECT_EQ(FileBytes(saved), FileBytes(golden));
    EXPECT_EQ(source.nextId, 3);
    std::remove(saved.c_str());
    ::rmdir(folder);
}

// A variable, an ADD block with one hidden parameter, a comment and one
// link, in that list order.
std::vector<EDFB_SRecord> SmallDiagram() {
    std::vector<EDFB_SRecord> records;
    records.push_back(Element(EDFB_ERecord::Variable, "In1", 2, 4, 25, 5, 1, 1));
    records.back().commentMode = "S";
    records.push_back(Element(EDFB_ERecord::Block, "ADD", 40, 2, 15, 10, 2, 1));
    records.back().instance = "0";
    records.back().hidden.push_back({1, "5"});
    records.push_back(Element(EDFB_ERecord::Comment, "Hi}", 5, 30, 20, 20, 0, 0));
    records.push_back(Link(0, 0, 1, 0));
    records.back().route = {{27, 6}, {37, 6}};
    return records;
}

TEST(FbdSourceText, NewPouNumbersOneToNAndLaterSavesKeepThemButRenumberHiddenParameters) {
    EDFB_SSource source{3, "Fb1", SmallDiagram(), 0};
    // Elements that carry stale numbers (a pasted copy) are numbered again
    // when the POU has none yet.
    source.records[0].number = 17;
    EXPECT_EQ(EDFB_FormatSource(source),
              "FUNCTION_BLOCK Fb1\n"
              "#info= FBD\n"
              "@@NBID=4\n"
              "@BOX:1,P=(40,2),S=(15,10),C=(2,1),X=ADD\n"
              "T=0\n"
              "@PAR:2,P=(40,2),S=(0,0),C=(1,1),X=5\n"
              "@VAR:3,P=(2,4),S=(25,5),C=(1,1),X=In1\n"
              "@TXT:4,P=(5,30),S=(20,20),C=(0,0),X=4{\n"
              "Hi\\}\n"
              "}\n"
              "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,0)\n"
              "P=(27.6;37.6)\n"
              "#end_info\n"
              "#info= ID_MAX\n"
              "NextId=4\n"
              "#end_info\n"
              "#info= COMMENT\n"
              "P=(2,4),C=S\n"
              "#end_info\n"
              "END_FUNCTION_BLOCK");
    EXPECT_EQ(source.nextId, 4);

    // The second save keeps 1, 3 and 4; the hidden parameter takes 5. A
    // new element takes the next number after it.
    source.records.push_back(Element(EDFB_ERecord::Label, "L1", 0, 50, 30, 2, 0, 0));
    const std::vector<std::string> second = Lines(EDFB_FormatSource(source));
    EXPECT_EQ(second[2], "@@NBID=5");
    EXPECT_EQ(second[3], "@BOX:1,P=(40,2),S=(15,10),C=(2,1),X=ADD");
    EXPECT_EQ(second[5], "@PAR:5,P=(40,2),S=(0,0),C=(1,1),X=5");
    EXPECT_EQ(second[6], "@VAR:3,P=(2,4),S=(25,5),C=(1,1),X=In1");
    EXPECT_EQ(second[7], "@LAB:6,P=(0,50),S=(30,2),C=(0,0),X=L1");
    EXPECT_EQ(second[8], "@TXT:4,P=(5,30),S=(20,20),C=(0,0),X=4{");
    EXPECT_EQ(source.nextId, 6);

    // Read back, the numbers and the override are those written.
    EDFB_SReadResult read = EDFB_ReadRecords(second);
    EXPECT_EQ(read.nextId, 6);
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(read.records[0].hidden.size(), 1u);
    EXPECT_EQ(read.records[1].commentMode, "S");
    EXPECT_EQ(read.records[3].name, "Hi}");
    EXPECT_EQ(read.records[4].from, 1);

    // The execution-order text numbers alike but has no header, no
    // information blocks and leaves the counter one above the highest.
    int32_t counter = 6;
    EXPECT_EQ(Lines(EDFB_FormatDiagramText(source.records, counter))[3],
              "@PAR:7,P=(40,2),S=(0,0),C=(1,1),X=5");
    EXPECT_EQ(counter, 8);
}

TEST(FbdSourceText, CommentTextsReadBackUnchanged) {
    const std::string x70(70, 'x'), x69(69, 'x'), y71(71, 'y');
    struct Case {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"a}b", "a\\}b"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"two\\nwords", "two\\\\nwords"},
        {"line1\nline2", "line1\\nline2"},
        {"cr\r\nend", "cr\\r\\nend"},
        {"a, b, X=c{d}", "a, b, X=c{d\\}"},
        {"}", "\\}"},
        // A line feed after every 70 characters, counted from the last
        // line break of the text.
        {x70, x70 + "\n"},
        {x70 + "abcde", x70 + "\nabcde"},
        {"ab\n" + y71, "ab\\n" + std::string(70, 'y') + "\ny"},
        // Escapes count but never end a line themselves.
        {x69 + "}z", x69 + "\\}z\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EDFB_EscapeComment(c.text), c.escaped);
        std::vector<EDFB_SRecord> records{Element(EDFB_ERecord::Comment, "", 1, 2, 20, 20, 0, 0)};
        records[0].name = c.text;
        EDFB_SSource source{1, "P", records, 0};
        const std::string file = EDFB_FormatSource(source);
        EXPECT_NE(file.find(",X=" + std::to_string(c.escaped.size()) + "{\n" + c.escaped + "\n}\n"),
                  std::string::npos);
        // The stream gives the lines without their ends.
        const EDFB_SReadResult read = EDFB_ReadRecords(Lines(file));
        ASSERT_EQ(read.records.size(), 1u);
        EXPECT_EQ(read.records[0].name, c.text);
        EXPECT_EQ(read.records[0].number, 1);
    }
}

TEST(FbdSourceText, ReaderSkipsAndDropsWhatItCannotPlace) {
    const std::vector<std::string> lines = Lines(
        "PROGRAM P\n#info= FBD\n@@NBID=9\n"
        "@PAR:9,P=(0,0),S=(0,0),C=(1,0),X=early\n"    // its block is not read yet
        "@BOX:1,P=(20,10),S=(15,10),C=(2,1),X=AND\n"  // no instance line
        "@VAR:2,P=(0,10),S=(25,5),C=(1,1),X=A\n"
        "@CTX:3,P=(0,0),S=(4,6),C=(1,1),X=bad\n"  // no such contact
        "@CTN:4,P=(0,30),S=(4,6),C=(1,1),X=Edge\n"
        "@LPR:5,P=(0,40),S=(2,20),C=(0,1)\n"
        "@BOX:6,P=(9,9),S=(0,0),C=(1,1),X=1 gain\n"
        "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,1)\nP=(\n"       // no route points
        "@ARC:D=0,Z=(0,0),F=(2,0),T=(99,0)\nP=(1.1)\n"  // no element 99
        "@ARC:D=0,Z=(0,0),F=(1,1),T=(2,0)\nP=(1.1)\n"   // AND has one output
        "@NOT:D=0,Z=(0,0),F=(5,3),T=(4,0)\nP=(2.45;10.45)\n"
        "garbage line\n#end_info\n#info= ID_MAX\nNextId=9\n#end_info\nEND_PROGRAM\n"
        "@BOX:7,P=(60,10),S=(15,10),C=(2,1),X=OR");  // last line, no instance line
    const EDFB_SReadResult read = EDFB_ReadRecords(lines);
    EXPECT_EQ(read.nextId, 9);
    ASSERT_EQ(read.records.size(), 8u);
    const EDFB_SRecord* r = read.records.data();
    EXPECT_EQ(r[0].kind, EDFB_ERecord::Block);
    EXPECT_FALSE(r[0].hasInstanceLine);
    EXPECT_TRUE(r[0].hidden.empty());
    EXPECT_EQ(r[1].kind, EDFB_ERecord::Variable);
    EXPECT_EQ(r[1].name, "A");
    EXPECT_EQ(r[2].tag, "CTN");
    EXPECT_EQ(r[3].kind, EDFB_ERecord::PowerRail);
    EXPECT_EQ(r[4].kind, EDFB_ERecord::Corner);
    EXPECT_EQ(r[4].number, 6);
    EXPECT_EQ(r[5].to, 0);
    EXPECT_EQ(r[5].toPin, 1);
    EXPECT_TRUE(r[5].route.empty());
    // A link from a left rail names it with pin 0.
    EXPECT_EQ(r[6].tag, "NOT");
    EXPECT_EQ(r[6].from, 3);
    EXPECT_EQ(r[6].fromPin, 0);
    EXPECT_EQ(r[6].route.size(), 2u);
    EXPECT_EQ(r[7].name, "OR");
}

TEST(FbdSourceText, Iec61499BlocksCarryFourCountsTypeAndPlace) {
    const std::vector<std::string> lines = Lines(
        "@BOX:1,P=(10,10),S=(30,45),C=(1,2,3,4),X=Cycle1\n"
        "T=E_CYCLE R=Config1\\Res1\n"
        "@PAR:5,P=(10,10),S=(0,0),C=(1,2),X=T#1s\n"
        "@BOX:2,P=(60,10),S=(30,45),C=(1,1,0,0),X=Inner\n"
        "T=E_SR R=\n");
    EDFB_SReadResult read = EDFB_ReadRecords(lines, true);
    ASSERT_EQ(read.records.size(), 2u);
    const EDFB_SRecord& cycle = read.records[0];
    EXPECT_EQ(cycle.kind, EDFB_ERecord::Block1499);
    EXPECT_EQ(cycle.InputCount(), 4);  // event and direction-7 inputs, then data inputs
    EXPECT_EQ(cycle.OutputCount(), 6);
    EXPECT_EQ(cycle.instance, "E_CYCLE");
    EXPECT_EQ(cycle.configuration, "Config1");
    EXPECT_EQ(cycle.resource, "Res1");
    ASSERT_EQ(cycle.hidden.size(), 1u);
    EXPECT_EQ(cycle.hidden[0].parameter, 2);
    EXPECT_EQ(read.records[1].instance, "E_SR");
    EXPECT_TRUE(read.records[1].configuration.empty());

    // Written back with the diagram's numbering; the execution-order text
    // counts them but leaves them out.
    EDFB_CNumbering numbering(5);
    EXPECT_EQ(EDFB_FormatRecords(read.records, numbering),
              "@BOX:1,P=(10,10),S=(30,45),C=(1,2,3,4),X=Cycle1\nT=E_CYCLE R=Config1\\Res1\n"
              "@PAR:6,P=(10,10),S=(0,0),C=(1,2),X=T#1s\n"
              "@BOX:2,P=(60,10),S=(30,45),C=(1,1,0,0),X=Inner\nT=E_SR R=\n");
    int32_t counter = 6;
    EXPECT_EQ(EDFB_FormatDiagramText(read.records, counter), "@@NBID=3\n");
    EXPECT_EQ(counter, 8);
}

TEST(FbdSourceText, DiagramOfLinksOnlyHasAnEmptyInformationBlockAndKeepsNextId) {
    EDFB_SSource source{2, "F", {Link(-1, 0, -1, 0)}, 7};
    EXPECT_EQ(
        EDFB_FormatSource(source),
        "FUNCTION F\n#info= FBD\n#end_info\n#info= ID_MAX\nNextId=7\n#end_info\nEND_FUNCTION");
    int32_t counter = 7;
    EXPECT_EQ(EDFB_FormatDiagramText(source.records, counter), "");
}

// Numbers past the range of a diagram are held: positions and sizes to a
// million either way, pin counts of blocks to 0..4096; the numbers of a
// hidden parameter's C= are not counts and stay as written.
TEST(FbdSourceText, ExtremeNumbersAreHeld) {
    const std::vector<std::string> lines = Lines(
        "@BOX:1,P=(2147483647,-2147483648),S=(99999999999,-1),C=(2147483647,-5,1,0),X=Cycle1\n"
        "T=E_CYCLE R=\n"
        "@PAR:2,P=(0,0),S=(0,0),C=(1,70000),X=5\n"
        "@VAR:3,P=(0,0),S=(10,5),C=(1,1),X=A\n"
        "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,4096)\n"
        "P=(2147483647.-2147483648)\n");
    const EDFB_SReadResult read = EDFB_ReadRecords(lines, true);
    ASSERT_EQ(read.records.size(), 3u);
    const EDFB_SRecord& block = read.records[0];
    EXPECT_EQ(block.x, 1000000);
    EXPECT_EQ(block.y, -1000000);
    // 99999999999 taken to 32 bits is 1215752191, then held.
    EXPECT_EQ(block.width, 1000000);
    EXPECT_EQ(block.height, -1);
    EXPECT_EQ(block.InputCount(), 4097);
    EXPECT_EQ(block.OutputCount(), 0);
    ASSERT_EQ(block.hidden.size(), 1u);
    EXPECT_EQ(block.hidden[0].parameter, 70000);
    const EDFB_SRecord& link = read.records[2];
    EXPECT_EQ(link.kind, EDFB_ERecord::Link);
    EXPECT_EQ(link.toPin, 4096);
    EXPECT_EQ(link.route, (std::vector<std::pair<int32_t, int32_t>>{{1000000, -1000000}}));

    // The next number is held to 2^30; an element without a number takes
    // the one after it.
    EDFB_SReadResult last = EDFB_ReadRecords(
        Lines("@VAR:0,P=(0,0),S=(10,5),C=(1,1),X=A\n#info= ID_MAX\nNextId=2147483647\n#end_info\n"));
    ASSERT_TRUE(last.hasNextId);
    EXPECT_EQ(last.nextId, 1073741824);
    EDFB_SSource source{1, "P", std::move(last.records), last.nextId};
    EXPECT_EQ(Lines(EDFB_FormatSource(source))[3], "@VAR:1073741825,P=(0,0),S=(10,5),C=(1,1),X=A");
    EXPECT_EQ(source.nextId, 1073741825);
}

}  // namespace
