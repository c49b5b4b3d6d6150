// The conversion of a generation-3 project with a stub converter: the
// frame's requests in their order, the converter's exit codes, Escape
// during the conversion, and a converter that is not there; the dialog in
// front of it, driven by keys and mouse: its defaults from the converter's
// settings, its checks, the settings it writes back and the conversion it
// starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/dialogs/Zam_CDlgImportVmo3.h"
#include "workbench/dialogs/Zam_CImportFrame.h"
#include "workbench/dialogs/Zam_CThreadImportVmo3.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "platform/profile/Profile.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/testsupport/WaitUntil.h"

namespace import_vmo3_test {

// The frame's side: what was asked, in order, with the answers of a
// conversion that goes well unless told otherwise.
struct RecordingFrame : Zam_IImportFrame {
    // One entry per recorded call, across five of the methods; BuildErrors,
    // HasArchitectureDocument, ImportTargetDefinitions and DeleteTemplateResource answer without
    // leaving an entry, so a comparison with this list says nothing about them.
    std::vector<int> requests;
    std::vector<std::string> messages, templates;
    // Runs inside CreateProject after the request is recorded, so a test can act while the
    // conversion is in the middle of that step. It may stay empty; CreateProject checks it before
    // the call.
    std::function<void()> onCreate;
    // Answer of SetTarget for library and project alike; false plays a workbench in which the
    // target does not turn up.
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
    // No real build runs here, so the end of the build is signalled from within the request
    // itself. Together with BuildErrors returning 0 this stands for a build that ended without
    // errors.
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

// Owns the temporary folder and the recording frame. A test builds a stub with Converter, hands
// its path to Settings and drives the thread with RunToEnd, then reads what the frame recorded.
class ImportVmo3Test : public ::testing::Test {
protected:
    // Widgets and key events need a QApplication, and it has to exist before the first of them is
    // created.
    void SetUp() override { zamtest::EnsureApplication(); }
    // A converter that ends with `lib` for the library and `prj` for the
    // project.
    std::string Converter(int lib, int prj) {
        // The stub looks only at its first argument: LIB and PRJ give the two chosen codes,
        // anything else ends with 9. Converter(1, 2) thus exits with 1 for the library and 2 for
        // the project. The file name is fixed, so a later call replaces the earlier stub.
        const std::string path = env.WriteFile(
            "bin/KOB.exe", "#!/bin/sh\ncase \"$1\" in LIB) exit " + std::to_string(lib) +
                               ";; PRJ) exit " + std::to_string(prj) + ";; esac\nexit 9\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // The list is filled by position, so its order must follow the declaration of the thread's
    // Settings. The old workbench's LIB folder and the template folder are created first; the
    // export folder is only named.
    Zam_CThreadImportVmo3::Settings Settings(const std::string& converter) {
        std::filesystem::create_directories(env.Path("old/LIB"));
        std::filesystem::create_directories(env.Path("templates"));
        return {converter,        env.Path("old"), env.Path("export"), "Plant", "PlantLib",
                "T3",             env.Path("lib"), env.Path("templates"), "", "", ""};
    }
    // An ASSERT leaves only this helper, not the test that called it. That is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE; without that they would go on to check a conversion that has not
    // ended.
    void RunToEnd(Zam_CThreadImportVmo3& thread) {
        thread.Start();
        // The wait is bounded, so a conversion that hangs fails the test. In that case the helper
        // returns here and Join is not reached.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return thread.IsFinished(); }, 20000));
        thread.Join();
    }
    plat::testsupport::TestEnv env;
    RecordingFrame frame;
};

// The library comes first: its project is created, filled, given a target and built. Only then is
// the application's project created, and it gets its target and the dependency before its resource
// file.
TEST_F(ImportVmo3Test, AConversionThatGoesWellAsksTheFrameInItsOrder) {
    Zam_CThreadImportVmo3 thread(Settings(Converter(1, 1)), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    const std::vector<int> expected = {
        ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_RESOURCE_FILE, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_BUILD,          ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_ADD_DEPENDENCY, ZAM_IMPORT_RESOURCE_FILE};
    EXPECT_EQ(frame.requests, expected);
    // CreateProject is asked twice, and the template name tells the two calls apart: the library's
    // first, the project's second.
    EXPECT_EQ(frame.templates,
              (std::vector<std::string>{"EmptyLibmonoresource", "EmptyPrjmonoresource"}));
    EXPECT_TRUE(frame.messages.empty()) << testing::PrintToString(frame.messages);
}

// Code 1 means success for either run, 2 means encrypted files, and the other codes tried here, 3
// and 0, give the failure text of the run they came from.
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
        // A frame of its own for each case, because the fixture's would keep the requests and
        // messages of the cases before.
        RecordingFrame failing;
        Zam_CThreadImportVmo3 thread(Settings(Converter(c.lib, c.prj)), failing);
        ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
        // This holds for {1, 2} and {1, 0} too, where the library run went well: both converter
        // runs are over before the frame is asked for its first project.
        EXPECT_TRUE(failing.requests.empty()) << c.lib << c.prj;
        // The converter's own message and nothing after it.
        ASSERT_EQ(failing.messages.size(), 1u) << c.lib << c.prj;
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // and allows further text after it.
        EXPECT_EQ(failing.messages[0].rfind(c.message, 0), 0u) << failing.messages[0];
    }
}

// The key is pressed from inside the first CreateProject, so that request is already recorded when
// the stop arrives and the resource file, next in order, is not asked for.
TEST_F(ImportVmo3Test, EscapeStopsTheConversionBeforeItsNextStep) {
    // An ordinary window that neither the thread nor the frame is told about; Escape has to be
    // noticed wherever in the application it is pressed.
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
    // Eight is the full list of a conversion that goes well, as in the first test.
    EXPECT_EQ(again.requests.size(), 8u);
}

// The refusal comes at the library's SetTarget, the third request. Neither the build nor anything
// of the application's project may follow it.
TEST_F(ImportVmo3Test, ALibraryTargetThatNeverTurnsUpFailsTheConversion) {
    frame.targetFound = false;
    Zam_CThreadImportVmo3 thread(Settings(Converter(1, 1)), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    EXPECT_EQ(frame.requests, (std::vector<int>{ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_RESOURCE_FILE,
                                                ZAM_IMPORT_SET_TARGET}));
    EXPECT_EQ(frame.messages, std::vector<std::string>{"Setting VELMORA3 target has failed."});
}

// The lookup has two sources. With the variable unset, the converter is looked for in the given
// folder; once the variable is set it alone counts, even if it names a file that does not exist.
TEST_F(ImportVmo3Test, AMissingConverterIsNotAvailableAndCannotRun) {
    env.Set("VELMORA_GEN3_CONVERTER", std::nullopt);
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), "");
    const std::string stub = Converter(1, 1);
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), stub);
    env.Set("VELMORA_GEN3_CONVERTER", env.Path("nowhere/convert"));
    // The stub is still in the bin folder at this point, so the empty result shows that there is
    // no falling back to it.
    EXPECT_EQ(zam_import::FindConverter(env.Path("bin")), "");

