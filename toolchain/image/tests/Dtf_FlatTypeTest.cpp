// The flattened type tool: leaves with their offsets and paths for
// structures, arrays and their nestings, the hooks a derived tool relies on,
// and types that hold themselves.
#include "toolchain/image/Dtf_FlatType.h"
#include "toolchain/image/tests/Dtf_FlatTypeFixture.h"

namespace dtf_flat_type_test {

using gclb::T_BOOL;
using gclb::T_DINT;
using gclb::T_INT;

// A plain copy of a tool leaf's offset and path. The symbol pointer is left out, so a whole
// expected list can be written as literals and compared in one go.
struct Leaf {
    int32_t offset;
    std::string path;
    bool operator==(const Leaf&) const = default;
};

// Lets a failed comparison print leaves as "4 S -> S.D -> DINT" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Leaf& l) {
    return os << l.offset << " " << l.path;
}

struct FlatTypeTest : ::testing::Test, dtf_fixture::ImageTypes {
    // Runs a new tool on the type and reduces its leaves to offset and path. The result is checked
    // with EXPECT, not ASSERT, so the leaves still come back for comparison when the result code
    // is wrong.
    std::vector<Leaf> Flatten(cls_gclb0smb* type, int32_t expectedResult = DTF_FLAT_DONE) {
        DTF_CFlatTypeTool tool;
        DTF_LeafList leaves;
        EXPECT_EQ(tool.Processing(type, &leaves), expectedResult);
        std::vector<Leaf> out;
        for (const DTF_CFlatLeaf& l : leaves) out.push_back({l.m_lOffset, l.m_strPath});
        return out;
    }
    // Field numbers start at 1: in P with X and Y, number 2 is Y. The name must be that of a
    // structure already made in the fixture, since the cast result is used without a null check.
    int32_t Offset(const std::string& structure, int32_t number) {
        return dynamic_cast<cls_gclb0str*>(Type(structure))->GetFieldOffset(number);
    }
};

TEST_F(FlatTypeTest, StructureFieldsLieAtTheirLayoutOffsets) {
    cls_gclb0smb* s = Structure("S", {{"B", T_BOOL}, {"D", T_DINT}, {"I", T_INT}});
    DTF_CFlatTypeTool tool;
    DTF_LeafList leaves;
    ASSERT_EQ(tool.Processing(s, &leaves), DTF_FLAT_DONE);
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[1].m_pSymbol, Type("DINT"));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ((std::vector<Leaf>{
                  {0, "S -> S.B -> BOOL"}, {4, "S -> S.D -> DINT"}, {8, "S -> S.I -> INT"}}),
              Flatten(s));
}

TEST_F(FlatTypeTest, ArrayElementsAfterTheFirstAreIndexedCopies) {
    // Bounds 0 to 2 give three INT elements of two bytes, hence offsets 0, 2 and 4. The first
    // element keeps the bare path; the suffix starts with the second.
    EXPECT_EQ(
        (std::vector<Leaf>{{0, "ARR -> INT"}, {2, "ARR -> INT[ 1 ]"}, {4, "ARR -> INT[ 2 ]"}}),
        Flatten(Array("ARR", "INT", 0, 2)));
}

TEST_F(FlatTypeTest, ArrayOfStructuresRepeatsTheStructureLeaves) {
    Structure("P", {{"X", T_INT}, {"Y", T_DINT}});
    // The low bound is 1, yet the second element is still "[ 1 ]": the suffix counts the position
    // from zero and is not the declared index.
    cls_gclb0smb* as = Array("AS", "P", 1, 2);
    // The distance between elements is the full size of P, any padding included, so both leaves of
    // the second element move by this amount.
    const int32_t element = Type("P")->GetSize();
    EXPECT_EQ((std::vector<Leaf>{{0, "AS -> P.X -> INT"},
                                 {Offset("P", 2), "AS -> P.Y -> DINT"},
                                 {element, "AS -> P.X -> INT[ 1 ]"},
                                 {element + Offset("P", 2), "AS -> P.Y -> DINT[ 1 ]"}}),
              Flatten(as));
}

