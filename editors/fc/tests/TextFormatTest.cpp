// The flow-chart text: the worked "Filling" chart in both variants, the
// record writers and the tolerant reader.
#include <gtest/gtest.h>

#include "FcTestSupport.h"
#include <filesystem>

#include "editors/fc/model/Orkfc_TextHelpers.h"
#include "platform/testsupport/TextMutations.h"

namespace {

using plat::testsupport::TestEnv;

struct TextFixture : ::testing::Test {
    TestEnv env;
    fc_test::RecordingHost host;
    Orkfc_CDoc doc{&host};

    bool ReadFileText(Orkfc_CDoc& d, const std::string& content) {
        return d.LoadFromFile(env.WriteFile("in.stf", content));
    }
    std::string SaveText(Orkfc_CDoc& d) {
        std::string path = env.Path("out.stf");
        EXPECT_TRUE(d.SaveToFile(path));
        return TestEnv::ReadFile(path);
    }
};

// One line per numbered item and comment in document order, then one per
// link: enough to tell what a reader made.
std::string Describe(Orkfc_CDoc& doc) {
    std::string s;
    for (Orkfc_CItem* i : doc.Items()) {
        if (i->Is(Orkfc_Kind::link)) continue;
        Orkfc_Point p = i->GetConnectionPoint(ORKFC_SIDE_CENTRE);
        std::string ref = i->Is(Orkfc_Kind::comment) ? "C" + std::to_string(i->Number()) : i->GetRefName(true);
        if (i->Is(Orkfc_Kind::io)) ref = "IO" + Orkfc_Format02(i->Number());
        s += ref + " '" + i->GetName() + "' " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (i->GetLanguage()) s += " L" + std::to_string(i->GetLanguage()) + " [" + i->GetCode() + "]";
        s += "\n";
    }
    for (Orkfc_CItem* i : doc.Items()) {
        if (!i->Is(Orkfc_Kind::link)) continue;
        auto* l = static_cast<Orkfc_CLink*>(i);
        s += "link " + l->Source()->GetRefName(true) + ">" + l->Target()->GetRefName(true) + "\n";
    }
    return s;
}

}  // namespace

TEST_F(TextFixture, FillingFileVariantRoundTripsByteForByte) {
    const std::string golden = fc_test::Fixture("Filling.stf");
    ASSERT_TRUE(ReadFileText(doc, golden));
    EXPECT_EQ(doc.PouName(), "Filling");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Describe(doc),
              "S02 'Fill' 100,110 L1 [Pump := TRUE;\r\n]\n"
              "T03 'Full' 100,180 L1 [Level >= 100\r\n]\n"
              "BEGIN01 'Begin' 100,40\n"
              "END04 'End' 100,250\n"
              "link BEGIN01>S02\nlink S02>T03\nlink T03>END04\nlink T03>S02\n");
    auto* test = static_cast<Orkfc_CTest*>(doc.FindItemById(3));
    ASSERT_NE(test->SideLink(), nullptr);
    EXPECT_EQ(test->SideLink()->Target()->Number(), 2);
    EXPECT_EQ(test->SideLink()->ExitSide(), 1);
    // Links take numbers 2 to 5 as read; the largest number is the counter.
    EXPECT_EQ(doc.ItemCounter(), 5);
    EXPECT_EQ(SaveText(doc), golden);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    // The same file with LF line ends reads the same.
    std::string lf = golden;
    std::erase(lf, '\r');
    Orkfc_CDoc other(&host);
    ASSERT_TRUE(ReadFileText(other, lf));
    EXPECT_EQ(SaveText(other), golden);
}

TEST_F(TextFixture, FillingMemoryVariantRoundTripsAndCopiesTheStep) {
    const std::string golden = fc_test::Fixture("Filling.mem");
    fc_test::LoadSnapshot(doc, golden);
    EXPECT_EQ(Describe(doc),
              "S02 'Fill' 100,110 L1 [Pump := TRUE;]\n"
              "T03 'Full' 100,180 L1 [Level >= 100]\n"
              "BEGIN01 'Begin' 100,40\n"
              "END04 'End' 100,250\n"
              "link BEGIN01>S02\nlink S02>T03\nlink T03>END04\nlink T03>S02\n");
    EXPECT_EQ(fc_test::Snapshot(doc), golden);

    // The file and memory variants of one chart.
    doc.SetPouName("Filling");
    std::string file = SaveText(doc);
    EXPECT_EQ(file, fc_test::Fixture("Filling.stf"));

    EXPECT_EQ(doc.CopyText({doc.FindItemById(2)}, false), fc_test::Fixture("FillingStep.clip"));
}

