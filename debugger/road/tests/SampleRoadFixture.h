#pragma once
// The installation's sample project (Config1: Res1 counting, compiled for
// stepping, with its charts and its diagram, and Res2 blinking) built by the build library, with the
// network configuration the build wrote for it; the data server program
// and the simulator target with both resources declared, without code. A
// view answers the download dialog as a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dataserver/server/Qip_NetworkConfig.h"
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/dialogs/Wib_RunningResourceDlg.h"
#include "debugger/download/Wib_CDownloadDlg.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "simulator/vm/Sim_PouCode.h"

namespace wib_road_test {

using namespace wib_debug_test;
using qip_server_process::WaitFor;
namespace fs = std::filesystem;

// The person at the download dialog: checks every line offered, leaves
// "Save on target after download" as told (checked at start), answers "Yes"
// and "Stop and download", and presses "Abort" in the progress when told to.
class UserView : public Wib_IDownloadView, public Wib_IResRunningView {
public:
    UserView() {
        Wib_SetDownloadView(this);
        Wib_SetResRunningView(this);
    }
    ~UserView() override {
        Wib_SetDownloadView(nullptr);
        Wib_SetResRunningView(nullptr);
    }
    bool Choose(Wib_CDownloadDlg& dialog) override {
        for (size_t i = 0; i < dialog.Lines().size(); ++i) offered.push_back(dialog.LineText(i));
        for (size_t i = 0; i < dialog.Lines().size(); ++i) dialog.SetCheck(i, true);
        dialog.m_iSaveOnTarget = saveOnTarget ? 1 : 0;
        return true;
    }
    bool AskYesNo(const std::string& text) override {
        asked.push_back(text);
        return true;
    }
    void ShowResRunning(Wib_CResRunningDlg& dialog) override {
        asked.push_back(dialog.GetText());
        dialog.OnButton(WIB_RESRUNNING_STOP_AND_DOWNLOAD);
    }
    void ShowProgress(const std::string& name, const std::string& text, int) override {
        progress.push_back(name + " " + text);
        if (onProgress) onProgress(name, text);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AbortAsked() override {
        if (abort) aborted = true;
        return abort;
    }

    bool saveOnTarget = true;
    bool abort = false, aborted = false;
    // Called with each progress shown (none: nothing).
    std::function<void(const std::string& name, const std::string& text)> onProgress;
    std::vector<std::string> offered, asked, progress, messages;
};

// A reader of the variables and the windows it tells.
struct CounterReader {
    read_var_road::RecordingWindow owner, messages;
    Wib_CReadVar reader;
};

class SampleRoadFixture : public DebugRoadFixture {
protected:
    SampleRoadFixture() { loadResource1 = false; }

    // The sample as installed, in the test's project folder.
    void PrepareProject() override {
        const fs::path prj = fs::path(ruk_test::InstalledTemplate("prjmonoresource"))
                                 .parent_path()
                                 .parent_path()
                                 .parent_path();
        fs::copy(prj / "Sample", project_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The operator table that the installation puts beside the
        // programs, for the sample's FBD program.
        fs::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat",
                      fs::path(install_.Folder(10)) / "PyxOperators.dat", fs::copy_options::overwrite_existing);
        // The project row is named after the project's folder; the
        // simulator's kernel lacks the new bindings.
        project.Run("UPDATE Project SET Name = 'P1', LegacyBindings = 1");
        project.Run("UPDATE Resources SET GenerateDebugInfo = 1 WHERE Name = 'Res1'");
        project.Run("UPDATE POUs SET GenerateDebugInfo = 1 WHERE Name = 'Counter'");
        ASSERT_NO_FATAL_FAILURE(ChangeSample());
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
    }
    // What a test changes in the sample before it is built (nothing here).
    virtual void ChangeSample() {}
    // Stepper, an IL program of Res1 compiled for stepping, at `order` among
    // the resource's programs, with its local DINT Steps (as Counter's
    // Increment, from 0): each cycle adds 1 to it.
    void AddStepper(int order) {
        project.Run(
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage,"
            " RefLocalization, \"Order\", GenerateDebugInfo)"
            " VALUES (103, 'Stepper', 1, 1, 'Counts its cycles', 3, 4, " + std::to_string(order) + ", 1);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 0, 0);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute,"
            " RefDirection, InitialValue, \"Order\", CRCInitValueType, CRCInitValueDim)"
            " SELECT 'Steps', RefVarInstance, 103, RefScope, RefDefType, RefAttribute, RefDirection, '0', 1,"
            " CRCInitValueType, CRCInitValueDim FROM Symbols WHERE Name = 'Increment'");
        std::ofstream(project_ + "/Config1/Res1/Stepper.stf", std::ios::binary)
            << "PROGRAM Stepper\r\n#info= IL\r\nLD Steps\r\nADD 1\r\nST Steps\r\n#end_info\r\nEND_PROGRAM";
    }
    // The build's connection table with its names as written; each
    // resource is reached through the simulator's queues of this process.
    void WriteNetworkConfiguration() override {
        ASSERT_NO_FATAL_FAILURE(ReadBuiltConnections());
        std::vector<Qip_SConnection> entries = built;
        for (Qip_SConnection& entry : entries) {
            entry.network = "HSD";
            entry.address = {'l', 'o', 'c', 'a', 'l', 0};
        }
        const auto module = qip_test_modules::Module(entries, true);
        std::ofstream(project_ + "/NetworkConf.xws", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()),
                   static_cast<std::streamsize>(module.size()));
        // Each configuration has the network connection that leads there,
        // as a real target needs.
        project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) SELECT 0, RefConfiguration"
                    " FROM Configurations");
    }
    void ReadBuiltConnections() {
        const std::vector<char> bytes = ReadAll(project_ + "/NetworkConf.xws");
        const auto table =
            Qip_ReadConnectionTable(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(table) << "the build wrote no readable NetworkConf.xws";
        built = *table;
    }

    // The reader watches Res1's counter.
    void WatchCounter(CounterReader& watch) {
        ASSERT_EQ(watch.reader.InitRead(&watch.owner, project_, &watch.messages), 1);
        ASSERT_EQ(watch.reader.AddVarInList("COUNT", "Res1", "Config1", "", 0, 0), 1)
            << testing::PrintToString(watch.messages.Texts(WIB_MSG_READVAR_ERROR));
    }
    // The Counter program's POU number and stepping points, from the module
    // the build wrote for Res1.
    std::vector<uint32_t> CounterPoints(uint16_t& pou) { return ProgramPoints("COUNTER", pou); }
    // The same of the program `name` (upper case, as the module's name has it).
    std::vector<uint32_t> ProgramPoints(const std::string& name, uint16_t& pou) {
        const std::string folder = project_ + "/Config1/Res1";
        std::vector<uint32_t> points;
        for (const std::string& file : DownloadOrder(folder, "Res1")) {
            if (file.find("_Pou_" + name + ".") == std::string::npos) continue;
            const std::vector<char> bytes = ReadAll(folder + "/" + file);
            Sim_CodeFormat format;
            format.bigEndian = true;
            Sim_CPouCode code;
            EXPECT_EQ(
                code.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format),
                Sim_CodeStatus::Ok);
            pou = static_cast<uint16_t>(code.GetPouNumber());
            points = code.SteppingPositions();
        }
        return points;
    }
    bool Has(const std::string& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string Lines() { return testing::PrintToString(output.Lines()); }

    UserView user;
    std::vector<Qip_SConnection> built;  // as the build wrote them
};

}  // namespace wib_road_test
