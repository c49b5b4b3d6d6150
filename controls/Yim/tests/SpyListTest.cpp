// The spy list: variables are listed once, read while a debugger object is
// given (in the display formats; a value that cannot be read says so), and
// come back with the next Init of their project.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "shared/settings/LanguageFolder.h"

namespace spy_list_test {

using read_var_road::IsDecimal;
using read_var_road::WaitFor;

// The application lives to the end of the process: ended among the static
// objects, after a window was shown, it would outlive the platform's devices.
QApplication& Application() {
    static QApplication* application = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "yim_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

// What the list shows in a row, as its widget shows it.
std::string Shown(Yim_CTextDebugList& list, int row, int column) {
    QTreeWidgetItem* item = list.GetList()->topLevelItem(row);
    return item ? item->text(column).toStdString() : std::string("(no row)");
}

class SpyListRoadTest : public read_var_road::ReadVarRoadTest {
protected:
    void SetUp() override {
        Application();
        output = std::make_unique<CBuildBar>();
        ASSERT_NO_FATAL_FAILURE(ReadVarRoadTest::SetUp());
    }
    // The list at the project's Clock program, debugging.
    void InitAtClock(Yim_CTextDebugList& list, bool newSession) {
        list.Init(nullptr, project_, project_, Configuration(), "Resource1", "Clock", 1, 1, 1,
                  output.get(), 1, &debug, newSession);
    }
    std::unique_ptr<CBuildBar> output;
    Wib_CDebug debug;
};

TEST_F(SpyListRoadTest, ValuesAreReadInTheDisplayFormatsAndAnUnreadableOneSaysSo) {
    Yim_CTextDebugList list;
    InitAtClock(list, true);
    EXPECT_EQ(list.AddVariable("Periods", "", 1, 1, 0), 1);
    EXPECT_EQ(list.AddVariable("PERIODS", "", 1, 1, 0), 0);  // listed once
    EXPECT_EQ(list.AddVariable("NoSuchVariable", "DINT", 1, 1, 0), 1);
    EXPECT_EQ(list.AddVariable("  ", "", 1, 1, 0), 0);
    ASSERT_EQ(list.GetCount(), 2u);

    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnName), "Periods");
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnType), "DINT");
    ASSERT_TRUE(WaitFor(
        [&] {
            list.RefreshValues();
            const std::string value = Shown(list, 0, Yim_CTextDebugList::kColumnValue);
            return IsDecimal(value) && value != "0";
        },
        5000))
        << Shown(list, 0, Yim_CTextDebugList::kColumnValue);
    // The unknown variable keeps the caller's text as its type and shows
    // that its value could not be read.
    EXPECT_EQ(Shown(list, 1, Yim_CTextDebugList::kColumnType), "DINT");
    EXPECT_EQ(Shown(list, 1, Yim_CTextDebugList::kColumnValue), Yim_CTextDebugList::kUnreadable);

    list.SetFormatValue(Yim_CTextDebugList::kIntegerHexadecimal, 3);
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnValue).rfind("16#", 0), 0u)
        << Shown(list, 0, Yim_CTextDebugList::kColumnValue);
    // Formats outside their ranges change nothing.
    list.SetFormatValue(12, 6);
    EXPECT_EQ(list.GetIntegerFormat(), 16);
    EXPECT_EQ(list.GetRealFormat(), 3);

    // A local of another POU is read as what it is; a global name is
    // tried when the POU has no such local.
    list.Init(nullptr, project_, project_, Configuration(), "Resource1", "", 1, 1, 0, output.get(),
              1, &debug, false);
    EXPECT_EQ(list.AddVariable("Run@Clock", "", 0, 1, 0), 1);
    EXPECT_EQ(Shown(list, 2, Yim_CTextDebugList::kColumnValue), "TRUE");

    // Debugging ends: no value is shown any more, the variables stay.
    list.ClearSpyList();
    EXPECT_EQ(list.GetDebug(), nullptr);
    ASSERT_EQ(list.GetCount(), 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Shown(list, row, Yim_CTextDebugList::kColumnValue), "") << row;
    list.RefreshValues();
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnValue), "");
}

TEST_F(SpyListRoadTest, AServerThatGoesAwayLeavesValuesThatSayTheyCannotBeRead) {
    Yim_CTextDebugList list;
    InitAtClock(list, true);
    ASSERT_EQ(list.AddVariable("Periods", "", 1, 1, 0), 1);
    ASSERT_TRUE(IsDecimal(Shown(list, 0, Yim_CTextDebugList::kColumnValue)));
    programs.KillAll();
    ASSERT_TRUE(WaitFor(
        [&] {
            list.RefreshValues();
            return Shown(list, 0, Yim_CTextDebugList::kColumnValue) ==
                   Yim_CTextDebugList::kUnreadable;
        },
        5000))
        << Shown(list, 0, Yim_CTextDebugList::kColumnValue);
}

