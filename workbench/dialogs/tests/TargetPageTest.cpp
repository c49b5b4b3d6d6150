// The Target tab of a resource's sheet on the sample project with a second
// target: the memory size for temporary variables and its range, the
// change of target with the hooks module's and the database's refusals, and
// what opening the tab leaves alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <fstream>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/Vok/Vok.h"
#include "platform/folders/FileLock.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CSaveJournal.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace {

using namespace zamsheet;

constexpr int kTargetTab = 1;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A database side that refuses every change of target as failed.
class FailingTargetChanger : public Zam_ITargetChanger {
public:
    int16_t ModifyTargetWithUserConfirmation(Ruk_CDataServer*, int32_t, int32_t) override { return 3; }
    int16_t ModifyTarget(Ruk_CDataServer*, int32_t, int32_t, int, int) override { return ++calls, 3; }
    int calls = 0;
};

class TargetPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A second installed target beside the simulator.
        Execute(install_.SampleDatabase(),
                "INSERT INTO \"Target\" (\"RefTarget\", \"Name\", \"TargetDescription\", \"CodeType\", \"Model\", "
                "\"SingleTextLine\", \"IsVelmora3\", \"Features\") VALUES (2, 'PLC2', 'Second controller', '', 1, "
                "'Controller of the second kind', 0, 'FeatureLReal=Yes,FeaturePassword=Yes');"
                "INSERT INTO \"Code for target\" (\"RefTarget\", \"RefTypeCode\") VALUES (1, 2);");
        char exe[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        install_.Env().Set("VELMORA_VOK_HOOKS", plat::paths::DirName(exe) + "/libZamPropertyTestHooks.so");
        install_.Env().Set("VELMORA_VOK_RECORD", Record());
        VokReloadHooksModule();
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        Zam_GetPropertyEnvironment().isEditorOpen = [] { return 0; };
        resource_ = dynamic_cast<Zam_CResource*>(Project().FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
        configuration_ = resource_->GetConfiguration();
    }
    void TearDown() override {
        Zam_SetTargetChanger(nullptr);
        Zam_GetPropertyEnvironment() = saved_;
        install_.Env().Set("VELMORA_VOK_HOOKS", std::string(""));
        install_.Env().Set("VELMORA_TEST_REFUSE_TARGET", std::nullopt);
        VokReloadHooksModule();
    }

    Zam_CProject& Project() { return *structure_.GetProject(); }
    std::string Record() { return install_.Env().Path("hooks.log"); }
    int64_t StoredTargetOfConfig1() {
        return Query(install_.SampleDatabase(), "SELECT \"RefTarget\" FROM \"Configurations\" WHERE \"Name\" = 'Config1'");
    }
    // Opens the sheet of the resource (or of the configuration) on its
    // Target (Hardware) tab.
    std::unique_ptr<Zam_CProperties> OpenTargetTab(Zam_CProjectElement* element = nullptr) {
        auto sheet = std::make_unique<Zam_CProperties>(element ? element : resource_, "Properties", nullptr, kTargetTab);
        sheet->show();
        Settle();
        return sheet;
    }
    // Picks the second target in the list with the keyboard.
    static void PickSecondTarget(Zam_CProperties& sheet) {
        auto* list = sheet.findChild<QComboBox*>("ZamTargetList");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->currentText().toStdString(), "SIMULATOR");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        Settle();
        ASSERT_EQ(list->currentText().toStdString(), "PLC2");
    }

    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    Zam_PropertyEnvironment saved_ = Zam_GetPropertyEnvironment();
    Zam_CResource* resource_ = nullptr;
    Zam_CConfiguration* configuration_ = nullptr;
};