TEST_F(TextFixture, TolerantReaderCases) {
    const std::string stepTail = "Pos=300,110\nItemSize=80,30\n#end_info\nEND_STEP\n";
    const struct {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"an info block without #end_info swallows the next record",
         "STEP S02\n#info= Orkfc_STEP\niNb=2\nName=Fill\nPos=100,110\nItemSize=80,30\nEND_STEP\n"
         "STEP S05\n#info= Orkfc_STEP\niNb=5\nName=Other\n" + stepTail,
         "S05 'Other' 300,110\n"},
        {"#endinfo closes info and code blocks",
         "STEP S02\n#info= IL\nLD x\n\nST y\n#endinfo\n#info= Orkfc_IO\niNb=2\nName=Put\n" + stepTail,
         "IO02 'Put' 300,110 L3 [LD x\r\n\r\nST y]\n"},
        {"an item without iNb takes -1",
         "POINT P07\n#info= Orkfc_CONVPOINT\nPos=200,200\n#end_info\nEND_POINT\n",
         "P-1 'ConvPoint' 200,200\n"},
        {"unknown lines, keys and blocks are skipped",
         "GARBAGE\n STEP S09\n#info= Orkfc_XYZ\nSUBPROGRAM U04\nnoise\n#info= Other\n#info= Orkfc_SUBPROG\n"
         "iNb=4\nFoo=1\n\nName=Sub\nParLnk=0\nPos=400,100\nItemSize=100,20\n#end_info\nEND_SUBPROGRAM\n",
         "U04 'Sub' 400,100\n"},
        {"a record without its end line creates nothing",
         "TEST T03\n#info= Orkfc_TEST\niNb=3\nPos=100,100\n#end_info\n", ""},
        {"a record without an info block of its kind creates nothing",
         "STEP S02\n#info= ST\nx := 1;\n#end_info\nEND_STEP\n", ""},
        {"a missing position puts the corner at 10, 10 (then snapped)",
         "STEP S02\n#info= Orkfc_STEP\niNb=2\nName=A\nPos=0,0\nItemSize=80,30\n#end_info\nEND_STEP\n",
         "S02 'A' 50,20\n"},
        {"a name keeps backslash n; a comment keeps its empty line",
         "#info= Orkfc_COMMENT\nPos=300,300\nItemSize=100,40\nComTxt=\n:one\n:\n:three\n#end_info\n"
         "SUBPROGRAM U04\n#info= Orkfc_SUBPROG\niNb=4\nName=a\\nb\nPos=400,100\nItemSize=100,20\n#end_info\n"
         "END_SUBPROGRAM\n",
         "C2 'one\r\n\r\nthree' 300,300\nU04 'a\\nb' 400,100\n"},
        {"LD code keeps its blocks, ID_MAX appended",
         "STEP S02\n#info= RVL\nr1\n#end_info\n#info= ID_MAX\n7\n#endinfo\n#info= Orkfc_STEP\niNb=2\nName=L\n" +
             stepTail,
         "S02 'L' 300,110 L2 [#info= RVL\r\nr1\r\n#end_info\r\n\r\n#info= ID_MAX\r\n7\r\n#end_info\r\n]\n"},
    };
    for (const auto& c : cases) {
        fc_test::LoadSnapshot(doc, c.text);
        EXPECT_EQ(Describe(doc), c.expected) << c.what;
    }
}

