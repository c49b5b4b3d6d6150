/*
 * Builds small diagrams from text, turns them into networks and checks the result: which elements
 * share a network, how they are linked, how deep they lie and whether the cycle flag is set. Every
 * test makes its own diagram and parses it before calling CreateTree. The fan-out tests then give
 * a block a type name, call InsertFanOutTemporaries on the first network's ordered elements and
 * follow the changed links from both ends.
 */
#include <gtest/gtest.h>

#include "platform/testsupport/LinearGrowth.h"
#include "toolchain/diagram/Dft_Diagram.h"
#include "toolchain/diagram/tests/DiagramText.h"

namespace diagram_tree_test {

using diagram_text::Arc;
using diagram_text::Diagram;
using diagram_text::El;

// Returns nullptr for an unknown number; the tests use the result unchecked, so they ask only for
// numbers their diagram holds.
Dft_CElement* Find(Dft_CDiagram& d, int number) {
    for (Dft_CElement* e : d.Elements())
        if (e->number == number) return e;
    return nullptr;
}

TEST(DiagramTree, TwoRungsOnOneRailAreTwoNetworksEachWithItsRail) {
    Dft_CDiagram d;
    d.Parse("@@NBID=5\n"
            "@LPR:1,P=(0,0),S=(2,60),C=(0,2)\n"
            "@CTD:2,P=(16,12),S=(16,12),C=(1,1),X=a\n"
            "@RLD:3,P=(48,12),S=(16,12),C=(1,1),X=c\n"
            "@CTD:4,P=(16,36),S=(16,12),C=(1,1),X=b\n"
            "@RLD:5,P=(48,36),S=(16,12),C=(1,1),X=e\n" +
            Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(1, 0, 4, 0) + Arc(4, 0, 5, 0) + "\n");
    EXPECT_EQ(d.CreateTree(), 0);
    // Nothing but the rail joins the two rungs, so the tree splits there: contact 2 and coil 3 in
    // one network, contact 4 and coil 5 in the other.
    ASSERT_EQ(d.Networks().size(), 2u);
    EXPECT_EQ(d.Networks()[1]->number, 2);
    const Dft_CElement* b = Find(d, 4);
    ASSERT_EQ(b->predecessors.size(), 1u);
    EXPECT_EQ(b->predecessors[0]->kind, DFT_LPR);
    EXPECT_EQ(b->predecessors[0]->number, 0);  // a supply rail of its own
    EXPECT_EQ(Find(d, 3)->depth, 2);
    EXPECT_EQ(d.Networks()[0]->cycle, 0);
}

TEST(DiagramTree, FeedbackSetsCycleFlagAndOrRailTakesNextInput) {
    Dft_CDiagram d;
    d.Parse("@@NBID=4\n"
            "@VAR:1,P=(0,0),S=(1,1),C=(0,1),X=a\n"
            "@BOX:2,P=(32,0),S=(1,1),C=(2,1),X=+\n"
            "@VAR:3,P=(64,0),S=(1,1),C=(1,1),X=b\n"
            "@ORR:4,P=(90,40),S=(1,1),C=(2,1)\n" +
            Arc(1, 0, 2, 0) + Arc(3, 0, 2, 1) + Arc(2, 0, 3, 0) + Arc(1, 0, 4, 7) + Arc(3, 0, 4, 7, true) + "\n");
    EXPECT_EQ(d.CreateTree(), 0);
    ASSERT_EQ(d.Networks().size(), 1u);
    // Element 2 feeds 3, and 3 feeds back into input 1 of 2; this loop sets the flag.
    EXPECT_EQ(d.Networks()[0]->cycle, 1);
    const Dft_CElement* orr = Find(d, 4);
    // Both arcs name pin 7, which the OR rail with its two inputs does not have; they land on
    // inputs 0 and 1 in the order they were written.
    ASSERT_EQ(orr->inputs.size(), 2u);
    EXPECT_EQ(orr->inputs[1]->number, 3);
    EXPECT_EQ(orr->inputNegation[1], 1);
    EXPECT_EQ(orr->negated, 1);
    EXPECT_EQ(Find(d, 3)->negatedIntoOr, 1);
}

TEST(DiagramTree, LinkToMissingElementCountsTwoAndPinlessBecomeNetworks) {
    Dft_CDiagram d;
    d.Parse("@@NBID=2\n@VAR:1,P=(0,0),S=(1,1),C=(0,1),X=a\n@LAB:2,P=(0,0),S=(1,1),C=(0,0),X=L1\n" + Arc(1, 0, 9, 0) +
            "\n");
    // Element 9 does not exist, and this single link already makes the result 2, so the result is
    // no plain count of bad links.
    EXPECT_EQ(d.CreateTree(), 2);
    ASSERT_FALSE(d.Networks().empty());
    EXPECT_EQ(d.Networks().back()->ordered.size(), 1u);
    EXPECT_EQ(d.Networks().back()->ordered[0]->name, "L1");
}

TEST(DiagramTree, FanOutGetsOneTemporaryReadThroughFormerPins) {
    Dft_CDiagram d;
    d.SetSourceName("P1");
    d.Parse("@@NBID=5\n"
            "@VAR:1,P=(0,0),S=(1,1),C=(0,1),X=a\n"
            "@BOX:2,P=(32,0),S=(1,1),C=(1,1),X=NEG\n"
            "@VAR:3,P=(64,0),S=(1,1),C=(1,1),X=b\n"
            "@VAR:4,P=(64,24),S=(1,1),C=(1,1),X=c\n"
            "@BOX:5,P=(64,48),S=(1,1),C=(2,1),X=+\n" +
            Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0) + Arc(2, 0, 5, 1) + "\n");
    ASSERT_EQ(d.CreateTree(), 0);
    Dft_CElement* neg = Find(d, 2);
    neg->typeName = "DINT";
    // A reference, not a copy: the temporary must appear in the network's own list, which the last
    // check reads.
    std::vector<Dft_CElement*>& net = d.Networks()[0]->ordered;
    d.InsertFanOutTemporaries(net);
    ASSERT_EQ(neg->outputs.size(), 1u);
    Dft_CElement* temp = neg->outputs[0];
    EXPECT_EQ(temp->name, "__EDTMPI1P1");
    // Variables b and c and the + block all move to the temporary. The + block read NEG on input 1
    // and must still read the temporary there, or its operands would change places.
    EXPECT_EQ(temp->successors.size(), 3u);
    EXPECT_EQ(Find(d, 5)->inputs[1], temp);
    EXPECT_EQ(Find(d, 4)->inputs[0], temp);
    EXPECT_TRUE(Dft_Contains(net, temp));
}

