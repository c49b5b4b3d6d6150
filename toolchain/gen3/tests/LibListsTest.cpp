// The numbering, name, parameter and interface files of a generation-3
// library folder.
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "toolchain/gen3/Vmo3GenCLibLists.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace {

using namespace gen3_test;

// Runs the two writers of a library folder on small hand-made rows and reads back what they leave
// in OUT. The lists number each name from zero, and that number, not the database reference, goes
// into the name of the block's parameter file. Interfaces go into the FNC and FBL folders or
// straight into OUT, as the last argument chooses. The window's lines show which rows were
// refused.
class LibListsTest : public Gen3Test {
protected:
    bool Exists(const char* name) const { return fs::exists(root / "OUT" / name); }
};

TEST_F(LibListsTest, ListsAreNumberedFromZeroAndEmptyListsLeaveNoFile) {
    // An old list is planted first, so that its absence later shows the writer removes a stale
    // file and does not merely skip writing it. That check needs Exists, since Output gives an
    // empty text for a missing file too.
    std::ofstream(root / "OUT" / "USPNUMS") << "0 OLD\r\n";
    Vmo3GenCLibLists writer(&error, &window);
    EXPECT_EQ(writer.WriteNameLists(Out(), {}, {}, {{0, "PID3", 50}, {1, "RAMP", 51}}), 1);
    EXPECT_EQ(Output("CNVNUMS"), "");
    EXPECT_EQ(Output("NOMFCN.LBR"), "");
    EXPECT_EQ(Output("FBLNUMS"), CrLf({"0 PID3", "1 RAMP"}));
    EXPECT_EQ(Output("NOMFBL.LBR"), CrLf({"PID3", "RAMP"}));
    EXPECT_FALSE(Exists("USPNUMS"));
    EXPECT_FALSE(Exists("NOMPRO.LBR"));

    // Parameter files of the blocks only (no USPNUMS); an in-out parameter
    // gives no line, a type without a letter is reported.
    const std::vector<Vmo3_ParamRow> parameters = {
        {50, "IN", 4, 1}, {50, "IO", 3, 2}, {50, "OUT", 4, 3}, {51, "WHEN", 9, 1}, {51, "GO", 1, 1}};
    // Rows find their block by reference, and the file takes the block's number: 50 is PID3,
    // number 0, hence PAFBL0.LBR. Type 4 gives R and type 1 gives B; direction 1 gives < and
    // direction 3 gives >. The unknown type 9 makes the result 0, yet GO of the same block is
    // still written.
    EXPECT_EQ(writer.WriteParameterFiles(Out(), parameters, {{0, "F1", 60}}, {{0, "PID3", 50}, {1, "RAMP", 51}}), 0);
    EXPECT_EQ(Output("PAFBL0.LBR"), CrLf({"#R<IN", "#R>OUT"}));
    EXPECT_EQ(Output("PAFBL1.LBR"), CrLf({"#B<GO"}));
    EXPECT_FALSE(Exists("PAPRO0.LBR"));
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{
                                  Report("WHEN: The type of the variable is not known to generation-3 targets")}));

    fs::create_directories(root / "OUT" / "FNC");
    std::ofstream(root / "OUT" / "FNC" / "ADDER.LSF");
    std::ofstream(root / "OUT" / "FNC" / "ADDER.IOP");
    // The two files of ADDER give one name, and a missing FBL folder is no error.
    EXPECT_EQ(writer.WriteIecNameLists(Out()), 1);
    EXPECT_EQ(Output("IFCNUMS"), CrLf({"0 ADDER"}));
    EXPECT_EQ(Output("NOMIFC.LBR"), CrLf({"ADDER"}));
    EXPECT_EQ(Output("IFBNUMS"), "");
}

TEST_F(LibListsTest, InterfacesListInputsAndOutputsUpTo32) {
    Ruk_CObList rows;
    for (const auto& [name, kind, language] :
         {std::tuple<const char*, int32_t, int32_t>{"ADDER", 2, 2}, {"WIDE", 3, 5}, {"FULL", 3, 5}}) {
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_Name = name;
        row->m_RefPOUtype = kind;
        row->m_RefLanguage = language;
        rows.AddTail(std::move(row));
    }
    const std::vector<Vmo3_MemberRow> functionParameters = {
        {"ADDER", "A", 3, 1}, {"ADDER", "B", 3, 2}, {"ADDER", "SUM", 3, 3}, {"OTHER", "X", 3, 1}};
    std::vector<Vmo3_MemberRow> members;
    // I0 to I31 fill the limit exactly; the block-typed row added next makes 33 rows, but it is
    // not counted.
    for (int i = 0; i < 32; ++i) members.push_back({"WIDE", "I" + std::to_string(i), 1, 1});
    members.push_back({"WIDE", "T", 300, 1, 2});  // typed by a block: passed over
    Vmo3GenCIntf writer(&error, &window);
    // Without the library's folders the files cannot be made.
    EXPECT_EQ(writer.WriteInterfaces(Out(), rows, functionParameters, members, {}, 1), 0);
    fs::create_directories(root / "OUT" / "FNC");
    fs::create_directories(root / "OUT" / "FBL");
    EXPECT_EQ(writer.WriteInterfaces(Out(), rows, functionParameters, members, {}, 1), 1);
    EXPECT_EQ(Output("FNC/ADDER.IOP"), CrLf({"@ST", "#A<A", "#A>SUM"}));
    // The 16 characters are 6 for the marker line, 7 for I0 and the 3 that open the line of I1.
    EXPECT_EQ(Output("FBL/WIDE.IOP").substr(0, 16), "@FBD\r\n#B<I0\r\n#B<");
    EXPECT_TRUE(window.lines.empty());

    // The 33rd parameter is refused, and no file is written after an error.
    for (int i = 0; i < 33; ++i) members.push_back({"FULL", "I" + std::to_string(i), 1, 1});
    // With nothing left in this place, the file found below must come from the next call, which
    // writes straight into OUT.
    fs::remove(root / "OUT" / "ADDER.IOP");
    EXPECT_EQ(writer.WriteInterfaces(Out(), rows, functionParameters, members, {}, 0), 0);
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{Report(
                                  "FULL: A function or function block may have at most 32 parameters on a "
                                  "generation-3 target")}));
    EXPECT_TRUE(fs::exists(root / "OUT" / "ADDER.IOP"));  // written before the error
    EXPECT_FALSE(fs::exists(root / "OUT" / "FULL.IOP"));
}

TEST_F(LibListsTest, FlowChartSubProgramsGetTheirOwnInterface) {
    DDI_CPouEntry main, child, grandChild;
    main.m_strName = "FLOW";
    main.m_lLanguage = 7;
    child.m_strName = "SUB1";
    child.m_lRefFather = 1;
    grandChild.m_strName = "SUB2";
    grandChild.m_lRefFather = 2;
    main.m_children = {&child};
    child.m_children = {&grandChild};
    Vmo3GenCIntf writer(&error, &window);
    // SUB2 hangs below SUB1 and not directly below FLOW, and still gets a file. Its one line names
    // the sub-program itself as an output.
    EXPECT_EQ(writer.WriteInterfaces(Out(), Ruk_CObList(), {}, {}, {&main, &child, &grandChild}, 0), 1);
    EXPECT_EQ(Output("SUB1.IOP"), CrLf({"#A>SUB1"}));
    EXPECT_EQ(Output("SUB2.IOP"), CrLf({"#A>SUB2"}));
}

}  // namespace