// Return on a row, or a double click, opens the write dialog of its
// variable: a value locked there stays against the running code, and the
// row shows it at once; unlocked, the counter counts on.
TEST_F(SpyListRoadTest, ReturnOrADoubleClickOnARowWritesAndLocksItsVariable) {
    read_var_road::ScriptedDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    struct Restore {
        ~Restore() { Wib_SetReadVarDialogs(nullptr); }
    } restore;
    Yim_CTextDebugList list;
    InitAtClock(list, true);
    ASSERT_EQ(list.AddVariable("Periods", "", 1, 1, 0), 1);
    list.resize(400, 160);
    list.show();
    QTreeWidget& tree = *list.GetList();
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(0));
    dialogs.answer = {Wib_SWriteAnswer::Lock, "-77"};
    QTest::keyClick(&tree, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].name, "PERIODS");
    EXPECT_EQ(dialogs.shown[0].dialog, WIB_DLG_WRITE_VALUE);
    EXPECT_TRUE(WaitFor(
        [&] {
            list.RefreshValues();
            return Shown(list, 0, Yim_CTextDebugList::kColumnValue) == "-77";
        },
        5000))
        << Shown(list, 0, Yim_CTextDebugList::kColumnValue);
    QTest::qWait(500);
    list.RefreshValues();
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnValue), "-77");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    list.grab().save(QString::fromStdString((folder / "spy-list-locked.png").string()));

    dialogs.answer = {Wib_SWriteAnswer::Unlock, ""};
    const QRect cell = tree.visualItemRect(tree.topLevelItem(0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(WaitFor(
        [&] {
            list.RefreshValues();
            return Shown(list, 0, Yim_CTextDebugList::kColumnValue) != "-77";
        },
        5000));

    // Not debugging: nothing is asked, the output bar says why.
    list.ClearSpyList();
    EXPECT_EQ(list.WriteVariable(0), 0);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    QApplication::processEvents();
    const int lines = output->GetTraceList()->count();
    ASSERT_GT(lines, 0);
    EXPECT_EQ(output->GetTraceList()->item(lines - 1)->text().toStdString(),
              "The variable Periods is written while debugging only.");
}

// Without a data server no variable links: the list tries again at each
// refresh and says nothing meanwhile (the server is starting with the
// debugging, and every variable would say so): the value column shows
// that it cannot be read.
TEST(SpyListTest, AVariableThatCannotBeLinkedYetSaysNothingWhileTheServerIsAway) {
    Application();
    plat::testsupport::TestEnv env;
    env.WriteFile("P/keep", "");
    const std::string project = env.Path("P");
    std::string language;
    GetLanguageFolder(language);
    env.WriteFile(plat::paths::Join(language, "PyxWib.err").substr(env.Root().size() + 1),
                  "-518,No data server runs.\r\n");
    CBuildBar output;
    Wib_CDebug debug;
    Yim_CTextDebugList list;
    list.Init(nullptr, project, project, "Config1", "Res1", "Counter", 1, 2, 101, &output, 1, &debug, true);
    ASSERT_EQ(list.AddVariable("Count", "DINT", 101, 1, 0), 1);
    ASSERT_EQ(list.AddVariable("Increment", "DINT", 101, 1, 0), 1);
    for (int refresh = 0; refresh < 3; ++refresh) list.RefreshValues();
    QApplication::processEvents();
    EXPECT_EQ(output.GetTraceList()->count(), 0);
    for (size_t row : {0u, 1u})
        EXPECT_EQ(list.GetText(row, Yim_CTextDebugList::kColumnValue),
                  Yim_CTextDebugList::kUnreadable);
}

// In a narrow bar the value column stays in view, however long the name.
TEST(SpyListTest, TheValueColumnIsInViewInANarrowBar) {
    Application();
    plat::testsupport::TestEnv env;
    env.WriteFile("P/keep", "");
    const std::string project = env.Path("P");
    Yim_CTextDebugList list;
    list.Init(nullptr, project, project, "Config1", "Res1", "Counter", 1, 2, 101, nullptr, 1, nullptr, true);
    ASSERT_EQ(list.AddVariable("Main.FirstInstance.SecondInstance.Count", "DINT", 101, 1, 0), 1);
    for (int width : {190, 400}) {
        list.resize(width, 150);
        list.show();
        QApplication::processEvents();
        QTreeWidget* tree = list.GetList();
        const int viewport = tree->viewport()->width();
        const int at = tree->header()->sectionViewportPosition(Yim_CTextDebugList::kColumnValue);
        const int size = tree->header()->sectionSize(Yim_CTextDebugList::kColumnValue);
        EXPECT_GE(at, 0) << width;
        EXPECT_LE(at + size, viewport) << width;
        EXPECT_GE(size, viewport / 4) << width;
    }
}

// The value column fits its values as they come, in a bar of the width
// it opens with and in a narrower one: the longer name gives way.
TEST(SpyListTest, TheValueColumnFitsItsValues) {
    Application();
    plat::testsupport::TestEnv env;
    env.WriteFile("P/keep", "");
    const std::string project = env.Path("P");
    CBuildBar output;
    Wib_CDebug debug;
    Yim_CTextDebugList list;
    list.Init(nullptr, project, project, "Config1", "Res1", "Counter", 1, 2, 101, &output, 1, &debug,
              true);
    ASSERT_EQ(list.AddVariable("Done", "BOOL", 101, 1, 0), 1);
    ASSERT_EQ(list.AddVariable("Main.FirstInstance.Count", "DINT", 101, 1, 0), 1);
    list.show();
    QTreeWidget* tree = list.GetList();
    for (int width : {list.width(), 190}) {
        list.resize(width, 150);
        // Unlinked, the values say they cannot be read: the longest text the
        // column shows.
        list.RefreshValues();
        QApplication::processEvents();
        const int size = tree->header()->sectionSize(Yim_CTextDebugList::kColumnValue);
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            const QString text = tree->topLevelItem(row)->text(Yim_CTextDebugList::kColumnValue);
            EXPECT_EQ(text.toStdString(), Yim_CTextDebugList::kUnreadable);
            // An item's text has a focus frame's margin and a pixel either side.
            const int margins =
                (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) * 2;
            EXPECT_GE(size, tree->fontMetrics().horizontalAdvance(text) + margins) << width;
        }
        EXPECT_LE(tree->header()->sectionViewportPosition(Yim_CTextDebugList::kColumnValue) + size,
                  tree->viewport()->width())
            << width;
    }
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    list.grab().save(QString::fromStdString((folder / "spy-list-values-whole.png").string()));
}