    // Started all the same, it fails with the system's text and asks the
    // frame nothing.
    Zam_CThreadImportVmo3 thread(Settings(env.Path("nowhere/convert")), frame);
    ASSERT_NO_FATAL_FAILURE(RunToEnd(thread));
    EXPECT_TRUE(frame.requests.empty());
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_FALSE(frame.messages[0].empty());
}

// The dialog over a temporary installation: bin (with the settings file and
// the converter), projects, templates, and the old workbench's folder.
class ImportVmo3DialogTest : public ImportVmo3Test {
protected:
    // The variable is cleared so that a converter configured on the machine running the tests
    // cannot be found; only a stub written into bin counts. G3/LIB and G3/PROJECTS/PUMP form an
    // old installation that the dialog accepts.
    void SetUp() override {
        ImportVmo3Test::SetUp();
        env.Set("VELMORA_GEN3_CONVERTER", std::nullopt);
        for (const char* folder : {"bin", "appdata", "projects", "templates", "G3/LIB", "G3/PROJECTS/PUMP"})
            std::filesystem::create_directories(env.Path(folder));
    }
    // Filled by position like Settings above. The appdata folder given here is the one in which
    // Ini() expects the settings file.
    Zam_CDlgImportVmo3::Folders Folders() {
        return {env.Path("bin"), env.Path("appdata"), env.Path("projects"), env.Path("lib"), env.Path("templates"), ""};
    }
    std::string Ini() { return env.Path("appdata/KOB.INI"); }
    void Write(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(plat::profile::WriteString(Ini(), section, key, value));
    }
    std::string Read(const char* section, const char* key) { return plat::profile::GetString(Ini(), section, key, "<none>"); }
    // A dialog whose conversion is only recorded.
    std::unique_ptr<Zam_CDlgImportVmo3> Open() {
        auto dialog = std::make_unique<Zam_CDlgImportVmo3>(Folders());
        // Replaces the real start: the settings the dialog has put together are kept for the test,
        // and true reports the conversion as started. The lambda refers to the fixture, which
        // outlives the dialogs the tests open.
        dialog->SetStarter([this](Zam_CThreadImportVmo3::Settings settings) {
            started.push_back(settings);
            return true;
        });
        dialog->show();
        zamsheet::Settle();
        return dialog;
    }
    static std::string Text(QWidget& dialog, const char* edit) {
        return dialog.findChild<QLineEdit*>(edit)->text().toStdString();
    }
    static std::string Target(QWidget& dialog) {
        return dialog.findChild<QComboBox*>("targetName")->currentText().toStdString();
    }
    // The texts come in the order in which the box lists them, so comparisons also check the
    // sorting.
    static std::vector<std::string> Targets(QWidget& dialog) {
        std::vector<std::string> texts;
        auto* combo = dialog.findChild<QComboBox*>("targetName");
        for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
        return texts;
    }
    static void Click(QWidget& dialog, const char* name) {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        // The click goes near the left edge, not to the centre. A radio button reacts only over
        // its indicator and text, and in a stretched one the centre can lie beyond both.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        zamsheet::Settle();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& entry : messages.Entries()) texts.push_back(entry.text);
        return texts;
    }
    std::vector<Zam_CThreadImportVmo3::Settings> started;
    // Must be declared before the sink that points to it: members are destroyed in reverse order,
    // so the sink goes while the collector is still there.
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink{&messages};
};

