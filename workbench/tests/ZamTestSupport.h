#pragma once
// Shared support of the workbench's tests.
//
// - zamtest::EnsureApplication(): the process's QApplication, created once on
//   Qt's offscreen platform (unless QT_QPA_PLATFORM is already set) and
//   destroyed after the last test.
// - zamtest::Installation: a private copy of the installation the build
//   generates (VELMORA_INSTALL_ROOT) in a TestEnv folder, with every folder
//   variable, the paths inside its ini and registry files and the services
//   session pointed at the copy. Tests may change anything in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "database/recordsets/base/Ruk_CInitFile.h"
#include "platform/testsupport/TestEnv.h"

#ifndef VELMORA_INSTALL_ROOT
#error "VELMORA_INSTALL_ROOT must name the generated installation"
#endif

namespace zamtest {

class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { application_.reset(); }
    QApplication& Get() {
        if (!application_) {
            if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "Zam_tests";
            static char* argv[] = {name, nullptr};
            application_ = std::make_unique<QApplication>(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        }
        return *application_;
    }

private:
    std::unique_ptr<QApplication> application_;
};

inline QtEnvironment* g_qtEnvironment =
    static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

inline QApplication& EnsureApplication() { return g_qtEnvironment->Get(); }

// Runs the event loop until `done` answers true (true) or `ms` have passed (false).
template <class F>
bool WaitFor(F done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class Installation {
public:
    Installation() {
        namespace fs = std::filesystem;
        // The installation's settings are read once per process: forget
        // those of an earlier installation.
        Ruk_CInitFile::ResetProcessState();
        const std::string source = VELMORA_INSTALL_ROOT;
        const std::pair<const char*, const char*> parts[] = {
            {"Program Files", "ProgramFiles"}, {"Documents", "Documents"}, {"AppData", "AppData"},
            {"Registry", "Registry"}};
        for (const auto& [from, to] : parts) {
            std::error_code ec;
            // Links (the programs laid into the installation) stay links.
            fs::copy(source + "/" + from, env_.Path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                     ec);
        }
        // Paths written into the installation's text files follow the copy.
        for (const auto& entry : fs::recursive_directory_iterator(env_.Root())) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".ini" && ext != ".reg" && ext != ".INI") continue;
            std::string text = ReadText(entry.path().string());
            bool changed = false;
            for (const auto& [from, to] : parts) {
                const std::string oldPrefix = source + "/" + from;
                const std::string newPrefix = env_.Path(to);
                for (size_t at = text.find(oldPrefix); at != std::string::npos;
                     at = text.find(oldPrefix, at + newPrefix.size())) {
                    text.replace(at, oldPrefix.size(), newPrefix);
                    changed = true;
                }
            }
            if (changed) WriteText(entry.path().string(), text);
        }
        env_.Set("VELMORA_TAMBERL_INI", TamberlIni());
    }

    ~Installation() { Ruk_CInitFile::ResetProcessState(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    plat::testsupport::TestEnv& Env() { return env_; }
    std::string Root() const { return env_.Root(); }
    std::string ProductFolder() const { return env_.Path("ProgramFiles/Brimstead Velmora/Velmora 5.2"); }
    std::string BinFolder() const { return ProductFolder() + "/Bin"; }
    std::string TamberlIni() const {
        return env_.Path("AppData/Brimstead Velmora/Velmora 5.2/Bin/Tamberl.ini");
    }
    std::string ProjectsFolder() const { return env_.Path("Documents/Brimstead Velmora/Velmora 5.2/Prj"); }
    std::string SampleProject() const { return ProjectsFolder() + "/Sample"; }
    std::string SampleDatabase() const { return SampleProject() + "/PrjLibrary.mdb"; }

private:
    plat::testsupport::TestEnv env_;
};

}  // namespace zamtest
