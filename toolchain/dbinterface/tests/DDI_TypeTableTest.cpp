// The type table from the database: dependency order, cycles, clashes
// between libraries, the library-warning switch, byte types and the usage
// flags, and the bound on array dimensions.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include <gtest/gtest.h>

namespace {

// Builds the compiler's type table from rows that each test writes into a scratch project and its
// libraries, and checks what comes out. Most tests add types, fields and bounds first and then
// call Build, which opens the databases, loads the types and fills the shared types table. The
// results are read from three places: the symbols in types, the output lines the fixture collects,
// and the counters and flags of ddi. Rows have to be in place before Build, because it loads them
// just once.
constexpr int32_t kElementary = 1, kArray = 4, kStructure = 5;
constexpr int32_t kDint = 3, kReal = 4, kLreal = 14, kByte = 15;

class DDI_TypeTableTest : public DDI_Fixture {
protected:
    // Gives -1 when the databases do not open, otherwise the result of BuildTypeTable, where the
    // tests expect 0 for success. The counts are reset after LoadTypes, so the error and warning
    // counts that a test checks belong to the table build alone.
    int32_t Build() {
        if (!Open()) return -1;
        ddi.LoadTypes();
        ddi.ResetCounts();
        return ddi.BuildTypeTable(types);
    }
    // Names are entered in mixed case but asked for here in upper case: the row "Point" is found
    // as "POINT".
    cls_gclb0smb* Type(const std::string& name) const { return types.FindByName(name); }

    // Declared before types, so that it is constructed before the table that receives its address
    // and is destroyed after it.
    gclb::TargetLayout layout;
    cls_gclb0tsy types{&layout, nullptr};
};

TEST_F(DDI_TypeTableTest, TypesAreDeclaredWhenTheirBaseTypesAre) {
    // An array of a structure listed before it, and the structure of an
    // alias listed after it.
    const int32_t points = project.AddType("Points", kArray, 0, 0, 1, 1);
    // The last argument is the place in the list: Points 1, Point 2, Coordinate 3. Points
    // therefore comes before the structure it is made of, and Point before the alias its field x
    // uses.
    const int32_t point = project.AddType("Point", kStructure, 0, 0, 1, 2);
    const int32_t coordinate = project.AddType("Coordinate", kElementary, kReal, 0, 1, 3);
    // The array row was written with base type 0, because the key of Point exists only after its
    // own insert. This puts the real key in.
    project.Run("UPDATE \"Definition type\" SET RefDefType1 = " + DDI_Sql::N(point) + " WHERE RefDefType = " +
                DDI_Sql::N(points));
    project.AddArrayBounds(points, 1, 10, 1);
    project.AddArrayBounds(points, 0, 2, 2);
    project.AddField(point, "x", coordinate, 1);
    project.AddField(point, "y", kDint, 2);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_NE(Type("BOOL"), nullptr);
    EXPECT_EQ(Type("BOOL")->GetNumber(), 1);
    EXPECT_EQ(Type("INT")->GetNumber(), 7);
    EXPECT_EQ(Type("INT")->GetType(), gclb::T_INT);
    EXPECT_EQ(Type("BYTE"), nullptr);  // byte types become USINT and friends
    cls_gclb0smb* array = Type("POINTS");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetObject(), gclb::OBJ_A);
    EXPECT_EQ(array->GetCount(), 2);
    EXPECT_EQ(array->GetHighBound(0), 10);
    // The element type is the very symbol of the structure, so Point must have been declared first
    // although it is listed second.
    EXPECT_EQ(array->GetTypeSymbol(), Type("POINT"));
    cls_gclb0smb* structure = Type("POINT");
    EXPECT_EQ(structure->GetFieldCount(), 2);
    EXPECT_EQ(structure->GetField(0)->GetName(), "POINT.X");
    // Field x is typed by the alias Coordinate, yet carries the elementary type behind it.
    EXPECT_EQ(structure->GetField(0)->GetType(), gclb::T_REAL);
    EXPECT_EQ(Type("COORDINATE")->GetType(), gclb::T_REAL);
    // The correspondence gives the symbol of each database type.
    EXPECT_EQ(types.GetAt(ddi.GetCompilerTypeRef(points, 0)), array);
    EXPECT_EQ(types.GetAt(ddi.GetCompilerTypeRef(point, 0)), structure);
    EXPECT_GE(array->GetNumber(), DDI_FIRST_USER_TYPE_REF);
    // Fields draw on the same numbers as types, so the next free number must lie beyond the last
    // field's, or a later type would share it.
    EXPECT_GT(types.GetNextNumber(), structure->GetField(1)->GetNumber());
}

TEST_F(DDI_TypeTableTest, TwoStructuresOfEachOtherAreACycle) {
    const int32_t a = project.AddType("A", kStructure);
    const int32_t b = project.AddType("B", kStructure);
    project.AddField(a, "b", b, 1);
    project.AddField(b, "a", a, 1);
    EXPECT_EQ(Build(), ddi_msg::LOAD_FAILED);
    // Neither structure can be declared before the other. The two share one unresolved line, and
    // the failed load adds the second error of the count below.
    EXPECT_EQ(Lines(ddi_msg::PROJECT_TYPES_UNRESOLVED).size(), 1u);
    EXPECT_EQ(Lines(ddi_msg::LOAD_FAILED).size(), 1u);
    EXPECT_EQ(ddi.m_lErrorCount, 2);
}

