// The binding step of a resource build: the bindings of a resource checked
// and handed to the binding compiler in the legacy form and in the
// binding-group form, and the message of every binding code.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/LinearGrowth.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_BindingMessages.h"
#include "toolchain/controller/Tov_BindingTables.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/tests/BindingTestSupport.h"
#include "toolchain/core/tests/TovMessageFile.h"

namespace build_bindings_test {

using binding_test_support::NewReporter;
using binding_test_support::Observer;

// A build whose binding data and producer-project checks the test gives.
class Build : public Tov_CBuild {
public:
    explicit Build(Tov_IBuildObserver* owner) : Tov_CBuild(owner) {}

    // The tables are handed out by reference, so a test can go on changing them until it calls a
    // compile step.
    const Tov_CBindingTables& _BindingTables() override { return tables; }
    const Tov_CBindingTables* _ProducerBindingTables(const std::string& path) override {
        // The lookup is exact, including upper and lower case. An unknown path gives null and not
        // an empty set of tables.
        auto it = producers.find(path);
        return it == producers.end() ? nullptr : &it->second;
    }
    int _BindingProducerAccepts(const Tov_CBindingTables&, std::string&) override {
        // The result reads the other way round from the checks below: here 1 is the good answer,
        // while for them 0 means nothing was found. In all of them -1 means that the check could
        // not be made.
        return checks < 0 ? -1 : 1;
    }
    int _BindingExportRefused(const Tov_CBindingTables&, const Tov_CExportedGroup&,
                              std::string& name, std::string&, std::string&) override {
        name = refusedExport;
        // A non-empty refusedExport turns into 1, the refusal, and an empty one into 0. With "X"
        // set, the step gets 1 and the name "X".
        return checks < 0 ? -1 : !refusedExport.empty();
    }
    int _BindingImportRefused(const Tov_CImportedGroup&, std::string&, std::string&,
                              std::string&) override {
        return checks < 0 ? -1 : 0;
    }
    int _BindingDuplicateImport(const Tov_CImportedGroup&, std::string&) override {
        return checks < 0 ? -1 : 0;
    }
    int _BindingGroupErrorSymbol(const Tov_CImportedGroup&, std::string&) override {
        return checks < 0 ? -1 : 0;
    }
    int _BindingPairMismatch(const Tov_CBindingTables&, const Tov_CBindingSymbol&,
                             const Tov_CBindingSymbol&, const std::string&) override {
        return checks < 0 ? -1 : 0;
    }
    bool _PartnerMemoryModel(const Tov_CBindingTables&, int32_t partner,
                             DDM_CMemoryModel& model) override {
        // False leaves the model untouched and means that the partner lays its data out like the
        // resource being built. With the default of -1 no partner of these tests differs.
        if (partner != heterogeneousPartner) return false;
        model.m_lMaxAlign = 2;
        return true;
    }

    Tov_CBindingTables tables;
    std::map<std::string, Tov_CBindingTables> producers;
    int checks = 0;                     // -1: the producer checks are not available
    int32_t heterogeneousPartner = -1;  // the partner whose target lays data out otherwise
    std::string refusedExport;
};

// Resources R1 and R2 of configuration 100 and R3 of configuration 200;
// networks ETH (10) and HSD (11). The build builds R1.
class BindingStep : public ::testing::Test {
protected:
    BindingStep() : build(&observer) {
        // Two reporters read the same message file: this one gives the tests their expected texts,
        // the other belongs to the build, which deletes it. The fixture's member must therefore
        // not be handed to the build.
        errors.SetErrorFilePath(kMessageFile);
        build.m_pError = NewReporter();
        build.m_nResourceRef = 1;
        build.m_nResourceNumber = 1;
        build.m_strResourceName = "R1";
        build.m_nConfigRef = 100;
        build.m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
        Tov_CBindingTables& t = build.tables;
        // Resources are keyed by their ref, followed by name, number and configuration. In this
        // fixture ref and number are equal, which lets Another use one argument for both; the
        // producer project further down has ref 90 with number 9 to tell them apart.
        t.resources = {
            {1, {1, "R1", 1, 100, 1}}, {2, {2, "R2", 2, 100, 1}}, {3, {3, "R3", 3, 200, 1}}};
        t.configurations = {100, 200};
        t.networks = {{10, "ETH"}, {11, "HSD"}};
        t.pous = {{500, "PRG"}};
        t.userTypes = {{77, "POINT"}};
        // The check captures the fixture and reads checkCode when it is called. A copy of the
        // tables keeps that pointer, so setting checkCode also affects builds made by Another,
        // even after the copy was taken.
        t.check = [this](int32_t, Tov_CBindingCheckTexts& texts) {
            texts.producerResource = "R1";
            texts.consumerResource = "R2";
            return checkCode;
        };
    }

