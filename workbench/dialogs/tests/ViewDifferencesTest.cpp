// The difference view of two versions: element comparison of XML documents
// fetched from version control, the colours of its lines, walking the
// blocks of differences with the buttons, and the line comparison of
// source texts.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "platform/testsupport/TestEnv.h"
#include "workbench/dialogs/Zam_CDlgViewDifferences.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace viewdifferences {

using namespace zamsheet;
using plat::testsupport::TestEnv;
using S = structLineData;

std::string Statuses(const std::vector<structLineData>& lines) {
    std::string s;
    for (const structLineData& l : lines) s += static_cast<char>('0' + l.m_status);
    return s;
}

class ViewDifferencesTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    // Shows the view and switches it to the source texts with its button.
    static void ShowSourceTexts(Zam_CDlgViewDifferences& view) {
        view.resize(640, 360);
        view.show();
        Settle();
        QTest::mouseClick(view.findChild<QPushButton*>("switchStf"), Qt::LeftButton);
        Settle();
    }
    TestEnv env_;
};

TEST_F(ViewDifferencesTest, TwoRevisionsOfADocumentColourModifiedAndOneSidedLines) {
    if (!Zam_CiroIsEnabled("")) GTEST_SKIP() << "version control (module Ciro with rcs) is not available";
    const std::string repo = env_.Path("Prj/VSC/repository"), work = env_.Path("Prj/VSC");
    const std::string doc = "Cfg1.Res1.Pou1.xml";
    const std::string v1 = "<POU name=\"Pou1\" period=\"10\" old=\"x\"><VARIABLE name=\"a\" type=\"BOOL\"/></POU>\n";
    const std::string v2 =
        "<POU name=\"Pou1\" period=\"20\"><VARIABLE name=\"a\" type=\"BOOL\"/><VARIABLE name=\"b\" type=\"INT\"/></POU>\n";
    for (const std::string* content : {&v1, &v2}) {
        std::string label;
        ASSERT_NE(Zam_CiroCheckIn(repo, env_.WriteFile("Prj/VSC/" + doc, *content), "m", false, label, work), 0);
    }
    // The two sides as the comparison prepares them.
    const std::string side1 = env_.Path("Prj/VSC/$1.xml"), side2 = env_.Path("Prj/VSC/$2.xml");
    ASSERT_NE(Zam_CiroGetVersion(repo, doc, "1.1", work), 0);
    std::filesystem::rename(work + "/" + doc, side1);
    ASSERT_NE(Zam_CiroGetVersion(repo, doc, "1.2", work), 0);
    std::filesystem::rename(work + "/" + doc, side2);

    auto* view = new Zam_CDlgViewDifferences("Cfg1/Res1/Pou1", side1, side2, "", "", "", "", "1.1", "1.2", 6, "");
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    Settle();
    EXPECT_EQ(view->windowTitle(), "Velmora File Differences for \"Cfg1/Res1/Pou1\"");
    // POU, its first variable (name, type), the variable only in 1.2 (name,
    // type), then the POU's attributes name, period, old.
    ASSERT_EQ(Statuses(view->Lines()), "0" "000" "022" "013");
    EXPECT_EQ(view->Lines()[8].m_text1, "10");
    EXPECT_EQ(view->Lines()[8].m_text2, "20");

    auto* file1 = view->findChild<QTreeWidget*>("file1Tree");
    auto* file2 = view->findChild<QTreeWidget*>("file2Tree");
    auto* data = view->findChild<QTreeWidget*>("dataTree");
    ASSERT_EQ(file1->topLevelItemCount(), 10);
    struct Row {
        int line;
        QColor left, right;
    } rows[] = {{0, {}, {}}, {5, QColor(192, 192, 192), QColor(0, 0, 255)}, {8, QColor(255, 0, 0), QColor(255, 0, 0)},
                {9, QColor(0, 0, 255), QColor(192, 192, 192)}};
    for (const Row& r : rows) {
        const QBrush left = file1->topLevelItem(r.line)->foreground(0);
        const QBrush right = file2->topLevelItem(r.line)->foreground(0);
        EXPECT_EQ(left.style() == Qt::NoBrush ? QColor() : left.color(), r.left) << r.line;
        EXPECT_EQ(right.style() == Qt::NoBrush ? QColor() : right.color(), r.right) << r.line;
    }
    ASSERT_EQ(data->topLevelItem(0)->childCount(), 5);
    EXPECT_EQ(data->topLevelItem(0)->child(1)->child(1)->text(0), "type") << "the new variable's attribute";

    // The first difference is selected; Next walks the blocks, Prev back.
    EXPECT_EQ(view->Current(), 5);
    auto* next = view->findChild<QPushButton*>("next");
    auto* prev = view->findChild<QPushButton*>("prev");
    EXPECT_FALSE(prev->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(view->Current(), 8);
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(view->Current(), 9) << "no block after 8 and 9: the last difference";
    EXPECT_FALSE(next->isEnabled());
    Screenshot(*view, "vcs-differences");
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(view->Current(), 8);
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(view->Current(), 5);
    // Clicking a row of a file tree makes it the current line.
    QTest::mouseClick(file2->viewport(), Qt::LeftButton, {}, file2->visualItemRect(file2->topLevelItem(9)).center());
    EXPECT_EQ(view->Current(), 9);
    EXPECT_TRUE(data->topLevelItem(0)->child(4)->isSelected()) << "the attribute old in the data tree";
    EXPECT_TRUE(file1->topLevelItem(9)->isSelected());

    QTest::mouseClick(view->findChild<QPushButton*>("close"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(side1)) << "the view deletes its prepared files";
    EXPECT_FALSE(std::filesystem::exists(side2));
}

TEST_F(ViewDifferencesTest, SourceTextsCompareLineByLine) {
    struct Case {
        const char* name;
        const char* text1;
        const char* text2;
        const char* statuses;
    } cases[] = {
        {"two lines added at the end", "a\nb\n", "a\nb\nc\nd\n", "0022"},
        {"a line keeping 60 per cent in place", "x := 1;\nlonger line here\n", "x := 1;\nlonger line HERE\n", "01"},
        {"a line keeping less", "start\nabcdefgh\nend\n", "start\nzzzzzzzz\nend\n", "0320"},
        {"lines inserted before a match", "a\nb\n", "a\nq\nr\nb\nt\n", "02202"},
        {"the second shorter", "a\nb\nc\n", "a\nc\n", "030"},
    };
    for (const Case& c : cases) {
        const std::vector<structLineData> lines = Zam_CompareTexts(c.text1, true, c.text2, true);
        EXPECT_EQ(Statuses(lines), c.statuses) << c.name;
        for (const structLineData& l : lines) {
            if (l.m_status == S::kOnlyFirst) EXPECT_EQ(l.m_text2, "") << c.name;
            if (l.m_status == S::kOnlySecond) EXPECT_EQ(l.m_text1, "") << c.name;
        }
    }
    const std::vector<structLineData> only = Zam_CompareTexts("a\nb\n", true, "", false);
    ASSERT_EQ(only.size(), 2u);
    EXPECT_EQ(only[0].m_text2, "File not available.");
    EXPECT_EQ(only[1].m_text2, "");
    EXPECT_EQ(Zam_CompareTexts("", false, "", false)[0].m_text1, "File not available.");

    // A POU's view switches to its source texts and back without comparing
    // again.
    const std::string s1 = env_.WriteFile("$3.stf", "a\nb\n"), s2 = env_.WriteFile("$4.stf", "a\nb\nc\nd\n");
    Zam_CDlgViewDifferences view("P", "", "", "", "", s1, s2, "1.1", "Current", 6, "");
    view.show();
    Settle();
    QTest::mouseClick(view.findChild<QPushButton*>("switchStf"), Qt::LeftButton);
    EXPECT_EQ(view.Mode(), 1);
    EXPECT_EQ(Statuses(view.Lines()), "0022");
    EXPECT_FALSE(view.findChild<QTreeWidget*>("dataTree")->isVisible());
    EXPECT_EQ(view.findChild<QTreeWidget*>("file2Tree")->topLevelItem(2)->foreground(0).color(), QColor(0, 0, 255));
    Screenshot(view, "vcs-differences-source");
    QTest::mouseClick(view.findChild<QPushButton*>("switchXml"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>("switchStf"), Qt::LeftButton);
    EXPECT_EQ(Statuses(view.Lines()), "0022");
}

// Scrolled sideways by a click on its horizontal bar, one version's tree
// takes the other along, both ways.
TEST_F(ViewDifferencesTest, TheTwoVersionsScrollSidewaysTogether) {
    const std::string wide(300, 'w');
    const std::string s1 = env_.WriteFile("$5.stf", "a := 1;\n" + wide + "\n"),
                      s2 = env_.WriteFile("$6.stf", "a := 2;\n" + wide + "x\n");
    Zam_CDlgViewDifferences view("P", "", "", "", "", s1, s2, "1.1", "Current", 6, "");
    ShowSourceTexts(view);
    auto* file1 = view.findChild<QTreeWidget*>("file1Tree");
    auto* file2 = view.findChild<QTreeWidget*>("file2Tree");
    for (QTreeWidget* tree : {file1, file2}) {
        QScrollBar* bar = tree->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << tree->objectName().toStdString();
        ASSERT_GT(bar->maximum(), 0);
    }
    QScrollBar* bar1 = file1->horizontalScrollBar();
    QScrollBar* bar2 = file2->horizontalScrollBar();
    // A click right of the handle pages to the right.
    QTest::mouseClick(bar1, Qt::LeftButton, {}, QPoint(bar1->width() - 30, bar1->height() / 2));
    Settle();
    ASSERT_GT(bar1->value(), 0);
    EXPECT_EQ(bar2->value(), bar1->value());
    Screenshot(view, "vcs-differences-scrolled-sideways");
    bar2->setValue(0);
    EXPECT_EQ(bar1->value(), 0);
}

// Scrolled to the end, both versions still show the same lines side by
// side, whether or not one has a line wider than its tree.
TEST_F(ViewDifferencesTest, TheVersionsKeepTheirLinesSideBySideAtTheEnd) {
    std::string text1, text2;
    for (int i = 0; i < 60; ++i) text1 += "x" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
    text2 = text1 + "(* " + std::string(300, 'w') + " *)\n";
    const std::string s1 = env_.WriteFile("$7.stf", text1), s2 = env_.WriteFile("$8.stf", text2);
    Zam_CDlgViewDifferences view("P", "", "", "", "", s1, s2, "1.1", "Current", 6, "");
    ShowSourceTexts(view);
    auto* bar = view.findChild<QScrollBar*>("scrollBar");
    bar->setValue(bar->maximum());
    Settle();
    // The source texts show the two versions alone (no data tree).
    std::vector<int> top;
    for (const char* name : {"file1Tree", "file2Tree"}) {
        auto* tree = view.findChild<QTreeWidget*>(name);
        QTreeWidgetItem* first = tree->itemAt(QPoint(2, 2));
        ASSERT_NE(first, nullptr) << name;
        top.push_back(first->data(0, Qt::UserRole).toInt());
    }
    EXPECT_EQ(top[1], top[0]);
    // A sideways bar is usable only where its tree's content is wider.
    EXPECT_FALSE(view.findChild<QTreeWidget*>("file1Tree")->horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(view.findChild<QTreeWidget*>("file2Tree")->horizontalScrollBar()->isEnabled());
    Screenshot(view, "vcs-differences-scrolled-to-the-end");
}

// The view's one scroll bar moves the trees a line at a time with its
// arrows and forty lines a page, the versions staying side by side.
TEST_F(ViewDifferencesTest, TheScrollBarPagesByFortyLines) {
    std::string text1;
    for (int i = 0; i < 200; ++i) text1 += "x" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
    const std::string text2 = text1 + "y := 1;\n";
    const std::string s1 = env_.WriteFile("$9.stf", text1), s2 = env_.WriteFile("$10.stf", text2);
    Zam_CDlgViewDifferences view("P", "", "", "", "", s1, s2, "1.1", "Current", 6, "");
    ShowSourceTexts(view);
    auto* bar = view.findChild<QScrollBar*>("scrollBar");
    bar->setValue(0);
    Settle();
    const auto top = [&view](const char* name) {
        QTreeWidgetItem* first = view.findChild<QTreeWidget*>(name)->itemAt(QPoint(2, 2));
        return first ? first->data(0, Qt::UserRole).toInt() : -1;
    };
    QTest::keyClick(bar, Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(top("file1Tree"), 40);
    EXPECT_EQ(top("file2Tree"), 40);
    QTest::keyClick(bar, Qt::Key_Down);
    Settle();
    EXPECT_EQ(bar->value(), 41);
    QTest::keyClick(bar, Qt::Key_PageUp);
    Settle();
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(top("file2Tree"), 1);
    Screenshot(view, "vcs-differences-paged");
}

// In the XML modes the data tree's sideways bar is shown but disabled
// while its lines fit, and enabled once the tree is narrower than them.
TEST_F(ViewDifferencesTest, TheDataTreesSidewaysBarIsEnabledOnlyWhenItsContentIsWider) {
    const std::string x1 = env_.WriteFile("$5.xml", "<configuration name=\"C\"/>\n");
    const std::string x2 = env_.WriteFile("$6.xml", "<configuration name=\"C\"/>\n");
    Zam_CDlgViewDifferences view("C", x1, x2, "", "", "", "", "1.1", "1.2", 1, "");
    view.resize(900, 360);
    view.show();
    Settle();
    auto* data = view.findChild<QTreeWidget*>("dataTree");
    ASSERT_TRUE(data->isVisible());
    EXPECT_TRUE(data->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(data->horizontalScrollBar()->isEnabled());
    view.resize(470, 360);
    data->setFixedWidth(40);
    Settle();
    EXPECT_TRUE(data->horizontalScrollBar()->isEnabled());
}

// A configuration's view switches to its I/O configuration documents and
// back; the view deletes all its files when it closes.
TEST_F(ViewDifferencesTest, AConfigurationSwitchesToItsIoConfiguration) {
    const std::string x1 = env_.WriteFile("$5.xml", "<configuration name=\"C\"/>\n");
    const std::string x2 = env_.WriteFile("$6.xml", "<configuration name=\"C\"/>\n");
    const std::string io1 = env_.WriteFile("C_IOConfig$5.xml", "<ioConfig><device name=\"D1\" slot=\"1\"/></ioConfig>\n");
    const std::string io2 = env_.WriteFile("C_IOConfig$6.xml", "<ioConfig><device name=\"D1\" slot=\"2\"/></ioConfig>\n");
    {
        Zam_CDlgViewDifferences view("C", x1, x2, io1, io2, "", "", "1.1", "1.2", 1, "");
        view.show();
        Settle();
        EXPECT_EQ(Statuses(view.Lines()), "00");
        auto* toIo = view.findChild<QPushButton*>("switchIo");
        ASSERT_TRUE(toIo->isVisible());
        EXPECT_FALSE(view.findChild<QPushButton*>("switchStf")->isVisible()) << "not a POU";
        QTest::mouseClick(toIo, Qt::LeftButton);
        EXPECT_EQ(view.Mode(), 2);
        // The document, its device, the device's name and its slot (modified).
        EXPECT_EQ(Statuses(view.Lines()), "00" "01");
        EXPECT_TRUE(view.findChild<QTreeWidget*>("dataTree")->isVisible());
        Screenshot(view, "vcs-differences-io-config");
        auto* toXml = view.findChild<QPushButton*>("switchXml");
        ASSERT_TRUE(toXml->isVisible());
        QTest::mouseClick(toXml, Qt::LeftButton);
        EXPECT_EQ(view.Mode(), 0);
        EXPECT_EQ(Statuses(view.Lines()), "00");
    }
    for (const std::string& file : {x1, x2, io1, io2}) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST(DifferenceNavigation, NextAndPrevWalkWholeBlocks) {
    auto lines = [](const char* statuses) {
        std::vector<structLineData> out;
        for (const char* s = statuses; *s; ++s) {
            structLineData l;
            l.m_status = static_cast<uint16_t>(*s - '0');
            out.push_back(l);
        }
        return out;
    };
    const auto a = lines("11001100");
    EXPECT_EQ(Zam_FirstDifference(a), 0);
    EXPECT_EQ(Zam_LastDifference(a), 5);
    EXPECT_EQ(Zam_NextDifference(a, 0), 4);
    EXPECT_EQ(Zam_NextDifference(a, 4), 5) << "no further block: the last difference";
    EXPECT_EQ(Zam_PrevDifference(a, 4), 0) << "to the previous block, which starts at line 0";
    EXPECT_EQ(Zam_PrevDifference(a, 5), 4) << "from inside a block to its first line";
    EXPECT_EQ(Zam_PrevDifference(a, 0), 0);
    const auto same = lines("000");
    EXPECT_EQ(Zam_FirstDifference(same), 0);
    EXPECT_EQ(Zam_LastDifference(same), 0);
}

}  // namespace viewdifferences
