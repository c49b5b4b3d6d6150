// The editor's bars and small controls, without a project: output lines,
// the error file of a POU, zoom choices, the in-place edit box, the command
// line's position and the saved window placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CBuildBar.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_COptionBar.h"
#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// The fixture keeps no state; it only has an application object ready before each body runs,
// because Qt widgets, fonts and the clipboard need one.
class OrkfcBarsTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
};

// The code previews' font is the frame's code face at the height asked,
// and the font before it comes back.
TEST_F(OrkfcBarsTest, ThePainterSelectsTheCodeFontAndRestoresTheOneBefore) {
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    // Family and size both differ from what is selected later, so a restore that did nothing would
    // show up in the last two checks.
    QFont before(QStringLiteral("Courier"));
    before.setPixelSize(9);
    painter.setFont(before);
    Orkfc_CQtPainter surface(painter);
    surface.SetCodeFace("DejaVu Serif");
    surface.SelectCodeFont(30);
    EXPECT_EQ(painter.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(painter.font().pixelSize(), 30);
    EXPECT_EQ(painter.font().weight(), QFont::Normal);
    surface.RestoreFont();
    EXPECT_EQ(painter.font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(painter.font().pixelSize(), 9);
}

// Kinds 0, 1 and 3 lose everything up to the first "::", so "1:Res1::Main::warning" keeps its
// second pair. Without a "::" the cut falls after the first colon. Kind 2 is rebuilt from its
// fields: "12,5" goes into brackets behind the code E045. Kind 4 adds no line.
TEST_F(OrkfcBarsTest, OutputLinesAreCutByKind) {
    Orkfc_CBuildBar bar;
    struct Case {
        int kind;
        const char* text;
        const char* shown;  // nullptr: no line
    };
    const Case cases[] = {
        {3, "XXX::Compiling...", "Compiling..."},
        {0, "0: Res1::Main: 2 errors", "Main: 2 errors"},
        {1, "1:no colons here", "no colons here"},
        {1, "1:Res1::Main::warning", "Main::warning"},
        {2, "2:Res1:Main:12,5:E045:bad thing", "Err E045:(12,5):bad thing"},
        {4, "4:ignored", nullptr},
    };
    for (const Case& c : cases) {
        bar.Clear();
        bar.AddLine(c.kind, c.text);
        const QStringList lines = bar.GetLines();
        if (!c.shown) {
            EXPECT_TRUE(lines.isEmpty()) << c.text;
        } else {
            // The assertion guards lines[0]; a failure here leaves the whole test, so the later
            // cases do not run.
            ASSERT_EQ(lines.size(), 1) << c.text;
            EXPECT_EQ(lines[0].toStdString(), c.shown);
        }
        EXPECT_TRUE(bar.GetTraceList()->selectedItems().isEmpty());
    }
    // A build line loses its last character (the line end the build adds).
    bar.Clear();
    bar.OnBuildOutput(3, "XXX::done\n");
    EXPECT_EQ(bar.GetLines(), QStringList{"done"});
}

TEST_F(OrkfcBarsTest, ErrorFileShowsTheLinesOfThePOU) {
    namespace fs = std::filesystem;
    // The last folder name matters: for Res1/Main.stf the errors are read from Res1/Res1.err. The
    // process id keeps parallel runs out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("orkfc-err-" + std::to_string(::getpid())) / "Res1";
    fs::create_directories(folder);
    const std::string pou = (folder / "Main.stf").string();
    // Lines of the error file name their POU by its path without the extension, so this key, not
    // the .stf path, goes into them.
    const std::string key = (folder / "Main").string();
    const std::string other = (folder / "Other").string();
    Orkfc_CBuildBar bar;
    bar.AddLine(3, "XXX::kept");
    // No error file: false, the list as it was.
    EXPECT_FALSE(bar.LoadErrorFile(pou));
    EXPECT_EQ(bar.GetLines(), QStringList{"kept"});

    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded. Kinds 1 and 2 are matched against the key, the kind 3 summary is shown though it
    // names no POU, and kind 5 is dropped. The "\r" must not reach the shown text.
    std::ofstream(folder / "Res1.err") << "1:" << other << "::not ours\r\n"
                                       << "1:" << key << "::ours\r\n"
                                       << "2:" << key << ":x:3,4:E1:wrong\r\n"
                                       << "3:XX::summary\r\n"
                                       << "5:skipped\r\n";
    EXPECT_TRUE(bar.LoadErrorFile(pou));
    EXPECT_EQ(bar.GetLines(), (QStringList{"ours", "Err E1:(3,4):wrong", "summary"}));

    // Only other POUs' lines: false, and the list is cleared.
    std::ofstream(folder / "Res1.err", std::ios::trunc) << "1:" << other << "::not ours\r\n";
    // False alone does not tell whether the list survived: a missing file leaves it, a file
    // without a matching line empties it.
    EXPECT_FALSE(bar.LoadErrorFile(pou));
    EXPECT_TRUE(bar.GetLines().isEmpty());
    // Removing the parent takes the per-process folder along with Res1. The checks above are all
    // EXPECT, so a failed one still gets here.
    fs::remove_all(folder.parent_path());
}

TEST_F(OrkfcBarsTest, ZoomSteps) {
    CSpawnMDIFrameWnd frame;
    Orkfc_COptionBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    EXPECT_EQ(bar.GetZoom(), 100);
    std::vector<int> chosen;
    QObject::connect(&bar, &Orkfc_COptionBar::zoomChosen, [&](int percent, bool) { chosen.push_back(percent); });
    struct Case {
        int from;
        bool in;
        int to;
    };
    // A step goes to the neighbouring choice, not by a fixed amount: 75 goes to 100, but 200 to
    // 300. At the ends, 300 in and 50 out, the zoom stays.
    const Case cases[] = {{75, true, 100}, {75, false, 50}, {50, true, 75}, {100, false, 75},
                          {200, true, 300}, {300, true, 300}, {50, false, 50}, {150, false, 100}};
    for (const Case& c : cases) {
        bar.SetZoom(c.from);
        ASSERT_EQ(bar.GetZoom(), c.from);
        c.in ? bar.ZoomIn() : bar.ZoomOut();
        EXPECT_EQ(bar.GetZoom(), c.to) << c.from << (c.in ? " in" : " out");
    }
    // A typed zoom is limited to 50..300.
    chosen.clear();
    // Setting the text is not enough; Return in the line edit commits it. 20 is raised to 50 and
    // must be reported exactly once.
    bar.GetZoomBox()->setEditText("20");
    QTest::keyClick(bar.GetZoomBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<int>{50});
    // The fits fall back on the remembered zoom when the view cannot tell.
    bar.SetZoom(150);
    // The first function serves "Page Width", the second "Selection". 0 means no answer, so 150
    // stays; 1000 is cut to the upper limit of 300.
    bar.SetFits({[] { return 0; }, [] { return 1000; }});
    bar.GetZoomBox()->setCurrentIndex(bar.GetZoomBox()->findText("Page Width"));
    EXPECT_EQ(bar.GetZoom(), 150);
    bar.GetZoomBox()->setCurrentIndex(bar.GetZoomBox()->findText("Selection"));
    EXPECT_EQ(bar.GetZoom(), 300);
}

TEST_F(OrkfcBarsTest, InPlaceEditKeepsTheTypedText) {
    QWidget view;
    view.resize(300, 200);
    // A child widget counts as visible only while its parent is shown, so the isVisible check
    // below depends on this.
    view.show();
    Orkfc_CEditCtrl edit(&view);
    std::vector<std::string> stored;
    bool ended = false;
    QObject::connect(&edit, &Orkfc_CEditCtrl::editEnded, [&] { ended = true; });
    edit.StartEdit(QRect(10, 10, 100, 20), "Note", [&](const std::string& t) { stored.push_back(t); });
    EXPECT_TRUE(edit.isVisible());
    // The box is one pixel larger on each side than the rectangle given: 10 - 1 = 9, 100 + 2 =
    // 102, 20 + 2 = 22.
    EXPECT_EQ(edit.geometry(), QRect(9, 9, 102, 22));
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, " more");
    // Escape ends the edit and keeps what was typed.
    QTest::keyClick(&edit, Qt::Key_Escape);
    // The store function may run more than once; only its last text counts.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), "Note more");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(edit.isVisible());

    // Copy with an empty selection leaves the clipboard alone; cut moves the
    // selection there.
    QApplication::clipboard()->setText("before");
    edit.setText("abcdef");
    edit.deselect();
    edit.OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
    // The arguments are start and length: three characters from index 1 give "bcd".
    edit.setSelection(1, 3);
    edit.OnCut();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "bcd");
    EXPECT_EQ(edit.text().toStdString(), "aef");
    // Locked editing: the clipboard commands do nothing.
    edit.SetLockTest([] { return true; });
    // With "a" selected, a cut that ignored the lock would leave "ef".
    edit.setSelection(0, 1);
    edit.OnCut();
    EXPECT_EQ(edit.text().toStdString(), "aef");
}

