// The "Find / Replace in POUs" window on the sample project, driven by keys
// and mouse: the scope list of a request from a POU editor, whole-word
// finding across the POUs' source texts, and the warning of a scope
// without a match.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <fstream>

#include "projectmodel/Zam_CProgram.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace findreplacedialog {

using namespace zamsheet;

class FindReplaceDialogTest : public SampleSheetTest {
protected:
    void SetUp() override {
        OpenSample();
        CollectPrograms(&Project());
        ASSERT_GE(programs_.size(), 2u);
    }
    void CollectPrograms(Zam_CNode* node) {
        for (Zam_CNode* child : node->GetChildren()) {
            if (auto* program = dynamic_cast<Zam_CProgram*>(child)) programs_.push_back(program);
            else if (child) CollectPrograms(child);
        }
    }
    Zam_CProgram* Program(const std::string& name) {
        for (Zam_CProgram* p : programs_)
            if (p->GetName() == name) return p;
        ADD_FAILURE() << name;
        return nullptr;
    }
    void WriteSource(const std::string& name, const std::string& text) {
        std::string folder;
        Program(name)->GetDir(folder);
        std::ofstream(folder + "/" + name + ".STF", std::ios::binary | std::ios::trunc) << text;
    }
    std::vector<Zam_CProgram*> programs_;
};

TEST_F(FindReplaceDialogTest, WholeWordFindsAcrossTheProjectAndAScopeWithoutMatchIsNamed) {
    WriteSource("Counter", "XABC := 1;\n");
    WriteSource("Fill", "ABC_1 := 2;\n");
    WriteSource("Filling", "y := ABC+1;\n");
    WriteSource("Main", "nothing here\n");
    WriteSource("Blinker", "abc");
    Zam_CProgram* main = Program("Main");
    Zam_CDlgFindReplace dialog;
    std::vector<std::string> sent;
    dialog.SetSender([&](const Zam_FindCandidate& pou, int32_t code, bool open) -> int32_t {
        sent.push_back(pou.path.substr(pou.path.rfind('/') + 1) + ":" + std::to_string(code) + (open ? "+open" : ""));
        return 1;
    });
    dialog.Open(&Project(), 3, "ABC", main->GetConfiguration()->GetReference(), main->GetResource()->GetReference(),
                main->GetReference());
    dialog.show();
    Settle();
    auto* scope = dialog.findChild<QComboBox*>("scope");
    ASSERT_EQ(scope->count(), 5);
    EXPECT_EQ(scope->itemText(2).toStdString(), "Current Resource (" + main->GetResource()->GetName() + ")");
    EXPECT_EQ(scope->itemText(3), "Current POU (Main)");
    EXPECT_EQ(scope->itemText(4), "Only opened POUs");
    EXPECT_EQ(scope->currentIndex(), 3);

    // Current POU: Main does not hold the text.
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Unable to find the 'ABC' string in this POU.");
    EXPECT_EQ(messages_.Entries()[0].caption, "Find / Replace in POUs");
    EXPECT_TRUE(sent.empty());

    // The entire project, whole words: Filling (ABC+1) and Blinker (abc).
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_Home);
    ASSERT_EQ(scope->currentIndex(), 0);
    ClickBox(dialog.findChild<QCheckBox*>("wholeWord"));
    Screenshot(dialog, "find-replace");
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<std::string>{"Filling.STF:1742+open", "Filling.STF:1742"}))
        << "the POU found stays current while its editor finds the text";

    // With the case matched only Filling is left; Replace All goes there.
    sent.clear();
    ClickBox(dialog.findChild<QCheckBox*>("matchCase"));
    Type(dialog, "replace", "DEF");
    QTest::mouseClick(dialog.findChild<QPushButton*>("replaceAll"), Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<std::string>{"Filling.STF:1744+open"}));
    EXPECT_EQ(messages_.Entries().size(), 1u);

    // Nowhere in the project: the warning names the project.
    WriteSource("Filling", "y := ABC1;\n");
    dialog.Invalidate();
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    ASSERT_EQ(messages_.Entries().size(), 2u);
    EXPECT_EQ(messages_.Entries()[1].text, "Unable to find the 'ABC' string in this Project.");
}

TEST_F(FindReplaceDialogTest, TheButtonsNeedAFindText) {
    Zam_CDlgFindReplace dialog;
    dialog.Open(&Project(), 0, "", 0, 0, 0);
    dialog.show();
    Settle();
    auto* scope = dialog.findChild<QComboBox*>("scope");
    ASSERT_EQ(scope->count(), 2);
    EXPECT_EQ(scope->itemText(1), "Only opened POUs");
    for (const char* name : {"findNext", "replaceOne", "replaceAll"})
        EXPECT_FALSE(dialog.findChild<QPushButton*>(name)->isEnabled()) << name;
    Type(dialog, "find", "x");
    for (const char* name : {"findNext", "replaceOne", "replaceAll"})
        EXPECT_TRUE(dialog.findChild<QPushButton*>(name)->isEnabled()) << name;
}

// "Only opened POUs": the list is taken anew before every action, and the
// POU being searched stays current while its editor finds the text, the
// walk going on to the next opened POU only when it finds no more.
TEST_F(FindReplaceDialogTest, OnlyOpenedPousGoOnInTheCurrentPou) {
    Zam_CProgram* main = Program("Main");
    Zam_CDlgFindReplace dialog;
    dialog.SetOpenTest([](Zam_CProgram* p) { return p->GetName() == "Main" || p->GetName() == "Counter"; });
    std::vector<std::string> sent;
    std::vector<int32_t> answers{1, 1, 0, 1};
    dialog.SetSender([&](const Zam_FindCandidate& pou, int32_t code, bool open) -> int32_t {
        sent.push_back(pou.path.substr(pou.path.rfind('/') + 1) + ":" + std::to_string(code) + (open ? "+open" : ""));
        const int32_t answer = answers.empty() ? 1 : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    });
    dialog.Open(&Project(), 3, "x", main->GetConfiguration()->GetReference(), main->GetResource()->GetReference(),
                main->GetReference());
    dialog.show();
    Settle();
    auto* scope = dialog.findChild<QComboBox*>("scope");
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_End);
    ASSERT_EQ(scope->currentText(), "Only opened POUs");
    for (int i = 0; i < 3; ++i) QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    // Main (the POU of the request) twice, then, found no more there, the
    // other opened POU.
    ASSERT_EQ(sent.size(), 4u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0], "Main.STF:1742");
    EXPECT_EQ(sent[1], "Main.STF:1742");
    EXPECT_EQ(sent[2], "Main.STF:1742");
    EXPECT_EQ(sent[3], "Counter.STF:1742+open");

    // Closed, and asked again from Main's editor: the walk starts anew from
    // Main, not from Counter where the last one stopped.
    QTest::mouseClick(dialog.findChild<QPushButton*>("close"), Qt::LeftButton);
    ASSERT_FALSE(dialog.isVisible());
    sent.clear();
    answers = {1};
    dialog.Open(&Project(), 3, "x", main->GetConfiguration()->GetReference(), main->GetResource()->GetReference(),
                main->GetReference());
    dialog.show();
    Settle();
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_End);
    ASSERT_EQ(scope->currentText(), "Only opened POUs");
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNext"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0], "Main.STF:1742");
    Screenshot(dialog, "zam-find-replace-new-request.png");
}

}  // namespace findreplacedialog
