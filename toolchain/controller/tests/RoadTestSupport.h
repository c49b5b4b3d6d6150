#pragma once
// The sample project of the build's road tests: two resources of ST
// programs and a function block in the configuration of the project
// template (Resource1: the block Counter, the program Main with an instance
// of it, the program Aux; Resource2: the program Watch), and the helpers
// that build it on the worker thread and read the lines of the build.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"

namespace road_test {

namespace fs = std::filesystem;
using namespace controller_test;

constexpr int32_t kBool = 1, kDint = 3;
constexpr int32_t kProgram = 1, kBlock = 3, kSt = 2;
constexpr int32_t kGlobal = 1, kLocal = 2;
constexpr int32_t kParameterInput = 1, kParameterOutput = 3;
constexpr int32_t kInternal = 3, kInstance = 2;
// Lines of the build: a POU compiled, the code kind's compile, a resource
// up to date, the link of a code kind, the summary.
constexpr int32_t kLinePou = 0, kLineCodeKind = 1, kLineSummary = 2, kLineResource = 6;
// The linker's message: no image generator.
constexpr int32_t kLinkerModule = 1, kNoImageGenerator = 63;

class RoadProjectTest : public DDI_Fixture {
protected:
    RoadProjectTest() {
        Tov_SetMessageFilePath(kMessageFile);
        EXPECT_TRUE(Open());
        const auto* configuration = ddi.GetConfigurationList().GetAt<Ruk_CTConfiguration>(0);
        configurationRef = configuration->m_RefConfiguration;
        configFolder = project_ + "/" + configuration->m_Name;
        ddi.Disconnect();
        resource2 = project.AddResource(configurationRef, "Resource2", 2);
        project.Run("INSERT INTO \"Resource properties\" (RefResource) VALUES (" +
                    std::to_string(resource2) + ")");
        res1 = configFolder + "/Resource1";
        res2 = configFolder + "/Resource2";
        fs::create_directories(res1);
        fs::create_directories(res2);

        // Resource1: a block that sums its input, a program with an
        // instance of it, a program that does not use it.
        project.AddVariable("Level", 1, kGlobal, kDint);
        const int32_t counter = project.AddPou(1, "Counter", kBlock, kSt, 1);
        project.AddParameter(counter, "Step", kDint, kParameterInput, 1);
        project.AddParameter(counter, "Total", kDint, kParameterOutput, 2);
        Source(res1, "COUNTER", "FUNCTION_BLOCK Counter\nTotal := Total + Step;\nEND_FUNCTION_BLOCK\n");
        const int32_t main = project.AddPou(1, "Main", kProgram, kSt, 2);
        project.AddVariable("C1", main, kLocal, counter, kInternal, kInstance);
        Source(res1, "MAIN", "PROGRAM Main\nC1(Step := 2);\nLevel := C1.Total;\nEND_PROGRAM\n");
        const int32_t aux = project.AddPou(1, "Aux", kProgram, kSt, 3);
        project.AddVariable("Ticks", aux, kLocal, kDint, kInternal);
        Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 1;\nEND_PROGRAM\n");
        // Resource2: one program.
        const int32_t watch = project.AddPou(resource2, "Watch", kProgram, kSt, 1);
        project.AddVariable("N", watch, kLocal, kDint, kInternal);
        project.AddVariable("High", watch, kLocal, kBool, kInternal);
        Source(res2, "WATCH", "PROGRAM Watch\nN := N + 1;\nHigh := N > 10;\nEND_PROGRAM\n");
    }
    ~RoadProjectTest() override { Tov_ClearResourceQueue(); }

    static void Source(const std::string& folder, const std::string& pou,
                       const std::string& text) {
        std::ofstream(folder + "/" + pou + ".stf", std::ios::binary) << text;
    }

    // One threaded project build to its end; its lines.
    std::vector<Tov_OutputLine> Build(RecordingObserver& owner, int32_t rebuild = 0) {
        EXPECT_EQ(Tov_BuildProjectThread(&owner, project_.c_str(), 0, rebuild), 1);
        EXPECT_TRUE(owner.WaitEnd(std::chrono::seconds(120)));
        EXPECT_TRUE(WaitWorkersEnded());
        Tov_ClearResourceQueue();
        return owner.Lines();
    }

    // The texts of the POU lines (the POUs compiled), in order.
    static std::vector<std::string> Compiled(const std::vector<Tov_OutputLine>& lines) {
        std::vector<std::string> names;
        for (const auto& line : lines)
            if (line.number == kLinePou && line.module == 3 && line.kind == TOV_KIND_MESSAGE) {
                // "...:<POU>" and the end of the line.
                std::string name = line.text.substr(line.text.find_last_of(':') + 1);
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                    name.pop_back();
                names.push_back(name);
            }
        return names;
    }
    static std::string Dump(const std::vector<Tov_OutputLine>& lines) {
        std::string text;
        for (const auto& line : lines)
            text += std::to_string(line.module) + ":" + std::to_string(line.number) + " " +
                    line.text + "\n";
        return text;
    }
    static size_t Find(const std::vector<Tov_OutputLine>& lines, const std::string& text,
                       size_t from = 0) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return i;
        return std::string::npos;
    }
    static size_t FindMessage(const std::vector<Tov_OutputLine>& lines, int32_t module,
                              int32_t number, size_t from = 0) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].module == module && lines[i].number == number) return i;
        return std::string::npos;
    }
    static size_t Count(const std::vector<Tov_OutputLine>& lines, int32_t number) {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.module == 3 && l.number == number;
        }));
    }

    static std::string Listing(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(folder))
            names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& n : names) text += n + " ";
        return text;
    }

    std::string configFolder, res1, res2;
    int32_t configurationRef = 0, resource2 = 0;
};

}  // namespace road_test