TEST_F(FlatTypeTest, NestedFieldsAddTheirStructureOffsets) {
    Structure("P", {{"X", T_INT}, {"Y", T_DINT}});
    Array("ARR", "INT", 0, 1);
    cls_gclb0smb* q = Structure("Q", {{"N", T_BOOL}, {"A", 0, Type("ARR")}, {"P", 0, Type("P")}});
    // Offsets of the second and third field, A and P, are asked from the layout so that the
    // expected list follows its alignment rules.
    const int32_t a = Offset("Q", 2);
    const int32_t p = Offset("Q", 3);
    // Were both offsets equal, the list below could not tell the array's leaves from those of P.
    ASSERT_GT(p, a);
    EXPECT_EQ((std::vector<Leaf>{{0, "Q -> Q.N -> BOOL"},
                                 {a, "Q -> Q.A -> ARR -> INT"},
                                 {a + 2, "Q -> Q.A -> ARR -> INT[ 1 ]"},
                                 {p, "Q -> Q.P -> P.X -> INT"},
                                 {p + Offset("P", 2), "Q -> Q.P -> P.Y -> DINT"}}),
              Flatten(q));
}

TEST_F(FlatTypeTest, ArrayOfArraysCopiesTheInnerElementsPerOuterElement) {
    Array("ARR", "INT", 0, 2);
    // Two outer elements of three INTs give six leaves at offsets 0, 2, 4, 6, 8 and 10, without
    // gaps.
    const std::vector<Leaf> leaves = Flatten(Array("A2", "ARR", 0, 1));
    ASSERT_EQ(leaves.size(), 6u);
    for (size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(leaves[i].offset, 2 * int32_t(i)) << i;
    EXPECT_EQ(leaves[0].path, "A2 -> ARR -> INT");
    // Leaf 5 is inner position 2 of outer position 1 (1 * 3 + 2). The inner suffix stands first
    // because the inner array is already expanded when the outer element is copied.
    EXPECT_EQ(leaves[5].path, "A2 -> ARR -> INT[ 2 ][ 1 ]");
}

TEST_F(FlatTypeTest, ABlockArrayMemberIsItsOwnArray) {
    Structure("CHILD", {{"Q", T_BOOL}});
    // FB.TAB appears twice in its paths, once as the field and once as the array type of the same
    // name. A member of a structure type such as FB.C continues with the field of that type,
    // CHILD.Q.
    cls_gclb0smb* fb =
        StructureOf("FB", {UserField("FB.IN", Type("BOOL")), ArrayMember("FB.TAB", "INT", 0, 1),
                           UserField("FB.C", Type("CHILD"))});
    const int32_t tab = Offset("FB", 2);
    EXPECT_EQ((std::vector<Leaf>{{0, "FB -> FB.IN -> BOOL"},
                                 {tab, "FB -> FB.TAB -> FB.TAB -> INT"},
                                 {tab + 2, "FB -> FB.TAB -> FB.TAB -> INT[ 1 ]"},
                                 {Offset("FB", 3), "FB -> FB.C -> CHILD.Q -> BOOL"}}),
              Flatten(fb));
}

TEST_F(FlatTypeTest, AnElementaryTypeIsOneLeaf) {
    // The type is both the root and the leaf of its path, so its name stands on both sides of the
    // arrow.
    EXPECT_EQ((std::vector<Leaf>{{0, "INT -> INT"}}), Flatten(Type("INT")));
}

// Records the hooks in the order they come, as a derived tool sees them.
class HookRecorder : public DTF_CFlatTypeTool {
public:
    // The base method runs first so that the tool's own leaf handling still takes place. The
    // container may be null and is then recorded as "-".
    void OnLeaf(cls_gclb0smb* leaf, cls_gclb0smb* container) override {
        DTF_CFlatTypeTool::OnLeaf(leaf, container);
        calls.push_back("leaf " + leaf->GetName() + " in " +
                        (container ? container->GetName() : "-"));
    }
    void OnArrayCount(int32_t count, cls_gclb0smb* element) override {
        calls.push_back("count " + std::to_string(count) + " " + element->GetName());
    }
    void OnArrayBegin() override { calls.push_back("begin"); }
    void OnElementCopied() override { calls.push_back("copied"); }
    void OnFirstElementDone() override { calls.push_back("first"); }
    void OnArrayEnd() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

TEST_F(FlatTypeTest, HooksFollowTheArraysAndTheirLeaves) {
    cls_gclb0smb* names = Array("NAMES", "STRING", 0, 2);
    cls_gclb0smb* s = Structure("S", {{"L", 0, names}, {"T", gclb::T_STRING, nullptr, 10}});
    HookRecorder tool;
    DTF_LeafList leaves;
    ASSERT_EQ(tool.Processing(s, &leaves), DTF_FLAT_DONE);
    // The first STRING is walked as a leaf, then the count of 3 is given and the other two
    // elements come as "copied". OnLeaf is therefore called twice, for the array element and for
    // S.T, although four leaves are listed.
    EXPECT_EQ((std::vector<std::string>{"begin", "leaf STRING in NAMES", "first", "count 3 STRING",
                                        "copied", "copied", "end", "leaf STRING in S.T"}),
              tool.calls);
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[2].m_strPath, "S -> S.L -> NAMES -> STRING[ 2 ]");
}

TEST_F(FlatTypeTest, AnArrayOfStructuresGivesNoCount) {
    Structure("P", {{"X", T_INT}});
    HookRecorder tool;
    DTF_LeafList leaves;
    // The leaf's container is the field P.X and not the array, and no "count" entry stands between
    // "first" and "copied".
    tool.Processing(Array("AP", "P", 0, 1), &leaves);
    EXPECT_EQ((std::vector<std::string>{"begin", "leaf INT in P.X", "first", "copied", "end"}),
              tool.calls);
}

// Types that hold themselves: the looping field is traced and skipped, the
// rest is listed and the result says so.
TEST(FlatTypeCycleTest, TypesThatHoldThemselvesAreCycles) {
    using dtf_fixture::ImageTypes;
    struct Case {
        // A member function of ImageTypes that builds the cyclic types and returns the root to
        // flatten.
        ImageTypes::Maker make;
        std::vector<std::string> paths;
        const char* trace;
    };
    const std::vector<Case> cases = {
        {&ImageTypes::SelfHolding,
         {"S -> S.I -> INT"},
         "DTF_CFlatTypeTool::_ProcessingForStructure, recursivity on <S>"},
        {&ImageTypes::MutuallyHolding,
         {"A -> A.I -> INT", "A -> A.B -> B.J -> INT"},
         "DTF_CFlatTypeTool::_ProcessingForStructure, recursivity on <A> in <B>"},
        {&ImageTypes::HeldThroughArray,
         {"S -> S.I -> INT"},
         "DTF_CFlatTypeTool::_ProcessingForArray, recursivity on <S> in <LIST>"},
    };
    for (const Case& c : cases) {
        // New types for each case, because the first and the third both build a structure named S.
        ImageTypes types;
        cls_gclb0smb* root = (types.*c.make)();
        // Starts after the types are built and before the tool runs, so the captured lines are
        // those of the flattening.
        dtf_fixture::TraceCapture trace;
        DTF_CFlatTypeTool tool;
        DTF_LeafList leaves;
        EXPECT_EQ(tool.Processing(root, &leaves), DTF_FLAT_CYCLE) << c.trace;
        std::vector<std::string> paths;
        for (const DTF_CFlatLeaf& l : leaves) paths.push_back(l.m_strPath);
        EXPECT_EQ(paths, c.paths);
        // Exactly one line is expected: the loop is reported once, where the walk meets a type it
        // is already inside.
        EXPECT_EQ(trace.Lines(), std::vector<std::string>{c.trace});
        // The tool is whole again for the next type.
        leaves.clear();
        EXPECT_EQ(tool.Processing(types.Type("INT"), &leaves), DTF_FLAT_DONE);
    }
}

}  // namespace dtf_flat_type_test
