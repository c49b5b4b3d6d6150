// The FBD plug-in as the print module drives it: a POU's diagram drawn as
// the editor's view draws it, folio by folio, and printed into a PDF file
// in place of the records of its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <sstream>

#include "controls/Pog/Pog.h"
#include "controls/Pog/Pog_Plugin.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_Diagram.h"
#include "print/common/tests/SafPluginTest.h"
#include "print/fbd/Saffbd.h"

namespace saffbd_print_test {

std::string Sample() {
    std::ifstream in(VELMORA_TEST_SOURCE_DIR "/tests/data/Pumps.stf", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using saf_test::Inked;

class SaffbdPrintTest : public saf_test::PluginTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("Saffbd", SAFFBD_MODULE_DIR,
                                           {20, 100, 620, 500}, {20, 20, 620, 820}));
    }
};

// A folio shows the diagram as the editor's view paints it at 100 %
// in the views' own colours, without its grid: the same pixels.
TEST_F(SaffbdPrintTest, AFolioIsTheEditorsDrawingOfTheDiagram) {
    job.sourcePath = env.WriteFile("PUMPS.stf", Sample());
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(Count(), 1);
    const QImage printed = Folio(0);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    printed.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffbd-folio0.png"));
    const Pog_SRect used = job.lastChartArea;
    EXPECT_EQ(used.left, 20);
    EXPECT_EQ(used.top, 100);
    EXPECT_TRUE(Inked(printed, 100, used.bottom));
    EXPECT_FALSE(Inked(printed, used.bottom, 840));

    // The editor's view of the same source, its grid hidden.
    std::vector<std::string> lines;
    {
        std::istringstream text(Sample());
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    EDFB_CEltList elements;
    EDFB_BuildDiagram(
        EDFB_ReadRecords(lines).records,
        [](const EDFB_SRecord& record) -> EDFB_CElt* {
            if (record.kind != EDFB_ERecord::Block) return EDFB_BuildPlainElement(record, false);
            return new EDFB_CEltFB(record.number, record.name, record.x, record.y, record.width,
                                   record.height, record.counts[0], record.counts[1], {}, 0, "", 0,
                                   1);
        },
        elements);
    EDFB_CView view;
    view.resize(700, 600);
    view.ToggleGrid();
    EDFB_SDisplaySettings colours;
    std::copy(std::begin(kEDFB_DefaultColours), std::end(kEDFB_DefaultColours), colours.colours);
    view.ApplyDisplaySettings(colours);
    view.SetElementList(&elements);
    QImage screen(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&screen);
    screen.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffbd-editor-view.png"));
    int inked = 0;
    for (int y = 0; y < used.bottom - used.top && y < screen.height(); ++y)
        for (int x = 0; x < 600 && x < screen.width(); ++x) {
            const QRgb seen = screen.pixel(x, y);
            ASSERT_EQ(printed.pixel(x + 20, y + 100), seen) << x << "," << y;
            if (seen != qRgb(255, 255, 255)) ++inked;
        }
    EXPECT_GT(inked, 200);
    view.SetElementList(nullptr);
    for (EDFB_CElt* element : elements) delete element;
}

// A diagram wider than the folio is drawn smaller to fit its width; one
// higher than the folio goes on over further folios. A source that cannot
// be read is not loaded, and says why.
TEST_F(SaffbdPrintTest, DiagramFitsTheWidthAndRunsOverFolios) {
    job.sourcePath = env.WriteFile("PUMPS.stf", Sample());
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(Count(), 1);
    const int32_t height = job.lastChartArea.bottom - job.lastChartArea.top;
    job.firstArea = {20, 100, 170, 500};  // 150 wide
    job.nextArea = {20, 20, 170, 820};
    ASSERT_EQ(Count(), 1);
    EXPECT_LT(job.lastChartArea.bottom - job.lastChartArea.top, height);
    const QImage narrow = Folio(0);
    narrow.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffbd-narrow-folio0.png"));
    EXPECT_TRUE(Inked(narrow, 100, 500));
    for (int y = 0; y < narrow.height(); ++y) ASSERT_EQ(qGray(narrow.pixel(200, y)), 255) << y;

    job.firstArea = {20, 100, 620, 100 + height / 3};
    job.nextArea = {20, 20, 620, 20 + height / 3};
    EXPECT_GE(Count(), 3);
    EXPECT_TRUE(Inked(Folio(1), 20, 20 + height / 3));

    s_pog other;
    other.sourcePath = env.Path("NONE.stf");
    EXPECT_EQ(plugin->PrnLoad(other), 0);
    EXPECT_FALSE(other.error.empty());
    EXPECT_EQ(plugin->PrnGetNbFolio(other), 0);
}

// Through the print module an FBD POU prints as its diagram, not as the
// records of its file: the PDF's text has no record line, and its first
// page, rendered by pdftoppm, equals its reviewed golden.
TEST_F(SaffbdPrintTest, PdfPageOfADiagramMatchesItsGolden) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (renderer.isEmpty() || reader.isEmpty())
        GTEST_SKIP() << "pdftoppm or pdftotext is missing (package poppler-utils)";
    job.sourcePath = env.WriteFile("PUMPS.stf", Sample());
    const std::string pdf = env.Path("pumps.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    Pog_SPrintItem item{"Proj",
                        "CONF1",
                        "RES1",
                        "PUMPS",
                        "FBD",
                        {"Pumps follow their switches."},
                        {"@BOX:1,P=(20,10),S=(10,8),C=(2,2),X=TON"},
                        job.sourcePath,
                        0,
                        ""};
    std::string error;
    ASSERT_EQ(Pog_PrintItems({item}, printer, error), 1) << error;

    QProcess text;
    text.start(reader, {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string words = text.readAllStandardOutput().toStdString();
    EXPECT_NE(words.find("Start"), std::string::npos) << words;
    EXPECT_EQ(words.find("@BOX"), std::string::npos) << words;
    EXPECT_EQ(words.find("@ARC"), std::string::npos) << words;

    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile",
                            QString::fromStdString(pdf), QString::fromStdString(env.Path("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString(env.Path("page.png")));
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/saffbd-pdf-page1.png"));
    const QImage golden(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/data/saffbd-pdf-page1.png"));
    ASSERT_FALSE(golden.isNull())
        << "regenerate: copy out/artifacts/saffbd-pdf-page1.png after review";
    EXPECT_TRUE(page.convertToFormat(QImage::Format_RGB32) ==
                golden.convertToFormat(QImage::Format_RGB32));
}

}  // namespace saffbd_print_test
