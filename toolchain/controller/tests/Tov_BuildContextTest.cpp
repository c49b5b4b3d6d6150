// The target memory model of a code kind and the selection of the records a
// build works on.
#include <gtest/gtest.h>

#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/tests/Tov_BuildTestSupport.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"

namespace build_context_test {

// Checks two stages of a build without running a whole one: turning a code kind's entry into a
// memory model, and picking and loading the project records a build works on. The first fixture
// feeds hand-made entries to the build through Setup and reads the result from the model, the
// layout, the error count and the owner's lines. The second opens a real project database, where
// _LoadProject comes before _SelectResource, and the version and parameter tests build on what
// those loading steps leave in the build.
class TargetModelTest : public ::testing::Test {
protected:
    TargetModelTest() { build.m_pError = reporter.get(); }
    // The reporter belongs to the unique_ptr member, and the build only borrows it. Clearing the
    // pointer before the members are destroyed keeps the build from ending with a pointer to a
    // reporter that is already gone, since reporter is declared after build and is destroyed
    // first.
    ~TargetModelTest() override { build.m_pError = nullptr; }

    // A code kind entry of a valid 16-bit target.
    static DDI_CTargetEntry Entry() {
        // The entry passes the check as it stands, so a test changes just the fields it is about.
        // Sizes are counted in units of m_lQuantum bytes, here 1.
        DDI_CTargetEntry e;
        e.m_strName = "T1";
        e.m_lKind = 1;
        e.m_lMaxBlockSize = 65535;
        e.m_lAlignment = 4;
        e.m_lUint16Size = 2;
        e.m_lUint32Size = 4;
        e.m_lUcharSize = 1;
        e.m_lPointerSize = 4;
        e.m_lFirstAddress = 16;
        e.m_lQuantum = 1;
        e.m_lByteOrder = 1;
        e.m_lStrictAlignment = 0;
        e.m_lSM = 7;
        return e;
    }

    int32_t Setup(DDI_CTargetEntry& entry, int32_t check = 1) {
        build.m_pCurrentCode = &entry;
        const int32_t result = build._SetupTargetModel(check);
        // The entry is a local of the calling test, so the build must not keep its address. The
        // model and the layout stay in the build and can be read after the call.
        build.m_pCurrentCode = nullptr;
        return result;
    }

