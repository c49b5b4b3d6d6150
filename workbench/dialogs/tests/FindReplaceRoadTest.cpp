// Edit > Find / Replace in POUs in the workbench on the sample project, with
// the graphic editor open on a POU: Ctrl+F goes through the services module
// to the window, a Find Next reaches the editor, which finds the text there
// (in the POU named, also behind another of its windows) and moves on from
// one match to the next, on from the SFC chart to the flow chart and round;
// the window keeps its place from one request to the next, hides its scope
// when the settings say so, and refuses replacing in a POU entered read-only.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <csignal>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace findreplaceroad {

using zamsheet::Screenshot;
using zamsheet::Settle;
using zamtest::WaitFor;

// Ctrl+F on the main window; the window of the request that comes back.
Zam_CDlgFindReplace* PressCtrlF(Zam_CMainFrame* frame) {
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) return nullptr;
    QTest::keyClick(frame, Qt::Key_F, Qt::ControlModifier);
    Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
    return WaitFor([&] { return dialog.isVisible(); }) ? &dialog : nullptr;
}

// Types the texts over those the window kept from before and sets whole
// word on, by keys and mouse.
void EnterWholeWord(Zam_CDlgFindReplace& dialog, const char* find, const char* replace) {
    for (const auto& [name, text] : {std::pair{"find", find}, std::pair{"replace", replace}}) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    auto* wholeWord = dialog.findChild<QCheckBox*>("wholeWord");
    if (!wholeWord->isChecked()) QTest::mouseClick(wholeWord, Qt::LeftButton, {}, QPoint(6, 6));
}

// The workbench on the sample, with the editors found in the build's
// folder; the editors are closed at the end, also when a test stops early.
class FindReplaceRoad : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        install.Env().Set("VELMORA_QESH_EDITOR_DIR", std::string(VELMORA_OUT_DIR) + "/bin");
        // The sample's programs carry order 0, which the model reads as nested
        // programs and drops; give them their places at the top.
        ASSERT_EQ(RunSql("UPDATE POUs SET \"Order\" = 1 WHERE RefPOUs IN (101, 102)"), "");
        app = zamtest::StartOnSample(install, messages);
        ASSERT_NE(app, nullptr);
        frame = app->GetMainFrame();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        counter = dynamic_cast<Zam_CProgram*>(app->GetOpenProject()->FindElement("Counter", ZAM_TYPE_PROGRAM));
        ASSERT_NE(counter, nullptr);
        source = install.SampleProject() + "/Config1/Res1/Counter.stf";
    }
    // Runs statements on the sample's database; the error, empty for none.
    std::string RunSql(const char* statements) {
        sqlite3* db = nullptr;
        std::string error = sqlite3_open(install.SampleDatabase().c_str(), &db) == SQLITE_OK ? "" : "cannot open";
        if (error.empty() && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return error;
    }
    // Opens the POU `name` of Res1 in the editor of its language and waits
    // until that editor has it.
    ::testing::AssertionResult OpenInEditor(int32_t language, const std::string& name, const char* editor) {
        const std::string path = install.SampleProject() + "/Config1/Res1/" + name + ".stf";
        if (ZAM_QESH(QeshEdit, language, path.c_str(), nullptr) != 1)
            return ::testing::AssertionFailure() << name << " was not opened";
        if (!WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, path.c_str(), editor) == 1; }))
            return ::testing::AssertionFailure() << editor << " does not have " << name;
        return ::testing::AssertionSuccess();
    }
    void TearDown() override {
        ZAM_QESH(QeshCloseAllEditors, 0);
        if (app) app->ExitInstance();
    }
    zamtest::Installation install;
    plat::usermsg::CollectingMessages messages;
    std::unique_ptr<CZamApp> app;
    Zam_CMainFrame* frame = nullptr;
    Zam_CProgram* counter = nullptr;
    std::string source;
};

TEST_F(FindReplaceRoad, AFindThatStartsTheEditorSelectsTheTextAtOnce) {
    ASSERT_EQ(ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST"), 0);
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("find"), "MaxCount");
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1) << "the editor started by the request found the text";
    EXPECT_EQ(ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST"), 1);
    dialog->close();
}

// Find Next past the last match goes round the project rather than staying
// where it is: the sample's one MaxCount is found again from the top of
// Counter, and the window says that the search went on from the beginning.
// Ctrl+F starts on what the architecture has selected: the POUs of a
// configuration or of a resource; without a selection, the entire project.
TEST_F(FindReplaceRoad, CtrlFStartsOnTheScopeOfTheArchitecturesSelection) {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    Zam_CProject* project = app->GetOpenProject();
    const struct Case {
        Zam_CProjectElement* element;
        const char* scope;
    } cases[] = {{nullptr, "Entire Project"},
                 {project->FindElement("Config1", ZAM_TYPE_CONFIGURATION), "Current Configuration (Config1)"},
                 {project->FindElement("Res1", ZAM_TYPE_RESOURCE), "Current Resource (Res1)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        document->SelectItem(c.element ? document->FindElementBox(c.element) : nullptr);
        Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QComboBox*>("scope")->currentText().toStdString(), c.scope);
        dialog->close();
        ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); }));
    }
}

