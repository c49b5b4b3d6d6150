#pragma once
// The road of a program drawn in the editor: the end of a threaded build,
// the debugger's write dialog answered by the test, and a fixture with the
// simulator target that runs Res1 as the build wrote it and serves it to
// the data server.
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "dataserver/server/Qip_NetworkConfig.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "dataserver/server/tests/QipTestModules.h"
#include "debugger/reader/Wib_IReadVarWindow.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Resource.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
#include "simulator/server/Sim_QueueServer.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"

namespace vekroad {

using namespace std::chrono_literals;

// The end of a threaded build and its lines.
class BuildEnd : public Tov_IBuildObserver {
public:
    void OnOutputLine(const Tov_OutputLine& line) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_lines += line.text;
        if (m_lines.empty() || m_lines.back() != '\n') m_lines += '\n';
    }
    void OnBuildEnd(uint32_t, uint32_t counts) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_counts = counts;
        m_ended = true;
        m_changed.notify_all();
    }
    // The build's last call: its end state, which comes after OnBuildEnd.
    // The observer must live until then.
    void OnStateChange(const CCompilationInformation& info) override {
        if (info.state != TOV_STATE_FINISHED && info.state != TOV_STATE_STOPPED) return;
        std::lock_guard<std::mutex> hold(m_mutex);
        m_lastCall = true;
        m_changed.notify_all();
    }
    bool Wait(std::chrono::seconds timeout) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, timeout, [this] { return m_ended && m_lastCall; });
    }
    uint32_t Counts() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_counts;
    }
    std::string Lines() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    bool m_lastCall = false;
    uint32_t m_counts = 0;
    std::string m_lines;
};

// The write dialog, answered as the test says; what it was shown.
class WriteDialogs : public Wib_IReadVarDialogs {
public:
    WriteDialogs() { Wib_SetReadVarDialogs(this); }
    ~WriteDialogs() override { Wib_SetReadVarDialogs(nullptr); }
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) override {
        shown.push_back(dialog);
        return answer;
    }
    Wib_SWriteAnswer answer;
    std::vector<Wib_SWriteDialog> shown;
};

class SimulatorRoad : public vektest::EditorTest {
protected:
    void SetUp() override {
        vektest::EditorTest::SetUp();
        programs = std::make_unique<qip_server_process::ServerPrograms>(install_->Env());
        ASSERT_NO_FATAL_FAILURE(programs->Prepare());
    }
    void TearDown() override {
        if (Tov_IsThreadRunning()) Tov_VerifyThreadComplete(0);
        Tov_ClearResourceQueue();
        if (programs) programs->KillAll();
        if (queues) queues->Stop();
        if (target) target->Shutdown();
        vektest::EditorTest::TearDown();
    }

    // ---- the simulator target with Res1 as the build wrote it ----
    void LoadRes1() {
        const std::string project = install_->SampleProject();
        const std::string folder = Sample("Config1/Res1");
        namespace fs = std::filesystem;
        fs::copy_file(folder + "/Res1_Conf.xws", project + "/QUN00103", fs::copy_options::overwrite_existing);
        {
            std::ofstream code(project + "/QUN00101", std::ios::binary | std::ios::trunc);
            for (const std::string& file : sim_files::DownloadOrder(folder, "Res1")) {
                const std::vector<char> bytes = sim_files::ReadAll(folder + "/" + file);
                code.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
        const std::vector<char> bytes = sim_files::ReadAll(Sim_FindTargetSymbols(project, "Res1"));
        symbols = Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        target = std::make_unique<Sim_CTarget>(Sim_MakeImageCodeBuilder(project), project + "/Simulator");
        target->AddResource(1);
        ASSERT_EQ(target->LoadFiles(project, 1), SIM_STATUS_OK);
    }
    Sim_VarRef Ref(const std::string& name) {
        for (const auto& [va, v] : symbols.variables)
            if (v.name == name) return {va, symbols.types[v.typeName].code, 1};
        ADD_FAILURE() << name << " is not among the target's symbols";
        return {};
    }
    bool Bool(const std::string& name) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target->ReadVariables(1, {Ref(name)}, values), SIM_STATUS_OK);
        return values.size() == 1 && !values[0].empty() && values[0][0] != 0;
    }
    void Write(const Sim_VarRef& ref, std::vector<uint8_t> bytes) {
        ASSERT_EQ(target->WriteVariables(1, {{ref, std::move(bytes)}}), SIM_STATUS_OK);
    }
    // Waits for `cycles` whole cycles after now.
    bool Cycles(uint32_t cycles) { return target->Resource(1)->WaitCycles(cycles + 1, 5s); }

    // The data server reaches Res1 through the simulator's queues of this
    // process: the build's connection table, led to them.
    void ServeRes1() {
        std::string error;
        queues = std::make_unique<Sim_CQueueServer>(*target);
        ASSERT_TRUE(queues->Start({1}, &error)) << error;
        const std::string file = install_->SampleProject() + "/NetworkConf.xws";
        const std::vector<char> bytes = sim_files::ReadAll(file);
        auto table = Qip_ReadConnectionTable(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(table) << "the build wrote no readable NetworkConf.xws";
        for (Qip_SConnection& entry : *table) {
            entry.network = "HSD";
            entry.address = {'l', 'o', 'c', 'a', 'l', 0};
        }
        const auto module = qip_test_modules::Module(*table, true);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
        programs->StartReady();
    }
    // Events until `done`, for at most thirty seconds (a loaded machine's
    // data server may take seconds to answer).
    static bool Until(const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); }
    // How soon an open window shows the values of a run its data server
    // has begun to serve: a second or two, about 4 s in a sanitized build on
    // two loaded cores. A window that does not link again shows nothing
    // until it is reopened.
    static constexpr int kShownSoonMs = 8000;

    // Waits for the end of the build `build` follows: no error.
    void ExpectBuiltWithoutError(BuildEnd& build) {
        ASSERT_TRUE(build.Wait(std::chrono::seconds(120)));
        EXPECT_TRUE(QTest::qWaitFor([] { return !Tov_IsThreadRunning(); }, 10000));
        ASSERT_EQ(Tov_PackedErrors(build.Counts()), 0)
            << build.Lines() << zamtest::ReadText(install_->SampleProject() + "/Sample.err");
    }
    // Res1 on the simulator, running with a 10 ms cycle.
    void RunRes1() {
        ASSERT_NO_FATAL_FAILURE(LoadRes1());
        std::vector<uint8_t> ten(4);
        const int32_t ms = 10;
        std::memcpy(ten.data(), &ms, 4);
        ASSERT_NO_FATAL_FAILURE(Write({sim_sysva::TCYCYCTIME, 3, 1}, ten));
        ASSERT_EQ(target->Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
    }

    std::unique_ptr<qip_server_process::ServerPrograms> programs;  // outlives the simulator
    std::unique_ptr<Sim_CQueueServer> queues;
    std::unique_ptr<Sim_CTarget> target;
    Sim_TargetSymbols symbols;
};

}  // namespace vekroad
