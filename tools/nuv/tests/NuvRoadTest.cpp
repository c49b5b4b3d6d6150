// The viewer on the whole road: the sample with Resource1's wired lamps
// built by the build library (which writes the network configuration file
// and the symbols files), loaded into the simulator target served on the
// local queues and started; the viewer's model, built from the project
// folder, connects through the exchange layer, reads the devices' channels
// and writes a typed value that the simulator's variable then holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/VmoSys/VmoSys.h"
#include "platform/text/Text.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "tools/nuv/NUV_Document.h"
#include "tools/nuv/NUV_MainFrame.h"
#include "tools/nuv/NUV_NetworkConf.h"
#include "tools/nuv/NUV_Settings.h"
#include "tools/nuv/NUV_TgxPort.h"
#include "tools/nuv/NUV_View.h"
#include "tools/nuv/tests/NuvSimulatedResource.h"

namespace nuv_road_test {

using namespace sim_built;

constexpr uint8_t kBoolCode = 1;

class NuvRoadTest : public nuv_road::SimulatedResourceTest {
protected:
    void SetUp() override {
        AddWiredLamps(4);
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        ASSERT_NO_FATAL_FAILURE(StartResource1());
    }
    bool ReadBool(uint32_t va) {
        std::vector<std::vector<uint8_t>> values;
        EXPECT_EQ(target->ReadVariables(1, {{va, kBoolCode, 1}}, values), SIM_STATUS_OK);
        return values.size() == 1 && values[0].size() == 1 && values[0][0] != 0;
    }
    // The identity of the device whose item text begins with `number`.
    NUV_Identity Device(int number) {
        const auto tree = model.MakeTree("P1");
        for (const auto& conf : tree->children)
            for (const auto& res : conf->children)
                for (const auto& dev : res->children)
                    if (dev->text.rfind(std::to_string(number) + ":", 0) == 0)
                        return {"P1", conf->text, res->text, "", dev->text};
        return {};
    }
};

TEST_F(NuvRoadTest, TheBuildsNetworkConfigurationListsTheResources) {
    NUV_CNetworkConf conf;
    ASSERT_EQ(conf.Load(project_, "xws"), 1);
    ASSERT_EQ(conf.GetGroups().size(), 1u);
    const auto& group = conf.GetGroups().front();
    EXPECT_TRUE(plat::text::EqualsNoCase(group.name, "Config1")) << group.name;
    ASSERT_EQ(group.entries.size(), 2u);
    EXPECT_EQ(group.entries[0].number, 1);
    EXPECT_TRUE(plat::text::EqualsNoCase(group.entries[0].name, "Resource1"));
    EXPECT_EQ(group.entries[1].number, 2);
}

TEST_F(NuvRoadTest, TheDevicesOfResource1AreReadAndATypedValueIsWritten) {
    model.Build(project_, 1);
    ASSERT_EQ(model.Configurations().size(), 1u);
    const NUV_Identity input = Device(3), output = Device(4);
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(output.empty());
    NUV_CDocument in(model, options), out(model, options);
    ASSERT_TRUE(in.OpenFromIdentity(input));
    ASSERT_TRUE(out.OpenFromIdentity(output));
    EXPECT_EQ(in.m_nDeviceDirection, 0);
    EXPECT_EQ(out.m_nDeviceDirection, 1);
    ASSERT_FALSE(in.GetRows().empty());
    // The wired channel of each device: the physical value of the wired
    // variable, named by the variable and the direct address the symbols
    // file gives the channel (the first of its device, see AddWiredLamps).
    NUV_SChannelRow* start = nullptr;
    for (auto& row : in.GetRows())
        if (row->element->m_nVarNumber == static_cast<int>(Va("START") | NUV_PHYSICAL_VALUE))
            start = row.get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->name, "START (%IX3.0)");
    EXPECT_TRUE(TickUntil(in, [&] { return in.IsConnected(); }));
    EXPECT_TRUE(TickUntil(in, [&] { return start->text == "FALSE"; }));