    // A further build of the resource `resource` on a copy of the fixture's
    // binding data; the lines so far are dropped.
    std::unique_ptr<Build> Another(int32_t resource = 1) {
        observer.lines.clear();
        auto b = std::make_unique<Build>(&observer);
        b->m_pError = NewReporter();
        b->m_nResourceRef = resource;
        b->m_nResourceNumber = resource;
        b->m_strResourceName = "R" + std::to_string(resource);
        b->m_nConfigRef = build.m_nConfigRef;
        b->m_pBindingCompiler = std::make_unique<dbiCBindingCompiler>();
        // The tables are copied by value: what a test changes in the new build stays there, and
        // the next case starts from the fixture's data again. Other settings, such as
        // m_bSimulator, are not carried over and must be set on the new build.
        b->tables = build.tables;
        b->producers = build.producers;
        return b;
    }
    // The type serves as both type code and type ref. A ref that is already present is
    // overwritten. This fills only the fixture's own build; a build from Another sees the symbol
    // only if it was made afterwards.
    void Symbol(int32_t ref, const std::string& name, int32_t type, int32_t size = 4,
                int32_t scope = TOV_SCOPE_GLOBAL, int32_t pou = 0) {
        build.tables.symbols[ref] = {name, ref, scope, pou, type, size, false, 3, type};
    }
    void Link(int32_t from, int32_t fromResource, int32_t to, int32_t toResource,
              const std::string& network = "ETH", const std::string& defaultValue = "") {
        Tov_CBindingLink link;
        // Links are numbered from 1 in the order they are added: the first call sees an empty list
        // and gives 1.
        link.dataLink = static_cast<int32_t>(build.tables.links.size()) + 1;
        link.network = network;
        // The ref is looked up now, so the network has to be in the tables before the link is
        // added.
        link.networkRef = build.tables.NetworkRef(network);
        link.producerSymbol = from;
        link.producerResource = fromResource;
        link.consumerSymbol = to;
        link.consumerResource = toResource;
        // A link either keeps the last value or has a default, never both: "1.5" gives lastValue
        // false, an empty string gives true.
        link.lastValue = defaultValue.empty();
        link.defaultValue = defaultValue;
        build.tables.links.push_back(link);
    }
    const std::vector<std::unique_ptr<dbiCBindingDriver>>& Drivers() const {
        return build.m_pBindingCompiler->Drivers();
    }
    static std::vector<std::string> Names(const dbiCBindingGroup& group) {
        std::vector<std::string> out;
        for (const auto& v : group.m_variables) out.push_back(v->m_strName);
        return out;
    }
    // Expected texts come from the message file itself. The tests thus pin down the message number
    // and the order of its arguments, while the wording can change freely.
    std::string Text(int32_t message, const std::vector<std::string>& args) {
        std::string format;
        errors.GetModuleText(TOV_MODULE_BINDINGS, message, format);
        return ERR_FormatText(format, args);
    }

    // Members are constructed in this order and destroyed in reverse. The build is given the
    // observer's address in the constructor, so the observer has to stay declared before it.
    Observer observer;
    ERR_CError errors;
    Build build;
    int32_t checkCode = 0;
};

// ---------------------------------------------------------------------------
// Legacy form

TEST_F(BindingStep, LegacyFormMakesTheOwnGroupAndOnePartnerGroupPerNetwork) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(12, "S", TOV_TYPE_STRING, 10);
    Symbol(13, "D", TOV_TYPE_REAL);
    Symbol(21, "B", TOV_TYPE_DINT);
    Symbol(22, "T", TOV_TYPE_STRING, 10, TOV_SCOPE_LOCAL, 500);
    Symbol(23, "C", TOV_TYPE_REAL);
    // Two bindings leave R1 and one comes back, all on ETH. This gives one driver, with A and S in
    // the own group and B, T and D in the group of partner R2.
    Link(11, 1, 21, 2);
    Link(12, 1, 22, 2);
    Link(23, 2, 13, 1, "ETH", "1.5");

    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    EXPECT_TRUE(observer.lines.empty());
    ASSERT_EQ(Drivers().size(), 1u);
    const dbiCBindingDriver& eth = *Drivers()[0];
    EXPECT_EQ(eth.m_strName, "ETH");
    ASSERT_EQ(eth.m_produced.size(), 1u);
    EXPECT_EQ(eth.m_produced[0]->m_lGroupId, 0);
    EXPECT_EQ(Names(*eth.m_produced[0]), (std::vector<std::string>{"A", "S"}));
    // The declared length of S is 10, and the binding carries 3 more.
    EXPECT_EQ(eth.m_produced[0]->m_variables[1]->m_lStringSize, 13);

