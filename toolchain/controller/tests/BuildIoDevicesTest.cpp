// The I/O device step of a resource build: the device instances of the
// sample resource handed to the I/O compiler and the variables wired to
// their channels checked and collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/tests/SampleProject.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_IoDeviceStep.h"
#include "toolchain/controller/tests/BindingTestSupport.h"

namespace build_io_devices_test {

using binding_test_support::NewReporter;
using binding_test_support::Observer;

// Build stands in for the real build class so that a test can decide which type pairs count as
// accepted; the rest of the step runs as Tov_CBuild has it.
class Build : public Tov_CBuild {
public:
    explicit Build(Tov_IBuildObserver* owner) : Tov_CBuild(owner) {}
    // The list the test gives, or the build's own answer.
    std::optional<Tov_IoTypePairs> _GetAcceptedTypePairs() const override {
        // An empty pairs member still comes back as a list that is present but empty. Only the
        // base class can answer with no list at all, which is why ownPairs exists as a separate
        // switch.
        return ownPairs ? Tov_CBuild::_GetAcceptedTypePairs() : pairs;
    }
    Tov_IoTypePairs pairs;
    bool ownPairs = false;
};

// The sample resource's devices (SampleProject.h): DIN (instance 10) with
// SW1 and SW2, the board BRD (20) with its member AOUT (21) and SPEED.
class IoDeviceStep : public ddc_test::SampleProjectTest {
protected:
    // gtest makes a new fixture for each test, so IoRows runs ahead of every test body. Later Run
    // calls in one body keep the rows that ProjectSql changed before them.
    IoDeviceStep() { IoRows(); }

    // A new build of the resource's devices as the database holds them now.
    int32_t Run() {
        // Lines of an earlier Run are dropped, so Numbers and the size checks see the latest run
        // only.
        observer.lines.clear();
        build = std::make_unique<Build>(&observer);
        // The settings are copied into the new build here, so a test must set pairs and ownPairs
        // before it calls Run.
        build->pairs = pairs;
        build->ownPairs = ownPairs;
        int32_t hasLibraries = 0, status = 0;
        // EXPECT is needed here because gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns int32_t.
        EXPECT_EQ(build->m_Db.OpenProject(project_, &sink, hasLibraries, status), 1);
        build->m_Db.LoadResourceDevices(1);
        build->m_pError = NewReporter();
        build->m_strResourceName = "Resource1";
        // Both compilers are new for every run, so device, channel and conversion counts never add
        // up across runs.
        build->m_pIoCompiler = std::make_unique<dioCIOCompiler>();
        build->m_pCnvFctCompiler = std::make_unique<DCV_CFctCnvCompiler>();
        return build->_CompileIoDevices(nullptr, 0);
    }
    // Gives the message numbers in the order they arrived. Tests compare the whole vector, so an
    // unexpected extra line fails them too.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> out;
        for (const Tov_OutputLine& line : observer.lines) out.push_back(line.number);
        return out;
    }

    // The build holds a plain pointer to the observer. Members are destroyed in reverse order, so
    // observer has to stay declared before build to outlive it.
    Observer observer;
    Tov_CBuild::Tov_IoTypePairs pairs;
    bool ownPairs = false;
    std::unique_ptr<Build> build;
};

TEST_F(IoDeviceStep, DevicesAreRegisteredAndTheirWiredVariablesCollected) {
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(observer.lines.empty());
    EXPECT_EQ(build->m_nResErrors, 0);
    const dioCIOCompiler& io = *build->m_pIoCompiler;
    // DIN and BRD are the two at level 1, BRD is the complex one, and DIN and AOUT are the two
    // simple ones. The three channels carry SW1, SW2 and SPEED.
    EXPECT_EQ(io.GetLevel1Count(), 2);
    EXPECT_EQ(io.GetComplexCount(), 1);
    EXPECT_EQ(io.GetSimpleCount(), 2);
    EXPECT_EQ(io.GetChannelCount(), 3);
    const std::vector<dioCSimpleDevice*> simple = io.SimpleDevicesInOrder();
    // ASSERT stops the test here, because the lines below index the vector and would read past its
    // end if a device were absent.
    ASSERT_EQ(simple.size(), 2u);
    EXPECT_EQ(simple[0]->m_strKey, "PKGDRVDIN");
    ASSERT_EQ(simple[0]->OemParameters().size(), 1u);
    EXPECT_EQ(simple[0]->Channels().at(1)->m_strVariableName, "SW2");
    // The board's member came before the board and waited for it.
    ASSERT_NE(simple[1]->m_pComplex, nullptr);
    EXPECT_EQ(simple[1]->Channels().at(0)->m_strVariableName, "SPEED");
}

