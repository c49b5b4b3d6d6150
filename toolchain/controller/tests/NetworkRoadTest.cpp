// The sample project of the road tests with a network: both resources reach
// their target over the local network "ETCP", and Resource1's Level is
// bound to Resource2's Remote over it. The project build ends with the
// network configuration files and modules of the project and of its
// configuration and the network description; binding groups in error reach
// the output with their codes; parameters that cannot be paired with their
// values are a network error.
#include <filesystem>
#include <map>

#include "toolchain/config/DDC_NetworkCompiler.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/testsupport/LinearGrowth.h"
#include "toolchain/controller/tests/RoadTestSupport.h"
#include "toolchain/controller/tests/Tov_BuildTestSupport.h"

namespace network_road_test {

using namespace road_test;

// Lines of the bindings module.
constexpr int32_t kBindingModule = 12;
constexpr int32_t kLegacyAndGroups = 42, kExportEmpty = 58;

class NetworkRoadTest : public RoadProjectTest {
protected:
    NetworkRoadTest() {
        etcp = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('ETCP', 1)");
        project.Run("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, " + N(etcp) + ")");
        for (int32_t resource : {1, resource2})
            project.Run("INSERT INTO ResTGDNet (RefResource, RefNet) VALUES (" + N(resource) +
                        ", " + N(etcp) + ")");
        // One workbench network of the type, with its speed.
        zam = project.Insert("INSERT INTO \"Zam Network\" (RefNet) VALUES (" + N(etcp) + ")");
        const int32_t speed = project.Insert(
            "INSERT INTO \"Net parameters\" (Name, RefNet, Number, RefFormat) VALUES ('SPEED', " +
            N(etcp) + ", 1, 1)");
        project.Run(
            "INSERT INTO \"Instance of Net parameters\" (RefZamNetwork, RefNetParameters, Value) "
            "VALUES (" +
            N(zam) + ", " + N(speed) + ", '100')");
        level = 1;  // the sample's first variable
        remote = project.AddVariable("Remote", resource2, kGlobal, kDint);
        const int32_t link = project.Insert(
            "INSERT INTO \"Resource links\" (RefStartResource, RefDesResource, RefNet) VALUES "
            "(1, " +
            N(resource2) + ", " + N(etcp) + ")");
        project.Run(
            "INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, "
            "RefResourceLink) VALUES (" +
            N(level) + ", " + N(remote) + ", " + N(etcp) + ", " + N(link) + ")");
    }
    static std::string N(int64_t n) { return std::to_string(n); }

    // The project loaded as a build loads it before its network steps.
    void LoadNetworkTables(Tov_CBuild& build) {
        build.m_pError = tov_build_test::Reporter().release();
        int32_t libraries = 0, status = 0;
        ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, libraries, status), 1);
        build._LoadProject();
        build.m_Db.LoadNetworkAndBindingTables();
        build._LoadNetworkParameters();
        build.m_Db.Disconnect();
    }

    // An exported binding group of Resource1 on ETCP, with `variable` when
    // it is not 0.
    void ExportGroup(int32_t variable) {
        const int32_t group = project.Insert(
            "INSERT INTO ExportedBindingGroups (GroupID, RefResource, RefNet) VALUES (7, 1, " +
            N(etcp) + ")");
        if (variable)
            project.Run("INSERT INTO ExportedBindingVars (RefExportedBindingGroup, RefSymbol) "
                        "VALUES (" +
                        N(group) + ", " + N(variable) + ")");
    }

    // Starts a batch that makes the project's generated part afresh: the
    // connections, their parameter values and the configurations (and
    // their resources) named "K" and a number are gone; `count`
    // configurations "K0" ... are made, of the numbers `which` selects.
    // Gives the numbers 0 to count - 1 as a query the inserts select from.
    std::string RemakeConfigurations(int count, const std::string& which) {
        const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < " + N(count - 1) + ") ";
        project.BeginBatch();
        for (const char* table : {"\"Instance of ConnectPara\"", "Connections"})
            project.Run(std::string("DELETE FROM ") + table);
        project.Run("DELETE FROM Resources WHERE Name LIKE 'KR%'");
        project.Run("DELETE FROM Configurations WHERE Name LIKE 'K%'");
        project.Run("INSERT INTO Configurations (RefProject, Name, RefTarget) " + numbers +
                    "SELECT 1, 'K' || i, 1 FROM n WHERE " + which);
        return numbers;
    }

    int32_t etcp = 0, zam = 0, level = 0, remote = 0;
};

