/*
 * Draws small networks in memory, lets DST_CResource convert one resource's share of them, and
 * compares the variables, wires, program text and posted message numbers. The sketch owns the
 * elements, while the resource works on raw pointers put into m_instances before Convert is
 * called. Convert also takes the sketch's variable list and leaves its results in the resource and
 * in the boxes' constants. Messages of res1 travel through the shared error service into the
 * collecting sink; a test that makes another resource and expects messages has to attach both
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/iec61499/DST_Network.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/messages/ERR_Error.h"

namespace {

// A network drawn by hand: boxes and variable elements with their pin links.
struct NetworkSketch {
    // The returned reference stays valid while more elements are added: the vector may move its
    // unique_ptrs, but the box they point to stays where it is.
    DST_CFBInstance& Box(int32_t number, const std::string& name, const std::string& resource, int32_t inputs,
                         int32_t outputs) {
        auto box = std::make_unique<DST_CFBInstance>();
        box->m_lNumber = number;
        box->m_strName = name;
        box->m_strResource = resource;
        box->m_bPlaced = true;
        box->m_lInputs = inputs;
        box->m_lOutputs = outputs;
        box->m_strTypeName = "T_" + name;
        elements.push_back(std::move(box));
        return static_cast<DST_CFBInstance&>(*elements.back());
    }
    // A variable is entered twice: elements owns it, and variables holds the plain pointer,
    // because that list is what the tests hand to Convert.
    DST_CElement& Variable(int32_t number, const std::string& name) {
        auto element = std::make_unique<DST_CElement>();
        element->m_lNumber = number;
        element->m_strName = name;
        element->m_lKind = DST_KIND_VARIABLE;
        elements.push_back(std::move(element));
        variables.push_back(elements.back().get());
        return *elements.back();
    }
    // Records the link at the receiving box only. For a wire between two local boxes the tests
    // also call Out on the sender, with the pins mirrored.
    static void In(DST_CFBInstance& box, int32_t pin, DST_CElement* from, int32_t fromPin) {
        box.m_inputs.push_back({pin, from, fromPin});
    }
    static void Out(DST_CFBInstance& box, int32_t pin, DST_CElement* to, int32_t toPin) {
        box.m_outputs.push_back({pin, to, toPin});
    }
    // Must outlive each resource that uses the boxes, since pins and m_instances hold plain
    // pointers into it.
    std::vector<std::unique_ptr<DST_CElement>> elements;
    std::vector<DST_CElement*> variables;
};

struct ResourceTest : ::testing::Test {
    ResourceTest() {
        errors.SetErrorFilePath(kMessageFile);
        res1.m_reporter.SetErrorService(&errors);
        res1.m_reporter.SetOutputWindow(&sink);
    }
    // Message numbers in the order they were posted, so one comparison checks number, order and
    // count together.
    std::vector<int32_t> Posted() const {
        std::vector<int32_t> out;
        for (const auto& line : sink.lines) out.push_back(line.number);
        return out;
    }
    // The error service and the sink are declared before res1 and are therefore destroyed after
    // it, so the pointers its reporter holds stay valid for its whole life.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    NetworkSketch net;
    // Given in lower case on purpose for the name test: the boxes say CFG\RES1, which matches only
    // the upper-cased name.
    DST_CResource res1{"cfg\\res1", "/p", "NET1", "NET1.stf"};
};

TEST_F(ResourceTest, NamesAreSplitAtTheLastBackslash) {
    EXPECT_EQ(res1.m_strFullName, "CFG\\RES1");
    EXPECT_EQ(res1.m_strName, "RES1");
    EXPECT_EQ(res1.m_strConfiguration, "CFG");
}

// PID1 (7) on RES1: pin 0 from the variable K (20), pins 1 and 2 from the
// local box A (3), pin 3 from box R (9) on CFG2\RES2; its output 0 feeds R.
TEST_F(ResourceTest, ForeignWiresBecomeBorderVariablesNumberedAfterTheLastElement) {
    DST_CElement& k = net.Variable(20, "K");
    DST_CFBInstance& a = net.Box(3, "A", "CFG\\RES1", 0, 2);
    DST_CFBInstance& pid = net.Box(7, "PID1", "CFG\\RES1", 4, 1);
    DST_CFBInstance& r = net.Box(9, "R", "CFG2\\RES2", 2, 1);
    pid.m_lX = 160, pid.m_lY = 48, pid.m_lWidth = 8, pid.m_lHeight = 6;
    NetworkSketch::In(pid, 0, &k, 0);
    NetworkSketch::In(pid, 1, &a, 0);
    // Pin 3 is linked before pin 2. The arcs in the expected text keep this recording order,
    // T=(7,3) before T=(7,2), and are not sorted by pin.
    NetworkSketch::In(pid, 3, &r, 0);
    NetworkSketch::In(pid, 2, &a, 1);
    NetworkSketch::Out(pid, 0, &r, 1);
    // The two local wires are now known from both ends, yet the expected text has one arc for each
    // of them.
    NetworkSketch::Out(a, 0, &pid, 1);
    NetworkSketch::Out(a, 1, &pid, 2);
    // R stays out of the list because it lies on the other resource; the share holds only the
    // boxes of RES1.
    res1.m_instances = {&a, &pid};

    ASSERT_EQ(res1.Convert(net.variables), 0);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(res1.m_variables.size(), 3u);
    const DST_CVariable& in = *res1.m_variables[1];
    // The base 20 is K's number, the highest in use. The link of pin 3 was recorded third, so its
    // position is 2, while the name below carries the pin number 3.
    EXPECT_EQ(in.m_lNumber, 23);  // 20 + position 2 + 1
    EXPECT_EQ(in.m_strName, "RES1_7_PID1_In_3");
    EXPECT_EQ(in.m_bNewSymbol, 1);
    ASSERT_EQ(in.m_farEnds.size(), 1u);
    EXPECT_EQ(in.m_farEnds[0].m_pElement, &r);
    const DST_CVariable& out = *res1.m_variables[2];
    // The base has moved on to 23, the number just given, so the two new variables cannot collide.
    EXPECT_EQ(out.m_lNumber, 24);  // 23 + position 0 + 1
    EXPECT_EQ(out.m_strName, "RES1_7_PID1_Out_0");
    EXPECT_EQ(out.m_lDirection, DST_DIR_OUTPUT);
    // K was drawn in the network, so it is carried over without asking for a new symbol.
    EXPECT_EQ(res1.m_variables[0]->m_bNewSymbol, 0);
    ASSERT_EQ(pid.m_constants.size(), 1u);
    EXPECT_EQ(pid.m_constants[0].m_strConstant, "K");
    EXPECT_EQ(res1.m_lLastNumber, 24);

    // NBID counts boxes and variables together, 2 + 3 = 5, and NextId repeats m_lLastNumber. Lines
    // end in a bare LF here; the CR is added only when the program is written to a file.
    EXPECT_EQ(res1.ProgramText(),
              "PROGRAM NET1\n#info= FBD\n@@NBID=5\n"
              "@BOX:3,P=(0,0),S=(0,0),C=(0,2),X=A\nT=T_A\n"
              "@BOX:7,P=(160,48),S=(8,6),C=(4,1),X=PID1\nT=T_PID1\n"
              "@VAR:20,P=(0,0),S=(0,0),C=(1,1),X=K\n"
              "@VAR:23,P=(0,0),S=(0,0),C=(1,1),X=RES1_7_PID1_In_3\n"
              "@VAR:24,P=(0,0),S=(0,0),C=(1,1),X=RES1_7_PID1_Out_0\n"
              "@ARC:D=0,Z=(0,0),F=(20,0),T=(7,0)\nP=(0.0;0.0)\n"
              "@ARC:D=0,Z=(0,0),F=(3,0),T=(7,1)\nP=(0.0;0.0)\n"
              "@ARC:D=0,Z=(0,0),F=(23,0),T=(7,3)\nP=(0.0;0.0)\n"
              "@ARC:D=0,Z=(0,0),F=(3,1),T=(7,2)\nP=(0.0;0.0)\n"
              "@ARC:D=0,Z=(0,0),F=(7,0),T=(24,0)\nP=(0.0;0.0)\n"
              "#end_info\n#info= ID_MAX\nNextId=24\n#end_info\nEND_PROGRAM");
}

TEST_F(ResourceTest, ALocalShareGetsPlainWiresAndNoBorder) {
    DST_CFBInstance& a = net.Box(1, "A", "CFG\\RES1", 0, 1);
    DST_CFBInstance& b = net.Box(2, "B", "CFG\\RES1", 1, 0);
    NetworkSketch::Out(a, 0, &b, 0);
    NetworkSketch::In(b, 0, &a, 0);
    res1.m_instances = {&a, &b};
    ASSERT_EQ(res1.Convert(net.variables), 0);
    EXPECT_TRUE(res1.m_variables.empty());
    ASSERT_EQ(res1.m_wires.size(), 1u);
    EXPECT_EQ(res1.m_wires[0].m_kind, DST_ARC_OTHER);
}

TEST_F(ResourceTest, TwoInputsFromOneForeignOutputGetTwoVariablesButOnePinFedTwiceIsError11) {
    DST_CFBInstance& r = net.Box(9, "R", "CFG2\\RES2", 0, 1);
    DST_CFBInstance& b = net.Box(2, "B", "CFG\\RES1", 2, 0);
    NetworkSketch::In(b, 0, &r, 0);
    // Both pins read the same output of R. A border variable belongs to the receiving pin, not to
    // the source, so two are expected.
    NetworkSketch::In(b, 1, &r, 0);
    res1.m_instances = {&b};
    ASSERT_EQ(res1.Convert(net.variables), 0);
    EXPECT_EQ(res1.m_variables.size(), 2u);

    // A fresh resource keeps the variables and names of the first conversion out of the second
    // case.
    DST_CResource again{"CFG\\RES1", "/p", "NET1", "NET1.stf"};
    again.m_reporter.SetErrorService(&errors);
    again.m_reporter.SetOutputWindow(&sink);
    DST_CFBInstance& c = net.Box(3, "C", "CFG\\RES1", 2, 0);
    NetworkSketch::In(c, 0, &r, 0);
    // C has two inputs, but both links name pin 0 and pin 1 gets none; the repeated pin is the
    // only thing reported.
    NetworkSketch::In(c, 0, &r, 0);
    again.m_instances = {&c};
    EXPECT_EQ(again.Convert(net.variables), dst_msg::INPUT_TWICE);
    EXPECT_EQ(Posted(), std::vector<int32_t>{dst_msg::INPUT_TWICE});
}

TEST_F(ResourceTest, UnconnectedOrOutOfRangeInputsBesideAForeignInputAreError8) {
    DST_CFBInstance& r = net.Box(9, "R", "CFG2\\RES2", 0, 1);
    DST_CFBInstance& b = net.Box(2, "B", "CFG\\RES1", 2, 0);
    NetworkSketch::In(b, 0, &r, 0);
    NetworkSketch::In(b, 1, nullptr, -1);
    DST_CFBInstance& c = net.Box(3, "C", "CFG\\RES1", 1, 0);
    NetworkSketch::In(c, 0, &r, 0);
    // C has one input, so pin 0 is its only valid pin and 5 lies outside the range.
    NetworkSketch::In(c, 5, &r, 0);
    res1.m_instances = {&b, &c};
    EXPECT_EQ(res1.Convert(net.variables), dst_msg::INPUTS);
    // One message per box: the check goes on to C after B has failed.
    EXPECT_EQ(Posted(), (std::vector<int32_t>{dst_msg::INPUTS, dst_msg::INPUTS}));
}

TEST_F(ResourceTest, TwoInstancesOfOneNameAreError15AtTheFirst) {
    DST_CFBInstance& a = net.Box(1, "FB", "CFG\\RES1", 0, 0);
    DST_CFBInstance& b = net.Box(2, "FB", "CFG\\RES1", 0, 0);
    // Only the first box gets a position, so the location in the message text shows which of the
    // two was reported.
    a.m_lX = 32, a.m_lY = 24;
    res1.m_instances = {&a, &b};
    EXPECT_EQ(res1.Convert(net.variables), dst_msg::NAME_TWICE);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text,
              "8:/p/CFG/RES1/NET1:2,2:0015-0017::The instance FB of network NET1 is twice in resource CFG\\RES1\n");
}

// A long chain of boxes on one resource, each fed by the one before and by a
// network variable of its own: the names, variables and wires are checked
// in time that grows with the chain.
TEST_F(ResourceTest, ALongChainOfBoxesIsConvertedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            NetworkSketch chain;
            DST_CResource share{"CFG\\RES1", "/p", "NET1", "NET1.stf"};
            DST_CFBInstance* previous = nullptr;
            for (int i = 0; i < count; ++i) {
                // Boxes take odd numbers and variables even ones (1 and 2, then 3 and 4), which
                // keeps the numbers unique for any count.
                DST_CFBInstance& box = chain.Box(2 * i + 1, "FB" + std::to_string(i), "CFG\\RES1", 2, 1);
                DST_CElement& k = chain.Variable(2 * i + 2, "K" + std::to_string(i));
                NetworkSketch::In(box, 0, &k, 0);
                if (previous) {
                    NetworkSketch::In(box, 1, previous, 0);
                    NetworkSketch::Out(*previous, 0, &box, 1);
                }
                share.m_instances.push_back(&box);
                previous = &box;
            }
            int32_t result = -1;
            // Only Convert is timed; building the chain stays outside the measurement.
            const double seconds = plat::testsupport::SecondsOf([&] { result = share.Convert(chain.variables); });
            EXPECT_EQ(result, 0);
            EXPECT_EQ(share.m_variables.size(), static_cast<size_t>(count));
            // Each box has one wire from its variable, and each but the first has one from its
            // predecessor: 3 boxes give 3 + 2 = 5 = 2 * 3 - 1.
            EXPECT_EQ(share.m_wires.size(), static_cast<size_t>(2 * count - 1));
            return seconds;
        },
        2000);
}

TEST_F(ResourceTest, ProgramTextOfOneBoxAndOfAnEmptyShare) {
    DST_CResource empty{"CFG\\RES1", "/p", "NET1", "NET1.stf"};
    // Without elements the NBID line is left out altogether instead of showing a zero count.
    EXPECT_EQ(empty.ProgramText(),
              "PROGRAM NET1\n#info= FBD\n#end_info\n#info= ID_MAX\nNextId=0\n#end_info\nEND_PROGRAM");
    DST_CFBInstance& fb = net.Box(5, "FB1", "CFG\\RES1", 2, 1);
    fb.m_lX = 10, fb.m_lY = 20, fb.m_lWidth = 8, fb.m_lHeight = 6;
    fb.m_strTypeName = "TYPE1";
    res1.m_instances = {&fb};
    // Convert is not run here, so the last number is set by hand; it comes back as NextId=5.
    res1.m_lLastNumber = 5;
    EXPECT_EQ(res1.ProgramText(),
              "PROGRAM NET1\n#info= FBD\n@@NBID=1\n@BOX:5,P=(10,20),S=(8,6),C=(2,1),X=FB1\nT=TYPE1\n"
              "#end_info\n#info= ID_MAX\nNextId=5\n#end_info\nEND_PROGRAM");
}

TEST_F(ResourceTest, WriteProgramEndsLinesWithCrLfAndReportsAFileThatCannotBeCreated) {
    const auto folder = dst_test::OwnFolder();
    DST_CResource written{"CFG\\RES1", folder.string(), "NET1", "NET1.stf"};
    // The folder starts empty, so writing also has to create CFG and RES1 below it.
    ASSERT_EQ(written.WriteProgram(), 0);
    EXPECT_EQ(dst_test::ReadAll(folder / "CFG" / "RES1" / "NET1.stf"),
              "PROGRAM NET1\r\n#info= FBD\r\n#end_info\r\n#info= ID_MAX\r\nNextId=0\r\n#end_info\r\nEND_PROGRAM");

    // A directory already standing under the program's file name makes creating the file fail,
    // whatever rights the test runs with.
    std::filesystem::create_directories(folder / "CFG" / "RES1" / "NET1.stf.d");
    DST_CResource blocked{"CFG\\RES1", folder.string(), "NET1", "NET1.stf.d"};
    blocked.m_reporter.SetErrorService(&errors);
    blocked.m_reporter.SetOutputWindow(&sink);
    EXPECT_EQ(blocked.WriteProgram(), dst_msg::PROGRAM_FILE);
    EXPECT_EQ(Posted(), std::vector<int32_t>{dst_msg::PROGRAM_FILE});
    std::filesystem::remove_all(folder);
}

}  // namespace
