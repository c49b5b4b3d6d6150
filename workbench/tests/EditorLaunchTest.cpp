// The graphic editor from the workbench: a double click on a program of the
// sample in the hardware view starts Vek through the services module, and
// a double click on a program of the other resource goes to the same Vek.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/modules/Module.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CTreeCtrl.h"
#include "projectmodel/Zam_CProgram.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The services library as the workbench loads it.
struct Qesh {
    std::unique_ptr<plat::modules::Module> module = plat::modules::Module::Load("Qesh");
    template <class F>
    F Entry(const char* name) {
        return module ? module->Entry<F>(name) : nullptr;
    }
};

// The processes of the program `name` (its file in the build's binaries)
// that run on the installation whose documents folder is `documents`.
std::vector<pid_t> ProcessIdsOf(const std::string& name, const std::string& documents) {
    namespace fs = std::filesystem;
    const std::string program = std::string(VELMORA_OUT_DIR) + "/bin/" + name;
    std::vector<pid_t> ids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code ec;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (ec || fs::weakly_canonical(exe, ec) != fs::weakly_canonical(program, ec)) continue;
        const std::string environment = zamtest::ReadText((entry.path() / "environ").string());
        if (environment.find("VELMORA_COMMON_DOCUMENTS=" + documents + '\0') != std::string::npos)
            ids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return ids;
}

int ProcessesOf(const std::string& name, const std::string& documents) {
    return static_cast<int>(ProcessIdsOf(name, documents).size());
}

// Ends, when the test ends, the editors it started that are still running.
struct EndEditors {
    std::string documents;
    ~EndEditors() {
        for (pid_t id : ProcessIdsOf("Vek", documents)) ::kill(id, SIGTERM);
    }
};

using zamtest::WaitFor;

TEST(EditorLaunchTest, DoubleClicksOnTwoProgramsOpenBothInOneGraphicEditor) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    install.Env().Set("VELMORA_QESH_EDITOR_DIR", std::string(VELMORA_OUT_DIR) + "/bin");
    const std::string documents = install.Env().Path("Documents");
    EndEditors endEditors{documents};
    // The sample's programs carry order 0, which the model reads as nested
    // programs and drops; give them their places at the top.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(install.SampleDatabase().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "UPDATE POUs SET \"Order\" = 1 WHERE RefPOUs IN (101, 102)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Qesh qesh;
    auto isFileOpen = qesh.Entry<int32_t (*)(const char*, const char*)>("QeshIsFileOpen");
    auto closeEditors = qesh.Entry<int32_t (*)(int32_t)>("QeshCloseAllEditors");
    auto disconnect = qesh.Entry<void (*)()>("QeshDisconnect");
    ASSERT_TRUE(isFileOpen && closeEditors && disconnect);

    Zam_CProjectStructure structure;
    ASSERT_EQ(structure.Open(install.SampleDatabase(), 0, 0), 1);
    {
        // The workbench's user is the one the editor runs as.
        Zam_CDocArchitecture document(&structure, "testhost.tester");
        ASSERT_EQ(document.OnNewDocument(), 1);
        // A view of the program's resource box and its tree, double
        // clicked on the program's label.
        std::unique_ptr<Zam_CViewArchitecture> shown;
        auto doubleClick = [&](const char* program) {
            auto* element = dynamic_cast<Zam_CProgram*>(document.GetProject()->FindElement(program, ZAM_TYPE_PROGRAM));
            ASSERT_NE(element, nullptr) << program;
            shown = std::make_unique<Zam_CViewArchitecture>(document, ZAM_VIEW_LINK);
            shown->resize(600, 400);
            auto* box = new Zam_CDlgResource(element->GetResource(), shown.get());
            shown->AddItem(box);
            shown->show();
            Zam_CTreeCtrl::Item* item = box->GetTree().FindItem(element);
            ASSERT_NE(item, nullptr) << program;
            for (auto* parent = item->parent; parent; parent = parent->parent) parent->expanded = true;
            shown->viewport()->update();
            QApplication::processEvents();
            const QPoint at = shown->ViewToClient(box->TreeRect().topLeft() + box->GetTree().ItemRect(item).topLeft() +
                                                  QPoint(20, 8));
            QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, at);
            ASSERT_EQ(box->GetTree().GetSelectedData(), element);
            QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, at);
        };
        const std::string counter = install.SampleProject() + "/Config1/Res1/Counter.stf";
        const std::string blinker = install.SampleProject() + "/Config1/Res2/Blinker.stf";

        doubleClick("Counter");
        EXPECT_TRUE(WaitFor([&] { return isFileOpen(counter.c_str(), "ST") == 1; }));
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        shown->grab().save(QString::fromStdString((folder / "workbench-opens-counter-in-vek.png").string()));
        EXPECT_EQ(ProcessesOf("Vek", documents), 1);

        doubleClick("Blinker");
        EXPECT_TRUE(WaitFor([&] { return isFileOpen(blinker.c_str(), "ST") == 1; }));
        EXPECT_EQ(isFileOpen(counter.c_str(), "ST"), 1);
        EXPECT_EQ(ProcessesOf("Vek", documents), 1);

        closeEditors(0);
        EXPECT_TRUE(WaitFor([&] { return ProcessesOf("Vek", documents) == 0; }));
        shown.reset();
        document.OnCloseDocument();
    }
    structure.Close();
    disconnect();
}

}  // namespace
