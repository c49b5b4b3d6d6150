// Column choices of the grids (types, scopes, groups), keyword translation
// and dimension ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "database/recordsets/grids/tests/Ruk_GridsFixture.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"

namespace {

// The column operations on a record set of their own.
class Columns : public Ruk_CGridColumns {
public:
    using Ruk_CGridColumns::Ruk_CGridColumns;
    // The tests call just the column operations, so the three hooks for reading and writing rows
    // have nothing to do.
    void DoFieldExchange(Ruk_CFieldExchange&) override {}
    void WorkOnTheRecord(Ruk_CQueryParameter&) override {}
    void DeleteTheDependingRecord(Ruk_CQueryParameter&, int) override {}
};

// A plain copy of the fields of a choice that the tests compare.
struct Choice {
    int32_t identifier;
    std::string name;
    std::string source;
    int32_t reference;
    int origin;
};

// Keeps the order of the column's list, on which the checks of numbering and position depend.
std::vector<Choice> ChoicesOf(const Ruk_CFieldInfo& column) {
    std::vector<Choice> out;
    for (auto* c : column.m_Choices.OfType<Ruk_CParameter>())
        out.push_back(
            {c->m_lIdentifier, c->m_strName, c->m_strSource, c->m_lReference, c->m_cBlockOrigin});
    return out;
}

std::vector<std::string> NamesOf(const Ruk_CFieldInfo& column) {
    std::vector<std::string> out;
    for (const auto& c : ChoicesOf(column)) out.push_back(c.name);
    return out;
}

// Compares the exact text, case included.
bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class GridColumnsTest : public ::testing::Test {
protected:
    Ruk_GridsDatabase db;
    Ruk_GridsServer server{db.Db()};
    // Declared last because it is built from both the database and the server.
    Columns columns{&db.Db(), &server};
};

TEST_F(GridColumnsTest, TypeChoicesFollowTheResourcesTarget) {
    // Library types and blocks are supplied by the server, not by the project's tables. Both carry
    // library 9, which the choices must keep.
    Ruk_CTDefinitionType libraryType;
    libraryType.m_RefDefType = 5;
    libraryType.m_Name = "LibT";
    libraryType.m_lLibraryReference = 9;
    server.libraryTypes.push_back(libraryType);
    Ruk_CPOUFunctionBlocks libraryBlock, librarySubBlock;
    libraryBlock.m_RefPOUs = 40;
    libraryBlock.m_Name = "LibFB";
    libraryBlock.m_lRefLibrary = 9;
    libraryBlock.m_RefLanguage = RUK_LANGUAGE_EVENT_BLOCK;
    librarySubBlock.m_RefPOUs = 41;
    librarySubBlock.m_Name = "LibSub";
    // A father of 40 makes this a part of LibFB, so it must not be offered as a type.
    librarySubBlock.m_RefFather = 40;
    server.libraryBlocks = {libraryBlock, librarySubBlock};

    // The two lists are samples, not the full set: a name in neither of them is not checked.
    struct Case {
        int32_t resource;
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
    };
    const Case cases[] = {
        // Target 7: LREAL disabled by its features; its own block offered.
        {10,
         {"BOOL", "INT", "Arr", "Rec", "FB1", "TON", "MYSTD", "TgtFB", "LibT", "LibFB"},
         {"LREAL", "SubFB", "FB2", "V3FB", "LibSub"}},
        // No target: every type, the project's and standard blocks, no target block.
        {13,
         {"BOOL", "LREAL", "INT", "Arr", "TON", "MYSTD", "LibT", "LibFB"},
         {"TgtFB", "V3FB", "FB1"}},
        // Generation 3: the basic types and the standard blocks it knows.
        {12,
         {"BOOL", "DINT", "REAL", "STRING", "TON", "V3FB"},
         {"INT", "LREAL", "Arr", "MYSTD", "TgtFB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("resource " + std::to_string(c.resource));
        // A new column for each resource keeps the choices of one case out of the next.
        Ruk_CFieldInfo column;
        columns.ParameterTypeFields(column, c.resource);
        EXPECT_EQ(column.m_bHasChoices, 1);
        const auto names = NamesOf(column);
        for (const auto& n : c.offered) EXPECT_TRUE(Has(names, n)) << n;
        for (const auto& n : c.notOffered) EXPECT_FALSE(Has(names, n)) << n;

        // Identifiers: elementary types their fixed reference, every other
        // choice a number from 19, none twice.
        std::set<int32_t> seen;
        for (const auto& ch : ChoicesOf(column)) {
            // insert reports false in `second` when the identifier was seen before, which catches
            // two choices with the same number.
            EXPECT_TRUE(seen.insert(ch.identifier).second) << ch.name;
            int32_t fixed = 0;
            // The server's own name look-up decides which rule applies: a name it knows must carry
            // that very reference, any other must stay clear of the numbers below 19.
            if (Ruk_IDataServerServices::GetElementaryReferenceFromName(ch.name, fixed))
                EXPECT_EQ(ch.identifier, fixed) << ch.name;
            else
                EXPECT_GE(ch.identifier, 19) << ch.name;
        }
    }

    Ruk_CFieldInfo column;
    columns.ParameterTypeFields(column, 10);
    const Ruk_CParameter* target = column.GetParameter("TgtFB");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_cBlockOrigin, RUK_BLOCK_TARGET);
    // A target block has the same source as a project block, so the origin is the field that tells
    // TgtFB from FB1.
    EXPECT_EQ(target->m_strSource, RUK_CHOICE_PROJECT_FB);
    const Ruk_CParameter* fb = column.GetParameter("FB1");
    EXPECT_EQ(fb->m_cBlockOrigin, RUK_BLOCK_PROJECT);
    EXPECT_EQ(fb->m_lReference, 102);
    const Ruk_CParameter* libFb = column.GetParameter("LibFB");
    EXPECT_EQ(libFb->m_bFromLibrary, 1);
    EXPECT_EQ(libFb->m_lRefLibrary, 9);
    // The flag follows from the language given to the library block at the top of the test.
    EXPECT_EQ(libFb->m_bEventBlock, 1);
    const Ruk_CParameter* libType = column.GetParameter("LibT");
    EXPECT_EQ(libType->m_strSource, RUK_CHOICE_DEFINITION_TYPE);
    EXPECT_EQ(libType->m_lRefLibrary, 9);
    EXPECT_EQ(column.GetParameter("BOOL")->m_bElementary, 1);
}

TEST_F(GridColumnsTest, TypeChoicesWithoutBlocksIgnoreTheFeatures) {
    Ruk_CFieldInfo column;
    // Resource 10 is the one for which the list with blocks leaves LREAL out, so the difference is
    // due to the method and not to the data.
    columns.ParameterTypeFieldsNoFB(column, 10);
    const auto names = NamesOf(column);
    EXPECT_TRUE(Has(names, "LREAL"));  // the target's features are not asked
    EXPECT_TRUE(Has(names, "Arr"));
    for (const auto& n : {"FB1", "TON", "TgtFB"}) EXPECT_FALSE(Has(names, n)) << n;
    EXPECT_EQ(column.m_bHasChoices, 1);

    Ruk_CFieldInfo v3;
    // Resource 12 keeps its restriction to the basic types in this list too, so INT is missing
    // here as well.
    columns.ParameterTypeFieldsNoFB(v3, 12);
    EXPECT_FALSE(Has(NamesOf(v3), "INT"));
}

TEST_F(GridColumnsTest, ScopeAndGroupChoicesAreNumberedInOrder) {
    Ruk_CFieldInfo scopes;
    columns.ParameterScopeFields(scopes, 10);
    const auto s = ChoicesOf(scopes);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].name, Ruk_GetString(RUK_STR_GLOBAL));
    EXPECT_EQ(s[0].source, "Scopes");
    // The global scope has source "Scopes" and reference 1, while a POU has source "POUs" and its
    // own reference; a reference has a meaning only together with its source.
    EXPECT_EQ(s[0].reference, 1);
    // Identifiers run from 1 in list order and have nothing to do with the references: Main is
    // number 2 with reference 100.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].identifier, static_cast<int32_t>(i + 1));
    EXPECT_EQ(s[1].name, "Main");
    EXPECT_EQ(s[1].source, "POUs");
    EXPECT_EQ(s[1].reference, 100);
    EXPECT_EQ(scopes.m_bHasChoices, 1);