// The stub is needed even though nothing is converted here; without it the label "notAvailable"
// would be visible.
TEST_F(ImportVmo3DialogTest, TheDefaultsComeFromTheConvertersSettings) {
    Converter(1, 1);
    struct Case {
        const char* folder;  // "Dependencies"/"Folder"
        const char* path;    // "CommandLineArg"/"Vmo3PrjPath"
        const char* library, *pathShown, *resource;
    };
    // In the second row the folder does end with a separator, so "/opt/g3/" becomes
    // "/opt/g3/LIB/", with the kind of separator the folder uses. The third row has no folder,
    // which yields the built-in one. A final separator of the path is dropped before the name is
    // taken: "...\\PUMP\\" gives PUMP.
    const Case cases[] = {
        // No final separator: "LIB" and one are appended as they stand.
        {"C:\\G3", "C:\\G3\\PROJECTS\\PUMP\\", "C:\\G3LIB\\", "C:\\G3\\PROJECTS\\PUMP", "PUMP"},
        {"/opt/g3/", "/opt/g3/projects/Mixer", "/opt/g3/LIB/", "/opt/g3/projects/Mixer", "Mixer"},
        // No separator in the path: no resource name.
        {"", "PUMP", "C:\\VMOWIN\\LIB\\", "PUMP", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from no settings at all, otherwise the third would still see the Folder
        // of the second. Removing a file that is not there is no error.
        std::filesystem::remove(Ini());
        // An empty folder means that the key is left out, not that it is written empty.
        if (*c.folder) Write("Dependencies", "Folder", c.folder);
        Write("CommandLineArg", "Vmo3PrjPath", c.path);
        auto dialog = Open();
        EXPECT_EQ(Text(*dialog, "libFolder"), c.library);
        EXPECT_EQ(Text(*dialog, "projectPath"), c.pathShown);
        EXPECT_EQ(Text(*dialog, "prjResourceName"), c.resource);
        EXPECT_EQ(Text(*dialog, "libResourceName"), "Vmo3Lib");
        EXPECT_EQ(Text(*dialog, "libComment"), "Velmora 3 Library");
        EXPECT_EQ(Target(*dialog), "VELMORA3");
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("version3")->isChecked());
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("intel")->isChecked());
        EXPECT_FALSE(dialog->findChild<QLabel*>("notAvailable")->isVisible());
    }
    // Version 5, Motorola, numbers and comments as saved.
    Write("CommandLineArg", "TargetVersion", "1");
    // The saved numbers stand for the radio buttons: type 1 selects Motorola and version 1 selects
    // version 5. The keys are added to the settings left by the last case of the loop.
    Write("CommandLineArg", "TargetType", "1");
    Write("CommandLineArg", "ResNumberPrj", "17");
    Write("CommandLineArg", "CommentOfResPrj", "Pumps");
    auto dialog = Open();
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("version5")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("motorola")->isChecked());
    // With no target options in the settings, the version alone decides the name: VELMORA3 for
    // version 3, this one for version 5.
    EXPECT_EQ(Target(*dialog), "Win32-TGT_L");
    EXPECT_EQ(dialog->findChild<QSpinBox*>("prjResourceNumber")->value(), 17);
    EXPECT_EQ(Text(*dialog, "prjComment"), "Pumps");
}

