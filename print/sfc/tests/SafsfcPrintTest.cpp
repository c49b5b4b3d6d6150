// The plug-in as the print module drives it: loaded by name, a chart
// counted and drawn folio by folio, on a device and as pictures.
#include <gtest/gtest.h>

#include "platform/usermsg/UserMessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "controls/Pog/Pog.h"
#include "controls/Pog/Pog_Plugin.h"
#include "platform/testsupport/TestEnv.h"
#include "print/common/tests/SafPluginTest.h"
#include "print/sfc/Safsfc.h"
#include "print/sfc/Safsfc_Layout.h"

namespace safsfc_print_test {

using plat::testsupport::TestEnv;

// A column of `steps` steps, each followed by a transition, 48 units apart.
std::string ChartSource(int steps) {
    std::string text = "PROGRAM Tall\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n";
    for (int i = 1; i <= steps; ++i) {
        const std::string y = std::to_string(12 + 48 * (i - 1));
        const std::string ty = std::to_string(36 + 48 * (i - 1));
        text += std::string(i == 1 ? "INITIAL_STEP" : "STEP") + " S" + std::to_string(i) +
                " : \r\n\r\n#info= COORD\r\n[ 48 , " + y + " ]\r\n#end_info\r\n\r\nEND_STEP\r\n";
        if (i == steps) break;
        text += "TRANSITION T" + std::to_string(i) + " \r\nFROM S" + std::to_string(i) + " \r\nTO S" +
                std::to_string(i + 1) + " :\r\n#info= ST\r\nLevel > " + std::to_string(10 * i) +
                "\r\n#end_info\r\n#info= COORD\r\n[ 48 , " + ty + " ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\n";
    }
    return text + "END_PROGRAM \r\n";
}

// One step whose action is a rung: contacts Level and Start, coil Pump.
const char* const kRungsSource =
    "PROGRAM Rungs\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
    "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 0 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
    "ACTION A1 :\r\n#info= RVL\r\nBOF\r\n(**) SOR [0,0] (**) (**) XIC [1,0] (*Level*) (**) XIC [1,1] (*Start*) (**) "
    "OTE [3,0] (*Pump*) (**) EOR [4,0]\r\nEOF\r\n#end_info\r\nEND_ACTION\r\nEND_PROGRAM \r\n";

// Steps of the chart source at the given places (x, y), named S1, S2, ...,
// and a transition T1 at (48, 36) when asked.
std::string StepsSource(const std::vector<std::pair<int, int>>& places, bool transition = false) {
    std::string text = "PROGRAM Places\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n";
    for (size_t i = 0; i < places.size(); ++i)
        text += "STEP S" + std::to_string(i + 1) + " : \r\n\r\n#info= COORD\r\n[ " + std::to_string(places[i].first) +
                " , " + std::to_string(places[i].second) + " ]\r\n#end_info\r\n\r\nEND_STEP\r\n";
    if (transition)
        text += "TRANSITION T1 \r\nFROM S1 \r\nTO S2 :\r\n#info= COORD\r\n[ 48 , 36 ]\r\n#end_info\r\n\r\n"
                "END_TRANSITION\r\n";
    return text + "END_PROGRAM \r\n";
}

using saf_test::RecordingDevice;
using saf_test::RecordingEngine;

class SafsfcPrintTest : public saf_test::PluginTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("Safsfc", SAFSFC_MODULE_DIR,
                                           {50, 150, 850, 750}, {50, 50, 850, 1050}, QSize(900, 1100)));
        job.font = QFont("DejaVu Sans", 8);
        job.sourcePath = env.WriteFile("TALL.stf", ChartSource(12));
    }

    // Prints the job's chart as POU `pou` into an A4 PDF at `dpi`; the
    // pages printed.
    int PrintToPdf(const std::string& pdf, const char* pou, int dpi = 300) {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        Pog_SPrintItem chart{"Proj", "CONF1", "RES1", pou, "SFC", {}, {}, job.sourcePath};
        std::string error;
        const int pages = Pog_PrintItems({chart}, printer, error);
        EXPECT_GE(pages, 1) << error;
        return pages;
    }
};