    Ruk_CFieldInfo withGlobal, without;
    columns.ParameterScopeFieldsForPOU(withGlobal, 101, 1);
    // The last argument decides whether "Global" comes first. Without it the numbering closes up,
    // and Fun gets identifier 1 in place of 2.
    columns.ParameterScopeFieldsForPOU(without, 101, 0);
    EXPECT_EQ(NamesOf(withGlobal), (std::vector<std::string>{"Global", "Fun"}));
    ASSERT_EQ(ChoicesOf(without).size(), 1u);
    EXPECT_EQ(ChoicesOf(without)[0].identifier, 1);

    Ruk_CFieldInfo groups;
    columns.ParameterGroupFields(groups, 10);
    const auto g = ChoicesOf(groups);
    ASSERT_EQ(g.size(), 3u);
    // "None" stands first with reference 0, so a variable can be taken out of its group. It shifts
    // the numbers by one: G2 has identifier 3 and reference 2.
    EXPECT_EQ(g[0].name, Ruk_GetString(RUK_STR_NONE));
    EXPECT_EQ(g[0].reference, 0);
    EXPECT_EQ(g[2].name, "G2");
    EXPECT_EQ(g[2].identifier, 3);
    EXPECT_EQ(g[2].reference, 2);
}

TEST_F(GridColumnsTest, AFailedChoiceReadLeavesTheFlagClear) {
    // Without its table the read of the groups must fail.
    db.Db().Execute("DROP TABLE [Group]");
    server.allowErrorMessages = 0;
    Ruk_CFieldInfo groups;
    columns.ParameterGroupFields(groups, 10);
    EXPECT_EQ(groups.m_bHasChoices, 0);
    // "None" does not come from the read and is there in spite of the failure, so a list that is
    // not empty does not prove success; the flag does.
    EXPECT_EQ(NamesOf(groups), (std::vector<std::string>{"None"}));
    EXPECT_TRUE(db.Messages().Entries().empty());
}

