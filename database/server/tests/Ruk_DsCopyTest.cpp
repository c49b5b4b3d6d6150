// Copies of POUs and resources: the parameters, locals and dimensions a POU
// copy writes for each pair of kinds, and the resource copy's renumbering of
// every copied row (groups, POUs, variables, devices, wiring). Both are all
// or nothing: a write failing half-way leaves the database as it was.
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/tests/Ruk_DsElementsFixture.h"

namespace {

// The values stored in RefPOUtype; AddPOU also uses them to choose the table of the kind row.
constexpr int32_t kProgram = 1;
constexpr int32_t kFunction = 2;
constexpr int32_t kBlock = 3;

}  // namespace

// Seeds rows with plain SQL, so that a test controls the columns it checks, and reads results back
// as short texts that can be compared as a whole.
class Ruk_DsCopyTest : public Ruk_DsElementsTest {
protected:
    // The key is read straight after the insert on the same connection; another insert in between
    // would change the answer of last_insert_rowid().
    int32_t Insert(const std::string& sql) {
        Sql(sql);
        return static_cast<int32_t>(Scalar("SELECT last_insert_rowid()"));
    }
    // Takes 64 bits so that both row keys and the results of Scalar() fit.
    std::string N(int64_t value) { return std::to_string(value); }

    // A POU with its kind row.
    int32_t AddPOU(const std::string& name, int32_t kind, int32_t resource = 1, int32_t father = 0) {
        // Order is a reserved word in SQL, hence the brackets here and in the other statements.
        const int32_t pou = Insert("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES ('" +
                                   name + "', " + N(resource) + ", " + N(kind) + ", 2, 1)");
        // The father is stored for programs and blocks; a function has no such column here and
        // ignores the argument. A function gets type 3, and a kind that is neither program nor
        // function is written as a block.
        if (kind == kProgram)
            Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (" + N(pou) + ", 1, " + N(father) + ")");
        else if (kind == kFunction)
            Sql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (" + N(pou) + ", 3)");
        else
            Sql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (" + N(pou) + ", " + N(father) + ")");
        return pou;
    }
    // Directions as the tests use them: 1 input, 2 in-out, 3 output or function result, 4 local of
    // a block. For a block instance, `type` is the key of the block and `instance` is 2.
    int32_t AddParameter(int32_t pou, const std::string& name, int32_t direction, int32_t order,
                         int32_t type = 3, int32_t instance = 1) {
        // The initial value is "i" plus the name, such as "iRaw", so a copied value can be
        // recognised.
        return Insert(
            "INSERT INTO [Functions and FB Parameters] (RefPOUs, Name, RefParDirection, [Order], RefDefType, "
            "RefParamInstance, InitValue) VALUES (" +
            N(pou) + ", '" + name + "', " + N(direction) + ", " + N(order) + ", " + N(type) + ", " + N(instance) +
            ", 'i" + name + "')");
    }
    // Called once per dimension; `order` is its place among the dimensions of an array.
    void AddParameterDimension(int32_t parameter, int32_t start, int32_t end, int32_t order) {
        Sql("INSERT INTO [FFB parameters dimension] (RefParameter, Start, [End], [Order]) VALUES (" + N(parameter) +
            ", " + N(start) + ", " + N(end) + ", " + N(order) + ")");
    }
    // A variable; `scope` 2 makes `owner` a POU.
    int32_t AddVariable(int32_t owner, int32_t scope, const std::string& name, int32_t order, int32_t type = 3,
                        int32_t instance = 1, int32_t group = 0, const std::string& wiring = "") {
        // Scope 1 makes `owner` a resource. The check values 77 and 88 are fixed marks: combined
        // as 77 * 1000 + 88 they read 77088, which shows in one number that a copy took both.
        return Insert(
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, RefGroup, Wiring, [Order], CRCInitValueType, CRCInitValueDim, InitialValue) VALUES ('" +
            name + "', " + N(instance) + ", " + N(owner) + ", " + N(scope) + ", " + N(type) + ", 3, 3, " + N(group) +
            ", '" + wiring + "', " + N(order) + ", 77, 88, '5')");
    }
    // The flag on the variable and the dimension row are set together; Locals() reports both, so a
    // copy that carried over just one of them would be noticed.
    void AddDimension(int32_t variable, int32_t start, int32_t end, int32_t order) {
        Sql("UPDATE Symbols SET HasDimension = 1 WHERE RefSymbols = " + N(variable));
        Sql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (" + N(variable) + ", " + N(start) +
            ", " + N(end) + ", " + N(order) + ")");
    }
    // A new resource of a configuration, as a paste adds it.
    int32_t AddResource(const std::string& name, int32_t number, int32_t configuration = 1) {
        // Goes through the server rather than plain SQL, and takes the new key from the row object
        // afterwards.
        Ruk_CTResource row;
        row.m_RefConfiguration = configuration;
        row.m_Name = name;
        row.m_ResourceNb = number;
        // Filled by the call and not needed here.
        int32_t check = 0, config = 0;
        std::string text;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(Server().DsAddResource(row, check, text, config, nullptr, nullptr, nullptr), 1);
        return row.m_RefResource;
    }
    // The parameters of a POU as "name/direction/order/type/dimensions" in order.
    std::vector<std::string> Parameters(int32_t pou) {
        // A parameter without dimensions gives NULL for the inner select and ends in an empty
        // field, as in "Raw/1/2/3/". Parameters with equal order are sorted by key, that is, in
        // the order they were written.
        const std::string sql =
            "SELECT p.Name, p.RefParDirection, p.[Order], p.RefDefType, "
            "(SELECT group_concat(d.Start || '..' || d.[End], ',') FROM [FFB parameters dimension] d "
            "WHERE d.RefParameter = p.RefParameter) FROM [Functions and FB Parameters] p WHERE p.RefPOUs = " +
            N(pou) + " ORDER BY p.[Order], p.RefParameter";
        return ruk_test::QueryRowTexts(Db(), sql, "/");
    }
    // The local variables of a POU as "name/type/dimensions" by order.
    std::vector<std::string> Locals(int32_t pou) {
        // Scope 2 leaves out the variables of a resource whose key equals that of the POU. The
        // third field is the HasDimension flag: "tmp/3/1/1..4" is type 3, flag 1, bounds 1 to 4.
        const std::string sql =
            "SELECT s.Name, s.RefDefType, s.HasDimension, (SELECT group_concat(d.Start || '..' || d.[End], ',') "
            "FROM Dimension d WHERE d.RefSymbols = s.RefSymbols) FROM Symbols s WHERE s.RefScope = 2 AND "
            "s.RefResourcePOU = " +
            N(pou) + " ORDER BY s.[Order], s.RefSymbols";
        return ruk_test::QueryRowTexts(Db(), sql, "/");
    }
    // Row counts of the tables a copy writes.
    std::vector<int64_t> Counts() {
        // The order of the tables is fixed, so two results can be compared as a whole. Names with
        // spaces or reserved words carry their brackets in the list. Counts show added or lost
        // rows, not changed ones.
        std::vector<int64_t> out;
        for (const char* table : {"POUs", "Programs", "Functions", "[Function blocks]",
                                  "[Functions and FB Parameters]", "[FFB parameters dimension]", "Symbols",
                                  "Dimension", "[Group]", "[Instance of device]", "[I/O Symbols]",
                                  "ComplexInstanceList", "[Code for resource]", "ResTGDNet",
                                  "[Instance of ResNetPara]", "[Instance of ResPara]"})
            out.push_back(Scalar(std::string("SELECT count(*) FROM ") + table));
        return out;
    }
};