TEST_F(TargetPageTest, MemorySizeOutsideItsRangeKeepsTheSheetOpen) {
    int cleared = 0;
    Zam_GetPropertyEnvironment().clearOutput = [&cleared] { ++cleared; };
    auto sheet = OpenTargetTab();
    Screenshot(*sheet, "sheet-resource-target");
    const std::string range = "The memory size for temporary variables must be between 1024 and 1048576 bytes.";
    for (const char* refused : {"1023", "1048577"}) {
        SCOPED_TRACE(refused);
        messages_.Clear();
        Retype(*sheet, "ZamTargetMemorySize", refused);
        ClickOk(*sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->GetActiveIndex(), kTargetTab);
        EXPECT_EQ(Texts(messages_), std::vector<std::string>{range});
    }
    // Leaving the tab is refused the same way.
    messages_.Clear();
    ClickTab(*sheet, 0);
    EXPECT_EQ(sheet->GetActiveIndex(), kTargetTab);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{range});
    EXPECT_EQ(Project().IsModified(), 0);

    messages_.Clear();
    Retype(*sheet, "ZamTargetMemorySize", "1024");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(Texts(messages_).empty());
    EXPECT_EQ(configuration_->GetSmValue(), 1024);
    EXPECT_EQ(configuration_->GetTargetRef(), 1);
    // The hook hears the change from the installed room (1 MiB); no target change was asked.
    EXPECT_EQ(ReadText(Record()), "sm|SIMULATOR|1|1048576|1024\n");
    EXPECT_EQ(cleared, 0);  // a change of the memory size alone cleans nothing
    // The row reaches the database with the project's save.
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    EXPECT_EQ(Query(install_.SampleDatabase(), "SELECT \"SM\" FROM \"Target\" WHERE \"RefTarget\" = 1"), 1024);
}

// The project is cleaned for the new target, and the output window, which
// told of the builds for the former one, is emptied with it.
TEST_F(TargetPageTest, NewTargetIsGivenToTheConfigurationAndSaved) {
    int cleared = 0;
    Zam_GetPropertyEnvironment().clearOutput = [&cleared] { ++cleared; };
    auto sheet = OpenTargetTab();
    EXPECT_EQ(sheet->IsOptCodeSupported(), 1);
    PickSecondTarget(*sheet);
    EXPECT_EQ(sheet->IsOptCodeSupported(), 0);  // the second target lacks optimised code
    EXPECT_EQ(cleared, 0);
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ReadText(Record()), "target|Config1|SIMULATOR|PLC2\n");
    EXPECT_EQ(configuration_->GetTargetRef(), 2);
    EXPECT_EQ(StoredTargetOfConfig1(), 2);
    EXPECT_EQ(cleared, 1);
}

// The project's save after a change of target fails (another program holds
// the save lock): the page says so after the save's own message and the
// sheet stays open; the project stays modified for a later save.
TEST_F(TargetPageTest, AFailedSaveAfterANewTargetIsReportedAndKeepsTheSheet) {
    plat::folders::FileLock other;
    ASSERT_TRUE(other.TryLock(plat::paths::Join(Project().GetProjectFolder(), Zam_CSaveJournal::kLockFileName)));
    auto sheet = OpenTargetTab();
    PickSecondTarget(*sheet);
    messages_.Clear();
    ClickOk(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    const std::vector<std::string> texts = Texts(messages_);
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("is being saved by another program"), std::string::npos);
    EXPECT_EQ(texts[1],
              "The configuration Config1 now has the target PLC2, but the project could not be saved. Save it again "
              "once the cause is removed.");
    EXPECT_EQ(texts[2], "The settings of the page \"Target\" could not be saved.");
    EXPECT_EQ(configuration_->GetTargetRef(), 2);
    EXPECT_EQ(Project().IsModified(), 1);
    Screenshot(*sheet, "sheet-target-save-failed");

    other.Unlock();
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    EXPECT_EQ(Project().IsModified(), 0);
    sheet->reject();
}

