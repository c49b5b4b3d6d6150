/*
 * Checks how zgxPlanRun divides a run of variables into requests under the byte and the sorted
 * rule. VarRun lays the variables out in a vector and lets the planner walk it by cursor, and the
 * planned number comes back in the descriptor's count. With once set that is the size of the first
 * request, otherwise the total over all requests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Zgx/ZgxPlan.h"

namespace {

// A run of variables: each cursor points at a (type, count) pair.
struct Var {
    uint8_t type;
    uint32_t count;
};

struct VarRun {
    std::vector<Var> vars;
    zgxReqDesc desc{};
    explicit VarRun(std::vector<Var> v) : vars(std::move(v)) {
        desc.cursor = vars.empty() ? nullptr : vars.data();
        desc.next = Next;
        desc.fill = Fill;
    }
    // The next function receives only a cursor, so the end of the run is found through this
    // static. It must point at the run being planned, which allows one run at a time.
    static std::vector<Var>* current;
    static void* Next(void* c) {
        Var* v = static_cast<Var*>(c) + 1;
        return v == current->data() + current->size() ? nullptr : v;
    }
    static void Fill(void* c, zgxItem* item) {
        item->type = static_cast<Var*>(c)->type;
        item->count = static_cast<Var*>(c)->count;
    }
    uint16_t Plan(uint32_t rule, int once, const zgxPlanLimits* limits = &zgxClientLimits) {
        current = &vars;
        EXPECT_EQ(zgxPlanRun(rule, limits, &desc, 200, nullptr, once), 0u);
        return desc.count;
    }
};
std::vector<Var>* VarRun::current = nullptr;

std::vector<Var> Many(uint8_t type, int n) { return std::vector<Var>(n, Var{type, 1}); }
std::vector<Var> Join(std::vector<Var> a, const std::vector<Var>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr uint8_t BOOL = 1, DINT = 3, STRING = 6;

TEST(ZgxPlan, FirstRequestOfEachRule) {
    struct Case {
        const char* what;
        uint32_t rule;
        std::vector<Var> vars;
        uint16_t count;
    } cases[] = {
        {"40 BOOLs: the 40th header would reach 512", ZGX_RULE_BYTES, Many(BOOL, 40), 39},
        {"three DINTs and a string: 322 bytes", ZGX_RULE_BYTES,
         Join(Many(DINT, 3), Many(STRING, 1)), 4},
        {"a string array of 4 exceeds the limits alone", ZGX_RULE_BYTES, {{STRING, 4}}, 0},
        {"strings stay under 1024 bytes", ZGX_RULE_BYTES, Many(STRING, 5), 3},
        {"strings keep apart from the others", ZGX_RULE_SORTED,
         Join(Many(STRING, 2), Many(DINT, 1)), 2},
        {"at most three strings", ZGX_RULE_SORTED, Many(STRING, 5), 3},
        {"at most 40 others", ZGX_RULE_SORTED, Many(BOOL, 50), 40},
        {"another sort ends the request", ZGX_RULE_SORTED, Join(Many(DINT, 2), Many(STRING, 1)), 2},
    };
    // A count of 0 means that the first variable does not fit even alone; with once set the
    // planner stops there.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        VarRun run(c.vars);
        EXPECT_EQ(run.Plan(c.rule, 1), c.count);
    }
}

TEST(ZgxPlan, WithoutOnceEveryVariableIsPlannedAndNoneLoops) {
    VarRun bools(Many(BOOL, 100));
    EXPECT_EQ(bools.Plan(ZGX_RULE_BYTES, 0), 100);
    // The oversized array is passed over as a request of its own, so the total is 1 + 2 = 3 and
    // the planner still moves on.
    VarRun oversized(Join({{STRING, 4}}, Many(DINT, 2)));
    EXPECT_EQ(oversized.Plan(ZGX_RULE_BYTES, 0), 3);
    // Four strings and 41 others exceed both maxima of a sorted request, 3 and 40, yet all 45 are
    // counted.
    VarRun sorted(Join(Many(STRING, 4), Many(DINT, 41)));
    EXPECT_EQ(sorted.Plan(ZGX_RULE_SORTED, 0), 45);
}

TEST(ZgxPlan, StartIsCalledAtTheFirstVariableOfEveryRequest) {
    static std::vector<void*> starts;
    starts.clear();
    VarRun run(Many(BOOL, 80));
    // Set by hand because this test calls zgxPlanRun directly and not through Plan.
    VarRun::current = &run.vars;
    zgxPlanRun(
        ZGX_RULE_BYTES, &zgxClientLimits, &run.desc, 200,
        [](void* cursor, uint16_t, uint32_t, uint32_t) { starts.push_back(cursor); }, 0);
    ASSERT_EQ(starts.size(), 3u);  // 39 + 39 + 2
    EXPECT_EQ(starts[1], &run.vars[39]);
    EXPECT_EQ(starts[2], &run.vars[78]);
}

TEST(ZgxPlan, ServerLimitsCountOneValueAVariable) {
    VarRun run(Many(BOOL, 300));
    EXPECT_EQ(run.Plan(ZGX_RULE_BYTES, 1, &zgxServerLimits), 200);
    VarRun strings(Many(STRING, 200));
    // 271 bytes a string: under 32768 for 120 of them.
    EXPECT_EQ(strings.Plan(ZGX_RULE_BYTES, 1, &zgxServerLimits), 120);
}

TEST(ZgxPlan, DriverNamesChooseTheRule) {
    EXPECT_EQ(zgxPlanRuleOf("VMO3"), ZGX_RULE_SORTED);
    // The driver name is compared without case and ends at the backslash.
    EXPECT_EQ(zgxPlanRuleOf("vmo3\\host:1"), ZGX_RULE_SORTED);
    for (const char* name : {"HSD", "ETCP\\10.0.0.1", "VmoRSI", "Other", ""})
        EXPECT_EQ(zgxPlanRuleOf(name), ZGX_RULE_BYTES) << name;
}

TEST(ZgxPlan, MissingFunctionsAreRefused) {
    // A zeroed descriptor has neither fill nor next.
    zgxReqDesc desc{};
    EXPECT_EQ(zgxPlanRun(ZGX_RULE_BYTES, &zgxClientLimits, &desc, 200, nullptr, 1), 0x10010u);
}

}  // namespace