TEST_F(NetworkRoadTest, TwoBoundResourcesYieldTheirImagesAndTheNetworkModules) {
    RecordingObserver owner;
    const std::vector<Tov_OutputLine> lines = Build(owner);
    const std::string dump = Dump(lines);
    ASSERT_EQ(owner.Ends().size(), 1u);
    EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 0) << dump;
    EXPECT_NE(lines.back().text.find("P1:0 error(s)"), std::string::npos) << dump;
    // The resources are linked into their images.
    for (const std::string& folder : {res1, res2}) {
        const std::string title = fs::path(folder).filename().string();
        for (const char* module : {"_Conf", "_SymbolsDebug", "_DwlOrder"})
            EXPECT_TRUE(fs::exists(folder + "/" + title + module + ".xws")) << title << module;
    }
    // The project's and the configuration's network configuration files and
    // modules, and the simulator's network description; no target code.
    for (const char* file : {"/NetworkConf.rws", "/NetworkConf.xws", "/Conf.mws"})
        EXPECT_TRUE(fs::exists(project_ + file)) << file << "\n" << Listing(project_) << dump;
    EXPECT_FALSE(fs::exists(project_ + "/Conf.mtc"));
    EXPECT_FALSE(fs::exists(project_ + "/NetworkConf.rtc"));
    for (const char* file : {"/Config1_NetworkConf.rws", "/Config1_NetworkConf.xws"})
        EXPECT_TRUE(fs::exists(configFolder + file)) << file << "\n" << Listing(configFolder);
    // The network's driver and its parameter reach the project's file.
    std::ifstream in(project_ + "/NetworkConf.rws", std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(data.find("ETCP"), std::string::npos);
    EXPECT_NE(data.find("SPEED"), std::string::npos);
}

// The binding codes of the binding-group checks reach the output as binding
// lines of their resource, and the project does not end without error.
TEST_F(NetworkRoadTest, BindingGroupErrorsReachTheOutputWithTheirCodes) {
    struct Case {
        const char* what;
        bool legacy;
        bool withVariable;
        int32_t code;
    };
    const Case cases[] = {
        {"a legacy project with binding groups", true, true, kLegacyAndGroups},
        {"an exported group without variables", false, false, kExportEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project.Run("DELETE FROM ExportedBindingVars");
        project.Run("DELETE FROM ExportedBindingGroups");
        project.Run(std::string("UPDATE Project SET LegacyBindings = ") + (c.legacy ? "1" : "0"));
        ExportGroup(c.withVariable ? level : 0);
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner, 1);
        const std::string dump = Dump(lines);
        const size_t at = FindMessage(lines, kBindingModule, c.code);
        ASSERT_NE(at, std::string::npos) << dump;
        EXPECT_NE(Find(lines, "RESOURCE1:1 error(s)", at), std::string::npos) << dump;
        ASSERT_EQ(owner.Ends().size(), 1u);
        EXPECT_GT(Tov_PackedErrors(owner.Ends()[0].counts), 0) << dump;
    }
}

// A producer project that cannot be opened, or whose database is of another
// version than the project's, stops the build with one resource and one
// project error, before any resource is built: the first is a project that
// cannot be opened (40), the second not the producer expected (41).
TEST_F(NetworkRoadTest, AProducerProjectThatCannotBeOpenedStopsTheBuild) {
    const std::string producer = project_ + "/Producer";
    fs::create_directories(producer);
    fs::copy_file(project_ + "/PrjLibrary.mdb", producer + "/PrjLibrary.mdb");
    DDI_Sql(producer + "/PrjLibrary.mdb").Run("UPDATE Project SET DBVersion = 'V0.1'");
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        {"./Missing", "The producer project ./Missing of the resource Resource2 cannot be"},
        {"./Producer", "The project at ./Producer imported by the resource Resource2 is not the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        project.Run("DELETE FROM ImportedBindingGroups");
        project.Run("INSERT INTO ImportedBindingGroups (GroupId, ProjectRelPath, ResourceNumber, "
                    "RefResource) VALUES (3, '" + std::string(c.path) + "', 1, " +
                    N(resource2) + ")");
        RecordingObserver owner;
        const std::vector<Tov_OutputLine> lines = Build(owner);
        const std::string dump = Dump(lines);
        EXPECT_NE(Find(lines, c.line), std::string::npos) << dump;
        EXPECT_TRUE(Compiled(lines).empty()) << dump;
        ASSERT_EQ(owner.Ends().size(), 1u);
        EXPECT_EQ(Tov_PackedErrors(owner.Ends()[0].counts), 1) << dump;
    }
}