TEST_F(TargetPageTest, HardwareTabOfTheConfigurationChangesItsTarget) {
    auto sheet = OpenTargetTab(configuration_);
    ASSERT_EQ(sheet->GetPageTitle(kTargetTab), "Hardware");
    Screenshot(*sheet, "sheet-configuration-hardware");
    // A failing change in the database leaves everything as it was.
    FailingTargetChanger changer;
    Zam_SetTargetChanger(&changer);
    PickSecondTarget(*sheet);
    ClickOk(*sheet);
    EXPECT_EQ(changer.calls, 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(configuration_->GetTargetRef(), 1);
    EXPECT_EQ(StoredTargetOfConfig1(), 1);
    EXPECT_EQ(Project().IsModified(), 0);

    Zam_SetTargetChanger(nullptr);
    messages_.Clear();
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(configuration_->GetTargetRef(), 2);
    EXPECT_EQ(StoredTargetOfConfig1(), 2);
}

// A configuration edit hook may load the project again: the Hardware tab
// then holds the project's new target rows, with the choice made kept.
TEST_F(TargetPageTest, HardwareTabReadsTheTargetsAgainWhenTheConfigurationIsReplaced) {
    auto sheet = OpenTargetTab(configuration_);
    PickSecondTarget(*sheet);
    // As after the hook's reload: the former rows are gone.
    Project().ReloadAfterImport();
    sheet->ReplaceElement(configuration_);
    EXPECT_EQ(sheet->findChild<QComboBox*>("ZamTargetList")->currentText().toStdString(), "PLC2");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(configuration_->GetTargetRef(), 2);
    EXPECT_EQ(StoredTargetOfConfig1(), 2);
}

TEST_F(TargetPageTest, RefusedTargetChangeWritesNothing) {
    // Refused by the hooks module: the check fails, the sheet stays.
    install_.Env().Set("VELMORA_TEST_REFUSE_TARGET", std::string("1"));
    {
        auto sheet = OpenTargetTab();
        PickSecondTarget(*sheet);
        ClickOk(*sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->GetActiveIndex(), kTargetTab);
        sheet->reject();
    }
    EXPECT_EQ(configuration_->GetTargetRef(), 1);
    EXPECT_EQ(StoredTargetOfConfig1(), 1);
    EXPECT_EQ(Project().IsModified(), 0);
    install_.Env().Set("VELMORA_TEST_REFUSE_TARGET", std::nullopt);

    // Failed in the database: reported, and the model, the memory size and
    // the project files stay as they were.
    FailingTargetChanger changer;
    Zam_SetTargetChanger(&changer);
    const int32_t memory = configuration_->GetSmValue();
    auto sheet = OpenTargetTab();
    PickSecondTarget(*sheet);
    Retype(*sheet, "ZamTargetMemorySize", "2048");
    messages_.Clear();
    ClickOk(*sheet);
    EXPECT_EQ(changer.calls, 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), kTargetTab);
    const std::vector<std::string> texts = Texts(messages_);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("\"Target\" could not be saved"), std::string::npos);
    EXPECT_EQ(configuration_->GetTargetRef(), 1);
    EXPECT_EQ(configuration_->GetSmValue(), memory);
    EXPECT_EQ(StoredTargetOfConfig1(), 1);
    EXPECT_EQ(Project().IsModified(), 0);
    EXPECT_EQ(ReadText(Record()).find("sm|"), std::string::npos);
    sheet->reject();
}

TEST_F(TargetPageTest, OpeningTheTabAndCancellingKeepsTheBreakpoints) {
    auto* counter = dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    counter->SetGenerateDebugInfo(0);
    Zam_CStepDebug* debug = Project().GetStepDebug();
    ASSERT_NE(debug, nullptr);
    Zam_SBreakPoint breakpoint;
    breakpoint.lConfigRef = configuration_->GetReference();
    breakpoint.lResourceRef = resource_->GetReference();
    breakpoint.lPOURef = counter->GetReference();
    breakpoint.lNumber1 = 3;
    debug->AddBreakpoint(breakpoint, 0);
    const auto count = [&] {
        Zam_SBreakPoint** found = nullptr;
        const int n = debug->GetBreakpoints(breakpoint.lConfigRef, breakpoint.lResourceRef, breakpoint.lPOURef, found);
        Zam_CStepDebug::FreeBreakpoints(found);
        return n;
    };
    ASSERT_EQ(count(), 1);
    {
        auto sheet = OpenTargetTab();
        ClickTab(*sheet, 2);  // the Code tab too
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(resource_->IsModified(), 0);
    EXPECT_EQ(Project().IsModified(), 0);

    // Written on OK: the breakpoints of code without debug information go.
    auto sheet = OpenTargetTab();
    Retype(*sheet, "ZamTargetMemorySize", "8192");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count(), 0);
}