// A block with two outputs that both feed one consumer, the second output
// fanning out: only the second output's links pass through the temporary;
// the first output keeps its direct link to the consumer.
TEST(DiagramTree, FanOutOfOneOutputLeavesTheOtherOutputsLinkToTheSameConsumer) {
    Dft_CDiagram d;
    d.SetSourceName("P1");
    d.Parse(Diagram(4,
                    El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 32, 0, 1, 2, "SPLIT") +
                        El("BOX", 3, 64, 0, 2, 1, "+") + El("VAR", 4, 64, 24, 1, 1, "c"),
                    Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 1, 3, 1) + Arc(2, 1, 4, 0)));
    ASSERT_EQ(d.CreateTree(), 0);
    Dft_CElement* split = Find(d, 2);
    Dft_CElement* plus = Find(d, 3);
    split->typeName = "DINT";
    d.InsertFanOutTemporaries(d.Networks()[0]->ordered);
    ASSERT_EQ(split->outputs.size(), 2u);
    // Output 1 had two links, to + and to c, and keeps one, to the temporary; output 0 had a
    // single link from the start.
    EXPECT_EQ(split->CountOutputLinks(0), 1);
    EXPECT_EQ(split->CountOutputLinks(1), 1);
    for (size_t k = 0; k < split->outputs.size(); ++k) {
        SCOPED_TRACE(k);
        if (split->outputPins[k] == 0) {
            EXPECT_EQ(split->outputs[k], plus);  // still direct
            EXPECT_EQ(split->targetPins[k], 0);
        } else {
            EXPECT_EQ(split->outputs[k]->name, "__EDTMPI1P1");
        }
    }
    ASSERT_EQ(plus->inputs.size(), 2u);
    EXPECT_EQ(plus->inputs[0], split);
    EXPECT_EQ(plus->sourcePins[0], 0);
    EXPECT_EQ(plus->inputs[1]->name, "__EDTMPI1P1");
    EXPECT_EQ(Find(d, 4)->inputs[0]->name, "__EDTMPI1P1");
}