// Parameters of one workbench network that cannot be paired with their
// values are a network error, not parameters silently left out.
TEST_F(NetworkRoadTest, UnpairedParametersOfAWorkbenchNetworkAreANetworkError) {
    project.Insert("INSERT INTO \"Net parameters\" (Name, RefNet, Number, RefFormat) VALUES "
                   "('MODE', " +
                   N(etcp) + ", 2, 1)");
    tov_build_test::CollectingOwner lines;
    Tov_CBuild build(&lines);
    build.m_pError = tov_build_test::Reporter().release();
    g_strProjectPath = project_;
    int32_t libraries = 0, status = 0;
    ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, libraries, status), 1);
    build._LoadProject();
    build._LoadNetworkParameters();
    build.m_Db.Disconnect();
    DntCNetworkCompiler compiler;
    DntCDriverEntry* network = compiler.AddDriver("ETCP");
    EXPECT_FALSE(build._AttachNetworkParameters(compiler, network, etcp, zam));
    EXPECT_TRUE(build.m_bNetworkParametersFailed);
    EXPECT_TRUE(network->m_network.IsEmpty());
    EXPECT_TRUE(lines.Has("The parameters of the network ETCP cannot be paired"));
    // The values of every workbench network of the type: a warning.
    build.m_bNetworkParametersFailed = false;
    EXPECT_TRUE(build._AttachNetworkParameters(compiler, network, etcp, -1));
    EXPECT_FALSE(build.m_bNetworkParametersFailed);
    EXPECT_EQ(build.m_nPrjWarnings, 1);
}

// Two configurations connected to one workbench network: the same main
// parameter sets give no warning; a mirror set equal to another's main set
// names the mirror.
TEST_F(NetworkRoadTest, ConnectionsWithTheSameParametersAreAWarning) {
    const int32_t config2 = project.Insert(
        "INSERT INTO Configurations (RefProject, Name, RefTarget) VALUES (1, 'Config2', 1)");
    const int32_t port = project.Insert(
        "INSERT INTO ConnectPara (Name, RefNet, Number, RefFormat) VALUES ('PORT', " + N(etcp) +
        ", 1, 1)");
    auto connect = [&](int32_t configuration, const std::vector<std::string>& sets) {
        const int32_t connection = project.Insert(
            "INSERT INTO Connections (RefZamNetwork, RefConfiguration) VALUES (" + N(zam) + ", " +
            N(configuration) + ")");
        for (size_t order = 0; order < sets.size(); ++order)
            project.Run("INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, "
                        "Value, \"Order\") VALUES (" +
                        N(connection) + ", " + N(port) + ", '" + sets[order] + "', " +
                        N(static_cast<int64_t>(order)) + ")");
    };
    connect(configurationRef, {"502"});
    connect(config2, {"502", "503"});
    connect(config2, {"600", "502"});
    tov_build_test::CollectingOwner lines;
    Tov_CBuild build(&lines);
    build.m_pError = tov_build_test::Reporter().release();
    int32_t libraries = 0, status = 0;
    ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, libraries, status), 1);
    build.m_Db.LoadNetworkAndBindingTables();
    build._LoadNetworkParameters();
    build.m_Db.Disconnect();
    build._CheckDuplicateConnections();
    EXPECT_EQ(build.m_nPrjWarnings, 1);
    EXPECT_TRUE(lines.Has("The connections of CONFIG1 and CONFIG2 mirror 1 have the same"));
}

