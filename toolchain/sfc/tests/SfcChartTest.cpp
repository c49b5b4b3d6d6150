// The chart check of the SFC compile: the order it leaves, the duplicate
// names it reports once, and the link rules.
#include "toolchain/sfc/Gsfc_Chart.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

namespace {

GSFC_Element Step(const std::string& name, std::vector<std::string> before, std::vector<std::string> after,
                  bool initial = false) {
    GSFC_Element e;
    e.kind = 1;
    e.name = name;
    e.initial = initial;
    e.predecessors = std::move(before);
    e.successors = std::move(after);
    return e;
}

GSFC_Element Trans(const std::string& name, std::vector<std::string> before, std::vector<std::string> after) {
    GSFC_Element e = Step(name, std::move(before), std::move(after));
    e.kind = 2;
    return e;
}

std::vector<int32_t> Numbers(const std::vector<GSFC_Finding>& findings) {
    std::vector<int32_t> numbers;
    for (const GSFC_Finding& f : findings) numbers.push_back(f.number);
    return numbers;
}

std::vector<std::string> Order(const GSFC_Chart& chart) {
    std::vector<std::string> names;
    for (const GSFC_Element& e : chart) names.push_back(e.name);
    return names;
}

// S1 -> T1 -> S2 -> T2 -> S1, with the start transition into S1.
GSFC_Chart Loop() {
    return {Step("S2", {"T1"}, {"T2"}), Trans("T2", {"S2"}, {"S1"}), Step("S1", {"__GT0", "T2"}, {"T1"}, true),
            Trans("__GT0", {}, {"S1"}), Trans("T1", {"S1"}, {"S2"})};
}

}  // namespace

TEST(SfcChart, SortsEachKindInItsOwnPlacesStartTransitionFirst) {
    GSFC_Chart chart = Loop();
    const auto findings = GSFC_CheckChart(chart);
    EXPECT_TRUE(findings.empty());
    // Steps stay at places 0 and 2, transitions at 1, 3 and 4.
    EXPECT_EQ(Order(chart), (std::vector<std::string>{"S1", "__GT0", "S2", "T1", "T2"}));
}

TEST(SfcChart, NamesSortByByteValue) {
    GSFC_Chart chart{Step("S3", {}, {}), Step("S1", {}, {}), Step("S2", {}, {}), Step("s0", {}, {}),
                     Trans("A", {}, {}), Trans("__GT0", {}, {})};
    GSFC_SortChart(chart);
    EXPECT_EQ(Order(chart), (std::vector<std::string>{"S1", "S2", "S3", "s0", "__GT0", "A"}));
}

TEST(SfcChart, FirstDuplicateOnlyIsReported) {
    struct Case {
        GSFC_Chart extra;
        int32_t number;
    };
    const Case cases[] = {
        // Three transitions T1: message 13 once.
        {{Trans("T1", {"S1"}, {"S2"}), Trans("T1", {"S1"}, {"S2"})}, 13},
        {{Step("S2", {"T1"}, {"T2"})}, 12},
        {{Step("T1", {"T1"}, {"T2"})}, 14},
    };
    for (const Case& c : cases) {
        GSFC_Chart chart = Loop();
        chart.insert(chart.end(), c.extra.begin(), c.extra.end());
        const auto numbers = Numbers(GSFC_CheckChart(chart));
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), c.number), 1) << c.number;
        EXPECT_EQ(std::count_if(numbers.begin(), numbers.end(), [](int32_t n) { return n >= 12 && n <= 14; }), 1);
    }
}

TEST(SfcChart, LinkRules) {
    GSFC_Chart chart{Step("S1", {}, {"S2"}, true), Step("S2", {"S1"}, {"T1"}), Trans("T1", {"S2"}, {"T2"}),
                     Trans("T2", {"T1"}, {}), Trans("__GT0", {}, {"S1"})};
    const auto findings = GSFC_CheckChart(chart);
    // In sorted order: S1 (step after step, no transition before), S2 (no
    // transition before), T1 (transition after transition), T2 (no
    // successor, no step before). "__GT0" needs no step before it.
    EXPECT_EQ(Numbers(findings), (std::vector<int32_t>{8, 6, 6, 9, 10, 7}));
    EXPECT_EQ(findings[0].element->name, "S1");
    EXPECT_FALSE(GSFC_Passes(findings));
}

TEST(SfcChart, InitialSteps) {
    GSFC_Chart none = Loop();
    for (GSFC_Element& e : none) e.initial = false;
    auto findings = GSFC_CheckChart(none);
    ASSERT_EQ(Numbers(findings), std::vector<int32_t>{4});
    EXPECT_EQ(findings[0].element, nullptr);
    EXPECT_FALSE(GSFC_Passes(findings));

    GSFC_Chart two = Loop();
    two[0].initial = true;
    findings = GSFC_CheckChart(two);
    ASSERT_EQ(Numbers(findings), std::vector<int32_t>{5});
    EXPECT_TRUE(findings[0].warning);
    EXPECT_TRUE(GSFC_Passes(findings));
}

TEST(SfcChart, CodeActionNameOnTwoSteps) {
    GSFC_Chart chart = Loop();
    for (GSFC_Element& e : chart) {
        if (!e.IsStep()) continue;
        // Two code records of one association, and a boolean action that
        // may repeat.
        e.codes = {{0, "A:=1;\n", "ACT", "N"}, {2, "LD 1\n", "ACT", "N"}, {7, "", "FLAG", "S"}};
    }
    const auto findings = GSFC_CheckChart(chart);
    ASSERT_EQ(Numbers(findings), std::vector<int32_t>{11});
    EXPECT_EQ(findings[0].element->name, "S2");
    EXPECT_EQ(findings[0].argument, "ACT");
}

TEST(SfcChart, ChildNamesArePrefixed) {
    GSFC_Chart chart = Loop();
    chart[1].predecessors.push_back("");
    GSFC_PrefixChildNames(chart);
    EXPECT_EQ(chart[0].name, "__S2");
    EXPECT_EQ(chart[2].predecessors, (std::vector<std::string>{"__GT0", "__T2"}));
    EXPECT_EQ(chart[3].name, "__GT0");
    EXPECT_EQ(chart[1].predecessors, (std::vector<std::string>{"__S2", ""}));
}

namespace {

// A ring of `steps` steps and as many transitions after the start transition.
GSFC_Chart Ring(int steps) {
    GSFC_Chart chart{Trans("__GT0", {}, {"S0"})};
    for (int i = 0; i < steps; ++i) {
        const std::string s = "S" + std::to_string(i), t = "T" + std::to_string(i);
        std::vector<std::string> before{"T" + std::to_string((i + steps - 1) % steps)};
        if (i == 0) before.insert(before.begin(), "__GT0");
        chart.push_back(Step(s, before, {t}, i == 0));
        chart.push_back(Trans(t, {s}, {"S" + std::to_string((i + 1) % steps)}));
    }
    return chart;
}

}  // namespace

// The links of the elements are checked by name in a time that does not
// grow with the chart: four times the elements take about four times as
// long.
TEST(SfcChart, TheCheckGrowsLinearlyWithTheChart) {
    plat::testsupport::ExpectLinearGrowth(
        [](int steps) {
            GSFC_Chart chart = Ring(steps);
            std::vector<GSFC_Finding> findings;
            const double seconds = plat::testsupport::SecondsOf([&] { findings = GSFC_CheckChart(chart); });
            EXPECT_TRUE(findings.empty()) << steps;
            return seconds;
        },
        2500);
}