// ---------------------------------------------------------------------------
// POU copy

TEST_F(Ruk_DsCopyTest, AFunctionCopiedIntoAFunctionTakesItsParametersAndCheckValues) {
    // The result of a function is the parameter with direction 3 that bears the function's own
    // name, so the copy has to rename it from "Scale" to "Scale2" while the other names stay.
    const int32_t source = AddPOU("Scale", kFunction);
    AddParameter(source, "Scale", 3, 1);
    const int32_t input = AddParameter(source, "Raw", 1, 2);
    AddParameterDimension(input, 0, 9, 1);
    AddParameterDimension(input, 1, 3, 2);
    const int32_t local = AddVariable(source, 2, "tmp", 1);
    AddDimension(local, 1, 4, 1);
    const int32_t destination = AddPOU("Scale2", kFunction);

    // The destination must exist before the copy; it is filled, not created.
    ASSERT_EQ(Server().DsCopyPOU(source, destination, 1), 1);
    // The renamed result comes first with order 1, then the input with both of its dimensions.
    EXPECT_EQ(Parameters(destination), (std::vector<std::string>{"Scale2/3/1/3/", "Raw/1/2/3/0..9,1..3"}));
    EXPECT_EQ(Text("SELECT InitValue FROM [Functions and FB Parameters] WHERE Name = 'Raw' AND RefPOUs = " +
                   N(destination)),
              "iRaw");
    EXPECT_EQ(Locals(destination), (std::vector<std::string>{"tmp/3/1/1..4"}));
    // The stored check values of the local's initial value go with it.
    EXPECT_EQ(Scalar("SELECT CRCInitValueType * 1000 + CRCInitValueDim FROM Symbols WHERE RefResourcePOU = " +
                     N(destination)),
              77088);
    EXPECT_TRUE(messages_.Entries().empty());
}

