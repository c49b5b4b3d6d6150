// The print module: the listing's layout and drawing without a printer,
// the marks resolved in the sample project, a PDF written through the
// printer, the dialog driven by keys and mouse, and the callers' seam.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "controls/Pog/Pog.h"
#include "controls/Pog/Pog_CDlgPrint.h"
#include "platform/Qesh/Qesh.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// ---- layout and drawing ---------------------------------------------------------

Pog_SPrintItem Item(const std::string& pou, std::vector<std::string> lines) {
    // Only the POU name and the lines vary between callers, so the expected header texts can be
    // written out as constants. Language "ST" and the `sourcePath` left unset matter too: the
    // folio source test below overrides both.
    Pog_SPrintItem item;
    item.project = "Plant";
    item.configuration = "Conf";
    item.resource = "Res";
    item.pou = pou;
    item.language = "ST";
    item.lines = std::move(lines);
    return item;
}

TEST(PogLayout, HeadersAndPagesNumberedWithinEachPou) {
    // Five lines at two lines a page take three pages, the second POU starts
    // a page of its own: each POU's pages are numbered within that POU.
    const auto pages = Pog_LayoutListing(
        {Item("Counter", {"a", "b", "c", "d", "e"}), Item("Blink", {"x := NOT x;"})}, 2, 80);
    // Five lines at two a page give pages of 2, 2 and 1 lines; the one-line POU adds a fourth
    // page, although the third still has room for a line.
    ASSERT_EQ(pages.size(), 4u);
    const std::vector<std::string> firstHeader{"Project: Plant", "Configuration: Conf   Resource: Res",
                                               "POU: Counter   Language: ST", "Page 1 of 3"};
    EXPECT_EQ(pages[0].header, firstHeader);
    EXPECT_EQ(pages[0].body, (std::vector<std::string>{"1  a", "2  b"}));
    // Line numbers run on across the pages of a POU: the third page opens with 5, not 1, and is
    // not filled up with empty rows.
    EXPECT_EQ(pages[2].body, (std::vector<std::string>{"5  e"}));
    EXPECT_EQ(pages[1].header[3], "Page 2 of 3");
    EXPECT_EQ(pages[2].header[3], "Page 3 of 3");
    EXPECT_EQ(pages[3].header[2], "POU: Blink   Language: ST");
    EXPECT_EQ(pages[3].header[3], "Page 1 of 1");
    // The line number, like the page number, starts again at 1 with the next POU.
    EXPECT_EQ(pages[3].body, (std::vector<std::string>{"1  x := NOT x;"}));
}

TEST(PogLayout, LinesAreAlignedExpandedAndWrapped) {
    struct Case {
        std::vector<std::string> lines;
        int columns;
        std::vector<std::string> body;
    };
    // The number column is as wide as the highest line number and is followed by two blanks. Tab
    // stops are counted from the start of the text, not of the printed row: "IF" ends at column 2,
    // so its tab adds two blanks, while a leading tab adds four.
    const std::vector<Case> cases{
        // Ten lines: numbers right-aligned to two places.
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 80,
         {" 1  1", " 2  2", " 3  3", " 4  4", " 5  5", " 6  6", " 7  7", " 8  8", " 9  9", "10  10"}},
        // A tab goes to the next stop of 4; CR is dropped.
        {{"IF\tx\r", "\tY;"}, 80, {"1  IF  x", "2      Y;"}},
        // 16 columns leave 13 for the text after "1  "; the rest continues
        // under the text.
        {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, 16, {"1  ABCDEFGHIJKLM", "   NOPQRSTUVWXYZ"}},
        // An empty source still gives its page.
        {{}, 80, {""}},
    };
    // With 100 rows a page every case fits on one page, so the whole result is in `pages[0]`. The
    // line count in the message tells the cases apart: 10, 2, 1 and 0.
    for (const Case& c : cases) {
        const auto pages = Pog_LayoutListing({Item("P", c.lines)}, 100, c.columns);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].body, c.body) << c.lines.size();
    }
}

TEST(PogLayout, NotesComeBeforeTheSource) {
    Pog_SPrintItem item = Item("Lost", {});
    item.notes.push_back("The source of this POU could not be read: it is not printed.");
    const auto pages = Pog_LayoutListing({item}, 10, 80);
    ASSERT_EQ(pages.size(), 1u);
    // Notes are printed without line numbers, and the empty source adds no blank row after them,
    // unlike an empty source without notes, which gives one empty row.
    EXPECT_EQ(pages[0].body, item.notes);
}

