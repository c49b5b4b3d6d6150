// The property sheets of the sample project's elements, driven offscreen by
// mouse and keys: the tabs of each kind of element, the validate-then-save
// step of OK, and the password pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace {

using namespace zamsheet;
using plat::usermsg::CollectingMessages;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        Zam_GetPropertyEnvironment().isEditorOpen = [this] { return editorOpen_; };
    }
    void TearDown() override { Zam_GetPropertyEnvironment() = saved_; }

    Zam_CProject& Project() { return *structure_.GetProject(); }
    Zam_CProjectElement* Find(const std::string& name, uint16_t type) { return Project().FindElement(name, type); }

    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProjectStructure structure_;
    Zam_PropertyEnvironment saved_ = Zam_GetPropertyEnvironment();
    int editorOpen_ = 0;
};

TEST_F(PropertySheetTest, EachKindOfElementHasItsTabsInOrder) {
    struct Case {
        std::string name;
        uint16_t type;
        std::vector<std::string> tabs;
        std::string screenshot;
    };
    const std::vector<Case> cases = {
        {"", ZAM_TYPE_PROJECT, {"Security", "Version Control", "Velscope Projects"}, "sheet-project"},
        {"Config1", ZAM_TYPE_CONFIGURATION, {"General", "Hardware", "Security"}, "sheet-configuration"},
        {"Res1",
         ZAM_TYPE_RESOURCE,
         {"General", "Target", "Code", "Settings", "Network", "Extended", "Security"},
         "sheet-resource"},
        {"Counter", ZAM_TYPE_PROGRAM, {"General", "Security", "Code Generation"}, "sheet-program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenshot);
        Zam_CProjectElement* element = c.type == ZAM_TYPE_PROJECT ? &Project() : Find(c.name, c.type);
        ASSERT_NE(element, nullptr);
        Zam_CProperties sheet(element, "Properties", nullptr, 0);
        EXPECT_EQ(Titles(sheet), c.tabs);
        sheet.show();
        // Help is not installed; Apply belongs to the SFC block settings only.
        for (QPushButton* button : sheet.findChildren<QPushButton*>())
            if (button->text() == "Help") EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(sheet.GetApplyButton()->isEnabled());
        // Every tab shows its whole title, none behind scroll arrows.
        QApplication::processEvents();
        QTabBar* bar = sheet.findChild<QTabWidget*>()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8);
            EXPECT_LE(bar->tabRect(i).right(), bar->width());
        }
        Screenshot(sheet, c.screenshot);
        // The Security tab of the resource and of the program.
        if (c.type == ZAM_TYPE_RESOURCE || c.type == ZAM_TYPE_PROGRAM) {
            ClickTab(sheet, static_cast<int>(std::find(c.tabs.begin(), c.tabs.end(), "Security") - c.tabs.begin()));
            EXPECT_EQ(sheet.GetPageTitle(sheet.GetActiveIndex()), "Security");
            Screenshot(sheet, c.screenshot + "-security");
        }
        sheet.reject();
    }
}

// A page whose check and save answer as told and count their calls.
class ScriptedPage : public Zam_CPropertyPage {
public:
    explicit ScriptedPage(const QString& title) : Zam_CPropertyPage(title) {}
    int CheckData() override { return ++checks, check; }
    int SaveData() override { return ++saves, save; }
    int check = 1, save = 1, checks = 0, saves = 0;
};

class ScriptedSheet : public Zam_CPropertySheet {
public:
    ScriptedSheet() : Zam_CPropertySheet("Scripted", nullptr) {
        for (ScriptedPage*& page : pages) AddPropertyPage(page = new ScriptedPage(QString("Page %1").arg(&page - pages)));
    }
    Zam_CProjectElement* GetElement() override { return nullptr; }
    ScriptedPage* pages[3] = {};
};

