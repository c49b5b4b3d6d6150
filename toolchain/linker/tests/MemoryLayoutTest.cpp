// Variable placement in memory blocks: the full layout with its reserve and
// offsets, block changes, the on-line change layouts and the allocation
// check, each against addresses worked out by hand.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <deque>

namespace memory_layout_test {

class MemoryLayoutTest : public ::testing::Test {
protected:
    MemoryLayoutTest() : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        model.m_lSM = 1028;  // room of 1024 for the constants and temporaries
        layout.SetOutput(&output);
        layout.SetMainList(&main);
        layout.SetMoList(&mo);
        layout.SetConstTempList(&constTemp);
        layout.SetAddedMain(&addedMain);
        layout.SetAddedOther(&addedOther);
    }
    Dlk_CVariable* Var(const std::string& name, int16_t type, uint32_t size, uint32_t address = 0) {
        Dlk_CVariable& v = store.emplace_back();
        v.m_strName = name;
        v.m_sTypeCode = type;
        v.m_ulSize = size;
        v.m_ulAddress = address;
        v.m_sScope = DLK_SCOPE_GLOBAL;
        return &v;
    }
    std::vector<int32_t> Numbers() const { return linker_test::MessageNumbers(sink); }

    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output;
    DDM_CMemoryModel model;
    Dlk_CMemoryLayout layout;
    std::deque<Dlk_CVariable> store;
    Dlk_VariableList main, mo, constTemp, addedMain, addedOther;
};

TEST_F(MemoryLayoutTest, FullLayoutPlacesAlignsAndLeavesTheReserve) {
    model.m_lOnLineMemoryVariable = 100;
    layout.SetModel(model);
    main = {Var("START", DLK_TYPE_BOOL, 1), Var("COUNT", DLK_TYPE_DINT, 4), Var("LEVEL", DLK_TYPE_INT, 2)};
    ASSERT_EQ(layout.LayoutAll(), 0);
    EXPECT_EQ(main[0]->m_ulAddress, 1024u);
    EXPECT_EQ(main[1]->m_ulAddress, 1028u);
    EXPECT_EQ(main[2]->m_ulAddress, 1032u);
    uint32_t offsets[4];
    layout.GetOffsets(offsets);
    // The end 1034, aligned to 1036, rounded to the page; the reserve of 100
    // rounded to the next page.
    EXPECT_EQ(offsets[0], 2048u);
    EXPECT_EQ(offsets[1], 3072u);
    EXPECT_EQ(offsets[2], 3072u);
    EXPECT_EQ(offsets[3], 3072u);
    // The end: 3072, the reserve again (4096 after rounding), and the SM room.
    ASSERT_EQ(layout.GetBlockEnds().size(), 1u);
    EXPECT_EQ(layout.GetBlockEnds()[0].m_lNumber, 1);
    EXPECT_EQ(layout.GetBlockEnds()[0].m_ulValue, 4096u + 1024u);
    EXPECT_TRUE(sink.lines.empty());
}

// The size of each group is found by its number at once: four times the I/O
// groups take about four times as long to place.
TEST_F(MemoryLayoutTest, ManyGroupsArePlacedInLinearTime) {
    layout.SetModel(model);
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            std::vector<Dlk_CIoBlock> groups;
            main.clear();
            for (int g = 0; g < count; ++g) {
                Dlk_CVariable* v = Var("IN" + std::to_string(g), DLK_TYPE_BOOL, 1);
                v->m_lGroupNumber = g + 1;
                v->m_ulElementSize = 1;
                main.push_back(v);
                Dlk_CIoBlock block;
                block.m_lBlockNumber = g + 1;
                block.m_lMembers = 1;
                groups.push_back(block);
            }
            Dlk_CMemoryLayout fresh;
            fresh.SetModel(model);
            fresh.SetOutput(&output);
            fresh.SetGroupList(&groups);
            fresh.SetMainList(&main);
            fresh.SetMoList(&mo);
            fresh.SetConstTempList(&constTemp);
            int32_t errors = -1;
            const double seconds = plat::testsupport::SecondsOf([&] { errors = fresh.LayoutAll(); });
            EXPECT_EQ(errors, 0);
            EXPECT_GT(main.back()->m_ulAddress, main.front()->m_ulAddress);
            return seconds;
        },
        2000);
}

