// Instruction List on the simulator: a program and a function written in IL,
// built by the build library, loaded from the workbench's load files and run
// cycle by cycle; the values are read back as a watch list reads them.
#include <chrono>
#include <cstring>
#include <thread>

#include "simulator/image/Sim_Image.h"
#include "simulator/image/Sim_ImageBytes.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"

namespace sim_il_road_test {

using namespace sim_built;
using namespace std::chrono_literals;

constexpr int32_t kFunction = 2, kSint = 2, kRTrig = 3;

// An IL block of a POU's text.
std::string Il(const std::string& code) { return "#info= IL\n" + code + "#end_info\n"; }
constexpr uint8_t kBoolCode = 1, kSintCode = 2, kDintCode = 3;

class SimIlRoadTest : public BuiltProjectTest {
protected:
    // Resource2 (number 2) gets the IL function Twice and the IL program Ilp
    // after its program Watch.
    void SetUp() override {
        const int32_t twice = project.AddPou(resource2, "Twice", kFunction, kSt, 2);
        project.AddParameter(twice, "Twice", kDint, kParameterOutput, 1);
        project.AddParameter(twice, "X", kDint, kParameterInput, 1);
        Source(res2, "TWICE", "FUNCTION Twice\n" + Il("LD X\nADD X\nST Twice\n") + "END_FUNCTION\n");
        const int32_t ilp = project.AddPou(resource2, "Ilp", kProgram, kSt, 3);
        for (const char* name : {"Tick", "Picked"}) project.AddVariable(name, ilp, kLocal, kBool, kInternal);
        project.AddVariable("Small", ilp, kLocal, kSint, kInternal);
        for (const char* name : {"Edges", "Wide", "Big", "Lim", "Mx", "Mn", "Doubled"})
            project.AddVariable(name, ilp, kLocal, kDint, kInternal);
        project.AddVariable("E1", ilp, kLocal, kRTrig, kInternal, kInstance);
        Source(res2, "ILP",
               "PROGRAM Ilp\n" + Il(
               // Tick alternates; a rising edge of it is counted.
               "LD Tick\nSTN Tick\nLD Tick\nST E1.CLK\nCAL E1\nLD E1.Q\nST Picked\nJMPCN NOEDGE\n"
               "LD Edges\nADD 1\nST Edges\n"
               // SINT and DINT meet through the conversions.
               "NOEDGE: LD 5\nST Small\nLD Small\nADD 1\nST Small\nLD Small\nST Wide\n"
               // Standard functions of generic parameters.
               "LD 25\nST Big\nLD 0\nLIMIT Big, 10\nST Lim\nLD Big\nMAX 30\nST Mx\nLD Big\nMIN 3\nST Mn\n"
               // A function of the project written in IL.
               "LD 4\nTwice\nST Doubled\n") +
               "END_PROGRAM\n");
        std::string dump;
        if (!BuildAll(&dump)) {
            const std::vector<char> err = ReadAll(project_ + "/P1.err");
            FAIL() << dump << std::string(err.begin(), err.end());
        }
        PrepareLoadFiles(res2, "Resource2", 2);
        ReadSymbols("Resource2");
        target.AddResource(2);
        ASSERT_EQ(target.LoadFiles(project_, 2), SIM_STATUS_OK) << ImageStatus();
        ASSERT_EQ(target.Control(2, Sim_EControl::Stop, 0), SIM_STATUS_OK);
    }

    // Why the image of the load files cannot be built.
    std::string ImageStatus() {
        const std::vector<char> conf = ReadAll(project_ + "/QUN00203"), code = ReadAll(project_ + "/QUN00201");
        std::vector<std::vector<uint8_t>> pous;
        Sim_SplitModules(std::vector<uint8_t>(code.begin(), code.end()), pous);
        Sim_CResourceImage image;
        return Sim_ImageStatusText(Sim_BuildImage(std::vector<uint8_t>(conf.begin(), conf.end()), pous, image));
    }

    int32_t Read(const std::string& name, uint8_t type = kDintCode) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{Va(name), type, 1}}, values), SIM_STATUS_OK);
        if (values.size() != 1 || values[0].empty() || values[0].size() > 4) return -999;
        if (type == kSintCode) return static_cast<int8_t>(values[0][0]);
        int32_t v = 0;
        std::memcpy(&v, values[0].data(), values[0].size());
        return v;
    }
    int32_t Scans() {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target.ReadVariables(2, {{sim_sysva::SCANCNT, kDintCode, 1}}, values), SIM_STATUS_OK);
        int32_t v = 0;
        if (values.size() == 1 && values[0].size() == 4) std::memcpy(&v, values[0].data(), 4);
        return v;
    }
    // Runs one cycle and waits for its end.
    void Cycle() {
        const int32_t count = Scans();
        ASSERT_EQ(target.WriteVariables(2, {{{sim_sysva::CCEXEC, kBoolCode, 1}, {1}}}), SIM_STATUS_OK);
        for (int i = 0; i < 500 && Scans() == count; ++i) std::this_thread::sleep_for(2ms);
        ASSERT_NE(Scans(), count) << "no cycle ran";
    }

    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
};

TEST_F(SimIlRoadTest, AnIlProgramComputesTheStandardsValues) {
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    // Tick was TRUE in cycles 1 and 3: two rising edges, none in cycle 4.
    EXPECT_EQ(Read("TICK", kBoolCode), 0);
    EXPECT_EQ(Read("PICKED", kBoolCode), 0);
    EXPECT_EQ(Read("EDGES"), 2);
    EXPECT_EQ(Read("SMALL", kSintCode), 6);
    EXPECT_EQ(Read("WIDE"), 6);
    EXPECT_EQ(Read("LIM"), 10);  // LIMIT(MN := 0, IN := 25, MX := 10)
    EXPECT_EQ(Read("MX"), 30);
    EXPECT_EQ(Read("MN"), 3);
    EXPECT_EQ(Read("DOUBLED"), 8);
}

}  // namespace sim_il_road_test