TEST_F(PropertySheetTest, OkChecksEveryModifiedPageBeforeAnyIsWritten) {
    ScriptedSheet sheet;
    ScriptedPage& first = *sheet.pages[1];
    ScriptedPage& second = *sheet.pages[2];
    first.SetDataModified(1);
    second.SetDataModified(1);
    first.check = 0;
    sheet.show();
    ClickOk(sheet);
    // The failing page is shown, the sheet stays open, nothing is written.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(first.saves + second.saves, 0);
    EXPECT_EQ(sheet.pages[0]->IsDataModified(), 0);

    // A failed write is reported and keeps its page on top; what was
    // written is not written again.
    first.check = 1;
    second.save = 0;
    ClickOk(sheet);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(first.saves, 1);
    EXPECT_EQ(second.saves, 1);
    ASSERT_EQ(Texts(messages_).size(), 1u);
    EXPECT_NE(Texts(messages_)[0].find("Page 2"), std::string::npos);
    EXPECT_EQ(messages_.Entries().back().flags & plat::usermsg::MB_ICONMASK, plat::usermsg::MB_ICONERROR);

    second.save = 1;
    ClickOk(sheet);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(first.saves, 1);
    EXPECT_EQ(second.saves, 2);
    EXPECT_EQ(sheet.pages[0]->saves, 0);
}

