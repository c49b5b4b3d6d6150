// Moving a resource into a configuration of another target and changing a
// configuration's target: the questions, the device instances, the C-block
// types remapped by name (missing ones reported on the build output) and
// the all-or-nothing writes.
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestMessages.h"
#include "database/server/tests/Ruk_DsElementsFixture.h"

namespace {

// Checks moving a resource to another configuration and giving a configuration another target,
// against one seeded project whose two targets differ in devices and C blocks. SetUp creates the
// second target, Config2, a device instance and two block instances, then empties the message log
// so that a test sees just what its own calls produce. A test queues the user's answer, calls the
// server, and compares the return code (1 accepted, 2 refused, 3 undecided or failed) with the
// recorded messages and the stored rows. Build output travels a separate way: the server calls
// Collect, which appends to output_. Snapshot condenses the affected tables into one text, so a
// call that must write nothing is checked by comparing two strings.
class Ruk_DsMoveTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        Ruk_DsElementsTest::SetUp();
        // Collect is static and has no object of its own, so the address of output_ goes along as
        // the context and comes back as a void pointer. The type passed here and the cast in
        // Collect have to change together.
        Server().DsSetOutputLineSink(&Ruk_DsMoveTest::Collect, &output_);
        // Target 1 (the simulator) offers device "DI8" and the C blocks
        // CBLK_A and CBLK_B; target 2 offers "cblk_a" only, and a device of
        // another name.
        target2_ = Insert("INSERT INTO [Target] ([Name], [IsVelmora3]) VALUES ('TARGET2', 0)", "Target", "RefTarget");
        // Config2 runs on target 2 and starts without a resource, which makes it both the
        // destination of the moves and the empty configuration of
        // CanModifyTargetOfAnEmptyConfiguration.
        config2_ = Insert("INSERT INTO [Configurations] ([RefProject], [Name], [RefTarget]) VALUES (1, 'Config2', " +
                              std::to_string(target2_) + ")",
                          "Configurations", "RefConfiguration");
        device1_ = AddDevice(1, "DI8");
        AddDevice(target2_, "DO8");
        // This instance ties resource 1 to DI8, which target 2 does not offer at first. It is the
        // row that makes the server ask about the I/O wiring; tests that expect no question add a
        // matching device to target 2 or stay on target 1.
        Sql("INSERT INTO [Instance of device] ([RefDevice], [RefResource], [NbOfChannels]) VALUES (" +
            std::to_string(device1_) + ", 1, 8)");
        blockA1_ = AddCBlock(1, "CBLK_A");
        blockB1_ = AddCBlock(1, "CBLK_B");
        blockA2_ = AddCBlock(target2_, "cblk_a");
        // The program has to exist before instB is added, because its key is the owner of that
        // local instance. Its name also appears in the expected warning as instB@Main.
        program_ = Insert("INSERT INTO [POUs] ([Name], [RefResource], [RefPOUtype]) VALUES ('Main', 1, 1)", "POUs",
                          "RefPOUs");
        // One instance is global (scope 1, owned by resource 1) and one is local (scope 2, owned
        // by the program), so the remapping is checked for both kinds of owner. CBLK_A has a
        // counterpart on target 2 and CBLK_B has none.
        globalA_ = AddInstance("instA", 1, 1, blockA1_);
        localB_ = AddInstance("instB", program_, 2, blockB1_);
        // The parameter is defined for target 2 alone. A stored value of 100 for resource 1 after
        // the move can therefore only come from the new target's definitions.
        Sql("INSERT INTO [ResPara] ([Name], [RefTarget], [Default]) VALUES ('Period', " + std::to_string(target2_) +
            ", '100')");
        // The tests compare the whole list of message texts, so anything recorded while seeding
        // would make them fail.
        messages_.Clear();
    }

    // Joins kind and text into one string: kind 6 with a warning becomes "6:Warning: ...", the
    // form in which kMissingB is written.
    static void Collect(void* context, int32_t kind, const std::string& text) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(kind) + ":" + text);
    }

    // Returns the key of the new row by reading the largest key after the insert. That holds as
    // long as the statement leaves the key to the database; a row inserted with a smaller explicit
    // key would yield the key of another row. The brackets added here allow table names with
    // spaces, such as "I/O device".
    int32_t Insert(const std::string& sql, const std::string& table, const std::string& key) {
        Sql(sql);
        return static_cast<int32_t>(Scalar("SELECT MAX([" + key + "]) FROM [" + table + "]"));
    }
    // Apart from name and target the devices are identical (8 to 8 channels, same driver and
    // package), so a difference between the targets' device lists comes from the name alone.
    int32_t AddDevice(int32_t target, const std::string& name) {
        return Insert("INSERT INTO [I/O device] ([Name], [RefTarget], [RefDefType], [RefDirection], [NbMinChannel], "
                      "[NbMaxChannel], [IsSimple], [DriverName], [PackageName]) VALUES ('" +
                          name + "', " + std::to_string(target) + ", 1, 1, 8, 8, 1, 'drv', 'pkg')",
                      "I/O device", "RefDevice");
    }
    // A C block takes three rows: the POU, its function block row, and the TargetPOUList row that
    // makes the target offer it. The POU key returned here is what a symbol stores in RefDefType,
    // so the tests compare TypeOf with it.
    int32_t AddCBlock(int32_t target, const std::string& name) {
        const int32_t pou = Insert("INSERT INTO [POUs] ([Name], [RefResource], [RefPOUtype]) VALUES ('" + name +
                                       "', 0, 3)",
                                   "POUs", "RefPOUs");
        Sql("INSERT INTO [Function blocks] ([RefPOUs]) VALUES (" + std::to_string(pou) + ")");
        Sql("INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (" + std::to_string(target) + ", " +
            std::to_string(pou) + ")");
        return pou;
    }
    // The meaning of `owner` depends on `scope`: with scope 1 it is a resource reference, with
    // scope 2 a POU reference. Both go into the same column, RefResourcePOU.
    int32_t AddInstance(const std::string& name, int32_t owner, int32_t scope, int32_t block) {
        return Insert("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], "
                      "[RefLibrary], [RefAttribute]) VALUES ('" +
                          name + "', 2, " + std::to_string(owner) + ", " + std::to_string(scope) + ", " +
                          std::to_string(block) + ", 0, 3)",
                      "Symbols", "RefSymbols");
    }
    // Gives the block key an instance points to; 0 means that the instance lost its type because
    // the new target has no block of that name.
    int64_t TypeOf(int32_t symbol) {
        return Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(symbol));
    }
    int64_t DeviceInstances() { return Scalar("SELECT COUNT(*) FROM [Instance of device] WHERE [RefResource] = 1"); }
    int64_t ConfigurationOfResource() { return Scalar("SELECT [RefConfiguration] FROM [Resources] WHERE [RefResource] = 1"); }
    std::vector<std::string> Texts() const { return ruk_test::MessageTexts(messages_); }
    // Every row the move or the target change could touch, as text.
    std::string Snapshot() {
        // The queries each return one text, since GROUP_CONCAT folds the rows and the count is
        // turned into text by appending an empty string. The bar keeps neighbouring results apart.
        // A table or column that the server starts to write must be added here, or a partial write
        // to it would pass unnoticed.
        std::string out;
        for (const char* sql :
             {"SELECT GROUP_CONCAT([RefResource] || '/' || [RefConfiguration]) FROM [Resources]",
              "SELECT GROUP_CONCAT([RefConfiguration] || '/' || [RefTarget] || '/' || [Name]) FROM [Configurations]",
              "SELECT GROUP_CONCAT([RefInstance]) FROM [Instance of device]",
              "SELECT GROUP_CONCAT([RefSymbols] || '/' || [RefDefType]) FROM [Symbols]",
              "SELECT COUNT(*) || '' FROM [Instance of ResPara]"})
            out += Text(sql) + "|";
        return out;
    }

    std::vector<std::string> output_;
    int32_t target2_ = 0, config2_ = 0, device1_ = 0;
    int32_t blockA1_ = 0, blockB1_ = 0, blockA2_ = 0, program_ = 0, globalA_ = 0, localB_ = 0;
};

