// Structure and array types and their memory layout; the built-in types.
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gclb;

namespace {

// Checks how the sizes, alignments and member offsets of structure, array and string types follow
// from the target's layout settings, and how built-in types are numbered. The constructor sets the
// layout and fills typeTable with the elementary types; Structure then builds a type from a list
// of members, and Offsets reads back where they landed. A test that changes a length or the layout
// calls ComputeSize again or builds the type anew before it looks at sizes. Symbols that were not
// added to a table are deleted by the test that made them.
struct LayoutTest : CoreFixture {
    LayoutTest() {
        layout.size8 = 1;
        layout.size16 = 2;
        layout.size32 = 4;
        layout.align8 = 1;
        layout.align16 = 2;
        layout.align32 = 4;
        layout.align64 = 8;
        layout.structAlignment = 4;
        // Entries that share a lookup name are declared once, for the first of them. The table's
        // count serves as the number, so numbers follow the order of declaration.
        for (const ElementaryType& t : ElementaryTypes())
            if (!typeTable.FindByName(t.lookupName)) typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
    }

    // One member for Structure. The type code goes into the member's own code even when user is
    // set, as for a member coded T_DINT whose type symbol is an array of DINT; user decides the
    // type symbol alone. A length of 1 stands for none given.
    struct FieldDef {
        const char* name;
        uint32_t type;           // elementary, or 0 with `user`
        cls_gclb0smb* user = nullptr;
        int32_t length = 1;
    };

    // Builds a structure type and adds it and its members to typeTable. A member gets its type
    // symbol and length before its own ComputeSize, and the structure is sized last, from members
    // already in place. The structure is added first, so its number is taken before theirs.
    cls_gclb0smb* Structure(const std::string& name, const std::vector<FieldDef>& fields) {
        cls_gclb0smb* s = typeTable.NewSymbol(OBJ_S);
        s->SetCode(OBJ_S | T_NIL);
        s->put_text(name);
        s->SetNumber(typeTable.GetCount());
        typeTable.Add(s);
        s->SetFieldCount(static_cast<int32_t>(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i) {
            cls_gclb0smb* f = typeTable.NewSymbol(OBJ_V);
            f->SetCode(OBJ_V | fields[i].type);
            // Members are stored under their full name, such as SP.D. FindField is asked for the
            // short name, GetFieldOffsetByName for the full one.
            f->put_text(name + "." + fields[i].name);
            f->SetTypeSymbol(fields[i].user ? fields[i].user
                                            : typeTable.FindByName(cls_gclb0smb::TypeName(fields[i].type)));
            f->SetLength(fields[i].length);
            f->SetNumber(typeTable.GetCount());
            f->ComputeSize();
            typeTable.Add(f);
            s->AddField(static_cast<int32_t>(i), f);
        }
        s->ComputeSize();
        return s;
    }

    // GetFieldOffset counts members from 1, whereas GetField and AddField count from 0. The cast
    // is unchecked, so s has to be a structure symbol.
    std::vector<int32_t> Offsets(const cls_gclb0smb* s) {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= s->GetFieldCount(); ++i) out.push_back(static_cast<const cls_gclb0str*>(s)->GetFieldOffset(i));
        return out;
    }

    // Built before the constructor body runs, so it is given the address of layout while the sizes
    // above are still to be set.
    cls_gctr0typ typeTable{&layout, &ctx};
};

// Each elementary type is found by its code, and nothing by a code no type
// has: between two types' codes, past the last, with low bits set.
TEST(ElementaryTypeTest, EachTypeIsFoundByItsCodeAndNoneByAnother) {
    // Addresses are compared, not contents: the result points into ElementaryTypes(), so its
    // distance from the start of that list is the type's index.
    for (const ElementaryType& t : ElementaryTypes()) EXPECT_EQ(FindElementaryType(t.code), &t) << t.name;
    for (uint32_t absent : {0u, 1u, T_NIL | 1u, T_BOOL + 0x200u, T_DINT | 0x3FFu, T_LREAL + 0x400u, 0x8000u,
                            T_LREAL << 8, 0xFFFFFFFFu})
        EXPECT_EQ(FindElementaryType(absent), nullptr) << std::hex << absent;
}

// B takes byte 0, D is moved up from 1 to 4, S follows at 8, and L is moved up from 9 to 16 and
// ends at 24. The packed flag changes none of these numbers; the two runs differ in that the
// alignment of 8 is checked for the aligned one.
TEST_F(LayoutTest, MixedStructureIsLaidOutPackedAndAligned) {
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "aligned");
        layout.packed = packed;
        // Both structures end up in the same table, so each run needs a name of its own.
        cls_gclb0smb* s = Structure(packed ? "SP" : "SA", {{"B", T_BOOL}, {"D", T_DINT}, {"S", T_SINT}, {"L", T_LREAL}});
        EXPECT_EQ(Offsets(s), (std::vector<int32_t>{0, 4, 8, 16}));
        EXPECT_EQ(s->GetSize(), 24);
        if (!packed) {
            EXPECT_EQ(s->GetAlignment(), 8);
        }
        int32_t offset = -1;
        EXPECT_EQ(s->FindField("S", offset), s->GetField(2));
        EXPECT_EQ(offset, 8);
        EXPECT_EQ(s->FindFieldAtOffset(16), s->GetField(3));
        EXPECT_EQ(s->GetFieldOffsetByName(s->GetName() + ".D"), 4);
    }
}

