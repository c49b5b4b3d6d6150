// The POU source converter of the generation-3 build: the chart converter's
// grid and declarations, the refused step names, the first pass of the text
// languages and the line rewrites of the post-passes.
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "toolchain/gen3/Vmo3GenCPouConv.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace {

using namespace gen3_test;

// Drives the POU converter from source files on disk to the .LSF texts in OUT. Each POU added gets
// a source under P/C/R, an entry that says where the source lies, and a database row with its kind
// and language; entry and row are tied by one number. Convert hands the converter plain pointers
// to the entries, which the fixture owns, and gives 1 only for a run without a reported error. The
// line passes are tested apart, without any files.
class PouConvTest : public Gen3Test {
protected:
    PouConvTest() { fs::create_directories(root / "P" / "C" / "R"); }

    // A POU of the resource with its source text.
    void AddPou(const std::string& name, int32_t kind, int32_t language, const std::string& text) {
        // The converter builds this same path from the entry's project, configuration and resource
        // names. The sources end their lines with a bare LF, so the CR LF of the expected texts
        // comes from the converter.
        std::ofstream(root / "P" / "C" / "R" / (name + ".STF"), std::ios::binary) << text;
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = name;
        entry->m_strProjectName = (root / "P").string();
        entry->m_strConfigurationName = "C";
        entry->m_strResourceName = "R";
        // The number is taken before the entry is stored: the first POU gets 100, the second 101.
        // The row below must carry the same number, as it is what links the two.
        entry->m_lRefPou = static_cast<int32_t>(entries.size()) + 100;
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_RefPOUs = entry->m_lRefPou;
        row->m_Name = name;
        row->m_RefPOUtype = kind;
        row->m_RefLanguage = language;
        rows.AddTail(std::move(row));
        entries.push_back(std::move(entry));
    }
    int32_t Convert(const std::string& stepCheck = "RES1") {
        std::vector<DDI_CPouEntry*> list;
        for (const auto& e : entries) list.push_back(e.get());
        return converter.ConvertPous((root / "OUT").string(), list, rows, 0, stepCheck);
    }
    std::string Lsf(const std::string& name) const { return Output(name + ".LSF"); }

    // The reporter and the window belong to the base class, so they exist before the converter
    // takes their addresses and outlive it.
    Vmo3GenCPouConv converter{&error, &window};
    std::vector<std::unique_ptr<DDI_CPouEntry>> entries;
    Ruk_CObList rows;
};

// A chart: an initial step with an ST action, a transition with a comment
// and a condition towards two steps behind a divergence, and a jump back to
// each of the two steps (GS2 and GS12).
const char* const kChart =
    "PROGRAM CHART\n"
    "#info= SFC\n"
    "\n"
    "INITIAL_STEP GS1 :\n"
    "N (ACT1);\n"
    "#info= COORD\n"
    "[ 48 , 12 ]\n"
    "#end_info\n"
    "END_STEP\n"
    "ACTION ACT1 :\n"
    "#info= ST\n"
    "Pump := TRUE;\n"
    "#end_info\n"
    "END_ACTION\n"
    "TRANSITION T1\n"
    "FROM GS1\n"
    "TO (GS2,GS12) :\n"
    "#info= COMMENT\n"
    "(* level high *)\n"
    "#end_info\n"
    "#info= ST\n"
    "Level > 80\n"
    "#end_info\n"
    "#info= COORD\n"
    "[ 48 , 36 ]\n"
    "#end_info\n"
    "END_TRANSITION\n"
    "#info= ANDDIV\n"
    "COORD= 32 48\n"
    "COORD= 64 48\n"
    "COORD= 96 48\n"
    "#end_info\n"
    "STEP GS2 :\n"
    "\n"
    "#info= COORD\n"
    "[ 32 , 60 ]\n"
    "#end_info\n"
    "END_STEP\n"
    "STEP GS12 :\n"
    "\n"
    "#info= COORD\n"
    "[ 96 , 60 ]\n"
    "#end_info\n"
    "END_STEP\n"
    "#info= JUMP\n"
    "COORD= 48 80\n"
    "COORD= 48 84\n"
    "COORD= 48 88\n"
    "COORD= 32 60\n"
    "FROM= 2 GT1\n"
    "#end_info\n"
    "#info= JUMP\n"
    "COORD= 112 80\n"
    "COORD= 112 84\n"
    "COORD= 112 88\n"
    "COORD= 96 60\n"
    "FROM= 2 GT1\n"
    "#end_info\n"
    "END_PROGRAM\n";