TEST_F(ImportVmo3DialogTest, OkWritesTheChoicesBackAndStartsTheConversion) {
    const std::string converter = Converter(1, 1);
    // Saved as "1" but expected as "TRUE" further down, both in the thread's option and in the
    // file: the dialog rewrites the flag in its own spelling.
    Write("Import", "MVBImportOverride", "1");
    auto dialog = Open();
    // The old workbench's library folder, typed; it is saved without its
    // final "LIB/".
    zamsheet::Retype(*dialog, "libFolder", env.Path("G3/LIB/"));
    // Typed with a final separator on purpose; the resource name must still be the last folder,
    // PUMP, and not empty.
    zamsheet::Retype(*dialog, "projectPath", env.Path("G3/PROJECTS/PUMP/"));
    EXPECT_EQ(Text(*dialog, "prjResourceName"), "PUMP") << "the name follows the typed path";
    zamsheet::Retype(*dialog, "libComment", "Old pumps");
    auto* number = dialog->findChild<QSpinBox*>("libResourceNumber");
    // The click puts the focus into the box, and Up then raises the number by one. The file is
    // expected to hold 2, so the library's number starts at 1.
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClick(number, Qt::Key_Up);
    Click(*dialog, "motorola");
    zamsheet::Screenshot(*dialog, "import-vmo3-dialog");
    Click(*dialog, "ok");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    ASSERT_EQ(started.size(), 1u);
    const Zam_CThreadImportVmo3::Settings& s = started[0];
    EXPECT_EQ(s.converter, converter);
    // The typed "G3/LIB/" has lost "LIB/" but kept the separator before it. The same text is
    // expected under Folder in the settings file.
    EXPECT_EQ(s.workbenchFolder, env.Path("G3") + "/");
    EXPECT_EQ(s.projectName, "PUMP");
    EXPECT_EQ(s.libraryFileName, "Vmo3Lib");
    EXPECT_EQ(s.targetName, "VELMORA3");
    // The converted library goes into the projects folder, not into the lib folder that Folders()
    // also names.
    EXPECT_EQ(s.libraryFolder, env.Path("projects"));
    EXPECT_EQ(s.option, "TRUE");
    // The name is the project's with "_APL" appended. Since the starter only records, it must be
    // the dialog itself that made the folder.
    EXPECT_TRUE(std::filesystem::is_directory(env.Path("projects/PUMP_APL")));
    // The last two rows are the reverse of the reading: Motorola was clicked and is saved as 1,
    // version 3 was left as it stood and is saved as 0.
    const std::pair<const char*, std::string> written[] = {
        {"Folder", env.Path("G3") + "/"},  {"Target", "VELMORA3"},      {"MVBImportOverride", "TRUE"},
        {"NameOfResPrj", "PUMP"},          {"CommentOfResLib", "Old pumps"}, {"ResNumberLib", "2"},
        {"TargetType", "1"},               {"TargetVersion", "0"},
    };
    for (const auto& [key, value] : written) {
        // The section follows from the key. Only "Folder" belongs to Dependencies; "Target" as a
        // whole word and the one key starting with M belong to Import. "TargetType" and
        // "TargetVersion" are not equal to "Target" and so end up in CommandLineArg.
        const char* section = std::string(key) == "Folder"                 ? "Dependencies"
                              : std::string(key) == "Target" || key[0] == 'M' ? "Import"
                                                                             : "CommandLineArg";
        EXPECT_EQ(Read(section, key), value) << key;
    }
}

