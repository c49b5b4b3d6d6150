// The POU code modules of a project built by the build library: every
// module decodes, and the interpreter runs the programs' code over a memory
// laid out by the resource's map file.
#include "build/controller/tests/RoadTestSupport.h"
#include "platform/Simulator/vm/Sim_Vm.h"

#include <map>

namespace sim_built_modules_test {

using namespace road_test;

// The variables of a map file by name ("NAME@POU" for a local), with their
// addresses; the DINT constants by address with their values.
struct MapFile {
    std::map<std::string, uint32_t> addresses;
    std::map<uint32_t, int32_t> dintConstants;
};

MapFile ReadMap(const std::string& path) {
    MapFile map;
    std::ifstream in(path, std::ios::binary);
    std::string line, kind;
    const std::string dint = "CONSTANT(DINT,";
    while (std::getline(in, line)) {
        if (line.rfind("@0x", 0) != 0 || !std::getline(in, kind)) continue;
        const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(3, 8), nullptr, 16));
        std::string name = line.substr(line.find(": ") + 2);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        const size_t local = kind.find("LOCAL(");
        if (local != std::string::npos) name += "@" + kind.substr(local + 6, kind.find(')', local) - local - 6);
        map.addresses[name] = address;
        const size_t constant = kind.find(dint);
        if (constant != std::string::npos)
            map.dintConstants[address] = static_cast<int32_t>(std::stol(kind.substr(constant + dint.size())));
    }
    return map;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The calls of the project's POUs by number: the called POU's body runs on
// the same interpreter with the pushed list as its parameters (a block's
// instance address first).
class PouCalls : public Sim_IVmCalls {
public:
    Sim_VmStatus CallFunction(uint32_t number, const Sim_VmParams& params, uint32_t, uint8_t) override {
        const auto it = pous.find(number);
        if (it == pous.end() || !vm) return Sim_VmStatus::Unsupported;
        Sim_VmFrame frame;
        frame.params = params;
        frame.instanceVa = params.empty() ? 0 : params.front().va;
        return vm->RunBody(*it->second, frame);
    }
    Sim_VmStatus CallBlock(uint32_t) override { return Sim_VmStatus::Unsupported; }
    Sim_VmStatus RunInstance(uint32_t) override { return Sim_VmStatus::Unsupported; }
    bool BlockParameter(uint32_t, uint32_t, uint32_t&) override { return false; }

    std::map<uint32_t, const Sim_CPouCode*> pous;
    Sim_CVm* vm = nullptr;
};

class BuiltModulesTest : public RoadProjectTest {
protected:
    // A memory over every address of the map.
    void Lay(const std::map<std::string, uint32_t>& addresses) {
        uint32_t low = UINT32_MAX, high = 0;
        for (const auto& [name, address] : addresses) {
            low = std::min(low, address);
            high = std::max(high, address);
        }
        ASSERT_LE(low, high);
        first = low;
        bytes.assign(high - low + 64, 0);
    }
    // DINT values in the simulator's byte order (big endian).
    void SetDint(uint32_t va, int32_t v) {
        for (int k = 0; k < 4; ++k) bytes[va - first + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * (3 - k)));
    }
    int32_t GetDint(uint32_t va) const {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | bytes[va - first + k];
        return static_cast<int32_t>(v);
    }

    std::vector<uint8_t> bytes;
    uint32_t first = 0;
};

TEST_F(BuiltModulesTest, TheModulesOfABuiltProjectDecodeAndTheirProgramsRun) {
    project.Run("UPDATE \"Resource properties\" SET MapFile = 1");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    ASSERT_NE(Find(lines, "RESOURCE1:0 error(s)"), std::string::npos) << Dump(lines);

    const std::pair<std::string, std::vector<std::string>> resources[] = {
        {res1, {"AUX", "COUNTER", "MAIN"}}, {res2, {"WATCH"}}};
    std::map<std::string, Sim_CPouCode> pous;
    for (const auto& [folder, names] : resources) {
        const std::string title = fs::path(folder).filename().string();
        for (const std::string& name : names) {
            const std::vector<uint8_t> module = ReadFile(folder + "/" + title + "_Pou_" + name + ".xws");
            Sim_CPouCode& pou = pous[name];
            ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << name << ": " << pou.GetError();
            EXPECT_EQ(pou.GetPouName(), name);
            ASSERT_FALSE(pou.Blocks().empty()) << name;
            EXPECT_EQ(pou.Instructions().back().code, 234) << name << " ends with its end block";
        }
    }

    // Aux: Ticks := Ticks + 1.
    const MapFile map1 = ReadMap(res1 + "/Resource1_WS.map");
    ASSERT_TRUE(map1.addresses.count("TICKS@AUX")) << ::testing::PrintToString(map1.addresses);
    Lay(map1.addresses);
    for (const auto& [address, value] : map1.dintConstants) SetDint(address, value);
    const uint32_t ticks = map1.addresses.at("TICKS@AUX");
    SetDint(ticks, 41);
    Sim_CVmFlatMemory memory(bytes, first);
    PouCalls calls;
    Sim_VmEnvironment env;
    env.memory = &memory;
    env.calls = &calls;
    Sim_CVm vm(env);
    calls.vm = &vm;
    for (const auto& [name, pou] : pous) calls.pous[pou.GetPouNumber()] = &pou;
    Sim_VmFrame frame;
    ASSERT_EQ(vm.RunBody(pous["AUX"], frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(GetDint(ticks), 42);

    // Main: C1(Step := 2); Level := C1.Total; the block Counter adds its
    // input to its output on every call.
    const uint32_t level = map1.addresses.at("LEVEL");
    for (int32_t expected : {2, 4, 6}) {
        ASSERT_EQ(vm.RunBody(pous["MAIN"], frame), Sim_VmStatus::Ok) << vm.GetError();
        EXPECT_EQ(GetDint(level), expected);
    }
}

TEST_F(BuiltModulesTest, AComparisonOfABuiltProgramGivesItsBoolean) {
    project.Run("UPDATE \"Resource properties\" SET MapFile = 1");
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    ASSERT_NE(Find(lines, "RESOURCE2:0 error(s)"), std::string::npos) << Dump(lines);
    Sim_CPouCode watch;
    ASSERT_EQ(watch.Decode(ReadFile(res2 + "/Resource2_Pou_WATCH.xws")), Sim_CodeStatus::Ok) << watch.GetError();
    // Watch: N := N + 1; High := N > 10.
    const MapFile map = ReadMap(res2 + "/Resource2_WS.map");
    ASSERT_TRUE(map.addresses.count("N@WATCH") && map.addresses.count("HIGH@WATCH"))
        << ::testing::PrintToString(map.addresses);
    Lay(map.addresses);
    for (const auto& [address, value] : map.dintConstants) SetDint(address, value);
    const uint32_t n = map.addresses.at("N@WATCH"), high = map.addresses.at("HIGH@WATCH");
    SetDint(n, 9);
    Sim_CVmFlatMemory memory(bytes, first);
    Sim_VmEnvironment env;
    env.memory = &memory;
    Sim_CVm vm(env);
    Sim_VmFrame frame;
    for (const uint8_t expected : {0, 1}) {
        ASSERT_EQ(vm.RunBody(watch, frame), Sim_VmStatus::Ok) << vm.GetError();
        EXPECT_EQ(bytes[high - first], expected) << GetDint(n);
    }
    EXPECT_EQ(GetDint(n), 11);
}

}  // namespace sim_built_modules_test