TEST_F(IoDeviceStep, ADeviceIndexOutsideSixteenBitsEndsTheStepBeforeAnyDevice) {
    // The two values lie just outside the range on either side; 65535, the highest one allowed, is
    // tried after the loop.
    for (int32_t index : {65536, -1}) {
        SCOPED_TRACE(index);
        ProjectSql("UPDATE [Instance of device] SET [Index] = " + std::to_string(index) +
                   " WHERE RefInstance = 10");
        // The step returns 0 even though it counted an error, so a caller cannot rely on the
        // return value alone and must look at m_nResErrors as well.
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(build->m_nResErrors, 1);
        ASSERT_EQ(observer.lines.size(), 1u);
        EXPECT_EQ(observer.lines[0].number, 2);
        EXPECT_NE(
            observer.lines[0].text.find("Resource1:  The device index (" + std::to_string(index) +
                                        ") is out of range --> [0..65535]"),
            std::string::npos);
        // BRD's index is untouched, yet it is not registered either: one bad index keeps out all
        // devices, not just its own.
        EXPECT_EQ(build->m_pIoCompiler->GetLevel1Count(), 0);
    }
    ProjectSql("UPDATE [Instance of device] SET [Index] = 65535 WHERE RefInstance = 10");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(build->m_nResErrors, 0);
}

TEST_F(IoDeviceStep, AVariableOfAnotherTypeOrDirectionIsRefusedAndStopsTheStep) {
    struct Case {
        std::string update;
        int32_t message;
    };
    for (const Case& c : {Case{"RefDefType = 3", 1}, Case{"RefDirection = 2", 2}}) {
        SCOPED_TRACE(c.message);
        // Puts the row back first, so the second case differs in direction alone and cannot fail
        // on the type left by the first.
        ProjectSql("UPDATE Symbols SET RefDefType = 1, RefDirection = 1 WHERE RefSymbols = 1001");
        ProjectSql("UPDATE Symbols SET " + c.update + " WHERE RefSymbols = 1001");
        EXPECT_NE(Run(), 0);
        EXPECT_EQ(build->m_nResErrors, 1);
        EXPECT_EQ(Numbers(), std::vector<int32_t>{c.message});
        EXPECT_NE(observer.lines[0].text.find("SW1"), std::string::npos);
        EXPECT_NE(observer.lines[0].text.find("PKGDRVDIN"), std::string::npos);
        // The step stops at the first refused variable.
        EXPECT_EQ(build->m_pIoCompiler->GetChannelCount(), 0);
    }
}

TEST_F(IoDeviceStep, AnAcceptedTypePairLetsAVariableOfAnotherTypeThrough) {
    ProjectSql("UPDATE Symbols SET RefDefType = 3 WHERE RefSymbols = 1001");
    // The 3 is the type just given to SW1 and the 1 is the type that passes without any list.
    pairs = {{3, 0, 1}};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(build->m_nResErrors, 0);
}

// No list of accepted pairs is kept: a variable of another type than its
// device's is refused with the type mismatch message.
TEST_F(IoDeviceStep, WithoutAListOfAcceptedPairsAnotherTypeIsRefusedAsAMismatch) {
    ProjectSql("UPDATE Symbols SET RefDefType = 3 WHERE RefSymbols = 1001");
    // Run passes this on to each new build, so the second Run below also uses the base class's
    // answer.
    ownPairs = true;
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(build->m_nResErrors, 1);
    ASSERT_EQ(Numbers(), std::vector<int32_t>{1});
    EXPECT_NE(observer.lines[0].text.find("The type of the variable SW1 differs from the type of the device"),
              std::string::npos)
        << observer.lines[0].text;
    // A variable of the device's own type needs no list.
    ProjectSql("UPDATE Symbols SET RefDefType = 1 WHERE RefSymbols = 1001");
    EXPECT_EQ(Run(), 0);
}