TEST_F(ImportVmo3DialogTest, TheBrowseButtonsChooseTheFoldersAndTheirTitlesSayWhich) {
    Converter(1, 1);
    auto dialog = Open();
    std::vector<std::string> titles;
    // The title is stored before the answer is chosen, so a size of 1 marks the first call. The
    // library folder is returned without a final separator and the project folder with one, to see
    // the dialog add the one and drop the other.
    dialog->SetFolderChooser([&](const std::string& title, const std::string&) {
        titles.push_back(title);
        return titles.size() == 1 ? env.Path("G3") : env.Path("G3/PROJECTS/PUMP/");
    });
    Click(*dialog, "browseLibrary");
    EXPECT_EQ(Text(*dialog, "libFolder"), env.Path("G3") + "/") << "a chosen folder ends with a separator";
    Click(*dialog, "browseProject");
    EXPECT_EQ(Text(*dialog, "projectPath"), env.Path("G3/PROJECTS/PUMP"));
    EXPECT_EQ(Text(*dialog, "prjResourceName"), "PUMP");
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Please select the folder where the Velmora 3 workbench is installed:",
                          "Please select the project folder of the Velmora 3 application:"}));
    // Chosen by the user, the folders stay when the version changes.
    Click(*dialog, "version5");
    EXPECT_EQ(Text(*dialog, "libFolder"), env.Path("G3") + "/");
    EXPECT_EQ(Text(*dialog, "projectPath"), env.Path("G3/PROJECTS/PUMP"));
    // The target is not tied to the folders and still follows the version.
    EXPECT_EQ(Target(*dialog), "Win32-TGT_L");
}