// A surface that keeps what is drawn and may refuse a page.
class RecordingSurface : public Pog_IPageSurface {
public:
    // The default of -1 never refuses, because the page counter only grows from 1.
    explicit RecordingSurface(int refuseAt = -1) : m_refuseAt(refuseAt) {}
    bool NewPage() override {
        // The count goes up before it is compared, so `refuseAt` is the number of the page being
        // started: with 2, the very first call fails, and no "--" is recorded for it.
        if (++m_pages == m_refuseAt) return false;
        m_lines.push_back("--");
        return true;
    }
    // Records one string per drawn line, such as "H3 Page 1 of 1" or "B0 1  x": header or body,
    // the row, then the text.
    void DrawLine(int row, bool header, const std::string& text) override {
        m_lines.push_back((header ? "H" : "B") + std::to_string(row) + " " + text);
    }
    int m_refuseAt;
    // Starts at 1 because the first page is taken as open already; NewPage is called between
    // pages, not before the first one.
    int m_pages = 1;
    std::vector<std::string> m_lines;
};

TEST(PogLayout, PagesAreDrawnInOrderAndARefusedPageIsAnError) {
    const auto pages = Pog_LayoutListing({Item("A", {"x"}), Item("B", {"y"})}, 5, 80);
    RecordingSurface surface;
    std::string error;
    ASSERT_TRUE(Pog_RenderPages(pages, surface, error));
    // Header and body rows are each counted from 0. The single "--" stands between the two pages:
    // none comes before the first page or after the last.
    const std::vector<std::string> expected{
        "H0 Project: Plant", "H1 Configuration: Conf   Resource: Res", "H2 POU: A   Language: ST", "H3 Page 1 of 1",
        "B0 1  x",           "--",
        "H0 Project: Plant", "H1 Configuration: Conf   Resource: Res", "H2 POU: B   Language: ST", "H3 Page 1 of 1",
        "B0 1  y"};
    EXPECT_EQ(surface.m_lines, expected);

    RecordingSurface refusing(2);
    EXPECT_FALSE(Pog_RenderPages(pages, refusing, error));
    EXPECT_EQ(error, "Page 2 could not be started on the printer.");
    // The five lines are the four header rows and the one body row of page 1. Drawing stops at the
    // refusal instead of going on with the next page's text on the same sheet.
    EXPECT_EQ(refusing.m_lines.size(), 5u);  // nothing of the second page
}

// A language's own pages replace the listing.
class TwoFolios : public Pog_IFolioSource {
public:
    // Loads only when a path is given, so the test fails if the layout does not pass on the item's
    // `sourcePath`.
    bool Load(const Pog_SPrintItem&, const std::string& path) override { return !path.empty(); }
    int GetNbFolio() override { return 2; }
    // Leaves the header empty and fills the body alone; the test then expects the layout to supply
    // the usual header rows and page numbers.
    Pog_SPage DrawFolio(int folio) override { return {{}, {"chart " + std::to_string(folio)}}; }
};

TEST(PogLayout, AFolioSourceGivesTheLanguagesPages) {
    // The source is registered under the language name, so only items whose `language` is "SFC"
    // use it; the ST item in the same call is still listed as text.
    Pog_RegisterFolioSource("SFC", [] { return std::make_unique<TwoFolios>(); });
    Pog_SPrintItem chart = Item("Fill", {"STEP S1", "END_STEP"});
    chart.language = "SFC";
    chart.sourcePath = "/p/Fill.stf";
    const auto pages = Pog_LayoutListing({chart, Item("B", {"y"})}, 50, 80);
    // The registration outlives the test body, so it is taken back before the first ASSERT, which
    // could leave the function early and let TwoFolios serve later tests.
    Pog_RegisterFolioSource("SFC", nullptr);
    // Two folios and one listing page. Folios are asked for from 0, so the second page shows
    // "chart 1" but is numbered "Page 2 of 2". The two source lines of the chart appear nowhere.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].body, (std::vector<std::string>{"chart 1"}));
    EXPECT_EQ(pages[1].header[2], "POU: Fill   Language: SFC");
    EXPECT_EQ(pages[1].header[3], "Page 2 of 2");
    EXPECT_EQ(pages[2].body, (std::vector<std::string>{"1  y"}));
    EXPECT_EQ(pages[2].header[3], "Page 1 of 1");
}

// ---- the sample project ------------------------------------------------------------