TEST_F(PropertySheetTest, ProjectPasswordIsCheckedAndKeptInStoredFormOnly) {
    struct Case {
        std::string typed, confirm;
        std::string message;  // "" when accepted
    };
    const std::vector<Case> refused = {
        {"Abc-1234", "Abc-1234", "Passwords can only contain case-sensitive alphanumeric characters"},
        {"Abc 1234", "Abc 1234", "Passwords can only contain case-sensitive alphanumeric characters"},
        {"Abcd1234", "abcd1234", "You must confirm the element password"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed + "/" + c.confirm);
        messages_.Clear();
        Zam_CProperties sheet(&Project(), "Properties", nullptr, 0);
        sheet.show();
        Settle();
        Type(sheet, "ZamSecurityNew", c.typed);
        Type(sheet, "ZamSecurityConfirm", c.confirm);
        ClickOk(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(Texts(messages_), std::vector<std::string>{c.message});
        EXPECT_EQ(Project().IsPasswordProtected(), 0);
        EXPECT_EQ(Project().IsModified(), 0);
        sheet.reject();
    }

    messages_.Clear();
    std::vector<std::string> told;
    Zam_GetPropertyEnvironment().projectPasswordChanged = [&](int readOnly, const std::string& old,
                                                              const std::string& now) {
        told = {std::to_string(readOnly), old, now};
    };
    Zam_CProperties sheet(&Project(), "Properties", nullptr, 0);
    sheet.show();
    Settle();
    // The edits take eight characters; the ninth is not typed.
    Type(sheet, "ZamSecurityNew", "Abcd12345");
    Type(sheet, "ZamSecurityConfirm", "Abcd1234");
    EXPECT_EQ(sheet.findChild<QLineEdit*>("ZamSecurityNew")->text().toStdString(), "Abcd1234");
    Screenshot(sheet, "sheet-project-security");
    ClickOk(sheet);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(Texts(messages_).empty());
    EXPECT_EQ(Project().IsPasswordProtected(), 1);
    EXPECT_EQ(Project().GetPassword(), Zam_PasswordStoredForm("Abcd1234"));
    EXPECT_EQ(Project().IsPasswordValid("Abcd1234"), 1);
    EXPECT_EQ(Project().IsPasswordValid("abcd1234"), 0);
    // The main frame hears of the project's new password.
    EXPECT_EQ(told, (std::vector<std::string>{"0", "", "Abcd1234"}));

    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    std::string stored;
    for (const char* suffix : {"", "-wal", "-journal"}) stored += ReadBytes(install_.SampleDatabase() + suffix);
    EXPECT_EQ(stored.find("Abcd1234"), std::string::npos);
    EXPECT_NE(stored.find(Zam_PasswordStoredForm("Abcd1234")), std::string::npos);
}

TEST_F(PropertySheetTest, SecurityTabRefusesToBeLeftOnAFaultyChange) {
    Zam_CResource* resource = dynamic_cast<Zam_CResource*>(Find("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(resource, nullptr);
    Zam_CProperties sheet(resource, "Properties", nullptr, 6);
    sheet.show();
    Settle();
    ASSERT_EQ(sheet.GetPageTitle(sheet.GetActiveIndex()), "Security");
    // Nothing typed: an open editor does not keep the user on the tab.
    editorOpen_ = 1;
    ClickTab(sheet, 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(Texts(messages_).empty());
    editorOpen_ = 0;
    ClickTab(sheet, 6);
    ASSERT_EQ(sheet.GetActiveIndex(), 6);
    Type(sheet, "ZamSecurityNew", "Res1Pass");
    Type(sheet, "ZamSecurityConfirm", "Res1Pas");
    ClickTab(sheet, 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 6);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"You must confirm the element password"});

    // An open editor: the tab cannot be left, even once the change is right.
    Type(sheet, "ZamSecurityConfirm", "s");
    editorOpen_ = 1;
    messages_.Clear();
    ClickTab(sheet, 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 6);
    EXPECT_EQ(Texts(messages_), std::vector<std::string>{"Please close all documents to change the password protection."});

    editorOpen_ = 0;
    messages_.Clear();
    ClickOk(sheet);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(Texts(messages_).empty());
    EXPECT_EQ(resource->GetOwnPassword(), Zam_PasswordStoredForm("Res1Pass"));
    EXPECT_EQ(resource->IsModified(), 1);
}

// An IEC 61499 program of the programs section cannot take its resource's
// password, and a new password of it goes to the same-named IEC 61499
// programs of the other resources, which share its source: the sample's
// Counter (Res1) and a Counter of Res2 made of Blinker, beside Fill (Res1),
// an IEC 61499 program of another name, which keeps no password.
TEST_F(PropertySheetTest, AnIec61499ProgramsNewPasswordGoesToItsNamesakesInEveryResource) {
    struct Case {
        const char* what;
        int namesake1499;  // the IEC 61499 flag of Res2's Counter
        int shared;        // whether it takes the password
    };
    const Case cases[] = {
        {"the namesake is an IEC 61499 program", 1, 1},
        {"the namesake is a plain program", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        structure_.Close();
        Execute(install_.SampleDatabase(),
                "UPDATE POUs SET Is1499 = 1, RefLanguage = 5 WHERE RefPOUs IN (101, 102, 120);"
                "UPDATE POUs SET Name = 'Counter', Is1499 = " + std::to_string(c.namesake1499) +
                    " WHERE RefPOUs = 102;");
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        auto* counter = dynamic_cast<Zam_CProgram*>(Find("Res1", ZAM_TYPE_RESOURCE)->FindNode(ZAM_TYPE_PROGRAM, "Counter"));
        auto* namesake = dynamic_cast<Zam_CProgram*>(Find("Res2", ZAM_TYPE_RESOURCE)->FindNode(ZAM_TYPE_PROGRAM, "Counter"));
        auto* fill = dynamic_cast<Zam_CProgram*>(Find("Fill", ZAM_TYPE_PROGRAM));
        ASSERT_TRUE(counter && namesake && fill);
        ASSERT_NE(counter, namesake);

        messages_.Clear();
        Zam_CProperties sheet(counter, "Properties", nullptr, 1);
        sheet.show();
        Settle();
        ASSERT_EQ(sheet.GetPageTitle(sheet.GetActiveIndex()), "Security");
        EXPECT_FALSE(sheet.findChild<QCheckBox*>("ZamSecurityUseParent")->isEnabled());
        Type(sheet, "ZamSecurityNew", "Shared1");
        Type(sheet, "ZamSecurityConfirm", "Shared1");
        ClickOk(sheet);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(Texts(messages_).empty());
        const std::string stored = Zam_PasswordStoredForm("Shared1");
        EXPECT_EQ(counter->GetOwnPassword(), stored);
        EXPECT_EQ(namesake->GetOwnPassword(), c.shared ? stored : "");
        EXPECT_EQ(namesake->IsPasswordValid("Shared1"), c.shared);
        // Marked modified, its row is written by the next save; the shared
        // source is encrypted again with Counter alone.
        EXPECT_EQ(namesake->IsModified(), c.shared);
        EXPECT_EQ(counter->IsPasswordChanged(), 1);
        EXPECT_EQ(namesake->IsPasswordChanged(), 0);
        EXPECT_EQ(fill->GetOwnPassword(), "");
    }
}

TEST_F(PropertySheetTest, CancelWritesNothing) {
    Zam_CProperties sheet(&Project(), "Properties", nullptr, 0);
    sheet.show();
    Settle();
    Type(sheet, "ZamSecurityNew", "Abcd1234");
    Type(sheet, "ZamSecurityConfirm", "Abcd1234");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(Project().IsPasswordProtected(), 0);
    EXPECT_EQ(Project().IsModified(), 0);
}

}  // namespace