    ASSERT_EQ(eth.m_consumed.size(), 1u);
    const dbiCBindingGroupC& partner = *eth.m_consumed[0];
    EXPECT_EQ(partner.m_sSlave, 2);
    EXPECT_EQ(partner.m_lGroupId, 0);
    // Every pair is described by its receiving variable; only what R1
    // receives is bound in R1.
    EXPECT_EQ(Names(partner), (std::vector<std::string>{"B", "T", "D"}));
    EXPECT_FALSE(partner.m_variables[0]->IsBound());
    // The owner of a local variable is the name of its POU: T refers to POU 500, which the fixture
    // calls "PRG".
    EXPECT_EQ(partner.m_variables[1]->m_strOwnerTable, "PRG");
    // The default value flag exists only on the consumed kind of variable. The cast is not checked
    // at run time, so it may be used on members of consumed groups only.
    const auto& d = static_cast<const dbiCBindingVariableC&>(*partner.m_variables[2]);
    EXPECT_TRUE(d.IsBound());
    EXPECT_TRUE(d.m_bUseDefault);
    EXPECT_TRUE(build.m_pBindingCompiler->IsUniqueName("PRG"));
}

TEST_F(BindingStep, LegacyBindingsWithBindingGroupsAreRefusedWithoutGroups) {
    // A single exported variable is enough for the refusal; neither an exported group nor a link
    // is needed. The step stops before it makes any driver.
    build.tables.exportedVariables.push_back({1, 11, 1});
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 0);
    EXPECT_EQ(build.m_nResErrors, 1);
    EXPECT_TRUE(Drivers().empty());
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].kind, TOV_KIND_BINDING);
    EXPECT_EQ(observer.lines[0].text, "4:0-0:" + Text(42, {}) + "\n");
}

TEST_F(BindingStep, TheBindingCheckCountsAWarningOrAnErrorAndStopsOnlyOnTheError) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(21, "B", TOV_TYPE_DINT);
    Link(11, 1, 21, 2);
    // The check's code decides how the step goes on. A duplicate is counted as a warning and the
    // driver is still made, while code 26 below is an error that ends the step with no driver at
    // all.
    checkCode = TOV_BINDING_DUPLICATE;
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    EXPECT_EQ(build.m_nResWarnings, 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    EXPECT_EQ(Drivers().size(), 1u);

    auto other = Another();
    checkCode = 26;  // the types of a bound pair differ
    EXPECT_EQ(other->_CompileLegacyBindings(nullptr), 0);
    EXPECT_EQ(other->m_nResErrors, 1);
    EXPECT_TRUE(other->m_pBindingCompiler->Drivers().empty());
}

TEST_F(BindingStep, APartnersErrorVariableMustBeAGlobalDint) {
    struct Case {
        int32_t type, scope, code;
    };
    for (const Case& c :
         {Case{TOV_TYPE_DINT, TOV_SCOPE_LOCAL, 3}, Case{TOV_TYPE_BOOL, TOV_SCOPE_GLOBAL, 2},
          Case{TOV_TYPE_DINT, TOV_SCOPE_GLOBAL, 0}}) {
        SCOPED_TRACE(c.code);
        auto b = Another();
        b->tables.symbols.clear();
        b->tables.symbols[14] = {
            "ERR", 14, c.scope, c.scope == TOV_SCOPE_LOCAL ? 500 : 0, c.type, 4, false, 0, c.type};
        // The entry names symbol 14 as the error variable for partner 2. Only a query for that
        // partner finds it.
        b->tables.errorSymbolsByResource[1] = {{14, 2, 0}};
        std::string name;
        // The name is filled in even when the variable is refused, so that a message can mention
        // it.
        EXPECT_EQ(b->_CheckPartnerErrorSymbol(b->tables.ErrorSymbols(1), &name, 2), c.code);
        EXPECT_EQ(name, "ERR");
        // The same string is passed again while it still holds "ERR". A partner without an error
        // variable has to clear it, or the name would carry over to the wrong partner.
        EXPECT_EQ(b->_CheckPartnerErrorSymbol(b->tables.ErrorSymbols(1), &name, 3), 0);
        EXPECT_EQ(name, "");
    }
}

TEST_F(BindingStep, AFailingPartnerCountsOneErrorPerNetworkAndTheOtherNetworksGoOn) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(21, "B", TOV_TYPE_DINT);
    Symbol(12, "H", TOV_TYPE_BOOL);
    Symbol(31, "K", TOV_TYPE_BOOL);
    // ERR is a global BOOL, which is code 2 of the previous test, so partner 2 fails. It is linked
    // on ETH only; partner 3 on HSD has no error variable and gets its group.
    Symbol(14, "ERR", TOV_TYPE_BOOL);
    build.tables.errorSymbolsByResource[1] = {{14, 2, 0}};
    Link(11, 1, 21, 2);
    Link(12, 1, 31, 3, "HSD");
    // The step returns 0 but does not stop at the failure: both drivers exist afterwards, the
    // first without a partner group.
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 0);
    EXPECT_EQ(build.m_nResErrors, 1);
    ASSERT_EQ(Drivers().size(), 2u);
    EXPECT_TRUE(Drivers()[0]->m_consumed.empty());
    ASSERT_EQ(Drivers()[1]->m_consumed.size(), 1u);
    // The own group of the second network does not take the error
    // variable the first network's partner check left.
    EXPECT_EQ(Drivers()[1]->m_produced[0]->m_strErrorVariable, "");
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].kind, TOV_KIND_MESSAGE);
}