// The sample: Config1 (1) with Res1 (1: Counter 101 ST, Fill 120 SFC,
// Filling 121 FC, Main 122 FBD) and Res2 (2: Blinker 102 ST).
class PogProjectTest : public ::testing::Test {
protected:
    // The application object comes first because Qt widgets cannot be created without one. Every
    // test builds an Installation of its own, since many of them change the database or the source
    // files.
    void SetUp() override {
        zamtest::EnsureApplication();
        install_ = std::make_unique<zamtest::Installation>();
    }
    // Runs also after a failed ASSERT. The observers capture locals of the test by reference, so
    // they must not stay set once it has ended; the connection is dropped before the installation
    // is destroyed.
    void TearDown() override {
        Pog_SetDialogObserver(nullptr);
        QeshDisconnect();
        install_.reset();
    }
    std::string Project() const { return install_->SampleProject(); }
    // The checked items printed into a PDF file; the pages printed, -1 with
    // the error told.
    static int PrintToPdf(Pog_CPrnInterface& pog, const std::string& file, std::string& error) {
        // The PDF format lets the test run without a printer on the system. The items are
        // collected inside this call, so all marks must be set before it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        return Pog_PrintItems(pog.CollectItems(), printer, error);
    }
    // Changes the sample database through a connection of its own. One call may hold several
    // statements separated by semicolons; sqlite3_exec runs them in order and stops at the first
    // that fails. Call it before the items are collected, so that they show the change.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_->SampleDatabase().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // The message is allocated by sqlite3_exec and belongs to the caller; after a success it
        // is null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Gives one string per item, such as "Config1/Res1/Counter:ST", in the order of the items, so
    // comparing the result checks the order as well as the content.
    static std::vector<std::string> Names(const std::vector<Pog_SPrintItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.configuration + "/" + i.resource + "/" + i.pou + ":" + i.language);
        return out;
    }
    // The number of page objects of a PDF file ("/Type /Page", not "/Pages").
    static int PdfPages(const std::string& file, std::string* head = nullptr) {
        // Searches the raw bytes of the file, which works as long as the page objects are written
        // uncompressed. `head`, when given, receives the first five bytes, where a PDF file has
        // "%PDF-".
        const std::string pdf = zamtest::ReadText(file);
        if (head) *head = pdf.substr(0, 5);
        int pages = 0;
        // The page tree node "/Type /Pages" begins with the same 11 characters as a page, so each
        // hit is compared over 12 characters and the tree nodes are passed over.
        for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
            if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
        return pages;
    }
    std::unique_ptr<zamtest::Installation> install_;
};

TEST_F(PogProjectTest, AMarkedPouPrintsItsNamesAndSource) {
    Pog_CPrnInterface pog(Project());
    // The first argument sets (1) or clears (0) the mark; the configuration, the resource and the
    // POU follow by number. 1, 1, 101 is Config1, Res1, Counter.
    pog.CheckPOU(1, 1, 1, 101);
    pog.CheckPOU(1, 1, 1, 101);  // marked once
    const auto items = pog.CollectItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].project, "Sample");
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Config1/Res1/Counter:ST"}));
    // The lines are expected without their line endings but with their indentation.
    const std::vector<std::string> source{"PROGRAM Counter",     "Count := Count + Increment;",
                                          "IF Count >= MaxCount THEN", "    Count := 0;",
                                          "    Wrapped := TRUE;", "END_IF;", "END_PROGRAM"};
    EXPECT_EQ(items[0].lines, source);
    EXPECT_TRUE(items[0].notes.empty());

    // Marks are not counted: after two identical calls a single clearing call leaves nothing to
    // print.
    pog.CheckPOU(0, 1, 1, 101);
    EXPECT_TRUE(pog.CollectItems().empty());
}

TEST_F(PogProjectTest, ResourcesConfigurationsAndSingleMode) {
    {
        Pog_CPrnInterface pog(Project());
        // Res2 is marked before a POU of Res1, and the items come out in that order: they follow
        // the order of marking, not the numbers in the database.
        pog.CheckResource(1, 1, 2);
        pog.CheckPOU(1, 1, 1, 101);
        EXPECT_EQ(Names(pog.CollectItems()),
                  (std::vector<std::string>{"Config1/Res2/Blinker:ST", "Config1/Res1/Counter:ST"}));
    }
    {
        Pog_CPrnInterface pog(Project());
        // Marking a configuration stands for all POUs of all its resources, here four of Res1 and
        // one of Res2. Blinker, marked again by itself, keeps its one place in the list.
        pog.CheckConfig(1, 1);
        pog.CheckPOU(1, 1, 2, 102);  // already in the configuration: once
        EXPECT_EQ(Names(pog.CollectItems()),
                  (std::vector<std::string>{"Config1/Res1/Counter:ST", "Config1/Res1/Fill:SFC",
                                            "Config1/Res1/Filling:FC", "Config1/Res1/Main:FBD",
                                            "Config1/Res2/Blinker:ST"}));
    }
    {
        // Single mode keeps what lies in its resource (names without case).
        Pog_CPrnInterface pog(Project());
        // The whole configuration is marked, yet four of its five POUs lie in Res1 and are
        // dropped. The names differ in case from "Config1" and "Res2" on purpose.
        pog.SetSingleMode("CONFIG1", "res2");
        pog.CheckConfig(1, 1);
        EXPECT_TRUE(pog.IsSingleMode());
        EXPECT_EQ(Names(pog.CollectItems()), (std::vector<std::string>{"Config1/Res2/Blinker:ST"}));
    }
}

