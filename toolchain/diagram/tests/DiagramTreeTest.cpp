#include <gtest/gtest.h>

#include "toolchain/diagram/Dft_Diagram.h"
#include "toolchain/diagram/tests/DiagramText.h"

namespace diagram_tree_test {

using diagram_text::Arc;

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
    EXPECT_EQ(d.Networks()[0]->cycle, 1);
    const Dft_CElement* orr = Find(d, 4);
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
    std::vector<Dft_CElement*>& net = d.Networks()[0]->ordered;
    d.InsertFanOutTemporaries(net);
    ASSERT_EQ(neg->outputs.size(), 1u);
    Dft_CElement* temp = neg->outputs[0];
    EXPECT_EQ(temp->name, "__EDTMPI1P1");
    EXPECT_EQ(temp->successors.size(), 3u);
    EXPECT_EQ(Find(d, 5)->inputs[1], temp);
    EXPECT_EQ(Find(d, 4)->inputs[0], temp);
    EXPECT_TRUE(Dft_Contains(net, temp));
}

}  // namespace diagram_tree_test
