#pragma once
// What the image reader's tests share: a writer of small hand-made modules
// (a header in front of a data block, most significant byte first as the
// simulator target's modules are) and a project of ST POUs built by the
// build library into the modules of one resource.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "simulator/image/Sim_Image.h"

namespace sim_image_test {

namespace fs = std::filesystem;

// A data block under construction, values most significant byte first
// unless told otherwise.
class Block {
public:
    explicit Block(Sim_EByteOrder order = Sim_EByteOrder::HighFirst) : m_order(order) {}
    Block& U8(uint32_t v) { return Put(v, 1); }
    Block& U16(uint32_t v) { return Put(v, 2); }
    Block& U32(uint32_t v) { return Put(v, 4); }
    Block& U64(uint64_t v) { return Put(v, 8); }
    Block& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    Block& Pad(size_t alignment) {
        while (bytes.size() % alignment != 0) bytes.push_back(0);
        return *this;
    }
    size_t Size() const { return bytes.size(); }
    std::vector<uint8_t> bytes;

private:
    Block& Put(uint64_t v, size_t width) {
        bytes.resize(bytes.size() + width);
        Sim_StoreValue(bytes.data() + bytes.size() - width, width, v, m_order);
        return *this;
    }
    Sim_EByteOrder m_order;
};

// The header size of a module named `name` / `moduleName`.
inline size_t HeaderSize(const std::string& name, const std::string& moduleName) {
    const size_t end = SIM_HEADER_FIXED + name.size() + 1 + moduleName.size() + 1;
    return (end + 3) / 4 * 4;
}

// A whole module: the header (with its module check sum) and `data`, whose
// table addresses count from the module's start (HeaderSize).
inline std::vector<uint8_t> Module(const std::string& moduleName, const std::vector<uint8_t>& data,
                                   uint32_t moduleId = 0, const std::string& name = "RESOURCE1",
                                   Sim_EByteOrder order = Sim_EByteOrder::HighFirst) {
    const size_t header = HeaderSize(name, moduleName);
    Block h(order);
    std::string target = "SIMULATOR";
    target.resize(16, '\0');
    h.bytes.assign(target.begin(), target.end());
    const auto total = static_cast<uint32_t>(header + data.size());
    for (uint32_t v : {7u, 0x1234u, Sim_CheckSum(data.data(), data.size()), moduleId, total,
                       static_cast<uint32_t>(data.size()), static_cast<uint32_t>(SIM_HEADER_FIXED),
                       static_cast<uint32_t>(SIM_HEADER_FIXED + name.size() + 1), static_cast<uint32_t>(header),
                       20261217u, 3u, 1u})
        h.U32(v);
    h.Text(name).Text(moduleName).Pad(4);
    h.bytes.insert(h.bytes.end(), data.begin(), data.end());
    return h.bytes;
}

// Gives a module a new data block check sum after a test changed it.
inline void FixCheckSum(std::vector<uint8_t>& module) {
    Sim_CModuleHeader header;
    if (Sim_DecodeModuleHeader(module.data(), module.size(), header) != Sim_EImageStatus::Ok) return;
    Sim_StoreValue(module.data() + 24, 4, Sim_CheckSum(module.data() + header.dataOffset, header.sizeWithoutHeader),
                   header.byteOrder);
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

constexpr int32_t kBool = 1, kDint = 3, kString = 6, kInt = 7, kLreal = 14;
constexpr int32_t kProgram = 1, kBlock = 3, kSt = 2;
constexpr int32_t kGlobal = 1, kLocal = 2;
constexpr int32_t kParameterInput = 1, kParameterOutput = 3;
constexpr int32_t kInternal = 3, kInstance = 2;
constexpr int32_t kCycleTime = 50;

// An on-line modification module: "__MDF_MAIN", then the directory with one
// "__INIT_DINT_UDINT_REAL_TIME_DATE" entry (va, value), then
// "__MDF_IOPARAM" with one modified driver.
inline std::vector<uint8_t> UpdateModule(uint32_t va, uint32_t value, uint16_t driver, uint32_t mask) {
    const size_t header = HeaderSize("Resource1", "MDFUPD_MODULE");
    constexpr size_t kMain = 12, kDirectory = 92, kDint = 16;
    const auto initAt = static_cast<uint32_t>(header + kMain);
    const auto dintAt = static_cast<uint32_t>(initAt + kDirectory);
    const auto ioAt = static_cast<uint32_t>(dintAt + kDint);
    Block b;
    b.U16(2).U16(3).U16(0).U16(initAt).U16(ioAt).Pad(4);
    for (size_t field = 0; field < 23; ++field) {
        uint32_t v = 0;
        if (field == 2) v = dintAt;  // address of the DINT table
        if (field == 11) v = 1;      // its total
        b.U32(v);
    }
    b.U32(va).U32(value).U32(0).U32(0);
    b.U16(1).U16(12).U16(0).U16(0).U16(0).U16(0);  // one driver, its list at 12
    b.U16(driver).U16(0).U32(mask);
    return Module("MDFUPD_MODULE", b.bytes, 0, "Resource1");
}

// Resource1 of the project template on the simulator target: a block
// Counter, a program Main with an instance of it and variables with
// initial values of each table, a program Aux; a triggered cycle of 50 ms.
class BuiltProjectTest : public DDI_Fixture {
protected:
    BuiltProjectTest() {
        Tov_SetMessageFilePath(kMessageFile);
        EXPECT_TRUE(Open());
        const auto* configuration = ddi.GetConfigurationList().GetAt<Ruk_CTConfiguration>(0);
        resource = project_ + "/" + configuration->m_Name + "/Resource1";
        ddi.Disconnect();
        fs::create_directories(resource);
        project.Run("UPDATE \"Resource properties\" SET TrigCycles = 1, CyTiming = " + std::to_string(kCycleTime) +
                    " WHERE RefResource = 1");

        Initial(project.AddVariable("Level", 1, kGlobal, kDint), "7");
        const int32_t counter = project.AddPou(1, "Counter", kBlock, kSt, 1);
        project.AddParameter(counter, "Step", kDint, kParameterInput, 1);
        project.AddParameter(counter, "Total", kDint, kParameterOutput, 2);
        Source("COUNTER", "FUNCTION_BLOCK Counter\nTotal := Total + Step;\nEND_FUNCTION_BLOCK\n");
        const int32_t main = project.AddPou(1, "Main", kProgram, kSt, 2);
        project.AddVariable("C1", main, kLocal, counter, kInternal, kInstance);
        Initial(project.AddVariable("Count", main, kLocal, kDint, kInternal), "42");
        Initial(project.AddVariable("Flag", main, kLocal, kBool, kInternal), "TRUE");
        Initial(project.AddVariable("Small", main, kLocal, kInt, kInternal), "-3");
        Initial(project.AddVariable("Ratio", main, kLocal, kLreal, kInternal), "1.5");
        Initial(project.AddVariable("Label", main, kLocal, kString, kInternal), "'abc'");
        Source("MAIN", "PROGRAM Main\nC1(Step := 2);\nLevel := C1.Total + Count;\n"
                       "IF Flag THEN Small := Small + 1; END_IF;\nEND_PROGRAM\n");
        const int32_t aux = project.AddPou(1, "Aux", kProgram, kSt, 3);
        project.AddVariable("Ticks", aux, kLocal, kDint, kInternal);
        Source("AUX", "PROGRAM Aux\nTicks := Ticks + 1;\nEND_PROGRAM\n");
    }
    ~BuiltProjectTest() override { Tov_ClearResourceQueue(); }

    void Initial(int32_t symbol, const std::string& value) const {
        project.Run("UPDATE Symbols SET InitialValue = '" + Escaped(value) + "' WHERE RefSymbols = " +
                    std::to_string(symbol));
    }
    static std::string Escaped(const std::string& text) {
        std::string out;
        for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
    void Source(const std::string& pou, const std::string& text) const {
        std::ofstream(resource + "/" + pou + ".stf", std::ios::binary) << text;
    }

    // Builds the resource; false (with the build's lines) when it failed.
    ::testing::AssertionResult Build() {
        controller_test::RecordingObserver owner;
        const uint32_t counts = Tov_BuildResource(&owner, resource.c_str(), 0);
        if (Tov_PackedErrors(counts) == 0 && fs::exists(Module("_Conf"))) return ::testing::AssertionSuccess();
        std::string lines;
        for (const auto& line : owner.Lines()) lines += line.text + "\n";
        return ::testing::AssertionFailure() << lines;
    }
    std::string Module(const std::string& suffix) const { return resource + "/Resource1" + suffix + ".xws"; }
    std::vector<uint8_t> Configuration() const { return ReadFile(Module("_Conf")); }
    std::vector<std::vector<uint8_t>> Pous() const {
        std::vector<std::vector<uint8_t>> pous;
        for (const char* name : {"COUNTER", "MAIN", "AUX"}) pous.push_back(ReadFile(Module(std::string("_Pou_") + name)));
        return pous;
    }

    std::string resource;
};

}  // namespace sim_image_test
