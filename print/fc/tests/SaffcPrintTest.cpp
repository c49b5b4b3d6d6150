// The flow-chart plug-in as the print module drives it: a chart drawn by
// its model for paper, folio by folio, and printed into a PDF file in place
// of the chart's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "controls/Pog/Pog.h"
#include "controls/Pog/Pog_Plugin.h"
#include "platform/testsupport/TestEnv.h"
#include "print/common/tests/SafPluginTest.h"
#include "print/fc/Saffc.h"

namespace saffc_print_test {

using plat::testsupport::TestEnv;

// The rows [top, bottom) that have ink, as runs.
std::vector<std::pair<int, int>> InkedRows(const QImage& image) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 200;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y)
            runs.back().second = y + 1;
        else
            runs.push_back({y, y + 1});
    }
    return runs;
}

// A chart of `steps` steps one under the other, 70 units apart.
std::string Column(int steps) {
    std::string text = "PROGRAM Column\r\n\r\n#info= FC\r\n\r\n";
    for (int i = 1; i <= steps; ++i) {
        const std::string n = std::to_string(i + 1);
        text += "STEP S0" + n + "\r\n#info= Orkfc_STEP\r\niNb=" + n + "\r\nName=Step" + n +
                "\r\nPos=100," + std::to_string(40 + 70 * i) +
                "\r\nItemSize=80,30\r\n#end_info\r\n#info= ST\r\nx := " + n +
                ";\r\n#end_info\r\nEND_STEP\r\n\r\n";
    }
    text +=
        "#info= "
        "Orkfc_BEGIN\r\niNb=1\r\nName=Begin\r\nPos=100,40\r\nItemSize=60,24\r\n#end_info\r\n\r\n";
    return text + "END_PROGRAM\r\n";
}

// Prints the item through the print module into an A4 PDF file at 300
// dpi; the pages printed.
int PrintToPdf(const std::string& pdf, const Pog_SPrintItem& item, std::string& error) {
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return Pog_PrintItems({item}, printer, error);
}

class SaffcPrintTest : public saf_test::PluginTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("Saffc", SAFFC_MODULE_DIR,
                                           {20, 100, 620, 500}, {20, 20, 620, 820}));
    }
};

// The sample's Filling chart fits one folio at its size on screen; a
// column of steps higher than a folio is cut between two steps, and each
// step is drawn whole on one folio.
TEST_F(SaffcPrintTest, AChartIsCutBetweenItsItems) {
    job.sourcePath = env.WriteFile(
        "FILLING.stf", TestEnv::ReadFile(VELMORA_TEST_SOURCE_DIR "/tests/data/Filling.stf"));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    // The chart's folios (the code of its items follows them).
    job.folio = kPogChartFoliosOnly;
    ASSERT_EQ(Count(), 1);
    const QImage filling = Folio(0);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    filling.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffc-filling-folio0.png"));
    const auto rows = InkedRows(filling);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front().first, job.firstArea.top);
    EXPECT_LE(rows.back().second, job.lastChartArea.bottom);
    plugin->PrnRelease(job);

    job.sourcePath = env.WriteFile("COLUMN.stf", Column(12));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    job.folio = kPogChartFoliosOnly;
    // Steps from 110 to 40 + 70 x 12 + 30 = 910, the begin at 40: the chart
    // and its margin run to 920, over a first folio of 400 and a next of 800.
    ASSERT_EQ(Count(), 2);
    std::vector<std::pair<int, int>> steps;
    for (uint32_t folio = 0; folio < 2; ++folio) {
        const QImage image = Folio(folio);
        image.save(
            QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffc-column-folio%1.png").arg(folio));
        const Pog_SRect& area = folio == 0 ? job.firstArea : job.nextArea;
        for (const auto& run : InkedRows(image)) {
            // Nothing outside the folio's area.
            EXPECT_GE(run.first, area.top) << folio;
            EXPECT_LE(run.second, area.bottom) << folio;
        }
    }
    // The first folio ends below a whole step: its last inked rows are a
    // step's box and shadow, not a part of one.
    const auto first = InkedRows(Folio(0));
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.back().second, job.firstArea.bottom - 2);
    const auto second = InkedRows(Folio(1));
    ASSERT_FALSE(second.empty());
    EXPECT_GT(second.front().first, job.nextArea.top);
}

// Through the print module a flow chart prints as its drawing, not as the
// lines of its file: the first page of the sample's Filling printed into a
// PDF file, rendered by pdftoppm, equals its reviewed golden.
TEST_F(SaffcPrintTest, PdfPageOfAFlowChartMatchesItsGolden) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty())
        GTEST_SKIP() << "pdftoppm is missing (package poppler-utils): PDF pages not compared";
    job.sourcePath = env.WriteFile(
        "FILLING.stf", TestEnv::ReadFile(VELMORA_TEST_SOURCE_DIR "/tests/data/Filling.stf"));
    const std::string pdf = env.Path("filling.pdf");
    Pog_SPrintItem item{
        "Proj",        "CONF1", "RES1", "FILLING", "FC", {}, {"#info= Orkfc_STEP", "Pos=100,110"},
        job.sourcePath};
    std::string error;
    ASSERT_EQ(PrintToPdf(pdf, item, error), 1) << error;

    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile",
                            QString::fromStdString(pdf), QString::fromStdString(env.Path("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString(env.Path("page.png")));
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffc-pdf-page1.png"));
    const QImage golden(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/data/saffc-pdf-page1.png"));
    ASSERT_FALSE(golden.isNull())
        << "regenerate: copy out/artifacts/saffc-pdf-page1.png after review";
    EXPECT_TRUE(page.convertToFormat(QImage::Format_RGB32) ==
                golden.convertToFormat(QImage::Format_RGB32));
}

// What each action and test does is printed below the chart: a title that
// names the item, then its code, in the chart's order from the top.
TEST_F(SaffcPrintTest, TheCodeOfTheActionsAndTestsFollowsTheChart) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (reader.isEmpty() || renderer.isEmpty()) GTEST_SKIP() << "poppler-utils missing: PDF pages not read";
    job.sourcePath = env.WriteFile("COLUMN.stf", Column(3));
    const std::string pdf = env.Path("column.pdf");
    Pog_SPrintItem item{"Proj", "CONF1", "RES1", "COLUMN", "FC", {}, {}, job.sourcePath};
    std::string error;
    ASSERT_GE(PrintToPdf(pdf, item, error), 1) << error;
    QProcess read;
    read.start(reader, {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(read.waitForFinished(30000));
    ASSERT_EQ(read.exitCode(), 0);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(read.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    const QStringList code{"S02 Step2 ST", "x := 2;", "S03 Step3 ST", "x := 3;", "S04 Step4 ST", "x := 4;"};
    const int first = static_cast<int>(lines.indexOf(code.front()));
    ASSERT_GE(first, 0) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.mid(first, code.size()), code) << lines.join(" | ").toStdString();
    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", QString::fromStdString(pdf),
                            QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffc-code-below-chart")});
    ASSERT_TRUE(render.waitForFinished(30000));
}

}  // namespace saffc_print_test