// The Code tab: what it shows is what it writes.
TEST_F(TargetPageTest, CodeTabWritesTheCodeOptionsOnOk) {
    constexpr int kCodeTab = 2;
    auto* counter = dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, kCodeTab);
    sheet->show();
    Settle();
    auto* codes = sheet->findChild<QListWidget*>("ZamCodeList");
    ASSERT_NE(codes, nullptr);
    ASSERT_EQ(codes->count(), 2);
    EXPECT_EQ(codes->item(0)->text().toStdString(), "TIC code");
    auto* debug = sheet->findChild<QCheckBox*>("ZamCodeDebugInfo");
    const auto check = [&](int row) {
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->visualItemRect(codes->item(row)).center());
        QTest::keyClick(codes, Qt::Key_Space);
        Settle();
    };
    // Only TIC code has debug information; one code type at a time.
    check(1);
    EXPECT_FALSE(debug->isEnabled());
    check(0);
    EXPECT_EQ(codes->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(codes->item(1)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(debug->isEnabled());
    ClickBox(debug);
    EXPECT_FALSE(debug->isEnabled());  // taken away program by program only
    ClickBox(sheet->findChild<QCheckBox*>("ZamCodeSimulation"));
    ClickBox(sheet->findChild<QCheckBox*>("ZamCodeEmbedTable"));
    Screenshot(*sheet, "sheet-resource-code");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(resource_->GetTypeCodes(), std::vector<uint16_t>{1});
    EXPECT_EQ(resource_->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(resource_->GetPropertiesRow()->m_SimulationCode, 0);
    EXPECT_EQ(resource_->GetPropertiesRow()->m_EmbedTable, 1);

    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    const std::string db = install_.SampleDatabase();
    EXPECT_EQ(Query(db, "SELECT \"SimulationCode\" FROM \"Resource properties\" WHERE \"RefResource\" = 1"), 0);
    EXPECT_EQ(Query(db, "SELECT \"EmbedTable\" FROM \"Resource properties\" WHERE \"RefResource\" = 1"), 1);
    EXPECT_EQ(Query(db, "SELECT \"RefTypeCode\" FROM \"Code for resource\" WHERE \"RefResource\" = 1"), 1);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM \"Code for resource\" WHERE \"RefResource\" = 1"), 1);
}

TEST_F(TargetPageTest, OpeningTheCodeTabOfAResourceWithDebuggedCodeChangesNothing) {
    auto* counter = dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    counter->SetGenerateDebugInfo(1);
    resource_->SetGenerateDebugInfo(0);
    resource_->GetTypeCodes() = {1};
    ASSERT_EQ(resource_->IsModified(), 0);
    auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, 2);
    sheet->show();
    Settle();
    EXPECT_TRUE(sheet->findChild<QCheckBox*>("ZamCodeDebugInfo")->isChecked());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(resource_->GetGenerateDebugInfo(), 0);
    EXPECT_EQ(resource_->IsModified(), 0);
    EXPECT_EQ(Project().IsModified(), 0);
}

// The configuration's Security tab writes when it is left.
TEST_F(TargetPageTest, ConfigurationPasswordIsConfirmedAndStoredWhenTheTabIsLeft) {
    constexpr int kSecurityTab = 2;
    const auto stored = [&] {
        sqlite3* db = nullptr;
        std::string text = "?";
        sqlite3_open_v2(install_.SampleDatabase().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"Password\" FROM \"Configurations\" WHERE \"Name\" = 'Config1'", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            text = sqlite3_column_text(statement, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return text;
    };
    const std::string before = stored();
    auto sheet = OpenTargetTab(configuration_);
    ASSERT_EQ(sheet->SetActivePage(kSecurityTab), 1);
    Settle();
    ASSERT_EQ(sheet->GetPageTitle(kSecurityTab), "Security");
    EXPECT_TRUE(sheet->findChild<QLineEdit*>("ZamConfigPassword")->isEnabled());
    Type(*sheet, "ZamConfigPassword", "Conf12345");
    Type(*sheet, "ZamConfigConfirm", "conf1234");
    Screenshot(*sheet, "sheet-configuration-security");
    ClickTab(*sheet, 0);
    EXPECT_EQ(sheet->GetActiveIndex(), kSecurityTab);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"You must confirm the element password"});

    // While debugging, a target that refuses the change keeps the old one.
    Zam_GetPropertyEnvironment().getDebugState = [] { return 1; };
    std::vector<std::string> sent;
    Zam_GetPropertyEnvironment().changeTargetPassword = [&](const std::string& conf, const std::string& old,
                                                            const std::string& now) {
        sent = {conf, old, now};
        return 1;
    };
    Retype(*sheet, "ZamConfigConfirm", "Conf1234");
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    ClickTab(*sheet, 0);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"Config1", "", "Conf1234"}));
    EXPECT_EQ(configuration_->GetPassword(), "");
    EXPECT_EQ(stored(), before);
    // A target that holds a password the project does not know (state 2)
    // is given the new password as the old one too.
    configuration_->SetAccessState(2);
    ClickTab(*sheet, kSecurityTab);
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    ClickTab(*sheet, 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"Config1", "Conf1234", "Conf1234"}));
    EXPECT_EQ(configuration_->GetPassword(), "");
    configuration_->SetAccessState(0);

    // Off line the change is kept in the project at once; Cancel afterwards
    // does not undo it.
    Zam_GetPropertyEnvironment().getDebugState = [] { return 0; };
    ClickTab(*sheet, kSecurityTab);
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    ClickTab(*sheet, 0);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Do you really want to change the configuration password?"});
    EXPECT_EQ(configuration_->GetPassword(), "Conf1234");
    EXPECT_EQ(stored(), "Conf1234");
    sheet->reject();
    EXPECT_EQ(configuration_->GetPassword(), "Conf1234");
}

