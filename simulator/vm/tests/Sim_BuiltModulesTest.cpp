// The POU code modules of a project built by the build library: every
// module decodes, and the interpreter runs the programs' code over a memory
// laid out by the resource's map file.
#include "toolchain/controller/tests/RoadTestSupport.h"
#include "simulator/vm/Sim_Vm.h"

#include <map>

namespace sim_built_modules_test {

using namespace road_test;

// The variables of a map file by name ("NAME@POU" for a local), with their
// addresses; the DINT and REAL constants by address with their values.
struct MapFile {
    std::map<std::string, uint32_t> addresses;
    std::map<uint32_t, int32_t> dintConstants;
    std::map<uint32_t, float> realConstants;
};

// Entries come as pairs of lines: the first holds the address and the name, the second the kind. A
// line that does not start with "@0x" is skipped alone. For example "@0x00000410: TICKS" followed
// by a line containing "LOCAL(AUX)" is stored as "TICKS@AUX" at 0x410. If a name turns up twice,
// the later address wins.
MapFile ReadMap(const std::string& path) {
    MapFile map;
    // Binary mode leaves a carriage return at the end of each line on files that have one, which
    // is why the name is trimmed further down.
    std::ifstream in(path, std::ios::binary);
    std::string line, kind;
    const std::string dint = "CONSTANT(DINT,", real = "CONSTANT(REAL,";
    while (std::getline(in, line)) {
        if (line.rfind("@0x", 0) != 0 || !std::getline(in, kind)) continue;
        const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(3, 8), nullptr, 16));
        std::string name = line.substr(line.find(": ") + 2);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        const size_t local = kind.find("LOCAL(");
        // The 6 is the length of "LOCAL(", so the text up to the closing bracket is the POU's
        // name. The suffix keeps locals of the same name in different POUs apart.
        if (local != std::string::npos) name += "@" + kind.substr(local + 6, kind.find(')', local) - local - 6);
        // Constants get an entry here too, so the range that BuildAndLay computes from the
        // addresses also covers the constants it writes.
        map.addresses[name] = address;
        const size_t constant = kind.find(dint);
        // stol stops at the first character that is not part of the number, so whatever follows
        // the value, such as a bracket, does no harm; stof below works the same way.
        if (constant != std::string::npos)
            map.dintConstants[address] = static_cast<int32_t>(std::stol(kind.substr(constant + dint.size())));
        if (const size_t r = kind.find(real); r != std::string::npos)
            map.realConstants[address] = std::stof(kind.substr(r + real.size()));
    }
    return map;
}

// A file that cannot be opened gives an empty vector, not an error; the decoder then refuses it,
// and the test fails in Decode.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The calls of the project's POUs by number: the called POU's body runs on
// the same interpreter with the pushed list as its parameters (a block's
// instance address first).
class PouCalls : public Sim_IVmCalls {
public:
    // The result address and type are ignored, so the called POU runs with a frame whose result
    // fields stay 0. The call re-enters the interpreter that is already running the caller. An
    // unknown number, or a vm not yet set, gives Unsupported, which the test sees as the caller's
    // status.
    Sim_VmStatus CallFunction(uint32_t number, const Sim_VmParams& params, uint32_t, uint8_t) override {
        const auto it = pous.find(number);
        if (it == pous.end() || !vm) return Sim_VmStatus::Unsupported;
        Sim_VmFrame frame;
        frame.params = params;
        // For a block the first pushed entry is its instance; with an empty list the instance
        // address is 0.
        frame.instanceVa = params.empty() ? 0 : params.front().va;
        return vm->RunBody(*it->second, frame);
    }
    Sim_VmStatus CallBlock(uint32_t, const Sim_VmParams&) override { return Sim_VmStatus::Unsupported; }
    Sim_VmStatus RunInstance(uint32_t, const Sim_VmParams&) override { return Sim_VmStatus::Unsupported; }
    bool BlockParameter(uint32_t, uint32_t, uint32_t&) override { return false; }

    std::map<uint32_t, const Sim_CPouCode*> pous;
    // Not owned. It is filled in after construction because the interpreter and this handler need
    // each other: the interpreter takes the environment that names the handler, then the handler
    // is given the interpreter.
    Sim_CVm* vm = nullptr;
};