TEST_F(LayoutTest, NestedStructuresAndStringFieldsInBothAddressModes) {
    struct Mode {
        int32_t pointerSize;
        int32_t pointerAlign;
        int32_t align32;
        int32_t innerSize;
        std::vector<int32_t> outerOffsets;
        int32_t outerSize;
    };
    // Outer: BOOL, STRING(10) (13 with its header), inner {INT, DINT}, pointer.
    const Mode modes[] = {{2, 2, 2, 6, {0, 1, 14, 20}, 22}, {4, 4, 4, 8, {0, 1, 16, 24}, 28}};
    // With 2-byte alignment INNER puts its DINT at 2 and is 6 long; in OUTER the string fills 1 to
    // 13, INNER starts at 14 and the pointer at 20. With 4-byte alignment the DINT moves to 4 and
    // INNER is 8 long, so it starts at 16 and the pointer at 24. The string starts at 1 in both
    // modes, without padding before it.
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.pointerSize);
        layout.packed = false;
        layout.sizePointer = m.pointerSize;
        layout.alignPointer = m.pointerAlign;
        layout.align32 = m.align32;
        // The second mode uses the same names and other sizes, so the table is emptied and the
        // elementary types are declared again under the new settings.
        typeTable.DeleteAll();
        for (const ElementaryType& t : ElementaryTypes()) typeTable.DeclareSimpleType(t.code, t.lookupName, typeTable.GetCount());
        cls_gclb0smb* inner = Structure("INNER", {{"I", T_INT}, {"D", T_DINT}});
        EXPECT_EQ(inner->GetSize(), m.innerSize);
        cls_gclb0smb* outer = Structure("OUTER", {{"B", T_BOOL}, {"S", T_STRING, nullptr, 10}, {"N", 0, inner},
                                                  {"P", 0, typeTable.FindByName("__TYPVA")}});
        EXPECT_EQ(Offsets(outer), m.outerOffsets);
        EXPECT_EQ(outer->GetSize(), m.outerSize);
    }
}

TEST_F(LayoutTest, StructuresAreCopiedIntoAnotherTableAndNestInstances) {
    cls_gclb0smb* s = Structure("REC", {{"N", T_INT}, {"T", T_STRING, nullptr, 20}});
    cls_gctr0typ other{&layout, &ctx};
    for (const ElementaryType& t : ElementaryTypes()) other.DeclareSimpleType(t.code, t.lookupName, other.GetCount());
    cls_gclb0smb* copy = other.NewSymbol(OBJ_S);
    copy->put_text("REC");
    // Members are copied with their lengths, but their types are looked up in the target table:
    // the copied N points to the INT of other, not to that of typeTable.
    s->CopyInto(copy, other);
    ASSERT_EQ(copy->GetFieldCount(), 2);
    EXPECT_EQ(copy->GetField(1)->GetLength(), 20);
    EXPECT_EQ(copy->GetField(0)->GetTypeSymbol(), other.FindByName("INT"));
    // Gives the copy the same code that Structure gave REC, before the two are compared.
    copy->SetCode(OBJ_S | T_NIL);
    EXPECT_TRUE(s->IsEquivalent(copy));
    EXPECT_EQ(s->IsSameType(copy), 1);
    // The copy is in no table, so the test frees it. Its members are symbols of their own and are
    // deleted separately.
    for (int32_t i = 0; i < 2; ++i) delete copy->GetField(i);
    delete copy;

    cls_gclb0smb* fb = typeTable.NewSymbol(OBJ_S);
    fb->put_text("FBT");
    fb->SetFieldCount(1);
    cls_gclb0smb* inst = typeTable.NewSymbol(OBJ_O);
    inst->SetCode(OBJ_O);
    inst->put_text("FBT.INNER");
    // An instance member is tied to its type as a block type, and this link counts for the
    // nesting: REC alone is 1 deep, FBT with a REC inside is 2 deep.
    inst->SetBlockType(s);
    fb->AddField(0, inst);
    EXPECT_EQ(s->GetNestingDepth(), 1);
    EXPECT_EQ(fb->GetNestingDepth(), 2);
    delete inst;
    delete fb;
}

