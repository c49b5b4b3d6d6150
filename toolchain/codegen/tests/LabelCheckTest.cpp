// Jump displacements from the sizes of the size pass.
#include "toolchain/codegen/Gcob_LabelCheck.h"
#include "toolchain/codegen/Gcob_TicGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"

#include <gtest/gtest.h>

namespace {

struct LabelCheckTest : CodegenFixture {
    // An instruction of a given size: a jump to `label` (code 9), a label
    // definition (12), a return (10) or an ordinary instruction (3).
    cls_gclb0cin* Add(GCOB_CiList& list, uint8_t code, int32_t size, int32_t label = -1) {
        auto ci = std::make_unique<cls_gclb0cin>(&ctx);
        ci->_m_ucCodeCi = code;
        ci->_m_lArg1 = label;
        ci->_m_lSizeObj = size;
        list.push_back(std::move(ci));
        return list.back().get();
    }

    int32_t Resolve(std::vector<GCOB_CiList*> sections) {
        GCOB_BlockList blocks;
        for (GCOB_CiList* s : sections) blocks.emplace_back(&element, s, "P1");
        gcob0gpc gen(ctx);
        return ResolveJumps(blocks, gen);
    }

    DCP_CSfcObject element;
};

TEST_F(LabelCheckTest, ForwardAndBackwardDistances) {
    GCOB_CiList code;
    cls_gclb0cin* back = nullptr;
    Add(code, CI_L1, 4, 1);                       // label 1
    Add(code, CI_A3, 6);
    cls_gclb0cin* first = Add(code, CI_I1, 4, 2);  // forward to label 2
    cls_gclb0cin* second = Add(code, CI_I1, 4, 2);
    Add(code, CI_A3, 8);
    Add(code, CI_L1, 4, 2);                       // label 2
    back = Add(code, CI_I1, 4, 1);                 // backward to label 1
    cls_gclb0cin* ret = Add(code, CI_I2, 2);
    EXPECT_EQ(Resolve({&code}), 0);
    EXPECT_EQ(first->_m_lOffset, 4 + 8);
    EXPECT_EQ(second->_m_lOffset, 8);
    // From the start of the label to the end of the jump.
    EXPECT_EQ(back->_m_lOffset, -(4 + 6 + 4 + 4 + 8 + 4 + 4));
    EXPECT_EQ(ret->_m_lOffset, 0);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(LabelCheckTest, AJumpToALabelOfAnotherSectionIsMissing) {
    std::string name = "L_OTHER";
    const int32_t label = labels.AddLabel(&name);
    GCOB_CiList first, second;
    Add(first, CI_I1, 4, label);
    Add(first, CI_I2, 2);
    Add(second, CI_L1, 4, label);
    EXPECT_EQ(Resolve({&first, &second}), -1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 92);
    EXPECT_NE(sink.lines[0].text.find("L_OTHER"), std::string::npos);
}

}  // namespace