TEST_F(TextFixture, LinksOfTheReader) {
    // A link to a missing item is dropped, a connector keeps a missing
    // target's number, "TO " alone means no target, and a second incoming
    // link of a test's side exit is marked both ways.
    const std::string text =
        "TEST T02\n#info= Orkfc_TEST\niNb=2\nName=K\nPos=100,100\nItemSize=80,20\nbYDown=0\n#end_info\nEND_TEST\n"
        "POINT P03\n#info= Orkfc_CONVPOINT\niNb=3\nPos=100,200\n#end_info\nEND_POINT\n"
        "CONNECTOR J04\nTO S09\n#info= Orkfc_CONNECTOR\niNb=4\nPos=300,100\n#end_info\nEND_CONNECTOR\n"
        "CONNECTOR J05\nTO \n#info= Orkfc_CONNECTOR\niNb=5\nPos=300,200\n#end_info\nEND_CONNECTOR\n"
        "LINK \nFROM T02,YES\nTO P03\n#info= Orkfc_LINK\nLnkDir=1\nPrev2=1\n#end_info\nEND_LINK\n"
        "LINK \nFROM T02,NO\nTO P03\n#info= Orkfc_LINK\nLnkDir=0\nPrev2=0\n#end_info\nEND_LINK\n"
        "LINK \nFROM P03\nTO S08\n#info= Orkfc_LINK\nLnkDir=0\n#end_info\nEND_LINK\n";
    fc_test::LoadSnapshot(doc, text);
    auto* k = static_cast<Orkfc_CTest*>(doc.FindItemById(2));
    auto* p = static_cast<Orkfc_CConverge*>(doc.FindItemById(3));
    auto* j4 = static_cast<Orkfc_CConnector*>(doc.FindItemById(4));
    auto* j5 = static_cast<Orkfc_CConnector*>(doc.FindItemById(5));
    ASSERT_TRUE(k && p && j4 && j5);
    EXPECT_FALSE(k->IsYesDown());
    ASSERT_NE(k->SideLink(), nullptr);  // YES at the side
    EXPECT_EQ(p->SecondIncoming(), k->SideLink());
    EXPECT_EQ(doc.LinkCounter(), 3);  // two links made, the third dropped
    EXPECT_EQ(j4->TargetNumber(), 9);
    EXPECT_EQ(j4->GetTarget(), nullptr);
    EXPECT_EQ(j5->TargetNumber(), -1);

    // Written back: the side link says YES and carries Prev2=1.
    std::string written = fc_test::Snapshot(doc);
    EXPECT_NE(written.find("LINK \nFROM T02,YES\nTO P03\n#info= Orkfc_LINK\nParLnk=0\nLnkDir=1\nPrev2=1\n"),
              std::string::npos);
    EXPECT_NE(written.find("LINK \nFROM T02,NO\nTO P03\n#info= Orkfc_LINK\nParLnk=0\nLnkDir=0\nPrev2=0\n"),
              std::string::npos);
    EXPECT_NE(written.find("CONNECTOR J05\nTO \n"), std::string::npos);
    EXPECT_NE(written.find("CONNECTOR J04\nTO \n"), std::string::npos);
}

TEST_F(TextFixture, WriterOrderAndCommentRecords) {
    // Two steps at x 100 (y 200 and y 50) and a test at x 40: the test, the
    // step at y 50, the step at y 200. The comment's CR LF at the end is
    // not written; its snapshot record carries iNb, its file record not.
    new Orkfc_CStep(&doc, 2, 100, 200, 80, 30, 1, true);
    new Orkfc_CStep(&doc, 3, 100, 50, 80, 30, 1, true);
    new Orkfc_CTest(&doc, 4, 40, 300, 0, 60, 20, true, true);
    auto* c = new Orkfc_CComment(&doc, 2, 300, 300, 100, 40, true);
    c->SetName("a\r\n\r\nb\r\n", false);
    EXPECT_EQ(fc_test::Snapshot(doc),
              "TEST T04\n#info= Orkfc_TEST\niNb=4\nName=Test\nPos=40,300\nItemSize=60,20\nbYDown=1\n#end_info\n"
              "END_TEST\n"
              "STEP S03\n#info= ST\n#end_info\n#info= Orkfc_STEP\niNb=3\nName=Action\nPos=100,50\nItemSize=80,30\n"
              "#end_info\nEND_STEP\n"
              "STEP S02\n#info= ST\n#end_info\n#info= Orkfc_STEP\niNb=2\nName=Action\nPos=100,200\n"
              "ItemSize=80,30\n#end_info\nEND_STEP\n"
              "#info= Orkfc_COMMENT\niNb=2\nPos=300,300\nItemSize=100,40\nComTxt=\n:a\n:\n:b\n#end_info\n");
    doc.SetPouName("X");
    std::string file = SaveText(doc);
    EXPECT_NE(file.find("\r\n\r\n#info= Orkfc_COMMENT\r\nPos=300,300\r\nItemSize=100,40\r\nComTxt=\r\n:a\r\n:\r\n:b\r\n"
                        "#end_info\r\n\r\n\r\n#end_info\r\n\r\n\r\nEND_PROGRAM\r\n"),
              std::string::npos);
}

