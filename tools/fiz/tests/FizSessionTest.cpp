// One connection's upload work against a scripted port: the events the
// wizard gets for a list asked in pages and a file uploaded in pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/fiz/Fiz_Session.h"

namespace {

namespace fs = std::filesystem;

struct Port : Fiz_IPort {
    bool AskList(uint16_t start) override {
        asks.push_back("list " + std::to_string(start));
        return up;
    }
    bool AskPiece(uint16_t number, const std::string& name, uint32_t offset,
                  uint32_t size) override {
        asks.push_back("piece " + std::to_string(number) + " " + name + " " +
                       std::to_string(offset) + " " + std::to_string(size));
        return up;
    }
    std::vector<std::string> asks;
    bool up = true;
};

class FizSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("fiz-session-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Each event as "kind status number", then the name of a list item or
    // the figures "transferred/total" of an upload event (they share bytes).
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const Kwup_SUploadEvent& e : events)
            out.push_back(std::to_string(e.Kind()) + " " + std::to_string(e.Status()) + " " +
                          std::to_string(e.FileId()) + " " +
                          (e.Kind() == Kwup_SUploadEvent::Upload
                               ? std::to_string(e.Transferred()) + "/" + std::to_string(e.Total())
                               : e.FileName()));
        events.clear();
        return out;
    }
    void ListTwoFiles() {
        ASSERT_TRUE(session.GetList());
        session.OnListPage(true, 0, 2, {{0, 700, "A.PXF"}});
        session.OnListPage(true, 1, 2, {{1, 3, "B.TXT"}});
        Events();
        port.asks.clear();
    }
    Port port;
    std::vector<Kwup_SUploadEvent> events;
    Fiz_CSession session{port, [this](const Kwup_SUploadEvent& e) { events.push_back(e); }};
    fs::path dir;
};

TEST_F(FizSession, AListInPagesEndsWithItsItems) {
    ASSERT_TRUE(session.GetList());
    session.OnListPage(true, 0, 2, {{0, 700, "A.PXF"}});
    EXPECT_TRUE(Events().empty());
    session.OnListPage(true, 1, 2, {{1, 3, "B.TXT"}});
    EXPECT_EQ(port.asks, (std::vector<std::string>{"list 0", "list 1"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"4 2 0 A.PXF", "4 2 1 B.TXT", "3 2 0 "}));
    // A page that does not follow, or a failed request, ends the list with
    // an internal error and no items.
    ASSERT_TRUE(session.GetList());
    session.OnListPage(true, 1, 2, {{1, 3, "B.TXT"}});
    EXPECT_EQ(Events(), (std::vector<std::string>{"3 3 0 "}));
    ASSERT_TRUE(session.GetList());
    session.OnListPage(false, 0, 0, {});
    EXPECT_EQ(Events(), (std::vector<std::string>{"3 3 0 "}));
}

TEST_F(FizSession, AnUploadAsksPieceAfterPieceWithProgress) {
    ListTwoFiles();
    const std::string local = (dir / "A.PXF").string();
    ASSERT_TRUE(session.Upload(0, local));
    const std::string first(512, 'a'), second(188, 'b');
    session.OnPiece(true, 700, first.data(), 512);
    session.OnPiece(true, 700, second.data(), 188);
    EXPECT_EQ(port.asks,
              (std::vector<std::string>{"piece 0 A.PXF 0 512", "piece 0 A.PXF 512 512"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"5 1 0 512/700", "5 2 0 700/700"}));
    std::ifstream in(local, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), first + second);
    // A number the list did not give starts nothing.
    EXPECT_FALSE(session.Upload(9, (dir / "X").string()));
    EXPECT_FALSE(fs::exists(dir / "X.part"));
}

TEST_F(FizSession, AFailedOrAbortedUploadLeavesNoFile) {
    ListTwoFiles();
    const std::string local = (dir / "B.TXT").string();
    // A piece that reaches past the size.
    ASSERT_TRUE(session.Upload(1, local));
    session.OnPiece(true, 3, "abcd", 4);
    EXPECT_EQ(Events(), (std::vector<std::string>{"5 3 1 0/3"}));
    // A request the target refused.
    ASSERT_TRUE(session.Upload(1, local));
    session.OnPiece(false, 0, nullptr, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"5 3 1 0/3"}));
    // Aborted: the ended event, and a late piece is dropped.
    ASSERT_TRUE(session.Upload(0, (dir / "A.PXF").string()));
    session.OnPiece(true, 700, std::string(512, 'a').data(), 512);
    session.AbortUpload();
    session.OnPiece(true, 700, std::string(188, 'b').data(), 188);
    EXPECT_EQ(Events(), (std::vector<std::string>{"5 1 0 512/700", "5 4 0 512/700"}));
    EXPECT_TRUE(fs::is_empty(dir));
    // A port that cannot send starts nothing.
    port.up = false;
    EXPECT_FALSE(session.Upload(1, local));
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