TEST_F(MemoryLayoutTest, TheConstantsAndTemporariesFollowTheReserveAndAreMeasured) {
    model.m_lFirstVa = 2048;  // already on a page: not moved
    layout.SetModel(model);
    main = {Var("A", DLK_TYPE_DINT, 4)};
    mo = {Var("__MO_X", DLK_TYPE_BOOL, 1)};
    constTemp = {Var("K1", DLK_TYPE_DINT, 4), Var("K2", DLK_TYPE_BOOL, 1)};
    ASSERT_EQ(layout.LayoutAll(), 0);
    EXPECT_EQ(main[0]->m_ulAddress, 2048u);
    EXPECT_EQ(mo[0]->m_ulAddress, 3072u);
    EXPECT_EQ(constTemp[0]->m_ulAddress, 3076u);
    EXPECT_EQ(constTemp[1]->m_ulAddress, 3080u);
    // Two constants are never compared with the SM room; three are.
    constTemp.push_back(Var("K3", DLK_TYPE_DINT, 1024));
    Dlk_CMemoryLayout again;
    again.SetOutput(&output);
    again.SetModel(model);
    again.SetMainList(&main);
    again.SetConstTempList(&constTemp);
    EXPECT_EQ(again.LayoutAll(), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{24}));
}

TEST_F(MemoryLayoutTest, AVariableCrossingTheBlockEndMovesToTheNextBlockOrFails) {
    // Two blocks of 32768: address shift 15.
    model.m_lMaxBlockSize = 32768;
    layout.SetModel(model);
    main = {Var("BIG", DLK_TYPE_ARRAY, 31000), Var("NEXT", DLK_TYPE_DINT, 1000)};
    ASSERT_EQ(layout.LayoutAll(), 0);
    EXPECT_EQ(main[0]->m_ulAddress, 1024u);
    EXPECT_EQ(main[1]->m_ulAddress, 32768u);
    ASSERT_GE(layout.GetBlockEnds().size(), 1u);
    EXPECT_EQ(layout.GetBlockEnds()[0].m_lNumber, 2);
    EXPECT_EQ(layout.GetBlockEnds()[0].m_ulValue, 32024u);
    EXPECT_EQ(layout.GetBlocksInUse(), 2);
    uint32_t block = 0, offset = 0;
    layout.SplitAddress(32768 + 12, block, offset);
    EXPECT_EQ(block, 1u);
    EXPECT_EQ(offset, 12u);

    // The default model has one block: the same overflow fails with message 9.
    DDM_CMemoryModel one;
    one.m_lSM = 1028;
    Dlk_CMemoryLayout single;
    single.SetOutput(&output);
    single.SetModel(one);
    Dlk_VariableList big = {Var("BIG", DLK_TYPE_ARRAY, 64000), Var("NEXT", DLK_TYPE_DINT, 1000)};
    single.SetMainList(&big);
    EXPECT_NE(single.LayoutAll(), 0);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{9}));
}

TEST_F(MemoryLayoutTest, AnOnLineChangePlacesAddedVariablesInTheReserveAndTheGaps) {
    layout.SetModel(model);
    // Previous build: main area ending at 1030, reserve 2048 to 3072, the
    // constants at 3072 and 3080 with a gap of 4 between them.
    main = {Var("A", DLK_TYPE_DINT, 4, 1024), Var("B", DLK_TYPE_INT, 2, 1028)};
    constTemp = {Var("K1", DLK_TYPE_DINT, 4, 3072), Var("K2", DLK_TYPE_DINT, 4, 3080)};
    addedMain = {Var("NEWVAR", DLK_TYPE_DINT, 4)};
    addedOther = {Var("NEWTMP", DLK_TYPE_DINT, 4)};
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    layout.SetFreeExtra(0);
    bool retry = true;
    ASSERT_EQ(layout.LayoutChangeFree(retry), 0);
    EXPECT_FALSE(retry);
    EXPECT_EQ(addedMain[0]->m_ulAddress, 2048u);
    EXPECT_EQ(addedOther[0]->m_ulAddress, 3076u);
    EXPECT_EQ(main[0]->m_ulAddress, 1024u);
    EXPECT_EQ(constTemp[1]->m_ulAddress, 3080u);
    EXPECT_TRUE(sink.lines.empty());

    // A start other than the expected one is message 9.
    Dlk_CMemoryLayout moved;
    moved.SetOutput(&output);
    moved.SetModel(model);
    moved.SetMainList(&main);
    moved.SetOffsets({2048, 3072, 3072, 3072});
    moved.SetExpectedStart(1024);
    EXPECT_EQ(moved.LayoutChangeSequential(), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{9}));
}

