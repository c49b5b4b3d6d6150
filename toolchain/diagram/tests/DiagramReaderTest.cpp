/*
 * Feeds short diagram texts to Dft_CNetwork::Parse and checks how they are sorted into elements,
 * pinless elements and leftover lines. The position sort of a network record and the input arrays
 * of a single element are checked directly, without a text. Each test builds its own objects, so
 * the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "toolchain/diagram/Dft_Network.h"

namespace diagram_reader_test {

TEST(DiagramReader, CountLineAloneGivesNoElements) {
    Dft_CNetwork net;
    net.Parse("@@NBID=0");
    EXPECT_TRUE(net.Elements().empty());
    EXPECT_EQ(net.ElementCounter(), 1);
    EXPECT_TRUE(net.Lines().empty());
}

TEST(DiagramReader, ElementFieldsPinlessTextBlockAndLinkLinesLeft) {
    Dft_CNetwork net;
    // The count of 4 covers the text block and the label too, but not the link.
    net.Parse("@@NBID=4\n"
              "@TXT:9,P=(0,0),S=(1,1),C=(0,0)\nany text, here\n}\n"
              "@VAR:2,P=(64,36),S=(32,12),C=(0,1),X=b\n"
              "@LAB:3,P=(0,0),S=(8,8),C=(0,0),X=L1\n"
              "@VAR:1,P=(16,36),S=(32,12),C=(0,1),X=a\n"
              "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\n");
    // ASSERT, since the indexing below needs both entries. Element 1 comes first although it is
    // read last: y is equal and x 16 lies before 64.
    ASSERT_EQ(net.Elements().size(), 2u);
    const Dft_CElement* a = net.Elements()[0];
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(a->kind, DFT_VAR);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->x, 16);
    EXPECT_EQ(a->y, 36);
    EXPECT_EQ(a->width, 32);
    EXPECT_EQ(a->height, 12);
    EXPECT_EQ(a->inputCount, 0);
    EXPECT_EQ(a->outputCount, 1);
    EXPECT_EQ(net.Elements()[1]->name, "b");
    ASSERT_EQ(net.PinlessElements().size(), 1u);
    EXPECT_EQ(net.PinlessElements()[0]->name, "L1");
    ASSERT_EQ(net.Lines().size(), 2u);
    EXPECT_EQ(net.Lines()[0], "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)");
}

TEST(DiagramReader, BlockWithFourConnectionValuesAndInstanceLines) {
    Dft_CNetwork net;
    net.Parse("@@NBID=3\n"
              "@BOX:5,P=(10,10),S=(40,40),C=(1,1,2,0),X=ADD\n"
              "T=0\n"
              "@BOX:6,P=(10,90),S=(40,40),C=(2,1),X=TON\n"
              "T=TON\n"
              "@ORR:7,P=(0,0),S=(2,20),C=(2,1)\n");
    ASSERT_EQ(net.Elements().size(), 3u);
    const Dft_CElement* add = net.Elements()[1];
    // Input and output counts come in pairs that are added: (1,1,2,0) gives 1+2 inputs and 1+0
    // outputs.
    EXPECT_EQ(add->inputCount, 3);
    EXPECT_EQ(add->outputCount, 1);
    EXPECT_EQ(add->name, "ADD");  // behind the last comma of the joined field
    EXPECT_EQ(add->typedBox, 0);
    EXPECT_EQ(net.Elements()[2]->typedBox, 1);
    // At (0,0) this element sorts ahead of both boxes; it has no X= field, so its name comes from
    // its kind.
    EXPECT_EQ(net.Elements()[0]->name, "OR");
}

TEST(DiagramReader, SamePositionKeepsReadingOrderAndSortByPosition) {
    Dft_CNetwork net;
    net.Parse("@@NBID=2\n@VAR:1,P=(5,5),S=(1,1),C=(0,1),X=first\n@VAR:2,P=(5,5),S=(1,1),C=(0,1),X=second\n");
    ASSERT_EQ(net.Elements().size(), 2u);
    EXPECT_EQ(net.Elements()[0]->name, "first");

    Dft_CElement e1, e2, e3;
    e1.x = 40; e1.y = 5; e2.x = 40; e2.y = 2; e3.x = 10; e3.y = 0;
    Dft_CNetworkRecord rec;
    rec.elements = {&e1, &e2, &e3};
    // Equal x falls back to y: at x 40, y 2 precedes y 5. The result goes to ordered.
    rec.SortByPosition();
    EXPECT_EQ(rec.ordered, (std::vector<Dft_CElement*>{&e2, &e1, &e3}));
}

TEST(DiagramReader, SetInputGrowsArraysAndFirstLinkConnects) {
    Dft_CElement source, target;
    source.number = 4;
    // Setting pin 3 first makes four entries; the skipped pins stay null.
    target.SetInput(3, 1, &source, true);
    ASSERT_EQ(target.inputs.size(), 4u);
    EXPECT_EQ(target.sourcePins[3], 1);
    EXPECT_EQ(target.inputNegation[3], 1);
    EXPECT_EQ(target.inputs[0], nullptr);
}

TEST(DiagramReader, TextThatEndsEarlyStopsTheReading) {
    Dft_CNetwork net;
    // One element of five announced, and no closing newline: what was read is kept.
    net.Parse("@@NBID=5\n@CST:1,P=(1,1),S=(1,1),C=(0,1),X=3");
    EXPECT_EQ(net.Elements().size(), 1u);
}

}  // namespace diagram_reader_test