TEST_F(ImportVmo3DialogTest, OkRefusesWhatCannotBeConverted) {
    Converter(1, 1);
    struct Case {
        const char* library;
        const char* path;
        const char* message;
    };
    // Each row spoils one thing only: a library folder that does not exist, a project without a
    // folder before its name, and a name starting with a digit. The folder 7PUMP is not created
    // either, yet the message is the one about the letter.
    const Case cases[] = {
        {"G3/NOWHERE/", "G3/PROJECTS/PUMP", "The Velmora 3 workbench path is invalid."},
        {"G3/LIB/", "PUMP", "Velmora 3 project to convert have invalid path and/or name."},
        {"G3/LIB/", "G3/PROJECTS/7PUMP", "The project to convert must begin with a letter."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The collector belongs to the fixture and would otherwise still hold the refusal of the
        // previous case.
        messages.Clear();
        auto dialog = Open();
        zamsheet::Retype(*dialog, "libFolder", env.Path(c.library));
        // Only paths starting with G are placed under the temporary folder. "PUMP" must stay bare,
        // as a folder in front of it would make it valid.
        zamsheet::Retype(*dialog, "projectPath", *c.path == 'G' ? env.Path(c.path) : c.path);
        Click(*dialog, "ok");
        // A refusal closes the dialog as well; it does not stay open for correction.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(ImportVmo3DialogTest, AnExistingProjectFolderIsReplacedOnlyWhenTheUserSaysYes) {
    Converter(1, 1);
    const std::string folder = env.Path("projects/PUMP_APL");
    struct Case {
        int answer;
        bool starts, emptied, reopens;
    };
    // Cancel gives up, No gives up but asks for the dialog again, and Yes empties the folder and
    // starts. No answer leads to both a start and a reopening.
    const Case cases[] = {
        {plat::usermsg::IDCANCEL, false, false, false},
        {plat::usermsg::IDNO, false, false, true},
        {plat::usermsg::IDYES, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Written anew for each case, so that each one meets an existing folder with something in
        // it; whether old.txt is still there afterwards shows if the folder was emptied.
        env.WriteFile("projects/PUMP_APL/old.txt", "old");
        started.clear();
        messages.Clear();
        // The answer has to be in place before OK is clicked, because the question is put while
        // the click is being handled.
        messages.ScriptAnswers({c.answer});
        int reopened = 0;
        auto dialog = Open();
        dialog->SetReopen([&] { ++reopened; });
        zamsheet::Retype(*dialog, "libFolder", env.Path("G3/LIB/"));
        zamsheet::Retype(*dialog, "projectPath", env.Path("G3/PROJECTS/PUMP"));
        Click(*dialog, "ok");
        zamsheet::Settle();
        ASSERT_EQ(messages.Entries().size(), 1u);
        EXPECT_EQ(Messages()[0], "The project directory already exist, do you want to replace it?\n" + folder);
        EXPECT_EQ(started.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder + "/old.txt"), !c.emptied);
        // True for Yes too: the old content goes, but the folder is there again for the
        // conversion.
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(reopened, c.reopens ? 1 : 0);
    }
}

TEST_F(ImportVmo3DialogTest, TheTargetOptionsOfTheSectionInUseAreListedAndChosen) {
    Converter(1, 1);
    // Two options of version 3 (name, project template, library template,
    // override), one of version 5.
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Name1", "ZETA"}, {"Prj1", "ZetaPrj"}, {"Lib1", "ZetaLib"}, {"Ovr1", "1"},
             {"Name2", "ALPHA"}, {"Prj2", "AlphaPrj"}, {"Lib2", "AlphaLib"}, {"Ovr2", "0"}})
        Write("VMO3OPTIONS", key, value);
    // Each section counts its options from 1 on its own, so Name1 here does not clash with the
    // Name1 of version 3.
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Name1", "FIVE"}, {"Prj1", "FivePrj"}, {"Lib1", "FiveLib"}, {"Ovr1", "true"}})
        Write("VMO5OPTIONS", key, value);
    auto dialog = Open();
    // The first option differing from the saved target takes its place.
    EXPECT_EQ(Targets(*dialog), (std::vector<std::string>{"ALPHA", "ZETA"}));
    // ZETA is Name1 and therefore first in the settings, although the box sorts it behind ALPHA.
    // The choice goes by number, the list by name.
    EXPECT_EQ(Target(*dialog), "ZETA");
    // Choosing ALPHA with the keyboard.
    auto* combo = dialog->findChild<QComboBox*>("targetName");
    // The click opens the list and takes the focus there. Focus is set back and Escape sent so
    // that Up acts on the box itself, moving from ZETA at index 1 to ALPHA at index 0.
    QTest::mouseClick(combo, Qt::LeftButton);
    QApplication::processEvents();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Escape);
    QTest::keyClick(combo, Qt::Key_Up);
    zamsheet::Settle();
    EXPECT_EQ(Target(*dialog), "ALPHA");
    Click(*dialog, "version5");
    EXPECT_EQ(Targets(*dialog), (std::vector<std::string>{"FIVE"}));
    EXPECT_EQ(Target(*dialog), "FIVE");
    Click(*dialog, "version3");
    // ALPHA was chosen before the version was switched, but that choice is not kept: coming back
    // to version 3 selects its first option again.
    EXPECT_EQ(Target(*dialog), "ZETA");
    // The templates chosen must exist before the conversion starts.
    zamsheet::Retype(*dialog, "libFolder", env.Path("G3/LIB/"));
    zamsheet::Retype(*dialog, "projectPath", env.Path("G3/PROJECTS/PUMP"));
    Click(*dialog, "ok");
    // The file is looked for in the bin folder under the name of the target, ZETA, and the test
    // has not put one there. The converter itself is present, so this is the only message.
    EXPECT_EQ(Messages(), std::vector<std::string>{"File " + env.Path("bin/ZETA.MVB") +
                                                   " not found, importation process cannot continue!"});
    EXPECT_TRUE(started.empty());
}