// Each case builds a source of one kind and copies it into a new POU of another. Expected texts
// have the forms that Parameters() and Locals() return.
TEST_F(Ruk_DsCopyTest, KindConversionsBuildTheDestinationsInterface) {
    struct Case {
        const char* name;
        int32_t sourceKind;
        int32_t destinationKind;
        // Read for block sources only; a program has no parameters here.
        bool withOutputs;
        // A function made from a block without outputs, or from a program, gets a result of type 3
        // under its own name. With outputs, the result takes the type of the first one: Out1 has
        // type 4, hence "FbToFun/3/2/4/".
        std::vector<std::string> parameters;
        // Parameters of direction 4 become local variables when a block turns into a function,
        // dimension included. The other way round, a program's variable becomes a parameter of
        // direction 4 and the list of locals stays empty.
        std::vector<std::string> locals;
    };
    // The source block has inputs, two outputs, an in-out (2) and a local
    // parameter with a dimension; a program has one local variable.
    const std::vector<Case> cases = {
        {"ProgToFun", kProgram, kFunction, true, {"ProgToFun/3/1/3/"}, {"count/3/0/"}},
        {"FbToFun", kBlock, kFunction, true, {"In1/1/1/3/0..1", "FbToFun/3/2/4/"}, {"state/5/1/0..7"}},
        {"FbToFun2", kBlock, kFunction, false, {"In1/1/1/3/0..1", "FbToFun2/3/1/3/"}, {"state/5/1/0..7"}},
        {"ProgToFb", kProgram, kBlock, true, {"count/4/5/3/"}, {}},
    };
    // The cases share one database, so each has its own source and destination name.
    for (const auto& c : cases) {
        // Adds the case name to a failure message, since the checks below are the same lines for
        // all cases.
        SCOPED_TRACE(c.name);
        const int32_t source = AddPOU(std::string("S") + c.name, c.sourceKind);
        if (c.sourceKind == kBlock) {
            const int32_t in = AddParameter(source, "In1", 1, 1);
            AddParameterDimension(in, 0, 1, 1);
            // Out1 and Out2 differ in type, so the result's type tells which of them was taken.
            if (c.withOutputs) {
                AddParameter(source, "Out1", 3, 2, 4);
                AddParameter(source, "Out2", 3, 3);
            }
            // Appears in no expected list: a function made from a block receives neither this
            // in-out nor the outputs as parameters.
            AddParameter(source, "InOut", 2, 4);
            const int32_t state = AddParameter(source, "state", 4, 5, 5);
            AddParameterDimension(state, 0, 7, 1);
        } else {
            // Order 5 is kept by the conversion to a block, as the expected "count/4/5/3/" shows.
            AddVariable(source, 2, "count", 5);
        }
        const int32_t destination = AddPOU(c.name, c.destinationKind);
        // A failing copy ends the whole test, as the comparisons after it would say nothing.
        ASSERT_EQ(Server().DsCopyPOU(source, destination, 1), 1);
        EXPECT_EQ(Parameters(destination), c.parameters);
        EXPECT_EQ(Locals(destination), c.locals);
    }
}