// The Settings tab: what it shows is what it writes, and only on OK.
TEST_F(TargetPageTest, SettingsTabWritesTheRunTimeSettingsOnOk) {
    constexpr int kSettingsTab = 3;
    Ruk_CTResourceProperties& row = *resource_->GetPropertiesRow();
    // A new row's values: no cycle trigger, errors detected, real time.
    ASSERT_EQ(row.m_TrigCycles, 0);
    ASSERT_EQ(row.m_DeErrors, 1);
    ASSERT_EQ(row.m_ExecMode, 1);
    auto open = [&] {
        auto sheet = std::make_unique<Zam_CProperties>(resource_, "Properties", nullptr, kSettingsTab);
        sheet->show();
        Settle();
        return sheet;
    };
    {
        auto sheet = open();
        EXPECT_FALSE(sheet->findChild<QLineEdit*>("ZamSettingsCycleTime")->isEnabled());
        ClickBox(sheet->findChild<QCheckBox*>("ZamSettingsTrigger"));
        Retype(*sheet, "ZamSettingsCycleTime", "50");
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        Settle();
    }
    EXPECT_EQ(row.m_TrigCycles, 0);
    EXPECT_EQ(resource_->IsModified(), 0);

    auto sheet = open();
    ClickBox(sheet->findChild<QCheckBox*>("ZamSettingsTrigger"));
    ASSERT_TRUE(sheet->findChild<QLineEdit*>("ZamSettingsCycleTime")->isEnabled());
    // An emptied cycle time is no number: OK says so and the sheet stays.
    Retype(*sheet, "ZamSettingsCycleTime", "");
    QTest::keyClick(sheet->findChild<QLineEdit*>("ZamSettingsCycleTime"), Qt::Key_Backspace);
    messages_.Clear();
    ClickOk(*sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(resource_->IsModified(), 0);
    Retype(*sheet, "ZamSettingsCycleTime", "50");
    ClickBox(sheet->findChild<QCheckBox*>("ZamSettingsDetect"));
    EXPECT_FALSE(sheet->findChild<QLineEdit*>("ZamSettingsStoredErrors")->isEnabled());
    QTest::mouseClick(sheet->findChild<QWidget*>("ZamSettingsCycleToCycle"), Qt::LeftButton, {}, QPoint(8, 8));
    Retype(*sheet, "ZamSettingsRetain", "%MW1000");
    Screenshot(*sheet, "sheet-resource-settings");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(resource_->IsModified(), 1);
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    const std::string db = install_.SampleDatabase();
    const auto column = [&](const char* name) {
        return Query(db, std::string("SELECT \"") + name + "\" FROM \"Resource properties\" WHERE \"RefResource\" = 1");
    };
    EXPECT_EQ(column("TrigCycles"), 1);
    EXPECT_EQ(column("CyTiming"), 50);
    EXPECT_EQ(column("DeErrors"), 0);
    EXPECT_EQ(column("NbStErrors"), 16);  // kept while it cannot be edited
    EXPECT_EQ(column("ExecMode"), 0);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM \"Resource properties\" WHERE \"RefResource\" = 1 AND "
                        "\"MemRetain\" = '%MW1000'"),
              1);
}