TEST_F(LayoutTest, StructureWithoutFieldTypesHasNoAlignment) {
    cls_gclb0smb* s = typeTable.NewSymbol(OBJ_S);
    s->put_text("BARE");
    s->SetFieldCount(2);
    // These members live on the stack. Deleting the structure leaves its members alone, and it
    // goes before they do.
    cls_gclb0vle a, b;
    a.put_text("BARE.A");
    b.put_text("BARE.B");
    a.SetSize(4);
    s->AddField(0, &a);
    s->AddField(1, &b);
    // Before ComputeSize an offset reads as -1. Afterwards B is at 0 although A has a size of 4,
    // since members without a type symbol are not laid out.
    EXPECT_EQ(static_cast<cls_gclb0str*>(s)->GetFieldOffset(1), -1);
    s->ComputeSize();
    EXPECT_EQ(s->GetAlignment(), 0);
    EXPECT_EQ(static_cast<cls_gclb0str*>(s)->GetFieldOffset(2), 0);
    delete s;
}

TEST_F(LayoutTest, ArraysCountElementsAndCompareBounds) {
    // Builds an array type from pairs of low and high bounds, both inclusive, one pair for each
    // dimension. The number of dimensions is set before the bounds.
    auto array = [&](const std::string& name, uint32_t type, std::vector<std::pair<int, int>> bounds) {
        cls_gclb0smb* a = typeTable.NewSymbol(OBJ_A);
        a->SetCode(OBJ_A | type);
        a->put_text(name);
        a->SetCount(static_cast<int32_t>(bounds.size()));
        for (size_t i = 0; i < bounds.size(); ++i) {
            a->SetLowBound(static_cast<int>(i), bounds[i].first);
            a->SetHighBound(static_cast<int>(i), bounds[i].second);
        }
        a->SetTypeSymbol(typeTable.FindByName(cls_gclb0smb::TypeName(type)));
        a->SetNumber(typeTable.GetCount());
        typeTable.Add(a);
        a->ComputeSize();
        return a;
    };
    cls_gclb0smb* grid = array("GRID", T_INT, {{1, 10}, {0, 4}});
    // Bounds 1..10 and 0..4 give 10 * 5 = 50 elements, at 2 bytes for an INT.
    EXPECT_EQ(grid->GetElementCount(), 50);
    EXPECT_EQ(grid->GetSize(), 100);

    cls_gclb0smb* a = array("A1", T_DINT, {{1, 10}});
    cls_gclb0smb* b = array("A0", T_DINT, {{0, 9}});
    // The result has more than two values: 1 for the array itself and 2 for one with ten elements
    // but other bounds. IsSameType refuses the shifted bounds.
    EXPECT_EQ(a->IsCompatible(b, 0), 2);
    EXPECT_EQ(a->IsSameType(b), 0);
    EXPECT_EQ(a->IsCompatible(a, 0), 1);

    cls_gclb0smb* strings = array("STRS", T_STRING, {{0, 1}});
    // On an array of STRING the length set is that of the text, and the length read back includes
    // the 3 bytes of header. The size is computed again because the helper computed it for the
    // default length: 2 * 83 = 166.
    strings->SetLength(80);
    EXPECT_EQ(strings->GetLength(), 83);
    strings->ComputeSize();
    EXPECT_EQ(strings->GetSize(), 166);
    cls_gclb0smb* copy = typeTable.NewSymbol(OBJ_A);
    strings->CopyInto(copy, typeTable);
    // The copy keeps 83; the header is not added a second time.
    EXPECT_EQ(copy->GetLength(), 83);
    EXPECT_EQ(copy->GetHighBound(0), 1);
    EXPECT_EQ(copy->GetTypeSymbol(), typeTable.FindByName("STRING"));
    delete copy;

    // Without a length the elements are STRINGs of the default length with
    // their header, side by side; a given length still counts.
    cls_gclb0smb* names = array("NAMES", T_STRING, {{1, 3}});
    EXPECT_EQ(names->GetLength(), GCLB_DEFAULT_STRING_LENGTH + 3);
    EXPECT_EQ(names->GetSize(), 3 * (GCLB_DEFAULT_STRING_LENGTH + 3));
    names->SetLength(10);
    names->ComputeSize();
    // Three elements of 10 + 3 bytes.
    EXPECT_EQ(names->GetSize(), 39);
}