    tov_build_test::CollectingOwner owner;
    Tov_CBuild build{&owner};
    std::unique_ptr<ERR_CError> reporter = tov_build_test::Reporter();
};

TEST_F(TargetModelTest, CheckOfTheModel) {
    struct Case {
        int32_t uchar, quantum, uint16, uint32, error;
    };
    // The size rules apply to bytes, that is the size times the quantum. With quantum 2, sizes 1
    // and 2 give an INT of 2 bytes and a DINT of 4, which pass; the same INT size of 1 with
    // quantum 1 is a single byte and gives error 2.
    const Case cases[] = {
        {2, 1, 2, 4, 1},  // characters must be one unit
        {1, 1, 2, 2, 2},  // a DINT below 4 bytes
        {1, 1, 1, 4, 2},  // an INT below 2 bytes
        {1, 2, 1, 2, 0},  // units of 2 bytes
        {1, 1, 2, 4, 0},
    };
    for (const Case& c : cases) {
        DDI_CTargetEntry e = Entry();
        e.m_lUcharSize = c.uchar;
        e.m_lQuantum = c.quantum;
        e.m_lUint16Size = c.uint16;
        e.m_lUint32Size = c.uint32;
        // Owner and build are shared by all the cases, so lines and error count start afresh in
        // each; otherwise an earlier failure would spoil the exact counts below.
        owner.lines.clear();
        build.m_nResErrors = 0;
        EXPECT_EQ(Setup(e), c.error)
            << c.uchar << " " << c.quantum << " " << c.uint16 << " " << c.uint32;
        EXPECT_EQ(build.m_nResErrors, c.error ? 1 : 0);
        if (c.error) {
            // The model's message, then the resource's summary.
            ASSERT_EQ(owner.lines.size(), 2u);
            EXPECT_EQ(owner.lines[0].number, c.error);
            EXPECT_EQ(owner.lines[1].kind, TOV_KIND_SUMMARY);
        } else {
            EXPECT_TRUE(owner.lines.empty());
        }
        // Without the check nothing is counted.
        EXPECT_EQ(Setup(e, 0), 0);
    }
}

TEST_F(TargetModelTest, ValuesOfTheModelAndTheLayout) {
    DDI_CTargetEntry e = Entry();
    e.m_lQuantum = 0;
    e.m_lUint16Size = 2;
    e.m_lUint32Size = 4;
    e.m_lStrictAlignment = 1;
    ASSERT_EQ(Setup(e), 0);
    // The reference is taken once and read again after the second Setup, so the test needs the
    // model object to stay in place between the two calls.
    const DDM_CMemoryModel& m = *build.m_pMemoryModel;
    EXPECT_EQ(m.GetUnitSize(), 1);  // a unit of 0 counts as 1
    EXPECT_EQ(m.m_lSizeLongLong, 8);
    EXPECT_EQ(m.GetAddressSize(), 16);
    EXPECT_EQ(m.m_lSizeAddress, 2);
    // The setup also writes to the entry: Entry() leaves m_lAddressSize alone, and kind 1 yields
    // 16 bits, hence 2 bytes. The pointer size in the layout follows this address size, not the
    // entry's m_lPointerSize of 4.
    EXPECT_EQ(e.m_lAddressSize, 2);
    EXPECT_EQ(m.GetFirstVa(), 16);
    EXPECT_EQ(m.GetByteOrder(), 1);
    EXPECT_EQ(m.GetSM(), 7);
    EXPECT_EQ(build.m_Layout.size16, 2);
    EXPECT_EQ(build.m_Layout.sizePointer, 2);
    EXPECT_TRUE(build.m_Layout.packed);

    // A 32-bit model: addresses of the DINT size.
    e.m_lKind = 2;
    // Only the kind differs from the first call, so the move from 2 to 4 address bytes comes from
    // it alone.
    ASSERT_EQ(Setup(e), 0);
    EXPECT_EQ(m.GetAddressSize(), 32);
    EXPECT_EQ(m.m_lSizeAddress, 4);
    EXPECT_EQ(e.m_lAddressSize, 4);
    EXPECT_EQ(build.m_Layout.sizePointer, 4);

    // The compilers of the code kind get the model's values.
    build.m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
    // Needs a finished Setup and an existing binding compiler. The current code kind is null again
    // by now, so the settings come from what Setup left in the build.
    build._SetBindingLayout();
    EXPECT_EQ(build.m_pBindingCompiler->GetSettings().addressWidth, 32);
    EXPECT_EQ(build.m_pBindingCompiler->GetSettings().sizeAddress, 4);
    EXPECT_TRUE(build.m_pBindingCompiler->GetSettings().strictAlign);
}

// A project of one configuration and one resource, opened by a build.
class BuildContextTest : public DDI_Fixture {
protected:
    BuildContextTest() {
        g_strProjectPath = project_;
        int32_t libraries = 0, status = 0;
        EXPECT_EQ(build.m_Db.OpenProject(project_, &sink, libraries, status), 1);
    }
    ~BuildContextTest() override { build.m_Db.Disconnect(); }

    // The resource's compile version as the database holds it.
    int32_t StoredCompileVersion() {
        // A second connection reads the stored value, so a version raised only in the build's
        // memory would not pass. m_nResourceRef must already be set by _SelectResource.
        DDI_CDbInterface fresh;
        int32_t libraries = 0, status = 0;
        EXPECT_EQ(fresh.OpenProject(project_, &sink, libraries, status), 1);
        const int32_t value = fresh.FindResource(build.m_nResourceRef)->m_NumVersionCompil;
        fresh.Disconnect();
        return value;
    }