TEST_F(OrkfcBarsTest, CommandLinePosition) {
    struct Case {
        const char* text;
        int32_t p[4];
    };
    // A lone "7" gives four zeros, not a 7 in front; negative numbers are kept and a fifth number
    // is ignored.
    const Case cases[] = {{"120,80,0,3", {120, 80, 0, 3}},
                          {"7", {0, 0, 0, 0}},
                          {"-1,-1,2,9", {-1, -1, 2, 9}},
                          {"1,2,3,4,5", {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        // The 99s reveal any element the parser leaves unwritten.
        int32_t p[4] = {99, 99, 99, 99};
        Orkfc_CCommandLineInfo::ParsePosition(c.text, p);
        EXPECT_EQ(std::vector<int32_t>(p, p + 4), std::vector<int32_t>(c.p, c.p + 4)) << c.text;
    }
    Orkfc_CCommandLineInfo info;
    // "/P" takes the next argument as its value. The file path also starts with a slash, so a
    // slash alone does not make an option.
    info.ParseCommandLine({"/prj/C/R/Main.stf", "/readonly", "/P", "120,80,0,3"});
    EXPECT_EQ(info.m_strFileName, "/prj/C/R/Main.stf");
    EXPECT_EQ(info.m_bReadOnly, 1);
    ASSERT_TRUE(info.m_bPositionGiven);
    EXPECT_EQ(std::vector<int32_t>(info.m_position, info.m_position + 4), (std::vector<int32_t>{120, 80, 0, 3}));
}

TEST_F(OrkfcBarsTest, WindowPlacementText) {
    Orkfc_SPlacement p;
    // The text holds ten numbers: flags first, show command second, left seventh, bottom last.
    // Formatting must give back the same text, as the saved placement is read again.
    ASSERT_TRUE(CMainFrame::ParsePlacement("2,3,-1,-1,-8,-8,10,20,810,620", p));
    EXPECT_EQ(p.flags, 2u);
    EXPECT_EQ(p.showCommand, 3u);
    EXPECT_EQ(p.maxX, -8);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.bottom, 620);
    EXPECT_EQ(CMainFrame::FormatPlacement(p), "2,3,-1,-1,-8,-8,10,20,810,620");
    EXPECT_FALSE(CMainFrame::ParsePlacement("1,2,3", p));
    // The function keys of the tools.
    EXPECT_EQ(CMainFrame::ToolOfKey(Qt::Key_F2), CMainFrame::kToolAction);
    EXPECT_EQ(CMainFrame::ToolOfKey(Qt::Key_F3), CMainFrame::kToolIoAction);
    EXPECT_EQ(CMainFrame::ToolOfKey(Qt::Key_F9), CMainFrame::kToolWhileDo);
    EXPECT_EQ(CMainFrame::ToolOfKey(Qt::Key_F12), CMainFrame::kToolComment);
    // A key without a tool gives 0, so no tool may use that value.
    EXPECT_EQ(CMainFrame::ToolOfKey(Qt::Key_F11), 0);
    EXPECT_EQ(CMainFrame::CommandOfTool(CMainFrame::kToolWhileDo), 801);
}

}  // namespace