TEST_F(PogProjectTest, WhatCannotBePrintedSaysSo) {
    // Only the file goes; the POU's row stays in the database. The POU is therefore still found
    // and gives an item whose note explains the missing source.
    std::filesystem::remove(Project() + "/Config1/Res1/Counter.stf");
    Sql("DELETE FROM Network;");  // the network the simulator's target offers
    Pog_CPrnInterface pog(Project());
    pog.CheckPOU(1, 1, 1, 101);
    pog.CheckIOWiring(1, 1, 2);  // Res2 has no wired variable
    pog.CheckNetworks(1);
    const auto items = pog.CollectItems();
    // A mark with nothing to print still gives one item with a note, so that the gap shows on
    // paper. The items stand in the order of the three calls above.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].lines.empty());
    EXPECT_EQ(items[0].notes, (std::vector<std::string>{"The source of this POU could not be read: it is not printed."}));
    EXPECT_EQ(items[1].resource, "Res2");
    EXPECT_EQ(items[1].notes, (std::vector<std::string>{"No variable of this resource is wired."}));
    EXPECT_EQ(items[2].notes, (std::vector<std::string>{"The project has no network."}));

    // Without a database the marks cannot be resolved to names, but the list must not come back
    // empty: one item carries the reason.
    Pog_CPrnInterface missing(install_->ProjectsFolder() + "/NoSuchProject");
    missing.CheckPOU(1, 1, 1, 101);
    const auto none = missing.CollectItems();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].notes,
              (std::vector<std::string>{"The project database could not be opened: nothing of the project is printed."}));
}

TEST_F(PogProjectTest, TheIOWiringListsEachWiredChannelWithItsVariable) {
    // Res1 (number 1): the global Pump on %QX1.0, a free channel %QX1.1,
    // Counter's local Sensor on %IX2.0 and an unwired global Spare.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, \"Order\", Wiring) VALUES "
        "('Pump', 1, 1, 1, 1, 3, 2, 90, '%QX1.0'), ('_IO_QX1_1', 4, 1, 1, 1, 3, 2, 91, '%QX1.1'), "
        "('Spare', 1, 1, 1, 1, 3, 3, 92, ''), ('Sensor', 1, 101, 2, 1, 3, 1, 93, '%IX2.0');");
    Pog_CPrnInterface pog(Project());
    pog.CheckIOWiring(1, 1, 1);
    const auto items = pog.CollectItems();
    ASSERT_EQ(items.size(), 1u);
    // An item that is not a POU carries its title in the `pou` field.
    EXPECT_EQ(items[0].pou, "I/O wiring");
    EXPECT_EQ(items[0].resource, "Res1");
    EXPECT_TRUE(items[0].notes.empty());
    // The order follows the "Order" values 90, 91 and 93 given above, not the alphabet, which
    // would put %IX2.0 first. Names start at column 14: six characters of channel and eight
    // blanks. Spare has an empty Wiring and is left out. Sensor belongs to POU 101, not to the
    // resource itself, and is listed all the same.
    EXPECT_EQ(items[0].lines, (std::vector<std::string>{"%QX1.0        Pump", "%QX1.1        (free)",
                                                        "%IX2.0        Sensor"}));
}

TEST_F(PogProjectTest, TheNetworksListTheirNamesAndDescriptions) {
    // The sample's own networks are deleted first, so the list holds these two rows alone.
    Sql("DELETE FROM Network;"
        "INSERT INTO Network (RefNet, Name, SingleTextLine, LocalNet) VALUES (7, 'ETH1', 'plant bus', 0), "
        "(8, 'LOCAL', '', 1);");
    Pog_CPrnInterface pog(Project());
    pog.CheckNetworks(1);
    const auto items = pog.CollectItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].pou, "Networks");
    // A description is added in comment marks after the name; the empty one of LOCAL leaves the
    // bare name, without empty marks.
    EXPECT_EQ(items[0].lines, (std::vector<std::string>{"ETH1   (* plant bus *)", "LOCAL"}));
}