TEST_F(BindingStep, APartnerWhoseTargetLaysDataOutOtherwiseGivesItsGroupItsModel) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(21, "B", TOV_TYPE_DINT);
    Symbol(31, "K", TOV_TYPE_DINT);
    // A goes to two partners, which makes two consumed groups on one driver. Only the second, for
    // R3, is to get a memory model of its own.
    Link(11, 1, 21, 2);
    Link(11, 1, 31, 3);
    build.heterogeneousPartner = 3;
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    const auto& consumed = Drivers()[0]->m_consumed;
    ASSERT_EQ(consumed.size(), 2u);
    EXPECT_FALSE(consumed[0]->IsHeterogeneous());
    ASSERT_TRUE(consumed[1]->IsHeterogeneous());
    EXPECT_EQ(consumed[1]->m_pProducerModel->m_lMaxAlign, 2);

    // The simulator lays every partner out alike.
    auto simulator = Another();
    simulator->m_bSimulator = 1;
    simulator->heterogeneousPartner = 3;
    // A simulator build takes its network from targetNetworks, keyed by the resource being built.
    // The name is ETH here, so that only the memory model can differ from the first build.
    simulator->tables.targetNetworks[1] = "ETH";
    EXPECT_EQ(simulator->_CompileLegacyBindings(nullptr), 1);
    for (const auto& group : simulator->m_pBindingCompiler->Drivers()[0]->m_consumed)
        EXPECT_FALSE(group->IsHeterogeneous());
}

TEST_F(BindingStep, TheSimulatorTakesEveryBindingOnTheTargetAccessNetwork) {
    build.m_bSimulator = 1;
    // This network is not in the table of networks. The simulator's driver takes the name as
    // given, and the links on ETH and HSD both end up in it.
    build.tables.targetNetworks[1] = "SIMNET";
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(12, "H", TOV_TYPE_BOOL);
    Symbol(21, "B", TOV_TYPE_DINT);
    Symbol(31, "K", TOV_TYPE_BOOL);
    Link(11, 1, 21, 2);
    Link(12, 1, 31, 3, "HSD");
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    ASSERT_EQ(Drivers().size(), 1u);
    EXPECT_EQ(Drivers()[0]->m_strName, "SIMNET");
    EXPECT_EQ(Names(*Drivers()[0]->m_produced[0]), (std::vector<std::string>{"A", "H"}));
    // Joining the networks does not join the partners: R2 and R3 keep a group each.
    EXPECT_EQ(Drivers()[0]->m_consumed.size(), 2u);
}

TEST_F(BindingStep, DefaultValuesOfImportedVariablesAreCheckedAndIgnoredForStructures) {
    Symbol(13, "D", TOV_TYPE_DINT);
    Symbol(23, "C", TOV_TYPE_DINT);
    // "abc" is no value for a DINT, so the step fails with code 5. The message names the producing
    // resource, the receiving resource and the receiving variable.
    Link(23, 2, 13, 1, "ETH", "abc");
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 0);
    EXPECT_EQ(build.m_nResErrors, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].text, "4:0-0:" + Text(5, {"R2", "R1", "D"}) + "\n");

    auto b = Another();
    // With the user type 77 the binding is one of a structure. The same "abc" is then not judged
    // at all: the default is dropped with a warning and the step succeeds.
    b->tables.symbols[13].typeCode = 77;
    b->tables.symbols[13].typeRef = 77;
    b->tables.symbols[23].typeCode = 77;
    EXPECT_EQ(b->_CompileLegacyBindings(nullptr), 1);
    EXPECT_EQ(b->m_nResWarnings, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].kind, TOV_KIND_MESSAGE);
    EXPECT_NE(observer.lines[0].text.find(Text(18, {"R2", "R1", "D"})), std::string::npos);
    const auto& d = static_cast<const dbiCBindingVariableC&>(
        *b->m_pBindingCompiler->Drivers()[0]->m_consumed[0]->m_variables[0]);
    EXPECT_FALSE(d.m_bUseDefault);
    EXPECT_EQ(d.m_strTypeName, "POINT");
}

TEST_F(BindingStep, AGroupParameterThatIsCutIsAWarningOfItsOwn) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(21, "B", TOV_TYPE_DINT);
    Link(11, 1, 21, 2);
    // The parameter belongs to network 10, which is ETH. Its value has 32 characters and is cut;
    // that gives warning 23 and does not stop the step.
    build.tables.groupParameters[{10, 1}] = {{1, 7, "Address", "a value much longer than fifteen"}};
    EXPECT_EQ(build._CompileLegacyBindings(nullptr), 1);
    EXPECT_EQ(build.m_nResWarnings, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].number, 23);
}

