// The LD plug-in as the print module drives it: a POU's rungs drawn as the
// editor's LD control draws them, folio by folio, and printed into a PDF
// file in place of the POU's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "controls/Pog/Pog.h"
#include "controls/Pog/Pog_Plugin.h"
#include "print/common/tests/SafPluginTest.h"
#include "print/ld/Safld.h"

namespace safld_print_test {

std::string Rung(int i) {
    const std::string n = std::to_string(i);
    return "(*Rung " + n + "*) SOR [0," + n + "] (**) (**) XIC [1,0] (*Start" + n +
           "*) (**) XIC [2,0] (*Level" + n + "*) (**) OTE [3,0] (*Pump" + n +
           "*) (**) EOR [4,0]\r\n";
}

std::string LdSource(int rungs) {
    std::string text = "PROGRAM Ladder\r\n#info= RVL\r\nBOF\r\n";
    for (int i = 1; i <= rungs; ++i) text += Rung(i);
    return text + "EOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_PROGRAM\r\n";
}

// One rung with a comment (none when empty): a TON RunTimer started by
// Start that drives Lamp.
std::string TimerSource(const std::string& comment) {
    return "PROGRAM Timer\r\n#info= RVL\r\nBOF\r\n(*" + comment +
           "*) SOR [0,1] (**) (**) FB [1,0] (*TON*) (*RunTimer*) ( (*IN*) (*Start*) (**) , (*PT*) (*T#5s*) (**) ; "
           "(*Q*) (*Lamp*) (**) , (*ET*) (**) (**) ) EOR [4,0]\r\nEOF\r\n#end_info\r\n#info= ID_MAX\r\n"
           "NextId=1\r\n#end_info\r\nEND_PROGRAM\r\n";
}

using saf_test::Inked;

class SafldPrintTest : public saf_test::PluginTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("Safld", SAFLD_MODULE_DIR,
                                           {20, 100, 620, 500}, {20, 20, 620, 820}));
        job.ldNaming = 1;
    }
    // The job's source in `editor`, set up as the editor's control at 100 %
    // (cells of 80), without grid or selection.
    bool LoadAsTheEditor(CEDLdCtrl& editor) {
        editor.SetSizeCell(80 | (80u << 16));
        editor.SetModeInfo(13);
        editor.SetGridType(nak_grid::kHidden);
        editor.SetDrawColor(nak_colour::kSelection, 0xFFFFFF);
        editor.SetNewSel({-10, -10, -10, -10});
        return editor.GetProg().Load(job.sourcePath, nullptr);
    }
};

// A folio shows the rungs as the editor's control draws them at 100 %: the
// same pixels as the control's own drawing of the diagram.
TEST_F(SafldPrintTest, AFolioIsTheEditorsDrawingOfTheRungs) {
    const std::string source = LdSource(2);
    job.sourcePath = env.WriteFile("LADDER.stf", source);
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(Count(), 1);
    // Two rungs of two rows of 80-pixel cells each (the comment's and the
    // elements'), 5 cells and a spare column wide.
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{20, 100, 620, 100 + 4 * 80}));
    const QImage printed = Folio(0);

    CEDLdCtrl editor;
    ASSERT_TRUE(LoadAsTheEditor(editor));
    QImage drawn(640, 840, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.translate(20, 100);
        painter.setClipRect(QRect(0, 0, 600, 320));
        editor.PaintArea(painter, QRect(0, 0, 600, 320));
    }
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    printed.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safld-folio0.png"));
    EXPECT_TRUE(Inked(printed, 100, 420));
    EXPECT_FALSE(Inked(printed, 420, 840));
    EXPECT_TRUE(printed == drawn);
}

// A diagram wider than the folio is drawn smaller to fit its width; one
// higher than a folio is cut between its rungs, never through one.
TEST_F(SafldPrintTest, RungsFitTheWidthAndAreCutBetweenFolios) {
    job.sourcePath = env.WriteFile("TALL.stf", LdSource(12));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    // Rungs of 160: two on the first folio (a third would be cut at 400),
    // five on each further one.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{20, 20, 620, 20 + 5 * 160}));
    const QImage first = Folio(0);
    EXPECT_TRUE(Inked(first, 100, 420));
    EXPECT_FALSE(Inked(first, 420, 840));
    EXPECT_TRUE(Inked(Folio(1), 20, 100));

    job.firstArea = {20, 100, 260, 500};  // 240 wide: cells of 40
    job.nextArea = {20, 20, 260, 820};
    // Rungs of 80: five on the first folio, the seven others on the next.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{20, 20, 260, 20 + 7 * 80}));
    const QImage narrow = Folio(0);
    narrow.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safld-narrow-folio0.png"));
    EXPECT_TRUE(Inked(narrow, 100, 500));
    for (int y = 0; y < narrow.height(); ++y) ASSERT_EQ(qGray(narrow.pixel(300, y)), 255) << y;

    // A source that cannot be read is not loaded, and says why.
    s_pog other;
    other.sourcePath = env.Path("NONE.stf");
    EXPECT_EQ(plugin->PrnLoad(other), 0);
    EXPECT_FALSE(other.error.empty());
    EXPECT_EQ(plugin->PrnGetNbFolio(other), 0);
}