TEST_F(FindReplaceRoad, FindNextPastTheLastMatchGoesRoundAndSaysSo) {
    ASSERT_EQ(ZAM_QESH(QeshEdit, counter->GetLanguage(), source.c_str(), nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST") == 1; }));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("find"), "MaxCount");
    auto* findNext = dialog->findChild<QPushButton*>("findNext");
    QTest::mouseClick(findNext, Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1);
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        const size_t said = messages.Entries().size();
        QTest::mouseClick(findNext, Qt::LeftButton);
        EXPECT_EQ(dialog->GetLastAnswer(), 1) << "found again from the top";
        ASSERT_EQ(messages.Entries().size(), said + 1);
        EXPECT_EQ(messages.Entries().back().text,
                  "The search passed the last match of the 'MaxCount' string and went on from the "
                  "beginning.");
    }
    Screenshot(*dialog, "find-next-goes-round");
    dialog->close();
}

// A POU already open in its editor, behind another POU of the same editor
// program: each Find Next brings it forward and selects its next match,
// which Replace then changes (here the second "Count" of Counter).
TEST_F(FindReplaceRoad, FindNextSelectsEachMatchOfAnOpenPouInTurn) {
    auto* main = dynamic_cast<Zam_CProgram*>(app->GetOpenProject()->FindElement("Main", ZAM_TYPE_PROGRAM));
    ASSERT_NE(main, nullptr);
    const std::string mainSource = install.SampleProject() + "/Config1/Res1/Main.stf";
    ASSERT_EQ(ZAM_QESH(QeshEdit, counter->GetLanguage(), source.c_str(), nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST") == 1; }));
    ASSERT_EQ(ZAM_QESH(QeshEdit, main->GetLanguage(), mainSource.c_str(), nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, mainSource.c_str(), "ST") == 1; }));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    EnterWholeWord(*dialog, "Count", "Total");
    auto* findNext = dialog->findChild<QPushButton*>("findNext");
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(findNext, Qt::LeftButton);
        EXPECT_EQ(dialog->GetLastAnswer(), 1) << press;
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>("replaceOne"), Qt::LeftButton);
    Screenshot(*dialog, "find-next-in-open-pou");
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    const std::string text = zamtest::ReadText(source);
    EXPECT_EQ(text.substr(0, text.find("THEN")),
              "PROGRAM Counter\r\nCount := Total + Increment;\r\nIF Count >= MaxCount ");
    dialog->close();
}

// The chart Fill and the flow chart Filling open in their editors, neither
// with its code shown: Find Next selects Fill's "Level", then goes on to
// Filling's; past that the search goes round to Fill's again. Replace
// changes the match selected each time.
TEST_F(FindReplaceRoad, FindNextGoesFromTheChartToTheFlowChartAndRound) {
    const std::string folder = install.SampleProject() + "/Config1/Res1/";
    const std::string fill = folder + "Fill.stf", filling = folder + "Filling.stf";
    ASSERT_EQ(ZAM_QESH(QeshEdit, 1, fill.c_str(), nullptr), 1);
    ASSERT_EQ(ZAM_QESH(QeshEdit, 7, filling.c_str(), nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, fill.c_str(), "SFC") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, filling.c_str(), "FC") == 1; }));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    EnterWholeWord(*dialog, "Level", "Height");
    auto* findNext = dialog->findChild<QPushButton*>("findNext");
    auto* replace = dialog->findChild<QPushButton*>("replaceOne");
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(findNext, Qt::LeftButton);
        EXPECT_EQ(dialog->GetLastAnswer(), 1) << press;
    }
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
    // Filling's match replaced; the find goes on, round to Fill's.
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries().back().text,
              "The search passed the last match of the 'Level' string and went on from the beginning.");
    QTest::mouseClick(replace, Qt::LeftButton);
    Screenshot(*dialog, "find-next-through-the-charts");
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    EXPECT_NE(zamtest::ReadText(filling).find("\nHeight >= 100"), std::string::npos) << zamtest::ReadText(filling);
    EXPECT_NE(zamtest::ReadText(fill).find("\nHeight > 80"), std::string::npos) << zamtest::ReadText(fill);
    dialog->close();
}