// Grid places follow from the coordinates: x / 16 is the column and y / 12 the row, so GS1 at [48,
// 12] lands at row 1, column 3. The grid lines give row then column, the #sfc= lines column then
// row. Both jumps carry the same FROM line; their last coordinate pair tells the targets apart, 32
// 60 being the place of GS2 and 96 60 that of GS12.
TEST_F(PouConvTest, AChartBecomesItsGridAndItsDeclarations) {
    AddPou("CHART", VMO3_POU_PROGRAM, VMO3_LANG_SFC, kChart);
    EXPECT_EQ(Convert(), 1);
    EXPECT_TRUE(window.lines.empty());
    // Jumps to GS2 and GS12 keep the whole step number: J2 and J12.
    EXPECT_EQ(Lsf("CHART"), CrLf({"#info=VIRNOB5T",
                                     "@I:1,3=1;",
                                     "@T:3,3=1; level high ",
                                     "@A:4,2=0;",
                                     "@D:4,6=0;",
                                     "@S:5,2=2;",
                                     "@S:5,6=12;",
                                     "@J:7,3=2;",
                                     "@J:7,7=12;",
                                     "#endinfo",
                                     "_step _init GS1;",
                                     "#sfc=GS1(3,1)",
                                     "ACTION (ACT1) :",
                                     "Pump := TRUE;",
                                     "END_ACTION;",
                                     "#sfc=end",
                                     "_next GT1;",
                                     "",
                                     "_trans GT1;",
                                     "#sfc=GT1(3,3)",
                                     "Level > 80",
                                     "#sfc=end",
                                     "_next GS2, GS12;",
                                     "",
                                     "_step GS2;",
                                     "",
                                     "_step GS12;",
                                     ""}));
}

TEST_F(PouConvTest, AStepNotNamedGsIsRefusedAndTheChartIsStillWritten) {
    AddPou("POU", VMO3_POU_PROGRAM, VMO3_LANG_SFC,
           "PROGRAM POU\n#info= SFC\n\nINITIAL_STEP S1 :\n\n#info= COORD\n[ 16 , 24 ]\n"
           "#end_info\nEND_STEP\nEND_PROGRAM\n");
    EXPECT_EQ(Convert(), 0);
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0].kind, 3);
    EXPECT_EQ(window.lines[0].text,
              "3::0001-0018::S1@POU: The name of a step must begin with GS on a generation-3 "
              "target\n");
    EXPECT_EQ(converter.GetErrorCount(), 1);
    // The grid still takes the number from the refused name, S1 giving 1, and the step keeps its
    // own name in the declarations.
    EXPECT_EQ(Lsf("POU"), CrLf({"#info=VIRNOB5T", "@I:2,1=1;", "#endinfo", "_step _init S1;", ""}));
}

TEST_F(PouConvTest, AMissingSourceOrAnUnwritableOutputIsSaidWithItsPath) {
    AddPou("GONE", VMO3_POU_PROGRAM, VMO3_LANG_ST, "");
    // AddPou has made an empty source; it is deleted because a missing file is wanted here, not an
    // empty one.
    fs::remove(root / "P" / "C" / "R" / "GONE.STF");
    EXPECT_EQ(Convert(), 0);
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0].text, "3::0001-0018::GONE: The source " + (root / "P" / "C" / "R" / "GONE.STF").string() +
                                        " cannot be read\n");
    // The output's place is taken by a folder that is not empty.
    window.lines.clear();
    AddPou("KEPT", VMO3_POU_PROGRAM, VMO3_LANG_ST, "PROGRAM KEPT\n#info= ST\nX := 1;\n#end_info\nEND_PROGRAM\n");
    // GONE is dropped only after KEPT has been added. The other way round, KEPT would be numbered
    // 100 again, the number of the row that GONE leaves behind in the rows.
    entries.erase(entries.begin());
    // A folder bearing the output's name cannot be opened for writing, and the file inside keeps a
    // plain remove from clearing it away.
    fs::create_directories(root / "OUT" / "KEPT.LSF");
    std::ofstream(root / "OUT" / "KEPT.LSF" / "inside") << "x";
    EXPECT_EQ(Convert(), 0);
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0].text.rfind("3::0001-0018::KEPT: The file ", 0), 0u) << window.lines[0].text;
    EXPECT_NE(window.lines[0].text.find("KEPT.LSF cannot be written"), std::string::npos) << window.lines[0].text;
}