TEST_F(ImportVmo3DialogTest, WithoutTheConverterTheDialogSaysItIsNotAvailable) {
    // No stub is written in this test and SetUp has unset the variable, so neither source yields a
    // converter.
    auto dialog = Open();
    auto* label = dialog->findChild<QLabel*>("notAvailable");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text().toStdString(), zam_import::kConverterNotAvailable);
    EXPECT_FALSE(dialog->findChild<QPushButton*>("ok")->isEnabled());
    zamsheet::Screenshot(*dialog, "import-vmo3-not-available");
    // Return does not start anything either.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(started.empty());
}

// The dialog's conversion itself, with a stub converter and a recording
// frame: the frame's requests in order, then Escape stopping a second one.
TEST_F(ImportVmo3DialogTest, TheStartedConversionAsksTheFrameInOrderAndEscapeStopsIt) {
    // Unlike the tests above, this one passes the settings on to the real StartConversion, so
    // dialog, thread and frame work together.
    Converter(1, 1);
    // The starter holds a shared pointer and hands it to StartConversion, so the frame does not
    // depend on the dialog that was used to start it.
    auto recording = std::make_shared<RecordingFrame>();
    auto run = [&](std::shared_ptr<RecordingFrame> to) {
        auto dialog = std::make_unique<Zam_CDlgImportVmo3>(Folders());
        dialog->SetStarter([to](Zam_CThreadImportVmo3::Settings settings) {
            return zam_import::StartConversion(std::move(settings), to);
        });
        dialog->show();
        zamsheet::Retype(*dialog, "libFolder", env.Path("G3/LIB/"));
        zamsheet::Retype(*dialog, "projectPath", env.Path("G3/PROJECTS/PUMP"));
        Click(*dialog, "ok");
        // Checked straight after the click: OK only starts the conversion and returns while it is
        // still running. The wait that follows keeps two conversions from overlapping and the
        // requests from being read too early.
        EXPECT_TRUE(zam_import::IsConversionRunning());
        ASSERT_TRUE(testsupport::WaitUntil([] { return !zam_import::IsConversionRunning(); }, 20000));
    };
    ASSERT_NO_FATAL_FAILURE(run(recording));
    const std::vector<int> expected = {
        ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_RESOURCE_FILE, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_BUILD,          ZAM_IMPORT_CREATE_PROJECT, ZAM_IMPORT_SET_TARGET,
        ZAM_IMPORT_ADD_DEPENDENCY, ZAM_IMPORT_RESOURCE_FILE};
    EXPECT_EQ(recording->requests, expected);
    EXPECT_TRUE(recording->messages.empty()) << testing::PrintToString(recording->messages);

    // Escape on a window of the workbench while the first project is made.
    QWidget window;
    window.show();
    auto stopped = std::make_shared<RecordingFrame>();
    // The lambda refers to the window, which is declared before the frame and still exists when
    // the conversion has ended.
    stopped->onCreate = [&] { QTest::keyClick(&window, Qt::Key_Escape); };
    ASSERT_NO_FATAL_FAILURE(run(stopped));
    EXPECT_EQ(stopped->requests, std::vector<int>{ZAM_IMPORT_CREATE_PROJECT});
    EXPECT_EQ(stopped->messages, std::vector<std::string>{"Conversion of Velmora 3 project stopped by user."});
}

}  // namespace import_vmo3_test