// A set's text joins its values in the order of the parameter definitions,
// whatever order the values were entered in: the first configuration's PORT
// and HOST entered HOST first join as the second's mirror set entered PORT
// first.
TEST_F(NetworkRoadTest, AParameterSetIsJoinedInTheOrderOfTheDefinitions) {
    const int32_t config2 = project.Insert(
        "INSERT INTO Configurations (RefProject, Name, RefTarget) VALUES (1, 'Config2', 1)");
    std::map<std::string, int32_t> definition;
    for (const char* name : {"PORT", "HOST"})
        definition[name] = project.Insert(
            "INSERT INTO ConnectPara (Name, RefNet, Number, RefFormat) VALUES ('" +
            std::string(name) + "', " + N(etcp) + ", 1, 1)");
    struct Value {
        const char* definition;
        const char* text;
        int32_t mirror;
    };
    auto connect = [&](int32_t configuration, const std::vector<Value>& values) {
        const int32_t connection = project.Insert(
            "INSERT INTO Connections (RefZamNetwork, RefConfiguration) VALUES (" + N(zam) + ", " +
            N(configuration) + ")");
        for (const Value& v : values)
            project.Run("INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, "
                        "Value, \"Order\") VALUES (" +
                        N(connection) + ", " + N(definition[v.definition]) + ", '" + v.text +
                        "', " + N(v.mirror) + ")");
    };
    connect(configurationRef, {{"HOST", "x", 0}, {"PORT", "ab", 0}});
    connect(config2, {{"PORT", "1", 0}, {"HOST", "2", 0}, {"PORT", "a", 1}, {"HOST", "bx", 1}});
    tov_build_test::CollectingOwner lines;
    Tov_CBuild build(&lines);
    ASSERT_NO_FATAL_FAILURE(LoadNetworkTables(build));
    build._CheckDuplicateConnections();
    EXPECT_EQ(build.m_nPrjWarnings, 1);
    EXPECT_TRUE(lines.Has("The connections of CONFIG1 and CONFIG2 mirror 1 have the same"));
}

// The network step asks for the parameters of every connection and checks
// them all for duplicates: four times the configurations, connections and
// values take about four times as long. Half of the connections are
// CONFIG1's, the producer-side lookup of a configuration's parameters.
TEST_F(NetworkRoadTest, ConnectionParametersOfManyConfigurationsAreGatheredInLinearTime) {
    for (const char* name : {"PORT", "HOST"})
        project.Run("INSERT INTO ConnectPara (Name, RefNet, Number, RefFormat) VALUES ('" +
                    std::string(name) + "', " + N(etcp) + ", 1, 1)");
    // The project of `count` connections, made afresh for each size.
    const auto make = [&](int count) {
        const std::string numbers = RemakeConfigurations(count, "i % 2 = 1");
        project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) " + numbers +
                    "SELECT " + N(zam) + ", CASE WHEN i % 2 = 1 THEN (SELECT RefConfiguration "
                    "FROM Configurations WHERE Name = 'K' || i) ELSE " + N(configurationRef) +
                    " END FROM n");
        // Every connection's two sets: distinct texts, one warning for none.
        project.Run("INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, "
                    "Value, \"Order\") SELECT c.RefConnection, p.RefConnectPara, p.Name || "
                    "c.RefConnection || '-' || m.o, m.o FROM Connections c, ConnectPara p, "
                    "(SELECT 0 AS o UNION ALL SELECT 1) m WHERE p.RefNet = " + N(etcp));
        project.EndBatch();
    };
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            make(count);
            tov_build_test::CollectingOwner lines;
            Tov_CBuild build(&lines);
            LoadNetworkTables(build);
            size_t paired = 0, producerPaired = 0;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (const auto* c : build.m_Db.GetWorkbenchConnections().OfType<Ruk_CTConnections>()) {
                    std::vector<const Ruk_CTConnectPara*> definitions;
                    std::vector<const Ruk_CTInstanceOfConnectPara*> values;
                    build._GetConnectionParameters(definitions, values, c->m_RefConnection);
                    paired += definitions.size() == values.size() ? values.size() : 0;
                }
                std::vector<const Ruk_CObject*> definitions, values;
                build.m_Db.GetConnectionParameters(definitions, values, etcp, configurationRef);
                producerPaired = values.size();
                build._CheckDuplicateConnections();
            });
            EXPECT_EQ(paired, 2u * count);
            EXPECT_EQ(producerPaired, 2u * (count / 2));
            EXPECT_EQ(build.m_nPrjWarnings, 0);
            return seconds;
        },
        1000);
}