// Records what the interpreter reports so that a test can compare it after the run.
class Warnings : public Sim_IVmKernel {
public:
    void DivideByZero(uint32_t warning) override { codes.push_back(warning); }
    void BoundCheckFailed(int32_t, int32_t, int32_t) override {}
    bool SteppingPoint(const Sim_CPouCode&, const Sim_SteppingPoint& point) override {
        points.push_back(point.codeOffset);
        // True lets the run go on; false would stop the POU at this point.
        return true;
    }
    std::vector<uint32_t> codes;
    std::vector<uint32_t> points;
};

// A test changes the project first, then calls BuildAndLay, decodes the modules it wants and runs
// them. The environment points to `memory`, which refers to `bytes`, so `bytes` must not be
// resized while a run is under way. Results are read back from `bytes` by the names in the map.
class BuiltModulesTest : public RoadProjectTest {
protected:
    // BuildAndLay reads the map file, so the setting has to be in the database before the build.
    BuiltModulesTest() { project.Run("UPDATE \"Resource properties\" SET MapFile = 1"); }

    // Builds the project, then lays the memory of the resource's map file
    // with its DINT and REAL constants and TRUE; the environment uses it.
    void BuildAndLay(const std::string& folder) {
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        const std::string title = fs::path(folder).filename().string();
        // A fatal assertion leaves only this helper, not the test, which is why the callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(Find(lines, ToUpper(title) + ":0 error(s)"), std::string::npos) << Dump(lines);
        map = ReadMap(folder + "/" + title + "_WS.map");
        uint32_t low = UINT32_MAX, high = 0;
        for (const auto& [name, address] : map.addresses) {
            low = std::min(low, address);
            high = std::max(high, address);
        }
        // With no addresses read, low is still UINT32_MAX and high 0, so an empty map stops here
        // before the size is computed.
        ASSERT_LE(low, high);
        first = low;
        // The map gives addresses but no sizes, so 64 bytes are added to hold the last variable.
        // With addresses from 0x400 to 0x420 the memory has 32 + 64 = 96 bytes. The zeros are also
        // the starting values of all variables that no test sets.
        bytes.assign(high - low + 64, 0);
        for (const auto& [address, value] : map.dintConstants) SetDint(address, value);
        for (const auto& [address, value] : map.realConstants) {
            uint32_t b = 0;
            // The bit pattern is copied, not the value converted: 2.0 becomes 0x40000000 and is
            // laid as the bytes 40 00 00 00.
            std::memcpy(&b, &value, 4);
            SetDint(address, static_cast<int32_t>(b));
        }
        if (map.addresses.count("TRUE")) bytes[map.addresses.at("TRUE") - first] = 1;
        memory = std::make_unique<Sim_CVmFlatMemory>(bytes, first);
        env.memory = memory.get();
        env.kernel = &kernel;
    }
    static std::string ToUpper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    void Decode(Sim_CPouCode& pou, const std::string& folder, const std::string& name) {
        const std::string title = fs::path(folder).filename().string();
        ASSERT_EQ(pou.Decode(ReadFile(folder + "/" + title + "_Pou_" + name + ".xws")), Sim_CodeStatus::Ok)
            << name << ": " << pou.GetError();
    }
    // A missing name fails the test but still returns an address inside the memory, so the reads
    // and writes that follow stay within `bytes`. Names are looked up in capitals, as in
    // "BIG@CALC" for the variable Big.
    uint32_t At(const std::string& name) const {
        const auto it = map.addresses.find(name);
        EXPECT_NE(it, map.addresses.end()) << name << " in " << ::testing::PrintToString(map.addresses);
        return it == map.addresses.end() ? first : it->second;
    }
    // DINT values in the simulator's byte order (big endian).
    void SetDint(uint32_t va, int32_t v) {
        // The highest byte goes first: 41 is laid as 00 00 00 29 (hex). The cast to unsigned keeps
        // the shift well defined for negative values.
        for (int k = 0; k < 4; ++k) bytes[va - first + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * (3 - k)));
    }
    int32_t GetDint(uint32_t va) const {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | bytes[va - first + k];
        return static_cast<int32_t>(v);
    }
    uint8_t GetByte(uint32_t va) const { return bytes[va - first]; }

    MapFile map;
    std::vector<uint8_t> bytes;
    uint32_t first = 0;
    std::unique_ptr<Sim_CVmFlatMemory> memory;
    Warnings kernel;
    Sim_VmEnvironment env;
    Sim_VmFrame frame;
};