const char* const kWiringQuestion = "Caution: resource I/O wiring will be deleted. Continue?";
const char* const kMissingB = "6:Warning: The CBLK_B type for the instB@Main symbol is missing on this target";

TEST_F(Ruk_DsMoveTest, MoveToAnotherTargetWithYesDeletesDevicesAndRemapsCBlocks) {
    // The question is asked while DsCanMoveResource runs, so the answer has to be queued before
    // the call.
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    // The last argument decides whether an accepted move is carried out: 1 writes the rows, 0
    // stops after the check, as the next test shows.
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 1);

    EXPECT_EQ(Texts(), std::vector<std::string>{kWiringQuestion});
    EXPECT_EQ(ConfigurationOfResource(), config2_);
    EXPECT_EQ(DeviceInstances(), 0);
    EXPECT_EQ(TypeOf(globalA_), blockA2_);  // matched by name without regard to case
    EXPECT_EQ(TypeOf(localB_), 0);          // missing on the new target
    EXPECT_EQ(output_, std::vector<std::string>{kMissingB});
    // The resource parameters of the new target with their default values.
    EXPECT_EQ(Text("SELECT [Value] FROM [Instance of ResPara] WHERE [RefResource] = 1"), "100");
}

TEST_F(Ruk_DsMoveTest, MoveRefusedOrOnlyCheckedChangesNothing) {
    const std::string before = Snapshot();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 2);
    EXPECT_EQ(Snapshot(), before);

    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    // The same accepted move with 0 as last argument still answers 1, yet no row changes and the
    // missing CBLK_B is not reported on the build output.
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 0), 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(output_.empty());
}