// Arrays whose elements are arrays, coded as the database's types are: an
// array carries its innermost element's type code, its element type is the
// inner array, and an elementary type is its own type symbol.
struct ArrayOfArraysTest : LayoutTest {
    ArrayOfArraysTest() { dint->SetTypeSymbol(dint); }

    // Builds an array of one dimension. Its code says DINT whatever the element is, so the element
    // symbol alone tells a row from a matrix.
    cls_gclb0smb* Array(const std::string& name, cls_gclb0smb* element, int low, int high) {
        cls_gclb0smb* a = typeTable.NewSymbol(OBJ_A);
        a->SetCode(OBJ_A | GEN_T | T_DINT);
        a->put_text(name);
        a->SetCount(1);
        a->SetLowBound(0, low);
        a->SetHighBound(0, high);
        a->SetTypeSymbol(element);
        a->SetNumber(typeTable.GetCount());
        typeTable.Add(a);
        a->ComputeSize();
        return a;
    }

    // Looked up after the base constructor has declared the elementary types, and before the
    // constructor body uses it.
    cls_gclb0smb* dint = typeTable.FindByName("DINT");
};

TEST_F(ArrayOfArraysTest, ArraysOfTheSameShapeAreOfTheSameType) {
    // Elementary elements are compared by their code.
    cls_gclb0smb* row = Array("ROW2", dint, 1, 2);
    cls_gclb0smb* mat = Array("MAT3", row, 1, 3);
    cls_gclb0smb* row2 = Array("ROW2B", dint, 1, 2);
    EXPECT_EQ(row->IsSameType(row2), 1);
    // The rows are two different symbols of the same shape, so the comparison has to go into the
    // elements instead of comparing pointers.
    EXPECT_EQ(mat->IsSameType(Array("MAT3B", row2, 1, 3)), 1);
    EXPECT_EQ(mat->IsSameType(row), 0);
    // Rows of 0..1 and 1..2 both hold two elements, but their bounds differ, and that makes the
    // matrices differ too.
    EXPECT_EQ(mat->IsSameType(Array("MAT3C", Array("ROW0", dint, 0, 1), 1, 3)), 0);
    EXPECT_EQ(mat->IsSameType(Array("MAT4", row, 1, 4)), 0);
}

TEST_F(ArrayOfArraysTest, AnArrayOfArraysAndASymbolOfOneTakeTheWholeArraysSize) {
    cls_gclb0smb* row = Array("ROW2", dint, 1, 2);
    cls_gclb0smb* mat = Array("MAT3", row, 1, 3);
    EXPECT_EQ(row->GetSize(), 8);
    EXPECT_EQ(mat->GetSize(), 24);  // three rows of two DINTs

    std::unique_ptr<cls_gclb0smb> variable(typeTable.NewSymbol(OBJ_V));
    // The code says DINT, which alone would give 4 bytes; the 24 come from the type symbol.
    variable->SetCode(OBJ_V | T_DINT);
    variable->SetTypeSymbol(mat);
    variable->ComputeSize();
    EXPECT_EQ(variable->GetSize(), 24);

    // A member of an array type is followed by the next one after its last
    // element.
    cls_gclb0smb* tagged = Structure("TAGGED", {{"V", T_DINT, row}, {"N", T_DINT}});
    // The row takes 2 * 4 = 8 bytes, so N starts at 8 and the structure ends at 12.
    EXPECT_EQ(Offsets(tagged), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(tagged->GetSize(), 12);
}

// A STRING variable or member without a length is a STRING of the default
// length, its header beside it; the STRING type itself keeps its unit size.
TEST_F(LayoutTest, AStringWithoutALengthTakesTheDefaultLength) {
    cls_gclb0smb* type = typeTable.FindByName("STRING");
    EXPECT_EQ(type->GetSize(), 1);
    struct Case {
        int32_t length;  // as declared; 1 when none was given
        int32_t size;
    };
    for (const Case& c : {Case{1, GCLB_DEFAULT_STRING_LENGTH}, Case{80, 80}}) {
        std::unique_ptr<cls_gclb0smb> s(typeTable.NewSymbol(OBJ_V));
        s->SetCode(OBJ_V | GEN_O | T_STRING);
        s->put_text("S");
        s->SetTypeSymbol(type);
        s->SetLength(c.length);
        s->ComputeSize();
        EXPECT_EQ(s->GetSize(), c.size) << c.length;
        // For a variable, GetSize leaves the header out and GetStringStorage adds it: 80 and 83
        // for STRING(80). Inside a structure the header counts towards the size, as the last check
        // here shows.
        EXPECT_EQ(s->GetStringStorage(), c.size + 3) << c.length;
    }
    cls_gclb0smb* rec = Structure("NAMED", {{"N", T_INT}, {"S", T_STRING}});
    EXPECT_EQ(rec->GetSize(), 2 + GCLB_DEFAULT_STRING_LENGTH + 3);
}

TEST_F(LayoutTest, AnEleventhDimensionIsRefusedWithAnError) {
    cls_gclb0smb* a = typeTable.NewSymbol(OBJ_A);
    a->put_text("DEEP");
    EXPECT_TRUE(a->SetCount(10));
    // Ten is the highest number of dimensions. A refused count leaves the former one in place.
    EXPECT_FALSE(a->SetCount(11));
    EXPECT_EQ(a->GetCount(), 10);
    // Dimensions are indexed from 0, so 10 is one past the last. The two refusals together post a
    // single line.
    EXPECT_FALSE(a->SetHighBound(10, 3));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 904);
    delete a;
}