// The project's network configuration names every resource of every
// connected configuration: four times the configurations, each with its
// resource and connection, take about four times as long to describe.
TEST_F(NetworkRoadTest, TheNetworkItemsOfManyConfigurationsAreMadeInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // Each configuration with its resource, connected to the network.
            RemakeConfigurations(count, "1");
            project.Run("INSERT INTO Resources (RefConfiguration, Name, ResourceNb, Password, "
                        "UseProjectPassword) SELECT RefConfiguration, 'KR' || RefConfiguration, 3, "
                        "'', 0 FROM Configurations WHERE Name LIKE 'K%'");
            project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) SELECT " +
                        N(zam) + ", RefConfiguration FROM Configurations WHERE Name LIKE 'K%'");
            project.EndBatch();
            tov_build_test::CollectingOwner owner;
            Tov_CBuild build(&owner);
            LoadNetworkTables(build);
            build.m_bSimulator = 0;
            DntCNetworkCompiler compiler;
            const double seconds =
                plat::testsupport::SecondsOf([&] { build._AddProjectNetworkItems(compiler); });
            // A remote item per connected resource, a local one per resource.
            EXPECT_EQ(compiler.GetItems().size(), 2u * count + 2u);
            return seconds;
        },
        1000);
}

// The network items of the groups a resource imports from a producer
// project: one remote item per producer resource exporting on the network,
// with the producer's configuration and path. Four times the imported
// groups, each from a configuration of its own, take about four times as
// long.
TEST_F(NetworkRoadTest, TheItemsOfManyImportedGroupsAreMadeInLinearTime) {
    const std::string producer = project_ + "/Producer";
    fs::create_directories(producer);
    fs::copy_file(project_ + "/PrjLibrary.mdb", producer + "/PrjLibrary.mdb");
    DDI_Sql producerDb(producer + "/PrjLibrary.mdb");
    g_strProjectPath = project_;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                        "FROM n WHERE i < " + N(count - 1) + ") ";
            // In the producer, configuration Ki with its resource KRi, number
            // 10 + i, exporting group 7 on the network.
            producerDb.BeginBatch();
            producerDb.Run("DELETE FROM ExportedBindingGroups");
            producerDb.Run("DELETE FROM Resources WHERE Name LIKE 'KR%'");
            producerDb.Run("DELETE FROM Configurations WHERE Name LIKE 'K%'");
            producerDb.Run("INSERT INTO Configurations (RefProject, Name, RefTarget) " + numbers +
                           "SELECT 1, 'K' || i, 1 FROM n");
            producerDb.Run("INSERT INTO Resources (RefConfiguration, Name, ResourceNb, Password, "
                           "UseProjectPassword) SELECT RefConfiguration, 'KR' || SUBSTR(Name, 2), "
                           "10 + SUBSTR(Name, 2), '', 0 FROM Configurations WHERE Name LIKE 'K%'");
            producerDb.Run("INSERT INTO ExportedBindingGroups (GroupID, RefResource, RefNet) SELECT 7, "
                           "RefResource, " + N(etcp) + " FROM Resources WHERE Name LIKE 'KR%'");
            // Configuration K1's connection to the network holds PORT = 7.
            for (const char* table : {"\"Instance of ConnectPara\"", "Connections", "ConnectPara"})
                producerDb.Run(std::string("DELETE FROM ") + table);
            producerDb.Run("INSERT INTO ConnectPara (Name, RefNet, Number, RefFormat) VALUES ('PORT', " +
                           N(etcp) + ", 1, 1)");
            producerDb.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) SELECT " + N(zam) +
                           ", RefConfiguration FROM Configurations WHERE Name = 'K1'");
            producerDb.Run("INSERT INTO \"Instance of ConnectPara\" (RefConnection, RefConnectPara, Value, "
                           "\"Order\") SELECT c.RefConnection, p.RefConnectPara, '7', 0 FROM Connections c, "
                           "ConnectPara p");
            producerDb.EndBatch();
            project.BeginBatch();
            project.Run("DELETE FROM ImportedBindingGroups");
            project.Run("INSERT INTO ImportedBindingGroups (GroupId, ProjectRelPath, ResourceNumber, "
                        "RefResource) " + numbers + "SELECT 7, './Producer', 10 + i, " + N(resource2) +
                        " FROM n");
            project.EndBatch();
            tov_build_test::CollectingOwner owner;
            Tov_CBuild build(&owner);
            LoadNetworkTables(build);
            build.m_bSimulator = 0;
            EXPECT_EQ(build._OpenProducerProjects(), 0);
            DntCNetworkCompiler compiler;
            const double seconds =
                plat::testsupport::SecondsOf([&] { build._AddImportedBindingItems(compiler); });
            EXPECT_EQ(compiler.GetItems().size(), static_cast<size_t>(count));
            for (size_t k = 0; k < compiler.GetItems().size(); ++k) {
                const std::vector<DntCOemParameter*> parameters = compiler.GetItems()[k]->m_block.Parameters();
                EXPECT_EQ(parameters.size(), k == 1 ? 1u : 0u) << k;
                if (k == 1 && parameters.size() == 1) EXPECT_EQ(parameters[0]->m_strName + "=" + parameters[0]->m_strValue, "PORT=7");
            }
            if (!compiler.GetItems().empty()) {
                const DntCRoutingEntry& last = *compiler.GetItems().back();
                EXPECT_EQ(last.m_usResource, 10 + count - 1);
                EXPECT_EQ(last.m_strResource, "K" + N(count - 1));
                EXPECT_EQ(last.m_strConfiguration, "KR" + N(count - 1));
                EXPECT_EQ(last.m_strDriver, "ETCP");
                EXPECT_EQ(last.m_pGroupFirst, nullptr);
            }
            return seconds;
        },
        300);
}