TEST_F(FindReplaceRoad, CtrlFFindsTheTextInTheOpenGraphicEditor) {
    ASSERT_EQ(ZAM_QESH(QeshEdit, counter->GetLanguage(), source.c_str(), nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST") == 1; }));

    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    auto* scope = dialog->findChild<QComboBox*>("scope");
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(scope->count(), 2) << "the project and the opened POUs";
    auto* find = dialog->findChild<QLineEdit*>("find");
    QTest::keyClicks(find, "MaxCount");
    QTest::mouseClick(dialog->findChild<QCheckBox*>("wholeWord"), Qt::LeftButton, {}, QPoint(6, 6));
    // A POU entered without the right to change it refuses replacing.
    ZAM_QESH(QeshSetPOUEnteredAttributes, 0, counter->GetReference(), "", 2);
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1) << "the editor found the text";
    EXPECT_TRUE(messages.Entries().empty()) << messages.Entries().front().text;
    EXPECT_FALSE(dialog->findChild<QPushButton*>("replaceOne")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("replace")->isEnabled());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("findNext")->isEnabled());
    ZAM_QESH(QeshSetPOUEnteredAttributes, 0, counter->GetReference(), "", 1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_TRUE(dialog->findChild<QPushButton*>("replaceOne")->isEnabled());
    Screenshot(*dialog, "find-replace-from-menu");

    // Closed and asked for again: in the same place; the settings' switch
    // hides the scope.
    dialog->move(140, 170);
    Settle();
    const QPoint place = dialog->pos();
    QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); }));
    plat::profile::WriteString(app->GetProjectStructure()->GetSettingsFile(), "Settings", "SearchScope", "0");
    ASSERT_EQ(PressCtrlF(frame), dialog);
    EXPECT_EQ(dialog->pos(), place);
    EXPECT_FALSE(scope->isVisible());
    Screenshot(*dialog, "find-replace-without-scope");
    dialog->close();

    EXPECT_EQ(ZAM_QESH(QeshCloseAllEditors, 0), 1);
    EXPECT_TRUE(WaitFor([&] { return ZAM_QESH(QeshIsFileOpen, source.c_str(), "ST") == 0; }));
}

// Beside Fill and Filling a second chart, Tank, and a second flow chart,
// Drain, each a copy of its sample with other texts.
class FindReplaceRoadTwoOfEach : public FindReplaceRoad {
protected:
    void SetUp() override {
        const std::string folder = install.SampleProject() + "/Config1/Res1/";
        const auto copy = [&](const char* from, const char* to, std::vector<std::pair<std::string, std::string>> words) {
            std::string text = zamtest::ReadText(folder + from);
            for (const auto& [old, now] : words)
                for (size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + now.size()))
                    text.replace(at, old.size(), now);
            zamtest::WriteText(folder + to, text);
        };
        copy("Fill.stf", "Tank.stf", {{"Pump", "Valve"}, {"80", "90"}});
        copy("Filling.stf", "Drain.stf", {{"Pump", "Valve"}, {"100", "5"}});
        ASSERT_EQ(RunSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
                         "RefLocalization, \"Order\") VALUES (141, 'Tank', 1, 1, '', 1, 4, 5), "
                         "(142, 'Drain', 1, 1, '', 7, 4, 6);"
                         "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (141, 0, 0), (142, 0, 0);"),
                  "");
        FindReplaceRoad::SetUp();
    }
};

// The POU found is open behind another of its editor's windows: the find
// goes to its window, selects the match there, and Replace changes it.
TEST_F(FindReplaceRoadTwoOfEach, TheFindReachesTheChartNamedBehindAnother) {
    const std::string folder = install.SampleProject() + "/Config1/Res1/";
    for (const auto& [language, editor, names] :
         {std::tuple{1, "SFC", std::pair{"Fill", "Tank"}}, std::tuple{7, "FC", std::pair{"Filling", "Drain"}}})
        for (const char* name : {names.first, names.second}) ASSERT_TRUE(OpenInEditor(language, name, editor));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    for (const auto& [find, replace] : {std::pair{"80", "85"}, std::pair{"100", "120"}}) {
        SCOPED_TRACE(find);
        EnterWholeWord(*dialog, find, replace);
        QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
        EXPECT_EQ(dialog->GetLastAnswer(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("replaceOne"), Qt::LeftButton);
    }
    Screenshot(*dialog, "find-in-the-chart-behind");
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    EXPECT_NE(zamtest::ReadText(folder + "Fill.stf").find("\nLevel > 85"), std::string::npos);
    EXPECT_NE(zamtest::ReadText(folder + "Filling.stf").find("\nLevel >= 120"), std::string::npos);
    EXPECT_NE(zamtest::ReadText(folder + "Tank.stf").find("\nLevel > 90"), std::string::npos);
    dialog->close();
}

// The code of one chart has the focus when the find moves on to another
// chart of the same editor: the match is selected in that chart's own code
// and Replace changes it there, the first chart's code left as it was.
TEST_F(FindReplaceRoadTwoOfEach, TheFindLeavesTheCodeOfTheChartBeforeAlone) {
    const std::string folder = install.SampleProject() + "/Config1/Res1/";
    for (const char* name : {"Fill", "Tank"}) ASSERT_TRUE(OpenInEditor(1, name, "SFC"));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    // Tank's code opened on its Valve, the focus in it.
    EnterWholeWord(*dialog, "Valve", "");
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    ASSERT_EQ(dialog->GetLastAnswer(), 1);
    EnterWholeWord(*dialog, "Pump", "Motor");
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("replaceOne"), Qt::LeftButton);
    Screenshot(*dialog, "find-in-the-next-chart");
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    EXPECT_NE(zamtest::ReadText(folder + "Fill.stf").find("\nMotor := TRUE;"), std::string::npos)
        << zamtest::ReadText(folder + "Fill.stf");
    const std::string tank = zamtest::ReadText(folder + "Tank.stf");
    EXPECT_NE(tank.find("\nValve := TRUE;"), std::string::npos) << tank;
    EXPECT_EQ(tank.find("Pump"), std::string::npos) << tank;
    EXPECT_EQ(tank.find("Motor"), std::string::npos) << tank;
    dialog->close();
}