    // An invalid text writes nothing; TRUE is written, shown while it
    // travels, and the simulator's input scan hands it to the variable,
    // which the program copies to the lamp.
    EXPECT_FALSE(in.WriteRowText(*start, "maybe"));
    EXPECT_FALSE(start->element->m_bWritePending);
    ASSERT_TRUE(in.WriteRowText(*start, "TRUE"));
    EXPECT_EQ(in.RefreshRow(*start), "TRUE");
    EXPECT_TRUE(TickUntil(in, [&] { return !start->element->m_bWritePending; }));
    EXPECT_TRUE(TickUntil(in, [&] { return ReadBool(Va("START")); }));
    NUV_SChannelRow* lamp = nullptr;
    for (auto& row : out.GetRows())
        if (row->element->m_nVarNumber == static_cast<int>(Va("LAMP") | NUV_PHYSICAL_VALUE))
            lamp = row.get();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name, "LAMP (%QX4.0)");
    EXPECT_TRUE(TickUntil(out, [&] { return lamp->text == "TRUE"; }));
    EXPECT_TRUE(ReadBool(Va("LAMP")));
    // The configuration's driver went to the settings file, the local one.
    const std::string ini = plat::testsupport::TestEnv::ReadFile(IniPath());
    EXPECT_NE(ini.find("[DRIVER]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("=HSD"), std::string::npos) << ini;
}

Sim_PasswordForm PasswordForm(const char* password) {
    Sim_PasswordForm form{};
    dsysEncryptPassword8(password, form.data());
    return form;
}

// The target's owner sets a password while the viewer is connected: the
// simulator refuses the viewer's write (the viewer gave no password). The
// write is given up and counted for the status bar, the row shows the value
// the target holds, and once the password is lifted and the connection is
// back the rows show the target's values; a value typed again is written.
TEST_F(NuvRoadTest, AWriteTheSimulatorRefusesIsGivenUpAndTheRowShowsTheTargetsValue) {
    model.Build(project_, 1);
    NUV_CDocument in(model, options);
    ASSERT_TRUE(in.OpenFromIdentity(Device(3)));
    NUV_SChannelRow* start = nullptr;
    for (auto& row : in.GetRows())
        if (row->element->m_nVarNumber == static_cast<int>(Va("START") | NUV_PHYSICAL_VALUE))
            start = row.get();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(TickUntil(in, [&] { return in.IsConnected() && start->text == "FALSE"; }));

    ASSERT_EQ(target->PasswordChange(1, PasswordForm(""), PasswordForm("secret")), SIM_STATUS_OK);
    ASSERT_TRUE(in.WriteRowText(*start, "TRUE"));
    // The write is sent and refused: its pass ends, the connection is no
    // longer working while the target asks for the password.
    EXPECT_TRUE(TickUntil(in, [&] { return !in.IsConnected(); }));
    int ticks = 0;
    TickUntil(in, [&] { return ++ticks == 50; });  // half a second of ticks
    EXPECT_FALSE(ReadBool(Va("START")));
    EXPECT_FALSE(start->element->m_bWritePending);
    EXPECT_GE(model.TakeWritesLost(), 1);
    EXPECT_EQ(in.RefreshRow(*start), "FALSE");

    ASSERT_EQ(target->PasswordChange(1, PasswordForm("secret"), PasswordForm("")), SIM_STATUS_OK);
    // The connection comes back within its retry period; nothing typed
    // before is sent behind the user's back.
    bool back = false;
    for (int i = 0; i < 4 && !back; ++i) back = TickUntil(in, [&] { return in.IsConnected(); });
    ASSERT_TRUE(back);
    EXPECT_TRUE(TickUntil(in, [&] { return start->text == "FALSE"; }));
    EXPECT_FALSE(ReadBool(Va("START")));
    ASSERT_TRUE(in.WriteRowText(*start, "TRUE"));
    EXPECT_TRUE(TickUntil(in, [&] { return ReadBool(Va("START")); }));
    EXPECT_TRUE(TickUntil(in, [&] { return start->text == "TRUE" && start->element->m_nHoldReads == 0; }));
    EXPECT_EQ(model.TakeWritesLost(), 0);
}

// The program's window over the same road: started with the project folder,
// "/res" and 1, it shows Resource1's devices; a double click opens the
// input device, whose channel shows its variable as declared and whose
// values come from the simulator; a screenshot goes to
// out/artifacts/ (on the display the test runs on: offscreen, or a virtual
// X display when run by hand with QT_QPA_PLATFORM=xcb).
TEST_F(NuvRoadTest, TheWindowShowsResource1sDevicesAndTheirValues) {
    static int argc = 1;
    static char name[] = "nuv-road";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    NUV_CCommandLineInfo info;
    info.Parse({project_, "/res", "1"});
    NUV_CMainFrame frame;
    frame.resize(900, 600);
    frame.Start(info);
    EXPECT_EQ(frame.windowTitle().toStdString(), "I/O Panel Simulation - P1 - 1");
    auto* items = static_cast<QStandardItemModel*>(frame.Tree()->model());
    const auto found = items->match(items->index(0, 0), Qt::DisplayRole, "3:", 1,
                                    Qt::MatchRecursive | Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    frame.Tree()->expandAll();
    const QPoint at = frame.Tree()->visualRect(found.front()).center();
    QTest::mouseClick(frame.Tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(frame.Tree()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(frame.Documents().size(), 1u);
    NUV_CChildFrame* doc = frame.Documents().front();
    bool connected = false;
    for (int i = 0; i < 300 && !connected; ++i) {
        QTest::qWait(10);
        connected = doc->Document().IsConnected();
    }
    EXPECT_TRUE(connected);
    // The wired channel is named by its variable as the project declares
    // it ("Start"), not as the symbols file knows it (START).
    std::vector<std::string> names;
    for (const auto& row : doc->Document().GetRows()) names.push_back(row->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Start (%IX3.0)"}));
    QTest::qWait(200);
    bool shown = false;
    for (int r = 0; r < doc->Rows().rowCount(); ++r)
        shown |= doc->Rows().data(doc->Rows().index(r, 1), Qt::DisplayRole).toString() == "FALSE";
    EXPECT_TRUE(shown);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame.grab().save(QString::fromStdString((folder / "nuv_road_simulator.png").string()), "PNG");
    frame.close();
}

// The program itself, started beside the running simulation with the
// project folder, "/res" and 1, connects to Resource1 and writes its
// settings file. Run by hand on a virtual X display (QT_QPA_PLATFORM=xcb),
// NUV_ROAD_TRIAL is a shell command run while the program is up (a trial
// with xdotool and a screenshot with import, for example).
TEST_F(NuvRoadTest, TheProgramConnectsBesideTheRunningSimulation) {
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "Nuv").string();
    ASSERT_TRUE(fs::exists(program)) << program;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(program.c_str(), "Nuv", project_.c_str(), "/res", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool connected = false;
    for (int i = 0; i < 1000 && !connected; ++i) {
        connected = queues->DialogCount() > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (const char* trial = std::getenv("NUV_ROAD_TRIAL")) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(std::system(trial), 0) << trial;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(connected);
    const std::string ini = plat::testsupport::TestEnv::ReadFile(project_ + "/Nuv.INI");
    EXPECT_NE(ini.find("[CMainFrame]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[DRIVER]"), std::string::npos) << ini;
}

// The command line: the usage on request, and a project folder that is not
// there said in one line with a failure code instead of an empty window.
TEST(NuvProgramTest, HelpAndAMissingProjectFolder) {
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "Nuv").string();
    const auto run = [&](const std::string& arguments, std::string& out) {
        out.clear();
        FILE* pipe = ::popen(("timeout 30 '" + program + "' " + arguments + " 2>&1").c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run("--help", out), 0);
    EXPECT_EQ(out.rfind("usage: Nuv", 0), 0u) << out;
    EXPECT_EQ(run("/no/such/project", out), 1);
    EXPECT_EQ(out, "Nuv: the project folder /no/such/project does not exist\n");
}

}  // namespace nuv_road_test