TEST_F(Ruk_DsMoveTest, MoveWithinTheSameTargetKeepsDevicesWithoutQuestion) {
    const int32_t config3 = Insert("INSERT INTO [Configurations] ([RefProject], [Name], [RefTarget]) VALUES (1, "
                                   "'Config3', 1)",
                                   "Configurations", "RefConfiguration");
    // No answer is queued because none should be needed: Config3 is on target 1 like the
    // resource's present configuration, so its devices and blocks stay valid and their references
    // remain as they were.
    EXPECT_EQ(Server().DsCanMoveResource(1, config3, 1), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(ConfigurationOfResource(), config3);
    EXPECT_EQ(DeviceInstances(), 1);
    EXPECT_EQ(TypeOf(globalA_), blockA1_);
    EXPECT_EQ(TypeOf(localB_), blockB1_);
}

TEST_F(Ruk_DsMoveTest, MatchingDevicesNeedNoQuestion) {
    AddDevice(target2_, "di8");  // same device, other letter case
    // Target 2 now offers DO8 and di8 while the resource uses DI8 only. A surplus device on the
    // new target does not make the lists incompatible.
    EXPECT_EQ(Server().DsAreListsOfDevicesCompatible(1, target2_), 1);
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(DeviceInstances(), 1);
}

// Device and block names are texts of the database's code page: their
// accented letters match in either case too.
TEST_F(Ruk_DsMoveTest, NamesMatchInAnyCaseOfTheCodePage) {
    // Gives the DI8 instance from SetUp its counterpart, so that the accented device alone decides
    // whether the lists are compatible.
    AddDevice(target2_, "di8");
    // The literal is split because a hex escape takes in as many hex digits as follow: with the
    // "e" attached, the compiler would read E9E as one value. The "t" in the block name below is
    // no hex digit, so that literal needs no split.
    const int32_t entry = AddDevice(1, "Entr\xE9" "e");  // Entrée
    Sql("INSERT INTO [Instance of device] ([RefDevice], [RefResource], [NbOfChannels]) VALUES (" +
        std::to_string(entry) + ", 1, 8)");
    AddDevice(target2_, "ENTR\xC9" "E");
    const int32_t accented1 = AddCBlock(1, "Bloc_\xE9t\xE9");  // Bloc_été
    const int32_t accented2 = AddCBlock(target2_, "BLOC_\xC9T\xC9");
    const int32_t instance = AddInstance("instC", 1, 1, accented1);
    EXPECT_EQ(Server().DsAreListsOfDevicesCompatible(1, target2_), 1);
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 1);
    EXPECT_TRUE(Texts().empty());
    // Both instances survive, the DI8 of SetUp and the accented one added here.
    EXPECT_EQ(DeviceInstances(), 2);
    EXPECT_EQ(TypeOf(instance), accented2);
}

TEST_F(Ruk_DsMoveTest, InstanceOfAnIEC61499ProgramIsMentionedOnAnAcceptedMove) {
    // Marks the program that owns instB, so the moved resource now holds an instance inside an IEC
    // 61499 program.
    Sql("UPDATE [POUs] SET [Is1499] = 1 WHERE [RefPOUs] = " + std::to_string(program_));
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 0), 1);
    // An assertion that stops the test, because the next line indexes the second text. The wiring
    // question comes first and the mention follows once the answer was Yes, even though this call
    // only checks.
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1], "After change saved, you will need to set again the instances in your IEC 61499 programs.");
}