// Through the print module an LD POU prints as its diagram, not as the
// lines of its file: the first page of a small rung printed into a PDF
// file, rendered by pdftoppm, equals its reviewed golden.
TEST_F(SafldPrintTest, PdfPageOfARungMatchesItsGolden) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty())
        GTEST_SKIP() << "pdftoppm is missing (package poppler-utils): PDF pages not compared";
    job.sourcePath = env.WriteFile("LADDER.stf", LdSource(1));
    const std::string pdf = env.Path("ladder.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    Pog_SPrintItem item{"Proj",
                        "CONF1",
                        "RES1",
                        "LADDER",
                        "LD",
                        {"Contacts and coils named by name in the editor."},
                        {"#info= RVL", "BOF"},
                        job.sourcePath,
                        1};
    std::string error;
    ASSERT_EQ(Pog_PrintItems({item}, printer, error), 1) << error;

    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile",
                            QString::fromStdString(pdf), QString::fromStdString(env.Path("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString(env.Path("page.png")));
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safld-pdf-page1.png"));
    const QImage golden(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/data/safld-pdf-page1.png"));
    ASSERT_FALSE(golden.isNull())
        << "regenerate: copy out/artifacts/safld-pdf-page1.png after review";
    EXPECT_TRUE(page.convertToFormat(QImage::Format_RGB32) ==
                golden.convertToFormat(QImage::Format_RGB32));
}

// A function block's instance name stands above the block, clear of its
// pin names (not "INRunTimerQ" on one line).
TEST_F(SafldPrintTest, ABlocksInstanceNameStandsClearOfItsPinNames) {
    job.sourcePath = env.WriteFile("TIMER.stf", TimerSource("Rung 1"));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    saf_test::RecordingDevice device;
    ASSERT_EQ(CountOn(device), 1);
    Record(device, 0);
    const auto* instance = device.engine.Find("RunTimer");
    ASSERT_NE(instance, nullptr);
    for (const char* pin : {"IN", "Q", "TON"}) {
        const auto* name = device.engine.Find(pin);
        ASSERT_NE(name, nullptr) << pin;
        EXPECT_FALSE(instance->Box().intersects(name->Box()))
            << pin << " at " << name->Box().x() << "," << name->Box().y() << " " << name->Box().width() << "x"
            << name->Box().height() << ", the instance at " << instance->Box().x() << "," << instance->Box().y()
            << " " << instance->Box().width() << "x" << instance->Box().height();
    }
    // Seen on paper: the rung as printed.
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    Folio(0).save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safld-block-instance.png"));
}

// A block on the first rung of a diagram: its instance name, above the
// block, is printed whole, as the editor shows it. Without a rung comment
// the folio keeps the editor's strip above the first row for it: the folio
// is the control's drawing below that strip.
TEST_F(SafldPrintTest, TheInstanceNameOfABlockOnTheFirstRungIsPrintedWhole) {
    job.sourcePath = env.WriteFile("TIMER.stf", TimerSource(""));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(Count(), 1);
    const QImage printed = Folio(0);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    printed.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safld-first-rung-instance.png"));

    CEDLdCtrl editor;
    ASSERT_TRUE(LoadAsTheEditor(editor));
    const int top = editor.TopMargin();
    // One row of elements (the block's two) below the strip.
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{20, 100, 620, 100 + top + 2 * 80}));
    QImage drawn(640, 840, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.translate(20, 100);
        painter.setClipRect(QRect(0, 0, 600, top + 160));
        painter.fillRect(QRect(0, 0, 600, top), Qt::white);
        painter.translate(0, top);
        editor.PaintArea(painter, QRect(0, 0, 600, 160));
    }
    // The name is on paper, in the strip.
    EXPECT_TRUE(Inked(printed, 100, 100 + top));
    EXPECT_TRUE(printed == drawn);
}

}  // namespace safld_print_test