TEST(SpyListTest, TheVariablesComeBackWithTheNextInitOfTheirProject) {
    Application();
    plat::testsupport::TestEnv env;
    env.WriteFile("A/keep", "");
    env.WriteFile("B/keep", "");
    const std::string a = env.Path("A"), b = env.Path("B");
    Yim_CTextDebugList list;
    // Empty, the list says how variables come into it.
    EXPECT_TRUE(list.IsEmptyTextShown());
    QLabel* empty = list.GetList()->viewport()->findChild<QLabel*>(QStringLiteral("YimSpyListEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->text().contains(QStringLiteral("SpyList.txt")));
    // Outside debugging the variables are listed without values.
    list.Init(nullptr, a, a, "Config1", "Res1", "Counter", 1, 2, 101, nullptr, 1, nullptr, true);
    ASSERT_EQ(list.AddVariable("Increment", "DINT", 101, 1, 0), 1);
    EXPECT_FALSE(list.IsEmptyTextShown());
    list.Init(nullptr, a, a, "Config1", "Res1", "", 1, 2, 0, nullptr, 1, nullptr, false);
    ASSERT_EQ(list.AddVariable("Count", "DINT", 0, 1, 0), 1);
    ASSERT_EQ(list.AddVariable("Wrapped", "BOOL", 0, 1, 0), 1);
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnValue), "");
    // The Delete key's removal.
    list.GetList()->topLevelItem(2)->setSelected(true);
    list.RemoveSelectedVariables();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.AutoSaveSpy(), 1);

    // Emptied, the list has no project: saving keeps the file as it was.
    list.EmptySpyList();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetList()->topLevelItemCount(), 0);
    EXPECT_TRUE(list.IsEmptyTextShown());
    EXPECT_EQ(list.AutoSaveSpy(), 0);

    // Another project has none; the first one's come back (once).
    list.Init(nullptr, b, b, "", "", "", 0, 0, 0, nullptr, 1, nullptr, true);
    EXPECT_EQ(list.GetCount(), 0u);
    list.Init(nullptr, a + "/", a + "/", "", "", "", 0, 0, 0, nullptr, 1, nullptr, true);
    ASSERT_EQ(list.GetCount(), 2u);
    list.Init(nullptr, a, a, "", "", "", 0, 0, 0, nullptr, 1, nullptr, true);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnName), "Increment");
    EXPECT_EQ(Shown(list, 0, Yim_CTextDebugList::kColumnType), "DINT");
    EXPECT_EQ(Shown(list, 1, Yim_CTextDebugList::kColumnName), "Count");
    EXPECT_EQ(list.GetList()->topLevelItem(0)->toolTip(0).toStdString(), "Config1:Res1:Counter");

    // An editor's record: its project, names and variable.
    _s_spy record;
    record.strProjectPath = b;
    record.strConfName = "Config1";
    record.strResName = "Res1";
    record.strPouName = "Counter";
    record.strVarName = "Increment";
    EXPECT_EQ(list.InitAndAddVariable(record, 0), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetProjectFolder(), b);
}

}  // namespace spy_list_test