TEST_F(Ruk_DsMoveTest, UnknownDestinationIsUndecided) {
    // No configuration has the key 999. The answer is 3 rather than 2, since 2 stands for a
    // refusal by the user.
    EXPECT_EQ(Server().DsCanMoveResource(1, 999, 1), 3);
    EXPECT_EQ(ConfigurationOfResource(), 1);
}

// A failure after the resource row and the device instances were written
// leaves every row as it was (and reports nothing on the build output).
TEST_F(Ruk_DsMoveTest, FailureMidwayLeavesTheDatabaseUnchanged) {
    const std::string before = Snapshot();
    // Remapping the C blocks updates Symbols, so this trigger breaks the move at that step. If the
    // earlier writes were not undone, the snapshot would show the new configuration or the missing
    // device instance.
    Sql("CREATE TRIGGER [fail_symbols] BEFORE UPDATE ON [Symbols] BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Server().m_bAllowErrorMessage = 0;
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 3);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(output_.empty());
}

TEST_F(Ruk_DsMoveTest, TargetChangeWithYesDeletesDevicesAndRemapsCBlocks) {
    // SetUp stored 0 for this flag. With 1 on the target, the check of the configuration's own
    // column below proves that the change copies the flag and not just the target reference.
    Sql("UPDATE [Target] SET [IsVelmora3] = 1 WHERE [RefTarget] = " + std::to_string(target2_));
    // A comment that has nothing to do with the target shows that the change leaves the other
    // columns of the configuration alone.
    Sql("UPDATE [Configurations] SET [Comment] = 'kept' WHERE [RefConfiguration] = 1");
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Server().DsModifyTargetWithUserConfirmation(1, target2_), 1);

    EXPECT_EQ(Texts(), std::vector<std::string>{kWiringQuestion});
    EXPECT_EQ(Scalar("SELECT [RefTarget] FROM [Configurations] WHERE [RefConfiguration] = 1"), target2_);
    EXPECT_EQ(Scalar("SELECT [IsVelmora3] FROM [Configurations] WHERE [RefConfiguration] = 1"), 1);
    EXPECT_EQ(Text("SELECT [Comment] FROM [Configurations] WHERE [RefConfiguration] = 1"), "kept");
    EXPECT_EQ(DeviceInstances(), 0);
    EXPECT_EQ(TypeOf(globalA_), blockA2_);
    EXPECT_EQ(TypeOf(localB_), 0);
    EXPECT_EQ(output_, std::vector<std::string>{kMissingB});
}

TEST_F(Ruk_DsMoveTest, TargetChangeRefusedOrFailedChangesNothing) {
    const std::string before = Snapshot();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_EQ(Server().DsModifyTargetWithUserConfirmation(1, target2_), 2);
    EXPECT_EQ(Snapshot(), before);

    // Target 2 defines the parameter Period, so changing the target inserts a value for it, and
    // the trigger makes that insert fail.
    Sql("CREATE TRIGGER [fail_respara] BEFORE INSERT ON [Instance of ResPara] BEGIN SELECT RAISE(ABORT, 'x'); END");
    Server().m_bAllowErrorMessage = 0;
    // This entry is called directly and asks nothing, so no answer is queued. The failure gives 3
    // and the unchanged snapshot shows that the writes before it were taken back.
    EXPECT_EQ(Server().DsModifyTarget(1, target2_, 1, 1), 3);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(output_.empty());
}

TEST_F(Ruk_DsMoveTest, CanModifyTargetOfAnEmptyConfiguration) {
    // Both start at 5, which is neither result, so the checks below prove that the call fills them
    // in even when the configuration holds no resource: 0 for devices to delete, 1 for connections
    // to keep.
    int deleteDevices = 5, keepConnections = 5;
    EXPECT_EQ(Server().DsCanModifyTarget(config2_, 1, deleteDevices, keepConnections), 1);
    EXPECT_EQ(deleteDevices, 0);
    EXPECT_EQ(keepConnections, 1);
}