// A program has no parameters, so inputs, outputs and locals of the block all turn into its local
// variables.
TEST_F(Ruk_DsCopyTest, ABlockCopiedIntoAProgramGivesLocalsNumberedAfterTheResources) {
    // The highest order among the resource's variables; the first copied local must follow with
    // 41.
    AddVariable(1, 1, "g", 40);
    const int32_t source = AddPOU("Blk", kBlock);
    // Named like the destination on purpose: the copy has to rename it, giving "CopyOfProg".
    AddParameter(source, "Prog", 1, 1);
    AddParameter(source, "Out", 3, 2);
    AddParameter(source, "st", 4, 3);
    const int32_t destination = AddPOU("Prog", kProgram);
    ASSERT_EQ(Server().DsCopyPOU(source, destination, 1), 1);
    EXPECT_EQ(Locals(destination), (std::vector<std::string>{"CopyOfProg/3/0/", "Out/3/0/", "st/3/0/"}));
    // Numbered after the resource's own variables.
    EXPECT_EQ(Scalar("SELECT min([Order]) FROM Symbols WHERE RefResourcePOU = " + N(destination)), 41);
}

// A block instance stores the key of its block as its type, and that key belongs to one resource.
// A copy into another resource must look for a block of the same name there; the test covers both
// a hit and a miss.
TEST_F(Ruk_DsCopyTest, ACopyIntoAnotherResourceRetypesBlockInstancesByName) {
    const int32_t other = AddResource("Resource2", 2);
    const int32_t group = Insert("INSERT INTO [Group] (RefResource, Name) VALUES (1, 'G1')");
    const int32_t timer = AddPOU("MyTimer", kBlock);
    const int32_t lonely = AddPOU("Lonely", kBlock);
    // Written in capitals, so the namesake is found only if the search ignores case.
    const int32_t timerThere = AddPOU("MYTIMER", kBlock, other);
    const int32_t source = AddPOU("Main", kBlock);
    // One instance of each block as a parameter and one of each as a local variable, because the
    // two are treated differently when no namesake exists.
    AddParameter(source, "t1", 1, 1, timer, 2);
    AddParameter(source, "l1", 1, 2, lonely, 2);
    AddVariable(source, 2, "vt", 1, timer, 2, group);
    AddVariable(source, 2, "vl", 2, lonely, 2, group);
    // Two destinations in the other resource: the program receives variables, the block receives
    // parameters.
    const int32_t destination = AddPOU("Main", kProgram, other);
    const int32_t block = AddPOU("Main2", kBlock, other);

    // The variables arrive as parameters of direction 4 and keep their order, so t1 and vt share
    // 1, and l1 and vl share 2. The unmatched variable vl gets type 0.
    ASSERT_EQ(Server().DsCopyPOU(source, block, 1), 1);
    // A parameter without a namesake keeps its type.
    EXPECT_EQ(Parameters(block),
              (std::vector<std::string>{"t1/1/1/" + N(timerThere) + "/", "vt/4/1/" + N(timerThere) + "/",
                                        "l1/1/2/" + N(lonely) + "/", "vl/4/2/0/"}));
    // The query below picks names starting with "v", the two that were variables in the source;
    // those made from parameters are left out.
    ASSERT_EQ(Server().DsCopyPOU(source, destination, 1), 1);
    // Locals copied as variables lose their group; a block without a
    // namesake gives type 0.
    EXPECT_EQ(Text("SELECT group_concat(Name || ':' || RefDefType || ':' || RefGroup) FROM Symbols WHERE RefScope = 2 "
                   "AND RefResourcePOU = " +
                   N(destination) + " AND Name LIKE 'v%'"),
              "vt:" + N(timerThere) + ":0,vl:0:0");
}

