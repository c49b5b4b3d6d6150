// Find and replace across POUs: which source texts hold the searched text
// and the walk that hands the requests to the POUs' editors in turn.
#include <gtest/gtest.h>

#include "platform/testsupport/TestEnv.h"
#include "workbench/dialogs/Zam_FindReplace.h"

namespace findreplace {

TEST(FindReplaceText, WholeWordAndCaseDecideWhatCounts) {
    struct Case {
        const char* text;
        const char* find;
        bool matchCase, wholeWord, found;
    } cases[] = {
        {"XABC := 1;", "ABC", false, true, false},
        {"ABC_1 := 1;", "ABC", false, true, false},
        {"x := ABC+1;", "ABC", false, true, true},
        {"ABC", "ABC", false, true, true},                    // the whole file
        {"XABC ABC_1\nq := ABC", "ABC", false, true, true},  // at the very end, after refusals
        {"x := abc+1;", "ABC", false, true, true},
        {"x := abc+1;", "ABC", true, true, false},
        {"x := abc; y := ABC;", "ABC", true, false, true},
        {"XABC", "ABC", false, false, true},
        {"AB", "ABC", false, false, false},
        {"anything", "", false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zam_TextContains(c.text, c.find, c.matchCase, c.wholeWord), c.found) << c.text << " / " << c.find;

    plat::testsupport::TestEnv env;
    EXPECT_TRUE(Zam_FileContains(env.WriteFile("P.stf", "ABC+1"), "ABC", false, true));
    EXPECT_FALSE(Zam_FileContains(env.Path("missing.stf"), "ABC", false, false));
}

TEST(FindReplaceWalk, RequestsGoToEachPouInTurnFromTheOneAfterTheContext) {
    std::vector<Zam_FindCandidate> pous = {{1, 1, "a.stf"}, {2, 1, "b.stf"}, {3, 2, "c.stf"}};
    std::vector<std::string> sent;
    auto sender = [&](std::vector<int32_t> hits) {
        return [&sent, hits](const Zam_FindCandidate& pou, int32_t code, bool open) -> int32_t {
            sent.push_back(pou.path + ":" + std::to_string(code) + (open ? "+open" : ""));
            return std::find(hits.begin(), hits.end(), pou.ref) != hits.end();
        };
    };

    Zam_FindWalk walk;
    walk.SetCandidates(pous, 2);  // asked from the editor of b
    EXPECT_EQ(walk.Current(), 1);
    EXPECT_EQ(walk.Action(ZAM_FIND_NEXT, sender({3}), false), 2);
    EXPECT_EQ(sent, (std::vector<std::string>{"b.stf:1742", "c.stf:1742+open"}));

    // Found nowhere: each POU once, then each from its top (code 0x10000 +
    // 1742 = 67278), opened.
    sent.clear();
    walk.SetCandidates(pous, 0);
    EXPECT_EQ(walk.Action(ZAM_FIND_NEXT, sender({}), false), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"a.stf:1742+open", "b.stf:1742+open",
                                              "c.stf:1742+open", "a.stf:67278+open",
                                              "b.stf:67278+open", "c.stf:67278+open"}));
    EXPECT_FALSE(walk.Wrapped());

    // Replace-all found nowhere opens the first POU tried in its editor.
    sent.clear();
    std::string opened;
    walk.SetCandidates(pous, 3);
    walk.Action(ZAM_FIND_REPLACE_ALL, sender({}), false, [&](const Zam_FindCandidate& p) { opened = p.path; });
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "c.stf:1744");
    EXPECT_EQ(opened, "c.stf");

    // Past the last match (b has one, already selected): the find goes round
    // from the top of a and says so; the next goes on in b's order.
    sent.clear();
    walk.SetCandidates(pous, 2);
    const auto pastTheLast = [&sent](const Zam_FindCandidate& pou, int32_t code,
                                     bool open) -> int32_t {
        sent.push_back(pou.path + ":" + std::to_string(code) + (open ? "+open" : ""));
        return pou.ref == 2 && (code & ZAM_FIND_FROM_START) != 0;
    };
    EXPECT_EQ(walk.Action(ZAM_FIND_NEXT, pastTheLast, false), 1);
    EXPECT_TRUE(walk.Wrapped());
    EXPECT_EQ(sent, (std::vector<std::string>{"b.stf:1742", "c.stf:1742+open", "a.stf:1742+open",
                                              "a.stf:67278+open", "b.stf:67278+open"}));
    EXPECT_EQ(walk.Current(), 1);

    walk.SetCandidates({}, 1);
    EXPECT_TRUE(walk.Empty());
    EXPECT_EQ(walk.Action(ZAM_FIND_NEXT, sender({1}), false), -1);
}

}  // namespace findreplace