TEST_F(GridColumnsTest, LookUpChoicesTakeTheRecordsReference) {
    Ruk_CFieldInfo attributes;
    // These choices come from the records of a table, and the named column supplies their
    // reference, so 3 finds "Free" by its stored value and not by its place in the list.
    columns.ParameterFields(attributes, "Attributes", "RefAttribute", RUK_SOURCE_LIBRARY_TABLE);
    EXPECT_EQ(attributes.m_bHasChoices, 1);
    EXPECT_EQ(attributes.GetParameterName(3), "Free");
    Ruk_CFieldInfo directions;
    columns.ParameterDirectionParFields(directions, "RefParDirection");
    EXPECT_EQ(directions.GetParameterReference("Output"), 3);
}

// The index answers as the list's own search: the first choice of a name,
// case-blind unless case counts.
TEST(GridChoiceIndex, FindsTheFirstChoiceOfAName) {
    Ruk_CFieldInfo column;
    for (const char* name : {"Global", "Main", "MAIN", "main"}) {
        auto* choice = column.m_Choices.AddTail(std::make_unique<Ruk_CParameter>());
        choice->m_strName = name;
        // Counted after the choice was added, so the four identifiers are 1 to 4 and tell apart
        // names that differ just in case.
        choice->m_lIdentifier = static_cast<int32_t>(column.m_Choices.GetCount());
    }
    // Built once the list is complete, as each index takes in the choices when it is made.
    const ruk_grids::ChoiceIndex blind(column), exact(column, true);
    struct Case {
        const char* name;
        int32_t blind, exact;  // identifiers found, 0: none
    } cases[] = {{"main", 2, 4}, {"MAIN", 2, 3}, {"Main", 2, 2}, {"global", 1, 0}, {"Other", 0, 0}, {"", 0, 0}};
    // Without case, "MAIN" finds choice 2, the first of three spellings; with case it finds choice
    // 3. "global" has a match just in the first way.
    for (const auto& c : cases) {
        const Ruk_CParameter* found = blind.Find(c.name);
        EXPECT_EQ(found ? found->m_lIdentifier : 0, c.blind) << c.name;
        // Compares pointers, so the index must return the very same choice as the list's own
        // search, or null where that finds none.
        EXPECT_EQ(found, column.GetParameter(c.name)) << c.name;
        found = exact.Find(c.name);
        EXPECT_EQ(found ? found->m_lIdentifier : 0, c.exact) << c.name;
    }
}