// The fault is placed in the dimension of a local, which can be written only once the copied
// variable has its key. The rows written up to then must vanish again.
TEST_F(Ruk_DsCopyTest, APOUCopyFailingHalfWayLeavesNothing) {
    const int32_t source = AddPOU("Src", kFunction);
    AddParameter(source, "Src", 3, 1);
    AddParameter(source, "A", 1, 2);
    const int32_t local = AddVariable(source, 2, "arr", 1);
    AddDimension(local, 0, 3, 1);
    const int32_t destination = AddPOU("Dst", kFunction);
    // Taken after both POUs exist, so the empty destination is part of the expected state.
    const auto before = Counts();
    // The dimension of the copied local cannot be written.
    Sql("CREATE TRIGGER fail_dim BEFORE INSERT ON Dimension WHEN NEW.RefSymbols <> " + N(local) +
        " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // The trigger spares the source's own variable and aborts the insert for any other, which is
    // the copy's.
    EXPECT_EQ(Server().DsCopyPOU(source, destination, 1), 0);
    EXPECT_EQ(Counts(), before);
    // The failure is reported to the user as well as returned.
    EXPECT_FALSE(messages_.Entries().empty());
}

// References are the keys of stored rows; one near 2^31 is mapped like any
// other, without room for every smaller reference.
TEST_F(Ruk_DsCopyTest, ACopyMapsReferencesNearTheTopOfTheKeyRange) {
    // Below the 32-bit limit of 2,147,483,647, so the casts to int32_t keep the value. An array of
    // four-byte entries indexed by such a key would take about 8 GB.
    constexpr int64_t kHigh = 2'000'000'000;
    Sql("INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefDirection, NbMinChannel, NbMaxChannel, IsSimple, "
        "RefTarget) VALUES (" + N(kHigh) + ", 'DI1', 1, 1, 1, 1, 1, 1)");
    // Device, instance, group and program all use the same high key, so each kind of reference
    // that the copy translates meets it.
    Sql("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels) VALUES (" +
        N(kHigh) + ", " + N(kHigh) + ", 1, 1, 1)");
    Sql("INSERT INTO [Group] (RefGroup, RefResource, Name, [Order]) VALUES (" + N(kHigh) + ", 1, 'Inputs', 1)");
    Sql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES (" + N(kHigh) +
        ", 'Main', 1, 1, 2, 1)");
    Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (" + N(kHigh) + ", 1, 0)");
    // Its father is the high key; its own key comes from SQLite, which numbers on from the highest
    // one and so lands above it too.
    AddPOU("Child", kProgram, 1, static_cast<int32_t>(kHigh));
    // Ordinary key, but its group, and its instance in the row below, are high ones.
    const int32_t wired = AddVariable(1, 1, "Start", 1, 1, 1, static_cast<int32_t>(kHigh), "%IX1.0");
    Sql("INSERT INTO [I/O Symbols] (RefSymbols, RefInstance, [Order], RefDevice) VALUES (" + N(wired) + ", " +
        N(kHigh) + ", 0, " + N(kHigh) + ")");

    const int32_t copy = AddResource("Resource2", 2);
    ASSERT_EQ(Server().DsCopyResource(1, copy), 1);
    // The copies are found by name and new resource, since their keys cannot be known beforehand.
    const int64_t newMain = Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'Main' AND RefResource = " + N(copy));
    const int64_t newGroup = Scalar("SELECT RefGroup FROM [Group] WHERE RefResource = " + N(copy));
    const int64_t newInstance = Scalar("SELECT RefInstance FROM [Instance of device] WHERE RefResource = " + N(copy));
    // A copy still bearing the source's key would make the comparisons below meaningless.
    EXPECT_NE(newMain, kHigh);
    // Child must point to the copied Main, not to the program with the high key.
    EXPECT_EQ(Scalar("SELECT p.RefFather FROM Programs p JOIN POUs u ON u.RefPOUs = p.RefPOUs WHERE u.Name = "
                     "'Child' AND u.RefResource = " + N(copy)),
              newMain);
    // A subselect in parentheses, reused by the next two checks to name the copied variable.
    const std::string copied = "(SELECT RefSymbols FROM Symbols WHERE Name = 'Start' AND RefResourcePOU = " + N(copy) + ")";
    EXPECT_EQ(Scalar("SELECT RefGroup FROM Symbols WHERE RefSymbols = " + copied), newGroup);
    EXPECT_EQ(Scalar("SELECT RefInstance FROM [I/O Symbols] WHERE RefSymbols = " + copied), newInstance);
    EXPECT_NE(newInstance, kHigh);
}

// ---------------------------------------------------------------------------
// Resource copy

class Ruk_DsCopyResourceTest : public Ruk_DsCopyTest {
protected:
    // Builds a resource with one example of each reference a copy has to translate: group, device
    // instance, block type, father program and owner. The keys are kept in members for the tests.
    void SetUp() override {
        Ruk_DsCopyTest::SetUp();
        // A simple device of the simulator with one instance in the source,
        // one channel wired to a variable and one free channel.
        device_ = Insert(
            "INSERT INTO [I/O device] (Name, RefDefType, RefDirection, NbMinChannel, NbMaxChannel, IsSimple, "
            "RefTarget) VALUES ('DI2', 1, 1, 2, 2, 1, 1)");
        // Two channels, which the two variables below occupy as order 0 and 1.
        instance_ = Insert("INSERT INTO [Instance of device] (RefDevice, RefResource, [Index], NbOfChannels) VALUES (" +
                           N(device_) + ", 1, 1, 2)");
        group_ = Insert("INSERT INTO [Group] (RefResource, Name, [Order]) VALUES (1, 'Inputs', 1)");
        wired_ = AddVariable(1, 1, "Start", 1, 1, 1, group_, "%IX1.0");
        // A free channel is a variable as well, marked by instance kind 4 and without a group.
        free_ = AddVariable(1, 1, "_IO_IX1_1", 2, 1, 4, 0, "%IX1.1");
        // The gain of 7 is set on this channel alone and shows later whether the other columns of
        // the channel row are copied too.
        Sql("INSERT INTO [I/O Symbols] (RefSymbols, RefInstance, [Order], RefDevice, Gaina) VALUES (" + N(wired_) +
            ", " + N(instance_) + ", 0, " + N(device_) + ", 7)");
        Sql("INSERT INTO [I/O Symbols] (RefSymbols, RefInstance, [Order], RefDevice) VALUES (" + N(free_) + ", " +
            N(instance_) + ", 1, " + N(device_) + ")");
        // A block, a program using it with a child program, an array global.
        block_ = AddPOU("Counter", kBlock);
        // Gives the copied block an interface to compare, "Reset/1/1/1/".
        AddParameter(block_, "Reset", 1, 1, 1);
        main_ = AddPOU("Main", kProgram);
        // The father is the key of Main, so a copy must first know the new key of Main.
        child_ = AddPOU("Child", kProgram, 1, main_);
        // The type is the block's key and must become the key of the copied block.
        AddVariable(main_, 2, "cnt", 1, block_, 2);
        // The one array in the source; its dimension is also where the failure test places its
        // fault.
        const int32_t table = AddVariable(1, 1, "Table", 3, 3, 1, group_);
        AddDimension(table, 1, 10, 1);
        const int32_t code = Insert("INSERT INTO Code (Name) VALUES ('TIC')");
        Sql("INSERT INTO [Code for resource] (RefResource, RefTypeCode) VALUES (1, " + N(code) + ")");
        Sql("INSERT INTO ResTGDNet (RefResource, RefNet) VALUES (1, 0)");
    }

    // Rows of `table` of the copy (`where` selects them) that name a key of
    // the source's set `keys`.
    int64_t Leaks(const std::string& table, const std::string& column, const std::string& where,
                  const std::string& keys) {
        // Zero means that none of the selected rows still points into the source. The parentheses
        // keep a condition containing OR apart from the key test; `keys` may be a single key or a
        // select.
        return Scalar("SELECT count(*) FROM " + table + " WHERE (" + where + ") AND " + column + " IN (" + keys + ")");
    }

    // Filled by SetUp; 0 until then.
    int32_t device_ = 0, instance_ = 0, group_ = 0, wired_ = 0, free_ = 0;
    int32_t block_ = 0, main_ = 0, child_ = 0;
};

// Checks each reference twice: first that it names the new row, then, through Leaks(), that no key
// of the source is left.
TEST_F(Ruk_DsCopyResourceTest, ACopyInTheSameConfigurationRenumbersEveryRow) {
    const int32_t copy = AddResource("Resource2", 2);
    ASSERT_EQ(Server().DsCopyResource(1, copy), 1);

    // Kept as the text of a select, not as a result, and placed into the larger queries below.
    const std::string copiedPOUs = "SELECT RefPOUs FROM POUs WHERE RefResource = " + N(copy);
    const std::string sourcePOUs = "SELECT RefPOUs FROM POUs WHERE RefResource = 1";
    // The inner select sorts the names, so the joined text does not depend on the order in which
    // the POUs were copied.
    EXPECT_EQ(Text("SELECT group_concat(Name) FROM (SELECT Name FROM POUs WHERE RefResource = " + N(copy) +
                   " ORDER BY Name)"),
              "Child,Counter,Main");
    const int64_t newMain = Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'Main' AND RefResource = " + N(copy));
    const int64_t newBlock = Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'Counter' AND RefResource = " + N(copy));
    // The child program's father and the block instance point at the copies.
    EXPECT_EQ(Scalar("SELECT RefFather FROM Programs WHERE RefPOUs IN (" + copiedPOUs + ") AND RefFather <> 0"),
              newMain);
    // Searched under the new Main, so this also shows that the local moved to the copied program.
    EXPECT_EQ(Scalar("SELECT RefDefType FROM Symbols WHERE Name = 'cnt' AND RefResourcePOU = " + N(newMain)), newBlock);
    EXPECT_EQ(Parameters(static_cast<int32_t>(newBlock)), (std::vector<std::string>{"Reset/1/1/1/"}));

    // Globals with their group, wiring and dimension; the channel rows.
    const int64_t newGroup = Scalar("SELECT RefGroup FROM [Group] WHERE RefResource = " + N(copy));
    // The copy is inserted later and therefore gets a higher key than the source's group.
    EXPECT_GT(newGroup, group_);
    // In order: Start has the new group and keeps its address, the free channel stays at group 0,
    // and Table has the new group and an empty wiring.
    EXPECT_EQ(Text("SELECT group_concat(Name || ':' || RefGroup || ':' || Wiring) FROM (SELECT * FROM Symbols WHERE "
                   "RefScope = 1 AND RefResourcePOU = " +
                   N(copy) + " ORDER BY [Order])"),
              "Start:" + N(newGroup) + ":%IX1.0,_IO_IX1_1:0:%IX1.1,Table:" + N(newGroup) + ":");
    // RefResourcePOU holds the resource's key for globals and the POU's key for locals, so both
    // have to be asked for.
    const std::string copiedSymbols = "SELECT RefSymbols FROM Symbols WHERE RefResourcePOU = " + N(copy) +
                                      " OR RefResourcePOU IN (" + copiedPOUs + ")";
    EXPECT_EQ(Text("SELECT group_concat(d.Start || '..' || d.[End]) FROM Dimension d WHERE d.RefSymbols IN (" +
                   copiedSymbols + ")"),
              "1..10");
    const int64_t newInstance = Scalar("SELECT RefInstance FROM [Instance of device] WHERE RefResource = " + N(copy));
    EXPECT_GT(newInstance, instance_);
    // The wired and the free channel; both must join a copied variable with the new instance.
    EXPECT_EQ(Scalar("SELECT count(*) FROM [I/O Symbols] WHERE RefInstance = " + N(newInstance) +
                     " AND RefSymbols IN (" + copiedSymbols + ")"),
              2);
    EXPECT_EQ(Scalar("SELECT Gaina FROM [I/O Symbols] WHERE [Order] = 0 AND RefInstance = " + N(newInstance)), 7);
    EXPECT_EQ(Scalar("SELECT count(*) FROM [Code for resource] WHERE RefResource = " + N(copy)), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM ResTGDNet WHERE RefResource = " + N(copy)), 1);

    // No copied row names a key of the source.
    EXPECT_EQ(Leaks("Symbols", "RefResourcePOU", "RefSymbols IN (" + copiedSymbols + ")", "SELECT 1 UNION " + sourcePOUs), 0);
    // Only the old group counts as a leak; 0, no group, is allowed.
    EXPECT_EQ(Leaks("Symbols", "RefGroup", "RefSymbols IN (" + copiedSymbols + ")", N(group_)), 0);
    // Limited to block instances, because for other variables RefDefType is a plain type number
    // that may happen to equal the key of a POU.
    EXPECT_EQ(Leaks("Symbols", "RefDefType", "RefSymbols IN (" + copiedSymbols + ") AND RefVarInstance = 2",
                    sourcePOUs),
              0);
    EXPECT_EQ(Leaks("Programs", "RefFather", "RefPOUs IN (" + copiedPOUs + ")", sourcePOUs), 0);
    EXPECT_EQ(Leaks("[I/O Symbols]", "RefInstance", "RefSymbols IN (" + copiedSymbols + ")", N(instance_)), 0);
    // The source is untouched.
    EXPECT_EQ(Scalar("SELECT count(*) FROM Symbols WHERE RefResourcePOU = 1"), 3);
    // Source and copy share a configuration and so a target, so the copy has nothing to ask.
    EXPECT_TRUE(messages_.Entries().empty());
}

// The wiring depends on the devices of the target. When the destination's target lacks them, the
// user decides: No must leave everything as it is, Yes copies the rest without wiring.
TEST_F(Ruk_DsCopyResourceTest, AnotherTargetWithoutTheDevicesAsksBeforeDroppingTheWiring) {
    Sql("INSERT INTO Target (RefTarget, Name) VALUES (2, 'OTHER')");
    // The destination resource gets its target through this configuration; device DI2 belongs to
    // target 1.
    Sql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 2)");
    const int32_t copy = AddResource("Resource2", 2, 2);
    // Taken after the resource was added, so the comparison covers the copy alone.
    const auto before = Counts();

    // The answer is set beforehand, because the question comes up inside the call.
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    EXPECT_EQ(Server().DsCopyResource(1, copy), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Caution: resource I/O wiring will be deleted. Continue?");
    EXPECT_EQ(Counts(), before);

    // Drops the first question, and a new answer is set for the second run. The same destination
    // can be used again because the refused copy wrote nothing to it.
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    ASSERT_EQ(Server().DsCopyResource(1, copy), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM [Instance of device] WHERE RefResource = " + N(copy)), 0);
    // The free channel's variable is missing: without a device it has no meaning. Start stays but
    // loses its address.
    EXPECT_EQ(Text("SELECT group_concat(Name || ':' || Wiring) FROM (SELECT * FROM Symbols WHERE RefScope = 1 AND "
                   "RefResourcePOU = " +
                   N(copy) + " ORDER BY [Order])"),
              "Start:,Table:");
    EXPECT_EQ(Scalar("SELECT count(*) FROM [I/O Symbols] WHERE RefSymbols IN (SELECT RefSymbols FROM Symbols WHERE "
                     "RefResourcePOU = " +
                     N(copy) + ")"),
              0);
}

TEST_F(Ruk_DsCopyResourceTest, ACopyFailingHalfWayLeavesTheDatabaseAsItWas) {
    const int32_t copy = AddResource("Resource2", 2);
    // The destination resource is already there and belongs to the state that must come back.
    const auto before = Counts();
    // The dimension of the array global (written after the POUs, the
    // devices and most variables) cannot be written.
    Sql("CREATE TRIGGER fail_dim BEFORE INSERT ON Dimension BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // The trigger has no condition because the source's dimension was written in SetUp, before the
    // trigger existed.
    EXPECT_EQ(Server().DsCopyResource(1, copy), 0);
    // POUs, groups and devices written before the fault must be undone as well, and their tables
    // are among those counted.
    EXPECT_EQ(Counts(), before);
    EXPECT_FALSE(messages_.Entries().empty());
    // Once the fault is gone the same copy goes through.
    Sql("DROP TRIGGER fail_dim");
    messages_.Clear();
    EXPECT_EQ(Server().DsCopyResource(1, copy), 1);
    // Counter, Main and Child, three and not more: the failed run left no POU behind to be
    // doubled.
    EXPECT_EQ(Scalar("SELECT count(*) FROM POUs WHERE RefResource = " + N(copy)), 3);
}