TEST_F(PogProjectTest, AnLdPouFollowsTheEditorsNaming) {
    // Main becomes an LD program; its local Start gets an alias.
    Sql("UPDATE POUs SET RefLanguage = 4 WHERE RefPOUs = 122;"
        "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
        "RefDirection, InitialValue, \"Order\", Alias) VALUES ('Start', 1, 122, 2, 1, 3, 3, 'FALSE', 90, 'PB1');");
    // The naming option is read from this file in the project folder, so each case below is set up
    // by writing or leaving out the file.
    const std::string pogIni = Project() + "/Pog.INI";
    struct Case {
        const char* mode;  // nullptr: no Pog.INI
        const char* note;
        bool aliases;
    };
    // Without the file, the result is name and alias. Mode 1 shows names only and so needs no
    // alias list; the other two cases need it, because the text of the source does not tell the
    // aliases.
    const Case cases[] = {{nullptr, "Contacts and coils named by name and alias in the editor.", true},
                          {"1", "Contacts and coils named by name in the editor.", false},
                          {"2", "Contacts and coils named by alias in the editor.", true}};
    for (const Case& c : cases) {
        // Removes what the previous round wrote, so the case without a mode really runs without a
        // file. On the first round there may be nothing to remove, which is no error.
        std::filesystem::remove(pogIni);
        if (c.mode) zamtest::WriteText(pogIni, std::string("[OPTIONS]\r\nLDModeInfo=") + c.mode + "\r\n");
        // Each round uses a new object, made after the file is in place, so no setting of an
        // earlier round can be carried over.
        Pog_CPrnInterface pog(Project());
        pog.CheckPOU(1, 1, 1, 122);
        const auto items = pog.CollectItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].language, "LD");
        EXPECT_EQ(items[0].notes, (std::vector<std::string>{c.note}));
        const auto& lines = items[0].lines;
        // Searched for anywhere in the lines, since its exact place is not part of the check; the
        // last check of the loop makes sure that the source still comes first.
        const bool listed = std::find(lines.begin(), lines.end(), "  Start = PB1") != lines.end();
        EXPECT_EQ(listed, c.aliases) << (c.mode ? c.mode : "none");
        EXPECT_EQ(lines.front(), "PROGRAM Main");
    }
}