// The message must show the address form: _IO_IX0_0 is reported as %IX0.0, a text the stored name
// does not contain.
TEST_F(IoDeviceStep, ARefusedImplicitVariableIsNamedByItsAddress) {
    ProjectSql("UPDATE [I/O Symbols] SET Gaina = 2, Gainb = 0 WHERE RefSymbols = 1001");
    ProjectSql("UPDATE Symbols SET Name = '_IO_IX0_0' WHERE RefSymbols = 1001");
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(build->m_nResErrors, 1);
    ASSERT_EQ(Numbers(), std::vector<int32_t>{7});
    EXPECT_NE(observer.lines[0].text.find("%IX0.0"), std::string::npos);
}

TEST_F(IoDeviceStep, OemParameterProblemsAreOneErrorOrOneWarning) {
    ProjectSql(
        "UPDATE [Instance of Oem parameters] SET Value = 'a text longer than fifteen' WHERE "
        "RefInstance = 10");
    // Together with the overlong value this makes two faults in one parameter, but a single
    // warning, number 22, is expected and the step still returns 0.
    ProjectSql("UPDATE [OEM parameter] SET RefFormat = 7 WHERE RefOemParameter = 201");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(build->m_nResErrors, 0);
    EXPECT_EQ(build->m_nResWarnings, 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{22});

    // DIN had one parameter; this adds a second. The faulty rows from above remain, yet only error
    // 19 is expected, without warning 22, and Run now returns 9.
    ProjectSql(
        "INSERT INTO [OEM parameter] (RefOemParameter, Name, RefDevice, Number, RefFormat) VALUES "
        "(203, 'Again', 101, 1, 1)");
    ProjectSql(
        "INSERT INTO [Instance of Oem parameters] (RefInstance, RefOemParameter, Value) VALUES "
        "(10, 203, '4')");
    EXPECT_EQ(Run(), 9);
    EXPECT_EQ(build->m_nResErrors, 1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{19});
}

TEST_F(IoDeviceStep, AConversionFunctionIsRegisteredOnceWithItsName) {
    EXPECT_EQ(Run(), 0);
    DCV_CFctCnvCompiler& cnv = *build->m_pCnvFctCompiler;
    // Number 0 adds no entry. The list being empty after it also shows that Run registered no
    // conversion for the sample's channels.
    build->_RegisterConversion(0);
    EXPECT_TRUE(cnv.GetEntries().empty());
    build->_RegisterConversion(42);
    build->_RegisterConversion(42);
    ASSERT_EQ(cnv.GetEntries().size(), 1u);
    EXPECT_EQ(cnv.GetEntries()[0].number, 42);
}

// The conversion functions of the resource's target follow those the
// channels use, each once.
TEST_F(IoDeviceStep, EveryConversionFunctionOfTheTargetIsPassedOnce) {
    for (const char* row : {"(901, 'CNV_A', 0, 4)", "(902, 'CNV_B', 0, 4)"}) {
        ProjectSql(
            std::string("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype) VALUES ") + row);
        // The POU number is cut from the row text: characters 1 to 3 of "(901, 'CNV_A', 0, 4)" are
        // 901. A number of another length would break this.
        ProjectSql("INSERT INTO TargetPOUList (RefTarget, RefPOU) VALUES (1, " +
                   std::string(row).substr(1, 3) + ")");
    }
    EXPECT_EQ(Run(), 0);
    // Registering 902 ahead of the target's list plays the part of a channel that uses it. It
    // therefore stays first, and the pass adds only 901 behind it.
    build->_RegisterConversion(902);
    build->_PassConversionNames();
    const auto& entries = build->m_pCnvFctCompiler->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, 902);
    EXPECT_EQ(entries[1].number, 901);
    EXPECT_EQ(entries[1].name, "CNV_A");
}

}  // namespace build_io_devices_test
