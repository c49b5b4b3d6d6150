#pragma once
// A project built by the build library for the simulator, the way the
// workbench builds it before a simulation: one resource whose program runs a
// counter on an on-delay timer, and the load files the workbench prepares
// for the simulator ("QUN<nnn>03": a copy of the configuration module,
// "QUN<nnn>01": the POU modules in download order).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build/controller/tests/RoadTestSupport.h"

namespace sim_built {

namespace fs = std::filesystem;
using namespace road_test;

constexpr int32_t kTime = 5, kString = 6, kTon = 9;

class BuiltProjectTest : public road_test::RoadProjectTest {
protected:
    // Resource1 (number 1): the program Main counts the periods of a
    // self-resetting 50 ms on-delay timer.
    void AddTimerProgram() {
        const int32_t main = project.AddPou(1, "Clock", kProgram, kSt, 4);
        project.AddVariable("T1", main, kLocal, kTon, kInternal, kInstance);
        project.AddVariable("Periods", main, kLocal, kDint, kInternal);
        project.AddVariable("Run", main, kLocal, kBool, kInternal);
        project.AddVariable("Label", main, kLocal, kString, kInternal);
        Source(res1, "CLOCK",
               "PROGRAM Clock\nT1(IN := NOT T1.Q, PT := T#50ms);\nIF T1.Q THEN\n  Periods := Periods + 1;\nEND_IF;\n"
               "Run := TRUE;\nLabel := 'abc';\nEND_PROGRAM\n");
    }

    // Resource1 is compiled for stepping.
    void EnableStepping() {
        project.Run("UPDATE Resources SET GenerateDebugInfo = 1 WHERE RefResource = 1");
        project.Run("UPDATE POUs SET GenerateDebugInfo = 1");
    }

    // Builds the project; true when the build ended without an error line.
    bool BuildAll(std::string* dump = nullptr) {
        RecordingObserver owner;
        const auto lines = Build(owner);
        if (dump) *dump = Dump(lines);
        const auto ends = owner.Ends();
        return ends.size() == 1 && Tov_PackedErrors(ends[0].counts) == 0;
    }

    static std::vector<char> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The POU module files of a resource in download order. The download
    // order module's numbers are in the target's byte order: big-endian when
    // the header's table format, read little-endian, is 0x10000 or more. Its
    // entries name the POU modules (a POU name, or already the file name).
    static std::vector<std::string> DownloadOrder(const std::string& folder, const std::string& resource) {
        std::vector<std::string> files;
        const std::vector<char> order = ReadAll(folder + "/" + resource + "_DwlOrder.xws");
        if (order.size() < 64) return files;
        auto raw32 = [&](size_t at) {
            uint32_t v = 0;
            std::memcpy(&v, order.data() + at, 4);
            return v;
        };
        const bool big = raw32(16) >= 0x10000;
        auto u32 = [&](size_t at) { return big ? __builtin_bswap32(raw32(at)) : raw32(at); };
        const uint32_t size = u32(36), offset = u32(48);
        const size_t start = offset ? offset : 64;
        if (start + size > order.size() || size < 4) return files;
        const char* table = order.data() + start;
        auto u16 = [&](size_t at) {
            uint16_t v = 0;
            std::memcpy(&v, table + at, 2);
            return big ? __builtin_bswap16(v) : v;
        };
        const uint16_t count = u16(0), entries = u16(2);
        for (uint16_t i = 0; i < count && entries + 4u * i + 2 <= size; ++i) {
            const uint16_t name = u16(entries + 4u * i);
            if (name >= size) break;
            const std::string pou(table + name, strnlen(table + name, size - name));
            files.push_back(pou.find("_Pou_") != std::string::npos ? pou : resource + "_Pou_" + pou + ".xws");
        }
        return files;
    }

    // The simulator's load files of a resource, as the workbench makes them.
    void PrepareLoadFiles(const std::string& folder, const std::string& resource, int32_t number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%03X", static_cast<unsigned>(number));
        fs::copy_file(folder + "/" + resource + "_Conf.xws", project_ + "/QUN" + hex + "03",
                      fs::copy_options::overwrite_existing);
        std::ofstream code(project_ + "/QUN" + hex + "01", std::ios::binary | std::ios::trunc);
        for (const std::string& file : DownloadOrder(folder, resource)) {
            const std::vector<char> bytes = ReadAll(folder + "/" + file);
            code.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
};

}  // namespace sim_built