TEST_F(PogProjectTest, APdfHasOnePagePerShortPou) {
    Pog_CPrnInterface pog(Project());
    pog.CheckResource(1, 1, 2);
    pog.CheckPOU(1, 1, 1, 101);
    const std::string file = install_->Env().Path("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    std::string error;
    // The page count returned must be 2, for Blinker and Counter, and the page objects found in
    // the file must give the same number: the first is what the module claims, the second what was
    // written.
    EXPECT_EQ(Pog_PrintItems(pog.CollectItems(), printer, error), 2) << error;
    std::string head;
    EXPECT_EQ(PdfPages(file, &head), 2);
    EXPECT_EQ(head, "%PDF-");

    // A file in a folder that does not exist is reported, not claimed.
    printer.setOutputFileName(QString::fromStdString(install_->Env().Path("none/out.pdf")));
    // The same printer object is used again with another file name, so only the missing folder
    // "none" makes the difference between 2 and -1.
    EXPECT_EQ(Pog_PrintItems(pog.CollectItems(), printer, error), -1);
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
}

// A resource's printout draws its LD rungs and its flow chart through their
// plug-ins: the text of the PDF holds the names the drawings show, not the
// lines of the files.
TEST_F(PogProjectTest, LdAndFlowChartsPrintAsDrawingsNotAsText) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is missing (package poppler-utils)";
    // Main becomes an LD program of one rung.
    Sql("UPDATE POUs SET RefLanguage = 4 WHERE RefPOUs = 122;");
    // The rung holds a contact, Wrapped, and a coil, Lamp. Both names show in a drawing as well as
    // in a listing, while tokens such as "XIC [1,0]" can come only from the file's text; the two
    // lists below rest on this difference.
    zamtest::WriteText(
        Project() + "/Config1/Res1/Main.stf",
        "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n(**) SOR [0,1] (**) (**) XIC [1,0] (*Wrapped*) (**) "
        "OTE [2,0] (*Lamp*) (**) EOR [3,0]\r\nEOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n"
        "#end_info\r\nEND_PROGRAM\r\n");
    Pog_CPrnInterface pog(Project());
    pog.CheckPOU(1, 1, 1, 121);
    pog.CheckPOU(1, 1, 1, 122);
    const std::string file = install_->Env().Path("drawn.pdf");
    std::string error;
    // One page for each POU, Filling as a flow chart and Main as a ladder.
    ASSERT_EQ(PrintToPdf(pog, file, error), 2) << error;
    QProcess text;
    // The "-" as output file makes pdftotext write to its standard output, which is read once the
    // process has ended.
    text.start(pdftotext, {"-layout", QString::fromStdString(file), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    for (const char* shown :
         {"POU: Filling   Language: FC", "POU: Main   Language: LD", "Fill", "Wrapped", "Lamp"})
        EXPECT_NE(printed.find(shown), std::string::npos) << shown << "\n" << printed;
    // Any of these in the PDF would mean that the source was listed. "Contacts and coils" begins
    // the note that goes with an LD item; a drawn POU is expected without it.
    for (const char* listed : {"Orkfc_STEP", "Pos=100,110", "LINK FROM", "#info= RVL", "XIC [1,0]",
                               "EOR [3,0]", "Contacts and coils"})
        EXPECT_EQ(printed.find(listed), std::string::npos) << listed << "\n" << printed;
}

// A resource's FBD program prints as its diagram through its plug-in: the
// PDF's text holds the names the blocks and variables show, and none of
// the record lines of the file.
TEST_F(PogProjectTest, AnFbdPouPrintsAsItsDiagramNotAsItsRecords) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is missing (package poppler-utils)";
    Pog_CPrnInterface pog(Project());
    // Takes all four POUs of Res1, so Main is printed among the others and not by itself.
    pog.CheckResource(1, 1, 1);
    const std::string file = install_->Env().Path("fbd.pdf");
    std::string error;
    // The number of pages depends on how the charts are laid out, so only a failure (-1) or an
    // empty printout is ruled out here.
    ASSERT_GE(PrintToPdf(pog, file, error), 1) << error;
    QProcess text;
    text.start(pdftotext, {"-layout", QString::fromStdString(file), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    // The first text comes from the page header; the others are a block's name and two variables
    // of the diagram.
    for (const char* shown : {"POU: Main   Language: FBD", "TON", "Start", "Lamp"})
        EXPECT_NE(printed.find(shown), std::string::npos) << shown << "\n" << printed;
    for (const char* listed : {"@BOX", "@VAR", "@ARC", "@@NBID", "#info= FBD", "P=(44.30;77.30)"})
        EXPECT_EQ(printed.find(listed), std::string::npos) << listed << "\n" << printed;
}

// The blocks of a printed FBD program show their pins' names as the editor
// draws them, read from the project: a timer's IN, PT, Q and ET and an AND's
// IN1 and IN2, each beside its pin.
TEST_F(PogProjectTest, FbdBlocksPrintTheirPinNames) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftotext or pdftoppm is missing (package poppler-utils)";
    // Replaces Main by a small diagram with known places: the timer's record has P=(20,10) and the
    // AND's P=(50,10), so the timer must be printed to the left. The comparisons at the end rely
    // on this.
    zamtest::WriteText(Project() + "/Config1/Res1/Main.stf",
                       "PROGRAM Main\r\n#info= FBD\r\n@@NBID=4\r\n"
                       "@BOX:1,P=(20,10),S=(15,15),C=(2,2),X=TON\r\nT=TON\r\n"
                       "@BOX:2,P=(50,10),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n"
                       "@VAR:3,P=(5,12),S=(8,2),C=(1,1),X=Start\r\n"
                       "@VAR:4,P=(75,12),S=(8,2),C=(1,1),X=Lamp\r\n"
                       "#end_info\r\n#info= ID_MAX\r\nNextId=4\r\n#end_info\r\nEND_PROGRAM\r\n");
    Pog_CPrnInterface pog(Project());
    pog.CheckPOU(1, 1, 1, 122);
    const std::string file = install_->Env().Path("pins.pdf");
    std::string error;
    // The diagram must fit on one page: the picture below is made of page 1 alone, and left edges
    // can be compared only within the same page.
    ASSERT_EQ(PrintToPdf(pog, file, error), 1) << error;

    // pdftoppm does not create the folder of its output file, so it is made first; one that exists
    // already is no error.
    std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
    QProcess render;
    // Keeps a picture of the page for a person to look at; the test itself checks only that the
    // conversion succeeded. With -singlefile the name gets ".png" but no page number.
    render.start(pdftoppm, {"-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile",
                            QString::fromStdString(file),
                            QString(VELMORA_OUT_DIR) + "/artifacts/pog_fbd_pins"});
    ASSERT_TRUE(render.waitForFinished(30000));
    EXPECT_EQ(render.exitCode(), 0);

    // The words of the page with their places, the diagram's alone below
    // the header.
    QProcess text;
    // With -bbox pdftotext writes one <word> element per word with its edges as attributes, in
    // place of plain text.
    text.start(pdftotext, {"-bbox", QString::fromStdString(file), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    std::map<std::string, std::vector<double>> across;  // a word's left edges
    // Group 1 is the left edge and group 2 the word; the other edges are matched but not kept.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"));
    for (auto match = word.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        across[found.captured(2).toStdString()].push_back(found.captured(1).toDouble());
    }
    // Gives the left edge of a word's first occurrence, or -1 when it is not on the page, which
    // the loop below turns into a failure. Whole words are looked up, so "IN" is not satisfied by
    // "IN1" or "IN2".
    const auto leftOf = [&](const char* name) {
        const auto found = across.find(name);
        return found == across.end() ? -1.0 : found->second.front();
    };
    for (const char* pin : {"IN", "PT", "Q", "ET", "IN1", "IN2"})
        EXPECT_GE(leftOf(pin), 0) << pin << " is not printed\n" << page.toStdString();
    // Inputs inside the left edge of their block, outputs inside its right
    // edge; the timer left of the AND.
    EXPECT_LT(leftOf("IN"), leftOf("Q"));
    EXPECT_LT(leftOf("PT"), leftOf("ET"));
    // The timer's right-hand pins must still come before the left-hand pins of the AND, so the
    // names stay with their own block.
    EXPECT_LT(leftOf("ET"), leftOf("IN1"));
    // Both are inputs of the same block and begin at the same left edge; only their height
    // differs.
    EXPECT_EQ(leftOf("IN1"), leftOf("IN2"));
}

TEST_F(PogProjectTest, TheDialogPrintsWhatIsCheckedIntoAPdf) {
    Pog_CPrnInterface pog(Project());
    pog.CheckResource(1, 1, 1);
    // Lets the dialog keep its choices in the project's Pog.INI. The second run below and the
    // checks of the HISTORY section need them.
    pog.ActivateHistory();
    const std::string bad = install_->Env().Path("none/print.pdf");
    const std::string good = install_->Env().Path("print.pdf");
    bool driven = false;
    std::string firstError;
    // PrnShowDialog returns only when the dialog has closed, so the script is set up beforehand.
    // The observer receives the dialog, and the zero timer puts the clicks off until the dialog's
    // own event loop runs. `dialog` is captured by value because the observer's parameter is gone
    // by then.
    Pog_SetDialogObserver([&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            auto* list = dialog->findChild<QListWidget*>("PogItems");
            auto* pdf = dialog->findChild<QLineEdit*>("PogPdfFile");
            auto* print = dialog->findChild<QPushButton*>("PogPrint");
            ASSERT_TRUE(list && pdf && print);
            // Res1 has four POUs, and each starts out checked; the two left out below leave
            // Counter and Main.
            EXPECT_EQ(list->count(), 4);
            // Leave out the second and third POU: a click on each one's box
            // (space on the current item).
            for (int row : {1, 2}) {
                list->setCurrentRow(row);
                QTest::keyClick(list, Qt::Key_Space);
            }
            QTest::mouseClick(dialog->findChild<QRadioButton*>("PogToPdf"), Qt::LeftButton);
            // Selecting everything first makes the typed name replace the one already in the field
            // instead of being added to it.
            pdf->selectAll();
            QTest::keyClicks(pdf, QString::fromStdString(bad));
            QTest::mouseClick(print, Qt::LeftButton);
            // The failure is shown; the dialog stays.
            EXPECT_TRUE(dialog->isVisible());
            // The observer is handed a plain QWidget, so a cast is needed to reach GetError. The
            // text is copied now because the next attempt follows in the same dialog.
            firstError = static_cast<Pog_CDlgPrint*>(dialog)->GetError().toStdString();
            pdf->selectAll();
            QTest::keyClicks(pdf, QString::fromStdString(good));
            std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
            dialog->grab().save(QString(VELMORA_OUT_DIR) + "/artifacts/pog_dialog.png");
            // The first attempt used the Print button; this one checks that Return in the file
            // field prints as well.
            QTest::keyClick(pdf, Qt::Key_Return);
            // Set as the last step, so it stays false if the script never ran or stopped at the
            // ASSERT above, which leaves only the lambda.
            driven = true;
        });
    });
    std::vector<std::string> told;
    Pog_SetOutcomeSink([&](const std::string& text) { told.push_back(text); });
    // 1 means that something was printed; the cancelled dialog at the end gives 0.
    EXPECT_EQ(pog.PrnShowDialog(), 1);
    EXPECT_TRUE(driven);
    EXPECT_NE(firstError.find("could not be written"), std::string::npos) << firstError;
    EXPECT_EQ(PdfPages(good), 2);  // Counter and Main, one short page each
    // Exactly one message is expected: the failed first attempt is shown in the dialog and is not
    // told to the sink.
    EXPECT_EQ(told, std::vector<std::string>{"2 pages printed into the PDF file " + good});

    // The file is there now: it is replaced only when the user says so.
    plat::usermsg::CollectingMessages questions;
    // From here to the end of the test, messages go to `questions` instead of the screen, where
    // they would wait for an answer. The collector is declared first and so outlives the sink that
    // points to it.
    plat::usermsg::ScopedSink sink(&questions);
    std::string refused;
    Pog_SetDialogObserver([&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            // The answers are used up in order, one for each question: No for the first click, Yes
            // for the second.
            questions.ScriptAnswers({plat::usermsg::IDNO, plat::usermsg::IDYES});
            auto* print = dialog->findChild<QPushButton*>("PogPrint");
            // Neither the PDF output nor a file name is entered in this run: both come from the
            // history that the first run kept.
            QTest::mouseClick(print, Qt::LeftButton);  // answered No: the dialog stays
            EXPECT_TRUE(dialog->isVisible());
            refused = static_cast<Pog_CDlgPrint*>(dialog)->GetError().toStdString();
            QTest::mouseClick(print, Qt::LeftButton);  // answered Yes
        });
    });
    // Cuts the old file to 10 bytes, too short to hold even one "/Type /Page" of 11 characters.
    // The pages counted afterwards must therefore come from a newly written file.
    std::filesystem::resize_file(good, 10);
    told.clear();
    EXPECT_EQ(pog.PrnShowDialog(), 1);
    // One question for each click: the No is not remembered for the second attempt.
    ASSERT_EQ(questions.Entries().size(), 2u);
    EXPECT_EQ(questions.Entries()[0].text, "The file " + good + " exists already.\nReplace it?");
    EXPECT_NE(refused.find("Choose another PDF file"), std::string::npos) << refused;
    const int pages = PdfPages(good);  // every POU of the resource this time
    // The boxes cleared in the first run are checked again: the history brings back the output and
    // the file, not the choice of POUs.
    EXPECT_GT(pages, 2);
    EXPECT_EQ(told, std::vector<std::string>{Pog_OutcomeText(pages, good, "")});
    // The sink writes into the local `told`, so it must be gone before the test returns.
    Pog_SetOutcomeSink(nullptr);
    const std::string ini = Project() + "/Pog.INI";
    EXPECT_EQ(plat::profile::GetString(ini, "HISTORY", "Output"), "PDF");
    EXPECT_EQ(plat::profile::GetString(ini, "HISTORY", "PdfFile"), good);

    // Cancel prints nothing.
    Pog_SetDialogObserver([](QWidget* dialog) {
        // Escape closes the dialog as Cancel does. The lambda needs nothing but the dialog, so it
        // captures no locals.
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
    });
    // Removed first, so that a file found afterwards could only come from the cancelled run.
    std::filesystem::remove(good);
    EXPECT_EQ(pog.PrnShowDialog(), 0);
    EXPECT_FALSE(std::filesystem::exists(good));
}

