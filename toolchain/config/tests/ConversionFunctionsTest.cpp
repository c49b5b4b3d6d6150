// The conversion function data file: table layout by the target's sizes and
// alignments, the pad records of the entry gaps, and failures.
#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

using namespace ddc_test;

namespace {

struct ConversionFunctionsTest : DataFileTest {
    ConversionFunctionsTest() {
        compiler.SetContext(&ctx);
        compiler.SetMemoryModel(&model);  // 16-bit values of 2 units, aligned on 2; 32-bit alignment 4
        compiler.SetTargetSizes(2, 1, 8);
    }
    std::vector<Rec> Head(uint16_t count, uint16_t head) {
        return {Name("DEFFCNV"), V16(count), Txt("  * Number of used conversion function"), V16(head),
                Txt("  * Offset -> conversion function definition")};
    }
    static void Append(std::vector<Rec>& to, const std::vector<Rec>& more) { to.insert(to.end(), more.begin(), more.end()); }
    static std::vector<Rec> Terminator() {
        return {V16(0), Txt("  * Terminator"), V16(0), Txt("  * Terminator")};
    }
    static std::vector<Rec> Pads(int n) {
        std::vector<Rec> r(n, Pad());
        r.push_back(Txt(" "));
        return r;
    }
    DDM_CMemoryModel model;
    DCV_CFctCnvCompiler compiler;
};

TEST_F(ConversionFunctionsTest, WithoutConversionFunctionsOnlyTheTerminator) {
    EXPECT_EQ(compiler.GenerateFile(Path("CnvFct")), DDC_WRITTEN);
    std::vector<Rec> expected = Head(0, 4);
    Append(expected, Terminator());
    expected.push_back(End());
    EXPECT_EQ(ReadRecords(Path("CnvFct")), expected);
}

TEST_F(ConversionFunctionsTest, EntriesOfFourUnitsNeedNoPadding) {
    compiler.AddConversionFunction(3, "SCALE");
    compiler.AddConversionFunction(7, "LIN");
    EXPECT_TRUE(compiler.HasConversionFunction(7));
    EXPECT_FALSE(compiler.HasConversionFunction(4));
    EXPECT_EQ(compiler.GenerateFile(Path("CnvFct")), DDC_WRITTEN);
    // Three entries of 4 units after the head of 4: SCALE at 16 takes 6 units,
    // LIN follows at 22.
    std::vector<Rec> expected = Head(2, 4);
    Append(expected, {V16(3), Txt("  * Conversion function number of SCALE = 3"), V16(16),
                      Txt("  * Offset -> conversion function name"), V16(7),
                      Txt("  * Conversion function number of LIN = 7"), V16(22),
                      Txt("  * Offset -> conversion function name")});
    Append(expected, Terminator());
    Append(expected, {Txt("SCALE"), Txt("  * SCALE"), Txt("LIN"), Txt("  * LIN"), End()});
    EXPECT_EQ(ReadRecords(Path("CnvFct")), expected);
}

TEST_F(ConversionFunctionsTest, EntriesAlignedOnEightArePaddedInQuantumRecords) {
    model.m_lStrictAlign = 1;  // entries take the target's alignment number, 8
    for (int32_t quantum : {1, 2}) {
        SCOPED_TRACE(quantum);
        DCV_CFctCnvCompiler c;
        c.SetMemoryModel(&model);
        c.SetTargetSizes(2, quantum, 8);
        c.AddConversionFunction(5, "ABCDE");
        EXPECT_EQ(c.GenerateFile(Path("CnvFct")), DDC_WRITTEN);
        // Two entries of 8 after the head of 4: the name at 20.
        std::vector<Rec> expected = Head(1, 4);
        Append(expected, {V16(5), Txt("  * Conversion function number of ABCDE = 5"), V16(20),
                          Txt("  * Offset -> conversion function name")});
        Append(expected, Pads(4 * quantum));
        Append(expected, Terminator());
        Append(expected, Pads(4 * quantum));
        Append(expected, {Txt("ABCDE"), Txt("  * ABCDE"), End()});
        EXPECT_EQ(ReadRecords(Path("CnvFct")), expected);
    }
}

TEST_F(ConversionFunctionsTest, AFileThatCannotBeCreatedIsAFailureNamingIt) {
    compiler.AddConversionFunction(1, "F");
    EXPECT_EQ(compiler.GenerateFile(MissingFolderPath("CnvFct")), DDC_FILE_FAILED);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 901);
    EXPECT_TRUE(PostedNames(MissingFolderPath("CnvFct")));
    EXPECT_EQ(ctx.GetErrorCount(), 1);
}

// Every channel asks whether its function is registered before adding it:
// many functions are registered once each in time that grows with them.
TEST(ConversionFunctionGrowthTest, ManyFunctionsAreRegisteredOnceInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            DCV_CFctCnvCompiler compiler;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int channel = 0; channel < 2 * count; ++channel) {
                    const int32_t number = channel / 2 + 1;  // two channels per function
                    if (!compiler.HasConversionFunction(number))
                        compiler.AddConversionFunction(number, "F" + std::to_string(number));
                }
            });
            EXPECT_EQ(compiler.GetEntries().size(), static_cast<size_t>(count));
            return seconds;
        },
        4000);
}

}  // namespace
