// The block and parameter descriptions: instance look-up, parameters by
// position and the empty state of a new block.
#include <gtest/gtest.h>

#include "selectors/Tuvy/Tuvy_CObBlock.h"

// The index is written on a miss too, as the entry count minus one: -1 for an empty list, 1 after
// two entries. That 1 is also the position of "tm2", so a caller must test the return value before
// using the index.
TEST(TuvyBlock, IsInstanceFindsCaseBlindAndCountsEntries) {
    Tuvy_CObBlock block;
    short index = 7;
    EXPECT_EQ(block.IsInstance("x", index), 0);
    EXPECT_EQ(index, -1);
    block.AddInstanceList("Tm1");
    block.AddInstanceList("tm2");
    EXPECT_EQ(block.IsInstance("TM2", index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(block.IsInstance("tm3", index), 0);
    EXPECT_EQ(index, 1);  // number of entries minus one
}

// Adding at position 3 of an empty array makes four entries with null in the first three, so code
// walking the array must expect null.
TEST(TuvyBlock, AddParamGrowsWithEmptyEntries) {
    Tuvy_CObBlock block;
    auto* parameter = new Tuvy_CObParameter;
    parameter->AssignOrder(4);
    block.AddParam(parameter, 3);
    ASSERT_EQ(block.GetParamArray()->size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*block.GetParamArray())[static_cast<size_t>(i)], nullptr);
    block.AddParam(new Tuvy_CObParameter, 3);  // replaced
    EXPECT_EQ((*block.GetParamArray())[3]->GetOrder(), 0);
}

TEST(TuvyBlock, NewBlockIsEmpty) {
    Tuvy_CObBlock block;
    // Starts non-empty to prove that GetName overwrites the text.
    std::string text = "x";
    EXPECT_EQ(block.GetRefLib(), 0);
    EXPECT_EQ(block.GetPOUType(), 0);
    EXPECT_EQ(block.GetNbInputParameter(), 0);
    EXPECT_EQ(block.GetEN(), 0);
    block.GetName(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(block.GetNameLib(), "");
    EXPECT_TRUE(block.GetParameterList()->empty());
}