TEST_F(TextFixture, WholeFileCases) {
    // No PROGRAM line: rejected with a message, nothing kept.
    EXPECT_FALSE(ReadFileText(doc, "STEP S02\r\nEND_STEP\r\n"));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Invalid file format"}));
    EXPECT_TRUE(doc.Items().empty());
    // A frame without records opens as the default chart.
    ASSERT_TRUE(ReadFileText(doc, "PROGRAM  X\r\nEND_PROGRAM\r\n"));
    EXPECT_EQ(doc.Items().size(), 3u);
    ASSERT_NE(doc.Begin(), nullptr);
    EXPECT_EQ(doc.Begin()->GetNext()->GetNext(), doc.End());
}

TEST_F(TextFixture, PasteRenumbersAndJoinsOnlyCopiedItems) {
    fc_test::LoadSnapshot(doc, fc_test::Fixture("Filling.mem"));
    Orkfc_CItem* step = doc.FindItemById(2);
    Orkfc_CItem* test = doc.FindItemById(3);
    Orkfc_CItem* link = step->GetNext();  // S02 > T03
    Orkfc_CItem* toEnd = test->GetNext();  // T03 > END04, END not copied
    std::string clip = doc.CopyText({link, test, step, toEnd, doc.Begin()}, false);
    EXPECT_EQ(clip.find("BEGIN"), std::string::npos);
    const size_t before = doc.Items().size();

    Orkfc_CMemFile f;
    f.WriteText(clip);
    ASSERT_TRUE(doc.PasteText(f));
    // Counter 5 after loading (links 2..5): the copies take 6 and 7, the
    // test first as it was selected first.
    ASSERT_NE(doc.FindItemById(6), nullptr);
    ASSERT_NE(doc.FindItemById(7), nullptr);
    EXPECT_EQ(doc.FindItemById(6)->GetName(), "Full");
    EXPECT_EQ(doc.FindItemById(7)->GetName(), "Fill");
    ASSERT_NE(doc.FindItemById(7)->GetNext(), nullptr);
    EXPECT_EQ(doc.FindItemById(7)->GetNext()->GetNext(), doc.FindItemById(6));
    EXPECT_EQ(doc.Items().size(), before + 3);  // two items and one link
    EXPECT_EQ(step->Number(), 2);
    EXPECT_TRUE(doc.CanUndo());
    // The pasted head follows the pointer: the upper of two linked copies.
    EXPECT_EQ(doc.GetSinglePastedItem(), doc.FindItemById(7));
    {
        // Two copies without their link have no single head.
        Orkfc_CDoc other(&host);
        fc_test::LoadSnapshot(other, fc_test::Fixture("Filling.mem"));
        Orkfc_CMemFile two;
        two.WriteText(other.CopyText({other.FindItemById(2), other.FindItemById(3)}, false));
        ASSERT_TRUE(other.PasteText(two));
        EXPECT_EQ(other.GetSinglePastedItem(), nullptr);
    }

    // Again: two further numbers.
    f.SeekToBegin();
    ASSERT_TRUE(doc.PasteText(f));
    EXPECT_NE(doc.FindItemById(8), nullptr);
    EXPECT_NE(doc.FindItemById(9), nullptr);

    // Pasting at an item counter above 10000 renumbers the chart first:
    // BEGIN and END take 3 and 4 after the passes, the step then 6.
    Orkfc_CDoc big(&host);
    big.CreateDefaultChart(false);
    big.SetItemCounter(10001);
    Orkfc_CMemFile one;
    one.WriteText(fc_test::Fixture("FillingStep.clip"));
    ASSERT_TRUE(big.PasteText(one));
    EXPECT_EQ(big.Begin()->Number(), 3);
    EXPECT_EQ(big.End()->Number(), 4);
    ASSERT_NE(big.FindItemById(6), nullptr);
    EXPECT_EQ(big.FindItemById(6)->GetName(), "Fill");

    // Text without the marker pastes nothing and takes no undo step.
    doc.ClearUndoRedo();
    Orkfc_CMemFile plain;
    plain.WriteText(fc_test::Fixture("Filling.mem"));
    EXPECT_FALSE(doc.PasteText(plain));
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(TextFixture, SaveFailuresAreReportedAndLeaveNoFileBehind) {
    doc.CreateDefaultChart(false);
    doc.InsertStep(nullptr, 300, 300);
    ASSERT_TRUE(doc.IsModified());
    // No such folder.
    EXPECT_FALSE(doc.SaveToFile(env.Path("missing/a.stf")));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    // The target is a folder: the rename fails, the temporary file goes.
    std::string folder = env.Path("taken.stf");
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(doc.SaveToFile(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + ".saving"));
    EXPECT_TRUE(doc.IsModified());
    // A save over an older file replaces it.
    std::string path = env.WriteFile("a.stf", "old");
    EXPECT_TRUE(doc.SaveToFile(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(TestEnv::ReadFile(path).rfind("PROGRAM  \r\n", 0), 0u);
}

TEST_F(TextFixture, ProtectedSourceIsScrambledOnDiskAndReadsBack) {
    ASSERT_TRUE(ReadFileText(doc, fc_test::Fixture("Filling.stf")));
    std::string path = env.Path("p.stf");
    ASSERT_TRUE(doc.SaveToFile(path, "secret"));
    std::string raw = TestEnv::ReadFile(path);
    ASSERT_FALSE(raw.empty());
    EXPECT_NE(static_cast<unsigned char>(raw[0]) & 0x80, 0);
    EXPECT_EQ(raw.find("STEP S02"), std::string::npos);
    Orkfc_CDoc back(&host);
    ASSERT_TRUE(back.LoadFromFile(path, "secret"));
    EXPECT_EQ(SaveText(back), fc_test::Fixture("Filling.stf"));
}

TEST_F(TextFixture, HugeCoordinatesAreHeldToAMillion) {
    fc_test::LoadSnapshot(doc,
                          "STEP S02\n#info= Orkfc_STEP\niNb=2\nName=A\nPos=2147483647,-2147483648\n"
                          "ItemSize=2147483647,30\n#end_info\nEND_STEP\n"
                          "#info= Orkfc_END\niNb=3\nPos=99999999999,5\nItemSize=60,24\n#end_info\n");
    Orkfc_CItem* s = doc.FindItemById(2);
    ASSERT_NE(s, nullptr);
    // y: held to -1000000, then below 1: 30 / 2 + 10 = 25, snapped 20.
    EXPECT_EQ(s->GetConnectionPoint(ORKFC_SIDE_CENTRE), (Orkfc_Point{1000000, 20}));
    EXPECT_EQ(s->GetWidth(), 1000000);
    EXPECT_LE(doc.ChartWidth(), 2000000);
    // Editing goes on: the occupancy row stays small.
    Orkfc_CLink* l = doc.AddLink(doc.FindItemById(2), doc.End(), 0);
    ASSERT_TRUE(l->Route());
    EXPECT_NE(doc.InsertStep(nullptr, 300, 300), nullptr);
}

// Damaged files and clipboard texts (extreme numbers, lost or doubled lines,
// cut texts) are read without a crash, and what is read saves again.
TEST_F(TextFixture, DamagedTextsAreReadSafely) {
    const std::string file = fc_test::Fixture("Filling.stf");
    const std::string clip = fc_test::Fixture("FillingStep.clip");
    for (uint32_t n = 0; n < 300; ++n) {
        Orkfc_CDoc d(&host);
        if (n % 2 == 0) {
            const std::string path = env.WriteFile("damaged.stf", plat::testsupport::MutatedText(file, n));
            if (d.LoadFromFile(path)) {
                EXPECT_TRUE(d.SaveToFile(env.Path("again.stf")));
            }
        } else {
            fc_test::LoadSnapshot(d, fc_test::Fixture("Filling.mem"));
            Orkfc_CMemFile f;
            f.WriteText(plat::testsupport::MutatedText(clip, n));
            d.PasteText(f);
            d.CopyText({d.Items().begin(), d.Items().end()}, false);
        }
    }
}