    Tov_CBuild build{static_cast<Tov_IBuildObserver*>(nullptr)};
};

TEST_F(BuildContextTest, SelectsTheProjectConfigurationAndResourceByName) {
    build._LoadProject();
    EXPECT_EQ(build.m_strProjectName, "P1");
    EXPECT_EQ(build.m_pConfigList, &build.m_Db.GetConfigurationList());
    build.m_strConfigName = "CONFIG1";
    build.m_strResourceName = "RESOURCE1";
    build._SelectResource();
    ASSERT_NE(build.m_pConfigRecord, nullptr);
    // The build was given the name in capitals, the lookup gets it in mixed case; both must reach
    // the same resource.
    std::string name = "Resource1";
    EXPECT_EQ(build.m_nResourceRef, build.m_Db.FindResourceRefByName(name, build.m_nConfigRef));
    EXPECT_EQ(build.m_nResourceNumber, build.m_Db.GetResourceNumber(build.m_nResourceRef));
}

TEST_F(BuildContextTest, CompileVersionRisesByOne) {
    build._LoadProject();
    build.m_strConfigName = "CONFIG1";
    build.m_strResourceName = "RESOURCE1";
    build._SelectResource();
    const int32_t before = build.m_nCompileVersion;
    build._IncrementCompileVersion();
    EXPECT_EQ(build.m_nCompileVersion, before + 1);
    EXPECT_EQ(StoredCompileVersion(), before + 1);
}

TEST_F(BuildContextTest, NetworkParameterListsOfTheNetworkTypes) {
    // The rows are added while the build is disconnected, and it opens the project again before
    // loading its lists.
    build.m_Db.Disconnect();
    const int32_t network = project.Insert("INSERT INTO Network (Name) VALUES ('NET1')");
    const int32_t other = project.Insert("INSERT INTO Network (Name) VALUES ('NET2')");
    const int32_t speed =
        project.Insert("INSERT INTO \"Net parameters\" (Name, RefNet, Number) VALUES ('SPEED', " +
                       std::to_string(network) + ", 1)");
    project.Insert("INSERT INTO \"Net parameters\" (Name, RefNet, Number) VALUES ('OTHER', " +
                   std::to_string(other) + ", 1)");
    // Two values of the one SPEED definition, told apart by RefZamNetwork: -1 below returns both,
    // 6 only the second.
    for (int zam : {5, 6})
        project.Run(
            "INSERT INTO \"Instance of Net parameters\" (RefZamNetwork, RefNetParameters, Value) "
            "VALUES (" +
            std::to_string(zam) + ", " + std::to_string(speed) + ", '9600')");
    const int32_t port =
        project.Insert("INSERT INTO ConnectPara (Name, RefNet, Number) VALUES ('PORT', " +
                       std::to_string(network) + ", 1)");
    // Both rows belong to connection 3 and the same parameter and differ only in Order; the query
    // below must return just the one with Order 0.
    for (int order : {0, 1})
        project.Run(
            "INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value, "
            "\"Order\") "
            "VALUES (3, " +
            std::to_string(port) + ", 'COM1', " + std::to_string(order) + ")");
    int32_t libraries = 0, status = 0;
    ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, libraries, status), 1);
    build._LoadNetworkParameters();

    std::vector<const Ruk_CTNetParameters*> definitions;
    std::vector<const Ruk_CTInstanceOfNetParameters*> values;
    build._GetNetworkParameters(definitions, values, network, -1);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0]->m_Name, "SPEED");
    EXPECT_EQ(values.size(), 2u);
    values.clear();
    build._GetNetworkParameters(definitions, values, network, 6);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0]->m_RefZamNetwork, 6);

    std::vector<const Ruk_CTConnectPara*> connectDefinitions;
    std::vector<const Ruk_CTInstanceOfConnectPara*> connectValues;
    build._GetConnectionParameters(connectDefinitions, connectValues, 3);
    ASSERT_EQ(connectValues.size(), 1u);
    EXPECT_EQ(connectValues[0]->m_Order, 0);
    ASSERT_EQ(connectDefinitions.size(), 1u);
    EXPECT_EQ(connectDefinitions[0]->m_Name, "PORT");

    build._FreeNetworkParameters();
    // Emptied first, so that the old result cannot be mistaken for one of the call after the lists
    // are freed.
    connectValues.clear();
    build._GetConnectionParameters(connectDefinitions, connectValues, 3);
    EXPECT_TRUE(connectValues.empty());
}

}  // namespace build_context_test