// Count in the three kinds of POU the graphic editor shows: four times in
// the text of Counter (ST), once as a variable of the diagram Main (FBD)
// and once as a contact of the ladder Rung (LD).
class FindReplaceRoadThreeKinds : public FindReplaceRoad {
protected:
    void SetUp() override {
        const std::string folder = install.SampleProject() + "/Config1/Res1/";
        std::string main = zamtest::ReadText(folder + "Main.stf");
        main.replace(main.find("X=Lamp"), 6, "X=Count");
        zamtest::WriteText(folder + "Main.stf", main);
        zamtest::WriteText(folder + "Rung.stf",
                           "PROGRAM Rung\r\n#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Count*) (**) "
                           "OTE [2,0] (*Alarm*) (**) EOR [3,0]\r\nEOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n"
                           "#end_info\r\nEND_PROGRAM\r\n");
        ASSERT_EQ(RunSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, SingleTextLine, RefLanguage, "
                         "RefLocalization, \"Order\") VALUES (143, 'Rung', 1, 1, '', 4, 4, 7);"
                         "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (143, 0, 0);"),
                  "");
        FindReplaceRoad::SetUp();
    }
};

// The three open, the text in front: a Find Next and then one Replace for
// each match replace every Count in turn, in the text, the diagram and the
// ladder behind it, each replace moving on to the very next match.
TEST_F(FindReplaceRoadThreeKinds, ReplaceGoesThroughTheTextTheDiagramAndTheLadder) {
    const std::string folder = install.SampleProject() + "/Config1/Res1/";
    for (const auto& [language, name] : {std::pair{4, "Rung"}, std::pair{5, "Main"}, std::pair{2, "Counter"}})
        ASSERT_TRUE(OpenInEditor(language, name, "Vek"));
    Zam_CDlgFindReplace* dialog = PressCtrlF(frame);
    ASSERT_NE(dialog, nullptr);
    EnterWholeWord(*dialog, "Count", "Total");
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(dialog->GetLastAnswer(), 1);
    // Two replaces: the first and the second match of the text, none passed.
    auto* replace = dialog->findChild<QPushButton*>("replaceOne");
    QTest::mouseClick(replace, Qt::LeftButton);
    QTest::mouseClick(replace, Qt::LeftButton);
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    const std::string twice = zamtest::ReadText(source);
    EXPECT_EQ(twice.substr(0, twice.find("THEN")), "PROGRAM Counter\r\nTotal := Total + Increment;\r\nIF Count >= MaxCount ");
    for (int press = 2; press < 6; ++press) QTest::mouseClick(replace, Qt::LeftButton);
    Screenshot(*dialog, "replace-through-three-kinds");
    ASSERT_EQ(ZAM_QESH(QeshSaveAllEditorDoc, 0), 1);
    const std::string counterText = zamtest::ReadText(source);
    EXPECT_EQ(counterText.substr(0, counterText.find("    Wrapped")),
              "PROGRAM Counter\r\nTotal := Total + Increment;\r\nIF Total >= MaxCount THEN\r\n    Total := 0;\r\n");
    EXPECT_NE(zamtest::ReadText(folder + "Main.stf").find("X=Total"), std::string::npos);
    EXPECT_NE(zamtest::ReadText(folder + "Rung.stf").find("(*Total*)"), std::string::npos)
        << zamtest::ReadText(folder + "Rung.stf");
    dialog->close();
}

}  // namespace findreplaceroad
