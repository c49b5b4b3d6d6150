// The description print-outs of symbols.
#include "toolchain/core/tests/CoreFixture.h"
#include "platform/trace/QzCTrace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gclb;

namespace {

// Compares the text that list_info prints for a symbol: mode 0 writes one comma-separated line to
// the stream given to SetListingFile, mode 1 writes labelled lines to the trace file. Listed and
// Traced fetch that text for the two modes. The fixture closes whatever stream listing holds at
// the end, so a test that replaces it closes the old one first.
struct ListingTest : CoreFixture {
    ListingTest() : listing(std::tmpfile()) {}
    ~ListingTest() override { std::fclose(listing); }

    std::string Listed() {
        // Switching a stream from writing to reading needs a flush or a reposition in between.
        std::fflush(listing);
        std::rewind(listing);
        std::string text;
        for (int c; (c = std::fgetc(listing)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    // Removes what an earlier call left, so the text is of this call alone. The trace file is a
    // setting outside the fixture, so the former one is put back before returning.
    std::string Traced(cls_gclb0smb& s) {
        const std::string path = ::testing::TempDir() + "listing_trace.txt";
        std::remove(path.c_str());
        const std::string before = plat::trace::TraceFile();
        plat::trace::SetTraceFile(path);
        s.list_info(1);
        plat::trace::SetTraceFile(before);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::FILE* listing;
};

TEST_F(ListingTest, FileModeWritesTheFieldsOfEachKind) {
    cls_gclb0smb* p = Make(symbols, OBJ_P, "IN1", STO_L | T_DINT | ATT_INPUT | ACC_R | GEN_O | DC_PARAM | USED_NOT);
    p->SetListingFile(listing);
    p->list_info(0);
    EXPECT_EQ(Listed(), "P(084a8e70,NOT USED),INPUT ,DINT      ,L,R,IN1,O,PARAM");

    cls_gclb0smb* v = Make(symbols, OBJ_V, "V1", STO_G | T_BOOL | ATT_INTERN | ACC_F | GEN_O | DC_DATA);
    // Listed reads from the start of the file, so the second symbol needs an empty one to be seen
    // without the first.
    std::fclose(listing);
    listing = std::tmpfile();
    v->SetListingFile(listing);
    v->SetOrder(3);
    v->list_info(0);
    EXPECT_EQ(Listed(), "V(003b8920,USED    ),INTERN,BOOL      ,G,F,V1,O,DATA,1,3");

    cls_gclb0smb* fb = Make(symbols, OBJ_B, "FB", ORG_PRJ);
    fb->SetInputCount(5);
    std::FILE* blockFile = std::tmpfile();
    fb->SetListingFile(blockFile);
    fb->list_info(0);
    std::rewind(blockFile);
    char text[200] = {};
    std::fread(text, 1, sizeof text - 1, blockFile);
    std::fclose(blockFile);
    // This mode adds 40 to the counts: 5 inputs appear as 45, and the counts left at zero as 40.
    EXPECT_NE(std::string(text).find(",45,40,40,PRJ"), std::string::npos) << text;
}

TEST_F(ListingTest, TraceModeShowsRetainAndTheCounts) {
    cls_gclb0smb* v = Make(symbols, OBJ_V, "R1", STO_G | T_DINT | ATT_INTERN | ACC_F | MASK_RETAIN);
    std::string traced = Traced(*v);
    // The prefix is part of the search, because RETAIN alone would also match NO RETAIN.
    EXPECT_NE(traced.find("SMB :RETAIN\r\n"), std::string::npos) << traced;
    v->SetRetain(0);
    EXPECT_NE(Traced(*v).find("NO RETAIN"), std::string::npos);

    cls_gclb0smb* fb = Make(symbols, OBJ_B, "FB2", ORG_LIB);
    fb->SetInputCount(2);
    fb->SetOutputCount(1);
    fb->SetLocalCount(3);
    traced = Traced(*fb);
    // Here the counts appear as they are, without the 40 added in file mode.
    EXPECT_NE(traced.find("nombre de parametre d'entre \r\nSMB :2\r\n"), std::string::npos) << traced;
    EXPECT_NE(traced.find("nombre de parametre de sortie \r\nSMB :1\r\n"), std::string::npos);
    EXPECT_NE(traced.find("nombre de parametre locaux \r\nSMB :3\r\n"), std::string::npos);
    EXPECT_NE(traced.find("origine LIB"), std::string::npos);
}

}  // namespace
