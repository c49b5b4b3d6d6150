// The type walker: types in dependency order, function blocks by their
// instance types, the STRING type collector, and types that hold themselves.
#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/image/tests/Dtf_FlatTypeFixture.h"
#include "platform/testsupport/LinearGrowth.h"

namespace dxi_looking_type_test {

using gclb::T_BOOL;
using gclb::T_DINT;
using gclb::T_INT;
using gclb::T_STRING;

std::vector<std::string> Names(const DXI_TypeList& list) {
    std::vector<std::string> names;
    for (const cls_gclb0smb* t : list) names.push_back(t->GetName());
    return names;
}

// Records every dependency the walker reports.
class DependencyRecorder : public DXI_CLookingType {
public:
    void OnDependency(cls_gclb0smb* type, cls_gclb0smb* dependency) override {
        calls.push_back(type->GetName() + "<" + (dependency ? dependency->GetName() : "-"));
    }
    std::vector<std::string> calls;
};

struct LookingTypeTest : ::testing::Test, dtf_fixture::ImageTypes {
    DXI_TypeList visited;
};

TEST_F(LookingTypeTest, TypesComeAfterTheTypesTheyAreMadeOf) {
    Structure("P", {{"X", T_DINT}});
    Array("ARR", "P", 0, 3);
    cls_gclb0smb* s = Structure("S", {{"A", T_INT}, {"P", 0, Type("P")}, {"L", 0, Type("ARR")}});
    DependencyRecorder walker;
    walker.SetVisitedList(&visited);
    EXPECT_EQ(walker.Visit(s), DXI_LOOKING_DONE);
    EXPECT_EQ((std::vector<std::string>{"INT", "DINT", "P", "ARR", "S"}), Names(visited));
    EXPECT_EQ(
        (std::vector<std::string>{"INT<-", "S<INT", "DINT<-", "P<DINT", "S<P", "ARR<P", "S<ARR"}),
        walker.calls);
    // Shared and known types are listed once.
    walker.calls.clear();
    walker.Visit(Type("P"));
    walker.Visit(s);
    walker.Visit(Type("BOOL"));
    EXPECT_EQ((std::vector<std::string>{"INT", "DINT", "P", "ARR", "S", "BOOL"}), Names(visited));
    EXPECT_EQ((std::vector<std::string>{"BOOL<-"}), walker.calls);
}

TEST_F(LookingTypeTest, ABlockIsListedAsItsInstanceType) {
    Structure("P", {{"X", T_DINT}});
    cls_gclb0smb* child = Block(Structure("CHILD", {{"Q", T_BOOL}}));
    cls_gclb0smb* fb =
        Block(StructureOf("FB", {UserField("FB.IN", Type("INT")), ArrayMember("FB.TAB", "P", 0, 1),
                                 UserField("FB.C", Type("CHILD"))}));
    struct Case {
        const char* name;
        const cls_gclb0tsy* table;
        std::vector<std::string> order;
    };
    // The array member is found through the type table only: its own entry
    // there, an array of its element type.
    const std::vector<Case> cases = {
        {"with the type table", &types, {"INT", "DINT", "P", "FB.TAB", "BOOL", "CHILD", "FB"}},
        {"without", nullptr, {"INT", "BOOL", "CHILD", "FB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DXI_TypeList list;
        DXI_CLookingType walker;
        walker.SetVisitedList(&list);
        walker.SetTypeTable(c.table);
        EXPECT_EQ(walker.Visit(fb), DXI_LOOKING_DONE);
        walker.Visit(fb);
        walker.Visit(child);
        EXPECT_EQ(c.order, Names(list));
    }
}

TEST_F(LookingTypeTest, TheCollectorGathersStringTypesAndTheTypesHoldingThem) {
    Structure("PLAIN", {{"I", T_INT}, {"B", T_BOOL}});
    Structure("NAMED", {{"ID", T_INT}, {"NAME", T_STRING, nullptr, 20}});
    Array("TABLE", "NAMED", 1, 5);
    Array("NUMBERS", "INT", 1, 5);
    cls_gclb0smb* outer = Structure("OUTER", {{"P", 0, Type("PLAIN")}, {"T", 0, Type("TABLE")}});
    cls_gclb0smb* fb = Block(StructureOf("FB", {UserField("FB.N", Type("NAMED"))}));
    DXI_TypeList holders;
    dxi_CStringTypeCollector collector;
    collector.SetVisitedList(&visited);
    collector.SetOutputList(&holders);
    for (cls_gclb0smb* t : {Type("PLAIN"), outer, Type("NUMBERS"), fb}) collector.Visit(t);
    EXPECT_EQ((std::vector<std::string>{"INT", "BOOL", "PLAIN", "STRING", "NAMED", "TABLE", "OUTER",
                                        "NUMBERS", "FB"}),
              Names(visited));
    EXPECT_EQ((std::vector<std::string>{"STRING", "NAMED", "TABLE", "OUTER", "FB"}),
              Names(holders));
}

// A symbols file lists the types of thousands of variables, most of them
// already listed: telling a listed type, and a type that holds a STRING,
// takes a time that does not grow with the list.
TEST(LookingTypeGrowthTest, ListedTypesAreToldInTimeLinearInTheTypes) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            dtf_fixture::ImageTypes types;
            std::vector<cls_gclb0smb*> structures;
            for (int k = 0; k < count; ++k)
                structures.push_back(types.Structure(
                    "S" + std::to_string(k),
                    {{"N", T_STRING, nullptr, 8}, {"I", T_INT}}));
            DXI_TypeList visited, holders;
            dxi_CStringTypeCollector collector;
            collector.SetVisitedList(&visited);
            collector.SetOutputList(&holders);
            const double seconds = plat::testsupport::SecondsOf([&] {
                // Each type as a variable's type, then again as the table gives it.
                for (int pass = 0; pass < 2; ++pass)
                    for (cls_gclb0smb* s : structures) collector.Visit(s);
            });
            EXPECT_EQ(visited.size(), static_cast<size_t>(count) + 2);  // STRING, INT
            EXPECT_EQ(holders.size(), static_cast<size_t>(count) + 1);  // STRING
            return seconds;
        },
        2000);
}