// A binding over a network that is neither local nor distributed cannot be
// judged: the move and the target change answer 3 without a message.
TEST_F(Ruk_DsMoveTest, BindingOnAnUnusableNetworkIsUndecided) {
    const int32_t other = Insert("INSERT INTO [Resources] ([RefConfiguration], [Name], [ResourceNb]) VALUES (1, "
                                 "'Resource2', 2)",
                                 "Resources", "RefResource");
    // Both flags are 0, the combination that leaves the server without a rule for the binding.
    const int32_t network = Insert("INSERT INTO [Network] ([Name], [LocalNet], [DistributedNet]) VALUES ('N', 0, 0)",
                                   "Network", "RefNet");
    const int32_t link = Insert("INSERT INTO [Resource links] ([RefStartResource], [RefDesResource], [RefNet]) "
                                "VALUES (1, " + std::to_string(other) + ", " + std::to_string(network) + ")",
                                "Resource links", "RefResourceLink");
    // The link joins the two resources and this row puts exchanged data on it; together they form
    // the binding that the server has to judge.
    Sql("INSERT INTO [Exchange data] ([RefResourceLink], [RefNet]) VALUES (" + std::to_string(link) + ", " +
        std::to_string(network) + ")");
    EXPECT_EQ(Server().DsCanMoveResource(1, config2_, 1), 3);
    int deleteDevices = 0, keepConnections = 0;
    EXPECT_EQ(Server().DsCanModifyTarget(1, target2_, deleteDevices, keepConnections), 3);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(ConfigurationOfResource(), 1);
}

// A binding over a local network: the target change asks the question that
// also names the connections; Yes deletes the connections whose network
// the new target lacks, and the device instances.
TEST_F(Ruk_DsMoveTest, TargetChangeLosingBindingNetworksDeletesIncompatibleConnections) {
    const int32_t other = Insert("INSERT INTO [Resources] ([RefConfiguration], [Name], [ResourceNb]) VALUES (1, "
                                 "'Resource2', 2)",
                                 "Resources", "RefResource");
    const int32_t local = Insert("INSERT INTO [Network] ([Name], [LocalNet], [DistributedNet]) VALUES ('L', 1, 0)",
                                 "Network", "RefNet");
    const int32_t shared = Insert("INSERT INTO [Network] ([Name], [LocalNet], [DistributedNet]) VALUES ('S', 1, 1)",
                                  "Network", "RefNet");
    const std::string t2 = std::to_string(target2_);
    // Target 1 offers both networks, target 2 only the shared one. The change therefore loses
    // network L and keeps S.
    Sql("INSERT INTO [NetworkList] ([RefTarget], [RefNet]) VALUES (1, " + std::to_string(local) + "), (1, " +
        std::to_string(shared) + "), (" + t2 + ", " + std::to_string(shared) + ")");
    int32_t connections[2] = {0, 0};
    // Makes one connection per network: connections[0] uses L and has to go, connections[1] uses S
    // and has to stay.
    for (int i = 0; i < 2; ++i) {
        const int32_t zam = Insert("INSERT INTO [Zam Network] ([RefNet]) VALUES (" +
                                       std::to_string(i == 0 ? local : shared) + ")",
                                   "Zam Network", "RefZamNetwork");
        connections[i] = Insert("INSERT INTO [Connections] ([RefZamNetwork], [RefConfiguration]) VALUES (" +
                                    std::to_string(zam) + ", 1)",
                                "Connections", "RefConnection");
    }
    // The binding runs over L, which target 2 lacks. That loss is what brings the connections into
    // the question.
    const int32_t link = Insert("INSERT INTO [Resource links] ([RefStartResource], [RefDesResource], [RefNet]) "
                                "VALUES (1, " + std::to_string(other) + ", " + std::to_string(local) + ")",
                                "Resource links", "RefResourceLink");
    Sql("INSERT INTO [Exchange data] ([RefResourceLink], [RefNet]) VALUES (" + std::to_string(link) + ", " +
        std::to_string(local) + ")");

    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Server().DsModifyTargetWithUserConfirmation(1, target2_), 1);
    ASSERT_EQ(Texts().size(), 1u);
    // Only the part that tells this question from the plain wiring question is searched for,
    // including the line break between its two sentences.
    EXPECT_NE(Texts()[0].find("Networks connections will also be deleted.\nResource I/O wiring"), std::string::npos);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Connections] WHERE [RefConnection] = " + std::to_string(connections[0])),
              0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Connections] WHERE [RefConnection] = " + std::to_string(connections[1])),
              1);
    EXPECT_EQ(DeviceInstances(), 0);
}

}  // namespace
