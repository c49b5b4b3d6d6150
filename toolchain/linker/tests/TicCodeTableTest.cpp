// The object-file readers with the TIC code table: an object file written by
// the object code generator reads back into the instructions and operands it
// was written with, in both address modes.
#include "toolchain/codegen/Gcob_TicGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dri_TicCodeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gclb;

namespace {

struct TicCodeTableTest : CodegenFixture, ::testing::WithParamInterface<int> {
    TicCodeTableTest() {
        Var("A", T_DINT);
        Var("B", T_DINT);
        Var("C", T_BOOL);
    }

    // The object file of one plain body of CI text, in the address mode of
    // the test.
    void Generate(const std::string& ci) {
        body = DCP_NewSfcElement(DCP_KIND_PLAIN);
        body->SetName("P");
        body->m_pCodeP1 = ReadCi(ci);
        blocks = DCP_BuildCodeBlocks({body.get()});
        OpenObject();
        gcob0gpc gen(ctx);
        gen.m_lRefSize = w;
        gen.m_lOffsetSize = 2;
        gen.m_lCodeAlign = 4;
        gen.m_lTableAlign = 4;
        gen.SetAddressMode(GetParam());
        ASSERT_EQ(gen.GenCiToObj("P", &blocks), 0);
        ASSERT_EQ(gen.m_lErrors, 0);
        ctx.Out().Close();
    }

    // The code items from the first instruction on, one line each: "code N",
    // "ref NAME" for an operand naming a symbol, "value N" for a value.
    static std::vector<std::string> Code(const dri_CItemList& items) {
        std::vector<std::string> lines;
        bool started = false;
        for (const auto& item : items) {
            started = started || item->GetTag() == 24;
            if (!started || item->GetTag() == 23) continue;
            if (item->GetTag() == 24)
                lines.push_back("code " + std::to_string(item->GetCode()));
            else if (item->GetSymbol())
                lines.push_back("ref " + item->GetSymbol()->GetName());
            else
                lines.push_back("value " + std::to_string(item->GetTag() == 53 ? item->GetShort() : item->GetLong()));
        }
        return lines;
    }

    std::unique_ptr<DCP_CSfcObject> body;
    GCOB_BlockList blocks;
    int32_t w = GetParam() == 2 ? 4 : 2;
};

TEST_P(TicCodeTableTest, InstructionsAndOperandsReadBackAsWritten) {
    Generate("C := A < B\n_IF C _GOTO L\nA := B\nL :\n_RET\n");
    TicCodeTable codes;
    dri_CPouFile pou;
    pou.SetCodeTable(&codes);
    int flag1 = 0, flag2 = 0;
    ASSERT_EQ(pou.GetObjectFile(objPath, nullptr, &flag1, &flag2), DRI_READ_OK);
    // Compare, jump if set over the three items of the copy, copy, label,
    // return, end of block.
    const std::vector<std::string> expected = {
        "code 15", "ref C", "ref A", "ref B",
        "code 65", "ref C", "value " + std::to_string(3 * w),
        "code 45", "ref A", "ref B",
        "code 76", "value 0",
        "code 68",
        "code 234",
    };
    EXPECT_EQ(Code(pou.GetObjectList()), expected);
    EXPECT_EQ(flag1, 0);
    EXPECT_EQ(flag2, 0);
    // The instruction codes have their item size of the address mode.
    for (const auto& item : pou.GetObjectList())
        if (item->GetTag() == 24) {
            EXPECT_EQ(item->GetSize(), w);
        }
}

TEST_P(TicCodeTableTest, WithoutACodeTableTheCodePartIsDamaged) {
    Generate("A := B\n_RET\n");
    dri_CPouFile pou;
    EXPECT_EQ(pou.GetObjectFile(objPath, nullptr, nullptr, nullptr), DRI_READ_DAMAGED);
}

INSTANTIATE_TEST_SUITE_P(AddressModes, TicCodeTableTest, ::testing::Values(1, 2));

}  // namespace