TEST_F(MemoryLayoutTest, AddedVariablesBeyondTheReserveAreMessage31) {
    layout.SetModel(model);
    main = {Var("A", DLK_TYPE_DINT, 4, 1024)};
    Dlk_CVariable* local = Var("BIG", DLK_TYPE_ARRAY, 2000);
    local->m_sScope = DLK_SCOPE_LOCAL;
    local->m_strOwner = "MAIN";
    addedMain = {local};
    layout.SetOffsets({2048, 3072, 3072, 3072});
    layout.SetExpectedStart(2048);
    layout.SetReserveSpace(1024);
    EXPECT_EQ(layout.LayoutChangeSequential(), 1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 31);
    EXPECT_NE(sink.lines[0].text.find("(BIG@MAIN)"), std::string::npos) << sink.lines[0].text;
}

TEST_F(MemoryLayoutTest, TheAllocationCheckNamesOverlapsAndMisalignedVariables) {
    layout.SetModel(model);
    Dlk_VariableList good = {Var("A", DLK_TYPE_DINT, 4, 1024), Var("B", DLK_TYPE_BOOL, 1, 1028)};
    EXPECT_TRUE(Dlk_CheckAddresses(good, layout, output));
    Dlk_VariableList overlap = {Var("A", DLK_TYPE_DINT, 4, 1024), Var("B", DLK_TYPE_BOOL, 1, 1027),
                                Var("C", DLK_TYPE_DINT, 4, 1030)};
    EXPECT_FALSE(Dlk_CheckAddresses(overlap, layout, output));
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].text.find("(A , B)"), std::string::npos) << sink.lines[0].text;
    EXPECT_NE(sink.lines[1].text.find("(C)"), std::string::npos) << sink.lines[1].text;

    // A grouped array is measured by its follower's size.
    Dlk_CVariable* array = Var("ARR", DLK_TYPE_ARRAY, 40, 1024);
    array->m_lGroupNumber = 1;
    array->m_ulElementSize = 4;
    Dlk_CVariable* element = Var("E", DLK_TYPE_DINT, 4, 1028);
    element->m_lGroupNumber = 1;
    element->m_ulElementSize = 4;
    sink.lines.clear();
    EXPECT_TRUE(Dlk_CheckAddresses({array, element}, layout, output));
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(MemoryLayoutTest, RetainedVariablesInARowMakeOneRetainBlock) {
    Dlk_VariableList retain = {Var("R1", DLK_TYPE_DINT, 4, 16), Var("R2", DLK_TYPE_INT, 2, 24)};
    Dlk_CVariable* io = Var("IN1", DLK_TYPE_BOOL, 1, 8);
    io->m_lRetain = 1;
    Dlk_CVariable* instance = Var("T1", DLK_TYPE_INSTANCE, 12, 40);
    instance->m_lRetain = 1;
    const auto ranges = Dlk_RetainBlocks({io, Var("IN2", DLK_TYPE_BOOL, 1, 9)}, retain, {instance});
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].m_lAddress, 8);
    EXPECT_EQ(ranges[0].m_lSize, 1);
    EXPECT_EQ(ranges[1].m_lAddress, 16);
    EXPECT_EQ(ranges[1].m_lSize, 10);
    EXPECT_EQ(ranges[2].m_lAddress, 40);
    EXPECT_EQ(ranges[2].m_lSize, 12);
}

}  // namespace memory_layout_test
