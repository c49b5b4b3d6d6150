// The download form on the whole road to a generation-3 target: Config1 is
// a generation-3 configuration whose last resource, Resource2, is reached
// over TCP at the target stand-in; the data server runs for real targets.
// The person checks Resource2, says yes to the code that may exist on the
// target, and the application files the make tool left go to the target
// through the data server, frame by frame. The form is kept as
// artifacts/gen3-download-form.png of the build folder.
#include <QListWidget>
#include <QMessageBox>

#include <filesystem>
#include <fstream>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "exchange/tests/Vmo3Target.h"

namespace gen3_download_form_test {

using namespace wib_debug_test;
using namespace wib_forms_test;

enum : int { kList = 5269, kDownload = 5310, kAbort = 5260 };

class Gen3DownloadFormTest : public DebugRoadFixture {
protected:
    void SetUp() override {
        // The target stand-in needs no time to stop before each file: the
        // server's pause before a transfer is cut from 3 s to 10 ms.
        ASSERT_NO_FATAL_FAILURE(programs.Prepare("TgxCalls=ON\n[VMO3]\nStopCmdDelay=10\n"));
        InstallMessageFile();
        ASSERT_NO_FATAL_FAILURE(PrepareProject());
        ASSERT_NO_FATAL_FAILURE(WriteNetworkConfiguration());
        // A data server for real targets: the network configuration leads
        // the generation-3 resource to its target.
        console = &programs.Start({});
        ASSERT_TRUE(qip_server_process::WaitFor([] { return Qip_CPresence::IsReady(); })) << console->Console();
        server = ConnectedServer();
    }
    // No build: the generation-3 make tool is outside, its output is put
    // in the application folder by each test.
    void PrepareProject() override {
        project.Run("UPDATE Project SET Name = 'P1'");
        project.Run("UPDATE Configurations SET IsVelmora3 = 1");
    }
    void WriteNetworkConfiguration() override {
        const std::string text = "IP:127.0.0.1:" + std::to_string(target3.Port());
        std::vector<uint8_t> address(text.begin(), text.end());
        address.push_back(0);
        const auto module = qip_test_modules::Module(
            {{kResource1, "VMO3_I", address, Configuration(), "RESOURCE1"},
             {kResource2, "VMO3_I", address, Configuration(), "RESOURCE2"}},
            true);
        // The targets' table (the simulator's is "NetworkConf.xws").
        std::ofstream(project_ + "/NetworkConf.xtc", std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    }
    // A file of `size` bytes in the resource's application folder.
    void Application(const std::string& name, size_t size) {
        const std::string folder = project_ + "/VMO3/Apl/Resource2";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name, std::ios::binary) << std::string(size, 'a');
    }
    // The frames of the download as the target saw them: begin (E) with
    // its kind, packets (F) with "+" when more follow and "." for the last,
    // end (C with '?') with its kind, and the application's start.
    std::string Transfer() {
        std::string seen;
        for (const auto& f : target3.Frames()) {
            if (f.size() < 6) continue;
            if (f[1] == 'E') seen += std::string("E") + static_cast<char>(f[5]) + " ";
            if (f[1] == 'F') seen += f[3] == 0xFE ? "F+ " : f[3] == 0x00 ? "F. " : "F? ";
            if (f[1] == 'C' && f[5] == '?' && f.size() > 7) seen += std::string("C") + static_cast<char>(f[7]) + " ";
            if (f[1] == 'A' && f.size() > 7 && f[5] == 10 && f[7] == 2) seen += "start ";
        }
        return seen;
    }
    // The packets' payload sizes, in order.
    std::vector<size_t> PacketSizes() {
        std::vector<size_t> sizes;
        for (const auto& f : target3.Frames())
            if (f.size() > 4 && f[1] == 'F') sizes.push_back(f[4]);
        return sizes;
    }
    // The person at the download form: checks Resource2 only, answers Yes
    // to the question on the code that may be there, and presses Abort in
    // the progress when told to.
    void Download(bool abort = false) {
        OnModal(Titled("Download"), [this, abort](QWidget& form) {
            QListWidget* list = wib_forms_test::Find<QListWidget>(form, kList);
            if (!list) return;
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(list->item(i)->text().contains("Resource2") ? Qt::Checked
                                                                                       : Qt::Unchecked);
            const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
            std::filesystem::create_directories(artifacts);
            form.grab().save(QString::fromStdString((artifacts / "gen3-download-form.png").string()), "PNG");
            OnModal(AMessageBox(), [this, abort](QWidget& box) {
                asked = static_cast<QMessageBox&>(box).text().toStdString();
                if (abort)
                    OnModal(Titled("Downloading"), [](QWidget& progress) { Press(progress, kAbort); });
                static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
            });
            Press(form, kDownload);
        });
    }
    bool Has(const std::string& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The output lines, and the data server's trace.
    std::string Lines() { return testing::PrintToString(output.Lines()) + "\n" + console->Console(); }

    // Station 2: the resource number of Resource2.
    Vmo3Target target3{Vmo3Target::Kind::Tcp, kResource2};
    InstalledForms forms;
    std::string asked;
    qip_server_process::Server* console = nullptr;
};

TEST_F(Gen3DownloadFormTest, OnlyTheSixthFormIsSentAsTheApplicationInOnePacket) {
    Application("appli.x6m", 78);
    Wib_CDebug& d = StartDebugger();
    d.PutRealOrSimulate(0);
    Download();
    EXPECT_EQ(d.Download(), 1) << Lines();
    EXPECT_EQ(asked, Wib_LoadString(WIB_STR_CODE_MAY_EXIST));
    EXPECT_EQ(Transfer(), "E1 F. C1 start ") << Lines();
    EXPECT_EQ(PacketSizes(), std::vector<size_t>{78});
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
}

TEST_F(Gen3DownloadFormTest, TheTestFileGoesFirstAndALongerFileInTwoPackets) {
    project.Run("UPDATE \"Resource properties\" SET EmbedTable = 1, TypeEmbedTable = 1");
    Application("appli.x8m", 79);
    Application("appli.x6m", 10);
    Application("appli.tst", 78);
    Wib_CDebug& d = StartDebugger();
    d.PutRealOrSimulate(0);
    Download();
    EXPECT_EQ(d.Download(), 1) << Lines();
    EXPECT_EQ(Transfer(), "E2 F. C2 E1 F+ F. C1 start ") << Lines();
    EXPECT_EQ(PacketSizes(), (std::vector<size_t>{78, 78, 1}));
    EXPECT_TRUE(Has("Download completed successfully")) << Lines();
}

TEST_F(Gen3DownloadFormTest, AnAbortEndsTheTransferBeforeItsEnd) {
    Application("appli.x8m", 200000);
    Wib_CDebug& d = StartDebugger();
    d.PutRealOrSimulate(0);
    Download(true);
    EXPECT_EQ(d.Download(), 0);
    const std::string transfer = Transfer();
    EXPECT_EQ(transfer.rfind("E1 F+ ", 0), 0u) << transfer;
    EXPECT_EQ(transfer.find("C1"), std::string::npos) << transfer;
    EXPECT_LT(PacketSizes().size(), 200000u / 78) << "the transfer ran to its end";
    EXPECT_FALSE(Has("Download completed successfully")) << Lines();
    const auto lines = output.Lines();
    ASSERT_FALSE(lines.empty());
    // The line says in words why the resource failed, not the empty
    // system error of the abort.
    EXPECT_EQ(lines.back(), "RESOURCE2:Error occurred during download of resource: The download was aborted.")
        << Lines();
    // The server ended the transfer on the person's abort word.
    EXPECT_NE(console->Console().find("DownloadVelmora3: ERROR DownloadSyncClient returned"), std::string::npos)
        << Lines();
}

}  // namespace gen3_download_form_test