TEST_F(DDI_TypeTableTest, AProjectWithoutLibrariesCannotRedefineAType) {
    project.AddType("Twice", kStructure);
    project.AddType("Twice", kStructure);
    EXPECT_EQ(Build(), ddi_msg::LOAD_FAILED);
    EXPECT_EQ(Lines(ddi_msg::TYPE_REDEFINED).size(), 1u);
}

TEST_F(DDI_TypeTableTest, AStructureOfTwoLibrariesIsOneTypeOrAClash) {
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    for (size_t i = 0; i < 2; ++i) {
        const int32_t s = Library(i).AddType("Shared", kStructure);
        Library(i).AddField(s, "v", kReal, 1);
        const int32_t d = Library(i).AddType("Differs", kStructure);
        // The field is REAL in the first library and DINT in the second, so the two definitions
        // share a name but not a layout.
        Library(i).AddField(d, "v", i == 0 ? kReal : kDint, 1);
    }
    EXPECT_EQ(Build(), ddi_msg::LOAD_FAILED);
    EXPECT_EQ(Lines(ddi_msg::LIBRARY_TYPE_REPEATED).size(), 1u);  // "Shared"
    ASSERT_EQ(Lines(ddi_msg::LIBRARY_TYPE_CLASH).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::LIBRARY_TYPE_CLASH)[0].find("DIFFERS"), std::string::npos);
}

TEST_F(DDI_TypeTableTest, NoGenLibWarnSilencesTheRepeatedLibraryType) {
    AddLibrary("Libs/L1");
    AddLibrary("Libs/L2");
    for (size_t i = 0; i < 2; ++i) Library(i).AddField(Library(i).AddType("Shared", kStructure), "v", kReal, 1);
    const int32_t own = project.AddType("Shared", kStructure);
    project.AddField(own, "v", kReal, 1);
    // The switch is set before Build, whose load and reset of the counts must leave it in force.
    ddi.SetNoLibraryWarnings(1);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(Lines(ddi_msg::LIBRARY_TYPE_REPEATED).empty());
    EXPECT_TRUE(Lines(ddi_msg::PROJECT_TYPE_REPEATED).empty());
    EXPECT_EQ(ddi.m_lWarningCount, 0);
    // One symbol stands for the three definitions.
    const int32_t number = Type("SHARED")->GetNumber();
    EXPECT_EQ(ddi.GetCompilerTypeRef(own, 0), number);
    // The project's key is used for the library as well. That works only while "Shared" is the
    // first type added to each database, so that both give it the same key.
    EXPECT_EQ(ddi.GetCompilerTypeRef(own, ddi.GetLibraries()[0]->m_lRefLibrary), number);
}

TEST_F(DDI_TypeTableTest, TheProjectsBasicRowsGoByIdentityNotByPlace) {
    AddLibrary("Libs/L1");
    // A project type listed before the built-in rows survives.
    const int32_t early = project.AddType("Early", kArray, kLreal, 0, 1, -5);
    project.AddArrayBounds(early, 0, 3, 1);
    const int32_t bytes = project.AddType("Bytes", kArray, kByte, 0, 1, 50);
    project.AddArrayBounds(bytes, 0, 3, 1);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_NE(Type("EARLY"), nullptr);
    EXPECT_EQ(Type("BOOL")->GetNumber(), 1);
    EXPECT_EQ(Type("BYTES")->GetType(), gclb::T_USINT);
    // The LREAL elements of Early and the byte elements of Bytes raise these flags. No type added
    // here uses LINT, so that flag stays 0.
    EXPECT_EQ(ddi.m_bLRealUsed, 1);
    EXPECT_EQ(ddi.m_bExtendedUsed, 1);
    EXPECT_EQ(ddi.m_bLIntUsed, 0);
}

TEST_F(DDI_TypeTableTest, AnEleventhDimensionIsRefused) {
    const int32_t big = project.AddType("Big", kArray, kDint);
    for (int32_t d = 1; d <= 11; ++d) project.AddArrayBounds(big, 0, 1, d);
    EXPECT_EQ(Build(), ddi_msg::LOAD_FAILED);
    ASSERT_EQ(Lines(ddi_msg::TOO_MANY_DIMENSIONS).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::TOO_MANY_DIMENSIONS)[0].find("BIG"), std::string::npos);
    // The refused type stays in the table with its first ten dimensions, even though the load as a
    // whole fails.
    EXPECT_EQ(Type("BIG")->GetCount(), 10);
}

TEST_F(DDI_TypeTableTest, TypeNamesAndKeys) {
    const int32_t point = project.AddType("Point", kStructure);
    ASSERT_TRUE(Open());
    // Build is not called: names and keys must be available from the loaded rows alone, before a
    // type table exists.
    ddi.LoadTypes();
    std::string name;
    ddi.GetTypeName(4, 0, name);
    EXPECT_EQ(name, "REAL");
    ddi.GetTypeName(point, 0, name);
    // The name comes back as it was stored, not in the upper case of the type table.
    EXPECT_EQ(name, "Point");
    EXPECT_EQ(ddi.GetTypeKey(3, 0), 3);
    EXPECT_EQ(ddi.GetTypeKey(9999, 0), -1);
    EXPECT_TRUE(ddi.IsElementaryTypeRef(kReal));
    EXPECT_FALSE(ddi.IsElementaryTypeRef(point));
}

}  // namespace