// A connected workbench network whose type has no name would be a driver
// nobody can address: both the project's and the configuration's network
// configuration refuse it, naming the network and the configuration, and
// the named network beside it is still configured.
TEST_F(NetworkRoadTest, AConnectedNetworkWithoutATypeNameIsRefused) {
    const int32_t unnamed =
        project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('', 0)");
    const int32_t blank =
        project.Insert("INSERT INTO \"Zam Network\" (RefNet) VALUES (" + N(unnamed) + ")");
    for (int32_t network : {zam, blank})
        project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) VALUES (" +
                    N(network) + ", " + N(configurationRef) + ")");
    tov_build_test::CollectingOwner lines;
    Tov_CBuild build(&lines);
    ASSERT_NO_FATAL_FAILURE(LoadNetworkTables(build));
    build.m_bSimulator = 0;
    build.m_nConfigRef = configurationRef;
    const std::string message = "The network number " + N(blank) +
                                " connected to the configuration CONFIG1 has a network type "
                                "without a name";
    for (const bool projectLevel : {true, false}) {
        SCOPED_TRACE(projectLevel ? "project" : "configuration");
        lines.lines.clear();
        build.m_bNetworkParametersFailed = false;
        DntCNetworkCompiler compiler;
        if (projectLevel)
            build._AddProjectNetworks(compiler);
        else
            build._AddConfNetworks(compiler);
        EXPECT_TRUE(build.m_bNetworkParametersFailed);
        EXPECT_TRUE(lines.Has(message));
        EXPECT_FALSE(compiler.HasDriver(""));
        EXPECT_TRUE(compiler.HasDriver("ETCP"));
    }
}

// A resource saved without a target-access network keeps a row that names
// none: on the target it is reached through the target's local network, in
// the simulator's network configuration through the local driver the
// simulator serves (over ETCP without an address the simulation never
// connected), as is every resource of a simulation; a resource that names
// ETCP keeps it on the target.
TEST_F(NetworkRoadTest, AResourceNamingNoNetworkReachesTheSimulatorThroughTheLocalDriver) {
    project.Run("UPDATE ResTGDNet SET RefNet = 0 WHERE RefResource = 1");
    tov_build_test::CollectingOwner lines;
    Tov_CBuild build(&lines);
    ASSERT_NO_FATAL_FAILURE(LoadNetworkTables(build));
    build.m_nConfigRef = configurationRef;
    build.m_strConfigName = "CONFIG1";
    struct Case {
        int32_t simulator;
        const char *first, *second;
    };
    for (const Case& c : {Case{1, "HSD", "HSD"}, Case{0, "ETCP", "ETCP"}}) {
        SCOPED_TRACE(c.simulator ? "simulator" : "target");
        build.m_bSimulator = c.simulator;
        for (const bool projectLevel : {true, false}) {
            SCOPED_TRACE(projectLevel ? "project" : "configuration");
            DntCNetworkCompiler compiler;
            if (projectLevel)
                build._AddProjectNetworkItems(compiler);
            else
                build._AddConfNetworkItems(compiler);
            EXPECT_TRUE(compiler.HasNetworkItem(1, "CONFIG1", c.first));
            EXPECT_TRUE(compiler.HasNetworkItem(2, "CONFIG1", c.second));
            EXPECT_EQ(compiler.HasNetworkItem(1, "CONFIG1", "ETCP"),
                      c.first == std::string("ETCP"));
        }
    }
}

}  // namespace network_road_test