// A chain: variable a, `blocks` NEG blocks one after the other, variable b.
std::string Chain(int blocks) {
    // Variable a is element 1, the blocks are 2 to blocks + 1 and b is blocks + 2. Chain(3)
    // therefore has elements 1 to 5 and four links, and b lies at depth 4.
    std::string elements = El("VAR", 1, 0, 0, 0, 1, "a");
    std::string links;
    for (int k = 0; k < blocks; ++k) {
        elements += El("BOX", k + 2, 32 * (k + 1), 0, 1, 1, "NEG");
        links += Arc(k + 1, 0, k + 2, 0);
    }
    elements += El("VAR", blocks + 2, 32 * (blocks + 1), 0, 1, 1, "b");
    links += Arc(blocks + 1, 0, blocks + 2, 0);
    return Diagram(blocks + 2, elements, links);
}

// Each element's depth counts the links behind it, along every path: where
// two paths meet, the element behind them counts once per path taken before
// the meeting, and an untyped block counts twice in parameter-memory mode.
TEST(DiagramTree, DepthsCountEveryLinkBehindAnElement) {
    // a -> NEG 2 -> NEG 3 -> + 5 (input 0); NEG 2 -> NEG 4 -> + 5 (input 1); + 5 -> b 6.
    const std::string diamond = Diagram(6,
                                        El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 32, 0, 1, 1, "NEG") +
                                            El("BOX", 3, 64, 0, 1, 1, "NEG") + El("BOX", 4, 64, 24, 1, 1, "NEG") +
                                            El("BOX", 5, 96, 0, 2, 1, "+") + El("VAR", 6, 128, 0, 1, 1, "b"),
                                        Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0) + Arc(3, 0, 5, 0) +
                                            Arc(4, 0, 5, 1) + Arc(5, 0, 6, 0));
    struct Case {
        const char* name;
        std::string text;
        bool memory;
        std::vector<int> depths;  // of elements 1, 2, ...
        int cycle;
    };
    // In the diamond, + 5 has the five links 1-2, 2-3, 2-4, 3-5 and 4-5 behind it, so its depth is
    // 5 and b has 6. In parameter-memory mode the chain gives 0, 1, 3, 5, 7, since the step past
    // variable a adds 1 and each step past an untyped NEG adds 2. The diamond has cycle 1 although
    // no link leads back: two paths meeting are enough to set the flag.
    const Case cases[] = {
        {"chain", Chain(3), false, {0, 1, 2, 3, 4}, 0},
        {"chain in parameter-memory mode", Chain(3), true, {0, 1, 3, 5, 7}, 0},
        {"two paths meeting", diamond, false, {0, 1, 2, 2, 5, 6}, 1},
        {"two paths meeting in parameter-memory mode", diamond, true, {0, 1, 3, 3, 8, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dft_CDiagram d;
        d.SetParameterMemory(c.memory);
        d.Parse(c.text);
        ASSERT_EQ(d.CreateTree(), 0);
        ASSERT_EQ(d.Networks().size(), 1u);
        EXPECT_EQ(d.Networks()[0]->cycle, c.cycle);
        std::vector<int> depths;
        for (size_t n = 1; n <= c.depths.size(); ++n) depths.push_back(Find(d, static_cast<int>(n))->depth);
        EXPECT_EQ(depths, c.depths);
    }
}

// Numbering a network walks each element's ancestors; along a chain of
// blocks that must not take the square of the chain's length.
TEST(DiagramTree, TheTreeOfALongChainOfBlocksGrowsWithTheChain) {
    plat::testsupport::ExpectLinearGrowth(
        [](int blocks) {
            const std::string text = Chain(blocks);
            Dft_CDiagram d;
            d.Parse(text);
            int result = -1;
            const double seconds = plat::testsupport::SecondsOf([&] { result = d.CreateTree(); });
            EXPECT_EQ(result, 0);
            // With 500 blocks, b is element 502 and its depth is 501, the number of links in the
            // chain.
            EXPECT_EQ(Find(d, blocks + 2)->depth, blocks + 1);
            return seconds;
        },
        500);
}

}  // namespace diagram_tree_test
