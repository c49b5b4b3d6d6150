// The conversion of a generation-3 project with a stub converter: the
// frame's requests in their order, the converter's exit codes, Escape
// during the conversion, and a converter that is not there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/dialogs/Zam_CThreadImportVmo3.h"
#include "workbench/tests/ZamTestSupport.h"

namespace import_vmo3_test {

// The frame's side: what was asked, in order, with the answers of a
// conversion that goes well unless told otherwise.
struct RecordingFrame : Zam_IImportFrame {
    std::vector<int> requests;
    std::vector<std::string> messages, templates;
    std::function<void()> onCreate;
    bool targetFound = true;
    void CreateProject(const NewProject& project) override {
        requests.push_back(ZAM_IMPORT_CREATE_PROJECT);
        templates.push_back(project.templateName);
        if (onCreate) onCreate();
    }
    int ImportResourceFile(const std::string&) override {
        requests.push_back(ZAM_IMPORT_RESOURCE_FILE);
        return 0;
    }
    void AddDependency(const std::string&) override { requests.push_back(ZAM_IMPORT_ADD_DEPENDENCY); }
    bool SetTarget(const std::string&) override {
        requests.push_back(ZAM_IMPORT_SET_TARGET);
        return targetFound;
    }
    void StartBuild() override {
        requests.push_back(ZAM_IMPORT_BUILD);
        zam_build::SignalEvent(Zam_EBuildEvent::BuildDone);
    }
    int BuildErrors() override { return 0; }
    bool HasArchitectureDocument() override { return true; }
    int ImportTargetDefinitions(const std::string&, bool) override { return 1; }
    void DeleteTemplateResource() override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override { return true; }
};

class ImportVmo3Test : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    // A converter that ends with `lib` for the library and `prj` for the
    // project.
    std::string Converter(int lib, int prj) {
        const std::string path = env.WriteFile(
            "bin/KOB.exe", "#!/bin/sh\ncase \"$1\" in LIB) exit " + std::to_string(lib) +
                               ";; PRJ) exit " + std::to_string(prj) + ";; esac\nexit 9\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    Zam_CThreadImportVmo3::Settings Settings(const std::string& converter) {
        std::filesystem::create_directories(env.Path("old/LIB"));
        std::filesystem::create_directories(env.Path("templates"));
        return {converter,        env.Path("old"), env.Path("export"), "Plant", "PlantLib",
                "T3",             env.Path("lib"), env.Path("templates"), "", "", ""};
    }
    void RunToEnd(Zam_CThreadImportVmo3& thread) {
        thread.Start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!thread.IsFinished() && std::chrono::steady_clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(thread.IsFinished());
        thread.Join();
    }
    plat::testsupport::TestEnv env;
    RecordingFrame frame;
};

TEST_F(ImportVmo3Test, AConversionThatGoesWellAsksTheFrameInItsOrder) {
    Zam_CThreadImportVmo3 thread(Settings(Converter(1, 1)), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    const std::vector<int> expected = {
        ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_RESOURCE_FILE, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_BUILD,          ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_ADD_DEPENDENCY, ZAM_IMPORT_RESOURCE_FILE};
    EXPECT_EQ(frame.requests, expected);
    EXPECT_EQ(frame.templates,
              (std::vector<std::string>{"EmptyLibmonoresource", "EmptyPrjmonoresource"}));
    EXPECT_TRUE(frame.messages.empty()) << testing::PrintToString(frame.messages);
}

TEST_F(ImportVmo3Test, TheConvertersExitCodesStopTheConversionWithTheirMessage) {
    struct Case {
        int lib, prj;
        const char* message;
    };
    const Case cases[] = {
        {1, 2, "Error: At least one file is encrypted"},
        {2, 1, "Error: At least one file is encrypted"},
        {3, 1, "Exportation of librarie from KOB.exe failed."},
        {1, 0, "Exportation of project from KOB.exe failed."},
    };
    for (const Case& c : cases) {
        RecordingFrame failing;
        Zam_CThreadImportVmo3 thread(Settings(Converter(c.lib, c.prj)), failing);
        ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
        EXPECT_TRUE(failing.requests.empty()) << c.lib << c.prj;
        // The converter's own message and nothing after it.
        ASSERT_EQ(failing.messages.size(), 1u) << c.lib << c.prj;
        EXPECT_EQ(failing.messages[0].rfind(c.message, 0), 0u) << failing.messages[0];
    }
}

TEST_F(ImportVmo3Test, EscapeStopsTheConversionBeforeItsNextStep) {
    QWidget window;
    window.show();
    frame.onCreate = [&] { QTest::keyClick(&window, Qt::Key_Escape); };
    Zam_CThreadImportVmo3 thread(Settings(Converter(1, 1)), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    EXPECT_EQ(frame.requests, std::vector<int>{ZAM_IMPORT_CREATE_PROJECT});
    EXPECT_EQ(frame.messages,
              std::vector<std::string>{"Conversion of Velmora 3 project stopped by user."});
    // A new conversion starts without the old stop request.
    RecordingFrame again;
    Zam_CThreadImportVmo3 second(Settings(Converter(1, 1)), again);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(second));
    EXPECT_EQ(again.requests.size(), 8u);
}

TEST_F(ImportVmo3Test, ALibraryTargetThatNeverTurnsUpFailsTheConversion) {
    frame.targetFound = false;
    Zam_CThreadImportVmo3 thread(Settings(Converter(1, 1)), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    EXPECT_EQ(frame.requests, (std::vector<int>{ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_RESOURCE_FILE,
                                                ZAM_IMPORT_SET_TARGET}));
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Setting VELMORA3 target has failed."});
}

TEST_F(ImportVmo3Test, AMissingConverterIsNotAvailableAndCannotRun) {
    env.Set("VELMORA_GEN3_CONVERTER", std::nullopt);
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), "");
    const std::string stub = Converter(1, 1);
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), stub);
    env.Set("VELMORA_GEN3_CONVERTER", env.Path("nowhere/convert"));
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), "");

    // Started all the same, it fails with the system's text and asks the
    // frame nothing.
    Zam_CThreadImportVmo3 thread(Settings(env.Path("nowhere/convert")), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    EXPECT_TRUE(frame.requests.empty());
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_FALSE(frame.messages[0].empty());
}

}  // namespace import_vmo3_test
