// Type recursion, array and structure-field checks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "database/server/tests/Ruk_DsTypesFixture.h"

// Builds small sets of types in the tables and compares the server's verdict with the expected
// one: 0 when nothing is wrong, otherwise a number, for two of the checks with the name of a type
// or field. The recursion and array checks take no type as argument and judge what is stored, so
// rows left from an earlier case would change the result. The structure check is given one type
// and looks at its fields. In the calls that create types, 4 makes an array and 5 a structure.
TEST_F(Ruk_DsTypesTest, RecursionCheckFindsTypesThatContainThemselves) {
    struct Case {
        const char* what;
        // The builders capture nothing and get the fixture as an argument. The helpers they call
        // must be public there, because a test class derived from the fixture cannot reach
        // protected members through a reference to the base.
        std::function<void(Ruk_DsTypesTest&)> build;
        int32_t expected;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"A holds B, B holds A",
         [](Ruk_DsTypesTest& t) {
             // Both types are created before either field, since each field needs the other type's
             // key.
             const int32_t a = t.AddType("A", 5);
             const int32_t b = t.AddType("B", 5);
             t.AddField(a, "b", b, 1);
             t.AddField(b, "a", a, 1);
         },
         81, "A"},
        {"a structure with a field of its own type",
         [](Ruk_DsTypesTest& t) {
             const int32_t s = t.AddType("Self", 5);
             t.AddField(s, "x", 3, 1);
             t.AddField(s, "me", s, 2);
         },
         81, "Self"},
        {"an array of a structure that holds the array",
         [](Ruk_DsTypesTest& t) {
             // Created without an element type because the structure does not exist yet; the
             // UPDATE below closes the circle once its key is known.
             const int32_t arr = t.AddType("Arr", 4);
             const int32_t s = t.AddType("Holder", 5);
             t.Sql("UPDATE \"Definition type\" SET RefDefType1 = " + std::to_string(s) +
                   " WHERE RefDefType = " + std::to_string(arr));
             t.AddField(s, "items", arr, 1);
         },
         81, "Arr"},
        {"two fields of one structure type",
         [](Ruk_DsTypesTest& t) {
             // Inner is reached twice from Outer, yet nothing contains itself. A check that took
             // any type seen before for a cycle would fail here.
             const int32_t inner = t.AddType("Inner", 5);
             t.AddField(inner, "v", 4, 1);
             const int32_t outer = t.AddType("Outer", 5);
             t.AddField(outer, "first", inner, 1);
             t.AddField(outer, "second", inner, 2);
             const int32_t arr = t.AddType("Outers", 4, outer);
             t.AddArrayBounds(arr, 0, 3, 1);
         },
         0, ""},
        {"built-in types only",
         [](Ruk_DsTypesTest& t) {
             const int32_t s = t.AddType("Plain", 5);
             t.AddField(s, "a", 1, 1);
             t.AddField(s, "b", 6, 2);
         },
         0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM Fields");
        // Removes the arrays and structures but keeps the built-in types that the fields refer to.
        // Without this the cycle of the first case would be found again in the later ones.
        Sql("DELETE FROM \"Definition type\" WHERE RefDataType IN (4, 5)");
        c.build(*this);
        std::string name;
        EXPECT_EQ(Server().DsCheckTypeRecursivity(name), c.expected);
        EXPECT_EQ(name, c.name);
        // The list of visited types must be empty after a cycle as well as after a clean pass, or
        // the next check would start with types already marked.
        EXPECT_TRUE(Server().m_aVisitedTypes.empty());
    }
    EXPECT_EQ(Server().DsGetAddLibrariesObjectsInListsFlag(), 0);  // restored
}

TEST_F(Ruk_DsTypesTest, StructureFieldRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> fields;  // name, type
        int32_t expected;
        const char* name;
    };
    // The name follows the fields as they are read, so it means something only with a non-zero
    // result. With A, "" and a, the check stops at the unnamed second field with 58, before the
    // duplicate is reached, and the name is still "A". With A and B in order the result is 0, yet
    // the name is left at "B".
    const std::vector<Case> cases = {
        {"names differing only in case", {{"A", 1}, {"x", 3}, {"a", 4}}, 54, "a"},
        {"an unnamed field before a duplicate", {{"A", 1}, {"", 3}, {"a", 4}}, 58, "A"},
        {"a field without type", {{"A", 1}, {"B", 0}}, 85, "B"},
        {"an empty structure", {}, 0, ""},
        {"distinct typed fields", {{"A", 1}, {"B", 3}}, 0, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the case's index, giving S_0 to S_4. It works only while c is
        // a reference into the vector; a copy would have an unrelated address.
        const int32_t s = AddType(std::string("S_") + std::to_string(&c - cases.data()), 5);
        int32_t order = 0;
        for (const auto& [name, type] : c.fields) AddField(s, name, type, ++order);
        // A preset text shows that the call sets the name even for a structure without fields,
        // where "" is expected.
        std::string name = "stale";
        EXPECT_EQ(Server().DsCheckStructureFields(s, name), c.expected);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(Ruk_DsTypesTest, ArrayWithoutElementTypeIsRefused) {
    std::string unused;
    const int32_t ok = AddType("Good", 4, 3);
    AddArrayBounds(ok, 0, 1, 1);
    // The valid array has to be checked before the bad one is added, as the call covers the stored
    // arrays together.
    EXPECT_EQ(Server().DsCheckArrayType(), 0);
    AddType("Bad", 4, 0);
    EXPECT_EQ(Server().DsCheckArrayType(), 85);
}

// The recursion check runs after every edit of the types: each type is
// walked once, however many types hold it and however many fields share it.
TEST_F(Ruk_DsTypesTest, RecursionCheckWalksEachTypeOnce) {
    // A ladder: every rung holds the next one twice (2^20 paths to the last).
    int32_t below = AddType("Rung20", 5);
    AddField(below, "v", 3, 1);
    // Built from the bottom up because a rung needs the key of the one below. Each rung doubles
    // the paths, so 21 types give 1,048,576 ways down, which a walk by path rather than by type
    // would have to follow.
    for (int i = 19; i >= 0; --i) {
        const int32_t rung = AddType("Rung" + std::to_string(i), 5);
        AddField(rung, "left", below, 1);
        AddField(rung, "right", below, 2);
        below = rung;
    }
    // A chain of 1500 structures, each holding the one made before it.
    int32_t previous = AddType("Link0", 5);
    AddField(previous, "v", 4, 1);
    // The chain tests depth where the ladder tests sharing: starting from the last link, the walk
    // goes through 1500 structures.
    for (int i = 1; i < 1500; ++i) {
        const int32_t link = AddType("Link" + std::to_string(i), 5);
        AddField(link, "next", previous, 1);
        previous = link;
    }
    std::string name;
    // The clock starts after the inserts, so the limit below applies to the check alone.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Server().DsCheckTypeRecursivity(name), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(name, "");
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";

    // A cycle at the bottom of the ladder is still found, from the first
    // type that reaches it.
    const int32_t top = static_cast<int32_t>(Scalar("SELECT RefDefType FROM \"Definition type\" WHERE Name = 'Rung0'"));
    const int32_t bottom = static_cast<int32_t>(Scalar("SELECT RefDefType FROM \"Definition type\" WHERE Name = 'Rung20'"));
    AddField(bottom, "back", top, 2);
    EXPECT_EQ(Server().DsCheckTypeRecursivity(name), 81);
    // Every rung is now on the cycle; the one named is Rung20, which was created first.
    EXPECT_EQ(name, "Rung20");
    EXPECT_TRUE(Server().m_aVisitedTypes.empty());
}