TEST_F(BuiltModulesTest, TheModulesOfABuiltProjectDecodeAndTheirProgramsRun) {
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res1));
    std::map<std::string, Sim_CPouCode> pous;
    for (const char* name : {"AUX", "COUNTER", "MAIN"}) {
        Sim_CPouCode& pou = pous[name];
        ASSERT_NO_FATAL_FAILURE(Decode(pou, res1, name));
        EXPECT_EQ(pou.GetPouName(), name);
        ASSERT_FALSE(pou.Blocks().empty()) << name;
        EXPECT_EQ(pou.Instructions().back().code, 234) << name << " ends with its end block";
    }
    PouCalls calls;
    // The interpreter copies the environment when it is constructed, so the handler must be set
    // before that; a later change of env would not reach it.
    env.calls = &calls;
    Sim_CVm vm(env);
    calls.vm = &vm;
    // The pointers stay valid because a std::map does not move its elements, and `pous` is not
    // changed after this.
    for (const auto& [name, pou] : pous) calls.pous[pou.GetPouNumber()] = &pou;

    // Aux: Ticks := Ticks + 1.
    SetDint(At("TICKS@AUX"), 41);
    ASSERT_EQ(vm.RunBody(pous["AUX"], frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(GetDint(At("TICKS@AUX")), 42);
    // Main: C1(Step := 2); Level := C1.Total; the block Counter adds its
    // input to its output on every call.
    for (int32_t expected : {2, 4, 6}) {
        ASSERT_EQ(vm.RunBody(pous["MAIN"], frame), Sim_VmStatus::Ok) << vm.GetError();
        EXPECT_EQ(GetDint(At("LEVEL")), expected);
    }
}

TEST_F(BuiltModulesTest, AComparisonOfABuiltProgramGivesItsBoolean) {
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res2));
    Sim_CPouCode watch;
    ASSERT_NO_FATAL_FAILURE(Decode(watch, res2, "WATCH"));
    // Watch: N := N + 1; High := N > 10.
    SetDint(At("N@WATCH"), 9);
    Sim_CVm vm(env);
    // N starts at 9: the first run makes it 10, and 10 > 10 is false; the second makes it 11,
    // which gives 1.
    for (const uint8_t expected : {0, 1}) {
        ASSERT_EQ(vm.RunBody(watch, frame), Sim_VmStatus::Ok) << vm.GetError();
        EXPECT_EQ(GetByte(At("HIGH@WATCH")), expected) << GetDint(At("N@WATCH"));
    }
    EXPECT_EQ(GetDint(At("N@WATCH")), 11);
}