// ---------------------------------------------------------------------------
// Binding-group form

TEST_F(BindingStep, GroupsArePerConfigurationAndPerExportedGroupOrOneEmptyGroup) {
    Symbol(11, "A", TOV_TYPE_DINT);
    Symbol(12, "E", TOV_TYPE_BOOL);
    Symbol(21, "B", TOV_TYPE_DINT);
    Symbol(31, "K", TOV_TYPE_DINT);
    // A goes to R2 in configuration 100 and to R3 in configuration 200, so it is produced twice,
    // in one group for each configuration.
    Link(11, 1, 21, 2);
    Link(11, 1, 31, 3);
    // Group number 7 has the ref 70, belongs to resource 1 and lies on network 10. Its variables
    // point back to it by the ref, not by the number, and the export's own ref 700 leads to its
    // parameters.
    build.tables.exportedGroups = {{7, 70, 1, 10}};
    build.tables.exportedVariables = {{70, 12, 700}};
    build.tables.exportParameters[700] = {{0, 1, "Period", "10"}};

    EXPECT_EQ(build._CompileBindingGroups(nullptr), 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    ASSERT_EQ(Drivers().size(), 1u);
    const auto& produced = Drivers()[0]->m_produced;
    ASSERT_EQ(produced.size(), 3u);
    EXPECT_EQ(produced[0]->m_lGroupId, 100);
    EXPECT_EQ(produced[1]->m_lGroupId, 200);
    EXPECT_EQ(Names(*produced[1]), std::vector<std::string>{"A"});
    // The id of an exported group is its number with the top bit set, 7 becoming 0x80000007. As a
    // signed value it is negative, which keeps it apart from configuration refs such as 100; the
    // cast lets it be compared in hexadecimal.
    EXPECT_EQ(static_cast<uint32_t>(produced[2]->m_lGroupId), 0x80000007u);
    EXPECT_EQ(Names(*produced[2]), std::vector<std::string>{"E"});
    EXPECT_EQ(produced[2]->m_variables[0]->m_oemItems.size(), 1u);
    // The partner group of the first part carries the configuration.
    ASSERT_EQ(Drivers()[0]->m_consumed.size(), 2u);
    EXPECT_EQ(Drivers()[0]->m_consumed[0]->m_lGroupId, 100);

    // R2 only receives here and exports nothing once the lists are cleared. It still gets a driver
    // with one produced group, with id 0 and no variables.
    auto empty = Another(2);
    empty->tables.exportedGroups.clear();
    empty->tables.exportedVariables.clear();
    EXPECT_EQ(empty->_CompileBindingGroups(nullptr), 1);
    const auto& drivers = empty->m_pBindingCompiler->Drivers();
    ASSERT_EQ(drivers.size(), 1u);
    ASSERT_EQ(drivers[0]->m_produced.size(), 1u);
    EXPECT_EQ(drivers[0]->m_produced[0]->m_lGroupId, 0);
    EXPECT_TRUE(drivers[0]->m_produced[0]->m_variables.empty());
}

TEST_F(BindingStep, ExportedGroupErrorsAreCountedOnce) {
    struct Case {
        int32_t network;
        bool withVariable;
        std::string refused;
        int32_t code;
    };
    // Each case breaks one thing: a group without variables gives 58, a refusal by the export
    // check 49, and network 99, which the tables do not have, 48.
    for (const Case& c :
         {Case{10, false, "", 58}, Case{10, true, "X", 49}, Case{99, true, "", 48}}) {
        SCOPED_TRACE(c.code);
        auto b = Another();
        b->refusedExport = c.refused;
        b->tables.symbols[11] = {"A", 11, 1, 0, TOV_TYPE_DINT, 4, false, 0, TOV_TYPE_DINT};
        b->tables.symbols[21] = {"B", 21, 1, 0, TOV_TYPE_DINT, 4, false, 0, TOV_TYPE_DINT};
        // The Symbol and Link helpers write to the fixture's build, but each case runs on a fresh
        // copy, so the data is entered by hand.
        Tov_CBindingLink link;
        link.network = "ETH";
        link.lastValue = true;
        link.producerSymbol = 11;
        link.producerResource = 1;
        link.consumerSymbol = 21;
        link.consumerResource = 2;
        b->tables.links = {link};
        // Group 8 belongs to resource 2 and is there in every case. It must add no error, because
        // R1 is the resource being built.
        b->tables.exportedGroups = {{7, 70, 1, c.network}, {8, 80, 2, 10}};
        b->tables.exportedVariables = {{80, 21, 800}};
        if (c.withVariable) b->tables.exportedVariables.push_back({70, 11, 700});
        EXPECT_EQ(b->_CompileBindingGroups(nullptr), 0);
        EXPECT_EQ(b->m_nResErrors, 1);
        ASSERT_EQ(observer.lines.size(), 1u);
        EXPECT_EQ(observer.lines[0].kind, TOV_KIND_BINDING);
        EXPECT_EQ(observer.lines[0].number, c.code);
    }
}

// R1 imports the group 5 of resource 9 of the producer project "P2" on ETH:
// the producer exports V (global DINT), W (local of POU MAIN) and Z; R1
// imports V and W@MAIN.
class ImportedGroups : public BindingStep {
protected:
    ImportedGroups() {
        Tov_CBindingTables& p = build.producers["..\\P2"];
        // The producer resource has ref 90 and number 9. Exported groups refer to it by ref, while
        // the import below uses the number.
        p.resources = {{90, {90, "PR", 9, 900, 1}}};
        p.networks = {{10, "ETH"}};
        p.pous = {{600, "MAIN"}};
        p.symbols[1] = {"V", 1, TOV_SCOPE_GLOBAL, 0, TOV_TYPE_DINT, 4, false, 0, TOV_TYPE_DINT};
        p.symbols[2] = {"W", 2, TOV_SCOPE_LOCAL, 600, TOV_TYPE_BOOL, 1, false, 0, TOV_TYPE_BOOL};
        p.symbols[3] = {"Z", 3, TOV_SCOPE_GLOBAL, 0, TOV_TYPE_REAL, 4, false, 0, TOV_TYPE_REAL};
        p.exportedGroups = {{5, 50, 90, 10}};
        p.exportedVariables = {{50, 1, 501}, {50, 2, 502}, {50, 3, 503}};
        Symbol(41, "MYV", TOV_TYPE_DINT);
        Symbol(42, "MYW", TOV_TYPE_BOOL, 1);
        // The import spells the path "..\p2", while the producer is stored under "..\P2" in a map
        // that compares exactly. These tests therefore rely on the step asking for the producer in
        // upper case. Messages keep the spelling of the import.
        build.tables.importedGroups = {{5, "..\\p2", 60, 9, 1}};
        // Names are matched without regard to case, and a local variable is written as name@POU:
        // "w@main" finds W of POU MAIN. Z is left out on purpose.
        build.tables.importedVariables = {{60, 41, "v", true, ""}, {60, 42, "w@main", true, ""}};
    }
};

TEST_F(ImportedGroups, ExportedVariablesAreMatchedByQualifiedNameAndTheOthersKeepTheirPlace) {
    EXPECT_EQ(build._CompileBindingGroups(nullptr), 1);
    EXPECT_EQ(build.m_nResErrors, 0);
    ASSERT_EQ(Drivers().size(), 1u);
    ASSERT_EQ(Drivers()[0]->m_consumed.size(), 1u);
    const dbiCBindingGroupC& group = *Drivers()[0]->m_consumed[0];
    EXPECT_EQ(static_cast<uint32_t>(group.m_lGroupId), 0x80000005u);
    EXPECT_EQ(group.m_sSlave, 9);
    // The group follows the producer's export order. Z is exported but not imported, so its place
    // is held by an entry with no name, ref -1 and the producer's type.
    EXPECT_EQ(Names(group), (std::vector<std::string>{"MYV", "MYW", ""}));
    EXPECT_EQ(group.m_variables[2]->m_lRef, -1);
    EXPECT_EQ(group.m_variables[2]->m_strTypeName, "REAL");
    EXPECT_FALSE(group.m_variables[2]->IsBound());
}

TEST_F(ImportedGroups, AHighSpeedNetworkTakesNoImportedGroups) {
    // The network is changed on both sides, so that the group is found on HSD. The import is then
    // left out without an error, and the driver remains with no partner group.
    build.producers["..\\P2"].networks = {{11, "HSD"}};
    build.producers["..\\P2"].exportedGroups[0].networkRef = 11;
    build.tables.networks = {{11, "HSD"}};
    EXPECT_EQ(build._CompileBindingGroups(nullptr), 1);
    ASSERT_EQ(Drivers().size(), 1u);
    EXPECT_EQ(Drivers()[0]->m_strName, "HSD");
    EXPECT_TRUE(Drivers()[0]->m_consumed.empty());
}

TEST_F(ImportedGroups, MismatchesAreCodesWithTheirTexts) {
    struct Case {
        int32_t type, size;
        std::string defaultValue;
        int32_t code;
    };
    // Each case differs from the exported DINT of size 4 in one respect. REAL has the same size,
    // so only the type check can catch it (52); a DINT of size 2 fails on size (43); the default
    // "x" is no number (55).
    for (const Case& c : {Case{TOV_TYPE_REAL, 4, "", 52}, Case{TOV_TYPE_DINT, 2, "", 43},
                          Case{TOV_TYPE_DINT, 4, "x", 55}}) {
        SCOPED_TRACE(c.code);
        auto b = Another();
        b->tables.symbols[41].typeCode = b->tables.symbols[41].typeRef = c.type;
        b->tables.symbols[41].size = c.size;
        // The two fields are set together: a default value counts only when lastValue is false.
        b->tables.importedVariables[0].lastValue = c.defaultValue.empty();
        b->tables.importedVariables[0].defaultValue = c.defaultValue;
        EXPECT_EQ(b->_CompileBindingGroups(nullptr), 0);
        EXPECT_EQ(b->m_nResErrors, 1);
        ASSERT_EQ(observer.lines.size(), 1u);
        EXPECT_EQ(observer.lines[0].number, c.code);
    }
}

TEST_F(ImportedGroups, AnIgnoredStructureDefaultIsAWarningLineWithoutNumbers) {
    // Both ends become the structure POINT, since a type difference would otherwise be reported
    // first. The producer project has its own type table and needs the entry as well.
    build.producers["..\\P2"].symbols[1].typeCode = build.producers["..\\P2"].symbols[1].typeRef =
        77;
    build.producers["..\\P2"].userTypes = {{77, "POINT"}};
    build.tables.symbols[41].typeCode = build.tables.symbols[41].typeRef = 77;
    build.tables.importedVariables[0].lastValue = false;
    build.tables.importedVariables[0].defaultValue = "1";
    EXPECT_EQ(build._CompileBindingGroups(nullptr), 1);
    EXPECT_EQ(build.m_nResWarnings, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    // Both numbers of this line are -1, so the separating dash is followed by a minus sign: -1,
    // dash, -1. The variable appears as the producer spells it, "V", not as the import's "v".
    EXPECT_EQ(observer.lines[0].text, "4:-1--1:" + Text(57, {"9", "1", "5", "V"}) + "\n");
}

TEST_F(ImportedGroups, AnImportWithoutExportAndAnEmptyImportAreErrors) {
    // The group of the producer has no variable GONE, so the whole import fails with 45, although
    // V and W would match.
    build.tables.importedVariables.push_back({60, 43, "GONE", true, ""});
    Symbol(43, "MYG", TOV_TYPE_DINT);
    EXPECT_EQ(build._CompileBindingGroups(nullptr), 0);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].text, "4:0-0:" + Text(45, {"GONE", "..\\p2", "1"}) + "\n");

    auto b = Another();
    // An import without any variables is reported as 59, not accepted as an empty group.
    b->tables.importedVariables.clear();
    EXPECT_EQ(b->_CompileBindingGroups(nullptr), 0);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].text, "4:0-0:" + Text(59, {"5", "R1"}) + "\n");
}