TEST_F(PouConvTest, TextLanguagesGetTheirMarkersAndGeneration3Names) {
    // The prefix is matched in any case and the rest is put in capitals, so both spellings become
    // ANA. The line after END_FUNCTION must not reach the output.
    AddPou("ADDER", VMO3_POU_FUNCTION, VMO3_LANG_ST,
           "FUNCTION ADDER\n#info= ST\nX := vmo3_Ana(A) + VMO3_ANA(B);\n#end_info\nEND_FUNCTION\n"
           "never copied\n");
    AddPou("LONGNAME9", VMO3_POU_FUNCTION_BLOCK, VMO3_LANG_FBD,
           "FUNCTION_BLOCK LONGNAME9\n#info= FBD\nBOX=xor\nBOX=ANDX\n");
    EXPECT_EQ(Convert(), 0);
    // An ST source loses its marker; a source without its end keyword ends
    // with one empty line.
    EXPECT_EQ(Lsf("ADDER"), CrLf({"#combinatory", "X := ANA(A) + ANA(B);", "#endinfo"}));
    // The nine-character name is reported and makes the result 0, but its file is written all the
    // same. Box names are compared whole: xor becomes =1, which gives BOX==1, while ANDX is left
    // alone although it begins with AND.
    EXPECT_EQ(Lsf("LONGNAME9"),
              CrLf({"#combinatory", "#info=VIRNOA5T-2", "BOX==1", "BOX=ANDX", ""}));
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0].text.rfind("3::0001-0018::LONGNAME9: The name of a C POU", 0), 0u)
        << window.lines[0].text;
}

TEST(PouConvLines, PostPassesRewriteCommentsAndBoxes) {
    struct Case {
        // A plain function pointer is enough because the passes are static: text in, text out,
        // with no converter object.
        std::string (*pass)(const std::string&);
        const char* line;
        const char* expected;
    };
    // The passes are not interchangeable. The comment pass shortens a pair only when both halves
    // are equal and leaves (*ADD:SUB*) as it is, while the graphic pass cuts it to (*ADD*). The
    // box pass turns vmo3_system into System, the name pass into SYSTEM. A comment that is never
    // closed stays unchanged.
    const Case cases[] = {
        {&Vmo3GenCPouConv::CommentPassLine, "(*ADD:ADD*) (*ADD:SUB*)", "(*ADD*) (*ADD:SUB*)"},
        {&Vmo3GenCPouConv::CommentPassLine, "x (*open", "x (*open"},
        {&Vmo3GenCPouConv::GraphicPassLine, "(*ADD:SUB*)", "(*ADD*)"},
        {&Vmo3GenCPouConv::GraphicPassLine, "(*vmo3_real:X*) (*or*)", "(*REAL:X*) (*>=1*)"},
        {&Vmo3GenCPouConv::GraphicPassLine, " FB (*TON*) (*T1:x*) y", " FB (*TON*) (**) y"},
        {&Vmo3GenCPouConv::BoxPassLine, "B 1 gain", "B 1"},
        {&Vmo3GenCPouConv::BoxPassLine, "B=vmo3_system", "B=System"},
        {&Vmo3GenCPouConv::BoxPassLine, "B=OR", "B=>=1"},
        {&Vmo3GenCPouConv::NamePassLine, "VMO3_SYSTEM(vmo3_real)", "SYSTEM(REAL)"},
    };
    // One check serves the whole table, so the input line is printed to tell which case failed.
    for (const Case& c : cases) EXPECT_EQ(c.pass(c.line), c.expected) << c.line;
}

}  // namespace