TEST(PogCallLog, CallsAreLoggedAndNoDialogRuns) {
    std::vector<std::string> log;
    // While a log is set, calls are written to it instead of being carried out, which lets a
    // caller be tested without a project: "/p" need not exist.
    Pog_SetCallLog(&log);
    {
        // The inner block destroys the object while the log is still set; the expected list shows
        // that this adds no entry.
        Pog_CPrnInterface pog("/p");
        pog.SetSingleMode("C", "R");
        pog.CheckPOU(1, 2, 3, 4);
        pog.CheckIOWiring(1, 2, 7);
        pog.ActivateHistory();
        // Returns at once with 0, the same value as a cancelled dialog, so callers act as if
        // nothing was printed.
        EXPECT_EQ(pog.PrnShowDialog(), 0);
    }
    // The log points to the local vector, so it is unset before the comparison and before the
    // vector goes out of scope.
    Pog_SetCallLog(nullptr);
    // Each entry is the name of the call with its arguments joined by "|"; a call without
    // arguments leaves the bare name. The constructor is logged with the project folder.
    EXPECT_EQ(log, (std::vector<std::string>{"Pog_CPrnInterface|/p", "SetSingleMode|C|R", "CheckPOU|1|2|3|4",
                                             "CheckIOWiring|1|2|7", "ActivateHistory", "PrnShowDialog"}));
}

}  // namespace