TEST(GridKeywords, TranslationAndBack) {
    struct Case {
        std::string text;
        std::string translated;
    };
    // Case is ignored and the whole text has to match: "input" is translated, while "Event Input",
    // which merely contains a keyword, stays as it is.
    const Case cases[] = {
        {"Input", Ruk_GetString(RUK_STR_INPUT)},
        {"input", Ruk_GetString(RUK_STR_INPUT)},
        {"HIDDEN", Ruk_GetString(RUK_STR_HIDDEN)},
        {"Free", Ruk_GetString(RUK_STR_FREE)},
        {"Event Input", "Event Input"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        Ruk_CGridColumns::_TranslateName(out, c.text);
        EXPECT_EQ(out, c.translated) << c.text;
    }
    std::string back;
    // The way back gives the keyword in its stored spelling.
    Ruk_CGridColumns::_UntranslateName(back, Ruk_GetString(RUK_STR_OUTPUT));
    EXPECT_EQ(back, "Output");
    Ruk_CGridColumns::_UntranslateName(back, "output");  // case counts
    EXPECT_EQ(back, "output");
    Ruk_CGridColumns::_UntranslateName(back, "Whatever");
    EXPECT_EQ(back, "Whatever");
}

TEST(GridDimensions, RangesOfADimensionText) {
    int32_t low = 0, high = 0;
    // Starts behind the opening bracket. Each call moves it on to the next range, so the same
    // variable must be handed to the next call.
    int position = 1;
    // The result 0 means that another range follows, and 1 that this was the last.
    EXPECT_EQ(Ruk_CGridColumns::RetrieveDimension("[1..10,2..5]", low, high, position), 0);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(Ruk_CGridColumns::RetrieveDimension("[1..10,2..5]", low, high, position), 1);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 5);

    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        std::string text;
        Ranges ranges;
        // The product of the range sizes, both bounds included: 4 times 3 is 12, and -5 to 5 gives
        // 11. A text without ranges counts as one element.
        int32_t count;
    };
    // Numbers that are too large are held at 2147483647, for a bound as well as for the product:
    // 65536 three times over is far beyond 32 bits and must not wrap around.
    const Case cases[] = {
        {"[1..4,1..3]", {{1, 4}, {1, 3}}, 12},
        {"[0..7]", {{0, 7}}, 8},
        {"[-5..5]", {{-5, 5}}, 11},
        {"[1..2", {{1, 2}}, 2},  // no closing bracket: ends with the text
        {"[..]", {{0, 0}}, 1},   // bounds without digits read 0
        {"[1..99999999999]", {{1, 2147483647}}, 2147483647},
        {"[0..65535,0..65535,0..65535]", {{0, 65535}, {0, 65535}, {0, 65535}}, 2147483647},
        {"", {}, 1},
        {"1..4", {}, 1},  // not a dimension text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ruk_CGridColumns::RetrieveAllDimensions(c.text), c.ranges) << c.text;
        EXPECT_EQ(Ruk_CGridColumns::ElementCount(c.text), c.count) << c.text;
    }
}

}  // namespace