TEST_F(BuiltModulesTest, LoopsBranchesAndADivisionByZeroOfABuiltProgram) {
    const int32_t calc = project.AddPou(resource2, "Calc", kProgram, kSt, 2);
    for (const char* name : {"I", "S", "Q", "Z"}) project.AddVariable(name, calc, kLocal, kDint, kInternal);
    project.AddVariable("Big", calc, kLocal, kBool, kInternal);
    Source(res2, "CALC",
           "PROGRAM Calc\nS := 0;\nFOR I := 1 TO 5 DO\n  S := S + I;\nEND_FOR;\n"
           "IF S > 10 THEN\n  Big := TRUE;\nELSE\n  Big := FALSE;\nEND_IF;\n"
           "WHILE I > 3 DO\n  I := I - 1;\nEND_WHILE;\nQ := S / Z;\nS := 99;\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res2));
    Sim_CPouCode pou;
    ASSERT_NO_FATAL_FAILURE(Decode(pou, res2, "CALC"));
    Sim_CVm vm(env);
    // A jump decoded wrongly could loop for ever; the limit turns that into an InstructionLimit
    // status and a failed test.
    vm.SetInstructionLimit(10000);
    // Z is never assigned, so it is still 0 from the laid memory when S / Z runs.
    EXPECT_EQ(vm.RunBody(pou, frame), Sim_VmStatus::DivideByZero) << vm.GetError();
    EXPECT_EQ(GetDint(At("S@CALC")), 15) << "the statements after the division do not run";
    EXPECT_EQ(GetDint(At("I@CALC")), 3);
    EXPECT_EQ(GetByte(At("BIG@CALC")), 1);
    // Exactly one warning is expected, with the code for a DINT division.
    EXPECT_EQ(kernel.codes, std::vector<uint32_t>{0x102});
}

TEST_F(BuiltModulesTest, AConversionOfABuiltProgramTakesItsPushedValue) {
    constexpr int32_t kReal = 4;
    const int32_t conv = project.AddPou(resource2, "Conv", kProgram, kSt, 2);
    project.AddVariable("R", conv, kLocal, kReal, kInternal);
    project.AddVariable("D", conv, kLocal, kDint, kInternal);
    project.AddVariable("Lt", conv, kLocal, kBool, kInternal);
    Source(res2, "CONV", "PROGRAM Conv\nR := 2.5;\nD := ANY_TO_DINT(R);\nLt := R > 2.0;\nEND_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res2));
    Sim_CPouCode pou;
    ASSERT_NO_FATAL_FAILURE(Decode(pou, res2, "CONV"));
    Sim_CVm vm(env);
    ASSERT_EQ(vm.RunBody(pou, frame), Sim_VmStatus::Ok) << vm.GetError();
    // R := 2.5; D := ANY_TO_DINT(R), rounded to the even neighbour; Lt := R > 2.0.
    EXPECT_EQ(GetDint(At("D@CONV")), 2);
    EXPECT_EQ(GetByte(At("LT@CONV")), 1);
}

TEST_F(BuiltModulesTest, TheSteppingPointsOfAProgramBuiltForDebugStandAtItsStatements) {
    // Both the resource and the POU are switched to debug information, and this has to happen
    // before the build that writes the module.
    project.Run("UPDATE Resources SET GenerateDebugInfo = 1 WHERE Name = 'Resource2'");
    project.Run("UPDATE POUs SET GenerateDebugInfo = 1 WHERE Name = 'Watch'");
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res2));
    Sim_CPouCode watch;
    ASSERT_NO_FATAL_FAILURE(Decode(watch, res2, "WATCH"));
    // A point before each statement and one at the end block, each at an
    // instruction of the same code.
    ASSERT_EQ(watch.SteppingPoints().size(), 3u);
    for (const Sim_SteppingPoint& p : watch.SteppingPoints()) {
        // The index is signed and negative when no instruction matches, so it is checked before
        // the cast to size_t below.
        ASSERT_GE(p.instruction, 0) << p.codeOffset;
        EXPECT_EQ(watch.Instructions()[static_cast<size_t>(p.instruction)].code, p.code) << p.codeOffset;
    }
    Sim_CVm vm(env);
    ASSERT_EQ(vm.RunBody(watch, frame), Sim_VmStatus::Ok) << vm.GetError();
    std::vector<uint32_t> offsets;
    for (const Sim_SteppingPoint& p : watch.SteppingPoints()) offsets.push_back(p.codeOffset);
    // The program has no branches, so each point is passed once and the reported order equals the
    // order of the table.
    EXPECT_EQ(kernel.points, offsets);
}