TEST_F(SafsfcPrintTest, FolioCountFollowsTheLayoutAndPagesMatchTheGoldens) {
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    // Steps and transitions 16 units wide from x 48: the chart is 16 wide
    // and 12 + 48 x 11 + 12 = 552 high. Zoom 800 / 16 = 50, at most 25:
    // rows of 300, 2 on the first folio, 3 on the others; 552 / 12 - 2 + 1
    // = 45 rows left, 15 further folios with no row over, so the chart
    // fills its last folio.
    job.folio = kPogChartFoliosOnly;
    EXPECT_EQ(plugin->PrnGetNbFolio(job), 16);
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{50, 50, 850, 1050}));
    EXPECT_TRUE(job.error.empty()) << job.error;
    // The eleven conditions, a title and a line each, go onto a folio of
    // their own.
    job.folio = 0;
    EXPECT_EQ(plugin->PrnGetNbFolio(job), 17);

    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    for (uint32_t folio : {0u, 1u, 15u, 16u}) {
        const QImage image = Folio(folio);
        const QString name = QStringLiteral("safsfc-folio%1.png").arg(folio);
        image.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/") + name);
        const QImage golden(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/data/") + name);
        ASSERT_FALSE(golden.isNull()) << name.toStdString();
        EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) == golden.convertToFormat(QImage::Format_RGB32))
            << name.toStdString();
    }
    // Past the last folio nothing is drawn.
    QImage blank(900, 1100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(Folio(17) == blank);
}

