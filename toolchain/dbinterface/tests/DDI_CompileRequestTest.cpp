// The compile request of a resource: target entries with their code kinds,
// the simulator entry, and the configuration builds.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks what PrepareResourceCompile puts into a compile request. The fixture tests first write
// code kinds and target rows as SQL, then open the project and prepare the request, so the
// settings are stored before they are read. The assertions then look at the request's target
// entries, the build list and the simulator reference. The last test needs no database: it checks
// layout comparison and code flags on entries built by hand.
class DDI_CompileRequestTest : public DDI_Fixture {
protected:
    // Gives -1 when the project does not open, so that failure cannot pass for the 0 or 1 the
    // tests expect.
    int Prepare() {
        if (!Open()) return -1;
        return ddi.PrepareResourceCompile(request, 1, "Build", 1, &builds, simulator, embed, embedType, targetName,
                                          targetRef, nullptr);
    }
    // Stores the simulation code in each row of resource properties and then one pair of rows per
    // wanted kind, code 1 for tic and 2 for c. The pair covers both the target and the resource,
    // each with reference 1.
    void Codes(int32_t simulationCode, bool tic, bool c) {
        project.Run("UPDATE \"Resource properties\" SET SimulationCode = " + DDI_Sql::N(simulationCode));
        for (int32_t code : {1, 2})
            if ((code == 1 && tic) || (code == 2 && c))
                project.Run("INSERT INTO \"Code for target\" (RefTarget, RefTypeCode) VALUES (1, " + DDI_Sql::N(code) +
                            "); INSERT INTO \"Code for resource\" (RefResource, RefTypeCode) VALUES (1, " +
                            DDI_Sql::N(code) + ")");
    }

    cls_gctr0cmd request;
    DDI_ConfigurationBuildList builds;
    int32_t simulator = 0, embed = 0, embedType = 0, targetRef = 0;
    std::string targetName;
};

TEST_F(DDI_CompileRequestTest, BothCodeKindsMakeOneEntryWithTwoKinds) {
    Codes(0, true, true);
    project.Run("UPDATE Target SET Features = 'FeatureLReal=Yes,FeatureOptCode=No'");
    EXPECT_EQ(Prepare(), 1);
    // The count is 1 although the entry holds two kinds, so it must not be used as the size of
    // m_codeKinds.
    EXPECT_EQ(request.m_lCodeKindCount, 1);
    ASSERT_EQ(request.m_targetEntries.size(), 1u);
    const auto& kinds = request.m_targetEntries[0]->m_codeKinds;
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].m_strObjectExtension, ".rtc");
    EXPECT_EQ(kinds[1].m_strObjectExtension, ".rcc");
    EXPECT_EQ(kinds[1].m_sKind, DDI_CODE_C);
    EXPECT_EQ(request.m_targetEntries[0]->m_lFeature5, 0);
    EXPECT_EQ(targetName, "SIMULATOR");
    EXPECT_EQ(request.m_lErrorLimit, 3);
    EXPECT_EQ(request.m_global.m_lDL, 1);
    ASSERT_EQ(builds.size(), 1u);
    int32_t sim = 0, tic = 0, c = 0;
    builds[0]->GetCodeFlags(sim, tic, c);
    EXPECT_EQ(sim, 0);
    EXPECT_EQ(tic, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(DDI_CompileRequestTest, WithoutCodeKindsOnlyTheSimulatorEntry) {
    Codes(0, false, false);
    // The result and the count are both 0 here, yet one entry exists: the simulator entry is not
    // counted.
    EXPECT_EQ(Prepare(), 0);
    EXPECT_EQ(request.m_lCodeKindCount, 0);
    ASSERT_EQ(request.m_targetEntries.size(), 1u);
    EXPECT_EQ(request.m_targetEntries[0]->m_strName, "SIMULATOR");
    EXPECT_EQ(request.m_targetEntries[0]->m_codeKinds[0].m_strObjectExtension, ".rws");
    EXPECT_EQ(request.m_targetEntries[0]->m_lFeature5, 1);  // "FeatureOptCode=Yes"
}

TEST_F(DDI_CompileRequestTest, WithoutASimulatorTargetOneStandsInForIt) {
    project.Run("UPDATE Target SET Name = 'T1', Model = 0 WHERE RefTarget = 1;"
                "INSERT INTO Target (RefTarget, Name) VALUES (4, 'T4')");
    Codes(1, false, false);
    Prepare();
    ASSERT_EQ(request.m_targetEntries.size(), 1u);
    const DDI_CTargetEntry& entry = *request.m_targetEntries[0];
    EXPECT_EQ(entry.m_strName, "SIMULATOR");
    // The entry made up for the simulator gets the reference after the highest one inserted above:
    // 4 + 1 = 5.
    EXPECT_EQ(entry.m_lRefTarget, 5);
    EXPECT_EQ(simulator, 5);
    EXPECT_EQ(entry.m_lKind, 2);
    EXPECT_EQ(entry.m_lAddressSize, entry.m_lUint32Size);
}

TEST(DDI_TargetEntryTest, LayoutsCompareByteSizes) {
    DDI_CTargetEntry a, b;
    // The sizes differ but their products with the quantum agree: 1*2 = 2*1, 2*2 = 4*1 and 4*2 =
    // 8*1.
    a.m_lUcharSize = 1, a.m_lQuantum = 2, a.m_lUint16Size = 2, a.m_lUint32Size = 4;
    b.m_lUcharSize = 2, b.m_lQuantum = 1, b.m_lUint16Size = 4, b.m_lUint32Size = 8;
    EXPECT_TRUE(a.HasSameLayout(b));
    b.m_lByteOrder = 1;
    EXPECT_FALSE(a.HasSameLayout(b));
    DDI_CConfigurationBuild build;
    // Starting sim at 7 shows that GetCodeFlags leaves a variable alone when its flag is not set,
    // so callers must initialise all three.
    int32_t sim = 7, tic = 0, c = 0;
    build.m_tic.m_lFlag = 1;
    build.GetCodeFlags(sim, tic, c);
    EXPECT_EQ(sim, 7);
    EXPECT_EQ(tic, 1);
    EXPECT_EQ(c, 0);
}

}  // namespace