TEST_F(BuiltModulesTest, TheStepsAndTransitionsOfASfcProgramAreBlocksOfTheirOwn) {
    constexpr int32_t kSfc = 1;
    const int32_t seq = project.AddPou(resource2, "Seq", kProgram, kSfc, 2);
    project.AddVariable("A", seq, kLocal, kDint, kInternal);
    // Wraps ST text in the markers that set off a code block within the SFC source.
    auto block = [](const std::string& code) { return "#info= ST\n" + code + "#end_info\n"; };
    Source(res2, "SEQ",
           "PROGRAM Seq\n"
           "TRANSITION __GT0\nFROM\nTO S1:\nEND_TRANSITION\n"
           "INITIAL_STEP S1 :\nA1 ( N );\nEND_STEP\n"
           "STEP S2 :\nA2 ( P1 );\nEND_STEP\n"
           "ACTION A1 :\n" + block("A := A + 1;\n") + "END_ACTION\n"
           "ACTION A2 :\n" + block("A := 0;\n") + "END_ACTION\n"
           "TRANSITION T1\nFROM S1\nTO S2 :\n" + block("A > 3\n") + "END_TRANSITION\n"
           "TRANSITION T2\nFROM S2\nTO S1 :\n" + block("A = 0\n") + "END_TRANSITION\n"
           "END_PROGRAM\n");
    ASSERT_NO_FATAL_FAILURE(BuildAndLay(res2));
    Sim_CPouCode pou;
    ASSERT_NO_FATAL_FAILURE(Decode(pou, res2, "SEQ"));
    // Elements: the steps S1, S2, then the transitions __GT0 (no code), T1, T2.
    const Sim_CodeBlock* s1 = pou.FindBlock(Sim_BlockKind::StepN, 0);
    const Sim_CodeBlock* s2 = pou.FindBlock(Sim_BlockKind::StepP1, 1);
    // Transitions are numbered after the two steps: __GT0 is 2, T1 is 3 and T2 is 4.
    const Sim_CodeBlock* t1 = pou.FindBlock(Sim_BlockKind::Transition, 3);
    ASSERT_TRUE(s1 && s2 && t1) << pou.Blocks().size();
    // One block for each of the two actions and one for each of the conditions of T1 and T2.
    EXPECT_EQ(pou.Blocks().size(), 4u);
    // The chart: __GT0 -> S1 -> T1 -> S2 -> T2 -> S1, by the VAs of its
    // steps and transitions.
    const Sim_SfcLinks& chart = pou.SfcLinks();
    const uint32_t gt0 = At("__GT0@SEQ"), s1va = At("S1@SEQ"), s2va = At("S2@SEQ"), t1va = At("T1@SEQ"),
                   t2va = At("T2@SEQ");
    EXPECT_EQ(chart.firstTransition, gt0);
    EXPECT_EQ(chart.firstStep, s1va);
    ASSERT_EQ(chart.steps.size(), 2u);
    ASSERT_EQ(chart.transitions.size(), 3u);
    // S1 is entered from two places, the start and the jump back through T2, so it has two
    // predecessors.
    EXPECT_EQ(chart.steps[0].predecessors, (std::vector<uint32_t>{gt0, t2va}));
    EXPECT_EQ(chart.steps[0].successors, std::vector<uint32_t>{t1va});
    EXPECT_EQ(chart.steps[1].successors, std::vector<uint32_t>{t2va});
    EXPECT_TRUE(chart.transitions[0].predecessors.empty());
    EXPECT_EQ(chart.transitions[0].successors, std::vector<uint32_t>{s1va});
    EXPECT_EQ(chart.transitions[1].predecessors, std::vector<uint32_t>{s1va});
    EXPECT_EQ(chart.transitions[1].successors, std::vector<uint32_t>{s2va});
    EXPECT_EQ(chart.transitions[2].successors, std::vector<uint32_t>{s1va});
    Sim_CVm vm(env);
    // The blocks are run one by one, with no SFC engine in the environment. Four runs are needed:
    // after three, A is 3 and the condition A > 3 would still be false.
    for (int k = 0; k < 4; ++k) ASSERT_EQ(vm.Run(pou, *s1, frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(GetDint(At("A@SEQ")), 4);
    // The condition goes to its transition's first member.
    ASSERT_EQ(vm.Run(pou, *t1, frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(GetByte(At("T1@SEQ")), 1);
    // This runs after T1 because the action of S2 sets A back to 0, which would make the condition
    // of T1 false.
    ASSERT_EQ(vm.Run(pou, *s2, frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(GetDint(At("A@SEQ")), 0);
}

}  // namespace sim_built_modules_test