TEST_F(SafsfcPrintTest, PicturesAreNumberedFilesListedInTheSink) {
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(plugin->PrnGetNbFolio(job), 17);
    std::ostringstream sink;
    job.outputMode = POG_OUTPUT_PICTURE;
    job.picturePath = env.Path("pic");
    job.pictureSink = &sink;
    job.pictureCounter = 3;
    // A folio of code alone makes no picture.
    for (uint32_t folio : {0u, 1u, 16u}) {
        job.folio = folio;
        plugin->PrnDrawFolio(job);
    }
    EXPECT_EQ(sink.str(), "<pic3.svg>\n<pic4.svg>\n");
    EXPECT_EQ(job.pictureCounter, 5);
    const std::string svg = TestEnv::ReadFile(env.Path("pic3.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(SafsfcPrintTest, AreasThatCannotTakeARowAreRefused) {
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    job.nextArea = {50, 50, 850, 100};
    EXPECT_LT(plugin->PrnGetNbFolio(job), 0);
    EXPECT_NE(job.error.find("lower than one chart row"), std::string::npos);
    QImage blank(900, 1100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(Folio(0) == blank);

    // A source that cannot be read is not loaded; counting, drawing and
    // releasing it do nothing.
    s_pog other;
    other.sourcePath = env.Path("NONE.stf");
    EXPECT_EQ(plugin->PrnLoad(other), 0);
    EXPECT_EQ(plugin->PrnGetNbFolio(other), 0);
    plugin->PrnDrawFolio(other);
    plugin->PrnRelease(other);
}

// A chart of width 0 (a lone vertical link) is printed at zoom 1: rows of
// 12 units, 50 of them on the first folio.
TEST_F(SafsfcPrintTest, AChartOfWidthZeroIsPrintedAtZoomOne) {
    job.sourcePath = env.WriteFile(
        "LINE.stf", "PROGRAM Line\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\n#info= LINK\r\nCOORD= 56 23\r\n"
                    "COORD= 56 37\r\nFROM= 2 S1\r\nTO= 3 T1\r\n#end_info\r\nEND_TRANSITION\r\nEND_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    job.folio = 0;
    EXPECT_EQ(plugin->PrnGetNbFolio(job), 1);
    EXPECT_TRUE(job.error.empty()) << job.error;
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{50, 150, 850, 150 + 37 + 100}));
    // The line is drawn one device unit per chart unit, in the middle.
    const QImage image = Folio(0);
    EXPECT_LT(qGray(image.pixel(450, 150 + 30)), 128);
    EXPECT_EQ(qGray(image.pixel(450, 150 + 40)), 255);
}

// A graphic element of a kind the print does not know is said in a plain
// box and left out; the chart is read on.
TEST_F(SafsfcPrintTest, AnUnknownGraphicElementIsSaidAndSkipped) {
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::SetSink(&messages);
    job.sourcePath = env.WriteFile(
        "ODD.stf", "PROGRAM Odd\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\n#info= SPIRAL\r\nCOORD= 56 23\r\n"
                   "#end_info\r\n#info= LINK\r\nCOORD= 56 23\r\nCOORD= 56 37\r\n#end_info\r\nEND_TRANSITION\r\n"
                   "END_PROGRAM \r\n");
    EXPECT_EQ(plugin->PrnLoad(job), 1);
    plat::usermsg::SetSink(nullptr);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "ELT NOT IMPLENTED YET");
    job.folio = 0;
    EXPECT_EQ(plugin->PrnGetNbFolio(job), 1);
    plugin->PrnRelease(job);
}

// A step that straddles two folios is cut at the band's edge on each: its
// box has no edge there, and its name, whose box lies wholly in neither
// band, is written on neither. Nothing is clipped.
TEST_F(SafsfcPrintTest, AStepAcrossTwoFoliosLeavesOutItsEdgesThereAndItsName) {
    // Zoom 25, rows of 300: the first band is [0, 600). S2's box, chart
    // rows 20 to 28, is [500, 700].
    job.sourcePath = env.WriteFile("ACROSS.stf", StepsSource({{48, 0}, {48, 18}}));
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    job.folio = kPogChartFoliosOnly;
    RecordingDevice counting;
    ASSERT_EQ(CountOn(counting), 2);
    // The boxes span x 300..600 (the chart centred on the 800 wide area).
    RecordingDevice first, second;
    Record(first, 0);
    Record(second, 1);
    // Folio 0 (area top 150): S1's edges, S2's top; folio 1 (area top 50):
    // S2's bottom alone.
    EXPECT_EQ(first.engine.Edges(300, 600), (std::vector<int>{200, 400, 650}));
    EXPECT_EQ(second.engine.Edges(300, 600), (std::vector<int>{150}));
    ASSERT_NE(first.engine.Find("S1"), nullptr);
    EXPECT_EQ(first.engine.Find("S2"), nullptr);
    EXPECT_EQ(second.engine.Find("S2"), nullptr);
    EXPECT_FALSE(first.engine.clipped);
    EXPECT_FALSE(second.engine.clipped);
}

// The names in boxes take 5 points above zoom 6 and 3 points at 6 and
// below, whatever the job's font; a transition's name stands below its bar.
TEST_F(SafsfcPrintTest, BoxedTextsTakeTheirPointSizeFromTheZoomAndStandBelowTheBar) {
    struct Case {
        int farStep;  // x of a step that widens the chart
        int zoom;
        double points;
    };
    job.font = QFont("DejaVu Sans", 12);
    for (const Case& c : {Case{48, 25, 5}, Case{146, 7, 5}, Case{160, 6, 3}}) {
        SCOPED_TRACE(c.zoom);
        plugin->PrnRelease(job);
        job.sourcePath = env.WriteFile("ZOOM.stf", StepsSource({{48, 0}, {48, 48}, {c.farStep, 0}}, true));
        ASSERT_EQ(plugin->PrnLoad(job), 1);
        job.folio = kPogChartFoliosOnly;
        RecordingDevice counting;
        const int folios = CountOn(counting);
        bool stepSeen = false, transitionSeen = false;
        for (int folio = 0; folio < folios; ++folio) {
            RecordingDevice device;
            Record(device, static_cast<uint32_t>(folio));
            if (const RecordingEngine::Text* s1 = device.engine.Find("S1")) {
                stepSeen = true;
                EXPECT_EQ(s1->points, c.points);
            }
            const RecordingEngine::Text* t1 = device.engine.Find("T1");
            if (!t1) continue;
            transitionSeen = true;
            EXPECT_EQ(t1->points, c.points);
            // The bar: the horizontal line just left of the name.
            const QLineF* bar = nullptr;
            for (const QLineF& l : device.engine.lines)
                if (l.y1() == l.y2() && std::max(l.x1(), l.x2()) > t1->at.x() - 4 * c.zoom &&
                    std::max(l.x1(), l.x2()) <= t1->at.x() + 4 * c.zoom)
                    bar = &l;
            ASSERT_NE(bar, nullptr);
            EXPECT_GT(t1->top, bar->y1());
        }
        EXPECT_TRUE(stepSeen);
        EXPECT_TRUE(transitionSeen);
    }
}

// The code follows the chart's flow, not the elements' places: T2, which
// leads back from S2 to S1, stands higher than T1 but comes after it. A
// boolean action names its language BOOL.
TEST_F(SafsfcPrintTest, CodeBlocksFollowTheFlow) {
    auto link = [](const char* from, const char* to, int x1, int y1, int x2, int y2) {
        return "#info= LINK\r\nCOORD= " + std::to_string(x1) + " " + std::to_string(y1) + "\r\nCOORD= " +
               std::to_string(x2) + " " + std::to_string(y2) + "\r\nFROM= " + from + "\r\nTO= " + to +
               "\r\n#end_info\r\n";
    };
    auto transition = [](const char* name, const char* from, const char* to, const char* condition, int x, int y) {
        return std::string("TRANSITION ") + name + " \r\nFROM " + from + " \r\nTO " + to + " :\r\n#info= ST\r\n" +
               condition + "\r\n#end_info\r\n#info= COORD\r\n[ " + std::to_string(x) + " , " + std::to_string(y) +
               " ]\r\n#end_info\r\n\r\nEND_TRANSITION\r\n";
    };
    job.sourcePath = env.WriteFile(
        "LOOP.stf",
        "PROGRAM Loop\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\n" + link("2 S1", "3 T1", 56, 23, 56, 37) +
            link("3 T1", "2 S2", 56, 47, 56, 61) + link("2 S2", "3 T2", 56, 71, 128, 31) +
            link("3 T2", "2 S1", 128, 41, 56, 11) +
            "END_TRANSITION\r\n"
            "INITIAL_STEP S1 : \r\nA1 ( N  );\r\nPump ( S  );\r\n\r\n#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n"
            "\r\nEND_STEP\r\n"
            "ACTION A1 :\r\n#info= ST\r\nLevel := 0;\r\n#end_info\r\nEND_ACTION\r\n" +
            transition("T2", "S2", "S1", "Level > 2", 120, 30) + transition("T1", "S1", "S2", "Level > 1", 48, 36) +
            "STEP S2 : \r\n\r\n#info= COORD\r\n[ 48 , 60 ]\r\n#end_info\r\n\r\nEND_STEP\r\nEND_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    EXPECT_EQ(Safsfc_CodeTitles(job),
              (std::vector<std::string>{"S1   N ST A1", "S1   S BOOL Pump", "T1   ST", "T2   ST"}));
    // The code printer gets each block's place and code as its key; the
    // boolean action's empty code is one blank.
    job.folio = 0;
    plugin->PrnGetNbFolio(job);
    EXPECT_EQ(Safsfc_CodeKeys(job), (std::vector<std::string>{"0,Level := 0;\r\n", "1, ", "2,Level > 1\n", "3,Level > 2\n"}));
}

// Unlinked steps listed out of their places: their code comes row by row
// from the top of the chart, each row from the left.
TEST_F(SafsfcPrintTest, CodeBlocksStartFromTheTopOfTheChart) {
    auto step = [](const char* name, int x, int y) {
        return std::string("STEP ") + name + " : \r\nA" + name + " ( N  );\r\n\r\n#info= COORD\r\n[ " +
               std::to_string(x) + " , " + std::to_string(y) + " ]\r\n#end_info\r\n\r\nEND_STEP\r\nACTION A" + name +
               " :\r\n#info= ST\r\nLevel := 0;\r\n#end_info\r\nEND_ACTION\r\n";
    };
    job.sourcePath = env.WriteFile("PLACES.stf", "PROGRAM Places\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\n"
                                                 "END_TRANSITION\r\n" +
                                                     step("S2", 48, 60) + step("S3", 120, 12) + step("S1", 48, 12) +
                                                     "END_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    EXPECT_EQ(Safsfc_CodeTitles(job),
              (std::vector<std::string>{"S1   N ST AS1", "S3   N ST AS3", "S2   N ST AS2"}));
}

// A chart that fits on the first folio leaves its code 100 units below
// its bottom: when that is below the first folio's area, the code starts
// at the top of the next folio.
TEST_F(SafsfcPrintTest, CodeBelowTheFirstFolioAreaStartsTheNextFolio) {
    job.sourcePath = env.WriteFile(
        "LOW.stf",
        "PROGRAM Low\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
        "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 11 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
        "ACTION A1 :\r\n#info= ST\r\nLevel := 0;\r\n#end_info\r\nEND_ACTION\r\nEND_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    // Rows of 300 at zoom 25: 23 / 12 - 2 + 1 = 0 rows left, the chart fits;
    // its code starts at 150 + 23 x 25 + 100 = 825, below 750.
    job.folio = kPogChartFoliosOnly;
    EXPECT_EQ(plugin->PrnGetNbFolio(job), 1);
    EXPECT_EQ(job.lastChartArea, (Pog_SRect{50, 150, 850, 825}));
    job.folio = 0;
    ASSERT_EQ(plugin->PrnGetNbFolio(job), 2);
    auto inked = [](const QImage& image, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    const QImage chart = Folio(0), code = Folio(1);
    EXPECT_TRUE(inked(chart, job.firstArea.top, job.firstArea.bottom));
    EXPECT_FALSE(inked(chart, job.firstArea.bottom, chart.height()));
    const int line = QFontMetrics(job.font).height();
    EXPECT_TRUE(inked(code, job.nextArea.top, job.nextArea.top + 2 * line));
    EXPECT_FALSE(inked(code, job.nextArea.top + 2 * line, code.height()));
}

// An action written in rungs is printed as its ladder diagram through the
// LD control, one 40-unit cell row per diagram row, not as its text.
TEST_F(SafsfcPrintTest, RungsArePrintedAsTheirDiagram) {
    job.sourcePath = env.WriteFile("RUNGS.stf", kRungsSource);
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    ASSERT_EQ(plugin->PrnGetNbFolio(job), 1);
    const QImage image = Folio(0);
    image.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safsfc-ld-diagram.png"));
    // Below the chart: the title line, then the diagram's rows of cells.
    int lowest = 0;
    for (int y = job.lastChartArea.bottom; y < image.height(); ++y)
        for (int x = job.nextArea.left; x < job.nextArea.right; ++x)
            if (qGray(image.pixel(x, y)) < 128) lowest = y;
    const int title = QFontMetrics(job.font).height();
    EXPECT_GT(lowest, job.lastChartArea.bottom + title + 40);
    EXPECT_LE(lowest, job.lastChartArea.bottom + title + 3 * 40);
}

// Which printer takes a block is the reader's language kind: rungs of the
// kind RVL are drawn as their diagram, the same text under the kind LD is
// printed as its lines, though both titles name "LD".
TEST_F(SafsfcPrintTest, TheLanguageKindDecidesBetweenTheDiagramAndTheText) {
    const struct {
        const char* word;
        bool asText;
    } cases[] = {{"RVL", false}, {"LD", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        plugin->PrnRelease(job);
        std::string source = kRungsSource;
        source.replace(source.find("#info= RVL"), 10, std::string("#info= ") + c.word);
        job.sourcePath = env.WriteFile("KIND.stf", source);
        ASSERT_EQ(plugin->PrnLoad(job), 1);
        job.folio = 0;
        RecordingDevice counting;
        ASSERT_EQ(CountOn(counting), 1);
        RecordingDevice device;
        Record(device, 0);
        EXPECT_NE(device.engine.Find("S1   N LD A1"), nullptr);
        EXPECT_EQ(device.engine.Find("BOF") != nullptr, c.asText);
        EXPECT_EQ(device.engine.Find("EOF") != nullptr, c.asText);
    }
}

// A diagram taller than a folio goes on at the top of the next folios,
// cut between its rows, and each of them is counted.
TEST_F(SafsfcPrintTest, ATallDiagramGoesOnOnTheNextFolios) {
    std::string rungs;
    for (int i = 0; i < 60; ++i)
        rungs += "(**) SOR [0,0] (**) (**) XIC [1,0] (*In" + std::to_string(i) + "*) (**) OTE [3,0] (*Out" +
                 std::to_string(i) + "*) (**) EOR [4,0]\r\n";
    job.sourcePath = env.WriteFile(
        "TALLLD.stf",
        "PROGRAM TallLd\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
        "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 0 ]\r\n#end_info\r\n\r\nEND_STEP\r\n"
        "ACTION A1 :\r\n#info= RVL\r\nBOF\r\n" + rungs + "EOF\r\n#end_info\r\nEND_ACTION\r\nEND_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    const int32_t folios = plugin->PrnGetNbFolio(job);
    // 60 rungs of 40 units below the chart (one row, 550) and the title: 4
    // on the chart's folio, then 25 on each folio of 1000 units, the last 6
    // on a fourth.
    ASSERT_EQ(folios, 4);
    // Every folio after the chart's is drawn on from the top of its area to
    // near its bottom, but the last, which holds the rest.
    auto inked = [&](const QImage& image, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = job.nextArea.left; x < job.nextArea.right; ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    for (int32_t folio = 1; folio < folios; ++folio) {
        const QImage image = Folio(static_cast<uint32_t>(folio));
        image.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safsfc-ld-tall-%1.png").arg(folio));
        EXPECT_TRUE(inked(image, job.nextArea.top, job.nextArea.top + 40)) << folio;
        if (folio + 1 < folios) EXPECT_TRUE(inked(image, job.nextArea.bottom - 80, job.nextArea.bottom)) << folio;
    }
}

// The print module prints an SFC POU through the plug-in, one page per
// folio, and the POUs of other languages as listings around it.
TEST_F(SafsfcPrintTest, PrintModulePrintsTheChartFolioByFolio) {
    const std::string pdf = env.Path("print.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));

    Pog_SPrintItem chart{"Proj", "CONF1", "RES1", "TALL", "SFC", {}, {}, job.sourcePath};
    Pog_SPrintItem text{"Proj", "CONF1", "RES1", "MAIN", "ST", {}, {"x := 1;"}, ""};
    std::string error;
    const int pages = Pog_PrintItems({text, chart}, printer, error);
    // One page of listing, then the chart: 46 rows at zoom 25 (rows of 300
    // device units) need more than one printed page.
    ASSERT_GE(pages, 3) << error;
    const std::string body = TestEnv::ReadFile(pdf);
    size_t count = 0;
    for (size_t at = body.find("/Type /Page"); at != std::string::npos; at = body.find("/Type /Page", at + 1))
        if (body.compare(at, 12, "/Type /Pages") != 0) ++count;
    EXPECT_EQ(count, static_cast<size_t>(pages));
}

// The texts of a chart are the POU source's 8-bit text: an action's code
// "(* Füllen € *)" is printed as it was typed (the PDF's text read back).
TEST_F(SafsfcPrintTest, ChartTextsArePrintedInTheCodePage) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty())
        GTEST_SKIP()
            << "pdftotext is missing (package poppler-utils): the printed text is not read";
    job.sourcePath = env.WriteFile(
        "FILL.stf",
        "PROGRAM Fill\r\nTRANSITION \r\n__GT0\r\nFROM \r\nTO S1:\r\nEND_TRANSITION\r\n"
        "INITIAL_STEP S1 : \r\nA1 ( N  );\r\n\r\n#info= COORD\r\n[ 48 , 12 "
        "]\r\n#end_info\r\n\r\nEND_STEP\r\n"
        "ACTION A1 :\r\n#info= ST\r\n(* F\xFCllen \x80 *)\r\nLevel := "
        "0;\r\n#end_info\r\nEND_ACTION\r\n"
        "END_PROGRAM \r\n");
    ASSERT_EQ(plugin->PrnLoad(job), 1);
    job.folio = 0;
    const int folios = plugin->PrnGetNbFolio(job);
    ASSERT_GE(folios, 1);
    const std::string pdf = env.Path("fill.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    {
        QPainter painter(&printer);
        job.painter = &painter;
        for (int folio = 0; folio < folios; ++folio) {
            if (folio > 0) printer.newPage();
            job.folio = static_cast<uint32_t>(folio);
            plugin->PrnDrawFolio(job);
        }
        job.painter = nullptr;
    }
    QProcess read;
    read.start(reader, {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(read.waitForFinished(30000));
    ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QString::fromUtf8("(* F\u00FCllen \u20AC *)"))) << text.toStdString();
}

// The first page of a small chart printed to PDF, rendered by pdftoppm,
// equals its reviewed golden.
TEST_F(SafsfcPrintTest, PdfPageMatchesItsGolden) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty()) GTEST_SKIP() << "pdftoppm is missing (package poppler-utils): PDF pages not compared";
    // The page's header is written in the system's fixed font; the golden
    // was drawn in the one a standard installation has.
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (fixed != QStringLiteral("DejaVu Sans Mono"))
        GTEST_SKIP() << "the fixed font is " << fixed.toStdString() << ", the golden's DejaVu Sans Mono";
    job.sourcePath = env.WriteFile("SMALL.stf", ChartSource(3));
    const std::string pdf = env.Path("small.pdf");
    ASSERT_GE(PrintToPdf(pdf, "SMALL"), 1);

    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", QString::fromStdString(pdf),
                            QString::fromStdString(env.Path("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString(env.Path("page.png")));
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/safsfc-pdf-page1.png"));
    const QImage golden(QStringLiteral(VELMORA_TEST_SOURCE_DIR "/tests/data/safsfc-pdf-page1.png"));
    ASSERT_FALSE(golden.isNull());
    EXPECT_TRUE(page.convertToFormat(QImage::Format_RGB32) == golden.convertToFormat(QImage::Format_RGB32));
}

// A chart of the editor's tests printed into a PDF: its jumps name the
// step they go to, each condition's first line stands beside its
// transition, and the code lines below the chart are each on a line of
// their own (as high as the printer's font, not the screen's).
TEST_F(SafsfcPrintTest, JumpsNameTheirTargetAndConditionsStandBesideTheirTransitions) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (renderer.isEmpty() || reader.isEmpty()) GTEST_SKIP() << "poppler-utils missing: PDF pages not read";
    job.sourcePath = VELMORA_TEST_SOURCE_DIR "/../../editors/sfc/tests/data/FillDrawn.stf";
    const std::string pdf = env.Path("fill.pdf");
    ASSERT_EQ(PrintToPdf(pdf, "Fill"), 2);

    QProcess render;
    render.start(renderer, {"-f", "2", "-l", "2", "-r", "60", "-png", "-singlefile", QString::fromStdString(pdf),
                            QStringLiteral(VELMORA_OUT_DIR "/artifacts/safsfc-jumps-and-conditions")});
    ASSERT_TRUE(render.waitForFinished(30000));
    QProcess read;
    read.start(reader, {"-f", "2", "-l", "2", "-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(read.waitForFinished(30000));
    ASSERT_EQ(read.exitCode(), 0);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(read.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    // T3 and T4 on one row, each followed by its condition.
    EXPECT_TRUE(lines.contains("T3 Level < 10 T4 NOT Pump")) << lines.join(" | ").toStdString();
    // The jumps' targets.
    EXPECT_TRUE(lines.filter(QRegularExpression("^S[12]( S[12])?$")).join(" ").contains("S1"))
        << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression("^S[12]( S[12])?$")).join(" ").contains("S2"))
        << lines.join(" | ").toStdString();
    // The code below: one block after the other.
    const QStringList code{"S1 N ST A1", "Pump := TRUE;", "T1 ST", "Level > 80", "T2 ST", "Level > 90",
                           "T3 ST",      "Level < 10",    "T4 ST", "NOT Pump"};
    const int first = static_cast<int>(lines.indexOf("S1 N ST A1"));
    ASSERT_GE(first, 0) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.mid(first, code.size()), code);
}

// Each condition beside its transition is printed whole, as the editor
// shows it, at the print dialog's resolution too: on one line where the
// room to its right allows, wrapped in its box where a neighbouring
// branch stands close, never cut.
TEST_F(SafsfcPrintTest, ConditionsBesideTheirTransitionsArePrintedWhole) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (renderer.isEmpty() || reader.isEmpty())
        GTEST_SKIP() << "poppler-utils missing: PDF pages not read";
    // Fill with T3 (left branch) and T4 (right branch) on one row.
    std::string chart =
        TestEnv::ReadFile(VELMORA_TEST_SOURCE_DIR "/../../editors/sfc/tests/data/FillDrawn.stf");
    const std::string t3 = "Level < LowLevel AND NOT Full", t4 = "NOT Switch;";
    chart.replace(chart.find("Level < 10"), 10, t3);
    chart.replace(chart.find("NOT Pump"), 8, t4);
    job.sourcePath = env.WriteFile("FILL.stf", chart);
    struct Case {
        int dpi;
        const char* artifact;
    };
    for (const Case& c :
         {Case{1200, "safsfc-conditions-1200dpi"}, Case{300, "safsfc-conditions-300dpi"}}) {
        SCOPED_TRACE(c.dpi);
        const std::string pdf = env.Path(std::string(c.artifact) + ".pdf");
        ASSERT_GE(PrintToPdf(pdf, "Fill", c.dpi), 1);
        QProcess render;
        render.start(renderer, {"-r", "100", "-png", QString::fromStdString(pdf),
                                QStringLiteral(VELMORA_OUT_DIR "/artifacts/") + c.artifact});
        ASSERT_TRUE(render.waitForFinished(30000));
        // The chart's words with their left and right edges: those above
        // the first title of the code printed below it ("S1   N ST A1"),
        // on the page of T3 and T4.
        QProcess read;
        read.start(reader, {"-bbox", QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(read.waitForFinished(30000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput());
        static const QRegularExpression word(QStringLiteral(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
        std::map<QString, std::pair<double, double>> chartWords;
        double chartBottom = 0, codeTop = 0;
        for (const QString& page : text.split(QStringLiteral("<page "))) {
            std::vector<std::tuple<QString, double, double, double, double>> words;
            double code = 1e9;
            for (auto match = word.globalMatch(page); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                const double top = found.captured(2).toDouble();
                words.emplace_back(found.captured(5), found.captured(1).toDouble(), top,
                                   found.captured(3).toDouble(), found.captured(4).toDouble());
                if (found.captured(5) == "ST") code = std::min(code, top);
            }
            const bool row = std::any_of(words.begin(), words.end(), [&](const auto& w) {
                return std::get<0>(w) == "T4" && std::get<2>(w) < code;
            });
            if (!row) continue;
            codeTop = code;
            for (const auto& [w, left, top, right, bottom] : words)
                if (top < code) {
                    chartWords.try_emplace(w, left, right);
                    chartBottom = std::max(chartBottom, bottom);
                }
        }
        ASSERT_TRUE(chartWords.count("T4")) << text.toStdString();
        const auto on = [&](const std::string& condition) {
            for (const QString& w : QString::fromStdString(condition).split(' '))
                if (!chartWords.count(w.toHtmlEscaped())) return w.toStdString();
            return std::string();
        };
        EXPECT_EQ(on(t4), "") << text.toStdString();
        EXPECT_EQ(on(t3), "") << text.toStdString();
        // The code below the chart starts below the conditions' last lines.
        EXPECT_LT(chartBottom, codeTop);
        // T3's condition stays left of T4.
        for (const char* w : {"LowLevel", "Full"})
            if (chartWords.count(w)) EXPECT_LT(chartWords[w].second, chartWords["T4"].first) << w;
    }
}

// A chart has the same size on paper whatever the printer's resolution:
// printed at 300 and at 1200 dots per inch, the distance between two of its
// names is the same fraction of the page's width, for the chart's
// transitions (T3 and T4 on the left and the right branch, above the code)
// as for the names of a rung printed as the code of an action.
TEST_F(SafsfcPrintTest, ChartSizeOnPaperDoesNotFollowTheResolution) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (renderer.isEmpty() || reader.isEmpty())
        GTEST_SKIP() << "poppler-utils missing: PDF pages not read";
    struct Case {
        const char* what;
        std::string source;
        const char* pou;
        QString left, right;
        bool aboveCode;
    };
    const Case cases[] = {
        {"transitions", VELMORA_TEST_SOURCE_DIR "/../../editors/sfc/tests/data/FillDrawn.stf",
         "Fill", "T3", "T4", true},
        {"rung", env.WriteFile("RUNGS.stf", kRungsSource), "Rungs", "Level", "Pump", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job.sourcePath = c.source;
        std::map<int, double> spans;
        for (const int dpi : {300, 1200}) {
            SCOPED_TRACE(dpi);
            const QString artifact = QStringLiteral("safsfc-size-%1-%2dpi").arg(c.pou).arg(dpi);
            const std::string pdf = env.Path(artifact.toStdString() + ".pdf");
            ASSERT_GE(PrintToPdf(pdf, c.pou, dpi), 1);
            QProcess render;
            render.start(renderer, {"-r", "60", "-png", QString::fromStdString(pdf),
                                    QStringLiteral(VELMORA_OUT_DIR "/artifacts/") + artifact});
            ASSERT_TRUE(render.waitForFinished(30000));
            QProcess read;
            read.start(reader, {"-bbox", QString::fromStdString(pdf), "-"});
            ASSERT_TRUE(read.waitForFinished(30000));
            const QString text = QString::fromUtf8(read.readAllStandardOutput());
            static const QRegularExpression pageWidth(QStringLiteral(R"re(^width="([0-9.]+)")re"));
            static const QRegularExpression word(QStringLiteral(
                R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
            for (const QString& page : text.split(QStringLiteral("<page "))) {
                // The chart's names stand above the code's first title
                // ("S1 N ST A1").
                std::vector<std::tuple<QString, double, double>> words;
                double code = 1e9;
                for (auto match = word.globalMatch(page); match.hasNext();) {
                    const QRegularExpressionMatch found = match.next();
                    words.emplace_back(found.captured(3), found.captured(1).toDouble(),
                                       found.captured(2).toDouble());
                    if (found.captured(3) == "ST")
                        code = std::min(code, found.captured(2).toDouble());
                }
                std::map<QString, double> left;
                for (const auto& [w, x, top] : words)
                    if ((w == c.left || w == c.right) && (!c.aboveCode || top < code))
                        left.try_emplace(w, x);
                const QRegularExpressionMatch width = pageWidth.match(page);
                if (left.size() == 2 && width.hasMatch())
                    spans[dpi] = (left[c.right] - left[c.left]) / width.captured(1).toDouble();
            }
            ASSERT_TRUE(spans.count(dpi)) << text.toStdString();
            EXPECT_GT(spans[dpi], 0.02);
        }
        EXPECT_NEAR(spans[1200], spans[300], 0.03 * spans[300]);
    }
}

}  // namespace safsfc_print_test