TEST_F(LayoutTest, StructureValueTextsOfAnyLengthAreKept) {
    cls_gclb0str s;
    const std::string value(1000, 'v');
    EXPECT_TRUE(s.put_valeur(value));
    EXPECT_EQ(*s.get_valeur(), value);
}

TEST_F(LayoutTest, BuiltInTypesAreNumberedFromTheNextNumber) {
    layout.sizePointer = 4;
    layout.sizeNil = 8;
    cls_gctr0typ table{&layout, &ctx};
    for (uint32_t code : {T_BOOL, T_SINT, T_DINT, T_TIME})
        table.DeclareSimpleType(code, cls_gclb0smb::TypeName(code), table.GetCount());
    // Numbering starts one past the value set: after 10 the first type gets 11, and after 100 it
    // gets 101.
    table.SetNextNumber(10);
    // This also declares NIL, with the size from layout.sizeNil. FillTable1 uses it below for the
    // members of _STEP_TYPE that are expected to be 8 bytes long.
    table.DeclareSfcTokenInfo();
    EXPECT_EQ(table.FindByName("NIL")->GetNumber(), 11);
    EXPECT_EQ(table.FindByName("_SFC_TOKEN_INFO")->GetNumber(), 12);
    EXPECT_EQ(table.FindByName("_SFC_TOKEN_INFO.CVA")->GetNumber(), 34);
    EXPECT_EQ(table.GetNextNumber(), 35);

    table.SetNextNumber(100);
    table.FillTable1();
    struct Expect {
        const char* name;
        int32_t number;
    };
    for (const Expect& e : {Expect{"__TYPVA", 101}, Expect{"_STEP_TYPE", 105}, Expect{"_STEP_TYPE.X", 106},
                            Expect{"_TRANSITION_TYPE", 118}, Expect{"__STEPPINGINFOTYPE", 127},
                            Expect{"__STEPPINGINFOTYPE.StepID", 132}})
        EXPECT_EQ(table.FindByName(e.name)->GetNumber(), e.number) << e.name;
    EXPECT_EQ(table.GetNextNumber(), 133);
    EXPECT_EQ(table.FindByName("_STEP_TYPE.P")->GetSize(), 4);
    EXPECT_EQ(table.FindByName("_TRANSITION_TYPE.P")->GetSize(), 4);
    for (const char* nil : {".B", ".C", ".E", ".TP", ".TS"})
        EXPECT_EQ(table.FindByName(std::string("_STEP_TYPE") + nil)->GetSize(), 8) << nil;

    int structured = -1;
    EXPECT_EQ(table.GetTypeAt(105, structured)->GetName(), "_STEP_TYPE");
    EXPECT_EQ(structured, 1);
    table.GetTypeAt(101, structured);
    EXPECT_EQ(structured, 0);
    // Number 99 lies in the gap between the two groups and has no type. The result is then null
    // and the flag is reset to 0.
    EXPECT_EQ(table.GetTypeAt(99, structured), nullptr);
    EXPECT_EQ(structured, 0);
}

TEST_F(LayoutTest, NilFieldsTakeTheFallbackSizeWithoutANilType) {
    cls_gctr0typ table{&layout, &ctx};
    // This table has no NIL, as DeclareSfcTokenInfo was not called on it, so the second fallback
    // size applies to the NIL members.
    table.SetFallbackSizes(4, 6);
    table.FillTable1();
    EXPECT_EQ(table.FindByName("_STEP_TYPE.B")->GetSize(), 6);
}

}  // namespace