TEST_F(ImportedGroups, WithoutTheProducerChecksTheGroupIsNotBuiltAndSaysSo) {
    // With -1 from the checks the step cannot tell whether the import is valid. It counts an error
    // and leaves the group out; the driver is still made.
    build.checks = -1;
    EXPECT_EQ(build._CompileBindingGroups(nullptr), 0);
    EXPECT_EQ(build.m_nResErrors, 1);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_NE(observer.lines[0].text.find("not available"), std::string::npos);
    ASSERT_EQ(Drivers().size(), 1u);
    EXPECT_TRUE(Drivers()[0]->m_consumed.empty());
}

// ---------------------------------------------------------------------------
// Messages

TEST_F(BindingStep, EveryBindingCodeIsReportedWithItsMessageAndTexts) {
    struct Case {
        int32_t code;
        int32_t message;
        std::vector<std::string> args;
        bool plain;
    };
    // t1 to t6 are "a" to "f".
    const std::vector<Case> cases = {
        {5, 5, {"a", "b", "e"}, false},
        {6, 6, {"a", "b", "e"}, false},
        {17, 17, {"a", "b", "d"}, false},
        {18, 18, {"a", "b", "d"}, true},
        {21, 7, {"a", "b", "c"}, false},
        {22, 9, {"a", "b"}, false},
        {23, 8, {"a", "b", "c"}, false},
        {40, 40, {"c", "a"}, false},
        {41, 41, {"c", "a"}, false},
        {42, 42, {}, false},
        {43, 43, {"c"}, false},
        {44, 44, {"f", "c", "b"}, false},
        {45, 45, {"d", "c", "b"}, false},
        {46, 46, {"a", "c", "b"}, false},
        {47, 47, {"f", "a", "b", "d"}, false},
        {48, 48, {"f", "a"}, false},
        {49, 49, {"d", "f", "a"}, false},
        {50, 50, {"d", "f", "a", "c"}, false},
        {51, 51, {"e", "b", "f", "c"}, false},
        {52, 52, {"a", "b", "d", "f", "e"}, false},
        {53, 53, {"a", "b", "d", "f", "e"}, false},
        {54, 54, {"a", "b", "d", "f", "e"}, false},
        {55, 55, {"a", "b", "e", "f"}, false},
        {56, 56, {"a", "b", "e", "f"}, false},
        {57, 57, {"a", "b", "f", "d"}, false},
        {58, 58, {"f", "a"}, false},
        {59, 59, {"f", "a"}, false},
        {60, 60, {"d", "c", "a", "e"}, false},
    };
    // Code and message number mostly agree, but not always: codes 21, 22 and 23 use messages 7, 9
    // and 8. The args of a case give the texts in the order the message takes them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        observer.lines.clear();
        Tov_CBindingError error;
        error.code = c.code;
        // Six different letters make a swapped or missing argument visible: code 44 must give "f",
        // "c", "b" in that order.
        error.t = {"a", "b", "c", "d", "e", "f"};
        error.first = 3;
        error.second = 4;
        build._ReportBindingError(error);
        ASSERT_EQ(observer.lines.size(), 1u);
        const std::string text = Text(c.message, c.args);
        // Without this check a message missing from the file could pass, as expected and reported
        // text would both be empty.
        EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
        if (c.plain) {
            EXPECT_EQ(observer.lines[0].kind, TOV_KIND_MESSAGE);
            EXPECT_NE(observer.lines[0].text.find(text), std::string::npos);
        } else {
            EXPECT_EQ(observer.lines[0].kind, TOV_KIND_BINDING);
            EXPECT_EQ(observer.lines[0].text, "4:3-4:" + text + "\n");
        }
    }
    // The binding lines go to the error list too; nothing is counted.
    EXPECT_EQ(build.m_nResErrors, 0);
    EXPECT_EQ(build.m_nResWarnings, 0);
}