// Types that hold themselves: the looping dependency is traced and skipped,
// each type is still listed once and the result says so.
TEST(LookingTypeCycleTest, TypesThatHoldThemselvesAreCycles) {
    using dtf_fixture::ImageTypes;
    struct Case {
        ImageTypes::Maker make;
        std::vector<std::string> order;
        const char* trace;
    };
    const std::vector<Case> cases = {
        {&ImageTypes::SelfHolding,
         {"INT", "S"},
         "DXI_CLookingType::_LookingStructureField, recursivity on <S.ME> of <S>"},
        {&ImageTypes::MutuallyHolding,
         {"INT", "B", "A"},
         "DXI_CLookingType::_LookingStructureField, recursivity on <B.A> of <B>"},
        {&ImageTypes::HeldThroughArray,
         {"INT", "LIST", "S"},
         "DXI_CLookingType::VisitArray, recursivity on <S> of <LIST>"},
        {&ImageTypes::HeldThroughBlock,
         {"FB"},
         "DXI_CLookingType::_LookingStructureField, recursivity on <FB.I> of <FB>"},
    };
    for (const Case& c : cases) {
        ImageTypes types;
        cls_gclb0smb* root = (types.*c.make)();
        dtf_fixture::TraceCapture trace;
        DXI_TypeList list;
        DXI_CLookingType walker;
        walker.SetVisitedList(&list);
        EXPECT_EQ(walker.Visit(root), DXI_LOOKING_CYCLE) << c.trace;
        EXPECT_EQ(c.order, Names(list));
        EXPECT_EQ(trace.Lines(), std::vector<std::string>{c.trace});
        // A listed type is not walked again.
        EXPECT_EQ(walker.Visit(root), DXI_LOOKING_DONE);
    }
}

}  // namespace dxi_looking_type_test