// The program's Code Generation tab, and the resource's flag that follows it.
TEST_F(TargetPageTest, CodeGenerationTabGivesTheProgramDebugInformation) {
    constexpr int kCodeGenerationTab = 2;  // General, Security, Code Generation
    auto* counter = dynamic_cast<Zam_CProgram*>(Project().FindElement("Counter", ZAM_TYPE_PROGRAM));
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->GetGenerateDebugInfo(), 0);
    resource_->SetGenerateDebugInfo(0);
    auto sheet = std::make_unique<Zam_CProperties>(counter, "Program - Properties", nullptr, kCodeGenerationTab);
    sheet->show();
    Settle();
    ASSERT_EQ(sheet->GetPageTitle(kCodeGenerationTab), "Code Generation");
    auto* debug = sheet->findChild<QCheckBox*>("ZamCodeGenDebugInfo");
    ASSERT_TRUE(debug->isEnabled());  // an ST program
    // Symbol monitoring is for LD and FBD only.
    EXPECT_TRUE(sheet->findChild<QCheckBox*>("ZamCodeGenSymbMon")->isHidden());
    ClickBox(debug);
    Screenshot(*sheet, "sheet-program-code-generation");
    ClickOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(resource_->GetGenerateDebugInfo(), 1);
    EXPECT_EQ(resource_->IsModified(), 1);
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    EXPECT_EQ(Query(install_.SampleDatabase(), "SELECT \"GenerateDebugInfo\" FROM \"POUs\" WHERE \"RefPOUs\" = 101"), 1);

    // Taken away from the resource's last program: the resource's goes too.
    auto again = std::make_unique<Zam_CProperties>(counter, "Program - Properties", nullptr, kCodeGenerationTab);
    again->show();
    Settle();
    ClickBox(again->findChild<QCheckBox*>("ZamCodeGenDebugInfo"));
    ClickOk(*again);
    EXPECT_EQ(counter->GetGenerateDebugInfo(), 0);
    EXPECT_EQ(resource_->GetGenerateDebugInfo(), 0);
}

}  // namespace

namespace {

// The configuration edit of the hooks module, offered by the General tab of
// a configuration: No leaves everything; Yes hands the name and comment to
// the hook and shows the comment it gave back. A resource has no such button.
TEST_F(TargetPageTest, GeneralTabHandsTheConfigurationToTheEditHook) {
    Zam_CProperties resourceSheet(resource_, "Properties", nullptr, 0);
    resourceSheet.show();
    Settle();
    EXPECT_FALSE(resourceSheet.findChild<QPushButton*>("ZamGeneralHook")->isVisible());
    resourceSheet.reject();

    const std::string comment = configuration_->GetSingleLineComment();
    Zam_CProperties sheet(configuration_, "Properties", nullptr, 0);
    sheet.show();
    Settle();
    auto* hook = sheet.findChild<QPushButton*>("ZamGeneralHook");
    auto* edit = sheet.findChild<QLineEdit*>("ZamGeneralComment");
    ASSERT_TRUE(hook && hook->isVisible() && edit);
    Screenshot(sheet, "sheet-configuration-general");
    messages_.ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
    QTest::mouseClick(hook, Qt::LeftButton);
    EXPECT_EQ(ReadText(Record()), "");
    EXPECT_EQ(edit->text().toStdString(), comment);
    QTest::mouseClick(hook, Qt::LeftButton);
    EXPECT_EQ(ReadText(Record()), "edit|Config1|" + comment + "\n");
    EXPECT_EQ(edit->text().toStdString(), comment + " (edited)");
    EXPECT_EQ(Texts(messages_),
              std::vector<std::string>(
                  2, "Proceeding with this action can results in reloading the complete project. Continue ?"));
    // The project was not loaded again: the element stays.
    EXPECT_FALSE(sheet.IsElementReplaced());
    EXPECT_EQ(sheet.GetElement(), configuration_);
    sheet.reject();
    EXPECT_EQ(configuration_->GetSingleLineComment(), comment);
}

}  // namespace