TEST_F(BindingStep, ACodeWithoutAMessageGivesABindingLineWithAnEmptyText) {
    Tov_CBindingError error;
    // Message 7 exists, but it belongs to code 21. Code 7 has no entry of its own, and using it
    // directly as a message number would print the wrong text.
    error.code = 7;
    build._ReportBindingError(error);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].text, "4:0-0:\n");
}

// A build with the given binding data and its own checks of imported groups.
class ImportChecks : public Tov_CBuild {
public:
    // This class does not derive from Build, which replaces the duplicate check with a fixed
    // answer. Here the real one runs, on binding data given by the test.
    explicit ImportChecks(Tov_IBuildObserver* owner) : Tov_CBuild(owner) {}
    const Tov_CBindingTables& _BindingTables() override { return tables; }
    using Tov_CBuild::_BindingDuplicateImport;
    Tov_CBindingTables tables;
};

// A producer variable imported twice into one group is named (as spelled
// the second time), whatever the case; the same name in another group is
// no duplicate.
TEST(ImportedTwice, TheSecondImportOfAProducerVariableInAGroupIsNamed) {
    Observer observer;
    ImportChecks build(&observer);
    // In group 60 the list reads v, w@main, V, W@MAIN. The first repetition is V, so that name is
    // returned and the later W@MAIN is not. Group 61 has w@main and v once each, and group 62 has
    // no variables.
    build.tables.importedVariables = {{60, 41, "v", true, ""},      {61, 42, "w@main", true, ""},
                                      {60, 43, "w@main", true, ""}, {60, 44, "V", true, ""},
                                      {60, 45, "W@MAIN", true, ""}, {61, 46, "v", true, ""}};
    const struct {
        int32_t group;
        int expected;
        std::string name;
    } cases[] = {{60, 1, "V"}, {61, 0, ""}, {62, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        Tov_CImportedGroup group;
        group.ref = c.group;
        std::string name;
        EXPECT_EQ(build._BindingDuplicateImport(group, name), c.expected);
        EXPECT_EQ(name, c.name);
    }
}

// The check of a group of many imported variables takes time linear in them.
TEST(ImportedTwice, TheCheckOfAGroupOfManyVariablesGrowsWithTheVariables) {
    Observer observer;
    ImportChecks build(&observer);
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // The function is called with different counts, so the list has to start empty each
            // time.
            build.tables.importedVariables.clear();
            // All names differ, so the check finds no duplicate and cannot end early: it has to go
            // through the whole group, which is the case to be measured.
            for (int k = 0; k < count; ++k)
                build.tables.importedVariables.push_back({60, k + 1, "v" + std::to_string(k), true, ""});
            Tov_CImportedGroup group;
            group.ref = 60;
            std::string name;
            int found = -1;
            // Only the check is timed, not the filling of the list. found starts at -1, so the 0
            // expected below can only come from the check.
            const double seconds = plat::testsupport::SecondsOf([&] { found = build._BindingDuplicateImport(group, name); });
            EXPECT_EQ(found, 0);
            return seconds;
        },
        2000);
}

TEST(BindingMessages, EveryMessageOfTheTableHasATextInTheMessageFile) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    // The numbers come from the message table itself, so a message added there is covered without
    // a change here. A missing text is recognised by the "Could not find" it is replaced with.
    for (int32_t number : Tov_BindingMessageNumbers()) {
        SCOPED_TRACE(number);
        std::string text;
        errors.GetModuleText(TOV_MODULE_BINDINGS, number, text);
        EXPECT_EQ(text.find("Could not find"), std::string::npos);
    }
}

}  // namespace build_bindings_test
